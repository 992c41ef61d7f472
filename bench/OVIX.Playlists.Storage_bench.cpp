// Playlist lookups that views and edits repeat: a name missing from 100,000 items (hash comparisons
// only; budget 0.5 ms) and a cached display line (budget 20 ns); an undoable edit, which saves the
// playlist and copies its file into the undo folder (10,000 entries: budget 150 ms; 100,000 reported);
// a stable sort of 100,000 items by artist on the multithreaded sorter (at least 2x faster on 8 cores
// than the one-thread std::stable_sort beside it, same items and comparer); grouping 100,000 items by
// key (budget 50 ms).

#include "OVIX.Playlists.Storage.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

// Times playlist lookups, an undoable edit, sorting and grouping against one shared manager whose
// storage folder is a temporary directory emptied on first use. NewStorage fills a storage with
// made-up paths, and ArtistStorage builds on it with artists set directly on the items. The two
// lookup benchmarks share one list of 100,000 items that is built once, while the others make
// their own and delete it. ArtistStorage turns undo off in the common settings and leaves it off,
// so the undo benchmark has to run before the sorting and grouping ones, which the order of
// registration gives.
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

TBenchManager* Manager()
{
    // The static local is built on the first call only, so every storage gets the same manager and
    // the folder is not wiped again while storages are using it.
    static const std::unique_ptr<TBenchManager> Result = [] {
        std::unique_ptr<TBenchManager> M(TBenchManager::Create());
        const auto Folder = std::filesystem::temp_directory_path() / "playlist-storage-bench";
        // Playlists left by an earlier run go first; a folder that does not exist is no error
        // here.
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        M->SetStoragePath(UTF8ToString(Folder.string()));
        return M;
    }();
    return Result.get();
}

TOVIXPlaylistStorage* NewStorage(int ACount)
{
    TOVIXPlaylistStorage* S = TOVIXPlaylistStorage::Create(Manager());
    // The storage joins the manager's list before it is initialized and filled.
    Manager()->Storages()->Add(S);
    S->Initialize(u"Bench " + IntToStr(ACount), u"", u"");
    S->BeginUpdate();
    // Every 120 tracks share an artist folder: track 119 is still under Artist 0 and track 120
    // starts Artist 1. 100,000 items give 834 folders, the last with 40 tracks. A count of 0
    // leaves the storage empty.
    for (int I = 0; I < ACount; ++I)
        S->AddItem(u"/home/user/Music/Artist " + IntToStr(I / 120) + u"/Track " + IntToStr(I) + u".flac", nullptr,
                   OVIXPlaylistInsert::Append);
    S->EndUpdate();
    return S;
}

// 100,000 items of 1,000 artists in a random order, grouped by artist unless asked otherwise, without
// undo steps.
TOVIXPlaylistStorage* ArtistStorage(bool AGrouped)
{
    // Set before the storage exists, so that filling it makes no undo steps either.
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
    TOVIXPlaylistStorage* S = NewStorage(0);
    S->Settings()->SetFlag(TOVIXPlaylistSettings::FollowGrouping, false);
    S->Settings()->SetFlag(2, AGrouped);
    S->Settings()->SetFlag(2048, AGrouped);
    S->Settings()->SetGroupFormatLine(u"%Artist");
    // The fixed seed gives each call the same sequence of artists, so both sorting benchmarks work
    // on equal lists. With 1,000 names for 100,000 items, about 100 items tie on each name.
    std::mt19937 Random(1);
    S->BeginUpdate();
    for (int I = 0; I < 100000; ++I)
        S->AddItem(u"/Music/" + IntToStr(I) + u".flac", nullptr, OVIXPlaylistInsert::Append)
            ->SetValue(qivArtist, u"Artist " + IntToStr(Integer(Random() % 1000)));
    S->EndUpdate();
    return S;
}

Integer CompareArtists(TOVIXPlaylistItem* A, TOVIXPlaylistItem* B)
{
    // Compares code units, not numbers or language rules, so "Artist 10" comes before "Artist 2".
    // Items of one artist compare as 0, and only a stable sort keeps their order.
    return A->GetValue(qivArtist).compare(B->GetValue(qivArtist));
}

void Scramble(void** AItems, Integer ACount)
{
    // The generator keeps its state between calls, so each round gets a new permutation instead of
    // the same one again.
    static std::mt19937 Random(2);
    std::shuffle(AItems, AItems + ACount, Random);
}

