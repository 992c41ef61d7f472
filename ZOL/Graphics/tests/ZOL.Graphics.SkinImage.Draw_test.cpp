/*
 * Checks how a skin image classes its frames as transparent, solid, opaque or translucent, how
 * drawing treats those classes, and how hit testing maps a point back through the same layout. The
 * tests paint small frames from a function of X and Y, draw them onto a DIB of one known colour,
 * then probe pixels or take InkBox, the bounds of what differs from that colour. Several compare
 * with a second DIB made by a direct fill, a blend or an unstretched draw. Frames are cut by
 * margins into nine parts or by tiled areas into five, and the probes sit next to the cuts.
 */
#include "ZOL.Graphics.SkinImage.h"

#include "ZOLGraphicsTestDib.h"
#include "ZOLSkinImageTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using enum TZOLSkinImageSizingMode;

constexpr TZOLPixel32 Clear{};
// Opaque takes red, green, blue, while a braced TZOLPixel32 lists blue first and alpha last: {0,
// 0, 255, 128} further down is half-transparent red, not blue.
constexpr TZOLPixel32 White = Opaque(255, 255, 255);
constexpr TZOLPixel32 Red = Opaque(220, 40, 40);
constexpr TZOLPixel32 Blue = Opaque(30, 60, 200);
constexpr TZOLPixel32 Green = Opaque(40, 170, 60);
constexpr TZOLPixel32 Yellow = Opaque(240, 200, 40);

// A 12 x 12 frame cut by margins of 3: red corners, blue edges, a centre painted by ACentre.
std::unique_ptr<TZOLSkinImage> NinePartImage(TZOLPixel32 ACentre)
{
    auto Image = MakeSkinImage(12, 12, [ACentre](Integer X, Integer Y) {
        // Columns and rows 0 to 2 and 9 to 11 are border, which leaves a 6 x 6 centre. Pixel (1,
        // 1) is border both ways and red, (1, 5) one way and blue, (5, 5) neither.
        const bool EdgeX = X < 3 || X >= 9, EdgeY = Y < 3 || Y >= 9;
        return EdgeX && EdgeY ? Red : EdgeX || EdgeY ? Blue : ACentre;
    });
    Image->SetMargins(TRect(3, 3, 3, 3));
    return Image;
}

TEST(SkinImageFrameStates, EachFrameIsClassifiedOnce)
{
    // Frames of 2 x 2: transparent, one colour at alpha 128, opaque colours, varying alpha, one alpha
    // below 255 under different colours.
    const TZOLPixel32 Frames[5][4] = {
        {Clear, Clear, Clear, Clear},
        {{0, 0, 255, 128}, {0, 0, 255, 128}, {0, 0, 255, 128}, {0, 0, 255, 128}},
        {Red, Blue, Red, Blue},
        {Red, {0, 0, 100, 100}, Red, Red},
        {{0, 0, 50, 100}, {0, 50, 0, 100}, {0, 0, 50, 100}, {0, 0, 50, 100}},
    };
    // The five frames lie side by side, so X / 2 picks the frame and the rest the pixel in it: (5,
    // 1) reads Frames[2][3], a blue one.
    auto Image =
        MakeSkinImage(10, 2, [&Frames](Integer X, Integer Y) { return Frames[X / 2][Y * 2 + X % 2]; });
    Image->SetFrameCount(5);
    Image->SetPremultiplied(true);
    EXPECT_EQ(Image->GetFrameInfo(0), zoSkinFrameTransparent);
    const Cardinal Solid = Image->GetFrameInfo(1);
    // A frame of one colour has no named state: the value is the colour itself, with alpha in the
    // top byte. Red comes back as the full 255, not scaled down by the alpha.
    EXPECT_EQ(Solid >> 24, 0x80u);
    EXPECT_EQ(TAlphaColor(Solid), zoMakeAlphaColor(128, 255, 0, 0));
    EXPECT_EQ(Image->GetFrameInfo(2), zoSkinFrameOpaque);
    EXPECT_EQ(Image->GetFrameInfo(3), zoSkinFrameTranslucent);
    // Equal alpha is not enough to count as solid: one green pixel among the red ones makes frame
    // 4 translucent.
    EXPECT_EQ(Image->GetFrameInfo(4), zoSkinFrameTranslucent);
    EXPECT_EQ(Image->FrameContentInfo(), Image->FrameInfo());
    EXPECT_TRUE(Image->HasAlpha());
}

