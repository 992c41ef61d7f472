// Hot keys and window icons on a real X server (scripts/with-xvfb), driven with xdotool and xprop.

#include "X11Commands.h"

#include "OS.Process.h"
#include "UI.AppBars.h"
#include "UI.Cursors.h"
#include "UI.HotKeys.h"
#include "UI.SizeMove.h"
#include "UI.Windows.h"

#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would hit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

// The parameters of each WM_HOTKEY, the id first. Filled by Proc and cleared before each test.
std::vector<std::pair<WPARAM, LPARAM>> HotKeysSeen;

LRESULT Proc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == WM_HOTKEY) HotKeysSeen.emplace_back(wParam, lParam);
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

// The window class lives as long as the suite, while each test gets a fresh visible window of it.
class WindowSystemX11 : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_NE(RegisterClass({0, &Proc, u"TWindowSystemX11"}), 0); }
    static void TearDownTestSuite() { UnregisterClass(u"TWindowSystemX11"); }
    void SetUp() override
    {
        ASSERT_STREQ(WindowBackend().Name(), "x11");
        HotKeysSeen.clear();
        Wnd = CreateWindowEx(0, u"TWindowSystemX11", u"window system", WS_OVERLAPPEDWINDOW, 200, 200, 300,
                             200, nullptr, nullptr);
        ShowWindow(Wnd, SW_SHOW);
        // The condition never holds, so this is a plain wait that keeps messages flowing while the
        // window manager shows the window.
        PumpUntil([] { return false; }, 200);
    }
    void TearDown() override
    {
        DestroyWindow(Wnd);
        PumpUntil([] { return false; }, 100);
    }

    HWND Wnd = nullptr;
};

TEST_F(WindowSystemX11, AGrabbedHotKeyComesWithNumLockOnAndAKeyOfAnotherClientIsRefused)
{
    ASSERT_TRUE(RegisterHotKey(Wnd, 5, MOD_CONTROL | MOD_ALT, 'K'));
    RunPumping("xdotool key ctrl+alt+k");
    // An X grab matches the exact modifier state, and Num Lock counts as a modifier, so a grab of
    // Ctrl+Alt+K alone would miss this press. The second Num_Lock restores the state for the tests
    // that follow.
    RunPumping("xdotool key Num_Lock ctrl+alt+k Num_Lock");
    ASSERT_TRUE(PumpUntil([] { return HotKeysSeen.size() >= 2; }, 5000));
    // The modifiers are in the low word and the key in the high one: Ctrl (2) with Alt (1) and K
    // (0x4B) give 0x004B0003.
    EXPECT_EQ(HotKeysSeen[0], std::make_pair(WPARAM(5), MAKELPARAM(MOD_CONTROL | MOD_ALT, 'K')));
    EXPECT_TRUE(UnregisterHotKey(Wnd, 5));

    // Another client holds Ctrl+Alt+J.
    Display* Other = XOpenDisplay(nullptr);
    ASSERT_NE(Other, nullptr);
    const KeyCode J = XKeysymToKeycode(Other, XK_j);
    // The server lets one client at a time grab a given key with given modifiers on a window;
    // Mod1Mask is Alt.
    XGrabKey(Other, J, ControlMask | Mod1Mask, DefaultRootWindow(Other), False, GrabModeAsync, GrabModeAsync);
    // The grab must have reached the server before RegisterHotKey tries the same key, as the two
    // connections are not ordered against each other.
    XSync(Other, False);
    EXPECT_FALSE(RegisterHotKey(Wnd, 6, MOD_CONTROL | MOD_ALT, 'J'));
    // Closing the connection releases its grabs, so the same id and key can be registered below.
    // That also shows the refused attempt left nothing behind.
    XCloseDisplay(Other);
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(RegisterHotKey(Wnd, 6, MOD_CONTROL | MOD_ALT, 'J'));
    EXPECT_TRUE(UnregisterHotKey(Wnd, 6));
}

