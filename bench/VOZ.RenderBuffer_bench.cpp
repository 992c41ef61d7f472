// Render buffers: the mask step of masked painting on 256 x 256 (TZOLDibMask over the buffer's pixels)
// beside pixman compositing the same pixels through an a8 mask, and a multiply blend of 512 x 512
// (DrawBlended, with its copy of the pixels under the rectangle) beside pixman's multiply operator.

#include "VOZ.RenderBuffer.h"

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <bit>
#include <memory>
#include <random>
#include <vector>

namespace {

using TBuffer = std::unique_ptr<TVOZRenderBuffer>;

// Premultiplied pixels of random alpha, a quarter transparent and a quarter opaque.
TBuffer MakeBuffer(Integer ASide, unsigned ASeed)
{
    // The pixels depend only on side and seed, so a row and its pixman peer start from identical
    // buffers.
    TBuffer Buffer(CreateRenderBuffer(ASide, ASide));
    std::mt19937 Random(ASeed);
    for (Integer I = 0; I < Buffer->ColorCount(); ++I) {
        TZOLPixel32 P = std::bit_cast<TZOLPixel32>(Cardinal(Random()));
        // Kinds 0 and 1 force the alpha to 0 or 255; kinds 2 and 3 keep the random one.
        if (const Cardinal Kind = Random() % 4; Kind < 2) P.A = Kind == 0 ? 0 : 255;
        // Must follow the alpha change, since the colour channels are scaled by the final alpha.
        // Pixman also expects premultiplied pixels.
        TZOLColors::Premultiply(P);
        Buffer->Colors()[I] = P;
    }
    return Buffer;
}

// Wraps the buffer's own memory without copying it, so the buffer has to outlive the image and
// pixman's writes land in it directly. The last argument is the row length in bytes: 256 pixels
// make 1,024.
pixman_image_t* PixmanOf(TVOZRenderBuffer* ABuffer)
{
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, ABuffer->Width(), ABuffer->Height(),
                                    reinterpret_cast<uint32_t*>(ABuffer->Colors()), ABuffer->Width() * 4);
}

constexpr Integer MaskSide = 256;
constexpr Integer BlendSide = 512;

void BM_MaskStep(benchmark::State& State)
{
    const TBuffer Source = MakeBuffer(MaskSide, 1);
    const TBuffer Buffer = MakeBuffer(MaskSide, 2);
    TZOLDibMask Mask;
    // The mask is taken once, before the loop, so only Apply is timed. Buffer is not restored
    // between iterations; each pass works on the result of the one before.
    Mask.Assign(*Source);
    for (auto _ : State) {
        Mask.Apply(*Buffer);
        benchmark::DoNotOptimize(Buffer->Colors());
    }
    // Counts pixels, 65,536 per iteration, so the rate reads as pixels per second and compares
    // directly with the peer's.
    State.SetItemsProcessed(State.iterations() * MaskSide * MaskSide);
}
BENCHMARK(BM_MaskStep);

void BM_MaskStepPixman(benchmark::State& State)
{
    const TBuffer Source = MakeBuffer(MaskSide, 1);
    const TBuffer Buffer = MakeBuffer(MaskSide, 2);
    std::vector<uint8_t> Alpha(size_t(MaskSide) * MaskSide);
    for (size_t I = 0; I < Alpha.size(); ++I)
        Alpha[I] = Source->Colors()[I].A;
    // An a8 row takes one byte per pixel, so the row length is MaskSide itself. Pixman needs it to
    // be a multiple of four, which a new MaskSide must respect.
    pixman_image_t* Mask = pixman_image_create_bits(PIXMAN_a8, MaskSide, MaskSide,
                                                    reinterpret_cast<uint32_t*>(Alpha.data()), MaskSide);
    pixman_image_t* Target = PixmanOf(Buffer.get());
    for (auto _ : State) {
        pixman_image_composite32(PIXMAN_OP_IN, Mask, nullptr, Target, 0, 0, 0, 0, 0, 0, MaskSide, MaskSide);
        benchmark::DoNotOptimize(Buffer->Colors());
    }
    // The images only borrow Alpha and the pixels of Buffer, so they are released here, before
    // those are destroyed at the end of the function.
    pixman_image_unref(Target);
    pixman_image_unref(Mask);
    State.SetItemsProcessed(State.iterations() * MaskSide * MaskSide);
}
BENCHMARK(BM_MaskStepPixman);

void BM_DrawBlendedMultiply(benchmark::State& State)
{
    const TBuffer Source = MakeBuffer(BlendSide, 3);
    const TBuffer Target = MakeBuffer(BlendSide, 4);
    for (auto _ : State) {
        // Target is both backdrop and destination, and is never reset, so each iteration blends
        // over the previous result.
        Target->DrawBlended(Target->GetClientRect(), Source.get(), 200, TZOLBlendMode::bmMultiply);
        benchmark::DoNotOptimize(Target->Colors());
    }
    State.SetItemsProcessed(State.iterations() * BlendSide * BlendSide);
}
BENCHMARK(BM_DrawBlendedMultiply);

void BM_MultiplyPixman(benchmark::State& State)
{
    const TBuffer Source = MakeBuffer(BlendSide, 3);
    const TBuffer Target = MakeBuffer(BlendSide, 4);
    pixman_image_t* From = PixmanOf(Source.get());
    pixman_image_t* To = PixmanOf(Target.get());
    // Pixman colours have 16 bits per channel, and multiplying by 257 widens a byte exactly: 255
    // becomes 65,535 and 200 becomes 51,400, the same fraction as the opacity given to
    // DrawBlended. The colour channels stay 0 because only the alpha of this mask counts.
    const pixman_color_t Opacity{0, 0, 0, 200 * 257};
    pixman_image_t* Constant = pixman_image_create_solid_fill(&Opacity);
    for (auto _ : State) {
        pixman_image_composite32(PIXMAN_OP_MULTIPLY, From, Constant, To, 0, 0, 0, 0, 0, 0, BlendSide,
                                 BlendSide);
        benchmark::DoNotOptimize(Target->Colors());
    }
    pixman_image_unref(Constant);
    pixman_image_unref(To);
    pixman_image_unref(From);
    State.SetItemsProcessed(State.iterations() * BlendSide * BlendSide);
}
BENCHMARK(BM_MultiplyPixman);

} // namespace
