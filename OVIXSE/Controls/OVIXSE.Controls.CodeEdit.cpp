/*
 * Edits and displays text held as a vector of lines, with caret, selection, word wrap, undo and
 * plug-ins. Key, clipboard and drop edits go through EditRange, which puts a TSynEditUndoCommand
 * into the history; the command calls DoReplace to change the lines, and LinesReplaced then brings
 * the highlighter ranges up to date and marks the row index stale. Caret and selection moves end
 * in Select, which clamps both ends, raises the change flags and notifies the plug-ins.
 * FRangesValid and FRowsValid tell how much of the cached highlighter ranges and display rows can
 * still be used, and ScanUpTo and UpdateRows fill in the rest on demand. The drag object either
 * extends the selection or moves the selected text as one undo block.
 */
#include "OVIXSE.Controls.CodeEdit.h"

#include "ZOL.Timers.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.Clipboard.h"

#include "OS.Clipboard.h"
#include "RTL.Properties.h"
#include "UI.Monitors.h"
#include "UI.Windows.h"

#include <algorithm>

RTL_DEFINE_CLASS(TSynEditSubClass);
RTL_DEFINE_CLASS(TSynEditUndoCommand);
RTL_DEFINE_CLASS(TSynEditDragObject);
RTL_DEFINE_CLASS(TSynEditPlugin);

namespace {

bool HasShift(TShiftState Shift)
{
    return Shift.Contains(TShiftStateItem::ssShift);
}

bool HasCtrl(TShiftState Shift)
{
    return Shift.Contains(TShiftStateItem::ssCtrl);
}

bool IsBlank(Char C)
{
    return C == u' ' || C == u'\t';
}

bool IsLowSurrogate(Char C)
{
    return C >= 0xDC00 && C <= 0xDFFF;
}

// The end of AText put at AFrom.
TBufferCoord EndOfText(TBufferCoord AFrom, const UnicodeString& AText)
{
    TBufferCoord P = AFrom;
    for (size_t I = 0; I < AText.size(); ++I) {
        const Char C = AText[I];
        if (C == u'\r' || C == u'\n') {
            if (C == u'\r' && I + 1 < AText.size() && AText[I + 1] == u'\n') ++I;
            ++P.Line;
            P.Char = 0;
        } else {
            ++P.Char;
        }
    }
    return P;
}

// The line's leading blanks.
UnicodeString Indentation(const UnicodeString& S)
{
    size_t N = 0;
    while (N < S.size() && IsBlank(S[N]))
        ++N;
    return S.substr(0, N);
}

// The cell column behind C, which starts at AColumn: a tab reaches the next stop, the second half of a
// surrogate pair takes no cell.
Integer NextCell(Integer AColumn, Char C, Integer ATabWidth)
{
    // The division rounds down to the last stop, so a tab takes at least one cell: at width 4,
    // column 5 goes to 8 and column 8 goes to 12.
    if (C == u'\t') return (AColumn / ATabWidth + 1) * ATabWidth;
    return IsLowSurrogate(C) ? AColumn : AColumn + 1;
}

// The cells before AChar; positions past the end take one each.
Integer CellColumn(const UnicodeString& S, Integer AChar, Integer ATabWidth)
{
    // Only characters that exist are measured. With a tab and "ab" at width 4, AChar 5 gives 6
    // cells for the text plus 2 for the positions behind it, 8 in all.
    const Integer Length = std::min(AChar, Integer(S.size()));
    Integer Column = 0;
    for (Integer I = 0; I < Length; ++I)
        Column = NextCell(Column, S[I], ATabWidth);
    return Column + AChar - Length;
}

bool HoldsText(const UnicodeString& S)
{
    // An empty line holds no text either, so the searches through the lines above skip it like a
    // blank one.
    return std::any_of(S.begin(), S.end(), [](Char C) { return !IsBlank(C); });
}

} // namespace

// ---- Life ----

TSynEditSubClass::TSynEditSubClass(IZOLCompoundControlSubClassContainer* AContainer)
    : TImplements(AContainer), FGutter(TSynGutter::Create(this)),
      FHistory(TZOLCustomHistoryManager::Create(1024)), FLines(1), FLinesObject(TSynEditLines::Create(this))
{}

TSynEditSubClass::~TSynEditSubClass()
{
    // Removes the hook that points at this object, and does so first because the change it raises
    // still needs the members deleted below. The highlighter itself is not deleted here.
    SetHighlighter(nullptr);
    delete FCaretTimer;
    delete FLinesObject;
    delete FHistory;
    delete FGutter;
}

TZOLCompoundControlCustomViewInfo* TSynEditSubClass::CreateViewInfo()
{
    return TSynEditViewInfo::Create(this);
}

void TSynEditSubClass::SetHighlighter(TSynCustomHighlighter* Value)
{
    if (Value == FHighlighter) return;
    // Hooking and unhooking use an equal event value, the same object and method, so the old hook
    // can be found again.
    const TNotifyEvent Hook(this, &TSynEditSubClass::HighlighterChanged);
    if (FHighlighter) FHighlighter->UnhookAttrChange(Hook);
    FHighlighter = Value;
    if (FHighlighter) FHighlighter->HookAttrChange(Hook);
    // Ranges saved by the previous highlighter mean nothing to the new one, so a switch counts as
    // a change of its attributes, also when the new value is null.
    HighlighterChanged(nullptr);
}

void TSynEditSubClass::HighlighterChanged(TObject*)
{
    // FRangesValid counts the leading lines whose starting range is known. Zero makes the next
    // ScanUpTo begin again at the first line.
    FRangesValid = 0;
    Changed(cccnContent);
}

// ---- Caret and selection ----

TBufferCoord TSynEditSubClass::ClampToText(TBufferCoord P) const
{
    // Needs at least one line, or the upper bound would fall below the lower one. The constructor,
    // LinesLoaded and DoReplace all leave one or more. Char may equal the line's length, which is
    // the position behind its last character.
    P.Line = std::clamp(P.Line, 0, LineCount() - 1);
    P.Char = std::clamp(P.Char, 0, Integer(Line(P.Line).size()));
    return P;
}

bool TSynEditSubClass::VirtualSpace() const
{
    // Decides whether a caret may stand past a line's end. Word wrap overrides the option.
    return FOptions.Contains(TSynEditorOption::eoScrollPastEol) && !FWordWrap;
}

TBufferCoord TSynEditSubClass::Clamp(TBufferCoord P) const
{
    if (!VirtualSpace()) return ClampToText(P);
    P.Line = std::clamp(P.Line, 0, LineCount() - 1);
    P.Char = std::max(P.Char, 0);
    return P;
}

void TSynEditSubClass::Select(TBufferCoord AAnchor, TBufferCoord ACaret, bool AKeepColumn, bool AAtRowEnd)
{
    AAnchor = Clamp(AAnchor);
    ACaret = Clamp(ACaret);
    // A wrap point is both the end of one row and the start of the next, and the flag says on
    // which of them the caret is drawn. Anywhere else it has no meaning and is dropped.
    AAtRowEnd = AAtRowEnd && IsWrapPoint(ACaret);
    // -1 means that no horizontal position is remembered for up and down. This stands before the
    // early return, so a key that leaves the caret in place still forgets it.
    if (!AKeepColumn) FPreferredX = -1;
    if (AAnchor == FAnchor && ACaret == FCaret && AAtRowEnd == FCaretAtRowEnd) return;
    // Read before the fields change, so that the content is also repainted when this call removes
    // a selection.
    const bool HadSelection = SelAvail();
    FAnchor = AAnchor;
    FCaret = ACaret;
    FCaretAtRowEnd = AAtRowEnd;
    Changed(secnCaret | (HadSelection || SelAvail() ? cccnContent : 0));
    // The caret is shown at once and its blink period starts over, which keeps it visible while it
    // is being moved.
    if (GetFocused()) {
        View()->SetCaretVisible(true);
        if (FCaretTimer) FCaretTimer->Restart();
    }
    NotifyCaretMoved();
}

