// The document model loading and saving a generated 20 MB document, as text XML and as "SXML", beside
// pugixml (load_buffer, save_file) and libxml2 (xmlReadMemory, xmlSaveFile). Loading reads from memory and
// frees the document in the same iteration; each load row reports its allocations per iteration and the
// peak of the memory it held. Saving writes indented text to memory (growing a buffer kept across
// iterations), or a file in the temporary folder, so that each writer pays for its own file output.

#include "ZOL.FileFormats.XML.h"

#include "AllocationCounter.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t DocumentSize = 20 << 20;

const std::string& TextDocument()
{
    static const std::string Document = [] {
        std::string Text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<items>\r\n";
        for (int I = 0; Text.size() < DocumentSize; ++I) {
            const std::string N = std::to_string(I);
            Text += "\t<item id=\"" + N + "\" name=\"item " + N + "\" kind=\"k" + std::to_string(I % 7) +
                    "\" enabled=\"1\">\r\n\t\t<pos x=\"" + std::to_string(I % 640) + "\" y=\"" +
                    std::to_string(I % 480) + "\"/>\r\n\t\t<value>v" + N +
                    " &amp; more</value>\r\n\t</item>\r\n";
        }
        return Text + "</items>";
    }();
    return Document;
}

std::unique_ptr<TZOLXMLDocument> LoadedDocument(const std::string& ABytes)
{
    std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TCustomMemoryStream Stream(ABytes.data(), Int64(ABytes.size()));
    Document->LoadFromStream(&Stream);
    return Document;
}

const std::string& BinaryDocument()
{
    static const std::string Document = [] {
        std::unique_ptr<TZOLXMLDocument> Loaded = LoadedDocument(TextDocument());
        std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
        Loaded->SaveToStream(Stream.get(), TZOLXMLDocumentSettings::Binary());
        return std::string(static_cast<const char*>(Stream->Memory()), size_t(Stream->GetSize()));
    }();
    return Document;
}

const std::string& OutputFile()
{
    static const std::string Name = "/tmp/ovix-xml-bench-" + std::to_string(getpid()) + ".xml";
    return Name;
}

void Finish(benchmark::State& AState)
{
    AState.SetBytesProcessed(Int64(AState.iterations()) * Int64(TextDocument().size()));
    std::remove(OutputFile().c_str());
}

// pugixml allocates with malloc unless told otherwise: counted like the rest.
const bool PugiCounted = (pugi::set_memory_management_functions(CountedMalloc, CountedFree), true);

// The heap keeps what is freed (no block of a document is mapped on its own, the heap is never trimmed),
// as in a program that loads documents all day: each load row then measures its work, not the first
// touch of fresh pages, and the order of the rows does not change their figures.
const bool HeapKept = (mallopt(M_MMAP_THRESHOLD, 32 << 20), mallopt(M_TRIM_THRESHOLD, 1 << 30), true);

// Runs ALoad once per iteration and reports the allocations and the peak bytes held by one iteration.
template <typename TLoad> void MeasureLoad(benchmark::State& AState, TLoad ALoad)
{
    const size_t AllocationsBefore = Allocations;
    size_t Peak = 0;
    for (auto _ : AState) {
        const size_t Held = AllocatedBytes;
        ResetPeakAllocatedBytes();
        ALoad();
        Peak = std::max(Peak, PeakAllocatedBytes - Held);
    }
    AState.counters["allocs"] =
        benchmark::Counter(double(Allocations - AllocationsBefore), benchmark::Counter::kAvgIterations);
    AState.counters["peak_MB"] = double(Peak) / double(1 << 20);
    Finish(AState);
}

// ---- Loading ----

void ZOLLoadText(benchmark::State& AState)
{
    MeasureLoad(AState, [] { benchmark::DoNotOptimize(LoadedDocument(TextDocument())->Count()); });
}

