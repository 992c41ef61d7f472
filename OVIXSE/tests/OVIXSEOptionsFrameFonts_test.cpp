/*
 * Drives the options dialog's fonts page against the fonts of the loaded skin. The fixture puts a
 * real TrueType file into the temporary folder, opens the page over a fresh main window and offers
 * a helper that answers the error box of a refused file. The page edits its own list, so the tests
 * compare two counts: the page's, which changes at once, and the skin's, which changes only with
 * Apply.
 */
#include "OVIXSEOptionsFrameFonts.h"

#include "OptionsPagesTest.h"

#include "VOZ.Skins.Fonts.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.MessageBox.h"

#include <fstream>

namespace {

constexpr const char* SystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontsPage : public TOptionsPagesTest
{
protected:
    void SetUp() override
    {
        TOptionsPagesTest::SetUp();
        // GTEST_SKIP returns from SetUp, so the copy below is not tried without its source. The
        // base SetUp has already run by then, and TearDown still undoes it.
        if (!std::filesystem::exists(SystemFont)) GTEST_SKIP() << "the DejaVu fonts are missing";
        std::filesystem::copy_file(SystemFont, Folder / "Sample.ttf");
    }
    TOVIXSESkinFontsForm* OpenPage()
    {
        MakeMainWindow();
        EXPECT_NE(Open(TOVIXSESkinFontsForm::GetID()), nullptr);
        return Page<TOVIXSESkinFontsForm>();
    }
    // AddFont of a refused file: the error box's text, answered with OK.
    UnicodeString Refused(TOVIXSESkinFontsForm* APage, const UnicodeString& AFileName)
    {
        UnicodeString Text;
        // The first callback runs while the box raised by the second one is up. Without its mrOk
        // the modal loop inside AddFont would not end. An ASSERT in the callback leaves only the
        // callback.
        const bool Added = RunModal({[&] {
                                        auto* Box = ModalDialog<TZOLMessageDialog>();
                                        ASSERT_NE(Box, nullptr);
                                        Text = Box->MessageLabel()->Caption();
                                        Box->SetModalResult(mrOk);
                                    }},
                                    [&] { return APage->AddFont(AFileName); });
        EXPECT_FALSE(Added);
        return Text;
    }
};

TEST_F(FontsPage, AddedFontsReachTheSkinOnlyWithApplyAndTheButtonsFollowTheList)
{
    TOVIXSESkinFontsForm* Page = OpenPage();
    ASSERT_NE(Page, nullptr);
    // The default project may bring fonts of its own, so the checks count from this number instead
    // of from zero.
    const Integer Before = VOZManager()->Fonts()->Count();
    EXPECT_EQ(Page->bClear->Enabled(), Before > 0);
    EXPECT_FALSE(Page->bRemoveFont->Enabled());
    ASSERT_TRUE(Page->AddFont(At("Sample.ttf")));
    ASSERT_EQ(Page->ListView->RootNode()->GetChildrenCount(), Before + 1);
    TZOLTreeListNode* Node = Page->ListView->RootNode()->GetChild(Before);
    EXPECT_EQ(Node->GetValue(0), u"DejaVu Sans");
    EXPECT_EQ(Node->GetValue(1), u"Sample.ttf");
    EXPECT_TRUE(Page->bClear->Enabled());
    EXPECT_TRUE(ApplyEnabled());
    EXPECT_EQ(VOZManager()->Fonts()->Count(), Before);
    WriteDialogPng("OptionsPage_Fonts");

    Page->ListView->SetFocusedNode(Node);
    EXPECT_TRUE(Page->bRemoveFont->Enabled());
    Word Key = VK_DELETE;
    // The key handler is called directly; with the new node focused, Delete takes out that one
    // font and the page is back at Before.
    Page->ListView->OnKeyDown(Page->ListView, Key, {});
    EXPECT_EQ(Page->Fonts()->Count(), Before);
    Page->ClearFonts();
    EXPECT_FALSE(Page->bClear->Enabled());
    EXPECT_FALSE(Page->bRemoveFont->Enabled());

    ASSERT_TRUE(Page->AddFont(At("Sample.ttf")));
    Apply();
    // The page was cleared before this font was added, so a count of 1 and not Before + 1 shows
    // that Apply replaces the skin's list instead of adding to it.
    ASSERT_EQ(VOZManager()->Fonts()->Count(), 1);
    EXPECT_EQ(VOZManager()->Fonts()->Items(0)->GetName(), u"DejaVu Sans");
}

TEST_F(FontsPage, CancelAfterAddingLeavesTheSkinsFonts)
{
    TOVIXSESkinFontsForm* Page = OpenPage();
    const Integer Before = VOZManager()->Fonts()->Count();
    ASSERT_TRUE(Page->AddFont(At("Sample.ttf")));
    Press(VK_ESCAPE);
    EXPECT_EQ(OptionsDialogInstance(), nullptr);
    EXPECT_EQ(VOZManager()->Fonts()->Count(), Before);
}

TEST_F(FontsPage, DamagedAndOversizedFilesAreRefusedByName)
{
    TOVIXSESkinFontsForm* Page = OpenPage();
    const Integer Before = Page->Fonts()->Count();
    // A TrueType signature over bytes that hold no font.
    std::ofstream(Folder / "Broken.ttf", std::ios::binary) << std::string("\x00\x01\x00\x00", 4) << std::string(200, 'x');
    std::ofstream(Folder / "Text.ttf") << "plain text";
    std::filesystem::copy_file(SystemFont, Folder / "Huge.ttf");
    // 32 << 20 is 33554432 bytes, and one more is just over the limit. The file grows at its end
    // and keeps the valid font at its start, so only its size can get it refused.
    std::filesystem::resize_file(Folder / "Huge.ttf", (32u << 20) + 1);
    // Missing.ttf is never written, which covers a file that cannot be opened.
    for (const char* Name : {"Broken.ttf", "Text.ttf", "Huge.ttf", "Missing.ttf"}) {
        const UnicodeString Text = Refused(Page, At(Name));
        EXPECT_NE(Text.find(At(Name)), UnicodeString::npos) << UTF8Encode(Text);
    }
    EXPECT_NE(Refused(Page, At("Huge.ttf")).find(u"32 MiB"), UnicodeString::npos);
    EXPECT_EQ(Page->Fonts()->Count(), Before);
    EXPECT_FALSE(ApplyEnabled());
}

} // namespace
