/*
 * Drives a code editor control through a real form with simulated keys and mouse, then checks
 * text, caret, selection, undo history, wrapped rows and painted pixels. The fixtures build on one
 * another: CodeEdits makes the form and the focused memo, WrappedEdits adds a row width counted in
 * characters, and Completions attaches a completion list. A test usually loads text through Start,
 * which leaves no undo history, sends keys, and compares the result. Positions are written column
 * first, then line, both counted from 0. Input goes to the focused control, so the memo has to
 * keep the focus while keys are sent.
 */
#include "OVIXSE.Controls.CodeEdit.Completion.h"
#include "OVIXSE.Controls.CodeEdit.h"
#include "OVIXSE.Dialogs.Styling.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Graphics.h"

#include "Graphics.Text.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "UI.Forms.h"

#include <memory>

namespace {

// Brace comments that may span lines: the range is 1 inside one.
class TBraceHighlighter final : public TSynCustomHighlighter
{
    RTL_CLASS(TBraceHighlighter, TSynCustomHighlighter)
public:
    explicit TBraceHighlighter(TComponent* AOwner) : TSynCustomHighlighter(AOwner)
    {
        // The attribute is registered with AddAttribute as well as kept in FComment, because
        // GetTokenAttribute hands out the same object for comment tokens.
        FComment = TSynHighlighterAttributes::Create(u"Comment", u"Comment");
        FComment->SetForeground(clGreen);
        AddAttribute(FComment);
    }
    void Next() override
    {
        // One call yields one token, from FTokenPos up to FRun. At the end of the line FRun still
        // moves on by one, so a finished line differs from a token that ended exactly at the
        // line's length.
        FTokenPos = FRun;
        if (FRun >= FLineLength) {
            ++FRun;
            return;
        }
        // A comment begins at a brace or carries on from the line before, in which case FInComment
        // is already set by SetRange. The line "a{b}c" gives the tokens "a", "{b}" and "c" with
        // kinds 0, 1 and 0.
        if (FInComment || At(FRun) == u'{') {
            FInComment = true;
            FIsComment = true;
            while (FRun < FLineLength && At(FRun) != u'}')
                ++FRun;
            // The closing brace belongs to the comment token. If the line ends before one is
            // found, FInComment stays set and GetRange passes 1 on to the next line.
            if (FRun < FLineLength) {
                ++FRun;
                FInComment = false;
            }
            return;
        }
        // Plain text runs up to the next opening brace, which is left for the following call to
        // start its own token.
        FIsComment = false;
        while (FRun < FLineLength && At(FRun) != u'{')
            ++FRun;
    }
    // Kind and attribute go by FIsComment, not FInComment: after "{b}" the latter is already false
    // although the token just read is a comment.
    [[nodiscard]] Integer GetTokenKind() const override { return FIsComment ? 1 : 0; }
    [[nodiscard]] TSynHighlighterAttributes* GetTokenAttribute() const override
    {
        return FIsComment ? FComment : nullptr;
    }
    // The state after the last token read. Saved at the end of a line and given back through
    // SetRange, it lets scanning start in the middle of the text.
    [[nodiscard]] TSynHighlighterRange GetRange() const override { return FInComment ? 1 : 0; }
    void SetRange(TSynHighlighterRange Value) override { FInComment = Value == 1; }
    void ResetRange() override { FInComment = false; }
    [[nodiscard]] UnicodeString GetLanguageName() const override { return u"Braces"; }

private:
    TSynHighlighterAttributes* FComment;
    // Carried from token to token and across lines, whereas FIsComment describes just the last
    // token.
    bool FInComment = false;
    bool FIsComment = false;
};

RTL_DEFINE_CLASS(TBraceHighlighter);

// Counts change notifications. Changed has the signature of a notify event, so its address can be
// bound to the memo's OnChange together with the fixture's instance.
struct TEditEvents
{
    Integer Changes = 0;
    void Changed(TObject*) { ++Changes; }
};

class CodeEdits : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The form owns the memo created with it as owner, so Memo is a plain pointer that is
        // valid until Form is reset in TearDown.
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 640, 420);
        Memo = TSynMemo::Create(Form.get());
        Memo->SetBounds(10, 10, 600, 360);
        Memo->SetParent(Form.get());
        Memo->SetOnChange(TNotifyEvent(&Events, &TEditEvents::Changed));
        // The form has to be visible before the memo can take the focus, and the messages are
        // pumped so that showing and focusing are done before a test sends keys.
        Form->Show();
        Memo->SetFocus();
        PumpMessages();
    }
    void TearDown() override
    {
        // The form goes before the base fixture is torn down, and the pump lets messages left over
        // from its destruction run while the test's window system is still there.
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    TSynEditSubClass* Edit() const { return Memo->Editor(); }
    void Start(const UnicodeString& AText, TBufferCoord ACaret = {})
    {
        // The text comes first because the caret is held within the line it is put on; set
        // earlier, it would be clamped to the old text. Without a caret argument it goes to the
        // very start.
        Memo->Lines()->SetText(AText);
        Edit()->SetCaretXY(ACaret);
        PumpMessages();
    }
    UnicodeString Text() const { return Edit()->Text(); }
    // Undo goes through the keyboard like the edits do, so the shortcut is covered as well as the
    // undo itself.
    void Undo() { Press('Z', {VK_LCONTROL}); }
    // AKey on AText with the caret at ACaret gives AResult and ANewCaret; one undo takes it all back.
    void ExpectOneStep(Word AKey, const UnicodeString& AText, TBufferCoord ACaret, const UnicodeString& AResult,
                       TBufferCoord ANewCaret)
    {
        const UTF8String What = UTF8Encode(AText);
        Start(AText, ACaret);
        Press(AKey);
        EXPECT_EQ(Text(), AResult) << What;
        EXPECT_EQ(Edit()->CaretXY(), ANewCaret) << What;
        Undo();
        EXPECT_EQ(Text(), AText) << What;
        EXPECT_EQ(Edit()->CaretXY(), ACaret) << What;
        // An empty history after one undo proves two things: the key made a single step, and
        // loading the text in Start made none.
        EXPECT_FALSE(Edit()->CanUndo()) << What;
    }
    void Redo() { Press('Z', {VK_LCONTROL, VK_LSHIFT}); }

    std::unique_ptr<TForm> Form;
    TSynMemo* Memo = nullptr;
    TEditEvents Events;
};

