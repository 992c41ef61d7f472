/*
 * Plays mouse, keyboard and other-program drags into a tree list on a shown form, then compares
 * the result with the rows as text, the logged events, the drag controller's state and painted
 * pixels. The fixture builds the form and hooks the event log to the engine. A gesture runs press,
 * move, release, and each step pumps the message queue, so a test can look at the drag halfway.
 * Points are computed in the list's client coordinates and turned into screen coordinates just
 * before they reach the display. Where a drag runs a message loop of its own, the tests queue the
 * moves and the release by hand first.
 */
#include "ZOL.UI.TreeList.DragAndDrop.h"

#include "TestDrags.h"
#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.Utils.Clipboard.h"

#include "UI.Forms.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using TMode = TZOLTreeListDropTargetInsertMode;

// Any mode other than before and after reads as "into", so a new mode would pass under that name.
const char* ModeName(TMode AMode)
{
    return AMode == TMode::dtimBefore ? "before" : AMode == TMode::dtimAfter ? "after" : "into";
}

// Groups are told apart first because the cast to a node is unchecked: an object that is neither
// would be misread. Group A gives "[A]", the node Alpha gives "Alpha" and null gives "none".
std::string NameOf(TObject* AObject)
{
    if (!AObject) return "none";
    if (auto* Group = dynamic_cast<TZOLTreeListGroup*>(AObject))
        return "[" + UTF8Encode(Group->Caption()) + "]";
    return UTF8Encode(static_cast<TZOLTreeListNode*>(AObject)->GetValue(0));
}

// Records the drag events; a handler can veto one node or take the drops.
struct TDragLog
{
    std::vector<std::string> Lines;
    // Compared with what NameOf returns, so a group would need its brackets and "none" would match
    // a missing target.
    std::string Refused;
    // Handed back as AHandled; while true, the engine leaves the rows where they are.
    bool TakeDrops = false;
    std::vector<UnicodeString> Files;
    UnicodeString Text;

    void Over(TObject*, TZOLTreeListNode* ANode, TMode AMode, bool& AAllowed)
    {
        // Logged before the veto, so a refused node still shows up in Lines.
        Lines.push_back("over " + NameOf(ANode) + " " + ModeName(AMode));
        if (NameOf(ANode) == Refused) AAllowed = false;
    }
    void NodeDrop(TObject*, TZOLTreeListNode* ANode, TMode AMode, bool& AHandled)
    {
        Lines.push_back("drop " + NameOf(ANode) + " " + ModeName(AMode));
        AHandled = TakeDrops;
    }
    void Sorted(TObject*) { Lines.push_back("sorted"); }
    // Writes nothing to the log, so for outside data Lines holds the drops alone.
    void DropOver(TObject*, TZOLDropTarget*, TZOLDropAction&, TObject*& ATarget, TMode& AMode, bool& AAllow)
    {
        if (NameOf(ATarget) == Refused) AAllow = false;
        // A drop on Delta goes before it.
        if (NameOf(ATarget) == "Delta") AMode = TMode::dtimBefore;
    }
    void Dropped(TObject*, TZOLDropTarget* AData, TZOLDropAction, TZOLTreeListNode* ATarget, TMode AMode)
    {
        Lines.push_back("dropped on " + NameOf(ATarget) + " " + ModeName(AMode));
        TZOLStringList* List = nullptr;
        if (AData->GetFiles(List))
            for (Integer I = 0; I < List->Count(); ++I)
                Files.push_back(List->GetString(I));
        // The list belongs to this handler once GetFiles has made it. Without files the pointer
        // can still be null, and deleting null does nothing.
        delete List;
        (void)AData->GetText(Text);
    }
};

// The dragged rows as CF_UNICODETEXT, one caption a line; the end of the drag.
struct TRowsSource
{
    // Has to be set before a drag starts, since Data reads the selection through it.
    TZOLTreeListSubClass* Engine = nullptr;
    std::vector<std::string> Finished;

    void Data(TObject*, TZOLDropSource* ASource)
    {
        // The selection is read when the drag asks for its data. Every caption gets a line end,
        // the last one too, so Alpha alone gives "Alpha\n".
        UnicodeString Text;
        for (Integer I = 0; I < Engine->SelectedCount(); ++I)
            Text += Engine->Selected(I)->GetValue(0) + u"\n";
        ASource->DataProviders()->Add(TTextProvider::Create(Text));
    }
    void Finish(TObject*, bool ACanceled, TShiftState)
    {
        Finished.push_back(ACanceled ? "canceled" : "done");
    }
};

