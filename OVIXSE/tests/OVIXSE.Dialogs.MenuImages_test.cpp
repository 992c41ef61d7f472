/*
 * Checks two forms that work on the theme's menu style: a mock context menu that previews it, and
 * a dialog that edits the images of its glyph texture. The preview tests change the style or the
 * resource repository, then measure or paint a fresh form. The dialog tests load a texture into a
 * working copy, edit that copy and compare the texture before and after a save. Both fixtures
 * destroy their form before the base fixture is torn down.
 */
#include "OVIXSE.Dialogs.MenuImages.h"

#include "ResourceTestSkin.h"
#include "TestModal.h"
#include "TestPng.h"
#include "TestZOLControls.h"

#include "OVIXSE.Clipboard.h"

#include "OVIX.UI.Containers.h"

#include "OS.Clipboard.h"

#include "VOZ.RenderBuffer.h"
#include "VOZ.Skins.Theme.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Menus.Styles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using TForm = TOVIXSEPropertyEditorMenuImagesForm;

// Looked up anew on each call, so a test and the form under test work on the theme's current style
// and a change made here shows in the form.
TVOZSkinThemeStyleMenu* MenuStyle()
{
    return VOZManager()->Theme()->StyleMenu();
}

// A W x H image of one opaque colour.
std::unique_ptr<TZOLSkinImage> Strip(Integer AW, Integer AH, Byte ABlue)
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(AW, AH);
    // The first field of the pixel is blue, so ABlue 220 (0xDC) reads back as 0xFF0000DC.
    std::fill_n(Image->Pixels(), AW * AH, TZOLPixel32{ABlue, 0, 0, 255});
    return Image;
}

class MenuPreview : public ResourceSkinTest
{
protected:
    void TearDown() override
    {
        // The form draws with the theme's menu style, so it has to go before the base fixture
        // cleans up.
        Preview.reset();
        ResourceSkinTest::TearDown();
    }
    // The new form is created before reset() destroys the old one, so two exist for a moment. A
    // pointer from an earlier call dangles afterwards.
    TOVIXSEContextMenu* NewPreview()
    {
        Preview.reset(TOVIXSEContextMenu::Create(nullptr));
        return Preview.get();
    }
    // The preview painted into a buffer of its size.
    std::unique_ptr<TVOZRenderBuffer> Paint(const std::string& APngName)
    {
        const TSize Size = Preview->CalculateSize();
        std::unique_ptr<TVOZRenderBuffer> Buffer(CreateRenderBuffer(Size.cx, Size.cy));
        Preview->PaintTo(Buffer.get());
        // The buffer holds one 32-bit pixel after another without row padding, so cx * cy values
        // cover the whole picture.
        const auto* First = reinterpret_cast<const uint32_t*>(Buffer->Colors());
        WritePng(APngName, std::vector<uint32_t>(First, First + Size.cx * Size.cy), Size.cx, Size.cy);
        return Buffer;
    }

    std::unique_ptr<TOVIXSEContextMenu> Preview;
};

TEST_F(MenuPreview, ItsSizeIsTheMockMenuAndAGutterSavesTheTwoArrowRows)
{
    TOVIXSEContextMenu* Form = NewPreview();
    TVOZSkinThemeStyleMenu* Style = MenuStyle();
    const Integer Item = Style->ItemHeight();
    const TSize Plain = Form->CalculateSize();
    // The width follows from the height in integer arithmetic: a height of 202 would give 606 / 4
    // = 151.
    EXPECT_EQ(Plain.cx, Plain.cy * 3 / 4);
    EXPECT_EQ(Form->Height(), Plain.cy);
    EXPECT_EQ(Form->Constraints()->MinHeight(), Plain.cy);
    // The minimum and the maximum are equal, so the height of the form is pinned to the calculated
    // one.
    EXPECT_EQ(Form->Constraints()->MaxHeight(), Plain.cy);
    EXPECT_EQ(Form->Constraints()->MaxWidth(), Plain.cx);

    // A gutter lower than the items leaves the item height alone.
    Style->TextureGutter()->SetOverriden(true);
    FillTexture(Style->TextureGutter(), 24, 4, 200);
    ASSERT_EQ(Style->ItemHeight(), Item);
    const TSize Guttered = Form->CalculateSize();
    EXPECT_EQ(Plain.cy - Guttered.cy, 2 * Item);
    EXPECT_EQ(Form->Height(), Guttered.cy) << "a change of the style resizes the form";
    EXPECT_EQ(Form->Constraints()->MinWidth(), Guttered.cx);
}

