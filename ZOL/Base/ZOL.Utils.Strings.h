#pragma once

// The free string routines of the base library, the pooled string builder, the text coders and the value
// texts.
//
// A character is one UTF-16 code unit unless a routine says otherwise; positions are 0-based and -1
// stands for "not found". Texts that users see are compared in the user's locale (one cached ICU
// collator per case mode); identifiers are compared elsewhere with ASCII folding.

#include "RTL.FontStyles.h"
#include "RTL.Format.h"
#include "RTL.Geometry.h"
#include "RTL.Objects.h"
#include "RTL.Sets.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// Comparison. Results are -1, 0 or 1.

[[nodiscard]] int zoCompareStringBuffers(const Char* A, int ALength, const Char* B, int BLength,
                                         bool AIgnoreCase);
// Inline, since every sort and filter calls it.
[[nodiscard]] inline int zoCompareStrings(UnicodeStringView A, UnicodeStringView B, bool AIgnoreCase)
{
    return zoCompareStringBuffers(A.data(), int(A.size()), B.data(), int(B.size()), AIgnoreCase);
}
[[nodiscard]] bool zoSameText(UnicodeStringView A, UnicodeStringView B);
// Appends the collation key of S to AKey. Two keys compare byte by byte (unsigned, a key that is a
// prefix of the other first) as zoCompareStrings compares their texts: one key per text spares a
// sort the collator's work on every comparison.
void zoAppendCollationKey(UnicodeStringView S, bool AIgnoreCase, std::string& AKey);

namespace ZOLDetail {
// The folded character of each ASCII character (0 for one the comparison ignores); null when ASCII text
// cannot be folded character by character in the user's locale.
[[nodiscard]] const std::array<Char, 0x80>* AsciiCollationFold();
[[nodiscard]] UnicodeString CollationFold(UnicodeStringView S);
} // namespace ZOLDetail

// Calls AStep with each character of a folded form of S that is the same for any two texts that
// zoCompareStrings calls equal, with or without case, so that hashes of it agree with the comparison.
// Text that equals text of ASCII characters folds to that text upper-cased, without the characters the
// comparison ignores (so "key", "KEY", "k\x01ey" and fullwidth "\uFF4B\uFF45\uFF59" fold to "KEY"); ASCII
// text takes a table, not the collator.
template <class TStep> void zoCollationFold(UnicodeStringView S, TStep&& AStep)
{
    static const std::array<Char, 0x80>* const Table = ZOLDetail::AsciiCollationFold();
    if (Table && std::all_of(S.begin(), S.end(), [](Char C) { return C < 0x80; })) {
        for (const Char C : S)
            if (const Char Folded = (*Table)[C]) AStep(Folded);
        return;
    }
    for (const Char C : ZOLDetail::CollationFold(S))
        AStep(C);
}
[[nodiscard]] UnicodeString zoCollationFold(UnicodeStringView S);
[[nodiscard]] bool zoBeginsWith(UnicodeStringView AText, UnicodeStringView APrefix, bool AIgnoreCase);
[[nodiscard]] bool zoEndsWith(UnicodeStringView AText, UnicodeStringView ASuffix, bool AIgnoreCase);
[[nodiscard]] bool zoIsOneOf(UnicodeStringView S, std::initializer_list<UnicodeStringView> AItems,
                             bool AIgnoreCase);
// Numbers compare as numbers ("file9" < "file10", "a7" = "a007"); everything else as zoCompareStrings.
[[nodiscard]] int zoLogicalCompare(const Char* A, int ALength, const Char* B, int BLength, bool AIgnoreCase);
[[nodiscard]] inline int zoLogicalCompare(UnicodeStringView A, UnicodeStringView B, bool AIgnoreCase)
{
    return zoLogicalCompare(A.data(), int(A.size()), B.data(), int(B.size()), AIgnoreCase);
}

