/*
 * Exercises skin animations, their animators, the manager that finds them by control, and the
 * paper slide options. The tests fill frames with plain colours, draw into an 8 x 8 target and
 * look at single pixels. Time is a virtual clock that the tests advance themselves, so nothing
 * waits and the progress at each draw is known.
 */
#include "VOZ.Animations.h"

#include "VOZ.RenderBuffer.h"

#include "TestWindows.h"

#include <memory>

namespace {

// Serves as the key under which the manager finds an animation. Animate does nothing because the
// tests draw by themselves.
class TAnimatedControl final : public TImplements<TZOLUnknownObject, IZOLAnimateControl>
{
    RTL_CLASS_INLINE(TAnimatedControl, TZOLUnknownObject)
public:
    void Animate() override {}
};

void Fill(TVOZRenderBuffer* ABuffer, Integer AWidth, Integer AHeight, TZOLPixel32 AColor)
{
    // Must come first, as it sets the ColorCount that bounds the loop.
    ABuffer->Resize(AWidth, AHeight);
    for (Integer I = 0; I < ABuffer->ColorCount(); ++I)
        ABuffer->Colors()[I] = AColor;
}

// The two colours are opposite in the first and third channels and both opaque, so a half-way
// blend has about 128 in each of those and an alpha of 255.
constexpr TZOLPixel32 Red{0, 0, 255, 255};
constexpr TZOLPixel32 Blue{255, 0, 0, 255};

class SkinAnimations : public TWindowTest
{
protected:
    // A cross-fade from red to blue of 8 x 8, running on the manager.
    TVOZAnimation* RunCrossFade(Integer AWidth2 = 8)
    {
        auto* Animation = TVOZAnimation::Create(&Control, TZOLAnimatorCrossFade::Create(), 100);
        Fill(Animation->Frame1(), 8, 8, Red);
        Fill(Animation->Frame2(), AWidth2, 8, Blue);
        Animation->Run();
        return Animation;
    }

    TAnimatedControl Control;
    std::unique_ptr<TVOZRenderBuffer> Target{CreateRenderBuffer(8, 8)};
};

} // namespace

TEST_F(SkinAnimations, ACrossFadeShowsTheFirstFrameAtTheStartAndTheSecondAtTheEnd)
{
    RunCrossFade();
    TVOZAnimation* Found = nullptr;
    ASSERT_TRUE(TVOZAnimations::Find(&Control, Found));
    ASSERT_TRUE(TVOZAnimations::Draw(&Control, Target.get(), Target->GetClientRect()));
    EXPECT_TRUE(Target->Colors()[0] == Red);

    // 50 of the 100 milliseconds is half of the fade. The tolerance of 2 allows for rounding and
    // for the step of progress.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 50);
    ASSERT_TRUE(TVOZAnimations::Draw(&Control, Target.get(), Target->GetClientRect()));
    const TZOLPixel32 Half = Target->Colors()[0];
    EXPECT_NEAR(Half.R, 128, 2);
    EXPECT_NEAR(Half.B, 128, 2);
    EXPECT_EQ(Half.A, 255);

    // 110 milliseconds in all, past the end: drawing still succeeds and shows the second frame in
    // full, here checked at the last of the 64 pixels.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 60);
    ASSERT_TRUE(TVOZAnimations::Draw(&Control, Target.get(), Target->GetClientRect()));
    EXPECT_TRUE(Target->Colors()[63] == Blue);

    TVOZAnimations::Stop(&Control);
    EXPECT_FALSE(TVOZAnimations::Find(&Control, Found));
    EXPECT_FALSE(TVOZAnimations::Draw(&Control, Target.get(), Target->GetClientRect()));
    TVOZAnimations::Stop(&Control); // nothing left to stop
}

