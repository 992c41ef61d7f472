// Date-time text: FormatDateTime and the StrToDate family.

#include "RTL.DateTime.h"

#include "RTL.Conversions.h"
#include "RTL.FormatSettings.h"
#include "RTL.Strings.h"

namespace {

// Locales write U+00A0 or U+202F where a blank goes (en_US: "2:07:09\u202FPM").
bool IsBlank(Char C)
{
    return C == u' ' || C == 0x00A0 || C == 0x202F;
}

// An empty Text does not match, so an empty marker or name from the settings is passed over
// instead of matching at every position.
bool StartsWithText(UnicodeStringView S, size_t Pos, UnicodeStringView Text)
{
    return !Text.empty() && Pos + Text.size() <= S.size() && SameText(S.substr(Pos, Text.size()), Text);
}

// Length of the am/pm token at Pos ("am/pm", "a/p", "ampm"), 0 when there is none.
size_t AmPmTokenLength(UnicodeStringView Format, size_t Pos)
{
    // The three lengths 5, 3 and 4 differ, which lets the callers recognise "ampm" by its length
    // of 4 alone.
    for (UnicodeStringView Token : {u"am/pm", u"a/p", u"ampm"})
        if (StartsWithText(Format, Pos, Token)) return Token.size();
    return 0;
}

// The run of the letter at Pos in either case ("yyyy", "MMm").
size_t TokenLength(UnicodeStringView Format, size_t Pos)
{
    // Pos must lie inside Format, since the letter there is counted without a check.
    size_t Count = 1;
    while (Pos + Count < Format.size() && AsciiUpper(Format[Pos + Count]) == AsciiUpper(Format[Pos]))
        ++Count;
    return Count;
}

// An hour token is on the 12-hour clock when an am/pm token follows it.
bool HasAmPmAfter(UnicodeStringView Format, size_t Pos)
{
    for (size_t I = Pos; I < Format.size(); ++I) {
        Char C = Format[I];
        if (C == u'\'' || C == u'"') {
            // Quoted text is jumped over, so the "a/p" in quotes does not put an hour on the
            // 12-hour clock. After an unclosed quote the rest is literal and holds no token. Only
            // this one format string is searched, not the formats nested in it.
            size_t End = Format.find(C, I + 1);
            if (End == UnicodeStringView::npos) return false;
            I = End;
        } else if (AmPmTokenLength(Format, I) > 0) {
            return true;
        }
    }
    return false;
}

// Splits the value into its parts once, in the constructor, then walks the format and adds to
// FResult; nested formats write into the same string. Settings are held by reference and must
// outlive the object. Run moves the result out, so one object serves one call.
class TDateTimeFormatter
{
public:
    TDateTimeFormatter(TDateTime Value, const TFormatSettings& Settings) : FValue(Value), FSettings(Settings)
    {
        DecodeDate(Value, FYear, FMonth, FDay);
        DecodeTime(Value, FHour, FMin, FSec, FMSec);
    }

    UnicodeString Run(UnicodeStringView Format)
    {
        // An empty format means "c", the short date with the time.
        Append(Format.empty() ? UnicodeStringView(u"c") : Format, 0);
        return std::move(FResult);
    }

private:
    void Append(UnicodeStringView Format, int Depth);
    // Run starts at depth 0, so formats at depths 1 and 2 are still expanded, and a nested token
    // met at depth 2 writes nothing. Without this a ShortDateFormat that contains "c" would
    // recurse without end.
    void AppendNested(UnicodeStringView Format, int Depth)
    {
        // Nested formats ("c" inside ShortDateFormat...) stop after two levels.
        if (Depth < 2) Append(Format, Depth + 1);
    }
    // Digits is a minimum and cuts nothing off: 7 with 2 digits gives "07", 123 with 2 stays
    // "123".
    void AppendNumber(unsigned Value, size_t Digits)
    {
        UnicodeString Text = UIntToStr(Value);
        if (Text.size() < Digits) FResult.append(Digits - Text.size(), u'0');
        FResult += Text;
    }
    void AppendAmPm(UnicodeStringView Format, size_t Pos, size_t Length);

