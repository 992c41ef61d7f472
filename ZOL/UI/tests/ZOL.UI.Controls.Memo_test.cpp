/*
 * Drives a memo control through simulated keys, mouse and clipboard and checks its text, caret,
 * selection and painting. The fixture puts two memos on one form and focuses the first; the second
 * serves as a place for the focus to go. Text goes in through the control, while caret, rows and
 * history are read from the inner object that Engine returns. Layout and painting are brought up
 * to date by pumping messages, so tests pump after a change before they measure anything. Mouse
 * tests find a character's rectangle in the layout and add the view's content origin to get a
 * point in the memo.
 */
#include "ZOL.UI.Controls.Memo.h"

#include "EditMenuWatcher.h"
#include "TestUtils.h"
#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.Utils.Clipboard.h"

#include "Graphics.Regions.h"
#include "OS.Clipboard.h"
#include "UI.Forms.h"
#include "UI.Menus.h"
#include "UI.Monitors.h"

#include <memory>
#include <tuple>

namespace {

// Receives the memo's events. The memo holds pointers to this object, so it has to outlive the
// memo; TearDown frees the form with both memos while the fixture still exists.
struct TMemoEvents
{
    Integer Changes = 0;
    Integer Selections = 0;
    std::vector<UnicodeString> Links;
    void Changed(TObject*) { ++Changes; }
    void SelectionChanged(TObject*) { ++Selections; }
    void Link(TObject*, const UnicodeString& URL, bool& Handled)
    {
        Links.push_back(URL);
        Handled = true;
    }
};

class Memos : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Memo = TZOLMemo::Create(Form.get());
        Memo->SetBounds(10, 10, 200, 120);
        Memo->SetParent(Form.get());
        Memo->SetOnChange(TNotifyEvent(&Events, &TMemoEvents::Changed));
        Memo->SetOnSelectionChanged(TNotifyEvent(&Events, &TMemoEvents::SelectionChanged));
        Other = TZOLMemo::Create(Form.get());
        Other->SetBounds(220, 10, 100, 100);
        Other->SetParent(Form.get());
        Form->Show();
        Focus(Memo);
    }
    void TearDown() override
    {
        // Frees the memos along with the form that owns them, so Memo and Other dangle from here
        // on.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    TZOLMemoSubClass* Engine() const { return Memo->Memo(); }
    void Focus(TWinControl* AControl)
    {
        AControl->SetFocus();
        // Lets messages posted by the focus change arrive before the test goes on.
        PumpMessages();
    }
    // The text, set with the caret put at APos afterwards.
    void Start(const UnicodeString& AText, Integer APos)
    {
        Memo->SetText(AText);
        PumpMessages();
        // The caret is placed last because new text puts the selection back to (0, 0, 0).
        Engine()->Select(APos, 0, false, false);
    }
    // (SelStart, SelLength, Caret)
    [[nodiscard]] std::tuple<Integer, Integer, Integer> Selection() const
    {
        // The caret can be at either end: selecting six characters backwards to the start gives
        // (0, 6, 0), forwards (0, 6, 6).
        return {Engine()->SelStart(), Engine()->SelLength(), Engine()->Caret()};
    }
    // The first character of each row.
    [[nodiscard]] std::vector<Integer> RowStarts() const
    {
        std::vector<Integer> Result;
        // PositionInText points into the engine's own text, so subtracting the start of that text
        // gives a character index. The result holds for the present text and width and has to be
        // fetched again after either changes.
        TZOLTextLayoutRows* Rows = Engine()->TextLayout()->Layout();
        for (Integer I = 0; I < Rows->Count(); ++I)
            Result.push_back(Integer(Rows->Items(I)->PositionInText - Engine()->Text().data()));
        return Result;
    }
    // A narrow memo with word wrap over three wrapped rows of one paragraph.
    void Wrapped()
    {
        Memo->SetWidth(90);
        Memo->SetWordWrap(true);
        Start(u"alpha beta gamma delta", 0);
        // Callers read RowStarts()[1], which needs a second row.
        ASSERT_GE(RowStarts().size(), 2u);
        // A row without a line end of its own was ended by wrapping, not by a CR LF in the text.
        ASSERT_EQ(Engine()->GetRowInfo(0).HasLineEnd, false);
    }

    std::unique_ptr<TForm> Form;
    TZOLMemo* Memo = nullptr;
    TZOLMemo* Other = nullptr;
    TMemoEvents Events;
};

