// Loading the atom tree and the audio track of a generated two-hour M4A file (AAC frames of 1024
// samples at 44,100 Hz: about 310,000 entries in "stsz", one "stts" entry per frame pair, a chunk per
// 20 frames) against TagLib's MP4::File with audio properties.

#include "QUD.FileFormats.MP4.h"

#include "ZOL.Utils.FileSystem.h"

#include <benchmark/benchmark.h>

#include <taglib/mp4file.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// Fills from the last byte backwards, most significant byte first; bits above ABytes are dropped.
// BE(1024, 4) gives 00 00 04 00.
std::string BE(UInt64 AValue, int ABytes)
{
    std::string Result(size_t(ABytes), '\0');
    for (int I = ABytes - 1; I >= 0; --I, AValue >>= 8)
        Result[size_t(I)] = char(AValue);
    return Result;
}

// The size field counts its own four bytes and the four of the code, hence the 8: 8 bytes of
// content give a size of 16.
std::string Box(const std::string& ACode, const std::string& AContent)
{
    return BE(8 + AContent.size(), 4) + ACode + AContent;
}

std::string MakeFile()
{
    // The division rounds down to 310,078 frames, an even number, so the Frames / 2 entries of two
    // frames each cover them all. Chunks rounds up to 15,504, which gives the last 18 frames a
    // chunk.
    constexpr Cardinal Frames = 7200 * 44100 / 1024, FramesPerChunk = 20, FrameSize = 8;
    constexpr Cardinal Chunks = (Frames + FramesPerChunk - 1) / FramesPerChunk;
    const std::string Ftyp = Box("ftyp", "M4A " + BE(0, 4) + "M4A mp42isom");
    // The second zero in Stsz is the common sample size; zero means that a table with one size per
    // frame follows.
    std::string Stts = BE(0, 4) + BE(Frames / 2, 4), Stsz = BE(0, 4) + BE(0, 4) + BE(Frames, 4);
    for (Cardinal I = 0; I < Frames / 2; ++I)
        Stts += BE(2, 4) + BE(1024, 4);
    for (Cardinal I = 0; I < Frames; ++I)
        Stsz += BE(FrameSize, 4);
    // The descriptor lengths are literal and nested: 0x11 is 13 bytes of fields plus the 4-byte
    // inner descriptor, 0x19 covers all that follows it. Adding a byte inside means raising both.
    // The zero byte is a std::string because a literal would end at it.
    const std::string Esds = Box("esds", BE(0, 4) + "\x03\x19" + BE(1, 2) + std::string(1, '\0') + "\x04\x11\x40\x15" +
                                             BE(0, 3) + BE(128000, 4) + BE(128000, 4) + "\x05\x02\x12\x10" + "\x06\x01\x02");
    // The rate is 16.16 fixed point; 44100 shifted by 16 exceeds a signed 32-bit integer, hence
    // the unsigned literal.
    const std::string Mp4a = Box("mp4a", std::string(6, '\0') + BE(1, 2) + std::string(8, '\0') + BE(2, 2) + BE(16, 2) +
                                             BE(0, 4) + BE(44100u << 16, 4) + Esds);
    // Chunk offsets count from the start of the file; the 8 skips the header of "mdat", and chunks
    // lie 160 bytes apart.
    const auto Moov = [&](UInt64 AMdatStart) {
        std::string Stco = BE(0, 4) + BE(Chunks, 4);
        for (Cardinal I = 0; I < Chunks; ++I)
            Stco += BE(AMdatStart + 8 + UInt64(I) * FramesPerChunk * FrameSize, 4);
        const std::string Stbl = Box("stbl", Box("stsd", BE(0, 4) + BE(1, 4) + Mp4a) + Box("stts", Stts) +
                                                 Box("stsc", BE(0, 4) + BE(1, 4) + BE(1, 4) + BE(FramesPerChunk, 4) + BE(1, 4)) +
                                                 Box("stsz", Stsz) + Box("stco", Stco));
        const std::string Minf = Box("minf", Box("smhd", BE(0, 8)) +
                                                 Box("dinf", Box("dref", BE(0, 4) + BE(1, 4) + Box("url ", BE(1, 4)))) + Stbl);
        const std::string Mdia = Box("mdia", Box("mdhd", BE(0, 12) + BE(44100, 4) + BE(UInt64(Frames) * 1024, 4) + BE(0, 4)) +
                                                 Box("hdlr", BE(0, 8) + "soun" + std::string(13, '\0')) + Minf);
        const std::string Tkhd = Box("tkhd", BE(7, 4) + BE(0, 8) + BE(1, 4) + std::string(68, '\0'));
        const std::string Mvhd = Box("mvhd", BE(0, 12) + BE(44100, 4) + BE(UInt64(Frames) * 1024, 4) + std::string(80, '\0'));
        return Box("moov", Mvhd + Box("trak", Tkhd + Mdia));
    };
    // The offsets have a fixed width, so a trial build with 0 has the final size, which then tells
    // where "mdat" starts.
    const size_t MoovSize = Moov(0).size();
    return Ftyp + Moov(Ftyp.size() + MoovSize) + Box("mdat", std::string(size_t(Frames) * FrameSize, 'a'));
}

struct TFile
{
    TFile()
    {
        Path = (std::filesystem::temp_directory_path() / ("qud-mp4-bench-" + std::to_string(::getpid()) + ".m4a")).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a benchmark opens it.
        std::ofstream(Path, std::ios::binary) << MakeFile();
    }
    ~TFile() { std::filesystem::remove(Path); }

    std::string Path;
};

// The first call writes the file, later calls share it, and it is removed at program exit.
TFile& File()
{
    static TFile Instance;
    return Instance;
}

void LoadOurs(benchmark::State& State)
{
    const UnicodeString Name(File().Path.begin(), File().Path.end());
    for (auto _ : State) {
        // As the tags container reads files.
        std::unique_ptr<TZOLBufferedFileStream> Stream(
            TZOLBufferedFileStream::Create(Name, fmOpenRead | fmShareDenyWrite, 262144));
        std::unique_ptr<TMP4Container> Tree(TMP4Container::Create());
        Tree->LoadFromStream(Stream.get(), true);
        auto Tracks = Tree->GetTracks();
        // Reading the duration needs at least one track and keeps the result in use.
        benchmark::DoNotOptimize((*Tracks)[0]->Duration);
    }
}

void LoadTagLib(benchmark::State& State)
{
    for (auto _ : State) {
        // The true asks for the audio properties, without which audioProperties() would return
        // null below.
        TagLib::MP4::File Mp4(File().Path.c_str(), true);
        benchmark::DoNotOptimize(Mp4.audioProperties()->lengthInMilliseconds());
    }
}

} // namespace

BENCHMARK(LoadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadTagLib)->Unit(benchmark::kMillisecond);
