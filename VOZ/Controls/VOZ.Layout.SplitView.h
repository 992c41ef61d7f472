#pragma once

// The split view: a layout container of two panes with a splitter between them that the user drags.
// Mode 1: one pane has its own size (its minimum plus SplitValue, at 96 DPI) and the other fills the
// rest; mode 2: both fill the space and share it by the ratio of their minimums shifted by SplitValue
// percent (-100..100); mode 0 (no two visible panes with a client one): the standard layout, no splitter.
// The form state keeps "SplitValue" and "Splitter" (the splitter shown).

#include "VOZ.Controls.Buttons.h"
#include "VOZ.Layout.Calculator.h"
#include "VOZ.Layout.Container.h"

class TVOZLayoutSplitView;

RTL_ENUM(TVOZLayoutSpliterStyle, Control, Overlay);

// Placed by its split view, never by its place info; it is not in the view's control list.
class TVOZLayoutSplitViewSplitter final : public TVOZButtonLikeControl
{
    RTL_CLASS(TVOZLayoutSplitViewSplitter, TVOZButtonLikeControl)
public:
    // The smallest extent across the split axis that is hit.
    static constexpr Integer HitExtent = 8;

    explicit TVOZLayoutSplitViewSplitter(TComponent* AOwner) : TVOZButtonLikeControl(AOwner) {}

    [[nodiscard]] bool Dragging() const noexcept { return FDragging; }
    bool HitTest(TVOZHitTestInfo& AInfo) override;
    [[nodiscard]] Integer GetMouseHitMode(const TPoint&) override { return voPressUse; }
    void MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void MouseMove(TShiftState AShift, const TPoint& APoint) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint) override;
    void UpdateBoundsFromPlaceInfo() override {}

protected:
    void TextureChanged(TObject* Sender) override;
    void UpdateCursor() override {}

private:
    [[nodiscard]] TVOZLayoutSplitView* View() const;

    bool FDragging = false;
    TPoint FStartPoint;
    TRect FStartBounds;
};

class TVOZLayoutSplitView : public TVOZLayoutContainer
{
    RTL_CLASS(TVOZLayoutSplitView, TVOZLayoutContainer)
public:
    TVOZLayoutSplitView();
    ~TVOZLayoutSplitView() override;

    // 0, 1 or 2 (see above).
    [[nodiscard]] Integer Mode() const;
    [[nodiscard]] bool Vertical() const noexcept { return FVertical; }
    [[nodiscard]] TVOZLayoutCustomItem* ClientPane() const noexcept { return FClientPane; }
    [[nodiscard]] TVOZLayoutCustomItem* SizedPane() const noexcept { return FSizedPane; }
    [[nodiscard]] TVOZLayoutSplitViewSplitter* Splitter() const noexcept { return FSplitter; }
    // One frame of the splitter's texture across the split axis.
    [[nodiscard]] Integer SplitterThickness() const;
    // The thickness the splitter takes from the panes: 0 when hidden or laid over the border.
    [[nodiscard]] Integer SplitterSpace() const;
    // Mode 1 at TargetDPI, mode 2 in percent.
    [[nodiscard]] Integer SplitValue() const;
    void SetSplitValue(Integer AValue);
    [[nodiscard]] Integer StoredSplitValue() const noexcept { return FSplitValue; }
    // AValue (mode 1 at TargetDPI) within the room the panes leave.
    [[nodiscard]] Integer ClampSplitValue(Integer AValue) const;
    [[nodiscard]] bool ShowSplitter() const noexcept { return FShowSplitter; }
    void SetShowSplitter(bool AValue);
    [[nodiscard]] TVOZLayoutSpliterStyle SplitterStyle() const noexcept { return FSplitterStyle; }
    void SetSplitterStyle(TVOZLayoutSpliterStyle AValue);
    [[nodiscard]] TVOZTexture* TextureSplitter() const;
    // The value a drag of the splitter by ADelta pixels (along the axis) from AStart gives.
    [[nodiscard]] Integer SplitValueForSplitterAt(const TRect& AStart, Integer ADelta) const;

    // The minimum and the maximum (0: none) of a pane along the split axis, margins included.
    [[nodiscard]] Integer PaneMinimum(TVOZLayoutCustomItem* APane) const;
    [[nodiscard]] Integer PaneMaximum(TVOZLayoutCustomItem* APane) const;
    // The pane A (the sized one, at the start) gets this much along the axis in mode 2.
    [[nodiscard]] Integer RatioExtent(Integer AValue) const;

    // Layout items
    [[nodiscard]] TVOZLayoutCalculator* GetCalculatorClass() const override;
    void Changed(Byte AFlags, TVOZLayoutCustomItem* ASource = nullptr) override;
    void CalcAutoSize(TVOZSizeConstraints& AConstraints) override;
    void PaintContent(TVOZRenderBuffer* ARenderer, Integer ALayer) override;
    bool HitTest(TVOZHitTestInfo& AInfo) override;
    void LoadState(TZOLIniFile* ASettings, const UnicodeString& ASection) override;
    void SaveState(TZOLIniFile* ASettings, const UnicodeString& ASection) override;
    void ControlAdd(TVOZControl* AControl) override;

    // Placed by the calculator.
    void PlaceSplitter(TRect& ARest, TVOZLayoutAlignment ASide);
    void HideSplitter();

protected:
    void RegisterPins() override;
    void RememberSize() override;
    void ChildVisibilityChanged(TVOZLayoutCustomItem* AItem) override;

private:
    void FindPanes();
    [[nodiscard]] Integer AxisSize() const;

    bool FVertical = false;
    bool FShowSplitter = true;
    TVOZLayoutCustomItem* FClientPane = nullptr;
    TVOZLayoutCustomItem* FSizedPane = nullptr;
    TVOZLayoutSplitViewSplitter* FSplitter = nullptr;
    TVOZLayoutSpliterStyle FSplitterStyle = TVOZLayoutSpliterStyle::Control;
    Integer FSplitValue = 0;
};

class TVOZLayoutSplitViewCalculator final : public TVOZLayoutCalculator
{
public:
    void Calculate(TVOZLayoutCustomItem* AItem, const TRect& R) override;
};

// "SplitterVisibility": ShowSplitter, toggled as an action.
class TVOZLayoutSplitViewServiceSplitterVisibility final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataBoolean,
                         IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZLayoutSplitViewServiceSplitterVisibility, TVOZBindingProviderCustomService)
public:
    explicit TVOZLayoutSplitViewServiceSplitterVisibility(TVOZLayoutSplitView* AOwner) : TImplements(AOwner)
    {}

    [[nodiscard]] bool GetValue() override;
    bool Execute() override;
};
