#pragma once

// Two layout containers of skins: the scroll view, which shows content larger than itself and scrolls it
// by its scroll-bar services ("ScrollBarHorz", "ScrollBarVert"), the wheel (14 pixels a notch, scaled;
// Shift scrolls sideways), panning gestures and dragging the content with the mouse; and the root view,
// a window's outermost container of a drop shadow, a frame and a background, whose textures' content
// offsets nest each inside the one before. GUI thread only.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Forms.Handlers.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Resources.h"

class TVOZLayoutScrollView;

// What the scroll view's binding services share: the view they serve.
class TVOZLayoutScrollViewCustomService : public TVOZBindingProviderCustomService
{
    RTL_CLASS(TVOZLayoutScrollViewCustomService, TVOZBindingProviderCustomService)
public:
    explicit TVOZLayoutScrollViewCustomService(TVOZLayoutScrollView* AView);

    [[nodiscard]] TVOZLayoutScrollView* View() const noexcept { return FView; }

private:
    TVOZLayoutScrollView* FView;
};

// A scroll bar bound to the view: its figures, its position, and enabled while the page is shorter than
// the content.
class TVOZLayoutScrollViewCustomScrollBarService
    : public TImplements<TVOZLayoutScrollViewCustomService, IVOZBindingServiceActionScroll,
                         IVOZBindingServiceAccessibility>
{
    RTL_CLASS(TVOZLayoutScrollViewCustomScrollBarService, TVOZLayoutScrollViewCustomService)
public:
    using TImplements::TImplements;

    // IVOZBindingServiceActionScroll: Scroll goes through SetPosition.
    void Scroll(Integer AValue) override { SetPosition(AValue); }
    // IVOZBindingServiceAccessibility
    [[nodiscard]] bool GetEnabled() override;

protected:
    // Scrolls its axis to APosition, which then holds the position reached.
    virtual void SetPosition(Integer& APosition) = 0;
};

class TVOZLayoutScrollViewScrollBarHorz final : public TVOZLayoutScrollViewCustomScrollBarService
{
    RTL_CLASS(TVOZLayoutScrollViewScrollBarHorz, TVOZLayoutScrollViewCustomScrollBarService)
public:
    using TVOZLayoutScrollViewCustomScrollBarService::TVOZLayoutScrollViewCustomScrollBarService;
    void GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta,
                       Integer& AValue) override;

protected:
    void SetPosition(Integer& APosition) override;
};

class TVOZLayoutScrollViewScrollBarVert final : public TVOZLayoutScrollViewCustomScrollBarService
{
    RTL_CLASS(TVOZLayoutScrollViewScrollBarVert, TVOZLayoutScrollViewCustomScrollBarService)
public:
    using TVOZLayoutScrollViewCustomScrollBarService::TVOZLayoutScrollViewCustomScrollBarService;
    void GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta,
                       Integer& AValue) override;

protected:
    void SetPosition(Integer& APosition) override;
};

// Its binding provider offers the scroll bars "ScrollBarHorz" and "ScrollBarVert", told after every
// realignment.
class TVOZLayoutScrollView : public TImplements<TVOZLayoutContainer, IVOZHandlerGestures>
{
    RTL_CLASS(TVOZLayoutScrollView, TVOZLayoutContainer)
public:
    // Unscaled pixels of a wheel notch and of a scroll-bar line.
    static constexpr Integer LineStep = 14;

    TVOZLayoutScrollView();

    [[nodiscard]] const TPoint& ScrollPosition() const noexcept { return FPosition; }
    // Each coordinate within 0 .. content minimum - visible length (the upper limit first).
    void ScrollTo(TPoint APoint);
    [[nodiscard]] bool HasScrollableContent();
    [[nodiscard]] bool ScrollByContentDragging() const noexcept { return FScrollByContentDragging; }
    void SetScrollByContentDragging(bool AValue) { FScrollByContentDragging = AValue; }
    [[nodiscard]] const TVOZSizeConstraints& ContentConstraints() const noexcept { return FContent; }
    // The scroll-bar figures of one axis: Min 0, Max content - 1, Page the view, LineStep scaled.
    void GetScrollInfo(bool AVertical, Integer& AMin, Integer& AMax, Integer& APage, Integer& ALineStep,
                       Integer& APosition);
    // One pan step: flags 1 begin, 4 end; APoint in the view's coordinates.
    void Pan(Cardinal AFlags, const TPoint& APoint);
    // One wheel notch.
    void WheelStep(TShiftState AShift, bool AUp);

    // Shifted by minus the position, at least the content's minimal size.
    [[nodiscard]] TRect GetBounds() const override;
    void CalcAutoSize(TVOZSizeConstraints& AConstraints) override;
    void Realign() override;
    [[nodiscard]] bool ChildrenOverflow(const TRect& R) const override;
    void MakeVisible(const TRect& R, Cardinal AFlags) override;
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    // IVOZHandlerGestures
    void Gesture(const TGestureEventInfo& AInfo, bool& AHandled) override;
    void GetGestureOptions(TInteractiveGestures& AGestures, TInteractiveGestureOptions& AOptions) override;

private:
    [[nodiscard]] Integer Scaled(Integer AValue) const;

    TPoint FPosition;
    TVOZSizeConstraints FContent;
    bool FScrollByContentDragging = true;
    TPoint FAnchor;
    bool FDragging = false;
    TInterfacePtr<TVOZBindingProvider> FProvider;
};

class TVOZLayoutRootView : public TVOZLayoutContainer
{
    RTL_CLASS(TVOZLayoutRootView, TVOZLayoutContainer)
public:
    TVOZLayoutRootView();
    ~TVOZLayoutRootView() override;

    [[nodiscard]] TVOZTexture* TextureFrame() const noexcept { return FTextureFrame; }
    [[nodiscard]] TVOZTexture* TextureShadow() const noexcept { return FTextureShadow; }

    // Bounds less the shadow's content offsets; that less the frame's; that less the background's.
    [[nodiscard]] TRect GetShadowRect() const;
    [[nodiscard]] TRect GetFrameRect() const;
    [[nodiscard]] TRect GetBounds() const override;

    void ApplyMinimalSize(TVOZSizeConstraints& AConstraints) override;
    void ApplyMaximalSize(TVOZSizeConstraints& AConstraints) override;
    [[nodiscard]] Integer HitTestSelf(const TPoint& APoint) override;
    void Paint(TVOZRenderBuffer* ARenderer, Integer ALayer) override;
    void PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer) override;

protected:
    void DpiChanged() override;

private:
    void ExtraTextureChanged(TObject*) { BoundsChanged(); }

    TVOZTexture* FTextureFrame;
    TVOZTexture* FTextureShadow;
};

// A texture's content offsets at its target DPI.
[[nodiscard]] TRect voTextureContentOffsets(TVOZTexture* ATexture);