// Turns Alpha, Beta, Gamma and Delta into the groups A, B, G and D, one top-level node in each.
struct TGroupByInitial
{
    void Name(TObject*, TZOLTreeListNode* ANode, UnicodeString& AName)
    {
        AName = ANode->GetValue(0).substr(0, 1);
    }
};

// A tree list of 300 x 300 on a form, one column, the rows Alpha, Beta (expanded: Beta1, Beta2), Gamma
// (collapsed: Gamma1), Delta.
class TreeListDragAndDrop : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 340, 340);
        // The form owns the list, so List and Engine are plain pointers that die with the form.
        List = TZOLTreeList::Create(Form.get());
        List->SetBoundsRect(Rect(10, 10, 310, 310));
        List->SetParent(Form.get());
        Engine = List->SubClass();
        zoUpdating(*Engine, [&] {
            List->Columns()->Add(u"Name")->SetWidth(240);
            for (const char16_t* Caption : {u"Alpha", u"Beta", u"Gamma", u"Delta"})
                List->RootNode()->AddChildValues({Caption});
            // Node searches the tree, so the top-level rows must have been added by now, even
            // though the update is still open.
            Node(u"Beta")->AddChildValues({u"Beta1"});
            Node(u"Beta")->AddChildValues({u"Beta2"});
            Node(u"Beta")->SetExpanded(true);
            Node(u"Gamma")->AddChildValues({u"Gamma1"});
            // On for all the tests; one that wants a plain data drag has to switch it off again.
            List->OptionsBehavior()->SetDragSorting(true);
        });
        Engine->OnDragSortingNodeOver = TZOLTreeListDragSortingNodeOverEvent(&Log, &TDragLog::Over);
        Engine->OnDragSortingNodeDrop = TZOLTreeListDragSortingNodeDropEvent(&Log, &TDragLog::NodeDrop);
        Engine->OnDragSorting = TNotifyEvent(&Log, &TDragLog::Sorted);
        Form->Show();
        // The rows need their layout before RowOf can read a cell's bounds.
        PumpMessages();
    }
    void TearDown() override
    {
        // The engine's events point into Log, which is declared after Form and would be destroyed
        // before it. Freeing the form here keeps the handlers valid for as long as the control
        // lives. After a test that has already freed the form this does nothing.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }

    // Searches column 0 afresh on each call, nested nodes included, so it follows nodes that
    // moved. Captions should stay unique within a test, or it may return another node than the one
    // meant.
    [[nodiscard]] TZOLTreeListNode* Node(const char16_t* ACaption) const
    {
        return List->RootNode()->FindByText(ACaption, 0, true);
    }
    [[nodiscard]] TZOLTreeListContentViewInfo* Content() const { return Engine->Content(); }
    [[nodiscard]] TZOLTreeListDragAndDropController* Controller() const
    {
        return static_cast<TZOLTreeListDragAndDropController*>(Engine->DragAndDropController());
    }
    // AObject must have a row at the moment: Gamma1 has none while Gamma is collapsed.
    [[nodiscard]] TRect RowOf(TObject* AObject) const
    {
        return Content()->RowCells()->Cells(Engine->GetRowIndex(AObject))->GetAbsoluteBounds();
    }
    // A point of the row of AObject: AX from its left, a quarter from its top or bottom.
    [[nodiscard]] TPoint At(TObject* AObject, bool ALowerHalf, Integer AX = 40) const
    {
        // For a row from 20 to 40 the lower point is at 40 - 20 / 4 = 35 and the upper one at 25.
        // The AX matters as much as the half: a press at 40 drags the row while one at 200 starts
        // a rubber band under multiselect, and with level changes allowed a drop at 200 goes into
        // the row.
        const TRect R = RowOf(AObject);
        return {R.Left + AX, ALowerHalf ? R.Bottom - R.Height() / 4 : R.Top + R.Height() / 4};
    }
    [[nodiscard]] TPoint Screen(TPoint P) const { return List->ClientToScreen(P); }
    // The captions of a node's children, or of the rows for nullptr.
    [[nodiscard]] std::string Order(TZOLTreeListNode* AParent = nullptr) const
    {
        // The two forms differ in more than scope. Without a parent the text follows the visible
        // rows, group headers included; with one it lists the direct children even if the parent
        // is collapsed, and passing the root gives the top-level nodes alone.
        std::string Text;
        if (!AParent) {
            for (const TZOLTreeListRow& Row : Engine->Rows())
                Text += (Text.empty() ? "" : " ") + NameOf(Row.Object);
            return Text;
        }
        for (Integer I = 0; I < AParent->GetChildrenCount(); ++I)
            Text += (I ? " " : "") + NameOf(AParent->GetChild(I));
        return Text;
    }
    [[nodiscard]] std::string SelectedText() const
    {
        std::string Text;
        for (Integer I = 0; I < Engine->SelectedCount(); ++I)
            Text += (I ? " " : "") + NameOf(Engine->Selected(I));
        return Text;
    }

    // The left button goes down at P, a second after the last press.
    void Press(TPoint P)
    {
        // Without the jump of the clock, two drags in a row could count as a double click.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        // The cursor goes there first, because MoveTo takes its starting point from the cursor
        // position.
        Null->MouseMove(Screen(P));
        Null->MouseDown(TMouseButton::mbLeft, Screen(P));
        PumpMessages();
    }
    // In four steps from where the mouse is.
    void MoveTo(TPoint P)
    {
        const TPoint From = List->ScreenToClient(Null->CursorPos());
        // Multiplying before dividing makes the last step land exactly on P: from X 40 to 200 the
        // steps are 80, 120, 160 and 200. The steps can cross other rows and log them, so tests
        // look at the end of the log rather than at all of it.
        for (Integer I = 1; I <= 4; ++I)
            Null->MouseMove(Screen({From.X + (P.X - From.X) * I / 4, From.Y + (P.Y - From.Y) * I / 4}));
        PumpMessages();
    }
    void Release()
    {
        Null->MouseUp(TMouseButton::mbLeft, Null->CursorPos());
        PumpMessages();
    }
    // Both points are worked out before the press, so ATo is where the target stood before
    // anything moved.
    void Drag(TPoint AFrom, TPoint ATo)
    {
        Press(AFrom);
        MoveTo(ATo);
        Release();
    }
    [[nodiscard]] uint32_t Pixel(TPoint P) { return PixelAt(Null, List, P); }

    std::unique_ptr<TForm> Form;
    TZOLTreeList* List = nullptr;
    TZOLTreeListSubClass* Engine = nullptr;
    TDragLog Log;
};

} // namespace

