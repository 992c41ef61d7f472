/*
 * Measures, places and paints text labels: a common base, and on it a plain label with an optional
 * link, a formatted one and one with an icon. A change of bounds, caption or style leads to
 * Calculate, which asks the virtual MeasureSize for the text size and stores the text rectangle
 * and the truncation flag. Painting, hit testing and the hint then work from these stored values.
 * CanAutoSize uses the same MeasureSize, so a descendant changes both layout and size by
 * overriding it. The style and the sub-control options exist only after AfterConstruction, and
 * code that can run earlier tests for null.
 */
#include "ZOL.UI.Controls.Labels.h"

#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLStyleLabel)
{
    using C = TZOLStyleLabel;
    const char16_t* Names[] = {u"ColorContent", u"ColorLine1",        u"ColorLine2",
                               u"ColorText",    u"ColorTextDisabled", u"ColorTextHyperlink"};
    // The position in Names is the index handed to GetColor, SetColor and IsColorStored. It has to
    // match the slots filled in InitializeResources: 3 is the text colour in both places.
    for (Integer Index = 0; Index < 6; ++Index)
        P.Property(Names[Index], &C::GetColor, &C::SetColor).Index(Index).Stored(&C::IsColorStored);
    P.Property(u"ShowLine", &C::ShowLine, &C::SetShowLine).Default(false);
    P.Property(u"WordWrap", &C::WordWrap, &C::SetWordWrap).Default(false);
}

RTL_PUBLISH(TZOLStyleValidationLabel)
{
    using C = TZOLStyleValidationLabel;
    P.Property(u"Icons", &C::GetTexture, &C::SetTexture).Index(0).Stored(&C::IsTextureStored);
}

RTL_REGISTER_CLASS(TZOLLabelSubControlOptions);

