// Inflating and deflating package entries: the skin stream helpers (blocks of 40 KiB into a target of
// the final size, with and without the block key) beside zlib's one-call uncompress and compress2 on
// the same data.

#include "VOZ.Skins.StreamHelper.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <random>

namespace {

// A skin-like mix: runs of one value and noise, 8 MiB.
TBytes EntryData()
{
    // The fixed seed gives every row the same bytes.
    std::mt19937 Random{7};
    TBytes Data(8 << 20);
    // I >> 12 is the number of the 4 KiB block. Every third block, starting with block 0, holds
    // random values from 0 to 15; the others repeat the low byte of their number. Block 1 is all
    // ones, block 3 is noise, and block 256 is all zeros because the number wraps.
    for (size_t I = 0; I < Data.size(); ++I)
        Data[I] = (I >> 12) % 3 == 0 ? Byte(Random() & 0x0F) : Byte(I >> 12);
    return Data;
}

TBytes Packed(const TBytes& AData)
{
    // Size goes in as the capacity and comes back as the packed length, to which Result is then
    // cut. compressBound guarantees room even for data that does not shrink.
    uLongf Size = compressBound(uLong(AData.size()));
    TBytes Result(Size);
    compress2(Result.data(), &Size, AData.data(), uLong(AData.size()), 9);
    Result.resize(Size);
    return Result;
}

const Cardinal Key = 0x12345678;

void StreamHelper_Inflate(benchmark::State& AState)
{
    const bool Keyed = AState.range(0) != 0;
    const TBytes Data = EntryData();
    TBytes Input = Packed(Data);
    // Scrambles the already compressed bytes in place. Inflate has to receive the same key below,
    // while the unkeyed run passes null for it.
    if (Keyed) TVOZSkinStreamHelper::ScrambleBlock(Input.data(), Int64(Input.size()), Key);
    const std::unique_ptr<TCustomMemoryStream> Source(
        TCustomMemoryStream::Create(Input.data(), Int64(Input.size())));
    for (auto _ : AState) {
        // Reading moves the position, so the source is rewound for each pass.
        Source->SetPosition(0);
        // The caller owns the returned stream. It is freed inside the loop, so allocating and
        // freeing the target are part of the time, as they are in the zlib row.
        const std::unique_ptr<TMemoryStream> Result(
            TVOZSkinStreamHelper::Inflate(Source.get(), nullptr, Keyed ? &Key : nullptr, Int64(Data.size())));
        benchmark::DoNotOptimize(Result->Memory());
    }
    // Counts the unpacked size, not the packed one, so the rates of all rows in this group refer
    // to the same 8 MiB.
    AState.SetBytesProcessed(AState.iterations() * Int64(Data.size()));
}

void ZLib_Uncompress(benchmark::State& AState)
{
    const TBytes Data = EntryData();
    const TBytes Input = Packed(Data);
    for (auto _ : AState) {
        // A new buffer each time, as a load has.
        TBytes Output(Data.size());
        // uncompress overwrites Size with the length it produced, so the capacity is set again for
        // every call.
        uLongf Size = uLongf(Output.size());
        uncompress(Output.data(), &Size, Input.data(), uLong(Input.size()));
        benchmark::DoNotOptimize(Output.data());
    }
    AState.SetBytesProcessed(AState.iterations() * Int64(Data.size()));
}

void StreamHelper_Deflate(benchmark::State& AState)
{
    const TBytes Data = EntryData();
    const std::unique_ptr<TCustomMemoryStream> Source(
        TCustomMemoryStream::Create(Data.data(), Int64(Data.size())));
    for (auto _ : AState) {
        const std::unique_ptr<TMemoryStream> Target(TMemoryStream::Create());
        TVOZSkinStreamHelper::Deflate(Source.get(), Target.get(), nullptr);
        benchmark::DoNotOptimize(Target->Memory());
    }
    AState.SetBytesProcessed(AState.iterations() * Int64(Data.size()));
}

void ZLib_Compress2(benchmark::State& AState)
{
    const TBytes Data = EntryData();
    for (auto _ : AState) {
        // Sized for the worst case on every pass, so this allocation is timed along with the
        // compression, just as the helper's row creates a new target stream each time.
        TBytes Output(compressBound(uLong(Data.size())));
        uLongf Size = uLongf(Output.size());
        compress2(Output.data(), &Size, Data.data(), uLong(Data.size()), 9);
        benchmark::DoNotOptimize(Output.data());
    }
    AState.SetBytesProcessed(AState.iterations() * Int64(Data.size()));
}

} // namespace

// Argument 0 runs without the key, 1 with it.
BENCHMARK(StreamHelper_Inflate)->Name("Inflate/StreamHelper")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ZLib_Uncompress)->Name("Inflate/zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(StreamHelper_Deflate)->Name("Deflate/StreamHelper")->Unit(benchmark::kMillisecond);
BENCHMARK(ZLib_Compress2)->Name("Deflate/zlib")->Unit(benchmark::kMillisecond);
