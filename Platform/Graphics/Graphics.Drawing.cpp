/*
 * Paints rectangles, polygons, rounded figures, lines and single pixels on a device context, after
 * mapping their logical coordinates to target pixels. Figures made of points or arcs go through
 * PaintFigure, which draws fill and outline into separate masks cut to the clip and then paints
 * each mask; plain rectangles go to FillArea as regions. Pen, brush, background, mixing mode and
 * current position come from the context's state, which each public call looks up again from the
 * handle. A figure that is empty or wholly clipped away counts as success, so false means that the
 * call could not be carried out.
 */
#include "Graphics.Drawing.h"

#include "Graphics.Pens.h"
#include "Graphics.Raster.h"

#include <cerrno>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

using namespace GraphicsDetail;

namespace {

// Cairo keeps coordinates in 24.8 fixed point: paths stay within this reach of their mask.
constexpr Int64 MaxCairoReach = Int64(1) << 22;

// A point in target pixels, held in 64 bits so that pen reaches and insets can be added without
// overflowing Integer.
struct TTargetPoint
{
    Int64 X = 0;
    Int64 Y = 0;
};

// The pixel centres a figure spans, inclusive.
struct TExtent
{
    Int64 Left, Top, Right, Bottom;
};

struct TTools
{
    TDeviceContext* DC = nullptr;
    const TGdiPen* Pen = nullptr;
    const TGdiBrush* Brush = nullptr;
};

// On false Tools may be partly filled, so callers give up at once. A null pen or null brush is
// still an object that must be found; PaintFigure skips it by IsNull.
bool FindTools(HDC hdc, TTools& Tools)
{
    Tools.DC = FindDC(hdc);
    if (!Tools.DC) return false;
    Tools.Pen = Find<TGdiPen>(Tools.DC->State().Pen);
    Tools.Brush = Find<TGdiBrush>(Tools.DC->State().Brush);
    return Tools.Pen && Tools.Brush;
}

TTargetPoint ToTarget(const TDeviceContext& DC, Integer X, Integer Y)
{
    return {DC.TargetX(X), DC.TargetY(Y)};
}

// Needs at least one point, which PaintPoints makes sure of. Points (5, 2) and (1, 7) give Left 1,
// Top 2, Right 5, Bottom 7.
TExtent ExtentOf(std::span<const TTargetPoint> Points)
{
    TExtent E{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
    for (const TTargetPoint& P : Points)
        E = {std::min(E.Left, P.X), std::min(E.Top, P.Y), std::max(E.Right, P.X), std::max(E.Bottom, P.Y)};
    return E;
}

void AddPolygonPath(cairo_t* Cairo, std::span<const TTargetPoint> Points, bool Closed)
{
    cairo_move_to(Cairo, double(Points[0].X), double(Points[0].Y));
    for (const TTargetPoint& P : Points.subspan(1))
        cairo_line_to(Cairo, double(P.X), double(P.Y));
    if (Closed) cairo_close_path(Cairo);
}

// Draws n - 1 lines for n points, and for a closed figure one more from the last point back to the
// first. A closed figure of a single point gets just that last line, from the point to itself.
void OutlinePolygon(TMask& Mask, std::span<const TTargetPoint> Points, bool Closed)
{
    for (size_t I = 1; I < Points.size(); ++I)
        Mask.Line(Points[I - 1].X, Points[I - 1].Y, Points[I].X, Points[I].Y);
    if (!Closed) return;
    Mask.Line(Points.back().X, Points.back().Y, Points[0].X, Points[0].Y);
    Mask.Close(Points[0].X, Points[0].Y);
}

// An ellipse arc of the rectangle with corner radii RX, RY around every corner (a rectangle when both
// are 0, an ellipse when they are half its sides), in pixel centres.
void AddRoundedPath(cairo_t* Cairo, const TExtent& E, double RX, double RY)
{
    // A corner size of 0 or 1 reaches this as a radius of -0.5 or 0. Scaling by 0 would also put
    // the Cairo context into an error state.
    if (RX <= 0 || RY <= 0) {
        cairo_rectangle(Cairo, double(E.Left), double(E.Top), double(E.Right - E.Left),
                        double(E.Bottom - E.Top));
        return;
    }
    // Centre and start angle of each quarter arc, clockwise from the top right; with Y pointing
    // down, -pi/2 is the top. For columns 0 to 10, Top 0, RX 2 and RY 1 the first centre is (8,
    // 1), and its arc runs from (8, 0) to (10, 1).
    const double Corners[4][3] = {{E.Right - RX, E.Top + RY, -std::numbers::pi / 2},
                                  {E.Right - RX, E.Bottom - RY, 0},
                                  {E.Left + RX, E.Bottom - RY, std::numbers::pi / 2},
                                  {E.Left + RX, E.Top + RY, std::numbers::pi}};
    // Without a current point the first arc starts the figure by itself, with no line leading to
    // it from an earlier path.
    cairo_new_sub_path(Cairo);
    for (const auto& [X, Y, Angle] : Corners) {
        // The scale turns the unit circle into the ellipse and must be gone before the path is
        // stroked, or it would stretch the pen's width too. Points already added stay where they
        // are.
        cairo_save(Cairo);
        cairo_translate(Cairo, X, Y);
        cairo_scale(Cairo, RX, RY);
        // Cairo joins the current point to the start of the next arc with a straight line, which
        // makes the figure's sides.
        cairo_arc(Cairo, 0, 0, 1, Angle, Angle + std::numbers::pi / 2);
        cairo_restore(Cairo);
    }
    cairo_close_path(Cairo);
}

cairo_line_cap_t CairoCap(Integer EndCap)
{
    // Values other than flat and square become round caps; CairoJoin falls back to round in the
    // same way.
    return EndCap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
           : EndCap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                        : CAIRO_LINE_CAP_ROUND;
}

cairo_line_join_t CairoJoin(Integer Join)
{
    return Join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
           : Join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                   : CAIRO_LINE_JOIN_ROUND;
}

// Fills (with the brush, when Filled) and outlines (with the pen) a figure: Path adds it to a Cairo
// context, Cosmetic draws a one-pixel outline into a mask.
template <class TPath, class TCosmetic>
bool PaintFigure(const TTools& Tools, const TExtent& E, bool Filled, bool CosmeticUsesCairo, TPath Path,
                 TCosmetic Cosmetic)
{
    // Path and Cosmetic may each run twice, once or not at all: Path for the fill and for a wide
    // outline, Cosmetic for the gaps and for the dashes. They should therefore do nothing but draw
    // into what they are given.
    const TDeviceContext& DC = *Tools.DC;
    const TGdiPen& Pen = *Tools.Pen;
    const bool Fills = Filled && !Tools.Brush->IsNull();
    if (!Fills && Pen.IsNull()) return true;
    // Cairo's miter limit of 10 lets a miter reach 5 widths beyond its corner.
    const Int64 Reach = Pen.IsCosmetic()              ? 1
                        : Pen.Join() == PS_JOIN_MITER ? Int64(Pen.Log.lopnWidth.X) * 5 + 1
                                                      : Pen.Log.lopnWidth.X / 2 + 1;
    TRect Bounds = DC.EffectiveClip().Extents();
    // The extent includes its last pixel while a rectangle leaves out its right and bottom edges,
    // hence the extra 1 there: columns 0 to 9 with a reach of 1 give -1 to 11, which covers
    // columns -1 to 10.
    Bounds = TRect::Intersect(
        Bounds, ClampRect(E.Left - Reach, E.Top - Reach, E.Right + Reach + 1, E.Bottom + Reach + 1));
    // Comes before the check of the reach, so a figure far outside the clip succeeds instead of
    // failing.
    if (Bounds.IsEmpty()) return true;
    // A thin polygon outline without a fill is drawn by Mask.Line and is not held to Cairo's
    // limit.
    const bool UsesCairo = Fills || (!Pen.IsNull() && (!Pen.IsCosmetic() || CosmeticUsesCairo));
    // Distances are measured from the mask's top-left corner in all four directions. A figure that
    // starts 5,000,000 pixels left of the mask exceeds 4,194,304 and fails here, before any of it
    // is painted.
    if (UsesCairo && std::max({Bounds.Left - E.Left, Bounds.Top - E.Top, E.Right - Bounds.Left,
                               E.Bottom - Bounds.Top}) > MaxCairoReach)
        return Fail(false, EINVAL);
    // The fill goes first so that the outline lies on top of its edge.
    if (Fills) {
        TMask Mask(Bounds);
        if (!Mask.IsValid()) return Fail(false, ENOMEM);
        Path(Mask.Cairo());
        Mask.Fill();
        Mask.Paint(DC, *Tools.Brush);
    }
    if (Pen.IsNull()) return true;
    // With an opaque background the gaps of a thin dashed line are painted in the background
    // colour, in a mask of their own. Wider pens leave their gaps unpainted.
    if (Pen.IsCosmetic() && !Pen.Dashes().empty() && DC.State().BkMode == OPAQUE) {
        TMask Gaps(Bounds);
        if (!Gaps.IsValid()) return Fail(false, ENOMEM);
        Gaps.SetDashes(Pen.Dashes(), true);
        Cosmetic(Gaps);
        Gaps.Paint(DC, PixelOfColor(DC.State().BkColor));
    }
    // The outline needs a fresh mask, as the one used for the fill would paint the whole inside in
    // the pen's colour.
    TMask Mask(Bounds);
    if (!Mask.IsValid()) return Fail(false, ENOMEM);
    if (Pen.IsCosmetic()) {
        Mask.SetDashes(Pen.Dashes(), false);
        Cosmetic(Mask);
    } else {
        Path(Mask.Cairo());
        Mask.Stroke(Pen.Log.lopnWidth.X, CairoCap(Pen.EndCap()), CairoJoin(Pen.Join()), Pen.Dashes());
    }
    Mask.Paint(DC, PixelOfColor(Pen.Log.lopnColor));
    return true;
}

bool PaintPolygon(const TTools& Tools, std::span<const TTargetPoint> Points, bool Closed)
{
    // Closed is also passed as Filled, so an open line never uses the brush.
    return PaintFigure(
        Tools, ExtentOf(Points), Closed, false,
        [&](cairo_t* Cairo) { AddPolygonPath(Cairo, Points, Closed); },
        [&](TMask& Mask) { OutlinePolygon(Mask, Points, Closed); });
}

bool PaintPoints(HDC hdc, const POINT* apt, Integer cpt, bool Closed)
{
    TTools Tools;
    // A closed figure needs one point and an open one two. Smaller counts, negative ones included,
    // stop here before the conversion to size_t below.
    if (!FindTools(hdc, Tools) || !apt || cpt < (Closed ? 1 : 2)) return Fail(false, EINVAL);
    std::vector<TTargetPoint> Points;
    Points.reserve(size_t(cpt));
    for (Integer I = 0; I < cpt; ++I)
        Points.push_back(ToTarget(*Tools.DC, apt[I].X, apt[I].Y));
    return PaintPolygon(Tools, Points, Closed);
}

// The figure of Ellipse and RoundRect: the normalised box's pixel centres and corner radii clamped to
// half of it.
bool PaintRounded(HDC hdc, Integer left, Integer top, Integer right, Integer bottom, Int64 Width,
                  Int64 Height)
{
    TTools Tools;
    if (!FindTools(hdc, Tools)) return Fail(false, EINVAL);
    const TTargetPoint A = ToTarget(*Tools.DC, left, top), B = ToTarget(*Tools.DC, right, bottom);
    // The box leaves out its right and bottom edges, so the last pixel centre is one less. Where
    // logical and target coordinates agree, Ellipse (0, 0, 10, 10) spans 0 to 9 and gets radii of
    // min(9, 9) / 2 = 4.5.
    const TExtent E{std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X) - 1, std::max(A.Y, B.Y) - 1};
    // Only a box without width or height is empty; one that is a single pixel wide has Right equal
    // to Left and is still drawn.
    if (E.Right < E.Left || E.Bottom < E.Top) return true;
    // The absolute value lets Ellipse pass a negative size when its corners are given in reverse.
    const double RX = std::min(double(std::llabs(Width) - 1), double(E.Right - E.Left)) / 2;
    const double RY = std::min(double(std::llabs(Height) - 1), double(E.Bottom - E.Top)) / 2;
    const auto Path = [&](cairo_t* Cairo) { AddRoundedPath(Cairo, E, RX, RY); };
    return PaintFigure(Tools, E, true, true, Path, [&](TMask& Mask) {
        Path(Mask.Cairo());
        Mask.Outline();
    });
}

// The range is checked before narrowing, since a far coordinate could otherwise wrap round to a
// pixel inside the region. Callers index the target's rows with P without a further check, so they
// must stop on false.
bool TargetPoint(const TDeviceContext& DC, const TPixmanRegion& Reach, Integer X, Integer Y, TPoint& P)
{
    const Int64 TX = DC.TargetX(X), TY = DC.TargetY(Y);
    if (TX < INT32_MIN || TX > INT32_MAX || TY < INT32_MIN || TY > INT32_MAX) return false;
    P = {Integer(TX), Integer(TY)};
    return Reach.Contains(P);
}

// The one-pixel border of R, or all of it when it is too small to have an inside.
TPixmanRegion FrameOf(const TRect& R)
{
    // A rectangle of 5 by 4 loses its inside of 3 by 2 and keeps 14 pixels.
    TPixmanRegion Area(R);
    if (R.Width() > 2 && R.Height() > 2)
        Area.Subtract(TPixmanRegion(TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1)));
    return Area;
}

