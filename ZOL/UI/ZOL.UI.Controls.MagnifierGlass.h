#pragma once

// A live, enlarged copy of the screen around the mouse pointer, with grid lines between the enlarged
// pixels and a crosshair on the pixel under the pointer, whose colour it keeps for its owner. A window
// timer (id 1, 33 ms) calls OnUpdate and repaints, so the picture is rebuilt about thirty times a second.
//
// Privacy: while the control exists it copies the screen around the pointer thirty times a second (what
// the display shows; on a Wayland session only the windows of X clients). The copy stays in the control's
// buffer and goes nowhere else.

#include "ZOL.UI.Controls.Base.h"

#include <vector>

class TZOLDib;

class TZOLStyleMagnifierGlass final : public TZOLStyleBackground
{
    RTL_CLASS(TZOLStyleMagnifierGlass, TZOLStyleBackground)
public:
    explicit TZOLStyleMagnifierGlass(TPersistent* AOwner) : TZOLStyleBackground(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorGridLine() const { return GetColor(4); }

protected:
    void InitializeResources() override;
};

class TZOLMagnifierGlass : public TZOLContainer
{
    RTL_CLASS(TZOLMagnifierGlass, TZOLContainer)
public:
    explicit TZOLMagnifierGlass(TComponent* AOwner);
    ~TZOLMagnifierGlass() override;

    [[nodiscard]] bool ShowGridLines() const { return FShowGridLines; }
    void SetShowGridLines(bool Value);
    [[nodiscard]] TZOLStyleMagnifierGlass* Style() const
    {
        return static_cast<TZOLStyleMagnifierGlass*>(TZOLContainer::Style());
    }
    void SetStyle(TZOLStyleMagnifierGlass* Value) { TZOLContainer::SetStyle(Value); }
    // 2 .. 50, at 96 DPI.
    [[nodiscard]] Integer Zoom() const { return FZoom; }
    void SetZoom(Integer Value);
    TNotifyEvent OnUpdate;
    [[nodiscard]] const TNotifyEvent& GetOnUpdate() const { return OnUpdate; }
    void SetOnUpdate(TNotifyEvent Value) { OnUpdate = Value; }

    // The colour of the centre pixel of the last picture.
    [[nodiscard]] TColor ColorAtCursor() const { return FColorAtCursor; }
    // The effective zoom: Zoom at the control's DPI.
    [[nodiscard]] Integer ZoomFactor() const;
    [[nodiscard]] Integer SourceWidth() const { return FSourceWidth; }
    [[nodiscard]] Integer SourceHeight() const { return FSourceHeight; }
    [[nodiscard]] const TZOLDib* Buffer() const { return FBuffer; }
    // Builds the picture for the pointer at P (-1, -1 when unknown); painting does this for the pointer.
    void UpdateBuffer(TPoint P);

protected:
    [[nodiscard]] TZOLStyleBackground* CreateStyle() override;
    void BoundsChanged() override;
    void SetTargetDPI(Integer Value) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void WndProc(TMessage& Message) override;
    void Paint() override;

private:
    void RecreateBuffer();
    void FillRect(const TRect& R, TZOLPixel32 AColor);

    TZOLDib* FBuffer;
    // The screen pixels of the last capture, kept so that a frame allocates nothing.
    std::vector<uint32_t> FCapture;
    TColor FColorAtCursor = clBlack;
    bool FShowGridLines = true;
    Integer FSourceWidth = 0;
    Integer FSourceHeight = 0;
    Integer FZoom = 2;
};
