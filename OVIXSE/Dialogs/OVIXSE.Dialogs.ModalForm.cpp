/*
 * Gives modal dialogs built in code their common frame, their standard controls and their way of
 * closing. A derived dialog calls SetUp first and then the builders, each of which makes the form
 * the owner of the new control. Whether it is closed by a button or by the Ctrl+Enter action, a
 * dialog ends with a modal result, which RunModal reduces to OK or not OK.
 */
#include "OVIXSE.Dialogs.ModalForm.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.Utils.DPIAware.h"

#include "UI.Actions.h"
#include "UI.Input.h"
#include "UI.Menus.h"

RTL_REGISTER_CLASS(TOVIXSEModalForm);

bool TOVIXSEModalForm::RunModal()
{
    return ShowModal() == mrOk;
}

void TOVIXSEModalForm::SetUp(const UnicodeString& AName, const UnicodeString& ACaption,
                             TFormBorderStyle ABorder, Integer AClientWidth, Integer AClientHeight)
{
    SetName(AName);
    SetCaption(ACaption);
    SetBorderStyle(ABorder);
    SetBorderIcons(TBorderIcons{TBorderIcon::biSystemMenu});
    SetPosition(TPosition::poMainFormCenter);
    SetClientWidth(Scaled(AClientWidth));
    SetClientHeight(Scaled(AClientHeight));
}

UnicodeString TOVIXSEModalForm::Message(Integer AID, const char16_t* ADefault)
{
    // An empty text counts as missing, so a message that the language file leaves blank also falls
    // back to ADefault.
    const UnicodeString Text = LangGetMsg(AID);
    return Text.empty() ? UnicodeString(ADefault) : Text;
}

void TOVIXSEModalForm::DoShow()
{
    inherited::DoShow();
    // Runs after the inherited show. A first control that is unset or cannot take the focus leaves
    // the focus as it was.
    if (FFirstControl && FFirstControl->CanFocus()) FFirstControl->SetFocus();
}

Integer TOVIXSEModalForm::Scaled(Integer AValue)
{
    // A value of 100 becomes 150 on a dialog at 144 DPI.
    return zoScaleByDpi(AValue, CurrentPPI());
}

TZOLContainer* TOVIXSEModalForm::NewFooter(const UnicodeString& AName, TWinControl* AParent)
{
    auto* Bar = NewControl<TZOLContainer>(AParent ? AParent : this, AName);
    Bar->SetBorders({});
    Bar->SetHeight(Scaled(33));
    Bar->SetAlign(TAlign::alBottom);
    return Bar;
}

TZOLButton* TOVIXSEModalForm::NewButton(TWinControl* AParent, const UnicodeString& AName,
                                        const UnicodeString& ACaption, TModalResult AResult, TAlign AAlign,
                                        bool ADefault)
{
    auto* Button = NewControl<TZOLButton>(AParent, AName);
    Button->SetCaption(ACaption);
    Button->SetWidth(Scaled(100));
    Button->Margins()->SetTop(8);
    Button->Margins()->SetLeft(6);
    Button->SetModalResult(AResult);
    Button->SetDefault(ADefault);
    Button->SetCancel(AResult == mrCancel);
    Button->SetAlign(AAlign);
    return Button;
}

TZOLLabel* TOVIXSEModalForm::NewLabel(TWinControl* AParent, const UnicodeString& AName,
                                      const UnicodeString& ACaption)
{
    auto* Label = NewControl<TZOLLabel>(AParent, AName);
    Label->SetCaption(ACaption);
    return Label;
}

TZOLCheckBox* TOVIXSEModalForm::NewCheckBox(TWinControl* AParent, const UnicodeString& AName,
                                            const UnicodeString& ACaption)
{
    auto* Box = NewControl<TZOLCheckBox>(AParent, AName);
    Box->SetCaption(ACaption);
    return Box;
}

TZOLSpinEdit* TOVIXSEModalForm::NewSpinEdit(TWinControl* AParent, const UnicodeString& AName, Integer AMax)
{
    auto* Edit = NewControl<TZOLSpinEdit>(AParent, AName);
    Edit->OptionsValue()->SetMaxValue(AMax);
    return Edit;
}

TAction* TOVIXSEModalForm::NewCtrlEnterAction(const UnicodeString& AName, TZOLButton* AButton)
{
    // The list is made with the first action and shared by the later ones.
    if (!FActions) {
        FActions = TActionList::Create(this);
        FActions->SetName(u"alActions");
    }
    // One field serves all actions made here, so the button of the latest call decides the result
    // for each of them.
    FCtrlEnterButton = AButton;
    auto* Action = TAction::Create(this);
    Action->SetName(AName);
    Action->SetShortCut(ShortCut(VK_RETURN, TShiftState{TShiftStateItem::ssCtrl}));
    Action->SetOnExecute(TNotifyEvent(this, &TOVIXSEModalForm::CtrlEnterExecute));
    Action->SetActionList(FActions);
    return Action;
}

void TOVIXSEModalForm::CtrlEnterExecute(TObject*)
{
    // The result is set directly, without a click on the button, so code in the button's OnClick
    // does not run on this path.
    if (FCtrlEnterButton->Enabled()) SetModalResult(FCtrlEnterButton->ModalResult());
}
