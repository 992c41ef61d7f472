// The X11 backend on a real X server (scripts/with-xvfb), driven with xdotool.

#include "TestPng.h"
#include "X11Commands.h"

#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.Monitors.h"
#include "UI.Painting.h"
#include "UI.WindowTree.h"
#include "UI.Windows.h"
#include "UI.X11Backend.h"

#include "Graphics.Brushes.h"
#include "Graphics.Drawing.h"

#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would hit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each test shows windows on the X server, has Proc fill them red, and checks the result from
// outside: through captured screen pixels, xdotool commands or a second Xlib connection. Proc logs
// a few message kinds in Seen, which the fixture empties before each test and some tests empty
// again midway. Make creates the windows and remembers the top-level ones for TearDown. X answers
// asynchronously, so checks that need a result wait in PumpUntil, which keeps the loop running.
// The last test uses no fixture and drives a TX11Backend of its own.
struct TSeen
{
    HWND Wnd;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
};

std::vector<TSeen> Seen;

LRESULT Proc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Logging does not consume a message: it still goes on to DefWindowProc below.
    if (Msg == WM_LBUTTONDOWN || Msg == WM_CHAR || Msg == WM_MOUSEMOVE || Msg == WM_ACTIVATE)
        Seen.push_back({hWnd, Msg, wParam, lParam});
    if (Msg == WM_PAINT) {
        PAINTSTRUCT Paint;
        const HDC DC = BeginPaint(hWnd, Paint);
        // A COLORREF has red in its low byte, so this is the red that a screen capture returns as
        // 0xFFFF0000.
        const HBRUSH Red = CreateSolidBrush(0x0000FF);
        TRect Client;
        GetClientRect(hWnd, Client);
        FillRect(DC, &Client, Red);
        DeleteObject(Red);
        EndPaint(hWnd, Paint);
        return 0;
    }
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

class X11 : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_NE(RegisterClass({0, &Proc, u"TX11Test"}), 0); }

    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs against another backend.
        ASSERT_STREQ(WindowBackend().Name(), "x11");
        Seen.clear();
    }
    void TearDown() override
    {
        for (HWND W : Created)
            DestroyWindow(W);
        // The condition never holds, so this simply pumps for 100 ms and lets the destruction be
        // handled before the next test.
        PumpUntil([] { return false; }, 100);
    }

    HWND Make(Cardinal AStyle, Cardinal AExStyle, const TRect& ABounds, HWND AParent = nullptr)
    {
        HWND W = CreateWindowEx(AExStyle, u"TX11Test", u"x11 test", AStyle, ABounds.Left, ABounds.Top,
                                ABounds.Width(), ABounds.Height(), AParent, nullptr);
        // Children are left out because destroying their parent destroys them too.
        if (!(AStyle & WS_CHILD)) Created.push_back(W);
        return W;
    }

    // Until the screen shows the window's red at APoint (its client coordinates): it is mapped and placed.
    static bool ShownAt(HWND AWnd, TPoint APoint)
    {
        // The point is converted again on every poll, as the window may still be moving to its
        // place. Pixels[0] is read only after a successful capture.
        return PumpUntil(
            [&] {
                TPoint P = APoint;
                ClientToScreen(AWnd, P);
                std::vector<uint32_t> Pixels;
                return CaptureScreenRect(Bounds(P.X, P.Y, 1, 1), Pixels) && Pixels[0] == 0xFFFF0000;
            },
            5000);
    }

    bool Got(UINT AMsg, HWND AWnd)
    {
        for (const TSeen& S : Seen)
            if (S.Msg == AMsg && S.Wnd == AWnd) return true;
        return false;
    }

    std::vector<HWND> Created;
};

