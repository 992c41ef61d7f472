/*
 * Checks date values stored as a double: the whole part counts days from 1899-12-30 and the
 * fraction is the time of day. The first tests cover encoding, decoding and weekdays, and the next
 * ones formatting and parsing under explicit settings, including a round trip through several
 * locales. The fixture-based tests then set the process time zone and the global format settings,
 * because local time conversion and its error text depend on that shared state, and undo the zone
 * change afterwards.
 */
#include "RTL.DateTime.h"
#include "RTL.FormatSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// ComposeDateTime joins the two parts instead of a plain sum, because before day 0 the time must
// be subtracted: day -1 at 06:00 is -1.25, not -0.75.
TDateTime At(Word Y, Word M, Word D, Word H = 0, Word N = 0, Word S = 0, Word Z = 0)
{
    return ComposeDateTime(EncodeDate(Y, M, D), EncodeTime(H, N, S, Z));
}

// The function-local static gives one object that lives to the end of the program, so the case
// tables can hold references to it as their default Settings.
const TFormatSettings& Invariant()
{
    static const TFormatSettings S = TFormatSettings::Invariant();
    return S;
}

// The separator is set apart from the pattern: the pattern writes "/" as a placeholder, and
// DateSeparator is the character expected in the text.
TFormatSettings WithOrder(const char16_t* ShortDateFormat, Char DateSeparator)
{
    TFormatSettings S = TFormatSettings::Invariant();
    S.ShortDateFormat = ShortDateFormat;
    S.DateSeparator = DateSeparator;
    return S;
}

TEST(DateTime, EncodeDateCountsDaysFrom1899)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    // The last millisecond of the day is number 86399999 of 86400000, so the fraction stays just
    // below 1.
    EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), (86400000.0 - 1) / 86400000.0);
}

TEST(DateTime, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(1900, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 4), 30);
    EXPECT_EQ(DaysInMonth(At(2024, 2, 10)), 29);
    TDateTime V;
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, V));
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, V));
}

TEST(DateTime, EncodersRaiseThePlatformErrors)
{
    struct Case
    {
        Word Y, M, D;
    };
    // The rows break one rule each: a day past the month's end, months 13 and 0, and years on
    // either side of the range 1 to 9999.
    for (Case C : {Case{2023, 2, 29}, Case{2024, 13, 1}, Case{2024, 0, 1}, Case{0, 1, 1}, Case{10000, 1, 1},
                   Case{2024, 4, 31}}) {
        try {
            (void)EncodeDate(C.Y, C.M, C.D);
            ADD_FAILURE() << C.Y << "-" << C.M << "-" << C.D;
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), u"Invalid argument to date encode");
        }
    }
    // Each row puts one field at its first illegal value: hour 24, minute 60, second 60,
    // millisecond 1000.
    for (auto Fields : {std::array<Word, 4>{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}}) {
        try {
            (void)EncodeTime(Fields[0], Fields[1], Fields[2], Fields[3]);
            ADD_FAILURE() << Fields[0] << ":" << Fields[1] << ":" << Fields[2] << "." << Fields[3];
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), u"Invalid argument to time encode");
        }
    }
}

TEST(DateTime, DecodeRoundTripsAndRoundsToTheMillisecond)
{
    struct Case
    {
        TDateTime Value;
        Word Y, M, D, H, N, S, Z;
    };
    // In -1.25 the day is -1 and the time is the size of the fraction, 0.25, hence 1899-12-29
    // 06:00. The last row lies 0.4 ms before midnight; rounding to the millisecond reaches 24:00,
    // so the day must carry to 29 February.
    const Case Cases[] = {
        {At(2024, 3, 5, 14, 7, 9, 42), 2024, 3, 5, 14, 7, 9, 42},
        {At(1, 1, 1), 1, 1, 1, 0, 0, 0, 0},
        {At(9999, 12, 31, 23, 59, 59, 999), 9999, 12, 31, 23, 59, 59, 999},
        {-1.25, 1899, 12, 29, 6, 0, 0, 0},
        {At(1600, 2, 29, 12), 1600, 2, 29, 12, 0, 0, 0},
        {EncodeDate(2024, 2, 28) + (86400000.0 - 0.4) / 86400000.0, 2024, 2, 29, 0, 0, 0, 0},
    };
    for (const auto& C : Cases) {
        Word Y, M, D, H, N, S, Z;
        // Date and time are decoded by separate calls, so both must round alike. If one of them
        // skipped the carry at midnight, the result would be a whole day off.
        DecodeDate(C.Value, Y, M, D);
        DecodeTime(C.Value, H, N, S, Z);
        EXPECT_EQ((std::array<Word, 7>{Y, M, D, H, N, S, Z}),
                  (std::array<Word, 7>{C.Y, C.M, C.D, C.H, C.N, C.S, C.Z}))
            << C.Value;
    }
}