// Search. Ignoring case upper-cases both sides with zoUpperCase; the search itself is ordinal.

[[nodiscard]] int zoPos(UnicodeStringView ASubStr, UnicodeStringView AText, bool AIgnoreCase, int AStart = 0);
[[nodiscard]] bool zoContains(UnicodeStringView ASubStr, UnicodeStringView AText, bool AIgnoreCase);
// With AWholeWords a match must have a word delimiter (or the text's edge) on both sides.
[[nodiscard]] int zoFindText(UnicodeStringView ASubStr, UnicodeStringView AText, bool AIgnoreCase,
                             bool AWholeWords, int AStart = 0);
[[nodiscard]] int zoCharPos(Char C, UnicodeStringView S);
[[nodiscard]] bool zoCharInString(Char C, UnicodeStringView S);
[[nodiscard]] const Char* zoStrScan(const Char* ABuffer, int ALength, Char C);
[[nodiscard]] const char* zoStrScan(const char* ABuffer, int ALength, char C);
// How many characters of S occur in ACharSet.
[[nodiscard]] int zoCountChars(UnicodeStringView S, UnicodeStringView ACharSet);
// Byte-wise search from AStart; AOffset receives the 0-based byte offset of the match. A UTF-16
// pattern is searched as its bytes.
[[nodiscard]] bool zoFindBytes(const void* APattern, int APatternLength, const void* ABuffer,
                               int ABufferLength, int AStart, int& AOffset);
[[nodiscard]] bool zoFindBytes(std::string_view APattern, const void* ABuffer, int ABufferLength, int AStart,
                               int& AOffset);
[[nodiscard]] bool zoFindBytes(UnicodeStringView APattern, const void* ABuffer, int ABufferLength, int AStart,
                               int& AOffset);

// Building, splitting, replacing.

[[nodiscard]] UnicodeString zoMakeString(const Char* ABuffer, int ACount);
[[nodiscard]] UnicodeString zoMakeString(const Char* AStart, const Char* AEnd);
[[nodiscard]] AnsiString zoMakeAnsiString(const char* AStart, const char* AEnd);

// Split flags: trim every part (characters below U+0021 at both ends); skip parts that are empty.
using TZOLSplitFlags = Byte;
inline constexpr TZOLSplitFlags zoSplitTrim = 1;
inline constexpr TZOLSplitFlags zoSplitSkipEmpty = 2;

// Receives one part as [AStart, AEnd).
using TZOLSplitProc = std::function<void(const Char* AStart, const Char* AEnd)>;
using TZOLSplitProcA = std::function<void(const char* AStart, const char* AEnd)>;

// Every delimiter ends a part, so n delimiters give n + 1 candidate parts; the result is the number
// of parts handed to AProc. An empty buffer gives none.
int zoSplitBuffer(const Char* ABuffer, int ALength, UnicodeStringView ADelimiters, const TZOLSplitProc& AProc,
                  TZOLSplitFlags AFlags);
int zoSplitBuffer(const char* ABuffer, int ALength, std::string_view ADelimiters, const TZOLSplitProcA& AProc,
                  TZOLSplitFlags AFlags);
int zoSplitString(UnicodeStringView AText, UnicodeStringView ADelimiters, std::vector<UnicodeString>& AParts,
                  TZOLSplitFlags AFlags = 0);
int zoSplitStringProc(UnicodeStringView AText, UnicodeStringView ADelimiters, const TZOLSplitProc& AProc,
                      TZOLSplitFlags AFlags = 0);
// Stores each part as a 32-bit integer (0 when it is not a number) while slots are left; returns the
// number of parts, which may exceed ACapacity. Slots without a part keep their values.
int zoSplitStringAsIntegerArray(UnicodeStringView AText, Char ADelimiter, Integer* AValues, int ACapacity);

[[nodiscard]] UnicodeString zoStringReplace(UnicodeStringView AText, UnicodeStringView APattern,
                                            UnicodeStringView AReplacement, bool AIgnoreCase,
                                            bool AWholeWords);
