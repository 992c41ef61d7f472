/*
 * Implements the surfaces that skins are painted on: 32-bit pixel buffers whose memory is also a
 * GDI bitmap, so GDI calls, the 2D renderer, pixman and plain pixel loops can work on the same
 * picture. The base class builds blending and clipped drawing from virtual operations, and the
 * Win32 class supplies these and goes straight to the pixels where origin and clip allow it. The
 * functions at the end size a buffer, run a caller's paint procedure on it and, for masked
 * painting, cut the result to a texture's shape before it is drawn. Clip and window origin are
 * state of the device context, so the painting helpers put them back afterwards. Pixel loops do
 * not see that state and need device coordinates.
 */
#include "VOZ.RenderBuffer.h"

#include "VOZ.Resources.h"

#include "ZOL.Graphics.Ex.h"
#include "ZOL.Graphics.TextLayout.h"

#include "Graphics.Blits.h"
#include "Graphics.Canvas.h"
#include "Graphics.Regions.h"

#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define VOZ_RENDER_AVX2 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

RTL_REGISTER_CLASS(TVOZRenderBuffer);
RTL_REGISTER_CLASS(TVOZRenderBufferWin32);

namespace {

// The canvas of a buffer's device context.
class TVOZRenderBufferCanvas final : public TCanvas
{
    RTL_CLASS_INLINE(TVOZRenderBufferCanvas, TCanvas)
public:
    explicit TVOZRenderBufferCanvas(HDC ADC) : FDC(ADC) {}

protected:
    // The context is borrowed: it belongs to the buffer, which frees this canvas before the
    // context in FreeHandles.
    void CreateHandle() override { SetHandle(FDC); }

private:
    HDC FDC;
};

// Gives nullptr for a null buffer and for one of another class; CopyRect and DrawBuffer then draw
// nothing.
[[nodiscard]] HDC DCOf(TVOZRenderBuffer* ABuffer)
{
    auto* Buffer = dynamic_cast<TVOZRenderBufferWin32*>(ABuffer);
    return Buffer ? Buffer->Handle() : nullptr;
}

// A pixman image over a buffer's pixels (not owned).
struct TPixmanImage
{
    // The stride is given in bytes, four per pixel, with no gap between rows. The image points
    // into the dib's memory, so the dib must neither be resized nor freed while this object lives.
    explicit TPixmanImage(const TZOLBaseDib& ADib)
        : Image(pixman_image_create_bits(PIXMAN_a8r8g8b8, ADib.Width(), ADib.Height(),
                                         reinterpret_cast<uint32_t*>(ADib.Colors()), ADib.Width() * 4))
    {}
    ~TPixmanImage() { pixman_image_unref(Image); }
    // A copy would release the same image a second time in its destructor.
    TPixmanImage(const TPixmanImage&) = delete;
    TPixmanImage& operator=(const TPixmanImage&) = delete;

    pixman_image_t* Image;
};

#if defined(VOZ_RENDER_AVX2)
// Asked once, during static initialization; __builtin_cpu_init comes first because the answer may
// be needed before the compiler's own start-up code has gathered it.
const bool HasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// The AVX2 halves of TBilinearDouble and BlendOver: each answers how far it got; the SSE2 and plain
// loops finish. Unpacking and packing work within each 128-bit half, which keeps the pixels in order.

__attribute__((target("avx2"))) Integer SumRowsAvx2(const Byte* AMain, const Byte* AOther, uint16_t* ASums,
                                                    Integer ACount)
{
    Integer I = 0;
    for (; I + 16 <= ACount; I += 16) {
        const __m256i M = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AMain + I)));
        const __m256i O = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(AOther + I)));
        // Three times the main row plus the other one. The largest sum is 255 x 3 + 255 = 1020, so
        // 16 bits hold it without saturation.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ASums + I),
                            _mm256_add_epi16(_mm256_add_epi16(M, _mm256_slli_epi16(M, 1)), O));
    }
    return I;
}

// Eight target pixels from four source columns at a time; AOwn is the sums of the first column.
__attribute__((target("avx2"))) Integer SumColumnsAvx2(const uint16_t* AOwn, TZOLPixel32* AOut,
                                                       Integer ACount)
{
    Integer I = 0;
    // Four source columns of four channels are 16 sums, hence the step of AOwn for every eight
    // target pixels.
    for (; I + 8 <= ACount; I += 8, AOwn += 16) {
        const __m256i C = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AOwn));
        const __m256i Three = _mm256_add_epi16(C, _mm256_slli_epi16(C, 1));
        // The neighbours are the same sums shifted by one pixel. At the row's ends these loads
        // touch the padding pixels that SumRows puts on both sides of the sums.
        const __m256i Left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AOwn - 4));
        const __m256i Right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(AOwn + 4));
        const __m256i Even = _mm256_srli_epi16(_mm256_add_epi16(Left, Three), 4);
        const __m256i Odd = _mm256_srli_epi16(_mm256_add_epi16(Three, Right), 4);
        // Packing leaves each half with its two even pixels and, in the other register, its two
        // odd ones; interleaving them as 32-bit units gives even, odd, even, odd. The values are
        // at most (1020 + 3 x 1020) / 16 = 255, so packing does not clip.
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(AOut + I),
            _mm256_unpacklo_epi32(_mm256_packus_epi16(Even, Even), _mm256_packus_epi16(Odd, Odd)));
    }
    return I;
}

