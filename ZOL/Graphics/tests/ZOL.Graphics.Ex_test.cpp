/*
 * Pins down how paths, images, tiling, origins and image caching behave in the render classes,
 * drawing through Cairo into small in-memory bitmaps. Two test doubles sit between the tests and
 * the library: one turns path building into a list of strings, the other notes the target of image
 * draws and passes them on. The drawing tests call BeginPaint on a bitmap's DC, draw, call
 * EndPaint and then read pixels back. Renders, images and bitmaps are local to a test, so no state
 * passes from one test to the next.
 */
#include "ZOL.Graphics.Ex.Cairo.h"
#include "ZOL.Graphics.Images.h"

#include "ZOLGraphicsTestDib.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A path that writes down what is added to it.
class TRecordingPath final : public TZOL2DRenderPath
{
    // Built with a null pointer where a path from CreatePath would have its render, so the
    // geometry of AddRoundRect can be tested without a drawing surface. The base class method does
    // the calculation and reaches these overrides through virtual calls.
    RTL_CLASS_INLINE(TRecordingPath, TZOL2DRenderPath)
public:
    TRecordingPath() : TZOL2DRenderPath(nullptr) {}

    void AddArc(float CX, float CY, float RX, float RY, float Start, float Sweep) override
    {
        Log("arc", {CX, CY, RX, RY, Start, Sweep});
    }
    void AddLine(float X1, float Y1, float X2, float Y2) override { Log("line", {X1, Y1, X2, Y2}); }
    void FigureClose() override { Calls.push_back("close"); }
    void FigureStart() override { Calls.push_back("start"); }

    std::vector<std::string> Calls;

private:
    void Log(const char* Name, std::initializer_list<float> Values)
    {
        // Default stream formatting drops the decimals of whole floats, so 27.0f is logged as
        // "27". The expected strings rely on this, which is why the test rectangles have sizes and
        // radii that give whole numbers.
        std::ostringstream S;
        S << Name;
        for (float V : Values)
            S << ' ' << V;
        Calls.push_back(S.str());
    }
};

using TCalls = std::vector<std::string>;

// An arc's centre is the corner moved inwards by both radii: the top right corner (30, 0) with
// radii 3 and 6 gives (27, 6). Angles are in degrees and run clockwise from the right, so 270 is
// the top, where the preceding edge ended. The order of the calls matters as well, since the end
// of one piece is the start of the next.
TEST(RoundRectPath, FollowsTheEdgesWithQuarterArcs)
{
    TRecordingPath Path;
    Path.AddRoundRect(TRectF(0, 0, 30, 30), 3, 6);
    EXPECT_EQ(Path.Calls, (TCalls{"start", "line 3 0 27 0", "arc 27 6 3 6 270 90", "line 30 6 30 24",
                                  "arc 27 24 3 6 0 90", "line 27 30 3 30", "arc 3 24 3 6 90 90",
                                  "line 0 24 0 6", "arc 3 6 3 6 180 90", "close"}));
}

// A radius is limited to a third of its own side: 100 becomes 9 / 3 = 3 across and 12 / 3 = 4
// down. If one radius is zero or negative, the other is ignored and a plain rectangle comes out.
// That rectangle has three lines, as closing the figure supplies the left side.
TEST(RoundRectPath, CapsRadiiAtAThirdAndFallsBackToARectangle)
{
    struct TCase
    {
        TRectF R;
        float RX, RY;
        TCalls Expected;
    };
    const TCase Cases[] = {
        {TRectF(0, 0, 9, 12),
         100,
         100,
         {"start", "line 3 0 6 0", "arc 6 4 3 4 270 90", "line 9 4 9 8", "arc 6 8 3 4 0 90", "line 6 12 3 12",
          "arc 3 8 3 4 90 90", "line 0 8 0 4", "arc 3 4 3 4 180 90", "close"}},
        {TRectF(1, 2, 5, 6), 0, 3, {"start", "line 1 2 5 2", "line 5 2 5 6", "line 5 6 1 6", "close"}},
        {TRectF(1, 2, 5, 6), 2, -1, {"start", "line 1 2 5 2", "line 5 2 5 6", "line 5 6 1 6", "close"}},
    };
    for (const TCase& Case : Cases) {
        TRecordingPath Path;
        Path.AddRoundRect(Case.R, Case.RX, Case.RY);
        EXPECT_EQ(Path.Calls, Case.Expected);
    }
}

