/*
 * Builds the format settings of a locale from ICU data. Create starts from the Invariant settings,
 * then ReadNumberSymbols and ReadDateSymbols overwrite what ICU supplies, so a reader that gives
 * up early leaves the English values in place. Date and time patterns go from DatePattern, which
 * fetches ICU's own text, through TranslatePattern, which rewrites it in the platform's tokens and
 * reports the separator it found. FormatSettings keeps one shared, changeable instance for the
 * whole process.
 */
#include "RTL.FormatSettings.h"

#include "RTL.Locale.h"
#include "RTL.Strings.h"

#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>

namespace {

constexpr std::array<const char16_t*, 12> EnglishShortMonths{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                             u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr std::array<const char16_t*, 12> EnglishLongMonths{
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr std::array<const char16_t*, 7> EnglishShortDays{u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr std::array<const char16_t*, 7> EnglishLongDays{u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                         u"Thursday", u"Friday", u"Saturday"};

// Copies by length, so the ICU buffer need not be zero-terminated. The cast relies on Char being a
// 16-bit code unit like ICU's.
UnicodeString FromIcu(const icu::UnicodeString& S)
{
    return UnicodeString(reinterpret_cast<const Char*>(S.getBuffer()), size_t(S.length()));
}

// Translates an ICU date/time pattern into the platform's tokens. The first separator found is
// returned in Separator and written as the placeholder ("/" or ":") when one is given.
UnicodeString TranslatePattern(const UnicodeString& Pattern, Char& Separator, Char Placeholder,
                               bool FourDigitYear)
{
    // Scans left to right: quoted text is copied, other non-letters are kept or replaced by the
    // placeholder, and each run of one letter becomes a single token. "dd.MM.yy" with placeholder
    // "/" and FourDigitYear gives "dd/mm/yyyy" and sets Separator to ".". Separator keeps the
    // caller's value when the pattern has none.
    UnicodeString Result;
    bool HasAmPm = Pattern.find(u'a') != UnicodeString::npos;
    bool SeparatorFound = false;
    size_t I = 0;
    while (I < Pattern.size()) {
        Char C = Pattern[I];
        if (C == u'\'') {
            size_t End = Pattern.find(u'\'', I + 1);
            // Two quotes in a row stand for one apostrophe in ICU patterns, not for an empty
            // literal.
            if (End == I + 1) {
                Result += u'\'';
                I += 2;
                continue;
            }
            if (End == UnicodeString::npos)
                End = Pattern.size();
            // Literals change from single to double quotes, so d 'de' MMMM becomes d "de" mmmm.
            Result += u'"';
            Result += Pattern.substr(I + 1, End - I - 1);
            Result += u'"';
            I = End + 1;
            continue;
        }
        if (!IsAsciiLetter(C)) {
            // Spaces (also the no-break ones) and commas come between fields in many patterns, so
            // they don't count as the separator. Until one is found, Separator may hold a value
            // from the caller, which is why SeparatorFound is tested as well before replacing.
            if (!SeparatorFound && C != u' ' && C != u',' && C != 0x00A0 && C != 0x202F) {
                Separator = C;
                SeparatorFound = true;
            }
            Result += (Placeholder && SeparatorFound && C == Separator) ? Placeholder : C;
            ++I;
            continue;
        }
        // The length of the run selects the short or long token, so the whole run is consumed
        // before the switch.
        size_t Run = 1;
        while (I + Run < Pattern.size() && Pattern[I + Run] == C)
            ++Run;
        I += Run;
        switch (C) {
        case u'y':
        case u'Y':
        case u'u':
            // ICU's single "y" means the full year, so just a run of exactly two can give "yy",
            // and then only if the caller allows it.
            Result += (Run == 2 && !FourDigitYear) ? u"yy" : u"yyyy";
            break;
        case u'M':
        case u'L':
            Result += Run == 1 ? u"m" : Run == 2 ? u"mm" : Run == 3 ? u"mmm" : u"mmmm";
            break;
        case u'd':
            Result += Run == 1 ? u"d" : u"dd";
            break;
        case u'E':
        case u'c':
        case u'e':
            Result += Run <= 3 ? u"ddd" : u"dddd";
            break;
        case u'H':
        case u'k':
        case u'h':
        case u'K':
            // The four ICU hour letters share one token; a 12-hour clock is told apart by the AMPM
            // token in the result.
            Result += Run == 1 ? u"h" : u"hh";
            break;
        case u'm':
            // Minutes are "n" here because "m" is already the month.
            Result += Run == 1 ? u"n" : u"nn";
            break;
        case u's':
            Result += Run == 1 ? u"s" : u"ss";
            break;
        case u'a':
            if (HasAmPm)
                Result += u"AMPM";
            break;
        default: // eras, zones and week fields have no platform token
            break;
        }
    }
    // A dropped field leaves its space behind: "HH:mm:ss z" would otherwise end as "hh:nn:ss ".
    while (!Result.empty() && (Result.back() == u' ' || Result.back() == 0x202F || Result.back() == 0x00A0))
        Result.pop_back();
    while (!Result.empty() && Result.front() == u' ')
        Result.erase(0, 1);
    return Result;
}

UnicodeString DatePattern(icu::DateFormat::EStyle DateStyle, icu::DateFormat::EStyle TimeStyle,
                          const icu::Locale& Locale)
{
    // TimeStyle counts only when DateStyle is kNone. The factory hands over ownership, hence the
    // unique_ptr.
    std::unique_ptr<icu::DateFormat> Fmt(
        DateStyle != icu::DateFormat::kNone ? icu::DateFormat::createDateInstance(DateStyle, Locale)
                                            : icu::DateFormat::createTimeInstance(TimeStyle, Locale));
    // Only SimpleDateFormat can give its pattern as text. The cast also yields null when the
    // factory returned null, so one test covers both and the result is empty.
    auto* Simple = dynamic_cast<icu::SimpleDateFormat*>(Fmt.get());
    if (!Simple)
        return {};
    icu::UnicodeString Pattern;
    Simple->toPattern(Pattern);
    return FromIcu(Pattern);
}

void ReadNumberSymbols(TFormatSettings& S, const icu::Locale& Locale)
{
    UErrorCode Status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols Symbols(Locale, Status);
    if (U_FAILURE(Status))
        return;
    auto Symbol = [&](icu::DecimalFormatSymbols::ENumberFormatSymbol Which) {
        return FromIcu(Symbols.getSymbol(Which));
    };
    // The field holds a single code unit, so only the first one of ICU's string is taken; an empty
    // string leaves the earlier value.
    if (auto D = Symbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol); !D.empty())
        S.DecimalSeparator = D[0];
    if (auto T = Symbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol); !T.empty())
        S.ThousandSeparator = T[0];
    S.CurrencyString = Symbol(icu::DecimalFormatSymbols::kCurrencySymbol);
    // Windows puts ";" in lists where the decimal separator is a comma.
    S.ListSeparator = S.DecimalSeparator == u',' ? u';' : u',';

    std::unique_ptr<icu::NumberFormat> Currency(icu::NumberFormat::createCurrencyInstance(Locale, Status));
    // Status and the cast are both checked before the first use of Decimal; on failure the symbols
    // read above stay in force and the currency layout keeps its defaults.
    auto* Decimal = dynamic_cast<icu::DecimalFormat*>(Currency.get());
    if (U_FAILURE(Status) || !Decimal)
        return;
    icu::UnicodeString IcuPattern;
    Decimal->toPattern(IcuPattern);
    UnicodeString Pattern = FromIcu(IcuPattern);
    // Cuts off the negative subpattern after ";". Without one, find returns npos and substr keeps
    // everything.
    Pattern = Pattern.substr(0, Pattern.find(u';'));
    size_t Sign = Pattern.find(u'\u00A4');
    size_t FirstDigit = Pattern.find_first_of(u"#0");
    if (Sign != UnicodeString::npos && FirstDigit != UnicodeString::npos) {
        bool Prefix = Sign < FirstDigit;
        // Any character between the currency sign and the number other than a digit placeholder
        // counts as a space.
        bool Spaced = Prefix ? (Sign + 1 < Pattern.size() && Pattern[Sign + 1] != u'#' && Pattern[Sign + 1] != u'0')
                             : (Sign > 0 && Pattern[Sign - 1] != u'0' && Pattern[Sign - 1] != u'#');
        // Bit 0 says the sign follows the number, bit 1 that they are spaced. "¤#,##0.00" gives 0;
        // "#,##0.00 ¤" gives 1 + 2 = 3.
        S.CurrencyFormat = Byte((Prefix ? 0 : 1) + (Spaced ? 2 : 0));
        // Indexed by CurrencyFormat, picks the layout with a leading minus: "-$1", "-1$", "-$ 1",
        // "-1 $". The index can't leave 0 to 3.
        static constexpr Byte NegativeOf[4] = {1, 5, 9, 8};
        S.NegCurrFormat = NegativeOf[S.CurrencyFormat];
    }
    // Follows the locale's currency, for example 0 for the yen.
    S.CurrencyDecimals = Byte(Decimal->getMaximumFractionDigits());
}

// Fills up to N slots of Target from Names[First] on. It stops early when Names runs out, leaving
// the remaining slots as they were, and ignores surplus names.
void CopyNames(const icu::UnicodeString* Names, int32_t Count, int32_t First, UnicodeString* Target, size_t N)
{
    for (size_t I = 0; I < N && int32_t(I) + First < Count; ++I)
        Target[I] = FromIcu(Names[I + size_t(First)]);
}

void ReadDateSymbols(TFormatSettings& S, const icu::Locale& Locale)
{
    UErrorCode Status = U_ZERO_ERROR;
    icu::DateFormatSymbols Symbols(Locale, Status);
    if (U_FAILURE(Status))
        return;
    using DFS = icu::DateFormatSymbols;
    int32_t Count = 0;
    // The standalone forms are those for a name used by itself, which in some languages differ
    // from the form inside a date.
    const icu::UnicodeString* Names = Symbols.getMonths(Count, DFS::STANDALONE, DFS::ABBREVIATED);
    CopyNames(Names, Count, 0, S.ShortMonthNames.data(), 12);
    Names = Symbols.getMonths(Count, DFS::STANDALONE, DFS::WIDE);
    CopyNames(Names, Count, 0, S.LongMonthNames.data(), 12);
    // ICU's weekday arrays start at index 1 with Sunday.
    Names = Symbols.getWeekdays(Count, DFS::STANDALONE, DFS::ABBREVIATED);
    // First = 1 skips the unused entry 0, so Sunday lands in ShortDayNames[0].
    CopyNames(Names, Count, 1, S.ShortDayNames.data(), 7);
    Names = Symbols.getWeekdays(Count, DFS::STANDALONE, DFS::WIDE);
    CopyNames(Names, Count, 1, S.LongDayNames.data(), 7);
    Names = Symbols.getAmPmStrings(Count);
    if (Count >= 2) {
        S.TimeAMString = FromIcu(Names[0]);
        S.TimePMString = FromIcu(Names[1]);
    }

    using DF = icu::DateFormat;
    // The separator is written straight into S; forcing four digits turns "M/d/yy" into
    // "m/d/yyyy".
    S.ShortDateFormat = TranslatePattern(DatePattern(DF::kShort, DF::kNone, Locale), S.DateSeparator, u'/', true);
    Char LongSeparator = 0;
    // Placeholder 0 keeps the literal characters, and LongSeparator is thrown away, so
    // DateSeparator stays as the short pattern set it.
    S.LongDateFormat = TranslatePattern(DatePattern(DF::kFull, DF::kNone, Locale), LongSeparator, 0, true);
    S.ShortTimeFormat = TranslatePattern(DatePattern(DF::kNone, DF::kShort, Locale), S.TimeSeparator, u':', false);
    S.LongTimeFormat = TranslatePattern(DatePattern(DF::kNone, DF::kMedium, Locale), LongSeparator, u':', false);
}

} // namespace

TFormatSettings TFormatSettings::Invariant()
{
    // Fields not assigned here, such as the separators and CurrencyDecimals, come from the member
    // initializers in the struct.
    TFormatSettings S;
    S.CurrencyString = u"\u00A4";
    S.ShortDateFormat = u"MM/dd/yyyy";
    S.LongDateFormat = u"dddd, dd MMMMM yyyy";
    S.TimeAMString = u"AM";
    S.TimePMString = u"PM";
    S.ShortTimeFormat = u"HH:nn";
    S.LongTimeFormat = u"HH:nn:ss";
    for (size_t I = 0; I < 12; ++I) {
        S.ShortMonthNames[I] = EnglishShortMonths[I];
        S.LongMonthNames[I] = EnglishLongMonths[I];
    }
    for (size_t I = 0; I < 7; ++I) {
        S.ShortDayNames[I] = EnglishShortDays[I];
        S.LongDayNames[I] = EnglishLongDays[I];
    }
    return S;
}

TFormatSettings TFormatSettings::Create(const std::string& LocaleName)
{
    TFormatSettings S = Invariant();
    icu::Locale Locale(LocaleName.empty() ? UserLocaleName().c_str() : LocaleName.c_str());
    // A bogus locale is one ICU could not build from the name; the caller then gets plain
    // invariant settings.
    if (Locale.isBogus())
        return S;
    ReadNumberSymbols(S, Locale);
    ReadDateSymbols(S, Locale);
    return S;
}

TFormatSettings& FormatSettings()
{
    // Initialised once, even when several threads arrive together. Later changes to the
    // environment's locale are not picked up, while changes made through the reference are seen by
    // all callers.
    static TFormatSettings Settings = TFormatSettings::Create();
    return Settings;
}