[[nodiscard]] UnicodeString zoRemoveChar(UnicodeStringView S, Char C);
[[nodiscard]] UnicodeString zoReplaceChar(UnicodeStringView S, Char AOldChar, Char ANewChar);
[[nodiscard]] UnicodeString zoReplaceChars(UnicodeStringView S, UnicodeStringView AOldChars, Char ANewChar);
// CR LF, then a lone CR, then a lone LF: each line break is replaced once.
[[nodiscard]] UnicodeString zoReplaceLineBreaks(UnicodeStringView S, UnicodeStringView AReplacement);
// Line breaks to and from the two characters "\n".
[[nodiscard]] UnicodeString zoEncodeLineBreaks(UnicodeStringView S);
[[nodiscard]] UnicodeString zoDecodeLineBreaks(UnicodeStringView S);
[[nodiscard]] UnicodeString zoDupeString(UnicodeStringView S, int ACount);
[[nodiscard]] UnicodeString zoIfThen(bool ACondition, UnicodeStringView ATrue, UnicodeStringView AFalse);

// Case, trimming, characters. Case mapping works per code unit, so the length never changes.

[[nodiscard]] UnicodeString zoUpperCase(UnicodeStringView S);
[[nodiscard]] UnicodeString zoLowerCase(UnicodeStringView S);
[[nodiscard]] Char zoCharUpper(Char C);
[[nodiscard]] Char zoCharLower(Char C);
// Upper-cases the first letter of every word ("rock-n-roll" -> "Rock-N-Roll", "o'neil" -> "O'neil");
// the rest is lower-cased unless AKeepRest.
[[nodiscard]] UnicodeString zoCapitalizeWords(UnicodeStringView S, bool AKeepRest);
[[nodiscard]] UnicodeString zoCapitalizeFirst(UnicodeStringView S);
// Removes the characters U+0000..U+0020 at both ends.
[[nodiscard]] UnicodeString zoTrim(UnicodeStringView S);
[[nodiscard]] UnicodeString zoRemoveAccents(UnicodeStringView S);
// Zero-fills N characters of ADest, then copies up to N characters of S (no terminator when S has N or
// more).
void zoStrLCopy(Char* ADest, UnicodeStringView S, int N);
// ASCII and fullwidth digits.
[[nodiscard]] bool zoIsDigit(Char C);
// An optional "-" and digits (zoIsDigit); fails on anything else, and on a value outside 64 bits.
[[nodiscard]] bool zoTryStrToInt64(const Char* ABuffer, int ALength, Int64& AValue);
[[nodiscard]] Int64 zoStrToInt64Def(const Char* ABuffer, int ALength, Int64 ADefault);
// 2 for a high surrogate, else 1.
[[nodiscard]] int zoCharLength(const Char* P);
[[nodiscard]] int zoCharLength(UnicodeStringView S, int AIndex);
// The length of the character that ends just before APos: 0 at the start, 2 after a low surrogate.
[[nodiscard]] int zoCharLengthBefore(const Char* ABuffer, int APos);
// The code point at AIndex; a broken surrogate pair raises EArgumentException.
[[nodiscard]] char32_t zoCodePointAt(UnicodeStringView S, int AIndex);

// TZOLStringBuilder: a growable character buffer, the way the program builds text of any length.
//
// Get takes an idle builder from a process-wide pool of four (or creates one) and hands it out in a
// pointer that gives it back to the pool when it goes out of scope; Release may also be called
// directly on a builder from Get or Create. The pool is lock-free: each slot is touched only by atomic
// exchange. A builder itself belongs to one thread at a time. Range errors raise ERangeError and leave
// the text unchanged.
class TZOLStringBuilder : public TObject
{
    RTL_CLASS(TZOLStringBuilder, TObject)
public:
    struct TReleaser
    {
        void operator()(TZOLStringBuilder* ABuilder) const { Release(ABuilder); }
    };
    using TPooled = std::unique_ptr<TZOLStringBuilder, TReleaser>;

