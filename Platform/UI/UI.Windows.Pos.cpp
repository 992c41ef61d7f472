// Showing, placing, stacking and hit testing windows; the relations between windows.

#include "UI.Windows.h"

#include "UI.Focus.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Monitors.h"
#include "UI.NativeWindows.h"
#include "UI.Painting.h"
#include "UI.WindowBackend.h"
#include "UI.WindowTree.h"

#include "RTL.Exceptions.h"

#include <algorithm>
#include <cerrno>

using namespace UIDetail;

namespace {

// Sets the last error and gives the failure result in one expression. The codes are errno values:
// EPERM for a call from a thread other than the GUI thread, EINVAL for an unknown handle or an
// unsuitable argument. Without AResult the result is T(), which is nullptr for a handle.
template <class T> T Fail(int ACode, T AResult = T())
{
    SetLastError(ACode);
    return AResult;
}

[[nodiscard]] bool IsTopmost(HWND AWnd)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    return Window && Window->HasExStyle(WS_EX_TOPMOST);
}

// Where AWnd goes in its siblings for hWndInsertAfter; sets or clears WS_EX_TOPMOST as the place asks.
void Restack(TWindow& AWindow, HWND AInsertAfter)
{
    // The caller holds the table's lock, so nothing here may send messages or call a function that
    // locks.
    std::vector<HWND>& Siblings = SiblingsOf(AWindow);
    const bool TopLevel = !AWindow.IsChild();
    // The style has to be settled before the position, because the search below reads it to choose
    // between the topmost group and the rest. A window placed behind another one takes over that
    // window's topmost state; HWND_TOP leaves the state as it is. Children have no topmost group.
    if (TopLevel) {
        if (AInsertAfter == HWND_TOPMOST)
            AWindow.ExStyle |= WS_EX_TOPMOST;
        else if (AInsertAfter == HWND_NOTOPMOST || AInsertAfter == HWND_BOTTOM)
            AWindow.ExStyle &= ~WS_EX_TOPMOST;
        else if (AInsertAfter != HWND_TOP && FindWindowRecord(AInsertAfter))
            AWindow.ExStyle = (AWindow.ExStyle & ~WS_EX_TOPMOST) |
                              (FindWindowRecord(AInsertAfter)->ExStyle & WS_EX_TOPMOST);
    }
    // Erasing invalidates iterators, so the place is looked up only afterwards. It also means that
    // a window named as its own AInsertAfter is not found and goes to the top of its group.
    std::erase(Siblings, AWindow.Handle);
    auto At = Siblings.end();
    if (AInsertAfter == HWND_BOTTOM)
        At = Siblings.end();
    else if (AInsertAfter == HWND_TOP || AInsertAfter == HWND_TOPMOST || AInsertAfter == HWND_NOTOPMOST ||
             std::find(Siblings.begin(), Siblings.end(), AInsertAfter) == Siblings.end())
        At = TopLevel && !AWindow.HasExStyle(WS_EX_TOPMOST)
                 ? std::find_if(Siblings.begin(), Siblings.end(), [](HWND W) { return !IsTopmost(W); })
                 : Siblings.begin();
    else
        At = std::find(Siblings.begin(), Siblings.end(), AInsertAfter) + 1;
    Siblings.insert(At, AWindow.Handle);
}

// Owned windows stay above their owner, in their order.
void RaiseOwned(HWND AOwner)
{
    std::vector<HWND>& TopLevels = TWindowTable::Instance().TopLevels;
    // Collected first because the loop below reorders TopLevels. Every handle in TopLevels must
    // have a record here, as the lookup is not checked.
    std::vector<HWND> Owned;
    for (HWND W : TopLevels)
        if (FindWindowRecord(W)->Owner == AOwner) Owned.push_back(W);
    for (auto It = Owned.rbegin(); It != Owned.rend(); ++It) {
        const auto OwnerAt = std::find(TopLevels.begin(), TopLevels.end(), AOwner);
        const auto At = std::find(TopLevels.begin(), TopLevels.end(), *It);
        // A larger index means lower in the z-order, so only windows below their owner are moved.
        // Those already above it stay where they are.
        if (At > OwnerAt) {
            TopLevels.erase(At);
            TopLevels.insert(std::find(TopLevels.begin(), TopLevels.end(), AOwner), *It);
        }
        // Owned windows may own others, which have to follow in turn.
        RaiseOwned(*It);
    }
}