RTL_PUBLISH(TZOLCustomLabel)
{
    using C = TZOLCustomLabel;
    P.Property(u"Alignment", &C::Alignment, &C::SetAlignment).Default(TAlignment::taLeftJustify);
    P.Property(u"AlignmentVert", &C::AlignmentVert, &C::SetAlignmentVert)
        .Default(TVerticalAlignment::taVerticalCenter);
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Constraints", &C::Constraints, &C::SetConstraints);
    P.Property(u"Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
    P.Property(u"ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"SubControl", &C::SubControl, &C::SetSubControl);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(true);
    P.Property(u"OnClick", &C::OnClick, &C::OnClick);
    P.Property(u"OnDblClick", &C::OnDblClick, &C::OnDblClick);
    P.Property(u"OnHyperlink", &C::OnHyperlink, &C::OnHyperlink);
    P.Property(u"OnMouseDown", &C::OnMouseDown, &C::OnMouseDown);
    P.Property(u"OnMouseMove", &C::OnMouseMove, &C::OnMouseMove);
    P.Property(u"OnMouseUp", &C::OnMouseUp, &C::OnMouseUp);
}

RTL_PUBLISH(TZOLLabel)
{
    using C = TZOLLabel;
    P.Property(u"EndEllipsis", &C::EndEllipsis, &C::SetEndEllipsis).Default(false);
    P.Property(u"URL", &C::URL, &C::SetURL);
}

RTL_REGISTER_CLASS(TZOLFormattedLabel);
RTL_DEFINE_CLASS(TZOLLabelFormattedText);

RTL_PUBLISH(TZOLValidationLabel)
{
    using C = TZOLValidationLabel;
    // Published again with the default true, to match AfterConstruction. Under the inherited
    // default, false, a label with AutoSize turned off would not store that and would load with it
    // on.
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    P.Property(u"Icon", &C::Icon, &C::SetIcon).Default(TZOLValidationLabelIcon::vliWarning);
    P.Property(u"Style", &C::Style, &C::SetStyle);
}

namespace {

bool IsDestroying(const TComponent* AComponent)
{
    return AComponent->ComponentState().Contains(TComponentStateItem::csDestroying);
}

} // namespace

// ---- TZOLStyleLabel ----

void TZOLStyleLabel::InitializeResources()
{
    GetColor(0)->InitializeDefaults(u"Labels.Colors.Background", true);
    GetColor(1)->InitializeDefaults(u"Labels.Colors.Line1", true);
    GetColor(2)->InitializeDefaults(u"Labels.Colors.Line2", true);
    GetColor(3)->InitializeDefaults(u"Labels.Colors.Text", false);
    GetColor(4)->InitializeDefaults(u"Labels.Colors.TextDisabled", false);
    GetColor(5)->InitializeDefaults(u"Labels.Colors.TextHyperlink", false);
}

void TZOLStyleLabel::SetShowLine(bool Value)
{
    if (FShowLine == Value) return;
    FShowLine = Value;
    // ShowLine and WordWrap exclude each other. The other flag is cleared directly in its field,
    // so that the switch gives one notification and the two setters don't call each other.
    if (Value) FWordWrap = false;
    Changed(zoResourceValueChange);
}

void TZOLStyleLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    if (Value) FShowLine = false;
    Changed(zoResourceValueChange);
}

TColor TZOLStyleLabel::GetTextColor(bool Enabled) const
{
    return (Enabled ? ColorText() : ColorTextDisabled())->GetAsColor();
}

void TZOLStyleLabel::DoAssign(TPersistent* Source)
{
    // Both flags are copied together, so the copy keeps the rule that at most one of them is set.
    if (auto* Style = dynamic_cast<TZOLStyleLabel*>(Source)) {
        FShowLine = Style->FShowLine;
        FWordWrap = Style->FWordWrap;
    }
    TZOLStyle::DoAssign(Source);
}

void TZOLStyleValidationLabel::InitializeResources()
{
    TZOLStyleLabel::InitializeResources();
    GetTexture(0)->InitializeDefaults(u"Labels.Textures.Icons");
}

// ---- Separator line ----

void zoDrawLabelLine(TCanvas* Canvas, const TRect& R, const TRect& TextRect, TAlphaColor Color1,
                     TAlphaColor Color2, TAlignment Alignment)
{
    // Y is the top of a line two pixels high, centred in R. For a height of 20 it is 9, and a text
    // of odd height, such as 13, moves it to 10.
    Integer Y = R.Top + (R.Height() - 2) / 2;
    if (TextRect.Height() % 2 != 0) ++Y;
    const auto Band = [&](Integer Left, Integer Right) {
        // A text that reaches the edge leaves an empty or reversed span, and nothing is drawn on
        // that side.
        if (Left >= Right) return;
        zoFillRectAlpha(Canvas, Rect(Left, Y, Right, Y + 1), Color1);
        zoFillRectAlpha(Canvas, Rect(Left, Y + 1, Right, Y + 2), Color2);
    };
    // The line fills the sides that the text leaves free: the right for left-justified text, the
    // left for right-justified text, both for centred text. A text that ends at 50 has its line
    // start at 54.
    if (Alignment != TAlignment::taRightJustify) Band(TextRect.Right + 4, R.Right);
    if (Alignment != TAlignment::taLeftJustify) Band(R.Left, TextRect.Left - 4);
}

// ---- TZOLCustomLabel ----

TZOLCustomLabel::TZOLCustomLabel(TComponent* AOwner) : TImplements(AOwner) {}

TZOLCustomLabel::~TZOLCustomLabel()
{
    delete FSubControl;
    delete FStyle;
}

void TZOLCustomLabel::AfterConstruction()
{
    // Made here and not in the constructor, because a virtual call from a C++ constructor would
    // not reach the CreateStyle of a descendant.
    FStyle = CreateStyle();
    FSubControl = CreateSubControlOptions();
    // Comes after both objects are made, since a change of bounds leads to Calculate, which uses
    // them.
    SetBounds(Left(), Top(), 75, 15);
    inherited::AfterConstruction();
}

TZOLStyleLabel* TZOLCustomLabel::CreateStyle()
{
    return TZOLStyleLabel::Create(this);
}

TZOLLabelSubControlOptions* TZOLCustomLabel::CreateSubControlOptions()
{
    return TZOLLabelSubControlOptions::Create(this);
}

void TZOLCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    // The text rectangle depends on the alignment, so it is calculated again before the repaint.
    BoundsChanged();
    Invalidate();
}