// With level changes off, the half of the target row alone decides: the upper half means before
// it, the lower half after it. Beta's children travel along with their parent.
TEST_F(TreeListDragAndDrop, DraggedNodesLandBeforeOrAfterTheirTargetAmongTheirSiblings)
{
    struct TCase
    {
        const char16_t* Dragged;
        const char16_t* Target;
        bool LowerHalf;
        const char* Rows;
    };
    // A refused drop leaves the rows as they are: onto itself, next to itself, under another parent.
    const std::string Start = "Alpha Beta Beta1 Beta2 Gamma Delta";
    // Some entries point into Start, which therefore has to outlive the table unchanged. Alpha on
    // the upper half of Beta is refused because that is the place it already has.
    const TCase Cases[] = {
        {u"Alpha", u"Gamma", true, "Beta Beta1 Beta2 Gamma Alpha Delta"},
        {u"Delta", u"Beta", false, "Alpha Delta Beta Beta1 Beta2 Gamma"},
        {u"Beta1", u"Beta2", true, "Alpha Beta Beta2 Beta1 Gamma Delta"},
        {u"Alpha", u"Alpha", true, Start.c_str()},
        {u"Alpha", u"Beta", false, Start.c_str()},
        {u"Alpha", u"Beta1", true, Start.c_str()},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(UTF8Encode(C.Dragged) + " to " + UTF8Encode(C.Target));
        // Back to the start: the same nodes in their first order.
        zoUpdating(*Engine, [&] {
            // Ascending order matters, as each node then settles behind those already placed. From
            // Alpha Delta Beta Gamma, putting Beta at 1 gives Alpha Beta Delta Gamma, and Gamma at
            // 2 completes the order.
            Node(u"Alpha")->SetIndex(0);
            Node(u"Beta")->SetIndex(1);
            Node(u"Gamma")->SetIndex(2);
            Node(u"Delta")->SetIndex(3);
            Node(u"Beta1")->SetIndex(0);
        });
        PumpMessages();
        ASSERT_EQ(Order(), Start);
        Drag(At(Node(C.Dragged), false), At(Node(C.Target), C.LowerHalf));
        EXPECT_EQ(Order(), C.Rows);
        // Checked after refused drops as well: these too must end the drag and forget the target.
        EXPECT_FALSE(Controller()->IsActive());
        EXPECT_EQ(Controller()->DropTargetObject(), nullptr);
    }
}

