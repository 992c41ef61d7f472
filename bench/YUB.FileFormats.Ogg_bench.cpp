// Reading 1,000 generated Ogg Vorbis and 1,000 Ogg Opus files (header pages with comments, 15 audio pages of
// 4,000 bytes, the last one ending the stream) against TagLib's Ogg::Vorbis::File and Ogg::Opus::File with
// audio properties: both read the comments and the duration from the last page.

#include "YUB.FileFormats.OPUS.h"
#include "YUB.FileFormats.OggVorbis.h"

#include "ZOL.Hashes.h"
#include "TagBenchFiles.h"

#include <benchmark/benchmark.h>

#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>


namespace {

// Both the generators and the item counters use this number, so the reported item rate is files
// per second.
constexpr int FileCount = 1000;

// Copies the whole stream from its start, whatever its position. The length is passed explicitly
// because the pages hold zero bytes, at which a plain C string would end.
std::string Bytes(TMemoryStream& AStream)
{
    return {static_cast<const char*>(AStream.Memory()), size_t(AStream.GetSize())};
}

// Pages carrying each packet from a fresh page, numbered from 0, with the serial number of the template
// page the page object read first.
class TPageWriter
{
public:
    TPageWriter()
    {
        // A bare 27-byte Ogg page header: 6 bytes up to the flags, 8 of granule position, the
        // serial number 0x2A in little-endian order, then 9 zero bytes for sequence number,
        // checksum and segment count. With a segment count of 0 no body has to follow.
        const std::string Template = std::string("OggS\0\x02", 6) + std::string(8, '\0') + std::string("\x2A\0\0\0", 4) +
                                     std::string(9, '\0');
        TCustomMemoryStream Stream(Template.data(), Int64(Template.size()));
        FPage->ReadHeader(&Stream);
    }

    // Splits the packet into pages with the shared page object, then patches the finished bytes:
    // flags and granule first, the checksum last, since it covers both. The same flags and granule
    // go into each page that the packet takes.
    void Add(const std::string& APacket, Byte AType, Int64 AGranule)
    {
        TCustomMemoryStream Data(APacket.data(), Int64(APacket.size()));
        // Continued is false only for the first page of a packet; any page after it carries on the
        // same packet.
        for (bool Continued = false; FPage->PrepareFrom(&Data, FSequence++, Continued, true); Continued = true) {
            auto Image = FPage->Build();
            std::string Page = Bytes(*Image);
            // Or-ed in rather than assigned, so that flags which Build has set stay in place.
            Page[5] = char(Page[5] | AType);
            // The granule position takes bytes 6 to 13, lowest byte first: 8820 is 0x2274 and is
            // stored as 74 22 followed by six zeros.
            for (int I = 0; I < 8; ++I)
                Page[size_t(6 + I)] = char(AGranule >> (8 * I));
            // Ogg computes the page checksum with its own four bytes set to zero, so whatever
            // stands there has to go before hashing.
            for (int I = 22; I < 26; ++I)
                Page[size_t(I)] = 0;
            TZOLHashState State;
            TZOLHashCRC32::Initialize(State);
            TZOLHashCRC32::Update(State, Page.data(), Cardinal(Page.size()));
            const auto Crc = Cardinal(TZOLHashCRC32::Finalize(State).AsUInt64());
            for (int I = 0; I < 4; ++I)
                Page[size_t(22 + I)] = char(Crc >> (8 * I));
            File += Page;
        }
    }