    // Kept beside the decoded parts because the weekday is worked out from the whole value.
    TDateTime FValue;
    const TFormatSettings& FSettings;
    Word FYear, FMonth, FDay, FHour, FMin, FSec, FMSec;
    UnicodeString FResult;
};

// Pos and Length must come from AmPmTokenLength: a length other than 4 then means a token with a
// slash, which the split below relies on.
void TDateTimeFormatter::AppendAmPm(UnicodeStringView Format, size_t Pos, size_t Length)
{
    // Noon counts as PM and midnight as AM.
    bool Pm = FHour >= 12;
    if (Length == 4) {
        FResult += Pm ? FSettings.TimePMString : FSettings.TimeAMString;
        return;
    }
    // "am/pm" and "a/p" keep the case in which the format writes them.
    UnicodeStringView Token = Format.substr(Pos, Length);
    size_t Slash = Token.find(u'/');
    // The half of the token itself is the output: at 14 hours "AM/pm" writes "pm" and "A/P" writes
    // "P".
    FResult += Pm ? Token.substr(Slash + 1) : Token.substr(0, Slash);
}

// Letters are tokens, and everything else is literal text or a separator.
// TDateTimeFormatReader::ReadFormat walks a format by the same steps, so a token changed here
// needs the same change there, or texts written here no longer read back.
void TDateTimeFormatter::Append(UnicodeStringView Format, int Depth)
{
    // Holds the last letter token and is not touched by separators or quoted text, which is how
    // the "mm" in "hh:mm" still knows that an hour came before. A nested format starts with its
    // own.
    Char LastToken = 0;
    size_t I = 0;
    while (I < Format.size()) {
        Char C = Format[I];
        if (!IsAsciiLetter(C)) {
            ++I;
            if (C == u'\'' || C == u'"') {
                size_t End = Format.find(C, I);
                if (End == UnicodeStringView::npos) End = Format.size();
                FResult += Format.substr(I, End - I);
                I = End + 1;
            } else if (C == u'/') {
                FResult += FSettings.DateSeparator;
            } else if (C == u':') {
                FResult += FSettings.TimeSeparator;
            } else {
                FResult += C;
            }
            continue;
        }
        Char Token = AsciiUpper(C);
        // Handled before the run is counted, because an am/pm token is made of different letters
        // and TokenLength would see just its "a". An "a" that starts no such token is written as
        // it stands.
        if (Token == u'A') {
            if (size_t Length = AmPmTokenLength(Format, I)) {
                AppendAmPm(Format, I, Length);
                I += Length;
            } else {
                FResult += C;
                ++I;
            }
            LastToken = Token;
            continue;
        }
        const size_t Count = TokenLength(Format, I);
        // After an hour, "m" or "mm" means minutes; "mmm" and longer stay month names. LastToken
        // then becomes N, so in "hh:mm mm" the second "mm" is the month again.
        if (Token == u'M' && LastToken == u'H' && Count <= 2) Token = u'N';
        switch (Token) {
        case u'Y':
            // "y" and "yy" give 2024 as "24"; three or more letters give at least four digits, so
            // the year 987 is "0987".
            if (Count <= 2)
                AppendNumber(FYear % 100, 2);
            else
                AppendNumber(FYear, 4);
            break;
        case u'M':
            if (Count <= 2)
                AppendNumber(FMonth, Count);
            else if (FMonth >= 1)
                FResult +=
                    Count == 3 ? FSettings.ShortMonthNames[FMonth - 1] : FSettings.LongMonthNames[FMonth - 1];
            break;
        case u'D':
            if (Count <= 2) {
                AppendNumber(FDay, Count);
            } else if (Count <= 4) {
                Word Day = DayOfWeek(FValue) - 1;
                FResult += Count == 3 ? FSettings.ShortDayNames[Day] : FSettings.LongDayNames[Day];
            } else {
                // Five letters stand for the short date format, six or more for the long one.
                AppendNested(Count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, Depth);
            }
            break;
        case u'H': {
            unsigned Hour = FHour;
            // The search starts behind the hour's own letters. On the 12-hour clock 0 becomes 12,
            // 12 stays 12 and 13 becomes 1.
            if (HasAmPmAfter(Format, I + Count)) {
                Hour %= 12;
                if (Hour == 0) Hour = 12;
            }
            AppendNumber(Hour, Count >= 2 ? 2 : 1);
            break;
        }
        case u'N':
            AppendNumber(FMin, Count >= 2 ? 2 : 1);
            break;
        case u'S':
            AppendNumber(FSec, Count >= 2 ? 2 : 1);
            break;
        case u'Z':
            // Milliseconds are written as a count: 7 gives "7" for "z" and "007" for two or more
            // letters.
            AppendNumber(FMSec, Count >= 2 ? 3 : 1);
            break;
        case u'T':
            AppendNested(Count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, Depth);
            break;
        case u'C':
            AppendNested(FSettings.ShortDateFormat, Depth);
            // A value at midnight to the millisecond is written as the date alone, without the
            // blank. The reader's "c" branch accepts that shorter text.
            if (FHour != 0 || FMin != 0 || FSec != 0 || FMSec != 0) {
                FResult += u' ';
                AppendNested(FSettings.LongTimeFormat, Depth);
            }
            break;
        default:
            // A letter with no meaning here is copied with its whole run, in the case in which the
            // format has it.
            FResult += Format.substr(I, Count);
            break;
        }
        LastToken = Token;
        I += Count;
    }
}

enum class TDateOrder : uint8_t
{
    doMDY,
    doDMY,
    doYMD
};

// The first d, m or y in the format decides: "dd.MM.yyyy" gives doDMY and "yyyy-MM-dd" gives
// doYMD. A format with none of them counts as month first.
TDateOrder DateOrderOf(UnicodeStringView ShortDateFormat)
{
    for (Char C : ShortDateFormat) {
        switch (AsciiUpper(C)) {
        case u'D':
            return TDateOrder::doDMY;
        case u'Y':
            return TDateOrder::doYMD;
        case u'M':
            return TDateOrder::doMDY;
        default:
            break;
        }
    }
    return TDateOrder::doMDY;
}

// A two-digit year in the century that the settings' window gives.
unsigned WithCentury(unsigned AYear, const TFormatSettings& ASettings)
{
    Word CurrentYear, CurrentMonth, CurrentDay;
    DecodeDate(::Date(), CurrentYear, CurrentMonth, CurrentDay);
    const Integer Window = ASettings.TwoDigitYearCenturyWindow;
    // The first year of the hundred that two digits can mean. With the current year 2024 and a
    // window of 50 it is 1974.
    const Integer Century = Integer(CurrentYear) - Window;
    AYear += unsigned(Century / 100 * 100);
    // Continuing with 1974: 80 becomes 1980 and stays, while 30 becomes 1930, lies before 1974 and
    // moves to 2030. A window of 0 skips this step, so the year stays in the current century.
    if (Window > 0 && Integer(AYear) < Century) AYear += 100;
    return AYear;
}

// Reads dates and times left to right; every Scan* skips the blanks before what it reads.
class TDateTimeScanner
{
public:
    // Neither the text nor the settings are copied: FText is a view and FSettings a reference, so
    // both must outlive the scanner.
    TDateTimeScanner(UnicodeStringView Text, const TFormatSettings& Settings)
        : FText(Text), FSettings(Settings)
    {}

