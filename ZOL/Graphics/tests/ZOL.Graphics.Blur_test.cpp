/*
 * Compares the stack blur with a slow reference that spells out the weighted sums, then checks how
 * TZOLBlurFilter limits its radius and obtains its core. Cores come from a factory and a cache
 * shared by the filters, so the last test, which swaps the factory, has to put the stack blur
 * back. Expected bytes depend on truncation after each of the two passes, not just on the weights.
 */
#include "ZOL.Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

using TDibPtr = std::unique_ptr<TZOLDib>;

// Tests set only the pixels they care about and count on the others starting at zero.
TDibPtr NewDib(Integer AWidth, Integer AHeight)
{
    return TDibPtr(TZOLDib::Create(AWidth, AHeight));
}

// The blur written out: along each row, then each column, every byte becomes the sum of its
// neighbours within the radius weighted R + 1 - |i|, the edge pixels standing for those beyond,
// divided by (R + 1)^2 and truncated.
std::vector<TZOLPixel32> ReferenceBlur(std::vector<TZOLPixel32> APixels, Integer AWidth, Integer AHeight,
                                       Integer ARadius)
{
    // One routine serves both directions: AStep leads to the next pixel of a line and ALineStep to
    // the next line. Rows use 1 and the width, columns the same two swapped.
    const auto Pass = [&](Integer ALength, Integer ALines, Integer AStep, Integer ALineStep) {
        // Written to a copy, so the sums read neighbours that this pass has not blurred yet.
        std::vector<TZOLPixel32> Result = APixels;
        for (Integer Line = 0; Line < ALines; ++Line)
            for (Integer X = 0; X < ALength; ++X) {
                Integer Sums[4] = {};
                for (Integer I = -ARadius; I <= ARadius; ++I) {
                    const TZOLPixel32& P =
                        APixels[size_t(Line * ALineStep + std::clamp(X + I, 0, ALength - 1) * AStep)];
                    const Integer Weight = ARadius + 1 - std::abs(I);
                    Sums[0] += P.B * Weight;
                    Sums[1] += P.G * Weight;
                    Sums[2] += P.R * Weight;
                    Sums[3] += P.A * Weight;
                }
                // This is the sum of the weights: for radius 2, 1 + 2 + 3 + 2 + 1 = 9 = 3 * 3. At
                // radius 32 a sum reaches at most 255 * 1089, well within an Integer.
                const Integer Div = (ARadius + 1) * (ARadius + 1);
                Result[size_t(Line * ALineStep + X * AStep)] = {Byte(Sums[0] / Div), Byte(Sums[1] / Div),
                                                                Byte(Sums[2] / Div), Byte(Sums[3] / Div)};
            }
        // The second pass starts from the truncated bytes of the first, so the rounding loss adds
        // up in the same order as in the blur under test.
        APixels = Result;
    };
    Pass(AWidth, AHeight, 1, AWidth);
    Pass(AHeight, AWidth, AWidth, 1);
    return APixels;
}

TEST(StackBlur, OneWhitePixelSpreadsOverItsNeighboursWithRadiusOne)
{
    const TDibPtr Dib = NewDib(5, 5);
    // Index 12 is the centre, row 2, column 2. Weights 1, 2, 1 over 4 spread 255 along the row as
    // 63, 127, 63. Down the columns 127 becomes 31, 63, 31, and 63 becomes 15, 31, 15.
    Dib->Colors()[12] = {255, 255, 255, 255};
    Dib->Blur(1);
    const Byte Expected[5][5] = {
        {0, 0, 0, 0, 0}, {0, 15, 31, 15, 0}, {0, 31, 63, 31, 0}, {0, 15, 31, 15, 0}, {0, 0, 0, 0, 0}};
    for (Integer Y = 0; Y < 5; ++Y)
        for (Integer X = 0; X < 5; ++X) {
            const Byte E = Expected[Y][X];
            EXPECT_EQ(Dib->Colors()[Y * 5 + X], (TZOLPixel32{E, E, E, E})) << X << ", " << Y;
        }
}

TEST(StackBlur, GivesTheWeightedSumsWithTheEdgesRepeated)
{
    struct TCase
    {
        Integer Width, Height, Radius;
    };
    // Bitmaps narrower or lower than the window, single rows and columns, and the largest radius.
    const TCase Cases[] = {{1, 1, 3},   {7, 1, 2},    {1, 9, 4},  {3, 2, 32},
                           {40, 23, 5}, {70, 66, 32}, {17, 31, 1}};
    std::mt19937 Random(5);
    for (const TCase& C : Cases) {
        std::vector<TZOLPixel32> Pixels(size_t(C.Width * C.Height));
        // These pixels are not premultiplied, which does not matter here: each byte is blurred on
        // its own.
        for (TZOLPixel32& P : Pixels)
            P = std::bit_cast<TZOLPixel32>(Cardinal(Random()));
        const std::vector<TZOLPixel32> Expected = ReferenceBlur(Pixels, C.Width, C.Height, C.Radius);
        const auto Core = TInterfacePtr<IZOLBlurFilterCore>(TZOLSoftwareImplStackBlur::Create(C.Radius));
        // The core is called directly and blurs the array in place, so the reference is computed
        // beforehand.
        Core->Apply(Pixels.data(), C.Width, C.Height);
        EXPECT_TRUE(Pixels == Expected) << C.Width << " x " << C.Height << ", radius " << C.Radius;
    }
}

