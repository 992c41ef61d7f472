#pragma once

// Cursors: the system cursors, cursors from 32-bit images with a hot spot, and the cursor shown over
// the program's windows.
//
// A cursor is this layer's own handle; the backend's cursor behind it is made when first shown. The
// cursor set with SetCursor is shown over every native window of the program until another is set;
// WM_SETCURSOR (UI.Input.h) is where windows set theirs. GUI thread only.

#include "UI.Messages.h"
#include "UI.WindowBackend.h"

#include "Graphics.Types.h"

#include <optional>

// The system cursors, as LoadCursor names them.
[[nodiscard]] inline const Char* MAKEINTRESOURCE(Word AId)
{
    return reinterpret_cast<const Char*>(NativeUInt(AId));
}
inline const Char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const Char* const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const Char* const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const Char* const IDC_CROSS = MAKEINTRESOURCE(32515);
inline const Char* const IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const Char* const IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const Char* const IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const Char* const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const Char* const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const Char* const IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const Char* const IDC_NO = MAKEINTRESOURCE(32648);
inline const Char* const IDC_HAND = MAKEINTRESOURCE(32649);
inline const Char* const IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const Char* const IDC_HELP = MAKEINTRESOURCE(32651);

// The program's module: LoadCursor finds the program's resources through it.
[[nodiscard]] void* HInstance();
// The system cursor lpCursorName (hInstance nullptr), or the program's cursor resource of that name
// (hInstance HInstance(); type "CURSOR": a cursor file whose first picture is a PNG, with its hot
// spot); the same handle on every call, never destroyed. nullptr for names that are neither.
[[nodiscard]] HCURSOR LoadCursor(void* hInstance, const Char* lpCursorName);
// A cursor of nWidth x nHeight from monochrome planes (rows of whole 16-bit words, most significant bit
// first): AND 1 / XOR 0 is transparent, 0/0 black, 0/1 white, 1/1 shown as black.
[[nodiscard]] HCURSOR CreateCursor(void* hInst, Integer xHotSpot, Integer yHotSpot, Integer nWidth,
                                   Integer nHeight, const void* pvANDPlane, const void* pvXORPlane);
struct ICONINFO
{
    bool fIcon = false;
    Cardinal xHotspot = 0;
    Cardinal yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};

// A cursor from the colour bitmap (copied) with the hot spot; an icon is the same kind of handle here.
// The colour bitmap's alpha shows; when it has none (drawn with pens and brushes), the mask's black
// pixels are opaque (all of it without a mask). nullptr without a colour bitmap.
[[nodiscard]] HICON CreateIconIndirect(const ICONINFO& piconinfo);
bool DestroyIcon(HICON hIcon);
// A cursor from a 32-bit premultiplied image (copied) with its hot spot.
[[nodiscard]] HCURSOR CreateImageCursor(const TPixelBuffer& AImage, TPoint AHotSpot);
// False for system cursors, which live as long as the program, and for invalid handles.
bool DestroyCursor(HCURSOR hCursor);
// Shows hCursor (nullptr hides none: the display's default shows); the previous cursor.
HCURSOR SetCursor(HCURSOR hCursor);
[[nodiscard]] HCURSOR GetCursor();

namespace UIDetail {

// The cursor shown goes to a native window the pointer is over (or that grabs it).
void ShowCursorOn(TNativeWindow AWindow);
// The image of an icon or image cursor while it lives; none for system cursors and invalid handles.
[[nodiscard]] std::optional<TPixelBuffer> IconImage(HICON AIcon);

} // namespace UIDetail
