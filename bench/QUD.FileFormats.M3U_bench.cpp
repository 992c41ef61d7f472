// Reading large M3U8 and PLS playlists of 100,000 entries. Budgets: M3U8 150 ms, PLS 250 ms.

#include "QUD.FileFormats.M3U.h"
#include "QUD.FileFormats.PLS.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int EntryCount = 100000;

// Twelve tracks make an album and ten albums an artist: index 125 gives Artist 1, Album 10, track
// 6.
std::string EntryName(int AIndex)
{
    return "/home/user/Music/Artist " + std::to_string(AIndex / 120) + "/Album " + std::to_string(AIndex / 12) +
           "/" + std::to_string(AIndex % 12 + 1) + " - Track title number " + std::to_string(AIndex) + ".flac";
}

const std::string& M3U8Text()
{
    // Built once and kept, and the caller fetches it as an argument, so the generation ends before
    // the timed loop starts.
    static const std::string Text = [] {
        std::string Result = "#EXTM3U\r\n";
        for (int I = 0; I < EntryCount; ++I)
            Result += "#EXTINF:" + std::to_string(180 + I % 300) + ",Artist " + std::to_string(I / 120) +
                      " - Track title number " + std::to_string(I) + "\r\n" + EntryName(I) + "\r\n";
        return Result;
    }();
    return Text;
}

const std::string& PLSText()
{
    static const std::string Text = [] {
        std::string Result = "[playlist]\r\n";
        // Keys are numbered from 1, so the last index is EntryCount itself; File1 holds
        // EntryName(1), one step on from the first M3U8 path.
        for (int I = 1; I <= EntryCount; ++I) {
            const std::string N = std::to_string(I);
            Result += "File" + N + "=" + EntryName(I) + "\r\nLength" + N + "=" + std::to_string(180 + I % 300) +
                      "\r\nTitle" + N + "=Track title number " + N + "\r\n";
        }
        // The entry count comes after the entries, so a reader going from top to bottom has met
        // them all before it learns the total.
        return Result + "NumberOfEntries=" + std::to_string(EntryCount) + "\r\nVersion=2\r\n";
    }();
    return Text;
}

class TCounter final : public TImplements<TZOLUnknownObject, IQUDPlaylistItemsReceiver>
{
    RTL_CLASS_INLINE(TCounter, TZOLUnknownObject)
public:
    TCounter() = default;
    void AddGroup(const UnicodeString&, bool) override {}
    // Only items are counted; groups are dropped, so the total compares directly with EntryCount.
    void AddItem(const UnicodeString&, IQUDFileInfo*, Integer) override { ++Count; }
    Integer Count = 0;
};

// Stream, reader and counter are new in each pass, so the time includes copying the text into the
// stream's bytes.
template <class TReader> void ReadAll(benchmark::State& AState, const std::string& AText)
{
    for (auto _ : AState) {
        TBytesStream Stream(TBytes(AText.begin(), AText.end()));
        std::unique_ptr<TReader> Reader(TReader::Create(&Stream, false));
        TCounter Counter;
        Reader->Read(nullptr, &Counter);
        // A reader that loses or repeats an entry reports an error, not a good time.
        if (Counter.Count != EntryCount) AState.SkipWithError("entries lost");
    }
}

void BM_ReadM3U8(benchmark::State& AState)
{
    ReadAll<TM3UPlaylistReader>(AState, M3U8Text());
}
BENCHMARK(BM_ReadM3U8)->Unit(benchmark::kMillisecond);

void BM_ReadPLS(benchmark::State& AState)
{
    ReadAll<TPLSPlaylistReader>(AState, PLSText());
}
BENCHMARK(BM_ReadPLS)->Unit(benchmark::kMillisecond);

} // namespace
