/*
 * Tests the music library dialogs: the field chooser, the calculated-field editor and the preimage
 * dialog. A shared fixture holds a test storage, and the fields, choosers and preimages of each
 * case are obtained from it. Input arrives in two ways: simulated mouse and keyboard events go
 * through the display and need a shown form and pumped messages, while other steps call the
 * controls' methods directly. Results are then read back from the lists, the filter or the edited
 * field. Modal cases pass RunModal the steps to perform while the dialog is open, plus a function
 * that opens it.
 */
#include "OVIX.ML.Dialogs.CalcField.h"
#include "OVIX.ML.Dialogs.Common.h"
#include "OVIX.ML.Dialogs.FilterEditor.Classes.h"
#include "OVIX.ML.Dialogs.PreimageSettings.h"
#include "OVIX.ML.Types.Preimage.h"
#include "OVIXMLTestStorage.h"

#include "DialogGlyphs.h"
#include "OVIX.Background.h"
#include "OVIX.DialogsData.h"

#include "TestModal.h"
#include "TestZOLControls.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Resources.h"

#include "UI.Forms.h"
#include "UI.Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The test storage with a caption of its own.
class TCaptionedStorage final : public TOVIXMLTestStorage
{
    RTL_CLASS_INLINE(TCaptionedStorage, TOVIXMLTestStorage)
public:
    using TOVIXMLTestStorage::TOVIXMLTestStorage;
    // The preimage dialog appends a non-empty storage caption to its title, so this one gives
    // "Library playlist - Home".
    [[nodiscard]] UnicodeString GetCaption() const override { return u"Home"; }
};

// Fixture for all the cases here. It owns the storage, at most one preimage and at most one form;
// the raw pointers its helpers return stay valid only until the matching member is reset.
class MusicLibraryDialogs : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        TZOLRootResourceCollection::GetInstance()->ApplicationChanged(1, false, TZOLColorSchema::Default());
        // Must run before NewChooser, which takes its images from dmDialogsData.
        CreateDialogsData();
        // Captions are set to the field names so that the cases can find list rows by name. A
        // storage created later in a case has its own fields and needs the same loop again.
        for (TJEBField* Field : *Storage->DataProvider()->Fields())
            Field->SetCaption(Field->Name());
    }
    void TearDown() override
    {
        // Users go before what they use: the form with its controls, then the preimage, then the
        // storage. All three go before the base TearDown, because left to the destructors they
        // would outlive it.
        Form.reset();
        Preimage.reset();
        Storage.reset();
        TModalTest::TearDown();
    }

    // Looks in the current Storage on each call, so a pointer obtained before Storage is replaced
    // must not be used afterwards.
    [[nodiscard]] TJEBField* F(UnicodeStringView AName) const
    {
        return Storage->DataProvider()->FindField(AName);
    }
    // A chooser over the storage's fields on a plain form.
    TOVIXMLFieldChooser* NewChooser(TJEBFields* AExtraFields)
    {
        // Resetting Form destroys the form of an earlier call, and with it the chooser that was
        // returned then.
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 560, 320);
        auto* Chooser = TOVIXMLFieldChooser::Create(Form.get());
        Chooser->SetAlign(TAlign::alClient);
        Chooser->SetParent(Form.get());
        Chooser->SetImages(dmDialogsData->GetSmallImages(Chooser));
        // A required-flags value of 0 demands nothing of a field, so only the chooser's own
        // exclusions apply.
        Chooser->Load(Storage->DataProvider(), 0, AExtraFields);
        // The form is shown and messages are pumped before returning, since clicks and row
        // positions need a laid-out list.
        Form->Show();
        PumpMessages();
        return Chooser;
    }
    // Reads column 0 of the root's direct children from top to bottom, so comparisons check the
    // order as well as the content.
    static std::vector<UnicodeString> Captions(TZOLTreeList* AList)
    {
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < AList->RootNode()->GetChildrenCount(); ++I)
            Result.push_back(AList->RootNode()->GetChild(I)->GetValue(0));
        return Result;
    }
    // Selects exactly the named rows and focuses the last one named. At least one caption is
    // needed, because Nodes.back() is read. A missing caption ends only this helper, not the
    // calling test, as ASSERT_NE just returns from the function it is in.
    static void Select(TZOLTreeList* AList, std::initializer_list<UnicodeStringView> ACaptions)
    {
        std::vector<TZOLTreeListNode*> Nodes;
        for (UnicodeStringView Caption : ACaptions) {
            Nodes.push_back(AList->RootNode()->FindByText(Caption, 0, false));
            ASSERT_NE(Nodes.back(), nullptr);
        }
        AList->SetFocusedNode(Nodes.back());
        // The selection is cleared after the focus moves, so a row selected by focusing does not
        // stay in the set by accident.
        AList->SubClass()->SelectNone();
        for (TZOLTreeListNode* Node : Nodes)
            Node->SetSelected(true);
    }
    // Returns the first form on the screen whose dynamic type matches, or null if there is none,
    // so callers check the result before using it.
    template <class T> static T* OpenForm()
    {
        for (Integer I = 0; I < Screen()->CustomFormCount(); ++I)
            if (auto* Found = dynamic_cast<T*>(Screen()->CustomForms(I))) return Found;
        return nullptr;
    }
    // Replaces the fixture's preimage, which ends the life of the one returned before. The casts
    // rely on the storage's factory being the playlist one.
    [[nodiscard]] TOVIXMLPlaylistPreimage* NewPreimage()
    {
        auto* Factory = static_cast<TOVIXMLPlaylistPreimageFactory*>(Storage->PreimageFactory());
        Preimage.reset(static_cast<TOVIXMLPlaylistPreimage*>(Factory->CreatePreimage()));
        return Preimage.get();
    }
    // Clicks the middle of the control through the display instead of calling its handler, so a
    // disabled or hidden button is not bypassed.
    void Press(TControl* AButton) { ClickOnce(Null, AButton, AButton->ClientRect().CenterPoint()); }

    // Declared first so that it is constructed before, and destroyed after, the members that
    // depend on it.
    std::unique_ptr<TOVIXMLCustomDataStorage> Storage{TOVIXMLTestStorage::Create(nullptr)};
    std::unique_ptr<TOVIXMLPlaylistPreimage> Preimage;
    std::unique_ptr<TForm> Form;
};

