#pragma once

// Mouse and keyboard input.
//
// Native input events wait in an input queue of their own and become messages only when a reader takes
// them (after the posted messages, before WM_PAINT and WM_TIMER), so that capture and focus changes made
// by the handlers of earlier input decide where later input goes, as they do when the user acts.
//
// Mouse input goes to the capture window when there is one; otherwise to the window under the pointer:
// the event's native window is hit-tested from its top-level window down to the deepest visible child
// (WM_NCHITTEST; HTTRANSPARENT passes the event to the windows below, a disabled child to its parent).
// Before a mouse message the window gets WM_SETCURSOR (not while the capture is held), and a button
// press in a window that is not active WM_MOUSEACTIVATE, whose answer decides whether its top-level
// window is activated and whether the press is dropped. Client-area positions are in the window's client
// coordinates, wheel positions in screen coordinates. A second press of the same button on the same
// window within the double-click time and the double-click square is a WM_xBUTTONDBLCLK when the class
// has CS_DBLCLKS.
//
// Keys go to the focus window, or as WM_SYSKEYDOWN/WM_SYSKEYUP to the active window when no window has
// the focus; Alt without Ctrl and F10 make system keys. TranslateMessage posts the text a key typed as
// WM_CHAR (WM_SYSCHAR for system keys), one message per UTF-16 unit. GetKeyState answers the state of
// the keys as of the last input message taken, GetAsyncKeyState as of the last native event.

#include "UI.Messages.h"
#include "UI.WindowBackend.h"

// Virtual keys
inline constexpr Word VK_LBUTTON = 0x01;
inline constexpr Word VK_RBUTTON = 0x02;
inline constexpr Word VK_MBUTTON = 0x04;
inline constexpr Word VK_XBUTTON1 = 0x05;
inline constexpr Word VK_XBUTTON2 = 0x06;
inline constexpr Word VK_BACK = 0x08;
inline constexpr Word VK_TAB = 0x09;
inline constexpr Word VK_CLEAR = 0x0C;
inline constexpr Word VK_RETURN = 0x0D;
inline constexpr Word VK_CANCEL = 0x03;
inline constexpr Word VK_SHIFT = 0x10;
inline constexpr Word VK_CONTROL = 0x11;
inline constexpr Word VK_MENU = 0x12;
inline constexpr Word VK_PAUSE = 0x13;
inline constexpr Word VK_CAPITAL = 0x14;
inline constexpr Word VK_ESCAPE = 0x1B;
inline constexpr Word VK_SPACE = 0x20;
inline constexpr Word VK_PRIOR = 0x21;
inline constexpr Word VK_NEXT = 0x22;
inline constexpr Word VK_END = 0x23;
inline constexpr Word VK_HOME = 0x24;
inline constexpr Word VK_LEFT = 0x25;
inline constexpr Word VK_UP = 0x26;
inline constexpr Word VK_RIGHT = 0x27;
inline constexpr Word VK_DOWN = 0x28;
inline constexpr Word VK_EXECUTE = 0x2B;
inline constexpr Word VK_SNAPSHOT = 0x2C;
inline constexpr Word VK_INSERT = 0x2D;
inline constexpr Word VK_DELETE = 0x2E;
inline constexpr Word VK_HELP = 0x2F;
inline constexpr Word VK_LWIN = 0x5B;
inline constexpr Word VK_RWIN = 0x5C;
inline constexpr Word VK_APPS = 0x5D;
inline constexpr Word VK_NUMPAD0 = 0x60;
inline constexpr Word VK_MULTIPLY = 0x6A;
inline constexpr Word VK_ADD = 0x6B;
inline constexpr Word VK_SEPARATOR = 0x6C;
inline constexpr Word VK_SUBTRACT = 0x6D;
inline constexpr Word VK_DECIMAL = 0x6E;
inline constexpr Word VK_DIVIDE = 0x6F;
inline constexpr Word VK_F1 = 0x70;
inline constexpr Word VK_F2 = 0x71;
inline constexpr Word VK_F3 = 0x72;
inline constexpr Word VK_F4 = 0x73;
inline constexpr Word VK_F6 = 0x75;
inline constexpr Word VK_F10 = 0x79;
inline constexpr Word VK_F24 = 0x87;
inline constexpr Word VK_NUMLOCK = 0x90;
inline constexpr Word VK_SCROLL = 0x91;
inline constexpr Word VK_LSHIFT = 0xA0;
inline constexpr Word VK_RSHIFT = 0xA1;
inline constexpr Word VK_LCONTROL = 0xA2;
inline constexpr Word VK_RCONTROL = 0xA3;
inline constexpr Word VK_LMENU = 0xA4;
inline constexpr Word VK_RMENU = 0xA5;
inline constexpr Word VK_OEM_1 = 0xBA;
inline constexpr Word VK_OEM_PLUS = 0xBB;
inline constexpr Word VK_OEM_COMMA = 0xBC;
inline constexpr Word VK_OEM_MINUS = 0xBD;
inline constexpr Word VK_OEM_PERIOD = 0xBE;
inline constexpr Word VK_OEM_2 = 0xBF;
inline constexpr Word VK_OEM_3 = 0xC0;
inline constexpr Word VK_OEM_4 = 0xDB;
inline constexpr Word VK_OEM_5 = 0xDC;
inline constexpr Word VK_OEM_6 = 0xDD;
inline constexpr Word VK_OEM_7 = 0xDE;
inline constexpr Word VK_OEM_102 = 0xE2;

