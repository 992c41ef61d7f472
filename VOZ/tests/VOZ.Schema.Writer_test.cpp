// The schema's two writers: the text written straight against the text of the document that the node
// writer builds, for the keep rules, objects that store themselves into a node, and a whole form.

#include "VOZ.Schema.Writer.h"

#include "VOZ.Schema.h"
#include "VOZSchemaTestClasses.h"

#include "ZOL.FileFormats.XML.h"

#include "RTL.Conversions.h"
#include "RTL.Streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using TKeep = TVOZSchemaWriter::TKeep;
using TScript = std::function<void(TVOZSchemaWriter& AWriter)>;

// The size is passed along because the stream's memory is a plain block of bytes with no promise
// of a terminating zero.
std::string TextOf(TMemoryStream* AStream)
{
    return std::string(static_cast<const char*>(AStream->Memory()), size_t(AStream->GetSize()));
}

std::string WrittenText(const TScript& AScript)
{
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    // These settings have to agree with those a new document saves with; otherwise the two texts
    // would differ in header or indentation even for equal content.
    TVOZSchemaTextWriter Writer(Stream.get(), TZOLXMLDocumentSettings::Default());
    AScript(Writer);
    // Finish ends the text. A script that leaves an element open gets EVOZSchemaError by this
    // point, as the last check of OutOfOrderCallsRaise expects.
    Writer.Finish();
    return TextOf(Stream.get());
}

std::string DocumentText(const TScript& AScript)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TVOZSchemaNodeWriter Writer(Document.get());
    AScript(Writer);
    const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    Document->SaveToStream(Stream.get());
    return TextOf(Stream.get());
}

// The keep rule is passed to Begin, before anything is known about the content, so a writer has to
// hold the element back until its content or End decides whether it stays.
void Element(TVOZSchemaWriter& AWriter, UnicodeStringView AName, TKeep AKeep, const TScript& AContent = {})
{
    AWriter.Begin(AName, AKeep);
    // Calling an empty std::function throws std::bad_function_call, so elements without content
    // skip the call.
    if (AContent) AContent(AWriter);
    AWriter.End();
}

// Stores itself into a node, adding an attribute after a child as the node model allows.
class TNodeStoring : public TImplements<TInterfacedObject, IVOZSchemaStoring>
{
    RTL_CLASS_INLINE(TNodeStoring, TInterfacedObject)
public:
    void Load(TZOLXMLNode*, TVOZSchema*) override {}
    void Save(TZOLXMLNode* ANode, TVOZSchema*) override
    {
        // The node received here stands for the element that is open in the writer, not for a new
        // one: in the case that uses this class, both the child and "late" end up on <e>.
        ANode->Add(u"child")->SetNodeValue(u"a < b");
        ANode->Attributes()->Add(u"late", u"1");
    }
};

} // namespace