// ---- The field chooser ----

TEST_F(MusicLibraryDialogs, TheChooserOffersNeitherKeyNorFileNameFields)
{
    TOVIXMLFieldChooser* Chooser = NewChooser(nullptr);
    // The list is in alphabetical order, and ID is missing from it because it is the key field.
    EXPECT_EQ(Captions(Chooser->AvailableList()),
              (std::vector<UnicodeString>{u"Added", u"Album", u"Artist", u"Duration", u"Genre", u"Size",
                                          u"Title", u"Year"}));
    // Without a list of extra fields there is nowhere to keep a calculated field, so its buttons
    // stay hidden.
    EXPECT_FALSE(Chooser->CalcFieldButton()->Visible());
    EXPECT_FALSE(Chooser->EditButton()->Visible());
    // Only the fields with every required flag.
    Chooser->Load(Storage->DataProvider(), jebffFilterByValues, nullptr);
    const std::vector<UnicodeString> Filterable = Captions(Chooser->AvailableList());
    // Counting instead of searching also shows that the second Load replaced the first list: rows
    // left over from it would give two Titles.
    EXPECT_EQ(std::count(Filterable.begin(), Filterable.end(), u"Title"), 1);
    EXPECT_EQ(std::count(Filterable.begin(), Filterable.end(), u"Duration"), 0);
}

