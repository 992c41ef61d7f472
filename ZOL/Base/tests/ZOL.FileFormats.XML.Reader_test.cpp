/*
 * Checks the XML text reader together with the name table and the namespace manager that it can be
 * seen to work with. Many tests pass a whole document through XMLTrace and compare the resulting
 * line, which lists the nodes in order and ends with the error if there is one. The others step
 * the reader with Read, MoveToNextAttribute or Skip and look at what the line does not show, such
 * as namespaces, positions and the read state. In these the stream, and any shared name table, is
 * declared before the reader, so that it is destroyed after it.
 */
#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Conversions.h"
#include "XMLTestReader.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A document and its trace, whose entries are separated by " | ". Tags appear as tags; T: is text,
// D: a CDATA section, C: a comment, X: the XML declaration and ? a processing instruction. W: is
// white space, and S: is white space kept by xml:space='preserve'. An entry with '!' is the error
// that ended the reading. Line ends and tabs in values are written as \n and \t.
struct TTraceCase
{
    std::string Document;
    std::string Expected;
};

void ExpectTraces(const std::vector<TTraceCase>& ACases,
                  const TZOLXMLReaderSettings& ASettings = TZOLXMLReaderSettings::Default())
{
    // A mismatch does not stop the loop, so one run shows every failing case, each with its
    // document.
    for (const TTraceCase& Case : ACases)
        EXPECT_EQ(XMLTrace(Case.Document, ASettings), Case.Expected) << Case.Document;
}

// The default settings with a single switch turned off. The result is a separate object that
// callers may change further.
TZOLXMLReaderSettings WithoutNamespaces()
{
    TZOLXMLReaderSettings Settings = TZOLXMLReaderSettings::Default();
    Settings.SupportNamespaces = false;
    return Settings;
}

// ---- Name table and namespace manager ----

TEST(XMLNameTable, AtomisesEveryNameOnce)
{
    std::unique_ptr<TZOLXMLNameTable> Table(TZOLXMLNameTable::Create());
    // An atom is a pointer to the stored name. The checks below compare the pointers, which is
    // what makes equal names cheap to recognise.
    TZOLXMLAtom Abc = Table->Add(u"abc");
    const Char Buffer[] = u"xabcx";
    EXPECT_EQ(Table->Add(u"abc"), Abc);
    // Start 1 and length 3 pick "abc" out of "xabcx". The name is not followed by a terminator
    // there, so the table has to go by the length.
    EXPECT_EQ(Table->Add(Buffer, 1, 3), Abc);
    EXPECT_EQ(Table->Get(u"abc"), Abc);
    // Names of the same first character and length, one after the other, keep their own atoms.
    TZOLXMLAtom Abd = Table->Add(u"abd");
    EXPECT_NE(Abd, Abc);
    EXPECT_EQ(Table->Add(Buffer, 1, 3), Abc);
    EXPECT_EQ(Table->Add(u"abd"), Abd);
    // Names differ by case, so "ABC" is stored on its own instead of yielding the atom of "abc".
    EXPECT_EQ(*Table->Add(u"ABC"), u"ABC");
    // For an unknown name Get gives an empty name and Find gives null, so only Find tells a
    // missing name from the empty one. Find comes second and still fails, which shows that Get
    // adds nothing.
    EXPECT_EQ(*Table->Get(u"never"), u"");
    EXPECT_EQ(Table->Find(u"never"), nullptr);
    EXPECT_EQ(Table->Get(u""), Table->Add(u""));

    // The hash depends on the characters alone, not on where they are stored or what follows them.
    EXPECT_EQ(TZOLXMLNameTable::HashOf(u"xabcx" + 1, 3), TZOLXMLNameTable::HashOf(u"abc", 3));
    // A fresh table has 256 slots: find a name whose first slot is that of "ab".
    const Cardinal AbSlot = TZOLXMLNameTable::HashOf(u"ab", 2) & 0xFF;
    // The mask 0xFF gives the first slot only while there are 256 slots. With another count the
    // search below would find a name that does not collide, and the test would prove nothing.
    ASSERT_EQ(Table->SlotCount(), 256);
    // Stays empty until a name is found; the conditions of all three loops test it, so the first
    // hit ends them together.
    UnicodeString Other;
    for (Char C1 = u'a'; C1 <= u'z' && Other.empty(); ++C1)
        for (Char C2 = u'a'; C2 <= u'z' && Other.empty(); ++C2)
            for (Char C3 = u'a'; C3 <= u'z' && Other.empty(); ++C3) {
                // The array has no terminator, hence the explicit length of 3 wherever it is used.
                const Char Name[] = {C1, C2, C3};
                if ((TZOLXMLNameTable::HashOf(Name, 3) & 0xFF) == AbSlot) Other.assign(Name, 3);
            }
    // There are 26 * 26 * 26 = 17,576 names to try for one slot in 256, so coming out empty points
    // to a poor hash.
    ASSERT_FALSE(Other.empty());
    TZOLXMLAtom Ab = Table->Add(u"ab");
    TZOLXMLAtom Collision = Table->Add(Other);
    // Both names want the same first slot. Each must still get its own atom, and the two lookups
    // below must find the right one whichever took the slot.
    EXPECT_NE(Ab, Collision);
    EXPECT_EQ(Table->Get(u"ab"), Ab);
    EXPECT_EQ(Table->Get(Other), Collision);
}

