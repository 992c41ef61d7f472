/*
 * Checks Format: how each specifier turns its argument into text, how width, precision and
 * argument index shape the result, and which error a mismatch raises. Successful cases compare
 * whole strings, and the error cases compare the exception's message. Settings are passed to each
 * call, so the results do not depend on the machine's locale.
 */
#include "RTL.Exceptions.h"
#include "RTL.Format.h"
#include "RTL.FormatSettings.h"

#include <gtest/gtest.h>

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

TEST(Format, IntegersStringsAndLayout)
{
    struct Case
    {
        const char16_t* Fmt;
        UnicodeString Expected;
        UnicodeString Actual;
    };
    UnicodeString Name = u"abc";
    // The Actual texts are made while the table is built, so an exception from one row ends the
    // test before any comparison. Fmt is only the label printed on failure and may differ from the
    // format used. An int of -1 is read as 32 bits by %u and %x, giving 4294967295 and FFFFFFFF,
    // while 64-bit arguments keep their full width. After an explicit index the next plain
    // specifier goes on from there: %1:s %0:s %s takes arguments 1, 0 and 1.
    const Case Cases[] = {
        {u"%d items", u"42 items", Format(u"%d items", {42}, Invariant())},
        {u"%d", u"-7", Format(u"%d", {-7}, Invariant())},
        {u"%.5d", u"-00012", Format(u"%.5d", {-12}, Invariant())},
        {u"%u of -1", u"4294967295", Format(u"%u", {-1}, Invariant())},
        {u"%d int64", u"-9223372036854775808", Format(u"%d", {INT64_MIN}, Invariant())},
        {u"%u uint64", u"18446744073709551615", Format(u"%u", {UINT64_MAX}, Invariant())},
        {u"%x", u"FF", Format(u"%x", {255}, Invariant())},
        {u"%x of -1", u"FFFFFFFF", Format(u"%x", {-1}, Invariant())},
        {u"%.4x", u"00AB", Format(u"%.4x", {0xAB}, Invariant())},
        {u"%s", u"abc", Format(u"%s", {Name}, Invariant())},
        {u"%5s", u"  abc", Format(u"%5s", {Name}, Invariant())},
        {u"%-5s|", u"abc  |", Format(u"%-5s|", {Name}, Invariant())},
        {u"%.2s", u"ab", Format(u"%.2s", {Name}, Invariant())},
        {u"%s char", u"Z", Format(u"%s", {u'Z'}, Invariant())},
        {u"%*d", u"   7", Format(u"%*d", {4, 7}, Invariant())},
        {u"%.*d", u"007", Format(u"%.*d", {3, 7}, Invariant())},
        {u"index", u"b a b", Format(u"%1:s %0:s %s", {u"a", u"b"}, Invariant())},
        {u"%%", u"100%", Format(u"%d%%", {100}, Invariant())},
        {u"%p", u"00000000000000FF", Format(u"%p", {reinterpret_cast<const void*>(0xFF)}, Invariant())},
        {u"%S upper type", u"abc", Format(u"%S", {Name}, Invariant())},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(C.Actual, C.Expected) << "format " << testing::PrintToString(UnicodeString(C.Fmt));
}

TEST(Format, WidthsAndPrecisionsAreCappedWrittenOrGivenByStar)
{
    constexpr size_t Cap = 1 << 20;
    EXPECT_EQ(Format(u"%300000000d", {1}, Invariant()).size(), Cap);
    EXPECT_EQ(Format(u"%*d", {300000000, 1}, Invariant()).size(), Cap);
    // 2^40 has only zeros in its low 32 bits, so cutting it to an int before applying the cap
    // would give precision 0 and a one-character text.
    EXPECT_EQ(Format(u"%.*d", {Int64(1) << 40, 1}, Invariant()).size(), Cap);
    // A negative width from the star adds no padding on either side.
    EXPECT_EQ(Format(u"%*d", {-5, 1}, Invariant()), u"1");
}

TEST(Format, FloatsFollowTheSettings)
{
    EXPECT_EQ(Format(u"%f", {3.14159}, Invariant()), u"3.14");
    EXPECT_EQ(Format(u"%.3f", {2.0005}, Invariant()), u"2.001");
    EXPECT_EQ(Format(u"%.0f", {2.5}, Invariant()), u"3");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(Format(u"%f", {-0.001}, Invariant()), u"0.00");
    EXPECT_EQ(Format(u"%e", {1.0}, Invariant()), u"1.00000000000000E+000");
    // For %e the precision counts significant digits, not decimals: 3 gives 1.23. The exponent has
    // at least three digits.
    EXPECT_EQ(Format(u"%.3e", {-12345.0}, Invariant()), u"-1.23E+004");
    EXPECT_EQ(Format(u"%g", {0.5}, Invariant()), u"0.5");
    EXPECT_EQ(Format(u"%n", {1234567.891}, Invariant()), u"1,234,567.89");
    EXPECT_EQ(Format(u"%f", {3.5}, German()), u"3,50");
    EXPECT_EQ(Format(u"%n", {1234567.891}, German()), u"1.234.567,89");
    EXPECT_EQ(Format(u"%8.2f|", {1.0}, Invariant()), u"    1.00|");
}

TEST(Format, MismatchesRaiseConvertError)
{
    struct Case
    {
        const char16_t* Fmt;
        std::vector<TVarRec> Args;
        const char16_t* Message;
    };
    // Integers and floats are not converted into each other, nor numbers into strings. The message
    // quotes the whole format, as the '%d %d' row shows.
    const Case Cases[] = {
        {u"%d", {1.5}, u"Format '%d' invalid or incompatible with argument"},
        {u"%f", {1}, u"Format '%f' invalid or incompatible with argument"},
        {u"%s", {1}, u"Format '%s' invalid or incompatible with argument"},
        {u"%d %d", {1}, u"No argument for format '%d %d'"},
        {u"%", {1}, u"Format '%' invalid or incompatible with argument"},
        {u"%y", {1}, u"Format '%y' invalid or incompatible with argument"},
    };
    for (const auto& C : Cases) {
        try {
            (void)Format(C.Fmt, C.Args.data(), C.Args.size(), Invariant());
            // This records a failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << testing::PrintToString(UnicodeString(C.Fmt));
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
    }
}

} // namespace