// The mixing mode is the argument and not the context's own, so SetROP2 has no effect on FillRect
// and FrameRect.
bool FillLogicalRect(HDC hDC, const RECT* lprc, HBRUSH hbr, bool Frame, Integer Rop2 = R2_COPYPEN)
{
    const TDeviceContext* DC = FindDC(hDC);
    // The brush is looked up only when the context exists, so the one test of Brush below covers
    // both.
    const TGdiBrush* Brush = DC ? Find<TGdiBrush>(hbr) : nullptr;
    if (!Brush || !lprc) return Fail(false, EINVAL);
    const TRect R = DC->LogicalToTarget(lprc->Left, lprc->Top, lprc->Right, lprc->Bottom);
    if (R.IsEmpty()) return true;
    FillArea(*DC, Frame ? FrameOf(R) : TPixmanRegion(R), *Brush, Rop2);
    return true;
}

// The SetROP2 mode that does what a PatBlt raster operation does with the brush; 0 for none.
Integer PatternRop2(Cardinal Rop)
{
    // 0 can stand for failure because the R2 modes start at 1.
    switch (Rop) {
    case PATCOPY:
        return R2_COPYPEN;
    case PATINVERT:
        return R2_XORPEN;
    case DSTINVERT:
        return R2_NOT;
    case BLACKNESS:
        return R2_BLACK;
    case WHITENESS:
        return R2_WHITE;
    default:
        return 0;
    }
}