TEST_F(SkinAnimations, ACrossFadeBetweenDifferentSizesDoesNotRun)
{
    const std::unique_ptr<TVOZAnimation> Animation(
        TVOZAnimation::Create(&Control, TZOLAnimatorCrossFade::Create(), -1));
    // A negative duration selects the default of 200.
    EXPECT_EQ(Animation->Duration(), 200u);
    // The frames are still empty here, which rules out animating just as different sizes do below.
    EXPECT_FALSE(Animation->CanAnimate());
    Fill(Animation->Frame1(), 8, 8, Red);
    Fill(Animation->Frame2(), 6, 8, Blue);
    EXPECT_FALSE(Animation->CanAnimate());
    Fill(Animation->Frame2(), 8, 8, Blue);
    EXPECT_TRUE(Animation->CanAnimate());
    // The unique_ptr owns this animation. Run ends it at once because the sizes differ, and if it
    // then freed itself, Finished would read freed memory and the pointer would free it again.
    Animation->FreeOnTerminate = false;
    Fill(Animation->Frame2(), 6, 8, Blue);
    Animation->Run();
    EXPECT_TRUE(Animation->Finished());
}

TEST_F(SkinAnimations, AnimatorsThatHandOverExchangedFramesSwapThem)
{
    const std::unique_ptr<TVOZAnimation> Animation(
        TVOZAnimation::Create(&Control, TZOLAnimatorZoomOut::Create(), 100));
    TVOZRenderBuffer* First = Animation->Frame1();
    Animation->Reset();
    // The buffers change places by pointer: what was the first frame is now the second.
    EXPECT_EQ(Animation->Frame2(), First);

    // A slide draws both frames side by side in the rectangle.
    const std::unique_ptr<TVOZAnimation> Slide(
        TVOZAnimation::Create(&Control, TZOLAnimatorSlideLeftToRight::Create(), 100));
    Fill(Slide->Frame1(), 8, 8, Red);
    Fill(Slide->Frame2(), 8, 8, Blue);
    // Run is not called here, so Reset has to prepare the slide after the frames are filled and
    // before it is drawn. No time has passed, so the first frame still covers pixel 0.
    Slide->Reset();
    Slide->Draw(Target.get(), Target->GetClientRect());
    EXPECT_TRUE(Target->Colors()[0] == Red);
}

TEST_F(SkinAnimations, PaperSlideOptionsClampAndChooseTheAnimator)
{
    const std::unique_ptr<TVOZPaperSlideAnimationOptions> Options(TVOZPaperSlideAnimationOptions::Create());
    // Opacities are held to 0..255 and the offset to -200..200 percent: 300 becomes 255, -5
    // becomes 0 and -250 becomes -200.
    Options->SetBackgroundOpacity(300);
    Options->SetForegroundOpacity(-5);
    Options->SetBackgroundOffsetInPercents(-250);
    EXPECT_EQ(Options->BackgroundOpacity(), 255);
    EXPECT_EQ(Options->ForegroundOpacity(), 0);
    EXPECT_EQ(Options->BackgroundOffsetInPercents(), -200);
    Options->SetBackgroundOffsetInPercents(250);
    EXPECT_EQ(Options->BackgroundOffsetInPercents(), 200);

    const std::unique_ptr<TVOZPaperSlideAnimationOptions> Copy(TVOZPaperSlideAnimationOptions::Create());
    Options->SetDirection(TVOZBitmapSlideAnimationMode::samBottomToTop);
    Copy->Assign(Options.get());
    EXPECT_EQ(Copy->Direction(), TVOZBitmapSlideAnimationMode::samBottomToTop);
    // Not the default but the value clamped from -5, which shows that Assign copies the opacity as
    // well as the direction.
    EXPECT_EQ(Copy->ForegroundOpacity(), 0);

    using enum TVOZBitmapSlideAnimationMode;
    const std::pair<TVOZBitmapSlideAnimationMode, TClass> Cases[] = {
        {samLeftToRight, TZOLAnimatorPaperSlideLeftToRight::StaticClass()},
        {samRightToLeft, TZOLAnimatorPaperSlideRightToLeft::StaticClass()},
        {samTopToBottom, TZOLAnimatorPaperSlideTopToBottom::StaticClass()},
        {samBottomToTop, TZOLAnimatorPaperSlideBottomToTop::StaticClass()}};
    for (const auto& [Direction, Class] : Cases) {
        Options->SetDirection(Direction);
        // The options only choose the class; the new animator belongs to the caller.
        const std::unique_ptr<TZOLFramesAnimator> Animator(
            TVOZAnimations::CreatePaperSlideAnimator(*Options));
        EXPECT_EQ(Animator->ClassType(), Class) << int(Direction);
    }
}
