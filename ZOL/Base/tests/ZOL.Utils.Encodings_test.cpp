/*
 * Tests the lookup of encodings by code page or name, the loading and saving of text with or
 * without a preamble, and the conversion of UTF-8 and single-byte text. Encodings are shared
 * objects, so the tests compare pointers to tell which one was used. Loading first detects the
 * encoding from the preamble, falls back to the given default or else to ANSI, and decodes what
 * remains of the stream. Expected values for ANSI rely on the en_US locale of the test program.
 */
#include "ZOL.Utils.Encodings.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// AUsed reports which encoding decoded the bytes. The stream needs to live only for this call
// because the text is returned as a string of its own.
UnicodeString Load(const TBytes& ABytes, TEncoding* ADefault, TEncoding*& AUsed)
{
    TBytesStream Stream(ABytes);
    return zoLoadString(&Stream, ADefault, AUsed);
}

// Passes the length explicitly, so the bytes need no terminator.
bool IsUTF8(std::string_view ABytes)
{
    return zoIsUTF8(ABytes.data(), Integer(ABytes.size()));
}

} // namespace

TEST(ZOLEncodings, CodePagesAndNamesGiveSharedCachedEncodings)
{
    TEncoding* Cyrillic = TZOLEncodings::Get(1251);
    EXPECT_EQ(TZOLEncodings::Get(1251), Cyrillic);
    EXPECT_EQ(TZOLEncodings::Get(u"windows-1251"), Cyrillic);
    EXPECT_EQ(Cyrillic->CodePage(), 1251u);
    EXPECT_EQ(TZOLEncodings::Get(u"UTF-8"), TZOLEncodings::Get(u"utf-8"));
    EXPECT_EQ(TZOLEncodings::Get(u"utf-8"), TEncoding::UTF8());
    EXPECT_EQ(TZOLEncodings::Get(u"UTF-16"), TEncoding::Unicode());
    EXPECT_EQ(TZOLEncodings::Get(u"utf-16BE"), TEncoding::BigEndianUnicode());
    // A character set name and its code page number lead to one object, and names ignore case.
    // Get(0) stands for the default encoding.
    EXPECT_EQ(TZOLEncodings::Get(u"gb2312"), TZOLEncodings::Get(936));
    EXPECT_EQ(TZOLEncodings::Get(0), TZOLEncodings::Default());
    EXPECT_THROW((void)TZOLEncodings::Get(u"no-such-charset"), EEncodingError);
    // The unknown page is requested twice because the first failure must not leave an entry behind
    // that a second lookup would return.
    EXPECT_THROW((void)TZOLEncodings::Get(987654), EEncodingError);
    EXPECT_THROW((void)TZOLEncodings::Get(987654), EEncodingError);
}

TEST(ZOLEncodings, TheSystemEncodingsFollowTheLocale)
{
    // The test program runs in en_US, whose ANSI code page 1252 is single-byte.
    EXPECT_EQ(TZOLEncodings::ANSI()->CodePage(), 1252u);
    EXPECT_EQ(TZOLEncodings::Default(), TZOLEncodings::ANSI());
    EXPECT_EQ(TZOLEncodings::ASCII()->CodePage(), 20127u);
}

TEST(ZOLEncodings, TheCacheServesEveryThreadTheSameObject)
{
    std::vector<TEncoding*> Seen(8);
    std::vector<std::thread> Threads;
    for (size_t I = 0; I < Seen.size(); ++I)
        Threads.emplace_back([&Seen, I] { Seen[I] = TZOLEncodings::Get(1250); });
    for (std::thread& Thread : Threads)
        Thread.join();
    for (TEncoding* Encoding : Seen)
        EXPECT_EQ(Encoding, Seen[0]);
}