    // Builders of this capacity or more are freed on return rather than pooled.
    static constexpr Integer MaxPooledCapacity = 0x100000;

    [[nodiscard]] static TPooled Get(Integer ACapacity);
    static void Release(TZOLStringBuilder* ABuilder);

    explicit TZOLStringBuilder(Integer ACapacity);
    TZOLStringBuilder(const TZOLStringBuilder&) = delete;
    TZOLStringBuilder& operator=(const TZOLStringBuilder&) = delete;

    // Appending. Every Append returns the builder for chaining.
    TZOLStringBuilder& Append(const Char* AChars, Integer ACount);
    TZOLStringBuilder& Append(UnicodeStringView S);
    // ACount characters of S from AStart; a negative ACount means up to the end of S.
    TZOLStringBuilder& Append(UnicodeStringView S, Integer AStart, Integer ACount);
    TZOLStringBuilder& Append(Char C);
    // The character U+0000..U+00FF with that code.
    TZOLStringBuilder& Append(Byte B);
    // Decimal text.
    TZOLStringBuilder& Append(Integer AValue);
    // A char would otherwise become its decimal code; append a Char or a Byte instead.
    TZOLStringBuilder& Append(char) = delete;
    TZOLStringBuilder& AppendFormat(UnicodeStringView AFormat, TVarRecs AArgs);
    TZOLStringBuilder& Insert(Integer AIndex, UnicodeStringView S);

    // Size.
    [[nodiscard]] Integer GetLength() const { return FLength; }
    void SetLength(Integer AValue);
    [[nodiscard]] Integer GetCapacity() const { return FCapacity; }
    // Resizes the buffer to exactly ACapacity characters.
    void SetCapacity(Integer ACapacity);

    // Text.
    [[nodiscard]] UnicodeString ToString() const override;
    [[nodiscard]] UnicodeString ToString(Integer AStart, Integer ACount) const;
    // The text in place, until the builder changes.
    [[nodiscard]] UnicodeStringView View() const { return {FData.get(), size_t(FLength)}; }
    // Without the leading and trailing characters up to U+0020.
    [[nodiscard]] UnicodeString ToTrimmedString() const;

private:
    void Grow(Integer ANeeded);
    void EnsureCapacity(Int64 ANeeded);

    Integer FCapacity = 0;
    std::unique_ptr<Char[]> FData;
    Integer FLength = 0;
};

// Search strings and time formats.

class TZOLCriticalSection;

// What a user typed into a quick-search or filter box, and whether rows of text match it: every word must
// occur somewhere in the row, in any order, each occurrence used once (a word typed twice must occur
// twice). A text enclosed in a pair of equal quotation marks is one phrase. By default letter case and
// accents are ignored, and so is punctuation: "-", "." and "'" are removed, "_" becomes a blank and "&"
// is set apart by blanks.
//
// A row of several columns is one BeginComparing, a CompareText per column and EndComparing; the whole
// sequence and SetValue hold the object's recursive lock, so a new value set by another thread never
// lands in the middle of a row.
class TZOLSearchString : public TObject
{
    RTL_CLASS(TZOLSearchString, TObject)
public:
    TZOLSearchString();
    ~TZOLSearchString() override;
    TZOLSearchString(const TZOLSearchString&) = delete;
    TZOLSearchString& operator=(const TZOLSearchString&) = delete;

    [[nodiscard]] static TZOLSearchString* CreateWithValue(UnicodeStringView AValue, bool AIgnoreCase);