TEST_F(Memos, EachKeystrokeUndoesAloneAndRedoFollows)
{
    // Two characters give two change events and two undo steps; Ctrl+Z takes the steps back and
    // Ctrl+Shift+Z brings them again, with the caret at the end of the restored text.
    Type(u"ab");
    EXPECT_EQ(Memo->Text(), u"ab");
    EXPECT_EQ(Events.Changes, 2);
    Press('Z', {VK_LCONTROL});
    EXPECT_EQ(Memo->Text(), u"a");
    Press('Z', {VK_LCONTROL});
    EXPECT_EQ(Memo->Text(), u"");
    Press('Z', {VK_LCONTROL, VK_LSHIFT});
    EXPECT_EQ(Memo->Text(), u"a");
    Press('Z', {VK_LCONTROL, VK_LSHIFT});
    EXPECT_EQ(Memo->Text(), u"ab");
    EXPECT_EQ(Engine()->Caret(), 2);
}

TEST_F(Memos, AFocusChangeEmptiesTheHistory)
{
    Type(u"ab");
    Focus(Other);
    Focus(Memo);
    // Leaving the memo and coming back is enough to drop the steps, even though the text did not
    // change meanwhile.
    EXPECT_FALSE(Memo->CanExecute(TZOLEditAction::eaUndo));
    Press('Z', {VK_LCONTROL});
    EXPECT_EQ(Memo->Text(), u"ab");
    // A change while another control has the focus is not recorded.
    Focus(Other);
    // Changes Memo while Other has the focus. Back in Memo there must be nothing to undo.
    Memo->SetSelText(u"c");
    Focus(Memo);
    EXPECT_FALSE(Engine()->History()->CanUndo());
}

TEST_F(Memos, OnlyTheFocusedMemosCaretBlinks)
{
    Type(u"ab");
    const auto Blinks = [&](TZOLMemo* AMemo) {
        bool Shown = false;
        // The condition ends in false, so the pump runs for its full time and Shown remembers
        // whether the caret was visible at any moment. Two and a half blink times, 1250 ms at a
        // blink time of 500, cover both the shown and the hidden phase.
        PumpUntil([&] { return (Shown = Shown || AMemo->Memo()->View()->CaretVisible()) && false; },
                  5 * GetCaretBlinkTime() / 2);
        return Shown;
    };
    EXPECT_TRUE(Blinks(Memo));
    Focus(Other);
    EXPECT_FALSE(Blinks(Memo)) << "the memo that lost the focus";
    EXPECT_TRUE(Blinks(Other));
    // Clicked into from the other memo.
    ClickOnce(Null, Memo, {20, 10});
    PumpMessages();
    EXPECT_TRUE(Memo->Focused());
    EXPECT_FALSE(Blinks(Other));
}

TEST_F(Memos, ShiftArrowsSelectAndAPlainArrowCollapses)
{
    Start(u"abcdef", 2);
    Press(VK_RIGHT, {VK_LSHIFT});
    Press(VK_RIGHT, {VK_LSHIFT});
    EXPECT_EQ(Selection(), std::make_tuple(2, 2, 4));
    // With a selection the arrow does not step: Left goes to the start of 2..4, which is 2, not to
    // 3.
    Press(VK_LEFT);
    EXPECT_EQ(Selection(), std::make_tuple(2, 0, 2));
    // Selects 2..6, after which Right collapses to the end at 6. The selection made next runs
    // backwards from there and leaves the caret at 0.
    Press(VK_END, {VK_LSHIFT});
    Press(VK_RIGHT);
    EXPECT_EQ(Selection(), std::make_tuple(6, 0, 6));
    Press(VK_HOME, {VK_LCONTROL, VK_LSHIFT});
    EXPECT_EQ(Selection(), std::make_tuple(0, 6, 0));
}

