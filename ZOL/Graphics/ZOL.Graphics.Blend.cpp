// TZOLSoftwareImplBlendMode: the layer blends, their operation tables and the chunked run.

#include "ZOL.Graphics.h"

#include "RTL.Threads.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Math.h"

#include <algorithm>
#include <cstdlib>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using TTable = TZOLColors::TTable;
using TChunk = TZOLSoftwareImplBlendMode::TChunk;

// The blend in progress and what the blends keep between calls, all under Lock. Chunks only read
// Alpha and Table while they run.
struct TBlendState
{
    TZOLCriticalSection Lock{nullptr, u""};
    Byte Alpha = 255;
    const TTable* Table = nullptr;
    // The operation tables of the table-driven modes, built on first use.
    std::array<std::unique_ptr<TTable>, EnumCount<TZOLBlendMode>> Tables;
    TChunk Chunk;
    // One per processor, made by the first blend of Threshold pixels or more, with their addresses.
    std::vector<TChunk> Chunks;
    std::vector<void*> ChunkItems;
};

TBlendState& State()
{
    static TBlendState Instance;
    return Instance;
}

// ---- Operation tables ----

Integer Operation(TZOLBlendMode AMode, Integer S, Integer D)
{
    switch (AMode) {
    case TZOLBlendMode::bmMultiply:
        return S * D >> 8;
    case TZOLBlendMode::bmScreen:
        return 255 - ((255 - S) * (255 - D) >> 8);
    case TZOLBlendMode::bmOverlay:
        return D >= 128 ? 255 - ((255 - S) * (255 - D) * 2 >> 8) : S * 2 * D >> 8;
    case TZOLBlendMode::bmAddition:
        return S + D;
    case TZOLBlendMode::bmSubstract:
        return D - S;
    case TZOLBlendMode::bmDifference:
        return std::abs(S - D);
    case TZOLBlendMode::bmDivide:
        return MulDiv(256, D, S + 1);
    case TZOLBlendMode::bmLighten:
        return std::max(S, D);
    case TZOLBlendMode::bmDarken:
        return std::min(S, D);
    default:
        return D;
    }
}

// [s][d]: the mode's result for source channel s over target channel d.
const TTable& OperationTable(TBlendState& AState, TZOLBlendMode AMode)
{
    std::unique_ptr<TTable>& Table = AState.Tables[size_t(AMode)];
    if (!Table) {
        Table = std::make_unique<TTable>();
        for (Integer S = 0; S < 256; ++S)
            for (Integer D = 0; D < 256; ++D)
                (*Table)[size_t(S)][size_t(D)] = Byte(std::clamp(Operation(AMode, S, D), 0, 255));
    }
    return *Table;
}

// ---- Pixel procedures, one chunk each ----

void NormalChunk(void* AItem)
{
    const TChunk& Chunk = *static_cast<const TChunk*>(AItem);
    TZOLColors::AlphaBlend(Chunk.Target, Chunk.Source, Chunk.Count, State().Alpha);
}

// The source's alpha masks a greyed copy of the target.
void GrayscaleChunk(void* AItem)
{
    const TChunk& Chunk = *static_cast<const TChunk*>(AItem);
    const auto& Opacity = TZOLColors::PremultiplyTable[State().Alpha];
    for (Integer I = 0; I < Chunk.Count; ++I) {
        TZOLPixel32& Target = Chunk.Target[I];
        TZOLPixel32 Grey = Target;
        TZOLColors::Grayscale(Grey);
        TZOLColors::AlphaBlend(Target, Grey, Opacity[Chunk.Source[I].A]);
    }
}

