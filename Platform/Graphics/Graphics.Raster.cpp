/*
 * Paints shapes in two stages: paths and lines first mark bytes in an 8-bit coverage mask, then
 * the marked pixels inside the clip are mixed into the target. Cairo and the line stepper write
 * the same mask memory, so the surface is flushed before direct access and marked dirty after an
 * outline. Brush pixels are worked out per target position relative to the brush origin, which
 * keeps patterns aligned between separate shapes. FillArea needs no mask, as its shape is already
 * a region.
 */
#include "Graphics.Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace GraphicsDetail {

namespace {

Integer Wrap(Int64 Position, Int64 Origin, Integer Size)
{
    // The remainder takes the sign of the dividend, so positions left of or above the origin need
    // Size added: -3 with origin 0 and size 8 gives -3, then 5.
    const Int64 Index = (Position - Origin) % Size;
    return Integer(Index < 0 ? Index + Size : Index);
}

// Whether a SetROP2 mode reads the pixel it draws on.
bool ReadsDestination(Integer Rop2)
{
    // Compares the results for D set (bits 3 and 1) with those for D clear (bits 2 and 0); a
    // difference means D matters. R2_COPYPEN has table 12, giving 4 and 4, so it does not read D;
    // R2_XORPEN has table 6, giving 1 and 4, so it does.
    const Integer Table = Rop2 - 1;
    return ((Table >> 1) & 5) != (Table & 5);
}

} // namespace

uint32_t MixPixel(Integer Rop2, uint32_t P, uint32_t D)
{
    // The mode less one is a truth table: bit 3 for P and D both set, 2 for P alone, 1 for D alone,
    // 0 for neither.
    if (Rop2 == R2_COPYPEN) return P;
    // R2_XORPEN is 7, so its table is 6: bits 2 and 1 select P & ~D and ~P & D, which together are
    // P ^ D.
    const Integer Table = Rop2 - 1;
    uint32_t Colour = 0;
    if (Table & 8) Colour |= P & D;
    if (Table & 4) Colour |= P & ~D;
    if (Table & 2) Colour |= ~P & D;
    if (Table & 1) Colour |= ~P & ~D;
    return (Colour & 0xFFFFFF) | (ReadsDestination(Rop2) ? D & 0xFF000000 : 0);
}

// Adding the device origin puts the brush origin in target pixels, the coordinates PixelAt
// receives. The brush is held by reference and must outlive this object.
TBrushPixels::TBrushPixels(const TDeviceContext& DC, const TGdiBrush& Brush)
    : FBrush(Brush), FOriginX(Int64(DC.State().BrushOrg.X) + DC.DeviceOrigin().X),
      FOriginY(Int64(DC.State().BrushOrg.Y) + DC.DeviceOrigin().Y), FColor(PixelOfColor(Brush.Log.lbColor)),
      FBackground(PixelOfColor(DC.State().BkColor)), FOpaque(DC.State().BkMode == OPAQUE)
{}

bool TBrushPixels::PixelAt(Int64 X, Int64 Y, uint32_t& Pixel) const
{
    if (FBrush.IsPattern()) {
        Pixel = FBrush.Pattern[size_t(Wrap(Y, FOriginY, FBrush.PatternHeight)) * FBrush.PatternWidth +
                               size_t(Wrap(X, FOriginX, FBrush.PatternWidth))];
        return true;
    }
    if (!FBrush.IsHatched() || FBrush.OnHatch(Wrap(X, FOriginX, 8), Wrap(Y, FOriginY, 8))) {
        Pixel = FColor;
        return true;
    }
    // Pixel is set even when the gap is not painted; callers go by the result.
    Pixel = FBackground;
    return FOpaque;
}

