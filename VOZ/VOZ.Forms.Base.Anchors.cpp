// Placement anchors and the master-form pin.

#include "VOZ.Forms.Base.h"

#include "VOZ.Manager.h"

#include "UI.Screen.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.UI.Monitors.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"

#include <algorithm>
#include <limits>

RTL_DEFINE_CLASS(TVOZFormPlaceAnchors);
RTL_PUBLISH(TVOZFormMasterFormPin)
{
    P.Property(u"Pinned", &TVOZFormMasterFormPin::Pinned, &TVOZFormMasterFormPin::SetPinned).Default(false);
}

namespace {

// Far beyond any screen, and far enough inside the 32-bit range that rectangles placed by such an
// offset still have room for their size.
constexpr Integer MaxOffset = 1 << 28;

// AValue * ANum / ADen rounded, saturated at +-MaxOffset instead of overflowing.
Integer ScaleSaturated(Integer AValue, Integer ANum, Integer ADen)
{
    // No ratio can be formed with a zero divisor, so the value is kept unscaled and just limited.
    if (ADen == 0) return std::clamp(AValue, -MaxOffset, MaxOffset);
    // The size of the result is checked in floating point first, where the product cannot
    // overflow; MulDiv is reached only for results inside the limits.
    const double Exact = double(AValue) * double(ANum) / double(ADen);
    if (Exact >= MaxOffset) return MaxOffset;
    if (Exact <= -MaxOffset) return -MaxOffset;
    return MulDiv(AValue, ANum, ADen);
}

// Takes the content margins off window bounds. Inflated is the exact inverse, so a rectangle
// passed through both comes back unchanged.
TRect Deflated(const TRect& R, const TRect& AMargins)
{
    return {R.Left + AMargins.Left, R.Top + AMargins.Top, R.Right - AMargins.Right,
            R.Bottom - AMargins.Bottom};
}

TRect Inflated(const TRect& R, const TRect& AMargins)
{
    return {R.Left - AMargins.Left, R.Top - AMargins.Top, R.Right + AMargins.Right,
            R.Bottom + AMargins.Bottom};
}

} // namespace

void voMoveIntoWorkArea(TRect& ARect, const TRect& AMargins)
{
    TZOLMonitorInfo Nearest;
    MonitorGetByPoint(Nearest, ARect.CenterPoint());
    const TRect& Area = Nearest.WorkArea;
    // The margins may hang over the edge, so the content is what must fit. With an area of 0 to
    // 1920, margins of 10 and a 300 wide window at 1800, the limit is 1920 + 10 - 300 = 1630. The
    // maximum is taken last, so a window too wide for the area keeps its left edge inside and
    // sticks out at the right; the same goes for the top. The size is not changed.
    const Integer Left = std::max(Area.Left - AMargins.Left,
                                  std::min(ARect.Left, Area.Right + AMargins.Right - ARect.Width()));
    const Integer Top = std::max(Area.Top - AMargins.Top,
                                 std::min(ARect.Top, Area.Bottom + AMargins.Bottom - ARect.Height()));
    ARect.Offset(Left - ARect.Left, Top - ARect.Top);
}

// ---- Anchors ----

void TVOZFormPlaceAnchors::Load(TZOLIniFileSection* ASection)
{
    // The values are taken from the file unchecked. Apply copes with a size below 1 and with huge
    // offsets.
    FSides = voRectToBorders(ASection->ReadRect(u"PositionMagnets"));
    FOffsets = ASection->ReadRect(u"PositionMagnetOffsets");
    const TRect Size = ASection->ReadRect(u"ScreenSize");
    FScreenSize = {Size.Width(), Size.Height()};
    FScreenIndex = ASection->ReadInteger(u"ScreenIndex", -1);
}

void TVOZFormPlaceAnchors::Save(TZOLIniFileSection* ASection) const
{
    ASection->WriteRect(u"PositionMagnets", voBordersToRect(FSides));
    ASection->WriteRect(u"PositionMagnetOffsets", FOffsets);
    ASection->WriteRect(u"ScreenSize", Rect(0, 0, FScreenSize.cx, FScreenSize.cy));
    ASection->WriteInteger(u"ScreenIndex", FScreenIndex);
}

