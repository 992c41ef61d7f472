#pragma once

// Time-based animations of controls.
//
// An animation knows its control, its duration and an easing curve; its progress (0 to 1 after easing)
// comes from the clock, never from a count of ticks. Run hands it to the AnimationManager, whose timer
// (the shortest window-timer period, 10 ms) calls its Animate until it is finished: each Animate updates
// the progress and asks the control to repaint (IZOLAnimateControl::Animate); while painting, the control
// asks AnimationManager()->Draw to draw the current frame in place of its normal content. A control has
// at most one running animation (per IsCompatible): running a new one finishes the old one first.
// Finishing makes the control paint the final state once more and, with FreeOnTerminate, frees the
// animation, which takes it off the manager's list.
//
// Bitmap animations blend two frames, the control's look before (Frame1) and after (Frame2) a change,
// with a frame animator: cross-fade, fade in and out, slides, paper slides and zooms.
//
// The clock is the window timers' clock (UI.Timers.h), so a virtual timer clock drives animations in
// tests. GUI thread only.

#include "ZOL.Classes.h"
#include "ZOL.Timers.h"

#include "RTL.Delegates.h"
#include "RTL.Geometry.h"
#include "RTL.Interfaces.h"
#include "RTL.TypInfo.h"

class TCanvas;
class TZOLDib;

struct IZOLAnimateControl : public IInterface
{
    RTL_INTERFACE(IZOLAnimateControl, IInterface, "{49F437A3-B40C-4463-81E3-9F4462D956FD}")
    // Repaint now; the paint calls TZOLAnimationManager::Draw.
    virtual void Animate() = 0;
};

RTL_ENUM(TZOLAnimationTransitionMode, ateLinear, ateAccelerateDecelerate, ateTanh);

using TZOLAnimationTransitionFunc = float (*)(float X);

// The easing curves, from the linear progress 0..1.
class TZOLAnimationTransition
{
public:
    TZOLAnimationTransition() = delete;

    [[nodiscard]] static TZOLAnimationTransitionFunc Get(TZOLAnimationTransitionMode AMode);
};

class TZOLAnimation : public TZOLUnknownObject
{
    RTL_CLASS(TZOLAnimation, TZOLUnknownObject)
public:
    TZOLAnimation(IZOLAnimateControl* AControl, Cardinal ADuration,
                  TZOLAnimationTransitionMode ATransition = TZOLAnimationTransitionMode::ateLinear);
    // Takes the animation off the manager's list.
    ~TZOLAnimation() override;

    // Animates on the manager's timer; an animation that cannot animate (or runs after the program's end,
    // or while the desktop's animations are off: zoUIAnimationsEnabled) finishes at once. A running animation
    // run again goes on from the time it has run.
    void Run();
    // Animates to the end before it returns, then finishes. It waits for the real clock: a virtual timer
    // clock stands still meanwhile.
    void RunImmediate();
    // Ends now (once): the control paints the final state, and the animation is freed when
    // FreeOnTerminate is set.
    void Finish();

    [[nodiscard]] IZOLAnimateControl* Control() const { return FControl.get(); }
    [[nodiscard]] Cardinal Duration() const { return FDuration; }
    [[nodiscard]] bool Finished() const { return FFinished; }
    [[nodiscard]] float Progress() const { return FProgress; }
    bool FreeOnTerminate = true;
    // Tells apart several animations of one control.
    NativeInt Tag = 0;

    // Updates the progress, then has the control repaint.
    virtual void Animate();
    // Starts the animation's clock.
    virtual void Reset();
    // Whether this may run beside AOther: not when both animate the same control.
    [[nodiscard]] virtual bool IsCompatible(TZOLAnimation* AOther);
    [[nodiscard]] virtual bool CanAnimate() { return true; }
    // Draws the current frame; nothing in the base.
    virtual void Draw(TCanvas* ACanvas, const TRect& ARect);

protected:
    // The progress at the clock's time.
    void UpdateProgress();

private:
    friend class TZOLAnimationManager;

    TInterfacePtr<IZOLAnimateControl> FControl;
    Int64 FCurrentTime = 0;
    bool FFinished = false;
    Int64 FEndTime = 0;
    float FProgress = 0;
    Int64 FStartTime = 0;
    bool FTerminated = false;
    Cardinal FDuration;
    TZOLAnimationTransitionFunc FTransition;
};

// Where two frames of size AFrameSize go in ARect at a progress, and at which opacities.
class TZOLFramesAnimator : public TObject
{
    RTL_CLASS(TZOLFramesAnimator, TObject)
public:
    virtual void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1,
                           TRect& ARect2, Byte& AAlpha1, Byte& AAlpha2) = 0;
    // Whether the animation hands the frames over exchanged (the new look as Frame1).
    [[nodiscard]] virtual bool SwapFrames() { return false; }
};