TEST_F(Memos, StepsGoOverWholeTagsAndLineBreaks)
{
    // Positions count the markup: a is 0, [b] is 1 to 3, b is 4, c is 5, [/b] is 6 to 9, CR is 10,
    // LF is 11 and d is 12.
    Engine()->SetTextEx(u"a[b]bc[/b]\r\nd", TZOLTextImporter::MarkupOnlySettings());
    PumpMessages();
    Engine()->Select(1, 0, false, false);
    Press(VK_RIGHT);
    EXPECT_EQ(Engine()->Caret(), 5) << "over [b] and the b";
    Engine()->Select(12, 0, false, false);
    // From 12 one step back passes LF and CR together; a caret at 11 would split the pair.
    Press(VK_LEFT);
    EXPECT_EQ(Engine()->Caret(), 10) << "before the CR";
    Press(VK_RIGHT);
    EXPECT_EQ(Engine()->Caret(), 12);
}

TEST_F(Memos, BackspaceAndDeleteByCharacterAndWord)
{
    Start(u"one two three", 13);
    // Removes the word before the caret but leaves the space in front of it, which the plain
    // Backspace then takes.
    Press(VK_BACK, {VK_LCONTROL});
    EXPECT_EQ(Memo->Text(), u"one two ");
    Press(VK_BACK);
    EXPECT_EQ(Memo->Text(), u"one two");
    Engine()->Select(0, 0, false, false);
    // At position 0 there is nothing before the caret, so the text stays.
    Press(VK_BACK);
    EXPECT_EQ(Memo->Text(), u"one two");
    // Forwards the space after the word goes too: "one " is removed and "two" is left.
    Press(VK_DELETE, {VK_LCONTROL});
    EXPECT_EQ(Memo->Text(), u"two");
    Memo->SetReadOnly(true);
    // The caret is at 0 with text after it, so without the read-only state this key would remove a
    // character.
    Press(VK_DELETE);
    Type(u"x");
    EXPECT_EQ(Memo->Text(), u"two");
}

TEST_F(Memos, EnterAtAWrappedRowStartAddsTwoBreaks)
{
    Wrapped();
    // Taken from the layout, as the place where the text wraps depends on the font.
    const Integer Second = RowStarts()[1];
    Engine()->Select(Second, 0, false, false);
    // The row already starts at this position, so one break would leave the rows looking as
    // before. The second one makes the key visible as an empty row.
    Press(VK_RETURN);
    const UnicodeString Expected =
        UnicodeString(u"alpha beta gamma delta").insert(size_t(Second), u"\r\n\r\n");
    EXPECT_EQ(Memo->Text(), Expected);
    // Elsewhere one line break.
    Start(u"ab", 1);
    Press(VK_RETURN);
    EXPECT_EQ(Memo->Text(), u"a\r\nb");
}

TEST_F(Memos, HomeAndEndOnWrappedRows)
{
    Wrapped();
    const std::vector<Integer> Starts = RowStarts();
    // End on the first row stays shown at its right end.
    Press(VK_END);
    EXPECT_EQ(Engine()->Caret(), Engine()->GetRowInfo(0).RowEnd);
    EXPECT_TRUE(Engine()->CaretAtRowEnd());
    const TRect AtEnd = Engine()->View()->CaretRect();
    // The caret's top is above the bottom of row 0, so it is drawn on that row and not at the
    // start of the next.
    EXPECT_LT(AtEnd.Top, Engine()->TextLayout()->Layout()->Items(0)->Bounds.Bottom);
    // Home at the very start of the continuation row goes to the row above.
    Engine()->Select(Starts[1], 0, false, false);
    Press(VK_HOME);
    EXPECT_EQ(Engine()->Caret(), 0);
    // Two characters into the continuation row, Home stops at that row's start instead of going on
    // to the row above.
    Engine()->Select(Starts[1] + 2, 0, false, false);
    Press(VK_HOME);
    EXPECT_EQ(Engine()->Caret(), Starts[1]);
}

TEST_F(Memos, UpAndDownKeepTheColumnAndStopAtTheEdges)
{
    Start(u"abcdef\r\nxy\r\nuvwxyz", 5);
    // Selects the one character 5..6, so that Up on the first row has a selection to drop.
    Press(VK_RIGHT, {VK_LSHIFT});
    Press(VK_UP);
    EXPECT_EQ(Selection(), std::make_tuple(6, 0, 6)) << "no row above: the selection goes";
    Engine()->Select(5, 0, false, false);
    // GetCaretPos gives column and row. Column 5 does not exist in "xy", so the caret stops at
    // column 2, yet the next Down returns to column 5.
    Press(VK_DOWN);
    EXPECT_EQ(Engine()->GetCaretPos(), TPoint(2, 1)) << "the short row's end";
    Press(VK_DOWN);
    EXPECT_EQ(Engine()->GetCaretPos(), TPoint(5, 2)) << "the remembered column";
    Press(VK_UP, {VK_LSHIFT});
    // From column 5 of the last row back to the end of "xy": five characters of the last row and
    // the CR LF, positions 10 to 17.
    EXPECT_EQ(Engine()->SelLength(), 5 + 2);
}

