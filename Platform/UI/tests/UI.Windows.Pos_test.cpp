/*
 * Checks the window tree: stacking order, coordinates, styles, show states, hit tests and
 * destruction. Most tests build a few windows with Form and Child, change them through the window
 * functions, and compare the tree's answer with the native windows that the Null display keeps.
 * Where messages matter, Recorded names the ones to log, Handlers replaces a window's answer to
 * one of them, and Seen or Messages reads the log back. Clearing the log after the windows are
 * built keeps their creation out of the comparison.
 */
#include "TestWindows.h"

#include "UI.Monitors.h"

#include <thread>

namespace {

using WindowTree = TWindowTest;

TEST_F(WindowTree, ChildrenStackTopmostFirstAndMapTheirCoordinates)
{
    HWND Top = Form(Bounds(100, 50, 400, 300), WS_POPUP | WS_VISIBLE);
    HWND A = Child(Top, Bounds(10, 10, 100, 100));
    // A new child goes on top of its siblings, so B comes before A in the walk below.
    HWND B = Child(Top, Bounds(50, 50, 100, 100));
    HWND Inner = Child(B, Bounds(5, 6, 20, 20));
    EXPECT_EQ(GetWindow(Top, GW_CHILD), B);
    EXPECT_EQ(GetWindow(B, GW_HWNDNEXT), A);
    EXPECT_EQ(GetWindow(A, GW_HWNDPREV), B);
    EXPECT_EQ(GetWindow(A, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetParent(Inner), B);
    EXPECT_EQ(GetAncestor(Inner, GA_ROOT), Top);
    EXPECT_TRUE(IsChild(Top, Inner));

    TRect R;
    ASSERT_TRUE(GetWindowRect(Inner, R));
    // The offsets add up along the parents: 100 + 50 + 5 = 155 and 50 + 50 + 6 = 106.
    EXPECT_EQ(R, Bounds(155, 106, 20, 20));
    TPoint P{1, 2};
    ClientToScreen(Inner, P);
    EXPECT_EQ(P, Point(156, 108));
    TPoint Points[1] = {{0, 0}};
    // A's origin is at (110, 60) on the screen and B's at (150, 100), so A's (0, 0) is (-40, -40)
    // in B. The result packs the same offset into two signed words, which is why PointFromLParam
    // can read it.
    const Integer Offset = MapWindowPoints(A, B, Points, 1);
    EXPECT_EQ(Points[0], Point(-40, -40));
    EXPECT_EQ(PointFromLParam(Offset), Point(-40, -40));

    SetWindowPos(B, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(Top, GW_CHILD), A);
    // The second argument is the window to be placed behind, so B goes just below A. The zeros for
    // place and size are ignored because of the two flags.
    SetWindowPos(B, A, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(A, GW_HWNDNEXT), B);

    // The child under a point: the topmost visible one, or the parent itself; nullptr outside.
    EXPECT_EQ(ChildWindowFromPointEx(Top, {60, 60}, CWP_ALL), A);
    ShowWindow(A, SW_HIDE);
    EXPECT_EQ(ChildWindowFromPointEx(Top, {60, 60}, CWP_SKIPINVISIBLE), B);
    EXPECT_EQ(ChildWindowFromPointEx(Top, {5, 5}, CWP_ALL), Top);
    EXPECT_EQ(ChildWindowFromPointEx(Top, {500, 5}, CWP_ALL), nullptr);
}

TEST_F(WindowTree, TopmostWindowsStayAboveAndOwnedWindowsAboveTheirOwner)
{
    HWND Plain = Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    HWND Topmost = Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
    HWND Owner = Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    HWND Owned = Form(Bounds(0, 0, 50, 50), WS_POPUP | WS_VISIBLE, 0, Owner);
    EXPECT_EQ(GetWindow(Plain, GW_HWNDFIRST), Topmost);
    EXPECT_EQ(GetWindow(Owned, GW_OWNER), Owner);

    // HWND_TOP means the top of the window's own group: Plain rises above Owner and Owned but
    // stays below Topmost.
    SetWindowPos(Plain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(Topmost, GW_HWNDNEXT), Plain);
    // Raising the owner takes its owned window along, giving Topmost, Owned, Owner, Plain.
    SetWindowPos(Owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(Topmost, GW_HWNDNEXT), Owned);
    EXPECT_EQ(GetWindow(Owned, GW_HWNDNEXT), Owner);

    // This sets the WS_EX_TOPMOST style as well as the place. HWND_NOTOPMOST below clears it and
    // leaves Plain at the top of the ordinary windows, just under Topmost.
    SetWindowPos(Plain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(Plain, GW_HWNDFIRST), Plain);
    EXPECT_TRUE(GetWindowLongPtr(Plain, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(Plain, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLongPtr(Plain, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(Topmost, GW_HWNDNEXT), Plain);

    // The native windows follow the same order.
    PumpMessages();
    std::vector<TNativeWindow> Expected;
    // The walk goes from the top down, so Stack has to list the native windows in that order too.
    // All four windows are shown, so each has a native one.
    for (HWND W = GetWindow(Plain, GW_HWNDFIRST); W; W = GetWindow(W, GW_HWNDNEXT))
        Expected.push_back(Null->NativeHandleOf(W));
    EXPECT_EQ(Null->Stack(), Expected);
}

// A skin may show a hundred windows: bringing one to the top restacks that one, not all below it.
TEST_F(WindowTree, RaisingOneOfManyWindowsRestacksOnlyThatOne)
{
    std::vector<HWND> Windows;
    for (Integer I = 0; I < 50; ++I) {
        Windows.push_back(Form(Bounds(I * 10, 0, 100, 100), WS_POPUP));
        ShowWindow(Windows.back(), SW_SHOWNOACTIVATE);
    }
    // The counter runs on from the creation of the windows, so only the difference counts.
    const Integer Before = Null->Restacks();
    // The first window lies under the 49 made after it, so it passes all of them on the way up and
    // again on the way down, at the cost of one restack each time.
    SetWindowPos(Windows.front(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(Null->Restacks() - Before, 1);
    SetWindowPos(Windows.front(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(Null->Restacks() - Before, 2);
    // The display's order is the tree's.
    std::vector<TNativeWindow> Expected;
    for (HWND W = GetWindow(Windows.front(), GW_HWNDFIRST); W; W = GetWindow(W, GW_HWNDNEXT))
        if (const TNativeWindow N = Null->NativeHandleOf(W)) Expected.push_back(N);
    EXPECT_EQ(Null->Stack(), Expected);
}

TEST_F(WindowTree, NativeWindowsOnlyForShownTopLevelWindowsOfTheKindTheirStylesAsk)
{
    // Without WS_VISIBLE, so there is nothing native to find for it below.
    HWND Utility = Form(Bounds(0, 0, 10, 10), WS_POPUP, WS_EX_TOOLWINDOW);
    HWND Normal = Form(Bounds(0, 0, 100, 100), WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND Skin = Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE);
    HWND Menu = Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    HWND DropDown = Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE);
    // The same tool style as Menu, but WS_THICKFRAME makes it a window the user can size, so it is
    // borderless rather than a popup. It still stays out of the taskbar.
    HWND SelfFramedTool =
        Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_THICKFRAME | WS_VISIBLE, WS_EX_TOOLWINDOW);
    HWND DragImage =
        Form(Bounds(0, 0, 100, 100), WS_POPUP | WS_VISIBLE,
             WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    HWND Inner = Child(Skin, Bounds(0, 0, 10, 10));
    EXPECT_EQ(Null->NativeOf(Utility), nullptr);
    EXPECT_EQ(Null->NativeOf(Inner), nullptr);
    EXPECT_EQ(Null->NativeOf(Normal)->Params.Kind, TNativeKind::nkNormal);
    EXPECT_EQ(Null->NativeOf(Skin)->Params.Kind, TNativeKind::nkBorderless);
    EXPECT_EQ(Null->NativeOf(Menu)->Params.Kind, TNativeKind::nkPopup);
    EXPECT_TRUE(Null->NativeOf(Menu)->Topmost);
    EXPECT_EQ(Null->NativeOf(DropDown)->Params.Kind, TNativeKind::nkPopup);
    EXPECT_EQ(Null->NativeOf(SelfFramedTool)->Params.Kind, TNativeKind::nkBorderless) << "sized by the user";
    EXPECT_FALSE(Null->NativeOf(SelfFramedTool)->InTaskbar);
    EXPECT_EQ(Null->NativeOf(DragImage)->Params.Kind, TNativeKind::nkDragImage);
    EXPECT_TRUE(Null->NativeOf(DragImage)->InputTransparent);
    EXPECT_TRUE(Null->NativeOf(DragImage)->Params.Layered);
    // Whether its alpha shows is the display's: a compositor runs or not.
    EXPECT_FALSE(IsCompositionEnabled());
    Null->SetCompositor(true);
    EXPECT_TRUE(IsCompositionEnabled());
    EXPECT_TRUE(SetLayeredWindowAttributes(DragImage, 0, 150, LWA_ALPHA));
    EXPECT_EQ(Null->NativeOf(DragImage)->Opacity, 150);
    // Skin was made without WS_EX_LAYERED, so it takes no alpha, whether a compositor runs or not.
    EXPECT_FALSE(SetLayeredWindowAttributes(Skin, 0, 150, LWA_ALPHA));

    SetWindowText(Normal, u"Title ü");
    EXPECT_EQ(Null->NativeOf(Normal)->Title, u"Title ü");
    EXPECT_EQ(GetWindowText(Normal), u"Title ü");
    EXPECT_TRUE(Null->NativeOf(Normal)->InTaskbar);
    EXPECT_FALSE(Null->NativeOf(Menu)->InTaskbar);
    // This replaces the whole extended style instead of adding a bit, so WS_EX_TOOLWINDOW has to
    // be named again. WS_EX_APPWINDOW outweighs it for the taskbar.
    SetWindowLongPtr(Menu, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_APPWINDOW);
    EXPECT_TRUE(Null->NativeOf(Menu)->InTaskbar);

    // Hiding keeps the native window and only marks it invisible; destroying Skin removes it, and
    // its child goes with it.
    ShowWindow(Skin, SW_HIDE);
    EXPECT_FALSE(Null->NativeOf(Skin)->Visible);
    DestroyWindow(Skin);
    EXPECT_EQ(Null->NativeOf(Skin), nullptr);
    EXPECT_FALSE(IsWindow(Inner));
}

TEST_F(WindowTree, DisplayPropertiesReachEveryNativeWindowOfTheirWindow)
{
    HWND Top = Form(Bounds(10, 20, 200, 100));
    HWND Inner = Child(Top, Bounds(0, 0, 10, 10));
    // Kept before the window is shown, sent once it is, changed and removed while it shows.
    EXPECT_TRUE(SetWindowDisplayProperty(Top, "_GTK_THEME_VARIANT", "dark"));
    // A child has no native window of its own to carry the property, so it is refused.
    EXPECT_FALSE(SetWindowDisplayProperty(Inner, "_GTK_THEME_VARIANT", "dark"));
    ShowWindow(Top, SW_SHOW);
    using TProperties = std::map<std::string, std::string>;
    EXPECT_EQ(Null->NativeOf(Top)->Properties, (TProperties{{"_GTK_THEME_VARIANT", "dark"}}));
    EXPECT_TRUE(SetWindowDisplayProperty(Top, "_GTK_THEME_VARIANT", ""));
    EXPECT_TRUE(Null->NativeOf(Top)->Properties.empty());
}

TEST_F(WindowTree, SetWindowPosSendsChangingAndChangedAndTheirMoveAndSize)
{
    Recorded = {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE, WM_NCCALCSIZE};
    HWND Top = Form(Bounds(10, 20, 200, 100), WS_POPUP | WS_VISIBLE);
    HWND C = Child(Top, Bounds(5, 5, 50, 50));
    Log.clear();
    // The procedure may change the place on its way.
    Handlers[{C, WM_WINDOWPOSCHANGING}] = [](WPARAM, LPARAM L) {
        // lParam points at the caller's WINDOWPOS, so a width written here is the one used: 70
        // instead of the 60 asked for.
        reinterpret_cast<WINDOWPOS*>(L)->cx = 70;
        return 0;
    };
    // A 2-pixel frame, as scrolling controls have.
    Handlers[{C, WM_NCCALCSIZE}] = [](WPARAM, LPARAM L) {
        // The first rectangle comes in as the window and goes out as the client area. Two pixels
        // off each side turn 70 x 40 into 66 x 36.
        reinterpret_cast<NCCALCSIZE_PARAMS*>(L)->rgrc[0].Inflate(-2, -2);
        return 0;
    };
    ASSERT_TRUE(MoveWindow(C, 7, 8, 60, 40, true));
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED,
                                             WM_MOVE, WM_SIZE}));
    // WM_MOVE tells the client area's origin within the parent, so it is (7, 8) plus the 2-pixel
    // frame. The window rectangle below is on the screen instead: (10, 20) + (7, 8) = (17, 28).
    EXPECT_EQ(PointFromLParam(Seen(WM_MOVE)[0].LParam), Point(9, 10));
    EXPECT_EQ(PointFromLParam(Seen(WM_SIZE)[0].LParam), Point(66, 36));
    TRect R;
    GetClientRect(C, R);
    EXPECT_EQ(R, Rect(0, 0, 66, 36));
    GetWindowRect(C, R);
    EXPECT_EQ(R, Bounds(17, 28, 70, 40));

    // Only a move: no WM_SIZE.
    Log.clear();
    // The handler still writes a width of 70, but SWP_NOSIZE is set and the window is that wide
    // already.
    SetWindowPos(C, nullptr, 1, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(Seen(WM_SIZE).empty());
    EXPECT_EQ(Seen(WM_MOVE).size(), 1u);
}

TEST_F(WindowTree, ShowWindowStatesAndPlacement)
{
    Recorded = {WM_SHOWWINDOW, WM_SIZE};
    HWND Top = Form(Bounds(100, 100, 400, 300));
    // ShowWindow returns whether the window was visible before, not whether the call worked. The
    // second call changes nothing, so it sends no further WM_SHOWWINDOW.
    EXPECT_FALSE(ShowWindow(Top, SW_SHOWNA));
    EXPECT_TRUE(IsWindowVisible(Top));
    EXPECT_EQ(Seen(WM_SHOWWINDOW).size(), 1u);
    EXPECT_TRUE(ShowWindow(Top, SW_SHOW));
    EXPECT_EQ(Seen(WM_SHOWWINDOW).size(), 1u);

    ShowWindow(Top, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(Top));
    TRect R;
    GetWindowRect(Top, R);
    EXPECT_EQ(R, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(Seen(WM_SIZE).back().WParam, SIZE_MAXIMIZED);
    ShowWindow(Top, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(Top));
    EXPECT_EQ(Null->NativeOf(Top)->State, TNativeState::nsMinimized);
    WINDOWPLACEMENT Placement;
    ASSERT_TRUE(GetWindowPlacement(Top, Placement));
    EXPECT_EQ(Placement.showCmd, UINT(SW_SHOWMINIMIZED));
    // The window was maximized when it was minimized, and the flag remembers that. The first
    // SW_RESTORE therefore goes back to maximized, and the second to the normal bounds, which were
    // kept through both states.
    EXPECT_EQ(Placement.flags, WPF_RESTORETOMAXIMIZED);
    EXPECT_EQ(Placement.rcNormalPosition, Bounds(100, 100, 400, 300));
    ShowWindow(Top, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(Top));
    ShowWindow(Top, SW_RESTORE);
    GetWindowRect(Top, R);
    EXPECT_EQ(R, Bounds(100, 100, 400, 300));

    // Clears the flags and the minimized state left over from GetWindowPlacement, so that only the
    // values set here take effect.
    Placement = {};
    // Four edges, not a place and a size: the window becomes 100 wide and 200 high.
    Placement.rcNormalPosition = Rect(10, 20, 110, 220);
    Placement.showCmd = SW_SHOWNORMAL;
    ASSERT_TRUE(SetWindowPlacement(Top, Placement));
    GetWindowRect(Top, R);
    EXPECT_EQ(R, Rect(10, 20, 110, 220));
    EXPECT_EQ(Null->NativeOf(Top)->Bounds, R);
}

TEST_F(WindowTree, WindowFromPointSkipsTransparentHitsAndDisabledChildren)
{
    HWND Below = Form(Bounds(0, 0, 300, 300), WS_POPUP | WS_VISIBLE);
    HWND Above = Form(Bounds(0, 0, 200, 200), WS_POPUP | WS_VISIBLE);
    HWND Button = Child(Above, Bounds(10, 10, 50, 50));
    EXPECT_EQ(WindowFromPoint({20, 20}), Button);
    EXPECT_EQ(WindowFromPoint({100, 100}), Above);
    EXPECT_EQ(WindowFromPoint({250, 250}), Below);
    EXPECT_EQ(WindowFromPoint({500, 500}), nullptr);
    // A disabled child does not leave a hole: the point falls to its parent, not to the window
    // below.
    EnableWindow(Button, false);
    EXPECT_EQ(WindowFromPoint({20, 20}), Above);
    // HTTRANSPARENT passes the point on to the next window under it, here Below, which also covers
    // (100, 100).
    Handlers[{Above, WM_NCHITTEST}] = [](WPARAM, LPARAM) { return HTTRANSPARENT; };
    EXPECT_EQ(WindowFromPoint({100, 100}), Below);
}

TEST_F(WindowTree, DestructionInsideHandlersAndPostsFromOtherThreadsDoNotCrash)
{
    Recorded = {WM_DESTROY, WM_NCDESTROY};
    HWND Top = Form(Bounds(0, 0, 300, 300), WS_POPUP | WS_VISIBLE);
    HWND A = Child(Top, Bounds(0, 0, 10, 10));
    HWND B = Child(A, Bounds(0, 0, 10, 10));
    HWND Owned = Form(Bounds(0, 0, 10, 10), WS_POPUP | WS_VISIBLE, 0, Top);
    // A child destroys the whole form from its own WM_DESTROY.
    Handlers[{B, WM_DESTROY}] = [&](WPARAM, LPARAM) {
        // A and B are already being destroyed at this moment. Destroying Top must not send them a
        // second WM_DESTROY, and neither must the call for B on the next line.
        DestroyWindow(Top);
        DestroyWindow(B);
        return 0;
    };
    Handlers[{A, WM_USER}] = [&](WPARAM, LPARAM) {
        DestroyWindow(A);
        // A is gone by now but its handler is still running. The message to the dead handle yields
        // 0, which is the result checked below.
        return SendMessage(A, WM_USER + 1, 0, 0);
    };
    std::atomic<bool> Stop{false};
    // Posts to all four handles before, during and after their destruction, so the queue meets
    // live and dead windows alike.
    std::thread Poster([&] {
        while (!Stop)
            for (HWND W : {Top, A, B, Owned})
                PostMessage(W, WM_USER + 2, 0, 0);
    });
    // A destroys itself inside a handler, and its child then destroys the form that holds both.
    EXPECT_EQ(SendMessage(A, WM_USER, 0, 0), 0);
    // The thread uses locals of this test and has to end before they do. Joining it here also
    // means that PumpMessages faces a queue that no longer grows.
    Stop = true;
    Poster.join();
    EXPECT_FALSE(IsWindow(Top));
    EXPECT_FALSE(IsWindow(Owned));
    PumpMessages();
    // Each window got WM_DESTROY once, then WM_NCDESTROY; the owned window went before its owner.
    std::vector<HWND> Destroyed;
    for (const TRecorded& R : Seen(WM_DESTROY))
        Destroyed.push_back(R.Wnd);
    // A's destruction reaches its child B, whose handler destroys Top; Top takes Owned down first
    // and then goes itself. The list is in order of arrival.
    EXPECT_EQ(Destroyed, (std::vector<HWND>{A, B, Owned, Top}));
    EXPECT_EQ(Seen(WM_NCDESTROY).size(), 4u);
    EXPECT_EQ(SendMessage(A, WM_USER, 0, 0), 0);
}

} // namespace
