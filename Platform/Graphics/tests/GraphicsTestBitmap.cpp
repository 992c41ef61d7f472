#include "GraphicsTestBitmap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

TTestBitmap::TTestBitmap(Integer AWidth, Integer AHeight, uint32_t Fill) : Width(AWidth), Height(AHeight)
{
    BITMAPINFO Info{};
    Info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB};
    void* Bits = nullptr;
    FBitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, 0, 0);
    FBits = static_cast<uint32_t*>(Bits);
    std::fill(FBits, FBits + Width * Height, Fill);
    FDC = CreateCompatibleDC(nullptr);
    FOldBitmap = SelectObject(FDC, FBitmap);
}

TTestBitmap::~TTestBitmap()
{
    SelectObject(FDC, FOldBitmap);
    DeleteDC(FDC);
    DeleteObject(FBitmap);
}

std::vector<std::string> TTestBitmap::Picture(uint32_t Background, uint32_t Ink) const
{
    std::vector<std::string> Rows;
    for (Integer Y = 0; Y < Height; ++Y) {
        std::string Row;
        for (Integer X = 0; X < Width; ++X) {
            const uint32_t Pixel = At(X, Y);
            Row += Pixel == Background ? '.' : Pixel == Ink ? '#' : '+';
        }
        Rows.push_back(Row);
    }
    return Rows;
}

TRect TTestBitmap::InkBox(uint32_t Background) const
{
    TRect Box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (Integer Y = 0; Y < Height; ++Y)
        for (Integer X = 0; X < Width; ++X)
            if (At(X, Y) != Background)
                Box = {std::min(Box.Left, X), std::min(Box.Top, Y), std::max(Box.Right, X + 1),
                       std::max(Box.Bottom, Y + 1)};
    return Box.IsEmpty() ? TRect() : Box;
}

void TTestBitmap::WritePng(const std::string& Name, Integer Scale) const
{
    const char* Folder = std::getenv("OVIX_TEST_PNG_DIR");
    if (!Folder) return;
    cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width * Scale, Height * Scale);
    auto* Out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(Surface));
    const Integer Stride = cairo_image_surface_get_stride(Surface) / 4;
    for (Integer Y = 0; Y < Height * Scale; ++Y)
        for (Integer X = 0; X < Width * Scale; ++X)
            Out[Y * Stride + X] = At(X / Scale, Y / Scale) | 0xFF000000;
    cairo_surface_mark_dirty(Surface);
    cairo_surface_write_to_png(Surface, (std::string(Folder) + "/" + Name + ".png").c_str());
    cairo_surface_destroy(Surface);
}
