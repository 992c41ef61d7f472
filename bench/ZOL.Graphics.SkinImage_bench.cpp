// Loading a "bitz" skin image of 512 x 512 and 2048 x 2048 pixels up to its expanded pixels, beside
// zlib's own inflate of the same block into a buffer that is already there and into a new one: the
// difference is the container's cost (chunk table, the block's copy, the pixel buffer). And drawing a
// nine-part button 1,000 times into a 1920 x 1080 bitmap, translucent (blended) and opaque (copied).

#include "ZOL.Graphics.SkinImage.h"

#include "RTL.Streams.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using TImagePtr = std::unique_ptr<TZOLSkinImage>;

// A texture as skins have them: soft gradients, a rounded edge, a little noise.
TImagePtr MakeTexture(Integer ASize)
{
    TImagePtr Image(TZOLSkinImage::Create());
    Image->SetSize(ASize, ASize);
    TZOLPixel32* Pixels = Image->Pixels();
    std::minstd_rand Noise(7);
    const Integer Radius = ASize / 8;
    for (Integer Y = 0; Y < ASize; ++Y)
        for (Integer X = 0; X < ASize; ++X) {
            const Integer CX = std::clamp(X, Radius, ASize - 1 - Radius);
            const Integer CY = std::clamp(Y, Radius, ASize - 1 - Radius);
            const Integer D2 = (X - CX) * (X - CX) + (Y - CY) * (Y - CY);
            const Byte Alpha = D2 <= (Radius - 1) * (Radius - 1) ? 255 : D2 <= Radius * Radius ? 128 : 0;
            const auto Jitter = Byte(Noise() & 3);
            Pixels[size_t(Y) * ASize + X] = {Byte(200 - Y * 100 / ASize + Jitter), Byte(120 + X * 80 / ASize),
                                             Byte(60 + Jitter), Alpha};
        }
    Image->Changed();
    return Image;
}

struct TContainer
{
    std::vector<Byte> Bytes;
    // The zlib block inside the "bitz" chunk.
    size_t BlockOffset = 0;
    size_t BlockSize = 0;
};

const TContainer& Container(Integer ASize)
{
    static std::vector<std::pair<Integer, TContainer>> Made;
    for (const auto& [Size, Data] : Made)
        if (Size == ASize) return Data;
    const TImagePtr Image = MakeTexture(ASize);
    TMemoryStream Stream;
    Image->SaveToStream(&Stream);
    TContainer Data;
    Data.Bytes.resize(size_t(Stream.GetSize()));
    std::memcpy(Data.Bytes.data(), Stream.Memory(), Data.Bytes.size());
    // Header 16, chunk id and size 8, flags, width and height 12, then the block's byte count.
    Cardinal Count = 0;
    std::memcpy(&Count, Data.Bytes.data() + 36, 4);
    Data.BlockOffset = 40;
    Data.BlockSize = Count;
    return Made.emplace_back(ASize, std::move(Data)).second;
}

void SkinImage_LoadBitz(benchmark::State& AState)
{
    const auto Size = Integer(AState.range(0));
    const TContainer& Data = Container(Size);
    TCustomMemoryStream Stream(Data.Bytes.data(), Int64(Data.Bytes.size()));
    for (auto _ : AState) {
        const TImagePtr Image(TZOLSkinImage::Create());
        Stream.SetPosition(0);
        Image->LoadFromStream(&Stream);
        benchmark::DoNotOptimize(Image->Pixels());
    }
    AState.SetBytesProcessed(AState.iterations() * Int64(Size) * Size * 4);
}

// Into a buffer that is already there, or into a new one each time as a load has: the first writes to
// a new buffer fault its pages in.
void Zlib_Inflate(benchmark::State& AState)
{
    const auto Size = Integer(AState.range(0));
    const bool Fresh = AState.range(1) != 0;
    const TContainer& Data = Container(Size);
    const size_t Bytes = size_t(Size) * Size * 4;
    std::unique_ptr<Byte, decltype(&std::free)> Kept(static_cast<Byte*>(std::calloc(Bytes, 1)), &std::free);
    for (auto _ : AState) {
        std::unique_ptr<Byte, decltype(&std::free)> New(
            Fresh ? static_cast<Byte*>(std::calloc(Bytes, 1)) : nullptr, &std::free);
        Byte* Pixels = Fresh ? New.get() : Kept.get();
        uLongf Length = uLongf(Bytes);
        if (uncompress(Pixels, &Length, Data.Bytes.data() + Data.BlockOffset, uLong(Data.BlockSize)) != Z_OK)
            AState.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(Pixels);
    }
    AState.SetBytesProcessed(AState.iterations() * Int64(Bytes));
}

constexpr Integer TargetWidth = 1920;
constexpr Integer TargetHeight = 1080;
constexpr Integer Draws = 1000;

// 1,000 buttons of 150 x 40 pixels laid out over the target, row by row, again from the top when full.
void SkinImage_DrawNineParts(benchmark::State& AState)
{
    const bool Opaque = AState.range(0) != 0;
    const TImagePtr Button = MakeTexture(48);
    if (Opaque) {
        TZOLPixel32* Pixels = Button->Pixels();
        for (Integer I = 0; I < 48 * 48; ++I)
            Pixels[I].A = 255;
        Button->Changed();
    }
    Button->SetMargins(TRect(8, 8, 8, 8));
    const std::unique_ptr<TZOLDib> Target(TZOLDib::Create(TargetWidth, TargetHeight));
    constexpr Integer Columns = TargetWidth / 160, Rows = TargetHeight / 45;
    for (auto _ : AState) {
        for (Integer I = 0; I < Draws; ++I) {
            const Integer Cell = I % (Columns * Rows);
            Button->Draw(Target->GetCanvas(), Bounds(Cell % Columns * 160, Cell / Columns * 45, 150, 40), 0);
        }
        benchmark::DoNotOptimize(Target->Colors());
    }
    AState.SetItemsProcessed(AState.iterations() * Draws);
}

} // namespace

BENCHMARK(SkinImage_LoadBitz)->Name("LoadBitz/SkinImage")->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib_Inflate)
    ->Name("LoadBitz/zlib")
    ->ArgNames({"", "fresh"})
    ->ArgsProduct({{512, 2048}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SkinImage_DrawNineParts)
    ->Name("DrawNineParts1000")
    ->ArgName("opaque")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
