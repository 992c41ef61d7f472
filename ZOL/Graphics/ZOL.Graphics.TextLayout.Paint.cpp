// Painting the rows (backgrounds, shadow, content), hit testing, the layout's drawing operations and
// the DrawText-style entry point.

#include "ZOL.Graphics.TextLayout.h"

#include "Graphics.DrawText.h"
#include "RTL.Math.h"

#include <functional>
#include <limits>
#include <array>
#include <memory>

// Draws the rows of a text layout and finds what lies under a point, both by exporting the rows to
// visitor objects whose On... methods get one block after another. DrawCore calculates the layout
// with a render and then runs either one painter or, for a font with a shadow, three passes in a
// fixed order. The painters keep their colours on stacks while blocks open and close, and finish
// their output in BeforeDestruction, so freeing them is part of drawing. The hit test walks the
// same blocks and returns false once one holds the point. zoDrawTextLayout sits on top and turns
// DT_ flags into layout settings, reusing one layout per thread where it can.
RTL_DEFINE_CLASS(TZOLTextLayoutPainter);
RTL_DEFINE_CLASS(TZOLTextLayoutShadowPainter);
RTL_DEFINE_CLASS(TZOLTextLayoutHitTest);

namespace {

// The canvas's font and brush as they were before drawing, put back when it ends (each only when it
// changed: assigning the same values again would only make the canvas select a new handle). The copies
// are the thread's, kept for the next keeper.
class TCanvasStateKeeper
{
public:
    // TakeState empties the slot it takes from, so a keeper nested inside this one gets other
    // copies and cannot overwrite the values saved here.
    explicit TCanvasStateKeeper(TCanvas* ACanvas) : FCanvas(ACanvas), FState(TakeState())
    {
        FState->Font->SetPixelsPerInch(ACanvas->GetFont()->GetPixelsPerInch());
        FState->Font->Assign(ACanvas->GetFont());
        FState->Brush->Assign(ACanvas->GetBrush());
    }
    TCanvasStateKeeper(const TCanvasStateKeeper&) = delete;
    TCanvasStateKeeper& operator=(const TCanvasStateKeeper&) = delete;
    // Runs on exceptions as well, which is why the drawing methods need no code of their own to
    // put the font and brush back.
    ~TCanvasStateKeeper()
    {
        zoAssignFontToCanvas(FCanvas, FState->Font.get());
        TBrush* Brush = FCanvas->GetBrush();
        if (Brush->GetColor() != FState->Brush->GetColor() || Brush->GetStyle() != FState->Brush->GetStyle())
            Brush->Assign(FState->Brush.get());
        // Hands the copies back to the first empty slot. With five nested keepers the first four
        // to end fill the slots, and the fifth finds none free, so its copies are deleted along
        // with FState.
        for (std::unique_ptr<TState>& Spare : Spares())
            if (!Spare) {
                Spare = std::move(FState);
                break;
            }
    }

private:
    struct TState
    {
        const std::unique_ptr<TFont> Font{TFont::Create()};
        const std::unique_ptr<TBrush> Brush{TBrush::Create()};
    };

    static std::array<std::unique_ptr<TState>, 4>& Spares()
    {
        // One array for each thread, so taking and returning a state needs no lock.
        static thread_local std::array<std::unique_ptr<TState>, 4> States;
        return States;
    }
    static std::unique_ptr<TState> TakeState()
    {
        // Moving out leaves the slot null, which marks it as free for the destructor.
        for (std::unique_ptr<TState>& Spare : Spares())
            if (Spare) return std::move(Spare);
        return std::make_unique<TState>();
    }

    TCanvas* FCanvas;
    std::unique_ptr<TState> FState;
};

} // namespace

// ---- TZOLTextLayoutPainter ----

TZOLTextLayoutPainter::TZOLTextLayoutPainter(TZOLTextLayout* AOwner, TZOLTextLayoutRender* ARender,
                                             bool ADrawBackground, bool ADrawContent)
    : TZOLTextLayoutVisualExporter(AOwner, ARender), FDrawBackground(ADrawBackground),
      FDrawContent(ADrawContent)
{}

