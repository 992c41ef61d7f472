#pragma once

// Floating-point text: the platform's FloatToStr, FloatToStrF and FormatFloat.

#include "RTL.Types.h"

struct TFormatSettings;

enum class TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// A value as decimal digits: Value = 0.Digits * 10^Exponent. Zero has no digits.
struct TFloatRec
{
    int Exponent = 0;
    bool Negative = false;
    bool IsNan = false;
    bool IsInfinite = false;
    std::string Digits;  // '0'..'9', no trailing zeros
};

// At most Precision significant digits (1..18) and, when Decimals >= 0, at most Decimals digits after
// the decimal point, rounded half away from zero on the exact decimal expansion.
[[nodiscard]] TFloatRec FloatToDecimal(double Value, int Precision, int Decimals = -1);

[[nodiscard]] UnicodeString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits);
[[nodiscard]] UnicodeString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                                        const TFormatSettings& Settings);

// The general format at the first precision from 15 to 17 whose text reads back as Value (at 17 when
// none does).
[[nodiscard]] UnicodeString FloatToShortestStr(double Value, const TFormatSettings& Settings);

// The general format with 15 significant digits.
[[nodiscard]] UnicodeString FloatToStr(double Value);
[[nodiscard]] UnicodeString FloatToStr(double Value, const TFormatSettings& Settings);

// Section patterns "positive;negative;zero" with the placeholders 0 # . , E+ E- e+ e- and quoted text.
[[nodiscard]] UnicodeString FormatFloat(UnicodeStringView Format, double Value);
[[nodiscard]] UnicodeString FormatFloat(UnicodeStringView Format, double Value, const TFormatSettings& Settings);
