#pragma once

// Other programs' top-level windows as the window manager lists them. Each gets a handle of its own that
// stays the same while the window lives; the handle names the window to FindWindow, EnumWindows,
// GetClassName, GetWindowText and GetWindowThreadProcessId only: IsWindow is false for it, and nothing
// is sent or posted to another program.

#include "UI.WindowBackend.h"

#include <vector>

namespace UIDetail {

struct TForeignRecord
{
    HWND Handle = nullptr;
    UnicodeString ClassName;
    UnicodeString Title;
    Cardinal ProcessId = 0;
};

// Asks the display again (GUI thread only; other threads get what the last asking found), topmost first.
[[nodiscard]] std::vector<TForeignRecord> ForeignWindows();
// The window as last seen; false for a handle that names no other program's window.
[[nodiscard]] bool FindForeignWindow(HWND AWnd, TForeignRecord& ARecord);

} // namespace UIDetail