TEST_F(TreeListDragAndDrop, TheOverEventVetoesATargetAndAHandledDropMovesNothing)
{
    Log.Refused = "Gamma";
    Press(At(Node(u"Alpha"), false));
    MoveTo(At(Node(u"Delta"), true));
    // The cursor tells an accepted target from a refused one while the button is still down.
    EXPECT_EQ(Controller()->Cursor(), crDrag);
    MoveTo(At(Node(u"Gamma"), true));
    EXPECT_EQ(Controller()->Cursor(), crNoDrop);
    Release();
    EXPECT_EQ(Order(), "Alpha Beta Beta1 Beta2 Gamma Delta");
    ASSERT_FALSE(Log.Lines.empty());
    // An "over" line at the end means that the release on a refused target raised no drop event.
    EXPECT_EQ(Log.Lines.back(), "over Gamma after");

    Log.Lines.clear();
    Log.TakeDrops = true;
    Drag(At(Node(u"Alpha"), false), At(Node(u"Delta"), true));
    EXPECT_EQ(Order(), "Alpha Beta Beta1 Beta2 Gamma Delta");
    // No "sorted" follows, since a drop the handler took changes no order.
    EXPECT_EQ(Log.Lines.back(), "drop Delta after");

    Log.Lines.clear();
    Log.TakeDrops = false;
    Drag(At(Node(u"Alpha"), false), At(Node(u"Delta"), true));
    EXPECT_EQ(Order(), "Beta Beta1 Beta2 Gamma Delta Alpha");
    // Only the last two lines are fixed; how many "over" lines come before them depends on the
    // path of the mouse.
    EXPECT_EQ(std::vector<std::string>(Log.Lines.end() - 2, Log.Lines.end()),
              (std::vector<std::string>{"drop Delta after", "sorted"}));
}

// The four drags build on each other, so each expected order includes the moves before it.
TEST_F(TreeListDragAndDrop, WithLevelChangesADropGoesIntoANodeOrClimbsOutOfABranch)
{
    List->OptionsBehavior()->SetDragSortingAllowChangeLevel(true);
    // Far right of a row: into it, after its children.
    Drag(At(Node(u"Alpha"), false), At(Node(u"Gamma"), false, 200));
    EXPECT_EQ(Order(Node(u"Gamma")), "Gamma1 Alpha");
    // Gamma was collapsed; the drop opens it so that the new child can be seen.
    EXPECT_TRUE(Node(u"Gamma")->Expanded());
    // The lower half of an open node: into it.
    Drag(At(Node(u"Delta"), false), At(Node(u"Beta"), true));
    EXPECT_EQ(Order(Node(u"Beta")), "Beta1 Beta2 Delta");
    // Left of the last child's level: after its parent.
    Drag(At(Node(u"Beta1"), false), At(Node(u"Delta"), true, 2));
    // Delta is Beta's last child by now. At 2 from the left the drop leaves that level, so Beta1
    // lands after Beta among the top-level nodes; Alpha is missing here because it went into
    // Gamma.
    EXPECT_EQ(Order(List->RootNode()), "Beta Beta1 Gamma");
    // Into one of its own descendants: refused.
    Drag(At(Node(u"Beta"), false), At(Node(u"Beta2"), true, 200));
    // Accepting it would make Beta its own ancestor.
    EXPECT_EQ(Order(Node(u"Beta")), "Beta2 Delta");
}

TEST_F(TreeListDragAndDrop, DraggedGroupHeadersReorderTheGroups)
{
    TGroupByInitial Namer;
    Engine->OnGetNodeGroup = TZOLTreeListGetNodeGroupEvent(&Namer, &TGroupByInitial::Name);
    List->OptionsBehavior()->SetGroups(true);
    // Groups the existing nodes by the new handler; they come out in the order of their first
    // nodes, hence G before D.
    Engine->Regroup();
    PumpMessages();
    ASSERT_EQ(Order(), "[A] Alpha [B] Beta Beta1 Beta2 [G] Gamma [D] Delta");
    // Looks a group up by its caption each time, so it finds the group wherever it has moved.
    const auto Group = [&](const char16_t* ACaption) { return Engine->Groups()->Find(ACaption); };
    // Onto the upper half of a header: before that group.
    Drag(At(Group(u"D"), true), At(Group(u"A"), false));
    EXPECT_EQ(Order(), "[D] Delta [A] Alpha [B] Beta Beta1 Beta2 [G] Gamma");
    // Over an open group's nodes: after the group.
    Drag(At(Group(u"A"), false), At(Node(u"Beta1"), false));
    // Beta1's upper half still means after the group: over nodes, a dragged header is placed by
    // their group and not by the row under the mouse.
    EXPECT_EQ(Order(), "[D] Delta [B] Beta Beta1 Beta2 [A] Alpha [G] Gamma");
    // Over the last group's nodes: at the end.
    Drag(At(Group(u"D"), false), At(Node(u"Gamma"), true));
    EXPECT_EQ(Order(), "[B] Beta Beta1 Beta2 [A] Alpha [G] Gamma [D] Delta");
    // Pressing a header selects the nodes of its group.
    EXPECT_EQ(SelectedText(), "Delta");
    // Where nothing would change: refused.
    Drag(At(Group(u"A"), false), At(Group(u"G"), false));
    Drag(At(Group(u"A"), false), At(Node(u"Alpha"), true));
    // A already stands right before G, and Alpha belongs to A itself.
    EXPECT_EQ(Order(), "[B] Beta Beta1 Beta2 [A] Alpha [G] Gamma [D] Delta");
    // Nodes stay within their group.
    Drag(At(Node(u"Alpha"), false), At(Node(u"Gamma"), true));
    EXPECT_EQ(Order(), "[B] Beta Beta1 Beta2 [A] Alpha [G] Gamma [D] Delta");
    // With Shift a header starts a rubber band.
    List->OptionsSelection()->SetMultiSelect(true);
    // Shift is held from before the press until after the release, since it is what turns the
    // header drag into a band.
    Null->KeyDown(VK_LSHIFT);
    Drag(At(Group(u"B"), false, 200), At(Node(u"Alpha"), false, 100));
    Null->KeyUp(VK_LSHIFT);
    EXPECT_EQ(Order(), "[B] Beta Beta1 Beta2 [A] Alpha [G] Gamma [D] Delta");
    // The band also crosses the header of A, but only nodes end up in the selection.
    EXPECT_EQ(SelectedText(), "Beta Beta1 Beta2 Alpha");
}

