/*
 * Lays out and paints the caption strip and the frame, and turns the caption's check state into
 * enabled or disabled children and a collapsed or restored height. CalculateCaption sets the
 * caption, description and frame rectangles that painting, content offset, autosizing and the
 * minimized height read, so they are valid only after it has run. The check box object stores just
 * its action; its checked and visible states live in the caption engine, and its setters end in
 * ApplyCheckBoxAction. During loading that call does nothing, and Loaded runs it once without the
 * event.
 */
#include "ZOL.UI.Controls.GroupBox.h"

#include "ZOL.Utils.DPIAware.h"

#include "RTL.Properties.h"

#include <algorithm>

RTL_REGISTER_CLASS(TZOLGroupBoxCaptionStyle);
RTL_DEFINE_CLASS(TZOLGroupBoxCheckBoxSubClass);

namespace {

// Used by both the constructor and IsGroupPaddingStored; the two must agree, or untouched padding
// would count as changed.
constexpr Integer DefaultPadding = 8;

bool HasState(const TComponent* AComponent, TComponentStateItem AItem)
{
    return AComponent->ComponentState().Contains(AItem);
}

} // namespace

// The defaults given here must match what the constructor sets, such as DoubleBuffered being true,
// because a value equal to its default is left out of the stream.
RTL_PUBLISH(TZOLCustomGroupBox)
{
    using C = TZOLCustomGroupBox;
    P.Property(u"Anchors", &C::Anchors, &C::SetAnchors)
        .Default(TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop});
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(false);
    P.Property(u"Borders", &C::Borders, &C::SetBorders).Default(zoAllBorders);
    P.Property(u"Caption", &C::Caption, &C::SetCaption);
    P.Property(u"Description", &C::Description, &C::SetDescription);
    P.Property(u"DoubleBuffered", &C::DoubleBuffered, &C::SetDoubleBuffered).Default(true);
    P.Property(u"Padding", &C::Padding, &C::SetPadding).Stored(&C::IsGroupPaddingStored);
    P.Property(u"StyleCaption", &C::StyleCaption, &C::SetStyleCaption);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(false);
}

// Checked defaults to true and Visible to false, as the group box constructor sets them on the
// caption engine.
RTL_PUBLISH(TZOLGroupBoxCheckBox)
{
    using C = TZOLGroupBoxCheckBox;
    P.Property(u"Action", &C::Action, &C::SetAction).Default(TZOLGroupBoxCheckBoxAction::cbaNone);
    P.Property(u"Checked", &C::Checked, &C::SetChecked).Default(true);
    P.Property(u"Visible", &C::Visible, &C::SetVisible).Default(false);
}

RTL_PUBLISH(TZOLGroupBox)
{
    using C = TZOLGroupBox;
    P.Property(u"CheckBox", &C::CheckBox, &C::SetCheckBox);
    P.Property(u"OnCheckBoxStateChanged", &C::OnCheckBoxStateChanged, &C::OnCheckBoxStateChanged);
}

// ---- TZOLGroupBoxCaptionStyle ----

void TZOLGroupBoxCaptionStyle::InitializeResources()
{
    TZOLStyleCheckBox::InitializeResources();
    // All four colours get the same default, so the caption text looks alike whichever of them the
    // engine picks.
    for (Integer Index = 0; Index < 4; ++Index)
        GetColor(Index)->InitializeDefaults(u"Groups.Colors.HeaderText", false);
}

// ---- TZOLGroupBoxCheckBoxSubClass ----

void TZOLGroupBoxCheckBoxSubClass::PrepareCanvas(TCanvas* Canvas)
{
    TZOLCheckBoxSubClass::PrepareCanvas(Canvas);
    TFontStyles Style = Canvas->GetFont()->GetStyle();
    Style.Include(TFontStyle::fsBold);
    Canvas->GetFont()->SetStyle(Style);
}

// The base class measures first and its height is kept; just the right edge is replaced, by the
// width of the text in bold. An empty or word-wrapped caption keeps the base result whole.
void TZOLGroupBoxCheckBoxSubClass::MeasureText(TRect& R)
{
    TZOLCheckBoxSubClass::MeasureText(R);
    if (Caption().empty() || WordWrap()) return;
    TCanvas* Canvas = zoMeasureCanvas();
    PrepareCanvas(Canvas);
    R.Right = R.Left + zoMeasureText(Canvas, Caption()).cx;
}

