/*
 * Turns mouse input into a position between 0 and 100 percent, passes it to the service behind the
 * "Action" pin and draws the result as a track with a thumb or as a knob. The base slider holds no
 * position of its own: reads go to the service, and writes go through one method that clamps,
 * snaps and blocks re-entry. A press starts a drag whose tracked value is either written at each
 * move (live tracking) or kept aside until the button is released. Derived sliders supply the
 * conversion from a point to a position and the painting, both of which depend on the drag state.
 * The hint window shown on the way is created on demand and freed when the drag ends, the pointer
 * leaves or the window has hidden itself.
 */
#include "VOZ.Controls.Sliders.h"

#include "VOZ.Animations.h"
#include "VOZ.Forms.Base.h"
#include "VOZ.Hints.h"
#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.Threading.h"
#include "ZOL.UI.Application.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Application.h"

#include "RTL.Math.h"

#include <algorithm>
#include <cmath>

RTL_DEFINE_CLASS(TVOZBindingActionScrollToSliderAdapter);
RTL_DEFINE_CLASS(TVOZCustomSliderBindings);

RTL_PUBLISH(TVOZCustomSlider)
{
    // Not stored, because the value belongs to the service behind the pin and not to the control.
    P.Property(u"Position", &TVOZCustomSlider::Position, &TVOZCustomSlider::SetPosition)
        .Default(0.0f)
        .Stored(false);
}

RTL_PUBLISH(TVOZCustomTrackingSlider)
{
    P.Property(u"AllowFading", &TVOZControl::AllowFading, &TVOZControl::SetAllowFading).Default(true);
    P.Property(u"Color", &TVOZControl::Color, &TVOZControl::SetColor);
    P.Property(u"ColorProgress", &TVOZCustomTrackingSlider::ColorProgress,
               &TVOZCustomTrackingSlider::SetColorProgress);
    P.Property(u"Orientation", &TVOZCustomTrackingSlider::Orientation,
               &TVOZCustomTrackingSlider::SetOrientation)
        .Default(TZOLOrientation::oHorizontal);
    P.Property(u"ProgressFillingMode", &TVOZCustomTrackingSlider::ProgressFillingMode,
               &TVOZCustomTrackingSlider::SetProgressFillingMode)
        .Default(TVOZSkinFillMode::pfmOverlay);
    P.Property(u"Segmentation", &TVOZCustomTrackingSlider::Segmentation,
               &TVOZCustomTrackingSlider::SetSegmentation)
        .Default(0);
    P.Property(u"SkinThumb", &TVOZCustomTrackingSlider::SkinThumb, &TVOZCustomTrackingSlider::SetSkinThumb);
    P.Property(u"SkinThumbCenterOffset", &TVOZCustomTrackingSlider::SkinThumbCenterOffset,
               &TVOZCustomTrackingSlider::SetSkinThumbCenterOffset)
        .Default(0);
}

RTL_REGISTER_CLASS(TVOZSlider);

RTL_PUBLISH(TVOZSliderMasked)
{
    // Both values are read-only and follow from the frame count of the skin, so there is nothing
    // to store.
    P.Property(u"AnimationFrameCount", &TVOZSliderMasked::AnimationFrameCount).Stored(false);
    P.Property(u"MaskFrameIndex", &TVOZSliderMasked::MaskFrameIndex).Stored(false);
    P.Property(u"FlipHorizontally", &TVOZControl::FlipHorizontally, &TVOZControl::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZControl::FlipVertically, &TVOZControl::SetFlipVertically)
        .Default(false);
}

// ---- TVOZBindingActionScrollToSliderAdapter ----

TVOZBindingActionScrollToSliderAdapter::TVOZBindingActionScrollToSliderAdapter(
    IVOZBindingServiceActionScroll* AService)
    : FService(AService)
{}

// Reduces the scroll range to the positions that can be reached and gives each an equal share of
// 100 percent. With a minimum of 0, a maximum of 109 and a page of 10, the last position is 99,
// there are 100 steps and the factor is 1, so position 25 reads as 25 percent.
bool TVOZBindingActionScrollToSliderAdapter::GetRange(Integer& AMin, Integer& ASteps, Integer& ALine,
                                                      Integer& APosition, float& AFactor)
{
    Integer Max = 0, Page = 0;
    FService->GetScrollInfo(AMin, Max, Page, ALine, APosition);
    const Integer Last = Max - Page;
    // A page larger than the range leaves no position. From here on there is at least one step, so
    // the division below cannot be by zero.
    if (Last < AMin) return false;
    ASteps = Last - AMin + 1;
    AFactor = 100.0f / float(ASteps);
    return true;
}

