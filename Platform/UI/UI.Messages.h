#pragma once

// The vocabulary of the window system: window handles, message records and message numbers.
//
// HWND is this system's own handle, not a pointer into memory: a window's handle is never used again
// after the window is destroyed, so a stale handle names no window (IsWindow is false for it).

#include "RTL.Delegates.h"
#include "RTL.Geometry.h"
#include "RTL.Types.h"

struct HWND__;
using HWND = HWND__*;

using UINT = Cardinal;
using WPARAM = NativeUInt;
using LPARAM = NativeInt;
using LRESULT = NativeInt;
using UINT_PTR = NativeUInt;
using LONG_PTR = NativeInt;
using ATOM = Word;

using WNDPROC = LRESULT (*)(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND hWnd, UINT Msg, UINT_PTR idEvent, Cardinal dwTime);

// The parent of message-only windows: they receive messages but are never shown nor found by FindWindow.
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(NativeInt(-3));

// Message numbers
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_TIMER = 0x0113;
// The first number that window classes may give messages of their own; WM_APP the first for the program.
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Window styles
inline constexpr Cardinal WS_POPUP = 0x80000000;
inline constexpr Cardinal WS_VISIBLE = 0x10000000;
inline constexpr Cardinal WS_EX_TOOLWINDOW = 0x00000080;

// A message as the queue hands it out; time is the timer clock's 32-bit tick at which it was posted.
struct MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    Cardinal time = 0;
    TPoint pt;
};

// The message record of a window method: the message with the result the method leaves in it.
struct TMessage
{
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// A window procedure that is an object's method.
using TWndMethod = TDelegate<void(TMessage& Message)>;

// What WM_CREATE carries in lParam: the arguments of CreateWindowEx.
struct CREATESTRUCT
{
    void* lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    Integer cy = 0;
    Integer cx = 0;
    Integer y = 0;
    Integer x = 0;
    Cardinal style = 0;
    const Char* lpszName = nullptr;
    const Char* lpszClass = nullptr;
    Cardinal dwExStyle = 0;
};
