#pragma once

// Conversions between the string kinds, and the few locale-independent string routines that the
// run-time layer itself needs. Locale-aware routines live in the base library.

#include "RTL.Types.h"

// UTF-8 <-> UTF-16. Invalid input (bad or overlong sequences, surrogates encoded in UTF-8, lone
// surrogates in UTF-16) becomes U+FFFD; nothing is dropped silently.
[[nodiscard]] UnicodeString UTF8ToString(std::string_view S);
[[nodiscard]] UTF8String UTF8Encode(UnicodeStringView S);
// UTF8Encode into ADest, which has room for three bytes per code unit of S; the bytes written.
size_t UTF8EncodeTo(UnicodeStringView S, char* ADest);

// ASCII-only case mapping and comparison, as the platform's non-locale routines do.
[[nodiscard]] UnicodeString UpperCase(UnicodeStringView S);
[[nodiscard]] UnicodeString LowerCase(UnicodeStringView S);
[[nodiscard]] int CompareStr(UnicodeStringView A, UnicodeStringView B);
[[nodiscard]] int CompareText(UnicodeStringView A, UnicodeStringView B);
[[nodiscard]] bool SameText(UnicodeStringView A, UnicodeStringView B);

// Removes characters up to and including the space (U+0020) and the control characters.
[[nodiscard]] UnicodeString Trim(UnicodeStringView S);
[[nodiscard]] UnicodeString TrimLeft(UnicodeStringView S);
[[nodiscard]] UnicodeString TrimRight(UnicodeStringView S);
// Trim without a copy: the part of S that Trim keeps.
[[nodiscard]] UnicodeStringView TrimView(UnicodeStringView S);

[[nodiscard]] UnicodeString StringOfChar(Char C, size_t Count);

// ASCII text (a literal of the program, a number) widened code unit by code unit.
[[nodiscard]] UnicodeString AsciiToString(std::string_view S);

[[nodiscard]] constexpr bool IsAsciiLetter(Char C)
{
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
}

[[nodiscard]] constexpr Char AsciiUpper(Char C)
{
    return (C >= u'a' && C <= u'z') ? Char(C - 32) : C;
}

[[nodiscard]] constexpr Char AsciiLower(Char C)
{
    return (C >= u'A' && C <= u'Z') ? Char(C + 32) : C;
}

// The value of a hexadecimal digit of either case; -1 for any other character.
[[nodiscard]] constexpr int HexDigitValue(char32_t C)
{
    if (C >= U'0' && C <= U'9') return int(C - U'0');
    if (C >= U'A' && C <= U'F') return int(C - U'A') + 10;
    if (C >= U'a' && C <= U'f') return int(C - U'a') + 10;
    return -1;
}
