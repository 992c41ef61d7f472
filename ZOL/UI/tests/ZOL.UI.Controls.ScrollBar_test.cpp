/*
 * Drives a horizontal, textured scroll bar on a form with simulated mouse, wheel and key input and
 * checks range arithmetic, thumb placement, scroll events, repeat timing and painting. The pixel
 * numbers follow from the fixture's textures: 200 pixels less two buttons of 16 leave 168 of
 * track, in which a 20-pixel thumb can travel 148. Scroll events land in a log that can also
 * rewrite the proposed position, as a host would. Messages are pumped after input and before
 * results are read.
 */
#include "ZOL.UI.Controls.ScrollBar.h"

#include "TestWindows.h"

#include "UI.Forms.h"
#include "UI.Timers.h"

#include "TestFrames.h"
#include "ZOL.Graphics.SkinImage.h"

#include "RTL.Math.h"

#include <memory>
#include <tuple>
#include <vector>

namespace {

struct TScrollLog
{
    std::vector<std::pair<TScrollCode, Integer>> Calls;
    // Applied to every position the bar proposes, when set.
    Integer Override = -1000;
    // Pos comes by reference, so the log can change the proposed position before the bar takes it.
    // The changed value is the one logged.
    void Scroll(TObject*, TScrollCode Code, Integer& Pos)
    {
        // -1000 stands for no override, so it cannot be forced as a position itself. The
        // end-of-scroll call keeps the position it came with.
        if (Override != -1000 && Code != TScrollCode::scEndScroll) Pos = Override;
        Calls.push_back({Code, Pos});
    }
    [[nodiscard]] Integer Count(TScrollCode Code) const
    {
        return Integer(
            std::count_if(Calls.begin(), Calls.end(), [&](const auto& C) { return C.first == Code; }));
    }
};

// The form owns the bar, so Bar is a plain pointer that dies with Form. TearDown drops the form
// while Log still exists, because the bar's event is bound to it.
class ScrollBars : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Form.reset(TForm::Create(nullptr));
        Form->SetBounds(100, 100, 400, 300);
        Bar = TZOLScrollBar::Create(Form.get());
        TZOLStyleScrollBox* Style = Bar->Style();
        // The last argument of each TestFrames call comes back as the red value of the painted
        // part: 0 background, 120 buttons, 250 thumb.
        Style->TextureBackground(TScrollBarKind::sbHorizontal)
            ->ImportImage(TestFrames(1, 4, 20, 0).get(), 96);
        Style->TextureButtons(TScrollBarKind::sbHorizontal)
            ->ImportImage(TestFrames(8, 16, 20, 120).get(), 96);
        Style->TextureThumb(TScrollBarKind::sbHorizontal)->ImportImage(TestFrames(4, 20, 20, 250).get(), 96);
        Bar->SetBounds(20, 20, 200, 30);
        Bar->SetParent(Form.get());
        Bar->OnScroll = TScrollEvent(&Log, &TScrollLog::Scroll);
        Form->Show();
        PumpMessages();
    }
    void TearDown() override
    {
        Form.reset();
        PumpMessages();
        TWindowTest::TearDown();
    }
    TPoint At(TPoint P) { return Bar->ClientToScreen(P); }
    TZOLScrollBarSubClass* Engine() { return Bar->SubClass(); }

    std::unique_ptr<TForm> Form;
    TZOLScrollBar* Bar = nullptr;
    TScrollLog Log;
};