void TZOLTextLayoutPainter::AfterConstruction()
{
    inherited::AfterConstruction();
    constexpr Integer Min = std::numeric_limits<Integer>::min();
    constexpr Integer Max = std::numeric_limits<Integer>::max();
    // Without a clip box the full Integer range stands in, so the visibility tests in OnSpace and
    // OnText need no separate case for it.
    if (!FRender->GetClipBox(FClipBox)) FClipBox = {Min, Min, Max, Max};
    FDefaultTextColor = FOwner->GetDefaultTextColor();
    UpdateTextColor();
    // Starts with no fill, so that text ahead of the first fill colour block does not get the
    // canvas's former brush colour behind it.
    FRender->SetFill(clNone);
}

void TZOLTextLayoutPainter::BeforeDestruction()
{
    // A render may hold text back, as TZOLTextLayoutCanvasRender32 does until Flush. It has to
    // reach the canvas before this pass ends, or it would be missing or mix with the next pass.
    FRender->Flush();
    inherited::BeforeDestruction();
}

// The stack follows the blocks in each pass, but the render hears of a fill only when backgrounds
// are drawn. In the content pass it therefore keeps the clNone from AfterConstruction, and the
// text does not cover the shadow painted before it.
bool TZOLTextLayoutPainter::OnFillColor(TZOLTextLayoutBlockFillColor* ABlock)
{
    const TClass Tag = TZOLTextLayoutBlockFillColor::StaticClass();
    if (ABlock->Include)
        FFillColors.Push(ABlock->Color, Tag);
    else
        FFillColors.Pop(Tag);
    if (FDrawBackground) {
        FHasFill = FFillColors.Count() > 0;
        FRender->SetFill(FHasFill ? FFillColors.Peek() : clNone);
    }
    return true;
}

// Colours nest: with green opened inside red, closing green brings red back through
// UpdateTextColor, and closing red brings back the default colour.
bool TZOLTextLayoutPainter::OnFontColor(TZOLTextLayoutBlockFontColor* ABlock)
{
    const TClass Tag = TZOLTextLayoutBlockFontColor::StaticClass();
    if (ABlock->Include)
        FTextColors.Push(ABlock->Color, Tag);
    else
        FTextColors.Pop(Tag);
    UpdateTextColor();
    return true;
}

// A link counts as a font style block and a colour in one. Its colour shares the stack with the
// font colours but has its own tag, so a font colour opened inside the link lies on top and wins
// until it is closed.
bool TZOLTextLayoutPainter::OnHyperlink(TZOLTextLayoutBlockHyperlink* ABlock)
{
    inherited::OnFontStyle(ABlock);
    const TClass Tag = TZOLTextLayoutBlockHyperlink::StaticClass();
    if (ABlock->Include)
        FTextColors.Push(FOwner->GetDefaultHyperlinkColor(), Tag);
    else
        FTextColors.Pop(Tag);
    UpdateTextColor();
    return true;
}

bool TZOLTextLayoutPainter::OnSpace(TZOLTextLayoutBlockSpace* ABlock)
{
    // A space has no glyph, so the content pass has something to draw for it only when the font is
    // underlined: the line then runs on between the words. Unlike OnText, this method does not
    // stop the walk below the clip box.
    const TRect R = ABlock->Bounds();
    if (ABlock->Width == 0 || !R.IntersectsWith(FClipBox)) return true;
    if (FDrawContent && FFont->GetStyle().Contains(TFontStyle::fsUnderline))
        FRender->DrawUnderline(R);
    else if (FHasFill)
        FRender->FillBackground(R);
    return true;
}

// FillBackground is called here only in a pass without content. When content is drawn, the
// render's DrawText is left to lay a fill under the characters. The result decides whether the
// walk goes on: with a clip bottom of 100, a block at Y 99 returns true and one at Y 100 returns
// false, even when nothing was drawn for it.
bool TZOLTextLayoutPainter::OnText(TZOLTextLayoutBlockText* ABlock)
{
    if (ABlock->LengthVisible > 0 && ABlock->Bounds().IntersectsWith(FClipBox)) {
        if (FDrawContent)
            FRender->DrawText(ABlock, ABlock->Position.X, ABlock->Position.Y);
        else if (FHasFill)
            FRender->FillBackground(ABlock->Bounds());
    }
    // Rows run downwards: below the clip box nothing more can be seen.
    return ABlock->Position.Y < FClipBox.Bottom;
}

