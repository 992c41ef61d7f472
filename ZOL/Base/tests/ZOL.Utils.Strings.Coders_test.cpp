/*
 * Checks hexadecimal, Base64, percent-encoding, Punycode and transliteration against fixed samples
 * in both directions. Stream decoders are given a stream that already has content and a position,
 * set by Fill(), so that the tests also show what a failure leaves behind. The Punycode coder is
 * called twice, first without a buffer to learn the length and then to write. DecodeLabel() and
 * EncodeLabel() wrap this pair of calls.
 */
#include "ZOL.Utils.Strings.h"

#include "RTL.Streams.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string Content(TCustomMemoryStream& AStream)
{
    // Takes the content from the beginning whatever the position is, so the position can still be
    // checked afterwards.
    return std::string(static_cast<const char*>(AStream.Memory()), size_t(AStream.GetSize()));
}

void Fill(TMemoryStream& AStream, std::string_view ABytes, Int64 APosition)
{
    // Expects a new stream. The position is set last because writing moves it to the end.
    AStream.WriteBuffer(ABytes.data(), Int64(ABytes.size()));
    AStream.SetPosition(APosition);
}

// Hexadecimal

TEST(Hexcode, EncodesLowerCaseHighNibbleFirst)
{
    const Byte Bytes[] = {0x00, 0xAB, 0x7F, 0xFF};
    EXPECT_EQ(TZOLHexcode::Encode(Bytes, 2), u"00ab");
    EXPECT_EQ(TZOLHexcode::Encode(Bytes, 4), u"00ab7fff");
    EXPECT_EQ(TZOLHexcode::Encode(Bytes, 0), u"");
    EXPECT_EQ(TZOLHexcode::ByteToHex(0x0F), u"0f");
    EXPECT_EQ(TZOLHexcode::ByteToHex(0xC8), u"c8");

    // The outer two characters are guards: exactly four may be written, with no closing zero. The
    // result points behind the last digit.
    Char Buffer[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(TZOLHexcode::WordToHex(0x12AB, Buffer + 1), Buffer + 5);
    EXPECT_EQ(UnicodeString(Buffer, 6), u"x12abx");
}

TEST(Hexcode, DecodesDigitsOfEitherCase)
{
    struct Case
    {
        Char High, Low;
        bool Valid;
        Byte Value;
    };
    // Both digits are checked, each in turn. 0xFF21 is the fullwidth letter A, which looks like a
    // digit but is not one.
    const Case Cases[] = {{u'A', u'B', true, 0xAB}, {u'a', u'b', true, 0xAB}, {u'0', u'9', true, 0x09},
                          {u'f', u'F', true, 0xFF}, {u'g', u'0', false, 0},   {u'0', u' ', false, 0},
                          {u'G', u'1', false, 0},   {0xFF21, u'1', false, 0}};
    for (const auto& C : Cases) {
        Byte Value = 0x55;
        EXPECT_EQ(TZOLHexcode::TryDecode(C.High, C.Low, Value), C.Valid) << char(C.High) << char(C.Low);
        if (C.Valid) {
            EXPECT_EQ(Value, C.Value);
        }
        // Decode gives 0 for a bad pair, the same as for "00", so only TryDecode can tell them
        // apart.
        EXPECT_EQ(TZOLHexcode::Decode(C.High, C.Low), C.Value);
    }
}

TEST(Hexcode, DecodeToStreamWritesAtThePositionAndGrowsTheStream)
{
    TMemoryStream Stream;
    Fill(Stream, "xyz", 1);
    // 0x41 replaces the "y" and the "z" behind it stays: decoding overwrites and does not cut the
    // stream.
    EXPECT_TRUE(TZOLHexcode::DecodeToStream(u"41", &Stream));
    EXPECT_EQ(Content(Stream), "xAz");
    EXPECT_EQ(Stream.GetPosition(), 2);
    EXPECT_TRUE(TZOLHexcode::DecodeToStream(u"4243Ff", &Stream));
    // Three bytes written from position 2 extend the stream from 3 to 5 bytes.
    EXPECT_EQ(Content(Stream), "xABC\xFF");
    EXPECT_EQ(Stream.GetPosition(), 5);
}

TEST(Hexcode, DecodeToStreamRefusesBadText)
{
    // An odd length or no text leaves the stream as it was; a bad digit cuts it at its position.
    for (UnicodeStringView Text : {u"abc", u""}) {
        TMemoryStream Stream;
        Fill(Stream, "xyz", 1);
        EXPECT_FALSE(TZOLHexcode::DecodeToStream(Text, &Stream));
        EXPECT_EQ(Content(Stream), "xyz");
        EXPECT_EQ(Stream.GetPosition(), 1);
    }
    // In "4142z1" two good pairs come before the bad digit, yet neither "A" nor "B" may remain in
    // the stream.
    for (UnicodeStringView Text : {u"zz", u"4142z1", u"41 2"}) {
        TMemoryStream Stream;
        Fill(Stream, "xyz", 1);
        EXPECT_FALSE(TZOLHexcode::DecodeToStream(Text, &Stream));
        EXPECT_EQ(Content(Stream), "x");
        EXPECT_EQ(Stream.GetPosition(), 1);
    }
    EXPECT_FALSE(TZOLHexcode::DecodeToStream(u"41", nullptr));
}

TEST(Hexcode, EncodeStreamTakesTheWholeContent)
{
    TMemoryStream Memory;
    Fill(Memory, "\x01\xfe", 2);
    EXPECT_EQ(TZOLHexcode::EncodeStream(&Memory), u"01fe");
    // The position was at the end, so the whole content had to be read without moving it.
    EXPECT_EQ(Memory.GetPosition(), 2);

    // A stream that is not a memory stream has to be read through its read calls, and still from
    // its beginning although the position is 100.
    TTestStream Other(std::string(5000, '\x5a'));
    Other.SetPosition(100);
    UnicodeString Expected;
    for (int I = 0; I < 5000; ++I)
        Expected += u"5a";
    EXPECT_EQ(TZOLHexcode::EncodeStream(&Other), Expected);
    EXPECT_EQ(TZOLHexcode::EncodeStream(nullptr), u"");
}

// Base64

TEST(Mimecode, EncodesTheStandardVectors)
{
    using namespace std::string_view_literals;
    // The last sample needs the sv suffix, or its text would end at the zero byte. FF FE 00 splits
    // into the six-bit values 63, 63, 56 and 0, which are "//4A".
    const std::pair<std::string_view, std::string_view> Cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
        {"\xff\xfe\x00"sv, "//4A"},
    };
    for (const auto& [Plain, Text] : Cases) {
        TMemoryStream Stream;
        EXPECT_EQ(TZOLMimecode::Encode(Plain.data(), Integer(Plain.size()), &Stream), Integer(Text.size()));
        EXPECT_EQ(Content(Stream), Text);

        // The caller owns the returned stream, which is rewound so that it can be read at once.
        auto Encoded = TZOLMimecode::EncodeToStream(Plain.data(), Integer(Plain.size()));
        EXPECT_EQ(Content(*Encoded), Text);
        EXPECT_EQ(Encoded->GetPosition(), 0);

        TMemoryStream Decoded;
        EXPECT_TRUE(TZOLMimecode::DecodeToStream(Text, &Decoded)) << Text;
        EXPECT_EQ(Content(Decoded), Plain);
        EXPECT_EQ(Decoded.GetPosition(), 0);
    }
}

