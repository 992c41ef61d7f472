/*
 * Checks TZOLSkinImage as a caller sees it: settings and their limits, change notifications,
 * dormant storage, comparison and copying, bitmap exchange, alpha, recolouring and per-frame
 * information. The tests build small images with MakeSkinImage from a function of X and Y, so
 * expected pixels can be worked out by hand, or start from an empty image. Reading the pixels
 * brings a dormant image back, so dormancy has to be checked before the pixels are. Where a test
 * sets both layout and frame count, the layout comes first, because it decides which side limits
 * the count.
 */
#include "ZOL.Graphics.SkinImage.h"

#include "ZOLGraphicsTestDib.h"
#include "ZOLSkinImageTestData.h"

#include "Graphics.Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using enum TZOLSkinImageLayout;
using enum TZOLSkinImageSizingMode;

constexpr TZOLPixel32 Magenta = Opaque(255, 0, 255);

// Returns a copy, so the result stays valid for comparison after the image is converted, put to
// sleep or freed. An empty image has null pixels and gives an empty vector.
std::vector<TZOLPixel32> PixelsOf(TZOLSkinImage& AImage)
{
    const TZOLPixel32* P = AImage.Pixels();
    return {P, P + size_t(AImage.Width()) * AImage.Height()};
}

// Counts the notifications of one image.
class TListener : public TObject
{
public:
    void Changed(TObject* Sender)
    {
        ++Count;
        LastSender = Sender;
    }
    // Builds a new event on each call. ListenerRemove is given a different event object from the
    // one ListenerAdd got, so removal has to match on the listener and its method, not on the
    // event object itself.
    [[nodiscard]] TNotifyEvent Event() { return TNotifyEvent(this, &TListener::Changed); }

    Integer Count = 0;
    TObject* LastSender = nullptr;
};

TEST(SkinImage, StartsEmptyWithOneFrameAndColoration)
{
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    EXPECT_TRUE(Image->IsEmpty());
    EXPECT_FALSE(Image->IsDormant());
    EXPECT_EQ(Image->FrameCount(), 1);
    EXPECT_TRUE(Image->AllowColoration());
    EXPECT_EQ(Image->Layout(), ilHorizontal);
    EXPECT_EQ(Image->StretchMode(), TZOLStretchMode::isStretch);
    EXPECT_EQ(Image->HitTestMask(), TZOLSkinImageHitTestMode::ihtmOpaque);
    EXPECT_EQ(Image->Pixels(), nullptr);
    EXPECT_EQ(Image->GetFrameRect(0), TRect());
}

TEST(SkinImage, FrameCountIsLimitedToTheSideTheFramesShare)
{
    struct TCase
    {
        TZOLSkinImageLayout Layout;
        Integer Requested, Expected;
    };
    // The image is 4 wide and 6 high. Side by side at most 4 frames of one pixel fit, so a request
    // for 10 gives 4; stacked, the same request gives 6. Zero and negative requests become 1,
    // which keeps later divisions by the frame count valid.
    const TCase Cases[] = {{ilHorizontal, 0, 1}, {ilHorizontal, -3, 1}, {ilHorizontal, 10, 4},
                           {ilHorizontal, 2, 2}, {ilVertical, 10, 6},   {ilVertical, 3, 3}};
    for (const TCase& Case : Cases) {
        const auto Image = MakeSkinImage(4, 6, NoisePixel);
        // Has to precede SetFrameCount: under the horizontal layout a request for 10 would already
        // be cut to 4, and the vertical case expects 6.
        Image->SetLayout(Case.Layout);
        Image->SetFrameCount(Case.Requested);
        EXPECT_EQ(Image->FrameCount(), Case.Expected) << Case.Requested;
    }
    // Settings read before the pixels clamp to one frame.
    const std::unique_ptr<TZOLSkinImage> Empty(TZOLSkinImage::Create());
    Empty->SetFrameCount(5);
    EXPECT_EQ(Empty->FrameCount(), 1);
}

