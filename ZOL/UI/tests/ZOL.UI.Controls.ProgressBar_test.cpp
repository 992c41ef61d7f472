/*
 * Tests a progress bar through the rectangles it calculates, the number of its paints and the
 * pixels it shows. The bar under test is a subclass that counts paints, dressed in a texture whose
 * three frames have one plain colour each, so a pixel tells which frame was drawn. The waiting
 * animation is moved by a virtual clock, one timer period at a time.
 */
#include "ZOL.UI.Controls.ProgressBar.h"

#include "TestWindows.h"
#include "TestZOLControls.h"

#include "UI.Forms.h"
#include "UI.Timers.h"

#include "ZOL.Graphics.SkinImage.h"

#include <memory>

namespace {

// Counts its paints.
class TCountingBar : public TZOLProgressBar
{
    RTL_CLASS_INLINE(TCountingBar, TZOLProgressBar)
public:
    using TZOLProgressBar::TZOLProgressBar;
    Integer Paints = 0;

protected:
    void Paint() override
    {
        // Counts first and then paints as usual, so the pixel tests see the real drawing.
        ++Paints;
        TZOLProgressBar::Paint();
    }
};

// Three frames of 8 x 16, each one colour: background red, fill green, disabled blue; content offsets
// of 3 on the left and right.
std::unique_ptr<TZOLSkinImage> Texture()
{
    std::unique_ptr<TZOLSkinImage> Image(TZOLSkinImage::Create());
    Image->SetSize(24, 16);
    // Pixels are written blue, green, red, alpha, so {0, 0, 255, 255} is red. X / 8 picks the
    // frame: columns 0 to 7 are red, 8 to 15 green and 16 to 23 blue.
    const TZOLPixel32 Colors[] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}};
    for (Integer Y = 0; Y < 16; ++Y)
        for (Integer X = 0; X < 24; ++X)
            Image->Pixels()[Y * 24 + X] = Colors[X / 8];
    Image->SetFrameCount(3);
    Image->SetContentOffsets(Rect(3, 0, 3, 0));
    return Image;
}

class ProgressBars : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Bar = TCountingBar::Create(Form.get());
        Bar->SetBounds(10, 10, 100, 30);
        Bar->SetParent(Form.get());
        Bar->Style()->Texture()->ImportImage(Texture().get(), 96);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    // ATicks periods of the waiting timer, one at a time.
    void Wait(Integer ATicks)
    {
        for (Integer I = 0; I < ATicks; ++I) {
            // One period is 30 ms. Pumping after each one lets the timer make its step before the
            // clock moves on.
            UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 30);
            PumpMessages();
        }
    }
    Integer PaintsAfter(float AProgress)
    {
        // Handles paints still pending, so that the difference contains just those caused by the
        // new progress.
        PumpMessages();
        const Integer Before = Bar->Paints;
        Bar->SetProgress(AProgress);
        PumpMessages();
        return Bar->Paints - Before;
    }
    TRect Client() { return Bar->ClientRect(); }

    std::unique_ptr<TForm> Form;
    TCountingBar* Bar = nullptr;
};

TEST_F(ProgressBars, SizesItselfToItsHeightAndCountsInPercentAtItsDefaults)
{
    // SetUp asked for 30, but the bar takes the 16 pixels of its texture.
    EXPECT_EQ(Bar->Height(), 16);
    // The range is 100 although Max starts below 20, as the next test shows when raising Min to 20
    // pulls Max up.
    EXPECT_EQ(Bar->GetRange(), 100.0f);
    Bar->SetProgress(50);
    const TZOLProgressBarRects R = Bar->CalculateRects(Client());
    EXPECT_EQ(R.Clip1, Rect(0, 0, 50, 16));
    EXPECT_EQ(R.Bar1, Rect(0, 0, 53, 16)) << "widened by the offset on its inner side only";
    EXPECT_TRUE(R.Bar2.IsEmpty());

    // Values outside the range are drawn as the nearest end: no bar at all for -5, the full 100
    // pixels for 500.
    Bar->SetProgress(-5);
    EXPECT_TRUE(Bar->CalculateRects(Client()).Bar1.IsEmpty());
    Bar->SetProgress(500);
    EXPECT_EQ(Bar->CalculateRects(Client()).Bar1, Rect(0, 0, 100, 16));
}