TEST_F(CodeEdits, TypingGoesToTheCaretByLineAndColumn)
{
    Start(u"alpha\r\nbeta\r\ngamma");
    Edit()->SetCaretXY({2, 1});
    Type(u"X");
    EXPECT_EQ(Memo->Lines()->Get(1), u"beXta");
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{3, 1}));
    Press(VK_DOWN);
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{3, 2}));
    // Enter at column 3 splits "gamma" into "gam" and "ma". The first Backspace below joins them
    // again, the second takes the "m" before the caret, which leaves "gama".
    Press(VK_RETURN);
    EXPECT_EQ(Text(), u"alpha\r\nbeXta\r\ngam\r\nma");
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{0, 3}));
    Press(VK_BACK);
    Press(VK_BACK);
    EXPECT_EQ(Text(), u"alpha\r\nbeXta\r\ngama");
    // SelStart counts characters from the start of the text, line breaks included: 7 for "alpha"
    // and its break, 7 for "beXta" and its break, and 2 in the last line give 16.
    EXPECT_EQ(Edit()->SelStart(), 16);
}

TEST_F(CodeEdits, LoadingIsNoEditButTypingIs)
{
    Start(u"one");
    Memo->Lines()->Add(u"two");
    Memo->Lines()->Put(0, u"zero");
    // SetText, Add and Put on Lines raise no change event. The two typed characters below raise
    // one each.
    EXPECT_EQ(Events.Changes, 0);
    Type(u"ab");
    EXPECT_EQ(Events.Changes, 2);
    EXPECT_TRUE(Edit()->CanUndo());
    // Loading empties the history: nothing to undo into the old text.
    TBytesStream Bytes(TBytes{0xEF, 0xBB, 0xBF, 'x', '\r', '\n', 'y'});
    // The three leading bytes are the UTF-8 byte order mark. They choose the encoding and don't
    // appear in the text.
    Memo->Lines()->LoadFromStream(&Bytes);
    EXPECT_EQ(Text(), u"x\r\ny");
    EXPECT_FALSE(Edit()->CanUndo());
    EXPECT_EQ(Events.Changes, 2);
}

TEST_F(CodeEdits, LinesAreReadByByteOrderMarkElseUtf8ElseTheAnsiCodePage)
{
    // A mark decides first. Without one, C3 A4 is valid UTF-8 and becomes one letter, while a lone
    // E4 is not and falls back to the code page, giving the same letter. Empty input gives empty
    // text.
    const struct
    {
        TBytes Bytes;
        UnicodeString Text;
    } Cases[] = {
        {{0xFF, 0xFE, 'h', 0, 'i', 0}, u"hi"},
        {{0xFE, 0xFF, 0, 'h', 0, 'i'}, u"hi"},
        {{'a', 0xC3, 0xA4}, u"a\u00E4"},
        // Not UTF-8: one byte of the ANSI code page (1252 under the test's locale).
        {{'a', 0xE4}, u"a\u00E4"},
        {{}, u""},
    };
    for (const auto& C : Cases) {
        TBytesStream Stream(C.Bytes);
        Memo->Lines()->LoadFromStream(&Stream);
        EXPECT_EQ(Text(), C.Text);
    }
    // Saving writes UTF-8 without a mark, and the single line feed in the text set here comes out
    // as a carriage return and line feed.
    TBytesStream Out;
    Memo->Lines()->SetText(u"a\u00E4\nb");
    Memo->Lines()->SaveToStream(&Out);
    // The stream's buffer can be larger than what was written, so it is cut to GetSize before
    // comparing.
    const TBytes Written(Out.Bytes().begin(), Out.Bytes().begin() + Out.GetSize());
    EXPECT_EQ(Written, (TBytes{'a', 0xC3, 0xA4, '\r', '\n', 'b'}));
}

TEST_F(CodeEdits, GroupedUndoTakesBackARunOfTypingAtOnce)
{
    const struct
    {
        // With grouping a single undo empties "abc"; without it three undos step through "ab", "a"
        // and the empty text.
        bool Grouped;
        std::vector<UnicodeString> AfterEachUndo;
    } Cases[] = {{true, {u""}}, {false, {u"ab", u"a", u""}}};
    for (const auto& C : Cases) {
        // Loading clears the history that the case before left behind, which the CanUndo check
        // further down relies on.
        Start({});
        Memo->SetOptions(C.Grouped ? TSynEditorOptions{TSynEditorOption::eoGroupUndo} : TSynEditorOptions{});
        Type(u"abc");
        for (const UnicodeString& Expected : C.AfterEachUndo) {
            Undo();
            EXPECT_EQ(Text(), Expected) << C.Grouped;
        }
        EXPECT_FALSE(Edit()->CanUndo());
        // As many redos as there were undos bring back the whole text, and the caret returns
        // behind it.
        for (size_t I = 0; I < C.AfterEachUndo.size(); ++I)
            Redo();
        EXPECT_EQ(Text(), u"abc");
        EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{3, 0}));
    }
}

TEST_F(CodeEdits, GroupedBackspacesAndAPauseMakeSteps)
{
    Memo->SetOptions({TSynEditorOption::eoGroupUndo});
    Start(u"abcdef", {6, 0});
    Press(VK_BACK);
    Press(VK_BACK);
    Press(VK_BACK);
    EXPECT_EQ(Text(), u"abc");
    // The three Backspaces form one group. After the pause the X starts a step of its own, so the
    // first undo removes just the X and the second restores "def" in one go.
    Wait(2000);
    Type(u"X");
    Undo();
    EXPECT_EQ(Text(), u"abc");
    Undo();
    EXPECT_EQ(Text(), u"abcdef");
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{6, 0}));
}