TEST(SkinImage, FrameRectsFollowTheLayoutAndFallBackToTheFirstFrame)
{
    const auto Image = MakeSkinImage(30, 10, NoisePixel);
    Image->SetFrameCount(3);
    EXPECT_EQ(Image->GetFrameWidth(), 10);
    EXPECT_EQ(Image->GetFrameHeight(), 10);
    // Frame 2 starts at 2 * 10 = 20. The indexes 5 and -1 below lie outside 0 to 2 and give the
    // rectangle of frame 0 instead of raising.
    EXPECT_EQ(Image->GetFrameRect(2), TRect(20, 0, 30, 10));
    EXPECT_EQ(Image->GetFrameRect(5), TRect(0, 0, 10, 10));
    EXPECT_EQ(Image->GetFrameRect(-1), TRect(0, 0, 10, 10));

    // 31 rows do not divide by 3: each frame gets 31 / 3 = 10 rows and the last row belongs to no
    // frame.
    const auto Tall = MakeSkinImage(10, 31, NoisePixel);
    Tall->SetLayout(ilVertical);
    Tall->SetFrameCount(3);
    EXPECT_EQ(Tall->GetFrameHeight(), 10);
    EXPECT_EQ(Tall->GetFrameRect(1), TRect(0, 10, 10, 20));
}

TEST(SkinImage, ActualSizingModePrefersTiledAreasUnlessMarginsAreAsked)
{
    struct TCase
    {
        TZOLSkinImageSizingMode Mode;
        bool Margins, Tiles;
        TZOLSkinImageSizingMode Expected;
    };
    // Tiled areas win over margins in the default mode when both are present. A mode that is asked
    // for by name holds only if its own data is there; otherwise the result is ismDefault, even
    // when the data of the other mode exists, as with ismMargins and tiles alone.
    const TCase Cases[] = {
        {ismDefault, false, false, ismDefault},     {ismDefault, true, false, ismMargins},
        {ismDefault, false, true, ismTiledAreas},   {ismDefault, true, true, ismTiledAreas},
        {ismMargins, true, true, ismMargins},       {ismMargins, false, true, ismDefault},
        {ismTiledAreas, true, true, ismTiledAreas}, {ismTiledAreas, true, false, ismDefault},
    };
    for (const TCase& Case : Cases) {
        const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
        Image->SetSizingMode(Case.Mode);
        // One side that is not zero is enough for the margins to count as present.
        if (Case.Margins) Image->SetMargins(TRect(0, 0, 0, 1));
        if (Case.Tiles) Image->SetTiledAreas({0, 0, 3, 2});
        EXPECT_EQ(Image->GetActualSizingMode(), Case.Expected);
    }
}

TEST(SkinImage, SettersNotifyOnceForEachChangeAndUpdatesOnceInAll)
{
    const auto Image = MakeSkinImage(8, 8, NoisePixel);
    TListener Listener;
    Image->ListenerAdd(Listener.Event());
    Image->SetMargins(TRect(1, 2, 3, 4));
    Image->SetMargins(TRect(1, 2, 3, 4));
    Image->SetStretchMode(TZOLStretchMode::isTile);
    Image->SetAllowColoration(true);
    // Two of the four calls change something: the first SetMargins and SetStretchMode. The second
    // SetMargins repeats the same rectangle, and coloration is allowed from the start.
    EXPECT_EQ(Listener.Count, 2);
    EXPECT_EQ(Listener.LastSender, Image.get());

    Image->BeginUpdate();
    Image->SetContentOffsets(TRect(1, 1, 1, 1));
    Image->SetHitTestMaskFrameIndex(3);
    // Updates nest. The inner EndUpdate still leaves one level open and sends nothing; the outer
    // one then sends a single notification for the three changes made since the first BeginUpdate.
    Image->BeginUpdate();
    Image->SetTiledAreasMode(TZOLSkinImageTiledAreasMode::tpmVertical);
    Image->EndUpdate();
    EXPECT_EQ(Listener.Count, 2);
    Image->EndUpdate();
    EXPECT_EQ(Listener.Count, 3);

    Image->BeginUpdate();
    Image->SetLayout(ilVertical);
    // Closes the update and discards the pending notification, so the layout change goes
    // unreported and the count stays at 3.
    Image->EndUpdateNoNotify();
    EXPECT_EQ(Listener.Count, 3);

    Image->ListenerRemove(Listener.Event());
    Image->SetHitTestMask(TZOLSkinImageHitTestMode::ihtmMask);
    EXPECT_EQ(Listener.Count, 3);
}

