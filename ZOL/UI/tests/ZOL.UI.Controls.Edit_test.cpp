/*
 * Tests text editing from the inside out: the word-stop function, the type-to-find search, and
 * then the edit control on a form. The first two parts call their code directly and need no
 * window. The Edits fixture sends simulated keys and mouse input to a real control, pumps the
 * messages, and reads the result back from the editor object or from the composed pixels.
 * Positions are zero-based counts of UTF-16 units throughout, so a surrogate pair takes two.
 */
#include "ZOL.UI.Controls.Edit.h"

#include "EditMenuWatcher.h"
#include "TestWindows.h"

#include "ZOL.Utils.Clipboard.h"

#include "UI.Forms.h"
#include "ZOL.UI.Menus.Windows.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// ---- Word stops ----

TEST(WordBounds, FindWordsWithTheirTrailingSpaces)
{
    // Start and Finish bound a half-open range: in "ab cd" the first word with its space is 0 to
    // 3. A Finish of -1 means no word was found, which differs from an empty range such as 4 to 4
    // at a line break.
    struct TCase
    {
        const char16_t* Text;
        Integer Position, Direction, Start, Finish;
    };
    const TCase Cases[] = {
        // A double click (direction 0) takes the word and the space after it.
        {u"ab cd", 0, 0, 0, 3},
        {u"ab cd", 2, 0, 0, 3},
        // Ctrl+Right stops at the next word, at the end from the last one.
        {u"ab cd", 0, 1, 0, 3},
        {u"ab cd", 3, 1, 3, 5},
        // Ctrl+Left: the start of the current or previous word; from leading spaces the text's start.
        {u"ab cd", 5, -1, 3, 5},
        {u"ab cd", 3, -1, 0, 3},
        {u"   ab", 2, -1, 0, 3},
        // Runs of other characters are words of their own.
        {u"ab,, cd", 2, 1, 2, 5},
        {u"ab,, cd", 0, 0, 0, 2},
        // A surrogate pair is one character.
        {u"\U0001F600\U0001F600 x", 0, 1, 0, 5},
        {u"x \U0001F600", 4, -1, 2, 4},
        // Line breaks: stops before and after them.
        {u"ab\r\ncd", 2, 1, 4, 4},
        {u"ab\r\ncd", 4, -1, 2, 2},
        // No word.
        {u"", 0, 0, 0, -1},
        {u"ab  ", 2, 1, 0, -1},
    };
    // The message gives the text's length, position and direction, which is enough to find the
    // failing row.
    for (const TCase& C : Cases)
        EXPECT_EQ(zoGetWordBounds(C.Text, C.Position, C.Direction), std::pair(C.Start, C.Finish))
            << std::u16string(C.Text).size() << " " << C.Position << " " << C.Direction;
    // A skipped character joins both the spaces and the words.
    const TZOLWordSkipProc SkipDash = [](Integer I) { return I == 2; };
    // Index 2 is the dash. Skipping it joins "ab" and "cd" into one word of five units, and the
    // space after it makes the end 6. Unskipped, the dash would end the word as the commas do in
    // the table.
    EXPECT_EQ(zoGetWordBounds(u"ab-cd ef", 0, 0, SkipDash), std::pair(0, 6));
}

// ---- Type-to-find ----

class TSearchLog : public TObject
{
    RTL_CLASS_INLINE(TSearchLog, TObject)
public:
    void Lookup(TObject* Sender, bool& Found)
    {
        // While the event runs, Text already holds the candidate including the new character; that
        // is how "Apx" can be looked up and refused. The comparison is case-sensitive.
        const UnicodeString& Text = static_cast<TZOLIncrementalSearch*>(Sender)->Text();
        Found = false;
        for (std::u16string_view Item : {u"Apple", u"Apricot", u"Banana"})
            Found = Found || Item.starts_with(Text);
    }
    void Changed(TObject*) { ++Changes; }
    Integer Changes = 0;
};