TEST_F(X11, AFormShowsAndPaintsWhatItsBufferHolds)
{
    HWND Form = Make(WS_POPUP | WS_VISIBLE, 0, Bounds(100, 100, 200, 150));
    ASSERT_TRUE(ShownAt(Form, {0, 0}));
    TRect R;
    GetWindowRect(Form, R);
    EXPECT_EQ(R, Bounds(100, 100, 200, 150));
    std::vector<uint32_t> Pixels;
    // Ten pixels of margin on every side: the form's left edge at 100 lands in column 100 - 90 =
    // 10, and the form fills columns 10 to 209 and rows 10 to 159.
    ASSERT_TRUE(CaptureScreenRect(Rect(90, 90, 310, 260), Pixels));
    WritePng("x11-form", Pixels, 220, 170);
    // The form's red inside, the root's black around it.
    for (Integer Y = 0; Y < 170; ++Y)
        for (Integer X = 0; X < 220; ++X) {
            const bool Inside = Bounds(10, 10, 200, 150).Contains({X, Y});
            // ASSERT stops at the first wrong pixel; EXPECT could report all 37400 of them.
            ASSERT_EQ(Pixels[size_t(Y) * 220 + X], Inside ? 0xFFFF0000u : 0xFF000000u) << X << "," << Y;
        }
    // The screen's device context reads the same pixels.
    const HDC Screen = GetDC(nullptr);
    ASSERT_NE(Screen, nullptr);
    // GetPixel answers in COLORREF order, hence 0x0000FF here for the 0xFFFF0000 of the capture.
    EXPECT_EQ(GetPixel(Screen, 150, 150), 0x0000FFu);
    EXPECT_EQ(GetPixel(Screen, 95, 95), 0u);
    ReleaseDC(nullptr, Screen);
}

TEST_F(X11, AClickAndTypedTextReachTheRightWindow)
{
    HWND Form = Make(WS_POPUP | WS_VISIBLE, 0, Bounds(300, 300, 300, 200));
    HWND Left = Make(WS_CHILD | WS_VISIBLE, 0, Bounds(0, 0, 150, 200), Form);
    HWND Right = Make(WS_CHILD | WS_VISIBLE, 0, Bounds(150, 0, 150, 200), Form);
    ASSERT_TRUE(ShownAt(Right, {20, 30}));
    TRect R;
    GetWindowRect(Right, R);
    // Right starts at 300 + 150 = 450 across and 300 down, so the click lands at (470, 330) on the
    // screen and must arrive as (20, 30) in client coordinates.
    Shell("xdotool mousemove " + std::to_string(R.Left + 20) + " " + std::to_string(R.Top + 30) + " click 1");
    ASSERT_TRUE(PumpUntil([&] { return Got(WM_LBUTTONDOWN, Right); }, 5000));
    EXPECT_FALSE(Got(WM_LBUTTONDOWN, Left));
    // The assertion above guarantees a match to dereference. Down refers into Seen, so it must be
    // read before the loop runs again and may grow the vector.
    const TSeen& Down =
        *std::find_if(Seen.begin(), Seen.end(), [](const TSeen& S) { return S.Msg == WM_LBUTTONDOWN; });
    EXPECT_EQ(PointFromLParam(Down.LParam), Point(20, 30));

    // The pointer still rests over Right, so the text reaches Left only if keys follow the focus
    // and not the pointer.
    SetFocus(Left);
    Shell("xdotool type --delay 30 'Hi!'");
    UnicodeString Typed;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Rebuilt from the whole log on each poll; without the clear, characters already
            // counted would be added again.
            Typed.clear();
            for (const TSeen& S : Seen)
                if (S.Msg == WM_CHAR && S.Wnd == Left) Typed += Char(S.WParam);
            return Typed == u"Hi!";
        },
        5000))
        << UTF8Encode(Typed);
}

TEST_F(X11, AnUnmanagedPopupDoesNotTakeTheFocus)
{
    HWND Form = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, Bounds(100, 100, 300, 200));
    // The leading "0" keeps stoul from throwing when the command prints nothing, and does not
    // change a decimal number.
    ASSERT_TRUE(PumpUntil(
        [&] { return std::stoul("0" + Shell("xdotool getwindowfocus")) == XWindowOf(Form); }, 5000));
    HWND Popup = Make(WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, Bounds(150, 150, 100, 100));
    ShowWindow(Popup, SW_SHOW);
    // That something does not happen cannot be waited for, so the full 300 ms pass to give a focus
    // change time to show.
    PumpUntil([] { return false; }, 300);
    // The two notions of focus part here: the X server keeps the form's window focused, while the
    // program itself counts the popup as active and foreground.
    EXPECT_EQ(std::stoul("0" + Shell("xdotool getwindowfocus")), XWindowOf(Form));
    EXPECT_EQ(GetActiveWindow(), Popup);
    EXPECT_EQ(GetForegroundWindow(), Popup);
}

