/*
 * Turns pen requests into table objects that pair a LOGPEN with type, cap and join flags. Both
 * creation calls check and normalise their arguments first, then register the pen through AddPen,
 * so a stored pen needs no further checking. The run lengths of a dashed style are not stored but
 * looked up from style and flags whenever Dashes is called.
 */
#include "Graphics.Pens.h"

#include <algorithm>
#include <array>
#include <cerrno>

using namespace GraphicsDetail;

namespace {

bool IsLineStyle(Integer Style)
{
    return Style == PS_SOLID || Style == PS_DASH || Style == PS_DOT || Style == PS_DASHDOT ||
           Style == PS_DASHDOTDOT || Style == PS_NULL;
}

HPEN AddPen(Integer Style, Integer Width, COLORREF Color, Integer Flags)
{
    return Add<HPEN>(std::make_unique<TGdiPen>(LOGPEN{Cardinal(Style), {Width, 0}, Color}, Flags));
}

} // namespace

HPEN CreatePen(Integer iStyle, Integer cWidth, COLORREF color)
{
    if (!IsLineStyle(iStyle)) return Fail(HPEN(), EINVAL);
    const Integer Width = std::max(cWidth, 0);
    // A wide pen loses its dashes but PS_NULL survives any width: PS_DASH with width 3 is stored
    // as PS_SOLID and geometric, with width 1 as PS_DASH and cosmetic.
    return AddPen(Width > 1 && iStyle != PS_NULL ? PS_SOLID : iStyle, Width, color,
                  Width > 1 ? PS_GEOMETRIC : PS_COSMETIC);
}

HPEN ExtCreatePen(Cardinal dwPenStyle, Cardinal dwWidth, const LOGBRUSH* plbrush, Cardinal cStyle,
                  const Cardinal* pstyle)
{
    const Integer Style = Integer(dwPenStyle) & PS_STYLE_MASK;
    const Integer Type = Integer(dwPenStyle) & PS_TYPE_MASK;
    const Integer Cap = Integer(dwPenStyle) & PS_ENDCAP_MASK, Join = Integer(dwPenStyle) & PS_JOIN_MASK;
    const bool Geometric = Type == PS_GEOMETRIC;
    // Bits outside the four masks fail the call instead of being dropped.
    const bool Known =
        (Integer(dwPenStyle) & ~(PS_STYLE_MASK | PS_TYPE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK)) == 0 &&
        (Type == PS_COSMETIC || Geometric) && Cap <= PS_ENDCAP_FLAT && Join <= PS_JOIN_MITER;
    // The upper limit keeps the later conversion of the width to Integer from turning negative.
    const bool Fits =
        Geometric ? IsLineStyle(Style) && dwWidth <= Cardinal(INT32_MAX)
                  : (IsLineStyle(Style) || Style == PS_ALTERNATE) && dwWidth == 1 && Cap == 0 && Join == 0;
    if (!Known || !Fits || !plbrush || cStyle != 0 || pstyle ||
        (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL))
        return Fail(HPEN(), EINVAL);
    // A null brush is stored as style PS_NULL, so IsNull has only the style to test.
    const bool Null = Style == PS_NULL || plbrush->lbStyle == BS_NULL;
    return AddPen(Null ? PS_NULL : Style, Integer(dwWidth), plbrush->lbColor, Type | Cap | Join);
}

namespace GraphicsDetail {

Integer TGdiPen::GetObjectData(Integer Count, void* Buffer) const
{
    return CopyObjectData(Log, Count, Buffer);
}

std::span<const Byte> TGdiPen::Dashes() const
{
    // Static, because the returned span refers to these arrays after the call. Entries alternate
    // on and off, starting with on.
    static constexpr Byte CosmeticDash[] = {18, 6}, CosmeticDot[] = {3, 3}, CosmeticDashDot[] = {9, 6, 3, 6},
                          CosmeticDashDotDot[] = {9, 3, 3, 3, 3, 3}, Alternate[] = {1, 1};
    static constexpr Byte Dash[] = {3, 1}, Dot[] = {1, 1}, DashDot[] = {3, 1, 1, 1},
                          DashDotDot[] = {3, 1, 1, 1, 1, 1};
    const bool Cosmetic = IsCosmetic();
    switch (Integer(Log.lopnStyle)) {
    case PS_DASH:
        return Cosmetic ? std::span<const Byte>(CosmeticDash) : Dash;
    case PS_DOT:
        return Cosmetic ? std::span<const Byte>(CosmeticDot) : Dot;
    case PS_DASHDOT:
        return Cosmetic ? std::span<const Byte>(CosmeticDashDot) : DashDot;
    case PS_DASHDOTDOT:
        return Cosmetic ? std::span<const Byte>(CosmeticDashDotDot) : DashDotDot;
    case PS_ALTERNATE:
        return Alternate;
    default:
        return {};
    }
}

} // namespace GraphicsDetail
