#pragma once

// A non-windowed frame or separator line drawn around the control's client rectangle.

#include "ZOL.UI.Controls.Base.h"

RTL_ENUM(TZOLBevelBorderStyle, bbsNone, bbsSimple, bbs3D, bbsRounded);

class TZOLStyleBevel : public TZOLStyle
{
    RTL_CLASS(TZOLStyleBevel, TZOLStyle)
public:
    explicit TZOLStyleBevel(TPersistent* AOwner) : TZOLStyle(AOwner) {}

    [[nodiscard]] TZOLBorders Borders() const { return FBorders; }
    void SetBorders(TZOLBorders AValue);
    [[nodiscard]] TZOLBevelBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TZOLBevelBorderStyle AValue);
    [[nodiscard]] TZOLResourceColor* ColorBorder1() const { return GetColor(0); }
    [[nodiscard]] TZOLResourceColor* ColorBorder2() const { return GetColor(1); }

    void Draw(TCanvas* ACanvas, const TRect& R);

protected:
    void DoAssign(TPersistent* Source) override;
    void InitializeResources() override;

private:
    TZOLBorders FBorders = zoAllBorders;
    TZOLBevelBorderStyle FBorderStyle = TZOLBevelBorderStyle::bbs3D;
};

class TZOLBevel : public TZOLGraphicControl
{
    RTL_CLASS(TZOLBevel, TZOLGraphicControl)
public:
    explicit TZOLBevel(TComponent* AOwner);
    ~TZOLBevel() override;
    // The style comes from the most derived CreateStyle.
    void AfterConstruction() override;

    [[nodiscard]] TZOLStyleBevel* Style() const { return FStyle; }
    void SetStyle(TZOLStyleBevel* AValue) { FStyle->Assign(AValue); }

protected:
    [[nodiscard]] virtual TZOLStyleBevel* CreateStyle();
    void SetTargetDPI(Integer AValue) override
    {
        if (FStyle) FStyle->SetTargetDPI(AValue);
    }
    // Never opaque: the parent shows between the lines.
    void UpdateTransparency() override;
    void Paint() override;

private:
    TZOLStyleBevel* FStyle = nullptr;
};
