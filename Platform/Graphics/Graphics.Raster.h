#pragma once

// Aliased rasterising for the drawing calls: shapes are turned into a coverage mask over the part of
// the target they can touch, then the mask is painted with a pen's colour or a brush.
//
// In a mask's coordinates the centre of target pixel (x, y) is the point (x, y), so a path through
// integer points runs through the centres of the pixels they name. Curves and fills go through Cairo
// without anti-aliasing; one-pixel lines are stepped here, so that they stay thin and leave out their
// last point. Painting mixes the colour into the pixels by the context's SetROP2 mode.

#include "Graphics.Brushes.h"
#include "Graphics.DC.h"

#include <cairo.h>

#include <span>

namespace GraphicsDetail {

// A colour as the pixel that drawing writes.
[[nodiscard]] constexpr uint32_t PixelOfColor(COLORREF Color)
{
    return uint32_t(GetRValue(Color)) << 16 | uint32_t(GetGValue(Color)) << 8 | GetBValue(Color);
}

// A pen's or brush's pixel P drawn on pixel D by a SetROP2 mode. The colour bytes are mixed; the alpha
// byte is D's where the mode reads D (so that drawing twice with R2_XORPEN or R2_NOT gives D back), P's
// for R2_COPYPEN (pattern brushes keep theirs), else 0.
[[nodiscard]] uint32_t MixPixel(Integer Rop2, uint32_t P, uint32_t D);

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

    // Cover the inside of the current path, or the band of Width around it with a cairo line cap and
    // join and dashes in multiples of Width (none: solid); both clear the path.
    void Fill();
    void Stroke(double Width, cairo_line_cap_t Cap = CAIRO_LINE_CAP_ROUND,
                cairo_line_join_t Join = CAIRO_LINE_JOIN_ROUND, std::span<const Byte> Dashes = {});
    // One-pixel lines (Outline, Line) from now on step through the on and off runs of Runs, covering
    // the on pixels, or with Gaps the off ones; the runs go on from one line to the next.
    void SetDashes(std::span<const Byte> Runs, bool Gaps);
    // Cover the current path, flattened, with one-pixel lines, and clear it.
    void Outline();
    // A one-pixel line from A up to, not including, B.
    void Line(Int64 AX, Int64 AY, Int64 BX, Int64 BY);
    void Plot(Int64 X, Int64 Y);
    // The point at which a closed figure's outline ends (its first): plotted by solid lines only, as
    // dashes have stepped over it already.
    void Close(Int64 X, Int64 Y);

    // Paint the covered pixels within the context's clip with one pixel value, or with the brush,
    // mixed by the context's SetROP2 mode.
    void Paint(const TDeviceContext& DC, uint32_t Pixel);
    void Paint(const TDeviceContext& DC, const TGdiBrush& Brush);

private:
    template <class TPixelAt> void PaintWith(const TDeviceContext& DC, TPixelAt PixelAt);
    [[nodiscard]] Byte* MaskRow(Integer Y) const;
    [[nodiscard]] bool Covers(Int64 Step) const;

    TRect FBounds;
    cairo_surface_t* FSurface = nullptr;
    cairo_t* FCairo = nullptr;
    Byte* FData = nullptr;
    Integer FStride = 0;
    std::span<const Byte> FDashes;
    Integer FDashPeriod = 0;
    bool FGaps = false;
    // The step of the dashes at which the next line starts.
    Int64 FDashStep = 0;
};

// How a brush paints target pixels of a context: the pixel it puts at (X, Y), or none (the gaps of a
// hatch in TRANSPARENT background mode).
class TBrushPixels
{
public:
    TBrushPixels(const TDeviceContext& DC, const TGdiBrush& Brush);
    [[nodiscard]] bool PixelAt(Int64 X, Int64 Y, uint32_t& Pixel) const;

private:
    const TGdiBrush& FBrush;
    Int64 FOriginX, FOriginY;
    uint32_t FColor, FBackground;
    bool FOpaque;
};

// Fills Area (target pixels) within the context's clip with the brush, mixed by the SetROP2 mode Rop2.
void FillArea(const TDeviceContext& DC, const TPixmanRegion& Area, const TGdiBrush& Brush,
              Integer Rop2 = R2_COPYPEN);

} // namespace GraphicsDetail
