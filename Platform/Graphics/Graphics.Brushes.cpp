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
    case BS_PATTERN: {
        const TGdiBitmap* Bitmap = Find<TGdiBitmap>(reinterpret_cast<const void*>(plbrush.lbHatch));
        if (!Bitmap) return nullptr;
        const TPixels& Pixels = Bitmap->Pixels();
        const auto* Bits = reinterpret_cast<const uint32_t*>(Pixels.Bits);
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

} // namespace GraphicsDetail
