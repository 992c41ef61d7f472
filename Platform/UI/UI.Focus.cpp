#include "UI.Focus.h"

#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.NativeWindows.h"
#include "UI.WindowTree.h"
#include "UI.Windows.h"

#include "RTL.Exceptions.h"

#include <cerrno>

using namespace UIDetail;

namespace {

struct TFocusState
{
    HWND Focus = nullptr;
    HWND Active = nullptr;
    // The display's focus is on one of the program's native windows.
    bool AppActive = false;
    // The window whose native window has the display's focus, as last asked or told.
    HWND DisplayFocus = nullptr;
};

TFocusState& State()
{
    static TFocusState Instance;
    return Instance;
}

[[nodiscard]] bool InTree(HWND AWnd, HWND ARoot)
{
    return AWnd && (AWnd == ARoot || IsChild(ARoot, AWnd));
}

// Whether AWnd is AOwner or owned by it, directly or not.
[[nodiscard]] bool OwnedBy(HWND AWnd, HWND AOwner)
{
    for (const TWindow* W = FindWindowRecord(AWnd); W; W = FindWindowRecord(W->Owner))
        if (W->Handle == AOwner) return true;
    return false;
}

void SendToTopLevels(UINT AMsg, WPARAM AWParam)
{
    for (HWND W : std::vector<HWND>(TWindowTable::Instance().TopLevels))
        if (IsWindow(W)) SendMessage(W, AMsg, AWParam, 0);
}

void Deactivate(HWND AOld, HWND ANew)
{
    if (!IsWindow(AOld)) return;
    SendMessage(AOld, WM_NCACTIVATE, 0, LPARAM(ANew));
    if (IsWindow(AOld)) SendMessage(AOld, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(AOld)), LPARAM(ANew));
}

void KillFocusIn(HWND ARoot)
{
    TFocusState& S = State();
    if (!S.Focus || !(ARoot == nullptr || InTree(S.Focus, ARoot))) return;
    const HWND Old = std::exchange(S.Focus, nullptr);
    if (IsWindow(Old)) SendMessage(Old, WM_KILLFOCUS, 0, 0);
}

[[nodiscard]] bool TakesDisplayFocus(const TWindow& AWindow)
{
    const TNativeKind Kind = NativeKindOf(AWindow);
    return AWindow.Native && (Kind == TNativeKind::nkNormal || Kind == TNativeKind::nkBorderless);
}

// The window that becomes active when AGoing stops being so: its owner, else the topmost that can.
HWND NextActive(HWND AGoing)
{
    const TWindow* Going = FindWindowRecord(AGoing);
    if (Going && Going->Owner && CanActivate(Going->Owner)) return Going->Owner;
    for (HWND W : TWindowTable::Instance().TopLevels)
        if (W != AGoing && !OwnedBy(W, AGoing) && CanActivate(W) && TakesDisplayFocus(*FindWindowRecord(W)))
            return W;
    return nullptr;
}

} // namespace

bool UIDetail::CanActivate(HWND ATopLevel)
{
    const TWindow* Window = FindWindowRecord(ATopLevel);
    return Window && Window->IsTopLevel() && !Window->Destroying && Window->HasStyle(WS_VISIBLE) &&
           !Window->HasStyle(WS_DISABLED) && !Window->HasExStyle(WS_EX_NOACTIVATE);
}