TEST_F(ScrollBars, TheRangeClampsAndPlacesTheThumb)
{
    EXPECT_EQ(Bar->Height(), 20) << "the background texture's thickness";
    // The page counts as part of the range, so the last position is 100 - 10 + 1 = 91 and the 95
    // asked for is cut to it.
    EXPECT_TRUE(Bar->SetScrollParams(0, 100, 95, 10));
    EXPECT_EQ(Bar->Position(), 91);
    EXPECT_EQ(Engine()->ButtonUp()->Bounds(), Rect(0, 0, 16, 20));
    EXPECT_EQ(Engine()->ButtonDown()->Bounds(), Rect(184, 0, 200, 20));
    // 168 pixels of track; a page of 10 in 101 would be 16, the thumb texture asks for 20.
    EXPECT_EQ(Engine()->Thumb()->Bounds(), Rect(164, 0, 184, 20));
    // Position 0 puts the thumb against the up button at 16. The 91 above had put it 148 further,
    // at 164, against the down button.
    Bar->SetPosition(0);
    EXPECT_EQ(Engine()->Thumb()->Bounds(), Rect(16, 0, 36, 20));
    // The result tells whether anything changed, so repeating the current values gives false.
    EXPECT_FALSE(Bar->SetScrollParams(0, 100, 0, 10));

    struct TCase
    {
        Integer Min, Max, Position, Page;
        Integer ExpectedMax, ExpectedPage, ExpectedPosition;
    };
    // In the third row a maximum of 5 below the minimum of 10 is raised to 10, leaving one
    // position. In the fourth a page of 50 is cut to 10, so the last position is 10 - 10 + 1 = 1.
    // In the fifth there is no page and no + 1, so 100 itself can be reached.
    const TCase Cases[] = {
        {0, 100, 95, 10, 100, 10, 91}, {0, 100, -5, 10, 100, 10, 0},  {10, 5, 7, 0, 10, 0, 10},
        {0, 10, 3, 50, 10, 10, 1},     {0, 100, 100, 0, 100, 0, 100},
    };
    for (const TCase& C : Cases) {
        Bar->SetScrollParams(C.Min, C.Max, C.Position, C.Page);
        EXPECT_EQ(Engine()->Max(), C.ExpectedMax) << C.Max;
        EXPECT_EQ(Engine()->Page(), C.ExpectedPage) << C.Page;
        EXPECT_EQ(Bar->Position(), C.ExpectedPosition) << C.Position;
        Integer Max, Min, Page, Position;
        Bar->GetScrollInfo(Max, Min, Page, Position);
        EXPECT_EQ(
            std::tuple(Max, Min, Page, Position),
            std::tuple(C.ExpectedMax, std::min(C.Min, C.ExpectedMax), C.ExpectedPage, C.ExpectedPosition));
    }

    // A thumb picture that cannot stretch turns any page into 0 and shortens the range by it.
    Bar->Style()
        ->TextureThumb(TScrollBarKind::sbHorizontal)
        ->Image()
        ->SetStretchMode(TZOLStretchMode::isCenter);
    Bar->SetScrollParams(0, 100, 50, 10);
    EXPECT_EQ(Engine()->Max(), 90);
    EXPECT_EQ(Engine()->Page(), 0);
}

TEST_F(ScrollBars, AnEmptyRangeHasNoThumbAndButtonsStillSendLines)
{
    Bar->SetScrollParams(0, 0, 0, 0);
    EXPECT_TRUE(Engine()->Thumb()->Bounds().IsEmpty());
    // x = 190 lies in the down button, 184 to 200. The line event is sent although the position
    // has nowhere to go.
    Null->Click(TMouseButton::mbLeft, At({190, 10}));
    PumpMessages();
    EXPECT_EQ(Log.Count(TScrollCode::scLineDown), 1);
    EXPECT_EQ(Bar->Position(), 0);
    EXPECT_EQ(Log.Count(TScrollCode::scEndScroll), 1);
}

