/*
 * Keeps the registered classes and the live windows, carries windows from creation to their end
 * and gives messages their default handling. CreateWindowEx copies a class's procedure, style,
 * cursor and brush into a window record, sends the creation messages and shows the window last.
 * DestroyWindow marks a subtree, sends the closing messages and leaves the removal of the records
 * to a destructor. Records and classes share the window table's lock, which is released before
 * messages are sent, so a handler may call back into these functions.
 */
#include "UI.Windows.h"

#include "UI.Cursors.h"
#include "UI.DragDrop.h"
#include "UI.Focus.h"
#include "UI.ForeignWindows.h"
#include "UI.AppBars.h"
#include "UI.HotKeys.h"
#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.NativeWindows.h"
#include "UI.Painting.h"
#include "UI.SizeMove.h"
#include "UI.Timers.h"
#include "UI.WindowTree.h"

#include "RTL.Exceptions.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

using namespace UIDetail;

namespace {

[[nodiscard]] bool IsAltKey(WPARAM AKey)
{
    return AKey == VK_MENU || AKey == VK_LMENU || AKey == VK_RMENU;
}

// Since the last key down: it was a first press of Alt.
bool& AltPressedAlone()
{
    // One state for the whole program, not one per window. No lock guards it, as window procedures
    // run on the GUI thread.
    static bool Alone = false;
    return Alone;
}

struct TClassEntry
{
    WNDCLASS Class;
    // Raised by CreateWindowEx before the window's first message and lowered by TWindowEnd;
    // UnregisterClass refuses while it is above zero.
    Integer Windows = 0;
};

// By upper-case name; under the window table's lock.
std::map<UnicodeString, TClassEntry>& Classes()
{
    // Allocated and not freed, so no static destructor ends the map while windows are still
    // closing at program exit.
    static auto* Map = new std::map<UnicodeString, TClassEntry>;
    return *Map;
}

// Sets the last error and yields the failure value in one expression; Fail<HWND>(EPERM) gives
// nullptr.
template <class T> T Fail(int ACode, T AResult = T())
{
    SetLastError(ACode);
    return AResult;
}

// Runs AQuery on the window under the table's lock; AFailed (and EINVAL) for an invalid window.
template <class T, class TQuery> T WithWindow(HWND AWnd, T AFailed, TQuery AQuery)
{
    // AQuery runs with the lock held. Callers that must also update the native window carry what
    // they need out of the lambda and act after the return.
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    TWindow* Window = Table.Find(AWnd);
    return Window ? AQuery(*Window) : Fail(EINVAL, AFailed);
}

// Puts a new window on top of its siblings (a top-level window on top of its layer).
void InsertOnTop(TWindow& AWindow)
{
    // The caller holds the lock, and the handles in the list must have records, because the search
    // dereferences them. With topmost T1 and T2 and ordinary N1, a new ordinary window gives T1,
    // T2, new, N1. If the siblings are all topmost, it is appended.
    std::vector<HWND>& Siblings = SiblingsOf(AWindow);
    auto At = Siblings.begin();
    if (!AWindow.IsChild() && !AWindow.HasExStyle(WS_EX_TOPMOST))
        At = std::find_if(Siblings.begin(), Siblings.end(),
                          [](HWND W) { return !FindWindowRecord(W)->HasExStyle(WS_EX_TOPMOST); });
    Siblings.insert(At, AWindow.Handle);
}

// The windows that one DestroyWindow call ends: the window and its descendants that no other call is
// destroying already, parents first.
std::vector<HWND> MarkForDestruction(HWND AWnd)
{
    std::vector<HWND> Marked;
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    // A std::function because the lambda calls itself. Destroying is set before going down, so a
    // nested DestroyWindow on a marked window returns at once. For A with children B and C, and D
    // under B, the result is A, B, D, C.
    const std::function<void(HWND)> Mark = [&](HWND W) {
        TWindow* Window = Table.Find(W);
        if (!Window || Window->Destroying) return;
        Window->Destroying = true;
        Marked.push_back(W);
        for (HWND Child : Window->Children)
            Mark(Child);
    };
    Mark(AWnd);
    return Marked;
}

// The end of the marked windows, also when a WM_DESTROY handler raises.
class TWindowEnd
{
public:
    explicit TWindowEnd(std::vector<HWND> AWindows) : FWindows(std::move(AWindows)) {}
    ~TWindowEnd()
    {
        TWindowTable& Table = TWindowTable::Instance();
        // Backwards, so that a child leaves its parent's list before the parent's turn comes.
        for (auto It = FWindows.rbegin(); It != FWindows.rend(); ++It) {
            {
                std::lock_guard Lock(Table.Lock);
                TWindow* Window = Table.Find(*It);
                if (!Window) continue;
                // Has to precede the erasing of the record, since InsertOnTop dereferences the
                // records of the handles in this list.
                std::erase(SiblingsOf(*Window), *It);
                // Children that an outer DestroyWindow is ending become parentless until it does.
                for (HWND Child : Window->Children)
                    if (TWindow* C = Table.Find(Child)) {
                        C->Parent = nullptr;
                        C->Style &= ~WS_CHILD;
                    }
                --Classes()[UpperCase(Window->ClassName)].Windows;
            }
            // Runs without the lock while the record can still be looked up. Once the record is
            // erased below, IsWindow answers false.
            DestroyNative(*It);
            {
                std::lock_guard Lock(Table.Lock);
                Table.Windows.erase(*It);
            }
            KillWindowTimers(*It);
            ForgetWindow(*It);
            ForgetDropTarget(*It);
            ForgetHotKeys(*It);
            ForgetAppBar(*It);
        }
    }
    TWindowEnd(const TWindowEnd&) = delete;
    TWindowEnd& operator=(const TWindowEnd&) = delete;

private:
    std::vector<HWND> FWindows;
};

// The client rectangle (window coordinates) the window procedure makes of the window's rectangle.
TRect CalcClient(HWND AWnd)
{
    TWindow* Window = FindWindowRecord(AWnd);
    NCCALCSIZE_PARAMS Params;
    // The procedure shrinks the rectangle in place. Bounds (100,50)-(300,200) with an edge of 2
    // come back as (102,52)-(298,198), and taking off the origin gives (2,2)-(198,148). The
    // intersection keeps an oversized answer within the window.
    Params.rgrc[0] = Window->Bounds;
    const TPoint Origin = Window->Bounds.TopLeft();
    SendMessage(AWnd, WM_NCCALCSIZE, 0, LPARAM(&Params));
    TRect Client = Params.rgrc[0];
    Client.Offset(-Origin.X, -Origin.Y);
    return TRect::Intersect(Client, Rect(0, 0, Window->Bounds.Width(), Window->Bounds.Height()));
}

LRESULT DefMouseActivate(HWND AWnd, WPARAM AWParam, LPARAM ALParam)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (!Window) return MA_ACTIVATE;
    // A non-zero answer from the parent wins; zero leaves the choice to this window's own style.
    if (Window->IsChild())
        if (const LRESULT Answer = SendMessage(Window->Parent, WM_MOUSEACTIVATE, AWParam, ALParam))
            return Answer;
    return Window->HasExStyle(WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
}

LRESULT DefSetCursor(HWND AWnd, WPARAM AWParam, LPARAM ALParam)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (!Window) return 0;
    if (Window->IsChild() && SendMessage(Window->Parent, WM_SETCURSOR, AWParam, ALParam)) return 1;
    // The hit code is sign-extended because hit codes may be negative. AWParam keeps naming the
    // window under the mouse while the message climbs, so a parent reached by forwarding returns 0
    // here and does not set its own class cursor over a child.
    if (Integer(int16_t(LOWORD(ALParam))) != HTCLIENT || reinterpret_cast<HWND>(AWParam) != AWnd) return 0;
    if (Window->ClassCursor) SetCursor(Window->ClassCursor);
    return 0;
}

