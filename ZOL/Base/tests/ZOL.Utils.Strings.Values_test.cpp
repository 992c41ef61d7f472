/*
 * Exercises the short text forms of points, rectangles, fonts, byte sizes, numbers and application
 * versions. Most tests walk a table of inputs and expected results, with lists that are too short,
 * too long or malformed for the parsers. Size texts are also compared with FormatFloat over ranges
 * of byte counts. The decimal separator and the unit words are shared state, so the tests that
 * change them save the old values first and put them back, because other tests here expect a dot
 * and Latin units.
 */
#include "ZOL.Utils.Strings.h"

#include "RTL.DateTime.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(PointAndRectTexts, CommaListsOverZero)
{
    EXPECT_EQ(zoPointToString({-3, 12}), u"-3,12");
    EXPECT_EQ(zoRectToString({1, 2, 30, -4}), u"1,2,30,-4");
    struct Case
    {
        UnicodeStringView Text;
        TPoint Point;
        TRect Rect;
    };
    // Missing, empty and non-numeric items read as 0 and surplus items are dropped. The same text
    // goes to both parsers: "1,2,3,4,5" gives the point 1,2 and the rectangle 1,2,3,4.
    const Case Cases[] = {
        {u"10", {10, 0}, {10, 0, 0, 0}}, {u"1,2,3", {1, 2}, {1, 2, 3, 0}},
        {u"a,5", {0, 5}, {0, 5, 0, 0}},  {u"1,2,3,4,5", {1, 2}, {1, 2, 3, 4}},
        {u"", {0, 0}, {0, 0, 0, 0}},     {u"-1,-2,-3,-4", {-1, -2}, {-1, -2, -3, -4}},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(zoStringToPoint(C.Text), C.Point) << testing::PrintToString(UnicodeString(C.Text));
        EXPECT_EQ(zoStringToRect(C.Text), C.Rect) << testing::PrintToString(UnicodeString(C.Text));
    }
}

TEST(FontTexts, NameColourHeightAndStyleBits)
{
    const TFontStyles BoldItalic{TFontStyle::fsBold, TFontStyle::fsItalic};
    // The last field is the sum of the style bits: italic 1, bold 2, underline 4 and strikeout 8,
    // so bold italic is 3. A bit outside these four, such as 16, is ignored when reading.
    EXPECT_EQ(zoFontToString(u"Tahoma", 0, -11, BoldItalic), u"Tahoma,0,-11,3");
    EXPECT_EQ(zoFontStyleToBits({TFontStyle::fsItalic}), 1);
    EXPECT_EQ(zoFontStyleToBits({TFontStyle::fsBold}), 2);
    EXPECT_EQ(zoFontStyleToBits({TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}), 12);
    EXPECT_EQ(zoFontStyleFromBits(15), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic,
                                                    TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}));
    EXPECT_EQ(zoFontStyleFromBits(16), TFontStyles());

    struct Case
    {
        UnicodeStringView Text, Name;
        Integer Color, Height;
        TFontStyles Style;
    };
    const Case Cases[] = {
        {u"Tahoma,0,-11,3", u"Tahoma", 0, -11, BoldItalic},
        {u"Segoe UI,16711680,12,4,extra", u"Segoe UI", 16711680, 12, {TFontStyle::fsUnderline}},
        {u"Arial,x", u"Arial", 0, 0, {}},
        {u"", u"", 0, 0, {}},
        {u",,,8", u"", 0, 0, {TFontStyle::fsStrikeOut}},
    };
    for (const auto& C : Cases) {
        // The outputs start with values no case expects, which shows that all four are written
        // even when the text is empty.
        UnicodeString Name = u"stale";
        Integer Color = 7, Height = 7;
        TFontStyles Style{TFontStyle::fsBold};
        zoStringToFont(C.Text, Name, Color, Height, Style);
        EXPECT_EQ(Name, C.Name) << testing::PrintToString(UnicodeString(C.Text));
        EXPECT_EQ(Color, C.Color) << testing::PrintToString(UnicodeString(C.Text));
        EXPECT_EQ(Height, C.Height) << testing::PrintToString(UnicodeString(C.Text));
        EXPECT_EQ(Style, C.Style) << testing::PrintToString(UnicodeString(C.Text));
    }
}

