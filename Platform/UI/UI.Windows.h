#pragma once

// Window classes and windows.
//
// A window class names a window procedure; a window is an instance of a class with its own procedure
// (first the class's), caption, styles, bounds and one pointer-sized value for its user. Windows belong
// to the GUI thread (the main thread): only it creates, changes and destroys them, and every window
// procedure runs on it. Other threads may query windows and post or send them messages
// (UI.MessageQueue.h).
//
// The kinds of window:
// - child windows (WS_CHILD with a parent window): ours alone; they are placed in their parent's client
//   area, clipped by it, and paint into their top-level window's buffer;
// - top-level windows (no parent, or an owner for hWndParent without WS_CHILD): when first shown they
//   get a native window of the backend, of the kind their styles ask for (UI.WindowBackend.h): a popup
//   (WS_POPUP without caption, with WS_EX_TOOLWINDOW or WS_EX_NOACTIVATE and without WS_EX_APPWINDOW) is
//   unmanaged and never takes the display's focus; WS_EX_TRANSPARENT makes it a drag image that clicks
//   go through; WS_EX_LAYERED gives per-pixel alpha; other WS_POPUP windows are borderless forms;
//   the rest are normal framed forms. A top-level window never shown has no native window at all;
// - message-only windows (parent HWND_MESSAGE): receive messages, are never shown nor found.
//
// Z-order: siblings are kept topmost first; top-level windows with WS_EX_TOPMOST stay above the others,
// and owned windows above their owner. Failures return 0, nullptr or false and set the last error
// (EINVAL for a bad argument, an unknown class or an invalid handle, EEXIST for a class name in use,
// EBUSY for a class with windows, ECANCELED for a creation that WM_CREATE refused, EPERM off the GUI
// thread).

#include "UI.Messages.h"

#include "Graphics.Types.h"

#include "RTL.Threads.h"

#include <string>

// Indices of GetWindowLongPtr and SetWindowLongPtr
inline constexpr Integer GWLP_WNDPROC = -4;
inline constexpr Integer GWLP_HWNDPARENT = -8;
inline constexpr Integer GWLP_ID = -12;
inline constexpr Integer GWL_STYLE = -16;
inline constexpr Integer GWL_EXSTYLE = -20;
inline constexpr Integer GWLP_USERDATA = -21;

// ShowWindow commands
inline constexpr Integer SW_HIDE = 0;
inline constexpr Integer SW_SHOWNORMAL = 1;
inline constexpr Integer SW_SHOWMINIMIZED = 2;
inline constexpr Integer SW_SHOWMAXIMIZED = 3;
inline constexpr Integer SW_MAXIMIZE = 3;
inline constexpr Integer SW_SHOWNOACTIVATE = 4;
inline constexpr Integer SW_SHOW = 5;
inline constexpr Integer SW_MINIMIZE = 6;
inline constexpr Integer SW_SHOWMINNOACTIVE = 7;
inline constexpr Integer SW_SHOWNA = 8;
inline constexpr Integer SW_RESTORE = 9;

