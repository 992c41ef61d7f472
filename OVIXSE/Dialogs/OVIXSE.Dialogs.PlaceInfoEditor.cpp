/*
 * Edits where a skin control stands in its parent: its anchors, margins, size and z-order, with a
 * small preview. Load fills the fields and keeps a backup, ParameterChanged answers each edit by
 * updating the enabled states and repainting the preview, and Save writes the fields to the
 * control. Apply saves while the dialog stays open, so Cancel has to put the backup back.
 * Distances measured in pixels are converted to 96 DPI before they are shown. The control must
 * live as long as the dialog, which keeps a plain pointer to it.
 */
#include "OVIXSE.Dialogs.PlaceInfoEditor.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "OVIX.UI.Containers.h"

#include "VOZ.Controls.h"
#include "VOZ.Resources.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Dialogs.Strings.h"

#include "Graphics.Canvas.h"

#include "RTL.Math.h"

RTL_REGISTER_CLASS(TOVIXSEPlaceInfoEditorForm);

namespace {

constexpr Integer MaxValue = 8000;
// The limit of the z-order field only until Load replaces it with the control's own maximum.
constexpr Integer MaxZOrder = 3000;
constexpr TColor PreviewFrameColor = TColor(0x808080);
constexpr TColor ControlFrameColor = TColor(0xC0C0C0);

const bool GRegistered = [] {
    OVIXSEDialogs().PlaceInfo = [](TWinControl* AOwner, TVOZControl* AControl) {
        return TOVIXSEPlaceInfoEditorForm::Execute(AOwner ? AOwner->Handle() : nullptr, AControl);
    };
    return true;
}();

[[nodiscard]] Integer ValueOf(TZOLSpinEdit* AEdit)
{
    return AEdit->Value().AsInteger();
}

} // namespace

// The form owns both place infos: the backup holds the state to return to on Cancel, and the other
// is scratch space for the preview, so trying out values does not touch the control.
TOVIXSEPlaceInfoEditorForm::TOVIXSEPlaceInfoEditorForm(HWND AOwner)
    : TOVIXSEModalForm(AOwner), FBackupPlaceInfo(TVOZPlaceInfo::Create()),
      FPreviewPlaceInfo(TVOZPlaceInfo::Create())
{
    FPreviewPlaceInfo->Margins()->SetValue(Rect(4, 4, 4, 4));
    FPreviewPlaceInfo->Size()->SetValue({50, 20});
}

TOVIXSEPlaceInfoEditorForm::~TOVIXSEPlaceInfoEditorForm()
{
    delete FPreviewPlaceInfo;
    delete FBackupPlaceInfo;
}

bool TOVIXSEPlaceInfoEditorForm::Execute(HWND AOwner, TVOZControl* AControl)
{
    // EditModal saves after OK whether or not a field was changed, and also when Apply has just
    // saved the same values.
    return EditModal<TOVIXSEPlaceInfoEditorForm>(AOwner, AControl);
}

// ---- Building ----

void TOVIXSEPlaceInfoEditorForm::AfterCreate()
{
    inherited::AfterCreate();
    SetUp(u"OVIXSEPlaceInfoEditorForm", u"Place Property", TFormBorderStyle::bsSingle, 420, 340);
    SetShowHint(true);
    Padding()->SetAll(8);

    Background = NewFooter(u"Background");
    // The result mrNone keeps the dialog open after the click, and so it does for Reset.
    btnApply = NewButton(Background, u"btnApply", u"Apply", mrNone);
    btnApply->OnClick = TNotifyEvent(this, &TOVIXSEPlaceInfoEditorForm::btnApplyClick);
    btnCancel =
        NewButton(Background, u"btnCancel", TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel), mrCancel);
    btnCancel->OnClick = TNotifyEvent(this, &TOVIXSEPlaceInfoEditorForm::btnCancelClick);
    // Each later button aligned right is moved to left 0, so the row reads OK, Cancel, Apply.
    btnCancel->SetLeft(0);
    btnOk = NewButton(Background, u"btnOk", TZOLDialogsStrs::Button(TZOLDialogButton::dbOK), mrOk,
                      TAlign::alRight, true);
    btnOk->SetLeft(0);
    btnReset = NewButton(Background, u"btnReset", u"Reset", mrNone, TAlign::alLeft);
    btnReset->OnClick = TNotifyEvent(this, &TOVIXSEPlaceInfoEditorForm::btnResetClick);
    acOK = NewCtrlEnterAction(u"acOK", btnOk);

    W1 = NewControl<TZOLValidationLabel>(this, u"W1");
    W1->SetCaption(u"The size of the control is fixed by its texture.");
    W1->SetAlign(TAlign::alBottom);
    // Stays hidden until UpdateControls finds that neither width nor height can be changed.
    W1->SetVisible(false);

    pbPreview = NewControl<TZOLPaintBox>(this, u"pbPreview");
    // The box lies between the anchor fields: it spans 100 to 304 across and 36 to 176 down, while
    // the left fields end at 88, the right ones start at 316 and the bottom row starts at 184.
    pbPreview->SetBounds(Scaled(100), Scaled(36), Scaled(204), Scaled(140));
    pbPreview->OnPaint = TNotifyEvent(this, &TOVIXSEPlaceInfoEditorForm::pbPreviewPaint);
    CreateAnchors();
    CreateSizes();
    // CreateAnchors must have run by now, since it sets cbAnchorLeft.
    SetFirstControl(cbAnchorLeft);
}

