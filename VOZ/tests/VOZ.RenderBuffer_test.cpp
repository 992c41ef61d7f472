/*
 * Drives render buffers through their drawing calls and checks the result pixel by pixel, in
 * memory. A typical test makes small buffers with a known fill, draws, then reads single pixels or
 * compares whole byte copies, often against a second buffer drawn another way. The expected
 * picture comes from constants, from GDI calls, from pixman or from a simpler path of the same
 * class. The scaling tests share one global switch, which the fixture puts back after each test.
 * Some tests also write a PNG for the eye, on which no check depends.
 */
#include "VOZ.RenderBuffer.h"

#include "VOZResourcesTestSupport.h"

#include "TestPng.h"

#include "Graphics.Blits.h"
#include "Graphics.DC.h"
#include "Graphics.Regions.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using TBuffer = std::unique_ptr<TVOZRenderBuffer>;

// Writes every pixel itself, so a test never depends on what a new buffer holds. Without a fill
// colour all four channels are zero.
TBuffer MakeBuffer(Integer AWidth, Integer AHeight, TZOLPixel32 AFill = {})
{
    TBuffer Buffer(CreateRenderBuffer(AWidth, AHeight));
    for (Integer I = 0; I < Buffer->ColorCount(); ++I)
        Buffer->Colors()[I] = AFill;
    return Buffer;
}

// Pixels lie row by row without padding: in an 8 wide buffer (3, 2) is index 19. The reference
// also serves for writing, and coordinates are not checked, so they must lie inside the buffer.
TZOLPixel32& At(TVOZRenderBuffer* ABuffer, Integer X, Integer Y)
{
    return ABuffer->Colors()[Y * ABuffer->Width() + X];
}

// Returns a copy, so a picture taken before drawing can be compared with the buffer afterwards.
// All four channels count, alpha included.
std::vector<Byte> BytesOf(TVOZRenderBuffer* ABuffer)
{
    const auto* Bytes = reinterpret_cast<const Byte*>(ABuffer->Colors());
    return {Bytes, Bytes + size_t(ABuffer->ColorCount()) * 4};
}

// GetClipBox answers the bounding box in logical coordinates, so the result is only comparable
// with buffer coordinates while the origin is unmoved.
TRect ClipBoxOf(TVOZRenderBuffer* ABuffer)
{
    TRect Box;
    GetClipBox(static_cast<TVOZRenderBufferWin32*>(ABuffer)->Handle(), &Box);
    return Box;
}

void Picture(const std::string& AName, TVOZRenderBuffer* ABuffer)
{
    std::vector<uint32_t> Pixels(size_t(ABuffer->ColorCount()));
    std::memcpy(Pixels.data(), ABuffer->Colors(), Pixels.size() * 4);
    WritePng(AName, Pixels, ABuffer->Width(), ABuffer->Height());
}

constexpr TZOLPixel32 White{255, 255, 255, 255};
// The channels are listed blue, green, red, alpha, the reverse of how 0xFFFF0000 reads for the
// same red.
constexpr TZOLPixel32 Red{0, 0, 255, 255};
constexpr TZOLPixel32 Blue{255, 0, 0, 255};
// Premultiplied: full green at alpha 128 is stored as 128, since no channel may exceed the alpha.
constexpr TZOLPixel32 HalfGreen{0, 128, 0, 128};

class RenderBuffers : public ::testing::Test
{
protected:
    // Runs even when an ASSERT leaves a test early, so a test that switched to nearest-pixel
    // scaling cannot change the results of the next one.
    void TearDown() override { VOZHighQualityScaling = true; }

    // Must stay above Frames: members are built in order and destroyed in reverse, so the texture
    // is made after its collection and goes before it.
    TTestResourceCollection Collection;
    std::unique_ptr<TVOZTexture> Frames{[this] {
        auto* Texture = TVOZTexture::Create(&Collection);
        Texture->ImportImage(MakeFramesImage().get(), 96);
        return Texture;
    }()};
};

} // namespace