TEST_F(X11, APointerGrabHoldsOutsideTheWindow)
{
    HWND Form = Make(WS_POPUP | WS_VISIBLE, 0, Bounds(100, 100, 200, 200));
    ASSERT_TRUE(ShownAt(Form, {50, 50}));
    Shell("xdotool mousemove 150 150");
    // Lets the move into the form arrive before the capture starts, so that clearing Seen below
    // removes it.
    PumpUntil([] { return false; }, 200);
    SetCapture(Form);
    Seen.clear();
    Shell("xdotool mousemove 1000 900");
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Captured moves stay relative to the form even far outside it: (1000, 900) less its
            // origin (100, 100) is (900, 800). Moves on the way there are ignored.
            return std::any_of(Seen.begin(), Seen.end(), [&](const TSeen& S) {
                return S.Msg == WM_MOUSEMOVE && S.Wnd == Form && PointFromLParam(S.LParam) == Point(900, 800);
            });
        },
        5000));
    ReleaseCapture();
}

// A skin's many windows under the window manager: each one shown, none left unmapped, and the window
// manager and the program quiet once they are.
TEST_F(X11, AHundredWindowsShownTogetherAllAppearAndTheDisplaySettles)
{
    std::vector<HWND> Windows;
    for (Integer I = 0; I < 100; ++I) {
        // The remainders mix the styles: window 15 is layered, tool and topmost at once, window 2
        // none of these. Cells of 80 by 60 hold windows of 60 by 40, so none overlap; window 37
        // sits at (580, 200).
        HWND W =
            Make(WS_POPUP,
                 (I % 2 ? WS_EX_LAYERED : 0) | (I % 3 ? 0 : WS_EX_TOOLWINDOW) | (I % 5 ? 0 : WS_EX_TOPMOST),
                 Bounds(20 + I % 10 * 80, 20 + I / 10 * 60, 60, 40), nullptr);
        // Windows 7, 14 and so on up to 98 get the first window as owner, before they are first
        // shown.
        if (I > 0 && I % 7 == 0) SetWindowLongPtr(W, GWLP_HWNDPARENT, LONG_PTR(Windows[0]));
        ShowWindow(W, I % 4 ? SW_SHOW : SW_SHOWNOACTIVATE);
        // A skin shows a window, hides it while it applies its settings and shows it again.
        ShowWindow(W, SW_HIDE);
        ShowWindow(W, I % 4 ? SW_SHOW : SW_SHOWNOACTIVATE);
        SetWindowPos(W, HWND_TOP, 20 + I % 10 * 80, 20 + I / 10 * 60, 60, 40, SWP_NOACTIVATE);
        Windows.push_back(W);
    }
    // A connection of its own asks the server directly, independent of what the backend believes
    // about its windows.
    Display* Dpy = XOpenDisplay(nullptr);
    ASSERT_NE(Dpy, nullptr);
    const auto Unmapped = [&] {
        Integer Count = 0;
        for (HWND W : Windows) {
            XWindowAttributes Attributes{};
            // IsViewable also requires every ancestor to be mapped, so a window inside an unmapped
            // frame counts as missing.
            if (!XGetWindowAttributes(Dpy, Window(XWindowOf(W)), &Attributes) ||
                Attributes.map_state != IsViewable)
                ++Count;
        }
        return Count;
    };
    std::vector<uint32_t> Pixels;
    const auto Unpainted = [&] {
        // A failed capture counts as all 100 unpainted, so the wait goes on.
        if (!CaptureScreenRect(Rect(0, 0, 840, 640), Pixels)) return Integer(100);
        Integer Count = 0;
        for (HWND W : Windows) {
            TRect R;
            GetWindowRect(W, R);
            // Samples the middle of each window. The capture starts at the screen's origin, so
            // screen coordinates index it directly: window 0 is read at column 50 of row 40.
            Count += Pixels[size_t(R.Top + 20) * 840 + size_t(R.Left + 30)] != 0xFFFF0000u;
        }
        return Count;
    };
    // The screen is captured only once every window is viewable. On failure the message calls
    // Unpainted again, which refreshes Pixels for the picture written next.
    EXPECT_TRUE(PumpUntil([&] { return Unmapped() == 0 && Unpainted() == 0; }, 10000))
        << Unmapped() << " of 100 unmapped, " << Unpainted() << " not painted";
    WritePng("x11-hundred-windows", Pixels, 840, 640);
    EXPECT_TRUE(IsWindowVisible(Windows.back()));

    // Settled: a second without any activation going back and forth.
    PumpUntil([] { return false; }, 1000);
    // The first second lets late activations drain; only those of the second one are counted.
    Seen.clear();
    PumpUntil([] { return false; }, 1000);
    const auto Activations =
        std::count_if(Seen.begin(), Seen.end(), [](const TSeen& S) { return S.Msg == WM_ACTIVATE; });
    EXPECT_EQ(Activations, 0);
    XCloseDisplay(Dpy);
}

