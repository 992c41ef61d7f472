/*
 * Works a combo box on a shown form with keys, clicks and the wheel, and checks its index, its
 * text, its pop-up list and the events it fires. The fixture fills in ten fruits, hooks a log to
 * OnSelect and OnChange, and focuses the combo so that keys reach it. Tests clear the log after
 * their own preparation, so that it holds just the step under test. The list can be reached once
 * it is dropped down; List() gives null otherwise, so tests assert it before using rows or nodes.
 * Later tests add handlers for display names, groups, custom drawing and item objects.
 */
#include "ZOL.UI.Controls.ComboBox.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"
#include "UI.Forms.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// What the combo box reports, in order.
class TComboEvents : public TObject
{
    RTL_CLASS_INLINE(TComboEvents, TObject)
public:
    // Each entry holds the index as it stood during the call, so the log shows the order of the
    // events and also that the index was already set when they fired.
    void Select(TObject* Sender) { Log.push_back("select " + std::to_string(Combo(Sender)->ItemIndex())); }
    void Change(TObject* Sender) { Log.push_back("change " + std::to_string(Combo(Sender)->ItemIndex())); }
    // Keeps the pointer without freeing the object, as the test's objects live on the stack.
    void DeleteObject(TObject*, TObject* AObject) { Deleted.push_back(AObject); }
    void Requested(TObject* Sender)
    {
        // Adds an item as well as counting, so the combo is no longer empty after the first
        // request.
        ++Requests;
        static_cast<TZOLComboBox*>(Sender)->Items()->Add(u"Requested");
    }

    std::vector<std::string> Log;
    std::vector<TObject*> Deleted;
    Integer Requests = 0;

private:
    // The cast is unchecked, so these handlers may be hooked to combo boxes only.
    static TZOLBasicComboBox* Combo(TObject* Sender) { return static_cast<TZOLBasicComboBox*>(Sender); }
};

// Shows a form with a focused combo box of ten items for each test. The form owns the combo, so
// Combo must not be deleted and is invalid once Form is reset.
class ComboBoxes : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Combo = TZOLComboBox::Create(Form.get());
        // The name matters to the localization test, which builds its section name from it.
        Combo->SetName(u"cbFruit");
        Combo->SetBounds(10, 10, 150, 25);
        Combo->SetParent(Form.get());
        // Indexes run from 0 for Apple to 9 for Jujube. The lower-case apricot next to Apple is
        // what shows that completion minds the case.
        for (const char16_t* Fruit : {u"Apple", u"apricot", u"Banana", u"Cherry", u"Damson", u"Elderberry",
                                      u"Fig", u"Grape", u"Huckleberry", u"Jujube"})
            Combo->Items()->Add(Fruit);
        // The events are hooked after the items are in, so filling the list leaves nothing in the
        // log.
        Combo->OnSelect = TNotifyEvent(&Events, &TComboEvents::Select);
        Combo->OnChange = TNotifyEvent(&Events, &TComboEvents::Change);
        Form->Show();
        Combo->SetFocus();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // A key typed as the display delivers it: the key press with its text.
    void TypeKey(Word AKey, const UnicodeString& AText)
    {
        Null->KeyDown(AKey, AText);
        Null->KeyUp(AKey);
        PumpMessages();
    }
    void ClickArrow()
    {
        const TRect R = Combo->DropDownButton()->Bounds();
        ClickOnce(Null, Combo, R.CenterPoint());
    }
    TZOLBasicComboBoxDropDown* Popup() const
    {
        // Null when no window is dropped down or when it is of another class.
        return dynamic_cast<TZOLBasicComboBoxDropDown*>(Combo->DropDownWindow());
    }
    TZOLBasicDropDownList* List() const
    {
        TZOLBasicDropDownList* Result = nullptr;
        return Combo->TryGetDropDownList(Result) ? Result : nullptr;
    }
    // The screen rectangle of the list's row AIndex.
    TRect RowOnScreen(Integer AIndex) const
    {
        // Needs an open list. AIndex counts the visible rows, which equals the item index only
        // without groups, filtering or scrolling. The cell's bounds are relative to the popup, so
        // its corner is converted to the screen and the size is kept.
        const TRect R = List()->Content()->RowCells()->Cells(AIndex)->GetAbsoluteBounds();
        const TPoint P = Popup()->ClientToScreen(R.TopLeft());
        return Bounds(P.X, P.Y, R.Width(), R.Height());
    }

    std::unique_ptr<TForm> Form;
    TZOLComboBox* Combo = nullptr;
    TComboEvents Events;
};