TEST_F(CodeEdits, TabsGoToTheNextStopAsSpacesOrATab)
{
    // Without this the Tab key would move the focus to another control and never reach the text,
    // hence the Focused check after each press.
    Memo->SetWantTabs(true);
    Memo->SetTabWidth(4);
    // The width of the gap depends on the column. With stops every 4, Tab at column 0 inserts four
    // spaces, at column 1 three; without the option it inserts one tab character wherever the
    // caret is.
    const struct
    {
        TSynEditorOptions Options;
        TBufferCoord Caret;
        UnicodeString Result;
    } Cases[] = {
        {{TSynEditorOption::eoTabsToSpaces}, {0, 0}, u"    ab"},
        {{TSynEditorOption::eoTabsToSpaces}, {1, 0}, u"a   b"},
        {{}, {1, 0}, u"a\tb"},
    };
    for (const auto& C : Cases) {
        Memo->SetOptions(C.Options);
        Start(u"ab", C.Caret);
        Press(VK_TAB);
        EXPECT_EQ(Text(), C.Result);
        EXPECT_TRUE(Memo->Focused());
    }
    // A tab's gap reaches the next stop when drawn.
    const Integer CW = Edit()->CharWidth();
    // The last case left "a", a tab and "b". Column 2 lies behind the tab and is drawn at cell 4,
    // and "b" takes the cell up to 5.
    EXPECT_EQ(Edit()->ColumnToX(0, 2), 4 * CW);
    EXPECT_EQ(Edit()->ColumnToX(0, 3), 5 * CW);
}

TEST_F(CodeEdits, TabIndentShiftsTheSelectedLinesAndShiftTabTakesItBack)
{
    Memo->SetWantTabs(true);
    Memo->SetTabWidth(2);
    Memo->SetOptions({TSynEditorOption::eoTabIndent, TSynEditorOption::eoTabsToSpaces});
    Start(u"a\r\nb\r\nc");
    Edit()->SetSelection({0, 0}, {1, 1});
    Press(VK_TAB);
    EXPECT_EQ(Text(), u"  a\r\n  b\r\nc");
    EXPECT_EQ(Edit()->SelText(), u"  a\r\n  b");
    Press(VK_TAB, {VK_LSHIFT});
    EXPECT_EQ(Text(), u"a\r\nb\r\nc");
    // Indenting and unindenting are separate steps: one undo takes back Shift+Tab alone and the
    // text is indented again.
    Undo();
    EXPECT_EQ(Text(), u"  a\r\n  b\r\nc");
}

TEST_F(CodeEdits, AutoIndentCarriesTheLeadingBlanks)
{
    const struct
    {
        TSynEditorOptions Options;
        UnicodeString Result;
    } Cases[] = {{{TSynEditorOption::eoAutoIndent}, u"  begin\r\n  "}, {{}, u"  begin\r\n"}};
    // The caret stands behind "  begin" at column 7. With the option the new line starts with the
    // same two blanks, without it the new line is empty.
    for (const auto& C : Cases) {
        Memo->SetOptions(C.Options);
        Start(u"  begin", {7, 0});
        Press(VK_RETURN);
        EXPECT_EQ(Text(), C.Result);
    }
}

TEST_F(CodeEdits, SmartTabsGoUnderTheNextWordOfTheLineAboveInOneStep)
{
    Memo->SetWantTabs(true);
    Memo->SetTabWidth(4);
    using O = TSynEditorOption;
    // The target is the next word start to the right of the caret in the line above. In "abc  defg
    // hi" words start at 0, 5 and 10, so Tab from 0 goes to 5 and from 5 to 10. With real tabs,
    // column 2 reaches 5 by one tab to the stop at 4 and one space.
    const TSynEditorOptions Smart{O::eoSmartTabs}, SmartSpaces{O::eoSmartTabs, O::eoTabsToSpaces};
    const struct
    {
        TSynEditorOptions Options;
        UnicodeString Text;
        TBufferCoord Caret;
        UnicodeString Result;
        // The caret counts characters while the target counts cells. A tab that fills four cells
        // moves the caret by one, so "ab", a tab and a space end at column 4 although they are
        // five cells wide.
        TBufferCoord NewCaret;
    } Cases[] = {
        {SmartSpaces, u"abc  defg hi\r\n", {0, 1}, u"abc  defg hi\r\n     ", {5, 1}},
        {SmartSpaces, u"abc  defg hi\r\nabcde", {5, 1}, u"abc  defg hi\r\nabcde     ", {10, 1}},
        // Tabs as far as the stops reach, spaces for the rest.
        {Smart, u"abc  defg hi\r\nab", {2, 1}, u"abc  defg hi\r\nab\t ", {4, 1}},
        {Smart, u"\tfoo\r\n", {0, 1}, u"\tfoo\r\n\t", {1, 1}},
        // The cells of a tab before the caret count.
        {SmartSpaces, u"a   b   c\r\n\t", {1, 1}, u"a   b   c\r\n\t    ", {5, 1}},
        // Beyond the end of the line above, and without a line above: the next tab stop.
        {SmartSpaces, u"abc\r\nxyz", {3, 1}, u"abc\r\nxyz ", {4, 1}},
        {Smart, u"abc\r\nxyz", {3, 1}, u"abc\r\nxyz\t", {4, 1}},
        {SmartSpaces, u"ab", {1, 0}, u"a   b", {4, 0}},
        // Lines without text between are passed over.
        {SmartSpaces, u"  foo bar\r\n\r\n   \r\nabc", {3, 3}, u"  foo bar\r\n\r\n   \r\nabc   ", {6, 3}},
        {{O::eoTabsToSpaces}, u"abc  defg hi\r\n", {0, 1}, u"abc  defg hi\r\n    ", {4, 1}},
    };
    for (const auto& C : Cases) {
        Memo->SetOptions(C.Options);
        ExpectOneStep(VK_TAB, C.Text, C.Caret, C.Result, C.NewCaret);
    }
}