TEST(SkinImage, ChangesDropTheCachedFrameStates)
{
    // A single opaque colour makes the frame state a plain colour. GetFrameInfo works the states
    // out on demand and keeps them, which is why FrameStatesKnown is true right after it.
    const auto Image = MakeSkinImage(4, 4, [](Integer, Integer) { return Opaque(10, 20, 30); });
    EXPECT_TRUE(zoSkinFrameIsColor(Image->GetFrameInfo(0)));
    EXPECT_TRUE(Image->FrameStatesKnown());
    // Margins do not touch a pixel, yet the cached states are dropped all the same: invalidation
    // follows the change of a setting, not its effect on the picture.
    Image->SetMargins(TRect(1, 1, 1, 1));
    EXPECT_FALSE(Image->FrameStatesKnown());
}

TEST(SkinImage, OnlyImagesOfAtLeast256PixelsGoDormantAndComeBackAsTheyWere)
{
    // 15 * 15 = 225 pixels is below the limit and MakeDormant leaves the image as it is; 16 * 16 =
    // 256 below is exactly on it and goes dormant.
    const auto Small = MakeSkinImage(15, 15, NoisePixel);
    Small->MakeDormant();
    EXPECT_FALSE(Small->IsDormant());

    const auto Image = MakeSkinImage(16, 16, NoisePixel);
    Image->SetPremultiplied(true);
    // Taken after SetPremultiplied, so the comparison further down is between premultiplied values
    // on both sides.
    const std::vector<TZOLPixel32> Before = PixelsOf(*Image);
    const bool HadAlpha = Image->HasAlpha();
    Image->MakeDormant();
    EXPECT_TRUE(Image->IsDormant());
    EXPECT_FALSE(Image->IsEmpty());
    EXPECT_EQ(Image->Width(), 16);
    EXPECT_EQ(PixelsOf(*Image), Before);
    // No call to wake the image was made; reading its pixels was enough. The premultiplied and
    // alpha flags must survive the round trip as well, or the restored pixels would be read
    // wrongly.
    EXPECT_FALSE(Image->IsDormant());
    EXPECT_TRUE(Image->Premultiplied());
    EXPECT_EQ(Image->HasAlpha(), HadAlpha);
}

TEST(SkinImage, DormantImagesAreEqualOnlyToDormantOnesWithTheSameBlock)
{
    // NoisePixel depends on the coordinates alone as far as this test relies on it: two images
    // built separately have to start out equal.
    const auto A = MakeSkinImage(16, 16, NoisePixel);
    const auto B = MakeSkinImage(16, 16, NoisePixel);
    EXPECT_TRUE(A->Equals(B.get()));
    A->MakeDormant();
    // One dormant and one awake image count as different in both directions, although their
    // pictures match. Code that compares images must bring both to the same state first.
    EXPECT_FALSE(A->Equals(B.get()));
    EXPECT_FALSE(B->Equals(A.get()));
    B->MakeDormant();
    EXPECT_TRUE(A->Equals(B.get()));
    B->SetFrameCount(2);
    EXPECT_FALSE(A->Equals(B.get()));

    const std::unique_ptr<TZOLSkinImage> Empty1(TZOLSkinImage::Create()), Empty2(TZOLSkinImage::Create());
    EXPECT_TRUE(Empty1->Equals(Empty2.get()));
    // Equals is defined but hashing is refused, even for an empty image, so these images cannot
    // serve as keys where GetHashCode is used.
    EXPECT_THROW((void)Empty1->GetHashCode(), ENotSupportedException);
}