TEST(SkinImageFrameStates, CentresInsideTheMarginsHaveStatesOfTheirOwn)
{
    const auto Hollow = NinePartImage(Clear);
    Hollow->SetPremultiplied(true);
    EXPECT_EQ(Hollow->GetFrameInfo(0), zoSkinFrameTranslucent);
    EXPECT_EQ(Hollow->FrameContentInfo()[0], zoSkinFrameTransparent);
    const auto Filled = NinePartImage(Green);
    // Three opaque colours make the frame opaque rather than solid, while its centre is one green
    // and reports that colour.
    EXPECT_EQ(Filled->GetFrameInfo(0), zoSkinFrameOpaque);
    EXPECT_EQ(TAlphaColor(Filled->FrameContentInfo()[0]), zoMakeAlphaColor(255, 40, 170, 60));
    // Margins beyond the frame scan nothing outside it.
    Filled->SetMargins(TRect(-50, -50, -50, -50));
    // Taken literally, margins of -50 give a content from -50 to 62 on a 12-pixel frame. It now
    // reports opaque instead of solid green, so the scan covered the whole frame, borders
    // included.
    EXPECT_EQ(Filled->GetFrameInfo(0), zoSkinFrameOpaque);
    EXPECT_EQ(Filled->FrameContentInfo()[0], zoSkinFrameOpaque);
}

TEST(SkinImageFrameStates, PixelsWithoutAlphaBecomeOpaqueWithMagentaTransparent)
{
    // Alpha is 0 in the whole picture, which is taken as having no alpha channel. Blue 255 with
    // red 255 is magenta and turns to zero; the other two pixels get alpha 255.
    const auto Image = MakeSkinImage(3, 1, [](Integer X, Integer) {
        return X == 0 ? TZOLPixel32{255, 0, 255, 0} : TZOLPixel32{10, 20, 30, 0};
    });
    EXPECT_TRUE(Image->HasAlpha());
    EXPECT_EQ(Image->Pixels()[0], Clear);
    EXPECT_EQ(Image->Pixels()[1], (TZOLPixel32{10, 20, 30, 255}));
    const auto NoMagenta = MakeSkinImage(2, 1, [](Integer, Integer) { return TZOLPixel32{10, 20, 30, 0}; });
    EXPECT_FALSE(NoMagenta->HasAlpha());
    EXPECT_EQ(NoMagenta->Pixels()[0].A, 255);
}

TEST(SkinImageDrawing, TransparentFramesDrawNothingAndSolidOnesFillWithTheirOwnAlpha)
{
    const auto Image = MakeSkinImage(4, 2, [](Integer X, Integer) {
        return X < 2 ? Clear : TZOLPixel32{0, 0, 200, 128};
    });
    Image->SetFrameCount(2);
    TTestDib Target(8, 8, White);
    Image->Draw(Target.Canvas(), TRect(0, 0, 8, 8), 0);
    EXPECT_EQ(Target.InkBox(White), TRect());
    // The constant alpha does not apply to a fill.
    Image->Draw(Target.Canvas(), TRect(1, 1, 5, 5), 1, Byte(100));
    EXPECT_EQ(Target.InkBox(White), TRect(1, 1, 5, 5));
    TTestDib Reference(8, 8, White);
    // The same fill made directly is the reference, so the check does not depend on how the blend
    // rounds. Its alpha is the frame's 128; mixing in the passed 100 would give a lighter red.
    zoFillRectAlpha(Reference.Canvas(), TRect(1, 1, 5, 5), zoMakeAlphaColor(128, 200, 0, 0));
    EXPECT_EQ(Target.At(2, 2), Reference.At(2, 2));
    // A centred solid frame keeps its size.
    Image->SetStretchMode(TZOLStretchMode::isCenter);
    TTestDib Centred(8, 8, White);
    Image->Draw(Centred.Canvas(), TRect(0, 0, 8, 8), 1);
    EXPECT_EQ(Centred.InkBox(White), TRect(3, 3, 5, 5));
}