TEST(ZOLTextLoading, ThePreambleDecidesAndIsSkipped)
{
    struct TCase
    {
        TBytes Bytes;
        TEncoding* Expected;
    };
    // Code page 1251 is passed as the default in each case and has to lose to the preamble. The
    // preamble bytes must not turn up in the text: EF BB BF is skipped and C3 A9 alone gives é.
    const TCase Cases[] = {
        {{0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, TEncoding::UTF8()},
        {{0xFF, 0xFE, 0xE9, 0x00}, TEncoding::Unicode()},
        {{0xFE, 0xFF, 0x00, 0xE9}, TEncoding::BigEndianUnicode()},
    };
    for (const TCase& Case : Cases) {
        TEncoding* Used = nullptr;
        EXPECT_EQ(Load(Case.Bytes, TZOLEncodings::Get(1251), Used), u"é");
        EXPECT_EQ(Used, Case.Expected);
    }
}

TEST(ZOLTextLoading, WithoutAPreambleTheDefaultOrANSIDecodes)
{
    TEncoding* Used = nullptr;
    // The same byte shows which encoding was at work, since E9 is й in 1251 and é in 1252.
    EXPECT_EQ(Load({0xE9}, TZOLEncodings::Get(1251), Used), u"й");
    EXPECT_EQ(Used, TZOLEncodings::Get(1251));
    EXPECT_EQ(Load({0xE9}, nullptr, Used), u"é");
    EXPECT_EQ(Used, TZOLEncodings::ANSI());
}

TEST(ZOLTextLoading, EmptyTextsStillReportTheirEncoding)
{
    TEncoding* Used = nullptr;
    EXPECT_EQ(Load({}, nullptr, Used), u"");
    EXPECT_EQ(Used, TZOLEncodings::ANSI());
    // A stream holding nothing but a preamble is an empty text, yet the encoding is still
    // recognised.
    EXPECT_EQ(Load({0xFE, 0xFF}, nullptr, Used), u"");
    EXPECT_EQ(Used, TEncoding::BigEndianUnicode());
    // UTF-16 needs two bytes for each unit, so the odd byte at the end is dropped and the text
    // before it is kept.
    EXPECT_EQ(Load({0xFF, 0xFE, 'a', 0, 'b'}, nullptr, Used), u"a");
}

TEST(ZOLTextLoading, DetectionLeavesTheStreamBehindThePreamble)
{
    TBytesStream Stream(TBytes{'x', 0xEF, 0xBB, 0xBF, 'a'});
    // Detection starts at the current position, not at the start of the stream. The three preamble
    // bytes move it from 1 to 4.
    Stream.SetPosition(1);
    EXPECT_EQ(zoDetectEncoding(&Stream, nullptr), TEncoding::UTF8());
    EXPECT_EQ(Stream.GetPosition(), 4);
    // There is no preamble at position 4, so the given default is returned and the position must
    // be left at 4. Otherwise the caller would lose the "a" that was read while looking.
    EXPECT_EQ(zoDetectEncoding(&Stream, TEncoding::UTF8()), TEncoding::UTF8());
    EXPECT_EQ(Stream.GetPosition(), 4);
}

TEST(ZOLTextSaving, ThePreambleIsOptional)
{
    struct TCase
    {
        TEncoding* Encoding;
        bool Preamble;
        TBytes Bytes;
    };
    // A null encoding writes UTF-16 in little-endian order. Code page 1252 has no preamble, so
    // asking for one adds nothing and the output is the single byte E9.
    const TCase Cases[] = {
        {nullptr, true, {0xFF, 0xFE, 0xE9, 0}},
        {nullptr, false, {0xE9, 0}},
        {TEncoding::UTF8(), true, {0xEF, 0xBB, 0xBF, 0xC3, 0xA9}},
        {TZOLEncodings::Get(1252), true, {0xE9}},
    };
    for (const TCase& Case : Cases) {
        TBytesStream Stream;
        zoSaveString(&Stream, u"é", Case.Encoding, Case.Preamble);
        // Only the first GetSize bytes belong to the text, so the comparison stops there.
        EXPECT_EQ(TBytes(Stream.Bytes().begin(), Stream.Bytes().begin() + Stream.GetSize()), Case.Bytes);
        // Without a preamble the UTF-16 bytes would be read back through the 1252 default and give
        // a different text.
        if (!Case.Preamble) continue;
        Stream.SetPosition(0);
        TEncoding* Used = nullptr;
        EXPECT_EQ(zoLoadString(&Stream, TZOLEncodings::Get(1252), Used), u"é");
    }
}

TEST(ZOLUTF8, DecodesValidText)
{
    EXPECT_EQ(zoDecodeUTF8("\xC3\xA9"), u"é");
    EXPECT_EQ(zoDecodeUTF8("a\xE2\x82\xAC"), u"a€");
    EXPECT_EQ(zoDecodeUTF8("\xF0\x9F\x98\x80"), u"\U0001F600");
    // A lone surrogate in three-byte form is accepted and gives one unit, D800, although strict
    // UTF-8 forbids it. UTF-16 text with unpaired surrogates can be read this way.
    EXPECT_EQ(zoDecodeUTF8("\xED\xA0\x80"), UnicodeString(1, Char(0xD800)));
    EXPECT_EQ(zoDecodeUTF8(""), u"");
}

TEST(ZOLUTF8, RefusesBrokenAndOverlongForms)
{
    // Overlong forms of "/" and "." could slip past a check on the encoded bytes.
    const std::string_view Cases[] = {
        "\xC3",             // cut short
        "\x80",             // stray continuation byte
        "\xC3\x28",         // bad continuation byte
        "\xC0\xAF",         // overlong "/"
        "\xC0\xAE",         // overlong "."
        "\xE0\x80\xAF",     // overlong "/" in three bytes
        "\xF0\x80\x80\xAF", // overlong "/" in four bytes
        "\xC1\xBF",         // overlong U+007F
        "\xE0\x9F\xBF",     // overlong U+07FF
        "\xF0\x8F\xBF\xBF", // overlong U+FFFF
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\xF8\x88\x80\x80", // no such lead byte
    };
    // An empty result alone does not mark an error, since valid empty input decodes to the same.
    // The validity test is therefore checked as well.
    for (const std::string_view Bytes : Cases) {
        EXPECT_EQ(zoDecodeUTF8(Bytes), u"") << Bytes.size();
        EXPECT_FALSE(IsUTF8(Bytes)) << Bytes.size();
    }
    // C2 80 is U+0080, the smallest value that needs two bytes, and F4 8F BF BF is U+10FFFF, the
    // largest one allowed. Empty input does not count as UTF-8.
    EXPECT_TRUE(IsUTF8("\xC2\x80"));
    EXPECT_TRUE(IsUTF8("\xF4\x8F\xBF\xBF"));
    EXPECT_FALSE(IsUTF8(""));
}

TEST(ZOLUTF8, TheCapacityLimitsTheCharacters)
{
    // The capacity counts UTF-16 units. "a" and the emoji need 1 + 2 = 3, so a capacity of 3 is
    // filled completely and leaves no room for a terminator. With 2 the pair would be split, so
    // only "a" is written, the result is 1 and a zero follows it. The last element keeps its x
    // because it lies beyond both capacities.
    Char Buffer[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(zoUTF8ToUnicode(Buffer, 3, "a\xF0\x9F\x98\x80", 5), 3);
    EXPECT_EQ(Buffer[2], Char(0xDE00));
    EXPECT_EQ(zoUTF8ToUnicode(Buffer, 2, "a\xF0\x9F\x98\x80", 5), 1);
    EXPECT_EQ(Buffer[1], 0);
    EXPECT_EQ(Buffer[3], u'x');
    EXPECT_EQ(zoUTF8ToUnicode(Buffer, 0, "a", 1), 0);
    EXPECT_EQ(zoUTF8ToUnicode(nullptr, 10, nullptr, 1), 0);
    // A null destination makes the call return the number of units needed, so a caller can size
    // its buffer first. A null source gives 0.
    EXPECT_EQ(zoUTF8ToUnicode(nullptr, 10, "ab", 2), 2);
}

TEST(ZOLCodePages, ConvertThroughTheCodePage)
{
    EXPECT_EQ(zoStringToAnsiString(u"é€", 1252), "\xE9\x80");
    EXPECT_EQ(zoStringToAnsiString(u"é"), "\xE9");
    // A character missing from the code page becomes a question mark. An unknown code page, unlike
    // in TZOLEncodings::Get, gives an empty result here instead of an exception.
    EXPECT_EQ(zoStringToAnsiString(u"ж", 1252), "?");
    EXPECT_EQ(zoStringFromAnsiString("\xE9", 1251), u"й");
    EXPECT_EQ(zoStringFromAnsiString("\xE9"), u"é");
    EXPECT_EQ(zoStringToAnsiString(u"a", 987654), "");
    EXPECT_EQ(zoStringFromAnsiString("a", 987654), u"");
    EXPECT_EQ(zoEncodeUTF8(u"é"), "\xC3\xA9");
}

TEST(ZOLCodePages, BytesAndCharactersMapOneToOne)
{
    const Char Chars[] = {u'A', Char(0x1E9), Char(0xFF)};
    // Each character keeps only its low byte, so U+01E9 becomes E9 and cannot be recovered. The
    // way back widens each byte to the character of the same value.
    EXPECT_EQ(zoCharsToBytes(Chars, 3), "A\xE9\xFF");
    EXPECT_EQ(zoCharsToBytes(Chars, 0), "");
    EXPECT_EQ(zoBytesToChars("A\xE9", 2), u"Aé");
    EXPECT_EQ(zoBytesToChars("A", -1), u"");
    // DEL, U+007F, already counts as non-ASCII here, so "~" at U+007E is the last character that
    // passes.
    EXPECT_TRUE(zoHasNonASCIIChars(u"a\u007F"));
    EXPECT_FALSE(zoHasNonASCIIChars(u"abc~"));
}
