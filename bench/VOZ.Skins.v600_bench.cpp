// A skin package of 200 packed entries of 20 to 200 KiB: loading it (entries stay packed), taking every
// entry's stream of a loaded package (each inflates once), loading it and taking every entry's stream (as
// a skin in use does), and saving it, beside zlib's one-call uncompress of the same entries into buffers
// of their size.

#include "VOZ.Skins.h"
#include "VOZ.Skins.v600.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <random>

namespace {

constexpr int EntryCount = 200;

// Runs of one value and noise, as bitmaps of a skin are.
TBytes EntryData(std::mt19937& ARandom)
{
    TBytes Data((20 << 10) + ARandom() % (180 << 10));
    for (size_t I = 0; I < Data.size(); ++I)
        Data[I] = (I >> 10) % 3 == 0 ? Byte(ARandom() & 0x0F) : Byte(I >> 10);
    return Data;
}

std::unique_ptr<TVOZSkin> SampleSkin()
{
    std::mt19937 Random{11};
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    Skin->Details()->Version.Version = 600;
    for (int I = 0; I < EntryCount; ++I) {
        const TBytes Data = EntryData(Random);
        const std::unique_ptr<TCustomMemoryStream> Stream(
            TCustomMemoryStream::Create(const_cast<Byte*>(Data.data()), Int64(Data.size())));
        Skin->Files()->Add(u"Bitmap" + IntToStr(Integer(I)), TVOZSkinFileKind::sfkBitmap, Stream.get(), -1);
    }
    return Skin;
}

TMemoryStream& Package()
{
    static const std::unique_ptr<TMemoryStream> Stream = [] {
        std::unique_ptr<TMemoryStream> Result(TMemoryStream::Create());
        TVOZSkinFormat::Of<TVOZSkinFormatJUX6>()->Save(Result.get(), SampleSkin().get(), nullptr);
        return Result;
    }();
    return *Stream;
}

std::unique_ptr<TVOZSkin> LoadPackage()
{
    TMemoryStream& Stream = Package();
    const std::unique_ptr<TCustomMemoryStream> View(
        TCustomMemoryStream::Create(Stream.Memory(), Stream.GetSize()));
    std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
    TVOZSkinManager::Load(View.get(), Skin.get());
    return Skin;
}

Int64 UnpackedSize(TVOZSkin* ASkin)
{
    Int64 Size = 0;
    for (Integer I = 0; I < ASkin->Files()->Count(); ++I)
        Size += ASkin->Files()->Items(I)->GetSize();
    return Size;
}

void Package_Load(benchmark::State& AState)
{
    (void)Package();
    for (auto _ : AState)
        benchmark::DoNotOptimize(LoadPackage());
    AState.SetBytesProcessed(AState.iterations() * Package().GetSize());
}

// Only the inflation is timed: every entry's stream taken once.
void Package_InflateAll(benchmark::State& AState)
{
    const std::unique_ptr<TVOZSkin> Skin = LoadPackage();
    for (auto _ : AState)
        for (Integer I = 0; I < Skin->Files()->Count(); ++I)
            Skin->Files()->Items(I)->ReadData([](TStream* AData) { benchmark::DoNotOptimize(AData); });
    AState.SetBytesProcessed(AState.iterations() * UnpackedSize(Skin.get()));
}

// A load that every entry is read from, each once.
void Package_LoadAndReadAll(benchmark::State& AState)
{
    (void)Package();
    for (auto _ : AState) {
        const std::unique_ptr<TVOZSkin> Skin = LoadPackage();
        for (Integer I = 0; I < Skin->Files()->Count(); ++I)
            Skin->Files()->Items(I)->ReadData([](TStream* AData) { benchmark::DoNotOptimize(AData); });
    }
    AState.SetBytesProcessed(AState.iterations() * Package().GetSize());
}

// The same entries' packed bytes through zlib's uncompress into a new buffer each.
void ZLib_UncompressAll(benchmark::State& AState)
{
    const std::unique_ptr<TVOZSkin> Skin = SampleSkin();
    std::vector<std::pair<TBytes, size_t>> Entries;
    for (Integer I = 0; I < Skin->Files()->Count(); ++I)
        Skin->Files()->Items(I)->ReadData([&](TStream* AData) {
            TBytes Data(size_t(AData->GetSize()));
            AData->ReadBuffer(Data.data(), Int64(Data.size()));
            uLongf Size = compressBound(uLong(Data.size()));
            TBytes Packed(Size);
            compress2(Packed.data(), &Size, Data.data(), uLong(Data.size()), 9);
            Packed.resize(Size);
            Entries.emplace_back(std::move(Packed), Data.size());
        });
    for (auto _ : AState)
        for (const auto& [Packed, Size] : Entries) {
            TBytes Output(Size);
            uLongf OutputSize = uLongf(Size);
            uncompress(Output.data(), &OutputSize, Packed.data(), uLong(Packed.size()));
            benchmark::DoNotOptimize(Output.data());
        }
    AState.SetBytesProcessed(AState.iterations() * UnpackedSize(Skin.get()));
}

void Package_Save(benchmark::State& AState)
{
    const std::unique_ptr<TVOZSkin> Skin = SampleSkin();
    for (auto _ : AState) {
        const std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
        TVOZSkinFormat::Of<TVOZSkinFormatJUX6>()->Save(Stream.get(), Skin.get(), nullptr);
        benchmark::DoNotOptimize(Stream->Memory());
    }
    AState.SetBytesProcessed(AState.iterations() * UnpackedSize(Skin.get()));
}

} // namespace

BENCHMARK(Package_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(Package_InflateAll)->Unit(benchmark::kMillisecond);
BENCHMARK(Package_LoadAndReadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(ZLib_UncompressAll)->Unit(benchmark::kMillisecond);
BENCHMARK(Package_Save)->Unit(benchmark::kMillisecond);