__attribute__((target("avx2"))) Integer BlendOverAvx2(uint32_t* ADest, const uint32_t* ASource,
                                                      Integer ACount, const uint32_t* AGround)
{
    const __m256i Zero = _mm256_setzero_si256(), Ones = _mm256_set1_epi32(-1);
    const __m256i Half = _mm256_set1_epi16(0x80), Scale = _mm256_set1_epi16(0x101),
                  Full = _mm256_set1_epi16(0xFF);
    const __m256i Ground = _mm256_set1_epi32(int(AGround ? *AGround : 0));
    Integer I = 0;
    for (; I + 8 <= ACount; I += 8) {
        const __m256i S = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ASource + I));
        auto* D = reinterpret_cast<__m256i*>(ADest + I);
        // The mask has one bit per byte, and 0x88888888 picks the fourth byte of each of the eight
        // pixels, its alpha. When all are 255 nothing below shows through, and the source is
        // stored as it is.
        if ((Cardinal(_mm256_movemask_epi8(_mm256_cmpeq_epi8(S, Ones))) & 0x88888888u) == 0x88888888u) {
            _mm256_storeu_si256(D, S);
            continue;
        }
        // Here all four channels must be zero, not just alpha: a pixel with alpha 0 but some
        // colour still adds that colour. With a ground the target has not been filled yet, so the
        // ground must be stored; without one the target already holds the result.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(S, Zero)) == -1) {
            if (AGround) _mm256_storeu_si256(D, Ground);
            continue;
        }
        const __m256i Under = AGround ? Ground : _mm256_loadu_si256(D);
        __m256i Halves[2] = {_mm256_unpacklo_epi8(S, Zero), _mm256_unpackhi_epi8(S, Zero)};
        const __m256i Unders[2] = {_mm256_unpacklo_epi8(Under, Zero), _mm256_unpackhi_epi8(Under, Zero)};
        for (Integer H = 0; H < 2; ++H) {
            // Copies each pixel's alpha into all four of its channel words, so that one
            // multiplication serves the whole pixel. The exclusive or with 255 then turns it into
            // 255 - alpha.
            const __m256i Alphas = _mm256_shufflehi_epi16(
                _mm256_shufflelo_epi16(Halves[H], _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            // Multiplying by 257 and keeping the high word divides by 255 with rounding. For a
            // channel of 200 under alpha 128: 200 x 127 + 128 = 25528, and 25528 x 257 >> 16 =
            // 100. The sum before it is at most 255 x 255 + 128 = 65153, which still fits 16
            // unsigned bits.
            Halves[H] = _mm256_mulhi_epu16(
                _mm256_adds_epu16(_mm256_mullo_epi16(Unders[H], _mm256_xor_si256(Alphas, Full)), Half),
                Scale);
        }
        _mm256_storeu_si256(D, _mm256_adds_epu8(S, _mm256_packus_epi16(Halves[0], Halves[1])));
    }
    return I;
}
#endif

// The bilinear double of a picture with padded edges, the pixels pixman's bilinear filter gives it: a
// target pixel lies a quarter of a source pixel from its nearest one, so its four weights are 1, 3, 3 and
// 9 sixteenths, and the weighted sum is truncated. Target pixel X, Y (less AOffset) of R takes source
// row Y / 2 three times and the row above (even Y) or below (odd Y) once; the same across the columns.
class TBilinearDouble
{
public:
    // The sums have room for one extra pixel at each end of the row. The source is held by
    // reference, so it must outlive this object and keep its size.
    TBilinearDouble(const TZOLBaseDib& ASource, const TPoint& AOffset)
        : FSource(ASource), FOffset(AOffset), FSums(size_t(ASource.Width() + 2) * 4)
    {}

    // R of ATarget.
    void Run(TZOLBaseDib& ATarget, const TRect& R)
    {
        // R must lie inside both the target and the doubled picture placed at the offset. The
        // halving in Row and SumColumns relies on coordinates that are not negative once the
        // offset is taken off; StretchDrawTo ensures this by intersecting the rectangles first.
        for (Integer Y = R.Top; Y < R.Bottom; ++Y)
            Row(Y, ATarget.Colors() + Y * ATarget.Width() + R.Left, R.Left, R.Right);
    }

    // Target pixels AFrom to ATo of row Y into AOut (the pixel AFrom first).
    void Row(Integer Y, TZOLPixel32* AOut, Integer AFrom, Integer ATo)
    {
        // With no offset, target row 5 lies in the lower half of source row 2, so row 3 is its
        // neighbour; row 4 lies in the upper half and takes row 1. At the top and bottom the
        // neighbour is clamped to the row itself, which then counts four times.
        const Integer Row = (Y - FOffset.Y) / 2;
        const Integer Near =
            (Y - FOffset.Y) % 2 == 0 ? std::max(Row - 1, 0) : std::min(Row + 1, FSource.Height() - 1);
        SumRows(Row, Near);
        SumColumns(AOut, AFrom, ATo);
    }

private:
    // FSums: per channel, source row ARow three times plus row ANear, one padding pixel on each side.
    void SumRows(Integer ARow, Integer ANear)
    {
        const Integer Count = FSource.Width() * 4;
        const auto* Main = reinterpret_cast<const Byte*>(FSource.Colors() + ARow * FSource.Width());
        const auto* Other = reinterpret_cast<const Byte*>(FSource.Colors() + ANear * FSource.Width());
        uint16_t* Sums = FSums.data() + 4;
        Integer I = 0;
#if defined(VOZ_RENDER_AVX2)
        // Each stage continues at the index where the one before stopped, and the stages compute
        // the same sums, so the picture does not depend on the processor.
        if (HasAvx2) I = SumRowsAvx2(Main, Other, Sums, Count);
#endif
#if defined(__SSE2__)
        const __m128i Zero = _mm_setzero_si128();
        for (; I + 16 <= Count; I += 16) {
            const __m128i M = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Main + I));
            const __m128i O = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Other + I));
            const __m128i MLow = _mm_unpacklo_epi8(M, Zero), MHigh = _mm_unpackhi_epi8(M, Zero);
            const __m128i Low =
                _mm_add_epi16(_mm_add_epi16(MLow, _mm_slli_epi16(MLow, 1)), _mm_unpacklo_epi8(O, Zero));
            const __m128i High =
                _mm_add_epi16(_mm_add_epi16(MHigh, _mm_slli_epi16(MHigh, 1)), _mm_unpackhi_epi8(O, Zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Sums + I), Low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Sums + I + 8), High);
        }
