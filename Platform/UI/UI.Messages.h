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
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;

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
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
inline constexpr UINT WM_NCXBUTTONDOWN = 0x00AB;
inline constexpr UINT WM_NCXBUTTONUP = 0x00AC;
inline constexpr UINT WM_NCXBUTTONDBLCLK = 0x00AD;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_KEYLAST = 0x0109;
// wParam: the command in the low word (a menu item's Command, say).
inline constexpr UINT WM_COMMAND = 0x0111;
// wParam: an SC_ command (the low four bits are the system's own).
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_XBUTTONDOWN = 0x020B;
inline constexpr UINT WM_XBUTTONUP = 0x020C;
inline constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
inline constexpr UINT WM_MOUSEHWHEEL = 0x020E;
inline constexpr UINT WM_MOUSELAST = 0x020E;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_DPICHANGED = 0x02E0;
inline constexpr UINT WM_PRINT = 0x0317;
inline constexpr UINT WM_PRINTCLIENT = 0x0318;
inline constexpr UINT WM_APPCOMMAND = 0x0319;
// Posted to every top-level window when a compositing manager starts or stops (IsCompositionEnabled).
inline constexpr UINT WM_DWMCOMPOSITIONCHANGED = 0x031E;

// Scroll requests (the low word of WM_VSCROLL's wParam)
inline constexpr Word SB_LINEUP = 0;
inline constexpr Word SB_LINEDOWN = 1;

// The first number that window classes may give messages of their own; WM_APP the first for the program.
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

// Window styles
inline constexpr Cardinal WS_OVERLAPPED = 0x00000000;
inline constexpr Cardinal WS_POPUP = 0x80000000;
inline constexpr Cardinal WS_CHILD = 0x40000000;
inline constexpr Cardinal WS_MINIMIZE = 0x20000000;
inline constexpr Cardinal WS_VISIBLE = 0x10000000;
inline constexpr Cardinal WS_DISABLED = 0x08000000;
inline constexpr Cardinal WS_CLIPSIBLINGS = 0x04000000;
inline constexpr Cardinal WS_CLIPCHILDREN = 0x02000000;
inline constexpr Cardinal WS_MAXIMIZE = 0x01000000;
inline constexpr Cardinal WS_CAPTION = 0x00C00000;
inline constexpr Cardinal WS_BORDER = 0x00800000;
inline constexpr Cardinal WS_DLGFRAME = 0x00400000;
inline constexpr Cardinal WS_SYSMENU = 0x00080000;
inline constexpr Cardinal WS_THICKFRAME = 0x00040000;
inline constexpr Cardinal WS_MINIMIZEBOX = 0x00020000;
inline constexpr Cardinal WS_MAXIMIZEBOX = 0x00010000;
inline constexpr Cardinal WS_TABSTOP = 0x00010000;
inline constexpr Cardinal WS_OVERLAPPEDWINDOW = 0x00CF0000;

// Extended window styles
inline constexpr Cardinal WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr Cardinal WS_EX_TOPMOST = 0x00000008;
inline constexpr Cardinal WS_EX_TRANSPARENT = 0x00000020;
inline constexpr Cardinal WS_EX_TOOLWINDOW = 0x00000080;
// A sunken edge of 2 pixels around the client area.
inline constexpr Cardinal WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr Cardinal WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr Cardinal WS_EX_APPWINDOW = 0x00040000;
inline constexpr Cardinal WS_EX_LAYERED = 0x00080000;
inline constexpr Cardinal WS_EX_NOACTIVATE = 0x08000000;

// WM_SYSCOMMAND commands
inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;

// Class styles
inline constexpr Cardinal CS_VREDRAW = 0x0001;
inline constexpr Cardinal CS_HREDRAW = 0x0002;
inline constexpr Cardinal CS_DBLCLKS = 0x0008;
// A hint: popups of such a class may get a shadow from the compositor.
inline constexpr Cardinal CS_DROPSHADOW = 0x00020000;

