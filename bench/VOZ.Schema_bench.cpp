// The schema serializer on controls with about 20 stored properties each (numbers, enumerations, sets,
// texts, rectangles, sizes, a nested object, colour, font and texture resources, a reference,
// annotations). Saving to XML text and loading from it with the references resolved; freeing the loaded
// forms is not timed. Each row has a pugixml peer on the same XML text: parsing and walking every
// element and attribute, and building the same tree (a copy of the parsed one) and writing it. Items are controls.
//
// Schema_Load/1000 and Schema_Load/20000 put every control under one owner: the second must cost at
// most 25 times the first (the load grows linearly with the owner's component count). Schema_LoadGrowth
// prints that ratio, and pugixml's on the same texts, from loads timed side by side.

#include "VOZSchemaTestClasses.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

// The heap keeps what is freed (no block is mapped on its own, the heap is never trimmed), as in a
// program that saves and loads all day: each row then measures its work, not the first touch of fresh
// pages, for both sides alike.
const bool HeapKept = (mallopt(M_MMAP_THRESHOLD, 32 << 20), mallopt(M_TRIM_THRESHOLD, 1 << 30), true);

std::unique_ptr<TVOZTestForm> MakeForm(Integer AControlCount)
{
    std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::Create(nullptr));
    Form->Title = u"Form";
    TVOZTestControl* Previous = nullptr;
    for (Integer I = 0; I < AControlCount; ++I) {
        auto* Control = TVOZTestControl::Create(Form.get());
        Control->SetName(u"Control" + IntToStr(I));
        FillTestControl(Control, I);
        Control->SetBuddy(Previous);
        Previous = Control;
    }
    return Form;
}

std::string FormText(Integer AControlCount)
{
    return MakeForm(AControlCount)->SaveToText(nullptr);
}

void Schema_Save(benchmark::State& AState)
{
    const auto Form = MakeForm(Integer(AState.range(0)));
    for (auto _ : AState) {
        const std::string Text = Form->SaveToText(nullptr);
        benchmark::DoNotOptimize(Text.data());
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

void Schema_Load(benchmark::State& AState)
{
    const std::string Text = FormText(Integer(AState.range(0)));
    for (auto _ : AState) {
        std::unique_ptr<TVOZTestForm> Loaded(TVOZTestForm::LoadFromText(Text, nullptr));
        benchmark::DoNotOptimize(Loaded.get());
        AState.PauseTiming();
        Loaded.reset();
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

double SecondsOf(const std::string& AText, bool APugixml);

void Schema_LoadGrowth(benchmark::State& AState)
{
    const std::string Small = FormText(1000);
    const std::string Large = FormText(20000);
    double Ours[2] = {}, Peer[2] = {};
    for (auto _ : AState) {
        Ours[0] += SecondsOf(Small, false);
        Ours[1] += SecondsOf(Large, false);
        Peer[0] += SecondsOf(Small, true);
        Peer[1] += SecondsOf(Large, true);
    }
    AState.counters["x20000_over_1000"] = Ours[1] / Ours[0];
    AState.counters["pugixml_x20000_over_1000"] = Peer[1] / Peer[0];
}

size_t WalkNode(const pugi::xml_node& ANode)
{
    size_t Size = std::char_traits<char>::length(ANode.name()) + std::char_traits<char>::length(ANode.value());
    for (const pugi::xml_attribute& Attribute : ANode.attributes())
        Size += std::char_traits<char>::length(Attribute.name()) + std::char_traits<char>::length(Attribute.value());
    for (const pugi::xml_node& Child : ANode.children())
        Size += WalkNode(Child);
    return Size;
}

void Pugixml_ParseAndWalk(benchmark::State& AState)
{
    const std::string Text = FormText(Integer(AState.range(0)));
    for (auto _ : AState) {
        pugi::xml_document Document;
        Document.load_buffer(Text.data(), Text.size());
        benchmark::DoNotOptimize(WalkNode(Document));
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

// One load of AText (the loaded form freed untimed), or one pugixml parse and walk of it.
double SecondsOf(const std::string& AText, bool APugixml)
{
    using TClock = std::chrono::steady_clock;
    const TClock::time_point Start = TClock::now();
    TClock::duration Spent;
    if (APugixml) {
        pugi::xml_document Document;
        Document.load_buffer(AText.data(), AText.size());
        benchmark::DoNotOptimize(WalkNode(Document));
        Spent = TClock::now() - Start;
    } else {
        std::unique_ptr<TVOZTestForm> Loaded(TVOZTestForm::LoadFromText(AText, nullptr));
        Spent = TClock::now() - Start;
    }
    return std::chrono::duration<double>(Spent).count();
}

struct TStringWriter : pugi::xml_writer {
    std::string Text;
    void write(const void* AData, size_t ASize) override { Text.append(static_cast<const char*>(AData), ASize); }
};

void Pugixml_Write(benchmark::State& AState)
{
    const std::string Text = FormText(Integer(AState.range(0)));
    pugi::xml_document Source;
    Source.load_buffer(Text.data(), Text.size());
    for (auto _ : AState) {
        pugi::xml_document Document;
        Document.append_copy(Source.document_element());
        TStringWriter Writer;
        Document.save(Writer);
        benchmark::DoNotOptimize(Writer.Text.data());
    }
    AState.SetItemsProcessed(AState.iterations() * AState.range(0));
}

} // namespace

BENCHMARK(Schema_Save)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(Pugixml_Write)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(Schema_Load)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Pugixml_ParseAndWalk)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(Schema_LoadGrowth)->Iterations(3)->Unit(benchmark::kMillisecond);