// clDefault on top of the stack means the layout's default colour, not the colour below it:
// clDefault opened inside a red range gives FDefaultTextColor, not red.
void TZOLTextLayoutPainter::UpdateTextColor()
{
    const TColor Color = FTextColors.Count() > 0 ? FTextColors.Peek() : clDefault;
    FFont->SetColor(Color == clDefault ? FDefaultTextColor : Color);
}

// ---- TZOLTextLayoutShadowPainter ----

TZOLTextLayoutShadowPainter::TBuffer TZOLTextLayoutShadowPainter::CreateBuffer(TZOLTextLayout* AOwner,
                                                                               TZOLTextLayoutRender* ARender)
{
    // The buffer covers the text grown by the reach of the shadow. Text at (10, 10, 110, 30) with
    // extents of 2, 2, 4 and 4 gives (8, 8, 114, 34), so a bitmap of 106 by 26 whose Origin is (8,
    // 8).
    const TRect E = AOwner->ShadowFont()->GetShadow()->GetExtends();
    TRect R = AOwner->Layout()->BoundingRect();
    R = {R.Left - E.Left, R.Top - E.Top, R.Right + E.Right, R.Bottom + E.Bottom};
    TRect Clip;
    // Cutting to the clip box keeps the bitmap small when a long text is mostly out of view.
    if (ARender->GetClipBox(Clip)) R = TRect::Intersect(R, Clip);
    // With nothing to show, a single pixel stands in, so the bitmap has a real size and the later
    // steps need no special case.
    if (R.IsEmpty()) R = {0, 0, 1, 1};
    TBuffer Result;
    Result.Origin = R.TopLeft();
    Result.Dib.reset(TZOLDib::Create(R.Size()));
    // The render draws on the canvas of the Dib, so it has to be freed before the Dib;
    // BeforeDestruction keeps to that order.
    Result.Render.reset(ARender->CreateCompatibleRender(Result.Dib.get()));
    return Result;
}

// Delegates so that the buffer already exists when the base class is given its render.
TZOLTextLayoutShadowPainter::TZOLTextLayoutShadowPainter(TZOLTextLayout* AOwner,
                                                         TZOLTextLayoutRender* ARender)
    : TZOLTextLayoutShadowPainter(AOwner, ARender, CreateBuffer(AOwner, ARender))
{}

// The base class is initialised before the members, so it reads the raw render pointer while
// ABuffer still owns it. The later move changes the owner and not the object, and the pointer
// stays good.
TZOLTextLayoutShadowPainter::TZOLTextLayoutShadowPainter(TZOLTextLayout* AOwner,
                                                         TZOLTextLayoutRender* ATargetRender, TBuffer ABuffer)
    : TZOLTextLayoutVisualExporter(AOwner, ABuffer.Render.get()), FBuffer(std::move(ABuffer.Dib)),
      FBufferOrigin(ABuffer.Origin), FBufferRender(std::move(ABuffer.Render)),
      FShadow(AOwner->ShadowFont()->GetShadow()), FShadowOffsets(FShadow->GetOffsets()),
      FTargetRender(ATargetRender)
{}

TZOLTextLayoutShadowPainter::~TZOLTextLayoutShadowPainter() = default;

void TZOLTextLayoutShadowPainter::AfterConstruction()
{
    inherited::AfterConstruction();
    // The buffer takes the text in white without a fill; DrawText32Shadow turns it into the shadow
    // afterwards.
    FFont->SetColor(TColor(0xFFFFFF));
    FRender->SetFill(clNone);
}