TEST(XMLNameTable, GrowsWithItsNamesAndKeepsTheirAtoms)
{
    // Numbered names are what a document with many distinct names holds; their hashes must differ, or
    // the runs of taken slots grow with the names however many slots there are.
    constexpr Integer Count = 100000;
    std::unique_ptr<TZOLXMLNameTable> Table(TZOLXMLNameTable::Create());
    std::vector<TZOLXMLAtom> Atoms;
    std::set<Cardinal> Hashes;
    for (Integer I = 0; I < Count; ++I) {
        const UnicodeString Name = u"n" + IntToStr(I);
        Atoms.push_back(Table->Add(Name));
        // Equal hashes collapse into one entry, so the size of the set is the number of different
        // hashes.
        Hashes.insert(TZOLXMLNameTable::HashOf(Name.data(), Integer(Name.size())));
    }
    // At least two slots for each name, here 200,000 or more, leaves half of them or more free
    // however many names come in.
    EXPECT_GE(Table->SlotCount(), 2 * Count);
    // More than 99,900 different hashes for the 100,000 names: a few chance matches are allowed, a
    // pattern that makes numbered names coincide is not.
    EXPECT_GT(Integer(Hashes.size()), Count - 100);
    // Steps of 997 take 101 names spread from 0 to 99,700, so early names that lived through each
    // growth are checked along with late ones.
    for (Integer I = 0; I < Count; I += 997) {
        EXPECT_EQ(Table->Get(u"n" + IntToStr(I)), Atoms[size_t(I)]);
        // Reads through the pointer handed out long before. Growing may rearrange the slots but
        // must not move or free the names.
        EXPECT_EQ(*Atoms[size_t(I)], u"n" + IntToStr(I));
    }
}

TEST(XMLNamespaceManager, ResolvesPrefixesByScope)
{
    std::unique_ptr<TZOLXMLNameTable> Table(TZOLXMLNameTable::Create());
    std::unique_ptr<TZOLXMLNamespaceManager> Manager(TZOLXMLNamespaceManager::Create(Table.get()));
    // "xml" and "xmlns" are bound before anything is declared. An unknown prefix gives the empty
    // name, not null, so the result can be dereferenced at once.
    EXPECT_EQ(*Manager->LookupNamespace(u"xml"), ZOLXMLReservedNsXml);
    EXPECT_EQ(*Manager->LookupNamespace(u"xmlns"), ZOLXMLReservedNsXmlNs);
    EXPECT_EQ(*Manager->LookupNamespace(u"p"), u"");
    // No scope has been pushed yet, so there is none to leave, and the call reports this instead
    // of failing.
    EXPECT_FALSE(Manager->PopScope());

    Manager->PushScope();
    Manager->AddNamespace(u"p", u"urn:2");
    Manager->PushScope();
    Manager->AddNamespace(u"p", u"urn:3");
    // A second declaration of a prefix in the same scope replaces the first. Leaving the scope
    // must then bring back "urn:2" from the scope outside, not the replaced "urn:3".
    Manager->AddNamespace(u"p", u"urn:3b");
    EXPECT_EQ(*Manager->LookupNamespace(u"p"), u"urn:3b");
    EXPECT_TRUE(Manager->PopScope());
    EXPECT_EQ(*Manager->LookupNamespace(u"p"), u"urn:2");
    EXPECT_TRUE(Manager->PopScope());
    EXPECT_EQ(*Manager->LookupNamespace(u"p"), u"");

    try {
        Manager->AddNamespace(u"xmlns", u"urn:x");
        // Reached only when the call above did not throw.
        FAIL();
    } catch (const EZOLXMLArgumentException& E) {
        EXPECT_EQ(E.Message(), u"Prefix 'xmlns' is reserved for use by XML.");
    }
    // Unlike "xmlns", the prefix "xml" may be declared, but only with its own namespace. The last
    // line of the test does so and must not throw.
    try {
        Manager->AddNamespace(u"xml", u"urn:x");
        FAIL();
    } catch (const EZOLXMLArgumentException& E) {
        EXPECT_EQ(E.Message(),
                  u"Prefix 'xml' is reserved for use by XML and can be mapped only to namespace name "
                  u"'http://www.w3.org/XML/1998/namespace'.");
    }
    Manager->AddNamespace(u"xml", ZOLXMLReservedNsXml);
}

TEST(XMLNamespaceManager, KeepsScopesOnceTheDictionaryTakesOver)
{
    std::unique_ptr<TZOLXMLNameTable> Table(TZOLXMLNameTable::Create());
    std::unique_ptr<TZOLXMLNamespaceManager> Manager(TZOLXMLNamespaceManager::Create(Table.get()));
    Manager->PushScope();
    Manager->AddNamespace(u"p", u"urn:outer");
    // Each round opens a scope with one new prefix, which puts 20 declarations between the outer
    // "p" and the inner one that follows.
    for (int I = 0; I < 20; ++I) {
        Manager->PushScope();
        Manager->AddNamespace(u"q" + IntToStr(I), u"urn:q");
    }
    Manager->PushScope();
    // Hides a declaration made 21 scopes further out. Leaving the scope has to restore that one,
    // not simply forget the prefix.
    Manager->AddNamespace(u"p", u"urn:inner");
    EXPECT_EQ(*Manager->LookupNamespace(u"p"), u"urn:inner");
    EXPECT_TRUE(Manager->PopScope());
    EXPECT_EQ(*Manager->LookupNamespace(u"p"), u"urn:outer");
    EXPECT_EQ(*Manager->LookupNamespace(u"q19"), u"urn:q");
    // Undoes the 20 scopes of the loop but not the first one pushed. That is why "p" still
    // resolves at the end while "q0" is gone.
    for (int I = 0; I < 20; ++I)
        EXPECT_TRUE(Manager->PopScope());
    EXPECT_EQ(*Manager->LookupNamespace(u"q0"), u"");
    EXPECT_EQ(*Manager->LookupNamespace(u"p"), u"urn:outer");
}

// ---- Nodes ----