void TSynEditSubClass::SetCaretXY(TBufferCoord Value)
{
    Select(Value, Value);
}

void TSynEditSubClass::SetSelection(TBufferCoord AAnchor, TBufferCoord ACaret)
{
    Select(AAnchor, ACaret);
}

Integer TSynEditSubClass::RowColToCharIndex(TBufferCoord P) const
{
    P = ClampToText(P);
    Integer Result = P.Char;
    for (Integer I = 0; I < P.Line; ++I)
        Result += Integer(Line(I).size()) + 2;
    return Result;
}

TBufferCoord TSynEditSubClass::CharIndexToRowCol(Integer AIndex) const
{
    AIndex = std::max(AIndex, 0);
    for (Integer I = 0; I < LineCount(); ++I) {
        const auto Length = Integer(Line(I).size());
        // The last line takes any index beyond the text and cuts it to its end.
        if (AIndex <= Length || I == LineCount() - 1) return {std::min(AIndex, Length), I};
        AIndex -= Length + 2;
        if (AIndex < 0) return {Length, I};
    }
    return {};
}

void TSynEditSubClass::SetSelStart(Integer Value)
{
    SetCaretXY(CharIndexToRowCol(Value));
}

void TSynEditSubClass::SetSelLength(Integer Value)
{
    const TBufferCoord Start = BlockBegin();
    // The length is counted in character indexes, so a line break takes two of it. A negative
    // value gives an empty selection at the block's start.
    Select(Start, CharIndexToRowCol(RowColToCharIndex(Start) + std::max(Value, 0)));
}

UnicodeString TSynEditSubClass::TextRange(TBufferCoord AFrom, TBufferCoord ATo) const
{
    // Clamping leaves out virtual space: a selection reaching past a line's end yields only the
    // characters that exist.
    AFrom = ClampToText(AFrom);
    ATo = ClampToText(ATo);
    // An empty or reversed range gives an empty string, so callers have to pass the ends in order.
    if (ATo <= AFrom) return {};
    if (AFrom.Line == ATo.Line) return Line(AFrom.Line).substr(AFrom.Char, ATo.Char - AFrom.Char);
    UnicodeString Result = Line(AFrom.Line).substr(AFrom.Char);
    for (Integer I = AFrom.Line + 1; I < ATo.Line; ++I)
        Result += u"\r\n" + Line(I);
    Result += u"\r\n" + Line(ATo.Line).substr(0, ATo.Char);
    return Result;
}

bool TSynEditSubClass::IsIdentChar(Char C) const
{
    if (FHighlighter) return FHighlighter->IsIdentChar(C);
    // The fallback counts everything above 0x7F as part of a word, which also keeps both halves of
    // a surrogate pair together.
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_' ||
           C > 0x7F;
}

TBufferCoord TSynEditSubClass::WordStartBeforeCaret() const
{
    const TBufferCoord P = ClampToText(FCaret);
    const UnicodeString& S = Line(P.Line);
    // Returns the clamped caret itself when no word character stands right before it.
    Integer I = P.Char;
    while (I > 0 && IsIdentChar(S[I - 1]))
        --I;
    return {I, P.Line};
}

// ---- Display rows ----

void TSynEditSubClass::Wrap(Integer ALine)
{
    TLine& L = FLines[ALine];
    const Integer Width = View()->WrapWidth();
    // Records the width measured for, even if the line turns out to need no wrap point. UpdateRows
    // compares it to decide whether the line must be measured again.
    L.WrapWidth = Width;
    L.WrapPoints.clear();
    if (Width <= 0) return;
    const UnicodeString& S = L.Text;
    const auto Length = Integer(S.size());
    // Each round finds the break that ends the row beginning at Start. Break always comes out
    // greater than Start, so the loop ends and the points are strictly ascending.
    for (Integer Start = 0;;) {
        // Widths are taken as differences from the row's first character, since ColumnToX measures
        // within the whole line.
        const Integer X0 = ColumnToX(ALine, Start);
        // The most that fits, one character at least.
        Integer End = Start + 1;
        while (End < Length && ColumnToX(ALine, End + 1) - X0 <= Width)
            ++End;
        // The rest of the line fits, so it forms the last row and needs no point.
        if (End >= Length) return;
        Integer Break = End;
        if (IsBlank(S[End])) {
            // Blanks at the break stay behind the row's text.
            while (Break < Length && IsBlank(S[Break]))
                ++Break;
            // Blanks that run to the end of the line do not open a row of their own.
            if (Break >= Length) return;
        } else {
            // Goes back to the start of the word that does not fit. "aaa bbb" with room for five
            // characters has End at 5 and breaks at 4, giving the rows "aaa " and "bbb".
            while (Break > Start && !IsBlank(S[Break - 1]))
                --Break;
            if (Break == Start) {
                // A word longer than the row breaks at the width, never inside a surrogate pair.
                Break = End;
                // Steps back by one so the pair moves to the next row. If that would leave this
                // row empty, it steps forward instead and lets the pair stick out, because a break
                // at Start would never advance.
                if (IsLowSurrogate(S[Break])) Break += Break - 1 > Start ? -1 : 1;
                if (Break >= Length) return;
            }
        }
        L.WrapPoints.push_back(Break);
        Start = Break;
    }
}

void TSynEditSubClass::UpdateRows()
{
    const Integer Width = View()->WrapWidth();
    // Rows are rebuilt only when asked for, after an edit or a change of the wrap width. Several
    // edits in a row thus cost one rebuild.
    if (FRowsValid && Width == FWrapWidth) return;
    FWrapWidth = Width;
    // FRowFirst holds the first row of each line and, in one extra entry, the total. Lines of 1, 3
    // and 2 rows give 0, 1, 4, 6.
    FRowFirst.resize(FLines.size() + 1);
    Integer Rows = 0;
    for (Integer I = 0; I < LineCount(); ++I) {
        // Lines already measured for this width keep their points; only the running total is built
        // anew for all of them.
        if (FLines[I].WrapWidth != Width) Wrap(I);
        FRowFirst[I] = Rows;
        Rows += 1 + Integer(FLines[I].WrapPoints.size());
    }
    FRowFirst.back() = Rows;
    FRowsValid = true;
}

Integer TSynEditSubClass::RowCount()
{
    if (!FWordWrap) return LineCount();
    UpdateRows();
    return FRowFirst.back();
}

Integer TSynEditSubClass::LineToRow(Integer ALine)
{
    if (!FWordWrap) return ALine;
    UpdateRows();
    return FRowFirst[std::clamp(ALine, 0, LineCount() - 1)];
}

Integer TSynEditSubClass::RowToLine(Integer ARow)
{
    if (!FWordWrap) return ARow;
    UpdateRows();
    const auto Next = std::upper_bound(FRowFirst.begin(), FRowFirst.end() - 1, ARow);
    return std::max(Integer(Next - FRowFirst.begin()) - 1, 0);
}

const std::vector<Integer>& TSynEditSubClass::WrapPoints(Integer ALine)
{
    // The returned reference points into FLines and holds only until lines are replaced or wrapped
    // again.
    ALine = std::clamp(ALine, 0, LineCount() - 1);
    if (FWordWrap) UpdateRows();
    return FLines[ALine].WrapPoints;
}

