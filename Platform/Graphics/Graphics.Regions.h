#pragma once

// Regions: sets of pixels as y-x banded rectangles, on pixman regions.
//
// Rectangles hold their right and bottom edges exclusively, and are normalised (a left edge right of
// the right one swaps them). Coordinates are limited to +-2^27: rectangles are cut there, and an
// offset that would move a region past it fails. Elliptic and rounded regions are at most 65536 pixels
// on either side (larger ones fail with ENOMEM).
//
// A pixel belongs to an elliptic region when its centre lies inside the ellipse that fills the
// rectangle; a rounded region has such an ellipse of the given width and height in each corner.

#include "Graphics.Objects.h"

#include <pixman.h>

#include <span>
#include <utility>

[[nodiscard]] HRGN CreateRectRgn(Integer x1, Integer y1, Integer x2, Integer y2);
[[nodiscard]] HRGN CreateRectRgnIndirect(const RECT* lprect);
[[nodiscard]] HRGN CreateRoundRectRgn(Integer x1, Integer y1, Integer x2, Integer y2, Integer w, Integer h);
[[nodiscard]] HRGN CreateEllipticRgn(Integer x1, Integer y1, Integer x2, Integer y2);
// A region of the rectangles of lpData (RDH_RECTANGLES, header dwSize at least 32, nCount rectangles
// after it, all within nCount bytes). lpx must be nullptr: there are no transforms.
[[nodiscard]] HRGN ExtCreateRegion(const void* lpx, Cardinal nCount, const RGNDATA* lpData);

// hrgnDst := hrgnSrc1 mode hrgnSrc2 (RGN_COPY: hrgnSrc1); answers the kind of the result or ERROR.
Integer CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, Integer iMode);
bool SetRectRgn(HRGN hrgn, Integer left, Integer top, Integer right, Integer bottom);
Integer OffsetRgn(HRGN hrgn, Integer x, Integer y);

// The bounding box (empty for NULLREGION) and the region's kind, or ERROR.
Integer GetRgnBox(HRGN hrgn, RECT* lprc);
[[nodiscard]] bool PtInRegion(HRGN hrgn, Integer x, Integer y);
// Whether some pixel of the rectangle is in the region.
[[nodiscard]] bool RectInRegion(HRGN hrgn, const RECT* lprect);
[[nodiscard]] bool EqualRgn(HRGN hrgn1, HRGN hrgn2);
// The region as RGNDATA (RDH_RECTANGLES, its rectangles top to bottom, left to right within a band):
// the bytes needed when lpRgnData is nullptr, nCount when that is enough, else 0.
Cardinal GetRegionData(HRGN hrgn, Cardinal nCount, RGNDATA* lpRgnData);

namespace GraphicsDetail {

inline constexpr Integer MaxCoordinate = 1 << 27;

// A pixman region with value semantics.
class TPixmanRegion
{
public:
    TPixmanRegion() { pixman_region32_init(&FRegion); }
    // The normalised rectangle, cut to the coordinate limit.
    explicit TPixmanRegion(const TRect& R);
    explicit TPixmanRegion(std::span<const pixman_box32_t> Boxes);
    TPixmanRegion(const TPixmanRegion& Other);
    TPixmanRegion(TPixmanRegion&& Other) noexcept : FRegion(Other.FRegion)
    {
        pixman_region32_init(&Other.FRegion);
    }
    TPixmanRegion& operator=(const TPixmanRegion& Other);
    TPixmanRegion& operator=(TPixmanRegion&& Other) noexcept
    {
        std::swap(FRegion, Other.FRegion);
        return *this;
    }
    ~TPixmanRegion() { pixman_region32_fini(&FRegion); }

    [[nodiscard]] pixman_region32_t* get() { return &FRegion; }
    [[nodiscard]] const pixman_region32_t* get() const { return &FRegion; }

    [[nodiscard]] bool IsEmpty() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    [[nodiscard]] Integer Complexity() const;
    [[nodiscard]] TRect Extents() const;
    [[nodiscard]] std::span<const pixman_box32_t> Boxes() const;
    [[nodiscard]] bool Contains(TPoint P) const;
    [[nodiscard]] bool Overlaps(const TRect& R) const;
    friend bool operator==(const TPixmanRegion& A, const TPixmanRegion& B);

    void Intersect(const TPixmanRegion& Other);
    void Intersect(const TRect& R);
    void Unite(const TPixmanRegion& Other);
    void Subtract(const TPixmanRegion& Other);
    void Xor(const TPixmanRegion& Other);
    // False, leaving the region alone, when it would pass the coordinate limit.
    [[nodiscard]] bool Translate(Int64 DX, Int64 DY);

private:
    pixman_region32_t FRegion;
};

// The region of RGN_AND ... RGN_COPY; false for another mode.
[[nodiscard]] bool CombineRegions(TPixmanRegion& Target, const TPixmanRegion& A, const TPixmanRegion& B,
                                  Integer Mode);

// The rectangle of Int64 edges, normalised and cut to the coordinate limit.
[[nodiscard]] TRect ClampRect(Int64 Left, Int64 Top, Int64 Right, Int64 Bottom);

class TGdiRegion final : public TGdiObject
{
public:
    static constexpr TGdiKind Kind = TGdiKind::Region;
    explicit TGdiRegion(TPixmanRegion ARegion) : TGdiObject(Kind), Region(std::move(ARegion)) {}

    [[nodiscard]] Cardinal ObjectType() const override { return OBJ_REGION; }

    TPixmanRegion Region;
};

[[nodiscard]] HRGN NewRegion(TPixmanRegion Region);

} // namespace GraphicsDetail