TEST(XMLReader, ReportsEveryNodeKind)
{
    // In content both CR LF and a lone CR become one LF: "\r\nx\ry\n" gives "\nx\ny\n". In
    // attribute values a literal tab or line end becomes a space, CR LF a single one, while a tab
    // written as &#9; stays a tab. A DOCTYPE yields no node, and an entity declared in it is not
    // expanded, so &e; stays text. A ']' inside a comment, a quoted value or a processing
    // instruction does not end the internal subset.
    ExpectTraces({
        {"<a/>", "<a/>"},
        {"<a></a>", "<a> | </a>"},
        {"<?xml version='1.0'?><a x='1' y=\"2\">hi<b/></a>",
         "X:version='1.0' | <a x=1 y=2> | T:hi | <b/> | </a>"},
        {"<a>x &amp; y &lt;&gt;&apos;&quot;</a>", "<a> | T:x & y <>'\" | </a>"},
        {"<a>x &nbsp; y & z &amp</a>", "<a> | T:x &nbsp; y & z &amp | </a>"},
        {"<a>&#x1F600;&#65;&#x42;</a>", "<a> | T:\xF0\x9F\x98\x80"
                                        "AB | </a>"},
        {"<a>\r\nx\ry\n</a>", "<a> | T:\\nx\\ny\\n | </a>"},
        {"<a><![CDATA[a]b]]c]]></a>", "<a> | D:a]b]]c | </a>"},
        {"<a><![CDATA[<&\r\n>]]></a>", "<a> | D:<&\\n> | </a>"},
        {"<a><!--a-b--><!----></a>", "<a> | C:a-b | C: | </a>"},
        {"<?pi?><a/>", "?pi: | <a/>"},
        {"<?pi  x y ?><a/>", "?pi:x y  | <a/>"},
        {"<?pi-x?><a/>", "?pi-x: | <a/>"},
        {"<?xml-stylesheet href='a'?><a/>", "?xml-stylesheet:href='a' | <a/>"},
        {"<?xml version='2.5' encoding='utf-8' standalone='yes' ?><a/>",
         "X:version='2.5' encoding='utf-8' standalone='yes' | <a/>"},
        {"<!DOCTYPE a SYSTEM 'a.dtd'><a/>", "<a/>"},
        {"<!DOCTYPE a PUBLIC 'p' \"s\" [<!ENTITY e 'x'>]><a>&e;</a>", "<a> | T:&e; | </a>"},
        {"<!DOCTYPE a [<!-- ] -->]><a/>", "<a/>"},
        {"<!DOCTYPE a [<!ENTITY e ']'><?pi ]?>] ><a/>", "<a/>"},
        {"<!DOCTYPE a><a/>", "<a/>"},
        {" <a> <b/>\n</a> ", "W:  | <a> | W:  | <b/> | W:\\n | </a> | W: "},
        {"<a> \r\n\t </a>", "<a> | W: \\n\\t  | </a>"},
        // The TABs that indent a line, behind characters that a line end or a reference moved back.
        {"<a>x\r\n\t\ty&amp;\t\tz\r\n\t\t</a>", "<a> | T:x\\n\\t\\ty&\\t\\tz\\n\\t\\t | </a>"},
        {"<a>\r\n\t\t<b/>\t\t\r\n\t</a>", "<a> | W:\\n\\t\\t | <b/> | W:\\t\\t\\n\\t | </a>"},
        {"<a b='1&#9;2' c='x\ty' d='p\r\nq\rr\ns' e=\"'>\" f='\"'/>",
         "<a b=1\\t2 c=x y d=p q r s e='> f=\"/>"},
        {"<a b='&lt;&#60;'/>", "<a b=<</>"},
    });
}

TEST(XMLReader, AppliesTheWhitespaceSettings)
{
    TZOLXMLReaderSettings Settings = TZOLXMLReaderSettings::Default();
    Settings.IgnoreWhitespace = true;
    // Dropping applies to white space outside the reach of xml:space='preserve'; inside it the
    // nodes come out as S:. An inner 'default' brings the dropping back until that element ends,
    // as the space behind </b> shows. The attribute is recognised with white space around its
    // value, yet reported with it. White space written as &#32; is dropped too.
    ExpectTraces(
        {
            {"<a> <b/> </a>", "<a> | <b/> | </a>"},
            {"<a xml:space='preserve'> <b/> </a>", "<a xml:space=preserve> | S:  | <b/> | S:  | </a>"},
            {"<a xml:space=' preserve\t'><b xml:space='default'> </b> </a>",
             "<a xml:space= preserve > | <b xml:space=default> | </b> | S:  | </a>"},
            {"<a>&#32;</a>", "<a> | </a>"},
        },
        Settings);

    // Without namespace support xml:space is an attribute like any other, so it no longer protects
    // the white space.
    Settings = WithoutNamespaces();
    Settings.IgnoreWhitespace = true;
    ExpectTraces({{"<a xml:space='preserve'> <b/> </a>", "<a xml:space=preserve> | <b/> | </a>"}}, Settings);

    Settings = TZOLXMLReaderSettings::Default();
    Settings.IgnoreComments = true;
    Settings.IgnoreProcessingInstructions = true;
    // Both kinds are dropped before the root as well as inside it, which leaves the two tags
    // alone.
    ExpectTraces({{"<!--c--><?p x?><a><!--c--><?p?></a>", "<a> | </a>"}}, Settings);
}

