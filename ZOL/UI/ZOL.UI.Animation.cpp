/*
 * Runs animations of controls from a clock and computes where and how strongly their frames are
 * blended. Run passes an animation to one shared manager; each timer tick calls Animate, which
 * recomputes the progress and has the control repaint, and the control's paint comes back through
 * the manager's Draw to the animation's own Draw. Bitmap animations then ask their animator for
 * two rectangles and two opacities and blend two bitmaps of equal size. Finish may free the
 * animation, so callers drop their pointer after it. The frames have to be painted before Run,
 * because Reset may exchange them.
 */
#include "ZOL.UI.Animation.h"

#include "ZOL.UI.Application.h"

#include "ZOL.Graphics.h"

#include "UI.Timers.h"

#include <algorithm>
#include <cmath>
#include <utility>

RTL_DEFINE_CLASS(TZOLAnimation);
RTL_DEFINE_CLASS(TZOLFramesAnimator);
RTL_DEFINE_CLASS(TZOLFrameBasedAnimation);
RTL_DEFINE_CLASS(TZOLBitmapAnimation);
RTL_DEFINE_CLASS(TZOLAnimatorCrossFade);
RTL_DEFINE_CLASS(TZOLAnimatorFadeIn);
RTL_DEFINE_CLASS(TZOLAnimatorFadeOut);
RTL_DEFINE_CLASS(TZOLAnimatorSlideLeftToRight);
RTL_DEFINE_CLASS(TZOLAnimatorSlideRightToLeft);
RTL_DEFINE_CLASS(TZOLAnimatorSlideTopToBottom);
RTL_DEFINE_CLASS(TZOLAnimatorSlideBottomToTop);
RTL_DEFINE_CLASS(TZOLAnimatorZoomIn);
RTL_DEFINE_CLASS(TZOLAnimatorZoomOut);
RTL_DEFINE_CLASS(TZOLAnimatorPaperSlide);
RTL_DEFINE_CLASS(TZOLAnimatorPaperSlideTopToBottom);
RTL_DEFINE_CLASS(TZOLAnimatorPaperSlideBottomToTop);
RTL_DEFINE_CLASS(TZOLAnimatorPaperSlideLeftToRight);
RTL_DEFINE_CLASS(TZOLAnimatorPaperSlideRightToLeft);
RTL_DEFINE_CLASS(TZOLAnimationTimer);
RTL_DEFINE_CLASS(TZOLAnimationManager);

namespace {

// The manager lives from first use to the end of the program.
struct TManagerSlot
{
    TZOLAnimationManager* Instance = nullptr;
    // Stays true after the slot is destroyed, so AnimationManager does not create a second manager
    // during program shutdown.
    bool Finalized = false;

    ~TManagerSlot()
    {
        Finalized = true;
        // Instance is already null while the manager's destructor runs, so an animation destroyed
        // meanwhile does not call Remove on it.
        delete std::exchange(Instance, nullptr);
    }
};

TManagerSlot ManagerSlot;

Int64 Clock()
{
    return Int64(GetTimerClock());
}

// Halves to even.
Integer Round(float AValue)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return Integer(std::nearbyint(AValue));
}

Byte Trunc255(float AValue)
{
    // Truncates rather than rounds: 0.5 gives 127, and only a full 1 gives 255.
    return Byte(std::clamp(AValue, 0.0f, 1.0f) * 255);
}

TRect Moved(TRect R, Integer DX, Integer DY)
{
    R.Offset(DX, DY);
    return R;
}

// Negative amounts shrink the rectangle; it moves on both sides, so the size changes by twice the
// amount.
TRect Grown(TRect R, Integer DX, Integer DY)
{
    R.Inflate(DX, DY);
    return R;
}

} // namespace

// ---- Easing ----

