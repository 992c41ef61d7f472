// Laying the blocks out into rows: the visual exporter's font tracking and the calculator (wrapping,
// character breaks, ellipses, mixed-size baselines, right-to-left runs, alignment).

#include "ZOL.Graphics.TextLayout.h"

#include "ZOL.Utils.Math.h"

#include "RTL.Math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// Turns the blocks of a text into positioned rows in the owner's layout. The exporter base keeps a
// private font in step with the size and style tags and passes each change to the renderer, from
// which the calculator takes its line metrics. Blocks arrive one by one through the On handlers,
// are placed at FOrigin and gathered in FRow, and CompleteRow hands the row to FRows. The last row
// is finished and all rows are aligned in BeforeDestruction, so the layout is ready only once the
// calculator has been destroyed.
RTL_DEFINE_CLASS(TZOLTextLayoutVisualExporter);
RTL_DEFINE_CLASS(TZOLTextLayoutCalculator);

namespace {

// Stands for "no limit" in FMaxWidth and FMaxHeight. Sums compared with it are made in Int64 where
// adding to it or to a long row could overflow.
constexpr Integer Unlimited = std::numeric_limits<Integer>::max();

// Whatever the markup asks for, a font stays within the heights a face can be made with.
constexpr Integer MaxFontHeight = 0x7FFF;

Integer ClampedFontHeight(double AHeight)
{
    // Written as a negated "less than" so that a NaN, for which every comparison is false, is
    // caught too and gives MaxFontHeight. A height of -40000 becomes -32767; the sign is kept.
    if (!(std::abs(AHeight) < MaxFontHeight)) return AHeight < 0 ? -MaxFontHeight : MaxFontHeight;
    return Integer(Round(AHeight));
}

// The font copies of freed visual exporters, given to the next ones of the thread: assigning a font of
// the same class leaves nothing of what it held before (but the handle events, which are dropped).
class TSpareFonts
{
public:
    static constexpr size_t MaxCount = 8;

    // Looks from the most recently kept font backwards and takes only one of exactly the same
    // class. The caller owns the result until it gives it to Keep.
    TFont* Copy(TFont* AFont)
    {
        TFont* Result = nullptr;
        const auto It = std::find_if(FFonts.rbegin(), FFonts.rend(), [&](const std::unique_ptr<TFont>& F) {
            return F->ClassType() == AFont->ClassType();
        });
        if (It != FFonts.rend()) {
            Result = It->release();
            // A reverse iterator's base lies one element further on, so the iterator is advanced
            // first to make the erase hit the slot that was just emptied.
            FFonts.erase(std::next(It).base());
        } else {
            Result = TClassOf<TFont>(AFont->ClassType()).Create();
        }
        Result->SetPixelsPerInch(AFont->GetPixelsPerInch());
        Result->Assign(AFont);
        return Result;
    }
    void Keep(TFont* AFont)
    {
        // The handler points to the exporter that is going away and must not be called when the
        // font is reused.
        AFont->OnChange = {};
        if (FFonts.size() < MaxCount)
            FFonts.emplace_back(AFont);
        else
            delete AFont;
    }

private:
    std::vector<std::unique_ptr<TFont>> FFonts;
};

TSpareFonts& SpareFonts()
{
    // One pool for each thread, so no locking is needed.
    thread_local TSpareFonts Fonts;
    return Fonts;
}

bool IsSurrogatePair(const Char* P, Integer ALength)
{
    return ALength >= 2 && P[0] >= 0xD800 && P[0] <= 0xDBFF && P[1] >= 0xDC00 && P[1] <= 0xDFFF;
}

// The characters of ABlock after its visible ones, with their advances, which ABlock gives up: the word
// is not measured again for every row it is broken into, and the widths of a long word are held once.
TZOLTextLayoutBlockText* NewCarryOver(TZOLTextLayoutBlockText* ABlock, Integer AFullWidth)
{
    // CharWidths holds a count at index 0 and the advances from index 1. For a block of 10
    // characters with 4 visible, the rest gets the count 6 and the advances 5 to 10; with a full
    // width of 100 and 38 kept, its width is 62. The advances have to be copied before the old
    // block's list is cut.
    const Integer Visible = ABlock->LengthVisible;
    TZOLTextLayoutBlockText* Result =
        TZOLTextLayoutBlockText::Create(ABlock->PositionInText + Visible, ABlock->Length - Visible);
    Result->CharWidths.reserve(size_t(Result->Length) + 1);
    Result->CharWidths.push_back(Result->Length);
    Result->CharWidths.insert(Result->CharWidths.end(), ABlock->CharWidths.begin() + 1 + Visible,
                              ABlock->CharWidths.begin() + 1 + ABlock->Length);
    Result->LengthVisible = Result->Length;
    Result->Width = AFullWidth - ABlock->Width;
    Result->Height = ABlock->Height;
    ABlock->CharWidths.resize(size_t(Visible) + 1);
    ABlock->CharWidths.shrink_to_fit();
    return Result;
}

// A block broken between characters keeps at least its first character.
void KeepFirstChar(TZOLTextLayoutBlockText* ABlock)
{
    // In a row narrower than one character nothing fits, and breaking would go on without ever
    // using up the word. One character, or both halves of a surrogate pair, is therefore kept even
    // though it sticks out.
    if (ABlock->LengthVisible >= 1 || ABlock->CharWidths.empty()) return;
    const Integer Count = IsSurrogatePair(ABlock->PositionInText, ABlock->Length) ? 2 : 1;
    ABlock->LengthVisible = Count;
    ABlock->CharWidths[0] = Count;
    ABlock->Width = 0;
    for (Integer I = 1; I <= Count && I < Integer(ABlock->CharWidths.size()); ++I)
        ABlock->Width += ABlock->CharWidths[size_t(I)];
}

} // namespace

