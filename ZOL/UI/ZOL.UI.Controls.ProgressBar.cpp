/*
 * Turns either a value between two limits or a running position into fill rectangles, and paints
 * them with frames of one texture. SetValue, SetWaitingMode and TimerTick only change state and
 * invalidate; CalculateRects derives the geometry from that state, and Paint asks for it afresh on
 * every enabled paint. Paint draws the fill first, cuts its visible part out of the clip region
 * and then lays the background around it, so the order of these three steps matters.
 */
#include "ZOL.UI.Controls.ProgressBar.h"

#include "ZOL.Utils.DPIAware.h"

#include "RTL.Properties.h"

#include <algorithm>
#include <cmath>

RTL_PUBLISH(TZOLStyleProgress)
{
    using C = TZOLStyleProgress;
    P.Property(u"Texture", &C::GetTexture, &C::SetTexture).Index(0).Stored(&C::IsTextureStored);
}

RTL_PUBLISH(TZOLProgressBar)
{
    using C = TZOLProgressBar;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Max", &C::GetValue, &C::SetValue).Index(C::MaxIndex).Stored(&C::IsValueStored);
    P.Property(u"Min", &C::GetValue, &C::SetValue).Index(C::MinIndex).Stored(&C::IsValueStored);
    P.Property(u"Progress", &C::GetValue, &C::SetValue).Index(C::ProgressIndex).Stored(&C::IsValueStored);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"WaitingMode", &C::WaitingMode, &C::SetWaitingMode).Default(false);
    P.Property(u"OnClick", &C::OnClick, &C::OnClick);
    P.Property(u"OnDblClick", &C::OnDblClick, &C::OnDblClick);
    P.Property(u"OnMouseDown", &C::OnMouseDown, &C::OnMouseDown);
    P.Property(u"OnMouseMove", &C::OnMouseMove, &C::OnMouseMove);
    P.Property(u"OnMouseUp", &C::OnMouseUp, &C::OnMouseUp);
}

namespace {

constexpr Cardinal WaitingInterval = 30;
constexpr Integer WaitingStep = 5;
constexpr float Epsilon = 0.0001f;

// Values closer than that count as equal.
bool ValuesDiffer(float AOld, float ANew)
{
    // The tolerance is relative to the smaller magnitude but never below Epsilon. For 5000 and
    // 5000.4 it is 0.5, so they count as equal; near zero it is 0.0001.
    const float Tolerance = std::max(std::min(std::fabs(AOld), std::fabs(ANew)) * Epsilon, Epsilon);
    return std::fabs(AOld - ANew) > Tolerance;
}

TRect Intersected(const TRect& A, const TRect& B)
{
    TRect Result(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                 std::min(A.Bottom, B.Bottom));
    return Result.IsEmpty() ? TRect() : Result;
}

} // namespace

// ---- TZOLStyleProgress ----

void TZOLStyleProgress::InitializeResources()
{
    GetTexture(0)->InitializeDefaults(u"ProgressBar.Texture");
}

void TZOLStyleProgress::DrawBackground(TCanvas* Canvas, const TRect& R, bool Enabled)
{
    Texture()->Draw(Canvas, R, Enabled ? 0 : 2);
}

void TZOLStyleProgress::DrawProgress(TCanvas* Canvas, const TRect& R)
{
    Texture()->Draw(Canvas, R, 1);
}

// ---- TZOLProgressBar ----

TZOLProgressBar::TZOLProgressBar(TComponent* AOwner)
    : TZOLGraphicControl(AOwner), FStyle(TZOLStyleProgress::Create(this)), FTimer(TZOLTimer::Create(this))
{
    // The timer stays off until SetWaitingMode starts it.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(WaitingInterval);
    FTimer->SetOnTimer(TNotifyEvent(this, &TZOLProgressBar::TimerTick));
    SetAutoSize(true);
}

TZOLProgressBar::~TZOLProgressBar()
{
    delete FStyle;
}

float TZOLProgressBar::GetValue(Integer Index) const
{
    switch (Index) {
    case MaxIndex:
        return FMax;
    case MinIndex:
        return FMin;
    default:
        return FProgress;
    }
}

void TZOLProgressBar::SetValue(Integer Index, float Value)
{
    // Read before the switch overwrites the field, for the comparison at the end.
    const float Old = GetValue(Index);
    switch (Index) {
    case MaxIndex:
        FMax = Value;
        // With Min 10 and Max 50, setting Max to 4 leaves both at 4. The range is then 0 and
        // CalculateRects returns no fill.
        FMin = std::min(FMin, FMax);
        break;
    case MinIndex:
        FMin = Value;
        FMax = std::max(FMax, FMin);
        break;
    default:
        FProgress = Value;
        // Zero or a negative value leaves the waiting mode on, so resetting Progress does not stop
        // the block.
        if (Value > 0) SetWaitingMode(false);
        break;
    }
    if (ValuesDiffer(Old, Value)) Invalidate();
}

