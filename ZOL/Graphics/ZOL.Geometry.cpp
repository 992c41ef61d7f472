/*
 * Does the integer arithmetic behind layout: moving, cutting and scaling rectangles, fitting
 * content into an area, splitting a rectangle into nine parts and sharing a length among items.
 * The small rectangle routines are the building blocks of the larger ones; zoFitRect, for example,
 * places the result of zoFitSize with zoRectCenter. The calculator first resizes its items in
 * proportion and then hands out the remainder unit by unit. In TZOLSize and TZOLRect each setter
 * of the value ends in SetValue, which validates, compares, stores and then notifies, in that
 * order.
 */
#include "ZOL.Geometry.h"

#include "RTL.Properties.h"
#include "ZOL.Utils.Math.h"
#include "ZOL.Utils.Strings.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <numeric>

RTL_REGISTER_CLASS(TZOLAutoSizeCalculator);

RTL_PUBLISH(TZOLSize)
{
    // All reads as 0 when the sides differ, and setting it overwrites both, so a stored All could
    // wipe out the separate sides.
    P.Property(u"All", &TZOLSize::GetAll, &TZOLSize::SetAll).Stored(false);
    P.Property(u"Height", &TZOLSize::GetHeight, &TZOLSize::SetHeight).Stored(&TZOLSize::IsHeightStored);
    P.Property(u"Width", &TZOLSize::GetWidth, &TZOLSize::SetWidth).Stored(&TZOLSize::IsWidthStored);
}

RTL_PUBLISH(TZOLRect)
{
    P.Property(u"All", &TZOLRect::GetAll, &TZOLRect::SetAll).Stored(false);
    // The index goes to GetSide and SetSide and has to agree with SideOf and with the IsLeftStored
    // group: 0 left, 1 top, 2 right, 3 bottom.
    P.Property(u"Left", &TZOLRect::GetSide, &TZOLRect::SetSide).Index(0).Stored(&TZOLRect::IsLeftStored);
    P.Property(u"Top", &TZOLRect::GetSide, &TZOLRect::SetSide).Index(1).Stored(&TZOLRect::IsTopStored);
    P.Property(u"Right", &TZOLRect::GetSide, &TZOLRect::SetSide).Index(2).Stored(&TZOLRect::IsRightStored);
    P.Property(u"Bottom", &TZOLRect::GetSide, &TZOLRect::SetSide).Index(3).Stored(&TZOLRect::IsBottomStored);
}

// ---- Rectangle routines ----

void zoRectUnion(TRect& R, const TRect& R2)
{
    R.Left = std::min(R.Left, R2.Left);
    R.Top = std::min(R.Top, R2.Top);
    R.Right = std::max(R.Right, R2.Right);
    R.Bottom = std::max(R.Bottom, R2.Bottom);
}

namespace {

// floor((ALow + AHigh - ALength) / 2): the arithmetic shift rounds towards negative infinity.
Integer CenteredStart(Integer ALow, Integer AHigh, Integer ALength)
{
    // The sum is taken in 64 bits because two large edges could overflow 32. For -5, 0 and length
    // 2 the shift turns -7 into -4, where a division would give -3 and make centring uneven on the
    // two sides of zero.
    return Integer((Int64(ALow) + AHigh - ALength) >> 1);
}

} // namespace

void zoRectCenter(TRect& R, const TSize& ASize)
{
    zoRectCenterHorz(R, ASize.cx);
    zoRectCenterVert(R, ASize.cy);
}

void zoRectCenterHorz(TRect& R, Integer AWidth)
{
    // Left needs the old Right, so Right is set second. A width larger than R hangs over on both
    // sides: 0..4 with width 7 becomes -2..5.
    R.Left = CenteredStart(R.Left, R.Right, AWidth);
    R.Right = R.Left + AWidth;
}

void zoRectCenterVert(TRect& R, Integer AHeight)
{
    R.Top = CenteredStart(R.Top, R.Bottom, AHeight);
    R.Bottom = R.Top + AHeight;
}

void zoRectDeflate(TRect& R, const TRect& AMargins)
{
    // Nothing is clamped: margins of 6 and 6 on 0..10 leave 6..4, a negative width. Negative
    // margins enlarge R.
    R.Left += AMargins.Left;
    R.Top += AMargins.Top;
    R.Right -= AMargins.Right;
    R.Bottom -= AMargins.Bottom;
}

