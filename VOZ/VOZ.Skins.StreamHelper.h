#pragma once

// The stream routines of the skin formats: zlib data (RFC 1950) written and read with an optional block
// key, the unpacked size of such data, the family name of a TrueType font, and the texts of the formats.
//
// Block scrambling. The older package formats scramble their compressed bytes with a 32-bit key per
// file: every whole little-endian word, counted from the first byte of the zlib data, is combined by
// exclusive or with Key xor BlockScrambleMask; the last 1 to 3 bytes stay as they are. The mask is the
// same for every format that scrambles. Deflate and Inflate work in blocks whose sizes are multiples of 4,
// so the writer and the reader agree on the words.
//
// Outside input. Inflation writes into a buffer of the declared size and stops there: data that holds
// more, or less, is refused as "Unpack Error". A declared size is checked before anything is allocated,
// against MaxUnpackedSize and against what the remaining packed bytes can hold at zlib's best ratio, so
// that a decompression bomb raises EVOZException instead of taking the memory.

#include "ZOL.Classes.h"

#include "RTL.Streams.h"

class TVOZSkinStreamHelper
{
public:
    TVOZSkinStreamHelper() = delete;

    static constexpr Cardinal BlockScrambleMask = 0x6A09E667;
    // The largest unpacked size that Inflate and MeasureUnpackedSize accept unless told otherwise: 1 GiB.
    static constexpr Int64 MaxUnpackedSize = Int64(1) << 30;

    // Scrambles, or unscrambles, the ASize bytes at ABuffer with the key (see above).
    static void ScrambleBlock(void* ABuffer, Int64 ASize, Cardinal AKey);

    // Compresses all of ASource, from its start, into ATarget at level 9; scrambled when AKey is given.
    // AProgress (when assigned) hears the share of ASource read.
    static void Deflate(TStream* ASource, TStream* ATarget, const TZOLProgressEvent& AProgress,
                        const Cardinal* AKey = nullptr);
    // The zlib data from ASource's position to its end, inflated into a new memory stream of exactly
    // AUnpackedSize bytes at position 0, which the caller owns. AUnpackedSize 0 measures it first. Raises
    // "Unpack Error" for data that does not end properly or holds another size, EVOZException for a size
    // beyond the limits (AMaxUnpackedSize among them), EZLibDecompressError for damaged data.
    [[nodiscard]] static TMemoryStream* Inflate(TStream* ASource, const TZOLProgressEvent& AProgress,
                                                const Cardinal* AKey = nullptr, Int64 AUnpackedSize = 0,
                                                Int64 AMaxUnpackedSize = MaxUnpackedSize);
    // Inflate of the unscrambled zlib data APacked: decoded in one call, a few times faster than zlib's
    // stream, when it decodes to exactly AUnpackedSize bytes within the limits; anything else goes
    // through Inflate, which raises as it says.
    [[nodiscard]] static TMemoryStream* InflateBytes(const TBytes& APacked, Int64 AUnpackedSize);
    // The number of bytes that the zlib data from ASource's position inflates to; the position is kept.
    // Raises EVOZException past AMaxUnpackedSize.
    [[nodiscard]] static Int64 MeasureUnpackedSize(TStream* ASource, const Cardinal* AKey = nullptr,
                                                   Int64 AMaxUnpackedSize = MaxUnpackedSize);

    // The Windows family name (name id 1) of the font at the stream's position, in US English when the
    // font has it, else the last one it lists. False for a font without one or damaged data; the position
    // is kept.
    [[nodiscard]] static bool ReadFontFamilyName(TStream* AStream, UnicodeString& AName);

    // Little-endian numbers of the formats; a stream that ends early raises EReadError.
    [[nodiscard]] static Byte ReadByte(TStream* AStream);
    [[nodiscard]] static Cardinal ReadCardinal(TStream* AStream);
    static void WriteByte(TStream* AStream, Byte AValue);
    static void WriteCardinal(TStream* AStream, Cardinal AValue);

    // A u16 count of UTF-16 code units, then the code units. A text longer than 65535 code units, which
    // the form cannot hold, raises EVOZException and writes nothing.
    static void WriteText(TStream* AStream, UnicodeStringView AText);

    // A negative zlib result raises EZLibDecompressError with zlib's text for it.
    static void CheckZLibResult(int ACode);
};
