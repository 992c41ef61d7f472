// The stack blur, the blur filter with its process-wide cache of cores, and the bitmaps' blur.

#include "ZOL.Graphics.h"

#include "ZOL.Generics.ValueCache.h"
#include "ZOL.Threading.h"

#include <algorithm>

RTL_DEFINE_CLASS(TZOLSoftwareImplStackBlur);
RTL_REGISTER_CLASS(TZOLBlurFilter);

// ---- TZOLSoftwareImplStackBlur ----

namespace {

// The four channel sums of a run of pixels, one lane each: the compiler adds them as one vector.
using TChannelSums = Integer __attribute__((vector_size(16)));

TChannelSums Lanes(const TZOLPixel32& P)
{
    return TChannelSums{P.B, P.G, P.R, P.A};
}

} // namespace

TZOLSoftwareImplStackBlur::TZOLSoftwareImplStackBlur(Integer ARadius)
    : FRadius(ARadius), FWindowSize(2 * ARadius + 1), FDivSum((ARadius + 1) * (ARadius + 1))
{
    FDivTable.resize(size_t(256 * FDivSum));
    for (Integer I = 0; I < 256 * FDivSum; ++I)
        FDivTable[size_t(I)] = Byte(I / FDivSum);
    FModTable.resize(size_t(2 * FWindowSize));
    for (Integer I = 0; I < 2 * FWindowSize; ++I)
        FModTable[size_t(I)] = I % FWindowSize;
    for (Integer I = -FRadius; I <= FRadius; ++I)
        FWeights.push_back(FRadius + 1 - std::abs(I));
}

void TZOLSoftwareImplStackBlur::Apply(TZOLPixel32* AColors, Integer AWidth, Integer AHeight)
{
    if (FRadius < 1 || AWidth < 1 || AHeight < 1) return;
    std::vector<Integer> Next(size_t(std::max(AWidth, AHeight)));
    BlurLines(AColors, AWidth, AHeight, 1, AWidth, Next);
    BlurLines(AColors, AHeight, AWidth, AWidth, 1, Next);
}

// The stack holds the window's pixels; In sums those right of the centre, Out the centre and those left
// of it, so that moving the window by one pixel updates the weighted Sum with two subtractions and two
// additions. Each result is written in place: the pixels still to be read lie ahead of it.
void TZOLSoftwareImplStackBlur::BlurLines(TZOLPixel32* AColors, Integer ALength, Integer ALines,
                                          Integer AStep, Integer ALineStep, std::vector<Integer>& ANext) const
{
    const Integer R = FRadius;
    const Integer Last = ALength - 1;
    const Byte* Div = FDivTable.data();
    std::array<TZOLPixel32, 2 * MaxRadius + 1> Stack;
    for (Integer Line = 0; Line < ALines; ++Line) {
        TZOLPixel32* P = AColors + ptrdiff_t(Line) * ALineStep;
        TChannelSums Sum{}, In{}, Out{};
        for (Integer I = -R; I <= R; ++I) {
            const TZOLPixel32 Pixel = P[ptrdiff_t(std::clamp(I, 0, Last)) * AStep];
            Stack[size_t(I + R)] = Pixel;
            Sum += Lanes(Pixel) * FWeights[size_t(I + R)];
            (I > 0 ? In : Out) += Lanes(Pixel);
        }
        Integer StackPointer = R;
        for (Integer X = 0; X < ALength; ++X) {
            P[ptrdiff_t(X) * AStep] = {Div[Sum[0]], Div[Sum[1]], Div[Sum[2]], Div[Sum[3]]};
            Sum -= Out;
            TZOLPixel32& Oldest = Stack[size_t(FModTable[size_t(StackPointer - R + FWindowSize)])];
            Out -= Lanes(Oldest);
            // The clamped next positions are the same for every line.
            if (Line == 0) ANext[size_t(X)] = std::min(X + R + 1, Last) * AStep;
            Oldest = P[ANext[size_t(X)]];
            In += Lanes(Oldest);
            Sum += In;
            StackPointer = FModTable[size_t(StackPointer + 1)];
            const TZOLPixel32& Centre = Stack[size_t(StackPointer)];
            Out += Lanes(Centre);
            In -= Lanes(Centre);
        }
    }
}

// ---- TZOLBlurFilter ----

namespace {

using TCoreCache = TZOLValueCacheManager<Integer, TInterfacePtr<IZOLBlurFilterCore>>;

TInterfacePtr<IZOLBlurFilterCore> NewStackBlur(Integer ARadius)
{
    return TInterfacePtr<IZOLBlurFilterCore>(TZOLSoftwareImplStackBlur::Create(ARadius));
}

struct TBlurCores
{
    TZOLCriticalSection Lock{nullptr, u""};
    TZOLBlurFilter::TCoreFactory Factory = &NewStackBlur;
    std::unique_ptr<TCoreCache> Cache{TCoreCache::Create(8)};
};

TBlurCores& Cores()
{
    static TBlurCores Instance;
    return Instance;
}

TInterfacePtr<IZOLBlurFilterCore> CoreOfRadius(Integer ARadius)
{
    TBlurCores& C = Cores();
    const TZOLSectionLock Lock(C.Lock);
    TInterfacePtr<IZOLBlurFilterCore> Core;
    if (!C.Cache->TryGetValue(ARadius, Core)) {
        Core = C.Factory(ARadius);
        C.Cache->Add(ARadius, Core);
    }
    return Core;
}

} // namespace

TZOLBlurFilter::TZOLBlurFilter()
{
    SetRadius(DefaultRadius);
}

void TZOLBlurFilter::Apply(TZOLBaseDib& ADib)
{
    if (FSize > 0) FCore->Apply(ADib.Colors(), ADib.Width(), ADib.Height());
}

void TZOLBlurFilter::SetRadius(Integer AValue)
{
    AValue = std::clamp(AValue, 0, TZOLSoftwareImplStackBlur::MaxRadius);
    if (AValue == FRadius) return;
    FRadius = AValue;
    FCore.Reset();
    FCore = CoreOfRadius(AValue);
    FSize = FCore->GetSize();
}

void TZOLBlurFilter::SetCoreFactory(TCoreFactory AFactory)
{
    TBlurCores& C = Cores();
    const TZOLSectionLock Lock(C.Lock);
    C.Factory = AFactory;
    C.Cache.reset(TCoreCache::Create(8));
}

// ---- TZOLBaseDib ----

void TZOLBaseDib::Blur(Integer ARadius)
{
    if (Empty() || ARadius < 1) return;
    TZOLBlurFilter Filter;
    Filter.SetRadius(ARadius);
    Filter.Apply(*this);
}
