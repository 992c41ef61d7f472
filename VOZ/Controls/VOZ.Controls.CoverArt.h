#pragma once

// The cover art display: the picture of the image service bound to its "DisplayValue" pin (album art or
// a visualization), optionally blurred and fitted to the image's aspect, animated from the old picture
// to the new one, with its texture as the placeholder while there is no image.

#include "VOZ.Animations.h"
#include "VOZ.Controls.Displays.h"

#include "ZOL.UI.Animation.h"

class TVOZRenderBuffer;
class TZOLBlurFilter;

RTL_ENUM(TVOZCoverArtDisplayAnimation, cdaNone, cdaFade, cdaPaperSlide, cdaSlideLeftToRight,
         cdaSlideRightToLeft, cdaSlideTopToBottom, cdaSlideBottomToTop);

class TVOZCoverArtDisplay final : public TImplements<TVOZCustomDisplay, IVOZBindingClientDisplay,
                                                     IVOZBindingClientImage, IZOLAnimateControl>
{
    RTL_CLASS(TVOZCoverArtDisplay, TVOZCustomDisplay)
public:
    static constexpr Integer MaxAnimationTime = 5000;
    static constexpr Integer MaxBlurLevel = 100;

    explicit TVOZCoverArtDisplay(TComponent* AOwner);
    ~TVOZCoverArtDisplay() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // ---- Published ----
    [[nodiscard]] TVOZCoverArtDisplayAnimation Animation() const noexcept { return FAnimation; }
    // cdaNone frees a prepared animation.
    void SetAnimation(TVOZCoverArtDisplayAnimation AValue);
    [[nodiscard]] TVOZPaperSlideAnimationOptions* AnimationOptionsPaperSlide() const noexcept
    {
        return FAnimationOptionsPaperSlide;
    }
    void SetAnimationOptionsPaperSlide(TVOZPaperSlideAnimationOptions* AValue);
    [[nodiscard]] Integer AnimationTime() const noexcept { return FAnimationTime; }
    // Kept in 0..MaxAnimationTime.
    void SetAnimationTime(Integer AValue);
    [[nodiscard]] TZOLAnimationTransitionMode AnimationTransitionMode() const noexcept
    {
        return FAnimationTransitionMode;
    }
    void SetAnimationTransitionMode(TZOLAnimationTransitionMode AValue) { FAnimationTransitionMode = AValue; }
    [[nodiscard]] bool AutoAdjustContentBounds() const noexcept { return FAutoAdjustContentBounds; }
    void SetAutoAdjustContentBounds(bool AValue);
    [[nodiscard]] Integer BlurLevel() const noexcept { return FBlurLevel; }
    // Kept in 0..MaxBlurLevel; the blur radius is a tenth of it, halves to even.
    void SetBlurLevel(Integer AValue);

    // ---- State ----
    [[nodiscard]] const TRect& ContentBounds() const noexcept { return FContentBounds; }
    [[nodiscard]] TZOLBlurFilter* BlurFilter() const noexcept { return FBlurFilter; }
    [[nodiscard]] bool AnimationPrepared() const noexcept { return FPrepared != nullptr; }
    // The animator of Animation; the caller owns it. Raises EInvalidOperation for cdaNone.
    [[nodiscard]] TZOLFramesAnimator* CreateAnimator() const;
    // The "DisplayValue" pin's image service is asked again (nil drops it).
    void ImageServiceChanged();
    void DropImageService() { FService.Reset(); }

    // ---- Clients ----
    [[nodiscard]] TSize GetDisplaySize() override;
    // Before the service changes the image: the old picture is kept as the first frame of the animation.
    void ImageChanging() override;
    void Animate() override { Invalidate(); }
    void MouseHover(bool AEntered) override;

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    void BoundsChanged() override;
    void DoResourceChanged() override;
    void DisplayValueChanged() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;
    void PaintFrame(TVOZRenderBuffer* ARenderer) override;

private:
    [[nodiscard]] bool HasImage() const { return FService && FService->HasImage(); }
    // ContentBounds grown by the texture's content offsets: where the texture is drawn.
    [[nodiscard]] TRect TextureRect() const;
    void UpdateContentBounds();
    void DrawImage(TVOZRenderBuffer* ATarget, const TRect& R);
    void FreePrepared();

    TVOZCoverArtDisplayAnimation FAnimation = TVOZCoverArtDisplayAnimation::cdaNone;
    TVOZPaperSlideAnimationOptions* FAnimationOptionsPaperSlide;
    TVOZAnimation* FPrepared = nullptr;
    bool FHadImage = false;
    Integer FAnimationTime = 1000;
    TZOLAnimationTransitionMode FAnimationTransitionMode = TZOLAnimationTransitionMode::ateLinear;
    bool FAutoAdjustContentBounds = false;
    TVOZRenderBuffer* FBlurBuffer = nullptr;
    bool FBlurDirty = true;
    TZOLBlurFilter* FBlurFilter = nullptr;
    Integer FBlurLevel = 0;
    TRect FContentBounds;
    TInterfacePtr<IVOZBindingServiceImage> FService;
};

class TVOZCoverArtDisplayBindings final : public TVOZCustomDisplayBindings
{
    RTL_CLASS(TVOZCoverArtDisplayBindings, TVOZCustomDisplayBindings)
public:
    explicit TVOZCoverArtDisplayBindings(TComponent* AOwner) : TVOZCustomDisplayBindings(AOwner) {}

    void PinChanged(const UnicodeString& APinName) override;
    void ResetState() override;
};
