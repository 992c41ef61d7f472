#pragma once

// The splitter: a thin control beside one other control of its parent that resizes it by dragging. It
// follows that control's alignment and edge and its size constraints, collapses it when dragged to nothing
// or double-clicked, and brings it back the same ways.

#include "ZOL.UI.Controls.Base.h"

class TZOLSplitter;

// Resizes widths: the control aligned left or right.
class TZOLSplitterViewInfo : public TObject
{
    RTL_CLASS(TZOLSplitterViewInfo, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLSplitter*>;
    explicit TZOLSplitterViewInfo(TZOLSplitter* ASplitter) : FSplitter(ASplitter) {}

    [[nodiscard]] TCursor Cursor() const { return FCursor; }
    [[nodiscard]] TZOLSplitter* Splitter() const { return FSplitter; }
    // The size before the last collapse.
    [[nodiscard]] Integer SavedSize() const { return FSavedSize; }
    void SetSavedSize(Integer Value) { FSavedSize = Value; }

    [[nodiscard]] virtual Integer GetSize();
    [[nodiscard]] virtual Integer GetParentSize();
    // Within the control's size constraints.
    virtual void SetSize(Integer Value);
    // The splitter glued to the control's edge.
    virtual void AdjustPosition();
    // The delta along the axis replaced by the movement applied.
    virtual void ApplyDelta(TPoint& Delta);

protected:
    // Along the axis: the movement actually applied.
    [[nodiscard]] Integer Move(Integer D);
    // -1 for a right- or bottom-aligned splitter.
    [[nodiscard]] Integer Sign() const;

    TCursor FCursor = crHSplit;

private:
    TZOLSplitter* FSplitter;
    Integer FSavedSize = 0;
};

// Resizes heights: the control aligned top or bottom.
class TZOLSplitterVerticalViewInfo : public TZOLSplitterViewInfo
{
    RTL_CLASS(TZOLSplitterVerticalViewInfo, TZOLSplitterViewInfo)
public:
    explicit TZOLSplitterVerticalViewInfo(TZOLSplitter* ASplitter) : TZOLSplitterViewInfo(ASplitter)
    {
        FCursor = crVSplit;
    }

    [[nodiscard]] Integer GetSize() override;
    [[nodiscard]] Integer GetParentSize() override;
    void SetSize(Integer Value) override;
    void AdjustPosition() override;
    void ApplyDelta(TPoint& Delta) override;
};

class TZOLSplitter : public TZOLGraphicControl
{
    RTL_CLASS(TZOLSplitter, TZOLGraphicControl)
public:
    explicit TZOLSplitter(TComponent* AOwner);
    ~TZOLSplitter() override;
    TZOLSplitter(const TZOLSplitter&) = delete;
    TZOLSplitter& operator=(const TZOLSplitter&) = delete;

    [[nodiscard]] bool CanToggle() const { return FCanToggle; }
    // Off shows a hidden control again.
    void SetCanToggle(bool Value);
    [[nodiscard]] TControl* Control() const { return FControl; }
    void SetControl(TControl* Value);
    // The control's alignment while there is a control.
    void SetAlign(TAlign Value);
    [[nodiscard]] TZOLSplitterViewInfo* ViewInfo() const { return FViewInfo; }
    [[nodiscard]] bool Dragging() const { return FDragging; }

    // Hides the control (keeping its size) or shows it at the kept size.
    void ToggleControl();

    TNotifyEvent OnPaint;

protected:
    void AdjustSize() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;

private:
    void UpdatePlacement();
    [[nodiscard]] static TPoint CursorPos();

    bool FCanToggle = true;
    TControl* FControl = nullptr;
    TPoint FLastPoint;
    bool FDragging = false;
    TZOLSplitterViewInfo* FViewInfo;
};