TZOLAnimationTransitionFunc TZOLAnimationTransition::Get(TZOLAnimationTransitionMode AMode)
{
    switch (AMode) {
    case TZOLAnimationTransitionMode::ateAccelerateDecelerate:
        // Starts fast and slows down towards the end: at X = 0.5 the result is already 1 - 1/64,
        // about 0.98.
        return [](float X) { return 1 - std::pow(X - 1, 6.0f); };
    case TZOLAnimationTransitionMode::ateTanh:
        // An S-curve, shifted and scaled so that 0, 0.5 and 1 map exactly to themselves.
        return [](float X) { return (std::tanh(6 * X - 3) - std::tanh(-3.0f)) / (2 * std::tanh(3.0f)); };
    default:
        return [](float X) { return X; };
    }
}

// ---- TZOLAnimation ----

TZOLAnimation::TZOLAnimation(IZOLAnimateControl* AControl, Cardinal ADuration,
                             TZOLAnimationTransitionMode ATransition)
    : FControl(AControl), FDuration(ADuration), FTransition(TZOLAnimationTransition::Get(ATransition))
{}

TZOLAnimation::~TZOLAnimation()
{
    // Reads the slot instead of calling AnimationManager, so destroying an animation never creates
    // a manager.
    if (TZOLAnimationManager* Manager = ManagerSlot.Instance) Manager->Remove(this);
}

void TZOLAnimation::Run()
{
    TZOLAnimationManager* Manager = AnimationManager();
    if (!Manager || !CanAnimate() || !zoUIAnimationsEnabled()) {
        // May free this object; nothing may touch a member afterwards.
        Finish();
        return;
    }
    // The times must be set before the animation is listed, since ticks and paints measure the
    // progress against them.
    Reset();
    Manager->Add(this);
}

void TZOLAnimation::RunImmediate()
{
    if (CanAnimate()) {
        Reset();
        while (!FFinished)
            Animate();
    }
    Finish();
}

void TZOLAnimation::Finish()
{
    if (FTerminated) return;
    // Set before Animate below, so that a control which finishes the animation again from its
    // repaint gets no second run and no double free.
    FTerminated = true;
    // If the time ran out by itself, the last Animate has already requested a repaint at progress
    // 1; only an early end needs one here.
    if (!FFinished) {
        FCurrentTime = FEndTime;
        FFinished = true;
        Animate();
    }
    // Has to stay the last statement, as the object may be gone after it.
    if (FreeOnTerminate) delete this;
}

void TZOLAnimation::Animate()
{
    UpdateProgress();
    if (FControl) FControl->Animate();
}

void TZOLAnimation::Reset()
{
    const Int64 Now = Clock();
    // An unfinished animation keeps the time it has run. Started at 1000, last updated at 1050 and
    // reset at 5000, it gets the start 4950; with a duration of 200 it ends at 5150, leaving 150
    // to go.
    if (FCurrentTime != 0 && !FFinished) {
        FStartTime = Now - (FCurrentTime - FStartTime);
        FCurrentTime = Now;
    } else
        FStartTime = Now;
    FEndTime = FStartTime + FDuration;
    FTerminated = false;
    FFinished = false;
}

bool TZOLAnimation::IsCompatible(TZOLAnimation* AOther)
{
    // Compares the controls only, not the tags; two animations without a control also count as
    // incompatible.
    return FControl.get() != AOther->FControl.get();
}

void TZOLAnimation::Draw(TCanvas*, const TRect&) {}

void TZOLAnimation::UpdateProgress()
{
    // Capped at the end time, so a late tick does not overshoot. With a duration of 0 the next
    // line reports the end at once, which keeps the division below from dividing by zero.
    FCurrentTime = std::min(Clock(), FEndTime);
    FFinished = FFinished || FCurrentTime >= FEndTime;
    if (FFinished)
        FProgress = 1;
    else
        FProgress = std::clamp(FTransition(float(FCurrentTime - FStartTime) / float(FEndTime - FStartTime)),
                               0.0f, 1.0f);
}

// ---- TZOLFrameBasedAnimation ----

TZOLFrameBasedAnimation::TZOLFrameBasedAnimation(IZOLAnimateControl* AControl, Cardinal ADuration,
                                                 TZOLFramesAnimator* AAnimator,
                                                 TZOLAnimationTransitionMode ATransition)
    : TZOLAnimation(AControl, ADuration, ATransition), FAnimator(AAnimator)
{}