TEST_F(ProgressBars, MaxAndMinPullEachOther)
{
    Bar->SetMin(20);
    EXPECT_EQ(Bar->Max(), 20.0f);
    Bar->SetMax(10);
    EXPECT_EQ(Bar->Min(), 10.0f);
    Bar->SetMin(30);
    EXPECT_EQ(Bar->Max(), 30.0f);
    Bar->SetMin(0);
    Bar->SetMax(200);
    Bar->SetProgress(50);
    // 50 of 200 is a quarter of the 100 pixels.
    EXPECT_EQ(Bar->CalculateRects(Client()).Clip1.Width(), 25);
    // Min is back at its default 0 and need not be stored; a Max of 200 has to be.
    EXPECT_FALSE(Bar->IsValueStored(TZOLProgressBar::MinIndex));
    EXPECT_TRUE(Bar->IsValueStored(TZOLProgressBar::MaxIndex));
}

TEST_F(ProgressBars, RepaintsOnlyForChangesAboveTheNoise)
{
    EXPECT_EQ(PaintsAfter(50), 1);
    EXPECT_EQ(PaintsAfter(50.004f), 0);
    EXPECT_EQ(Bar->Progress(), 50.004f) << "stored all the same";
    // The step is measured from the stored 50.004: 0.016 is enough to repaint, while the 0.004
    // before was not.
    EXPECT_EQ(PaintsAfter(50.02f), 1);
    EXPECT_EQ(PaintsAfter(0.00005f), 1);
    // From 0.00005 to 0.0001 is a step of 0.00005, below the tolerance.
    EXPECT_EQ(PaintsAfter(0.0001f), 0) << "near 0 the tolerance is 0.0001";
}

// Dropped in the original design; kept here so that progress reported meanwhile is not lost.
TEST_F(ProgressBars, AValueSetWhileDisabledShowsOnceEnabled)
{
    Bar->SetEnabled(false);
    Bar->SetProgress(40);
    Bar->SetMax(80);
    EXPECT_EQ(Bar->Progress(), 40.0f);
    Form->Repaint();
    PumpMessages();
    EXPECT_EQ(PixelAt(Null, Bar, {5, 8}), 0x0000FFu) << "the disabled background only";
    Bar->SetEnabled(true);
    PumpMessages();
    // 40 of 80 fills half the width, so x 45 shows the green fill and x 55 the red background.
    EXPECT_EQ(PixelAt(Null, Bar, {45, 8}), 0x00FF00u);
    EXPECT_EQ(PixelAt(Null, Bar, {55, 8}), 0xFF0000u);
    WriteControlPng("progress-half", Null, Bar);
}

TEST_F(ProgressBars, TheWaitingBlockRunsAndWrapsAroundTheEnds)
{
    Bar->SetWaitingMode(true);
    EXPECT_TRUE(Bar->Timer()->Enabled());
    Wait(1);
    // The block is 30 wide and centred on the position, which grows by 5 a tick. At 5 it would
    // cover -10 to 20, so the 10 pixels cut off at the left appear at 90 to 100.
    EXPECT_EQ(Bar->WaitingPosition(), 5);
    TZOLProgressBarRects R = Bar->CalculateRects(Client());
    EXPECT_EQ(R.Clip1, Rect(0, 0, 20, 16));
    EXPECT_EQ(R.Clip2, Rect(90, 0, 100, 16)) << "re-enters at the right";
    Form->Repaint();
    PumpMessages();
    EXPECT_EQ(PixelAt(Null, Bar, {95, 8}), 0x00FF00u);
    EXPECT_EQ(PixelAt(Null, Bar, {50, 8}), 0xFF0000u);
    WriteControlPng("progress-waiting", Null, Bar);

    // 5 + 18 * 5 = 95. The block would cover 80 to 110, and the part beyond 100 shows at 0 to 10.
    Wait(18);
    EXPECT_EQ(Bar->WaitingPosition(), 95);
    R = Bar->CalculateRects(Client());
    EXPECT_EQ(R.Clip1, Rect(80, 0, 100, 16));
    EXPECT_EQ(R.Clip2, Rect(0, 0, 10, 16)) << "re-enters at the left";
    // The first tick gives 100, which is still allowed; the second would give 105 and starts again
    // at 0.
    Wait(2);
    EXPECT_EQ(Bar->WaitingPosition(), 0) << "past the width it starts again";

    // A progress of 0 leaves the waiting mode on. A value above 0 ends it and stops the timer.
    Bar->SetProgress(0);
    EXPECT_TRUE(Bar->WaitingMode());
    Bar->SetProgress(0.5f);
    EXPECT_FALSE(Bar->WaitingMode());
    EXPECT_FALSE(Bar->Timer()->Enabled());
}

} // namespace
