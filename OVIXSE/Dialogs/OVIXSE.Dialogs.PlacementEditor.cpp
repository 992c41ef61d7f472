#include "OVIXSE.Dialogs.PlacementEditor.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Manager.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Dialogs.Strings.h"

#include "UI.Actions.h"

RTL_REGISTER_CLASS(TOVIXSEPlacementEditorForm);

namespace {

constexpr Integer MaxIndent = 8000;
constexpr const char16_t* SNoMaster = u"-";

} // namespace

bool TOVIXSEPlacementEditorForm::Execute(TVOZBaseForm* AForm)
{
    return EditModal<TOVIXSEPlacementEditorForm>(nullptr, AForm);
}

void TOVIXSEPlacementEditorForm::AfterCreate()
{
    inherited::AfterCreate();
    SetUp(u"OVIXSEPlacementEditorForm", u"Placement Property", TFormBorderStyle::bsSingle, 300, 350);
    SetShowHint(true);
    Padding()->SetAll(8);

    Background = NewFooter(u"Background");
    btnCancel =
        NewButton(Background, u"btnCancel", TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel), mrCancel);
    btnOk = NewButton(Background, u"btnOk", u"Apply", mrOk, TAlign::alRight, true);
    btnOk->SetLeft(0);
    acApply = NewCtrlEnterAction(u"acApply", btnOk);

    gbMaster = NewControl<TZOLGroupBox>(this, u"gbMaster");
    gbMaster->SetCaption(u"Master");
    gbMaster->SetHeight(Scaled(56));
    gbMaster->SetAlign(TAlign::alTop);
    cbMaster = NewControl<TZOLComboBox>(gbMaster, u"cbMaster");
    cbMaster->SetMode(TZOLComboBoxMode::cbmList);
    cbMaster->SetAlign(TAlign::alTop);
    cbMaster->OnSelect = TNotifyEvent(this, &TOVIXSEPlacementEditorForm::cbMasterSelect);
    SetFirstControl(cbMaster);
    CreatePinGroup();
}

void TOVIXSEPlacementEditorForm::CreatePinGroup()
{
    gbPinToMaster = NewControl<TZOLGroupBox>(this, u"gbPinToMaster");
    gbPinToMaster->SetCaption(u"Pin to master");
    gbPinToMaster->Margins()->SetTop(8);
    gbPinToMaster->SetAlign(TAlign::alClient);
    gbPinToMaster->CheckBox()->SetVisible(true);
    gbPinToMaster->CheckBox()->SetAction(TZOLGroupBoxCheckBoxAction::cbaToggleChildrenEnableState);
    gbPinToMaster->OnCheckBoxStateChanged =
        TNotifyEvent(this, &TOVIXSEPlacementEditorForm::gbPinToMasterCheckBoxStateChanged);

    lbPosition = NewLabel(gbPinToMaster, u"lbPosition", u"Position:");
    lbPosition->SetAlign(TAlign::alTop);
    cbPosition = NewControl<TZOLComboBox>(gbPinToMaster, u"cbPosition");
    cbPosition->SetMode(TZOLComboBoxMode::cbmList);
    for (const char16_t* Side : {u"Left", u"Top", u"Right", u"Bottom"})
        cbPosition->Items()->Add(Side);
    cbPosition->Margins()->SetTop(2);
    cbPosition->SetAlign(TAlign::alTop);
    cbPosition->SetTop(lbPosition->Top() + lbPosition->Height());
    cbAutoPosition = NewCheckBox(gbPinToMaster, u"cbAutoPosition",
                                 u"Move to the other side when the form would leave the screen");
    cbAutoPosition->SetWordWrap(true);
    cbAutoPosition->Margins()->SetTop(6);
    cbAutoPosition->SetHeight(Scaled(34));
    cbAutoPosition->SetAlign(TAlign::alTop);
    cbAutoPosition->SetTop(cbPosition->Top() + cbPosition->Height());

    gbIndents = NewControl<TZOLGroupBox>(gbPinToMaster, u"gbIndents");
    gbIndents->SetCaption(u"Indents");
    gbIndents->Margins()->SetTop(6);
    gbIndents->SetAlign(TAlign::alClient);
    const struct
    {
        TZOLSpinEdit*& Edit;
        const char16_t* Name;
        const char16_t* Hint;
        Integer Column;
        Integer Row;
    } Edits[] = {{seIndentLeft, u"seIndentLeft", u"Left", 0, 0},
                 {seIndentTop, u"seIndentTop", u"Top", 1, 0},
                 {seIndentRight, u"seIndentRight", u"Right", 0, 1},
                 {seIndentBottom, u"seIndentBottom", u"Bottom", 1, 1}};
    for (const auto& E : Edits) {
        E.Edit = NewSpinEdit(gbIndents, E.Name, MaxIndent);
        E.Edit->SetHint(E.Hint);
        E.Edit->SetBounds(Scaled(8 + E.Column * 120), Scaled(24 + E.Row * 30), Scaled(110), Scaled(23));
    }
    btnReset = NewButton(gbIndents, u"btnReset", u"Reset", mrNone, TAlign::alNone);
    btnReset->SetBounds(Scaled(8), Scaled(84), Scaled(100), Scaled(25));
    btnReset->OnClick = TNotifyEvent(this, &TOVIXSEPlacementEditorForm::btnResetClick);
}