class TZOLFrameBasedAnimation : public TZOLAnimation
{
    RTL_CLASS(TZOLFrameBasedAnimation, TZOLAnimation)
public:
    // Owns AAnimator.
    TZOLFrameBasedAnimation(IZOLAnimateControl* AControl, Cardinal ADuration, TZOLFramesAnimator* AAnimator,
                            TZOLAnimationTransitionMode ATransition = TZOLAnimationTransitionMode::ateLinear);
    ~TZOLFrameBasedAnimation() override;

    [[nodiscard]] TZOLFramesAnimator* Animator() const { return FAnimator; }

private:
    TZOLFramesAnimator* FAnimator;
};

using TZOLRenderFrameProc = TDelegate<void(TCanvas* ACanvas, const TRect& ARect)>;

class TZOLBitmapAnimation : public TZOLFrameBasedAnimation
{
    RTL_CLASS(TZOLBitmapAnimation, TZOLFrameBasedAnimation)
public:
    static constexpr Integer DefaultDuration = 200;

    // Both frames take AFrameSize's size; a negative ADuration is DefaultDuration. Owns AAnimator.
    TZOLBitmapAnimation(IZOLAnimateControl* AControl, const TRect& AFrameSize, TZOLFramesAnimator* AAnimator,
                        Integer ADuration = -1,
                        TZOLAnimationTransitionMode ATransition = TZOLAnimationTransitionMode::ateLinear);
    ~TZOLBitmapAnimation() override;

    // The look before and after the change, cleared to transparent black, for the caller to paint.
    [[nodiscard]] TZOLDib* BuildFrame1();
    [[nodiscard]] TZOLDib* BuildFrame2();
    // Clears the frame and has AProc paint it (canvas and the frame's rectangle); nothing for an
    // empty frame.
    void RenderFrame1(TZOLRenderFrameProc AProc);
    void RenderFrame2(TZOLRenderFrameProc AProc);
    [[nodiscard]] TZOLDib* Frame1() const { return FFrame1; }
    [[nodiscard]] TZOLDib* Frame2() const { return FFrame2; }

    // Exchanges the frames first when the animator wants them swapped.
    void Reset() override;
    [[nodiscard]] bool CanAnimate() override;
    // Blends Frame1, then Frame2 over it, where the animator places them, clipped to ARect.
    void Draw(TCanvas* ACanvas, const TRect& ARect) override;

private:
    TZOLDib* FFrame1;
    TZOLDib* FFrame2;
};

// ---- Frame animators ----

class TZOLAnimatorCrossFade final : public TZOLFramesAnimator
{
    RTL_CLASS(TZOLAnimatorCrossFade, TZOLFramesAnimator)
public:
    void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1, TRect& ARect2,
                   Byte& AAlpha1, Byte& AAlpha2) override;
};

// The new look fades in over the old one.
class TZOLAnimatorFadeIn : public TZOLFramesAnimator
{
    RTL_CLASS(TZOLAnimatorFadeIn, TZOLFramesAnimator)
public:
    void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1, TRect& ARect2,
                   Byte& AAlpha1, Byte& AAlpha2) override;
};

// The old look fades out over the new one.
class TZOLAnimatorFadeOut final : public TZOLAnimatorFadeIn
{
    RTL_CLASS(TZOLAnimatorFadeOut, TZOLAnimatorFadeIn)
public:
    void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1, TRect& ARect2,
                   Byte& AAlpha1, Byte& AAlpha2) override;
    [[nodiscard]] bool SwapFrames() override { return true; }
};

// The new look pushes the old one out towards the side named.
class TZOLAnimatorSlideLeftToRight final : public TZOLFramesAnimator
{
    RTL_CLASS(TZOLAnimatorSlideLeftToRight, TZOLFramesAnimator)
public:
    void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1, TRect& ARect2,
                   Byte& AAlpha1, Byte& AAlpha2) override;
};

class TZOLAnimatorSlideRightToLeft final : public TZOLFramesAnimator
{
    RTL_CLASS(TZOLAnimatorSlideRightToLeft, TZOLFramesAnimator)
public:
    void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1, TRect& ARect2,
                   Byte& AAlpha1, Byte& AAlpha2) override;
};

class TZOLAnimatorSlideTopToBottom final : public TZOLFramesAnimator
{
    RTL_CLASS(TZOLAnimatorSlideTopToBottom, TZOLFramesAnimator)
public:
    void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1, TRect& ARect2,
                   Byte& AAlpha1, Byte& AAlpha2) override;
};

class TZOLAnimatorSlideBottomToTop final : public TZOLFramesAnimator
{
    RTL_CLASS(TZOLAnimatorSlideBottomToTop, TZOLFramesAnimator)
public:
    void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1, TRect& ARect2,
                   Byte& AAlpha1, Byte& AAlpha2) override;
};

// The old look grows out of the rectangle while the new one grows into it and fades in.
class TZOLAnimatorZoomIn : public TZOLFramesAnimator
{
    RTL_CLASS(TZOLAnimatorZoomIn, TZOLFramesAnimator)
public:
    void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1, TRect& ARect2,
                   Byte& AAlpha1, Byte& AAlpha2) override;
};

