// The code edit's visible side: lines, gutter, metrics, the view and the control.

#include "OVIXSE.Controls.CodeEdit.h"

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"
#include "ZOL.Utils.Encodings.h"

#include "Graphics.Text.h"
#include "RTL.Encoding.h"
#include "RTL.Properties.h"
#include "RTL.Streams.h"
#include "UI.Monitors.h"

#include <memory>
#include <string_view>

RTL_DEFINE_CLASS(TSynEditLines);
RTL_PUBLISH(TSynGutter)
{
    using C = TSynGutter;
    P.Property(u"Color", &C::Color, &C::SetColor).Default(clBtnFace);
    P.Property(u"DigitCount", &C::DigitCount, &C::SetDigitCount).Default(4);
    P.Property(u"Font", &C::Font, &C::SetFont);
    P.Property(u"ShowLineNumbers", &C::ShowLineNumbers, &C::SetShowLineNumbers).Default(true);
    P.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
}
RTL_DEFINE_CLASS(TSynEditViewInfo);
RTL_PUBLISH(TSynMemo)
{
    using C = TSynMemo;
    P.Property(u"Gutter", &C::Gutter, &C::SetGutter);
    P.Property(u"Highlighter", &C::Highlighter, &C::SetHighlighter);
    P.Property(u"Lines", &C::Lines, &C::SetLines);
    P.Property(u"Options", &C::Options, &C::SetOptions).Default(TSynEditorOptions{});
    P.Property(u"RightEdge", &C::RightEdge, &C::SetRightEdge).Default(80);
    P.Property(u"TabWidth", &C::TabWidth, &C::SetTabWidth).Default(8);
    P.Property(u"WantTabs", &C::WantTabs, &C::SetWantTabs).Default(false);
    P.Property(u"WordWrap", &C::WordWrap, &C::SetWordWrap).Default(false);
    P.Property(u"OnChange", &C::OnChange, &C::SetOnChange);
}

namespace {

// Pixels left free on each side of the text: TextOrigin adds it once, WrapWidth takes it off
// twice.
constexpr Integer TextMargin = 2;

void SetMonospacedFont(TFont* AFont, Integer AHeight)
{
    AFont->SetName(u"Courier New");
    // Where the face is not installed, a fixed pitch falls back to the system's monospaced family.
    AFont->SetPitch(TFontPitch::fpFixed);
    // A negative height asks Windows for the character height without the internal leading, so 13
    // becomes -13.
    AFont->SetHeight(-AHeight);
}

} // namespace

// ---- TSynEditLines ----

Integer TSynEditLines::Count() const
{
    return FOwner->LineCount();
}

// ACount is the first index refused. Insert passes Count() + 1, so that an index equal to Count()
// appends.
void TSynEditLines::CheckIndex(Integer AIndex, Integer ACount) const
{
    if (AIndex < 0 || AIndex >= ACount)
        throw EListError(u"List index out of bounds (" + IntToStr(AIndex) + u")");
}

const UnicodeString& TSynEditLines::Get(Integer AIndex) const
{
    CheckIndex(AIndex, Count());
    return FOwner->Line(AIndex);
}

void TSynEditLines::Put(Integer AIndex, const UnicodeString& S)
{
    CheckIndex(AIndex, Count());
    // The line keeps the range at its start; those after it are scanned again.
    auto& L = FOwner->FLines[AIndex];
    L.Text = S;
    L.Reset();
    FOwner->FRowsValid = false;
    FOwner->FHistory->Clear();
    FOwner->FRangesValid = std::min(FOwner->FRangesValid, AIndex + 1);
    // The text may now be shorter than the old positions, so they go through Select once more.
    FOwner->Select(FOwner->FAnchor, FOwner->FCaret);
    FOwner->Changed(cccnLayout);
}

void TSynEditLines::Insert(Integer AIndex, const UnicodeString& S)
{
    CheckIndex(AIndex, Count() + 1);
    auto& Lines = FOwner->FLines;
    // One empty line is the empty text: adding to it fills it.
    if (Lines.size() == 1 && Lines[0].Text.empty() && AIndex <= 1) return Put(0, S);
    TSynEditSubClass::TLine Line;
    Line.Text = S;
    Lines.insert(Lines.begin() + AIndex, std::move(Line));
    FOwner->FRowsValid = false;
    FOwner->FHistory->Clear();
    FOwner->FRangesValid = std::min(FOwner->FRangesValid, AIndex);
    FOwner->Changed(cccnLayout);
}

