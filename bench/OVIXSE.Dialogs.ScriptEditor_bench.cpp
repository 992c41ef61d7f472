// The script editor's completion list: Populate with every source over the full global unit and a skin
// of 2,000 named objects and 1,000 resources (goal: under 30 ms, so that the list opens within a frame
// or two), beside the same items put into a vector and sorted with std::sort on std::u16string.

#include "OVIXSE.Dialogs.ScriptEditor.h"

#include "Script.Engine.h"
#include "VOZ.Manager.h"
#include "VOZ.Skins.Theme.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.UI.Resources.h"

#include "RTL.Strings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct TBenchSkin
{
    TBenchSkin()
    {
        TVOZManager* M = VOZManager();
        for (Integer I = 0; I < 2000; ++I)
            TComponent::Create(M)->SetName(u"Object" + IntToStr(I));
        for (Integer I = 0; I < 1000; ++I)
            (void)M->Theme()->Items()->AddItem(u"Skin.Colors.Color" + IntToStr(I), ClassOf<TZOLResourceColor>());
        (void)fsGlobalUnit();
    }
    ~TBenchSkin() { VOZManagerFree(); }
};

constexpr TAutoCompleteSources AllSources{TAutoCompleteSource::acsResources, TAutoCompleteSource::acsObjects,
                                          TAutoCompleteSource::acsFunctions, TAutoCompleteSource::acsVariables,
                                          TAutoCompleteSource::acsTypes, TAutoCompleteSource::acsKeywords};

void BM_ScriptEditor_PopulateEverySource(benchmark::State& State)
{
    TBenchSkin Skin;
    std::unique_ptr<TZOLStringList> Items(TZOLStringList::Create());
    for (auto _ : State)
        TAutoCompleteHelper::Populate(Items.get(), AllSources);
    State.counters["items"] = double(Items->Count());
}

// The peer: the same texts collected into a vector and sorted by code units.
void BM_ScriptEditor_PopulateEverySource_StdSort(benchmark::State& State)
{
    TBenchSkin Skin;
    std::unique_ptr<TZOLStringList> Items(TZOLStringList::Create());
    TAutoCompleteHelper::Populate(Items.get(), AllSources);
    for (auto _ : State) {
        std::vector<UnicodeString> Texts;
        Texts.reserve(size_t(Items->Count()));
        for (Integer I = Items->Count() - 1; I >= 0; --I)
            Texts.push_back(Items->GetString(I));
        std::sort(Texts.begin(), Texts.end());
        benchmark::DoNotOptimize(Texts.data());
    }
}

BENCHMARK(BM_ScriptEditor_PopulateEverySource)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptEditor_PopulateEverySource_StdSort)->Unit(benchmark::kMillisecond);

} // namespace
