/*
 * Creates random GUIDs, converts them to and from text and hashes them; StringToGUID leaves the
 * parsing to TGUID::TryParse and turns its empty result into an exception.
 */
#include "RTL.Interfaces.h"

#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"

#include <cstring>
#include <sys/random.h>

inline constexpr const char16_t* SInvalidGUID = u"'%s' is not a valid GUID value";

TGUID TGUID::NewGuid()
{
    std::array<Byte, 16> Bytes{};
    size_t Done = 0;
    while (Done < Bytes.size()) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // continues from Done.
        const ssize_t Got = getrandom(Bytes.data() + Done, Bytes.size() - Done, 0);
        if (Got < 0) {
            if (errno == EINTR) continue;
            RaiseLastOSError();
        }
        Done += size_t(Got);
    }
    TGUID Result;
    std::memcpy(&Result.D1, &Bytes[0], 4);
    std::memcpy(&Result.D2, &Bytes[4], 2);
    std::memcpy(&Result.D3, &Bytes[6], 2);
    std::memcpy(Result.D4.data(), &Bytes[8], 8);
    // Marks version 4 and the RFC 4122 variant; a D3 of 0xABCD becomes 0x4BCD.
    Result.D3 = Word((Result.D3 & 0x0FFF) | 0x4000);
    Result.D4[0] = Byte((Result.D4[0] & 0x3F) | 0x80);
    return Result;
}

UnicodeString GUIDToString(const TGUID& Guid)
{
    UnicodeString Result;
    Result.reserve(38);
    Result += u'{';
    Result += IntToHex(Guid.D1, 8);
    Result += u'-';
    Result += IntToHex(Integer(Guid.D2), 4);
    Result += u'-';
    Result += IntToHex(Integer(Guid.D3), 4);
    Result += u'-';
    for (size_t I = 0; I < Guid.D4.size(); ++I) {
        // The fourth group is D4[0] and D4[1]; the other six bytes form the last.
        if (I == 2) Result += u'-';
        Result += IntToHex(Integer(Guid.D4[I]), 2);
    }
    Result += u'}';
    return Result;
}

TGUID StringToGUID(UnicodeStringView Text)
{
    const std::optional<TGUID> Result = TGUID::TryParse(Text);
    if (!Result) throw EConvertError(SInvalidGUID, {Text});
    return *Result;
}

size_t TGUIDHash::operator()(const TGUID& Guid) const noexcept
{
    UInt64 Low = 0;
    std::memcpy(&Low, Guid.D4.data(), 8);
    const UInt64 High = UInt64(Guid.D1) << 32 | UInt64(Guid.D2) << 16 | Guid.D3;
    // Multiplying first keeps GUIDs with equal halves from all hashing to 0.
    return size_t(High * 0x9E3779B97F4A7C15ull ^ Low);
}
