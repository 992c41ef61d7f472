/*
 * Covers activation, keyboard focus and mouse capture, comparing the program's own view with the
 * focus and grab that the null backend's display reports. Tests name the messages they care about
 * in Recorded, clear Log just before the step under test, and then check which windows heard what
 * and in which order. Display input and activation by another program are followed by PumpMessages
 * before their effects are checked, while direct calls such as SetFocus are mostly checked at
 * once.
 */
#include "TestWindows.h"

namespace {

using Focus = TWindowTest;

TEST_F(Focus, ActivationMessagesComeInOrderAndTheDisplayFocusFollows)
{
    Recorded = {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS};
    HWND A = Form(Bounds(0, 0, 300, 300));
    HWND B = Form(Bounds(400, 0, 300, 300));
    ShowWindow(A, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), A);
    EXPECT_EQ(GetForegroundWindow(), A);
    EXPECT_EQ(GetFocus(), A);
    EXPECT_EQ(Null->Focus(), Null->NativeHandleOf(A));
    // Drops what showing A produced, so the log holds just the switch from A to B.
    Log.clear();
    ShowWindow(B, SW_SHOW);
    std::vector<std::pair<HWND, UINT>> Got;
    for (const TRecorded& R : Log)
        Got.push_back({R.Wnd, R.Msg});
    // A hears everything about its loss before B hears of its gain. WM_ACTIVATEAPP is recorded too
    // but must be absent, because the activation stays within the program.
    EXPECT_EQ(Got, (std::vector<std::pair<HWND, UINT>>{{A, WM_NCACTIVATE},
                                                       {A, WM_ACTIVATE},
                                                       {A, WM_KILLFOCUS},
                                                       {B, WM_NCACTIVATE},
                                                       {B, WM_ACTIVATE},
                                                       {B, WM_SETFOCUS}}));
    // The first WM_ACTIVATE is A's and the second B's; each names the other window in its LParam.
    EXPECT_EQ(LOWORD(Seen(WM_ACTIVATE)[0].WParam), WA_INACTIVE);
    EXPECT_EQ(HWND(Seen(WM_ACTIVATE)[0].LParam), B);
    EXPECT_EQ(HWND(Seen(WM_ACTIVATE)[1].LParam), A);
    EXPECT_EQ(GetWindow(A, GW_HWNDFIRST), B);

    // A window shown without activation stays inactive.
    HWND C = Form(Bounds(0, 400, 100, 100));
    ShowWindow(C, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), B);
    // A click activates the window clicked (the display focuses it first, as a window manager does).
    Null->Click(TMouseButton::mbLeft, {10, 10});
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), A);
}

TEST_F(Focus, TheWindowLosingTheFocusSeesTheNewOneHaveIt)
{
    HWND Top = Form(Bounds(0, 0, 200, 200), WS_POPUP | WS_VISIBLE);
    HWND A = Child(Top, Bounds(0, 0, 50, 50));
    HWND B = Child(Top, Bounds(60, 0, 50, 50));
    HWND C = Child(Top, Bounds(120, 0, 50, 50));
    SetFocus(A);
    HWND SeenInKill = nullptr;
    Handlers[{A, WM_KILLFOCUS}] = [&](WPARAM, LPARAM) {
        // The focus has already changed when WM_KILLFOCUS arrives, so a handler asking for it gets
        // the new window and not itself.
        SeenInKill = GetFocus();
        return 0;
    };
    SetFocus(B);
    EXPECT_EQ(SeenInKill, B);
    EXPECT_EQ(GetFocus(), B);
    // A handler that moves the focus on wins; the window it passed over never hears WM_SETFOCUS.
    Recorded = {WM_SETFOCUS};
    Log.clear();
    // This runs inside SetFocus(A), after B has lost the focus. The nested SetFocus(C) completes
    // first, and the outer call must then leave A without its WM_SETFOCUS, so C's is the single
    // entry logged.
    Handlers[{B, WM_KILLFOCUS}] = [&](WPARAM, LPARAM) {
        SetFocus(C);
        return 0;
    };
    SetFocus(A);
    EXPECT_EQ(GetFocus(), C);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].Wnd, C);
}