// ---- TZOLTextLayoutVisualExporter ----

TZOLTextLayoutVisualExporter::TZOLTextLayoutVisualExporter(TZOLTextLayout* AOwner,
                                                           TZOLTextLayoutRender* ARender)
    : TZOLTextLayoutExporter(AOwner), FFont(SpareFonts().Copy(AOwner->Font())), FRender(ARender)
{
    FBaseFontHeight = FFont->GetHeight();
    // Connected only after the copy is made, so that copying the font does not already report a
    // change.
    FFont->OnChange = TNotifyEvent(this, &TZOLTextLayoutVisualExporter::FontChanged);
}

TZOLTextLayoutVisualExporter::~TZOLTextLayoutVisualExporter()
{
    SpareFonts().Keep(FFont);
}

void TZOLTextLayoutVisualExporter::AfterConstruction()
{
    inherited::AfterConstruction();
    // The first report waits until construction is over: a virtual call made in this class's
    // constructor would not reach the calculator's override, and the line metrics would not be
    // read.
    FontChanged(nullptr);
}

bool TZOLTextLayoutVisualExporter::OnFontSize(TZOLTextLayoutBlockFontSize* ABlock)
{
    if (ABlock->Include) {
        const Variant& Value = ABlock->Value;
        // A floating-point value is a factor on the current height, so nested ones multiply: 1.5
        // on -20 gives -30. Any other value is in points: 12 at 96 DPI gives -16. Points are
        // clamped before the conversion to Integer and the height again afterwards, as MulDiv can
        // exceed the limit.
        const Integer Height =
            VarIsFloat(Value)
                ? ClampedFontHeight(FFont->GetHeight() * Value.AsDouble())
                : -MulDiv(Integer(std::clamp<Int64>(Value.AsInt64(), -MaxFontHeight, MaxFontHeight)),
                          FOwner->TargetDPI(), 72);
        FFontSizes.Push(std::clamp(Height, -MaxFontHeight, MaxFontHeight), ABlock->ClassType());
    } else {
        FFontSizes.Pop(ABlock->ClassType());
    }
    // After a closing tag the enclosing size applies again, or the base height when none is left.
    // Setting the height also fires FontChanged.
    FFont->SetHeight(FFontSizes.Count() > 0 ? FFontSizes.Peek() : FBaseFontHeight);
    return true;
}