TEST(Mimecode, DecodesShortGroupsWithoutPadding)
{
    // Two characters carry 12 bits and give one byte, three give two. A single character holds
    // only 6 bits, too few for a byte, and is dropped without an error.
    const std::pair<std::string_view, std::string_view> Cases[] = {
        {"Zg", "f"}, {"Zm8", "fo"}, {"Zm9vYg", "foob"}, {"Z", ""}, {"=", ""}, {"==", ""}};
    for (const auto& [Text, Plain] : Cases) {
        TMemoryStream Stream;
        EXPECT_TRUE(TZOLMimecode::DecodeToStream(Text, &Stream)) << Text;
        EXPECT_EQ(Content(Stream), Plain) << Text;
    }
}

TEST(Mimecode, RefusesCharactersOutsideTheAlphabetAndLeavesTheStream)
{
    using namespace std::string_view_literals;
    // Line breaks and spaces are refused as well, so wrapped text has to be joined first. "-"
    // belongs to the URL variant of the alphabet, and the sv suffix keeps the text behind the
    // zero.
    for (std::string_view Text :
         {"YWJj\n"sv, "YW Jj"sv, "YW\r\nJj"sv, "YWJj\xC3\xA9"sv, "YW-j"sv, "Y\0Jj"sv}) {
        TMemoryStream Stream;
        Fill(Stream, "keep", 2);
        EXPECT_FALSE(TZOLMimecode::DecodeToStream(Text, &Stream));
        // Unlike the hexadecimal decoder, which cuts the stream at a bad digit, this one leaves
        // content and position alone.
        EXPECT_EQ(Content(Stream), "keep");
        EXPECT_EQ(Stream.GetPosition(), 2);
    }
    EXPECT_FALSE(TZOLMimecode::DecodeToStream("YWJj", nullptr));
}