TEST_F(MusicLibraryDialogs, IncludeExcludeAndMoveKeepTheChosenOrder)
{
    TOVIXMLFieldChooser* Chooser = NewChooser(nullptr);
    Integer Changes = 0;
    // The event needs an object and a member function, so this small class forwards each call to
    // the local counter through a pointer.
    struct TCounter : TObject
    {
        Integer* Count;
        void Changed(TObject*) { ++*Count; }
    } Counter;
    Counter.Count = &Changes;
    Chooser->OnChange = TNotifyEvent(&Counter, &TCounter::Changed);

    EXPECT_FALSE(Chooser->IncludeButton()->Enabled());
    Select(Chooser->AvailableList(), {u"Title", u"Artist"});
    // The rows were selected from code, so the button states are refreshed explicitly before they
    // are read.
    Chooser->UpdateButtons();
    EXPECT_TRUE(Chooser->IncludeButton()->Enabled());
    Press(Chooser->IncludeButton());
    // Title was named first, but the fields arrive in the order of the available list, so Artist
    // comes before Title. The focus still follows Title.
    EXPECT_EQ(Captions(Chooser->ChosenList()), (std::vector<UnicodeString>{u"Artist", u"Title"}));
    EXPECT_EQ(Chooser->ChosenList()->FocusedNode()->GetValue(0), u"Title");
    // Two fields were included, yet the event fired once: a notification stands for one operation,
    // not for one field.
    EXPECT_EQ(Changes, 1);

    // Dropped on the lower half of "Artist": after it.
    Select(Chooser->AvailableList(), {u"Year"});
    // Dropping after row 0 gives insertion index 1, which puts Year between Artist at 0 and Title,
    // which moves on to 2.
    Chooser->MoveSelected(Chooser->AvailableList(), Chooser->ChosenList(),
                          TOVIXMLFieldChooser::DropIndex(Chooser->ChosenList()->RootNode()->GetChild(0),
                                                         TZOLTreeListDropTargetInsertMode::dtimAfter));
    EXPECT_EQ(Captions(Chooser->ChosenList()), (std::vector<UnicodeString>{u"Artist", u"Year", u"Title"}));

    Select(Chooser->ChosenList(), {u"Title"});
    Chooser->UpdateButtons();
    // Title is the last of three rows, so it can only move up.
    EXPECT_FALSE(Chooser->MoveDownButton()->Enabled());
    EXPECT_TRUE(Chooser->MoveUpButton()->Enabled());
    Press(Chooser->MoveUpButton());
    EXPECT_EQ(Captions(Chooser->ChosenList()), (std::vector<UnicodeString>{u"Artist", u"Title", u"Year"}));

    // Delete in the chosen list excludes; the available list stays sorted.
    Select(Chooser->ChosenList(), {u"Artist"});
    // Key presses go to the focused control, so the chosen list needs the focus before Delete is
    // sent.
    Chooser->ChosenList()->SetFocus();
    Null->KeyDown(VK_DELETE);
    Null->KeyUp(VK_DELETE);
    PumpMessages();
    EXPECT_EQ(Captions(Chooser->ChosenList()), (std::vector<UnicodeString>{u"Title", u"Year"}));
    // With Title and Year still chosen, the available list starts Added, Album, Artist, which puts
    // the returned field at index 2.
    EXPECT_EQ(Chooser->AvailableList()->RootNode()->GetChild(2)->GetValue(0), u"Artist");
    EXPECT_EQ(Chooser->ChosenCount(), 2);
    EXPECT_EQ(Chooser->ChosenFields(0), F(u"Title"));
}

TEST_F(MusicLibraryDialogs, TheDirectionCellCyclesAndDefaultShowsAsAscending)
{
    TOVIXMLFieldChooser* Chooser = NewChooser(nullptr);
    Chooser->AddChosen(F(u"Title"), TZOLSortDirection::sdDefault);
    // Adding the key field has no effect, so the count below stays at 1.
    Chooser->AddChosen(F(u"ID"), TZOLSortDirection::sdAscending);
    ASSERT_EQ(Chooser->ChosenCount(), 1);
    TZOLTreeList* List = Chooser->ChosenList();
    TZOLTreeListNode* Node = List->RootNode()->GetChild(0);
    // Reads the direction anew on each call, so the same lambda serves before and after every
    // step.
    const auto Shown = [&] { return TOVIXMLFieldChooser::DirectionImage(Chooser->ChosenDirections(0)); };
    EXPECT_EQ(Shown(), Integer(TDialogGlyph::dgSortAscending));
    ASSERT_GE(List->SubClass()->GetRowIndex(Node), 0);
    // The steps run sdDefault, sdAscending, sdDescending and back to sdDefault. Default and
    // ascending share a glyph, so the first step changes the stored value but not the picture.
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
    // The row's extent is found by probing every client pixel at AX and keeping the first and last
    // that hit it. The node must be scrolled into view: if nothing hits, Top and Bottom stay at -1
    // and the point lies outside the list.
    const Integer Row = AList->SubClass()->GetRowIndex(ANode);
    Integer Top = -1, Bottom = -1;
    for (Integer Y = 0; Y < AList->ClientHeight(); ++Y)
        if (AList->SubClass()->GetRowAt({AX, Y}) == Row) {
            if (Top < 0) Top = Y;
            Bottom = Y;
        }
    // For a row covering pixels 20 to 39, the middle is (20 + 39) / 2 = 29 and the lower-half
    // point is 37, which is still inside the row.
    return {AX, ALowerHalf ? Bottom - 2 : (Top + Bottom) / 2};
}

