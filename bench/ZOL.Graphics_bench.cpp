// The pixel-run routines of the colour unit on 1920 x 1080 pixels, each beside a plain loop that does
// the same arithmetic with a division per byte, and the blend beside pixman's OVER with a constant
// mask (pixman has no premultiply, unpremultiply, disabled look or recolouring of its own).

#include "ZOL.Graphics.h"

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Five pixel operations are timed on one full frame of pixels. The four that work on a single
// buffer go through OnCopies, which restores the input before each pass. The blends keep a target
// of their own and blend into it again and again. Premultiplying and recolouring start from
// Straight, the rest from Premultiplied; both inputs are built once from fixed seeds and stay
// unchanged.
constexpr Integer Width = 1920;
constexpr Integer Height = 1080;
constexpr Integer Count = Width * Height;

// Mixed pixels: a quarter transparent, a quarter opaque, the rest of random alpha.
TZOLPixel32DynArray MakePixels(bool APremultiplied, unsigned ASeed)
{
    // A fixed seed gives the same pixels in every run, so times from different runs compare.
    std::mt19937 Random(ASeed);
    TZOLPixel32DynArray Pixels(Count);
    for (TZOLPixel32& P : Pixels) {
        P = std::bit_cast<TZOLPixel32>(Cardinal(Random()));
        // A second random number picks the kind: 0 makes the pixel transparent, 1 opaque, and 2 or
        // 3 keep the random alpha.
        const Cardinal Kind = Random() % 4;
        if (Kind < 2) P.A = Kind == 0 ? 0 : 255;
        // Must come after the alpha is settled, since the colours are scaled by it.
        if (APremultiplied) TZOLColors::Premultiply(P);
    }
    return Pixels;
}

// Passed as an argument to OnCopies, so building it on the first call happens before the timed
// loop.
const TZOLPixel32DynArray& Straight()
{
    static const TZOLPixel32DynArray Pixels = MakePixels(false, 1);
    return Pixels;
}

const TZOLPixel32DynArray& Premultiplied()
{
    static const TZOLPixel32DynArray Pixels = MakePixels(true, 2);
    return Pixels;
}

// Adding 127 before the division rounds to the nearest value: 200 * 200 gives 40127 / 255 = 157,
// where plain truncation gives 156. For two bytes the sum stays below 65536, far within an
// Integer.
Byte RoundedProduct(Integer X, Integer Y)
{
    return Byte((X * Y + 127) / 255);
}

// Runs AWork on a fresh copy of AInput each iteration (the copy is not timed).
template <class F> void OnCopies(benchmark::State& AState, const TZOLPixel32DynArray& AInput, F AWork)
{
    // Allocated once, so the passes reuse the same memory and no allocation is timed.
    TZOLPixel32DynArray Pixels = AInput;
    for (auto _ : AState) {
        AState.PauseTiming();
        // AWork changes the pixels in place. Without restoring them, a second premultiply would
        // darken colours that are already scaled.
        std::copy(AInput.begin(), AInput.end(), Pixels.begin());
        AState.ResumeTiming();
        AWork(Pixels.data());
        benchmark::DoNotOptimize(Pixels.data());
    }
    AState.SetItemsProcessed(AState.iterations() * Count);
}

// ---- Premultiply ----

void Premultiply_Run(benchmark::State& AState)
{
    OnCopies(AState, Straight(), [](TZOLPixel32* P) { TZOLColors::Premultiply(P, Count); });
}

void Premultiply_PlainLoop(benchmark::State& AState)
{
    OnCopies(AState, Straight(), [](TZOLPixel32* P) {
        for (Integer I = 0; I < Count; ++I) {
            // Alpha itself is left as it is. A colour of 200 at alpha 200 becomes 157.
            P[I].B = RoundedProduct(P[I].B, P[I].A);
            P[I].G = RoundedProduct(P[I].G, P[I].A);
            P[I].R = RoundedProduct(P[I].R, P[I].A);
        }
    });
}

// ---- Unpremultiply ----

void Unpremultiply_Run(benchmark::State& AState)
{
    OnCopies(AState, Premultiplied(), [](TZOLPixel32* P) { TZOLColors::Unpremultiply(P, Count); });
}

