// Saving through the rewrite object against one sequential copy of the same 50 MB file (the least a
// save that moves the audio can cost), and an in-place save, which writes only the bytes that changed.

#include "YUB.Core.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr size_t FileSize = 50 << 20;

const std::filesystem::path& DataFile()
{
    static const std::filesystem::path Path = [] {
        const auto Result =
            std::filesystem::temp_directory_path() / ("yub-bench-" + std::to_string(::getpid()));
        std::ofstream File(Result, std::ios::binary);
        const std::string Block(1 << 20, 'a');
        for (size_t Done = 0; Done < FileSize; Done += Block.size())
            File.write(Block.data(), std::streamsize(Block.size()));
        return Result;
    }();
    return Path;
}

struct TRemover
{
    ~TRemover() { std::filesystem::remove(DataFile()); }
} Remover;

void SequentialCopy(benchmark::State& State)
{
    const std::string Source = DataFile().string();
    const std::string Target = Source + ".copy";
    std::string Buffer(1 << 20, '\0');
    for (auto _ : State) {
        const int In = ::open(Source.c_str(), O_RDONLY);
        const int Out = ::open(Target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (ssize_t Read; (Read = ::read(In, Buffer.data(), Buffer.size())) > 0;)
            benchmark::DoNotOptimize(::write(Out, Buffer.data(), size_t(Read)));
        ::fsync(Out);
        ::close(Out);
        ::close(In);
        std::rename(Target.c_str(), Source.c_str());
    }
    State.SetBytesProcessed(Int64(State.iterations()) * Int64(FileSize));
}

void RewriterGrowingHead(benchmark::State& State)
{
    const UnicodeString Name = DataFile().u16string();
    const std::string Tag(8192, 't');
    for (auto _ : State) {
        TYUBFileRewriter* Rewriter = TYUBFileRewriter::Create(Name);
        // Grows and then shrinks back, so that every round moves the whole file.
        const bool Grow = Rewriter->GetSize() == Int64(FileSize);
        Rewriter->Replace(0, Grow ? 4096 : 8192, Tag.data(), Grow ? 8192 : 4096);
        Rewriter->Commit();
        delete Rewriter;
    }
    State.SetBytesProcessed(Int64(State.iterations()) * Int64(FileSize));
}

void RewriterInPlace(benchmark::State& State)
{
    const UnicodeString Name = DataFile().u16string();
    Int64 Written = 0;
    char Mark = 'x';
    for (auto _ : State) {
        TYUBFileRewriter* Rewriter = TYUBFileRewriter::Create(Name);
        // A tag of 4096 bytes rewritten whole in which 10 bytes differ.
        std::string Tag(4096, '\0');
        Rewriter->ReadBuffer(Tag.data(), Int64(Tag.size()));
        std::fill_n(Tag.begin() + 100, 10, Mark);
        Mark = Mark == 'x' ? 'y' : 'x';
        Rewriter->SetPosition(0);
        Rewriter->WriteBuffer(Tag.data(), Int64(Tag.size()));
        Rewriter->Commit();
        Written += Rewriter->BytesWritten();
        delete Rewriter;
    }
    State.counters["bytes_written"] = benchmark::Counter(double(Written), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(SequentialCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RewriterGrowingHead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RewriterInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();