// A Cairo render whose image drawing is counted, tiling through the base class.
class TCountingRender final : public TZOLCairoRender
{
    RTL_CLASS_INLINE(TCountingRender, TZOLCairoRender)
public:
    using TZOLCairoRender::DrawImage;
    // Declaring this overload would hide the others of the same name, so the using line above
    // brings them back. The target is noted before it is drawn and is the one asked for, not yet
    // cut by the clip.
    void DrawImage(TZOL2DRenderImage* AImage, const TRect& ATarget, const TRect& ASource,
                   TZOL2DRenderImageAttributes* AAttributes) override
    {
        Tiles.push_back(ATarget);
        TZOLCairoRender::DrawImage(AImage, ATarget, ASource, AAttributes);
    }
    // Names TZOL2DRender outright to skip whatever tiling TZOLCairoRender has. The base code draws
    // its tiles through the virtual DrawImage, which is how they land in Tiles.
    void TileImage(TZOL2DRenderImage* AImage, const TRect& ATarget, const TRect& ASource,
                   TZOL2DRenderImageAttributes* AAttributes) override
    {
        TZOL2DRender::TileImage(AImage, ATarget, ASource, AAttributes);
    }

    std::vector<TRect> Tiles;
};

// A target from 1 to 11 is 10 pixels wide and takes four tiles of 3, starting at 1, 4, 7 and 10,
// so four rows make 16 draws. Index 3 is thus the end of the first row and index 4 the start of
// the second.
TEST(RenderBase, TilesRowByRowAndClipsTheLastOnes)
{
    TTestDib Target(16, 16);
    const std::unique_ptr<TCountingRender> Render(TCountingRender::Create());
    TZOLPixel32 Source[9];
    std::fill(std::begin(Source), std::end(Source), Opaque(0, 0, 255));
    // Source and Render are declared before Image and so are destroyed after it, which keeps the
    // referenced pixels alive as long as the image.
    const std::unique_ptr<TZOL2DRenderImage> Image(Render->CreateImage(
        Source, 3, 3, TAlphaFormat::afPremultiplied, TZOL2DRenderImageOwnership::ioReference));
    Render->BeginPaint(Target.DC());
    Render->TileImage(Image.get(), TRect(1, 1, 11, 11), TRect(0, 0, 3, 3), nullptr);
    // Lies outside the tiled area on purpose. If the tiling clip were still in force, these pixels
    // would stay blank and the ink box would end at 11 instead of 14.
    Render->FillRectangle(TRect(12, 12, 14, 14), zoMakeAlphaColor(255, 0, 0, 255));
    Render->EndPaint();
    ASSERT_EQ(Render->Tiles.size(), 16u);
    EXPECT_EQ(Render->Tiles[0], TRect(1, 1, 4, 4));
    EXPECT_EQ(Render->Tiles[3], TRect(10, 1, 13, 4));
    EXPECT_EQ(Render->Tiles[4], TRect(1, 4, 4, 7));
    EXPECT_EQ(Render->Tiles[15], TRect(10, 10, 13, 13));
    // Cut to the target, and the clip given back afterwards.
    EXPECT_EQ(Target.InkBox({}), TRect(1, 1, 14, 14));
    EXPECT_EQ(Target.At(10, 10), Opaque(0, 0, 255));
    // The last tile covers 10 to 13, so this pixel would be blue if the clip did not end at 11.
    EXPECT_EQ(Target.At(11, 10), TZOLPixel32());
}