#endif
        for (; I < Count; ++I)
            Sums[I] = uint16_t(Main[I] * 3 + Other[I]);
        // Repeats the first and last pixel's sums into the padding, so that the outer target
        // columns blend an edge pixel with itself and the vector loads stay inside FSums. The
        // source must be at least one pixel wide.
        std::copy_n(Sums, 4, Sums - 4);
        std::copy_n(Sums + Count - 4, 4, Sums + Count);
    }

    // Target pixels AFrom to ATo of the row into AOut (the pixel AFrom first) from the row sums:
    // (near + 3 x own) / 16.
    void SumColumns(TZOLPixel32* AOut, Integer AFrom, Integer ATo)
    {
        const uint16_t* Sums = FSums.data() + 4;
        // One target pixel by plain arithmetic. With row sums of 700 in its own column and 300 in
        // the near one, a channel becomes (300 + 700 x 3) >> 4 = 150. An even X looks to the left
        // column, an odd X to the right.
        const auto Pixel = [&](Integer X) {
            const Integer Column = (X - FOffset.X) / 2;
            const uint16_t* Own = Sums + Column * 4;
            const uint16_t* Near = (X - FOffset.X) % 2 == 0 ? Own - 4 : Own + 4;
            auto* Out = reinterpret_cast<Byte*>(AOut + (X - AFrom));
            for (Integer C = 0; C < 4; ++C)
                Out[C] = Byte((Near[C] + Own[C] * 3) >> 4);
        };
        Integer X = AFrom;
        // The vector loops write pairs that begin with the left half of a source column, so an odd
        // start is handled singly first. The range must therefore hold at least one pixel.
        if ((X - FOffset.X) % 2 != 0) Pixel(X++);
#if defined(VOZ_RENDER_AVX2)
        // The progress is a multiple of eight, which keeps X even relative to the offset for the
        // SSE2 loop that follows.
        if (HasAvx2) X += SumColumnsAvx2(Sums + (X - FOffset.X) / 2 * 4, AOut + (X - AFrom), ATo - X);
#endif
#if defined(__SSE2__)
        // Four target pixels from two source columns.
        for (; X + 4 <= ATo; X += 4) {
            const uint16_t* Own = Sums + (X - FOffset.X) / 2 * 4;
            const __m128i C = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Own));
            const __m128i Three = _mm_add_epi16(C, _mm_slli_epi16(C, 1));
            const __m128i Left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Own - 4));
            const __m128i Right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Own + 4));
            const __m128i Even = _mm_srli_epi16(_mm_add_epi16(Left, Three), 4);
            const __m128i Odd = _mm_srli_epi16(_mm_add_epi16(Three, Right), 4);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(AOut + (X - AFrom)),
                             _mm_unpacklo_epi32(_mm_packus_epi16(Even, Even), _mm_packus_epi16(Odd, Odd)));
        }
#endif
        // At most three pixels are left for this loop after the SSE2 one; without SSE2 it does the
        // rest of the row.
        for (; X < ATo; ++X)
            Pixel(X);
    }

    const TZOLBaseDib& FSource;
    TPoint FOffset;
    std::vector<uint16_t> FSums;
};

// ASource over ADest (AGround: over pixels of that value, ADest not read), as pixman composites them:
// each channel d * (255 - source alpha) / 255, rounded as (t + 128) * 257 >> 16, plus the source's,
// saturated.
void BlendOver(uint32_t* ADest, const TZOLPixel32* ASource, Integer ACount, const uint32_t* AGround)
{
    const auto* Source = reinterpret_cast<const uint32_t*>(ASource);
    Integer I = 0;
#if defined(VOZ_RENDER_AVX2)
    // As in TBilinearDouble, the wide loop takes what it can and the next ones go on from there.
    // All three use the same rounding, so no seam shows where one hands over to another.
    if (HasAvx2) I = BlendOverAvx2(ADest, Source, ACount, AGround);
#endif
#if defined(__SSE2__)
    const __m128i Zero = _mm_setzero_si128(), Ones = _mm_set1_epi32(-1);
    const __m128i Half = _mm_set1_epi16(0x80), Scale = _mm_set1_epi16(0x101), Full = _mm_set1_epi16(0xFF);
    const __m128i Ground = _mm_set1_epi32(int(AGround ? *AGround : 0));
    const auto Multiply = [&](__m128i AColors, __m128i AAlphas) {
        return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(AColors, AAlphas), Half), Scale);
    };
    const auto Inverse = [&](__m128i AColors) {
        const __m128i Low = _mm_shufflelo_epi16(AColors, _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_xor_si128(_mm_shufflehi_epi16(Low, _MM_SHUFFLE(3, 3, 3, 3)), Full);
    };
    for (; I + 4 <= ACount; I += 4) {
        const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + I));
        auto* D = reinterpret_cast<__m128i*>(ADest + I);
        // The same two shortcuts as in the AVX2 loop, here for four pixels at a time: opaque
        // pixels are stored, empty ones leave the target or receive the ground.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(S, Ones)) & 0x8888) == 0x8888) {
            _mm_storeu_si128(D, S);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(S, Zero)) == 0xFFFF) {
            if (AGround) _mm_storeu_si128(D, Ground);
            continue;
        }
        const __m128i Under = AGround ? Ground : _mm_loadu_si128(D);
        const __m128i Low = Multiply(_mm_unpacklo_epi8(Under, Zero), Inverse(_mm_unpacklo_epi8(S, Zero)));
        const __m128i High = Multiply(_mm_unpackhi_epi8(Under, Zero), Inverse(_mm_unpackhi_epi8(S, Zero)));
        _mm_storeu_si128(D, _mm_adds_epu8(S, _mm_packus_epi16(Low, High)));
    }
#endif
    for (; I < ACount; ++I) {
        // The source colours are taken as premultiplied and are added without being scaled by
        // alpha. Under a source pixel of 0x80400000 a red channel of 200 becomes 100 + 64 = 164.
        const uint32_t S = Source[I], Inverse = 255 - (S >> 24), Under = AGround ? *AGround : ADest[I];
        uint32_t Result = 0;
        for (Integer Shift = 0; Shift < 32; Shift += 8) {
            const uint32_t Part = (((Under >> Shift & 0xFF) * Inverse + 0x80) * 0x101) >> 16;
            // Saturates instead of letting a carry run into the next channel, which can happen
            // when a source colour is larger than its alpha.
            Result |= std::min<uint32_t>(Part + (S >> Shift & 0xFF), 255) << Shift;
        }
        ADest[I] = Result;
    }
}