TEST_F(Memos, PageDownOnShortTextGoesToTheEnd)
{
    Start(u"abc\r\ndef", 1);
    // The text has 8 characters with its CR LF, and both rows fit on one page, so the key goes to
    // the very end. Shift+Page Up then selects back to 0.
    Press(VK_NEXT);
    EXPECT_EQ(Engine()->Caret(), 8);
    Press(VK_PRIOR, {VK_LSHIFT});
    EXPECT_EQ(Selection(), std::make_tuple(0, 8, 0));
}

TEST_F(Memos, PageDownInLongTextKeepsTheColumn)
{
    UnicodeString Text;
    for (Integer I = 0; I < 40; ++I)
        Text += u"line " + UnicodeString(1, Char(u'a' + I % 26)) + u"\r\n";
    Start(Text, 2);
    Press(VK_NEXT);
    const TPoint Pos = Engine()->GetCaretPos();
    // The exact row depends on the font height, so just a lower bound is checked, while the column
    // must be exactly 2.
    EXPECT_GT(Pos.Y, 3);
    EXPECT_EQ(Pos.X, 2);
    EXPECT_GT(Engine()->View()->ViewportY(), 0);
}

TEST_F(Memos, ClipboardKeysCopyCutAndPaste)
{
    Start(u"hello world", 0);
    // A word step includes the space after the word, so "hello " is copied.
    Press(VK_RIGHT, {VK_LCONTROL, VK_LSHIFT});
    Press('C', {VK_LCONTROL});
    EXPECT_EQ(zoClipboardGetText(Clipboard()), u"hello ");
    Press(VK_END, {VK_LCONTROL});
    Press('V', {VK_LCONTROL});
    EXPECT_EQ(Memo->Text(), u"hello worldhello ");
    Press('A', {VK_LCONTROL});
    Press('X', {VK_LCONTROL});
    EXPECT_EQ(Memo->Text(), u"");
    EXPECT_EQ(zoClipboardGetText(Clipboard()), u"hello worldhello ");
    // Shift+Insert is a second key for pasting, and the cut text must come back unchanged.
    Press(VK_INSERT, {VK_LSHIFT});
    EXPECT_EQ(Memo->Text(), u"hello worldhello ");
    Memo->SetReadOnly(true);
    // Read-only bars actions that change the text; selecting does not change it and stays
    // possible.
    EXPECT_FALSE(Memo->CanExecute(TZOLEditAction::eaPaste));
    EXPECT_TRUE(Memo->CanExecute(TZOLEditAction::eaSelectAll));
}

TEST_F(Memos, SettingTheSameTextChangesNothing)
{
    Start(u"abc", 0);
    Engine()->SetSelection(1, 1, false);
    // Counted after the selection was made, so an event caused by setting the equal text would
    // show as a difference.
    const Integer Selections = Events.Selections;
    Memo->SetText(u"abc");
    PumpMessages();
    EXPECT_EQ(Selection(), std::make_tuple(1, 1, 1));
    EXPECT_EQ(Events.Selections, Selections);
    Memo->SetText(u"abcd");
    PumpMessages();
    EXPECT_EQ(Selection(), std::make_tuple(0, 0, 0));
}

