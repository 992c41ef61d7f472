/*
 * Checks a Cairo renderer by painting on bitmaps and comparing pixels, sizes and error messages.
 * The fixture opens a paint stage on a 24 x 24 bitmap before each test and closes it afterwards if
 * the test has not done so. Images, paths and attributes are created by a render, handed back as
 * owning pointers and usable only with the render that made them. The tests after the fixture's
 * cover the canvas that nests paint stages under a lock, the shared render, and the static
 * resource cache, which keeps its state between calls and is therefore flushed first.
 */
#include "ZOL.Graphics.Ex.Cairo.h"

#include "ZOLGraphicsTestDib.h"

#include "Graphics.Drawing.h"
#include "Graphics.Font.h"
#include "Graphics.Graphic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr TZOLPixel32 Clear{};
constexpr TZOLPixel32 Red = Opaque(255, 0, 0);
constexpr TAlphaColor RedColor = zoMakeAlphaColor(255, 255, 0, 0);

// A render painting on a cleared bitmap for the test's life.
class CairoRender : public testing::Test
{
protected:
    CairoRender() : Target(24, 24) { Render->BeginPaint(Target.DC()); }
    ~CairoRender() override
    {
        // Many tests end the stage themselves before reading pixels, and some replace it by
        // another one, so the state is asked for first.
        if (Render->IsPainting()) Render->EndPaint();
    }

    // A 3 x 3 image of distinct opaque colours: pixel (x, y) has red 10 + x, green 10 + y.
    std::unique_ptr<TZOL2DRenderImage> ThreeByThree()
    {
        for (Integer Y = 0; Y < 3; ++Y)
            for (Integer X = 0; X < 3; ++X)
                Pixels[size_t(Y * 3 + X)] = Opaque(Byte(10 + X), Byte(10 + Y), 0);
        return std::unique_ptr<TZOL2DRenderImage>(Render->CreateImage(
            Pixels, 3, 3, TAlphaFormat::afPremultiplied, TZOL2DRenderImageOwnership::ioReference));
    }

    TTestDib Target;
    // Declared after Target and so destroyed before it, while the device context it painted on
    // still exists.
    std::unique_ptr<TZOLCairoRender> Render{TZOLCairoRender::Create()};
    // Backs the image of ThreeByThree, which refers to this memory instead of copying it, so it
    // has to outlive that image.
    TZOLPixel32 Pixels[9];
};

TEST_F(CairoRender, FillsWholePixelRectanglesExactly)
{
    // Right and bottom are exclusive: columns 2 to 5 and rows 3 to 4 are filled, with no partly
    // covered pixels around them.
    Render->FillRectangle(TRect(2, 3, 6, 5), RedColor);
    Render->FillRectangle(TRect(10, 10, 12, 12), zoMakeAlphaColor(128, 0, 0, 255));
    Render->EndPaint();
    Target.WritePng("cairo-fill");
    EXPECT_EQ(Target.InkBox(Clear), TRect(2, 3, 12, 12));
    EXPECT_EQ(Target.Picture(Clear, Red, TRect(1, 2, 7, 6)),
              (std::vector<std::string>{"......", ".####.", ".####.", "......"}));
    EXPECT_EQ(Target.At(10, 10), (TZOLPixel32{128, 0, 0, 128}));
    EXPECT_EQ(Target.At(11, 11), (TZOLPixel32{128, 0, 0, 128}));
    EXPECT_EQ(Target.At(12, 11), Clear);
}

TEST_F(CairoRender, RectangleOutlineCoversItsFirstToItsLastPixel)
{
    // Cairo centres a stroke on its path, so a one-pixel line on whole coordinates would straddle
    // two pixels. The outline has to land on columns and rows 0 and 9 instead, leaving 10
    // untouched.
    Render->DrawRectangle(TRect(0, 0, 10, 10), RedColor, 1, TZOL2DRenderStrokeStyle::ssSolid);
    Render->EndPaint();
    Target.WritePng("cairo-outline");
    EXPECT_EQ(Target.Picture(Clear, Red, TRect(0, 0, 11, 11)),
              (std::vector<std::string>{"##########.", "#........#.", "#........#.", "#........#.",
                                        "#........#.", "#........#.", "#........#.", "#........#.",
                                        "#........#.", "##########.", "..........."}));
}