TEST(VOZSchemaWriter, TextAndNodeWritersWriteTheSameDocument)
{
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    const TInterfacePtr<IVOZSchemaStoring> Storing(TNodeStoring::Create());
    struct TCase
    {
        const char* Name;
        TScript Content;
        // Null means that the element must be missing from the output altogether.
        const char* Expected;
    };
    const TCase Cases[] = {
        {"kept always, empty", [](TVOZSchemaWriter& W) { Element(W, u"e", TKeep::Always); }, "<e/>"},
        {"with content, empty", [](TVOZSchemaWriter& W) { Element(W, u"e", TKeep::WithContent); }, nullptr},
        {"with content, an attribute",
         [](TVOZSchemaWriter& W) {
             // An attribute counts as content, so it is enough to keep the element under this
             // rule.
             Element(W, u"e", TKeep::WithContent, [](TVOZSchemaWriter& E) { E.Attribute(u"a", u"1"); });
         },
         "<e a=\"1\"/>"},
        {"with children, attributes and text only",
         [](TVOZSchemaWriter& W) {
             Element(W, u"e", TKeep::WithChildren, [](TVOZSchemaWriter& E) {
                 E.Attribute(u"name", u"N");
                 E.Text(u"t");
             });
         },
         nullptr},
        {"with children, nested ones left out",
         [](TVOZSchemaWriter& W) {
             // The rule works from the inside out: <g> is empty and goes, which leaves <f> without
             // children, and then <e> without any, in spite of its attribute.
             Element(W, u"e", TKeep::WithChildren, [](TVOZSchemaWriter& E) {
                 E.Attribute(u"name", u"N");
                 Element(E, u"f", TKeep::WithChildren,
                         [](TVOZSchemaWriter& F) { Element(F, u"g", TKeep::WithContent); });
             });
         },
         nullptr},
        {"with children, a kept grandchild keeps them all",
         [](TVOZSchemaWriter& W) {
             // The attribute x keeps <g>, which keeps <f> and then <e>. The name and text that had
             // been waiting must then come out ahead of <f>, while the empty <h> still disappears.
             Element(W, u"e", TKeep::WithChildren, [](TVOZSchemaWriter& E) {
                 E.Attribute(u"name", u"N");
                 E.Text(u"t");
                 Element(E, u"f", TKeep::WithChildren, [](TVOZSchemaWriter& F) {
                     Element(F, u"g", TKeep::WithContent,
                             [](TVOZSchemaWriter& G) { G.Attribute(u"x", u"&"); });
                 });
                 Element(E, u"h", TKeep::WithChildren);
             });
         },
         "<e name=\"N\">t\r\n\t\t<f>\r\n\t\t\t<g x=\"&amp;\"/>\r\n\t\t</f>\r\n\t</e>"},
        {"a property element keeps the waiting elements around it",
         [](TVOZSchemaWriter& W) {
             // Property writes a child element. That is content for <f>, which in turn is a child
             // for <e>, so both are kept.
             Element(W, u"e", TKeep::WithChildren, [](TVOZSchemaWriter& E) {
                 E.Attribute(u"name", u"N");
                 Element(E, u"f", TKeep::WithContent, [](TVOZSchemaWriter& F) { F.Property(u"P", u"<1>"); });
             });
         },
         "<e name=\"N\">\r\n\t\t<f>\r\n\t\t\t<property name=\"P\" "
         "value=\"&lt;1&gt;\"/>\r\n\t\t</f>\r\n\t</e>"},
        {"a node-based save inside a waiting element",
         [&](TVOZSchemaWriter& W) {
             Element(W, u"e", TKeep::WithChildren, [&](TVOZSchemaWriter& E) {
                 E.Attribute(u"name", u"N");
                 Storing->Write(E, Schema.get());
             });
         },
         "<e name=\"N\" late=\"1\">\r\n\t\t<child>a &lt; b</child>\r\n\t</e>"},
    };
    for (const TCase& C : Cases) {
        // Each case runs between <root> and a final <last/>, which shows that a dropped element
        // leaves the writer at the right depth for whatever follows.
        const TScript Script = [&](TVOZSchemaWriter& W) {
            Element(W, u"root", TKeep::Always, [&](TVOZSchemaWriter& R) {
                C.Content(R);
                Element(R, u"last", TKeep::Always);
            });
        };
        const std::string Text = WrittenText(Script);
        EXPECT_EQ(Text, DocumentText(Script)) << C.Name;
        // Expected is tested first because building a std::string from a null pointer is undefined
        // behaviour.
        const std::string Body = C.Expected ? std::string("\r\n\t") + C.Expected : std::string();
        // The comparison with a literal text catches a mistake that both writers share, which
        // comparing them with each other would not.
        EXPECT_EQ(Text,
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<root>" + Body + "\r\n\t<last/>\r\n</root>")
            << C.Name;
    }
}

TEST(VOZSchemaWriter, AFormWritesAsItsDocument)
{
    const std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::Create(nullptr));
    Form->Title = u"Form";
    TVOZTestControl* Previous = nullptr;
    for (Integer I = 0; I < 20; ++I) {
        auto* Control = TVOZTestControl::Create(Form.get());
        Control->SetName(u"Control" + IntToStr(I));
        // Controls 0, 3, 6 and so on up to 18 stay at their defaults, so filled controls and
        // nearly empty ones alternate in the same form.
        if (I % 3 != 0) FillTestControl(Control, I);
        Control->SetBuddy(Previous);
        Previous = Control;
    }
    EXPECT_EQ(Form->SaveToText(nullptr), Form->SaveToDocumentText(nullptr));
}

// Attributes belong before an element's text and children, text before its children: both writers
// refuse the others alike.
TEST(VOZSchemaWriter, OutOfOrderCallsRaise)
{
    // The scripts run inside an open <root>, so after a nested Element has ended, W.Attribute and
    // W.Text address the root again.
    const TScript Wrong[] = {
        [](TVOZSchemaWriter& W) {
            Element(W, u"e", TKeep::Always);
            W.Attribute(u"a", u"1");
        },
        [](TVOZSchemaWriter& W) {
            W.Text(u"t");
            W.Attribute(u"a", u"1");
        },
        [](TVOZSchemaWriter& W) {
            // This child has no children and would be dropped, yet text after it is still refused:
            // the order of the calls counts, not what reaches the output.
            Element(W, u"e", TKeep::WithChildren);
            W.Text(u"t");
        },
        [](TVOZSchemaWriter& W) {
            // An element takes its text in one call; a second call is refused, not appended.
            W.Text(u"t");
            W.Text(u"u");
        },
        [](TVOZSchemaWriter& W) {
            W.Property(u"P", u"1");
            W.Attribute(u"a", u"1");
        },
    };
    for (size_t I = 0; I < std::size(Wrong); ++I) {
        const TScript Script = [&](TVOZSchemaWriter& W) {
            W.Begin(u"root");
            Wrong[I](W);
            W.End();
        };
        EXPECT_THROW(WrittenText(Script), EVOZSchemaError) << I;
        EXPECT_THROW(DocumentText(Script), EVOZSchemaError) << I;
    }
    // An End without a Begin must raise the same error and not run past the outermost level.
    EXPECT_THROW(DocumentText([](TVOZSchemaWriter& W) { W.End(); }), EVOZSchemaError);
    EXPECT_THROW(WrittenText([](TVOZSchemaWriter& W) { W.Begin(u"root"); }), EVOZSchemaError);
}