// The source is unpremultiplied for the formula and premultiplied again through the rows of its alpha
// (row 255 of either table keeps the value). The formula's pixels go through a small buffer, so that the
// blend over the target runs on whole blocks; a transparent source pixel stays 0 there, which leaves its
// target as it is.
void TableChunk(void* AItem)
{
    constexpr Integer BlockSize = 256;
    const TChunk& Chunk = *static_cast<const TChunk*>(AItem);
    const TTable& Table = *State().Table;
    const auto& Mul = TZOLColors::PremultiplyTable;
    const bool Opaque = State().Alpha == 255;
    // Left uninitialised: every pixel of a block is written before the block is read.
    union TBlock {
        TBlock() {}
        TZOLPixel32 Pixels[BlockSize];
    } Storage;
    TZOLPixel32* const Block = Storage.Pixels;
    for (Integer First = 0; First < Chunk.Count; First += BlockSize) {
        const Integer Count = std::min(BlockSize, Chunk.Count - First);
        bool Pending = false;
        for (Integer I = 0; I < Count; ++I) {
            const TZOLPixel32 S = Chunk.Source[First + I];
            // Both opaque: the formula's result replaces the target (an opaque pixel drawn at full
            // opacity), and its pixel in the block is left transparent, which keeps the target.
            if (Opaque && S.A == 255 && Chunk.Target[First + I].A == 255) {
                TZOLPixel32& D = Chunk.Target[First + I];
                D = {Table[S.B][D.B], Table[S.G][D.G], Table[S.R][D.R], 255};
                Block[I] = {};
                continue;
            }
            if (S.A == 0) {
                Block[I] = {};
                continue;
            }
            Pending = true;
            const TZOLPixel32 D = Chunk.Target[First + I];
            const auto& Straight = TZOLColors::UnpremultiplyTable[S.A];
            Byte B = Straight[S.B], G = Straight[S.G], R = Straight[S.R];
            if (D.A == 255) {
                B = Table[B][D.B];
                G = Table[G][D.G];
                R = Table[R][D.R];
            } else if (D.A > 0) {
                // The formula counts as far as the target covers the pixel.
                const auto& Kept = Mul[255 - D.A];
                const auto& Blended = Mul[D.A];
                B = Byte(Kept[B] + Blended[Table[B][D.B]]);
                G = Byte(Kept[G] + Blended[Table[G][D.G]]);
                R = Byte(Kept[R] + Blended[Table[R][D.R]]);
            }
            const auto& Premultiplied = Mul[S.A];
            Block[I] = {Premultiplied[B], Premultiplied[G], Premultiplied[R], S.A};
        }
        if (Pending) TZOLColors::AlphaBlend(Chunk.Target + First, Block, Count, State().Alpha);
    }
}

// The opaque run procedures multiply the opaque source pixels into opaque target pixels, S * D >> 8 per
// channel as the multiply table gives it (the source widened to S * 256 and the high half of the product
// kept), eight pixels at a time, from the start up to the first eight that are not all opaque; they
// return how many pixels they multiplied.
using TOpaqueRun = Integer (*)(const TZOLPixel32* ASource, TZOLPixel32* ATarget, Integer ACount);

#if defined(__SSE2__)
inline __m128i MultiplyFour(__m128i S, __m128i D)
{
    const __m128i Zero = _mm_setzero_si128();
    const __m128i Low = _mm_mulhi_epu16(_mm_unpacklo_epi8(Zero, S), _mm_unpacklo_epi8(D, Zero));
    const __m128i High = _mm_mulhi_epu16(_mm_unpackhi_epi8(Zero, S), _mm_unpackhi_epi8(D, Zero));
    return _mm_packus_epi16(Low, High);
}

// Four opaque pixels over four opaque pixels; false, with nothing written, unless all eight are opaque.
bool MultiplyOpaqueFour(const TZOLPixel32* ASource, TZOLPixel32* ATarget)
{
    const __m128i AlphaMask = _mm_set1_epi32(Integer(0xFF000000));
    const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ASource));
    const __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ATarget));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(_mm_and_si128(S, D), AlphaMask), AlphaMask)) !=
        0xFFFF)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ATarget), _mm_or_si128(MultiplyFour(S, D), AlphaMask));
    return true;
}

