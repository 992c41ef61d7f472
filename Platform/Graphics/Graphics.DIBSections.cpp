/*
 * Creates 32-bit top-down bitmaps and moves rows between them and caller buffers. The creating
 * functions check their arguments and go through NewBitmap, where TGdiBitmap::New puts a Cairo
 * surface and a pixman image over the same memory and Add turns the object into a handle.
 * GetDIBits and SetDIBits look the bitmap up by that handle and share TransferLines, passing in
 * the direction of the copy. Rows without padding let plain memcpy do the work.
 */
#include "Graphics.DIBSections.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstring>

using namespace GraphicsDetail;

namespace {

// When New fails, *Bits stays untouched. The pixel address is read before std::move gives the
// object away.
HBITMAP NewBitmap(Integer Width, Integer Height, void** Bits = nullptr)
{
    auto Bitmap = TGdiBitmap::New(Width, Height);
    if (!Bitmap) return nullptr;
    if (Bits) *Bits = Bitmap->Pixels().Bits;
    return Add<HBITMAP>(std::move(Bitmap));
}

bool IsDIBHeader32(const BITMAPINFOHEADER& Header)
{
    // INT_MIN is refused because its negation does not fit an int, and callers negate biHeight. A
    // biSize above the plain header passes.
    return Header.biSize >= sizeof(BITMAPINFOHEADER) && Header.biPlanes == 1 && Header.biBitCount == 32 &&
           Header.biCompression == BI_RGB && Header.biWidth > 0 && Header.biHeight != 0 &&
           Header.biHeight != INT_MIN;
}

// Copies lines between a bitmap and a 32-bit buffer that holds cLines rows from line start on; answers
// the lines copied. A bottom-up buffer counts its lines from the bottom of the bitmap.
template <class TCopy>
Integer TransferLines(HBITMAP hbm, Cardinal start, Cardinal cLines, const BITMAPINFO* lpbmi, TCopy Copy)
{
    const TGdiBitmap* Bitmap = Find<TGdiBitmap>(hbm);
    if (!Bitmap || !lpbmi || !IsDIBHeader32(lpbmi->bmiHeader)) return Fail(0, EINVAL);
    const TPixels& Pixels = Bitmap->Pixels();
    const BITMAPINFOHEADER& Header = lpbmi->bmiHeader;
    const bool TopDown = Header.biHeight < 0;
    const Int64 Lines = TopDown ? -Int64(Header.biHeight) : Header.biHeight;
    const size_t BufferRowBytes = size_t(Header.biWidth) * 4;
    const size_t RowBytes = size_t(std::min(Header.biWidth, Pixels.Width)) * 4;
    Integer Copied = 0;
    // The sum is taken in Int64, so a huge cLines cannot wrap and Lines limits it. With a
    // bottom-up height of 10, start 2 and cLines 3 visit rows 7, 6 and 5 at buffer offsets of 0, 1
    // and 2 rows.
    for (Int64 Line = start; Line < std::min(Int64(start) + cLines, Lines); ++Line) {
        const Int64 Row = TopDown ? Line : Lines - 1 - Line;
        // A header taller than the bitmap names rows the bitmap lacks. They are not counted but
        // keep their place in the buffer, as the offset follows Line.
        if (Row >= Pixels.Height) continue;
        Copy(Pixels.Row(Integer(Row)), size_t(Line - start) * BufferRowBytes, RowBytes);
        ++Copied;
    }
    return Copied;
}

} // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, Cardinal, void** ppvBits, THandle hSection, Cardinal)
{
    if (ppvBits) *ppvBits = nullptr;
    // IsDIBHeader32 has already ruled out 0 and INT_MIN, so only the sign is left to check before
    // the negation below.
    if (!pbmi || !IsDIBHeader32(pbmi->bmiHeader) || pbmi->bmiHeader.biHeight > 0 || hSection != 0)
        return Fail(HBITMAP(), EINVAL);
    return NewBitmap(pbmi->bmiHeader.biWidth, -pbmi->bmiHeader.biHeight, ppvBits);
}

HBITMAP CreateCompatibleBitmap(HDC, Integer cx, Integer cy)
{
    return cx == 0 || cy == 0 ? NewBitmap(1, 1) : NewBitmap(cx, cy);
}

HBITMAP CreateBitmap(Integer nWidth, Integer nHeight, Cardinal nPlanes, Cardinal nBitCount,
                     const void* lpBits)
{
    if (nPlanes != 1 || nBitCount != 32) return Fail(HBITMAP(), EINVAL);
    void* Bits = nullptr;
    HBITMAP Result = NewBitmap(nWidth, nHeight, &Bits);
    // Success means CheckBitmapSize accepted the size, so both sides are positive and the product
    // fits.
    if (Result && lpBits) std::memcpy(Bits, lpBits, size_t(nWidth) * nHeight * 4);
    return Result;
}

