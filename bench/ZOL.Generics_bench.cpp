// The generic dictionary beside std::unordered_map, with int and string keys, from 100 to 1,000,000
// entries: building from empty (insert, then free), successful and failed lookups in random order, and
// removal of every key. The typed list beside std::vector: appending, inserting in the middle, sorting.
// Every allocation is counted: lookups must not allocate.

#include "ZOL.Generics.Collections.h"
#include "ZOL.Generics.Dictionary.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// ---- Keys ----

// Random distinct numbers, the same for every run: the first 1,000,000 are the stored keys, the next
// 1,000,000 the misses. (Numbers in an arithmetic pattern would flatter a table that hashes numbers to
// themselves.)
const std::vector<Integer>& IntKeys()
{
    static const std::vector<Integer> Keys = [] {
        std::mt19937 Random(2024);
        std::vector<Integer> Result;
        // One bit for each 32-bit value, 512 MiB in all, released as soon as the keys are built.
        std::vector<bool> Seen(size_t(1) << 32);
        while (Result.size() < 2000000) {
            const Cardinal Value = Cardinal(Random());
            // Skipping repeats keeps the keys distinct, which the misses and the one-entry-per-key
            // inserts rely on.
            if (Seen[Value]) continue;
            Seen[Value] = true;
            Result.push_back(Integer(Value));
        }
        return Result;
    }();
    return Keys;
}

// AIndex must be below 2,000,000, the number of generated keys. Equal indexes give equal keys in
// both key types.
template <class K> K MakeKey(size_t AIndex)
{
    if constexpr (std::is_same_v<K, Integer>)
        return IntKeys()[AIndex];
    else {
        // The cast back to Cardinal avoids a minus sign: the key -1 becomes "key:4294967295".
        const std::string Digits = "key:" + std::to_string(Cardinal(IntKeys()[AIndex]));
        return UnicodeString(Digits.begin(), Digits.end());
    }
}

// Keys AFirst .. AFirst+ACount-1 in a shuffled order.
template <class K> std::vector<K> MakeKeys(size_t AFirst, size_t ACount, unsigned ASeed)
{
    std::vector<K> Keys;
    Keys.reserve(ACount);
    for (size_t I = 0; I < ACount; ++I)
        Keys.push_back(MakeKey<K>(AFirst + I));
    // The order depends only on the seed and the count, so both tables receive the same sequence.
    std::shuffle(Keys.begin(), Keys.end(), std::mt19937(ASeed));
    return Keys;
}

// ---- The two tables behind one face ----

template <class K> struct TZOLTable
{
    // Both tables offer the same Insert, Find and Erase, so one benchmark template serves either
    // of them.
    TZOLDictionary<K, Integer> Data;
    void Insert(const K& Key, Integer Value) { Data.Add(Key, Value); }
    bool Find(const K& Key, Integer& Value) const { return Data.TryGetValue(Key, Value); }
    void Erase(const K& Key) { Data.Remove(Key); }
};

template <class K> struct TStdTable
{
    std::unordered_map<K, Integer> Data;
    void Insert(const K& Key, Integer Value) { Data.emplace(Key, Value); }
    bool Find(const K& Key, Integer& Value) const
    {
        const auto It = Data.find(Key);
        // A miss leaves Value as it was.
        if (It == Data.end()) return false;
        Value = It->second;
        return true;
    }
    void Erase(const K& Key) { Data.erase(Key); }
};

// Each key is stored with its position in AKeys as the value.
template <class TTable, class K> void Fill(TTable& ATable, const std::vector<K>& AKeys)
{
    for (size_t I = 0; I < AKeys.size(); ++I)
        ATable.Insert(AKeys[I], Integer(I));
}

// AAllocationsBefore must be read just before the timed loop. The difference is divided by the
// items here and by the iterations in the counter: 2,000 allocations in 10 iterations of 100 items
// show as 2.
void Report(benchmark::State& State, size_t AItemsPerIteration, size_t AAllocationsBefore)
{
    State.SetItemsProcessed(Int64(State.iterations() * AItemsPerIteration));
    State.counters["allocs/op"] =
        benchmark::Counter(double(Allocations - AAllocationsBefore) / double(AItemsPerIteration),
                           benchmark::Counter::kAvgIterations);
}