Integer MultiplyOpaqueRunSse2(const TZOLPixel32* ASource, TZOLPixel32* ATarget, Integer ACount)
{
    const __m128i AlphaMask = _mm_set1_epi32(Integer(0xFF000000));
    Integer I = 0;
    for (; I + 8 <= ACount; I += 8) {
        const __m128i S0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ASource + I));
        const __m128i S1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ASource + I + 4));
        const __m128i D0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ATarget + I));
        const __m128i D1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ATarget + I + 4));
        const __m128i Alphas =
            _mm_and_si128(_mm_and_si128(_mm_and_si128(S0, S1), _mm_and_si128(D0, D1)), AlphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(Alphas, AlphaMask)) != 0xFFFF) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ATarget + I),
                         _mm_or_si128(MultiplyFour(S0, D0), AlphaMask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ATarget + I + 4),
                         _mm_or_si128(MultiplyFour(S1, D1), AlphaMask));
    }
    return I;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) Integer MultiplyOpaqueRunAvx2(const TZOLPixel32* ASource,
                                                              TZOLPixel32* ATarget, Integer ACount)
{
    const __m256i AlphaMask = _mm256_set1_epi32(Integer(0xFF000000));
    const __m256i Zero = _mm256_setzero_si256();
    Integer I = 0;
    for (; I + 8 <= ACount; I += 8) {
        const __m256i S = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ASource + I));
        const __m256i D = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ATarget + I));
        if (_mm256_movemask_epi8(
                _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_and_si256(S, D), AlphaMask), AlphaMask)) != -1)
            break;
        // Unpacking and packing both work within each 128-bit half, which keeps the pixels in order.
        const __m256i Low = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(Zero, S), _mm256_unpacklo_epi8(D, Zero));
        const __m256i High = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(Zero, S), _mm256_unpackhi_epi8(D, Zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ATarget + I),
                            _mm256_or_si256(_mm256_packus_epi16(Low, High), AlphaMask));
    }
    return I;
}
#endif

TOpaqueRun ChooseOpaqueRun()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) return &MultiplyOpaqueRunAvx2;
#endif
#if defined(__SSE2__)
    return &MultiplyOpaqueRunSse2;
#else
    return [](const TZOLPixel32*, TZOLPixel32*, Integer) { return Integer(0); };
#endif
}

// The multiply table's results: where the blend runs at full opacity, opaque pixels by the opaque run,
// then four at a time and one by one in a row's tail; the others go through the table.
void MultiplyChunk(void* AItem)
{
    static const TOpaqueRun OpaqueRun = ChooseOpaqueRun();
    const TChunk& Chunk = *static_cast<const TChunk*>(AItem);
    const Integer Count = Chunk.Count;
    const TZOLPixel32* const Source = Chunk.Source;
    TZOLPixel32* const Target = Chunk.Target;
    Integer I = 0;
    if (State().Alpha == 255) {
        for (;;) {
            I += OpaqueRun(Source + I, Target + I, Count - I);
            if (I + 8 > Count) break;
            TChunk Part{8, Source + I, Target + I};
            TableChunk(&Part);
            I += 8;
        }
#if defined(__SSE2__)
        if (I + 4 <= Count && MultiplyOpaqueFour(Source + I, Target + I)) I += 4;
#endif
        for (; I < Count && (Source[I].A & Target[I].A) == 255; ++I) {
            const TZOLPixel32 S = Source[I];
            TZOLPixel32& D = Target[I];
            D = {Byte(S.B * D.B >> 8), Byte(S.G * D.G >> 8), Byte(S.R * D.R >> 8), 255};
        }
    }
    TChunk Rest{Count - I, Source + I, Target + I};
    if (Rest.Count > 0) TableChunk(&Rest);
}

// ---- The common blend ----

// The pixel procedure of AMode, with the operation table it reads made current.
TZOLMultithreadedOperation::TProc PrepareChunkProc(TBlendState& AState, TZOLBlendMode AMode)
{
    switch (AMode) {
    case TZOLBlendMode::bmNormal:
        return &NormalChunk;
    case TZOLBlendMode::bmGrayscale:
        return &GrayscaleChunk;
    default:
        AState.Table = &OperationTable(AState, AMode);
        return AMode == TZOLBlendMode::bmMultiply ? &MultiplyChunk : &TableChunk;
    }
}

