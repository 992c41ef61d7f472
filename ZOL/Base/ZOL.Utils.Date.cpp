#include "ZOL.Utils.Date.h"

#include "RTL.FormatSettings.h"
#include "RTL.Locale.h"
#include "RTL.Math.h"

#include <unicode/ucal.h>

#include <array>
#include <atomic>
#include <cmath>

namespace {

constexpr Byte Saturday = 5, Sunday = 6;

// Days to add so that the user's first day falls on a Monday, by first day.
constexpr std::array<Integer, 7> WeekShift{0, 6, 5, 4, 3, 2, 1};
// The platform's Sunday-first day numbers by absolute day, as the locale's day names are ordered.
constexpr std::array<Integer, 7> PlatformDayNumber{2, 3, 4, 5, 6, 7, 1};

std::atomic<Byte>& FirstDayOfWeek()
{
    static std::atomic<Byte> Day{TZOLDateUtils::FirstDayOfWeekOfLocale(UserLocaleName())};
    return Day;
}

// The absolute day of position APosition (1..7) of the user's week.
Byte DayOrder(Integer APosition)
{
    return Byte((FirstDayOfWeek().load() + APosition - 1) % 7);
}

TDateTime TimeOf(TDateTime ADate)
{
    return std::fabs(Frac(ADate));
}

// Encodes a date whose year may have left the platform's range, as the platform's conversion error.
TDateTime EncodeDateChecked(Int64 AYear, Word AMonth, Word ADay)
{
    if (AYear < 1 || AYear > 9999) throw EConvertError(SDateEncodeError);
    const Word Year = Word(AYear);
    return EncodeDate(Year, AMonth, std::min(ADay, DaysInAMonth(Year, AMonth)));
}

// Milliseconds since day 0, signed, so that dates on both sides of day 0 stay apart.
Int64 MillisecondCount(TDateTime ADate)
{
    return Trunc(ADate) * MSecsPerDay + Round(TimeOf(ADate) * MSecsPerDay);
}

} // namespace

TDateTime TZOLDateUtils::IncDay(TDateTime ADate, Integer ADays)
{
    return ADate + ADays;
}

TDateTime TZOLDateUtils::IncMonth(TDateTime ADate, Integer AMonths, Word ADay)
{
    Word Year, Month, Day;
    DecodeDate(ADate, Year, Month, Day);
    if (ADay != 0) Day = ADay;
    const Int64 Months = Int64(Year) * 12 + (Month - 1) + AMonths;
    const Int64 NewYear = Months >= 0 ? Months / 12 : (Months - 11) / 12;
    const auto NewMonth = Word(Months - NewYear * 12 + 1);
    return ComposeDateTime(EncodeDateChecked(NewYear, NewMonth, Day), TimeOf(ADate));
}

TDateTime TZOLDateUtils::IncYear(TDateTime ADate, Integer AYears, Word ADay)
{
    Word Year, Month, Day;
    DecodeDate(ADate, Year, Month, Day);
    if (ADay != 0) Day = ADay;
    return ComposeDateTime(EncodeDateChecked(Int64(Year) + AYears, Month, Day), TimeOf(ADate));
}

Word TZOLDateUtils::DayOf(TDateTime ADate)
{
    Word Year, Month, Day;
    DecodeDate(ADate, Year, Month, Day);
    return Day;
}

Word TZOLDateUtils::MonthOf(TDateTime ADate)
{
    Word Year, Month, Day;
    DecodeDate(ADate, Year, Month, Day);
    return Month;
}

TDateTime TZOLDateUtils::StartOfTheMonth(TDateTime ADate)
{
    Word Year, Month, Day;
    DecodeDate(ADate, Year, Month, Day);
    return EncodeDate(Year, Month, 1);
}

TDateTime TZOLDateUtils::EndOfTheMonth(TDateTime ADate)
{
    Word Year, Month, Day;
    DecodeDate(ADate, Year, Month, Day);
    return ComposeDateTime(EncodeDate(Year, Month, DaysInAMonth(Year, Month)), EncodeTime(23, 59, 59, 999));
}

TDateTime TZOLDateUtils::StartOfTheYear(TDateTime ADate)
{
    Word Year, Month, Day;
    DecodeDate(ADate, Year, Month, Day);
    return EncodeDate(Year, 1, 1);
}

TDateTime TZOLDateUtils::EndOfTheYear(TDateTime ADate)
{
    Word Year, Month, Day;
    DecodeDate(ADate, Year, Month, Day);
    return ComposeDateTime(EncodeDate(Year, 12, 31), EncodeTime(23, 59, 59, 999));
}

TDateTime TZOLDateUtils::StartOfTheWeek(TDateTime ADate)
{
    const Integer Shift = WeekShift[FirstDayOfWeek().load()];
    return ::StartOfTheWeek(ADate + Shift) - Shift;
}

Integer TZOLDateUtils::DayOfTheWeek(TDateTime ADate)
{
    return Integer(Trunc(ADate) - Trunc(StartOfTheWeek(ADate))) + 1;
}

UnicodeString TZOLDateUtils::DayName(Integer ADay, bool AShort)
{
    if (ADay < 1 || ADay > 7) throw EArgumentOutOfRangeException();
    const size_t Index = size_t(PlatformDayNumber[DayOrder(ADay)] - 1);
    const TFormatSettings& Settings = FormatSettings();
    return AShort ? Settings.ShortDayNames[Index] : Settings.LongDayNames[Index];
}

bool TZOLDateUtils::IsWeekend(TDateTime ADate)
{
    const Byte Day = DayOrder(DayOfTheWeek(ADate));
    return Day == Saturday || Day == Sunday;
}

TDateTime TZOLDateUtils::LocalToUTC(TDateTime ADate)
{
    return TTimeZone::Local().ToUniversalTime(ADate);
}

TDateTime TZOLDateUtils::UTCToLocal(TDateTime ADate)
{
    return TTimeZone::Local().ToLocalTime(ADate);
}

bool TZOLDateUtils::SameDate(TDateTime A, TDateTime B)
{
    return Trunc(A) == Trunc(B);
}

bool TZOLDateUtils::SameDateTime(TDateTime A, TDateTime B)
{
    return MillisecondCount(A) == MillisecondCount(B);
}

Byte TZOLDateUtils::GetFirstDayOfWeek()
{
    return FirstDayOfWeek().load();
}

void TZOLDateUtils::SetFirstDayOfWeek(Byte ADay)
{
    if (ADay > Sunday) throw EArgumentOutOfRangeException();
    FirstDayOfWeek().store(ADay);
}

Byte TZOLDateUtils::FirstDayOfWeekOfLocale(const std::string& ALocaleName)
{
    UErrorCode Status = U_ZERO_ERROR;
    UCalendar* Calendar = ucal_open(nullptr, 0, ALocaleName.c_str(), UCAL_GREGORIAN, &Status);
    if (U_FAILURE(Status)) return 0;
    // ICU numbers the days 1 Sunday .. 7 Saturday.
    const int32_t Day = ucal_getAttribute(Calendar, UCAL_FIRST_DAY_OF_WEEK);
    ucal_close(Calendar);
    return Byte((Day + 5) % 7);
}
