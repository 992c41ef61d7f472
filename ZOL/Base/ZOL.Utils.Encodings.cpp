#include "ZOL.Utils.Encodings.h"

#include "RTL.Strings.h"
#include "ZOL.Generics.Dictionary.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Streams.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// The encodings created for code pages, shared and kept for the life of the process.
struct TEncodingCache
{
    TZOLCriticalSection Lock{nullptr, u"TZOLEncodings"};
    TZOLDictionary<Integer, TEncoding*> Encodings{TDictionaryOwnerships{TDictionaryOwnership::doOwnsValues}};
};

TEncodingCache& EncodingCache()
{
    static TEncodingCache Cache;
    return Cache;
}

std::atomic<Integer> DefaultCodePage{0};

// The encoding of a code page for the conversions (0 or negative: the default code page, else ANSI), nil
// when it is unknown.
TEncoding* CodePageEncoding(Integer ACodePage)
{
    if (ACodePage <= 0) ACodePage = DefaultCodePage.load(std::memory_order_relaxed);
    try {
        return ACodePage <= 0 ? TZOLEncodings::ANSI() : TZOLEncodings::Get(ACodePage);
    } catch (const EEncodingError&) {
        return nullptr;
    }
}

} // namespace

// TZOLEncodings

TEncoding* TZOLEncodings::Get(Integer ACodePage)
{
    if (ACodePage == 0) return Default();
    TEncodingCache& Cache = EncodingCache();
    const TZOLSectionLock Lock(Cache.Lock);
    TEncoding* Encoding = nullptr;
    if (!Cache.Encodings.TryGetValue(ACodePage, Encoding)) {
        std::unique_ptr<TEncoding> Created = TEncoding::GetEncoding(Cardinal(ACodePage));
        Encoding = Created.get();
        Cache.Encodings.Add(ACodePage, Encoding);
        Created.release();
    }
    return Encoding;
}

TEncoding* TZOLEncodings::Get(UnicodeStringView AName)
{
    if (zoSameText(AName, u"utf-16be")) return TEncoding::BigEndianUnicode();
    if (zoSameText(AName, u"utf-16")) return TEncoding::Unicode();
    if (zoSameText(AName, u"utf-8")) return TEncoding::UTF8();
    return Get(Integer(TEncoding::GetEncoding(AName)->CodePage()));
}

TEncoding* TZOLEncodings::ASCII()
{
    return TEncoding::ASCII();
}

TEncoding* TZOLEncodings::Default()
{
    TEncoding* Encoding = ANSI();
    return Encoding->IsSingleByte() ? Encoding : ASCII();
}

TEncoding* TZOLEncodings::ANSI()
{
    return TEncoding::ANSI();
}

// Text loading and saving

Integer zoGetBufferEncoding(const TBytes& ABuffer, TEncoding*& AEncoding, TEncoding* ADefault)
{
    AEncoding = nullptr;
    return TEncoding::GetBufferEncoding(ABuffer, AEncoding, ADefault ? ADefault : TZOLEncodings::ANSI());
}

TEncoding* zoDetectEncoding(TStream* AStream, TEncoding* ADefault)
{
    const Int64 Position = AStream->GetPosition();
    TBytes Head(3);
    Head.resize(size_t(std::max<Int64>(AStream->Read(Head.data(), Int64(Head.size())), 0)));
    TEncoding* Encoding = nullptr;
    AStream->SetPosition(Position + zoGetBufferEncoding(Head, Encoding, ADefault));
    return Encoding;
}

UnicodeString zoLoadString(TStream* AStream, TEncoding* ADefault, TEncoding*& AEncoding)
{
    AEncoding = zoDetectEncoding(AStream, ADefault);
    const Int64 Size = AStream->GetSize() - AStream->GetPosition();
    if (Size <= 0) return {};
    if (zoIsUTF16(AEncoding)) return StreamReadUnicodeString(AStream, Integer(Size / 2));
    const AnsiString Bytes = StreamReadAnsiString(AStream, Integer(Size));
    return AEncoding->GetString(reinterpret_cast<const Byte*>(Bytes.data()), Bytes.size());
}

bool zoIsUTF16(const TEncoding* AEncoding)
{
    return AEncoding == TEncoding::Unicode();
}

void zoSaveString(TStream* AStream, UnicodeStringView AText, TEncoding* AEncoding, bool AWritePreamble)
{
    if (AWritePreamble) StreamWritePreamble(AStream, AEncoding);
    StreamWriteString(AStream, AText, AEncoding);
}

