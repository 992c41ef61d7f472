#include "RTL.Format.h"

#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"
#include "RTL.Strings.h"

#include <algorithm>

bool TVarRec::IsInteger() const
{
    return FKind == TKind::vtInteger || FKind == TKind::vtInt64 || FKind == TKind::vtUInt64;
}

Int64 TVarRec::AsInt64() const
{
    switch (FKind) {
    case TKind::vtInteger: return FValue.VInteger;
    case TKind::vtInt64: return FValue.VInt64;
    case TKind::vtUInt64: return Int64(FValue.VUInt64);
    default: return 0;
    }
}

namespace {

// The largest width, precision or index a specifier takes, written or given by "*".
constexpr Int64 MaxSpecifierNumber = 1 << 20;

class TFormatter
{
public:
    TFormatter(UnicodeStringView Fmt, const TVarRec* Args, size_t Count, const TFormatSettings& Settings)
        : FFormat(Fmt), FArgs(Args), FCount(Count), FSettings(Settings)
    {
    }

    UnicodeString Run();

private:
    [[noreturn]] void InvalidFormat() const { throw EConvertError(SInvalidFormat, {FFormat}); }
    const TVarRec& NextArg();
    // A number in the specifier, or "*" taking the next argument; -1 when absent.
    int ReadNumber(size_t& I);
    UnicodeString FormatArg(Char Type, const TVarRec& Arg, int Precision);
    UnicodeString FormatInteger(Char Type, const TVarRec& Arg, int Precision);