void TVOZFormPlaceAnchors::Capture(const TRect& ABounds)
{
    // Distances are measured from the content, not from the window bounds, and Apply takes the
    // same margins off before it uses them.
    const TRect Content = Deflated(ABounds, Form()->ContentMargins());
    TZOLMonitorInfo Monitor;
    MonitorGetByPoint(Monitor, Content.CenterPoint());
    const TRect& Work = Monitor.WorkArea;
    FScreenIndex = Monitor.Index;
    FScreenSize = {Work.Width(), Work.Height()};
    // Cleared first, so that an edge no longer hugged leaves no old side or offset behind.
    FSides = {};
    FOffsets = {};
    // Content beyond the edge counts as hugging too and gives a negative offset: with a work area
    // starting at 0, a left edge at -5 is stored as -5.
    if (Content.Left < Work.Left + HugDistance) {
        FSides.Include(TZOLBorder::mLeft);
        FOffsets.Left = Content.Left - Work.Left;
    }
    if (Content.Top < Work.Top + HugDistance) {
        FSides.Include(TZOLBorder::mTop);
        FOffsets.Top = Content.Top - Work.Top;
    }
    // Right and bottom offsets are measured inwards, so they are positive inside the work area and
    // Apply subtracts them.
    if (Content.Right > Work.Right - HugDistance) {
        FSides.Include(TZOLBorder::mRight);
        FOffsets.Right = Work.Right - Content.Right;
    }
    if (Content.Bottom > Work.Bottom - HugDistance) {
        FSides.Include(TZOLBorder::mBottom);
        FOffsets.Bottom = Work.Bottom - Content.Bottom;
    }
}

TRect TVOZFormPlaceAnchors::Apply(const TRect& ABounds) const
{
    const TRect& Margins = Form()->ContentMargins();
    TRect Result = Deflated(ABounds, Margins);

    TZOLMonitorInfo Monitor;
    MonitorGetByIndex(Monitor, FScreenIndex);
    const TRect& Work = Monitor.WorkArea;
    TSize Captured = FScreenSize;
    // Without a usable captured size the current one stands in, which makes the scaling ratio 1.
    if (Captured.cx < 1 || Captured.cy < 1) Captured = {Work.Width(), Work.Height()};
    // Offsets keep their proportion to the work area: 12 captured at a width of 1920 becomes 16 at
    // 2560.
    const TRect Offsets{ScaleSaturated(FOffsets.Left, Work.Width(), Captured.cx),
                        ScaleSaturated(FOffsets.Top, Work.Height(), Captured.cy),
                        ScaleSaturated(FOffsets.Right, Work.Width(), Captured.cx),
                        ScaleSaturated(FOffsets.Bottom, Work.Height(), Captured.cy)};

    const bool L = FSides.Contains(TZOLBorder::mLeft), R = FSides.Contains(TZOLBorder::mRight);
    const bool T = FSides.Contains(TZOLBorder::mTop), B = FSides.Contains(TZOLBorder::mBottom);
    // Two opposite sides fix both edges, so the width follows the work area. One side moves the
    // rectangle and keeps its width, and with neither it stays where it was.
    if (L && R) {
        Result.Left = Work.Left + Offsets.Left;
        Result.Right = Work.Right - Offsets.Right;
    } else if (L) {
        Result.Offset(Work.Left + Offsets.Left - Result.Left, 0);
    } else if (R) {
        Result.Offset(Work.Right - Offsets.Right - Result.Right, 0);
    }
    if (T && B) {
        Result.Top = Work.Top + Offsets.Top;
        Result.Bottom = Work.Bottom - Offsets.Bottom;
    } else if (T) {
        Result.Offset(0, Work.Top + Offsets.Top - Result.Top);
    } else if (B) {
        Result.Offset(0, Work.Bottom - Offsets.Bottom - Result.Bottom);
    }
    Result = Inflated(Result, Margins);

    // Minimum sizes grow away from the hugged edge, maximum sizes cut at the right and bottom.
    const TSizeConstraints* C = Form()->Constraints();
    // When both sides are hugged, the edge with the smaller offset stays put, and a tie keeps the
    // right one. Two large offsets can cross the edges over; the negative width is then below the
    // minimum and is corrected here as well.
    if (Result.Width() < C->MinWidth()) {
        if (R && (!L || Offsets.Right <= Offsets.Left))
            Result.Left = Result.Right - C->MinWidth();
        else
            Result.Right = Result.Left + C->MinWidth();
    }
    if (Result.Height() < C->MinHeight()) {
        if (B && (!T || Offsets.Bottom <= Offsets.Top))
            Result.Top = Result.Bottom - C->MinHeight();
        else
            Result.Bottom = Result.Top + C->MinHeight();
    }
    // A maximum of 0 means no limit. It is applied after the minimum, so it wins if the two
    // conflict.
    if (C->MaxWidth() > 0 && Result.Width() > C->MaxWidth()) Result.Right = Result.Left + C->MaxWidth();
    if (C->MaxHeight() > 0 && Result.Height() > C->MaxHeight()) Result.Bottom = Result.Top + C->MaxHeight();

    // Comes last because the size corrections above can push an edge out of the work area again.
    voMoveIntoWorkArea(Result, Margins);
    return Result;
}

