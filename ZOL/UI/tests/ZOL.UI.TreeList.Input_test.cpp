/*
 * Feeds keys, clicks, wheel turns and typed text straight into the tree list engine and reads back
 * the focus, the selection and the rows as text. Most tests fill the same small tree and then walk
 * through one chain of steps, where each step starts from the state the last one left. Clicks name
 * a row by its index, and a wait of a second between them keeps two clicks from counting as a
 * double click.
 */
#include "TreeListTest.h"

#include "ZOL.UI.Menus.Popup.h"

#include "UI.Input.h"

namespace {

constexpr TShiftState ShiftKey{TShiftStateItem::ssShift};
constexpr TShiftState CtrlKey{TShiftStateItem::ssCtrl};
constexpr TShiftState CtrlShift{TShiftStateItem::ssCtrl, TShiftStateItem::ssShift};

class TTreeListInput : public TTreeListTest
{
protected:
    // a (a1, a2), b, c, ..., j: eleven rows once a is expanded.
    void Fill()
    {
        // While A is collapsed there are ten rows and row 1 is b; once it is expanded, row 1 is a1
        // and b moves to row 3.
        A = Add(u"a");
        Add(A, u"a1");
        Add(A, u"a2");
        for (const char16_t* Caption : {u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j"})
            Add(Caption);
    }
    void MultiSelect() { Engine->OptionsSelection()->SetMultiSelect(true); }

    TZOLTreeListNode* A = nullptr;
};

// ---- Focusing ----

TEST_F(TTreeListInput, TheFocusingRoutineSkipsTheRootAndReportsWhatChanged)
{
    Fill();
    // The root has no row, so focusing it is refused.
    Engine->SetFocusedObject(Engine->GetRootNode());
    EXPECT_EQ(Focused(), "none");
    // A node inside a collapsed parent can be focused: the parent opens to show it.
    Engine->SetFocusedObject(A->GetChild(1));
    EXPECT_TRUE(A->Expanded());
    EXPECT_EQ(SelectedText(), "a2");
    Engine->SetFocusedObject(nullptr);
    // With nothing focused, selecting a node focuses it as well.
    Engine->Selection()->Add(A);
    EXPECT_EQ(NameOf(Engine->FocusedNode()), "a");
    Engine->Selection()->Clear();
    TZOLTreeListGroup* G = Engine->Groups()->Add(u"G");
    Engine->GetRootNode()->GetChild(3)->SetGroup(G);
    // The group was set on the node directly, so the engine has to be told to rebuild its rows.
    Engine->Changed(cccnStruct);
    Engine->SetFocusedObject(G);
    // For a focused header the focused node is the one in its group.
    EXPECT_EQ(NameOf(Engine->FocusedNode()), "d");
    EXPECT_EQ(Engine->FocusedGroup(), G);
}

TEST_F(TTreeListInput, TheFocusedColumnMustBeVisible)
{
    TZOLTreeListColumn* C0 = Engine->Columns()->Add(u"c0");
    TZOLTreeListColumn* C1 = Engine->Columns()->Add(u"c1");
    C1->SetVisible(false);
    Engine->SetFocusedColumn(C1);
    EXPECT_EQ(Engine->FocusedColumn(), nullptr);
    Engine->SetFocusedColumn(C0);
    C0->SetVisible(false);
    // Hiding the focused column clears the focus instead of leaving it on a column that isn't
    // drawn.
    EXPECT_EQ(Engine->FocusedColumn(), nullptr);
}

// ---- Keyboard ----

TEST_F(TTreeListInput, RightExpandsThenEntersAndLeftLeaves)
{
    Fill();
    // With nothing focused, the first Right only focuses the first row; expanding takes a second
    // press and entering the branch a third.
    Key(VK_RIGHT);
    EXPECT_EQ(Focused(), "a");
    EXPECT_FALSE(A->Expanded());
    Key(VK_RIGHT);
    EXPECT_TRUE(A->Expanded());
    EXPECT_EQ(Focused(), "a");
    Key(VK_RIGHT);
    EXPECT_EQ(Focused(), "a1");
    Key(VK_LEFT);
    EXPECT_EQ(Focused(), "a");
    Key(VK_LEFT);
    EXPECT_FALSE(A->Expanded());
    Key(VK_LEFT);
    // At a collapsed top-level node Left has nowhere to go.
    EXPECT_EQ(Focused(), "a");
}

TEST_F(TTreeListInput, WithFocusCellRightAndLeftMoveBetweenVisibleColumns)
{
    Fill();
    Engine->OptionsSelection()->SetFocusCell(true);
    TZOLTreeListColumn* C0 = Engine->Columns()->Add(u"c0");
    Engine->Columns()->Add(u"hidden")->SetVisible(false);
    TZOLTreeListColumn* C2 = Engine->Columns()->Add(u"c2");
    C2->SetDrawIndex(0);
    Engine->SetFocusedObject(A);
    // Drawn: c2, c0, hidden; with none focused, Right starts after the first drawn column.
    Key(VK_RIGHT);
    EXPECT_EQ(Engine->FocusedColumn(), C0);
    Key(VK_RIGHT);
    EXPECT_EQ(Engine->FocusedColumn(), C0);
    // c0 is the last visible column, as the hidden one is passed over. Right can't move on and
    // expands the node instead; Left does the reverse at c2.
    EXPECT_TRUE(A->Expanded());
    Key(VK_LEFT);
    EXPECT_EQ(Engine->FocusedColumn(), C2);
    Key(VK_LEFT);
    EXPECT_FALSE(A->Expanded());
    Key(VK_DOWN);
    EXPECT_EQ(Focused(), "b");
    // Moving between rows keeps the focused column.
    EXPECT_EQ(Engine->FocusedColumn(), C2);
}

TEST_F(TTreeListInput, NavigationKeysStopAtTheEnds)
{
    Fill();
    struct TStep
    {
        Word Key;
        const char* Focused;
    };
    // Five rows fit; a is collapsed: a b c d e | f g h i j.
    const TStep Steps[] = {{VK_UP, "a"},    {VK_UP, "a"},   {VK_DOWN, "b"}, {VK_NEXT, "e"},
                           {VK_NEXT, "i"},  {VK_NEXT, "j"}, {VK_DOWN, "j"}, {VK_PRIOR, "f"},
                           {VK_PRIOR, "b"}, {VK_HOME, "a"}, {VK_END, "j"}};
    // A page moves four rows, so one row stays in sight. From b, Page Down first goes to e, the
    // last row shown, then from 4 to 8, which is i, and then stops at j. Page Up goes to f, the
    // first row shown, and from 5 to 1, which is b.
    for (const TStep& Step : Steps) {
        Key(Step.Key);
        EXPECT_EQ(Focused(), Step.Focused) << "after key " << Step.Key;
    }
}

TEST_F(TTreeListInput, HomeSkipsAnExpandedGroupHeaderButStopsAtACollapsedOne)
{
    TZOLTreeListNode* X = Add(u"x");
    TZOLTreeListNode* Y = Add(u"y");
    // Set by hand after the nodes came, since adding nodes regroups them.
    TZOLTreeListGroup* G = Engine->Groups()->Add(u"G");
    zoUpdating(*Engine, [&] {
        X->SetGroup(G);
        Y->SetGroup(G);
        // Setting a group doesn't rebuild the rows; this call does, once for both nodes.
        Engine->Changed(cccnStruct);
    });
    EXPECT_EQ(RowsText(), "[G] x y");
    Engine->SetFocusedObject(Engine->Rows()[2].Object);
    Key(VK_HOME);
    // Home prefers the first node over the open group's header, which Up can still reach.
    EXPECT_EQ(Focused(), "x");
    Key(VK_UP);
    EXPECT_EQ(Focused(), "[G]");
    // Focusing a node expands its group.
    Engine->SetFocusedObject(Engine->Rows()[2].Object);
    G->SetExpanded(false);
    Key(VK_HOME);
    // The group is collapsed now, so its header is the first row there is.
    EXPECT_EQ(Focused(), "[G]");
    Engine->OptionsBehavior()->SetGroupsFocus(false);
    Engine->SetFocusedObject(Engine->Rows()[1].Object);
    Key(VK_UP);
    EXPECT_EQ(Focused(), "x");
}

TEST_F(TTreeListInput, ShiftExtendsFromTheAnchorAndCtrlShiftMovesSiblings)
{
    Fill();
    MultiSelect();
    Engine->SetFocusedObject(Engine->Rows()[1].Object);
    // The press of Shift itself sets the anchor, here b. The arrows then select from b to the
    // focused row and give rows back on the way up.
    Press(VK_SHIFT, ShiftKey);
    Key(VK_DOWN, ShiftKey);
    Key(VK_DOWN, ShiftKey);
    EXPECT_EQ(SelectedText(), "b c d");
    Key(VK_UP, ShiftKey);
    EXPECT_EQ(SelectedText(), "b c");
    Release(VK_SHIFT);
    Key(VK_DOWN, CtrlShift);
    // Without drag sorting, Ctrl+Shift with an arrow moves no rows.
    EXPECT_EQ(RowsText(), "a b c d e f g h i j");
    Engine->OptionsBehavior()->SetDragSorting(true);
    Integer Sorted = 0;
    Engine->OnDragSorting = On<TNotifyEvent>([&](TObject*) { ++Sorted; });
    Key(VK_DOWN, CtrlShift);
    // The selected b and c move as a block past d.
    EXPECT_EQ(RowsText(), "a d b c e f g h i j");
    Key(VK_END, CtrlShift);
    EXPECT_EQ(RowsText(), "a d e f g h i j b c");
    Key(VK_DOWN, CtrlShift);
    EXPECT_EQ(RowsText(), "a d e f g h i j b c");
    // The last Down found the block at the end already, and a move that changes nothing raises no
    // event.
    EXPECT_EQ(Sorted, 2);
}

TEST_F(TTreeListInput, SpaceTogglesTheFocusedCheckForTheWholeSelection)
{
    Fill();
    MultiSelect();
    Engine->SetFocusedObject(Engine->Rows()[1].Object);
    Press(VK_SHIFT, ShiftKey);
    Key(VK_DOWN, ShiftKey);
    Release(VK_SHIFT);
    // b is selected but its check is disabled, so it stays as it was while the focused c changes.
    Engine->GetRootNode()->GetChild(1)->SetCheckEnabled(false);
    Key(VK_SPACE);
    EXPECT_FALSE(Engine->GetRootNode()->GetChild(1)->Checked());
    EXPECT_TRUE(Engine->GetRootNode()->GetChild(2)->Checked());
    EXPECT_FALSE(A->Checked());
}

TEST_F(TTreeListInput, SelectAllInvertAndDelete)
{
    Fill();
    Key(Word(u'A'), CtrlKey);
    // Without multiselect, Ctrl+A leaves a single row selected.
    EXPECT_EQ(Engine->SelectedCount(), 1);
    MultiSelect();
    Key(Word(u'A'), CtrlKey);
    EXPECT_EQ(Engine->SelectedCount(), 10);
    EXPECT_EQ(Focused(), "a");
    // Focusing c reduces the selection to c, so inverting it selects all the other rows.
    Engine->SetFocusedObject(Engine->Rows()[2].Object);
    Key(VK_MULTIPLY);
    EXPECT_EQ(SelectedText(), "a b d e f g h i j");
    Key(VK_DELETE);
    // Delete is ignored until the option allows it.
    EXPECT_EQ(Engine->Rows().size(), 10u);
    Engine->OptionsBehavior()->SetDeleting(true);
    bool Asked = false;
    Engine->OnCanDeleteSelected = On<TZOLTreeListAllowEvent>([&](TObject*, bool& Allow) {
        EXPECT_TRUE(Allow);
        Asked = true;
    });
    Key(VK_DELETE);
    EXPECT_TRUE(Asked);
    // Deletes the nine selected rows and leaves c.
    EXPECT_EQ(RowsText(), "c");
}

// ---- Mouse ----

TEST_F(TTreeListInput, AClickOnOneOfSeveralSelectedRowsKeepsThemUntilRelease)
{
    Fill();
    MultiSelect();
    Click(1);
    Wait(1000);
    Click(3, CtrlKey);
    Wait(1000);
    EXPECT_EQ(SelectedText(), "b d");
    // Rows are 20 high, so Y 25 is in row 1, which is b. The press has to keep both rows, as it
    // may be the start of a drag of them all; only a release without one reduces the selection to
    // b.
    Engine->MouseDown(TMouseButton::mbLeft, {}, {50, 25});
    EXPECT_EQ(SelectedText(), "b d");
    Engine->MouseUp(TMouseButton::mbLeft, {}, {50, 25});
    EXPECT_EQ(SelectedText(), "b");
    Wait(1000);
    Click(1, CtrlKey);
    // Ctrl with a click on a selected row takes it out again, even the last one.
    EXPECT_EQ(SelectedText(), "");
}

TEST_F(TTreeListInput, RightClicksKeepASelectionTheyHit)
{
    Fill();
    MultiSelect();
    Click(1);
    Wait(1000);
    Click(2, CtrlKey);
    Wait(1000);
    Click(2, {}, TMouseButton::mbRight);
    EXPECT_EQ(SelectedText(), "b c");
    Click(4, {}, TMouseButton::mbRight);
    // A right click outside the selection selects and focuses the row it hits.
    EXPECT_EQ(SelectedText(), "e");
    EXPECT_EQ(Focused(), "e");
}

TEST_F(TTreeListInput, ShiftClickNeedsAnAnchor)
{
    Fill();
    MultiSelect();
    Click(1);
    Wait(1000);
    Click(3, ShiftKey);
    // A click that merely carries the Shift state finds no anchor and changes nothing. The anchor
    // comes from the key press, which is why the next attempt selects from b to d.
    EXPECT_EQ(SelectedText(), "b");
    Wait(1000);
    Press(VK_SHIFT, ShiftKey);
    Click(3, ShiftKey);
    EXPECT_EQ(SelectedText(), "b c d");
}

TEST_F(TTreeListInput, ChecksAndExpandButtonsChangeNeitherFocusNorSelection)
{
    Fill();
    Click(3);
    Wait(1000);
    // X 15 hits the check box of a row and X 5 its expand button.
    Click(0, {}, TMouseButton::mbLeft, 15);
    EXPECT_TRUE(A->Checked());
    Wait(1000);
    Click(0, {}, TMouseButton::mbLeft, 5);
    EXPECT_TRUE(A->Expanded());
    EXPECT_EQ(Focused(), "d");
    EXPECT_EQ(SelectedText(), "d");
    Wait(1000);
    // With A expanded, row 5 is d, which has no children, so a double click leaves it collapsed.
    Click(5);
    Click(5);
    EXPECT_TRUE(Engine->GetRootNode()->GetChild(3)->Expanded() == false);
    Integer DoubleClicks = 0;
    Engine->OnNodeDblClicked =
        On<TZOLTreeListNodeEvent>([&](TObject*, TZOLTreeListNode*) { ++DoubleClicks; });
    Wait(1000);
    Click(0);
    Click(0);
    EXPECT_EQ(DoubleClicks, 1);
    // A is still expanded: with a handler set, the double click goes to it instead of toggling the
    // node.
    EXPECT_TRUE(A->Expanded());
}

TEST_F(TTreeListInput, ADoubleClickTogglesANodeWithoutAHandler)
{
    Fill();
    Click(0);
    Click(0);
    EXPECT_TRUE(A->Expanded());
}

TEST_F(TTreeListInput, AClickBesideTheRowsDefocusesWhenAllowed)
{
    Add(u"only");
    Click(0);
    Wait(1000);
    // There is just one row, so row 3 is empty space below it.
    Click(3);
    EXPECT_EQ(Focused(), "none");
    Click(0);
    Wait(1000);
    Engine->OptionsBehavior()->SetAllowDefocus(false);
    Click(3);
    EXPECT_EQ(Focused(), "only");
}

TEST_F(TTreeListInput, ColumnClicksReachTheHandlerAndTheColumnCheckBox)
{
    Fill();
    Engine->Columns()->Add(u"c0");
    Engine->Columns()->Add(u"c1");
    Integer Clicked = -1;
    Engine->OnColumnClick =
        On<TZOLTreeListColumnClickEvent>([&](TObject*, Integer Index, bool&) { Clicked = Index; });
    // This point lies in the column bar, over the second column.
    Engine->MouseDown(TMouseButton::mbLeft, {}, {60, 1005});
    Engine->MouseUp(TMouseButton::mbLeft, {}, {60, 1005});
    EXPECT_EQ(Clicked, 1);
}

TEST_F(TTreeListInput, TheColumnsMenuShowsAndSetsTheColumnsVisibility)
{
    Engine->Columns()->Add(u"Name");
    Engine->Columns()->Add(u"Size")->SetVisible(false);
    TZOLPopupMenu* Menu = Engine->CreateColumnsCustomizationMenu({});
    // The menu is made once, and later calls return the same one.
    EXPECT_EQ(Engine->CreateColumnsCustomizationMenu({}), Menu);
    TMenuItem* Items = Menu->Items();
    ASSERT_EQ(Items->Count(), 2);
    EXPECT_EQ(Items->Items(0)->Caption(), u"Name");
    EXPECT_TRUE(Items->Items(0)->Checked());
    EXPECT_FALSE(Items->Items(1)->Checked());
    // Each click flips the visibility of its column, so the two columns swap states.
    Items->Items(0)->Click();
    Items->Items(1)->Click();
    EXPECT_FALSE(Engine->Columns()->Items(0)->Visible());
    EXPECT_TRUE(Engine->Columns()->Items(1)->Visible());
    bool Handled = false;
    Engine->ContextPopup({60, 1005}, Handled);
    EXPECT_FALSE(Handled);
}

TEST_F(TTreeListInput, TheWheelScrollsByTheOptionsLines)
{
    for (Integer I = 0; I < 30; ++I)
        Add(IntToStr(I).c_str());
    Engine->OptionsBehavior()->SetMouseWheelScrollLines(2);
    Engine->MouseWheel(TZOLMouseWheelDirection::mwdDown, {});
    // Two lines of 20 each.
    EXPECT_EQ(Engine->Viewport().Y, 40);
    Engine->MouseWheel(TZOLMouseWheelDirection::mwdUp, {});
    EXPECT_EQ(Engine->Viewport().Y, 0);
}

// ---- Incremental search ----

TEST_F(TTreeListInput, TypingFindsTheNextMatchingRowAndWraps)
{
    for (const char16_t* Caption : {u"apple", u"banana", u"cherry", u"blueberry", u"avocado"})
        Add(Caption);
    Type(u"b");
    // Typing does nothing until a search column is set.
    EXPECT_EQ(Focused(), "none");
    Engine->OptionsBehavior()->SetIncSearchColumnIndex(0);
    Engine->SetFocusedObject(Engine->Rows()[2].Object);
    Type(u"b");
    // The search starts below the focused cherry, so it finds blueberry before banana.
    EXPECT_EQ(Focused(), "blueberry");
    EXPECT_TRUE(Engine->WantSpecialKey(VK_ESCAPE, {}));
    Type(u"x");
    // No row starts with "bx", so the x is rejected and the text stays as it was.
    EXPECT_EQ(Engine->IncSearch()->Text(), u"b");
    Key(VK_BACK);
    // Deleting the last letter ends the search.
    EXPECT_FALSE(Engine->IncSearch()->GetActive());
    Engine->SetFocusedObject(Engine->Rows()[4].Object);
    Type(u"BA");
    // From the last row the search wraps to the top, and it ignores case.
    EXPECT_EQ(Focused(), "banana");
    Key(VK_DOWN);
    // A navigation key ends the search, after which Escape is no longer claimed.
    EXPECT_FALSE(Engine->IncSearch()->GetActive());
    EXPECT_FALSE(Engine->WantSpecialKey(VK_ESCAPE, {}));
}

TEST_F(TTreeListInput, TheSearchColumnIsAVisiblePosition)
{
    Engine->Columns()->Add(u"c0")->SetVisible(false);
    Engine->Columns()->Add(u"c1");
    Engine->OptionsBehavior()->SetIncSearchColumnIndex(0);
    // Position 0 counts visible columns only, which makes it c1 with value index 1. Position 5
    // doesn't exist and falls back to value index 0.
    EXPECT_EQ(Engine->IncSearchValueIndex(), 1);
    Engine->OptionsBehavior()->SetIncSearchColumnIndex(5);
    EXPECT_EQ(Engine->IncSearchValueIndex(), 0);
    TZOLTreeListNode* Node = Add(u"x");
    Node->SetValue(1, u"second");
    Engine->OptionsBehavior()->SetIncSearchColumnIndex(0);
    Type(u"sec");
    EXPECT_EQ(Focused(), "x");
    Integer Start = -1, Finish = -1;
    // Only the searched column is highlighted, though the text would match here too.
    EXPECT_FALSE(Engine->IsIncSearchHighlighted(0, u"second", Start, Finish));
    EXPECT_TRUE(Engine->IsIncSearchHighlighted(1, u"Second", Start, Finish));
    EXPECT_EQ(Start, 0);
    // Finish is one past the last matching letter: "sec" covers 0 to 2.
    EXPECT_EQ(Finish, 3);
}

} // namespace
