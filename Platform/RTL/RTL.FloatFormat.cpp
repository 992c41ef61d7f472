#include "RTL.FloatFormat.h"

#include "RTL.Conversions.h"
#include "RTL.FormatSettings.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Enough digits that rounding them again at 18 or fewer places equals rounding the exact value.
constexpr int ExactDigits = 40;

void StripTrailingZeros(TFloatRec& Rec)
{
    while (!Rec.Digits.empty() && Rec.Digits.back() == '0')
        Rec.Digits.pop_back();
    if (Rec.Digits.empty()) {
        Rec.Exponent = 0;
        Rec.Negative = false;
    }
}

// Rounds Rec to Count significant digits, half away from zero.
void RoundDigits(TFloatRec& Rec, int Count)
{
    if (Count >= int(Rec.Digits.size())) return;
    if (Count < 0) {
        Rec.Digits.clear();
        return;
    }
    bool Up = Rec.Digits[size_t(Count)] >= '5';
    Rec.Digits.resize(size_t(Count));
    if (!Up) return;
    int I = Count - 1;
    while (I >= 0 && Rec.Digits[size_t(I)] == '9')
        Rec.Digits[size_t(I--)] = '0';
    if (I >= 0) {
        ++Rec.Digits[size_t(I)];
    } else {
        Rec.Digits.insert(Rec.Digits.begin(), '1');
        Rec.Digits.resize(size_t(std::max(Count, 1)));
        ++Rec.Exponent;
    }
}

// "E" and the exponent: with a sign always (ffExponent) or only when negative (ffGeneral), and at
// least MinDigits digits.
std::string ExponentText(int Exponent, int MinDigits, bool AlwaysSign)
{
    std::string Result = "E";
    if (Exponent < 0)
        Result += '-';
    else if (AlwaysSign)
        Result += '+';
    std::string Digits = std::to_string(std::abs(Exponent));
    if (int(Digits.size()) < MinDigits) Digits.insert(0, size_t(MinDigits) - Digits.size(), '0');
    return Result + Digits;
}

UnicodeString SpecialValueText(const TFloatRec& Rec)
{
    if (Rec.IsNan) return u"NAN";
    return Rec.Negative ? u"-INF" : u"INF";
}

// The integer digits of Rec (at least "0") with optional thousand separators.
UnicodeString IntegerPart(const TFloatRec& Rec, Char ThousandSeparator)
{
    UnicodeString Result;
    int Count = std::max(Rec.Exponent, 1);
    for (int I = 0; I < Count; ++I) {
        int DigitIndex = I - (Count - Rec.Exponent);
        Char D = (Rec.Exponent > 0 && DigitIndex >= 0 && DigitIndex < int(Rec.Digits.size()))
                     ? Char(Rec.Digits[size_t(DigitIndex)])
                     : u'0';
        if (ThousandSeparator && I > 0 && (Count - I) % 3 == 0) Result += ThousandSeparator;
        Result += D;
    }
    return Result;
}

UnicodeString FractionPart(const TFloatRec& Rec, int Decimals)
{
    UnicodeString Result;
    for (int I = 0; I < Decimals; ++I) {
        int DigitIndex = Rec.Exponent + I;
        Result += (DigitIndex >= 0 && DigitIndex < int(Rec.Digits.size()))
                      ? Char(Rec.Digits[size_t(DigitIndex)])
                      : u'0';
    }
    return Result;
}

// Room for the general form of up to 19 digits (18 rounded up), a point, three leading zeros and a sign,
// or of a mantissa, a sign and an exponent of up to four digits.
constexpr size_t GeneralTextRoom = 64;

