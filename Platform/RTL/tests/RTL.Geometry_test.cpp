/*
 * Checks rectangle and point arithmetic, partly at compile time, with right and bottom edges lying
 * outside the rectangle.
 */
#include "RTL.Geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(Geometry, RectanglesExcludeTheirRightAndBottomEdges)
{
    // Bounds takes a corner and a size, Rect takes four edges: 10 + 30 and 20 + 40 give the edges
    // 40 and 60.
    constexpr TRect R = Bounds(10, 20, 30, 40);
    static_assert(R == Rect(10, 20, 40, 60) && R.Width() == 30 && R.Height() == 40);
    static_assert(R.Size() == TSize{30, 40} && R.TopLeft() == Point(10, 20) &&
                  R.CenterPoint() == Point(25, 40));
    EXPECT_TRUE(R.Contains({10, 20}));
    EXPECT_FALSE(R.Contains({40, 30}));
    EXPECT_FALSE(R.Contains({20, 60}));
    EXPECT_TRUE(Rect(5, 5, 5, 9).IsEmpty());
    EXPECT_TRUE(Rect(5, 5, 4, 9).IsEmpty());
}

TEST(Geometry, IntersectionUnionOffsetAndInflate)
{
    const TRect A(0, 0, 10, 10);
    const TRect B(5, 5, 20, 8);
    EXPECT_EQ(TRect::Intersect(A, B), Rect(5, 5, 10, 8));
    EXPECT_EQ(TRect::Intersect(A, Rect(10, 0, 20, 10)), TRect()); // touching edges share nothing
    EXPECT_FALSE(A.IntersectsWith(Rect(10, 0, 20, 10)));
    EXPECT_EQ(TRect::Union(A, B), Rect(0, 0, 20, 10));
    // An empty rectangle is ignored; counting its corner at the origin would give (0, 0, 20, 8).
    EXPECT_EQ(TRect::Union(TRect(), B), B);
    TRect C = A;
    C.Offset(3, -2);
    EXPECT_EQ(C, Rect(3, -2, 13, 8));
    C.Inflate(1, 2);
    EXPECT_EQ(C, Rect(2, -4, 14, 10));
    EXPECT_EQ(Point(1, 2) + Point(3, 4) - Point(1, 1), Point(3, 5));
}

} // namespace