TEST(RenderBase, TilingOutsideTheClipDrawsNothing)
{
    TTestDib Target(8, 8);
    const std::unique_ptr<TCountingRender> Render(TCountingRender::Create());
    TZOLPixel32 Source[1] = {Opaque(0, 0, 255)};
    const std::unique_ptr<TZOL2DRenderImage> Image(Render->CreateImage(
        Source, 1, 1, TAlphaFormat::afPremultiplied, TZOL2DRenderImageOwnership::ioReference));
    Render->BeginPaint(Target.DC());
    Render->TileImage(Image.get(), TRect(20, 20, 30, 30), TRect(0, 0, 1, 1), nullptr);
    Render->EndPaint();
    // Checks the calls and not the pixels: a tile outside the 8 by 8 bitmap would leave no ink
    // even if it were drawn, so a blank bitmap would prove nothing.
    EXPECT_TRUE(Render->Tiles.empty());
}

TEST(RenderBase, WindowOriginMovesAndComesBack)
{
    const std::unique_ptr<TZOLCairoRender> Render(TZOLCairoRender::Create());
    // Moving the window origin by (5, 3) shifts the drawing origin the opposite way, to (-5, -3).
    // The returned value is the origin before the move and has to be kept for RestoreWindowOrg.
    const TPoint Previous = Render->MoveWindowOrg(5, 3);
    EXPECT_EQ(Previous, (TPoint{0, 0}));
    EXPECT_EQ(Render->Origin(), (TPoint{-5, -3}));
    Render->RestoreWindowOrg(Previous);
    EXPECT_EQ(Render->Origin(), (TPoint{0, 0}));
}

TEST(RenderBase, IdsLieInTheirRangeAndResourcesBelongToTheirRender)
{
    const std::unique_ptr<TZOLCairoRender> A(TZOLCairoRender::Create()), B(TZOLCairoRender::Create());
    EXPECT_GE(A->Id(), 1);
    EXPECT_NE(A->Id(), B->Id());
    const std::unique_ptr<TZOL2DRenderPath> Path(A->CreatePath());
    EXPECT_TRUE(A->IsValid(Path.get()));
    // A resource is valid for the render that created it and for no other, even one of the same
    // class. Null is simply not valid.
    EXPECT_FALSE(B->IsValid(Path.get()));
    EXPECT_FALSE(A->IsValid(nullptr));
    const std::unique_ptr<TZOL2DRenderImageAttributes> Attributes(A->CreateImageAttributes());
    EXPECT_EQ(Attributes->Alpha(), 255);
    EXPECT_EQ(Attributes->TintColor(), claNone);
    EXPECT_TRUE(A->IsValid(Attributes.get()));
}

TEST(RenderBase, AnEmptyBitmapMakesNoImage)
{
    const std::unique_ptr<TZOLCairoRender> Render(TZOLCairoRender::Create());
    const std::unique_ptr<TZOLDib> Empty(TZOLDib::Create());
    EXPECT_EQ(Render->CreateImage(Empty.get(), TZOL2DRenderImageOwnership::ioCopy), nullptr);
    // The cast picks the bitmap overload, since a bare nullptr could match several CreateImage
    // overloads. A null bitmap gives the same null result as an empty one.
    EXPECT_EQ(Render->CreateImage(static_cast<TZOLDib*>(nullptr), TZOL2DRenderImageOwnership::ioCopy),
              nullptr);
}

TEST(RenderBase, ATakenBitmapBecomesTheImagesSource)
{
    const std::unique_ptr<TZOLCairoRender> Render(TZOLCairoRender::Create());
    // Held by a plain pointer because ioTake hands it to the image. A unique_ptr here would delete
    // it a second time.
    TZOLDib* Dib = TZOLDib::Create(2, 2);
    const std::unique_ptr<TZOL2DRenderImage> Image(
        Render->CreateImage(Dib, TZOL2DRenderImageOwnership::ioTake));
    ASSERT_NE(Image, nullptr);
    EXPECT_EQ(Image->Source(), Dib);
    EXPECT_EQ(Image->Bits(), nullptr);
    EXPECT_EQ(Image->Width(), 2);
    EXPECT_EQ(Image->Height(), 2);
}