// FloatToStrF's general form of Rec, written from Out on; returns its end.
Char* WriteGeneral(const TFloatRec& Rec, int Precision, int Digits, Char Separator, Char* Out)
{
    if (Rec.Digits.empty()) {
        *Out++ = u'0';
        return Out;
    }
    if (Rec.Negative) *Out++ = u'-';
    const int Count = int(Rec.Digits.size());
    if (Rec.Exponent > Precision || Rec.Exponent < -3) {
        *Out++ = Char(Rec.Digits[0]);
        if (Count > 1) {
            *Out++ = Separator;
            Out = std::copy(Rec.Digits.begin() + 1, Rec.Digits.end(), Out);
        }
        *Out++ = u'E';
        int Exponent = Rec.Exponent - 1;
        if (Exponent < 0) {
            *Out++ = u'-';
            Exponent = -Exponent;
        }
        char Text[12];
        const char* End = std::to_chars(Text, Text + sizeof(Text), Exponent).ptr;
        Out = std::fill_n(Out, std::max(0, Digits - int(End - Text)), u'0');
        return std::copy(static_cast<const char*>(Text), End, Out);
    }
    // The integer digits (at least "0"), then the fraction with its leading zeros.
    if (Rec.Exponent <= 0) {
        *Out++ = u'0';
    } else {
        const int Kept = std::min(Rec.Exponent, Count);
        Out = std::copy(Rec.Digits.begin(), Rec.Digits.begin() + Kept, Out);
        Out = std::fill_n(Out, Rec.Exponent - Kept, u'0');
    }
    if (Count > Rec.Exponent) {
        *Out++ = Separator;
        Out = std::fill_n(Out, std::max(0, -Rec.Exponent), u'0');
        Out = std::copy(Rec.Digits.begin() + std::max(0, Rec.Exponent), Rec.Digits.end(), Out);
    }
    return Out;
}

UnicodeString FormatGeneral(const TFloatRec& Rec, int Precision, int Digits, const TFormatSettings& S)
{
    std::array<Char, GeneralTextRoom> Text;
    return UnicodeString(Text.data(), WriteGeneral(Rec, Precision, Digits, S.DecimalSeparator, Text.data()));
}

UnicodeString FormatExponent(const TFloatRec& Rec, int Precision, int Digits, const TFormatSettings& S)
{
    UnicodeString Result = Rec.Negative ? u"-" : u"";
    std::string Mantissa = Rec.Digits;
    Mantissa.resize(size_t(Precision), '0');
    Result += Char(Mantissa[0]);
    if (Precision > 1) {
        Result += S.DecimalSeparator;
        Result += AsciiToString(Mantissa.substr(1));
    }
    int Exponent = Rec.Digits.empty() ? 0 : Rec.Exponent - 1;
    return Result + AsciiToString(ExponentText(Exponent, Digits, true));
}

UnicodeString CurrencyText(const UnicodeString& Number, bool Negative, const TFormatSettings& S)
{
    const UnicodeString& C = S.CurrencyString;
    if (!Negative) {
        switch (S.CurrencyFormat) {
        case 0:
            return C + Number;
        case 1:
            return Number + C;
        case 2:
            return C + u" " + Number;
        default:
            return Number + u" " + C;
        }
    }
    switch (S.NegCurrFormat) {
    case 0:
        return u"(" + C + Number + u")";
    case 1:
        return u"-" + C + Number;
    case 2:
        return C + u"-" + Number;
    case 3:
        return C + Number + u"-";
    case 4:
        return u"(" + Number + C + u")";
    case 5:
        return u"-" + Number + C;
    case 6:
        return Number + u"-" + C;
    case 7:
        return Number + C + u"-";
    case 8:
        return u"-" + Number + u" " + C;
    case 9:
        return u"-" + C + u" " + Number;
    case 10:
        return Number + u" " + C + u"-";
    case 11:
        return C + u" " + Number + u"-";
    case 12:
        return C + u" -" + Number;
    case 13:
        return Number + u"- " + C;
    case 14:
        return u"(" + C + u" " + Number + u")";
    default:
        return u"(" + Number + u" " + C + u")";
    }
}

} // namespace

