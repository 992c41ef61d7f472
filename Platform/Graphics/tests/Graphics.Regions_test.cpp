/*
 * Checks the region functions by building small regions, combining or moving them, and reading
 * back their kind, bounding box and rectangles. RectsOf reads a region through GetRegionData, and
 * RowSpans turns that list into one span per pixel row for the curved shapes. TRegion deletes its
 * handle when it goes out of scope, so a test holds a raw handle just where the deletion itself is
 * under test.
 */
#include "Graphics.Regions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace {

// The region's rectangles as GetRegionData gives them.
std::vector<TRect> RectsOf(HRGN Region)
{
    // With no buffer the call returns the byte count it needs; the second call must then be given
    // a buffer of that size.
    const Cardinal Size = GetRegionData(Region, 0, nullptr);
    std::vector<Byte> Data(Size);
    auto* RegionData = reinterpret_cast<RGNDATA*>(Data.data());
    EXPECT_EQ(GetRegionData(Region, Size, RegionData), Size);
    const auto* First = reinterpret_cast<const TRect*>(Data.data() + sizeof(RGNDATAHEADER));
    return {First, First + RegionData->rdh.nCount};
}

// Each row's span [left, right) of a region made of one-row-high rectangles.
std::vector<std::pair<Integer, Integer>> RowSpans(HRGN Region, Integer Top, Integer Bottom)
{
    // Rows that no rectangle touches keep {0, 0}. A row covered by two rectangles would keep just
    // the later one, so this suits shapes with one span per row.
    std::vector<std::pair<Integer, Integer>> Spans(size_t(Bottom - Top), {0, 0});
    for (const TRect& R : RectsOf(Region))
        for (Integer Y = R.Top; Y < R.Bottom; ++Y)
            Spans[size_t(Y - Top)] = {R.Left, R.Right};
    return Spans;
}

struct TRegionDeleter
{
    void operator()(HRGN__* Region) const { DeleteObject(Region); }
};
using TRegion = std::unique_ptr<HRGN__, TRegionDeleter>;

TRegion Rgn(Integer L, Integer T, Integer R, Integer B)
{
    return TRegion(CreateRectRgn(L, T, R, B));
}

} // namespace