Integer TSynEditSubClass::PositionToRow(TBufferCoord P, bool AAtRowEnd)
{
    if (!FWordWrap) return P.Line;
    const std::vector<Integer>& Points = WrapPoints(P.Line);
    // Counts the points at or before the position, so a position on a point belongs to the row
    // that starts there. With points 4 and 9, Char 4 is on the line's second row; AAtRowEnd puts
    // it back on the first.
    auto K = Integer(std::upper_bound(Points.begin(), Points.end(), P.Char) - Points.begin());
    if (AAtRowEnd && K > 0 && Points[K - 1] == P.Char) --K;
    return LineToRow(P.Line) + K;
}

bool TSynEditSubClass::IsWrapPoint(TBufferCoord P)
{
    if (!FWordWrap) return false;
    const std::vector<Integer>& Points = WrapPoints(P.Line);
    return std::binary_search(Points.begin(), Points.end(), P.Char);
}

TSynDisplayRow TSynEditSubClass::Row(Integer ARow)
{
    const Integer L = std::clamp(RowToLine(ARow), 0, LineCount() - 1);
    const auto Length = Integer(Line(L).size());
    if (!FWordWrap) return {L, 0, Length, true};
    const std::vector<Integer>& Points = WrapPoints(L);
    // A row number out of range is brought to the nearest row. With points 4 and 9 in a line of 12
    // characters, the rows run from 0 to 4, 4 to 9 and 9 to 12, and just the third is marked as
    // the last.
    const auto K = std::clamp(ARow - LineToRow(L), 0, Integer(Points.size()));
    const bool Last = K == Integer(Points.size());
    return {L, K == 0 ? 0 : Points[K - 1], Last ? Length : Points[K], Last};
}

// ---- Editing ----

TBufferCoord TSynEditSubClass::DoReplace(TBufferCoord AFrom, TBufferCoord ATo, const UnicodeString& AText)
{
    // Records nothing for undo: TSynEditUndoCommand calls this to apply and take back its change,
    // while other edits go through EditRange.
    AFrom = ClampToText(AFrom);
    ATo = ClampToText(ATo);
    if (ATo < AFrom) std::swap(AFrom, ATo);
    // Head and Tail are copied out before any line is written, because the lines they come from
    // are overwritten or erased below.
    const UnicodeString Head = Line(AFrom.Line).substr(0, AFrom.Char);
    const UnicodeString Tail = Line(ATo.Line).substr(ATo.Char);
    std::vector<UnicodeString> Parts;
    UnicodeString Current = Head;
    for (size_t I = 0; I < AText.size(); ++I) {
        const Char C = AText[I];
        if (C == u'\r' || C == u'\n') {
            if (C == u'\r' && I + 1 < AText.size() && AText[I + 1] == u'\n') ++I;
            Parts.push_back(std::move(Current));
            Current.clear();
        } else {
            Current.push_back(C);
        }
    }
    // Taken before Tail is added, so it is the position right behind the inserted text. In "abcd",
    // replacing Char 1 to 3 by "x", CR LF, "y" gives the lines "ax" and "yd", with the end at Char
    // 1 of the second.
    const TBufferCoord End{Integer(Current.size()), AFrom.Line + Integer(Parts.size())};
    Parts.push_back(Current + Tail);
    const Integer OldCount = ATo.Line - AFrom.Line + 1;
    const auto NewCount = Integer(Parts.size());
    // Stays valid through the loop, which only assigns to existing lines. After it, at most one
    // erase or insert uses the iterator.
    const auto First = FLines.begin() + AFrom.Line;
    // Lines kept in place keep their cached range; what they hold now is measured again.
    const Integer Common = std::min(OldCount, NewCount);
    for (Integer I = 0; I < Common; ++I) {
        TLine& L = FLines[AFrom.Line + I];
        L.Text = std::move(Parts[I]);
        L.Reset();
    }
    if (NewCount < OldCount) {
        FLines.erase(First + Common, First + OldCount);
    } else if (NewCount > OldCount) {
        // Added lines carry no usable range yet; the scan started by LinesReplaced fills it in.
        std::vector<TLine> Added(NewCount - OldCount);
        for (Integer I = Common; I < NewCount; ++I)
            Added[I - Common].Text = std::move(Parts[I]);
        FLines.insert(First + Common, std::make_move_iterator(Added.begin()),
                      std::make_move_iterator(Added.end()));
    }
    // Has to come after the vector has its final size, since the scan walks the lines by index up
    // to LineCount().
    LinesReplaced(AFrom.Line, OldCount, NewCount);
    return End;
}

void TSynEditSubClass::LinesReplaced(Integer AFirst, Integer ACount, Integer ANewCount)
{
    // A line's range is the highlighter's state at its start, which depends only on the lines
    // above, so the range of AFirst survives the edit. If the scan had not yet got that far, there
    // is nothing to correct.
    if (FRangesValid > AFirst) {
        // Lines behind the edit move by the difference in count: with 10 known and two lines
        // replaced by one, 9 remain known. The lower bound holds when the edit swallowed all known
        // lines below AFirst.
        FRangesValid = std::max(AFirst + 1, FRangesValid + ANewCount - ACount);
        ScanFrom(AFirst, AFirst + ANewCount - 1);
    } else {
        FLastScanCount = 0;
    }
    FRowsValid = false;
    // secnText is what makes ProcessChanges raise OnChange.
    Changed(cccnLayout | secnText);
}

void TSynEditSubClass::LinesLoaded()
{
    if (FLines.empty()) FLines.resize(1);
    // Recorded commands hold positions in the old text and could not be applied to the new one.
    FHistory->Clear();
    FRangesValid = 0;
    FLastScanCount = 0;
    const TBufferCoord Home;
    // Set directly instead of through Select, so plug-ins get no CaretMoved from here. The flags
    // raised below leave out secnText, so they ask for no OnChange either.
    FAnchor = FCaret = Home;
    FCaretAtRowEnd = false;
    FPreferredX = -1;
    FRowsValid = false;
    View()->SetViewport({0, 0});
    Changed(cccnLayout | secnCaret);
}

void TSynEditSubClass::EditRange(TBufferCoord AFrom, TBufferCoord ATo, const UnicodeString& AText, Byte AKind)
{
    if (FReadOnly) return;
    if (ATo < AFrom) std::swap(AFrom, ATo);
    UnicodeString Text = AText;
    // Positions past a line's end: the gap is filled with spaces by the same command.
    const auto FromLength = Integer(Line(std::clamp(AFrom.Line, 0, LineCount() - 1)).size());
    // Typing "x" at Char 8 of the line "abc" inserts five spaces and the x. A deletion within one
    // line needs no filling; one that joins a later line does, as the joined text must land at the
    // caret.
    if (AFrom.Char > FromLength && (!Text.empty() || ATo.Line > AFrom.Line))
        Text.insert(0, AFrom.Char - FromLength, u' ');
    // Clamped only now, because the distance past the line's end is needed for the gap above.
    AFrom = ClampToText(AFrom);
    ATo = ClampToText(ATo);
    // Edits that change nothing leave no entry in the history, so callers may pass empty ranges
    // freely.
    if (AFrom == ATo && Text.empty()) return;
    // The command takes a copy of the old text, the anchor and the caret when it is created, so it
    // has to be built while the text is still unchanged.
    FHistory->AddCommand(TSynEditUndoCommand::Create(this, AFrom, ATo, Text, AKind));
}