TEST_F(MusicLibraryDialogs, ClicksOnTheDirectionCellCycleItAndDoubleClicksElsewhereExclude)
{
    TOVIXMLFieldChooser* Chooser = NewChooser(nullptr);
    Chooser->AddChosen(F(u"Title"), TZOLSortDirection::sdDefault);
    TZOLTreeList* List = Chooser->ChosenList();
    // Twenty pixels from the right edge falls in the direction cell. The point is computed once,
    // as cycling does not move the row.
    const TPoint Cell = RowPoint(List, List->RootNode()->GetChild(0), List->ClientWidth() - 20);
    for (TZOLSortDirection Expected :
         {TZOLSortDirection::sdAscending, TZOLSortDirection::sdDescending, TZOLSortDirection::sdAscending}) {
        ClickOnce(Null, List, Cell);
        EXPECT_EQ(Chooser->ChosenDirections(0), Expected);
    }
    // The node's Tag holds the raw direction. ChosenDirections reports sdDefault as ascending,
    // which is why the loop expects sdAscending for the third click although the stored value is
    // back at the default.
    EXPECT_EQ(List->RootNode()->GetChild(0)->Tag, Int64(TZOLSortDirection::sdDefault)) << "the third click";
    // A double click on the cell only cycles; one on the caption excludes.
    const auto DoubleClick = [&](TPoint P) {
        // Moving the virtual clock on by 1000 keeps the first click from pairing with an earlier
        // one; the two clicks that follow have no time between them and so form a double click.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->Click(TMouseButton::mbLeft, List->ClientToScreen(P));
        Null->Click(TMouseButton::mbLeft, List->ClientToScreen(P));
        PumpMessages();
    };
    DoubleClick(Cell);
    EXPECT_EQ(Chooser->ChosenCount(), 1);
    // Twenty pixels from the left is over the caption, where the double click takes the field out
    // of the list.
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
        // The clock is advanced so that this press is not taken for the second half of a double
        // click with an earlier one.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
        Null->MouseMove(From);
        Null->MouseDown(TMouseButton::mbLeft, From);
        PumpMessages();
        // Four equal steps, the last exactly on the target: from X 100 to 300 they are 150, 200,
        // 250 and 300. Multiplying before dividing keeps integer rounding from adding up.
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
    // The field was moved, not copied: once chosen, it is gone from the available list.
    EXPECT_EQ(Available->RootNode()->FindByText(u"Year", 0, false), nullptr);

    // Back onto the available list: excluded.
    Drag(Chosen, RowPoint(Chosen, Chosen->RootNode()->GetChild(2), 30), Available,
         RowPoint(Available, Available->RootNode()->GetChild(0), 30));
    EXPECT_EQ(Captions(Chosen), (std::vector<UnicodeString>{u"Artist", u"Year"}));
    EXPECT_NE(Available->RootNode()->FindByText(u"Title", 0, false), nullptr);
}

// ---- The calculated-field editor ----

