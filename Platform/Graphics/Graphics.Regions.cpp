/*
 * Implements region handles on top of pixman's 32-bit regions, which hold an area as a list of
 * non-overlapping boxes. The API functions look up their handles, work on the TPixmanRegion inside
 * and mostly report the result's complexity; creating functions build a region and register it
 * through NewRegion. Incoming rectangles pass through ClampRect, which orders their corners and
 * limits them to MaxCoordinate, and Translate refuses moves beyond that limit. Combining builds
 * its result separately, so a target may also be a source.
 */
#include "Graphics.Regions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

using namespace GraphicsDetail;

namespace {

// Shaped regions take up to one box per pixel row, so this also bounds the memory for the rows.
constexpr Integer MaxShapedRegionSide = 65536;

TGdiRegion* FindRegion(HRGN Handle)
{
    return Find<TGdiRegion>(Handle);
}

// The pixel spans of a rectangle with elliptic corners of W x H: a pixel row's span reaches as far as
// the corner ellipse holds the pixel centres.
HRGN NewRoundedRegion(const TRect& R, Int64 W, Int64 H)
{
    if (R.Right - Int64(R.Left) > MaxShapedRegionSide || R.Bottom - Int64(R.Top) > MaxShapedRegionSide)
        return Fail(HRGN(), ENOMEM);
    // Corners larger than the rectangle shrink to it; at full size the left and right centres
    // coincide and the shape is an ellipse.
    W = std::clamp<Int64>(W, 0, R.Right - R.Left);
    H = std::clamp<Int64>(H, 0, R.Bottom - R.Top);
    const double RX = W / 2.0, RY = H / 2.0;
    const double LeftCentre = R.Left + RX, RightCentre = R.Right - RX;
    const double TopCentre = R.Top + RY, BottomCentre = R.Bottom - RY;
    std::vector<pixman_box32_t> Rows;
    Rows.reserve(size_t(R.Bottom - R.Top));
    for (Integer Y = R.Top; Y < R.Bottom; ++Y) {
        const double CY = Y + 0.5;
        // The row centre's distance into the corner zone, or 0 on the straight part between. With
        // H = 0 it is 0 for each row, so the division by RY is not reached.
        const double DY = CY < TopCentre ? TopCentre - CY : CY > BottomCentre ? CY - BottomCentre : 0;
        Integer Left = R.Left, Right = R.Right;
        if (DY > 0) {
            if (DY >= RY) continue;
            const double HalfWidth = RX * std::sqrt(1 - (DY / RY) * (DY / RY));
            // Takes the pixels whose centres lie within the half width. For a 4 x 4 ellipse at 0,
            // row 0 has DY 1.5 and a half width of about 1.32, giving Left 1 and Right 3; row 1
            // has about 1.94, giving 0 and 4.
            Left = Integer(std::ceil(LeftCentre - HalfWidth - 0.5));
            Right = Integer(std::floor(RightCentre + HalfWidth - 0.5)) + 1;
            // Near the tips a span can fall between two pixel centres and hold none.
            if (Left >= Right) continue;
        }
        Rows.push_back({Left, Y, Right, Y + 1});
    }
    return NewRegion(TPixmanRegion(Rows));
}

} // namespace

HRGN CreateRectRgn(Integer x1, Integer y1, Integer x2, Integer y2)
{
    return NewRegion(TPixmanRegion(TRect(x1, y1, x2, y2)));
}

HRGN CreateRectRgnIndirect(const RECT* lprect)
{
    return lprect ? CreateRectRgn(lprect->Left, lprect->Top, lprect->Right, lprect->Bottom)
                  : Fail(HRGN(), EINVAL);
}

HRGN CreateRoundRectRgn(Integer x1, Integer y1, Integer x2, Integer y2, Integer w, Integer h)
{
    // Widened before std::abs, as the smallest Integer has no positive counterpart in 32 bits.
    return NewRoundedRegion(ClampRect(x1, y1, x2, y2), std::abs(Int64(w)), std::abs(Int64(h)));
}

