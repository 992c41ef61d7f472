/*
 * Writes integers as decimal or hexadecimal text and reads integers and doubles back from text.
 * Integer reading goes through one parser that yields sign, base and magnitude, and the typed
 * callers then apply their own range. Float reading first rewrites the text as plain ASCII with a
 * point and then hands it to the standard library. The Try functions return false on bad text and
 * leave the caller's variable as it was; the raising forms turn that false into EConvertError and
 * the Def forms into the caller's default.
 */
#include "RTL.Conversions.h"

#include "RTL.Exceptions.h"
#include "RTL.FormatSettings.h"
#include "RTL.Strings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <type_traits>

namespace {

// The buffer fills from its end, lowest digit first, so the digits come out in reading order; 16
// places hold all 64 bits. Digits only pads: 0x1F gives "001F" for 4 and "1F" for 1, and zero or
// less adds nothing.
UnicodeString HexDigits(UInt64 Value, int Digits)
{
    Char Buffer[16];
    int Count = 0;
    // The test comes after the first digit, so that 0 still gives "0".
    do {
        Buffer[15 - Count++] = u"0123456789ABCDEF"[Value & 0xF];
        Value >>= 4;
    } while (Value != 0);
    UnicodeString Result(Digits > Count ? size_t(Digits - Count) : 0, u'0');
    Result.append(Buffer + 16 - Count, size_t(Count));
    return Result;
}

// Reads an integer text as the platform does. Hex gives the raw bits; decimal gives the magnitude,
// checked against Limit (the largest magnitude allowed, which depends on the sign).
struct TIntegerText
{
    bool Negative = false;
    bool Hex = false;
    UInt64 Magnitude = 0;
};

// R must come in freshly initialised: digits build on its Magnitude, and Hex is set but not
// cleared here.
bool ParseIntegerText(UnicodeStringView S, unsigned HexBits, TIntegerText& R)
{
    size_t I = 0;
    while (I < S.size() && S[I] <= u' ')
        ++I;
    if (I < S.size() && (S[I] == u'-' || S[I] == u'+'))
        R.Negative = S[I++] == u'-';
    if (I < S.size() && S[I] == u'$') {
        R.Hex = true;
        ++I;
    } else if (I + 1 < S.size() && S[I] == u'0' && (S[I + 1] == u'x' || S[I + 1] == u'X')) {
        R.Hex = true;
        I += 2;
    }
    // Stops empty or blank text, a lone sign, and "$" or "0x" with no digits after it.
    if (I >= S.size())
        return false;
    if (R.Hex) {
        for (; I < S.size(); ++I) {
            int D = HexDigitValue(S[I]);
            // Looks at the top four of the HexBits before the shift would push them out. With 32
            // bits "$FFFFFFFF" passes and a ninth digit fails, while leading zeros cost nothing.
            if (D < 0 || (R.Magnitude >> (HexBits - 4)) != 0)
                return false;
            R.Magnitude = (R.Magnitude << 4) | UInt64(D);
        }
        return true;
    }
    for (; I < S.size(); ++I) {
        // A character below "0" wraps to a huge unsigned value, so the one comparison with 9
        // refuses it too, a trailing blank included. The builtins catch magnitudes above 2^64 - 1.
        const UInt64 D = UInt64(S[I]) - u'0';
        if (D > 9 || __builtin_mul_overflow(R.Magnitude, 10, &R.Magnitude) ||
            __builtin_add_overflow(R.Magnitude, D, &R.Magnitude))
            return false;
    }
    return true;
}

template <typename T>
bool TryStrToSigned(UnicodeStringView S, T& Value)
{
    using U = std::make_unsigned_t<T>;
    TIntegerText R;
    if (!ParseIntegerText(S, sizeof(T) * 8, R))
        return false;
    if (R.Hex) {
        U Bits = U(R.Magnitude);
        // The bits are taken as they are, so for 32 bits "$FFFFFFFF" is -1. The negation is done
        // in U, where it wraps instead of overflowing: "-$1" is -1 as well.
        Value = T(R.Negative ? U(0) - Bits : Bits);
        return true;
    }
    // The negative side reaches one further: for 32 bits 2147483648 is valid only after a minus.
    UInt64 Limit = UInt64(std::numeric_limits<T>::max()) + (R.Negative ? 1 : 0);
    if (R.Magnitude > Limit)
        return false;
    Value = R.Negative ? T(U(0) - U(R.Magnitude)) : T(R.Magnitude);
    return true;
}

locale_t CLocale()
{
    // Made on the first call and kept from then on. With it strtod_l expects "." whatever locale
    // the process has set, which is what NormalizeFloatText writes.
    static locale_t Locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return Locale;
}

// Validates the platform's float syntax and copies it into an ASCII buffer with "." as the separator;
// ANamed tells INF and NAN from numbers.
bool NormalizeFloatText(UnicodeStringView S, Char DecimalSeparator, std::string& Out, bool& ANamed)
{
    size_t First = 0, Last = S.size();
    while (First < Last && S[First] <= u' ')
        ++First;
    // Unlike the integer parser, this one accepts blanks after the number.
    while (Last > First && S[Last - 1] <= u' ')
        --Last;
    S = S.substr(First, Last - First);
    size_t I = 0;
    if (I < S.size() && (S[I] == u'+' || S[I] == u'-'))
        Out += char(S[I++]);
    UnicodeStringView Rest = S.substr(I);
    if (SameText(Rest, u"INF") || SameText(Rest, u"NAN")) {
        Out += UTF8Encode(Rest);
        ANamed = true;
        return true;
    }
    // Counts the digits on both sides of the separator together, so "5." and ".5" pass with a
    // point as separator and "." alone fails.
    int Digits = 0;
    while (I < S.size() && S[I] >= u'0' && S[I] <= u'9') {
        Out += char(S[I++]);
        ++Digits;
    }
    if (I < S.size() && S[I] == DecimalSeparator) {
        Out += '.';
        ++I;
        while (I < S.size() && S[I] >= u'0' && S[I] <= u'9') {
            Out += char(S[I++]);
            ++Digits;
        }
    }
    if (Digits == 0)
        return false;
    if (I < S.size() && (S[I] == u'e' || S[I] == u'E')) {
        Out += 'e';
        ++I;
        if (I < S.size() && (S[I] == u'+' || S[I] == u'-'))
            Out += char(S[I++]);
        int ExponentDigits = 0;
        while (I < S.size() && S[I] >= u'0' && S[I] <= u'9') {
            Out += char(S[I++]);
            ++ExponentDigits;
        }
        // An "e" has to bring digits: "1e" and "1e+" are refused.
        if (ExponentDigits == 0)
            return false;
    }
    return I == S.size();
}

} // namespace