TEST_F(MenuPreview, TheProviderRegistryMakesItByClassName)
{
    const std::unique_ptr<TComponent> Owner(TComponent::Create(nullptr));
    // The lookup is by name at run time, so it fails if the class is not registered, even though
    // this test is linked with it.
    const TClass Class = GetClass(u"TOVIXSEContextMenu");
    ASSERT_NE(Class, nullptr);
    // The owner frees the component, so the raw pointer needs no holder of its own.
    TComponent* Made = TClassOf<TComponent>(Class).Create(Owner.get());
    EXPECT_NE(dynamic_cast<TOVIXSEContextMenu*>(Made), nullptr);
    EXPECT_EQ(Made->Owner(), Owner.get());
}

TEST_F(MenuPreview, TheMockMenuIsPaintedInTheLightAndTheDarkStyle)
{
    const struct
    {
        const char* Name;
        TAlphaColor Item, Selected, Border, Text;
    } Looks[] = {{"menu_preview_light", TAlphaColor(0xFFFAFAFA), TAlphaColor(0xFFCCE4F7),
                  TAlphaColor(0xFF999999), TAlphaColor(0xFF202020)},
                 {"menu_preview_dark", TAlphaColor(0xFF2B2B2B), TAlphaColor(0xFF3D5A80),
                  TAlphaColor(0xFF555555), TAlphaColor(0xFFE8E8E8)}};
    for (const auto& Look : Looks) {
        // Drops the items of the previous look, so the dark pass cannot be painted with colours
        // left over from the light one.
        Repository()->Clear();
        AddRepositoryColor(u"Popup.Colors.Item", Look.Item);
        AddRepositoryColor(u"Popup.Colors.ItemSelected", Look.Selected);
        AddRepositoryColor(u"Popup.Colors.Border1", Look.Border);
        AddRepositoryColor(u"Popup.Colors.Border2", Look.Item);
        for (const char16_t* Font : {u"Popup.Fonts.Default", u"Popup.Fonts.Selected"})
            AddRepositoryItem<TZOLResourceFont>(Font)->SetColor(Look.Text);
        AddRepositoryItem<TZOLResourceFont>(u"Popup.Fonts.Disabled")->SetColor(Look.Border);
        // The style is refreshed after the repository is filled and before the preview is made;
        // otherwise the form could be painted with the colours of the previous look.
        MenuStyle()->Refresh();
        NewPreview();
        const std::unique_ptr<TVOZRenderBuffer> Buffer = Paint(Look.Name);
        const Integer Item = MenuStyle()->ItemHeight();
        const TRect Margins = MenuStyle()->Borders()->GetValue();
        // Below the arrow row: "Normal", "Selected", "Disabled"; a point right of the texts.
        const Integer X = Buffer->Width() - Margins.Right - 3;
        // Reads the pixel at half the height of a row and packs it as ARGB for comparison. With a
        // top margin of 2 and items 20 high, row 2 is read at y = 2 + 40 + 10 = 52.
        const auto At = [&](Integer ARow) {
            const TZOLPixel32 P =
                Buffer->Colors()[(Margins.Top + ARow * Item + Item / 2) * Buffer->Width() + X];
            return TAlphaColor((Cardinal(P.A) << 24) | (Cardinal(P.R) << 16) | (Cardinal(P.G) << 8) | P.B);
        };
        // Row 0 holds the arrows and is skipped. A disabled item keeps the background of its
        // state, so rows 3 and 4 repeat the colours of rows 1 and 2.
        EXPECT_EQ(At(1), Look.Item) << Look.Name;
        EXPECT_EQ(At(2), Look.Selected) << Look.Name;
        EXPECT_EQ(At(3), Look.Item) << Look.Name;
        EXPECT_EQ(At(4), Look.Selected) << "disabled, selected " << Look.Name;
    }
}