// ---- TZOLCustomGroupBox ----

TZOLCustomGroupBox::TZOLCustomGroupBox(TComponent* AOwner)
    : TZOLCustomGroupBox(AOwner, ClassOf<TZOLStyleCheckBox>())
{}

TZOLCustomGroupBox::TZOLCustomGroupBox(TComponent* AOwner, TClassOf<TZOLStyleCheckBox> AStyleCaption)
    : TImplements(AOwner), FStyleCaption(AStyleCaption.Create(static_cast<TPersistent*>(this)))
{
    TControlStyle Style = ControlStyle();
    Style.Include(TControlStyleItem::csAcceptsControls);
    SetControlStyle(Style);
    // The engine is handed the style object, which is why FStyleCaption is created earlier, in the
    // initializer list.
    RegisterSubClass(FCaptionEngine,
                     TZOLGroupBoxCheckBoxSubClass::Create(static_cast<IZOLControl*>(this), FStyleCaption));
    FCaptionEngine->SetAlignment(TAlignment::taLeftJustify);
    FCaptionEngine->SetCheckState(TCheckBoxState::cbChecked);
    // Without a check mark the engine is a plain caption, and the group box takes no focus and
    // shows no hand cursor.
    FCaptionEngine->SetShowCheckMark(false);
    FCaptionEngine->OnClick = TNotifyEvent(this, &TZOLCustomGroupBox::CheckBoxClick);
    Padding()->SetAll(DefaultPadding);
    SetDoubleBuffered(true);
}

TZOLCustomGroupBox::~TZOLCustomGroupBox()
{
    delete FStyleCaption;
}

bool TZOLCustomGroupBox::IsGroupPaddingStored() const
{
    // Four equal sides of 8 give false. One side set to 9, or all four set to 10, gives true.
    return !(Padding()->IsAllEqual() && Padding()->GetAll() == DefaultPadding);
}

void TZOLCustomGroupBox::SetCaption(const UnicodeString& Value)
{
    if (Caption() == Value) return;
    FCaptionEngine->SetCaption(Value);
    // The caption decides the height of the top strip, so the children have to be realigned as
    // well as the box repainted.
    FullRefresh();
    Realign();
}

void TZOLCustomGroupBox::SetDescription(const UnicodeString& Value)
{
    if (FDescription == Value) return;
    FDescription = Value;
    // No realignment is needed here: the description shares the caption's strip, whose height
    // comes from the caption alone.
    CalculateCaption(TZOLContainer::GetClientRect());
    Invalidate();
}

TCursor TZOLCustomGroupBox::GetCursor(TPoint P)
{
    if (FCaptionEngine->ShowCheckMark() && FCaptionEngine->Bounds().Contains(P)) return crHandPoint;
    return Cursor();
}

