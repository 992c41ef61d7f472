// Hot keys and window icons on a real X server (scripts/with-xvfb), driven with xdotool and xprop.

#include "X11Commands.h"

#include "UI.Cursors.h"
#include "UI.HotKeys.h"
#include "UI.Windows.h"

#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros would hit.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace {

std::vector<std::pair<WPARAM, LPARAM>> HotKeysSeen;

LRESULT Proc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (Msg == WM_HOTKEY) HotKeysSeen.emplace_back(wParam, lParam);
    return DefWindowProc(hWnd, Msg, wParam, lParam);
}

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
    RunPumping("xdotool key Num_Lock ctrl+alt+k Num_Lock");
    ASSERT_TRUE(PumpUntil([] { return HotKeysSeen.size() >= 2; }, 5000));
    EXPECT_EQ(HotKeysSeen[0], std::make_pair(WPARAM(5), MAKELPARAM(MOD_CONTROL | MOD_ALT, 'K')));
    EXPECT_TRUE(UnregisterHotKey(Wnd, 5));

    // Another client holds Ctrl+Alt+J.
    Display* Other = XOpenDisplay(nullptr);
    ASSERT_NE(Other, nullptr);
    const KeyCode J = XKeysymToKeycode(Other, XK_j);
    XGrabKey(Other, J, ControlMask | Mod1Mask, DefaultRootWindow(Other), False, GrabModeAsync, GrabModeAsync);
    XSync(Other, False);
    EXPECT_FALSE(RegisterHotKey(Wnd, 6, MOD_CONTROL | MOD_ALT, 'J'));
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
    const std::string Property = Shell("xprop -id " + std::to_string(XWindowOf(Wnd)) + " _NET_WM_ICON");
    EXPECT_NE(Property.find("Icon (32 x 32)"), std::string::npos) << Property;
    EXPECT_NE(Property.find("Icon (16 x 16)"), std::string::npos) << Property;
    SendMessage(Wnd, WM_SETICON, ICON_BIG, 0);
    SendMessage(Wnd, WM_SETICON, ICON_SMALL, 0);
    PumpUntil([] { return false; }, 100);
    // The window manager may put an icon of its own there then.
    EXPECT_EQ(Shell("xprop -id " + std::to_string(XWindowOf(Wnd)) + " _NET_WM_ICON").find("Icon (32 x 32)"),
              std::string::npos);
    DestroyIcon(BigIcon);
    DestroyIcon(SmallIcon);
}

} // namespace