    // On failure the cursor stays where the reading stopped, so a caller that wants to try
    // something else from the beginning has to call Restart.
    bool ScanDate(TDateTime& Value);
    bool ScanTime(TDateTime& Value);
    // Moves the cursor over trailing blanks, so blanks after the last field do not make a text
    // invalid.
    bool AtEnd()
    {
        SkipBlanks();
        return FPos == FText.size();
    }
    void Restart() { FPos = 0; }

private:
    void SkipBlanks()
    {
        while (FPos < FText.size() && IsBlank(FText[FPos]))
            ++FPos;
    }
    // On a miss the character stays unread and just the blanks before it are consumed, which makes
    // it fit for optional separators.
    bool ScanChar(Char C)
    {
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == C) {
            ++FPos;
            return true;
        }
        return false;
    }
    bool ScanNumber(unsigned& Value, size_t& Digits);
    // The AM or PM marker at the cursor: 1 for AM, 2 for PM, 0 when there is none.
    int ScanAmPm();

    UnicodeStringView FText;
    const TFormatSettings& FSettings;
    size_t FPos = 0;
};

bool TDateTimeScanner::ScanNumber(unsigned& Value, size_t& Digits)
{
    SkipBlanks();
    Value = 0;
    Digits = 0;
    // Nine digits, at most 999999999, fit into 32 bits without overflow. A tenth digit stays at
    // the cursor, where the next step has to deal with it.
    while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9' && Digits < 9) {
        Value = Value * 10 + unsigned(FText[FPos] - u'0');
        ++FPos;
        ++Digits;
    }
    return Digits > 0;
}