// R is the container's own client rectangle. Callers take it from TZOLContainer directly, because
// the override in TZOLGroupBox starts below the caption while the group is minimized and would
// push the caption down with it.
void TZOLCustomGroupBox::CalculateCaption(const TRect& R)
{
    const bool Mark = FCaptionEngine->ShowCheckMark();
    // The box can be tabbed to or focused by a click only while there is a check mark to operate.
    SetTabStop(Mark);
    SetFocusOnClick(Mark);
    FDescriptionRect = {};
    if (Caption().empty()) {
        // A strip of no height at the top edge, which puts the frame's top at R.Top. A description
        // is not shown without a caption; its rectangle stays empty.
        FCaptionRect = TRect(R.Left, R.Top, R.Right, R.Top);
        FCaptionEngine->Calculate({});
    } else {
        const Integer Dpi = CurrentPPI();
        const Integer Indent = zoScaleByDpi(2, Dpi);
        Integer Width = -1, Height = -1;
        FCaptionEngine->GetPreferredSize(Width, Height);
        const TRect Pad = Padding()->GetScaledMargins(Dpi);
        const TRect Offsets = TZOLContainer::GetContentOffset();
        FCaptionRect = TRect(R.Left + Pad.Left + Offsets.Left, R.Top, R.Right - Pad.Right - Offsets.Right,
                             R.Top + Height);
        // The description takes its room first and the caption gets what is left. With a strip
        // from 8 to 192, an indent of 2, a gap of 16 and a text 56 wide, the description spans 132
        // to 192 and the caption may reach 116.
        if (!FDescription.empty()) {
            const Integer DescriptionWidth = zoMeasureText(Font(), FDescription).cx + 2 * Indent;
            FDescriptionRect = TRect(FCaptionRect.Right - DescriptionWidth, FCaptionRect.Top,
                                     FCaptionRect.Right, FCaptionRect.Bottom);
            FCaptionRect.Right = FDescriptionRect.Left - zoScaleByDpi(16, Dpi);
        }
        // Cuts the caption to its preferred width, or to the room left if that is less, and never
        // below zero. Continuing the example, a preferred width of 70 gives 8 to 78.
        FCaptionRect.Right = FCaptionRect.Left + std::max(0, std::min(FCaptionRect.Width(), Width));
        FCaptionEngine->Calculate(FCaptionRect);
        // Widened only after the engine has its bounds: the extra indent, here 6 to 80, is the gap
        // between the text and the frame line, since Paint clips this rectangle out.
        FCaptionRect.Inflate(Indent, 0);
    }
    FFrameRect = R;
    // The top line runs through the caption's middle, rounded up for an odd height: a caption from
    // 0 to 17 gives 8 + 1 = 9, one from 0 to 16 gives 8.
    FFrameRect.Top = (FCaptionRect.Top + FCaptionRect.Bottom) / 2 + (FCaptionRect.Height() % 2);
}

void TZOLCustomGroupBox::BoundsChanged()
{
    TZOLContainer::BoundsChanged();
    // The layout needs the caption engine, so it is skipped before the engine is registered and
    // once destruction has begun.
    if (FCaptionEngine && !HasState(this, TComponentStateItem::csDestroying))
        CalculateCaption(TZOLContainer::GetClientRect());
}

TRect TZOLCustomGroupBox::GetContentOffset()
{
    if (Caption().empty()) return TZOLContainer::GetContentOffset();
    return TRect(2, FFrameRect.Top + 3, 2, 2);
}

void TZOLCustomGroupBox::AdjustClientRect(TRect& R)
{
    TZOLContainer::AdjustClientRect(R);
    // The content offset is counted from the frame line, which lies halfway up the caption, so the
    // children are also kept below the caption's lower edge.
    R.Top = std::max(R.Top, FCaptionRect.Bottom);
}

bool TZOLCustomGroupBox::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    const bool Result = TZOLContainer::CanAutoSize(NewWidth, NewHeight);
    // Autosizing may not cut off the caption, even when the children need less room.
    NewWidth = std::max(NewWidth, FCaptionRect.Right);
    NewHeight = std::max(NewHeight, FCaptionRect.Bottom);
    return Result;
}

void TZOLCustomGroupBox::SetTargetDPI(Integer Value)
{
    TZOLContainer::SetTargetDPI(Value);
    FStyleCaption->SetTargetDPI(Value);
}

void TZOLCustomGroupBox::ResourceChanged()
{
    if (!FCaptionEngine || HasState(this, TComponentStateItem::csDestroying)) return;
    TZOLContainer::ResourceChanged();
    CalculateCaption(TZOLContainer::GetClientRect());
}

