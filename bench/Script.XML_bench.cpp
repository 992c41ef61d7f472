// The script XML document loading a generated intermediate-form document of about 8 MB, as text and as
// "FSXMLBIN", beside pugixml's load_buffer of the same text; and saving the binary form. Loading reads
// from memory and frees the document in the same iteration.

#include "Script.XML.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace {

// Builds the text document once, derives the binary one by loading that text and saving it again,
// and times loading and saving on these shared bytes. TextDocument and BinaryDocument keep their
// results in function-local statics, so the first caller pays for generating them, before its
// timed loop starts. Load runs the same steps for both forms, and pugixml parses the same text.
constexpr size_t DocumentSize = 8 << 20;

// Statements with expressions, as the compiler writes them.
const std::string& TextDocument()
{
    static const std::string Document = [] {
        std::string Text = "<?xml version=\"1.0\"?>\n<program>\n<statements>\n";
        // The size is tested before each append, so the text passes 8,388,608 bytes by at most one
        // assign element, plus the closing tags.
        for (int I = 0; Text.size() < DocumentSize; ++I) {
            const std::string Line = std::to_string(I % 5000 + 1);
            // The reference &#38; stands for an ampersand, so a parser has to decode it instead of
            // copying the attribute as it is.
            Text += "<assign pos=\"" + Line + ":3\"><dsgn pos=\"" + Line + ":3\"><dsgnitem name=\"x" +
                    std::to_string(I % 40) + "\"/></dsgn><expr pos=\"" + Line + ":8\"><number text=\"" +
                    std::to_string(I) + "\"/><op text=\"+\"/><string text=\"a&#38;b\"/></expr></assign>\n";
        }
        return Text + "</statements>\n</program>\n";
    }();
    return Document;
}

const std::string& BinaryDocument()
{
    static const std::string Document = [] {
        TfsXMLDocument Loaded;
        TCustomMemoryStream In(TextDocument().data(), Int64(TextDocument().size()));
        Loaded.LoadFromStream(&In);
        const std::unique_ptr<TMemoryStream> Out(TMemoryStream::Create());
        Loaded.SaveToBinaryStream(Out.get());
        // Copied with an explicit length, so zero bytes in the binary form are kept.
        return std::string(static_cast<const char*>(Out->Memory()), size_t(Out->GetSize()));
    }();
    return Document;
}

void Load(benchmark::State& AState, const std::string& ABytes)
{
    for (auto _ : AState) {
        // Document and stream live inside the loop, so each round reads from the start and the
        // time includes freeing the tree.
        TfsXMLDocument Document;
        TCustomMemoryStream Stream(ABytes.data(), Int64(ABytes.size()));
        Document.LoadFromStream(&Stream);
        benchmark::DoNotOptimize(Document.Root()->Count());
    }
    AState.SetBytesProcessed(Int64(AState.iterations()) * Int64(ABytes.size()));
}

void BM_LoadText(benchmark::State& AState)
{
    Load(AState, TextDocument());
}

void BM_LoadBinary(benchmark::State& AState)
{
    Load(AState, BinaryDocument());
}

void BM_PugixmlLoadText(benchmark::State& AState)
{
    const std::string& Text = TextDocument();
    for (auto _ : AState) {
        pugi::xml_document Document;
        benchmark::DoNotOptimize(Document.load_buffer(Text.data(), Text.size()));
    }
    AState.SetBytesProcessed(Int64(AState.iterations()) * Int64(Text.size()));
}

void BM_SaveBinary(benchmark::State& AState)
{
    TfsXMLDocument Document;
    TCustomMemoryStream In(BinaryDocument().data(), Int64(BinaryDocument().size()));
    Document.LoadFromStream(&In);
    const std::unique_ptr<TMemoryStream> Out(TMemoryStream::Create());
    for (auto _ : AState) {
        // Emptied each round, otherwise the stream would grow by one document per iteration.
        Out->SetSize(0);
        Document.SaveToBinaryStream(Out.get());
    }
    AState.SetBytesProcessed(Int64(AState.iterations()) * Int64(BinaryDocument().size()));
}

} // namespace

BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlLoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);