TEST_F(CairoRender, InvalidColoursDrawNothing)
{
    // Each entry takes the colour as its argument, so the loop below can run the whole list with
    // claNone and with claDefault. One stray pixel from any of them makes the final ink box
    // non-empty.
    const std::vector<std::function<void(TAlphaColor)>> Operations = {
        [&](TAlphaColor C) { Render->FillRectangle(TRect(0, 0, 20, 20), C); },
        [&](TAlphaColor C) {
            Render->DrawRectangle(TRect(0, 0, 20, 20), C, 2, TZOL2DRenderStrokeStyle::ssSolid);
        },
        [&](TAlphaColor C) { Render->FillEllipse(TRect(0, 0, 20, 20), C); },
        [&](TAlphaColor C) {
            Render->DrawEllipse(TRect(0, 0, 20, 20), C, 2, TZOL2DRenderStrokeStyle::ssSolid);
        },
        [&](TAlphaColor C) { Render->DrawLine(0, 0, 20, 20, C, 3, TZOL2DRenderStrokeStyle::ssSolid); },
        [&](TAlphaColor C) {
            const TPoint Points[] = {{0, 0}, {20, 0}, {0, 20}};
            Render->Polygon(Points, C, C, 2, TZOL2DRenderStrokeStyle::ssSolid);
            Render->DrawCurve(C, Points, 0.5f, 2);
            Render->FillCurve(C, Points, 0.5f);
        },
        [&](TAlphaColor C) {
            const std::unique_ptr<TZOL2DRenderPath> Path(Render->CreatePath());
            Path->AddRoundRect(TRectF(0, 0, 20, 20), 4, 4);
            Render->FillPath(Path.get(), C);
            Render->DrawPath(Path.get(), C, 2, TZOL2DRenderStrokeStyle::ssSolid);
        },
        [&](TAlphaColor C) {
            const std::unique_ptr<TFont> Font(TFont::Create());
            Render->DrawText(u"Text", TRect(0, 0, 20, 20), C, Font.get(), TAlignment::taLeftJustify,
                             TVerticalAlignment::taAlignTop, false);
        },
    };
    for (const TAlphaColor Color : {claNone, claDefault})
        for (const auto& Draw : Operations)
            Draw(Color);
    Render->EndPaint();
    EXPECT_EQ(Target.InkBox(Clear), TRect());
}

TEST_F(CairoRender, PolygonsNeedTwoPoints)
{
    // A single point gives neither an outline nor a fill, although the colour is valid.
    const TPoint One[] = {{2, 2}};
    const TPoint Two[] = {{2, 2}, {12, 2}};
    Render->DrawPolygon(One, RedColor, 1, TZOL2DRenderStrokeStyle::ssSolid);
    Render->FillPolygon(One, RedColor);
    EXPECT_EQ(Target.InkBox(Clear), TRect());
    Render->DrawPolygon(Two, RedColor, 1, TZOL2DRenderStrokeStyle::ssSolid);
    Render->EndPaint();
    // The two-point polygon is a line from x = 2 up to but not including 12, one row high.
    EXPECT_EQ(Target.InkBox(Clear), TRect(2, 2, 12, 3));
}

TEST_F(CairoRender, TheOriginIsSubtractedFromPathsAndShapes)
{
    struct TCase
    {
        TPoint Origin;
        TRect Expected;
    };
    // Shifting one axis at a time would expose swapped coordinates: origin (5, 0) moves 10..18 to
    // 5..13 and leaves the rows alone, origin (0, 5) moves rows 10..16 to 5..11.
    for (const TCase& Case : {TCase{{5, 0}, TRect(5, 10, 13, 16)}, TCase{{0, 5}, TRect(10, 5, 18, 11)}}) {
        // Wiped before each shape, so that the ink box belongs to that shape and not to the one
        // before.
        std::fill_n(Target.Dib().Colors(), Target.Dib().ColorCount(), Clear);
        // The origin replaces the former one and does not add to it: in the second round the shape
        // is back at x = 10.
        Render->RestoreWindowOrg(Case.Origin);
        const std::unique_ptr<TZOL2DRenderPath> Path(Render->CreatePath());
        Path->AddRect(TRectF(10, 10, 18, 16));
        Render->FillPath(Path.get(), RedColor);
        EXPECT_EQ(Target.InkBox(Clear), Case.Expected);
        std::fill_n(Target.Dib().Colors(), Target.Dib().ColorCount(), Clear);
        Render->FillRectangle(TRect(10, 10, 18, 16), RedColor);
        EXPECT_EQ(Target.InkBox(Clear), Case.Expected);
    }
}

TEST_F(CairoRender, TilingRepeatsTheSourceAndCutsTheLastRowAndColumn)
{
    const auto Image = ThreeByThree();
    // Ten pixels take three whole tiles of three and one pixel of a fourth, in both directions.
    Render->TileImage(Image.get(), TRect(2, 2, 12, 12), TRect(0, 0, 3, 3), nullptr);
    Render->EndPaint();
    Target.WritePng("cairo-tile");
    EXPECT_EQ(Target.InkBox(Clear), TRect(2, 2, 12, 12));
    for (Integer Y = 2; Y < 12; ++Y)
        for (Integer X = 2; X < 12; ++X)
            ASSERT_EQ(Target.At(X, Y), Opaque(Byte(10 + (X - 2) % 3), Byte(10 + (Y - 2) % 3), 0))
                << X << ", " << Y;
}

