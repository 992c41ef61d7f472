/*
 * Drives the texture editor form through its own controls and checks what reaches the edited
 * object. Most tests call Open, which shows the form without a modal loop on an adapter made from
 * a texture, an image set or a bitmap. RunModalSteps goes through the registered dialog slot
 * instead and plays its steps while that call blocks. Edits land in the adapter's value first, and
 * the source changes when they are applied or the dialog is confirmed. Picture files and the
 * stored settings live in a temporary folder that has to outlast the form.
 */
#include "OVIXSE.Dialogs.TextureEditor.h"

#include "ResourceTestSkin.h"
#include "TestModal.h"
#include "TestPng.h"
#include "TestZOLControls.h"

#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.TextureEditorClasses.h"
#include "OVIXSEControls.h"
#include "ZOL.UI.Dialogs.FontPicker.h"

#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.SpinEdit.h"

#include "OVIX.Core.h"
#include "RTL.FormatSettings.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Controls.CheckBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using TForm = TOVIXSETextureEditorForm;

// Gives a test an item with a texture, a scratch folder with a profile inside it, and at most one
// open form at a time.
class TextureEditor : public ResourceSkinTest
{
protected:
    // The folder name joins the process id and the test name, so test processes running side by
    // side do not share picture files or settings.
    void SetUp() override
    {
        ResourceSkinTest::SetUp();
        Item = AddItem(u"Item");
        Folder = std::filesystem::temp_directory_path() /
                 ("texture_editor_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Folder / "profile");
        // The empty last path element makes the string end in a separator, so the profile path
        // reads as a folder.
        SetProfilePath(UTF8ToString((Folder / "profile" / "").string()));
    }
    // The form goes first, while the item it edits and the folder still exist. The configuration
    // is released before the folder that holds the profile is deleted.
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        FreeCoreConfig();
        std::filesystem::remove_all(Folder);
        ResourceSkinTest::TearDown();
    }
    TForm* Open(TObject* ASource)
    {
        // The old form is destroyed before the next one is created. The reset on the next line
        // alone would build the new form while the old one was still alive.
        Form.reset();
        Form.reset(TForm::Create(nullptr));
        // The adapter is set before the form is shown, and what it was created from decides which
        // groups the form offers.
        Form->SetAdapter(TOVIXSETextureEditorValueAdapters::Create(ASource));
        Form->Show();
        PumpMessages();
        return Form.get();
    }
    // A W x H picture file of one colour.
    UnicodeString WritePicture(const char* AName, Integer AW, Integer AH)
    {
        const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
        Image->SetSize(AW, AH);
        std::fill_n(Image->Pixels(), AW * AH, TZOLPixel32{200, 100, 50, 255});
        const UnicodeString Name = UTF8ToString((Folder / AName).string());
        // The format is passed explicitly, so the content is PNG whatever extension the name has.
        Image->SaveToFile(Name, TZOLImageFormat::Of<TZOLImageFormatPNG>());
        return Name;
    }
    // The dialog on the item's texture through its slot, with the steps played inside.
    bool RunModalSteps(std::vector<TModalScript::TStep> ASteps)
    {
        // The script has to exist before the slot is called, because that call does not return
        // until the dialog closes. Finished then catches a dialog that closed before all its steps
        // were played.
        const std::unique_ptr<TModalScript> Script(TModalScript::Create(std::move(ASteps)));
        EXPECT_TRUE(OVIXSEDialogs().Texture);
        const bool Result = OVIXSEDialogs().Texture(Item->Texture());
        EXPECT_TRUE(Script->Finished());
        return Result;
    }
    // Clicks the middle of the control, in its own coordinates: a button 80 wide and 24 high is
    // hit at (40, 12).
    void Press(TControl* AButton) { ClickOnce(Null, AButton, {AButton->Width() / 2, AButton->Height() / 2}); }
    // Asks the form anew at each call, so after another Open it gives the new form's image and not
    // a kept pointer.
    [[nodiscard]] TZOLSkinImageSetItem* Current() const { return Form->CurrentImage(); }

