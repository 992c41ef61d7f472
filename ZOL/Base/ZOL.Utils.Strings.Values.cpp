/*
 * Writes points, rectangles, fonts, byte counts and version numbers as text, and reads the first
 * three back from comma-separated lists. Reading is lenient: a number that is missing or
 * unreadable becomes 0 instead of an error. The size unit words are shared by the whole process
 * and are touched only under their mutex, while the other functions work on their arguments.
 */
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.DateTime.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"
#include "ZOL.Utils.Common.h"

#include <algorithm>
#include <charconv>
#include <mutex>

namespace {

// The unit words are replaced on the main thread while any thread may format a size.
struct TSizeUnitWords
{
    std::mutex Lock;
    TZOLSizeUnitWords Words{u"B", u"KB", u"MB", u"GB"};
};

TSizeUnitWords& SizeUnitWords()
{
    // A local static is built on first use, and the language makes that safe for several threads
    // at once.
    static TSizeUnitWords Instance;
    return Instance;
}

// Writes the decimal digits of AValue at APosition; the end of them.
Char* UIntToChars(Char* APosition, UInt64 AValue)
{
    char Digits[20];
    const char* End = std::to_chars(Digits, Digits + sizeof(Digits), AValue).ptr;
    return std::copy(static_cast<const char*>(Digits), End, APosition);
}

template <size_t N> std::array<Integer, N> IntegerList(UnicodeStringView S)
{
    // Zeroed first, because the split leaves slots without a field untouched: "5" read as a point
    // gives 5,0. Fields beyond N are dropped.
    std::array<Integer, N> Values{};
    zoSplitStringAsIntegerArray(S, u',', Values.data(), Integer(N));
    return Values;
}

// Style bits in the order of their values, so that bit I stands for StyleOfBit[I].
constexpr std::array<TFontStyle, 4> StyleOfBit{TFontStyle::fsItalic, TFontStyle::fsBold,
                                               TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};

} // namespace

UnicodeString zoPointToString(const TPoint& APoint)
{
    return IntToStr(APoint.X) + u',' + IntToStr(APoint.Y);
}

TPoint zoStringToPoint(UnicodeStringView S)
{
    const auto Values = IntegerList<2>(S);
    return {Values[0], Values[1]};
}

UnicodeString zoRectToString(const TRect& ARect)
{
    // The order left, top, right, bottom is the one zoStringToRect reads.
    UnicodeString Text = IntToStr(ARect.Left);
    for (const Integer Value : {ARect.Top, ARect.Right, ARect.Bottom}) {
        Text += u',';
        Text += IntToStr(Value);
    }
    return Text;
}

TRect zoStringToRect(UnicodeStringView S)
{
    const auto Values = IntegerList<4>(S);
    return {Values[0], Values[1], Values[2], Values[3]};
}

UnicodeString zoFontToString(UnicodeStringView AName, Integer AColor, Integer AHeight, TFontStyles AStyle)
{
    return Format(u"%s,%d,%d,%d", {AName, AColor, AHeight, zoFontStyleToBits(AStyle)});
}

void zoStringToFont(UnicodeStringView S, UnicodeString& AName, Integer& AColor, Integer& AHeight,
                    TFontStyles& AStyle)
{
    std::array<UnicodeStringView, 4> Parts{};
    // After the last comma S is empty, so the remaining parts come out empty and their numbers
    // fall back to 0. The parts are views into the caller's text.
    for (UnicodeStringView& Part : Parts) {
        const size_t Comma = S.find(u',');
        Part = S.substr(0, Comma);
        S = Comma == UnicodeStringView::npos ? UnicodeStringView() : S.substr(Comma + 1);
    }
    AName = UnicodeString(Parts[0]);
    AColor = StrToIntDef(Parts[1], 0);
    AHeight = StrToIntDef(Parts[2], 0);
    AStyle = zoFontStyleFromBits(StrToIntDef(Parts[3], 0));
}

// Bit 0 is italic, bit 1 bold, bit 2 underline and bit 3 strike-out, so 3 means italic and bold;
// higher bits are ignored. zoFontStyleToBits uses the same table, which keeps the two in step.
TFontStyles zoFontStyleFromBits(Integer ABits)
{
    TFontStyles Style;
    for (size_t I = 0; I < StyleOfBit.size(); ++I)
        if (ABits & (1 << I)) Style.Include(StyleOfBit[I]);
    return Style;
}

Integer zoFontStyleToBits(TFontStyles AStyle)
{
    Integer Bits = 0;
    for (size_t I = 0; I < StyleOfBit.size(); ++I)
        if (AStyle.Contains(StyleOfBit[I])) Bits |= 1 << I;
    return Bits;
}

TZOLSizeUnitWords zoGetSizeUnitWords()
{
    TSizeUnitWords& Units = SizeUnitWords();
    // The words are copied out under the lock, since a reference would still be in use after its
    // release.
    std::lock_guard Guard(Units.Lock);
    return Units.Words;
}

void zoSetSizeUnitWords(const TZOLSizeUnitWords& AWords)
{
    TSizeUnitWords& Units = SizeUnitWords();
    std::lock_guard Guard(Units.Lock);
    Units.Words = AWords;
}

