// Reading the ID3v2 tags of 1,000 generated MP3 files (2.3 with a cover, 2.4, 2.3 with an ID3v1 tag
// behind the audio) against TagLib's MPEG::File without audio properties, and a title change that fits
// into the padding, written in place (the bytes written counted) beside TagLib's save of the same file,
// and the same change saved into 200 of the files one after the other.

#include "YUB.Tags.ID3v2.h"

#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"

#include <benchmark/benchmark.h>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int FileCount = 1000;

std::string Audio()
{
    std::string Result;
    for (int I = 0; I < 64; ++I)
        Result += std::string("\xFF\xFB\x90\x64", 4) + std::string(413, char(I));
    return Result;
}

// ID3v2 sizes hold 7 bits per byte with the top bit clear, so that they never look like an MPEG
// sync. 300 becomes 00 00 02 2C, as 2 * 128 + 44 = 300. Bits above the 28th are lost.
std::string SyncSafe(size_t AValue)
{
    return {char(AValue >> 21 & 0x7F), char(AValue >> 14 & 0x7F), char(AValue >> 7 & 0x7F),
            char(AValue & 0x7F)};
}

// A version 2.4 text frame: four-character ID, sync-safe size, two flag bytes, data. The leading
// 03 marks the text as UTF-8 and counts in the size, so "Title" gives size 6 and a frame of 16
// bytes.
std::string Frame24(const std::string& AID, const std::string& AText)
{
    const std::string Data = "\x03" + AText;
    return AID + SyncSafe(Data.size()) + std::string(2, '\0') + Data;
}

struct TFiles
{
    TFiles()
    {
        // The process ID in the name keeps benchmark runs going on at the same time out of each
        // other's files.
        Folder = std::filesystem::temp_directory_path() / ("yub-id3-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        const std::string Body = Audio();
        std::string Cover = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(30000, 'j');
        for (int I = 0; I < FileCount; ++I) {
            std::string Tag;
            TYUBTagID3v2* Info = TYUBTagID3v2::Create();
            Info->SetValue(qivTitle, u"Title " + UnicodeString(1, Char(u'0' + I % 10)));
            Info->SetValue(qivArtist, u"Artist");
            Info->SetValue(qivAlbum, u"Album");
            Info->SetValue(qivGenre, u"Rock");
            Info->SetValue(qivTrack, u"3/12");
            Info->SetValue(qivDate, u"2020");
            Info->SetValue(qivComment, u"A comment");
            // The remainder of the index picks the kind of file: 0 has a cover, 1 a version 2.4
            // tag, 2 an ID3v1 tag at the end. SaveTitleOurs and SaveTitleTagLib rely on this when
            // they pick files 1 and 4.
            if (I % 3 == 0) {
                TMemoryStream Image;
                Image.WriteBuffer(Cover.data(), Int64(Cover.size()));
                Info->SetAlbumArt(TInterfacePtr<IZOLDataContainer>(TZOLDataContainer::Create(&Image)));
            }
            if (I % 3 == 1) {
                // The frames take 94 bytes and the zeros after them are padding, into which a
                // changed title can grow without moving the audio.
                const std::string Frames = Frame24("TIT2", "Title") + Frame24("TPE1", "Artist") +
                                           Frame24("TALB", "Album") + Frame24("TCON", "Rock") +
                                           Frame24("TRCK", "3/12") + Frame24("TDRC", "2020") +
                                           std::string(2048, '\0');
                // The size leaves out the 10-byte tag header but includes the padding: 94 + 2048 =
                // 2142, written as 00 00 10 5E.
                Tag = std::string("ID3\x04\0\0", 6) + SyncSafe(Frames.size()) + Frames;
            } else
                Tag = TYUBTagID3v2Builder(Info).Build(0);
            delete Info;
            std::string Trailer;
            // An ID3v1 tag is exactly 128 bytes at the very end of the file: 3 + 30 + 30 + 30 + 4
            // + 30 + 1. Readers find it by that distance from the end, so nothing may be written
            // after it.
            if (I % 3 == 2)
                Trailer = "TAG" + std::string(30, 'T') + std::string(30, 'A') + std::string(30, 'L') +
                          "2020" + std::string(30, '\0') + '\x11';
            const auto Path = Folder / (std::string("f") + std::to_string(I) + ".mp3");
            // The temporary stream closes the file at the end of the statement, so it is complete
            // before a benchmark opens it.
            std::ofstream(Path, std::ios::binary) << Tag << Body << Trailer;
            Paths.push_back(Path.string());
            Names.push_back(zoDecodeUTF8(Path.string()));
        }
    }
    // Runs at normal program exit, because the only instance is the static one in Files().
    ~TFiles() { std::filesystem::remove_all(Folder); }

    std::filesystem::path Folder;
    // Paths and Names list the same files in the same order, once for TagLib and once as
    // UnicodeString, so one index means one file in both.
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
    for (auto _ : State)
        for (const UnicodeString& Name : Files().Names) {
            TZOLBufferedFileStream* Stream = TZOLBufferedFileStream::Create(Name, fmOpenRead | fmShareDenyWrite);
            TYUBTagID3v2* Tag = TYUBTagID3v2::CreateFromStream(Stream);
            benchmark::DoNotOptimize(Tag->GetValue(qivTitle).size());
            // The tag was created from the stream, so it is released first and the stream after
            // it.
            delete Tag;
            delete Stream;
        }
    State.SetItemsProcessed(Int64(State.iterations()) * FileCount);
}

void ReadTagLib(benchmark::State& State)
{
    for (auto _ : State)
        for (const std::string& Path : Files().Paths) {
            // With false TagLib skips the audio properties, as ReadOurs reads only the tag as
            // well.
            TagLib::MPEG::File File(Path.c_str(), false);
            // ID3v2Tag() returns null when the file has no such tag, hence the test before the
            // title is asked for.
            benchmark::DoNotOptimize(File.ID3v2Tag() ? File.ID3v2Tag()->title().size() : 0);
        }
    State.SetItemsProcessed(Int64(State.iterations()) * FileCount);
}

// Times the whole round of a small edit: open, parse, change the title, save, commit. File 1 has
// the version 2.4 tag with 2048 bytes of padding.
void SaveTitleOurs(benchmark::State& State)
{
    const UnicodeString Path = Files().Names[1];
    Int64 Written = 0, Moved = 0;
    int Round = 0;
    for (auto _ : State) {
        TYUBFileRewriter* Rewriter = TYUBFileRewriter::Create(Path);
        TYUBTagID3v2* Tag = TYUBTagID3v2::Create();
        Tag->LoadFromStream(Rewriter, 0);
        // Alternating between two titles of equal length makes each round a real change to the
        // file while the tag size stays the same. Round 0 writes "Title B".
        Tag->SetValue(qivTitle, Round++ % 2 ? u"Title A" : u"Title B");
        Tag->SaveToStream(Rewriter, nullptr);
        Rewriter->Commit();
        // The counters are read after Commit, when it is settled how much was written and whether
        // that happened in place.
        Written += Rewriter->BytesWritten();
        // A commit that is not in place counts with the full file size, so the counter stays 0 as
        // long as the padding suffices.
        Moved += Rewriter->CommittedInPlace() ? 0 : Rewriter->GetSize();
        delete Tag;
        delete Rewriter;
    }
    // kAvgIterations divides the total by the number of iterations, which turns it into bytes per
    // save.
    State.counters["bytes_written"] = benchmark::Counter(double(Written), benchmark::Counter::kAvgIterations);
    State.counters["audio_bytes_moved"] =
        benchmark::Counter(double(Moved), benchmark::Counter::kAvgIterations);
}

void SaveTitleTagLib(benchmark::State& State)
{
    // File 4 is of the same kind as file 1 (4 % 3 == 1) but a separate file, so the two benchmarks
    // do not work on each other's output.
    const std::string& Path = Files().Paths[4];
    int Round = 0;
    for (auto _ : State) {
        TagLib::MPEG::File File(Path.c_str(), false);
        File.ID3v2Tag(true)->setTitle(Round++ % 2 ? "Title A" : "Title B");
        // Saves only the ID3v2 tag, leaves other tags in the file alone and writes it as version
        // 2.3.
        File.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3);
    }
}