TEST(SkinImageDrawing, NinePartsKeepTheBordersAndStretchTheCentre)
{
    const auto Image = NinePartImage(Green);
    TTestDib Target(40, 24, White);
    // The target is 36 x 20. Borders stay 3 pixels, columns 2 to 4 and 35 to 37, rows 2 to 4 and
    // 19 to 21, and the 6 x 6 centre grows to 30 x 14.
    Image->Draw(Target.Canvas(), TRect(2, 2, 38, 22), 0);
    Target.WritePng("skinimage-nine-parts");
    EXPECT_EQ(Target.InkBox(White), TRect(2, 2, 38, 22));
    const struct
    {
        Integer X, Y;
        TZOLPixel32 Expected;
    } Probes[] = {{2, 2, Red},     {4, 4, Red},    {5, 5, Green},  {35, 2, Red},   {37, 21, Red},
                  {5, 2, Blue},    {34, 4, Blue},  {2, 5, Blue},   {37, 18, Blue}, {20, 12, Green},
                  {34, 18, Green}, {35, 18, Blue}, {20, 19, Blue}, {20, 18, Green}};
    for (const auto& Probe : Probes)
        EXPECT_EQ(Target.At(Probe.X, Probe.Y), Probe.Expected) << Probe.X << "," << Probe.Y;
}

TEST(SkinImageDrawing, TranslucentNinePartTexturesKeepTheirCorners)
{
    // A 16 x 16 button: corners rounded with a radius of 5 (half-covered pixels on the rim), a vertical
    // gradient.
    const auto Button = MakeSkinImage(16, 16, [](Integer X, Integer Y) {
        // Clamping to 5..10 gives the nearest point of the inner square, and D2 is the squared
        // distance to it. (0, 0) has 25 + 25 = 50 and is transparent, (1, 2) has 16 + 9 = 25 and
        // is half covered, (2, 3) has 9 + 4 = 13 and is opaque.
        const Integer CX = X < 5 ? 5 : X > 10 ? 10 : X, CY = Y < 5 ? 5 : Y > 10 ? 10 : Y;
        const Integer D2 = (X - CX) * (X - CX) + (Y - CY) * (Y - CY);
        const Byte Alpha = D2 <= 16 ? 255 : D2 <= 25 ? 128 : 0;
        return TZOLPixel32{Byte(250 - 8 * Y), Byte(180 - 6 * Y), Byte(60 + 4 * Y), Alpha};
    });
    Button->SetMargins(TRect(5, 5, 5, 5));
    TTestDib Wide(120, 40, White), Tall(40, 100, White), Same(16, 16, White);
    Button->Draw(Wide.Canvas(), TRect(0, 0, 120, 40), 0);
    Button->Draw(Tall.Canvas(), TRect(0, 0, 40, 100), 0);
    Button->Draw(Same.Canvas(), TRect(0, 0, 16, 16), 0);
    Wide.WritePng("skinimage-button-wide");
    Tall.WritePng("skinimage-button-tall");
    for (Integer Y = 0; Y < 5; ++Y)
        for (Integer X = 0; X < 5; ++X) {
            // Same is drawn unstretched and serves as the reference. Corners keep 5 x 5 pixels, so
            // the last five columns of 120, from 115 on, match source columns 11 to 15.
            ASSERT_EQ(Wide.At(X, Y), Same.At(X, Y));
            ASSERT_EQ(Wide.At(115 + X, 35 + Y), Same.At(11 + X, 11 + Y));
            ASSERT_EQ(Tall.At(35 + X, Y), Same.At(11 + X, Y));
        }
    EXPECT_EQ(Wide.At(0, 0), White);
    EXPECT_EQ(Wide.At(60, 20).A, 255);
}

TEST(SkinImageDrawing, ATransparentCentreLeavesTheTargetUnderIt)
{
    const auto Image = NinePartImage(Clear);
    TTestDib Target(30, 30, Yellow);
    Image->Draw(Target.Canvas(), TRect(0, 0, 30, 30), 0);
    Target.WritePng("skinimage-nine-parts-hollow");
    EXPECT_EQ(Target.InkBox(Yellow), TRect(0, 0, 30, 30));
    // The border reaches all four sides, so the ink box is the full target whether or not the
    // centre was touched. This loop over 3..26 settles that.
    for (Integer Y = 3; Y < 27; ++Y)
        for (Integer X = 3; X < 27; ++X)
            ASSERT_EQ(Target.At(X, Y), Yellow) << X << "," << Y;
    EXPECT_EQ(Target.At(1, 15), Blue);
}

