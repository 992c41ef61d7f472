/*
 * Implements check boxes, radio buttons and an in-place editor, with an optional attached control
 * that is enabled along with the check. The engine, TZOLCheckBoxSubClass, holds the check state
 * and computes the mark, text and focus rectangles, which hit testing and drawing then read. The
 * control wraps it: it gives the attached control its place first, lays the engine out in what is
 * left, and refreshes the attached control's enabled state after state changes. Layout and
 * automatic sizing share one text measurement, so their margins have to be changed together.
 */
#include "ZOL.UI.Controls.CheckBoxes.h"

#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.Utils.DPIAware.h"

#include "Graphics.DrawText.h"

#include "RTL.Conversions.h"
#include "RTL.Properties.h"
#include "RTL.Strings.h"

RTL_PUBLISH(TZOLStyleCheckBox)
{
    using C = TZOLStyleCheckBox;
    P.Property(u"ColorLine1", &C::GetColor, &C::SetColor).Index(10).Stored(&C::IsColorStored);
    P.Property(u"ColorLine2", &C::GetColor, &C::SetColor).Index(11).Stored(&C::IsColorStored);
}

RTL_REGISTER_CLASS(TZOLStyleRadioButton);
RTL_REGISTER_CLASS(TZOLCheckBoxSubClass);
RTL_REGISTER_CLASS(TZOLCheckBoxSubControlOptions);

RTL_PUBLISH(TZOLCustomCheckBox)
{
    using C = TZOLCustomCheckBox;
    P.Property(u"Alignment", &C::Alignment, &C::SetAlignment).Default(TAlignment::taLeftJustify);
    // Matches the value that AfterConstruction sets.
    P.Property(u"AutoSize", &C::AutoSize, &C::SetAutoSize).Default(true);
    P.Property(u"Cursor", &C::Cursor, &C::SetCursor).Stored(&C::IsCursorStored);
    P.Property(u"ShowCheckMark", &C::ShowCheckMark, &C::SetShowCheckMark).Default(true);
    P.Property(u"ShowLine", &C::ShowLine, &C::SetShowLine).Default(false);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"Transparent", &C::Transparent, &C::SetTransparent).Default(false);
    P.Property(u"WordWrap", &C::WordWrap, &C::SetWordWrap).Default(false);
}

RTL_REGISTER_CLASS(TZOLCheckBoxActionLink);

RTL_PUBLISH(TZOLCheckBox)
{
    using C = TZOLCheckBox;
    P.Property(u"AllowGrayed", &C::AllowGrayed, &C::SetAllowGrayed).Default(false);
    // State is the stored one, because a boolean can't carry the grayed state.
    P.Property(u"Checked", &C::Checked, &C::SetChecked).Stored(false);
    P.Property(u"State", &C::State, &C::SetState).Default(TCheckBoxState::cbUnchecked);
    P.Property(u"SubControl", &C::SubControl, &C::SetSubControl);
}

RTL_PUBLISH(TZOLRadioButton)
{
    using C = TZOLRadioButton;
    P.Property(u"Checked", &C::Checked, &C::SetChecked).Default(false);
    P.Property(u"GroupIndex", &C::GroupIndex, &C::SetGroupIndex).Default(0);
    P.Property(u"SubControl", &C::SubControl, &C::SetSubControl);
}

RTL_REGISTER_CLASS(TZOLInplaceCheckBox);

// ---- Styles ----

void TZOLStyleCheckBox::InitializeResources()
{
    TZOLStyleButton::InitializeResources();
    GetColor(10)->InitializeDefaults(u"Labels.Colors.Line1", true);
    GetColor(11)->InitializeDefaults(u"Labels.Colors.Line2", true);
}

void TZOLStyleCheckBox::InitializeTextures()
{
    // The inherited textures are not initialized; slot 0 takes the check box picture, whose size
    // also drives the layout.
    GetTexture(0)->InitializeDefaults(u"Buttons.Textures.CheckBox");
}

void TZOLStyleRadioButton::InitializeTextures()
{
    GetTexture(0)->InitializeDefaults(u"Buttons.Textures.RadioBox");
}