float TVOZBindingActionScrollToSliderAdapter::GetPosition()
{
    Integer Min = 0, Steps = 0, Line = 0, Position = 0;
    float Factor = 0;
    if (!GetRange(Min, Steps, Line, Position, Factor)) return 0;
    return float(Position - Min) * Factor;
}

float TVOZBindingActionScrollToSliderAdapter::GetStep()
{
    Integer Min = 0, Steps = 0, Line = 0, Position = 0;
    float Factor = 0;
    if (!GetRange(Min, Steps, Line, Position, Factor)) return 0;
    return float(Line) * Factor;
}

void TVOZBindingActionScrollToSliderAdapter::SetPosition(float APosition)
{
    Integer Min = 0, Steps = 0, Line = 0, Position = 0;
    float Factor = 0;
    if (!GetRange(Min, Steps, Line, Position, Factor)) return;
    // Rounded because the scroll service takes whole steps. With a minimum of 10 and 200 steps, 50
    // percent scrolls to 110.
    FService->Scroll(Integer(Round(double(Min) + double(APosition) / 100.0 * double(Steps))));
}

// ---- TVOZCustomSlider ----

TVOZCustomSlider::TVOZCustomSlider(TComponent* AOwner) : TImplements(AOwner)
{
    SetCursor(SmallInt(crHandPoint));
}

TVOZCustomSlider::~TVOZCustomSlider()
{
    // A call to FreeHiddenTrackingHint may still be queued for this object and must not run once
    // it is gone.
    TZOLMainThread::Unsubscribe(this);
    FreeTrackingHint();
}

TVOZBindings* TVOZCustomSlider::CreateBindings()
{
    return TVOZCustomSliderBindings::Create(this);
}

void TVOZCustomSlider::RegisterPins()
{
    TImplements::RegisterPins();
    Bindings()->RegisterPin(u"Action", TVOZBindings::TChangeHandler([this] {
                                UpdateEnabledFromAccessibility();
                                Invalidate();
                            }),
                            vbpfAction);
}

void TVOZCustomSlider::ActionServiceChanged()
{
    // Cleared first, so that the slider is left without a service when neither kind is found
    // below.
    FService.Reset();
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    // A real slider service is preferred. Supports has already stored it in FService, so this
    // branch has nothing left to do.
    if (Bindings()->QueryService(u"Action", IVOZBindingServiceActionSlider::IID, Link, Service) &&
        Supports(Service.get(), FService)) {
    } else if (TInterfacePtr<IVOZBindingServiceActionScroll> Scroll;
               Bindings()->QueryService(u"Action", IVOZBindingServiceActionScroll::IID, Link, Service) &&
               Supports(Service.get(), Scroll)) {
        // The adapter keeps its own reference to the scroll service, so holding the adapter in
        // FService is enough.
        FService = TVOZBindingActionScrollToSliderAdapter::Create(Scroll.get());
    }
    Invalidate();
}

void TVOZCustomSlider::ActionServiceReset()
{
    FService.Reset();
}

// ---- Position ----

float TVOZCustomSlider::Position()
{
    return FService ? FService->GetPosition() : 0.0f;
}

void TVOZCustomSlider::SetPosition(float AValue)
{
    // Writing to the service may lead back here through a change notification. The nested call is
    // dropped, so the outer write is not overridden halfway.
    if (FState & vssWriting) return;
    AValue = std::clamp(AValue, 0.0f, 100.0f);
    // Wheel steps are not snapped, as they could never leave the default position: from a default
    // of 50, a step of 3 gives 53, which lies within the snap distance and would return to 50.
    if ((FState & vssUserSetting) && !(FState & vssWheel)) SnapPosition(AValue);
    if (!FService || AValue == FService->GetPosition()) return;
    FState |= vssWriting;
    // The flag must also be cleared when the service throws, or every later write would be
    // ignored.
    try {
        FService->SetPosition(AValue);
    } catch (...) {
        FState &= Byte(~vssWriting);
        throw;
    }
    FState &= Byte(~vssWriting);
}

void TVOZCustomSlider::UserSetPosition(float APosition)
{
    // A nested call is ignored, so only the call that set the flag clears it.
    if (FState & vssUserSetting) return;
    FState |= vssUserSetting;
    SetPosition(APosition);
    FState &= Byte(~vssUserSetting);
}