void TSynEditLines::Delete(Integer AIndex)
{
    CheckIndex(AIndex, Count());
    auto& Lines = FOwner->FLines;
    Lines.erase(Lines.begin() + AIndex);
    // There is at least one line at all times. The clamps to LineCount() - 1 in the metrics depend
    // on it, and an empty text is one empty line.
    if (Lines.empty()) Lines.resize(1);
    FOwner->FRowsValid = false;
    FOwner->FHistory->Clear();
    // The line that moved up into AIndex still holds the range from its old place, so it is
    // scanned again too.
    FOwner->FRangesValid = std::min(FOwner->FRangesValid, AIndex);
    FOwner->Select(FOwner->FAnchor, FOwner->FCaret);
    FOwner->Changed(cccnLayout);
}

// Line breaks stand between lines and not after the last: "a" and "b" give "a\r\nb". SetText
// splits that into the same two lines.
UnicodeString TSynEditLines::GetText() const
{
    UnicodeString Result;
    size_t Size = 0;
    for (const auto& L : FOwner->FLines)
        Size += L.Text.size() + 2;
    Result.reserve(Size);
    for (Integer I = 0; I < Count(); ++I) {
        if (I > 0) Result += u"\r\n";
        Result += FOwner->Line(I);
    }
    return Result;
}

void TSynEditLines::SetText(const UnicodeString& AText)
{
    auto& Lines = FOwner->FLines;
    Lines.clear();
    size_t Start = 0;
    // Runs one step past the last character, so the final line is stored too and an empty text
    // still gives one line. CR LF, a lone CR and a lone LF each end a line. For "a\r\nb", the CR
    // at 1 stores "a", the LF is skipped, Start becomes 3, and the end at 4 stores "b". A break at
    // the very end leaves an empty last line.
    for (size_t I = 0; I <= AText.size(); ++I) {
        if (I < AText.size() && AText[I] != u'\r' && AText[I] != u'\n') continue;
        Lines.emplace_back().Text = AText.substr(Start, I - Start);
        if (I + 1 < AText.size() && AText[I] == u'\r' && AText[I + 1] == u'\n') ++I;
        Start = I + 1;
    }
    FOwner->LinesLoaded();
}

void TSynEditLines::Assign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TSynEditLines*>(Source)) return SetText(Other->GetText());
    // Left in place, the break after the last entry would become one more empty line in SetText.
    if (auto* Strings = dynamic_cast<TZOLStringList*>(Source)) {
        UnicodeString Text = Strings->GetText();
        // The string list ends every entry with a line break.
        if (Text.ends_with(u"\r\n")) Text.resize(Text.size() - 2);
        return SetText(Text);
    }
    TPersistent::Assign(Source);
}

// Reads from the stream's current position to its end, not from its start.
void TSynEditLines::LoadFromStream(TStream* AStream)
{
    const Int64 Size = AStream->GetSize() - AStream->GetPosition();
    TBytes Bytes(size_t(std::max<Int64>(Size, 0)));
    if (!Bytes.empty()) AStream->ReadBuffer(Bytes.data(), Int64(Bytes.size()));
    TEncoding* Encoding = nullptr;
    // Used where the bytes carry no byte order mark: UTF-8 if they are valid as such, otherwise
    // the system's ANSI code page.
    TEncoding* Fallback =
        zoIsUTF8(Bytes.data(), Integer(Bytes.size())) ? TEncoding::UTF8() : TEncoding::ANSI();
    // The result is the length of the byte order mark, which is left out of the decoded text.
    const Integer Preamble = TEncoding::GetBufferEncoding(Bytes, Encoding, Fallback);
    SetText(Encoding->GetString(Bytes, Preamble, Integer(Bytes.size()) - Preamble));
}

// False means the file could not be opened, and the text is then unchanged. Errors while reading
// reach the caller as exceptions.
bool TSynEditLines::LoadFromFile(const UnicodeString& AFileName)
{
    std::unique_ptr<TFileStream> Stream;
    try {
        Stream.reset(TFileStream::Create(AFileName, fmOpenRead | fmShareDenyWrite));
    } catch (const EFOpenError&) {
        return false;
    }
    LoadFromStream(Stream.get());
    return true;
}

void TSynEditLines::SaveToStream(TStream* AStream) const
{
    // Written as UTF-8 without a byte order mark, whatever encoding the text was loaded from;
    // LoadFromStream recognises it by its bytes.
    const TBytes Bytes = TEncoding::UTF8()->GetBytes(GetText());
    if (!Bytes.empty()) AStream->WriteBuffer(Bytes.data(), Int64(Bytes.size()));
}

