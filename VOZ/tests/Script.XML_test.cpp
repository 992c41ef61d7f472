/*
 * Exercises the XML item tree, its text and binary readers, its binary writer and the escaping
 * functions. Input is put into memory streams by StreamOf, and written output is taken back as
 * bytes by BytesOf. Whole trees are compared as one string made by Shape. The binary tests use a
 * fixture from disk or join records made by Record, so that a stream can be damaged at a chosen
 * place.
 */
#include "Script.XML.h"

#include "ZOL.Utils.Streams.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The caller owns the stream. It is rewound because writing leaves the position at the end, where
// a reader would find nothing.
std::unique_ptr<TMemoryStream> StreamOf(std::string_view ABytes)
{
    std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Stream->WriteBuffer(ABytes.data(), Int64(ABytes.size()));
    Stream->SetPosition(0);
    return Stream;
}

std::string BytesOf(TMemoryStream* AStream)
{
    // Takes the whole buffer whatever the position is, so no rewind is needed after writing.
    return std::string(static_cast<const char*>(AStream->Memory()), size_t(AStream->GetSize()));
}

std::string ReadFixture(const char* AName)
{
    // A file that cannot be opened gives an empty string and no error, so callers check for that
    // first. Binary mode keeps line-end bytes unchanged.
    std::ifstream File(std::filesystem::path(OVIX_TEST_DATA_DIR) / AName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

// name[text](children...), to compare whole trees at a glance.
std::u16string Shape(const TfsXMLItem* AItem)
{
    std::u16string Result = AItem->Name() + u"[" + AItem->Text() + u"]";
    // A leaf has no parentheses: "b[]" is a childless item, "a[](b[])" has one child.
    if (AItem->Count() == 0) return Result;
    Result += u"(";
    for (Integer I = 0; I < AItem->Count(); ++I)
        Result += (I ? u"," : u"") + Shape(AItem->Items(I));
    return Result + u")";
}

void LoadText(TfsXMLDocument& ADocument, std::string_view AText)
{
    const auto Stream = StreamOf(AText);
    ADocument.LoadFromStream(Stream.get());
}

// A binary record: 16-bit counts with UTF-16LE strings, then the child count.
std::string Record(std::u16string_view AName, std::u16string_view AText, Integer AChildren)
{
    // Record(u"a", u"", 0) takes 10 bytes: 2 for the count, 2 for the letter, 2 for the empty
    // text's count and 4 for the child count.
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    StreamWriteWideStringWithLength(Stream.get(), AName);
    StreamWriteWideStringWithLength(Stream.get(), AText);
    StreamWriteInt32(Stream.get(), AChildren);
    return BytesOf(Stream.get());
}

} // namespace

TEST(ScriptXML, ItemTree)
{
    TfsXMLDocument Document;
    TfsXMLItem* Root = Document.Root();
    EXPECT_EQ(Root->Count(), 0);
    TfsXMLItem* A = Root->Add();
    A->SetName(u"Alpha");
    EXPECT_EQ(A->NameInLowerCase(), u"alpha");
    EXPECT_EQ(Root->Find(u"ALPHA"), 0);
    EXPECT_EQ(Root->Find(u"beta"), -1);
    // FindItem adds an item when the name is missing, so the count grows to 2. The lookup with
    // other case below must give the same item and add nothing.
    TfsXMLItem* B = Root->FindItem(u"beta");
    EXPECT_EQ(Root->Count(), 2);
    EXPECT_EQ(Root->FindItem(u"BETA"), B);

    // AddItem and InsertItem take the item over from its parent.
    B->AddItem(A);
    EXPECT_EQ(A->Parent(), B);
    EXPECT_EQ(Shape(Root), u"[](beta[](Alpha[]))");
    // Moving A back also takes it out of beta, which is childless again in the expected shape.
    Root->InsertItem(0, A);
    EXPECT_EQ(Shape(Root), u"[](Alpha[],beta[])");

    const std::unique_ptr<TfsXMLItem> Copy(TfsXMLItem::Create());
    // Assign copies the children too: the copy still has its two after Root is cleared below.
    Copy->Assign(Root);
    EXPECT_EQ(Shape(Copy.get()), Shape(Root));
    // Deleting an item takes it out of its parent's list, so Root keeps no pointer to it.
    delete A;
    EXPECT_EQ(Shape(Root), u"[](beta[])");
    Root->Clear();
    EXPECT_EQ(Root->Count(), 0);
    EXPECT_EQ(Copy->Count(), 2);
}

TEST(ScriptXML, PropLooksUpAttributesIgnoringCase)
{
    TfsXMLDocument Document;
    TfsXMLItem* Item = Document.Root();
    // The stored text holds the attributes in escaped form and Prop decodes the value it finds.
    // The last value has no closing quote and runs to the end of the text.
    Item->SetText(u"text=\"a&#60;b&quot;\" Err=\"err1\" xerr=\"no\" open=\"rest");
    EXPECT_EQ(Item->Prop(u"TEXT"), u"a<b\"");
    EXPECT_EQ(Item->Prop(u"err"), u"err1");
    EXPECT_EQ(Item->Prop(u"open"), u"rest");
    EXPECT_EQ(Item->Prop(u"missing"), u"");
}

TEST(ScriptXML, TextDocuments)
{
    TfsXMLDocument Document;
    LoadText(Document, "<?xml version=\"1.0\"?>\n<a x=\"1\">\n  <b/>\n  <c y=\"&#62;\"/>\n</a>");
    // The item text keeps "&#62;" as written; only Prop turns it into ">". White space between the
    // tags leaves no items, and the root item itself becomes the document element.
    EXPECT_EQ(Shape(Document.Root()), u"a[x=\"1\"](b[],c[y=\"&#62;\"])");
    EXPECT_EQ(Document.Root()->Items(1)->Prop(u"Y"), u">");

    // Neither the angle brackets nor the inner "--" may end the comment; only "-->" does.
    LoadText(Document, "<?xml?><a><!-- a <comment> -- --><b /></a>");
    EXPECT_EQ(Shape(Document.Root()), u"a[](b[])");

    // Names and texts in UTF-8; the end of the data closes what is open.
    LoadText(Document, "<?xml?><\xc3\xa9 t=\"\xe6\x96\x87\"><d>");
    EXPECT_EQ(Shape(Document.Root()), u"\u00e9[t=\"\u6587\"](d[])");

    const char* Invalid[] = {
        "<a x=\"1\"/>",              // no declaration
        "<?xml?><a><b></a>",         // b never closed
        "<?xml?><a><b x<y/></a>",    // "<" inside a tag
        "<?xml?><a><b",              // tag cut off
        "<?xml?><a><!-- no end </a>" // comment cut off
    };
    // The same document is used after each refused text, so a failed load must leave it able to
    // read again.
    for (const char* Text : Invalid)
        EXPECT_THROW(LoadText(Document, Text), ERaraVozavaInvalidXmlFormat) << Text;
}

TEST(ScriptXML, TextReaderLimits)
{
    TfsXMLDocument Document;
    std::string Deep = "<?xml?>";
    // Opens MaxXMLDepth + 1 items. Leaving them open is no error in itself, as the end of the data
    // closes them, so the depth is the only reason to refuse.
    for (Integer I = 0; I <= MaxXMLDepth; ++I)
        Deep += "<a>";
    EXPECT_THROW(LoadText(Document, Deep), ERaraVozavaInvalidXmlFormat);
    // The value alone is MaxXMLTagSize long, so the name and the quotes push the tag over the
    // limit.
    EXPECT_THROW(LoadText(Document, "<?xml?><a t=\"" + std::string(size_t(MaxXMLTagSize), 'x') + "\"/>"),
                 ERaraVozavaInvalidXmlFormat);
    // Across several read blocks.
    LoadText(Document, "<?xml?><a t=\"" + std::string(10000, 'x') + "\"/>");
    EXPECT_EQ(Document.Root()->Prop(u"t").size(), 10000u);
}

TEST(ScriptXML, TheTextReaderLeavesTheStreamAfterWhatItRead)
{
    const auto Stream = StreamOf("<?xml?><a/>tail");
    TfsXMLDocument Document;
    Document.LoadFromStream(Stream.get());
    // The declaration takes 7 bytes and the element 4, so the position is 11 and "tail" is left
    // for the next reader.
    EXPECT_EQ(Stream->GetPosition(), 11);
}

TEST(ScriptXML, BinaryFormMatchesTheLayout)
{
    const std::string Fixture = ReadFixture("fsxmlbin_sample.bin");
    ASSERT_FALSE(Fixture.empty());
    TfsXMLDocument Document;
    const auto In = StreamOf(Fixture);
    // The same call as for text documents: LoadFromStream recognises the binary form by itself.
    Document.LoadFromStream(In.get());
    EXPECT_EQ(Shape(Document.Root()), u"program[pos=\"1:1\" text=\"a&#60;b\"](var[name=\"\u00e9t\u00e9\"],[],"
                                      u"block[](\u6587[v=\"&#38;quot;\"](leaf[x])))");
    EXPECT_EQ(Document.Root()->Prop(u"text"), u"a<b");

    const std::unique_ptr<TMemoryStream> Out(TMemoryStream::Create());
    Document.SaveToBinaryStream(Out.get());
    // Equal bytes mean that the writer keeps the escaped texts, the order of the children and even
    // the item without name and text.
    EXPECT_EQ(BytesOf(Out.get()), Fixture);
}

TEST(ScriptXML, BinaryFormRefusesDamagedStreams)
{
    const std::string Magic = "FSXMLBIN";
    // In order: a wrong last letter in the mark, a negative child count, one child where two are
    // promised, a huge child count, a second record cut after 7 of its 10 bytes, and a single byte
    // where a 16-bit count should start.
    const std::string Cases[] = {
        "FSXMLBIX" + Record(u"a", u"", 0),
        Magic + Record(u"a", u"", -1),
        Magic + Record(u"a", u"", 2) + Record(u"b", u"", 0),
        Magic + Record(u"a", u"", 0x7FFFFFFF),
        Magic + Record(u"a", u"", 1) + Record(u"b", u"", 0).substr(0, 7),
        Magic + "\x05",
    };
    for (const auto& Bytes : Cases) {
        TfsXMLDocument Document;
        const auto Stream = StreamOf(Bytes);
        // Caught by hand because the message is compared as well: each kind of damage gives the
        // same one.
        try {
            Document.LoadFromBinaryStream(Stream.get());
            ADD_FAILURE() << "loaded";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), u"Invalid Stream Format");
        }
    }

    std::string Deep = Magic;
    // One level too many, each record promising one child. The leaf added after the loop makes the
    // counts add up, so only the depth is wrong.
    for (Integer I = 0; I <= MaxXMLDepth; ++I)
        Deep += Record(u"a", u"", 1);
    Deep += Record(u"a", u"", 0);
    TfsXMLDocument Document;
    const auto Stream = StreamOf(Deep);
    // The Try form returns false where the other raises, and puts the stream back where it
    // started, so that the caller can try another format.
    EXPECT_FALSE(Document.TryLoadFromStream(Stream.get()));
    EXPECT_EQ(Stream->GetPosition(), 0);

    // Three bytes cannot hold the mark of eight, which is a read error and not a format error.
    const auto Short = StreamOf("FSX");
    EXPECT_THROW(Document.LoadFromStream(Short.get()), EReadError);
}

