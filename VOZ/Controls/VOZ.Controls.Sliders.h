#pragma once

// Sliders: controls that show and set a position between 0 and 100 percent held by the slider service of
// their "Action" pin (a scroll service is wrapped into one). A straight track with an optional thumb
// (TVOZSlider, and the seek bar built on it), or a knob of one frame per step whose last frame is a
// colour mask giving the position of each pixel (TVOZSliderMasked). The left button drags, the wheel
// steps, the right button restores the service's default position.

#include "VOZ.Controls.h"

#include "ZOL.UI.Animation.h"
#include "ZOL.UI.Controls.Slider.h"

#include <algorithm>

class TVOZHintWindow;

// A slider service over a scroll service: whole scroll steps as percentages of the range.
class TVOZBindingActionScrollToSliderAdapter final
    : public TImplements<TInterfacedObject, IVOZBindingServiceActionSlider>
{
    RTL_CLASS(TVOZBindingActionScrollToSliderAdapter, TInterfacedObject)
public:
    explicit TVOZBindingActionScrollToSliderAdapter(IVOZBindingServiceActionScroll* AService);

    [[nodiscard]] UnicodeString GetPositionText(float) override { return {}; }
    [[nodiscard]] bool GetLiveTracking() override { return true; }
    [[nodiscard]] float GetPosition() override;
    bool GetDefaultPosition(float&) override { return false; }
    [[nodiscard]] float GetStep() override;
    void SetPosition(float APosition) override;

private:
    // False for an empty range; AFactor is the percent of one step.
    bool GetRange(Integer& AMin, Integer& ASteps, Integer& ALine, Integer& APosition, float& AFactor);

    TInterfacePtr<IVOZBindingServiceActionScroll> FService;
};

// ---- The base slider ----

class TVOZCustomSlider : public TImplements<TVOZControl, IVOZHandlerMouseWheel, IVOZHandlerCancelMode,
                                            IVOZHandlerSpecialActionOnRMC, IVOZActionServiceClient>
{
    RTL_CLASS(TVOZCustomSlider, TVOZControl)
public:
    // State flags.
    static constexpr Byte vssTracking = 1;
    static constexpr Byte vssUserSetting = 2;
    static constexpr Byte vssWheel = 4;
    static constexpr Byte vssWriting = 8;
    static constexpr float WheelStepWithoutService = 3.0f;
    static constexpr float SnapDistance = 5.0f;
    static constexpr Integer WheelHintTime = 1000;

    explicit TVOZCustomSlider(TComponent* AOwner);
    ~TVOZCustomSlider() override;

    // The service's position; 0 without one.
    [[nodiscard]] float Position();
    // Clamped to 0..100; snapped while the user drags; written only when it differs from the service's.
    void SetPosition(float AValue);
    [[nodiscard]] IVOZBindingServiceActionSlider* SliderService() const noexcept { return FService.get(); }
    [[nodiscard]] bool Tracking() const noexcept { return FState & vssTracking; }
    [[nodiscard]] float TrackingPosition() const noexcept { return FTrackingPosition; }
    [[nodiscard]] TVOZHintWindow* TrackingHint() const noexcept { return FTrackingHint; }
    [[nodiscard]] TPoint HitOffset() const noexcept { return FHitOffset; }

    // X, Y local; false when the point gives no position.
    virtual bool PointToPosition(Integer X, Integer Y, float& APosition) = 0;
    // To the default position within SnapDistance of it.
    virtual void SnapPosition(float& APosition);
    // Screen point the tracking hint stands above.
    [[nodiscard]] virtual TPoint GetHintPoint(const TPoint& APoint);
    [[nodiscard]] virtual UnicodeString GetPositionText(float APosition);

    // IVOZActionServiceClient
    void ActionServiceChanged() override;
    void ActionServiceReset() override;

    // Input
    // The base's only without a slider service.
    void Click() override;
    [[nodiscard]] Integer GetMouseHitMode(const TPoint&) override { return voPressUse; }
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseMove(TShiftState AShift, const TPoint& APoint) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseHover(bool AEntered) override;
    void MouseWheel(TShiftState AShift, bool AUp) override;
    void CancelMode() override { StopTracking(); }
    void GetHint(TVOZHintData& AData, const TPoint& APoint) override;

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    void RegisterPins() override;
    void DoChanged(Byte AChanges) override;
    void SetHitOffset(const TPoint& AValue) { FHitOffset = AValue; }
    // The user's own change: snapped unless it is a wheel step.
    void UserSetPosition(float APosition);
    void StopTracking();

private:
    void StartTracking(const TPoint& APoint);
    bool TrackPoint(const TPoint& APoint);
    // AHideDelay 0: until hidden.
    void ShowTrackingHint(const TPoint& APoint, Integer AHideDelay);
    void FreeTrackingHint();
    void TrackingHintHidden();
    void FreeHiddenTrackingHint();

    TVOZHintWindow* FTrackingHint = nullptr;
    float FTrackingPosition = 0;
    Byte FState = 0;
    TInterfacePtr<IVOZBindingServiceActionSlider> FService;
    TPoint FHitOffset;
};

// ---- The straight track ----

class TVOZCustomTrackingSlider : public TImplements<TVOZCustomSlider, IZOLAnimateControl>
{
    RTL_CLASS(TVOZCustomTrackingSlider, TVOZCustomSlider)
public:
    // Hover bits.
    static constexpr Byte vshOverControl = 1;
    static constexpr Byte vshOverThumb = 2;
    static constexpr Byte GhostThumbAlpha = 160;

