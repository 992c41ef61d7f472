#pragma once

// Blits: pixels of one device context into another, within the destination's clip. Both rectangles
// are in the logical coordinates of their own context.
//
// BitBlt and StretchBlt copy all four bytes (raster operation SRCCOPY only; other operations fail
// with EINVAL); a source rectangle that reaches past the source's pixels copies only the part that
// lies on them. StretchBlt picks the nearest source pixel, or interpolates in HALFTONE stretch mode;
// negative sizes (mirroring) fail with EINVAL. Copies within one bitmap may overlap.
//
// AlphaBlend draws premultiplied source pixels over the destination: d = s * a + d * (1 - sa * a),
// with a the constant alpha (SourceConstantAlpha / 255) and sa the source's own alpha when the format
// is AC_SRC_ALPHA, else 1. Stretching picks the nearest source pixel. As GDI, it fails (EINVAL) when
// the source rectangle is not inside the source's pixels, or source and destination overlap in one
// bitmap.

#include "Graphics.DC.h"

#include <cstdint>
#include <functional>

bool BitBlt(HDC hdc, Integer x, Integer y, Integer cx, Integer cy, HDC hdcSrc, Integer x1, Integer y1,
            Cardinal rop);
bool StretchBlt(HDC hdcDest, Integer xDest, Integer yDest, Integer wDest, Integer hDest, HDC hdcSrc,
                Integer xSrc, Integer ySrc, Integer wSrc, Integer hSrc, Cardinal rop);
bool AlphaBlend(HDC hdcDest, Integer xoriginDest, Integer yoriginDest, Integer wDest, Integer hDest,
                HDC hdcSrc, Integer xoriginSrc, Integer yoriginSrc, Integer wSrc, Integer hSrc,
                BLENDFUNCTION ftn);
// Copies the source pixels whose colour (red, green and blue) is not crTransparent, stretched to the
// nearest pixel; the source rectangle must be inside the source's pixels.
bool TransparentBlt(HDC hdcDest, Integer xoriginDest, Integer yoriginDest, Integer wDest, Integer hDest,
                    HDC hdcSrc, Integer xoriginSrc, Integer yoriginSrc, Integer wSrc, Integer hSrc,
                    COLORREF crTransparent);

// The destination's own pixels (premultiplied, 0xAARRGGBB) of the logical rectangle that drawing
// reaches, box by box, for the caller to read and write: AProc gets a box in the rectangle's pixels
// ((0, 0) is its top-left corner), the box's first pixel and the step from one row to the next in
// pixels. False for an unknown context; nothing for a read-only one.
using TPixelBoxProc = std::function<void(const TRect& ABox, uint32_t* AFirst, Integer AStride)>;
bool EditPixels(HDC hdc, Integer x, Integer y, Integer cx, Integer cy, const TPixelBoxProc& AProc);
