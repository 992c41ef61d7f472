/*
 * Builds byte buffers by chained appends and carries them into and out of memory streams. The
 * multi-byte writers all end in the single-byte one, so the result doesn't depend on the host's
 * byte order.
 */
#pragma once

// Byte fixtures written field by field from the documented layouts, and streams over them.

#include "RTL.Streams.h"
#include "RTL.Types.h"

#include <memory>
#include <string_view>

class TFixture
{
public:
    TFixture& U8(Byte AValue)
    {
        Bytes.push_back(AValue);
        return *this;
    }
    // Low byte first: 0x1234 is stored as 34 12.
    TFixture& U16(Word AValue) { return U8(Byte(AValue)).U8(Byte(AValue >> 8)); }
    TFixture& U32(Cardinal AValue) { return U16(Word(AValue)).U16(Word(AValue >> 16)); }
    TFixture& U16BE(Word AValue) { return U8(Byte(AValue >> 8)).U8(Byte(AValue)); }
    TFixture& U32BE(Cardinal AValue) { return U16BE(Word(AValue >> 16)).U16BE(Word(AValue)); }
    // A u16 count of code units, then the code units, little-endian.
    TFixture& Text(std::u16string_view AText)
    {
        // The count is cut to 16 bits, so it matches the units written below for texts under 65536
        // units.
        U16(Word(AText.size()));
        for (char16_t C : AText)
            U16(C);
        return *this;
    }
    TFixture& Raw(std::string_view ABytes)
    {
        Bytes.insert(Bytes.end(), ABytes.begin(), ABytes.end());
        return *this;
    }

    TBytes Bytes;
};

inline std::unique_ptr<TMemoryStream> StreamOf(const TBytes& ABytes)
{
    std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    if (!ABytes.empty()) Stream->WriteBuffer(ABytes.data(), Int64(ABytes.size()));
    // Writing leaves the position at the end; readers have to start at byte 0.
    Stream->SetPosition(0);
    return Stream;
}

inline TBytes BytesOf(TCustomMemoryStream* AStream)
{
    const Byte* Data = static_cast<const Byte*>(AStream->Memory());
    return TBytes(Data, Data + AStream->GetSize());
}
