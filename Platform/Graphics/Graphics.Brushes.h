#pragma once

// Brushes: how areas are filled. A solid brush fills with one colour, a pattern brush repeats a copy of
// a bitmap whose top-left pixel lies at the device context's brush origin, a null brush fills nothing.

#include "Graphics.Objects.h"

#include <vector>

[[nodiscard]] HBRUSH CreateSolidBrush(COLORREF color);
// Copies the bitmap's pixels: the bitmap may be deleted afterwards.
[[nodiscard]] HBRUSH CreatePatternBrush(HBITMAP hbm);
// lbStyle BS_SOLID (lbColor), BS_NULL, or BS_PATTERN (lbHatch: the HBITMAP).
[[nodiscard]] HBRUSH CreateBrushIndirect(const LOGBRUSH& plbrush);

namespace GraphicsDetail {

class TGdiBrush final : public TGdiObject
{
public:
    static constexpr TGdiKind Kind = TGdiKind::Brush;
    explicit TGdiBrush(const LOGBRUSH& ALog) : TGdiObject(Kind), Log(ALog) {}

    [[nodiscard]] Cardinal ObjectType() const override { return OBJ_BRUSH; }
    Integer GetObjectData(Integer Count, void* Buffer) const override;

    [[nodiscard]] bool IsNull() const { return Log.lbStyle == BS_NULL; }
    [[nodiscard]] bool IsPattern() const { return Log.lbStyle == BS_PATTERN; }

    LOGBRUSH Log;
    // BS_PATTERN: the pixels, rows top-down.
    std::vector<uint32_t> Pattern;
    Integer PatternWidth = 0;
    Integer PatternHeight = 0;
};

} // namespace GraphicsDetail