TEST_F(CairoRender, TilingThroughTheBaseDrawsTheSameAsOneFill)
{
    const auto Image = ThreeByThree();
    const std::unique_ptr<TZOL2DRenderImageAttributes> Attributes(Render->CreateImageAttributes());
    Attributes->SetAlpha(128);
    Render->TileImage(Image.get(), TRect(2, 2, 12, 12), TRect(0, 0, 3, 3), Attributes.get());
    TTestDib Reference(24, 24);
    const std::unique_ptr<TZOLCairoRender> Other(TZOLCairoRender::Create());
    Other->BeginPaint(Reference.DC());
    // The image and the attributes are created again from the second render, because a render
    // ignores resources that belong to another one.
    const auto OtherImage = std::unique_ptr<TZOL2DRenderImage>(Other->CreateImage(
        Pixels, 3, 3, TAlphaFormat::afPremultiplied, TZOL2DRenderImageOwnership::ioReference));
    const std::unique_ptr<TZOL2DRenderImageAttributes> OtherAttributes(Other->CreateImageAttributes());
    OtherAttributes->SetAlpha(128);
    // The qualified name bypasses virtual dispatch and runs the base class's tiling, whose pixels
    // must equal those of the normal call above.
    Other->TZOL2DRender::TileImage(OtherImage.get(), TRect(2, 2, 12, 12), TRect(0, 0, 3, 3),
                                   OtherAttributes.get());
    Other->EndPaint();
    Render->EndPaint();
    EXPECT_TRUE(Target.Dib().Equals(&Reference.Dib()));
    // Pixel (11, 11) is offset 9 from the corner, and 9 % 3 = 0 selects source pixel (0, 0) with
    // red and green 10. At alpha 128 these become 10 * 128 / 255 = 5. A wrong value here would
    // mean that both ways agree on a wrong result.
    EXPECT_EQ(Target.At(11, 11), (TZOLPixel32{0, 5, 5, 128}));
}

TEST_F(CairoRender, StretchedEdgesKeepTheirOpacity)
{
    const TZOLPixel32 Source[4] = {Red, Red, Red, Red};
    const std::unique_ptr<TZOL2DRenderImage> Image(Render->CreateImage(const_cast<TZOLPixel32*>(Source), 2, 2,
                                                                       TAlphaFormat::afPremultiplied,
                                                                       TZOL2DRenderImageOwnership::ioCopy));
    // Enlarging 2 x 2 pixels to 20 x 20 interpolates between neighbours. If the transparent
    // surroundings of the image were mixed in, the outer pixels would fade, so the four corners
    // are compared with full red.
    Render->DrawImage(Image.get(), TRect(1, 1, 21, 21), 255);
    Render->EndPaint();
    EXPECT_EQ(Target.InkBox(Clear), TRect(1, 1, 21, 21));
    for (const TPoint P : {TPoint{1, 1}, TPoint{20, 1}, TPoint{1, 20}, TPoint{20, 20}, TPoint{10, 10}})
        EXPECT_EQ(Target.At(P.X, P.Y), Red) << P.X << ", " << P.Y;
}

TEST_F(CairoRender, ResourcesOfAnotherRenderOrReleasedOnesAreIgnored)
{
    const std::unique_ptr<TZOLCairoRender> Other(TZOLCairoRender::Create());
    const auto Foreign = std::unique_ptr<TZOL2DRenderImage>(
        Other->CreateImage(Pixels, 3, 3, TAlphaFormat::afIgnored, TZOL2DRenderImageOwnership::ioCopy));
    const auto Own = ThreeByThree();
    // Release detaches the image from its render but leaves the object alive: it can still be
    // passed around, with no owner and owner id 0.
    Own->Release();
    // The foreign and the released image take the same calls, which have to return without drawing
    // and without raising.
    for (TZOL2DRenderImage* Image : {Foreign.get(), Own.get()}) {
        Render->DrawImage(Image, TRect(0, 0, 3, 3), 255);
        Render->TileImage(Image, TRect(0, 0, 9, 9), TRect(0, 0, 3, 3), nullptr);
    }
    const std::unique_ptr<TZOL2DRenderPath> Path(Other->CreatePath());
    Path->AddRect(TRectF(0, 0, 5, 5));
    Render->FillPath(Path.get(), RedColor);
    Render->EndPaint();
    EXPECT_EQ(Target.InkBox(Clear), TRect());
    EXPECT_EQ(Own->Owner(), nullptr);
    EXPECT_EQ(Own->OwnerId(), 0);
}

TEST_F(CairoRender, TintKeepsTheImagesAlphaScaledByTheAttributes)
{
    // Opaque, half and no alpha, premultiplied.
    TZOLPixel32 Source[3] = {Opaque(0, 0, 255), {0, 128, 0, 128}, Clear};
    const std::unique_ptr<TZOL2DRenderImage> Image(Render->CreateImage(
        Source, 3, 1, TAlphaFormat::afPremultiplied, TZOL2DRenderImageOwnership::ioReference));
    const std::unique_ptr<TZOL2DRenderImageAttributes> Attributes(Render->CreateImageAttributes());
    // The tint's own alpha of 10 has no effect: an opaque source pixel comes out as opaque red,
    // and a half transparent one as half transparent red.
    Attributes->SetTintColor(zoMakeAlphaColor(10, 255, 0, 0));
    Render->DrawImage(Image.get(), TRect(0, 0, 3, 1), TRect(0, 0, 3, 1), Attributes.get());
    Attributes->SetAlpha(128);
    Render->DrawImage(Image.get(), TRect(0, 1, 3, 2), TRect(0, 0, 3, 1), Attributes.get());
    Render->EndPaint();
    EXPECT_EQ(Target.At(0, 0), Red);
    EXPECT_EQ(Target.At(1, 0), (TZOLPixel32{0, 0, 128, 128}));
    EXPECT_EQ(Target.At(2, 0), Clear);
    EXPECT_EQ(Target.At(0, 1), (TZOLPixel32{0, 0, 128, 128}));
    // Both alphas multiply: 128 * 128 / 255 is about 64, with a tolerance of 1 for rounding.
    EXPECT_NEAR(Target.At(1, 1).A, 64, 1);
}