TEST_F(TreeListDragAndDrop, ARubberBandSelectsTheRowsItTouchesAndALeftPressDragsTheSelection)
{
    List->OptionsSelection()->SetMultiSelect(true);
    // From the right quarter of Beta's cell down to Gamma.
    Press(At(Node(u"Beta"), false, 200));
    MoveTo(At(Node(u"Gamma"), false, 100));
    EXPECT_FALSE(Content()->SelectionRect.IsEmpty());
    // Touching the upper half of Gamma is enough to take it in.
    EXPECT_EQ(SelectedText(), "Beta Beta1 Beta2 Gamma");
    MoveTo(At(Node(u"Beta1"), false, 100));
    // The selection follows the band both ways: rows it no longer touches are dropped again.
    EXPECT_EQ(SelectedText(), "Beta Beta1");
    Release();
    EXPECT_TRUE(Content()->SelectionRect.IsEmpty());
    // Focus ends on the row the band reached last, not on the one where it began.
    EXPECT_EQ(Engine->FocusedObject(), Node(u"Beta1"));
    // From below the rows up to Gamma.
    const TPoint Below{100, RowOf(Node(u"Delta")).Bottom + 10};
    Drag(Below, At(Node(u"Gamma"), true, 60));
    // The new band replaces the old selection, and Delta counts although the band began below it.
    EXPECT_EQ(SelectedText(), "Gamma Delta");
    // The left part of a selected cell drags the selection: both siblings go after Alpha's next one.
    Drag(At(Node(u"Gamma"), false), At(Node(u"Alpha"), false));
    // Alpha's upper half is the target, so the two rows land before it and keep their own order.
    EXPECT_EQ(Order(List->RootNode()), "Gamma Delta Alpha Beta");
}

// The mouse rests while time passes, so the scrolling has to come from a timer and the band has to
// grow with it.
TEST_F(TreeListDragAndDrop, ARubberBandAtTheBottomEdgeScrollsAndSelectsOn)
{
    List->OptionsSelection()->SetMultiSelect(true);
    zoUpdating(*Engine, [&] {
        for (Integer I = 0; I < 20; ++I)
            List->RootNode()->AddChildValues({u"Extra" + IntToStr(I)});
    });
    PumpMessages();
    const TRect Area = Content()->GetViewItemsArea();
    Press(At(Node(u"Alpha"), false, 200));
    // Four pixels above the lower end is still inside the area, yet close enough to the edge to
    // scroll.
    MoveTo({100, Area.Bottom - 4});
    const Integer SelectedBefore = Engine->SelectedCount();
    for (Integer I = 0; I < 10; ++I)
        Wait(60);
    Release();
    EXPECT_GT(Engine->Viewport().Y, 0);
    EXPECT_GT(Engine->SelectedCount(), SelectedBefore);
    // The band stays tied to the row where it began although the view has moved on.
    EXPECT_EQ(NameOf(Engine->Selected(0)), "Alpha");
}