HRGN CreateEllipticRgn(Integer x1, Integer y1, Integer x2, Integer y2)
{
    const TRect R = ClampRect(x1, y1, x2, y2);
    return NewRoundedRegion(R, Int64(R.Right) - R.Left, Int64(R.Bottom) - R.Top);
}

HRGN ExtCreateRegion(const void* lpx, Cardinal nCount, const RGNDATA* lpData)
{
    // Transforms are not supported, so lpx must be null.
    if (lpx || !lpData || nCount < sizeof(RGNDATAHEADER)) return Fail(HRGN(), EINVAL);
    const RGNDATAHEADER& Header = lpData->rdh;
    // Summed in 64 bits: 0x10000000 rectangles of 16 bytes would wrap to 0 in 32 bits and pass the
    // size check.
    if (Header.dwSize < sizeof(RGNDATAHEADER) || Header.iType != RDH_RECTANGLES ||
        UInt64(Header.dwSize) + UInt64(Header.nCount) * sizeof(RECT) > nCount)
        return Fail(HRGN(), EINVAL);
    const auto* Rects = reinterpret_cast<const RECT*>(reinterpret_cast<const Byte*>(lpData) + Header.dwSize);
    std::vector<pixman_box32_t> Boxes;
    Boxes.reserve(Header.nCount);
    for (Cardinal I = 0; I < Header.nCount; ++I) {
        RECT R;
        // Copied out because dwSize comes from the caller and may leave the rectangles unaligned.
        std::memcpy(&R, Rects + I, sizeof(RECT));
        R = ClampRect(R.Left, R.Top, R.Right, R.Bottom);
        if (!R.IsEmpty()) Boxes.push_back({R.Left, R.Top, R.Right, R.Bottom});
    }
    return NewRegion(TPixmanRegion(Boxes));
}

Integer CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, Integer iMode)
{
    TGdiRegion* Target = FindRegion(hrgnDst);
    const TGdiRegion* A = FindRegion(hrgnSrc1);
    // RGN_COPY ignores the second source, so its handle may be invalid; A stands in to satisfy the
    // check below.
    const TGdiRegion* B = iMode == RGN_COPY ? A : FindRegion(hrgnSrc2);
    if (!Target || !A || !B) return ERROR;
    // An unknown mode leaves the target region unchanged.
    if (!CombineRegions(Target->Region, A->Region, B->Region, iMode)) return Fail(ERROR, EINVAL);
    return Target->Region.Complexity();
}

bool SetRectRgn(HRGN hrgn, Integer left, Integer top, Integer right, Integer bottom)
{
    TGdiRegion* Region = FindRegion(hrgn);
    if (!Region) return false;
    // Only the contents are replaced; the handle stays the same.
    Region->Region = TPixmanRegion(TRect(left, top, right, bottom));
    return true;
}

Integer OffsetRgn(HRGN hrgn, Integer x, Integer y)
{
    TGdiRegion* Region = FindRegion(hrgn);
    if (!Region) return ERROR;
    // A move past the coordinate limit fails and leaves the region where it was.
    if (!Region->Region.Translate(x, y)) return Fail(ERROR, EINVAL);
    return Region->Region.Complexity();
}

Integer GetRgnBox(HRGN hrgn, RECT* lprc)
{
    const TGdiRegion* Region = FindRegion(hrgn);
    if (!Region || !lprc) return Fail(ERROR, EINVAL);
    *lprc = Region->Region.Extents();
    return Region->Region.Complexity();
}

bool PtInRegion(HRGN hrgn, Integer x, Integer y)
{
    const TGdiRegion* Region = FindRegion(hrgn);
    return Region && Region->Region.Contains({x, y});
}