TZOLFrameBasedAnimation::~TZOLFrameBasedAnimation()
{
    delete FAnimator;
}

// ---- TZOLBitmapAnimation ----

TZOLBitmapAnimation::TZOLBitmapAnimation(IZOLAnimateControl* AControl, const TRect& AFrameSize,
                                         TZOLFramesAnimator* AAnimator, Integer ADuration,
                                         TZOLAnimationTransitionMode ATransition)
    : TZOLFrameBasedAnimation(AControl, Cardinal(ADuration < 0 ? DefaultDuration : ADuration), AAnimator,
                              ATransition),
      FFrame1(TZOLDib::Create(AFrameSize)), FFrame2(TZOLDib::Create(AFrameSize))
{}

TZOLBitmapAnimation::~TZOLBitmapAnimation()
{
    delete FFrame2;
    delete FFrame1;
}

TZOLDib* TZOLBitmapAnimation::BuildFrame1()
{
    FFrame1->Reset();
    return FFrame1;
}

TZOLDib* TZOLBitmapAnimation::BuildFrame2()
{
    FFrame2->Reset();
    return FFrame2;
}

namespace {

void RenderFrame(TZOLDib* AFrame, const TZOLRenderFrameProc& AProc)
{
    if (AFrame->Empty()) return;
    AFrame->Reset();
    AProc(AFrame->GetCanvas(), AFrame->GetClientRect());
}

} // namespace

void TZOLBitmapAnimation::RenderFrame1(TZOLRenderFrameProc AProc)
{
    RenderFrame(FFrame1, AProc);
}

void TZOLBitmapAnimation::RenderFrame2(TZOLRenderFrameProc AProc)
{
    RenderFrame(FFrame2, AProc);
}

void TZOLBitmapAnimation::Reset()
{
    // Gives such an animator the new look as FFrame1, the lower layer. From here on FFrame1 and
    // FFrame2 may name the other bitmap, so BuildFrame and RenderFrame calls belong before this.
    if (Animator()->SwapFrames()) std::swap(FFrame1, FFrame2);
    inherited::Reset();
}

bool TZOLBitmapAnimation::CanAnimate()
{
    // With an empty frame size Run goes straight to Finish, and the change shows without
    // animation.
    return !FFrame1->Empty() && !FFrame2->Empty();
}

void TZOLBitmapAnimation::Draw(TCanvas* ACanvas, const TRect& ARect)
{
    HRGN Saved;
    if (!zoBeginClippedDraw(ACanvas, ARect, Saved)) return;
    // The saved clip region must be put back on the canvas even when drawing throws.
    try {
        TRect R1, R2;
        Byte A1, A2;
        // FFrame1's size stands for both, as the constructor creates them from the same rectangle.
        Animator()->Calculate(Progress(), FFrame1->Size(), ARect, R1, R2, A1, A2);
        FFrame1->DrawBlend(ACanvas, R1, A1, false);
        FFrame2->DrawBlend(ACanvas, R2, A2, false);
    } catch (...) {
        zoEndClippedDraw(ACanvas, Saved);
        throw;
    }
    zoEndClippedDraw(ACanvas, Saved);
}

// ---- Frame animators ----

void TZOLAnimatorCrossFade::Calculate(float P, const TSize&, const TRect& R, TRect& R1, TRect& R2, Byte& A1,
                                      Byte& A2)
{
    R1 = R;
    R2 = R;
    // The new frame fades in during the first half over the opaque old one, which fades out in the
    // second half. At P = 0.25 the opacities are 255 and 127, at 0.5 both are 255, at 0.75 they
    // are 127 and 255.
    A1 = Trunc255(1 - std::max(0.0f, 2 * P - 1));
    A2 = Trunc255(std::min(1.0f, 2 * P));
}

void TZOLAnimatorFadeIn::Calculate(float P, const TSize&, const TRect& R, TRect& R1, TRect& R2, Byte& A1,
                                   Byte& A2)
{
    R1 = R;
    R2 = R;
    A1 = 255;
    A2 = Trunc255(P);
}

