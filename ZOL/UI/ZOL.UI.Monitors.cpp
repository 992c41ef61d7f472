#include "ZOL.UI.Monitors.h"

#include "ZOL.Utils.DPIAware.h"

#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Windows.h"

#include "RTL.Strings.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<HMONITOR> MonitorList()
{
    std::vector<HMONITOR> Result;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR AMonitor, HDC, TRect*, LPARAM AData) {
            reinterpret_cast<std::vector<HMONITOR>*>(AData)->push_back(AMonitor);
            return true;
        },
        LPARAM(&Result));
    return Result;
}

Integer IndexOf(const std::vector<HMONITOR>& AList, HMONITOR AMonitor)
{
    const auto It = std::find(AList.begin(), AList.end(), AMonitor);
    return It == AList.end() ? -1 : Integer(It - AList.begin());
}

Int64 Area(const TRect& R)
{
    return Int64(std::max(0, R.Width())) * std::max(0, R.Height());
}

} // namespace

// ---- Monitors ----

void MonitorGetInfo(TZOLMonitorInfo& AInfo, HMONITOR AMonitor)
{
    if (!AMonitor) {
        MonitorGetDefault(AInfo);
        return;
    }
    AInfo = {};
    AInfo.Index = IndexOf(MonitorList(), AMonitor);
    MONITORINFO Info;
    if (!GetMonitorInfo(AMonitor, Info)) return;
    AInfo.Bounds = Info.rcMonitor;
    AInfo.WorkArea = Info.rcWork;
}

void MonitorGetByWindow(TZOLMonitorInfo& AInfo, HWND AWindow)
{
    if (!AWindow) {
        MonitorGetDefault(AInfo);
        return;
    }
    MonitorGetInfo(AInfo, MonitorFromWindow(AWindow, MONITOR_DEFAULTTONEAREST));
}

void MonitorGetByPoint(TZOLMonitorInfo& AInfo, const TPoint& APoint)
{
    MonitorGetInfo(AInfo, MonitorFromPoint(APoint, MONITOR_DEFAULTTONEAREST));
}

void MonitorGetDefault(TZOLMonitorInfo& AInfo)
{
    AInfo = {};
    const std::vector<HMONITOR> List = MonitorList();
    if (List.empty()) return;
    HMONITOR Chosen = List.front();
    if (List.size() > 1) {
        MONITORINFO Info;
        for (HMONITOR M : List)
            if (GetMonitorInfo(M, Info) && (Info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
                Chosen = M;
                break;
            }
    }
    MonitorGetInfo(AInfo, Chosen);
}

void MonitorGetByIndex(TZOLMonitorInfo& AInfo, Integer AIndex)
{
    const std::vector<HMONITOR> List = MonitorList();
    if (AIndex >= 0 && AIndex < Integer(List.size()))
        MonitorGetInfo(AInfo, List[size_t(AIndex)]);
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
    if (Taskbar.AutoHide != 0 || T.IsEmpty() || !T.IntersectsWith(B)) return;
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
    MonitorGetByPoint(Monitor, ARect.CenterPoint());
    const TRect& B = Monitor.Bounds;
    if (ARect.Top < B.Top) ARect.Offset(0, B.Top - ARect.Top);
    if (ARect.Left < B.Left) ARect.Offset(B.Left - ARect.Left, 0);
    if (ARect.Right > B.Right) ARect.Offset(B.Right - ARect.Right, 0);
    if (ARect.Bottom > B.Bottom) ARect.Offset(0, B.Bottom - ARect.Bottom);
}

// ---- Taskbar and windows ----

void TaskbarGetInfo(TZOLTaskbarInfo& AInfo)
{
    AInfo = {};
    MONITORINFO Info;
    for (HMONITOR M : MonitorList()) {
        if (!GetMonitorInfo(M, Info)) continue;
        const TRect& B = Info.rcMonitor;
        const TRect& W = Info.rcWork;
        if (W == B || W.IsEmpty()) continue;
        struct TBand
        {
            TRect Rect;
            Cardinal Edge;
        };
        const TBand Bands[] = {{{B.Left, B.Top, B.Right, W.Top}, ABE_TOP},
                               {{B.Left, W.Bottom, B.Right, B.Bottom}, ABE_BOTTOM},
                               {{B.Left, B.Top, W.Left, B.Bottom}, ABE_LEFT},
                               {{W.Right, B.Top, B.Right, B.Bottom}, ABE_RIGHT}};
        const TBand& Largest =
            *std::max_element(std::begin(Bands), std::end(Bands),
                              [](const TBand& A, const TBand& C) { return Area(A.Rect) < Area(C.Rect); });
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
    const Integer Length = GetClassName(AWindow, Name, Integer(std::size(Name)));
    if (Length <= 0) return false;
    const UnicodeStringView ClassName(Name, size_t(Length));
    return SameText(ClassName, u"progman") || SameText(ClassName, u"WorkerW");
}

bool IsFullScreenAppOnMonitor(const TRect& AMonitorBounds)
{
    const HWND Foreground = GetForegroundWindow();
    if (!Foreground || IsDesktopWindow(Foreground)) return false;
    TZOLMonitorInfo Monitor;
    MonitorGetByWindow(Monitor, Foreground);
    if (Monitor.Bounds != AMonitorBounds) return false;
    TRect R;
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
    return WindowFromPoint(MouseCursorPos());
}

TSize GetCursorSize()
{
    return {GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)};
}