// The work area of the monitor nearest to the window.
TRect WorkAreaOf(HWND AWnd)
{
    MONITORINFO Info;
    // When the monitor query fails, the result is a default TRect.
    if (!GetMonitorInfo(MonitorFromWindow(AWnd, MONITOR_DEFAULTTONEAREST), Info)) return TRect();
    return Info.rcWork;
}

// Moves a top-level window into ARect without activating it, as a state change does.
void PlaceForState(HWND AWnd, const TRect& ARect)
{
    SetWindowPos(AWnd, nullptr, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Switches a top-level window between normal, minimized and maximized. The new state is recorded
// first, then passed to the native window, and only then do the size changes and messages follow,
// so handlers that ask IsIconic or IsZoomed see the new state. Children and a state that is
// already set are ignored.
void SetState(HWND AWnd, TNativeState AState)
{
    TWindow* Window = FindWindowRecord(AWnd);
    if (!Window || Window->IsChild() || Window->State == AState) return;
    const TNativeState Old = Window->State;
    {
        std::lock_guard Lock(TWindowTable::Instance().Lock);
        // Saved only when leaving the normal state. Going from normal to maximized to minimized
        // therefore keeps the bounds from before the maximizing, not the work area.
        if (Old == TNativeState::nsNormal) Window->NormalBounds = Window->Bounds;
        // Remembers that a minimized window was maximized, for SW_RESTORE in ShowWindow. Any other
        // state change clears it.
        Window->RestoreToMaximized = AState == TNativeState::nsMinimized && Old == TNativeState::nsMaximized;
        Window->State = AState;
    }
    SyncNativeState(AWnd);
    if (AState == TNativeState::nsMaximized)
        PlaceForState(AWnd, WorkAreaOf(AWnd));
    else if (AState == TNativeState::nsNormal && Old == TNativeState::nsMaximized)
        PlaceForState(AWnd, Window->NormalBounds);
    else if (AState == TNativeState::nsMinimized) {
        // Minimizing does not go through SetWindowPos here, so WM_SIZE is sent directly, with the
        // unchanged client size. GetClientRect takes the table's lock, which is not recursive, so
        // it must stay outside the locked block above.
        WindowGoing(AWnd);
        TRect Client;
        GetClientRect(AWnd, Client);
        SendMessage(AWnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(Client.Width(), Client.Height()));
    } else {
        InvalidateTree(AWnd, true);
        TRect Client;
        GetClientRect(AWnd, Client);
        SendMessage(AWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Client.Width(), Client.Height()));
    }
}

// The deepest window of the tree under APoint (screen); nullptr when APoint is not in it or it answers
// HTTRANSPARENT.
HWND HitTestTree(HWND AWnd, TPoint APoint, LRESULT& ACode)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (!Window || !Window->HasStyle(WS_VISIBLE) || Window->State == TNativeState::nsMinimized)
        return nullptr;
    const TPoint Origin = WindowOrigin(*Window);
    if (!Bounds(Origin.X, Origin.Y, Window->Bounds.Width(), Window->Bounds.Height()).Contains(APoint) ||
        !ShapeHolds(*Window, APoint - Origin))
        return nullptr;
    // The handlers asked along the way may change the tree, hence the copy of the list and the new
    // lookup for each child.
    for (HWND Child : std::vector<HWND>(Window->Children)) {
        const TWindow* C = FindWindowRecord(Child);
        if (!C || !C->HasStyle(WS_VISIBLE)) continue;
        if (C->HasStyle(WS_DISABLED)) {
            const TPoint CO = WindowOrigin(*C);
            // A disabled child covers the point for its parent.
            if (Bounds(CO.X, CO.Y, C->Bounds.Width(), C->Bounds.Height()).Contains(APoint)) break;
            continue;
        }
        if (HWND Hit = HitTestTree(Child, APoint, ACode)) return Hit;
    }
    // A child's handler may have destroyed this window in the meantime.
    if (!IsWindow(AWnd)) return nullptr;
    ACode = SendMessage(AWnd, WM_NCHITTEST, 0, PointToLParam(APoint));
    // With HTTRANSPARENT the caller goes on to the next sibling or top-level window below.
    return ACode == HTTRANSPARENT ? nullptr : AWnd;
}

} // namespace