// Shrinking convolves with a box filter over the source pixels that fall on a target pixel.
void SetShrinkFilter(pixman_image_t* AImage, double AScaleX, double AScaleY)
{
    // The scales are source pixels per target pixel: 300 pixels drawn into 100 give 3, so the box
    // spans three source pixels. An axis that is enlarged is held at 1, which keeps its box one
    // source pixel wide.
    Integer Count = 0;
    pixman_fixed_t* Params = pixman_filter_create_separable_convolution(
        &Count, pixman_double_to_fixed(std::max(AScaleX, 1.0)),
        pixman_double_to_fixed(std::max(AScaleY, 1.0)), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 1, 1);
    pixman_image_set_filter(AImage, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, Params, Count);
    // pixman keeps its own copy of the parameters, so the array made above is released here.
    free(Params);
}

} // namespace

// ---- TVOZRenderBuffer ----

TVOZRenderBuffer::~TVOZRenderBuffer()
{
    delete FMask;
}

TZOLDibMask* TVOZRenderBuffer::Mask()
{
    // Made on first request, so buffers that are not used for masking carry no mask; the
    // destructor frees it.
    if (!FMask) FMask = TZOLDibMask::Create();
    return FMask;
}

void TVOZRenderBuffer::DrawBlended(const TRect& ADestRect, TVOZRenderBuffer* ASource, Byte AAlpha,
                                   TZOLBlendMode AMode, TVOZRenderBuffer** ACache)
{
    if (Empty() || !ASource || ASource->Empty() || ADestRect.IsEmpty()) return;
    if (AMode == TZOLBlendMode::bmNormal) return DrawBuffer(ADestRect, ASource, AAlpha);
    std::unique_ptr<TVOZRenderBuffer> Stretched;
    // The blend functions pair the pixels of two buffers one to one, so a source of another size
    // is first stretched into a temporary buffer of the target's size.
    if (ASource->Width() != ADestRect.Width() || ASource->Height() != ADestRect.Height()) {
        Stretched.reset(CreateRenderBuffer(ADestRect.Width(), ADestRect.Height()));
        Stretched->CopyRect(ASource, ASource->GetClientRect(), Stretched->GetClientRect());
        ASource = Stretched.get();
    }
    std::unique_ptr<TVOZRenderBuffer> Own;
    // Without ACache the layer is temporary and Own frees it. With ACache a new layer is left
    // there for the next call and belongs to the caller; an existing one is brought to the present
    // size.
    TVOZRenderBuffer* Layer = ACache ? *ACache : nullptr;
    if (!Layer) {
        Layer = CreateRenderBuffer(ADestRect.Width(), ADestRect.Height());
        if (ACache)
            *ACache = Layer;
        else
            Own.reset(Layer);
    } else {
        (void)Layer->Resize(ADestRect);
    }
    // The blend needs what lies below, so the background is copied into the layer, blended there
    // and copied back. Going through CopyRect rather than the pixels lets the Win32 buffer's
    // origin and clip take effect.
    Layer->CopyRect(this, ADestRect, Layer->GetClientRect());
    TZOLSoftwareImplBlendMode::Funcs(AMode)(*Layer, *ASource, AAlpha);
    CopyRect(Layer, Layer->GetClientRect(), ADestRect);
}

bool TVOZRenderBuffer::DrawDoubled(HDC ADC, bool ABlend, const std::optional<TAlphaColor>& AGround)
{
    // False tells the caller that nothing was drawn and that it has to stretch the buffer another
    // way.
    if (!VOZHighQualityScaling || Empty()) return false;
    TBilinearDouble Double(*this, {});
    std::vector<TZOLPixel32> Line;
    // BlendOver takes the ground by address, so the value is kept in a local that lives until
    // EditPixels has returned.
    const uint32_t Ground = AGround ? uint32_t(*AGround) : 0;
    const uint32_t* Under = AGround ? &Ground : nullptr;
    return EditPixels(
        ADC, 0, 0, Width() * 2, Height() * 2, [&](const TRect& ABox, uint32_t* AFirst, Integer AStride) {
            if (ABlend) Line.resize(size_t(ABox.Width()));
            // AFirst points to the pixel at the box's left edge and AStride counts pixels, not
            // bytes. Rows and columns are those of the doubled picture, so a box may start
            // anywhere in it.
            for (Integer Y = ABox.Top; Y < ABox.Bottom; ++Y, AFirst += AStride) {
                // Without blending the row is written directly to its place. Otherwise it is built
                // in Line first, because the target's old pixels are still needed for the blend.
                if (!ABlend) {
                    Double.Row(Y, reinterpret_cast<TZOLPixel32*>(AFirst), ABox.Left, ABox.Right);
                    continue;
                }
                Double.Row(Y, Line.data(), ABox.Left, ABox.Right);
                BlendOver(AFirst, Line.data(), ABox.Width(), Under);
            }
        });
}

void TVOZRenderBuffer::CopyFrom(TVOZRenderBuffer* ASource, const TRect& ASourceRect, const TPoint& ADestPoint)
{
    CopyRect(ASource, ASourceRect,
             Bounds(ADestPoint.X, ADestPoint.Y, ASourceRect.Width(), ASourceRect.Height()));
}

void TVOZRenderBuffer::DrawTextureClipped(const TRect& R, TZOLResourceTexture* ATexture, Integer AFrameIndex,
                                          const TRect& AClipRect)
{
    TVOZSavedClip Saved = nullptr;
    // When nothing of the clip rectangle is visible, IntersectClip has changed nothing and there
    // is no clip to restore. The texture is still laid out over the whole of R, so clipping does
    // not change its stretch.
    if (!IntersectClip(AClipRect, Saved)) return;
    DrawTexture(R, ATexture, AFrameIndex, 255);
    RestoreClip(Saved);
}