void TOVIXSEPlaceInfoEditorForm::CreateAnchors()
{
    // Box and Edit are references to the form's fields, so the loop below fills cbAnchorLeft,
    // seAnchorLeft and the others through the table.
    const struct
    {
        TZOLCheckBox*& Box;
        TZOLSpinEdit*& Edit;
        const char16_t* BoxName;
        const char16_t* EditName;
        const char16_t* Caption;
        TPoint Place;
        bool Beside;
    } Anchors[] = {
        {cbAnchorLeft, seAnchorLeft, u"cbAnchorLeft", u"seAnchorLeft", u"Left", {8, 84}, false},
        {cbAnchorTop, seAnchorTop, u"cbAnchorTop", u"seAnchorTop", u"Top", {124, 6}, true},
        {cbAnchorRight, seAnchorRight, u"cbAnchorRight", u"seAnchorRight", u"Right", {316, 84}, false},
        {cbAnchorBottom, seAnchorBottom, u"cbAnchorBottom", u"seAnchorBottom", u"Bottom", {124, 184}, true}};
    for (const auto& A : Anchors) {
        A.Box = NewCheckBox(this, A.BoxName, A.Caption);
        // The box is 19 high and starts 2 lower, which centres it on an edit 23 high that stands
        // beside it.
        A.Box->SetBounds(Scaled(A.Place.X), Scaled(A.Place.Y + 2), Scaled(80), Scaled(19));
        A.Box->OnClick = TNotifyEvent(this, &TOVIXSEPlaceInfoEditorForm::ParameterChanged);
        A.Edit = NewSpinEdit(this, A.EditName, MaxValue);
        // The edit stands to the right of its box or below it: for Top at 124, 6 it goes to 208,
        // 6, and for Left at 8, 84 to 8, 108.
        const TPoint At = A.Beside ? TPoint{A.Place.X + 84, A.Place.Y} : TPoint{A.Place.X, A.Place.Y + 24};
        A.Edit->SetBounds(Scaled(At.X), Scaled(At.Y), Scaled(80), Scaled(23));
        A.Edit->OnChange = TNotifyEvent(this, &TOVIXSEPlaceInfoEditorForm::ParameterChanged);
    }
}

void TOVIXSEPlaceInfoEditorForm::CreateSizes()
{
    pnlSizes = NewControl<TZOLContainer>(this, u"pnlSizes");
    pnlSizes->SetBorders({});
    pnlSizes->SetBounds(Scaled(8), Scaled(216), Scaled(404), Scaled(56));
    L2 = NewLabel(pnlSizes, u"L2", u"Size:");
    L2->SetBounds(0, Scaled(4), Scaled(84), Scaled(17));
    L3 = NewLabel(pnlSizes, u"L3", u"Z-order:");
    L3->SetBounds(0, Scaled(32), Scaled(84), Scaled(17));
    seWidth = NewSpinEdit(pnlSizes, u"seWidth", MaxValue);
    seWidth->SetHint(u"Width");
    seWidth->SetBounds(Scaled(92), 0, Scaled(80), Scaled(23));
    seHeight = NewSpinEdit(pnlSizes, u"seHeight", MaxValue);
    seHeight->SetHint(u"Height");
    seHeight->SetBounds(Scaled(180), 0, Scaled(80), Scaled(23));
    seZOrder = NewSpinEdit(pnlSizes, u"seZOrder", MaxZOrder);
    seZOrder->OptionsValue()->SetMinValue(0);
    seZOrder->SetBounds(Scaled(92), Scaled(28), Scaled(80), Scaled(23));
    for (TZOLSpinEdit* Edit : {seWidth, seHeight, seZOrder})
        Edit->OnChange = TNotifyEvent(this, &TOVIXSEPlaceInfoEditorForm::ParameterChanged);
}