// Both ends of the snap distance count: with a default of 50, values from 45 to 55 become 50.
// Without a service or a default position the value stays as it is.
void TVOZCustomSlider::SnapPosition(float& APosition)
{
    if (float Default = 0;
        FService && FService->GetDefaultPosition(Default) && std::fabs(APosition - Default) <= SnapDistance)
        APosition = Default;
}

UnicodeString TVOZCustomSlider::GetPositionText(float APosition)
{
    return FService ? FService->GetPositionText(APosition) : UnicodeString();
}

// ---- Tracking ----

bool TVOZCustomSlider::TrackPoint(const TPoint& APoint)
{
    // The offset moves the pointer to the place that counts for the position. When the point gives
    // no position, FTrackingPosition keeps its last value, which the masked knob also compares
    // with to detect a jump over its seam.
    return PointToPosition(APoint.X + FHitOffset.X, APoint.Y + FHitOffset.Y, FTrackingPosition);
}

void TVOZCustomSlider::StartTracking(const TPoint& APoint)
{
    if (Tracking()) return;
    Application()->CancelHint();
    if (FTrackingHint) FTrackingHint->Hide();
    FState |= vssTracking;
    ShowTrackingHint(APoint, 0);
    Invalidate();
}

void TVOZCustomSlider::StopTracking()
{
    // Done before the test below, because a wheel step shows the same hint without any drag.
    FreeTrackingHint();
    if (!Tracking()) return;
    FState &= Byte(~vssTracking);
    Invalidate();
}

void TVOZCustomSlider::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    TImplements::MouseDown(AButton, AShift, APoint);
    if (AButton != TMouseButton::mbLeft || AShift.Contains(TShiftStateItem::ssDouble)) return;
    // Starts from the service's position, so that a press on a point without a position does not
    // carry over the value of an earlier drag.
    FTrackingPosition = Position();
    (void)TrackPoint(APoint);
    // Tracking begins only after the first point has been converted. The masked knob rejects large
    // jumps while tracking, but a press may jump anywhere, for example from 10 to 90.
    StartTracking(APoint);
    // Handles the press as a first move, so that with live tracking a plain click already sets the
    // position.
    MouseMove(AShift, APoint);
}

void TVOZCustomSlider::MouseMove(TShiftState AShift, const TPoint& APoint)
{
    TImplements::MouseMove(AShift, APoint);
    if (!Tracking() || !TrackPoint(APoint)) return;
    // With live tracking each move is written, and snapping happens inside SetPosition. Otherwise
    // the value is only snapped and shown here, and MouseUp writes it.
    if (FService && FService->GetLiveTracking()) {
        UserSetPosition(FTrackingPosition);
        // The write can end the drag, for example when it leads to the control being disabled, and
        // then no hint may appear again.
        if (Tracking()) ShowTrackingHint(APoint, 0);
    } else {
        SnapPosition(FTrackingPosition);
        ShowTrackingHint(APoint, 0);
    }
    Invalidate();
}

void TVOZCustomSlider::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    // Click handlers and the service may destroy the control, so its members are touched only
    // while the guard still holds it.
    const TVOZScopedWeakReference<TVOZCustomSlider> Guard(this);
    TImplements::MouseUp(AButton, AShift, APoint);
    if (!Guard.Get()) return;
    if (AButton == TMouseButton::mbLeft && Tracking()) {
        // The position is computed anew from the release point and snapped on the way to the
        // service. If that point gives no position, the drag ends without a further write.
        if (TrackPoint(APoint)) UserSetPosition(FTrackingPosition);
    } else if (AButton == TMouseButton::mbRight && !HasContextMenu(TMouseButton::mbRight)) {
        // The default goes straight to the service, without clamping or snapping. A context menu
        // on the right button takes precedence over this reset.
        if (float Default = 0; FService && FService->GetDefaultPosition(Default))
            FService->SetPosition(Default);
    }
    if (Guard.Get()) StopTracking();
}

void TVOZCustomSlider::MouseHover(bool AEntered)
{
    TImplements::MouseHover(AEntered);
    if (!AEntered) FreeTrackingHint();
}

// Steps from the service's current position and not from the pointer, and does nothing during a
// drag, which would otherwise compete for the same value.
void TVOZCustomSlider::MouseWheel(TShiftState, bool AUp)
{
    if (!Enabled() || Tracking()) return;
    FState |= vssUserSetting | vssWheel;
    const float Step = FService ? FService->GetStep() : WheelStepWithoutService;
    SetPosition(Position() + (AUp ? Step : -Step));
    // The hint gets a hide delay, since no button release follows a wheel step to remove it.
    ShowTrackingHint(GetCursorPos(), WheelHintTime);
    FState &= Byte(~(vssUserSetting | vssWheel));
}