TEST(IncrementalSearch, TypedCharactersThatFindNothingAreRefused)
{
    std::unique_ptr<TZOLIncrementalSearch> Search(TZOLIncrementalSearch::Create());
    TSearchLog Log;
    Search->OnLookup = TZOLIncrementalSearchLookupEvent(&Log, &TSearchLog::Lookup);
    Search->OnChange = TNotifyEvent(&Log, &TSearchLog::Changed);
    EXPECT_FALSE(Search->ProcessChar(u' ')) << "a space starts nothing";
    EXPECT_FALSE(Search->ProcessChar(u'\b'));
    EXPECT_TRUE(Search->ProcessChar(u'A'));
    EXPECT_TRUE(Search->ProcessChar(u'p'));
    // True means the character was consumed, not that it was accepted: the lookup fails and the
    // text stays as it was.
    EXPECT_TRUE(Search->ProcessChar(u'x'));
    EXPECT_EQ(Search->Text(), u"Ap") << "no item begins with Apx";
    EXPECT_TRUE(Search->ProcessChar(u'r'));
    EXPECT_EQ(Search->Text(), u"Apr");
    Integer Start = -1, Finish = -1;
    // The item is matched without regard to case, and the bounds are half-open: "Apr" covers 0 to
    // 3.
    EXPECT_TRUE(Search->GetHighlightBounds(u"apricot jam", Start, Finish));
    EXPECT_EQ(std::pair(Start, Finish), std::pair(0, 3));
    EXPECT_FALSE(Search->Matches(u"Banana"));
    // Backspace is handled as a key here; as a character it was turned down above, when no search
    // was active.
    EXPECT_TRUE(Search->ProcessKey(VK_BACK, {}));
    EXPECT_EQ(Search->Text(), u"Ap");
    // An active search consumes the space key, but no item begins with "Ap ", so the text stays
    // "Ap" for the steps below.
    EXPECT_TRUE(Search->ProcessKey(VK_SPACE, {}));
    EXPECT_FALSE(Search->ProcessKey(VK_SPACE, {TShiftStateItem::ssCtrl}));

    // The default mode matches at an item's beginning, while the filter mode also finds "ap"
    // inside "grape", at 2 to 4.
    Search->SetMode(TZOLIncrementalSearchMode::ismFilter);
    EXPECT_TRUE(Search->GetHighlightBounds(u"grape", Start, Finish)) << "anywhere, ignoring case";
    EXPECT_EQ(std::pair(Start, Finish), std::pair(2, 4));
    EXPECT_TRUE(Search->ProcessKey(VK_ESCAPE, {}));
    EXPECT_FALSE(Search->GetActive());
    // With the search ended there is no text to compare, so every item matches and a filtered list
    // would show in full.
    EXPECT_TRUE(Search->Matches(u"anything"));
    EXPECT_GT(Log.Changes, 0);
}

TEST(IncrementalSearch, KeysThatMayStartASearch)
{
    std::unique_ptr<TZOLIncrementalSearch> Search(TZOLIncrementalSearch::Create());
    const TShiftState None, Shift{TShiftStateItem::ssShift}, Ctrl{TShiftStateItem::ssCtrl};
    EXPECT_TRUE(Search->CanProcessKey('A', None));
    EXPECT_FALSE(Search->CanProcessKey('A', Shift)) << "not while no search is active";
    EXPECT_FALSE(Search->CanProcessKey('A', Ctrl));
    EXPECT_FALSE(Search->CanProcessKey(VK_SPACE, None));
    // The last key is F20, so the function keys are probed at F1 and well beyond F12.
    for (Word Key : {VK_RETURN, VK_INSERT, VK_DELETE, VK_F1, Word(VK_F1 + 19)})
        EXPECT_FALSE(Search->CanProcessKey(Key, None)) << Key;
    // Setting a text makes the search active, which is what lets Shift and the space key through.
    Search->SetText(u"a");
    EXPECT_TRUE(Search->CanProcessKey('A', Shift));
    EXPECT_TRUE(Search->CanProcessKey(VK_SPACE, None));
}

// ---- The edit on a form ----