TEST(Mimecode, RoundTripsEveryLength)
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 Random(7);
    for (int Length = 0; Length < 200; ++Length) {
        std::string Plain(size_t(Length), '\0');
        for (char& C : Plain)
            C = char(Random());
        auto Encoded = TZOLMimecode::EncodeToStream(Plain.data(), Length);
        const std::string Text = Content(*Encoded);
        // Each group of three bytes, also a started one, takes four characters: for length 4, (4 +
        // 2) / 3 = 2 groups and 8 characters.
        EXPECT_EQ(Text.size(), size_t((Length + 2) / 3 * 4));
        TMemoryStream Decoded;
        ASSERT_TRUE(TZOLMimecode::DecodeToStream(Text, &Decoded));
        EXPECT_EQ(Content(Decoded), Plain);
    }
}

// Percent-encoding

TEST(URLEncode, EscapesTheEscapeSetOnly)
{
    // The slash is escaped too, so this is meant for a single part of an address: encoding a whole
    // one would destroy its separators.
    EXPECT_EQ(zoURLEncode(u"a b/c"), u"a%20b%2fc");
    EXPECT_EQ(zoURLEncode(u"% <>#{}|\\^~\r\n[]`;/?:@=&$"),
              u"%25%20%3c%3e%23%7b%7d%7c%5c%5e%7e%0d%0a%5b%5d%60%3b%2f%3f%3a%40%3d%26%24");
    // Characters beyond ASCII, quotes and the tab pass unchanged, so the result is not limited to
    // ASCII.
    EXPECT_EQ(zoURLEncode(u"caf\u00E9+\u4E2D-_.!*'()\"\t"), u"caf\u00E9+\u4E2D-_.!*'()\"\t");
    EXPECT_EQ(zoURLEncode(u""), u"");
}

TEST(URLDecode, DecodesEscapesAndReadsUTF8)
{
    // Incomplete or invalid escapes stay as text, and "+" does not become a space. The sample with
    // %00 gives its length because the result starts with a zero. Four UTF-8 bytes give one
    // character of two code units.
    const std::pair<UnicodeStringView, UnicodeStringView> Cases[] = {
        {u"caf%C3%A9", u"caf\u00E9"},
        {u"caf%c3%a9", u"caf\u00E9"},
        {u"a%20b%2fc", u"a b/c"},
        {u"100%", u"100%"},
        {u"%4", u"%4"},
        {u"%zz%4g%", u"%zz%4g%"},
        {u"a+b", u"a+b"},
        {u"%00x", std::u16string_view(u"\0x", 2)},
        {u"%E9t%E9", u"\u00E9t\u00E9"},           // not UTF-8: the bytes as characters
        {u"\u4E2D%C3%A9", u"\u4E2D\u00C3\u00A9"}, // a wide character keeps the bytes as they are,
        {u"%C3%A9\u4E2D", u"\u00C3\u00A9\u4E2D"}, // also after the escapes
        {u"\u00C3%A9", u"\u00E9"},                // characters up to U+00FF join the bytes read as UTF-8
        {u"\u00FC%C3%A9", u"\u00FC\u00C3\u00A9"}, // and may make them invalid
        {u"%F0%9F%98%80", u"\U0001F600"},
        {u"", u""},
    };
    for (const auto& [Text, Expected] : Cases)
        EXPECT_EQ(zoURLDecode(Text), Expected) << testing::PrintToString(UnicodeString(Text));
    // The encoder leaves é as it is. As the single byte E9 it is no valid UTF-8, so the decoder
    // falls back to bytes as characters and é survives.
    EXPECT_EQ(zoURLDecode(zoURLEncode(u"a b%c/\u00E9#")), u"a b%c/\u00E9#");
}

