/*
 * Runs the tree list engine as a whole and checks what a user would see: the rows, the focus, the
 * selection and the scroll position. A test builds a small tree, changes nodes, options or
 * handlers or sends keys and clicks, and compares the visible rows as text, with group headers in
 * brackets. Changes wrapped in zoUpdating are processed together when the update ends, so rows and
 * events are checked after it. Groups are assigned after the nodes exist, followed by a structure
 * change that rebuilds the rows.
 */
#include "TreeListTest.h"

#include "ZOL.FileFormats.Ini.h"

namespace {

using TTreeListEngine = TTreeListTest;

TEST_F(TTreeListEngine, RowsFollowTheExpandedNodesWithAlternatingParity)
{
    TZOLTreeListNode* A = Add(u"a");
    Add(Add(A, u"a1"), u"a1x");
    Add(A, u"a2");
    Add(u"b");
    EXPECT_EQ(RowsText(), "a b");
    A->SetExpanded(true);
    EXPECT_EQ(RowsText(), "a a1 a2 b");
    // a1 is collapsed, so a1x has no row, and a2 stands at index 2 behind a and a1.
    EXPECT_EQ(Engine->AbsoluteVisibleNodes()->Count(), 4);
    EXPECT_EQ(A->GetChild(1)->GetAbsoluteVisibleIndex(), 2);
    std::vector<bool> Odd;
    for (const TZOLTreeListRow& Row : Engine->Rows())
        Odd.push_back(Row.Odd);
    EXPECT_EQ(Odd, (std::vector<bool>{false, true, false, true}));
    A->SetExpanded(false);
    EXPECT_EQ(RowsText(), "a b");
}

TEST_F(TTreeListEngine, FilteredNodesLeaveWithTheirSubtrees)
{
    TZOLTreeListNode* A = Add(u"a");
    Add(A, u"a1");
    A->SetExpanded(true);
    Add(u"b");
    // The handler refuses a alone. a1 would pass it, but goes because its parent has no row.
    Engine->OnFilterNode = On<TZOLTreeListFilterNodeEvent>(
        [](TObject*, TZOLTreeListNode* Node, bool& Allow) { Allow = Node->GetValue(0) != u"a"; });
    // Rows are rebuilt on a structure change, so one is announced after the handler is assigned.
    Engine->Changed(cccnStruct);
    EXPECT_EQ(RowsText(), "b");
}

TEST_F(TTreeListEngine, GroupHeadersComeBeforeTheirNodesAndCollapsedGroupsHideThem)
{
    TZOLTreeListNode* X = Add(u"x");
    TZOLTreeListNode* Y = Add(u"y");
    TZOLTreeListNode* Z = Add(u"z");
    Add(u"free");
    // Set by hand after the nodes came, since adding nodes regroups them.
    TZOLTreeListGroup* G1 = Engine->Groups()->Add(u"G1");
    TZOLTreeListGroup* G2 = Engine->Groups()->Add(u"G2");
    Engine->Groups()->Add(u"Empty");
    zoUpdating(*Engine, [&] {
        X->SetGroup(G1);
        Y->SetGroup(G1);
        Z->SetGroup(G2);
        Engine->Changed(cccnStruct);
    });
    EXPECT_EQ(RowsText(), "[G1] x y [G2] z free");
    // The third group never got a node and is removed while the rows are rebuilt.
    EXPECT_EQ(Engine->Groups()->Count(), 2);
    // Parity starts anew below each header: x in row 1 and z in row 4 are both first in their
    // group. Plain counting over the rows would make row 1 odd.
    EXPECT_FALSE(Engine->Rows()[1].Odd);
    EXPECT_FALSE(Engine->Rows()[4].Odd);
    // The collapsed state is stored but hides nothing until the option allows collapsing, and then
    // it takes effect without another call.
    G1->SetExpanded(false);
    EXPECT_EQ(RowsText(), "[G1] x y [G2] z free");
    Engine->OptionsBehavior()->SetGroupsAllowCollapse(true);
    EXPECT_EQ(RowsText(), "[G1] [G2] z free");
}

TEST_F(TTreeListEngine, FilterModeKeepsMatchesAndTheirAncestors)
{
    Engine->OptionsBehavior()->SetIncSearchMode(TZOLIncrementalSearchMode::ismFilter);
    Engine->OptionsBehavior()->SetIncSearchColumnIndex(0);
    TZOLTreeListNode* A = Add(u"alpha");
    Add(A, u"inner beta");
    Add(A, u"gamma");
    A->SetExpanded(true);
    Add(u"delta");
    Add(u"betamax");
    // The match ignores case and may lie anywhere in the text. alpha does not match but stays as
    // the parent of a match, and as the first row it takes the focus.
    Type(u"BETA");
    EXPECT_EQ(RowsText(), "alpha inner beta betamax");
    EXPECT_EQ(Focused(), "alpha");
    Key(VK_ESCAPE);
    EXPECT_EQ(RowsText(), "alpha inner beta gamma delta betamax");
}

TEST_F(TTreeListEngine, ChangesAreProcessedInTheirFixedOrder)
{
    Engine->Columns()->Add(u"c0");
    TZOLTreeListNode* A = Add(u"a");
    std::vector<std::string> Order;
    Engine->OnSelectionChanged =
        On<TNotifyEvent>([&](TObject*) { Order.push_back("selection " + RowsText()); });
    Engine->OnFocusedNodeChanged = On<TNotifyEvent>([&](TObject*) { Order.push_back("focused node"); });
    Engine->OnFocusedColumnChanged = On<TNotifyEvent>([&](TObject*) { Order.push_back("focused column"); });
    // Column, node and focus are changed in an order that differs from the order of the events.
    // The rows logged with the selection event already contain b, so they are rebuilt before
    // handlers run.
    zoUpdating(*Engine, [&] {
        Engine->SetFocusedColumn(Engine->Columns()->Items(0));
        Add(u"b");
        Engine->SetFocusedObject(A);
        EXPECT_TRUE(Order.empty());
    });
    EXPECT_EQ(Order, (std::vector<std::string>{"selection a b", "focused node", "focused column"}));
}

TEST_F(TTreeListEngine, FocusOnARowThatVanishesMovesToTheNearestAncestorWithARow)
{
    TZOLTreeListNode* A = Add(u"a");
    TZOLTreeListNode* B = Add(A, u"b");
    Add(B, u"c");
    // Focusing a node inside collapsed parents expands them, so c gets a row.
    Engine->SetFocusedObject(B->GetChild(0));
    EXPECT_EQ(RowsText(), "a b c");
    // Both c and b lose their rows, so focus and selection climb to a.
    A->SetExpanded(false);
    EXPECT_EQ(Focused(), "a");
    EXPECT_EQ(SelectedText(), "a");
}

TEST_F(TTreeListEngine, PathsJoinCaptionsWithBackslashes)
{
    TZOLTreeListNode* B = Add(Add(u"A"), u"B");
    TZOLTreeListNode* C = Add(B, u"C");
    Add(u"Ab");
    EXPECT_EQ(Engine->GetPath(C), u"A\\B\\C\\");
    EXPECT_EQ(Engine->GetPath(Engine->GetRootNode()), u"");
    // A slash works like a backslash, and a trailing separator makes no difference. The second
    // argument turns case off; with false, a/b no longer finds A\B.
    EXPECT_EQ(Engine->FindByPath(u"a/b", true, false), B);
    EXPECT_EQ(Engine->FindByPath(u"a/b/", true, false), B);
    EXPECT_EQ(Engine->FindByPath(u"a/b", false, false), nullptr);
    // A path that matches in part gives null, not the deepest node reached.
    EXPECT_EQ(Engine->FindByPath(u"A\\B\\X", true, true), nullptr);
    EXPECT_EQ(Engine->FindByPath(u"A\\B\\C\\", true, true), C);
    Engine->SetFocusedByPath(u"A\\B\\C");
    EXPECT_EQ(Engine->FocusedObject(), C);
}

TEST_F(TTreeListEngine, DeletingASelectionFreesEachNodeOnce)
{
    Engine->OptionsSelection()->SetMultiSelect(true);
    TZOLTreeListNode* P = Add(u"p");
    TZOLTreeListNode* Mid = Add(P, u"mid");
    TZOLTreeListNode* Deep = Add(Mid, u"deep");
    TZOLTreeListNode* Q = Add(u"q");
    Add(u"r");
    std::vector<std::string> Deleted;
    Engine->OnNodeDeleted =
        On<TZOLTreeListNodeEvent>([&](TObject*, TZOLTreeListNode* Node) { Deleted.push_back(NameOf(Node)); });
    // deep lies below p, with the unselected mid between them. Deleting p frees deep as well, so
    // deep must not be deleted again as a selected node of its own.
    zoUpdating(*Engine, [&] {
        Deep->SetSelected(true);
        P->SetSelected(true);
        Q->SetSelected(true);
    });
    Engine->DeleteSelected();
    EXPECT_EQ(RowsText(), "r");
    EXPECT_EQ(Engine->SelectedCount(), 0);
    // Sorted because the test is about each name occurring once, not about the order of deletion.
    std::sort(Deleted.begin(), Deleted.end());
    EXPECT_EQ(Deleted, (std::vector<std::string>{"deep", "mid", "p", "q"}));
}

TEST_F(TTreeListEngine, DeletingTheFocusedNodeMovesTheFocus)
{
    TZOLTreeListNode* A = Add(u"a");
    TZOLTreeListNode* B = Add(u"b");
    TZOLTreeListNode* C = Add(u"c");
    TZOLTreeListNode* Child = Add(C, u"child");
    Engine->SetFocusedObject(B);
    // The focus goes to the next sibling, here c. A node without siblings hands it to its parent,
    // the last of several to the previous sibling, and the last node of the tree leaves none.
    delete B;
    EXPECT_EQ(Focused(), "c");
    Engine->SetFocusedObject(Child);
    delete Child;
    EXPECT_EQ(Focused(), "c");
    delete C;
    EXPECT_EQ(Focused(), "a");
    delete A;
    EXPECT_EQ(Focused(), "none");
    EXPECT_EQ(RowsText(), "");
}

TEST_F(TTreeListEngine, ChildrenLoadOnDemandAndReloadKeepsTheFocusedPath)
{
    Integer Loads = 0;
    // Answers for the root with x and y, and for x with one child. x only promises children, so
    // they are requested when needed.
    Engine->OnGetNodeChildren = On<TZOLTreeListNodeEvent>([&](TObject*, TZOLTreeListNode* Node) {
        ++Loads;
        if (Node == Engine->GetRootNode()) {
            Add(u"x")->SetHasChildren(true);
            Add(u"y");
        } else
            Add(Node, u"x1");
    });
    Engine->ReloadData();
    EXPECT_EQ(RowsText(), "x y");
    // Following the path needs the children of x, so they are loaded on the way.
    Engine->SetFocusedByPath(u"x\\x1");
    EXPECT_EQ(Focused(), "x1");
    // Reloading creates new nodes, so the focus is found again by its path and not by pointer.
    // Each reload asks for the root and for x, which makes four loads in total.
    Engine->ReloadData();
    EXPECT_EQ(RowsText(), "x x1 y");
    EXPECT_EQ(Focused(), "x1");
    EXPECT_EQ(Loads, 4);
}

class TCustomNode final : public TZOLTreeListStringNode
{
    RTL_CLASS_INLINE(TCustomNode, TZOLTreeListStringNode)
public:
    using TZOLTreeListStringNode::TZOLTreeListStringNode;
};

TEST_F(TTreeListEngine, TheNodeClassCannotChangeOnceNodesExist)
{
    const auto Handler = On<TZOLTreeListGetNodeClassEvent>(
        [](TObject*, TZOLTreeListNodeClass& Class) { Class = ClassOf<TCustomNode>(); });
    Add(u"a");
    try {
        // Nodes of two classes must not mix in one tree, so the handler is refused while a node
        // exists and accepted after DeleteAll.
        Engine->SetOnGetNodeClass(Handler);
        FAIL();
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"Cannot change class of nodes if nodes are already created");
    }
    Engine->DeleteAll();
    Engine->SetOnGetNodeClass(Handler);
    EXPECT_NE(dynamic_cast<TCustomNode*>(Add(u"b")), nullptr);
}

