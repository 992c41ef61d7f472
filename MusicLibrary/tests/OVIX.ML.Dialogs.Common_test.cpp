/*
 * Checks the field chooser, which moves fields between an available and a chosen list, by clicks,
 * keys, drags and direct calls. NewChooser opens it with nothing chosen, and AddChosen or the
 * include button fills the chosen list. The results are read as captions in row order together
 * with the sort direction of each chosen field. Mouse points come from RowPoint, and the virtual
 * clock is moved on before a gesture so that it stands apart from earlier clicks.
 */
#include "OVIX.ML.Dialogs.Common.h"

#include "OVIX.ML.Dialogs.CalcField.h"

#include "MusicLibraryDialogsTest.h"

namespace {

TEST_F(MusicLibraryDialogs, TheChooserOffersNeitherKeyNorFileNameFields)
{
    TOVIXMLFieldChooser* Chooser = NewChooser(nullptr);
    // The whole list is compared, so the alphabetical order counts as much as the missing fields.
    EXPECT_EQ(Captions(Chooser->AvailableList()),
              (std::vector<UnicodeString>{u"Added", u"Album", u"Artist", u"Duration", u"Genre", u"Size",
                                          u"Title", u"Year"}));
    // Without a list of extra fields there is nowhere to keep calculated fields, and their buttons
    // stay hidden.
    EXPECT_FALSE(Chooser->CalcFieldButton()->Visible());
    EXPECT_FALSE(Chooser->EditButton()->Visible());
    // Only the fields with every required flag.
    Chooser->Load(Storage->DataProvider(), jebffFilterByValues, nullptr);
    const std::vector<UnicodeString> Filterable = Captions(Chooser->AvailableList());
    // Exactly one Title also shows that the second Load replaced the first list, since appending
    // would give two.
    EXPECT_EQ(std::count(Filterable.begin(), Filterable.end(), u"Title"), 1);
    EXPECT_EQ(std::count(Filterable.begin(), Filterable.end(), u"Duration"), 0);
}

TEST_F(MusicLibraryDialogs, IncludeExcludeAndMoveKeepTheChosenOrder)
{
    TOVIXMLFieldChooser* Chooser = NewChooser(nullptr);
    Integer Changes = 0;
    // A local class cannot reach the test's variables, so the counter is handed a pointer to
    // Changes.
    struct TCounter : TObject
    {
        Integer* Count;
        void Changed(TObject*) { ++*Count; }
    } Counter;
    Counter.Count = &Changes;
    Chooser->OnChange = TNotifyEvent(&Counter, &TCounter::Changed);

    EXPECT_FALSE(Chooser->IncludeButton()->Enabled());
    Select(Chooser->AvailableList(), {u"Title", u"Artist"});
    // The selection was made in code, so the test refreshes the buttons itself before it reads
    // their state.
    Chooser->UpdateButtons();
    EXPECT_TRUE(Chooser->IncludeButton()->Enabled());
    Press(Chooser->IncludeButton());
    // The fields arrive in the order of the available list, not in the order they were selected,
    // and the last one gets the focus.
    EXPECT_EQ(Captions(Chooser->ChosenList()), (std::vector<UnicodeString>{u"Artist", u"Title"}));
    EXPECT_EQ(Chooser->ChosenList()->FocusedNode()->GetValue(0), u"Title");
    // Two fields moved in one step raise one change.
    EXPECT_EQ(Changes, 1);

    // Dropped on the lower half of "Artist": after it.
    Select(Chooser->AvailableList(), {u"Year"});
    // After the row at 0 means place 1, so Year lands between Artist and Title.
    Chooser->MoveSelected(Chooser->AvailableList(), Chooser->ChosenList(),
                          TOVIXMLFieldChooser::DropIndex(Chooser->ChosenList()->RootNode()->GetChild(0),
                                                         TZOLTreeListDropTargetInsertMode::dtimAfter));
    EXPECT_EQ(Captions(Chooser->ChosenList()), (std::vector<UnicodeString>{u"Artist", u"Year", u"Title"}));

    Select(Chooser->ChosenList(), {u"Title"});
    Chooser->UpdateButtons();
    // Title is the last row, so it can only go up.
    EXPECT_FALSE(Chooser->MoveDownButton()->Enabled());
    EXPECT_TRUE(Chooser->MoveUpButton()->Enabled());
    Press(Chooser->MoveUpButton());
    EXPECT_EQ(Captions(Chooser->ChosenList()), (std::vector<UnicodeString>{u"Artist", u"Title", u"Year"}));

    // Delete in the chosen list excludes; the available list stays sorted.
    Select(Chooser->ChosenList(), {u"Artist"});
    // Keys go to the focused control, so the list needs the focus before Delete is sent.
    Chooser->ChosenList()->SetFocus();
    Null->KeyDown(VK_DELETE);
    Null->KeyUp(VK_DELETE);
    PumpMessages();
    EXPECT_EQ(Captions(Chooser->ChosenList()), (std::vector<UnicodeString>{u"Title", u"Year"}));
    // Artist returns to its sorted place behind Added and Album, which is index 2, and not to the
    // end.
    EXPECT_EQ(Chooser->AvailableList()->RootNode()->GetChild(2)->GetValue(0), u"Artist");
    EXPECT_EQ(Chooser->ChosenCount(), 2);
    EXPECT_EQ(Chooser->ChosenFields(0), F(u"Title"));
}

TEST_F(MusicLibraryDialogs, TheDirectionCellCyclesAndDefaultShowsAsAscending)
{
    TOVIXMLFieldChooser* Chooser = NewChooser(nullptr);
    Chooser->AddChosen(F(u"Title"), TZOLSortDirection::sdDefault);
    Chooser->AddChosen(F(u"ID"), TZOLSortDirection::sdAscending);
    // The key field is refused, so only Title was added.
    ASSERT_EQ(Chooser->ChosenCount(), 1);
    TZOLTreeList* List = Chooser->ChosenList();
    TZOLTreeListNode* Node = List->RootNode()->GetChild(0);
    const auto Shown = [&] { return TOVIXMLFieldChooser::DirectionImage(Chooser->ChosenDirections(0)); };
    EXPECT_EQ(Shown(), Integer(TDialogGlyph::dgSortAscending));
    ASSERT_GE(List->SubClass()->GetRowIndex(Node), 0);
    // The steps are default, ascending, descending and default again. Default and ascending share
    // one image, so the first step changes nothing that can be seen.
    Chooser->CycleDirection(Node);
    EXPECT_EQ(Shown(), Integer(TDialogGlyph::dgSortAscending)) << "sdDefault already showed ascending";
    Chooser->CycleDirection(Node);
    EXPECT_EQ(Shown(), Integer(TDialogGlyph::dgSortDescending));
    EXPECT_EQ(Chooser->ChosenDirections(0), TZOLSortDirection::sdDescending);
    Chooser->CycleDirection(Node);
    EXPECT_EQ(Shown(), Integer(TDialogGlyph::dgSortAscending));
}

// The middle of the row of ANode, AX pixels from the list's left, in client coordinates.
[[nodiscard]] TPoint RowPoint(TZOLTreeList* AList, TZOLTreeListNode* ANode, Integer AX,
                              bool ALowerHalf = false)
{
    const Integer Row = AList->SubClass()->GetRowIndex(ANode);
    Integer Top = -1, Bottom = -1;
    // Every client line is probed for the wanted row. If it covers 20 to 39, the middle is 29 and
    // the lower-half point is 37. A row that is out of view leaves both ends at -1, and the point
    // falls above the list.
    for (Integer Y = 0; Y < AList->ClientHeight(); ++Y)
        if (AList->SubClass()->GetRowAt({AX, Y}) == Row) {
            if (Top < 0) Top = Y;
            Bottom = Y;
        }
    return {AX, ALowerHalf ? Bottom - 2 : (Top + Bottom) / 2};
}

TEST_F(MusicLibraryDialogs, ClicksOnTheDirectionCellCycleItAndDoubleClicksElsewhereExclude)
{
    TOVIXMLFieldChooser* Chooser = NewChooser(nullptr);
    Chooser->AddChosen(F(u"Title"), TZOLSortDirection::sdDefault);
    TZOLTreeList* List = Chooser->ChosenList();
    // The direction cell is at the right edge. The point can be reused because the only row does
    // not move while it is cycled.
    const TPoint Cell = RowPoint(List, List->RootNode()->GetChild(0), List->ClientWidth() - 20);
    for (TZOLSortDirection Expected :
         {TZOLSortDirection::sdAscending, TZOLSortDirection::sdDescending, TZOLSortDirection::sdAscending}) {
        ClickOnce(Null, List, Cell);
        EXPECT_EQ(Chooser->ChosenDirections(0), Expected);
    }
    // The node keeps sdDefault in its Tag while ChosenDirections reports it as ascending, which is
    // why the loop expects sdAscending twice.
    EXPECT_EQ(List->RootNode()->GetChild(0)->Tag, Int64(TZOLSortDirection::sdDefault)) << "the third click";
    // A double click on the cell only cycles; one on the caption excludes.
    const auto DoubleClick = [&](TPoint P) {
        // The clock is moved on once, so the first click does not pair with an earlier one, while
        // the two clicks here share one time and make a double click.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->Click(TMouseButton::mbLeft, List->ClientToScreen(P));
        Null->Click(TMouseButton::mbLeft, List->ClientToScreen(P));
        PumpMessages();
    };
    DoubleClick(Cell);
    EXPECT_EQ(Chooser->ChosenCount(), 1);
    DoubleClick(RowPoint(List, List->RootNode()->GetChild(0), 20));
    EXPECT_EQ(Chooser->ChosenCount(), 0);
}

TEST_F(MusicLibraryDialogs, FieldsDraggedOntoTheLowerHalfOfAChosenRowGoAfterIt)
{
    TOVIXMLFieldChooser* Chooser = NewChooser(nullptr);
    Chooser->AddChosen(F(u"Artist"), TZOLSortDirection::sdDefault);
    Chooser->AddChosen(F(u"Title"), TZOLSortDirection::sdDefault);
    TZOLTreeList* Available = Chooser->AvailableList();
    TZOLTreeList* Chosen = Chooser->ChosenList();
    const auto Drag = [&](TZOLTreeList* AFrom, TPoint AFromPoint, TZOLTreeList* ATo, TPoint AToPoint) {
        // The display's drag runs a loop of its own: the whole gesture is queued before it starts.
        const TPoint From = AFrom->ClientToScreen(AFromPoint), To = ATo->ClientToScreen(AToPoint);
        // Without the jump in time, the press could pair with the click of an earlier gesture.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->MouseMove(From);
        Null->MouseDown(TMouseButton::mbLeft, From);
        PumpMessages();
        // The pointer travels in four equal steps. From x 30 to x 430 it stops at 130, 230, 330
        // and 430, so the last move is exactly at the drop point.
        for (Integer I = 1; I <= 4; ++I)
            Null->MouseMove({From.X + (To.X - From.X) * I / 4, From.Y + (To.Y - From.Y) * I / 4});
        Null->MouseUp(TMouseButton::mbLeft, To);
        PumpMessages();
    };
    TZOLTreeListNode* Year = Available->RootNode()->FindByText(u"Year", 0, false);
    ASSERT_NE(Year, nullptr);
    Drag(Available, RowPoint(Available, Year, 30), Chosen,
         RowPoint(Chosen, Chosen->RootNode()->GetChild(0), 30, true));
    EXPECT_EQ(Captions(Chosen), (std::vector<UnicodeString>{u"Artist", u"Year", u"Title"}));
    // An included field leaves the available list, so it cannot be chosen twice.
    EXPECT_EQ(Available->RootNode()->FindByText(u"Year", 0, false), nullptr);

    // Back onto the available list: excluded.
    Drag(Chosen, RowPoint(Chosen, Chosen->RootNode()->GetChild(2), 30), Available,
         RowPoint(Available, Available->RootNode()->GetChild(0), 30));
    EXPECT_EQ(Captions(Chosen), (std::vector<UnicodeString>{u"Artist", u"Year"}));
    EXPECT_NE(Available->RootNode()->FindByText(u"Title", 0, false), nullptr);
}

TEST_F(MusicLibraryDialogs, EditingACalcFieldTwiceLeavesOneField)
{
    const std::unique_ptr<TJEBFields> Extra(TJEBFields::Create(true));
    TJEBCalcField* First = TJEBCalcField::Create(UnicodeString());
    First->SetCaption(u"Pair");
    First->Fields()->Add(F(u"Artist"));
    First->SetExpression(u"%field(0)");
    Extra->Add(First);
    TOVIXMLFieldChooser* Chooser = NewChooser(Extra.get());
    EXPECT_TRUE(Chooser->CalcFieldButton()->Visible());
    Chooser->AddChosen(First, TZOLSortDirection::sdDefault);
    Chooser->UpdateButtons();
    EXPECT_TRUE(Chooser->EditButton()->Visible());
    EXPECT_TRUE(Chooser->RemoveButton()->Visible());

    // The second round edits what the first one left. An edit that added a field instead of
    // replacing it would raise the count above one.
    for (const char16_t* Name : {u"Renamed", u"Again"}) {
        (void)RunModal({[&] {
                           // This step runs while the press on the edit button below is still
                           // waiting in the modal loop, so the editor is found among the open
                           // forms.
                           auto* Editor = OpenForm<TOVIXMLCalcFieldEditor>();
                           ASSERT_NE(Editor, nullptr);
                           Editor->edName->SetText(Name);
                           Press(Editor->B1);
                       }},
                       [&] {
                           Press(Chooser->EditButton());
                           return true;
                       });
    }
    ASSERT_EQ(Extra->Count(), 1);
    // The field is read from the list again and not through First, so the check does not depend on
    // the edit keeping the same object.
    EXPECT_EQ(Extra->Items(0)->Caption(), u"Again");
    EXPECT_EQ(Chooser->ChosenFields(0), Extra->Items(0));
    EXPECT_EQ(Chooser->ChosenList()->RootNode()->GetChild(0)->GetValue(0), u"Again");
}

} // namespace