TEST_F(RenderBuffers, AnOutsideClipAnswersFalseAndLeavesTheClip)
{
    const TBuffer Buffer = MakeBuffer(8, 8);
    TVOZSavedClip Saved = nullptr;
    TRect Box;
    // Saved receives what RestoreClip needs later to undo this narrowing.
    ASSERT_TRUE(Buffer->IntersectClip({2, 2, 6, 6}, Saved, &Box));
    EXPECT_EQ(Box, TRect(2, 2, 6, 6));
    TVOZSavedClip Outside = nullptr;
    // The right edge is exclusive: the clip covers columns 2 to 5 and this rectangle starts at 6,
    // so they touch without sharing a pixel. Outside stays null, leaving nothing to restore.
    EXPECT_FALSE(Buffer->IntersectClip({6, 0, 8, 8}, Outside));
    EXPECT_EQ(Outside, nullptr);
    EXPECT_EQ(ClipBoxOf(Buffer.get()), TRect(2, 2, 6, 6));
    Buffer->RestoreClip(Saved);
    EXPECT_EQ(ClipBoxOf(Buffer.get()), TRect(0, 0, 8, 8));
    EXPECT_FALSE(Buffer->IntersectClip({20, 20, 30, 30}, Outside));
}

TEST_F(RenderBuffers, TheOriginMovesDrawingAndPaintAtPutsItBack)
{
    const TBuffer Buffer = MakeBuffer(8, 8);
    // The return value is the origin in force before the move, and it has to be handed back to
    // RestoreOrigin.
    const TPoint Before = Buffer->MoveOrigin(3, 2);
    // Covers columns 3 to 4 and rows 2 to 3 of the buffer once the origin is added, so (2, 2) just
    // misses it.
    Buffer->FillRectangle({0, 0, 2, 2}, TAlphaColor(0xFFFF0000));
    Buffer->RestoreOrigin(Before);
    EXPECT_TRUE(At(Buffer.get(), 3, 2) == Red);
    EXPECT_TRUE(At(Buffer.get(), 2, 2) == TZOLPixel32{});

    // The callback draws in the coordinates of the given rectangle, not of the buffer: its corner
    // (10, 10) lands on pixel (0, 0).
    PaintAt(Buffer.get(), TRect(10, 10, 18, 18), [](TVOZRenderBuffer* B) {
        B->FillRectangle({10, 10, 12, 12}, TAlphaColor(0xFF0000FF));
    });
    EXPECT_TRUE(At(Buffer.get(), 0, 0) == Blue);
    EXPECT_TRUE(At(Buffer.get(), 3, 2) == TZOLPixel32{}); // cleared: the size stayed
    // The returned point is the origin that PaintAt left behind, which shows that it undid its own
    // shift.
    EXPECT_EQ(Buffer->MoveOrigin(0, 0), TPoint());
}

TEST_F(RenderBuffers, DrawingThroughTheCanvasCanBeMadeOpaqueWithinTheClip)
{
    const TBuffer Buffer = MakeBuffer(8, 8);
    // The fill is larger than the given rectangle on purpose. Red has alpha 255, so the check at
    // (1, 1) needs both the colour and the opaque alpha, while (4, 4) lies just past the exclusive
    // corner and must stay empty.
    Buffer->DrawWithCanvas({1, 1, 4, 4}, true, [](TCanvas* ACanvas) {
        zoFillRect(ACanvas, {0, 0, 8, 8}, clRed);
    });
    EXPECT_TRUE(At(Buffer.get(), 1, 1) == Red);
    EXPECT_TRUE(At(Buffer.get(), 4, 4) == TZOLPixel32{});
}