TEST(XMLReader, SplitsNamesAtTheColonWithNamespaces)
{
    // Covers a prefixed root, a default namespace, attributes with a bound, a missing and an
    // unbound prefix, and a child that cancels the default.
    const std::string Document =
        "<p:a xmlns:p='urn:p' xmlns='urn:d' p:x='1' y='2' q:z='3'><b/><c xmlns=''/></p:a>";
    std::unique_ptr<TChunkStream> Stream(TChunkStream::Create(Document, 1 << 20));
    std::unique_ptr<TZOLXMLTextReader> Reader(
        TZOLXMLTextReader::Create(TZOLXMLReaderSettings::Default(), Stream.get()));
    ASSERT_TRUE(Reader->Read());
    // This refers to the reader's current node, so it is used only before the reader moves on.
    TZOLXMLNodeData& A = Reader->CurrentNode();
    EXPECT_EQ(*A.LocalName, u"a");
    EXPECT_EQ(*A.Prefix, u"p");
    EXPECT_EQ(*A.NamespaceURI, u"urn:p");
    EXPECT_EQ(Reader->GetAttribute(u"x", u"urn:p"), u"1");
    // An attribute without a prefix is in no namespace, even where a default one is declared. So
    // "y" is found under the empty namespace and not under "urn:d", for which the result is an
    // empty string.
    EXPECT_EQ(Reader->GetAttribute(u"y", u""), u"2");
    EXPECT_EQ(Reader->GetAttribute(u"y", u"urn:d"), u"");
    EXPECT_EQ(Reader->GetAttribute(u"x", u"urn:never-seen"), u"");
    UnicodeString Value;
    // With a name alone the lookup goes by the name as written, prefix included: "p:x" is found
    // and "x" is not.
    EXPECT_TRUE(Reader->TryGetAttribute(u"p:x", Value));
    EXPECT_EQ(Value, u"1");
    EXPECT_FALSE(Reader->TryGetAttribute(u"x", Value));
    // With prefix, local name and namespace given, either of the outer two is enough here: "p"
    // finds its attribute with the namespace left empty, and "q" as a namespace finds the other
    // with the prefix left empty.
    EXPECT_TRUE(Reader->TryGetAttribute(u"p", u"x", u"", Value));
    EXPECT_TRUE(Reader->TryGetAttribute(u"", u"z", u"q", Value));
    EXPECT_EQ(Value, u"3"); // an unbound prefix stands for itself
    EXPECT_EQ(Reader->LookupNamespace(u"p"), u"urn:p");
    // The prefix that served as the namespace of its attribute is still not declared, so looking
    // it up gives nothing.
    EXPECT_EQ(Reader->LookupNamespace(u"q"), u"");

    std::vector<UnicodeString> AttributeNamespaces;
    while (Reader->MoveToNextAttribute())
        AttributeNamespaces.push_back(*Reader->CurrentNode().NamespaceURI);
    // In the order of the document: xmlns:p and xmlns both belong to the reserved namespace, then
    // p:x, y and q:z follow.
    EXPECT_EQ(AttributeNamespaces,
              (std::vector<UnicodeString>{ZOLXMLReservedNsXmlNs.data(), ZOLXMLReservedNsXmlNs.data(),
                                          u"urn:p", u"", u"q"}));
    // The result tells whether the reader had to move: true when leaving an attribute, false when
    // it is on the element already.
    EXPECT_TRUE(Reader->MoveToElement());
    EXPECT_FALSE(Reader->MoveToElement());

    ASSERT_TRUE(Reader->Read());
    // A child element without a prefix takes the default namespace, unlike the attribute "y"
    // above.
    EXPECT_EQ(*Reader->CurrentNode().NamespaceURI, u"urn:d");
    ASSERT_TRUE(Reader->Read());
    // An empty xmlns cancels the default for the element that carries it.
    EXPECT_EQ(*Reader->CurrentNode().NamespaceURI, u"");
    ASSERT_TRUE(Reader->Read());
    EXPECT_EQ(Reader->CurrentNode().NodeType, TZOLXMLNodeType::EndElement);
    EXPECT_EQ(*Reader->CurrentNode().NamespaceURI, u"urn:p");
    // The declarations of an element still hold on its end tag. They go with the next Read, so
    // after the end of the document "p" resolves to nothing.
    EXPECT_EQ(Reader->LookupNamespace(u"p"), u"urn:p");
    EXPECT_FALSE(Reader->Read());
    EXPECT_EQ(Reader->ReadState(), TZOLXMLReadState::EndOfFile);
    EXPECT_EQ(Reader->LookupNamespace(u"p"), u"");

    // With namespaces off a colon is an ordinary name character. Names that begin with one are
    // then accepted, and xmlns:p is a plain attribute.
    ExpectTraces({{"<p:a xmlns:p='u'/>", "<p:a xmlns:p=u/>"}, {"<:a :b='1'/>", "<:a :b=1/>"}},
                 WithoutNamespaces());
    std::unique_ptr<TChunkStream> Plain(TChunkStream::Create("<p:a xmlns:p='u'/>", 1 << 20));
    std::unique_ptr<TZOLXMLTextReader> PlainReader(
        TZOLXMLTextReader::Create(WithoutNamespaces(), Plain.get()));
    ASSERT_TRUE(PlainReader->Read());
    // The name is not split: the local name keeps the prefix, the prefix stays empty, and no
    // declaration is recorded for the lookup below.
    EXPECT_EQ(*PlainReader->CurrentNode().LocalName, u"p:a");
    EXPECT_EQ(*PlainReader->CurrentNode().Prefix, u"");
    EXPECT_EQ(PlainReader->LookupNamespace(u"p"), u"");
}

TEST(XMLReader, TakesStandaloneFromTheDeclaration)
{
    struct TCase
    {
        const char* Document;
        bool Standalone;
    };
    for (const TCase& Case : {TCase{"<?xml version='1.0' standalone='yes'?><a/>", true},
                              TCase{"<?xml version='1.0' standalone='no'?><a/>", false},
                              TCase{"<?xml version='1.0' standalone='maybe'?><a/>", false},
                              TCase{"<?xml version='1.0'?><a/>", false}}) {
        std::unique_ptr<TChunkStream> Stream(TChunkStream::Create(Case.Document, 1 << 20));
        std::unique_ptr<TZOLXMLTextReader> Reader(
            TZOLXMLTextReader::Create(TZOLXMLReaderSettings::Default(), Stream.get()));
        while (Reader->Read()) {
        }
        // Only 'yes' gives true. 'no', another word and a missing entry all count as false, and
        // none of them stops the reading.
        EXPECT_EQ(Reader->Standalone(), Case.Standalone) << Case.Document;
    }
}

