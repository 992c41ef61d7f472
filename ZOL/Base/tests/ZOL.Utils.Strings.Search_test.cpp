/*
 * Exercises word search over the columns of a row and the conversion of time spans to and from
 * text. Most search cases go through Matches, which opens a comparison, feeds it the columns in
 * turn and reads one verdict at the end; the others keep one search object and change its options
 * or value between rows. The time cases select their parts with a set, a format text or the
 * automatic choice, and parse through a position that moves on success.
 */
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using TParts = TZOLTimeFormatParts;
using P = TZOLTimeFormatPart;

// Words may be found in different columns, because the verdict is read after the last column has
// been fed: "the" and "beat" can come from two texts.
bool Matches(UnicodeStringView ASearch, std::initializer_list<UnicodeStringView> AColumns,
             bool AIgnoreCase = true)
{
    const std::unique_ptr<TZOLSearchString> Search(TZOLSearchString::CreateWithValue(ASearch, AIgnoreCase));
    Search->BeginComparing();
    for (UnicodeStringView Column : AColumns)
        Search->CompareText(Column);
    return Search->EndComparing();
}

TEST(ZOLSearchString, FindsEveryWordInAnyColumn)
{
    EXPECT_TRUE(Matches(u"the beat", {u"Beatles", u"The White Album"}));
    EXPECT_FALSE(Matches(u"the beat", {u"Beatles"}));
    // Quotes turn the words into one phrase, so "It let" fails although it holds both words.
    EXPECT_TRUE(Matches(u"\"let it\"", {u"Let It Be"}));
    EXPECT_FALSE(Matches(u"\"let it\"", {u"It let"}));
    EXPECT_TRUE(Matches(u"ac dc", {u"AC/DC"}));
    EXPECT_TRUE(Matches(u"rock n roll", {u"Rock'n'Roll"}));
    EXPECT_TRUE(Matches(u"cafe", {u"Caf\u00E9 del Mar"}));
    EXPECT_TRUE(Matches(u"hip_hop", {u"Hip Hop"}));
    EXPECT_TRUE(Matches(u"a&b", {u"Simon & Garfunkel, a b"}));
    // A word typed twice must occur twice.
    EXPECT_TRUE(Matches(u"la la", {u"La La Land"}));
    EXPECT_FALSE(Matches(u"la la", {u"Lady"}));
    EXPECT_TRUE(Matches(u"Beat", {u"Beatles"}, false));
    EXPECT_FALSE(Matches(u"beat", {u"Beatles"}, false));
    EXPECT_TRUE(Matches(u"", {u"anything"}));
    // A value of blanks holds no words, so nothing is left to find and even an empty column
    // matches.
    EXPECT_TRUE(Matches(u"  ", {u""}));
}

TEST(ZOLSearchString, AppliesItsOptions)
{
    const std::unique_ptr<TZOLSearchString> Search(TZOLSearchString::Create());
    EXPECT_TRUE(Search->IsEmpty());
    EXPECT_TRUE(Search->Compare(u"x"));
    Search->SetIgnoreAccents(false);
    Search->SetValue(u"cafe");
    EXPECT_FALSE(Search->IsEmpty());
    EXPECT_FALSE(Search->Compare(u"Caf\u00E9"));
    Search->SetIgnorePunctuation(false);
    Search->SetValue(u"ac-dc");
    EXPECT_FALSE(Search->Compare(u"ACDC"));
    EXPECT_TRUE(Search->Compare(u"AC-DC"));
    // With a comma as separator the blank no longer divides words: the value becomes "a b" and
    // "c". "A, B, C" holds the letters but not "a b", so it fails.
    Search->SetSeparator(u',');
    Search->SetValue(u"a b,c");
    EXPECT_TRUE(Search->Compare(u"C, A B"));
    EXPECT_FALSE(Search->Compare(u"A, B, C"));
    EXPECT_FALSE(Search->IsNumber());
    Search->SetValue(u"42");
    EXPECT_TRUE(Search->IsNumber());
    EXPECT_EQ(Search->Value(), u"42");
}

TEST(ZOLSearchString, ChangesItsValueBetweenRowsOnly)
{
    // The row holds all four words, split so that either value needs both columns. A value swapped
    // in between the columns could look for "three" after the column with that word had gone by,
    // and the row would fail.
    const std::unique_ptr<TZOLSearchString> Search(TZOLSearchString::CreateWithValue(u"one two", true));
    std::thread Setter([&] {
        for (int I = 0; I < 200; ++I)
            Search->SetValue(I % 2 ? u"one two" : u"three four");
    });
    for (int I = 0; I < 200; ++I) {
        Search->BeginComparing();
        Search->CompareText(u"one three");
        Search->CompareText(u"two four");
        EXPECT_TRUE(Search->EndComparing());
    }
    // The setter must be joined before Search is destroyed, and destroying a joinable std::thread
    // ends the program. The loop uses EXPECT, which does not return early, so this line is reached
    // after a failed check too.
    Setter.join();
}