TEST_F(CodeEdits, SmartTabDeleteGoesBackToTheIndentationOfTheLinesAbove)
{
    Memo->SetTabWidth(4);
    Memo->SetOptions({TSynEditorOption::eoSmartTabDelete});
    // The target is the nearest line above whose indentation is smaller than the caret's. From 8
    // that is 6; from 6 the line indented by 6 doesn't count and the one with 2 does. Four blanks
    // go then, and the two behind the caret stay, leaving four before "d". If no line above is
    // indented less, the target is column 0.
    const struct
    {
        UnicodeString Text;
        TBufferCoord Caret;
        // A tab that spans cells 0 to 4 can't be cut at 2, so it is replaced by two spaces and the
        // caret moves from character 1 to 2.
        UnicodeString Result;
        TBufferCoord NewCaret;
    } Cases[] = {
        {u"a\r\n  b\r\n      c\r\n        d", {8, 3}, u"a\r\n  b\r\n      c\r\n      d", {6, 3}},
        {u"a\r\n  b\r\n      c\r\n        d", {6, 3}, u"a\r\n  b\r\n      c\r\n    d", {2, 3}},
        {u"    a\r\n    b", {4, 1}, u"    a\r\nb", {0, 1}},
        // Lines without text are passed over; a tab cut into leaves spaces.
        {u"  a\r\n\r\n   \r\n    b", {4, 3}, u"  a\r\n\r\n   \r\n  b", {2, 3}},
        {u"  a\r\n\tb", {1, 1}, u"  a\r\n  b", {2, 1}},
        // Elsewhere one character; at column 0 the lines join.
        {u"x\r\n  ab  cd", {6, 1}, u"x\r\n  ab cd", {5, 1}},
        {u"a\r\n b", {0, 1}, u"a b", {1, 0}},
    };
    for (const auto& C : Cases)
        ExpectOneStep(VK_BACK, C.Text, C.Caret, C.Result, C.NewCaret);
    // Level by level, each its own step; without the option one character.
    Start(u"a\r\n  b\r\n      c\r\n        d", {8, 3});
    // The indentation goes from 8 to 6, 2 and 0, one press each. The two undos after the loop lead
    // from 0 back to 6.
    for (const UnicodeString Expected : {u"      d", u"  d", u"d"}) {
        Press(VK_BACK);
        EXPECT_EQ(Memo->Lines()->Get(3), Expected);
    }
    Undo();
    Undo();
    EXPECT_EQ(Memo->Lines()->Get(3), u"      d");
    // With the option off, the same key at the same place takes a single blank and leaves five.
    Memo->SetOptions({});
    Press(VK_BACK);
    EXPECT_EQ(Memo->Lines()->Get(3), u"     d");
}

TEST_F(CodeEdits, EnhancedEndStopsBehindTheTextFirst)
{
    // The text has two trailing blanks: plain End goes behind them to column 4. With the option,
    // End first stops behind "ab" at 2 and a second press goes on to 4.
    Start(u"ab  ");
    Press(VK_END);
    EXPECT_EQ(Edit()->CaretXY().Char, 4);
    Memo->SetOptions({TSynEditorOption::eoEnhanceEndKey});
    Press(VK_HOME);
    Press(VK_END);
    EXPECT_EQ(Edit()->CaretXY().Char, 2);
    Press(VK_END);
    EXPECT_EQ(Edit()->CaretXY().Char, 4);
}

TEST_F(CodeEdits, PastTheEndOfALineTypingPadsWithSpaces)
{
    Start(u"ab\r\nlonger line");
    // By default a column past the end is cut to the line's length, here 2. With eoScrollPastEol
    // it is kept, and Right may go farther out.
    Edit()->SetCaretXY({6, 0});
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{2, 0}));
    Memo->SetOptions({TSynEditorOption::eoScrollPastEol});
    Edit()->SetCaretXY({6, 0});
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{6, 0}));
    Press(VK_RIGHT);
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{7, 0}));
    // The caret is at column 7 and the line has two characters, so five spaces fill the gap before
    // the x. Padding and character are one step, as the single undo shows.
    Type(u"x");
    EXPECT_EQ(Memo->Lines()->Get(0), u"ab     x");
    Undo();
    EXPECT_EQ(Memo->Lines()->Get(0), u"ab");
}

TEST_F(CodeEdits, LinesOfOtherThanAsciiAreMeasuredByTheTextEngine)
{
    Start(u"abc\r\n\u00E4\u4E2Dx");
    const Integer CW = Edit()->CharWidth();
    // An ASCII line is simply columns times the character width. The second line mixes widths, so
    // its columns have to match what a canvas with the same font measures.
    EXPECT_EQ(Edit()->ColumnToX(0, 3), 3 * CW);
    TCanvas* Canvas = zoMeasureCanvas();
    Canvas->SetFont(Memo->Font());
    EXPECT_EQ(Edit()->ColumnToX(1, 2), Canvas->TextWidth(u"\u00E4\u4E2D"));
    // One pixel to the right of a column's left edge still maps back to that column, so the two
    // conversions agree.
    EXPECT_EQ(Edit()->XToColumn(1, Edit()->ColumnToX(1, 2) + 1), 2);
    // An edit of the line drops what was measured.
    Edit()->SetCaretXY({0, 1});
    Type(u"\u4E2D");
    // Column 1 now ends behind the wide character just typed. A measurement kept from before the
    // edit would still give the width of the narrower letter.
    EXPECT_EQ(Edit()->ColumnToX(1, 1), Canvas->TextWidth(u"\u4E2D"));
}

TEST_F(CodeEdits, AClickPutsTheCaretAndADragSelects)
{
    Start(u"first line\r\nsecond line");
    const TPoint At = Edit()->RowColumnToPixels({3, 1});
    // The offsets put the click just inside the cell, not on its edge. ClickOnce takes a position
    // in the memo, while the mouse calls further down take screen positions, hence ClientToScreen
    // there.
    ClickOnce(Null, Memo, {At.X + 1, At.Y + 2});
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{3, 1}));
    const TPoint From = Memo->ClientToScreen(Edit()->RowColumnToPixels({1, 0}));
    const TPoint To = Memo->ClientToScreen(Edit()->RowColumnToPixels({5, 0}));
    // The pause keeps the next press from pairing with the click above as a double click.
    Wait(1000);
    Null->MouseDown(TMouseButton::mbLeft, {From.X + 1, From.Y + 2});
    PumpMessages();
    // The pointer passes through a point in between before it reaches the end, as a real drag
    // does. Columns 1 to 5 of "first line" are "irst".
    Null->MouseMove({(From.X + To.X) / 2, From.Y + 2});
    Null->MouseMove({To.X + 1, To.Y + 2});
    Null->MouseUp(TMouseButton::mbLeft, {To.X + 1, To.Y + 2});
    PumpMessages();
    EXPECT_EQ(Edit()->SelText(), u"irst");
}

