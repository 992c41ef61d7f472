// The layer blends of two 1920 x 1080 bitmaps per mode, in the calling thread (in strips below the
// threshold) and chunked on the thread pool, beside pixman's operator of the same name where it has
// one (pixman has no subtract, divide or greying); and the stack blur of radius 1, 8 and 32 beside a
// box blur that sums its whole window for every pixel.

#include "ZOL.Graphics.h"

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <memory>
#include <random>

namespace {

using enum TZOLBlendMode;
using TDibPtr = std::unique_ptr<TZOLDib>;

constexpr Integer Width = 1920;
constexpr Integer Height = 1080;
constexpr Integer Count = Width * Height;
constexpr Byte Opacity = 200;
// Four strips of 270 rows: 518,400 pixels each, below the threshold of the pool.
constexpr Integer StripRows = 270;

// Mixed premultiplied pixels: a quarter transparent, a quarter opaque, the rest of random alpha.
TDibPtr MakeDib(Integer AHeight, unsigned ASeed)
{
    TDibPtr Dib(TZOLDib::Create(Width, AHeight));
    std::mt19937 Random(ASeed);
    for (Integer I = 0; I < Dib->ColorCount(); ++I) {
        TZOLPixel32 P = std::bit_cast<TZOLPixel32>(Cardinal(Random()));
        if (const Cardinal Kind = Random() % 4; Kind < 2) P.A = Kind == 0 ? 0 : 255;
        TZOLColors::Premultiply(P);
        Dib->Colors()[I] = P;
    }
    return Dib;
}

// Runs AWork on a fresh copy of the target each iteration (the copy is not timed).
template <class F> void OnFreshTargets(benchmark::State& AState, TZOLDib& ATarget, F AWork)
{
    const TDibPtr Original(TZOLDib::Create(ATarget.Width(), ATarget.Height()));
    Original->Assign(&ATarget);
    for (auto _ : AState) {
        AState.PauseTiming();
        ATarget.Assign(Original.get());
        AState.ResumeTiming();
        AWork();
        benchmark::DoNotOptimize(ATarget.Colors());
    }
    AState.SetItemsProcessed(AState.iterations() * Count);
}

void Blend_Chunked(benchmark::State& AState)
{
    const auto Mode = TZOLBlendMode(AState.range(0));
    const TDibPtr Target = MakeDib(Height, 1), Source = MakeDib(Height, 2);
    OnFreshTargets(AState, *Target,
                   [&] { TZOLSoftwareImplBlendMode::Funcs(Mode)(*Target, *Source, Opacity); });
}

void Blend_SingleThread(benchmark::State& AState)
{
    const auto Mode = TZOLBlendMode(AState.range(0));
    const TDibPtr Target = MakeDib(Height, 1), Source = MakeDib(Height, 2);
    std::vector<TDibPtr> Targets, Sources;
    for (Integer Y = 0; Y < Height; Y += StripRows) {
        Targets.push_back(TDibPtr(TZOLDib::Create(Width, StripRows)));
        Targets.back()->Assign(Target->Colors() + Y * Width, Width, StripRows);
        Sources.push_back(TDibPtr(TZOLDib::Create(Width, StripRows)));
        Sources.back()->Assign(Source->Colors() + Y * Width, Width, StripRows);
    }
    std::vector<TDibPtr> Originals;
    for (const TDibPtr& Strip : Targets) {
        Originals.push_back(TDibPtr(TZOLDib::Create(Width, StripRows)));
        Originals.back()->Assign(Strip.get());
    }
    for (auto _ : AState) {
        AState.PauseTiming();
        for (size_t I = 0; I < Targets.size(); ++I)
            Targets[I]->Assign(Originals[I].get());
        AState.ResumeTiming();
        for (size_t I = 0; I < Targets.size(); ++I)
            TZOLSoftwareImplBlendMode::Funcs(Mode)(*Targets[I], *Sources[I], Opacity);
        benchmark::DoNotOptimize(Targets.back()->Colors());
    }
    AState.SetItemsProcessed(AState.iterations() * Count);
}

void Blend_Pixman(benchmark::State& AState)
{
    const auto Op = pixman_op_t(AState.range(0));
    const TDibPtr Target = MakeDib(Height, 1), Source = MakeDib(Height, 2);
    pixman_image_t* SourceImage = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, Width, Height, reinterpret_cast<uint32_t*>(Source->Colors()), Width * 4);
    pixman_image_t* TargetImage = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, Width, Height, reinterpret_cast<uint32_t*>(Target->Colors()), Width * 4);
    const pixman_color_t Constant{0, 0, 0, uint16_t(Opacity * 257)};
    pixman_image_t* Mask = pixman_image_create_solid_fill(&Constant);
    OnFreshTargets(AState, *Target, [&] {
        pixman_image_composite32(Op, SourceImage, Mask, TargetImage, 0, 0, 0, 0, 0, 0, Width, Height);
    });
    pixman_image_unref(Mask);
    pixman_image_unref(TargetImage);
    pixman_image_unref(SourceImage);
}