void Unpremultiply_PlainLoop(benchmark::State& AState)
{
    OnCopies(AState, Premultiplied(), [](TZOLPixel32* P) {
        for (Integer I = 0; I < Count; ++I) {
            const Integer A = P[I].A;
            // Alpha 0 would divide by zero, and at 255 the colours are already straight.
            if (A == 0 || A == 255) continue;
            // Half the divisor is added for rounding: 50 at alpha 128 gives (12750 + 64) / 128 =
            // 100. The result fits a byte because a premultiplied colour never exceeds its alpha;
            // when the two are equal it is exactly 255.
            P[I].B = Byte((P[I].B * 255 + A / 2) / A);
            P[I].G = Byte((P[I].G * 255 + A / 2) / A);
            P[I].R = Byte((P[I].R * 255 + A / 2) / A);
        }
    });
}

// ---- Disabled look ----

void MakeDisabled_Run(benchmark::State& AState)
{
    OnCopies(AState, Premultiplied(), [](TZOLPixel32* P) { TZOLColors::MakeDisabled(P, Count, false); });
}

void MakeDisabled_PlainLoop(benchmark::State& AState)
{
    OnCopies(AState, Premultiplied(), [](TZOLPixel32* P) {
        for (Integer I = 0; I < Count; ++I) {
            TZOLPixel32& Pixel = P[I];
            const Integer A = Pixel.A;
            // Transparent pixels and mask-coloured ones are left untouched.
            if (A == 0 || TZOLColors::IsMaskColor(Pixel)) continue;
            // The grey is weighed from straight colours; opaque pixels already have them and skip
            // the division.
            const auto Straight = [A](Integer C) { return A == 255 ? C : (C * 255 + A / 2) / A; };
            // The weights add up to 255, so white stays 255 and pure green gives 150.
            const Integer Grey =
                (Straight(Pixel.R) * 76 + Straight(Pixel.G) * 150 + Straight(Pixel.B) * 29 + 127) / 255 & 255;
            // Alpha is about halved (255 becomes 128), and the grey is then scaled by the new
            // alpha, so the pixel stays premultiplied: grey 150 is stored as 75.
            const Byte Alpha = RoundedProduct(A, 128);
            Pixel.R = Pixel.G = Pixel.B = RoundedProduct(Grey, Alpha);
            Pixel.A = Alpha;
        }
    });
}

// ---- Colour schema ----

void ApplyColorSchema_Run(benchmark::State& AState)
{
    // The plain loop below has its own constants for the same recolouring, 170 and 200 among them.
    // Changing the schema means changing those too.
    const TZOLColorSchema Schema(170, 200, 120);
    OnCopies(AState, Straight(), [&](TZOLPixel32* P) { TZOLColors::ApplyColorSchema(P, Count, Schema); });
}

// The same recolouring through the float colour model.
void ApplyColorSchema_PlainLoop(benchmark::State& AState)
{
    OnCopies(AState, Straight(), [](TZOLPixel32* P) {
        for (Integer I = 0; I < Count; ++I) {
            TZOLPixel32& Pixel = P[I];
            if (TZOLColors::IsMaskColor(Pixel)) continue;
            double H, S, L;
            TZOLColors::RGBtoHSL(Pixel.R, Pixel.G, Pixel.B, H, S, L);
            // Nearly grey pixels keep their colour.
            if (S * 255 <= 5) continue;
            // Half the distance from L to the nearer end of its range, which keeps the shifted
            // lightness between 0 and 1. For L = 0.6, Half is 0.2 and the new lightness 0.64.
            const double Half = std::min(L, 1 - L) / 2;
            TZOLColors::HSLtoRGB(170 / 255.0, S * 200 / 255, std::clamp(L + Half * 0.2, L - Half, L + Half),
                                 Pixel.R, Pixel.G, Pixel.B);
        }
    });
}

// ---- Alpha blend of two buffers ----

void AlphaBlend_Run(benchmark::State& AState)
{
    TZOLPixel32DynArray Target = Premultiplied();
    const TZOLPixel32DynArray Source = MakePixels(true, 3);
    // The target is not restored between passes: each blends over the result of the last, in all
    // four blend benchmarks.
    for (auto _ : AState) {
        TZOLColors::AlphaBlend(Target.data(), Source.data(), Count, 200);
        benchmark::DoNotOptimize(Target.data());
    }
    AState.SetItemsProcessed(AState.iterations() * Count);
}