TEST(XMLReader, TrimsValuesUnlessSpaceIsPreserved)
{
    for (const char* Document : {"<a>  x  </a>", "<a xml:space='preserve'>  x  </a>"}) {
        std::unique_ptr<TChunkStream> Stream(TChunkStream::Create(Document, 1 << 20));
        std::unique_ptr<TZOLXMLTextReader> Reader(
            TZOLXMLTextReader::Create(TZOLXMLReaderSettings::Default(), Stream.get()));
        ASSERT_TRUE(Reader->Read());
        // The first Read stops at the start tag, the second at the text.
        ASSERT_TRUE(Reader->Read());
        const bool Preserve = std::string(Document).find("preserve") != std::string::npos;
        // The reader's GetValue trims "  x  " to "x" unless xml:space='preserve' applies. The
        // node's own GetValue, checked next, returns the text untouched either way, so the two are
        // not interchangeable.
        EXPECT_EQ(Reader->GetValue(), Preserve ? u"  x  " : u"x");
        EXPECT_EQ(Reader->CurrentNode().GetValue(), u"  x  ");
    }
}

TEST(XMLReader, ReadsLongTextAsOneNode)
{
    const std::string Long(10000, 'x');
    const std::string Document = "<a>" + Long + "</a><!--after-->";
    // Run once with the value fetched and once without. The rest of the text must be passed over
    // even if nobody asked for it; otherwise the next Read would stop inside the text instead of
    // at the end tag.
    for (bool AskValue : {true, false}) {
        std::unique_ptr<TChunkStream> Stream(TChunkStream::Create(Document, 1 << 20));
        std::unique_ptr<TZOLXMLTextReader> Reader(
            TZOLXMLTextReader::Create(TZOLXMLReaderSettings::Default(), Stream.get()));
        ASSERT_TRUE(Reader->Read());
        ASSERT_TRUE(Reader->Read());
        EXPECT_EQ(Reader->CurrentNode().NodeType, TZOLXMLNodeType::Text);
        if (AskValue) {
            EXPECT_EQ(UTF8Encode(Reader->GetValue()), Long);
        }
        ASSERT_TRUE(Reader->Read());
        EXPECT_EQ(Reader->CurrentNode().NodeType, TZOLXMLNodeType::EndElement);
        ASSERT_TRUE(Reader->Read());
        // The comment behind the root is still read properly, so the reader kept its place after
        // the long text.
        EXPECT_EQ(Reader->CurrentNode().GetValue(), u"after");
    }
    // Whitespace that runs past the buffered characters is read on for 4,096 characters to tell it from
    // text; a run that long counts as text.
    EXPECT_EQ(XMLTrace("<a>" + std::string(20000, ' ') + "</a>").substr(0, 7), "<a> | T");
    // Seven characters of the trace are "<a> | " and the letter of the next node, so just the kind
    // is compared.
    EXPECT_EQ(XMLTrace("<a>" + std::string(5000, ' ') + "</a>").substr(0, 7), "<a> | W");
    EXPECT_EQ(XMLTrace("<a>" + std::string(8185, ' ') + "\n</a>").substr(0, 7), "<a> | W");
}

TEST(XMLReader, SkipsElementsWithTheirContent)
{
    std::unique_ptr<TChunkStream> Stream(
        TChunkStream::Create("<r><a x='1'><b>t</b><c/></a><d/></r>", 1 << 20));
    std::unique_ptr<TZOLXMLTextReader> Reader(
        TZOLXMLTextReader::Create(TZOLXMLReaderSettings::Default(), Stream.get()));
    ASSERT_TRUE(Reader->Read());
    ASSERT_TRUE(Reader->Read());
    ASSERT_TRUE(Reader->MoveToNextAttribute());
    // Called on an attribute, Skip passes over the element that owns it: all of <a> with its text,
    // its children and its end tag, stopping at <d/>.
    Reader->Skip();
    EXPECT_EQ(*Reader->CurrentNode().LocalName, u"d");
    // An element without content is left in one step, to the next node, here the end tag of the
    // root.
    Reader->Skip();
    EXPECT_EQ(Reader->CurrentNode().NodeType, TZOLXMLNodeType::EndElement);
    // On an end tag there is nothing to pass over, so this only reads on and reaches the end of
    // the document.
    Reader->Skip();
    EXPECT_EQ(Reader->ReadState(), TZOLXMLReadState::EndOfFile);
}

TEST(XMLReader, CountsLinesAndPositions)
{
    TZOLXMLReaderSettings Settings = TZOLXMLReaderSettings::Default();
    Settings.LineNumberOffset = 10;
    // Added on the first line only. The name in "<a" stands at 2 and is reported as 102, while "b"
    // on the second line is reported at plain 2. The line offset counts everywhere: 1 becomes 11
    // and 4 becomes 14.
    Settings.LinePositionOffset = 100;
    std::unique_ptr<TChunkStream> Stream(
        TChunkStream::Create("<a\r\n b='1'>x<!--c-->\r<?p?>\n  <c/><![CDATA[d]]></a>", 1 << 20));
    std::unique_ptr<TZOLXMLTextReader> Reader(TZOLXMLTextReader::Create(Settings, Stream.get()));
    std::vector<std::string> Positions;
    while (Reader->Read()) {
        TZOLXMLNodeData& Node = Reader->CurrentNode();
        Positions.push_back(std::to_string(Node.LineNumber) + ":" + std::to_string(Node.LinePosition));
        if (Reader->MoveToNextAttribute()) {
            TZOLXMLNodeData& Attr = Reader->CurrentNode();
            // Written as "@" with the place of the name, "=" with the place of the value, and the
            // quote character. On the line " b='1'>" the name is at 2 and the value, behind the
            // quote, at 5, which gives "@12:2=12:5'".
            Positions.push_back("@" + std::to_string(Attr.LineNumber) + ":" +
                                std::to_string(Attr.LinePosition) + "=" +
                                std::to_string(Attr.ValueLineNumber) + ":" +
                                std::to_string(Attr.ValueLinePosition) + char(Attr.QuoteChar));
        }
    }
    // Positions point behind the opening markup, at the name or the content: the comment that
    // starts at 9 is reported at 13, past "<!--", and the end tag at 20 as 22. The lone CR ends a
    // line just as CR LF and LF do.
    EXPECT_EQ(Positions, (std::vector<std::string>{"11:102", "@12:2=12:5'", "12:8", "12:13", "12:17", "13:3",
                                                   "13:6", "14:4", "14:16", "14:22"}));
}

