/*
 * Runs a TZOLTreeList on a form through layout, hit testing, scrolling, painting, sorting and
 * in-place editing. Most checks go through the engine, List->SubClass(), whose Content() holds the
 * column bar, the row cells and one node view info that is laid out again for whichever node is
 * asked about. Input is sent through Null and takes effect as messages are pumped; painted results
 * are read from the composed pixels. Tests that need data call Fill first, and the editing tests
 * build on the same fixture with editing switched on and its events logged.
 */
#include "ZOL.UI.Controls.TreeList.h"

#include "TestWindows.h"
#include "TestZOLControls.h"
#include "TreeListTest.h"

#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.HintWindow.h"
#include "ZOL.UI.TreeList.Editing.h"
#include "ZOL.UI.TreeList.Sorting.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "UI.Application.h"
#include "UI.Forms.h"
#include "UI.Monitors.h"

#include <functional>
#include <memory>

namespace {

struct TGroupNamer
{
    void Name(TObject*, TZOLTreeListNode* ANode, UnicodeString& AName)
    {
        // Two groups come out of this: Archive alone in one, all other nodes in the other.
        AName = ANode->GetValue(0) == u"Archive" ? u"Older files" : u"Recent files";
    }
};

// A tree list of 300 x 200 on a white form: two columns, a group, a parent with two children, check
// boxes.
class TreeListControl : public TWindowTest, protected TLambdaEvents
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The second argument is the dark mode, which the painting test switches. Setting it here
        // starts a test in light colours whatever ran before.
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 340, 240);
        Form->SetColor(clWhite);
        List = TZOLTreeList::Create(Form.get());
        List->SetBoundsRect(Rect(10, 10, 310, 210));
        List->SetParent(Form.get());
        // Engine belongs to the list and the list to the form, so both pointers end with
        // Form.reset().
        Engine = List->SubClass();
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // Many tests rely on this order. The rows are 0 Folder, 1 Readme.txt, 2 the picture, 3 Notes
    // and 4 Archive, while the root's children are 0 Folder, 1 Notes and 2 Archive.
    void Fill()
    {
        zoUpdating(*Engine, [&] {
            List->Columns()->Add(u"Name")->SetWidth(160);
            List->Columns()->Add(u"Size")->SetWidth(100);
            List->OptionsView()->SetCheckBoxes(true);
            Parent = List->RootNode()->AddChildValues({u"Folder", u"3 items"});
            Parent->AddChildValues({u"Readme.txt", u"12 KB"});
            Parent->AddChildValues({u"Picture with a rather long name.png", u"1.4 MB"});
            Parent->SetExpanded(true);
            List->RootNode()->AddChildValues({u"Notes", u"1 KB"})->SetChecked(true);
            List->RootNode()->AddChildValues({u"Archive", u"20 MB"});
        });
        PumpMessages();
    }
    [[nodiscard]] TZOLTreeListContentViewInfo* Content() const { return Engine->Content(); }
    // ARow counts all rows, not just those in view. The bounds move with scrolling, so a rectangle
    // has to be fetched again after a scroll.
    [[nodiscard]] TRect RowRect(Integer ARow) const
    {
        return Content()->RowCells()->Cells(ARow)->GetAbsoluteBounds();
    }
    [[nodiscard]] uint32_t Pixel(TPoint P) { return PixelAt(Null, List, P); }
    // Whether all of R (client coordinates) shows APixel.
    [[nodiscard]] bool Uniform(const TRect& R, uint32_t APixel)
    {
        // When both extremes inside R equal APixel, no pixel in between can differ.
        return ExtremeInside(Null, List, R, false) == APixel && ExtremeInside(Null, List, R, true) == APixel;
    }
    // Whether some pixel of R (client coordinates) is APixel.
    [[nodiscard]] bool Shows(const TRect& R, uint32_t APixel)
    {
        const TPoint S = List->ClientToScreen(R.TopLeft());
        const std::vector<uint32_t> Pixels = Null->Compose(Bounds(S.X, S.Y, R.Width(), R.Height()));
        // The mask leaves out the top byte, so pixels are compared by colour alone.
        return std::any_of(Pixels.begin(), Pixels.end(),
                           [&](uint32_t P) { return (P & 0xFFFFFF) == APixel; });
    }
    // The first and the last column of R that holds a pixel unlike R's top-left one; (-1, -1) for none.
    [[nodiscard]] std::pair<Integer, Integer> InkSpan(const TRect& R)
    {
        // The top-left pixel stands for the background, so the result means something only where
        // no text covers that pixel. Columns count from the left edge of R.
        const TPoint S = List->ClientToScreen(R.TopLeft());
        const std::vector<uint32_t> Pixels = Null->Compose(Bounds(S.X, S.Y, R.Width(), R.Height()));
        std::pair<Integer, Integer> Span{-1, -1};
        for (Integer Y = 0; Y < R.Height(); ++Y)
            for (Integer X = 0; X < R.Width(); ++X)
                if ((Pixels[size_t(Y * R.Width() + X)] ^ Pixels[0]) & 0xFFFFFF) {
                    // The first hit has to replace the -1 that means none; a plain minimum would
                    // keep it.
                    if (Span.first < 0 || X < Span.first) Span.first = X;
                    Span.second = std::max(Span.second, X);
                }
        return Span;
    }
    // The text rectangle of a node's cell, client coordinates.
    [[nodiscard]] TRect CellTextRect(TZOLTreeListNode* ANode, Integer AColumn)
    {
        const Integer Row = Engine->GetRowIndex(ANode);
        TZOLTreeListNodeViewInfo* Node = Content()->NodeViewInfo();
        // The view info is shared between nodes, so it must be laid out for this node, at its real
        // row height, before any rectangle is read from it.
        Node->Initialize(ANode, RowRect(Row).Height(), Content()->RowCells()->Cells(Row)->Flags());
        TRect R = Node->GetCellTextBounds(Content()->ColumnBar()->Column(AColumn));
        // The node's rectangles are relative to its row, so the row's position turns them into
        // client coordinates.
        R.Offset(RowRect(Row).Left, RowRect(Row).Top);
        return R;
    }
    void Repaint()
    {
        List->Invalidate();
        PumpMessages();
    }
    [[nodiscard]] static uint32_t Rgb(TAlphaColor AColor) { return Cardinal(AColor) & 0xFFFFFF; }
    // The rows by the first value of their nodes.
    [[nodiscard]] static std::string RowsText(TZOLTreeList* AList)
    {
        std::string Text;
        for (const TZOLTreeListRow& Row : AList->SubClass()->Rows()) {
            if (!Text.empty()) Text += ' ';
            // A row may stand for a group instead of a node. The cast then gives null and no name
            // is added.
            if (auto* Node = dynamic_cast<TZOLTreeListNode*>(Row.Object))
                Text += UTF8Encode(Node->GetValue(0));
        }
        return Text;
    }

    std::unique_ptr<TForm> Form;
    TZOLTreeList* List = nullptr;
    TZOLTreeListSubClass* Engine = nullptr;
    TZOLTreeListNode* Parent = nullptr;
};