Integer GetDIBits(HDC, HBITMAP hbm, Cardinal start, Cardinal cLines, void* lpvBits, BITMAPINFO* lpbmi,
                  Cardinal)
{
    // This query ignores start and cLines. The caller must have set biSize, which is kept.
    if (!lpvBits) {
        const TGdiBitmap* Bitmap = Find<TGdiBitmap>(hbm);
        if (!Bitmap || !lpbmi || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return Fail(0, EINVAL);
        const TPixels& Pixels = Bitmap->Pixels();
        BITMAPINFOHEADER& Header = lpbmi->bmiHeader;
        Header = {Header.biSize,
                  Pixels.Width,
                  -Pixels.Height,
                  1,
                  32,
                  BI_RGB,
                  Cardinal(Pixels.Stride()) * Pixels.Height};
        return Pixels.Height;
    }
    auto* Buffer = static_cast<Byte*>(lpvBits);
    return TransferLines(hbm, start, cLines, lpbmi, [Buffer](uint32_t* Row, size_t Offset, size_t Bytes) {
        std::memcpy(Buffer + Offset, Row, Bytes);
    });
}

Integer SetDIBits(HDC, HBITMAP hbm, Cardinal start, Cardinal cLines, const void* lpBits,
                  const BITMAPINFO* lpbmi, Cardinal)
{
    if (!lpBits) return Fail(0, EINVAL);
    const auto* Buffer = static_cast<const Byte*>(lpBits);
    return TransferLines(hbm, start, cLines, lpbmi, [Buffer](uint32_t* Row, size_t Offset, size_t Bytes) {
        std::memcpy(Row, Buffer + Offset, Bytes);
    });
}

namespace GraphicsDetail {

int CheckBitmapSize(Int64 Width, Int64 Height)
{
    if (Width < 1 || Height < 1) return EINVAL;
    // The sides are checked first, which keeps the product small. 32767 x 16384 takes 2147418112
    // bytes and passes; 32767 x 16385 takes 2147549180 and fails.
    if (Width > MaxBitmapSide || Height > MaxBitmapSide || Width * Height * 4 > INT_MAX) return ENOMEM;
    return 0;
}

std::unique_ptr<TGdiBitmap> TGdiBitmap::New(Integer Width, Integer Height)
{
    if (const int Error = CheckBitmapSize(Width, Height)) return Fail(nullptr, Error);
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
    // Cairo reports failure through the surface's status, not through a null pointer.
    if (cairo_surface_status(Surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(Surface);
        return Fail(nullptr, ENOMEM);
    }
    assert(cairo_image_surface_get_stride(Surface) == Width * 4);
    std::unique_ptr<TGdiBitmap> Bitmap(new TGdiBitmap(Surface));
    // The object owns the surface by now, so its destructor releases it on this return.
    if (!Bitmap->FPixels.Image) return Fail(nullptr, ENOMEM);
    return Bitmap;
}

// Takes over ASurface. Width must be set before Stride() is used for the pixman image, which
// copies no pixels.
TGdiBitmap::TGdiBitmap(cairo_surface_t* ASurface) : TGdiObject(Kind), FSurface(ASurface)
{
    FPixels.Bits = cairo_image_surface_get_data(FSurface);
    FPixels.Width = cairo_image_surface_get_width(FSurface);
    FPixels.Height = cairo_image_surface_get_height(FSurface);
    FPixels.Image = pixman_image_create_bits(PIXMAN_a8r8g8b8, FPixels.Width, FPixels.Height,
                                             reinterpret_cast<uint32_t*>(FPixels.Bits), FPixels.Stride());
}

TGdiBitmap::~TGdiBitmap()
{
    // The image goes first, as it points into the surface's memory.
    if (FPixels.Image) pixman_image_unref(FPixels.Image);
    cairo_surface_destroy(FSurface);
}

Integer TGdiBitmap::GetObjectData(Integer Count, void* Buffer) const
{
    const BITMAP Bitmap{0, FPixels.Width, FPixels.Height, FPixels.Stride(), 1, 32, FPixels.Bits};
    // Only a buffer with room for a whole DIBSECTION gets one; otherwise the shorter BITMAP is
    // offered.
    if (Buffer && Count >= Integer(sizeof(DIBSECTION))) {
        DIBSECTION Section;
        Section.dsBm = Bitmap;
        Section.dsBmih = {sizeof(BITMAPINFOHEADER),
                          FPixels.Width,
                          -FPixels.Height,
                          1,
                          32,
                          BI_RGB,
                          Cardinal(FPixels.Stride()) * FPixels.Height};
        return CopyObjectData(Section, Count, Buffer);
    }
    return CopyObjectData(Bitmap, Count, Buffer);
}

HBITMAP StockBitmap()
{
    static const HBITMAP Bitmap = static_cast<HBITMAP>(MakeStock(NewBitmap(1, 1)));
    return Bitmap;
}

} // namespace GraphicsDetail