TEST_F(RenderBuffers, BlendModeNormalIsDrawBufferByteForByte)
{
    const TBuffer Source = MakeBuffer(8, 8, HalfGreen);
    // One empty pixel among the half transparent ones, so the comparison covers both kinds of
    // source.
    At(Source.get(), 3, 3) = {};
    const TBuffer ByBuffer = MakeBuffer(8, 8, Red);
    const TBuffer ByBlend = MakeBuffer(8, 8, Red);
    ByBuffer->DrawBuffer({0, 0, 8, 8}, Source.get(), 200);
    ByBlend->DrawBlended({0, 0, 8, 8}, Source.get(), 200, TZOLBlendMode::bmNormal);
    EXPECT_EQ(BytesOf(ByBlend.get()), BytesOf(ByBuffer.get()));
    // Guards the comparison above: two calls that both drew nothing would also give equal bytes.
    EXPECT_FALSE(ByBuffer->Colors()[0] == Red);
}

TEST_F(RenderBuffers, ASmallerSourceIsStretchedBeforeItIsBlended)
{
    // Left five columns red, right five blue. Doubled, the border falls between columns 9 and 10,
    // which come from source columns 4 and 5.
    const TBuffer Source = MakeBuffer(10, 10, Red);
    for (Integer Y = 0; Y < 10; ++Y)
        for (Integer X = 5; X < 10; ++X)
            At(Source.get(), X, Y) = Blue;
    const TBuffer Target = MakeBuffer(20, 20, White);
    // Multiplying with a white target gives back the source colour, apart from the rounding, so
    // the pixels show the stretch alone.
    Target->DrawBlended({0, 0, 20, 20}, Source.get(), 255, TZOLBlendMode::bmMultiply);
    // The multiply tables give 254 for 255 x 255.
    const auto IsRed = [](TZOLPixel32 P) { return P.R >= 254 && P.B == 0 && P.A == 255; };
    // Demanding zero in the opposite channel makes the checks at columns 9 and 10 fail if the
    // stretch mixes colours across the border.
    const auto IsBlue = [](TZOLPixel32 P) { return P.B >= 254 && P.R == 0 && P.A == 255; };
    EXPECT_TRUE(IsRed(At(Target.get(), 9, 10)));
    EXPECT_TRUE(IsBlue(At(Target.get(), 10, 10)));
    EXPECT_TRUE(IsBlue(At(Target.get(), 19, 19)));

    // The same as blending a source stretched beforehand.
    const TBuffer Stretched = MakeBuffer(20, 20);
    Stretched->CopyRect(Source.get(), Source->GetClientRect(), Stretched->GetClientRect());
    const TBuffer Expected = MakeBuffer(20, 20, White);
    Expected->DrawBlended({0, 0, 20, 20}, Stretched.get(), 255, TZOLBlendMode::bmMultiply);
    EXPECT_EQ(BytesOf(Target.get()), BytesOf(Expected.get()));
    Picture("render-buffer-multiply-stretched", Target.get());
}

TEST_F(RenderBuffers, ATransparentMaskLeavesTheTargetUnchanged)
{
    const TBuffer Target = MakeBuffer(8, 8, Blue);
    const std::vector<Byte> Before = BytesOf(Target.get());
    // Starts null; PaintMasked may put a buffer here through the reference. The caller deletes it
    // at the end, which is harmless if it is still null.
    TVOZRenderBuffer* Cache = nullptr;
    PaintMasked(
        Target.get(), {2, 2, 6, 6}, Frames.get(), 2, Cache, false, 0,
        [](TVOZRenderBuffer* B) {
            B->FillRectangle({0, 0, 8, 8}, TAlphaColor(0xFFFF0000));
        },
        nullptr);
    EXPECT_EQ(BytesOf(Target.get()), Before);
    delete Cache;
}

