/*
 * Splits a TDateTime into a day number and milliseconds, and derives calendar fields, weekdays,
 * Unix seconds and zone conversions from that split. Decoding passes through DateTimeToTimeStamp,
 * the one place that rounds to the millisecond, so the date and the time of a value agree. Results
 * computed in seconds return through SecondsToDateTime and ComposeDateTime. Zone offsets come from
 * localtime_r, and the two TTimeZone conversions call tzset first so that a changed TZ takes
 * effect.
 */
#include "RTL.DateTime.h"

#include "RTL.Math.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
constexpr Int64 DaysFromCivil(Int64 Year, unsigned Month, unsigned Day)
{
    using namespace std::chrono;
    return sys_days(year(int(Year)) / month(Month) / day(Day)).time_since_epoch().count();
}

// Ties UnixDateDelta to the calendar code: 30 December 1899 must lie 25569 days before 1970.
static_assert(DaysFromCivil(1899, 12, 30) == -UnixDateDelta);

// The smallest and largest day numbers of years 1..9999.
constexpr Int64 MinDay = DaysFromCivil(1, 1, 1) + UnixDateDelta;
constexpr Int64 MaxDay = DaysFromCivil(9999, 12, 31) + UnixDateDelta;

// A TDateTime as a day number and the milliseconds of its time of day.
struct TTimeStamp
{
    Int64 Day = 0;
    Integer MSecs = 0;
    // Stays false for NaN or a day outside MinDay..MaxDay, with Day and MSecs left at 0.
    bool Valid = false;
};

TTimeStamp DateTimeToTimeStamp(TDateTime Value)
{
    TTimeStamp Result;
    double Whole = std::trunc(Value);
    // Written as a negation so that NaN, which fails every comparison, is turned away before the
    // cast to Int64.
    if (!(Whole >= double(MinDay) && Whole <= double(MaxDay))) return Result;
    Result.Day = Int64(Whole);
    // For -1.25 the day is -1 and the rest 0.25, which gives 21600000 ms or 06:00.
    auto MSecs = Int64(std::nearbyint(std::fabs(Value - Whole) * MSecsPerDay));
    // Rounding can reach a full day, which is carried over; a value at the very end of 31 December
    // 9999 thus becomes MaxDay + 1 with Valid set.
    if (MSecs >= MSecsPerDay) {
        MSecs -= MSecsPerDay;
        ++Result.Day;
    }
    Result.MSecs = Integer(MSecs);
    Result.Valid = true;
    return Result;
}

// MSecs must stay below one day, as ComposeDateTime keeps only the fraction of the time.
TDateTime TimeStampToDateTime(Int64 Day, Int64 MSecs)
{
    return ComposeDateTime(double(Day), double(MSecs) / MSecsPerDay);
}

// Seconds since 1970 of the fields of Value read as if they were UTC, and the milliseconds left over.
bool DateTimeToSeconds(TDateTime Value, Int64& Seconds, Integer& MSecs)
{
    TTimeStamp Stamp = DateTimeToTimeStamp(Value);
    if (!Stamp.Valid) return false;
    // The milliseconds count forward even before 1970: half a second before it gives Seconds -1
    // and MSecs 500.
    Seconds = (Stamp.Day - UnixDateDelta) * SecsPerDay + Stamp.MSecs / 1000;
    MSecs = Stamp.MSecs % 1000;
    return true;
}

TDateTime SecondsToDateTime(Int64 Seconds, Integer MSecs)
{
    Int64 Days = Seconds / SecsPerDay;
    Int64 Rest = Seconds % SecsPerDay;
    // Division truncates towards zero, so second -1 gives day 0 and rest -1, corrected here to day
    // -1 and 86399 (23:59:59).
    if (Rest < 0) {
        Rest += SecsPerDay;
        --Days;
    }
    return TimeStampToDateTime(Days + UnixDateDelta, Rest * 1000 + MSecs);
}

struct TLocalInfo
{
    long Offset;
    bool Daylight;
};

TLocalInfo LocalInfoAt(Int64 Seconds)
{
    auto T = time_t(Seconds);
    tm Fields{};
    localtime_r(&T, &Fields);
    return {Fields.tm_gmtoff, Fields.tm_isdst > 0};
}

} // namespace

