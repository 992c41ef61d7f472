#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const TFormatSettings& Invariant()
{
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
    EXPECT_EQ(FloatToStrF(1234.5678, TFloatFormat::ffExponent, 4, 2, Invariant()), u"1.235E+03");
    EXPECT_EQ(FloatToStrF(0.0, TFloatFormat::ffExponent, 3, 0, Invariant()), u"0.00E+0");
    EXPECT_EQ(FloatToStrF(1234.5678, TFloatFormat::ffGeneral, 6, 0, Invariant()), u"1234.57");
    EXPECT_EQ(FloatToStrF(0.999, TFloatFormat::ffFixed, 15, 0, Invariant()), u"1");
    EXPECT_EQ(FloatToStrF(1e20, TFloatFormat::ffFixed, 15, 2, Invariant()), u"1E20");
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
    TFloatRec R = FloatToDecimal(0.125, 18, 2);
    EXPECT_EQ(R.Digits, "13");
    EXPECT_EQ(R.Exponent, 0);
    R = FloatToDecimal(2.675, 18, 2);  // 2.67499999999999982236431605997495353221893310546875
    EXPECT_EQ(R.Digits, "267");
    R = FloatToDecimal(999.5, 3);
    EXPECT_EQ(R.Digits, "1");
    EXPECT_EQ(R.Exponent, 4);
    R = FloatToDecimal(0.004, 18, 2);
    EXPECT_TRUE(R.Digits.empty());
    EXPECT_FALSE(R.Negative);
}

} // namespace