bool RectInRegion(HRGN hrgn, const RECT* lprect)
{
    const TGdiRegion* Region = FindRegion(hrgn);
    // Touching any part of the region is enough.
    return Region && lprect && Region->Region.Overlaps(*lprect);
}

bool EqualRgn(HRGN hrgn1, HRGN hrgn2)
{
    const TGdiRegion* A = FindRegion(hrgn1);
    const TGdiRegion* B = FindRegion(hrgn2);
    return A && B && A->Region == B->Region;
}

Cardinal GetRegionData(HRGN hrgn, Cardinal nCount, RGNDATA* lpRgnData)
{
    const TGdiRegion* Region = FindRegion(hrgn);
    if (!Region) return 0;
    const auto Boxes = Region->Region.Boxes();
    const Cardinal Size = Cardinal(sizeof(RGNDATAHEADER) + Boxes.size() * sizeof(RECT));
    if (!lpRgnData) return Size;
    // Nothing is written to a buffer that is too small.
    if (nCount < Size) return Fail(0u, EINVAL);
    lpRgnData->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, Cardinal(Boxes.size()), 0,
                      Region->Region.Extents()};
    // The rectangles follow the header directly, the layout ExtCreateRegion reads back with dwSize
    // as their offset.
    auto* Rects = reinterpret_cast<Byte*>(lpRgnData) + sizeof(RGNDATAHEADER);
    for (const pixman_box32_t& Box : Boxes) {
        const RECT R(Box.x1, Box.y1, Box.x2, Box.y2);
        std::memcpy(Rects, &R, sizeof(RECT));
        Rects += sizeof(RECT);
    }
    // Answers the size the caller passed, which may be more than the bytes written.
    return nCount;
}