namespace {

// The digits of a positive finite value as "d.ddde+x" gives them; Rec.Exponent counts from the point.
void ReadScientific(std::string_view Text, TFloatRec& Rec)
{
    const size_t E = Text.find('e');
    Rec.Digits.assign(1, Text[0]);
    if (E > 2) Rec.Digits.append(Text.substr(2, E - 2));
    // The text holds no terminator: the exponent is read within it only.
    const char* Exponent = Text.data() + E + 1;
    if (*Exponent == '+') ++Exponent;
    std::from_chars(Exponent, Text.data() + Text.size(), Rec.Exponent);
    ++Rec.Exponent;
}

// The significant digits kept for Precision and Decimals.
int KeptDigits(const TFloatRec& Rec, int Precision, int Decimals)
{
    return Decimals >= 0 ? std::min(Precision, Rec.Exponent + Decimals) : Precision;
}

// With a few decimals, the value scaled by 10^Decimals is rounded exactly in 128-bit integers: a double
// is a 53-bit integer times a power of two. False where the value is a whole number or too small for
// that, or where Precision rather than Decimals limits the digits.
bool RoundFixed(double Magnitude, int Precision, int Decimals, TFloatRec& Rec)
{
    static constexpr auto Powers = [] {
        std::array<UInt64, 19> Result{1};
        for (size_t I = 1; I < Result.size(); ++I)
            Result[I] = Result[I - 1] * 10;
        return Result;
    }();
    // The scaled value stays below 2^53 * 10^8.
    if (Decimals < 0 || Decimals > 8) return false;
    int Exponent = 0;
    const double Fraction = std::frexp(Magnitude, &Exponent);
    const int Shift = 53 - Exponent;
    if (Shift <= 0 || Shift > 120) return false;
    using UInt128 = unsigned __int128;
    const UInt128 Scaled = UInt128(UInt64(std::ldexp(Fraction, 53))) * Powers[size_t(Decimals)];
    const UInt128 Whole = Scaled >> Shift;
    // The digits before the rounding are the ones Precision counts.
    if (Whole >= Powers[size_t(Precision)]) return false;
    const UInt64 Rounded = UInt64(Whole) + ((Scaled - (Whole << Shift)) >> (Shift - 1) != 0);
    if (Rounded == 0) return true;
    char Buffer[24];
    const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof(Buffer), Rounded);
    Rec.Digits.assign(Buffer, End);
    Rec.Exponent = int(End - Buffer) - Decimals;
    return true;
}

// Rounding the shortest digits that read back as the value gives what rounding its exact expansion
// gives, as no halfway point lies between the two (the shortest digits would be that point, or
// shorter), unless the shortest digits end on such a point, are a power of ten (the exact value may
// lie below it, with one integer digit fewer), or are kept whole beyond the 15 digits that hold
// within half a step of a normal double. False for those.
bool RoundShortest(double Magnitude, int Precision, int Decimals, TFloatRec& Rec)
{
    if (Magnitude < std::numeric_limits<double>::min()) return false;
    char Buffer[32];
    const auto [End, Error] =
        std::to_chars(Buffer, Buffer + sizeof(Buffer), Magnitude, std::chars_format::scientific);
    ReadScientific(std::string_view(Buffer, size_t(End - Buffer)), Rec);
    const int Length = int(Rec.Digits.size()), Count = KeptDigits(Rec, Precision, Decimals);
    if (Rec.Digits == "1" || (Count >= Length && Count > 15) ||
        (Length == Count + 1 && Rec.Digits.back() == '5')) {
        Rec.Digits.clear();
        return false;
    }
    RoundDigits(Rec, Count);
    return true;
}

// Rounds enough digits of the exact expansion.
void RoundExact(double Magnitude, int Precision, int Decimals, TFloatRec& Rec)
{
    char Buffer[64];
    const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof(Buffer), Magnitude,
                                            std::chars_format::scientific, ExactDigits - 1);
    Rec.Digits.reserve(ExactDigits + 1);
    ReadScientific(std::string_view(Buffer, size_t(End - Buffer)), Rec);
    RoundDigits(Rec, KeptDigits(Rec, Precision, Decimals));
}

} // namespace

TFloatRec FloatToDecimal(double Value, int Precision, int Decimals)
{
    TFloatRec Rec;
    Rec.Negative = std::signbit(Value);
    if (std::isnan(Value)) {
        Rec.IsNan = true;
        Rec.Negative = false;
        return Rec;
    }
    if (std::isinf(Value)) {
        Rec.IsInfinite = true;
        return Rec;
    }
    if (Value == 0) {
        Rec.Negative = false;
        return Rec;
    }
    Precision = std::clamp(Precision, 1, 18);
    const double Magnitude = std::fabs(Value);
    if (!RoundFixed(Magnitude, Precision, Decimals, Rec) &&
        !RoundShortest(Magnitude, Precision, Decimals, Rec))
        RoundExact(Magnitude, Precision, Decimals, Rec);
    StripTrailingZeros(Rec);
    return Rec;
}