bool IsLeapYear(Word Year)
{
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

Word DaysInAMonth(Word Year, Word Month)
{
    static constexpr std::array<Word, 12> Days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12) throw EConvertError(SDateEncodeError);
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

Word DaysInMonth(TDateTime Value)
{
    Word Year, Month, Day;
    // A value that cannot be decoded gives month 0, for which DaysInAMonth throws EConvertError.
    DecodeDate(Value, Year, Month, Day);
    return DaysInAMonth(Year, Month);
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Value)
{
    // Month is checked before DaysInAMonth runs, since that throws for a month outside 1..12 while
    // this function reports by its result.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month))
        return false;
    Value = double(DaysFromCivil(Year, Month, Day) + UnixDateDelta);
    return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day)
{
    TDateTime Value;
    if (!TryEncodeDate(Year, Month, Day, Value)) throw EConvertError(SDateEncodeError);
    return Value;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Value)
{
    if (Hour >= HoursPerDay || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
    Value = double(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec)
{
    TDateTime Value;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, Value)) throw EConvertError(STimeEncodeError);
    return Value;
}

TDateTime ComposeDateTime(TDateTime Date, TDateTime Time)
{
    // A fraction in Date is dropped; day -1 with time 0.25 becomes -1.25.
    double Day = std::trunc(Date);
    double TimeOfDay = std::fabs(Frac(Time));
    return Day < 0 ? Day - TimeOfDay : Day + TimeOfDay;
}

void DecodeDate(TDateTime Value, Word& Year, Word& Month, Word& Day)
{
    TTimeStamp Stamp = DateTimeToTimeStamp(Value);
    // The second test catches the carry past 31 December 9999; three zeros stand for a date that
    // cannot be decoded.
    if (!Stamp.Valid || Stamp.Day > MaxDay) {
        Year = Month = Day = 0;
        return;
    }
    const std::chrono::year_month_day Civil{
        std::chrono::sys_days(std::chrono::days(Stamp.Day - UnixDateDelta))};
    Year = Word(int(Civil.year()));
    Month = Word(unsigned(Civil.month()));
    Day = Word(unsigned(Civil.day()));
}

void DecodeTime(TDateTime Value, Word& Hour, Word& Min, Word& Sec, Word& MSec)
{
    Integer MSecs = DateTimeToTimeStamp(Value).MSecs;
    Hour = Word(MSecs / 3600000);
    Min = Word(MSecs / 60000 % 60);
    Sec = Word(MSecs / 1000 % 60);
    MSec = Word(MSecs % 1000);
}

Word DayOfWeek(TDateTime Value)
{
    // Day 0 of TDateTime was a Saturday.
    Int64 Day = DateTimeToTimeStamp(Value).Day;
    // Adding 7 lifts negative remainders: day 0 gives -1, then 6, then 7 for Saturday.
    return Word(((Day - 1) % 7 + 7) % 7 + 1);
}

Word DayOfTheWeek(TDateTime Value)
{
    return Word((DayOfWeek(Value) + 5) % 7 + 1);
}

TDateTime StartOfTheWeek(TDateTime Value)
{
    // Day 0, a Saturday, is day 6 of its week and gives -5, Monday 25 December 1899.
    return double(DateTimeToTimeStamp(Value).Day - (DayOfTheWeek(Value) - 1));
}

TDateTime Now()
{
    timespec Clock{};
    clock_gettime(CLOCK_REALTIME, &Clock);
    TLocalInfo Local = LocalInfoAt(Clock.tv_sec);
    return SecondsToDateTime(Clock.tv_sec + Local.Offset, Integer(Clock.tv_nsec / 1000000));
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    return Frac(Now());
}

TDateTime UnixToDateTime(Int64 Seconds)
{
    return SecondsToDateTime(Seconds, 0);
}

Int64 DateTimeToUnix(TDateTime Value)
{
    Int64 Seconds = 0;
    Integer MSecs = 0;
    if (!DateTimeToSeconds(Value, Seconds, MSecs)) throw EConvertError(SDateEncodeError);
    return Seconds + (MSecs >= 500 ? 1 : 0);
}

const TTimeZone& TTimeZone::Local()
{
    static const TTimeZone Zone;
    return Zone;
}

TDateTime TTimeZone::ToLocalTime(TDateTime UniversalTime) const
{
    Int64 Seconds = 0;
    Integer MSecs = 0;
    if (!DateTimeToSeconds(UniversalTime, Seconds, MSecs)) throw EConvertError(SDateEncodeError);
    tzset();
    // A UTC instant has exactly one offset, so a single lookup is enough here.
    return SecondsToDateTime(Seconds + LocalInfoAt(Seconds).Offset, MSecs);
}

TDateTime TTimeZone::ToUniversalTime(TDateTime LocalTime, bool ForceDaylight) const
{
    Int64 Seconds = 0;
    Integer MSecs = 0;
    if (!DateTimeToSeconds(LocalTime, Seconds, MSecs)) throw EConvertError(SDateEncodeError);
    tzset();
    // The offsets in force a day around the wall-clock time are the only candidates; a candidate is a
    // solution when the zone really has that offset at the resulting instant.
    bool Found = false;
    Int64 Best = 0;
    bool BestDaylight = false;
    // Where clocks go back from +2 to +1 at 03:00, local 02:30 yields both 00:30 UTC (daylight)
    // and 01:30 UTC (standard).
    for (Int64 Probe : {Seconds - SecsPerDay, Seconds, Seconds + SecsPerDay}) {
        Int64 Candidate = Seconds - LocalInfoAt(Probe).Offset;
        TLocalInfo At = LocalInfoAt(Candidate);
        if (Candidate + At.Offset != Seconds) continue;
        bool Preferred = At.Daylight == ForceDaylight;
        // The first solution stands unless it misses ForceDaylight and a later one matches, so the
        // flag matters only for repeated times.
        if (!Found || (Preferred && BestDaylight != ForceDaylight)) {
            Best = Candidate;
            BestDaylight = At.Daylight;
            Found = true;
        }
    }
    if (!Found) throw ELocalTimeInvalid(SLocalTimeInvalid, {DateTimeToStr(LocalTime)});
    return SecondsToDateTime(Best, MSecs);
}