TEST_F(TreeListControl, ACodeMadeTreeListTakesTheTabAndClickFocusAndMeasures320By240)
{
    std::unique_ptr<TZOLTreeList> Fresh(TZOLTreeList::Create(nullptr));
    EXPECT_TRUE(Fresh->TabStop());
    EXPECT_TRUE(Fresh->FocusOnClick());
    EXPECT_EQ(Fresh->Width(), 320);
    EXPECT_EQ(Fresh->Height(), 240);
    EXPECT_FALSE(Fresh->Focused());
    // 129 is DLGC_WANTARROWS (1) plus DLGC_WANTCHARS (128).
    EXPECT_EQ(Fresh->Perform(WM_GETDLGCODE), 129);
}

TEST_F(TreeListControl, TheLayoutStacksTheColumnBarAndRowsOfTheMeasuredHeight)
{
    Fill();
    TZOLTreeListContentViewInfo* C = Content();
    // Borders on every side: the content lies 2 pixels inside.
    EXPECT_EQ(C->Bounds(), Rect(2, 2, 298, 198));
    const Integer BarHeight = C->ColumnBar()->Bounds().Height();
    EXPECT_GT(BarHeight, 10);
    EXPECT_EQ(C->ColumnBar()->CellCount(), 2);
    EXPECT_EQ(C->ColumnBar()->Column(1)->Bounds().Left, 2 + 160);
    // Folder is expanded, so its two children count as rows beside the three top-level nodes.
    ASSERT_EQ(C->RowCells()->Count(), 5);
    const Integer Height = C->GetNodeHeight();
    EXPECT_EQ(Height, zoFontTextHeight(List->Font()) + 8);
    // One more pixel for the horizontal grid line.
    EXPECT_EQ(RowRect(0), Rect(2, 2 + BarHeight, 298, 2 + BarHeight + Height + 1));
    EXPECT_EQ(RowRect(1).Top, RowRect(0).Bottom);
    // Children are indented by one expand button and a gap.
    TZOLTreeListNodeViewInfo* Node = C->NodeViewInfo();
    Node->Initialize(Parent);
    // Copied now, because the next Initialize overwrites the rectangles of the same view info.
    const Integer Left0 = Node->CheckBoxRect.Left;
    Node->Initialize(Parent->GetChild(0));
    EXPECT_EQ(Node->CheckBoxRect.Left - Left0, List->Style()->RowExpandButton()->GetFrameSize().cx + 5);
    List->OptionsView()->Columns()->SetVisible(false);
    PumpMessages();
    // Without the column bar the rows begin right below the 2 pixels of border.
    EXPECT_EQ(RowRect(0).Top, 2);
}

TEST_F(TreeListControl, AutoWidthGivesTheSpareWidthToResizableColumnsAndDropsTheLastBorder)
{
    Fill();
    // The columns now ask for 160 + 100 + 40 = 300 while the content is 296 wide. The one that
    // cannot be resized keeps its 40, and the other two take up the difference.
    List->Columns()->Add(u"Fixed")->SetWidth(40);
    List->Columns()->Items(2)->SetCanResize(false);
    List->OptionsView()->Columns()->SetAutoWidth(true);
    PumpMessages();
    TZOLTreeListColumnBarViewInfo* Bar = Content()->ColumnBar();
    EXPECT_EQ(Bar->Column(2)->Width(), 40);
    EXPECT_EQ(Bar->GetAutoWidth(), Bar->Bounds().Width());
    EXPECT_FALSE(Bar->Column(2)->Borders().Contains(TZOLBorder::mRight));
    EXPECT_TRUE(Bar->Column(0)->Borders().Contains(TZOLBorder::mRight));
    Bar->Column(0)->SetWidth(10);
    Bar->Column(1)->SetWidth(10);
    // The fixed column alone needs more than 30, so nothing is left to share out. A resizable
    // column must still not shrink below 2.
    Bar->CalculateAutoWidth(30);
    EXPECT_GE(Bar->Column(0)->Width(), 2);
}

TEST_F(TreeListControl, RowsHitTheirPartsAndTheColumnEdgeResizes)
{
    Fill();
    TZOLTreeListNodeViewInfo* Node = Content()->NodeViewInfo();
    Node->Initialize(Parent);
    const TRect Row = RowRect(0);
    // Refreshes the engine's hit test for the point and hands that object out, so the flags of one
    // hit are read before the next call.
    auto HitAt = [&](TPoint P) {
        Engine->UpdateHitTest(P, {}, false);
        return static_cast<TZOLTreeListHitTest*>(Engine->HitTest());
    };
    TZOLTreeListHitTest* Hit =
        HitAt({Row.Left + Node->ExpandButtonRect.Left + 2, Row.Top + Row.Height() / 2});
    EXPECT_EQ(Hit->Node(), Parent);
    EXPECT_TRUE(Hit->GetHitObjectFlag(cchtExpandable));
    Hit = HitAt({Row.Left + Node->CheckBoxRect.Left + 2, Row.Top + Row.Height() / 2});
    EXPECT_TRUE(Hit->GetHitObjectFlag(cchtCheckable));
    // 200 pixels into the row is past the 160 of the first column, so the hit lands on the text of
    // the second.
    Hit = HitAt({Row.Left + 200, Row.Top + Row.Height() / 2});
    EXPECT_TRUE(Hit->GetHitObjectFlag(tlhtText));
    EXPECT_EQ(Hit->HitColumnViewInfo()->Column(), List->Columns()->Items(1));
    const TRect Header = Content()->ColumnBar()->Column(0)->Bounds();
    // Two pixels inside the first header's right edge already count as the edge that resizes it.
    Hit = HitAt({Header.Right - 2, Header.Top + 3});
    EXPECT_TRUE(Hit->HitAtColumn());
    EXPECT_TRUE(Hit->GetHitObjectFlag(tlhtColumnResize));
    EXPECT_TRUE(Hit->HasActionPart());
    Hit = HitAt({100, 190});
    EXPECT_TRUE(Hit->HitAtContent());
    // Setting the hit column from outside is refused, even with null.
    EXPECT_THROW(Hit->SetHitColumnViewInfo(nullptr), EInvalidOperation);
}

TEST_F(TreeListControl, ScrollingByLinesBringsTheNextRowToTheTop)
{
    zoUpdating(*Engine, [&] {
        for (Integer I = 0; I < 50; ++I)
            List->RootNode()->AddChildValues({u"Row " + IntToStr(I)});
    });
    PumpMessages();
    const Integer Top = Content()->GetViewItemsArea().Top;
    Content()->ScrollByLines(2, false);
    // Scrolling starts at row 0, so two lines down make row 2 the first. The later call with true
    // goes one line back up, to row 1.
    EXPECT_EQ(Content()->RowCells()->FirstVisible(), 2);
    EXPECT_EQ(RowRect(2).Top, Top);
    Content()->ScrollByLines(1, true);
    EXPECT_EQ(RowRect(1).Top, Top);
    Engine->MakeVisible(List->RootNode()->GetChild(40));
    EXPECT_LE(RowRect(40).Bottom, Content()->GetViewItemsArea().Bottom);
    // Less than one row's height is left below row 40, so MakeVisible scrolled no further than it
    // had to.
    EXPECT_GT(RowRect(40).Bottom, Content()->GetViewItemsArea().Bottom - RowRect(40).Height());
}