TMask::TMask(const TRect& Bounds) : FBounds(Bounds)
{
    FSurface = cairo_image_surface_create(CAIRO_FORMAT_A8, Bounds.Width(), Bounds.Height());
    // After a failure FCairo and FData stay null, so IsValid must be checked before drawing into
    // the mask or painting it.
    if (cairo_surface_status(FSurface) != CAIRO_STATUS_SUCCESS) return;
    FCairo = cairo_create(FSurface);
    cairo_set_antialias(FCairo, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(FCairo, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_cap(FCairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(FCairo, CAIRO_LINE_JOIN_ROUND);
    // Cairo puts pixel centres at halves. With Left 10, the point x = 10 lands at 0.5, the centre
    // of the mask's first column.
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

void TMask::Stroke(double Width, cairo_line_cap_t Cap, cairo_line_join_t Join, std::span<const Byte> Dashes)
{
    cairo_set_line_width(FCairo, Width);
    cairo_set_line_cap(FCairo, Cap);
    cairo_set_line_join(FCairo, Join);
    std::vector<double> Lengths;
    // Cairo wants lengths, not multiples: runs 3 and 1 at width 5 become 15 and 5. An empty list
    // switches dashing off.
    for (const Byte Run : Dashes)
        Lengths.push_back(Run * Width);
    cairo_set_dash(FCairo, Lengths.data(), Integer(Lengths.size()), 0);
    cairo_stroke(FCairo);
}

void TMask::SetDashes(std::span<const Byte> Runs, bool Gaps)
{
    // Keeps a view, not a copy, so the runs must stay alive while lines are drawn; the static
    // tables of TGdiPen::Dashes do.
    FDashes = Runs;
    FGaps = Gaps;
    FDashPeriod = 0;
    for (const Byte Run : Runs)
        FDashPeriod += Run;
    FDashStep = 0;
}

bool TMask::Covers(Int64 Step) const
{
    if (FDashPeriod == 0) return true;
    // With runs 18 and 6 the period is 24. Step 44 is position 20, past the first run and 2 into
    // the second, an off run, so it is covered only when drawing gaps.
    Int64 Position = Step % FDashPeriod;
    for (size_t I = 0; I < FDashes.size(); ++I) {
        if (Position < FDashes[I]) return (I % 2 == 0) != FGaps;
        Position -= FDashes[I];
    }
    return false;
}

void TMask::Outline()
{
    cairo_path_t* Path = cairo_copy_path_flat(FCairo);
    // The path is cleared once copied; the flush then completes Cairo's pending drawing before
    // Line writes to the mask bytes.
    cairo_new_path(FCairo);
    cairo_surface_flush(FSurface);
    // Points of the flattened path in the mask's user space, rounded to the pixel they fall in.
    Int64 StartX = 0, StartY = 0, LastX = 0, LastY = 0;
    for (Integer I = 0; I < Path->num_data; I += Path->data[I].header.length) {
        const cairo_path_data_t& Data = Path->data[I];
        // A close element carries no point, so it must be handled before the element after the
        // header is read.
        if (Data.header.type == CAIRO_PATH_CLOSE_PATH) {
            // Line leaves out its end, so the closing line stops short of the first point and
            // Close settles that one.
            Line(LastX, LastY, StartX, StartY);
            Close(StartX, StartY);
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
    // The dash position advances by the whole length, clipped steps included, so the pattern does
    // not shift with the mask's bounds.
    const Int64 DashStep = std::exchange(FDashStep, FDashStep + Steps);
    const Int64 MajorStart = XMajor ? AX : AY, MinorStart = XMajor ? AY : AX;
    const Int64 Low = XMajor ? FBounds.Left : FBounds.Top, High = XMajor ? FBounds.Right : FBounds.Bottom;
    const Int64 Sign = Major > 0 ? 1 : -1;
    // Limits the steps to those inside the bounds along the longer axis. For bounds 0 to 100, a
    // line from x = 105 to 90 has First 6 (x = 99) and Last 15, so x = 91 is the last pixel.
    Int64 First = Sign > 0 ? Low - MajorStart : MajorStart - High + 1;
    Int64 Last = Sign > 0 ? High - MajorStart : MajorStart - Low + 1;
    First = std::max<Int64>(First, 0);
    Last = std::min(Last, Steps);
    // The product with K can exceed 64 bits for far-off end points, hence the 128-bit type.
    const __int128 Twice = __int128(2) * std::llabs(Minor);
    const Int64 MinorSign = Minor < 0 ? -1 : 1;
    for (Int64 K = First; K < Last; ++K) {
        if (!Covers(DashStep + K)) continue;
        // From (0, 0) to (4, 2), steps 0 to 3 give offsets 0, 1, 1 and 2. The magnitude is rounded
        // and the sign applied afterwards, so halves go towards B.
        const Int64 Offset = Int64((Twice * K + Steps) / (2 * __int128(Steps)));
        const Int64 P = MajorStart + Sign * K, Q = MinorStart + MinorSign * Offset;
        Plot(XMajor ? P : Q, XMajor ? Q : P);
    }
}

void TMask::Plot(Int64 X, Int64 Y)
{
    // Line limits only its longer axis; this test drops pixels that leave the mask along the
    // other.
    if (X >= FBounds.Left && X < FBounds.Right && Y >= FBounds.Top && Y < FBounds.Bottom)
        MaskRow(Integer(Y))[X - FBounds.Left] = 255;
}

void TMask::Close(Int64 X, Int64 Y)
{
    if (FDashPeriod == 0) Plot(X, Y);
}

Byte* TMask::MaskRow(Integer Y) const
{
    // Y must lie within the bounds. The stride is Cairo's and may be larger than the width.
    return FData + size_t(Y - FBounds.Top) * FStride;
}

// PixelAt(X, Y, Pixel) answers whether (X, Y) is painted, and with which pixel.
template <class TPixelAt> void TMask::PaintWith(const TDeviceContext& DC, TPixelAt PixelAt)
{
    cairo_surface_flush(FSurface);
    TPixmanRegion Area(DC.EffectiveClip());
    // Without this, clip boxes reaching past the mask would index outside its rows.
    Area.Intersect(FBounds);
    const TPixels& Target = DC.Target();
    const Integer Rop2 = DC.State().Rop2;
    for (const pixman_box32_t& Box : Area.Boxes())
        for (Integer Y = Box.y1; Y < Box.y2; ++Y) {
            const Byte* Coverage = MaskRow(Y);
            uint32_t* Row = Target.Row(Y);
            uint32_t Pixel = 0;
            for (Integer X = Box.x1; X < Box.x2; ++X)
                if (Coverage[X - FBounds.Left] && PixelAt(X, Y, Pixel))
                    Row[X] = MixPixel(Rop2, Pixel, Row[X]);
        }
}

void TMask::Paint(const TDeviceContext& DC, uint32_t Pixel)
{
    PaintWith(DC, [Pixel](Integer, Integer, uint32_t& Out) {
        Out = Pixel;
        return true;
    });
}

void TMask::Paint(const TDeviceContext& DC, const TGdiBrush& Brush)
{
    if (Brush.IsNull()) return;
    const TBrushPixels Pixels(DC, Brush);
    PaintWith(DC, [&](Integer X, Integer Y, uint32_t& Out) { return Pixels.PixelAt(X, Y, Out); });
}

void FillArea(const TDeviceContext& DC, const TPixmanRegion& Area, const TGdiBrush& Brush, Integer Rop2)
{
    if (Brush.IsNull() || Rop2 == R2_NOP) return;
    TPixmanRegion Visible(Area);
    Visible.Intersect(DC.EffectiveClip());
    const TPixels& Target = DC.Target();
    const TBrushPixels Pixels(DC, Brush);
    for (const pixman_box32_t& Box : Visible.Boxes()) {
        // Plain copying of one colour needs no mixing, so pixman fills the box at once.
        // Target.Width serves as the stride in 32-bit units, which relies on rows following each
        // other without padding.
        if (Brush.Log.lbStyle == BS_SOLID && Rop2 == R2_COPYPEN) {
            pixman_fill(reinterpret_cast<uint32_t*>(Target.Bits), Target.Width, 32, Box.x1, Box.y1,
                        Box.x2 - Box.x1, Box.y2 - Box.y1, PixelOfColor(Brush.Log.lbColor));
            continue;
        }
        for (Integer Y = Box.y1; Y < Box.y2; ++Y) {
            uint32_t* Row = Target.Row(Y);
            uint32_t Pixel = 0;
            for (Integer X = Box.x1; X < Box.x2; ++X)
                if (Pixels.PixelAt(X, Y, Pixel)) Row[X] = MixPixel(Rop2, Pixel, Row[X]);
        }
    }
}

} // namespace GraphicsDetail
