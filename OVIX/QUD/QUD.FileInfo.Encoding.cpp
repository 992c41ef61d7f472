// TQUDTagsEncoding: guessing the encoding of tag text.

#include "QUD.FileInfo.h"

#include "ZOL.Utils.Encodings.h"

#include "RTL.Locale.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr Byte ModeSingleByte = 1;
constexpr Byte ModeCyrillic = 2;
constexpr Byte ModeMultiByte = 255;

// Word boundaries of the word repair.
constexpr UnicodeStringView Delimiters(u"%=:+-\\/*;,|(){}<>[].@#$^&?!\"' \r\n\t\0\u00AB\u00BB\u201C\u201D_",
                                       39);

bool IsDelimiter(Char C)
{
    return Delimiters.find(C) != UnicodeStringView::npos;
}

// Every character within U+00FF and one at least beyond ASCII: 8-bit text read as Latin-1.
bool LooksLatin1(UnicodeStringView AText)
{
    bool Beyond = false;
    for (const Char C : AText) {
        if (C > 0xFF) return false;
        Beyond |= C > 0x7F;
    }
    return Beyond;
}

// What the characters A0..BF of a word mean in Windows-1251, 0 for those that end the repair; the
// guillemets stay themselves.
constexpr Char Cyrillic1251A0[32] = {
    0, 0, 0,      0,      0,      0x0490, 0, 0, 0x0401, 0,      0x0404, 0x00AB, 0, 0, 0, 0x0407,
    0, 0, 0x0406, 0x0456, 0x0491, 0,      0, 0, 0x0451, 0x2116, 0x0454, 0x00BB, 0, 0, 0, 0x0457};

// The letter that a Windows-1251 byte read as Latin-1 stands for; 'i' stands for the Ukrainian letter.
Char CyrillicOf(Char C)
{
    if (C >= 0xC0 && C <= 0xFF) return Char(0x0410 + (C - 0xC0));
    if (C >= 0xA0 && C < 0xC0) return Cyrillic1251A0[C - 0xA0];
    return C == u'i' ? C : 0;
}

// A Latin-1 word in the language's 8-bit code page, or nothing when it is no such word.
UnicodeString RepairWord(UnicodeStringView AWord, Byte AMode)
{
    if (AMode == ModeSingleByte) {
        const AnsiString Bytes = zoCharsToBytes(AWord.data(), Integer(AWord.size()));
        return zoStringFromAnsiString(Bytes, 0);
    }
    UnicodeString Result(AWord.size(), u'\0');
    for (size_t I = 0; I < AWord.size(); ++I)
        if (!(Result[I] = CyrillicOf(AWord[I]))) return UnicodeString(AWord);
    return Result;
}

template <class TProc> void EnumWords(UnicodeStringView AText, TProc&& AProc)
{
    size_t Start = 0;
    for (size_t I = 0; I <= AText.size(); ++I)
        if (I == AText.size() || IsDelimiter(AText[I])) {
            if (I > Start) AProc(Start, I - Start);
            Start = I + 1;
        }
}

// Converts every Latin-1 word when the longest one has more than 2 characters.
UnicodeString RepairWords(const UnicodeString& AText, Byte AMode)
{
    size_t Longest = 0;
    EnumWords(AText, [&](size_t AStart, size_t ALength) {
        if (ALength > Longest && LooksLatin1(UnicodeStringView(AText).substr(AStart, ALength)))
            Longest = ALength;
    });
    if (Longest <= 2) return AText;
    UnicodeString Result;
    Result.reserve(AText.size());
    size_t Copied = 0;
    EnumWords(AText, [&](size_t AStart, size_t ALength) {
        const UnicodeStringView Word = UnicodeStringView(AText).substr(AStart, ALength);
        if (!LooksLatin1(Word)) return;
        Result.append(AText, Copied, AStart - Copied);
        Result += RepairWord(Word, AMode);
        Copied = AStart + ALength;
    });
    Result.append(AText, Copied);
    return Result;
}

UnicodeString DecodeAnsi(std::string_view ABytes)
{
    const Byte Mode = TQUDTagsEncoding::EncodingMode();
    if (Mode == ModeSingleByte || Mode == ModeCyrillic)
        return RepairWords(zoBytesToChars(ABytes.data(), Integer(ABytes.size())), Mode);
    return zoStringFromAnsiString(ABytes, 0);
}

} // namespace

UnicodeString TQUDTagsEncoding::Decode(std::string_view ABytes)
{
    UnicodeString Text = zoDecodeUTF8(ABytes);
    if (Text.empty()) return DecodeAnsi(ABytes);
    if (LooksLatin1(Text)) {
        // UTF-8 encoded twice: the low bytes are UTF-8 again.
        UnicodeString Twice = zoDecodeUTF8(zoCharsToBytes(Text.data(), Integer(Text.size())));
        if (!Twice.empty()) return Twice;
        if (EncodingMode() == ModeCyrillic) return RepairWords(Text, ModeCyrillic);
    }
    return Text;
}

UnicodeString TQUDTagsEncoding::DecodeBuffer(const void* ABuffer, Integer ALength)
{
    if (!ABuffer || ALength <= 0) return {};
    return DecodeAnsi(std::string_view(static_cast<const char*>(ABuffer), size_t(ALength)));
}

Byte TQUDTagsEncoding::EncodingMode()
{
    // The code page and its mode in one word, recomputed only when the language's code page changes.
    static std::atomic<Int64> Cached{-1};
    Integer CodePage = zoDefaultCodePage();
    if (CodePage <= 0) CodePage = Integer(GetACP());
    const Int64 Last = Cached.load();
    if (Last >= 0 && (Last >> 8) == CodePage) return Byte(Last & 0xFF);
    Byte Mode = ModeSingleByte;
    try {
        if (!TZOLEncodings::Get(CodePage)->IsSingleByte())
            Mode = ModeMultiByte;
        else if (CodePage == 1251)
            Mode = ModeCyrillic;
    } catch (const EEncodingError&) {
        // A code page ICU lacks converts nothing; its words stay as they are read.
    }
    Cached.store((Int64(CodePage) << 8) | Mode);
    return Mode;
}