void Blend(TZOLBaseDib& ATarget, const TZOLBaseDib& ASource, TZOLMultithreadedOperation::TProc AProc,
           Byte AAlpha)
{
    if (ATarget.Width() != ASource.Width() || ATarget.Height() != ASource.Height())
        throw EInvalidOperation(UnicodeString(u"Cannot blend DIBs with different sizes"));
    TBlendState& S = State();
    const TZOLSectionLock Lock(S.Lock);
    S.Alpha = AAlpha;
    const Integer Count = ATarget.ColorCount();
    if (Count < TZOLSoftwareImplBlendMode::Threshold) {
        TZOLSoftwareImplBlendMode::SplitIntoChunks({&S.Chunk, 1}, ATarget.Colors(), ASource.Colors(), Count);
        AProc(&S.Chunk);
        return;
    }
    if (S.Chunks.empty()) {
        S.Chunks.resize(size_t(std::max(TThread::ProcessorCount(), 1)));
        for (TChunk& Chunk : S.Chunks)
            S.ChunkItems.push_back(&Chunk);
    }
    TZOLSoftwareImplBlendMode::SplitIntoChunks(S.Chunks, ATarget.Colors(), ASource.Colors(), Count);
    TZOLMultithreadedOperation::Run(S.ChunkItems.data(), Integer(S.ChunkItems.size()), AProc);
}

template <TZOLBlendMode Mode> void BlendBy(TZOLBaseDib& ATarget, const TZOLBaseDib& ASource, Byte AAlpha)
{
    TBlendState& S = State();
    const TZOLSectionLock Lock(S.Lock);
    Blend(ATarget, ASource, PrepareChunkProc(S, Mode), AAlpha);
}

using enum TZOLBlendMode;

constexpr std::array<TZOLSoftwareImplBlendMode::TBlendProc, EnumCount<TZOLBlendMode>> BlendFuncs{
    &BlendBy<bmNormal>,   &BlendBy<bmMultiply>,  &BlendBy<bmScreen>,     &BlendBy<bmOverlay>,
    &BlendBy<bmAddition>, &BlendBy<bmSubstract>, &BlendBy<bmDifference>, &BlendBy<bmDivide>,
    &BlendBy<bmLighten>,  &BlendBy<bmDarken>,    &BlendBy<bmGrayscale>,
};

} // namespace

TZOLSoftwareImplBlendMode::TBlendProc TZOLSoftwareImplBlendMode::Funcs(TZOLBlendMode AMode)
{
    return BlendFuncs[size_t(AMode)];
}

void TZOLSoftwareImplBlendMode::BlendRows(TZOLBlendMode AMode, TZOLPixel32* ATarget, Integer ATargetStride,
                                          const TZOLPixel32* ASource, Integer AWidth, Integer AHeight,
                                          Byte AAlpha)
{
    TBlendState& S = State();
    const TZOLSectionLock Lock(S.Lock);
    S.Alpha = AAlpha;
    const TZOLMultithreadedOperation::TProc Proc = PrepareChunkProc(S, AMode);
    for (Integer Y = 0; Y < AHeight; ++Y) {
        TChunk Row{AWidth, ASource + Y * AWidth, ATarget + Y * ATargetStride};
        Proc(&Row);
    }
}

void TZOLSoftwareImplBlendMode::SplitIntoChunks(std::span<TChunk> AChunks, TZOLPixel32* ATarget,
                                                const TZOLPixel32* ASource, Integer ACount)
{
    const Integer Each = ACount / Integer(AChunks.size());
    Integer First = 0;
    for (TChunk& Chunk : AChunks) {
        Chunk.Count = &Chunk == &AChunks.back() ? ACount - First : Each;
        Chunk.Source = ASource + First;
        Chunk.Target = ATarget + First;
        First += Chunk.Count;
    }
}