bool TZOLTextLayoutVisualExporter::OnFontStyle(TZOLTextLayoutBlockFontStyle* ABlock)
{
    // Openings are counted for each style, so in "[b]a[b]b[/b]c[/b]" the c is still bold. A
    // closing tag without an opening one does not take the count below zero, and the count stops
    // at its maximum instead of wrapping.
    Word& Count = FFontStyles[size_t(ABlock->Style)];
    if (ABlock->Include) {
        if (Count < std::numeric_limits<Word>::max()) ++Count;
    } else if (Count > 0) {
        --Count;
    }
    TFontStyles Styles = FFont->GetStyle();
    if (Count > 0)
        Styles.Include(ABlock->Style);
    else
        Styles.Exclude(ABlock->Style);
    FFont->SetStyle(Styles);
    return true;
}

void TZOLTextLayoutVisualExporter::Assign(TZOLTextLayoutVisualExporter* AParent)
{
    // A calculator that measures a span must start from the state its parent has reached,
    // including the open size and style tags, or closing tags inside the span would restore the
    // wrong values.
    FFont->Assign(AParent->FFont);
    FBaseFontHeight = AParent->FBaseFontHeight;
    FFontSizes.Assign(AParent->FFontSizes);
    FFontStyles = AParent->FFontStyles;
}

void TZOLTextLayoutVisualExporter::FontChanged(TObject*)
{
    FRender->SetFont(FFont);
}

// ---- TZOLTextLayoutCalculator: creation ----

TZOLTextLayoutCalculator::TZOLTextLayoutCalculator(TZOLTextLayout* AOwner, TZOLTextLayoutRender* ARender)
    : TZOLTextLayoutVisualExporter(AOwner, ARender), FRows(AOwner->Layout())
{
    using enum TZOLTextLayoutOption;
    const TZOLTextLayoutOptions Options = AOwner->Options();
    FSingleLine = Options.Contains(tloSingleLine);
    // Single line overrules word wrap, and breaking between characters works only together with
    // word wrap.
    FWordWrap = Options.Contains(tloWordWrap) && !FSingleLine;
    FCharBreak = Options.Contains(tloCharBreak) && FWordWrap;
    FEditControl = Options.Contains(tloEditControl);
    FEndEllipsis = Options.Contains(tloEndEllipsis);
    FBounds = AOwner->Bounds();
    // The space for the shadow is taken off before the limits are derived, so rows wrap and are
    // cut early enough to leave room for it.
    if (const TZOLFont* Font = AOwner->ShadowFont()) zoRectDeflate(FBounds, Font->GetShadow()->GetExtends());
    FMaxWidth = Options.Contains(tloAutoWidth) ? Unlimited : FBounds.Width();
    FMaxHeight = Options.Contains(tloAutoHeight) ? Unlimited : FBounds.Height();
    StartRow(AOwner->Text().data());
}

TZOLTextLayoutCalculator::TZOLTextLayoutCalculator(TZOLTextLayoutCalculator* AParent)
    : TZOLTextLayoutVisualExporter(AParent->FOwner, AParent->FRender), FSingleLine(AParent->FSingleLine),
      FMaxHeight(Unlimited), FMaxWidth(Unlimited)
{
    // This form only measures a span: one endless row with no limits and no rows list to deliver
    // to.
    StartRow(nullptr);
}

TZOLTextLayoutCalculator::~TZOLTextLayoutCalculator()
{
    delete FRow;
    delete FEllipsis;
}

void TZOLTextLayoutCalculator::BeforeDestruction()
{
    // The text's end brings no line break, so the last row is still open here. FRow is already
    // null if the layout was cut off.
    if (FRow) CompleteRow();
    if (!IsSpanMeasuring()) Align();
    inherited::BeforeDestruction();
}

void TZOLTextLayoutCalculator::FontChanged(TObject* Sender)
{
    inherited::FontChanged(Sender);
    // Cached for the current font, so placing a block needs no call for metrics.
    FRender->GetMetrics(FBaseline, FLineHeight, FSpaceWidth);
}

// ---- TZOLTextLayoutCalculator: handlers ----

bool TZOLTextLayoutCalculator::OnFillColor(TZOLTextLayoutBlockFillColor* ABlock)
{
    AddBlock(ABlock);
    return FRow != nullptr;
}

bool TZOLTextLayoutCalculator::OnFontColor(TZOLTextLayoutBlockFontColor* ABlock)
{
    AddBlock(ABlock);
    return FRow != nullptr;
}

