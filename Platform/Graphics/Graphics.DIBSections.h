#pragma once

// Bitmaps. Every bitmap is a 32-bit device-independent bitmap: a Cairo ARGB32 image surface, that is B,
// G, R, A bytes per pixel, rows top-down, stride exactly Width * 4. Pixels are meant to be
// premultiplied, but a bitmap holds whatever bytes it is given.
//
// Sizes: a side from 1 to 32767 pixels and at most 2^31 - 1 bytes in all; a larger size, or memory
// that cannot be had, fails with the last error ENOMEM, a side below 1 with EINVAL.

#include "Graphics.Objects.h"

#include <cairo.h>
#include <pixman.h>

// A 32-bit DIB section: pbmi's header with biBitCount 32, BI_RGB and a negative biHeight (top-down);
// *ppvBits (when given) receives the pixels, zeroed. hdc and usage are not used; hSection must be 0.
[[nodiscard]] HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, Cardinal usage, void** ppvBits,
                                       THandle hSection, Cardinal offset);
// A cx x cy bitmap (zeroed) for hdc, which is not used; either side 0 gives a 1 x 1 bitmap.
[[nodiscard]] HBITMAP CreateCompatibleBitmap(HDC hdc, Integer cx, Integer cy);
// nPlanes 1, nBitCount 32; lpBits (nullptr: zeroes) holds nWidth * 4 bytes a row, top row first.
[[nodiscard]] HBITMAP CreateBitmap(Integer nWidth, Integer nHeight, Cardinal nPlanes, Cardinal nBitCount,
                                   const void* lpBits);

// Rows of the bitmap to or from a 32-bit BI_RGB buffer laid out as lpbmi's header says (a negative
// biHeight: top-down). Lines count from the buffer's first row in memory for a top-down buffer and
// from its last for a bottom-up one, and stop at the bitmap's last row. Answer the lines copied, 0 on
// failure. GetDIBits with lpvBits nullptr fills the header for the bitmap (top-down) instead.
Integer GetDIBits(HDC hdc, HBITMAP hbm, Cardinal start, Cardinal cLines, void* lpvBits, BITMAPINFO* lpbmi,
                  Cardinal usage);
Integer SetDIBits(HDC hdc, HBITMAP hbm, Cardinal start, Cardinal cLines, const void* lpBits,
                  const BITMAPINFO* lpbmi, Cardinal ColorUse);

namespace GraphicsDetail {

// The largest side of a bitmap.
inline constexpr Integer MaxBitmapSide = 32767;

// Pixels in the layout of a 32-bit top-down DIB, with a pixman image over them.
struct TPixels
{
    Byte* Bits = nullptr;
    Integer Width = 0;
    Integer Height = 0;
    pixman_image_t* Image = nullptr;

    [[nodiscard]] Integer Stride() const { return Width * 4; }
    [[nodiscard]] uint32_t* Row(Integer Y) const { return reinterpret_cast<uint32_t*>(Bits + Y * Stride()); }
    [[nodiscard]] TRect Bounds() const { return {0, 0, Width, Height}; }
};

// ENOMEM or EINVAL as the size rules above say, 0 for a size that can be had.
[[nodiscard]] int CheckBitmapSize(Int64 Width, Int64 Height);

class TGdiBitmap final : public TGdiObject
{
public:
    static constexpr TGdiKind Kind = TGdiKind::Bitmap;
    // A zeroed bitmap, or nullptr with the last error set.
    [[nodiscard]] static std::unique_ptr<TGdiBitmap> New(Integer Width, Integer Height);
    ~TGdiBitmap() override;

    [[nodiscard]] Cardinal ObjectType() const override { return OBJ_BITMAP; }
    Integer GetObjectData(Integer Count, void* Buffer) const override;

    [[nodiscard]] const TPixels& Pixels() const { return FPixels; }
    [[nodiscard]] cairo_surface_t* Surface() const { return FSurface; }

private:
    TGdiBitmap(cairo_surface_t* ASurface);

    cairo_surface_t* FSurface;
    TPixels FPixels;
};

// The 1 x 1 bitmap that a new memory device context has selected.
[[nodiscard]] HBITMAP StockBitmap();

} // namespace GraphicsDetail