    TResourceTestItem* Item = nullptr;
    std::filesystem::path Folder;
    std::unique_ptr<TForm> Form;
};

// The guess compares the sides. 40 x 10 divides into four 10 x 10 frames side by side, and 10 x 40
// into four on top of each other. 30 is no multiple of 20, so that picture stays one frame, as
// does the square one, which counts as vertical.
TEST_F(TextureEditor, AnOpenedPictureGetsItsLayoutAndFrames)
{
    const struct
    {
        const char* Name;
        Integer W, H;
        TZOLSkinImageLayout Layout;
        Integer Frames;
    } Cases[] = {
        {"wide.png", 40, 10, TZOLSkinImageLayout::ilHorizontal, 4},
        {"tall.png", 10, 40, TZOLSkinImageLayout::ilVertical, 4},
        {"odd.png", 30, 20, TZOLSkinImageLayout::ilHorizontal, 1},
        {"square.png", 20, 20, TZOLSkinImageLayout::ilVertical, 1},
    };
    for (const auto& C : Cases) {
        // A new set for each case, since the guess is made only for an image that has no pixels
        // yet.
        const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
        Open(Set.get());
        Form->OpenFile(WritePicture(C.Name, C.W, C.H));
        ASSERT_EQ(Current()->Width(), C.W) << C.Name;
        EXPECT_EQ(Current()->Layout(), C.Layout) << C.Name;
        EXPECT_EQ(Current()->FrameCount(), C.Frames) << C.Name;
        EXPECT_EQ(Form->seFramesTotal->Value().AsInteger(), C.Frames) << C.Name;
    }
    // Opening into an image that has pixels keeps its settings.
    Current()->SetFrameCount(2);
    // A 40 x 10 picture would be given 4 frames by the guess, so the 2 that remains shows that no
    // guess was made.
    Form->OpenFile(WritePicture("again.png", 40, 10));
    EXPECT_EQ(Current()->FrameCount(), 2);
}

// Editing a linked texture's image clears its ID, so a load that touched the value before it
// failed would lose the link. Both the value and the combo box must still show the ID after the
// exception.
TEST_F(TextureEditor, ARefusedFileLeavesTheTextureAndItsLinkAlone)
{
    auto* Shared = AddRepositoryItem<TVOZTexture>(u"Skin.Tex");
    FillTexture(Shared, 30, 30, 100);
    Item->Texture()->SetID(u"Skin.Tex");
    Open(Item->Texture());
    const UnicodeString Broken = UTF8ToString((Folder / "broken.png").string());
    {
        // The inner block closes the stream before OpenFile reads the file. 13 is the length of
        // the text without its terminating zero.
        const std::unique_ptr<TFileStream> File(TFileStream::Create(Broken, fmCreate));
        File->WriteBuffer("not a picture", 13);
    }
    EXPECT_ANY_THROW(Form->OpenFile(Broken));
    EXPECT_EQ(Form->Adapter()->Value()->ID(), u"Skin.Tex");
    EXPECT_EQ(Form->cbResources->Text(), u"Skin.Tex");
}

// The limit is one frame, not the whole picture: 160 x 10 in four frames gives 40 x 10 each.
TEST_F(TextureEditor, MarginsAreKeptWithinOneFrame)
{
    FillTexture(Item->Texture(), 160, 10, 200);
    Item->Texture()->GetImage()->Items(0)->SetFrameCount(4);
    Open(Item->Texture());
    // 50 is cut to the frame width of 40, and the spin edit shows the corrected number too.
    Form->seMargineLeft->SetValue(50);
    EXPECT_EQ(Current()->Margins().Left, 40);
    EXPECT_EQ(Form->seMargineLeft->Value().AsInteger(), 40);
    // The left margin already takes all 40 pixels of the frame, so nothing is left for the right
    // one and 10 becomes 0.
    Form->seMargineRight->SetValue(10);
    EXPECT_EQ(Current()->Margins().Right, 0);
    Form->seMargineTop->SetValue(30);
    EXPECT_EQ(Current()->Margins().Top, 10);
    EXPECT_EQ(Form->cbSizeMode->ItemIndex(), 0);
    // Tiled areas: the second begins behind the first.
    Form->cbSizeMode->SetItemIndex(1);
    EXPECT_TRUE(Form->pTilePoint->Visible());
    // Tiled areas are measured along the full 160 pixels, unlike the margins. With the first area
    // at 100, a width of 100 is cut to 160 - 100 = 60. The second area cannot begin before 100 +
    // 60, so 10 becomes 160.
    Form->seTile1->SetValue(100);
    Form->seTile1Width->SetValue(100);
    Form->seTile2->SetValue(10);
    const TZOLSkinImageTiledAreas Areas = Current()->TiledAreas();
    EXPECT_EQ(Areas.Tile1, 100);
    EXPECT_EQ(Areas.Tile1Width, 60);
    EXPECT_EQ(Areas.Tile2, 160);
}

