#pragma once

// Text encodings by code page and by name, cached and shared; text loading with preamble detection and
// saving with an optional preamble; conversions between strings and UTF-8 or code-page bytes.
//
// Encodings come from the run-time layer. The ones returned here are shared: they live until the process
// ends and may be used from any thread; never free them.

#include "RTL.Encoding.h"
#include "RTL.Streams.h"

#include <functional>

using TZOLCodePageEnumProc = std::function<void(Integer ACodePage, const UnicodeString& AName)>;

// Class functions only.
class TZOLEncodings
{
public:
    TZOLEncodings() = delete;

    // Code page 0 gives Default; any other the cached encoding of that code page, created on first
    // request. An unknown code page raises EEncodingError.
    [[nodiscard]] static TEncoding* Get(Integer ACodePage);
    // "utf-16be", "utf-16" and "utf-8" (ignoring case) give the shared UTF encodings; any other name
    // the cached encoding of its code page. An unknown name raises EEncodingError.
    [[nodiscard]] static TEncoding* Get(UnicodeStringView AName);
    // Code page 20127, or 437 where it is missing, or else the system ANSI encoding.
    [[nodiscard]] static TEncoding* ASCII();
    // The system ANSI encoding when it is single-byte, else ASCII.
    [[nodiscard]] static TEncoding* Default();
    // The system ANSI encoding, the fallback of preamble detection.
    [[nodiscard]] static TEncoding* ANSI();
    // Every code page a user can choose, by its display name: "Default" (0) first, then the installed
    // code pages in logical order. The list is built on first use; meant for the main thread.
    static void Enum(const TZOLCodePageEnumProc& AProc);
};

// Text loading and saving

// Sets AEncoding from the UTF-8, UTF-16LE or UTF-16BE preamble at the start of the bytes, else to
// ADefault (ANSI for nil); returns the length of the preamble found (0 without one).
Integer zoGetBufferEncoding(const TBytes& ABuffer, TEncoding*& AEncoding, TEncoding* ADefault);
// Looks at up to 3 bytes at the stream's position and leaves the stream behind the preamble found.
TEncoding* zoDetectEncoding(TStream* AStream, TEncoding* ADefault);
// The rest of the stream as text, decoded by its preamble (which is skipped), else with ADefault, else
// as ANSI; AEncoding receives the encoding used. UTF-16LE text ignores an odd trailing byte.
[[nodiscard]] UnicodeString zoLoadString(TStream* AStream, TEncoding* ADefault, TEncoding*& AEncoding);
// Whether it is the shared UTF-16LE encoding.
[[nodiscard]] bool zoIsUTF16(const TEncoding* AEncoding);
// With AWritePreamble the encoding's preamble first (UTF-16LE's for nil); then the text in the encoding,
// or as raw UTF-16LE code units for nil.
void zoSaveString(TStream* AStream, UnicodeStringView AText, TEncoding* AEncoding, bool AWritePreamble);

// UTF-8 and code-page conversions

// Decodes UTF-8 into at most ACapacity characters (ADest may be nil to count them; a given ADest is
// zero-filled first). Returns the count, stopping before a surrogate pair that no longer fits, or -1
// for invalid input: a stray or missing continuation byte, a sequence cut short, an overlong form (such
// as C0 AF for "/") or a value beyond U+10FFFF. Encoded surrogates pass. A nil source gives 0.
[[nodiscard]] Integer zoUTF8ToUnicode(Char* ADest, Integer ACapacity, const void* ASource,
                                      Integer ASourceLength);
// Valid UTF-8 of at least one character.
[[nodiscard]] bool zoIsUTF8(const void* ABytes, Integer ALength);
// Empty for invalid input: use zoIsUTF8 to tell an empty text from a broken one.
[[nodiscard]] UnicodeString zoDecodeUTF8(std::string_view ABytes);
[[nodiscard]] UTF8String zoEncodeUTF8(UnicodeStringView AText);
// The code page that the conversions below use when given 0 or a negative one; 0 (at start) stands for
// the system ANSI code page. The language files set it. Any thread may read it.
[[nodiscard]] Integer zoDefaultCodePage();
void zoSetDefaultCodePage(Integer ACodePage);
// In the code page (0 or negative: zoDefaultCodePage); characters it lacks become "?". An
// unknown code page gives an empty result.
[[nodiscard]] AnsiString zoStringToAnsiString(UnicodeStringView AText, Integer ACodePage = -1);
[[nodiscard]] UnicodeString zoStringFromAnsiString(std::string_view ABytes, Integer ACodePage = 0);
// The low byte of every character.
[[nodiscard]] AnsiString zoCharsToBytes(const Char* AChars, Integer ACount);
// Every byte as the character U+0000..U+00FF of the same code.
[[nodiscard]] UnicodeString zoBytesToChars(const void* ABytes, Integer ACount);
// Any character from U+007F on.
[[nodiscard]] bool zoHasNonASCIIChars(UnicodeStringView AText);