TEST_F(TTreeListEngine, TheColumnLayoutIsKeptUnderTheItemName)
{
    Engine->Columns()->Add(u"a")->SetWidth(60);
    Engine->Columns()->Add(u"b");
    Engine->GetSortByList()->Add(Engine->Columns()->Items(1));
    TZOLIniFile* Settings = TZOLIniFile::Create();
    Engine->ConfigSave(Settings, u"Panel", u"Tree");
    EXPECT_EQ(Settings->ReadString(u"Panel", u"Tree.ColumnsData", u""), u"00ffffff013c00"
                                                                        u"01ff0000016400");
    Engine->Columns()->Items(0)->SetWidth(10);
    // With sorting disabled, loading restores the width but leaves the sort list empty, although a
    // sort column was saved.
    Engine->OptionsBehavior()->SetSortingMode(TZOLTreeListSortingMode::tlsmDisabled);
    Engine->ConfigLoad(Settings, u"Panel", u"Tree");
    EXPECT_EQ(Engine->Columns()->Items(0)->Width(), 60);
    EXPECT_EQ(Engine->GetSortByList()->Count(), 0);
    delete Settings;
}

TEST_F(TTreeListEngine, ADisabledEngineRefusesFocusAndSelection)
{
    TZOLTreeListNode* A = Add(u"a");
    Engine->SetFocusedObject(A);
    // Disabling drops the existing selection and focus, and later attempts to set either are
    // ignored.
    Engine->SetEnabled(false);
    EXPECT_EQ(Engine->SelectedCount(), 0);
    Engine->SetFocusedObject(Add(u"b"));
    EXPECT_EQ(Focused(), "none");
    A->SetSelected(true);
    EXPECT_FALSE(A->Selected());
}

