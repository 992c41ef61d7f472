// The skin walk over a generated skin of 40 scenes, 3,000 layout items, 800 repository items and 200
// scripts: the usage analysis of the resource manager, second run with the script cache warm (goal:
// under 50 ms), beside the engine's own resource walk of the same items gathering the IDs into a
// std::unordered_set; and the linter over the same skin (goal: under 200 ms).

#include "OVIXSESkinAnalyzer.h"

#include "ResourceBenchSkin.h"

#include "VOZ.ResourceWalk.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_set>

RTL_PUBLISH(TResourceBenchItem)
{
    P.Property(u"Script", &TResourceBenchItem::Script);
}

namespace {

void Analyzer_FindUsagesEx(benchmark::State& AState)
{
    const TResourceBenchSkin Skin;
    TOVIXSEUsageSet Set;
    // The first run fills the script cache.
    std::unique_ptr<TOVIXSESkinAnalyzerFindUsagesEx>(TOVIXSESkinAnalyzerFindUsagesEx::Create(&Set))
        ->Execute();
    for (auto _ : AState) {
        const std::unique_ptr<TOVIXSESkinAnalyzerFindUsagesEx> Analyzer(
            TOVIXSESkinAnalyzerFindUsagesEx::Create(&Set));
        Analyzer->Execute();
    }
    AState.counters["IDs"] = double(Set.Count());
}

void Peer_ResourceWalk(benchmark::State& AState)
{
    const TResourceBenchSkin Skin;
    std::unordered_set<std::u16string> Set;
    for (auto _ : AState) {
        Set.clear();
        TVOZManager* Engine = VOZManager();
        for (Integer F = 0; F < Engine->Forms()->Count(); ++F) {
            TVOZLayout* Layout = Engine->Forms()->GetItem(F)->RootLayout();
            for (Integer I = 0; I < Layout->GetCount(); ++I)
                VOZWalkResources(
                    Layout->GetItem(I), [&](TZOLResource* AResource) { Set.insert(AResource->ID()); }, true);
        }
    }
    AState.counters["IDs"] = double(Set.size());
}

void Analyzer_Linter(benchmark::State& AState)
{
    const TResourceBenchSkin Skin;
    Integer Reports = 0;
    ScriptDebugMessageProc = [&](const UnicodeString&) { ++Reports; };
    for (auto _ : AState) {
        Reports = 0;
        const std::unique_ptr<TOVIXSESkinLinter> Linter(TOVIXSESkinLinter::Create());
        Linter->Execute();
    }
    ScriptDebugMessageProc = nullptr;
    AState.counters["Reports"] = double(Reports);
}

} // namespace

BENCHMARK(Analyzer_FindUsagesEx)->Unit(benchmark::kMillisecond);
BENCHMARK(Peer_ResourceWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(Analyzer_Linter)->Unit(benchmark::kMillisecond);