void TVOZRenderBuffer::FillRectangleClipped(const TRect& R, TAlphaColor AColor, const TRect& AClipRect)
{
    TVOZSavedClip Saved = nullptr;
    if (!IntersectClip(AClipRect, Saved)) return;
    FillRectangle(R, AColor);
    RestoreClip(Saved);
}

// ---- TVOZRenderBufferWin32 ----

TVOZRenderBufferWin32::TVOZRenderBufferWin32(Integer AWidth, Integer AHeight)
{
    Resize(AWidth, AHeight);
}

TVOZRenderBufferWin32::~TVOZRenderBufferWin32()
{
    // When the base destructor runs, virtual calls no longer reach this class, so the context and
    // canvas must be released here.
    FreeHandles();
    if (FClipQuery) DeleteObject(FClipQuery);
}

void TVOZRenderBufferWin32::CreateHandles()
{
    // Checked before anything is allocated, so a refused size leaves no half-made handles behind.
    if (Width() > VOZMaxRenderBufferSide || Height() > VOZMaxRenderBufferSide)
        throw ENotEnoughGraphicResources(u"DIB-DC", Width(), Height());
    TZOLPixel32* Bits = nullptr;
    zoCreateDibContext(Width(), Height(), FHandle, FBitmap, Bits);
    // From here on the pixel loops and GDI share the same memory.
    SetColors(Bits);
    FCanvas = TVOZRenderBufferCanvas::Create(FHandle);
}

void TVOZRenderBufferWin32::FreeHandles()
{
    // The canvas refers to the context, so it goes first.
    FreeAndNil(FCanvas);
    zoFreeDibContext(FHandle, FBitmap);
    TVOZRenderBuffer::FreeHandles();
}

void TVOZRenderBufferWin32::CopyRect(TVOZRenderBuffer* ASource, const TRect& ASourceRect,
                                     const TRect& ADestRect)
{
    const HDC Source = DCOf(ASource);
    if (!FHandle || !Source || ADestRect.IsEmpty() || ASourceRect.IsEmpty()) return;
    // Both rectangles are in logical units: the origins of both contexts and the clip of this one
    // apply. Pixels are replaced, not blended.
    StretchBlt(FHandle, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), Source,
               ASourceRect.Left, ASourceRect.Top, ASourceRect.Width(), ASourceRect.Height(), SRCCOPY);
}

void TVOZRenderBufferWin32::DrawDib(const TRect& ADestRect, TZOLDib* ADib, Byte AAlpha)
{
    if (FHandle && ADib && !ADib->Empty())
        zoAlphaBlend(FHandle, ADestRect, ADib->Handle(), ADib->GetClientRect(), AAlpha, false);
}

void TVOZRenderBufferWin32::DrawBuffer(const TRect& ADestRect, TVOZRenderBuffer* ASource, Byte AAlpha)
{
    const HDC Source = DCOf(ASource);
    if (!FHandle || !Source || ASource->Empty()) return;
    // The source's own origin does not move what is taken from it.
    const TPoint SourceOrigin = zoMoveWindowOrg(Source, 0, 0);
    // A source whose window origin is (10, 20) has its first pixel at logical (10, 20), so the
    // rectangle starts there to take the picture from its corner.
    zoAlphaBlend(FHandle, ADestRect, Source,
                 Bounds(SourceOrigin.X, SourceOrigin.Y, ASource->Width(), ASource->Height()), AAlpha, false);
}

bool TVOZRenderBufferWin32::IsWhollyDrawable(const TRect& R, TRect& ADevice)
{
    TPoint Origin;
    if (!FHandle || !GetWindowOrgEx(FHandle, &Origin)) return false;
    ADevice = R;
    // From logical to pixel coordinates: with the window origin at (10, 20), a rectangle at (15,
    // 30) starts at pixel (5, 10).
    ADevice.Offset(-Origin.X, -Origin.Y);
    const TRect Pixels = GetClientRect();
    if (ADevice.Left < Pixels.Left || ADevice.Top < Pixels.Top || ADevice.Right > Pixels.Right ||
        ADevice.Bottom > Pixels.Bottom)
        return false;
    // One region object is kept for these queries instead of making one per call; the destructor
    // deletes it.
    if (!FClipQuery) FClipQuery = CreateRectRgn(0, 0, 0, 0);
    const Integer Clipped = GetClipRgn(FHandle, FClipQuery);
    // GetClipRgn answers 0 when no clip is set, 1 when it has filled the region and -1 on failure,
    // which ends in false below.
    if (Clipped == 0) return true;
    TRect Box;
    // A clip region is in device units, so it is compared with ADevice. A clip of several
    // rectangles is refused even if one of them would hold R; the caller then takes the slower way
    // through GDI.
    return Clipped == 1 && GetRgnBox(FClipQuery, &Box) == SIMPLEREGION && Box.Left <= ADevice.Left &&
           Box.Top <= ADevice.Top && Box.Right >= ADevice.Right && Box.Bottom >= ADevice.Bottom;
}