// The unit follows from the byte count before rounding. 1048575 is one byte short of a megabyte,
// so it stays in KB and shows as 1024.00 KB. Without gigabytes the MB figure simply grows.
// Negative counts use the unit of their magnitude; that of INT64_MIN is 2^63, which does not fit
// an Int64, and 2^63 / 2^30 gives 8589934592.
TEST(FormatSize, UnitsByMagnitude)
{
    constexpr Int64 GiB = 1024ll * 1024 * 1024;
    struct Case
    {
        Int64 Bytes;
        bool AllowGigabytes;
        UnicodeStringView Expected;
    };
    // The rounding cases sit on both sides of a half hundredth: 1152 / 1024 is exactly 1.125 and
    // gives 1.13, while 1179647 is one byte below 1.125 MB and gives 1.12.
    const Case Cases[] = {
        {0, false, u"0 B"},
        {1023, false, u"1023 B"},
        {1024, false, u"1.00 KB"},
        {1536, false, u"1.50 KB"},
        {1048575, false, u"1024.00 KB"},
        {1048576, true, u"1.00 MB"},
        {3 * GiB, false, u"3072.00 MB"},
        {3 * GiB, true, u"3.00 GB"},
        {GiB - 1, true, u"1024.00 MB"},
        {-2048, false, u"-2.00 KB"},
        {-5, false, u"-5 B"},
        {INT64_MIN, true, u"-8589934592.00 GB"},
        // Halfway points round up; just below them, down.
        {1152, false, u"1.13 KB"},
        {1029, false, u"1.00 KB"},
        {1030, false, u"1.01 KB"},
        {1048570, false, u"1023.99 KB"},
        {1048571, false, u"1024.00 KB"},
        {1179648, false, u"1.13 MB"},
        {1179647, false, u"1.12 MB"},
        {1053818, false, u"1.00 MB"},
        {1053819, false, u"1.01 MB"},
        {GiB + GiB / 8, true, u"1.13 GB"},
        // The largest count a double holds exactly.
        {(Int64(1) << 53) - 1, false, u"8589934592.00 MB"},
        {(Int64(1) << 53) - 1, true, u"8388608.00 GB"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(zoFormatSize(C.Bytes, C.AllowGigabytes), C.Expected) << C.Bytes;
}

TEST(FormatSize, HundredthsRoundAsFormatFloat)
{
    constexpr Int64 KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024, Exact = Int64(1) << 53;
    // Every unit, and on both sides of the largest count a double holds exactly, as FormatFloat writes it.
    struct Range
    {
        Int64 Divisor;
        UnicodeStringView Word;
        bool AllowGigabytes;
        std::vector<Int64> Starts;
    };
    // A start yields 100 samples, the last at Start + 693. The KB range therefore begins its last
    // run at MiB - 700 to stay below the next unit, and INT64_MAX - 700 lets Bytes step to
    // INT64_MAX at the end of the loop without overflow. Exact - 350 puts samples on both sides of
    // 2^53.
    const Range Ranges[] = {
        {KiB, u" KB", false, {KiB, 7 * KiB / 3, MiB - 700}},
        {MiB, u" MB", false, {MiB, 7 * MiB / 3, Exact - 350, INT64_MAX - 700}},
        {GiB, u" GB", true, {GiB, 7 * GiB / 3, Exact - 350, INT64_MAX - 700}},
    };
    for (const Range& R : Ranges)
        for (const Int64 Start : R.Starts)
            for (Int64 Bytes = Start; Bytes - Start < 700; Bytes += 7) {
                const UnicodeString Expected =
                    FormatFloat(u"0.00", double(Bytes) / double(R.Divisor)) + UnicodeString(R.Word);
                EXPECT_EQ(zoFormatSize(Bytes, R.AllowGigabytes), Expected) << Bytes;
                // Negative counts mirror the positive ones, so halves round away from zero. Bytes
                // is positive here, so negating it cannot overflow.
                EXPECT_EQ(zoFormatSize(-Bytes, R.AllowGigabytes), u"-" + Expected) << Bytes;
            }
}

TEST(FormatSize, UserSeparatorAndLocalizedUnits)
{
    TFormatSettings& User = FormatSettings();
    const Char Separator = User.DecimalSeparator;
    const TZOLSizeUnitWords Saved = zoGetSizeUnitWords();
    EXPECT_EQ(Saved, (TZOLSizeUnitWords{u"B", u"KB", u"MB", u"GB"}));
    User.DecimalSeparator = u',';
    zoSetSizeUnitWords({u"\u0411", u"\u041A\u0411", u"\u041C\u0411", u"\u0413\u0411"});
    EXPECT_EQ(zoFormatSize(1536, false), u"1,50 \u041A\u0411");
    EXPECT_EQ(zoFormatSize(7, false), u"7 \u0411");
    // A failed EXPECT does not leave the function, so these two lines still run after a mismatch
    // above.
    User.DecimalSeparator = Separator;
    zoSetSizeUnitWords(Saved);
}

TEST(NumberTexts, TwoDigitsSignedAndInvariant)
{
    EXPECT_EQ(zoFormatTwoDigits(7), u"07");
    EXPECT_EQ(zoFormatTwoDigits(0), u"00");
    EXPECT_EQ(zoFormatTwoDigits(10), u"10");
    // The minus sign already fills one of the two places, so no zero is added.
    EXPECT_EQ(zoFormatTwoDigits(-3), u"-3");

    TFormatSettings& User = FormatSettings();
    const Char Separator = User.DecimalSeparator;
    // With a comma set for the user, a dot in the result can come only from the invariant
    // formatting. The dot is back before the signed cases, which expect it.
    User.DecimalSeparator = u',';
    EXPECT_EQ(zoFormatFloatInvariant(u"0.00", 2.5), u"2.50");
    User.DecimalSeparator = Separator;
    EXPECT_EQ(zoFormatFloatSigned(u"0.0", 0, true), u"+0.0");
    // 1.25 is exact in binary, so this is a true half and shows that it rounds up. Zero counts as
    // positive and gets the plus sign.
    EXPECT_EQ(zoFormatFloatSigned(u"0.0", 1.25, true), u"+1.3");
    EXPECT_EQ(zoFormatFloatSigned(u"0.0", -1.5, true), u"-1.5");
    EXPECT_EQ(zoFormatFloatSigned(u"0.0", 1.5, false), u"1.5");

    EXPECT_EQ(zoStrToIntDef(u"42", 7), 42);
    EXPECT_EQ(zoStrToIntDef(u"x", 7), 7);
    EXPECT_EQ(zoStrToIntDef(nullptr, 7), 7);
}

TEST(AppVersion, NumberBuildSuffixAndDate)
{
    // The number is read by decimal digits: 5402 has 5 thousands, 4 hundreds and 0 tens, and its
    // last digit does not show in the text. 12345 gives 12, 3 and 4 in the same way. A build of 0
    // is left out, and a date of 0 adds no date to the display text.
    const TZOLAppVersion V = TZOLAppVersion::Create(5402, 2563, u"", 0);
    EXPECT_EQ(V.Major, 5);
    EXPECT_EQ(V.Minor, 4);
    EXPECT_EQ(V.Release, 0);
    EXPECT_EQ(V.ToString(), u"5.40.2563");
    EXPECT_EQ(V.ToDisplayString(), u"v5.40.2563");
    EXPECT_EQ(TZOLAppVersion::Create(5402, 0, u"Beta", 0).ToString(), u"5.40 Beta");
    EXPECT_EQ(TZOLAppVersion::Create(12345, 7, u"rc1", 0).ToString(), u"12.34.7 rc1");

    const TZOLAppVersion Dated = TZOLAppVersion::Create(5402, 2563, u"", EncodeDate(2024, 3, 9));
    EXPECT_EQ(Dated.ToDisplayString(), u"v5.40.2563 (09.03.2024)");

    // Leaving out the date takes the current time, so it is checked against clock readings taken
    // before and after the call.
    const TDateTime Before = Now();
    const TZOLAppVersion Current = TZOLAppVersion::Create(5402, 1, u"");
    EXPECT_GE(Current.BuildDate, Before);
    EXPECT_LE(Current.BuildDate, Now());
}

} // namespace