// WM_NCHITTEST answers
inline constexpr LRESULT HTERROR = -2;
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTMINBUTTON = 8;
inline constexpr LRESULT HTMAXBUTTON = 9;
// The sizing edges; the code minus 9 is the edge's WMSZ_ value.
inline constexpr LRESULT HTLEFT = 10;
inline constexpr LRESULT HTRIGHT = 11;
inline constexpr LRESULT HTTOP = 12;
inline constexpr LRESULT HTTOPLEFT = 13;
inline constexpr LRESULT HTTOPRIGHT = 14;
inline constexpr LRESULT HTBOTTOM = 15;
inline constexpr LRESULT HTBOTTOMLEFT = 16;
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr LRESULT HTCLOSE = 20;

// WM_ACTIVATE: the low word of wParam
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;

// WM_MOUSEACTIVATE answers
inline constexpr LRESULT MA_ACTIVATE = 1;
inline constexpr LRESULT MA_ACTIVATEANDEAT = 2;
inline constexpr LRESULT MA_NOACTIVATE = 3;
inline constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// WM_SIZE: wParam
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// The words of a message parameter.
[[nodiscard]] constexpr Word LOWORD(NativeUInt AValue)
{
    return Word(AValue & 0xFFFF);
}
[[nodiscard]] constexpr Word HIWORD(NativeUInt AValue)
{
    return Word((AValue >> 16) & 0xFFFF);
}
[[nodiscard]] constexpr LPARAM MAKELPARAM(Integer ALow, Integer AHigh)
{
    return LPARAM(Cardinal(Word(ALow)) | (Cardinal(Word(AHigh)) << 16));
}
[[nodiscard]] constexpr WPARAM MAKEWPARAM(Integer ALow, Integer AHigh)
{
    return WPARAM(MAKELPARAM(ALow, AHigh)) & 0xFFFFFFFF;
}
// A point packed into lParam, as mouse messages carry it; both coordinates are signed 16-bit.
[[nodiscard]] constexpr TPoint PointFromLParam(LPARAM AValue)
{
    return {Integer(int16_t(AValue & 0xFFFF)), Integer(int16_t((AValue >> 16) & 0xFFFF))};
}
[[nodiscard]] constexpr LPARAM PointToLParam(TPoint APoint)
{
    return MAKELPARAM(APoint.X, APoint.Y);
}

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

// What WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED carry in lParam: the new place of the window (in
// its parent's client coordinates) and the SetWindowPos flags.
struct WINDOWPOS
{
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    Integer x = 0;
    Integer y = 0;
    Integer cx = 0;
    Integer cy = 0;
    UINT flags = 0;
};

// What WM_NCCALCSIZE carries in lParam: rgrc[0] comes in as the window's new rectangle (parent client
// coordinates) and goes out as its client rectangle.
struct NCCALCSIZE_PARAMS
{
    TRect rgrc[3];
    WINDOWPOS* lppos = nullptr;
};

// A step of a touch gesture, as WM_GESTURE carries it (see UI.Gestures.h): the gesture (igi), its gf
// flags, the place in the receiving window's client coordinates, the distance between two fingers (0 for
// one), and during inertia the speed in pixels per second (x in bits 32 to 47, y in 48 to 63, signed).
struct TGestureEventInfo
{
    Integer GestureID = 0;
    Cardinal Flags = 0;
    TPoint Location;
    Integer Distance = 0;
    UInt64 Argument = 0;
};

// The gestures: one begins, one ends, a pan step.
inline constexpr Integer igiBegin = 257;
inline constexpr Integer igiEnd = 258;
inline constexpr Integer igiPan = 260;
// Flags of a pan step: the first, a step after the fingers left, the last.
inline constexpr Cardinal gfBegin = 1;
inline constexpr Cardinal gfInertia = 2;
inline constexpr Cardinal gfEnd = 4;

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