// Ignored whitespace between tags is passed over in one go when it lies in the buffer: the lines it
// ends must count the same, also when a run or its CR LF straddles the end of the buffered input.
TEST(XMLReader, CountsTheLinesOfIgnoredWhitespace)
{
    TZOLXMLReaderSettings Settings = WithoutNamespaces();
    Settings.IgnoreWhitespace = true;
    const std::string Document = "<a>\r\n\t<b/>\n \t<c/>\r\r\n <d/>\r<e/>\t \r\n\t\t<f></a>";
    // The first chunk size holds the document whole. The small ones cut it at different places, so
    // that a CR and its LF, or one run of tabs, arrive in separate pieces; the positions must be
    // the same for all of them.
    for (const Int64 Chunk : {Int64(1) << 30, Int64(1), Int64(2), Int64(3), Int64(5)}) {
        std::unique_ptr<TChunkStream> Stream(TChunkStream::Create(Document, Chunk));
        std::unique_ptr<TZOLXMLTextReader> Reader(TZOLXMLTextReader::Create(Settings, Stream.get()));
        std::vector<std::string> Positions;
        try {
            while (Reader->Read()) {
                const TZOLXMLNodeData& Node = Reader->CurrentNode();
                Positions.push_back(std::to_string(Node.LineNumber) + ":" +
                                    std::to_string(Node.LinePosition));
            }
        } catch (const EZOLXMLException& E) {
            // The exception is expected here and becomes the last entry, so its position is
            // compared along with those of the nodes.
            Positions.push_back("!" + std::to_string(E.LineNumber()) + ":" +
                                std::to_string(E.LinePosition()));
        }
        EXPECT_EQ(Positions, (std::vector<std::string>{"1:2", "2:3", "3:4", "5:3", "6:2", "7:4", "!7:8"}))
            << Chunk;
    }
}

TEST(XMLReader, ReadsFragments)
{
    TZOLXMLReaderSettings Settings = TZOLXMLReaderSettings::Default();
    // At this level text, CDATA and several elements may stand at the top, and an empty document
    // is no error. Elements must still be closed, as the last case shows.
    Settings.Conformance = 1;
    ExpectTraces(
        {
            {"<a/>text<b/>", "<a/> | T:text | <b/>"},
            {"x &amp; y", "T:x & y"},
            {"<![CDATA[c]]><a/>", "D:c | <a/>"},
            {"", ""},
            {"<a>x", "<a> | T:x | !Unexpected end of file has occurred. The following elements are not "
                     "closed: a. Line 1, position 5"},
        },
        Settings);
    // Under this setting, two elements at the top and a document of white space alone both pass.
    // The default settings refuse each of them, as the error cases below show.
    Settings.Conformance = 0;
    ExpectTraces({{"<a/><b/>", "<a/> | <b/>"}, {" ", "W: "}}, Settings);
}

// ---- Errors ----

