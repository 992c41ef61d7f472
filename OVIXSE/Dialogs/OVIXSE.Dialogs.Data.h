#pragma once

// The editor's shared look: a light and a dark resource set behind zoResourceCollection, switched with
// the application's dark mode; the four editor colours (desktop background and guidelines, loupe grid
// lines, texture background) for each mode with their defaults and settings keys; the hatch that paints
// colour samples; and the image lists of the editor in four scales. Created once at start-up, after the
// player's dialogs data module and before the main window, and reached through dmSkinEditorData.

#include "ZOL.Graphics.h"
#include "ZOL.UI.Application.h"

#include "RTL.Classes.h"

#include <array>
#include <string>

class TControl;
class TCustomImageList;
class TZOLContainer;
class TZOLIniFile;
class TZOLImageList;
class TZOLResourceCollection;
class TZOLResourceColor;
class TZOLStyleHatch;

// The set positions of the editor colours.
inline constexpr Integer SkinEditorColorMagnifierGridline = 12;
inline constexpr Integer SkinEditorColorDesktopBackground = 13;
inline constexpr Integer SkinEditorColorDesktopGuidelines = 14;
inline constexpr Integer SkinEditorColorTextureBackground = 15;

class TdmSkinEditorData final : public TImplements<TComponent, IZOLApplicationListener>
{
    RTL_CLASS(TdmSkinEditorData, TComponent)
public:
    explicit TdmSkinEditorData(TComponent* AOwner);
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Colours. AMode 0 is the light set, 1 the dark one; APosition a set position.
    [[nodiscard]] TZOLResourceColor* GetColorResource(Integer AMode, Integer APosition) const;
    [[nodiscard]] TAlphaColor GetColor(Integer AMode, Integer APosition) const;
    void SetColor(Integer AMode, Integer APosition, TAlphaColor AColor);
    // AIndex: 0 guidelines, 1 desktop, 2 grid lines, 3 texture background.
    [[nodiscard]] TAlphaColor GetDefaultColor(Integer AMode, Integer AIndex) const;
    void SetDefaultColor(Integer AMode, Integer AIndex, TAlphaColor AColor);
    // The eight editor colours, missing keys falling back to the defaults; saving writes all eight.
    void LoadSettings(TZOLIniFile* AConfig, UnicodeStringView ASection);
    void SaveSettings(TZOLIniFile* AConfig, UnicodeStringView ASection) const;

    // A colour sample of the control's content colour over its client rectangle, on its canvas.
    void DrawColorPreview(TZOLContainer* AControl);
    // The variant of ilResourceState for the control's DPI (the screen's when it has none) and look.
    [[nodiscard]] TCustomImageList* GetResourceStateImages(TControl* AControl);
    void ApplyDarkMode(bool ADark);

    // IZOLApplicationListener: a dark-mode change switches the master set.
    void Changed(Byte AChanges) override;

    [[nodiscard]] TZOLStyleHatch* HatchStyle() const { return FHatchStyle; }

    // The components, named as their fields. The scaled and dark variants of the image lists are
    // components of the module too ("ilActionImages125", "ilActionImagesDark", ...), where the image-list
    // replacer finds them.
    TZOLResourceCollection* zoResourceCollection;
    TZOLResourceCollection* zoResourceCollectionLight;
    TZOLResourceCollection* zoResourceCollectionDark;
    TZOLImageList* ilActionImages;
    TZOLImageList* ilToolbar;
    TZOLImageList* ilStructure;
    TZOLImageList* ilResourceState;
    TZOLImageList* ilDesignToolPalette;

private:
    // OnCreate and OnDestroy.
    void DataModuleCreate();
    void DataModuleDestroy();

    void CreateColorSets();
    TZOLImageList* CreateImageList(const UnicodeString& AName, const std::string& ASheet, Integer ASize,
                                   Integer ASourceDPI);
    void CreateImageLists();

    std::array<std::array<TAlphaColor, 4>, 2> DefaultColors{};
    TZOLStyleHatch* FHatchStyle = nullptr;
};

// The module; nil before start-up created it.
extern TdmSkinEditorData* dmSkinEditorData;

// Creates dmSkinEditorData, owned by the application, unless it exists.
void CreateSkinEditorData();
