/*
 * Packs and unpacks zlib data between streams, with an optional XOR key over the packed bytes, and
 * finds the family name in a font file. Deflate and Inflate move the packed data through fixed
 * blocks; Inflate sizes its target up front, from the caller's figure or from a first decoding
 * pass in MeasureUnpackedSize. InflateBytes tries libdeflate on data already in memory and falls
 * back on Inflate for whatever that does not settle. Small scope objects end the zlib state and
 * put stream positions back, also when an exception passes through.
 */
#include "VOZ.Skins.StreamHelper.h"

#include "VOZ.Types.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.Graphics.SkinImage.h"
#include "ZOL.Utils.Streams.h"

#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr Integer DeflateBlockSize = 32768;
// ScrambleBlock starts its words afresh at each call, so this size must stay a multiple of 4
// (40960 = 4 * 10240). MeasureBlockSize holds unpacked bytes and is not bound by that.
constexpr Integer InflateBlockSize = 40960;
constexpr Integer MeasureBlockSize = 81920;
// Deflate's best case turns 258 bytes into one bit and a bit more: no zlib stream inflates to more than
// this many bytes per packed byte, plus a little for the smallest streams.
constexpr Int64 MaxInflateRatio = 1032;
// With the slack, 10 packed bytes may declare up to 10 * 1032 + 65536 = 75856 bytes.
constexpr Int64 MaxInflateSlack = 65536;

// Fills the block as far as the stream allows, so that every block but the last is whole and word
// boundaries stay where the writer had them.
Integer ReadBlock(TStream* AStream, Byte* ABuffer, Integer ASize)
{
    Integer Count = 0;
    // A stream may return fewer bytes than asked for before its end, so one Read is not enough. A
    // result below ASize means that the stream has ended.
    while (Count < ASize) {
        const Int64 Read = AStream->Read(ABuffer + Count, ASize - Count);
        if (Read <= 0) break;
        Count += Integer(Read);
    }
    return Count;
}

void ReportProgress(const TZOLProgressEvent& AProgress, TStream* AStream)
{
    if (!AProgress) return;
    const Int64 Size = AStream->GetSize();
    // The share is that of the whole stream, not of the packed part, so data that starts halfway
    // begins near 50. An empty stream counts as done and avoids a division by zero.
    AProgress(nullptr, Size > 0 ? float(double(AStream->GetPosition()) / double(Size) * 100) : 100.0f);
}

void CheckUnpackedSizeLimit(Int64 ASize, Int64 ALimit)
{
    if (ASize > ALimit) throw EVOZException(u"Packed data unpacks to more than %d bytes", {ALimit});
}

// A zlib stream from its initialisation to its end.
template <int (*AEnd)(z_streamp)> class TZLibStream
{
public:
    template <class TInit> explicit TZLibStream(TInit AInit)
    {
        // A throw here leaves the object unconstructed, so its destructor does not run and AEnd is
        // not called on a state that was never set up.
        TVOZSkinStreamHelper::CheckZLibResult(AInit(&Z));
    }
    ~TZLibStream() { AEnd(&Z); }
    // A copy would end the same zlib state twice.
    TZLibStream(const TZLibStream&) = delete;
    TZLibStream& operator=(const TZLibStream&) = delete;

    // Zeroed before AInit runs: zlib reads the allocator fields during initialisation and takes
    // nil ones as a request for its own allocator.
    z_stream Z{};
};

struct TInflater : TZLibStream<inflateEnd>
{
    // inflateInit and deflateInit are macros, so they are wrapped in lambdas to be passed as
    // AInit.
    TInflater() : TZLibStream([](z_streamp AStream) { return inflateInit(AStream); }) {}
};

struct TDeflater : TZLibStream<deflateEnd>
{
    TDeflater() : TZLibStream([](z_streamp AStream) { return deflateInit(AStream, Z_BEST_COMPRESSION); }) {}
};

