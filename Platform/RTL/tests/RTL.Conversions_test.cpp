/*
 * Checks conversions between numbers and text: integers to decimal and hex, text to integers, and
 * text to doubles under given format settings. The parsing tests run tables of text, expected
 * validity and expected value through the Try functions, then check that the raising forms throw
 * EConvertError. The last test takes strtod_l in the C locale as its reference and compares
 * results bit by bit.
 */
#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"
#include "RTL.FormatSettings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace {

TEST(IntToStr, AndHex)
{
    EXPECT_EQ(IntToStr(Integer(-2147483647 - 1)), u"-2147483648");
    EXPECT_EQ(IntToStr(Int64(9223372036854775807)), u"9223372036854775807");
    EXPECT_EQ(UIntToStr(UInt64(18446744073709551615ull)), u"18446744073709551615");
    EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), u"-9223372036854775808");
    EXPECT_EQ(IntToStr(0), u"0");
    EXPECT_EQ(UIntToStr(0), u"0");
    EXPECT_EQ(IntToHex(Integer(255), 4), u"00FF");
    // The second argument is a minimum width: 255 at width 4 is padded to 00FF, while -1 at width
    // 2 still gives all eight digits of its 32-bit pattern.
    EXPECT_EQ(IntToHex(Integer(-1), 2), u"FFFFFFFF");
    EXPECT_EQ(IntToHex(Int64(-1), 0), u"FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(Cardinal(0), 0), u"0");
}

TEST(StrToInt, AcceptsThePlatformSyntax)
{
    struct Case
    {
        const char16_t* Text;
        bool Valid;
        Int64 Value;
    };
    // Hex text may fill all 32 bits and is read as a bit pattern, so $FFFFFFFF gives -1, while
    // decimal 2147483648 is one past the maximum and fails. Leading blanks pass but a trailing one
    // does not.
    const Case Cases[] = {
        {u"0", true, 0},
        {u"123", true, 123},
        {u"  -45", true, -45},
        {u"+7", true, 7},
        {u"$FF", true, 255},
        {u"0x1f", true, 31},
        {u"-$10", true, -16},
        {u"$FFFFFFFF", true, -1},
        {u"2147483647", true, 2147483647},
        {u"-2147483648", true, -2147483648LL},
        {u"2147483648", false, 0},
        {u"$100000000", false, 0},
        {u"99999999999999999999", false, 0},
        {u"", false, 0},
        {u"-", false, 0},
        {u"$", false, 0},
        {u"12 ", false, 0},
        {u"1.5", false, 0},
        {u"abc", false, 0},
    };
    for (const auto& C : Cases) {
        Integer V = 0;
        EXPECT_EQ(TryStrToInt(C.Text, V), C.Valid) << testing::PrintToString(UnicodeString(C.Text));
        // V is compared for accepted texts alone, so the table sets no rule for what a failed
        // parse leaves in it.
        if (C.Valid) {
            EXPECT_EQ(V, C.Value);
        }
    }
    Int64 V64 = 0;
    EXPECT_TRUE(TryStrToInt64(u"-9223372036854775808", V64));
    EXPECT_EQ(V64, INT64_MIN);
    EXPECT_FALSE(TryStrToInt64(u"9223372036854775808", V64));
    EXPECT_TRUE(TryStrToInt64(u"$FFFFFFFFFFFFFFFF", V64));
    EXPECT_EQ(V64, -1);
    EXPECT_TRUE(TryStrToInt64(u"2147483648", V64));
    EXPECT_EQ(StrToIntDef(u"x", -3), -3);
}

TEST(StrToInt, RaisesWithThePlatformMessage)
{
    try {
        (void)StrToInt(u"12a");
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), u"'12a' is not a valid integer value");
    }
    EXPECT_THROW((void)StrToInt64(u"99999999999999999999"), EConvertError);
}

TEST(StrToFloat, InvariantAndCommaLocale)
{
    const TFormatSettings Invariant = TFormatSettings::Invariant();
    // German settings use the comma as decimal separator, so "1,5" and "1.5" swap validity between
    // the two settings.
    const TFormatSettings German = TFormatSettings::Create("de_DE");
    struct Case
    {
        const char16_t* Text;
        const TFormatSettings* Settings;
        bool Valid;
        double Value;
    };
    // Blanks are accepted on both sides here, unlike in the integer parser. Group separators are
    // refused, and so is overflow such as 1e400, although the underflowing 1e-400 is accepted in
    // the bit-comparison test.
    const Case Cases[] = {
        {u"1.5", &Invariant, true, 1.5},
        {u" -2.25e3 ", &Invariant, true, -2250},
        {u".5", &Invariant, true, 0.5},
        {u"5.", &Invariant, true, 5},
        {u"1E-2", &Invariant, true, 0.01},
        {u"1,5", &German, true, 1.5},
        {u"1.5", &German, false, 0},
        {u"1,5", &Invariant, false, 0},
        {u"1,000.5", &Invariant, false, 0},
        {u"", &Invariant, false, 0},
        {u"e5", &Invariant, false, 0},
        {u"1e", &Invariant, false, 0},
        {u"1e400", &Invariant, false, 0},
        {u"0x10", &Invariant, false, 0},
    };
    for (const auto& C : Cases) {
        double V = 0;
        EXPECT_EQ(TryStrToFloat(C.Text, V, *C.Settings), C.Valid) << testing::PrintToString(UnicodeString(C.Text));
        if (C.Valid) {
            EXPECT_DOUBLE_EQ(V, C.Value);
        }
    }
    double V = 0;
    EXPECT_TRUE(TryStrToFloat(u"-INF", V, Invariant));
    EXPECT_TRUE(std::isinf(V) && V < 0);
    EXPECT_TRUE(TryStrToFloat(u"nan", V, Invariant));
    EXPECT_TRUE(std::isnan(V));
    try {
        (void)StrToFloat(u"abc", Invariant);
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), u"'abc' is not a valid floating point value");
    }
}

// Halfway cases, long mantissas, the limits and values beyond them read to the bits strtod gives.
TEST(StrToFloat, ReadsTheBitsStrtodReads)
{
    const TFormatSettings Invariant = TFormatSettings::Invariant();
    // An explicit C locale keeps the reference parser on a decimal point whatever locale the
    // process runs in.
    const locale_t C = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // 9007199254740993 is 2^53 + 1, exactly halfway between two doubles; the tie goes to the even
    // neighbour, 9007199254740992.
    for (const std::string Text :
         {"0.1", "+1.5", "-0", "9007199254740993", "0.30000000000000004", "123456789012345678901234567890.5",
          "2.2250738585072011e-308", "4.9406564584124654e-324", "2.4703282292062328e-324", "1e-400",
          "1.7976931348623157e308", "1.7976931348623158e308", "7.2057594037927933e16", "5e-1"}) {
        double V = -1;
        ASSERT_TRUE(TryStrToFloat(UnicodeString(Text.begin(), Text.end()), V, Invariant)) << Text;
        // Comparing bits tells -0 from 0, which a comparison of doubles would treat as equal.
        EXPECT_EQ(std::bit_cast<UInt64>(V), std::bit_cast<UInt64>(strtod_l(Text.c_str(), nullptr, C))) << Text;
    }
    freelocale(C);
}

} // namespace
