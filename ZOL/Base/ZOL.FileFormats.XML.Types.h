#pragma once

// What every XML unit shares: the exception classes with the line and position of an error, the
// character class table, surrogate helpers, the arguments of the "invalid character" messages, and the
// Boolean value of attribute text.

#include "RTL.Exceptions.h"

#include <array>

// Lines and positions are 1-based; a position counts UTF-16 code units from the start of its line.
class EZOLXMLException : public Exception
{
    RTL_CLASS(EZOLXMLException, Exception)
public:
    // Both fields 0.
    explicit EZOLXMLException(UnicodeString AMessage);
    // An empty message reads "An XML error has occurred."; a line and a position both below 1 add no
    // suffix and leave both fields 0.
    EZOLXMLException(UnicodeStringView AMessage, Integer ALineNumber, Integer ALinePosition);
    // A line other than 0 appends " Line %d, position %d" to the formatted message.
    EZOLXMLException(UnicodeStringView AFormat, TVarRecs AArgs, Integer ALineNumber, Integer ALinePosition);

    [[nodiscard]] Integer LineNumber() const { return FLineNumber; }
    [[nodiscard]] Integer LinePosition() const { return FLinePosition; }

private:
    Integer FLineNumber = 0;
    Integer FLinePosition = 0;
};

RTL_DECLARE_EXCEPTION(EZOLXMLArgumentException, EZOLXMLException);
// The message is the missing argument's name.
RTL_DECLARE_EXCEPTION(EZOLXMLArgumentNullException, EZOLXMLException);
RTL_DECLARE_EXCEPTION(EZOLXMLArgumentOutOfRangeException, EZOLXMLException);

// Character classes: one byte of class bits per UTF-16 code unit. Surrogates, U+FFFE and U+FFFF have no
// bit; the colon is in neither name class.
struct TZOLXMLCharClass
{
    static constexpr Byte Whitespace = 1;
    // Letter of XML 1.0 (fourth edition): BaseChar and Ideographic.
    static constexpr Byte Letter = 2;
    // Letter and '_'.
    static constexpr Byte NameStart = 4;
    // NCNameChar: Letter, Digit, '.', '-', '_', CombiningChar, Extender.
    static constexpr Byte NameChar = 8;
    static constexpr Byte CharData = 16;
    // The same characters as NameChar.
    static constexpr Byte NameChar2 = 32;
    // Character data without TAB, LF, CR, '&', '<' and ']'.
    static constexpr Byte Text = 64;
    // Character data without TAB, LF, CR, '"', '&', '\'', '<' and '>'.
    static constexpr Byte AttrValue = 128;
};

// Built at compile time; any thread may read it.
extern const std::array<Byte, 0x10000> ZOLXMLCharClasses;

[[nodiscard]] inline bool zoXMLCharIs(Char C, Byte AClassMask)
{
    return (ZOLXMLCharClasses[C] & AClassMask) != 0;
}

[[nodiscard]] constexpr bool IsHighSurrogate(Char C)
{
    return C >= 0xD800 && C <= 0xDBFF;
}

[[nodiscard]] constexpr bool IsLowSurrogate(Char C)
{
    return C >= 0xDC00 && C <= 0xDFFF;
}

[[nodiscard]] constexpr char32_t CombineSurrogateChar(Char ALow, Char AHigh)
{
    return ((char32_t(ALow) - 0xDC00) | ((char32_t(AHigh) - 0xD800) << 10)) + 0x10000;
}

// The two "%s" arguments of the invalid-character messages: the character as text and its code as
// "0x%2x". AInvalid is the offending code unit, ANext the one after it (0 when there is none); a high
// surrogate with a next unit names the combined code point.
[[nodiscard]] std::array<UnicodeString, 2> BuildCharExceptionArgs(Char AInvalid, Char ANext);
// The same for the unit at AIndex of the first ACount units of ABuffer.
[[nodiscard]] std::array<UnicodeString, 2> BuildCharExceptionArgs(const Char* ABuffer, Integer ABufferLength,
                                                                  Integer ACount, Integer AIndex);

// A 32-bit integer is true when not 0; other text only when it is "true" in any letter case.
[[nodiscard]] bool zoXMLStrToBool(UnicodeStringView S);