bool TZOLTextLayoutCalculator::OnFontSize(TZOLTextLayoutBlockFontSize* ABlock)
{
    // An opening tag takes effect before its block is placed and a closing tag after it, so both
    // tag blocks get the metrics of the text they enclose.
    if (ABlock->Include) inherited::OnFontSize(ABlock);
    AddBlock(ABlock);
    if (!ABlock->Include) inherited::OnFontSize(ABlock);
    return FRow != nullptr;
}

bool TZOLTextLayoutCalculator::OnFontStyle(TZOLTextLayoutBlockFontStyle* ABlock)
{
    inherited::OnFontStyle(ABlock);
    AddBlock(ABlock);
    return FRow != nullptr;
}

bool TZOLTextLayoutCalculator::OnHyperlink(TZOLTextLayoutBlockHyperlink* ABlock)
{
    // The underline does not change the metrics: it is left to the painters.
    AddBlock(ABlock);
    return FRow != nullptr;
}

// Null means a wrap made by the layout, a block means a break in the text. In single-line mode a
// break in the text only leaves the width of a space. False tells that no row is left to fill.
bool TZOLTextLayoutCalculator::OnLineBreak(TZOLTextLayoutBlockLineBreak* ABlock)
{
    if (!FRow) return false;
    if (ABlock) {
        AddBlock(ABlock);
        if (FSingleLine) FOrigin.X += FSpaceWidth;
    }
    if (FSingleLine) return true;
    // AddBlock has just moved TextEnd past the break; it goes back so that the row's text ends
    // before it.
    if (ABlock) FRow->TextEnd = ABlock->PositionInText;
    if (!CompleteRow()) return false;
    if (FOrigin.Y < FMaxHeight) {
        StartRow(ABlock ? ABlock->PositionInText + ABlock->Length : nullptr);
        return true;
    }
    TruncateVertically();
    return false;
}

bool TZOLTextLayoutCalculator::OnSpace(TZOLTextLayoutBlockSpace* ABlock)
{
    if (!FRow) return false;
    if (FRowTruncated) return true;
    // With wrapping, a space that no longer fits gets no width, so it does not stick out at the
    // row's end: at 98 with a space of 5 and a limit of 100 it counts as 0.
    ABlock->Width = FWordWrap && Int64(FOrigin.X) + FSpaceWidth > FMaxWidth ? 0 : FSpaceWidth;
    AddBlock(ABlock);
    FOrigin.X += ABlock->Width;
    return true;
}

bool TZOLTextLayoutCalculator::OnSpan(TZOLTextLayoutBlockSpan* ABlock)
{
    if (!FRow) return false;
    if (!FWordWrap) return inherited::OnSpan(ABlock);
    Integer SpanWidth;
    {
        const std::unique_ptr<TZOLTextLayoutCalculator> Measuring(Create(this));
        Measuring->Assign(this);
        ABlock->Blocks->Export(Measuring.get(), false);
        SpanWidth = Measuring->FOrigin.X;
    }
    // Measuring used the same renderer with its own font, so this calculator's font and metrics
    // have to be set again.
    FontChanged(nullptr);
    // A word split by tags moves to the next row as a whole.
    if (FOrigin.X > 0 && (FRowTruncated || Int64(FOrigin.X) + SpanWidth > FMaxWidth) && !OnLineBreak(nullptr))
        return false;
    // Wrapping is off inside the span, since it was just placed as a unit. It stays on only for a
    // span wider than a whole row that may be broken between characters.
    FWordWrap = FCharBreak && SpanWidth > FMaxWidth;
    const bool Result = inherited::OnSpan(ABlock);
    FWordWrap = true;
    return Result;
}

bool TZOLTextLayoutCalculator::OnText(TZOLTextLayoutBlockText* ABlock)
{
    if (!FRow) return false;
    bool Result = PlaceText(ABlock);
    // A word wider than a row is broken between characters, each piece onto a row of its own: a loop
    // rather than a call per row, as a long word may make many.
    TZOLTextLayoutBlockText* Block = ABlock;
    while (FRow && FCharBreak && Block->Width > FMaxWidth) {
        // Taken before Shrink lowers Width, because NewCarryOver works out the width of the rest
        // from the difference.
        const Integer FullWidth = Block->Width;
        Block->Shrink(FRender, Integer(std::min<Int64>(Unlimited, Int64(Block->Position.X) + FMaxWidth)));
        KeepFirstChar(Block);
        if (Block->LengthVisible >= Block->Length) break;
        FRow->TextEnd = Block->PositionInText + Block->LengthVisible;
        if (!OnLineBreak(nullptr)) return false;
        TZOLTextLayoutBlockText* Rest = NewCarryOver(Block, FullWidth);
        FRow->SetCarryOver(Rest);
        Result = PlaceText(Rest);
        Block = Rest;
    }
    return Result;
}