template <class TTable, class K> void BM_Insert(benchmark::State& State)
{
    const auto Keys = MakeKeys<K>(0, size_t(State.range(0)), 1);
    // Read after the keys are made, so that their own allocations are not counted.
    const size_t Before = Allocations;
    for (auto _ : State) {
        // The table starts empty, with no capacity reserved, and is destroyed at the end of the
        // iteration: growing and freeing are both timed.
        TTable Table;
        Fill(Table, Keys);
        benchmark::DoNotOptimize(Table);
    }
    Report(State, Keys.size(), Before);
}

// Each pass looks up 65,536 keys, however small the table, so that the branch predictor cannot learn the
// outcomes of a short sequence repeated: stored keys picked at random, or distinct absent keys.
constexpr size_t ProbeCount = 65536;

template <class K> std::vector<K> MakeProbes(size_t AStored, bool AHits)
{
    // Misses use the key indexes from 1,000,000 to 1,065,535. The largest table holds the indexes
    // 0 to 999,999, so none of them is ever stored.
    if (!AHits) return MakeKeys<K>(1000000, ProbeCount, 2);
    std::mt19937 Random(2);
    // The upper bound is inclusive, hence the - 1; AStored must be at least 1. Hits may repeat: in
    // a table of 100 entries each key comes up about 655 times.
    std::uniform_int_distribution<size_t> Pick(0, AStored - 1);
    std::vector<K> Probes;
    Probes.reserve(ProbeCount);
    for (size_t I = 0; I < ProbeCount; ++I)
        Probes.push_back(MakeKey<K>(Pick(Random)));
    return Probes;
}

template <class TTable, class K> void Lookup(benchmark::State& State, bool AHits)
{
    const size_t N = size_t(State.range(0));
    TTable Table;
    Fill(Table, MakeKeys<K>(0, N, 1));
    const auto Probes = MakeProbes<K>(N, AHits);
    // Read after the table and the probes are built, so the figure covers the lookups alone.
    const size_t Before = Allocations;
    for (auto _ : State) {
        size_t Found = 0;
        for (const K& Key : Probes) {
            Integer Value = 0;
            Found += Table.Find(Key, Value);
            benchmark::DoNotOptimize(Value);
        }
        // A hit run must find all 65,536 probes and a miss run none; anything else marks the row
        // as failed instead of reporting its time.
        if (Found != (AHits ? ProbeCount : 0)) State.SkipWithError("wrong lookup result");
    }
    Report(State, ProbeCount, Before);
}

template <class TTable, class K> void BM_LookupHit(benchmark::State& State)
{
    Lookup<TTable, K>(State, true);
}

template <class TTable, class K> void BM_LookupMiss(benchmark::State& State)
{
    Lookup<TTable, K>(State, false);
}

// Reports no allocations: the counter would also take in the filling done while the clock is
// stopped.
template <class TTable, class K> void BM_Remove(benchmark::State& State)
{
    const size_t N = size_t(State.range(0));
    const auto Keys = MakeKeys<K>(0, N, 1);
    // The same keys as in Keys, but shuffled with another seed, so that removal does not follow
    // the order of insertion.
    const auto Order = MakeKeys<K>(0, N, 3);
    for (auto _ : State) {
        State.PauseTiming();
        // Held by pointer, so that the table can be destroyed while the clock is stopped; a local
        // would be freed inside the measured time.
        auto* Table = new TTable;
        Fill(*Table, Keys);
        State.ResumeTiming();
        for (const K& Key : Order)
            Table->Erase(Key);
        State.PauseTiming();
        delete Table;
        State.ResumeTiming();
    }
    State.SetItemsProcessed(Int64(State.iterations() * N));
}

