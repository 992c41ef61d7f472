#include "ZOL.UI.Controls.TreeList.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.TreeList.Editing.h"
#include "ZOL.UI.TreeList.Sorting.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "UI.Forms.h"
#include "UI.Monitors.h"

#include <memory>

namespace {

struct TGroupNamer
{
    void Name(TObject*, TZOLTreeListNode* ANode, UnicodeString& AName)
    {
        AName = ANode->GetValue(0) == u"Archive" ? u"Older files" : u"Recent files";
    }
};

// A tree list of 300 x 200 on a white form: two columns, a group, a parent with two children, check
// boxes.
class TreeListControl : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 340, 240);
        Form->SetColor(clWhite);
        List = TZOLTreeList::Create(Form.get());
        List->SetBoundsRect(Rect(10, 10, 310, 210));
        List->SetParent(Form.get());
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
    [[nodiscard]] TRect RowRect(Integer ARow) const
    {
        return Content()->RowCells()->Cells(ARow)->GetAbsoluteBounds();
    }
    [[nodiscard]] uint32_t Pixel(TPoint P) { return PixelAt(Null, List, P); }
    [[nodiscard]] static uint32_t Rgb(TAlphaColor AColor) { return Cardinal(AColor) & 0xFFFFFF; }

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
    ASSERT_EQ(C->RowCells()->Count(), 5);
    const Integer Height = C->GetNodeHeight();
    EXPECT_EQ(Height, zoFontTextHeight(List->Font()) + 8);
    // One more pixel for the horizontal grid line.
    EXPECT_EQ(RowRect(0), Rect(2, 2 + BarHeight, 298, 2 + BarHeight + Height + 1));
    EXPECT_EQ(RowRect(1).Top, RowRect(0).Bottom);
    // Children are indented by one expand button and a gap.
    TZOLTreeListNodeViewInfo* Node = C->NodeViewInfo();
    Node->Initialize(Parent);
    const Integer Left0 = Node->CheckBoxRect.Left;
    Node->Initialize(Parent->GetChild(0));
    EXPECT_EQ(Node->CheckBoxRect.Left - Left0, List->Style()->RowExpandButton()->GetFrameSize().cx + 5);
    List->OptionsView()->Columns()->SetVisible(false);
    PumpMessages();
    EXPECT_EQ(RowRect(0).Top, 2);
}

TEST_F(TreeListControl, AutoWidthGivesTheSpareWidthToResizableColumnsAndDropsTheLastBorder)
{
    Fill();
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
    Bar->CalculateAutoWidth(30);
    EXPECT_GE(Bar->Column(0)->Width(), 2);
}

TEST_F(TreeListControl, RowsHitTheirPartsAndTheColumnEdgeResizes)
{
    Fill();
    TZOLTreeListNodeViewInfo* Node = Content()->NodeViewInfo();
    Node->Initialize(Parent);
    const TRect Row = RowRect(0);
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
    Hit = HitAt({Row.Left + 200, Row.Top + Row.Height() / 2});
    EXPECT_TRUE(Hit->GetHitObjectFlag(tlhtText));
    EXPECT_EQ(Hit->HitColumnViewInfo()->Column(), List->Columns()->Items(1));
    const TRect Header = Content()->ColumnBar()->Column(0)->Bounds();
    Hit = HitAt({Header.Right - 2, Header.Top + 3});
    EXPECT_TRUE(Hit->HitAtColumn());
    EXPECT_TRUE(Hit->GetHitObjectFlag(tlhtColumnResize));
    EXPECT_TRUE(Hit->HasActionPart());
    Hit = HitAt({100, 190});
    EXPECT_TRUE(Hit->HitAtContent());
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
    EXPECT_EQ(Content()->RowCells()->FirstVisible(), 2);
    EXPECT_EQ(RowRect(2).Top, Top);
    Content()->ScrollByLines(1, true);
    EXPECT_EQ(RowRect(1).Top, Top);
    Engine->MakeVisible(List->RootNode()->GetChild(40));
    EXPECT_LE(RowRect(40).Bottom, Content()->GetViewItemsArea().Bottom);
    EXPECT_GT(RowRect(40).Bottom, Content()->GetViewItemsArea().Bottom - RowRect(40).Height());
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
    List->FocusFirstNode();
    EXPECT_EQ(List->FocusedNode(), nullptr);
    List->TakeSearchFocus();
    EXPECT_TRUE(List->Focused());
    Fill();
    int Tag = 0;
    Parent->GetChild(1)->Data = &Tag;
    Parent->SetExpanded(false);
    List->SetFocusedNodeData(&Tag);
    EXPECT_EQ(List->FocusedNode(), Parent->GetChild(1));
    EXPECT_TRUE(Parent->Expanded());
    int Other = 0;
    List->SetFocusedNodeData(&Other);
    EXPECT_EQ(List->FocusedNode(), nullptr);
    List->FocusFirstNode();
    EXPECT_EQ(List->FocusedNode(), Parent);
}

