// The resource manager on the null backend: Populate of a repository of 5,000 items with a search text
// (goal: under 20 ms), and a full Refresh (the usage analysis, then the list) on the skin analyzer's
// generated skin beside that usage analysis alone (goal: within 1.2x).

#include "OVIXSE.Dialogs.Resources.h"
#include "OVIXSESkinAnalyzer.h"

#include "ResourceBenchSkin.h"

#include "ZOL.UI.Controls.TreeList.h"

#include <benchmark/benchmark.h>

#include <memory>

RTL_PUBLISH(TResourceBenchItem)
{
    P.Property(u"Script", &TResourceBenchItem::Script);
}

namespace {

void ResourceManager_Populate(benchmark::State& AState)
{
    const TResourceBenchSkin Skin;
    TZOLResourceCollectionItems* Items = VOZManager()->Theme()->Items();
    for (Integer I = Items->Count(); I < 5000; ++I) {
        TZOLResourceCollectionItem* Item =
            Items->AddItem(u"Skin.Extra" + IntToStr(I), ClassOf<TZOLResourceColor>());
        Item->SetDescription(I % 2 ? u"button face" : u"panel text");
    }
    const std::unique_ptr<TOVIXSEResourceManagerForm> Form(TOVIXSEResourceManagerForm::Create(nullptr));
    for (auto _ : AState)
        Form->Populate(nullptr, u"face", true);
    AState.counters["Rows"] = double(Form->tlResources->RootNode()->GetChildrenCount());
}

void ResourceManager_Refresh(benchmark::State& AState)
{
    const TResourceBenchSkin Skin;
    const std::unique_ptr<TOVIXSEResourceManagerForm> Form(TOVIXSEResourceManagerForm::Create(nullptr));
    Form->Refresh();
    for (auto _ : AState)
        Form->Refresh();
}

void Peer_UsageAnalysis(benchmark::State& AState)
{
    const TResourceBenchSkin Skin;
    TOVIXSEUsageSet Set;
    std::unique_ptr<TOVIXSESkinAnalyzerFindUsagesEx>(TOVIXSESkinAnalyzerFindUsagesEx::Create(&Set))
        ->Execute();
    for (auto _ : AState)
        std::unique_ptr<TOVIXSESkinAnalyzerFindUsagesEx>(TOVIXSESkinAnalyzerFindUsagesEx::Create(&Set))
            ->Execute();
}

} // namespace

BENCHMARK(ResourceManager_Populate)->Unit(benchmark::kMillisecond);
BENCHMARK(ResourceManager_Refresh)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_UsageAnalysis)->Unit(benchmark::kMillisecond);