// Key flags of mouse messages (wParam)
inline constexpr Cardinal MK_LBUTTON = 0x0001;
inline constexpr Cardinal MK_RBUTTON = 0x0002;
inline constexpr Cardinal MK_SHIFT = 0x0004;
inline constexpr Cardinal MK_CONTROL = 0x0008;
inline constexpr Cardinal MK_MBUTTON = 0x0010;
inline constexpr Cardinal MK_XBUTTON1 = 0x0020;
inline constexpr Cardinal MK_XBUTTON2 = 0x0040;

// The wheel delta of one notch, in the high word of a wheel message's wParam.
inline constexpr Integer WHEEL_DELTA = 120;
// The button of an X-button message, in the high word of wParam.
inline constexpr Word XBUTTON1 = 0x0001;
inline constexpr Word XBUTTON2 = 0x0002;

// TrackMouseEvent
inline constexpr Cardinal TME_LEAVE = 0x00000002;
inline constexpr Cardinal TME_QUERY = 0x40000000;
inline constexpr Cardinal TME_CANCEL = 0x80000000;

struct TRACKMOUSEEVENT
{
    Cardinal cbSize = 24;
    Cardinal dwFlags = 0;
    HWND hwndTrack = nullptr;
    Cardinal dwHoverTime = 0;
};

// Capture
//
// Mouse input goes to hWnd until ReleaseCapture; a native window's pointer is grabbed meanwhile, so the
// input keeps coming when the pointer leaves the program's windows. The window losing the capture gets
// WM_CAPTURECHANGED (lParam the new capture window). Hiding, disabling or destroying the capture
// window releases the capture. The answer is the previous capture window.
HWND SetCapture(HWND hWnd);
bool ReleaseCapture();
[[nodiscard]] HWND GetCapture();

// Posts WM_MOUSELEAVE to hwndTrack (once) when the pointer leaves its client area; TME_CANCEL stops,
// TME_QUERY fills in what is tracked.
bool TrackMouseEvent(TRACKMOUSEEVENT& lpEventTrack);

// Keys: bit 15 (the value is negative) while the key is down, bit 0 toggled (Caps Lock and the like
// after an odd number of presses). GetAsyncKeyState also sets bit 0 when the key was pressed since the
// last call.
[[nodiscard]] int16_t GetKeyState(Integer nVirtKey);
[[nodiscard]] int16_t GetAsyncKeyState(Integer vKey);
bool GetKeyboardState(Byte* lpKeyState);

// The pointer in screen coordinates.
bool GetCursorPos(TPoint& lpPoint);
bool SetCursorPos(Integer X, Integer Y);

namespace UIDetail {

// Native input for the input queue (GUI thread).
void QueueInput(const TNativeEvent& AEvent);
// The first input message for the filter (hWnd nullptr: any; wMsgFilterMin and wMsgFilterMax 0: any),
// routed when first looked at; ARemove takes it out and updates the key state.
bool TakeInput(MSG& AMsg, HWND AWnd, UINT AMin, UINT AMax, bool ARemove);
// Whether TakeInput would find a message for the filter (routing what waits, as it does).
[[nodiscard]] bool HasInput(HWND AWnd, UINT AMin, UINT AMax);
// The capture leaves AWnd and its descendants.
void CaptureGoing(HWND AWnd);
// The screen position of the last pointer event.
[[nodiscard]] TPoint LastPointerPos();

} // namespace UIDetail