TEST(XMLReader, ReportsWellFormednessErrorsWithTheirPositions)
{
    // The nodes before an error are still reported, then the message closes the trace. Positions
    // point at the offending character: in "<a></b>" that is 6, the name behind "</". Character
    // references must not overflow: in "&#2147483648;" the tenth digit, at 15, takes the value
    // past 2147483647, and "&#x100000041;" must be refused rather than wrap round to 0x41, an 'A'.
    // Codes below 0x10 are padded with a blank, as in "0x 1". The very short "<a" and "<a>" get
    // the message for root data, not one about the end of the file.
    ExpectTraces({
        {"", "!Root element is missing."},
        {" ", "W:  | !Root element is missing."},
        {"x", "!Data at the root level is invalid. Line 1, position 1"},
        {"<a/>x", "<a/> | !Data at the root level is invalid. Line 1, position 5"},
        {"&amp;<a/>", "!Data at the root level is invalid. Line 1, position 1"},
        {"<a>", "!Data at the root level is invalid. Line 1, position 1"},
        {"\x01<a/>", "!'\x01', hexadecimal value 0x 1, is an invalid character. Line 1, position 1"},
        {"<![CDATA[x]]>", "!InvalidRootData Line 1, position 1"},
        {"</a>", "!Unexpected end tag. Line 1, position 3"},
        {"<a/><b/>", "<a/> | !There are multiple root elements. Line 1, position 6"},
        {"<a><!DOCTYPE a></a>", "<a> | !Unexpected DTD declaration. Line 1, position 6"},
        {"<a/><!DOCTYPE a>", "<a/> | !Unexpected DTD declaration. Line 1, position 5"},
        {"<a/><!DOCTYPEX", "<a/> | !'X' is an unexpected token. Expecting white space. Line 1, position 14"},
        {"<a/><!x>", "<a/> | !Unexpected end of file while parsing DOCTYPE has occurred. Line 1, position 9"},
        {"<a/><!ELEMENT a>",
         "<a/> | !'ELEMENT' is an unexpected token. The expected token is '<!--'. Line 1, position 7"},
        {"<!ELEMENT a><a/>",
         "!'ELEMENT' is an unexpected token. The expected token is 'DOCTYPE'. Line 1, position 3"},
        {"<a><!x></a>",
         "<a> | !'x' is an unexpected token. The expected token is '<!--' or '<[CDATA['. Line 1, position 6"},
        {"<a><!-x></a>", "<a> | !'x' is an unexpected token. The expected token is '-'. Line 1, position 7"},
        {"<a><![CDAT[x]]></a>",
         "<a> | !'CDAT' is an unexpected token. The expected token is 'CDATA['. Line 1, position 7"},
        {"<a", "!Data at the root level is invalid. Line 1, position 1"},
        {"<abc", "!Unexpected end of file while parsing Name has occurred. Line 1, position 5"},
        {"<ab/", "!Unexpected end of file while parsing > has occurred. Line 1, position 5"},
        {"<a x='1'", "!Unexpected end of file has occurred. The following elements are not closed: a. Line "
                     "1, position 9"},
        {"<a><b>", "<a> | <b> | !Unexpected end of file has occurred. The following elements are not closed: "
                   "b, a. Line 1, position 7"},
        {"<a>x", "<a> | T:x | !Unexpected end of file has occurred. The following elements are not closed: "
                 "a. Line 1, position 5"},
        {"<a></a", "<a> | !UnclosedElements Line 1, position 7"},
        {"<a></b>", "<a> | !The 'a' start tag on line '1' position '2' does not match the end tag of 'b'. "
                    "Line 1, position 6"},
        {"<a></ab>", "<a> | !The 'a' start tag on line '1' position '2' does not match the end tag of 'ab'. "
                     "Line 1, position 6"},
        {"<p:a xmlns:p='u'></p:b>", "<p:a xmlns:p=u> | !The 'p:a' start tag on line '1' position '2' does "
                                    "not match the end tag of 'p:b'. Line 1, position 20"},
        {"<a></a x>", "<a> | !'x' is an unexpected token. The expected token is '>'. Line 1, position 8"},
        {"<a/ >", "!' ' is an unexpected token. The expected token is '>'. Line 1, position 4"},
        {"<a x='1'y='2'/>", "!'y' is an unexpected token. Expecting white space. Line 1, position 9"},
        {"<a x/>", "!'/' is an unexpected token. The expected token is '='. Line 1, position 5"},
        {"<a x=1/>", "!'1' is an unexpected token. The expected token is '\"' or '''. Line 1, position 6"},
        {"<1a/>", "!Name cannot begin with the '1' character, hexadecimal value 0x31. Line 1, position 2"},
        {"<a 1='x'/>",
         "!Name cannot begin with the '1' character, hexadecimal value 0x31. Line 1, position 4"},
        {"<a:b:c/>",
         "!The ':' character, hexadecimal value 0x3A, cannot be included in a name. Line 1, position 5"},
        {"<a\x01/>",
         "!The '\x01' character, hexadecimal value 0x 1, cannot be included in a name. Line 1, position 3"},
        {"<a>\x01</a>", "<a> | !'\x01', hexadecimal value 0x 1, is an invalid character. Line 1, position 4"},
        {"<a b='<'/>", "!'<', hexadecimal value 0x3C, is an invalid attribute character. Line 1, position 7"},
        {"<a b='\x01'/>", "!'\x01', hexadecimal value 0x 1, is an invalid character. Line 1, position 7"},
        {"<a b='x", "!There is an unclosed literal string. Line 1, position 8"},
        {"<a>]]></a>", "<a> | !']]&gt;' is not allowed in character data. Line 1, position 4"},
        {"<a>&#;</a>", "<a> | !Invalid syntax for a decimal numeric entity reference. Line 1, position 6"},
        {"<a>&#x;</a>",
         "<a> | !Invalid syntax for a hexadecimal numeric entity reference. Line 1, position 7"},
        {"<a>&#x41</a>",
         "<a> | !Invalid syntax for a hexadecimal numeric entity reference. Line 1, position 9"},
        {"<a>&#12a;</a>", "<a> | !Invalid syntax for a decimal numeric entity reference. Line 1, position 8"},
        {"<a>&#2147483648;</a>", "<a> | !Invalid value of a character entity reference. Line 1, position 15"},
        {"<a>&#x100000041;</a>", "<a> | !Invalid value of a character entity reference. Line 1, position 15"},
        {"<a>&#x110000;</a>",
         "<a> | !'110000', hexadecimal value 0x110000, is an invalid character. Line 1, position 7"},
        {"<a>&#1;</a>", "<a> | !'\x01', hexadecimal value 0x 1, is an invalid character. Line 1, position 6"},
        {"<a>&#xD800;</a>",
         "<a> | !'\xEF\xBF\xBD', hexadecimal value 0xD800, is an invalid character. Line 1, position 7"},
        {"<a>&#12",
         "<a> | !Unexpected end of file while parsing character reference has occurred. Line 1, position 8"},
        {"<a b='&#x110000;'/>",
         "!'110000', hexadecimal value 0x110000, is an invalid character. Line 1, position 10"},
        {"<a xmlns:p=''/>", "!Invalid namespace declaration. Line 1, position 12"},
        {"<a xmlns:xmlns='u'/>", "!Prefix 'xmlns' is reserved for use by XML. Line 1, position 4"},
        {"<a xmlns:p='http://www.w3.org/2000/xmlns/'/>",
         "!Prefix 'p' cannot be mapped to namespace name reserved for 'xml' or 'xmlns'. Line 1, position 13"},
        {"<a xmlns='http://www.w3.org/XML/1998/namespace'/>",
         "!Prefix '' cannot be mapped to namespace name reserved for 'xml' or 'xmlns'. Line 1, position 11"},
        {"<a xmlns:xml='urn:x'/>",
         "!Prefix 'xml' is reserved for use by XML and can be mapped only to namespace name "
         "'http://www.w3.org/XML/1998/namespace'. Line 1, position 4"},
        {"<a xml:space='keep'/>", "!'keep' is an invalid xml:space value. Line 1, position 4"},
        {"<a><!--a--b--></a>", "<a> | !An XML comment cannot contain '--', and '-' cannot be the last "
                               "character. Line 1, position 9"},
        {"<a><!--a---></a>", "<a> | !An XML comment cannot contain '--', and '-' cannot be the last "
                             "character. Line 1, position 9"},
        {"<a><!--a", "<a> | !Unexpected end of file while parsing Comment has occurred. Line 1, position 9"},
        {"<a><![CDATA[a]]",
         "<a> | !Unexpected end of file while parsing CDATA has occurred. Line 1, position 16"},
        {"<a><?p a?", "<a> | !Unexpected end of file while parsing PI has occurred. Line 1, position 10"},
        {"<a><?p\x01?></a>", "<a> | !The '\x01' character, hexadecimal value 0x 1, cannot be included in a "
                             "name. Line 1, position 7"},
        {"<a><?p x\x01?></a>",
         "<a> | !'\x01', hexadecimal value 0x 1, is an invalid character. Line 1, position 9"},
        {"<a/><?XML x?>", "<a/> | !Unexpected XML declaration. The XML declaration must be the first node in "
                          "the document, and no "
                          "white space characters are allowed to appear before it. Line 1, position 7"},
        {" <?xml version='1.0'?><a/>",
         "W:  | !Unexpected XML declaration. The XML declaration must be the first node in the document, and "
         "no "
         "white space characters are allowed to appear before it. Line 1, position 4"},
        {"<?xml?>", "!Syntax for an XML declaration is invalid. Line 1, position 6"},
        {"<?xml encoding='utf-8' version='1.0'?>",
         "!Syntax for an XML declaration is invalid. Line 1, position 7"},
        {"<?xml version='1.0' version='1.0'?>",
         "!Syntax for an XML declaration is invalid. Line 1, position 21"},
        {"<?xml version='1.0'encoding='utf-8'?>",
         "!'encoding' is an unexpected token. The expected token is '?>'. Line 1, position 20"},
        {"<?xml version='1<'?>", "!Syntax for an XML declaration is invalid. Line 1, position 17"},
        {"<?xml version='1.0", "!There is an unclosed literal string. Line 1, position 19"},
        {"<?xml version='1.0'?x",
         "!'x' is an unexpected token. The expected token is ''>''. Line 1, position 21"},
        {"<?xml version='1.0'?", "!Unexpected end of file has occurred. Line 1, position 21"},
        {"<!DOCTYPE", "!Unexpected end of file while parsing DOCTYPE has occurred. Line 1, position 10"},
        {"<!DOCTYPE a X><a/>", "!Expecting external ID, '[' or '&gt;'. Line 1, position 13"},
        {"<!DOCTYPE a SYSTEM 'x' X><a/>",
         "!Expecting an internal subset or the end of the DOCTYPE declaration. Line 1, position 24"},
        {"<!DOCTYPE a SYSTEMX 'x'><a/>",
         "!'X' is an unexpected token. Expecting white space. Line 1, position 19"},
        {"<!DOCTYPE a PUBLIC 'p'><a/>",
         "!'>' is an unexpected token. Expecting white space. Line 1, position 23"},
        {"<!DOCTYPE a SYSTEM x><a/>",
         "!'x' is an unexpected token. The expected token is '\", ''. Line 1, position 20"},
        {"<!DOCTYPE a PUBLIK 'p'><a/>",
         "!'PUBLIK' is an unexpected token. The expected token is 'PUBLIC'. Line 1, position 13"},
        {"<!DOCTYPE a [<!-- ", "!Unexpected end of file has occurred. Line 1, position 19"},
        {"<!DOCTYPE a []x><a/>",
         "!'x' is an unexpected token. The expected token is '>'. Line 1, position 15"},
    });
}

