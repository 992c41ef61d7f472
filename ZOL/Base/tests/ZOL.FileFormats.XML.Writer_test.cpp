/*
 * Checks the XML writer byte by byte, first the raw writer alone and then with the well-formedness
 * checks in front of it. A test hands its write calls to Written, which returns the bytes, or to
 * Raised, which returns the error message and the write state; both make a fresh writer over a
 * test stream. Output is buffered, so bytes are looked at only after the writer has been freed.
 * The settings pick the writer: RawSettings turns the checks off, the default settings keep them
 * on. A refused call leaves the writer in an error state that accepts no further content.
 */
#include "ZOL.FileFormats.XML.Writer.h"

#include "RTL.Strings.h"
#include "TestStreams.h"
#include "XMLTestReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TWriteSteps = std::function<void(TZOLXMLWriter& W)>;

// The checks of names, prefixes and duplicate attributes sit in the well-formed writer, so the
// layout and escaping tests run without them.
TZOLXMLWriterSettings RawSettings()
{
    TZOLXMLWriterSettings Settings = TZOLXMLWriterSettings::Default();
    Settings.CheckWellFormed = false;
    return Settings;
}

// The settings come by value, so the caller's copy keeps its declaration. Called without arguments
// it gives the raw writer with no declaration, the default of Written and Raised.
TZOLXMLWriterSettings Omitting(TZOLXMLWriterSettings ASettings = RawSettings())
{
    ASettings.OmitXmlDeclaration = true;
    return ASettings;
}

// The bytes the steps produce once the writer is freed.
std::string Written(const TWriteSteps& ASteps, const TZOLXMLWriterSettings& ASettings = Omitting())
{
    TTestStream Stream;
    {
        // The inner scope frees the writer before Bytes is read, because text still waits in its
        // buffer until then. The stream is declared outside, since freeing the writer makes the
        // last write to it.
        std::unique_ptr<TZOLXMLWriter> Writer(TZOLXMLWriter::CreateWriter(&Stream, ASettings));
        ASteps(*Writer);
    }
    return Stream.Bytes();
}

// The message of what the steps raise (empty when nothing), and the write state afterwards.
template <class E = Exception>
std::string Raised(const TWriteSteps& ASteps, const TZOLXMLWriterSettings& ASettings = Omitting(),
                   TZOLXMLWriteState* AState = nullptr)
{
    TTestStream Stream;
    std::unique_ptr<TZOLXMLWriter> Writer(TZOLXMLWriter::CreateWriter(&Stream, ASettings));
    std::string Message;
    try {
        ASteps(*Writer);
    } catch (const E& Error) {
        // Only exceptions of type E are turned into text. Another type leaves the helper and fails
        // the test, so a caller that names E also checks the class.
        Message = UTF8Encode(Error.Message());
    }
    if (AState) *AState = Writer->GetWriteState();
    return Message;
}

std::string InRoot(UnicodeStringView AText, const TZOLXMLWriterSettings& ASettings = Omitting())
{
    return Written(
        [&](TZOLXMLWriter& W) {
            W.WriteStartElement(u"r");
            W.WriteString(AText);
            W.WriteEndElement();
        },
        ASettings);
}

std::string InAttribute(UnicodeStringView AText, const TZOLXMLWriterSettings& ASettings = Omitting())
{
    return Written(
        [&](TZOLXMLWriter& W) {
            W.WriteStartElement(u"r");
            W.WriteAttributeString(u"a", AText);
            W.WriteEndElement();
        },
        ASettings);
}

TZOLXMLWriterSettings WithNewLines(TZOLXMLNewLineHandling AHandling)
{
    TZOLXMLWriterSettings Settings = Omitting();
    Settings.NewLineHandling = AHandling;
    return Settings;
}

void RootWithChild(TZOLXMLWriter& W)
{
    W.WriteStartDocument(TZOLXMLStandalone::xsOmit);
    W.WriteStartElement(u"root");
    W.WriteStartElement(u"child");
    W.WriteAttributeString(u"a", u"1");
    W.WriteEndElement();
    W.WriteEndElement();
}

// Write reports zero bytes taken, which the writer sees as a failed write. The stream itself
// raises nothing.
class TFailingStream final : public TStream
{
    RTL_CLASS_INLINE(TFailingStream, TStream)
public:
    Int64 Read(void*, Int64) override { return 0; }
    Int64 Write(const void*, Int64) override { return 0; }
    Int64 Seek(Int64, TSeekOrigin) override { return 0; }
};