TEST_F(RenderBuffers, MaskedPaintingShowsOnlyTheMaskFramesOpaquePartAndBuildsTheMaskOnce)
{
    const TBuffer Target = MakeBuffer(20, 20, Blue);
    TVOZRenderBuffer* Cache = nullptr;
    std::vector<Integer> Layers;
    // All calls share one Cache and one Layers list, so the checks below see what successive
    // paints reuse and how often the layer callback ran.
    const auto Paint = [&](const TRect& R, Integer AFrame) {
        PaintMasked(
            Target.get(), R, Frames.get(), AFrame, Cache, true, 1,
            [](TVOZRenderBuffer* B) {
                B->FillRectangle({0, 0, 20, 20}, TAlphaColor(0xFFFF0000));
            },
            [&](TVOZRenderBuffer*, Integer ALayer) { Layers.push_back(ALayer); });
    };
    Paint({2, 2, 18, 18}, 1);
    Picture("render-buffer-masked-texture", Target.get());
    // Frame 1 is opaque on its left half: the paint shows there, the background on the right.
    EXPECT_TRUE(At(Target.get(), 4, 10) == Red);
    // The rectangle spans columns 2 to 17 and its middle is column 10, so 14 lies in the mask's
    // transparent half. Column 1 is outside the rectangle altogether.
    EXPECT_TRUE(At(Target.get(), 14, 10) == Blue);
    EXPECT_TRUE(At(Target.get(), 1, 10) == Blue);
    ASSERT_NE(Cache, nullptr);
    EXPECT_EQ(Cache->MaskBuildCount(), 1);

    // Same size and same frame: the count stays at 1 because the mask in the cache still fits.
    Paint({2, 2, 18, 18}, 1);
    EXPECT_EQ(Cache->MaskBuildCount(), 1);
    // Another frame at the same size needs another mask, so the count rises to 2.
    Paint({2, 2, 18, 18}, 3);
    EXPECT_EQ(Cache->MaskBuildCount(), 2);
    Paint({0, 0, 10, 10}, 3); // resized: built again
    EXPECT_EQ(Cache->MaskBuildCount(), 3);
    // One entry for each of the four paints so far, whether or not the mask was rebuilt, holding
    // the layer number passed in.
    EXPECT_EQ(Layers, (std::vector<Integer>{1, 1, 1, 1}));

    // Nothing is painted, and the cache is kept, when the rectangle is not visible.
    TVOZRenderBuffer* Kept = Cache;
    Paint({30, 30, 40, 40}, 1);
    // The same pointer means the cache was neither freed nor replaced, and the unchanged number of
    // layers means the callback did not run.
    EXPECT_EQ(Cache, Kept);
    EXPECT_EQ(Layers.size(), 4u);
    delete Cache;
}

TEST_F(RenderBuffers, StretchingFollowsTheQualitySwitch)
{
    // 2 x 2: black and white columns.
    const TBuffer Small = MakeBuffer(2, 2, TZOLPixel32{0, 0, 0, 255});
    At(Small.get(), 1, 0) = White;
    At(Small.get(), 1, 1) = White;
    const TBuffer Large = MakeBuffer(8, 8);
    const auto Grey = [](TZOLPixel32 P) { return P.R > 0 && P.R < 255; };

    VOZHighQualityScaling = false;
    // Nearest-pixel scaling can only repeat source pixels, so nothing between black and white may
    // appear in the row.
    Small->StretchDrawTo(Large.get());
    for (Integer X = 0; X < 8; ++X)
        EXPECT_FALSE(Grey(At(Large.get(), X, 3))) << X;
    VOZHighQualityScaling = true;
    Small->StretchDrawTo(Large.get());
    // With linear interpolation, column 3 samples at 3.5 / 4 - 0.5 = 0.375, between the black and
    // the white column. Column 0 samples at -0.375, beyond the edge, and stays fully black.
    EXPECT_TRUE(Grey(At(Large.get(), 3, 3)));
    EXPECT_TRUE(At(Large.get(), 0, 3) == (TZOLPixel32{0, 0, 0, 255}));

    // Shrinking a checkerboard of single pixels: nearest keeps one of them, the convolution averages.
    const TBuffer Checker = MakeBuffer(8, 8, TZOLPixel32{0, 0, 0, 255});
    for (Integer Y = 0; Y < 8; ++Y)
        for (Integer X = (Y % 2); X < 8; X += 2)
            At(Checker.get(), X, Y) = White;
    const TBuffer Half = MakeBuffer(4, 4);
    Checker->StretchDrawTo(Half.get());
    EXPECT_TRUE(Grey(At(Half.get(), 1, 1)));
    // Each target pixel covers two white and two black source pixels, an average of 127.5; the
    // tolerance leaves room for rounding.
    EXPECT_NEAR(At(Half.get(), 1, 1).R, 128, 2);
    VOZHighQualityScaling = false;
    Checker->StretchDrawTo(Half.get());
    EXPECT_FALSE(Grey(At(Half.get(), 1, 1)));
}

