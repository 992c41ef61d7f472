// Reading 1,000 generated FLAC files (stream information, a seek table, Vorbis comments, a 30 KB front
// cover on every other file, padding) against TagLib's FLAC::File with audio properties: both read the
// stream information and the comments.

#include "YUB.FileFormats.FLAC.h"

#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"

#include <benchmark/benchmark.h>

#include <taglib/flacfile.h>
#include <taglib/xiphcomment.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int FileCount = 1000;

std::string Block(Byte AHeader, const std::string& AData)
{
    const size_t N = AData.size();
    std::string Result{char(AHeader), char(N >> 16), char(N >> 8), char(N)};
    Result.append(AData);
    return Result;
}

std::string Bytes(TMemoryStream& AStream)
{
    return {static_cast<const char*>(AStream.Memory()), size_t(AStream.GetSize())};
}

// 44,100 Hz, 2 channels, 16 bits, 88,200 samples.
std::string StreamInfo()
{
    const char Fields[34] = {'\x10', '\0',   '\x10', '\0',   '\0',   '\0', '\x10', '\0',   '\x20',
                             '\0',   '\x0A', '\xC4', '\x42', '\xF0', '\0', '\x01', '\x58', '\x88'};
    return {Fields, sizeof Fields};
}

struct TFiles
{
    TFiles()
    {
        Folder = std::filesystem::temp_directory_path() / ("yub-flac-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        const std::string Audio = std::string("\xFF\xF8\x69\x18", 4) + std::string(60000, 'a');
        TMemoryStream Cover;
        Cover.WriteBuffer("\xFF\xD8\xFF\xE0", 4);
        Cover.SetSize(30000);
        TMemoryStream Picture;
        TYUBTagVorbisPicture::Write(&Picture, Cover.Memory(), Cover.GetSize(), u"image/jpeg");
        for (int I = 0; I < FileCount; ++I) {
            TYUBTagFLAC* Tag = TYUBTagFLAC::Create();
            Tag->SetValue(qivTitle, u"Title " + UnicodeString(1, Char(u'0' + I % 10)));
            Tag->SetValue(qivArtist, u"Artist One;Artist Two");
            Tag->SetValue(qivAlbum, u"Album");
            Tag->SetValue(qivGenre, u"Rock");
            Tag->SetValue(qivTrack, u"3/12");
            Tag->SetValue(qivDate, u"2020");
            Tag->SetValue(qivComment, u"A comment");
            TMemoryStream Comments;
            Tag->SaveComments(&Comments);
            delete Tag;
            std::string Metadata = "fLaC";
            Metadata += Block(0, StreamInfo());
            Metadata += Block(3, std::string(18 * 4, '\0'));
            Metadata += Block(4, Bytes(Comments));
            if (I % 2 == 0) Metadata += Block(6, Bytes(Picture));
            Metadata += Block(0x81, std::string(4096, '\0'));
            const auto Path = Folder / std::filesystem::path(std::to_string(I)).replace_extension(".flac");
            std::ofstream(Path, std::ios::binary) << Metadata << Audio;
            Paths.push_back(Path.string());
            Names.push_back(zoDecodeUTF8(Path.string()));
        }
    }
    ~TFiles() { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
    std::vector<std::string> Paths;
    std::vector<UnicodeString> Names;
};

TFiles& Files()
{
    static TFiles Instance;
    return Instance;
}

void ReadOurs(benchmark::State& State)
{
    const TYUBTagsContainerClass& Class = TYUBTagsContainerClass::Of<TYUBTagsContainerFLAC>();
    for (auto _ : State)
        for (const UnicodeString& Name : Files().Names) {
            TYUBTagsContainer* Container = TYUBTagsContainer::CreateFromFile(Class, Name, 0);
            benchmark::DoNotOptimize(Container->StreamInfo.Duration);
            benchmark::DoNotOptimize(
                static_cast<TYUBTagsContainerFLAC*>(Container)->Tag->GetValue(qivTitle).size());
            delete Container;
        }
    State.SetItemsProcessed(Int64(State.iterations()) * FileCount);
}

void ReadTagLib(benchmark::State& State)
{
    for (auto _ : State)
        for (const std::string& Path : Files().Paths) {
            TagLib::FLAC::File File(Path.c_str(), true);
            benchmark::DoNotOptimize(File.audioProperties()->lengthInMilliseconds());
            benchmark::DoNotOptimize(File.xiphComment()->title().size());
        }
    State.SetItemsProcessed(Int64(State.iterations()) * FileCount);
}

} // namespace

BENCHMARK(ReadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTagLib)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
