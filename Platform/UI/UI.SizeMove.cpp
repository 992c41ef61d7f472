/*
 * Runs the modal loop that moves or sizes a window. RunSizeMove publishes its stack-held state
 * through Running, then hands the work to the window manager or, if that declines, captures the
 * mouse and places the window from pointer positions. Step handles one message at a time and
 * decides whether the loop goes on, while SizeMoveStep reads the same state for places the window
 * manager chose. Handlers called on the way may destroy the window, so IsWindow is asked again
 * after them.
 */
#include "UI.SizeMove.h"

#include "UI.Input.h"
#include "UI.MessageQueue.h"
#include "UI.Timers.h"
#include "UI.WindowTree.h"
#include "UI.Windows.h"

#include <utility>

namespace {

struct TSizeMove
{
    HWND Wnd = nullptr;
    Integer Edge = 0;
    TPoint Start;
    TRect StartBounds;
    bool ByManager = false;
};

TSizeMove* Running = nullptr;

[[nodiscard]] bool Has(Integer AEdge, std::initializer_list<Integer> AEdges)
{
    return std::find(AEdges.begin(), AEdges.end(), AEdge) != AEdges.end();
}

// The window's place with the pointer at APos.
TRect Proposed(const TSizeMove& S, TPoint APos)
{
    // Measured from the start, not from the last place, so what a handler changed in one proposal
    // does not add up in the next.
    const Integer DX = APos.X - S.Start.X;
    const Integer DY = APos.Y - S.Start.Y;
    TRect R = S.StartBounds;
    if (S.Edge == 0) {
        R.Offset(DX, DY);
        return R;
    }
    // A dragged edge stops one pixel short of the opposite one: with Left 100, Right 300 and DX
    // 250, Left becomes min(350, 299) = 299.
    if (Has(S.Edge, {WMSZ_LEFT, WMSZ_TOPLEFT, WMSZ_BOTTOMLEFT})) R.Left = std::min(R.Left + DX, R.Right - 1);
    if (Has(S.Edge, {WMSZ_RIGHT, WMSZ_TOPRIGHT, WMSZ_BOTTOMRIGHT}))
        R.Right = std::max(R.Right + DX, R.Left + 1);
    if (Has(S.Edge, {WMSZ_TOP, WMSZ_TOPLEFT, WMSZ_TOPRIGHT})) R.Top = std::min(R.Top + DY, R.Bottom - 1);
    if (Has(S.Edge, {WMSZ_BOTTOM, WMSZ_BOTTOMLEFT, WMSZ_BOTTOMRIGHT}))
        R.Bottom = std::max(R.Bottom + DY, R.Top + 1);
    return R;
}

void Place(const TSizeMove& S, TRect R, bool ATell)
{
    // Sent, not posted: the handler edits the local R through the pointer before it is used below.
    if (ATell) SendMessage(S.Wnd, S.Edge ? WM_SIZING : WM_MOVING, WPARAM(S.Edge), LPARAM(&R));
    if (IsWindow(S.Wnd))
        SetWindowPos(S.Wnd, nullptr, R.Left, R.Top, R.Width(), R.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

[[nodiscard]] bool IsInput(UINT AMsg)
{
    return (AMsg >= WM_MOUSEFIRST && AMsg <= WM_MOUSELAST) ||
           (AMsg >= WM_NCMOUSEMOVE && AMsg <= WM_NCXBUTTONDBLCLK) ||
           (AMsg >= WM_KEYFIRST && AMsg <= WM_KEYLAST);
}

// One message of the loop; false when the loop ends.
bool Step(TSizeMove& S, const MSG& AMsg, UINT_PTR APoll)
{
    IWindowBackend& Backend = WindowBackend();
    if (AMsg.message == WM_KEYDOWN && AMsg.wParam == VK_ESCAPE) {
        // Restored without telling, so no WM_MOVING or WM_SIZING handler can alter the old bounds.
        Place(S, S.StartBounds, false);
        return false;
    }
    if (S.ByManager) {
        if (AMsg.message == WM_TIMER && !AMsg.hwnd && AMsg.wParam == APoll) return !Backend.MoveResizeEnded();
    } else {
        if (AMsg.message == WM_MOUSEMOVE && AMsg.hwnd == S.Wnd) Place(S, Proposed(S, AMsg.pt), true);
        if (AMsg.message == WM_LBUTTONUP) return false;
    }
    // Input is dropped here; paints, other timers and the rest still reach their windows.
    if (!IsInput(AMsg.message)) {
        TranslateMessage(AMsg);
        DispatchMessage(AMsg);
    }
    // A dispatched message may have moved the capture elsewhere, which ends a loop that places the
    // window itself.
    return S.ByManager || GetCapture() == S.Wnd;
}

} // namespace

void UIDetail::RunSizeMove(HWND AWnd, Integer AEdge, TPoint AStart)
{
    const TWindow* Window = FindWindowRecord(AWnd);
    if (Running || !Window || !Window->IsTopLevel() || !Window->Native ||
        Window->State != TNativeState::nsNormal)
        return;
    TSizeMove S;
    S.Wnd = AWnd;
    S.Edge = AEdge;
    S.Start = AStart;
    GetWindowRect(AWnd, S.StartBounds);
    Running = &S;
    // Clears Running on every way out, exceptions included, because S dies with this call.
    struct TEnd
    {
        ~TEnd() { Running = nullptr; }
    } End;
    SendMessage(AWnd, WM_ENTERSIZEMOVE, 0, 0);
    if (!IsWindow(AWnd)) return;
    ReleaseCapture();
    S.ByManager = WindowBackend().BeginMoveResize(Window->Native, AStart, AEdge);
    if (!S.ByManager) SetCapture(AWnd);
    // The window manager says nothing when it is done: the loop looks at the button now and then.
    const UINT_PTR Poll = S.ByManager ? SetTimer(nullptr, 0, 30, nullptr) : 0;
    for (bool Going = true; Going && IsWindow(AWnd);) {
        MSG Msg;
        if (!PeekMessage(Msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (Msg.message == WM_QUIT) {
            // Posted again with its exit code so that the outer message loop ends too.
            PostQuitMessage(Integer(Msg.wParam));
            break;
        }
        Going = Step(S, Msg, Poll);
    }
    if (Poll) KillTimer(nullptr, Poll);
    if (!S.ByManager && GetCapture() == AWnd) ReleaseCapture();
    if (IsWindow(AWnd)) SendMessage(AWnd, WM_EXITSIZEMOVE, 0, 0);
}

bool UIDetail::SizeMoveStep(HWND AWnd, TRect& ABounds)
{
    // When the loop places the window itself, Place has already told it, so only the window
    // manager's places are announced here.
    if (!Running || !Running->ByManager || Running->Wnd != AWnd) return false;
    SendMessage(AWnd, Running->Edge ? WM_SIZING : WM_MOVING, WPARAM(Running->Edge), LPARAM(&ABounds));
    return true;
}