// ---- TZOLTextLayoutCalculator: rows ----

void TZOLTextLayoutCalculator::AddBlock(TZOLTextLayoutBlock* ABlock)
{
    if (!FRow) return;
    if (!FRow->PositionInText) FRow->PositionInText = ABlock->PositionInText;
    if (ABlock->PositionInText) FRow->TextEnd = ABlock->PositionInText + ABlock->Length;
    // Text in a larger font pushes the row's baseline down, and smaller text is lowered to it:
    // with a row baseline of 20 and a block baseline of 12, the block sits 8 below the top.
    if (FBaseline > FRow->Baseline) FRow->SetBaseline(FBaseline);
    ABlock->Position = {FOrigin.X, FOrigin.Y + FRow->Baseline - FBaseline};
    ABlock->Height = FLineHeight;
    FRow->Add(ABlock);
}

bool TZOLTextLayoutCalculator::PlaceText(TZOLTextLayoutBlockText* ABlock)
{
    // A carried-over piece arrives with its width and all characters visible, so it is not
    // measured again.
    if (ABlock->Width == 0 || ABlock->LengthVisible < ABlock->Length) FRender->Measure(ABlock);
    if (!FWordWrap) {
        if (FOrigin.X >= FMaxWidth && !FCharBreak) {
            TruncateRow();
            // In a single line nothing after the cut can be shown, so false ends the work; with
            // several lines, later breaks still start new rows. Without an ellipsis FRowTruncated
            // stays false and text is added beyond the limit.
            if (FRowTruncated) return !FSingleLine;
        }
    } else if (FOrigin.X > 0 && (FRowTruncated || Int64(FOrigin.X) + ABlock->Width > FMaxWidth)) {
        if (!OnLineBreak(nullptr)) return false;
    }
    if (FRowTruncated) return true;
    // Has to run before AddBlock, as it uses the row's count as the index the block is about to
    // get.
    AddRtlBookkeeping(ABlock);
    AddBlock(ABlock);
    FOrigin.X += ABlock->Width;
    if (FOrigin.X > FMaxWidth && !FCharBreak) TruncateRow();
    return true;
}

void TZOLTextLayoutCalculator::StartRow(const Char* APositionInText)
{
    FRow = FOwner->FSpares.NewRow();
    FRow->PositionInText = APositionInText;
    FRow->TextEnd = APositionInText;
    FRow->Bounds = {FOrigin.X, FOrigin.Y, FOrigin.X, FOrigin.Y + FLineHeight};
    FRowTruncated = false;
}

bool TZOLTextLayoutCalculator::CompleteRow()
{
    // An empty row keeps the bounds StartRow gave it.
    if (FRow->Count() > 0) FRow->Bounds = FRow->BoundingRect();
    if (IsSpanMeasuring()) {
        FreeAndNil(FRow);
        return false;
    }
    // An edit control drops a row that is only partly visible, others only a row that starts below
    // the limit. With a height of 50, a row from 40 to 56 goes in the first case and stays in the
    // second.
    if ((FEditControl && FRow->Bounds.Bottom > FMaxHeight) || FRow->Bounds.Top > FMaxHeight) {
        TruncateVertically();
        return false;
    }
    FOrigin = {0, FRow->Bounds.Bottom};
    FRows->Add(FRow);
    // Needs FRow, so it comes before the pointer is cleared.
    MirrorRtlRanges();
    FRow = nullptr;
    if (FEndEllipsis && !FEllipsis) FEllipsis = NewEllipsis();
    return true;
}

void TZOLTextLayoutCalculator::TruncateVertically()
{
    FOwner->FIsTruncated = true;
    FreeAndNil(FRow);
    if (!FEndEllipsis || !FEllipsis || FRows->Count() == 0) return;
    TZOLTextLayoutRow* Last = FRows->Items(FRows->Count() - 1);
    if (Last->EndEllipsis()) return;
    Last->SetEndEllipsis(FRender, FMaxWidth, FEllipsis);
    // The row has taken the ellipsis over; clearing the pointer keeps the destructor from deleting
    // it as well.
    FEllipsis = nullptr;
}