TEST_F(TreeListControl, ColumnsAreCopiedAndAnOpaqueBackgroundPaintsOpaque)
{
    Fill();
    std::unique_ptr<TZOLTreeList> Other(TZOLTreeList::Create(nullptr));
    Other->SetColumns(List->Columns());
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
    Engine->Regroup();
    Engine->Sort(List->Columns()->Items(0), TZOLSortDirection::sdAscending, true);
    Engine->Sort(List->Columns()->Items(1), TZOLSortDirection::sdDescending, false);
    List->SetFocus();
    Engine->SetFocusedObject(Parent->GetChild(0));
    PumpMessages();
    for (const bool Dark : {true, false}) {
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, Dark, TZOLColorSchema::Default());
        PumpMessages();
        WriteControlPng(Dark ? "treelist-dark" : "treelist", Null, List);
        TZOLStyleTreeList* S = List->Style();
        // The group header, the focused and selected row, an odd row, and the rows below the data.
        const Integer Group = Engine->GetRowIndex(Engine->Groups()->Items(0));
        ASSERT_GE(Group, 0);
        EXPECT_EQ(Pixel({150, RowRect(Group).Top + 2}), Rgb(S->GroupHeaderColor()->GetValue()));
        const Integer Focused = Engine->GetRowIndex(Parent->GetChild(0));
        TAlphaColor Back, Text;
        Engine->GetRowColors(Engine->Rows()[size_t(Focused)].Odd, Back, Text, Parent->GetChild(0));
        EXPECT_EQ(Pixel({280, RowRect(Focused).Top + 2}), Rgb(Back));
        const Integer Last = Content()->RowCells()->Count() - 1;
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
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->MouseMove(List->ClientToScreen(AFrom));
        Null->MouseDown(TMouseButton::mbLeft, List->ClientToScreen(AFrom));
        PumpMessages();
        for (Integer I = 1; I <= 4; ++I)
            Null->MouseMove(List->ClientToScreen(
                {AFrom.X + (ATo.X - AFrom.X) * I / 4, AFrom.Y + (ATo.Y - AFrom.Y) * I / 4}));
        PumpMessages();
        Null->MouseUp(TMouseButton::mbLeft, List->ClientToScreen(ATo));
        PumpMessages();
    };
    const TRect First = Bar->Column(0)->Bounds();
    Drag({First.Right - 2, First.Top + 5}, {First.Right + 38, First.Top + 5});
    EXPECT_EQ(List->Columns()->Items(0)->Width(), 200);
    // Moving "Size" onto "Name" puts it first, once the order may be customized.
    const TRect Second = Bar->Column(1)->Bounds();
    Drag({Second.Left + 20, Second.Top + 5}, {Bar->Column(0)->Bounds().Left + 30, Second.Top + 5});
    EXPECT_EQ(List->Columns()->Items(1)->GetDrawIndex(), 1);
    List->OptionsCustomizing()->SetColumnOrder(true);
    Drag({Bar->Column(1)->Bounds().Left + 20, Second.Top + 5},
         {Bar->Column(0)->Bounds().Left + 30, Second.Top + 5});
    EXPECT_EQ(List->Columns()->Items(1)->GetDrawIndex(), 0);
    // Off the bar the column hides only with ColumnVisibility.
    List->OptionsCustomizing()->SetColumnVisibility(true);
    const TRect Now = Bar->Column(1)->Bounds();
    Drag({Now.Left + 20, Now.Top + 5}, {Now.Left + 20, Now.Top + 120});
    EXPECT_FALSE(List->Columns()->Items(0)->Visible());
}

