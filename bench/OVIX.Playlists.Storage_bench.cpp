// Playlist lookups that views and edits repeat: a name missing from 100,000 items (hash comparisons
// only; budget 0.5 ms) and a cached display line (budget 20 ns); an undoable edit, which saves the
// playlist and copies its file into the undo folder (10,000 entries: budget 150 ms; 100,000 reported).

#include "OVIX.Playlists.Storage.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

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
    static const std::unique_ptr<TBenchManager> Result = [] {
        std::unique_ptr<TBenchManager> M(TBenchManager::Create());
        const auto Folder = std::filesystem::temp_directory_path() / "playlist-storage-bench";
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
    Manager()->Storages()->Add(S);
    S->Initialize(u"Bench " + IntToStr(ACount), u"", u"");
    S->BeginUpdate();
    for (int I = 0; I < ACount; ++I)
        S->AddItem(u"/home/user/Music/Artist " + IntToStr(I / 120) + u"/Track " + IntToStr(I) + u".flac", nullptr,
                   I);
    S->EndUpdate();
    return S;
}

TOVIXPlaylistStorage* Storage()
{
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
    const UnicodeString Name = u"/home/user/Music/Artist 1/Not in the list.flac";
    for (auto _ : AState) {
        Integer Index;
        benchmark::DoNotOptimize(Items->FindByFileName(Name, 0, Index));
    }
}
BENCHMARK(BM_FindMissingName)->Unit(benchmark::kMicrosecond);

void BM_CachedDisplayText(benchmark::State& AState)
{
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
        S->GetItem(0)->TogglePlaybackSwitch();
        S->EndAction();
    }
    delete S;
}
BENCHMARK(BM_UndoableEdit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
