// A generated skin of 100 scenes, 20,000 layout items and 400 images on the null window backend: loading
// it into the engine (the skin loader) and writing the engine back into a skin (the skin builder). Goals:
// LoadSkin under 1 s, SaveSkin under 0.5 s.

#include "SkinBenchEngine.h"

#include "VOZ.Skins.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_LoadSkin(benchmark::State& State)
{
    const TSkinBenchEngine Bench;
    for (auto _ : State)
        VOZManager()->LoadSkin(Bench.Skin.get());
    State.counters["Scenes"] = VOZManager()->Forms()->Count();
    Integer ImageFiles = 0;
    for (Integer I = 0; I < Bench.Skin->Files()->Count(); ++I)
        ImageFiles += Bench.Skin->Files()->Items(I)->Kind == TVOZSkinFileKind::sfkImage ? 1 : 0;
    State.counters["Images"] = ImageFiles;
}
BENCHMARK(BM_LoadSkin)->Unit(benchmark::kMillisecond);

void BM_SaveSkin(benchmark::State& State)
{
    const TSkinBenchEngine Bench;
    for (auto _ : State) {
        const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        VOZManager()->SaveSkin(Skin.get());
    }
}
BENCHMARK(BM_SaveSkin)->Unit(benchmark::kMillisecond);

} // namespace