TEST_F(CodeEdits, DraggingTheSelectionMovesTheText)
{
    Memo->SetOptions({TSynEditorOption::eoDragDropEditing});
    Start(u"abc def ghi");
    Edit()->SetSelection({0, 0}, {4, 0});
    const TPoint From = Memo->ClientToScreen(Edit()->RowColumnToPixels({1, 0}));
    const TPoint To = Memo->ClientToScreen(Edit()->RowColumnToPixels({8, 0}));
    Wait(1000);
    // The press lands inside the selected "abc ", so it starts a move instead of placing the
    // caret.
    Null->MouseDown(TMouseButton::mbLeft, {From.X + 1, From.Y + 2});
    PumpMessages();
    // A first move of 19 pixels gets the drag going before the pointer goes to the drop position.
    Null->MouseMove({From.X + 20, From.Y + 2});
    Null->MouseMove({To.X, To.Y + 2});
    Null->MouseUp(TMouseButton::mbLeft, {To.X, To.Y + 2});
    PumpMessages();
    // The drop is at column 8, before "ghi". Taking out the four selected characters and inserting
    // them there gives "def abc ghi"; the moved text stays selected, and removal and insertion are
    // undone together.
    EXPECT_EQ(Text(), u"def abc ghi");
    EXPECT_EQ(Edit()->SelText(), u"abc ");
    Undo();
    EXPECT_EQ(Text(), u"abc def ghi");
}

TEST_F(CodeEdits, AnEditRescansOnlyUntilALineStartsAsBefore)
{
    auto* Braces = TBraceHighlighter::Create(Form.get());
    Memo->SetHighlighter(Braces);
    UnicodeString Source;
    for (Integer I = 0; I < 100; ++I)
        Source += u"line\r\n";
    // A hundred lines with a break after each make 101 lines, the last one empty. The scan counts
    // below include that line.
    Start(Source);
    EXPECT_EQ(Edit()->RangeAt(99), 0);
    Edit()->SetCaretXY({0, 10});
    Type(u"x");
    EXPECT_EQ(Edit()->LastScanCount(), 1);
    Type(u"{");
    EXPECT_EQ(Edit()->LastScanCount(), 91);
    EXPECT_EQ(Edit()->RangeAt(50), 1);
    // Closing the comment on the next line changes the rest back.
    Edit()->SetCaretXY({0, 11});
    Type(u"}");
    EXPECT_EQ(Edit()->LastScanCount(), 90);
    EXPECT_EQ(Edit()->RangeAt(50), 0);
    EXPECT_EQ(Edit()->RangeAt(11), 1);
    // A new line inside the comment: the lines after it start as they did.
    Edit()->SetCaretXY({0, 11});
    Press(VK_RETURN);
    // Both halves of the split line are scanned; the line behind them starts outside the comment
    // as before, so the scan ends there.
    EXPECT_EQ(Edit()->LastScanCount(), 2);
    // Loading single lines through Lines scans again from them.
    Start(u"{\r\na\r\nb\r\nc");
    EXPECT_EQ(Edit()->RangeAt(3), 1);
    Memo->Lines()->Put(1, u"}");
    EXPECT_EQ(Edit()->RangeAt(1), 1);
    EXPECT_EQ(Edit()->RangeAt(3), 0);
    Memo->Lines()->Insert(1, u"x");
    EXPECT_EQ(Edit()->RangeAt(1), 1);
    EXPECT_EQ(Edit()->RangeAt(2), 1);
    EXPECT_EQ(Edit()->RangeAt(3), 0);
    Memo->Lines()->Delete(2);
    EXPECT_EQ(Edit()->RangeAt(2), 1);
}

// ---- Word wrap ----

class WrappedEdits : public CodeEdits
{
protected:
    // Word wrap on, the control sized so that a row holds AColumns characters.
    void WrapAt(Integer AColumns)
    {
        // Wrapping has to be on and laid out before WrapWidth can be read. The control then grows
        // or shrinks by the difference to the wanted width, so gutter and borders need not be
        // known: if the wrap width is 560 and a character 8, ten columns turn a width of 600 into
        // 600 + 80 - 560 = 120.
        Memo->SetWordWrap(true);
        PumpMessages();
        Memo->SetWidth(Memo->Width() + AColumns * CW() - Edit()->View()->WrapWidth());
        PumpMessages();
        ASSERT_EQ(Edit()->View()->WrapWidth(), AColumns * CW());
    }
    Integer CW() const { return Edit()->CharWidth(); }
    Integer LH() const { return Edit()->LineHeight(); }
    // At a break one column has two places on screen, the end of a row and the start of the next.
    // CaretAtRowEnd tells them apart, so a position is checked together with it.
    void Expect(TBufferCoord ACaret, bool AAtRowEnd, const char* AWhat)
    {
        EXPECT_EQ(Edit()->CaretXY(), ACaret) << AWhat;
        EXPECT_EQ(Edit()->CaretAtRowEnd(), AAtRowEnd) << AWhat;
    }
};

TEST_F(WrappedEdits, RowsBreakBehindBlanksAndLongWordsAtTheWidth)
{
    Memo->SetTabWidth(4);
    WrapAt(10);
    const struct
    {
        UnicodeString Text;
        // The columns at which the second and later rows start. "aaaaaa bbbbbb" breaks at 7
        // because the second word would end at 13. A word longer than the width is cut at every
        // tenth character from its own start, so one that begins at 3 breaks at 13.
        std::vector<Integer> Points;
    } Cases[] = {
        {u"aaaa bbbb cccc dd", {10}},
        {u"aaaaaa bbbbbb", {7}},
        {u"abcdefghijklmnopqrstuvwxy", {10, 20}},
        {u"ab abcdefghijklmno", {3, 13}},
        // Blanks at the break stay on the row; so do blanks that end the line.
        {u"aaaaaaaaa     bbb", {14}},
        {u"aaaaaaaaaa    ", {}},
        {u"abcdefghij", {}},
        // Tabs go to the line's stops and are blanks to break behind.
        {u"ab\tcd\tefgh ij", {6}},
        {u"", {}},
        // A pair of surrogates stays in one row.
        {u"abcdefghi\U0001F600x", {9}},
    };
    for (const auto& C : Cases) {
        Start(C.Text);
        EXPECT_EQ(Edit()->WrapPoints(0), C.Points) << UTF8Encode(C.Text);
        // The texts hold a single line, so there is one row more than there are wrap points.
        EXPECT_EQ(Edit()->RowCount(), Integer(C.Points.size()) + 1) << UTF8Encode(C.Text);
    }
    // Word wrap off: one row a line, no wrap points.
    Start(u"aaaa bbbb cccc dd\r\nx");
    Memo->SetWordWrap(false);
    EXPECT_EQ(Edit()->RowCount(), 2);
    EXPECT_TRUE(Edit()->WrapPoints(0).empty());
}