// ---- Raw writer: layout ----

TEST(XMLRawWriter, WritesTheDeclarationAndIndents)
{
    TZOLXMLWriterSettings Indented = RawSettings();
    Indented.Indent = true;
    EXPECT_EQ(Written(RootWithChild, Indented),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>\r\n\t<child a=\"1\"/>\r\n</root>");
    EXPECT_EQ(Written(RootWithChild, RawSettings()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root><child a=\"1\"/></root>");
    EXPECT_EQ(Written(RootWithChild, Omitting(Indented)), "<root>\r\n\t<child a=\"1\"/>\r\n</root>");
    // Indentation and new lines of any characters, a surrogate pair among them, go through the rule of
    // names; a lone surrogate there raises.
    TZOLXMLWriterSettings Unusual = Omitting(Indented);
    // The pair and the dot form one indentation step. The child stands at level 1 and gets one
    // step; its attribute goes one level deeper and gets two, followed by the blank that precedes
    // an attribute name anyway.
    Unusual.IndentChars = u"\U0001F600.";
    Unusual.NewLineChars = u"\n";
    Unusual.NewLineOnAttributes = true;
    EXPECT_EQ(Written(RootWithChild, Unusual),
              "<root>\n\xF0\x9F\x98\x80.<child\n\xF0\x9F\x98\x80.\xF0\x9F\x98\x80. a=\"1\"/>\n</root>");
    Unusual.IndentChars = u"\xD800";
    // CreateWriter lies outside the try block of Raised, so a message here means that the bad
    // indentation is reported while writing, not when the settings are given.
    EXPECT_NE(Raised(RootWithChild, Unusual), "");
    // A root without an explicit start of the document gets the declaration too.
    EXPECT_EQ(
        Written([](TZOLXMLWriter& W) { W.WriteElementString(u"p", u"x", u"urn:x", u"v"); }, RawSettings()),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<p:x xmlns=\"urn:x\">v</p:x>");
}

TEST(XMLRawWriter, WritesStandaloneAndEmptyFullEnds)
{
    const auto Standalone = [](TZOLXMLStandalone AValue) {
        return Written(
            [&](TZOLXMLWriter& W) {
                W.WriteStartDocument(AValue);
                W.WriteStartElement(u"a");
                W.WriteFullEndElement();
            },
            RawSettings());
    };
    EXPECT_EQ(Standalone(TZOLXMLStandalone::xsYes),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<a></a>");
    EXPECT_EQ(Standalone(TZOLXMLStandalone::xsNo),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<a></a>");

    TZOLXMLWriterSettings Indented = Omitting();
    Indented.Indent = true;
    Indented.NewLineOnAttributes = true;
    // The attribute of a root at level 0 is indented one step. An empty element closed in full
    // puts its end tag on a line of its own, at the level of its start tag.
    EXPECT_EQ(Written(
                  [](TZOLXMLWriter& W) {
                      W.WriteStartElement(u"a");
                      W.WriteAttributeInteger(u"n", -5);
                      W.WriteStartElement(u"b");
                      W.WriteFullEndElement();
                      W.WriteEndElement();
                  },
                  Indented),
              "<a\r\n\t n=\"-5\">\r\n\t<b>\r\n\t</b>\r\n</a>");
}

// ---- Raw writer: escaping ----

TEST(XMLRawWriter, EscapesTextPerContext)
{
    EXPECT_EQ(InRoot(u"<&>\"'\t"), "<r>&lt;&amp;&gt;\"'\t</r>");
    EXPECT_EQ(InAttribute(u"<&>\"'"), "<r a=\"&lt;&amp;&gt;&quot;'\"/>");

    struct TCase
    {
        TZOLXMLNewLineHandling Handling;
        std::string Element;
        std::string Attribute;
    };
    // Elements receive a CR LF pair, a lone LF and a lone CR. Replace turns each into one CR LF,
    // the pair counting as a single break; Entitize writes CR as a reference and leaves LF; None
    // changes nothing. In attributes Replace and Entitize agree and write CR, LF and tab as
    // references, because an XML reader turns literal ones into blanks.
    const TCase Cases[] = {
        {TZOLXMLNewLineHandling::nlhReplace, "<r>a\r\nb\r\nc\r\nd</r>",
         "<r a=\"a&#xD;&#xA;b&#xA;c&#xD;x&#x9;y\"/>"},
        {TZOLXMLNewLineHandling::nlhEntitize, "<r>a&#xD;\nb\nc&#xD;d</r>",
         "<r a=\"a&#xD;&#xA;b&#xA;c&#xD;x&#x9;y\"/>"},
        {TZOLXMLNewLineHandling::nlhNone, "<r>a\r\nb\nc\rd</r>", "<r a=\"a\r\nb\nc\rx\ty\"/>"},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(InRoot(u"a\r\nb\nc\rd", WithNewLines(Case.Handling)), Case.Element);
        EXPECT_EQ(InAttribute(u"a\r\nb\nc\rx\ty", WithNewLines(Case.Handling)), Case.Attribute);
    }

    // Non-ASCII text and surrogate pairs are UTF-8 without a byte-order mark.
    EXPECT_EQ(InRoot(u"\u00e9\u20ac\U0001F600"), "<r>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</r>");
}

TEST(XMLRawWriter, SplitsCDataAndComments)
{
    // The sequence that ends a CDATA section may not occur inside it, so the section is closed
    // after the two brackets and a new one begins with the '>'. A comment may hold no double
    // hyphen and may not end in a hyphen, so a blank goes between two hyphens and after a last
    // one: a--b- becomes a- -b- with a blank at its end.
    EXPECT_EQ(Written([](TZOLXMLWriter& W) {
                  W.WriteStartElement(u"r");
                  W.WriteCData(u"a]]>b<&]>\r\n");
                  W.WriteComment(u"a--b-");
                  W.WriteComment(u"<&]?-x");
                  W.WriteEndElement();
              }),
              "<r><![CDATA[a]]]]><![CDATA[>b<&]>\r\n]]><!--a- -b- --><!--<&]?-x--></r>");
    // Raw text goes out unescaped. The overload with a buffer takes a start and a count: three
    // characters from index 2 give cde. The surrogate call takes the low half first.
    EXPECT_EQ(Written([](TZOLXMLWriter& W) {
                  W.WriteStartElement(u"r");
                  W.WriteRaw(u"<x>&amp;]\r\n");
                  const Char Buffer[] = u"abcdef";
                  W.WriteRaw(std::span<const Char>(Buffer, 6), 2, 3);
                  W.WriteEntityRef(u"nbsp");
                  W.WriteCharEntity(u'A');
                  W.WriteSurrogateCharEntity(0xDE00, 0xD83D);
                  W.WriteEndElement();
              }),
              "<r><x>&amp;]\r\ncde&nbsp;&#x0041;&#x1f600;</r>");
}

TEST(XMLRawWriter, HandlesInvalidCharacters)
{
    EXPECT_EQ(Raised([](TZOLXMLWriter& W) {
                  W.WriteStartElement(u"r");
                  W.WriteString(u"a\x01");
              }),
              "The 0001 is an invalid character.");
    EXPECT_EQ(Raised([](TZOLXMLWriter& W) {
                  W.WriteStartElement(u"r");
                  W.WriteCharEntity(u'\uFFFE');
              }),
              "The fffe is an invalid character.");

    // With the check off, an invalid character in text is written in a visible form: as _x0001_ by
    // default, or as a numeric reference when that escaping is off. CDATA and comments take it
    // unchanged, since references are not recognised there.
    TZOLXMLWriterSettings Unchecked = Omitting();
    Unchecked.CheckCharacters = false;
    EXPECT_EQ(InRoot(u"a\x01\uFFFF", Unchecked), "<r>a_x0001__xffff_</r>");
    Unchecked.EscapeInvalidCharsAsNames = false;
    EXPECT_EQ(InRoot(u"a\x01", Unchecked), "<r>a&#x0001;</r>");
    EXPECT_EQ(InAttribute(u"\x02", Unchecked), "<r a=\"&#x0002;\"/>");
    EXPECT_EQ(Written(
                  [](TZOLXMLWriter& W) {
                      W.WriteStartElement(u"r");
                      W.WriteCData(u"\x01");
                      W.WriteComment(u"\x01");
                      W.WriteEndElement();
                  },
                  Unchecked),
              "<r><![CDATA[\x01]]><!--\x01--></r>");
}

TEST(XMLRawWriter, ChecksSurrogatePairs)
{
    const auto InText = [](UnicodeString AText) {
        return Raised([&](TZOLXMLWriter& W) {
            W.WriteStartElement(u"r");
            W.WriteString(AText);
        });
    };
    // Three ways to break a pair, each with its own message: a low half with no high half before
    // it, a high half at the end of the text, and a high half followed by another character, here
    // x with code 0078.
    EXPECT_EQ(InText(u"a\xDC00"),
              "Invalid high surrogate character (dc00). A high surrogate character must have a "
              "value from range (0xD800 - 0xDBFF).");
    EXPECT_EQ(InText(u"a\xD800"), "The surrogate pair is invalid. Missing a low surrogate character.");
    EXPECT_EQ(InText(u"\xD800x"),
              "The surrogate pair (d800, 0078) is invalid. A high surrogate character (0xD800 - "
              "0xDBFF) must always be paired with a low surrogate character (0xDC00 - 0xDFFF).");
    // Names go through the same rule.
    EXPECT_EQ(Raised([](TZOLXMLWriter& W) { W.WriteStartElement(u"a\xDC00"); }).substr(0, 40),
              "Invalid high surrogate character (dc00).");
}

// Text and names are copied in blocks of units while they are plain ASCII: a character that is not stops
// the copy wherever it stands in a block, in texts of any length.
TEST(XMLRawWriter, EscapesAtEveryPositionOfACopiedRun)
{
    struct TCase
    {
        UnicodeString Units;
        std::string Element;
        std::string Attribute;
    };
    // Several units sit on both sides of a limit: U+007F and U+0080 for one and two bytes of
    // UTF-8, U+07FF and U+0800 for two and three, U+FFFD and U+FFFE for a valid and an invalid
    // character. Line breaks follow the default handling, so LF and CR both become CR LF in text.
    const TCase Cases[] = {
        {u"<", "&lt;", "&lt;"},
        {u">", "&gt;", "&gt;"},
        {u"&", "&amp;", "&amp;"},
        {u"\"", "\"", "&quot;"},
        {u"'", "'", "'"},
        {u"\t", "\t", "&#x9;"},
        {u"\n", "\r\n", "&#xA;"},
        {u"\r", "\r\n", "&#xD;"},
        {u"\x01", "_x0001_", "_x0001_"},
        {u"\x1F", "_x001f_", "_x001f_"},
        {u" ", " ", " "},
        {u"\x7F", "\x7F", "\x7F"},
        {u"\x80", "\xC2\x80", "\xC2\x80"},
        {u"\u07FF", "\xDF\xBF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80", "\xE0\xA0\x80"},
        {u"\uFFFD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {u"\uFFFE", "_xfffe_", "_xfffe_"},
        {u"\U0001F600", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    TZOLXMLWriterSettings Unchecked = Omitting();
    Unchecked.CheckCharacters = false;
    // Length runs from 0 to 19 and At from 0 to Length, which makes 210 texts for each case. With
    // Length 3 and At 1, the first case builds a<bb, and only the second character may come out
    // changed.
    for (const TCase& Case : Cases)
        for (size_t Length = 0; Length < 20; ++Length)
            for (size_t At = 0; At <= Length; ++At) {
                SCOPED_TRACE(testing::Message()
                             << "unit " << Integer(Case.Units[0]) << " at " << At << " of " << Length);
                const UnicodeString Text =
                    UnicodeString(At, u'a') + Case.Units + UnicodeString(Length - At, u'b');
                const std::string Before(At, 'a'), After(Length - At, 'b');
                EXPECT_EQ(InRoot(Text, Unchecked), "<r>" + Before + Case.Element + After + "</r>");
                EXPECT_EQ(InAttribute(Text, Unchecked), "<r a=\"" + Before + Case.Attribute + After + "\"/>");
            }

    // A lone surrogate, and a control where characters are checked, raise wherever they stand.
    for (const Char Unit : {u'\xD800', u'\xDC00', u'\x02'})
        for (size_t Length = 0; Length < 20; ++Length)
            for (size_t At = 0; At <= Length; ++At) {
                const UnicodeString Text = UnicodeString(At, u'a') + Unit + UnicodeString(Length - At, u'b');
                EXPECT_NE(Raised([&](TZOLXMLWriter& W) {
                              W.WriteStartElement(u"r");
                              W.WriteAttributeString(u"a", Text);
                          }),
                          "")
                    << "at " << At << " of " << Length;
            }

    // Element and attribute names with a character outside ASCII anywhere, in start and end tags.
    TZOLXMLWriterSettings Indented = Omitting();
    Indented.Indent = true;
    for (size_t Length = 0; Length < 20; ++Length)
        for (size_t At = 0; At <= Length; ++At) {
            // The same name serves the element and its attribute. The child c keeps the element
            // from ending in the short form, so the name is written a second time, in the end tag.
            const UnicodeString Name = UnicodeString(At, u'n') + u"\u00e9" + UnicodeString(Length - At, u'm');
            const std::string Bytes = std::string(At, 'n') + "\xC3\xA9" + std::string(Length - At, 'm');
            EXPECT_EQ(Written(
                          [&](TZOLXMLWriter& W) {
                              W.WriteStartElement(u"r");
                              W.WriteStartElement(Name);
                              W.WriteAttributeString(Name, u"v");
                              W.WriteStartElement(u"c");
                              W.WriteEndElement();
                              W.WriteEndElement();
                              W.WriteEndElement();
                          },
                          Indented),
                      "<r>\r\n\t<" + Bytes + " " + Bytes + "=\"v\">\r\n\t\t<c/>\r\n\t</" + Bytes +
                          ">\r\n</r>")
                << "at " << At << " of " << Length;
        }
}

// ---- Raw writer: states ----

TEST(XMLRawWriter, RefusesWhatTheStateMachineDoesNotAllow)
{
    TZOLXMLWriteState State;
    // The raw writer takes one root: after a has ended it is back at the top level, in state 1,
    // and refuses the start of b, which is token 2.
    EXPECT_EQ(Raised(
                  [](TZOLXMLWriter& W) {
                      W.WriteElementString(u"a", u"");
                      W.WriteStartElement(u"b");
                  },
                  Omitting(), &State),
              "Invalid state (FState = 1, AToken = 2)");
    EXPECT_EQ(State, TZOLXMLWriteState::wsError);
    EXPECT_EQ(Raised(
                  [](TZOLXMLWriter& W) {
                      // Once the start of the document is written the writer waits for the root,
                      // so a comment is refused here just as it is before the declaration in the
                      // next case.
                      W.WriteStartDocument(TZOLXMLStandalone::xsOmit);
                      W.WriteComment(u"c");
                  },
                  RawSettings()),
              "Invalid state (FState = 2, AToken = 6)");
    EXPECT_EQ(Raised([](TZOLXMLWriter& W) { W.WriteComment(u"c"); }, RawSettings()),
              "Invalid state (FState = 0, AToken = 6)");
    // The error state refuses everything from then on.
    EXPECT_EQ(Raised([](TZOLXMLWriter& W) {
                  try {
                      // The first call fails because no element is open, and leaves the writer in
                      // state 8. It is caught inside the steps, so the reported message comes from
                      // the second call, which would be fine on a new writer.
                      W.WriteEndElement();
                  } catch (const Exception&) {
                  }
                  W.WriteStartElement(u"a");
              }),
              "Invalid state (FState = 8, AToken = 2)");
    EXPECT_EQ(Raised([](TZOLXMLWriter& W) {
                  W.WriteStartElement(u"a");
                  W.Close();
                  W.WriteString(u"x");
              }),
              "Invalid state (FState = 7, AToken = 6)");
}

TEST(XMLRawWriter, AssertsItsPreconditions)
{
    // The raw writer answers bad arguments with assertions: an empty element name, an empty
    // attribute name, an empty comment, and a raw range that starts at 1 and asks for 2 out of 2
    // characters.
    const TWriteSteps Steps[] = {
        [](TZOLXMLWriter& W) { W.WriteStartElement(u""); },
        [](TZOLXMLWriter& W) {
            W.WriteStartElement(u"a");
            W.WriteStartAttribute(u"", u"");
        },
        [](TZOLXMLWriter& W) {
            W.WriteStartElement(u"a");
            W.WriteComment(u"");
        },
        [](TZOLXMLWriter& W) {
            W.WriteStartElement(u"a");
            const Char Buffer[] = u"ab";
            W.WriteRaw(std::span<const Char>(Buffer, 2), 1, 2);
        },
    };
    for (const TWriteSteps& Step : Steps)
        EXPECT_EQ(Raised<EAssertionFailed>(Step), "Assertion failed");
}

TEST(XMLRawWriter, FlushesInBuffersAndSeesAcrossFlushes)
{
    // "<r>" takes 3 of the 65,535 characters of the first flush, so the ">" below is the first character
    // after it.
    UnicodeString Text(65532, u'a');
    Text += u">";
    Text += UnicodeString(4468, u'a');
    std::string Expected = "<r>" + std::string(65532, 'a') + "&gt;" + std::string(4468, 'a') + "</r>";
    EXPECT_EQ(InRoot(Text), Expected);

    // "<r><![CDATA[" takes 12: "]]" ends the first flush and ">" starts the second.
    Text = UnicodeString(65521, u'a') + u"]]>b";
    // The writer has to remember the two brackets after they have left the buffer; otherwise '>'
    // would complete the end of the section unnoticed and b would fall outside it.
    EXPECT_EQ(Written([&](TZOLXMLWriter& W) {
                  W.WriteStartElement(u"r");
                  W.WriteCData(Text);
                  W.WriteEndElement();
              }),
              "<r><![CDATA[" + std::string(65521, 'a') + "]]]]><![CDATA[>b]]></r>");

    // The child's end tag ends the first flush; the root's end still sees its ">" and indents.
    TZOLXMLWriterSettings Indented = Omitting();
    Indented.Indent = true;
    // Before the end tag of c, 9 + 65,522 characters are written, and the four of that tag bring
    // the total to 65,535.
    EXPECT_EQ(Written(
                  [](TZOLXMLWriter& W) {
                      W.WriteStartElement(u"r");
                      W.WriteElementString(u"c", UnicodeString(65522, u'x'));
                      W.WriteFullEndElement();
                  },
                  Indented),
              "<r>\r\n\t<c>" + std::string(65522, 'x') + "</c>\r\n</r>");
}

TEST(XMLRawWriter, ReportsStreamErrorsFromFlushOnly)
{
    TFailingStream Stream;
    std::unique_ptr<TZOLXMLWriter> Writer(TZOLXMLWriter::CreateWriter(&Stream, RawSettings()));
    Writer->WriteStartElement(u"a");
    EXPECT_THROW(Writer->Flush(), EWriteError);
    EXPECT_EQ(Writer->GetWriteState(), TZOLXMLWriteState::wsError);
    // The error is raised once. After it Flush and Close stay silent, and the write state is the
    // only sign left.
    EXPECT_NO_THROW(Writer->Flush());
    EXPECT_NO_THROW(Writer->Close());

    std::unique_ptr<TZOLXMLWriter> Closing(TZOLXMLWriter::CreateWriter(&Stream, RawSettings()));
    Closing->WriteStartElement(u"a");
    // Close swallows the stream error, so a caller who must know whether the data arrived has to
    // call Flush first or look at the state afterwards.
    EXPECT_NO_THROW(Closing->Close());
    EXPECT_EQ(Closing->GetWriteState(), TZOLXMLWriteState::wsError);
}

// ---- Well-formed writer ----

TEST(XMLWellFormedWriter, ChecksNamespacePrefixes)
{
    const TZOLXMLWriterSettings Checked = Omitting(TZOLXMLWriterSettings::Default());
    EXPECT_EQ(Written(
                  [](TZOLXMLWriter& W) {
                      // The prefix is used one call before it is declared, so it can be checked
                      // only when the start tag is complete. The child inherits the declaration,
                      // and the xml prefix needs none.
                      W.WriteStartElement(u"p", u"item");
                      W.WriteAttributeString(u"xmlns", u"p", u"urn:p");
                      W.WriteAttributeString(u"xml", u"base", u"b");
                      W.WriteStartElement(u"p", u"inner");
                      W.WriteEndElement();
                      W.WriteEndElement();
                  },
                  Checked),
              "<p:item xmlns:p=\"urn:p\" xml:base=\"b\"><p:inner/></p:item>");
    TZOLXMLWriteState State;
    EXPECT_EQ(Raised(
                  [](TZOLXMLWriter& W) {
                      W.WriteStartElement(u"p", u"item");
                      W.WriteEndElement();
                  },
                  Checked, &State),
              "Unable to find namespace for the \"p\" prefix");
    EXPECT_EQ(State, TZOLXMLWriteState::wsError);
    // A declaration goes out of scope with its element.
    EXPECT_EQ(Raised(
                  [](TZOLXMLWriter& W) {
                      W.WriteStartElement(u"r");
                      W.WriteStartElement(u"a");
                      W.WriteAttributeString(u"xmlns", u"p", u"urn:p");
                      W.WriteEndElement();
                      W.WriteStartElement(u"p", u"b");
                      W.WriteEndElement();
                  },
                  Checked),
              "Unable to find namespace for the \"p\" prefix");
    // Text as the first content completes no start tag, so nothing is checked.
    EXPECT_EQ(Raised(
                  [](TZOLXMLWriter& W) {
                      W.WriteStartElement(u"p", u"item");
                      W.WriteString(u"x");
                      W.WriteEndElement();
                  },
                  Checked),
              "");
}

TEST(XMLWellFormedWriter, RefusesTheNamespaceDeclarationsTheReaderRefuses)
{
    struct TCase
    {
        UnicodeStringView Prefix, LocalName, Value;
        std::string Message;
    };
    // Empty messages mark declarations that are accepted. An empty value is allowed for the
    // default namespace, where it takes the default away, but not for a prefix.
    const TCase Cases[] = {
        {u"xmlns", u"p", u"urn:p", ""},
        {u"", u"xmlns", u"urn:d", ""},
        {u"", u"xmlns", u"", ""},
        {u"xmlns", u"p", u"", "Cannot use a prefix with an empty namespace."},
        {u"xmlns", u"p", ZOLXMLReservedNsXml,
         "Prefix 'p' cannot be mapped to namespace name reserved for 'xml' or 'xmlns'."},
        {u"xmlns", u"p", ZOLXMLReservedNsXmlNs,
         "Prefix 'p' cannot be mapped to namespace name reserved for 'xml' or 'xmlns'."},
        {u"", u"xmlns", ZOLXMLReservedNsXml,
         "Prefix '' cannot be mapped to namespace name reserved for 'xml' or 'xmlns'."},
    };
    const TZOLXMLWriterSettings Checked = Omitting(TZOLXMLWriterSettings::Default());
    for (const TCase& Case : Cases) {
        const TWriteSteps Steps = [&](TZOLXMLWriter& W) {
            W.WriteStartElement(u"r");
            W.WriteAttributeString(Case.Prefix, Case.LocalName, Case.Value);
            W.WriteEndElement();
        };
        EXPECT_EQ(Raised<EZOLXMLException>(Steps, Checked), Case.Message) << Case.Message;
        if (Case.Message.empty()) {
            // What the writer accepts is read back; XMLTrace marks a reader error with '!', so
            // there must be none.
            const std::string Document = Written(Steps, Checked);
            EXPECT_EQ(XMLTrace(Document).find('!'), std::string::npos) << Document;
        }
    }
    // Shows that the marker does appear for a declaration the reader refuses, without which the
    // search above would prove nothing.
    EXPECT_NE(XMLTrace("<r xmlns:p=''/>").find("!Invalid namespace declaration."), std::string::npos);
}

TEST(XMLWellFormedWriter, RefusesDuplicateAttributes)
{
    const TZOLXMLWriterSettings Checked = Omitting(TZOLXMLWriterSettings::Default());
    // The names a:x and b:x look different, but both prefixes stand for urn:same, and attributes
    // are compared by local name and namespace.
    EXPECT_EQ(Raised(
                  [](TZOLXMLWriter& W) {
                      W.WriteStartElement(u"r");
                      W.WriteAttributeString(u"xmlns", u"a", u"urn:same");
                      W.WriteAttributeString(u"xmlns", u"b", u"urn:same");
                      W.WriteAttributeString(u"a", u"x", u"1");
                      W.WriteAttributeString(u"b", u"x", u"2");
                      W.WriteEndElement();
                  },
                  Checked),
              "\"b:x\" is a duplicate attribute name.");
    std::string Output;
    {
        TTestStream Stream;
        {
            std::unique_ptr<TZOLXMLWriter> Writer(TZOLXMLWriter::CreateWriter(&Stream, Checked));
            Writer->WriteStartElement(u"r");
            Writer->WriteAttributeString(u"x", u"1");
            // A repeated name without a prefix is refused at once, before its value is given.
            EXPECT_THROW(Writer->WriteStartAttribute(u"", u"x"), EZOLXMLException);
            EXPECT_EQ(Writer->GetWriteState(), TZOLXMLWriteState::wsError);
        }
        Output = Stream.Bytes();
    }
    // The inner writer still flushed what it took, including the duplicate's opening.
    EXPECT_EQ(Output, "<r x=\"1\" x=\"");
}

TEST(XMLWellFormedWriter, ChecksNamesAndArguments)
{
    const TZOLXMLWriterSettings Checked = Omitting(TZOLXMLWriterSettings::Default());
    struct TCase
    {
        TWriteSteps Steps;
        std::string Message;
    };
    // A local name is given without its prefix, so a colon in it is invalid. The message names the
    // zero-based position: 1 for the colon in a:b, 0 for the digit in 1a, which would be allowed
    // later in the name.
    const TCase Cases[] = {
        {[](TZOLXMLWriter& W) { W.WriteStartElement(u"a:b"); },
         "Invalid name character in \"a:b\". The 1 character, hexadecimal value 003a, cannot be included in "
         "a "
         "name."},
        {[](TZOLXMLWriter& W) { W.WriteStartElement(u"1a"); },
         "Invalid name character in \"1a\". The 0 character, hexadecimal value 0031, cannot be included in a "
         "name."},
        {[](TZOLXMLWriter& W) { W.WriteStartElement(u""); }, "The empty string is not a valid local name."},
        {[](TZOLXMLWriter& W) { W.WriteEndElement(); }, "There was no XML start tag open."},
        {[](TZOLXMLWriter& W) { W.WriteFullEndElement(); }, "There was no XML start tag open."},
        {[](TZOLXMLWriter& W) {
             W.WriteStartElement(u"r");
             W.WriteAttributeString(u"xmlns", u"xml", u"u");
         },
         "The xml is invalid for local name"},
        {[](TZOLXMLWriter& W) {
             W.WriteStartElement(u"r");
             // The value of a namespace declaration has to be known as plain text for the prefix
             // checks, so references and raw markup are refused inside it.
             W.WriteStartAttribute(u"xmlns", u"p");
             W.WriteEntityRef(u"amp");
         },
         "The Namespace expected, but EntityRef specified."},
        {[](TZOLXMLWriter& W) {
             W.WriteStartElement(u"r");
             W.WriteStartAttribute(u"", u"xmlns");
             W.WriteRaw(u"x");
         },
         "The Namespace expected, but Raw specified."},
        {[](TZOLXMLWriter& W) {
             W.WriteStartElement(u"r");
             W.WriteEntityRef(u"");
         },
         "The empty string is not a valid name."},
        {[](TZOLXMLWriter& W) {
             W.WriteStartElement(u"r");
             W.WriteCharEntity(0xD800);
         },
         "The surrogate pair is invalid. Missing a low surrogate character."},
        {[](TZOLXMLWriter& W) {
             W.WriteStartElement(u"r");
             W.WriteSurrogateCharEntity(0xD83D, 0xDE00);
         },
         "The surrogate pair (d83d, de00) is invalid. A high surrogate character (0xD800 - 0xDBFF) must "
         "always be "
         "paired with a low surrogate character (0xDC00 - 0xDFFF)."},
        {[](TZOLXMLWriter& W) { W.WriteRaw({}, 0, 0); }, "buffer"},
        {[](TZOLXMLWriter& W) {
             // The message is just the name of the bad argument: index for -1 here, and in the
             // next case count, because 2 characters from index 1 run past the end of 2. No
             // element is open, so the arguments are checked before the document's state.
             const Char Buffer[] = u"ab";
             W.WriteRaw(std::span<const Char>(Buffer, 2), -1, 0);
         },
         "index"},
        {[](TZOLXMLWriter& W) {
             const Char Buffer[] = u"ab";
             W.WriteRaw(std::span<const Char>(Buffer, 2), 1, 2);
         },
         "count"},
    };
    for (const TCase& Case : Cases) {
        TZOLXMLWriteState State;
        EXPECT_EQ(Raised<EZOLXMLException>(Case.Steps, Checked, &State), Case.Message);
        // Bad arguments count as well: after any of these errors the writer is in the error state,
        // so catching the exception is not enough to go on writing.
        EXPECT_EQ(State, TZOLXMLWriteState::wsError) << Case.Message;
    }
}

} // namespace
