/*
 * Exercises TVOZSlider and TVOZSliderMasked with fake slider, scroll and menu services: how
 * positions in percent become pixels and back, what dragging, wheel and right click write, and
 * which skin frames are painted. The fixture registers the three services, but NewSlider links
 * only the slider service, so tests that need another one add or swap the link themselves. Input
 * goes through Null and is followed by PumpMessages before a result is read. Service->Written
 * collects the positions sent to the slider service in order, and several tests clear it between
 * steps.
 */
#include "VOZ.Controls.Sliders.h"

#include "VOZ.Resources.h"

#include "VOZControlFormTestSupport.h"
#include "VOZSliderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A menu of the right button that notes when it is shown.
class TFakeMenu final : public TImplements<TInterfacedObject, IVOZBindingServiceMenu>
{
    RTL_CLASS_INLINE(TFakeMenu, TInterfacedObject)
public:
    // Other buttons report no menu, so this fake can claim the right click alone.
    bool HasMenu(TMouseButton AButton) override { return AButton == TMouseButton::mbRight; }
    void Popup(TMouseButton, const TPoint&, const TRect&, TControl*, bool& AHandled) override
    {
        ++Shown;
        // Tells the caller that the click has been used up; the slider then leaves the position as
        // it is.
        AHandled = true;
    }

    Integer Shown = 0;
};

// The four track colours differ, so one pixel tells both the part of the track and whether the
// pointer is over the control.
constexpr TZOLPixel32 TrackColor{90, 90, 90, 255};
constexpr TZOLPixel32 ProgressColor{200, 120, 0, 255};
constexpr TZOLPixel32 HotTrackColor{120, 120, 120, 255};
constexpr TZOLPixel32 HotProgressColor{250, 170, 0, 255};
// Thumb frames: normal, hot, pressed, over the track.
constexpr TZOLPixel32 ThumbColors[4] = {
    {0, 0, 220, 255}, {0, 220, 0, 255}, {220, 0, 220, 255}, {0, 220, 220, 255}};

class Sliders : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        // The provider is made after the base SetUp and deleted before the base TearDown.
        Provider = TTestServiceProvider::Create(VOZManager());
        Provider->SetName(u"Player");
        Provider->Side->RegisterService(u"Volume", Service.get());
        Provider->Side->RegisterService(u"Viewport", Scroll.get());
        Provider->Side->RegisterService(u"Menu", Menu.get());
    }
    void TearDown() override
    {
        delete Provider;
        TControlFormTest::TearDown();
    }
    // A horizontal slider of 100 x 10 at (10, 10) on the fake slider service; a track of two frames (and
    // two hot ones with AHotFrames) and, with AThumbFrames, a thumb of 10 x 10.
    TVOZSlider* NewSlider(Integer AThumbFrames, bool AHotFrames = false)
    {
        // With the slider's left edge at 10 and a length of 100, and no thumb, form pixel 10 + P
        // stands for P percent.
        auto* Slider = NewControl<TVOZSlider>(Container, {10, 10, 0, 0}, {100, 10});
        Slider->SetAllowFading(false);
        // The order is the frame order of the skin: the normal pair first, then the hot pair. With
        // two frames the last two colours are not reached.
        const TZOLPixel32 Track[4] = {TrackColor, ProgressColor, HotTrackColor, HotProgressColor};
        Slider->Skin()->ImportImage(
            MakeFramedImage(20, 10, AHotFrames ? 4 : 2, [&](Integer F, Integer, Integer) { return Track[F]; })
                .get(),
            96);
        // With no thumb frames the thumb skin stays empty, so no length is taken off the track and
        // the pixel sums of several tests stay simple.
        if (AThumbFrames > 0)
            Slider->SkinThumb()->ImportImage(
                MakeFramedImage(10, 10, AThumbFrames,
                                [](Integer F, Integer X, Integer) {
                                    // Not of one colour, so that it is drawn at the alpha asked.
                                    return X == 0 ? TZOLPixel32{0, 0, 0, 255} : ThumbColors[F];
                                })
                    .get(),
                96);
        Slider->Bindings()->AddLink(u"Player", u"Volume", u"Action");
        return Slider;
    }

    TInterfacePtr<TFakeSlider> Service{TFakeSlider::Create()};
    TInterfacePtr<TFakeScroll> Scroll{TFakeScroll::Create()};
    TInterfacePtr<TFakeMenu> Menu{TFakeMenu::Create()};
    TTestServiceProvider* Provider = nullptr;
};

} // namespace