// Nodes made one at a time outside an update, with the rows, their cells and the scroll range read
// between them, read and paint as the same nodes made inside one update beside them.
TEST_F(TreeListControl, NodesMadeOneAtATimeOutsideAnUpdateReadAndPaintAsThoseMadeInOne)
{
    // Widened so that the second list fits beside the first, from 330 to 630.
    Form->SetBounds(100, 100, 660, 240);
    TZOLTreeList* Batch = TZOLTreeList::Create(Form.get());
    Batch->SetBoundsRect(Rect(330, 10, 630, 210));
    Batch->SetParent(Form.get());
    for (TZOLTreeList* L : {List, Batch}) {
        L->Columns()->Add(u"Name")->SetWidth(160);
        L->Columns()->Add(u"Size")->SetWidth(100);
    }
    // The node joins the tree before it has values, so outside an update it exists for a moment
    // without them.
    const auto Make = [](TZOLTreeListNode* AParent, Integer I) {
        TZOLTreeListNode* Node = AParent->AddChild();
        Node->AddValue(u"Row " + IntToStr(I));
        Node->AddValue(IntToStr(I * 7) + u" KB");
        return Node;
    };
    // Rows 0..29; row 3 expanded with children made before and after; row 5 keeps its children folded.
    const auto Build = [&](TZOLTreeList* L, const std::function<void(size_t)>& ARead) {
        // Counts the rows that should be visible, which is what ARead compares the list with.
        size_t Rows = 0;
        for (Integer I = 0; I < 30; ++I) {
            TZOLTreeListNode* Node = Make(L->RootNode(), I);
            ARead(++Rows);
            // Node 5 gets a child but stays folded, so that child adds no row.
            if (I == 3 || I == 5) Make(Node, 100 + I);
            if (I == 3) {
                Node->SetExpanded(true);
                Make(Node, 200 + I);
                // Both children of node 3, 103 and 203, show now that it is expanded.
                Rows += 2;
            }
            ARead(Rows);
        }
        // One of the 30 top-level nodes goes and another comes: with the two children shown, the
        // build ends at 30 + 2 - 1 + 1 = 32 rows.
        delete L->RootNode()->GetChild(10);
        ARead(--Rows);
        Make(L->RootNode(), 30)->SetImageIndex(1);
        ARead(++Rows);
    };
    zoUpdating(*Batch->SubClass(), [&] { Build(Batch, [](size_t) {}); });
    // The row height is taken from the other list, so the figures expected of List do not come
    // from List itself.
    const Integer RowHeight = Batch->SubClass()->Content()->RowCells()->Cells(0)->Height();
    Build(List, [&](size_t ARows) {
        // ASSERT_EQ returns from this lambda alone. The build goes on after a mismatch, with the
        // remaining checks of that reading skipped.
        ASSERT_EQ(Engine->Rows().size(), ARows);
        EXPECT_EQ(Engine->AbsoluteVisibleNodes()->Count(), Integer(ARows));
        EXPECT_EQ(Content()->RowCells()->Count(), Integer(ARows));
        const Integer Height = Integer(ARows) * RowHeight;
        EXPECT_EQ(Content()->ContentHeight(), Height + Content()->ColumnBar()->Bounds().Height());
        // In whole pixels this means the bar shows as soon as the rows are taller than their area:
        // with an area of 170, rows of 170 need none and rows of 171 do.
        EXPECT_EQ(Content()->VScrollBar()->Visible(), Height - 1 >= Content()->GetViewItemsArea().Height());
        EXPECT_EQ(static_cast<TZOLTreeListNode*>(Engine->Rows().back().Object)->GetAbsoluteVisibleIndex(),
                  Integer(ARows) - 1);
    });
    PumpMessages();
    ASSERT_EQ(RowsText(List), RowsText(Batch));
    // rfind with position 0 tests the beginning of the text. Row 105, the folded child of Row 5,
    // must not appear before Row 6.
    EXPECT_EQ(RowsText(List).rfind("Row 0 Row 1 Row 2 Row 3 Row 103 Row 203 Row 4 Row 5 Row 6 ", 0), 0u);
    const auto Pixels = [&](TZOLTreeList* L) {
        const TPoint S = L->ClientToScreen({0, 0});
        return Null->Compose(Bounds(S.X, S.Y, L->Width(), L->Height()));
    };
    // Eight rows down the view begins at Row 6, so the place where Row 10 was deleted is among the
    // rows compared.
    for (TZOLTreeList* L : {List, Batch})
        L->SubClass()->Content()->SetViewport({0, 8 * RowHeight});
    PumpMessages();
    WriteControlPng("treelist-one-at-a-time", Null, List);
    EXPECT_EQ(Pixels(List), Pixels(Batch));
}

// A node that comes while a handler would see its processing is processed at once; one that came with
// none waits and is processed without telling a handler assigned since. The hot row and an open editor
// go as the node comes, as when it was processed at once.
TEST_F(TreeListControl, InsertionsWaitOnlyWhileNoOneSeesThemProcessed)
{
    Fill();
    Integer Calculated = 0, Filtered = 0;
    Engine->OnCalculated = On<TNotifyEvent>([&](TObject*) { ++Calculated; });
    List->RootNode()->AddChildValues({u"a"});
    List->RootNode()->AddChild()->AddValue(u"b");
    // Two nodes give two calls. The value added to b after the node itself brings no third one.
    EXPECT_EQ(Calculated, 2);
    Engine->OnCalculated = {};
    List->RootNode()->AddChildValues({u"c"});
    Engine->OnCalculated = On<TNotifyEvent>([&](TObject*) { ++Calculated; });
    // Reading the rows makes the waiting node c appear. The count stays at 2, as c came while no
    // handler was assigned.
    EXPECT_EQ(RowsText(List), "Folder Readme.txt Picture with a rather long name.png Notes Archive a b c");
    EXPECT_EQ(Calculated, 2);
    Engine->OnFilterNode =
        On<TZOLTreeListFilterNodeEvent>([&](TObject*, TZOLTreeListNode* ANode, bool& AAllow) {
            ++Filtered;
            AAllow = ANode->GetValue(0) != u"d";
        });
    List->RootNode()->AddChildValues({u"d"});
    EXPECT_EQ(Calculated, 3);
    // The filter is asked about all nodes and not just the new one: the five of Fill, then a, b, c
    // and d.
    EXPECT_EQ(Filtered, 9);
    // With both handlers gone, the insertions below are of the kind that waits. The hot row and
    // the editor must be dropped all the same.
    Engine->OnFilterNode = {};
    Engine->OnCalculated = {};

    const TRect Notes = RowRect(3);
    // The pointer has to rest on Notes first, so that there is a hot object to lose.
    Null->MouseMove(List->ClientToScreen(Notes.CenterPoint()));
    PumpMessages();
    EXPECT_EQ(Engine->HotObject(), List->RootNode()->GetChild(1));
    List->RootNode()->AddChildValues({u"e"});
    EXPECT_EQ(Engine->HotObject(), nullptr);

    List->OptionsBehavior()->SetEditing(true);
    Engine->SetFocusedObject(List->RootNode()->GetChild(1));
    Engine->EditingController()->StartEditing(List->RootNode()->GetChild(1), List->Columns()->Items(0),
                                              false);
    ASSERT_TRUE(Engine->EditingController()->IsEditing());
    List->RootNode()->AddChildValues({u"f"});
    EXPECT_FALSE(Engine->EditingController()->IsEditing());
    // The last argument asks for a delayed start. Here no editor is open yet, and the insertion
    // has to drop the pending start instead.
    Engine->EditingController()->StartEditing(List->RootNode()->GetChild(1), List->Columns()->Items(0), true);
    List->RootNode()->AddChildValues({u"g"});
    EXPECT_FALSE(Engine->EditingController()->IsDelayedStartPending());
}