TEST_F(CairoRender, ImagesOfEveryAlphaFormatDrawPremultiplied)
{
    struct TCase
    {
        TAlphaFormat Format;
        TZOLPixel32 Given;
        TZOLPixel32 Drawn;
    };
    // Defined alpha means straight colours, which are multiplied on the way in: 200 * 128 / 255 =
    // 100. Ignored alpha replaces the 7 by 255 and keeps the colour as it is.
    const TCase Cases[] = {
        {TAlphaFormat::afPremultiplied, {0, 0, 100, 128}, {0, 0, 100, 128}},
        {TAlphaFormat::afDefined, {0, 0, 200, 128}, {0, 0, 100, 128}},
        {TAlphaFormat::afIgnored, {0, 0, 200, 7}, {0, 0, 200, 255}},
    };
    for (const TCase& Case : Cases)
        for (const auto Ownership :
             {TZOL2DRenderImageOwnership::ioCopy, TZOL2DRenderImageOwnership::ioReference,
              TZOL2DRenderImageOwnership::ioTake}) {
            auto* Bits = static_cast<TZOLPixel32*>(std::malloc(sizeof(TZOLPixel32)));
            *Bits = Case.Given;
            const std::unique_ptr<TZOL2DRenderImage> Image(
                Render->CreateImage(Bits, 1, 1, Case.Format, Ownership));
            // Two of the three expected pixels are half transparent and would blend with the
            // result of the previous round if it were still there.
            Target.At(0, 0) = Clear;
            Render->DrawImage(Image.get(), TRect(0, 0, 1, 1), 255);
            EXPECT_EQ(Target.At(0, 0), Case.Drawn) << int(Case.Format) << " " << int(Ownership);
            // With ioTake the block now belongs to the image, and freeing it here as well would
            // free it twice.
            if (Ownership != TZOL2DRenderImageOwnership::ioTake) std::free(Bits);
        }
}

TEST_F(CairoRender, CopiedImagesKeepTheirPixelsReferencedOnesFollowTheCaller)
{
    TZOLPixel32 Source = Red;
    const std::unique_ptr<TZOL2DRenderImage> Copy(Render->CreateImage(
        &Source, 1, 1, TAlphaFormat::afPremultiplied, TZOL2DRenderImageOwnership::ioCopy));
    const std::unique_ptr<TZOL2DRenderImage> Reference(Render->CreateImage(
        &Source, 1, 1, TAlphaFormat::afPremultiplied, TZOL2DRenderImageOwnership::ioReference));
    // Changed after both images exist and before either is drawn, so the difference between them
    // can only come from their ownership mode.
    Source = Opaque(0, 255, 0);
    Render->DrawImage(Copy.get(), TRect(0, 0, 1, 1), 255);
    Render->DrawImage(Reference.get(), TRect(1, 0, 2, 1), 255);
    Render->EndPaint();
    EXPECT_EQ(Target.At(0, 0), Red);
    EXPECT_EQ(Target.At(1, 0), Opaque(0, 255, 0));
}

TEST_F(CairoRender, CheckerCellsStartAtTheOrigin)
{
    // The cell at the corner gets the second colour, blue, shown as "+"; the first colour starts
    // at the next cell, two pixels on.
    Render->FillHatchRectangle(TRect(0, 0, 8, 4), RedColor, zoMakeAlphaColor(255, 0, 0, 255), 2);
    Render->EndPaint();
    EXPECT_EQ(Target.Picture(Clear, Red, TRect(0, 0, 8, 4)),
              (std::vector<std::string>{"++##++##", "++##++##", "##++##++", "##++##++"}));
}

TEST_F(CairoRender, GradientsRunFromTheFirstColourToTheSecond)
{
    Render->FillRectangleByGradient(TRect(0, 0, 20, 4), RedColor, zoMakeAlphaColor(255, 0, 0, 255), false);
    Render->FillRectangleByGradient(TRect(0, 4, 4, 24), RedColor, zoMakeAlphaColor(255, 0, 0, 255), true);
    Render->EndPaint();
    Target.WritePng("cairo-gradient");
    EXPECT_EQ(Target.InkBox(Clear), TRect(0, 0, 20, 24));
    // Over 20 pixels each step changes a channel by about 255 / 20, or 13, so neighbours must
    // differ strictly. Row 0 lies outside the vertical gradient, which starts at row 4.
    for (Integer X = 1; X < 20; ++X) {
        EXPECT_LT(Target.At(X, 0).R, Target.At(X - 1, 0).R);
        EXPECT_GT(Target.At(X, 0).B, Target.At(X - 1, 0).B);
        EXPECT_EQ(Target.At(X, 0).A, 255);
    }
    // A colour taken at the first pixel's centre is already 0.5 / 20 of the way along, about 249
    // and not 255, hence a bound in place of an exact value.
    EXPECT_GT(Target.At(0, 0).R, 220);
    EXPECT_GT(Target.At(19, 0).B, 220);
    EXPECT_GT(Target.At(0, 4).R, Target.At(0, 23).R);
}

