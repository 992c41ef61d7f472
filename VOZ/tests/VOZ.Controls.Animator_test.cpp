/*
 * Checks a control that steps through the frames of a skin image on a timer, by frame number and
 * by painted grey. The fixture gives every frame its own grey, so one pixel tells which frame was
 * drawn. Time comes from a virtual clock: Ticks waits one interval, reads the frame and repeats.
 * The later tests cover the frame number as a value one animator passes to another, and which
 * mouse buttons the control claims.
 */
#include "VOZ.Controls.Animator.h"

#include "VOZ.Resources.h"

#include "ZOL.UI.Animation.h"
#include "ZOL.UI.Menus.Popup.h"

#include "VOZControlFormTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Animator : public TControlFormTest
{
protected:
    // An animator of AFrames frames of 10 x 10, frame F in grey 20 x F.
    TVOZAnimator* NewAnimator(Integer AFrames, const UnicodeString& AName = {})
    {
        auto* Animator = NewControl<TVOZAnimator>(Container, {10, 10, 0, 0}, {10, 10});
        if (!AName.empty()) Animator->SetName(AName);
        Animator->Skin()->ImportImage(
            MakeFramedImage(10, 10, AFrames,
                            [](Integer F, Integer, Integer) {
                                // Greys stay distinct up to frame 12 (240); frame 13 would come to
                                // 260 and wrap to 4 in a Byte.
                                return TZOLPixel32{Byte(20 * F), Byte(20 * F), Byte(20 * F), 255};
                            })
                .get(),
            96);
        return Animator;
    }
    // The frames shown after each of ACount ticks of a 100 ms animator, the timer on the virtual clock.
    std::vector<Integer> Ticks(TVOZAnimator* AAnimator, Integer ACount)
    {
        // An interval of 0 means there is no timer to wait for, so 300 ms is set first; an
        // interval chosen by the test is kept.
        if (AAnimator->AnimationInterval() == 0) AAnimator->SetAnimationInterval(300);
        // The frame before the first wait leads the list, so ACount ticks give ACount + 1 entries.
        std::vector<Integer> Frames{AAnimator->FrameIndex()};
        for (Integer I = 0; I < ACount; ++I) {
            Wait(Cardinal(AAnimator->AnimationInterval()));
            Frames.push_back(AAnimator->FrameIndex());
        }
        return Frames;
    }
};

} // namespace

TEST_F(Animator, TheIntervalPicksTheTimerAndZeroFreesIt)
{
    TVOZAnimator* Animator = NewAnimator(8);
    Animator->SetAnimationInterval(40);
    ASSERT_NE(Animator->Timer(), nullptr);
    EXPECT_TRUE(Animator->Timer()->HighResolution());
    EXPECT_TRUE(Animator->Timer()->Enabled());
    Animator->SetAnimationInterval(300);
    EXPECT_FALSE(Animator->Timer()->HighResolution());
    EXPECT_EQ(Animator->AnimationInterval(), 300);
    // A negative interval is stored as 0, which also drops the timer.
    Animator->SetAnimationInterval(-5);
    EXPECT_EQ(Animator->Timer(), nullptr);
    EXPECT_EQ(Animator->AnimationInterval(), 0);
}

TEST_F(Animator, FramesStepForwardsOrBackAndPauseWhileDisabled)
{
    TVOZAnimator* Single = NewAnimator(1);
    Single->SetAnimationInterval(300);
    // One frame leaves nothing to step to, so the timer exists but stays disabled.
    EXPECT_FALSE(Single->Timer()->Enabled());
    EXPECT_EQ(Ticks(Single, 2), (std::vector<Integer>{0, 0, 0}));

    TVOZAnimator* Animator = NewAnimator(8);
    Show();
    Animator->SetAnimationReversed(true);
    // Stepping back from frame 0 wraps to the last of the 8 frames, 7.
    EXPECT_EQ(Ticks(Animator, 3), (std::vector<Integer>{0, 7, 6, 5}));
    Animator->SetEnabled(false);
    EXPECT_FALSE(Animator->Timer()->Enabled());
    EXPECT_EQ(Ticks(Animator, 2), (std::vector<Integer>{5, 5, 5}));
    Animator->SetEnabled(true);
    Animator->SetAnimationReversed(false);
    EXPECT_EQ(Ticks(Animator, 3), (std::vector<Integer>{5, 6, 7, 0}));
    Paint("animator");
    // The forward run ended on frame 0, which is black; frame 3 below is 20 x 3 = 60.
    EXPECT_EQ(At({15, 15}).G, 0);
    Animator->SetFrameIndex(3);
    Paint();
    EXPECT_EQ(At({15, 15}).G, 60);
}

TEST_F(Animator, TheFrameIsAPinAndASourceThatAnotherAnimatorFollows)
{
    std::unique_ptr<TTestServiceProvider> Provider(TTestServiceProvider::Create(nullptr));
    Provider->SetName(u"Drive");
    TVOZAnimator* Leader = NewAnimator(8, u"Leader");
    TVOZAnimator* Follower = NewAnimator(8, u"Follower");
    Follower->Bindings()->AddLink(u"Leader", u"AnimationFrameIndex", u"AnimationFrameIndex");
    // With 8 frames, 20 is cut to 7 and -3 to 0, and the follower receives the corrected number.
    Leader->SetFrameIndex(20);
    EXPECT_EQ(Leader->FrameIndex(), 7);
    EXPECT_EQ(Follower->FrameIndex(), 7);
    Leader->SetFrameIndex(2);
    EXPECT_EQ(Follower->FrameIndex(), 2);
    Leader->SetFrameIndex(-3);
    EXPECT_EQ(Follower->FrameIndex(), 0);
    Follower->Bindings()->Clear();
}

TEST_F(Animator, APressOnABareAnimatorIsNotItsOwn)
{
    TVOZAnimator* Animator = NewAnimator(2);
    EXPECT_EQ(Animator->GetMouseButtons(), 0);
    TTestEventHandler* Down = Handler("down");
    Animator->SetOnMouseDown(Down);
    EXPECT_EQ(Animator->GetMouseButtons(),
              voMouseButton(TMouseButton::mbLeft) | voMouseButton(TMouseButton::mbRight));
    Animator->SetOnMouseDown(nullptr);
    const std::unique_ptr<TZOLPopupMenu> Menu(TZOLPopupMenu::Create(nullptr));
    Animator->SetPopupMenu(Menu.get());
    // With the handler gone, the menu alone claims the right button but not the left.
    EXPECT_EQ(Animator->GetMouseButtons(), voMouseButton(TMouseButton::mbRight));
    Animator->SetPopupMenu(nullptr);
}
