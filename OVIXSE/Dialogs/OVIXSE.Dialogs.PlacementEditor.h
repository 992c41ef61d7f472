#pragma once

// The placement editor: a skin form's master form (none, or a form that cannot close a cycle of
// masters) and its pin to a side of the master with indents. The form changes on OK only. GUI thread
// only.

#include "OVIXSE.Dialogs.ModalForm.h"

class TAction;
class TVOZBaseForm;
class TZOLButton;
class TZOLCheckBox;
class TZOLComboBox;
class TZOLContainer;
class TZOLGroupBox;
class TZOLLabel;
class TZOLSpinEdit;

class TOVIXSEPlacementEditorForm final : public TOVIXSEModalForm
{
    RTL_CLASS(TOVIXSEPlacementEditorForm, TOVIXSEModalForm)
public:
    using TOVIXSEModalForm::TOVIXSEModalForm;

    // Modal, without owner; true when OK was chosen and the form saved.
    static bool Execute(TVOZBaseForm* AForm);

    void Load(TVOZBaseForm* AForm);
    void Save(TVOZBaseForm* AForm);
    // The state of the pin group after a choice of master.
    void UpdatePinGroup();

    // The components, named as their fields.
    TZOLContainer* Background = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLButton* btnOk = nullptr;
    TZOLGroupBox* gbMaster = nullptr;
    TZOLComboBox* cbMaster = nullptr;
    TZOLGroupBox* gbPinToMaster = nullptr;
    TZOLLabel* lbPosition = nullptr;
    TZOLComboBox* cbPosition = nullptr;
    TZOLCheckBox* cbAutoPosition = nullptr;
    TZOLGroupBox* gbIndents = nullptr;
    TZOLSpinEdit* seIndentLeft = nullptr;
    TZOLSpinEdit* seIndentTop = nullptr;
    TZOLSpinEdit* seIndentRight = nullptr;
    TZOLSpinEdit* seIndentBottom = nullptr;
    TZOLButton* btnReset = nullptr;
    TAction* acApply = nullptr;

protected:
    void AfterCreate() override;

private:
    void CreatePinGroup();
    // The indents are enabled exactly while the pin is checked.
    void UpdateIndents();
    void cbMasterSelect(TObject* Sender);
    void gbPinToMasterCheckBoxStateChanged(TObject* Sender);
    void btnResetClick(TObject* Sender);
};