TEST(ZOLTimeFormat, FormatsTheSelectedParts)
{
    const TParts MS{P::tfpMinutes, P::tfpSeconds};
    const TParts HMS = MS + TParts{P::tfpHours};
    struct TCase
    {
        float Seconds;
        TParts Parts;
        bool Suppress;
        UnicodeString Expected;
    };
    // Fractions of the smallest selected part round up: 59.4 seconds become 60, written 1:00, and
    // 61 seconds in minutes alone give 02. Suppressing drops leading zero parts and the first
    // part's leading zero, so 00:01:15 becomes 1:15. 90061 is 86400 + 3600 + 60 + 1, a one in each
    // part.
    const TCase Cases[] = {
        {59.4f, MS, true, u"1:00"},
        {75, MS, true, u"1:15"},
        {75, HMS, false, u"00:01:15"},
        {75, HMS, true, u"1:15"},
        {3725, HMS, true, u"1:02:05"},
        {-75, MS, true, u"-1:15"},
        {-75, TParts(), true, u""},
        {195.25f, MS + TParts{P::tfpMilliseconds}, false, u"03:15.250"},
        {0.5f, TParts{P::tfpMilliseconds}, false, u"500"},
        {61, TParts{P::tfpMinutes}, false, u"02"},
        {90061, TParts{P::tfpDays, P::tfpHours, P::tfpMinutes, P::tfpSeconds}, true, u"1:01:01:01"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TZOLTimeFormat::Format(Case.Seconds, Case.Parts, Case.Suppress), Case.Expected)
            << Case.Seconds;

    EXPECT_EQ(TZOLTimeFormat::FormatAuto(75), u"1:15");
    EXPECT_EQ(TZOLTimeFormat::FormatAuto(3725), u"1:02:05");
    EXPECT_EQ(TZOLTimeFormat::FormatAuto(5), u"0:05");
    EXPECT_EQ(TZOLTimeFormat::FormatAuto(90061), u"1:01:01:01");
    // The format text holds part letters, a separator and a flag. Z among the part letters selects
    // milliseconds; Z in the last field suppresses leading zeros. Without hours the minutes run
    // past 59: 3725.5 gives 62:05.500.
    EXPECT_EQ(TZOLTimeFormat::Format(3725, u"HMS;.;Z"), u"1.02.05");
    EXPECT_EQ(TZOLTimeFormat::Format(3725, u"HMS"), u"01:02:05");
    EXPECT_EQ(TZOLTimeFormat::Format(3725, u"DHMS"), u"00:01:02:05");
    EXPECT_EQ(TZOLTimeFormat::Format(3725, u"hms"), u"");
    EXPECT_EQ(TZOLTimeFormat::Format(3725.5f, u"MSZ;:;Z"), u"62:05.500");
}

TEST(ZOLTimeFormat, ParsesTimeTexts)
{
    // Digits after the point count milliseconds and are not a decimal fraction: 1:00.5 is 60.005
    // seconds, while 1:00.500 is 60.5.
    const std::pair<UnicodeString, float> Good[] = {
        {u"[01:02:03.004]", 3723.004f}, {u"(3:05)", 185},     {u"3:05 ", 185},      {u"3:05", 185},
        {u"1:00.5", 60.005f},           {u"1:00.500", 60.5f}, {u"12:34:56", 45296},
    };
    for (const auto& [Text, Expected] : Good) {
        const Char* Position = Text.data();
        float Seconds = 0;
        EXPECT_TRUE(TZOLTimeFormat::Parse(Position, Text.data() + Text.size(), Seconds)) << UTF8Encode(Text);
        EXPECT_NEAR(Seconds, Expected, 1e-3) << UTF8Encode(Text);
        // A closing bracket is consumed, a blank is not.
        EXPECT_EQ(Position, Text.data() + Text.size() - (Text.back() == u' ' ? 1 : 0)) << UTF8Encode(Text);
    }
    for (UnicodeStringView Text :
         {u"3:5", u"[3:05", u"[3:05)", u"1:00.1000", u"3:05x", u"1:00.", u"1:0", u":05", u"3:05:x0", u"12"}) {
        const Char* Position = Text.data();
        float Seconds = 0;
        EXPECT_FALSE(TZOLTimeFormat::Parse(Position, Text.data() + Text.size(), Seconds)) << UTF8Encode(Text);
        // A failed parse leaves the position at the start, even where a valid beginning such as
        // "3:05" was read before the bad character.
        EXPECT_EQ(Position, Text.data());
    }
}

} // namespace