TEST_F(TreeListDragAndDrop, RestingOnACollapsedNodeForASecondExpandsIt)
{
    Press(At(Node(u"Alpha"), false));
    MoveTo(At(Node(u"Gamma"), true));
    // Only rest without a break counts. After 600 ms on Gamma the move to Delta starts the time
    // anew; back on Gamma, 600 ms are too few and 600 + 500 = 1100 ms are enough. Adding up both
    // visits would have opened it at 1200.
    Wait(600);
    MoveTo(At(Node(u"Delta"), true));
    Wait(600);
    EXPECT_FALSE(Node(u"Gamma")->Expanded());
    MoveTo(At(Node(u"Gamma"), true));
    Wait(600);
    EXPECT_FALSE(Node(u"Gamma")->Expanded());
    Wait(500);
    EXPECT_TRUE(Node(u"Gamma")->Expanded());
    // Opening the node must not end the drag.
    EXPECT_TRUE(Controller()->IsActive());
    Release();
}

TEST_F(TreeListDragAndDrop, DataDroppedFromOutsideReachesTheDropEventWithItsTargetAndMode)
{
    List->OptionsBehavior()->SetDropTarget(true);
    // The drop target exists only while the option is on.
    ASSERT_NE(Controller()->DefaultDropTarget(), nullptr);
    Engine->OnDrop = TZOLTreeListDropEvent(&Log, &TDragLog::Dropped);
    Engine->OnDropOver = TZOLTreeListDropOverEvent(&Log, &TDragLog::DropOver);
    Log.Refused = "Alpha";
    Null->OtherProgramDragTo(Screen(At(Node(u"Gamma"), true)), DROPEFFECT_COPY,
                             {{"text/uri-list", "file:///music/a%20b.mp3\r\nfile:///music/c.ogg\r\n"}});
    Null->OtherProgramDrop();
    PumpMessages();
    // The list arrives as paths: the scheme is gone, "%20" has become a space and the line ends
    // are cut off.
    EXPECT_EQ(Log.Files, (std::vector<UnicodeString>{u"/music/a b.mp3", u"/music/c.ogg"}));
    // The over event moves a drop on Delta before it; below the rows a drop goes to the end; the over
    // event refuses Alpha.
    Null->OtherProgramDragTo(Screen(At(Node(u"Delta"), true)), DROPEFFECT_COPY, {{"UTF8_STRING", "x"}});
    Null->OtherProgramDrop();
    PumpMessages();
    Null->OtherProgramDragTo(Screen({100, RowOf(Node(u"Delta")).Bottom + 10}), DROPEFFECT_COPY,
                             {{"UTF8_STRING", "Notes"}});
    Null->OtherProgramDrop();
    PumpMessages();
    Null->OtherProgramDragTo(Screen(At(Node(u"Alpha"), true)), DROPEFFECT_COPY, {{"UTF8_STRING", "y"}});
    Null->OtherProgramDrop();
    PumpMessages();
    // Three drops are listed for four attempts, as the refused one on Alpha never arrives. The
    // sorting events hooked in SetUp stay silent for data from outside.
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"dropped on Gamma after", "dropped on Delta before",
                                                   "dropped on none after"}));
    // The text of the last accepted drop; "y" went to Alpha and was refused.
    EXPECT_EQ(Log.Text, u"Notes");
    EXPECT_EQ(Null->DragAnswers().back(), DROPEFFECT_NONE);
    EXPECT_EQ(Controller()->DropTargetObject(), nullptr);
    // Without the option the control takes no drops.
    List->OptionsBehavior()->SetDropTarget(false);
    EXPECT_EQ(Controller()->DefaultDropTarget(), nullptr);
}