UnicodeString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits,
                          const TFormatSettings& Settings)
{
    Precision = std::clamp(Precision, 1, 18);
    switch (Format) {
    case TFloatFormat::ffGeneral:
    case TFloatFormat::ffExponent: {
        TFloatRec Rec = FloatToDecimal(Value, Precision);
        if (Rec.IsNan || Rec.IsInfinite) return SpecialValueText(Rec);
        Digits = std::clamp(Digits, 0, 4);
        return Format == TFloatFormat::ffGeneral ? FormatGeneral(Rec, Precision, Digits, Settings)
                                                 : FormatExponent(Rec, Precision, Digits, Settings);
    }
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
        Digits = std::clamp(Digits, 0, 18);
        TFloatRec Rec = FloatToDecimal(Value, Precision, Digits);
        if (Rec.IsNan || Rec.IsInfinite) return SpecialValueText(Rec);
        if (Rec.Exponent > Precision) return FormatGeneral(Rec, Precision, 0, Settings);
        Char Thousands = Format == TFloatFormat::ffFixed ? Char(0) : Settings.ThousandSeparator;
        UnicodeString Number = IntegerPart(Rec, Thousands);
        if (Digits > 0) Number += Settings.DecimalSeparator + FractionPart(Rec, Digits);
        if (Format == TFloatFormat::ffCurrency) return CurrencyText(Number, Rec.Negative, Settings);
        return Rec.Negative ? u"-" + Number : Number;
    }
    }
    return {};
}

UnicodeString FloatToShortestStr(double Value, const TFormatSettings& Settings)
{
    // A normal value whose shortest digits that read back are 15 or fewer has them as its rounding to 15
    // digits, as within half a step of the value lies at most one number of 15 significant digits: they
    // are the text of precision 15, which reads back.
    if (std::isnormal(Value)) {
        char Buffer[32];
        const double Magnitude = std::fabs(Value);
        const char* End =
            std::to_chars(Buffer, Buffer + sizeof(Buffer), Magnitude, std::chars_format::scientific).ptr;
        TFloatRec Rec;
        ReadScientific(std::string_view(Buffer, size_t(End - Buffer)), Rec);
        if (Rec.Digits.size() <= 15) {
            Rec.Negative = Value < 0;
            StripTrailingZeros(Rec);
            return FormatGeneral(Rec, 15, 0, Settings);
        }
    }
    for (int Precision = 15;; ++Precision) {
        UnicodeString Text = FloatToStrF(Value, TFloatFormat::ffGeneral, Precision, 0, Settings);
        double Back = 0;
        if (Precision == 17 || (TryStrToFloat(Text, Back, Settings) && Back == Value)) return Text;
    }
}

UnicodeString FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits)
{
    return FloatToStrF(Value, Format, Precision, Digits, FormatSettings());
}

UnicodeString FloatToStr(double Value, const TFormatSettings& Settings)
{
    return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0, Settings);
}

UnicodeString FloatToStr(double Value)
{
    return FloatToStr(Value, FormatSettings());
}

// FormatFloat ------------------------------------------------------------------------------------

namespace {

// One section of a FormatFloat pattern, measured.
struct TFloatPattern
{
    UnicodeStringView Text;
    int IntPlaceholders = 0;
    int IntRequired = 0; // integer digits that are always written (from the first '0' on)
    int FracPlaceholders = 0;
    int FracRequired = 0; // decimals that are always written (up to the last '0')
    bool Thousands = false;
    bool Scientific = false;
    int ExponentDigits = 0;
};

bool IsQuote(Char C)
{
    return C == u'"' || C == u'\'';
}

size_t SkipQuoted(UnicodeStringView S, size_t I)
{
    size_t End = S.find(S[I], I + 1);
    return End == UnicodeStringView::npos ? S.size() : End + 1;
}

bool IsExponentMarker(UnicodeStringView S, size_t I)
{
    return (S[I] == u'E' || S[I] == u'e') && I + 1 < S.size() && (S[I + 1] == u'+' || S[I + 1] == u'-');
}

// The positive, negative and zero sections; any further ones are never used.
struct TSections
{
    std::array<UnicodeStringView, 3> Items;
    size_t Count = 0;