void zoRectDeflateBorders(TRect& R, const TRect& AMargins, TZOLBorders ABorders)
{
    // Sides left out of ABorders become margins of 0, so the plain deflate doesn't move them.
    zoRectDeflate(R, zoBordersMask(AMargins, ABorders));
}

void zoRectDeflateBorders(TRect& R, Integer AWidth, TZOLBorders ABorders)
{
    zoRectDeflateBorders(R, zoRectAll(AWidth), ABorders);
}

TRect zoRectContent(const TRect& R, const TRect& AMargins)
{
    TRect Result = R;
    zoRectDeflate(Result, AMargins);
    return Result;
}

void zoRectFromSize(TRect& R, const TSize& ASize)
{
    R = TRect(0, 0, ASize.cx, ASize.cy);
}

TRect zoMakeRectFromSize(const TSize& ASize)
{
    return {0, 0, ASize.cx, ASize.cy};
}

void zoRectFromPointAndSize(TRect& R, const TPoint& APoint, const TSize& ASize)
{
    R = TRect(APoint.X, APoint.Y, APoint.X + ASize.cx, APoint.Y + ASize.cy);
}

TRect zoRectAll(Integer AValue)
{
    return {AValue, AValue, AValue, AValue};
}

TRect zoMarginsBetween(const TRect& AOuter, const TRect& AInner)
{
    // The inverse of zoRectContent: deflating AOuter by the result gives AInner. An outer 0..100
    // and an inner 10..70 give left 10 and right 30.
    return {AInner.Left - AOuter.Left, AInner.Top - AOuter.Top, AOuter.Right - AInner.Right,
            AOuter.Bottom - AInner.Bottom};
}

bool zoRectSizeEqual(const TRect& R1, const TRect& R2)
{
    return R1.Width() == R2.Width() && R1.Height() == R2.Height();
}

void zoRectMirrorHorz(TRect& R, const TRect& AContainer)
{
    // The width is read before Left changes, as it depends on both edges. In a container 0..100, R
    // at 10..30 moves to 70..90.
    const Integer Width = R.Width();
    R.Left = AContainer.Left + AContainer.Right - R.Right;
    R.Right = R.Left + Width;
}

void zoRectMulDiv(TRect& R, Integer ANumerator, Integer ADenominator)
{
    // Edges are scaled separately, so rectangles that shared an edge still share it afterwards;
    // the width may be off from the scaled width by rounding.
    R.Left = MulDiv(R.Left, ANumerator, ADenominator);
    R.Top = MulDiv(R.Top, ANumerator, ADenominator);
    R.Right = MulDiv(R.Right, ANumerator, ADenominator);
    R.Bottom = MulDiv(R.Bottom, ANumerator, ADenominator);
}

TRect zoRectSideSlice(const TRect& R, Integer ASide, Integer AThickness)
{
    // AThickness isn't limited to R's size, so a thick strip can reach past the opposite edge.
    switch (ASide) {
    case zoSideLeft:
        return {R.Left, R.Top, R.Left + AThickness, R.Bottom};
    case zoSideRight:
        return {R.Right - AThickness, R.Top, R.Right, R.Bottom};
    case zoSideTop:
        return {R.Left, R.Top, R.Right, R.Top + AThickness};
    case zoSideBottom:
        return {R.Left, R.Bottom - AThickness, R.Right, R.Bottom};
    default:
        return R;
    }
}

TRect zoRectSideSliceAt(const TRect& R, Integer ASide, Integer ACoordinate, Integer AThickness)
{
    // With R at 0..100, coordinate 40 and thickness 5, the left strip is 40..45 and the right
    // strip 35..40.
    switch (ASide) {
    case zoSideLeft:
        return {ACoordinate, R.Top, ACoordinate + AThickness, R.Bottom};
    case zoSideRight:
        return {ACoordinate - AThickness, R.Top, ACoordinate, R.Bottom};
    case zoSideTop:
        return {R.Left, ACoordinate, R.Right, ACoordinate + AThickness};
    case zoSideBottom:
        return {R.Left, ACoordinate - AThickness, R.Right, ACoordinate};
    default:
        return R;
    }
}