void TZOLAnimatorFadeOut::Calculate(float P, const TSize& S, const TRect& R, TRect& R1, TRect& R2, Byte& A1,
                                    Byte& A2)
{
    // Runs the fade-in backwards on swapped frames: the new look lies opaque below while the old
    // one above goes from 255 to 0, with 191 at P = 0.25.
    inherited::Calculate(1 - P, S, R, R1, R2, A1, A2);
}

void TZOLAnimatorSlideLeftToRight::Calculate(float P, const TSize& S, const TRect& R, TRect& R1, TRect& R2,
                                             Byte& A1, Byte& A2)
{
    // Rounded once and used for both frames, so they meet without a gap. For a width of 200 and P
    // = 0.25, the old frame stands at 50 and the new one at -150.
    const Integer D = Round(P * float(S.cx));
    R1 = Moved(R, D, 0);
    R2 = Moved(R, D - R.Width(), 0);
    A1 = A2 = 255;
}

void TZOLAnimatorSlideRightToLeft::Calculate(float P, const TSize& S, const TRect& R, TRect& R1, TRect& R2,
                                             Byte& A1, Byte& A2)
{
    // Counts down from the width to 0: at 200 wide and P = 0.25 the new frame is at 150 and the
    // old one at -50.
    const Integer D = Round((1 - P) * float(S.cx));
    R1 = Moved(R, D - R.Width(), 0);
    R2 = Moved(R, D, 0);
    A1 = A2 = 255;
}

void TZOLAnimatorSlideTopToBottom::Calculate(float P, const TSize& S, const TRect& R, TRect& R1, TRect& R2,
                                             Byte& A1, Byte& A2)
{
    const Integer D = Round(P * float(S.cy));
    R1 = Moved(R, 0, D);
    R2 = Moved(R, 0, D - R.Height());
    A1 = A2 = 255;
}

void TZOLAnimatorSlideBottomToTop::Calculate(float P, const TSize& S, const TRect& R, TRect& R1, TRect& R2,
                                             Byte& A1, Byte& A2)
{
    // Counts down likewise, so the new frame enters from the bottom edge.
    const Integer D = Round((1 - P) * float(S.cy));
    R1 = Moved(R, 0, D - R.Height());
    R2 = Moved(R, 0, D);
    A1 = A2 = 255;
}

void TZOLAnimatorZoomIn::Calculate(float P, const TSize&, const TRect& R, TRect& R1, TRect& R2, Byte& A1,
                                   Byte& A2)
{
    // For 200 by 100 at P = 0.5, the old frame extends 50 and 25 beyond each side, and the new one
    // is inset by the same amounts. At P = 1 the old frame has twice the size and the new one
    // fills R.
    const float HalfW = float(R.Width() / 2), HalfH = float(R.Height() / 2);
    R1 = Grown(R, Round(HalfW * P), Round(HalfH * P));
    R2 = Grown(R, -Round(HalfW * (1 - P)), -Round(HalfH * (1 - P)));
    A1 = 255;
    A2 = Trunc255(P);
}

void TZOLAnimatorZoomOut::Calculate(float P, const TSize& S, const TRect& R, TRect& R1, TRect& R2, Byte& A1,
                                    Byte& A2)
{
    // Backwards on swapped frames: the old look shrinks to the centre and fades, while the new one
    // returns from twice its size.
    inherited::Calculate(1 - P, S, R, R1, R2, A1, A2);
}

TZOLAnimatorPaperSlide::TZOLAnimatorPaperSlide(bool AReverse, float AStartAlpha, float AEndAlpha,
                                               float ADistance)
    : FDistance(ADistance), FStartAlpha(AStartAlpha), FUseStartAlpha(AStartAlpha != 1), FReverse(AReverse),
      FEndAlpha(AEndAlpha), FUseEndAlpha(AEndAlpha != 1)
{}