TEST_F(X11, TheDpiComesFromXftDpi)
{
    Display* Dpy = XOpenDisplay(nullptr);
    ASSERT_NE(Dpy, nullptr);
    const std::string Resources = "Xft.dpi:\t144\n";
    XChangeProperty(Dpy, DefaultRootWindow(Dpy), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Resources.data()), int(Resources.size()));
    // Xlib buffers requests; without this the change might not have reached the server while the
    // loop waits for it.
    XSync(Dpy, False);
    // The backend already in use must notice the new value while running, without being reopened.
    ASSERT_TRUE(PumpUntil(
        [] {
            UINT X = 0, Y = 0;
            return GetDpiForMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), MDT_EFFECTIVE_DPI, &X,
                                    &Y) == S_OK &&
                   X == 144;
        },
        5000));
    XDeleteProperty(Dpy, DefaultRootWindow(Dpy), XA_RESOURCE_MANAGER);
    XCloseDisplay(Dpy);
    // Opened after the property is deleted, so it must fall back to 96 dpi.
    std::unique_ptr<TX11Backend> Fresh = TX11Backend::Open(nullptr);
    ASSERT_NE(Fresh, nullptr);
    EXPECT_EQ(Fresh->Monitors().at(0).Dpi, 96);
    EXPECT_EQ(Fresh->Monitors().at(0).Bounds, Rect(0, 0, 1920, 1080));
}

} // namespace

namespace {

// The backend alone, presenting with and without shared memory.
TEST(X11Present, BuffersReachTheScreenWithAndWithoutSharedMemory)
{
    for (const bool Shm : {true, false}) {
        // The variable is set before Open, and each round opens a new backend under its own
        // setting.
        if (Shm)
            unsetenv("OVIX_NO_SHM");
        else
            setenv("OVIX_NO_SHM", "1", 1);
        std::unique_ptr<TX11Backend> Backend = TX11Backend::Open(nullptr);
        ASSERT_NE(Backend, nullptr);
        TNativeWindowParams Params;
        Params.Kind = TNativeKind::nkPopup;
        Params.Bounds = Bounds(600, 500, 40, 30);
        const TNativeWindow W = Backend->CreateNativeWindow(Params);
        Backend->ShowNativeWindow(W, true, false);
        // Green in the first round, blue in the second: pixels left over at the same place cannot
        // pass for the new ones.
        std::vector<uint32_t> Bits(40 * 30, Shm ? 0xFF00FF00 : 0xFF0000FF);
        const uint32_t Expected = Bits[0];
        std::vector<uint32_t> Screen(40 * 30);
        bool Shown = false;
        // Presents again on each try, since what is drawn before the window is mapped can be lost.
        // Fifty tries with 20 ms pauses give it at least a second.
        for (int Try = 0; Try < 50 && !Shown; ++Try) {
            Backend->Present(W, {Bits.data(), 40, 30, 40}, {Rect(0, 0, 40, 30)});
            Backend->Flush();
            std::vector<TNativeEvent> Events;
            // No message loop runs for this backend, so the test takes its events off itself and
            // drops them.
            Backend->Pump(Events);
            Shown = Backend->CaptureScreen(Bounds(600, 500, 40, 30), Screen.data()) &&
                    std::all_of(Screen.begin(), Screen.end(), [&](uint32_t P) { return P == Expected; });
            usleep(20000);
        }
        EXPECT_TRUE(Shown) << (Shm ? "with" : "without") << " shared memory";
        Backend->DestroyNativeWindow(W);
    }
    unsetenv("OVIX_NO_SHM");
}

} // namespace
