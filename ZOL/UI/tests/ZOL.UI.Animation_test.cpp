/*
 * Checks the timing, replacement and ending of animations, the drawing of bitmap animations, and
 * the geometry of the frame animators. Most tests run on a virtual clock from the window fixture,
 * so step times can be compared exactly. A test control notes time, progress and end state of its
 * watched animation at each repaint, and a test animation sets a flag when it is destroyed.
 * Animations normally free themselves at the end, so the tests wait for that flag and do not touch
 * the pointer afterwards.
 */
#include "ZOL.UI.Animation.h"

#include "TestWindows.h"

#include "ZOL.Graphics.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

// A control that notes every repaint an animation asks for.
class TAnimatedControl final : public TImplements<TZOLUnknownObject, IZOLAnimateControl>
{
    RTL_CLASS_INLINE(TAnimatedControl, TZOLUnknownObject)
public:
    struct TStep
    {
        Int64 Time;
        float Progress;
        bool Finished;
    };
    std::vector<TStep> Steps;
    std::function<void()> OnAnimate;
    // Set by the test to the animation whose steps are noted.
    TZOLAnimation* Watched = nullptr;

    void Animate() override
    {
        // Reads the animation through a plain pointer, so Watched has to name a living animation,
        // or none, whenever a repaint comes.
        if (Watched) Steps.push_back({Int64(GetTimerClock()), Watched->Progress(), Watched->Finished()});
        // Called after the step is noted, so a hook that changes Watched affects only the steps
        // that follow.
        if (OnAnimate) OnAnimate();
    }
};

// Notes its own end.
class TWatchedAnimation final : public TZOLAnimation
{
    RTL_CLASS_INLINE(TWatchedAnimation, TZOLAnimation)
public:
    TWatchedAnimation(TAnimatedControl* AControl, Cardinal ADuration, bool* AFreed,
                      TZOLAnimationTransitionMode AMode = TZOLAnimationTransitionMode::ateLinear)
        : TZOLAnimation(AControl, ADuration, AMode), FFreed(AFreed)
    {
        // The newest animation becomes the watched one. A test with several animations on one
        // control must set Watched back itself.
        AControl->Watched = this;
    }
    ~TWatchedAnimation() override { *FFreed = true; }

    // Runs beside the control's animations of other tags.
    bool SideBySide = false;
    // Two animations of one control can run together only if they are compatible; otherwise the
    // new one finishes the old. The switch adds pairs with different tags to what the base class
    // allows.
    bool IsCompatible(TZOLAnimation* AOther) override
    {
        return inherited::IsCompatible(AOther) || (SideBySide && AOther->Tag != Tag);
    }

private:
    // Points to a flag of the test, which must outlive the animation.
    bool* FFreed;
};

class Animations : public TWindowTest
{
protected:
    // Runs the loop until the control's animation is gone.
    static void RunOut(const bool& AFreed)
    {
        // The flag comes in by reference, so the condition sees the destructor set it while the
        // loop runs.
        ASSERT_TRUE(PumpUntil([&] { return AFreed; }));
    }
};

