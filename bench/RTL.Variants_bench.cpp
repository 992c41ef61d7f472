// Variant arithmetic and comparison on numbers, and string concatenation, beside plain double,
// std::variant<int, double> and std::u16string doing the same work. Numbers must not allocate.

#include "RTL.Variants.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <variant>

namespace {

// The peer of the integer and mixed rows: the value is an int or a double, arithmetic visits both, an int
// meeting a double becomes a double, and "/" always divides as reals (as Variant does).
using TStdNumber = std::variant<int, double>;

// std::visit picks one of four combinations by the types held. Two ints give an int, any double
// makes the result a double: 7 + 3 holds the int 10, 7 + 2.5 the double 9.5. Minus and times work
// alike.
TStdNumber operator+(const TStdNumber& A, const TStdNumber& B)
{
    return std::visit([](auto X, auto Y) -> TStdNumber { return X + Y; }, A, B);
}

TStdNumber operator-(const TStdNumber& A, const TStdNumber& B)
{
    return std::visit([](auto X, auto Y) -> TStdNumber { return X - Y; }, A, B);
}

TStdNumber operator*(const TStdNumber& A, const TStdNumber& B)
{
    return std::visit([](auto X, auto Y) -> TStdNumber { return X * Y; }, A, B);
}

TStdNumber operator/(const TStdNumber& A, const TStdNumber& B)
{
    // Both sides are converted first, so two ints also give a fraction: 7 / 2 holds 3.5.
    return std::visit([](auto X, auto Y) -> TStdNumber { return double(X) / double(Y); }, A, B);
}

// Both as integers, the quotient truncated.
TStdNumber IntDivide(const TStdNumber& A, const TStdNumber& B)
{
    // Operands are cut to int before dividing, so 7 by 3 gives 2 and 7.9 by 2.5 gives 7 / 2 = 3. B
    // must not truncate to zero: 0.5 would already be a division by zero.
    return std::visit([](auto X, auto Y) -> TStdNumber { return int(X) / int(Y); }, A, B);
}

// Runs Body once per iteration and reports the allocations it made.
template <typename TBody> void Measure(benchmark::State& State, TBody Body)
{
    // The counter is read just before the loop, so operands a benchmark creates ahead of Measure,
    // strings included, are not counted.
    size_t Before = Allocations;
    for (auto _ : State)
        Body();
    // kAvgIterations divides the total by the iterations, giving allocations per run of Body.
    State.counters["allocs"] =
        benchmark::Counter(double(Allocations - Before), benchmark::Counter::kAvgIterations);
}

void BM_DoubleArithmetic(benchmark::State& State)
{
    // The same formula and values as the Variant row below: 3.75 * 3 - 1.5 / 2.25, about 10.58.
    double A = 1.5, B = 2.25, C = 3.0;
    Measure(State, [&] {
        // Makes the compiler assume A and B may have changed, so it can't compute the result once
        // and reuse it in every iteration.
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
        // "/" would turn the result into a real, so the quotient comes from VarIntDivide and the
        // row stays in integers: 10 * 5 - 2 = 48.
        Variant R = (A + B) * C - VarIntDivide(A, B);
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_VariantArithmeticInteger);

void BM_StdVariantArithmeticInteger(benchmark::State& State)
{
    TStdNumber A = 7, B = 3, C = 5;
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        // IntDivide plays the part of VarIntDivide here, so that this row also yields the integer
        // 48.
        TStdNumber R = (A + B) * C - IntDivide(A, B);
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_StdVariantArithmeticInteger);

// Integer and double operands together.
void BM_VariantArithmeticMixed(benchmark::State& State)
{
    // Three different operand types, with C narrower than int, so each step has to settle on a
    // common type: 9.5 * 3 - 2.8 = 25.7.
    Variant A = 7, B = 2.5, C = static_cast<signed char>(3);
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        Variant R = (A + B) * C - A / B;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_VariantArithmeticMixed);

void BM_StdVariantArithmeticMixed(benchmark::State& State)
{
    // TStdNumber knows only int and double, so C is a plain int; the result is the same 25.7.
    TStdNumber A = 7, B = 2.5, C = 3;
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        TStdNumber R = (A + B) * C - A / B;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_StdVariantArithmeticMixed);

void BM_DoubleCompare(benchmark::State& State)
{
    double A = 1.5, B = 2.25;
    Measure(State, [&] {
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(B);
        // A three-way result from two comparisons, to stand beside VarCompareValue; 1.5 against
        // 2.25 gives -1.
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
    // An integer against a double. The values differ only in the fraction, so comparing them as
    // integers would wrongly find them equal.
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
    // The joined text has 32 characters, more than the usual standard libraries keep inside the
    // string object, so an allocation is expected here, unlike in the number rows.
    UnicodeString A = u"Artist name", B = u" - Title of the track";
    Measure(State, [&] {
        UnicodeString R = A + B;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_U16StringConcat);

void BM_VariantConcat(benchmark::State& State)
{
    // The same two texts as in the string row, so the difference between the two is what Variant
    // adds.
    Variant A = u"Artist name", B = u" - Title of the track";
    Measure(State, [&] {
        Variant R = A + B;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_VariantConcat);

void BM_VariantCopyString(benchmark::State& State)
{
    // One 32-character text, as long as the concatenated one. R is destroyed in every round, so
    // releasing the copy is timed along with making it.
    Variant A = u"Artist name - Title of the track";
    Measure(State, [&] {
        Variant R = A;
        benchmark::DoNotOptimize(R);
    });
}
BENCHMARK(BM_VariantCopyString);

} // namespace