// ---- TZOLCheckBoxSubClass ----

TZOLCheckBoxSubClass::TZOLCheckBoxSubClass(IZOLControl* AOwner, TZOLStyleButton* AStyle)
    : TZOLSimpleButtonSubClass(AOwner, AStyle)
{
    SetAlignment(TAlignment::taLeftJustify);
}

void TZOLCheckBoxSubClass::SetCheckState(TCheckBoxState Value)
{
    if (FCheckState == Value) return;
    FCheckState = Value;
    // Repainting is enough, as no rectangle depends on the check state. No click is raised from
    // here either.
    Invalidate();
}

void TZOLCheckBoxSubClass::SetShowCheckMark(bool Value)
{
    if (FShowCheckMark == Value) return;
    FShowCheckMark = Value;
    FullRefresh();
}

void TZOLCheckBoxSubClass::SetShowLine(bool Value)
{
    if (FShowLine == Value) return;
    FShowLine = Value;
    // A line and wrapped text exclude each other. The field is written directly, so the layout is
    // refreshed once; SetWordWrap does the same the other way round.
    if (Value) FWordWrap = false;
    FullRefresh();
}

void TZOLCheckBoxSubClass::SetWordWrap(bool Value)
{
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    if (Value) FShowLine = false;
    FullRefresh();
}

Integer TZOLCheckBoxSubClass::MarkIndent() const
{
    // The gap from the mark to the caption, 5 - 2 = 3 pixels at 96 DPI. The 2 pixels taken off are
    // left for the focus frame on the far side of the text.
    return zoScaleByDpi(5, OwnerControl()->GetCurrentDpi()) - 2;
}

bool TZOLCheckBoxSubClass::IsHit(TPoint P) const
{
    // Without a line only the mark, the focus frame and the text react, not the blank rest of the
    // control.
    return ButtonRect().Contains(P) || FocusRect().Contains(P) || TextRect().Contains(P) ||
           (FShowLine && Bounds().Contains(P));
}

// Takes the available area in R and returns the size of the text in it. Callers use only the width
// and height, since the position is not the final one.
void TZOLCheckBoxSubClass::MeasureText(TRect& R)
{
    TCanvas* Canvas = zoMeasureCanvas();
    zoAssignFontToCanvas(Canvas, OwnerControl()->GetFont());
    if (FShowCheckMark) R = Rect(R.Left + 2, R.Top + 1, R.Right - 2, R.Bottom - 1);
    if (Caption().empty())
        R = Rect(R.Left, R.Top, R.Left, R.Top);
    else
        zoDrawText(Canvas, R, Caption(), DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE));
    // Keeps at least one line of height, also for an empty caption, which has zero width.
    if (FWordWrap || R.Height() == 0) R.Bottom = R.Top + std::max(R.Height(), zoCanvasTextHeight(Canvas));
}