TEST_F(Animations, EasingCurvesAtHalfTime)
{
    using enum TZOLAnimationTransitionMode;
    // 0.984375 is 1 - 1/64: that curve has almost arrived at half time, while the other two are
    // exactly in the middle.
    const std::pair<TZOLAnimationTransitionMode, float> Cases[] = {
        {ateLinear, 0.5f}, {ateAccelerateDecelerate, 0.984375f}, {ateTanh, 0.5f}};
    for (const auto& [Mode, Expected] : Cases) {
        EXPECT_NEAR(TZOLAnimationTransition::Get(Mode)(0.5f), Expected, 1e-6) << int(Mode);
        EXPECT_NEAR(TZOLAnimationTransition::Get(Mode)(0), 0, 1e-6) << int(Mode);
        EXPECT_NEAR(TZOLAnimationTransition::Get(Mode)(1), 1, 1e-6) << int(Mode);

        // 100 ms after Run on the manager's timer.
        TAnimatedControl Control;
        bool Freed = false;
        auto* Animation = TWatchedAnimation::Create(&Control, 200, &Freed, Mode);
        const Int64 Start = Int64(GetTimerClock());
        Animation->Run();
        RunOut(Freed);
        // Keyed by the milliseconds since Run, so with a duration of 200 the entry 100 is half
        // time.
        std::map<Int64, float> ByTime;
        for (const auto& Step : Control.Steps)
            ByTime[Step.Time - Start] = Step.Progress;
        // Tested before the entry is read, since the index operator would add a missing one with
        // progress 0.
        ASSERT_TRUE(ByTime.contains(100)) << int(Mode);
        EXPECT_NEAR(ByTime[100], Expected, 1e-6) << int(Mode);
        // Frames come in steps of the shortest timer period; the last one is the final state.
        EXPECT_TRUE(ByTime.contains(10));
        EXPECT_FALSE(ByTime.contains(5));
        EXPECT_TRUE(Control.Steps.back().Finished);
        EXPECT_EQ(Control.Steps.back().Progress, 1.0f);
        EXPECT_EQ(Control.Steps.back().Time - Start, 200);
    }
}

TEST_F(Animations, ASecondAnimationOfAControlFinishesTheFirstAndOthersRunOn)
{
    TAnimatedControl Control, Other;
    bool FirstFreed = false, SecondFreed = false, OtherFreed = false;
    auto* First = TWatchedAnimation::Create(&Control, 500, &FirstFreed);
    auto* Beside = TWatchedAnimation::Create(&Other, 500, &OtherFreed);
    First->Run();
    Beside->Run();
    // Lets the first animation get well under way, so that its jump to the final state can be
    // seen.
    ASSERT_TRUE(PumpUntil([&] { return Control.Steps.size() >= 3; }));
    Control.Steps.clear();
    auto* Second = TWatchedAnimation::Create(&Control, 100, &SecondFreed);
    // Creating the second animation made it the watched one, but the next repaint belongs to the
    // first.
    Control.Watched = First;
    Control.OnAnimate = [&] { Control.Watched = Second; }; // the first step noted is the first's
    Second->Run();
    // The first painted its final state and is gone before the second starts.
    EXPECT_TRUE(FirstFreed);
    // The only step is the last one of the first animation; the second has been started but has
    // not painted yet.
    ASSERT_EQ(Control.Steps.size(), 1u);
    EXPECT_TRUE(Control.Steps[0].Finished);
    EXPECT_EQ(Control.Steps[0].Progress, 1.0f);
    EXPECT_FALSE(OtherFreed);
    TZOLAnimation* Found;
    EXPECT_TRUE(AnimationManager()->Find(&Other, Found));
    EXPECT_EQ(Found, Beside);
    EXPECT_TRUE(AnimationManager()->Find(&Control, Found));
    EXPECT_EQ(Found, Second);
    Control.OnAnimate = nullptr;
    // The second started a few steps later but lasts only 100 ms against 500, so it has ended by
    // the time this one has.
    RunOut(OtherFreed);
    EXPECT_TRUE(SecondFreed);
    EXPECT_TRUE(AnimationManager()->Items().Count() == 0);
}

TEST_F(Animations, RunningARunningAnimationAgainGoesOnFromItsElapsedTime)
{
    TAnimatedControl Control;
    bool Freed = false;
    auto* Animation = TWatchedAnimation::Create(&Control, 200, &Freed);
    const Int64 Start = Int64(GetTimerClock());
    Animation->Run();
    // Waits until at least 50 ms of the 200 have gone by.
    ASSERT_TRUE(PumpUntil([&] { return !Control.Steps.empty() && Control.Steps.back().Time - Start >= 50; }));
    Animation->Run();
    RunOut(Freed);
    // Had the second Run started afresh, the last step would come at 250 or later.
    EXPECT_EQ(Control.Steps.back().Time - Start, 200);
    EXPECT_EQ(AnimationManager()->Items().Count(), 0);
}

