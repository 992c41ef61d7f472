#pragma once

// The editor of a calculated field: its name, its source fields chosen in order (without directions),
// and its expression, whose value is previewed without a row, so that "field"(N) shows the name of the
// N-th source field. A compile or evaluation error is shown, never raised. GUI thread only.

#include "ZOL.UI.Forms.h"

class TJEBCalcField;
class TJEBDataProvider;
class TOVIXMLFieldChooser;
class TZOLButton;
class TZOLContainer;
class TZOLEdit;
class TZOLGroupBox;
class TZOLLabel;
class TZOLValidationLabel;

class TOVIXMLCalcFieldEditor final : public TZOLLocalizableForm
{
    RTL_CLASS(TOVIXMLCalcFieldEditor, TZOLLocalizableForm)
public:
    // At 96 DPI.
    static constexpr Integer DefaultClientWidth = 530;
    static constexpr Integer DefaultClientHeight = 371;
    static constexpr Integer MinWidth = 300;
    static constexpr Integer MinHeight = 400;
    static constexpr Integer Margin = 8;

    explicit TOVIXMLCalcFieldEditor(TComponent* AOwner);

    // Modal; on OK the field takes the chosen source fields, the expression and the name. Whether OK was
    // chosen.
    static bool Execute(TComponent* AOwner, TJEBDataProvider* ADataProvider, TJEBCalcField* AField);
    // The form filled from the field, localized, not shown; the caller owns it.
    [[nodiscard]] static TOVIXMLCalcFieldEditor*
    CreateFor(TComponent* AOwner, TJEBDataProvider* ADataProvider, TJEBCalcField* AField);
    // The dialog's values into the field.
    void Apply(TJEBCalcField* AField);

    // The preview of the expression and OK's state.
    void UpdateState(TObject* Sender = nullptr);
    // The macro legend of the expression factory, for the edit whose button was clicked.
    void edExprButtons0Click(TObject* Sender);
    void Localize() override;

    // The components, named as their fields.
    TZOLGroupBox* G1 = nullptr;
    TZOLEdit* edName = nullptr;
    TZOLGroupBox* G3 = nullptr;
    TOVIXMLFieldChooser* Chooser = nullptr;
    TZOLGroupBox* G2 = nullptr;
    TZOLValidationLabel* lbExprError = nullptr;
    TZOLLabel* lbExpr = nullptr;
    TZOLEdit* edExpr = nullptr;
    TZOLContainer* pnlBottom = nullptr;
    TZOLButton* B1 = nullptr;
    TZOLButton* B2 = nullptr;

protected:
    void DpiChanged() override;
};