// False means the file could not be created; errors while writing reach the caller as exceptions.
bool TSynEditLines::SaveToFile(const UnicodeString& AFileName) const
{
    std::unique_ptr<TFileStream> Stream;
    try {
        Stream.reset(TFileStream::Create(AFileName, fmCreate));
    } catch (const EFCreateError&) {
        return false;
    }
    SaveToStream(Stream.get());
    return true;
}

// ---- TSynGutter ----

TSynGutter::TSynGutter(TSynEditSubClass* AOwner) : FOwner(AOwner), FFont(TFont::Create())
{
    SetMonospacedFont(FFont, 11);
    // Hooked up after the font's first settings, so that building the gutter does not call back
    // into its owner.
    FFont->OnChange = TNotifyEvent(this, &TSynGutter::Changed);
}

TSynGutter::~TSynGutter()
{
    delete FFont;
}

// Copies the fields past their setters and reports once at the end, instead of once for each
// field.
void TSynGutter::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TSynGutter*>(Source);
    if (!Other) return TPersistent::Assign(Source);
    FColor = Other->FColor;
    FDigitCount = Other->FDigitCount;
    FShowLineNumbers = Other->FShowLineNumbers;
    FVisible = Other->FVisible;
    FFont->Assign(Other->FFont);
    Changed();
}

// For changes that can alter the gutter's width. The font's OnChange comes here too, which is why
// SetFont makes no call of its own.
void TSynGutter::Changed(TObject*)
{
    FOwner->FontChanged();
}

void TSynGutter::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    // A colour leaves the width alone, so redrawing the content is enough.
    FOwner->Changed(cccnContent);
}

void TSynGutter::SetDigitCount(Integer Value)
{
    if (Value == FDigitCount) return;
    // The least number of digits to leave room for; CalculateWidth goes above it when the line
    // count needs more.
    FDigitCount = std::clamp(Value, 1, 12);
    Changed();
}

void TSynGutter::SetFont(TFont* Value)
{
    FFont->Assign(Value);
}

void TSynGutter::SetShowLineNumbers(bool Value)
{
    if (Value == FShowLineNumbers) return;
    FShowLineNumbers = Value;
    Changed();
}

void TSynGutter::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    Changed();
}

// Hidden takes no room, and without numbers a plain strip of 16 pixels remains. Otherwise the
// wider of DigitCount and the line count's digits decides: with DigitCount 4, 250 lines get four
// digits and 12345 lines get five. The 12 extra pixels are 6 on each side, matching the right
// margin in DrawGutter.
Integer TSynGutter::CalculateWidth(Integer ALineCount) const
{
    if (!FVisible) return 0;
    if (!FShowLineNumbers) return 16;
    const Integer Digits = std::max(FDigitCount, Integer(IntToStr(ALineCount).size()));
    TCanvas* Canvas = zoMeasureCanvas();
    Canvas->SetFont(FFont);
    return Canvas->TextWidth(UnicodeString(Digits, u'0')) + 12;
}

// ---- Metrics of the engine ----

Integer TSynEditSubClass::CharWidth()
{
    // Zero means not measured yet. The lower limit of 1 keeps the divisions by this width valid,
    // and LineHeight works the same way.
    if (FCharWidth == 0) {
        TCanvas* Canvas = zoMeasureCanvas();
        Canvas->SetFont(GetFont());
        FCharWidth = std::max(1, Canvas->TextWidth(u"W"));
    }
    return FCharWidth;
}

Integer TSynEditSubClass::LineHeight()
{
    if (FLineHeight == 0) FLineHeight = std::max(1, zoFontTextHeight(GetFont()));
    return FLineHeight;
}

// Printable ASCII is taken to fill one CharWidth per character, so such lines need no stored
// positions. Tabs, control characters and anything above 0x7E do.
bool TSynEditSubClass::NeedsMeasuring(const UnicodeString& S) const
{
    return std::any_of(S.begin(), S.end(), [](Char C) { return C < 0x20 || C > 0x7E; });
}

