/*
 * Shows the picture of a bound image service, with an optional blur and an animated change from
 * the old picture to the new one. A change comes in two steps: ImageChanging snapshots the old
 * picture into a prepared animation, then DisplayValueChanged adds the new picture as the second
 * frame and runs it. FContentBounds is shared by the snapshots, the painting and the placement of
 * the texture, so it is recomputed when the bounds, the resources or the image change. The
 * bindings class feeds FService from the "DisplayValue" pin, and HasImage guards the drawing
 * against a missing service.
 */
#include "VOZ.Controls.CoverArt.h"

#include "VOZ.RenderBuffer.h"
#include "VOZ.Resources.h"

#include "ZOL.Geometry.h"
#include "ZOL.Graphics.h"
#include "ZOL.UI.Application.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>

RTL_PUBLISH(TVOZCoverArtDisplay)
{
    P.Property(u"Animation", &TVOZCoverArtDisplay::Animation, &TVOZCoverArtDisplay::SetAnimation)
        .Default(TVOZCoverArtDisplayAnimation::cdaNone);
    P.Property(u"AnimationOptionsPaperSlide", &TVOZCoverArtDisplay::AnimationOptionsPaperSlide,
               &TVOZCoverArtDisplay::SetAnimationOptionsPaperSlide);
    P.Property(u"AnimationTime", &TVOZCoverArtDisplay::AnimationTime, &TVOZCoverArtDisplay::SetAnimationTime)
        .Default(1000);
    P.Property(u"AnimationTransitionMode", &TVOZCoverArtDisplay::AnimationTransitionMode,
               &TVOZCoverArtDisplay::SetAnimationTransitionMode)
        .Default(TZOLAnimationTransitionMode::ateLinear);
    P.Property(u"AutoAdjustContentBounds", &TVOZCoverArtDisplay::AutoAdjustContentBounds,
               &TVOZCoverArtDisplay::SetAutoAdjustContentBounds)
        .Default(false);
    P.Property(u"BlurLevel", &TVOZCoverArtDisplay::BlurLevel, &TVOZCoverArtDisplay::SetBlurLevel).Default(0);
    P.Property(u"FlipHorizontally", &TVOZControl::FlipHorizontally, &TVOZControl::SetFlipHorizontally)
        .Default(false);
    P.Property(u"FlipVertically", &TVOZControl::FlipVertically, &TVOZControl::SetFlipVertically)
        .Default(false);
}
RTL_DEFINE_CLASS(TVOZCoverArtDisplayBindings);

namespace {

// AValue / 10 rounded to the nearest, halves to the even neighbour.
Integer TenthHalfEven(Integer AValue)
{
    // 26 gives 3; 25 stays at 2 because its quotient is even, while 35 goes up to 4. Blur levels 1
    // to 5 therefore end up with radius 0.
    Integer Quotient = AValue / 10;
    const Integer Rest = AValue % 10;
    if (Rest > 5 || (Rest == 5 && Quotient % 2 != 0)) ++Quotient;
    return Quotient;
}

} // namespace

// ---- Life ----

TVOZCoverArtDisplay::TVOZCoverArtDisplay(TComponent* AOwner)
    : TImplements(AOwner), FAnimationOptionsPaperSlide(TVOZPaperSlideAnimationOptions::Create())
{}

TVOZCoverArtDisplay::~TVOZCoverArtDisplay()
{
    delete FBlurBuffer;
    delete FBlurFilter;
    delete FAnimationOptionsPaperSlide;
}

void TVOZCoverArtDisplay::AfterConstruction()
{
    TImplements::AfterConstruction();
    FAnimationTime = 1000;
    TVOZTextureAssignedValues Available = Skin()->AvailableValues();
    Available.Include(TVOZTextureAssignedValue::atavColor);
    Skin()->SetAvailableValues(Available);
}

void TVOZCoverArtDisplay::BeforeDestruction()
{
    // FreePrepared deletes an animation that was built but not yet run; Stop deals with a running
    // one. Both hold a pointer to this control, so they go before the inherited teardown.
    FreePrepared();
    TVOZAnimations::Stop(this);
    TImplements::BeforeDestruction();
}

TVOZBindings* TVOZCoverArtDisplay::CreateBindings()
{
    return TVOZCoverArtDisplayBindings::Create(this);
}

// ---- Setters ----

void TVOZCoverArtDisplay::SetAnimation(TVOZCoverArtDisplayAnimation AValue)
{
    FAnimation = AValue;
    // A prepared animation would otherwise keep PaintContent on the old snapshot although
    // animations are now off.
    if (AValue == TVOZCoverArtDisplayAnimation::cdaNone) FreePrepared();
}

void TVOZCoverArtDisplay::SetAnimationOptionsPaperSlide(TVOZPaperSlideAnimationOptions* AValue)
{
    FAnimationOptionsPaperSlide->Assign(AValue);
}

void TVOZCoverArtDisplay::SetAnimationTime(Integer AValue)
{
    FAnimationTime = std::clamp(AValue, 0, MaxAnimationTime);
}