// The spin edits count frames from 1 while the texture counts from 0 and uses -1 for none. Index 2
// therefore shows as 3, and a 0 in the spin edit is stored as -1.
TEST_F(TextureEditor, FrameSpinsShowADashForNoFrameAndStoreMinusOne)
{
    FillTexture(Item->Texture(), 40, 10, 200);
    Item->Texture()->GetImage()->Items(0)->SetFrameCount(4);
    Item->Texture()->SetCoverFrameIndex(2);
    Open(Item->Texture());
    EXPECT_TRUE(Form->gbCover->CheckBox()->Checked());
    EXPECT_EQ(Form->seCoverLayer->Value().AsInteger(), 3);
    Form->seCoverLayer->SetValue(0);
    EXPECT_EQ(Form->seCoverLayer->Editor()->GetDisplayText(), u"-");
    EXPECT_EQ(Form->Adapter()->Value()->GetCoverFrameIndex(), -1);
    // The form works on its own value, so the item keeps index 2 until Apply is called.
    EXPECT_EQ(Item->Texture()->GetCoverFrameIndex(), 2);
    // Unticking the group drops the layer.
    Form->gbCover->CheckBox()->SetChecked(false);
    EXPECT_FALSE(Form->Adapter()->Value()->AssignedValues().Contains(TVOZTextureAssignedValue::atavCover));
    Form->Apply();
    EXPECT_FALSE(Item->Texture()->AssignedValues().Contains(TVOZTextureAssignedValue::atavCover));
}

// File names must come out the same under any locale. A comma is set as the decimal separator
// during both the export and the import, and the names must still hold a point.
TEST_F(TextureEditor, ExportAllAndImportAllUseAPointInTheScaleSuffix)
{
    TFormatSettings& Settings = FormatSettings();
    // The format settings are shared by the whole process. The separator is put back before the
    // ASSERT lines, because a failing one leaves the test at once.
    const Char Saved = Settings.DecimalSeparator;
    Settings.DecimalSeparator = u',';
    FillTexture(Item->Texture(), 20, 10, 200);
    Open(Item->Texture());
    // Adds a second image for 144 DPI and makes it the current one. The 20 pixels at 96 DPI become
    // 20 * 144 / 96 = 30.
    Form->AddScaleFactor(144, true);
    EXPECT_EQ(Form->Adapter()->Value()->TargetDPI(), 144);
    EXPECT_EQ(Current()->Width(), 30);
    EXPECT_EQ(Form->cbImageSet->Items()->Count(), 2);
    // The name passed in is a pattern: the scale goes before the extension, and one file is
    // written per image. 96 DPI gives 1.00 and 144 DPI gives 1.50.
    Form->ExportAll(UTF8ToString((Folder / "tex.png").string()));
    Settings.DecimalSeparator = Saved;
    ASSERT_TRUE(std::filesystem::exists(Folder / "tex@1.00x.png"));
    ASSERT_TRUE(std::filesystem::exists(Folder / "tex@1.50x.png"));
    // After a finished export no partly written file may remain beside the picture.
    EXPECT_FALSE(std::filesystem::exists(Folder / "tex@1.50x.png.part"));

    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    // Starts again from an empty set, so both images found below must come from the files.
    Open(Set.get());
    Settings.DecimalSeparator = u',';
    // One file of the series is named, and its neighbour with the other scale is found as well.
    Form->ImportAll(UTF8ToString((Folder / "tex@1.50x.png").string()));
    Settings.DecimalSeparator = Saved;
    TZOLSkinImageSet* Imported = Form->Adapter()->Value()->GetImage();
    ASSERT_EQ(Imported->Count(), 2);
    EXPECT_EQ(Imported->FindByDPI(96)->Width(), 20);
    ASSERT_NE(Imported->FindByDPI(144), nullptr);
    EXPECT_EQ(Imported->FindByDPI(144)->Width(), 30);
}

