/*
 * Tests date arithmetic, the bounds of months, years and weeks, and the conversion between local
 * time and UTC. Expected values are built with a small helper and mostly compared through
 * SameDateTime, which forgives tiny rounding differences in the floating-point dates. The first
 * day of the week is state shared by the whole program, so a fixture saves it before each test and
 * puts it back afterwards. The time zone test changes the process environment in a similar way and
 * restores it itself.
 */
#include "ZOL.Utils.Date.h"

#include "RTL.Exceptions.h"
#include "RTL.FormatSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TDateTime At(Word Year, Word Month, Word Day, Word Hour = 0, Word Min = 0, Word Sec = 0, Word MSec = 0)
{
    return ComposeDateTime(EncodeDate(Year, Month, Day), EncodeTime(Hour, Min, Sec, MSec));
}

// Restores the first day of the week that the locale gave.
class DateUtils : public testing::Test
{
protected:
    // Runs after a failed check as well, so a first day set by one test cannot leak into the next.
    void TearDown() override { TZOLDateUtils::SetFirstDayOfWeek(FSaved); }
    // Read when the fixture is constructed, which is before the test body can change it. Days are
    // numbered from 0 for Monday to 6 for Sunday.
    Byte FSaved = TZOLDateUtils::GetFirstDayOfWeek();
};

TEST_F(DateUtils, MonthsAndYearsKeepTheTimeAndLimitTheDay)
{
    const TDateTime Jan31 = At(2023, 1, 31, 10, 30);
    struct Case
    {
        TDateTime Result, Expected;
    };
    // The day is cut to the length of the target month, so 31 January plus one month is 28
    // February and 29 February 2024 plus one year is 28 February 2025. The optional third argument
    // replaces the day and is limited in the same way: 40 becomes 31. Going back 25 months from
    // January 2023 passes January 2021 at 24 and ends in December 2020. The time of day is kept
    // throughout.
    const Case Cases[] = {
        {TZOLDateUtils::IncMonth(Jan31, 1), At(2023, 2, 28, 10, 30)},
        {TZOLDateUtils::IncMonth(Jan31, -1), At(2022, 12, 31, 10, 30)},
        {TZOLDateUtils::IncMonth(Jan31, 13, 15), At(2024, 2, 15, 10, 30)},
        {TZOLDateUtils::IncMonth(Jan31, -25), At(2020, 12, 31, 10, 30)},
        {TZOLDateUtils::IncMonth(Jan31, 0, 40), At(2023, 1, 31, 10, 30)},
        {TZOLDateUtils::IncYear(At(2024, 2, 29), 1), At(2025, 2, 28)},
        {TZOLDateUtils::IncYear(At(2024, 2, 29, 6), -4), At(2020, 2, 29, 6)},
        {TZOLDateUtils::IncYear(At(2024, 5, 10), 1, 3), At(2025, 5, 3)},
        {TZOLDateUtils::IncDay(At(2024, 2, 28, 12), 2), At(2024, 3, 1, 12)},
    };
    for (const auto& C : Cases)
        EXPECT_TRUE(TZOLDateUtils::SameDateTime(C.Result, C.Expected)) << C.Result << " " << C.Expected;
    EXPECT_EQ(TZOLDateUtils::DayOf(Jan31), 31);
    EXPECT_EQ(TZOLDateUtils::MonthOf(Jan31), 1);
}

// Valid years run from 1 to 9999, and a result outside them raises instead of being clamped.
// Adding 65536 to 2000 gives 67536, which cut to 16 bits would be 2000 again and look valid.
// Taking 2000 away gives year 0, just below the range.
TEST_F(DateUtils, LeavingTheDateRangeIsAConversionError)
{
    EXPECT_THROW((void)TZOLDateUtils::IncMonth(At(9999, 12, 1), 1), EConvertError);
    EXPECT_THROW((void)TZOLDateUtils::IncMonth(At(1, 1, 1), -1), EConvertError);
    // A year far out of range must not wrap around into the range.
    EXPECT_THROW((void)TZOLDateUtils::IncYear(At(2000, 1, 1), 65536), EConvertError);
    EXPECT_THROW((void)TZOLDateUtils::IncYear(At(2000, 1, 1), -2000), EConvertError);
}

TEST_F(DateUtils, MonthAndYearBounds)
{
    // The start drops the time of day, and the end is the last millisecond of the period, not the
    // midnight after it. February 2024 ends on the 29th.
    const TDateTime D = At(2024, 2, 10, 15);
    EXPECT_EQ(TZOLDateUtils::StartOfTheMonth(D), At(2024, 2, 1));
    EXPECT_TRUE(
        TZOLDateUtils::SameDateTime(TZOLDateUtils::EndOfTheMonth(D), At(2024, 2, 29, 23, 59, 59, 999)));
    EXPECT_EQ(TZOLDateUtils::StartOfTheYear(D), At(2024, 1, 1));
    EXPECT_TRUE(
        TZOLDateUtils::SameDateTime(TZOLDateUtils::EndOfTheYear(D), At(2024, 12, 31, 23, 59, 59, 999)));
}

