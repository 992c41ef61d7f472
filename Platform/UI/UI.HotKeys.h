#pragma once

// Global hot keys: keys that reach the program wherever the focus is, even in another program.
//
// A hot key is a virtual key with MOD_ modifiers, registered for a window under an id of its own. The
// display grabs it from every other program, whatever the state of Num Lock and Caps Lock; each press
// posts WM_HOTKEY to the window (wParam the id, lParam the MOD_ modifiers in the low word and the key in
// the high word), every repeat too unless MOD_NOREPEAT. A key that another program (or another
// registration) holds is refused. A window's hot keys go with it. GUI thread only.

#include "UI.Messages.h"
#include "UI.WindowBackend.h"

inline constexpr UINT WM_HOTKEY = 0x0312;

// Modifiers of hot keys
inline constexpr UINT MOD_ALT = 0x0001;
inline constexpr UINT MOD_CONTROL = 0x0002;
inline constexpr UINT MOD_SHIFT = 0x0004;
inline constexpr UINT MOD_WIN = 0x0008;
inline constexpr UINT MOD_NOREPEAT = 0x4000;

// False with the last error EEXIST when the key is held elsewhere, EINVAL for a bad window, key or
// modifier. Registering an id of the window again replaces its key.
bool RegisterHotKey(HWND hWnd, Integer id, UINT fsModifiers, UINT vk);
bool UnregisterHotKey(HWND hWnd, Integer id);

namespace UIDetail {

// The display's neHotKey event.
void HotKeyPressed(const TNativeEvent& AEvent);
// For DestroyWindow.
void ForgetHotKeys(HWND AWnd);

} // namespace UIDetail