TEST_F(ScrollBars, HoldingAPartRepeatsAfter400ThenEvery60Ms)
{
    Bar->SetScrollParams(0, 100, 0, 10);
    // Right of the thumb, at pixel 150 of the track: the thumb arrives there after a few pages.
    Null->MouseMove(At({150, 10}));
    Null->MouseDown(TMouseButton::mbLeft, At({150, 10}));
    PumpMessages();
    EXPECT_EQ(Engine()->PressedPart(), TZOLScrollBarPart::sbpPageDown);
    EXPECT_EQ(Log.Count(TScrollCode::scPageDown), 1);
    // The first page went out with the press itself, so the 400 ms run from there.
    Wait(399);
    EXPECT_EQ(Log.Count(TScrollCode::scPageDown), 1);
    Wait(1);
    EXPECT_EQ(Log.Count(TScrollCode::scPageDown), 2);
    Wait(59);
    EXPECT_EQ(Log.Count(TScrollCode::scPageDown), 2);
    Wait(1);
    EXPECT_EQ(Log.Count(TScrollCode::scPageDown), 3);
    for (Integer I = 0; I < 20; ++I)
        Wait(60);
    // The thumb stops under the pointer.
    EXPECT_TRUE(Engine()->Thumb()->Bounds().Contains({150, 10}));
    const Integer Pages = Log.Count(TScrollCode::scPageDown);
    Wait(600);
    EXPECT_EQ(Log.Count(TScrollCode::scPageDown), Pages);
    Null->MouseUp(TMouseButton::mbLeft, At({150, 10}));
    PumpMessages();
    EXPECT_EQ(Engine()->PressedPart(), TZOLScrollBarPart::sbpNone);
}

TEST_F(ScrollBars, ADraggedThumbSnapsBackFarFromTheBar)
{
    Bar->SetScrollParams(0, 100, 0, 10);
    // The press takes the thumb 10 pixels from its left edge at 16. That offset is kept, so a
    // pointer at 100 puts the edge at 90.
    Null->MouseMove(At({26, 10}));
    Null->MouseDown(TMouseButton::mbLeft, At({26, 10}));
    PumpMessages();
    ASSERT_EQ(Engine()->PressedPart(), TZOLScrollBarPart::sbpThumbnail);
    Null->MouseMove(At({100, 10}));
    PumpMessages();
    EXPECT_EQ(Engine()->Thumb()->Bounds().Left, 90);
    // The thumb has gone 74 of its 148 pixels, half of 91 positions or 45.5. MulDiv settles the
    // rounding of that half.
    EXPECT_EQ(Bar->Position(), MulDiv(91, 74, 148));
    EXPECT_GE(Log.Count(TScrollCode::scTrack), 2);
    // 121 pixels below the bar: back where the drag began.
    Null->MouseMove(At({100, 20 + 121}));
    PumpMessages();
    EXPECT_EQ(Engine()->Thumb()->Bounds().Left, 16);
    EXPECT_EQ(Bar->Position(), 0);
    // Snapping back does not end the drag: one pixel nearer, the thumb follows the pointer again.
    Null->MouseMove(At({100, 20 + 120}));
    PumpMessages();
    EXPECT_EQ(Engine()->Thumb()->Bounds().Left, 90);
    Null->MouseUp(TMouseButton::mbLeft, At({100, 140}));
    PumpMessages();
    // A release sends the final position first and the end of the scroll last.
    EXPECT_EQ(Log.Calls[Log.Calls.size() - 2].first, TScrollCode::scPosition);
    EXPECT_EQ(Log.Calls.back().first, TScrollCode::scEndScroll);
}

TEST_F(ScrollBars, ShiftAndMiddleClicksJumpTheThumbThere)
{
    for (const bool Middle : {false, true}) {
        Bar->SetScrollParams(0, 100, 0, 10);
        const TMouseButton Button = Middle ? TMouseButton::mbMiddle : TMouseButton::mbLeft;
        if (!Middle) Null->KeyDown(VK_LSHIFT);
        Null->MouseMove(At({120, 10}));
        Null->MouseDown(Button, At({120, 10}));
        PumpMessages();
        // The thumb's centre is under the pointer, and it drags on from there.
        EXPECT_EQ(Engine()->Thumb()->Bounds(), Rect(110, 0, 130, 20)) << Middle;
        EXPECT_EQ(Engine()->PressedPart(), TZOLScrollBarPart::sbpThumbnail);
        Null->MouseMove(At({130, 10}));
        PumpMessages();
        EXPECT_EQ(Engine()->Thumb()->Bounds().Left, 120) << Middle;
        Null->MouseUp(Button, At({130, 10}));
        if (!Middle) Null->KeyUp(VK_LSHIFT);
        PumpMessages();
        // Closes a scroll that might still be open before the next round reuses the bar.
        Engine()->EndScroll();
    }
}