TEST_F(TreeListControl, AFingerPansTheRowsAFlickGlidesOnAndATapFocuses)
{
    zoUpdating(*Engine, [&] {
        for (Integer I = 0; I < 50; ++I)
            List->RootNode()->AddChildValues({u"Row " + IntToStr(I)});
    });
    PumpMessages();
    const TPoint Start = List->ClientToScreen({100, 150});
    Null->TouchDown(1, Start);
    PumpMessages();
    // 10 pixels in 100 ms is a slow pan: the rows move by exactly the finger's 60 pixels.
    for (Integer Y = 10; Y <= 60; Y += 10) {
        Wait(100);
        Null->TouchMove(1, Start - TPoint{0, Y});
        PumpMessages();
    }
    Null->TouchUp(1, Start - TPoint{0, 60});
    PumpMessages();
    EXPECT_EQ(Engine->Viewport().Y, 60) << "the rows follow the finger";

    Wait(1000);
    Null->TouchDown(1, Start);
    // 20 pixels in 10 ms is twenty times as fast, which makes the release a flick.
    for (Integer Y = 20; Y <= 60; Y += 20) {
        Wait(10);
        Null->TouchMove(1, Start - TPoint{0, Y});
        PumpMessages();
    }
    Null->TouchUp(1, Start - TPoint{0, 60});
    PumpMessages();
    const Integer Released = Engine->Viewport().Y;
    // The first pan left 60 and this one adds 60. The margin up to 160 allows for a glide that has
    // just begun.
    EXPECT_GE(Released, 120);
    EXPECT_LT(Released, 160);
    Wait(500);
    EXPECT_GT(Engine->Viewport().Y, Released + 100) << "the flick glides on";

    // Gives the glide time to end, so that the row aimed at is still under the finger when the tap
    // comes.
    Wait(1000);
    // The first visible row may be partly cut off, so the one after it is tapped. With a flat list
    // the row index is also the number in the text.
    const TPoint Row = List->ClientToScreen(RowRect(Content()->RowCells()->FirstVisible() + 1).CenterPoint());
    Null->TouchDown(1, Row);
    Null->TouchUp(1, Row);
    PumpMessages();
    ASSERT_NE(Engine->FocusedNode(), nullptr);
    EXPECT_EQ(Engine->FocusedNode()->GetValue(0),
              u"Row " + IntToStr(Content()->RowCells()->FirstVisible() + 1));
}

TEST_F(TreeListControl, KeysAndClicksOnTheFormMoveTheFocusSortAndExpand)
{
    Fill();
    ClickOnce(Null, List, {RowRect(1).Left + 100, RowRect(1).Top + 4});
    EXPECT_TRUE(List->Focused());
    EXPECT_EQ(List->FocusedNode(), Parent->GetChild(0));
    Null->KeyDown(VK_DOWN);
    Null->KeyUp(VK_DOWN);
    PumpMessages();
    EXPECT_EQ(List->FocusedNode(), Parent->GetChild(1));
    // A click on the header's check box checks every top-level node; one beside it sorts.
    const TRect Box = Content()->ColumnBar()->Column(0)->CheckBoxRect();
    ClickOnce(Null, List, Box.CenterPoint());
    EXPECT_TRUE(Parent->GetChecked());
    const TRect Header = Content()->ColumnBar()->Column(0)->Bounds();
    // 60 pixels into the header is beside its check box, so the click sorts by the column.
    ClickOnce(Null, List, {Header.Left + 60, Header.Top + 4});
    EXPECT_EQ(Engine->GetSortByList()->Count(), 1);
    EXPECT_EQ(UTF8Encode(List->RootNode()->GetChild(0)->GetValue(0)), "Archive");
    // The expand button folds the parent.
    const Integer Row = Engine->GetRowIndex(Parent);
    TZOLTreeListNodeViewInfo* Node = Content()->NodeViewInfo();
    Node->Initialize(Parent);
    ClickOnce(
        Null, List,
        {RowRect(Row).Left + Node->ExpandButtonRect.Left + 2, RowRect(Row).Top + RowRect(Row).Height() / 2});
    EXPECT_FALSE(Parent->Expanded());
}

TEST_F(TreeListControl, FocusFirstNodeFocusedNodeDataAndTheSearchFocus)
{
    // The list is still empty, so there is no node to focus and the call leaves the focus at null.
    List->FocusFirstNode();
    EXPECT_EQ(List->FocusedNode(), nullptr);
    List->FocusFromSearch();
    EXPECT_TRUE(List->Focused());
    Fill();
    int Tag = 0;
    // Nodes are found by the address kept in Data. Tag and Other both hold 0, so their values
    // could not tell them apart.
    Parent->GetChild(1)->Data = &Tag;
    // Folding hides the node looked for, so focusing it has to expand the parent again.
    Parent->SetExpanded(false);
    List->SetFocusedNodeData(&Tag);
    EXPECT_EQ(List->FocusedNode(), Parent->GetChild(1));
    EXPECT_TRUE(Parent->Expanded());
    int Other = 0;
    List->SetFocusedNodeData(&Other);
    // Data that no node carries clears the focus instead of leaving it on the last node.
    EXPECT_EQ(List->FocusedNode(), nullptr);
    List->FocusFirstNode();
    EXPECT_EQ(List->FocusedNode(), Parent);
}

TEST_F(TreeListControl, ColumnsAreCopiedAndAnOpaqueBackgroundPaintsOpaque)
{
    Fill();
    std::unique_ptr<TZOLTreeList> Other(TZOLTreeList::Create(nullptr));
    Other->SetColumns(List->Columns());
    // Changed after the copy was made: the other list must still say Name.
    List->Columns()->Items(0)->SetCaption(u"Changed");
    EXPECT_EQ(Other->Columns()->Count(), 2);
    EXPECT_EQ(UTF8Encode(Other->Columns()->Items(0)->Caption()), "Name");
    EXPECT_TRUE(List->ControlStyle().Contains(TControlStyleItem::csOpaque));
}