    // The options apply to the words from the next SetValue, to compared texts at once.
    void SetValue(UnicodeStringView AValue);
    // Takes the lock and clears the marks of the words found.
    void BeginComparing();
    // Marks the words that AText holds; only between BeginComparing and EndComparing.
    void CompareText(UnicodeStringView AText);
    // True when every word was found (also when there are none); releases the lock.
    [[nodiscard]] bool EndComparing();
    [[nodiscard]] bool Compare(UnicodeStringView AText);
    // The search text reads as a 32-bit integer.
    [[nodiscard]] bool IsNumber() const;

    [[nodiscard]] UnicodeString Value() const;
    [[nodiscard]] bool IsEmpty() const noexcept { return FIsEmpty; }
    [[nodiscard]] bool IgnoreCase() const noexcept { return FIgnoreCase; }
    void SetIgnoreCase(bool AValue) { FIgnoreCase = AValue; }
    [[nodiscard]] bool IgnoreAccents() const noexcept { return FIgnoreAccents; }
    void SetIgnoreAccents(bool AValue) { FIgnoreAccents = AValue; }
    [[nodiscard]] bool IgnorePunctuation() const noexcept { return FIgnorePunctuation; }
    void SetIgnorePunctuation(bool AValue) { FIgnorePunctuation = AValue; }
    [[nodiscard]] Char Separator() const noexcept { return FSeparator; }
    void SetSeparator(Char AValue) { FSeparator = AValue; }

private:
    [[nodiscard]] UnicodeString Prepare(UnicodeStringView AText) const;

    TZOLCriticalSection* FLock;
    bool FIsEmpty = true;
    bool FIgnoreCase = true;
    bool FIgnoreAccents = true;
    bool FIgnorePunctuation = true;
    std::vector<UnicodeString> FWords;
    std::vector<bool> FFound;
    Char FSeparator = u' ';
    UnicodeString FValue;
};

// The parts of a duration, in the bit order of the pattern letters "ZSMHD".
RTL_ENUM(TZOLTimeFormatPart, tfpMilliseconds, tfpSeconds, tfpMinutes, tfpHours, tfpDays);
using TZOLTimeFormatParts = TSet<TZOLTimeFormatPart>;

// Durations in seconds as text such as "1:02:05" or "03:15.250", and back. Class methods only.
class TZOLTimeFormat
{
public:
    TZOLTimeFormat() = delete;

    // The pattern letters, in the bit order of the parts.
    static constexpr UnicodeStringView PartLetters = u"ZSMHD";

    // The selected parts from days down, joined by ASeparator, milliseconds after "."; the parts below the
    // smallest one selected round the value up. The first part has no leading zero; with
    // ASuppressZeros, leading zero days and hours are left out as well. A negative value gets "-".
    [[nodiscard]] static UnicodeString Format(float ASeconds, TZOLTimeFormatParts AParts,
                                              UnicodeStringView ASeparator, bool ASuppressZeros);
    [[nodiscard]] static UnicodeString Format(float ASeconds, TZOLTimeFormatParts AParts,
                                              bool ASuppressZeros);
    // APattern is "letters;separator;options": the part letters, the separator (":" when absent) and "Z"
    // among the options to suppress zeros, as in "HMS;:;Z".
    [[nodiscard]] static UnicodeString Format(float ASeconds, UnicodeStringView APattern);
    // Minutes and seconds, hours from one hour on, days from one day on; zeros suppressed.
    [[nodiscard]] static UnicodeString FormatAuto(float ASeconds);
    // Reads "m:ss", "h:mm:ss" with optional ".mmm", optionally in square brackets or parentheses, ending
    // at AEnd or a blank. On success APosition moves behind what was read (a closing bracket included).
    [[nodiscard]] static bool Parse(const Char*& APosition, const Char* AEnd, float& ASeconds);
};

// Coders: hexadecimal, base64, percent-encoding, Punycode and Cyrillic transliteration. The coder classes
// have class methods only. Decoders report bad input by their result and never read past their input.

class TStream;
class TMemoryStream;

class TZOLHexcode
{
public:
    TZOLHexcode() = delete;

