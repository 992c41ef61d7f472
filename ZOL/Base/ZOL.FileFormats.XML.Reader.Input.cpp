// The input layer of the XML reader: bytes from the stream, the encoding by byte-order mark or declaration,
// decoding into the character buffer, and the limit on decoded characters.

#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Encoding.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.Encodings.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Turns the bytes of a stream into the zero-terminated UTF-16 text that the parser reads from
// FCharPos on. InitStreamInput must run first: it picks a decoder from an explicit encoding or the
// first bytes and fetches a short first portion. After that ReadData refills the window, calling
// ReadBytes to fill FBytes and DecodeChars to append to FBuf at FCharsUsed. SwitchEncoding goes
// back to the first unparsed byte and installs another decoder. Moving or growing FBuf shifts
// positions and pointers, so node values are detached before it.
constexpr const char16_t* SInvalidCharInThisEncoding = u"Invalid character in the given encoding.";
constexpr const char16_t* SLimitExceeded = u"The input document has exceeded a limit set by %s.";
constexpr const char16_t* SUnknownEncoding = u"UnknownEncoding: %s";

constexpr Integer InitialByteBufferSize = 8192;
// Before the XML declaration little is decoded at a time, so that a change of encoding discards almost
// nothing.
constexpr Integer StartupCharsPerRead = 80;
constexpr Integer MaxByteSequenceLength = 6;
// Unread bytes up to this number are moved to the front of FBytes before a refill; a longer rest
// stays in place until more of it is decoded.
constexpr Integer MaxBytesToMove = 128;

// The bytes of a sequence that the lead byte B starts; 1 for bytes that start none, which the decoder
// refuses.
Integer UTF8SequenceLength(Byte B)
{
    if (B >= 0xC0 && B <= 0xDF) return 2;
    if (B >= 0xE0 && B <= 0xEF) return 3;
    if (B >= 0xF0 && B <= 0xF7) return 4;
    return 1;
}

// The end of the bytes without a sequence that the end cuts short.
const Byte* WithoutIncompleteTail(const Byte* ABegin, const Byte* AEnd)
{
    // Steps back over trailing continuation bytes to the lead byte. For a window ending in E2 82,
    // the lead E2 announces three bytes and two are there, so the end moves before E2; with E2 82
    // AC it stays.
    const Byte* Lead = AEnd;
    while (Lead > ABegin && AEnd - Lead < 4 && (Lead[-1] & 0xC0) == 0x80)
        --Lead;
    if (Lead == ABegin) return AEnd;
    --Lead;
    return AEnd - Lead < UTF8SequenceLength(*Lead) ? Lead : AEnd;
}

} // namespace

struct TZOLXMLTextReader::TCodePageConverter
{
    UConverter* Converter = nullptr;
    // The converter stopped at bytes it cannot convert; raised once the characters before them are parsed.
    bool Failed = false;

    ~TCodePageConverter()
    {
        if (Converter) ucnv_close(Converter);
    }
};

void TZOLXMLTextReader::TCodePageConverterDeleter::operator()(TCodePageConverter* AConverter) const
{
    delete AConverter;
}

// ---- Setting up ----

void TZOLXMLTextReader::InitStreamInput(TStream* AStream, TEncoding* AEncoding)
{
    FStream = AStream;
    if (Integer(FBytes.size()) < InitialByteBufferSize) FBytes.resize(size_t(InitialByteBufferSize));
    if (FCharsLength < Integer(FBytes.size()) + 1) ResizeChars(Integer(FBytes.size()) + 1);
    FBuf[0] = 0;
    FBytePos = 0;
    // A stream may return fewer bytes than asked for, so reading repeats until the four bytes that
    // DetectEncoding looks at are there or the input ends.
    while (FBytesUsed < 4 && !FIsStreamEof)
        ReadBytes();

    TEncoding* Encoding = AEncoding ? AEncoding : DetectEncoding();
    SetupDecoder(Encoding);

    const TBytes Preamble = FDocumentEncoding->GetPreamble();
    if (!Preamble.empty() && FBytesUsed >= Integer(Preamble.size()) &&
        std::equal(Preamble.begin(), Preamble.end(), FBytes.begin()))
        FBytePos = Integer(Preamble.size());
    FDocumentStartBytePos = FBytePos;

    // Append mode keeps the bytes and characters since the start in place, which SwitchEncoding
    // relies on to compute where to resume.
    FAppendMode = true;
    ReadData();
}