// Showing and placing

bool ShowWindow(HWND hWnd, Integer nCmdShow)
{
    if (!IsGUIThread()) return Fail(EPERM, false);
    const TWindow* Window = FindWindowRecord(hWnd);
    if (!Window || Window->MessageOnly) return Fail(EINVAL, false);
    const bool WasVisible = Window->HasStyle(WS_VISIBLE);
    const bool TopLevel = !Window->IsChild();
    // WM_SHOWWINDOW is sent only when the window is hidden now, and its handler may destroy the
    // window, so the handle is tested again before placing it. Without activation the z-order
    // stays too; a child is raised but never activated from here.
    const auto Show = [&](bool AActivate) {
        if (!IsWindow(hWnd)) return;
        UINT Flags = SWP_NOSIZE | SWP_NOMOVE | (AActivate && TopLevel ? 0 : SWP_NOACTIVATE);
        if (!FindWindowRecord(hWnd)->HasStyle(WS_VISIBLE)) {
            SendMessage(hWnd, WM_SHOWWINDOW, 1, 0);
            Flags |= SWP_SHOWWINDOW;
        }
        if (!AActivate) Flags |= SWP_NOZORDER;
        if (IsWindow(hWnd)) SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, Flags);
    };
    switch (nCmdShow) {
    case SW_HIDE:
        if (!WasVisible) return false;
        SendMessage(hWnd, WM_SHOWWINDOW, 0, 0);
        if (IsWindow(hWnd))
            SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        Show(false);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // Shown first and minimized afterwards, in contrast to maximizing, where the bounds are
        // changed first so that the window appears at its final size.
        Show(false);
        SetState(hWnd, TNativeState::nsMinimized);
        break;
    case SW_MAXIMIZE:
        SetState(hWnd, TNativeState::nsMaximized);
        Show(true);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // Only SW_RESTORE returns to the maximized state; SW_SHOWNORMAL asks for the normal state
        // even if the window was maximized before it was minimized.
        if (Window->State == TNativeState::nsMinimized && Window->RestoreToMaximized &&
            nCmdShow == SW_RESTORE)
            SetState(hWnd, TNativeState::nsMaximized);
        else
            SetState(hWnd, TNativeState::nsNormal);
        Show(true);
        break;
    default:
        Show(true);
        break;
    }
    return WasVisible;
}