void TZOLAnimatorPaperSlide::Calculate(float P, const TSize& S, const TRect& R, TRect& R1, TRect& R2,
                                       Byte& A1, Byte& A2)
{
    Integer DX, DY;
    GetDirection(DX, DY);
    // T is how far the upper sheet has moved out, U how much is left.
    const float T = FReverse ? 1 - P : P;
    const float U = 1 - T;
    // With FStartAlpha 0.5 and T = 0.25 this is 0.625 * 255, rounded to 159.
    A1 = FUseStartAlpha ? Byte(std::clamp(Round((T + FStartAlpha * U) * 255), 0, 255)) : 255;
    A2 = FUseEndAlpha ? Byte(std::clamp(Round((U + FEndAlpha * T) * 255), 0, 255)) : 255;
    // With FDistance 0.3, a width of 200, T = 0.25 and direction X = 1, the lower frame is 45 to
    // the right and closing in, the upper one 50 and leaving.
    const float Shift = FDistance * U;
    R1 = Moved(R, DX * Round(Shift * float(S.cx)), DY * Round(Shift * float(S.cy)));
    R2 = Moved(R, DX * Round(T * float(S.cx)), DY * Round(T * float(S.cy)));
}

// ---- TZOLAnimationManager ----

TZOLAnimationManager* AnimationManager()
{
    if (!ManagerSlot.Instance && !ManagerSlot.Finalized)
        ManagerSlot.Instance = TZOLAnimationManager::Create(nullptr);
    return ManagerSlot.Instance;
}

TZOLAnimationManager::TZOLAnimationManager(TComponent* AOwner) : TZOLTimerListOf(AOwner)
{
    // Affects only how often frames are drawn; how long an animation lasts comes from the clock.
    SetInterval(1);
}

bool TZOLAnimationManager::Draw(IZOLAnimateControl* AControl, TCanvas* ACanvas, const TRect& ARect,
                                NativeInt ATag)
{
    TZOLAnimation* Animation;
    if (!Find(AControl, Animation, ATag)) return false;
    // A paint can come between two ticks, so the progress is taken afresh. If this reaches the
    // end, the next tick finishes the animation.
    Animation->UpdateProgress();
    Animation->Draw(ACanvas, ARect);
    return true;
}

bool TZOLAnimationManager::Find(IZOLAnimateControl* AControl, TZOLAnimation*& AAnimation, NativeInt ATag)
{
    for (Integer I = Items().Count() - 1; I >= 0; --I) {
        TZOLAnimation* Animation = Items().Items(I);
        if (Animation->Control() == AControl && Animation->Tag == ATag) {
            AAnimation = Animation;
            return true;
        }
    }
    AAnimation = nullptr;
    return false;
}

void TZOLAnimationManager::RemoveOwner(IInterface* AControl)
{
    TInterfacePtr<IZOLAnimateControl> Control;
    // Converted to the same interface that Control returns, so that the pointers below can be
    // compared.
    if (!AControl || !Supports(AControl, Control)) return;
    for (Integer I = Items().Count() - 1; I >= 0; --I) {
        // Finishing runs the control's code, which may take further entries off the list, so the
        // index is checked again.
        if (I >= Items().Count()) continue;
        TZOLAnimation* Animation = Items().Items(I);
        if (Animation->Control() == Control.get() && Animation->Tag == 0) FinishListed(Animation);
    }
}

bool TZOLAnimationManager::CanAdd(TZOLAnimation* const& AAnimation)
{
    for (Integer I = Items().Count() - 1; I >= 0; --I) {
        if (I >= Items().Count()) continue;
        TZOLAnimation* Listed = Items().Items(I);
        // The older animation is ended here, while the list is still deciding on the new one; the
        // answer itself is always true.
        if (!Listed->IsCompatible(AAnimation)) FinishListed(Listed);
    }
    return true;
}

void TZOLAnimationManager::DoTimer(TZOLAnimation* const& AAnimation)
{
    // The parameter refers to a pointer held elsewhere, possibly in the list; the copy stays
    // usable once Remove has changed that list.
    TZOLAnimation* Animation = AAnimation;
    Animation->Animate();
    if (Animation->Finished()) FinishListed(Animation);
}

void TZOLAnimationManager::FinishListed(TZOLAnimation* AAnimation)
{
    // Removed first, so the repaint in Finish no longer finds this animation through Draw, and the
    // list holds no pointer to it when Finish frees it.
    Remove(AAnimation);
    AAnimation->Finish();
}
