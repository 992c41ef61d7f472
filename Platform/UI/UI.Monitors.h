#pragma once

// Monitors, DPI, system metrics and settings, and screen capture.
//
// Monitors come from the backend, primary first; a monitor handle is valid until the monitors change.
// The work area is the monitor minus what the desktop's panels reserve. The DPI is the display's (the
// same on every monitor under X11; 96 when the display names none).

#include "UI.Messages.h"

#include "RTL.Interfaces.h"

#include <vector>

struct HDC__;
using HDC = HDC__*;

inline constexpr Cardinal MONITOR_DEFAULTTONULL = 0x00000000;
inline constexpr Cardinal MONITOR_DEFAULTTOPRIMARY = 0x00000001;
inline constexpr Cardinal MONITOR_DEFAULTTONEAREST = 0x00000002;
inline constexpr Cardinal MONITORINFOF_PRIMARY = 0x00000001;

struct MONITORINFO
{
    Cardinal cbSize = 40;
    TRect rcMonitor;
    TRect rcWork;
    Cardinal dwFlags = 0;
};

// Answers true to go on.
using MONITORENUMPROC = bool (*)(HMONITOR hMonitor, HDC hdcMonitor, TRect* lprcMonitor, LPARAM dwData);

// GetDpiForMonitor kinds
inline constexpr Integer MDT_EFFECTIVE_DPI = 0;
inline constexpr Integer MDT_ANGULAR_DPI = 1;
inline constexpr Integer MDT_RAW_DPI = 2;

// GetSystemMetrics indices
inline constexpr Integer SM_CXSCREEN = 0;
inline constexpr Integer SM_CYSCREEN = 1;
inline constexpr Integer SM_CXVSCROLL = 2;
inline constexpr Integer SM_CYHSCROLL = 3;
inline constexpr Integer SM_CYCAPTION = 4;
inline constexpr Integer SM_CXBORDER = 5;
inline constexpr Integer SM_CYBORDER = 6;
inline constexpr Integer SM_CYVTHUMB = 9;
inline constexpr Integer SM_CXHTHUMB = 10;
inline constexpr Integer SM_CXICON = 11;
inline constexpr Integer SM_CYICON = 12;
inline constexpr Integer SM_CXCURSOR = 13;
inline constexpr Integer SM_CYCURSOR = 14;
inline constexpr Integer SM_CYMENU = 15;
inline constexpr Integer SM_CYVSCROLL = 20;
inline constexpr Integer SM_CXHSCROLL = 21;
inline constexpr Integer SM_SWAPBUTTON = 23;
inline constexpr Integer SM_CXDOUBLECLK = 36;
inline constexpr Integer SM_CYDOUBLECLK = 37;
inline constexpr Integer SM_CXEDGE = 45;
inline constexpr Integer SM_CYEDGE = 46;
inline constexpr Integer SM_CXSMICON = 49;
inline constexpr Integer SM_CYSMICON = 50;
inline constexpr Integer SM_CXDRAG = 68;
inline constexpr Integer SM_CYDRAG = 69;
inline constexpr Integer SM_MOUSEWHEELPRESENT = 75;
inline constexpr Integer SM_XVIRTUALSCREEN = 76;
inline constexpr Integer SM_YVIRTUALSCREEN = 77;
inline constexpr Integer SM_CXVIRTUALSCREEN = 78;
inline constexpr Integer SM_CYVIRTUALSCREEN = 79;
inline constexpr Integer SM_CMONITORS = 80;

// SystemParametersInfo actions
inline constexpr UINT SPI_GETWORKAREA = 0x0030;
inline constexpr UINT SPI_GETMOUSEHOVERWIDTH = 0x0062;
inline constexpr UINT SPI_GETMOUSEHOVERHEIGHT = 0x0064;
inline constexpr UINT SPI_GETMOUSEHOVERTIME = 0x0066;
inline constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
inline constexpr UINT SPI_GETMENUSHOWDELAY = 0x006A;
inline constexpr UINT SPI_GETWHEELSCROLLCHARS = 0x006C;
inline constexpr UINT SPI_GETCARETWIDTH = 0x2006;

// Monitors
bool EnumDisplayMonitors(HDC hdc, const TRect* lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData);
// The monitor that holds the point (the one with the largest part of the rectangle, of the window),
// else as dwFlags says: nullptr, the primary monitor, or the nearest one.
[[nodiscard]] HMONITOR MonitorFromPoint(TPoint pt, Cardinal dwFlags);
[[nodiscard]] HMONITOR MonitorFromRect(const TRect& lprc, Cardinal dwFlags);
[[nodiscard]] HMONITOR MonitorFromWindow(HWND hwnd, Cardinal dwFlags);
bool GetMonitorInfo(HMONITOR hMonitor, MONITORINFO& lpmi);
HRESULT GetDpiForMonitor(HMONITOR hmonitor, Integer dpiType, UINT* dpiX, UINT* dpiY);
// The DPI of the window's monitor.
[[nodiscard]] UINT GetDpiForWindow(HWND hwnd);

// Metrics and settings
[[nodiscard]] Integer GetSystemMetrics(Integer nIndex);
// The actions above; pvParam points to a UINT, or to a TRect for SPI_GETWORKAREA. False for others.
bool SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);
[[nodiscard]] UINT GetDoubleClickTime();
[[nodiscard]] UINT GetCaretBlinkTime();

// Reads ARect of the screen as opaque 32-bit pixels, ARect.Width() a row; false on failure.
bool CaptureScreenRect(const TRect& ARect, std::vector<uint32_t>& APixels);

namespace UIDetail {

// A top-level window moved: sends it WM_DPICHANGED when its monitor's DPI differs from its own.
void CheckWindowDpi(HWND AWnd);

} // namespace UIDetail
