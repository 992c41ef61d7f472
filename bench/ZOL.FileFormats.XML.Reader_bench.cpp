// The XML reader beside libxml2's text reader, expat and pugixml on two generated 20 MB documents: one of
// many small elements with attributes, one of long texts. Each reader visits every node with its name and
// the length of every value (pugixml only parses). Beside them, the two text readers on documents of
// 100,000 and 1,000,000 elements with distinct names, whose time per name must not grow with the count.

#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Streams.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/xmlreader.h>
#include <pugixml.hpp>

#include <cstring>
#include <memory>
#include <string>

namespace {

// 20 MiB, or 20,971,520 bytes. Both generators append whole elements while the text is shorter
// than this, so a document ends up slightly longer, never cut inside a tag.
constexpr size_t DocumentSize = 20 << 20;

// Built on the first call and kept for the whole run. The benchmarks fetch the text before their
// timed loop, so generating it is not measured.
const std::string& SmallElements()
{
    static const std::string Document = [] {
        std::string Text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<items>\n";
        // Every value follows from I, so each run parses the same bytes. Item 650, for example,
        // has kind k6 (650 % 7), x 10 (650 % 640) and y 170 (650 % 480).
        for (int I = 0; Text.size() < DocumentSize; ++I) {
            const std::string N = std::to_string(I);
            Text += "  <item id=\"" + N + "\" name=\"item " + N + "\" kind=\"k" + std::to_string(I % 7) +
                    "\" enabled=\"true\">\n    <pos x=\"" + std::to_string(I % 640) + "\" y=\"" +
                    std::to_string(I % 480) + "\"/>\n    <value>v" + N + " &amp; more</value>\n  </item>\n";
        }
        return Text + "</items>\n";
    }();
    return Document;
}

// Few nodes with long values: most of the time goes to scanning text and replacing the &amp;
// entities, not to names and attributes.
const std::string& LongTexts()
{
    static const std::string Document = [] {
        const std::string Sentence = "The quick brown fox jumps over the lazy dog, again &amp; again. ";
        std::string Paragraph;
        // The sentence takes 64 bytes, so 256 copies make exactly 16,384 bytes. The same paragraph
        // goes into each para element, about 1,280 of them in a document.
        while (Paragraph.size() < 16384)
            Paragraph += Sentence;
        std::string Text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc>\n";
        for (int I = 0; Text.size() < DocumentSize; ++I)
            Text += "<para id=\"" + std::to_string(I) + "\">" + Paragraph + "</para>\n";
        return Text + "</doc>\n";
    }();
    return Document;
}

// Maps the benchmark argument to its document: 0 is the small elements, any other value the long
// texts. Finish labels the rows by the same rule, so the two must change together.
const std::string& Document(int AKind)
{
    return AKind == 0 ? SmallElements() : LongTexts();
}

// Call it after the timed loop, when the iteration count is final. The whole document counts as
// processed in each iteration, which makes the throughput of all four parsers comparable.
void Finish(benchmark::State& AState, const std::string& ADocument)
{
    AState.SetBytesProcessed(Int64(AState.iterations()) * Int64(ADocument.size()));
    AState.SetLabel(AState.range(0) == 0 ? "small elements" : "long texts");
}

// Each text reader visits every node and attribute: the sum of their name and value lengths.
size_t ReadWithZOL(const std::string& AText)
{
    // Declared before the reader that works on it, so that it is destroyed after the reader.
    std::unique_ptr<TCustomMemoryStream> Stream(
        TCustomMemoryStream::Create(AText.data(), Int64(AText.size())));
    std::unique_ptr<TZOLXMLTextReader> Reader(
        TZOLXMLTextReader::Create(TZOLXMLReaderSettings::Default(), Stream.get()));
    size_t Sum = 0;
    while (Reader->Read()) {
        // Taken before the attribute loop moves the reader on: the node's own name and value must
        // be added first.
        TZOLXMLNodeData& Node = Reader->CurrentNode();
        Sum += Node.LocalName->size() + size_t(Node.ValueLength());
        while (Reader->MoveToNextAttribute())
            Sum += Reader->CurrentNode().LocalName->size() + size_t(Reader->CurrentNode().ValueLength());
    }
    return Sum;
}

// The counterpart of ReadWithZOL, with the same signature, so that either can be the template
// argument of DistinctNamesWith.
size_t ReadWithLibXml2(const std::string& AText)
{
    xmlTextReaderPtr Reader = xmlReaderForMemory(AText.data(), int(AText.size()), nullptr, nullptr, 0);
    size_t Sum = 0;
    // A result of 1 means that a node was read; both 0 (the end) and -1 (an error) stop the loop.
    while (xmlTextReaderRead(Reader) == 1) {
        const xmlChar* Name = xmlTextReaderConstLocalName(Reader);
        Sum += Name ? std::strlen(reinterpret_cast<const char*>(Name)) : 0;
        // Elements have no value and give null here; their text arrives as a node of its own.
        if (const xmlChar* Value = xmlTextReaderConstValue(Reader))
            Sum += std::strlen(reinterpret_cast<const char*>(Value));
        while (xmlTextReaderMoveToNextAttribute(Reader) == 1) {
            Sum += std::strlen(reinterpret_cast<const char*>(xmlTextReaderConstLocalName(Reader)));
            Sum += std::strlen(reinterpret_cast<const char*>(xmlTextReaderConstValue(Reader)));
        }
    }
    // The reader is a C handle without a destructor, so it is freed by hand in every iteration,
    // inside the measured time.
    xmlFreeTextReader(Reader);
    return Sum;
}

void ZOLReader(benchmark::State& AState)
{
    const std::string& Text = Document(int(AState.range(0)));
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadWithZOL(Text));
    Finish(AState, Text);
}

