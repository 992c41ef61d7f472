#pragma once

// Pens: the colour and width with which lines and outlines are drawn.
//
// A pen of width 0 or 1 is a cosmetic pen: one pixel wide, lines leave out their last point. A wider
// pen has round ends and joins, centred on the line.

#include "Graphics.Objects.h"

// iStyle PS_SOLID or PS_NULL; nullptr (EINVAL) for other styles.
[[nodiscard]] HPEN CreatePen(Integer iStyle, Integer cWidth, COLORREF color);

namespace GraphicsDetail {

class TGdiPen final : public TGdiObject
{
public:
    static constexpr TGdiKind Kind = TGdiKind::Pen;
    explicit TGdiPen(const LOGPEN& ALog) : TGdiObject(Kind), Log(ALog) {}

    [[nodiscard]] Cardinal ObjectType() const override { return OBJ_PEN; }
    Integer GetObjectData(Integer Count, void* Buffer) const override;

    [[nodiscard]] bool IsNull() const { return Log.lopnStyle == PS_NULL; }
    [[nodiscard]] bool IsCosmetic() const { return Log.lopnWidth.X <= 1; }

    LOGPEN Log;
};

} // namespace GraphicsDetail