void TVOZCustomSlider::Click()
{
    if (!FService) TImplements::Click();
}

void TVOZCustomSlider::DoChanged(Byte AChanges)
{
    TImplements::DoChanged(AChanges);
    // Any change of the enabled state abandons a drag, and a value tracked without live tracking
    // is then not written.
    if (AChanges & vccEnabled) StopTracking();
}

// ---- Hints ----

TPoint TVOZCustomSlider::GetHintPoint(const TPoint&)
{
    return ClientToScreen({Width() / 2, 0});
}

void TVOZCustomSlider::GetHint(TVOZHintData& AData, const TPoint& APoint)
{
    TImplements::GetHint(AData, APoint);
    // A text from the base wins. Otherwise the hint tells the position under the pointer, which is
    // where a click would go, and not the current one.
    if (AData.Text.empty()) {
        float Value = 0;
        if (PointToPosition(APoint.X + FHitOffset.X, APoint.Y + FHitOffset.Y, Value))
            AData.Text = GetPositionText(Value);
    }
    if (float Default = 0;
        !HasContextMenu(TMouseButton::mbRight) && FService && FService->GetDefaultPosition(Default))
        AData.SecondExtraText = GetPositionText(Default);
}

void TVOZCustomSlider::ShowTrackingHint(const TPoint& APoint, Integer AHideDelay)
{
    if (!Application()->ShowHint() || TVOZDesigner::IsActive()) return;
    TVOZHintData Data;
    GetHint(Data, APoint);
    const UnicodeString Text = LocalizeSkinText(Data.Text);
    // A service may have no text for its positions, as the scroll adapter does. The window is then
    // hidden but kept for reuse.
    if (Text.empty()) {
        if (FTrackingHint) FTrackingHint->Hide();
        return;
    }
    if (!FTrackingHint) {
        FTrackingHint = TVOZHintWindow::Create(nullptr);
        FTrackingHint->OnHide = TDelegate<void()>(this, &TVOZCustomSlider::TrackingHintHidden);
    }
    const TPoint At = GetHintPoint(APoint);
    FTrackingHint->ShowHintNear(Text, TRect(At, At), 1, 0, AHideDelay);
}

void TVOZCustomSlider::FreeTrackingHint()
{
    if (!FTrackingHint) return;
    // The handler is detached first so that destroying the window cannot queue another release,
    // and the field is emptied before the deletion so that nothing reached from there sees a dying
    // window.
    FTrackingHint->OnHide = {};
    delete std::exchange(FTrackingHint, nullptr);
}

void TVOZCustomSlider::TrackingHintHidden()
{
    // The window is inside its own hide; it is freed from the queue.
    TZOLMainThread::RunPostponed(TThreadMethod(this, &TVOZCustomSlider::FreeHiddenTrackingHint), this);
}

void TVOZCustomSlider::FreeHiddenTrackingHint()
{
    // The window may have been shown again between its hiding and this queued call, and is then
    // kept.
    if (FTrackingHint && !FTrackingHint->Visible()) FreeTrackingHint();
}

// ---- TVOZCustomTrackingSlider ----

TVOZCustomTrackingSlider::TVOZCustomTrackingSlider(TComponent* AOwner)
    : TImplements(AOwner), FColorProgress(CreateResourceColor(this, claNone)),
      FSkinThumb(TVOZTexture::Create(this))
{
    TVOZTextureAssignedValues Available = Skin()->AvailableValues();
    Available.Exclude(TVOZTextureAssignedValue::atavHitTest);
    Available.Exclude(TVOZTextureAssignedValue::atavCover);
    Available.Include(TVOZTextureAssignedValue::atavColor);
    Skin()->SetAvailableValues(Available);
    FSkinThumb->SetAvailableValues({TVOZTextureAssignedValue::atavMask, TVOZTextureAssignedValue::atavColor});
    FSkinThumb->OnChange = TNotifyEvent(this, &TVOZCustomTrackingSlider::TextureChanged);
}

TVOZCustomTrackingSlider::~TVOZCustomTrackingSlider()
{
    // Detached first, so that freeing the thumb cannot notify a control that is already being
    // destroyed.
    FSkinThumb->OnChange = {};
    delete FSkinThumb;
    delete FColorProgress;
}