bool TZOLProgressBar::IsValueStored(Integer Index) const
{
    // Zero is the initial value of all three fields, so a value this close to it need not be
    // streamed.
    return std::fabs(GetValue(Index)) > Epsilon;
}

float TZOLProgressBar::GetRange() const
{
    if (FMax == 0 && FMin == 0) return 100;
    return FMax - FMin;
}

void TZOLProgressBar::SetWaitingMode(bool Value)
{
    // FWaitingPosition is not reset here, so a block that is started again goes on from where it
    // stopped.
    if (FWaitingMode == Value) return;
    FWaitingMode = Value;
    FTimer->SetEnabled(Value);
    Invalidate();
    Update();
}

TZOLProgressBarRects TZOLProgressBar::CalculateRects(const TRect& R) const
{
    TZOLProgressBarRects Result;
    const Integer Width = R.Width();
    if (FWaitingMode) {
        // With a width of 200, Half is 30. At P = 10 the block spans -20 to 40: Bar1 keeps 0 to
        // 40, and Bar2 shows the missing 20 pixels at 180 to 200.
        const Integer Half = Integer(std::trunc(Width * 0.3)) / 2;
        const Integer P = FWaitingPosition;
        Result.Bar1 = Intersected(Rect(R.Left + P - Half, R.Top, R.Left + P + Half, R.Bottom), R);
        if (P < Half)
            Result.Bar2 = Intersected(Bounds(R.Left + Width + P - Half, R.Top, 2 * Half, R.Height()), R);
        else if (P > Width - Half)
            Result.Bar2 = Intersected(Bounds(R.Left + P - Width - Half, R.Top, 2 * Half, R.Height()), R);
    } else if (const float Range = GetRange(); Range > 0) {
        // Progress may lie outside the limits, so the share is clamped. With all limits at 0 and
        // Progress 25, a width of 200 gives a fill of 50 pixels.
        const float Share = std::clamp((FProgress - FMin) / Range, 0.0f, 1.0f);
        Result.Bar1 = Intersected(Bounds(R.Left, R.Top, Integer(std::trunc(Width * Share)), R.Height()), R);
    }
    // The clips are copied before the bars are widened. A fill ending at 40 with a right offset of
    // 3 is drawn to 43, but its clip ends at 40, so the background covers the last 3 pixels.
    Result.Clip1 = Result.Bar1;
    Result.Clip2 = Result.Bar2;
    TZOLResourceTexture* Texture = FStyle->Texture();
    const TRect Offsets = Texture->Image()
                              ? zoScaleRectByDpi(Texture->Image()->ContentOffsets(), Texture->ImageDPI())
                              : TRect();
    for (TRect* Bar : {&Result.Bar1, &Result.Bar2}) {
        if (Bar->IsEmpty()) continue;
        if (Bar->Left > R.Left) Bar->Left -= Offsets.Left;
        if (Bar->Right < R.Right) Bar->Right += Offsets.Right;
    }
    return Result;
}

bool TZOLProgressBar::CanAutoSize(Integer&, Integer& NewHeight)
{
    NewHeight = zoScaleByDpi(16, CurrentPPI());
    return true;
}

void TZOLProgressBar::SetTargetDPI(Integer Value)
{
    FStyle->SetTargetDPI(Value);
    AdjustSize();
}

void TZOLProgressBar::UpdateTransparency()
{
    TZOLSkinImageSetItem* Image = FStyle->Texture()->Image();
    TControlStyle Style = ControlStyle();
    // An opaque control promises to fill its whole rectangle, which a texture with alpha cannot
    // do.
    if (Image && Image->HasAlpha())
        Style.Exclude(TControlStyleItem::csOpaque);
    else
        Style.Include(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

void TZOLProgressBar::Paint()
{
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    // A disabled bar shows its own background frame and no fill.
    if (!Enabled()) return FStyle->DrawBackground(C, R, false);
    const HDC DC = C->GetHandle();
    const HRGN Saved = zoSaveClipRegion(DC);
    try {
        const TZOLProgressBarRects Rects = CalculateRects(R);
        for (const TRect& Bar : {Rects.Bar1, Rects.Bar2})
            if (!Bar.IsEmpty()) FStyle->DrawProgress(C, Bar);
        for (const TRect& Clip : {Rects.Clip1, Rects.Clip2})
            if (!Clip.IsEmpty()) zoExcludeClipRect(DC, Clip);
        FStyle->DrawBackground(C, R, true);
    } catch (...) {
        // The exclusions would otherwise stay on the device context and cut into whatever is drawn
        // next.
        zoRestoreClipRegion(DC, Saved);
        throw;
    }
    zoRestoreClipRegion(DC, Saved);
}

void TZOLProgressBar::TimerTick(TObject*)
{
    FWaitingPosition += WaitingStep;
    // The block looks the same at 0 and at Width, half at each end, so the wrap is not seen as a
    // jump.
    if (FWaitingPosition > Width()) FWaitingPosition = 0;
    Invalidate();
}