void TOVIXSEPlacementEditorForm::Load(TVOZBaseForm* AForm)
{
    TZOLComboBoxStrings* Items = cbMaster->Items();
    Items->BeginUpdate();
    Items->Clear();
    cbMaster->AddItem(SNoMaster, nullptr);
    TVOZFormList* Forms = VOZManager()->Forms();
    // A form that has this one in its chain of masters would close a cycle.
    for (Integer I = 0; I < Forms->Count(); ++I)
        if (TVOZBaseForm* Form = Forms->GetItem(I); !Form->IsInMasterChain(AForm))
            cbMaster->AddItem(Form->Name(), Form);
    Items->EndUpdate();
    cbMaster->SetItemIndex(std::max<Integer>(cbMaster->IndexOfObject(AForm->MasterForm()), 0));

    TVOZFormMasterFormPin* Pin = AForm->MasterFormPin();
    gbPinToMaster->CheckBox()->SetChecked(Pin->Pinned());
    cbPosition->SetItemIndex(std::min<Integer>(Pin->Side(), 3));
    cbAutoPosition->SetChecked(Pin->PreventExceedScreenEdges());
    const TRect& Indents = Pin->Margins();
    seIndentLeft->SetValue(Indents.Left);
    seIndentTop->SetValue(Indents.Top);
    seIndentRight->SetValue(Indents.Right);
    seIndentBottom->SetValue(Indents.Bottom);
    UpdatePinGroup();
}

void TOVIXSEPlacementEditorForm::Save(TVOZBaseForm* AForm)
{
    AForm->SetMasterForm(static_cast<TVOZBaseForm*>(cbMaster->GetSelectedObject()));
    TVOZFormMasterFormPin* Pin = AForm->MasterFormPin();
    Pin->SetPinned(gbPinToMaster->CheckBox()->Checked());
    Pin->SetSide(Byte(std::max<Integer>(cbPosition->ItemIndex(), 0)));
    Pin->SetMargins(Rect(seIndentLeft->Value().AsInteger(), seIndentTop->Value().AsInteger(),
                         seIndentRight->Value().AsInteger(), seIndentBottom->Value().AsInteger()));
    Pin->SetPreventExceedScreenEdges(cbAutoPosition->Checked());
}

void TOVIXSEPlacementEditorForm::UpdatePinGroup()
{
    const bool HasMaster = cbMaster->GetSelectedObject() != nullptr;
    if (!HasMaster && gbPinToMaster->CheckBox()->Checked()) gbPinToMaster->CheckBox()->SetChecked(false);
    gbPinToMaster->SetEnabled(HasMaster);
    UpdateIndents();
}

void TOVIXSEPlacementEditorForm::UpdateIndents()
{
    const bool Pinned = gbPinToMaster->CheckBox()->Checked();
    for (Integer I = 0; I < gbIndents->ControlCount(); ++I)
        gbIndents->Controls(I)->SetEnabled(Pinned);
}

void TOVIXSEPlacementEditorForm::cbMasterSelect(TObject*)
{
    UpdatePinGroup();
}

void TOVIXSEPlacementEditorForm::gbPinToMasterCheckBoxStateChanged(TObject*)
{
    UpdateIndents();
}

void TOVIXSEPlacementEditorForm::btnResetClick(TObject*)
{
    for (TZOLSpinEdit* Edit : {seIndentLeft, seIndentTop, seIndentRight, seIndentBottom})
        Edit->SetValue(0);
}
