// A document's text load builds what the text reader makes of the same bytes, with the same errors,
// whether the buffer loader takes the input or leaves it to the reader.

#include "ZOL.FileFormats.XML.h"

#include "XMLReaderReference.h"
#include "XMLTestDocuments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads ABytes from a stream in place in memory and from one read through, with and without several
// roots, and compares each load with the reader's.
void ExpectLoadedAsByTheReader(const std::string& ABytes)
{
    for (const bool Multiple : {false, true})
        for (const bool InMemory : {true, false}) {
            TXMLDocumentPtr Document = NewXMLDocument(Multiple);
            if (InMemory) {
                TCustomMemoryStream Stream(ABytes.data(), Int64(ABytes.size()));
                Document->LoadFromStream(&Stream);
                if (!Document->LoadError() && ABytes.size() >= 4) {
                    EXPECT_EQ(Stream.GetPosition(), Int64(ABytes.size()));
                }
            } else {
                TTestStream Stream(ABytes);
                Document->LoadFromStream(&Stream);
            }
            EXPECT_EQ(DifferenceFromReader(*Document, ABytes), "")
                << ABytes << (Multiple ? " (several roots)" : "") << (InMemory ? " (in memory)" : "");
        }
}

const std::string Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

TEST(XMLBufferLoader, BuildsTheReadersTree)
{
    const std::vector<std::string> Documents = {
        "<a/>",
        "<a></a>",
        Declaration + "<skin version=\"1\">\r\n\t<item a='1' b = \"2\"\tc\n=\r\n'3'>x</item>\r\n</skin>\r\n",
        "\xEF\xBB\xBF<a b=\"1\"/>",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8' standalone='yes'?><a/>",
        "<?xml version=\"1.0\"?><a/>",
        "<?xml version=\"1.0\" standalone=\"no\" ?>\n<!-- c --><a/><!-- d -->\n",
        // Text: trimmed, line ends as LF, the last text of an element wins, whitespace alone passed over.
        "<a>  x\r\ny\rz  <b/>  </a>",
        "<a>one<!-- c -->two</a>",
        "<a>one<b/>two</a>",
        "<a>one<![CDATA[ <two>\r\n]] ]]></a>",
        "<a>one<![CDATA[]]></a>",
        "<a> \t\r\n </a>",
        "<a>x" + std::string(5000, ' ') + "<!---->" + std::string(5000, ' ') + "</a>",
        "<a>" + std::string(20000, 'x') + "&amp;" + std::string(20000, 'y') + "</a>",
        "<a b=\"" + std::string(20000, 'v') + "&#x41;\"/>",
        // References in text and values.
        "<a b=\"&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x1F600;&#xD800;&#0;\">&lt;&gt;&amp;&apos;&quot;</a>",
        "<a>&#32;&#9;&#10;</a>",
        "<a>x&#32;</a>",
        "<a>&#1;</a>",
        "<a>&#x1F600;</a>",
        "<a b='a & b &c; &am'>a & b &unknown; &</a>",
        "<a>&#;</a>",
        "<a>&#x;</a>",
        "<a>&#X41;</a>",
        "<a>&#99999999999;</a>",
        "<a>&#x110000;</a>",
        "<a>&#65</a>",
        "<a b='x\ty\nz\r\nw\rv'/>",
        "<a b='\"' c=\"'\" d='>'/>",
        // Names.
        "<p:a :b='1' c:d:e='2'><p:a/></p:a>",
        "<\xC3\xA9l\xC3\xA9ment \xC3\xA9='\xC3\xA9\xF0\x9F\x98\x80'>\xE2\x82\xAC</\xC3\xA9l\xC3\xA9ment>",
        "<a\xF0\x9F\x98\x80/>",
        "<1a/>",
        "<a b='1'c='2'/>",
        "<a b/>",
        "<a b='1/>",
        "<a/ >",
        "<a></a >",
        "<a></ a>",
        "<a></ab>",
        "<ab></a>",
        "<a></a\xC3\xA9>",
        "<a><b></a></b>",
        // Outside the element.
        "",
        "   ",
        "<!-- only -->",
        "x<a/>",
        "<a/>x",
        "<a/><b/>",
        "<a/>&amp;",
        "<?pi x?><a/>",
        "<a/><?pi x?>",
        "<a><?pi x?></a>",
        "<!DOCTYPE a><a/>",
        "<a><!DOCTYPE a></a>",
        "  <?xml version='1.0'?><a/>",
        "<?xml version='1.0' encoding='iso-8859-1'?><a b='\xE9'>\xE9</a>",
        "<?xml version='1.0' encoding='us-ascii'?><a>\xC3\xA9</a>",
        "<?xml version='1.0' encoding='nonsense'?><a/>",
        "\xEF\xBB\xBF<?xml version='1.0' encoding='iso-8859-1'?><a/>",
        "<?xml encoding='utf-8'?><a/>",
        "<?xml version='1.0'encoding='utf-8'?><a/>",
        "<?xml version='1\xC3\xA9'?><a/>",
        "<?xml?><a/>",
        "<?xml-stylesheet href='x'?><a/>",
        // Comments and CDATA.
        "<a><!-- a -- b --></a>",
        "<a><!-- a ---></a>",
        "<a><!- a --></a>",
        "<a><![CDATA[x]]]></a>",
        "<a><![CDATA[x</a>",
        "<a><![CDAT[x]]></a>",
        "<![CDATA[x]]><a/>",
        "<a>]]></a>",
        "<a>]]]</a>",
        // Characters outside what the reader takes.
        "<a>\x01</a>",
        "<a b='\x01'/>",
        "<a><!--\x01--></a>",
        "<a><![CDATA[\x01]]></a>",
        std::string("<a>\0</a>", 8),
        "<a>\xEF\xBF\xBE</a>",
        "<a b='\xEF\xBF\xBE'/>",
        "<a><!--\xEF\xBF\xBE--></a>",
        "<a>\xC0\xAF</a>",
        "<a>\xED\xA0\x80</a>",
        "<a>\xF4\x90\x80\x80</a>",
        "<a>\xC3</a>",
        "<a>\xC3",
        "<a b='<'/>",
        // Ends too early.
        "<a",
        "<a b",
        "<a b=",
        "<a b='1'",
        "<a>",
        "<a>x",
        "<a></a",
        "<a><!-- x",
        "<a>x&#6",
        // Other encodings.
        BytesOf({0xFF, 0xFE, '<', 0, 'a', 0, '/', 0, '>', 0}),
        BytesOf({0xFE, 0xFF, 0, '<', 0, 'a', 0, '/', 0, '>'}),
        BytesOf({'<', 0, 'a', 0, '/', 0, '>', 0}),
        BytesOf({0, '<', 0, 'a', 0, '/', 0, '>'}),
    };
    for (const std::string& Document : Documents)
        ExpectLoadedAsByTheReader(Document);
}

