#include "Graphics.Drawing.h"

#include <cerrno>

using namespace GraphicsDetail;

namespace {

// The index within a pattern of Size pixels whose first pixel lies at Origin.
Integer PatternIndex(Int64 Position, Int64 Origin, Integer Size)
{
    const Int64 Index = (Position - Origin) % Size;
    return Integer(Index < 0 ? Index + Size : Index);
}

void FillPattern(const TPixels& Target, const pixman_box32_t& Box, const TGdiBrush& Brush, Int64 OriginX,
                 Int64 OriginY)
{
    for (Integer Y = Box.y1; Y < Box.y2; ++Y) {
        const uint32_t* Pattern =
            Brush.Pattern.data() + size_t(PatternIndex(Y, OriginY, Brush.PatternHeight)) * Brush.PatternWidth;
        uint32_t* Row = Target.Row(Y);
        Integer Column = PatternIndex(Box.x1, OriginX, Brush.PatternWidth);
        for (Integer X = Box.x1; X < Box.x2; ++X) {
            Row[X] = Pattern[Column];
            if (++Column == Brush.PatternWidth) Column = 0;
        }
    }
}

bool TargetPoint(const TDeviceContext& DC, Integer X, Integer Y, TPoint& P)
{
    const Int64 TX = DC.TargetX(X), TY = DC.TargetY(Y);
    if (TX < INT32_MIN || TX > INT32_MAX || TY < INT32_MIN || TY > INT32_MAX) return false;
    P = {Integer(TX), Integer(TY)};
    return DC.EffectiveClip().Contains(P);
}

bool FillLogicalRect(HDC hDC, const RECT* lprc, HBRUSH hbr, bool Frame)
{
    const TDeviceContext* DC = FindDC(hDC);
    const TGdiBrush* Brush = DC ? Find<TGdiBrush>(hbr) : nullptr;
    if (!Brush || !lprc) return Fail(false, EINVAL);
    const TRect R = DC->LogicalToTarget(lprc->Left, lprc->Top, lprc->Right, lprc->Bottom);
    if (R.IsEmpty()) return true;
    TPixmanRegion Area(R);
    if (Frame && R.Width() > 2 && R.Height() > 2)
        Area.Subtract(TPixmanRegion(TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1)));
    FillArea(*DC, Area, *Brush);
    return true;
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

COLORREF GetPixel(HDC hdc, Integer x, Integer y)
{
    const TDeviceContext* DC = FindDC(hdc);
    TPoint P;
    if (!DC || !TargetPoint(*DC, x, y, P)) return CLR_INVALID;
    const uint32_t Pixel = DC->Target().Row(P.Y)[P.X];
    return RGB(Byte(Pixel >> 16), Byte(Pixel >> 8), Byte(Pixel));
}

COLORREF SetPixel(HDC hdc, Integer x, Integer y, COLORREF color)
{
    const TDeviceContext* DC = FindDC(hdc);
    TPoint P;
    if (!DC || !TargetPoint(*DC, x, y, P)) return CLR_INVALID;
    DC->Target().Row(P.Y)[P.X] = PixelOfColor(color);
    return color & 0xFFFFFF;
}

namespace GraphicsDetail {

void FillArea(const TDeviceContext& DC, const TPixmanRegion& Area, const TGdiBrush& Brush)
{
    if (Brush.IsNull()) return;
    TPixmanRegion Visible(Area);
    Visible.Intersect(DC.EffectiveClip());
    const TPixels& Target = DC.Target();
    const Int64 OriginX = Int64(DC.State().BrushOrg.X) + DC.DeviceOrigin().X;
    const Int64 OriginY = Int64(DC.State().BrushOrg.Y) + DC.DeviceOrigin().Y;
    const uint32_t Pixel = PixelOfColor(Brush.Log.lbColor);
    for (const pixman_box32_t& Box : Visible.Boxes()) {
        if (Brush.IsPattern())
            FillPattern(Target, Box, Brush, OriginX, OriginY);
        else
            pixman_fill(reinterpret_cast<uint32_t*>(Target.Bits), Target.Width, 32, Box.x1, Box.y1,
                        Box.x2 - Box.x1, Box.y2 - Box.y1, Pixel);
    }
}

} // namespace GraphicsDetail