    explicit TVOZCustomTrackingSlider(TComponent* AOwner);
    ~TVOZCustomTrackingSlider() override;
    void BeforeDestruction() override;

    // ---- Geometry (local, at TargetDPI) ----
    // Along the track; the thumb's length counts only while enabled.
    [[nodiscard]] virtual Integer PositionToPixel(float APosition);
    bool PointToPosition(Integer X, Integer Y, float& APosition) override;
    [[nodiscard]] virtual TRect GetThumbRect(Integer APixel);
    // The progress (towards 0) and the remainder of a position, snapped to the segmentation.
    void GetProgressRects(float APosition, TRect& AProgress, TRect& ARemainder);
    [[nodiscard]] bool HasThumb() const;
    [[nodiscard]] TSize ThumbSize() const;
    [[nodiscard]] TRect ThumbVisualRect() const;
    [[nodiscard]] Integer ThumbLength() const;
    [[nodiscard]] Byte HoverState() const noexcept { return FHoverState; }
    // The tracking position while dragging without a thumb, else the service's.
    [[nodiscard]] float DisplayPosition();

    [[nodiscard]] TPoint GetHintPoint(const TPoint& APoint) override;
    [[nodiscard]] bool HitTestPoint(const TVOZHitTestInfo& AInfo) override;
    void MouseMove(TShiftState AShift, const TPoint& APoint) override;
    void MouseHover(bool AEntered) override;

    // IZOLAnimateControl
    void Animate() override { Invalidate(); }

    // ---- Published ----
    [[nodiscard]] TZOLResourceColor* ColorProgress() const noexcept { return FColorProgress; }
    void SetColorProgress(TZOLResourceColor* AValue);
    [[nodiscard]] TZOLOrientation Orientation() const noexcept { return FOrientation; }
    void SetOrientation(TZOLOrientation AValue);
    [[nodiscard]] TVOZSkinFillMode ProgressFillingMode() const noexcept { return FProgressFillingMode; }
    void SetProgressFillingMode(TVOZSkinFillMode AValue);
    [[nodiscard]] Integer Segmentation() const noexcept { return FSegmentation; }
    // Negative values are 0.
    void SetSegmentation(Integer AValue) { FSegmentation = std::max(AValue, 0); }
    [[nodiscard]] TVOZTexture* SkinThumb() const noexcept { return FSkinThumb; }
    void SetSkinThumb(TVOZTexture* AValue);
    [[nodiscard]] Integer SkinThumbCenterOffset() const noexcept { return FSkinThumbCenterOffset; }
    void SetSkinThumbCenterOffset(Integer AValue);

protected:
    [[nodiscard]] bool Vertical() const noexcept { return FOrientation == TZOLOrientation::oVertical; }
    // Skin frames 2 and 3 show the track under the pointer.
    [[nodiscard]] virtual bool HasHotTrackFrames();
    virtual void UpdateThumbOffset();
    void DpiChanged() override;
    void Paint(TVOZRenderBuffer* ARenderer) override;
    void PaintContent(TVOZRenderBuffer* ARenderer) override;
    // Fills R with AColor unless it is none.
    static void FillColor(TVOZRenderBuffer* ARenderer, const TRect& R, TAlphaColor AColor);

private:
    [[nodiscard]] Integer ThumbFrame(Byte AHoverState, bool APressed) const;
    void DrawThumb(TVOZRenderBuffer* ARenderer, float APosition, Byte AHoverState, bool APressed,
                   Byte AAlpha);
    void SetHoverState(Byte AValue);

    TZOLResourceColor* FColorProgress;
    Byte FHoverState = 0;
    TZOLOrientation FOrientation = TZOLOrientation::oHorizontal;
    TVOZSkinFillMode FProgressFillingMode = TVOZSkinFillMode::pfmOverlay;
    Integer FSegmentation = 0;
    TVOZTexture* FSkinThumb;
    Integer FSkinThumbCenterOffset = 0;
    // Where the running hover fade of the thumb is drawn.
    TRect FFadeRect;
};

class TVOZSlider final : public TVOZCustomTrackingSlider
{
    RTL_CLASS(TVOZSlider, TVOZCustomTrackingSlider)
public:
    explicit TVOZSlider(TComponent* AOwner) : TVOZCustomTrackingSlider(AOwner) {}
};

// ---- The masked knob ----

// The control has the size of one frame; frames 0..N-2 show the positions, frame N-1 is the mask.
class TVOZSliderMasked final : public TVOZCustomSlider
{
    RTL_CLASS(TVOZSliderMasked, TVOZCustomSlider)
public:
    // A jump of the mask value by this much while dragging crosses the knob's seam.
    static constexpr float SeamJump = 50.0f;

    explicit TVOZSliderMasked(TComponent* AOwner);

    [[nodiscard]] Integer AnimationFrameCount() const;
    [[nodiscard]] Integer MaskFrameIndex() const { return AnimationFrameCount(); }
    // The frame showing APosition.
    [[nodiscard]] Integer FrameOf(float APosition) const;
    void GetSizeConstraints(TVOZSizeConstraints& AConstraints) override;
    // The first fully opaque mask pixel on the way from the point to the centre gives the position.
    bool PointToPosition(Integer X, Integer Y, float& APosition) override;

protected:
    void Paint(TVOZRenderBuffer* ARenderer) override;
};

// Bindings of sliders: the slider service, or a scroll service wrapped into one, of "Action".
class TVOZCustomSliderBindings : public TVOZActionServiceBindings
{
    RTL_CLASS(TVOZCustomSliderBindings, TVOZActionServiceBindings)
public:
    using TVOZActionServiceBindings::TVOZActionServiceBindings;
};