TEncoding* TZOLXMLTextReader::DetectEncoding()
{
    if (FBytesUsed < 2) return nullptr;
    const Word First = Word((FBytes[0] << 8) | FBytes[1]);
    const Word Next = FBytesUsed >= 4 ? Word((FBytes[2] << 8) | FBytes[3]) : Word(0);
    switch (First) {
    case 0xEFBB:
        if (FBytesUsed >= 3 && FBytes[2] == 0xBF) return TEncoding::UTF8();
        break;
    case 0xFFFE:
    case 0x3C00:
        if (Next == 0) throw ENotImplemented();
        return TEncoding::Unicode();
    case 0x003C:
        if (Next == 0) throw ENotImplemented();
        return TEncoding::BigEndianUnicode();
    case 0xFEFF:
        throw ENotImplemented();
    case 0x0000:
        if (Next == 0x003C || Next == 0x3C00 || Next == 0xFEFF || Next == 0xFFFE) throw ENotImplemented();
        break;
    case 0x4C6F:
        if (Next == 0xA794) Throw(FCharPos, SUnknownEncoding, {u"ebcdic"});
        break;
    default:
        break;
    }
    return nullptr;
}

void TZOLXMLTextReader::SetupDecoder(TEncoding* AEncoding)
{
    FConverter.reset();
    // No encoding is known yet: UTF-8 is recorded as the document's encoding, but bytes are
    // decoded one to one until SwitchEncoding settles it, with U+FFFD for those from 0x80 up.
    if (!AEncoding) {
        FDocumentEncoding = TEncoding::UTF8();
        FDecoderKind = TDecoderKind::ProvisionalASCII;
        return;
    }
    FDocumentEncoding = AEncoding;
    switch (AEncoding->CodePage()) {
    case 1200:
        FDecoderKind = TDecoderKind::UTF16LE;
        return;
    case 1201:
        FDecoderKind = TDecoderKind::UTF16BE;
        return;
    case 65001:
        FDecoderKind = TDecoderKind::UTF8;
        return;
    default:
        break;
    }
    if (AEncoding == TZOLEncodings::ASCII()) {
        FDecoderKind = TDecoderKind::ProvisionalASCII;
        return;
    }
    FDecoderKind = TDecoderKind::CodePage;
    FConverter.reset(new TCodePageConverter());
    UErrorCode Status = U_ZERO_ERROR;
    // An empty name would open ICU's default converter.
    if (!AEncoding->EncodingName().empty())
        FConverter->Converter = ucnv_open(UTF8Encode(AEncoding->EncodingName()).c_str(), &Status);
    if (!FConverter->Converter || U_FAILURE(Status))
        throw EEncodingError(SInvalidEncodingName, {AEncoding->EncodingName()});
    // ICU's default callback substitutes a character for bad input; with the stop callback the
    // conversion ends there with an error that DecodeCodePage can report.
    ucnv_setToUCallBack(FConverter->Converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &Status);
}

void TZOLXMLTextReader::SwitchEncoding(TEncoding* AEncoding)
{
    const bool Provisional = FDecoderKind == TDecoderKind::ProvisionalASCII;
    // With the provisional decoder a switch to the same code page still has to happen, since UTF-8
    // may be recorded while bytes above 0x7F come out as U+FFFD.
    if (!Provisional && AEncoding->CodePage() == FDocumentEncoding->CodePage()) return;

    // The unparsed characters are dropped and decoded again, so they must not count twice against
    // the limit.
    if (FSettings.MaxCharactersInDocument > 0) FCharactersInDocument -= FCharsUsed - FCharPos;
    // The provisional decoder makes one character of every byte.
    const Integer ParsedBytes =
        Provisional ? FCharPos : FDocumentEncoding->GetByteCount(UnicodeStringView(FBuf, size_t(FCharPos)));
    // In UTF-16 behind a two-byte mark, 40 parsed characters give byte 2 + 80 = 82. This holds
    // only while FBuf still starts with the document's first character.
    FBytePos = FDocumentStartBytePos + ParsedBytes;
    FCharsUsed = FCharPos;
    FBuf[FCharsUsed] = 0;
    FIsEof = false;
    EndStartupMode();
    SetupDecoder(AEncoding);
}

// ---- Reading more ----

Integer TZOLXMLTextReader::ReadDataAt(Integer& APos)
{
    // ReadData may move the unparsed text to the front and set FCharPos to 0, so only the distance
    // to FCharPos survives. With FCharPos 7900 and APos 7950, APos then becomes 50.
    const Integer Offset = APos - FCharPos;
    const Integer Count = ReadData();
    APos = FCharPos + Offset;
    return Count;
}

void TZOLXMLTextReader::ResizeChars(Integer ALength)
{
    FChars.resize(size_t(ALength + CharsPadding));
    FBuf = FChars.data();
    FCharsLength = ALength;
}

// Must run before FBuf is overwritten or reallocated, while the text that node values may refer to
// is still in place.
void TZOLXMLTextReader::DetachAttributeValues()
{
    FCurrentNode->DetachValue();
    for (Integer I = 0; I <= FAttrCount; ++I)
        FNodes[size_t(FIndex + I)]->DetachValue();
}

