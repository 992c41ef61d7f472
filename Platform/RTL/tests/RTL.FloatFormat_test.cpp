/*
 * Checks how doubles become text, from the raw decimal digits up to whole formatted strings.
 * FloatToDecimal yields digits and an exponent, FloatToStr, FloatToStrF and FormatFloat are
 * checked for layout and separators, and FloatToShortestStr is compared with a slower search that
 * reads its own text back. The two settings objects at the top are shared by the tests, so one
 * value can be checked with a point and with a comma as decimal separator.
 */
#include "RTL.Conversions.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

const TFormatSettings& Invariant()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid in every test.
    static const TFormatSettings S = TFormatSettings::Invariant();
    return S;
}

const TFormatSettings& German()
{
    static const TFormatSettings S = TFormatSettings::Create("de_DE");
    return S;
}

TEST(FloatToStr, GeneralFifteenDigits)
{
    struct Case
    {
        double Value;
        const char16_t* Expected;
    };
    // General format keeps at most 15 significant digits, which is why 0.1 + 0.2 shows as 0.3.
    // Fixed notation ends where the integer part would need a 16th digit: 123456789012345 is
    // written out, while 1e15 becomes 1E15. On the small side 0.0001 is still fixed and 0.00001 is
    // not. Negative zero loses its sign.
    const Case Cases[] = {
        {0.0, u"0"},
        {-0.0, u"0"},
        {1.0, u"1"},
        {-2.5, u"-2.5"},
        {0.1, u"0.1"},
        {1.0 / 3.0, u"0.333333333333333"},
        {2.0 / 3.0, u"0.666666666666667"},
        {123456789012345.0, u"123456789012345"},
        {1e15, u"1E15"},
        {1.5e20, u"1.5E20"},
        {0.0001, u"0.0001"},
        {0.00001, u"1E-5"},
        {1.23e-10, u"1.23E-10"},
        {0.1 + 0.2, u"0.3"},
        {9.9999999999999999, u"10"},
        {std::numeric_limits<double>::infinity(), u"INF"},
        {-std::numeric_limits<double>::infinity(), u"-INF"},
        {std::nan(""), u"NAN"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(FloatToStr(C.Value, Invariant()), C.Expected) << C.Value;
    EXPECT_EQ(FloatToStr(-2.5, German()), u"-2,5");
}

TEST(FloatToStrF, FormatsAndPrecision)
{
    EXPECT_EQ(FloatToStrF(1234.5678, TFloatFormat::ffFixed, 15, 2, Invariant()), u"1234.57");
    EXPECT_EQ(FloatToStrF(1234.5678, TFloatFormat::ffNumber, 15, 1, Invariant()), u"1,234.6");
    // In exponent format the precision counts significant digits and the last number is the least
    // count of exponent digits: 4 and 2 turn 1234.5678 into 1.235E+03.
    EXPECT_EQ(FloatToStrF(1234.5678, TFloatFormat::ffExponent, 4, 2, Invariant()), u"1.235E+03");
    EXPECT_EQ(FloatToStrF(0.0, TFloatFormat::ffExponent, 3, 0, Invariant()), u"0.00E+0");
    EXPECT_EQ(FloatToStrF(1234.5678, TFloatFormat::ffGeneral, 6, 0, Invariant()), u"1234.57");
    EXPECT_EQ(FloatToStrF(0.999, TFloatFormat::ffFixed, 15, 0, Invariant()), u"1");
    // 1e20 has 21 integer digits, more than the precision of 15, so fixed format gives way to
    // scientific notation and the two decimals are dropped.
    EXPECT_EQ(FloatToStrF(1e20, TFloatFormat::ffFixed, 15, 2, Invariant()), u"1E20");
    // Sign and symbol placement come from the settings: the invariant ones put a negative amount
    // in parentheses, the German ones put the symbol after the number.
    EXPECT_EQ(FloatToStrF(-5.0, TFloatFormat::ffCurrency, 15, 2, Invariant()), u"(\u00A45.00)");
    EXPECT_EQ(FloatToStrF(5.0, TFloatFormat::ffCurrency, 15, 2, German()), u"5,00 \u20AC");
}

TEST(FormatFloat, SectionPatterns)
{
    struct Case
    {
        const char16_t* Pattern;
        double Value;
        const char16_t* Expected;
    };
    // Sections stand for positive, negative and zero values. The section is settled after
    // rounding: 0.01 under 0.0 rounds to zero and so takes the third one. An empty second section
    // falls back to the first with a minus sign. Surplus integer digits are kept, as in 12345
    // under 000, and literals may sit between digit places, so 1234 under 00-00 gives 12-34. An
    // empty pattern gives the general text.
    const Case Cases[] = {
        {u"0.00", 3.14159, u"3.14"},
        {u"0.00", -3.14159, u"-3.14"},
        {u"0.00", 0.005, u"0.01"},
        {u"000", 7, u"007"},
        {u"000", 12345, u"12345"},
        {u"#,##0", 1234567, u"1,234,567"},
        {u"#,##0.00", 1234.5, u"1,234.50"},
        {u"#,##0", 12, u"12"},
        {u"#.##", 0.5, u".5"},
        {u"0.##", 1, u"1"},
        {u"0.0#", 1.234, u"1.23"},
        {u"0.00E+00", 12345, u"1.23E+04"},
        {u"0.00E-00", 0.00012, u"1.20E-04"},
        {u"0.00E-00", 12345, u"1.23E04"},
        {u"0.0;(0.0)", -2.5, u"(2.5)"},
        {u"0.0;(0.0);'zero'", 0, u"zero"},
        {u"0.0;(0.0);'zero'", 0.01, u"zero"},
        {u"0.0;;'zero'", -1, u"-1.0"},
        {u"'Total: '0 \"pcs\"", 5, u"Total: 5 pcs"},
        {u"00-00", 1234, u"12-34"},
        {u"", 2.5, u"2.5"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(FormatFloat(C.Pattern, C.Value, Invariant()), C.Expected)
            << testing::PrintToString(UnicodeString(C.Pattern)) << " " << C.Value;
    EXPECT_EQ(FormatFloat(u"#,##0.00", 1234.5, German()), u"1.234,50");
}

TEST(FloatToDecimal, RoundsHalfAwayFromZeroOnTheExactValue)
{
    // The digits read as a fraction scaled by a power of ten: "13" with exponent 0 is 0.13. The
    // second argument limits significant digits, the third limits decimals.
    TFloatRec R = FloatToDecimal(0.125, 18, 2);
    EXPECT_EQ(R.Digits, "13");
    EXPECT_EQ(R.Exponent, 0);
    R = FloatToDecimal(2.675, 18, 2); // 2.67499999999999982236431605997495353221893310546875
    EXPECT_EQ(R.Digits, "267");
    // Rounding to three digits carries into a new place: 999.5 becomes 1000, stored as "1" with
    // exponent 4 because trailing zeros are dropped.
    R = FloatToDecimal(999.5, 3);
    EXPECT_EQ(R.Digits, "1");
    EXPECT_EQ(R.Exponent, 4);
    // A value that rounds away entirely leaves no digits.
    R = FloatToDecimal(0.004, 18, 2);
    EXPECT_TRUE(R.Digits.empty());
    EXPECT_FALSE(R.Negative);
}

// Values on or next to a halfway point, beyond a double's 15 digits, at the ends of the range and below
// a power of ten: the digits are those of the exact binary value, rounded once.
TEST(FloatToDecimal, HalfwayAndLargeValuesRoundAsTheirExactExpansion)
{
    struct TCase
    {
        double Value;
        int Precision;
        int Decimals;
        const char* Digits;
        int Exponent;
    };
    // Rows with Decimals of -1 are limited by Precision alone. Neighbouring rows show why the
    // exact value matters: 1.005 is stored slightly below the half and gives 1.00, while 0.005 is
    // stored slightly above and gives 0.01. Rounding first to 15 digits and then to 2 decimals
    // would turn 1.005 into 1.01.
    const TCase Cases[] = {
        {0.125, 18, 2, "13", 0},
        {0.375, 18, 2, "38", 0},
        {2.5, 18, 0, "3", 1},
        {8.5, 1, -1, "9", 1},
        {1.25, 2, -1, "13", 1},
        {1.005, 18, 2, "1", 1}, // 1.00499999999999989...
        {1.015, 18, 2, "101", 1},
        {0.045, 18, 2, "4", -1}, // 0.04499999999999999833...
        {0.005, 18, 2, "1", -1}, // 0.00500000000000000010...
        {0.0005, 18, 3, "1", -2},
        {99.995, 18, 2, "1", 3},
        {999.995, 18, 2, "1", 4},
        {1023.995, 18, 2, "1024", 4},
        {3.814697265625, 18, 2, "381", 1},
        {0.1, 16, -1, "1", 0},
        {0.1, 17, -1, "10000000000000001", 0},
        {0.1, 18, -1, "100000000000000006", 0},
        {123456789012345.675, 18, 2, "12345678901234567", 15},
        {4503599627370495.5, 18, 0, "4503599627370496", 16},
        {9.999999999999999e22, 18, 2, "999999999999999916", 23},
        {1e23, 18, 2, "999999999999999916", 23}, // the double just below 10^23
        {1e23, 15, -1, "1", 24},
        {1.7976931348623157e308, 18, -1, "179769313486231571", 309},
        {5e-324, 18, -1, "494065645841246544", -323},
        {1e-320, 3, -1, "1", -319},
    };
    for (const TCase& C : Cases) {
        // The value is negated to show that rounding goes by magnitude. No row rounds to zero, so
        // the sign must survive in each.
        const TFloatRec R = FloatToDecimal(-C.Value, C.Precision, C.Decimals);
        EXPECT_EQ(R.Digits, C.Digits) << C.Value << " " << C.Precision << " " << C.Decimals;
        EXPECT_EQ(R.Exponent, C.Exponent) << C.Value;
        EXPECT_TRUE(R.Negative);
    }
    EXPECT_EQ(FormatFloat(u"0.00", 1.005, Invariant()), u"1.00");
    EXPECT_EQ(FormatFloat(u"0.00", 0.125, Invariant()), u"0.13");
    EXPECT_EQ(FormatFloat(u"0.00", 1023.995, Invariant()), u"1024.00");
}

// What the shortest text was first made as: each precision's text read back until one gives the value.
UnicodeString ShortestByReadingBack(double AValue, const TFormatSettings& ASettings)
{
    for (int Precision = 15;; ++Precision) {
        UnicodeString Text = FloatToStrF(AValue, TFloatFormat::ffGeneral, Precision, 0, ASettings);
        double Back = 0;
        // Seventeen significant digits identify any finite double, so that text is returned
        // without being read back. The limit also ends the loop for NaN, which never equals
        // itself.
        if (Precision == 17 || (TryStrToFloat(Text, Back, ASettings) && Back == AValue)) return Text;
    }
}

// The shortest digits are taken as the 15 digits where they are few enough: the same texts as reading
// back, at the ends of the range, below and above powers of ten and two, on halves, and at random.
TEST(FloatToShortestStr, GivesTheTextOfTheFirstPrecisionThatReadsBack)
{
    struct TCase
    {
        double Value;
        const char16_t* Expected;
    };
    // Shortest means the first of 15, 16 or 17 digits that reads back, not the fewest possible:
    // 5e-324 would read back too, yet the 15-digit text is expected. One third needs 16 digits and
    // 0.1 + 0.2 needs 17.
    const TCase Cases[] = {
        {0.5, u"0.5"},
        {-999.5, u"-999.5"},
        {0.1 + 0.2, u"0.30000000000000004"},
        {1.0 / 3.0, u"0.3333333333333333"},
        {1e15, u"1E15"},
        {1e16, u"1E16"},
        {1e-5, u"1E-5"},
        {0.0001, u"0.0001"},
        {123456789012345.0, u"123456789012345"},
        {5e-324, u"4.94065645841247E-324"},
        {0.0, u"0"},
        {-0.0, u"0"},
        {std::numeric_limits<double>::infinity(), u"INF"},
        {std::nan(""), u"NAN"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(FloatToShortestStr(C.Value, Invariant()), C.Expected) << C.Value;
    EXPECT_EQ(FloatToShortestStr(-2.5, German()), u"-2,5");

    using TLimits = std::numeric_limits<double>;
    std::vector<double> Values = {TLimits::max(),
                                  TLimits::min(),
                                  TLimits::denorm_min(),
                                  9007199254740993.0,
                                  4503599627370495.5,
                                  0.1,
                                  0.2,
                                  0.7,
                                  1.1,
                                  2.675,
                                  1e23,
                                  9.999999999999999e22};
    // The lowest exponents underflow to zero, so zero and its nearest neighbour are covered too.
    // At the top, 1.5 times 1e308 is still finite.
    for (int Exponent = -325; Exponent <= 308; ++Exponent) {
        const double Power = std::pow(10.0, Exponent);
        for (const double Value : {Power, std::nextafter(Power, 0.0), std::nextafter(Power, HUGE_VAL),
                                   Power * 1.5, Power * 0.123456789012345, Power / 3})
            Values.push_back(Value);
    }
    // From the smallest subnormal, 2^-1074, to the largest finite power of two. The gap between
    // doubles changes at a power of two, so its neighbours lie at unequal distances.
    for (int Exponent = -1074; Exponent <= 1023; ++Exponent) {
        const double Power = std::ldexp(1.0, Exponent);
        Values.insert(Values.end(), {Power, std::nextafter(Power, 0.0), std::nextafter(Power, HUGE_VAL)});
    }
    for (int I = -2000; I <= 2000; ++I)
        Values.insert(Values.end(), {I + 0.5, I / 10.0, I / 100.0, I / 7.0});
    // The fixed seed gives the same sequence in each run, so a failure can be repeated.
    std::mt19937_64 Random(147);
    for (int I = 0; I < 50000; ++I) {
        // Random bits rather than a random range spread the values over all exponents. Infinities
        // and NaNs that turn up are left out.
        const double Value = std::bit_cast<double>(UInt64(Random()));
        if (std::isfinite(Value)) Values.push_back(Value);
    }
    for (const double Value : Values) {
        // The bit pattern is printed because default stream output has too few digits to identify
        // the double. The negated value goes through the German settings, which covers the sign
        // and the comma in the same pass.
        ASSERT_EQ(FloatToShortestStr(Value, Invariant()), ShortestByReadingBack(Value, Invariant()))
            << std::bit_cast<UInt64>(Value);
        ASSERT_EQ(FloatToShortestStr(-Value, German()), ShortestByReadingBack(-Value, German()))
            << std::bit_cast<UInt64>(Value);
    }
}

} // namespace