TEST(XMLReader, StopsForGoodAfterAnError)
{
    // The end tag closes "a" while "b" is still open. Its name stands at 9, behind two tags of
    // three characters and the "</".
    std::unique_ptr<TChunkStream> Stream(TChunkStream::Create("<a><b></a>", 1 << 20));
    std::unique_ptr<TZOLXMLTextReader> Reader(
        TZOLXMLTextReader::Create(TZOLXMLReaderSettings::Default(), Stream.get()));
    ASSERT_TRUE(Reader->Read());
    ASSERT_TRUE(Reader->Read());
    try {
        Reader->Read();
        FAIL();
    } catch (const EZOLXMLException& E) {
        EXPECT_EQ(E.LineNumber(), 1);
        EXPECT_EQ(E.LinePosition(), 9);
        // The current node is moved to the place of the error too, so a caller that looks at the
        // node instead of the exception gets the same position.
        EXPECT_EQ(Reader->CurrentNode().LinePosition, 9);
    }
    EXPECT_EQ(Reader->ReadState(), TZOLXMLReadState::Error);
    // A Read after an error returns false and neither throws again nor goes on with the document,
    // so a loop on Read ends.
    EXPECT_FALSE(Reader->Read());
}

TEST(XMLReader, RefusesAMissingStream)
{
    try {
        // The refusal comes from Create itself, before any Read, so no half-made reader reaches
        // the caller.
        TZOLXMLTextReader* Reader = TZOLXMLTextReader::Create(TZOLXMLReaderSettings::Default(), nullptr);
        delete Reader;
        FAIL();
    } catch (const EZOLXMLArgumentNullException& E) {
        // The message is just the name of the missing argument.
        EXPECT_EQ(E.Message(), u"input");
    }
}

TEST(XMLReader, SharesANameTable)
{
    std::unique_ptr<TZOLXMLNameTable> Table(TZOLXMLNameTable::Create());
    // Added before the reader exists, so that the reader has to find this atom in the table and
    // not make one of its own.
    TZOLXMLAtom Item = Table->Add(u"item");
    TZOLXMLReaderSettings Settings = TZOLXMLReaderSettings::Default();
    // The settings hold a bare pointer and the test keeps the ownership. The table is declared
    // first and therefore outlives the reader.
    Settings.NameTable = Table.get();
    std::unique_ptr<TChunkStream> Stream(TChunkStream::Create("<item/>", 1 << 20));
    std::unique_ptr<TZOLXMLTextReader> Reader(TZOLXMLTextReader::Create(Settings, Stream.get()));
    ASSERT_TRUE(Reader->Read());
    // Compares pointers, not characters. This is the use of a shared table: a caller can recognise
    // elements by atoms it prepared beforehand.
    EXPECT_EQ(Reader->CurrentNode().LocalName, Item);
    EXPECT_EQ(Reader->NameTable(), Table.get());
}

} // namespace