// The brush of DrawFocusRect: every other pixel white, the rest black, so that XOR inverts every other
// pixel.
const TGdiBrush& FocusBrush()
{
    // Built on first use and then shared by all calls. The 2 by 2 pattern is white at (0, 0) and
    // (1, 1); XOR with white flips a pixel's colour and XOR with black leaves it.
    static const std::unique_ptr<TGdiBrush> Brush = [] {
        auto B = std::make_unique<TGdiBrush>(LOGBRUSH{BS_PATTERN, 0, 0});
        B->Pattern = {0xFFFFFF, 0, 0, 0xFFFFFF};
        B->PatternWidth = B->PatternHeight = 2;
        return B;
    }();
    return *Brush;
}

} // namespace

bool FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    return FillLogicalRect(hDC, lprc, hbr, false);
}

bool FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    return FillLogicalRect(hDC, lprc, hbr, true);
}

bool PatBlt(HDC hdc, Integer x, Integer y, Integer w, Integer h, Cardinal rop)
{
    const Integer Rop2 = PatternRop2(rop);
    const TDeviceContext* DC = FindDC(hdc);
    if (!DC || !Rop2) return Fail(false, EINVAL);
    // Puts the edges in order for negative sizes: x = 10 with w = -4 gives left 6 and right 10.
    const RECT R = TRect(std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h));
    // The selected brush must exist even for DSTINVERT, BLACKNESS and WHITENESS, whose result does
    // not depend on it.
    return FillLogicalRect(hdc, &R, DC->State().Brush, false, Rop2);
}