TEST_F(ComboBoxes, DropDownListSizeIsClampedToOneToTwentyFive)
{
    // Pairs of the value set and the value read back: 0 and -3 rise to 1, 100 falls to 25, and
    // values inside the range stay.
    const std::pair<Integer, Integer> Cases[] = {{0, 1}, {100, 25}, {-3, 1}, {25, 25}, {5, 5}};
    for (const auto& [Set, Read] : Cases) {
        Combo->SetDropDownListSize(Set);
        EXPECT_EQ(Combo->DropDownListSize(), Read) << Set;
    }
    // A fresh combo box shows 8 rows when nothing is set.
    EXPECT_EQ(TZOLComboBox::Create(Form.get())->DropDownListSize(), 8);
    EXPECT_THROW((void)TZOLBasicComboBoxDropDown::Create(Form.get()), EInvalidCast)
        << "only a combo box owns the list";
}

TEST_F(ComboBoxes, UpAndDownMoveTheIndexInsideTheItemsWhileClosed)
{
    // Nothing is chosen at first, index -1, so one Down lands on item 0.
    Press(VK_DOWN);
    EXPECT_EQ(Combo->ItemIndex(), 0);
    EXPECT_EQ(Combo->Text(), u"Apple");
    EXPECT_EQ(Events.Log, (std::vector<std::string>{"select 0", "change 0"}))
        << "OnSelect, then OnChange once";
    Events.Log.clear();
    // On the first item Up stays put and does not go back to -1.
    Press(VK_UP);
    EXPECT_EQ(Combo->ItemIndex(), 0);
    Combo->SetItemIndex(9);
    // Setting index 9 is a real change and would be logged, so the log is emptied before the key
    // under test.
    Events.Log.clear();
    Press(VK_DOWN);
    EXPECT_EQ(Combo->ItemIndex(), 9);
    // Setting the index it already has is held to the same rule, so the empty log covers both the
    // key and the setter.
    Combo->SetItemIndex(9);
    EXPECT_TRUE(Events.Log.empty()) << "staying put fires nothing";

    // -120 is one wheel notch down, which at the last item has nowhere to go; +120 moves back to
    // item 8.
    Null->Wheel(Combo->ClientToScreen({20, 10}), -120);
    PumpMessages();
    EXPECT_EQ(Combo->ItemIndex(), 9) << "wheel down at the last item";
    Null->Wheel(Combo->ClientToScreen({20, 10}), 120);
    PumpMessages();
    EXPECT_EQ(Combo->ItemIndex(), 8);
    EXPECT_EQ(Combo->Text(), u"Huckleberry");
}

TEST_F(ComboBoxes, ItemsAreRequestedWhileThereAreNone)
{
    Combo->Items()->Clear();
    Combo->OnRequestItems = TNotifyEvent(&Events, &TComboEvents::Requested);
    // Down finds no items and asks for some; the handler adds one, and the same key press then
    // selects it.
    Press(VK_DOWN);
    EXPECT_EQ(Combo->Text(), u"Requested");
    // Opening the list does not ask again, because the item added before is still there.
    Combo->SetDroppedDown(true);
    EXPECT_EQ(Events.Requests, 1);
}