// Pixman's bilinear stretch of the whole of ASource to ATarget's size, moved by AOffset, into ATargetRect.
void PixmanStretch(TVOZRenderBuffer* ASource, TVOZRenderBuffer* ATarget, const TPoint& AOffset,
                   const TRect& ATargetRect)
{
    // The image wraps the buffer's own memory without copying, so the buffer must outlive it. The
    // stride is given in bytes, four for each pixel.
    const auto Image = [](TVOZRenderBuffer* B) {
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, B->Width(), B->Height(),
                                        reinterpret_cast<uint32_t*>(B->Colors()), B->Width() * 4);
    };
    pixman_image_t* Source = Image(ASource);
    pixman_image_t* Target = Image(ATarget);
    pixman_transform_t Transform;
    // Pixman transforms map target positions to source positions, so the factor is source size
    // over target size: 37 / 74 = 0.5 for a doubling.
    pixman_transform_init_scale(&Transform,
                                pixman_double_to_fixed(double(ASource->Width()) / ATarget->Width()),
                                pixman_double_to_fixed(double(ASource->Height()) / ATarget->Height()));
    pixman_image_set_transform(Source, &Transform);
    pixman_image_set_filter(Source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Samples beyond the border repeat the edge pixels. Without this they would count as
    // transparent and fade the outer rows and columns.
    pixman_image_set_repeat(Source, PIXMAN_REPEAT_PAD);
    const TRect R =
        TRect::Intersect(ATargetRect, Bounds(AOffset.X, AOffset.Y, ATarget->Width(), ATarget->Height()));
    // The source position is relative to the moved picture: with offset (3, 1) and a part starting
    // at (5, 4), reading starts at (2, 3) of the stretched picture.
    pixman_image_composite32(PIXMAN_OP_SRC, Source, nullptr, Target, R.Left - AOffset.X, R.Top - AOffset.Y, 0,
                             0, R.Left, R.Top, R.Width(), R.Height());
    pixman_image_unref(Source);
    pixman_image_unref(Target);
}

// Premultiplied noise of every alpha, with runs of opaque and of empty pixels.
TBuffer Noise(Integer AWidth, Integer AHeight, uint32_t ASeed)
{
    TBuffer Buffer = MakeBuffer(AWidth, AHeight);
    for (Integer I = 0; I < Buffer->ColorCount(); ++I) {
        // A fixed generator on unsigned arithmetic, which wraps by definition. The same size and
        // seed give the same pixels, so two calls can supply identical backgrounds.
        ASeed = ASeed * 1103515245u + 12345u;
        // Runs of eight pixels in a cycle of five: pixels 8 to 15 are opaque, 24 to 31 empty, the
        // rest have varying alpha.
        const Integer Run = I / 8 % 5;
        const Byte A = Run == 1 ? 255 : Run == 3 ? 0 : Byte(ASeed >> 24);
        // The remainder by A + 1 keeps each channel at or below the alpha, as premultiplied pixels
        // require. For an empty pixel it is a remainder by 1, which is zero.
        Buffer->Colors()[I] = {Byte((ASeed >> 8) % (A + 1u)), Byte((ASeed >> 13) % (A + 1u)),
                               Byte((ASeed >> 3) % (A + 1u)), A};
    }
    return Buffer;
}

