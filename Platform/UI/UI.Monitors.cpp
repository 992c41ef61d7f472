/*
 * Answers queries about monitors, DPI, metrics and settings, taking the monitor list from the
 * backend anew for each lookup, so a change of monitors shows at the next call. A handle is a
 * place in that list, and GetMonitorInfo and GetDpiForMonitor check it against the current list.
 * The lookups by point, rectangle and window share one fallback for when nothing matches.
 * GetDpiForWindow builds on them, and CheckWindowDpi on that, comparing the answer with the DPI
 * kept in the window record.
 */
#include "UI.Monitors.h"

#include "UI.MessageQueue.h"
#include "UI.WindowBackend.h"
#include "UI.Windows.h"
#include "UI.WindowTree.h"

#include "RTL.Exceptions.h"

#include <cerrno>
#include <climits>
#include <cmath>

using namespace UIDetail;

namespace {

// Monitor handles are 1-based indices into the backend's list.
HMONITOR HandleOf(size_t AIndex)
{
    // Counting from 1 keeps the first monitor apart from nullptr, which means no monitor.
    return reinterpret_cast<HMONITOR>(AIndex + 1);
}

const TMonitor* MonitorOf(const std::vector<TMonitor>& AMonitors, HMONITOR AHandle)
{
    // A null handle becomes 0 and fails the range test; with two monitors, 1 and 2 are good and 3
    // gives nullptr. The result points into AMonitors, so the caller must keep that vector alive
    // while using it.
    const auto Index = reinterpret_cast<NativeUInt>(AHandle);
    return Index >= 1 && Index <= AMonitors.size() ? &AMonitors[Index - 1] : nullptr;
}

// The squared distance from the point to the rectangle.
Int64 DistanceSq(const TRect& R, TPoint P)
{
    // Right and Bottom lie just outside the rectangle, hence the + 1: with Left 0 and Right 1920,
    // X = 1919 is inside at distance 0 and X = 1920 is at distance 1. The squares are taken in 64
    // bits so that far points don't overflow.
    const Int64 DX = P.X < R.Left ? R.Left - P.X : P.X >= R.Right ? P.X - R.Right + 1 : 0;
    const Int64 DY = P.Y < R.Top ? R.Top - P.Y : P.Y >= R.Bottom ? P.Y - R.Bottom + 1 : 0;
    return DX * DX + DY * DY;
}

HMONITOR Fallback(const std::vector<TMonitor>& AMonitors, Cardinal AFlags, TPoint ANear)
{
    if (AMonitors.empty() || AFlags == MONITOR_DEFAULTTONULL) return nullptr;
    if (AFlags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(0);
    // Any flag other than the two above counts as nearest. The comparison is strict, so on a tie
    // the earlier monitor wins.
    size_t Best = 0;
    for (size_t I = 1; I < AMonitors.size(); ++I)
        if (DistanceSq(AMonitors[I].Bounds, ANear) < DistanceSq(AMonitors[Best].Bounds, ANear)) Best = I;
    return HandleOf(Best);
}

TRect VirtualScreen(const std::vector<TMonitor>& AMonitors)
{
    TRect R;
    for (const TMonitor& M : AMonitors)
        R = TRect::Union(R, M.Bounds);
    return R;
}

} // namespace

bool EnumDisplayMonitors(HDC, const TRect* lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData)
{
    if (!lpfnEnum) {
        SetLastError(EINVAL);
        return false;
    }
    const std::vector<TMonitor> Monitors = WindowBackend().Monitors();
    for (size_t I = 0; I < Monitors.size(); ++I) {
        TRect R = Monitors[I].Bounds;
        if (lprcClip) {
            // The callback sees only the part of the monitor inside the clip; a monitor wholly
            // outside it is skipped.
            R = TRect::Intersect(R, *lprcClip);
            if (R.IsEmpty()) continue;
        }
        if (!lpfnEnum(HandleOf(I), nullptr, &R, dwData)) break;
    }
    return true;
}

HMONITOR MonitorFromPoint(TPoint pt, Cardinal dwFlags)
{
    const std::vector<TMonitor> Monitors = WindowBackend().Monitors();
    for (size_t I = 0; I < Monitors.size(); ++I)
        if (Monitors[I].Bounds.Contains(pt)) return HandleOf(I);
    return Fallback(Monitors, dwFlags, pt);
}

HMONITOR MonitorFromRect(const TRect& lprc, Cardinal dwFlags)
{
    const std::vector<TMonitor> Monitors = WindowBackend().Monitors();
    // Only a positive shared area can win, so an empty rectangle or one off every monitor ends in
    // the fallback. A window 800 by 600 with 300 columns on the first monitor and 500 on the
    // second compares 180000 with 300000 and gets the second.
    Int64 BestArea = 0;
    HMONITOR Best = nullptr;
    for (size_t I = 0; I < Monitors.size(); ++I) {
        const TRect Common = TRect::Intersect(Monitors[I].Bounds, lprc);
        const Int64 Area = Int64(Common.Width()) * Common.Height();
        if (Area > BestArea) {
            BestArea = Area;
            Best = HandleOf(I);
        }
    }
    return Best ? Best : Fallback(Monitors, dwFlags, lprc.CenterPoint());
}

HMONITOR MonitorFromWindow(HWND hwnd, Cardinal dwFlags)
{
    TRect R;
    // A child is judged by its top-level window. Without a rectangle, as for a stale handle, only
    // the flags and a default point decide.
    if (!GetWindowRect(GetAncestor(hwnd, GA_ROOT), R)) return Fallback(WindowBackend().Monitors(), dwFlags, {});
    // An empty rectangle shares no area with any monitor, so its corner is looked up as a point
    // instead.
    if (R.IsEmpty()) return MonitorFromPoint(R.TopLeft(), dwFlags);
    return MonitorFromRect(R, dwFlags);
}

bool GetMonitorInfo(HMONITOR hMonitor, MONITORINFO& lpmi)
{
    const std::vector<TMonitor> Monitors = WindowBackend().Monitors();
    const TMonitor* Monitor = MonitorOf(Monitors, hMonitor);
    // The caller must leave cbSize at its default or larger; on failure the rest of lpmi stays
    // untouched.
    if (!Monitor || lpmi.cbSize < sizeof(MONITORINFO)) {
        SetLastError(EINVAL);
        return false;
    }
    lpmi.rcMonitor = Monitor->Bounds;
    lpmi.rcWork = Monitor->WorkArea;
    lpmi.dwFlags = Monitor->Primary ? MONITORINFOF_PRIMARY : 0;
    return true;
}

HRESULT GetDpiForMonitor(HMONITOR hmonitor, Integer dpiType, UINT* dpiX, UINT* dpiY)
{
    const std::vector<TMonitor> Monitors = WindowBackend().Monitors();
    const TMonitor* Monitor = MonitorOf(Monitors, hmonitor);
    // The kind is only checked for range: all three give the same DPI, in both directions.
    if (!Monitor || !dpiX || !dpiY || dpiType < MDT_EFFECTIVE_DPI || dpiType > MDT_RAW_DPI) return E_INVALIDARG;
    *dpiX = *dpiY = UINT(Monitor->Dpi);
    return S_OK;
}

UINT GetDpiForWindow(HWND hwnd)
{
    // 96 is also the answer for a handle that names no window and when there are no monitors.
    UINT X = 96, Y = 96;
    if (!IsWindow(hwnd) || GetDpiForMonitor(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI,
                                            &X, &Y) != S_OK)
        return 96;
    return X;
}

Integer GetSystemMetrics(Integer nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        const std::vector<TMonitor> Monitors = WindowBackend().Monitors();
        if (Monitors.empty()) return 0;
        // The backend lists the primary monitor first, so index 0 is the primary screen.
        return nIndex == SM_CXSCREEN ? Monitors[0].Bounds.Width() : Monitors[0].Bounds.Height();
    }
    // The virtual screen spans all monitors, so its origin is negative when a monitor lies left of
    // or above the primary one at 0, 0.
    case SM_XVIRTUALSCREEN:
        return VirtualScreen(WindowBackend().Monitors()).Left;
    case SM_YVIRTUALSCREEN:
        return VirtualScreen(WindowBackend().Monitors()).Top;
    case SM_CXVIRTUALSCREEN:
        return VirtualScreen(WindowBackend().Monitors()).Width();
    case SM_CYVIRTUALSCREEN:
        return VirtualScreen(WindowBackend().Monitors()).Height();
    case SM_CMONITORS:
        return Integer(WindowBackend().Monitors().size());
    // These sizes are fixed pixels and don't follow the DPI; a caller that draws at another scale
    // must scale them itself.
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CYMENU:
        return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return WindowBackend().CursorSize();
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_MOUSEWHEELPRESENT:
        return 1;
    case SM_SWAPBUTTON:
        return 0;
    default:
        return 0;
    }
}