void TSynEditSubClass::ReplaceRange(TBufferCoord AFrom, TBufferCoord ATo, const UnicodeString& AText)
{
    // While the counter is above zero, NotifyCaretMoved stays silent, so a plug-in that replaces
    // text is not called back for its own change. A counter rather than a flag allows nested
    // calls.
    ++FPluginChange;
    try {
        EditRange(AFrom, ATo, AText, TSynEditUndoCommand::ukOther);
    } catch (...) {
        // Without this, a failed edit would leave the plug-ins without caret notifications from
        // then on.
        --FPluginChange;
        throw;
    }
    --FPluginChange;
}

void TSynEditSubClass::SetSelText(const UnicodeString& Value)
{
    EditRange(BlockBegin(), BlockEnd(), Value, TSynEditUndoCommand::ukOther);
}

bool TSynEditSubClass::CanPaste()
{
    return !FReadOnly && zoClipboardHasText(Clipboard());
}

void TSynEditSubClass::CopyToClipboard()
{
    // Without a selection the clipboard keeps what it has.
    if (SelAvail()) zoClipboardSetText(Clipboard(), SelText());
}

void TSynEditSubClass::CutToClipboard()
{
    // In a read-only editor cutting does nothing at all; it does not fall back to copying.
    if (!SelAvail() || FReadOnly) return;
    CopyToClipboard();
    SetSelText({});
}

void TSynEditSubClass::PasteFromClipboard()
{
    if (CanPaste()) SetSelText(zoClipboardGetText(Clipboard()));
}

// ---- Options ----

void TSynEditSubClass::SetOptions(TSynEditorOptions Value)
{
    if (Value == FOptions) return;
    FOptions = Value;
    // Selecting the same positions again clamps them by the new options: with virtual space turned
    // off, both ends come back into the text.
    Select(FAnchor, FCaret);
    Changed(cccnLayout);
}

void TSynEditSubClass::SetRightEdge(Integer Value)
{
    if (Value == FRightEdge) return;
    FRightEdge = Value;
    Changed(cccnLayout);
}

void TSynEditSubClass::SetRightEdgeColor(TColor Value)
{
    if (Value == FRightEdgeColor) return;
    FRightEdgeColor = Value;
    Changed(cccnContent);
}

void TSynEditSubClass::SetTabWidth(Integer Value)
{
    // The column arithmetic divides by FTabWidth, so zero must never be stored.
    Value = std::clamp(Value, 1, 256);
    if (Value == FTabWidth) return;
    FTabWidth = Value;
    // A new tab width changes measured widths just as a new font does, so the same caches are
    // dropped.
    FontChanged();
}

void TSynEditSubClass::SetWordWrap(bool Value)
{
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    for (TLine& L : FLines) {
        // Drops the old points in both directions; -1 marks the line as not measured, so
        // UpdateRows wraps it when it is next asked for rows.
        L.WrapPoints.clear();
        L.WrapWidth = -1;
    }
    FRowsValid = false;
    // Virtual space goes with word wrap on.
    Select(FAnchor, FCaret);
    Changed(cccnLayout | secnCaret);
}

void TSynEditSubClass::SetTopLine(Integer Value)
{
    // Value counts display rows of LineHeight() pixels, so with word wrap on it is a row number
    // and not a line number.
    View()->SetViewportY(std::max(Value, 0) * LineHeight());
}

// ---- Highlighting ----

void TSynEditSubClass::ScanUpTo(Integer ALine)
{
    if (!FHighlighter) return;
    ALine = std::min(ALine, LineCount() - 1);
    // The first line has no line above to take its range from and starts with the highlighter's
    // reset state.
    if (FRangesValid == 0) {
        FHighlighter->ResetRange();
        FLines[0].Range = FHighlighter->GetRange();
        FRangesValid = 1;
    }
    for (Integer I = FRangesValid - 1; I < ALine; ++I) {
        FHighlighter->SetRange(FLines[I].Range);
        for (FHighlighter->SetLine(FLines[I].Text, I); !FHighlighter->GetEol(); FHighlighter->Next()) {
        }
        FLines[I + 1].Range = FHighlighter->GetRange();
    }
    FRangesValid = std::max(FRangesValid, ALine + 1);
}

void TSynEditSubClass::ScanFrom(Integer AFirst, Integer ALastChanged)
{
    // Counts the lines this scan goes through.
    FLastScanCount = 0;
    if (!FHighlighter) return;
    if (AFirst == 0) {
        FHighlighter->ResetRange();
        FLines[0].Range = FHighlighter->GetRange();
    }
    for (Integer I = AFirst; I < LineCount(); ++I) {
        FHighlighter->SetRange(FLines[I].Range);
        for (FHighlighter->SetLine(FLines[I].Text, I); !FHighlighter->GetEol(); FHighlighter->Next()) {
        }
        ++FLastScanCount;
        if (I + 1 >= LineCount()) break;
        const TSynHighlighterRange End = FHighlighter->GetRange();
        // Below the edited lines, a computed range equal to the stored one means that everything
        // further down is unchanged too. An edit within one line that leaves its end state alone
        // thus scans one line, while one that opens a multi-line construct runs on until the
        // states agree again.
        if (I >= ALastChanged && I + 1 < FRangesValid && FLines[I + 1].Range == End) return;
        FLines[I + 1].Range = End;
        FRangesValid = std::max(FRangesValid, I + 2);
    }
}

TSynHighlighterRange TSynEditSubClass::RangeAt(Integer ALine)
{
    ScanUpTo(ALine);
    return FLines[std::clamp(ALine, 0, LineCount() - 1)].Range;
}

// ---- Plug-ins ----

void TSynEditSubClass::AddPlugin(TSynEditPlugin* APlugin)
{
    // A plug-in is registered once however often it is added. The editor keeps the pointer without
    // owning it: its destructor deletes no plug-ins.
    if (std::find(FPlugins.begin(), FPlugins.end(), APlugin) == FPlugins.end()) FPlugins.push_back(APlugin);
}

void TSynEditSubClass::RemovePlugin(TSynEditPlugin* APlugin)
{
    std::erase(FPlugins, APlugin);
}

void TSynEditSubClass::NotifyCaretMoved()
{
    if (FPluginChange > 0) return;
    // Walks a copy, so a plug-in that calls AddPlugin or RemovePlugin from CaretMoved does not
    // upset the iteration.
    const std::vector<TSynEditPlugin*> Plugins = FPlugins;
    for (TSynEditPlugin* P : Plugins)
        P->CaretMoved();
}

// ---- Actions ----

bool TSynEditSubClass::CanExecute(TZOLEditAction Action)
{
    switch (Action) {
    case TZOLEditAction::eaCopy:
        return SelAvail();
    case TZOLEditAction::eaCut:
    case TZOLEditAction::eaDelete:
        return SelAvail() && !FReadOnly;
    case TZOLEditAction::eaPaste:
        return CanPaste();
    case TZOLEditAction::eaUndo:
        return CanUndo();
    case TZOLEditAction::eaSelectAll:
        return LineCount() > 1 || !Line(0).empty();
    }
    return false;
}

void TSynEditSubClass::Execute(TZOLEditAction Action)
{
    switch (Action) {
    case TZOLEditAction::eaCopy:
        CopyToClipboard();
        break;
    case TZOLEditAction::eaCut:
        CutToClipboard();
        break;
    case TZOLEditAction::eaPaste:
        PasteFromClipboard();
        break;
    case TZOLEditAction::eaUndo:
        Undo();
        break;
    case TZOLEditAction::eaSelectAll:
        // The caret goes to the end of the selection, so ProcessChanges scrolls the view to the
        // end of the text.
        Select({}, {Integer(Line(LineCount() - 1).size()), LineCount() - 1});
        break;
    case TZOLEditAction::eaDelete:
        // Without a selection this is an empty edit, which EditRange drops.
        SetSelText({});
        break;
    }
}

