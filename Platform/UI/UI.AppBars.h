#pragma once

// Application desktop toolbars: a top-level window that reserves a band at an edge of the screen, so
// that the window manager keeps other windows (and maximized ones) out of it.
//
// A bar is registered (ABM_NEW) with a callback message, asks where it may go (ABM_QUERYPOS: the
// rectangle is cut to the work area of its monitor, which the other bars already left), takes its place
// (ABM_SETPOS: the same cut, then the band is reserved with the window manager) and goes again
// (ABM_REMOVE; also when its window is destroyed). When a bar takes or gives back its band, every other
// bar is posted its callback message with ABN_POSCHANGED in wParam. Where the window manager keeps no
// reserved bands, ABM_NEW refuses (0). GUI thread only.

#include "UI.Messages.h"

inline constexpr Cardinal ABM_NEW = 0;
inline constexpr Cardinal ABM_REMOVE = 1;
inline constexpr Cardinal ABM_QUERYPOS = 2;
inline constexpr Cardinal ABM_SETPOS = 3;

inline constexpr Cardinal ABE_LEFT = 0;
inline constexpr Cardinal ABE_TOP = 1;
inline constexpr Cardinal ABE_RIGHT = 2;
inline constexpr Cardinal ABE_BOTTOM = 3;

inline constexpr WPARAM ABN_POSCHANGED = 1;

struct APPBARDATA
{
    Cardinal cbSize = sizeof(APPBARDATA);
    HWND hWnd = nullptr;
    UINT uCallbackMessage = 0;
    Cardinal uEdge = ABE_LEFT;
    // Screen coordinates.
    TRect rc;
    LPARAM lParam = 0;
};

// 1 when done, 0 when refused: an unknown message, a window that is no top-level window, an edge out of
// range, a second ABM_NEW, another message for a window that is no bar, or no band reserving here.
NativeUInt SHAppBarMessage(Cardinal AMessage, APPBARDATA* AData);

// Whether the window manager keeps reserved bands (ABM_NEW can succeed).
[[nodiscard]] bool AppBarsSupported();

namespace UIDetail {

// For DestroyWindow.
void ForgetAppBar(HWND AWnd);
// A new native window of a bar takes its band (a band reserved while the window was hidden, or before its
// native window was made again).
void SyncNativeAppBar(HWND AWnd);

} // namespace UIDetail