// The order matters: the held text goes into the bitmap, the render lets go of it, the shadow is
// made from the finished pixels, and only then is the result drawn on the target.
void TZOLTextLayoutShadowPainter::BeforeDestruction()
{
    FRender->Flush();
    // FRender points at the object freed here, so the steps below work with FTargetRender and the
    // bitmap alone.
    FBufferRender.reset();
    DrawText32Shadow(*FBuffer, *FShadow);
    // The bitmap goes back to the place it was cut from, in layout coordinates.
    FTargetRender->DrawImage(FBuffer.get(),
                             Bounds(FBufferOrigin.X, FBufferOrigin.Y, FBuffer->Width(), FBuffer->Height()));
    FBuffer.reset();
    inherited::BeforeDestruction();
}

bool TZOLTextLayoutShadowPainter::OnText(TZOLTextLayoutBlockText* ABlock)
{
    if (ABlock->Width <= 0) return true;
    // The text is drawn once for each offset, moved into the bitmap's coordinates. A block at X 10
    // with an offset of 2 and a buffer origin of 8 is drawn at column 4.
    for (const TPoint& Offset : FShadowOffsets)
        FRender->DrawText(ABlock, ABlock->Position.X + Offset.X - FBufferOrigin.X,
                          ABlock->Position.Y + Offset.Y - FBufferOrigin.Y);
    return true;
}

// ---- TZOLTextLayoutHitTest ----

void TZOLTextLayoutHitTest::Calculate(const TPoint& APoint, bool ASnapToNearest)
{
    // Everything is reset first, so one object can serve several calls. FHitPoint is a working
    // copy that OnText moves.
    FHitObject = nullptr;
    FHitSpan = nullptr;
    FHyperlinks.clear();
    FHitPoint = APoint;
    FPositionInText = nullptr;
    FCharIndex = -1;
    FIsRowEnd = false;
    FRowIndex = -1;
    FRowIndexKnown = false;
    // Here false leaves this object with its caller; the painters in DrawCore are passed with true
    // and are freed by Export.
    FOwner->Layout()->Export(this, false);
    // A walk that ends without a hit may leave links open on the list, and these must not be
    // reported as lying under the point.
    if (!FHitObject) {
        FHyperlinks.clear();
        if (ASnapToNearest) SnapToRows();
        return;
    }
    const Integer Row = GetRowIndex();
    if (Row < 0) return;
    // The ellipsis is no text of its own: it stands for the first character it hides.
    const TZOLTextLayoutRow* HitRow = FOwner->Layout()->Items(Row);
    // The ellipsis block stays the hit object; just the text position is replaced.
    if (FHitObject == HitRow->EndEllipsis()) SetResult(FHitObject, FirstHidden(HitRow));
    // A wrapped row ends where the next begins: a position at its end stays on it.
    if (!FPositionInText) return;
    const Char* End = HitRow->GetEnd(false);
    // If the row ends at character 5, hits that gave 5 or 6 both become 5. FIsRowEnd then tells
    // this place from the start of the next row, which can have the same index.
    if (End && FPositionInText >= End) {
        SetResult(FHitObject, End);
        FIsRowEnd = true;
    }
}

namespace {

// The first character of ABlocks that a shrunk text block no longer shows; nil when all show.
const Char* FirstHiddenIn(const TZOLTextLayoutBlockList* ABlocks, const TZOLTextLayoutBlock* AEllipsis)
{
    for (Integer I = 0; I < ABlocks->Count(); ++I) {
        const TZOLTextLayoutBlock* Block = ABlocks->Items(I);
        // Blocks from the ellipsis on are not looked at in this list.
        if (Block == AEllipsis) break;
        if (const auto* Span = dynamic_cast<const TZOLTextLayoutBlockSpan*>(Block)) {
            if (const Char* Hidden = FirstHiddenIn(Span->Blocks, AEllipsis)) return Hidden;
        } else if (const auto* Text = dynamic_cast<const TZOLTextLayoutBlockText*>(Block);
                   Text && Text->LengthVisible < Text->Length) {
            // A block of 10 characters with 4 visible gives its position plus 4. A negative
            // visible length counts as 0, so the result does not fall before the block.
            return Text->PositionInText + std::max(0, Text->LengthVisible);
        }
    }
    return nullptr;
}

} // namespace

