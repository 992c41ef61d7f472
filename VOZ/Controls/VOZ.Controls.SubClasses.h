#pragma once

// A skin control that hosts an engine object of the control library (an edit, a scroll bar, a tree list):
// it hands the engine its content rectangle, its input and its canvas, and answers the engine's questions
// about its host (IZOLControl). The container owns the engine and a host font that the engine draws with.

#include "VOZ.Controls.h"

#include "ZOL.UI.Controls.Base.h"

class TVOZSubClassContainer : public TImplements<TVOZControl, IZOLControl, IVOZHandlerCancelMode>
{
    RTL_CLASS(TVOZSubClassContainer, TVOZControl)
public:
    explicit TVOZSubClassContainer(TComponent* AOwner);
    ~TVOZSubClassContainer() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Owned; nil once destruction began.
    [[nodiscard]] TZOLControlSubClass* SubClass() const noexcept { return FSubClass; }

    // ---- IZOLControl ----
    [[nodiscard]] Integer GetCurrentDpi() override { return TargetDPI(); }
    // The host font holding the control's Font.
    [[nodiscard]] TFont* GetFont() override;
    [[nodiscard]] bool GetEnabled() override { return IsEnabledInTree(); }
    // R in client coordinates.
    void InvalidateRect(const TRect& R) override { InvalidateClientRect(R, 0); }
    using TVOZControl::InvalidateRect;
    // The whole control.
    void Update() override { InvalidateWithFlags(1); }
    [[nodiscard]] TPoint ClientToScreen(TPoint P) override { return TVOZControl::ClientToScreen(P); }
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override { return TVOZControl::ScreenToClient(P); }

    // ---- Input ----
    [[nodiscard]] TVOZMouseButtons GetMouseButtons() override;
    [[nodiscard]] Integer GetMouseHitMode(const TPoint& APoint) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseMove(TShiftState AShift, const TPoint& APoint) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseHover(bool AEntered) override;
    void KeyChar(Char AChar) override;
    void KeyDown(Word& AKey, TShiftState AShift) override;
    void KeyUp(Word& AKey, TShiftState AShift) override;
    // The engine ends its press first.
    void CancelMode() override;

protected:
    // Called once, from AfterConstruction; the container owns the result.
    [[nodiscard]] virtual TZOLControlSubClass* CreateSubClass() = 0;
    void BoundsChanged() override;
    void DoResourceChanged() override;
    // With vccContent the engine is laid out over the content rectangle.
    void DoChanged(Byte AChanges) override;
    // The engine on the render buffer's canvas.
    void PaintContent(TVOZRenderBuffer* ARenderer) override;

private:
    TFont* FHostFont;
    TZOLControlSubClass* FSubClass = nullptr;
};