// A colour as the composed picture holds it.
uint32_t Rgb(TColor AColor)
{
    // TColor keeps red in the lowest byte and the picture keeps it in the third, so the outer
    // bytes swap: 0x112233 becomes 0x332211. The top byte is dropped, which is why callers mask
    // the pixel with 0xFFFFFF.
    const Cardinal V = Cardinal(AColor);
    return (V & 0xFF) << 16 | (V & 0xFF00) | (V >> 16 & 0xFF);
}

class TEditEvents : public TObject
{
    RTL_CLASS_INLINE(TEditEvents, TObject)
public:
    void Changed(TObject*) { ++Changes; }
    // Keeps the context menu shut.
    void NoMenu(TObject*, TPoint, bool& Handled) { Handled = true; }
    Integer Changes = 0;
};

class Edits : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 300, 200);
        // The form owns the edit and frees it in TearDown, while Events, the target of OnChange,
        // is still alive.
        Edit = TZOLCustomEdit::Create(Form.get());
        Edit->SetBounds(10, 10, 120, 21);
        Edit->SetParent(Form.get());
        Edit->OnChange = TNotifyEvent(&Events, &TEditEvents::Changed);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    TZOLEditSubClass* Editor() { return Edit->Editor(); }
    void Focus()
    {
        Edit->SetFocus();
        PumpMessages();
    }
    // Returns start, length and caret, in that order. The caret shows which end moves: equal to
    // the start, the selection was made backwards.
    [[nodiscard]] std::tuple<Integer, Integer, Integer> Selection()
    {
        return {Editor()->SelStart(), Editor()->SelLength(), Editor()->CaretPos()};
    }
    // The screen point of a caret position's left edge, in the middle of the text's height.
    TPoint AtCaret(Integer APos)
    {
        // Measures by moving the caret and putting it back. Just the caret position is restored,
        // so take the points before making a selection. A point also holds only as long as the
        // text does not scroll.
        const Integer Saved = Editor()->CaretPos();
        Editor()->SetCaretPos(APos);
        const TRect R = Editor()->CaretRect();
        Editor()->SetCaretPos(Saved);
        return Edit->ClientToScreen({R.Left, (R.Top + R.Bottom) / 2});
    }
    static TPoint Left(TPoint P, Integer ADistance) { return {P.X - ADistance, P.Y}; }
    std::vector<uint32_t> Picture(const std::string& AName)
    {
        // Pending paints must run first, or the picture would show the state before the last
        // change. The pixels come row by row, Width to a row.
        PumpMessages();
        const TPoint Origin = Edit->ClientToScreen({0, 0});
        std::vector<uint32_t> Pixels =
            Null->Compose(Bounds(Origin.X, Origin.Y, Edit->Width(), Edit->Height()));
        WritePng(AName, Pixels, Edit->Width(), Edit->Height());
        return Pixels;
    }

    std::unique_ptr<TForm> Form;
    TZOLCustomEdit* Edit = nullptr;
    TEditEvents Events;
};

TEST_F(Edits, TypingMovingAndSelectingWithTheKeyboard)
{
    // The height of 21 given in SetUp does not stick, because auto-sizing replaces it.
    EXPECT_EQ(Edit->Height(), Editor()->MeasureHeight() + 4 + 4) << "auto-sized: indent and borders";
    Focus();
    Type(u"hello world");
    EXPECT_EQ(Editor()->Text(), u"hello world");
    // One change for each of the eleven characters typed.
    EXPECT_EQ(Events.Changes, 11);
    // From the end at 11 back to the start of "world".
    Press(VK_LEFT, {VK_LCONTROL});
    EXPECT_EQ(Editor()->CaretPos(), 6);
    Press(VK_LEFT, {VK_LSHIFT});
    Press(VK_LEFT, {VK_LSHIFT});
    // The anchor stays at 6 while the caret moves back to 4.
    EXPECT_EQ(Selection(), std::tuple(4, 2, 4));
    Press(VK_RIGHT);
    EXPECT_EQ(Selection(), std::tuple(6, 0, 6)) << "collapses to the selection's end";
    Press(VK_HOME, {VK_LSHIFT});
    EXPECT_EQ(Selection(), std::tuple(0, 6, 0));
    // Typing replaces the selected "hello " and leaves the caret at 4.
    Type(u"say ");
    EXPECT_EQ(Editor()->Text(), u"say world");
    Press(VK_RIGHT, {VK_LCONTROL});
    EXPECT_EQ(Editor()->CaretPos(), 9) << "from the last word to the end";
    // Deletes back to the previous word stop, which takes the whole of "world".
    Press(VK_BACK, {VK_LCONTROL});
    EXPECT_EQ(Editor()->Text(), u"say ");
    Press(VK_HOME);
    Press(VK_DELETE);
    EXPECT_EQ(Editor()->Text(), u"ay ");
    Press('A', {VK_LCONTROL});
    EXPECT_EQ(Selection(), std::tuple(0, 3, 3));
    // Control characters are swallowed; #127 is left alone.
    Press(VK_END);
    Type(u"\x01\x7F");
    EXPECT_EQ(Editor()->Text(), u"ay ");
}