// ---- Loading and saving ----

TAnchors TOVIXSEPlaceInfoEditorForm::CheckedAnchors() const
{
    TAnchors Result;
    const std::pair<TZOLCheckBox*, TAnchorKind> Boxes[] = {{cbAnchorLeft, TAnchorKind::akLeft},
                                                           {cbAnchorTop, TAnchorKind::akTop},
                                                           {cbAnchorRight, TAnchorKind::akRight},
                                                           {cbAnchorBottom, TAnchorKind::akBottom}};
    for (const auto& [Box, Kind] : Boxes)
        if (Box->Checked()) Result.Include(Kind);
    return Result;
}

void TOVIXSEPlaceInfoEditorForm::SetCheckedAnchors(TAnchors AAnchors)
{
    cbAnchorLeft->SetChecked(AAnchors.Contains(TAnchorKind::akLeft));
    cbAnchorTop->SetChecked(AAnchors.Contains(TAnchorKind::akTop));
    cbAnchorRight->SetChecked(AAnchors.Contains(TAnchorKind::akRight));
    cbAnchorBottom->SetChecked(AAnchors.Contains(TAnchorKind::akBottom));
}

// Reads the control into the fields. It may run ParameterChanged through the setters, so the
// modified flag is settled only at the end.
void TOVIXSEPlaceInfoEditorForm::Load(TVOZControl* AControl)
{
    FControl = AControl;
    const TSize Frame = AControl->Skin()->GetFrameSize();
    const Integer Dpi = AControl->TargetDPI();
    // The frame size is in pixels of the control's DPI: 200 pixels at 192 DPI become 100. Reset
    // uses the result.
    FTextureSize = {MulDiv(Frame.cx, 96, Dpi), MulDiv(Frame.cy, 96, Dpi)};
    TVOZCustomVisualItem* Parent = AControl->Parent();
    // Without a parent the bounds are empty, a case that PreviewRect has to allow for.
    FParentBounds = Parent ? Parent->GetBounds() : TRect();

    TVOZPlaceInfo* Info = AControl->PlaceInfo();
    const TAnchors Anchors = Info->Anchors();
    SetCheckedAnchors(Anchors);
    TRect Margins = Info->Margins()->Value();
    // A free side whose opposite side is anchored shows where the control stands now.
    const TRect Bounds = AControl->GetBounds();
    // Turns pixels at the control's DPI into the units of the margins.
    const auto Distance = [&](Integer APixels) { return MulDiv(APixels, 96, Dpi); };
    const auto Has = [&](TAnchorKind AKind) { return Anchors.Contains(AKind); };
    if (!Has(TAnchorKind::akTop) && Has(TAnchorKind::akBottom))
        Margins.Top = Distance(Bounds.Top - FParentBounds.Top);
    // With only the right side anchored at 192 DPI, a parent starting at 10 and a control starting
    // at 110, the left field shows 50.
    if (!Has(TAnchorKind::akLeft) && Has(TAnchorKind::akRight))
        Margins.Left = Distance(Bounds.Left - FParentBounds.Left);
    if (!Has(TAnchorKind::akBottom) && Has(TAnchorKind::akTop))
        Margins.Bottom = Distance(FParentBounds.Bottom - Bounds.Bottom);
    if (!Has(TAnchorKind::akRight) && Has(TAnchorKind::akLeft))
        Margins.Right = Distance(FParentBounds.Right - Bounds.Right);
    seAnchorLeft->SetValue(Margins.Left);
    seAnchorTop->SetValue(Margins.Top);
    seAnchorRight->SetValue(Margins.Right);
    seAnchorBottom->SetValue(Margins.Bottom);

    TVOZSizeConstraints Constraints;
    AControl->GetSizeConstraints(Constraints);
    FWidthEditable = Constraints.CanChangeWidth();
    FHeightEditable = Constraints.CanChangeHeight();
    // Taken before any Save can change the control, so Cancel returns to the state from before the
    // dialog.
    FBackupPlaceInfo->Assign(Info);
    FBackupZOrder = AControl->ZOrder();
    seWidth->SetValue(AControl->PlaceInfo()->ActualWidth());
    seHeight->SetValue(AControl->PlaceInfo()->ActualHeight());
    // The limit is set before the value, so that the value is held against this control's maximum
    // and not the earlier one.
    seZOrder->OptionsValue()->SetMaxValue(AControl->GetMaxZOrder());
    seZOrder->SetValue(FBackupZOrder);
    // Cleared after the last setter, as change events of the fields would otherwise leave Apply
    // enabled on a dialog nobody has edited.
    FModified = false;
    UpdateControls();
}