const Char* TZOLTextLayoutHitTest::FirstHidden(const TZOLTextLayoutRow* ARow)
{
    const Char* Hidden = FirstHiddenIn(ARow, ARow->EndEllipsis());
    // When no block was shortened, the row's end takes the place of the hidden character.
    return Hidden ? Hidden : ARow->GetEnd(false);
}

void TZOLTextLayoutHitTest::SnapToRows()
{
    const TZOLTextLayoutRows* Rows = FOwner->Layout();
    const UnicodeString& Text = FOwner->Text();
    const TRect R = Rows->BoundingRect();
    // There is no hit object from which GetRowIndex could find the row, so the index is set here
    // and marked as known; it stays -1 if no row matches.
    FRowIndexKnown = true;
    if (FHitPoint.Y < R.Top) {
        SetResult(nullptr, Text.data());
        // A layout without rows gives -1, as Count() - 1 does in the branch for points below.
        FRowIndex = Rows->Count() > 0 ? 0 : -1;
    } else if (FHitPoint.Y >= R.Bottom) {
        SetResult(nullptr, Text.data() + Text.size());
        FRowIndex = Rows->Count() - 1;
    } else {
        for (Integer I = 0; I < Rows->Count(); ++I) {
            const TZOLTextLayoutRow* Row = Rows->Items(I);
            // The bottom edge is excluded: between rows of 0 to 20 and 20 to 40, a point at Y 20
            // belongs to the second.
            if (FHitPoint.Y < Row->Bounds.Top || FHitPoint.Y >= Row->Bounds.Bottom) continue;
            FRowIndex = I;
            if (FHitPoint.X < Row->Bounds.Left) {
                SetResult(nullptr, Row->PositionInText);
            } else {
                // Whatever is not left of the row goes to its end, so this also takes a point
                // inside the row's bounds that no block claimed.
                SetResult(nullptr, Row->GetEnd(false));
                // Only a row that ends without a line break can share its end position with the
                // start of the next, so the flag is set just for those, and not for a row without
                // blocks.
                FIsRowEnd = Row->Count() > 0 && !Row->GetLineBreak();
            }
            return;
        }
    }
}

// Keeps pointer and index in step: both describe a place in the owner's text, its end included, or
// they are nil and -1. A block whose characters lie elsewhere is still recorded as hit, but
// without a position.
void TZOLTextLayoutHitTest::SetResult(TZOLTextLayoutBlock* ABlock, const Char* APosition)
{
    FHitObject = ABlock;
    const UnicodeString& Text = FOwner->Text();
    // The position may point into another string. std::less_equal gives a defined order for
    // unrelated pointers, where a plain comparison does not.
    const std::less_equal<const Char*> NotAfter;
    if (APosition && NotAfter(Text.data(), APosition) && NotAfter(APosition, Text.data() + Text.size())) {
        FPositionInText = APosition;
        FCharIndex = Integer(APosition - Text.data());
    } else {
        FPositionInText = nullptr;
        FCharIndex = -1;
    }
}

// The list holds the links open at the current block. The walk stops at the hit, so what remains
// then are the links around it.
bool TZOLTextLayoutHitTest::OnHyperlink(TZOLTextLayoutBlockHyperlink* ABlock)
{
    if (ABlock->Include)
        FHyperlinks.push_back(ABlock);
    else if (!FHyperlinks.empty())
        FHyperlinks.pop_back();
    return true;
}

bool TZOLTextLayoutHitTest::OnSpace(TZOLTextLayoutBlockSpace* ABlock)
{
    if (!ABlock->Bounds().Contains(FHitPoint)) return true;
    // MulDiv rounds to the nearest whole number, so the result is 1 from the middle on: in a space
    // 5 wide, offsets 0 to 2 give the position before it, 3 and 4 the one after. Contains has
    // already ruled out a width of 0.
    const bool RightHalf = MulDiv(1, FHitPoint.X - ABlock->Position.X, ABlock->Width) >= 1;
    SetResult(ABlock, ABlock->PositionInText + (RightHalf ? 1 : 0));
    return false;
}