TEST_F(Sliders, AScrollServiceIsSeenInPercentOfItsSteps)
{
    TVOZSlider* Slider = NewSlider(0);
    // NewSlider has linked the slider service as the action; that link has to go so that the
    // scroll service takes its place.
    Slider->Bindings()->Clear();
    Slider->Bindings()->AddLink(u"Player", u"Viewport", u"Action");
    Scroll->Max = 3;
    Scroll->Page = 1;
    Scroll->Step = 1;
    // The slider hands out a slider interface even though the linked service only scrolls, so the
    // rest of the control need not tell them apart.
    IVOZBindingServiceActionSlider* Adapter = Slider->SliderService();
    ASSERT_NE(Adapter, nullptr);
    EXPECT_TRUE(Adapter->GetLiveTracking());
    // The scroll service has no default to offer, which the return value reports.
    float Default = 7;
    EXPECT_FALSE(Adapter->GetDefaultPosition(Default));
    EXPECT_EQ(Adapter->GetPositionText(50), u"");
    // The three steps from 0 to 3 are the whole range, so one step is 33.333 % and position 2 is
    // 66.667 %.
    const float Expected[3] = {0, 33.333f, 66.667f};
    for (Integer Position = 0; Position < 3; ++Position) {
        Scroll->Position = Position;
        EXPECT_NEAR(Adapter->GetPosition(), Expected[Position], 0.001);
    }
    EXPECT_NEAR(Adapter->GetStep(), 33.333, 0.001);
    // 1.5 steps round to the even 2.
    Adapter->SetPosition(50);
    EXPECT_EQ(Scroll->Scrolled, std::vector<Integer>{2});

    // Max - Page below Min: an empty range.
    Scroll->Max = 0;
    Scroll->Position = 1;
    // With no range there is nothing to divide by: position and step are 0, although the service
    // itself stands at 1.
    EXPECT_EQ(Adapter->GetPosition(), 0);
    EXPECT_EQ(Adapter->GetStep(), 0);
    Adapter->SetPosition(50);
    // Still the one entry from before: a position set on an empty range is dropped rather than
    // passed on.
    EXPECT_EQ(Scroll->Scrolled.size(), 1u);
}

