// The waveform region of a seek bar, against the same maxima taken per column with std::max_element over
// the column's points (the standard library's way, allocating the region's rectangles in a vector).

#include "XEV.Visualizer.h"

#include "ZOL.Graphics.h"

#include "RTL.Math.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

TXEVWaveformVisualizer& Wave()
{
    static TXEVWaveformVisualizer Result = [] {
        TXEVWaveformVisualizer W;
        std::mt19937 Random(3);
        for (auto& Point : W.Points())
            Point = {Word(Random() & 0xFFFF), Word(Random() & 0xFFFF)};
        W.UpdatePeak();
        return W;
    }();
    return Result;
}

void BuildRegion(benchmark::State& AState)
{
    const TRect Bounds = Rect(0, 0, 1920, 64);
    for (auto _ : AState) {
        std::unique_ptr<TZOLRegionData> Region(Wave().BuildRegion(Bounds, false));
        benchmark::DoNotOptimize(Region->Rects());
    }
}
BENCHMARK(BuildRegion)->Unit(benchmark::kMicrosecond);

void StdMaxElementPeer(benchmark::State& AState)
{
    const auto& Points = Wave().Points();
    const Integer W = 1920, Half = 32;
    for (auto _ : AState) {
        std::vector<TRect> Rects;
        Rects.reserve(size_t(W));
        Integer Previous = -1;
        for (Integer C = 0; C < W; ++C) {
            const Integer Index = MulDiv(C + 1, 5120, W) - 1;
            const auto First = Points.begin() + (Previous + 1), Last = Points.begin() + (Index + 1);
            const Integer Below = First == Last ? 0 : std::max_element(First, Last, [](auto A, auto B) {
                                                          return A.Below < B.Below;
                                                      })->Below;
            const Integer Above = First == Last ? 0 : std::max_element(First, Last, [](auto A, auto B) {
                                                          return A.Above < B.Above;
                                                      })->Above;
            Previous = Index;
            Rects.push_back(Rect(C, Half - MulDiv(Half, Above, Wave().Peak()), C + 1,
                                 Half + MulDiv(Half, Below, Wave().Peak())));
        }
        benchmark::DoNotOptimize(Rects.data());
    }
}
BENCHMARK(StdMaxElementPeer)->Unit(benchmark::kMicrosecond);

} // namespace