TEST_F(WrappedEdits, TheCaretMovesByRows)
{
    Memo->SetOptions({TSynEditorOption::eoEnhanceEndKey, TSynEditorOption::eoScrollPastEol});
    WrapAt(10);
    // Rows: "aaaa bbbb ", "cccc dd", "xy".
    Start(u"aaaa bbbb cccc dd\r\nxy", {2, 0});
    // Column 2 of the first row is column 2 of the second, which starts at 10, hence 12. The third
    // row has just two characters, so the caret ends up behind them.
    Press(VK_DOWN);
    Expect({12, 0}, false, "down into the second row");
    Press(VK_DOWN);
    Expect({2, 1}, false, "down into the next line");
    Press(VK_UP);
    Press(VK_UP);
    Expect({2, 0}, false, "back up");
    Press(VK_END);
    Expect({9, 0}, false, "End: behind the row's last word");
    Press(VK_END);
    Expect({10, 0}, true, "End again: the row's end");
    // Column 10 is drawn at the end of the first row here. After Home further down the same column
    // is drawn one line height lower, at the start of the second row.
    EXPECT_EQ(Edit()->View()->CaretRect().Top, Edit()->RowColumnToPixels({0, 0}).Y);
    Press(VK_DOWN);
    Expect({17, 0}, false, "down from a row's end to the shorter row's end");
    // No virtual space while wrapped: Right at a line's end goes on to the next line.
    Press(VK_RIGHT);
    Expect({0, 1}, false, "right at the line's end");
    // Left returns to the end of the line above at column 17, so that Home starts from within the
    // second row.
    Press(VK_LEFT);
    Press(VK_HOME);
    Expect({10, 0}, false, "Home: the row's start");
    EXPECT_EQ(Edit()->View()->CaretRect().Top, Edit()->RowColumnToPixels({0, 0}).Y + LH());
    Press(VK_UP);
    Expect({0, 0}, false, "up from the second row's start");
    Press(VK_END);
    Press(VK_END);
    // Right leaves the row's end for column 11, not for the start of the second row, since that is
    // the same column 10 and would look like a step that moves nothing.
    Press(VK_RIGHT);
    Expect({11, 0}, false, "right from a row's end");
    // A long word: End goes to the break itself.
    Start(u"abcdefghijklmnopqrstuvwxy");
    Press(VK_END);
    Expect({10, 0}, true, "End in a broken word");
    // From column 9 End returns to the break at 10 and stays in the first row.
    Press(VK_LEFT);
    Press(VK_END);
    Expect({10, 0}, true, "End once more");
    Press(VK_END, {VK_LCONTROL});
    Expect({25, 0}, false, "Ctrl+End");
}

TEST_F(WrappedEdits, AClickOnARowPutsTheCaretInItsColumns)
{
    WrapAt(10);
    Start(u"aaaa bbbb cccc dd\r\nxy");
    const TPoint O = Edit()->View()->TextOrigin();
    // Three cells into the second row, which starts at column 10, gives column 13. The last check
    // of the test converts the other way.
    ClickOnce(Null, Memo, {O.X + 3 * CW() + 1, O.Y + LH() + 2});
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{13, 0}));
    // Behind the first row's text: its end, shown there.
    ClickOnce(Null, Memo, {O.X + 10 * CW() + 1, O.Y + 2});
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{10, 0}));
    EXPECT_TRUE(Edit()->CaretAtRowEnd());
    ClickOnce(Null, Memo, {O.X + 1, O.Y + 2 * LH() + 2});
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{0, 1}));
    EXPECT_EQ(Edit()->RowColumnToPixels({13, 0}), (TPoint{O.X + 3 * CW(), O.Y + LH()}));
}

TEST_F(WrappedEdits, ResizingAndEditingWrapAgainAndNothingScrollsSideways)
{
    Memo->SetOptions({TSynEditorOption::eoScrollPastEol});
    WrapAt(10);
    Start(u"aaaa bbbb cccc dd\r\nxy");
    EXPECT_EQ(Edit()->RowCount(), 3);
    // At 20 columns the 17 characters of the first line fit in one row, so two lines make two
    // rows. Going back to 10 splits it again.
    WrapAt(20);
    EXPECT_EQ(Edit()->RowCount(), 2);
    WrapAt(10);
    EXPECT_EQ(Edit()->RowCount(), 3);
    Edit()->SetCaretXY({17, 0});
    Type(u" eeee ffff");
    // The line is now "aaaa bbbb cccc dd eeee ffff". The second row takes "cccc dd " up to 18 and
    // the new words make a third, where Home then stops.
    EXPECT_EQ(Edit()->WrapPoints(0), (std::vector<Integer>{10, 18}));
    Press(VK_HOME);
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{18, 0}));
    // Blanks past the width, and a view that stays at its left edge.
    Type(u"                              ");
    EXPECT_FALSE(Edit()->View()->HScrollBar()->Visible());
    EXPECT_EQ(Edit()->View()->ViewportX(), 0);
    Press(VK_RIGHT, {VK_LSHIFT});
    // Scrolling asked for directly has no effect either: while wrapped there is nothing to the
    // side.
    Edit()->ScrollHorizontally(TScrollCode::scLineDown);
    EXPECT_EQ(Edit()->View()->ViewportX(), 0);
    // Rows below the window scroll into view; the gutter numbers lines, not rows.
    UnicodeString Long;
    for (Integer I = 0; I < 40; ++I)
        Long += u"aaaa bbbb cccc\r\n";
    Start(Long);
    // Forty lines of two rows and the empty last line give 81. The vertical scroll bar that this
    // needs takes its size off the wrap width.
    EXPECT_EQ(Edit()->RowCount(), 81);
    EXPECT_TRUE(Edit()->View()->VScrollBar()->Visible());
    EXPECT_EQ(Edit()->View()->ContentHeight(), 81 * LH());
    EXPECT_EQ(Edit()->View()->WrapWidth(), 10 * CW() - Edit()->View()->VScrollBar()->GetSize());
    TSynEditViewInfo* View = Edit()->View();
    Press(VK_END, {VK_LCONTROL});
    // The end of the text brings the view to its lowest position, the content height less the
    // visible height.
    EXPECT_EQ(View->ViewportY(), 81 * LH() - View->ClientBounds().Height());
    EXPECT_EQ(Edit()->LineToRow(40), 80);
    EXPECT_EQ(Edit()->RowToLine(79), 39);
    // Turned off, the lines are rows again.
    Memo->SetWordWrap(false);
    PumpMessages();
    // With a row per line the content is about half as high, so the view has to move back up to
    // the new lowest position or it would show empty space.
    EXPECT_EQ(Edit()->RowCount(), 41);
    EXPECT_EQ(View->ViewportY(), 41 * LH() - View->ClientBounds().Height());
}