// Punycode

UnicodeString DecodeLabel(std::string_view AText, TZOLPunycodeStatus& AStatus)
{
    Integer Length = 0;
    // Without a buffer only the length is worked out. A failure ends here with an empty text, and
    // the caller reads the reason from AStatus.
    AStatus = TZOLPunycode::Decode(AText.data(), Integer(AText.size()), Length, nullptr);
    if (AStatus != TZOLPunycodeStatus::Success) return {};
    UnicodeString Result(size_t(Length), u'\0');
    AStatus = TZOLPunycode::Decode(AText.data(), Integer(AText.size()), Length, Result.data());
    // On the second call Length goes in as the room available and comes out as the units written,
    // so both passes have to agree.
    EXPECT_EQ(Length, Integer(Result.size()));
    return Result;
}

std::string EncodeLabel(UnicodeStringView AText, TZOLPunycodeStatus& AStatus)
{
    Integer Length = 0;
    AStatus = TZOLPunycode::Encode(AText, Length, nullptr);
    if (AStatus != TZOLPunycodeStatus::Success) return {};
    std::string Result(size_t(Length), '\0');
    // The buffer has exactly the length found by the first pass, which works because no closing
    // zero is written.
    AStatus = TZOLPunycode::Encode(AText, Length, Result.data());
    EXPECT_EQ(Length, Integer(Result.size()));
    return Result;
}

TEST(Punycode, CodesTheStandardSamples)
{
    // ASCII characters are copied first, then a hyphen, then the digits that place the others:
    // "bücher" gives "bcher", "-" and "kva". Texts without ASCII have no hyphen, and a text of
    // ASCII alone ends in one. The prefix xn-- belongs to whole domains and is absent here.
    const std::pair<UnicodeStringView, std::string_view> Cases[] = {
        {u"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631\u0628\u064A"
         u"\u061F",
         "egbpdaj6bu4bxfgehfvwxn"},
        {u"\u4ED6\u5011\u7232\u4EC0\u9EBD\u4E0D\u8AAA\u4E2D\u6587", "ihqwctvzc91f659drss3x8bo0yb"},
        {u"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b"},
        {u"\u0440\u0444", "p1ai"},
        {u"\u516C\u53F8", "55qx5d"},
        {u"m\u00FCnchen", "mnchen-3ya"},
        {u"Pro\u010Dprost\u011Bnemluv\u00ED\u010Desky", "Proprostnemluvesky-uyb24dma41a"},
        {u"-> $1.00 <-", "-> $1.00 <--"},
        {u"b\u00FCcher", "bcher-kva"},
        {u"my-b\u00FCcher", "my-bcher-95a"},
        {u"", ""},
    };
    for (const auto& [Text, Code] : Cases) {
        TZOLPunycodeStatus Status;
        EXPECT_EQ(EncodeLabel(Text, Status), Code);
        EXPECT_EQ(Status, TZOLPunycodeStatus::Success) << Code;
        EXPECT_EQ(DecodeLabel(Code, Status), Text) << Code;
        EXPECT_EQ(Status, TZOLPunycodeStatus::Success) << Code;
    }
}