// One field (the title, of the same length each time) written into each of 200 files and saved, as a
// user's retagging of an album folder does. A first round, not timed, brings every tag to version 2.3 in
// its padding, so that both sides write in place.
constexpr int WrittenFileCount = 200;

// The first 200 files take in all three kinds of tag in turn. The rewriter is handed to the tag
// for loading and saving, so it is deleted after the tag.
void WriteTitlesOurs(const UnicodeString& ATitle)
{
    for (int I = 0; I < WrittenFileCount; ++I) {
        TYUBFileRewriter* Rewriter = TYUBFileRewriter::Create(Files().Names[size_t(I)]);
        TYUBTagID3v2* Tag = TYUBTagID3v2::Create();
        Tag->LoadFromStream(Rewriter, 0);
        Tag->SetValue(qivTitle, ATitle);
        Tag->SaveToStream(Rewriter, nullptr);
        Rewriter->Commit();
        delete Tag;
        delete Rewriter;
    }
}

void WriteTitlesTagLib(const char* ATitle)
{
    for (int I = 0; I < WrittenFileCount; ++I) {
        TagLib::MPEG::File File(Files().Paths[size_t(I)].c_str(), false);
        File.ID3v2Tag(true)->setTitle(ATitle);
        File.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3);
    }
}

void WriteFieldOurs(benchmark::State& State)
{
    // "Title C" differs from both timed titles, so the first timed round, which writes "Title B",
    // already changes all the files.
    WriteTitlesOurs(u"Title C");
    int Round = 0;
    for (auto _ : State)
        WriteTitlesOurs(Round++ % 2 ? u"Title A" : u"Title B");
    State.SetItemsProcessed(Int64(State.iterations()) * WrittenFileCount);
}

void WriteFieldTagLib(benchmark::State& State)
{
    // These are the same 200 files that WriteFieldOurs uses, so this pass also replaces the tags
    // left there by the other side.
    WriteTitlesTagLib("Title C");
    int Round = 0;
    for (auto _ : State)
        WriteTitlesTagLib(Round++ % 2 ? "Title A" : "Title B");
    State.SetItemsProcessed(Int64(State.iterations()) * WrittenFileCount);
}

} // namespace

// Benchmarks run in the order of registration. The two reading ones come first and so see the
// files as generated, before the writing ones change some of them.
BENCHMARK(ReadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTagLib)->Unit(benchmark::kMillisecond);
// Real time is used because waiting for the disk does not show up in CPU time.
BENCHMARK(SaveTitleOurs)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SaveTitleTagLib)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(WriteFieldOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteFieldTagLib)->Unit(benchmark::kMillisecond)->UseRealTime();
