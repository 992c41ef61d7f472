/*
 * Drives a TVOZSeekBar on a real test form through fake services and judges it by painted pixels,
 * label and marker rectangles and the positions written back. SetUp registers the fakes under
 * names on the provider, and NewBar and AddWaveform link the bar to those names, so a fake has no
 * effect on a bar until its link is added. Tests then change the fakes' public fields directly and
 * call FullRefresh, Show or Paint before they look at the result. Form coordinates are the bar's
 * own plus 10, since the bar sits at (10, 10).
 */
#include "VOZ.Controls.SeekBar.h"

#include "VOZ.Resources.h"

#include "ZOL.Collections.h"
#include "ZOL.Graphics.h"

#include "VOZControlFormTestSupport.h"
#include "VOZSliderTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The selection's range, markers with texts, and its hint.
class TFakeSelection final : public TImplements<TInterfacedObject, IVOZBindingServiceDataRange,
                                                IVOZBindingServiceDataMarkers, IVOZBindingServiceHint>
{
    RTL_CLASS_INLINE(TFakeSelection, TInterfacedObject)
public:
    bool GetRange(float& AStart, float& AFinish) override
    {
        // A negative Start, which is also the initial state, means that there is no selection; the
        // outputs are then left untouched.
        if (Start < 0) return false;
        AStart = Start, AFinish = Finish;
        return true;
    }
    bool GetMarkerText(UnicodeString& AText, Integer AIndex) override
    {
        // The index counts in the order of Markers, not by position: with {50, 10} the marker at
        // 50 is "Chapter 1" and the one at 10 is "Chapter 2".
        AText = u"Chapter " + IntToStr(AIndex + 1);
        return true;
    }
    bool GetMarkers(TZOLFloatList* AList) override
    {
        for (float Marker : Markers)
            AList->Add(Marker);
        return !Markers.empty();
    }
    UnicodeString GetHint() override { return u"Loop"; }

    float Start = -1, Finish = -1;
    std::vector<float> Markers;
};

// Bars two pixels wide every four pixels across the rectangle asked for (or along it when vertical),
// reaching from its middle to a third of its height; the rectangles asked for are noted.
class TFakeWaveform final : public TImplements<TInterfacedObject, IVOZBindingServiceDataRegion>
{
    RTL_CLASS_INLINE(TFakeWaveform, TInterfacedObject)
public:
    TZOLRegionData* GetRegion(const TRect& ARect, bool AVertical) override
    {
        Asked.push_back(ARect);
        // Taken before any bar is built, so that a test can reach an exact rectangle count
        // whatever the size asked for.
        if (Count > 0) return TZOLRegionData::Create(Count);
        std::vector<TRect> Bars;
        // The bars start at the left or the top. A length of 200 gives 50 bars, the last at
        // 196..198, and a length of 160 gives 40.
        const Integer Length = AVertical ? ARect.Height() : ARect.Width();
        for (Integer I = 0; I + 2 <= Length; I += 4)
            Bars.push_back(AVertical
                               ? TRect(ARect.Left + 2, ARect.Top + I, ARect.Right - 2, ARect.Top + I + 2)
                               : TRect(ARect.Left + I, ARect.Top + 3, ARect.Left + I + 2, ARect.Bottom - 3));
        // One bar past the area, which the bar cuts away.
        Bars.push_back(TRect(-50, -50, -40, -40));
        // The data is sized from Bars after the stray one is added, so the copy below fills it
        // exactly. The fake keeps no pointer to what it returns.
        auto* Data = TZOLRegionData::Create(Integer(Bars.size()));
        std::copy(Bars.begin(), Bars.end(), Data->Rects());
        return Data;
    }

    // One entry per call, so its size tells whether a paint asked again or used what the bar had
    // kept.
    std::vector<TRect> Asked;
    // Above 0: that many empty rectangles.
    Integer Count = 0;
};

