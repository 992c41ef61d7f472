/*
 * Paints a control's transition from one picture to another and builds the animators that shape
 * it. TVOZAnimations::Draw looks up the control's animation in the animation manager, brings its
 * progress up to date and lets it draw. TVOZAnimation then either asks its animator for two
 * rectangles and opacities or, for a cross-fade, mixes the two frames into a third buffer. The
 * caller must have filled both frames by then.
 */
#include "VOZ.Animations.h"

#include "VOZ.RenderBuffer.h"

#include <algorithm>
#include <utility>

RTL_REGISTER_CLASS(TVOZAnimation);

RTL_PUBLISH(TVOZPaperSlideAnimationOptions)
{
    // The defaults given here repeat the field initialisers of the class, so the two have to be
    // changed together.
    P.Property(u"Direction", &TVOZPaperSlideAnimationOptions::Direction,
               &TVOZPaperSlideAnimationOptions::SetDirection)
        .Default(TVOZBitmapSlideAnimationMode::samLeftToRight);
    P.Property(u"BackgroundOffsetInPercents", &TVOZPaperSlideAnimationOptions::BackgroundOffsetInPercents,
               &TVOZPaperSlideAnimationOptions::SetBackgroundOffsetInPercents)
        .Default(0);
    P.Property(u"BackgroundOpacity", &TVOZPaperSlideAnimationOptions::BackgroundOpacity,
               &TVOZPaperSlideAnimationOptions::SetBackgroundOpacity)
        .Default(255);
    P.Property(u"ForegroundOpacity", &TVOZPaperSlideAnimationOptions::ForegroundOpacity,
               &TVOZPaperSlideAnimationOptions::SetForegroundOpacity)
        .Default(255);
}

// ---- TVOZAnimation ----

TVOZAnimation::TVOZAnimation(IZOLAnimateControl* AControl, TZOLFramesAnimator* AAnimator, Integer ADuration,
                             TZOLAnimationTransitionMode ATransition)
    : TZOLFrameBasedAnimation(AControl,
                              Cardinal(ADuration < 0 ? TZOLBitmapAnimation::DefaultDuration : ADuration),
                              AAnimator, ATransition),
      FFrame1(CreateRenderBuffer(0, 0)), FFrame2(CreateRenderBuffer(0, 0))
{}

TVOZAnimation::~TVOZAnimation()
{
    // The animation owns all three buffers. FCrossFade is still null if no cross-fade was ever
    // drawn, and deleting null does nothing.
    delete FCrossFade;
    delete FFrame2;
    delete FFrame1;
}

bool TVOZAnimation::IsCrossFade() const
{
    return dynamic_cast<TZOLAnimatorCrossFade*>(Animator()) != nullptr;
}

bool TVOZAnimation::CanAnimate()
{
    if (FFrame1->Empty() || FFrame2->Empty()) return false;
    return !IsCrossFade() || FFrame1->Size() == FFrame2->Size();
}

void TVOZAnimation::Reset()
{
    TZOLFrameBasedAnimation::Reset();
    // Only the pointers change places, so a pointer taken from Frame1() before Reset may belong to
    // Frame2() afterwards. Each further Reset swaps them again.
    if (Animator()->SwapFrames()) std::swap(FFrame1, FFrame2);
}

void TVOZAnimation::Draw(TVOZRenderBuffer* ARenderer, const TRect& R)
{
    if (IsCrossFade()) return DrawCrossFade(ARenderer, R);
    TVOZSavedClip Saved = nullptr;
    // Clipping keeps the frames inside R, whatever rectangles the animator returns. When nothing
    // of R is visible the method leaves without RestoreClip; otherwise the saved clip has to be
    // put back at the end.
    if (!ARenderer->IntersectClip(R, Saved)) return;
    TRect Rect1;
    TRect Rect2;
    Byte Alpha1 = 255;
    Byte Alpha2 = 255;
    Animator()->Calculate(Progress(), FFrame1->Size(), R, Rect1, Rect2, Alpha1, Alpha2);
    ARenderer->DrawBuffer(Rect1, FFrame1, Alpha1);
    // The second frame is drawn last and so lies over the first where they overlap.
    ARenderer->DrawBuffer(Rect2, FFrame2, Alpha2);
    ARenderer->RestoreClip(Saved);
}

void TVOZAnimation::DrawCrossFade(TVOZRenderBuffer* ARenderer, const TRect& R)
{
    // The mixing below walks both frames with one index, so a smaller second frame would be read
    // past its end. Draw does not ask CanAnimate, hence the check here.
    if (FFrame1->Size() != FFrame2->Size() || FFrame1->Empty()) return;
    if (!FCrossFade) FCrossFade = CreateRenderBuffer(0, 0);
    // The mix is made in a copy, since FFrame1 is needed unchanged for the next step. The buffer
    // is kept between calls.
    FCrossFade->Assign(FFrame1);
    // A is the weight of the new frame and 255 - A that of the old one. At progress 0.5, 127.5
    // rounds to 128, which leaves 127 for the old frame.
    const auto A = Byte(std::lround(std::clamp(Progress(), 0.0f, 1.0f) * 255));
    const auto& T = TZOLColors::PremultiplyTable;
    const auto& Old = T[255 - A];
    const auto& New = T[A];
    auto* Target = reinterpret_cast<Byte*>(FCrossFade->Colors());
    const auto* Source = reinterpret_cast<const Byte*>(FFrame2->Colors());
    const size_t Count = size_t(FCrossFade->ColorCount()) * 4;
    // All four bytes of a pixel are mixed alike, alpha included. The limit matters because a sum
    // of 256 would turn into 0 as a Byte.
    for (size_t I = 0; I < Count; ++I)
        Target[I] = Byte(std::min(Old[Target[I]] + New[Source[I]], 255));
    ARenderer->DrawBuffer(R, FCrossFade, 255);
}