TEST(ScriptXML, TheWriterRefusesTextsTheFormCannotHold)
{
    TfsXMLDocument Document;
    Document.Root()->SetName(u"a");
    // One character more than a 16-bit count can express; 65535 below is the longest text that
    // fits.
    Document.Root()->Add()->SetText(UnicodeString(65536, u'x'));
    const std::unique_ptr<TMemoryStream> Out(TMemoryStream::Create());
    EXPECT_THROW(Document.SaveToBinaryStream(Out.get()), EWriteError);
    Document.Root()->Items(0)->SetText(UnicodeString(65535, u'x'));
    // Drops whatever the refused save had already written, so that the next one starts with an
    // empty stream.
    Out->SetSize(0);
    Document.SaveToBinaryStream(Out.get());
    Out->SetPosition(0);
    TfsXMLDocument Copy;
    Copy.LoadFromStream(Out.get());
    EXPECT_EQ(Copy.Root()->Items(0)->Text().size(), 65535u);
}

TEST(ScriptXML, Escaping)
{
    // The ampersand of a text that looks like a reference is escaped itself: "&quot;" is stored as
    // "&#38;quot;" and decodes once, back to "&quot;" and not to a quote.
    const struct
    {
        const char16_t* Plain;
        const char16_t* Escaped;
    } RoundTrips[] = {
        {u"a<b>c", u"a&#60;b&#62;c"},
        {u"&#65;", u"&#38;#65;"},
        {u"&quot;", u"&#38;quot;"},
        {u"\"\r\n", u"&#34;&#13;&#10;"},
        {u"", u""},
    };
    for (const auto& Case : RoundTrips) {
        EXPECT_EQ(StrToXML(Case.Plain), Case.Escaped);
        EXPECT_EQ(XMLToStr(Case.Escaped), Case.Plain);
    }
    // Text stored by older writers: lone ampersands, entities and hexadecimal references.
    const struct
    {
        // "&#$41;" is hexadecimal 41, decimal 65, the letter A. References without digits or
        // without a semicolon stay as they are, and so does "&amp;".
        const char16_t* Stored;
        const char16_t* Decoded;
    } Stored[] = {{u"a & b", u"a & b"}, {u"&quot;x&quot;", u"\"x\""}, {u"&#$41;", u"A"},
                  {u"&#x;", u"&#x;"},   {u"&#65", u"&#65"},           {u"&amp;", u"&amp;"}};
    for (const auto& Case : Stored)
        EXPECT_EQ(XMLToStr(Case.Stored), Case.Decoded);
}