TEST_F(RenderBuffers, ADoubleGivesThePixelsOfPixmansBilinearStretch)
{
    // Doubled whole, and into part of the target with an offset (odd and even target columns and rows
    // at both ends of the part).
    const TBuffer Source = Noise(37, 23, 7);
    struct TCase
    {
        TPoint Offset;
        TRect Part;
    };
    // The last case moves the picture up and left, so it ends at column 72 and row 41; the columns
    // and rows beyond must keep their old pixels.
    for (const TCase& C :
         {TCase{{0, 0}, {0, 0, 74, 46}}, TCase{{3, 1}, {5, 4, 60, 30}}, TCase{{-2, -5}, {0, 0, 74, 46}}}) {
        // The odd background colour makes a write outside the requested part show up in the
        // comparison.
        const TBuffer Doubled = MakeBuffer(74, 46, TZOLPixel32{1, 2, 3, 4});
        const TBuffer Expected = MakeBuffer(74, 46, TZOLPixel32{1, 2, 3, 4});
        Source->StretchDrawTo(Doubled.get(), C.Offset, C.Part);
        PixmanStretch(Source.get(), Expected.get(), C.Offset, C.Part);
        EXPECT_EQ(BytesOf(Doubled.get()), BytesOf(Expected.get()))
            << "offset " << C.Offset.X << ", " << C.Offset.Y;
    }
}