TEST(XMLBufferLoader, BuildsTheReadersTreeOfADeepDocument)
{
    std::string Document;
    for (int I = 0; I < 3000; ++I)
        Document += "<e" + std::to_string(I % 7) + " i='" + std::to_string(I) + "'>t" + std::to_string(I);
    for (int I = 2999; I >= 0; --I)
        Document += "</e" + std::to_string(I % 7) + ">";
    ExpectLoadedAsByTheReader(Document);
    ExpectLoadedAsByTheReader(Document.substr(0, Document.size() - 1));
}

// Names that follow one another only for a while (each element's and attribute's name is tried first as
// the one that came after the same name last time), one a prefix of another, values of every length
// (past the arena's small pieces too), more attributes than fit with their node in one piece, and more
// children than a small list holds.
std::string DocumentOfChangingNames()
{
    const char* const Elements[] = {"item", "items", "it", "p:item", "\xC3\xADtem"};
    const char* const Attributes[] = {"name", "names", "n", "value", "v", "valueAndMore"};
    std::string Document = "<root>\n";
    for (int I = 0; I < 400; ++I) {
        const std::string Element = Elements[(I / 3 + I % 2) % 5];
        Document += "\t<" + Element;
        for (int A = 0; A < (I * 7) % 24; ++A) {
            const std::string Value = std::string(size_t(I * 13 + A * 31) % (I % 50 == 0 ? 700 : 90), 'x');
            Document += " " + std::string(Attributes[(A + I / 5) % 6]) + "=\"" + Value +
                        (A % 9 == 4 ? "&amp;" : "") + "\"";
        }
        if (I % 4 == 0) {
            Document += "/>\n";
            continue;
        }
        Document += ">";
        for (int C = 0; C < I % 3; ++C)
            Document += "<" + Element + " n='" + std::to_string(C) + "'/>";
        Document += std::to_string(I) + "</" + Element + ">\n";
    }
    return Document + "</root>";
}

TEST(XMLBufferLoader, BuildsTheReadersTreeOfNamesThatChange)
{
    const std::string Document = DocumentOfChangingNames();
    ExpectLoadedAsByTheReader(Document);
    ExpectLoadedAsByTheReader(Document.substr(0, Document.size() / 2));
}

// The nodes, attributes and texts of a load share pieces of memory: each is freed and replaced on its own
// as those built one by one are.
TEST(XMLBufferLoader, ALoadedTreeTakesEditsAsABuiltOne)
{
    const std::string Bytes = DocumentOfChangingNames();
    const auto Edited = [&](bool AByTheBufferLoader) {
        TXMLDocumentPtr Document = NewXMLDocument(!AByTheBufferLoader);
        TCustomMemoryStream Stream(Bytes.data(), Int64(Bytes.size()));
        Document->LoadFromStream(&Stream);
        std::vector<TZOLXMLNode*> Nodes;
        Document->Enum([&](TZOLXMLNode* ANode) { Nodes.push_back(ANode); }, true);
        for (size_t I = 0; I < Nodes.size(); ++I) {
            TZOLXMLNode* Node = Nodes[I];
            TZOLXMLAttributes* Attributes = Node->Attributes();
            for (Integer A = 0; A < Attributes->Count(); ++A)
                Attributes->Items(A)->Value = UnicodeString(size_t(A * 5 + I) % 40, u'y');
            if (Attributes->Count() > 0) Attributes->Delete(0);
            Attributes->Add(u"added", UnicodeString(I % 300, u'z'));
            Node->SetNodeValue(UnicodeString(I % 7, u'w'));
            Node->Add(u"child")->SetNodeValue(u"c");
        }
        // Descendants first: a node's children come after it.
        for (size_t I = Nodes.size(); I-- > 1;)
            if (I % 3 == 0) delete Nodes[I];
        return SavedXML(*Document);
    };
    EXPECT_EQ(Edited(true), Edited(false));
}

} // namespace