    [[nodiscard]] size_t size() const { return Count; }
    [[nodiscard]] UnicodeStringView operator[](size_t I) const { return Items[I]; }
};

TSections SplitSections(UnicodeStringView Format)
{
    TSections Sections;
    size_t Start = 0, I = 0;
    while (I < Format.size() && Sections.Count < 2) {
        if (IsQuote(Format[I])) {
            I = SkipQuoted(Format, I);
        } else if (Format[I] == u';') {
            Sections.Items[Sections.Count++] = Format.substr(Start, I - Start);
            Start = ++I;
        } else {
            ++I;
        }
    }
    // The last section kept ends at the next separator.
    for (I = Start; I < Format.size() && Format[I] != u';';)
        I = IsQuote(Format[I]) ? SkipQuoted(Format, I) : I + 1;
    Sections.Items[Sections.Count++] = Format.substr(Start, I - Start);
    return Sections;
}

TFloatPattern MeasurePattern(UnicodeStringView Text)
{
    TFloatPattern P;
    P.Text = Text;
    bool AfterPoint = false;
    int FirstIntZero = -1;
    size_t I = 0;
    while (I < Text.size()) {
        Char C = Text[I];
        if (IsQuote(C)) {
            I = SkipQuoted(Text, I);
            continue;
        }
        if (!P.Scientific && IsExponentMarker(Text, I)) {
            P.Scientific = true;
            I += 2;
            while (I < Text.size() && Text[I] == u'0') {
                ++P.ExponentDigits;
                ++I;
            }
            continue;
        }
        if (C == u'0' || C == u'#') {
            if (AfterPoint) {
                ++P.FracPlaceholders;
                if (C == u'0') P.FracRequired = P.FracPlaceholders;
            } else {
                if (C == u'0' && FirstIntZero < 0) FirstIntZero = P.IntPlaceholders;
                ++P.IntPlaceholders;
            }
        } else if (C == u'.') {
            AfterPoint = true;
        } else if (C == u',') {
            P.Thousands = true;
        }
        ++I;
    }
    if (FirstIntZero >= 0) P.IntRequired = P.IntPlaceholders - FirstIntZero;
    return P;
}

// The digits of a value laid out for a pattern: integer and fraction digit strings and the exponent.
struct TFloatLayout
{
    std::string IntDigits;
    std::string FracDigits;
    int Exponent = 0;
    bool IsZero = true;
};

TFloatLayout LayOut(double Value, const TFloatPattern& P)
{
    TFloatLayout L;
    TFloatRec Rec;
    int IntCount = 0;
    if (P.Scientific) {
        Rec = FloatToDecimal(Value, std::max(P.IntPlaceholders + P.FracPlaceholders, 1));
        IntCount = P.IntPlaceholders;
        if (!Rec.Digits.empty()) L.Exponent = Rec.Exponent - IntCount;
        Rec.Exponent = IntCount;
    } else {
        Rec = FloatToDecimal(Value, 18, P.FracPlaceholders);
        IntCount = std::max(Rec.Exponent, 0);
    }
    L.IsZero = Rec.Digits.empty();
    for (int I = 0; I < IntCount; ++I)
        L.IntDigits += I < int(Rec.Digits.size()) && !L.IsZero ? Rec.Digits[size_t(I)] : '0';
    if (L.IsZero && !P.Scientific) L.IntDigits.clear();
    if (int(L.IntDigits.size()) < P.IntRequired)
        L.IntDigits.insert(0, size_t(P.IntRequired) - L.IntDigits.size(), '0');
    for (int I = 0; I < P.FracPlaceholders; ++I) {
        int DigitIndex = Rec.Exponent + I;
        L.FracDigits +=
            (DigitIndex >= 0 && DigitIndex < int(Rec.Digits.size())) ? Rec.Digits[size_t(DigitIndex)] : '0';
    }
    while (int(L.FracDigits.size()) > P.FracRequired && L.FracDigits.back() == '0')
        L.FracDigits.pop_back();
    return L;
}

UnicodeString RenderPattern(const TFloatPattern& P, const TFloatLayout& L, const TFormatSettings& S)
{
    UnicodeString Result;
    int IntSeen = 0, FracSeen = 0;
    bool AfterPoint = false;
    int IntLength = int(L.IntDigits.size());
    auto EmitIntDigit = [&](int PositionFromRight) {
        Result += Char(L.IntDigits[size_t(IntLength - 1 - PositionFromRight)]);
        if (P.Thousands && PositionFromRight > 0 && PositionFromRight % 3 == 0) Result += S.ThousandSeparator;
    };
    size_t I = 0;
    const UnicodeStringView T = P.Text;
    while (I < T.size()) {
        Char C = T[I];
        if (IsQuote(C)) {
            size_t End = SkipQuoted(T, I);
            size_t Close = End > I + 1 && End <= T.size() && T[End - 1] == C ? End - 1 : End;
            Result += T.substr(I + 1, Close - I - 1);
            I = End;
            continue;
        }
        if (P.Scientific && IsExponentMarker(T, I)) {
            Result += C;
            if (L.Exponent < 0)
                Result += u'-';
            else if (T[I + 1] == u'+')
                Result += u'+';
            I += 2;
            UnicodeString Digits = AsciiToString(std::to_string(std::abs(L.Exponent)));
            if (int(Digits.size()) < P.ExponentDigits)
                Digits.insert(0, size_t(P.ExponentDigits) - Digits.size(), u'0');
            Result += Digits;
            while (I < T.size() && T[I] == u'0')
                ++I;
            continue;
        }
        if ((C == u'0' || C == u'#') && !AfterPoint) {
            int PositionFromRight = P.IntPlaceholders - 1 - IntSeen;
            if (IntSeen == 0)
                for (int Extra = IntLength - 1; Extra > PositionFromRight; --Extra)
                    EmitIntDigit(Extra);
            if (PositionFromRight < IntLength) EmitIntDigit(PositionFromRight);
            ++IntSeen;
        } else if ((C == u'0' || C == u'#') && AfterPoint) {
            if (FracSeen < int(L.FracDigits.size())) Result += Char(L.FracDigits[size_t(FracSeen)]);
            ++FracSeen;
        } else if (C == u'.' && !AfterPoint) {
            AfterPoint = true;
            if (P.IntPlaceholders == 0 && IntLength > 0)
                for (int Extra = IntLength - 1; Extra >= 0; --Extra)
                    EmitIntDigit(Extra);
            if (!L.FracDigits.empty()) Result += S.DecimalSeparator;
        } else if (C != u',') {
            Result += C;
        }
        ++I;
    }
    return Result;
}

} // namespace

