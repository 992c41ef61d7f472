/*
 * Runs the monitor, taskbar and cursor helpers against screen layouts that the tests define
 * themselves through Null->SetMonitors, so the expected rectangles can be written as plain
 * numbers. A test states its layout or starts from one 1920 x 1080 monitor, asks for a record or
 * rectangle, and compares it with the expected one. A layout may be replaced within a test, and
 * the queries that follow must see the new one. Tests that depend on the foreground window or the
 * pointer pump messages before they ask.
 */
#include "ZOL.UI.Monitors.h"

#include "TestWindows.h"

#include "UI.Focus.h"
#include "UI.Screen.h"

namespace {

class Monitors : public TWindowTest
{
protected:
    // A 1920 x 1080 monitor with a panel at the bottom, and a second monitor right of it at 150 %.
    void UseTwoMonitors()
    {
        // Each entry gives the bounds, the work area, the primary flag and the DPI. The work area
        // ending at 1040 leaves a band of 40 pixels for the panel, and 144 is 150 % of 96.
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96},
                           {Rect(1920, 0, 3200, 1024), Rect(1920, 0, 3200, 1024), false, 144}});
    }
};

TEST_F(Monitors, RecordsComeByWindowPointAndIndexWithTheDefaultAsFallback)
{
    UseTwoMonitors();
    const TZOLMonitorInfo First{Rect(0, 0, 1920, 1080), 0, Rect(0, 0, 1920, 1040)};
    const TZOLMonitorInfo Second{Rect(1920, 0, 3200, 1024), 1, Rect(1920, 0, 3200, 1024)};
    TZOLMonitorInfo Info;
    MonitorGetByPoint(Info, {2000, 10});
    EXPECT_EQ(Info, Second);
    MonitorGetByPoint(Info, {5000, 5000}); // nearest
    EXPECT_EQ(Info, Second);
    MonitorGetByIndex(Info, 1);
    EXPECT_EQ(Info, Second);
    // With two monitors, 2 is one past the end and -1 lies before the start; both fall back to the
    // default record.
    for (Integer Index : {2, -1}) {
        MonitorGetByIndex(Info, Index);
        EXPECT_EQ(Info, First) << Index;
    }
    MonitorGetDefault(Info);
    EXPECT_EQ(Info, First);
    MonitorGetInfo(Info, nullptr);
    EXPECT_EQ(Info, First);
    MonitorGetInfo(Info, Screen()->Monitors(1));
    EXPECT_EQ(Info, Second);
    MonitorGetByWindow(Info, nullptr);
    EXPECT_EQ(Info, First);
    MonitorGetByWindow(Info, Form(Bounds(2100, 100, 300, 200), WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(Info, Second);
    // Both rectangles cross the border at x = 1920. The first has 280 of its 400 pixels to the
    // right of it, the second has 220 of its 300 to the left, and the DPI follows the larger part.
    EXPECT_EQ(MonitorGetDpiByRect(Rect(1800, 0, 2200, 100)), 144);
    EXPECT_EQ(MonitorGetDpiByRect(Rect(1700, 0, 2000, 100)), 96);

    // Without a primary monitor the first one is the default; without monitors every record is zero.
    Null->SetMonitors({{Rect(0, 0, 800, 600), Rect(0, 0, 800, 600), false, 96},
                       {Rect(800, 0, 1600, 600), Rect(800, 0, 1600, 600), false, 96}});
    MonitorGetByIndex(Info, 5);
    EXPECT_EQ(Info.Bounds, Rect(0, 0, 800, 600));
    Null->SetMonitors({});
    for (TPoint P : {TPoint{0, 0}, TPoint{100, 100}}) {
        MonitorGetByPoint(Info, P);
        EXPECT_EQ(Info, TZOLMonitorInfo{});
    }
    MonitorGetByIndex(Info, 0);
    EXPECT_EQ(Info, TZOLMonitorInfo{});
}

TEST_F(Monitors, TheTaskbarIsTheBandOutsideTheWorkAreaAndTheFreeAreaIsBesideIt)
{
    struct TCase
    {
        TRect WorkArea;
        TZOLTaskbarInfo Taskbar;
        TRect FreeArea;
    };
    const TRect Screen = Rect(0, 0, 1920, 1080);
    // The taskbar is worked out from what the work area leaves out of the bounds. With two panels
    // the bands are 24 pixels at the top and 1080 - 1040 = 40 at the bottom, so the bottom one is
    // reported, and the free area then starts at 0 again, over the smaller panel.
    const TCase Cases[] = {
        {Rect(0, 0, 1920, 1040), {0, Rect(0, 1040, 1920, 1080), Screen, ABE_BOTTOM}, Rect(0, 0, 1920, 1040)},
        {Rect(0, 30, 1920, 1080), {0, Rect(0, 0, 1920, 30), Screen, ABE_TOP}, Rect(0, 30, 1920, 1080)},
        {Rect(64, 0, 1920, 1080), {0, Rect(0, 0, 64, 1080), Screen, ABE_LEFT}, Rect(64, 0, 1920, 1080)},
        {Rect(0, 0, 1860, 1080), {0, Rect(1860, 0, 1920, 1080), Screen, ABE_RIGHT}, Rect(0, 0, 1860, 1080)},
        // Panels on two sides: the larger one counts.
        {Rect(0, 24, 1920, 1040), {0, Rect(0, 1040, 1920, 1080), Screen, ABE_BOTTOM}, Rect(0, 0, 1920, 1040)},
        // No panel: no taskbar, the whole monitor is free.
        {Screen, {}, Screen},
    };
    for (const TCase& C : Cases) {
        Null->SetMonitors({{Screen, C.WorkArea, true, 96}});
        TZOLTaskbarInfo Taskbar;
        TaskbarGetInfo(Taskbar);
        EXPECT_EQ(Taskbar, C.Taskbar) << C.WorkArea.Left << "," << C.WorkArea.Top;
        TRect Free;
        MonitorGetFreeArea(Free, {100, 100});
        EXPECT_EQ(Free, C.FreeArea) << C.WorkArea.Left << "," << C.WorkArea.Top;
    }

    // The taskbar of the first monitor leaves the other one whole.
    UseTwoMonitors();
    TRect Free;
    MonitorGetFreeArea(Free, {2000, 500});
    EXPECT_EQ(Free, Rect(1920, 0, 3200, 1024));
}

TEST_F(Monitors, FittingMovesARectangleIntoItsMonitorKeepingItsSize)
{
    // The function changes its argument in place; taking the rectangle by value keeps the table
    // entry intact for the failure message.
    const auto Fit = [](TRect R) {
        zoFitRectToMonitorBounds(R);
        return R;
    };
    // One 1920 x 1080 monitor.
    const std::pair<TRect, TRect> Cases[] = {
        {Bounds(1800, 900, 500, 300), Bounds(1420, 780, 500, 300)},
        {Bounds(-50, -20, 100, 100), Bounds(0, 0, 100, 100)},
        {Bounds(100, 100, 200, 200), Bounds(100, 100, 200, 200)},
        // Larger than the monitor: aligned with its right and bottom edges.
        {Bounds(-100, -100, 2000, 1200), Bounds(-80, -120, 2000, 1200)},
    };
    // In the first case 1800 + 500 passes 1920, so the left edge becomes 1420, and 900 + 300
    // passes 1080, so the top becomes 780. The oversized one gets 1920 - 2000 = -80 and 1080 -
    // 1200 = -120.
    for (const auto& [Given, Expected] : Cases)
        EXPECT_EQ(Fit(Given), Expected) << Given.Left << "," << Given.Top;
    // The monitor nearest to the centre takes it.
    UseTwoMonitors();
    // The centre lies at x = 2050, on the second monitor, so the left edge rises to 1920 and the
    // top becomes 1024 - 300 = 724. In the next case the centre is at 1850, on the first monitor,
    // which gives 1920 - 300 = 1620.
    EXPECT_EQ(Fit(Bounds(1800, 900, 500, 300)), Bounds(1920, 724, 500, 300));
    EXPECT_EQ(Fit(Bounds(1700, 900, 300, 300)), Bounds(1620, 780, 300, 300));
}

TEST_F(Monitors, AFullScreenWindowIsTheActiveOneCoveringItsMonitor)
{
    UseTwoMonitors();
    const TRect First = Rect(0, 0, 1920, 1080);
    EXPECT_FALSE(IsFullScreenAppOnMonitor(First)); // no foreground window
    HWND Big = Form(First, WS_POPUP | WS_VISIBLE);
    SetForegroundWindow(Big);
    PumpMessages();
    ASSERT_EQ(GetForegroundWindow(), Big);
    EXPECT_TRUE(IsFullScreenAppOnMonitor(First));
    EXPECT_FALSE(IsFullScreenAppOnMonitor(Rect(1920, 0, 3200, 1024)));
    // A height of 1000 leaves the lowest 80 rows uncovered, which is enough to stop counting as
    // full screen.
    SetWindowPos(Big, nullptr, 0, 0, 1920, 1000, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_FALSE(IsFullScreenAppOnMonitor(First));

    // A window of this class stands for the desktop. It is in front and covers the whole monitor,
    // yet it must not be taken for a full-screen application.
    ASSERT_NE(RegisterClass({0, &Proc, u"WORKERW"}), 0);
    HWND Desktop =
        CreateWindowEx(0, u"WORKERW", u"", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, nullptr, nullptr);
    SetForegroundWindow(Desktop);
    PumpMessages();
    EXPECT_TRUE(IsDesktopWindow(Desktop));
    EXPECT_FALSE(IsDesktopWindow(Big));
    EXPECT_FALSE(IsDesktopWindow(nullptr));
    EXPECT_FALSE(IsFullScreenAppOnMonitor(First));
    // The window has to go first, as a window class cannot be unregistered while a window of it
    // exists.
    DestroyWindow(Desktop);
    EXPECT_TRUE(UnregisterClass(u"WORKERW"));
}

TEST_F(Monitors, CursorQueriesReadThePointer)
{
    HWND W = Form(Bounds(100, 100, 200, 200), WS_POPUP | WS_VISIBLE);
    PumpMessages();
    Null->MouseMove({150, 160});
    PumpMessages();
    EXPECT_EQ(MouseCursorPos(), (TPoint{150, 160}));
    EXPECT_EQ(WindowUnderCursor(), W);
    EXPECT_EQ(GetCursorSize(), (TSize{32, 32}));
}

} // namespace