TRect zoRectOffset(const TRect& R, const TPoint& APoint)
{
    TRect Result = R;
    Result.Offset(APoint.X, APoint.Y);
    return Result;
}

TRect zoRectOffsetNegative(const TRect& R, const TPoint& APoint)
{
    TRect Result = R;
    Result.Offset(-APoint.X, -APoint.Y);
    return Result;
}

TRect zoBordersMask(const TRect& AMargins, TZOLBorders ABorders)
{
    return {ABorders.Contains(TZOLBorder::mLeft) ? AMargins.Left : 0,
            ABorders.Contains(TZOLBorder::mTop) ? AMargins.Top : 0,
            ABorders.Contains(TZOLBorder::mRight) ? AMargins.Right : 0,
            ABorders.Contains(TZOLBorder::mBottom) ? AMargins.Bottom : 0};
}

TSize zoMakeSize(Integer X, Integer Y)
{
    return {X, Y};
}

TSize zoMakeSizeAll(Integer AValue)
{
    return {AValue, AValue};
}

Integer zoDivCeil(Integer A, Integer B)
{
    // This also keeps a zero divisor away from the division below.
    if (A < 1 || B == 0) return 0;
    // 7 / 2 truncates to 3 with a remainder and becomes 4; 7 / -2 truncates to -3, which already
    // is -3.5 rounded up.
    const Int64 Quotient = Int64(A) / B;
    // A is positive, so the true quotient lies above the truncated one exactly when B is positive.
    return Integer(Int64(A) % B != 0 && B > 0 ? Quotient + 1 : Quotient);
}

void zoReduceRatio(Integer& A, Integer& B)
{
    // Trial division by 2, 3, ... (restarting after each hit) while the divisor fits both values ends
    // with both divided by their greatest common divisor; values below 2 are never divided.
    if (A < 2 || B < 2) return;
    // The divisor is computed once, before A changes: 1920 and 1080 share 120 and become 16 and 9.
    const Integer Divisor = std::gcd(A, B);
    A /= Divisor;
    B /= Divisor;
}

// ---- Transforms ----

XFORM zoXForm(float M11, float M12, float M21, float M22, float Dx, float Dy)
{
    return {M11, M12, M21, M22, Dx, Dy};
}

XFORM zoXFormScale(float Sx, float Sy)
{
    return {Sx, 0, 0, Sy, 0, 0};
}

XFORM zoXFormTranslate(float Dx, float Dy)
{
    return {1, 0, 0, 1, Dx, Dy};
}

// ---- Fitting ----

namespace {

// Round half to even, as the platform's Round does (the default rounding mode).
Integer RoundSide(double AValue)
{
    // 2.5 becomes 2 and 3.5 becomes 4.
    return Integer(std::nearbyint(AValue));
}

} // namespace

TSize zoFitSize(const TSize& AAreaSize, Integer AWidth, Integer AHeight, TZOLFitMode AMode)
{
    // Keeps zero out of the divisions below; it applies to every mode, even afmStretch.
    if (AWidth < 1 || AHeight < 1) return {};
    // kx and ky are the scales at which the content fills the area's width and height. For content
    // 200 x 50 in an area 100 x 50 they are 0.5 and 1, which makes ByWidth 100 x 25 and ByHeight
    // 200 x 50.
    const double kx = double(AAreaSize.cx) / AWidth;
    const double ky = double(AAreaSize.cy) / AHeight;
    const TSize ByWidth{AAreaSize.cx, RoundSide(AHeight * kx)};
    const TSize ByHeight{RoundSide(AWidth * ky), AAreaSize.cy};
    switch (AMode) {
    case TZOLFitMode::afmStretch:
        return AAreaSize;
    case TZOLFitMode::afmFit:
        // Both scales at 1 or more mean the content already fits, so it keeps its size.
        if (std::min(kx, ky) >= 1) return {AWidth, AHeight};
        // The smaller scale is the one that keeps both sides inside: 100 x 25 in the example.
        return ky > kx ? ByWidth : ByHeight;
    case TZOLFitMode::afmProportionalStretch:
        return kx > ky ? ByHeight : ByWidth;
    case TZOLFitMode::afmFill:
        // The larger scale leaves no gap but can exceed the area in one direction: 200 x 50 in the
        // example.
        return kx > ky ? ByWidth : ByHeight;
    default:
        return {AWidth, AHeight};
    }
}

