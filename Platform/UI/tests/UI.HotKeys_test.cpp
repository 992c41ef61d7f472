#include "UI.HotKeys.h"

#include "TestWindows.h"

namespace {

using HotKeys = TWindowTest;

TEST_F(HotKeys, AGrabbedKeyPostsWMHotKeyWhereverTheFocusIs)
{
    Recorded = {WM_HOTKEY, WM_KEYDOWN};
    HWND Top = Form(Bounds(0, 0, 200, 200));
    HWND Other = Form(Bounds(300, 0, 200, 200));
    ShowWindow(Top, SW_SHOW);
    ShowWindow(Other, SW_SHOW);
    PumpMessages();
    ASSERT_TRUE(RegisterHotKey(Top, 7, MOD_CONTROL | MOD_ALT, 'P'));
    Press('P', {VK_LCONTROL, VK_RMENU});
    Null->ActivateOtherProgram();
    Press('P', {VK_RCONTROL, VK_LMENU});
    Press('P', {VK_LCONTROL}) /* another combination: an ordinary key, and nobody has the focus */;
    ASSERT_EQ(Seen(WM_HOTKEY).size(), 2u);
    for (const TRecorded& R : Seen(WM_HOTKEY)) {
        EXPECT_EQ(R.Wnd, Top);
        EXPECT_EQ(R.WParam, 7u);
        EXPECT_EQ(R.LParam, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'P'));
    }
    for (const TRecorded& R : Seen(WM_KEYDOWN))
        EXPECT_NE(R.WParam, WPARAM('P')) << "the hot key itself reaches no window";
}

TEST_F(HotKeys, RepeatsCountUnlessNoRepeatAndRegistrationsEndWithTheirWindow)
{
    Recorded = {WM_HOTKEY};
    HWND Top = Form(Bounds(0, 0, 200, 200));
    ASSERT_TRUE(RegisterHotKey(Top, 1, MOD_SHIFT, VK_F4));
    ASSERT_TRUE(RegisterHotKey(Top, 2, MOD_SHIFT | MOD_NOREPEAT, VK_F3));
    Null->KeyDown(VK_LSHIFT);
    for (Word Key : {VK_F4, VK_F3}) {
        Null->KeyDown(Key);
        Null->KeyDown(Key);
        Null->KeyUp(Key);
    }
    Null->KeyUp(VK_LSHIFT);
    PumpMessages();
    std::vector<WPARAM> Ids;
    for (const TRecorded& R : Seen(WM_HOTKEY))
        Ids.push_back(R.WParam);
    EXPECT_EQ(Ids, (std::vector<WPARAM>{1, 1, 2}));

    // A key held elsewhere, or already registered, is refused; a window's keys go with it.
    Null->OtherProgramGrabsHotKey('X', MOD_WIN);
    EXPECT_FALSE(RegisterHotKey(Top, 3, MOD_WIN, 'X'));
    HWND Second = Form(Bounds(0, 0, 100, 100));
    EXPECT_FALSE(RegisterHotKey(Second, 1, MOD_SHIFT, VK_F4));
    EXPECT_FALSE(RegisterHotKey(Second, 1, 0x100, 'A'));
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, 0, 'A'));
    DestroyWindow(Top);
    EXPECT_TRUE(RegisterHotKey(Second, 1, MOD_SHIFT, VK_F4));
    EXPECT_TRUE(UnregisterHotKey(Second, 1));
    EXPECT_FALSE(UnregisterHotKey(Second, 1));
}

} // namespace