int TDateTimeScanner::ScanAmPm()
{
    SkipBlanks();
    // The settings' own markers go before the English ones. AM texts sit at even places and PM
    // texts at odd ones, which the return value below depends on: index 3 gives 3 % 2 + 1 = 2 for
    // PM.
    const UnicodeStringView Markers[] = {FSettings.TimeAMString, FSettings.TimePMString, u"AM", u"PM"};
    for (size_t I = 0; I < 4; ++I) {
        if (StartsWithText(FText, FPos, Markers[I])) {
            FPos += Markers[I].size();
            return int(I % 2) + 1;
        }
    }
    return 0;
}

bool TDateTimeScanner::ScanDate(TDateTime& Value)
{
    unsigned N[3] = {};
    size_t Digits[3] = {};
    // Two numbers with the date separator between them are the least that counts as a date.
    if (!ScanNumber(N[0], Digits[0]) || !ScanChar(FSettings.DateSeparator) || !ScanNumber(N[1], Digits[1]))
        return false;
    size_t Count = 2;
    // The third number is optional. When a separator follows the second number but no digits do,
    // the separator stays consumed and the text counts as two numbers.
    if (ScanChar(FSettings.DateSeparator) && ScanNumber(N[2], Digits[2])) {
        Count = 3;
        // Takes a separator that closes the date, as in "5. 6. 2024." with a point; its absence is
        // no error.
        ScanChar(FSettings.DateSeparator);
    }
    unsigned Year = 0, Month = 0, Day = 0;
    size_t YearDigits = 4;
    TDateOrder Order = DateOrderOf(FSettings.ShortDateFormat);
    // Two numbers are a day and a month of the current year. Year-first and month-first formats
    // both put the month in front, so only doDMY swaps them.
    if (Count == 2) {
        Word CurrentYear, CurrentMonth, CurrentDay;
        DecodeDate(::Date(), CurrentYear, CurrentMonth, CurrentDay);
        Year = CurrentYear;
        Month = Order == TDateOrder::doDMY ? N[1] : N[0];
        Day = Order == TDateOrder::doDMY ? N[0] : N[1];
    } else if (Order == TDateOrder::doYMD) {
        Year = N[0], Month = N[1], Day = N[2], YearDigits = Digits[0];
    } else if (Order == TDateOrder::doDMY) {
        Day = N[0], Month = N[1], Year = N[2], YearDigits = Digits[2];
    } else {
        Month = N[0], Day = N[1], Year = N[2], YearDigits = Digits[2];
    }
    // The digits typed decide, not the value alone: "24" gets a century, "0024" stays the year 24.
    // With two numbers YearDigits is still 4, which leaves the current year alone.
    if (YearDigits <= 2 && Year < 100) Year = WithCentury(Year, FSettings);
    // Comes before the narrowing to Word, which would turn a month of 65537 into 1. Zero parts and
    // the length of the month are not looked at here; that verdict is left to TryEncodeDate.
    if (Year > 9999 || Month > 12 || Day > 31) return false;
    return TryEncodeDate(Word(Year), Word(Month), Word(Day), Value);
}