TEST_F(CairoRender, AntialiasedRoundRectanglesFillTheirStraightEdgesExactly)
{
    const std::unique_ptr<TZOL2DRenderPath> Path(Render->CreatePath());
    Path->AddRoundRect(TRectF(2, 2, 22, 22), 5, 5);
    Render->SetGeometrySmoothing(TZOLBoolean::True);
    Render->SetImagePixelOffset(1);
    Render->FillPath(Path.get(), RedColor);
    Render->EndPaint();
    Target.WritePng("cairo-roundrect");
    // Smoothing must not blur the straight sides: they lie on whole pixels, so the box ends
    // exactly at the path's rectangle.
    EXPECT_EQ(Target.InkBox(Clear), TRect(2, 2, 22, 22));
    EXPECT_EQ(Target.At(12, 2), Red);
    EXPECT_EQ(Target.At(21, 12), Red);
    EXPECT_EQ(Target.At(2, 2), Clear);
    // Partly covered at the corner's curve.
    const Byte Edge = Target.At(2, 4).A;
    // The corner's circle has its centre at (7, 7) and radius 5. Halfway down row 4 it crosses x =
    // 7 - 4.33 = 2.67, so roughly a third of pixel (2, 4) is covered.
    EXPECT_GT(Edge, 0);
    EXPECT_LT(Edge, 255);
}

TEST_F(CairoRender, SmoothingOffDrawsWithoutPartialPixels)
{
    // An ellipse and a diagonal have edges that cut through pixels, which is where smoothing would
    // leave intermediate values. The test never turns smoothing on, so it relies on the state a
    // new render starts with.
    Render->FillEllipse(TRect(2, 2, 22, 22), RedColor);
    Render->DrawLine(0, 23, 23, 0, RedColor, 1, TZOL2DRenderStrokeStyle::ssSolid);
    Render->EndPaint();
    Target.WritePng("cairo-aliased");
    for (Integer I = 0; I < Target.Dib().ColorCount(); ++I)
        ASSERT_TRUE(Target.Dib().Colors()[I] == Clear || Target.Dib().Colors()[I] == Red) << I;
}

TEST_F(CairoRender, DashedLinesLeaveGaps)
{
    // Dash lengths are multiples of the line width. A dash is three widths on and one off, so at
    // width 1 the row repeats every four pixels.
    Render->DrawLine(0, 2, 24, 2, RedColor, 1, TZOL2DRenderStrokeStyle::ssDash);
    // A dot is one width on and one off, here two pixels each. The line is two pixels thick around
    // y = 5 and covers rows 4 and 5, of which row 4 is read below.
    Render->DrawLine(0, 5, 24, 5, RedColor, 2, TZOL2DRenderStrokeStyle::ssDot);
    Render->EndPaint();
    EXPECT_EQ(Target.Picture(Clear, Red, TRect(0, 2, 24, 3))[0], "###.###.###.###.###.###.");
    EXPECT_EQ(Target.Picture(Clear, Red, TRect(0, 4, 24, 5))[0], "##..##..##..##..##..##..");
}

TEST_F(CairoRender, CurvesPassThroughTheirPoints)
{
    const TPoint Points[] = {{2, 20}, {12, 4}, {22, 20}};
    Render->DrawCurve(RedColor, Points, 0.5f, 1);
    Render->EndPaint();
    Target.WritePng("cairo-curve");
    // The points lie on the curve itself, unlike the inner control points of a Bezier curve, so
    // each must be painted in full colour.
    for (const TPoint& P : Points)
        EXPECT_EQ(Target.At(P.X, P.Y), Red) << P.X << ", " << P.Y;
    // Bent outwards beyond the polyline between them.
    EXPECT_EQ(Target.InkBox(Clear).Top, 4);
    EXPECT_LT(Target.InkBox(Clear).Left, 3);
}

