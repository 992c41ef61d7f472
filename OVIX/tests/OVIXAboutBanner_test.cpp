/*
 * Tests a scrolling text banner on a form, with time, keys and mouse driven by the fixture. SetUp
 * shows a 300x100 client area filled by a banner of ten lines. Offset is the top of the first line
 * within the view: a tick lowers it by one, Shift reverses the direction, and a drag adds the
 * mouse's movement. Input goes in through Null and is pumped before the state is checked.
 */
#include "OVIXAboutBanner.h"

#include "TestPng.h"
#include "TestWindows.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Timers.h"

#include "UI.Forms.h"
#include "UI.Input.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr Integer LineCount = 10;
constexpr Integer ViewHeight = 100;

class AboutBanner : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Null->SetMonitors({{Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true, 96}});
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 300, 200);
        // The client size is set after the outer bounds, so the banner, which fills the client
        // area, is ViewHeight high whatever the borders take.
        Form->SetClientWidth(300);
        Form->SetClientHeight(ViewHeight);
        // Owned by the form, so the pointer is dead after Form.reset().
        Banner = TOVIXAboutBanner::Create(Form.get());
        Banner->SetAlign(TAlign::alClient);
        Banner->SetParent(Form.get());
        UnicodeString Text;
        for (Integer I = 0; I < LineCount; ++I)
            Text += (I % 3 == 0 ? u"Heading " : u"+Entry ") + IntToStr(I) + u"\r\n";
        Banner->Lines()->SetText(Text);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        TWindowTest::TearDown();
    }
    // ATicks ticks of the clock.
    void Tick(Integer ATicks)
    {
        for (Integer I = 0; I < ATicks; ++I) Wait(TOVIXAboutBanner::Interval);
    }
    // Null takes screen positions, so points given relative to the banner are converted first.
    TPoint At(Integer X, Integer Y) const { return Banner->ClientToScreen({X, Y}); }

    std::unique_ptr<TForm> Form;
    TOVIXAboutBanner* Banner = nullptr;
};

TEST_F(AboutBanner, StartsBelowTheViewAndMovesUpOnePixelATick)
{
    EXPECT_TRUE(Banner->Timer()->Enabled());
    EXPECT_EQ(Banner->Offset(), ViewHeight);
    Tick(1);
    EXPECT_EQ(Banner->Offset(), ViewHeight - 1);
    Tick(40);
    EXPECT_EQ(Banner->Offset(), ViewHeight - 41);
}

TEST_F(AboutBanner, WrapsToTheBottomWhenAllLinesLeftAtTheTop)
{
    const Integer Total = LineCount * TOVIXAboutBanner::LineHeight;
    Tick(ViewHeight + Total);
    // The last line has just left the view here, yet one more step is made. The tick after that
    // starts over at 100 and moves at once, which gives 99.
    EXPECT_EQ(Banner->Offset(), -Total);
    Tick(1);
    EXPECT_EQ(Banner->Offset(), -Total - 1);
    Tick(1);
    EXPECT_EQ(Banner->Offset(), ViewHeight - 1);
}

TEST_F(AboutBanner, WithShiftHeldTheLinesMoveDownAndWrapToAboveTheTop)
{
    const Integer Total = LineCount * TOVIXAboutBanner::LineHeight;
    Null->KeyDown(VK_LSHIFT);
    PumpMessages();
    Tick(1);
    EXPECT_EQ(Banner->Offset(), ViewHeight + 1);
    // Past the bottom it begins again just above the top.
    Tick(1);
    // The restart and the step down happen in the same tick, hence the + 1.
    EXPECT_EQ(Banner->Offset(), -Total + 1);
    Null->KeyUp(VK_LSHIFT);
    PumpMessages();
    Tick(1);
    EXPECT_EQ(Banner->Offset(), -Total);
    // The right Shift key as well.
    Null->KeyDown(VK_RSHIFT);
    PumpMessages();
    Tick(2);
    EXPECT_EQ(Banner->Offset(), -Total + 2);
    Null->KeyUp(VK_RSHIFT);
    PumpMessages();
}

TEST_F(AboutBanner, ADragHoldsTheLinesWhileTheClockTicksThenTheScrollResumes)
{
    Tick(20);
    // 20 ticks from 100 give 80. Dragging from 40 to 65 adds 25, so the lines are held at 105, and
    // three ticks after the release they are at 102. An offset beyond the view height does not
    // wrap while moving up.
    const Integer Start = Banner->Offset();
    Null->MouseDown(TMouseButton::mbLeft, At(50, 40));
    PumpMessages();
    Null->MouseMove(At(50, 65));
    PumpMessages();
    EXPECT_TRUE(Banner->Dragging());
    EXPECT_EQ(Banner->Offset(), Start + 25);
    Tick(10);
    EXPECT_EQ(Banner->Offset(), Start + 25);
    EXPECT_TRUE(Banner->Timer()->Enabled());
    Null->MouseUp(TMouseButton::mbLeft, At(50, 65));
    PumpMessages();
    EXPECT_FALSE(Banner->Dragging());
    Tick(3);
    EXPECT_EQ(Banner->Offset(), Start + 22);
    // A cancel mode ends a drag too.
    Null->MouseDown(TMouseButton::mbLeft, At(50, 40));
    PumpMessages();
    ASSERT_TRUE(Banner->Dragging());
    Banner->Perform(CM_CANCELMODE, 0, 0);
    EXPECT_FALSE(Banner->Dragging());
}

TEST_F(AboutBanner, SpaceStopsAndStartsTheScroll)
{
    Banner->SetFocus();
    PumpMessages();
    Type(u" ");
    EXPECT_FALSE(Banner->Timer()->Enabled());
    // The scroll later goes on from this place, not from the bottom.
    const Integer Stopped = Banner->Offset();
    Tick(5);
    EXPECT_EQ(Banner->Offset(), Stopped);
    Type(u" ");
    EXPECT_TRUE(Banner->Timer()->Enabled());
    Tick(2);
    EXPECT_EQ(Banner->Offset(), Stopped - 2);
}

TEST_F(AboutBanner, HeadingsEntriesAndFadesMidScroll)
{
    // 120 ticks from 100 bring the first line to -20, from which the positions below are worked
    // out.
    Tick(ViewHeight + 20);
    Banner->Repaint();
    PumpMessages();
    const TPoint Origin = Banner->ClientToScreen({0, 0});
    const std::vector<uint32_t> Pixels = Null->Compose(Bounds(Origin.X, Origin.Y, 300, ViewHeight));
    WritePng("AboutBanner_mid_scroll", Pixels, 300, ViewHeight);
    // Pixels lie row by row, 300 to a row; the mask drops the top byte and keeps the colour.
    const auto Pixel = [&](Integer X, Integer Y) { return Pixels[size_t(Y * 300 + X)] & 0xFFFFFF; };
    // Line 2 ("+Entry 2") is at -20 + 32 = 12: in the top fade. Line 4 ("+Entry 4") at 44: its bullet
    // sits in the middle of the line's first 16 pixels and is darker than the background.
    const uint32_t Background = Pixel(290, 50);
    EXPECT_NE(Pixel(7, 44 + 7), Background);
    // The top row is the background itself: the fade is opaque there.
    for (Integer X = 0; X < 300; X += 37) EXPECT_EQ(Pixel(X, 0), Background);
}

} // namespace
