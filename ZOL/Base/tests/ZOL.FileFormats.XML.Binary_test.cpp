/*
 * Checks how XML documents are written to and read from two binary forms, SXML and BXML.
 * Hand-assembled bytes are loaded through LoadedXML or LoadError and compared with a small
 * document built in code, and documents saved with the Binary settings are compared with the
 * expected bytes. SXML, a tree followed by a table of the names it refers to by index, is covered
 * in both directions; BXML, which holds its names in place, is covered for reading. Damaged inputs
 * pin down the exception class, the message and the byte offset.
 */
#include "ZOL.FileFormats.XML.h"

#include "RTL.Strings.h"
#include "XMLTestDocuments.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A root "a" with the attribute b = "c", as both forms store it.
const std::string SXMLExample =
    BytesOf({0x53, 0x58, 0x4D, 0x4C, 8,    0,    0,    0,    0,    0,    0,    0,   0x01,
             0x00, 0x01, 0x01, 0x01, 0x01, 0x63, 0x00, 0x02, 0x01, 0x61, 0x01, 0x62});
// The node count takes 4 bytes, a name is a 2-byte length and its characters, then come the flags
// (1 for attributes) and a 4-byte attribute count. A value's 2-byte length counts code units, so
// "c" is 1, 0, 0x63, 0.
const std::string BXMLExample =
    BytesOf({0x42, 0x58, 0x4D, 0x4C, 1, 0, 0, 0, 1, 0, 0x61, 0x01, 1, 0, 0, 0, 1, 0, 0x62, 1, 0, 0x63, 0});

TXMLDocumentPtr ExampleDocument()
{
    TXMLDocumentPtr Document = NewXMLDocument();
    Document->Add(u"a")->Attributes()->Add(u"b", u"c");
    return Document;
}

// What loading the bytes raises: the exception class and message, or empty. The document is kept.
std::string LoadError(const std::string& ABytes, TXMLDocumentPtr* ADocument = nullptr)
{
    TXMLDocumentPtr Document = NewXMLDocument();
    TTestStream Stream(ABytes);
    std::string Result;
    try {
        Document->LoadFromStream(&Stream);
    } catch (const Exception& E) {
        Result = UTF8Encode(E.ClassName() + u": " + E.Message());
    }
    if (ADocument) *ADocument = std::move(Document);
    return Result;
}

// ---- SXML ----