TEST_F(Edits, ASurrogatePairIsOneCharacter)
{
    Focus();
    Type(u"a\U0001F600b");
    EXPECT_EQ(Editor()->Text(), u"a\U0001F600b");
    // The text is four units long: the first press goes from 4 to 3, the second crosses the pair
    // from 3 to 1.
    Press(VK_LEFT);
    Press(VK_LEFT);
    EXPECT_EQ(Editor()->CaretPos(), 1);
    Press(VK_DELETE);
    EXPECT_EQ(Editor()->Text(), u"ab");
    Type(u"\U0001F600");
    Press(VK_BACK);
    EXPECT_EQ(Editor()->Text(), u"ab");
    // At the very start too.
    Editor()->SetText(u"\U0001F600x");
    Editor()->SetCaretPos(0);
    Press(VK_RIGHT);
    EXPECT_EQ(Editor()->CaretPos(), 2);
    Press(VK_LEFT);
    EXPECT_EQ(Editor()->CaretPos(), 0);
    // A lone half is dropped; a pair that does not fit is refused whole.
    Press(VK_END);
    Type(UnicodeString(1, Char(0xDC00)));
    // Three units are in use, so one is free and the pair needs two. Inserting half of it would
    // leave broken text.
    Editor()->SetMaxLength(4);
    Type(u"\U0001F600");
    EXPECT_EQ(Editor()->Text(), u"\U0001F600x");
}

TEST_F(Edits, MaxLengthRefusesTypingAndTruncates)
{
    Focus();
    Editor()->SetMaxLength(5);
    Type(u"abcdefg");
    EXPECT_EQ(Editor()->Text(), u"abcde");
    // Lowering the limit cuts the text already there, not just later typing.
    Editor()->SetMaxLength(3);
    EXPECT_EQ(Editor()->Text(), u"abc");
    // A negative limit is stored as 0, and 0 means no limit, so the next character goes in.
    Editor()->SetMaxLength(-4);
    EXPECT_EQ(Editor()->MaxLength(), 0);
    Type(u"d");
    EXPECT_EQ(Editor()->Text(), u"abcd");
}

TEST_F(Edits, UndoSwapsWithTheTextBeforeTheLastEdits)
{
    Focus();
    Type(u"abc");
    // There is one undo step, not a stack: undo exchanges the current text with the saved one, so
    // a second undo brings the first text back.
    Press('Z', {VK_LCONTROL});
    EXPECT_EQ(Editor()->Text(), u"") << "the first typing into an empty edit can be undone";
    Press('Z', {VK_LCONTROL});
    EXPECT_EQ(Editor()->Text(), u"abc") << "the second undo redoes";
    EXPECT_EQ(Selection(), std::tuple(0, 3, 3)) << "the changed region is selected";

    Press(VK_END);
    // "abc" grows to "abcde" and shrinks to "abcd". All three edits touch each other, so one undo
    // goes back to "abc".
    Type(u"de");
    Press(VK_BACK);
    Press('Z', {VK_LCONTROL});
    EXPECT_EQ(Editor()->Text(), u"abc") << "edits next to each other make one step";
    // Redoes to "abcd", the text that the edit at the start must return to.
    Press('Z', {VK_LCONTROL});
    Press(VK_HOME);
    Type(u"X");
    Press('Z', {VK_LCONTROL});
    EXPECT_EQ(Editor()->Text(), u"abcd") << "an edit elsewhere starts a new step";

    // Creates a fresh step, so that the check after the focus change has something to lose.
    Type(u"Y");
    Form->FocusControl(nullptr);
    Focus();
    EXPECT_FALSE(Editor()->CanUndo()) << "leaving the edit forgets the step";
}

