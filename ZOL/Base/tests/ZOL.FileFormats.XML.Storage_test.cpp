/*
 * Checks how an XML tree is saved to streams and files and loaded back. Trees built in memory
 * become bytes through SavedXML or SaveToFile, come back through LoadedXML, LoadFromStream or
 * CreateFromFile, and are compared as exact bytes, node values or whole trees. Failures take two
 * routes: errors in the text being read stay in LoadError beside the part of the tree already
 * built, while writer errors and malformed binary data are raised. Nodes belong to their document,
 * so raw node pointers last only until it is reloaded or freed, unless a node is detached first.
 */
#include "ZOL.FileFormats.XML.h"

#include "RTL.Strings.h"
#include "TestFolder.h"
#include "XMLTestDocuments.h"
#include "ZOL.Log.h"
#include "ZOL.Utils.FileSystem.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// No line break at the end: the writer puts one before the root, so an empty document saves as
// exactly these characters.
constexpr const char* Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

TXMLDocumentPtr SkinDocument()
{
    TXMLDocumentPtr Document = NewXMLDocument();
    TZOLXMLNode* Skin = Document->Add(u"skin");
    Skin->Attributes()->AddInteger(u"version", 1);
    Skin->Add(u"item")->SetNodeValue(u"x");
    return Document;
}

// ---- Saving ----

TEST(XMLDocumentSaving, WritesTextAsTheWriterLaysItOut)
{
    TXMLDocumentPtr Document = SkinDocument();
    EXPECT_EQ(SavedXML(*Document),
              std::string(Declaration) + "\r\n<skin version=\"1\">\r\n\t<item>x</item>\r\n</skin>");
    EXPECT_EQ(SavedXML(*Document, TZOLXMLDocumentSettings::Text(false, false)),
              std::string(Declaration) + "\r\n<skin version=\"1\"><item>x</item></skin>");

    // The value comes before the children; an empty node ends with "/>"; a name keeps its colon.
    TXMLDocumentPtr Mixed = NewXMLDocument();
    TZOLXMLNode* Root = Mixed->Add(u"p:a");
    // The value mixes a character that has an entity with one that XML 1.0 forbids: '<' becomes
    // its entity, while U+0001 becomes the seven plain characters _x0001_.
    Root->SetNodeValue(u"t<\x01");
    Root->Add(u"e");
    EXPECT_EQ(SavedXML(*Mixed, TZOLXMLDocumentSettings::Text(false, false)),
              std::string(Declaration) + "\r\n<p:a>t&lt;_x0001_<e/></p:a>");
    EXPECT_EQ(SavedXML(*NewXMLDocument(), TZOLXMLDocumentSettings::Text(true, false)), Declaration);
}

TEST(XMLDocumentSaving, RaisesWriterErrors)
{
    // The document accepts two roots because of the argument, but the writer does not: once the
    // first root is closed, a second start tag is refused, and the message carries the state and
    // token as numbers.
    TXMLDocumentPtr Two = NewXMLDocument(true);
    Two->Add(u"a");
    Two->Add(u"b");
    try {
        (void)SavedXML(*Two);
        ADD_FAILURE();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"Invalid state (FState = 1, AToken = 2)");
    }
    TXMLDocumentPtr Unnamed = NewXMLDocument();
    Unnamed->Add(u"a")->Add(u"");
    TTestStream Stream;
    EXPECT_THROW(Unnamed->SaveToStream(&Stream), EAssertionFailed);
    // Outside the error state the text before the failure still reaches the stream.
    EXPECT_EQ(Stream.Bytes(), std::string(Declaration) + "\r\n<a");
}

// ---- Loading ----

TEST(XMLDocumentLoading, BuildsTheTreeFromText)
{
    EXPECT_EQ(LoadedXML("<a>")->Count(), 0);
    EXPECT_EQ(LoadedXML("<a>")->LoadError(), nullptr);
    EXPECT_EQ(LoadedXML("<a/>")->Nodes(0)->NodeName(), u"a");

    TXMLDocumentPtr Document = LoadedXML(
        "<?xml version=\"1.0\"?><!-- c --><r a=\" 1 \" b='&lt;'><?pi x?><t>  x  </t><c>x<![CDATA[y]]></c>"
        "<p:e xmlns:p=\"urn:p\"/><w> </w></r>");
    ASSERT_EQ(Document->Count(), 1);
    TZOLXMLNode* R = Document->Nodes(0);
    EXPECT_EQ(R->Attributes()->GetValue(u"a"), u" 1 ");
    EXPECT_EQ(R->Attributes()->GetValue(u"b"), u"<");
    // The processing instruction leaves no node, so the four are t, c, p:e and w. Element text is
    // trimmed, which turns the single blank in w into an empty value, while attribute values keep
    // their blanks. In c the CDATA section replaces the text before it: x, then y, ends as y.
    ASSERT_EQ(R->Count(), 4);
    EXPECT_EQ(R->Nodes(0)->NodeValue(), u"x");
    EXPECT_EQ(R->Nodes(1)->NodeValue(), u"y");
    EXPECT_EQ(R->Nodes(2)->NodeName(), u"p:e");
    EXPECT_EQ(R->Nodes(2)->Attributes()->Items(0)->Name, u"xmlns:p");
    EXPECT_EQ(R->Nodes(3)->NodeValue(), u"");
    EXPECT_EQ(Document->LoadError(), nullptr);

    // U+0001 comes back as the literal text it was saved as.
    TXMLDocumentPtr Control = NewXMLDocument();
    Control->Add(u"a")->SetNodeValue(u"\x01");
    EXPECT_EQ(LoadedXML(SavedXML(*Control))->Nodes(0)->NodeValue(), u"_x0001_");
}

