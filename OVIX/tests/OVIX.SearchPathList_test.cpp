/*
 * Drives a search path list on a real form: its columns, actions and menu, adding and deleting
 * folders, clicks, and drops from another program. Each row stands for one folder, with the path
 * as its first value and the recursive flag in the node's Tag, 1 for recursive and 0 for not. The
 * fixture connects a counter to the modified event, so the tests can check both the rows and how
 * often a change was announced. Rows have to be laid out before a cell's position can be asked
 * for, which is why messages are pumped between adding and clicking.
 */
#include "OVIX.SearchPathList.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "RTL.Strings.h"
#include "UI.Actions.h"
#include "UI.DragDrop.h"
#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Count1 has the signature of a notify event, so a TNotifyEvent built from a counter and this
// method counts how often the event fires.
struct TCounter
{
    int Count = 0;
    void Count1(TObject*) { ++Count; }
};

// A search path list of 300 x 200 on a form.
class SearchPathList : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The resource collection is shared between tests, so it is put on the default colour
        // schema before any control is built.
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 340, 240);
        // The form owns the list. List is therefore a plain pointer that is never deleted here and
        // dies with Form.reset() in TearDown.
        List = TOVIXSearchPathList::Create(Form.get());
        List->SetBoundsRect(Rect(10, 10, 310, 210));
        List->SetParent(Form.get());
        List->SetOnModified(TNotifyEvent(&Modified, &TCounter::Count1));
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        // The form goes first and the messages left by its closing are handled next, while the
        // base fixture is still up.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    [[nodiscard]] TAction* Action(Integer ATag) const
    {
        // An action's Tag equals its index in the action list, which the first test checks for all
        // three: 0 adds, 1 deletes the selection, 2 deletes everything.
        return static_cast<TAction*>(List->ActionList()->Actions(ATag));
    }
    // Crosses a row with a column: top and bottom come from the row's absolute bounds, left and
    // right from the column in the header bar. The row must already be laid out.
    [[nodiscard]] TRect CellRect(Integer ARow, Integer AColumn) const
    {
        TZOLTreeListContentViewInfo* Content = List->SubClass()->Content();
        TRect Row = Content->RowCells()->Cells(ARow)->GetAbsoluteBounds();
        const TRect Column = Content->ColumnBar()->Column(AColumn)->Bounds();
        return Rect(Column.Left, Row.Top, Column.Right, Row.Bottom);
    }

    std::unique_ptr<TForm> Form;
    TOVIXSearchPathList* List = nullptr;
    TCounter Modified;
};

TEST_F(SearchPathList, SetsUpTwoColumnsThreeActionsAndTheirMenu)
{
    ASSERT_EQ(List->Columns()->Count(), 2);
    EXPECT_EQ(List->Columns()->Items(1)->Width(), 75);
    EXPECT_FALSE(List->Columns()->Items(1)->CanResize());
    EXPECT_EQ(List->Columns()->Items(1)->TextAlign(), TAlignment::taCenter);
    EXPECT_TRUE(List->OptionsBehavior()->Deleting());
    EXPECT_TRUE(List->OptionsSelection()->MultiSelect());
    ASSERT_NE(List->ActionList(), nullptr);
    ASSERT_EQ(List->ActionList()->ActionCount(), 3);
    const char16_t* Captions[] = {u"Add...", u"Delete", u"Delete All"};
    for (Integer Tag = 0; Tag < 3; ++Tag) {
        EXPECT_EQ(Action(Tag)->Caption(), Captions[Tag]);
        EXPECT_EQ(Action(Tag)->Tag(), Tag);
        EXPECT_EQ(List->Menu()->Items()->Items(Tag)->Action(), Action(Tag));
    }
    EXPECT_EQ(Action(0)->ShortCut(), ShortCut(VK_INSERT, {}));
    EXPECT_EQ(List->PopupMenu(), List->Menu());

    // A list whose owner is in design mode builds neither actions nor menu. Designed is declared
    // after Designer and so is destroyed before it; in the other order the owner would free the
    // list and the smart pointer would delete it again.
    std::unique_ptr<TComponent> Designer(TComponent::Create(nullptr));
    Designer->SetDesigning(true);
    std::unique_ptr<TOVIXSearchPathList> Designed(TOVIXSearchPathList::Create(Designer.get()));
    EXPECT_EQ(Designed->ActionList(), nullptr);
    EXPECT_EQ(Designed->Menu(), nullptr);
}

