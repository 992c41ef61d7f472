#pragma once

// The skin's look: its look-and-feel resources and the three styles it owns (popup menus, hints, other
// parts), read from and written to the schema's "skin/properties" element. The menu style keeps image
// lists of its glyph texture, one per item of the texture's image set, rebuilt after each change.

#include "VOZ.Hints.h"

#include "ZOL.Collections.h"
#include "ZOL.UI.HintWindow.h"
#include "ZOL.UI.Menus.Styles.h"
#include "ZOL.UI.Styles.h"

class TIcon;
class TVOZSchema;
class TZOLImageList;
class TZOLXMLNode;

// ---- Menu style ----

class TVOZImageListDrawOptions : public TPersistent
{
    RTL_CLASS(TVOZImageListDrawOptions, TPersistent)
public:
    TVOZImageListDrawOptions() = default;
    void Assign(TPersistent* ASource) override;

    Integer DrawOptions = 0;
};

// Owns its image lists.
class TVOZImageListCollection : public TZOLObjectList
{
    RTL_CLASS(TVOZImageListCollection, TZOLObjectList)
public:
    TVOZImageListCollection() : TZOLObjectList(true) {}
    [[nodiscard]] TZOLImageList* Items(Integer AIndex) const;
};

class TVOZSkinThemeStyleMenu : public TZOLStylePopupMenu
{
    RTL_CLASS(TVOZSkinThemeStyleMenu, TZOLStylePopupMenu)
public:
    explicit TVOZSkinThemeStyleMenu(TPersistent* AOwner);
    ~TVOZSkinThemeStyleMenu() override;

    // The menu glyphs: frames of one image per DPI.
    [[nodiscard]] TZOLResourceTexture* TextureGlyphs() const { return GetTexture(6); }
    [[nodiscard]] TVOZImageListDrawOptions* DrawOptions() const noexcept { return FDrawOptions; }
    // The style's resources under their default IDs, refilled after every change.
    [[nodiscard]] TZOLCustomResourceCollection* Resources() const noexcept { return FResources; }
    [[nodiscard]] TVOZImageListCollection* ImageLists() const noexcept { return FImageLists; }

    // The image list whose DPI is closest to ADPI (the first of equally close ones); nullptr when the
    // glyph texture has no images.
    [[nodiscard]] TZOLImageList* GetImageList(Integer ADPI);

protected:
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;
    void DoReset() override;
    void InitializeResources() override;

private:
    void RebuildImageLists();

    TZOLCustomResourceCollection* FResources;
    TVOZImageListDrawOptions* FDrawOptions;
    TVOZImageListCollection* FImageLists;
    bool FRebuild = true;
};

// The hint window's style.
using TVOZSkinThemeStyleHint = TVOZStyleHint;

// ---- Other parts ----

class TVOZSkinThemeStyleMisc : public TZOLStyle
{
    RTL_CLASS(TVOZSkinThemeStyleMisc, TZOLStyle)
public:
    explicit TVOZSkinThemeStyleMisc(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    // The tray icon's pictures, one frame each.
    [[nodiscard]] TZOLResourceTexture* TrayIcons() const { return GetTexture(0); }
    // Frame AFrame of ATexture, at the frame's size, becomes AIcon's picture; a texture without an image
    // empties the icon.
    static void RenderTrayIcon(TZOLResourceTexture* ATexture, Integer AFrame, TIcon* AIcon);

protected:
    void InitializeResources() override;
};

// ---- Theme ----

class TVOZSkinTheme : public TZOLCustomResourceCollection
{
    RTL_CLASS(TVOZSkinTheme, TZOLCustomResourceCollection)
public:
    explicit TVOZSkinTheme(TComponent* AOwner);
    ~TVOZSkinTheme() override;

    [[nodiscard]] TVOZSkinThemeStyleMenu* StyleMenu() const noexcept { return FStyleMenu; }
    [[nodiscard]] TVOZSkinThemeStyleHint* StyleHint() const noexcept { return FStyleHint; }
    [[nodiscard]] TVOZSkinThemeStyleMisc* StyleMisc() const noexcept { return FStyleMisc; }

    // Nested; OnChange is told once, when the outermost update ends.
    void BeginUpdate() override;
    void EndUpdate() override;
    // Its own resources, then the hint, menu and miscellaneous styles, in one update.
    virtual void ApplyColorSchema(const TZOLColorSchema& ASchema) override;

    // The resources from "properties/resources" (each "item" one resource; the collection is emptied
    // first), then the hint, menu and miscellaneous styles from "properties/hint", "menu" and "misc"
    // where those exist; in one update.
    void LoadFromXML(TVOZSchema* ASchema, TZOLXMLNode* ARoot);
    // The resources, then the menu, hint and miscellaneous styles.
    void SaveToXML(TVOZSchema* ASchema, TZOLXMLNode* ARoot);

    // An ID no resource of the theme has: ABase when free, else ABase with 1, 2, 3 ... appended; an empty
    // base is "Skin.", the class's own name part and ".New" ("Skin.Color.New").
    [[nodiscard]] UnicodeString GenerateResourceID(TZOLResourceClass AClass,
                                                   const UnicodeString& ABase = {}) const;

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    TVOZSkinThemeStyleMenu* FStyleMenu;
    TVOZSkinThemeStyleHint* FStyleHint;
    TVOZSkinThemeStyleMisc* FStyleMisc;
    Integer FUpdateCount = 0;
    bool FChanged = false;
};
