#pragma once

// Drawing with pens and brushes, on GDI's integer grid: a pixel (x, y) is the unit square whose
// top-left corner is (x, y); rectangles leave out their right and bottom edges (FillRect (0, 0, 10, 10)
// fills columns 0 to 9); a one-pixel pen draws through the pixels its points name, and lines leave out
// their last point. Drawing writes colours with an alpha byte of 0 (Graphics.DC.h).

#include "Graphics.Brushes.h"
#include "Graphics.DC.h"

// Fill the rectangle, or draw its one-pixel border, with the brush. An empty rectangle draws nothing.
bool FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
bool FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);

// The pixel's colour (its alpha byte left out), CLR_INVALID outside the clip.
[[nodiscard]] COLORREF GetPixel(HDC hdc, Integer x, Integer y);
// Answers the colour set, CLR_INVALID outside the clip.
COLORREF SetPixel(HDC hdc, Integer x, Integer y, COLORREF color);

namespace GraphicsDetail {

// A colour as the pixel that drawing writes.
[[nodiscard]] constexpr uint32_t PixelOfColor(COLORREF Color)
{
    return uint32_t(GetRValue(Color)) << 16 | uint32_t(GetGValue(Color)) << 8 | GetBValue(Color);
}

// Fills Area (in target pixels) within the context's clip with the brush.
void FillArea(const TDeviceContext& DC, const TPixmanRegion& Area, const TGdiBrush& Brush);

} // namespace GraphicsDetail
