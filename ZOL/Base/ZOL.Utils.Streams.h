#pragma once

// Typed values on any stream: numbers, strings with and without a 16-bit count, encoded text, the chunk
// envelope, the tagged variant encoding, a bounded search for byte patterns and the in-place replacement
// of a region.
//
// Numbers are little-endian. A byte string holds 8-bit characters of a code page; a string without that
// word is UTF-16, stored as its code units. Every read goes through ReadBuffer, so a stream that ends
// early raises EReadError; a count read from a stream is checked against what the stream still holds
// before anything is allocated for it.
//
// Chunk envelope: a 32-bit id (four ASCII characters in file order, so "draw" is 0x77617264), a 32-bit
// payload size that excludes these 8 bytes, then the payload, which may itself hold chunks.
//
// Tagged variant: a tag byte, then the value.
//   0 Null   1 array: a variant giving the count n, then n variants (read back with bounds 0..n-1)
//   2 / 3 / 4  integer in 1 / 2 / 4 bytes (the smallest that holds it; unsigned 32-bit values are taken
//              as signed)   5 Double   6 string: 16-bit count and code units   8 False   9 True
//   13 Empty   15 Single   16 Currency as a Single   17 Date as a Double   19 64-bit integer
// A one-element (or reversed) array is written as its element at the low bound alone.

#include "RTL.Encoding.h"
#include "RTL.Streams.h"
#include "RTL.Variants.h"
#include "ZOL.Classes.h"

// Values and strings

[[nodiscard]] Word StreamReadWord(TStream* AStream);
void StreamWriteWord(TStream* AStream, Word AValue);
void StreamWriteInt32(TStream* AStream, Integer AValue);
// Returns ACount; nothing is written for 0 or less.
Integer StreamWriteZeros(TStream* AStream, Integer ACount);
Integer StreamWriteBytes(TStream* AStream, const TBytes& ABytes);
// The encoding's preamble, UTF-16LE's (FF FE) for nil; returns its length.
Integer StreamWritePreamble(TStream* AStream, TEncoding* AEncoding);
// The text in the encoding, or as raw UTF-16LE code units for nil; no preamble. Returns the byte count.
Integer StreamWriteString(TStream* AStream, UnicodeStringView AText, TEncoding* AEncoding);
Integer StreamWriteAnsiString(TStream* AStream, std::string_view AText);
// A 16-bit count C (the length modulo 65536), then the first C code units; returns 2 + 2 * C.
Word StreamWriteWideStringWithLength(TStream* AStream, UnicodeStringView AText);
// A 16-bit count C (the length modulo 65536), then the first C bytes; returns C + 2.
Word StreamWriteAnsiStringWithLength(TStream* AStream, std::string_view AText);
// ACount code units; empty for a count below 1.
[[nodiscard]] UnicodeString StreamReadUnicodeString(TStream* AStream, Integer ACount);
[[nodiscard]] UnicodeString StreamReadWideString(TStream* AStream, Integer ACount);
// ACount bytes; empty for a count below 1.
[[nodiscard]] AnsiString StreamReadAnsiString(TStream* AStream, Integer ACount);
[[nodiscard]] UnicodeString StreamReadWideStringWithLength(TStream* AStream);
[[nodiscard]] AnsiString StreamReadAnsiStringWithLength(TStream* AStream);

// Chunks

// Writes the id and a size placeholder; AStartPosition receives the position of the payload.
void StreamBeginWriteChunk(TStream* AStream, Cardinal AChunkID, Int64& AStartPosition);
// Writes the size of the payload that ends at the current position and moves back to its end. A payload
// of 2147483647 bytes or more (or a start behind the current position) raises EInvalidOperation
// "StreamEndWriteChunk: %d, %d, %d" with the size, the position and the start.
void StreamEndWriteChunk(TStream* AStream, Int64 AStartPosition);

// Variants

// Types without an encoding (interfaces, errors, unsigned 64-bit, arrays of more than one dimension)
// raise EWriteError "Unsupported Variant Type"; an empty array raises EVariantBadIndexError.
void StreamWriteVariant(TStream* AStream, const Variant& AValue);
// An unknown tag raises EReadError "Unsupported Variant Type", arrays nested too deeply EReadError; the
// variant is then cleared or partly filled.
void StreamReadVariant(TStream* AStream, Variant& AValue);

// Search

// The stream offset of the earliest match of any pattern within about AMaxDistance bytes of the
// position (the first pattern of the list wins at equal offsets), or -1; AFoundPattern receives the
// pattern. The position is kept.
[[nodiscard]] Int64 StreamFindPatterns(TStream* AStream, const std::vector<AnsiString>& APatterns,
                                       AnsiString& AFoundPattern, Integer AMaxDistance);
// StreamFindPatterns, leaving the stream at the match when there is one.
bool StreamSeekToPatterns(TStream* AStream, const std::vector<AnsiString>& APatterns,
                          AnsiString& AFoundPattern, Integer AMaxDistance);
bool StreamSeekToPattern(TStream* AStream, const AnsiString& APattern, Integer AMaxDistance);

// Region replacement

// Replaces the AOldSize bytes at APosition by the bytes of AData (none when nil), moving the rest of the
// stream in blocks of 1 MiB and reporting the percentage moved to AOnProgress with ASender. A region
// outside the stream raises EArgumentOutOfRangeException.
void StreamReplaceRegion(TStream* AStream, TMemoryStream* AData, Int64 APosition, Int64 AOldSize,
                         const TZOLProgressEvent& AOnProgress, TObject* ASender);