TEST_F(TreeListControl, PaintsColumnsGroupsSelectionFocusCheckBoxesAndButtonsInLightAndDark)
{
    Fill();
    TGroupNamer Namer;
    Engine->OnGetNodeGroup = TZOLTreeListGetNodeGroupEvent(&Namer, &TGroupNamer::Name);
    List->OptionsBehavior()->SetGroups(true);
    // The grouping handler was assigned after the nodes were made, so the groups are built again
    // with it.
    Engine->Regroup();
    Engine->Sort(List->Columns()->Items(0), TZOLSortDirection::sdAscending, true);
    Engine->Sort(List->Columns()->Items(1), TZOLSortDirection::sdDescending, false);
    List->SetFocus();
    Engine->SetFocusedObject(Parent->GetChild(0));
    PumpMessages();
    // Dark comes first so that the shared resources are back in light mode when the loop ends.
    for (const bool Dark : {true, false}) {
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, Dark, TZOLColorSchema::Default());
        PumpMessages();
        WriteControlPng(Dark ? "treelist-dark" : "treelist", Null, List);
        TZOLStyleTreeList* S = List->Style();
        // The group header, the focused and selected row, an odd row, and the rows below the data.
        const Integer Group = Engine->GetRowIndex(Engine->Groups()->Items(0));
        ASSERT_GE(Group, 0);
        // Sampled two pixels below the top of the row, above the text.
        EXPECT_EQ(Pixel({150, RowRect(Group).Top + 2}), Rgb(S->GroupHeaderColor()->GetValue()));
        const Integer Focused = Engine->GetRowIndex(Parent->GetChild(0));
        TAlphaColor Back, Text;
        Engine->GetRowColors(Engine->Rows()[size_t(Focused)].Odd, Back, Text, Parent->GetChild(0));
        // The columns end at 2 + 160 + 100 = 262, so at 280 there is no text, just the row's
        // background.
        EXPECT_EQ(Pixel({280, RowRect(Focused).Top + 2}), Rgb(Back));
        const Integer Last = Content()->RowCells()->Count() - 1;
        // The stripes go on below the data: after an odd last row comes an even colour, and the
        // other way round.
        const bool BelowOdd = !Engine->Rows()[size_t(Last)].Odd;
        EXPECT_EQ(Pixel({150, RowRect(Last).Bottom + 3}),
                  Rgb((BelowOdd ? S->RowColor2() : S->RowColor1())->GetValue()));
    }
}

TEST_F(TreeListControl, DraggingAHeaderEdgeResizesAndDraggingAHeaderMovesOrHidesTheColumn)
{
    Fill();
    TZOLTreeListColumnBarViewInfo* Bar = Content()->ColumnBar();
    const auto Drag = [&](TPoint AFrom, TPoint ATo) {
        // Moves the clock on by a second, so that the presses of two drags in a row do not make a
        // double click.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->MouseMove(List->ClientToScreen(AFrom));
        Null->MouseDown(TMouseButton::mbLeft, List->ClientToScreen(AFrom));
        PumpMessages();
        // The way is covered in four steps, as a real drag sends moves between press and release.
        // At I = 4 the point is exactly ATo.
        for (Integer I = 1; I <= 4; ++I)
            Null->MouseMove(List->ClientToScreen(
                {AFrom.X + (ATo.X - AFrom.X) * I / 4, AFrom.Y + (ATo.Y - AFrom.Y) * I / 4}));
        PumpMessages();
        Null->MouseUp(TMouseButton::mbLeft, List->ClientToScreen(ATo));
        PumpMessages();
    };
    const TRect First = Bar->Column(0)->Bounds();
    // From 2 pixels before the edge to 38 after it is a move of 40, which takes the column from
    // 160 to 200.
    Drag({First.Right - 2, First.Top + 5}, {First.Right + 38, First.Top + 5});
    EXPECT_EQ(List->Columns()->Items(0)->Width(), 200);
    // Moving "Size" onto "Name" puts it first, once the order may be customized.
    const TRect Second = Bar->Column(1)->Bounds();
    // The order may not be customized yet, so this first attempt must leave Size in second place.
    Drag({Second.Left + 20, Second.Top + 5}, {Bar->Column(0)->Bounds().Left + 30, Second.Top + 5});
    EXPECT_EQ(List->Columns()->Items(1)->GetDrawIndex(), 1);
    List->OptionsCustomizing()->SetColumnOrder(true);
    // The same drag again, with the bounds read afresh, as they follow the current layout.
    Drag({Bar->Column(1)->Bounds().Left + 20, Second.Top + 5},
         {Bar->Column(0)->Bounds().Left + 30, Second.Top + 5});
    EXPECT_EQ(List->Columns()->Items(1)->GetDrawIndex(), 0);
    // Off the bar the column hides only with ColumnVisibility.
    List->OptionsCustomizing()->SetColumnVisibility(true);
    // The bar counts columns by their place on screen, the collection by the order they were
    // added. After the move, place 1 is Name, which is item 0 in the check below.
    const TRect Now = Bar->Column(1)->Bounds();
    Drag({Now.Left + 20, Now.Top + 5}, {Now.Left + 20, Now.Top + 120});
    EXPECT_FALSE(List->Columns()->Items(0)->Visible());
}

// ---- Painting events ----

// Magenta: the same pixel in either byte order.
constexpr TColor Probe = TColor(0xFF00FF);