void TVOZBaseForm::ReapplyAnchors()
{
    if (!CanMove()) return;
    switch (GetFormState()) {
    case voFormStateNormal:
        SetBoundsRect(FPlaceAnchors->Apply(BoundsRect()));
        break;
    case voFormStateToolbar:
    case voFormStateMaximized:
        // In these states the window itself is not moved; only the stored normal bounds are
        // brought up to date.
        FNormalBounds = FPlaceAnchors->Apply(FNormalBounds);
        break;
    default:
        ApplyNormalBounds();
        break;
    }
}

// ---- Pin ----

template <class T> void TVOZFormMasterFormPin::Change(T& AField, const T& AValue)
{
    // The setters all pass through here, so PinChanged runs only for a real change and already
    // sees the new value.
    if (AField == AValue) return;
    AField = AValue;
    Form()->PinChanged();
}

void TVOZFormMasterFormPin::SetSide(Byte AValue)
{
    // Keeps the side within 0 to 3 (left, top, right, bottom), so 5 becomes 1. The cast restores
    // Byte after integer promotion, which Change needs to deduce a single type.
    Change(FSide, Byte(AValue & 3));
}

void TVOZFormMasterFormPin::SetDefaultPort(TVOZFormDefaultHorzPort AValue)
{
    Change(FDefaultPort, AValue);
}

void TVOZFormMasterFormPin::SetMargins(const TRect& AValue)
{
    Change(FMargins, AValue);
}

void TVOZFormMasterFormPin::SetPinned(bool AValue)
{
    Change(FPinned, AValue);
}

void TVOZFormMasterFormPin::SetPreventExceedScreenEdges(bool AValue)
{
    Change(FPreventExceedScreenEdges, AValue);
}

bool TVOZFormMasterFormPin::IsPinned() const
{
    // A true result implies a master form, and callers rely on that before they use it.
    return FPinned && !Form()->Docked() && Form()->MasterForm();
}