// The positions of a stream come back when the scope ends, however it ends.
class TPositionKeeper
{
public:
    // Keeps a plain pointer: the stream must outlive the keeper.
    explicit TPositionKeeper(TStream* AStream) : FStream(AStream), FPosition(AStream->GetPosition()) {}
    ~TPositionKeeper() { FStream->SetPosition(FPosition); }
    TPositionKeeper(const TPositionKeeper&) = delete;
    TPositionKeeper& operator=(const TPositionKeeper&) = delete;

    [[nodiscard]] Int64 Position() const noexcept { return FPosition; }

private:
    TStream* FStream;
    Int64 FPosition;
};

} // namespace

void TVOZSkinStreamHelper::ScrambleBlock(void* ABuffer, Int64 ASize, Cardinal AKey)
{
    const Cardinal Key = AKey ^ BlockScrambleMask;
    Byte* Bytes = static_cast<Byte*>(ABuffer);
    // Exclusive or undoes itself, so the same call scrambles and unscrambles. With ASize 10, bytes
    // 0 to 7 change and bytes 8 and 9 stay. memcpy allows a buffer that is not aligned for
    // Cardinal.
    for (Int64 I = 0; I + 4 <= ASize; I += 4) {
        Cardinal Word;
        std::memcpy(&Word, Bytes + I, 4);
        Word ^= Key;
        std::memcpy(Bytes + I, &Word, 4);
    }
}

Byte TVOZSkinStreamHelper::ReadByte(TStream* AStream)
{
    Byte Value;
    AStream->ReadBuffer(&Value, 1);
    return Value;
}

Cardinal TVOZSkinStreamHelper::ReadCardinal(TStream* AStream)
{
    Cardinal Value;
    AStream->ReadBuffer(&Value, 4);
    return Value;
}

void TVOZSkinStreamHelper::WriteByte(TStream* AStream, Byte AValue)
{
    AStream->WriteBuffer(&AValue, 1);
}

void TVOZSkinStreamHelper::WriteCardinal(TStream* AStream, Cardinal AValue)
{
    AStream->WriteBuffer(&AValue, 4);
}

void TVOZSkinStreamHelper::WriteText(TStream* AStream, UnicodeStringView AText)
{
    if (AText.size() > 65535)
        throw EVOZException(u"A text of %d characters is longer than the 65535 a skin file can hold",
                            {Integer(AText.size())});
    (void)StreamWriteWideStringWithLength(AStream, AText);
}

void TVOZSkinStreamHelper::CheckZLibResult(int ACode)
{
    // Z_OK, Z_STREAM_END and Z_NEED_DICT are not negative and pass. Z_BUF_ERROR is negative
    // although it may just mean "no progress", so callers for which it is harmless test for it
    // first.
    if (ACode < 0) throw EZLibDecompressError(ACode);
}

// ---- Deflate ----