TEST_F(TreeListDragAndDrop, TheMarkIsALineBetweenRowsOrAFrameAroundTheTarget)
{
    List->OptionsBehavior()->SetDragSortingAllowChangeLevel(true);
    // The top byte is masked off so that plain 24-bit colours are compared. The mark has the
    // colour of the row text, so the probes at X 120 must keep clear of the caption.
    const uint32_t Mark = Cardinal(List->Style()->RowColorText()->GetValue()) & 0xFFFFFF;
    Press(At(Node(u"Alpha"), false));
    MoveTo(At(Node(u"Gamma"), true));
    PumpMessages();
    const TRect Gamma = RowOf(Node(u"Gamma"));
    const TRect Line = Content()->DropTargetViewInfo()->Bounds();
    // From where the row's own level starts: after its expand button.
    Content()->NodeViewInfo()->Initialize(Node(u"Gamma"));
    // The view info has to be initialized with Gamma before its rectangles are read.
    const Integer Indent = Content()->NodeViewInfo()->ExpandButtonRect.Right + 5;
    // The line covers two pixels on either side of the row border: with Bottom at 120 it runs from
    // 118 to 122, so 119 and 121 are marked and 116 is not.
    EXPECT_EQ(Line, Rect(Gamma.Left + Indent, Gamma.Bottom - 2, Gamma.Right, Gamma.Bottom + 2));
    EXPECT_EQ(Pixel({120, Gamma.Bottom - 1}), Mark);
    EXPECT_EQ(Pixel({120, Gamma.Bottom + 1}), Mark);
    EXPECT_NE(Pixel({120, Gamma.Bottom - 4}), Mark);
    WriteControlPng("treelist-drop-after", Null, List);
    // Far right of the row: a frame around it.
    MoveTo(At(Node(u"Gamma"), true, 200));
    PumpMessages();
    EXPECT_EQ(Controller()->DropTargetInsertMode(), TMode::dtimInto);
    EXPECT_EQ(Pixel({120, Gamma.Top - 1}), Mark);
    EXPECT_EQ(Pixel({120, Gamma.Bottom}), Mark);
    // Only the border is painted; the middle of the row keeps its background.
    EXPECT_NE(Pixel({120, Gamma.CenterPoint().Y}), Mark);
    WriteControlPng("treelist-drop-into", Null, List);
    // Escape ends the drag and takes the mark away.
    Null->KeyDown(VK_ESCAPE);
    Null->KeyUp(VK_ESCAPE);
    PumpMessages();
    EXPECT_FALSE(Controller()->IsActive());
    EXPECT_NE(Pixel({120, Gamma.Bottom}), Mark);
    // The button was still down when Escape came, so this late release must not drop anything.
    Release();
    EXPECT_EQ(Order(), "Alpha Beta Beta1 Beta2 Gamma Delta");
}

TEST_F(TreeListDragAndDrop, RemovingANodeCancelsTheDragAndItsMark)
{
    Press(At(Node(u"Alpha"), false));
    MoveTo(At(Node(u"Gamma"), true));
    // Makes sure that the node deleted next really is the current target.
    ASSERT_EQ(Controller()->DropTargetObject(), Node(u"Gamma"));
    delete Node(u"Gamma");
    PumpMessages();
    EXPECT_FALSE(Controller()->IsActive());
    // The controller must let go of the pointer here, or it would refer to a deleted node.
    EXPECT_EQ(Controller()->DropTargetObject(), nullptr);
    Release();
    EXPECT_EQ(Order(), "Alpha Beta Beta1 Beta2 Delta");
}

TEST_F(TreeListDragAndDrop, AsADropSourceTheRowsSortThroughTheDisplaysDrag)
{
    List->OptionsBehavior()->SetDropSource(true);
    // The display's drag runs a loop of its own: the whole gesture is queued before it starts.
    const TPoint From = Screen(At(Node(u"Alpha"), false)), To = Screen(At(Node(u"Gamma"), true));
    // Press and MoveTo don't fit here: they pump messages before the release is queued, and the
    // drag's loop would start without its end.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
    Null->MouseMove(From);
    Null->MouseDown(TMouseButton::mbLeft, From);
    for (Integer I = 1; I <= 4; ++I)
        Null->MouseMove({From.X + (To.X - From.X) * I / 4, From.Y + (To.Y - From.Y) * I / 4});
    Null->MouseMove(To);
    Null->MouseUp(TMouseButton::mbLeft, To);
    PumpMessages();
    // The same result as an ordinary sorting drag from Alpha to the lower half of Gamma.
    EXPECT_EQ(Order(), "Beta Beta1 Beta2 Gamma Alpha Delta");
    EXPECT_FALSE(Controller()->IsActive());
    EXPECT_FALSE(TZOLDropSource::IsActive());
}

TEST_F(TreeListDragAndDrop, AHeaderDraggedToTheBarsRightEdgeScrollsTheColumnsAlong)
{
    zoUpdating(*Engine, [&] {
        // Three columns of 150 make 450, more than the 300 of the list, so there is something to
        // scroll to.
        List->Columns()->Items(0)->SetWidth(150);
        List->Columns()->Add(u"Size")->SetWidth(150);
        List->Columns()->Add(u"Kind")->SetWidth(150);
        List->OptionsCustomizing()->SetColumnOrder(true);
    });
    PumpMessages();
    const TRect Bar = Content()->ColumnBar()->Bounds();
    const Integer Y = Bar.Top + Bar.Height() / 2;
    Press({40, Y});
    MoveTo({Content()->GetViewItemsArea().Right - 3, Y});
    // Read after the move, so that the check covers just the time spent at the edge.
    const Integer Before = Engine->Viewport().Y;
    for (Integer I = 0; I < 5; ++I)
        Wait(60);
    Release();
    EXPECT_GT(Engine->Viewport().X, 0);
    // A dragged header scrolls sideways only.
    EXPECT_EQ(Engine->Viewport().Y, Before);
}

