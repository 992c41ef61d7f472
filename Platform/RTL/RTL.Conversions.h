#pragma once

// Integer and floating-point text conversions of the platform.

#include "RTL.Types.h"

#include <concepts>
#include <type_traits>

struct TFormatSettings;

// IntToStr's and UIntToStr's text of a number, kept in the object: for writing it without a string.
class TDecimalText
{
public:
    template <std::integral T> explicit TDecimalText(T Value) noexcept
    {
        if constexpr (std::is_signed_v<T>)
            Fill(Value < 0 ? UInt64(0) - UInt64(Value) : UInt64(Value), Value < 0);
        else
            Fill(UInt64(Value), false);
    }

    [[nodiscard]] UnicodeStringView View() const noexcept
    {
        return {FChars + FStart, sizeof(FChars) / sizeof(Char) - FStart};
    }

private:
    void Fill(UInt64 AMagnitude, bool ANegative) noexcept
    {
        size_t Start = sizeof(FChars) / sizeof(Char);
        do {
            FChars[--Start] = Char(u'0' + AMagnitude % 10);
            AMagnitude /= 10;
        } while (AMagnitude != 0);
        if (ANegative) FChars[--Start] = u'-';
        FStart = uint8_t(Start);
    }

    // A sign and the 20 digits of 2^64 - 1.
    Char FChars[21];
    uint8_t FStart;
};

[[nodiscard]] UnicodeString IntToStr(Integer Value);
[[nodiscard]] UnicodeString IntToStr(Int64 Value);
[[nodiscard]] UnicodeString UIntToStr(UInt64 Value);

// Upper-case hexadecimal with at least Digits digits; negative values as their two's complement of the
// argument's width.
[[nodiscard]] UnicodeString IntToHex(Integer Value, int Digits);
[[nodiscard]] UnicodeString IntToHex(Cardinal Value, int Digits);
[[nodiscard]] UnicodeString IntToHex(Int64 Value, int Digits);
[[nodiscard]] UnicodeString IntToHex(UInt64 Value, int Digits);

// Leading blanks, an optional sign, decimal digits or hexadecimal after "$" or "0x". Hexadecimal
// text may fill all bits of the type; a decimal value out of range is not a valid integer.
[[nodiscard]] bool TryStrToInt(UnicodeStringView S, Integer& Value);
[[nodiscard]] bool TryStrToInt64(UnicodeStringView S, Int64& Value);
[[nodiscard]] bool TryStrToUInt64(UnicodeStringView S, UInt64& Value);
// Raise EConvertError "'%s' is not a valid integer value".
[[nodiscard]] Integer StrToInt(UnicodeStringView S);
[[nodiscard]] Int64 StrToInt64(UnicodeStringView S);
[[nodiscard]] Integer StrToIntDef(UnicodeStringView S, Integer Default);
[[nodiscard]] Int64 StrToInt64Def(UnicodeStringView S, Int64 Default);

// Blanks around, a sign, digits with the settings' decimal separator, an exponent; "INF" and "NAN".
[[nodiscard]] bool TryStrToFloat(UnicodeStringView S, double& Value);
[[nodiscard]] bool TryStrToFloat(UnicodeStringView S, double& Value, const TFormatSettings& Settings);
// Raise EConvertError "'%s' is not a valid floating point value".
[[nodiscard]] double StrToFloat(UnicodeStringView S);
[[nodiscard]] double StrToFloat(UnicodeStringView S, const TFormatSettings& Settings);
[[nodiscard]] double StrToFloatDef(UnicodeStringView S, double Default);
[[nodiscard]] double StrToFloatDef(UnicodeStringView S, double Default, const TFormatSettings& Settings);