TEST_F(DateUtils, TheWeekFollowsTheFirstDay)
{
    const TDateTime Wednesday = At(2024, 1, 10, 18);
    struct Case
    {
        Byte FirstDay;
        TDateTime Start;
        Integer Position;
    };
    // 10 January 2024 is a Wednesday. With Sunday (6) as first day the week starts on the 7th and
    // Wednesday is in position 4. With Thursday (3) it starts on the 4th and Wednesday comes last,
    // in position 7.
    const Case Cases[] = {
        {6, At(2024, 1, 7), 4},  {0, At(2024, 1, 8), 3}, {5, At(2024, 1, 6), 5},
        {2, At(2024, 1, 10), 1}, {3, At(2024, 1, 4), 7},
    };
    for (const auto& C : Cases) {
        TZOLDateUtils::SetFirstDayOfWeek(C.FirstDay);
        EXPECT_EQ(TZOLDateUtils::StartOfTheWeek(Wednesday), C.Start) << int(C.FirstDay);
        EXPECT_EQ(TZOLDateUtils::DayOfTheWeek(Wednesday), C.Position) << int(C.FirstDay);
        // DayName takes a position within the week, not a fixed day number, so Wednesday's
        // position yields the same name under every first day.
        EXPECT_EQ(TZOLDateUtils::DayName(C.Position, false), u"Wednesday") << int(C.FirstDay);
        // The name table begins with Sunday while the first day counts from Monday, hence the
        // shift by one: 6 maps to index 0 and 0 maps to index 1.
        EXPECT_EQ(TZOLDateUtils::DayName(1, true), FormatSettings().ShortDayNames[(C.FirstDay + 1) % 7]);
        // Saturday and Sunday are the weekend whatever day the week starts on.
        for (int Day = 0; Day < 7; ++Day) {
            const TDateTime D = At(2024, 1, 8) + Day; // Monday .. Sunday
            EXPECT_EQ(TZOLDateUtils::IsWeekend(D), Day >= 5) << int(C.FirstDay) << " " << Day;
        }
    }
    // Positions run from 1 to 7 and first days from 0 to 6, so 0 and 7 are the nearest values
    // outside each range.
    EXPECT_THROW((void)TZOLDateUtils::DayName(0, true), EArgumentOutOfRangeException);
    EXPECT_THROW(TZOLDateUtils::SetFirstDayOfWeek(7), EArgumentOutOfRangeException);
}

TEST_F(DateUtils, FirstDayOfTheWeekComesFromTheLocale)
{
    EXPECT_EQ(FSaved, 6); // the test program runs under en_US
    EXPECT_EQ(TZOLDateUtils::FirstDayOfWeekOfLocale("en_US"), 6);
    EXPECT_EQ(TZOLDateUtils::FirstDayOfWeekOfLocale("de_DE"), 0);
    EXPECT_EQ(TZOLDateUtils::FirstDayOfWeekOfLocale("ru_RU"), 0);
    // Egypt's week starts on Saturday, which covers a locale that begins with neither Sunday nor
    // Monday.
    EXPECT_EQ(TZOLDateUtils::FirstDayOfWeekOfLocale("ar_EG"), 5);
}

TEST_F(DateUtils, SameDateAndSameDateTime)
{
    EXPECT_TRUE(TZOLDateUtils::SameDate(At(2024, 3, 1), At(2024, 3, 1, 23, 59)));
    EXPECT_FALSE(TZOLDateUtils::SameDate(At(2024, 3, 1), At(2024, 3, 2)));
    EXPECT_TRUE(TZOLDateUtils::SameDateTime(At(2024, 3, 1, 8, 0, 0, 5), At(2024, 3, 1, 8, 0, 0, 5)));
    EXPECT_FALSE(TZOLDateUtils::SameDateTime(At(2024, 3, 1, 8, 0, 0, 5), At(2024, 3, 1, 8, 0, 0, 6)));
    // Dates before and after day 0 with the same time of day are different instants.
    EXPECT_FALSE(TZOLDateUtils::SameDateTime(-1.25, 1.25));
    // The difference of 1e-10 days is under 9 microseconds, far less than the one millisecond that
    // separates the unequal pair above. For -1.25 and 1.25 the fraction means 06:00 on both days,
    // so comparing only the time of day would wrongly match them.
    EXPECT_TRUE(TZOLDateUtils::SameDateTime(-1.25, -1.25 - 1e-10));
}

TEST_F(DateUtils, LocalTimeAndUTC)
{
    const char* Saved = std::getenv("TZ");
    setenv("TZ", "Europe/Berlin", 1);
    // tzset makes the C library take up the changed TZ, so it follows both changes of the
    // variable. Berlin is two hours ahead of UTC in July and one hour ahead in January, which
    // gives the expected values below.
    tzset();
    EXPECT_TRUE(
        TZOLDateUtils::SameDateTime(TZOLDateUtils::LocalToUTC(At(2024, 7, 1, 12)), At(2024, 7, 1, 10)));
    EXPECT_TRUE(
        TZOLDateUtils::SameDateTime(TZOLDateUtils::LocalToUTC(At(2024, 1, 1, 12)), At(2024, 1, 1, 11)));
    EXPECT_TRUE(
        TZOLDateUtils::SameDateTime(TZOLDateUtils::UTCToLocal(At(2024, 7, 1, 10)), At(2024, 7, 1, 12)));
    // On that night Berlin's clocks jump from 02:00 to 03:00, so 02:30 never occurs and has no UTC
    // equivalent.
    EXPECT_THROW((void)TZOLDateUtils::LocalToUTC(At(2024, 3, 31, 2, 30)), ELocalTimeInvalid);
    setenv("TZ", Saved ? Saved : "UTC", 1);
    tzset();
}

} // namespace