TEST_F(ComboBoxes, IndexesAreClampedAndItemChangesFollowTheText)
{
    // Indexes past the end become the last one, so 42 gives 9. Any below zero become -1, which
    // means no choice and empties the text.
    Combo->SetItemIndex(42);
    EXPECT_EQ(Combo->ItemIndex(), 9);
    Combo->SetItemIndex(-7);
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(Combo->Text(), u"");
    // Setting the text looks it up among the items, and Fig is number 6.
    Combo->SetText(u"Fig");
    EXPECT_EQ(Combo->ItemIndex(), 6);
    Combo->Items()->Delete(6);
    EXPECT_EQ(Combo->ItemIndex(), -1) << "the text is no item any more";
    Combo->SetText(u"Quince");
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(Combo->Text(), u"Quince") << "an edit takes any text";

    // The two modes part on unknown text: the edit above kept Quince with index -1, while list
    // mode drops it.
    Combo->SetMode(TZOLComboBoxMode::cbmList);
    Combo->SetText(u"Banana");
    EXPECT_EQ(Combo->ItemIndex(), 2);
    Combo->SetText(u"Quince");
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(Combo->Text(), u"") << "a list takes only items";
}

TEST_F(ComboBoxes, StandardCompletionSelectsTheCompletedTail)
{
    // Apple comes first in the list but starts with a capital, so a small a completes to apricot.
    TypeKey('A', u"a");
    EXPECT_EQ(Combo->Text(), u"apricot") << "prefixes match case-sensitively";
    // The second key replaces the selected tail and completes again from "ap". The two typed
    // letters stay unselected, the five of "ricot" are selected, and the caret stands behind them
    // at 2 + 5 = 7.
    TypeKey('P', u"p");
    EXPECT_EQ(Combo->Text(), u"apricot");
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_EQ(Combo->GetSelStart(), 2);
    EXPECT_EQ(Combo->GetSelLength(), 5);
    EXPECT_EQ(Combo->Editor()->CaretPos(), 7);
    EXPECT_TRUE(std::find(Events.Log.begin(), Events.Log.end(), "select 1") == Events.Log.end())
        << "typing stores the index without OnSelect";

    // Back deletes the selected tail. If it completed again, the tail would return at once and
    // could not be removed.
    TypeKey(VK_BACK, {});
    EXPECT_EQ(Combo->Text(), u"ap") << "Back does not complete again";
    EXPECT_EQ(Combo->ItemIndex(), -1);
    // No item starts with "apx", so the text stays as typed and the index stays -1.
    TypeKey('X', u"x");
    EXPECT_EQ(Combo->Text(), u"apx");
    EXPECT_EQ(Combo->ItemIndex(), -1);

    Combo->SetAutoComplete(TZOLComboBoxAutoCompleteMode::False);
    Combo->SetText({});
    // Banana starts with B, so with completion on the text would grow; here it stays a single
    // letter without an index.
    TypeKey('B', u"B");
    EXPECT_EQ(Combo->Text(), u"B");
    EXPECT_EQ(Combo->ItemIndex(), -1);
}

TEST_F(ComboBoxes, ClearingHandsEveryItemObjectToItsOwner)
{
    // Both objects live on the stack. The items that refer to them are gone before the test ends,
    // and the handler does not free them.
    TObject First, Second;
    Combo->Items()->Clear();
    Combo->AddItem(u"one", &First);
    Combo->AddItem(u"two", nullptr);
    // The item between the two has no object, and the checks below show that no event is fired for
    // it.
    Combo->AddItem(u"three", &Second);
    Combo->OnDeleteItemObject = TZOLComboBoxDeleteItemObjectEvent(&Events, &TComboEvents::DeleteObject);
    Combo->SetItemIndex(2);
    EXPECT_EQ(Combo->GetSelectedObject(), &Second);
    EXPECT_EQ(Combo->IndexOfObject(&First), 0);
    // Deleting one item hands over its object alone. The later clearing adds the second and does
    // not report the first again.
    Combo->Items()->Delete(0);
    EXPECT_EQ(Events.Deleted, (std::vector<TObject*>{&First}));
    Combo->Items()->Clear();
    EXPECT_EQ(Events.Deleted, (std::vector<TObject*>{&First, &Second}));
    EXPECT_EQ(Combo->GetSelectedObject(), nullptr);
}