Integer TZOLXMLTextReader::ReadData()
{
    if (FIsEof) return 0;

    Integer MaxChars;
    if (FAppendMode) {
        // Room for a surrogate pair at least.
        if (FCharsUsed >= FCharsLength - 2) {
            DetachAttributeValues();
            ResizeChars(FCharsLength * 2);
        }
        MaxChars = std::min(StartupCharsPerRead, FCharsLength - FCharsUsed - 1);
    } else {
        const Integer Length = FCharsLength;
        // Compaction or growth is due once at most half the buffer is free. With a length of 8193,
        // FCharsUsed 8000 and FCharPos 7900, the 100 unparsed characters go to the front and
        // MaxChars becomes 8193 - 100 - 1 = 8092.
        if (Length - FCharsUsed <= Length / 2) {
            DetachAttributeValues();
            const Integer Unparsed = FCharsUsed - FCharPos;
            if (Unparsed < Length - 1) {
                if (Unparsed > 0) std::memmove(FBuf, FBuf + FCharPos, size_t(Unparsed) * sizeof(Char));
                // Shifted with the text, so that the distance from the line start to FCharPos is
                // unchanged; the value may turn negative.
                FLineStartPos -= FCharPos;
                FCharPos = 0;
                FCharsUsed = Unparsed;
            } else {
                ResizeChars(Length * 2);
            }
        }
        MaxChars = FCharsLength - FCharsUsed - 1;
    }

    Integer Count = 0;
    for (;;) {
        // Bytes are not moved in append mode, as SwitchEncoding may return to them; the buffer
        // grows instead.
        if (FAppendMode) {
            if (FBytesUsed - FBytePos < MaxByteSequenceLength &&
                Integer(FBytes.size()) - FBytesUsed < MaxByteSequenceLength)
                FBytes.resize(FBytes.size() * 2);
        } else if (FBytesUsed - FBytePos <= MaxBytesToMove) {
            const Integer Left = FBytesUsed - FBytePos;
            if (Left > 0) std::memmove(FBytes.data(), FBytes.data() + FBytePos, size_t(Left));
            FBytePos = 0;
            FBytesUsed = Left;
        }
        // A full buffer whose bytes decode to nothing needs room for the rest of a sequence.
        if (FBytesUsed == Integer(FBytes.size()) && !FIsStreamEof &&
            FBytesUsed - FBytePos < MaxByteSequenceLength)
            FBytes.resize(FBytes.size() * 2);
        ReadBytes();

        const Integer BytePos = FBytePos;
        const bool StreamEof = FIsStreamEof;
        Count = DecodeChars(MaxChars);
        // Bytes may be consumed without giving a character, as when the converter holds part of a
        // sequence, so a count of zero ends the loop only if no byte was taken and the stream has
        // ended.
        if (Count > 0 || (FBytePos == BytePos && StreamEof)) break;
    }

    CountChars(Count);
    FCharsUsed += Count;
    if (Count == 0) FIsEof = true;
    FBuf[FCharsUsed] = 0;
    return Count;
}

Integer TZOLXMLTextReader::ReadBytes()
{
    if (FIsStreamEof) return 0;
    const Integer Free = Integer(FBytes.size()) - FBytesUsed;
    // A full buffer also returns 0 but leaves FIsStreamEof unset, so 0 alone does not mean the
    // end.
    if (Free <= 0) return 0;
    const Int64 Read = FStream->Read(FBytes.data() + FBytesUsed, Free);
    if (Read <= 0) {
        FIsStreamEof = true;
        return 0;
    }
    FBytesUsed += Integer(Read);
    return Integer(Read);
}

void TZOLXMLTextReader::CountChars(Integer ACount)
{
    if (FSettings.MaxCharactersInDocument <= 0) return;
    if (FCharactersInDocument > std::numeric_limits<Int64>::max() - ACount ||
        FCharactersInDocument + ACount > FSettings.MaxCharactersInDocument)
        ThrowWithoutLineInfo(SLimitExceeded, {u"MaxCharactersInDocument"});
    FCharactersInDocument += ACount;
}

// ---- Decoding ----

Integer TZOLXMLTextReader::DecodeChars(Integer AMaxChars)
{
    switch (FDecoderKind) {
    case TDecoderKind::ProvisionalASCII: {
        const Integer Count = std::min(AMaxChars, FBytesUsed - FBytePos);
        const Byte* Bytes = FBytes.data() + FBytePos;
        Char* Out = FBuf + FCharsUsed;
        for (Integer I = 0; I < Count; ++I)
            Out[I] = Bytes[I] < 0x80 ? Char(Bytes[I]) : Char(0xFFFD);
        FBytePos += Count;
        return Count;
    }
    case TDecoderKind::UTF8:
        return DecodeUTF8(AMaxChars);
    case TDecoderKind::UTF16LE:
        return DecodeUTF16(AMaxChars, false);
    case TDecoderKind::UTF16BE:
        return DecodeUTF16(AMaxChars, true);
    case TDecoderKind::CodePage:
        return DecodeCodePage(AMaxChars);
    }
    return 0;
}