// Extents[I] becomes the right edge of character I, in pixels from the line's start, or the list
// stays empty for a plain line. With 8 pixel characters and a tab width of 8, "ab\tc" gives 8, 16,
// 64, 72: the tab moves from 16 to the next multiple of 64.
void TSynEditSubClass::Measure(TLine& ALine)
{
    ALine.Measured = true;
    ALine.Extents.clear();
    const UnicodeString& S = ALine.Text;
    if (!NeedsMeasuring(S)) return;
    const Integer CW = CharWidth();
    const Integer Tab = CW * FTabWidth;
    ALine.Extents.resize(S.size());
    TCanvas* Canvas = zoMeasureCanvas();
    Canvas->SetFont(GetFont());
    const HDC DC = Canvas->GetHandle();
    Integer X = 0;
    for (size_t I = 0; I < S.size();) {
        if (S[I] == u'\t') {
            X = (X / Tab + 1) * Tab;
            ALine.Extents[I++] = X;
            continue;
        }
        size_t End = I;
        while (End < S.size() && S[End] != u'\t')
            ++End;
        std::vector<Integer> Dx(End - I);
        SIZE Size{};
        // With no fit count asked for, the width limit is ignored. Dx receives running widths from
        // the start of this part, so X is added to place them in the line.
        GetTextExtentExPointW(DC, S.data() + I, Integer(End - I), -1, nullptr, Dx.data(), &Size);
        for (size_t K = I; K < End; ++K)
            ALine.Extents[K] = X + Dx[K - I];
        X += Size.cx;
        I = End;
    }
}

// The left edge of a column is the right edge of the character before it, hence AColumn - 1.
// Columns past the end go on in steps of CharWidth: in a line of 4 characters ending at 72, column
// 6 lies at 72 + 2 * 8 = 88.
Integer TSynEditSubClass::ColumnToX(Integer ALine, Integer AColumn)
{
    TLine& L = FLines[std::clamp(ALine, 0, LineCount() - 1)];
    if (!L.Measured) Measure(L);
    const Integer CW = CharWidth();
    if (L.Extents.empty() || AColumn <= 0) return std::max(AColumn, 0) * CW;
    const auto Length = Integer(L.Extents.size());
    if (AColumn <= Length) return L.Extents[AColumn - 1];
    return L.Extents[Length - 1] + (AColumn - Length) * CW;
}

Integer TSynEditSubClass::XToColumn(Integer ALine, Integer AX)
{
    ALine = std::clamp(ALine, 0, LineCount() - 1);
    TLine& L = FLines[ALine];
    if (!L.Measured) Measure(L);
    const Integer CW = CharWidth();
    const auto Length = Integer(L.Text.size());
    Integer Column;
    if (L.Extents.empty()) {
        // Rounds to the nearer edge of a character: with a width of 8, 11 gives column 1 and 12
        // gives column 2.
        Column = (std::max(AX, 0) + CW / 2) / CW;
    } else {
        Column = 0;
        Integer Previous = 0;
        // Passes each character whose middle lies left of AX. For a tab from 16 to 64 the middle
        // is 40, so a click at 41 lands behind it.
        while (Column < Length && AX > (Previous + L.Extents[Column]) / 2)
            Previous = L.Extents[Column++];
        if (Column == Length && AX > Previous) Column += (AX - Previous + CW / 2) / CW;
    }
    // Without virtual space the column stops at the line's end.
    return VirtualSpace() ? Column : std::min(Column, Length);
}

Integer TSynEditSubClass::LineWidth(Integer ALine)
{
    return ColumnToX(ALine, Integer(Line(ALine).size()));
}

// With word wrap, a column at a wrap point is both the end of one row and the start of the next;
// AAtRowEnd chooses between them. The x of the row's first column is taken off, because every row
// starts at the left edge.
TPoint TSynEditSubClass::RowColumnToPixels(TBufferCoord P, bool AAtRowEnd)
{
    const TPoint O = View()->TextOrigin();
    if (!FWordWrap) return {O.X + ColumnToX(P.Line, P.Char), O.Y + P.Line * LineHeight()};
    const Integer R = PositionToRow(P, AAtRowEnd);
    const TSynDisplayRow Shown = Row(R);
    return {O.X + ColumnToX(Shown.Line, P.Char) - ColumnToX(Shown.Line, Shown.Start), O.Y + R * LineHeight()};
}

