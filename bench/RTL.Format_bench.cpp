// Format and FloatToStr against the C library doing the same job.

#include "RTL.FloatFormat.h"
#include "RTL.Format.h"
#include "RTL.FormatSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Built once before the benchmarks run, so its cost is not timed and both conversions use the same
// settings.
const TFormatSettings Invariant = TFormatSettings::Invariant();

void BM_Format(benchmark::State& State)
{
    UnicodeString Name = u"item";
    for (auto _ : State)
        benchmark::DoNotOptimize(Format(u"%s %d: %.2f", {Name, 42, 3.14159}, Invariant));
}
BENCHMARK(BM_Format);

void BM_snprintf(benchmark::State& State)
{
    // Ample for "item 42: 3.14", which takes 13 characters and the terminator, so nothing is cut
    // off.
    char Buffer[64];
    for (auto _ : State)
        benchmark::DoNotOptimize(std::snprintf(Buffer, sizeof(Buffer), "%s %d: %.2f", "item", 42, 3.14159));
}
BENCHMARK(BM_snprintf);

void BM_FloatToStr(benchmark::State& State)
{
    double V = 1.0 / 3.0;
    for (auto _ : State)
        benchmark::DoNotOptimize(FloatToStr(V, Invariant));
}
BENCHMARK(BM_FloatToStr);

void BM_snprintf_g15(benchmark::State& State)
{
    char Buffer[64];
    double V = 1.0 / 3.0;
    // Fifteen significant digits, giving 0.333333333333333 for a third.
    for (auto _ : State)
        benchmark::DoNotOptimize(std::snprintf(Buffer, sizeof(Buffer), "%.15g", V));
}
BENCHMARK(BM_snprintf_g15);

} // namespace