TEST_F(TreeListControl, ACustomDrawHandlerPaintsInPlaceOfItsPartOnlyWhenItReportsItHandled)
{
    Fill();
    TZOLTreeListNode* Notes = List->RootNode()->GetChild(1);
    const Integer Row = Engine->GetRowIndex(Notes);
    // The handlers read this through a reference when they paint, so one assignment serves both
    // passes of the loop.
    bool Handled = false;
    const auto CellHandler = [&](TObject*, TCanvas* C, TZOLTreeListNodeCustomDrawData& AData,
                                 bool& AHandled) {
        // Other cells return with AHandled untouched and are painted as usual.
        if (AData.Node != Notes || AData.ValueIndex != 1) return;
        // Fills the cell in both passes. When the handler does not report it handled, the normal
        // painting goes over the fill and the area is no longer one colour.
        zoFillRect(C, AData.Bounds, Probe);
        AHandled = Handled;
    };
    // The row and the cell less their grid lines.
    const auto RowArea = [&] {
        TRect R = RowRect(Row);
        --R.Bottom;
        return R;
    };
    const auto CellArea = [&] {
        const TRect& Column = Content()->ColumnBar()->Column(1)->Bounds();
        return Rect(Column.Left, RowArea().Top, Column.Right - 1, RowArea().Bottom);
    };
    // Area is a function because the rectangle is asked for after the repaint, from the layout of
    // that moment.
    const struct
    {
        const char* Part;
        std::function<void()> Assign;
        std::function<TRect()> Area;
    } Cases[] = {
        {"columnbar",
         [&] {
             Engine->OnCustomDrawColumnBar =
                 On<TZOLTreeListCustomDrawColumnBarEvent>([&](TObject*, TCanvas* C, const TRect& R, bool& H) {
                     zoFillRect(C, R, Probe);
                     H = Handled;
                 });
         },
         [&] { return Content()->ColumnBar()->Bounds(); }},
        {"node",
         [&] {
             Engine->OnCustomDrawNode = On<TZOLTreeListCustomDrawNodeEvent>(
                 [&](TObject*, TCanvas* C, const TRect& R, TZOLTreeListNode* ANode, bool& H) {
                     if (ANode != Notes) return;
                     zoFillRect(C, R, Probe);
                     H = Handled;
                 });
         },
         RowArea},
        {"cell", [&] { Engine->OnCustomDrawNodeCell = On<TZOLTreeListCustomDrawNodeCellEvent>(CellHandler); },
         CellArea},
        {"cellvalue",
         [&] { Engine->OnCustomDrawNodeCellValue = On<TZOLTreeListCustomDrawNodeCellEvent>(CellHandler); },
         [&] { return CellTextRect(Notes, 1); }},
    };
    for (const auto& Case : Cases) {
        Case.Assign();
        for (const bool H : {true, false}) {
            Handled = H;
            Repaint();
            if (H) WriteControlPng(std::string("treelist-customdraw-") + Case.Part, Null, List);
            // Compared with H, so it checks both ways: one colour throughout when handled, and not
            // when unhandled.
            EXPECT_EQ(Uniform(Case.Area(), ColorToRgbPixel(Probe)), H) << Case.Part << ", handled " << H;
        }
        // Clears all four handlers, so the next part is tested with just its own.
        Engine->OnCustomDrawColumnBar = {};
        Engine->OnCustomDrawNode = {};
        Engine->OnCustomDrawNodeCell = {};
        Engine->OnCustomDrawNodeCellValue = {};
    }
}

TEST_F(TreeListControl, TheDisplayTextAndTheCellStyleHandlersChangeTheDrawnText)
{
    Fill();
    TZOLTreeListNode* Notes = List->RootNode()->GetChild(1);
    const TRect Text = CellTextRect(Notes, 1);
    Repaint();
    const auto Plain = InkSpan(Text);
    ASSERT_GE(Plain.first, 0);
    EXPECT_LT(Plain.first, 2) << "left aligned";

    // Captured by reference: empty for the alignment check, then set to bold below without
    // assigning the handler again.
    TFontStyles Styles;
    Engine->OnGetNodeCellStyle = On<TZOLTreeListGetNodeCellStyleEvent>(
        [&](TObject*, TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn, TFontStyles& AStyles,
            TAlignment& AAlignment) {
            // Leaving the arguments alone keeps the usual style for the other cells, which the
            // check on the next row relies on.
            if (ANode != Notes || AColumn != List->Columns()->Items(1)) return;
            AStyles = Styles;
            AAlignment = TAlignment::taRightJustify;
        });
    Repaint();
    const auto Right = InkSpan(Text);
    EXPECT_GT(Right.second, Text.Width() - 3) << "right aligned";
    // Right alignment moves the text but does not change its width.
    EXPECT_EQ(Right.second - Right.first, Plain.second - Plain.first);
    Styles = {TFontStyle::fsBold};
    Repaint();
    WriteControlPng("treelist-cellstyle-bold", Null, List);
    const auto Bold = InkSpan(Text);
    EXPECT_GT(Bold.second - Bold.first, Right.second - Right.first);
    // The style stays with its cell: the next row's cell is plain and left aligned again.
    EXPECT_LT(InkSpan(CellTextRect(List->RootNode()->GetChild(2), 1)).first, 2);

    UnicodeString Shown = u"";
    Engine->OnGetNodeCellDisplayText = On<TZOLTreeListGetNodeCellDisplayTextEvent>(
        [&](TObject*, TZOLTreeListNode* ANode, Integer AValueIndex, UnicodeString& AText) {
            if (ANode == Notes && AValueIndex == 1) AText = Shown;
        });
    Repaint();
    EXPECT_EQ(InkSpan(Text).first, -1) << "an empty display text draws nothing";
    Shown = u"1 KB (1,024 bytes)";
    Repaint();
    WriteControlPng("treelist-displaytext", Null, List);
    // The style handler is still assigned, so both spans are bold and the gain comes from the
    // longer text.
    EXPECT_GT(InkSpan(Text).second - InkSpan(Text).first, Bold.second - Bold.first);
}

TEST_F(TreeListControl, RowsOfTheirOwnHeightStackPaintAndScrollRowByRow)
{
    // Heights repeat as 18, 30 and 42, so neighbouring rows differ and a layout with one common
    // height cannot pass.
    const auto HeightOf = [](Integer AIndex) { return 18 + AIndex % 3 * 12; };
    zoUpdating(*Engine, [&] {
        List->OptionsView()->SetCheckBoxes(true);
        for (Integer I = 0; I < 30; ++I)
            List->RootNode()->AddChildValues({u"Row " + IntToStr(I)});
        Engine->OnGetNodeHeight =
            On<TZOLTreeListGetNodeHeightEvent>([&](TObject*, TZOLTreeListNode* ANode, Integer& AHeight) {
                AHeight = HeightOf(ANode->GetIndex());
            });
    });
    PumpMessages();
    WriteControlPng("treelist-rowheights", Null, List);
    const Integer Top = Content()->GetViewItemsArea().Top;
    for (Integer I = 0; I < 30; ++I) {
        // One more pixel for the grid line.
        EXPECT_EQ(RowRect(I).Height(), HeightOf(I) + 1) << I;
        if (I > 0) {
            EXPECT_EQ(RowRect(I).Top, RowRect(I - 1).Bottom) << I;
        }
    }
    // A tall row centres its check box and paints its grid line at its own bottom.
    TZOLTreeListNodeViewInfo* Node = Content()->NodeViewInfo();
    Node->Initialize(List->RootNode()->GetChild(2), RowRect(2).Height(), 0);
    // Centred in the 42 pixels above the grid line, not in all 43: a box 16 high would start at
    // 13.
    EXPECT_EQ(Node->CheckBoxRect.Top, (HeightOf(2) - Node->CheckBoxRect.Height()) / 2);
    EXPECT_EQ(Pixel({150, RowRect(2).Bottom - 1}), Rgb(List->Style()->GridColor()->GetValue()));

    Content()->ScrollByLines(4, false);
    EXPECT_EQ(Content()->RowCells()->FirstVisible(), 4);
    // The four rows passed measure 19 + 31 + 43 + 19 = 112 pixels, so the scroll must add up their
    // real heights.
    EXPECT_EQ(RowRect(4).Top, Top);
    Content()->ScrollByLines(1, true);
    EXPECT_EQ(RowRect(3).Top, Top);
    // The wheel scrolls by rows too.
    Engine->ScrollByLines(2, TZOLMouseWheelDirection::mwdDown);
    EXPECT_EQ(RowRect(5).Top, Top);
    Engine->MakeVisible(List->RootNode()->GetChild(29));
    // The last row ends exactly at the bottom of the area, with no empty space after it.
    EXPECT_EQ(RowRect(29).Bottom, Content()->GetViewItemsArea().Bottom);
    Engine->MakeTop(List->RootNode()->GetChild(10));
    // The rows below row 10 are far taller than the view, so it can really reach the top.
    EXPECT_EQ(RowRect(10).Top, Top);
    PumpMessages();
    WriteControlPng("treelist-rowheights-scrolled", Null, List);
    EXPECT_EQ(Pixel({150, RowRect(10).Bottom - 1}), Rgb(List->Style()->GridColor()->GetValue()));
}

