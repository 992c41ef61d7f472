// Retagging 100 generated M4A files ("moov" first, a 2 KiB "free" atom after it, 200 KB of media): the
// title changes on every round, so each save rewrites "moov" in its padded region. Ours counts the bytes
// the save wrote to the files; TagLib's MP4::File::save makes the same change.

#include "YUB.FileFormats.M4A.h"

#include "TagBenchFiles.h"

#include <benchmark/benchmark.h>

#include <taglib/mp4file.h>


namespace {

constexpr int FileCount = 100;

std::string BE(UInt64 AValue, int ABytes)
{
    std::string Result(size_t(ABytes), '\0');
    for (int I = ABytes - 1; I >= 0; --I, AValue >>= 8)
        Result[size_t(I)] = char(AValue);
    return Result;
}

std::string Box(const std::string& ACode, const std::string& AContent)
{
    return BE(8 + AContent.size(), 4) + ACode + AContent;
}

std::string MakeFile()
{
    constexpr Cardinal Frames = 500, FrameSize = 400;
    const std::string Ftyp = Box("ftyp", "M4A " + BE(0, 4) + "M4A mp42isom");
    std::string Sizes;
    for (Cardinal I = 0; I < Frames; ++I)
        Sizes += BE(FrameSize, 4);
    const std::string Esds = Box("esds", BE(0, 4) + "\x03\x19" + BE(1, 2) + std::string(1, '\0') + "\x04\x11\x40\x15" +
                                             BE(0, 3) + BE(128000, 4) + BE(128000, 4) + "\x05\x02\x12\x10" + "\x06\x01\x02");
    const std::string Mp4a = Box("mp4a", std::string(6, '\0') + BE(1, 2) + std::string(8, '\0') + BE(2, 2) + BE(16, 2) +
                                             BE(0, 4) + BE(44100u << 16, 4) + Esds);
    const std::string Ilst = Box("ilst", Box("\xA9nam", Box("data", BE(1, 4) + BE(0, 4) + "Title 0")) +
                                             Box("\xA9" "ART", Box("data", BE(1, 4) + BE(0, 4) + "Artist")));
    const std::string Udta = Box("udta", Box("meta", BE(0, 4) + Box("hdlr", std::string(8, '\0') + "mdirappl" +
                                                                           std::string(9, '\0')) + Ilst));
    const auto Moov = [&](UInt64 AMdatStart) {
        const std::string Stbl = Box("stbl", Box("stsd", BE(0, 4) + BE(1, 4) + Mp4a) +
                                                 Box("stts", BE(0, 4) + BE(1, 4) + BE(Frames, 4) + BE(1024, 4)) +
                                                 Box("stsc", BE(0, 4) + BE(1, 4) + BE(1, 4) + BE(Frames, 4) + BE(1, 4)) +
                                                 Box("stsz", BE(0, 4) + BE(0, 4) + BE(Frames, 4) + Sizes) +
                                                 Box("stco", BE(0, 4) + BE(1, 4) + BE(AMdatStart + 8, 4)));
        const std::string Minf = Box("minf", Box("smhd", BE(0, 8)) +
                                                 Box("dinf", Box("dref", BE(0, 4) + BE(1, 4) + Box("url ", BE(1, 4)))) + Stbl);
        const std::string Mdia = Box("mdia", Box("mdhd", BE(0, 12) + BE(44100, 4) + BE(UInt64(Frames) * 1024, 4) + BE(0, 4)) +
                                                 Box("hdlr", BE(0, 8) + "soun" + std::string(13, '\0')) + Minf);
        const std::string Tkhd = Box("tkhd", BE(7, 4) + BE(0, 8) + BE(1, 4) + std::string(68, '\0'));
        const std::string Mvhd = Box("mvhd", BE(0, 12) + BE(44100, 4) + BE(UInt64(Frames) * 1024, 4) + std::string(80, '\0'));
        return Box("moov", Mvhd + Box("trak", Tkhd + Mdia) + Udta);
    };
    const std::string Free = Box("free", std::string(2048, '\0'));
    const size_t MoovSize = Moov(0).size();
    return Ftyp + Moov(Ftyp.size() + MoovSize + Free.size()) + Free + Box("mdat", std::string(size_t(Frames) * FrameSize, 'a'));
}

TTagBenchFiles& Files()
{
    static const std::string File = MakeFile();
    static TTagBenchFiles Instance("yub-m4a", FileCount, ".m4a", [](int) { return File; });
    return Instance;
}

void RetagOurs(benchmark::State& State)
{
    const TYUBTagsContainerClass& Class = TYUBTagsContainerClass::Of<TYUBTagsContainerM4A>();
    Int64 Round = 0, Written = 0;
    for (auto _ : State) {
        ++Round;
        for (const UnicodeString& Name : Files().Names) {
            std::unique_ptr<TYUBTagsContainer> Container(TYUBTagsContainer::CreateFromFile(Class, Name, 0));
            auto* M4A = static_cast<TYUBTagsContainerM4A*>(Container.get());
            M4A->Tag->SetValue(qivTitle, u"Title " + UnicodeString(1, Char(u'0' + Round % 10)));
            TYUBFileRewriter Rewriter(Name);
            if (!M4A->Save(&Rewriter)) State.SkipWithError("save failed");
            Rewriter.Commit();
            Written += Rewriter.BytesWritten();
        }
    }
    State.counters["bytes_written_per_file"] = double(Written) / double(Round * FileCount);
    State.SetItemsProcessed(Int64(State.iterations()) * FileCount);
}

void RetagTagLib(benchmark::State& State)
{
    Int64 Round = 0;
    for (auto _ : State) {
        ++Round;
        for (const std::string& Path : Files().Paths) {
            TagLib::MP4::File File(Path.c_str(), false);
            File.tag()->setTitle(TagLib::String("Title " + std::to_string(Round % 10)));
            File.save();
        }
    }
    State.SetItemsProcessed(Int64(State.iterations()) * FileCount);
}

} // namespace

BENCHMARK(RetagOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(RetagTagLib)->Unit(benchmark::kMillisecond);