TRect zoFitRect(const TRect& R, Integer AWidth, Integer AHeight, TZOLFitMode AMode, bool ACenter)
{
    const TSize Size = zoFitSize(R.Size(), AWidth, AHeight, AMode);
    TRect Result = R;
    // A size larger than R, as afmFill can give, is centred too and sticks out evenly on both
    // sides.
    if (ACenter)
        zoRectCenter(Result, Size);
    else
        zoRectFromPointAndSize(Result, R.TopLeft(), Size);
    return Result;
}

namespace {

// The margin pair (ALow, AHigh) shares AAvailable in proportion.
void ShareMargins(Integer& ALow, Integer& AHigh, Integer AAvailable)
{
    // Two zero margins have no ratio to keep, and their sum would be a zero divisor.
    if (ALow == 0 && AHigh == 0) return;
    // AHigh takes what ALow leaves, so rounding never loses a unit and the two always add up to
    // AAvailable.
    ALow = MulDiv(ALow, AAvailable, ALow + AHigh);
    AHigh = AAvailable - ALow;
}

} // namespace

void zoCalculateMarginParts(TZOLMarginParts& AParts, const TRect& AMargins, const TRect& ADestRect,
                            const TRect& ASourceRect, TZOLStretchMode AMode)
{
    TRect Margins = AMargins;
    if (AMode == TZOLStretchMode::isCenter) {
        // The inner size comes from the original margins. With margins 10 and 30, a source 60 wide
        // has an inner width of 20; in a target 100 wide the margins share 80 as 20 and 60, and
        // the centre lies at 20..40.
        const TRect SourceInner = zoRectContent(ASourceRect, AMargins);
        ShareMargins(Margins.Left, Margins.Right, ADestRect.Width() - SourceInner.Width());
        ShareMargins(Margins.Top, Margins.Bottom, ADestRect.Height() - SourceInner.Height());
    }
    const TRect D = ADestRect;
    const TRect I = zoRectContent(D, Margins);
    auto Part = [&AParts](TZOLMarginPart APart) -> TRect& { return AParts[size_t(APart)]; };
    using enum TZOLMarginPart;
    Part(mzLeftTop) = {D.Left, D.Top, I.Left, I.Top};
    Part(mzLeft) = {D.Left, I.Top, I.Left, I.Bottom};
    Part(mzLeftBottom) = {D.Left, I.Bottom, I.Left, D.Bottom};
    Part(mzTop) = {I.Left, D.Top, I.Right, I.Top};
    Part(mzBottom) = {I.Left, I.Bottom, I.Right, D.Bottom};
    Part(mzRightTop) = {I.Right, D.Top, D.Right, I.Top};
    Part(mzRight) = {I.Right, I.Top, D.Right, I.Bottom};
    Part(mzRightBottom) = {I.Right, I.Bottom, D.Right, D.Bottom};
    Part(mzClient) = I;
}

// ---- Auto-size calculator ----

TZOLAutoSizeCalculator::TZOLAutoSizeCalculator(Integer ACapacity) : FItems(size_t(std::max(ACapacity, 0))) {}

void TZOLAutoSizeCalculator::Add(Integer ASize, Integer AMaxSize, bool AResizable)
{
    // The starting size doubles as the minimum, so such an item can grow but not shrink below it.
    Add(ASize, ASize, AMaxSize, AResizable);
}

void TZOLAutoSizeCalculator::Add(Integer ASize, Integer AMinSize, Integer AMaxSize, bool AResizable)
{
    // The items are allocated by the constructor, and Add only fills the next one; Items at or
    // past Count, but below Capacity, are still zero.
    if (FCount == Capacity()) throw EInvalidArgument(u"AutoSizeCalc: index exceed the capacity");
    TItem& Item = FItems[size_t(FCount)];
    Item.Size = std::max(ASize, AMinSize);
    Item.MinSize = AMinSize;
    // Equal limits give the passes no room to move a fixed item off its minimum.
    Item.MaxSize = !AResizable ? AMinSize : AMaxSize == 0 ? INT_MAX : AMaxSize;
    ++FCount;
}