TEST(SkinImageDrawing, CentredNinePartsKeepTheCentreSizeAndShareTheRest)
{
    const auto Image = NinePartImage(Green);
    Image->SetStretchMode(TZOLStretchMode::isCenter);
    TTestDib Target(24, 12, White);
    // Across, blue covers 0 to 8, the centre 9 to 14 and blue again 15 to 23. Down, 12 rows equal
    // the frame height, so row 6 runs through the centre.
    Image->Draw(Target.Canvas(), TRect(0, 0, 24, 12), 0);
    Target.WritePng("skinimage-nine-parts-centred");
    // The centre stays 6 wide; the borders share 18 pixels in proportion (9 each).
    EXPECT_EQ(Target.At(8, 6), Blue);
    EXPECT_EQ(Target.At(9, 6), Green);
    EXPECT_EQ(Target.At(14, 6), Green);
    EXPECT_EQ(Target.At(15, 6), Blue);
}

TEST(SkinImageTiledAreas, FivePartsGiveTheAreasTheExtraLength)
{
    struct TCase
    {
        // The values are start and length of the first area, then of the second. {2, 4, 10, 4} on
        // 16 leaves fixed pieces of 2, 4 and 2, and 30 - 8 = 22 is split into 11 and 11. An area
        // of length 0 gets nothing: {2, 4, 10, 0} keeps 2, 4 and 6, and the first area takes 18.
        TZOLSkinImageTiledAreas Areas;
        std::vector<Integer> Lengths;
    };
    // Frame length 16, drawn 30 long.
    const TCase Cases[] = {
        {{2, 4, 10, 4}, {2, 11, 4, 11, 2}},
        {{2, 0, 10, 4}, {2, 0, 8, 18, 2}},
        {{2, 4, 10, 0}, {2, 18, 4, 0, 6}},
    };
    for (const TCase& Case : Cases) {
        for (const auto Mode :
             {TZOLSkinImageTiledAreasMode::tpmVertical, TZOLSkinImageTiledAreasMode::tpmHorizontal}) {
            const bool Vertical = Mode == TZOLSkinImageTiledAreasMode::tpmVertical;
            const TRect R = Vertical ? TRect(5, 10, 9, 40) : TRect(10, 5, 40, 9);
            TZOLTiledAreasParts Parts;
            zoCalculateTiledAreasParts(Parts, R, Case.Areas, Mode, 16);
            std::vector<Integer> Lengths;
            Integer Next = Vertical ? R.Top : R.Left;
            for (const TRect& Part : Parts) {
                // A part has to start where the one before ended, the first at the edge of R. As
                // the expected lengths add up to 30, the last ends at the far edge.
                EXPECT_EQ(Vertical ? Part.Top : Part.Left, Next);
                EXPECT_EQ(Vertical ? Part.Width() : Part.Height(), 4);
                Lengths.push_back(Vertical ? Part.Height() : Part.Width());
                Next = Vertical ? Part.Bottom : Part.Right;
            }
            EXPECT_EQ(Lengths, Case.Lengths) << Case.Areas.Tile1Width << "," << Case.Areas.Tile2Width;
        }
    }
}

TEST(SkinImageTiledAreas, DrawingStretchesOnlyTheAreas)
{
    // Bands of a 4 x 16 vertical frame: head 2, area 4, middle 4, area 4, tail 2.
    const TZOLPixel32 Bands[5] = {Red, Green, Blue, Yellow, Red};
    const Integer Band[16] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4};
    const auto Image = MakeSkinImage(4, 16, [&](Integer, Integer Y) { return Bands[Band[Y]]; });
    Image->SetTiledAreas({2, 4, 10, 4});
    Image->SetTiledAreasMode(TZOLSkinImageTiledAreasMode::tpmVertical);
    TTestDib Target(4, 30, White);
    Image->Draw(Target.Canvas(), TRect(0, 0, 4, 30), 0);
    Target.WritePng("skinimage-five-parts");
    const Integer Lengths[5] = {2, 11, 4, 11, 2};
    Integer Y = 0;
    for (Integer Part = 0; Part < 5; ++Part)
        for (Integer I = 0; I < Lengths[Part]; ++I, ++Y)
            ASSERT_EQ(Target.At(1, Y), Bands[Part]) << Y;
}