TBufferCoord TSynEditSubClass::PixelsToRowColumn(TPoint P, bool* AAtRowEnd)
{
    const TPoint O = View()->TextOrigin();
    if (AAtRowEnd) *AAtRowEnd = false;
    if (!FWordWrap) {
        // Points above the first line or below the last one go to those lines.
        const Integer Row = std::clamp((P.Y - O.Y) / LineHeight(), 0, LineCount() - 1);
        return {XToColumn(Row, P.X - O.X), Row};
    }
    const TSynDisplayRow R = Row(std::clamp((P.Y - O.Y) / LineHeight(), 0, RowCount() - 1));
    // XToColumn knows whole lines, so the row's offset is added before the call and the result is
    // held to this row's columns.
    const Integer Column =
        std::clamp(XToColumn(R.Line, P.X - O.X + ColumnToX(R.Line, R.Start)), R.Start, R.End);
    // Set where the column is also the start of the next row, so that RowColumnToPixels can put
    // the caret back on the row that was hit.
    if (AAtRowEnd) *AAtRowEnd = Column == R.End && !R.Last;
    return {Column, R.Line};
}

// ---- TSynEditViewInfo ----

TSynEditSubClass* TSynEditViewInfo::Edit() const
{
    // The cast holds because TSynMemo::CreateSubClass makes a TSynEditSubClass.
    return static_cast<TSynEditSubClass*>(SubClass());
}

TRect TSynEditViewInfo::TextArea() const
{
    TRect R = ClientBounds();
    // Keeps the rectangle from turning inside out when the gutter is wider than the window.
    R.Left = std::min(R.Right, R.Left + FGutterWidth);
    return R;
}

Integer TSynEditViewInfo::WrapWidth() const
{
    // Room for the caret behind a full row.
    return TextArea().Width() - 2 * TextMargin;
}

// Where column 0 of the first line lies after scrolling, possibly outside the window. With a
// gutter of 40 and ViewportX 10, x is the client's left plus 32.
TPoint TSynEditViewInfo::TextOrigin() const
{
    return {ClientBounds().Left + FGutterWidth + TextMargin - ViewportX(), ClientBounds().Top - ViewportY()};
}

Integer TSynEditViewInfo::TopLine() const
{
    return ViewportY() / Edit()->LineHeight();
}

Integer TSynEditViewInfo::LinesInWindow() const
{
    // Counts whole lines; one cut off at the bottom edge is left out.
    return ClientBounds().Height() / Edit()->LineHeight();
}

bool TSynEditViewInfo::GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info)
{
    const bool Result = TZOLCompoundControlScrollContainerViewInfo::GetScrollInfo(Kind, Info);
    Info.LineSize = Kind == TScrollBarKind::sbVertical ? Edit()->LineHeight() : Edit()->CharWidth();
    return Result;
}

void TSynEditViewInfo::CalculateContentLayout()
{
    TSynEditSubClass* E = Edit();
    // Comes first, because the text area, the wrap width and the content width are all based on
    // FGutterWidth. It can grow with the text, as when the line count gains a digit beyond
    // DigitCount.
    FGutterWidth = E->Gutter()->CalculateWidth(E->LineCount());
    if (E->WordWrap()) {
        // Nothing to scroll sideways.
        SetContentWidth(ClientBounds().Width());
        SetContentHeight(E->RowCount() * E->LineHeight());
        return;
    }
    // The right edge sets the least width: column 80 at 8 pixels reserves 640 even for short
    // lines.
    Integer Widest = std::max(E->RightEdge(), 0) * E->CharWidth();
    for (Integer I = 0; I < E->LineCount(); ++I)
        Widest = std::max(Widest, E->LineWidth(I));
    // Past the end of the longest line the caret may go half a window further.
    const Integer Extra = E->Options().Contains(TSynEditorOption::eoScrollPastEol)
                              ? std::max(ClientBounds().Width() / 2, E->CharWidth())
                              : E->CharWidth();
    SetContentWidth(FGutterWidth + TextMargin + Widest + Extra);
    SetContentHeight(E->LineCount() * E->LineHeight());
}

TRect TSynEditViewInfo::CaretRect() const
{
    TSynEditSubClass* E = Edit();
    const TPoint P = E->RowColumnToPixels(E->CaretXY(), E->CaretAtRowEnd());
    return {P.X, P.Y, P.X + 2, P.Y + E->LineHeight()};
}

void TSynEditViewInfo::MakeCaretVisible()
{
    // Measured against TextArea and not the whole client area, so the caret does not end up behind
    // the gutter.
    const TPoint Delta = CalculateScrollToDeltaXY(CaretRect(), TextArea(), 0);
    SetViewport({ViewportX() + Delta.X, ViewportY() + Delta.Y});
}

void TSynEditViewInfo::SetCaretVisible(bool Value)
{
    if (Value == FCaretVisible) return;
    FCaretVisible = Value;
    Edit()->InvalidateRect(CaretRect());
}

void TSynEditViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    TZOLCompoundControlScrollContainerViewInfo::DoCalculateHitTest(HitTest);
    TSynEditSubClass* E = Edit();
    // The base class decides first what was hit. For anything but the text, line -1 marks that
    // there is no position.
    if (HitTest->HitObject != this || !TextArea().Contains(HitTest->HitPoint)) {
        E->SetHitCoord({0, -1});
        return;
    }
    bool AtRowEnd = false;
    const TBufferCoord At = E->PixelsToRowColumn(HitTest->HitPoint, &AtRowEnd);
    E->SetHitCoord(At, AtRowEnd);
    // The engine makes the drag object of a press on the text.
    HitTest->SetHitObjectData(SZOLHitDataViewInfo, E);
    HitTest->Cursor = crIBeam;
}

void TSynEditViewInfo::DoDrawCells(TCanvas* Canvas)
{
    TSynEditSubClass* E = Edit();
    const Integer LH = E->LineHeight();
    const TRect Client = ClientBounds();
    const TRect Clip = Canvas->GetClipRect();
    // The lines of the rows in the clip.
    const Integer First = E->RowToLine(std::max(0, (std::max(Client.Top, Clip.Top) - TextOrigin().Y) / LH));
    const Integer Last = E->RowToLine(
        std::min(E->RowCount() - 1, (std::min(Client.Bottom, Clip.Bottom) - 1 - TextOrigin().Y) / LH));
    HRGN Saved;
    if (zoBeginClippedDraw(Canvas, TextArea(), Saved)) {
        try {
            const TWinControl* Control = E->Container()->GetControl();
            zoFillRect(Canvas, TextArea(), Control->Color());
            if (E->RightEdge() > 0) {
                const Integer X = TextOrigin().X + E->RightEdge() * E->CharWidth();
                zoFillRect(Canvas, {X, Client.Top, X + 1, Client.Bottom}, E->RightEdgeColor());
            }
            // DrawTokens starts the highlighter from each line's stored range, so the ranges have
            // to be known up to the last line before any is drawn.
            E->ScanUpTo(Last);
            for (Integer I = First; I <= Last; ++I) {
                const Integer Y = TextOrigin().Y + E->LineToRow(I) * LH;
                DrawLine(Canvas, I, Y);
                // Painted over the line just drawn, so DrawLine has to come first.
                if (E->SelAvail() && I >= E->BlockBegin().Line && I <= E->BlockEnd().Line)
                    DrawSelection(Canvas, I, Y);
            }
            const TColor CaretColor = E->GetFont()->GetColor();
            if (FCaretVisible && !E->SelAvail()) zoFillRect(Canvas, CaretRect(), CaretColor);
            if (E->DropCaret().Line >= 0) {
                const TPoint P = E->RowColumnToPixels(E->DropCaret());
                zoFillRect(Canvas, {P.X, P.Y, P.X + 2, P.Y + LH}, CaretColor);
            }
        } catch (...) {
            // The clip region is put back on this path as well, or the canvas would stay clipped
            // for whoever draws next.
            zoEndClippedDraw(Canvas, Saved);
            throw;
        }
        zoEndClippedDraw(Canvas, Saved);
    }
    if (FGutterWidth > 0) DrawGutter(Canvas, First, Last);
    TZOLCompoundControlScrollContainerViewInfo::DoDrawCells(Canvas);
}

void TSynEditViewInfo::DrawGutter(TCanvas* Canvas, Integer AFirst, Integer ALast)
{
    TSynEditSubClass* E = Edit();
    TSynGutter* G = E->Gutter();
    const TRect Client = ClientBounds();
    const TRect R{Client.Left, Client.Top, Client.Left + FGutterWidth, Client.Bottom};
    zoFillRect(Canvas, R, G->Color());
    if (!G->ShowLineNumbers()) return;
    HRGN Saved;
    if (!zoBeginClippedDraw(Canvas, R, Saved)) return;
    Canvas->SetFont(G->Font());
    Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    const Integer LH = E->LineHeight();
    const Integer NumberHeight = Canvas->TextHeight(u"0");
    // Goes by line and not by row, so a wrapped line shows its number once, centred in its first
    // row.
    for (Integer I = AFirst; I <= ALast; ++I) {
        const UnicodeString Number = IntToStr(I + 1);
        const Integer Y = TextOrigin().Y + E->LineToRow(I) * LH + (LH - NumberHeight) / 2;
        Canvas->TextOut(R.Right - 6 - Canvas->TextWidth(Number), Y, Number);
    }
    zoEndClippedDraw(Canvas, Saved);
}

