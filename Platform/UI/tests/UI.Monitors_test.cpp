/*
 * Tests the monitor functions on a made-up layout of two monitors, and then the message loop's
 * waits for file descriptors, native input and timers. Null takes the layout, so the expected
 * rectangles and DPI values come from the table below and not from the machine. The loop test runs
 * on a virtual clock, which lets a timer of 5000 expire without a real wait.
 */
#include "TestWindows.h"

#include "UI.Monitors.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using Monitors = TWindowTest;

// The monitors touch without a gap, so x = 1920 is the first column of the second one. Their work
// areas are cut at different sides, 40 pixels at the bottom and 24 at the top, so a mix-up of the
// two shows in the results.
const std::vector<TMonitor> TwoMonitors = {
    {Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96},
    {Rect(1920, 0, 3200, 1024), Rect(1920, 24, 3200, 1024), false, 144},
};

// LPARAM carries the address of the caller's vector. Returning true lets the enumeration go on to
// the next monitor.
bool Count(HMONITOR, HDC, TRect* R, LPARAM Data)
{
    reinterpret_cast<std::vector<TRect>*>(Data)->push_back(*R);
    return true;
}

TEST_F(Monitors, MonitorsAreFoundByPointRectAndWindowWithTheirFallbacks)
{
    Null->SetMonitors(TwoMonitors);
    std::vector<TRect> Seen;
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, &Count, LPARAM(&Seen)));
    EXPECT_EQ(Seen, (std::vector<TRect>{Rect(0, 0, 1920, 1080), Rect(1920, 0, 3200, 1024)}));

    MONITORINFO Info;
    const HMONITOR Second = MonitorFromPoint({2000, 10}, MONITOR_DEFAULTTONULL);
    ASSERT_TRUE(GetMonitorInfo(Second, Info));
    EXPECT_EQ(Info.rcWork, Rect(1920, 24, 3200, 1024));
    EXPECT_EQ(Info.dwFlags, 0u);
    // y = 2000 lies below both monitors, so the answer depends on the fallback flag alone.
    EXPECT_EQ(MonitorFromPoint({2000, 2000}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromPoint({2500, 2000}, MONITOR_DEFAULTTONEAREST), Second);
    EXPECT_NE(MonitorFromPoint({2000, 2000}, MONITOR_DEFAULTTOPRIMARY), Second);
    // The rectangle covers 120 columns of the first monitor and 180 of the second, so the larger
    // share decides.
    EXPECT_EQ(MonitorFromRect(Rect(1800, 0, 2100, 100), MONITOR_DEFAULTTONULL), Second);
    UINT X = 0, Y = 0;
    EXPECT_EQ(GetDpiForMonitor(Second, MDT_EFFECTIVE_DPI, &X, &Y), S_OK);
    EXPECT_EQ(X, 144u);
    EXPECT_EQ(GetDpiForMonitor(nullptr, MDT_EFFECTIVE_DPI, &X, &Y), E_INVALIDARG);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    // The virtual screen spans both monitors, 1920 + 1280, while SM_CXSCREEN counts just the
    // primary one.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    TRect Work;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0));
    EXPECT_EQ(Work, Rect(0, 0, 1920, 1040));
    UINT Value = 0;
    for (auto [Action, Expected] : {std::pair{SPI_GETMENUSHOWDELAY, 400u},
                                    {SPI_GETWHEELSCROLLLINES, 3u},
                                    {SPI_GETCARETWIDTH, 1u},
                                    {SPI_GETMOUSEHOVERTIME, 400u}}) {
        ASSERT_TRUE(SystemParametersInfo(Action, 0, &Value, 0));
        EXPECT_EQ(Value, Expected);
    }
    EXPECT_FALSE(SystemParametersInfo(0x1234, 0, &Value, 0));

    // A window moved onto the other monitor is told its new DPI, with a rectangle scaled to it.
    Recorded = {WM_DPICHANGED};
    HWND Form = this->Form(Bounds(100, 100, 200, 100), WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(GetDpiForWindow(Form), 96u);
    // SWP_NOSIZE makes the two zeros meaningless; what changes is the position.
    SetWindowPos(Form, nullptr, 2000, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(LOWORD(Log[0].WParam), 144);
    EXPECT_EQ(MonitorFromWindow(Form, MONITOR_DEFAULTTONULL), Second);
}

TEST_F(Monitors, ShowingMaximizedFillsTheWorkAreaOfTheWindowsMonitor)
{
    Null->SetMonitors(TwoMonitors);
    // Starts on the second monitor and away from its corner, so the result shows that neither the
    // primary monitor nor the window's old position is used.
    HWND Form = this->Form(Bounds(2000, 100, 200, 100));
    ShowWindow(Form, SW_MAXIMIZE);
    TRect R;
    GetWindowRect(Form, R);
    EXPECT_EQ(R, Rect(1920, 24, 3200, 1024));
}

TEST_F(Monitors, ScreenCaptureReadsTheComposedScreen)
{
    HWND Form = this->Form(Bounds(10, 10, 20, 20), WS_POPUP | WS_VISIBLE);
    PumpMessages();
    std::vector<uint32_t> Pixels;
    ASSERT_TRUE(CaptureScreenRect(Rect(0, 0, 40, 40), Pixels));
    EXPECT_EQ(Pixels.size(), 1600u);
    // The form starts at (10, 10), so the first pixel is empty screen: opaque black.
    EXPECT_EQ(Pixels[0], 0xFF000000u);
    EXPECT_FALSE(CaptureScreenRect(TRect(), Pixels));
    (void)Form;
}

using Loop = TWindowTest;

TEST_F(Loop, TheWaitServesWatchedDescriptorsDisplayEventsAndTheVirtualClock)
{
    const int Fd = eventfd(0, EFD_NONBLOCK);
    int Served = 0;
    ASSERT_TRUE(AddFdWatch(Fd, [&] {
        // Reading sets the eventfd's counter back to 0. Left unread, the descriptor would stay
        // readable and wake the loop again.
        uint64_t Value;
        (void)read(Fd, &Value, sizeof Value);
        ++Served;
        PostQuitMessage(7);
    }));
    // A descriptor takes one watch; the second is refused and the first stays in place, as Served
    // shows.
    EXPECT_FALSE(AddFdWatch(Fd, [] {}));
    const uint64_t One = 1;
    (void)write(Fd, &One, sizeof One);
    MSG Msg;
    EXPECT_EQ(GetMessage(Msg, nullptr, 0, 0), 0);
    EXPECT_EQ(Msg.wParam, 7u);
    EXPECT_EQ(Served, 1);
    // The watch goes before the close, because the system may give the same number to a descriptor
    // opened later.
    EXPECT_TRUE(RemoveFdWatch(Fd));
    close(Fd);

    // Native input wakes a wait; an empty wait jumps the virtual clock to the next timer.
    Recorded = {WM_LBUTTONDOWN, WM_TIMER};
    HWND Form = this->Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    PumpMessages();
    Null->MouseDown(TMouseButton::mbLeft, {5, 5});
    ASSERT_EQ(GetMessage(Msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(Msg.hwnd, Form);
    // Read before the timer is set, so the difference is exactly the interval that the clock
    // jumped.
    const UInt64 Start = GetTimerClock();
    SetTimer(Form, 1, 5000, nullptr);
    ASSERT_EQ(GetMessage(Msg, nullptr, WM_TIMER, WM_TIMER), 1);
    EXPECT_EQ(GetTimerClock() - Start, 5000u);
    // A timer repeats until it is killed.
    KillTimer(Form, 1);
    // Matches the press above, so the test does not end with the button held down.
    Null->MouseUp(TMouseButton::mbLeft, {5, 5});
    PumpMessages();
}

} // namespace