UnicodeString zoFormatSize(Int64 ABytes, bool AAllowGigabytes)
{
    constexpr UInt64 KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024;
    // The magnitude as unsigned, so that the most negative count has one too.
    const UInt64 Bytes = ABytes < 0 ? UInt64(0) - UInt64(ABytes) : UInt64(ABytes);
    // The index serves the unit words, the shift and the divisors alike. Without gigabytes, 5 GiB
    // stay in megabytes and read 5120.00.
    const size_t Unit = Bytes < KiB ? 0 : Bytes < MiB ? 1 : Bytes >= GiB && AAllowGigabytes ? 3 : 2;
    // Below 2^53 a count is exact as a double, and so is its quotient by a unit: its hundredths, rounded
    // half up as FormatFloat's "0.00" rounds, are computed in integers.
    constexpr UInt64 ExactLimit = UInt64(1) << 53;
    Char Number[32];
    Char* End = Number;
    if (ABytes < 0) *End++ = u'-';
    if (Unit == 0) {
        End = UIntToChars(End, Bytes);
    } else if (Bytes < ExactLimit) {
        const int Shift = int(Unit) * 10;
        // Below 2^53 the product stays under 2^60, so it cannot overflow.
        const UInt64 Scaled = Bytes * 100;
        // Adding the highest bit shifted out rounds half up: 1030 bytes give 103000, which is 100
        // after the shift by 10, plus 1, hence 1.01.
        const UInt64 Hundredths = (Scaled >> Shift) + ((Scaled >> (Shift - 1)) & 1);
        End = UIntToChars(End, Hundredths / 100);
        *End++ = FormatSettings().DecimalSeparator;
        *End++ = Char(u'0' + Hundredths / 10 % 10);
        *End++ = Char(u'0' + Hundredths % 10);
    }
    UnicodeString Result(Number, size_t(End - Number));
    // Number holds at most the minus sign here, so the magnitude is formatted behind it.
    if (Unit != 0 && Bytes >= ExactLimit) {
        static constexpr double Divisors[] = {1, KiB, MiB, GiB};
        Result += FormatFloat(u"0.00", double(Bytes) / Divisors[Unit]);
    }
    Result += u' ';
    TSizeUnitWords& Units = SizeUnitWords();
    // Held until the word is appended, because another thread may be replacing the words.
    const std::lock_guard Guard(Units.Lock);
    return Result += Units.Words[Unit];
}

UnicodeString zoFormatTwoDigits(Integer AValue)
{
    // Pads 0 to 9 only; a negative or longer number is written as it is.
    if (AValue >= 0 && AValue <= 9) return {u'0', Char(u'0' + AValue)};
    return IntToStr(AValue);
}

UnicodeString zoFormatFloatInvariant(UnicodeStringView AFormat, double AValue)
{
    return FormatFloat(AFormat, AValue, InvariantFormatSettings());
}

UnicodeString zoFormatFloatSigned(UnicodeStringView AFormat, double AValue, bool AShowPlus)
{
    // Zero counts as positive and gets the plus; a negative number brings its own minus from the
    // formatting.
    UnicodeString Result = AShowPlus && AValue >= 0 ? u"+" : u"";
    Result += zoFormatFloatInvariant(AFormat, AValue);
    return Result;
}

Integer zoStrToIntDef(const Char* AText, Integer ADefault)
{
    return AText ? StrToIntDef(UnicodeStringView(AText), ADefault) : ADefault;
}

// TZOLAppVersion

TZOLAppVersion TZOLAppVersion::Create(Integer AVersion, Integer ABuild, UnicodeStringView ASuffix,
                                      double ABuildDate)
{
    TZOLAppVersion Version;
    // A build date of -1 stands for the current time. Other values are kept, and ToDisplayString
    // leaves out a date of 0 or less.
    Version.BuildDate = ABuildDate == -1.0 ? Now() : ABuildDate;
    Version.Build = ABuild;
    Version.Suffix = UnicodeString(ASuffix);
    // The number is read as decimal digits: 4125 gives major 4, minor 1 and release 2, and the
    // last digit is dropped.
    Version.Major = Word(AVersion / 1000);
    Version.Minor = Byte(AVersion % 1000 / 100);
    Version.Release = Byte(AVersion % 1000 % 100 / 10);
    return Version;
}

UnicodeString TZOLAppVersion::ToString() const
{
    auto Builder = TZOLStringBuilder::Get(32);
    // Minor and release are written without a dot between them, so 4, 1, 2 with build 7 reads
    // 4.12.7. A build of 0 is left out.
    Builder->Append(Integer(Major)).Append(u'.').Append(Integer(Minor)).Append(Integer(Release));
    if (Build > 0) Builder->Append(u'.').Append(Build);
    if (!Suffix.empty()) Builder->Append(u' ').Append(Suffix);
    return Builder->ToString();
}

UnicodeString TZOLAppVersion::ToDisplayString() const
{
    UnicodeString Result = u"v";
    Result += ToString();
    if (BuildDate > 0) {
        Result += u' ';
        Result += FormatDateTime(u"(dd.MM.yyyy)", BuildDate);
    }
    return Result;
}