TEST_F(Memos, LinesInsertPutAndDelete)
{
    struct TCase
    {
        const char* Operation;
        Integer Index;
        const char16_t* Result;
    };
    const TCase Cases[] = {{"insert", 0, u"x\r\na\r\nb"},
                           {"insert", 2, u"a\r\nb\r\nx"},
                           {"put", 0, u"z\r\nb"},
                           {"delete", 0, u"b"}};
    for (const TCase& C : Cases) {
        // Starts every case from the same two lines, whatever the case before left behind.
        Memo->SetText(u"a\r\nb");
        PumpMessages();
        TZOLMemoLines* Lines = Memo->Lines();
        // As a std::string, so that == compares characters and not pointers.
        const std::string Op = C.Operation;
        if (Op == "insert")
            Lines->Insert(C.Index, u"x");
        else if (Op == "put")
            Lines->Put(C.Index, u"z");
        else
            Lines->Delete(C.Index);
        EXPECT_EQ(Memo->Text(), C.Result) << Op << " " << C.Index;
    }
    Memo->SetText(u"a\r\nb");
    PumpMessages();
    EXPECT_EQ(Memo->Lines()->Count(), 2);
    EXPECT_EQ(Memo->Lines()->Get(1), u"b");
    // With two lines, index 2 still inserts, after the last line; 3 is the first index refused.
    EXPECT_EQ(MessageOf<EInvalidArgument>([&] { Memo->Lines()->Insert(3, u"x"); }), u"Index out of bounds");
    Memo->Lines()->Clear();
    // Into an empty memo the line goes in without a line break around it.
    Memo->Lines()->Insert(0, u"only");
    EXPECT_EQ(Memo->Text(), u"only");
}

TEST_F(Memos, ContentOffsetFollowsBordersAndDpi)
{
    EXPECT_EQ(Engine()->Bounds().TopLeft(), TPoint(2, 2));
    // The border offset of 2 scales with the DPI: 2 * 144 / 96 = 3.
    Memo->ScaleForPPI(144);
    PumpMessages();
    EXPECT_EQ(Engine()->Bounds().TopLeft(), TPoint(3, 3));
    Memo->SetBorders(false);
    PumpMessages();
    EXPECT_EQ(Engine()->Bounds().TopLeft(), TPoint(0, 0));
}

TEST_F(Memos, AnEmptyMemoPlacesItsCaretByAlignment)
{
    Memo->SetText(u"");
    PumpMessages();
    // The caret is 1 pixel wide, so its left edge can move from 0 to Width - 1. In a layout 181
    // wide it stands at 0, 180 or 90 for left, right and centre.
    const Integer Width = Engine()->TextLayout()->Bounds().Width();
    const Integer Height = zoFontTextHeight(Engine()->TextLayout()->Font());
    EXPECT_EQ(Engine()->View()->CaretRect(), Rect(0, 0, 1, Height));
    Memo->SetAlignment(TAlignment::taRightJustify);
    PumpMessages();
    EXPECT_EQ(Engine()->View()->CaretRect().Left, Width - 1);
    Memo->SetAlignment(TAlignment::taCenter);
    PumpMessages();
    EXPECT_EQ(Engine()->View()->CaretRect().Left, (Width - 1) / 2);
}

TEST_F(Memos, ASelectionOverThreeRowsMakesItsRegion)
{
    Start(u"abcd\r\n\r\nefgh", 2);
    // A negative length selects backwards from 10, covering positions 2 to 9: "cd", both line
    // breaks and "ef".
    Engine()->Select(10, -8, false, false);
    PumpMessages();
    TZOLMemoTextLayout* Layout = Engine()->TextLayout();
    TRect C2, C10;
    ASSERT_TRUE(Layout->FindCharBounds(2, C2));
    ASSERT_TRUE(Layout->FindCharBounds(10, C10));
    TZOLRegion* Region = Engine()->View()->SelectionRegion();
    const TRect Row0 = Layout->Layout()->Items(0)->Bounds;
    const TRect Row1 = Layout->Layout()->Items(1)->Bounds;
    const TRect Row2 = Layout->Layout()->Items(2)->Bounds;
    // The box takes its left edge from the last row, where the selection starts at the row's
    // beginning, and its right edge from the first, where it runs to the row's end.
    EXPECT_EQ(Region->GetBox(), Rect(Row2.Left, Row0.Top, Row0.Right, C10.Bottom));
    // The empty row has no characters to cover. A point 3 pixels in is the last column of its
    // mark.
    EXPECT_TRUE(PtInRegion(Region->Handle(), Row1.Left + 3, (Row1.Top + Row1.Bottom) / 2))
        << "the 4-pixel mark";
    EXPECT_FALSE(PtInRegion(Region->Handle(), C10.Left + 1, (C10.Top + C10.Bottom) / 2));
    EXPECT_FALSE(PtInRegion(Region->Handle(), C2.Left - 1, (C2.Top + C2.Bottom) / 2));
    // To the very end of the text: the last character's right edge.
    Engine()->Select(8, 4, false, false);
    PumpMessages();
    TRect Last;
    ASSERT_TRUE(Layout->FindCharBounds(11, Last));
    EXPECT_EQ(Region->GetBox().Right, Last.Right);
}

