/*
 * Asks for a guideline's orientation and offset in a small modal dialog and hands the answer back
 * through reference parameters. A static initializer puts the dialog behind the Guideline entry of
 * the dialog registry, so callers can open it without knowing the class. Execute builds the
 * dialog, fills it through Load, runs it and reads the controls back only after a confirmed run.
 */
#include "OVIXSE.Dialogs.GuidelineEditor.h"

#include "OVIXSE.Dialogs.Registry.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Dialogs.Strings.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXSEGuidelineEditorDialog);

namespace {

const bool GRegistered = [] {
    OVIXSEDialogs().Guideline = [](TWinControl* AOwner, Integer& AOffset, bool& AVertical,
                                   bool AOrientationFixed) {
        // The registry passes a control, Execute wants a window handle; without an owner control
        // the handle is null.
        return TOVIXSEGuidelineEditorDialog::Execute(AOwner ? AOwner->Handle() : nullptr, AOffset, AVertical,
                                                     AOrientationFixed);
    };
    return true;
}();

} // namespace

bool TOVIXSEGuidelineEditorDialog::Execute(HWND AOwner, Integer& AOffset, bool& AVertical,
                                           bool AOrientationFixed)
{
    const std::unique_ptr<TOVIXSEGuidelineEditorDialog> Dialog(TOVIXSEGuidelineEditorDialog::Create(AOwner));
    Dialog->Load(AOffset, AVertical, AOrientationFixed);
    if (!Dialog->RunModal()) return false;
    // The values are read while Dialog still owns the controls. After a cancel neither argument is
    // touched.
    AOffset = Dialog->seOffset->Value().AsInteger();
    // R1 stands for horizontal, so vertical is its negation. With a fixed orientation the disabled
    // group hands back the value Load put in.
    AVertical = !Dialog->R1->Checked();
    return true;
}

void TOVIXSEGuidelineEditorDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetUp(u"OVIXSEGuidelineEditorDialog", u"Guideline", TFormBorderStyle::bsToolWindow, 220, 190);
    Padding()->SetAll(8);

    btnOk = NewButton(this, u"btnOk", TZOLDialogsStrs::Button(TZOLDialogButton::dbOK), mrOk, TAlign::alBottom,
                      true);
    G1 = NewControl<TZOLGroupBox>(this, u"G1");
    G1->SetCaption(u"Orientation");
    G1->SetHeight(Scaled(70));
    G1->SetAlign(TAlign::alTop);
    R1 = NewControl<TZOLRadioButton>(G1, u"R1");
    R1->SetCaption(u"Horizontal");
    R1->SetAlign(TAlign::alTop);
    R1->SetChecked(true);
    R2 = NewControl<TZOLRadioButton>(G1, u"R2");
    R2->SetCaption(u"Vertical");
    // Top-aligned controls stack by their Top, so R2 is moved below R1 before it is aligned.
    R2->SetTop(R1->Top() + R1->Height());
    R2->SetAlign(TAlign::alTop);
    G2 = NewControl<TZOLGroupBox>(this, u"G2");
    G2->SetCaption(u"Offset");
    G2->Margins()->SetTop(6);
    G2->SetHeight(Scaled(56));
    G2->SetTop(G1->Top() + G1->Height());
    G2->SetAlign(TAlign::alTop);
    L1 = NewLabel(G2, u"L1", u"Pixels:");
    L1->SetWidth(Scaled(60));
    L1->SetAlign(TAlign::alLeft);
    seOffset = NewControl<TZOLSpinEdit>(G2, u"seOffset");
    seOffset->SetAlign(TAlign::alClient);
    SetFirstControl(seOffset);
}

void TOVIXSEGuidelineEditorDialog::Load(Integer AOffset, bool AVertical, bool AOrientationFixed)
{
    G1->SetEnabled(!AOrientationFixed);
    (AVertical ? R2 : R1)->SetChecked(true);
    seOffset->SetValue(AOffset);
}