void LibXml2Reader(benchmark::State& AState)
{
    const std::string& Text = Document(int(AState.range(0)));
    for (auto _ : AState)
        benchmark::DoNotOptimize(ReadWithLibXml2(Text));
    Finish(AState, Text);
}

// Expat pushes events to callbacks instead of being asked for nodes; the running sum reaches them
// through the user data pointer.
void ExpatStart(void* AData, const XML_Char* AName, const XML_Char** AAttributes)
{
    size_t& Sum = *static_cast<size_t*>(AData);
    Sum += std::strlen(AName);
    // The array alternates names and values and ends with null, so a single loop adds both: id, 5,
    // null adds 2 + 1.
    for (const XML_Char** Attribute = AAttributes; *Attribute; ++Attribute)
        Sum += std::strlen(*Attribute);
}

void ExpatEnd(void* AData, const XML_Char* AName)
{
    *static_cast<size_t*>(AData) += std::strlen(AName);
}

// The text is not null-terminated, hence the length argument. Expat may deliver one text in
// several pieces, which leaves the sum unchanged.
void ExpatText(void* AData, const XML_Char*, int ALength)
{
    *static_cast<size_t*>(AData) += size_t(ALength);
}

void Expat(benchmark::State& AState)
{
    const std::string& Text = Document(int(AState.range(0)));
    for (auto _ : AState) {
        // A parser handles one document, so each iteration pays for creating and freeing its own.
        XML_Parser Parser = XML_ParserCreate(nullptr);
        size_t Sum = 0;
        XML_SetUserData(Parser, &Sum);
        XML_SetElementHandler(Parser, ExpatStart, ExpatEnd);
        XML_SetCharacterDataHandler(Parser, ExpatText);
        // The final 1 says that this is the last piece of input, so an unfinished document is
        // reported as an error.
        if (XML_Parse(Parser, Text.data(), int(Text.size()), 1) != XML_STATUS_OK)
            AState.SkipWithError("expat failed");
        XML_ParserFree(Parser);
        benchmark::DoNotOptimize(Sum);
    }
    Finish(AState, Text);
}

void PugiXml(benchmark::State& AState)
{
    const std::string& Text = Document(int(AState.range(0)));
    for (auto _ : AState) {
        // Declared inside the loop, so that freeing the tree belongs to the measured time.
        // load_buffer works on a copy of its own and leaves the shared text intact for the next
        // iteration.
        pugi::xml_document Doc;
        if (!Doc.load_buffer(Text.data(), Text.size())) AState.SkipWithError("pugixml failed");
        benchmark::DoNotOptimize(Doc.first_child());
    }
    Finish(AState, Text);
}

// A document of AState.range(0) empty elements, each with a name of its own: the name table's growth.
const std::string& DistinctNames(Int64 ACount)
{
    // Only the latest document is kept, and a call with another count overwrites it: a reference
    // from an earlier call then shows the new text. The count of -1 makes the first call build, as
    // no real count matches it.
    static std::string Document;
    static Int64 Count = -1;
    if (Count != ACount) {
        Count = ACount;
        // A count of 2 gives <r><n0/><n1/></r>.
        Document = "<r>";
        for (Int64 I = 0; I < ACount; ++I)
            Document += "<n" + std::to_string(I) + "/>";
        Document += "</r>";
    }
    return Document;
}

// The reader is a template argument, so the call target is fixed at compile time. The document is
// built before the loop and not timed.
template <size_t (*Read)(const std::string&)> void DistinctNamesWith(benchmark::State& AState)
{
    const std::string& Text = DistinctNames(AState.range(0));
    for (auto _ : AState)
        benchmark::DoNotOptimize(Read(Text));
    // One item is one name: the items per second should stay level from 100,000 to 1,000,000 names
    // if the cost of a name does not grow.
    AState.SetItemsProcessed(Int64(AState.iterations()) * AState.range(0));
}

void ZOLReaderDistinctNames(benchmark::State& AState)
{
    DistinctNamesWith<ReadWithZOL>(AState);
}

void LibXml2ReaderDistinctNames(benchmark::State& AState)
{
    DistinctNamesWith<ReadWithLibXml2>(AState);
}

// The arguments are the document kinds 0 and 1 here, but element counts in the DistinctNames rows.
BENCHMARK(ZOLReader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ZOLReaderDistinctNames)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(LibXml2ReaderDistinctNames)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(LibXml2Reader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Expat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiXml)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