TEST_F(CairoRender, ClipsNarrowAndComeBack)
{
    TZOL2DRenderSavedClip* Saved;
    // The rectangle lies outside the 24 x 24 bitmap. The call then reports false and sets Saved to
    // null, so there is nothing to restore, and the next call can still narrow the clip
    // successfully.
    ASSERT_FALSE(Render->IntersectClipRect(TRect(30, 30, 40, 40), Saved));
    EXPECT_EQ(Saved, nullptr);
    ASSERT_TRUE(Render->IntersectClipRect(TRect(4, 4, 8, 8), Saved));
    EXPECT_FALSE(Render->IsVisible(TRect(10, 10, 12, 12)));
    Render->FillRectangle(TRect(0, 0, 24, 24), RedColor);
    EXPECT_EQ(Target.InkBox(Clear), TRect(4, 4, 8, 8));
    // Gives back the clip stored by the successful call; from here on the full area can be painted
    // again, as the later box reaching to 24 shows.
    Render->RestoreClipRegion(Saved);
    EXPECT_TRUE(Render->IsVisible(TRect(10, 10, 12, 12)));
    Render->FillRectangle(TRect(20, 20, 24, 24), RedColor);
    EXPECT_EQ(Target.InkBox(Clear), TRect(4, 4, 24, 24));
}

TEST_F(CairoRender, PaintsInTheDeviceContextsClipAndLogicalCoordinates)
{
    // Clip and origin are set up on the context before BeginPaint, so the stage opened by the
    // fixture is ended first and a new one begun.
    Render->EndPaint();
    const HRGN Clip = CreateRectRgn(0, 0, 12, 24);
    SelectClipRgn(Target.DC(), Clip);
    // SelectClipRgn works with a copy of the region, so the handle can be deleted at once.
    DeleteObject(Clip);
    SetWindowOrgEx(Target.DC(), -4, -4, nullptr);
    Render->BeginPaint(Target.DC());
    // The origin of -4 moves the rectangle to device columns 4..20 and rows 4..8, and the clip
    // region, given in device units, cuts the columns at 12.
    Render->FillRectangle(TRect(0, 0, 16, 4), RedColor);
    Render->EndPaint();
    SelectClipRgn(Target.DC(), nullptr);
    SetWindowOrgEx(Target.DC(), 0, 0, nullptr);
    EXPECT_EQ(Target.InkBox(Clear), TRect(4, 4, 12, 8));
}

TEST_F(CairoRender, WorldTransformsScaleAndCanBeRestored)
{
    XFORM Saved;
    Render->SaveWorldTransform(Saved);
    // The transform added last applies to a point first: (0, 0) is moved to (1, 1) and then scaled
    // to (2, 3), and (2, 1) becomes (3 * 2, 2 * 3) = (6, 6).
    Render->ScaleWorldTransform(2, 3);
    Render->TranslateWorldTransform(1, 1);
    TPointF Points[] = {{0, 0}, {2, 1}};
    Render->TransformPoints(Points, 2);
    EXPECT_EQ(Points[0], (TPointF{2, 3}));
    EXPECT_EQ(Points[1], (TPointF{6, 6}));
    Render->FillRectangle(TRect(0, 0, 2, 2), RedColor);
    // Shapes go through the same transform as points: the corners (0, 0) and (2, 2) land on (2, 3)
    // and (6, 9).
    EXPECT_EQ(Target.InkBox(Clear), TRect(2, 3, 6, 9));
    Render->RestoreWorldTransform(Saved);
    // Were the old transform still active, x = 20 would map to (20 + 1) * 2 = 42, outside the
    // bitmap.
    Render->FillRectangle(TRect(20, 20, 21, 21), RedColor);
    Render->EndPaint();
    EXPECT_EQ(Target.At(20, 20), Red);
    EXPECT_EQ(Target.InkBox(Clear), TRect(2, 3, 21, 21));
}

TEST_F(CairoRender, TextIsDrawnInsideItsRectangleAsAligned)
{
    const std::unique_ptr<TFont> Font(TFont::Create());
    Font->SetName(u"DejaVu Sans");
    Font->SetHeight(-12);
    // The fixture's stage is ended because the text needs a wider bitmap. The new stage has to end
    // within this test, since Wide is a local.
    Render->EndPaint();
    TTestDib Wide(120, 40);
    Render->BeginPaint(Wide.DC());
    Render->DrawText(u"Mm", TRect(0, 0, 120, 20), RedColor, Font.get(), TAlignment::taRightJustify,
                     TVerticalAlignment::taAlignBottom, false);
    Render->DrawText(u"Mm", TRect(0, 20, 120, 40), RedColor, Font.get(), TAlignment::taCenter,
                     TVerticalAlignment::taAlignTop, false);
    Render->EndPaint();
    Wide.WritePng("cairo-text", 4);
    TRect Measured(0, 0, 120, 20);
    // Measuring works after EndPaint, without a paint stage. The rectangle passed in is
    // overwritten with the extent of the text.
    Render->MeasureText(u"Mm", Font.get(), Measured, false);
    const Integer Width = Measured.Width();
    EXPECT_GT(Width, 10);
    EXPECT_LT(Width, 30);
    const TRect Ink = Wide.InkBox(Clear);
    // Glyphs may keep a small blank margin at their side, so the ink can stop up to two pixels
    // short of the right edge but must not cross it.
    EXPECT_GE(Ink.Right, 118);
    EXPECT_LE(Ink.Right, 120);
    // The centred copy lies around the middle.
    Integer Left = 120;
    // Only the lower half is scanned, which keeps the right-aligned copy in rows 0 to 19 out of
    // the result.
    for (Integer Y = 20; Y < 40; ++Y)
        for (Integer X = 0; X < 120; ++X)
            if (Wide.At(X, Y) != Clear) Left = std::min(Left, X);
    EXPECT_NEAR(Left, (120 - Width) / 2, 2);
}

