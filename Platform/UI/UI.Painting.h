#pragma once

// Painting: update regions, the paint messages, and device contexts on a form's buffer.
//
// Every top-level window with a native window has a back buffer of its size (32-bit premultiplied
// BGRA); its children paint into it. A window's update region collects what must be painted again;
// WM_PAINT is made for a visible window with a non-empty update region (or an internal paint request)
// when nothing else is pending, parents before children. What was painted is presented to the native
// window before the loop waits, and at once by UpdateWindow.

#include "UI.Messages.h"

#include "Graphics.Types.h"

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

// GetDCEx flags
inline constexpr Cardinal DCX_WINDOW = 0x00000001;
inline constexpr Cardinal DCX_CACHE = 0x00000002;
inline constexpr Cardinal DCX_CLIPCHILDREN = 0x00000008;
inline constexpr Cardinal DCX_CLIPSIBLINGS = 0x00000010;
inline constexpr Cardinal DCX_EXCLUDERGN = 0x00000040;
inline constexpr Cardinal DCX_INTERSECTRGN = 0x00000080;
inline constexpr Cardinal DCX_INTERSECTUPDATE = 0x00000200;
// Draws through a window-update lock; there is no such lock here, so the flag changes nothing.
inline constexpr Cardinal DCX_LOCKWINDOWUPDATE = 0x00000400;
inline constexpr Cardinal DCX_VALIDATE = 0x00200000;

// WM_PRINT and WM_PRINTCLIENT flags
inline constexpr LPARAM PRF_CHECKVISIBLE = 0x00000001;
inline constexpr LPARAM PRF_NONCLIENT = 0x00000002;
inline constexpr LPARAM PRF_CLIENT = 0x00000004;
inline constexpr LPARAM PRF_ERASEBKGND = 0x00000008;
inline constexpr LPARAM PRF_CHILDREN = 0x00000010;

// UpdateLayeredWindow flags
inline constexpr Cardinal ULW_COLORKEY = 0x00000001;
inline constexpr Cardinal ULW_ALPHA = 0x00000002;

struct PAINTSTRUCT
{
    HDC hdc = nullptr;
    // The background is still to be erased (WM_ERASEBKGND did not).
    bool fErase = false;
    // The bounding box of what is painted, client coordinates.
    TRect rcPaint;
};

// Adds the rectangle (client coordinates; nullptr: the whole client area) to the update region;
// bErase asks for WM_ERASEBKGND before the next WM_PAINT.
bool InvalidateRect(HWND hWnd, const TRect* lpRect, bool bErase);
bool InvalidateRgn(HWND hWnd, HRGN hRgn, bool bErase);
// Takes the rectangle (nullptr: all) out of the update region.
bool ValidateRect(HWND hWnd, const TRect* lpRect);
// The bounding box of the update region; with bErase the background is erased now. False when empty.
bool GetUpdateRect(HWND hWnd, TRect* lpRect, bool bErase);
// Copies the update region into hRgn; its kind (NULLREGION when empty), ERROR on failure.
Integer GetUpdateRgn(HWND hWnd, HRGN hRgn, bool bErase);
// Sends WM_PAINT now when the update region is not empty, and presents the form.
bool UpdateWindow(HWND hWnd);
// Invalidates or validates the rectangle or region (both nullptr: all) of the window and, with
// RDW_ALLCHILDREN (or when the window paints over its children, without WS_CLIPCHILDREN), of its
// children; RDW_FRAME includes the non-client area (WM_NCPAINT); RDW_UPDATENOW paints them now.
bool RedrawWindow(HWND hWnd, const TRect* lprcUpdate, HRGN hrgnUpdate, UINT flags);

// Device contexts
//
// Every context draws into the top-level window's buffer with its origin at the window's client area
// (the window's top-left corner for DCX_WINDOW), clipped to what of the window shows: its parent's
// client areas, the siblings above it with WS_CLIPSIBLINGS, its children with WS_CLIPCHILDREN, and the
// window regions. A window without a buffer (not shown yet) gives a context that draws nowhere. What
// was drawn is presented when the context is given back.
//
// Sends WM_NCPAINT when the frame is to be painted and WM_ERASEBKGND when the background is; the
// context is clipped to the update region, which becomes empty.
HDC BeginPaint(HWND hWnd, PAINTSTRUCT& lpPaint);
bool EndPaint(HWND hWnd, const PAINTSTRUCT& lpPaint);
// DCX_INTERSECTRGN and DCX_EXCLUDERGN narrow the context by hrgnClip (window coordinates for
// DCX_WINDOW, else client), which then belongs to the context; DCX_INTERSECTUPDATE by the update
// region, which DCX_VALIDATE empties.
//
// hWnd nullptr or GetDesktopWindow() gives the screen's context: the screen's pixels (every monitor,
// device (0, 0) at the screen's (0, 0)) as the display shows them when the context is made, after the
// program's painting is presented. It is read from (BitBlt, StretchBlt, GetPixel) and draws nothing.
[[nodiscard]] HDC GetDCEx(HWND hWnd, HRGN hrgnClip, Cardinal flags);
[[nodiscard]] HDC GetDC(HWND hWnd);
[[nodiscard]] HDC GetWindowDC(HWND hWnd);
// 1 when the context was one of the window's or the screen's, else 0.
Integer ReleaseDC(HWND hWnd, HDC hDC);
// The handle that stands for the screen; only GetDC, GetWindowDC and GetDCEx know it.
[[nodiscard]] HWND GetDesktopWindow();

// The window region (window coordinates; nullptr: none), which then belongs to the window: hit testing,
// painting and a top-level window's native window keep to it. bRedraw invalidates the window.
bool SetWindowRgn(HWND hWnd, HRGN hRgn, bool bRedraw);

// A WS_EX_LAYERED top-level window's content and place: the pixels of hdcSrc from pptSrc (their
// alpha shows) at pptDst with size psize (each nullptr: unchanged), with pblend's constant alpha.
// Presented at once. ULW_COLORKEY is not supported (false).
bool UpdateLayeredWindow(HWND hWnd, HDC hdcDst, const TPoint* pptDst, const TSize* psize, HDC hdcSrc,
                         const TPoint* pptSrc, COLORREF crKey, const BLENDFUNCTION* pblend, Cardinal dwFlags);

namespace UIDetail {

// DefWindowProc's part: WM_PAINT, WM_NCPAINT, WM_ERASEBKGND, WM_SETREDRAW, WM_PRINT and WM_PRINTCLIENT.
LRESULT DefPaintProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam);

// The whole of the window and its children is to be painted again; with AFrame their frames too.
void InvalidateTree(HWND AWnd, bool AErase, bool AFrame = false);
// The part ARect (the top-level window's coordinates) of every shown window of ARoot but the tree of
// ASkip (which is invalidated whole).
void InvalidateRootArea(HWND ARoot, const TRect& ARect, HWND ASkip = nullptr);
// The native window lost ARect (window coordinates) of its content.
void NativeExposed(HWND ARoot, const TRect& ARect);
// The top-level window's buffer follows its size.
void RootResized(HWND ARoot);
// The top-level window lost its native window: its buffer goes.
void ForgetBuffer(HWND ARoot);
// WM_PAINT for the filter, first in paint order.
bool TakePaint(MSG& AMsg, HWND AWnd, bool ARemove);
[[nodiscard]] bool HasPaint(HWND AWnd);
// Presents the painted parts of every form.
void PresentAll();
// The screen's context of GetDCEx, and giving it back.
[[nodiscard]] HDC MakeScreenDC();
bool FreeScreenDC(HDC ADC);

} // namespace UIDetail