// One font per combination of the four style bits, made on first use. The handle belongs to the
// cached font and is good until FontChanged drops it.
HFONT TSynEditViewInfo::StyleFont(TFontStyles AStyle)
{
    const auto Index = size_t(AStyle.ToBits() & 15);
    if (!FStyleFonts[Index]) {
        FStyleFonts[Index].reset(TFont::Create());
        FStyleFonts[Index]->Assign(Edit()->GetFont());
        FStyleFonts[Index]->SetStyle(AStyle);
    }
    return FStyleFonts[Index]->GetHandle();
}

void TSynEditViewInfo::FontChanged()
{
    for (auto& F : FStyleFonts)
        F.reset();
}

void TSynEditViewInfo::DrawRun(HDC DC, Integer ALine, Integer AStart, UnicodeStringView S, Integer AX0,
                               Integer AY)
{
    TSynEditSubClass* E = Edit();
    size_t I = 0;
    // Tabs are gaps up to the next stop of the line's positions.
    while (I < S.size()) {
        if (S[I] == u'\t') {
            ++I;
            continue;
        }
        size_t End = I;
        while (End < S.size() && S[End] != u'\t')
            ++End;
        // Each part between tabs gets its own x from ColumnToX, so the text meets the same
        // positions as the caret and the selection.
        ExtTextOutW(DC, AX0 + E->ColumnToX(ALine, AStart + Integer(I)), AY, 0, nullptr, S.data() + I,
                    Cardinal(End - I), nullptr);
        I = End;
    }
}

// Draws the columns [AFrom, ATo) of a line in all its rows, with AY as the top of the first row.
// The highlighter still scans from the line's start, because a token's kind depends on what comes
// before it.
void TSynEditViewInfo::DrawTokens(TCanvas* Canvas, Integer ALine, Integer AY, TColor ATextColor,
                                  bool AOwnColors, Integer AFrom, Integer ATo)
{
    TSynEditSubClass* E = Edit();
    const HDC DC = Canvas->GetHandle();
    // Puts back the font, colours and background mode on the way out, so the canvas does not keep
    // a font of the cache selected.
    const Integer Saved = SaveDC(DC);
    SetBkMode(DC, TRANSPARENT);
    const UnicodeString& S = E->Line(ALine);
    const std::vector<Integer>& Points = E->WrapPoints(ALine);
    const Integer LH = E->LineHeight();
    // The part [APos, APos + ALength) of a token, cut at the rows' starts; AFill paints its background.
    const auto Draw = [&](Integer APos, Integer ALength, TColor AFill) {
        Integer Pos = std::max(APos, AFrom);
        const Integer End = std::min(APos + ALength, ATo);
        // K is the row that holds Pos: with wrap points 10 and 20, 9 gives row 0 and 10 gives row
        // 1. A token from 8 to 12 is then drawn as 8 to 10 in row 0 and 10 to 12 at the start of
        // row 1.
        auto K = Integer(std::upper_bound(Points.begin(), Points.end(), Pos) - Points.begin());
        while (Pos < End) {
            const Integer RowEnd = K < Integer(Points.size()) ? std::min(End, Points[K]) : End;
            const Integer X0 = TextOrigin().X - (K == 0 ? 0 : E->ColumnToX(ALine, Points[K - 1]));
            const Integer Y = AY + K * LH;
            if (AFill != clNone)
                zoFillRect(Canvas,
                           {X0 + E->ColumnToX(ALine, Pos), Y, X0 + E->ColumnToX(ALine, RowEnd), Y + LH},
                           AFill);
            DrawRun(DC, ALine, Pos, UnicodeStringView(S).substr(Pos, RowEnd - Pos), X0, Y);
            Pos = RowEnd;
            ++K;
        }
    };
    TSynCustomHighlighter* H = E->Highlighter();
    if (!H) {
        SelectObject(DC, StyleFont({}));
        SetTextColor(DC, COLORREF(ColorToRGB(ATextColor)));
        Draw(0, Integer(S.size()), clNone);
        RestoreDC(DC, Saved);
        return;
    }
    // Has to be set before SetLine, since the loop reads a token straight after that call.
    H->SetRange(E->RangeAt(ALine));
    for (H->SetLine(S, ALine); !H->GetEol(); H->Next()) {
        const Integer Pos = H->GetTokenPos(), Length = H->GetTokenLength();
        if (Pos >= ATo) break;
        if (Pos + Length <= AFrom) continue;
        const TSynHighlighterAttributes* A = H->GetTokenAttribute();
        // For selected text the token's colours are ignored but its font style is kept, so the
        // letters match those underneath.
        const TColor Fill = AOwnColors && A ? A->Background() : clNone;
        const TColor Color = AOwnColors && A && A->Foreground() != clNone ? A->Foreground() : ATextColor;
        SelectObject(DC, StyleFont(A ? A->Style() : TFontStyles{}));
        SetTextColor(DC, COLORREF(ColorToRGB(Color)));
        Draw(Pos, Length, Fill);
    }
    RestoreDC(DC, Saved);
}