namespace GraphicsDetail {

TRect ClampRect(Int64 Left, Int64 Top, Int64 Right, Int64 Bottom)
{
    // Corners may come in either order: 10 to 2 becomes 2 to 10. Swapping comes before clamping,
    // and a rectangle wholly beyond the limit collapses to an empty one.
    if (Left > Right) std::swap(Left, Right);
    if (Top > Bottom) std::swap(Top, Bottom);
    const auto Clamp = [](Int64 V) { return Integer(std::clamp<Int64>(V, -MaxCoordinate, MaxCoordinate)); };
    return {Clamp(Left), Clamp(Top), Clamp(Right), Clamp(Bottom)};
}

TPixmanRegion::TPixmanRegion(const TRect& R)
{
    const TRect C = ClampRect(R.Left, R.Top, R.Right, R.Bottom);
    // A rectangle without area becomes the empty region, so IsEmpty and Complexity see no boxes.
    if (C.IsEmpty())
        pixman_region32_init(&FRegion);
    else
        pixman_region32_init_rect(&FRegion, C.Left, C.Top, C.Right - C.Left, C.Bottom - C.Top);
}

TPixmanRegion::TPixmanRegion(std::span<const pixman_box32_t> Boxes)
{
    // The boxes may overlap or come in any order; pixman sorts and merges them.
    pixman_region32_init_rects(&FRegion, Boxes.data(), Integer(Boxes.size()));
}

TPixmanRegion::TPixmanRegion(const TPixmanRegion& Other)
{
    // pixman's copy releases what the destination held, so the destination must be initialised
    // first.
    pixman_region32_init(&FRegion);
    pixman_region32_copy(&FRegion, &Other.FRegion);
}

TPixmanRegion& TPixmanRegion::operator=(const TPixmanRegion& Other)
{
    if (this != &Other) pixman_region32_copy(&FRegion, &Other.FRegion);
    return *this;
}

bool TPixmanRegion::IsEmpty() const
{
    return !pixman_region32_not_empty(&FRegion);
}

Integer TPixmanRegion::Complexity() const
{
    const Integer Count = pixman_region32_n_rects(&FRegion);
    return Count == 0 ? NULLREGION : Count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

TRect TPixmanRegion::Extents() const
{
    if (IsEmpty()) return {};
    const pixman_box32_t* Box = pixman_region32_extents(&FRegion);
    return {Box->x1, Box->y1, Box->x2, Box->y2};
}

std::span<const pixman_box32_t> TPixmanRegion::Boxes() const
{
    int Count = 0;
    const pixman_box32_t* Boxes = pixman_region32_rectangles(&FRegion, &Count);
    // The span points into the region's own storage and is valid only until the region changes or
    // is destroyed.
    return {Boxes, size_t(Count)};
}

bool TPixmanRegion::Contains(TPoint P) const
{
    return pixman_region32_contains_point(&FRegion, P.X, P.Y, nullptr);
}

bool TPixmanRegion::Overlaps(const TRect& R) const
{
    const TRect C = ClampRect(R.Left, R.Top, R.Right, R.Bottom);
    if (C.IsEmpty()) return false;
    pixman_box32_t Box{C.Left, C.Top, C.Right, C.Bottom};
    // Both a partial and a full overlap count.
    return pixman_region32_contains_rectangle(&FRegion, &Box) != PIXMAN_REGION_OUT;
}

bool operator==(const TPixmanRegion& A, const TPixmanRegion& B)
{
    return pixman_region32_equal(&A.FRegion, &B.FRegion);
}

void TPixmanRegion::Intersect(const TPixmanRegion& Other)
{
    // pixman allows the destination to be one of the sources.
    pixman_region32_intersect(&FRegion, &FRegion, &Other.FRegion);
}

void TPixmanRegion::Intersect(const TRect& R)
{
    Intersect(TPixmanRegion(R));
}

void TPixmanRegion::Unite(const TPixmanRegion& Other)
{
    pixman_region32_union(&FRegion, &FRegion, &Other.FRegion);
}

void TPixmanRegion::Subtract(const TPixmanRegion& Other)
{
    pixman_region32_subtract(&FRegion, &FRegion, &Other.FRegion);
}

void TPixmanRegion::Xor(const TPixmanRegion& Other)
{
    // The common part must be taken before Unite changes this region. For spans 0 to 10 and 5 to
    // 15 it is 5 to 10; removing it from the union 0 to 15 leaves 0 to 5 and 10 to 15.
    TPixmanRegion Common(*this);
    Common.Intersect(Other);
    Unite(Other);
    Subtract(Common);
}

bool TPixmanRegion::Translate(Int64 DX, Int64 DY)
{
    // An empty region has no edges to check, so any offset succeeds.
    if (IsEmpty()) return true;
    const TRect E = Extents();
    // Checked in 64 bits before moving, so the conversions to Integer below cannot lose anything.
    if (std::min(E.Left + DX, E.Top + DY) < -MaxCoordinate ||
        std::max(E.Right + DX, E.Bottom + DY) > MaxCoordinate)
        return false;
    pixman_region32_translate(&FRegion, Integer(DX), Integer(DY));
    return true;
}

bool CombineRegions(TPixmanRegion& Target, const TPixmanRegion& A, const TPixmanRegion& B, Integer Mode)
{
    // Working on a copy lets Target be A or B and keeps it intact when the mode is unknown.
    TPixmanRegion Result(A);
    switch (Mode) {
    case RGN_AND:
        Result.Intersect(B);
        break;
    case RGN_OR:
        Result.Unite(B);
        break;
    case RGN_XOR:
        Result.Xor(B);
        break;
    case RGN_DIFF:
        Result.Subtract(B);
        break;
    case RGN_COPY:
        break;
    default:
        return false;
    }
    Target = std::move(Result);
    return true;
}

HRGN NewRegion(TPixmanRegion Region)
{
    // Answers a null handle, with the last error ENOMEM, when the handle table is full.
    return Add<HRGN>(std::make_unique<TGdiRegion>(std::move(Region)));
}

} // namespace GraphicsDetail