void TVOZCustomTrackingSlider::BeforeDestruction()
{
    TImplements::BeforeDestruction();
    // A running fade must not outlive the control it repaints. SetHoverState starts no new one
    // once the component is being destroyed.
    TVOZAnimations::Stop(this);
}

// ---- Geometry ----

bool TVOZCustomTrackingSlider::HasThumb() const
{
    TZOLSkinImageSetItem* Image = FSkinThumb->Image();
    return Image && !Image->IsEmpty();
}

TSize TVOZCustomTrackingSlider::ThumbSize() const
{
    return FSkinThumb->GetFrameSize();
}

TRect TVOZCustomTrackingSlider::ThumbVisualRect() const
{
    const TSize Size = ThumbSize();
    TRect R(0, 0, Size.cx, Size.cy);
    if (TZOLSkinImageSetItem* Image = FSkinThumb->Image()) {
        // Only the content of the image counts as the thumb, without margins such as a shadow. A
        // frame 20 wide with offsets of 3 on both sides has a visual part from 3 to 17, so its
        // length along the track is 14.
        const TRect Offsets = zoScaleRectByDpi(Image->ContentOffsets(), FSkinThumb->ImageDPI());
        R = {R.Left + Offsets.Left, R.Top + Offsets.Top, R.Right - Offsets.Right, R.Bottom - Offsets.Bottom};
    }
    return R;
}

Integer TVOZCustomTrackingSlider::ThumbLength() const
{
    if (!HasThumb()) return 0;
    const TRect R = ThumbVisualRect();
    return Vertical() ? R.Height() : R.Width();
}

// Gives the pixel of the thumb's centre, which travels the content length less one thumb, so that
// the thumb stays inside at both ends. With content from 0 to 210 and a thumb of 10, position 25
// gives 5 + 0.25 * 200 = 55. A vertical track has 100 percent at the top.
Integer TVOZCustomTrackingSlider::PositionToPixel(float APosition)
{
    const TRect Content = GetContentRect();
    // A disabled slider draws no thumb, so its progress uses the whole content length.
    const double T = Enabled() ? ThumbLength() : 0;
    if (Vertical())
        return Integer(
            std::trunc(Content.Top + T / 2 + (100.0 - APosition) / 100.0 * (Content.Height() - T)));
    return Integer(std::trunc(Content.Left + T / 2 + APosition / 100.0 * (Content.Width() - T)));
}

// The inverse of PositionToPixel for an enabled slider: with content from 0 to 210 and a thumb of
// 10, X = 55 gives (55 - 5) * 100 / 200 = 25. Points beyond the ends count as the ends, so a drag
// may leave the control.
bool TVOZCustomTrackingSlider::PointToPosition(Integer X, Integer Y, float& APosition)
{
    const TRect Content = GetContentRect();
    const Integer P = Vertical() ? Y - Content.Top : X - Content.Left;
    const Integer L = Vertical() ? Content.Height() : Content.Width();
    const double T = ThumbLength();
    const double R = L - T;
    // The thumb fills the track and has no room to move, so the position is 0 and the division
    // below is avoided.
    if (R < 1) {
        APosition = 0;
        return true;
    }
    const double Value = std::clamp(std::min(std::max(P, 0), L) - T / 2, 0.0, R) * 100.0 / R;
    APosition = float(Vertical() ? 100.0 - Value : Value);
    return true;
}

// Places the frame so that the centre of its visual part, not of the whole frame, lies on the
// pixel. With a visual part from 4 to 20 the centre is 12, so pixel 55 puts the left edge at 43.
// Across the track the thumb takes the full client size.
TRect TVOZCustomTrackingSlider::GetThumbRect(Integer APixel)
{
    const TSize Size = ThumbSize();
    const TRect Visual = ThumbVisualRect();
    TRect R = GetClientRect();
    if (Vertical()) {
        R.Top = APixel - (Visual.Top + Visual.Bottom) / 2;
        R.Bottom = R.Top + Size.cy;
    } else {
        R.Left = APixel - (Visual.Left + Visual.Right) / 2;
        R.Right = R.Left + Size.cx;
    }
    return R;
}