LRESULT DefHitTest(HWND AWnd, LPARAM ALParam)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (!Window) return HTNOWHERE;
    // The message carries a screen point; taking off the window's origin gives window coordinates,
    // the ones Client uses.
    const TPoint P = PointFromLParam(ALParam) - WindowOrigin(*Window);
    if (!Rect(0, 0, Window->Bounds.Width(), Window->Bounds.Height()).Contains(P)) return HTNOWHERE;
    return Window->Client.Contains(P) ? HTCLIENT : HTBORDER;
}

} // namespace

// Window classes

ATOM RegisterClass(const WNDCLASS& AClass)
{
    if (AClass.lpszClassName.empty() || !AClass.lpfnWndProc) return Fail<ATOM>(EINVAL);
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    // One call tests and inserts: for a taken name try_emplace leaves the existing entry as it
    // was.
    if (!Classes().try_emplace(UpperCase(AClass.lpszClassName), TClassEntry{AClass}).second)
        return Fail<ATOM>(EEXIST);
    // Atoms are not used to name classes here; any non-zero value reports success.
    return ATOM(std::max<size_t>(1, Classes().size() & 0xFFFF));
}

bool UnregisterClass(UnicodeStringView AClassName)
{
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    auto It = Classes().find(UpperCase(AClassName));
    if (It == Classes().end()) return Fail(EINVAL, false);
    // TWindowEnd reaches the class through operator[], which would add a blank entry for a missing
    // name, so an entry must outlast its windows.
    if (It->second.Windows > 0) return Fail(EBUSY, false);
    Classes().erase(It);
    return true;
}

