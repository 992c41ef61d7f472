#pragma once

// Format: the platform's printf-like formatting with its own specifiers.
//
//   "%" [index ":"] ["-"] [width] ["." precision] type
//
// type is one of d u x (integers; precision is the minimum number of digits), e f g n m (floating
// point; integers are refused as the platform refuses them), p (pointer), s (string or character;
// precision is the maximum length). index, width and precision may be "*", taken from the next
// argument. "%%" is a percent sign. A mismatch raises EConvertError.

#include "RTL.Types.h"

#include <initializer_list>

struct TFormatSettings;

// One argument of Format: a tagged reference to a value that lives for the call's full expression.
class TVarRec
{
public:
    enum class TKind : uint8_t { vtInteger, vtInt64, vtUInt64, vtBoolean, vtChar, vtExtended, vtPointer, vtString };

    TVarRec(int V) : FKind(TKind::vtInteger) { FValue.VInteger = V; }
    TVarRec(unsigned V) : FKind(TKind::vtInt64) { FValue.VInt64 = V; }
    TVarRec(long V) : FKind(TKind::vtInt64) { FValue.VInt64 = V; }
    TVarRec(long long V) : FKind(TKind::vtInt64) { FValue.VInt64 = V; }
    TVarRec(unsigned long V) : FKind(TKind::vtUInt64) { FValue.VUInt64 = V; }
    TVarRec(unsigned long long V) : FKind(TKind::vtUInt64) { FValue.VUInt64 = V; }
    TVarRec(short V) : TVarRec(int(V)) {}
    TVarRec(unsigned short V) : TVarRec(int(V)) {}
    TVarRec(signed char V) : TVarRec(int(V)) {}
    TVarRec(unsigned char V) : TVarRec(int(V)) {}
    TVarRec(bool V) : FKind(TKind::vtBoolean) { FValue.VBoolean = V; }
    TVarRec(Char V) : FKind(TKind::vtChar) { FValue.VChar = V; }
    TVarRec(double V) : FKind(TKind::vtExtended) { FValue.VExtended = V; }
    TVarRec(float V) : TVarRec(double(V)) {}
    TVarRec(long double V) : TVarRec(double(V)) {}
    TVarRec(const void* V) : FKind(TKind::vtPointer) { FValue.VPointer = V; }
    TVarRec(const UnicodeString& V) : FKind(TKind::vtString) { FValue.VString = {V.data(), V.size()}; }
    TVarRec(UnicodeStringView V) : FKind(TKind::vtString) { FValue.VString = {V.data(), V.size()}; }
    TVarRec(const Char* V) : TVarRec(UnicodeStringView(V)) {}

    [[nodiscard]] TKind Kind() const { return FKind; }
    [[nodiscard]] bool IsInteger() const;
    // Integer kinds as a 64-bit value; vtUInt64 keeps its bits.
    [[nodiscard]] Int64 AsInt64() const;
    [[nodiscard]] double AsExtended() const { return FValue.VExtended; }
    [[nodiscard]] Char AsChar() const { return FValue.VChar; }
    [[nodiscard]] bool AsBoolean() const { return FValue.VBoolean; }
    [[nodiscard]] const void* AsPointer() const { return FValue.VPointer; }
    [[nodiscard]] UnicodeStringView AsString() const { return {FValue.VString.Data, FValue.VString.Size}; }

private:
    TKind FKind;
    union {
        Integer VInteger;
        Int64 VInt64;
        UInt64 VUInt64;
        bool VBoolean;
        Char VChar;
        double VExtended;
        const void* VPointer;
        struct {
            const Char* Data;
            size_t Size;
        } VString;
    } FValue;
};

using TVarRecs = std::initializer_list<TVarRec>;

// Numbers are written with the user's format settings, or with the settings given.
[[nodiscard]] UnicodeString Format(UnicodeStringView Fmt, TVarRecs Args);
[[nodiscard]] UnicodeString Format(UnicodeStringView Fmt, TVarRecs Args, const TFormatSettings& Settings);
[[nodiscard]] UnicodeString Format(UnicodeStringView Fmt, const TVarRec* Args, size_t Count,
                                   const TFormatSettings& Settings);