// The width tells which file was taken: the named one is 20 wide and the copies of the other
// picture are 40. Of the five extra entries only the 1.50 one may be imported.
TEST_F(TextureEditor, ImportAllTakesOnlyRegularFilesOfTheFolderWithTheSameBase)
{
    WritePicture("tex@1.00x.png", 20, 10);
    (void)WritePicture("other.png", 40, 20);
    std::filesystem::create_directories(Folder / "sub");
    // The name would fit and mean 120 DPI, but the file lies in a subfolder, which is not
    // searched.
    std::filesystem::copy_file(Folder / "other.png", Folder / "sub" / "tex@1.25x.png");
    // Fits by name as 192 DPI, but it is a symbolic link and therefore skipped.
    std::filesystem::create_symlink(Folder / "other.png", Folder / "tex@2.00x.png");
    std::filesystem::copy_file(Folder / "other.png", Folder / "TEX@1.50x.png");
    // Its base merely begins with the same letters. The count of 2 below shows that it was left
    // out.
    std::filesystem::copy_file(Folder / "other.png", Folder / "texture@3.00x.png");
    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    Open(Set.get());
    Form->ImportAll(UTF8ToString((Folder / "tex@1.00x.png").string()));
    TZOLSkinImageSet* Imported = Form->Adapter()->Value()->GetImage();
    ASSERT_EQ(Imported->Count(), 2);
    EXPECT_EQ(Imported->FindByDPI(96)->Width(), 20);
    // The base compares without regard to case.
    ASSERT_NE(Imported->FindByDPI(144), nullptr);
    EXPECT_EQ(Imported->FindByDPI(192), nullptr);
    EXPECT_EQ(Imported->FindByDPI(120), nullptr);
}

// The scale times 96 is the DPI, so 1.50 gives 144 and 2 gives 192. In "t@x@2x" the last @ starts
// the suffix and the earlier one stays in the base. A comma, a missing suffix and a scale of zero
// are refused.
TEST_F(TextureEditor, TheScaleSuffixIsReadAtTheLastAtAndX)
{
    const struct
    {
        const char16_t* Name;
        bool Valid;
        const char16_t* Base;
        Integer DPI;
    } Cases[] = {
        {u"/a/tex@1.50x.png", true, u"/a/tex", 144}, {u"/a/t@x@2x.png", true, u"/a/t@x", 192},
        {u"/a/tex@1,50x.png", false, u"", 0},        {u"/a/tex.png", false, u"", 0},
        {u"/a/tex@0x.png", false, u"", 0},
    };
    for (const auto& C : Cases) {
        UnicodeString Base;
        Integer DPI = 0;
        EXPECT_EQ(TOVIXSETextureFileName::Parse(C.Name, Base, DPI), C.Valid) << UTF8Encode(C.Name);
        // For a refused name the two output values are not compared, so a caller should not rely
        // on them.
        if (C.Valid) {
            EXPECT_EQ(Base, C.Base);
            EXPECT_EQ(DPI, C.DPI);
        }
    }
    // An existing suffix is replaced, not extended: 120 / 96 is written as 1.25 in place of the 2.
    // The scale gets two decimals, even when it is a whole number.
    EXPECT_EQ(TOVIXSETextureFileName::Make(u"/a/tex@2x.png", 120), u"/a/tex@1.25x.png");
    EXPECT_EQ(TOVIXSETextureFileName::Make(u"/a/tex.png", 96), u"/a/tex@1.00x.png");
}