void TZOLTextLayoutCalculator::TruncateRow()
{
    FOwner->FIsTruncated = true;
    if (!FEndEllipsis) return;
    if (!FRow->EndEllipsis()) FRow->SetEndEllipsis(FRender, FMaxWidth, NewEllipsis());
    // The origin goes back to where the ellipsis stands, and FRowTruncated keeps later text and
    // spaces out of this row.
    FOrigin.X = FRow->EndEllipsis()->Position.X;
    FRowTruncated = true;
}

TZOLTextLayoutBlockText* TZOLTextLayoutCalculator::NewEllipsis()
{
    // Static because the block keeps a pointer to the characters.
    static constexpr Char EllipsisText[] = u"\u2026";
    TZOLTextLayoutBlockText* Result = TZOLTextLayoutBlockText::Create(EllipsisText, 1);
    FRender->Measure(Result);
    return Result;
}

// ---- TZOLTextLayoutCalculator: right-to-left runs ----

void TZOLTextLayoutCalculator::AddRtlBookkeeping(TZOLTextLayoutBlockText* ABlock)
{
    const Integer Index = FRow->Count();
    // The first character decides for the whole block. Direction 1 ends a run, 2 starts one, and
    // anything else prolongs a run that is open. Start and Finish are both inclusive, and spaces
    // or tags between them belong to the run.
    const Integer Direction = zoGetCharDirection(*ABlock->PositionInText);
    if (Direction == 1) {
        FInRtlRun = false;
    } else if (FInRtlRun) {
        FRtlRanges.back().Finish = Index;
    } else if (Direction == 2) {
        FInRtlRun = true;
        FRtlRanges.push_back({Index, Index});
    }
}

void TZOLTextLayoutCalculator::MirrorRtlRanges()
{
    for (const TRtlRange& Range : FRtlRanges) {
        if (Range.Finish <= Range.Start) continue;
        TRect R = FRow->Items(Range.Start)->Bounds();
        for (Integer I = Range.Start + 1; I <= Range.Finish; ++I)
            zoRectUnion(R, FRow->Items(I)->Bounds());
        for (Integer I = Range.Start; I <= Range.Finish; ++I) {
            TZOLTextLayoutBlock* Block = FRow->Items(I);
            // Reflects the block within the run's bounds, which are complete before anything
            // moves. Blocks at 0-30, 30-35 and 35-80 end up starting at 50, 45 and 0.
            Block->Position.X = R.Left + R.Right - Block->Bounds().Right;
        }
    }
    // The indexes hold only for the row just completed.
    FRtlRanges.clear();
    FInRtlRun = false;
}

// ---- TZOLTextLayoutCalculator: alignment ----

void TZOLTextLayoutCalculator::Align()
{
    const TRect R = FRows->BoundingRect();
    Integer DY = FBounds.Top;
    if (FOwner->VertAlignment() == TVerticalAlignment::taAlignBottom)
        DY += std::max(0, FBounds.Height() - R.Bottom);
    else if (FOwner->VertAlignment() == TVerticalAlignment::taVerticalCenter)
        DY += std::max(0, (FBounds.Height() - R.Bottom) / 2);
    // With a text wider than the bounds, rows are aligned within the widest one. In a width of
    // 200, a row ending at 80 moves by 120 for right alignment and by 60 for centred. The limits
    // at zero keep tall text from starting above the bounds.
    const Integer W = std::max(FBounds.Width(), R.Width());
    for (Integer I = 0; I < FRows->Count(); ++I) {
        TZOLTextLayoutRow* Row = FRows->Items(I);
        Integer DX;
        switch (FOwner->HorzAlignment()) {
        case TAlignment::taRightJustify:
            DX = FBounds.Left + std::max(0, W - Row->Bounds.Right);
            break;
        case TAlignment::taCenter:
            DX = FBounds.Left + std::max(0, (W - Row->Bounds.Right) / 2);
            break;
        default:
            DX = FBounds.Left - Row->Bounds.Left;
        }
        Row->Offset(DX, DY);
    }
}