void TOVIXSEPlaceInfoEditorForm::Save(TVOZControl* AControl)
{
    // The z-order belongs to the control and not to its place info, so it is set outside the
    // update block.
    AControl->SetZOrder(ValueOf(seZOrder));
    TVOZPlaceInfo* Info = AControl->PlaceInfo();
    // The block lets anchors, margins and size take effect together, not as a series of
    // half-changed layouts.
    Info->BeginUpdate();
    Info->SetAnchors(CheckedAnchors());
    // All four margins are written, those of free sides too.
    Info->Margins()->SetValue(
        Rect(ValueOf(seAnchorLeft), ValueOf(seAnchorTop), ValueOf(seAnchorRight), ValueOf(seAnchorBottom)));
    Info->Size()->SetValue({ValueOf(seWidth), ValueOf(seHeight)});
    Info->EndUpdate();
    FModified = false;
}

// ---- Behaviour ----

void TOVIXSEPlaceInfoEditorForm::UpdateControls()
{
    const TAnchors Anchors = CheckedAnchors();
    const bool Left = Anchors.Contains(TAnchorKind::akLeft);
    const bool Top = Anchors.Contains(TAnchorKind::akTop);
    const bool Right = Anchors.Contains(TAnchorKind::akRight);
    const bool Bottom = Anchors.Contains(TAnchorKind::akBottom);
    btnApply->SetEnabled(FModified);
    // Between two anchored sides the margins determine the width, so the field is closed. The
    // height follows the same rule.
    seWidth->SetEnabled(FWidthEditable && !(Left && Right));
    seHeight->SetEnabled(FHeightEditable && !(Top && Bottom));
    W1->SetVisible(!FWidthEditable && !FHeightEditable);
    // A margin field is closed only when its side is free and the opposite one is anchored. With
    // Right alone checked, Left is closed and Right open; with both or neither checked, both are
    // open.
    seAnchorLeft->SetEnabled(Left || !Right);
    seAnchorRight->SetEnabled(Right || !Left);
    seAnchorTop->SetEnabled(Top || !Bottom);
    seAnchorBottom->SetEnabled(Bottom || !Top);
}

void TOVIXSEPlaceInfoEditorForm::ParameterChanged(TObject* Sender)
{
    // Only checking a box can create a conflict. With a fixed height and Top checked, checking
    // Bottom clears Top. If that clearing raises the event again, the nested call finds its box
    // unchecked and goes no further.
    if (auto* Box = dynamic_cast<TZOLCheckBox*>(Sender); Box && Box->Checked()) {
        // On a fixed axis the control cannot stretch between both edges.
        if (!FHeightEditable && (Box == cbAnchorTop || Box == cbAnchorBottom))
            (Box == cbAnchorTop ? cbAnchorBottom : cbAnchorTop)->SetChecked(false);
        if (!FWidthEditable && (Box == cbAnchorLeft || Box == cbAnchorRight))
            (Box == cbAnchorLeft ? cbAnchorRight : cbAnchorLeft)->SetChecked(false);
    }
    FModified = true;
    UpdateControls();
    pbPreview->Invalidate();
}

