// The renders: measuring and drawing blocks on a canvas, and the 32-bit render that keeps alpha.

#include "ZOL.Graphics.TextLayout.h"

#include "Graphics.Text.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

// Measures text blocks, shortens them, finds characters in them and draws them on a canvas.
// Measure fills a block's CharWidths with the number of measured units in element 0 and their
// advances from element 1 on; the other methods read that table, so measuring comes first. The
// canvas render draws at once through GDI. The 32-bit render collects text runs of one font and
// colour and draws them together in Flush, which it calls itself wherever the order of drawing or
// the font would suffer. Whoever ends the drawing has to call Flush once more.
RTL_DEFINE_CLASS(TZOLTextLayoutRender);
RTL_DEFINE_CLASS(TZOLTextLayoutCanvasRender);
RTL_DEFINE_CLASS(TZOLTextLayoutCanvasRender32);

namespace {

bool IsHighSurrogate(Char C)
{
    return C >= 0xD800 && C <= 0xDBFF;
}

bool IsLowSurrogate(Char C)
{
    return C >= 0xDC00 && C <= 0xDFFF;
}

// The units of the character at AIndex of ABlock's first ACount characters: 2 for a surrogate pair.
Integer CharUnits(const TZOLTextLayoutBlockText* ABlock, Integer AIndex, Integer ACount)
{
    // ACount limits the look ahead: a high surrogate that is the last counted unit stands alone
    // and counts as 1.
    const Char* P = ABlock->PositionInText + AIndex;
    return AIndex + 1 < ACount && IsHighSurrogate(P[0]) && IsLowSurrogate(P[1]) ? 2 : 1;
}

// The advances of the units [AFirst, AFirst + ACount).
Integer WidthOf(const TZOLTextLayoutBlockText* ABlock, Integer AFirst, Integer ACount)
{
    Integer Result = 0;
    for (Integer I = AFirst; I < AFirst + ACount; ++I)
        Result += ABlock->CharWidths[size_t(I + 1)];
    return Result;
}

Integer MeasuredCount(const TZOLTextLayoutBlockText* ABlock)
{
    // A block that was not measured has an empty table and counts as having no characters.
    return ABlock->CharWidths.empty() ? 0 : ABlock->CharWidths[0];
}

} // namespace

// ---- TZOLTextLayoutRender ----

void TZOLTextLayoutRender::Shrink(TZOLTextLayoutBlockText* ABlock, Integer AMaxWidth)
{
    // The longest start that fits, one character shorter at least: the same as dropping characters
    // from the end, without walking back over a long word.
    const Integer Visible = std::min(ABlock->LengthVisible, MeasuredCount(ABlock));
    // With four characters 5 wide and a limit of 12, two remain and the width is 10. With a limit
    // of 100, three remain, because the last one is dropped in any case; a single character leaves
    // none.
    Integer Count = 0;
    Integer Width = 0;
    while (Count < Visible) {
        // A surrogate pair is kept or dropped as a whole.
        const Integer Units = CharUnits(ABlock, Count, Visible);
        const Integer Next = Width + WidthOf(ABlock, Count, Units);
        if (Count + Units >= Visible || Next > AMaxWidth) break;
        Count += Units;
        Width = Next;
    }
    ABlock->Width = std::max(0, Width);
    ABlock->LengthVisible = Count;
    // The count shrinks too, so hit testing and drawing stop at the visible end. The advances
    // behind it stay in the table unused.
    if (!ABlock->CharWidths.empty()) ABlock->CharWidths[0] = Count;
}

// AOffset goes in as a distance from the block's left edge and comes back as the edge of the
// chosen character. With two characters 10 wide, 14 gives character 1 and an offset of 10, while
// 15 gives the end of the text and 20.
const Char* TZOLTextLayoutRender::HitTest(TZOLTextLayoutBlockText* ABlock, Integer& AOffset)
{
    const Integer Count = MeasuredCount(ABlock);
    Integer X = 0;
    Integer I = 0;
    while (I < Count) {
        const Integer Units = CharUnits(ABlock, I, Count);
        const Integer Width = WidthOf(ABlock, I, Units);
        // Stops before a character whose left half holds the offset.
        if (Width > 2 * (AOffset - X)) break;
        X += Width;
        I += Units;
    }
    AOffset = X;
    return ABlock->PositionInText + I;
}

