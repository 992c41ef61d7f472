// Decoding a 1920 x 1080 PNG and JPEG through TZOLImage beside the image codecs it decodes with, called
// directly on the same bytes: the difference is the image's own cost (format detection, taking the
// stream's bytes, keeping the pixels). Graphics.Codecs_bench sets those codecs beside libpng and
// libjpeg-turbo.

#include "ZOL.Graphics.Images.h"

#include "RTL.Streams.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr Integer Width = 1920;
constexpr Integer Height = 1080;

// Gradients under some noise, as in a photograph; opaque.
TRasterImage Photograph()
{
    TRasterImage Image(Width, Height);
    std::minstd_rand Noise(11);
    for (Integer Y = 0; Y < Height; ++Y) {
        uint32_t* Row = Image.Row(Y);
        for (Integer X = 0; X < Width; ++X) {
            const auto Jitter = Byte(Noise() & 15);
            Row[X] = GraphicsDetail::MakePixel(Byte(X / 9 + Jitter), Byte((X + Y) / 13), Byte(Y / 5 + Jitter),
                                               255);
        }
    }
    return Image;
}

const TBytes& Encoded(TImageFormat AFormat)
{
    static const TRasterImage Image = Photograph();
    static const TBytes Png = EncodePNG(Image);
    static const TBytes Jpeg = EncodeJPEG(Image);
    return AFormat == TImageFormat::PNG ? Png : Jpeg;
}

void Image_LoadFromStream(benchmark::State& AState)
{
    const TBytes& Data = Encoded(TImageFormat(AState.range(0)));
    const std::unique_ptr<TBytesStream> Stream(TBytesStream::Create(Data));
    for (auto _ : AState) {
        // A new image each time, as each direct decode has a buffer of its own.
        TZOLImage Image;
        Stream->SetPosition(0);
        Image.LoadFromStream(Stream.get());
        benchmark::DoNotOptimize(Image.Width());
    }
    AState.SetBytesProcessed(AState.iterations() * Int64(Data.size()));
}

void Codec_Decode(benchmark::State& AState)
{
    const auto Format = TImageFormat(AState.range(0));
    const TBytes& Data = Encoded(Format);
    for (auto _ : AState) {
        TRasterImage Pixels = Format == TImageFormat::PNG ? DecodePNG(Data) : DecodeJPEG(Data);
        benchmark::DoNotOptimize(Pixels.Bits());
    }
    AState.SetBytesProcessed(AState.iterations() * Int64(Data.size()));
}

} // namespace

BENCHMARK(Image_LoadFromStream)
    ->Arg(Integer(TImageFormat::PNG))
    ->Arg(Integer(TImageFormat::JPEG))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Codec_Decode)
    ->Arg(Integer(TImageFormat::PNG))
    ->Arg(Integer(TImageFormat::JPEG))
    ->Unit(benchmark::kMillisecond);