// Goes back to the left and top anchors and the texture's size, and leaves the margin values
// alone. Only the fields change: the control is written by Apply or OK.
void TOVIXSEPlaceInfoEditorForm::btnResetClick(TObject*)
{
    SetCheckedAnchors({TAnchorKind::akLeft, TAnchorKind::akTop});
    // A texture without a size has nothing to offer, so the entered size stays.
    if (FTextureSize.cx != 0 || FTextureSize.cy != 0) {
        if (FHeightEditable) seHeight->SetValue(FTextureSize.cy);
        if (FWidthEditable) seWidth->SetValue(FTextureSize.cx);
    }
    FModified = true;
    UpdateControls();
    pbPreview->Invalidate();
}

void TOVIXSEPlaceInfoEditorForm::btnApplyClick(TObject*)
{
    // Save clears the modified flag, and the UpdateControls call below then disables Apply until
    // the next edit.
    Save(FControl);
    // Never cleared here: after several Applies, Cancel still goes back to the state Load found,
    // not to the last Apply.
    FApplied = true;
    UpdateControls();
}

void TOVIXSEPlaceInfoEditorForm::btnCancelClick(TObject*)
{
    // Without an Apply the control was not written to, so there is nothing to put back.
    if (!FApplied) return;
    FControl->PlaceInfo()->Assign(FBackupPlaceInfo);
    FControl->SetZOrder(FBackupZOrder);
}

// ---- Preview ----

TRect TOVIXSEPlaceInfoEditorForm::PreviewRect()
{
    FPreviewPlaceInfo->BeginUpdate();
    FPreviewPlaceInfo->SetAnchors(CheckedAnchors());
    FPreviewPlaceInfo->Margins()->SetValue(
        Rect(ValueOf(seAnchorLeft), ValueOf(seAnchorTop), ValueOf(seAnchorRight), ValueOf(seAnchorBottom)));
    FPreviewPlaceInfo->Size()->SetValue({ValueOf(seWidth), ValueOf(seHeight)});
    FPreviewPlaceInfo->EndUpdate();
    TVOZSizeConstraints Constraints;
    const TSize Size = FPreviewPlaceInfo->Size()->Value();
    // Equal minimum and maximum pin a fixed axis: a width of 60 that cannot be edited gives 60 for
    // both.
    if (!FWidthEditable) Constraints.MinWidth = Constraints.MaxWidth = Size.cx;
    if (!FHeightEditable) Constraints.MinHeight = Constraints.MaxHeight = Size.cy;
    TRect R;
    TVOZPlaceHelper::CalculateBounds(R, FParentBounds, FPreviewPlaceInfo, Constraints, 96);
    // At least 1, because the bounds are empty for a control without a parent and MulDiv reports a
    // zero divisor as -1.
    const Integer ParentWidth = std::max<Integer>(FParentBounds.Width(), 1);
    const Integer ParentHeight = std::max<Integer>(FParentBounds.Height(), 1);
    const Integer BoxWidth = pbPreview->ClientWidth();
    const Integer BoxHeight = pbPreview->ClientHeight();
    // For a parent from 100 to 500 and a box 204 wide, an edge at 300 is drawn at 200 * 204 / 400
    // = 102.
    const auto X = [&](Integer AValue) { return MulDiv(AValue - FParentBounds.Left, BoxWidth, ParentWidth); };
    const auto Y = [&](Integer AValue) {
        return MulDiv(AValue - FParentBounds.Top, BoxHeight, ParentHeight);
    };
    return Rect(X(R.Left), Y(R.Top), X(R.Right), Y(R.Bottom));
}

void TOVIXSEPlaceInfoEditorForm::pbPreviewPaint(TObject*)
{
    TCanvas* Canvas = pbPreview->Canvas();
    // FrameRect draws with the brush, so the brush colour is set before each frame.
    Canvas->GetBrush()->SetColor(PreviewFrameColor);
    Canvas->FrameRect(pbPreview->ClientRect());
    TRect R = PreviewRect();
    // Keeps the control's frame off the outer one when the control fills its parent.
    R.Inflate(-2, -2);
    Canvas->GetBrush()->SetColor(TColor(0xFFFFFF));
    Canvas->FillRect(R);
    Canvas->GetBrush()->SetColor(ControlFrameColor);
    Canvas->FrameRect(R);
}
