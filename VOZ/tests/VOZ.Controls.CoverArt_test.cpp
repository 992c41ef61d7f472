/*
 * Tests a picture display fed by an image service: the ranges of its settings, the area it draws
 * in, its placeholder and the fade between pictures. The fixture registers a one-colour fake image
 * with a provider, and Link connects it to the display. A test then alters the fake's fields and
 * calls ImageChanged, since the display learns of a new picture through that notification, and
 * finally paints and reads pixels.
 */
#include "VOZ.Controls.CoverArt.h"

#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "VOZControlFormTestSupport.h"

#include "ZOL.Graphics.h"

#include <gtest/gtest.h>

namespace {

// An image of one colour and a size the test sets; none while Shown is false.
class TFakeImage final : public TImplements<TInterfacedObject, IVOZBindingServiceImage>
{
    RTL_CLASS_INLINE(TFakeImage, TInterfacedObject)
public:
    bool HasImage() override { return Shown; }
    void BoundsChanged() override {}
    void Draw(TZOLBaseDib* ATarget, const TRect& ARect) override
    {
        // Fills the whole rectangle it is given, whatever Size says, and draws nothing on a target
        // that is not a render buffer.
        if (auto* Buffer = dynamic_cast<TVOZRenderBuffer*>(ATarget)) Buffer->FillRectangle(ARect, Color);
    }
    TSize GetImageSize() override { return Shown ? Size : TSize(); }

    bool Shown = true;
    TAlphaColor Color = TAlphaColor(0xFFFF0000);
    TSize Size{100, 100};
};

class CoverArt : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        Provider = TTestServiceProvider::Create(VOZManager());
        Provider->SetName(u"Player");
        Provider->Side->RegisterService(u"Art", Image.get());
        Display = NewControl<TVOZCoverArtDisplay>(Container, {10, 10, 0, 0}, {100, 100});
    }
    void TearDown() override
    {
        // The display goes before the provider it may be linked to, and both go before the base
        // fixture is taken down.
        delete Display;
        delete Provider;
        TControlFormTest::TearDown();
    }
    void Link() { Display->Bindings()->AddLink(u"Player", u"Art", u"DisplayValue"); }
    // The service tells its clients that the image changed.
    void ImageChanged() { Provider->Side->Changed(u"Art"); }

    // The fixture holds its own reference, so a test can change the fake's fields after the
    // service is registered.
    TInterfacePtr<TFakeImage> Image{TFakeImage::Create()};
    TTestServiceProvider* Provider = nullptr;
    TVOZCoverArtDisplay* Display = nullptr;
};

// Pixels list blue, green, red and alpha, whereas TAlphaColor has alpha first and then red, so
// 0xFFFF0000 is this same red.
constexpr TZOLPixel32 Red{0, 0, 255, 255};
constexpr TZOLPixel32 Grey{128, 128, 128, 255};

} // namespace

TEST_F(CoverArt, TimesAndBlurLevelsAreKeptInTheirRanges)
{
    EXPECT_EQ(Display->AnimationTime(), 1000);
    const struct
    {
        // Times are held between 0 and 5000 ms.
        Integer Set, Stored;
    } Times[] = {{6000, 5000}, {-1, 0}, {300, 300}};
    for (const auto& T : Times) {
        Display->SetAnimationTime(T.Set);
        EXPECT_EQ(Display->AnimationTime(), T.Stored) << T.Set;
    }
    const struct
    {
        Integer Level, Stored, Radius;
    } Blurs[] = {{5, 5, 0}, {15, 15, 2}, {25, 25, 2}, {35, 35, 4}, {150, 100, 10}};
    // The radius is the stored level divided by ten, with halves going to the even number: 25
    // gives 2 and 35 gives 4. Level 5 gives radius 0 but still has a filter, while the negative
    // level below has none.
    for (const auto& B : Blurs) {
        Display->SetBlurLevel(B.Level);
        EXPECT_EQ(Display->BlurLevel(), B.Stored) << B.Level;
        ASSERT_NE(Display->BlurFilter(), nullptr);
        EXPECT_EQ(Display->BlurFilter()->Radius(), B.Radius) << B.Level;
    }
    Display->SetBlurLevel(-3);
    EXPECT_EQ(Display->BlurFilter(), nullptr);
    Display->SetAnimation(TVOZCoverArtDisplayAnimation::cdaNone);
    try {
        (void)std::unique_ptr<TZOLFramesAnimator>(Display->CreateAnimator());
        ADD_FAILURE();
    } catch (const EInvalidOperation& E) {
        // The message is compared letter for letter, so its spelling is part of the check.
        EXPECT_EQ(E.Message(), u"Atempt to create animator for unknown mode");
    }
}

TEST_F(CoverArt, AnAdjustedContentAreaTakesTheImagesAspect)
{
    Image->Size = {300, 200};
    Link();
    Show();
    EXPECT_EQ(Display->ContentBounds(), TRect(0, 0, 100, 100));
    EXPECT_EQ(Display->GetDisplaySize(), TSize(100, 100));
    Display->SetAutoAdjustContentBounds(true);
    // A 300 x 200 image scaled to a width of 100 is 67 high after rounding; (100 - 67) / 2 gives
    // the top at 16, and 16 + 67 the bottom at 83.
    EXPECT_EQ(Display->ContentBounds(), TRect(0, 16, 100, 83));
    Paint();
    // The display starts at y = 10, so these are its rows 20 and 10: one inside the 16 to 83 band,
    // one above it.
    EXPECT_TRUE(SamePixel(At({60, 10 + 20}), Red));
    EXPECT_FALSE(SamePixel(At({60, 10 + 10}), Red));
}

TEST_F(CoverArt, APlainPlaceholderHidesWhileAnImageShows)
{
    Display->Skin()->ImportImage(MakeSolidImage(100, 100, Grey).get(), 96);
    Image->Shown = false;
    Link();
    Show();
    Paint();
    EXPECT_TRUE(SamePixel(At({60, 60}), Grey));
    Image->Shown = true;
    Image->Color = TAlphaColor(0x80FF0000);
    ImageChanged();
    Paint();
    // Half-transparent red over the window, not over the placeholder.
    EXPECT_EQ(At({60, 60}).G, 0);
    Image->Shown = false;
    ImageChanged();
    Paint();
    EXPECT_TRUE(SamePixel(At({60, 60}), Grey));
}

TEST_F(CoverArt, AFadeRunsFromTheOldPictureToTheNew)
{
    Display->SetAnimation(TVOZCoverArtDisplayAnimation::cdaFade);
    Display->SetAnimationTime(200);
    Link();
    Show();
    // Called while the service still draws red, so the old picture can be kept for the fade; the
    // colour changes only afterwards.
    Display->ImageChanging();
    ASSERT_TRUE(Display->AnimationPrepared());
    Image->Color = TAlphaColor(0xFF0000FF);
    // The old picture stays until the service reports the new one.
    Paint();
    EXPECT_TRUE(SamePixel(At({60, 60}), Red));
    ImageChanged();
    EXPECT_FALSE(Display->AnimationPrepared());
    // Half of the 200 ms fade, so red and blue should each be near 128; the 200 ms wait after it
    // runs past the end.
    Wait(100);
    Paint("cover-art-fade");
    const TZOLPixel32 Middle = At({60, 60});
    EXPECT_NEAR(Middle.R, 128, 30);
    EXPECT_NEAR(Middle.B, 128, 30);
    Wait(200);
    Paint();
    EXPECT_TRUE(SamePixel(At({60, 60}), {255, 0, 0, 255}));
}