TEST_F(Edits, ThePasswordCharacterMasksAndKeepsTheTextOffTheClipboard)
{
    Focus();
    Editor()->SetPasswordChar(u'*');
    Type(u"se cret");
    EXPECT_EQ(Editor()->GetDisplayText(), u"*******");
    EXPECT_FALSE(Editor()->CanUndo()) << "no copy of the text in the clear";
    // A known text on the clipboard shows whether copy or cut wrote anything to it.
    zoClipboardSetText(Clipboard(), u"before");
    Press('A', {VK_LCONTROL});
    Press('C', {VK_LCONTROL});
    Press('X', {VK_LCONTROL});
    EXPECT_EQ(zoClipboardGetText(Clipboard()), u"before");
    EXPECT_EQ(Editor()->Text(), u"se cret") << "cut does nothing";
    // Word stops still work on the real text.
    Press(VK_END);
    // Goes from 7 to 3, the start of "cret". The mask has no spaces, so stops taken from it would
    // lead to 0.
    Press(VK_LEFT, {VK_LCONTROL});
    EXPECT_EQ(Editor()->CaretPos(), 3);
    Picture("edit-password");
}

TEST_F(Edits, CopyCutAndPasteGoThroughTheClipboard)
{
    Focus();
    Type(u"one two");
    // Moves to 4, so that Shift+End selects "two".
    Press(VK_LEFT, {VK_LCONTROL});
    Press(VK_END, {VK_LSHIFT});
    Press(VK_INSERT, {VK_LCONTROL});
    std::string Seen;
    // Asks for the text as another program would, which checks what is really offered outside and
    // not just what the edit can read back.
    ASSERT_TRUE(Null->OtherProgramPastes("UTF8_STRING", Seen));
    EXPECT_EQ(Seen, "two");
    Press('X', {VK_LCONTROL});
    EXPECT_EQ(Editor()->Text(), u"one ");
    Null->OtherProgramCopies({{"UTF8_STRING", "drei"}});
    Press('V', {VK_LCONTROL});
    EXPECT_EQ(Editor()->Text(), u"one drei");
    // Each way of changing the text is tried in turn: paste, typing and Backspace.
    Editor()->SetOption(TZOLEditSubClass::eoReadOnly, true);
    Press(VK_INSERT, {VK_LSHIFT});
    Type(u"z");
    Press(VK_BACK);
    EXPECT_EQ(Editor()->Text(), u"one drei") << "read-only";
}

TEST_F(Edits, TheMouseSelectsWordsAndRanges)
{
    Focus();
    Type(u"alpha beta gamma");
    Edit->OnContextPopup = TContextPopupEvent(&Events, &TEditEvents::NoMenu);
    // All points are measured before the first click, because AtCaret moves the caret.
    const TPoint At0 = AtCaret(0), At2 = AtCaret(2), At3 = AtCaret(3), At6 = AtCaret(6), At8 = AtCaret(8),
                 At10 = AtCaret(10);
    // Double click in the first word: the word and its space.
    Null->MouseMove(At2);
    // Two clicks at one point with no time between them make a double click.
    Null->Click(TMouseButton::mbLeft, At2);
    Null->Click(TMouseButton::mbLeft, At2);
    PumpMessages();
    EXPECT_EQ(Selection(), std::tuple(0, 6, 6));
    // A right click inside the selection keeps it, elsewhere it moves the caret.
    Null->Click(TMouseButton::mbRight, At3);
    PumpMessages();
    EXPECT_EQ(Selection(), std::tuple(0, 6, 6));
    // Position 8 lies outside the selected 0 to 6.
    Null->Click(TMouseButton::mbRight, At8);
    PumpMessages();
    EXPECT_EQ(Selection(), std::tuple(8, 0, 8));
    // A drag selects from the press to the pointer, past the edge too.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
    // The clock has moved on by a second, so this press starts a new click instead of continuing
    // the double click.
    Null->MouseDown(TMouseButton::mbLeft, At6);
    Null->MouseMove(At10);
    PumpMessages();
    EXPECT_EQ(Selection(), std::tuple(6, 4, 10));
    // The anchor stays at 6 when the pointer crosses it, so the selection flips from 6 to 10 into
    // 0 to 6 with the caret in front. The pointer is 40 pixels left of the text's start, which
    // counts as position 0.
    Null->MouseMove(Left(At0, 40));
    Null->MouseUp(TMouseButton::mbLeft, Left(At0, 40));
    PumpMessages();
    EXPECT_EQ(Selection(), std::tuple(0, 6, 0));
    // The option marks a drag in progress and must be cleared by the release.
    EXPECT_FALSE(Editor()->GetOption(TZOLEditSubClass::eoMouseSelection));
}