// The two rectangles meet at the position's pixel and together cover the whole control, including
// the margins around the content.
void TVOZCustomTrackingSlider::GetProgressRects(float APosition, TRect& AProgress, TRect& ARemainder)
{
    Integer Pixel = PositionToPixel(APosition);
    const TRect Content = GetContentRect();
    const Integer W = Width(), H = Height();
    if (Vertical()) {
        const Integer Bottom = H - Content.Bottom;
        if (FSegmentation > 0) {
            // Whole segments are counted from the bottom of the content, where 0 percent lies.
            // With a height of 100, a bottom margin of 5, pixel 42 and segments of 10, D is 53, is
            // cut to 50 and moves the pixel to 45.
            const Integer D = H - Pixel - Bottom;
            Pixel = H - (Bottom + (D - D % FSegmentation));
        }
        AProgress = {0, Pixel, W, H};
        ARemainder = {0, 0, W, Pixel};
    } else {
        if (FSegmentation > 0) {
            // Cut down to whole segments in pixels: with content starting at 5, pixel 58 and
            // segments of 10, D is 53 and the progress ends at 55.
            const Integer D = Pixel - Content.Left;
            Pixel = Content.Left + (D - D % FSegmentation);
        }
        AProgress = {0, 0, Pixel, H};
        ARemainder = {Pixel, 0, W, H};
    }
}

float TVOZCustomTrackingSlider::DisplayPosition()
{
    // With a thumb, the dragged value is shown by the thumb or its ghost, so the track stays at
    // the service's position. Without one, the track itself is the only feedback.
    return Tracking() && !HasThumb() ? TrackingPosition() : Position();
}

// The hit offset depends on the orientation and the DPI, so this must run again whenever either
// changes. An offset of 4 on a horizontal track makes a pointer at 60 count as 56.
void TVOZCustomTrackingSlider::UpdateThumbOffset()
{
    const Integer Offset = zoScaleByDpi(FSkinThumbCenterOffset, TargetDPI());
    SetHitOffset(Vertical() ? TPoint(0, -Offset) : TPoint(-Offset, 0));
    UpdateBoundsFromPlaceInfo();
    Invalidate();
}

void TVOZCustomTrackingSlider::DpiChanged()
{
    TImplements::DpiChanged();
    UpdateThumbOffset();
}

TPoint TVOZCustomTrackingSlider::GetHintPoint(const TPoint& APoint)
{
    if (Vertical()) return TImplements::GetHintPoint(APoint);
    // On a horizontal track the hint follows the pointer but stops at the ends of the control.
    return ClientToScreen({std::min(std::max(APoint.X, 0), Width()), 0});
}

bool TVOZCustomTrackingSlider::HasHotTrackFrames()
{
    return Skin()->FrameCount() >= 4;
}

// ---- Hit testing and hover ----

bool TVOZCustomTrackingSlider::HitTestPoint(const TVOZHitTestInfo& AInfo)
{
    if (TImplements::HitTestPoint(AInfo)) return true;
    if (!HasThumb()) return false;
    // The tested point is relative to the parent, while the thumb's rectangle is local.
    const TPoint P = AInfo.Point - GetBounds().TopLeft();
    const TRect R = GetThumbRect(PositionToPixel(Position()));
    switch (FSkinThumb->GetHitTestMode()) {
    case TZOLSkinImageHitTestMode::ihtmOpaque:
        return R.Contains(P);
    case TZOLSkinImageHitTestMode::ihtmMask:
        return R.Contains(P) && FSkinThumb->HitTestMask(R, P);
    case TZOLSkinImageHitTestMode::ihtmTransparent:
        break;
    }
    return false;
}

void TVOZCustomTrackingSlider::MouseMove(TShiftState AShift, const TPoint& APoint)
{
    // The base comes first: with live tracking it may move the position, and the thumb must be
    // tested at its new place.
    TImplements::MouseMove(AShift, APoint);
    Byte State = 0;
    if (GetClientRect().Contains(APoint)) State |= vshOverControl;
    if (HasThumb() && GetThumbRect(PositionToPixel(Position())).Contains(APoint)) State |= vshOverThumb;
    SetHoverState(State);
}

void TVOZCustomTrackingSlider::MouseHover(bool AEntered)
{
    TImplements::MouseHover(AEntered);
    if (!AEntered) SetHoverState(0);
}

