#pragma once

// Aliased rasterising for the drawing calls: shapes are turned into a coverage mask over the part of
// the target they can touch, then the mask is painted with a pen's colour or a brush.
//
// In a mask's coordinates the centre of target pixel (x, y) is the point (x, y), so a path through
// integer points runs through the centres of the pixels they name. Curves and fills go through Cairo
// without anti-aliasing; one-pixel lines are stepped here, so that they stay thin and leave out their
// last point.

#include "Graphics.Brushes.h"
#include "Graphics.DC.h"

#include <cairo.h>

namespace GraphicsDetail {

// A colour as the pixel that drawing writes.
[[nodiscard]] constexpr uint32_t PixelOfColor(COLORREF Color)
{
    return uint32_t(GetRValue(Color)) << 16 | uint32_t(GetGValue(Color)) << 8 | GetBValue(Color);
}

class TMask
{
public:
    // A mask over Bounds (target pixels), all clear.
    explicit TMask(const TRect& Bounds);
    ~TMask();
    TMask(const TMask&) = delete;
    TMask& operator=(const TMask&) = delete;

    [[nodiscard]] bool IsValid() const { return FCairo != nullptr; }
    // For building paths: antialiasing off, even-odd filling, round caps and joins.
    [[nodiscard]] cairo_t* Cairo() const { return FCairo; }

    // Cover the inside of the current path, or the band of Width around it; both clear the path.
    void Fill();
    void Stroke(double Width);
    // Cover the current path, flattened, with one-pixel lines, and clear it.
    void Outline();
    // A one-pixel line from A up to, not including, B.
    void Line(Int64 AX, Int64 AY, Int64 BX, Int64 BY);
    void Plot(Int64 X, Int64 Y);

    // Paint the covered pixels within the context's clip with one pixel value, or with the brush.
    void Paint(const TDeviceContext& DC, uint32_t Pixel);
    void Paint(const TDeviceContext& DC, const TGdiBrush& Brush);

private:
    template <class TPixelAt> void PaintWith(const TDeviceContext& DC, TPixelAt PixelAt);
    [[nodiscard]] Byte* MaskRow(Integer Y) const;

    TRect FBounds;
    cairo_surface_t* FSurface = nullptr;
    cairo_t* FCairo = nullptr;
    Byte* FData = nullptr;
    Integer FStride = 0;
};

// The pixel of a pattern brush at target (X, Y), whose pattern starts at target (OriginX, OriginY).
[[nodiscard]] uint32_t PatternPixel(const TGdiBrush& Brush, Int64 X, Int64 Y, Int64 OriginX, Int64 OriginY);

// Fills Area (target pixels) within the context's clip with the brush.
void FillArea(const TDeviceContext& DC, const TPixmanRegion& Area, const TGdiBrush& Brush);

} // namespace GraphicsDetail
