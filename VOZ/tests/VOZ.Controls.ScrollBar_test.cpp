/*
 * Checks the scroll bar against a fake scroll service: how the range enables it, how skin textures
 * set its size, what clicks and the wheel send, and which frame each part shows. The fixture links
 * each bar to the fake's Viewport pin; a test that alters the fake's fields after that calls
 * FullRefresh, as the fields themselves notify nobody. Parts have flat colours by state, so one
 * pixel tells which frame was drawn.
 */
#include "VOZ.Controls.ScrollBar.h"

#include "VOZ.Resources.h"

#include "VOZControlFormTestSupport.h"
#include "VOZSliderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Frame colours of the parts: normal, hot, pressed.
constexpr TZOLPixel32 ButtonFrames[3] = {{0, 0, 200, 255}, {0, 200, 0, 255}, {200, 0, 0, 255}};
// These colours differ from the button ones and from the track, so a pixel also tells which part
// lies under it.
constexpr TZOLPixel32 ThumbFrames[3] = {{0, 200, 200, 255}, {200, 200, 0, 255}, {200, 0, 200, 255}};
constexpr TZOLPixel32 Track{128, 128, 128, 255};

class ScrollBar : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        Provider = TTestServiceProvider::Create(VOZManager());
        Provider->SetName(u"View");
        Provider->Side->RegisterService(u"Viewport", Scroll.get());
    }
    void TearDown() override
    {
        delete Provider;
        TControlFormTest::TearDown();
    }
    // A bar of 12-pixel parts: a 16 x 12 track, 12 x 12 buttons and a 20 x 12 thumb (turned for a vertical
    // bar), linked to the fake service.
    TVOZScrollBar* NewBar(TZOLOrientation AOrientation, TPoint ATopLeft, TSize ASize)
    {
        auto* Bar = NewControl<TVOZScrollBar>(Container, {ATopLeft.X, ATopLeft.Y, 0, 0}, ASize);
        Bar->SetOrientation(AOrientation);
        const bool Vertical = AOrientation == TZOLOrientation::oVertical;
        // Takes the sizes along and across the bar and swaps them for a vertical one, so both
        // kinds share the same numbers.
        const auto Sized = [&](Integer ALong, Integer AThin, Integer AFrames, const TZOLPixel32* AColors) {
            return MakeFramedImage(Vertical ? AThin : ALong, Vertical ? ALong : AThin, AFrames,
                                   [=](Integer AFrame, Integer, Integer) { return AColors[AFrame]; });
        };
        Bar->Skin()->ImportImage(Sized(16, 12, 1, &Track).get(), 96);
        // Textures 0 and 1 are the buttons at the two ends, and 2 is the thumb; each has one frame
        // a state.
        Bar->GetTexture(0)->ImportImage(Sized(12, 12, 3, ButtonFrames).get(), 96);
        Bar->GetTexture(1)->ImportImage(Sized(12, 12, 3, ButtonFrames).get(), 96);
        Bar->GetTexture(2)->ImportImage(Sized(20, 12, 3, ThumbFrames).get(), 96);
        Bar->Bindings()->AddLink(u"View", u"Viewport", u"Action");
        return Bar;
    }

    TInterfacePtr<TFakeScroll> Scroll{TFakeScroll::Create()};
    TTestServiceProvider* Provider = nullptr;
};

} // namespace

TEST_F(ScrollBar, TheRangeEnablesTheBarAndTheThinSideFollowsTheTrackTexture)
{
    Scroll->Max = 10;
    TVOZScrollBar* Bar = NewBar(TZOLOrientation::oHorizontal, {10, 10}, {150, 40});
    Show();
    EXPECT_TRUE(Bar->Enabled());
    // Of the 150 x 40 asked for only the length is kept; the height is the track's 12, so the bar
    // ends at y = 22.
    EXPECT_EQ(Bar->GetBounds(), TRect(10, 10, 160, 22));
    // A new track gives the place its thin side.
    Bar->Skin()->ImportImage(MakeSolidImage(16, 14, Track).get(), 96);
    EXPECT_EQ(Bar->PlaceInfo()->Size()->Value(), TSize(150, 14));
    EXPECT_EQ(Bar->GetBounds(), TRect(10, 10, 160, 24));
    Scroll->Max = 9;
    // A maximum of 10 was just enough for the page and 9 is one too few. The bar notices once its
    // bindings are refreshed.
    Bar->Bindings()->FullRefresh();
    EXPECT_FALSE(Bar->Enabled());

    // A vertical bar takes its width from the track and its length from the place.
    Bar->SetOrientation(TZOLOrientation::oVertical);
    Bar->PlaceInfo()->Size()->SetValue({150, 100});
    // The track texture is 16 x 14 by now, so a vertical bar is 16 wide and ends at x = 26,
    // whatever width the place gives; the length of 100 does come from the place.
    EXPECT_EQ(Bar->GetBounds(), TRect(10, 10, 26, 110));
    Bar->PlaceInfo()->Size()->SetValue({30, 40});
    EXPECT_EQ(Bar->GetBounds(), TRect(10, 10, 26, 50));
    EXPECT_EQ(Bar->Engine()->Kind(), TScrollBarKind::sbVertical);
}