Integer TZOLXMLTextReader::DecodeUTF8(Integer AMaxChars)
{
    const Byte* const Begin = FBytes.data() + FBytePos;
    const Byte* P = Begin;
    const Byte* End = FBytes.data() + FBytesUsed;
    // Bytes that begin a sequence the window cuts short wait for the rest, unless no more will come.
    if (!FIsStreamEof) End = WithoutIncompleteTail(P, End);
    Char* const OutBegin = FBuf + FCharsUsed;
    Char* Out = OutBegin;
    Char* const OutEnd = Out + AMaxChars;

    while (P < End && Out < OutEnd) {
#if defined(__SSE2__)
        // Takes sixteen ASCII bytes at once: the mask is nonzero if one has its top bit set;
        // otherwise interleaving with zero widens them, 0x41 to 0x0041.
        const __m128i Zero = _mm_setzero_si128();
        while (End - P >= 16 && OutEnd - Out >= 16) {
            const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
            if (_mm_movemask_epi8(Bytes) != 0) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm_unpacklo_epi8(Bytes, Zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 8), _mm_unpackhi_epi8(Bytes, Zero));
            P += 16;
            Out += 16;
        }
#endif
        while (P < End && Out < OutEnd && *P < 0x80)
            *Out++ = Char(*P++);
        if (P == End || Out == OutEnd) break;

        int32_t Length = 0;
        UChar32 Code = 0;
        U8_NEXT(P, Length, End - P, Code);
        if (Code < 0) {
            // Characters before the bad bytes are delivered first. P stays on those bytes, so the
            // next call meets them with no output yet and throws at their position.
            if (Out == OutBegin) Throw(FCharsUsed, SInvalidCharInThisEncoding);
            break;
        }
        if (Code > 0xFFFF) {
            // A surrogate pair is not split: F0 9F 98 80 needs D83D DE00, and with one place left
            // its bytes wait for the next call.
            if (OutEnd - Out < 2) break;
            *Out++ = Char(U16_LEAD(Code));
            *Out++ = Char(U16_TRAIL(Code));
        } else {
            *Out++ = Char(Code);
        }
        P += Length;
    }
    FBytePos += Integer(P - Begin);
    return Integer(Out - OutBegin);
}

Integer TZOLXMLTextReader::DecodeUTF16(Integer AMaxChars, bool ABigEndian)
{
    // An odd byte at the end waits for its partner; at the end of the input it is dropped.
    const Integer Count = std::min(AMaxChars, (FBytesUsed - FBytePos) / 2);
    const Byte* Bytes = FBytes.data() + FBytePos;
    Char* Out = FBuf + FCharsUsed;
    // Index of the high byte in each pair: little-endian 3C 00 gives (00 << 8) | 3C = 0x003C.
    const Integer High = ABigEndian ? 0 : 1;
    for (Integer I = 0; I < Count; ++I)
        Out[I] = Char((Bytes[2 * I + High] << 8) | Bytes[2 * I + 1 - High]);
    FBytePos += Count * 2;
    return Count;
}

Integer TZOLXMLTextReader::DecodeCodePage(Integer AMaxChars)
{
    if (FConverter->Failed) Throw(FCharsUsed, SInvalidCharInThisEncoding);
    const char* Source = reinterpret_cast<const char*>(FBytes.data() + FBytePos);
    const char* SourceEnd = reinterpret_cast<const char*>(FBytes.data() + FBytesUsed);
    UChar* const OutBegin = FBuf + FCharsUsed;
    UChar* Out = OutBegin;
    UErrorCode Status = U_ZERO_ERROR;
    // The converter keeps a sequence cut short by the window's end until the rest arrives.
    ucnv_toUnicode(FConverter->Converter, &Out, OutBegin + AMaxChars, &Source, SourceEnd, nullptr,
                   FIsStreamEof, &Status);
    // Source now lies past the bytes ICU took, including those it keeps inside, so FBytePos can be
    // ahead of the characters delivered.
    FBytePos = Integer(reinterpret_cast<const Byte*>(Source) - FBytes.data());
    const Integer Count = Integer(Out - OutBegin);
    // A full output is no failure: ICU holds the surplus and delivers it on the next call.
    if (U_FAILURE(Status) && Status != U_BUFFER_OVERFLOW_ERROR) {
        if (Count == 0) Throw(FCharsUsed, SInvalidCharInThisEncoding);
        FConverter->Failed = true;
    }
    return Count;
}