void TVOZSkinStreamHelper::Deflate(TStream* ASource, TStream* ATarget, const TZOLProgressEvent& AProgress,
                                   const Cardinal* AKey)
{
    std::array<Byte, DeflateBlockSize> Input;
    std::array<Byte, DeflateBlockSize> Output;
    Integer Pending = 0;
    // With a key, only whole words leave before the final flush, so that the words of the written
    // stream count from its first byte.
    const auto Flush = [&](bool AFinal) {
        // Clearing the two low bits rounds down to whole words: of 32767 pending bytes, 32764
        // leave and 3 wait.
        const Integer Count = AKey && !AFinal ? Pending & ~3 : Pending;
        // Scrambles just the bytes about to be written; the ones carried over are still plain and
        // get their key once their word is complete.
        if (AKey) ScrambleBlock(Output.data(), Count, *AKey);
        ATarget->WriteBuffer(Output.data(), Count);
        std::memmove(Output.data(), Output.data() + Count, size_t(Pending - Count));
        Pending -= Count;
    };
    TDeflater Deflater;
    z_stream& Z = Deflater.Z;
    const auto Run = [&](int AFlush) {
        // Output goes behind the 0 to 3 bytes that the last Flush carried over, so that they stay
        // in front.
        Z.next_out = Output.data() + Pending;
        Z.avail_out = uInt(DeflateBlockSize - Pending);
        const int Result = deflate(&Z, AFlush);
        // Z_BUF_ERROR means that deflate had nothing to do, as when the previous call exactly
        // filled the output and nothing was left over.
        if (Result != Z_BUF_ERROR) CheckZLibResult(Result);
        const Integer Produced = DeflateBlockSize - Pending - Integer(Z.avail_out);
        Pending += Produced;
        return Result;
    };

    // Reading starts at the beginning whatever the caller's position was, while ATarget is written
    // from where it stands.
    ASource->SetPosition(0);
    while (const Integer Count = ReadBlock(ASource, Input.data(), DeflateBlockSize)) {
        ReportProgress(AProgress, ASource);
        Z.next_in = Input.data();
        Z.avail_in = uInt(Count);
        // A full output may hide more data inside zlib, so the loop goes on even with all input
        // taken. Flush leaves Z.avail_out alone, so the test sees the value of the last Run.
        do {
            Run(Z_NO_FLUSH);
            Flush(false);
        } while (Z.avail_in > 0 || Z.avail_out == 0);
    }
    // Each round that does not reach the end has filled the output, and Flush makes room for the
    // next. An empty source comes straight here and still gives a complete zlib stream.
    while (Run(Z_FINISH) != Z_STREAM_END)
        Flush(false);
    // Writes what the last Run produced, including an incomplete last word.
    Flush(true);
}

// ---- Inflate ----

TMemoryStream* TVOZSkinStreamHelper::Inflate(TStream* ASource, const TZOLProgressEvent& AProgress,
                                             const Cardinal* AKey, Int64 AUnpackedSize,
                                             Int64 AMaxUnpackedSize)
{
    // Measuring decodes the data once and puts the position back, so the loop below reads the same
    // bytes again. Passing a known size saves that pass.
    if (AUnpackedSize == 0)
        AUnpackedSize = MeasureUnpackedSize(ASource, AKey, AMaxUnpackedSize);
    else {
        CheckUnpackedSizeLimit(AUnpackedSize, AMaxUnpackedSize);
        const Int64 Packed = StreamGetRemainingSize(ASource);
        // For 1000 remaining bytes the highest size accepted is 1000 * 1032 + 65536 = 1097536.
        // This stands before SetSize, so a false size costs no memory.
        if (AUnpackedSize < 0 || AUnpackedSize > Packed * MaxInflateRatio + MaxInflateSlack)
            throw EVOZException(u"%d packed bytes cannot unpack to %d bytes", {Packed, AUnpackedSize});
    }

    TInflater Inflater;
    z_stream& Z = Inflater.Z;
    std::unique_ptr<TMemoryStream> Target(TMemoryStream::Create());
    Target->SetSize(AUnpackedSize);
    // zlib refuses a nil output even when it has nothing to write.
    Byte NoOutput;
    Z.next_out = AUnpackedSize > 0 ? static_cast<Bytef*>(Target->Memory()) : &NoOutput;
    // zlib gets the whole target as one output, so the loop renews just the input and one inflate
    // call per block is enough.
    Z.avail_out = uInt(AUnpackedSize);

    std::array<Byte, InflateBlockSize> Input;
    int Result = Z_OK;
    while (Result != Z_STREAM_END) {
        // Whole blocks are read, so ASource may end up beyond the last byte of the zlib data.
        const Integer Count = ReadBlock(ASource, Input.data(), InflateBlockSize);
        if (Count == 0) break;
        ReportProgress(AProgress, ASource);
        if (AKey) ScrambleBlock(Input.data(), Count, *AKey);
        Z.next_in = Input.data();
        Z.avail_in = uInt(Count);
        Result = inflate(&Z, Z_NO_FLUSH);
        // A full target with input left: the data holds more than declared.
        if (Result == Z_BUF_ERROR) break;
        CheckZLibResult(Result);
    }
    // Reached without an end when the source ran out or the target is full. An error from this
    // call is not given to CheckZLibResult but becomes "Unpack Error" below.
    if (Result != Z_STREAM_END) Result = inflate(&Z, Z_FINISH);
    // Both tests count: data of 80 bytes declared as 100 ends properly with total_out 80, while
    // truncated data may fill the target without reaching its end.
    if (Result != Z_STREAM_END || Int64(Z.total_out) != AUnpackedSize) throw Exception(u"Unpack Error");
    Target->SetPosition(0);
    return Target.release();
}

