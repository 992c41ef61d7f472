#pragma once

// The platform's format settings: the separators, names and patterns that number and date
// conversions use. Date and time patterns use the platform's tokens ("dd/mm/yyyy", "hh:nn:ss"), where
// "/" and ":" stand for DateSeparator and TimeSeparator.

#include "RTL.Types.h"

#include <array>

struct TFormatSettings
{
    UnicodeString CurrencyString;
    Byte CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    Byte CurrencyDecimals = 2;
    Byte NegCurrFormat = 0;   // the platform's 16 negative currency layouts, 0 "($1)" .. 15 "(1 $)"
    Char DateSeparator = u'/';
    Char TimeSeparator = u':';
    Char ListSeparator = u',';
    Char ThousandSeparator = u',';
    Char DecimalSeparator = u'.';
    UnicodeString ShortDateFormat;
    UnicodeString LongDateFormat;
    UnicodeString TimeAMString;
    UnicodeString TimePMString;
    UnicodeString ShortTimeFormat;
    UnicodeString LongTimeFormat;
    std::array<UnicodeString, 12> ShortMonthNames;  // January first
    std::array<UnicodeString, 12> LongMonthNames;
    std::array<UnicodeString, 7> ShortDayNames;     // Sunday first
    std::array<UnicodeString, 7> LongDayNames;
    Word TwoDigitYearCenturyWindow = 50;

    // The invariant culture: "." and ",", "MM/dd/yyyy", English names.
    [[nodiscard]] static TFormatSettings Invariant();
    // The settings of an ICU locale ("de_DE", "ru_RU"); the user's locale when LocaleName is empty.
    [[nodiscard]] static TFormatSettings Create(const std::string& LocaleName = {});
};

// The user's format settings, read from the locale on first use. Mutable, as the platform's global.
[[nodiscard]] TFormatSettings& FormatSettings();