bool TZOLTextLayoutHitTest::OnSpan(TZOLTextLayoutBlockSpan* ABlock)
{
    // Only the outermost span is reported. It is noted before its blocks are walked, so that
    // nested spans see it and leave it alone, and is dropped again when none of them was hit.
    const bool Outermost = !FHitSpan;
    if (Outermost) FHitSpan = ABlock;
    const bool Result = inherited::OnSpan(ABlock);
    if (Outermost && !FHitObject) FHitSpan = nullptr;
    return Result;
}

bool TZOLTextLayoutHitTest::OnText(TZOLTextLayoutBlockText* ABlock)
{
    if (!ABlock->Bounds().Contains(FHitPoint)) return true;
    Integer Offset = FHitPoint.X - ABlock->Position.X;
    SetResult(ABlock, TZOLTextLayoutRender::HitTest(ABlock, Offset));
    // HitTest changed Offset to the edge of the character it chose, so after a hit FHitPoint.X is
    // a caret position and no longer the X that was passed in.
    FHitPoint.X = ABlock->Position.X + Offset;
    return false;
}

TZOLTextLayoutBlockHyperlink* TZOLTextLayoutHitTest::GetHyperlink() const
{
    // The last link on the list is the innermost one.
    return FHyperlinks.empty() ? nullptr : FHyperlinks.back();
}

Integer TZOLTextLayoutHitTest::GetRowIndex()
{
    // The row is looked up on first need and then remembered, as a caller that wants only the link
    // does not need it.
    if (!FRowIndexKnown) {
        FRowIndex = FHitObject ? FOwner->FindRowIndex(FHitObject) : -1;
        FRowIndexKnown = true;
    }
    return FRowIndex;
}

UnicodeString TZOLTextLayoutHitTest::GetRowText()
{
    const Integer Index = GetRowIndex();
    if (Index < 0) return {};
    const TZOLTextLayoutRow* Row = FOwner->Layout()->Items(Index);
    // The end must not lie before the start: the negative difference would turn into a huge size_t
    // length.
    if (!Row->PositionInText || !Row->TextEnd || Row->TextEnd < Row->PositionInText) return {};
    return UnicodeString(Row->PositionInText, size_t(Row->TextEnd - Row->PositionInText));
}

// ---- TZOLTextLayout: drawing ----

void TZOLTextLayout::DrawCore(TZOLTextLayoutRender* ARender)
{
    // The rows are laid out with the same render that draws them, so the measured widths fit the
    // drawn text.
    CalculateCore(ARender);
    const TZOLFont* Font = ShadowFont();
    if (Font && Font->GetShadow()->IsAssigned()) {
        // The shadow painter draws onto the target only when it is freed: the passes run one by one.
        FLayout->Export(TZOLTextLayoutPainter::Create(this, ARender, true, false), true);
        // Runs between the two painters, so the shadow lies over the fill colours and under the
        // characters.
        FLayout->Export(TZOLTextLayoutShadowPainter::Create(this, ARender), true);
        FLayout->Export(TZOLTextLayoutPainter::Create(this, ARender, false, true), true);
    } else {
        FLayout->Export(TZOLTextLayoutPainter::Create(this, ARender), true);
    }
}

void TZOLTextLayout::Draw(TCanvas* ACanvas)
{
    // Clipping to the layout's bounds is the rule, and tloNoClip the exception.
    if (!FOptions.Contains(TZOLTextLayoutOption::tloNoClip)) return Draw(ACanvas, FBounds);
    const TCanvasStateKeeper Keeper(ACanvas);
    // Declared after the keeper and so freed before it: the canvas gets its font and brush back
    // once the render is gone.
    const std::unique_ptr<TZOLTextLayoutRender> Render(GetDefaultRender().Create(ACanvas));
    DrawCore(Render.get());
}

void TZOLTextLayout::Draw(TCanvas* ACanvas, const TRect& AClipRect)
{
    HRGN Saved;
    // When this returns false nothing is drawn and zoEndClippedDraw is not called.
    if (!zoBeginClippedDraw(ACanvas, AClipRect, Saved)) return;
    // The keeper and the render live inside the block, so both are gone before the clipping ends,
    // on the normal way as on an exception.
    try {
        const TCanvasStateKeeper Keeper(ACanvas);
        const std::unique_ptr<TZOLTextLayoutRender> Render(GetDefaultRender().Create(ACanvas));
        DrawCore(Render.get());
    } catch (...) {
        zoEndClippedDraw(ACanvas, Saved);
        throw;
    }
    zoEndClippedDraw(ACanvas, Saved);
}