bool TDateTimeScanner::ScanTime(TDateTime& Value)
{
    // A marker may stand before the hour or after the time. The place behind is tried further down
    // if none was found here.
    int Marker = ScanAmPm();
    unsigned Hour = 0, Min = 0, Sec = 0, MSec = 0;
    size_t Digits = 0;
    if (!ScanNumber(Hour, Digits)) return false;
    // Minutes, seconds and the fraction are each optional, but a separator once read demands a
    // number after it: "7:" fails.
    bool HasMinutes = ScanChar(FSettings.TimeSeparator);
    if (HasMinutes) {
        if (!ScanNumber(Min, Digits)) return false;
        if (ScanChar(FSettings.TimeSeparator)) {
            if (!ScanNumber(Sec, Digits)) return false;
            if (ScanChar(FSettings.DecimalSeparator)) {
                if (!ScanNumber(MSec, Digits)) return false;
                // The digits are a fraction of a second.
                for (; Digits < 3; ++Digits)
                    MSec *= 10;
                // Shorter fractions were scaled up before this (".5" is 500 ms); longer ones are
                // cut, not rounded, so ".1239" is 123 ms. Either way MSec ends at 999 at most and
                // needs no range check.
                for (; Digits > 3; --Digits)
                    MSec /= 10;
            }
        }
    }
    if (Marker == 0) Marker = ScanAmPm();
    // A bare number is no time: "7" fails, while "7 PM" and "7:00" pass.
    if (!HasMinutes && Marker == 0) return false;
    if (Marker != 0) {
        // With a marker the hour must be one of the 12-hour clock, so "0 AM" and "13 PM" fail. The
        // remainder then maps 12 AM to 0, 12 PM to 12 and 7 PM to 19.
        if (Hour < 1 || Hour > 12) return false;
        Hour = Hour % 12 + (Marker == 2 ? 12 : 0);
    }
    if (Hour > 23 || Min > 59 || Sec > 59) return false;
    return TryEncodeTime(Word(Hour), Word(Min), Word(Sec), Word(MSec), Value);
}

// Reads a text the way a format writes it, token by token: the program's own texts that the scanner
// above does not take (words in the formats, a marker before the hour, separators that are marks).
class TDateTimeFormatReader
{
public:
    TDateTimeFormatReader(UnicodeStringView Text, const TFormatSettings& Settings)
        : FText(Text), FSettings(Settings)
    {}

    // True when the whole text is what Format writes, read into the date and the time of day.
    bool Read(UnicodeStringView Format, TDateTime& ADate, TDateTime& ATime)
    {
        // Clears what an earlier attempt left behind, so that one reader can try several formats
        // on the same text, as TryStrToTime does.
        FPos = 0;
        FYear = FMonth = FDay = 0;
        FHour = FMin = FSec = FMSec = 0;
        FAmPm = 0;
        FTwelveHours = false;
        // The format and the text must end together; unlike the scanner, this does not skip blanks
        // left at the end.
        if (!ReadFormat(Format, 0) || FPos != FText.size()) return false;
        if (FAmPm != 0) {
            if (FHour < 1 || FHour > 12) return false;
            FHour = FHour % 12 + (FAmPm == 2 ? 12 : 0);
        }
        if (FHour > 23 || FMin > 59 || FSec > 59) return false;
        // ATime is written before the date has been checked, so the two results mean something
        // only when Read returns true.
        if (!TryEncodeTime(Word(FHour), Word(FMin), Word(FSec), Word(FMSec), ATime)) return false;
        ADate = 0;
        // With no date field read, the date stays 0 and the time stands alone. As soon as one is
        // set, all three must form a valid date.
        const bool HasDate = FYear != 0 || FMonth != 0 || FDay != 0;
        return !HasDate || (FYear <= 9999 && TryEncodeDate(Word(FYear), Word(FMonth), Word(FDay), ADate));
    }

private:
    bool ReadFormat(UnicodeStringView Format, int Depth);
    bool ReadNested(UnicodeStringView Format, int Depth)
    {
        // At this depth the formatter writes nothing for a nested token, so there is nothing to
        // read and the answer is success.
        return Depth >= 2 || ReadFormat(Format, Depth + 1);
    }
    // Blanks match blanks of any kind; letters match ignoring case.
    bool ReadLiteral(UnicodeStringView S)
    {
        // The cursor moves only after the whole of S has matched. ReadAmPm needs this to try its
        // second marker from the same place.
        if (FPos + S.size() > FText.size()) return false;
        for (size_t I = 0; I < S.size(); ++I) {
            const Char A = S[I], B = FText[FPos + I];
            if (!(IsBlank(A) && IsBlank(B)) && !SameText(UnicodeStringView(&A, 1), UnicodeStringView(&B, 1)))
                return false;
        }
        FPos += S.size();
        return true;
    }
    // The limit separates fields that run together: with "yyyymmdd" the text "20240615" splits
    // into 2024, 06 and 15. Blanks are not skipped here.
    bool ReadNumber(size_t AMaxDigits, unsigned& AValue)
    {
        size_t Digits = 0;
        AValue = 0;
        while (Digits < AMaxDigits && FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
            AValue = AValue * 10 + unsigned(FText[FPos++] - u'0');
            ++Digits;
        }
        return Digits > 0;
    }
    // The longest of the names at the cursor; its 1-based index in AIndex.
    template <size_t N> bool ReadName(const std::array<UnicodeString, N>& ANames, unsigned& AIndex)
    {
        // Taking the first match would be wrong where one name begins another: with "T1" and "T12"
        // the text "T12" must give the second. Empty names cannot win, and without a match AIndex
        // stays as it was.
        size_t Best = 0;
        for (size_t I = 0; I < N; ++I)
            if (ANames[I].size() > Best && StartsWithText(FText, FPos, ANames[I])) {
                Best = ANames[I].size();
                AIndex = unsigned(I + 1);
            }
        FPos += Best;
        return Best > 0;
    }
    bool ReadAmPm(UnicodeStringView AAm, UnicodeStringView APm)
    {
        // The longer marker goes first, so that one which begins the other does not win too early.
        // An empty marker, which ReadLiteral matches anywhere, is thus tried after a non-empty
        // one. Equal lengths start with AM.
        const bool PmFirst = APm.size() > AAm.size();
        for (int Pass = 0; Pass < 2; ++Pass) {
            const bool Pm = (Pass == 0) == PmFirst;
            if (ReadLiteral(Pm ? APm : AAm)) {
                FAmPm = Pm ? 2 : 1;
                return true;
            }
        }
        return false;
    }
    bool ReadYear(size_t ACount);