TEST_F(ComboBoxes, TheArrowOpensAListOfDropDownListSizeRowsAndAClickChooses)
{
    Combo->SetDropDownListSize(4);
    Combo->SetItemIndex(2);
    Events.Log.clear();
    PumpMessages();
    WriteControlPng("combobox-closed", Null, Combo);
    ClickArrow();
    ASSERT_NE(List(), nullptr);
    TZOLBasicComboBoxDropDown* DropDown = Popup();
    EXPECT_TRUE(DropDown->Visible());
    // The popup opens 2 pixels below the combo box and takes its width.
    EXPECT_EQ(DropDown->Top(), Combo->ClientToScreen({0, 0}).Y + Combo->Height() + 2);
    EXPECT_EQ(DropDown->Width(), Combo->Width());
    // A node's tag holds the index of its item.
    EXPECT_EQ(List()->FocusedNode()->Tag, 2) << "the list starts at the selected item";
    Integer First = 0, Last = 0;
    List()->GetFullyVisibleRows(First, Last);
    // First and last row are both inclusive, so 0 to 3 makes 4.
    EXPECT_EQ(Last - First + 1, 4);
    EXPECT_EQ(DropDown->Height(), DropDown->CalculateHeight());
    EXPECT_EQ(RowOnScreen(3).Bottom + 2, DropDown->BoundsRect().Bottom) << "the list's 2-pixel edge below";
    const TPoint At = DropDown->ClientToScreen({0, 0});
    // The picture is cut from the composed screen and not from the popup alone. Starting 40 pixels
    // higher brings the closed combo into it, and 10 pixels remain below the list.
    WritePng("combobox-open", Null->Compose(Bounds(At.X - 20, At.Y - 40, 190, DropDown->Height() + 50)), 190,
             DropDown->Height() + 50);

    // The row under the mouse is highlighted; its neighbour is not.
    const auto Pixel = [&](Integer ARow) {
        // Samples 4 pixels from the row's right end, away from the caption, where the row's
        // background shows. The mask drops the top byte.
        const TPoint P{RowOnScreen(ARow).Right - 4, RowOnScreen(ARow).CenterPoint().Y};
        return Null->Compose(Bounds(P.X, P.Y, 1, 1))[0] & 0xFFFFFF;
    };
    // The colour is read before the mouse arrives, to have something to compare the highlight
    // with.
    const uint32_t Plain = Pixel(1);
    Null->MouseMove(RowOnScreen(1).CenterPoint());
    PumpMessages();
    Wait(100);
    WritePng("combobox-hover", Null->Compose(Bounds(At.X - 20, At.Y - 40, 190, DropDown->Height() + 50)), 190,
             DropDown->Height() + 50);
    EXPECT_NE(Pixel(1), Plain);
    // Row 3 is compared and not row 2, because every second row shares a colour and row 2 would
    // differ from row 1 anyway.
    EXPECT_EQ(Pixel(3), Plain) << "rows alternate their colours";

    const TPoint Row = RowOnScreen(3).CenterPoint();
    Null->MouseMove(Row);
    Null->Click(TMouseButton::mbLeft, Row);
    PumpMessages();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), 3);
    EXPECT_EQ(Combo->Text(), u"Cherry");
    EXPECT_EQ(Combo->GetSelLength(), 6) << "the whole text selected";
    EXPECT_EQ(Events.Log, (std::vector<std::string>{"select 3", "change 3"}));
    // The popup was clicked without taking the keyboard focus away from the combo box.
    EXPECT_EQ(GetFocus(), Combo->Handle()) << "the combo box kept the focus";
    EXPECT_TRUE(Combo->Focused());
}