// ---- Focus, caret timer, resources ----

void TSynEditSubClass::FocusChanged()
{
    UpdateCaretTimer();
    TZOLCompoundControlSubClass::FocusChanged();
}

void TSynEditSubClass::UpdateCaretTimer()
{
    // The old timer goes first whatever the focus is, so there is never more than one and none
    // runs without focus.
    delete std::exchange(FCaretTimer, nullptr);
    const bool Focused = GetFocused();
    // GetCaretBlinkTime returns INFINITE when blinking is turned off and 0 on failure. In both
    // cases no timer is made and the caret stays visible while focused.
    if (const UINT BlinkTime = GetCaretBlinkTime(); Focused && BlinkTime != 0 && BlinkTime != INFINITE)
        FCaretTimer =
            TZOLTimer::CreateEx(TNotifyEvent(this, &TSynEditSubClass::CaretTimerTick), BlinkTime)->Start();
    View()->SetCaretVisible(Focused);
}

void TSynEditSubClass::CaretTimerTick(TObject*)
{
    View()->SetCaretVisible(!View()->CaretVisible());
}

void TSynEditSubClass::ResourceChanged()
{
    FontChanged();
    TZOLCompoundControlSubClass::ResourceChanged();
}

void TSynEditSubClass::FontChanged()
{
    FCharWidth = FLineHeight = 0;
    // Resources can change before the view info has been created, hence the test.
    if (ViewInfo()) View()->FontChanged();
    for (TLine& L : FLines)
        L.Reset();
    FRowsValid = false;
    Changed(cccnLayout);
}

// ---- Change processing ----

void TSynEditSubClass::ProcessChanges(TZOLCompoundControlChanges Changes)
{
    TZOLCompoundControlSubClass::ProcessChanges(Changes);
    if (Changes & secnCaret) View()->MakeCaretVisible();
    // OnChange is raised last, after the inherited processing and the scrolling to the caret.
    if ((Changes & secnText) && OnChange) OnChange(this);
}

void TSynEditSubClass::ScrollHorizontally(TScrollCode Code)
{
    View()->ScrollByCode(TScrollBarKind::sbHorizontal, Code);
}

void TSynEditSubClass::ScrollVertically(TScrollCode Code)
{
    View()->ScrollByCode(TScrollBarKind::sbVertical, Code);
}

// ---- Movement ----

void TSynEditSubClass::MoveCaret(TBufferCoord P, TShiftState Shift, bool AKeepColumn, bool AAtRowEnd)
{
    // With Shift the anchor stays and the selection grows or shrinks; without it both ends go to
    // P.
    Select(HasShift(Shift) ? FAnchor : P, P, AKeepColumn, AAtRowEnd);
}

TBufferCoord TSynEditSubClass::NextChar(TBufferCoord P, bool AForward) const
{
    const auto Length = Integer(Line(P.Line).size());
    const bool PastEol = VirtualSpace();
    if (AForward) {
        // In virtual space moving right never leaves the line, so the step to the next line exists
        // only without it. Moving left from Char 0 goes to the end of the line above in either
        // mode.
        if (P.Char < Length || PastEol) return {P.Char + 1, P.Line};
        if (P.Line + 1 < LineCount()) return {0, P.Line + 1};
        return P;
    }
    if (P.Char > Length) return {P.Char - 1, P.Line};
    if (P.Char > 0) return {P.Char - 1, P.Line};
    if (P.Line > 0) return {Integer(Line(P.Line - 1).size()), P.Line - 1};
    return P;
}

TBufferCoord TSynEditSubClass::NextWord(TBufferCoord P, bool AForward) const
{
    P = ClampToText(P);
    const UnicodeString& S = Line(P.Line);
    if (AForward && P.Char >= Integer(S.size())) return NextChar(P, true);
    if (!AForward && P.Char == 0) return NextChar(P, false);
    const auto [Start, Finish] = zoGetWordBounds(S, P.Char, AForward ? 1 : -1);
    // A finish before the start is taken as no word in that direction, and the caret goes to the
    // line's edge. Otherwise it stops behind the word going forward and at its first character
    // going back.
    if (Finish < Start) return AForward ? TBufferCoord{Integer(S.size()), P.Line} : TBufferCoord{0, P.Line};
    return {AForward ? Finish : Start, P.Line};
}

void TSynEditSubClass::MoveLines(Integer ADelta, TShiftState Shift)
{
    const Integer FromRow = PositionToRow(FCaret, FCaretAtRowEnd);
    const TSynDisplayRow From = Row(FromRow);
    // The distance in pixels from the row's start is remembered on the first vertical step. Later
    // steps reuse it, so passing a short line does not lose the horizontal position.
    if (FPreferredX < 0) FPreferredX = ColumnToX(From.Line, FCaret.Char) - ColumnToX(From.Line, From.Start);
    const TSynDisplayRow To = Row(std::clamp(FromRow + ADelta, 0, RowCount() - 1));
    Integer Column = XToColumn(To.Line, ColumnToX(To.Line, To.Start) + FPreferredX);
    // XToColumn looks at the whole line and may answer with a character of a neighbouring row.
    if (FWordWrap) Column = std::clamp(Column, To.Start, To.End);
    const Integer PreferredX = FPreferredX;
    // A column at the row's end is also the start of the next row. Without the flag the caret
    // would show up one row too low.
    MoveCaret({Column, To.Line}, Shift, true, Column == To.End && !To.Last);
    // Select notifies plug-ins, and a caret move made by one of them would have cleared the
    // remembered position.
    FPreferredX = PreferredX;
}

void TSynEditSubClass::MoveHome(TShiftState Shift)
{
    // Goes to the start of the display row, which on a wrapped line need not be the start of the
    // line.
    MoveCaret({Row(PositionToRow(FCaret, FCaretAtRowEnd)).Start, FCaret.Line}, Shift);
}

void TSynEditSubClass::MoveEnd(TShiftState Shift)
{
    const TSynDisplayRow R = Row(PositionToRow(FCaret, FCaretAtRowEnd));
    const UnicodeString& S = Line(R.Line);
    Integer End = R.End;
    if (FOptions.Contains(TSynEditorOption::eoEnhanceEndKey)) {
        // First behind the last non-blank, then at the row's end.
        Integer Trimmed = End;
        while (Trimmed > R.Start && IsBlank(S[Trimmed - 1]))
            --Trimmed;
        // With "ab" and two blanks, End goes to Char 2 first and to Char 4 when pressed again. In
        // a row of blanks only, Trimmed is the row's start.
        if (FCaret.Char != Trimmed) End = Trimmed;
    }
    MoveCaret({End, R.Line}, Shift, false, End == R.End && !R.Last);
}

// ---- Editing keys ----