TMemoryStream* TVOZSkinStreamHelper::InflateBytes(const TBytes& APacked, Int64 AUnpackedSize)
{
    const Int64 Packed = Int64(APacked.size());
    // A size of 0, a negative one or one beyond the limits skips the fast path before anything is
    // allocated; Inflate then measures or raises.
    if (AUnpackedSize > 0 && AUnpackedSize <= MaxUnpackedSize &&
        AUnpackedSize <= Packed * MaxInflateRatio + MaxInflateSlack) {
        // One decompressor per thread, made on first use and freed when the thread ends, since it
        // must not serve two calls at once. If it cannot be allocated, Decoder is nil and Inflate
        // does the work.
        thread_local const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>
            Decoder(libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
        std::unique_ptr<TMemoryStream> Target(TMemoryStream::Create());
        Target->SetSize(AUnpackedSize);
        size_t Read = 0, Written = 0;
        // Because Written is asked for, libdeflate reports success for data shorter than the
        // target too, hence the comparison. Read is not examined: bytes after the zlib data are
        // ignored, as in Inflate.
        if (Decoder &&
            libdeflate_zlib_decompress_ex(Decoder.get(), APacked.data(), APacked.size(), Target->Memory(),
                                          size_t(AUnpackedSize), &Read, &Written) == LIBDEFLATE_SUCCESS &&
            Int64(Written) == AUnpackedSize) {
            Target->SetPosition(0);
            return Target.release();
        }
    }
    const std::unique_ptr<TCustomMemoryStream> Source(StreamCreateView(APacked.data(), Packed));
    return Inflate(Source.get(), nullptr, nullptr, AUnpackedSize);
}

Int64 TVOZSkinStreamHelper::MeasureUnpackedSize(TStream* ASource, const Cardinal* AKey,
                                                Int64 AMaxUnpackedSize)
{
    // Restores the position on a throw as well; Inflate relies on it for its second pass.
    const TPositionKeeper Keeper(ASource);
    TInflater Inflater;
    z_stream& Z = Inflater.Z;
    std::array<Byte, InflateBlockSize> Input;
    const auto Scratch = std::make_unique<std::array<Byte, MeasureBlockSize>>();
    int Result = Z_OK;
    while (Result != Z_STREAM_END) {
        const Integer Count = ReadBlock(ASource, Input.data(), InflateBlockSize);
        if (Count == 0) break;
        if (AKey) ScrambleBlock(Input.data(), Count, *AKey);
        Z.next_in = Input.data();
        Z.avail_in = uInt(Count);
        // One input block can inflate to far more than the scratch buffer, which is overwritten
        // until a call leaves room in it. Only the running total matters.
        do {
            Z.next_out = Scratch->data();
            Z.avail_out = MeasureBlockSize;
            Result = inflate(&Z, Z_NO_FLUSH);
            if (Result != Z_BUF_ERROR) CheckZLibResult(Result);
            // Tested after every call, so decoding stops at most one scratch buffer, 81920 bytes,
            // past the limit.
            CheckUnpackedSizeLimit(Int64(Z.total_out), AMaxUnpackedSize);
        } while (Result != Z_STREAM_END && Z.avail_out == 0);
    }
    // Truncated data gives the count reached so far without an error; Inflate then refuses it
    // because the end never comes.
    return Int64(Z.total_out);
}

// ---- Fonts ----

namespace {

// Big-endian numbers of a font file.
Word ReadU16(TStream* AStream)
{
    Byte Bytes[2];
    AStream->ReadBuffer(Bytes, 2);
    return Word(Bytes[0] << 8 | Bytes[1]);
}

Cardinal ReadU32(TStream* AStream)
{
    Byte Bytes[4];
    AStream->ReadBuffer(Bytes, 4);
    // The casts come before the shifts: a Byte would be promoted to a signed int, and a first byte
    // of 0x80 or more would reach its sign bit.
    return Cardinal(Bytes[0]) << 24 | Cardinal(Bytes[1]) << 16 | Cardinal(Bytes[2]) << 8 | Bytes[3];
}

void Skip(TStream* AStream, Int64 ACount)
{
    AStream->Seek(ACount, TSeekOrigin::soCurrent);
}

// The chosen entry of the name table. Length is in bytes, and StringPosition counts from the start
// of that table.
struct TNameRecord
{
    Word Encoding = 0;
    Word Length = 0;
    Cardinal StringPosition = 0;
};

constexpr Word PlatformWindows = 3;
constexpr Word NameIdFamily = 1;
constexpr Word LanguageUSEnglish = 1033;

} // namespace

bool TVOZSkinStreamHelper::ReadFontFamilyName(TStream* AStream, UnicodeString& AName)
{
    const TPositionKeeper Keeper(AStream);
    const Int64 Start = Keeper.Position();
    try {
        // Passes over the version, then after the table count the three search fields. The
        // directory follows, 16 bytes per table: tag, checksum, offset, length.
        Skip(AStream, 4);
        const Word TableCount = ReadU16(AStream);
        Skip(AStream, 6);
        Int64 TableOffset = -1;
        for (Word I = 0; I < TableCount && TableOffset < 0; ++I) {
            char Tag[4];
            AStream->ReadBuffer(Tag, 4);
            Skip(AStream, 4);
            const Cardinal Offset = ReadU32(AStream);
            Skip(AStream, 4);
            if (std::memcmp(Tag, "name", 4) == 0) TableOffset = Offset;
        }
        if (TableOffset < 0) return false;

        // Table offsets count from the start of the font, which need not be the start of the
        // stream: a font at 100 with its table at 300 is read from 400.
        AStream->SetPosition(Start + TableOffset);
        Skip(AStream, 2);
        const Word RecordCount = ReadU16(AStream);
        const Word StringOffset = ReadU16(AStream);
        std::optional<TNameRecord> Chosen;
        for (Word I = 0; I < RecordCount; ++I) {
            const Word Platform = ReadU16(AStream);
            const Word Encoding = ReadU16(AStream);
            const Word Language = ReadU16(AStream);
            const Word NameId = ReadU16(AStream);
            const Word Length = ReadU16(AStream);
            const Word Offset = ReadU16(AStream);
            // Tested after all six fields are read, so that the stream stands at the next record
            // either way.
            if (Platform != PlatformWindows || NameId != NameIdFamily) continue;
            Chosen = TNameRecord{Encoding, Length, Cardinal(StringOffset) + Offset};
            if (Language == LanguageUSEnglish) break;
        }
        // Windows encodings 0 (symbol) and 1 (Unicode) both store big-endian 16-bit units, which
        // is what the loop below reads.
        if (!Chosen || Chosen->Encoding > 1) return false;

        AStream->SetPosition(Start + TableOffset + Chosen->StringPosition);
        // Bytes to code units; an odd last byte is dropped, so 13 bytes give 6.
        UnicodeString Name(Chosen->Length / 2, u'\0');
        StreamCheckRemaining(AStream, Int64(Name.size()) * 2);
        for (Char& C : Name)
            C = Char(ReadU16(AStream));
        // Set once the whole text has been read, so AName keeps its old value whenever the result
        // is false.
        AName = std::move(Name);
        return true;
    } catch (const EReadError&) {
        return false;
    }
}
