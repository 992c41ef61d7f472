#pragma once

// Where windows go: the monitor records filled from the screen's monitor list (primary first),
// the taskbar, the part of a monitor that a visible taskbar leaves free, the full-screen test and the
// cursor queries. No routine raises: a missing monitor, taskbar or cursor gives the zero record or
// (-1, -1). Every call reads the current monitors. GUI thread only.
//
// The taskbar is the band that the desktop's panels reserve: the part of the first monitor whose work
// area is smaller than its bounds that lies outside the work area (its largest side when panels stand
// on several sides). Panels never hide themselves as far as the program can tell.

#include "UI.AppBars.h"
#include "UI.Messages.h"

#include "RTL.Geometry.h"

class TScreenMonitor;

struct TZOLMonitorInfo
{
    TRect Bounds;
    // The place in the screen's monitor list.
    Integer Index = 0;
    TRect WorkArea;

    friend bool operator==(const TZOLMonitorInfo&, const TZOLMonitorInfo&) = default;
};

struct TZOLTaskbarInfo
{
    // 1 when the taskbar hides itself, else 0.
    Cardinal AutoHide = 0;
    TRect Rect;
    // The monitor nearest to the taskbar's centre.
    TRect MonitorBounds;
    Cardinal Edge = ABE_LEFT;

    friend bool operator==(const TZOLTaskbarInfo&, const TZOLTaskbarInfo&) = default;
};

// ---- Monitors ----

// The monitor's record; for nullptr, MonitorGetDefault's.
void MonitorGetInfo(TZOLMonitorInfo& AInfo, TScreenMonitor* AMonitor);
// The monitor nearest to the window; for nullptr, the default monitor.
void MonitorGetByWindow(TZOLMonitorInfo& AInfo, HWND AWindow);
void MonitorGetByPoint(TZOLMonitorInfo& AInfo, const TPoint& APoint);
// The primary monitor; the first one when there is only one or none is primary; zero without monitors.
void MonitorGetDefault(TZOLMonitorInfo& AInfo);
// The default monitor for an index outside the list.
void MonitorGetByIndex(TZOLMonitorInfo& AInfo, Integer AIndex);
// The largest part of the monitor at APoint beside a visible taskbar on it (above, left, right, below:
// the first of equal ones); the whole monitor otherwise.
void MonitorGetFreeArea(TRect& AArea, const TPoint& APoint);
// The DPI of the monitor at the rectangle's centre.
[[nodiscard]] Integer MonitorGetDpiByRect(const TRect& ARect);

// Moves the rectangle, keeping its size, into the monitor nearest to its centre: down, right, left and
// up in that order, so a rectangle larger than the monitor ends at its right and bottom edges.
void zoFitRectToMonitorBounds(TRect& ARect);

// ---- Taskbar and windows ----

void TaskbarGetInfo(TZOLTaskbarInfo& AInfo);
// Whether the window is the desktop's: its class is "progman" or "WorkerW", ignoring case.
[[nodiscard]] bool IsDesktopWindow(HWND AWindow);
// Whether the foreground window covers the whole monitor of AMonitorBounds (its nearest monitor).
[[nodiscard]] bool IsFullScreenAppOnMonitor(const TRect& AMonitorBounds);

// ---- Cursor ----

// The pointer in screen coordinates; (-1, -1) when it cannot be read.
[[nodiscard]] TPoint MouseCursorPos();
[[nodiscard]] HWND WindowUnderCursor();
[[nodiscard]] TSize GetCursorSize();