void TZOLCheckBoxSubClass::Calculate(const TRect& R)
{
    TZOLControlSubClass::Calculate(R);
    const TSize M = Style()->GetTextureSize();
    const bool HasCaption = !Caption().empty();
    const Integer Indent = HasCaption ? MarkIndent() : 0;
    TRect Mark, Area = R;
    if (FShowCheckMark) {
        // Wrapped text has the mark at the top, beside its first line; otherwise it is centred. A
        // 13 pixel mark in a height of 20 starts at (20 - 13) / 2 = 3.
        Mark = FWordWrap ? ::Bounds(R.Left, R.Top + 1, M.cx, M.cy)
                         : ::Bounds(R.Left, R.Top + (R.Height() - M.cy) / 2, M.cx, M.cy);
        // Only a mark without a caption is centred itself. With a caption, the mark stays on the
        // left and the text is centred in the remaining area.
        if (Alignment() == TAlignment::taCenter && !HasCaption)
            Mark.Offset((R.Width() - M.cx) / 2, 0);
        else if (Alignment() == TAlignment::taRightJustify) {
            Mark.Offset(R.Width() - M.cx, 0);
            Area.Right = Mark.Left - Indent;
        } else
            Area.Left = Mark.Right + Indent;
    } else
        Mark = ::Bounds(R.Left, R.Top, 0, 0);
    SetButtonRect(Mark);

    // MeasureText overwrites its argument, and Area is still needed to place the text.
    TRect Measured = Area;
    MeasureText(Measured);
    // A caption wider than the area is cut to it, and DrawContent ends it with an ellipsis.
    const Integer W = std::min(Measured.Width(), Area.Width()), H = Measured.Height();
    Integer Left = Area.Left;
    if (Alignment() == TAlignment::taRightJustify)
        Left = Area.Right - W;
    else if (Alignment() == TAlignment::taCenter)
        Left = Area.Left + (Area.Width() - W) / 2;
    const TRect Text = ::Bounds(Left, Area.Top + (Area.Height() - H) / 2 - 1, W, H);
    SetTextRect(Text);

    if (HasCaption && !Text.IsEmpty()) {
        // The frame reaches 2 pixels past the text at the sides and 1 above and below, clipped to
        // the control. Without a mark it is empty.
        const TRect Around(Text.Left - 2, Text.Top - 1, Text.Right + 2, Text.Bottom + 1);
        SetFocusRect(FShowCheckMark ? Rect(std::max(Around.Left, R.Left), std::max(Around.Top, R.Top),
                                           std::min(Around.Right, R.Right), std::min(Around.Bottom, R.Bottom))
                                    : TRect());
    } else {
        // With no visible caption the focus goes inside the mark: 13 pixels leave 9. A mark of 4
        // pixels or less, or none, leaves nothing, and the whole control is used, which also makes
        // all of it react in IsHit.
        const TRect Inner(Mark.Left + 2, Mark.Top + 2, Mark.Right - 2, Mark.Bottom - 2);
        SetFocusRect(Inner.IsEmpty() ? R : Inner);
    }
}

void TZOLCheckBoxSubClass::GetPreferredSize(Integer& Width, Integer& Height)
{
    const TSize M = Style()->GetTextureSize();
    // A negative width means unlimited; otherwise wrapped text is measured within the given width.
    TRect R(0, 0, Width < 0 ? 65535 : Width, 65535);
    if (FShowCheckMark) R.Left += M.cx + MarkIndent();
    MeasureText(R);
    Height = std::max(Integer(M.cy), R.Height() + 2);
    Width = R.Width();
    if (FShowCheckMark) {
        // Mirrors Calculate: a mark of 13 and a text of 60 give 60 + 5 + 13 = 78 at 96 DPI. The
        // text then lies at 16 to 76 and its focus frame ends at 78. Without a caption the width
        // is just the mark.
        if (Width > 0) Width += zoScaleByDpi(5, OwnerControl()->GetCurrentDpi());
        Width += M.cx;
    }
}

void TZOLCheckBoxSubClass::DrawBackground(TCanvas* Canvas, const TRect& R)
{
    if (!R.IsEmpty()) Style()->DrawCheckBox(Canvas, R, State(), FCheckState);
}

