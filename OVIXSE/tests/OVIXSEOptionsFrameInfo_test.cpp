/*
 * Exercises the page for the skin's details: its preview picture, its name, the supported scale
 * factors and the compatibility mode. Values are read into the page when it opens and reach the
 * skin's Details and Manifest with Apply, so a test that needs a special starting state sets it on
 * the skin before opening the page. The last test goes through the main window's commands instead
 * and checks which page they bring up.
 */
#include "OVIXSEOptionsFrameInfo.h"

#include "OptionsPagesTest.h"
#include "OVIXOptionsDialogClassesUI.h"

#include "VOZ.Skins.h"

#include "UI.Actions.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.CheckComboBox.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.TextEdit.h"

#include <fstream>

namespace {

class InfoPage : public TOptionsPagesTest
{
protected:
    // The page over a skin without a preview.
    TOVIXSESkinInfoForm* OpenPage()
    {
        MakeMainWindow();
        // The preview is emptied before the page opens, because the page takes it over then; the
        // tests rely on a disabled save button and an empty picture at the start.
        VOZManager()->Details()->Preview()->SetSize(0, 0);
        EXPECT_NE(Open(TOVIXSESkinInfoForm::GetID()), nullptr);
        return Page<TOVIXSESkinInfoForm>();
    }
    // A picture file of AWidth x AHeight in the codecs' PNG.
    UnicodeString PictureFile(const std::string& AName, Integer AWidth, Integer AHeight)
    {
        // One opaque colour fills the whole picture, since the tests look only at its size.
        std::vector<TZOLPixel32> Pixels(size_t(AWidth * AHeight), TZOLPixel32{200, 100, 50, 255});
        const std::unique_ptr<TZOLImage> Image(TZOLImage::Create(Pixels.data(), AWidth, AHeight));
        Image->SaveToFile(At(AName), TZOLImageFormat::Of<TZOLImageFormatPNG>());
        return At(AName);
    }
};

TEST_F(InfoPage, APictureBecomesAPreviewOf120By90ThatIsStoredAndSavedAsABitmap)
{
    TOVIXSESkinInfoForm* Page = OpenPage();
    ASSERT_NE(Page, nullptr);
    EXPECT_FALSE(Page->bSave->Enabled());
    // The file starts with a proper PNG signature, so it can be refused only once its content is
    // decoded.
    std::ofstream(Folder / "damaged.png") << "\x89PNG\r\n\x1a\nnot a picture";
    EXPECT_FALSE(Page->LoadPreview(At("damaged.png")));
    EXPECT_TRUE(Page->imPreview->IsEmpty());
    EXPECT_FALSE(ApplyEnabled());

    // 400 x 300 and 120 x 90 are both 4:3, so the picture is reduced to 3/10 of its size on both
    // axes.
    ASSERT_TRUE(Page->LoadPreview(PictureFile("wide.png", 400, 300)));
    EXPECT_EQ(Page->imPreview->Picture()->GetWidth(), 120);
    EXPECT_EQ(Page->imPreview->Picture()->GetHeight(), 90);
    EXPECT_TRUE(Page->bSave->Enabled());
    EXPECT_TRUE(ApplyEnabled());
    // A refused file leaves the preview as it was.
    EXPECT_FALSE(Page->LoadPreview(At("damaged.png")));
    EXPECT_EQ(Page->imPreview->Picture()->GetWidth(), 120);
    Page->edSkinName->SetText(u"Amber");
    Apply();
    TVOZSkinDetails* Details = VOZManager()->Details();
    EXPECT_EQ(Details->Name(), u"Amber");
    EXPECT_EQ(Details->Preview()->GetWidth(), 120);
    EXPECT_EQ(Details->Preview()->GetHeight(), 90);
    WriteDialogPng("OptionsPage_SkinInfo");

    // The name is given without an extension, and the page adds .bmp. The last check of the test
    // makes sure that no temporary file stays beside the result.
    ASSERT_TRUE(Page->SavePreview(At("preview")));
    const std::unique_ptr<TZOLImage> Saved(TZOLImage::Create(At("preview.bmp")));
    EXPECT_EQ(Saved->Width(), 120);
    EXPECT_EQ(Saved->Height(), 90);
    EXPECT_FALSE(std::filesystem::exists(Folder / "preview.bmp.tmp"));
}

TEST_F(InfoPage, TheScaleFactorsGiveTheirSetAndAnEmptySetAdjustsAutomatically)
{
    TOVIXSESkinInfoForm* Page = OpenPage();
    TZOLCheckComboBox* Box = Page->ccbSupportedScaleFactors;
    ASSERT_EQ(Box->Items()->Count(), 12);
    EXPECT_EQ(Box->Items()->Items(1)->Text(), u"125%");
    UnicodeString Shown;
    Box->OnGetDisplayItemName(Box, 4, Shown);
    // The dpi value is the percentage of 96: 200% gives 192.
    EXPECT_EQ(Shown, u"200% / 192 dpi");

    Page->GB3->CheckBox()->SetChecked(true);
    // Every item is set one way or the other, so factors that were checked when the page opened
    // cannot stay in the set.
    for (Integer I = 0; I < Box->Items()->Count(); ++I)
        Box->Items()->Items(I)->SetChecked(I == 0 || I == 4);
    Page->CB2->SetChecked(false);
    Page->CB3->SetChecked(false);
    EXPECT_EQ(Page->ScaleFactors(), (TVOZScalingFactors{TVOZScalingFactor::sf100, TVOZScalingFactor::sf200}));
    Apply();
    TVOZSkinManifest* Manifest = VOZManager()->Manifest();
    // The stored value is the item's index plus one: items 0 and 4 become factors 1 and 5, which
    // are 100% and 200%.
    EXPECT_EQ(Manifest->SupportedScaleFactors(), (TVOZScalingFactors{TVOZScalingFactor(1), TVOZScalingFactor(5)}));
    EXPECT_FALSE(Manifest->AutoAdjustForUnsupportedScaleFactors());
    EXPECT_FALSE(Manifest->AutoAdjustForInBetweenScaleFactors());
    EXPECT_TRUE(Page->GB3->CheckBox()->Checked());

    // Unchecking the group box empties the set whatever the items say. Apply then turns both
    // automatic adjustments on, although they were stored as off just before.
    Page->GB3->CheckBox()->SetChecked(false);
    EXPECT_TRUE(Page->ScaleFactors().IsEmpty());
    Apply();
    EXPECT_TRUE(Manifest->SupportedScaleFactors().IsEmpty());
    EXPECT_TRUE(Manifest->AutoAdjustForUnsupportedScaleFactors());
    EXPECT_TRUE(Manifest->AutoAdjustForInBetweenScaleFactors());
    EXPECT_FALSE(Page->GB3->CheckBox()->Checked());
}

TEST_F(InfoPage, AnUnknownCompatibilityModeShowsAndStoresTheFirst)
{
    MakeMainWindow();
    // The mode has to be in the manifest before the page opens, which is why OpenPage, which makes
    // the window and opens the page in one go, is not used here.
    VOZManager()->Manifest()->SetCompatibilityMode(TVOZCompatibilityMode::cmvUndefined);
    ASSERT_NE(Open(TOVIXSESkinInfoForm::GetID()), nullptr);
    TOVIXSESkinInfoForm* Page = TOptionsPagesTest::Page<TOVIXSESkinInfoForm>();
    std::vector<UnicodeString> Items;
    for (Integer I = 0; I < Page->cbCompatibilityMode->Items()->Count(); ++I)
        Items.push_back(Page->cbCompatibilityMode->Items()->GetString(I));
    EXPECT_EQ(Items, (std::vector<UnicodeString>{u"OVIX v3.00", u"OVIX v3.50", u"OVIX v4.00", u"OVIX v4.50",
                                                 u"OVIX v5.00"}));
    EXPECT_EQ(Page->cbCompatibilityMode->ItemIndex(), 0);
    Apply();
    // Apply stores the mode of the item shown, so the undefined value is replaced by the first one
    // even though the user chose nothing.
    EXPECT_EQ(VOZManager()->Manifest()->CompatibilityMode(), TVOZCompatibilityMode::cmv300);
}

} // namespace

namespace {

TEST_F(InfoPage, TheMainWindowsCommandsOpenTheInformationAndTheFontsPages)
{
    MakeMainWindow();
    struct TCase
    {
        TAction* Command;
        Integer Page;
    };
    // The test does not close the dialog between the two passes, so the second command has to end
    // with page 41 focused whatever the first one left behind.
    for (const TCase& C : {TCase{Main->acDescription, 40}, TCase{Main->acEmbededFonts, 41}}) {
        ASSERT_TRUE(C.Command->Execute());
        PumpMessages();
        TOVIXOptionsForm* Dialog = OptionsDialogInstance();
        ASSERT_NE(Dialog, nullptr);
        ASSERT_NE(Dialog->Menu->FocusedItem(), nullptr);
        EXPECT_EQ(Dialog->Menu->FocusedItem()->FrameInfo->ID, C.Page);
    }
}

} // namespace