void TZOLCustomGroupBox::Paint()
{
    TCanvas* C = Canvas();
    const TRect Client = TZOLContainer::GetClientRect();
    if (!Transparent()) Style()->DrawContent(C, Client);
    if (Caption().empty()) return Style()->DrawBorder(C, FFrameRect, Borders());
    FCaptionEngine->Draw(C);
    if (!FDescription.empty()) {
        C->GetBrush()->SetStyle(TBrushStyle::bsClear);
        C->GetFont()->Assign(Font());
        C->GetFont()->SetColor(FStyleCaption->ColorTextDisabled()->GetAsColor());
        zoTextDraw(C, FDescription, FDescriptionRect, TAlignment::taCenter,
                   TVerticalAlignment::taVerticalCenter, false, false, false);
    }
    // The clip regions leave a gap in the top line for the caption and description. The canvas
    // state is saved first and restored afterwards, so that later drawing is not clipped too. An
    // empty description rectangle excludes nothing.
    const Integer Saved = SaveCanvasDC(C);
    zoExcludeClipRect(C->GetHandle(), FCaptionRect);
    zoExcludeClipRect(C->GetHandle(), FDescriptionRect);
    Style()->DrawBorder(C, FFrameRect, Borders());
    RestoreCanvasDC(C, Saved);
}

void TZOLCustomGroupBox::WMKillFocus(TMessage& Message)
{
    TZOLContainer::WMKillFocus(Message);
    // The engines went first.
    if (HasState(this, TComponentStateItem::csDestroying)) return;
    FCaptionEngine->SetFlag(TZOLSimpleButtonSubClass::FlagFocused, false);
}

void TZOLCustomGroupBox::WMSetFocus(TMessage& Message)
{
    TZOLContainer::WMSetFocus(Message);
    // The engines went first.
    if (HasState(this, TComponentStateItem::csDestroying)) return;
    FCaptionEngine->SetFlag(TZOLSimpleButtonSubClass::FlagFocused, true);
}

// ---- TZOLGroupBoxCheckBox ----

TPersistent* TZOLGroupBoxCheckBox::GetOwner()
{
    return FOwner;
}

bool TZOLGroupBoxCheckBox::Checked() const
{
    // Any state other than cbChecked reads as false, so Toggle turns such a state into a checked
    // one.
    return FOwner->CaptionEngine()->CheckState() == TCheckBoxState::cbChecked;
}

void TZOLGroupBoxCheckBox::SetChecked(bool Value)
{
    FOwner->CaptionEngine()->SetCheckState(Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
    FOwner->ApplyCheckBoxAction(true);
}

bool TZOLGroupBoxCheckBox::Visible() const
{
    return FOwner->CaptionEngine()->ShowCheckMark();
}

void TZOLGroupBoxCheckBox::SetVisible(bool Value)
{
    FOwner->CaptionEngine()->SetShowCheckMark(Value);
    FOwner->FullRefresh();
    FOwner->ApplyCheckBoxAction(true);
}

void TZOLGroupBoxCheckBox::SetAction(TZOLGroupBoxCheckBoxAction Value)
{
    if (FAction == Value) return;
    // The old action is undone before the new one is stored, so the new one starts from enabled
    // children and full height. Otherwise a switch from minimizing to cbaNone would leave the
    // group collapsed.
    FOwner->ResetCheckBoxAction();
    FAction = Value;
    FOwner->ApplyCheckBoxAction(true);
}

void TZOLGroupBoxCheckBox::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TZOLGroupBoxCheckBox*>(Source);
    if (!Other) return TPersistent::Assign(Source);
    SetAction(Other->Action());
    SetChecked(Other->Checked());
    SetVisible(Other->Visible());
}

// ---- TZOLGroupBox ----

TZOLGroupBox::TZOLGroupBox(TComponent* AOwner)
    : TZOLCustomGroupBox(AOwner, ClassOf<TZOLGroupBoxCaptionStyle>()),
      FCheckBox(TZOLGroupBoxCheckBox::Create(this))
{}

TZOLGroupBox::~TZOLGroupBox()
{
    delete FCheckBox;
}