void TVOZCustomTrackingSlider::SetHoverState(Byte AValue)
{
    if (AValue == FHoverState) return;
    const Byte Old = FHoverState;
    // Only leaving the thumb fades. Entering it switches at once, so that the reaction to the
    // pointer is immediate.
    if (IsFadingAllowed() && HasThumb() && (Old & vshOverThumb) && !(AValue & vshOverThumb) &&
        !ComponentState().Contains(TComponentStateItem::csDestroying)) {
        TVOZAnimations::Stop(this);
        const float At = Position();
        // PaintContent draws the running fade at this rectangle, so it must match the area both
        // frames are painted for.
        FFadeRect = GetThumbRect(PositionToPixel(At));
        auto* Animation = TVOZAnimation::Create(this, TZOLAnimatorFadeOut::Create(), -1);
        // The first frame shows the old hover state and the second the new one, both at the same
        // position, so that only the look of the thumb changes.
        PaintAt(Animation->Frame1(), FFadeRect,
                [&](TVOZRenderBuffer* ABuffer) { DrawThumb(ABuffer, At, Old, false, 255); });
        PaintAt(Animation->Frame2(), FFadeRect,
                [&](TVOZRenderBuffer* ABuffer) { DrawThumb(ABuffer, At, AValue, false, 255); });
        Animation->Run();
    }
    FHoverState = AValue;
    // Without a thumb or hot frames the hover state does not affect the picture, and no repaint is
    // needed.
    if (HasThumb() || HasHotTrackFrames()) Invalidate();
}

// ---- Painting ----

void TVOZCustomTrackingSlider::FillColor(TVOZRenderBuffer* ARenderer, const TRect& R, TAlphaColor AColor)
{
    if (AColor != claNone && AColor != claDefault && !R.IsEmpty()) ARenderer->FillRectangle(R, AColor);
}

void TVOZCustomTrackingSlider::Paint(TVOZRenderBuffer* ARenderer)
{
    TRect Progress, Remainder;
    GetProgressRects(DisplayPosition(), Progress, Remainder);
    const TRect Client = GetClientRect();
    const bool Replace = FProgressFillingMode == TVOZSkinFillMode::pfmReplace;
    TZOLSkinImageSetItem* Image = Skin()->Image();
    if (!Image || Image->IsEmpty()) {
        // In replace mode the track leaves out the progress area, so that a translucent progress
        // does not blend with the track beneath it.
        FillColor(ARenderer, Replace ? Remainder : Client, Color()->GetValue());
        FillColor(ARenderer, Progress, FColorProgress->GetValue());
        return;
    }
    // Frames come in pairs of track and progress: 0 and 1 normally, 2 and 3 under the pointer.
    const Integer Frame = (FHoverState & vshOverControl) && HasHotTrackFrames() ? 2 : 0;
    if (Replace)
        ARenderer->DrawTextureClipped(Client, Skin(), Frame, Remainder);
    else
        ARenderer->DrawTexture(Client, Skin(), Frame, 255);
    // Drawn at the full client size and clipped, so that the progress is uncovered as it grows and
    // not stretched.
    ARenderer->DrawTextureClipped(Client, Skin(), Frame + 1, Progress);
}

// Frames 0, 1 and 2 are normal, hovered and pressed. An optional frame 3 is for a pointer over the
// track but off the thumb; with three frames that case shows frame 0. The thumb is tested before
// the control, since both bits can be set together.
Integer TVOZCustomTrackingSlider::ThumbFrame(Byte AHoverState, bool APressed) const
{
    const Integer Count = FSkinThumb->FrameCount();
    if (Count < 3) return 0;
    if (APressed) return 2;
    if (AHoverState & vshOverThumb) return 1;
    if (AHoverState & vshOverControl) return Count >= 4 ? 3 : 0;
    return 0;
}

void TVOZCustomTrackingSlider::DrawThumb(TVOZRenderBuffer* ARenderer, float APosition, Byte AHoverState,
                                         bool APressed, Byte AAlpha)
{
    ARenderer->DrawTexture(GetThumbRect(PositionToPixel(APosition)), FSkinThumb,
                           ThumbFrame(AHoverState, APressed), AAlpha);
}

void TVOZCustomTrackingSlider::PaintContent(TVOZRenderBuffer* ARenderer)
{
    if (!Enabled() || !HasThumb()) return;
    if (!Tracking()) {
        // While a fade runs it draws the thumb itself, and a second thumb would cover it.
        if (!TVOZAnimations::Draw(this, ARenderer, FFadeRect))
            DrawThumb(ARenderer, Position(), FHoverState, false, 255);
    } else if (SliderService() && SliderService()->GetLiveTracking()) {
        DrawThumb(ARenderer, Position(), FHoverState, true, 255);
    } else {
        // The service has not been given the dragged value yet, so the thumb stays at the old
        // position and a translucent ghost shows where it would go.
        DrawThumb(ARenderer, Position(), 0, false, 255);
        DrawThumb(ARenderer, TrackingPosition(), FHoverState, true, GhostThumbAlpha);
    }
}

// ---- Published ----

void TVOZCustomTrackingSlider::SetColorProgress(TZOLResourceColor* AValue)
{
    FColorProgress->Assign(AValue);
}