TEST_F(MenuPreview, ItsPropertiesPassOnlyThroughTheClipboard)
{
    TOVIXSEContextMenu* Form = NewPreview();
    Form->SetName(u"ContextMenu");
    MenuStyle()->SetAllowTextFormatting(true);

    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Node = Document->Add(u"object");
    TVOZSchema Plain(nullptr);
    Plain.SaveObject(Form, Node);
    EXPECT_EQ(Node->Count(), 0) << "a plain schema save writes nothing";

    // The copy is taken while the flag is true and the flag is then cleared, so it can be true
    // again only if the paste restored it.
    TOVIXSEClipboard::Copy(Form, ccoCopyStructure);
    MenuStyle()->SetAllowTextFormatting(false);
    ASSERT_TRUE(TOVIXSEClipboard::Paste(Form));
    ::Clipboard()->Clear();
    EXPECT_TRUE(MenuStyle()->AllowTextFormatting()) << "the menu style came back from the clipboard";

    // A plain load reads nothing either.
    TZOLXMLNode* Properties = Node->Add(u"properties");
    // The node is built by hand with the opposite value, false, so a load that did read it would
    // flip the flag and be noticed.
    TZOLXMLNode* Menu = TVOZSchema::AddProperty(Properties, u"Menu");
    TVOZSchema::AddProperty(Menu, u"AllowTextFormatting", false);
    Plain.LoadObject(Form, Node);
    EXPECT_TRUE(MenuStyle()->AllowTextFormatting());
}

class MenuImagesDialog : public ResourceSkinTest
{
protected:
    void SetUp() override
    {
        ResourceSkinTest::SetUp();
        // Loaded before a form is opened, because the tests compare English captions and hints.
        LangFile()->LoadFromFile(u"english.lng");
    }
    void TearDown() override
    {
        Form.reset();
        ResourceSkinTest::TearDown();
    }
    // Shows the dialog without a modal loop, so a test can call its methods directly. The texture
    // is loaded before the form is shown, and pending messages are handled so that the controls
    // are up to date. The fixture owns the form: the pointer is valid until the next Open() or
    // Form.reset().
    TForm* Open(TZOLResourceTexture* ATexture)
    {
        Form.reset();
        Form.reset(TForm::Create(nullptr));
        Form->Load(ATexture);
        Form->Show();
        PumpMessages();
        return Form.get();
    }
    static TZOLResourceTexture* Glyphs() { return MenuStyle()->TextureGlyphs(); }

    std::unique_ptr<TForm> Form;
};

TEST_F(MenuImagesDialog, TheInspectorOpensItForTheMenuStylesGlyphs)
{
    const TPropInfo* Prop = GetPropInfo(MenuStyle(), u"Glyphs");
    ASSERT_NE(Prop, nullptr);
    // Asks for the editor through the property's type information, as an inspector would, so the
    // test covers the registration and not just the class.
    EXPECT_EQ(TZOLPropertyEditors::GetEditorClass(Prop, MenuStyle()),
              ClassOf<TOVIXSEMenuImageListPropertyEditor>());
    TForm* D = Open(Glyphs());
    EXPECT_EQ(D->Caption(), u"Context Menu");
    EXPECT_EQ(D->cbResources->Buttons()->Items(0)->Hint(), u"Create a new texture resource");
}