// The central path for moving, sizing, stacking, showing and hiding. It asks the window by
// WM_WINDOWPOSCHANGING, changes the record under the lock, recalculates the client area, brings
// the native window in line, invalidates, activates and finally reports by WM_WINDOWPOSCHANGED.
// Each message may destroy the window, so the record or the handle is checked again before it is
// used further.
bool SetWindowPos(HWND hWnd, HWND hWndInsertAfter, Integer X, Integer Y, Integer cx, Integer cy, UINT uFlags)
{
    if (!IsGUIThread()) return Fail(EPERM, false);
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window || Window->MessageOnly) return Fail(EINVAL, false);
    WINDOWPOS Pos{hWnd, hWndInsertAfter, X, Y, std::max(cx, 0), std::max(cy, 0), uFlags};
    // The current place and size are filled in, so that the handler sees real values and the
    // comparisons below find no change unless the handler makes one.
    if (uFlags & SWP_NOMOVE) {
        Pos.x = Window->Bounds.Left;
        Pos.y = Window->Bounds.Top;
    }
    if (uFlags & SWP_NOSIZE) {
        Pos.cx = Window->Bounds.Width();
        Pos.cy = Window->Bounds.Height();
    }
    if (!(uFlags & SWP_NOSENDCHANGING)) {
        SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, LPARAM(&Pos));
        Window = FindWindowRecord(hWnd);
        if (!Window) return Fail(EINVAL, false);
        // The window may turn a showing into a hiding and the reverse.
        constexpr UINT ShowFlags = SWP_SHOWWINDOW | SWP_HIDEWINDOW;
        // Only the show and hide flags are taken back from the handler. Its changes to place, size
        // and insert-after handle take effect through the other fields of Pos.
        uFlags = (uFlags & ~ShowFlags) | (Pos.flags & ShowFlags);
    }
    const bool TopLevel = !Window->IsChild();
    // What has to be known about the old situation is gathered here, since the locked block
    // overwrites the bounds, the order and the visibility.
    const HWND Root = RootOf(hWnd);
    const bool WasShown = IsShown(*Window);
    const TRect OldArea = RectInRoot(*Window);
    const bool Moved = Pos.x != Window->Bounds.Left || Pos.y != Window->Bounds.Top;
    const bool Sized = Pos.cx != Window->Bounds.Width() || Pos.cy != Window->Bounds.Height();
    const bool Showing = (uFlags & SWP_SHOWWINDOW) && !Window->HasStyle(WS_VISIBLE);
    const bool Hiding = (uFlags & SWP_HIDEWINDOW) && Window->HasStyle(WS_VISIBLE);
    const bool Restacked = !(uFlags & SWP_NOZORDER);
    {
        // The lock ends before the next message is sent: a handler may call functions such as
        // GetWindowRect, which take the same lock and would deadlock.
        std::lock_guard Lock(TWindowTable::Instance().Lock);
        Window->Bounds = Bounds(Pos.x, Pos.y, Pos.cx, Pos.cy);
        if (Restacked) {
            Restack(*Window, Pos.hwndInsertAfter);
            if (TopLevel && !(uFlags & SWP_NOOWNERZORDER)) RaiseOwned(hWnd);
        }
        if (Showing) Window->Style |= WS_VISIBLE;
        if (Hiding) Window->Style &= ~WS_VISIBLE;
    }
    if (Sized || (uFlags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS Params;
        // The rectangle goes out and comes back in the coordinates of Bounds, then is shifted into
        // window coordinates and clipped to the window. For bounds (100, 50)-(300, 250) and an
        // answer of (102, 52)-(298, 248), Client becomes (2, 2)-(198, 198).
        Params.rgrc[0] = Window->Bounds;
        Params.lppos = &Pos;
        SendMessage(hWnd, WM_NCCALCSIZE, 1, LPARAM(&Params));
        Window = FindWindowRecord(hWnd);
        // The new place had already been applied when the window went away, so this counts as
        // success.
        if (!Window) return true;
        TRect Client = Params.rgrc[0];
        Client.Offset(-Window->Bounds.Left, -Window->Bounds.Top);
        Window->Client =
            TRect::Intersect(Client, Rect(0, 0, Window->Bounds.Width(), Window->Bounds.Height()));
    }
    if (Hiding) WindowGoing(hWnd);
    if (!IsWindow(hWnd)) return true;
    // Taken after the change: a child with WS_VISIBLE still counts as not shown while one of its
    // parents is hidden.
    const bool Shown = IsShown(*Window);
    if (TopLevel) {
        if (Sized) RootResized(hWnd);
        if (Moved || Sized) SyncNativeBounds(hWnd);
        if (Restacked) SyncNativeStack();
        if (Showing && Shown) ShowNative(hWnd, false);
        if (Hiding) HideNative(hWnd);
    }
    if (!(uFlags & SWP_NOREDRAW) &&
        (Moved || Sized || Restacked || Showing || Hiding || (uFlags & SWP_FRAMECHANGED))) {
        // What the window uncovered; the window itself is painted whole when it shows.
        if (!TopLevel && WasShown && (Moved || Sized || Hiding || Restacked))
            InvalidateRootArea(Root, OldArea, Shown ? hWnd : nullptr);
        // A top-level window that only moved or changed its z-order is not invalidated, whereas a
        // child is, because its pixels belong to the root's picture.
        if (Shown && (!TopLevel || Sized || Showing || (uFlags & SWP_FRAMECHANGED)))
            InvalidateTree(hWnd, true, Sized || Showing || (uFlags & SWP_FRAMECHANGED));
    }
    if (TopLevel && Shown && !(uFlags & SWP_NOACTIVATE) && CanActivate(hWnd))
        ActivateTopLevel(hWnd, WA_ACTIVE);
    if (!IsWindow(hWnd)) return true;
    // The flags report what really happened: a call that names the current position arrives as
    // SWP_NOMOVE, and an unchanged size as SWP_NOSIZE.
    Pos.flags = uFlags | (Moved ? 0 : SWP_NOMOVE) | (Sized ? 0 : SWP_NOSIZE);
    SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&Pos));
    // Comes last, after the window has been told of its new place, and only when a top-level
    // window really moved.
    if (TopLevel && Moved && IsWindow(hWnd)) CheckWindowDpi(hWnd);
    return true;
}

