/*
 * Turns keys, buttons and content changes into the result and the size of a small modal dialog.
 * Descendants override CanApply, DoApply and PlaceControls; the same PlaceControls pass serves
 * alignment, resizing and the first showing, where the rectangle it leaves behind gives the client
 * size. The buttons do not exist until a descendant calls CreateButtons, and layout and button
 * updates do nothing before that.
 */
#include "ZOL.UI.Dialogs.Base.h"

#include "ZOL.UI.Dialogs.Strings.h"

#include "UI.Input.h"

RTL_REGISTER_CLASS(TZOLCustomDialog);
RTL_REGISTER_CLASS(TZOLCustomInputDialog);

namespace {

// Layout at 96 DPI.
constexpr Integer DialogPadding = 7;
constexpr Integer DialogClientWidth = 335;
constexpr Integer ButtonWidth = 96;
constexpr Integer ButtonHeight = 25;
constexpr Integer ButtonGap = 6;

} // namespace

// ---- TZOLCustomDialog ----

void TZOLCustomDialog::AfterConstruction()
{
    inherited::AfterConstruction();
    SetPosition(TPosition::poOwnerFormCenter);
    if (auto* Owner = dynamic_cast<TWinControl*>(this->Owner()))
        if (TCustomForm* Form = GetParentForm(Owner)) SetPopupParent(Form);
}

bool TZOLCustomDialog::DialogKey(TMessage& AMessage)
{
    // The focused control gets the key first and may use it up, for example Enter in a multi-line
    // editor. The test against this keeps the form from sending the key to itself.
    if (TWinControl* Active = ActiveControl(); Active && Active != this) {
        if (Active->Perform(CM_DIALOGKEY, AMessage.WParam, AMessage.LParam) != 0) return true;
    }
    if (AMessage.WParam == VK_RETURN) {
        if (CanApply()) {
            // Applied before the result is set, so the values are stored by the time the modal
            // loop sees mrOk.
            DoApply(nullptr);
            SetModalResult(mrOk);
            return true;
        }
        return inherited::DialogKey(AMessage);
    }
    if (AMessage.WParam == VK_ESCAPE) {
        SetModalResult(mrCancel);
        return true;
    }
    return inherited::DialogKey(AMessage);
}

// ---- TZOLCustomInputDialog ----

void TZOLCustomInputDialog::AfterCreate()
{
    inherited::AfterCreate();
    Padding()->SetAll(DialogPadding);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetDoubleBuffered(true);
    // As high as the padding until showing makes it hug its content.
    SetClientWidth(Scaled(DialogClientWidth));
    SetClientHeight(Scaled(2 * DialogPadding));
}

TZOLButton* TZOLCustomInputDialog::NewButton(const UnicodeString& ACaption, TModalResult AResult)
{
    TZOLButton* Button = TZOLButton::Create(this);
    // Custom alignment leaves the button's position to PlaceControls.
    Button->SetAlign(TAlign::alCustom);
    Button->SetCaption(ACaption);
    Button->SetModalResult(AResult);
    Button->SetParent(this);
    return Button;
}

void TZOLCustomInputDialog::CreateButtons()
{
    FButtonOK = NewButton(TZOLDialogsStrs::Button(TZOLDialogButton::dbOK), mrOk);
    FButtonOK->OnClick = TNotifyEvent(this, &TZOLCustomInputDialog::DoApply);
    FButtonOK->SetDefault(true);
    FButtonCancel = NewButton(TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel), mrCancel);
    FButtonCancel->OnClick = TNotifyEvent(this, &TZOLCustomInputDialog::DoCancel);
    // mrNone lets a click apply without closing. This button is created last, so a non-null
    // FButtonApply means that all three exist; the checks elsewhere rely on that order.
    FButtonApply = NewButton(TZOLDialogsStrs::Apply(), mrNone);
    FButtonApply->OnClick = TNotifyEvent(this, &TZOLCustomInputDialog::DoApply);
    FButtonApply->SetVisible(false);
}

void TZOLCustomInputDialog::SetModified(bool AValue)
{
    if (FModified == AValue) return;
    FModified = AValue;
    UpdateButtonStates();
}