void TZOLCustomLabel::SetAlignmentVert(TVerticalAlignment Value)
{
    if (FAlignmentVert == Value) return;
    FAlignmentVert = Value;
    BoundsChanged();
    Invalidate();
}

void TZOLCustomLabel::SetEndEllipsis(bool Value)
{
    if (FEndEllipsis == Value) return;
    FEndEllipsis = Value;
    Invalidate();
}

void TZOLCustomLabel::SetTransparent(bool Value)
{
    if (FTransparent == Value) return;
    FTransparent = Value;
    UpdateTransparency();
    Invalidate();
}

TCursor TZOLCustomLabel::GetCursor(TPoint P)
{
    UnicodeString URL;
    return GetLinkAt(P, URL) ? crHandPoint : Cursor();
}

TColor TZOLCustomLabel::GetTextColor()
{
    const TColor Color = Font()->GetColor();
    // A font colour of clWindowText or clDefault counts as not chosen, and the style then decides,
    // with its own colour for a disabled label. Another font colour is used as it is, enabled or
    // not.
    if (Color == clWindowText || Color == clDefault) return FStyle->GetTextColor(Enabled());
    return Color;
}

void TZOLCustomLabel::Calculate(TRect R)
{
    // Runs first, so that the text is laid out in what the sub-control leaves of R.
    FSubControl->AlignControls(R);
    FTextRect = R;
    TSize S = MeasureSize(R.Width());
    // Has to be taken before S is cut to R, which would hide the overflow. A text 120 wide in a
    // width of 75 sets the flag, and then S.cx becomes 75.
    FTextTruncated = S.cx > R.Width() || S.cy > R.Height();
    S = {std::min(S.cx, R.Width()), std::min(S.cy, R.Height())};
    // FTextRect starts as a copy of R, so each case moves only the edges that differ. In a height
    // of 15, a centred text 13 high runs from 1 to 14.
    switch (FAlignmentVert) {
    case TVerticalAlignment::taAlignTop:
        FTextRect.Bottom = R.Top + S.cy;
        break;
    case TVerticalAlignment::taAlignBottom:
        FTextRect.Top = R.Bottom - S.cy;
        break;
    case TVerticalAlignment::taVerticalCenter:
        FTextRect.Top = R.Top + (R.Height() - S.cy) / 2;
        FTextRect.Bottom = FTextRect.Top + S.cy;
        break;
    }
    // In a width of 75, a text 40 wide starts at 35 when right-justified and runs from 17 to 57
    // when centred.
    switch (FAlignment) {
    case TAlignment::taLeftJustify:
        FTextRect.Right = R.Left + S.cx;
        break;
    case TAlignment::taRightJustify:
        FTextRect.Left = R.Right - S.cx;
        break;
    case TAlignment::taCenter:
        FTextRect.Left = R.Left + (R.Width() - S.cx) / 2;
        FTextRect.Right = FTextRect.Left + S.cx;
        break;
    }
}

void TZOLCustomLabel::BoundsChanged()
{
    inherited::BoundsChanged();
    // Bounds can change before AfterConstruction has made the style, and again during destruction.
    // There is nothing to lay out with in either case.
    if (FStyle && !IsDestroying(this)) Calculate(ClientRect());
}

void TZOLCustomLabel::ResourceChanged()
{
    if (IsDestroying(this)) return;
    // Sizing goes first, so that the layout uses the final size. BoundsChanged is still called on
    // its own, because the text rectangle can need an update when the size stays the same.
    if (AutoSize()) AdjustSize();
    BoundsChanged();
    UpdateTransparency();
    Invalidate();
}

void TZOLCustomLabel::UpdateTransparency()
{
    TControlStyle Style = ControlStyle();
    const TAlphaColor Content = FStyle->ColorContent()->GetValue();
    // csOpaque tells the VCL that the label covers its whole area, so what lies behind need not be
    // painted. A background with an alpha of 128 therefore drops the flag even when FTransparent
    // is false; an alpha of 255 keeps it.
    const bool Translucent = zoAlphaColorIsValid(Content) && zoAlphaColorAlpha(Content) < 255;
    if (FTransparent || Translucent)
        Style.Exclude(TControlStyleItem::csOpaque);
    else
        Style.Include(TControlStyleItem::csOpaque);
    SetControlStyle(Style);
}