bool GetClassInfo(UnicodeStringView AClassName, WNDCLASS& AClass)
{
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    auto It = Classes().find(UpperCase(AClassName));
    if (It == Classes().end()) return Fail(EINVAL, false);
    AClass = It->second.Class;
    return true;
}

// Windows

HWND CreateWindowEx(Cardinal dwExStyle, UnicodeStringView lpClassName, UnicodeStringView lpWindowName,
                    Cardinal dwStyle, Integer X, Integer Y, Integer nWidth, Integer nHeight, HWND hWndParent,
                    void* lpParam)
{
    if (!IsGUIThread()) return Fail<HWND>(EPERM);
    const bool MessageOnly = hWndParent == HWND_MESSAGE;
    const bool Child = (dwStyle & WS_CHILD) != 0;
    if (Child && (!hWndParent || MessageOnly)) return Fail<HWND>(EINVAL);
    // HWND_MESSAGE is a marker and not a window, so it is kept away from the IsWindow test.
    if (hWndParent && !MessageOnly && !IsWindow(hWndParent)) return Fail<HWND>(EINVAL);
    TWindowTable& Table = TWindowTable::Instance();
    HWND Wnd;
    UnicodeString ClassName;
    {
        std::lock_guard Lock(Table.Lock);
        auto It = Classes().find(UpperCase(lpClassName));
        if (It == Classes().end()) return Fail<HWND>(EINVAL);
        // Counted before any handler runs, so that the class cannot be unregistered meanwhile.
        // Later failures go through DestroyWindow, whose TWindowEnd takes the count back.
        ++It->second.Windows;
        ClassName = It->second.Class.lpszClassName;
        Wnd = reinterpret_cast<HWND>(Table.NextHandle++);
        TWindow& Window = Table.Windows[Wnd];
        Window.Handle = Wnd;
        Window.ClassName = ClassName;
        Window.ClassStyle = It->second.Class.style;
        Window.ClassCursor = It->second.Class.hCursor;
        Window.ClassBrush = It->second.Class.hbrBackground;
        Window.Text = UnicodeString(lpWindowName);
        Window.WndProc = It->second.Class.lpfnWndProc;
        // The record starts without WS_VISIBLE even when the caller asked for it. ShowWindow does
        // the showing at the end, and the test there reads dwStyle because the bit is missing
        // here.
        Window.Style = dwStyle & ~WS_VISIBLE;
        Window.ExStyle = dwExStyle;
        Window.MessageOnly = MessageOnly;
        // Negative sizes become 0. Client is the whole window until WM_NCCALCSIZE is answered; a
        // message-only window keeps it so.
        Window.Bounds = Bounds(X, Y, std::max(nWidth, 0), std::max(nHeight, 0));
        Window.Client = Rect(0, 0, Window.Bounds.Width(), Window.Bounds.Height());
        Window.NormalBounds = Window.Bounds;
        // A child keeps the given parent, while an owned window gets the top-level window above
        // hWndParent: passing a button makes its form the owner.
        if (Child)
            Window.Parent = hWndParent;
        else if (hWndParent && !MessageOnly)
            Window.Owner = RootOf(hWndParent);
        // Message-only windows join no sibling list, so EnumWindows, which walks TopLevels, passes
        // them by.
        if (!MessageOnly) InsertOnTop(Window);
    }
    // Copied because a view need not end in a zero; the copy must outlive the WM_CREATE call that
    // receives its pointer.
    const UnicodeString Name(lpWindowName);
    CREATESTRUCT Create{lpParam, hWndParent,   nHeight,           nWidth,   Y, X,
                        dwStyle, Name.c_str(), ClassName.c_str(), dwExStyle};
    try {
        if (!MessageOnly) {
            const TRect Client = CalcClient(Wnd);
            if (TWindow* Window = FindWindowRecord(Wnd)) Window->Client = Client;
        }
        // If a handler has already ended the window, WM_CREATE is skipped. DestroyWindow then sets
        // EINVAL, which Fail replaces with ECANCELED.
        if (!IsWindow(Wnd) || SendMessage(Wnd, WM_CREATE, 0, LPARAM(&Create)) == -1) {
            DestroyWindow(Wnd);
            return Fail<HWND>(ECANCELED);
        }
        if (!MessageOnly && IsWindow(Wnd)) {
            TRect Client;
            GetClientRect(Wnd, Client);
            SendMessage(Wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Client.Width(), Client.Height()));
            // WM_MOVE reports the client area's corner in the parent's client coordinates, or the
            // screen's for a top-level window. A child at (10,20) with an edge of 2 reports
            // (12,22).
            TPoint Origin;
            ClientToScreen(Wnd, Origin);
            if (HWND Parent = GetAncestor(Wnd, GA_PARENT)) ScreenToClient(Parent, Origin);
            SendMessage(Wnd, WM_MOVE, 0, PointToLParam(Origin));
        }
        if ((dwStyle & WS_VISIBLE) && IsWindow(Wnd)) ShowWindow(Wnd, SW_SHOW);
    } catch (...) {
        // Ends the half-made window before the exception goes on, so that no record or class count
        // stays behind.
        DestroyWindow(Wnd);
        throw;
    }
    // A handler of the messages above may have destroyed the window, and the caller must not get a
    // dead handle.
    if (!IsWindow(Wnd)) return Fail<HWND>(ECANCELED);
    return Wnd;
}