void TVOZFormMasterFormPin::CalcBounds(TRect& ARect, const TRect& AMasterBounds)
{
    Byte Side = FSide;
    // The default port overrides left and right only; top and bottom are kept. FSide is not
    // altered.
    if (Side == 0 || Side == 2) {
        if (FDefaultPort == TVOZFormDefaultHorzPort::dhpRight) Side = 2;
        if (FDefaultPort == TVOZFormDefaultHorzPort::dhpLeft) Side = 0;
    }
    ARect = PlaceBeside(Side, AMasterBounds);

    if (!Form()->IsDesignChild()) {
        TZOLMonitorInfo Monitor;
        // The monitor is the one under the form's present bounds, not under the master or the new
        // rectangle.
        MonitorGetByPoint(Monitor, Form()->BoundsRect().CenterPoint());
        const TRect Area = TRect::Intersect(Screen()->DesktopRect(), Monitor.Bounds);
        if (!Area.IsEmpty() && FPreventExceedScreenEdges) {
            const TRect& M = Form()->ContentMargins();
            // The second pass checks the side chosen by the first. With an area of 0 to 1920, a
            // master from 200 to 1800 and a 300 wide form without margins, the right side ends at
            // 2100, so the first pass flips to the left; that starts at -100, so the second flips
            // back.
            for (Integer Pass = 0; Pass < 2; ++Pass) {
                if (Side == 0 || Side == 2) {
                    const TRect Before = ARect;
                    if (Before.Right - M.Right > Area.Right) ARect = PlaceBeside(Side = 0, AMasterBounds);
                    // Both tests look at the position before this pass, so if both edges are
                    // exceeded the later assignment wins.
                    if (Before.Left + M.Left < Area.Left) ARect = PlaceBeside(Side = 2, AMasterBounds);
                } else {
                    const TRect Before = ARect;
                    if (Before.Bottom - M.Bottom > Area.Bottom) ARect = PlaceBeside(Side = 1, AMasterBounds);
                    if (Before.Top + M.Top < Area.Top) ARect = PlaceBeside(Side = 3, AMasterBounds);
                }
            }
        }
    }
    // Kept for GetSlideDirection, which must follow the side really used after any flip.
    FActualSide = Side;
}

TRect TVOZFormMasterFormPin::PlaceBeside(Byte ASide, const TRect& AMasterBounds) const
{
    TVOZBaseForm* Window = Form();
    TVOZBaseForm* Master = Window->MasterForm();
    const Integer Dpi = Window->GetCurrentDpi();
    TRect M{zoScaleByDpi(FMargins.Left, Dpi), zoScaleByDpi(FMargins.Top, Dpi),
            zoScaleByDpi(FMargins.Right, Dpi), zoScaleByDpi(FMargins.Bottom, Dpi)};
    // Taking off a maximized master's content margins shifts the form outwards by that amount.
    if (Master->WindowState() == TWindowState::wsMaximized) {
        const TRect& C = Master->ContentMargins();
        M = {M.Left - C.Left, M.Top - C.Top, M.Right - C.Right, M.Bottom - C.Bottom};
    }

    const TSizeConstraints* C = Window->Constraints();
    // The form gets its minimum size unless it may stretch along the master below.
    Integer Width = C->MinWidth(), Height = C->MinHeight();
    Integer Left = AMasterBounds.Left, Top = AMasterBounds.Top;
    const TVOZCompatibilityMode Mode = VOZManager()->GetCompatibilityMode();
    const bool Stretches =
        Mode == TVOZCompatibilityMode::cmvUndefined || Mode >= TVOZCompatibilityMode::cmv350;
    if (ASide == 0 || ASide == 2) {
        Top = AMasterBounds.Top + M.Top;
        // Stretching needs an unlimited maximum and room for the minimum. A master 600 high with
        // margins of 20 and 30 gives 550; otherwise the form keeps its minimum height, aligned at
        // the top.
        if (Stretches && C->MaxHeight() == 0 && AMasterBounds.Height() - M.Top - M.Bottom >= C->MinHeight())
            Height = AMasterBounds.Bottom - M.Bottom - Top;
    } else if (Stretches && C->MaxWidth() == 0 && AMasterBounds.Width() - M.Left - M.Right >= C->MinWidth()) {
        Left = AMasterBounds.Left + M.Left;
        Width = AMasterBounds.Right - M.Right - Left;
    } else {
        // A form wider than its master overhangs equally: 500 over 400 starts 50 to the left.
        Left = AMasterBounds.Left + (AMasterBounds.Width() - Width) / 2;
    }
    switch (ASide) {
    case 0:
        // A positive margin makes the form overlap the master by that much.
        Left = AMasterBounds.Left + M.Left - Width;
        break;
    case 1:
        Top = AMasterBounds.Top + M.Top - Height;
        break;
    case 2:
        Left = AMasterBounds.Right - M.Right;
        break;
    default:
        Top = AMasterBounds.Bottom - M.Bottom;
        break;
    }
    // The slide animation moves a window through its content offset, so adding the master's keeps
    // the pinned form beside it meanwhile.
    const TPoint& Offset = Master->ContentOffset();
    return Bounds(Left + Offset.X, Top + Offset.Y, Width, Height);
}
