#pragma once

// Skin windows on the window layer.
//
// A top-level skin window is a borderless popup (WS_POPUP without caption, so the window manager draws
// no frame). While the engine's LayeredWindows setting is on it is layered: its picture goes on screen
// with its per-pixel alpha (blended with the desktop where a compositing manager runs, else cut at alpha
// 128 by the window layer) and Alpha is its opacity. With the setting off it is an ordinary window whose
// region is made of the picture's rows of alpha >= 128.
//
// Moving and sizing are the engine's own: the whole window is client area. A fixed toolbar reserves its
// band at the screen edge through the window layer's application desktop toolbars (struts), where the
// window manager keeps them.
//
// GUI thread only.

#include "VOZ.Forms.Base.h"
#include "VOZ.Forms.Magnets.h"

class TZOLBaseDib;

// The rows of pixels whose alpha is at least 128, as a region; without any, the single pixel (0, 0).
[[nodiscard]] HRGN voRegionFromAlpha(const TZOLBaseDib& APicture);

// The fixed state as an application desktop toolbar.
class TVOZWin32FormToolbar : public TVOZFormToolBar
{
    RTL_CLASS(TVOZWin32FormToolbar, TVOZFormToolBar)
public:
    using TVOZFormToolBar::TVOZFormToolBar;
    ~TVOZWin32FormToolbar() override;

    // The band is reserved while the bar is fixed, shown, top-level and no skin is being applied.
    void UpdateAppBar() override;
    // A registered bar's granted rectangle.
    void GetBarRect(TRect& ARect) override;
    // The fixed state only where the window manager keeps reserved bands.
    [[nodiscard]] bool IsStateSupported(Byte AState) override;
    // Asks for the band again and takes what is granted (the work area or another bar changed).
    void Reposition();

    [[nodiscard]] bool AppBarRegistered() const noexcept { return FAppBarRegistered; }
    [[nodiscard]] const TRect& LastBarRect() const noexcept { return FLastBarRect; }
    // The message the window layer posts when the bands change.
    [[nodiscard]] static UINT CallbackMessage();

private:
    // The bar on the monitor's edge less the content margins on the inner side.
    [[nodiscard]] TRect ComputedBarRect();

    TRect FLastBarRect;
    Byte FRegisteredEdge = 0;
    bool FAppBarRegistered = false;
};

class TVOZBaseFormImpl : public TVOZBaseForm
{
    RTL_CLASS(TVOZBaseFormImpl, TVOZBaseForm)
public:
    // FrameFlags bits.
    static constexpr Byte RegionApplied = 1;
    static constexpr Byte LayeredApplied = 2;

    TVOZBaseFormImpl() = default;

    // The engine's layered-windows setting.
    [[nodiscard]] bool IsLayered() override;
    [[nodiscard]] bool ShowHideWithoutAnimation() override { return !IsLayered(); }
    // Layered exactly while IsLayered and top-level; a top-level window that is not layered is cut to
    // the picture's opaque half. Without a picture the region stays as it is.
    void UpdateShape(TVOZRenderBuffer* ABuffer) override;
    void PresentLayered(TVOZRenderBuffer* ABuffer) override;
    [[nodiscard]] bool RestoresToMaximized() override;
    void ApplyNormalBounds() override;
    // The window manager puts no frame outside the monitor here: always 0.
    void UpdateMaximizedInset() override;
    // Skin windows never carry a sizing frame: nothing to switch.
    void UpdateFrameStyle() override {}
    [[nodiscard]] TVOZFormToolBar* CreateToolBar() override;
    void ApplyStayOnTop() override;
    void Restore() override;
    void UpdateFrame() override;
    void AlphaChanged() override;
    void RestoreFocus() override {}
    void SaveFocus() override {}

    [[nodiscard]] Byte FrameFlags() const noexcept { return FFrameFlags; }

protected:
    void CreateParams(TCreateParams& AParams) override;
    void WndProc(TMessage& AMessage) override;

private:
    [[nodiscard]] TVOZWin32FormToolbar* Win32ToolBar() const;
    // WM_PAINT, WM_PRINT and WM_PRINTCLIENT.
    void PaintMessage(TMessage& AMessage);
    void DisplayChanged(TMessage& AMessage);
    void SysCommand(TMessage& AMessage);
    void Sized(TMessage& AMessage);

    Byte FFrameFlags = 0;
    // Screen point of the last mouse move handled.
    TPoint FLastMousePos{-1, -1};
};

// The float arrow as a layered, topmost window that never takes the activation.
class TVOZFloatArrowImpl : public TVOZCustomFloatArrow
{
    RTL_CLASS(TVOZFloatArrowImpl, TVOZCustomFloatArrow)
public:
    TVOZFloatArrowImpl() = default;

    void HideArrow() override;
    void ShowArrow() override;

protected:
    void CreateParams(TCreateParams& AParams) override;

private:
    // The arrow frame, opaque, as the window's layered picture.
    void PresentArrow();
};