bool DestroyWindow(HWND hWnd)
{
    if (!IsGUIThread()) return Fail(EPERM, false);
    TWindow* Window = FindWindowRecord(hWnd);
    if (!Window) return Fail(EINVAL, false);
    // Destroyed from its own WM_DESTROY handler, or its parent is: already on its way.
    if (Window->Destroying) return true;
    // The area is taken while the window still has its place and is invalidated after WindowGoing,
    // so that the root repaints what the window covered.
    if (IsShown(*Window)) {
        const TRect Area = RectInRoot(*Window);
        const HWND Root = RootOf(hWnd);
        WindowGoing(hWnd);
        if (Root != hWnd) InvalidateRootArea(Root, Area);
    }
    CaptureGoing(hWnd);
    if (!IsWindow(hWnd)) return true;
    // Owned windows end before this one gets WM_DESTROY. The loop runs over a copy because the
    // nested calls remove handles from TopLevels.
    for (HWND Owned : std::vector<HWND>(TWindowTable::Instance().TopLevels))
        if (const TWindow* W = FindWindowRecord(Owned); W && W->Owner == hWnd) DestroyWindow(Owned);
    const std::vector<HWND> Marked = MarkForDestruction(hWnd);
    // Handlers run for an owned window may have ended this one too; nothing is left to do then.
    if (Marked.empty()) return true;
    // Declared before the first message, so its destructor ends the handles after WM_NCDESTROY or
    // when a handler's exception leaves this function.
    TWindowEnd End(Marked);
    for (HWND W : Marked)
        if (IsWindow(W)) SendMessage(W, WM_DESTROY, 0, 0);
    // Children come first here, unlike for WM_DESTROY. Windows ended by nested calls are skipped.
    for (auto It = Marked.rbegin(); It != Marked.rend(); ++It)
        if (IsWindow(*It) && !FindWindowRecord(*It)->MessageOnly) SendMessage(*It, WM_NCDESTROY, 0, 0);
    return true;
}

bool IsWindow(HWND hWnd)
{
    TWindowTable& Table = TWindowTable::Instance();
    std::lock_guard Lock(Table.Lock);
    return Table.Find(hWnd) != nullptr;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, Integer nIndex)
{
    // A 0 may be a stored value as well as a failure; success leaves the last error alone.
    return WithWindow(hWnd, LONG_PTR(0), [&](TWindow& W) {
        switch (nIndex) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(W.WndProc);
        case GWLP_USERDATA:
            return W.UserData;
        case GWLP_ID:
            return W.Id;
        case GWL_STYLE:
            return LONG_PTR(W.Style);
        case GWL_EXSTYLE:
            return LONG_PTR(W.ExStyle);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(W.Owner);
        default:
            return Fail(EINVAL, LONG_PTR(0));
        }
    });
}