void ZOLLoadSXML(benchmark::State& AState)
{
    const std::string& Bytes = BinaryDocument();
    MeasureLoad(AState, [&] { benchmark::DoNotOptimize(LoadedDocument(Bytes)->Count()); });
    AState.SetLabel(std::to_string(Bytes.size() >> 20) + " MB of SXML");
}

void PugiLoad(benchmark::State& AState)
{
    MeasureLoad(AState, [] {
        pugi::xml_document Document;
        benchmark::DoNotOptimize(Document.load_buffer(TextDocument().data(), TextDocument().size()));
    });
}

// libxml2 allocates with malloc: its peak is not seen.
void LibXml2Load(benchmark::State& AState)
{
    MeasureLoad(AState, [] {
        xmlDocPtr Document = xmlReadMemory(TextDocument().data(), int(TextDocument().size()), nullptr,
                                           nullptr, XML_PARSE_HUGE);
        benchmark::DoNotOptimize(Document);
        xmlFreeDoc(Document);
    });
}

// ---- Saving ----

void ZOLSaveTextToMemory(benchmark::State& AState)
{
    std::unique_ptr<TZOLXMLDocument> Document = LoadedDocument(TextDocument());
    std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
    for (auto _ : AState) {
        Stream->SetPosition(0);
        Document->SaveToStream(Stream.get(), TZOLXMLDocumentSettings::Default());
        benchmark::DoNotOptimize(Stream->Memory());
    }
    Finish(AState);
}

// Appends to a string that keeps its capacity across iterations.
class TPugiStringWriter final : public pugi::xml_writer
{
public:
    void write(const void* AData, size_t ASize) override
    {
        Text.append(static_cast<const char*>(AData), ASize);
    }

    std::string Text;
};

void PugiSaveToMemory(benchmark::State& AState)
{
    pugi::xml_document Document;
    Document.load_buffer(TextDocument().data(), TextDocument().size());
    TPugiStringWriter Writer;
    for (auto _ : AState) {
        Writer.Text.clear();
        Document.save(Writer, "\t", pugi::format_default);
        benchmark::DoNotOptimize(Writer.Text.data());
    }
    Finish(AState);
}

void ZOLSave(benchmark::State& AState, const TZOLXMLDocumentSettings& ASettings)
{
    std::unique_ptr<TZOLXMLDocument> Document = LoadedDocument(TextDocument());
    const UnicodeString FileName = UTF8ToString(OutputFile());
    for (auto _ : AState)
        Document->SaveToFile(FileName, ASettings);
    Finish(AState);
}

void ZOLSaveText(benchmark::State& AState)
{
    ZOLSave(AState, TZOLXMLDocumentSettings::Default());
}

void ZOLSaveSXML(benchmark::State& AState)
{
    ZOLSave(AState, TZOLXMLDocumentSettings::Binary());
}

void PugiSave(benchmark::State& AState)
{
    pugi::xml_document Document;
    Document.load_buffer(TextDocument().data(), TextDocument().size());
    for (auto _ : AState)
        benchmark::DoNotOptimize(Document.save_file(OutputFile().c_str(), "\t", pugi::format_default));
    Finish(AState);
}

void LibXml2Save(benchmark::State& AState)
{
    xmlDocPtr Document =
        xmlReadMemory(TextDocument().data(), int(TextDocument().size()), nullptr, nullptr, XML_PARSE_HUGE);
    for (auto _ : AState)
        benchmark::DoNotOptimize(xmlSaveFile(OutputFile().c_str(), Document));
    xmlFreeDoc(Document);
    Finish(AState);
}

} // namespace

BENCHMARK(ZOLLoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(ZOLLoadSXML)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(LibXml2Load)->Unit(benchmark::kMillisecond);
BENCHMARK(ZOLSaveTextToMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiSaveToMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(ZOLSaveText)->Unit(benchmark::kMillisecond);
BENCHMARK(ZOLSaveSXML)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiSave)->Unit(benchmark::kMillisecond);
BENCHMARK(LibXml2Save)->Unit(benchmark::kMillisecond);