TEST_F(Animations, ADurationOfZeroFinishesAtTheFirstStep)
{
    TAnimatedControl Control;
    bool Freed = false;
    // No pointer is kept, because the animation frees itself at its end.
    TWatchedAnimation::Create(&Control, 0, &Freed)->Run();
    RunOut(Freed);
    // A single repaint, and it already shows the final state.
    ASSERT_EQ(Control.Steps.size(), 1u);
    EXPECT_TRUE(Control.Steps[0].Finished);
    EXPECT_EQ(Control.Steps[0].Progress, 1.0f);
}

TEST_F(Animations, FinishRunsOnceAndKeepsAnAnimationThatDoesNotFreeItself)
{
    TAnimatedControl Control;
    bool Freed = false;
    auto* Animation = TWatchedAnimation::Create(&Control, 300, &Freed);
    // The animation now survives its end, so it can still be asked for its state and has to be
    // deleted by the test.
    Animation->FreeOnTerminate = false;
    Animation->Run();
    Animation->Finish();
    Animation->Finish();
    EXPECT_FALSE(Freed);
    // The second Finish causes no further repaint.
    ASSERT_EQ(Control.Steps.size(), 1u);
    EXPECT_TRUE(Animation->Finished());
    delete Animation;
    EXPECT_TRUE(Freed);
    EXPECT_EQ(AnimationManager()->Items().Count(), 0);
}

TEST_F(Animations, RemoveOwnerFinishesOnlyTheAnimationsOfTagZero)
{
    TAnimatedControl Control;
    bool UntaggedFreed = false, TaggedFreed = false;
    auto* Tagged = TWatchedAnimation::Create(&Control, 300, &TaggedFreed);
    // Set before Run, because starting an animation is what ends the incompatible ones.
    Tagged->Tag = 7;
    Tagged->SideBySide = true;
    Tagged->Run();
    auto* Untagged = TWatchedAnimation::Create(&Control, 300, &UntaggedFreed);
    // Both animations have the switch, so they agree whichever of them is asked.
    Untagged->SideBySide = true;
    Untagged->Run();
    ASSERT_EQ(AnimationManager()->Items().Count(), 2);

    // Neither an object without the animation interface nor a null owner ends anything.
    TZOLUnknownObject Stranger; // no animated control
    AnimationManager()->RemoveOwner(&Stranger);
    AnimationManager()->RemoveOwner(nullptr);
    EXPECT_FALSE(UntaggedFreed);
    AnimationManager()->RemoveOwner(static_cast<IZOLAnimateControl*>(&Control));
    EXPECT_TRUE(UntaggedFreed);
    EXPECT_FALSE(TaggedFreed);
    TZOLAnimation* Found;
    // Without a tag, Find looks for tag 0. It fails now and sets the result to null, though the
    // tagged animation still runs.
    EXPECT_FALSE(AnimationManager()->Find(&Control, Found));
    EXPECT_EQ(Found, nullptr);
    EXPECT_TRUE(AnimationManager()->Find(&Control, Found, 7));
    EXPECT_EQ(Found, Tagged);
    // Watched still pointed to the untagged animation, which is gone; the next repaint would have
    // read it.
    Control.Watched = Tagged;
    RunOut(TaggedFreed);
}

// Frame1 red, Frame2 blue, over a 20 x 10 target.
class BitmapAnimations : public Animations
{
protected:
    // The components are in the order blue, green, red, alpha.
    static constexpr TZOLPixel32 Red{0, 0, 255, 255};
    static constexpr TZOLPixel32 Blue{255, 0, 0, 255};