TEST_F(TTreeListEngine, ScrollingBringsTheFocusedRowIntoView)
{
    for (Integer I = 0; I < 20; ++I)
        Add(IntToStr(I).c_str());
    Engine->SetFocusedObject(Engine->Rows()[12].Object);
    // Row 12 ends at 13 * 20 = 260, and the view is 100 high, so it scrolls just far enough to
    // show the whole row.
    EXPECT_EQ(Engine->Viewport().Y, 13 * 20 - 100);
    Engine->MakeTop(Engine->Rows()[3].Object);
    EXPECT_EQ(Engine->Viewport().Y, 60);
    // Twenty rows take 400, so 300 is the furthest position. At the other end, scrolling up by
    // 1000 stops at 0.
    Engine->ScrollTo(Engine->Rows()[19].Object, 2, nullptr);
    EXPECT_EQ(Engine->Viewport().Y, 300);
    Engine->ScrollBy(0, -1000);
    EXPECT_EQ(Engine->Viewport().Y, 0);
}

} // namespace

namespace {

TEST_F(TTreeListEngine, TheStyleDrawsGridlinesInItsGridColour)
{
    TZOLStyleTreeList* Style = Engine->Style();
    EXPECT_EQ(Style->GridColor()->GetValue(), TAlphaColor(0xFFEAEAEA));
    EXPECT_EQ(Style->RowContentOffsets()->GetValue(), Rect(4, 4, 4, 4));
    EXPECT_EQ(Style->GetRowColorText(true), Style->RowColorText()->GetAsColor());
    TZOLDib* Dib = TZOLDib::Create(12, 12);
    // Right and bottom edges are exclusive, so the bottom line lies at y = 9 and the left line at
    // x = 2. The pixel at x = 10 is already outside.
    Style->DrawGridline(Dib->GetCanvas(), Rect(2, 2, 10, 10), TZOLBorder::mBottom);
    Style->DrawGridline(Dib->GetCanvas(), Rect(2, 2, 10, 10), TZOLBorder::mLeft);
    WriteDibPng("TreeListGridlines", Dib);
    const auto Gray = [&](Integer X, Integer Y) {
        const TZOLPixel32 P = PixelAt(Dib, X, Y);
        return P.R == 0xEA && P.G == 0xEA && P.B == 0xEA && P.A == 0xFF;
    };
    const auto Empty = [&](Integer X, Integer Y) { return PixelAt(Dib, X, Y).A == 0; };
    EXPECT_TRUE(Gray(5, 9));
    EXPECT_TRUE(Gray(2, 5));
    EXPECT_TRUE(Empty(5, 8));
    EXPECT_TRUE(Empty(10, 9));
    // With no colour set the line is skipped, and the pixel stays transparent.
    Style->GridColor()->SetValue(claNone);
    Style->DrawGridline(Dib->GetCanvas(), Rect(0, 0, 12, 12), TZOLBorder::mTop);
    EXPECT_TRUE(Empty(5, 0));
    delete Dib;
}

} // namespace

