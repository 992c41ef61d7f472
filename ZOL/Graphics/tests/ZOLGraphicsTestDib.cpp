/*
 * Gives the graphics tests a bitmap whose pixels can be compared as rows of characters or as a
 * bounding box, and exported as PNG files. WritePng makes enlarged pictures for viewing, in which
 * alpha is blended away. WriteExactPng and ReadExactPng form a pair that keeps all four channels,
 * so the layout of one must match the other.
 */
#include "ZOLGraphicsTestDib.h"

#include <cairo.h>

#include <climits>
#include <cstdlib>
#include <ostream>

TTestDib::TTestDib(Integer AWidth, Integer AHeight, TZOLPixel32 AFill)
    : FDib(TZOLDib::Create(AWidth, AHeight))
{
    std::fill_n(FDib->Colors(), FDib->ColorCount(), AFill);
}

std::vector<std::string> TTestDib::Picture(TZOLPixel32 ABackground, TZOLPixel32 AInk) const
{
    return Picture(ABackground, AInk, FDib->GetClientRect());
}

// One string per row: '.' for the background, '#' for the ink and '+' for any other colour, such
// as a smoothed edge. The background is tested first and wins if both colours are equal.
std::vector<std::string> TTestDib::Picture(TZOLPixel32 ABackground, TZOLPixel32 AInk, const TRect& R) const
{
    std::vector<std::string> Rows;
    for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
        std::string Row;
        for (Integer X = R.Left; X < R.Right; ++X)
            Row += At(X, Y) == ABackground ? '.' : At(X, Y) == AInk ? '#' : '+';
        Rows.push_back(Row);
    }
    return Rows;
}

TRect TTestDib::InkBox(TZOLPixel32 ABackground) const
{
    // Starts inside out, so the first drawn pixel sets all four sides: one at (3, 4) gives (3, 4,
    // 4, 5), with right and bottom excluded. With no ink the box stays inverted, counts as empty
    // and becomes TRect().
    TRect Box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (Integer Y = 0; Y < FDib->Height(); ++Y)
        for (Integer X = 0; X < FDib->Width(); ++X)
            if (At(X, Y) != ABackground)
                Box = {std::min(Box.Left, X), std::min(Box.Top, Y), std::max(Box.Right, X + 1),
                       std::max(Box.Bottom, Y + 1)};
    return Box.IsEmpty() ? TRect() : Box;
}

void TTestDib::WritePng(const std::string& AName, Integer AScale) const
{
    const char* Folder = std::getenv("OVIX_TEST_PNG_DIR");
    // Pictures are written only when the variable names a folder; an ordinary run skips all of
    // this.
    if (!Folder) return;
    const Integer W = FDib->Width() * AScale, H = FDib->Height() * AScale;
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
    auto* Out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(Surface));
    // Cairo gives the stride in bytes, while Out counts pixels of 4 bytes.
    const Integer Stride = cairo_image_surface_get_stride(Surface) / 4;
    for (Integer Y = 0; Y < H; ++Y)
        for (Integer X = 0; X < W; ++X) {
            // Integer division repeats each source pixel AScale times in both directions.
            const TZOLPixel32 P = At(X / AScale, Y / AScale);
            // Premultiplied over the checkerboard; a pixel whose colour exceeds its alpha (GDI drew it, or
            // drew under it) as it is, as a window without alpha shows it.
            const Byte Back = ((X / 8 + Y / 8) % 2) ? 0xC0 : 0x80;
            const bool Premultiplied = P.R <= P.A && P.G <= P.A && P.B <= P.A;
            // Red 100 with alpha 128 over 0x80 gives 100 + 128 * 127 / 255 = 163. A premultiplied
            // colour is at most its alpha, so the sum stays within a byte.
            const auto Over = [&](Byte C) { return Premultiplied ? Byte(C + Back * (255 - P.A) / 255) : C; };
            Out[Y * Stride + X] = uint32_t(Over(P.R)) << 16 | uint32_t(Over(P.G)) << 8 | Over(P.B);
        }
    // Cairo has to be told that the pixels were changed behind its back.
    cairo_surface_mark_dirty(Surface);
    cairo_surface_write_to_png(Surface, (std::string(Folder) + "/" + AName + ".png").c_str());
    cairo_surface_destroy(Surface);
}

void TTestDib::WriteExactPng(const std::string& APath) const
{
    const Integer W = FDib->Width(), H = FDib->Height();
    // Twice the width: colours on the left, alpha as grey on the right. Cairo's format with alpha
    // would divide the colours by it on saving, which loses colours that exceed their alpha.
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2 * W, H);
    auto* Out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(Surface));
    const Integer Stride = cairo_image_surface_get_stride(Surface) / 4;
    for (Integer Y = 0; Y < H; ++Y)
        for (Integer X = 0; X < W; ++X) {
            const TZOLPixel32 P = At(X, Y);
            Out[Y * Stride + X] = uint32_t(P.R) << 16 | uint32_t(P.G) << 8 | P.B;
            // Copies alpha into all three channels: 0x80 becomes 0x808080.
            Out[Y * Stride + W + X] = uint32_t(P.A) * 0x010101u;
        }
    cairo_surface_mark_dirty(Surface);
    cairo_surface_write_to_png(Surface, APath.c_str());
    cairo_surface_destroy(Surface);
}

// Returns null when the file cannot be loaded or half its width comes to 0.
std::unique_ptr<TTestDib> TTestDib::ReadExactPng(const std::string& APath)
{
    cairo_surface_t* Surface = cairo_image_surface_create_from_png(APath.c_str());
    std::unique_ptr<TTestDib> Result;
    // On failure cairo returns an error surface, not null, so asking for its size is allowed
    // before the status is checked.
    const Integer W = cairo_image_surface_get_width(Surface) / 2, H = cairo_image_surface_get_height(Surface);
    if (cairo_surface_status(Surface) == CAIRO_STATUS_SUCCESS && W > 0 && H > 0) {
        cairo_surface_flush(Surface);
        const auto* In = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(Surface));
        const Integer Stride = cairo_image_surface_get_stride(Surface) / 4;
        Result = std::make_unique<TTestDib>(W, H);
        for (Integer Y = 0; Y < H; ++Y)
            for (Integer X = 0; X < W; ++X) {
                const uint32_t C = In[Y * Stride + X];
                // The low byte is blue, which matches the pixel's order of blue, green, red and
                // alpha. For alpha any channel of the grey half would do.
                Result->At(X, Y) = {Byte(C), Byte(C >> 8), Byte(C >> 16), Byte(In[Y * Stride + W + X])};
            }
    }
    cairo_surface_destroy(Surface);
    return Result;
}

std::ostream& operator<<(std::ostream& S, const TZOLPixel32& P)
{
    // Without the casts the bytes would be printed as characters in a failure message.
    return S << "BGRA(" << int(P.B) << ", " << int(P.G) << ", " << int(P.R) << ", " << int(P.A) << ')';
}

std::ostream& operator<<(std::ostream& S, const TRect& R)
{
    return S << '(' << R.Left << ", " << R.Top << ", " << R.Right << ", " << R.Bottom << ')';
}