TEST(RenderBase, ImagesDrawFromTheirOwnPixelFormat)
{
    // Pixels are written blue, green, red, alpha. Without alpha, the stray 7 is replaced by 255.
    // Straight colour is multiplied on the way: 200 * 128 / 255 gives 100. Premultiplied values
    // pass through unchanged.
    struct TCase
    {
        TZOLImageAlphaMode Mode;
        TZOLPixel32 Given, Drawn;
    };
    const TCase Cases[] = {
        {TZOLImageAlphaMode::iamNone, {0, 0, 200, 7}, {0, 0, 200, 255}},
        {TZOLImageAlphaMode::iamStraight, {0, 0, 200, 128}, {0, 0, 100, 128}},
        {TZOLImageAlphaMode::iamPremultiplied, {0, 0, 100, 128}, {0, 0, 100, 128}},
    };
    const std::unique_ptr<TZOLCairoRender> Render(TZOLCairoRender::Create());
    for (const TCase& Case : Cases)
        for (const auto Ownership :
             {TZOL2DRenderImageOwnership::ioCopy, TZOL2DRenderImageOwnership::ioReference,
              TZOL2DRenderImageOwnership::ioTake}) {
            auto* Source = TZOLImage::Create();
            Source->LoadFromBits(&Case.Given, 1, 1, Case.Mode);
            const std::unique_ptr<TZOL2DRenderImage> Image(Render->CreateImage(Source, Ownership));
            ASSERT_NE(Image, nullptr);
            EXPECT_EQ(Image->Source(), Ownership == TZOL2DRenderImageOwnership::ioTake ? Source : nullptr);
            TTestDib Target(1, 1);
            Render->BeginPaint(Target.DC());
            Render->DrawImage(Image.get(), TRect(0, 0, 1, 1), 255);
            Render->EndPaint();
            EXPECT_EQ(Target.At(0, 0), Case.Drawn) << int(Case.Mode) << " " << int(Ownership);
            // A taken source belongs to the image, so it is deleted here in the other two cases.
            // This must come after EndPaint, because an image made with ioReference may still need
            // it while drawing.
            if (Ownership != TZOL2DRenderImageOwnership::ioTake) delete Source;
        }
    const std::unique_ptr<TZOLImage> Empty(TZOLImage::Create());
    EXPECT_EQ(Render->CreateImage(Empty.get(), TZOL2DRenderImageOwnership::ioCopy), nullptr);
}

TEST(RenderBase, TheCachedImageIsReusedWhileItBelongsToTheRender)
{
    TTestDib Target(4, 4);
    TTestDib Source(2, 2, Opaque(0, 255, 0));
    TZOL2DRenderImage* Cache = nullptr;
    const std::unique_ptr<TZOLCairoRender> Render(TZOLCairoRender::Create());
    Render->BeginPaint(Target.DC());
    // The caller holds the cache pointer: null makes the render create an image and store it
    // there, and a later call with the same pointer uses it again.
    Render->DrawImage(&Source.Dib(), TRect(0, 0, 2, 2), &Cache);
    TZOL2DRenderImage* First = Cache;
    ASSERT_NE(First, nullptr);
    Render->DrawImage(&Source.Dib(), TRect(2, 2, 4, 4), &Cache);
    EXPECT_EQ(Cache, First);
    Render->EndPaint();
    EXPECT_EQ(Target.At(0, 0), Opaque(0, 255, 0));
    EXPECT_EQ(Target.At(3, 3), Opaque(0, 255, 0));
    EXPECT_EQ(Target.At(2, 0), TZOLPixel32());

    // Made by another render: replaced by one of this render's.
    const std::unique_ptr<TZOLCairoRender> Other(TZOLCairoRender::Create());
    Other->BeginPaint(Target.DC());
    Other->DrawImage(&Source.Dib(), TRect(2, 0, 4, 2), &Cache);
    Other->EndPaint();
    EXPECT_TRUE(Other->IsValid(Cache));
    EXPECT_EQ(Target.At(2, 0), Opaque(0, 255, 0));
    // Whatever the cache holds at the end is the caller's to delete. It is done here while Other,
    // the render that made it, still exists.
    delete Cache;
}

} // namespace