TEST(Punycode, ReportsValuesBeyondOneCodeUnitAsOverflow)
{
    // Standard samples that a 32-bit coder takes; with 65535 as the largest value their deltas overflow.
    const std::pair<UnicodeStringView, std::string_view> Cases[] = {
        {u"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
        {u"\u306A\u305C\u307F\u3093\u306A\u65E5\u672C\u8A9E\u3092\u8A71\u3057\u3066\u304F\u308C"
         u"\u306A\u3044\u306E\u304B",
         "n8jok5ay5dzabd5bym9f0cm5685rrjetr6pdxa"},
    };
    TZOLPunycodeStatus Status;
    // Both directions must report the overflow. A wrapped value would silently give a different
    // text.
    for (const auto& [Text, Code] : Cases) {
        (void)EncodeLabel(Text, Status);
        EXPECT_EQ(Status, TZOLPunycodeStatus::Overflow) << Code;
        (void)DecodeLabel(Code, Status);
        EXPECT_EQ(Status, TZOLPunycodeStatus::Overflow) << Code;
    }
    // The decoder adds the insertion position to the next delta, so it refuses some texts near the limit
    // that the encoder still writes.
    EXPECT_EQ(EncodeLabel(u"\uFFFF\u7FFF\uFFFF", Status), "tw0a943xba");
    EXPECT_EQ(Status, TZOLPunycodeStatus::Success);
    (void)DecodeLabel("tw0a943xba", Status);
    EXPECT_EQ(Status, TZOLPunycodeStatus::Overflow);
    (void)DecodeLabel("99999999", Status);
    // "9" is the digit 35, the highest, so the number does not end. Three digits add up to 35 + 35
    // * 35 + 35 * 1225 = 44135, and the fourth would add 428750, far above 65535.
    EXPECT_EQ(Status, TZOLPunycodeStatus::Overflow);
}

TEST(Punycode, RefusesBadInputAndShortBuffers)
{
    const std::pair<std::string_view, TZOLPunycodeStatus> Cases[] = {
        {"bcher-kv", TZOLPunycodeStatus::BadInput}, // the last digit has no end
        {"-kva", TZOLPunycodeStatus::BadInput},     // a hyphen at 0 is no delimiter, and no digit
        {"a\xC3-kva", TZOLPunycodeStatus::BadInput}, {"bcher-k!a", TZOLPunycodeStatus::BadInput},
        {"bcher-", TZOLPunycodeStatus::Success},
    };
    // Only the status is compared. "bcher-" succeeds because nothing has to follow the delimiter.
    for (const auto& [Code, Expected] : Cases) {
        TZOLPunycodeStatus Status;
        (void)DecodeLabel(Code, Status);
        EXPECT_EQ(Status, Expected) << Code;
    }

    // "bücher" has six units, so a buffer of five is one too short.
    Integer Length = 5;
    Char Wide[5];
    EXPECT_EQ(TZOLPunycode::Decode("bcher-kva", 9, Length, Wide), TZOLPunycodeStatus::BigOutput);
    Length = 8;
    char Narrow[8];
    EXPECT_EQ(TZOLPunycode::Encode(u"b\u00FCcher", Length, Narrow), TZOLPunycodeStatus::BigOutput);
    // The code "bcher-kva" has nine characters. Eight are refused above and nine are enough, and
    // with no closing zero the view below needs the length.
    Length = 9;
    char Exact[9];
    EXPECT_EQ(TZOLPunycode::Encode(u"b\u00FCcher", Length, Exact), TZOLPunycodeStatus::Success);
    EXPECT_EQ(std::string_view(Exact, 9), "bcher-kva");
}

TEST(PunycodeDomain, CodesLabelByLabel)
{
    // Only labels with characters beyond ASCII get the prefix. Empty labels and a final dot have
    // to survive, or the domain would change.
    const std::pair<UnicodeStringView, std::string_view> Cases[] = {
        {u"b\u00FCcher.example", "xn--bcher-kva.example"},
        {u"www.m\u00FCnchen.de", "www.xn--mnchen-3ya.de"},
        {u"my-b\u00FCcher", "xn--my-bcher-95a"},
        {u"\u0080`", "xn--`-a"}, // encodes to as many units as a basic label and its delimiter
        {u"\u0080", "xn--a"},    // decodes to as many units as its code
        {u"plain.example.com", "plain.example.com"},
        {u"a..b.", "a..b."},
        {u"", ""},
    };
    for (const auto& [Domain, Code] : Cases) {
        EXPECT_EQ(TZOLPunycode::EncodeDomain(Domain), Code);
        EXPECT_EQ(TZOLPunycode::DecodeDomain(Code), Domain) << Code;
    }
    // The prefix is recognised in any case, while the encoder writes it in lower case.
    EXPECT_EQ(TZOLPunycode::DecodeDomain("XN--bcher-kva.example"), u"b\u00FCcher.example");
    EXPECT_EQ(TZOLPunycode::DecodeDomain("Xn--bcher-kva"), u"b\u00FCcher");
}

TEST(PunycodeDomain, FallsBackToTheSystemCodePage)
{
    // The tests run with the system ANSI code page 1252.
    EXPECT_EQ(TZOLPunycode::EncodeDomain(u"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587.cn"),
              "?????????.cn"); // overflows the coder
    // A label that cannot be decoded keeps its prefix and text, and the byte E9 is read through
    // the code page as é. The rest of the domain is still processed.
    EXPECT_EQ(TZOLPunycode::DecodeDomain("xn--bcher-kv.caf\xE9"), u"xn--bcher-kv.caf\u00E9");
    // A prefix with nothing behind it stays as it is, while "abc-" decodes to plain "abc".
    EXPECT_EQ(TZOLPunycode::DecodeDomain("xn--.xn--abc-"), u"xn--.abc");
    EXPECT_EQ(TZOLPunycode::DecodeDomain("xn-bcher-kva"), u"xn-bcher-kva");
}

// Transliteration

TEST(Translit, ToLatinKeepsTheCaseOfEachLetter)
{
    // Only the first letter of a group takes the capital: "Щ" gives "Sch", and "Ж" gives "Zh" even
    // in a word of capitals. The hard and the soft sign both become an apostrophe, so the way back
    // cannot be exact.
    const std::pair<UnicodeStringView, UnicodeStringView> Cases[] = {
        {u"Щука", u"Schuka"},
        {u"Ёж", u"Yozh"},
        {u"ЖУК", u"ZhUK"},
        {u"Объявление", u"Ob'yavlenie"},
        {u"Й ЙОД", u"I' I'OD"},
        {u"ЬЪ", u"''"},
        {u"Tom и Jerry!", u"Tom i Jerry!"},
        {u"", u""},
    };
    for (const auto& [Cyrillic, Latin] : Cases)
        EXPECT_EQ(TZOLTranslit::ToLatin(Cyrillic), Latin) << testing::PrintToString(UnicodeString(Cyrillic));
}

TEST(Translit, FromLatinTakesTheLongestGroupFirst)
{
    // Groups are taken from the left, the longest that fits: "Sch" is one letter, but "Tsch" is
    // read as "Ts" and "ch". The first letter of a group sets the case. An apostrophe gives the
    // soft sign, so "ob'yom" does not regain its hard sign, and "x" has no counterpart and stays.
    const std::pair<UnicodeStringView, UnicodeStringView> Cases[] = {
        {u"Schuka", u"Щука"},  {u"Yozh", u"Ёж"},  {u"SCHUKA", u"ЩУКА"}, {u"echo", u"ечо"},
        {u"ob'yom", u"обьём"}, {u"i'od", u"йод"}, {u"tsar", u"цар"},    {u"x-ray 42", u"x-раы 42"},
        {u"s", u"с"},          {u"sh", u"ш"},     {u"Tsch", u"Цч"},     {u"", u""},
    };
    for (const auto& [Latin, Cyrillic] : Cases)
        EXPECT_EQ(TZOLTranslit::FromLatin(Latin), Cyrillic) << testing::PrintToString(UnicodeString(Latin));
}

} // namespace
