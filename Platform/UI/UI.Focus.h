#pragma once

// Keyboard focus and activation.
//
// The active window is the top-level window the user works in; the focus window (it or one of its
// descendants) receives the keys. The program is in the foreground while the display's input focus is
// on one of its native windows; GetForegroundWindow is the active window then, else nullptr.
//
// Activating sends WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE, lParam the new window) to the window
// that loses the activation, WM_ACTIVATEAPP to every top-level window when the program comes to the
// foreground, then WM_NCACTIVATE and WM_ACTIVATE (lParam the old window) to the new one; the window
// also comes to the top of its layer and a managed native window takes the display's focus (a popup's
// does not: the keys keep arriving at the form below it and go to the focus window). When the program
// loses the foreground, the active window gets WM_ACTIVATE (WA_INACTIVE), every top-level window
// WM_ACTIVATEAPP (0), and the capture is released.
//
// Windows of a WS_EX_NOACTIVATE top-level window, and disabled or hidden ones, never become active nor
// take the focus. GUI thread only.

#include "UI.Messages.h"

// Sends WM_KILLFOCUS to the old focus window and WM_SETFOCUS to the new one, activating its top-level
// window first; nullptr removes the focus. The old focus window, nullptr on failure.
HWND SetFocus(HWND hWnd);
[[nodiscard]] HWND GetFocus();
// Activates a top-level window; the previously active window, nullptr on failure.
HWND SetActiveWindow(HWND hWnd);
[[nodiscard]] HWND GetActiveWindow();
// Activates the window and brings the program to the foreground.
bool SetForegroundWindow(HWND hWnd);
[[nodiscard]] HWND GetForegroundWindow();

namespace UIDetail {

// Activates ATopLevel with AHow (WA_ACTIVE, WA_CLICKACTIVE); false when it cannot be active.
// AFromDisplay: the display gave its native window the focus already.
bool ActivateTopLevel(HWND ATopLevel, WPARAM AHow, bool AFromDisplay = false);
// AWnd and its descendants are being hidden, disabled or destroyed: the focus and the activation leave
// them (another top-level window is activated: the owner, else the topmost that can be).
void WindowGoing(HWND AWnd);
// The display's input focus came to AWnd's native window, or left the program (nullptr).
void DisplayFocusChanged(HWND AWnd);
[[nodiscard]] bool CanActivate(HWND ATopLevel);

} // namespace UIDetail