void TVOZRenderBufferWin32::DrawBlended(const TRect& ADestRect, TVOZRenderBuffer* ASource, Byte AAlpha,
                                        TZOLBlendMode AMode, TVOZRenderBuffer** ACache)
{
    TRect Device;
    // The direct way needs equal sizes, a cache to keep the layer in and a target that no clip
    // cuts. Everything else, null and empty sources included, is left to the base class.
    if (AMode == TZOLBlendMode::bmNormal || !ACache || !ASource || ASource->Empty() ||
        ASource->Width() != ADestRect.Width() || ASource->Height() != ADestRect.Height() ||
        !IsWhollyDrawable(ADestRect, Device))
        return TVOZRenderBuffer::DrawBlended(ADestRect, ASource, AAlpha, AMode, ACache);
    // Below the size that blends on several threads the pixels are blended where they lie.
    if (Device.Width() * Device.Height() < TZOLSoftwareImplBlendMode::Threshold)
        return TZOLSoftwareImplBlendMode::BlendRows(AMode, Colors() + Device.Top * Width() + Device.Left,
                                                    Width(), ASource->Colors(), Device.Width(),
                                                    Device.Height(), AAlpha);
    // A reference to the caller's pointer, so a layer made here stays in the cache and is reused
    // by the next call.
    TVOZRenderBuffer*& Layer = *ACache;
    if (!Layer)
        Layer = CreateRenderBuffer(Device.Width(), Device.Height());
    else
        (void)Layer->Resize(Device);
    const size_t RowBytes = size_t(Device.Width()) * sizeof(TZOLPixel32);
    // The layer is exactly as wide as the rectangle and its rows follow each other without gaps,
    // while rows of this buffer are Width() pixels apart. Hence the two different strides.
    for (Integer Y = 0; Y < Device.Height(); ++Y)
        std::memcpy(Layer->Colors() + Y * Device.Width(), Colors() + (Device.Top + Y) * Width() + Device.Left,
                    RowBytes);
    TZOLSoftwareImplBlendMode::Funcs(AMode)(*Layer, *ASource, AAlpha);
    for (Integer Y = 0; Y < Device.Height(); ++Y)
        std::memcpy(Colors() + (Device.Top + Y) * Width() + Device.Left, Layer->Colors() + Y * Device.Width(),
                    RowBytes);
}

void TVOZRenderBufferWin32::DrawTexture(const TRect& R, TZOLResourceTexture* ATexture, Integer AFrameIndex,
                                        Byte AAlpha)
{
    if (FCanvas && ATexture) ATexture->Draw(FCanvas, R, AFrameIndex, true, AAlpha);
}

void TVOZRenderBufferWin32::DrawWithCanvas(const TRect& AClipRect, bool AMakeOpaque,
                                           const TVOZCanvasProc& AProc)
{
    TVOZSavedClip Saved = nullptr;
    TRect ClipBox;
    // If nothing of the rectangle is visible, AProc is not called at all.
    if (!IntersectClip(AClipRect, Saved, &ClipBox)) return;
    try {
        AProc(FCanvas);
    } catch (...) {
        RestoreClip(Saved);
        throw;
    }
    // Plain GDI drawing commonly leaves zero in the alpha byte, which would make the drawn parts
    // vanish when the buffer is blended. The clip box is in logical units and MakeOpaque works on
    // pixels, so the origin is taken off first.
    if (AMakeOpaque) {
        POINT Origin;
        GetWindowOrgEx(FHandle, &Origin);
        ClipBox.Offset(-Origin.X, -Origin.Y);
        MakeOpaque(ClipBox);
    }
    RestoreClip(Saved);
}

void TVOZRenderBufferWin32::DrawTextLayout(const TRect& R, TZOLTextLayout* ALayout, const TPoint& AOrigin)
{
    if (!FCanvas || !ALayout) return;
    if (AOrigin == TPoint())
        ALayout->Draw(FCanvas, R);
    else
        ALayout->DrawTo(FCanvas, R, AOrigin);
}

void TVOZRenderBufferWin32::DrawText(const TRect& R, const UnicodeString& AText, TZOLFont* AFont,
                                     TAlignment AHorzAlignment, TVerticalAlignment AVertAlignment,
                                     bool AEndEllipsis)
{
    if (FCanvas) DrawText32(FCanvas, R, AText, AFont, AHorzAlignment, AVertAlignment, AEndEllipsis);
}

void TVOZRenderBufferWin32::DrawTextDuplicated(const TRect& R, const UnicodeString& AText,
                                               const TPoint& ATextOffset, Integer ADuplicateOffset,
                                               TZOLFont* AFont)
{
    if (FCanvas) DrawText32Duplicated(FCanvas, R, AText, ATextOffset, ADuplicateOffset, AFont);
}

TZOLTextLayoutRender* TVOZRenderBufferWin32::GetTextRender()
{
    // One renderer serves all buffers and is tied to the measuring canvas, so text can be measured
    // even while a buffer has no context. Callers must not free it.
    static const std::unique_ptr<TZOLTextLayoutRender> Shared(
        TZOLTextLayoutCanvasRender32::Create(static_cast<TCanvas*>(zoMeasureCanvas())));
    return Shared.get();
}

template <class F> void TVOZRenderBufferWin32::Paint2D(F&& AWork)
{
    if (!FHandle) return;
    TZOL2DRender* Render = Default2DRender();
    // The work runs between BeginPaint and EndPaint, and EndPaint is reached on an exception too;
    // otherwise the renderer would stay bound to this context.
    Render->BeginPaint(FHandle);
    try {
        AWork(Render);
    } catch (...) {
        Render->EndPaint();
        throw;
    }
    Render->EndPaint();
}

void TVOZRenderBufferWin32::FillPolygon(std::span<const TPoint> APoints, TAlphaColor AColor)
{
    Paint2D([&](TZOL2DRender* ARender) { ARender->FillPolygon(APoints, AColor); });
}

void TVOZRenderBufferWin32::FillRectangle(const TRect& R, TAlphaColor AColor)
{
    Paint2D([&](TZOL2DRender* ARender) { ARender->FillRectangle(R.Left, R.Top, R.Right, R.Bottom, AColor); });
}

void TVOZRenderBufferWin32::FillRectangleWithFrame(const TRect& R, TAlphaColor AFillColor,
                                                   TAlphaColor AFrameColor)
{
    Paint2D([&](TZOL2DRender* ARender) {
        ARender->FillRectangle(R.Left, R.Top, R.Right, R.Bottom, AFillColor);
        // The outline's right and bottom lines lie on the coordinates given, so they are drawn one
        // less to stay inside R: for a rectangle from 0 to 10 the last line is on pixel 9, the
        // last one that is filled.
        ARender->DrawRectangle(R.Left, R.Top, R.Right - 1, R.Bottom - 1, AFrameColor, 1,
                               TZOL2DRenderStrokeStyle::ssSolid);
    });
}