UnicodeString FormatFloat(UnicodeStringView Format, double Value, const TFormatSettings& Settings)
{
    if (std::isnan(Value)) return u"NAN";
    if (std::isinf(Value)) return Value < 0 ? u"-INF" : u"INF";
    if (Format.empty()) return FloatToStrF(Value, TFloatFormat::ffGeneral, 15, 0, Settings);

    const TSections Sections = SplitSections(Format);
    TFloatPattern Pattern = MeasurePattern(Sections[0]);
    TFloatLayout Layout = LayOut(std::fabs(Value), Pattern);
    bool WriteSign = false;
    if (Layout.IsZero) {
        if (Sections.size() > 2 && !Sections[2].empty()) {
            Pattern = MeasurePattern(Sections[2]);
            Layout = LayOut(0.0, Pattern);
        }
    } else if (Value < 0) {
        if (Sections.size() > 1 && !Sections[1].empty()) {
            Pattern = MeasurePattern(Sections[1]);
            Layout = LayOut(std::fabs(Value), Pattern);
        } else {
            WriteSign = true;
        }
    }
    UnicodeString Result = RenderPattern(Pattern, Layout, Settings);
    return WriteSign ? u"-" + Result : Result;
}

UnicodeString FormatFloat(UnicodeStringView Format, double Value)
{
    return FormatFloat(Format, Value, FormatSettings());
}
