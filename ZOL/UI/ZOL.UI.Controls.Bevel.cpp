#include "ZOL.UI.Controls.Bevel.h"

#include "ZOL.Graphics.h"

#include "RTL.Math.h"
#include "RTL.Properties.h"

RTL_PUBLISH(TZOLStyleBevel)
{
    using C = TZOLStyleBevel;
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(zoAllBorders);
    P.Property(u"BorderStyle", &C::BorderStyle, &C::SetBorderStyle).Default(TZOLBevelBorderStyle::bbs3D);
    P.Property(u"ColorBorder1", &C::GetColor, &C::SetColor).Index(0).Stored(&C::IsColorStored);
    P.Property(u"ColorBorder2", &C::GetColor, &C::SetColor).Index(1).Stored(&C::IsColorStored);
}

RTL_PUBLISH(TZOLBevel)
{
    using C = TZOLBevel;
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
}

// ---- TZOLStyleBevel ----

void TZOLStyleBevel::SetBorders(TZOLBorders AValue)
{
    if (FBorders == AValue) return;
    FBorders = AValue;
    Changed(zoResourceValueChange);
}

void TZOLStyleBevel::SetBorderStyle(TZOLBevelBorderStyle AValue)
{
    if (FBorderStyle == AValue) return;
    FBorderStyle = AValue;
    Changed(zoResourceValueChange);
}

void TZOLStyleBevel::DoAssign(TPersistent* Source)
{
    inherited::DoAssign(Source);
    if (auto* Style = dynamic_cast<TZOLStyleBevel*>(Source)) {
        FBorders = Style->FBorders;
        FBorderStyle = Style->FBorderStyle;
    }
}

void TZOLStyleBevel::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"Bevels.Colors.Line1", true);
    GetColor(1)->InitializeDefaults(u"Bevels.Colors.Line2", true);
}

void TZOLStyleBevel::Draw(TCanvas* ACanvas, const TRect& R)
{
    switch (FBorderStyle) {
    case TZOLBevelBorderStyle::bbsNone:
        break;
    case TZOLBevelBorderStyle::bbsSimple:
        zoDrawFrameBordersAlpha(ACanvas, R, ColorBorder1()->GetValue(), FBorders, 1);
        break;
    case TZOLBevelBorderStyle::bbs3D:
        zoDrawDoubleFrameAlpha(ACanvas, R, ColorBorder1()->GetValue(), ColorBorder2()->GetValue(), FBorders);
        break;
    case TZOLBevelBorderStyle::bbsRounded: {
        // A side left out is pushed beyond the clip, taking its rounded corners with it.
        constexpr Integer Radius = 5;
        TRect Frame = R;
        if (!FBorders.Contains(TZOLBorder::mLeft)) Frame.Left -= Radius;
        if (!FBorders.Contains(TZOLBorder::mTop)) Frame.Top -= Radius;
        if (!FBorders.Contains(TZOLBorder::mRight)) Frame.Right += Radius;
        if (!FBorders.Contains(TZOLBorder::mBottom)) Frame.Bottom += Radius;
        HRGN Saved = nullptr;
        if (!zoBeginClippedDraw(ACanvas, R, Saved)) break;
        ACanvas->GetPen()->SetColor(ColorBorder1()->GetAsColor());
        ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
        ACanvas->RoundRect(Frame, Radius, Radius);
        zoEndClippedDraw(ACanvas, Saved);
        break;
    }
    }
}

// ---- TZOLBevel ----

TZOLBevel::TZOLBevel(TComponent* AOwner) : TZOLGraphicControl(AOwner) {}

void TZOLBevel::AfterConstruction()
{
    FStyle = CreateStyle();
    inherited::AfterConstruction();
}

TZOLBevel::~TZOLBevel()
{
    delete FStyle;
}

TZOLStyleBevel* TZOLBevel::CreateStyle()
{
    return TZOLStyleBevel::Create(this);
}

void TZOLBevel::UpdateTransparency()
{
    TControlStyle Style = ControlStyle();
    Style.Exclude(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

void TZOLBevel::Paint()
{
    FStyle->Draw(Canvas(), ClientRect());
}