void AllModes(benchmark::internal::Benchmark* ABenchmark)
{
    for (Integer Mode = 0; Mode < Integer(EnumCount<TZOLBlendMode>); ++Mode)
        ABenchmark->Arg(Mode);
}

// The operators of pixman in the order of the modes.
void PixmanOperators(benchmark::internal::Benchmark* ABenchmark)
{
    for (pixman_op_t Op : {PIXMAN_OP_OVER, PIXMAN_OP_MULTIPLY, PIXMAN_OP_SCREEN, PIXMAN_OP_OVERLAY,
                           PIXMAN_OP_ADD, PIXMAN_OP_DIFFERENCE, PIXMAN_OP_LIGHTEN, PIXMAN_OP_DARKEN})
        ABenchmark->Arg(Op);
}

// ---- Blur ----

// Sums the whole window of every pixel, along the rows and then the columns, through a buffer.
void BoxBlur(TZOLPixel32* AColors, Integer AWidth, Integer AHeight, Integer ARadius)
{
    std::vector<TZOLPixel32> Line(size_t(std::max(AWidth, AHeight)));
    const Integer Div = 2 * ARadius + 1;
    const auto Pass = [&](Integer ALength, Integer ALines, Integer AStep, Integer ALineStep) {
        for (Integer L = 0; L < ALines; ++L) {
            TZOLPixel32* P = AColors + ptrdiff_t(L) * ALineStep;
            for (Integer X = 0; X < ALength; ++X) {
                Integer B = 0, G = 0, R = 0, A = 0;
                for (Integer I = -ARadius; I <= ARadius; ++I) {
                    const TZOLPixel32& Q = P[ptrdiff_t(std::clamp(X + I, 0, ALength - 1)) * AStep];
                    B += Q.B;
                    G += Q.G;
                    R += Q.R;
                    A += Q.A;
                }
                Line[size_t(X)] = {Byte(B / Div), Byte(G / Div), Byte(R / Div), Byte(A / Div)};
            }
            for (Integer X = 0; X < ALength; ++X)
                P[ptrdiff_t(X) * AStep] = Line[size_t(X)];
        }
    };
    Pass(AWidth, AHeight, 1, AWidth);
    Pass(AHeight, AWidth, AWidth, 1);
}

void StackBlur(benchmark::State& AState)
{
    const TDibPtr Dib = MakeDib(Height, 3);
    TZOLBlurFilter Filter;
    Filter.SetRadius(Integer(AState.range(0)));
    OnFreshTargets(AState, *Dib, [&] { Filter.Apply(*Dib); });
}

void BoxBlur_Reference(benchmark::State& AState)
{
    const TDibPtr Dib = MakeDib(Height, 3);
    OnFreshTargets(AState, *Dib, [&] { BoxBlur(Dib->Colors(), Width, Height, Integer(AState.range(0))); });
}

} // namespace

BENCHMARK(Blend_SingleThread)->Apply(AllModes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Blend_Chunked)->Apply(AllModes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Blend_Pixman)->Apply(PixmanOperators)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StackBlur)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxBlur_Reference)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