TRect TZOLTextLayoutRender::GetCharBounds(TZOLTextLayoutBlock* ABlock, Integer AIndex)
{
    const TRect R = ABlock->Bounds();
    auto* Text = dynamic_cast<TZOLTextLayoutBlockText*>(ABlock);
    // A block that is no text, an unmeasured one or a negative index gives the bounds of the whole
    // block.
    if (!Text || Text->CharWidths.empty() || AIndex < 0) return R;
    const Integer Count = MeasuredCount(Text);
    const Integer Left = R.Left + WidthOf(Text, 0, std::min(AIndex, Count));
    // At or past the end the result is an empty rectangle at the right edge, fit for a caret.
    if (AIndex >= Count) return {Left, R.Top, Left, R.Bottom};
    const Char* P = Text->PositionInText + AIndex;
    // The first unit of a pair reports the width of both, so the second gets an empty rectangle.
    if (AIndex > 0 && IsLowSurrogate(P[0]) && IsHighSurrogate(P[-1])) return {Left, R.Top, Left, R.Bottom};
    return {Left, R.Top, Left + WidthOf(Text, AIndex, CharUnits(Text, AIndex, Count)), R.Bottom};
}

// ---- TZOLTextLayoutCanvasRender ----

TZOLTextLayoutRender* TZOLTextLayoutCanvasRender::CreateCompatibleRender(TZOLDib* ADib)
{
    // Creates a render of this object's own class, so a 32-bit render gets a 32-bit one for its
    // buffer. It draws on ADib's canvas, so ADib must outlive it.
    return TZOLTextLayoutRenderClass(ClassType()).Create(ADib->GetCanvas());
}

void TZOLTextLayoutCanvasRender::DrawImage(TZOLDib* ADib, const TRect& R)
{
    ADib->DrawBlend(FCanvas, R, 255, false);
}

void TZOLTextLayoutCanvasRender::DrawText(TZOLTextLayoutBlockText* ABlock, Integer X, Integer Y)
{
    // GDI may have measured fewer units than the block has, and only those have an advance to pass
    // on.
    const Integer Count = std::min(ABlock->LengthVisible, MeasuredCount(ABlock));
    if (Count <= 0) return;
    // Passing the measured advances puts each character exactly where HitTest and GetCharBounds
    // expect it.
    ExtTextOutW(FCanvas->GetHandle(), X, Y, 0, nullptr, ABlock->PositionInText, Cardinal(Count),
                ABlock->CharWidths.data() + 1);
}

void TZOLTextLayoutCanvasRender::DrawUnderline(const TRect& R)
{
    const Integer Advance = R.Width();
    // A single space is given the whole width of R as its advance, so an underlined font draws one
    // unbroken line across it.
    ExtTextOutW(FCanvas->GetHandle(), R.Left, R.Top, ETO_CLIPPED, &R, u" ", 1, &Advance);
}

void TZOLTextLayoutCanvasRender::FillBackground(const TRect& R)
{
    if (FCanvas->GetBrush()->GetStyle() != TBrushStyle::bsClear) FCanvas->FillRect(R);
}

bool TZOLTextLayoutCanvasRender::GetClipBox(TRect& R)
{
    const Integer Kind = ::GetClipBox(FCanvas->GetHandle(), &R);
    // R is meaningful only when the result is true.
    return Kind != ERROR && Kind != NULLREGION;
}

void TZOLTextLayoutCanvasRender::GetMetrics(Integer& ABaseline, Integer& ALineHeight, Integer& ASpaceWidth)
{
    TEXTMETRICW Metrics{};
    GetTextMetricsW(FCanvas->GetHandle(), &Metrics);
    // A height of 16 with a descent of 4 puts the baseline 12 below the top. The external leading
    // goes into the line height alone.
    ABaseline = Metrics.tmHeight - Metrics.tmDescent;
    ALineHeight = Metrics.tmHeight + Metrics.tmExternalLeading;
    ASpaceWidth = FCanvas->TextWidth(u" ");
}

void TZOLTextLayoutCanvasRender::Measure(TZOLTextLayoutBlockText* ABlock)
{
    const Integer Length = ABlock->Length;
    ABlock->CharWidths.resize(size_t(Length) + 1);
    Integer* Widths = ABlock->CharWidths.data();
    Integer Fit = 0;
    SIZE Extent{};
    // The limit is the largest Integer, so width does not cut the text off. GDI returns running
    // totals, which the loop turns into advances from the back, as each step needs its
    // predecessor's total unchanged: 7, 12, 20 become 7, 5, 8. If the call fails, Fit stays 0 and
    // the block counts as having no measured characters.
    GetTextExtentExPointW(FCanvas->GetHandle(), ABlock->PositionInText, Length,
                          std::numeric_limits<Integer>::max(), &Fit, Widths + 1, &Extent);
    // Partial extents become each character's advance.
    for (Integer I = Fit; I > 1; --I)
        Widths[I] -= Widths[I - 1];
    Widths[0] = Fit;
    ABlock->LengthVisible = Length;
    ABlock->Width = Extent.cx;
    ABlock->Height = Extent.cy;
}