// UTF-8 and code-page conversions

Integer zoUTF8ToUnicode(Char* ADest, Integer ACapacity, const void* ASource, Integer ASourceLength)
{
    if (!ASource) return 0;
    if (ADest && ACapacity > 0) std::fill_n(ADest, ACapacity, Char(0));
    const auto* P = static_cast<const Byte*>(ASource);
    const Byte* const End = P + std::max(ASourceLength, 0);
    Integer Count = 0;
    while (P < End && Count < ACapacity) {
        const Byte Lead = *P++;
        char32_t Value = Lead;
        if (Lead >= 0x80) {
            // Continuation bytes, the lead's value bits, and the smallest value that needs this length:
            // a smaller one is an overlong form, which could hide "/" or "." from a check on the bytes.
            Integer Extra;
            char32_t Minimum;
            if (Lead >= 0xF8 || Lead < 0xC0) return -1;
            if (Lead >= 0xF0) {
                Extra = 3;
                Value = Lead & 0x07;
                Minimum = 0x10000;
            } else if (Lead >= 0xE0) {
                Extra = 2;
                Value = Lead & 0x0F;
                Minimum = 0x800;
            } else {
                Extra = 1;
                Value = Lead & 0x1F;
                Minimum = 0x80;
            }
            if (End - P < Extra) return -1;
            for (Integer I = 0; I < Extra; ++I, ++P) {
                if ((*P & 0xC0) != 0x80) return -1;
                Value = (Value << 6) | (*P & 0x3F);
            }
            if (Value < Minimum || Value > 0x10FFFF) return -1;
        }
        if (Value < 0x10000) {
            if (ADest) ADest[Count] = Char(Value);
            ++Count;
            continue;
        }
        if (ACapacity - Count < 2) break;
        if (ADest) {
            ADest[Count] = Char(0xD800 + (((Value - 0x10000) >> 10) & 0x3FF));
            ADest[Count + 1] = Char(0xDC00 + (Value & 0x3FF));
        }
        Count += 2;
    }
    return Count;
}

bool zoIsUTF8(const void* ABytes, Integer ALength)
{
    return zoUTF8ToUnicode(nullptr, 0x7FFFFFFF, ABytes, ALength) > 0;
}

UnicodeString zoDecodeUTF8(std::string_view ABytes)
{
    if (ABytes.empty()) return {};
    UnicodeString Result(ABytes.size(), Char(0));
    const Integer Count =
        zoUTF8ToUnicode(Result.data(), Integer(Result.size()), ABytes.data(), Integer(ABytes.size()));
    if (Count < 1) return {};
    Result.resize(size_t(Count));
    return Result;
}

UTF8String zoEncodeUTF8(UnicodeStringView AText)
{
    return UTF8Encode(AText);
}

Integer zoDefaultCodePage()
{
    return DefaultCodePage.load(std::memory_order_relaxed);
}

void zoSetDefaultCodePage(Integer ACodePage)
{
    DefaultCodePage.store(ACodePage, std::memory_order_relaxed);
}

AnsiString zoStringToAnsiString(UnicodeStringView AText, Integer ACodePage)
{
    TEncoding* Encoding = CodePageEncoding(ACodePage);
    if (!Encoding) return {};
    const TBytes Bytes = Encoding->GetBytes(AText);
    return AnsiString(Bytes.begin(), Bytes.end());
}

UnicodeString zoStringFromAnsiString(std::string_view ABytes, Integer ACodePage)
{
    TEncoding* Encoding = CodePageEncoding(ACodePage);
    if (!Encoding) return {};
    return Encoding->GetString(reinterpret_cast<const Byte*>(ABytes.data()), ABytes.size());
}

AnsiString zoCharsToBytes(const Char* AChars, Integer ACount)
{
    AnsiString Result(size_t(std::max(ACount, 0)), '\0');
    std::transform(AChars, AChars + Result.size(), Result.begin(), [](Char C) { return char(Byte(C)); });
    return Result;
}

UnicodeString zoBytesToChars(const void* ABytes, Integer ACount)
{
    const auto* Bytes = static_cast<const Byte*>(ABytes);
    return UnicodeString(Bytes, Bytes + std::max(ACount, 0));
}

bool zoHasNonASCIIChars(UnicodeStringView AText)
{
    return std::any_of(AText.begin(), AText.end(), [](Char C) { return C >= 0x7F; });
}
