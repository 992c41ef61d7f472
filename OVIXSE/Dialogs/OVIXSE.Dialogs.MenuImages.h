#pragma once

// The look of the skin's popup menus in the editor: the preview form "ContextMenu", which paints a mock
// popup menu in every item state with the skin theme's menu style, and the object inspector's dialog for
// the menu style's "Glyphs", a numbered list of 60 glyph slots over the glyph images of every DPI.
// GUI thread only.

#include "VOZ.Forms.Impl.h"
#include "VOZ.Schema.h"

#include "ZOL.UI.Controls.ScrollBar.h"
#include "ZOL.UI.Forms.h"
#include "ZOL.UI.PropertyEditors.h"

#include <memory>

class TCanvas;
class TVOZSkinTheme;
class TVOZSkinThemeStyleMenu;
class TZOLButton;
class TZOLComboBox;
class TZOLGroupBox;
class TZOLPaintBox;
class TZOLResourceTexture;
class TZOLSkinImage;
class TZOLSkinImageSet;
class TZOLSkinImageSetItem;
class TZOLStylePopupMenu;

// ---- Menu style preview ----

// Sized to the mock menu exactly (its constraints fix it), recomputed whenever the skin manager's theme
// changes; it paints nothing once the theme is gone. Its published properties are stored only while skin
// objects are copied or pasted through the clipboard.
class TOVIXSEContextMenu final : public TImplements<TVOZForm, IVOZSchemaCustomStoring>
{
    RTL_CLASS(TOVIXSEContextMenu, TVOZForm)
public:
    // Made by class as a component of AOwner (nil: none).
    using TVirtualConstructor = TConstructorArgs<TComponent*>;
    explicit TOVIXSEContextMenu(TComponent* AOwner);
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // The skin theme's menu style; nil after the theme was freed.
    [[nodiscard]] TVOZSkinThemeStyleMenu* Menu() const;
    void SetMenu(TVOZSkinThemeStyleMenu* AValue);

    // The mock menu's size at the form's DPI.
    [[nodiscard]] TSize CalculateSize() const;
    void UpdateSize();

    void PaintTo(TVOZRenderBuffer* ABuffer) override;
    void Update() override;
    void ResourceChanged(TObject* ASender, TZOLResource* AResource) override;

    // IVOZSchemaCustomStoring
    void Load(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    void Save(TZOLXMLNode* ANode, TVOZSchema* ASchema) override;
    [[nodiscard]] bool NeedsStoring() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The menu in the style's sizes, from R's top-left corner.
    void PaintMenu(TCanvas* ACanvas, const TRect& R) const;

    TVOZSkinTheme* FTheme = nullptr;
};

// ---- Glyph list editor ----

class TOVIXSEMenuImageListPropertyEditor final
    : public TImplements<TZOLObjectPropertyEditor, IZOLPropertyEditorDialog>
{
    RTL_CLASS(TOVIXSEMenuImageListPropertyEditor, TZOLObjectPropertyEditor)
public:
    using TImplements::TImplements;

    void Edit() override;
};

class TOVIXSEPropertyEditorMenuImagesForm final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXSEPropertyEditorMenuImagesForm, TZOLLocalizableForm)
public:
    static constexpr Integer RowCount = 60;
    static constexpr const char16_t* SCaptionsSection = u"OVIXSEPropertyEditorMenuImages";

    explicit TOVIXSEPropertyEditorMenuImagesForm(HWND AOwner) : TZOLLocalizableForm(AOwner, true) {}
    ~TOVIXSEPropertyEditorMenuImagesForm() override;

    // The dialog on the texture: on OK it becomes overridden with the edited images and takes the chosen
    // resource ID; any other end leaves it as it was. True after OK.
    static bool Execute(TZOLResourceTexture* ATexture);

    void Load(TZOLResourceTexture* ATexture);
    void Save(TZOLResourceTexture* ATexture);

    // The shown item gets a copy of AImage's pixels and settings; a resource selection is cleared.
    void LoadImage(TZOLSkinImage* AImage);
    // An image file through the project's codecs; a file that does not decode raises and changes nothing.
    void LoadImageFromFile(const UnicodeString& AFileName);
    void SelectItem(TZOLSkinImageSetItem* AItem);
    // The glyph frames of the shown image: a strip of square frames.
    [[nodiscard]] Integer FrameCount() const;
    // The create button's hint is the texture editor's.
    void Localize() override;

    [[nodiscard]] TZOLSkinImageSet* ImageSet() const noexcept { return FImageSet.get(); }
    [[nodiscard]] TZOLStylePopupMenu* PreviewStyle() const noexcept { return FPreviewStyle.get(); }
    [[nodiscard]] TZOLSkinImageSetItem* CurrentItem() const noexcept { return FCurrentItem; }

    // The components, named as their fields.
    TZOLPaintBox* pbPreview = nullptr;
    TZOLScrollBar* sbScroll = nullptr;
    TZOLButton* bImlLoad = nullptr;
    TZOLButton* bImlRemove = nullptr;
    TZOLButton* bImlReset = nullptr;
    TZOLButton* bImlSave = nullptr;
    TZOLComboBox* cbImageSet = nullptr;
    TZOLGroupBox* gbResources = nullptr;
    TZOLComboBox* cbResources = nullptr;
    TZOLButton* btnOk = nullptr;
    TZOLButton* btnCancel = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreateControls();
    void UpdateControls();
    // The square frames of CurrentItem: vertical while it is at most as wide as high.
    void UpdateFrameLayout();
    void ClearResourceSelection();
    [[nodiscard]] Integer RowHeight();

    void ImageSetChanged(TObject*);
    void bImlLoadClick(TObject*);
    void bImlRemoveClick(TObject*);
    void bImlResetClick(TObject*);
    void bImlSaveClick(TObject*);
    void cbImageSetSelect(TObject*);
    void cbImageSetAddClick(TObject*);
    void cbImageSetDeleteClick(TObject*);
    void cbResourcesSelect(TObject*);
    void cbResourcesCustomDraw(TObject* Sender, TCanvas* ACanvas, const TRect& R);
    void cbResourcesCustomDrawItem(TObject* Sender, TCanvas* ACanvas, const TRect& R, Integer AIndex,
                                   bool& AHandled);
    void cbResourcesCreateClick(TObject*);
    void pbPreviewPaint(TObject*);
    void sbScrollScroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos);

    std::unique_ptr<TZOLSkinImageSet> FImageSet;
    std::unique_ptr<TZOLStylePopupMenu> FPreviewStyle;
    TZOLSkinImageSetItem* FCurrentItem = nullptr;
};
