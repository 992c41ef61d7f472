#include "OS.CodePages.h"

#include "RTL.Conversions.h"
#include "RTL.Encoding.h"
#include "RTL.Exceptions.h"

#include <unicode/ucnv.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {

// The number after APrefix when the rest of AName is all digits, else 0.
Cardinal NumberAfter(const char* AName, const char* APrefix)
{
    const size_t Length = std::strlen(APrefix);
    if (!AName || std::strncmp(AName, APrefix, Length) != 0 || AName[Length] == 0) return 0;
    for (const char* P = AName + Length; *P; ++P)
        if (*P < '0' || *P > '9') return 0;
    return Cardinal(std::strtoul(AName + Length, nullptr, 10));
}

Cardinal CodePageOfConverter(const char* AName)
{
    UErrorCode Status = U_ZERO_ERROR;
    if (const Cardinal Windows = NumberAfter(ucnv_getStandardName(AName, "WINDOWS", &Status), "windows-"))
        return Windows;
    Status = U_ZERO_ERROR;
    const uint16_t Aliases = ucnv_countAliases(AName, &Status);
    for (uint16_t I = 0; U_SUCCESS(Status) && I < Aliases; ++I)
        if (const Cardinal Ibm = NumberAfter(ucnv_getAlias(AName, I, &Status), "ibm-")) return Ibm;
    return 0;
}

} // namespace

bool EnumSystemCodePages(const TCodePageEnumProc& AProc)
{
    std::set<Cardinal> CodePages;
    for (int32_t I = 0, Count = ucnv_countAvailable(); I < Count; ++I)
        if (const Cardinal CodePage = CodePageOfConverter(ucnv_getAvailableName(I)))
            CodePages.insert(CodePage);
    for (const Cardinal CodePage : CodePages)
        if (!AProc(UIntToStr(CodePage))) break;
    return true;
}

bool GetCPInfoEx(Cardinal ACodePage, TCPInfoEx& AInfo)
{
    try {
        const std::unique_ptr<TEncoding> Encoding = TEncoding::GetEncoding(ACodePage);
        AInfo.CodePage = ACodePage;
        AInfo.CodePageName = UIntToStr(ACodePage) + u" (" + Encoding->EncodingName() + u")";
        return true;
    } catch (const EEncodingError&) {
        return false;
    }
}