bool MoveWindow(HWND hWnd, Integer X, Integer Y, Integer nWidth, Integer nHeight, bool bRepaint)
{
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

bool IsCompositionEnabled()
{
    return WindowBackend().HasCompositor();
}

// Like the other queries here, this may run on any thread, so it reads under the lock. The helpers
// it calls must not lock again.
bool IsWindowVisible(HWND hWnd)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Window = FindWindowRecord(hWnd);
    return Window && IsShown(*Window);
}

bool IsIconic(HWND hWnd)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Window = FindWindowRecord(hWnd);
    return Window && Window->State == TNativeState::nsMinimized;
}

bool IsZoomed(HWND hWnd)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Window = FindWindowRecord(hWnd);
    return Window && Window->State == TNativeState::nsMaximized;
}

bool IsWindowEnabled(HWND hWnd)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Window = FindWindowRecord(hWnd);
    return Window && !Window->HasStyle(WS_DISABLED);
}

// Returns whether the window was disabled before, also when nothing changes.
bool EnableWindow(HWND hWnd, bool bEnable)
{
    if (!IsGUIThread()) return Fail(EPERM, false);
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) return Fail(EINVAL, false);
    const bool WasDisabled = Window->HasStyle(WS_DISABLED);
    // Equal values mean that there is work to do: disabled and to be enabled, or enabled and to be
    // disabled.
    if (WasDisabled != bEnable) return WasDisabled;
    if (!bEnable) {
        // Sent while the window is still enabled, so that it can end a running mode such as a
        // drag. The handler may destroy the window, hence the new lookup.
        SendMessage(hWnd, WM_CANCELMODE, 0, 0);
        Window = FindWindowRecord(hWnd);
        if (!Window) return WasDisabled;
    }
    {
        std::lock_guard Lock(TWindowTable::Instance().Lock);
        Window->Style = bEnable ? Window->Style & ~WS_DISABLED : Window->Style | WS_DISABLED;
    }
    if (!bEnable) {
        CaptureGoing(hWnd);
        WindowGoing(hWnd);
    }
    if (IsWindow(hWnd)) SendMessage(hWnd, WM_ENABLE, bEnable, 0);
    return WasDisabled;
}

bool GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT& lpwndpl)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) return Fail(EINVAL, false);
    lpwndpl.length = sizeof(WINDOWPLACEMENT);
    lpwndpl.flags =
        Window->State == TNativeState::nsMinimized && Window->RestoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    lpwndpl.showCmd = Window->State == TNativeState::nsMinimized   ? SW_SHOWMINIMIZED
                      : Window->State == TNativeState::nsMaximized ? SW_SHOWMAXIMIZED
                                                                   : SW_SHOWNORMAL;
    // The record keeps no position for the minimized or maximized window, so both points are
    // reported as (-1, -1).
    lpwndpl.ptMinPosition = {-1, -1};
    lpwndpl.ptMaxPosition = {-1, -1};
    // Bounds holds the normal place only in the normal state; otherwise the saved one is given.
    lpwndpl.rcNormalPosition =
        Window->State == TNativeState::nsNormal ? Window->Bounds : Window->NormalBounds;
    return true;
}