TEST(Regions, CombineGivesTheSetAlgebraAndTheKindOfTheResult)
{
    struct TCase
    {
        Integer Mode;
        Integer Kind;
        // Compared as a list, so the order counts: bands from top to bottom, and left to right
        // within a band, as in the two pieces of the RGN_XOR middle band.
        std::vector<TRect> Rects;
    };
    // A = (0, 0, 10, 10), B = (5, 5, 15, 15)
    const TCase Cases[] = {
        {RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
        {RGN_OR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {RGN_XOR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        {RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
        {RGN_COPY, SIMPLEREGION, {{0, 0, 10, 10}}},
    };
    const TRegion A = Rgn(0, 0, 10, 10), B = Rgn(5, 5, 15, 15);
    for (const TCase& Case : Cases) {
        const TRegion Target = Rgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(Target.get(), A.get(), B.get(), Case.Mode), Case.Kind) << Case.Mode;
        EXPECT_EQ(RectsOf(Target.get()), Case.Rects) << Case.Mode;
    }
    const TRegion Disjoint = Rgn(20, 20, 30, 30), Target = Rgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(Target.get(), A.get(), Disjoint.get(), RGN_AND), NULLREGION);
    // Zero is not a combine mode, and RGN_OR needs its second source; both calls report ERROR.
    EXPECT_EQ(CombineRgn(A.get(), A.get(), B.get(), 0), ERROR);
    EXPECT_EQ(CombineRgn(A.get(), A.get(), nullptr, RGN_OR), ERROR);
}

TEST(Regions, RectanglesAreNormalisedAndCutToTheCoordinateLimit)
{
    const TRegion Swapped = Rgn(10, 8, 2, 4);
    RECT Box;
    EXPECT_EQ(GetRgnBox(Swapped.get(), &Box), SIMPLEREGION);
    EXPECT_EQ(Box, TRect(2, 4, 10, 8));

    const TRegion Huge = Rgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(GetRgnBox(Huge.get(), &Box), SIMPLEREGION);
    EXPECT_EQ(Box, TRect(-(1 << 27), -(1 << 27), 1 << 27, 1 << 27));
    // The right edge already lies on the limit of 1 << 27, so a move by 1 is refused, and the
    // region must stay where it was.
    EXPECT_EQ(OffsetRgn(Huge.get(), 1, 0), ERROR);
    EXPECT_EQ(GetRgnBox(Huge.get(), &Box), SIMPLEREGION);
    EXPECT_EQ(Box.Left, -(1 << 27));

    const TRegion Empty = Rgn(3, 3, 3, 9);
    EXPECT_EQ(GetRgnBox(Empty.get(), &Box), NULLREGION);
    EXPECT_EQ(Box, TRect());
}

TEST(Regions, QueriesAnswerForTheirRegion)
{
    const TRegion A = Rgn(0, 0, 10, 10);
    EXPECT_TRUE(PtInRegion(A.get(), 0, 0));
    EXPECT_TRUE(PtInRegion(A.get(), 9, 9));
    EXPECT_FALSE(PtInRegion(A.get(), 10, 9));
    // Right and bottom edges are exclusive: A ends before x = 10, so a rectangle starting there
    // shares no pixel, while one starting at (9, 9) shares exactly one.
    const RECT Touching(10, 0, 20, 10), Overlapping(9, 9, 20, 20);
    EXPECT_FALSE(RectInRegion(A.get(), &Touching));
    EXPECT_TRUE(RectInRegion(A.get(), &Overlapping));

    // Two halves that meet at x = 5 must merge into a single rectangle, since equality is about
    // the area and not about how it was built.
    const TRegion B = Rgn(0, 0, 5, 10), C = Rgn(5, 0, 10, 10), Union = Rgn(0, 0, 0, 0);
    CombineRgn(Union.get(), B.get(), C.get(), RGN_OR);
    EXPECT_TRUE(EqualRgn(A.get(), Union.get()));
    EXPECT_EQ(OffsetRgn(Union.get(), 1, 0), SIMPLEREGION);
    EXPECT_FALSE(EqualRgn(A.get(), Union.get()));
    EXPECT_TRUE(SetRectRgn(Union.get(), 0, 0, 10, 10));
    EXPECT_TRUE(EqualRgn(A.get(), Union.get()));
}

TEST(Regions, RegionDataRoundTrips)
{
    const TRegion A = Rgn(0, 0, 10, 10), B = Rgn(5, 5, 15, 15), Union = Rgn(0, 0, 0, 0);
    CombineRgn(Union.get(), A.get(), B.get(), RGN_OR);
    const Cardinal Size = GetRegionData(Union.get(), 0, nullptr);
    // A header of 32 bytes and three rectangles of 16 bytes each, 80 in all.
    EXPECT_EQ(Size, 32u + 3 * 16);
    std::vector<Byte> Data(Size);
    auto* RegionData = reinterpret_cast<RGNDATA*>(Data.data());
    EXPECT_EQ(GetRegionData(Union.get(), Size - 1, RegionData), 0u);
    EXPECT_EQ(GetRegionData(Union.get(), Size, RegionData), Size);
    EXPECT_EQ(RegionData->rdh.dwSize, 32u);
    EXPECT_EQ(RegionData->rdh.iType, RDH_RECTANGLES);
    EXPECT_EQ(RegionData->rdh.rcBound, TRect(0, 0, 15, 15));

    const TRegion Copy(ExtCreateRegion(nullptr, Size, RegionData));
    EXPECT_TRUE(EqualRgn(Copy.get(), Union.get()));
    // One byte less than the header's rectangle count calls for is refused, as is a type other
    // than RDH_RECTANGLES below.
    EXPECT_EQ(ExtCreateRegion(nullptr, Size - 1, RegionData), nullptr);
    RegionData->rdh.iType = 2;
    EXPECT_EQ(ExtCreateRegion(nullptr, Size, RegionData), nullptr);
}

TEST(Regions, EllipticRegionHoldsThePixelsWhoseCentreIsInside)
{
    // A 10 x 10 circle: rows are symmetric top to bottom and left to right, widest in the middle.
    const TRegion Circle(CreateEllipticRgn(0, 0, 10, 10));
    const auto Spans = RowSpans(Circle.get(), 0, 10);
    // Row 0 has its centre at y = 0.5, 4.5 above the circle's centre. The half width there is
    // sqrt(25 - 20.25), about 2.18, so the pixel centres from 3.5 to 6.5 are inside, which is the
    // span [3, 7).
    const std::vector<std::pair<Integer, Integer>> Expected = {{3, 7},  {1, 9},  {1, 9}, {0, 10}, {0, 10},
                                                               {0, 10}, {0, 10}, {1, 9}, {1, 9},  {3, 7}};
    EXPECT_EQ(Spans, Expected);
    RECT Box;
    EXPECT_EQ(GetRgnBox(Circle.get(), &Box), COMPLEXREGION);
    EXPECT_EQ(Box, TRect(0, 0, 10, 10));

    // A rounded rectangle with 4 x 4 corners keeps its straight middle rows whole.
    const TRegion Rounded(CreateRoundRectRgn(0, 0, 20, 10, 4, 4));
    const auto RoundedSpans = RowSpans(Rounded.get(), 0, 10);
    // The corner ellipse has radius 2. In the top row its edge lies at about x = 0.68, past the
    // centre of pixel 0, so the row starts at 1 and ends at 19.
    EXPECT_EQ(RoundedSpans.front(), std::make_pair(1, 19));
    EXPECT_EQ(RoundedSpans[5], std::make_pair(0, 20));
    EXPECT_EQ(RoundedSpans.back(), std::make_pair(1, 19));

    // Without corners it is the rectangle; an oversized region fails.
    const TRegion Square(CreateRoundRectRgn(0, 0, 5, 5, 0, 0)), Plain = Rgn(0, 0, 5, 5);
    EXPECT_TRUE(EqualRgn(Square.get(), Plain.get()));
    EXPECT_EQ(CreateEllipticRgn(0, 0, 100000, 10), nullptr);
    EXPECT_EQ(GetLastError(), ENOMEM);
}

TEST(Regions, DeletedHandlesAreDead)
{
    // A raw handle, because the test deletes it itself and goes on using the value afterwards.
    HRGN Region = CreateRectRgn(0, 0, 1, 1);
    EXPECT_TRUE(DeleteObject(Region));
    EXPECT_FALSE(DeleteObject(Region));
    EXPECT_EQ(GetLastError(), EINVAL);
    RECT Box;
    EXPECT_EQ(GetRgnBox(Region, &Box), ERROR);
    EXPECT_FALSE(PtInRegion(Region, 0, 0));
    // A new region does not revive the old handle.
    const TRegion Next = Rgn(0, 0, 1, 1);
    EXPECT_NE(Next.get(), Region);
    EXPECT_EQ(GetRgnBox(Region, &Box), ERROR);
}