void TZOLTextLayout::DrawTo(TCanvas* ACanvas, const TRect& AClipRect, const TPoint& AOrigin)
{
    if (AOrigin == TPoint()) return Draw(ACanvas, AClipRect);
    const HDC DC = ACanvas->GetHandle();
    // The origin is moved so that the layout can draw in its own coordinates. The clip rectangle
    // has to be shifted the other way: with AOrigin (30, 0), a left edge of 50 becomes 20.
    const TPoint Previous = zoMoveWindowOrg(DC, AOrigin);
    try {
        Draw(ACanvas, zoRectOffsetNegative(AClipRect, AOrigin));
    } catch (...) {
        zoRestoreWindowOrg(DC, Previous);
        throw;
    }
    zoRestoreWindowOrg(DC, Previous);
}

// Does not snap: a point beside the text finds no link. The rows are searched as they stand, since
// CalculateCore is not called here.
bool TZOLTextLayout::FindHyperlink(const TPoint& APoint, TZOLTextLayoutBlockHyperlink*& AHyperlink)
{
    const std::unique_ptr<TZOLTextLayoutHitTest> HitTest(TZOLTextLayoutHitTest::Create(this));
    HitTest->Calculate(APoint, false);
    AHyperlink = HitTest->GetHyperlink();
    return AHyperlink != nullptr;
}

// ---- zoDrawTextLayout ----

namespace {

// The layout of a zoDrawTextLayout call, with its copy of the canvas's font: the thread's kept ones
// (made again for another class or pixels per inch) when no other call is using them, else new ones.
class TDrawTextLayout
{
public:
    TDrawTextLayout(TFont* ACanvasFont, bool AUse32)
    {
        static thread_local TKept Kept;
        // Drawing may come back to zoDrawTextLayout on the same thread. The inner call then gets a
        // font and layout of its own, so it does not change those the outer one is still using.
        if (Kept.InUse) {
            FOwnFont.reset(zoCloneFont(ACanvasFont));
            FOwnLayout.reset(NewLayout(FOwnFont.get(), AUse32));
            FLayout = FOwnLayout.get();
            return;
        }
        if (!Kept.Font) Kept.Font.reset(TFont::Create());
        Kept.Font->SetPixelsPerInch(ACanvasFont->GetPixelsPerInch());
        Kept.Font->Assign(ACanvasFont);
        std::unique_ptr<TZOLTextLayout>& Layout = Kept.Layouts[AUse32];
        // The kept layout uses Kept.Font, which was just given new values in place, so a new
        // layout is needed only for another pixel density.
        if (!Layout || Layout->TargetDPI() != Kept.Font->GetPixelsPerInch())
            Layout.reset(NewLayout(Kept.Font.get(), AUse32));
        // zoDrawTextLayout sets an alignment only when a flag asks for it, so one left by the
        // previous call would otherwise stay in effect.
        Layout->SetHorzAlignment(TAlignment::taLeftJustify);
        Layout->SetVertAlignment(TVerticalAlignment::taAlignTop);
        FLayout = Layout.get();
        FKept = &Kept;
        // Set last: if a step above throws, the destructor does not run, and the flag would stay
        // on for the rest of the thread.
        Kept.InUse = true;
    }
    ~TDrawTextLayout()
    {
        if (FKept) FKept->InUse = false;
    }
    TDrawTextLayout(const TDrawTextLayout&) = delete;
    TDrawTextLayout& operator=(const TDrawTextLayout&) = delete;

    // Hands out a changeable layout from a const holder, which lets the caller declare its holder
    // const.
    [[nodiscard]] TZOLTextLayout* operator->() const { return FLayout; }

private:
    struct TKept
    {
        // The layouts go before the font they lay out with.
        std::unique_ptr<TFont> Font;
        std::unique_ptr<TZOLTextLayout> Layouts[2];
        bool InUse = false;
    };