TOVIXPlaylistStorage* Storage()
{
    // Built by whichever lookup benchmark runs first, before its timed loop. It is kept until the
    // process ends, since the library may call a benchmark function several times.
    static TOVIXPlaylistStorage* const Result = [] {
        TOVIXPlaylistStorage* S = NewStorage(100000);
        // The hashes are computed once, on the first search.
        Integer Index;
        (void)S->Items()->FindByFileName(u"/warm-up", 0, Index);
        return S;
    }();
    return Result;
}

void BM_FindMissingName(benchmark::State& AState)
{
    TOVIXPlaylistItems* Items = Storage()->Items();
    // The folder occurs in the list but the file name does not, so no item matches and the search
    // cannot stop early.
    const UnicodeString Name = u"/home/user/Music/Artist 1/Not in the list.flac";
    for (auto _ : AState) {
        Integer Index;
        benchmark::DoNotOptimize(Items->FindByFileName(Name, 0, Index));
    }
}
BENCHMARK(BM_FindMissingName)->Unit(benchmark::kMicrosecond);

void BM_CachedDisplayText(benchmark::State& AState)
{
    // The first request, made before the loop, computes the line; the loop then reads the cached
    // one.
    TOVIXPlaylistItem* Item = Storage()->GetItem(500);
    (void)Item->GetDisplayText();
    for (auto _ : AState)
        benchmark::DoNotOptimize(Item->GetDisplayText().size());
}
BENCHMARK(BM_CachedDisplayText);

void BM_UndoableEdit(benchmark::State& AState)
{
    TOVIXPlaylistStorage* S = NewStorage(int(AState.range(0)));
    for (auto _ : AState) {
        S->BeginAction();
        // The switch flips on every round, so no round is an edit that changes nothing.
        S->GetItem(0)->TogglePlaybackSwitch();
        S->EndAction();
    }
    // The function runs anew for each argument, and perhaps more than once while the iteration
    // count is found, so each run drops its own storage.
    delete S;
}
BENCHMARK(BM_UndoableEdit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

void BM_StableSortByArtist(benchmark::State& AState)
{
    const std::unique_ptr<TOVIXPlaylistStorage> S(ArtistStorage(false));
    for (auto _ : AState) {
        // Without a new shuffle the second round would sort a list already in order. The shuffle
        // itself is kept out of the time.
        AState.PauseTiming();
        Scramble(S->Items()->List(), S->GetCount());
        AState.ResumeTiming();
        S->DoSort(&CompareArtists, false, true);
    }
}
// Wall time is what counts here: CPU time covers the main thread by default and would leave out
// the work of the sorter's other threads.
BENCHMARK(BM_StableSortByArtist)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StdStableSortByArtist(benchmark::State& AState)
{
    const std::unique_ptr<TOVIXPlaylistStorage> S(ArtistStorage(false));
    // Sorts a copy of the pointers, so the storage keeps its own order; it must outlive the
    // vector, as it owns the items.
    std::vector<TOVIXPlaylistItem*> Items(size_t(S->GetCount()));
    for (Integer I = 0; I < S->GetCount(); ++I)
        Items[size_t(I)] = S->GetItem(I);
    for (auto _ : AState) {
        AState.PauseTiming();
        Scramble(reinterpret_cast<void**>(Items.data()), Integer(Items.size()));
        AState.ResumeTiming();
        // std::stable_sort needs a strict less-than, so only a negative comparison counts and ties
        // give false both ways.
        std::stable_sort(Items.begin(), Items.end(),
                         [](TOVIXPlaylistItem* A, TOVIXPlaylistItem* B) { return CompareArtists(A, B) < 0; });
    }
}
BENCHMARK(BM_StdStableSortByArtist)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GroupByKey(benchmark::State& AState)
{
    const std::unique_ptr<TOVIXPlaylistStorage> S(ArtistStorage(true));
    for (auto _ : AState) {
        // The open update holds back the work that EndUpdate does, which then runs with the timer
        // paused, so only the grouping is measured.
        S->BeginUpdate();
        S->GroupByKey();
        AState.PauseTiming();
        S->EndUpdate();
        AState.ResumeTiming();
    }
}
BENCHMARK(BM_GroupByKey)->Unit(benchmark::kMillisecond);
