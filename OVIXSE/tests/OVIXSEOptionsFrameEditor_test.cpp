/*
 * Checks the editor options page against the project manager, the application's dark mode and the
 * project file association. Values are planted before the page opens to test loading, and are read
 * back after Apply to test storing. Reset is expected to touch the controls alone, so live values
 * must hold until the next Apply. The remaining tests cover how the output folder is normalised
 * and what a path button does.
 */
#include "OVIXSEOptionsFrameEditor.h"

#include "OVIXSE.Options.Association.h"
#include "OptionsPagesTest.h"
#include "OVIXOptionsDialogClassesUI.h"

#include "ZOL.UI.TreeList.ViewInfo.h"

#include "ZOL.UI.Application.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.h"

namespace {

class EditorPage : public TOptionsPagesTest
{
protected:
    void TearDown() override
    {
        // Dark mode belongs to the application, not to the window, so without this it would carry
        // over into the next test.
        TZOLApplication::SetDarkMode(TZOLBoolean::Default);
        TOptionsPagesTest::TearDown();
    }
    TOVIXSESkinEditorOptions* OpenPage()
    {
        MakeMainWindow();
        EXPECT_NE(Open(TOVIXSESkinEditorOptions::GetID()), nullptr);
        return Page<TOVIXSESkinEditorOptions>();
    }
};

TEST_F(EditorPage, LoadsTheLiveValuesAndResetLeavesTheAssociationAndStoresNothing)
{
    // OpenPage is not used here because the manager has to exist and be filled before the page
    // opens and loads from it.
    MakeMainWindow();
    TOVIXSEProjectManager* Manager = Main->ProjectManager();
    Manager->PlayerFileName = u"/opt/ovix/ovix";
    Manager->BuildOutputPath = u"/tmp/skins/";
    Manager->DefaultProjectIndex = 2;
    Manager->BackupBeforeSave = false;
    Manager->AutoLoadLastProject = false;
    TZOLApplication::SetDarkMode(TZOLBoolean::True);
    // Registered up front so that CB1 loads as checked, and fatal on failure because the later
    // association checks would mean nothing.
    ASSERT_TRUE(TOVIXSEProjectAssociation::Register(TOVIXSESkinEditorOptions::ProgramFileName(), u"Open"));

    ASSERT_NE(Open(TOVIXSESkinEditorOptions::GetID()), nullptr);
    // The qualification is needed: the local variable Page is already in scope in its own
    // initialiser and hides the inherited template of that name.
    auto* Page = TOptionsPagesTest::Page<TOVIXSESkinEditorOptions>();
    EXPECT_EQ(Page->cbProjects->Items()->Count(), 3);
    EXPECT_EQ(Page->cbProjects->Items()->GetString(1), u"Mistral 4K");
    EXPECT_EQ(Page->edPathToPlayer->Text(), u"/opt/ovix/ovix");
    EXPECT_EQ(Page->edOutputPath->Text(), u"/tmp/skins/");
    EXPECT_EQ(Page->cbProjects->ItemIndex(), 2);
    EXPECT_EQ(Page->cbNightMode->ItemIndex(), 2);
    EXPECT_EQ(Page->cbNightMode->Text(), u"Dark");
    EXPECT_EQ(Page->edOutputPath->TextHint(), u"The project's folder");
    EXPECT_TRUE(Page->CB1->Checked());
    EXPECT_FALSE(Page->CB2->Checked());
    EXPECT_FALSE(Page->CB3->Checked());
    // Loading fills the controls from code, and that must not count as a change by the user.
    EXPECT_FALSE(ApplyEnabled());
    WriteDialogPng("OptionsPage_Editor");
    // In the dark page tree a child's caption stands on the tree's own background.
    TOVIXOptionsMenu* Menu = OptionsDialogInstance()->Menu;
    TZOLTreeListNode* Editing = Menu->FindItem(45);
    const Integer Row = Menu->SubClass()->GetRowIndex(Editing);
    const TRect Cell = Menu->SubClass()->Content()->RowCells()->Cells(Row)->GetBounds();
    // Only the corner needs converting to screen coordinates; the width and height of the cell
    // stay the same.
    const TPoint S = Menu->ClientToScreen(Cell.TopLeft());
    Integer Bright = 0;
    const std::vector<uint32_t> Pixels = Null->Compose(Bounds(S.X, S.Y, Cell.Width(), Cell.Height()));
    // The mask drops the top byte, leaving the three colour channels to be measured.
    for (const uint32_t P : Pixels)
        if (Brightness(P & 0xFFFFFF) > 600) ++Bright;
    // Its light letters are a few pixels of the row; a filled caption would be a bar of them.
    EXPECT_LT(Bright * 20, Integer(Pixels.size())) << Bright << " of " << Pixels.size();

    OptionsDialogInstance()->ResetPage();
    EXPECT_TRUE(Page->edPathToPlayer->Text().empty());
    EXPECT_TRUE(Page->edOutputPath->Text().empty());
    EXPECT_EQ(Page->cbNightMode->ItemIndex(), 0);
    EXPECT_EQ(Page->cbProjects->ItemIndex(), 0);
    EXPECT_TRUE(Page->CB1->Checked());
    EXPECT_TRUE(Page->CB2->Checked());
    EXPECT_TRUE(Page->CB3->Checked());
    EXPECT_TRUE(ApplyEnabled());
    // The controls already show defaults, yet the manager and the dark mode still hold the planted
    // values, which is why Apply is enabled.
    EXPECT_EQ(Manager->PlayerFileName, u"/opt/ovix/ovix");
    EXPECT_EQ(TZOLApplication::DarkMode(), TZOLBoolean::True);

    Apply();
    EXPECT_TRUE(Manager->PlayerFileName.empty());
    EXPECT_TRUE(Manager->BuildOutputPath.empty());
    EXPECT_EQ(Manager->DefaultProjectIndex, 0);
    EXPECT_TRUE(Manager->BackupBeforeSave);
    EXPECT_TRUE(Manager->AutoLoadLastProject);
    EXPECT_EQ(TZOLApplication::DarkMode(), TZOLBoolean::Default);
    // CB1 stayed checked through the reset, so this Apply keeps the registration made at the
    // start.
    EXPECT_TRUE(TOVIXSEProjectAssociation::IsRegistered(TOVIXSESkinEditorOptions::ProgramFileName()));

    // Unchecked, Apply removes the association.
    Page->CB1->ChangeState(false);
    Apply();
    EXPECT_FALSE(TOVIXSEProjectAssociation::IsRegistered(TOVIXSESkinEditorOptions::ProgramFileName()));
    EXPECT_FALSE(Page->CB1->Checked());
}

TEST_F(EditorPage, TheOutputFolderIsStoredWithATrailingDelimiterUnlessEmpty)
{
    TOVIXSESkinEditorOptions* Page = OpenPage();
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Stored;
    };
    // A missing delimiter is added, an existing one is not doubled, and an empty text stays empty,
    // since a lone "/" would name the root folder.
    for (const TCase& C : {TCase{u"/tmp/out", u"/tmp/out/"}, TCase{u"/tmp/out/", u"/tmp/out/"}, TCase{u"", u""}}) {
        Page->edOutputPath->SetText(C.Text);
        Apply();
        EXPECT_EQ(Main->ProjectManager()->BuildOutputPath, C.Stored) << UTF8Encode(C.Text);
        // The edit is expected to show the stored form as well, so after "/tmp/out" is applied it
        // reads "/tmp/out/".
        EXPECT_EQ(Page->edOutputPath->Text(), C.Stored);
    }
}

TEST_F(EditorPage, ThePathButtonsEmptyTheEdits)
{
    TOVIXSESkinEditorOptions* Page = OpenPage();
    Page->edPathToPlayer->SetText(u"/usr/bin/ovix");
    // Button indexes start at 0, so this is the second one. The handler is called directly with a
    // null sender and therefore must not rely on it.
    Page->edPathToPlayer->Buttons()->Items(1)->OnClick(nullptr);
    EXPECT_TRUE(Page->edPathToPlayer->Text().empty());
    EXPECT_EQ(Page->fdDialog->Filter(), u"ovix|ovix");
    EXPECT_EQ(Page->fdDialog->MRUId(), u"TestApp");
}

} // namespace
