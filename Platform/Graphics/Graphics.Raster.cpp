#include "Graphics.Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace GraphicsDetail {

namespace {

Integer Wrap(Int64 Position, Int64 Origin, Integer Size)
{
    const Int64 Index = (Position - Origin) % Size;
    return Integer(Index < 0 ? Index + Size : Index);
}

} // namespace

uint32_t PatternPixel(const TGdiBrush& Brush, Int64 X, Int64 Y, Int64 OriginX, Int64 OriginY)
{
    return Brush.Pattern[size_t(Wrap(Y, OriginY, Brush.PatternHeight)) * Brush.PatternWidth +
                         size_t(Wrap(X, OriginX, Brush.PatternWidth))];
}

TMask::TMask(const TRect& Bounds) : FBounds(Bounds)
{
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, Bounds.Width(), Bounds.Height());
    if (cairo_surface_status(FSurface) != CAIRO_STATUS_SUCCESS) return;
    FCairo = cairo_create(FSurface);
    cairo_set_antialias(FCairo, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(FCairo, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_cap(FCairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(FCairo, CAIRO_LINE_JOIN_ROUND);
    cairo_translate(FCairo, 0.5 - Bounds.Left, 0.5 - Bounds.Top);
    FData = cairo_image_surface_get_data(FSurface);
    FStride = cairo_image_surface_get_stride(FSurface);
}

TMask::~TMask()
{
    if (FCairo) cairo_destroy(FCairo);
    cairo_surface_destroy(FSurface);
}

void TMask::Fill()
{
    cairo_fill(FCairo);
}

void TMask::Stroke(double Width)
{
    cairo_set_line_width(FCairo, Width);
    cairo_stroke(FCairo);
}

void TMask::Outline()
{
    cairo_path_t* Path = cairo_copy_path_flat(FCairo);
    cairo_new_path(FCairo);
    cairo_surface_flush(FSurface);
    // Points of the flattened path in the mask's user space, rounded to the pixel they fall in.
    Int64 StartX = 0, StartY = 0, LastX = 0, LastY = 0;
    for (Integer I = 0; I < Path->num_data; I += Path->data[I].header.length) {
        const cairo_path_data_t& Data = Path->data[I];
        if (Data.header.type == CAIRO_PATH_CLOSE_PATH) {
            Line(LastX, LastY, StartX, StartY);
            Plot(StartX, StartY);
            LastX = StartX;
            LastY = StartY;
            continue;
        }
        const Int64 X = Int64(std::lround(Path->data[I + 1].point.x));
        const Int64 Y = Int64(std::lround(Path->data[I + 1].point.y));
        if (Data.header.type == CAIRO_PATH_MOVE_TO) {
            StartX = X;
            StartY = Y;
        } else {
            Line(LastX, LastY, X, Y);
        }
        LastX = X;
        LastY = Y;
    }
    cairo_path_destroy(Path);
    cairo_surface_mark_dirty(FSurface);
}

void TMask::Line(Int64 AX, Int64 AY, Int64 BX, Int64 BY)
{
    // The pixels of step k along the longer axis lie at the nearest minor coordinate, halves rounded up,
    // computed directly so that only the steps inside the mask are visited.
    const Int64 DX = BX - AX, DY = BY - AY;
    const bool XMajor = std::llabs(DX) >= std::llabs(DY);
    const Int64 Major = XMajor ? DX : DY, Minor = XMajor ? DY : DX;
    const Int64 Steps = std::llabs(Major);
    if (Steps == 0) return;
    const Int64 MajorStart = XMajor ? AX : AY, MinorStart = XMajor ? AY : AX;
    const Int64 Low = XMajor ? FBounds.Left : FBounds.Top, High = XMajor ? FBounds.Right : FBounds.Bottom;
    const Int64 Sign = Major > 0 ? 1 : -1;
    Int64 First = Sign > 0 ? Low - MajorStart : MajorStart - High + 1;
    Int64 Last = Sign > 0 ? High - MajorStart : MajorStart - Low + 1;
    First = std::max<Int64>(First, 0);
    Last = std::min(Last, Steps);
    const __int128 Twice = __int128(2) * std::llabs(Minor);
    const Int64 MinorSign = Minor < 0 ? -1 : 1;
    for (Int64 K = First; K < Last; ++K) {
        const Int64 Offset = Int64((Twice * K + Steps) / (2 * __int128(Steps)));
        const Int64 P = MajorStart + Sign * K, Q = MinorStart + MinorSign * Offset;
        Plot(XMajor ? P : Q, XMajor ? Q : P);
    }
}

void TMask::Plot(Int64 X, Int64 Y)
{
    if (X >= FBounds.Left && X < FBounds.Right && Y >= FBounds.Top && Y < FBounds.Bottom)
        MaskRow(Integer(Y))[X - FBounds.Left] = 255;
}

Byte* TMask::MaskRow(Integer Y) const
{
    return FData + size_t(Y - FBounds.Top) * FStride;
}

template <class TPixelAt> void TMask::PaintWith(const TDeviceContext& DC, TPixelAt PixelAt)
{
    cairo_surface_flush(FSurface);
    TPixmanRegion Area(DC.EffectiveClip());
    Area.Intersect(FBounds);
    const TPixels& Target = DC.Target();
    for (const pixman_box32_t& Box : Area.Boxes())
        for (Integer Y = Box.y1; Y < Box.y2; ++Y) {
            const Byte* Coverage = MaskRow(Y);
            uint32_t* Row = Target.Row(Y);
            for (Integer X = Box.x1; X < Box.x2; ++X)
                if (Coverage[X - FBounds.Left]) Row[X] = PixelAt(X, Y);
        }
}

void TMask::Paint(const TDeviceContext& DC, uint32_t Pixel)
{
    PaintWith(DC, [Pixel](Integer, Integer) { return Pixel; });
}

void TMask::Paint(const TDeviceContext& DC, const TGdiBrush& Brush)
{
    if (Brush.IsNull()) return;
    if (!Brush.IsPattern()) return Paint(DC, PixelOfColor(Brush.Log.lbColor));
    const Int64 OriginX = Int64(DC.State().BrushOrg.X) + DC.DeviceOrigin().X;
    const Int64 OriginY = Int64(DC.State().BrushOrg.Y) + DC.DeviceOrigin().Y;
    PaintWith(DC, [&](Integer X, Integer Y) { return PatternPixel(Brush, X, Y, OriginX, OriginY); });
}

void FillArea(const TDeviceContext& DC, const TPixmanRegion& Area, const TGdiBrush& Brush)
{
    if (Brush.IsNull()) return;
    TPixmanRegion Visible(Area);
    Visible.Intersect(DC.EffectiveClip());
    const TPixels& Target = DC.Target();
    const Int64 OriginX = Int64(DC.State().BrushOrg.X) + DC.DeviceOrigin().X;
    const Int64 OriginY = Int64(DC.State().BrushOrg.Y) + DC.DeviceOrigin().Y;
    for (const pixman_box32_t& Box : Visible.Boxes()) {
        if (!Brush.IsPattern()) {
            pixman_fill(reinterpret_cast<uint32_t*>(Target.Bits), Target.Width, 32, Box.x1, Box.y1,
                        Box.x2 - Box.x1, Box.y2 - Box.y1, PixelOfColor(Brush.Log.lbColor));
            continue;
        }
        for (Integer Y = Box.y1; Y < Box.y2; ++Y) {
            uint32_t* Row = Target.Row(Y);
            for (Integer X = Box.x1; X < Box.x2; ++X)
                Row[X] = PatternPixel(Brush, X, Y, OriginX, OriginY);
        }
    }
}

} // namespace GraphicsDetail