TEST_F(ComboBoxes, KeysOpenNavigateAcceptAndCancelTheList)
{
    // F4, then Down twice and Return.
    Press(VK_F1 + 3);
    ASSERT_NE(List(), nullptr);
    // Nothing is selected when the list opens, so the first Down goes to row 0 and the second to
    // row 1.
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(List()->FocusedNode()->Tag, 1);
    EXPECT_EQ(Combo->ItemIndex(), -1) << "nothing chosen while navigating";
    Press(VK_RETURN);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), 1);

    // Alt+Down, the wheel over the popup, then Escape keeps the index.
    Wait(TZOLAbstractDropDownEdit::ReopenGuard);
    // With Alt held, Down opens the list; alone it would have moved the index.
    Press(VK_DOWN, {VK_LMENU});
    ASSERT_NE(List(), nullptr);
    // End scrolls the list to its bottom, which gives the upward wheel turn below room to move.
    Press(VK_END);
    EXPECT_EQ(List()->FocusedNode()->Tag, 9);
    const TPoint Over = Popup()->ClientToScreen({20, 20});
    const Integer Top = List()->Viewport().Y;
    Null->Wheel(Over, 120);
    PumpMessages();
    EXPECT_LT(List()->Viewport().Y, Top) << "the wheel scrolls the open list";
    Press(VK_ESCAPE);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), 1);
    // The log holds the first round alone: opening, End, the wheel and Escape added nothing.
    EXPECT_EQ(Events.Log, (std::vector<std::string>{"select 1", "change 1"}));
}

TEST_F(ComboBoxes, AListModeComboOpensOnAClickOnItsText)
{
    Combo->SetMode(TZOLComboBoxMode::cbmList);
    // The point lies in the text part, left of the arrow button.
    ClickOnce(Null, Combo, {20, 12});
    ASSERT_TRUE(Combo->DroppedDown());
    EXPECT_TRUE(Popup()->Visible());
    // A click outside closes it without a choice.
    ClickOnce(Null, Combo, {300, 200});
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), -1);
    // Leaving the combo box closes it too.
    ClickOnce(Null, Combo, {20, 12});
    ASSERT_TRUE(Combo->DroppedDown());
    // The form owns the new edit. Giving it the focus is what takes the focus away from the combo
    // box.
    auto* Other = TZOLEdit::Create(Form.get());
    Other->SetParent(Form.get());
    Other->SetFocus();
    PumpMessages();
    EXPECT_FALSE(Combo->DroppedDown());
}

TEST_F(ComboBoxes, LookupTypingFiltersTheOpenList)
{
    Combo->SetAutoComplete(TZOLComboBoxAutoCompleteMode::Lookup);
    // One typed letter is enough to open the list, with no key or click for it.
    TypeKey('E', u"e");
    ASSERT_NE(List(), nullptr);
    TypeKey('R', u"r");
    EXPECT_EQ(Combo->Text(), u"er") << "typing stays in the edit";
    std::vector<UnicodeString> Shown;
    // Reads the captions of the visible nodes in the order shown, so the check covers the order as
    // well as the filter.
    for (Integer I = 0; I < List()->AbsoluteVisibleNodes()->Count(); ++I)
        Shown.push_back(List()->AbsoluteVisibleNodes()->Items(I)->GetValue(0));
    // The typed text may stand anywhere in an item, not just at its start: Cherry, Elderberry and
    // Huckleberry all hold "er".
    EXPECT_EQ(Shown, (std::vector<UnicodeString>{u"Cherry", u"Elderberry", u"Huckleberry"}));
    EXPECT_EQ(Popup()->Height(), Popup()->CalculateHeight()) << "the popup fits the filtered rows";
    // Down goes to the first row that is left after filtering. Cherry is row 0 here, though it is
    // item 3 of the combo.
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->Text(), u"Cherry");
}