bool TZOLCustomLabel::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    // While the label is read from a stream its properties are incomplete, so no size is worked
    // out. Loaded makes up for it.
    if (ComponentState().Contains(TComponentStateItem::csReading) || !FStyle) return false;
    // The sub-control's share is taken off before the text is measured and added back at the end,
    // so MeasureSize deals with the text alone.
    FSubControl->ExcludeSize(NewWidth, NewHeight);
    // With a line the width stays as given, because the line fills what the text leaves. Only the
    // height follows the text.
    if (FStyle->ShowLine())
        NewHeight = MeasureSize(0).cy;
    else {
        // A wrapped text is measured within the proposed width; 0 stands for no limit.
        const TSize S = MeasureSize(FStyle->WordWrap() ? NewWidth : 0);
        NewWidth = S.cx;
        NewHeight = S.cy;
    }
    FSubControl->IncludeSize(NewWidth, NewHeight);
    return true;
}

void TZOLCustomLabel::Click()
{
    // An action or an OnClick handler takes precedence over a link. Without them, a link under the
    // cursor fires OnHyperlink, and a click elsewhere tries to focus the sub-control before it
    // falls back to the inherited click.
    if (Action() || OnClick) return inherited::Click();
    UnicodeString URL;
    if (GetLinkAt(ControlCursorPos(this), URL))
        zoCallHyperlinkEvent(this, OnHyperlink, URL);
    else if (!FSubControl->TrySetFocus())
        inherited::Click();
}

void TZOLCustomLabel::Loaded()
{
    inherited::Loaded();
    // Leads to ResourceChanged, which does the sizing that CanAutoSize refused during reading. A
    // formatted label also parses its caption again on this message.
    Perform(CM_TEXTCHANGED);
}

void TZOLCustomLabel::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // Notifications can arrive before AfterConstruction has made the options.
    if (FSubControl) FSubControl->Notification(AComponent, Operation);
}

void TZOLCustomLabel::Paint()
{
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    if (!FTransparent) zoFillRectAlpha(C, R, FStyle->ColorContent()->GetValue());
    if (FStyle->ShowLine())
        zoDrawLabelLine(C, R, FTextRect, FStyle->ColorLine1()->GetValue(), FStyle->ColorLine2()->GetValue(),
                        FAlignment);
    // Tested after the line is drawn, so a label without a caption can still serve as a separator.
    if (FTextRect.IsEmpty()) return;
    zoAssignFontToCanvas(C, Font());
    const TColor Color = GetTextColor();
    if (Color == clNone) return;
    // Set after the font is assigned to the canvas, so that the colour chosen by GetTextColor is
    // the one that counts.
    C->GetFont()->SetColor(Color);
    // A clear brush keeps the text output from filling the area behind the letters.
    C->GetBrush()->SetStyle(TBrushStyle::bsClear);
    DrawText();
}

void TZOLCustomLabel::CMHintShow(TMessage& Message)
{
    inherited::CMHintShow(Message);
    auto* Info = reinterpret_cast<THintInfo*>(Message.LParam);
    // The full caption is offered only when the text is cut off and no other hint text is set.
    if (!Info || !FTextTruncated || !Info->HintStr.empty()) return;
    FHintData.Rect = ClientRect();
    TFont* F = Font();
    FHintData.Font = zoFontToString(F->GetName(), Integer(F->GetColor()), F->GetHeight(), F->GetStyle());
    FHintData.Text = Caption();
    FHintData.TextRect = FTextRect;
    // The hint opens at the text's own place on the screen, so that the full text lies over the
    // cut one.
    Info->HintPos = ClientToScreen(FTextRect.TopLeft());
    Info->HintStr = Caption();
    Info->HintWindowClass = TZOLHintWindow::StaticClass();
    // Points to a member and not to a local, because the hint window reads the data after this
    // handler has returned.
    Info->HintData = &FHintData;
}

void TZOLCustomLabel::CMTextChanged(TMessage& Message)
{
    inherited::CMTextChanged(Message);
    ResourceChanged();
}