void TVOZRenderBufferWin32::FillRegion(const TRect& R, HRGN ARegion, TAlphaColor AColor,
                                       TZOLResourceTexture* ATexture, Integer AFrameIndex)
{
    if (!FHandle || !ARegion) return;
    const HRGN Saved = zoSaveClipRegion(FHandle);
    // The region is shifted and cut below, so this is done on a copy and the caller's region stays
    // as it was.
    const HRGN Clip = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(Clip, ARegion, nullptr, RGN_COPY);
    // SelectClipRgn takes device units, while ARegion is given in logical ones.
    zoOffsetRegionByWindowOrg(FHandle, Clip);
    const HRGN Current = CreateRectRgn(0, 0, 0, 0);
    // Selecting a region replaces the present clip, so the two are intersected first to keep
    // drawing inside what was allowed before. If no clip is set, the region alone is used.
    if (GetClipRgn(FHandle, Current) == 1) CombineRgn(Clip, Clip, Current, RGN_AND);
    DeleteObject(Current);
    RECT Box;
    if (GetRgnBox(Clip, &Box) != NULLREGION) {
        SelectClipRgn(FHandle, Clip);
        if (!ATexture || !ATexture->Image() || ATexture->Image()->IsEmpty())
            FillRectangle(R, AColor);
        else
            DrawTexture(R, ATexture, AFrameIndex, 255);
    }
    // The context works with its own copy of a selected region, so this one can be deleted while
    // the clip is still in force.
    DeleteObject(Clip);
    zoRestoreClipRegion(FHandle, Saved);
}

void TVOZRenderBufferWin32::FillRegionData(const TRect& R, const TZOLRegionData* ARegionData,
                                           TAlphaColor AColor, TZOLResourceTexture* ATexture)
{
    if (!ARegionData) return;
    const HRGN Region = ARegionData->CreateHandle();
    // The region data counts from the top left corner of R, so it is moved there. FillRegion works
    // on a copy, and the handle remains this method's to delete.
    OffsetRgn(Region, R.Left, R.Top);
    FillRegion(R, Region, AColor, ATexture, 0);
    DeleteObject(Region);
}

// After true the caller must pass ASaved to RestoreClip; after false the clip is untouched and
// ASaved is null. AClipBox is filled only on success, in logical units.
bool TVOZRenderBufferWin32::IntersectClip(const TRect& R, TVOZSavedClip& ASaved, TRect* AClipBox)
{
    ASaved = nullptr;
    if (!RectVisible(R)) return false;
    // Saved before it is narrowed, since a clip cannot be widened again by intersecting.
    ASaved = zoSaveClipRegion(FHandle);
    IntersectClipRect(FHandle, R.Left, R.Top, R.Right, R.Bottom);
    if (AClipBox) GetClipBox(FHandle, AClipBox);
    return true;
}

void TVOZRenderBufferWin32::RestoreClip(TVOZSavedClip ASaved)
{
    if (FHandle) zoRestoreClipRegion(FHandle, ASaved);
}

bool TVOZRenderBufferWin32::RectVisible(const TRect& R)
{
    return FHandle && ::RectVisible(FHandle, &R);
}

TPoint TVOZRenderBufferWin32::MoveOrigin(Integer DX, Integer DY)
{
    return FHandle ? zoMoveWindowOrg(FHandle, DX, DY) : TPoint();
}

void TVOZRenderBufferWin32::RestoreOrigin(const TPoint& AOrigin)
{
    if (FHandle) zoRestoreWindowOrg(FHandle, AOrigin);
}