TEST_F(Sliders, PositionsAndPixelsMapBothWaysAndADisabledSliderUsesTheWholeTrack)
{
    TVOZSlider* Slider = NewSlider(1);
    Show();
    // Enabled, the 10-pixel thumb leaves its centre 5..95, so the pixel is 5 + P x 0.9. Disabled,
    // the full 0..100 is used and 25 % is pixel 25. A vertical slider counts from the bottom,
    // which turns 0 % into pixel 95.
    struct TCase
    {
        bool Vertical;
        bool Enabled;
        float Position;
        Integer Pixel;
    };
    for (const TCase& Case :
         {TCase{false, true, 0, 5}, TCase{false, true, 50, 50}, TCase{false, true, 100, 95},
          TCase{false, false, 0, 0}, TCase{false, false, 25, 25}, TCase{false, false, 100, 100},
          TCase{true, true, 0, 95}, TCase{true, true, 100, 5}, TCase{true, false, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << Case.Vertical << " " << Case.Enabled << " " << Case.Position);
        Slider->SetOrientation(Case.Vertical ? TZOLOrientation::oVertical : TZOLOrientation::oHorizontal);
        Slider->PlaceInfo()->Size()->SetValue(Case.Vertical ? TSize(10, 100) : TSize(100, 10));
        Slider->SetEnabled(Case.Enabled);
        EXPECT_EQ(Slider->PositionToPixel(Case.Position), Case.Pixel);
    }
    // Pointer to position: the thumb's length is left out whether enabled or not.
    struct TPointCase
    {
        bool Vertical;
        Integer At;
        float Position;
    };
    // Pixel 41 of the vertical slider is 54 below 95 in the direction of travel, and 54 / 0.9 is
    // 60 %. Points beyond the ends, such as -3 and 200, are held at 0 and 100.
    for (const bool Enabled : {true, false})
        for (const TPointCase& Case :
             {TPointCase{false, 5, 0}, TPointCase{false, 50, 50}, TPointCase{false, 95, 100},
              TPointCase{false, -3, 0}, TPointCase{false, 200, 100}, TPointCase{true, 5, 100},
              TPointCase{true, 95, 0}, TPointCase{true, 41, 60}}) {
            SCOPED_TRACE(testing::Message() << Enabled << " " << Case.Vertical << " " << Case.At);
            Slider->SetOrientation(Case.Vertical ? TZOLOrientation::oVertical : TZOLOrientation::oHorizontal);
            Slider->PlaceInfo()->Size()->SetValue(Case.Vertical ? TSize(10, 100) : TSize(100, 10));
            Slider->SetEnabled(Enabled);
            // A start value outside 0..100 shows that the call really stored a position.
            float Position = -1;
            EXPECT_TRUE(
                Slider->PointToPosition(Case.Vertical ? 5 : Case.At, Case.Vertical ? Case.At : 5, Position));
            EXPECT_NEAR(Position, Case.Position, 0.001);
        }
    // The thumb rectangle is centred on the pixel and spans the cross-axis.
    Slider->SetOrientation(TZOLOrientation::oHorizontal);
    Slider->PlaceInfo()->Size()->SetValue({100, 10});
    // The loop above leaves the slider disabled, which does not matter here: 50 % falls on pixel
    // 50 with or without the thumb's length.
    EXPECT_EQ(Slider->GetThumbRect(50), TRect(45, 0, 55, 10));
}

TEST_F(Sliders, SegmentationCountsWholeSegmentsFromTheContentStart)
{
    TVOZSlider* Slider = NewControl<TVOZSlider>(Container, {10, 10, 0, 0}, {100, 10});
    auto Track = MakeFramedImage(20, 10, 2,
                                 [](Integer F, Integer, Integer) { return F ? ProgressColor : TrackColor; });
    // The content starts 3 pixels in, which leaves 97 pixels for 100 %.
    Track->SetContentOffsets({3, 0, 0, 0});
    Slider->Skin()->ImportImage(Track.get(), 96);
    Slider->SetSegmentation(-2);
    // A negative segment length is held at 0.
    EXPECT_EQ(Slider->Segmentation(), 0);
    Slider->SetSegmentation(5);
    Show();
    // Pixels 3 + P x 0.97, cut down to 3, 8, 13, ...
    for (const auto& [Position, Right] :
         std::vector<std::pair<float, Integer>>{{0, 3}, {5, 3}, {6, 8}, {15, 13}, {100, 98}}) {
        SCOPED_TRACE(Position);
        TRect Progress, Remainder;
        // 5 % reaches 7.85, short of the first full segment, so the edge stays at 3. 6 % reaches
        // 8.82 and gives 8, and 15 % reaches 17.55 and gives 13. Even 100 % stops at 98, as the
        // last 2 pixels are not a whole segment. The remainder starts where the progress ends, so
        // no pixel is left out or painted twice.
        Slider->GetProgressRects(Position, Progress, Remainder);
        EXPECT_EQ(Progress, TRect(0, 0, Right, 10));
        EXPECT_EQ(Remainder, TRect(Right, 0, 100, 10));
    }
    // A vertical bar counts from the bottom: 10 x 100 with its content ending 3 px above the bottom.
    Track = MakeFramedImage(10, 20, 2,
                            [](Integer F, Integer, Integer) { return F ? ProgressColor : TrackColor; });
    Track->SetContentOffsets({0, 0, 0, 3});
    Slider->Skin()->ImportImage(Track.get(), 96);
    Slider->SetOrientation(TZOLOrientation::oVertical);
    Slider->PlaceInfo()->Size()->SetValue({10, 100});
    TRect Progress, Remainder;
    // 6 % is again 3 + 5.82 = 8.82, cut to 8, and measured from the bottom that puts the upper
    // edge at 100 - 8 = 92.
    Slider->GetProgressRects(6, Progress, Remainder);
    EXPECT_EQ(Progress, TRect(0, 92, 10, 100));
    EXPECT_EQ(Remainder, TRect(0, 0, 10, 92));
}

TEST_F(Sliders, DraggingSnapsToTheDefaultAndTheWheelSteps)
{
    // The default also attracts the dragged position, which the first pair of writes shows.
    Service->Default = 50;
    NewSlider(0);
    Show();
    // Without a thumb a pixel is a percent.
    Press(TMouseButton::mbLeft, At(62, 15));
    Null->MouseMove(At(66, 15));
    PumpMessages();
    Release(TMouseButton::mbLeft, At(66, 15));
    // Form pixel 62 is 52 %, close enough to be drawn to 50. 66 is 56 %, too far away, and is
    // written as it is.
    EXPECT_EQ(Service->Written, (std::vector<float>{50, 56}));

    // Wheel steps are never snapped; a step without a service would be 3.
    Service->Written.clear();
    Service->Value = 47;
    Null->Wheel(At(40, 15), 120);
    PumpMessages();
    Service->Step = 2;
    // Set anew before each turn, so that the result depends on the step alone and not on the write
    // before it.
    Service->Value = 47;
    Null->Wheel(At(40, 15), 120);
    PumpMessages();
    Service->Value = 1;
    Null->Wheel(At(40, 15), -120);
    PumpMessages();
    // 47 + 3 gives 50. 47 + 2 gives 49 and stays there, although a drag that close would end on
    // 50. 1 - 2 would be below the range and is held at 0.
    EXPECT_EQ(Service->Written, (std::vector<float>{50, 49, 0}));
}

TEST_F(Sliders, ANonLiveDragWritesOnceOnReleaseAndShowsAGhostThumb)
{
    // A service that is not live wants no writes while the button is down; the slider keeps the
    // dragged position to itself until then.
    Service->Live = false;
    Service->Value = 20;
    NewSlider(4);
    Show();
    // Thumb pixel = 5 + P x 0.9 + the slider's left 10.
    Press(TMouseButton::mbLeft, At(78, 15));
    Null->MouseMove(At(78, 15));
    PumpMessages();
    EXPECT_TRUE(Service->Written.empty());
    Paint("slider-ghost-thumb");
    // The real thumb at 20 % in its normal frame, the ghost at 70 % half-transparent and pressed.
    EXPECT_TRUE(SamePixel(At({30, 15}), ThumbColors[0]));
    // The ghost covers 73..83. Column 78 lies clear of the black left column of the thumb image.
    const TZOLPixel32 Ghost = At({78, 15});
    // The pressed thumb has 220 in red and blue over a track of 90. At an alpha of 160 out of 255
    // this mixes to about 171, with 3 allowed for rounding.
    EXPECT_NEAR(Ghost.R, (220 * 160 + 90 * 95) / 255, 3);
    EXPECT_NEAR(Ghost.B, (220 * 160 + 90 * 95) / 255, 3);
    Release(TMouseButton::mbLeft, At(78, 15));
    // Exactly one write, although both a press and a move came before: 78 - 10 - 5 = 63 pixels,
    // and 63 / 0.9 is 70 %.
    ASSERT_EQ(Service->Written.size(), 1u);
    EXPECT_NEAR(Service->Written[0], 70, 0.001);
}

TEST_F(Sliders, ARightClickRestoresTheDefaultUnlessAMenuTakesIt)
{
    Service->Default = 50;
    Service->Value = 80;
    TVOZSlider* Slider = NewSlider(0);
    Show();
    ClickAt(At(30, 15), TMouseButton::mbRight);
    // The click lies at 20 %, yet the default of 50 is written: where a right click lands plays no
    // part.
    EXPECT_EQ(Service->Written, std::vector<float>{50});
    TVOZHintData Data;
    // GetHint takes the control's own coordinates, so 30 is 30 % here, whereas the form pixel 30
    // clicked above is 20 %.
    Slider->GetHint(Data, {30, 5});
    EXPECT_EQ(Data.Text, u"at 30");
    EXPECT_EQ(Data.SecondExtraText, u"at 50");

    Service->Value = 80;
    Slider->Bindings()->AddLink(u"Player", u"Menu", u"ContextMenu");
    ClickAt(At(30, 15), TMouseButton::mbRight);
    EXPECT_EQ(Menu->Shown, 1);
    // The count has not grown, so the menu shown by the click kept the default from being written
    // a second time.
    EXPECT_EQ(Service->Written.size(), 1u);
}

TEST_F(Sliders, DisablingOrCancelModeEndsTracking)
{
    TVOZSlider* Slider = NewSlider(0);
    Show();
    Press(TMouseButton::mbLeft, At(40, 15));
    ASSERT_TRUE(Slider->Tracking());
    // Done with the button still held, so tracking has to end without a mouse-up.
    Slider->SetEnabled(false);
    EXPECT_FALSE(Slider->Tracking());
    // Disabled: the wheel does nothing.
    Service->Written.clear();
    Null->Wheel(At(40, 15), 120);
    PumpMessages();
    EXPECT_TRUE(Service->Written.empty());
    // Ends the first press, so that the second half starts with the button up.
    Release(TMouseButton::mbLeft, At(40, 15));

    Slider->SetEnabled(true);
    // Keeps the next press, at the same point, apart in time from the one before.
    Wait(1000);
    Press(TMouseButton::mbLeft, At(40, 15));
    ASSERT_TRUE(Slider->Tracking());
    Slider->CancelMode();
    EXPECT_FALSE(Slider->Tracking());
    Release(TMouseButton::mbLeft, At(40, 15));
}

TEST_F(Sliders, ThumbFramesFollowTheHoverAndThePress)
{
    Service->Value = 50;
    // Thumb at 55..65 of the form; the track from 10 to 110.
    struct TCase
    {
        Integer Frames;
        TPoint Pointer;
        bool Pressed;
        TZOLPixel32 Thumb;
    };
    // A two-frame thumb stays in its normal frame in all three of its cases. With four frames the
    // pointer decides: away from the control frame 0, on the thumb frame 1, pressed frame 2, on
    // the track beside the thumb frame 3.
    for (const TCase& Case :
         {TCase{2, {20, 100}, false, ThumbColors[0]}, TCase{2, {60, 15}, false, ThumbColors[0]},
          TCase{2, {60, 15}, true, ThumbColors[0]}, TCase{4, {20, 100}, false, ThumbColors[0]},
          TCase{4, {20, 15}, false, ThumbColors[3]}, TCase{4, {60, 15}, false, ThumbColors[1]},
          TCase{4, {60, 15}, true, ThumbColors[2]}}) {
        SCOPED_TRACE(testing::Message() << Case.Frames << " " << Case.Pointer.X << "," << Case.Pointer.Y);
        TVOZSlider* Slider = NewSlider(Case.Frames, true);
        Show();
        Null->MouseMove(At(Case.Pointer.X, Case.Pointer.Y));
        PumpMessages();
        Wait(1000);
        if (Case.Pressed) Press(TMouseButton::mbLeft, At(Case.Pointer.X, Case.Pointer.Y));
        Paint();
        // Column 60 is the middle of the thumb and so avoids the black column at its left edge.
        EXPECT_TRUE(SamePixel(At({60, 15}), Case.Thumb));
        // The hot track frames show while the pointer is over the control.
        const bool Over = Case.Pointer.Y == 15;
        EXPECT_TRUE(SamePixel(At({100, 15}), Over ? HotTrackColor : TrackColor));
        EXPECT_TRUE(SamePixel(At({15, 15}), Over ? HotProgressColor : ProgressColor));
        if (Case.Pressed) Release(TMouseButton::mbLeft, At(Case.Pointer.X, Case.Pointer.Y));
        // Takes the pointer off the control before it is deleted, so that the next slider at this
        // place does not begin under the pointer.
        Null->MouseMove(At(200, 150));
        PumpMessages();
        delete Slider;
    }
}

TEST_F(Sliders, TheTrackWithoutASkinIsFilledWithItsColours)
{
    // 40 % of 100 pixels ends the progress at form pixel 50, between the two pixels looked at
    // below.
    Service->Value = 40;
    auto* Slider = NewControl<TVOZSlider>(Container, {10, 10, 0, 0}, {100, 10});
    Slider->Color()->SetValue(TAlphaColor(0xFF303030));
    Slider->ColorProgress()->SetValue(TAlphaColor(0xFF00A0F0));
    Slider->Bindings()->AddLink(u"Player", u"Volume", u"Action");
    Show();
    Paint("slider-colours");
    // The colour 0xFF00A0F0 has its blue last, while TZOLPixel32 takes blue first, so the bytes
    // appear the other way round.
    EXPECT_TRUE(SamePixel(At({45, 15}), TZOLPixel32{0xF0, 0xA0, 0x00, 255}));
    EXPECT_TRUE(SamePixel(At({55, 15}), TZOLPixel32{0x30, 0x30, 0x30, 255}));
}

namespace {

// A knob of 20 x 20 with ten position frames (frame F shows grey 20 x F) and a mask whose value grows
// with the column (grey 13 x X, about 5.1 % a column), transparent in its five left columns.
std::unique_ptr<TZOLSkinImage> MakeKnobImage()
{
    // The eleventh frame is the mask. The largest values, 20 x 9 = 180 and 13 x 19 = 247, still
    // fit a byte.
    return MakeFramedImage(20, 20, 11, [](Integer F, Integer X, Integer) {
        if (F < 10) return TZOLPixel32{Byte(20 * F), Byte(20 * F), Byte(20 * F), 255};
        if (X < 5) return TZOLPixel32{};
        return TZOLPixel32{Byte(13 * X), Byte(13 * X), Byte(13 * X), 255};
    });
}

} // namespace

TEST_F(Sliders, AMaskedKnobShowsAFramePerStepAndReadsItsMask)
{
    auto* Knob = NewControl<TVOZSliderMasked>(Container, {10, 10, 0, 0}, {50, 50});
    Knob->Skin()->ImportImage(MakeKnobImage().get(), 96);
    Knob->Bindings()->AddLink(u"Player", u"Volume", u"Action");
    Show();
    // The size of 50 x 50 asked for gives way to the 20 x 20 of the skin's frame.
    EXPECT_EQ(Knob->GetBounds(), TRect(10, 10, 30, 30));
    // The mask is the last of the eleven frames and is not counted as a step.
    EXPECT_EQ(Knob->AnimationFrameCount(), 10);
    EXPECT_EQ(Knob->MaskFrameIndex(), 10);
    for (const auto& [Position, Frame] :
         std::vector<std::pair<float, Integer>>{{0, 0}, {9.9f, 0}, {10, 1}, {95, 9}, {100, 9}}) {
        SCOPED_TRACE(Position);
        // Ten frames make ten percent each, rounded down, so 9.9 is still frame 0. 100 would give
        // a frame 10, which is the mask, and is held at 9.
        EXPECT_EQ(Knob->FrameOf(Position), Frame);
        Service->Value = Position;
        // The fake's field is changed behind the knob's back, so the repaint has to be asked for.
        Knob->Invalidate();
        Paint();
        EXPECT_EQ(At({20, 20}).G, 20 * Frame);
    }
    // Column 15: (3 x 195) x 100 / 765. The transparent columns lead the search to column 5.
    float Position = -1;
    ASSERT_TRUE(Knob->PointToPosition(15, 10, Position));
    EXPECT_NEAR(Position, 76.47, 0.01);
    // Column 1 is transparent. The value comes from column 5: (3 x 65) x 100 / 765 is 25.49.
    ASSERT_TRUE(Knob->PointToPosition(1, 10, Position));
    EXPECT_NEAR(Position, 25.49, 0.01);

    // Dragging across the seam: a jump of 50 or more keeps the position.
    Service->Written.clear();
    Press(TMouseButton::mbLeft, At(28, 20));
    // The press on column 18 gave 91.76 %. Column 6 reads 30.59 %, a jump of about 61, and is not
    // written. Column 11 then reads 56.08 %, about 36 from the position kept, and is accepted.
    Null->MouseMove(At(16, 20));
    PumpMessages();
    Null->MouseMove(At(21, 20));
    PumpMessages();
    Release(TMouseButton::mbLeft, At(21, 20));
    ASSERT_EQ(Service->Written.size(), 2u);
    EXPECT_NEAR(Service->Written[0], 18 * 13 * 3 * 100 / 765.0, 0.01);
    EXPECT_NEAR(Service->Written[1], 11 * 13 * 3 * 100 / 765.0, 0.01);
    Paint("slider-masked-knob");
}