bool SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT& lpwndpl)
{
    if (!IsGUIThread()) return Fail(EPERM, false);
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window || Window->IsChild()) return Fail(EINVAL, false);
    const TRect& R = lpwndpl.rcNormalPosition;
    // In the normal state the rectangle applies at once. Otherwise it is only stored, and SetState
    // uses it when the window goes from maximized back to normal.
    if (Window->State == TNativeState::nsNormal)
        SetWindowPos(hWnd, nullptr, R.Left, R.Top, R.Width(), R.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    else {
        std::lock_guard Lock(TWindowTable::Instance().Lock);
        Window->NormalBounds = R;
        Window->RestoreToMaximized = (lpwndpl.flags & WPF_RESTORETOMAXIMIZED) != 0;
    }
    // ShowWindow sends messages and locks on its own, so it is called after the locked block has
    // ended.
    if (IsWindow(hWnd)) ShowWindow(hWnd, Integer(lpwndpl.showCmd));
    return true;
}

// Geometry

bool GetWindowRect(HWND hWnd, TRect& lpRect)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) return Fail(EINVAL, false);
    const TPoint Origin = WindowOrigin(*Window);
    lpRect = Bounds(Origin.X, Origin.Y, Window->Bounds.Width(), Window->Bounds.Height());
    return true;
}

bool GetClientRect(HWND hWnd, TRect& lpRect)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) return Fail(EINVAL, false);
    lpRect = Rect(0, 0, Window->Client.Width(), Window->Client.Height());
    return true;
}

bool ClientToScreen(HWND hWnd, TPoint& lpPoint)
{
    // MapWindowPoints returns the packed shift, which is 0 both on failure and for a client area
    // at the screen's origin. IsWindow tells the two apart.
    return MapWindowPoints(hWnd, nullptr, &lpPoint, 1) || IsWindow(hWnd);
}

bool ScreenToClient(HWND hWnd, TPoint& lpPoint)
{
    return MapWindowPoints(nullptr, hWnd, &lpPoint, 1) || IsWindow(hWnd);
}

// A null handle stands for the screen, whose origin is (0, 0). Both windows are reduced to the
// screen position of their client areas, and the difference is added to each point. From (110,
// 130) to (100, 100) the shift is (10, 30), so (5, 5) becomes (15, 35).
Integer MapWindowPoints(HWND hWndFrom, HWND hWndTo, TPoint* lpPoints, UINT cPoints)
{
    TPoint Delta;
    {
        std::lock_guard Lock(TWindowTable::Instance().Lock);
        const TWindow* From = hWndFrom ? FindWindowRecord(hWndFrom) : nullptr;
        const TWindow* To = hWndTo ? FindWindowRecord(hWndTo) : nullptr;
        if ((hWndFrom && !From) || (hWndTo && !To)) return Fail(EINVAL, 0);
        Delta = (From ? ClientOrigin(*From) : TPoint()) - (To ? ClientOrigin(*To) : TPoint());
    }
    for (UINT I = 0; I < cPoints; ++I)
        lpPoints[I] = lpPoints[I] + Delta;
    // Clearing the error lets a caller tell a shift of zero from a failure. The result holds X in
    // the low word and Y in the high word: (10, 30) gives 30 * 65536 + 10 = 1966090.
    SetLastError(0);
    return Integer(MAKELPARAM(Delta.X, Delta.Y));
}

// Relations

HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    if (!IsGUIThread()) return Fail<HWND>(EPERM);
    TWindow* Window = FindWindowRecord(hWndChild);
    // A window cannot go under itself or one of its descendants, as the walks up the parents would
    // then never end. IsChild locks the table, so this test has to come before the lock is taken.
    if (!Window || Window->MessageOnly || (hWndNewParent && !IsWindow(hWndNewParent)) ||
        hWndNewParent == hWndChild || (hWndNewParent && IsChild(hWndChild, hWndNewParent)))
        return Fail<HWND>(EINVAL);
    const HWND Old = Window->IsChild() ? Window->Parent : nullptr;
    const bool WasShown = IsShown(*Window);
    const HWND OldRoot = RootOf(hWndChild);
    const TRect OldArea = RectInRoot(*Window);
    const bool WasTopLevel = !Window->IsChild();
    if (WasShown) WindowGoing(hWndChild);
    if (!IsWindow(hWndChild)) return Old;
    {
        std::lock_guard Lock(TWindowTable::Instance().Lock);
        // SiblingsOf chooses the list by Parent and WS_CHILD. The window must leave its old list
        // before these two change and enter the new one, at the top, afterwards.
        std::erase(SiblingsOf(*Window), hWndChild);
        Window->Parent = hWndNewParent;
        Window->Style = hWndNewParent ? Window->Style | WS_CHILD : Window->Style & ~WS_CHILD;
        SiblingsOf(*Window).insert(SiblingsOf(*Window).begin(), hWndChild);
    }
    if (WasTopLevel && hWndNewParent) {
        // A child is drawn within its root, so the native window and the buffer it had as a
        // top-level window are given up.
        DestroyNative(hWndChild);
        ForgetBuffer(hWndChild);
    }
    if (WasShown && !WasTopLevel) InvalidateRootArea(OldRoot, OldArea);
    if (IsShown(*Window)) {
        if (!hWndNewParent) ShowNative(hWndChild, false);
        InvalidateTree(hWndChild, true);
    }
    return Old;
}

HWND GetParent(HWND hWnd)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) return Fail<HWND>(EINVAL);
    if (Window->IsChild()) return Window->Parent;
    // For a top-level window the owner counts as the parent, but only with WS_POPUP.
    return Window->HasStyle(WS_POPUP) ? Window->Owner : nullptr;
}

HWND GetAncestor(HWND hWnd, UINT gaFlags)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) return Fail<HWND>(EINVAL);
    switch (gaFlags) {
    case GA_PARENT:
        return Window->IsChild() ? Window->Parent : nullptr;
    case GA_ROOT:
        return RootOf(hWnd);
    case GA_ROOTOWNER: {
        HWND Result = RootOf(hWnd);
        // Climbs from owner to owner: for a dialog owned by a window that is itself owned by the
        // main window, the result is the main window.
        while (const TWindow* W = FindWindowRecord(Result)) {
            if (!W->Owner) break;
            Result = W->Owner;
        }
        return Result;
    }
    default:
        return Fail<HWND>(EINVAL);
    }
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) return Fail<HWND>(EINVAL);
    if (uCmd == GW_OWNER) return Window->IsChild() ? nullptr : Window->Owner;
    if (uCmd == GW_CHILD) return Window->Children.empty() ? nullptr : Window->Children.front();
    // A message-only window is not in the top-level list, so the search below would not find it.
    // Its owner and children can still be asked for above.
    if (Window->MessageOnly) return nullptr;
    const std::vector<HWND>& Siblings = SiblingsOf(*Window);
    const auto At = std::find(Siblings.begin(), Siblings.end(), hWnd);
    switch (uCmd) {
    case GW_HWNDFIRST:
        // The list contains at least hWnd itself, so front and back are valid. Next means lower in
        // the z-order, previous means higher.
        return Siblings.front();
    case GW_HWNDLAST:
        return Siblings.back();
    case GW_HWNDNEXT:
        return At + 1 == Siblings.end() ? nullptr : *(At + 1);
    case GW_HWNDPREV:
        return At == Siblings.begin() ? nullptr : *(At - 1);
    default:
        return Fail<HWND>(EINVAL);
    }
}

// True for descendants at any depth, but not for the window itself. The owner of a top-level
// window does not count as a parent here.
bool IsChild(HWND hWndParent, HWND hWnd)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    for (const TWindow* W = FindWindowRecord(hWnd); W && W->IsChild(); W = FindWindowRecord(W->Parent))
        if (W->Parent == hWndParent) return true;
    return false;
}

// Translucency

