/*
 * Publishes and fills the colour slots of the background, content and hatch styles, draws with
 * them, and implements the container control that paints itself through such a style. A slot
 * number ties three places together: the published name, the default resource set in
 * InitializeResources and the named accessor used for drawing, so a slot must be changed in all of
 * them at once. The container owns its style, and the style's translucency decides, together with
 * the container's own transparency, whether the control counts as opaque. Border choices feed both
 * the painting and the space left for children.
 */
#include "ZOL.UI.Controls.Base.h"

#include "ZOL.Graphics.h"

#include "RTL.Properties.h"

#include <initializer_list>

namespace {

// Colour slots published by name from AFirst on.
template <class TStyle>
void PublishColors(TPublisher<TStyle>& P, Integer AFirst, std::initializer_list<const char16_t*> ANames)
{
    // Names take consecutive slots in list order: starting at 4, ColorText gets slot 4 and
    // ColorTextDisabled slot 5. Putting a name in the middle would shift the ones after it.
    Integer Index = AFirst;
    for (const char16_t* Name : ANames)
        P.Property(Name, &TStyle::GetColor, &TStyle::SetColor).Index(Index++).Stored(&TStyle::IsColorStored);
}

} // namespace

RTL_PUBLISH(TZOLStyleBackground)
{
    PublishColors(P, 0, {u"ColorBorder1", u"ColorBorder2", u"ColorContent1", u"ColorContent2"});
}

RTL_PUBLISH(TZOLStyleContent)
{
    // Slots 0 to 3 are those of the background style, whose InitializeResources runs for this
    // style too, so its own slots begin at 4.
    PublishColors(P, 4, {u"ColorText", u"ColorTextDisabled"});
}

RTL_PUBLISH(TZOLStyleHatch)
{
    // The hatch style has a numbering of its own from 0: slot 0 is its single border, 1 and 2 are
    // the colours of the checker pattern.
    PublishColors(P, 0, {u"ColorBorder", u"ColorContent1", u"ColorContent2"});
}

RTL_PUBLISH(TZOLContainer)
{
    using C = TZOLContainer;
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"OnAlignControls", &C::OnAlignControls, &C::OnAlignControls);
}

// ---- TZOLStyleBackground ----

void TZOLStyleBackground::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"Common.Colors.Border1", true);
    GetColor(1)->InitializeDefaults(u"Common.Colors.Border2", true);
    GetColor(2)->InitializeDefaults(u"Common.Colors.Background1", true);
    GetColor(3)->InitializeDefaults(u"Common.Colors.Background2", true);
}

void TZOLStyleBackground::Draw(TCanvas* Canvas, const TRect& R, bool Transparent, TZOLBorders Borders)
{
    // A transparent background loses its fill but keeps its frame, which is drawn second so that
    // the fill cannot cover it.
    if (!Transparent) DrawContent(Canvas, R);
    DrawBorder(Canvas, R, Borders);
}

void TZOLStyleBackground::DrawBorder(TCanvas* Canvas, const TRect& R, TZOLBorders Borders)
{
    zoDrawDoubleFrame(Canvas, R, ColorBorder1()->GetAsColor(), ColorBorder2()->GetAsColor(), Borders);
}

void TZOLStyleBackground::DrawContent(TCanvas* Canvas, const TRect& R)
{
    // ColorContent2 plays a part only on the translucent path, as the other end of the gradient;
    // otherwise the area is filled with ColorContent1 alone.
    if (IsTransparent())
        zoFillRectGradientAlpha(Canvas, R, ColorContent1()->GetValue(), ColorContent2()->GetValue(), true);
    else
        zoFillRect(Canvas, R, ColorContent1()->GetAsColor());
}

bool TZOLStyleBackground::IsTransparent()
{
    // DrawContent and the container's UpdateTransparency both ask this, so the way of filling and
    // the opaque flag cannot disagree.
    return zoColorsTranslucent(ColorContent1(), ColorContent2());
}

// ---- TZOLStyleContent ----

void TZOLStyleContent::InitializeResources()
{
    TZOLStyleBackground::InitializeResources();
    GetColor(4)->InitializeDefaults(u"Common.Colors.Text", false);
    GetColor(5)->InitializeDefaults(u"Common.Colors.TextDisabled", false);
}

TColor TZOLStyleContent::GetTextColor(bool Enabled)
{
    return (Enabled ? ColorText() : ColorTextDisabled())->GetAsColor();
}