TEST_F(Memos, ClicksPlaceTheCaretAndSelectWordsAndRows)
{
    Start(u"one two\r\nthree", 0);
    TRect R;
    ASSERT_TRUE(Engine()->TextLayout()->FindCharBounds(5, R));
    const TPoint O = Engine()->View()->ContentOrigin();
    // Character rectangles are relative to the content, so the origin is added. One pixel inside
    // the left edge of the w makes the caret land before it, at 5.
    const TPoint At(R.Left + O.X + 1, (R.Top + R.Bottom) / 2 + O.Y);
    ClickOnce(Null, Memo, At);
    EXPECT_EQ(Selection(), std::make_tuple(5, 0, 5));
    // A second click at the same point counts as a double click and selects the word; the third
    // selects the row without its line break.
    Null->Click(TMouseButton::mbLeft, Memo->ClientToScreen(At));
    PumpMessages();
    EXPECT_EQ(Memo->GetSelText(), u"two");
    Null->Click(TMouseButton::mbLeft, Memo->ClientToScreen(At));
    PumpMessages();
    EXPECT_EQ(Memo->GetSelText(), u"one two");
}

TEST_F(Memos, DraggingSelectsAndARightClickInsideKeepsTheSelection)
{
    Start(u"one two three", 0);
    const TPoint O = Engine()->View()->ContentOrigin();
    const auto At = [&](Integer AIndex) {
        TRect R;
        EXPECT_TRUE(Engine()->TextLayout()->FindCharBounds(AIndex, R));
        return Memo->ClientToScreen({R.Left + O.X, (R.Top + R.Bottom) / 2 + O.Y});
    };
    // Moves the clock on by a second so that the press below counts as a first click, which
    // selects by character.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
    Null->MouseMove(At(4));
    // Dragging from the left edge of character 4 to that of 9 selects positions 4 to 8, "two t".
    Null->MouseDown(TMouseButton::mbLeft, At(4));
    Null->MouseMove(At(6));
    Null->MouseMove(At(9));
    Null->MouseUp(TMouseButton::mbLeft, At(9));
    PumpMessages();
    EXPECT_EQ(Selection(), std::make_tuple(4, 5, 9));
    // The shared edit menu runs the memo's actions.
    TMenuItem* Copy = nullptr;
    {
        // The watcher has to exist while the right click opens the menu. It keeps the enabled Copy
        // item, which is clicked after the menu has gone.
        TMenuWatcher Watcher(Engine(), [&](TZOLPopupMenu* Menu) {
            for (Integer I = 0; I < Menu->Items()->Count(); ++I)
                if (TMenuItem* Item = Menu->Items()->Items(I); Item->Caption() == u"Copy" && Item->Enabled())
                    Copy = Item;
        });
        Null->Click(TMouseButton::mbRight, At(6));
        PumpMessages();
    }
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Selection(), std::make_tuple(4, 5, 9)) << "kept for the context menu";
    Copy->Click();
    EXPECT_EQ(zoClipboardGetText(Clipboard()), u"two t");
    {
        TMenuWatcher Watcher(Engine());
        // Character 1 is outside 4..9, so this right click drops the selection and puts the caret
        // there.
        Null->Click(TMouseButton::mbRight, At(1));
        PumpMessages();
    }
    EXPECT_EQ(Selection(), std::make_tuple(1, 0, 1));
}

