#pragma once

// Hooks of the GUI thread: procedures that see messages before their windows do.
//
// The hooks of one kind form a chain, the newest first. Each gets nCode, wParam and lParam and passes
// them on with CallNextHookEx, or keeps them from the hooks installed before it by not doing so.
// - WH_KEYBOARD: a key message (WM_KEYDOWN to WM_SYSKEYUP) of the input queue that PeekMessage or
//   GetMessage is about to give out: wParam the virtual key, lParam the key flags, nCode HC_ACTION when
//   the message is being removed and HC_NOREMOVE when it stays. A non-zero answer eats the message: it
//   is removed and given to nobody (the key state follows it all the same).
// - WH_MOUSE: a mouse message of the input queue about to be given out: wParam the message, lParam a
//   MOUSEHOOKSTRUCTEX*, nCode as above; a non-zero answer eats it.
// - WH_GETMESSAGE: every message PeekMessage or GetMessage gives out, after the hooks above: wParam
//   PM_REMOVE or PM_NOREMOVE, lParam the MSG*, which the hook may change. The answer is ignored.
// - WH_CALLWNDPROC: every SendMessage, before the window procedure: wParam non-zero when the GUI thread
//   itself sends, lParam a CWPSTRUCT*. The answer is ignored.
// Hooks belong to the GUI thread (dwThreadId its id, or 0 for the calling thread, which must be it); a
// hook may install or remove hooks, itself among them, while its chain runs.

#include "UI.Messages.h"

#include "RTL.Threads.h"

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(Integer nCode, WPARAM wParam, LPARAM lParam);

// Kinds of hook
inline constexpr Integer WH_KEYBOARD = 2;
inline constexpr Integer WH_GETMESSAGE = 3;
inline constexpr Integer WH_CALLWNDPROC = 4;
inline constexpr Integer WH_MOUSE = 7;

// nCode of the hooks
inline constexpr Integer HC_ACTION = 0;
inline constexpr Integer HC_NOREMOVE = 3;

struct MOUSEHOOKSTRUCT
{
    // Screen coordinates.
    TPoint pt;
    HWND hwnd = nullptr;
    UINT wHitTestCode = 0;
    NativeUInt dwExtraInfo = 0;
};

// For the wheel messages the high word of mouseData is the wheel delta.
struct MOUSEHOOKSTRUCTEX : MOUSEHOOKSTRUCT
{
    Cardinal mouseData = 0;
};

struct CWPSTRUCT
{
    LPARAM lParam = 0;
    WPARAM wParam = 0;
    UINT message = 0;
    HWND hwnd = nullptr;
};

// nullptr (with the last error set) for an unknown kind, no procedure, or another thread.
[[nodiscard]] HHOOK SetWindowsHookEx(Integer idHook, HOOKPROC lpfn, void* hmod, TThreadID dwThreadId);
bool UnhookWindowsHookEx(HHOOK hhk);
// Calls the next hook of hhk's chain; 0 when there is none.
LRESULT CallNextHookEx(HHOOK hhk, Integer nCode, WPARAM wParam, LPARAM lParam);

namespace UIDetail {

// For the queue: whether the hooks eat the input message AMsg (about to be given out, ARemove: being
// removed); then the WH_GETMESSAGE hooks, and the WH_CALLWNDPROC hooks of a send.
[[nodiscard]] bool InputHooksEat(const MSG& AMsg, bool ARemove);
void CallGetMessageHooks(MSG& AMsg, bool ARemove);
void CallWndProcHooks(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam, bool AFromGUIThread);

} // namespace UIDetail