void TSynEditViewInfo::DrawLine(TCanvas* Canvas, Integer ALine, Integer AY)
{
    DrawTokens(Canvas, ALine, AY, Edit()->GetFont()->GetColor(), true, 0,
               Integer(Edit()->Line(ALine).size()));
}

void TSynEditViewInfo::DrawSelection(TCanvas* Canvas, Integer ALine, Integer AY)
{
    TSynEditSubClass* E = Edit();
    const TBufferCoord B = E->BlockBegin(), End = E->BlockEnd();
    const std::vector<Integer>& Points = E->WrapPoints(ALine);
    const auto Length = Integer(E->Line(ALine).size());
    const Integer First = ALine == B.Line ? B.Char : 0;
    for (Integer K = 0; K <= Integer(Points.size()); ++K) {
        const bool Last = K == Integer(Points.size());
        const Integer RowStart = K == 0 ? 0 : Points[K - 1];
        const Integer RowEnd = Last ? Length : Points[K];
        // Rows outside the selection come out empty. The last row reaches past the line's end: virtual
        // space, or a selected line break shown as one character's width.
        const Integer X0 = TextOrigin().X - E->ColumnToX(ALine, RowStart);
        const Integer XFrom = E->ColumnToX(ALine, std::max(First, RowStart));
        const Integer XTo = ALine == End.Line
                                ? E->ColumnToX(ALine, Last ? End.Char : std::min(End.Char, RowEnd))
                                : E->ColumnToX(ALine, RowEnd) + (Last ? E->CharWidth() : 0);
        const Integer Y = AY + K * E->LineHeight();
        const TRect R{X0 + XFrom, Y, X0 + XTo, Y + E->LineHeight()};
        HRGN Saved;
        // With a row of columns 10 to 20 and a selection ending at column 5, XTo lies left of
        // XFrom and the row is skipped.
        if (R.IsEmpty() || !zoBeginClippedDraw(Canvas, R, Saved)) continue;
        zoFillRect(Canvas, R, clHighlight);
        // Draws the whole row in the highlight colour; the clip to R leaves just the selected part
        // visible, even where a selection starts inside a token.
        DrawTokens(Canvas, ALine, AY, clHighlightText, false, RowStart, RowEnd);
        zoEndClippedDraw(Canvas, Saved);
    }
}

// ---- TSynMemo ----

TSynMemo::TSynMemo(TComponent* AOwner) : TImplements(AOwner)
{
    SetBounds(Left(), Top(), 200, 150);
    SetTabStop(true);
    SetFocusOnClick(true);
}

void TSynMemo::AfterConstruction()
{
    TZOLCompoundControl::AfterConstruction();
    // Cut off from the parent's font and colour, so that later changes there do not replace the
    // ones set here.
    SetParentFont(false);
    SetMonospacedFont(Font(), 13);
    Font()->SetColor(clWindowText);
    SetParentColor(false);
    SetColor(clWindow);
}

TZOLCompoundControlSubClass* TSynMemo::CreateSubClass()
{
    return TSynEditSubClass::Create(this);
}

void TSynMemo::CMFontChanged(TMessage& Message)
{
    TZOLCompoundControl::CMFontChanged(Message);
    // The font can change while there is no engine yet, and then there is nothing to update.
    if (SubClass()) Editor()->FontChanged();
}

void TSynMemo::WMGetDlgCode(TMessage& Message)
{
    // Claims arrows and characters, which a dialog could otherwise take as navigation. Tab moves
    // the focus on unless WantTabs asks for it.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (WantTabs() ? DLGC_WANTTAB : 0);
}

void TSynMemo::Paint()
{
    // Fills the background first, as the inherited Paint draws over it.
    zoFillRect(Canvas(), ClientRect(), Color());
    TZOLCompoundControl::Paint();
}