void TZOLTextLayoutCanvasRender::SetFill(TColor AColor)
{
    TBrush* Brush = FCanvas->GetBrush();
    // The other branch sets no style: it relies on the brush leaving bsClear when it is given a
    // colour.
    if (AColor == clNone || AColor == clDefault)
        Brush->SetStyle(TBrushStyle::bsClear);
    else
        Brush->SetColor(AColor);
}

void TZOLTextLayoutCanvasRender::SetFont(TFont* AFont)
{
    zoAssignFontToCanvas(FCanvas, AFont);
}

// ---- TZOLTextLayoutCanvasRender32 ----

void TZOLTextLayoutCanvasRender32::DrawImage(TZOLDib* ADib, const TRect& R)
{
    // Text held so far was drawn before the image and has to end up under it.
    Flush();
    inherited::DrawImage(ADib, R);
}

void TZOLTextLayoutCanvasRender32::DrawText(TZOLTextLayoutBlockText* ABlock, Integer X, Integer Y)
{
    const Integer Count = std::min(ABlock->LengthVisible, MeasuredCount(ABlock));
    // FColor is set in SetFont, so without a font there is no colour to draw with.
    if (Count <= 0 || !FHasFont) return;
    // A fill colour in effect lies under the characters as well, as under canvas text.
    const TRect Cell = Bounds(X, Y, ABlock->Width, ABlock->Height);
    FillBackground(Cell);
    Hold({ABlock->PositionInText, size_t(Count)}, Cell);
}

void TZOLTextLayoutCanvasRender32::DrawUnderline(const TRect& R)
{
    if (FHasFont) Hold(u" ", R);
}

void TZOLTextLayoutCanvasRender32::FillBackground(const TRect& R)
{
    TColor Fill = clNone;
    // Once SetFill was called its value decides, clNone included; until then the canvas's own
    // brush does.
    if (FFill)
        Fill = *FFill;
    else if (const TBrush* Brush = FCanvas->GetBrush(); Brush->GetStyle() != TBrushStyle::bsClear)
        Fill = Brush->GetColor();
    if (Fill == clNone) return;
    // The fill is painted at once. Held text under it came earlier, and if drawn later it would
    // show on top of the fill.
    if (OverlapsHeld(R)) Flush();
    zoFillRectAlpha(FCanvas, R, zoColorToAlphaColor(Fill));
}

void TZOLTextLayoutCanvasRender32::Flush()
{
    if (FHeld.empty()) return;
    // The runs are drawn in one call with one colour, which holds because SetFont flushes before
    // changing either font or colour.
    DrawText32Runs(FCanvas, FHeld, FColor);
    FHeld.clear();
    FHeldArea = {};
}

// The run refers to the characters without copying them, so a block's text must stay in place and
// unchanged until Flush.
void TZOLTextLayoutCanvasRender32::Hold(UnicodeStringView AText, const TRect& ACell)
{
    if (ACell.IsEmpty()) return;
    const TRect Area = FHeldArea.IsEmpty() ? ACell : TRect::Union(FHeldArea, ACell);
    // Runs that overlap must be drawn one after the other. The size limit keeps two small words
    // far apart from spanning a huge area; the product is formed in size_t so that it does not
    // overflow Integer.
    if (OverlapsHeld(ACell) || size_t(Area.Width()) * size_t(Area.Height()) > zoText32RunsPixels) Flush();
    // Room for the words of a label at once.
    if (FHeld.capacity() == 0) FHeld.reserve(16);
    FHeld.push_back({AText, ACell});
    // Computed anew and not taken from Area, because Flush may have emptied FHeldArea in between.
    FHeldArea = FHeldArea.IsEmpty() ? ACell : TRect::Union(FHeldArea, ACell);
}

bool TZOLTextLayoutCanvasRender32::OverlapsHeld(const TRect& R) const
{
    // A quick test against the area around the held runs; as that area also covers the gaps
    // between them, a hit has to be confirmed cell by cell.
    if (!R.IntersectsWith(FHeldArea)) return false;
    return std::any_of(FHeld.begin(), FHeld.end(), [&](const TZOLText32Run& ARun) { return R.IntersectsWith(ARun.Cell); });
}

void TZOLTextLayoutCanvasRender32::SetFill(TColor AColor)
{
    FFill = AColor == clDefault ? clNone : AColor;
}

void TZOLTextLayoutCanvasRender32::SetFont(TFont* AFont)
{
    // Comes before the font change because the held runs are still to be drawn with the old font
    // and colour.
    Flush();
    inherited::SetFont(AFont);
    // The canvas has the rest of the font. A font without alpha keeps the alpha given last.
    if (const auto* Font = dynamic_cast<const TZOLFont*>(AFont)) FColorAlpha = Font->GetColorAlpha();
    // The colour is taken over here once, so a later change to AFont's colour shows only after the
    // next SetFont.
    FColor = zoColorToAlphaColor(zoColorOrDefault(AFont->GetColor(), clBlack), FColorAlpha);
    FHasFont = true;
}