TEST_F(RenderBuffers, ADoubleDrawnIntoAContextIsTheStretchedPictureCopiedOrBlended)
{
    // Into a context whose origin is moved and whose clip is two overlapping rectangles less a hole:
    // the pixels of the doubled picture put there by BitBlt, or AlphaBlend over noise.
    const TBuffer Source = Noise(37, 23, 11);
    const TBuffer Doubled = MakeBuffer(74, 46);
    Source->StretchDrawTo(Doubled.get());
    const auto Context = [](TVOZRenderBuffer* ABuffer) {
        const HDC DC = static_cast<TVOZRenderBufferWin32*>(ABuffer)->Handle();
        // Selected first because the calls below treat it differently. SelectClipRgn takes device
        // coordinates and ignores the origin; ExcludeClipRect takes logical ones, so its hole
        // lands at (47, 7) to (52, 27).
        SetViewportOrgEx(DC, 7, -3, nullptr);
        const HRGN Clip = CreateRectRgn(0, 0, 50, 40);
        const HRGN More = CreateRectRgn(30, 20, 90, 60);
        CombineRgn(Clip, Clip, More, RGN_OR);
        SelectClipRgn(DC, Clip);
        ExcludeClipRect(DC, 40, 10, 45, 30);
        // SelectClipRgn works with a copy of the region, so both handles can be freed while the
        // clip stays in force.
        DeleteObject(Clip);
        DeleteObject(More);
        return DC;
    };
    // Over a ground: as if the ground filled the rectangle first.
    const TAlphaColor Ground = zoMakeAlphaColor(255, 40, 90, 200);
    // 0 copies, 1 blends over the noise, 2 blends over a ground colour.
    for (const Integer Mode : {0, 1, 2}) {
        const TBuffer Drawn = Noise(90, 60, 5), Expected = Noise(90, 60, 5);
        const HDC DrawnDC = Context(Drawn.get()), ExpectedDC = Context(Expected.get());
        const HDC From = static_cast<TVOZRenderBufferWin32*>(Doubled.get())->Handle();
        if (Mode == 0) {
            BitBlt(ExpectedDC, 0, 0, 74, 46, From, 0, 0, SRCCOPY);
        } else {
            // Filled through the context prepared above, so origin and clip limit the ground just
            // as they limit the picture.
            if (Mode == 2) Expected->FillRectangle(Rect(0, 0, 74, 46), Ground);
            AlphaBlend(ExpectedDC, 0, 0, 74, 46, From, 0, 0, 74, 46,
                       BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
        }
        EXPECT_TRUE(
            Source->DrawDoubled(DrawnDC, Mode != 0, Mode == 2 ? std::optional(Ground) : std::nullopt));
        EXPECT_EQ(BytesOf(Drawn.get()), BytesOf(Expected.get())) << Mode;
        if (Mode == 2) Picture("render-buffer-doubled-on-ground", Drawn.get());
    }
    // Nearest-pixel scaling is left to the stretch.
    VOZHighQualityScaling = false;
    // False tells the caller that it has to draw the picture another way.
    EXPECT_FALSE(Source->DrawDoubled(static_cast<TVOZRenderBufferWin32*>(Doubled.get())->Handle(), true));
    VOZHighQualityScaling = true;
}

TEST_F(RenderBuffers, OversizedBuffersAreRefusedBeforeAllocating)
{
    EXPECT_THROW(TBuffer(CreateRenderBuffer(VOZMaxRenderBufferSide + 1, 1)), ENotEnoughGraphicResources);
    const TBuffer Buffer = MakeBuffer(4, 4);
    // A refused resize does not keep the old 4 x 4 pixels: the buffer is empty afterwards, and
    // drawing calls must cope with that.
    EXPECT_THROW(Buffer->Resize(1, VOZMaxRenderBufferSide + 1), ENotEnoughGraphicResources);
    EXPECT_TRUE(Buffer->Empty());
    // Drawing on an empty buffer does nothing.
    Buffer->FillRectangle({0, 0, 4, 4}, TAlphaColor(0xFFFF0000));
    TVOZSavedClip Saved = nullptr;
    EXPECT_FALSE(Buffer->IntersectClip({0, 0, 4, 4}, Saved));
}

TEST_F(RenderBuffers, RegionsAndFramesFillWhatTheyCover)
{
    const TBuffer Buffer = MakeBuffer(20, 20);
    const std::unique_ptr<TZOLRegionData> Region(TZOLRegionData::Create(2));
    Region->Rects()[0] = TRect(0, 0, 4, 4);
    Region->Rects()[1] = TRect(8, 8, 12, 12);
    // The rectangles count from the corner of the target, so they land at (2, 2) to (6, 6) and
    // (10, 10) to (14, 14). Pixel (1, 1) would be red if that shift were missing.
    Buffer->FillRegionData({2, 2, 20, 20}, Region.get(), TAlphaColor(0xFFFF0000), nullptr);
    EXPECT_TRUE(At(Buffer.get(), 3, 3) == Red);
    EXPECT_TRUE(At(Buffer.get(), 11, 11) == Red);
    EXPECT_TRUE(At(Buffer.get(), 7, 7) == TZOLPixel32{});
    EXPECT_TRUE(At(Buffer.get(), 1, 1) == TZOLPixel32{});

    Buffer->FillRectangleWithFrame({14, 0, 20, 6}, TAlphaColor(0xFFFFFFFF), TAlphaColor(0xFF0000FF));
    // A corner pixel belongs to the frame; (16, 2), two pixels further in, already shows the fill.
    EXPECT_TRUE(At(Buffer.get(), 14, 0) == Blue);
    EXPECT_TRUE(At(Buffer.get(), 16, 2) == White);
    const TPoint Triangle[] = {{0, 19}, {6, 19}, {0, 13}};
    Buffer->FillPolygon(Triangle, TAlphaColor(0xFF0000FF));
    EXPECT_TRUE(At(Buffer.get(), 1, 18) == Blue);
    Picture("render-buffer-regions", Buffer.get());
}

TEST_F(RenderBuffers, TextWithAShadowDrawsWithAlpha)
{
    const TBuffer Buffer = MakeBuffer(120, 40);
    const std::unique_ptr<TVOZFont> Font(TVOZFont::Create(&Collection));
    Font->SetName(u"DejaVu Sans");
    Font->SetSize(16);
    Font->SetColor(TAlphaColor(0xFFFFFFFF));
    Font->Shadow()->SetColor(TAlphaColor(0xFF000000));
    Font->Shadow()->SetSize(2);
    Font->Shadow()->SetBlur(10);
    Buffer->DrawText(Buffer->GetClientRect(), u"Skin", TVOZFont::GetTempFont(Font.get()),
                     TAlignment::taCenter, TVerticalAlignment::taVerticalCenter, false);
    Picture("render-buffer-text-shadow", Buffer.get());
    Integer White = 0;
    Integer Shadow = 0;
    for (Integer I = 0; I < Buffer->ColorCount(); ++I) {
        const TZOLPixel32 P = Buffer->Colors()[I];
        if (P.A > 200 && P.R > 200) ++White;
        // With premultiplied pixels the soft edge of a white glyph still has some red, so a
        // visible pixel with no red can only come from the black shadow.
        if (P.A > 0 && P.R == 0) ++Shadow;
    }
    // A low bound instead of an exact number, because glyph shapes depend on the font rendering.
    EXPECT_GT(White, 20);
    EXPECT_GT(Shadow, 20);
}

TEST_F(RenderBuffers, APartOfAStretchHasTheWholeStretchsPixelsAndLeavesTheRest)
{
    // 40 x 30 of a diagonal gradient, to 60 x 45.
    const TBuffer Source = MakeBuffer(40, 30);
    // The largest values are 39 * 6 = 234, 29 * 8 = 232 and 68 * 3 = 204, so no channel wraps
    // around in its byte.
    for (Integer Y = 0; Y < 30; ++Y)
        for (Integer X = 0; X < 40; ++X)
            At(Source.get(), X, Y) = TZOLPixel32{Byte(X * 6), Byte(Y * 8), Byte((X + Y) * 3), 255};
    const TBuffer Whole = MakeBuffer(60, 45);
    Source->StretchDrawTo(Whole.get());
    // Blue at 255 is above the gradient's highest 234, so an untouched pixel cannot pass for a
    // stretched one.
    const TZOLPixel32 Mark{255, 0, 255, 255};
    struct TCase
    {
        TPoint Offset;
        TRect Part;
    };
    // A part inside the target, a part reaching beyond it on three sides, and a moved picture that
    // leaves columns 0 to 4 and rows 0 to 2 uncovered.
    for (const TCase& C : {TCase{{}, Rect(10, 12, 31, 25)}, TCase{{}, Rect(-5, -5, 8, 70)},
                           TCase{{5, 3}, Rect(0, 0, 60, 45)}}) {
        const TBuffer Target = MakeBuffer(60, 45, Mark);
        Source->StretchDrawTo(Target.get(), C.Offset, C.Part);
        const TRect Moved = Bounds(C.Offset.X, C.Offset.Y, 60, 45);
        for (Integer Y = 0; Y < 45; ++Y)
            for (Integer X = 0; X < 60; ++X) {
                const bool Inside = C.Part.Contains({X, Y}) && Moved.Contains({X, Y});
                // A moved pixel is looked up at its place in the unmoved picture: target (5, 3)
                // must equal (0, 0) of Whole for the offset (5, 3).
                const TZOLPixel32 Expected = Inside ? At(Whole.get(), X - C.Offset.X, Y - C.Offset.Y) : Mark;
                ASSERT_TRUE(At(Target.get(), X, Y) == Expected) << X << "," << Y << " of " << C.Part.Left;
            }
    }
}
