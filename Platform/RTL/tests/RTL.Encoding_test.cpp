/*
 * Checks text encodings in both directions, comparing exact bytes for Unicode, single-byte and
 * multi-byte code pages. Encodings come from three places: shared instances owned by TEncoding,
 * new instances that GetEncoding returns by name or number for the caller to own, and strict ones
 * built directly. Lenient encodings substitute a replacement for what they cannot convert, while
 * strict ones raise EEncodingError. Further tests cover lookup by name and the detection of an
 * encoding from the preamble at the start of a buffer.
 */
#include "RTL.Encoding.h"
#include "RTL.Exceptions.h"
#include "RTL.Locale.h"

#include <gtest/gtest.h>

namespace {

// The characters take 1, 2, 2, 3 and 4 bytes in UTF-8, and the last one needs a surrogate pair in
// UTF-16.
const UnicodeString Sample = u"A\u00E9\u0416\u65E5\U0001F600";

// Builds the raising variant of an encoding, which the lookup by number does not offer here. The
// Unicode pages have classes of their own, and other numbers go to TMBCSEncoding. The caller owns
// the result.
std::unique_ptr<TEncoding> StrictEncoding(Cardinal CodePage)
{
    switch (CodePage) {
    case 65001:
        return std::unique_ptr<TEncoding>(TUTF8Encoding::Create(true));
    case 1200:
        return std::unique_ptr<TEncoding>(TUnicodeEncoding::Create(true));
    case 1201:
        return std::unique_ptr<TEncoding>(TBigEndianUnicodeEncoding::Create(true));
    default:
        return std::unique_ptr<TEncoding>(TMBCSEncoding::Create(CodePage, true));
    }
}

TEST(Encoding, SharedEncodingsAreSingletons)
{
    EXPECT_EQ(TEncoding::UTF8(), TEncoding::UTF8());
    EXPECT_EQ(TEncoding::Default(), TEncoding::ANSI());
    EXPECT_NE(TEncoding::Unicode(), TEncoding::BigEndianUnicode());
    EXPECT_TRUE(TEncoding::IsStandardEncoding(TEncoding::ASCII()));
    auto Own = TEncoding::GetEncoding(65001);
    // Standard means being one of the shared objects, not having the same code page: this new
    // UTF-8 encoding does not count.
    EXPECT_FALSE(TEncoding::IsStandardEncoding(Own.get()));
    EXPECT_FALSE(TEncoding::IsStandardEncoding(nullptr));
    EXPECT_EQ(TEncoding::ASCII()->CodePage(), 20127u);
    EXPECT_EQ(TEncoding::ANSI()->CodePage(), GetACP());
    // Code page 0 stands for the system's ANSI code page, and the result reports the real number.
    EXPECT_EQ(TEncoding::GetEncoding(0)->CodePage(), GetACP());
}

TEST(Encoding, RoundTripsWithExactBytes)
{
    struct Case
    {
        Cardinal CodePage;
        UnicodeString Text;
        TBytes Bytes;
    };
    // The 932 row mixes widths: two kanji of two bytes each, then an ASCII letter and a half-width
    // katakana of one byte each.
    const Case Cases[] = {
        {65001, Sample, {0x41, 0xC3, 0xA9, 0xD0, 0x96, 0xE6, 0x97, 0xA5, 0xF0, 0x9F, 0x98, 0x80}},
        {1200, u"A\u0416", {0x41, 0x00, 0x16, 0x04}},
        {1201, u"A\u0416", {0x00, 0x41, 0x04, 0x16}},
        {1251, u"\u041F\u0440\u0438\u0432\u0435\u0442", {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2}},
        {1252, u"caf\u00E9 \u20AC", {0x63, 0x61, 0x66, 0xE9, 0x20, 0x80}},
        {932, u"\u65E5\u672CA\uFF71", {0x93, 0xFA, 0x96, 0x7B, 0x41, 0xB1}},
        {20127, u"plain", {0x70, 0x6C, 0x61, 0x69, 0x6E}},
    };
    for (const auto& C : Cases) {
        // On text that converts fully, strict and lenient encodings must agree byte for byte.
        for (bool Strict : {false, true}) {
            std::unique_ptr<TEncoding> Encoding =
                Strict ? StrictEncoding(C.CodePage) : TEncoding::GetEncoding(C.CodePage);
            EXPECT_EQ(Encoding->CodePage(), C.CodePage);
            EXPECT_EQ(Encoding->GetBytes(C.Text), C.Bytes) << C.CodePage << (Strict ? " strict" : "");
            EXPECT_EQ(Encoding->GetString(C.Bytes), C.Text) << C.CodePage << (Strict ? " strict" : "");
            EXPECT_EQ(Encoding->GetByteCount(C.Text), Integer(C.Bytes.size()));
        }
    }
    EXPECT_EQ(TEncoding::Unicode()->GetString(TEncoding::Unicode()->GetBytes(Sample)), Sample);
    EXPECT_EQ(TEncoding::BigEndianUnicode()->GetString(TEncoding::BigEndianUnicode()->GetBytes(Sample)),
              Sample);
    // The extra arguments are a start index and a count in bytes. In the next check, index 1 with
    // count 1 reaches past a one-byte buffer and raises.
    EXPECT_EQ(TEncoding::UTF8()->GetString({0x61, 0x62, 0x63}, 1, 2), u"bc");
    EXPECT_THROW((void)TEncoding::UTF8()->GetString({0x61}, 1, 1), EArgumentOutOfRangeException);
    EXPECT_EQ(TEncoding::UTF8()->GetChars({0x61, 0x62}), (std::vector<Char>{u'a', u'b'}));
}

TEST(Encoding, SingleByteAndPreambles)
{
    EXPECT_TRUE(TEncoding::GetEncoding(1251)->IsSingleByte());
    EXPECT_TRUE(TEncoding::ASCII()->IsSingleByte());
    EXPECT_FALSE(TEncoding::GetEncoding(932)->IsSingleByte());
    EXPECT_FALSE(TEncoding::UTF8()->IsSingleByte());
    EXPECT_FALSE(TEncoding::Unicode()->IsSingleByte());
    EXPECT_EQ(TEncoding::UTF8()->GetPreamble(), (TBytes{0xEF, 0xBB, 0xBF}));
    EXPECT_EQ(TEncoding::Unicode()->GetPreamble(), (TBytes{0xFF, 0xFE}));
    EXPECT_EQ(TEncoding::BigEndianUnicode()->GetPreamble(), (TBytes{0xFE, 0xFF}));
    EXPECT_TRUE(TEncoding::GetEncoding(1252)->GetPreamble().empty());
}

TEST(Encoding, LenientReplacesAndStrictRaises)
{
    // Takes the conversion as a callable so that it runs inside the try block; What names the case
    // in the failure output.
    auto ExpectNoMapping = [](auto Call, const char* What) {
        try {
            Call();
            ADD_FAILURE() << What;
        } catch (const EEncodingError& E) {
            EXPECT_EQ(E.Message(),
                      u"No mapping for the Unicode character exists in the target multi-byte code page")
                << What;
        }
    };
    TUTF8Encoding StrictUTF8(true);
    TMBCSEncoding Strict1252(1252, true);
    TUnicodeEncoding StrictUTF16(true);
    ExpectNoMapping([&] { (void)StrictUTF8.GetString({0x61, 0xC3}); }, "truncated UTF-8");
    // 0xC0 0xAF would spell "/" in two bytes where one is enough, a form that UTF-8 forbids.
    ExpectNoMapping([&] { (void)StrictUTF8.GetString({0xC0, 0xAF}); }, "overlong UTF-8");
    ExpectNoMapping([&] { (void)StrictUTF8.GetBytes(UnicodeString(1, Char(0xD800))); }, "lone surrogate");
    ExpectNoMapping([&] { (void)Strict1252.GetBytes(u"\u0416"); }, "Cyrillic in 1252");
    ExpectNoMapping([&] { (void)TMBCSEncoding(932, true).GetString({0x93}); }, "half a 932 character");
    ExpectNoMapping([&] { (void)StrictUTF16.GetString({0x41, 0x00, 0x42}); }, "odd UTF-16");

    // The lenient replacement depends on direction: decoding puts U+FFFD for bad or incomplete
    // bytes, while encoding puts "?" (0x3F) for a character the page lacks.
    EXPECT_EQ(TEncoding::UTF8()->GetString({0x61, 0xC3}), u"a\uFFFD");
    EXPECT_EQ(TEncoding::GetEncoding(1252)->GetBytes(u"a\u0416b"), (TBytes{0x61, 0x3F, 0x62}));
    EXPECT_EQ(TEncoding::ASCII()->GetBytes(u"\u0416"), (TBytes{0x3F}));
    EXPECT_EQ(TEncoding::GetEncoding(932)->GetString({0x41, 0x93}), u"A\uFFFD");
    EXPECT_EQ(TEncoding::Unicode()->GetString({0x41, 0x00, 0x42}), u"A\uFFFD");
}

TEST(Encoding, ByName)
{
    struct Case
    {
        const char16_t* Name;
        Cardinal CodePage;
    };
    // Names match regardless of case, and "utf-16" without a byte order means little-endian, 1200.
    const Case Cases[] = {
        {u"utf-8", 65001},       {u"UTF-8", 65001},   {u"windows-1251", 1251}, {u"koi8-r", 20866},
        {u"Shift_JIS", 932},     {u"gbk", 936},       {u"big5", 950},          {u"iso-8859-1", 28591},
        {u"us-ascii", 20127},    {u"UTF-16LE", 1200}, {u"utf-16", 1200},       {u"UTF-16BE", 1201},
        {u"ISO-8859-15", 28605}, {u"euc-jp", 51932},  {u"ibm866", 866},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TEncoding::GetEncoding(C.Name)->CodePage(), C.CodePage)
            << testing::PrintToString(UnicodeString(C.Name));
    try {
        (void)TEncoding::GetEncoding(u"no-such-charset");
        ADD_FAILURE();
    } catch (const EEncodingError& E) {
        EXPECT_EQ(E.Message(), u"Invalid encoding name \"no-such-charset\"");
    }
    EXPECT_THROW((void)TEncoding::GetEncoding(4242u), EEncodingError);
}

TEST(Encoding, NamesOfTheSystemCodePageTableResolveByNameAndNumber)
{
    struct Case
    {
        const char16_t* Name;
        Cardinal CodePage;
        TBytes Bytes;
        UnicodeString Text;
    };
    // The name gb2312 resolves to page 936, so the GBK pair 0x81 0x40 must decode as well. Some
    // rows are stateful: in hz-gb-2312, "~{" opens a two-byte section where "VP", 0x56 0x50, is
    // 0xD6 0xD0 without the high bits, and "~}" closes it.
    const Case Cases[] = {
        {u"gb2312", 936, {0xD6, 0xD0, 0x81, 0x40}, u"\u4E2D\u4E02"}, // GBK beyond GB 2312
        {u"EUC-CN", 51936, {0xD6, 0xD0}, u"\u4E2D"},
        {u"hz-gb-2312", 52936, {'~', '{', 'V', 'P', '~', '}'}, u"\u4E2D"},
        {u"iso-2022-kr", 50225, {0x1B, '$', ')', 'C', 0x0E, 0x30, 0x21, 0x0F}, u"\uAC00"},
        {u"csISO2022JP", 50221, {0x1B, '$', 'B', 0x46, 0x7C, 0x1B, '(', 'B'}, u"\u65E5"},
        {u"unicodeFFFE", 1201, {0x00, 0x41}, u"A"},
        {u"utf-32", 12000, {0x41, 0x00, 0x00, 0x00}, u"A"},
        {u"IBM273", 20273, {0xC1}, u"A"},
        {u"IBM037", 37, {0xC1}, u"A"},
        {u"ASMO-708", 708, {0xC7}, u"\u0627"},
        {u"iso-8859-8-i", 38598, {0xE0}, u"\u05D0"},
        {u"x-iscii-as", 57006, {0xA4}, u"\u0985"},
        {u"euc-jp", 51932, {0xC6, 0xFC}, u"\u65E5"},
    };
    for (const auto& C : Cases) {
        const UnicodeString What = C.Name;
        ASSERT_EQ(TEncoding::GetEncoding(C.Name)->CodePage(), C.CodePage) << testing::PrintToString(What);
        // Decoding goes through the number rather than the name, so each row tests both ways of
        // finding the encoding.
        EXPECT_EQ(TEncoding::GetEncoding(C.CodePage)->GetString(C.Bytes), C.Text)
            << testing::PrintToString(What);
    }
    // ICU has no converter for it.
    EXPECT_THROW((void)TEncoding::GetEncoding(u"Johab"), EEncodingError);
}

TEST(Encoding, GetBufferEncodingDetectsPreambles)
{
    struct Case
    {
        TBytes Buffer;
        TEncoding* Expected;
        Integer Length;
    };
    TEncoding* Fallback = TEncoding::ASCII();
    // The returned length tells the caller how many bytes to skip before the text. Two of the
    // three UTF-8 preamble bytes are not a match, so that row gives the fallback and 0.
    const Case Cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, TEncoding::UTF8(), 3},
        {{0xFF, 0xFE, 0x41, 0x00}, TEncoding::Unicode(), 2},
        {{0xFE, 0xFF}, TEncoding::BigEndianUnicode(), 2},
        {{0xEF, 0xBB}, Fallback, 0},
        {{}, Fallback, 0},
        {{0x41, 0x42}, Fallback, 0},
    };
    for (const auto& C : Cases) {
        // Must be null before each call, because an encoding passed in is kept and turns detection
        // off.
        TEncoding* Found = nullptr;
        EXPECT_EQ(TEncoding::GetBufferEncoding(C.Buffer, Found, Fallback), C.Length);
        EXPECT_EQ(Found, C.Expected);
    }
    TEncoding* Found = nullptr;
    // Without a fallback argument, a buffer that has no preamble gets the default encoding.
    EXPECT_EQ(TEncoding::GetBufferEncoding({0x41}, Found), 0);
    EXPECT_EQ(Found, TEncoding::Default());
    // With an encoding given, the buffer is checked for that encoding's own preamble: the UTF-16
    // mark counts as 0 and leaves Given unchanged, while the UTF-8 mark counts as 3.
    TEncoding* Given = TEncoding::UTF8();
    EXPECT_EQ(TEncoding::GetBufferEncoding({0xFF, 0xFE}, Given), 0);
    EXPECT_EQ(Given, TEncoding::UTF8());
    EXPECT_EQ(TEncoding::GetBufferEncoding({0xEF, 0xBB, 0xBF}, Given), 3);
}

} // namespace