void TZOLCustomLabel::CMVisibleChanged(TMessage& Message)
{
    FSubControl->UpdateVisibility();
    inherited::CMVisibleChanged(Message);
}

// ---- TZOLLabel ----

void TZOLLabel::SetURL(const UnicodeString& Value)
{
    if (FURL == Value) return;
    FURL = Value;
    BoundsChanged();
    Invalidate();
}

bool TZOLLabel::GetLinkAt(TPoint, UnicodeString& URL)
{
    // The point is ignored: the whole label counts as the link, and CMHitTest limits the mouse to
    // the text.
    URL = FURL;
    return !FURL.empty();
}

TColor TZOLLabel::GetTextColor()
{
    // The link colour shows only under the mouse, which is why MouseEnter and MouseLeave repaint a
    // label that has a URL.
    if (!FURL.empty() && MouseInControl() && !ComponentState().Contains(TComponentStateItem::csDesigning))
        return Style()->ColorTextHyperlink()->GetAsColor();
    return TZOLCustomLabel::GetTextColor();
}

void TZOLLabel::MouseEnter()
{
    TZOLCustomLabel::MouseEnter();
    if (!FURL.empty()) Invalidate();
}

void TZOLLabel::MouseLeave()
{
    TZOLCustomLabel::MouseLeave();
    if (!FURL.empty()) Invalidate();
}

void TZOLLabel::DrawText()
{
    if (!FURL.empty()) Canvas()->GetFont()->SetStyle({TFontStyle::fsUnderline});
    // Drawn left and top whatever the label's alignment, because Calculate has already shrunk and
    // placed the text rectangle.
    zoTextDraw(Canvas(), Caption(), TextRect(), TAlignment::taLeftJustify, TVerticalAlignment::taAlignTop,
               EndEllipsis() && TextTruncated(), false, Style()->WordWrap());
}

TSize TZOLLabel::MeasureSize(Integer MaxWidth)
{
    TCanvas* C = zoMeasureCanvas();
    zoAssignFontToCanvas(C, Font());
    const UnicodeString Text = Caption();
    // An empty caption keeps the height of one text line, so an auto-sized label does not collapse
    // to nothing.
    if (Text.empty()) return {0, zoCanvasTextHeight(C)};
    return Style()->WordWrap() ? zoMeasureTextWrapped(C, Text, MaxWidth) : zoMeasureText(C, Text);
}

void TZOLLabel::CMHitTest(TMessage& Message)
{
    // The halves of LParam pass through int16_t to keep their sign: 0xFFFB is -5 and not 65531.
    const TPoint P = {Integer(int16_t(LOWORD(Message.LParam))), Integer(int16_t(HIWORD(Message.LParam)))};
    // With a URL, a point beside the text gives 0, so the mouse goes to what lies behind and the
    // link reacts on its text only.
    if (!FURL.empty())
        Message.Result = TextRect().Contains(P) ? HTCLIENT : 0;
    else
        TZOLCustomLabel::CMHitTest(Message);
}

// ---- TZOLFormattedLabel ----

TZOLLabelFormattedText::TZOLLabelFormattedText(TZOLFormattedLabel* ALabel)
    : TZOLTextLayout(ALabel->Font()), FLabel(ALabel)
{}

TColor TZOLLabelFormattedText::GetDefaultHyperlinkColor() const
{
    return FLabel->Style()->ColorTextHyperlink()->GetAsColor();
}

TColor TZOLLabelFormattedText::GetDefaultTextColor() const
{
    // Goes through the label's virtual method, so the rules for font colour and disabled state
    // hold for formatted text too.
    return FLabel->GetTextColor();
}

TZOLFormattedLabel::TZOLFormattedLabel(TComponent* AOwner)
    : TZOLCustomLabel(AOwner), FFormattedText(TZOLLabelFormattedText::Create(this))
{}

TZOLFormattedLabel::~TZOLFormattedLabel()
{
    delete FFormattedText;
}

void TZOLFormattedLabel::CalculateInTextRect()
{
    // MeasureSize leaves the layout calculated for an area at 0, 0. It has to be laid out again in
    // the real text rectangle, or FindHyperlink would look in the wrong place.
    FFormattedText->SetBounds(TextRect());
    FFormattedText->Calculate(zoMeasureCanvas());
}

