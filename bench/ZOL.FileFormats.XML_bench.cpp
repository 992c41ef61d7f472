// The document model loading and saving a generated 20 MB document, as text XML and as "SXML", beside
// pugixml (load_buffer, save_file) and libxml2 (xmlReadMemory, xmlSaveFile). Loading reads from memory;
// saving writes a file in the temporary folder, so each writer pays for its own file output.

#include "ZOL.FileFormats.XML.h"

#include "RTL.Streams.h"
#include "RTL.Strings.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>

#include <cstdio>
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

// ---- Loading ----

void ZOLLoadText(benchmark::State& AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(LoadedDocument(TextDocument())->Count());
    Finish(AState);
}

void ZOLLoadSXML(benchmark::State& AState)
{
    const std::string& Bytes = BinaryDocument();
    for (auto _ : AState)
        benchmark::DoNotOptimize(LoadedDocument(Bytes)->Count());
    Finish(AState);
    AState.SetLabel(std::to_string(Bytes.size() >> 20) + " MB of SXML");
}

void PugiLoad(benchmark::State& AState)
{
    for (auto _ : AState) {
        pugi::xml_document Document;
        benchmark::DoNotOptimize(Document.load_buffer(TextDocument().data(), TextDocument().size()));
    }
    Finish(AState);
}

void LibXml2Load(benchmark::State& AState)
{
    for (auto _ : AState) {
        xmlDocPtr Document = xmlReadMemory(TextDocument().data(), int(TextDocument().size()), nullptr,
                                           nullptr, XML_PARSE_HUGE);
        benchmark::DoNotOptimize(Document);
        xmlFreeDoc(Document);
    }
    Finish(AState);
}

// ---- Saving ----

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
BENCHMARK(ZOLSaveText)->Unit(benchmark::kMillisecond);
BENCHMARK(ZOLSaveSXML)->Unit(benchmark::kMillisecond);
BENCHMARK(PugiSave)->Unit(benchmark::kMillisecond);
BENCHMARK(LibXml2Save)->Unit(benchmark::kMillisecond);
