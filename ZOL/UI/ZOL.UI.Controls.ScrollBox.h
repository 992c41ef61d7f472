#pragma once

// The scrolling containers: TZOLCustomScrollingControl has its own skinned scroll bars and the size grip
// between them, lays them out, scrolls by them, by the wheel and by calls; TZOLCustomScrollBox takes its
// content from its children, whose extent sets the ranges and which move when it scrolls, and scrolls a
// child that takes the focus into view.

#include "ZOL.UI.Controls.ScrollBar.h"

class TZOLCustomScrollingControl;

RTL_ENUM(TBorderStyle, bsNone, bsSingle);

// AHandled starts false; true leaves the default drawing out.
using TZOLScrollBoxCustomDrawEvent =
    TDelegate<void(TObject* Sender, TCanvas* ACanvas, const TRect& R, bool& AHandled)>;

class TZOLScrollBoxStyle : public TZOLStyleScrollBox
{
    RTL_CLASS(TZOLScrollBoxStyle, TZOLStyleScrollBox)
public:
    explicit TZOLScrollBoxStyle(TPersistent* AOwner) : TZOLStyleScrollBox(AOwner) {}

    [[nodiscard]] TZOLResourceColor* ColorBorder1() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorBorder2() const { return GetColor(1); }
    [[nodiscard]] TZOLResourceColor* ColorContent1() const { return GetColor(2); }
    [[nodiscard]] TZOLResourceColor* ColorContent2() const { return GetColor(3); }

    // ColorBorder1 outside, ColorBorder2 inside, on those sides.
    virtual void DrawBorder(TCanvas* ACanvas, const TRect& R, TZOLBorders ABorders);
    // A vertical gradient from ColorContent1 to ColorContent2, or a plain fill.
    void DrawContent(TCanvas* ACanvas, const TRect& R);
    [[nodiscard]] bool IsContentTransparent();

protected:
    void InitializeResources() override;
};

// The corner between the two bars.
class TZOLSizeGrip : public TZOLCustomControl
{
    RTL_CLASS(TZOLSizeGrip, TZOLCustomControl)
public:
    explicit TZOLSizeGrip(TComponent* AOwner);

protected:
    void Paint() override;
};

class TZOLInnerScrollBar : public TZOLScrollBar
{
    RTL_CLASS(TZOLInnerScrollBar, TZOLScrollBar)
public:
    TZOLInnerScrollBar(TZOLCustomScrollingControl* AOwner, TScrollBarKind AKind, TZOLStyleScrollBox* AStyle);

    [[nodiscard]] TZOLCustomScrollingControl* OwnerControl() const { return FOwnerControl; }
    // The position the content was last moved to.
    [[nodiscard]] Integer RememberedPosition() const { return FRememberedPosition; }
    void SetRememberedPosition(Integer Value) { FRememberedPosition = Value; }

    // The owner joins the mouse tracker, so that it hears the mouse leave through the bar.
    void MouseEnter() override;

protected:
    // Always opaque.
    void UpdateTransparency() override;

private:
    TZOLCustomScrollingControl* FOwnerControl;
    Integer FRememberedPosition = 0;
};

class TZOLAbstractScrollingControl : public TZOLCustomControl
{
    RTL_CLASS(TZOLAbstractScrollingControl, TZOLCustomControl)
public:
    explicit TZOLAbstractScrollingControl(TComponent* AOwner) : TZOLCustomControl(AOwner) {}

    [[nodiscard]] TBorderStyle BorderStyle() const { return FBorderStyle; }
    // A live window gets or loses its client edge at once.
    void SetBorderStyle(TBorderStyle Value);

protected:
    // bsSingle: the client edge.
    void CreateParams(TCreateParams& Params) override;

private:
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
};