bool InvertRect(HDC hDC, const RECT* lprc)
{
    // R2_NOT ignores the brush's colour; the black one is there because FillLogicalRect fails
    // without a brush.
    return FillLogicalRect(hDC, lprc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), false, R2_NOT);
}

bool DrawFocusRect(HDC hDC, const RECT* lprc)
{
    const TDeviceContext* DC = FindDC(hDC);
    if (!DC || !lprc) return Fail(false, EINVAL);
    const TRect R = DC->LogicalToTarget(lprc->Left, lprc->Top, lprc->Right, lprc->Bottom);
    // Calls FillArea directly because FocusBrush is an object without a handle that
    // FillLogicalRect could look up.
    if (!R.IsEmpty()) FillArea(*DC, FrameOf(R), FocusBrush(), R2_XORPEN);
    return true;
}

bool Rectangle(HDC hdc, Integer left, Integer top, Integer right, Integer bottom)
{
    TTools Tools;
    if (!FindTools(hdc, Tools)) return Fail(false, EINVAL);
    const TTargetPoint A = ToTarget(*Tools.DC, left, top), B = ToTarget(*Tools.DC, right, bottom);
    const Int64 L = std::min(A.X, B.X), T = std::min(A.Y, B.Y), R = std::max(A.X, B.X),
                Bt = std::max(A.Y, B.Y);
    if (R - L < 1 || Bt - T < 1) return true;
    // Inside a one-pixel border, so that the gaps of its dashes and its mixing see what lay there.
    const Int64 Inset = Tools.Pen->IsCosmetic() && !Tools.Pen->IsNull() ? 1 : 0;
    FillArea(*Tools.DC, TPixmanRegion(ClampRect(L + Inset, T + Inset, R - 1, Bt - 1)), *Tools.Brush,
             Tools.DC->State().Rop2);
    const TTargetPoint Corners[] = {{L, T}, {R - 1, T}, {R - 1, Bt - 1}, {L, Bt - 1}};
    // The inside has been filled above. With the real brush PaintPolygon would fill it again, and
    // a mode such as XOR would then undo the first fill.
    TTools Outline = Tools;
    Outline.Brush = Find<TGdiBrush>(GetStockObject(NULL_BRUSH));
    return PaintPolygon(Outline, Corners, true);
}

