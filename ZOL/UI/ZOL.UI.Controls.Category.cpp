/*
 * Paints a titled container and keeps its children below the title bar. The style works out the
 * bar's height from the header font and the DPI; the control asks for it when its bounds change,
 * to store the bar's rectangle, and again when it reports the content offset, so the two must
 * agree. Painting reuses the stored rectangle on top of the inherited background.
 */
#include "ZOL.UI.Controls.Category.h"

#include "ZOL.Graphics.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"
#include "RTL.Properties.h"

RTL_PUBLISH(TZOLStyleCategory)
{
    using C = TZOLStyleCategory;
    // The index is the slot handed to GetColor or GetFont, so it must match the slots that
    // InitializeResources fills and the named accessors read.
    P.Property(u"HeaderColorContent1", &C::GetColor, &C::SetColor).Index(4).Stored(&C::IsColorStored);
    P.Property(u"HeaderColorContent2", &C::GetColor, &C::SetColor).Index(5).Stored(&C::IsColorStored);
    P.Property(u"HeaderTextFont", &C::GetFont, &C::SetFont).Index(0).Stored(&C::IsFontStored);
    P.Property(u"HeaderTextAlignment", &C::HeaderTextAlignment, &C::SetHeaderTextAlignment)
        .Default(TAlignment::taCenter);
}

RTL_PUBLISH(TZOLCategory)
{
    using C = TZOLCategory;
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(zoAllBorders);
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Stored(&C::IsPaddingStored);
    P.Property(u"Style", &C::Style, &C::SetStyle);
}

// ---- TZOLStyleCategory ----

void TZOLStyleCategory::SetHeaderTextAlignment(TAlignment AValue)
{
    if (FHeaderTextAlignment == AValue) return;
    FHeaderTextAlignment = AValue;
    Changed(zoResourceValueChange);
}

void TZOLStyleCategory::DoAssign(TPersistent* Source)
{
    inherited::DoAssign(Source);
    // A source of another style class leaves the alignment as it was.
    if (auto* Style = dynamic_cast<TZOLStyleCategory*>(Source))
        FHeaderTextAlignment = Style->FHeaderTextAlignment;
}

void TZOLStyleCategory::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"Category.Colors.Border1", true);
    GetColor(1)->InitializeDefaults(u"Category.Colors.Border2", true);
    GetColor(2)->InitializeDefaults(u"Category.Colors.Background1", true);
    GetColor(3)->InitializeDefaults(u"Category.Colors.Background2", true);
    GetColor(4)->InitializeDefaults(u"Category.Colors.Header1", true);
    GetColor(5)->InitializeDefaults(u"Category.Colors.Header2", true);
    GetFont(0)->InitializeDefaults(u"Category.Fonts.Header");
}

Integer TZOLStyleCategory::GetHeaderHeight()
{
    const Integer DPI = TargetDPI();
    // With a text height of 13 at 96 DPI, 13 + 8 = 21 loses to the minimum of 22; a height of 17
    // gives 25. At 144 DPI the two constants become 12 and 33.
    return std::max(zoFontTextHeight(HeaderTextFont()->GetFont()) + MulDiv(8, DPI, 96), MulDiv(22, DPI, 96));
}

void TZOLStyleCategory::DrawHeader(TCanvas* ACanvas, const TRect& R)
{
    zoFillRectGradientAlpha(ACanvas, R, HeaderColorContent1()->GetValue(), HeaderColorContent2()->GetValue(),
                            true);
    // Drawn after the gradient, which would otherwise cover the frame.
    zoDrawFrameAlpha(ACanvas, R, ColorBorder1()->GetValue());
}

void TZOLStyleCategory::DrawHeaderText(TCanvas* ACanvas, const TRect& R, const UnicodeString& AText)
{
    const Integer Indent = MulDiv(4, TargetDPI(), 96);
    ACanvas->GetFont()->Assign(HeaderTextFont());
    // A clear brush lets the gradient show behind the letters.
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
    zoTextDraw(ACanvas, AText, Rect(R.Left + Indent, R.Top, R.Right - Indent, R.Bottom), FHeaderTextAlignment,
               TVerticalAlignment::taVerticalCenter, true, false, false);
}

// ---- TZOLCategory ----

TZOLCategory::TZOLCategory(TComponent* AOwner) : TZOLContainer(AOwner)
{
    SetControlStyle(ControlStyle() + TControlStyle{TControlStyleItem::csAcceptsControls});
}

void TZOLCategory::AfterConstruction()
{
    inherited::AfterConstruction();
    Padding()->SetAll(8);
}

void TZOLCategory::SetName(const UnicodeString& NewName)
{
    // Compared before the inherited call replaces Name. Renaming "Group1" also changes a caption
    // "Group1", while a caption "Totals" stays.
    const bool FollowsName = Caption() == Name();
    inherited::SetName(NewName);
    if (FollowsName) SetCaption(NewName);
}

TZOLStyleBackground* TZOLCategory::CreateStyle()
{
    return TZOLStyleCategory::Create(this);
}

void TZOLCategory::BoundsChanged()
{
    const TRect Client = ClientRect();
    // Stored before Realign places the children, across the full client width.
    FHeaderRect = Rect(Client.Left, Client.Top, Client.Right, Client.Top + Style()->GetHeaderHeight());
    inherited::BoundsChanged();
    Realign();
}

TRect TZOLCategory::GetContentOffset()
{
    TRect Offset = inherited::GetContentOffset();
    // Replaces the inherited top and keeps the other three sides: a header of 22 pixels starts the
    // content at 23.
    Offset.Top = Style()->GetHeaderHeight() + 1;
    return Offset;
}

void TZOLCategory::Paint()
{
    inherited::Paint();
    Style()->DrawHeader(Canvas(), FHeaderRect);
    Style()->DrawHeaderText(Canvas(), FHeaderRect, Caption());
}

void TZOLCategory::CMTextChanged(TMessage& Message)
{
    inherited::CMTextChanged(Message);
    FullRefresh();
}