TEST_F(TreeListControl, ACutCellTextShowsInFullAsAHintOverItselfAndAFittingOneShowsNone)
{
    Fill();
    List->SetShowHint(true);
    const auto HintShown = [] {
        THintWindow* W = Application()->HintWindow();
        return W && W->HandleAllocated() && IsWindowVisible(W->Handle());
    };
    // Cancels a hint still showing, moves the mouse and then passes the hint pause by 10 ms, so a
    // hint seen afterwards belongs to P.
    const auto Hover = [&](TPoint P) {
        Application()->CancelHint();
        Null->MouseMove(List->ClientToScreen(P));
        PumpMessages();
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + Application()->HintPause() + 10);
        PumpMessages();
    };
    TZOLTreeListNode* Long = Parent->GetChild(1);
    // The picture's name is wider than its column of 160, so its cell is the one that is cut.
    const TRect Cut = CellTextRect(Long, 0);
    Hover({Cut.Left + 10, Cut.Top + 2});
    ASSERT_TRUE(HintShown());
    THintWindow* W = Application()->HintWindow();
    const TRect Screen = Form->BoundsRect();
    WritePng("treelist-cellhint", Null->Compose(Screen), Screen.Width(), Screen.Height());
    EXPECT_EQ(W->ClassType(), TZOLHintWindow::StaticClass());
    EXPECT_EQ(UTF8Encode(W->Caption()), "Picture with a rather long name.png");
    // Its text lies on the cell's text, the hint's insets outside it.
    const TPoint Text = List->ClientToScreen(Cut.TopLeft());
    // The window starts 8 pixels left of the cell's text, which leaves its own text right over the
    // cell's.
    EXPECT_EQ(W->Left(), Text.X - 8);
    EXPECT_LT(W->Top(), Text.Y + 1);
    EXPECT_GT(W->Width(), Cut.Width());
    // "Readme.txt" and "12 KB" fit.
    const TRect Fits = CellTextRect(Parent->GetChild(0), 0);
    Hover({Fits.Left + 10, Fits.Top + 2});
    EXPECT_FALSE(HintShown());
    // The size of the same row, 1.4 MB, has room. The hint goes by the cell under the mouse and
    // not by the row.
    const TRect Size = CellTextRect(Long, 1);
    Hover({Size.Left + 5, Size.Top + 2});
    EXPECT_FALSE(HintShown());
    List->OptionsBehavior()->SetCellHints(false);
    // The cell that gave a hint at first gives none once the option is off.
    Hover({Cut.Left + 10, Cut.Top + 2});
    EXPECT_FALSE(HintShown());
    Application()->CancelHint();
}

TEST_F(TreeListControl, TheIncrementalSearchHighlightsTheMatchInTheFocusedRow)
{
    Fill();
    List->OptionsBehavior()->SetIncSearchColumnIndex(0);
    List->SetFocus();
    Engine->SetFocusedObject(Parent);
    PumpMessages();
    // Typed in small letters, it still finds Readme.txt, so the search ignores case, and it moves
    // the focus there from Folder.
    Type(u"rea");
    TZOLTreeListNode* Readme = Parent->GetChild(0);
    ASSERT_EQ(List->FocusedNode(), Readme);
    PumpMessages();
    WriteControlPng("treelist-incsearch", Null, List);
    const TRect Text = CellTextRect(Readme, 0);
    const uint32_t Highlight = Rgb(List->Style()->IncSearchColor()->GetValue());
    EXPECT_EQ(Pixel({Text.Left + 1, Text.Top + 1}), Highlight);
    // Measured as the cell writes it, with a capital R, since that is the width painted.
    const Integer Matched = zoMeasureText(List->Font(), u"Rea").cx;
    EXPECT_NE(Pixel({Text.Left + Matched + 2, Text.Top + 1}), Highlight) << "only the match";
    EXPECT_FALSE(Shows(CellTextRect(Readme, 1), Highlight)) << "only the searched column";
    Press(VK_ESCAPE);
    // Escape ends the search, so the same pixel loses the highlight.
    EXPECT_NE(Pixel({Text.Left + 1, Text.Top + 1}), Highlight);
}

TEST_F(TreeListControl, ABackgroundColourWithAlphaMakesTheControlTransparentAtOnce)
{
    const struct
    {
        TAlphaColor Color;
        bool Opaque;
    } Cases[] = {{claDefault, true}, {TAlphaColor(0xFF204060), true}, {TAlphaColor(0x80204060), false}};
    for (const auto& Case : Cases) {
        // No messages are pumped before the check, so the flag has to change within SetValue. The
        // alpha byte decides: 0xFF is opaque, 0x80 is not.
        List->Style()->BackgroundColor()->SetValue(Case.Color);
        EXPECT_EQ(List->ControlStyle().Contains(TControlStyleItem::csOpaque), Case.Opaque)
            << std::hex << Cardinal(Case.Color);
    }
}

// Records the editing events.
struct TEditLog
{
    // Pairs of column and row, in the order the events came.
    std::vector<std::pair<Integer, Integer>> Editing, Edited;
    void OnEditing(TObject*, Integer AColumn, Integer ARow, UnicodeString& AValue)
    {
        Editing.push_back({AColumn, ARow});
        // Marks the value on its way into the node, so a stored text shows by its ! that it passed
        // through this event.
        AValue += u"!";
    }
    void OnEdited(TObject*, Integer AColumn, Integer ARow) { Edited.push_back({AColumn, ARow}); }
    // A plain component: no in-place editor.
    TComponent* CreatePlain(TObject*, const TZOLInplaceInfo&, bool& AHandled)
    {
        AHandled = true;
        // Kept to show that the handler ran; the test just compares it with null.
        return Plain = TComponent::Create(nullptr);
    }
    TComponent* Plain = nullptr;
};