TEST_F(TreeListDragAndDrop, AControlFreedInTheMiddleOfADragLetsGoOfItsWindow)
{
    List->OptionsBehavior()->SetDropTarget(true);
    ASSERT_NE(TZOLDropTargetHookManager::HookOf(List), nullptr);
    Press(At(Node(u"Alpha"), false));
    MoveTo(At(Node(u"Gamma"), true));
    ASSERT_TRUE(Controller()->IsActive());
    // Keeps the address for the lookup below; the list itself is gone after the reset.
    TWinControl* Freed = List;
    // Frees the control with the button down and the drag still running, without a release before
    // it.
    Form.reset();
    PumpMessages();
    EXPECT_EQ(TZOLDropTargetHookManager::HookOf(Freed), nullptr);
}

TEST_F(TreeListDragAndDrop, OutsideDataRestingAtTheBottomScrollsTheRowsByWholeLines)
{
    List->OptionsBehavior()->SetDropTarget(true);
    zoUpdating(*Engine, [&] {
        for (Integer I = 0; I < 20; ++I)
            List->RootNode()->AddChildValues({u"Extra" + IntToStr(I)});
    });
    PumpMessages();
    const Integer Line = RowOf(Node(u"Alpha")).Height();
    const TPoint Edge = Screen({100, Content()->GetViewItemsArea().Bottom - 4});
    // Each round moves the clock on by 300 ms and repeats the drag at the same point, as a resting
    // pointer of another program would.
    for (Integer I = 0; I < 4; ++I) {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 300);
        Null->OtherProgramDragTo(Edge, DROPEFFECT_COPY, {{"UTF8_STRING", "x"}});
        PumpMessages();
    }
    Null->OtherProgramDragAway();
    PumpMessages();
    // Four rounds have to bring three rows or more, which leaves one round for the scrolling to
    // set in.
    EXPECT_GE(Engine->Viewport().Y, 3 * Line);
    EXPECT_EQ(Engine->Viewport().Y % Line, 0);
}

TEST_F(TreeListDragAndDrop, SelectedRowsDraggedOutDropOnAnotherTreeList)
{
    List->SetBoundsRect(Rect(10, 10, 170, 310));
    TZOLTreeList* Other = TZOLTreeList::Create(Form.get());
    Other->SetBoundsRect(Rect(170, 10, 330, 310));
    Other->SetParent(Form.get());
    Other->Columns()->Add(u"Name");
    Other->RootNode()->AddChildValues({u"Inbox"});
    Other->OptionsBehavior()->SetDropTarget(true);
    Other->SubClass()->OnDrop = TZOLTreeListDropEvent(&Log, &TDragLog::Dropped);
    PumpMessages();
    TRowsSource Source;
    Source.Engine = Engine;
    Engine->OnDropSourceData = TZOLCompoundControlDropSourceDataEvent(&Source, &TRowsSource::Data);
    Engine->OnDropSourceFinish = TZOLCompoundControlDropSourceFinishEvent(&Source, &TRowsSource::Finish);
    // Sorting is off so that the drag just carries data out and this list's own rows keep their
    // order.
    List->OptionsBehavior()->SetDragSorting(false);
    List->OptionsBehavior()->SetDropSource(true);
    // The press selects Alpha; the display's drag runs a loop of its own, so the rest of the gesture is
    // queued before it starts.
    const TRect Inbox = Other->SubClass()->Content()->RowCells()->Cells(0)->GetAbsoluteBounds();
    const TPoint From = Screen(At(Node(u"Alpha"), false)),
                 To = Other->ClientToScreen({Inbox.Left + 40, Inbox.Bottom - 3});
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
    Null->MouseMove(From);
    Null->MouseDown(TMouseButton::mbLeft, From);
    // Handles the press on its own first, so that Alpha is selected by the time the drag asks for
    // its data.
    PumpMessages();
    for (Integer I = 1; I <= 4; ++I)
        Null->MouseMove({From.X + (To.X - From.X) * I / 4, From.Y + (To.Y - From.Y) * I / 4});
    Null->MouseUp(TMouseButton::mbLeft, To);
    PumpMessages();
    EXPECT_EQ(Log.Lines, (std::vector<std::string>{"dropped on Inbox after"}));
    EXPECT_EQ(Log.Text, u"Alpha\n");
    EXPECT_EQ(Source.Finished, (std::vector<std::string>{"done"}));
    EXPECT_EQ(Order(), "Alpha Beta Beta1 Beta2 Gamma Delta");
}
