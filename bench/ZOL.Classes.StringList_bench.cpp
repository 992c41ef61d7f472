// Sorting 1,000,000 mixed-case strings: TZOLStringList.Sort (the user locale's comparison on the
// thread pool) beside std::sort in code-unit order and std::sort with the same ICU collator on one
// thread; and loading a settings file of 50,000 lines.

#include "ZOL.Classes.StringList.h"

#include "RTL.Locale.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.FileSystem.h"

#include <benchmark/benchmark.h>

#include <unicode/ucol.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

constexpr size_t SortCount = 1000000;

// Generated once and handed out by reference. The sort benchmarks copy from it, so all of them
// start from the same strings in the same order.
const std::vector<UnicodeString>& MixedCaseStrings()
{
    static const std::vector<UnicodeString> Strings = [] {
        std::mt19937 Random(4711);
        std::uniform_int_distribution<int> Length(4, 24), Letter(0, 25), Kind(0, 9);
        std::vector<UnicodeString> Result(SortCount);
        for (UnicodeString& S : Result) {
            for (int I = 0, N = Length(Random); I < N; ++I) {
                const int K = Kind(Random);
                // Of the ten equally likely kinds, 0 gives a space, 1 to 4 a lowercase letter and
                // 5 to 9 an uppercase one. Letter is drawn only when it is needed.
                S += K == 0 ? u' ' : Char((K < 5 ? u'a' : u'A') + Letter(Random));
            }
        }
        return Result;
    }();
    return Strings;
}

void BM_TZOLStringList_Sort(benchmark::State& State)
{
    // Source is never sorted; it keeps the random order from which List is refilled.
    const std::unique_ptr<TZOLStringList> Source(TZOLStringList::Create());
    Source->AddStrings(MixedCaseStrings());
    const std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    for (auto _ : State) {
        // Without the refill, later iterations would sort a list that is already in order. It is
        // done with the clock stopped because copying a million strings would distort the result.
        State.PauseTiming();
        List->Assign(Source.get());
        State.ResumeTiming();
        List->Sort();
        benchmark::DoNotOptimize(List->Count());
    }
    State.SetItemsProcessed(State.iterations() * Int64(SortCount));
}

// Takes the comparison as a parameter, so the two std::sort benchmarks differ in nothing else. The
// vector lives outside the loop and is refilled with unsorted strings while timing is paused.
template <class TLess> void SortVector(benchmark::State& State, TLess Less)
{
    std::vector<UnicodeString> Strings;
    for (auto _ : State) {
        State.PauseTiming();
        Strings = MixedCaseStrings();
        State.ResumeTiming();
        std::sort(Strings.begin(), Strings.end(), Less);
        benchmark::DoNotOptimize(Strings.data());
    }
    State.SetItemsProcessed(State.iterations() * Int64(SortCount));
}

void BM_std_sort_CodeUnits(benchmark::State& State)
{
    // Code-unit order puts spaces first, then all uppercase letters before the lowercase ones, so
    // "Z" comes before "a". It is the cheap comparison beside the collated ones.
    SortVector(State, std::less<UnicodeString>());
}

void BM_std_sort_ucol_strcoll(benchmark::State& State)
{
    UErrorCode Status = U_ZERO_ERROR;
    UCollator* Collator = ucol_open(UserLocaleName().c_str(), &Status);
    // At tertiary strength, strings that differ only in case still compare as different.
    ucol_setStrength(Collator, UCOL_TERTIARY);
    // Only UCOL_LESS counts as less. Equal strings must give false both ways, or the strict order
    // that std::sort requires would be broken. The lambda holds just the pointer, so the collator
    // is closed only after SortVector has returned.
    SortVector(State, [Collator](const UnicodeString& A, const UnicodeString& B) {
        return ucol_strcoll(Collator, A.data(), int(A.size()), B.data(), int(B.size())) == UCOL_LESS;
    });
    ucol_close(Collator);
}

// 500 sections of 99 keys each, 50,000 lines with the section headers.
void BM_TZOLIniFile_Load50000Lines(benchmark::State& State)
{
    const UnicodeString FileName = zoGetTempFileName(u"zolbench");
    {
        // This object goes out of scope before the timed part, which loads the file through an
        // object of its own. Section 3 gets, for example, Key7 with "value 7 of 3".
        const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create(FileName, false));
        for (Integer S = 0; S < 500; ++S)
            for (Integer K = 0; K < 99; ++K)
                Ini->WriteString(Format(u"Section%d", {S}), Format(u"Key%d", {K}), Format(u"value %d of %d", {K, S}));
        Ini->SetModified(true);
        Ini->UpdateFile();
    }
    const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    for (auto _ : State) {
        Ini->LoadFromFile(FileName);
        benchmark::DoNotOptimize(Ini->GetSectionCount());
    }
    // 500 sections of 99 keys and one header are 500 * 100 = 50,000 lines, so the rate is lines
    // per second.
    State.SetItemsProcessed(State.iterations() * 50000);
    zoDeleteFile(FileName);
}

// Real time, because the sort works on pool threads and the CPU time of the calling thread would
// miss their share.
BENCHMARK(BM_TZOLStringList_Sort)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_std_sort_CodeUnits)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_std_sort_ucol_strcoll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TZOLIniFile_Load50000Lines)->Unit(benchmark::kMillisecond);

} // namespace