// TZOLPixel32 lists blue first, so the red of these two is 80 and 230. A waveform pixel, white or
// black, can therefore be told from the skin by its red alone.
constexpr TZOLPixel32 Track{80, 80, 80, 255};
constexpr TZOLPixel32 Progress{0, 140, 230, 255};
constexpr TZOLPixel32 Selection{60, 160, 60, 255};
constexpr TZOLPixel32 SelectionProgress{120, 230, 120, 255};
constexpr TAlphaColor Wave = TAlphaColor(0xFFFFFFFF);
constexpr TAlphaColor WaveProgress = TAlphaColor(0xFF000000);

class SeekBar : public TControlFormTest
{
protected:
    void SetUp() override
    {
        TControlFormTest::SetUp();
        Provider = TTestServiceProvider::Create(VOZManager());
        Provider->SetName(u"Player");
        Provider->Side->RegisterService(u"Position", Service.get());
        Provider->Side->RegisterService(u"Chapters", Chapters.get());
        Provider->Side->RegisterService(u"Shape", Shape.get());
    }
    void TearDown() override
    {
        // The provider goes before the base fixture is torn down, the reverse of SetUp. The fakes
        // are still held by the fixture's pointers at that moment.
        delete Provider;
        TControlFormTest::TearDown();
    }
    // A bar of 200 x 24 (24 x 160 vertical) without thumb, so that two pixels are a percent.
    TVOZSeekBar* NewBar(bool AVertical = false)
    {
        auto* Bar =
            NewControl<TVOZSeekBar>(Container, {10, 10, 0, 0}, AVertical ? TSize(24, 160) : TSize(200, 24));
        Bar->SetAllowFading(false);
        Bar->SetOrientation(AVertical ? TZOLOrientation::oVertical : TZOLOrientation::oHorizontal);
        // Frame 0 is the remainder and frame 1 the progress; the selection skin below uses the
        // same order.
        Bar->Skin()->ImportImage(
            MakeFramedImage(8, 8, 2, [](Integer F, Integer, Integer) { return F ? Progress : Track; }).get(),
            96);
        Bar->SkinSelection()->ImportImage(
            MakeFramedImage(8, 8, 2,
                            [](Integer F, Integer, Integer) { return F ? SelectionProgress : Selection; })
                .get(),
            96);
        // The order matters: the chapters become link 1, which a later test removes by that index.
        Bar->Bindings()->AddLink(u"Player", u"Position", u"Action");
        Bar->Bindings()->AddLink(u"Player", u"Chapters", u"Seleciton");
        return Bar;
    }
    void AddWaveform(TVOZSeekBar* ABar)
    {
        // Colours 0 and 2 are alike, as are 1 and 3, so the expected pixel does not depend on
        // which pair the bar picks.
        ABar->Waveform()->GetColor(0)->SetValue(Wave);
        ABar->Waveform()->GetColor(1)->SetValue(WaveProgress);
        ABar->Waveform()->GetColor(2)->SetValue(Wave);
        ABar->Waveform()->GetColor(3)->SetValue(WaveProgress);
        ABar->Bindings()->AddLink(u"Player", u"Shape", u"Waveform");
    }
    void AddLabels(TVOZSeekBar* ABar)
    {
        // Both colours have to be set, because a label whose font has no colour is not shown.
        ABar->TextLabels()->Font()->SetColor(TAlphaColor(0xFFFFFF00));
        ABar->TextLabels()->FontProgress()->SetColor(TAlphaColor(0xFF0000FF));
        ABar->TextLabels()->SetTemplate1(u"0:00");
        ABar->TextLabels()->SetTemplate2(u"3:20");
    }

    TInterfacePtr<TFakeSlider> Service{TFakeSlider::Create()};
    TInterfacePtr<TFakeSelection> Chapters{TFakeSelection::Create()};
    TInterfacePtr<TFakeWaveform> Shape{TFakeWaveform::Create()};
    TTestServiceProvider* Provider = nullptr;
};

} // namespace

