// TZOLSoftwareImplBlendMode: the layer blends, their operation tables and the chunked run.

#include "ZOL.Graphics.h"

#include "RTL.Threads.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Math.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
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
    TZOLPixel32 Block[BlockSize];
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

#if defined(__SSE2__)
// Four opaque source pixels over four opaque target pixels: S * D >> 8 per channel, as the multiply
// table gives it. False, with nothing written, unless all eight pixels are opaque.
bool MultiplyOpaque(const TZOLPixel32* ASource, TZOLPixel32* ATarget)
{
    const __m128i AlphaMask = _mm_set1_epi32(Integer(0xFF000000));
    const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ASource));
    const __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ATarget));
    const __m128i Alphas = _mm_and_si128(_mm_and_si128(S, D), AlphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(Alphas, AlphaMask)) != 0xFFFF) return false;
    const __m128i Zero = _mm_setzero_si128();
    const __m128i Low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(S, Zero), _mm_unpacklo_epi8(D, Zero)), 8);
    const __m128i High = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(S, Zero), _mm_unpackhi_epi8(D, Zero)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ATarget), _mm_or_si128(_mm_packus_epi16(Low, High), AlphaMask));
    return true;
}
#endif

// The multiply table's results, four opaque pixels at a time where the blend runs at full opacity.
void MultiplyChunk(void* AItem)
{
    const TChunk& Chunk = *static_cast<const TChunk*>(AItem);
    Integer I = 0;
#if defined(__SSE2__)
    if (State().Alpha == 255)
        for (; I + 4 <= Chunk.Count; I += 4)
            if (!MultiplyOpaque(Chunk.Source + I, Chunk.Target + I)) {
                TChunk Part{4, Chunk.Source + I, Chunk.Target + I};
                TableChunk(&Part);
            }
#endif
    TChunk Rest{Chunk.Count - I, Chunk.Source + I, Chunk.Target + I};
    if (Rest.Count > 0) TableChunk(&Rest);
}

// ---- The common blend ----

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

template <TZOLBlendMode Mode> void BlendByTable(TZOLBaseDib& ATarget, const TZOLBaseDib& ASource, Byte AAlpha)
{
    TBlendState& S = State();
    const TZOLSectionLock Lock(S.Lock);
    S.Table = &OperationTable(S, Mode);
    Blend(ATarget, ASource, Mode == TZOLBlendMode::bmMultiply ? &MultiplyChunk : &TableChunk, AAlpha);
}

void BlendNormal(TZOLBaseDib& ATarget, const TZOLBaseDib& ASource, Byte AAlpha)
{
    Blend(ATarget, ASource, &NormalChunk, AAlpha);
}

void BlendGrayscale(TZOLBaseDib& ATarget, const TZOLBaseDib& ASource, Byte AAlpha)
{
    Blend(ATarget, ASource, &GrayscaleChunk, AAlpha);
}

using enum TZOLBlendMode;

constexpr std::array<TZOLSoftwareImplBlendMode::TBlendProc, EnumCount<TZOLBlendMode>> BlendFuncs{
    &BlendNormal,
    &BlendByTable<bmMultiply>,
    &BlendByTable<bmScreen>,
    &BlendByTable<bmOverlay>,
    &BlendByTable<bmAddition>,
    &BlendByTable<bmSubstract>,
    &BlendByTable<bmDifference>,
    &BlendByTable<bmDivide>,
    &BlendByTable<bmLighten>,
    &BlendByTable<bmDarken>,
    &BlendGrayscale,
};

} // namespace

TZOLSoftwareImplBlendMode::TBlendProc TZOLSoftwareImplBlendMode::Funcs(TZOLBlendMode AMode)
{
    return BlendFuncs[size_t(AMode)];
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
