/*
 * Builds the dialogs' glyph lists and thin scroll bar textures as components owned by one data
 * module. The constructor loads the pictures up front, and AfterConstruction then joins the module
 * to the application's listeners, so a change notice finds the lists complete. Changed passes a
 * new colour schema to the components that accept one. On the way down, BeforeDestruction leaves
 * the listeners before the base class goes on. CreateDialogsData makes the shared module and sets
 * dmDialogsData once construction has returned.
 */
#include "OVIX.DialogsData.h"

#include "DialogGlyphs.h"

#include "RTL.Conversions.h"
#include "UI.Application.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.UI.ImageList.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"

#include <memory>

RTL_DEFINE_CLASS(TdmDialogsData);

TdmDialogsData* dmDialogsData = nullptr;

namespace {

// Every texture of the thin scroll bars, with its picture and frames (none: no picture, so no buttons).
struct TTinyTexture
{
    const char16_t* ID;
    const char16_t* Picture;
    Integer FrameCount;
    TZOLSkinImageLayout Layout;
};

// The two backgrounds and the size grip share one single-frame picture. The thumbs have four
// frames each, laid out vertically for the horizontal bar and horizontally for the vertical one.
constexpr TTinyTexture TinyTextures[] = {
    {u"ScrollBox.Textures.Horz.Background", u"TINYSCROLLBARS_BACKGROUND", 1,
     TZOLSkinImageLayout::ilHorizontal},
    {u"ScrollBox.Textures.Vert.Background", u"TINYSCROLLBARS_BACKGROUND", 1,
     TZOLSkinImageLayout::ilHorizontal},
    {u"ScrollBox.Textures.Vert.Buttons", nullptr, 0, TZOLSkinImageLayout::ilHorizontal},
    {u"ScrollBox.Textures.Horz.Buttons", nullptr, 0, TZOLSkinImageLayout::ilHorizontal},
    {u"ScrollBox.Textures.Horz.Thumb", u"TINYSCROLLBARS_HORZ_THUMB", 4, TZOLSkinImageLayout::ilVertical},
    {u"ScrollBox.Textures.Vert.Thumb", u"TINYSCROLLBARS_VERT_THUMB", 4, TZOLSkinImageLayout::ilHorizontal},
    {u"ScrollBox.Textures.SizeGrip", u"TINYSCROLLBARS_BACKGROUND", 1, TZOLSkinImageLayout::ilHorizontal},
};

} // namespace

TdmDialogsData::TdmDialogsData(TComponent* AOwner) : TImplements(AOwner)
{
    SetName(u"dmDialogsData");
    ilSmall100 = CreateImageList(u"ilSmall100", 16, 0, false);
    ilSmall125 = CreateImageList(u"ilSmall125", 20, 0, false);
    ilSmall150 = CreateImageList(u"ilSmall150", 24, 0, false);
    ilSmall200 = CreateImageList(u"ilSmall200", 32, 0, false);
    ilSmallDark100 = CreateImageList(u"ilSmallDark100", 16, 0, true);
    ilSmallDark125 = CreateImageList(u"ilSmallDark125", 20, 0, true);
    ilSmallDark150 = CreateImageList(u"ilSmallDark150", 24, 0, true);
    ilSmallDark200 = CreateImageList(u"ilSmallDark200", 32, 0, true);
    // Size and source DPI grow together: 32 at 96 DPI becomes 32 * 120 / 96 = 40 at 120 DPI. The
    // 32-pixel list takes the same sheet as ilSmall200.
    ilLarge100 = CreateImageList(u"ilLarge100", 32, 96, false);
    ilLarge125 = CreateImageList(u"ilLarge125", 40, 120, false);
    ilLarge150 = CreateImageList(u"ilLarge150", 48, 144, false);
    ilLarge200 = CreateImageList(u"ilLarge200", 64, 192, false);
    ilLargeDark100 = CreateImageList(u"ilLargeDark100", 32, 96, true);
    ilLargeDark125 = CreateImageList(u"ilLargeDark125", 40, 120, true);
    ilLargeDark150 = CreateImageList(u"ilLargeDark150", 48, 144, true);
    ilLargeDark200 = CreateImageList(u"ilLargeDark200", 64, 192, true);
    CreateTinyScrollBars();
}

void TdmDialogsData::AfterConstruction()
{
    TImplements::AfterConstruction();
    DataModuleCreate();
}

void TdmDialogsData::BeforeDestruction()
{
    DataModuleDestroy();
    // Another instance must not clear the pointer to the one in use.
    if (dmDialogsData == this) dmDialogsData = nullptr;
    TImplements::BeforeDestruction();
}

void TdmDialogsData::DataModuleCreate()
{
    TZOLApplication::ListenerAdd(this);
}

void TdmDialogsData::DataModuleDestroy()
{
    TZOLApplication::ListenerRemove(this);
}

TZOLImageList* TdmDialogsData::CreateImageList(const char16_t* AName, Integer ASize, Integer ASourceDPI,
                                               bool ADark)
{
    auto* List = TZOLImageList::Create(this);
    List->SetName(AName);
    List->SetWidth(ASize);
    List->SetHeight(ASize);
    List->SetSourceDPI(ASourceDPI);
    List->SetAllowColoration(true);
    // The sheet depends on size and look alone. It and the bitmap are freed on return; the list
    // stays with the module.
    const std::unique_ptr<TZOLImage> Sheet(
        TZOLImage::Create(AsciiToString(DialogGlyphSheetName(ASize, ADark)), UnicodeString(u"PNG")));
    const std::unique_ptr<TZOLBitmap> Bitmap(Sheet->ToBitmap(TAlphaFormat::afPremultiplied));
    ImageListLoadFromBitmap(List, Bitmap.get());
    return List;
}

void TdmDialogsData::CreateTinyScrollBars()
{
    TinyScrollBars = TZOLResourceCollection::Create(this);
    TinyScrollBars->SetName(u"TinyScrollBars");
    for (const TTinyTexture& Texture : TinyTextures) {
        // The cast holds because Add is told to make a TZOLResourceTexture.
        auto* Resource = static_cast<TZOLResourceTexture*>(
            TinyScrollBars->Items()->Add(Texture.ID, TZOLResourceClass(TZOLResourceTexture::StaticClass())));
        // The two button entries are still added under their identifiers, but load no picture.
        if (Texture.Picture)
            Resource->LoadFromResource(Texture.Picture, {}, {}, Texture.FrameCount, Texture.Layout,
                                       TZOLStretchMode::isStretch);
    }
}

TCustomImageList* TdmDialogsData::GetSmallImages(TControl* AControl)
{
    // The answer depends on the control's DPI, so a list kept from before a DPI change may have
    // the wrong size.
    return TZOLImageListReplacer::GetReplacement(ilSmall100, AControl);
}

void TdmDialogsData::Changed(Byte AChanges)
{
    // AChanges is a set of bits, so other changes may arrive together with the schema's; without
    // that bit nothing is recoloured.
    if (!(AChanges & zoAppChangedColorSchema)) return;
    const TZOLColorSchema Schema = TZOLApplication::ColorSchema();
    for (Integer I = 0; I < ComponentCount(); ++I) {
        TInterfacePtr<IZOLColorSchema> Colored;
        if (Supports(static_cast<TObject*>(Components(I)), Colored)) Colored->ApplyColorSchema(Schema);
    }
}

void CreateDialogsData()
{
    if (!dmDialogsData) dmDialogsData = TdmDialogsData::Create(Application());
}