    // Returns an animation with both frames filled but not yet started. The default duration of -1
    // leaves the choice to the animation; the slide test sees it end at 200 ms.
    TZOLBitmapAnimation* Make(TZOLFramesAnimator* AAnimator, Integer ADuration = -1)
    {
        auto* Animation = TZOLBitmapAnimation::Create(&Control, TRect(0, 0, 20, 10), AAnimator, ADuration);
        Control.Watched = Animation;
        Fill(Animation->BuildFrame1(), Red);
        // The second frame is painted through a callback, so Painted shows the rectangle the
        // callback was given.
        Animation->RenderFrame2(TZOLRenderFrameProc(this, &BitmapAnimations::PaintBlue));
        return Animation;
    }
    static void Fill(TZOLDib* ADib, TZOLPixel32 APixel)
    {
        std::fill(ADib->Colors(), ADib->Colors() + ADib->ColorCount(), APixel);
    }

public:
    // Public because the tests are derived classes that take its address as
    // &BitmapAnimations::PaintBlue, which C++ does not allow for a protected member.
    void PaintBlue(TCanvas* ACanvas, const TRect& ARect)
    {
        Painted = ARect;
        // Holds only for canvases that belong to a TZOLDib, as the one given for a frame is.
        Fill(static_cast<TZOLDibCanvas*>(ACanvas)->Dib(), Blue);
    }

protected:
    // One row of the target as letters: R red, B blue, . empty, + anything else.
    std::string Row(Integer AY) const
    {
        std::string Result;
        for (Integer X = 0; X < Target.Width(); ++X) {
            const TZOLPixel32 P = Target.Colors()[AY * Target.Width() + X];
            // Compared exactly, so a blended pixel shows as +.
            Result += P == Red ? 'R' : P == Blue ? 'B' : P == TZOLPixel32{} ? '.' : '+';
        }
        return Result;
    }

    TAnimatedControl Control;
    TZOLDib Target{20, 10};
    // An impossible rectangle, which stays if PaintBlue is not called.
    TRect Painted{-1, -1, -1, -1};
};

TEST_F(BitmapAnimations, TheManagerDrawsTheCurrentFrameWhileTheControlPaints)
{
    auto* Animation = Make(TZOLAnimatorSlideLeftToRight::Create());
    EXPECT_EQ(Painted, TRect(0, 0, 20, 10));
    // Nothing to draw for a control without animation.
    EXPECT_FALSE(AnimationManager()->Draw(&Control, Target.GetCanvas(), Target.GetClientRect()));
    // A control without a running animation leaves the target as it was.
    EXPECT_EQ(Row(0), std::string(20, '.'));

    const Int64 Start = Int64(GetTimerClock());
    std::map<Int64, std::string> Rows;
    // Plays the part of the control's painting: at each step the manager is asked to draw the
    // frame, and False would mean the normal look.
    Control.OnAnimate = [&] {
        // Cleared first, so no pixel of an earlier step can pass for one of this step.
        Target.Reset();
        const bool Drawn = AnimationManager()->Draw(&Control, Target.GetCanvas(), Target.GetClientRect());
        Rows[Int64(GetTimerClock()) - Start] = Drawn ? Row(5) : "normal";
        if (Int64(GetTimerClock()) - Start == 100) {
            std::vector<uint32_t> Pixels(Target.ColorCount());
            std::memcpy(Pixels.data(), Target.Colors(), Pixels.size() * 4);
            WritePng("animation-slide-half", Pixels, Target.Width(), Target.Height());
        }
    };
    Animation->Run();
    ASSERT_TRUE(PumpUntil([&] { return Rows.contains(200); }));
    // Halfway the new look has pushed the old one half out to the right.
    EXPECT_EQ(Rows[100], "BBBBBBBBBBRRRRRRRRRR");
    // 50 of 200 ms is a quarter, so 5 of the 20 columns are blue already.
    EXPECT_EQ(Rows[50], "BBBBBRRRRRRRRRRRRRRR");
    // The last step draws the new look in place; then the animation leaves the list.
    EXPECT_EQ(Rows[200], std::string(20, 'B'));
    EXPECT_EQ(AnimationManager()->Items().Count(), 0);
}

TEST_F(BitmapAnimations, SwappingAnimatorsGetTheFramesExchanged)
{
    auto* Animation = Make(TZOLAnimatorFadeOut::Create());
    TZOLDib* Before = Animation->Frame1();
    // Without this, Finish would free the animation and the delete below would be a second one.
    Animation->FreeOnTerminate = false;
    Animation->Run();
    // Run exchanged the frames because this animator asks for it. The red frame is now the second,
    // the one whose opacity the fade-out lowers.
    EXPECT_EQ(Animation->Frame2(), Before);
    // At the start the old look (now Frame2) covers the new one.
    ASSERT_TRUE(AnimationManager()->Draw(&Control, Target.GetCanvas(), Target.GetClientRect()));
    EXPECT_EQ(Row(0), std::string(20, 'R'));
    Animation->Finish();
    delete Animation;
}

