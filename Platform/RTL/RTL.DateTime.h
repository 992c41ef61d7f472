#pragma once

// The platform's date-time type and its routines. A TDateTime counts days since 30 December 1899;
// the fraction is the time of day. For dates before that day the fraction still counts forward from
// midnight (-1.25 is 29 December 1899, 06:00).

#include "RTL.Exceptions.h"

struct TFormatSettings;

using TDateTime = double;

inline constexpr Integer HoursPerDay = 24;
inline constexpr Integer MinsPerDay = 24 * 60;
inline constexpr Integer SecsPerDay = 24 * 60 * 60;
inline constexpr Integer MSecsPerDay = SecsPerDay * 1000;
// Days between 1 January 1970 and the day 0 of TDateTime.
inline constexpr Integer UnixDateDelta = 25569;

RTL_DECLARE_EXCEPTION(ELocalTimeInvalid, Exception);

// Calendar (proleptic Gregorian, years 1..9999). The encoders raise EConvertError with the platform's
// "Invalid argument to date encode" / "Invalid argument to time encode".
[[nodiscard]] bool IsLeapYear(Word Year);
[[nodiscard]] Word DaysInAMonth(Word Year, Word Month);
[[nodiscard]] Word DaysInMonth(TDateTime Value);
[[nodiscard]] bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Value);
[[nodiscard]] TDateTime EncodeDate(Word Year, Word Month, Word Day);
[[nodiscard]] bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Value);
[[nodiscard]] TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
// A date plus a time of day, also for dates before day 0 (where the time is subtracted).
[[nodiscard]] TDateTime ComposeDateTime(TDateTime Date, TDateTime Time);
// The time of day is rounded to the millisecond; 23:59:59.9996 decodes as midnight of the next day.
void DecodeDate(TDateTime Value, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime Value, Word& Hour, Word& Min, Word& Sec, Word& MSec);
// 1 for Sunday .. 7 for Saturday.
[[nodiscard]] Word DayOfWeek(TDateTime Value);
// 1 for Monday .. 7 for Sunday.
[[nodiscard]] Word DayOfTheWeek(TDateTime Value);
// Midnight of the Monday on or before Value.
[[nodiscard]] TDateTime StartOfTheWeek(TDateTime Value);

// The clock, in local time.
[[nodiscard]] TDateTime Now();
[[nodiscard]] TDateTime Date();
[[nodiscard]] TDateTime Time();

// Seconds since 1970-01-01 00:00 UTC <-> a TDateTime of the same clock (no zone conversion).
[[nodiscard]] TDateTime UnixToDateTime(Int64 Seconds);
[[nodiscard]] Int64 DateTimeToUnix(TDateTime Value);

// The process's local time zone, from TZ or the system's zone, read again on every call.
class TTimeZone
{
public:
    [[nodiscard]] static const TTimeZone& Local();

    // A local time inside a daylight-saving gap raises ELocalTimeInvalid; a repeated local time (the
    // hour after the clocks go back) is taken as standard time unless ForceDaylight.
    [[nodiscard]] TDateTime ToUniversalTime(TDateTime LocalTime, bool ForceDaylight = false) const;
    [[nodiscard]] TDateTime ToLocalTime(TDateTime UniversalTime) const;
};

// Format tokens (letters in any case): c, d, dd, ddd, dddd, ddddd, dddddd, m, mm, mmm, mmmm (m and mm
// right after an hour token are minutes), yy, yyyy, h, hh, n, nn, s, ss, z, zzz, t, tt, am/pm, a/p,
// ampm, "/" (DateSeparator), ":" (TimeSeparator), text in '...' or "..."; other characters as they
// are. An hour token is 12-hour when an am/pm token follows it. An empty format means "c".
[[nodiscard]] UnicodeString FormatDateTime(UnicodeStringView Format, TDateTime Value);
[[nodiscard]] UnicodeString FormatDateTime(UnicodeStringView Format, TDateTime Value,
                                           const TFormatSettings& Settings);
[[nodiscard]] UnicodeString DateTimeToStr(TDateTime Value);
[[nodiscard]] UnicodeString DateTimeToStr(TDateTime Value, const TFormatSettings& Settings);
[[nodiscard]] UnicodeString DateToStr(TDateTime Value);
[[nodiscard]] UnicodeString DateToStr(TDateTime Value, const TFormatSettings& Settings);
[[nodiscard]] UnicodeString TimeToStr(TDateTime Value);
[[nodiscard]] UnicodeString TimeToStr(TDateTime Value, const TFormatSettings& Settings);

// Dates are numbers in the order of ShortDateFormat, separated by DateSeparator; a missing year is the
// current one and a two-digit year follows TwoDigitYearCenturyWindow. Times are h:n[:s[.z]] with
// TimeSeparator and an optional AM/PM marker. A date-time is a date, a time, or a date and a time.
// The Str* forms raise EConvertError "'%s' is not a valid date" (time, date and time).
[[nodiscard]] bool TryStrToDate(UnicodeStringView S, TDateTime& Value);
[[nodiscard]] bool TryStrToDate(UnicodeStringView S, TDateTime& Value, const TFormatSettings& Settings);
[[nodiscard]] bool TryStrToTime(UnicodeStringView S, TDateTime& Value);
[[nodiscard]] bool TryStrToTime(UnicodeStringView S, TDateTime& Value, const TFormatSettings& Settings);
[[nodiscard]] bool TryStrToDateTime(UnicodeStringView S, TDateTime& Value);
[[nodiscard]] bool TryStrToDateTime(UnicodeStringView S, TDateTime& Value, const TFormatSettings& Settings);
[[nodiscard]] TDateTime StrToDate(UnicodeStringView S);
[[nodiscard]] TDateTime StrToDate(UnicodeStringView S, const TFormatSettings& Settings);
[[nodiscard]] TDateTime StrToTime(UnicodeStringView S);
[[nodiscard]] TDateTime StrToTime(UnicodeStringView S, const TFormatSettings& Settings);
[[nodiscard]] TDateTime StrToDateTime(UnicodeStringView S);
[[nodiscard]] TDateTime StrToDateTime(UnicodeStringView S, const TFormatSettings& Settings);