void TSynEditSubClass::DeleteChar(bool AForward, bool AWord)
{
    if (FReadOnly) return;
    // A selection is deleted as a whole, whichever key or word mode was asked for.
    if (SelAvail()) {
        EditRange(BlockBegin(), BlockEnd(), {}, TSynEditUndoCommand::ukOther);
        return;
    }
    const auto Length = Integer(Line(FCaret.Line).size());
    if (!AForward && FCaret.Char > Length) {
        // Virtual space: only the caret moves.
        Select({FCaret.Char - 1, FCaret.Line}, {FCaret.Char - 1, FCaret.Line});
        return;
    }
    if (!AForward && !AWord && FOptions.Contains(TSynEditorOption::eoSmartTabDelete) && FCaret.Char > 0 &&
        Integer(Indentation(Line(FCaret.Line)).size()) >= FCaret.Char) {
        // In the leading blanks: back to the outdent column, spaces for the part of a tab before it.
        const UnicodeString& S = Line(FCaret.Line);
        const Integer To = OutdentColumn(FCaret.Line, CellColumn(S, FCaret.Char, FTabWidth));
        Integer K = 0, Column = 0;
        // K ends as the number of characters that lie wholly before the target column. Two tabs at
        // width 4 with the caret behind them and a target of 6 keep the first tab, which reaches
        // 4, and replace the second by two spaces.
        while (K < FCaret.Char && NextCell(Column, S[K], FTabWidth) <= To)
            Column = NextCell(Column, S[K++], FTabWidth);
        const UnicodeString Rest(To - Column, u' ');
        // Merge drops the new text of a following backspace command, so the kind that may be
        // merged is used just when nothing is inserted.
        EditRange({K, FCaret.Line}, FCaret, Rest,
                  Rest.empty() ? TSynEditUndoCommand::ukBackspace : TSynEditUndoCommand::ukOther);
        return;
    }
    if (AForward && FCaret.Char >= Length) {
        // Joining the next line; a gap to a caret beyond the end becomes spaces.
        if (FCaret.Line + 1 < LineCount())
            EditRange(FCaret, {0, FCaret.Line + 1}, {}, TSynEditUndoCommand::ukOther);
        return;
    }
    // At Char 0 backspace yields the end of the line above, so the edit joins the two lines. Going
    // back, To lies before the caret, and EditRange swaps the ends.
    TBufferCoord To = AWord ? NextWord(FCaret, AForward) : NextChar(ClampToText(FCaret), AForward);
    To = ClampToText(To);
    EditRange(FCaret, To, {}, AForward ? TSynEditUndoCommand::ukDelete : TSynEditUndoCommand::ukBackspace);
}

void TSynEditSubClass::InsertLineBreak()
{
    if (FReadOnly) return;
    UnicodeString Text = u"\r\n";
    if (FOptions.Contains(TSynEditorOption::eoAutoIndent)) {
        const UnicodeString& S = Line(BlockBegin().Line);
        // Only blanks before the insertion point are copied. With four spaces and the caret at 2,
        // the new line gets two and keeps the two behind the caret, so its text stays at column 4.
        const UnicodeString Indent = Indentation(S.substr(0, std::min<size_t>(BlockBegin().Char, S.size())));
        Text += Indent;
    }
    EditRange(BlockBegin(), BlockEnd(), Text, TSynEditUndoCommand::ukOther);
}

void TSynEditSubClass::InsertTab()
{
    if (FReadOnly) return;
    const TBufferCoord At = BlockBegin();
    if (SelAvail() && At.Line != BlockEnd().Line && FOptions.Contains(TSynEditorOption::eoTabIndent))
        return IndentLines(true);
    const Integer From = CellColumn(Line(At.Line), At.Char, FTabWidth);
    Integer To = (From / FTabWidth + 1) * FTabWidth;
    // A word start in the line above replaces the regular tab stop; -1 means there is none and the
    // stop stays.
    if (FOptions.Contains(TSynEditorOption::eoSmartTabs))
        if (const Integer Word = SmartTabColumn(At.Line, From); Word >= 0) To = Word;
    EditRange(At, BlockEnd(), Blanks(From, To), TSynEditUndoCommand::ukOther);
}

Integer TSynEditSubClass::SmartTabColumn(Integer ALine, Integer AColumn) const
{
    for (Integer I = ALine - 1; I >= 0; --I) {
        const UnicodeString& S = Line(I);
        if (!HoldsText(S)) continue;
        Integer Column = 0;
        for (size_t K = 0; K < S.size(); ++K) {
            // A word starts where a non-blank follows a blank. For "foo  bar" and column 2 the
            // answer is 5. Column can only exceed AColumn after the first character, so K - 1 is a
            // valid index.
            if (Column > AColumn && !IsBlank(S[K]) && IsBlank(S[K - 1])) return Column;
            Column = NextCell(Column, S[K], FTabWidth);
        }
        // Only the nearest line above that holds text is consulted, even if it has no word far
        // enough to the right.
        return -1;
    }
    return -1;
}

Integer TSynEditSubClass::OutdentColumn(Integer ALine, Integer AColumn) const
{
    for (Integer I = ALine - 1; I >= 0; --I) {
        const UnicodeString& S = Line(I);
        if (!HoldsText(S)) continue;
        const Integer Indent = CellColumn(S, Integer(Indentation(S).size()), FTabWidth);
        // Lines indented as far or further are passed over. From column 8, with 8 right above and
        // 4 over that, the result is 4.
        if (Indent < AColumn) return Indent;
    }
    return 0;
}

UnicodeString TSynEditSubClass::Blanks(Integer AFrom, Integer ATo) const
{
    UnicodeString Result;
    // Tabs are used as long as a stop lies within the range. From 2 to 9 at width 4 gives tabs to
    // 4 and 8 and one space.
    if (!FOptions.Contains(TSynEditorOption::eoTabsToSpaces))
        for (Integer Stop = (AFrom / FTabWidth + 1) * FTabWidth; Stop <= ATo; Stop += FTabWidth) {
            Result += u'\t';
            AFrom = Stop;
        }
    Result.append(std::max(ATo - AFrom, 0), u' ');
    return Result;
}

void TSynEditSubClass::IndentLines(bool AIndent)
{
    if (FReadOnly) return;
    const TBufferCoord B = BlockBegin(), E = BlockEnd();
    const bool HadSelection = SelAvail();
    // A selection that ends at the very start of a line does not include that line.
    const Integer Last = E.Char == 0 && E.Line > B.Line ? E.Line - 1 : E.Line;
    const UnicodeString Unit =
        FOptions.Contains(TSynEditorOption::eoTabsToSpaces) ? UnicodeString(FTabWidth, u' ') : u"\t";
    // Every EditRange moves the caret to the end of its own change, so the ends of the selection
    // are followed here by hand and set again when all lines are done.
    TBufferCoord NewAnchor = FAnchor, NewCaret = FCaret;
    const auto Shifted = [&](TBufferCoord& P, Integer ALine, Integer ADelta) {
        // A position at a line's start stays there, so that whole selected lines stay selected.
        if (P.Line == ALine && P.Char > 0) P.Char = std::max(0, P.Char + ADelta);
    };
    BeginUndoBlock();
    try {
        for (Integer I = B.Line; I <= Last; ++I) {
            if (AIndent) {
                // Empty lines inside a selection get no trailing blanks, but a single empty line
                // without a selection is indented.
                if (Line(I).empty() && HadSelection) continue;
                EditRange({0, I}, {0, I}, Unit, TSynEditUndoCommand::ukOther);
                Shifted(NewAnchor, I, Integer(Unit.size()));
                Shifted(NewCaret, I, Integer(Unit.size()));
            } else {
                const UnicodeString& S = Line(I);
                Integer N = 0;
                // One step back is a single tab or up to FTabWidth spaces. A line with two leading
                // spaces loses both at width 4, and one without leading blanks is left alone.
                if (!S.empty() && S[0] == u'\t') {
                    N = 1;
                } else {
                    while (N < FTabWidth && N < Integer(S.size()) && S[N] == u' ')
                        ++N;
                }
                if (N == 0) continue;
                EditRange({0, I}, {N, I}, {}, TSynEditUndoCommand::ukOther);
                Shifted(NewAnchor, I, -N);
                Shifted(NewCaret, I, -N);
            }
        }
    } catch (...) {
        // The block has to be closed on failure too, or later edits would land in it.
        EndUndoBlock();
        throw;
    }
    EndUndoBlock();
    Select(NewAnchor, NewCaret);
}

