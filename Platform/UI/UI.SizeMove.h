#pragma once

// Moving and sizing top-level windows with the mouse.
//
// DefWindowProc starts it: WM_NCLBUTTONDOWN over the caption (HTCAPTION) sends WM_SYSCOMMAND SC_MOVE,
// over a sizing edge (HTLEFT to HTBOTTOMRIGHT) SC_SIZE with the WMSZ_ edge in the low four bits, and
// WM_SYSCOMMAND SC_MOVE or SC_SIZE runs the size-move loop until the left button goes up:
// WM_ENTERSIZEMOVE; for each new place WM_MOVING or WM_SIZING (wParam the WMSZ_ edge, lParam the
// proposed TRect* in screen coordinates, which the window may change) before the window goes there
// (WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED); WM_EXITSIZEMOVE. Escape puts the window back. Other
// messages keep being dispatched meanwhile; input is the loop's.
//
// A managed window is moved by the window manager when it can (its snapping and limits apply); the
// loop then follows the places the window manager gives. Otherwise the loop grabs the pointer and
// places the window itself.

#include "UI.Messages.h"

inline constexpr UINT WM_SIZING = 0x0214;
inline constexpr UINT WM_MOVING = 0x0216;
inline constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;

// The edges of WM_SIZING
inline constexpr Integer WMSZ_LEFT = 1;
inline constexpr Integer WMSZ_RIGHT = 2;
inline constexpr Integer WMSZ_TOP = 3;
inline constexpr Integer WMSZ_TOPLEFT = 4;
inline constexpr Integer WMSZ_TOPRIGHT = 5;
inline constexpr Integer WMSZ_BOTTOM = 6;
inline constexpr Integer WMSZ_BOTTOMLEFT = 7;
inline constexpr Integer WMSZ_BOTTOMRIGHT = 8;

namespace UIDetail {

// WM_SYSCOMMAND SC_MOVE (AEdge 0) or SC_SIZE (a WMSZ_ edge), the pointer at AStart (screen).
void RunSizeMove(HWND AWnd, Integer AEdge, TPoint AStart);
// The window manager placed AWnd at ABounds: while it moves the window for the loop, the window hears
// of it first (WM_MOVING or WM_SIZING) and may change ABounds; false when no loop runs for AWnd.
bool SizeMoveStep(HWND AWnd, TRect& ABounds);

} // namespace UIDetail