TEST_F(BitmapAnimations, EmptyFramesFinishAtOnce)
{
    // An empty target rectangle gives empty frames, so the painting callback is not called.
    auto* Animation = TZOLBitmapAnimation::Create(&Control, TRect(), TZOLAnimatorCrossFade::Create());
    Control.Watched = Animation;
    Animation->RenderFrame1(TZOLRenderFrameProc(this, &BitmapAnimations::PaintBlue));
    EXPECT_EQ(Painted, TRect(-1, -1, -1, -1));
    EXPECT_FALSE(Animation->CanAnimate());
    Animation->Run(); // freed
    // Run ends the animation at once, with one repaint in the final state.
    ASSERT_EQ(Control.Steps.size(), 1u);
    EXPECT_TRUE(Control.Steps[0].Finished);
    EXPECT_EQ(AnimationManager()->Items().Count(), 0);
}

TEST_F(Animations, RunImmediateAnimatesToTheEndOnTheRealClock)
{
    // RunImmediate comes back only at the end, so here the real time has to pass.
    UseVirtualTimerClock(false);
    TAnimatedControl Control;
    bool Freed = false;
    TWatchedAnimation::Create(&Control, 30, &Freed)->RunImmediate();
    EXPECT_TRUE(Freed);
    ASSERT_GE(Control.Steps.size(), 2u);
    EXPECT_TRUE(Control.Steps.back().Finished);
    // Counted from the first repaint and not from the start, hence slightly less than the 30 ms
    // duration.
    EXPECT_GE(Control.Steps.back().Time - Control.Steps.front().Time, 29);
    EXPECT_EQ(AnimationManager()->Items().Count(), 0);
}

// The result of one calculation: the place and opacity of both frames, comparable as a whole.
struct TFrames
{
    TRect R1, R2;
    Byte A1, A2;

    friend bool operator==(const TFrames&, const TFrames&) = default;
};

// Lets a failed comparison show the numbers. The opacities are cast to int because a Byte would be
// printed as a character.
std::ostream& operator<<(std::ostream& S, const TFrames& F)
{
    return S << "(" << F.R1.Left << "," << F.R1.Top << "," << F.R1.Right << "," << F.R1.Bottom << ") a"
             << int(F.A1) << " (" << F.R2.Left << "," << F.R2.Top << "," << F.R2.Right << "," << F.R2.Bottom
             << ") a" << int(F.A2);
}

// Deletes the animator it is given. The target has the frame's size but starts at (10, 20), so a
// result that forgot the origin would not match.
TFrames Calculate(TZOLFramesAnimator* AAnimator, float AProgress)
{
    TFrames F;
    AAnimator->Calculate(AProgress, TSize{100, 50}, TRect(10, 20, 110, 70), F.R1, F.R2, F.A1, F.A2);
    delete AAnimator;
    return F;
}

