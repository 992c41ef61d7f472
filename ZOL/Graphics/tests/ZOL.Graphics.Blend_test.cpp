/*
 * Checks the software blend modes on two levels: single pixels against bytes worked out by hand,
 * and whole bitmaps against the same blend run another way. BlendOne wraps the procedure that
 * Funcs returns for a mode and serves both as a probe and as the reference for longer runs. A
 * blend overwrites its target, so tests that compare afterwards keep a copy of the original
 * pixels. Pixels are premultiplied, blue first, and random ones come from fixed seeds, so a
 * failure repeats.
 */
#include "ZOL.Graphics.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

// The casts matter: a Byte sent to a stream prints as a character, not as a number.
static std::ostream& operator<<(std::ostream& S, const TZOLPixel32& P)
{
    return S << "BGRA(" << int(P.B) << ", " << int(P.G) << ", " << int(P.R) << ", " << int(P.A) << ')';
}

namespace {

using enum TZOLBlendMode;
using TDibPtr = std::unique_ptr<TZOLDib>;

// The loops over every mode take their list from here, so a mode that is not listed goes unchecked
// by them.
constexpr TZOLBlendMode AllModes[] = {bmNormal,     bmMultiply, bmScreen,  bmOverlay, bmAddition, bmSubstract,
                                      bmDifference, bmDivide,   bmLighten, bmDarken,  bmGrayscale};

TDibPtr NewDib(Integer AWidth, Integer AHeight, TZOLPixel32 AFill = {})
{
    TDibPtr Dib(TZOLDib::Create(AWidth, AHeight));
    // The default fill is a fully transparent pixel, which tests rely on when they pass no colour.
    std::fill_n(Dib->Colors(), Dib->ColorCount(), AFill);
    return Dib;
}

// Premultiplied pixels of every kind: transparent, opaque and in between.
void FillRandom(TZOLBaseDib& ADib, unsigned ASeed)
{
    std::mt19937 Random(ASeed);
    for (Integer I = 0; I < ADib.ColorCount(); ++I) {
        TZOLPixel32 P = std::bit_cast<TZOLPixel32>(Cardinal(Random()));
        // A third of the pixels gets alpha 0, a third 255 and the rest keeps its random alpha.
        // This has to come before Premultiply, which scales the colours by the final alpha; a
        // colour byte above its alpha would not be a valid premultiplied pixel.
        if (const Cardinal Kind = Random() % 3; Kind < 2) P.A = Kind == 0 ? 0 : 255;
        TZOLColors::Premultiply(P);
        ADib.Colors()[I] = P;
    }
}

TZOLPixel32 BlendOne(TZOLBlendMode AMode, TZOLPixel32 ATarget, TZOLPixel32 ASource, Byte AAlpha = 255)
{
    const TDibPtr Target = NewDib(1, 1, ATarget);
    const TDibPtr Source = NewDib(1, 1, ASource);
    TZOLSoftwareImplBlendMode::Funcs(AMode)(*Target, *Source, AAlpha);
    return Target->Colors()[0];
}

// The value is used as it is, not multiplied by the alpha, so callers pass it already
// premultiplied.
TZOLPixel32 Grey(Byte AValue, Byte AAlpha = 255)
{
    return {AValue, AValue, AValue, AAlpha};
}

TEST(Blend, DifferentSizesAreRefusedInEveryMode)
{
    // One row of difference is enough to be refused. ADD_FAILURE, unlike FAIL, lets the loop go on
    // to the remaining modes.
    const TDibPtr Target = NewDib(10, 11);
    const TDibPtr Source = NewDib(10, 10);
    for (TZOLBlendMode Mode : AllModes) {
        try {
            TZOLSoftwareImplBlendMode::Funcs(Mode)(*Target, *Source, 255);
            ADD_FAILURE() << "no error for mode " << int(Mode);
        } catch (const EInvalidOperation& E) {
            EXPECT_EQ(E.Message(), u"Cannot blend DIBs with different sizes");
        }
    }
}

TEST(Blend, NormalCopiesAnOpaqueSourceAtFullOpacityAndNothingAtZero)
{
    const TZOLPixel32 Target{10, 20, 30, 40};
    const TZOLPixel32 Source{200, 100, 50, 255};
    // An opaque source at full opacity replaces the target's alpha too: 40 becomes 255.
    EXPECT_EQ(BlendOne(bmNormal, Target, Source, 255), Source);
    EXPECT_EQ(BlendOne(bmNormal, Target, Source, 0), Target);
    // Half of the source over a transparent target: the source at half its opacity.
    EXPECT_EQ(BlendOne(bmNormal, {}, Source, 128), (TZOLPixel32{100, 50, 25, 128}));
}

TEST(Blend, EachTableModeAppliesItsFormulaToOpaquePixels)
{
    struct TCase
    {
        TZOLBlendMode Mode;
        Byte S, D, Expected;
    };
    // S is the source and D the target. Multiply gives 100 * 200 >> 8 = 78 and screen 255 - (155 *
    // 55 >> 8) = 222. Overlay chooses its branch by the target: 2 * 100 * 100 >> 8 = 78 for the
    // dark one, 255 - (2 * 155 * 55 >> 8) = 189 for the light one. Subtraction takes source from
    // target and stops at 0, addition stops at 255. Divide gives 100 * 255 / 200 = 127 and avoids
    // a zero divisor by answering 255.
    const TCase Cases[] = {
        {bmMultiply, 100, 200, 78},   {bmScreen, 100, 200, 222},   {bmOverlay, 100, 200, 189},
        {bmOverlay, 100, 100, 78},    {bmAddition, 100, 200, 255}, {bmAddition, 100, 50, 150},
        {bmSubstract, 100, 200, 100}, {bmSubstract, 200, 100, 0},  {bmDifference, 200, 100, 100},
        {bmDivide, 200, 100, 127},    {bmDivide, 0, 100, 255},     {bmLighten, 100, 200, 200},
        {bmDarken, 100, 200, 100},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(BlendOne(C.Mode, Grey(C.D), Grey(C.S)), Grey(C.Expected)) << "mode " << int(C.Mode);
}

TEST(Blend, MultiplyByWhiteDarkensByAtMostOneStepAndByBlackGivesBlack)
{
    for (Integer D = 0; D < 256; ++D) {
        // The product is divided by 256, not 255, so white is not quite neutral: 255 becomes 254
        // and 1 becomes 0.
        EXPECT_EQ(BlendOne(bmMultiply, Grey(Byte(D)), Grey(255)), Grey(Byte(255 * D >> 8)));
        EXPECT_EQ(BlendOne(bmMultiply, Grey(Byte(D)), Grey(0)), Grey(0));
    }
}

// In numbers, the first case is (200 * 127 + 100 * 128) / 255 = 149.8, rounded to 150. In the
// last, 100 at alpha 128 is 199 unpremultiplied; lighten keeps 199 over 0, and premultiplying
// gives 100 again.
TEST(Blend, TheFormulaCountsAsFarAsTheTargetCoversThePixel)
{
    // Difference of 200 over a target 100 (premultiplied) at alpha 128: half the source as it is,
    // half the formula's 100, drawn opaque over the target.
    EXPECT_EQ(BlendOne(bmDifference, Grey(100, 128), Grey(200)), Grey(150));
    // Over a transparent target the source is drawn unchanged.
    EXPECT_EQ(BlendOne(bmDifference, {}, Grey(200)), Grey(200));
    // A half-transparent source is unpremultiplied for the formula and premultiplied again.
    EXPECT_EQ(BlendOne(bmLighten, Grey(0), Grey(100, 128)), Grey(100));
}

TEST(Blend, MultiplyGivesEachPixelWhatItGivesAlone)
{
    // Runs of four transparent, four opaque and four mixed target pixels under opaque and mixed sources:
    // the blend of whole rows and of one pixel at a time agree.
    const TDibPtr Target = NewDib(48, 1);
    const TDibPtr Source = NewDib(48, 1);
    FillRandom(*Target, 2);
    FillRandom(*Source, 3);
    for (Integer I = 0; I < 48; ++I) {
        // Raising alpha to 255 keeps a pixel validly premultiplied, since no colour byte can
        // exceed it. Transparent pixels are cleared as a whole below, because leftover colour
        // above alpha 0 would not be valid.
        if (I < 16) Source->Colors()[I].A = 255;
        if (I % 12 < 4)
            Target->Colors()[I] = {};
        else if (I % 12 < 8)
            Target->Colors()[I].A = 255;
    }
    const TDibPtr Before = NewDib(48, 1);
    Before->Assign(Target.get());
    TZOLSoftwareImplBlendMode::Funcs(bmMultiply)(*Target, *Source, 255);
    for (Integer I = 0; I < 48; ++I)
        EXPECT_EQ(Target->Colors()[I], BlendOne(bmMultiply, Before->Colors()[I], Source->Colors()[I])) << I;
}

TEST(Blend, RowsBlendedInPlaceGiveThePixelsOfThePackedBlend)
{
    // 46 x 3 pixels inside a 60 x 5 target: opaque rows (whole runs, a run of four and single pixels at
    // the end) and a row of every kind; nothing outside the rows changes.
    constexpr Integer Width = 46, Height = 3, Stride = 60, Left = 7, Top = 1;
    const TDibPtr Original = NewDib(Stride, 5);
    FillRandom(*Original, 4);
    const TDibPtr Source = NewDib(Width, Height);
    FillRandom(*Source, 5);
    for (Integer I = 0; I < Width * 2; ++I) {
        Source->Colors()[I].A = 255;
        Original->Colors()[(Top + I / Width) * Stride + Left + I % Width].A = 255;
    }
    for (TZOLBlendMode Mode : AllModes)
        for (Byte Alpha : {Byte(255), Byte(200)}) {
            const TDibPtr Target = NewDib(Stride, 5);
            Target->Assign(Original.get());
            // The target pointer is the first pixel of the region and its stride steps over the
            // pixels beside it; the source rows are packed.
            TZOLSoftwareImplBlendMode::BlendRows(Mode, Target->Colors() + Top * Stride + Left, Stride,
                                                 Source->Colors(), Width, Height, Alpha);
            // The reference: the same region cut out of the untouched original, then blended as a
            // bitmap of its own.
            const TDibPtr Packed = NewDib(Width, Height);
            for (Integer Y = 0; Y < Height; ++Y)
                std::copy_n(Original->Colors() + (Top + Y) * Stride + Left, Width,
                            Packed->Colors() + Y * Width);
            TZOLSoftwareImplBlendMode::Funcs(Mode)(*Packed, *Source, Alpha);
            for (Integer Y = 0; Y < 5; ++Y)
                for (Integer X = 0; X < Stride; ++X) {
                    const bool Inside = Y >= Top && Y < Top + Height && X >= Left && X < Left + Width;
                    const TZOLPixel32 Expected = Inside ? Packed->Colors()[(Y - Top) * Width + X - Left]
                                                        : Original->Colors()[Y * Stride + X];
                    // The loop covers the whole target, so a write outside the region shows up as
                    // well. ASSERT stops at the first wrong pixel instead of reporting thousands.
                    ASSERT_EQ(Target->Colors()[Y * Stride + X], Expected)
                        << "mode " << int(Mode) << ", alpha " << int(Alpha) << " at " << X << ", " << Y;
                }
        }
}

TEST(Blend, GrayscaleGreysTheTargetWhereTheSourceCoversIt)
{
    const TZOLPixel32 Red{0, 0, 255, 255};
    // Red at 255 contributes about 0.3 of its value, 76. The source's own black is not drawn; its
    // alpha alone decides how far the target turns grey.
    EXPECT_EQ(BlendOne(bmGrayscale, Red, Grey(0, 255)), Grey(76));
    EXPECT_EQ(BlendOne(bmGrayscale, Red, Grey(0, 0)), Red);
    // At 128 the grey adds 76 * 128 / 255 = 38 to each colour, and red keeps 255 * 127 / 255 = 127
    // of its own, 165 together.
    EXPECT_EQ(BlendOne(bmGrayscale, Red, Grey(0, 255), 128), (TZOLPixel32{38, 38, 165, 255}));
}

TEST(Blend, ATransparentSourcePixelNeverChangesTheTarget)
{
    const TDibPtr Target = NewDib(64, 4);
    FillRandom(*Target, 1);
    const TDibPtr Before = NewDib(64, 4);
    Before->Assign(Target.get());
    const TDibPtr Source = NewDib(64, 4);
    // The target is not refilled between modes, since none may change it; after a first failure
    // the later modes can fail along with it.
    for (TZOLBlendMode Mode : AllModes) {
        TZOLSoftwareImplBlendMode::Funcs(Mode)(*Target, *Source, 255);
        EXPECT_TRUE(Target->Equals(Before.get())) << "mode " << int(Mode);
    }
}

TEST(Blend, ChunksSplitThePixelsInOrderAndTheLastTakesTheRest)
{
    std::vector<TZOLPixel32> Target(1000 * 1000), Source(1000 * 1000);
    std::vector<TZOLSoftwareImplBlendMode::TChunk> Chunks(6);
    // The number of chunks is the size of the vector. 1000000 / 6 gives 166666 pixels each, and
    // the last takes 1000000 - 5 * 166666 = 166670, so no pixel is dropped.
    TZOLSoftwareImplBlendMode::SplitIntoChunks(Chunks, Target.data(), Source.data(), 1000 * 1000);
    for (size_t I = 0; I < Chunks.size(); ++I) {
        EXPECT_EQ(Chunks[I].Count, I < 5 ? 166666 : 166670);
        EXPECT_EQ(Chunks[I].Target, Target.data() + 166666 * I);
        EXPECT_EQ(Chunks[I].Source, Source.data() + 166666 * I);
    }
}

TEST(Blend, ALargeBlendOnThePoolGivesThePixelsOfBlendingInSmallStrips)
{
    // 1000 x 1000 is past the threshold; strips of 250 rows are below it.
    constexpr Integer Side = 1000, Rows = 250;
    const TDibPtr Source = NewDib(Side, Side);
    FillRandom(*Source, 2);
    const TDibPtr Original = NewDib(Side, Side);
    FillRandom(*Original, 3);
    const TDibPtr StripTarget = NewDib(Side, Rows);
    const TDibPtr StripSource = NewDib(Side, Rows);
    // One mode of each pixel procedure.
    for (TZOLBlendMode Mode : {bmNormal, bmOverlay, bmGrayscale}) {
        const TDibPtr Target = NewDib(Side, Side);
        Target->Assign(Original.get());
        TZOLSoftwareImplBlendMode::Funcs(Mode)(*Target, *Source, 200);
        for (Integer Y = 0; Y < Side; Y += Rows) {
            // This Assign takes a pointer, a width and a height, here 250 packed rows beginning at
            // row Y. Both the strips and the big target start from the same original, so any
            // difference comes from how the work was divided.
            StripTarget->Assign(Original->Colors() + Y * Side, Side, Rows);
            StripSource->Assign(Source->Colors() + Y * Side, Side, Rows);
            TZOLSoftwareImplBlendMode::Funcs(Mode)(*StripTarget, *StripSource, 200);
            EXPECT_TRUE(std::equal(StripTarget->Colors(), StripTarget->Colors() + Side * Rows,
                                   Target->Colors() + Y * Side))
                << "mode " << int(Mode) << ", rows from " << Y;
        }
    }
}

} // namespace
