/*
 * Sets, combines and queries the clip region of a device context. Rectangles are moved into device
 * coordinates by DeviceRect and passed with a mode to CombineClip, which computes the new region
 * and hands it to SetClip; that also recomputes the effective clip, so the kind answered
 * afterwards is current. GetClipBox and RectVisible work in target pixels instead, because the
 * effective clip is kept there.
 */
#include "Graphics.DC.h"

#include <cerrno>

using namespace GraphicsDetail;

namespace {

TRect DeviceRect(const TDeviceContext& DC, Integer Left, Integer Top, Integer Right, Integer Bottom)
{
    // With window origin 10 and viewport origin 3, a logical x of 15 becomes 8.
    const TPoint A = DC.LogicalToDevice({Left, Top});
    const TPoint B = DC.LogicalToDevice({Right, Bottom});
    return ClampRect(A.X, A.Y, B.X, B.Y);
}

Integer CombineClip(HDC hdc, const TPixmanRegion& Region, Integer Mode)
{
    TDeviceContext* DC = FindDC(hdc);
    if (!DC) return ERROR;
    TPixmanRegion Clip;
    // The result is built in a separate region, so a failed combination leaves the old clip region
    // in place.
    if (!CombineRegions(Clip, DC->ClipOrVisible(), Region, Mode)) return Fail(ERROR, EINVAL);
    DC->SetClip(std::move(Clip));
    return DC->EffectiveClip().Complexity();
}

} // namespace

Integer GetClipRgn(HDC hdc, HRGN hrgn)
{
    const TDeviceContext* DC = FindDC(hdc);
    TGdiRegion* Region = DC ? Find<TGdiRegion>(hrgn) : nullptr;
    if (!Region) return -1;
    if (!DC->State().Clip) return 0;
    Region->Region = *DC->State().Clip;
    return 1;
}

Integer SelectClipRgn(HDC hdc, HRGN hrgn)
{
    return ExtSelectClipRgn(hdc, hrgn, RGN_COPY);
}

Integer ExtSelectClipRgn(HDC hdc, HRGN hrgn, Integer mode)
{
    TDeviceContext* DC = FindDC(hdc);
    if (!DC) return ERROR;
    if (!hrgn && mode == RGN_COPY) {
        // Removing differs from selecting an empty region: without a clip region drawing can reach
        // the whole visible region, with an empty one it reaches nothing.
        DC->SetClip(std::nullopt);
        return DC->EffectiveClip().Complexity();
    }
    const TGdiRegion* Region = Find<TGdiRegion>(hrgn);
    if (!Region) return ERROR;
    if (mode == RGN_COPY) {
        DC->SetClip(Region->Region);
        return DC->EffectiveClip().Complexity();
    }
    return CombineClip(hdc, Region->Region, mode);
}

Integer IntersectClipRect(HDC hdc, Integer left, Integer top, Integer right, Integer bottom)
{
    const TDeviceContext* DC = FindDC(hdc);
    return DC ? CombineClip(hdc, TPixmanRegion(DeviceRect(*DC, left, top, right, bottom)), RGN_AND) : ERROR;
}

Integer ExcludeClipRect(HDC hdc, Integer left, Integer top, Integer right, Integer bottom)
{
    const TDeviceContext* DC = FindDC(hdc);
    return DC ? CombineClip(hdc, TPixmanRegion(DeviceRect(*DC, left, top, right, bottom)), RGN_DIFF) : ERROR;
}

Integer GetClipBox(HDC hdc, RECT* lprect)
{
    const TDeviceContext* DC = FindDC(hdc);
    if (!DC || !lprect) return Fail(ERROR, EINVAL);
    const TPixmanRegion& Clip = DC->EffectiveClip();
    *lprect = Clip.IsEmpty() ? TRect() : DC->TargetToLogical(Clip.Extents());
    return Clip.Complexity();
}

bool RectVisible(HDC hdc, const RECT* lprect)
{
    const TDeviceContext* DC = FindDC(hdc);
    if (!DC || !lprect) return Fail(false, EINVAL);
    const TRect R = DC->LogicalToTarget(lprect->Left, lprect->Top, lprect->Right, lprect->Bottom);
    return DC->EffectiveClip().Overlaps(ClampRect(R.Left, R.Top, R.Right, R.Bottom));
}