void TVOZCustomTrackingSlider::SetOrientation(TZOLOrientation AValue)
{
    if (AValue == FOrientation) return;
    FOrientation = AValue;
    UpdateThumbOffset();
}

void TVOZCustomTrackingSlider::SetProgressFillingMode(TVOZSkinFillMode AValue)
{
    FProgressFillingMode = AValue;
    Invalidate();
}

void TVOZCustomTrackingSlider::SetSkinThumb(TVOZTexture* AValue)
{
    FSkinThumb->Assign(AValue);
}

void TVOZCustomTrackingSlider::SetSkinThumbCenterOffset(Integer AValue)
{
    if (AValue == FSkinThumbCenterOffset) return;
    FSkinThumbCenterOffset = AValue;
    UpdateThumbOffset();
}

// ---- TVOZSliderMasked ----

TVOZSliderMasked::TVOZSliderMasked(TComponent* AOwner) : TVOZCustomSlider(AOwner)
{
    Skin()->SetAvailableValues({TVOZTextureAssignedValue::atavMask});
}

Integer TVOZSliderMasked::AnimationFrameCount() const
{
    return Skin()->FrameCount() - 1;
}

Integer TVOZSliderMasked::FrameOf(float APosition) const
{
    const Integer N = Skin()->FrameCount();
    // The last frame is the mask and must never be shown as a position. With 102 frames, 50
    // percent gives trunc(50.5) = 50, while 100 percent gives 101 and is capped to 100. The lower
    // bound covers skins with fewer than two frames.
    return std::max(std::min(Integer(std::trunc(APosition / 100.0 * (N - 1))), N - 2), 0);
}

void TVOZSliderMasked::GetSizeConstraints(TVOZSizeConstraints& AConstraints)
{
    AConstraints.Reset();
    const TSize Frame = Skin()->GetFrameSize();
    // Equal limits fix the control to one frame, so that mask pixels match the pixels on screen.
    AConstraints.MinWidth = AConstraints.MaxWidth = Frame.cx;
    AConstraints.MinHeight = AConstraints.MaxHeight = Frame.cy;
}

bool TVOZSliderMasked::PointToPosition(Integer X, Integer Y, float& APosition)
{
    TZOLSkinImageSetItem* Image = Skin()->Image();
    if (!Image || Image->IsEmpty()) return false;
    // The point is local, so the flips mirror it inside the client rectangle.
    MirrorPoint(X, Y, true);
    const TRect Client = GetClientRect();
    const double CX = Width() / 2.0, CY = Height() / 2.0;
    // The walk moves at most one pixel per step along the longer axis: a point 30 pixels right of
    // the centre takes about 30 steps. The lower limit of 1 avoids a division by zero at the
    // centre itself.
    const double Step = 1.0 / std::max({std::fabs(X - CX), std::fabs(Y - CY), 1.0});
    const Integer Mask = MaskFrameIndex();
    for (double T = 0; T < 1; T += Step) {
        const auto PX = Integer(Round(X * (1 - T) + CX * T));
        const auto PY = Integer(Round(Y * (1 - T) + CY * T));
        TZOLPixel32 Pixel{};
        // Points outside the control are skipped and not refused, so a drag beyond the edge still
        // finds the mask on its way inwards.
        if (!Client.Contains(TPoint(PX, PY)) || !Image->HitTest(Client, PX, PY, Mask, 255, &Pixel)) continue;
        // The sum of the channels runs from 0 to 765 and is scaled to 0 to 100. A grey of 51 in
        // each channel sums to 153 and gives 20.
        const float Value = float(Integer(Pixel.R) + Pixel.G + Pixel.B) * 0.130718954248366f;
        // APosition comes in as the previous value. A drag from 95 to 3 would jump by 92 across
        // the seam, so it is refused and the knob stays near its end.
        if (Tracking() && std::fabs(Value - APosition) >= SeamJump) return false;
        APosition = Value;
        return true;
    }
    return false;
}

void TVOZSliderMasked::Paint(TVOZRenderBuffer* ARenderer)
{
    Integer Frame = 0;
    if (Enabled()) {
        // Without live tracking the service still holds the old value, so the knob itself turns to
        // the dragged one. A disabled knob shows frame 0 whatever the position.
        const bool Ghost = Tracking() && !(SliderService() && SliderService()->GetLiveTracking());
        Frame = FrameOf(Ghost ? TrackingPosition() : Position());
    }
    ARenderer->DrawTexture(GetClientRect(), Skin(), Frame, 255);
}