Int64 TZOLAutoSizeCalculator::Sum() const
{
    // Items may be as large as INT_MAX, so two of them already overflow 32 bits; TotalSize clamps
    // the sum back.
    Int64 Result = 0;
    for (Integer I = 0; I < FCount; ++I)
        Result += FItems[size_t(I)].Size;
    return Result;
}

Integer TZOLAutoSizeCalculator::TotalSize() const
{
    return Integer(std::clamp<Int64>(Sum(), INT_MIN, INT_MAX));
}

void TZOLAutoSizeCalculator::Calculate()
{
    // Without a length to share, items fall back to their minimums; this also keeps 0 from
    // becoming the divisor in ProportionalPasses.
    if (AvailableSize <= 0) {
        for (Integer I = 0; I < FCount; ++I)
            FItems[size_t(I)].Size = FItems[size_t(I)].MinSize;
        return;
    }
    // The order matters: the first step closes large gaps quickly, and the second settles the few
    // units that rounding leaves.
    ProportionalPasses();
    UnitPasses();
}

void TZOLAutoSizeCalculator::ProportionalPasses()
{
    Int64 PreviousDelta = 0;
    for (bool First = true;; First = false) {
        const Int64 Delta = AvailableSize - Sum();
        // Stops when less than one unit per item is left, or when the last pass changed nothing in
        // the total because limits hold the items.
        if (std::llabs(Delta) < FCount || Delta == 0 || (!First && Delta == PreviousDelta)) return;
        // Sums beyond 32 bits only come from absurd item sizes; their passes stay defined.
        const Integer D = Integer(std::clamp<Int64>(Delta, -INT_MAX, INT_MAX));
        for (Integer I = 0; I < FCount; ++I) {
            TItem& Item = FItems[size_t(I)];
            // The change is measured against AvailableSize, not the current sum, so it takes
            // several passes to close a gap. Items of 20 and 30 in 100 have a Delta of 50 and
            // become 30 and 45; the next pass works on the remaining 25. An item of size 0 stays 0
            // here and can only grow in UnitPasses.
            const Int64 Size = Int64(Item.Size) + MulDiv(Item.Size, D, AvailableSize);
            // std::clamp needs ordered limits, so a maximum below the minimum counts as the
            // minimum.
            Item.Size = Integer(std::clamp<Int64>(Size, Item.MinSize, std::max(Item.MinSize, Item.MaxSize)));
        }
        PreviousDelta = Delta;
    }
}

void TZOLAutoSizeCalculator::UnitPasses()
{
    Int64 Delta = AvailableSize - Sum();
    while (Delta != 0) {
        const Int64 PassStart = Delta;
        const Integer Step = Delta > 0 ? 1 : -1;
        // Runs from the last item backwards, so later items get the odd units first: with 2 units
        // left and three free items, the last two gain 1 each.
        for (Integer I = FCount - 1; I >= 0 && Delta != 0; --I) {
            TItem& Item = FItems[size_t(I)];
            const Int64 Size = Int64(Item.Size) + Step;
            if (Size < Item.MinSize || Size > Item.MaxSize) continue;
            Item.Size = Integer(Size);
            Delta -= Step;
        }
        // A full pass without change means every item is at a limit. The total then stays
        // different from AvailableSize, as with two fixed items of 10 in a length of 50, and the
        // loop would otherwise never end.
        if (Delta == PassStart) return;
    }
}

// ---- TZOLSize ----

TZOLSize::TZOLSize(TNotifyEvent AOnChange) : OnChange(AOnChange) {}

void TZOLSize::Assign(TPersistent* Source)
{
    // Only the value is taken over; the default and the handlers stay this object's own. A null
    // Source fails the cast and goes to the inherited method.
    if (auto* Size = dynamic_cast<TZOLSize*>(Source))
        SetValue(Size->FValue);
    else
        inherited::Assign(Source);
}

void TZOLSize::Reset()
{
    // The default is validated like any other value, so OnValidate may alter it.
    SetValue(FDefaultValue);
}

UnicodeString TZOLSize::ToString() const
{
    return zoPointToString({FValue.cx, FValue.cy});
}

bool TZOLSize::IsEmpty() const
{
    return FValue.cx == 0 || FValue.cy == 0;
}

void TZOLSize::SetValue(TSize AValue)
{
    // Validation comes before the comparison, so a value corrected back to the current one raises
    // no OnChange: with a width of 0, setting -5 changes nothing.
    Validate(AValue);
    if (AValue == FValue) return;
    // Stored before the notification, so that a handler reading Value sees the new size.
    FValue = AValue;
    DoChanged();
}