UnicodeString IntToStr(Integer Value)
{
    return UnicodeString(TDecimalText(Value).View());
}

UnicodeString IntToStr(Int64 Value)
{
    return UnicodeString(TDecimalText(Value).View());
}

UnicodeString UIntToStr(UInt64 Value)
{
    return UnicodeString(TDecimalText(Value).View());
}

UnicodeString IntToHex(Integer Value, int Digits)
{
    // The step through uint32_t prevents sign extension to 64 bits: -1 gives FFFFFFFF, not sixteen
    // F digits.
    return HexDigits(uint32_t(Value), Digits);
}

UnicodeString IntToHex(Cardinal Value, int Digits)
{
    return HexDigits(Value, Digits);
}

UnicodeString IntToHex(Int64 Value, int Digits)
{
    return HexDigits(UInt64(Value), Digits);
}

UnicodeString IntToHex(UInt64 Value, int Digits)
{
    return HexDigits(Value, Digits);
}

bool TryStrToInt(UnicodeStringView S, Integer& Value)
{
    return TryStrToSigned(S, Value);
}

bool TryStrToInt64(UnicodeStringView S, Int64& Value)
{
    return TryStrToSigned(S, Value);
}

bool TryStrToUInt64(UnicodeStringView S, UInt64& Value)
{
    TIntegerText R;
    // A minus is accepted before zero alone, so "-0" reads as 0 and "-1" fails.
    if (!ParseIntegerText(S, 64, R) || (R.Negative && R.Magnitude != 0))
        return false;
    Value = R.Magnitude;
    return true;
}

Integer StrToInt(UnicodeStringView S)
{
    Integer Value = 0;
    if (!TryStrToInt(S, Value))
        throw EConvertError(SInvalidInteger, {S});
    return Value;
}

Int64 StrToInt64(UnicodeStringView S)
{
    Int64 Value = 0;
    if (!TryStrToInt64(S, Value))
        throw EConvertError(SInvalidInteger, {S});
    return Value;
}

Integer StrToIntDef(UnicodeStringView S, Integer Default)
{
    Integer Value = 0;
    return TryStrToInt(S, Value) ? Value : Default;
}

Int64 StrToInt64Def(UnicodeStringView S, Int64 Default)
{
    Int64 Value = 0;
    return TryStrToInt64(S, Value) ? Value : Default;
}

bool TryStrToFloat(UnicodeStringView S, double& Value, const TFormatSettings& Settings)
{
    std::string Text;
    bool Named = false;
    if (!NormalizeFloatText(S, Settings.DecimalSeparator, Text, Named))
        return false;
    // Numbers in range take the short way: from_chars rounds as strtod does (to nearest) but reads no
    // leading "+". INF, NAN and numbers out of range are strtod's.
    double Result = 0;
    const char* Last = Text.data() + Text.size();
    if (Named)
        Result = strtod_l(Text.c_str(), nullptr, CLocale());
    else if (const auto [End, Error] = std::from_chars(Text.data() + (Text[0] == '+' ? 1 : 0), Last, Result);
             Error != std::errc() || End != Last)
        Result = strtod_l(Text.c_str(), nullptr, CLocale());
    // strtod returns infinity both for the word and for a number too large for a double. The
    // letter "i" tells them apart: "INF" passes and "1e400" is refused.
    bool SaysInfinite = Named && Text.find_first_of("iI") != std::string::npos;
    if (std::isinf(Result) && !SaysInfinite)
        return false;
    Value = Result;
    return true;
}

bool TryStrToFloat(UnicodeStringView S, double& Value)
{
    return TryStrToFloat(S, Value, FormatSettings());
}

double StrToFloat(UnicodeStringView S, const TFormatSettings& Settings)
{
    double Value = 0;
    if (!TryStrToFloat(S, Value, Settings))
        throw EConvertError(SInvalidFloat, {S});
    return Value;
}

double StrToFloat(UnicodeStringView S)
{
    return StrToFloat(S, FormatSettings());
}

double StrToFloatDef(UnicodeStringView S, double Default, const TFormatSettings& Settings)
{
    double Value = 0;
    return TryStrToFloat(S, Value, Settings) ? Value : Default;
}

double StrToFloatDef(UnicodeStringView S, double Default)
{
    return StrToFloatDef(S, Default, FormatSettings());
}