TEST_F(WindowSystemX11, TheWindowsIconsBecomeNetWmIcon)
{
    std::vector<uint32_t> Big(32 * 32, 0xFF0000FF), Small(16 * 16, 0x80800000);
    const HICON BigIcon = CreateImageCursor({Big.data(), 32, 32, 32}, {});
    const HICON SmallIcon = CreateImageCursor({Small.data(), 16, 16, 16}, {});
    SendMessage(Wnd, WM_SETICON, ICON_BIG, LPARAM(BigIcon));
    SendMessage(Wnd, WM_SETICON, ICON_SMALL, LPARAM(SmallIcon));
    PumpUntil([] { return false; }, 100);
    // xprop prints a heading with the size for each image, so both icons have to be in the one
    // property.
    const std::string Property = Shell("xprop -id " + std::to_string(XWindowOf(Wnd)) + " _NET_WM_ICON");
    EXPECT_NE(Property.find("Icon (32 x 32)"), std::string::npos) << Property;
    EXPECT_NE(Property.find("Icon (16 x 16)"), std::string::npos) << Property;
    SendMessage(Wnd, WM_SETICON, ICON_BIG, 0);
    SendMessage(Wnd, WM_SETICON, ICON_SMALL, 0);
    PumpUntil([] { return false; }, 100);
    // The window manager may put an icon of its own there then.
    EXPECT_EQ(Shell("xprop -id " + std::to_string(XWindowOf(Wnd)) + " _NET_WM_ICON").find("Icon (32 x 32)"),
              std::string::npos);
    // Destroyed only after the messages above have taken the icons off the window.
    DestroyIcon(BigIcon);
    DestroyIcon(SmallIcon);
}

// Filled by CaptionProc alone. The fixture does not clear it, and the test below counts on finding
// exactly two entries.
std::vector<UINT> SizeMoveSeen;

// Calls the top 30 rows of the client area the caption. The hit test comes in screen coordinates,
// hence the conversion: with the window's top at 300, a press at 310 is row 10 and counts as
// caption.
LRESULT CaptionProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == WM_NCHITTEST) {
        TPoint P = PointFromLParam(lParam);
        ScreenToClient(hWnd, P);
        return P.Y < 30 ? HTCAPTION : HTCLIENT;
    }
    if (Msg == WM_ENTERSIZEMOVE || Msg == WM_EXITSIZEMOVE) SizeMoveSeen.push_back(Msg);
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