    static TZOLTextLayout* NewLayout(TFont* AFont, bool AUse32)
    {
        return AUse32 ? TZOLTextLayout32::Create(AFont) : TZOLTextLayout::Create(AFont);
    }

    // Declared before FOwnLayout, so it is destroyed after the layout that uses it.
    std::unique_ptr<TFont> FOwnFont;
    std::unique_ptr<TZOLTextLayout> FOwnLayout;
    TKept* FKept = nullptr;
    TZOLTextLayout* FLayout = nullptr;
};

} // namespace

// With DT_CALCRECT nothing is drawn: the text is measured within ARect, whose right and bottom
// edges are then moved to fit. Otherwise ARect is left as it was.
void zoDrawTextLayout(TCanvas* ACanvas, const UnicodeString& AText, TRect& ARect, Cardinal AFlags,
                      Cardinal AOptions)
{
    using enum TZOLTextLayoutOption;
    const TDrawTextLayout Layout(ACanvas->GetFont(), (AOptions & zoTextLayoutUse32) != 0);
    const UnicodeString* Text = &AText;
    UnicodeString Prefixed;
    // The text is copied only when it holds an ampersand that has to be translated.
    if (!(AFlags & DT_NOPREFIX) && AText.find(u'&') != UnicodeString::npos) {
        Prefixed = AText;
        zoPrefixToMarkup(Prefixed, AOptions, (AFlags & DT_HIDEPREFIX) != 0);
        Text = &Prefixed;
    }
    Layout->SetText(*Text, AOptions & zoTextLayoutMarkup ? TZOLTextImporter::MarkupOnlySettings()
                                                         : TZOLTextImporter::PlainTextSettings());
    // Measuring keeps the left and top alignment set by TDrawTextLayout. When drawing, DT_CENTER
    // wins over DT_RIGHT and DT_VCENTER over DT_BOTTOM if both are given.
    if (!(AFlags & DT_CALCRECT)) {
        if (AFlags & DT_CENTER)
            Layout->SetHorzAlignment(TAlignment::taCenter);
        else if (AFlags & DT_RIGHT)
            Layout->SetHorzAlignment(TAlignment::taRightJustify);
        if (AFlags & DT_VCENTER)
            Layout->SetVertAlignment(TVerticalAlignment::taVerticalCenter);
        else if (AFlags & DT_BOTTOM)
            Layout->SetVertAlignment(TVerticalAlignment::taAlignBottom);
    }
    TZOLTextLayoutOptions Options;
    auto Set = [&](TZOLTextLayoutOption AOption, bool AOn) {
        if (AOn) Options.Include(AOption);
    };
    // DT_WORDBREAK alone gives tloAutoHeight and tloWordWrap. Adding DT_EDITCONTROL takes
    // tloAutoHeight away and brings tloEditControl and tloCharBreak.
    Set(tloAutoHeight, !(AFlags & (DT_EDITCONTROL | DT_END_ELLIPSIS)));
    Set(tloEditControl, AFlags & DT_EDITCONTROL);
    Set(tloEndEllipsis, AFlags & DT_END_ELLIPSIS);
    Set(tloCharBreak, (AFlags & DT_EDITCONTROL) && (AFlags & DT_WORDBREAK));
    Set(tloNoClip, AFlags & DT_NOCLIP);
    Set(tloSingleLine, AFlags & DT_SINGLELINE);
    Set(tloWordWrap, AFlags & DT_WORDBREAK);
    Layout->SetOptions(Options);
    Layout->SetBounds(ARect);
    if (AFlags & DT_CALCRECT) {
        {
            // Drawing keeps the canvas state itself; measuring sets the blocks' fonts on the canvas.
            const TCanvasStateKeeper Keeper(ACanvas);
            Layout->Calculate(ACanvas);
        }
        const TSize Size = Layout->MeasureSize();
        // The top left corner stays: a left edge of 10 and a width of 80 give a right edge of 90.
        ARect.Right = ARect.Left + Size.cx;
        ARect.Bottom = ARect.Top + Size.cy;
    } else {
        Layout->Draw(ACanvas);
    }
}
