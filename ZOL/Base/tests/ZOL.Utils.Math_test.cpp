/*
 * Checks the integer helpers and the FPU mask setup against fixed values. MulDiv rounds halves
 * away from zero and answers -1 on failure, while MulDiv64 rounds halves to even, saturates on
 * overflow and answers 0 for a zero divisor, so neither can stand in for the other.
 */
#include "ZOL.Utils.Math.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <xmmintrin.h>

namespace {

TEST(ByteOrder, SwapsAndHalves)
{
    EXPECT_EQ(Swap16(0x1234), 0x3412);
    EXPECT_EQ(Swap32(0x12345678u), 0x78563412u);
    EXPECT_EQ(Swap64(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(High32(0x1122334455667788ll), 0x11223344u);
    EXPECT_EQ(Low32(0x1122334455667788ll), 0x55667788u);
    // The low half comes first, and its top bit must not spread into the high half.
    EXPECT_EQ(MakeInt64(0x80000000u, 0), 0x0000000080000000ll);
    for (Int64 X :
         {Int64(0), Int64(-1), INT64_MIN, INT64_MAX, Int64(0x7FFFFFFF80000000ll), Int64(-12345678901ll)})
        EXPECT_EQ(MakeInt64(Low32(X), High32(X)), X) << X;
}

TEST(MulDiv, RoundsToNearestAndFailsWithMinusOne)
{
    struct Case
    {
        Integer A, B, C, Expected;
    };
    // 11 * 144 / 96 is 16.5 and gives 17. 65536 * 65536 / 2 is one above INT_MAX, so it gives -1,
    // which -1 * 1 / 2 also gives as a regular result.
    const Case Cases[] = {
        {10, 144, 96, 15},
        {11, 144, 96, 17},
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 1, -2, -2},
        {-3, -1, -2, -2},
        {100, 96, 96, 100},
        {7, 0, 3, 0},
        {5, 5, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, 1, 1, INT_MIN},
        {65536, 65536, 2, -1},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(MulDiv(C.A, C.B, C.C), C.Expected) << C.A << "*" << C.B << "/" << C.C;
}

TEST(MulDiv64, RoundsHalfToEven)
{
    EXPECT_EQ(MulDiv64(5, 1, 2), 2);
    EXPECT_EQ(MulDiv64(7, 1, 2), 4);
    EXPECT_EQ(MulDiv64(-5, 1, 2), -2);
    EXPECT_EQ(MulDiv64(1000, 3, 4), 750);
    EXPECT_EQ(MulDiv64(123, 456, 0), 0);
    EXPECT_EQ(MulDiv64(INT64_MAX, 4, 1), INT64_MAX);
    EXPECT_EQ(MulDiv64(INT64_MIN, 4, 1), INT64_MIN);
}

TEST(FPU, AllSixExceptionsAreMasked)
{
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    _mm_setcsr(_mm_getcsr() & ~0x0100u);
    zoMaskFPUExceptions();
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(_mm_getcsr() & 0x1F80u, 0x1F80u);
    // volatile keeps the division at run time, where an unmasked exception would trap.
    volatile double Zero = 0.0;
    EXPECT_TRUE(std::isinf(1.0 / Zero));
}

} // namespace