TEST_F(SeekBar, APictureShowsLabelsSelectionMarkersAndTheWaveform)
{
    for (const bool Vertical : {false, true}) {
        SCOPED_TRACE(Vertical);
        // The values keep the zones apart: progress up to 40 %, selection from 60 to 80 %, and a
        // marker at 20 % inside the progress.
        Service->Value = 40;
        Chapters->Start = 60;
        Chapters->Finish = 80;
        Chapters->Markers = {20};
        TVOZSeekBar* Bar = NewBar(Vertical);
        AddWaveform(Bar);
        AddLabels(Bar);
        Bar->Bindings()->FullRefresh();
        Show();
        Paint(Vertical ? "seek-bar-vertical" : "seek-bar-horizontal");
        ASSERT_TRUE(Bar->SelectionShown());
        ASSERT_NE(Bar->WaveformCache(), nullptr);
        // The one bar outside the area is gone.
        EXPECT_EQ(Bar->WaveformCache()->Count(), (Vertical ? 160 : 200) / 4);
        EXPECT_FALSE(Bar->LabelRect(0).IsEmpty());
        EXPECT_FALSE(Bar->LabelRect(1).IsEmpty());
        // Form points along the bar at a position, beside the waveform bars and on them.
        const auto Along = [&](float APercent, Integer AAcross) {
            // A percent is 1.6 pixels vertically and 2 horizontally. 30.5 % gives pixel 61, or 48
            // counted up from the bottom. An AAcross of 1 stays clear of the waveform, which
            // starts 3 pixels in (2 when vertical).
            const Integer Pixel = Integer(APercent * (Vertical ? 1.6f : 2.0f));
            return Vertical ? TPoint(10 + AAcross, 10 + 160 - Pixel) : TPoint(10 + Pixel, 10 + AAcross);
        };
        // Between bars: the progress, the remainder, the selection, and the marker at 20 % (a vertical
        // marker is the row above its pixel).
        EXPECT_TRUE(SamePixel(At(Along(30.5f, 1)), Progress));
        EXPECT_TRUE(SamePixel(At(Along(50.5f, 1)), Track));
        EXPECT_TRUE(SamePixel(At(Along(70.5f, 1)), Selection));
        EXPECT_TRUE(SamePixel(At(Along(90.5f, 1)), Track));
        // This marker lies in the part already played, so it takes the progress frame of the
        // selection skin. Horizontally 20 % is pixel 40, and the two-pixel marker covers 39 and
        // 40.
        EXPECT_TRUE(SamePixel(At(Vertical ? TPoint(11, 10 + 127) : TPoint(10 + 39, 11)), SelectionProgress));
        // A waveform bar in the remainder and in the progress (pixels 0, 1 of each 4).
        const TPoint OnBarRemainder = Vertical ? TPoint(22, 10 + 72) : TPoint(10 + 88, 10 + 12);
        // Offset 48 of 200 is 24 %, before the position of 40 %, while 88 is 44 %, after it.
        // Vertically row 120 is 40 pixels above the bottom, or 25 %, and row 72 is 55 %.
        const TPoint OnBarProgress = Vertical ? TPoint(22, 10 + 120) : TPoint(10 + 48, 10 + 12);
        EXPECT_EQ(At(OnBarRemainder).R, 255);
        EXPECT_EQ(At(OnBarProgress).R, 0);
        // The next pass puts its bar at the same place, so this one must go first.
        delete Bar;
    }
}