void TZOLCustomInputDialog::DoModified(TObject*)
{
    // Sets the flag directly instead of through SetModified, which returns early when it is set
    // already: a second change may still alter what CanApply answers, so the buttons need updating
    // each time.
    FModified = true;
    UpdateButtonStates();
}

void TZOLCustomInputDialog::DoApply(TObject*)
{
    SetModified(false);
}

bool TZOLCustomInputDialog::CloseQuery()
{
    if (ModalResult() == mrOk && !CanApply()) return false;
    return inherited::CloseQuery();
}

void TZOLCustomInputDialog::UpdateButtonStates()
{
    if (!FButtonApply) return;
    const bool Applicable = CanApply();
    FButtonOK->SetEnabled(Applicable);
    FButtonApply->SetEnabled(Applicable && FModified);
}

void TZOLCustomInputDialog::PlaceStrip(TControl* AControl, TRect& ARect, Integer AGap)
{
    AControl->SetBounds(ARect.Left, ARect.Top, ARect.Width(), AControl->Height());
    // The bounds are read back after SetBounds, since the control may have changed its own size.
    // Top 7, height 20 and a gap of 6 give a next top of 33.
    ARect.Right = std::max(ARect.Right, AControl->BoundsRect().Right);
    ARect.Top = AControl->BoundsRect().Bottom + AGap;
}

void TZOLCustomInputDialog::PlaceControls(TRect& ARect)
{
    if (!FButtonApply) return;
    TRect Cell(ARect.Right - Scaled(ButtonWidth), ARect.Top, ARect.Right, ARect.Top + Scaled(ButtonHeight));
    // Placed from the right edge leftwards, and a hidden button takes no room. At 96 DPI with a
    // right edge of 328 and Apply hidden, Cancel spans 232 to 328 and OK 130 to 226.
    for (TZOLButton* Button : {FButtonApply, FButtonCancel, FButtonOK}) {
        if (!Button->Visible()) continue;
        Button->SetBoundsRect(Cell);
        Cell.Offset(-Scaled(ButtonWidth + ButtonGap), 0);
    }
    ARect.Top = Cell.Bottom;
}

TRect TZOLCustomInputDialog::ContentRect()
{
    const TRect Client = ClientRect();
    const TRect Margins = Padding()->GetScaledMargins(CurrentPPI());
    return {Client.Left + Margins.Left, Client.Top + Margins.Top, Client.Right - Margins.Right,
            Client.Bottom - Margins.Bottom};
}

void TZOLCustomInputDialog::AlignControls(TControl* AControl, TRect& ARect)
{
    inherited::AlignControls(AControl, ARect);
    if (!FButtonApply) return;
    // A copy, so the caller's rectangle does not shrink by what PlaceControls uses.
    TRect R = ARect;
    PlaceControls(R);
}

void TZOLCustomInputDialog::DoShow()
{
    inherited::DoShow();
    const TRect Client = ClientRect();
    TRect R = ContentRect();
    // Both margins are taken before PlaceControls moves the edges of R.
    const Integer RightMargin = Client.Right - R.Right;
    const Integer BottomMargin = Client.Bottom - R.Bottom;
    PlaceControls(R);
    // A sizeable dialog keeps the size it was given.
    if (BorderStyle() != TFormBorderStyle::bsSizeable) {
        // R.Top now lies below the last row. The button row alone at 96 DPI gives 7 + 25 + 7 = 39
        // pixels.
        SetClientHeight(R.Top + BottomMargin);
        SetClientWidth(R.Right + RightMargin);
    }
    UpdateButtonStates();
    if (FFirstControl && FFirstControl->CanFocus()) SetActiveControl(FFirstControl);
}

void TZOLCustomInputDialog::DpiChanged()
{
    // Forgets the last rectangle, so the Resize below lays out again even if the content rectangle
    // comes out the same.
    FLastContentRect = TRect();
    inherited::DpiChanged();
    Resize();
}

void TZOLCustomInputDialog::Resize()
{
    inherited::Resize();
    if (!FButtonApply) return;
    TRect R = ContentRect();
    if (R == FLastContentRect) return;
    // Stored before placing, so a nested Resize with the same rectangle stops at the comparison
    // above.
    FLastContentRect = R;
    PlaceControls(R);
}
