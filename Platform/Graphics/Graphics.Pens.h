#pragma once

// Pens: the colour, width and style with which lines and outlines are drawn.
//
// A cosmetic pen is one pixel wide: lines leave out their last point, and its style steps along the
// pixels of a figure's outline (PS_DASH 18 on, 6 off; PS_DOT 3 and 3; PS_DASHDOT 9, 6, 3, 6;
// PS_DASHDOTDOT 9, 3, 3, 3, 3, 3; PS_ALTERNATE every other pixel), the gaps filled with the background
// colour in OPAQUE background mode. CreatePen makes a cosmetic pen for width 0 or 1; a wider one is a
// solid geometric pen with round ends and joins (as GDI, a wide pen of CreatePen has no dashes).
//
// A geometric pen of ExtCreatePen is Width wide, centred on the line, with its end cap
// (PS_ENDCAP_ROUND, _SQUARE, _FLAT) and join (PS_JOIN_ROUND, _BEVEL, _MITER); its dashes are multiples
// of the width (PS_DASH 3 on, 1 off; PS_DOT 1 and 1; PS_DASHDOT 3, 1, 1, 1; PS_DASHDOTDOT 3, 1, 1, 1,
// 1, 1) and leave their gaps untouched.

#include "Graphics.Objects.h"

#include <span>

// iStyle PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT or PS_NULL; nullptr (EINVAL) for others.
[[nodiscard]] HPEN CreatePen(Integer iStyle, Integer cWidth, COLORREF color);
// dwPenStyle: PS_COSMETIC (width 1) or PS_GEOMETRIC, a line style of CreatePen or PS_ALTERNATE
// (cosmetic only), an end cap and a join (geometric only); the brush BS_SOLID (its colour) or
// BS_NULL (a null pen). User styles are not supported: cStyle must be 0. nullptr (EINVAL) otherwise.
[[nodiscard]] HPEN ExtCreatePen(Cardinal dwPenStyle, Cardinal dwWidth, const LOGBRUSH* plbrush,
                                Cardinal cStyle, const Cardinal* pstyle);

namespace GraphicsDetail {

class TGdiPen final : public TGdiObject
{
public:
    static constexpr TGdiKind Kind = TGdiKind::Pen;
    // AFlags: the PS_ type, end-cap and join bits; LOGPEN keeps the line style.
    TGdiPen(const LOGPEN& ALog, Integer AFlags) : TGdiObject(Kind), Log(ALog), Flags(AFlags) {}

    [[nodiscard]] Cardinal ObjectType() const override { return OBJ_PEN; }
    Integer GetObjectData(Integer Count, void* Buffer) const override;

    [[nodiscard]] bool IsNull() const { return Log.lopnStyle == PS_NULL; }
    [[nodiscard]] bool IsCosmetic() const { return (Flags & PS_GEOMETRIC) == 0 && Log.lopnWidth.X <= 1; }
    [[nodiscard]] Integer EndCap() const { return Flags & PS_ENDCAP_MASK; }
    [[nodiscard]] Integer Join() const { return Flags & PS_JOIN_MASK; }
    // The on and off runs of the line style (pixels for a cosmetic pen, widths for a geometric one);
    // empty for a solid line.
    [[nodiscard]] std::span<const Byte> Dashes() const;

    LOGPEN Log;
    Integer Flags = 0;
};

} // namespace GraphicsDetail
