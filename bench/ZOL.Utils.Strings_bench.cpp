// Locale comparison of the string routines against plain ucol_strcoll with the same collator settings,
// on 100,000 mixed-case strings: each compared with its neighbour, and all of them sorted.

#include "ZOL.Utils.Strings.h"

#include "RTL.Locale.h"

#include <benchmark/benchmark.h>

#include <unicode/ucol.h>

#include <algorithm>
#include <random>

namespace {

// Built once from a fixed seed, so every comparison routine gets the same strings, of 4 to 24
// characters.
const std::vector<UnicodeString>& MixedCaseStrings()
{
    static const std::vector<UnicodeString> Strings = [] {
        std::mt19937 Random(12345);
        std::uniform_int_distribution<int> Length(4, 24), Letter(0, 25), Kind(0, 9);
        std::vector<UnicodeString> Result(100000);
        for (auto& S : Result) {
            int N = Length(Random);
            for (int I = 0; I < N; ++I) {
                // Of ten equally likely kinds, 0 gives a space, 1 to 4 a lower-case letter and 5
                // to 9 an upper-case one: K = 7 with letter 2 gives C.
                int K = Kind(Random);
                S += K == 0 ? u' ' : Char((K < 5 ? u'a' : u'A') + Letter(Random));
            }
        }
        return Result;
    }();
    return Strings;
}

// Sorts pointers, so the shared strings are neither moved nor copied. Compare returns a negative,
// zero or positive number and must order the strings consistently, as std::sort requires.
template <typename TCompare> void Sort(benchmark::State& State, TCompare Compare)
{
    const auto& Strings = MixedCaseStrings();
    std::vector<const UnicodeString*> Order(Strings.size());
    for (auto _ : State) {
        // Refilled in each pass, or later passes would sort an already sorted list.
        for (size_t I = 0; I < Strings.size(); ++I)
            Order[I] = &Strings[I];
        std::sort(Order.begin(), Order.end(), [&](auto* A, auto* B) { return Compare(*A, *B) < 0; });
        benchmark::DoNotOptimize(Order.data());
    }
}

template <typename TCompare> void CompareNeighbours(benchmark::State& State, TCompare Compare)
{
    const auto& Strings = MixedCaseStrings();
    for (auto _ : State) {
        // The sum only gives the results a use, so that the calls are not optimized away.
        int Sum = 0;
        for (size_t I = 1; I < Strings.size(); ++I)
            Sum += Compare(Strings[I - 1], Strings[I]);
        benchmark::DoNotOptimize(Sum);
    }
    // 100,000 strings make 99,999 pairs.
    State.SetItemsProcessed(State.iterations() * Int64(Strings.size() - 1));
}

// Arguments: ignore case (0, 1), then neighbours (0) or sort (1).
template <typename TCompare> void Run(benchmark::State& State, TCompare Compare)
{
    if (State.range(1))
        Sort(State, Compare);
    else
        CompareNeighbours(State, Compare);
}

void BM_ucol_strcoll(benchmark::State& State)
{
    UErrorCode Status = U_ZERO_ERROR;
    // Opened once, outside the timed loop, so that only the comparisons are measured.
    UCollator* Collator = ucol_open(UserLocaleName().c_str(), &Status);
    // Secondary strength ignores case but still tells accents apart; tertiary adds case.
    ucol_setStrength(Collator, State.range(0) ? UCOL_SECONDARY : UCOL_TERTIARY);
    Run(State, [&](const UnicodeString& A, const UnicodeString& B) {
        return int(ucol_strcoll(Collator, A.data(), int(A.size()), B.data(), int(B.size())));
    });
    // Run has finished by now; its lambda uses the collator until then.
    ucol_close(Collator);
}

void BM_zoCompareStrings(benchmark::State& State)
{
    bool IgnoreCase = State.range(0) != 0;
    Run(State,
        [&](const UnicodeString& A, const UnicodeString& B) { return zoCompareStrings(A, B, IgnoreCase); });
}

void BM_zoLogicalCompare(benchmark::State& State)
{
    bool IgnoreCase = State.range(0) != 0;
    Run(State,
        [&](const UnicodeString& A, const UnicodeString& B) { return zoLogicalCompare(A, B, IgnoreCase); });
}

// ArgsProduct registers all four combinations; {1, 0}, for example, ignores case and compares
// neighbours.
BENCHMARK(BM_ucol_strcoll)
    ->ArgNames({"IgnoreCase", "Sort"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zoCompareStrings)
    ->ArgNames({"IgnoreCase", "Sort"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zoLogicalCompare)
    ->ArgNames({"IgnoreCase", "Sort"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