// ---- TVOZPaperSlideAnimationOptions ----

void TVOZPaperSlideAnimationOptions::Assign(TPersistent* Source)
{
    // A null source or one of another class goes to the base class. The fields are copied
    // directly, as the source's setters have already limited them.
    auto* Other = dynamic_cast<TVOZPaperSlideAnimationOptions*>(Source);
    if (!Other) return TPersistent::Assign(Source);
    FDirection = Other->FDirection;
    FBackgroundOffsetInPercents = Other->FBackgroundOffsetInPercents;
    FBackgroundOpacity = Other->FBackgroundOpacity;
    FForegroundOpacity = Other->FForegroundOpacity;
}

void TVOZPaperSlideAnimationOptions::SetBackgroundOffsetInPercents(Integer AValue)
{
    FBackgroundOffsetInPercents = std::clamp(AValue, -200, 200);
}

void TVOZPaperSlideAnimationOptions::SetBackgroundOpacity(Integer AValue)
{
    FBackgroundOpacity = std::clamp(AValue, 0, 255);
}

void TVOZPaperSlideAnimationOptions::SetForegroundOpacity(Integer AValue)
{
    FForegroundOpacity = std::clamp(AValue, 0, 255);
}

// ---- TVOZAnimations ----

TZOLFramesAnimator* TVOZAnimations::CreatePaperSlideAnimator(const TVOZPaperSlideAnimationOptions& AOptions,
                                                              bool AReverse)
{
    // The animators take fractions: an opacity of 51 becomes 0.2 and an offset of -50 percent
    // becomes -0.5. The setters' limits keep the opacities within 0 to 1 and the distance within
    // -2 to 2.
    const float Start = float(AOptions.BackgroundOpacity()) / 255;
    const float End = float(AOptions.ForegroundOpacity()) / 255;
    const float Distance = float(AOptions.BackgroundOffsetInPercents()) / 100;
    switch (AOptions.Direction()) {
    case TVOZBitmapSlideAnimationMode::samRightToLeft:
        return TZOLAnimatorPaperSlideRightToLeft::Create(AReverse, Start, End, Distance);
    case TVOZBitmapSlideAnimationMode::samTopToBottom:
        return TZOLAnimatorPaperSlideTopToBottom::Create(AReverse, Start, End, Distance);
    case TVOZBitmapSlideAnimationMode::samBottomToTop:
        return TZOLAnimatorPaperSlideBottomToTop::Create(AReverse, Start, End, Distance);
    case TVOZBitmapSlideAnimationMode::samLeftToRight:
        // Left to right leaves the switch and shares the final return with any value outside the
        // enumeration, so an animator is always created.
        break;
    }
    return TZOLAnimatorPaperSlideLeftToRight::Create(AReverse, Start, End, Distance);
}

TZOLFramesAnimator* TVOZAnimations::CreateSlideAnimator(TVOZBitmapSlideAnimationMode ADirection)
{
    switch (ADirection) {
    case TVOZBitmapSlideAnimationMode::samRightToLeft:
        return TZOLAnimatorSlideRightToLeft::Create();
    case TVOZBitmapSlideAnimationMode::samTopToBottom:
        return TZOLAnimatorSlideTopToBottom::Create();
    case TVOZBitmapSlideAnimationMode::samBottomToTop:
        return TZOLAnimatorSlideBottomToTop::Create();
    case TVOZBitmapSlideAnimationMode::samLeftToRight:
        break;
    }
    return TZOLAnimatorSlideLeftToRight::Create();
}

bool TVOZAnimations::Find(IZOLAnimateControl* AControl, TVOZAnimation*& AAnimation)
{
    AAnimation = nullptr;
    TZOLAnimationManager* Manager = AnimationManager();
    TZOLAnimation* Found = nullptr;
    if (!Manager || !AControl || !Manager->Find(AControl, Found)) return false;
    // The manager may hold another kind of animation for this control. The cast then gives null,
    // and the result is false as if none were running.
    AAnimation = dynamic_cast<TVOZAnimation*>(Found);
    return AAnimation != nullptr;
}

bool TVOZAnimations::Draw(IZOLAnimateControl* AControl, TVOZRenderBuffer* ARenderer, const TRect& R)
{
    TVOZAnimation* Animation = nullptr;
    if (!Find(AControl, Animation)) return false;
    // Progress is updated first, so that the picture fits the moment of painting. The result is
    // true even when R is clipped away completely.
    Animation->UpdateProgress();
    Animation->Draw(ARenderer, R);
    return true;
}

void TVOZAnimations::Stop(IZOLAnimateControl* AControl)
{
    // Without a manager or a control there is nothing to stop.
    if (TZOLAnimationManager* Manager = AnimationManager(); Manager && AControl)
        Manager->RemoveOwner(AControl);
}