// The text breaks off with a mismatch: b is still open when the end tag of a arrives on the second
// line. Both nodes stay in the tree, and the same message must appear in LoadError and in the log.
TEST(XMLDocumentLoading, KeepsThePartialTreeAndReportsTheReaderError)
{
    const UnicodeString LogName = zoGetTempFileName(u"xmllog");
    zoSetLogFileName(LogName);
    TXMLDocumentPtr Document = LoadedXML("<a>\n  <b></a>");
    zoSetLogFileName(u"");

    ASSERT_EQ(Document->Count(), 1);
    EXPECT_EQ(Document->Nodes(0)->Nodes(0)->NodeName(), u"b");
    const EZOLXMLException* Error = Document->LoadError();
    ASSERT_NE(Error, nullptr);
    EXPECT_EQ(Error->LineNumber(), 2);
    EXPECT_GT(Error->LinePosition(), 0);
    EXPECT_NE(Error->Message().find(u" Line 2, position"), UnicodeString::npos)
        << UTF8Encode(Error->Message());

    std::ifstream File(UTF8Encode(LogName), std::ios::binary);
    const std::string Log((std::istreambuf_iterator<char>(File)), {});
    zoDeleteFile(LogName);
    EXPECT_NE(Log.find("E/XML:\t[EZOLXMLException] " + UTF8Encode(Error->Message())), std::string::npos)
        << Log;

    // Loading again starts afresh.
    TTestStream Good("<a/>");
    Document->LoadFromStream(&Good);
    EXPECT_EQ(Document->LoadError(), nullptr);
}

TEST(XMLDocumentLoading, AnErrorMetWhileTheTextIsDecodedEndsTheLoadLikeAnyOther)
{
    // The text is decoded only when its value is asked for; the bad byte lies beyond the first buffer.
    TXMLDocumentPtr Document = LoadedXML("<a><b/>" + std::string(20000, 'x') + "\xBE</a>");
    // The byte 0xBE is a UTF-8 continuation byte with no lead byte, and it comes after 7 + 20,000
    // good bytes. The nodes built before it stay, but the value of a is empty, without even the
    // characters that could be decoded.
    ASSERT_EQ(Document->Count(), 1);
    EXPECT_EQ(Document->Nodes(0)->Count(), 1);
    EXPECT_EQ(Document->Nodes(0)->NodeValue(), u"");
    ASSERT_NE(Document->LoadError(), nullptr);
    EXPECT_NE(Document->LoadError()->Message().find(u"Invalid character in the given encoding."),
              UnicodeString::npos);
}

// Loaded nodes and attributes share the names their document read; the names must live as long as any
// node of the load, and renaming one must leave the others alone.
TEST(XMLDocumentLoading, LoadedNamesOutliveTheDocumentAndRenameOnTheirOwn)
{
    const std::string Text = "<a-rather-long-root><a-rather-long-child an-attribute-name='v1'/>"
                             "<a-rather-long-child an-attribute-name='v2'/></a-rather-long-root>";
    TXMLDocumentPtr Document = LoadedXML(Text);
    TZOLXMLNode* First = Document->Nodes(0)->Nodes(0);
    TZOLXMLNode* Second = Document->Nodes(0)->Nodes(1);
    // The new name is read from the node being renamed, so the setter must not let go of the old
    // name before it has taken the new one.
    First->SetNodeName(First->NodeName());
    First->Attributes()->Rename(u"an-attribute-name", u"renamed");
    Second->SetNodeName(u"x");
    EXPECT_EQ(First->NodeName(), u"a-rather-long-child");
    EXPECT_EQ(First->Attributes()->Items(0)->Name, u"renamed");
    EXPECT_EQ(Second->Attributes()->Items(0)->Name, u"an-attribute-name");

    // Detached, then the document reloaded and freed: the detached node keeps its names.
    Second->SetParent(nullptr);
    // Detaching hands Second over to the test, so neither the reload nor the reset frees it. The
    // old root has one child left by now, so finding a second child below shows that the load
    // built a new tree. First went with the old one and must not be used from here on.
    TTestStream Again(Text);
    Document->LoadFromStream(&Again);
    EXPECT_EQ(Document->Nodes(0)->Nodes(1)->NodeName(), u"a-rather-long-child");
    Document.reset();
    EXPECT_EQ(Second->NodeName(), u"x");
    EXPECT_EQ(Second->Attributes()->Items(0)->Name, u"an-attribute-name");
    EXPECT_EQ(Second->Attributes()->GetValue(u"an-attribute-name"), u"v2");
    delete Second;
}