    UnicodeStringView FText;
    const TFormatSettings& FSettings;
    size_t FPos = 0;
    unsigned FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
    // 0 none, 1 AM, 2 PM: set by a marker after a 12-hour clock's hour.
    int FAmPm = 0;
    // Set at each hour token and asked at the next marker, to decide whether that marker may shift
    // the hour.
    bool FTwelveHours = false;
};

bool TDateTimeFormatReader::ReadYear(size_t ACount)
{
    if (!ReadNumber(ACount <= 2 ? 2 : 4, FYear)) return false;
    // The same century rule as in the scanner, so both ways of reading give "24" the same year.
    if (ACount <= 2) FYear = WithCentury(FYear, FSettings);
    // Year 0 is refused here, since Read takes 0 to mean that no year was given.
    return FYear > 0;
}

// Follows TDateTimeFormatter::Append token for token, but consumes text where that one writes it,
// and stops at the first mismatch. Nested formats move the same cursor and fill the same fields.
bool TDateTimeFormatReader::ReadFormat(UnicodeStringView Format, int Depth)
{
    Char LastToken = 0;
    size_t I = 0;
    while (I < Format.size()) {
        const Char C = Format[I];
        if (!IsAsciiLetter(C)) {
            ++I;
            bool Read = true;
            if (C == u'\'' || C == u'"') {
                size_t End = Format.find(C, I);
                if (End == UnicodeStringView::npos) End = Format.size();
                Read = ReadLiteral(Format.substr(I, End - I));
                I = End + 1;
            } else if (C == u'/') {
                Read = ReadLiteral(UnicodeStringView(&FSettings.DateSeparator, 1));
            } else if (C == u':') {
                Read = ReadLiteral(UnicodeStringView(&FSettings.TimeSeparator, 1));
            } else {
                Read = ReadLiteral(UnicodeStringView(&C, 1));
            }
            if (!Read) return false;
            continue;
        }
        Char Token = AsciiUpper(C);
        if (Token == u'A') {
            const size_t Length = AmPmTokenLength(Format, I);
            bool Read;
            if (Length == 4) {
                Read = ReadAmPm(FSettings.TimeAMString, FSettings.TimePMString);
            } else if (Length > 0) {
                const UnicodeStringView Pair = Format.substr(I, Length);
                const size_t Slash = Pair.find(u'/');
                // The halves are compared ignoring case, so "am/pm" also reads "PM".
                Read = ReadAmPm(Pair.substr(0, Slash), Pair.substr(Slash + 1));
            } else {
                Read = ReadLiteral(UnicodeStringView(&C, 1));
            }
            if (!Read) return false;
            // The formatter writes the marker of a 24-hour clock too; only a 12-hour clock reads it.
            if (Length > 0 && !FTwelveHours) FAmPm = 0;
            // A lone "a" has a token length of 0 but still takes up one letter; without the
            // minimum of 1 the loop would not move on.
            I += std::max<size_t>(Length, 1);
            LastToken = Token;
            continue;
        }
        const size_t Count = TokenLength(Format, I);
        // Must be the same rule as in the formatter, or the minutes it writes would be read as a
        // month.
        if (Token == u'M' && LastToken == u'H' && Count <= 2) Token = u'N';
        // Receives the index of a weekday name. The name has to be there, but it is not compared
        // with the date.
        unsigned Ignored = 0;
        bool Read = true;
        switch (Token) {
        case u'Y':
            Read = ReadYear(Count);
            break;
        case u'M':
            Read = Count <= 2   ? ReadNumber(2, FMonth)
                   : Count == 3 ? ReadName(FSettings.ShortMonthNames, FMonth)
                                : ReadName(FSettings.LongMonthNames, FMonth);
            break;
        case u'D':
            if (Count <= 2)
                Read = ReadNumber(2, FDay);
            else if (Count <= 4)
                Read = ReadName(Count == 3 ? FSettings.ShortDayNames : FSettings.LongDayNames, Ignored);
            else
                Read = ReadNested(Count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, Depth);
            break;
        case u'H':
            // Looks ahead in the format, because the marker token is reached only after the hour.
            FTwelveHours = HasAmPmAfter(Format, I + Count);
            // Two digits at most for both "h" and "hh", so "7" is accepted where the format would
            // write "07".
            Read = ReadNumber(2, FHour);
            break;
        case u'N':
            Read = ReadNumber(2, FMin);
            break;
        case u'S':
            Read = ReadNumber(2, FSec);
            break;
        case u'Z':
            Read = ReadNumber(3, FMSec);
            break;
        case u'T':
            Read = ReadNested(Count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, Depth);
            break;
        case u'C':
            // The time is left out at midnight.
            Read =
                ReadNested(FSettings.ShortDateFormat, Depth) &&
                (FPos == FText.size() || (ReadLiteral(u" ") && ReadNested(FSettings.LongTimeFormat, Depth)));
            break;
        default:
            Read = ReadLiteral(Format.substr(I, Count));
            break;
        }
        if (!Read) return false;
        LastToken = Token;
        I += Count;
    }
    return true;
}

