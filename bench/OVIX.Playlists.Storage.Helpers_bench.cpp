// Item lines and template sorts of 100,000 items: sorting by "%Artist - %Title" through the template
// helper (keys evaluated once per item, multithreaded, compiled once, raw values) within 2x of std::stable_sort over keys computed
// beforehand; FormatItem of 100,000 item lines (budget 80 ms).

#include "OVIX.Playlists.Storage.Helpers.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

// Measures sorting a playlist by a template and formatting its item lines, with std::stable_sort
// over ready-made keys as the yardstick. The manager answers its callbacks with empty bodies, so
// it adds no work of its own. Storage() builds one playlist on its first call, and all three
// benchmarks share it. The template sort shuffles and reorders that playlist in place, while the
// yardstick shuffles its own vector of keys and item pointers.
class TBenchManager final : public TOVIXPlaylistStorageManager
{
    RTL_CLASS_INLINE(TBenchManager, TOVIXPlaylistStorageManager)
public:
    TBenchManager() = default;
    void PlayingItemDeleting(bool, TOVIXPlaylistItem*, bool&) override {}
    void Play(TObject*) override {}
    void PlayAfterDeletion(TOVIXPlaylistStorage*) override {}
    void StorageCreated(TOVIXPlaylistStorage*) override {}
    void StorageMoved(TOVIXPlaylistStorage*, Integer, Integer) override {}
    bool ShuffleItems(TOVIXPlaylistStorage*, TOVIXPlaylistItems*, Integer) override { return false; }
    void QueueAdd(TOVIXPlaylistItems*) override {}
    void QueueRemove(TOVIXPlaylistItem*) override {}
    void QueueRemoveStorage(TOVIXPlaylistStorage*) override {}
};

constexpr Integer Count = 100000;

// Ungrouped, without undo steps, artists and titles in a random order.
TOVIXPlaylistStorage* Storage()
{
    // Manager must stay ahead of Result, whose initialiser passes it to the new storage. Both live
    // until the process ends.
    static TBenchManager* const Manager = TBenchManager::Create();
    static TOVIXPlaylistStorage* const Result = [] {
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
        TOVIXPlaylistStorage* S = TOVIXPlaylistStorage::Create(Manager);
        S->Initialize(u"Bench", u"", u"");
        S->Settings()->SetFlag(TOVIXPlaylistSettings::FollowGrouping, false);
        S->Settings()->SetFlag(2, false);
        // The fixed seed gives the same artists and titles in every run, so timings can be
        // compared between runs.
        std::mt19937 Random(1);
        // All 100,000 additions fall into one update instead of being handled as separate changes.
        S->BeginUpdate();
        for (Integer I = 0; I < Count; ++I) {
            TOVIXPlaylistItem* Item = S->AddItem(u"/Music/" + IntToStr(I) + u".flac", nullptr, OVIXPlaylistInsert::Append);
            Item->SetValue(qivArtist, u"Artist " + IntToStr(Integer(Random() % 1000)));
            Item->SetValue(qivTitle, u"Title " + IntToStr(Integer(Random() % 5000)));
        }
        S->EndUpdate();
        return S;
    }();
    return Result;
}

void Scramble(void** AItems, Integer ACount)
{
    // The generator keeps its state between calls, so each call gives a new order, while the
    // sequence of orders repeats from run to run. Only the pointers change places; the items stay
    // as they are.
    static std::mt19937 Random(2);
    std::shuffle(AItems, AItems + ACount, Random);
}

void BM_SortByTemplateHelper(benchmark::State& AState)
{
    TOVIXPlaylistStorage* S = Storage();
    TOVIXPlaylistStorageSortByTemplateHelper Helper(u"%Artist - %Title");
    for (auto _ : AState) {
        AState.PauseTiming();
        // Without a new shuffle, every iteration after the first would sort a list that is already
        // in order.
        Scramble(S->Items()->List(), S->GetCount());
        AState.ResumeTiming();
        // Has to run before the sort, whose comparisons go through the helper. Evaluating the keys
        // is part of the time here, unlike in the yardstick below.
        Helper.CacheKeys(S);
        S->DoSort([&Helper](TOVIXPlaylistItem* A, TOVIXPlaylistItem* B) { return Helper.Compare(A, B); }, false, true);
    }
}
BENCHMARK(BM_SortByTemplateHelper)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StdStableSortByKeys(benchmark::State& AState)
{
    TOVIXPlaylistStorage* S = Storage();
    // The keys join artist and title as the template does, but are compared by UTF-16 code units,
    // so "Artist 10" comes before "Artist 2".
    std::vector<std::pair<std::u16string, TOVIXPlaylistItem*>> Keyed;
    for (Integer I = 0; I < S->GetCount(); ++I)
        Keyed.emplace_back(S->GetItem(I)->GetValue(qivArtist) + u" - " + S->GetItem(I)->GetValue(qivTitle), S->GetItem(I));
    std::mt19937 Random(3);
    for (auto _ : AState) {
        AState.PauseTiming();
        std::shuffle(Keyed.begin(), Keyed.end(), Random);
        AState.ResumeTiming();
        std::stable_sort(Keyed.begin(), Keyed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    }
}
BENCHMARK(BM_StdStableSortByKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FormatItemLines(benchmark::State& AState)
{
    // Called before the loop, so the playlist isn't built inside the measured time even if this
    // benchmark runs alone.
    TOVIXPlaylistStorage* S = Storage();
    const UnicodeString Template = TOVIXPlaylistSettings::DefaultFormatMainLine;
    for (auto _ : AState)
        for (Integer I = 0; I < S->GetCount(); ++I)
            benchmark::DoNotOptimize(FormatItem(Template, S->GetItem(I), {TQUDFileInfoFormatStringOption::fsoReadableValues}).size());
}
BENCHMARK(BM_FormatItemLines)->Unit(benchmark::kMillisecond);

} // namespace