TEST_F(ScrollBars, AButtonLeftByThePointerFadesOut)
{
    Null->MouseMove(At({5, 10}));
    PumpMessages();
    TZOLScrollBarViewInfoItem* Button = Engine()->ButtonUp();
    EXPECT_EQ(Button->State(), TZOLScrollBarPartState::sbsHot);
    Null->MouseMove(At({100, 10}));
    PumpMessages();
    // The state turns normal at once. The fade is a separate animation, kept by the manager under
    // the button item.
    EXPECT_EQ(Button->State(), TZOLScrollBarPartState::sbsNormal);
    TZOLAnimation* Fade = nullptr;
    EXPECT_TRUE(AnimationManager()->Find(Button, Fade));
    Wait(TZOLBitmapAnimation::DefaultDuration + 20);
    EXPECT_FALSE(AnimationManager()->Find(Button, Fade));
    // Pressing is no fade.
    Null->MouseMove(At({5, 10}));
    Null->MouseDown(TMouseButton::mbLeft, At({5, 10}));
    PumpMessages();
    EXPECT_EQ(Button->State(), TZOLScrollBarPartState::sbsPressed);
    EXPECT_FALSE(AnimationManager()->Find(Button, Fade));
    Null->MouseUp(TMouseButton::mbLeft, At({5, 10}));
    PumpMessages();
}

TEST_F(ScrollBars, TheHostsPositionIsClampedAndTheWheelScrollsLines)
{
    Bar->SetScrollParams(0, 100, 50, 10);
    // The host answers a line up with 500, and the bar clamps that to its last position.
    Log.Override = 500;
    Engine()->Scroll(TScrollCode::scLineUp);
    EXPECT_EQ(Bar->Position(), 91);
    Log.Override = -1000;
    Bar->SetSmallChange(0);
    EXPECT_EQ(Bar->SmallChange(), 1);
    // The wheel goes to the focused control.
    Bar->SetFocus();
    Null->Wheel(At({100, 10}), -120);
    PumpMessages();
    // At the end of the range the line is still reported, with the position unchanged, and no end
    // of scroll follows it.
    EXPECT_EQ(Log.Calls.back(), std::make_pair(TScrollCode::scLineDown, 91));
    // 240 is two wheel notches of 120, so two lines of 1 take 91 to 89.
    Null->Wheel(At({100, 10}), 240);
    PumpMessages();
    EXPECT_EQ(Bar->Position(), 89);

    // The background, the two buttons and the thumb each show their own texture.
    Form->Repaint();
    PumpMessages();
    const TPoint Origin = Bar->ClientOrigin();
    const std::vector<uint32_t> Picture = Null->Compose(Bounds(Origin.X, Origin.Y, 200, 20));
    WritePng("scroll-bar", Picture, 200, 20);
    // Row 10 is the middle of the bar, and bits 16 to 23 of a pixel hold red. At position 89 the
    // thumb is near the right end, so x = 100 is bare track.
    const auto Red = [&](Integer X) { return Picture[size_t(200 * 10 + X)] >> 16 & 0xFF; };
    EXPECT_EQ(Red(100), 0u);
    EXPECT_EQ(Red(5), 120u);
    EXPECT_EQ(Red(195), 120u);
    const TRect Thumb = Engine()->Thumb()->Bounds();
    EXPECT_EQ(Red((Thumb.Left + Thumb.Right) / 2), 250u);
}

} // namespace