// Table is the name of a template, K the key type. Each benchmark runs with 100, 1,000, 10,000,
// 100,000 and 1,000,000 entries. More than 1,000,000 would run into the keys reserved for misses.
#define DICTIONARY_BENCHMARKS(Table, K)                                                                      \
    BENCHMARK(BM_Insert<Table<K>, K>)->RangeMultiplier(10)->Range(100, 1000000);                             \
    BENCHMARK(BM_LookupHit<Table<K>, K>)->RangeMultiplier(10)->Range(100, 1000000);                          \
    BENCHMARK(BM_LookupMiss<Table<K>, K>)->RangeMultiplier(10)->Range(100, 1000000);                         \
    BENCHMARK(BM_Remove<Table<K>, K>)->RangeMultiplier(10)->Range(100, 1000000)

DICTIONARY_BENCHMARKS(TZOLTable, Integer);
DICTIONARY_BENCHMARKS(TStdTable, Integer);
DICTIONARY_BENCHMARKS(TZOLTable, UnicodeString);
DICTIONARY_BENCHMARKS(TStdTable, UnicodeString);

// ---- Lists ----

std::vector<int> RandomInts(size_t ACount)
{
    // The fixed seed gives both lists the same numbers to sort.
    std::mt19937 Random(7);
    std::vector<int> Result(ACount);
    for (int& Value : Result)
        Value = int(Random());
    return Result;
}

struct TZOLList
{
    TZOLListOf<int> Data;
    void Append(int Value) { Data.Add(Value); }
    // The position is taken before the insertion: 0 in an empty list, 2 in a list of five.
    // TStdList uses the same rule.
    void InsertMiddle(int Value) { Data.Insert(Data.Count() / 2, Value); }
    void Assign(const std::vector<int>& Values)
    {
        // InsertRange adds to what is there, so the previous contents must go first.
        Data.Clear();
        Data.InsertRange(0, Values);
    }
    void Sort() { Data.Sort(); }
};

struct TStdList
{
    std::vector<int> Data;
    void Append(int Value) { Data.push_back(Value); }
    void InsertMiddle(int Value) { Data.insert(Data.begin() + ptrdiff_t(Data.size() / 2), Value); }
    void Assign(const std::vector<int>& Values) { Data = Values; }
    void Sort() { std::sort(Data.begin(), Data.end()); }
};

// Nothing is reserved in advance, so the time includes each regrowth of the list, and its
// destruction too.
template <class TList> void BM_Append(benchmark::State& State)
{
    const int N = int(State.range(0));
    for (auto _ : State) {
        TList List;
        for (int I = 0; I < N; ++I)
            List.Append(I);
        benchmark::DoNotOptimize(List);
    }
    State.SetItemsProcessed(State.iterations() * N);
}

// An array shifts about half its elements for each insertion, some 25 million moves for N =
// 10,000. The work grows with the square of N, which is why these rows stop at 10,000.
template <class TList> void BM_InsertMiddle(benchmark::State& State)
{
    const int N = int(State.range(0));
    for (auto _ : State) {
        TList List;
        for (int I = 0; I < N; ++I)
            List.InsertMiddle(I);
        benchmark::DoNotOptimize(List);
    }
    State.SetItemsProcessed(State.iterations() * N);
}

template <class TList> void BM_Sort(benchmark::State& State)
{
    const auto Data = RandomInts(size_t(State.range(0)));
    TList List;
    for (auto _ : State) {
        State.PauseTiming();
        // Restores the unsorted numbers with the clock stopped; without it, every iteration after
        // the first would sort a sorted list.
        List.Assign(Data);
        State.ResumeTiming();
        List.Sort();
    }
    State.SetItemsProcessed(Int64(State.iterations() * Data.size()));
}

// A multiplier of 100 gives three sizes: 100, 10,000 and 1,000,000.
BENCHMARK(BM_Append<TZOLList>)->RangeMultiplier(100)->Range(100, 1000000);
BENCHMARK(BM_Append<TStdList>)->RangeMultiplier(100)->Range(100, 1000000);
BENCHMARK(BM_InsertMiddle<TZOLList>)->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(BM_InsertMiddle<TStdList>)->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(BM_Sort<TZOLList>)->RangeMultiplier(100)->Range(100, 1000000);
BENCHMARK(BM_Sort<TStdList>)->RangeMultiplier(100)->Range(100, 1000000);

} // namespace