bool SetLayeredWindowAttributes(HWND hWnd, COLORREF, Byte bAlpha, Cardinal dwFlags)
{
    if (!IsGUIThread()) return Fail(EPERM, false);
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window || !Window->HasExStyle(WS_EX_LAYERED)) return Fail(EINVAL, false);
    {
        std::lock_guard Lock(TWindowTable::Instance().Lock);
        Window->AlphaByAttributes = true;
        // Without LWA_ALPHA the former opacity stays in force.
        if (dwFlags & LWA_ALPHA) Window->Alpha = bAlpha;
    }
    SyncNativeLook(hWnd);
    return true;
}

bool SetWindowDisplayProperty(HWND hWnd, const std::string& AName, const std::string& AValue)
{
    if (!IsGUIThread()) return Fail(EPERM, false);
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window || !Window->IsTopLevel() || AName.empty()) return Fail(EINVAL, false);
    {
        std::lock_guard Lock(TWindowTable::Instance().Lock);
        // An empty value removes the property from the record, so native windows created later do
        // not get it.
        if (AValue.empty())
            Window->DisplayProperties.erase(AName);
        else
            Window->DisplayProperties[AName] = AValue;
    }
    // An existing native window is told at once; without one, the stored value has to do.
    if (Window->Native) WindowBackend().SetNativeProperty(Window->Native, AName, AValue);
    return true;
}

// Hit testing

HWND UIDetail::HitTestFrom(HWND AFrom, TPoint APoint, LRESULT& ACode)
{
    // WM_NCHITTEST handlers may reorder or destroy top-level windows, so the search runs on a copy
    // and looks each record up again.
    const std::vector<HWND> TopLevels = TWindowTable::Instance().TopLevels;
    // An AFrom that is not in the list gives the end iterator, so the search finds nothing.
    auto It = AFrom ? std::find(TopLevels.begin(), TopLevels.end(), AFrom) : TopLevels.begin();
    for (; It != TopLevels.end(); ++It) {
        const TWindow* Window = FindWindowRecord(*It);
        if (!Window || !Window->Native || Window->HasStyle(WS_DISABLED)) continue;
        // Reset for each tree, because a window that answered HTTRANSPARENT leaves that code
        // behind.
        ACode = HTNOWHERE;
        if (HWND Hit = HitTestTree(*It, APoint, ACode)) return Hit;
    }
    ACode = HTNOWHERE;
    return nullptr;
}

HWND WindowFromPoint(TPoint Point)
{
    // The search sends messages to the windows it meets, which ties it to the GUI thread. The
    // hit-test code is dropped.
    if (!IsGUIThread()) return Fail<HWND>(EPERM);
    LRESULT Code;
    return HitTestFrom(nullptr, Point, Code);
}

HWND ChildWindowFromPointEx(HWND hWndParent, TPoint pt, UINT uFlags)
{
    std::lock_guard Lock(TWindowTable::Instance().Lock);
    const TWindow* Parent = FindWindowRecord(hWndParent);
    if (!Parent) return Fail<HWND>(EINVAL);
    // pt is in client coordinates, so the window's rectangle is shifted into them. A 200 by 100
    // window with its client area at (2, 2) covers (-2, -2)-(198, 98); a point on its edge thus
    // still yields the parent.
    TRect Whole = Rect(0, 0, Parent->Bounds.Width(), Parent->Bounds.Height());
    Whole.Offset(-Parent->Client.Left, -Parent->Client.Top);
    if (!Whole.Contains(pt)) return nullptr;
    // Looks at direct children only and sends no messages, which is why it can hold the lock
    // throughout. Child bounds are already in the parent's client coordinates; the shape needs the
    // point relative to the child's corner.
    for (HWND Child : Parent->Children) {
        const TWindow& C = *FindWindowRecord(Child);
        if ((uFlags & CWP_SKIPINVISIBLE) && !C.HasStyle(WS_VISIBLE)) continue;
        if ((uFlags & CWP_SKIPDISABLED) && C.HasStyle(WS_DISABLED)) continue;
        if ((uFlags & CWP_SKIPTRANSPARENT) && C.HasExStyle(WS_EX_TRANSPARENT)) continue;
        if (C.Bounds.Contains(pt) && ShapeHolds(C, pt - C.Bounds.TopLeft())) return Child;
    }
    return hWndParent;
}