TEST_F(Memos, WithoutAutoScrollOnlyWholeRowsShowAndTheLastEndsWithAnEllipsis)
{
    Engine()->SetAutoScroll(false);
    EXPECT_FALSE(Engine()->Interactive());
    UnicodeString Text;
    for (Integer I = 0; I < 30; ++I)
        Text += u"row\r\n";
    // 30 line breaks make 31 rows, the last one empty; more than the memo can show.
    Memo->SetText(Text);
    PumpMessages();
    TZOLMemoTextLayout* Layout = Engine()->TextLayout();
    ASSERT_GT(Layout->GetRowCount(), 0);
    EXPECT_LT(Layout->GetRowCount(), 30);
    EXPECT_LE(Layout->Layout()->BoundingRect().Bottom, Engine()->View()->ClientBounds().Height());
    EXPECT_TRUE(Layout->Layout()->Items(Layout->GetRowCount() - 1)->EndEllipsis());
    EXPECT_FALSE(Engine()->View()->VScrollBar()->Visible());
    // With it the text scrolls.
    Engine()->SetInteractive(true);
    PumpMessages();
    EXPECT_TRUE(Engine()->AutoScroll());
    EXPECT_EQ(Layout->GetRowCount(), 31);
    EXPECT_TRUE(Engine()->View()->VScrollBar()->Visible());
    // A negative delta turns the wheel towards the user, which moves the view down.
    Null->Wheel(Memo->ClientToScreen({50, 50}), -120);
    PumpMessages();
    EXPECT_GT(Engine()->View()->ViewportY(), 0);
}

TEST_F(Memos, ALinkClickOfAViewerReachesTheEvent)
{
    // A memo that is not interactive acts as a viewer: the click follows the link and selects
    // nothing.
    Engine()->SetInteractive(false);
    Engine()->SetTextEx(u"see [url=https://example.org]here[/url]", TZOLTextImporter::MarkupOnlySettings());
    Memo->SetOnHyperlink(TZOLHyperlinkEvent(&Events, &TMemoEvents::Link));
    PumpMessages();
    TRect R;
    const Integer Index = Integer(Engine()->Text().find(u"here"));
    // Uses the second character of the link's text, so the point is inside the link and not on its
    // edge.
    ASSERT_TRUE(Engine()->TextLayout()->FindCharBounds(Index + 1, R));
    const TPoint O = Engine()->View()->ContentOrigin();
    ClickOnce(Null, Memo, {R.Left + O.X, (R.Top + R.Bottom) / 2 + O.Y});
    ASSERT_EQ(Events.Links.size(), 1u);
    EXPECT_EQ(Events.Links[0], u"https://example.org");
    EXPECT_EQ(Engine()->SelLength(), 0);
}

TEST_F(Memos, PaintsTextSelectionAndCaret)
{
    Memo->SetText(u"The memo shows\r\nits text in rows.\r\nSelected text is light on dark.");
    PumpMessages();
    // Selects "text in rows" in the second row. Position 24 is a space in it, so the pixel read
    // there shows the selection colour and no part of a letter.
    Engine()->Select(20, 12, false, false);
    Memo->Repaint();
    PumpMessages();
    WriteControlPng("memo", Null, Memo);
    const TPoint O = Engine()->View()->ContentOrigin();
    TRect R;
    ASSERT_TRUE(Engine()->TextLayout()->FindCharBounds(24, R));
    const uint32_t Selected = ColorToRgbPixel(Engine()->Style()->ColorContentSelected()->GetAsColor());
    EXPECT_EQ(PixelAt(Null, Memo, {R.Left + O.X, R.Top + O.Y}), Selected);
    const uint32_t Content = ColorToRgbPixel(Engine()->Style()->GetContentColor(true));
    // The three short rows do not reach the lower right corner, so the plain content colour is
    // expected there.
    EXPECT_EQ(PixelAt(Null, Memo, {Memo->Width() - 10, Memo->Height() - 10}), Content);
    // Dark, wrapped and scrolled: the bar at the right, the caret after the last character.
    const TDefaultLook Dark(true);
    Memo->SetWordWrap(true);
    UnicodeString Long;
    for (Integer I = 0; I < 12; ++I)
        Long += u"Wrapped words fill the rows of the memo. ";
    Memo->SetText(Long);
    // Going to the end scrolls the view. With wrapping the rows fit the width, so there is a
    // vertical bar but no horizontal one.
    Press(VK_END, {VK_LCONTROL});
    Memo->Repaint();
    PumpMessages();
    WriteControlPng("memo-dark", Null, Memo);
    EXPECT_TRUE(Engine()->View()->VScrollBar()->Visible());
    EXPECT_FALSE(Engine()->View()->HScrollBar()->Visible());
    EXPECT_GT(Engine()->View()->ViewportY(), 0);
}

} // namespace
