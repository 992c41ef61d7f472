#pragma once

// The shared pictures of the program's dialogs: small and large glyph lists, each for four scale
// factors and a light and a dark look, and the textures of thin scroll bars. Created once at start-up,
// before any dialog, and reached through dmDialogsData. The glyph indexes are TDialogGlyph's.

#include "ZOL.UI.Application.h"

#include "RTL.Classes.h"

#include <array>

class TControl;
class TCustomImageList;
class TZOLImageList;
class TZOLResourceCollection;

class TdmDialogsData final : public TImplements<TComponent, IZOLApplicationListener>
{
    RTL_CLASS(TdmDialogsData, TComponent)
public:
    explicit TdmDialogsData(TComponent* AOwner);
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // The variant of ilSmall100 for the control's DPI (the system's when it reports none) and the
    // application's look.
    [[nodiscard]] TCustomImageList* GetSmallImages(TControl* AControl);

    // IZOLApplicationListener: a change of the colour schema recolours every image list.
    void Changed(Byte AChanges) override;

    // The components, named as their fields.
    TZOLImageList* ilSmall100;
    TZOLImageList* ilSmall125;
    TZOLImageList* ilSmall150;
    TZOLImageList* ilSmall200;
    TZOLImageList* ilSmallDark100;
    TZOLImageList* ilSmallDark125;
    TZOLImageList* ilSmallDark150;
    TZOLImageList* ilSmallDark200;
    TZOLImageList* ilLarge100;
    TZOLImageList* ilLarge125;
    TZOLImageList* ilLarge150;
    TZOLImageList* ilLarge200;
    TZOLImageList* ilLargeDark100;
    TZOLImageList* ilLargeDark125;
    TZOLImageList* ilLargeDark150;
    TZOLImageList* ilLargeDark200;
    TZOLResourceCollection* TinyScrollBars;

private:
    // OnCreate and OnDestroy: the module listens to the application while it lives.
    void DataModuleCreate();
    void DataModuleDestroy();

    TZOLImageList* CreateImageList(const char16_t* AName, Integer ASize, Integer ASourceDPI, bool ADark);
    void CreateTinyScrollBars();
};

// The module; nil before start-up created it.
extern TdmDialogsData* dmDialogsData;

// Creates dmDialogsData, owned by the application, unless it exists.
void CreateDialogsData();
