#pragma once

// The guideline dialog: the orientation and offset of a new guideline, or the new offset of an existing
// one (its orientation fixed). GUI thread only.

#include "OVIXSE.Dialogs.ModalForm.h"

class TZOLButton;
class TZOLGroupBox;
class TZOLLabel;
class TZOLRadioButton;
class TZOLSpinEdit;

class TOVIXSEGuidelineEditorDialog final : public TOVIXSEModalForm
{
    RTL_CLASS(TOVIXSEGuidelineEditorDialog, TOVIXSEModalForm)
public:
    using TOVIXSEModalForm::TOVIXSEModalForm;

    // Modal; on OK AOffset and AVertical take the entered values. True when OK was chosen.
    static bool Execute(HWND AOwner, Integer& AOffset, bool& AVertical, bool AOrientationFixed);

    void Load(Integer AOffset, bool AVertical, bool AOrientationFixed);

    // The components, named as their fields.
    TZOLGroupBox* G1 = nullptr;
    TZOLRadioButton* R1 = nullptr;
    TZOLRadioButton* R2 = nullptr;
    TZOLGroupBox* G2 = nullptr;
    TZOLLabel* L1 = nullptr;
    TZOLSpinEdit* seOffset = nullptr;
    TZOLButton* btnOk = nullptr;

protected:
    void AfterCreate() override;
};