void TVOZCoverArtDisplay::SetAutoAdjustContentBounds(bool AValue)
{
    if (AValue == FAutoAdjustContentBounds) return;
    FAutoAdjustContentBounds = AValue;
    // Takes the resource path because that recomputes FContentBounds before the inherited
    // handling.
    DoResourceChanged();
}

void TVOZCoverArtDisplay::SetBlurLevel(Integer AValue)
{
    AValue = std::clamp(AValue, 0, MaxBlurLevel);
    if (AValue == FBlurLevel) return;
    FBlurLevel = AValue;
    // The mere existence of FBlurBuffer is what switches DrawImage to the blurred path, so level 0
    // has to free it and not just set a radius. Buffer and filter are created together and freed
    // together.
    if (AValue == 0) {
        FreeAndNil(FBlurBuffer);
        FreeAndNil(FBlurFilter);
    } else {
        if (!FBlurFilter) FBlurFilter = TZOLBlurFilter::Create();
        if (!FBlurBuffer) FBlurBuffer = CreateRenderBuffer(0, 0);
        FBlurFilter->SetRadius(TenthHalfEven(AValue));
        // The cached picture was made with the previous radius, so it must be rendered again even
        // if its size still fits.
        FBlurDirty = true;
    }
    Invalidate();
}

// ---- Service ----

void TVOZCoverArtDisplay::ImageServiceChanged()
{
    TVOZBindingLink* Link = nullptr;
    TInterfacePtr<IInterface> Service;
    // Reset first, so that a failed query or an object without the image interface leaves no stale
    // service behind.
    FService.Reset();
    if (Bindings()->QueryService(u"DisplayValue", IVOZBindingServiceImage::IID, Link, Service))
        (void)Supports(Service.get(), FService);
}

TSize TVOZCoverArtDisplay::GetDisplaySize()
{
    return GetContentRect().Size();
}

TZOLFramesAnimator* TVOZCoverArtDisplay::CreateAnimator() const
{
    using enum TVOZCoverArtDisplayAnimation;
    switch (FAnimation) {
    case cdaFade:
        return TZOLAnimatorCrossFade::Create();
    case cdaPaperSlide:
        return TVOZAnimations::CreatePaperSlideAnimator(*FAnimationOptionsPaperSlide);
    case cdaSlideLeftToRight:
        return TVOZAnimations::CreateSlideAnimator(TVOZBitmapSlideAnimationMode::samLeftToRight);
    case cdaSlideRightToLeft:
        return TVOZAnimations::CreateSlideAnimator(TVOZBitmapSlideAnimationMode::samRightToLeft);
    case cdaSlideTopToBottom:
        return TVOZAnimations::CreateSlideAnimator(TVOZBitmapSlideAnimationMode::samTopToBottom);
    case cdaSlideBottomToTop:
        return TVOZAnimations::CreateSlideAnimator(TVOZBitmapSlideAnimationMode::samBottomToTop);
    default:
        // Reached for cdaNone; ImageChanging returns before it gets here in that mode.
        throw EInvalidOperation(u"Atempt to create animator for unknown mode");
    }
}

void TVOZCoverArtDisplay::FreePrepared()
{
    delete std::exchange(FPrepared, nullptr);
}

void TVOZCoverArtDisplay::ImageChanging()
{
    // An existing FPrepared is kept: when the service announces several changes before
    // DisplayValueChanged arrives, the animation still starts from the picture that was on screen
    // first.
    if (FAnimation == TVOZCoverArtDisplayAnimation::cdaNone || !zoUIAnimationsEnabled() ||
        FContentBounds.IsEmpty() || !IsVisibleInTree() || FPrepared)
        return;
    FPrepared = TVOZAnimation::Create(static_cast<IZOLAnimateControl*>(this), CreateAnimator(),
                                      FAnimationTime, FAnimationTransitionMode);
    const TRect R = FContentBounds;
    PaintAt(FPrepared->Frame1(), R, [&](TVOZRenderBuffer* ABuffer) { DrawImage(ABuffer, R); });
    // Remembered for Paint, because by the time it runs the service may already have lost or
    // replaced the image shown in the snapshot.
    FHadImage = HasImage();
}

void TVOZCoverArtDisplay::DisplayValueChanged()
{
    // Must come first: the new image can have another aspect, and the second frame is painted for
    // the new rectangle.
    UpdateContentBounds();
    TVOZAnimations::Stop(this);
    // Taking the pointer out of FPrepared moves PaintContent from the frozen snapshot to the
    // running animation. It is null when ImageChanging declined to prepare one, and the new
    // picture then appears at once.
    if (TVOZAnimation* Animation = std::exchange(FPrepared, nullptr)) {
        const TRect R = FContentBounds;
        PaintAt(Animation->Frame2(), R, [&](TVOZRenderBuffer* ABuffer) { DrawImage(ABuffer, R); });
        Animation->Run();
    }
    FBlurDirty = true;
    TImplements::DisplayValueChanged();
}

// ---- Placement ----