void TZOLCheckBoxSubClass::DrawContent(TCanvas* Canvas)
{
    if (!Caption().empty()) {
        // Drawn as measured: "&" underlines the mnemonic and takes no room.
        static constexpr Cardinal HorzFlags[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
        TRect R = TextRect();
        // The flag table follows the order of TAlignment: left, right, centre. DT_VCENTER works
        // only together with DT_SINGLELINE, so wrapped text relies on the rectangle that Calculate
        // centred.
        zoDrawText(Canvas, R, Caption(),
                   HorzFlags[size_t(Alignment())] | DT_END_ELLIPSIS |
                       (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER));
    }
    if (FShowLine)
        zoDrawLabelLine(Canvas, Bounds(), TextRect(), CheckBoxStyle()->ColorLine1()->GetValue(),
                        CheckBoxStyle()->ColorLine2()->GetValue(), Alignment());
}

// ---- TZOLCheckBoxSubControlOptions ----

void TZOLCheckBoxSubControlOptions::SetEnabledState(bool Value)
{
    if (FEnabledState == Value) return;
    FEnabledState = Value;
    Apply();
}

void TZOLCheckBoxSubControlOptions::Apply()
{
    // The comparison also ends the loop through WindowProc: SetEnabled raises CM_ENABLEDCHANGED,
    // which calls Apply again and finds the states equal.
    if (Control() && Control()->Enabled() != FEnabledState) Control()->SetEnabled(FEnabledState);
}

void TZOLCheckBoxSubControlOptions::Changed()
{
    TZOLSubControlOptions::Changed();
    Apply();
}

void TZOLCheckBoxSubControlOptions::WindowProc(TMessage& Message)
{
    TZOLSubControlOptions::WindowProc(Message);
    // Enabling or disabling the attached control from elsewhere is undone here, as FEnabledState
    // decides.
    if (Message.Msg == CM_ENABLEDCHANGED) Apply();
}

// ---- TZOLCustomCheckBox ----

TZOLCustomCheckBox::TZOLCustomCheckBox(TComponent* AOwner) : TZOLCustomButton(AOwner) {}

TZOLCustomCheckBox::~TZOLCustomCheckBox()
{
    delete FSubControl;
}

void TZOLCustomCheckBox::AfterConstruction()
{
    // Methods that can run before this point test FSubControl for null first.
    FSubControl = CreateSubControlOptions();
    TZOLCustomButton::AfterConstruction();
    SetAutoSize(true);
    UpdateSubControlEnabled();
}

TZOLCheckBoxSubControlOptions* TZOLCustomCheckBox::CreateSubControlOptions()
{
    return TZOLCheckBoxSubControlOptions::Create(this);
}

TZOLStyleButton* TZOLCustomCheckBox::CreateStyle()
{
    return TZOLStyleCheckBox::Create(this);
}

TZOLSimpleButtonSubClass* TZOLCustomCheckBox::CreateSubClass()
{
    return TZOLCheckBoxSubClass::Create(static_cast<IZOLControl*>(this), TZOLCustomButton::Style());
}

void TZOLCustomCheckBox::SetState(TCheckBoxState Value)
{
    // Sets the state without a click; ChangeState is the variant that also raises one.
    Engine()->SetCheckState(Value);
    UpdateSubControlEnabled();
}

void TZOLCustomCheckBox::ChangeState(bool Value)
{
    ChangeState(CheckBoxStateFromBoolean(Value));
}

void TZOLCustomCheckBox::ChangeState(TCheckBoxState Value)
{
    SetState(Value);
    // Calls the button's Click by name, because the check box's own Click would toggle the state
    // that was just set.
    TZOLCustomButton::Click();
}

void TZOLCustomCheckBox::Toggle()
{
    SetChecked(!Checked());
}

void TZOLCustomCheckBox::SetShowCheckMark(bool Value)
{
    if (ShowCheckMark() == Value) return;
    // Moves the cursor along only while it is still the default of the old mode: the hand with a
    // mark, the arrow without. Another cursor set by the user of the control is kept.
    if (Cursor() == (Value ? crDefault : crHandPoint)) SetCursor(Value ? crHandPoint : crDefault);
    Engine()->SetShowCheckMark(Value);
    UpdateSubControlEnabled();
}

bool TZOLCustomCheckBox::IsCursorStored() const
{
    return Cursor() != (ShowCheckMark() ? crHandPoint : crDefault);
}

void TZOLCustomCheckBox::UpdateSubControlEnabled()
{
    // Without a mark there is nothing to check, so the attached control depends on Enabled alone.
    // With one, it also needs the check.
    if (FSubControl && Engine()) FSubControl->SetEnabledState(Enabled() && (!ShowCheckMark() || Checked()));
}

void TZOLCustomCheckBox::Calculate(const TRect& R)
{
    // Without a mark the control behaves like a label and takes no focus.
    SetTabStop(ShowCheckMark());
    SetFocusOnClick(ShowCheckMark());
    TRect Rest = R;
    if (FSubControl) {
        FSubControl->AlignControls(Rest);
        TControl* Attached = FSubControl->Control();
        // The indent equals the caption's offset in the engine: a 13 pixel mark at 96 DPI gives 13
        // + 5 - 2 = 16.
        if (Attached && ShowCheckMark() && FSubControl->Position() == TZOLBorder::mBottom) {
            // Lined up with the caption.
            const Integer Indent = Style()->GetTextureSize().cx + zoScaleByDpi(5, CurrentPPI()) - 2;
            TRect B = Attached->BoundsRect();
            // A control of its own width moves; a stretched one gives up the indent.
            if (FSubControl->Align() == TZOLBoolean::False)
                B.Offset(Indent, 0);
            else
                B.Left = std::min(B.Left + Indent, B.Right);
            TZOLControls::SetBoundsLocked(Attached, B);
        }
    }
    Engine()->Calculate(Rest);
}

void TZOLCustomCheckBox::Click()
{
    // Toggled before the inherited Click, so that a click handler sees the new state.
    if (ShowCheckMark()) Toggle();
    TZOLCustomButton::Click();
}

bool TZOLCustomCheckBox::CanAutoSize(Integer& NewWidth, Integer& NewHeight)
{
    if (!Engine()) return false;
    NewHeight = -1;
    // In these cases the width is given from outside or needed to wrap the text or draw the line,
    // so only the height is fitted.
    const bool KeepsWidth = Align() == TAlign::alTop || Align() == TAlign::alBottom ||
                            Align() == TAlign::alClient || WordWrap() || ShowLine();
    if (!KeepsWidth) NewWidth = -1;
    if (FSubControl) FSubControl->ExcludeSize(NewWidth, NewHeight);
    // GetPreferredSize overwrites the width with that of the content. The value is saved after
    // ExcludeSize and restored before IncludeSize, so the attached control's share is treated
    // alike in both.
    const Integer Kept = NewWidth;
    Engine()->GetPreferredSize(NewWidth, NewHeight);
    if (KeepsWidth) NewWidth = Kept;
    if (FSubControl) FSubControl->IncludeSize(NewWidth, NewHeight);
    return true;
}

TClassOf<TControlActionLink> TZOLCustomCheckBox::GetActionLinkClass() const
{
    return ClassOf<TZOLCheckBoxActionLink>();
}

void TZOLCustomCheckBox::Loaded()
{
    TZOLCustomButton::Loaded();
    // Evaluated again once all stored properties have been read.
    UpdateSubControlEnabled();
}

void TZOLCustomCheckBox::Notification(TComponent* AComponent, TOperation Operation)
{
    TZOLCustomButton::Notification(AComponent, Operation);
    if (FSubControl) FSubControl->Notification(AComponent, Operation);
}

void TZOLCustomCheckBox::CMEnabledChanged(TMessage& Message)
{
    TZOLCustomButton::CMEnabledChanged(Message);
    UpdateSubControlEnabled();
}

void TZOLCustomCheckBox::CMHitTest(TMessage& Message)
{
    // The casts keep the sign: a low word of 0xFFFF means -1, not 65535.
    const TPoint P = {Integer(int16_t(LOWORD(Message.LParam))), Integer(int16_t(HIWORD(Message.LParam)))};
    Message.Result = Engine()->IsHit(P) ? 1 : 0;
}

void TZOLCustomCheckBox::CMTextChanged(TMessage& Message)
{
    TZOLCustomButton::CMTextChanged(Message);
    if (AutoSize()) AdjustSize();
}

void TZOLCustomCheckBox::CMVisibleChanged(TMessage& Message)
{
    if (FSubControl) FSubControl->UpdateVisibility();
    TZOLCustomButton::CMVisibleChanged(Message);
}

void TZOLCustomCheckBox::WMMove(TMessage& Message)
{
    TZOLCustomButton::WMMove(Message);
    // A move alone also repeats the layout when a control is attached, so that it is placed anew.
    if (FSubControl && FSubControl->Control()) BoundsChanged();
}

void TZOLCustomCheckBox::WMNCHitTest(TMessage& Message)
{
    const TPoint P =
        ScreenToClient({Integer(int16_t(LOWORD(Message.LParam))), Integer(int16_t(HIWORD(Message.LParam)))});
    // This message carries screen coordinates, unlike CMHitTest. HTTRANSPARENT hands the mouse to
    // the window below, so blank areas don't block it.
    Message.Result = Engine()->IsHit(P) ? HTCLIENT : HTTRANSPARENT;
}

// ---- TZOLCheckBoxActionLink ----

bool TZOLCheckBoxActionLink::IsCheckedLinked()
{
    // The link holds only while both checks agree; a box that was set apart from its action no
    // longer follows it.
    return TControlActionLink::IsCheckedLinked() &&
           static_cast<TZOLCustomCheckBox*>(FClient)->Checked() == CustomAction()->Checked();
}

void TZOLCheckBoxActionLink::SetChecked(bool Value)
{
    if (IsCheckedLinked()) static_cast<TZOLCustomCheckBox*>(FClient)->SetChecked(Value);
}

// ---- TZOLCheckBox ----

void TZOLCheckBox::Toggle()
{
    // With AllowGrayed the cycle is unchecked, checked, grayed, unchecked; without it the
    // two-state toggle applies.
    if (!FAllowGrayed) return TZOLCustomCheckBox::Toggle();
    switch (State()) {
    case TCheckBoxState::cbUnchecked:
        return SetState(TCheckBoxState::cbChecked);
    case TCheckBoxState::cbChecked:
        return SetState(TCheckBoxState::cbGrayed);
    case TCheckBoxState::cbGrayed:
        return SetState(TCheckBoxState::cbUnchecked);
    }
}

// ---- TZOLRadioButton ----

TZOLStyleButton* TZOLRadioButton::CreateStyle()
{
    return TZOLStyleRadioButton::Create(this);
}

void TZOLRadioButton::SetState(TCheckBoxState Value)
{
    if (Value == State()) return;
    // The others are cleared before this one is checked, so two are never checked at once. Without
    // a parent there is no group to clear.
    if (Value == TCheckBoxState::cbChecked && Parent()) UncheckGroup();
    TZOLCustomCheckBox::SetState(Value);
}

void TZOLRadioButton::SetGroupIndex(Integer Value)
{
    if (FGroupIndex == Value) return;
    FGroupIndex = Value;
    // A checked button keeps its check on joining a group, and the buttons already there lose
    // theirs.
    if (Checked() && Parent()) UncheckGroup();
    UpdateSubControlEnabled();
}

void TZOLRadioButton::UncheckGroup()
{
    for (Integer I = 0; I < Parent()->ControlCount(); ++I) {
        auto* Other = dynamic_cast<TZOLRadioButton*>(Parent()->Controls(I));
        // The group is made of radio buttons directly on the same parent with an equal index; with
        // indexes 0, 0 and 1, checking the first clears only the second.
        if (!Other || Other == this || Other->FGroupIndex != FGroupIndex) continue;
        // Goes straight to the engine, so the others raise no click; their attached controls
        // therefore need the explicit update below.
        Other->Engine()->SetCheckState(TCheckBoxState::cbUnchecked);
        Other->UpdateSubControlEnabled();
    }
}

// ---- TZOLInplaceCheckBox ----

TZOLInplaceCheckBox* TZOLInplaceCheckBox::CreateInplace(const TZOLInplaceInfo& Info)
{
    TZOLInplaceCheckBox* Result = Create(nullptr);
    // Switched off first, or the size set below would be replaced by the fitted one.
    Result->SetAutoSize(false);
    Result->SetParent(Info.Parent);
    Result->SetBounds(Info.TextBounds.Left, Info.Bounds.Top, Info.Bounds.Width(), Info.Bounds.Height());
    // Each click applies the value at once.
    Result->OnClick = Info.OnApply;
    Result->OnKeyDown = Info.OnKeyDown;
    return Result;
}

UnicodeString TZOLInplaceCheckBox::GetValueAsText()
{
    return Checked() ? u"True" : u"False";
}

void TZOLInplaceCheckBox::SetValueAsText(const UnicodeString& Value)
{
    Integer Number = 0;
    // "true" in any case and non-zero numbers such as "1" or "-1" check the box; "0" and other
    // words uncheck it. The caption is then normalized to True or False.
    SetChecked(SameText(Value, u"True") || (TryStrToInt(Value, Number) && Number != 0));
    SetCaption(GetValueAsText());
}