    // Two lower-case digits per byte, high nibble first.
    [[nodiscard]] static UnicodeString Encode(const void* ABytes, Integer ACount);
    // The same into ADest, which has room for 2 * ACount characters; returns the address behind them.
    static Char* Encode(const void* ABytes, Integer ACount, Char* ADest);
    // The whole content from position 0. A memory stream is read in place and keeps its position;
    // another stream is left at its end.
    [[nodiscard]] static UnicodeString EncodeStream(TStream* AStream);
    [[nodiscard]] static UnicodeString ByteToHex(Byte AValue);
    // Writes four digits, high byte first, and returns the address behind them.
    static Char* WordToHex(Word AValue, Char* ADest);
    // 0-9, A-F and a-f.
    [[nodiscard]] static bool TryDecodeDigit(Char C, Byte& AValue);
    [[nodiscard]] static bool TryDecode(Char AHigh, Char ALow, Byte& AValue);
    // 0 for a bad digit.
    [[nodiscard]] static Byte Decode(Char AHigh, Char ALow);
    // Writes the bytes at the stream's position. False for no stream, an empty text or an odd length
    // (the stream untouched), and for a bad digit: the stream is then cut at the position it had.
    [[nodiscard]] static bool DecodeToStream(UnicodeStringView AText, TStream* AStream);
};

// Base64 with "=" padding and no line breaks.
class TZOLMimecode
{
public:
    TZOLMimecode() = delete;

    // Writes the text at the stream's position; the result is the number of bytes written.
    static Integer Encode(const void* AData, Integer ALength, TStream* AStream);
    // A new memory stream holding the text, at position 0.
    [[nodiscard]] static std::unique_ptr<TMemoryStream> EncodeToStream(const void* AData, Integer ALength);
    // The stream receives the decoded bytes from position 0, is cut behind them and set back to 0. Any
    // character outside the alphabet and "=" (blanks and line breaks too) fails the whole text, and
    // then the stream is not touched; so does a missing stream.
    [[nodiscard]] static bool DecodeToStream(std::string_view AText, TStream* AStream);
};

// Every character of the escape set (% blank < > # { } | \ ^ ~ CR LF [ ] ` ; / ? : @ = & $) becomes
// "%" and two lower-case digits; all else is copied, non-ASCII characters too.
[[nodiscard]] UnicodeString zoURLEncode(UnicodeStringView S);
// "%" and two hex digits become the character U+0000..U+00FF; broken escapes and "+" are copied. A text
// with an escaped byte of 0x80 or more and no character above U+00FF has its decoded bytes read as UTF-8
// (the text as built when they are not UTF-8).
[[nodiscard]] UnicodeString zoURLDecode(UnicodeStringView S);

enum class TZOLPunycodeStatus : Byte
{
    Success,
    BadInput,
    BigOutput,
    Overflow
};

// Punycode over UTF-16 code units, with 65535 as the largest value handled. AOutputLength is the
// capacity on entry and the count on return; with no output buffer the coders only count (the capacity
// is then not checked), so a caller asks for the length first and converts in a second call.
class TZOLPunycode
{
public:
    TZOLPunycode() = delete;

    [[nodiscard]] static TZOLPunycodeStatus Encode(UnicodeStringView AInput, Integer& AOutputLength,
                                                   char* AOutput);
    [[nodiscard]] static TZOLPunycodeStatus Decode(const char* AInput, Integer AInputLength,
                                                   Integer& AOutputLength, Char* AOutput);
    // Label by label: a label that does not encode to itself and a hyphen becomes "xn--" and its encoding;
    // the other labels, and those that do not encode, are converted to the system code page. Empty labels
    // stay empty.
    [[nodiscard]] static AnsiString EncodeDomain(UnicodeStringView ADomain);
    // "xn--" labels (the prefix in any case) are decoded; the other labels, and those that do not
    // decode, are converted from the system code page.
    [[nodiscard]] static UnicodeString DecodeDomain(std::string_view ADomain);
};