TEST_F(CairoRender, MeasuringWrapsAtTheRectanglesWidth)
{
    const std::unique_ptr<TFont> Font(TFont::Create());
    Font->SetHeight(-12);
    // 1000 pixels hold the text on one line, and 60 force a break. OneLine then supplies the line
    // height against which the wrapped result is compared.
    TRect OneLine(0, 0, 1000, 10), Wrapped(0, 0, 60, 10);
    Render->MeasureText(u"one two three four", Font.get(), OneLine, true);
    Render->MeasureText(u"one two three four", Font.get(), Wrapped, true);
    EXPECT_LE(Wrapped.Width(), 60);
    EXPECT_GE(Wrapped.Height(), 2 * OneLine.Height());
    TRect NoWrap(0, 0, 60, 10);
    Render->MeasureText(u"one two three four", Font.get(), NoWrap, false);
    // Without wrapping the given width of 60 does not limit the result: the rectangle grows to the
    // same size as the one-line measurement.
    EXPECT_EQ(NoWrap, OneLine);
}

TEST_F(CairoRender, ASecondBeginPaintRaises)
{
    try {
        // The fixture has already begun a stage. The refused call leaves that stage open, and the
        // fixture's destructor ends it.
        Render->BeginPaint(Target.DC());
        FAIL();
    } catch (const EInvalidGraphicOperation& E) {
        EXPECT_EQ(E.Message(), u"Render is already in paint stage");
    }
}

TEST_F(CairoRender, OutlinesStayInsideWhenScaled)
{
    Render->ScaleWorldTransform(2, 2);
    // A width of 0.5 doubled by the scale is one device pixel. It has to lie inside the scaled 20
    // x 20 rectangle, so column 19 is red and column 18 stays clear.
    Render->DrawRectangle(TRect(0, 0, 10, 10), RedColor, 0.5f, TZOL2DRenderStrokeStyle::ssSolid);
    Render->EndPaint();
    EXPECT_EQ(Target.InkBox(Clear), TRect(0, 0, 20, 20));
    EXPECT_EQ(Target.At(19, 10), Red);
    EXPECT_EQ(Target.At(18, 10), Clear);
}

TEST_F(CairoRender, GdiDrawingSeesWhatWasDrawnAndIsSeenAfter)
{
    ASSERT_TRUE(Supports(Render.get(), IZOL2DRenderGdiCompatible::IID));
    Render->FillRectangle(TRect(0, 0, 4, 4), RedColor);
    COLORREF Seen = 0;
    // Drawing and GDI access must stay in order on the same pixels: the red fill has to have
    // arrived before GetPixel reads it, and the blue pixel set here must survive the Cairo drawing
    // that follows.
    Render->DrawWithGdi([&](HDC DC) {
        Seen = GetPixel(DC, 1, 1);
        SetPixel(DC, 2, 2, RGB(0, 0, 255));
    });
    Render->FillRectangle(TRect(3, 3, 4, 4), zoMakeAlphaColor(255, 0, 255, 0));
    Render->EndPaint();
    EXPECT_EQ(Seen, RGB(255, 0, 0));
    EXPECT_EQ(Target.At(2, 2), GdiPixel(0, 0, 255));
    EXPECT_EQ(Target.At(3, 3), Opaque(0, 255, 0));
}

TEST(CairoPaintCanvas, NestsUnderItsLockAndRefusesNoContext)
{
    TTestDib Outer(4, 4), Inner(4, 4);
    const std::unique_ptr<TZOLCairoPaintCanvas> Canvas(TZOLCairoPaintCanvas::Create());
    try {
        Canvas->BeginPaint(HDC(nullptr));
        FAIL();
    } catch (const EInvalidArgument& E) {
        EXPECT_EQ(E.Message(), u"TZOLCairoPaintCanvas.BeginPaint(0)");
    }
    Canvas->BeginPaint(Outer.DC());
    // Begins a second stage without ending the first. Drawing goes to the inner bitmap until its
    // EndPaint, after which the outer one is the target again, as the two ink boxes show.
    Canvas->BeginPaint(Inner.Canvas());
    Canvas->FillRectangle(TRect(0, 0, 1, 1), RedColor);
    Canvas->EndPaint();
    Canvas->FillRectangle(TRect(1, 1, 2, 2), RedColor);
    Canvas->EndPaint();
    EXPECT_EQ(Inner.InkBox(Clear), TRect(0, 0, 1, 1));
    EXPECT_EQ(Outer.InkBox(Clear), TRect(1, 1, 2, 2));
    EXPECT_FALSE(Canvas->IsPainting());
    // The lock was left as often as it was taken: another thread may take it now.
    bool Taken = false;
    // The thread that painted might enter a lock it still holds, so the attempt is made from
    // another one. If a level were still held, Enter would wait and join would not return, so the
    // failure would show as a hang.
    std::thread([&] {
        Canvas->Lock().Enter();
        Taken = true;
        Canvas->Lock().Leave();
    }).join();
    EXPECT_TRUE(Taken);
}