TEST_F(MenuImagesDialog, AVerticalStripOf20FramesFillsTheFirst20Rows)
{
    TForm* D = Open(Glyphs());
    EXPECT_FALSE(D->bImlRemove->Enabled()) << "the item starts empty";
    EXPECT_FALSE(D->bImlSave->Enabled());
    EXPECT_EQ(D->FrameCount(), 1);
    const Integer Row = D->PreviewStyle()->ItemHeight();
    Integer Max, Min, Page, Position;
    D->sbScroll->GetScrollInfo(Max, Min, Page, Position);
    // A precondition: if all 60 rows fitted into the box, there would be nothing to scroll and the
    // checks below would mean nothing.
    ASSERT_GT(60 * Row, D->pbPreview->Height());
    EXPECT_TRUE(D->sbScroll->Enabled());
    // The scroll bar counts in pixels, not rows: its range is the height of all 60 rows and its
    // page is the visible part.
    EXPECT_EQ(Max, 60 * Row);
    EXPECT_EQ(Page, D->pbPreview->Height());

    D->LoadImage(Strip(16, 320, 220).get());
    // The frames are square and the strip is higher than wide, so it is split downwards: 320 / 16
    // = 20.
    EXPECT_EQ(D->FrameCount(), 20);
    EXPECT_EQ(D->CurrentItem()->Layout(), TZOLSkinImageLayout::ilVertical);
    EXPECT_TRUE(D->bImlRemove->Enabled());
    EXPECT_TRUE(D->bImlSave->Enabled());
    PumpMessages();
    WriteControlPng("menu_images_dialog", Null, D);

    // The glyph column of a row: blue while the row shows a frame.
    const auto GlyphBlue = [&](Integer ARowFromTop) {
        const TPoint S = D->pbPreview->ClientToScreen({0, 0});
        const Integer NumberWidth = 30;
        // Reads composed screen pixels, hence the conversion to screen coordinates. The first 30
        // pixels of the row are skipped and the next 24 are searched; one pixel of the strip's
        // exact colour, 0xDC = 220, is enough.
        const std::vector<uint32_t> Pixels =
            Null->Compose(Bounds(S.X + NumberWidth, S.Y + ARowFromTop * Row, 24, Row));
        return std::count(Pixels.begin(), Pixels.end(), 0xFF0000DCu) > 0;
    };
    EXPECT_TRUE(GlyphBlue(0)) << "row 1";
    // Rows 19 and 20, then 21 and 22, at the top.
    Integer Pos = 18 * Row;
    D->sbScroll->SetPosition(Pos);
    PumpMessages();
    D->pbPreview->Invalidate();
    PumpMessages();
    EXPECT_TRUE(GlyphBlue(1)) << "row 20";
    EXPECT_FALSE(GlyphBlue(2)) << "row 21 shows its caption only";
    EXPECT_EQ(LangGet(TForm::SCaptionsSection, u"21").empty(), false);

    // Calls the handler directly with the button as sender, so no mouse input is needed. Removing
    // the image brings back the single frame of the empty item.
    D->bImlRemove->OnClick(D->bImlRemove);
    EXPECT_EQ(D->FrameCount(), 1);
    EXPECT_FALSE(D->bImlSave->Enabled());
}

TEST_F(MenuImagesDialog, OkOverridesTheTextureAndCancelLeavesItAlone)
{
    TZOLResourceTexture* Texture = Glyphs();
    Texture->SetOverriden(true);
    Texture->ImportImage(Strip(32, 16, 10).get(), 96);
    ASSERT_EQ(Texture->GetImage()->Items(0)->Width(), 32);
    const std::unique_ptr<TZOLSkinImageSet> Before(TZOLSkinImageSet::Create());
    Before->Assign(Texture->GetImage());
    // Detaches the items of the snapshot from those of the texture. With shared images, an edit
    // would show in both and the comparison below could not fail.
    Before->MakeItemsUnique();

    // Cancel: the edits, a new DPI and a new resource reach the copy only.
    TForm* D = Open(Texture);
    // The image is 32 x 16 and would divide into two square frames, so a count of 1 shows that
    // opening the dialog does not work the count out again.
    EXPECT_EQ(D->FrameCount(), 1) << "the texture's own frame count until the image changes";
    D->LoadImage(Strip(16, 64, 99).get());
    D->ImageSet()->Add(144);
    // Destroying the form without Save() stands for Cancel.
    Form.reset();
    EXPECT_TRUE(Texture->GetImage()->Equals(Before.get()));

    // OK.
    D = Open(Texture);
    D->LoadImage(Strip(16, 64, 99).get());
    // Save() is called directly in place of a click on OK, and it is the step that writes the
    // working copy to the texture.
    D->Save(Texture);
    EXPECT_TRUE(Texture->Overriden());
    EXPECT_EQ(Texture->ID(), u"");
    EXPECT_EQ(Texture->GetImage()->Items(0)->Height(), 64);
    // The frame count worked out by the dialog is saved with the image: 64 / 16 = 4.
    EXPECT_EQ(Texture->GetImage()->Items(0)->FrameCount(), 4);

    // A chosen resource gives its ID.
    auto* Shared = AddRepositoryItem<TZOLResourceTexture>(u"Skin.Glyphs");
    FillTexture(Shared, 48, 16, 50);
    D = Open(Texture);
    // Choosing the resource replaces the working copy with its images, and 48 x 16 gives 48 / 16 =
    // 3 frames.
    D->cbResources->SetItemIndex(D->cbResources->IndexOf(u"Skin.Glyphs"));
    EXPECT_EQ(D->FrameCount(), 3) << "the resource's images were copied";
    D->Save(Texture);
    EXPECT_EQ(Texture->ID(), u"Skin.Glyphs");
}