TEST_F(Edits, LongTextScrollsToKeepTheCaretInView)
{
    Focus();
    Type(u"a rather long line of text that does not fit");
    const TRect Content = Editor()->ContentRect();
    // Typing leaves the caret at the end, so the text has moved left and the caret must lie within
    // the content's edges.
    EXPECT_GT(Editor()->ScrollOffset(), 0);
    EXPECT_LE(Editor()->CaretRect().Right, Content.Right);
    EXPECT_GE(Editor()->CaretRect().Left, Content.Left);
    Picture("edit-scrolled-end");
    Press(VK_HOME);
    EXPECT_EQ(Editor()->ScrollOffset(), 0);
    EXPECT_EQ(Editor()->CaretRect().Left, Content.Left);
    Press(VK_END);
    // Remembers the offset at the far end; one step left keeps the caret visible, so the text must
    // stay put.
    const Integer AtEnd = Editor()->ScrollOffset();
    Press(VK_LEFT);
    EXPECT_EQ(Editor()->ScrollOffset(), AtEnd) << "no scroll while the caret stays in view";
}

TEST_F(Edits, TheHintShowsOnlyWhenEmptyAndNotFocused)
{
    // Takes the focus away first, since a focused edit shows no hint.
    Form->FocusControl(nullptr);
    Editor()->SetTextHint(u"Search");
    // The style may give a system colour, which has to be resolved before it can be compared with
    // pixels.
    const TColor Hint = TColor(ColorToRGB(Edit->Style()->ColorTextHint()->GetAsColor()));
    const auto HasHintPixels = [&](const std::vector<uint32_t>& APixels) {
        for (uint32_t P : APixels)
            if ((P & 0xFFFFFF) == Rgb(Hint)) return true;
        return false;
    };
    EXPECT_TRUE(HasHintPixels(Picture("edit-hint")));
    Focus();
    EXPECT_FALSE(HasHintPixels(Picture("edit-hint-focused")));
    // The text now has to keep the hint away by itself, as the focus is gone again.
    Type(u"q");
    Form->FocusControl(nullptr);
    EXPECT_FALSE(HasHintPixels(Picture("edit-text")));
}

TEST_F(Edits, SelectionsDrawInTheSelectedColours)
{
    Focus();
    Type(u"select me");
    // Selects "me" backwards, from 9 to 7, so the caret stands at the selection's left edge.
    Press(VK_LEFT, {VK_LSHIFT, VK_LCONTROL});
    const std::vector<uint32_t> Pixels = Picture("edit-selection");
    const TRect R = Editor()->SelectionRect();
    ASSERT_FALSE(R.IsEmpty());
    const TColor Selected = Edit->Style()->ColorContentSelected()->GetAsColor();
    // Beside the caret at the selection's start.
    const uint32_t Corner = Pixels[R.Top * Edit->Width() + R.Left + 2];
    EXPECT_EQ(Corner & 0xFFFFFF, Rgb(Selected));
}