// ---- TZOLStyleHatch ----

void TZOLStyleHatch::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"Common.Colors.Border1", false);
    GetColor(1)->InitializeDefaultsFromColor(u"Common.Colors.Hatch1", TColor(0xFFFFFF));
    GetColor(2)->InitializeDefaultsFromColor(u"Common.Colors.Hatch2", TColor(0xBFBFBF));
}

void TZOLStyleHatch::Draw(TCanvas* Canvas, const TRect& R, Integer CellSize)
{
    zoDrawChecker(Canvas->GetHandle(), R, ColorContent1()->GetAsColor(), ColorContent2()->GetAsColor(),
                  CellSize);
}

void TZOLStyleHatch::DrawWithBorders(TCanvas* Canvas, const TRect& R, TZOLBorders Borders, Integer CellSize)
{
    // The pattern covers the whole of R, edges included, so the border has to follow it.
    Draw(Canvas, R, CellSize);
    zoDrawFrameBorders(Canvas, R, ColorBorder()->GetAsColor(), Borders, 1);
}

void TZOLStyleHatch::DrawColorPreview(TCanvas* Canvas, const TRect& R, TAlphaColor Color)
{
    zoDrawColorPreview(Canvas, R, Color, ColorBorder()->GetAsColor(), ColorContent1()->GetAsColor(),
                       ColorContent2()->GetAsColor());
}

// ---- TZOLContainer ----

TZOLContainer::TZOLContainer(TComponent* AOwner) : TZOLCustomControl(AOwner) {}

void TZOLContainer::AfterConstruction()
{
    // Created before the inherited call, which updates the transparency and so consults the style.
    // The destructor frees it.
    FStyle = CreateStyle();
    inherited::AfterConstruction();
}

TZOLContainer::~TZOLContainer()
{
    delete FStyle;
}

void TZOLContainer::SetBorders(TZOLBorders Value)
{
    if (FBorders == Value) return;
    FBorders = Value;
    // Without a window the value is merely stored; GetContentOffset and Paint read it when they
    // are next called. With one, the borders change the room for children, so size and alignment
    // are redone before the repaint.
    if (!HandleAllocated()) return;
    AdjustSize();
    Realign();
    Invalidate();
}

void TZOLContainer::SetAutoSize(bool Value)
{
    if (AutoSize() != Value) TZOLCustomControl::SetAutoSize(Value);
}

TZOLStyleBackground* TZOLContainer::CreateStyle()
{
    return TZOLStyleBackground::Create(this);
}

TRect TZOLContainer::GetContentOffset()
{
    // The result is four insets, not a rectangle: with only the left and top borders set it is (2,
    // 2, 0, 0), and AdjustClientRect turns a client area of (0, 0, 100, 50) into (2, 2, 100, 50)
    // before padding.
    const auto Side = [&](TZOLBorder B) { return FBorders.Contains(B) ? 2 : 0; };
    return Rect(Side(TZOLBorder::mLeft), Side(TZOLBorder::mTop), Side(TZOLBorder::mRight),
                Side(TZOLBorder::mBottom));
}

void TZOLContainer::UpdateTransparency()
{
    TControlStyle Style = ControlStyle();
    // Without csOpaque, PaintWindow draws the parent's background first, which a translucent style
    // needs beneath it. The style is tested for null because it does not exist until
    // AfterConstruction.
    if (Transparent() || (FStyle && FStyle->IsTransparent()))
        Style.Exclude(TControlStyleItem::csOpaque);
    else
        Style.Include(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

void TZOLContainer::AlignControls(TControl* AControl, TRect& R)
{
    // A handler replaces the built-in alignment altogether. It receives the area already reduced
    // by borders and padding and has to place the children itself.
    if (!OnAlignControls) return TZOLCustomControl::AlignControls(AControl, R);
    AdjustClientRect(R);
    OnAlignControls(this, R);
    ControlsAligned();
    if (Showing()) AdjustSize();
}

void TZOLContainer::Paint()
{
    FStyle->Draw(Canvas(), ClientRect(), Transparent(), FBorders);
}

void TZOLContainer::CMShowingChanged(TMessage& Message)
{
    TZOLCustomControl::CMShowingChanged(Message);
    // AlignControls leaves out AdjustSize while the control is not showing when a handler is set;
    // the refresh on appearing makes up for that.
    if (Showing()) FullRefresh();
}
