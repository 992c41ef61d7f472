/*
 * Lets an object's method serve as the procedure of a plain window handle. Creation registers a
 * class with the default procedure, makes the window, then stores a heap record with the method in
 * the window's user value and switches the procedure. From then on messages reach the method
 * through that record. A window with a method has to end through zoWndFree, the one place here
 * that deletes the record.
 */
#include "ZOL.Utils.Messaging.h"

#include "ZOL.Threading.h"

#include "UI.MessageQueue.h"
#include "UI.Windows.h"

#include "RTL.Exceptions.h"

namespace {

// What joins a window to its method: kept in the window's user value.
struct TWndMethodThunk
{
    TWndMethod Method;
};

LRESULT MethodThunkProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    const auto* Thunk = reinterpret_cast<const TWndMethodThunk*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    // The result starts at 0, which the sender gets unless the method sets another. Nothing falls
    // through to DefWindowProc, so the method itself passes on what it does not handle.
    TMessage Message{Msg, wParam, lParam, 0};
    Thunk->Method(Message);
    return Message.Result;
}

void RegisterUtilityClass(UnicodeStringView AClassName)
{
    WNDCLASS Class;
    if (GetClassInfo(AClassName, Class)) {
        if (Class.lpfnWndProc == &DefWindowProc) return;
        UnregisterClass(AClassName);
    }
    RegisterClass({0, &DefWindowProc, UnicodeString(AClassName)});
}

} // namespace

HWND zoWndAlloc(TWndMethod AMethod, UnicodeStringView AClassName, bool AMessageOnly,
                UnicodeStringView AWindowName)
{
    if (!IsMainThread()) throw EInvalidOpException(UnicodeString(u"Cannot create window in non-main thread"));
    RegisterUtilityClass(AClassName);
    HWND Wnd = CreateWindowEx(WS_EX_TOOLWINDOW, AClassName, AWindowName, WS_POPUP, 0, 0, 0, 0,
                              AMessageOnly ? HWND_MESSAGE : nullptr, nullptr);
    if (Wnd && AMethod) {
        // The record goes in before the procedure is switched, because MethodThunkProc uses it
        // without a null test.
        SetWindowLongPtr(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWndMethodThunk{AMethod}));
        SetWindowLongPtr(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MethodThunkProc));
    }
    return Wnd;
}

void zoWndFree(HWND AWnd)
{
    if (!AWnd) return;
    // Both values are read while the window still exists. The record is deleted only after
    // DestroyWindow, whose own messages still go to the method.
    const bool Thunked = GetWindowLongPtr(AWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&MethodThunkProc);
    auto* Thunk = reinterpret_cast<TWndMethodThunk*>(GetWindowLongPtr(AWnd, GWLP_USERDATA));
    if (DestroyWindow(AWnd) && Thunked) delete Thunk;
}

void zoWndDefaultProc(HWND AWnd, TMessage& AMessage)
{
    AMessage.Result = DefWindowProc(AWnd, AMessage.Msg, AMessage.WParam, AMessage.LParam);
}

LRESULT zoSendMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    return SendMessage(AWnd, AMsg, AWParam, ALParam);
}

bool zoPostMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    return PostMessage(AWnd, AMsg, AWParam, ALParam);
}

void zoProcessMessages(UINT AMsg, HWND AWnd)
{
    MSG Msg;
    while (PeekMessage(Msg, AWnd, AMsg, AMsg, PM_REMOVE)) {
        TranslateMessage(Msg);
        DispatchMessage(Msg);
    }
}