TEST_F(ComboBoxes, ItemsAreSearchCandidatesOfTheComboBox)
{
    Combo->Items()->Clear();
    Combo->Items()->Add(u"Red");
    Combo->Items()->Add(u"Green");
    Combo->SetText(u"Blue");
    // Collects the candidates afresh at each call, so one lambda serves both states. Each
    // candidate must point at the combo box, as the items have no control of their own.
    const auto Texts = [&] {
        TZOLUIInsightCandidates Candidates;
        TZOLUIInsightSearchQueueBuilder Builder(&Candidates);
        Builder.AddChildren(Form.get());
        std::vector<UnicodeString> Result;
        for (TZOLUIInsightCandidate* Candidate : Candidates) {
            Result.push_back(Candidate->Text());
            EXPECT_EQ(Candidate->GetTarget(), Combo);
        }
        return Result;
    };
    EXPECT_EQ(Texts(), (std::vector<UnicodeString>{u"Blue", u"Red", u"Green"}))
        << "the text while nothing is chosen";
    // Once an item is chosen its text is already among the candidates, so it is not listed a
    // second time.
    Combo->SetItemIndex(1);
    EXPECT_EQ(Texts(), (std::vector<UnicodeString>{u"Red", u"Green"}));
}

// Names for the list and the closed edit, and an extra row that is no item.
class TDisplayNames : public TObject
{
    RTL_CLASS_INLINE(TDisplayNames, TObject)
public:
    void ItemName(TObject*, Integer AIndex, UnicodeString& AText)
    {
        // The text arrives holding the item's own caption and is rewritten in place, Banana at
        // index 2 becoming "2. Banana".
        AText = IntToStr(AIndex) + u". " + AText;
    }
    void GroupName(TObject*, Integer AIndex, UnicodeString& AText)
    {
        // Splits the ten items into two groups of five, 0 to 4 and 5 to 9.
        AText = AIndex < 5 ? u"Early" : u"Late";
    }
    void Prepare(TObject*, TZOLBasicDropDownList* AList) { AList->AddItem(u"Other"); }
    // Item 3 is drawn as a plain green row.
    void DrawItem(TObject*, TCanvas* ACanvas, const TRect& R, Integer AIndex, bool& AHandled)
    {
        // Returning with AHandled untouched leaves the other items to the usual drawing.
        if (AIndex != 3) return;
        // A TColor holds red in its lowest byte, so 0x40A020 appears on the screen as the pixel
        // 0x20A040.
        zoFillRect(ACanvas, R, TColor(0x40A020));
        AHandled = true;
    }
};