TEST(XMLBinaryForm, WritesTheDocumentedBytes)
{
    // Behind the signature and the 8-byte tree size of 8 come one node, name index 0, flags 1 for
    // attributes, one attribute, name index 1, value length 1 and 0x63 0x00. The table then lists
    // 2 names, each behind its length.
    EXPECT_EQ(SavedXML(*ExampleDocument(), TZOLXMLDocumentSettings::Binary()), SXMLExample);
    // An empty document still has a tree of one byte, the child count 0, and a table with the name
    // count 0.
    EXPECT_EQ(SavedXML(*NewXMLDocument(), TZOLXMLDocumentSettings::Binary()),
              BytesOf({0x53, 0x58, 0x4D, 0x4C, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // A value of 200 code units has the length bytes C8 01; a repeated name is stored once, names that
    // differ in letter case each keep their own entry.
    TXMLDocumentPtr Document = NewXMLDocument();
    TZOLXMLNode* Root = Document->Add(u"n");
    Root->SetNodeValue(UnicodeString(200, u'v'));
    Root->Add(u"n")->Attributes()->Add(u"N", u"");
    const std::string Bytes = SavedXML(*Document, TZOLXMLDocumentSettings::Binary());
    // Child count 1, name index 0, flags 6 (2 for children, 4 for a value), then 200 as its low
    // seven bits 0x48 with the continuation bit, and 1 for the remaining 128. The zeros only stand
    // for the room that 200 two-byte code units take.
    const std::string Tree = BytesOf({0x01, 0x00, 0x06, 0xC8, 0x01}) + std::string(400, '\0');
    ASSERT_GT(Bytes.size(), 12 + Tree.size());
    for (size_t I = 0; I < 400; I += 2)
        EXPECT_EQ(Bytes[12 + 5 + I], 'v');
    EXPECT_EQ(Bytes.substr(12, 5), Tree.substr(0, 5));
    // Behind the value: child count 1, name index 0 again for the inner "n", flags 1, one
    // attribute with name index 1 and value length 0, then the table.
    EXPECT_EQ(Bytes.substr(12 + 405),
              BytesOf({0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x02, 0x01, 'n', 0x01, 'N'}));
}

TEST(XMLBinaryForm, ReadsTheDocumentedBytesFromAnyStream)
{
    const TXMLDocumentPtr Expected = ExampleDocument();
    EXPECT_TRUE(LoadedXML(SXMLExample)->Equals(Expected.get()));
    TBytesStream Memory(TBytes(SXMLExample.begin(), SXMLExample.end()));
    TXMLDocumentPtr Document = NewXMLDocument();
    Document->LoadFromStream(&Memory);
    EXPECT_TRUE(Document->Equals(Expected.get()));
    // The stream is left where the string table begins.
    EXPECT_EQ(Memory.GetPosition(), 20);
}

TEST(XMLBinaryForm, KeepsEveryCodeUnitOfValues)
{
    TXMLDocumentPtr Document = NewXMLDocument(true);
    TZOLXMLNode* Root = Document->Add(u"r");
    // A text load would trim the outer blanks and turn CR LF into LF. The binary form stores plain
    // code units, so even surrogates without a partner must come back.
    Root->SetNodeValue(u" \r\n\xD800 x\xDFFF ");
    Root->Attributes()->Add(u"empty", u"");
    Root->Attributes()->Add(u"tab", u"\t");
    Root->Add(u"");
    Document->Add(u"second");
    const TXMLDocumentPtr Loaded = LoadedXML(SavedXML(*Document, TZOLXMLDocumentSettings::Binary()), true);
    EXPECT_TRUE(Loaded->Equals(Document.get()));
    EXPECT_EQ(Loaded->Nodes(0)->Attributes()->Count(), 2);
}

TEST(XMLBinaryForm, RejectsDamagedData)
{
    // Puts a header with the right tree size before a tree and a name table, so that only the part
    // under test is damaged. Just the lowest of the eight size bytes is set, which limits the
    // trees to 255 bytes.
    const auto SXML = [](std::initializer_list<int> ATree, std::initializer_list<int> ATable) {
        const std::string Tree = BytesOf(ATree);
        std::string Result = "SXML" + std::string(8, '\0') + Tree + BytesOf(ATable);
        Result[4] = char(Tree.size());
        return Result;
    };
    const std::initializer_list<int> AB = {0x02, 0x01, 'a', 0x01, 'b'};
    struct TCase
    {
        std::string Bytes;
        std::string Error;
    };
    // A bad name index or an overlong integer is reported where it begins, a count that is too
    // large where it ends. The tree starts at 12, so the index 5 behind the child count is at 13,
    // while the child count FF FF FF FF 07 gives 2147483647 and the offset 17. Integers carry
    // seven bits a byte, so a fifth byte above 0x0F does not fit into 32 bits. The attribute count
    // -1 comes up as the list's capacity error, and a value longer than the data as a read error.
    const TCase Cases[] = {
        {SXML({0x01, 0x00, 0x00}, AB), ""},
        {SXMLExample.substr(0, 10), "EReadError: Stream read error"},
        {SXMLExample.substr(0, 24), "EReadError: Stream read error"},
        {"SXML" + BytesOf({0x40, 0, 0, 0, 0, 0, 0, 0, 0}),
         "EZOLXMLDocument: Damaged binary XML data at offset 4: the tree size 64 exceeds the data"},
        {"SXML" + BytesOf({0, 0, 0, 0, 0, 0, 0, 0x80}),
         "EZOLXMLDocument: Damaged binary XML data at offset 4: the tree size -9223372036854775808 exceeds "
         "the data"},
        {SXML({0x01, 0x05, 0x00}, AB), "EZOLXMLDocument: Damaged binary XML data at offset 13: the name "
                                       "index 5 is outside the string table of 2 "
                                       "names"},
        {SXML({0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}, AB),
         "EZOLXMLDocument: Damaged binary XML data at offset 13: the name index -1 is outside the string "
         "table of 2 "
         "names"},
        {SXML({0xFF, 0xFF, 0xFF, 0xFF, 0x07}, AB), "EZOLXMLDocument: Damaged binary XML data at offset 17: "
                                                   "the child count 2147483647 exceeds the data"},
        {SXML({0x01, 0x00, 0x01, 0xFF, 0xFF, 0x03}, AB),
         "EZOLXMLDocument: Damaged binary XML data at offset 18: the attribute count 65535 exceeds the data"},
        {SXML({0x01, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, AB),
         "EListError: List capacity out of bounds (-1)"},
        {SXML({0x01, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x7F}, AB),
         "EZOLXMLDocument: Damaged binary XML data at offset 19: the child count 268435455 exceeds the data"},
        {SXML({0x01, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}, AB), "EReadError: Stream read error"},
        {SXML({0x01, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, AB),
         "EZOLXMLDocument: Damaged binary XML data at offset 15: a variable-length integer exceeds 32 bits"},
        {SXML({0x01, 0x00, 0x04, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, AB),
         "EZOLXMLDocument: Damaged binary XML data at offset 15: a variable-length integer exceeds 32 bits"},
        {SXML({0x01, 0x00, 0x00}, {0x7F}),
         "EZOLXMLDocument: Damaged binary XML data at offset 16: the name count 127 exceeds the data"},
        {SXML({0x01, 0x00, 0x00}, {0x01, 0x05, 'a'}), "EReadError: Stream read error"},
        {SXML({0x02, 0x00, 0x00, 0x01, 0x00}, AB), "EZOLXMLDocument: Only one Root available"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(LoadError(Case.Bytes), Case.Error);

    // What was read before the damage stays.
    TXMLDocumentPtr Partial;
    (void)LoadError(SXML({0x01, 0x00, 0x06, 0x01, 'x', 0x00, 0x02, 0x01, 0x00, 0x00, 0x01, 0x09}, AB),
                    &Partial);
    ASSERT_EQ(Partial->Count(), 1);
    EXPECT_EQ(Partial->Nodes(0)->NodeValue(), u"x");
    // The second child counts although its own attribute count, 9, is the damage: a node joins the
    // tree before its attributes are read.
    ASSERT_EQ(Partial->Nodes(0)->Count(), 2);
    EXPECT_EQ(Partial->Nodes(0)->Nodes(0)->NodeName(), u"b");
    EXPECT_EQ(Partial->Nodes(0)->Nodes(1)->NodeName(), u"a");
}

// Code that called itself once for each level would need 100000 nested calls here, in reading, in
// writing and in freeing the documents at the end.
TEST(XMLBinaryForm, ReadsAndFreesVeryDeepTrees)
{
    // Every level is one node with one child: name index, flags, count.
    std::string Tree = BytesOf({0x01});
    for (Integer I = 0; I < 100000; ++I)
        Tree += BytesOf({0x00, 0x02, 0x01});
    Tree += BytesOf({0x00, 0x00});
    std::string Bytes = "SXML" + std::string(8, '\0') + Tree + BytesOf({0x01, 0x01, 'n'});
    const Int64 Size = Int64(Tree.size());
    // The tree has 300003 bytes, too many for one size byte. Copying the integer as it lies in
    // memory gives the form's byte order on a little-endian machine.
    std::memcpy(Bytes.data() + 4, &Size, sizeof(Size));
    TXMLDocumentPtr Document = LoadedXML(Bytes);
    EXPECT_EQ(SavedXML(*Document, TZOLXMLDocumentSettings::Binary()), Bytes);
    // Unindented: indentation would make the text quadratic in the depth.
    EXPECT_EQ(LoadedXML(SavedXML(*Document, TZOLXMLDocumentSettings::Text(false, false)))->Nodes(0)->Count(),
              1);
}

// ---- BXML ----

TEST(XMLLegacyBinaryForm, ReadsTheDocumentedBytes)
{
    EXPECT_TRUE(LoadedXML(BXMLExample)->Equals(ExampleDocument().get()));

    // A node with flags 0; a node value longer than an attribute value can be.
    const UnicodeString Long(70000, u'L');
    // Two top nodes: "e" has no flags, so nothing follows it, and "v" has flag 4, so a value with
    // a 4-byte length comes next.
    std::string Bytes = "BXML" + BytesOf({2, 0, 0, 0, 1, 0, 'e', 0x00, 1, 0, 'v', 0x04});
    const Integer Length = Integer(Long.size());
    Bytes.append(reinterpret_cast<const char*>(&Length), 4);
    Bytes.append(reinterpret_cast<const char*>(Long.data()), Long.size() * 2);
    const TXMLDocumentPtr Document = LoadedXML(Bytes, true);
    ASSERT_EQ(Document->Count(), 2);
    EXPECT_EQ(Document->Nodes(0)->NodeValue(), u"");
    EXPECT_EQ(Document->Nodes(0)->Attributes()->Count(), 0);
    EXPECT_EQ(Document->Nodes(1)->NodeValue(), Long);

    // The largest attribute value the form holds.
    Bytes = "BXML" + BytesOf({1, 0, 0, 0, 1, 0, 'a', 0x01, 1, 0, 0, 0, 1, 0, 'b', 0xFF, 0xFF});
    Bytes += std::string(65535 * 2, 'A');
    EXPECT_EQ(LoadedXML(Bytes)->Nodes(0)->Attributes()->GetValue(u"b").size(), 65535u);
}

TEST(XMLLegacyBinaryForm, RejectsDamagedData)
{
    struct TCase
    {
        std::string Bytes;
        std::string Error;
    };
    // The node count is signed, and -1 reads as an empty document just as 0 does. A count that is
    // too large is reported behind its own four bytes: at 8 for the nodes, at 16 for the
    // attributes of "a" (4 + 4 + 2 + 1 + 1 + 4). The attribute count -2 gets as far as the list,
    // which refuses it as a capacity.
    const TCase Cases[] = {
        {"BXML" + BytesOf({0, 0, 0, 0}), ""},
        {"BXML" + BytesOf({0xFF, 0xFF, 0xFF, 0xFF}), ""},
        {BXMLExample.substr(0, 20), "EReadError: Stream read error"},
        {"BXML" + BytesOf({0xFF, 0xFF, 0xFF, 0x7F, 1, 0}),
         "EZOLXMLDocument: Damaged binary XML data at offset 8: the child count 2147483647 exceeds the data"},
        {"BXML" + BytesOf({1, 0, 0, 0, 1, 0, 'a', 0x01, 0xFF, 0xFF, 0x00, 0x00}),
         "EZOLXMLDocument: Damaged binary XML data at offset 16: the attribute count 65535 exceeds the data"},
        {"BXML" + BytesOf({1, 0, 0, 0, 1, 0, 'a', 0x01, 0xFE, 0xFF, 0xFF, 0xFF}),
         "EListError: List capacity out of bounds (-2)"},
        {"BXML" + BytesOf({1, 0, 0, 0, 1, 0, 'a', 0x04, 0xFF, 0xFF, 0xFF, 0x7F}),
         "EReadError: Stream read error"},
        {"BXML" + BytesOf({1, 0, 0, 0, 0xFF, 0xFF, 'a'}), "EReadError: Stream read error"},
        {"BXML" + BytesOf({2, 0, 0, 0, 1, 0, 'a', 0x00, 1, 0, 'b', 0x00}),
         "EZOLXMLDocument: Only one Root available"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(LoadError(Case.Bytes), Case.Error);
}

} // namespace