// The common body of the raising forms: Scan is the matching Try function, and S goes into the
// exception as the argument for Message.
template <typename TScan>
TDateTime StrToOrRaise(UnicodeStringView S, const TFormatSettings& Settings, TScan Scan,
                       const char16_t* Message)
{
    TDateTime Value = 0;
    if (!Scan(S, Value, Settings)) throw EConvertError(Message, {S});
    return Value;
}

} // namespace

UnicodeString FormatDateTime(UnicodeStringView Format, TDateTime Value, const TFormatSettings& Settings)
{
    return TDateTimeFormatter(Value, Settings).Run(Format);
}

UnicodeString FormatDateTime(UnicodeStringView Format, TDateTime Value)
{
    return FormatDateTime(Format, Value, FormatSettings());
}

UnicodeString DateTimeToStr(TDateTime Value, const TFormatSettings& Settings)
{
    return FormatDateTime(u"c", Value, Settings);
}

UnicodeString DateTimeToStr(TDateTime Value)
{
    return DateTimeToStr(Value, FormatSettings());
}

UnicodeString DateToStr(TDateTime Value, const TFormatSettings& Settings)
{
    // Five letters select ShortDateFormat, so the time of day in Value is left out.
    return FormatDateTime(u"ddddd", Value, Settings);
}

UnicodeString DateToStr(TDateTime Value)
{
    return DateToStr(Value, FormatSettings());
}

UnicodeString TimeToStr(TDateTime Value, const TFormatSettings& Settings)
{
    // Two letters select LongTimeFormat. Unlike "c", this writes the time at midnight too.
    return FormatDateTime(u"tt", Value, Settings);
}

UnicodeString TimeToStr(TDateTime Value)
{
    return TimeToStr(Value, FormatSettings());
}

// What the scanner does not read may still be a text that the settings' formats write.