TEST_F(MusicLibraryDialogs, TheCalcFieldPreviewShowsTheSourceFieldNames)
{
    const std::unique_ptr<TJEBCalcField> Field(TJEBCalcField::Create(UnicodeString()));
    const std::unique_ptr<TOVIXMLCalcFieldEditor> Editor(
        TOVIXMLCalcFieldEditor::CreateFor(nullptr, Storage->DataProvider(), Field.get()));
    // The editor opens at its default width and with its minimum height already set as a
    // constraint.
    EXPECT_EQ(Editor->ClientWidth(), TOVIXMLCalcFieldEditor::DefaultClientWidth);
    EXPECT_EQ(Editor->Constraints()->MinHeight(), TOVIXMLCalcFieldEditor::MinHeight);
    EXPECT_FALSE(Editor->B1->Enabled()) << "no field, no name";
    Editor->Chooser->AddChosen(F(u"Artist"), TZOLSortDirection::sdDefault);
    Editor->Chooser->AddChosen(F(u"Title"), TZOLSortDirection::sdDefault);
    // The number in %field(n) is a zero-based index into the chosen fields, so 0 is Artist and 1
    // is Title. The preview puts the field names in place of real values.
    Editor->edExpr->SetText(u"%field(0) - %field(1)");
    EXPECT_TRUE(Editor->lbExpr->Visible());
    EXPECT_EQ(Editor->lbExpr->Caption(), u"Artist - Title");
    EXPECT_FALSE(Editor->B1->Enabled()) << "no name";
    Editor->edName->SetText(u"Both");
    EXPECT_TRUE(Editor->B1->Enabled());

    // The unclosed parenthesis makes the expression invalid, which swaps the preview label for the
    // error label.
    Editor->edExpr->SetText(u"%field(");
    EXPECT_TRUE(Editor->lbExprError->Visible());
    EXPECT_FALSE(Editor->lbExprError->Caption().empty());
    EXPECT_FALSE(Editor->lbExpr->Visible());
    EXPECT_FALSE(Editor->B1->Enabled()) << "an expression error";

    // The expression is made valid again before Apply, which copies name, expression and fields
    // into the given field.
    Editor->edExpr->SetText(u"%field(1)");
    Editor->Apply(Field.get());
    EXPECT_EQ(Field->Caption(), u"Both");
    EXPECT_EQ(Field->Expression(), u"%field(1)");
    // Both chosen fields are stored although the expression uses only index 1; dropping Artist
    // would shift Title to index 0 and break the reference.
    ASSERT_EQ(Field->Fields()->Count(), 2);
    EXPECT_EQ(Field->Fields()->Items(1), F(u"Title"));
}

TEST_F(MusicLibraryDialogs, EditingACalcFieldTwiceLeavesOneField)
{
    const std::unique_ptr<TJEBFields> Extra(TJEBFields::Create(true));
    TJEBCalcField* First = TJEBCalcField::Create(UnicodeString());
    First->SetCaption(u"Pair");
    First->Fields()->Add(F(u"Artist"));
    First->SetExpression(u"%field(0)");
    Extra->Add(First);
    // Passing the extra fields is what makes the calculated-field button appear, in contrast to
    // the choosers created with null.
    TOVIXMLFieldChooser* Chooser = NewChooser(Extra.get());
    EXPECT_TRUE(Chooser->CalcFieldButton()->Visible());
    // The edit and remove buttons are checked after a calculated field has been chosen and the
    // button states refreshed.
    Chooser->AddChosen(First, TZOLSortDirection::sdDefault);
    Chooser->UpdateButtons();
    EXPECT_TRUE(Chooser->EditButton()->Visible());
    EXPECT_TRUE(Chooser->RemoveButton()->Visible());

    // The second round edits the outcome of the first, so an edit that added a field instead of
    // taking the old one's place would show up in the count.
    for (const char16_t* Name : {u"Renamed", u"Again"}) {
        (void)RunModal({[&] {
                           auto* Editor = OpenForm<TOVIXMLCalcFieldEditor>();
                           ASSERT_NE(Editor, nullptr);
                           Editor->edName->SetText(Name);
                           Press(Editor->B1);
                       }},
                       [&] {
                           // The click opens the editor modally and returns only when it closes.
                           // The true merely satisfies RunModal, whose result is discarded.
                           Press(Chooser->EditButton());
                           return true;
                       });
    }
    ASSERT_EQ(Extra->Count(), 1);
    EXPECT_EQ(Extra->Items(0)->Caption(), u"Again");
    // The comparison uses the list's current item, not First, so it holds whether editing changes
    // the field object or puts a new one in its place.
    EXPECT_EQ(Chooser->ChosenFields(0), Extra->Items(0));
    EXPECT_EQ(Chooser->ChosenList()->RootNode()->GetChild(0)->GetValue(0), u"Again");
}