void TVOZCoverArtDisplay::UpdateContentBounds()
{
    FContentBounds = GetContentRect();
    // HasImage also proves FService is set, which the next line relies on. Without an image the
    // whole content rectangle stays in use for the placeholder.
    if (FAutoAdjustContentBounds && HasImage()) {
        const TSize Size = FService->GetImageSize();
        FContentBounds =
            zoFitRect(FContentBounds, Size.cx, Size.cy, TZOLFitMode::afmProportionalStretch, true);
    }
}

TRect TVOZCoverArtDisplay::TextureRect() const
{
    TRect R = FContentBounds;
    if (TZOLSkinImageSetItem* Image = Skin()->Image()) {
        // The offsets are the texture's border around the picture. With offsets of 10 after
        // scaling, a content rectangle of 20, 20, 120, 120 gives a texture rectangle of 10, 10,
        // 130, 130.
        const TRect Offsets = zoScaleRectByDpi(Image->ContentOffsets(), Skin()->ImageDPI());
        R = {R.Left - Offsets.Left, R.Top - Offsets.Top, R.Right + Offsets.Right, R.Bottom + Offsets.Bottom};
    }
    return R;
}

void TVOZCoverArtDisplay::BoundsChanged()
{
    TImplements::BoundsChanged();
    if (FService) FService->BoundsChanged();
    // Done last, so the fit uses the new client size and an image size read after the service
    // heard of the change.
    UpdateContentBounds();
}

void TVOZCoverArtDisplay::DoResourceChanged()
{
    UpdateContentBounds();
    TImplements::DoResourceChanged();
}

void TVOZCoverArtDisplay::MouseHover(bool AEntered)
{
    TImplements::MouseHover(AEntered);
    if (AEntered) UpdateActionCursor();
}

// ---- Painting ----

void TVOZCoverArtDisplay::DrawImage(TVOZRenderBuffer* ATarget, const TRect& R)
{
    if (!HasImage()) return;
    if (!FBlurBuffer) {
        FService->Draw(ATarget, R);
        return;
    }
    // The service is drawn and blurred once and then reused; repaints at an unchanged size just
    // copy the buffer.
    if (FBlurDirty || FBlurBuffer->Size() != R.Size()) {
        FBlurBuffer->Resize(R.Width(), R.Height());
        FBlurBuffer->Reset();
        FService->Draw(FBlurBuffer, FBlurBuffer->GetClientRect());
        FBlurFilter->Apply(*FBlurBuffer);
        FBlurDirty = false;
    }
    ATarget->DrawBuffer(R, FBlurBuffer, 255);
}

void TVOZCoverArtDisplay::Paint(TVOZRenderBuffer* ARenderer)
{
    const bool Shown = HasImage();
    TZOLSkinImageSetItem* Image = Skin()->Image();
    // A single-frame texture without a border lies entirely under the picture, so drawing it would
    // be wasted work. The same holds while the snapshot of an old picture is still on screen.
    const bool Plain = Skin()->FrameCount() == 1 && Image && Image->ContentOffsets() == TRect();
    if (Plain && (Shown || (FPrepared && FHadImage))) return;
    // With several frames, frame 1 is the background behind a picture and frame 0 the placeholder.
    // A single-frame texture uses frame 0 in both cases.
    ARenderer->DrawTexture(TextureRect(), Skin(), Shown && Skin()->FrameCount() > 1 ? 1 : 0, 255);
}

void TVOZCoverArtDisplay::PaintContent(TVOZRenderBuffer* ARenderer)
{
    // Between the two steps of a change the service may hold either image, so the snapshot is
    // shown until the animation runs.
    if (FPrepared) {
        ARenderer->DrawBuffer(FContentBounds, FPrepared->Frame1(), 255);
        return;
    }
    if (TVOZAnimations::Draw(static_cast<IZOLAnimateControl*>(this), ARenderer, FContentBounds)) return;
    DrawImage(ARenderer, FContentBounds);
}

void TVOZCoverArtDisplay::PaintFrame(TVOZRenderBuffer* ARenderer)
{
    const Integer Cover = Skin()->GetCoverFrameIndex();
    // Uses the same rectangle as the background texture, so the cover frame lines up with it;
    // textures without a valid cover frame draw nothing here.
    if (Skin()->IsValidFrame(Cover)) ARenderer->DrawTexture(TextureRect(), Skin(), Cover, 255);
}

// ---- Bindings ----

void TVOZCoverArtDisplayBindings::PinChanged(const UnicodeString& APinName)
{
    // The service is renewed before the inherited handler, so whatever that handler triggers
    // already works with the new one.
    if (zoSameText(APinName, u"DisplayValue"))
        static_cast<TVOZCoverArtDisplay*>(Owner())->ImageServiceChanged();
    TVOZCustomDisplayBindings::PinChanged(APinName);
}

void TVOZCoverArtDisplayBindings::ResetState()
{
    TVOZCustomDisplayBindings::ResetState();
    // The owner is left alone while it is being torn down.
    if (!IsDestroying()) static_cast<TVOZCoverArtDisplay*>(Owner())->DropImageService();
}