TEST(SkinImageTiling, ManyTilesGoThroughOneBitmapWithTheSameResult)
{
    const auto Image = MakeSkinImage(10, 10, [](Integer X, Integer Y) {
        return (X + Y) % 3 == 0 ? TZOLPixel32{0, 0, 128, 128} : NoisePixel(X, Y);
    });
    Image->SetStretchMode(TZOLStretchMode::isTile);
    TTestDib Direct(40, 40, White), ThroughBitmap(40, 40, White);
    Image->Draw(Direct.Canvas(), TRect(0, 0, 30, 30), 0, Byte(200));
    Image->Draw(ThroughBitmap.Canvas(), TRect(0, 0, 40, 40), 0, Byte(200));
    ThroughBitmap.WritePng("skinimage-tiles");
    EXPECT_EQ(Direct.InkBox(White), TRect(0, 0, 30, 30));
    EXPECT_EQ(ThroughBitmap.InkBox(White), TRect(0, 0, 40, 40));
    for (Integer Y = 0; Y < 30; ++Y)
        for (Integer X = 0; X < 30; ++X) {
            ASSERT_EQ(Direct.At(X, Y), ThroughBitmap.At(X, Y)) << X << "," << Y;
            // The tile is 10 x 10, so a diagonal step of 10 must repeat the picture; from 29 it
            // ends at 39, still inside the target.
            ASSERT_EQ(ThroughBitmap.At(X, Y), ThroughBitmap.At(X + 10, Y + 10)) << X << "," << Y;
        }
    // Opaque tiles at full opacity are copied.
    const auto Opaque = MakeSkinImage(10, 10, NoisePixel);
    Opaque->SetStretchMode(TZOLStretchMode::isTile);
    TTestDib Copied(25, 25, White);
    Opaque->Draw(Copied.Canvas(), TRect(0, 0, 25, 25), 0);
    EXPECT_EQ(Copied.At(24, 13), NoisePixel(4, 3));
}

TEST(SkinImageDrawing, ConstantAlphaBlendsOpaqueFramesAndDisabledFramesTurnGrey)
{
    const auto Image = MakeSkinImage(4, 4, NoisePixel);
    TZOLDib Pixels(4, 4);
    std::copy_n(Image->Pixels(), 16, Pixels.Colors());

    TTestDib Target(4, 4, White), Reference(4, 4, White);
    // The Byte cast marks the argument as the alpha. The other overload takes a bool in this
    // place, and a plain int would convert to either.
    Image->Draw(Target.Canvas(), TRect(0, 0, 4, 4), 0, Byte(128));
    Pixels.DrawBlend(Reference.Canvas(), TRect(0, 0, 4, 4), 128, false);
    for (Integer I = 0; I < 16; ++I)
        ASSERT_EQ(Target.At(I % 4, I / 4), Reference.At(I % 4, I / 4)) << I;

    TTestDib Disabled(4, 4, White), Grey(4, 4, White);
    Image->Draw(Disabled.Canvas(), TRect(0, 0, 4, 4), 0, false, Byte(255));
    // This greys Pixels in place, so it has to follow the blend above, which needs the original
    // colours.
    Pixels.MakeDisabled(false);
    Pixels.DrawBlend(Grey.Canvas(), TRect(0, 0, 4, 4), 255, false);
    Disabled.WritePng("skinimage-disabled");
    for (Integer I = 0; I < 16; ++I)
        ASSERT_EQ(Disabled.At(I % 4, I / 4), Grey.At(I % 4, I / 4)) << I;
    EXPECT_EQ(Disabled.At(1, 1).R, Disabled.At(1, 1).B);
}

TEST(SkinImageDrawing, DrawingOutsideTheClipDoesNothing)
{
    const auto Image = NinePartImage(Green);
    TTestDib Target(10, 10, White);
    zoIntersectClipRect(Target.DC(), TRect(0, 0, 5, 5));
    Image->Draw(Target.Canvas(), TRect(6, 6, 10, 10), 0);
    EXPECT_EQ(Target.InkBox(White), TRect());
}

TEST(SkinImageDrawing, TheSharedRendererServesOneThreadAtATime)
{
    // Runs to its end before either thread starts. The pixels are copied out because Target goes
    // away with the lambda.
    const auto Expected = [] {
        const auto Image = NinePartImage(Green);
        TTestDib Target(64, 48, White);
        Image->Draw(Target.Canvas(), TRect(0, 0, 64, 48), 0, Byte(200));
        return std::vector<TZOLPixel32>(Target.Dib().Colors(), Target.Dib().Colors() + 64 * 48);
    }();
    const auto Work = [&Expected](bool& AMatches) {
        const auto Image = NinePartImage(Green);
        TTestDib Target(64, 48);
        AMatches = true;
        for (Integer I = 0; I < 100; ++I) {
            // Drawing at alpha 200 blends with what is there, so the ground is set back to white
            // first; otherwise the second round would no longer match Expected.
            std::fill_n(Target.Dib().Colors(), 64 * 48, White);
            Image->Draw(Target.Canvas(), TRect(0, 0, 64, 48), 0, Byte(200));
            AMatches = AMatches && std::equal(Expected.begin(), Expected.end(), Target.Dib().Colors());
        }
    };
    bool First = false, Second = false;
    std::thread A(Work, std::ref(First)), B(Work, std::ref(Second));
    A.join();
    B.join();
    EXPECT_TRUE(First);
    EXPECT_TRUE(Second);
}

