/*
 * Checks how a position range is classified, shown as text and compared with a tolerance, and that
 * freeing a buffer clears the pointer and lowers the byte count once.
 */
#include "XEV.Types.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(XEVTypes, PositionRangeKindsAndTexts)
{
    struct TCase
    {
        float Start, Finish;
        TXEVPositionRangeKind Kind;
        UnicodeString Text;
    };
    // A negative start means no range, a finish not after the start means a point, and hours
    // appear only when needed: 3725 s is 3600 + 2 * 60 + 5, so 1:02:05.
    const TCase Cases[] = {
        {-1, 10, TXEVPositionRangeKind::prkNone, u""},
        {10, 5, TXEVPositionRangeKind::prkPoint, u"0:10 - ???"},
        {65, 65, TXEVPositionRangeKind::prkPoint, u"1:05 - ???"},
        {65, 130, TXEVPositionRangeKind::prkRange, u"1:05 - 2:10"},
        {0, 3725, TXEVPositionRangeKind::prkRange, u"0:00 - 1:02:05"},
    };
    for (const TCase& Case : Cases) {
        const TXEVPositionRange Range{Case.Start, Case.Finish};
        EXPECT_EQ(Range.Kind(), Case.Kind) << Case.Start;
        EXPECT_EQ(Range.ToText(), Case.Text) << Case.Start;
    }
}

TEST(XEVTypes, PositionRangesEqualWithinAHundredth)
{
    const TXEVPositionRange A{10, 20};
    EXPECT_TRUE(A.Equals({10.005f, 19.995f}));
    EXPECT_TRUE(A.NotEquals({10.05f, 20}));
    // Two points are equal by their start; their finish still counts.
    EXPECT_FALSE(TXEVPositionRange({10, 5}).Equals({10, 10}));
    EXPECT_TRUE(TXEVPositionRange({-1, 3}).Equals({-1, 3}));
}

TEST(XEVTypes, FreeBufferCountsAndClears)
{
    void* Buffer = std::malloc(64);
    // Read after the allocation, so the difference below comes from FreeBuffer alone. The second
    // call gets the cleared pointer and must not count again.
    const Int64 Before = XEVAllocatedBytes();
    FreeBuffer(64, Buffer);
    EXPECT_EQ(Buffer, nullptr);
    EXPECT_EQ(XEVAllocatedBytes(), Before - 64);
    FreeBuffer(64, Buffer);
    EXPECT_EQ(XEVAllocatedBytes(), Before - 64);
}