TEST(CairoRenderNames, TheSharedRenderIsTheCairoPaintCanvas)
{
    // Repeated calls return the same object, which stays with its provider and is not deleted
    // here.
    TZOL2DRender* Shared = Default2DRender();
    EXPECT_EQ(Shared, Default2DRender());
    EXPECT_NE(dynamic_cast<TZOLCairoPaintCanvas*>(Shared), nullptr);
    EXPECT_EQ(Shared->GetName(), u"Cairo");
    EXPECT_EQ(Shared->GetDescription(), u"Cairo");
    EXPECT_EQ(ECairoException(CAIRO_STATUS_NO_MEMORY).Message(), u"Invalid operation in Cairo (Code: 1)");
    // Deleting the context at once leaves a handle that refers to nothing, which makes BeginPaint
    // fail inside Cairo.
    const HDC Stale = CreateCompatibleDC(nullptr);
    DeleteDC(Stale);
    const std::unique_ptr<TZOLCairoRender> Render(TZOLCairoRender::Create());
    try {
        Render->BeginPaint(Stale, TRect(), TRect());
        FAIL();
    } catch (const ECairoException& E) {
        EXPECT_EQ(E.ErrorCode(), CAIRO_STATUS_NULL_POINTER);
    }
    // A BeginPaint that fails must leave the render outside a paint stage, so that no EndPaint is
    // owed.
    EXPECT_FALSE(Render->IsPainting());
}

TEST(CairoResourcesCache, KeepsItsCapacitiesAndDropsTheOldestFirst)
{
    // The cache is static, so brushes left over from earlier drawing would shift the point at
    // which entries are dropped.
    TZOLCairoResourcesCache::Flush();
    cairo_pattern_t* First = TZOLCairoResourcesCache::GetSolidBrush(TAlphaColor(0xFF000001));
    EXPECT_EQ(TZOLCairoResourcesCache::GetSolidBrush(TAlphaColor(0xFF000001)), First);
    // Adds 255 brushes to the first one, 256 in total, and the first must still be found
    // afterwards under its old address. The further colour requested after that goes beyond this
    // number.
    for (Cardinal I = 2; I <= 256; ++I)
        (void)TZOLCairoResourcesCache::GetSolidBrush(TAlphaColor(0xFF000000 | I));
    EXPECT_EQ(TZOLCairoResourcesCache::GetSolidBrush(TAlphaColor(0xFF000001)), First);
    (void)TZOLCairoResourcesCache::GetSolidBrush(TAlphaColor(0xFF001000));
    // First is not used from here on, since its pattern may be gone. The colour is read in place
    // of comparing addresses, because a newly created pattern could get the old address; blue 1 of
    // 255 comes back as 1 / 255.
    cairo_pattern_t* Again = TZOLCairoResourcesCache::GetSolidBrush(TAlphaColor(0xFF000001));
    double R, G, B, A;
    cairo_pattern_get_rgba(Again, &R, &G, &B, &A);
    EXPECT_DOUBLE_EQ(B, 1 / 255.0);

    const TZOLCairoPen& Pen =
        TZOLCairoResourcesCache::GetPen(RedColor, 2, TZOL2DRenderStrokeStyle::ssDashDot);
    EXPECT_EQ(Pen.Width, 2);
    // Dash, gap, dot and gap are 3, 1, 1 and 1 pen widths, doubled by the width of 2.
    EXPECT_EQ(Pen.Dashes, (std::vector<double>{6, 2, 2, 2}));
    EXPECT_EQ(&TZOLCairoResourcesCache::GetPen(RedColor, 2, TZOL2DRenderStrokeStyle::ssDashDot), &Pen);

    const std::unique_ptr<TFont> Font(TFont::Create());
    Font->SetName(u"No Such Family");
    Font->SetHeight(-13);
    // The font handle belongs to the cache: asking again for the same font returns the same
    // handle, and the test does not delete it.
    const HFONT Cached = TZOLCairoResourcesCache::GetFont(Font.get());
    EXPECT_EQ(TZOLCairoResourcesCache::GetFont(Font.get()), Cached);
    LOGFONTW Log;
    ASSERT_EQ(GetObject(Cached, sizeof Log, &Log), Integer(sizeof Log));
    // A family that is not installed is replaced by Tahoma, while the requested height of -13 is
    // kept.
    EXPECT_EQ(UnicodeString(Log.lfFaceName), u"Tahoma");
    EXPECT_EQ(Log.lfHeight, -13);
    Font->SetName(u"DejaVu Sans");
    ASSERT_EQ(GetObject(TZOLCairoResourcesCache::GetFont(Font.get()), sizeof Log, &Log), Integer(sizeof Log));
    EXPECT_EQ(UnicodeString(Log.lfFaceName), u"DejaVu Sans");
    // Leaves the cache empty for whatever runs next. Pen and the font handles obtained above must
    // not be used after this.
    TZOLCairoResourcesCache::Flush();
}

} // namespace