    std::string File;

private:
    // Created by its initializer, before the constructor body runs, and reused for all pages of
    // one file.
    std::unique_ptr<TQUDOggPage> FPage{TQUDOggPage::Create()};
    Cardinal FSequence = 0;
};

// The tag class decides the comment format and APrefix the packet's signature. The title ends in
// the last digit of the index, so file 137 gets "Title 7" and titles have the same length in all
// files.
template <class TTag> std::string Comments(const char* APrefix, int AIndex)
{
    std::unique_ptr<TTag> Tag(TTag::Create());
    Tag->SetValue(qivTitle, u"Title " + UnicodeString(1, Char(u'0' + AIndex % 10)));
    Tag->SetValue(qivArtist, u"Artist One;Artist Two");
    Tag->SetValue(qivAlbum, u"Album");
    Tag->SetValue(qivTrack, u"3/12");
    Tag->SetValue(qivComment, u"A comment");
    return Bytes(*Tag->BuildPacket(APrefix));
}

std::string VorbisFile(int AIndex)
{
    TPageWriter Writer;
    // Little-endian 44 AC is the sample rate 44100. The duration depends on it, because Vorbis
    // granules count samples at this rate.
    std::string Identification = std::string("\x01vorbis\0\0\0\0\x02\x44\xAC\0\0", 16) + std::string(14, '\0');
    Writer.Add(Identification, TQUDOggPage::htBeginOfStream, 0);
    Writer.Add(Comments<TYUBTagVorbisComments>("\x03vorbis", AIndex) + "\x05vorbis" + std::string(3000, 's'), 0, 0);
    // Counting from 1 makes the granule the position at the end of the page. The last one is 15 *
    // 8820 = 132300, which at 44100 Hz is 3 seconds.
    for (int I = 1; I <= 15; ++I)
        Writer.Add(std::string(4000, 'a'), I == 15 ? TQUDOggPage::htEndOfStream : 0, Int64(I) * 8820);
    return Writer.File;
}

std::string OpusFile(int AIndex)
{
    TPageWriter Writer;
    Writer.Add(std::string("OpusHead\x01\x02\x38\x01\x44\xAC\0\0\0\0\0", 19), TQUDOggPage::htBeginOfStream, 0);
    Writer.Add(Comments<TYUBTagOpus>("OpusTags", AIndex), 0, 0);
    // Opus granules count at 48 kHz whatever input rate the header names. The last one is 15 *
    // 9600 = 144000, or 3 seconds, less the 312 samples of pre-skip (38 01) in the header.
    for (int I = 1; I <= 15; ++I)
        Writer.Add(std::string(4000, 'a'), I == 15 ? TQUDOggPage::htEndOfStream : 0, Int64(I) * 9600);
    return Writer.File;
}

TTagBenchFiles& VorbisFiles()
{
    // Built on the first call and shared by both Vorbis benchmarks, so the two sides read the same
    // files.
    static TTagBenchFiles Instance("yub-vorbis", FileCount, ".ogg", &VorbisFile);
    return Instance;
}

TTagBenchFiles& OpusFiles()
{
    static TTagBenchFiles Instance("yub-opus", FileCount, ".opus", &OpusFile);
    return Instance;
}

template <class TContainer> void ReadOurs(benchmark::State& State, TTagBenchFiles& AFiles)
{
    const TYUBTagsContainerClass& Class = TYUBTagsContainerClass::Of<TContainer>();
    for (auto _ : State)
        for (const UnicodeString& Name : AFiles.Names) {
            // The container is built from the file and destroyed again in each pass, so opening,
            // parsing and releasing are all timed.
            std::unique_ptr<TYUBTagsContainer> Container(TYUBTagsContainer::CreateFromFile(Class, Name, 0));
            // Guards against a fast result from a file that was not parsed. SkipWithError only
            // marks the run as failed; the inner loop still goes on to the last file of the pass.
            if (Container->StreamInfo.Duration == 0) State.SkipWithError("no duration");
            // The cast is unchecked and relies on the container having been created from the class
            // of TContainer above.
            benchmark::DoNotOptimize(static_cast<TContainer*>(Container.get())->Tag->GetValue(qivTitle).size());
        }
    State.SetItemsProcessed(Int64(State.iterations()) * FileCount);
}

template <class TFile> void ReadTagLib(benchmark::State& State, TTagBenchFiles& AFiles)
{
    for (auto _ : State)
        for (const std::string& Path : AFiles.Paths) {
            // The second argument asks TagLib for the audio properties, without which there would
            // be no duration to compare.
            TFile File(Path.c_str(), true);
            if (File.audioProperties()->lengthInMilliseconds() == 0) State.SkipWithError("no duration");
            benchmark::DoNotOptimize(File.tag()->title().size());
        }
    State.SetItemsProcessed(Int64(State.iterations()) * FileCount);
}

void VorbisOurs(benchmark::State& State)
{
    // The files are fetched as an argument, before the timed loop starts, so generating them on
    // the first call is not measured.
    ReadOurs<TYUBTagsContainerOggVorbis>(State, VorbisFiles());
}
void VorbisTagLib(benchmark::State& State)
{
    ReadTagLib<TagLib::Ogg::Vorbis::File>(State, VorbisFiles());
}
void OpusOurs(benchmark::State& State)
{
    ReadOurs<TYUBTagsContainerOpus>(State, OpusFiles());
}
void OpusTagLib(benchmark::State& State)
{
    ReadTagLib<TagLib::Ogg::Opus::File>(State, OpusFiles());
}

} // namespace

// One iteration reads 1,000 files, so a result in milliseconds is also the time per file in
// microseconds.
BENCHMARK(VorbisOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(VorbisTagLib)->Unit(benchmark::kMillisecond);
BENCHMARK(OpusOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(OpusTagLib)->Unit(benchmark::kMillisecond);