TEST(DateTime, DaysOfTheWeek)
{
    TDateTime Wednesday = At(2024, 1, 10, 15, 30);
    // DayOfWeek counts from Sunday as 1 and DayOfTheWeek from Monday as 1, so this Wednesday is 4
    // in one and 3 in the other, and a Sunday is 1 or 7.
    EXPECT_EQ(DayOfWeek(Wednesday), 4);
    EXPECT_EQ(DayOfTheWeek(Wednesday), 3);
    EXPECT_EQ(DayOfWeek(At(2024, 1, 7)), 1);
    EXPECT_EQ(DayOfTheWeek(At(2024, 1, 7)), 7);
    EXPECT_EQ(DayOfWeek(0), 7);
    EXPECT_EQ(StartOfTheWeek(Wednesday), EncodeDate(2024, 1, 8));
    // Weeks start on Monday, so a Sunday belongs to the week begun six days earlier. The time of
    // day is dropped.
    EXPECT_EQ(StartOfTheWeek(At(2024, 1, 7, 10)), EncodeDate(2024, 1, 1));
}

TEST(DateTime, FormatDateTimeTokens)
{
    TDateTime V = At(2024, 3, 5, 14, 7, 9, 42);
    TFormatSettings Dots = Invariant();
    Dots.DateSeparator = u'.';
    Dots.TimeSeparator = u'-';
    struct Case
    {
        const char16_t* Format;
        TDateTime Value;
        const char16_t* Expected;
        const TFormatSettings& Settings = Invariant();
    };
    // "m" means minutes after an hour token and months elsewhere: "hh dd mm" ends in 03, the
    // month, because dd comes between. Quoted text does not break the link, so the MM after the
    // quoted "mm" still gives minute 07. An am/pm marker anywhere in the format puts the hour on
    // the 12-hour clock, where 14 becomes 2 and 0 becomes 12. "c" leaves out the time at midnight.
    const Case Cases[] = {
        {u"yyyy-mm-dd'T'hh:mm:ss.zzz", V, u"2024-03-05T14:07:09.042"},
        {u"d/m/yy", V, u"5/3/24"},
        {u"dd/mm/yyyy hh:nn", V, u"05.03.2024 14-07", Dots},
        {u"dddd, mmmm d", V, u"Tuesday, March 5"},
        {u"ddd mmm", V, u"Tue Mar"},
        {u"h:nn am/pm", V, u"2:07 pm"},
        {u"hh:nn AM/PM", V, u"02:07 PM"},
        {u"h a/p", V, u"2 p"},
        {u"hh ampm", At(2024, 3, 5, 9), u"09 AM"},
        {u"h am/pm", At(2024, 3, 5), u"12 am"},
        {u"h:n:s.z", At(2024, 3, 5, 4, 5, 6, 7), u"4:5:6.7"},
        {u"HH \"mm\" MM", V, u"14 mm 07"},
        {u"hh dd mm", V, u"14 05 03"},
        {u"c", V, u"03/05/2024 14:07:09"},
        {u"", V, u"03/05/2024 14:07:09"},
        {u"c", At(2024, 3, 5), u"03/05/2024"},
        {u"ddddd", V, u"03/05/2024"},
        {u"dddddd", V, u"Tuesday, 05 March 2024"},
        {u"t", V, u"14:07"},
        {u"tt", V, u"14:07:09"},
        {u"yyyy", At(33, 1, 1), u"0033"},
        {u"'it''s' x", V, u"its x"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(FormatDateTime(C.Format, C.Value, C.Settings), C.Expected)
            << testing::PrintToString(UnicodeString(C.Format));
    EXPECT_EQ(DateTimeToStr(V, Invariant()), u"03/05/2024 14:07:09");
    EXPECT_EQ(DateToStr(V, Invariant()), u"03/05/2024");
    EXPECT_EQ(TimeToStr(V, Invariant()), u"14:07:09");
}

TEST(DateTime, StrToDateTimeFollowsTheSettings)
{
    TFormatSettings Dmy = WithOrder(u"dd/mm/yyyy", u'.');
    TFormatSettings Ymd = WithOrder(u"yyyy/mm/dd", u'-');
    struct Case
    {
        const char16_t* Text;
        // An empty optional means the text must be refused.
        std::optional<TDateTime> Expected;
        const TFormatSettings& Settings = Invariant();
    };
    // A time without a date lands on day 0, 1899-12-30. Digits after the seconds are a decimal
    // fraction, so ".5" is 500 ms and not 5. A bare "14" is refused, while "5 PM" passes because
    // the marker shows that it is a time. 1800-01-01 is day -36522, and its 06:00 moves the value
    // away from zero, to -36522.25.
    const Case Cases[] = {
        {u"03/05/2024 14:07:09", At(2024, 3, 5, 14, 7, 9)},
        {u"  3/5/2024  ", At(2024, 3, 5)},
        {u"14:07", At(1899, 12, 30, 14, 7)},
        {u"2:07 PM", At(1899, 12, 30, 14, 7)},
        {u"12:00 am", 0.0},
        {u"5 PM", At(1899, 12, 30, 17)},
        {u"03/05/2024 14:07:09.5", At(2024, 3, 5, 14, 7, 9, 500)},
        {u"05.03.2024", At(2024, 3, 5), Dmy},
        {u"2024-03-05 23:59", At(2024, 3, 5, 23, 59), Ymd},
        {u"1800-01-01 06:00", -36522.25, Ymd},
        {u"02/30/2024", std::nullopt},
        {u"13/05/2024", std::nullopt},
        {u"03/05/2024 25:00", std::nullopt},
        {u"03/05/2024 x", std::nullopt},
        {u"13:00 PM", std::nullopt},
        {u"14", std::nullopt},
        {u"", std::nullopt},
        {u"abc", std::nullopt},
    };
    for (const auto& C : Cases) {
        TDateTime V = -1e9;
        bool Ok = TryStrToDateTime(C.Text, V, C.Settings);
        EXPECT_EQ(Ok, C.Expected.has_value()) << testing::PrintToString(UnicodeString(C.Text));
        if (Ok && C.Expected) {
            // A tolerance of 1e-9 day is about 0.09 ms, enough for rounding noise yet too small to
            // hide an error of one millisecond.
            EXPECT_NEAR(V, *C.Expected, 1e-9) << testing::PrintToString(UnicodeString(C.Text));
        }
    }
    TDateTime V;
    // The date-only and time-only parsers refuse text that holds the other part instead of
    // ignoring it.
    EXPECT_FALSE(TryStrToDate(u"03/05/2024 14:07", V, Invariant()));
    EXPECT_FALSE(TryStrToTime(u"03/05/2024", V, Invariant()));
    try {
        (void)StrToDate(u"31/31/2024", Invariant());
        ADD_FAILURE();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), u"'31/31/2024' is not a valid date");
    }
    EXPECT_THROW((void)StrToTime(u"x", Invariant()), EConvertError);
    EXPECT_THROW((void)StrToDateTime(u"x", Invariant()), EConvertError);
}