void TVOZRenderBufferWin32::StretchDrawTo(TVOZRenderBuffer* ATarget, const TPoint& AOffset,
                                          const TRect& ATargetRect)
{
    if (Empty() || !ATarget || ATarget->Empty()) return;
    // Where the whole stretched picture would lie. Its size is the target's even when the offset
    // pushes part of it outside, so the scale stays the same while R holds the part to draw.
    const TRect Moved = Bounds(AOffset.X, AOffset.Y, ATarget->Width(), ATarget->Height());
    const TRect R = TRect::Intersect(TRect::Intersect(ATargetRect, ATarget->GetClientRect()), Moved);
    if (R.IsEmpty()) return;
    // An exact doubling has fixed weights and takes the special loops; they also write pixels
    // directly.
    if (VOZHighQualityScaling && ATarget->Width() == Width() * 2 && ATarget->Height() == Height() * 2)
        return TBilinearDouble(*this, AOffset).Run(*ATarget, R);
    // pixman writes to the target's memory, so neither the target's clip nor its window origin
    // applies; ATargetRect is in pixels.
    TPixmanImage Source(*this);
    TPixmanImage Target(*ATarget);
    // A pixman transform leads from target to source, so the factor is source over target: 100
    // pixels stretched to 300 give one third.
    const double ScaleX = double(Width()) / ATarget->Width();
    const double ScaleY = double(Height()) / ATarget->Height();
    pixman_transform_t Transform;
    pixman_transform_init_scale(&Transform, pixman_double_to_fixed(ScaleX), pixman_double_to_fixed(ScaleY));
    pixman_image_set_transform(Source.Image, &Transform);
    // Nearest pixel without high quality, bilinear when the width grows or stays, box filter when
    // it shrinks. The width alone decides between the last two.
    if (!VOZHighQualityScaling)
        pixman_image_set_filter(Source.Image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    else if (ATarget->Width() >= Width())
        pixman_image_set_filter(Source.Image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    else
        SetShrinkFilter(Source.Image, ScaleX, ScaleY);
    // Samples beyond the border repeat the edge pixel. Without it, filtering would mix transparent
    // pixels into the picture's edges.
    pixman_image_set_repeat(Source.Image, PIXMAN_REPEAT_PAD);
    // The source position of a target pixel is the one the whole stretch gives it.
    pixman_image_composite32(PIXMAN_OP_SRC, Source.Image, nullptr, Target.Image, R.Left - AOffset.X,
                             R.Top - AOffset.Y, 0, 0, R.Left, R.Top, R.Width(), R.Height());
}

// ---- Helpers ----

TVOZRenderBuffer* CreateRenderBuffer(Integer AWidth, Integer AHeight)
{
    // Made from the class reference, so the kind of buffer can be exchanged in one place. The
    // caller owns the result.
    return VOZRenderBufferClass.Create(AWidth, AHeight);
}

namespace {

// R's size, cleared when the size stayed.
void SizeTo(TVOZRenderBuffer* ABuffer, const TRect& R)
{
    if (!ABuffer->Resize(R)) ABuffer->Reset();
}

} // namespace

void PaintAt(TVOZRenderBuffer* ABuffer, const TRect& R, const TVOZRenderBufferProc& AProc)
{
    SizeTo(ABuffer, R);
    // Lets AProc paint in R's own coordinates: for an R at (30, 40), the point (30, 40) lands on
    // the buffer's first pixel.
    ABuffer->MoveOrigin(-R.Left, -R.Top);
    try {
        AProc(ABuffer);
    } catch (...) {
        ABuffer->RestoreOrigin({});
        throw;
    }
    // The origin returns to zero, not to an earlier value, so PaintAt must not be nested on one
    // buffer while the outer call still needs its shift.
    ABuffer->RestoreOrigin({});
}

// Unlike PaintAt this moves no origin: AProc is given the buffer's own rectangle, which starts at
// zero, and paints there.
void PaintSized(TVOZRenderBuffer* ABuffer, const TRect& R, const TVOZRenderBufferRectProc& AProc)
{
    SizeTo(ABuffer, R);
    AProc(ABuffer, ABuffer->GetClientRect());
}

void PaintPlain(TVOZRenderBuffer* ABuffer, const TRect& R, const TVOZRenderBufferPointProc& AProc)
{
    SizeTo(ABuffer, R);
    AProc(ABuffer, TPoint());
}

void PrepareMask(TVOZRenderBuffer* ABuffer, TVOZTexture* ATexture, Integer AFrameIndex)
{
    TZOLDibMask* Mask = ABuffer->Mask();
    // The frame number is the mask's only key. A change of size or texture is not noticed here, so
    // whoever makes one must set Frame to -1, as PaintMasked does when its buffer needs a refresh.
    if (Mask->Frame == AFrameIndex) return;
    Mask->Frame = AFrameIndex;
    ++ABuffer->FMaskBuildCount;
    if (!ATexture->IsValidFrame(AFrameIndex)) return Mask->Assign(claNone);
    // A frame known to be uniform needs no drawing: the mask is set to one value. From 0x1000000
    // on the top byte, the alpha, is not zero, and the number is taken as the frame's colour;
    // 0x80000000, for example, is a half-transparent mask.
    const Cardinal Info = ATexture->Image()->GetFrameInfo(AFrameIndex);
    if (Info == zoSkinFrameTransparent)
        Mask->Assign(claNone);
    else if (Info == zoSkinFrameOpaque)
        Mask->Assign(TAlphaColor(0xFF000000));
    else if (Info >= 0x1000000)
        Mask->Assign(TAlphaColor(Info));
    else {
        // The buffer itself serves as scratch space for drawing the frame, so its former picture
        // is lost. Callers must prepare the mask before they paint.
        ABuffer->Reset();
        ABuffer->DrawTexture(ABuffer->GetClientRect(), ATexture, AFrameIndex, 255);
        Mask->Assign(*ABuffer);
    }
}

void PaintMasked(TVOZRenderBuffer* ARenderer, const TRect& R, TVOZTexture* ATexture, Integer AMaskFrameIndex,
                 TVOZRenderBuffer*& ACache, bool ACopyBackground, Integer ALayer,
                 const TVOZRenderBufferProc& AProc1, const TVOZRenderBufferLayerProc& AProc2)
{
    TVOZSavedClip Saved = nullptr;
    TRect ClipBox;
    // Nothing visible leaves the cache and its refresh state untouched for a later paint.
    if (!ARenderer->IntersectClip(R, Saved, &ClipBox)) return;
    // Taken out of the cache while the callbacks run, so code they call does not find this
    // half-painted buffer there. Both ways out put it back.
    TVOZRenderBuffer* Buffer = std::exchange(ACache, nullptr);
    try {
        // A mask built for an earlier state no longer fits a buffer that needs a refresh; -1 makes
        // PrepareMask build it again.
        if (!Buffer)
            Buffer = CreateRenderBuffer(R.Width(), R.Height());
        else if (Buffer->CheckNeedRefresh(R))
            Buffer->Mask()->Frame = -1;
        PrepareMask(Buffer, ATexture, AMaskFrameIndex);
        // Follows PrepareMask, which may have drawn the mask's frame into this buffer. Either step
        // replaces those leftovers.
        if (ACopyBackground)
            Buffer->CopyRect(ARenderer, R, Buffer->GetClientRect());
        else
            Buffer->Reset();
        TRect Area = ClipBox;
        // Into the buffer's coordinates: with R at (100, 50), a clip box from (110, 50) to (150,
        // 70) becomes (10, 0) to (50, 20). Painting and masking are limited to that part.
        Area.Offset(-R.Left, -R.Top);
        TVOZSavedClip BufferSaved = nullptr;
        // Area counts from the buffer's corner, so the clip is set before the origin moves. The
        // callbacks then paint in the renderer's coordinates, AProc1 below AProc2.
        if (Buffer->IntersectClip(Area, BufferSaved)) {
            Buffer->MoveOrigin(-R.Left, -R.Top);
            if (AProc1) AProc1(Buffer);
            if (AProc2) AProc2(Buffer, ALayer);
            Buffer->RestoreOrigin({});
            Buffer->RestoreClip(BufferSaved);
        }
        // Applied after both callbacks, so the mask cuts everything they painted and the copied
        // background too.
        Buffer->Mask()->Apply(*Buffer, &Area);
        Buffer->NeedRefresh = false;
        // The renderer's clip is still narrowed to R, so the parts of the buffer outside Area,
        // which were not masked, do not reach it.
        ARenderer->DrawBuffer(R, Buffer, 255);
    } catch (...) {
        // The buffer goes back to the cache on failure as well, since the local pointer would not
        // free it.
        ACache = Buffer;
        ARenderer->RestoreClip(Saved);
        throw;
    }
    ACache = Buffer;
    ARenderer->RestoreClip(Saved);
}
