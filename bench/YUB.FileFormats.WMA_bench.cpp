// Reading 1,000 generated WMA files (file and stream properties, a header extension, the two descriptions
// with ten attributes and the SDK version, 40 KB of data) against TagLib's ASF::File with audio properties.

#include "YUB.FileFormats.WMA.h"

#include "TagBenchFiles.h"

#include <benchmark/benchmark.h>

#include <taglib/asffile.h>


namespace {

constexpr int FileCount = 1000;

// Writes the low ABytes bytes of the value, lowest first, and drops higher ones: LE(0x161, 2)
// gives 61 01.
std::string LE(UInt64 AValue, int ABytes)
{
    std::string Result;
    for (int I = 0; I < ABytes; ++I, AValue >>= 8)
        Result += char(AValue);
    return Result;
}

// Wraps data as an ASF object: GUID, 64-bit size, data. The size includes the 24 bytes of GUID and
// size field, so the 80 bytes of file properties below give 104. The array parameter takes exactly
// 36 characters and the terminator, so a GUID text of another length does not compile.
std::string Object(const char (&AGuid)[37], const std::string& AData)
{
    const TYUBAsfGuid Guid = AsfGuid(AGuid);
    return std::string(reinterpret_cast<const char*>(Guid.data()), 16) + LE(24 + AData.size(), 8) + AData;
}

// Makes UTF-16LE by putting a zero byte after each character, which holds for ASCII only. The
// two-byte terminator is part of the result and so of the lengths taken from it: "Band" becomes 10
// bytes.
std::string Wide(const std::string& AAscii)
{
    std::string Result;
    for (const char C : AAscii)
        Result += std::string{C, '\0'};
    return Result + std::string(2, '\0');
}

std::string MakeFile(int AIndex)
{
    // Times are in units of 100 ns and the preroll in milliseconds. The play duration of 45000000
    // (4.5 s) includes the preroll of 1500 ms, which leaves 3 seconds of sound.
    const std::string FileProperties =
        Object("8CABDCA1-A947-11CF-8EE4-00C00C205365", std::string(16, '\0') + LE(0, 8) + LE(0, 8) + LE(10, 8) +
                                                           LE(30000000 + 15000000, 8) + LE(30000000, 8) + LE(1500, 8) +
                                                           LE(2, 4) + LE(4000, 4) + LE(4000, 4) + LE(128000, 4));
    const TYUBAsfGuid Audio = AsfGuid("F8699E40-5B4D-11CF-A8FD-00805F5C442B"),
                      NoCorrection = AsfGuid("20FB5700-5B55-11CF-A8FD-00805F5C442B");
    // The 18 announces the length of the wave format that begins at 0x161: 2 + 2 + 4 + 4 + 2 + 2 +
    // 2 bytes. Its 16000 bytes per second agree with the 128000 bits per second in the file
    // properties.
    const std::string StreamProperties = Object(
        "B7DC0791-A9B7-11CF-8EE6-00C00C205365",
        std::string(reinterpret_cast<const char*>(Audio.data()), 16) +
            std::string(reinterpret_cast<const char*>(NoCorrection.data()), 16) + LE(0, 8) + LE(18, 4) + LE(0, 4) +
            LE(1, 2) + LE(0, 4) + LE(0x161, 2) + LE(2, 2) + LE(44100, 4) + LE(16000, 4) + LE(4000, 2) + LE(16, 2) +
            LE(0, 2));
    // The temporary GUID lives until the end of the full expression, and by then the string has
    // copied its 16 bytes.
    const std::string Extension = Object("5FBF03B5-A92E-11CF-8EE3-00C00C205365",
                                         std::string(reinterpret_cast<const char*>(
                                                         AsfGuid("ABD3D211-A9BA-11CF-8EE6-00C00C205365").data()),
                                                     16) +
                                             LE(6, 2) + LE(0, 4));
    const std::string Title = Wide("Title " + std::to_string(AIndex % 10)), Artist = Wide("Artist");
    // Five 16-bit lengths come first and the texts after them. The six zero bytes are the lengths
    // of the three texts left empty, so only title and artist follow.
    const std::string Description = Object("75B22633-668E-11CF-A6D9-00AA0062CE6C",
                                           LE(Title.size(), 2) + LE(Artist.size(), 2) + LE(0, 6) + Title + Artist);
    std::string Attributes;
    const std::pair<std::string, std::string> Texts[] = {
        {"WM/AlbumTitle", "Album"}, {"WM/AlbumArtist", "Band"},  {"WM/Genre", "Rock"},
        {"WM/TrackNumber", "3"},    {"WM/Year", "2020"},         {"WM/Composer", "Composer"},
        {"WM/Publisher", "Label"},  {"WM/EncodedBy", "Encoder"}, {"WMFSDKVersion", "12.0.7601.17514"},
        {"Custom", "value"}};
    // One attribute is name length, name, type 0 for text, value length and value. "Custom" with
    // "value" takes 2 + 14 + 2 + 2 + 12 = 32 bytes.
    for (const auto& [Name, Value] : Texts)
        Attributes += LE(Wide(Name).size(), 2) + Wide(Name) + LE(0, 2) + LE(Wide(Value).size(), 2) + Wide(Value);
    // The count is taken from the table, so attributes can be added there without a change here.
    const std::string Extended =
        Object("D2D0A440-E307-11D2-97F0-00A0C95EA850", LE(std::size(Texts), 2) + Attributes);
    const std::string Objects = FileProperties + StreamProperties + Extension + Description + Extended;
    // The 5 is the number of objects joined in Objects and has to change along with them.
    const std::string Header = Object("75B22630-668E-11CF-A6D9-00AA0062CE6C", LE(5, 4) + "\x01\x02" + Objects);
    // The packet count of 10 repeats the one in the file properties, and the 40,000 bytes are 10
    // packets of the 4,000 bytes stated there.
    return Header + Object("75B22636-668E-11CF-A6D9-00AA0062CE6C",
                           std::string(16, '\0') + LE(10, 8) + LE(0x101, 2) + std::string(40000, 'a'));
}

TTagBenchFiles& Files()
{
    // One set of files for both benchmarks, generated on the first call.
    static TTagBenchFiles Instance("yub-wma", FileCount, ".wma", &MakeFile);
    return Instance;
}

void ReadOurs(benchmark::State& State)
{
    const TYUBTagsContainerClass& Class = TYUBTagsContainerClass::Of<TYUBTagsContainerWMA>();
    for (auto _ : State)
        for (const UnicodeString& Name : Files().Names) {
            std::unique_ptr<TYUBTagsContainer> Container(TYUBTagsContainer::CreateFromFile(Class, Name, 0));
            auto* WMA = static_cast<TYUBTagsContainerWMA*>(Container.get());
            // Duration and album come from different objects, the file properties and the extended
            // description, so the check fails if either was not read.
            if (WMA->StreamInfo.Duration == 0 || WMA->Tag->GetValue(qivAlbum).empty()) State.SkipWithError("not read");
            benchmark::DoNotOptimize(WMA->Tag->GetValue(qivTitle).size());
        }
    State.SetItemsProcessed(Int64(State.iterations()) * FileCount);
}

void ReadTagLib(benchmark::State& State)
{
    for (auto _ : State)
        for (const std::string& Path : Files().Paths) {
            TagLib::ASF::File File(Path.c_str(), true);
            // The same two conditions as in ReadOurs, so neither side can gain by reading less.
            if (File.audioProperties()->lengthInMilliseconds() == 0 || File.tag()->album().isEmpty())
                State.SkipWithError("not read");
            benchmark::DoNotOptimize(File.tag()->title().size());
        }
    State.SetItemsProcessed(Int64(State.iterations()) * FileCount);
}

} // namespace

BENCHMARK(ReadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTagLib)->Unit(benchmark::kMillisecond);