void TSynEditSubClass::TypeChar(Char C)
{
    if (FReadOnly) return;
    // Typing over a selection gets the kind that never merges, so undo brings the selected text
    // back as a separate step.
    EditRange(BlockBegin(), BlockEnd(), UnicodeString(1, C),
              SelAvail() ? TSynEditUndoCommand::ukOther : TSynEditUndoCommand::ukTyping);
}

// ---- Keyboard ----

bool TSynEditSubClass::WantSpecialKey(Word Key, TShiftState Shift)
{
    // Ctrl+Enter is left to the form, where it confirms a dialog.
    if ((Key == VK_RETURN && !HasCtrl(Shift)) || (Key == VK_TAB && FWantTabs)) return true;
    return std::any_of(FPlugins.begin(), FPlugins.end(),
                       [Key](TSynEditPlugin* P) { return P->WantKey(Key); });
}

void TSynEditSubClass::ProcessKeyDown(Word& Key, TShiftState Shift)
{
    // Plug-ins see the key before the editor and can consume it by setting it to 0, which also
    // stops the plug-ins after them. The copy guards the loop against changes to the list.
    const std::vector<TSynEditPlugin*> Plugins = FPlugins;
    for (TSynEditPlugin* P : Plugins) {
        P->KeyDown(Key, Shift);
        if (Key == 0) return;
    }
    const bool Ctrl = HasCtrl(Shift);
    const bool CtrlOnly = ShiftStateMatches(TShiftState{TShiftStateItem::ssCtrl}, Shift);
    const bool ShiftOnly = ShiftStateMatches(TShiftState{TShiftStateItem::ssShift}, Shift);
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
        const bool Forward = Key == VK_RIGHT;
        // A plain arrow key on a selection only collapses it to the edge on that side and moves no
        // further.
        if (!HasShift(Shift) && SelAvail() && !Ctrl)
            SetCaretXY(Forward ? BlockEnd() : BlockBegin());
        else
            MoveCaret(Ctrl ? NextWord(FCaret, Forward) : NextChar(FCaret, Forward), Shift);
        break;
    }
    case VK_UP:
    case VK_DOWN:
        if (Ctrl)
            ScrollVertically(Key == VK_DOWN ? TScrollCode::scLineDown : TScrollCode::scLineUp);
        else
            MoveLines(Key == VK_DOWN ? 1 : -1, Shift);
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        const Integer Page = std::max(1, View()->LinesInWindow());
        // View and caret move by the same number of rows, so the caret keeps its place in the
        // window except near the ends of the text.
        View()->SetViewportY(View()->ViewportY() + (Key == VK_NEXT ? Page : -Page) * LineHeight());
        MoveLines(Key == VK_NEXT ? Page : -Page, Shift);
        break;
    }
    case VK_HOME:
        if (Ctrl)
            MoveCaret({}, Shift);
        else
            MoveHome(Shift);
        break;
    case VK_END:
        if (Ctrl)
            MoveCaret({Integer(Line(LineCount() - 1).size()), LineCount() - 1}, Shift);
        else
            MoveEnd(Shift);
        break;
    case VK_BACK:
        DeleteChar(false, Ctrl);
        break;
    case VK_DELETE:
        if (ShiftOnly)
            CutToClipboard();
        else
            DeleteChar(true, Ctrl);
        break;
    case VK_INSERT:
        if (ShiftOnly)
            PasteFromClipboard();
        else if (CtrlOnly)
            CopyToClipboard();
        else
            return;
        break;
    case VK_RETURN:
        if (Ctrl) return;
        InsertLineBreak();
        break;
    case VK_TAB:
        if (!FWantTabs || Ctrl) return;
        if (HasShift(Shift))
            IndentLines(false);
        else
            InsertTab();
        break;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
        if (!CtrlOnly) return;
        Execute(Key == 'A'   ? TZOLEditAction::eaSelectAll
                : Key == 'C' ? TZOLEditAction::eaCopy
                : Key == 'V' ? TZOLEditAction::eaPaste
                             : TZOLEditAction::eaCut);
        break;
    case 'Y':
        if (!CtrlOnly) return;
        Redo();
        break;
    case 'Z':
        if (CtrlOnly)
            Undo();
        else if (ShiftStateMatches(TShiftState{TShiftStateItem::ssCtrl, TShiftStateItem::ssShift}, Shift))
            Redo();
        else
            return;
        break;
    default:
        return;
    }
    // Zero marks the key as handled. The branches that return early leave it as it is, for others
    // to use.
    Key = 0;
}

void TSynEditSubClass::ProcessKeyChar(Char& Key)
{
    const std::vector<TSynEditPlugin*> Plugins = FPlugins;
    for (TSynEditPlugin* P : Plugins) {
        P->KeyChar(Key);
        if (Key == 0) return;
    }
    // Enter, Tab, Backspace and Ctrl with a letter also arrive as control characters.
    // ProcessKeyDown deals with those keys, so they must not be inserted as text.
    if (Key < 0x20 || Key == 0x7F) return;
    const Char Typed = Key;
    Key = 0;
    TypeChar(Typed);
    for (TSynEditPlugin* P : FPlugins)
        P->AfterKeyChar(Typed);
}

// ---- Mouse ----

TZOLCompoundControlDragObject* TSynEditSubClass::CreateDragObject(TZOLHitTestInfo*)
{
    // A negative line means that the mouse is not over a text position. The end of the block is
    // not part of it, so a press right behind the selection starts a new one.
    const bool Inside =
        SelAvail() && FHitCoord.Line >= 0 && FHitCoord >= BlockBegin() && FHitCoord < BlockEnd();
    return TSynEditDragObject::Create(
        this, Inside && FOptions.Contains(TSynEditorOption::eoDragDropEditing) && !FReadOnly);
}

void TSynEditSubClass::ProcessMouseDown(TMouseButton Button, TShiftState Shift)
{
    TZOLCompoundControlSubClass::ProcessMouseDown(Button, Shift);
    if (FHitCoord.Line < 0) return;
    const bool InSelection = SelAvail() && FHitCoord >= BlockBegin() && FHitCoord < BlockEnd();
    if (Button == TMouseButton::mbLeft && ClickCount() == 1) {
        // A press inside the selection may start moving the text; the click alone collapses it.
        if (!(InSelection && FOptions.Contains(TSynEditorOption::eoDragDropEditing)))
            Select(HasShift(Shift) ? FAnchor : FHitCoord, FHitCoord, false, FHitAtRowEnd);
    } else if (Button == TMouseButton::mbRight && !InSelection) {
        // A right click inside the selection keeps it, so that the context menu can act on it.
        Select(FHitCoord, FHitCoord, false, FHitAtRowEnd);
    }
}

void TSynEditSubClass::ProcessMouseClick(TShiftState Shift)
{
    if (FHitCoord.Line < 0) return TZOLCompoundControlSubClass::ProcessMouseClick(Shift);
    if (ClickCount() == 2) {
        const UnicodeString& S = Line(FHitCoord.Line);
        // A hit in virtual space counts as the line's end. The word then grows in both directions:
        // in "foo bar" a double click at 1 selects 0 to 3, and with no word character on either
        // side the selection is empty.
        const Integer At = std::min<Integer>(FHitCoord.Char, Integer(S.size()));
        Integer Start = At, Finish = At;
        while (Start > 0 && IsIdentChar(S[Start - 1]))
            --Start;
        while (Finish < Integer(S.size()) && IsIdentChar(S[Finish]))
            ++Finish;
        Select({Start, FHitCoord.Line}, {Finish, FHitCoord.Line});
    } else if (ClickCount() == 1 && SelAvail() && FHitCoord >= BlockBegin() && FHitCoord < BlockEnd() &&
               !HasShift(Shift)) {
        // Completes what ProcessMouseDown put off for a press inside the selection.
        Select(FHitCoord, FHitCoord, false, FHitAtRowEnd);
    }
}