TEST(DateTime, TextsReadBackUnderTheSettingsThatWroteThem)
{
    // The times cover both sides of noon and the hour after midnight, where a 12-hour clock writes
    // 12 for hour 0 and a lost marker would shift the result by half a day.
    const TDateTime Values[] = {At(2024, 3, 5, 14, 7, 9), At(1999, 12, 31, 0, 0, 1), At(2024, 11, 28, 12, 30),
                                At(2000, 1, 2, 9, 5, 59)};
    // The last four write words, a marker before the hour or bidi marks around the separators.
    for (const char* Locale :
         {"en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "ru_RU", "", "bg_BG", "fr_CA", "as_IN", "ar_EG"}) {
        const TFormatSettings Settings =
            *Locale ? TFormatSettings::Create(Locale) : TFormatSettings::Invariant();
        for (const TDateTime Value : Values) {
            const UnicodeString Time = TimeToStr(Value, Settings);
            const UnicodeString Date = DateToStr(Value, Settings);
            const UnicodeString Both = DateTimeToStr(Value, Settings);
            TDateTime Back = 0;
            ASSERT_TRUE(TryStrToTime(Time, Back, Settings)) << Locale << " " << testing::PrintToString(Time);
            // Taking floor as the day works because these values are all positive; for -1.25 it
            // would give -2 instead of day -1.
            EXPECT_NEAR(Back, Value - std::floor(Value), 1e-9)
                << Locale << " " << testing::PrintToString(Time);
            ASSERT_TRUE(TryStrToDate(Date, Back, Settings)) << Locale << " " << testing::PrintToString(Date);
            EXPECT_EQ(Back, std::floor(Value)) << Locale << " " << testing::PrintToString(Date);
            ASSERT_TRUE(TryStrToDateTime(Both, Back, Settings))
                << Locale << " " << testing::PrintToString(Both);
            EXPECT_NEAR(Back, Value, 1e-9) << Locale << " " << testing::PrintToString(Both);
        }
    }
}

// Runs a test in a fixed time zone, given as a POSIX TZ rule so that no zone database is needed.
class TimeZone : public testing::Test
{
protected:
    void SetZone(const char* Rule)
    {
        // setenv only changes the environment; tzset makes the C library read the rule again, so
        // the two calls belong together in this order.
        setenv("TZ", Rule, 1);
        tzset();
    }
    void SetUp() override
    {
        // The text is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* Old = std::getenv("TZ")) FOldZone = Old;
        // The error text for an invalid local time is expected in the invariant date format, so
        // the global settings must not depend on the machine's locale.
        FormatSettings() = TFormatSettings::Invariant();
    }
    void TearDown() override
    {
        // A variable that was not set is removed again rather than set to some text, since the two
        // can select different zones.
        if (FOldZone)
            setenv("TZ", FOldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        FormatSettings() = TFormatSettings::Create();
    }

private:
    // Holds no value when TZ was not set before the test.
    std::optional<std::string> FOldZone;
};

// POSIX offsets count westward, so CET-1 is one hour ahead of UTC. Summer time runs from the last
// Sunday in March at 02:00, the default hour, to the last Sunday in October at 03:00.
constexpr const char* CentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST_F(TimeZone, LocalAndUniversalTime)
{
    SetZone(CentralEurope);
    const TTimeZone& Zone = TTimeZone::Local();
    struct Case
    {
        TDateTime Local, Universal;
    };
    // The offset is one hour in winter and two in summer; 03:00 on 31 March is the first moment of
    // summer time. In the last row, 06:00 becomes 05:00 on day -1, so the value rises from -1.25
    // to about -1.2083.
    const Case Cases[] = {
        {At(2024, 1, 15, 12, 0, 0, 250), At(2024, 1, 15, 11, 0, 0, 250)},
        {At(2024, 7, 1, 12), At(2024, 7, 1, 10)},
        {At(2024, 1, 1, 0, 30), At(2023, 12, 31, 23, 30)},
        {At(2024, 3, 31, 3), At(2024, 3, 31, 1)},
        {-1.25, -1.20833333333333333},
    };
    for (const auto& C : Cases) {
        EXPECT_NEAR(Zone.ToUniversalTime(C.Local), C.Universal, 1e-9) << C.Local;
        EXPECT_NEAR(Zone.ToLocalTime(C.Universal), C.Local, 1e-9) << C.Universal;
    }
}

TEST_F(TimeZone, GapRaisesAndRepeatedHourPrefersStandardTime)
{
    SetZone(CentralEurope);
    const TTimeZone& Zone = TTimeZone::Local();
    // On this day the clock jumps from 02:00 to 03:00, so 02:30 never occurs and has no universal
    // time.
    try {
        (void)Zone.ToUniversalTime(At(2024, 3, 31, 2, 30));
        ADD_FAILURE() << "no error inside the gap";
    } catch (const ELocalTimeInvalid& E) {
        EXPECT_EQ(E.Message(),
                  u"The given \"03/31/2024 02:30:00\" local time is invalid (situated within the "
                  u"missing period prior to DST).");
    }
    // The clock goes back from 03:00 to 02:00, so 02:30 occurs twice. By default it is read as
    // standard time, 01:30 UTC; passing true selects the earlier, summer-time reading, 00:30 UTC.
    TDateTime Repeated = At(2024, 10, 27, 2, 30);
    EXPECT_NEAR(Zone.ToUniversalTime(Repeated), At(2024, 10, 27, 1, 30), 1e-9);
    EXPECT_NEAR(Zone.ToUniversalTime(Repeated, true), At(2024, 10, 27, 0, 30), 1e-9);
}

TEST_F(TimeZone, ClockAndUnixTime)
{
    SetZone("UTC0");
    EXPECT_EQ(UnixToDateTime(0), 25569);
    EXPECT_EQ(DateTimeToUnix(EncodeDate(2024, 1, 1)), 1704067200);
    // Day -1 is 25570 days before 1970, or -2209248000 seconds; its 06:00 still runs forward and
    // adds 21600, which gives -2209226400.
    EXPECT_DOUBLE_EQ(UnixToDateTime(-2209226400), -1.25);
    EXPECT_EQ(DateTimeToUnix(-1.25), -2209226400);
    EXPECT_NEAR(double(DateTimeToUnix(Now())), double(std::time(nullptr)), 2);
    SetZone("XYZ-5");
    // DateTimeToUnix applies no zone offset, so the local clock, five hours ahead here, shows up
    // as 5 * 3600 extra seconds. The margin of 2 allows for time passing between the two clock
    // reads.
    EXPECT_NEAR(double(DateTimeToUnix(Now())), double(std::time(nullptr) + 5 * 3600), 2);
    EXPECT_EQ(Date(), std::trunc(Now()));
}

} // namespace