bool TryStrToDate(UnicodeStringView S, TDateTime& Value, const TFormatSettings& Settings)
{
    // The scanner has to take the whole text; a date followed by anything but blanks falls through
    // to the reader, which starts again at the beginning. TimePart exists because Read fills both
    // parts, and it is dropped.
    TDateTimeScanner Scanner(S, Settings);
    TDateTime Result = 0, TimePart = 0;
    if ((!Scanner.ScanDate(Result) || !Scanner.AtEnd()) &&
        !TDateTimeFormatReader(S, Settings).Read(u"ddddd", Result, TimePart))
        return false;
    Value = Result;
    return true;
}

bool TryStrToTime(UnicodeStringView S, TDateTime& Value, const TFormatSettings& Settings)
{
    TDateTimeScanner Scanner(S, Settings);
    // One reader serves both tries: first the long time format through "tt", then the short one
    // through "t".
    TDateTimeFormatReader Reader(S, Settings);
    TDateTime Result = 0, DatePart = 0;
    if ((!Scanner.ScanTime(Result) || !Scanner.AtEnd()) && !Reader.Read(u"tt", DatePart, Result) &&
        !Reader.Read(u"t", DatePart, Result))
        return false;
    // Reached only after a successful read, so the caller's Value keeps its content on failure
    // even though the attempts may have changed Result.
    Value = Result;
    return true;
}

bool TryStrToDateTime(UnicodeStringView S, TDateTime& Value, const TFormatSettings& Settings)
{
    TDateTimeScanner Scanner(S, Settings);
    TDateTime DatePart = 0, TimePart = 0;
    bool Read;
    // The date goes first, and the time after it may be missing. Once a date is found, bad text
    // behind it does not lead to another try as a time alone.
    if (Scanner.ScanDate(DatePart)) {
        Read = Scanner.AtEnd() || (Scanner.ScanTime(TimePart) && Scanner.AtEnd());
    } else {
        // The failed date attempt has moved the cursor: for "7:30" the 7 is already consumed and
        // has to be read again as the hour.
        Scanner.Restart();
        Read = Scanner.ScanTime(TimePart) && Scanner.AtEnd();
    }
    // "c" is the format DateTimeToStr writes with, so its texts get a second chance here when the
    // scanner gives up.
    if (!Read && !TDateTimeFormatReader(S, Settings).Read(u"c", DatePart, TimePart)) return false;
    Value = ComposeDateTime(DatePart, TimePart);
    return true;
}

bool TryStrToDate(UnicodeStringView S, TDateTime& Value)
{
    return TryStrToDate(S, Value, FormatSettings());
}

bool TryStrToTime(UnicodeStringView S, TDateTime& Value)
{
    return TryStrToTime(S, Value, FormatSettings());
}

bool TryStrToDateTime(UnicodeStringView S, TDateTime& Value)
{
    return TryStrToDateTime(S, Value, FormatSettings());
}

TDateTime StrToDate(UnicodeStringView S, const TFormatSettings& Settings)
{
    // TryStrToDate is overloaded, so its bare name could not be deduced as the TScan argument. The
    // lambda picks the overload that takes settings; the two functions below do the same.
    return StrToOrRaise(
        S, Settings, [](auto T, auto& V, auto& F) { return TryStrToDate(T, V, F); }, SInvalidDate);
}

TDateTime StrToTime(UnicodeStringView S, const TFormatSettings& Settings)
{
    return StrToOrRaise(
        S, Settings, [](auto T, auto& V, auto& F) { return TryStrToTime(T, V, F); }, SInvalidTime);
}

TDateTime StrToDateTime(UnicodeStringView S, const TFormatSettings& Settings)
{
    return StrToOrRaise(
        S, Settings, [](auto T, auto& V, auto& F) { return TryStrToDateTime(T, V, F); }, SInvalidDateTime);
}

TDateTime StrToDate(UnicodeStringView S)
{
    // Delegates to the form with settings, so the exception is raised in one place.
    return StrToDate(S, FormatSettings());
}

TDateTime StrToTime(UnicodeStringView S)
{
    return StrToTime(S, FormatSettings());
}

TDateTime StrToDateTime(UnicodeStringView S)
{
    return StrToDateTime(S, FormatSettings());
}