TEST_F(MenuImagesDialog, ItsExecuteWritesTheTextureOnOkOnly)
{
    TZOLResourceTexture* Texture = Glyphs();
    // Runs the real modal call. The script must exist before Execute(), which blocks until the
    // step sets a modal result. Finished() then shows that the step was run, so a dialog that
    // never opened is not taken for a Cancel.
    const auto Run = [&](TModalResult AResult) {
        const std::unique_ptr<TModalScript> Script(TModalScript::Create(std::vector<TModalScript::TStep>{[&] {
            auto* D = dynamic_cast<TForm*>(TModalScript::ModalForm());
            ASSERT_NE(D, nullptr);
            D->LoadImage(Strip(16, 64, 99).get());
            D->SetModalResult(AResult);
        }}));
        const bool Result = TForm::Execute(Texture);
        EXPECT_TRUE(Script->Finished());
        return Result;
    };
    EXPECT_FALSE(Run(mrCancel));
    // The texture may have no image set at all or one with an empty item. The null test comes
    // first, so Items() is not reached through a null pointer.
    EXPECT_TRUE(!Texture->GetImage() || Texture->GetImage()->Items(0)->IsEmpty()) << "Cancel writes nothing";
    EXPECT_TRUE(Run(mrOk));
    ASSERT_NE(Texture->GetImage(), nullptr);
    EXPECT_EQ(Texture->GetImage()->Items(0)->Height(), 64);
    EXPECT_TRUE(Texture->Overriden());
}

TEST_F(MenuImagesDialog, ResetLoadsTheDefaultGlyphsAndABrokenFileChangesNothing)
{
    TForm* D = Open(Glyphs());
    D->bImlReset->OnClick(D->bImlReset);
    ASSERT_FALSE(D->CurrentItem()->IsEmpty());
    EXPECT_EQ(D->CurrentItem()->Height(), 16);
    // The default glyphs lie side by side, 16 pixels high, so the width gives the count: 20 frames
    // need 320 pixels.
    EXPECT_EQ(D->FrameCount(), D->CurrentItem()->Width() / 16);
    EXPECT_EQ(D->FrameCount(), 20);

    const std::filesystem::path Broken = std::filesystem::temp_directory_path() / "ovixse_broken_glyphs.png";
    // The file begins with a valid PNG signature, so the failure has to come from the data after
    // it. The stream is a temporary and is closed at the end of the statement, before the file is
    // loaded.
    std::ofstream(Broken, std::ios::binary) << "\x89PNG\r\n\x1a\n this is not an image";
    const std::unique_ptr<TZOLSkinImage> Kept(TZOLSkinImage::Create());
    // A copy and not a pointer, because the failed load might have changed the item itself.
    Kept->Assign(D->CurrentItem());
    EXPECT_ANY_THROW(D->LoadImageFromFile(UnicodeString(Broken.u16string())));
    std::filesystem::remove(Broken);
    EXPECT_EQ(D->CurrentItem()->Width(), Kept->Width());
    EXPECT_EQ(D->FrameCount(), 20);
}

TEST_F(MenuImagesDialog, TheDpiListFollowsTheImageSet)
{
    TForm* D = Open(Glyphs());
    EXPECT_EQ(D->cbImageSet->Items()->Count(), 1);
    EXPECT_FALSE(D->cbImageSet->Buttons()->Items(1)->Enabled()) << "the last image cannot go";
    // Add() returns the new item. Selecting it moves the list to index 1 and sets the preview to
    // 144 DPI.
    D->SelectItem(D->ImageSet()->Add(144));
    EXPECT_EQ(D->cbImageSet->Items()->Count(), 2);
    EXPECT_EQ(D->cbImageSet->ItemIndex(), 1);
    EXPECT_EQ(D->PreviewStyle()->TargetDPI(), 144);
    EXPECT_TRUE(D->cbImageSet->Buttons()->Items(1)->Enabled());
    // A DPI value may occur only once in a set, so adding 144 again throws.
    EXPECT_THROW((void)D->ImageSet()->Add(144), Exception);
}

} // namespace