void AlphaBlend_OnePixelRoutine(benchmark::State& AState)
{
    TZOLPixel32DynArray Target = Premultiplied();
    const TZOLPixel32DynArray Source = MakePixels(true, 3);
    for (auto _ : AState) {
        // The one-pixel overload is called for each pixel, which shows what the run version gains
        // over it.
        for (Integer I = 0; I < Count; ++I)
            TZOLColors::AlphaBlend(Target[size_t(I)], Source[size_t(I)], 200);
        benchmark::DoNotOptimize(Target.data());
    }
    AState.SetItemsProcessed(AState.iterations() * Count);
}

void AlphaBlend_PlainLoop(benchmark::State& AState)
{
    TZOLPixel32DynArray Target = Premultiplied();
    const TZOLPixel32DynArray Source = MakePixels(true, 3);
    for (auto _ : AState) {
        for (Integer I = 0; I < Count; ++I) {
            TZOLPixel32& T = Target[size_t(I)];
            const TZOLPixel32& S = Source[size_t(I)];
            // The share of the target that remains. An opaque source pixel at opacity 200 leaves K
            // = 55, so a target channel of 255 keeps 55.
            const Integer K = 255 - RoundedProduct(S.A, 200);
            // All four channels are computed from the old T before it is assigned. Each sum fits a
            // byte: a source colour never exceeds its alpha, so the two terms add up to at most K
            // + (255 - K).
            T = {Byte(RoundedProduct(T.B, K) + RoundedProduct(S.B, 200)),
                 Byte(RoundedProduct(T.G, K) + RoundedProduct(S.G, 200)),
                 Byte(RoundedProduct(T.R, K) + RoundedProduct(S.R, 200)),
                 Byte(RoundedProduct(T.A, K) + RoundedProduct(S.A, 200))};
        }
        benchmark::DoNotOptimize(Target.data());
    }
    AState.SetItemsProcessed(AState.iterations() * Count);
}

void AlphaBlend_Pixman(benchmark::State& AState)
{
    TZOLPixel32DynArray Target = Premultiplied();
    TZOLPixel32DynArray Source = MakePixels(true, 3);
    // The images use the vectors' memory directly, with a stride in bytes, so the vectors must not
    // be resized while the images exist.
    pixman_image_t* SourceImage = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, Width, Height, reinterpret_cast<uint32_t*>(Source.data()), Width * 4);
    pixman_image_t* TargetImage = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, Width, Height, reinterpret_cast<uint32_t*>(Target.data()), Width * 4);
    // Pixman's colours have 16 bits a channel. Multiplying by 257 maps 255 to 65535 exactly, so
    // 200 becomes 51400. Only the alpha matters in this mask.
    const pixman_color_t Opacity{0, 0, 0, uint16_t(200 * 257)};
    pixman_image_t* Mask = pixman_image_create_solid_fill(&Opacity);
    for (auto _ : AState) {
        // The source is multiplied by the mask first and then composited, the same order as in the
        // plain loop.
        pixman_image_composite32(PIXMAN_OP_OVER, SourceImage, Mask, TargetImage, 0, 0, 0, 0, 0, 0, Width,
                                 Height);
        benchmark::DoNotOptimize(Target.data());
    }
    // The images are released before the vectors they point into go out of scope; the pixel memory
    // stays with the vectors.
    pixman_image_unref(Mask);
    pixman_image_unref(TargetImage);
    pixman_image_unref(SourceImage);
    AState.SetItemsProcessed(AState.iterations() * Count);
}

} // namespace

BENCHMARK(Premultiply_Run)->Unit(benchmark::kMillisecond);
BENCHMARK(Premultiply_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(Unpremultiply_Run)->Unit(benchmark::kMillisecond);
BENCHMARK(Unpremultiply_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeDisabled_Run)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeDisabled_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyColorSchema_Run)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyColorSchema_PlainLoop)->Unit(benchmark::kMillisecond);
// The four blends start from the same target and source pixels and use the same opacity, so their
// times compare directly.
BENCHMARK(AlphaBlend_Run)->Unit(benchmark::kMillisecond);
BENCHMARK(AlphaBlend_OnePixelRoutine)->Unit(benchmark::kMillisecond);
BENCHMARK(AlphaBlend_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(AlphaBlend_Pixman)->Unit(benchmark::kMillisecond);