TEST(FrameAnimators, PlaceAndFadeTheFrames)
{
    const TRect R(10, 20, 110, 70);
    struct TCase
    {
        const char* Name;
        // Builds a new animator for its case, since Calculate deletes the one it gets.
        std::function<TZOLFramesAnimator*()> Make;
        float Progress;
        TFrames Expected;
    };
    // In the cross-fade each half of the time fades one frame: 0.25 * 2 * 255 = 127.5 gives 127.
    // In the slide to the right, 0.25 * 100 moves both frames by 25, from 10 to 35 and from -90 to
    // -65. In the paper slide down the factor 0.5 slows the first frame: 0.75 * 50 * 0.5 = 18.75
    // gives 19, so its top is at 39.
    const TCase Cases[] = {
        {"cross-fade 0.25", [] { return TZOLAnimatorCrossFade::Create(); }, 0.25f, {R, R, 255, 127}},
        {"cross-fade 0.75", [] { return TZOLAnimatorCrossFade::Create(); }, 0.75f, {R, R, 127, 255}},
        {"cross-fade 0", [] { return TZOLAnimatorCrossFade::Create(); }, 0, {R, R, 255, 0}},
        {"cross-fade 1", [] { return TZOLAnimatorCrossFade::Create(); }, 1, {R, R, 0, 255}},
        {"fade in", [] { return TZOLAnimatorFadeIn::Create(); }, 0.5f, {R, R, 255, 127}},
        {"fade out", [] { return TZOLAnimatorFadeOut::Create(); }, 0.25f, {R, R, 255, 191}},
        {"slide right",
         [] { return TZOLAnimatorSlideLeftToRight::Create(); },
         0.25f,
         {TRect(35, 20, 135, 70), TRect(-65, 20, 35, 70), 255, 255}},
        {"slide left",
         [] { return TZOLAnimatorSlideRightToLeft::Create(); },
         0.25f,
         {TRect(-15, 20, 85, 70), TRect(85, 20, 185, 70), 255, 255}},
        {"slide down",
         [] { return TZOLAnimatorSlideTopToBottom::Create(); },
         0.25f,
         {TRect(10, 32, 110, 82), TRect(10, -18, 110, 32), 255, 255}},
        {"slide up",
         [] { return TZOLAnimatorSlideBottomToTop::Create(); },
         0.25f,
         {TRect(10, 8, 110, 58), TRect(10, 58, 110, 108), 255, 255}},
        // 0.25 * 50 = 12.5 rounds to 12 (halves to even).
        {"zoom in",
         [] { return TZOLAnimatorZoomIn::Create(); },
         0.25f,
         {TRect(-2, 14, 122, 76), TRect(48, 39, 72, 51), 255, 63}},
        {"zoom out",
         [] { return TZOLAnimatorZoomOut::Create(); },
         0.75f,
         {TRect(-2, 14, 122, 76), TRect(48, 39, 72, 51), 255, 63}},
        {"paper down",
         [] { return TZOLAnimatorPaperSlideTopToBottom::Create(false, 1.0f, 1.0f, 0.5f); },
         0.25f,
         {TRect(10, 39, 110, 89), TRect(10, 32, 110, 82), 255, 255}},
        {"paper up faded",
         [] { return TZOLAnimatorPaperSlideBottomToTop::Create(false, 0.5f, 0.0f, 1.0f); },
         0.5f,
         {TRect(10, -5, 110, 45), TRect(10, -5, 110, 45), 191, 128}},
        {"paper right reversed",
         [] { return TZOLAnimatorPaperSlideLeftToRight::Create(true, 1.0f, 1.0f, 1.0f); },
         0.25f,
         {TRect(35, 20, 135, 70), TRect(85, 20, 185, 70), 255, 255}},
        {"paper left",
         [] { return TZOLAnimatorPaperSlideRightToLeft::Create(false, 1.0f, 1.0f, 1.0f); },
         1,
         {R, TRect(-90, 20, 10, 70), 255, 255}},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Calculate(C.Make(), C.Progress), C.Expected) << C.Name;

    // These animators work on exchanged frames: what they move or fade away is the old look, which
    // they expect as the second frame.
    std::unique_ptr<TZOLFramesAnimator> Swapping[] = {
        std::unique_ptr<TZOLFramesAnimator>(TZOLAnimatorFadeOut::Create()),
        std::unique_ptr<TZOLFramesAnimator>(TZOLAnimatorZoomOut::Create()),
        std::unique_ptr<TZOLFramesAnimator>(
            TZOLAnimatorPaperSlideTopToBottom::Create(false, 1.0f, 1.0f, 1.0f))};
    for (const auto& A : Swapping)
        EXPECT_TRUE(A->SwapFrames());
    // Zooming in brings the new look forward, so the frames stay as they were built.
    EXPECT_FALSE(std::unique_ptr<TZOLFramesAnimator>(TZOLAnimatorZoomIn::Create())->SwapFrames());
}

} // namespace
