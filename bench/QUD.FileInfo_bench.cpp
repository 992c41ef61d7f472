// Tag-text decoding against ICU's converter on the same short UTF-8 texts (every text of every tag read
// goes through Decode), and the allocations of Assign, which should allocate for non-empty values only.

#include "AllocationCounter.h"

#include "QUD.FileInfo.h"

#include <benchmark/benchmark.h>

#include <unicode/ucnv.h>

#include <random>
#include <string>
#include <vector>

namespace {

// About 1 MB of tag texts of 4 to 40 bytes, mostly ASCII with some two- and three-byte characters.
const std::vector<std::string>& TagTexts()
{
    static const std::vector<std::string> Texts = [] {
        std::mt19937 Random(11);
        std::uniform_int_distribution<int> Length(4, 40), Kind(0, 19);
        std::vector<std::string> Result;
        size_t Total = 0;
        while (Total < 1000000) {
            std::string Text;
            const int Size = Length(Random);
            while (int(Text.size()) < Size) {
                const int K = Kind(Random);
                Text += K == 0 ? "\xC3\xA9" : K == 1 ? "\xE2\x82\xAC" : K < 5 ? " " : "a";
            }
            Total += Text.size();
            Result.push_back(std::move(Text));
        }
        return Result;
    }();
    return Texts;
}

void Decode(benchmark::State& State)
{
    const auto& Texts = TagTexts();
    size_t Bytes = 0;
    for (auto _ : State)
        for (const std::string& Text : Texts) {
            UnicodeString Result = TQUDTagsEncoding::Decode(Text);
            benchmark::DoNotOptimize(Result.data());
            Bytes += Text.size();
        }
    State.SetBytesProcessed(Int64(Bytes));
}

void IcuToUChars(benchmark::State& State)
{
    const auto& Texts = TagTexts();
    UErrorCode Error = U_ZERO_ERROR;
    UConverter* Converter = ucnv_open("UTF-8", &Error);
    size_t Bytes = 0;
    for (auto _ : State)
        for (const std::string& Text : Texts) {
            // The same result object as Decode gives: a string of the decoded length.
            Error = U_ZERO_ERROR;
            const int32_t Length =
                ucnv_toUChars(Converter, nullptr, 0, Text.data(), int32_t(Text.size()), &Error);
            UnicodeString Result(size_t(Length), u'\0');
            Error = U_ZERO_ERROR;
            ucnv_toUChars(Converter, reinterpret_cast<UChar*>(Result.data()), Length + 1, Text.data(),
                          int32_t(Text.size()), &Error);
            benchmark::DoNotOptimize(Result.data());
            Bytes += Text.size();
        }
    ucnv_close(Converter);
    State.SetBytesProcessed(Int64(Bytes));
}

void Assign(benchmark::State& State)
{
    TQUDFileInfo* Source = TQUDFileInfo::Create();
    Source->SetValue(qivTitle, u"A title long enough to live on the heap");
    Source->SetValue(qivArtist, u"An artist long enough to live on the heap");
    TQUDFileInfo* Target = TQUDFileInfo::Create();
    TQUDFileInfo* Empty = TQUDFileInfo::Create();
    size_t Count = 0;
    for (auto _ : State) {
        const size_t Before = Allocations.load();
        Target->Assign(Empty);
        Target->Assign(Source);
        Count += Allocations.load() - Before;
    }
    State.counters["allocations"] = benchmark::Counter(double(Count), benchmark::Counter::kAvgIterations);
    delete Empty;
    delete Target;
    delete Source;
}

} // namespace

BENCHMARK(Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(IcuToUChars)->Unit(benchmark::kMillisecond);
BENCHMARK(Assign);
