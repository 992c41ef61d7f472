// Variant arithmetic and comparison on numbers, and string concatenation, beside plain double and
// std::u16string doing the same work. Numbers must not allocate.

#include "RTL.Variants.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

// Runs Body once per iteration and reports the allocations it made.
template <typename TBody> void Measure(benchmark::State& State, TBody Body)
{
    size_t Before = Allocations;
    for (auto _ : State)
        Body();
    State.counters["allocs"] =
        benchmark::Counter(double(Allocations - Before), benchmark::Counter::kAvgIterations);
}

void BM_DoubleArithmetic(benchmark::State& State)
{
    double A = 1.5, B = 2.25, C = 3.0;
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        double R = (A + B) * C - A / B;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_DoubleArithmetic);

void BM_VariantArithmeticDouble(benchmark::State& State)
{
    Variant A = 1.5, B = 2.25, C = 3.0;
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        Variant R = (A + B) * C - A / B;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_VariantArithmeticDouble);

void BM_VariantArithmeticInteger(benchmark::State& State)
{
    Variant A = 7, B = 3, C = 5;
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        Variant R = (A + B) * C - VarIntDivide(A, B);
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_VariantArithmeticInteger);

// Integer and double operands together take the general path.
void BM_VariantArithmeticMixed(benchmark::State& State)
{
    Variant A = 7, B = 2.5, C = static_cast<signed char>(3);
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        Variant R = (A + B) * C - A / B;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_VariantArithmeticMixed);

void BM_DoubleCompare(benchmark::State& State)
{
    double A = 1.5, B = 2.25;
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        int R = A == B ? 0 : A < B ? -1 : 1;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_DoubleCompare);

void BM_VariantCompareDouble(benchmark::State& State)
{
    Variant A = 1.5, B = 2.25;
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        benchmark::DoNotOptimize(VarCompareValue(A, B));
    });
}
BENCHMARK(BM_VariantCompareDouble);

void BM_VariantCompareMixed(benchmark::State& State)
{
    Variant A = 2, B = 2.25;
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        benchmark::DoNotOptimize(VarCompareValue(A, B));
    });
}
BENCHMARK(BM_VariantCompareMixed);

void BM_U16StringConcat(benchmark::State& State)
{
    UnicodeString A = u"Artist name", B = u" - Title of the track";
    Measure(State, [&] {
        UnicodeString R = A + B;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_U16StringConcat);

void BM_VariantConcat(benchmark::State& State)
{
    Variant A = u"Artist name", B = u" - Title of the track";
    Measure(State, [&] {
        Variant R = A + B;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_VariantConcat);

void BM_VariantCopyString(benchmark::State& State)
{
    Variant A = u"Artist name - Title of the track";
    Measure(State, [&] {
        Variant R = A;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_VariantCopyString);

} // namespace