TEST_F(SearchPathList, AddsAFolderOnceAndExchangesTheListWithItsFlags)
{
    List->AddPath(u"/music/", true);
    // The path is already there, so this call adds no row, fires no event and does not change the
    // flag: Tag stays 1 although false is passed.
    List->AddPath(u"/music/", false);
    EXPECT_EQ(List->RootNode()->GetChildrenCount(), 1);
    EXPECT_EQ(Modified.Count, 1);
    EXPECT_EQ(List->RootNode()->GetChild(0)->Tag, 1);

    std::unique_ptr<TZOLSearchPaths> Paths(TZOLSearchPaths::Create());
    Paths->Add(u"/a/", false);
    Paths->Add(u"/b/", true);
    // Replaces the rows instead of adding to them: /music/ is gone afterwards, so 2 paths come
    // back and not 3.
    List->SetPaths(Paths.get());
    std::unique_ptr<TZOLSearchPaths> Back(TZOLSearchPaths::Create());
    List->GetPaths(Back.get());
    ASSERT_EQ(Back->GetCount(), 2);
    EXPECT_EQ(Back->GetPath(0), u"/a/");
    EXPECT_FALSE(Back->GetRecursive(0));
    EXPECT_EQ(Back->GetPath(1), u"/b/");
    EXPECT_TRUE(Back->GetRecursive(1));
}

TEST_F(SearchPathList, ActionsFollowTheListAndDeletingFiresModified)
{
    TCounter Updated;
    List->OnUpdated = TNotifyEvent(&Updated, &TCounter::Count1);
    // With an empty list there is nothing to delete, so both delete actions go off while adding
    // stays possible.
    List->UpdateActions();
    EXPECT_TRUE(Action(0)->Enabled());
    EXPECT_FALSE(Action(1)->Enabled());
    EXPECT_FALSE(Action(2)->Enabled());
    EXPECT_EQ(Updated.Count, 1);
    List->AddPath(u"/a/", true);
    List->AddPath(u"/b/", true);
    List->SubClass()->SelectObject(List->RootNode()->GetChild(0), tlsaSelect, false);
    List->UpdateActions();
    EXPECT_TRUE(Action(1)->Enabled());
    EXPECT_TRUE(Action(2)->Enabled());
    // The two AddPath calls fired the event as well. Clearing the count leaves 1 for deleting the
    // selected row and 1 more for deleting the rest.
    Modified.Count = 0;
    Action(1)->Execute();
    EXPECT_EQ(List->RootNode()->GetChildrenCount(), 1);
    EXPECT_EQ(Modified.Count, 1);
    Action(2)->Execute();
    EXPECT_EQ(List->RootNode()->GetChildrenCount(), 0);
    EXPECT_EQ(Modified.Count, 2);
}

TEST_F(SearchPathList, OnlyAClickInTheFlagColumnTogglesAndHidingTheHeaderNarrowsIt)
{
    List->AddPath(u"/a/", false);
    PumpMessages();
    // A click on the path itself must leave the flag alone, so Tag is still 0 before the flag
    // column is clicked.
    ClickOnce(Null, List, CellRect(0, 0).CenterPoint());
    EXPECT_EQ(List->RootNode()->GetChild(0)->Tag, 0);
    ClickOnce(Null, List, CellRect(0, 1).CenterPoint());
    EXPECT_EQ(List->RootNode()->GetChild(0)->Tag, 1);
    // One event is from AddPath and one from the toggle; the click in the path column added none.
    EXPECT_EQ(Modified.Count, 2);
    WriteControlPng("searchpathlist", Null, List);

    // Without the header the flag column shrinks from 75 to 24 and cell hints are switched on.
    // Showing the header again must undo both.
    List->SetShowColumns(false);
    EXPECT_EQ(List->Columns()->Items(1)->Width(), 24);
    EXPECT_TRUE(List->OptionsBehavior()->CellHints());
    List->SetShowColumns(true);
    EXPECT_EQ(List->Columns()->Items(1)->Width(), 75);
    EXPECT_FALSE(List->OptionsBehavior()->CellHints());
}

TEST_F(SearchPathList, ADropAddsOnlyTheExistingFoldersRecursively)
{
    const std::filesystem::path Root = std::filesystem::temp_directory_path() / "cards-searchpaths";
    std::filesystem::create_directories(Root / "folder");
    // The unnamed streams close at the end of their statements, so both files exist on disk before
    // the drop.
    std::ofstream(Root / "one.mp3") << "x";
    std::ofstream(Root / "two.mp3") << "x";
    const std::string Base = "file://" + Root.string();
    // The folder stands between two files, so the list must skip an entry both before and after
    // the one it takes. Entries of a text/uri-list end with CR LF.
    Null->OtherProgramDragTo(List->ClientToScreen({100, 100}), DROPEFFECT_COPY,
                             {{"text/uri-list", Base + "/one.mp3\r\n" + Base + "/folder\r\n" + Base + "/two.mp3\r\n"}});
    Null->OtherProgramDrop();
    PumpMessages();
    ASSERT_EQ(List->RootNode()->GetChildrenCount(), 1);
    EXPECT_EQ(List->RootNode()->GetChild(0)->GetValue(0), UTF8ToString((Root / "folder").string()));
    EXPECT_EQ(List->RootNode()->GetChild(0)->Tag, 1);
    std::filesystem::remove_all(Root);
}

} // namespace