TEST_F(WindowSystemX11, APressOnWhatTheHitTestCallsTheCaptionMovesTheWindow)
{
    ASSERT_NE(RegisterClass({0, &CaptionProc, u"TCaptionX11"}), 0);
    // A popup without WS_CAPTION, so the only caption is the one the procedure claims.
    HWND Skin = CreateWindowEx(0, u"TCaptionX11", u"skin", WS_POPUP, 400, 300, 300, 200, nullptr, nullptr);
    ShowWindow(Skin, SW_SHOW);
    PumpUntil([] { return false; }, 300);
    TRect Before;
    GetWindowRect(Skin, Before);
    const TPoint Press(Before.Left + 50, Before.Top + 10);
    // The pauses give the move time to start before the pointer travels and to follow it before
    // the button is released.
    RunPumping("xdotool mousemove " + std::to_string(Press.X) + " " + std::to_string(Press.Y) +
               " mousedown 1 sleep 0.3 mousemove " + std::to_string(Press.X + 120) + " " +
               std::to_string(Press.Y + 80) + " sleep 0.3 mouseup 1");
    EXPECT_TRUE(PumpUntil(
        [&] {
            TRect R;
            GetWindowRect(Skin, R);
            // The pointer travels 120 by 80, and 20 pixels less are accepted on each axis. The
            // messages are part of the condition because the window may reach its place before
            // WM_EXITSIZEMOVE arrives.
            return R.Left >= Before.Left + 100 && R.Top >= Before.Top + 60 && SizeMoveSeen.size() == 2;
        },
        5000));
    EXPECT_EQ(SizeMoveSeen, (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    DestroyWindow(Skin);
    UnregisterClass(u"TCaptionX11");
}

// Another X client: a process of its own with a window of class "TPeerForm" that names its process.
pid_t StartPeerWindow()
{
    // The parent returns here with the child's id, or with -1 when fork failed, which the caller
    // checks.
    const pid_t Child = fork();
    if (Child != 0) return Child;
    // The child needs its own connection: it has to be another client to the server, and sharing
    // the inherited socket would garble the parent's requests.
    Display* Dpy = XOpenDisplay(nullptr);
    // _exit skips the exit handlers and the buffered output that the child inherited from the test
    // program.
    if (!Dpy) _exit(1);
    const Window W = XCreateSimpleWindow(Dpy, DefaultRootWindow(Dpy), 10, 10, 80, 60, 0, 0, 0);
    XClassHint Class{const_cast<char*>("peer"), const_cast<char*>("TPeerForm")};
    XSetClassHint(Dpy, W, &Class);
    const long Pid = long(getpid());
    // An X window does not itself name its process; this property is how the peer states it.
    XChangeProperty(Dpy, W, XInternAtom(Dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&Pid), 1);
    XStoreName(Dpy, W, "peer window");
    XMapWindow(Dpy, W);
    XFlush(Dpy);
    // The window exists as long as the connection, so the child waits until a signal ends it.
    for (;;)
        pause();
}

TEST_F(WindowSystemX11, AnotherClientsWindowIsFoundByClassWithItsProcessAndOursByTheirClass)
{
    const pid_t Peer = StartPeerWindow();
    ASSERT_GT(Peer, 0);
    HWND Found = nullptr;
    // The peer maps its window in its own time, so the search is repeated; the condition keeps the
    // handle for the checks below.
    EXPECT_TRUE(PumpUntil([&] { return (Found = FindWindow(u"TPeerForm", nullptr)) != nullptr; }, 5000));
    Cardinal Process = 0;
    GetWindowThreadProcessId(Found, &Process);
    EXPECT_EQ(Process, Cardinal(Peer));
    EXPECT_EQ(GetWindowText(Found), u"peer window");
    UnicodeString Program, Own;
    EXPECT_TRUE(GetProcessFileName(Process, Program));
    EXPECT_TRUE(GetProcessFileName(Cardinal(getpid()), Own));
    EXPECT_EQ(Program, Own) << "the peer is a fork of the test program";
    kill(Peer, SIGTERM);
    // Reaps the child so that no zombie remains. The server removes the window when the connection
    // ends, which the next line waits for.
    waitpid(Peer, nullptr, 0);
    EXPECT_TRUE(PumpUntil([] { return FindWindow(u"TPeerForm", nullptr) == nullptr; }, 5000));

    // Our own form as other programs see it.
    const std::string Class = Shell("xprop -id " + std::to_string(XWindowOf(Wnd)) + " WM_CLASS");
    EXPECT_NE(Class.find("\"TWindowSystemX11\""), std::string::npos) << Class;
}

TEST_F(WindowSystemX11, AWindowWithoutMaximizeBoxOrThickFrameIsNeitherMaximizedNorSizedByTheWindowManager)
{
    // These styles hold neither WS_MAXIMIZEBOX nor WS_THICKFRAME.
    HWND Dialog = CreateWindowEx(0, u"TWindowSystemX11", u"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 300, 300,
                                 200, 100, nullptr, nullptr);
    ShowWindow(Dialog, SW_SHOW);
    PumpUntil([] { return false; }, 300);
    const std::string Id = std::to_string(XWindowOf(Dialog));
    const std::string Actions = Shell("xprop -id " + Id + " _NET_WM_ALLOWED_ACTIONS");
    EXPECT_EQ(Actions.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << Actions;
    EXPECT_EQ(Actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << Actions;
    EXPECT_NE(Actions.find("_NET_WM_ACTION_MOVE"), std::string::npos) << Actions;
    // The counter-check: the fixture's overlapped window has both styles, so the window manager
    // must list maximizing for it.
    const std::string Plain = Shell("xprop -id " + std::to_string(XWindowOf(Wnd)) + " _NET_WM_ALLOWED_ACTIONS");
    EXPECT_NE(Plain.find("_NET_WM_ACTION_MAXIMIZE"), std::string::npos) << Plain;
    DestroyWindow(Dialog);
}

TEST_F(WindowSystemX11, AnAppBarReservesItsEdgeWithTheWindowManagerAndGivesItBack)
{
    HWND Bar = CreateWindowEx(0, u"TWindowSystemX11", u"bar", WS_POPUP, 0, 0, 60, 400, nullptr, nullptr);
    ShowWindow(Bar, SW_SHOW);
    PumpUntil([] { return false; }, 200);
    APPBARDATA Data;
    Data.hWnd = Bar;
    Data.uCallbackMessage = WM_USER;
    ASSERT_EQ(SHAppBarMessage(ABM_NEW, &Data), 1u) << "the window manager keeps struts";
    Data.uEdge = ABE_LEFT;
    // Bottom is exclusive: 1080 here appears below as 1079, the last row of the strut.
    Data.rc = Rect(0, 0, 60, 1080);
    ASSERT_EQ(SHAppBarMessage(ABM_SETPOS, &Data), 1u);
    const std::string Id = std::to_string(XWindowOf(Bar));
    // The left edge of the first work area, or -1 when the root window has no such property.
    // std::stoi skips the space after the equals sign and stops at the comma.
    const auto WorkAreaLeft = [] {
        const std::string Area = Shell("xprop -root _NET_WORKAREA");
        const size_t Equals = Area.find('=');
        return Equals == std::string::npos ? -1 : std::stoi(Area.substr(Equals + 1));
    };
    // The outcome is not checked here; the next line reads the value again, so a failure shows
    // what it was.
    PumpUntil([&] { return WorkAreaLeft() == 60; }, 2000);
    EXPECT_EQ(WorkAreaLeft(), 60);
    const std::string Strut = Shell("xprop -id " + Id + " _NET_WM_STRUT_PARTIAL _NET_WM_WINDOW_TYPE");
    // Left, right, top and bottom widths come first, then the first and last row of the left
    // strut.
    EXPECT_NE(Strut.find("= 60, 0, 0, 0, 0, 1079"), std::string::npos) << Strut;
    EXPECT_NE(Strut.find("_NET_WM_WINDOW_TYPE_DOCK"), std::string::npos) << Strut;
    EXPECT_EQ(SHAppBarMessage(ABM_REMOVE, &Data), 1u);
    PumpUntil([&] { return WorkAreaLeft() == 0; }, 2000);
    EXPECT_EQ(WorkAreaLeft(), 0);
    DestroyWindow(Bar);
}

// Asks over a connection of its own, which works because window ids are valid for all clients of
// the server.
int Depth(unsigned long AWindow)
{
    Display* Dpy = XOpenDisplay(nullptr);
    XWindowAttributes A{};
    XGetWindowAttributes(Dpy, Window(AWindow), &A);
    XCloseDisplay(Dpy);
    return A.depth;
}

// Counts the notices LayeredProc gets: one is awaited after the compositor starts and a second
// after it stops.
UINT CompositionChanges = 0;

LRESULT LayeredProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == WM_DWMCOMPOSITIONCHANGED) ++CompositionChanges;
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

TEST_F(WindowSystemX11, ALayeredWindowSwitchesVisualWhenACompositorStartsAndStops)
{
    ASSERT_FALSE(IsCompositionEnabled()) << "no compositor runs at the start";
    ASSERT_NE(RegisterClass({0, &LayeredProc, u"TLayeredX11"}), 0);
    HWND Skin =
        CreateWindowEx(WS_EX_LAYERED, u"TLayeredX11", u"skin", WS_POPUP, 100, 100, 120, 80, nullptr, nullptr);
    ShowWindow(Skin, SW_SHOW);
    PumpUntil([] { return false; }, 200);
    // An X window keeps the visual it was created with, so a change of depth needs another X
    // window behind the same HWND. XWindowOf is therefore asked anew before each depth check.
    EXPECT_EQ(Depth(XWindowOf(Skin)), 24);

    const pid_t Compositor = fork();
    if (Compositor == 0) {
        execlp("xcompmgr", "xcompmgr", nullptr);
        // Reached only when xcompmgr could not be started; the parent then sees no composition
        // change and its wait runs out.
        _exit(127);
    }
    ASSERT_GT(Compositor, 0);
    EXPECT_TRUE(PumpUntil([] { return CompositionChanges >= 1; }, 5000));
    EXPECT_TRUE(IsCompositionEnabled());
    // Depth 32 has an alpha channel for the compositor to blend with; without a compositor the
    // window is back at 24.
    EXPECT_EQ(Depth(XWindowOf(Skin)), 32);
    EXPECT_TRUE(IsWindowVisible(Skin));

    kill(Compositor, SIGTERM);
    // Returns once the compositor has ended, so the wait that follows covers only the notice of
    // it.
    waitpid(Compositor, nullptr, 0);
    EXPECT_TRUE(PumpUntil([] { return CompositionChanges >= 2; }, 5000));
    EXPECT_FALSE(IsCompositionEnabled());
    EXPECT_EQ(Depth(XWindowOf(Skin)), 24);
    DestroyWindow(Skin);
    UnregisterClass(u"TLayeredX11");
}

} // namespace