TEST_F(SeekBar, MarkersCatchTheThumbAndNameThemselvesAndTheSelectionHintsUnlessDragging)
{
    // Deliberately not in ascending order, so that names and rectangles are seen to follow the
    // list's order.
    Chapters->Markers = {50, 10};
    Chapters->Start = 60;
    Chapters->Finish = 80;
    TVOZSeekBar* Bar = NewBar();
    Bar->Bindings()->FullRefresh();
    Show();
    // Three pixels on a bar of 200 are 1.5 %.
    EXPECT_FLOAT_EQ(Bar->MarkerTolerance(), 1.5f);
    ASSERT_NE(Bar->MarkerRects(), nullptr);
    // 50 % is pixel 100, and the marker reaches one pixel to either side over the full height.
    EXPECT_EQ(Bar->MarkerRects()->Rects()[0], TRect(99, 0, 101, 24));

    // 51 % lies within 3 px of the marker; 52 % does not.
    Press(TMouseButton::mbLeft, At(10 + 102, 20));
    Null->MouseMove(At(10 + 104, 20));
    PumpMessages();
    Release(TMouseButton::mbLeft, At(10 + 104, 20));
    EXPECT_EQ(Service->Written, (std::vector<float>{50, 52}));

    // 50.5 is within the 1.5 % of the first marker and 10 hits the second. 30 is near neither and
    // outside 60..80, so the slider service's own text is used.
    EXPECT_EQ(Bar->GetPositionText(50.5f), u"Chapter 1");
    EXPECT_EQ(Bar->GetPositionText(10), u"Chapter 2");
    EXPECT_EQ(Bar->GetPositionText(30), u"at 30");
    EXPECT_EQ(Bar->GetPositionText(70), u"Loop");
    Wait(1000);
    Press(TMouseButton::mbLeft, At(10 + 140, 20));
    ASSERT_TRUE(Bar->Tracking());
    // The same position gave the selection's hint a moment ago; while tracking, the value itself
    // is wanted.
    EXPECT_EQ(Bar->GetPositionText(70), u"at 70");
    Release(TMouseButton::mbLeft, At(10 + 140, 20));

    // Without the link: no markers, no snapping.
    Bar->Bindings()->RemoveLink(1);
    EXPECT_EQ(Bar->MarkerRects(), nullptr);
    EXPECT_FALSE(Bar->SelectionShown());
    float Position = 51;
    // 51 was drawn to 50 while the marker existed, and now has to come back unchanged.
    Bar->SnapPosition(Position);
    EXPECT_EQ(Position, 51);
}

TEST_F(SeekBar, LabelsFollowTheirTemplatesAndAFontWithoutColourShowsNone)
{
    TVOZSeekBar* Bar = NewBar();
    AddWaveform(Bar);
    Show();
    Bar->TextLabels()->SetTemplate1(u"Elapsed");
    // No colour: no label, and the waveform is not cut around it.
    EXPECT_TRUE(Bar->LabelRect(0).IsEmpty());
    Paint();
    EXPECT_EQ(Bar->LabelText(0), u"Elapsed");
    // Pixel 4 starts the second waveform bar, close to the left edge where a visible first label
    // would lie.
    EXPECT_EQ(At({10 + 4, 10 + 12}).R, 255);

    Bar->TextLabels()->Font()->SetColor(TAlphaColor(0xFFFFFF00));
    const TRect Label = Bar->LabelRect(0);
    ASSERT_FALSE(Label.IsEmpty());
    EXPECT_EQ(Label.Left, 0);
    EXPECT_EQ(Label.Top, (24 - Label.Height()) / 2);
    // A placeholder template without a linked value shows nothing.
    Bar->TextLabels()->SetTemplate2(u"%v left");
    EXPECT_EQ(Bar->LabelText(1), u"");
    EXPECT_TRUE(Bar->LabelRect(1).IsEmpty());
}

TEST_F(SeekBar, TheWaveformIsAskedOncePerSizeAndAHugeOneIsIgnored)
{
    TVOZSeekBar* Bar = NewBar();
    AddWaveform(Bar);
    // Two pixels off the left and the right turn 0..200 into 2..198, and after the resize 0..150
    // into 2..148.
    Bar->Waveform()->Offsets()->SetValue({2, 0, 2, 0});
    Show();
    Paint();
    Paint();
    ASSERT_EQ(Shape->Asked.size(), 1u);
    EXPECT_EQ(Shape->Asked[0], TRect(2, 0, 198, 24));
    Bar->PlaceInfo()->Size()->SetValue({150, 24});
    Paint();
    ASSERT_EQ(Shape->Asked.size(), 2u);
    EXPECT_EQ(Shape->Asked[1], TRect(2, 0, 148, 24));

    Shape->Count = TVOZSeekBar::MaxWaveformRects + 1;
    // The size has not changed, so without a refresh the earlier waveform would be kept and the
    // oversized one not asked for.
    Bar->Bindings()->FullRefresh();
    Paint();
    EXPECT_EQ(Bar->WaveformCache(), nullptr);
}