bool SystemParametersInfo(UINT uiAction, UINT, void* pvParam, UINT)
{
    if (!pvParam) {
        SetLastError(EINVAL);
        return false;
    }
    // Writes a whole UINT through pvParam, so the caller's variable must be of that size.
    const auto Answer = [&](UINT AValue) {
        *static_cast<UINT*>(pvParam) = AValue;
        return true;
    };
    switch (uiAction) {
    case SPI_GETMENUSHOWDELAY:
    case SPI_GETMOUSEHOVERTIME:
        return Answer(400);
    case SPI_GETCARETWIDTH:
        return Answer(1);
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS:
        return Answer(3);
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
        return Answer(4);
    case SPI_GETWORKAREA: {
        const std::vector<TMonitor> Monitors = WindowBackend().Monitors();
        if (Monitors.empty()) return false;
        *static_cast<TRect*>(pvParam) = Monitors[0].WorkArea;
        return true;
    }
    default:
        SetLastError(EINVAL);
        return false;
    }
}

UINT GetDoubleClickTime()
{
    return 500;
}

UINT GetCaretBlinkTime()
{
    return 530;
}

bool CaptureScreenRect(const TRect& ARect, std::vector<uint32_t>& APixels)
{
    if (ARect.IsEmpty()) {
        SetLastError(EINVAL);
        return false;
    }
    // Widening to size_t before multiplying keeps a large area from overflowing. The buffer is
    // replaced and zeroed before the capture, so its old contents are lost even when that fails.
    APixels.assign(size_t(ARect.Width()) * ARect.Height(), 0);
    return WindowBackend().CaptureScreen(ARect, APixels.data());
}

void UIDetail::CheckWindowDpi(HWND AWnd)
{
    TWindow* Window = FindWindowRecord(AWnd);
    if (!Window || !Window->Native) return;
    const Integer Dpi = Integer(GetDpiForWindow(AWnd));
    if (Dpi == Window->Dpi) return;
    const Integer Old = Window->Dpi;
    // Stored before the message goes out: if the handler moves the window and this runs again, the
    // DPI already matches and no second message is sent.
    Window->Dpi = Dpi;
    TRect Suggested;
    GetWindowRect(AWnd, Suggested);
    // The suggested rectangle keeps its top left corner and scales its size: going from 96 to 144,
    // a width of 800 becomes 1200.
    const auto Scale = [&](Integer AValue) { return Integer(std::lround(double(AValue) * Dpi / Old)); };
    Suggested.Right = Suggested.Left + Scale(Suggested.Width());
    Suggested.Bottom = Suggested.Top + Scale(Suggested.Height());
    // The message carries the address of a local, which holds because SendMessage returns only
    // after the handler has run. The handler may destroy the window, so Window isn't used after
    // this.
    SendMessage(AWnd, WM_DPICHANGED, MAKEWPARAM(Dpi, Dpi), LPARAM(&Suggested));
}
