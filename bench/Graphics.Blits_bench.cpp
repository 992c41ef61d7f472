// Compositing 1920 x 1080 premultiplied pixels through the drawing layer's blits, beside the same
// pixman operation called directly on images made once: the difference is the layer's own cost
// (handle lookups, clipping, the per-call source image).

#include "Graphics.Blits.h"

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <random>
#include <vector>

namespace {

// Four pairs of benchmarks, copy, constant alpha, per-pixel alpha and doubling, run over the same
// surfaces, so the two halves of a pair differ only in the path to the pixels. The surfaces are
// built on first use and then shared by the whole run, and the destination keeps whatever the
// previous pass left in it. Each pass counts the destination's pixels as items, which puts all the
// rates on one scale.
constexpr Integer Width = 1920;
constexpr Integer Height = 1080;

// A bitmap selected into a memory context, filled with premultiplied pixels of mixed alpha.
struct TSurface
{
    HDC DC;
    HBITMAP Bitmap;
    uint32_t* Bits = nullptr;
    // Both images wrap the same Bits without copying: Image reads the top byte as alpha, while
    // Opaque ignores it and treats each pixel as fully opaque.
    pixman_image_t* Image;
    pixman_image_t* Opaque;

    TSurface(Integer W, Integer H, unsigned Seed)
    {
        BITMAPINFO Info{};
        // The negative height makes the bitmap top-down, so row 0 comes first in memory, as the
        // positive stride given to pixman expects.
        Info.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB};
        void* Pixels = nullptr;
        Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Pixels, 0, 0);
        Bits = static_cast<uint32_t*>(Pixels);
        DC = CreateCompatibleDC(nullptr);
        SelectObject(DC, Bitmap);
        std::mt19937 Random(Seed);
        for (Integer I = 0; I < W * H; ++I) {
            const uint32_t A = Random() % 256, Colour = Random();
            // Scaling by alpha keeps each channel at or below A, as premultiplied pixels require:
            // with A = 128, a channel of 200 becomes 200 * 128 / 255 = 100.
            const auto Channel = [&](Integer Shift) { return ((Colour >> Shift & 0xFF) * A / 255) << Shift; };
            Bits[I] = A << 24 | Channel(16) | Channel(8) | Channel(0);
        }
        Image = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, Bits, W * 4);
        Opaque = pixman_image_create_bits(PIXMAN_x8r8g8b8, W, H, Bits, W * 4);
    }
};

TSurface& Source()
{
    static TSurface Surface(Width, Height, 1);
    return Surface;
}

TSurface& HalfSource()
{
    // At 960 x 540, doubling this surface fills the destination exactly.
    static TSurface Surface(Width / 2, Height / 2, 2);
    return Surface;
}

TSurface& Dest()
{
    static TSurface Surface(Width, Height, 3);
    return Surface;
}

void SetPixels(benchmark::State& State)
{
    State.SetItemsProcessed(State.iterations() * Int64(Width) * Height);
}

// ---- Copy ----

void LayerCopy(benchmark::State& State)
{
    for (auto _ : State)
        BitBlt(Dest().DC, 0, 0, Width, Height, Source().DC, 0, 0, SRCCOPY);
    SetPixels(State);
}

void PixmanCopy(benchmark::State& State)
{
    for (auto _ : State)
        pixman_image_composite32(PIXMAN_OP_SRC, Source().Image, nullptr, Dest().Image, 0, 0, 0, 0, 0, 0,
                                 Width, Height);
    SetPixels(State);
}

// ---- Blends ----

void LayerConstantAlpha(benchmark::State& State)
{
    // Without AC_SRC_ALPHA the blend ignores the source's own alpha, which is why the pixman twin
    // reads Opaque.
    for (auto _ : State)
        AlphaBlend(Dest().DC, 0, 0, Width, Height, Source().DC, 0, 0, Width, Height,
                   {AC_SRC_OVER, 0, 128, 0});
    SetPixels(State);
}

void PixmanConstantAlpha(benchmark::State& State)
{
    // pixman colours have 16 bits a channel; 128 * 0x101 = 0x8080 repeats the byte, so it narrows
    // back to exactly 128.
    const pixman_color_t Alpha{0, 0, 0, 128 * 0x101};
    pixman_image_t* Mask = pixman_image_create_solid_fill(&Alpha);
    for (auto _ : State)
        pixman_image_composite32(PIXMAN_OP_OVER, Source().Opaque, Mask, Dest().Image, 0, 0, 0, 0, 0, 0, Width,
                                 Height);
    pixman_image_unref(Mask);
    SetPixels(State);
}

void LayerPerPixelAlpha(benchmark::State& State)
{
    for (auto _ : State)
        AlphaBlend(Dest().DC, 0, 0, Width, Height, Source().DC, 0, 0, Width, Height,
                   {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    SetPixels(State);
}

void PixmanPerPixelAlpha(benchmark::State& State)
{
    for (auto _ : State)
        pixman_image_composite32(PIXMAN_OP_OVER, Source().Image, nullptr, Dest().Image, 0, 0, 0, 0, 0, 0,
                                 Width, Height);
    SetPixels(State);
}

// ---- Stretching by 2 ----

void LayerStretch(benchmark::State& State, Integer Mode)
{
    SetStretchBltMode(Dest().DC, Mode);
    for (auto _ : State)
        StretchBlt(Dest().DC, 0, 0, Width, Height, HalfSource().DC, 0, 0, Width / 2, Height / 2, SRCCOPY);
    SetPixels(State);
}

void PixmanStretch(benchmark::State& State, pixman_filter_t Filter)
{
    pixman_image_t* Source = HalfSource().Image;
    pixman_transform_t Transform;
    // pixman's transform maps destination to source, so doubling takes a scale of 0.5: the centre
    // of destination column 1919 lands at 1919.5 * 0.5 = 959.75.
    pixman_transform_init_scale(&Transform, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
    pixman_image_set_transform(Source, &Transform);
    pixman_image_set_filter(Source, Filter, nullptr, 0);
    // Bilinear sampling at the right and bottom edges reaches past the last pixel; padding repeats
    // the edge there instead of mixing in transparent black.
    pixman_image_set_repeat(Source, PIXMAN_REPEAT_PAD);
    for (auto _ : State)
        pixman_image_composite32(PIXMAN_OP_SRC, Source, nullptr, Dest().Image, 0, 0, 0, 0, 0, 0, Width,
                                 Height);
    // The image is shared by both filters' runs, so the scale is taken off again.
    pixman_image_set_transform(Source, nullptr);
    SetPixels(State);
}

} // namespace

BENCHMARK(LayerCopy);
BENCHMARK(PixmanCopy);
BENCHMARK(LayerConstantAlpha);
BENCHMARK(PixmanConstantAlpha);
BENCHMARK(LayerPerPixelAlpha);
BENCHMARK(PixmanPerPixelAlpha);
BENCHMARK_CAPTURE(LayerStretch, Nearest, COLORONCOPY);
BENCHMARK_CAPTURE(PixmanStretch, Nearest, PIXMAN_FILTER_NEAREST);
BENCHMARK_CAPTURE(LayerStretch, Smooth, HALFTONE);
BENCHMARK_CAPTURE(PixmanStretch, Smooth, PIXMAN_FILTER_BILINEAR);