TEST_F(ScrollBar, AThumbWithoutOffsetsKeepsItsSizeAndOneWithOffsetsFollowsThePage)
{
    Scroll->Page = 50;
    TVOZScrollBar* Bar = NewBar(TZOLOrientation::oHorizontal, {10, 10}, {124, 12});
    // 124 - 2 x 12 = 100, which lets a thumb length be read as a share of the track in percent.
    Show();
    // Buttons of 12 leave a track of 100.
    EXPECT_EQ(Bar->Engine()->Thumb()->Bounds().Width(), 20);
    auto Thumb =
        MakeFramedImage(20, 12, 3, [](Integer AFrame, Integer, Integer) { return ThumbFrames[AFrame]; });
    // Content offsets of 2 px at both ends let the middle stretch. The thumb can then take the
    // length of the page, 50 of the 100 px, instead of the 20 px of its picture.
    Thumb->SetContentOffsets({2, 0, 2, 0});
    Bar->GetTexture(2)->ImportImage(Thumb.get(), 96);
    Bar->Bindings()->FullRefresh();
    EXPECT_EQ(Bar->Engine()->Thumb()->Bounds().Width(), 50);
}

TEST_F(ScrollBar, ClicksAndTheWheelScrollTheServiceByItsStep)
{
    Scroll->Position = 20;
    TVOZScrollBar* Bar = NewBar(TZOLOrientation::oVertical, {10, 10}, {12, 150});
    Show();
    ASSERT_EQ(Bar->GetBounds(), TRect(10, 10, 22, 160));
    // The bar ends at y = 160, so this hits the lower button and asks for 20 + 5 = 25. The first
    // request alone is compared, so repeats by the button would not matter.
    ClickAt(At(15, 155));
    ASSERT_FALSE(Scroll->Scrolled.empty());
    EXPECT_EQ(Scroll->Scrolled.front(), 25);
    Scroll->Scrolled.clear();
    // One wheel notch upwards takes the position back by the same step, from 25 to 20.
    Null->Wheel(At(15, 80), 120);
    PumpMessages();
    EXPECT_EQ(Scroll->Scrolled, std::vector<Integer>{20});
}

TEST_F(ScrollBar, PartsShowTheirStateFramesAndADisabledBarLooksNormal)
{
    Scroll->Page = 0;
    NewBar(TZOLOrientation::oHorizontal, {10, 10}, {150, 12});
    TVOZScrollBar* Vertical = NewBar(TZOLOrientation::oVertical, {200, 10}, {12, 150});
    // Without fading the pressed and the normal frames show at once, unmixed.
    Vertical->SetAllowFading(false);
    Show();
    Null->MouseMove(At(15, 15));
    Wait(100);
    Paint("scroll-bars-hot");
    EXPECT_TRUE(SamePixel(At({15, 15}), ButtonFrames[1]));
    EXPECT_TRUE(SamePixel(At({155, 15}), ButtonFrames[0]));
    // The first button covers x 10 to 21 and the thumb the 20 px after it, so 25 lies on the thumb
    // and 80 on the bare track.
    EXPECT_TRUE(SamePixel(At({25, 15}), ThumbFrames[0]));
    EXPECT_TRUE(SamePixel(At({80, 15}), Track));
    Press(TMouseButton::mbLeft, At(205, 155));
    Paint("scroll-bars-pressed");
    EXPECT_TRUE(SamePixel(At({205, 155}), ButtonFrames[2]));
    Release(TMouseButton::mbLeft, At(205, 155));

    // Max < Min + Page: disabled, drawn with frame 0 even under the pointer.
    Scroll->Max = 5;
    Scroll->Page = 10;
    // Both bars share the fake, but just this one is refreshed and checked.
    Vertical->Bindings()->FullRefresh();
    ASSERT_FALSE(Vertical->Enabled());
    Null->MouseMove(At(205, 15));
    Wait(100);
    Paint("scroll-bars-disabled");
    EXPECT_TRUE(SamePixel(At({205, 15}), ButtonFrames[0]));
}

TEST_F(ScrollBar, AButtonLosingThePointerFadesOutOnlyWithFading)
{
    TVOZScrollBar* Bar = NewBar(TZOLOrientation::oHorizontal, {10, 10}, {150, 12});
    Show();
    for (const bool Fading : {false, true}) {
        SCOPED_TRACE(Fading);
        Bar->SetAllowFading(Fading);
        Null->MouseMove(At(15, 15));
        Wait(300);
        Paint();
        // The hot frame must be fully there first, or the colours measured after the leave would
        // mix two fades.
        ASSERT_TRUE(SamePixel(At({15, 15}), ButtonFrames[1]));
        Null->MouseMove(At(80, 100));
        // The pointer tracker notices the leave; the fade starts then and is half-way 100 ms later.
        Wait(100);
        Wait(100);
        Paint(Fading ? "scroll-bar-fading" : "");
        const TZOLPixel32 P = At({15, 15});
        if (Fading) {
            // Hot green fading out over normal red.
            EXPECT_NEAR(P.G, 100, 20);
            EXPECT_NEAR(P.R, 100, 20);
        } else {
            EXPECT_TRUE(SamePixel(P, ButtonFrames[0]));
        }
        // Long enough for the rest of the fade, so both cases end on the plain normal frame.
        Wait(300);
        Paint();
        EXPECT_TRUE(SamePixel(At({15, 15}), ButtonFrames[0]));
    }
}
