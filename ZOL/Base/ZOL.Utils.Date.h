#pragma once

// Date arithmetic on top of the platform's TDateTime: the user's first day of the week and the week
// relative to it, weekends, months and years that keep the time of day, local time and UTC, and
// comparisons by day and by millisecond.

#include "RTL.DateTime.h"

// Days of the week are absolute indexes 0 Monday .. 6 Sunday, or positions 1..7 in the user's week.
class TZOLDateUtils
{
public:
    TZOLDateUtils() = delete;

    [[nodiscard]] static TDateTime IncDay(TDateTime ADate, Integer ADays);
    // ADay replaces the day of the month unless it is 0; the day is limited to the target month's length.
    // Raise EConvertError outside the years 1..9999.
    [[nodiscard]] static TDateTime IncMonth(TDateTime ADate, Integer AMonths, Word ADay = 0);
    [[nodiscard]] static TDateTime IncYear(TDateTime ADate, Integer AYears, Word ADay = 0);
    [[nodiscard]] static Word DayOf(TDateTime ADate);
    [[nodiscard]] static Word MonthOf(TDateTime ADate);

    // Midnight of the first day, or the last millisecond of the last day.
    [[nodiscard]] static TDateTime StartOfTheMonth(TDateTime ADate);
    [[nodiscard]] static TDateTime EndOfTheMonth(TDateTime ADate);
    [[nodiscard]] static TDateTime StartOfTheYear(TDateTime ADate);
    [[nodiscard]] static TDateTime EndOfTheYear(TDateTime ADate);
    // Midnight of the user's first day of the week on or before ADate.
    [[nodiscard]] static TDateTime StartOfTheWeek(TDateTime ADate);
    // The position 1..7 of ADate's day in the user's week.
    [[nodiscard]] static Integer DayOfTheWeek(TDateTime ADate);
    // The user's short or long name of the day at position ADay (1..7) of the user's week.
    [[nodiscard]] static UnicodeString DayName(Integer ADay, bool AShort);
    // Saturdays and Sundays, whatever the first day of the week.
    [[nodiscard]] static bool IsWeekend(TDateTime ADate);

    // A local time inside a daylight-saving gap raises ELocalTimeInvalid.
    [[nodiscard]] static TDateTime LocalToUTC(TDateTime ADate);
    [[nodiscard]] static TDateTime UTCToLocal(TDateTime ADate);
    [[nodiscard]] static bool SameDate(TDateTime A, TDateTime B);
    [[nodiscard]] static bool SameDateTime(TDateTime A, TDateTime B);

    // The user's first day of the week, from the locale at first use.
    [[nodiscard]] static Byte GetFirstDayOfWeek();
    static void SetFirstDayOfWeek(Byte ADay);
    // The first day of the week of an ICU locale ("en_US" gives 6, Sunday; "de_DE" gives 0, Monday).
    [[nodiscard]] static Byte FirstDayOfWeekOfLocale(const std::string& ALocaleName);
};
