#pragma once

// The skinned scroll bar: the control library's scroll bar engine (buttons, thumb drags, paging,
// auto-repeat, hot and pressed parts) drawn from four textures (the control's own is the track) and coupled
// to the scroll service of its "Action" pin. The track texture fixes the bar's thin side.

#include "VOZ.Controls.SubClasses.h"

#include "ZOL.UI.Controls.ScrollBar.h"
#include "ZOL.UI.Controls.Slider.h"

class TVOZAnimation;
class TVOZScrollBar;

// A part of the bar; a hot part that cools down fades out through a skin animation.
class TVOZScrollBarViewInfoItem final : public TZOLScrollBarViewInfoItem
{
    RTL_CLASS(TVOZScrollBarViewInfoItem, TZOLScrollBarViewInfoItem)
public:
    using TZOLScrollBarViewInfoItem::TZOLScrollBarViewInfoItem;

    // Through its running animation, else as its state looks.
    void Paint(TVOZRenderBuffer* ARenderer);

protected:
    bool AnimationBegin() override;
    void AnimationEnd() override;

private:
    [[nodiscard]] TVOZScrollBar* Bar() const;
    void PaintState(TVOZRenderBuffer* ARenderer, const TRect& R);

    // Prepared by AnimationBegin until AnimationEnd runs it; the animation manager owns it.
    TVOZAnimation* FAnimation = nullptr;
};

class TVOZScrollBar final : public TImplements<TVOZSubClassContainer, IZOLScrollBar, IZOLScrollBarAppearance,
                                               IVOZHandlerMouseWheel, IVOZActionServiceClient>
{
    RTL_CLASS(TVOZScrollBar, TVOZSubClassContainer)
public:
    explicit TVOZScrollBar(TComponent* AOwner);
    ~TVOZScrollBar() override;

    [[nodiscard]] TZOLScrollBarSubClass* Engine() const
    {
        return static_cast<TZOLScrollBarSubClass*>(SubClass());
    }
    // The "Action" pin's scroll range and position, and the enabled state that follows from it.
    void ActionServiceChanged() override;
    // The service is found again at each use.
    void ActionServiceReset() override {}
    // Frame 0 for normal and disabled, 1 hot, 2 pressed, of the part's texture.
    void PaintPart(TVOZRenderBuffer* ARenderer, const TRect& R, TZOLScrollBarPart APart,
                   TZOLScrollBarPartState AState);

    // ---- Published ----
    [[nodiscard]] TZOLOrientation Orientation() const noexcept { return FOrientation; }
    void SetOrientation(TZOLOrientation AValue);
    // 0 SkinButtonDown, 1 SkinButtonUp, 2 SkinThumb.
    [[nodiscard]] TVOZTexture* GetTexture(Integer AIndex) const { return FTextures.at(size_t(AIndex)); }
    void SetTexture(Integer AIndex, TVOZTexture* AValue);

    // ---- IZOLScrollBar ----
    [[nodiscard]] bool AllowFading() override { return TVOZControl::AllowFading(); }
    using TVOZControl::AllowFading;
    void Scroll(TScrollCode ScrollCode, Integer& ScrollPos) override;
    [[nodiscard]] Integer GetCurrentDpi() override { return TVOZSubClassContainer::GetCurrentDpi(); }
    [[nodiscard]] TFont* GetFont() override { return TVOZSubClassContainer::GetFont(); }
    [[nodiscard]] bool GetEnabled() override { return TVOZSubClassContainer::GetEnabled(); }
    void InvalidateRect(const TRect& R) override { TVOZSubClassContainer::InvalidateRect(R); }
    using TVOZControl::InvalidateRect;
    void Update() override { TVOZSubClassContainer::Update(); }
    [[nodiscard]] TPoint ClientToScreen(TPoint P) override
    {
        return TVOZSubClassContainer::ClientToScreen(P);
    }
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override
    {
        return TVOZSubClassContainer::ScreenToClient(P);
    }

    // ---- IZOLScrollBarAppearance ----
    // The control paints its parts itself, into the render buffer.
    void DrawPart(HDC, const TRect&, TScrollBarKind, TZOLScrollBarPart, TZOLScrollBarPartState) override {}
    // A thumb texture with content offsets or a stretching sizing mode follows the page.
    [[nodiscard]] bool IsThumbResizable(TScrollBarKind Kind) override;
    [[nodiscard]] TZOLResourceTexture* GetTexture(TScrollBarKind Kind, TZOLScrollBarPart Part) override;

    // ---- Input ----
    // A line towards the start (up) or the end.
    void MouseWheel(TShiftState AShift, bool AUp) override;
    void GetSizeConstraints(TVOZSizeConstraints& AConstraints) override;

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    void DoChanged(Byte AChanges) override;
    void Paint(TVOZRenderBuffer* ARenderer) override;
    void PaintContent(TVOZRenderBuffer*) override {}
    void TextureChanged(TObject* Sender) override;
    [[nodiscard]] TZOLControlSubClass* CreateSubClass() override;

private:
    [[nodiscard]] TScrollBarKind Kind() const
    {
        return FOrientation == TZOLOrientation::oVertical ? TScrollBarKind::sbVertical
                                                          : TScrollBarKind::sbHorizontal;
    }
    [[nodiscard]] bool FindService(TInterfacePtr<IVOZBindingServiceActionScroll>& AService);

    TZOLOrientation FOrientation = TZOLOrientation::oHorizontal;
    std::array<TVOZTexture*, 3> FTextures;
};

class TVOZScrollBarBindings final : public TVOZActionServiceBindings
{
    RTL_CLASS(TVOZScrollBarBindings, TVOZActionServiceBindings)
public:
    using TVOZActionServiceBindings::TVOZActionServiceBindings;
};