    UnicodeStringView FFormat;
    const TVarRec* FArgs;
    size_t FCount;
    const TFormatSettings& FSettings;
    size_t FArgIndex = 0;
};

const TVarRec& TFormatter::NextArg()
{
    if (FArgIndex >= FCount)
        throw EConvertError(SArgumentMissing, {FFormat});
    return FArgs[FArgIndex++];
}

int TFormatter::ReadNumber(size_t& I)
{
    if (I < FFormat.size() && FFormat[I] == u'*') {
        ++I;
        const TVarRec& Arg = NextArg();
        if (!Arg.IsInteger())
            InvalidFormat();
        // A negative number counts as none.
        return int(std::clamp<Int64>(Arg.AsInt64(), -1, MaxSpecifierNumber));
    }
    if (I >= FFormat.size() || FFormat[I] < u'0' || FFormat[I] > u'9')
        return -1;
    int Value = 0;
    while (I < FFormat.size() && FFormat[I] >= u'0' && FFormat[I] <= u'9') {
        Value = int(std::min<Int64>(Value * 10 + (FFormat[I] - u'0'), MaxSpecifierNumber));
        ++I;
    }
    return Value;
}

UnicodeString TFormatter::FormatInteger(Char Type, const TVarRec& Arg, int Precision)
{
    if (!Arg.IsInteger())
        InvalidFormat();
    bool Is32 = Arg.Kind() == TVarRec::TKind::vtInteger;
    Int64 Value = Arg.AsInt64();
    UnicodeString Digits;
    bool Negative = false;
    if (Type == u'x') {
        Digits = Is32 ? IntToHex(Cardinal(Value), 0) : IntToHex(UInt64(Value), 0);
    } else if (Type == u'u' || Arg.Kind() == TVarRec::TKind::vtUInt64) {
        Digits = UIntToStr(Is32 ? UInt64(Cardinal(Value)) : UInt64(Value));
    } else {
        Negative = Value < 0;
        Digits = UIntToStr(Negative ? UInt64(0) - UInt64(Value) : UInt64(Value));
    }
    if (Precision > int(Digits.size()))
        Digits.insert(0, size_t(Precision) - Digits.size(), u'0');
    return Negative ? u"-" + Digits : Digits;
}

UnicodeString TFormatter::FormatArg(Char Type, const TVarRec& Arg, int Precision)
{
    using K = TVarRec::TKind;
    switch (Type) {
    case u'd':
    case u'u':
    case u'x':
        return FormatInteger(Type, Arg, Precision);
    case u'e':
    case u'f':
    case u'g':
    case u'n':
    case u'm': {
        if (Arg.Kind() != K::vtExtended)
            InvalidFormat();
        double V = Arg.AsExtended();
        switch (Type) {
        case u'e': return FloatToStrF(V, TFloatFormat::ffExponent, Precision < 0 ? 15 : Precision, 3, FSettings);
        case u'f': return FloatToStrF(V, TFloatFormat::ffFixed, 18, Precision < 0 ? 2 : Precision, FSettings);
        case u'g': return FloatToStrF(V, TFloatFormat::ffGeneral, Precision < 0 ? 15 : Precision, 3, FSettings);
        case u'n': return FloatToStrF(V, TFloatFormat::ffNumber, 18, Precision < 0 ? 2 : Precision, FSettings);
        default:
            return FloatToStrF(V, TFloatFormat::ffCurrency, 18,
                               Precision < 0 ? FSettings.CurrencyDecimals : Precision, FSettings);
        }
    }
    case u'p':
        if (Arg.Kind() != K::vtPointer)
            InvalidFormat();
        return IntToHex(UInt64(reinterpret_cast<uintptr_t>(Arg.AsPointer())), 16);
    case u's': {
        UnicodeString Text;
        if (Arg.Kind() == K::vtString)
            Text = Arg.AsString();
        else if (Arg.Kind() == K::vtChar)
            Text = UnicodeString(1, Arg.AsChar());
        else
            InvalidFormat();
        if (Precision >= 0 && size_t(Precision) < Text.size())
            Text.resize(size_t(Precision));
        return Text;
    }
    default:
        InvalidFormat();
    }
}

UnicodeString TFormatter::Run()
{
    UnicodeString Result;
    Result.reserve(FFormat.size() + 16);
    size_t I = 0;
    while (I < FFormat.size()) {
        Char C = FFormat[I++];
        if (C != u'%') {
            Result += C;
            continue;
        }
        if (I < FFormat.size() && FFormat[I] == u'%') {
            Result += u'%';
            ++I;
            continue;
        }
        int Number = ReadNumber(I);
        if (I < FFormat.size() && FFormat[I] == u':') {
            if (Number < 0)
                InvalidFormat();
            FArgIndex = size_t(Number);
            ++I;
            Number = -1;
        }
        bool LeftAlign = false;
        if (Number < 0 && I < FFormat.size() && FFormat[I] == u'-') {
            LeftAlign = true;
            ++I;
        }
        int Width = Number >= 0 ? Number : ReadNumber(I);
        int Precision = -1;
        if (I < FFormat.size() && FFormat[I] == u'.') {
            ++I;
            Precision = ReadNumber(I);
            if (Precision < 0)
                Precision = 0;
        }
        if (I >= FFormat.size())
            InvalidFormat();
        Char Type = AsciiLower(FFormat[I++]);
        UnicodeString Text = FormatArg(Type, NextArg(), Precision);
        if (Width > int(Text.size())) {
            UnicodeString Padding(size_t(Width) - Text.size(), u' ');
            Text = LeftAlign ? Text + Padding : Padding + Text;
        }
        Result += Text;
    }
    return Result;
}

} // namespace

UnicodeString Format(UnicodeStringView Fmt, const TVarRec* Args, size_t Count, const TFormatSettings& Settings)
{
    return TFormatter(Fmt, Args, Count, Settings).Run();
}

UnicodeString Format(UnicodeStringView Fmt, TVarRecs Args, const TFormatSettings& Settings)
{
    return Format(Fmt, Args.begin(), Args.size(), Settings);
}

UnicodeString Format(UnicodeStringView Fmt, TVarRecs Args)
{
    return Format(Fmt, Args.begin(), Args.size(), FormatSettings());
}