TEST(XMLDocumentLoading, TakesSeveralRootsOnlyWhenAllowed)
{
    TXMLDocumentPtr One = LoadedXML("<a/><b/>");
    EXPECT_EQ(One->Count(), 1);
    EXPECT_NE(One->LoadError(), nullptr);
    TXMLDocumentPtr Two = LoadedXML("<a/><b/>", true);
    EXPECT_EQ(Two->Count(), 2);
    EXPECT_EQ(Two->LoadError(), nullptr);
}

TEST(XMLDocumentLoading, PicksTheFormBySignature)
{
    TXMLDocumentPtr Document = SkinDocument();
    Document->Nodes(0)->SetNodeValue(u"  padded  ");
    for (const TZOLXMLDocumentSettings& Settings :
         {TZOLXMLDocumentSettings::Default(), TZOLXMLDocumentSettings::Binary()}) {
        TTestStream Stream("prefix" + SavedXML(*Document, Settings));
        // Loading starts at the stream's current position, here behind the six bytes of prefix,
        // and the signature is looked for there, not at the start of the stream.
        Stream.SetPosition(6);
        TXMLDocumentPtr Loaded = NewXMLDocument();
        Loaded->LoadFromStream(&Stream);
        // Text values lose their blanks; the binary form keeps everything.
        EXPECT_EQ(Loaded->Nodes(0)->NodeValue(), Settings.TextFormat ? u"padded" : u"  padded  ");
        EXPECT_EQ(Loaded->Equals(Document.get()), !Settings.TextFormat);
    }
    // A text that starts with a binary signature is taken as binary.
    EXPECT_THROW((void)LoadedXML("SXML<a/>"), Exception);
    // The signature decides alone, so the markup behind it is read as binary data, and the failure
    // is raised instead of being kept in LoadError.
    EXPECT_THROW((void)LoadedXML("BXML<a/>"), Exception);
}

// ---- Files ----

using XMLDocumentFiles = TTestFolder;

TEST_F(XMLDocumentFiles, SavesAndLoadsFiles)
{
    TXMLDocumentPtr Document = SkinDocument();
    Document->SaveToFile(At("a.xml"));
    Document->SaveToFile(At("a.sxml"), TZOLXMLDocumentSettings::Binary());
    EXPECT_EQ(Content("a.xml").substr(0, 5), "<?xml");
    EXPECT_EQ(Content("a.sxml").substr(0, 4), "SXML");
    for (const char* Name : {"a.xml", "a.sxml"}) {
        TXMLDocumentPtr Loaded(TZOLXMLDocument::CreateFromFile(At(Name)));
        EXPECT_TRUE(Loaded->Equals(Document.get())) << Name;
    }
    EXPECT_FALSE(Exists("a.xml.tmp"));

    // A file that does not exist gives an empty document, not an error, so a caller cannot tell
    // the two apart from LoadError.
    TXMLDocumentPtr Missing(TZOLXMLDocument::CreateFromFile(At("missing.xml")));
    EXPECT_EQ(Missing->Count(), 0);
    EXPECT_EQ(Missing->LoadError(), nullptr);
}

TEST_F(XMLDocumentFiles, LeavesTheTargetAloneWhenSavingFails)
{
    Put("a.xml", "<old/>");
    // More than one buffer of text reaches the temporary file before the nameless node fails.
    TXMLDocumentPtr Document = NewXMLDocument();
    TZOLXMLNode* Root = Document->Add(u"root");
    Root->SetNodeValue(UnicodeString(300000, u'x'));
    Root->Add(u"");
    EXPECT_THROW(Document->SaveToFile(At("a.xml")), EAssertionFailed);
    EXPECT_EQ(Content("a.xml"), "<old/>");
    EXPECT_FALSE(Exists("a.xml.tmp"));

    // The replacement itself fails.
    SetFileOperationFaultHook([](const char* AStep) { return std::string_view(AStep) != "rename"; });
    // The hook answers false for the rename step alone, so the temporary file is already written
    // when the save fails; the old target must survive and the temporary file must go.
    EXPECT_THROW(SkinDocument()->SaveToFile(At("a.xml")), EFCreateError);
    SetFileOperationFaultHook(nullptr);
    EXPECT_EQ(Content("a.xml"), "<old/>");
    EXPECT_FALSE(Exists("a.xml.tmp"));

    EXPECT_THROW(SkinDocument()->SaveToFile(At("missing/a.xml")), EFileStreamError);
    // A file that happens to have the temporary name is left alone.
    Put("a.xml.tmp", "mine");
    SkinDocument()->SaveToFile(At("a.xml"));
    EXPECT_EQ(Content("a.xml.tmp"), "mine");
    SkinDocument()->SaveToFile(At("a.xml"));
    EXPECT_EQ(Content("a.xml").substr(0, 5), "<?xml");
}

} // namespace