TEST_F(WrappedEdits, SmartTabsAndSmartTabDeleteGoByLinesNotRows)
{
    Memo->SetWantTabs(true);
    Memo->SetOptions({TSynEditorOption::eoSmartTabs, TSynEditorOption::eoSmartTabDelete,
                      TSynEditorOption::eoTabsToSpaces});
    WrapAt(10);
    // Line 0 shows as "aaaa bbbb " and "cccc dd"; its words count at their columns in the line.
    Start(u"aaaa bbbb cccc dd\r\nx", {0, 1});
    // Three presses go to the words at 5, 10 and 15. Counted by rows, "cccc" would be at 0 and
    // "dd" at 5, and the targets would differ.
    Press(VK_TAB);
    Press(VK_TAB);
    Press(VK_TAB);
    EXPECT_EQ(Memo->Lines()->Get(1), u"               x");
    EXPECT_EQ(Edit()->WrapPoints(1), (std::vector<Integer>{15}));
    EXPECT_EQ(Edit()->PositionToRow(Edit()->CaretXY()), 3);
    // The line above isn't indented, so one Backspace removes the fifteen blanks and the x is back
    // in row 2.
    Press(VK_BACK);
    EXPECT_EQ(Memo->Lines()->Get(1), u"x");
    EXPECT_EQ(Edit()->RowCount(), 3);
    EXPECT_EQ(Edit()->PositionToRow(Edit()->CaretXY()), 2);
}

TEST_F(WrappedEdits, ASelectionAndTheGutterPaintByRows)
{
    // Black digits keep the darkness test on the gutter clear of the theme's own number colour.
    Memo->Gutter()->Font()->SetColor(clBlack);
    WrapAt(10);
    Start(u"aaaa bbbb cccc dd\r\nxy");
    Edit()->SetSelection({7, 0}, {12, 0});
    Memo->Repaint();
    PumpMessages();
    WriteControlPng("CodeEdit_wrapped", Null, Memo);
    const TPoint O = Edit()->View()->TextOrigin();
    const uint32_t Highlight = ColorToRgbPixel(TColor(ColorToRGB(clHighlight)));
    // The selection covers the end of the first row and the start of the second, nothing else.
    EXPECT_EQ(PixelAt(Null, Memo, {O.X + 8 * CW(), O.Y + 1}), Highlight);
    EXPECT_EQ(PixelAt(Null, Memo, {O.X + CW(), O.Y + LH() + 1}), Highlight);
    EXPECT_NE(PixelAt(Null, Memo, {O.X + 3 * CW(), O.Y + LH() + 1}), Highlight);
    EXPECT_NE(PixelAt(Null, Memo, {O.X + 3 * CW(), O.Y + 1}), Highlight);
    // Numbers beside the first row of each line only.
    const Integer Gutter = Edit()->View()->GutterWidth();
    const auto Dark = [&](Integer ARow) {
        return Brightness(ExtremeInside(Null, Memo, {0, O.Y + ARow * LH(), Gutter, O.Y + (ARow + 1) * LH()},
                                        false)) < 200;
    };
    EXPECT_TRUE(Dark(0));
    EXPECT_FALSE(Dark(1));
    EXPECT_TRUE(Dark(2));
}

// ---- Completion ----

class Completions : public CodeEdits
{
protected:
    void SetUp() override
    {
        // The form and the memo have to exist first: the proposal is created with the one as owner
        // and attached to the other.
        CodeEdits::SetUp();
        // With grouping on, a completion and the typing before it would merge if the completion
        // didn't end the group; the undo test depends on this.
        Memo->SetOptions({TSynEditorOption::eoGroupUndo});
        Proposal = TSynCompletionProposal::Create(Form.get());
        Proposal->SetEditor(Memo);
        Proposal->SetTriggerChars(u".");
        Proposal->SetOptions(
            {TSynCompletionOption::scoLimitToMatchedText, TSynCompletionOption::scoUsePrettyText,
             TSynCompletionOption::scoEndCharCompletion, TSynCompletionOption::scoCompleteWithTab,
             TSynCompletionOption::scoCompleteWithEnter});
        (void)Proposal->AddColumn(120, {TFontStyle::fsBold});
        (void)Proposal->AddColumn(80, {});
        // The marker divides an item into the texts of the two columns added above. Matching goes
        // by the part before it, so MatchText gives "FindObject" without "function".
        for (const char16_t* Item : {u"FindObject\\column{}function", u"FindResource\\column{}function",
                                     u"Format\\column{}function", u"Inc\\column{}procedure"})
            Proposal->ItemList()->Add(Item);
        Proposal->OnExecute = TSynCompletionExecuteEvent(this, &Completions::Opening);
    }
    // Notes the token before the word at the moment the list opens and leaves the flag as it came,
    // so opening is not prevented.
    void Opening(TObject*, bool&) { Previous.push_back(Proposal->PreviousToken()); }
    std::vector<UnicodeString> Shown() const
    {
        std::vector<UnicodeString> Result;
        // Visible holds indexes into the item list, not texts, so they are turned into names for
        // comparison.
        for (Integer I : Proposal->Visible())
            Result.push_back(Proposal->MatchText(I));
        return Result;
    }
    void CtrlSpace() { Press(VK_SPACE, {VK_LCONTROL}); }

    TSynCompletionProposal* Proposal = nullptr;
    std::vector<UnicodeString> Previous;
};