bool TZOLFormattedLabel::GetLinkAt(TPoint P, UnicodeString& URL)
{
    CalculateInTextRect();
    TZOLTextLayoutBlockHyperlink* Link = nullptr;
    if (!FFormattedText->FindHyperlink(P, Link) || !Link) return false;
    URL = Link->Hyperlink;
    return true;
}

void TZOLFormattedLabel::DrawText()
{
    FFormattedText->SetBounds(TextRect());
    FFormattedText->Draw(Canvas());
}

TSize TZOLFormattedLabel::MeasureSize(Integer MaxWidth)
{
    // An auto-sized label grows to fit its text, so the ellipsis is turned off for it.
    FFormattedText->SetOption({TZOLTextLayoutOption::tloEndEllipsis}, EndEllipsis() && !AutoSize());
    FFormattedText->SetOption({TZOLTextLayoutOption::tloWordWrap}, Style()->WordWrap());
    // A width below 1 means no limit. The layout needs real bounds, so 65535 takes its place, as
    // it does for the height.
    FFormattedText->SetBounds(Rect(0, 0, MaxWidth < 1 ? 65535 : MaxWidth, 65535));
    FFormattedText->Calculate(zoMeasureCanvas());
    if (FFormattedText->Text().empty()) return {0, zoFontTextHeight(Font())};
    return FFormattedText->MeasureSize();
}

void TZOLFormattedLabel::CMTextChanged(TMessage& Message)
{
    // Parsed before the base class handles the message, because that measures the text at once and
    // would otherwise measure the old one.
    FFormattedText->SetText(Caption(), TZOLTextImporter::DefaultSettings());
    TZOLCustomLabel::CMTextChanged(Message);
}

// ---- TZOLValidationLabel ----

void TZOLValidationLabel::AfterConstruction()
{
    TZOLLabel::AfterConstruction();
    // Has to follow the base call, which makes the style: CanAutoSize refuses to size a label
    // without one.
    SetAutoSize(true);
}

TZOLStyleLabel* TZOLValidationLabel::CreateStyle()
{
    return TZOLStyleValidationLabel::Create(this);
}

void TZOLValidationLabel::SetIcon(TZOLValidationLabelIcon Value)
{
    if (FIcon == Value) return;
    FIcon = Value;
    // A repaint is enough, since the icons are frames of one texture and share one size.
    Invalidate();
}

Integer TZOLValidationLabel::IconArea() const
{
    // A frame 16 wide and an unscaled gap of 5 give 21.
    return Style()->Icons()->GetFrameSize().cx + zoScaleByDpi(5, CurrentPPI());
}

TSize TZOLValidationLabel::MeasureSize(Integer MaxWidth)
{
    const Integer Area = IconArea();
    // A limit of 100 with an icon area of 21 leaves 79 for the text. A positive limit stays at 1
    // or more, because 0 would mean no limit.
    TSize S = TZOLLabel::MeasureSize(MaxWidth > 0 ? std::max(MaxWidth - Area, 1) : MaxWidth);
    S.cx += Area;
    S.cy = std::max(S.cy, Style()->Icons()->GetFrameSize().cy);
    return S;
}

void TZOLValidationLabel::Calculate(TRect R)
{
    TZOLLabel::Calculate(R);
    TRect T = TextRect();
    // The base class placed icon and text as one block, so the text now gives up the icon's part:
    // 0 to 100 becomes 21 to 100. The cap at Right gives a narrow label an empty rectangle and not
    // a reversed one, and Paint then skips the text.
    T.Left = std::min(T.Left + IconArea(), T.Right);
    SetTextRect(T);
}

void TZOLValidationLabel::Paint()
{
    TZOLLabel::Paint();
    TZOLResourceTexture* Icons = Style()->Icons();
    const TSize Frame = Icons->GetFrameSize();
    const TRect R = ClientRect();
    // The value of FIcon is the frame number, so the order of the enumeration has to match the
    // frames of the texture.
    Icons->Draw(Canvas(), Bounds(R.Left, R.Top + (R.Height() - Frame.cy) / 2, Frame.cx, Frame.cy),
                Integer(FIcon));
}
