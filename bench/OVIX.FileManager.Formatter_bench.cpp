// Playlist lines: every row formats its template once, so a template over 100,000 records is the cost
// of showing a long playlist. The budget is 60 ms per template on one thread.

#include "OVIX.FileManager.Formatter.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Measures formatting one template for each of 100,000 file records. Records() builds the list on
// its first call and keeps it, and FormatAll fetches it before its timed loop, so building isn't
// counted. The two benchmarks differ only in the template they pass.
constexpr int RecordCount = 100000;

const std::vector<std::unique_ptr<TQUDFileInfo>>& Records()
{
    static const std::vector<std::unique_ptr<TQUDFileInfo>> Result = [] {
        std::vector<std::unique_ptr<TQUDFileInfo>> List;
        for (int I = 0; I < RecordCount; ++I) {
            std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
            Info->SetFileName(u"/Music/Artist " + IntToStr(I % 300) + u"/Album/" + IntToStr(I) + u".mp3");
            // Every fourth record has no artist, so 25,000 of the 100,000 give the %IF template an
            // empty %Artist and the rest a filled one.
            if (I % 4 != 0) Info->SetValue(qivArtist, u"Artist " + IntToStr(I % 300));
            Info->SetValue(qivTitle, u"Title of track " + IntToStr(I));
            Info->SetFileSize(4000000 + I * 17);
            Info->StreamInfo.SampleRate = 44100;
            Info->StreamInfo.Bitrate = 320;
            List.push_back(std::move(Info));
        }
        return List;
    }();
    return Result;
}

void FormatAll(benchmark::State& AState, const UnicodeString& ATemplate)
{
    const auto& List = Records();
    TOVIXFileInfoFormatStringFactory* Factory = FileInfoFormatStringFactory();
    TOVIXFileInfoFormatStringContext Context;
    for (auto _ : AState) {
        size_t Length = 0;
        for (const auto& Info : List) {
            // One context serves all records and is pointed at the next one before each Format
            // call.
            Context.Initialize(Info.get(), -1, -1, u"");
            Length += Factory->Format(ATemplate, &Context).size();
        }
        // The summed length uses every result, so the compiler can't drop the formatting as
        // unused.
        benchmark::DoNotOptimize(Length);
    }
}

void BM_ArtistOrTitle(benchmark::State& AState)
{
    FormatAll(AState, u"%IF(%Artist,%Artist - %Title,%Title)");
}
BENCHMARK(BM_ArtistOrTitle)->Unit(benchmark::kMillisecond);

void BM_TechnicalLine(benchmark::State& AState)
{
    FormatAll(AState, u"%FileFormat :: %SampleRate, %BitRate, %FileSize");
}
BENCHMARK(BM_TechnicalLine)->Unit(benchmark::kMillisecond);

} // namespace