// ---- The preimage dialog ----

TEST_F(MusicLibraryDialogs, ThePreimageDialogLoadsAndAppliesInItsOrder)
{
    TOVIXMLPlaylistPreimage* Subject = NewPreimage();
    TJEBFilter* Filter = Subject->Filter();
    Filter->Add(F(u"Title"), u"love", {}, TJEBFieldFilterOperation::ffoContains);
    Filter->SortBy()->Add(F(u"Year"), TZOLSortDirection::sdDescending);
    Filter->SortBy()->Add(F(u"ID"), TZOLSortDirection::sdAscending);
    Filter->SetLimit(25);
    // Applying is expected to clear this start offset, so it is set to something other than zero.
    Filter->SetStart(10);
    Subject->SortingTemplate = u"%Title";

    const std::unique_ptr<TOVIXMLPreimageDialog> Dialog(TOVIXMLPreimageDialog::Create(nullptr));
    Dialog->Load(Subject);
    EXPECT_EQ(Dialog->Caption(), u"Library playlist") << "an empty storage caption adds no \" - \"";
    EXPECT_FALSE(Dialog->btnApply->Visible()) << "not attached to a playlist";
    EXPECT_EQ(Dialog->FilterControl()->LocalizationSection(), u"OVIXMLFilterEditorDialog.FilterControl");
    EXPECT_EQ(Dialog->FilterControl()->Root()->ChildCount(), 1);
    // Two sort fields were added but only Year is listed; ID is the key field, and the later apply
    // therefore leaves one sort entry in the filter.
    EXPECT_EQ(Dialog->FieldChooser()->ChosenCount(), 1) << "the key field is not offered";
    EXPECT_EQ(Dialog->FieldChooser()->ChosenDirections(0), TZOLSortDirection::sdDescending);
    EXPECT_FALSE(Dialog->FieldChooser()->CalcFieldButton()->Visible());
    EXPECT_TRUE(Dialog->cbLimitTo->Checked());
    EXPECT_EQ(Dialog->seLimitTo->Value().AsInt64(), 25);
    EXPECT_TRUE(Dialog->cbSortTemplate->Checked());
    EXPECT_EQ(Dialog->edSortTemplate->Text(), u"%Title");
    (void)Dialog->OKAction()->Update();
    EXPECT_TRUE(Dialog->OKAction()->Enabled());

    Dialog->btnApplyClick();
    EXPECT_EQ(Filter->Start(), 0u);
    EXPECT_EQ(Filter->Limit(), 25u);
    ASSERT_EQ(Filter->SortBy()->Count(), 1);
    EXPECT_EQ(Filter->SortBy()->Fields(0), F(u"Year"));
    EXPECT_EQ(Filter->Count(), 1);
    EXPECT_TRUE(Subject->RefreshTimer()->Enabled());

    // Unchecked, the limit and the template go, whatever their editors hold.
    Dialog->cbLimitTo->SetChecked(false);
    Dialog->cbSortTemplate->SetChecked(false);
    EXPECT_FALSE(Dialog->seLimitTo->Enabled());
    EXPECT_EQ(Dialog->edSortTemplate->Text(), u"%Title");
    // Both boxes are unchecked here, so this apply writes 0 for the limit and an empty template,
    // although the editors still hold 25 and "%Title".
    Dialog->btnApplyClick();
    EXPECT_EQ(Filter->Limit(), 0u);
    EXPECT_TRUE(Subject->SortingTemplate.empty());

    Dialog->cbLimitTo->SetChecked(true);
    Dialog->seLimitTo->SetValue(7);
    Dialog->btnApplyClick();
    EXPECT_EQ(Filter->Limit(), 7u);
}