namespace {

TEST_F(TTreeListEngine, AMovedGroupOrderLaysTheTopLevelOutGroupByGroup)
{
    TZOLTreeListNode* A = Add(u"a");
    TZOLTreeListNode* B = Add(u"b");
    TZOLTreeListNode* C = Add(u"c");
    // Set by hand after the nodes came, since adding nodes regroups them.
    TZOLTreeListGroup* G1 = Engine->Groups()->Add(u"G1");
    TZOLTreeListGroup* G2 = Engine->Groups()->Add(u"G2");
    zoUpdating(*Engine, [&] {
        A->SetGroup(G1);
        B->SetGroup(G2);
        C->SetGroup(G1);
        Engine->Changed(cccnStruct);
    });
    // Without a group order the nodes keep their own order, so G1 gets a second header for c.
    EXPECT_EQ(RowsText(), "[G1] a [G2] b [G1] c");
    Engine->GetSortByList()->Add(Engine->Columns()->Add(u"c0"));
    // Moving a group puts its nodes first and gathers those of G1 under one header. This order
    // would conflict with sorting by a column, so the sort list is emptied.
    Engine->Groups()->Move(0, {G2});
    EXPECT_EQ(RowsText(), "[G2] b [G1] a c");
    EXPECT_EQ(Engine->GetSortByList()->Count(), 0);
}

TEST_F(TTreeListEngine, GroupHeaderClicksExpandOneOrAllAndDoubleClicksFocusTheFirstNode)
{
    TZOLTreeListNode* A = Add(u"a");
    TZOLTreeListNode* B = Add(u"b");
    // Set by hand after the nodes came, since adding nodes regroups them.
    TZOLTreeListGroup* G1 = Engine->Groups()->Add(u"G1");
    TZOLTreeListGroup* G2 = Engine->Groups()->Add(u"G2");
    zoUpdating(*Engine, [&] {
        A->SetGroup(G1);
        B->SetGroup(G2);
        Engine->Changed(cccnStruct);
    });
    Click(0, {}, TMouseButton::mbLeft, 5);
    EXPECT_FALSE(G1->GetExpanded());
    EXPECT_TRUE(G2->GetExpanded());
    // Lets the double-click time pass, so the next click counts as a new single one.
    Wait(1000);
    // With Alt held, the new state of the clicked group goes to all groups. G1 opens, and G2 stays
    // open.
    Click(0, {TShiftStateItem::ssAlt}, TMouseButton::mbLeft, 5);
    EXPECT_TRUE(G1->GetExpanded());
    EXPECT_TRUE(G2->GetExpanded());
    Wait(1000);
    // Row 2 is the header of G2. A double click toggles it once, so the first pair collapses it
    // and the second pair expands it and focuses its first node.
    Click(2);
    Click(2);
    EXPECT_TRUE(G2->GetExpanded() == false);
    Wait(1000);
    Click(2);
    Click(2);
    EXPECT_TRUE(G2->GetExpanded());
    EXPECT_EQ(Focused(), "b");
}

} // namespace
