// The stream readers against the public routines that do the same job: small reads through the
// buffered file stream against stdio's buffered fread, UTF-8 decoding against ICU's u_strFromUTF8, and
// the pattern search against memmem, each over the same 8 MiB of data.

#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Streams.h"

#include "RTL.Strings.h"

#include <benchmark/benchmark.h>

#include <unicode/ustring.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// 8 << 20 is 8,388,608 bytes. The text is built from whole pieces of at most 7 bytes and may
// therefore be up to 6 bytes longer.
constexpr size_t DataSize = 8 << 20;

// Mixed UTF-8 text: mostly ASCII with two- and three-byte characters, as song titles and tags are.
const std::string& Utf8Text()
{
    static const std::string Text = [] {
        // The fixed seed gives the same text in each run, so results can be compared between runs.
        std::mt19937 Random(7);
        std::uniform_int_distribution<int> Kind(0, 9);
        std::string Result;
        // The second draw happens only if the first is not 0, so about 10% of the pieces are the
        // two-byte character, 9% the three-byte one and 81% the ASCII piece. That piece comes
        // close to both search patterns, "OggS" and "ID3", but the text never contains either.
        while (Result.size() < DataSize)
            Result += Kind(Random) == 0 ? "\xC3\xA9" : Kind(Random) == 1 ? "\xE2\x82\xAC" : "Ogg ID ";
        return Result;
    }();
    return Text;
}

// The text in a temporary file that lives for the whole run.
const UnicodeString& DataFile()
{
    struct TDataFile
    {
        // Initialized before the constructor body, which needs the name to create the file.
        UnicodeString Name = zoGetTempFileName(u"zolbench");
        TDataFile()
        {
            std::FILE* Out = std::fopen(UTF8Encode(Name).c_str(), "wb");
            std::fwrite(Utf8Text().data(), 1, Utf8Text().size(), Out);
            std::fclose(Out);
        }
        ~TDataFile() { DeleteFile(Name); }
    };
    // Static, so the file is written once, the returned reference stays valid, and the destructor
    // deletes the file at program exit.
    static const TDataFile File;
    return File.Name;
}

void BufferedFileStreamWordReads(benchmark::State& State)
{
    for (auto _ : State) {
        TZOLBufferedFileStream Stream(DataFile(), fmOpenRead | fmShareDenyNone);
        Cardinal Sum = 0, Word = 0;
        // A short read ends the loop, so up to three bytes at the end of the file are left out of
        // the sum. The fread loop in StdioWordReads stops at the same place.
        while (Stream.Read(&Word, 4) == 4)
            Sum += Word;
        benchmark::DoNotOptimize(Sum);
    }
    State.SetBytesProcessed(State.iterations() * Int64(DataSize));
}

void StdioWordReads(benchmark::State& State)
{
    for (auto _ : State) {
        std::FILE* File = std::fopen(UTF8Encode(DataFile()).c_str(), "rb");
        // setvbuf has to come before the first read. With a null buffer the library allocates the
        // 256 KiB itself.
        std::setvbuf(File, nullptr, _IOFBF, 262144);
        Cardinal Sum = 0, Word = 0;
        while (std::fread(&Word, 4, 1, File) == 1)
            Sum += Word;
        std::fclose(File);
        benchmark::DoNotOptimize(Sum);
    }
    State.SetBytesProcessed(State.iterations() * Int64(DataSize));
}

void DecodeUTF8(benchmark::State& State)
{
    const std::string& Text = Utf8Text();
    // As many code units as there are bytes is always enough: one to three UTF-8 bytes give one
    // UTF-16 unit and four bytes give two. Allocated before the loop, so only the decoding is
    // timed.
    UnicodeString Target(Text.size(), Char(0));
    for (auto _ : State)
        benchmark::DoNotOptimize(
            zoUTF8ToUnicode(Target.data(), Integer(Target.size()), Text.data(), Integer(Text.size())));
    State.SetBytesProcessed(State.iterations() * Int64(Text.size()));
}

void IcuDecodeUTF8(benchmark::State& State)
{
    const std::string& Text = Utf8Text();
    UnicodeString Target(Text.size(), Char(0));
    for (auto _ : State) {
        // Reset for each call, because ICU functions return at once when the status they are given
        // already holds an error.
        UErrorCode Status = U_ZERO_ERROR;
        int32_t Length = 0;
        u_strFromUTF8(Target.data(), int32_t(Target.size()), &Length, Text.data(), int32_t(Text.size()),
                      &Status);
        benchmark::DoNotOptimize(Length);
    }
    State.SetBytesProcessed(State.iterations() * Int64(Text.size()));
}

// Neither pattern occurs in the text, so no early hit can cut the search short.
void FindPatterns(benchmark::State& State)
{
    TCustomMemoryStream Stream(Utf8Text().data(), Int64(Utf8Text().size()));
    AnsiString Found;
    for (auto _ : State)
        benchmark::DoNotOptimize(StreamFindPatterns(&Stream, {"OggS", "ID3"}, Found, Integer(DataSize)));
    State.SetBytesProcessed(State.iterations() * Int64(DataSize));
}

void MemmemPatterns(benchmark::State& State)
{
    const std::string& Text = Utf8Text();
    for (auto _ : State) {
        // memmem takes one pattern at a time, so the text is scanned to its end twice. The bytes
        // are still counted once per iteration, which gives the rate for finding both patterns, as
        // in FindPatterns.
        benchmark::DoNotOptimize(memmem(Text.data(), Text.size(), "OggS", 4));
        benchmark::DoNotOptimize(memmem(Text.data(), Text.size(), "ID3", 3));
    }
    State.SetBytesProcessed(State.iterations() * Int64(DataSize));
}

} // namespace

BENCHMARK(BufferedFileStreamWordReads)->Unit(benchmark::kMillisecond);
BENCHMARK(StdioWordReads)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeUTF8)->Unit(benchmark::kMillisecond);
BENCHMARK(IcuDecodeUTF8)->Unit(benchmark::kMillisecond);
BENCHMARK(FindPatterns)->Unit(benchmark::kMillisecond);
BENCHMARK(MemmemPatterns)->Unit(benchmark::kMillisecond);
