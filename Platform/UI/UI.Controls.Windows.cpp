// The windows of windowed controls: making and destroying them, showing them, and the window procedure
// that hands the window's messages to the control.

#include "UI.Controls.h"

#include "UI.Cursors.h"
#include "UI.Forms.h"
#include "UI.MessageQueue.h"
#include "UI.Windows.h"

#include "RTL.Exceptions.h"

namespace {

// The control whose window CreateWindowEx is making: the window's first message binds the two.
TWinControl*& CreationControl()
{
    static TWinControl* Control = nullptr;
    return Control;
}

// How deep the window procedure is nested: the outermost message gives back the canvases' contexts.
Integer& DispatchDepth()
{
    static Integer Depth = 0;
    return Depth;
}

[[nodiscard]] bool IsKeyMessage(UINT AMsg)
{
    switch (AMsg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        return true;
    default:
        return false;
    }
}

} // namespace

TWinControl* FindControl(HWND hWnd)
{
    if (!hWnd || reinterpret_cast<WNDPROC>(GetWindowLongPtr(hWnd, GWLP_WNDPROC)) != &TWinControl::StdWndProc)
        return nullptr;
    return reinterpret_cast<TWinControl*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
}

LRESULT TWinControl::StdWndProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    auto* Control = reinterpret_cast<TWinControl*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    if (!Control) {
        Control = std::exchange(CreationControl(), nullptr);
        if (!Control) return DefWindowProc(hWnd, Msg, wParam, lParam);
        SetWindowLongPtr(hWnd, GWLP_USERDATA, LONG_PTR(Control));
        Control->FHandle = hWnd;
    }
    struct TDepth
    {
        TDepth() { ++DispatchDepth(); }
        ~TDepth()
        {
            if (--DispatchDepth() == 0) FreeDeviceContexts();
        }
    } Depth;
    // Key messages are offered to the control first (the dialog-key protocol); a non-zero answer ends them.
    if (IsKeyMessage(Msg) && Control->Perform(CN_BASE + Msg, wParam, lParam) != 0) return 0;
    if (!IsWindow(hWnd)) return 0;
    TMessage Message{Msg, wParam, lParam, 0};
    Control->WindowProc(Message);
    return Message.Result;
}

void TWinControl::DefaultHandler(TMessage& Message)
{
    if (FHandle) Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---- Making and destroying the window ----

HWND TWinControl::Handle()
{
    if (!FHandle) {
        if (FParent) FParent->HandleNeeded();
        CreateHandle();
    }
    return FHandle;
}

void TWinControl::SetParentWindow(HWND Value)
{
    if (FParent || FParentWindow == Value) return;
    FParentWindow = Value;
    if (FHandle) RecreateWnd();
    UpdateShowing();
}

void TWinControl::CreateParams(TCreateParams& Params)
{
    Params.Caption = Text();
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FControlStyle.Contains(TControlStyleItem::csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
    if (!Enabled()) Params.Style |= WS_DISABLED;
    if (FTabStop) Params.Style |= WS_TABSTOP;
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
    Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
    Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    Params.WindowClass.lpfnWndProc = &StdWndProc;
    Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    Params.WinClassName = ClassName();
}

void TWinControl::CreateWnd()
{
    TCreateParams Params;
    CreateParams(Params);
    if ((Params.Style & WS_CHILD) && !Params.WndParent) throw EInvalidOperation(SParentRequired, {Name()});
    if (WNDCLASS Known; !GetClassInfo(Params.WinClassName, Known)) {
        Params.WindowClass.lpszClassName = Params.WinClassName;
        if (!RegisterClass(Params.WindowClass)) RaiseLastOSError();
    }
    HWND Wnd;
    {
        const UIDetail::TControlStateFlag Creating(this, TControlStateItem::csCreating);
        CreationControl() = this;
        try {
            Wnd = CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption,
                                 Params.Style & ~WS_VISIBLE, Params.X, Params.Y, Params.Width, Params.Height,
                                 Params.WndParent, nullptr);
        } catch (...) {
            CreationControl() = nullptr;
            throw;
        }
        CreationControl() = nullptr;
    }
    if (!Wnd) RaiseLastOSError();
}

void TWinControl::DestroyWnd()
{
    DestroyWindow(FHandle);
}

void TWinControl::CreateHandle()
{
    if (FHandle) return;
    CreateWnd();
    SetZOrderPosition();
}

void TWinControl::DestroyHandle()
{
    if (!FHandle) return;
    const UIDetail::TControlStateFlag Destroying(this, TControlStateItem::csDestroyingHandle);
    DestroyWnd();
}

void TWinControl::WMNCDestroy(TMessage& Message)
{
    DefaultHandler(Message);
    FHandle = nullptr;
    FShowing = false;
}

void TWinControl::RecreateWnd()
{
    if (!FHandle) return;
    DestroyHandle();
    UpdateShowing();
}

// ---- Showing ----

void TWinControl::UpdateShowing()
{
    const TComponentState State = ComponentState();
    const bool TopLevel = FParentWindow || dynamic_cast<TCustomForm*>(this);
    const bool ShowIt = Visible() && (FParent ? FParent->FShowing : TopLevel) &&
                        !FControlState.Contains(TControlStateItem::csReadingState) &&
                        !State.Contains(TComponentStateItem::csDestroying);
    if (ShowIt && !FHandle) CreateHandle();
    if (FHandle && FShowing != ShowIt) {
        FShowing = ShowIt;
        try {
            Perform(CM_SHOWINGCHANGED);
        } catch (...) {
            FShowing = !ShowIt;
            throw;
        }
    }
    for (TWinControl* C : std::vector<TWinControl*>(FWinControls))
        C->UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&)
{
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}