class TZOLCustomScrollingControl : public TZOLAbstractScrollingControl
{
    RTL_CLASS(TZOLCustomScrollingControl, TZOLAbstractScrollingControl)
public:
    explicit TZOLCustomScrollingControl(TComponent* AOwner);
    ~TZOLCustomScrollingControl() override;
    TZOLCustomScrollingControl(const TZOLCustomScrollingControl&) = delete;
    TZOLCustomScrollingControl& operator=(const TZOLCustomScrollingControl&) = delete;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TZOLInnerScrollBar* HorzScrollBar() const { return FHorzScrollBar; }
    [[nodiscard]] TZOLInnerScrollBar* VertScrollBar() const { return FVertScrollBar; }
    [[nodiscard]] TZOLSizeGrip* SizeGrip() const { return FSizeGrip; }
    [[nodiscard]] TZOLScrollBoxStyle* Style() const { return FStyle; }
    void SetStyle(TZOLScrollBoxStyle* Value) { FStyle->Assign(Value); }
    // The bars and the grip: never content.
    [[nodiscard]] bool IsInternalControl(const TControl* AControl) const;

    // A positive delta moves the content right or down, never further than the bars allow.
    void ScrollBy(Integer DX, Integer DY);
    // Shows the bar exactly when the content is larger than the client, with the range and page.
    void UpdateScrollBar(TZOLInnerScrollBar* ABar, Integer AClient, Integer AContent);
    // Less the visible bars.
    [[nodiscard]] TRect GetClientRect() override;
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    TZOLScrollBoxCustomDrawEvent OnCustomDraw;

protected:
    // Own operations
    virtual void UpdateScrollBars(const TRect& R);
    [[nodiscard]] virtual TZOLScrollBoxStyle* CreateStyle();
    virtual void Scroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos);
    virtual void ScrollContent(Integer, Integer) {}

    [[nodiscard]] TZOLInnerScrollBar* CreateScrollBar(TScrollBarKind AKind);
    [[nodiscard]] bool IsPlacementLocked() const { return FPlacementLock > 0; }

    // Twice, so that the bars' visibility settles.
    void AlignControls(TControl* AControl, TRect& R) override;
    void SetTargetDPI(Integer Value) override;
    // Opaque unless Transparent or the content is translucent.
    void UpdateTransparency() override;
    void Paint() override;
    void WndProc(TMessage& Message) override;

private:
    TZOLInnerScrollBar* FHorzScrollBar = nullptr;
    TZOLInnerScrollBar* FVertScrollBar = nullptr;
    TZOLSizeGrip* FSizeGrip = nullptr;
    TZOLScrollBoxStyle* FStyle = nullptr;
    Integer FPlacementLock = 0;
};

class TZOLCustomScrollBox : public TZOLCustomScrollingControl
{
    RTL_CLASS(TZOLCustomScrollBox, TZOLCustomScrollingControl)
public:
    explicit TZOLCustomScrollBox(TComponent* AOwner) : TZOLCustomScrollingControl(AOwner) {}

    // The ranges stay while updating; the last EndUpdate re-aligns.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    // Scrolls a descendant into view.
    void MakeVisible(TControl* AControl);

    // From the children that are anchored to or aligned at the left and top, and those aligned right
    // and bottom.
    [[nodiscard]] virtual TSize CalculateContentSize();

protected:
    void UpdateScrollBars(const TRect& R) override;
    // Every content child moves, in one placement.
    void ScrollContent(Integer DX, Integer DY) override;
    // With Shift the horizontal bar.
    bool MouseWheel(TZOLMouseWheelDirection Direction, TShiftState Shift, TPoint MousePos) override;
    void CMFocusChanged(TMessage& Message) override;

private:
    Integer FUpdateCount = 0;
    bool FFocusChanging = false;
};

class TZOLScrollBox : public TZOLCustomScrollBox
{
    RTL_CLASS(TZOLScrollBox, TZOLCustomScrollBox)
public:
    using TZOLCustomScrollBox::TZOLCustomScrollBox;
};
