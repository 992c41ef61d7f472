/*
 * Creates the brushes and answers which pixels of a hatch tile lie on a line. The other creation
 * functions only fill a LOGBRUSH for CreateBrushIndirect, which checks the style, clears fields
 * the style does not use and registers the finished object for its handle.
 */
#include "Graphics.Brushes.h"

#include "Graphics.DIBSections.h"

#include <cerrno>

using namespace GraphicsDetail;

HBRUSH CreateSolidBrush(COLORREF color)
{
    return CreateBrushIndirect({BS_SOLID, color, 0});
}

HBRUSH CreatePatternBrush(HBITMAP hbm)
{
    return CreateBrushIndirect({BS_PATTERN, 0, reinterpret_cast<NativeUInt>(hbm)});
}

HBRUSH CreateHatchBrush(Integer iHatch, COLORREF color)
{
    // A negative style becomes a huge unsigned value here, so the upper limit check in
    // CreateBrushIndirect refuses it too.
    return CreateBrushIndirect({BS_HATCHED, color, NativeUInt(iHatch)});
}

HBRUSH CreateBrushIndirect(const LOGBRUSH& plbrush)
{
    auto Brush = std::make_unique<TGdiBrush>(plbrush);
    switch (plbrush.lbStyle) {
    case BS_SOLID:
        Brush->Log.lbHatch = 0;
        break;
    case BS_NULL:
        Brush->Log.lbColor = Brush->Log.lbHatch = 0;
        break;
    case BS_HATCHED:
        if (plbrush.lbHatch > NativeUInt(HS_DIAGCROSS)) return Fail(HBRUSH(), EINVAL);
        break;
    case BS_PATTERN: {
        const TGdiBitmap* Bitmap = Find<TGdiBitmap>(reinterpret_cast<const void*>(plbrush.lbHatch));
        if (!Bitmap) return nullptr;
        const TPixels& Pixels = Bitmap->Pixels();
        const auto* Bits = reinterpret_cast<const uint32_t*>(Pixels.Bits);
        // One range covers the whole bitmap because its rows follow each other without padding.
        Brush->Pattern.assign(Bits, Bits + size_t(Pixels.Width) * Pixels.Height);
        Brush->PatternWidth = Pixels.Width;
        Brush->PatternHeight = Pixels.Height;
        Brush->Log.lbColor = 0;
        break;
    }
    default:
        return Fail(HBRUSH(), EINVAL);
    }
    return Add<HBRUSH>(std::move(Brush));
}

namespace GraphicsDetail {

Integer TGdiBrush::GetObjectData(Integer Count, void* Buffer) const
{
    return CopyObjectData(Log, Count, Buffer);
}

bool TGdiBrush::OnHatch(Integer X, Integer Y) const
{
    // On the 8 x 8 tile, (3, 3) lies on the forward diagonal and (2, 5) on the backward one, as 2
    // + 5 = 7.
    const bool Horizontal = Y == 0, Vertical = X == 0, Forward = X == Y, Backward = X + Y == 7;
    switch (Integer(Log.lbHatch)) {
    case HS_HORIZONTAL:
        return Horizontal;
    case HS_VERTICAL:
        return Vertical;
    case HS_FDIAGONAL:
        return Forward;
    case HS_BDIAGONAL:
        return Backward;
    case HS_CROSS:
        return Horizontal || Vertical;
    // Only HS_DIAGCROSS is left here, since creation refuses styles above it.
    default:
        return Forward || Backward;
    }
}

} // namespace GraphicsDetail
