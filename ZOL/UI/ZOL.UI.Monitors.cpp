/*
 * Finds monitors, the taskbar and the cursor, and fits rectangles to them. The monitor lookups
 * meet in MonitorGetInfo, which turns to MonitorGetDefault when it is given no monitor.
 * TaskbarGetInfo works the taskbar out from the gap between bounds and work area, and
 * MonitorGetFreeArea builds on its result. Nothing is kept between calls.
 */
#include "ZOL.UI.Monitors.h"

#include "ZOL.Utils.DPIAware.h"

#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Monitors.h"
#include "UI.Screen.h"
#include "UI.Windows.h"

#include "RTL.Strings.h"

#include <algorithm>

namespace {

// Negative sides count as 0; otherwise an inverted rectangle of -10 by -20 would score 200 and
// could win a comparison. The product is made in Int64 so that large sides do not overflow.
Int64 Area(const TRect& R)
{
    return Int64(std::max(0, R.Width())) * std::max(0, R.Height());
}

} // namespace

// ---- Monitors ----

void MonitorGetInfo(TZOLMonitorInfo& AInfo, TScreenMonitor* AMonitor)
{
    if (!AMonitor) {
        MonitorGetDefault(AInfo);
        return;
    }
    // Reset first, so when the system query below fails the record holds the index and empty
    // rectangles, not values left from an earlier use.
    AInfo = {};
    AInfo.Index = AMonitor->MonitorNum();
    MONITORINFO Info;
    if (!GetMonitorInfo(AMonitor->Handle(), Info)) return;
    AInfo.Bounds = Info.rcMonitor;
    AInfo.WorkArea = Info.rcWork;
}

void MonitorGetByWindow(TZOLMonitorInfo& AInfo, HWND AWindow)
{
    if (!AWindow) {
        MonitorGetDefault(AInfo);
        return;
    }
    MonitorGetInfo(AInfo, Screen()->MonitorFromWindow(AWindow, TMonitorDefaultTo::mdNearest));
}

void MonitorGetByPoint(TZOLMonitorInfo& AInfo, const TPoint& APoint)
{
    MonitorGetInfo(AInfo, Screen()->MonitorFromPoint(APoint, TMonitorDefaultTo::mdNearest));
}

void MonitorGetDefault(TZOLMonitorInfo& AInfo)
{
    AInfo = {};
    TScreen* S = Screen();
    const Integer Count = S->MonitorCount();
    // Leaves the zero record and also ends the round trip: MonitorGetInfo sends a null monitor
    // back to this routine, so what is passed on below must not be null.
    if (Count == 0) return;
    // The screen's primary monitor is the first one when it names none.
    MonitorGetInfo(AInfo, Count > 1 ? S->PrimaryMonitor() : S->Monitors(0));
}

void MonitorGetByIndex(TZOLMonitorInfo& AInfo, Integer AIndex)
{
    TScreen* S = Screen();
    if (AIndex >= 0 && AIndex < S->MonitorCount())
        MonitorGetInfo(AInfo, S->Monitors(AIndex));
    else
        MonitorGetDefault(AInfo);
}

void MonitorGetFreeArea(TRect& AArea, const TPoint& APoint)
{
    TZOLMonitorInfo Monitor;
    MonitorGetByPoint(Monitor, APoint);
    const TRect B = Monitor.Bounds;
    AArea = B;
    TZOLTaskbarInfo Taskbar;
    TaskbarGetInfo(Taskbar);
    const TRect T = Taskbar.Rect;
    // A taskbar on another monitor does not reduce this one, so the full bounds stand.
    if (Taskbar.AutoHide != 0 || T.IsEmpty() || !T.IntersectsWith(B)) return;
    // With bounds 0,0,1920,1080 and a taskbar at 0,1040,1920,1080 the part above is 1920 by 1040
    // and the other three have no area, so the part above wins.
    const TRect Candidates[] = {{B.Left, B.Top, B.Right, T.Top},
                                {B.Left, T.Top, T.Left, T.Bottom},
                                {T.Right, T.Top, B.Right, T.Bottom},
                                {B.Left, T.Bottom, B.Right, B.Bottom}};
    AArea = *std::max_element(std::begin(Candidates), std::end(Candidates),
                              [](const TRect& A, const TRect& C) { return Area(A) < Area(C); });
}

Integer MonitorGetDpiByRect(const TRect& ARect)
{
    return zoGetMonitorDpi(ARect.CenterPoint());
}

