// The schema serializer on a tree of 5,000 controls with about 20 stored properties each (numbers,
// enumerations, sets, texts, rectangles, sizes, a nested object, colour, font and texture resources, a
// reference, annotations), laid out as a skin is: 25 forms of 200 controls. Saving to XML text and
// loading from it with the references resolved; freeing the loaded forms is not timed. Items are
// controls.

#include "VOZSchemaTestClasses.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr Integer FormCount = 25;
constexpr Integer ControlsPerForm = 200;
constexpr Integer ControlCount = FormCount * ControlsPerForm;

std::unique_ptr<TVOZTestForm> MakeForm(Integer AIndex)
{
    std::unique_ptr<TVOZTestForm> Form(TVOZTestForm::Create(nullptr));
    Form->Title = u"Form" + IntToStr(AIndex);
    TVOZTestControl* Previous = nullptr;
    for (Integer I = 0; I < ControlsPerForm; ++I) {
        auto* Control = TVOZTestControl::Create(Form.get());
        Control->SetName(u"Control" + IntToStr(I));
        FillTestControl(Control, AIndex * ControlsPerForm + I);
        Control->SetBuddy(Previous);
        Previous = Control;
    }
    return Form;
}

std::vector<std::unique_ptr<TVOZTestForm>> MakeForms()
{
    std::vector<std::unique_ptr<TVOZTestForm>> Forms;
    for (Integer I = 0; I < FormCount; ++I)
        Forms.push_back(MakeForm(I));
    return Forms;
}

void Schema_Save(benchmark::State& AState)
{
    const auto Forms = MakeForms();
    size_t Bytes = 0;
    for (auto _ : AState) {
        Bytes = 0;
        for (const auto& Form : Forms) {
            const std::string Text = Form->SaveToText(nullptr);
            Bytes += Text.size();
            benchmark::DoNotOptimize(Text.data());
        }
    }
    AState.SetItemsProcessed(AState.iterations() * ControlCount);
    AState.counters["xml_bytes"] = double(Bytes);
}

void Schema_Load(benchmark::State& AState)
{
    std::vector<std::string> Texts;
    for (const auto& Form : MakeForms())
        Texts.push_back(Form->SaveToText(nullptr));
    for (auto _ : AState) {
        std::vector<std::unique_ptr<TVOZTestForm>> Loaded;
        for (const std::string& Text : Texts)
            Loaded.emplace_back(TVOZTestForm::LoadFromText(Text, nullptr));
        benchmark::DoNotOptimize(Loaded.data());
        AState.PauseTiming();
        Loaded.clear();
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * ControlCount);
}

} // namespace

BENCHMARK(Schema_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(Schema_Load)->Unit(benchmark::kMillisecond);
