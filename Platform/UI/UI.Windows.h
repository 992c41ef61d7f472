#pragma once

// Window classes and windows.
//
// A window class names a window procedure; a window is an instance of a class with its own procedure
// (first the class's), caption, styles, bounds and one pointer-sized value for its user. Windows belong
// to the GUI thread (the main thread): only it creates and destroys them, and every window procedure
// runs on it. Other threads may query windows and post or send them messages (UI.MessageQueue.h).
//
// So far a window is top-level (no parent) or message-only (parent HWND_MESSAGE); neither is shown on
// screen. Failures return 0, nullptr or false and set the last error (EINVAL for a bad argument, an
// unknown class or an invalid handle, EEXIST for a class name in use, EBUSY for a class with windows,
// ECANCELED for a creation that WM_CREATE refused, EPERM off the GUI thread).

#include "UI.Messages.h"

#include "RTL.Threads.h"

// Indices of GetWindowLongPtr and SetWindowLongPtr
inline constexpr Integer GWLP_WNDPROC = -4;
inline constexpr Integer GWLP_USERDATA = -21;

struct WNDCLASS
{
    Cardinal style = 0;
    WNDPROC lpfnWndProc = nullptr;
    UnicodeString lpszClassName;
};

// Window classes. Class names compare ignoring ASCII case.
//
// Registers a class with a procedure and a non-empty name; 0 when the name is taken.
ATOM RegisterClass(const WNDCLASS& AClass);
// False when there is no such class or windows of it still exist.
bool UnregisterClass(UnicodeStringView AClassName);
[[nodiscard]] bool GetClassInfo(UnicodeStringView AClassName, WNDCLASS& AClass);

// Windows
//
// Creates a window of a registered class and sends it WM_CREATE (lParam: the CREATESTRUCT); a window
// procedure that answers -1 refuses, and the window is destroyed again. hWndParent: nullptr or
// HWND_MESSAGE.
[[nodiscard]] HWND CreateWindowEx(Cardinal dwExStyle, UnicodeStringView lpClassName,
                                  UnicodeStringView lpWindowName, Cardinal dwStyle, Integer X, Integer Y,
                                  Integer nWidth, Integer nHeight, HWND hWndParent, void* lpParam);
// Sends WM_DESTROY, then the handle dies: its timers stop, the messages posted to it are dropped, and
// threads waiting in SendMessage for it get 0.
bool DestroyWindow(HWND hWnd);
[[nodiscard]] bool IsWindow(HWND hWnd);

// GWLP_WNDPROC: the window procedure; GWLP_USERDATA: the user's value. Setting returns the old value.
[[nodiscard]] LONG_PTR GetWindowLongPtr(HWND hWnd, Integer nIndex);
LONG_PTR SetWindowLongPtr(HWND hWnd, Integer nIndex, LONG_PTR dwNewLong);

// The default handling: WM_CLOSE destroys the window; every other message is answered with 0.
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Queries
//
// Copies at most nMaxCount - 1 characters of the class name and a terminating zero; the characters
// copied, 0 for an invalid window.
Integer GetClassName(HWND hWnd, Char* lpClassName, Integer nMaxCount);
// The first top-level window (not message-only) of the class and caption; nullptr for either matches
// any. The caption compares exactly.
[[nodiscard]] HWND FindWindow(const Char* lpClassName, const Char* lpWindowName);
// The window's rectangle in screen coordinates.
bool GetWindowRect(HWND hWnd, TRect& lpRect);
// The thread that owns the window, and the process, when lpdwProcessId is given; 0 for an invalid window.
TThreadID GetWindowThreadProcessId(HWND hWnd, Cardinal* lpdwProcessId);

namespace UIDetail {

[[nodiscard]] bool IsGUIThread();

} // namespace UIDetail