// A linked texture shows the picture of a shared resource. The first edit turns it into a texture
// of its own, so the resource and whatever else uses it stay as they were.
TEST_F(TextureEditor, EditingALinkedTexturesImageUnlinksIt)
{
    auto* Shared = AddRepositoryItem<TVOZTexture>(u"Skin.Tex");
    FillTexture(Shared, 40, 10, 100);
    Item->Texture()->SetID(u"Skin.Tex");
    Open(Item->Texture());
    EXPECT_TRUE(Form->gbResources->Visible());
    EXPECT_EQ(Form->cbResources->Text(), u"Skin.Tex");
    // Opening the form and filling its controls must not count as a change.
    EXPECT_FALSE(Form->btnApply->Enabled());
    Form->seFramesTotal->SetValue(2);
    EXPECT_EQ(Form->cbResources->Text(), u"");
    EXPECT_EQ(Form->Adapter()->Value()->ID(), u"");
    EXPECT_EQ(Current()->FrameCount(), 2);
    // The edit reached a separate image: the shared one still has its single frame.
    EXPECT_EQ(Shared->GetImage()->Items(0)->FrameCount(), 1);
    EXPECT_TRUE(Form->btnApply->Enabled());
}

// Cancel goes back to the state at opening and not to the last applied one. The item starts with 1
// frame, Apply makes it 2 and then 4, and Cancel brings back 1 and answers false.
TEST_F(TextureEditor, CancelRestoresTheOpeningStateAfterTwoApplies)
{
    FillTexture(Item->Texture(), 40, 10, 200);
    // Walks from the item at each call, since applying or cancelling could replace the image
    // behind a kept pointer.
    const auto Frames = [this] { return Item->Texture()->GetImage()->Items(0)->FrameCount(); };
    const bool Changed = RunModalSteps({[this] {
                                            auto* D = dynamic_cast<TForm*>(TModalScript::ModalForm());
                                            // Inside a lambda a failing ASSERT leaves this step
                                            // only, not the test.
                                            ASSERT_NE(D, nullptr);
                                            D->seFramesTotal->SetValue(2);
                                            Press(D->btnApply);
                                        },
                                        [&] {
                                            // The first Apply has already reached the item while
                                            // the dialog is still open.
                                            EXPECT_EQ(Frames(), 2);
                                            auto* D = dynamic_cast<TForm*>(TModalScript::ModalForm());
                                            D->seFramesTotal->SetValue(4);
                                            Press(D->btnApply);
                                        },
                                        [&] {
                                            EXPECT_EQ(Frames(), 4);
                                            Press(dynamic_cast<TForm*>(TModalScript::ModalForm())->btnCancel);
                                        }});
    EXPECT_FALSE(Changed);
    EXPECT_EQ(Frames(), 1);
    const bool Confirmed = RunModalSteps({[] {
        auto* D = dynamic_cast<TForm*>(TModalScript::ModalForm());
        D->seFramesTotal->SetValue(4);
        // Closes as confirmed without pressing Apply, so the 4 frames must be stored by the
        // confirmation itself.
        D->SetModalResult(mrOk);
    }});
    EXPECT_TRUE(Confirmed);
    EXPECT_EQ(Frames(), 4);
}