TEST_F(Edits, TheContextMenuListsTheActionsAsTheyCanRun)
{
    Editor()->SetText(u"words here");
    // With read-only set and nothing selected, Select All is the one action left to run.
    Editor()->SetOption(TZOLEditSubClass::eoReadOnly, true);
    const TPoint At = AtCaret(1);
    Null->MouseMove(At);
    PumpMessages();
    // The watcher must exist before the click, as it records the menu that the click opens.
    TMenuWatcher Watcher(Editor());
    Null->Click(TMouseButton::mbRight, At);
    PumpMessages();
    using TItems = std::vector<std::pair<UnicodeString, bool>>;
    EXPECT_EQ(Watcher.Items, (TItems{{u"Undo", false},
                                     {u"-", true},
                                     {u"Cut", false},
                                     {u"Copy", false},
                                     {u"Paste", false},
                                     {u"Delete", false},
                                     {u"-", true},
                                     {u"Select All", true}}));
    EXPECT_TRUE(Edit->Focused()) << "the edit takes the focus";
    // An item runs its action on the menu's owner.
    TZOLPopupMenu* Menu = TZOLEditContextMenu::GetMenu(Editor(), ClassOf<TZOLPopupMenu>());
    EXPECT_EQ(Menu->Owner(), Editor());
    // Index 7 counts the two separators, so this is Select All, and "words here" has ten
    // characters.
    Menu->Items()->Items(7)->Click();
    EXPECT_EQ(Selection(), std::tuple(0, 10, 10));
    // One menu for all edits: another edit's menu replaces it.
    std::unique_ptr<TZOLCustomEdit> Other(TZOLCustomEdit::Create(nullptr));
    EXPECT_EQ(TZOLEditContextMenu::GetMenu(Other->Editor(), ClassOf<TZOLPopupMenu>())->Owner(),
              Other->Editor());
    // Frees the edit that owns the menu at that moment; the next call must still deliver a menu
    // for the first edit. Menu from above is no longer used, since it has been replaced.
    Other.reset();
    EXPECT_EQ(TZOLEditContextMenu::GetMenu(Editor(), ClassOf<TZOLPopupMenu>())->Owner(), Editor());
}

TEST_F(Edits, ChangesToTheSameValuesDoNotRepaint)
{
    Focus();
    Type(u"abc");
    PumpMessages();
    // Read after a pump, so the paints caused by typing are already counted.
    const Integer Presents = Null->NativeOf(Form->Handle())->Presents;
    Editor()->SetSelection(Editor()->SelStart(), Editor()->SelLength(), true);
    Editor()->SetCaretPos(Editor()->CaretPos());
    Editor()->SetText(Editor()->Text());
    PumpMessages();
    EXPECT_EQ(Null->NativeOf(Form->Handle())->Presents, Presents);
    // The three changes come from typing "abc"; setting the same text adds none.
    EXPECT_EQ(Events.Changes, 3);
}

TEST_F(Edits, InPlaceEditorsTakeTheirPlaceAndEveryKey)
{
    TZOLInplaceInfo Info;
    Info.Parent = Form.get();
    Info.Bounds = Rect(20, 60, 140, 80);
    // The text starts 6 pixels right of the bounds, 26 against 20, and shares the other edges.
    // That gives the indent of 6, 0, 0, 0 checked below.
    Info.TextBounds = Rect(26, 60, 140, 80);
    auto* Inplace = TZOLCustomEdit::Create(Info);
    // The parent from Info becomes the owner too, so the form frees this edit.
    EXPECT_EQ(Inplace->Owner(), Form.get());
    EXPECT_EQ(Inplace->BoundsRect(), Info.Bounds);
    EXPECT_EQ(Inplace->TextIndent(), Rect(6, 0, 0, 0));
    EXPECT_FALSE(Inplace->Borders());
    EXPECT_FALSE(Inplace->AutoSize());
    // In place, the edit claims Return for itself; the ordinary edit answers 0 and leaves the key
    // to the form.
    EXPECT_EQ(Inplace->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0), 1);
    EXPECT_EQ(Edit->Perform(CM_WANTSPECIALKEY, VK_RETURN, 0), 0);
}

} // namespace
