/*
 * Checks rounding, truncation and random numbers against fixed results and bounds. Round, Trunc
 * and Frac are compared with listed values, while Random is drawn many times after one Randomize
 * call.
 */
#include "RTL.Exceptions.h"
#include "RTL.Math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TEST(Math, RoundTiesToEvenAndTruncTowardsZero)
{
    struct Case
    {
        double Value;
        Int64 Rounded;
        Int64 Truncated;
    };
    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 and truncating would give 1,
    // so this case catches that shortcut.
    const Case Cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 3},
        {-2.5, -2, -2},
        {-3.5, -4, -3},
        {0.49999999999999994, 0, 0},
        {1.7, 2, 1},
        {-1.7, -2, -1},
        {0.0, 0, 0},
        {9.0e18, 9000000000000000000, 9000000000000000000},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(Round(C.Value), C.Rounded) << C.Value;
        EXPECT_EQ(Trunc(C.Value), C.Truncated) << C.Value;
    }
    EXPECT_DOUBLE_EQ(Frac(-1.25), -0.25);
    EXPECT_DOUBLE_EQ(Frac(3.75), 0.75);
}

TEST(Math, RoundRefusesWhatHasNoInt64)
{
    // 9223372036854775808 is 2^63, one past the largest Int64, so it is refused; -2^63 is exactly
    // the smallest and must pass.
    for (double V : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e19,
                     -1e19, 9223372036854775808.0}) {
        EXPECT_THROW((void)Round(V), EInvalidOp) << V;
        EXPECT_THROW((void)Trunc(V), EInvalidOp) << V;
    }
    EXPECT_EQ(Trunc(-9223372036854775808.0), std::numeric_limits<Int64>::min());
}

} // namespace

TEST(RTLMath, RandomStaysInTheUnitInterval)
{
    Randomize();
    double Low = 1, High = 0;
    for (int I = 0; I < 10000; ++I) {
        const double Value = Random();
        ASSERT_GE(Value, 0.0);
        ASSERT_LT(Value, 1.0);
        Low = std::min(Low, Value);
        High = std::max(High, Value);
    }
    // With 10000 even draws, the chance that none falls below 0.01 is 0.99^10000, practically
    // zero.
    EXPECT_LT(Low, 0.01);
    EXPECT_GT(High, 0.99);
}