// ---- Hit testing ----

TEST(SkinImageHitTest, AlphaDecidesAgainstTheThreshold)
{
    const std::unique_ptr<TZOLSkinImage> Empty(TZOLSkinImage::Create());
    TZOLPixel32 Pixel = Red;
    // An image without pixels answers yes even for a point outside the rectangle. Pixel starts as
    // red to show that it is overwritten.
    EXPECT_TRUE(Empty->HitTest(TRect(0, 0, 4, 4), 50, 50, 0, 255, &Pixel));
    EXPECT_EQ(Pixel, Clear);

    // Alpha 127 on the left half, 128 on the right, drawn twice as large.
    const auto Image = MakeSkinImage(4, 4, [](Integer X, Integer) {
        return X < 2 ? TZOLPixel32{0, 0, 127, 127} : TZOLPixel32{0, 0, 128, 128};
    });
    const TRect R(10, 10, 18, 18);
    // 8 pixels show 4 columns: 11 is offset 1 and column 0, 15 is offset 5 and column 2. A hit
    // needs alpha at or above the threshold, so 127 fails against 128 but passes against 127.
    EXPECT_FALSE(Image->HitTest(R, 11, 11, 0, 128));
    EXPECT_TRUE(Image->HitTest(R, 11, 11, 0, 127));
    EXPECT_TRUE(Image->HitTest(R, 15, 11, 0, 128, &Pixel));
    EXPECT_EQ(Pixel, (TZOLPixel32{0, 0, 128, 128}));
    EXPECT_FALSE(Image->HitTest(R, 18, 11, 0, 0));
    EXPECT_FALSE(Image->HitTest(R, 9, 11, 0, 0));
    // Another frame index means frame 0.
    EXPECT_TRUE(Image->HitTest(R, 15, 11, 7, 128));
}

TEST(SkinImageHitTest, PointsMapThroughTheSameParts)
{
    const auto Hollow = NinePartImage(Clear);
    const TRect R(0, 0, 30, 30);
    TZOLPixel32 Pixel;
    EXPECT_FALSE(Hollow->HitTest(R, 15, 15, 0, 1));
    EXPECT_TRUE(Hollow->HitTest(R, 1, 15, 0, 255, &Pixel));
    EXPECT_EQ(Pixel, Blue);
    EXPECT_TRUE(Hollow->HitTest(R, 29, 29, 0, 255, &Pixel));
    EXPECT_EQ(Pixel, Red);
    EXPECT_TRUE(Hollow->HitTest(R, 15, 28, 0, 255, &Pixel));
    EXPECT_EQ(Pixel, Blue);

    // Tiled areas: the middle band of a 16-high frame keeps its place in the middle of 30.
    const auto Banded =
        MakeSkinImage(2, 16, [](Integer, Integer Y) { return Y >= 6 && Y < 10 ? Red : Clear; });
    Banded->SetTiledAreas({2, 4, 10, 4});
    Banded->SetTiledAreasMode(TZOLSkinImageTiledAreasMode::tpmVertical);
    const TRect Tall(0, 0, 2, 30);
    // The areas map with rounding: 11 of 2..13 lands on row 5, 12 already on row 6.
    EXPECT_FALSE(Banded->HitTest(Tall, 0, 11, 0, 1));
    // The first area shrinks 11 rows to 4. Row 11 is offset 9, and 9 * 4 / 11 = 3.27 rounds to 3,
    // row 5; row 12 gives 3.64, which rounds to 4, row 6, already red.
    EXPECT_TRUE(Banded->HitTest(Tall, 0, 12, 0, 1));
    EXPECT_TRUE(Banded->HitTest(Tall, 0, 13, 0, 1));
    // The fixed middle shows frame rows 6 to 9 at 13 to 16; 17 begins the second area at row 10,
    // which is clear.
    EXPECT_TRUE(Banded->HitTest(Tall, 0, 16, 0, 1));
    EXPECT_FALSE(Banded->HitTest(Tall, 0, 17, 0, 1));
}

} // namespace
