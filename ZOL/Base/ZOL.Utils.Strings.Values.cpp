#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.DateTime.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"
#include "ZOL.Utils.Common.h"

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
    static TSizeUnitWords Instance;
    return Instance;
}

UnicodeString SizeText(double AValue, const UnicodeString& AUnit)
{
    return FormatFloat(u"0.00", AValue) + u" " + AUnit;
}

} // namespace

TZOLSizeUnitWords zoGetSizeUnitWords()
{
    TSizeUnitWords& Units = SizeUnitWords();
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
    const TZOLSizeUnitWords Units = zoGetSizeUnitWords();
    UnicodeString Result = ABytes < 0 ? u"-" : u"";
    if (Bytes < KiB)
        Result += UIntToStr(Bytes) + u" " + Units[0];
    else if (Bytes < MiB)
        Result += SizeText(double(Bytes) / KiB, Units[1]);
    else if (Bytes >= GiB && AAllowGigabytes)
        Result += SizeText(double(Bytes) / GiB, Units[3]);
    else
        Result += SizeText(double(Bytes) / MiB, Units[2]);
    return Result;
}

UnicodeString zoFormatTwoDigits(Integer AValue)
{
    return (AValue >= 0 && AValue <= 9 ? u"0" : u"") + IntToStr(AValue);
}

UnicodeString zoFormatFloatInvariant(UnicodeStringView AFormat, double AValue)
{
    return FormatFloat(AFormat, AValue, InvariantFormatSettings());
}

UnicodeString zoFormatFloatSigned(UnicodeStringView AFormat, double AValue, bool AShowPlus)
{
    return (AShowPlus && AValue >= 0 ? u"+" : u"") + zoFormatFloatInvariant(AFormat, AValue);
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
    Version.BuildDate = ABuildDate == -1.0 ? Now() : ABuildDate;
    Version.Build = ABuild;
    Version.Suffix = UnicodeString(ASuffix);
    Version.Major = Word(AVersion / 1000);
    Version.Minor = Byte(AVersion % 1000 / 100);
    Version.Release = Byte(AVersion % 1000 % 100 / 10);
    return Version;
}

UnicodeString TZOLAppVersion::ToString() const
{
    auto Builder = TZOLStringBuilder::Get(32);
    Builder->Append(Integer(Major)).Append(u'.').Append(Integer(Minor)).Append(Integer(Release));
    if (Build > 0) Builder->Append(u'.').Append(Build);
    if (!Suffix.empty()) Builder->Append(u' ').Append(Suffix);
    return Builder->ToString();
}

UnicodeString TZOLAppVersion::ToDisplayString() const
{
    UnicodeString Result = u"v" + ToString();
    if (BuildDate > 0) Result += u" " + FormatDateTime(u"(dd.MM.yyyy)", BuildDate);
    return Result;
}
