// Reading the general tags (ID3v1, APEv2, ID3v2) of 1,000 WavPack files tagged by wavpack -w and 1,000 MP3
// files with an APEv2 and an ID3v1 tag, against TagLib reading the same files without audio properties.

#include "YUB.FileFormats.Common.h"
#include "YUB.Tags.APEv2.h"
#include "YUB.Tags.ID3v1.h"

#include "RTL.Strings.h"

#include <benchmark/benchmark.h>
#include <taglib/apetag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavpackfile.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class TBenchContainer : public TYUBTagsContainerCommon
{
    RTL_CLASS_INLINE(TBenchContainer, TYUBTagsContainerCommon)
public:
    [[nodiscard]] const TYUBTagsContainerClass& ClassInfo() const override
    {
        return TYUBTagsContainerClass::Of<TBenchContainer>();
    }
    bool LoadStreamInfo(TStream*) override { return true; }
};

constexpr int FileCount = 1000;

// The files of one kind, made once: 0 WavPack, 1 MP3.
const std::vector<std::string>& Files(int AKind)
{
    static const std::vector<std::vector<std::string>> All = [] {
        const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "ovix-bench-common-tags";
        std::filesystem::create_directories(Folder);
        const std::string Dir = Folder.string();
        const std::string Script =
            "cd '" + Dir + "' && sox -q -n -r 44100 -c 2 -b 16 tone.wav synth 1 sine 440 && "
            "wavpack -q -y -w 'Title=WavPack Title' -w 'Artist=WavPack Artist' -w 'Album=Album' -w 'Track=3' "
            "tone.wav -o tone.wv && lame --quiet -b 128 tone.wav tone.mp3 && "
            "id3v2 -1 -t 'Title One' -a 'Artist One' -A 'Album One' -T 7 tone.mp3";
        if (std::system(Script.c_str()) != 0) std::abort();
        // An APEv2 tag in front of the MP3's ID3v1 block, by our writer.
        {
            const std::unique_ptr<TBenchContainer> Container(static_cast<TBenchContainer*>(
                TYUBTagsContainer::CreateFromFile(TYUBTagsContainerClass::Of<TBenchContainer>(),
                                                  UTF8ToString(Dir + "/tone.mp3"), 0)));
            Container->APEv2->SetValue(qivTitle, u"APE Title");
            Container->APEv2->SetValue(qivArtist, u"APE Artist");
            Container->SaveToFile();
        }
        std::vector<std::vector<std::string>> Result(2);
        for (int I = 0; I < FileCount; ++I)
            for (int Kind = 0; Kind < 2; ++Kind) {
                const std::string Name = Dir + "/f" + std::to_string(I) + (Kind == 0 ? ".wv" : ".mp3");
                std::filesystem::copy_file(Dir + (Kind == 0 ? "/tone.wv" : "/tone.mp3"), Name,
                                           std::filesystem::copy_options::overwrite_existing);
                Result[size_t(Kind)].push_back(Name);
            }
        return Result;
    }();
    return All[size_t(AKind)];
}

void BM_Ours(benchmark::State& AState)
{
    const auto& Names = Files(int(AState.range(0)));
    for (auto _ : AState)
        for (const std::string& Name : Names) {
            const std::unique_ptr<TYUBTagsContainer> Container(TYUBTagsContainer::CreateFromFile(
                TYUBTagsContainerClass::Of<TBenchContainer>(), UTF8ToString(Name), 0));
            benchmark::DoNotOptimize(Container->GetTag(2)->GetValue(qivTitle).size());
        }
}
BENCHMARK(BM_Ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TagLib(benchmark::State& AState)
{
    const auto& Names = Files(int(AState.range(0)));
    for (auto _ : AState)
        for (const std::string& Name : Names) {
            if (AState.range(0) == 0) {
                TagLib::WavPack::File File(Name.c_str(), false);
                benchmark::DoNotOptimize(File.APETag()->title().size());
            } else {
                TagLib::MPEG::File File(Name.c_str(), false);
                benchmark::DoNotOptimize(File.APETag()->title().size());
            }
        }
}
BENCHMARK(BM_TagLib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
