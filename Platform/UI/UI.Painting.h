#pragma once

// Painting: update regions, the paint messages, and device contexts on a form's buffer.
//
// Every top-level window with a native window has a back buffer of its size (32-bit premultiplied
// BGRA); its children paint into it. A window's update region collects what must be painted again;
// WM_PAINT is made for a visible window with a non-empty update region (or an internal paint request)
// when nothing else is pending, parents before children. What was painted is presented to the native
// window before the loop waits, and at once by UpdateWindow.

#include "UI.Messages.h"

// RedrawWindow flags
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

// Adds the rectangle (client coordinates; nullptr: the whole client area) to the update region;
// bErase asks for WM_ERASEBKGND before the next WM_PAINT.
bool InvalidateRect(HWND hWnd, const TRect* lpRect, bool bErase);
// Takes the rectangle (nullptr: all) out of the update region.
bool ValidateRect(HWND hWnd, const TRect* lpRect);
// The bounding box of the update region; with bErase the background is erased now. False when empty.
bool GetUpdateRect(HWND hWnd, TRect* lpRect, bool bErase);
// Sends WM_PAINT now when the update region is not empty, and presents the form.
bool UpdateWindow(HWND hWnd);
// Invalidates or validates the rectangle (nullptr: all) of the window and, with RDW_ALLCHILDREN, of
// its children; RDW_UPDATENOW paints them now.
bool RedrawWindow(HWND hWnd, const TRect* lprcUpdate, void* hrgnUpdate, UINT flags);

namespace UIDetail {

// DefWindowProc's part: WM_PAINT, WM_NCPAINT, WM_ERASEBKGND, WM_SETREDRAW, WM_PRINT and WM_PRINTCLIENT.
LRESULT DefPaintProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam);

// The whole of the window and its children is to be painted again.
void InvalidateTree(HWND AWnd, bool AErase);
// The part ARect (the top-level window's coordinates) of every shown window of ARoot.
void InvalidateRootArea(HWND ARoot, const TRect& ARect);
// The native window lost ARect (window coordinates) of its content.
void NativeExposed(HWND ARoot, const TRect& ARect);
// The top-level window's buffer follows its size.
void RootResized(HWND ARoot);
// The top-level window lost its native window: its buffer goes.
void ForgetBuffer(HWND ARoot);
// WM_PAINT for the filter, first in paint order.
bool TakePaint(MSG& AMsg, HWND AWnd, bool ARemove);
[[nodiscard]] bool HasPaint();
// Presents the painted parts of every form.
void PresentAll();

} // namespace UIDetail