// Russian Cyrillic to Latin letters and back ("Щука" <-> "Schuka", "Ёж" <-> "Yozh"); other characters are
// copied.
class TZOLTranslit
{
public:
    TZOLTranslit() = delete;

    [[nodiscard]] static UnicodeString ToLatin(UnicodeStringView S);
    [[nodiscard]] static UnicodeString FromLatin(UnicodeStringView S);
};

// Value texts: points, rectangles, fonts, byte sizes, numbers and the program's version.

// "x,y" and "left,top,right,bottom". Reading takes the comma-separated integers in order; missing or bad
// parts are 0 and extra parts are ignored.
[[nodiscard]] UnicodeString zoPointToString(const TPoint& APoint);
[[nodiscard]] TPoint zoStringToPoint(UnicodeStringView S);
[[nodiscard]] UnicodeString zoRectToString(const TRect& ARect);
[[nodiscard]] TRect zoStringToRect(UnicodeStringView S);

// Fonts as "name,colour,height,style bits", the style bits being 1 italic, 2 bold, 4 underline,
// 8 strikeout. Reading takes at most four comma-separated parts; missing or bad numbers are 0.
[[nodiscard]] UnicodeString zoFontToString(UnicodeStringView AName, Integer AColor, Integer AHeight,
                                           TFontStyles AStyle);
void zoStringToFont(UnicodeStringView S, UnicodeString& AName, Integer& AColor, Integer& AHeight,
                    TFontStyles& AStyle);
[[nodiscard]] TFontStyles zoFontStyleFromBits(Integer ABits);
[[nodiscard]] Integer zoFontStyleToBits(TFontStyles AStyle);

// The unit words of zoFormatSize, by default "B", "KB", "MB", "GB"; the localization replaces them.
using TZOLSizeUnitWords = std::array<UnicodeString, 4>;
[[nodiscard]] TZOLSizeUnitWords zoGetSizeUnitWords();
void zoSetSizeUnitWords(const TZOLSizeUnitWords& AWords);

// "1023 B", "1.50 KB", "3072.00 MB" (or "3.00 GB" with AAllowGigabytes), "-2.00 KB"; the number in
// the user's format settings.
[[nodiscard]] UnicodeString zoFormatSize(Int64 ABytes, bool AAllowGigabytes);
// "07" for 0..9, otherwise the plain decimal text.
[[nodiscard]] UnicodeString zoFormatTwoDigits(Integer AValue);
// FormatFloat with the invariant format settings.
[[nodiscard]] UnicodeString zoFormatFloatInvariant(UnicodeStringView AFormat, double AValue);
// zoFormatFloatInvariant with "+" before values of 0 or more when AShowPlus.
[[nodiscard]] UnicodeString zoFormatFloatSigned(UnicodeStringView AFormat, double AValue, bool AShowPlus);
// StrToIntDef of a null-terminated text; ADefault for nullptr.
[[nodiscard]] Integer zoStrToIntDef(const Char* AText, Integer ADefault);

// A program version. The version number 5402 is major 5, minor 4, release 0; its last digit is not kept.
struct TZOLAppVersion
{
    double BuildDate = 0; // TDateTime; shown when above 0
    Integer Build = 0;    // shown when above 0
    UnicodeString Suffix; // a release tag, shown when not empty
    Word Major = 0;
    Byte Minor = 0;
    Byte Release = 0;

    // A build date of -1.0 takes the current local date and time.
    [[nodiscard]] static TZOLAppVersion Create(Integer AVersion, Integer ABuild, UnicodeStringView ASuffix,
                                               double ABuildDate = -1.0);
    // "5.40.2563", "5.40 Beta".
    [[nodiscard]] UnicodeString ToString() const;
    // "v5.40.2563 (21.12.2026)".
    [[nodiscard]] UnicodeString ToDisplayString() const;
};
