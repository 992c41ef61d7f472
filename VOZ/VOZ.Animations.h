#pragma once

// Skin animations: a transition between two pictures of a skin control (the old content in Frame1, the
// new one in Frame2), run by the form library's animation manager and drawn into a render buffer. The
// animator decides the kind of transition; a cross-fade mixes the frames pixel by pixel.

#include "ZOL.UI.Animation.h"

#include "RTL.Classes.h"

class TVOZRenderBuffer;

class TVOZAnimation : public TZOLFrameBasedAnimation
{
    RTL_CLASS(TVOZAnimation, TZOLFrameBasedAnimation)
public:
    // A negative ADuration is the default duration. Owns AAnimator. Both frames start empty: the caller
    // sizes and paints them, then runs the animation.
    TVOZAnimation(IZOLAnimateControl* AControl, TZOLFramesAnimator* AAnimator, Integer ADuration,
                  TZOLAnimationTransitionMode ATransition = TZOLAnimationTransitionMode::ateLinear);
    ~TVOZAnimation() override;

    [[nodiscard]] TVOZRenderBuffer* Frame1() const noexcept { return FFrame1; }
    [[nodiscard]] TVOZRenderBuffer* Frame2() const noexcept { return FFrame2; }

    // Both frames have pixels, of one size for a cross-fade.
    [[nodiscard]] bool CanAnimate() override;
    // An animator that hands the frames over exchanged swaps them.
    void Reset() override;
    using TZOLFrameBasedAnimation::Draw;
    void Draw(TVOZRenderBuffer* ARenderer, const TRect& R);
    using TZOLFrameBasedAnimation::UpdateProgress;

private:
    [[nodiscard]] bool IsCrossFade() const;
    void DrawCrossFade(TVOZRenderBuffer* ARenderer, const TRect& R);

    TVOZRenderBuffer* FFrame1;
    TVOZRenderBuffer* FFrame2;
    TVOZRenderBuffer* FCrossFade = nullptr;
};

RTL_ENUM(TVOZBitmapSlideAnimationMode, samLeftToRight, samRightToLeft, samTopToBottom, samBottomToTop);

class TVOZPaperSlideAnimationOptions : public TPersistent
{
    RTL_CLASS(TVOZPaperSlideAnimationOptions, TPersistent)
public:
    TVOZPaperSlideAnimationOptions() = default;

    void Assign(TPersistent* Source) override;

    [[nodiscard]] TVOZBitmapSlideAnimationMode Direction() const noexcept { return FDirection; }
    void SetDirection(TVOZBitmapSlideAnimationMode AValue) { FDirection = AValue; }
    [[nodiscard]] Integer BackgroundOffsetInPercents() const noexcept { return FBackgroundOffsetInPercents; }
    // Clamped to -200..200.
    void SetBackgroundOffsetInPercents(Integer AValue);
    [[nodiscard]] Integer BackgroundOpacity() const noexcept { return FBackgroundOpacity; }
    // Both opacities are clamped to 0..255.
    void SetBackgroundOpacity(Integer AValue);
    [[nodiscard]] Integer ForegroundOpacity() const noexcept { return FForegroundOpacity; }
    void SetForegroundOpacity(Integer AValue);

private:
    TVOZBitmapSlideAnimationMode FDirection = TVOZBitmapSlideAnimationMode::samLeftToRight;
    Integer FBackgroundOffsetInPercents = 0;
    Integer FBackgroundOpacity = 255;
    Integer FForegroundOpacity = 255;
};

// Class-level helpers.
class TVOZAnimations
{
public:
    TVOZAnimations() = delete;

    // The paper-slide animator of the options' direction, run backwards when AReverse; the caller owns it.
    [[nodiscard]] static TZOLFramesAnimator*
    CreatePaperSlideAnimator(const TVOZPaperSlideAnimationOptions& AOptions, bool AReverse = false);
    // The plain slide animator of a direction; the caller owns it.
    [[nodiscard]] static TZOLFramesAnimator* CreateSlideAnimator(TVOZBitmapSlideAnimationMode ADirection);
    // The control's running animation, when it is a skin animation.
    static bool Find(IZOLAnimateControl* AControl, TVOZAnimation*& AAnimation);
    // Draws the control's running skin animation at its current progress; false when there is none (the
    // control paints itself).
    static bool Draw(IZOLAnimateControl* AControl, TVOZRenderBuffer* ARenderer, const TRect& R);
    // Finishes the control's running animations.
    static void Stop(IZOLAnimateControl* AControl);
};