void TZOLGroupBox::ApplyCheckBoxAction(bool ANotify)
{
    // While loading, the children may not all be there yet; Loaded makes the call again when they
    // are.
    if (HasState(this, TComponentStateItem::csDesigning) || HasState(this, TComponentStateItem::csLoading) ||
        HasState(this, TComponentStateItem::csDestroying) || !FCheckBox->Visible())
        return;
    const TZOLGroupBoxCheckBoxAction Action = FCheckBox->Action();
    const bool Checked = FCheckBox->Checked();
    // Both actions disable the children, so those of a minimized group are disabled as well as out
    // of sight.
    if (Action != TZOLGroupBoxCheckBoxAction::cbaNone) {
        if (Checked)
            EnableChildren();
        else if (!FDisabledChildren) {
            // The list is set even if no child was enabled, which marks the children as handled
            // until EnableChildren clears it. A child that was already disabled is not recorded:
            // of three children with one disabled beforehand, two are listed and only those two
            // are enabled again.
            FDisabledChildren.emplace();
            for (Integer I = 0; I < ControlCount(); ++I)
                if (TControl* Child = Controls(I); Child->Enabled()) {
                    FDisabledChildren->push_back(Child);
                    Child->SetEnabled(false);
                }
        }
    }
    if (Action == TZOLGroupBoxCheckBoxAction::cbaToggleMinimizeState) SetMinimized(!Checked);
    if (ANotify && OnCheckBoxStateChanged) OnCheckBoxStateChanged(this);
}

void TZOLGroupBox::ResetCheckBoxAction()
{
    EnableChildren();
    SetMinimized(false);
}

// Only the children it disabled that are still its children.
void TZOLGroupBox::EnableChildren()
{
    if (!FDisabledChildren) return;
    // The list is taken over and cleared before any child is enabled, so a nested call finds
    // nothing to do. Its pointers are only compared with the current children and not followed, as
    // a listed child may have been removed or destroyed since.
    const std::vector<TControl*> Children = std::move(*FDisabledChildren);
    FDisabledChildren.reset();
    for (Integer I = 0; I < ControlCount(); ++I)
        if (TControl* Child = Controls(I);
            std::find(Children.begin(), Children.end(), Child) != Children.end())
            Child->SetEnabled(true);
}

void TZOLGroupBox::SetMinimized(bool Value)
{
    if (FMinimized == Value) return;
    // The height has to be saved before the flag changes, and the flag has to change before
    // SetBounds, whose override replaces the height for as long as FMinimized is set.
    if (Value) FRestoredHeight = Height();
    FMinimized = Value;
    SetBounds(Left(), Top(), Width(), Value ? MinimizedHeight() : FRestoredHeight);
    Realign();
}

void TZOLGroupBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    TZOLCustomGroupBox::SetBounds(ALeft, ATop, AWidth, FMinimized ? MinimizedHeight() : AHeight);
}

TRect TZOLGroupBox::GetClientRect()
{
    TRect R = TZOLCustomGroupBox::GetClientRect();
    // The client area starts below the visible part and is made very tall, so aligned children are
    // laid out beyond the group's lower edge instead of being squeezed to nothing.
    if (FMinimized) R = TRect(R.Left, MinimizedHeight(), R.Right, 32767);
    return R;
}

bool TZOLGroupBox::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    const bool Result = TZOLCustomGroupBox::CanAutoSize(NewWidth, NewHeight);
    // Overrides the height worked out from the children, which would open the group again.
    if (FMinimized) NewHeight = MinimizedHeight();
    return Result;
}

void TZOLGroupBox::SetLegacyCheckBoxMode(const UnicodeString& AIdent)
{
    // Any name but msgcbNone shows the check box; only msgcbToggleEnableState also gives it an
    // action.
    FCheckBox->SetVisible(AIdent != u"msgcbNone");
    FCheckBox->SetAction(AIdent == u"msgcbToggleEnableState"
                             ? TZOLGroupBoxCheckBoxAction::cbaToggleChildrenEnableState
                             : TZOLGroupBoxCheckBoxAction::cbaNone);
}

void TZOLGroupBox::DefineProperties(TFiler* Filer)
{
    TZOLCustomGroupBox::DefineProperties(Filer);
    // With no writer and the has-data flag false, these two names are accepted when reading but
    // not written back.
    Filer->DefineProperty(u"CheckBoxMode", TReaderProc(this, &TZOLGroupBox::ReadCheckBoxMode), nullptr,
                          false);
    Filer->DefineProperty(u"CheckBoxState", TReaderProc(this, &TZOLGroupBox::ReadCheckBoxState), nullptr,
                          false);
}

void TZOLGroupBox::Loaded()
{
    TZOLCustomGroupBox::Loaded();
    ApplyCheckBoxAction(false);
}
