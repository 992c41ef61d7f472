#pragma once

// Brushes: how areas are filled. A solid brush fills with one colour, a pattern brush repeats a copy of
// a bitmap whose top-left pixel lies at the device context's brush origin, a null brush fills nothing.
// A hatch brush repeats an 8 x 8 tile of one-pixel lines from the brush origin: HS_HORIZONTAL (the tile's
// top row), HS_VERTICAL (its left column), HS_FDIAGONAL (top left to bottom right), HS_BDIAGONAL (bottom
// left to top right), HS_CROSS and HS_DIAGCROSS (both of either pair); its lines have the brush's colour,
// the rest the background colour in OPAQUE background mode and is left as it is in TRANSPARENT mode.

#include "Graphics.Objects.h"

#include <vector>

[[nodiscard]] HBRUSH CreateSolidBrush(COLORREF color);
// Copies the bitmap's pixels: the bitmap may be deleted afterwards.
[[nodiscard]] HBRUSH CreatePatternBrush(HBITMAP hbm);
// iHatch one of the HS_ styles; nullptr (EINVAL) for another.
[[nodiscard]] HBRUSH CreateHatchBrush(Integer iHatch, COLORREF color);
// lbStyle BS_SOLID (lbColor), BS_NULL, BS_HATCHED (lbColor, lbHatch: the HS_ style) or BS_PATTERN
// (lbHatch: the HBITMAP).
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
    [[nodiscard]] bool IsHatched() const { return Log.lbStyle == BS_HATCHED; }
    // BS_HATCHED: whether the tile's pixel (X, Y), each 0 to 7, lies on a line.
    [[nodiscard]] bool OnHatch(Integer X, Integer Y) const;

    LOGBRUSH Log;
    // BS_PATTERN: the pixels, rows top-down.
    std::vector<uint32_t> Pattern;
    Integer PatternWidth = 0;
    Integer PatternHeight = 0;
};

} // namespace GraphicsDetail