bool RoundRect(HDC hdc, Integer left, Integer top, Integer right, Integer bottom, Integer width,
               Integer height)
{
    return PaintRounded(hdc, left, top, right, bottom, width, height);
}

bool Ellipse(HDC hdc, Integer left, Integer top, Integer right, Integer bottom)
{
    // Corners as large as the box give radii of half its sides. Widening first keeps the
    // difference of two far apart coordinates from overflowing.
    return PaintRounded(hdc, left, top, right, bottom, Int64(right) - left, Int64(bottom) - top);
}

bool Polygon(HDC hdc, const POINT* apt, Integer cpt)
{
    return PaintPoints(hdc, apt, cpt, true);
}

bool Polyline(HDC hdc, const POINT* apt, Integer cpt)
{
    return PaintPoints(hdc, apt, cpt, false);
}

bool MoveToEx(HDC hdc, Integer x, Integer y, POINT* lppt)
{
    TDeviceContext* DC = FindDC(hdc);
    if (!DC) return false;
    // The old position is handed out before it is overwritten; lppt may be null when the caller
    // does not need it.
    if (lppt) *lppt = DC->State().CurrentPosition;
    DC->MutableState().CurrentPosition = {x, y};
    return true;
}

bool GetCurrentPositionEx(HDC hdc, POINT* lppt)
{
    const TDeviceContext* DC = FindDC(hdc);
    if (!DC || !lppt) return Fail(false, EINVAL);
    *lppt = DC->State().CurrentPosition;
    return true;
}

bool LineTo(HDC hdc, Integer x, Integer y)
{
    TDeviceContext* DC = FindDC(hdc);
    if (!DC) return false;
    const POINT Points[] = {DC->State().CurrentPosition, {x, y}};
    // Points already holds the old position, so the state can move on first. It moves whether or
    // not Polyline succeeds.
    DC->MutableState().CurrentPosition = {x, y};
    return Polyline(hdc, Points, 2);
}

COLORREF GetPixel(HDC hdc, Integer x, Integer y)
{
    const TDeviceContext* DC = FindDC(hdc);
    TPoint P;
    if (!DC || !TargetPoint(*DC, DC->ReadableClip(), x, y, P)) return CLR_INVALID;
    const uint32_t Pixel = DC->Target().Row(P.Y)[P.X];
    // A pixel has red in bits 16 to 23, a COLORREF has it in the lowest byte: pixel 0xFF8000
    // becomes 0x0080FF.
    return RGB(Byte(Pixel >> 16), Byte(Pixel >> 8), Byte(Pixel));
}

COLORREF SetPixel(HDC hdc, Integer x, Integer y, COLORREF color)
{
    const TDeviceContext* DC = FindDC(hdc);
    TPoint P;
    if (!DC || !TargetPoint(*DC, DC->EffectiveClip(), x, y, P)) return CLR_INVALID;
    // Written directly, without the context's mixing mode.
    DC->Target().Row(P.Y)[P.X] = PixelOfColor(color);
    // Clearing the top byte keeps the answer distinct from CLR_INVALID, which has all bits set.
    return color & 0xFFFFFF;
}
