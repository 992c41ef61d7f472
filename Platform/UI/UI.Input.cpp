#include "UI.Input.h"

#include "UI.Cursors.h"
#include "UI.Focus.h"
#include "UI.Gestures.h"
#include "UI.MessageQueue.h"
#include "UI.Monitors.h"
#include "UI.WindowTree.h"
#include "UI.Windows.h"

#include "RTL.Exceptions.h"

#include <cerrno>
#include <cstdlib>
#include <deque>

using namespace UIDetail;

namespace {

// A message made of native input, with the key it moves (GetKeyState follows when it is taken).
struct TRoutedMsg
{
    MSG Msg;
    Word StateKey = 0;
    bool StateDown = false;
    // What the key typed, for TranslateMessage.
    UnicodeString Text;
};

struct TClick
{
    HWND Wnd = nullptr;
    TMouseButton Button = TMouseButton::mbLeft;
    Cardinal Time = 0;
    TPoint Pos;
};

class TKeyState
{
public:
    [[nodiscard]] int16_t Get(Word AKey) const
    {
        return int16_t((FDown[AKey] ? 0x8000 : 0) | (FToggled[AKey] ? 1 : 0));
    }
    void Set(Word AKey, bool ADown)
    {
        if (ADown && !FDown[AKey]) FToggled[AKey] = !FToggled[AKey];
        FDown[AKey] = ADown;
        // The generic keys follow their left and right ones.
        const auto Both = [&](Word AGeneric, Word ALeft, Word ARight) {
            if (AKey == ALeft || AKey == ARight) FDown[AGeneric] = FDown[ALeft] || FDown[ARight];
        };
        Both(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
        Both(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
        Both(VK_MENU, VK_LMENU, VK_RMENU);
    }
    void CopyTo(Byte* AState) const
    {
        for (size_t I = 0; I < 256; ++I)
            AState[I] = Byte((FDown[I] ? 0x80 : 0) | (FToggled[I] ? 1 : 0));
    }

private:
    bool FDown[256] = {};
    bool FToggled[256] = {};
};

struct TInputState
{
    std::deque<TNativeEvent> Raw;
    std::deque<TRoutedMsg> Routed;
    TKeyState Sync;
    TKeyState Async;
    bool PressedSince[256] = {};
    HWND Capture = nullptr;
    HWND Tracked = nullptr;
    // The window the last pointer event went to, and its hit-test code.
    HWND PointerWnd = nullptr;
    LRESULT PointerCode = HTNOWHERE;
    TPoint PointerPos;
    TClick LastClick;
    // The last key-down message taken, for TranslateMessage.
    TRoutedMsg LastKeyDown;
};

TInputState& State()
{
    static TInputState Instance;
    return Instance;
}

Word MouseKey(TMouseButton AButton)
{
    static constexpr Word Keys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};
    return Keys[size_t(AButton)];
}

UINT ButtonMessage(TMouseButton AButton, TNativeEvent::TKind AKind, bool ADouble)
{
    static constexpr UINT Down[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN,
                                    WM_XBUTTONDOWN};
    const UINT Base = Down[size_t(AButton)];
    if (AKind == TNativeEvent::TKind::neButtonUp) return Base + 1;
    return ADouble ? Base + 2 : Base;
}

// The generic key of a left or right one, and whether it is an extended key.
Word GenericKey(Word AKey)
{
    switch (AKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return AKey;
    }
}

// ANonClient: double clicks of the non-client area need no CS_DBLCLKS.
bool IsTouch(const TNativeEvent& E)
{
    return E.Kind == TNativeEvent::TKind::neTouchBegin || E.Kind == TNativeEvent::TKind::neTouchUpdate ||
           E.Kind == TNativeEvent::TKind::neTouchEnd;
}

bool IsDoubleClick(const TNativeEvent& AEvent, HWND ATarget, bool ANonClient)
{
    const TClick& Last = State().LastClick;
    const TWindow* Window = FindWindowRecord(ATarget);
    if (!Window || !(ANonClient || (Window->ClassStyle & CS_DBLCLKS)) || Last.Wnd != ATarget ||
        Last.Button != AEvent.Button)
        return false;
    const Integer CX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    const Integer CY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    return AEvent.Time - Last.Time <= GetDoubleClickTime() && std::abs(AEvent.Pos.X - Last.Pos.X) <= CX &&
           std::abs(AEvent.Pos.Y - Last.Pos.Y) <= CY;
}

void Append(const MSG& AMsg, Word AStateKey = 0, bool AStateDown = false, UnicodeString AText = {})
{
    State().Routed.push_back({AMsg, AStateKey, AStateDown, std::move(AText)});
}

void LeaveTracked(Cardinal ATime)
{
    TInputState& S = State();
    if (const HWND Tracked = std::exchange(S.Tracked, nullptr); IsWindow(Tracked))
        Append({Tracked, WM_MOUSELEAVE, 0, 0, ATime, S.PointerPos});
}

// Input that reaches no window still moves the key state, so that no key or button stays down.
void Unrouted(const TNativeEvent& E)
{
    if (E.Kind == TNativeEvent::TKind::neKeyDown || E.Kind == TNativeEvent::TKind::neKeyUp)
        State().Sync.Set(E.VirtualKey, E.Kind == TNativeEvent::TKind::neKeyDown);
    else if (E.Kind == TNativeEvent::TKind::neButtonDown || E.Kind == TNativeEvent::TKind::neButtonUp)
        State().Sync.Set(MouseKey(E.Button), E.Kind == TNativeEvent::TKind::neButtonDown);
}

void RouteMouse(const TNativeEvent& E)
{
    TInputState& S = State();
    S.PointerPos = E.Pos;
    if (E.Kind == TNativeEvent::TKind::nePointerLeave) {
        if (!S.Capture && S.Tracked && RootOf(S.Tracked) == E.Wnd) LeaveTracked(E.Time);
        S.PointerWnd = nullptr;
        return;
    }
    HWND Target = nullptr;
    LRESULT Code = HTCLIENT;
    if (IsWindow(S.Capture))
        Target = S.Capture;
    else if (E.Wnd)
        Target = HitTestFrom(E.Wnd, E.Pos, Code);
    if (S.Tracked && (Target != S.Tracked || Code != HTCLIENT)) LeaveTracked(E.Time);
    S.PointerWnd = Target;
    S.PointerCode = Code;
    if (E.Wnd)
        if (const TWindow* Root = FindWindowRecord(E.Wnd)) ShowCursorOn(Root->Native);
    if (!Target || Code == HTNOWHERE || Code == HTERROR) {
        Unrouted(E);
        return;
    }

    const bool Wheel = E.Kind == TNativeEvent::TKind::neWheel;
    // Over the non-client area the mouse messages are the WM_NC ones: the hit-test code in wParam, the
    // screen point in lParam.
    const bool NonClient = Code != HTCLIENT && !Wheel;
    const UINT NonClientOffset = NonClient ? WM_MOUSEMOVE - WM_NCMOUSEMOVE : 0;
    const bool Down = E.Kind == TNativeEvent::TKind::neButtonDown;
    UINT Msg = WM_MOUSEMOVE;
    if (Wheel)
        Msg = E.Horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
    else if (E.Kind != TNativeEvent::TKind::neMouseMove)
        Msg = ButtonMessage(E.Button, E.Kind, false);
    Msg -= NonClientOffset;
    if (!S.Capture) {
        SendMessage(Target, WM_SETCURSOR, WPARAM(Target), MAKELPARAM(Integer(Code), Integer(Msg)));
        if (!IsWindow(Target)) return;
    }
    if (Down) {
        const HWND Root = RootOf(Target);
        if (!S.Capture && Root != GetActiveWindow()) {
            const LRESULT Answer =
                SendMessage(Target, WM_MOUSEACTIVATE, WPARAM(Root), MAKELPARAM(Integer(Code), Integer(Msg)));
            if (Answer == MA_ACTIVATE || Answer == MA_ACTIVATEANDEAT) ActivateTopLevel(Root, WA_CLICKACTIVE);
            if (Answer == MA_ACTIVATEANDEAT || Answer == MA_NOACTIVATEANDEAT || !IsWindow(Target)) return;
        }
        const bool Double = IsDoubleClick(E, Target, NonClient);
        Msg = ButtonMessage(E.Button, E.Kind, Double) - NonClientOffset;
        S.LastClick = Double ? TClick() : TClick{Target, E.Button, E.Time, E.Pos};
    }
    WPARAM WParam = E.Keys;
    if (E.Button == TMouseButton::mbX1 || E.Button == TMouseButton::mbX2)
        if (!Wheel && E.Kind != TNativeEvent::TKind::neMouseMove)
            WParam |= WPARAM(E.Button == TMouseButton::mbX1 ? XBUTTON1 : XBUTTON2) << 16;
    LPARAM LParam;
    if (Wheel) {
        WParam = MAKEWPARAM(Integer(E.Keys), E.WheelDelta);
        LParam = PointToLParam(E.Pos);
    } else if (NonClient) {
        WParam = (WParam & 0xFFFF0000) | WPARAM(Code & 0xFFFF);
        LParam = PointToLParam(E.Pos);
    } else {
        TPoint P = E.Pos;
        ScreenToClient(Target, P);
        LParam = PointToLParam(P);
    }
    const bool Button = !Wheel && E.Kind != TNativeEvent::TKind::neMouseMove;
    Append({Target, Msg, WParam, LParam, E.Time, E.Pos}, Button ? MouseKey(E.Button) : 0, Down);
}

void RouteKey(const TNativeEvent& E)
{
    const HWND Focus = GetFocus();
    const HWND Target = Focus ? Focus : GetActiveWindow();
    const bool Down = E.Kind == TNativeEvent::TKind::neKeyDown;
    if (!Target) {
        Unrouted(E);
        return;
    }
    const bool Ctrl = (E.Keys & MK_CONTROL) != 0;
    // The release of Alt itself counts as made with Alt held, as its press was.
    const bool Alt = E.Alt || (!Down && GenericKey(E.VirtualKey) == VK_MENU);
    const bool Sys = !Focus || (Alt && !Ctrl) || E.VirtualKey == VK_F10;
    const UINT Msg = Down ? (Sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (Sys ? WM_SYSKEYUP : WM_KEYUP);
    const LPARAM LParam =
        LPARAM(1 | (Cardinal(E.ScanCode & 0xFF) << 16) | (E.Extended ? 1u << 24 : 0) | (Alt ? 1u << 29 : 0) |
               (!Down || E.Repeat ? 1u << 30 : 0) | (Down ? 0 : 1u << 31));
    Append({Target, Msg, GenericKey(E.VirtualKey), LParam, E.Time, State().PointerPos}, E.VirtualKey, Down,
           Down ? E.Text : UnicodeString());
}

void RouteText(const TNativeEvent& E)
{
    const HWND Focus = GetFocus();
    if (!Focus) return;
    for (Char C : E.Text)
        Append({Focus, WM_CHAR, WPARAM(C), 1, E.Time, State().PointerPos});
}

// A key or button that the event says is up is up, even when its release went elsewhere (to another
// program, or while no window of the program had the focus).
void Reconcile(TKeyState& AState, const TNativeEvent& E)
{
    if (E.Kind == TNativeEvent::TKind::neText || E.Kind == TNativeEvent::TKind::nePointerLeave || IsTouch(E))
        return;
    const auto Release = [&](Word AKey, bool AHeld) {
        if (!AHeld && AKey != E.VirtualKey && AState.Get(AKey) < 0) AState.Set(AKey, false);
    };
    for (Word K : {VK_LSHIFT, VK_RSHIFT})
        Release(K, E.Keys & MK_SHIFT);
    for (Word K : {VK_LCONTROL, VK_RCONTROL})
        Release(K, E.Keys & MK_CONTROL);
    for (Word K : {VK_LMENU, VK_RMENU})
        Release(K, E.Alt);
    const bool Button =
        E.Kind == TNativeEvent::TKind::neButtonDown || E.Kind == TNativeEvent::TKind::neButtonUp;
    static constexpr std::pair<Word, Cardinal> Buttons[] = {
        {VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON}};
    for (const auto& [Key, Flag] : Buttons)
        if (!Button || MouseKey(E.Button) != Key) Release(Key, E.Keys & Flag);
}

void Route(const TNativeEvent& E);

// The left button that a touch stands for: its state changes as a native event's would.
void RouteEmulatedMouse(const TNativeEvent& M)
{
    TInputState& S = State();
    Reconcile(S.Async, M);
    if (M.Kind == TNativeEvent::TKind::neButtonDown || M.Kind == TNativeEvent::TKind::neButtonUp) {
        const bool Down = M.Kind == TNativeEvent::TKind::neButtonDown;
        if (Down) S.PressedSince[VK_LBUTTON] = true;
        S.Async.Set(VK_LBUTTON, Down);
    }
    Route(M);
}

void Route(const TNativeEvent& E)
{
    Reconcile(State().Sync, E);
    switch (E.Kind) {
    case TNativeEvent::TKind::neKeyDown:
    case TNativeEvent::TKind::neKeyUp:
        RouteKey(E);
        break;
    case TNativeEvent::TKind::neText:
        RouteText(E);
        break;
    default:
        if (!IsTouch(E)) {
            RouteMouse(E);
            break;
        }
        for (const TNativeEvent& M : TouchInput(E))
            RouteEmulatedMouse(M);
        break;
    }
}

[[nodiscard]] bool Admits(const MSG& AMsg, HWND AWnd, UINT AMin, UINT AMax)
{
    return (!AWnd || AMsg.hwnd == AWnd) &&
           ((AMin == 0 && AMax == 0) || (AMsg.message >= AMin && AMsg.message <= AMax));
}

} // namespace

// Capture

HWND SetCapture(HWND hWnd)
{
    TInputState& S = State();
    if (!IsGUIThread() || !IsWindow(hWnd)) {
        SetLastError(!IsGUIThread() ? EPERM : EINVAL);
        return nullptr;
    }
    const HWND Old = std::exchange(S.Capture, hWnd);
    if (Old == hWnd) return Old;
    if (const TWindow* Root = FindWindowRecord(RootOf(hWnd)); Root && Root->Native)
        WindowBackend().GrabPointer(Root->Native);
    else if (CurrentWindowBackend())
        CurrentWindowBackend()->UngrabPointer();
    if (IsWindow(Old)) SendMessage(Old, WM_CAPTURECHANGED, 0, LPARAM(hWnd));
    return IsWindow(Old) ? Old : nullptr;
}

bool ReleaseCapture()
{
    TInputState& S = State();
    const HWND Old = std::exchange(S.Capture, nullptr);
    if (!Old) return true;
    if (IWindowBackend* Backend = CurrentWindowBackend()) Backend->UngrabPointer();
    if (IsWindow(Old)) SendMessage(Old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture()
{
    return IsWindow(State().Capture) ? State().Capture : nullptr;
}

void UIDetail::CaptureGoing(HWND AWnd)
{
    const HWND Capture = State().Capture;
    if (Capture && (Capture == AWnd || IsChild(AWnd, Capture))) ReleaseCapture();
}

bool TrackMouseEvent(TRACKMOUSEEVENT& lpEventTrack)
{
    TInputState& S = State();
    if (lpEventTrack.dwFlags & TME_QUERY) {
        lpEventTrack.dwFlags = S.Tracked ? TME_LEAVE : 0;
        lpEventTrack.hwndTrack = S.Tracked;
        return true;
    }
    if (!IsWindow(lpEventTrack.hwndTrack)) {
        SetLastError(EINVAL);
        return false;
    }
    if (lpEventTrack.dwFlags & TME_CANCEL) {
        if (S.Tracked == lpEventTrack.hwndTrack) S.Tracked = nullptr;
        return true;
    }
    if (!(lpEventTrack.dwFlags & TME_LEAVE)) return true;
    if (S.PointerWnd == lpEventTrack.hwndTrack && S.PointerCode == HTCLIENT)
        S.Tracked = lpEventTrack.hwndTrack;
    else
        PostMessage(lpEventTrack.hwndTrack, WM_MOUSELEAVE, 0, 0);
    return true;
}

// Keys

int16_t GetKeyState(Integer nVirtKey)
{
    return nVirtKey >= 0 && nVirtKey < 256 ? State().Sync.Get(Word(nVirtKey)) : 0;
}

int16_t GetAsyncKeyState(Integer vKey)
{
    if (vKey < 0 || vKey >= 256) return 0;
    TInputState& S = State();
    const int16_t Down = int16_t(S.Async.Get(Word(vKey)) & 0x8000);
    return int16_t(Down | (std::exchange(S.PressedSince[vKey], false) ? 1 : 0));
}

bool GetKeyboardState(Byte* lpKeyState)
{
    if (!lpKeyState) return false;
    State().Sync.CopyTo(lpKeyState);
    return true;
}

bool TranslateMessage(const MSG& lpMsg)
{
    if (lpMsg.message != WM_KEYDOWN && lpMsg.message != WM_SYSKEYDOWN) return false;
    const TRoutedMsg& Last = State().LastKeyDown;
    const MSG& K = Last.Msg;
    if (K.hwnd != lpMsg.hwnd || K.message != lpMsg.message || K.wParam != lpMsg.wParam ||
        K.lParam != lpMsg.lParam || K.time != lpMsg.time || Last.Text.empty())
        return false;
    const UINT Char = lpMsg.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    for (::Char C : Last.Text)
        PostMessage(lpMsg.hwnd, Char, WPARAM(C), lpMsg.lParam);
    return true;
}

// The pointer

bool GetCursorPos(TPoint& lpPoint)
{
    lpPoint = WindowBackend().CursorPos();
    return true;
}

bool SetCursorPos(Integer X, Integer Y)
{
    WindowBackend().SetCursorPos({X, Y});
    return true;
}

// The input queue

void UIDetail::QueueInput(const TNativeEvent& AEvent)
{
    TInputState& S = State();
    S.Raw.push_back(AEvent);
    Reconcile(S.Async, AEvent);
    const auto Press = [&](Word AKey, bool ADown) {
        if (ADown) S.PressedSince[AKey] = true;
        S.Async.Set(AKey, ADown);
    };
    switch (AEvent.Kind) {
    case TNativeEvent::TKind::neKeyDown:
    case TNativeEvent::TKind::neKeyUp:
        Press(AEvent.VirtualKey, AEvent.Kind == TNativeEvent::TKind::neKeyDown);
        break;
    case TNativeEvent::TKind::neButtonDown:
    case TNativeEvent::TKind::neButtonUp:
        Press(MouseKey(AEvent.Button), AEvent.Kind == TNativeEvent::TKind::neButtonDown);
        break;
    default:
        break;
    }
}

bool UIDetail::TakeInput(MSG& AMsg, HWND AWnd, UINT AMin, UINT AMax, bool ARemove)
{
    TInputState& S = State();
    for (;;) {
        for (auto It = S.Routed.begin(); It != S.Routed.end();) {
            if (!IsWindow(It->Msg.hwnd)) {
                // Its window went: the key it moves still counts.
                if (It->StateKey) S.Sync.Set(It->StateKey, It->StateDown);
                It = S.Routed.erase(It);
                continue;
            }
            if (!Admits(It->Msg, AWnd, AMin, AMax)) {
                ++It;
                continue;
            }
            AMsg = It->Msg;
            if (!ARemove) return true;
            if (It->StateKey) S.Sync.Set(It->StateKey, It->StateDown);
            if (AMsg.message == WM_KEYDOWN || AMsg.message == WM_SYSKEYDOWN) S.LastKeyDown = *It;
            S.Routed.erase(It);
            return true;
        }
        if (S.Raw.empty()) return false;
        const TNativeEvent Event = S.Raw.front();
        S.Raw.pop_front();
        Route(Event);
    }
}

bool UIDetail::HasInput(HWND AWnd, UINT AMin, UINT AMax)
{
    MSG Msg;
    return TakeInput(Msg, AWnd, AMin, AMax, false);
}

TPoint UIDetail::LastPointerPos()
{
    return State().PointerPos;
}