TEST_F(ComboBoxes, DisplayNamesGroupsAndExtraRowsOfTheList)
{
    TDisplayNames Names;
    Combo->OnGetDisplayItemName = TZOLComboBoxGetDisplayItemTextEvent(&Names, &TDisplayNames::ItemName);
    Combo->OnGetDisplayItemGroupName = TZOLComboBoxGetDisplayItemTextEvent(&Names, &TDisplayNames::GroupName);
    Combo->OnPrepareDropDownList = TZOLComboBoxPrepareDropDownListEvent(&Names, &TDisplayNames::Prepare);
    Combo->OnCustomDrawItem = TZOLComboBoxCustomDrawItemEvent(&Names, &TDisplayNames::DrawItem);
    Combo->SetItemIndex(2);
    auto* Other = TZOLEdit::Create(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(10, 200, 100, 21);
    // The combo box has to lose the focus first, since the display name is checked on the edit at
    // rest. The real text stays Banana without the number.
    Other->SetFocus();
    PumpMessages();
    EXPECT_EQ(Combo->Editor()->GetDisplayText(), u"2. Banana") << "the closed edit shows the display name";
    EXPECT_EQ(Combo->Text(), u"Banana");

    Combo->SetFocus();
    Combo->SetDroppedDown(true);
    // The local variable hides the helper of the same name, so the call needs this->.
    TZOLBasicDropDownList* List = this->List();
    ASSERT_NE(List, nullptr);
    EXPECT_TRUE(List->OptionsBehavior()->Groups());
    ASSERT_GE(List->Groups()->Count(), 1);
    EXPECT_EQ(List->AbsoluteVisibleNodes()->Items(0)->GetValue(0), u"0. Apple");
    PumpMessages();
    // The row is looked up from item 3's node, because with groups shown the row number need not
    // equal the item index.
    const TRect Drawn = List->Content()
                            ->RowCells()
                            ->Cells(List->GetRowIndex(List->GetRootNode()->GetChild(3)))
                            ->GetAbsoluteBounds();
    EXPECT_EQ(PixelAt(Null, Popup(), Drawn.CenterPoint()), 0x20A040u) << "the item drawn by OnCustomDrawItem";
    WriteControlPng("combobox-groups", Null, Popup());
    // The extra row's tag is no item: choosing it takes its caption as the text.
    Press(VK_END);
    // End reaches the extra row, which comes after all the items.
    EXPECT_EQ(List->FocusedNode()->GetValue(0), u"Other");
    Press(VK_RETURN);
    EXPECT_EQ(Combo->Text(), u"Other");
    EXPECT_EQ(Combo->ItemIndex(), -1);
}

TEST_F(ComboBoxes, AnIndexReadWhileLoadingIsAppliedAfterwards)
{
    // Declared outside the block, so that the combo box can be checked once the loading scope has
    // ended.
    TZOLComboBox* Loading = nullptr;
    {
        TLoadingScope Scope;
        Loading = TZOLComboBox::Create(Form.get());
        Loading->Items()->Add(u"a");
        Loading->Items()->Add(u"b");
        // The index is held back while the scope lives, which is why it reads -1 straight
        // afterwards. Leaving the block applies it, and the text follows.
        Loading->SetItemIndex(1);
        EXPECT_EQ(Loading->ItemIndex(), -1);
    }
    EXPECT_EQ(Loading->ItemIndex(), 1);
    EXPECT_EQ(Loading->Text(), u"b");
}

TEST_F(ComboBoxes, AnInplaceComboChoosesFromItsListAndEndsTheEditing)
{
    // A log of its own keeps the in-place combo's reports apart from the fixture's combo.
    TComboEvents Applied;
    TZOLInplaceInfo Info;
    Info.Parent = Form.get();
    Info.Bounds = Rect(10, 60, 160, 80);
    Info.TextBounds = Info.Bounds;
    // Applying is logged through the Select handler, so it appears as "select" followed by the
    // chosen index.
    Info.OnApply = TNotifyEvent(&Applied, &TComboEvents::Select);
    auto* Inplace = TZOLComboBox::Create(Info);
    Inplace->Items()->Add(u"On");
    Inplace->Items()->Add(u"Off");
    // No mode was set here; creating the combo from the in-place info selects list mode.
    EXPECT_EQ(Inplace->Mode(), TZOLComboBoxMode::cbmList);
    Inplace->SetFocus();
    // A single Down selects the first item and applies it at once, without Return.
    Press(VK_DOWN);
    EXPECT_EQ(Applied.Log, (std::vector<std::string>{"select 0"}));
}

TEST_F(ComboBoxes, LocalizingRenamesTheItemsAndKeepsTheSelectionQuietly)
{
    Combo->SetItemIndex(1);
    Events.Log.clear();
    // The section is the dialog's name and the control's name joined by a dot, and i[1] is the key
    // for item 1. Items without a key keep their text, as Apple shows.
    LangFile()->WriteString(u"ComboDialog.cbFruit", u"i[1]", u"Aprikose");
    Combo->Localize(u"ComboDialog", Combo->Name());
    EXPECT_EQ(Combo->Items()->GetString(1), u"Aprikose");
    EXPECT_EQ(Combo->Items()->GetString(0), u"Apple");
    EXPECT_EQ(Combo->ItemIndex(), 1);
    // The selection is kept by index, so the edit takes over the new caption, and no event reports
    // it as a user's choice.
    EXPECT_EQ(Combo->Text(), u"Aprikose");
    EXPECT_TRUE(Events.Log.empty());
}

} // namespace