void TSynEditSubClass::ProcessMouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift)
{
    View()->ScrollByMouseWheel(Direction, Shift);
}

void TSynEditSubClass::ProcessContextPopup(bool& Handled)
{
    auto* Control = Container()->GetControl();
    // A popup menu assigned to the control takes precedence over the edit menu made here.
    if (!Control || Control->PopupMenu()) return;
    TZOLEditContextMenu::Popup(Control, this, Control->ScreenToClient(MouseCursorPos()), Handled);
}

// ---- TSynEditUndoCommand ----

TSynEditUndoCommand::TSynEditUndoCommand(TSynEditSubClass* AOwner, TBufferCoord AFrom, TBufferCoord ATo,
                                         const UnicodeString& AText, Byte AKind)
    : FOwner(AOwner), FStart(AFrom), FOldEnd(ATo), FOldText(AOwner->TextRange(AFrom, ATo)), FNewText(AText),
      FNewEnd(EndOfText(AFrom, AText)), FAnchorBefore(AOwner->Anchor()), FCaretBefore(AOwner->CaretXY()),
      FKind(AKind)
{}

void TSynEditUndoCommand::Execute(TZOLHistoryCommandAction AAction)
{
    // Undo swaps the new text for the old one between FStart and FNewEnd and restores the
    // selection from before the edit. Any other action applies the change and leaves the caret
    // behind the inserted text. The positions fit only while the text is in the state the command
    // left or found.
    if (AAction == TZOLHistoryCommandAction::hcaUndo) {
        FOwner->DoReplace(FStart, FNewEnd, FOldText);
        FOwner->Select(FAnchorBefore, FCaretBefore);
        return;
    }
    const TBufferCoord End = FOwner->DoReplace(FStart, FOldEnd, FNewText);
    FOwner->Select(End, End);
}

bool TSynEditUndoCommand::Merge(TZOLHistoryCommand* ACommand)
{
    auto* Next = dynamic_cast<TSynEditUndoCommand*>(ACommand);
    // Merging needs two commands of the same kind and the eoGroupUndo option. Returning false
    // keeps the new command as a step of its own.
    if (!Next || Next->FKind != FKind || FKind == ukOther ||
        !FOwner->Options().Contains(TSynEditorOption::eoGroupUndo))
        return false;
    switch (FKind) {
    case ukTyping:
        // The next character must start exactly where this text ends and replace nothing. "a" at 0
        // followed by "b" at 1 becomes one command inserting "ab".
        if (Next->FStart != FNewEnd || !Next->FOldText.empty()) return false;
        FNewText += Next->FNewText;
        break;
    case ukBackspace:
        // The next deletion must end where this one starts. In "abc", removing c and then b gives
        // the old text "bc" and the start 1, while FOldEnd stays. Joining two lines is not merged
        // into the run.
        if (Next->FOldEnd != FStart || FStart.Line != Next->FStart.Line) return false;
        FOldText = Next->FOldText + FOldText;
        FStart = Next->FStart;
        break;
    case ukDelete:
        // Repeated Delete removes text at the same start each time, so equal starts show that the
        // run goes on.
        if (Next->FStart != FStart || Next->FOldEnd.Line != FStart.Line) return false;
        FOldText += Next->FOldText;
        // Next's end refers to text already shortened, so the end is worked out from the collected
        // old text. In "abcd" at 1, deleting b and c, each from 1 to 2, gives an old end of 3.
        FOldEnd = EndOfText(FStart, FOldText);
        break;
    default:
        return false;
    }
    // The merged command applies the change itself: Next is freed without running.
    const TBufferCoord End = FOwner->DoReplace(Next->FStart, Next->FOldEnd, Next->FNewText);
    FNewEnd = EndOfText(FStart, FNewText);
    FOwner->Select(End, End);
    // FAnchorBefore and FCaretBefore remain those of the first command, so undo returns to the
    // selection from before the whole run.
    return true;
}

// ---- TSynEditDragObject ----

TSynEditDragObject::TSynEditDragObject(TSynEditSubClass* AOwner, bool AMoveText)
    : FOwner(AOwner), FAnchor(AMoveText ? AOwner->Anchor() : AOwner->HitCoord()), FDropAt(AOwner->HitCoord()),
      FMoveText(AMoveText)
{}

void TSynEditDragObject::DragMove(TPoint P, Integer&, Integer&)
{
    TSynEditViewInfo* View = FOwner->View();
    const TRect Area = View->TextArea();
    // Outside the text area the nearest point inside it is used, so a drag beyond the edge still
    // gives a position. Right and Bottom are exclusive, hence the - 1.
    const TPoint Clamped{std::clamp(P.X, Area.Left, Area.Right - 1),
                         std::clamp(P.Y, Area.Top, Area.Bottom - 1)};
    const TBufferCoord At = FOwner->PixelsToRowColumn(Clamped);
    if (FMoveText) {
        // The selection stays; a second caret shows where the text would go.
        FDropAt = At;
        FOwner->FDropCaret = At;
        FOwner->Changed(cccnContent);
    } else {
        FOwner->Select(FAnchor, At);
    }
    // Gets the unclamped point, from which it can still be seen that the mouse has left the area.
    UpdateAutoScroll(P, Area, TSize{View->ContentWidth(), View->ContentHeight()});
}

void TSynEditDragObject::DragFinished(bool Canceled)
{
    // Line -1 means that there is no drop caret. It is cleared before the early return, so a
    // cancelled drag removes it as well.
    FOwner->FDropCaret = {0, -1};
    FOwner->Changed(cccnContent);
    if (!FMoveText || Canceled) return;
    const TBufferCoord B = FOwner->BlockBegin(), E = FOwner->BlockEnd();
    // Dropping on the selection or at one of its edges moves nothing and places the caret there,
    // like a click.
    if (FDropAt >= B && FDropAt <= E) {
        FOwner->SetCaretXY(FDropAt);
        return;
    }
    // Taken before the removal below, which also ends the selection it is read from.
    const UnicodeString Text = FOwner->SelText();
    // The state is negative while the key is down. It is read at the drop, so Ctrl counts if it is
    // held when the button is released.
    const bool Copy = GetKeyState(VK_CONTROL) < 0;
    TBufferCoord Target = FDropAt;
    FOwner->BeginUndoBlock();
    try {
        if (!Copy) {
            // Removing the text before the target moves the target up or left.
            if (Target > E) {
                // With Char 2 to 5 selected and a drop at 9 in the same line, the target becomes 2
                // + 9 - 5 = 6. On a later line just the line number shrinks, and a target before
                // the selection needs no correction.
                if (Target.Line == E.Line)
                    Target = {B.Char + Target.Char - E.Char, B.Line};
                else
                    Target.Line -= E.Line - B.Line;
            }
            FOwner->EditRange(B, E, {}, TSynEditUndoCommand::ukOther);
        }
        FOwner->EditRange(Target, Target, Text, TSynEditUndoCommand::ukOther);
        // The insertion has left the caret behind the new text, so Target and End enclose it and
        // it stays selected at its new place.
        const TBufferCoord End = FOwner->CaretXY();
        FOwner->SetSelection(Target, End);
    } catch (...) {
        FOwner->EndUndoBlock();
        throw;
    }
    FOwner->EndUndoBlock();
}