class TreeListEditing : public TreeListControl
{
protected:
    void SetUp() override
    {
        // The base comes first, as it creates the list that Fill and the handlers need.
        TreeListControl::SetUp();
        Fill();
        List->OptionsBehavior()->SetEditing(true);
        Engine->OnEditing = TZOLTreeListEditingEvent(&Log, &TEditLog::OnEditing);
        Engine->OnEdited = TZOLTreeListEditedEvent(&Log, &TEditLog::OnEdited);
        List->SetFocus();
        PumpMessages();
    }
    void Key(Word AKey)
    {
        Null->KeyDown(AKey);
        Null->KeyUp(AKey);
        PumpMessages();
    }
    [[nodiscard]] TZOLTreeListEditingController* Controller() const { return Engine->EditingController(); }
    // Null both when no editor is open and when the open one is not a TZOLEdit, so tests assert it
    // before using it.
    [[nodiscard]] TZOLEdit* Editor() const { return dynamic_cast<TZOLEdit*>(Controller()->Edit()); }
    // The engine's handlers point here. The form goes in TearDown, while the log still exists.
    TEditLog Log;
};

TEST_F(TreeListEditing, EnterOpensTheCellEnterStoresItAndEscapeLeavesItUnchanged)
{
    Engine->SetFocusedObject(Parent->GetChild(0));
    // Return edits the cell in the focused column, here the size.
    List->SetFocusedColumn(List->Columns()->Items(1));
    Key(VK_RETURN);
    ASSERT_NE(Editor(), nullptr);
    // There is no ! yet: the editing event comes when the value is stored, not when the editor
    // opens.
    EXPECT_EQ(UTF8Encode(Editor()->Text()), "12 KB");
    const TRect Cell = Controller()->Params().Bounds;
    EXPECT_EQ(Cell.Left, Content()->ColumnBar()->Column(1)->Bounds().Left);
    Null->TypeText(u"13 KB");
    PumpMessages();
    Key(VK_RETURN);
    EXPECT_FALSE(Controller()->IsEditing());
    // The typed text replaced 12 KB as a whole, as the editor opens with its text selected.
    EXPECT_EQ(UTF8Encode(Parent->GetChild(0)->GetValue(1)), "13 KB!");
    const Integer Row = Engine->AbsoluteVisibleNodes()->IndexOf(Parent->GetChild(0));
    EXPECT_EQ(Log.Edited, (std::vector<std::pair<Integer, Integer>>{{1, Row}}));
    EXPECT_TRUE(List->Focused());

    Key(VK_F2);
    ASSERT_TRUE(Controller()->IsEditing());
    Null->TypeText(u"zzz");
    PumpMessages();
    Key(VK_ESCAPE);
    EXPECT_FALSE(Controller()->IsEditing());
    // Still a single !, so Escape neither stored zzz nor wrote the old value through the event
    // again.
    EXPECT_EQ(UTF8Encode(Parent->GetChild(0)->GetValue(1)), "13 KB!");
}

TEST_F(TreeListEditing, DownStaysInAnEditorThatWantsArrowsAndScrollingClosesWithoutStoring)
{
    Engine->SetFocusedObject(Parent);
    Key(VK_RETURN);
    ASSERT_TRUE(Controller()->IsEditing());
    Null->TypeText(u"Dir");
    PumpMessages();
    // The text edit asks for the arrow keys itself (its dialog code is 129).
    ASSERT_EQ(Editor()->Perform(WM_GETDLGCODE) & DLGC_WANTARROWS, DLGC_WANTARROWS);
    // A variable, because the controller takes the key by reference.
    Word Down = VK_DOWN;
    Controller()->EditKeyDown(Controller()->Edit(), Down, {});
    EXPECT_TRUE(Controller()->IsEditing());
    Key(VK_RETURN);
    EXPECT_EQ(UTF8Encode(Parent->GetValue(0)), "Dir!");
    // With the editor closed, the same key moves the focus to the next row.
    Key(VK_DOWN);
    EXPECT_EQ(List->FocusedNode(), Parent->GetChild(0));
    Key(VK_RETURN);
    ASSERT_TRUE(Controller()->IsEditing());
    Null->TypeText(u"lost");
    PumpMessages();
    // Reports a layout change directly, in place of a real scroll. The editor closes and the typed
    // text is dropped.
    Engine->Changed(cccnLayout);
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(UTF8Encode(Parent->GetChild(0)->GetValue(0)), "Readme.txt");
}

TEST_F(TreeListEditing, ADelayedStartWaitsOneDoubleClickTimeAndASortWaitsForTheEditor)
{
    Controller()->StartEditing(Parent, nullptr, true);
    EXPECT_TRUE(Controller()->IsDelayedStartPending());
    EXPECT_FALSE(Controller()->IsEditing());
    // Goes 20 ms past the double-click time, so the start falls due and runs at the next pump.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + GetDoubleClickTime() + 20);
    PumpMessages();
    EXPECT_TRUE(Controller()->IsEditing());
    EXPECT_FALSE(Controller()->IsDelayedStartPending());
    Engine->Sort(List->Columns()->Items(0), TZOLSortDirection::sdAscending, true);
    // The sort was asked for while the editor was open, so the order has not changed yet.
    EXPECT_EQ(UTF8Encode(List->RootNode()->GetChild(0)->GetValue(0)), "Folder");
    Controller()->CancelPending();
    Engine->Resort();
    EXPECT_EQ(UTF8Encode(List->RootNode()->GetChild(0)->GetValue(0)), "Archive");
}

TEST_F(TreeListEditing, TheDefaultEditorTakesTheTreeListsEditorStyles)
{
    std::unique_ptr<TZOLStyleEdit> Own(TZOLStyleEdit::Create(nullptr));
    Own->ColorContent()->SetValue(TAlphaColor(0xFF336699));
    List->SetStyleInplaceEdit(Own.get());
    // Changes the source after it was handed over. The list must keep the first colour, and so
    // must the editor it opens.
    Own->ColorContent()->SetValue(TAlphaColor(0xFF000000));
    EXPECT_EQ(List->StyleInplaceEdit()->ColorContent()->GetValue(), TAlphaColor(0xFF336699)) << "a copy";
    List->StyleInplaceEditButton()->GetColor(0)->SetValue(TAlphaColor(0xFF112233));
    Engine->SetFocusedObject(Parent);
    Key(VK_RETURN);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Style()->ColorContent()->GetValue(), TAlphaColor(0xFF336699));
    EXPECT_EQ(Editor()->StyleButton()->GetColor(0)->GetValue(), TAlphaColor(0xFF112233));
    Key(VK_ESCAPE);
}

TEST_F(TreeListEditing, AHiddenCellCannotBeEditedAndAPlainEditorIsClosedAtOnce)
{
    Parent->SetExpanded(false);
    PumpMessages();
    // Folding the parent has taken the child's row away. The call raises and leaves no
    // half-started edit behind.
    EXPECT_THROW(Controller()->StartEditing(Parent->GetChild(0), nullptr, false), EZOLTreeListException);
    EXPECT_FALSE(Controller()->IsEditing());
    Engine->OnEditCreate = TZOLTreeListEditCreateEvent(&Log, &TEditLog::CreatePlain);
    Controller()->StartEditing(Parent, nullptr, false);
    EXPECT_NE(Log.Plain, nullptr);
    // The handler ran and its component was taken, but without the in-place interface it cannot
    // edit, so editing ends within the call.
    EXPECT_FALSE(Controller()->IsEditing());
    PumpMessages();
}

} // namespace