TEST(SkinImage, AssigningCopiesPixelsAndSettingsAndKeepsADormantBlock)
{
    // 32 * 16 = 512 pixels, enough for MakeDormant to take effect below.
    const auto Source = MakeSkinImage(32, 16, NoisePixel);
    Source->SetFrameCount(2);
    Source->SetMargins(TRect(2, 3, 4, 5));
    Source->SetSizingMode(ismMargins);
    Source->SetAllowColoration(false);
    Source->MakeDormant();

    const std::unique_ptr<TZOLSkinImage> Copy(TZOLSkinImage::Create());
    TListener Listener;
    Copy->ListenerAdd(Listener.Event());
    Copy->Assign(Source.get());
    // Assign carries over the pixels and several settings, but listeners hear of it once.
    EXPECT_EQ(Listener.Count, 1);
    // Checked ahead of PixelsOf, which would wake the copy. It shows that the block is taken over
    // in its dormant form.
    EXPECT_TRUE(Copy->IsDormant());
    EXPECT_TRUE(Copy->Equals(Source.get()));
    EXPECT_EQ(Copy->FrameCount(), 2);
    EXPECT_EQ(PixelsOf(*Copy), PixelsOf(*Source));

    // Parameters alone: the frame count is clamped to this image's size.
    const auto Narrow = MakeSkinImage(1, 4, NoisePixel);
    // The layout is horizontal and this image is 1 pixel wide, so the source's 2 frames become 1.
    // The width check at the end shows that the pixels stayed behind.
    Narrow->AssignParams(Source.get());
    EXPECT_EQ(Narrow->Margins(), TRect(2, 3, 4, 5));
    EXPECT_FALSE(Narrow->AllowColoration());
    EXPECT_EQ(Narrow->SizingMode(), ismMargins);
    EXPECT_EQ(Narrow->FrameCount(), 1);
    EXPECT_EQ(Narrow->Width(), 1);
}

TEST(SkinImage, ConvertLayoutKeepsEveryFrameWholeAndConvertsBack)
{
    // Three frames of 10 x 10, each its own colour plus noise.
    const auto Image = MakeSkinImage(30, 10, NoisePixel);
    Image->SetFrameCount(3);
    const std::vector<TZOLPixel32> Before = PixelsOf(*Image);
    Image->ConvertLayout();
    EXPECT_EQ(Image->Layout(), ilVertical);
    EXPECT_EQ(Image->Width(), 10);
    EXPECT_EQ(Image->Height(), 30);
    EXPECT_EQ(Image->FrameCount(), 3);
    const TZOLPixel32* After = Image->Pixels();
    // Compares the same pixel of the same frame in both arrangements. For frame 1, Y = 2, X = 3
    // the row of 30 gives 2 * 30 + 10 + 3 = 73, while the column of width 10 gives (10 + 2) * 10 +
    // 3 = 123.
    for (Integer Frame = 0; Frame < 3; ++Frame)
        for (Integer Y = 0; Y < 10; ++Y)
            for (Integer X = 0; X < 10; ++X)
                ASSERT_EQ(After[(Frame * 10 + Y) * 10 + X], Before[Y * 30 + Frame * 10 + X]);
    Image->ConvertLayout();
    EXPECT_EQ(Image->Layout(), ilHorizontal);
    EXPECT_EQ(PixelsOf(*Image), Before);
}

TEST(SkinImage, Loading24BitBitmapsKeysOnMagenta)
{
    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Bitmap->SetPixelFormat(TPixelFormat::pf24bit);
    Bitmap->SetSize(2, 1);
    // A scan line value reads as red, green, blue from the high byte down, so this is full red and
    // blue without green: the key colour, which loads as an empty pixel. The neighbour 0x123456
    // loads as an opaque pixel.
    Bitmap->ScanLine(0)[0] = 0xFF00FF;
    Bitmap->ScanLine(0)[1] = 0x123456;
    const std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->LoadFromBitmap(Bitmap.get());
    EXPECT_EQ(Image->Pixels()[0], TZOLPixel32());
    EXPECT_EQ(Image->Pixels()[1], Opaque(0x12, 0x34, 0x56));
    EXPECT_FALSE(Image->Premultiplied());

    Bitmap->SetPixelFormat(TPixelFormat::pf32bit);
    Bitmap->SetAlphaFormat(TAlphaFormat::afPremultiplied);
    // With 32 bits the alpha comes from the bitmap. 0x80402000 splits into alpha 80, red 40, green
    // 20 and blue 00, and TZOLPixel32 lists them as blue, green, red, alpha. The bitmap's alpha
    // format also sets the Premultiplied flag.
    Bitmap->ScanLine(0)[0] = 0x80402000;
    Image->Assign(Bitmap.get());
    EXPECT_EQ(Image->Pixels()[0], (TZOLPixel32{0x00, 0x20, 0x40, 0x80}));
    EXPECT_TRUE(Image->Premultiplied());
}