bool UIDetail::ActivateTopLevel(HWND ATopLevel, WPARAM AHow, bool AFromDisplay)
{
    if (!CanActivate(ATopLevel)) return false;
    TFocusState& S = State();
    const HWND Old = S.Active;
    if (Old != ATopLevel) {
        S.Active = ATopLevel;
        Deactivate(Old, ATopLevel);
        if (Old && S.Focus && InTree(S.Focus, Old)) KillFocusIn(Old);
        if (S.Active != ATopLevel) return false;
    }
    if (!S.AppActive) {
        S.AppActive = true;
        SendToTopLevels(WM_ACTIVATEAPP, 1);
    }
    if (Old == ATopLevel || !IsWindow(ATopLevel)) return IsWindow(ATopLevel);
    SetWindowPos(ATopLevel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (const TWindow* Window = FindWindowRecord(ATopLevel);
        Window && !AFromDisplay && TakesDisplayFocus(*Window)) {
        S.DisplayFocus = ATopLevel;
        WindowBackend().ActivateNativeWindow(Window->Native);
    }
    if (IsWindow(ATopLevel) && S.Active == ATopLevel) SendMessage(ATopLevel, WM_NCACTIVATE, 1, LPARAM(Old));
    if (IsWindow(ATopLevel) && S.Active == ATopLevel)
        SendMessage(ATopLevel, WM_ACTIVATE, MAKEWPARAM(Integer(AHow), IsIconic(ATopLevel)), LPARAM(Old));
    return S.Active == ATopLevel;
}

void UIDetail::WindowGoing(HWND AWnd)
{
    TFocusState& S = State();
    const bool HadFocus = InTree(S.Focus, AWnd);
    KillFocusIn(AWnd);
    // A control going takes the focus out of its form, not out of the program: the form has it next.
    if (const HWND Root = RootOf(AWnd); Root != AWnd && HadFocus && S.Active == Root && !S.Focus)
        SetFocus(Root);
    if (S.Active != AWnd) return;
    const HWND Next = NextActive(AWnd);
    S.Active = nullptr;
    Deactivate(AWnd, Next);
    if (Next && S.Active == nullptr) ActivateTopLevel(Next, WA_ACTIVE);
}

void UIDetail::DisplayFocusChanged(HWND AWnd)
{
    TFocusState& S = State();
    // The display confirming what this layer asked for changes nothing.
    if (S.AppActive && AWnd && AWnd == S.DisplayFocus) return;
    S.DisplayFocus = AWnd;
    if (!AWnd) {
        if (!S.AppActive) return;
        ReleaseCapture();
        const HWND Old = std::exchange(S.Active, nullptr);
        S.AppActive = false;
        KillFocusIn(nullptr);
        Deactivate(Old, nullptr);
        SendToTopLevels(WM_ACTIVATEAPP, 0);
        return;
    }
    // The display's focus stays on a form while a popup above it is the active window.
    if (S.AppActive && S.Active && OwnedBy(S.Active, AWnd)) return;
    if (S.AppActive && S.Active == AWnd) return;
    ActivateTopLevel(AWnd, WA_ACTIVE, true);
}

HWND SetFocus(HWND hWnd)
{
    if (!IsGUIThread()) {
        SetLastError(EPERM);
        return nullptr;
    }
    TFocusState& S = State();
    if (!hWnd) {
        const HWND Old = S.Focus;
        KillFocusIn(nullptr);
        return Old;
    }
    const TWindow* Window = FindWindowRecord(hWnd);
    if (!Window || Window->HasStyle(WS_DISABLED)) {
        SetLastError(EINVAL);
        return nullptr;
    }
    const HWND Root = RootOf(hWnd);
    if (S.Active != Root && !ActivateTopLevel(Root, WA_ACTIVE)) {
        SetLastError(EPERM);
        return nullptr;
    }
    const HWND Old = S.Focus;
    if (Old == hWnd || !IsWindow(hWnd)) return Old;
    // The focus has moved when the old window hears of it: GetFocus in its WM_KILLFOCUS is the new one.
    S.Focus = hWnd;
    if (Old) {
        SendMessage(Old, WM_KILLFOCUS, WPARAM(hWnd), 0);
        // Its handler moved the focus on, or the new window went.
        if (S.Focus != hWnd) return Old;
    }
    if (!IsWindow(hWnd)) {
        S.Focus = nullptr;
        return Old;
    }
    SendMessage(hWnd, WM_SETFOCUS, WPARAM(IsWindow(Old) ? Old : nullptr), 0);
    return Old;
}

HWND GetFocus()
{
    return IsWindow(State().Focus) ? State().Focus : nullptr;
}

HWND SetActiveWindow(HWND hWnd)
{
    const HWND Old = GetActiveWindow();
    if (!IsGUIThread() || !ActivateTopLevel(RootOf(hWnd), WA_ACTIVE)) {
        SetLastError(EPERM);
        return nullptr;
    }
    return Old;
}

HWND GetActiveWindow()
{
    return IsWindow(State().Active) ? State().Active : nullptr;
}

bool SetForegroundWindow(HWND hWnd)
{
    return IsGUIThread() && ActivateTopLevel(RootOf(hWnd), WA_ACTIVE);
}

HWND GetForegroundWindow()
{
    return State().AppActive ? GetActiveWindow() : nullptr;
}