TEST_F(Focus, AnotherProgramTakingTheDisplayFocusDeactivatesAndReleasesTheCapture)
{
    Recorded = {WM_ACTIVATEAPP, WM_ACTIVATE, WM_CAPTURECHANGED, WM_KILLFOCUS};
    HWND A = Form(Bounds(0, 0, 300, 300));
    // Never shown, yet still a top-level window of the program, so it has to hear WM_ACTIVATEAPP
    // as well.
    HWND Hidden = Form(Bounds(0, 0, 10, 10), WS_POPUP, WS_EX_TOOLWINDOW);
    ShowWindow(A, SW_SHOW);
    PumpMessages();
    SetCapture(A);
    Log.clear();
    Null->ActivateOtherProgram();
    PumpMessages();
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // Capture goes first, then focus, then activation. WM_ACTIVATEAPP comes last and twice, once
    // for each top-level window, with WParam 0 for deactivation.
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CAPTURECHANGED, WM_KILLFOCUS, WM_ACTIVATE, WM_ACTIVATEAPP,
                                             WM_ACTIVATEAPP}));
    EXPECT_EQ(Seen(WM_ACTIVATEAPP)[0].WParam, 0u);
    EXPECT_EQ(Seen(WM_ACTIVATEAPP)[1].Wnd, Hidden);

    // Coming back through the display activates the window it focused.
    Log.clear();
    Null->Click(TMouseButton::mbLeft, {10, 10});
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), A);
    EXPECT_EQ(Seen(WM_ACTIVATEAPP)[0].WParam, 1u);
}

TEST_F(Focus, NonActivatingPopupsNeverTakeTheActivationNorTheFocus)
{
    Recorded = {WM_MOUSEACTIVATE, WM_LBUTTONDOWN};
    HWND Owner = Form(Bounds(0, 0, 600, 600));
    ShowWindow(Owner, SW_SHOW);
    // Owned by the active form and marked as never activating, like a combo box's list.
    HWND DropDown = Form(Bounds(100, 100, 200, 200), WS_POPUP, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, Owner);
    HWND Item = Child(DropDown, Bounds(0, 0, 200, 20));
    ShowWindow(DropDown, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), Owner);
    // Focus on a child would require activating its top-level window, so the call fails and the
    // focus stays where it was.
    EXPECT_EQ(SetFocus(Item), nullptr);
    EXPECT_EQ(GetFocus(), Owner);
    EXPECT_EQ(SetActiveWindow(DropDown), nullptr);
    // Falls in Item, which covers 100,100 to 300,120. The press must reach the item although
    // nothing is activated.
    Null->Click(TMouseButton::mbLeft, {110, 105});
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), Owner);
    EXPECT_EQ(Null->Focus(), Null->NativeHandleOf(Owner));
    // Asked of the item, which asks its parent.
    ASSERT_EQ(Seen(WM_MOUSEACTIVATE).size(), 2u);
    EXPECT_EQ(Seen(WM_MOUSEACTIVATE)[0].Wnd, Item);
    EXPECT_EQ(Seen(WM_LBUTTONDOWN)[0].Wnd, Item);

    // An answer that eats the click: the window is activated, the press is dropped.
    HWND Other = Form(Bounds(700, 0, 100, 100), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW);
    // Puts the activation back on Owner, so that it is the click that activates Other.
    SetActiveWindow(Owner);
    Handlers[{Other, WM_MOUSEACTIVATE}] = [](WPARAM, LPARAM) { return MA_ACTIVATEANDEAT; };
    Log.clear();
    Null->Click(TMouseButton::mbLeft, {710, 10});
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), Other);
    EXPECT_TRUE(Seen(WM_LBUTTONDOWN).empty());
}