// Records the editing events.
struct TEditLog
{
    std::vector<std::pair<Integer, Integer>> Editing, Edited;
    void OnEditing(TObject*, Integer AColumn, Integer ARow, UnicodeString& AValue)
    {
        Editing.push_back({AColumn, ARow});
        AValue += u"!";
    }
    void OnEdited(TObject*, Integer AColumn, Integer ARow) { Edited.push_back({AColumn, ARow}); }
    // A plain component: no in-place editor.
    TComponent* CreatePlain(TObject*, const TZOLInplaceInfo&, bool& AHandled)
    {
        AHandled = true;
        return Plain = TComponent::Create(nullptr);
    }
    TComponent* Plain = nullptr;
};

class TreeListEditing : public TreeListControl
{
protected:
    void SetUp() override
    {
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
    [[nodiscard]] TZOLEdit* Editor() const { return dynamic_cast<TZOLEdit*>(Controller()->Edit()); }
    TEditLog Log;
};

TEST_F(TreeListEditing, EnterOpensTheCellEnterStoresItAndEscapeLeavesItUnchanged)
{
    Engine->SetFocusedObject(Parent->GetChild(0));
    List->SetFocusedColumn(List->Columns()->Items(1));
    Key(VK_RETURN);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(UTF8Encode(Editor()->Text()), "12 KB");
    const TRect Cell = Controller()->Params().Bounds;
    EXPECT_EQ(Cell.Left, Content()->ColumnBar()->Column(1)->Bounds().Left);
    Null->TypeText(u"13 KB");
    PumpMessages();
    Key(VK_RETURN);
    EXPECT_FALSE(Controller()->IsEditing());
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
    Word Down = VK_DOWN;
    Controller()->EditKeyDown(Controller()->Edit(), Down, {});
    EXPECT_TRUE(Controller()->IsEditing());
    Key(VK_RETURN);
    EXPECT_EQ(UTF8Encode(Parent->GetValue(0)), "Dir!");
    Key(VK_DOWN);
    EXPECT_EQ(List->FocusedNode(), Parent->GetChild(0));
    Key(VK_RETURN);
    ASSERT_TRUE(Controller()->IsEditing());
    Null->TypeText(u"lost");
    PumpMessages();
    Engine->Changed(cccnLayout);
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(UTF8Encode(Parent->GetChild(0)->GetValue(0)), "Readme.txt");
}

TEST_F(TreeListEditing, ADelayedStartWaitsOneDoubleClickTimeAndASortWaitsForTheEditor)
{
    Controller()->StartEditing(Parent, nullptr, true);
    EXPECT_TRUE(Controller()->IsDelayedStartPending());
    EXPECT_FALSE(Controller()->IsEditing());
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + GetDoubleClickTime() + 20);
    PumpMessages();
    EXPECT_TRUE(Controller()->IsEditing());
    EXPECT_FALSE(Controller()->IsDelayedStartPending());
    Engine->Sort(List->Columns()->Items(0), TZOLSortDirection::sdAscending, true);
    EXPECT_EQ(UTF8Encode(List->RootNode()->GetChild(0)->GetValue(0)), "Folder");
    Controller()->CancelPending();
    Engine->Resort();
    EXPECT_EQ(UTF8Encode(List->RootNode()->GetChild(0)->GetValue(0)), "Archive");
}

TEST_F(TreeListEditing, AHiddenCellCannotBeEditedAndAPlainEditorIsClosedAtOnce)
{
    Parent->SetExpanded(false);
    PumpMessages();
    EXPECT_THROW(Controller()->StartEditing(Parent->GetChild(0), nullptr, false), EZOLTreeListException);
    EXPECT_FALSE(Controller()->IsEditing());
    Engine->OnEditCreate = TZOLTreeListEditCreateEvent(&Log, &TEditLog::CreatePlain);
    Controller()->StartEditing(Parent, nullptr, false);
    EXPECT_NE(Log.Plain, nullptr);
    EXPECT_FALSE(Controller()->IsEditing());
    PumpMessages();
}

} // namespace