TEST(SkinImage, SavingToBitmapsAndImagesGivesStraightAlpha)
{
    const auto Image = MakeSkinImage(2, 1, [](Integer X, Integer) {
        return X == 0 ? TZOLPixel32{0, 0, 255, 128} : Opaque(1, 2, 3);
    });
    // Stores red as 255 * 128 / 255 = 128, so the expected 0x80FF0000 appears only if saving
    // undoes the multiplication. Saving does this on the image itself, which is no longer
    // premultiplied afterwards.
    Image->SetPremultiplied(true);
    const std::unique_ptr<TBitmap> Bitmap(TBitmap::Create());
    Image->SaveToBitmap(Bitmap.get());
    EXPECT_EQ(Bitmap->GetPixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(Bitmap->ScanLine(0)[0], 0x80FF0000u);
    EXPECT_FALSE(Image->Premultiplied());

    const auto Solid = MakeSkinImage(1, 1, [](Integer, Integer) { return Opaque(9, 8, 7); });
    // Without translucent pixels the bitmap becomes 24-bit, although the same object was 32-bit
    // from the save before.
    Solid->SaveToBitmap(Bitmap.get());
    EXPECT_EQ(Bitmap->GetPixelFormat(), TPixelFormat::pf24bit);

    const std::unique_ptr<TZOLImage> Picture(TZOLImage::Create());
    Image->SaveToImage(Picture.get());
    EXPECT_EQ(Picture->GetPixelFormat(), TZOLImagePixelFormat::PixelFormat32bppARGB);
    TZOLImageBitmapData Data;
    ASSERT_TRUE(
        Picture->LockBits(Data, TZOLImagePixelFormat::PixelFormat32bppARGB, TZOLImageLockMode::ilmRead));
    EXPECT_EQ(Data.Scan0[0], (TZOLPixel32{0, 0, 255, 128}));
    // The lock ends before Picture is used again as the target of the next save.
    Picture->UnlockBits(Data);
    const std::unique_ptr<TZOLSkinImage> Empty(TZOLSkinImage::Create());
    // Saving an empty image empties the target too, so the old picture does not linger.
    Empty->SaveToImage(Picture.get());
    EXPECT_TRUE(Picture->IsEmpty());
}

TEST(SkinImage, PremultiplyingTouchesOnlyImagesWithAlpha)
{
    const auto Translucent = MakeSkinImage(1, 2, [](Integer, Integer Y) {
        return Y == 0 ? TZOLPixel32{200, 100, 50, 128} : Opaque(1, 2, 3);
    });
    Translucent->SetPremultiplied(true);
    // 200 * 128 / 255 is 100.4 and is stored as 100. Going back, 100 * 255 / 128 is 199.2 and
    // gives 199, not 200: the round trip loses precision, so repeated switching is not neutral.
    EXPECT_EQ(Translucent->Pixels()[0], (TZOLPixel32{100, 50, 25, 128}));
    Translucent->SetPremultiplied(false);
    EXPECT_EQ(Translucent->Pixels()[0].B, 199);

    const auto Solid = MakeSkinImage(1, 1, [](Integer, Integer) { return Opaque(1, 2, 3); });
    Solid->SetPremultiplied(true);
    // The flag is set even though no pixel has to change: at full alpha both forms are the same.
    EXPECT_TRUE(Solid->Premultiplied());
    EXPECT_EQ(Solid->Pixels()[0], Opaque(1, 2, 3));
}

TEST(SkinImage, ColorSchemaRecoloursOnlyWhenColorationIsAllowed)
{
    const TZOLColorSchema Schema(100, 255, 100);
    const auto Image = MakeSkinImage(2, 2, [](Integer, Integer) { return Opaque(200, 40, 40); });
    // Done before the listener is attached, so it does not add to the count. With coloration off,
    // ApplyColorSchema changes no pixel and sends nothing.
    Image->SetAllowColoration(false);
    TListener Listener;
    Image->ListenerAdd(Listener.Event());
    Image->ApplyColorSchema(Schema);
    EXPECT_EQ(Image->Pixels()[0], Opaque(200, 40, 40));
    EXPECT_EQ(Listener.Count, 0);

    Image->SetAllowColoration(true);
    Image->ApplyColorSchema(Schema);
    EXPECT_NE(Image->Pixels()[0], Opaque(200, 40, 40));
    // One notification for allowing coloration again and one for the recolouring.
    EXPECT_EQ(Listener.Count, 2);
}

TEST(SkinImage, FrameInfoIndexOutsideTheStatesRaises)
{
    const auto Image = MakeSkinImage(6, 2, NoisePixel);
    Image->SetFrameCount(3);
    // The noise is fully opaque but not of one colour, so the state is "opaque" and not a colour
    // value.
    EXPECT_EQ(Image->GetFrameInfo(2), zoSkinFrameOpaque);
    // Caught by hand because the message is checked as well; it has to name the index that was
    // asked for. Unlike GetFrameRect, GetFrameInfo does not fall back to frame 0.
    try {
        (void)Image->GetFrameInfo(3);
        FAIL();
    } catch (const EInvalidArgument& E) {
        EXPECT_EQ(E.Message(), u"TZOLSkinImage: 3 is invalid FrameInfo index");
    }
    EXPECT_THROW((void)Image->GetFrameInfo(-1), EInvalidArgument);
}

TEST(SkinImage, ResizeScalesEveryFrameIntoAVerticalImage)
{
    const Integer Colors[2][3] = {{200, 0, 0}, {0, 0, 200}};
    const auto Image = MakeSkinImage(8, 4, [&Colors](Integer X, Integer) {
        // X / 4 is the frame number: columns 0 to 3 are red, columns 4 to 7 blue.
        const Integer* C = Colors[X / 4];
        return Opaque(Byte(C[0]), Byte(C[1]), Byte(C[2]));
    });
    Image->SetFrameCount(2);
    // The size is that of one frame, so two frames of 6 x 6 give an image of 6 x 12.
    Image->Resize({6, 6});
    EXPECT_EQ(Image->Layout(), ilVertical);
    EXPECT_EQ(Image->Width(), 6);
    EXPECT_EQ(Image->Height(), 12);
    EXPECT_EQ(Image->FrameCount(), 2);
    EXPECT_EQ(Image->Pixels()[0], Opaque(200, 0, 0));
    // Row 6, column 5: the first row of the second frame. Pure blue here means that no red bled
    // across the border, as it would if the whole image were scaled at once.
    EXPECT_EQ(Image->Pixels()[6 * 6 + 5], Opaque(0, 0, 200));
    // The same frame size changes nothing.
    Image->Resize({6, 6});
    EXPECT_EQ(Image->Height(), 12);
}

TEST(SkinImage, NormalizePreparesForStorageWithoutNotifying)
{
    // Each frame has one colour, so its frame information is a colour value: half transparent red
    // for the first, opaque blue for the second.
    const auto Image = MakeSkinImage(8, 4, [](Integer X, Integer) {
        return X < 4 ? TZOLPixel32{0, 0, 200, 128} : Opaque(0, 0, 200);
    });
    Image->SetFrameCount(2);
    TListener Listener;
    Image->ListenerAdd(Listener.Event());
    Image->Normalize();
    // Layout, alpha form and cached states all change below, yet listeners are not told. A caller
    // that needs them informed has to do it separately.
    EXPECT_EQ(Listener.Count, 0);
    EXPECT_EQ(Image->Layout(), ilVertical);
    EXPECT_TRUE(Image->Premultiplied());
    EXPECT_TRUE(Image->FrameStatesKnown());
    ASSERT_EQ(Image->FrameInfo().size(), 2u);
    // The top byte is the alpha, 128 = 0x80. The second value is checked whole: alpha FF and blue
    // 200 = C8.
    EXPECT_EQ(Image->FrameInfo()[0] >> 24, 0x80u);
    EXPECT_EQ(Image->FrameInfo()[1], 0xFF0000C8u);
}

} // namespace
