// Playlist lookups that views and edits repeat: a name missing from 100,000 items (hash comparisons
// only; budget 0.5 ms) and a cached display line (budget 20 ns).

#include "OVIX.Playlists.Storage.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class TBenchManager final : public TOVIXPlaylistStorageManager
{
    RTL_CLASS_INLINE(TBenchManager, TOVIXPlaylistStorageManager)
public:
    TBenchManager() = default;
    void StorageCreated(TOVIXPlaylistStorage*) override {}
    UnicodeString MakeUniqueID(const UnicodeString& AID) override { return AID; }
    TOVIXPlaylistStorage* ActiveStorage() override { return nullptr; }
    void SetActiveStorage(TOVIXPlaylistStorage*) override {}
    void QueueRemove(TOVIXPlaylistItem*) override {}
};

TOVIXPlaylistStorage* Storage()
{
    static TBenchManager Manager;
    static const std::unique_ptr<TOVIXPlaylistStorage> Result = [] {
        std::unique_ptr<TOVIXPlaylistStorage> S(TOVIXPlaylistStorage::Create(&Manager));
        S->Initialize(u"Bench", u"", u"");
        S->BeginUpdate();
        for (int I = 0; I < 100000; ++I)
            S->AddItem(u"/home/user/Music/Artist " + IntToStr(I / 120) + u"/Track " + IntToStr(I) + u".flac",
                       nullptr, I);
        S->EndUpdate();
        // The hashes are computed once, on the first search.
        Integer Index;
        (void)S->Items()->FindByFileName(u"/warm-up", 0, Index);
        return S;
    }();
    return Result.get();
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

} // namespace