void zoFitRectToMonitorBounds(TRect& ARect)
{
    TZOLMonitorInfo Monitor;
    // The monitor is chosen once, from the centre before any move, so the moves below cannot
    // switch to a neighbour.
    MonitorGetByPoint(Monitor, ARect.CenterPoint());
    const TRect& B = Monitor.Bounds;
    // Each test sees the rectangle as the previous moves left it. On a monitor from 0 to 1920, a
    // rectangle from -100 to 300 moves to 0 to 400; one 2000 wide is first set to 0 and then
    // pulled back to -80, so the right edge wins.
    if (ARect.Top < B.Top) ARect.Offset(0, B.Top - ARect.Top);
    if (ARect.Left < B.Left) ARect.Offset(B.Left - ARect.Left, 0);
    if (ARect.Right > B.Right) ARect.Offset(B.Right - ARect.Right, 0);
    if (ARect.Bottom > B.Bottom) ARect.Offset(0, B.Bottom - ARect.Bottom);
}

// ---- Taskbar and windows ----

void TaskbarGetInfo(TZOLTaskbarInfo& AInfo)
{
    AInfo = {};
    TScreen* S = Screen();
    for (Integer I = 0; I < S->MonitorCount(); ++I) {
        const TRect B = S->Monitors(I)->BoundsRect();
        const TRect W = S->Monitors(I)->WorkareaRect();
        // Nothing is reserved on this monitor, or its work area is unknown; the next one is tried.
        if (W == B || W.IsEmpty()) continue;
        struct TBand
        {
            TRect Rect;
            Cardinal Edge;
        };
        // The top and bottom bands span the full width, the side bands the full height. With
        // bounds 0,0,1920,1080 and a work area ending at 1040 just the bottom band, 1920 by 40,
        // has an area, so the edge is ABE_BOTTOM. Of equal bands the first in this list wins.
        const TBand Bands[] = {{{B.Left, B.Top, B.Right, W.Top}, ABE_TOP},
                               {{B.Left, W.Bottom, B.Right, B.Bottom}, ABE_BOTTOM},
                               {{B.Left, B.Top, W.Left, B.Bottom}, ABE_LEFT},
                               {{W.Right, B.Top, B.Right, B.Bottom}, ABE_RIGHT}};
        const TBand& Largest =
            *std::max_element(std::begin(Bands), std::end(Bands),
                              [](const TBand& A, const TBand& C) { return Area(A.Rect) < Area(C.Rect); });
        // The work area differs from the bounds without leaving a gap inside them, so there is no
        // band to report.
        if (Largest.Rect.IsEmpty()) continue;
        AInfo.Rect = Largest.Rect;
        AInfo.Edge = Largest.Edge;
        TZOLMonitorInfo Nearest;
        MonitorGetByPoint(Nearest, AInfo.Rect.CenterPoint());
        AInfo.MonitorBounds = Nearest.Bounds;
        return;
    }
}

bool IsDesktopWindow(HWND AWindow)
{
    Char Name[64];
    // A longer class name arrives cut to the buffer, which does no harm: both names compared below
    // are far shorter.
    const Integer Length = GetClassName(AWindow, Name, Integer(std::size(Name)));
    if (Length <= 0) return false;
    const UnicodeStringView ClassName(Name, size_t(Length));
    return SameText(ClassName, u"progman") || SameText(ClassName, u"WorkerW");
}

bool IsFullScreenAppOnMonitor(const TRect& AMonitorBounds)
{
    const HWND Foreground = GetForegroundWindow();
    // The desktop's own window covers its monitor, so without this test an empty desktop would
    // pass for a full-screen program.
    if (!Foreground || IsDesktopWindow(Foreground)) return false;
    TZOLMonitorInfo Monitor;
    MonitorGetByWindow(Monitor, Foreground);
    if (Monitor.Bounds != AMonitorBounds) return false;
    TRect R;
    // Only sizes are compared; the position counts merely through the nearest monitor found above.
    // A window larger than the monitor passes too.
    return GetWindowRect(Foreground, R) && R.Width() >= AMonitorBounds.Width() &&
           R.Height() >= AMonitorBounds.Height();
}

// ---- Cursor ----

TPoint MouseCursorPos()
{
    TPoint P;
    return GetCursorPos(P) ? P : TPoint{-1, -1};
}

HWND WindowUnderCursor()
{
    // When the cursor cannot be read, the lookup runs at (-1, -1).
    return WindowFromPoint(MouseCursorPos());
}

TSize GetCursorSize()
{
    return {GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)};
}