// SetWindowPos: the places of hWndInsertAfter besides a window, and the flags
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(NativeInt(1));
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(NativeInt(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(NativeInt(-2));
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;

// GetWindow relations
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// GetAncestor relations
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
inline constexpr UINT GA_ROOTOWNER = 3;

// ChildWindowFromPointEx: children to skip
inline constexpr UINT CWP_ALL = 0x0000;
inline constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
inline constexpr UINT CWP_SKIPDISABLED = 0x0002;
inline constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

// WM_SETICON and WM_GETICON: which icon (wParam)
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;
// WM_GETICON only: the small icon, else the big one.
inline constexpr WPARAM ICON_SMALL2 = 2;

// SetLayeredWindowAttributes flags
inline constexpr Cardinal LWA_COLORKEY = 0x00000001;
inline constexpr Cardinal LWA_ALPHA = 0x00000002;

// WINDOWPLACEMENT flags
inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

struct WNDCLASS
{
    Cardinal style = 0;
    WNDPROC lpfnWndProc = nullptr;
    UnicodeString lpszClassName;
    // The cursor DefWindowProc sets over the client area; nullptr sets none.
    HCURSOR hCursor = nullptr;
    // The brush DefWindowProc erases the background with; nullptr erases nothing.
    HBRUSH hbrBackground = nullptr;
};

// The placement of a top-level window; rcNormalPosition is in screen coordinates.
struct WINDOWPLACEMENT
{
    UINT length = 44;
    UINT flags = 0;
    UINT showCmd = 0;
    TPoint ptMinPosition;
    TPoint ptMaxPosition;
    TRect rcNormalPosition;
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
// Creates a window of a registered class: WM_NCCALCSIZE, WM_CREATE (lParam: the CREATESTRUCT; a window
// procedure that answers -1 refuses, and the window is destroyed again), WM_SIZE and WM_MOVE, then it
// is shown when dwStyle has WS_VISIBLE. hWndParent: the parent of a WS_CHILD window, else the owner,
// nullptr or HWND_MESSAGE. A child is placed on top of its siblings, a top-level window on top of its
// layer.
[[nodiscard]] HWND CreateWindowEx(Cardinal dwExStyle, UnicodeStringView lpClassName,
                                  UnicodeStringView lpWindowName, Cardinal dwStyle, Integer X, Integer Y,
                                  Integer nWidth, Integer nHeight, HWND hWndParent, void* lpParam);
// Hides the window, sends WM_DESTROY to it and then to its children, destroys its owned windows, sends
// WM_NCDESTROY, and the handles die: their timers stop, the messages posted to them are dropped, and
// threads waiting in SendMessage for them get 0. A window procedure may destroy its own window (or its
// parent) while it handles a message.
bool DestroyWindow(HWND hWnd);
[[nodiscard]] bool IsWindow(HWND hWnd);

// GWLP_WNDPROC: the window procedure; GWLP_USERDATA: the user's value; GWLP_ID: the child's id;
// GWL_STYLE and GWL_EXSTYLE: the styles (setting them changes no place nor visibility, but a top-level
// window's native window follows WS_EX_APPWINDOW at once and its kind at the next showing);
// GWLP_HWNDPARENT: the owner (read only). Setting returns the old value.
[[nodiscard]] LONG_PTR GetWindowLongPtr(HWND hWnd, Integer nIndex);
LONG_PTR SetWindowLongPtr(HWND hWnd, Integer nIndex, LONG_PTR dwNewLong);

// The default handling of the messages of this layer: WM_CLOSE destroys the window; WM_SETTEXT stores
// the text; WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE; WM_NCCALCSIZE leaves the whole window as
// client area; WM_NCHITTEST answers HTCLIENT over the client area and HTBORDER over the rest;
// WM_SETICON keeps the icon (the window does not own it) and answers the one before, and a top-level
// window's native window shows both icons (UI.Cursors.h: an icon is a cursor's image); WM_GETICON answers it;
// WM_RBUTTONUP sends WM_CONTEXTMENU (the screen point), as do the menu key and Shift+F10 (point -1, -1),
// and WM_CONTEXTMENU of a child goes on to its parent; WM_MOUSEACTIVATE asks the parent first, then answers
// MA_NOACTIVATE for a WS_EX_NOACTIVATE window and MA_ACTIVATE else; WM_SETCURSOR asks the parent first, then
// sets the class cursor over the client area; WM_ACTIVATE focuses the window it activates; WM_NCACTIVATE
// answers 1; WM_CANCELMODE releases the capture the window holds; WM_SETREDRAW turns painting of the window
// off and on; WM_PAINT validates; WM_ERASEBKGND answers 0; WM_PRINT sends WM_ERASEBKGND and WM_PRINTCLIENT as
// its flags ask. Every other message is answered with 0.
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Showing and placing
//
// The answer is whether the window was visible before. SW_SHOW and SW_SHOWNORMAL activate a top-level
// window, SW_SHOWNA and SW_SHOWNOACTIVATE do not; SW_MINIMIZE, SW_MAXIMIZE (onto the work area of its
// monitor) and SW_RESTORE change the state of a top-level window. Sends WM_SHOWWINDOW when the
// visibility changes, and WM_WINDOWPOSCHANGING/WM_WINDOWPOSCHANGED.
bool ShowWindow(HWND hWnd, Integer nCmdShow);
// X, Y: in the parent's client coordinates (screen for a top-level window). hWndInsertAfter: a sibling
// to go below, HWND_TOP, HWND_BOTTOM, HWND_TOPMOST or HWND_NOTOPMOST (the last two set or clear
// WS_EX_TOPMOST). Without SWP_NOACTIVATE a top-level window is also activated; without
// SWP_NOOWNERZORDER its owned windows move with it. The areas uncovered and the window itself are
// invalidated unless SWP_NOREDRAW.
bool SetWindowPos(HWND hWnd, HWND hWndInsertAfter, Integer X, Integer Y, Integer cx, Integer cy, UINT uFlags);
bool MoveWindow(HWND hWnd, Integer X, Integer Y, Integer nWidth, Integer nHeight, bool bRepaint);
[[nodiscard]] bool IsWindowVisible(HWND hWnd);
// Whether the display composites windows, so that a layered window's per-pixel alpha shows.
[[nodiscard]] bool IsCompositionEnabled();
[[nodiscard]] bool IsIconic(HWND hWnd);
[[nodiscard]] bool IsZoomed(HWND hWnd);
[[nodiscard]] bool IsWindowEnabled(HWND hWnd);
// Sends WM_CANCELMODE and then WM_ENABLE; a disabled window loses the focus. The answer is whether the
// window was disabled before.
bool EnableWindow(HWND hWnd, bool bEnable);
bool GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT& lpwndpl);
bool SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT& lpwndpl);

// Geometry
//
// The window's rectangle in screen coordinates.
bool GetWindowRect(HWND hWnd, TRect& lpRect);
// (0, 0, client width, client height).
bool GetClientRect(HWND hWnd, TRect& lpRect);
bool ClientToScreen(HWND hWnd, TPoint& lpPoint);
bool ScreenToClient(HWND hWnd, TPoint& lpPoint);
// Maps points from one window's client coordinates to another's (nullptr: the screen). The answer packs
// the horizontal offset into the low word and the vertical one into the high word; 0 with the last
// error set on failure.
Integer MapWindowPoints(HWND hWndFrom, HWND hWndTo, TPoint* lpPoints, UINT cPoints);

// Relations
//
// Makes hWndChild a child of hWndNewParent, or a top-level window for nullptr; the old parent.
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
// The parent of a child window, the owner of an owned top-level window, else nullptr.
[[nodiscard]] HWND GetParent(HWND hWnd);
[[nodiscard]] HWND GetAncestor(HWND hWnd, UINT gaFlags);
[[nodiscard]] HWND GetWindow(HWND hWnd, UINT uCmd);
[[nodiscard]] bool IsChild(HWND hWndParent, HWND hWnd);

// Text, shape and translucency
//
// Sends WM_SETTEXT; a top-level window's native window shows the text as its title.
bool SetWindowText(HWND hWnd, UnicodeStringView lpString);
[[nodiscard]] UnicodeString GetWindowText(HWND hWnd);
// LWA_ALPHA: the window's constant opacity bAlpha; LWA_COLORKEY is accepted and not applied (no
// window of this system keys out a colour). Only for WS_EX_LAYERED windows. As on the platform, a
// window so set is painted as usual and opaque under that opacity: its pixels' alpha does not show,
// and UpdateLayeredWindow fails for it until WS_EX_LAYERED is cleared.
bool SetLayeredWindowAttributes(HWND hWnd, COLORREF crKey, Byte bAlpha, Cardinal dwFlags);
// A text property (UTF-8) that the desktop reads from a top-level window, such as the theme variant of
// its frame; an empty AValue removes it. Kept while the window lives. False for a child window.
bool SetWindowDisplayProperty(HWND hWnd, const std::string& AName, const std::string& AValue);

// Queries
//
// Copies at most nMaxCount - 1 characters of the class name and a terminating zero; the characters
// copied, 0 for an invalid window.
Integer GetClassName(HWND hWnd, Char* lpClassName, Integer nMaxCount);
// The first top-level window (not message-only) of the class and caption; nullptr for either matches
// any. The caption compares exactly. The program's own windows come first, then other programs' that
// the window manager lists (their class is WM_CLASS's class part; see UI.ForeignWindows.h).
[[nodiscard]] HWND FindWindow(const Char* lpClassName, const Char* lpWindowName);
// Calls lpEnumFunc for each top-level window (not message-only), topmost first, until it answers false:
// the program's own, then other programs' as FindWindow finds them.
using WNDENUMPROC = bool (*)(HWND hWnd, LPARAM lParam);
bool EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
// The window under the screen point: the deepest visible, enabled window whose WM_NCHITTEST does not
// answer HTTRANSPARENT, searched through the top-level windows from the top; nullptr over none.
[[nodiscard]] HWND WindowFromPoint(TPoint Point);
// The child of hWndParent under pt (its client coordinates), with the children of uFlags skipped;
// hWndParent itself when no child is there; nullptr when pt is outside it.
[[nodiscard]] HWND ChildWindowFromPointEx(HWND hWndParent, TPoint pt, UINT uFlags);
// Message-box flags: the button set (the low four bits), the icon, the default button, system-modal.
inline constexpr UINT MB_OK = 0;
inline constexpr UINT MB_OKCANCEL = 1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 2;
inline constexpr UINT MB_YESNOCANCEL = 3;
inline constexpr UINT MB_YESNO = 4;
inline constexpr UINT MB_RETRYCANCEL = 5;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_DEFBUTTON1 = 0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;

// The sound of a message type (the MB_ICON... value, 0 for the default): the display's bell, which has
// one sound for all of them. False off the GUI thread.
bool MessageBeep(UINT uType);
// The thread that owns the window, and the process, when lpdwProcessId is given; 0 for an invalid window.
// For another program's window: the process its _NET_WM_PID names and that process's first thread (0
// when the window names no process).
TThreadID GetWindowThreadProcessId(HWND hWnd, Cardinal* lpdwProcessId);

namespace UIDetail {

[[nodiscard]] bool IsGUIThread();

} // namespace UIDetail