Integer TZOLSize::GetAll() const
{
    // A result of 0 can mean two zero sides or two different ones.
    return FValue.cx == FValue.cy ? FValue.cx : 0;
}

void TZOLSize::SetAll(Integer AValue)
{
    // Both sides change in a single SetValue, which gives one OnChange at most.
    SetValue({AValue, AValue});
}

Integer TZOLSize::GetHeight() const
{
    return FValue.cy;
}

void TZOLSize::SetHeight(Integer AValue)
{
    SetValue({FValue.cx, AValue});
}

Integer TZOLSize::GetWidth() const
{
    return FValue.cx;
}

void TZOLSize::SetWidth(Integer AValue)
{
    SetValue({AValue, FValue.cy});
}

void TZOLSize::DoChanged()
{
    if (OnChange) OnChange(this);
}

void TZOLSize::Validate(TSize& AValue)
{
    // The handler receives sides that are already 0 or more, but what it returns isn't clamped
    // again.
    AValue.cx = std::max(AValue.cx, 0);
    AValue.cy = std::max(AValue.cy, 0);
    if (OnValidate) OnValidate(this, AValue);
}

bool TZOLSize::IsHeightStored() const
{
    return FValue.cy != FDefaultValue.cy;
}

bool TZOLSize::IsWidthStored() const
{
    return FValue.cx != FDefaultValue.cx;
}

// ---- TZOLRect ----

namespace {

// Index 0 left, 1 top, 2 right, 3 bottom.
template <class TAnyRect> auto& SideOf(TAnyRect& R, Integer AIndex)
{
    // The reference is const for a const rectangle and writable otherwise, so one function serves
    // both reading and writing. Any index outside 0 to 2 means the bottom.
    switch (AIndex) {
    case 0:
        return R.Left;
    case 1:
        return R.Top;
    case 2:
        return R.Right;
    default:
        return R.Bottom;
    }
}

} // namespace

TZOLRect::TZOLRect(TNotifyEvent AOnChange) : OnChange(AOnChange) {}

// Until Reset or a setter runs, the value differs from a nonzero default, so those sides count as
// stored.
TZOLRect::TZOLRect(TNotifyEvent AOnChange, const TRect& ADefault)
    : OnChange(AOnChange), FDefaultValue(ADefault)
{}

void TZOLRect::Assign(TPersistent* Source)
{
    if (auto* R = dynamic_cast<TZOLRect*>(Source))
        SetValue(R->FValue);
    else
        inherited::Assign(Source);
}

void TZOLRect::Reset()
{
    SetValue(FDefaultValue);
}

UnicodeString TZOLRect::ToString() const
{
    return zoRectToString(FValue);
}

void TZOLRect::SetValue(TRect AValue)
{
    // Unlike TZOLSize, negative sides pass unless OnValidate changes them.
    Validate(AValue);
    if (AValue == FValue) return;
    FValue = AValue;
    DoChanged();
}

Integer TZOLRect::GetAll() const
{
    const TRect& V = FValue;
    return V.Left == V.Top && V.Left == V.Right && V.Left == V.Bottom ? V.Left : 0;
}

void TZOLRect::SetAll(Integer AValue)
{
    SetValue(zoRectAll(AValue));
}

Integer TZOLRect::GetSide(Integer AIndex) const
{
    return SideOf(FValue, AIndex);
}

void TZOLRect::SetSide(Integer AIndex, Integer AValue)
{
    // The side is changed in a copy; written straight into FValue, it would make SetValue's
    // comparison find no difference and skip OnChange.
    TRect Value = FValue;
    SideOf(Value, AIndex) = AValue;
    SetValue(Value);
}

void TZOLRect::DoChanged()
{
    if (OnChange) OnChange(this);
}

void TZOLRect::Validate(TRect& AValue)
{
    if (OnValidate) OnValidate(this, AValue);
}

bool TZOLRect::IsSideStored(Integer AIndex) const
{
    // Each side is compared on its own, so a rectangle that differs from its default in one side
    // stores just that side.
    return SideOf(FValue, AIndex) != SideOf(FDefaultValue, AIndex);
}