TEST(StackBlur, RadiusZeroAndEmptyBitmapsAreLeftAlone)
{
    const TDibPtr Dib = NewDib(3, 3);
    Dib->Colors()[4] = {9, 9, 9, 9};
    Dib->Blur(0);
    EXPECT_EQ(Dib->Colors()[4], (TZOLPixel32{9, 9, 9, 9}));
    TZOLBlurFilter Filter;
    Filter.SetRadius(0);
    EXPECT_EQ(Filter.Size(), 0);
    Filter.Apply(*Dib);
    EXPECT_EQ(Dib->Colors()[4], (TZOLPixel32{9, 9, 9, 9}));
    // A bitmap without pixels has no edge to repeat. Nothing is compared here; the calls just have
    // to return.
    const TDibPtr Empty = NewDib(0, 0);
    Empty->Blur(5);
    Filter.SetRadius(5);
    Filter.Apply(*Empty);
}

TEST(BlurFilter, TheRadiusIsLimitedAndASameRadiusKeepsTheCore)
{
    TZOLBlurFilter Filter;
    EXPECT_EQ(Filter.Radius(), 20);
    EXPECT_EQ(Filter.Size(), 20);
    // The radius is held between 0 and 32, so 40 becomes 32. Setting 32 afterwards is no change
    // and must keep the same core object.
    Filter.SetRadius(40);
    EXPECT_EQ(Filter.Radius(), 32);
    EXPECT_EQ(Filter.Size(), 32);
    const IZOLBlurFilterCore* Core = Filter.Core().get();
    Filter.SetRadius(32);
    EXPECT_EQ(Filter.Core().get(), Core);
    Filter.SetRadius(-3);
    EXPECT_EQ(Filter.Radius(), 0);
    EXPECT_EQ(Filter.Size(), 0);
}

TEST(BlurFilter, FiltersOfOneRadiusShareTheCachedCore)
{
    TZOLBlurFilter A, B;
    A.SetRadius(7);
    B.SetRadius(7);
    // Two filters that never met get one core object, so a core must not keep state belonging to a
    // single filter.
    EXPECT_EQ(A.Core().get(), B.Core().get());
}

// A core that records what it was asked to do.
class TRecordingCore : public TImplements<TInterfacedObject, IZOLBlurFilterCore>
{
    RTL_CLASS_INLINE(TRecordingCore, TInterfacedObject)
public:
    explicit TRecordingCore(Integer ARadius) : FRadius(ARadius) {}
    void Apply(TZOLPixel32* AColors, Integer AWidth, Integer AHeight) override
    {
        // Leaves the size it was given in the first blue byte: 4 x 2 gives 42. It needs at least
        // one pixel.
        AColors[0].B = Byte(AWidth * 10 + AHeight);
    }
    Integer GetSize() override { return FRadius; }

private:
    Integer FRadius;
};

TInterfacePtr<IZOLBlurFilterCore> NewRecordingCore(Integer ARadius)
{
    return TInterfacePtr<IZOLBlurFilterCore>(TRecordingCore::Create(ARadius));
}

TInterfacePtr<IZOLBlurFilterCore> NewStackBlur(Integer ARadius)
{
    return TInterfacePtr<IZOLBlurFilterCore>(TZOLSoftwareImplStackBlur::Create(ARadius));
}

TEST(BlurFilter, AnotherFactoryMakesTheCoresFromThenOn)
{
    TZOLBlurFilter Before;
    Before.SetRadius(3);
    // The factory is shared by all filters, so it stays in force until it is replaced; without the
    // reset below, later blurs would use the recording core.
    TZOLBlurFilter::SetCoreFactory(&NewRecordingCore);
    const TDibPtr Dib = NewDib(4, 2);
    // A stack blur core of radius 3 already exists from the filter above, yet 42 shows that the
    // new factory was asked, so the cache no longer answers for the old one. The earlier filter
    // keeps the core it holds.
    Dib->Blur(3);
    EXPECT_EQ(Dib->Colors()[0].B, 42);
    EXPECT_EQ(Before.Core()->GetSize(), 3);
    EXPECT_FALSE(dynamic_cast<TRecordingCore*>(Before.Core().get()));
    TZOLBlurFilter::SetCoreFactory(&NewStackBlur);
    // Clears the 42 left by the recording core; a real blur of an all-zero bitmap gives 0 again.
    Dib->Colors()[0] = {};
    Dib->Blur(3);
    EXPECT_EQ(Dib->Colors()[0].B, 0);
}

} // namespace
