/*
 * Feeds byte strings to the XML text reader and compares the resulting trace of nodes, in which an
 * error is an entry that starts with "!", to check how bytes become characters. The tests go from
 * the choice of an encoding by the first bytes, through the switch to a declared one, to bytes
 * that do not decode, the limit on decoded characters and reads of different sizes. UTF16LE and
 * UTF16BE turn UTF-8 literals into the two-byte inputs.
 */
#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Encoding.h"
#include "XMLTestReader.h"
#include "ZOL.Utils.Encodings.h"

#include <gtest/gtest.h>

namespace {

// Writes the low byte first and no byte-order mark; a case that needs one puts it in front. A
// character beyond U+FFFF is two code units and so gives four bytes.
std::string UTF16LE(std::string_view AUTF8)
{
    std::string Bytes;
    for (Char C : UTF8ToString(AUTF8)) {
        Bytes += char(C & 0xFF);
        Bytes += char(C >> 8);
    }
    return Bytes;
}

std::string UTF16BE(std::string_view AUTF8)
{
    std::string Bytes;
    for (Char C : UTF8ToString(AUTF8)) {
        Bytes += char(C >> 8);
        Bytes += char(C & 0xFF);
    }
    return Bytes;
}

TEST(XMLReaderInput, ChoosesTheEncodingByByteOrderMark)
{
    struct TCase
    {
        std::string Bytes;
        std::string Expected;
    };
    // UTF-16 is also recognized without a mark, by the zero bytes next to the first characters. FF
    // FE with two zeros behind it must not pass for the UTF-16 mark it starts with. The explicit
    // length 4 is needed because the literals hold zero bytes, which would end a plain C string.
    const TCase Cases[] = {
        {"\xEF\xBB\xBF<a>\xC3\xA9</a>", "<a> | T:\xC3\xA9 | </a>"},
        {"<a>\xC3\xA9</a>", "<a> | T:\xC3\xA9 | </a>"},
        {"<?xml version='1.0'?><a>\xC3\xA9</a>", "X:version='1.0' | <a> | T:\xC3\xA9 | </a>"},
        {"\xFF\xFE" + UTF16LE("<a>\xC3\xA9</a>"), "<a> | T:\xC3\xA9 | </a>"},
        {UTF16LE("<?xml version='1.0' encoding='utf-16'?><a>\xE2\x82\xAC</a>"),
         "X:version='1.0' encoding='utf-16' | <a> | T:\xE2\x82\xAC | </a>"},
        {UTF16BE("<a>\xC3\xA9</a>"), "<a> | T:\xC3\xA9 | </a>"},
        {std::string("\xFF\xFE\x00\x00", 4), "!Not implemented"},
        {std::string("<\x00\x00\x00", 4), "!Not implemented"},
        {std::string("\x00<\x00\x00", 4), "!Not implemented"},
        {"\xFE\xFF" + UTF16BE("<a/>"), "!Not implemented"},
        {std::string("\x00\x00\x00<", 4), "!Not implemented"},
        {"\x4C\x6F\xA7\x94", "!UnknownEncoding: ebcdic Line 1, position 1"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(XMLTrace(Case.Bytes), Case.Expected) << testing::PrintToString(Case.Bytes);
}

TEST(XMLReaderInput, SwitchesToTheDeclaredEncoding)
{
    // C0 is never valid in UTF-8, so the value and the text decode only if the declared encoding
    // has taken over by then.
    EXPECT_EQ(XMLTrace("<?xml version='1.0' encoding='windows-1251'?><a b='\xC0'>\xC0\xE1</a>"),
              "X:version='1.0' encoding='windows-1251' | <a b=\xD0\x90> | T:\xD0\x90\xD0\xB1 | </a>");
    EXPECT_EQ(XMLTrace("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a>\xE9</a>"),
              "X:version=\"1.0\" encoding=\"ISO-8859-1\" | W:\\n | <a> | T:\xC3\xA9 | </a>");
    // Bytes that the provisional decoder could not read stand for one character each, so the declared
    // encoding takes over right behind the declaration.
    EXPECT_TRUE(XMLTrace("<?xml version='1.0\xC3\xA9' encoding='windows-1252'?><a>\xE9</a>")
                    .ends_with(" encoding='windows-1252' | <a> | T:\xC3\xA9 | </a>"));
    // A multi-byte code page, one byte per read so that its characters arrive in pieces.
    EXPECT_EQ(XMLTrace("<?xml version='1.0' encoding='shift_jis'?><a>\x93\xFA\x96\x7B</a>",
                       TZOLXMLReaderSettings::Default(), 1),
              "X:version='1.0' encoding='shift_jis' | <a> | T:\xE6\x97\xA5\xE6\x9C\xAC | </a>");

    TZOLXMLReaderSettings Settings = TZOLXMLReaderSettings::Default();
    // An encoding from the settings needs no declaration: 0x80 is the euro sign in code page 1252
    // and would be invalid as UTF-8.
    Settings.Encoding = TZOLEncodings::Get(1252);
    EXPECT_EQ(XMLTrace("<a>\x80</a>", Settings), "<a> | T:\xE2\x82\xAC | </a>");
}

TEST(XMLReaderInput, AByteOrderMarkFixesTheEncodingAgainstTheDeclaration)
{
    struct TCase
    {
        std::string Bytes;
        std::string Expected;
    };
    // The error points at the declared name, and the mark is not counted: 30 characters stand
    // before iso-8859-1, which gives position 31, and 11 before utf-8 on the second line, which
    // gives 12.
    const TCase Cases[] = {
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='iso-8859-1'?><a>\xC3\xA9</a>",
         "!The encoding 'iso-8859-1' in the XML declaration does not match the document's byte-order mark. "
         "Line 1, position 31"},
        {"\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?><a>\xC3\xA9</a>",
         "X:version='1.0' encoding='UTF-8' | <a> | T:\xC3\xA9 | </a>"},
        {"\xFF\xFE" + UTF16LE("<?xml version='1.0'\n encoding='utf-8'?><a/>"),
         "!The encoding 'utf-8' in the XML declaration does not match the document's byte-order mark. "
         "Line 2, position 12"},
        {"\xFF\xFE" + UTF16LE("<?xml version='1.0' encoding='UTF-16'?><a>\xE2\x82\xAC</a>"),
         "X:version='1.0' encoding='UTF-16' | <a> | T:\xE2\x82\xAC | </a>"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(XMLTrace(Case.Bytes), Case.Expected) << testing::PrintToString(Case.Bytes);
}

TEST(XMLReaderInput, RefusesBytesTheEncodingCannotDecode)
{
    // A stray byte, an overlong form, an encoded surrogate and a sequence cut off by the end of
    // the input are refused at their first byte, right behind the three characters of the tag. The
    // trace holds the error alone, without the start tag.
    for (const char* Bytes : {"<a>\xFF</a>", "<a>\xC0\xAF</a>", "<a>\xED\xA0\x80</a>", "<a>\xC3"})
        EXPECT_EQ(XMLTrace(Bytes), "!Invalid character in the given encoding. Line 1, position 4") << Bytes;
    EXPECT_EQ(XMLTrace("<a>xyz\xF0\x9F\x98</a>"),
              "<a> | !Invalid character in the given encoding. Line 1, position 7");
    EXPECT_EQ(XMLTrace("<?xml version='1.0' encoding='shift_jis'?><a>\xFF\xFF</a>"),
              "X:version='1.0' encoding='shift_jis' | !Invalid character in the given encoding. Line 1, "
              "position 46");

    // Declared before the reader that uses it, so it is destroyed after the reader.
    std::unique_ptr<TChunkStream> Stream(
        TChunkStream::Create("<?xml version='1.0' encoding='no-such'?><a/>", 100));
    std::unique_ptr<TZOLXMLTextReader> Reader(
        TZOLXMLTextReader::Create(TZOLXMLReaderSettings::Default(), Stream.get()));
    EXPECT_THROW(Reader->Read(), EEncodingError);
    EXPECT_EQ(Reader->ReadState(), TZOLXMLReadState::Error);
    // Once an exception has left the reader in its error state, a further Read returns false and
    // does not throw again.
    EXPECT_FALSE(Reader->Read());
}

TEST(XMLReaderInput, LimitsTheDecodedCharacters)
{
    TZOLXMLReaderSettings Settings = TZOLXMLReaderSettings::Default();
    Settings.MaxCharactersInDocument = 100;
    // 3 + 93 + 4 characters make exactly 100, which is still allowed, and the extra blank below
    // makes 101. With the 21 characters of the declaration, 72 are left for the text.
    const std::string Document = "<a>" + std::string(93, 'x') + "</a>";
    EXPECT_EQ(XMLTrace(Document, Settings), "<a> | T:" + std::string(93, 'x') + " | </a>");
    // Characters decoded before the declaration and decoded again after it count once.
    EXPECT_EQ(XMLTrace("<?xml version='1.0'?><a>" + std::string(72, 'x') + "</a>", Settings),
              "X:version='1.0' | <a> | T:" + std::string(72, 'x') + " | </a>");
    EXPECT_EQ(XMLTrace(Document + " ", Settings),
              "!The input document has exceeded a limit set by MaxCharactersInDocument.");
}

// A document with every construct, long enough to pass through many buffer fills, reads the same however
// the stream cuts it.
TEST(XMLReaderInput, ReadsTheSameWhateverTheReadSizes)
{
    std::string Document =
        "\xEF\xBB\xBF<?xml version='1.0'?>\r\n<!DOCTYPE r [<!ENTITY e 'x'>]>\r\n<r xmlns:p='urn:p'>";
    // Gives every read size something to cut apart: four-byte characters, CR LF pairs, a CR alone,
    // references, and a "]]" that does not end its section. The 9000 characters of a long element
    // exceed even the largest chunk.
    for (int I = 0; I < 400; ++I) {
        const std::string N = std::to_string(I);
        Document += "<p:item id='" + N + "' text=\"a&amp;b&#x1F600;\r\n\tc\" " + "flag='" + N + N + N + "'>";
        Document += "text \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 &lt;" + N + "&gt;\r\n";
        Document += "<![CDATA[cdata ]] " + N + "]]><!-- comment " + N + " --><?pi " + N + "?>";
        Document += std::string(size_t(I % 37), ' ') + "</p:item>\r";
        if (I % 50 == 0) Document += "<long>" + std::string(9000, char('a' + I % 26)) + "</long>";
    }
    Document += "</r>";

    const std::string Whole = XMLTrace(Document);
    // With an error in this trace the comparisons below could agree on a document that was read
    // only in part.
    ASSERT_EQ(Whole.find(" | !"), std::string::npos) << Whole.substr(Whole.find(" | !") - 200);
    for (Int64 Chunk : {1, 2, 3, 7, 100, 4095, 8191, 8193})
        EXPECT_EQ(XMLTrace(Document, TZOLXMLReaderSettings::Default(), Chunk), Whole) << Chunk;

    // The three bytes of the UTF-8 mark give way to the UTF-16 one, which the declaration cannot
    // contradict as it names no encoding. Reads of 5 bytes split the two-byte units.
    const std::string UTF16 = "\xFF\xFE" + UTF16LE(Document.substr(3));
    EXPECT_EQ(XMLTrace(UTF16, TZOLXMLReaderSettings::Default(), 5), Whole);
}

} // namespace