TEST_F(Completions, CtrlSpaceOpensTheListNarrowedByTheWordAndEnterCompletes)
{
    Start({});
    Type(u"Fi");
    CtrlSpace();
    ASSERT_TRUE(Proposal->Active());
    EXPECT_EQ(Shown(), (std::vector<UnicodeString>{u"FindObject", u"FindResource"}));
    EXPECT_TRUE(Memo->Focused());
    // The memo keeps the focus while the list is open, so typing goes into the text and narrows
    // the list further; Backspace widens it again.
    Type(u"ndR");
    EXPECT_EQ(Shown(), (std::vector<UnicodeString>{u"FindResource"}));
    Press(VK_BACK);
    EXPECT_EQ(Shown(), (std::vector<UnicodeString>{u"FindObject", u"FindResource"}));
    Press(VK_DOWN);
    // Enter is used up by the list: it replaces the typed "Find" with the whole name and adds no
    // line break.
    Press(VK_RETURN);
    EXPECT_FALSE(Proposal->Active());
    EXPECT_EQ(Text(), u"FindResource");
    EXPECT_EQ(Edit()->CaretXY(), (TBufferCoord{12, 0}));
}

TEST_F(Completions, UndoAndRedoStepOverTheCompletionAndTheTypingBeforeIt)
{
    Start({});
    Type(u"Fo");
    CtrlSpace();
    Press(VK_TAB);
    EXPECT_EQ(Text(), u"Format");
    Undo();
    // The first undo gives back the typed letters, not an empty text, so the completion is a step
    // apart from the typing.
    EXPECT_EQ(Text(), u"Fo");
    Undo();
    EXPECT_EQ(Text(), u"");
    Redo();
    EXPECT_EQ(Text(), u"Fo");
    Redo();
    EXPECT_EQ(Text(), u"Format");
}

TEST_F(Completions, TheTokenBeforeTheWordIsReported)
{
    // The word being typed is left out, so "a := F" reports ":=". Blanks before the caret are
    // passed over, and an opening parenthesis isn't part of the token while a colon is.
    const struct
    {
        UnicodeString Typed;
        UnicodeString Previous;
    } Cases[] = {{u"FindObject(", u"FindObject"}, {u"x: ", u"x:"}, {u"a := F", u":="}, {u"", u""}};
    for (const auto& C : Cases) {
        Start({});
        Type(C.Typed);
        // Cleared after typing, so that the count of one stands for the opening by Ctrl+Space
        // alone.
        Previous.clear();
        CtrlSpace();
        ASSERT_EQ(Previous.size(), 1u) << UTF8Encode(C.Typed);
        EXPECT_EQ(Previous[0], C.Previous) << UTF8Encode(C.Typed);
        Press(VK_ESCAPE);
        EXPECT_FALSE(Proposal->Active());
        EXPECT_EQ(Text(), C.Typed);
    }
}

TEST_F(Completions, ATriggerCharacterOpensAndAnEndCharacterCompletes)
{
    Start({});
    Type(u"Self.");
    ASSERT_TRUE(Proposal->Active());
    EXPECT_EQ(Previous.back(), u"Self.");
    Type(u"In");
    // The parenthesis first completes "In" to "Inc", the one item that matches, and is then
    // inserted itself.
    Type(u"(");
    EXPECT_FALSE(Proposal->Active());
    EXPECT_EQ(Text(), u"Self.Inc(");
    // Nothing matches: the list stays shut.
    Start({});
    Type(u"zz");
    CtrlSpace();
    EXPECT_FALSE(Proposal->Active());
}

TEST_F(Completions, TheChosenValueCanBeChangedByItsEvent)
{
    struct TChange
    {
        void Completion(TObject*, UnicodeString& Value, TShiftState, Integer Index, Char)
        {
            // Value is passed by reference, so what the handler leaves in it is what goes into the
            // text, here the name in quotes.
            Value = u"'" + Value + u"'";
            Indexes.push_back(Index);
        }
        std::vector<Integer> Indexes;
    } Change;
    Proposal->OnCodeCompletion = TSynCodeCompletionEvent(&Change, &TChange::Completion);
    // The caret is between the parentheses, where no word has been started, so the full list opens
    // and Down moves from the first item to the second, index 1.
    Start(u"FindObject()", {11, 0});
    CtrlSpace();
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_EQ(Text(), u"FindObject('FindResource')");
    EXPECT_EQ(Change.Indexes, std::vector<Integer>{1});
}

// ---- Pictures ----

class CodeEditPictures : public Completions, public testing::WithParamInterface<bool>
{};

TEST_P(CodeEditPictures, AHighlightedTextWithTheListOpen)
{
    const bool Dark = GetParam();
    // The colours are switched before the look, the highlighter and the styling of the list are
    // set up, so these start out with the right scheme.
    SetDarkSysColors(Dark);
    TDefaultLook Look(Dark);
    auto* Markup = TSynHelperHighlighter::Create(Form.get());
    Memo->SetHighlighter(Markup);
    Memo->Gutter()->Font()->SetColor(clGrayText);
    Memo->SetRightEdge(60);
    TStylingHelper::Apply(Proposal);
    Proposal->SetWidth(300);
    Start(u"[b]Now playing:[/b] ?Title.\r\n[url=https://example.org]visit[/url] and [color=red/]\r\n"
          u"[size=12]?Artist ?Album[/size]\r\n\u00C4rger mit [i]Umlauten[/i]\r\n");
    Edit()->SetCaretXY({0, 4});
    Type(u"F");
    CtrlSpace();
    ASSERT_TRUE(Proposal->Active());
    Memo->Repaint();
    Proposal->Form()->Repaint();
    PumpMessages();
    const TPoint S = Form->ClientToScreen({0, 0});
    // The picture is composed from the screen area of the form, so the list, a window of its own,
    // is in it too.
    WritePng(Dark ? "CodeEdit_dark" : "CodeEdit_light", Null->Compose(Bounds(S.X, S.Y, 640, 420)), 640, 420);
    // The background follows the scheme, the code tags are coloured, the list shows its selection.
    const uint32_t Background = PixelAt(Null, Memo, {590, 300});
    EXPECT_EQ(Brightness(Background) < 300, Dark);
    const TRect Popup = Proposal->Form()->BoundsRect();
    // The popup's bounds are screen positions and are converted to the memo's, because the pixels
    // are looked up relative to that control.
    const uint32_t Selected = ExtremeInside(
        Null, Memo, {Memo->ScreenToClient(Popup.TopLeft()), Memo->ScreenToClient(Popup.BottomRight())},
        false);
    EXPECT_NE(Selected, Background);
    // The light colours are put back so that later tests don't start with the dark ones.
    SetDarkSysColors(false);
}

INSTANTIATE_TEST_SUITE_P(Looks, CodeEditPictures, testing::Values(false, true));

} // namespace