class TZOLAnimatorZoomOut final : public TZOLAnimatorZoomIn
{
    RTL_CLASS(TZOLAnimatorZoomOut, TZOLAnimatorZoomIn)
public:
    void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1, TRect& ARect2,
                   Byte& AAlpha1, Byte& AAlpha2) override;
    [[nodiscard]] bool SwapFrames() override { return true; }
};

// The old look slides out in the direction like a sheet of paper, travelling the whole frame, while the
// new look underneath comes back into place from ADistance (a share of the frame) away. An alpha other
// than 1 fades: the lower (new) frame from AStartAlpha up, the upper (old) frame down to AEndAlpha.
// AReverse runs it backwards. The frames come swapped: Frame1 is the new look.
class TZOLAnimatorPaperSlide : public TZOLFramesAnimator
{
    RTL_CLASS(TZOLAnimatorPaperSlide, TZOLFramesAnimator)
public:
    TZOLAnimatorPaperSlide(bool AReverse, float AStartAlpha, float AEndAlpha, float ADistance);

    void Calculate(float AProgress, const TSize& AFrameSize, const TRect& ARect, TRect& ARect1, TRect& ARect2,
                   Byte& AAlpha1, Byte& AAlpha2) override;
    [[nodiscard]] bool SwapFrames() override { return true; }
    // Each of -1, 0 or 1.
    virtual void GetDirection(Integer& X, Integer& Y) = 0;

private:
    float FDistance;
    float FStartAlpha;
    bool FUseStartAlpha;
    bool FReverse;
    float FEndAlpha;
    bool FUseEndAlpha;
};

class TZOLAnimatorPaperSlideTopToBottom final : public TZOLAnimatorPaperSlide
{
    RTL_CLASS(TZOLAnimatorPaperSlideTopToBottom, TZOLAnimatorPaperSlide)
public:
    using TZOLAnimatorPaperSlide::TZOLAnimatorPaperSlide;
    void GetDirection(Integer& X, Integer& Y) override { X = 0, Y = 1; }
};

class TZOLAnimatorPaperSlideBottomToTop final : public TZOLAnimatorPaperSlide
{
    RTL_CLASS(TZOLAnimatorPaperSlideBottomToTop, TZOLAnimatorPaperSlide)
public:
    using TZOLAnimatorPaperSlide::TZOLAnimatorPaperSlide;
    void GetDirection(Integer& X, Integer& Y) override { X = 0, Y = -1; }
};

class TZOLAnimatorPaperSlideLeftToRight final : public TZOLAnimatorPaperSlide
{
    RTL_CLASS(TZOLAnimatorPaperSlideLeftToRight, TZOLAnimatorPaperSlide)
public:
    using TZOLAnimatorPaperSlide::TZOLAnimatorPaperSlide;
    void GetDirection(Integer& X, Integer& Y) override { X = 1, Y = 0; }
};

class TZOLAnimatorPaperSlideRightToLeft final : public TZOLAnimatorPaperSlide
{
    RTL_CLASS(TZOLAnimatorPaperSlideRightToLeft, TZOLAnimatorPaperSlide)
public:
    using TZOLAnimatorPaperSlide::TZOLAnimatorPaperSlide;
    void GetDirection(Integer& X, Integer& Y) override { X = -1, Y = 0; }
};

// ---- Manager ----

class TZOLAnimationTimer : public TZOLTimer
{
    RTL_CLASS(TZOLAnimationTimer, TZOLTimer)
public:
    using TZOLTimer::TZOLTimer;
};

// Ticks the running animations, the newest first.
class TZOLAnimationManager final : public TZOLTimerListOf<TZOLAnimation*>
{
    RTL_CLASS(TZOLAnimationManager, TZOLTimerListOf<TZOLAnimation*>)
public:
    explicit TZOLAnimationManager(TComponent* AOwner);

    // When AControl has an animation of ATag: updates its progress and lets it draw; else false (the
    // caller paints normally).
    bool Draw(IZOLAnimateControl* AControl, TCanvas* ACanvas, const TRect& ARect, NativeInt ATag = 0);
    // The newest animation of AControl with ATag.
    bool Find(IZOLAnimateControl* AControl, TZOLAnimation*& AAnimation, NativeInt ATag = 0);
    // Finishes the control's animations of tag 0; nothing when AControl is no IZOLAnimateControl.
    void RemoveOwner(IInterface* AControl);

protected:
    // Finishes, the newest first, every listed animation that AAnimation may not run beside.
    bool CanAdd(TZOLAnimation* const& AAnimation) override;
    void DoTimer(TZOLAnimation* const& AAnimation) override;

private:
    // Takes the animation off the list, then finishes it.
    void FinishListed(TZOLAnimation* AAnimation);
};

// The process's manager, created on first use; nullptr once the program ends.
[[nodiscard]] TZOLAnimationManager* AnimationManager();