TEST_F(Focus, HidingOrDestroyingTheActiveWindowActivatesItsOwner)
{
    HWND Main = Form(Bounds(0, 0, 600, 600));
    ShowWindow(Main, SW_SHOW);
    HWND Dialog = Form(Bounds(100, 100, 200, 200), WS_OVERLAPPEDWINDOW, 0, Main);
    HWND Edit = Child(Dialog, Bounds(0, 0, 100, 20));
    ShowWindow(Dialog, SW_SHOW);
    SetFocus(Edit);
    EXPECT_EQ(GetFocus(), Edit);
    // The focus was in a child of the dialog, so hiding must move both activation and focus over
    // to the owner.
    ShowWindow(Dialog, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), Main);
    EXPECT_EQ(GetFocus(), Main);
    ShowWindow(Dialog, SW_SHOW);
    // The state of an owner during a modal dialog. Destroying the dialog before enabling the owner
    // leaves no window to activate.
    EnableWindow(Main, false);
    DestroyWindow(Dialog);
    // A disabled window cannot be active.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // Must come before SetForegroundWindow, as a disabled window cannot become active.
    EnableWindow(Main, true);
    EXPECT_TRUE(SetForegroundWindow(Main));
    EXPECT_EQ(GetForegroundWindow(), Main);
}

TEST_F(Focus, ReMakingOrDestroyingTheFocusedWindowKeepsTheProgramActive)
{
    Recorded = {WM_ACTIVATEAPP, WM_CAPTURECHANGED};
    HWND A = Form(Bounds(0, 0, 300, 300));
    HWND B = Form(Bounds(400, 0, 300, 300));
    // B is shown first so that A ends up active and B remains as the window to fall back to.
    ShowWindow(B, SW_SHOW);
    ShowWindow(A, SW_SHOW);
    HWND Edit = Child(A, Bounds(10, 10, 100, 20));
    HWND Other = Child(A, Bounds(10, 40, 100, 20));
    PumpMessages();
    SetFocus(Edit);
    // The child has focus and capture inside the program, while the display's focus and grab
    // belong to the form's native window, as checked below.
    SetCapture(Edit);
    PumpMessages();
    Log.clear();

    // A new native window (the switch to per-pixel alpha makes one): focus, activation and capture stay.
    const TNativeWindow Old = Null->NativeHandleOf(A);
    SetWindowLongPtr(A, GWL_EXSTYLE, GetWindowLongPtr(A, GWL_EXSTYLE) | WS_EX_LAYERED);
    PumpMessages();
    // Proves that the native window really was replaced; without that, the checks that follow
    // would show nothing.
    ASSERT_NE(Null->NativeHandleOf(A), Old);
    EXPECT_EQ(GetActiveWindow(), A);
    EXPECT_EQ(GetFocus(), Edit);
    EXPECT_EQ(GetCapture(), Edit);
    EXPECT_EQ(Null->Grab(), Null->NativeHandleOf(A));
    EXPECT_EQ(Null->Focus(), Null->NativeHandleOf(A));
    EXPECT_TRUE(Log.empty()) << "no WM_ACTIVATEAPP, no WM_CAPTURECHANGED";

    // The focused control destroyed: its form has the focus and stays active.
    ReleaseCapture();
    Log.clear();
    DestroyWindow(Edit);
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), A);
    EXPECT_EQ(GetFocus(), A);
    EXPECT_TRUE(Seen(WM_ACTIVATEAPP).empty());

    // The focused form destroyed: the other form is active, the program too.
    SetFocus(Other);
    DestroyWindow(A);
    PumpMessages();
    EXPECT_EQ(GetActiveWindow(), B);
    EXPECT_EQ(GetFocus(), B);
    EXPECT_EQ(Null->Focus(), Null->NativeHandleOf(B));
    EXPECT_TRUE(Seen(WM_ACTIVATEAPP).empty());
}

} // namespace