// A bitmap has no frames, margins, mask, link, scales or coloration, so the groups for them are
// hidden. A texture with an image shows its groups.
TEST_F(TextureEditor, GroupsFollowTheCapabilitiesAndAPictureOfAFramedTexture)
{
    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Open(Bitmap.get());
    for (TControl* Hidden :
         std::initializer_list<TControl*>{Form->gbFrames, Form->gbSizingParams, Form->gbMask,
                                          Form->gbResources, Form->cbImageSet, Form->gbColoration})
        EXPECT_FALSE(Hidden->Visible()) << UTF8Encode(Hidden->Name());

    auto* Image = Item->Texture();
    const std::unique_ptr<TZOLSkinImage> Picture(TZOLSkinImage::Create());
    // Four frames of 48 x 48 side by side, each with a border 6 pixels wide that matches the
    // margins set below.
    Picture->SetSize(192, 48);
    TZOLPixel32* P = Picture->Pixels();
    for (Integer Y = 0; Y < 48; ++Y)
        for (Integer X = 0; X < 192; ++X) {
            // X % 48 is the column within a frame, so the border repeats per frame: columns 0 to 5
            // and 42 to 47.
            const bool Edge = X % 48 < 6 || X % 48 >= 42 || Y < 6 || Y >= 42;
            // X / 48 is a whole-number division giving the frame, 0 to 3. The third component of
            // the border is thus 60, 120, 180 or 240, which tells the frames apart and still fits
            // a byte.
            P[Y * 192 + X] =
                Edge ? TZOLPixel32{40, 40, Byte(60 + X / 48 * 60), 255} : TZOLPixel32{220, 200, 120, 255};
        }
    Image->ImportImage(Picture.get(), 96);
    Image->GetImage()->Items(0)->SetFrameCount(4);
    Image->GetImage()->Items(0)->SetMargins(TRect(6, 6, 6, 6));
    Open(Item->Texture());
    for (TControl* Shown : std::initializer_list<TControl*>{
             Form->gbFrames, Form->gbSizingParams, Form->gbMask, Form->gbCover, Form->gbHitTest,
             Form->gbColoration, Form->gbContentOffsets, Form->cbScalable})
        EXPECT_TRUE(Shown->Visible()) << UTF8Encode(Shown->Name());
    Form->seZoom->SetValue(2);
    PumpMessages();
    WriteControlPng("texture_editor_dialog", Null, Form.get());
    Form->cbShowGrid->ChangeState(false);
    // The settings are read after the form is gone. The fallbacks passed to the reads, 0 and true,
    // differ from the expected values, so a setting that was not stored would fail.
    Form.reset();
    EXPECT_EQ(CoreConfig()->ReadInteger(u"OVIXSETextureEditorForm", u"PreviewZoom", 0), 2);
    EXPECT_FALSE(CoreConfig()->ReadBool(u"OVIXSETextureEditorForm", u"PreviewShowGrid", true));
}

// The preview background belongs to the editor's colour data, with separate values for light and
// dark mode, and not to the texture.
TEST_F(TextureEditor, TheBackgroundColourIsTheEditorsAndEditedThroughTheColourDialog)
{
    const std::unique_ptr<TdmSkinEditorData> Data(TdmSkinEditorData::Create(nullptr));
    // Set before Open, since the form takes its background from this global.
    dmSkinEditorData = Data.get();
    const Integer Mode = TZOLApplication::IsDarkMode() ? 1 : 0;
    Data->SetColor(Mode, SkinEditorColorTextureBackground, TAlphaColor(0xFF204060));
    FillTexture(Item->Texture(), 20, 20, 200);
    Open(Item->Texture());
    EXPECT_EQ(Form->siPreview->PreviewStyle()->ColorContent3()->GetValue(), TAlphaColor(0xFF204060));
    TZOLResourceColor* Edited = nullptr;
    // Stands in for the colour dialog: it changes the colour in place, as a user would, and
    // confirms.
    OVIXSEDialogs().Colour = [&](TWinControl*, TZOLResourceColor* AColor, bool ASimple) {
        EXPECT_TRUE(ASimple);
        Edited = AColor;
        AColor->SetValue(TAlphaColor(0xFF00FF00));
        return true;
    };
    ClickOnce(Null, Form->pnlColor, {5, 5});
    // The lambda refers to local variables, so it must not stay in the global slot after the test.
    OVIXSEDialogs().Colour = nullptr;
    // The dialog was handed the data's own colour object. With a copy, the new value would not be
    // kept in the editor's data.
    EXPECT_EQ(Edited, Data->GetColorResource(Mode, SkinEditorColorTextureBackground));
    EXPECT_EQ(Form->siPreview->PreviewStyle()->ColorContent3()->GetValue(), TAlphaColor(0xFF00FF00));
    // The form is destroyed while the data still exists, and the global is cleared before Data is
    // freed at the end of the scope.
    Form.reset();
    dmSkinEditorData = nullptr;
}

} // namespace