LONG_PTR SetWindowLongPtr(HWND hWnd, Integer nIndex, LONG_PTR dwNewLong)
{
    // Both flags are set under the lock and acted on after it is released.
    bool LookChanged = false;
    bool LayeredSwitched = false;
    const LONG_PTR Old = WithWindow(hWnd, LONG_PTR(0), [&](TWindow& W) {
        switch (nIndex) {
        case GWLP_WNDPROC:
            if (!dwNewLong) return Fail(EINVAL, LONG_PTR(0));
            return reinterpret_cast<LONG_PTR>(std::exchange(W.WndProc, reinterpret_cast<WNDPROC>(dwNewLong)));
        case GWLP_USERDATA:
            return std::exchange(W.UserData, dwNewLong);
        case GWLP_ID:
            return std::exchange(W.Id, dwNewLong);
        case GWL_STYLE:
            // The visibility stays as showing made it.
            return LONG_PTR(
                std::exchange(W.Style, (Cardinal(dwNewLong) & ~WS_VISIBLE) | (W.Style & WS_VISIBLE)));
        case GWL_EXSTYLE:
            LookChanged = W.Native != 0;
            // XOR leaves the bits that differ, so this is true when WS_EX_LAYERED itself is turned
            // on or off. That calls for RecreateNative below; other changes need SyncNativeLook.
            LayeredSwitched = LookChanged && ((W.ExStyle ^ Cardinal(dwNewLong)) & WS_EX_LAYERED);
            if (!(dwNewLong & WS_EX_LAYERED)) W.AlphaByAttributes = false;
            return LONG_PTR(std::exchange(W.ExStyle, Cardinal(dwNewLong)));
        default:
            return Fail(EINVAL, LONG_PTR(0));
        }
    });
    // Off the GUI thread the style is stored, but the native window is left as it is.
    if (LayeredSwitched && IsGUIThread())
        RecreateNative(hWnd);
    else if (LookChanged && IsGUIThread())
        SyncNativeLook(hWnd);
    return Old;
}

LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg) {
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SETTEXT: {
        // A null pointer counts as empty text.
        const Char* Text = reinterpret_cast<const Char*>(lParam);
        bool Native = false;
        WithWindow(hWnd, false, [&](TWindow& W) {
            W.Text = Text ? Text : u"";
            Native = W.Native != 0;
            return true;
        });
        if (Native) SyncNativeLook(hWnd);
        return 1;
    }
    case WM_SETICON: {
        // wParam indexes Icons, and ICON_SMALL2 names no slot to store into.
        if (wParam > ICON_BIG) return 0;
        HICON Old = nullptr;
        WithWindow(hWnd, false, [&](TWindow& W) {
            Old = std::exchange(W.Icons[wParam], reinterpret_cast<HICON>(lParam));
            return true;
        });
        SyncNativeIcon(hWnd);
        return LRESULT(Old);
    }
    case WM_GETICON: {
        const TWindow* W = FindWindowRecord(hWnd);
        if (!W || wParam > ICON_SMALL2) return 0;
        if (wParam == ICON_SMALL2)
            return LRESULT(W->Icons[ICON_SMALL] ? W->Icons[ICON_SMALL] : W->Icons[ICON_BIG]);
        return LRESULT(W->Icons[wParam]);
    }
    // A procedure that keeps this message to itself gets no WM_MOVE or WM_SIZE from here. A window
    // both iconic and zoomed reports SIZE_MINIMIZED, as that is tested first.
    case WM_WINDOWPOSCHANGED: {
        const auto* Pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(Pos->flags & SWP_NOMOVE)) {
            TPoint Origin;
            ClientToScreen(hWnd, Origin);
            if (HWND Parent = GetAncestor(hWnd, GA_PARENT)) ScreenToClient(Parent, Origin);
            SendMessage(hWnd, WM_MOVE, 0, PointToLParam(Origin));
        }
        if (!(Pos->flags & SWP_NOSIZE)) {
            TRect Client;
            GetClientRect(hWnd, Client);
            const WPARAM Kind = IsIconic(hWnd)   ? SIZE_MINIMIZED
                                : IsZoomed(hWnd) ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
            SendMessage(hWnd, WM_SIZE, Kind, MAKELPARAM(Client.Width(), Client.Height()));
        }
        return 0;
    }
    case WM_NCCALCSIZE:
        // A top-level window's frame is the window manager's; the edges of the styles are the layer's.
        if (const Integer Edge = WithWindow(hWnd, 0, [](TWindow& W) { return StyleEdgeWidth(W); }))
            reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0].Inflate(-Edge, -Edge);
        return 0;
    case WM_RBUTTONUP: {
        TPoint P = PointFromLParam(lParam);
        ClientToScreen(hWnd, P);
        SendMessage(hWnd, WM_CONTEXTMENU, WPARAM(hWnd), PointToLParam(P));
        return 0;
    }
    // Bit 30 of lParam is set when the key was already down, so auto-repeat of a held Alt does not
    // set the flag again after another key has cleared it.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Alt pressed alone, and released before any other key, opens the window's menu.
        if (!IsAltKey(wParam))
            AltPressedAlone() = false;
        else if (!(lParam & (1 << 30)))
            AltPressedAlone() = true;
        return 0;
    // GetKeyState is negative while the key is down. The exchange reads and clears the flag
    // together: Alt down, F down, Alt up finds false and opens no menu.
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (wParam == VK_APPS || (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0))
            SendMessage(hWnd, WM_CONTEXTMENU, WPARAM(hWnd), MAKELPARAM(-1, -1));
        if (IsAltKey(wParam) && std::exchange(AltPressedAlone(), false))
            SendMessage(GetAncestor(hWnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        // Alt with a character: the window's menu looks for the mnemonic.
        AltPressedAlone() = false;
        SendMessage(GetAncestor(hWnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, wParam);
        return 0;
    case WM_CONTEXTMENU:
        if (HWND Parent = GetAncestor(hWnd, GA_PARENT))
            return SendMessage(Parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_NCHITTEST:
        return DefHitTest(hWnd, lParam);
    // Sizing codes run from HTLEFT (10) to HTBOTTOMRIGHT (17), so taking off 9 gives an edge of 1
    // to 8 that fits the command's low four bits. HTRIGHT (11) becomes SC_SIZE | 2.
    case WM_NCLBUTTONDOWN:
        // The caption moves a top-level window, the sizing edges size it.
        if (GetAncestor(hWnd, GA_ROOT) == hWnd && wParam == WPARAM(HTCAPTION))
            SendMessage(hWnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        else if (GetAncestor(hWnd, GA_ROOT) == hWnd && LRESULT(wParam) >= HTLEFT &&
                 LRESULT(wParam) <= HTBOTTOMRIGHT)
            SendMessage(hWnd, WM_SYSCOMMAND, SC_SIZE | (wParam - 9), lParam);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == WPARAM(HTCAPTION) && GetAncestor(hWnd, GA_ROOT) == hWnd &&
            (GetWindowLongPtr(hWnd, GWL_STYLE) & WS_MAXIMIZEBOX))
            SendMessage(hWnd, WM_SYSCOMMAND, IsZoomed(hWnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        return 0;
    // The mask drops the low four bits, which carry the edge or HTCAPTION. SC_KEYMENU has no case
    // here, so a window with a menu must handle it in its own procedure.
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MOVE:
            RunSizeMove(hWnd, 0, PointFromLParam(lParam));
            break;
        case SC_SIZE:
            RunSizeMove(hWnd, Integer(wParam & 0xF), PointFromLParam(lParam));
            break;
        case SC_MAXIMIZE:
            ShowWindow(hWnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            break;
        case SC_MINIMIZE:
            ShowWindow(hWnd, SW_MINIMIZE);
            break;
        default:
            break;
        }
        return 0;
    case WM_MOUSEACTIVATE:
        return DefMouseActivate(hWnd, wParam, lParam);
    case WM_SETCURSOR:
        return DefSetCursor(hWnd, wParam, lParam);
    case WM_ACTIVATE:
        // A non-zero high word marks a minimized window, which gets no focus here. Focus already
        // on the window or inside it stays where it is.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            const HWND Focus = GetFocus();
            if (!Focus || !(Focus == hWnd || IsChild(hWnd, Focus))) SetFocus(hWnd);
        }
        return 0;
    case WM_NCACTIVATE:
        return 1;
    case WM_CANCELMODE:
        if (GetCapture() == hWnd) ReleaseCapture();
        return 0;
    default:
        return DefPaintProc(hWnd, Msg, wParam, lParam);
    }
}

// Text

bool SetWindowText(HWND hWnd, UnicodeStringView lpString)
{
    if (!IsWindow(hWnd)) return Fail(EINVAL, false);
    // Copied for the terminating zero. The text goes through the window procedure, whose answer of
    // 0 counts as failure.
    const UnicodeString Text(lpString);
    return SendMessage(hWnd, WM_SETTEXT, 0, LPARAM(Text.c_str())) != 0;
}

UnicodeString GetWindowText(HWND hWnd)
{
    if (TForeignRecord Foreign; FindForeignWindow(hWnd, Foreign)) return Foreign.Title;
    // Read from the record without a message, so the window procedure is not asked.
    return WithWindow(hWnd, UnicodeString(), [](TWindow& W) { return W.Text; });
}

// Queries

Integer GetClassName(HWND hWnd, Char* lpClassName, Integer nMaxCount)
{
    if (!lpClassName || nMaxCount <= 0) return Fail(EINVAL, 0);
    const auto Copy = [&](const UnicodeString& AName) {
        // One place is kept for the terminator: "Button" with nMaxCount 4 gives "But" and 3, and
        // nMaxCount 1 gives an empty text and 0.
        const Integer Count = std::min(Integer(AName.size()), nMaxCount - 1);
        std::copy_n(AName.data(), Count, lpClassName);
        lpClassName[Count] = 0;
        return Count;
    };
    if (TForeignRecord Foreign; FindForeignWindow(hWnd, Foreign)) return Copy(Foreign.ClassName);
    return WithWindow(hWnd, 0, [&](TWindow& W) { return Copy(W.ClassName); });
}

HWND FindWindow(const Char* lpClassName, const Char* lpWindowName)
{
    const auto Matches = [&](const UnicodeString& AClassName, const UnicodeString& ATitle) {
        return (!lpClassName || SameText(AClassName, lpClassName)) &&
               (!lpWindowName || ATitle == lpWindowName);
    };
    {
        TWindowTable& Table = TWindowTable::Instance();
        std::lock_guard Lock(Table.Lock);
        // Hidden windows match too, and the order is the table's, not the z-order. The lock is
        // released before other programs' windows are listed.
        for (const auto& [Wnd, W] : Table.Windows)
            if (W.IsTopLevel() && Matches(W.ClassName, W.Text)) return Wnd;
    }
    for (const TForeignRecord& W : ForeignWindows())
        if (Matches(W.ClassName, W.Title)) return W.Handle;
    return nullptr;
}

bool EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    if (!lpEnumFunc) {
        SetLastError(EINVAL);
        return false;
    }
    // A copy, because the callback may create or destroy windows; those gone since are skipped. An
    // early stop also answers true and leaves out other programs' windows.
    for (HWND W : std::vector<HWND>(TWindowTable::Instance().TopLevels))
        if (IsWindow(W) && !lpEnumFunc(W, lParam)) return true;
    for (const TForeignRecord& W : ForeignWindows())
        if (!lpEnumFunc(W.Handle, lParam)) break;
    return true;
}

bool MessageBeep(UINT)
{
    if (!IsGUIThread()) return Fail(EPERM, false);
    WindowBackend().Bell();
    return true;
}

TThreadID GetWindowThreadProcessId(HWND hWnd, Cardinal* lpdwProcessId)
{
    if (TForeignRecord Foreign; FindForeignWindow(hWnd, Foreign)) {
        if (lpdwProcessId) *lpdwProcessId = Foreign.ProcessId;
        // A process's first thread has the process's id.
        return TThreadID(Foreign.ProcessId);
    }
    // For an invalid window lpdwProcessId is left untouched.
    if (!IsWindow(hWnd)) return 0;
    if (lpdwProcessId) *lpdwProcessId = Cardinal(getpid());
    return MainThreadID();
}

bool UIDetail::IsGUIThread()
{
    // When this is false, CreateWindowEx, DestroyWindow and MessageBeep refuse with EPERM.
    return GetCurrentThreadId() == MainThreadID();
}