TEST_F(MusicLibraryDialogs, OKAppliesAndCancelKeepsThePreimage)
{
    TOVIXMLPlaylistPreimage* Subject = NewPreimage();
    // RunModal returns what ShowDialog gave: false after Cancel, true after OK. The second run
    // starts from the same unchanged preimage, as its limit is still 0.
    EXPECT_FALSE(RunModal({[&] {
                               auto* Dialog = ModalDialog<TOVIXMLPreimageDialog>();
                               ASSERT_NE(Dialog, nullptr);
                               Dialog->cbLimitTo->SetChecked(true);
                           },
                           [&] { Press(ModalDialog<TOVIXMLPreimageDialog>()->btnCancel); }},
                          [&] { return Subject->ShowDialog(nullptr); }));
    EXPECT_EQ(Subject->Filter()->Limit(), 0u);
    EXPECT_TRUE(RunModal({[&] { ModalDialog<TOVIXMLPreimageDialog>()->cbLimitTo->SetChecked(true); },
                          [&] { Press(ModalDialog<TOVIXMLPreimageDialog>()->btnOK); }},
                         [&] { return Subject->ShowDialog(nullptr); }));
    EXPECT_EQ(Subject->Filter()->Limit(), 1u);
}

TEST_F(MusicLibraryDialogs, TheDialogsAreDrawnAtTwoScales)
{
    // Replaces the storage made with the fixture while no preimage or form exists yet, so nothing
    // still refers to the old one.
    Storage.reset(TCaptionedStorage::Create(nullptr));
    for (TJEBField* Field : *Storage->DataProvider()->Fields())
        Field->SetCaption(Field->Name());
    TOVIXMLPlaylistPreimage* Subject = NewPreimage();
    Subject->Filter()->Add(F(u"Artist"), u"Artist 2", {}, TJEBFieldFilterOperation::ffoEquals);
    TJEBFieldFilterGroup* Group = Subject->Filter()->AddGroup();
    Group->SetOperation(TJEBFieldFilterGroupOperation::fgoAND);
    Group->Add(F(u"Year"), 1970, 1979, TJEBFieldFilterOperation::ffoBetween);
    Subject->Filter()->SortBy()->Add(F(u"Year"), TZOLSortDirection::sdDescending);
    Subject->Filter()->SortBy()->Add(F(u"Title"), TZOLSortDirection::sdAscending);
    for (Integer Dpi : {96, 144}) {
        // Set before the dialog and the editor are created, as both are built anew for each DPI
        // value.
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, Dpi}});
        const std::unique_ptr<TOVIXMLPreimageDialog> Dialog(TOVIXMLPreimageDialog::Create(nullptr));
        Dialog->Load(Subject);
        EXPECT_EQ(Dialog->Caption(), u"Library playlist - Home");
        Dialog->Show();
        PumpMessages();
        const std::string Suffix = "-" + std::to_string(Dpi);
        WriteControlPng("ml-preimage-filter" + Suffix, Null, Dialog.get());
        Dialog->pcTabs->SetActivePage(Dialog->pcpSort);
        PumpMessages();
        WriteControlPng("ml-preimage-sort" + Suffix, Null, Dialog.get());
        Dialog->pcTabs->SetActivePage(Dialog->pcpPostProcess);
        PumpMessages();
        WriteControlPng("ml-preimage-post" + Suffix, Null, Dialog.get());

        const std::unique_ptr<TJEBCalcField> Field(TJEBCalcField::Create(UnicodeString()));
        Field->Fields()->Add(F(u"Artist"));
        // Plain text around a field reference is kept, so with Artist at index 0 the preview reads
        // "Artist!".
        Field->SetExpression(u"%field(0)!");
        Field->SetCaption(u"Loud artist");
        const std::unique_ptr<TOVIXMLCalcFieldEditor> Editor(
            TOVIXMLCalcFieldEditor::CreateFor(nullptr, Storage->DataProvider(), Field.get()));
        Editor->Show();
        PumpMessages();
        WriteControlPng("ml-calcfield" + Suffix, Null, Editor.get());
        EXPECT_EQ(Editor->lbExpr->Caption(), u"Artist!");
    }
}

} // namespace
