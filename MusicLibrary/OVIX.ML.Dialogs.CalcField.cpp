#include "OVIX.ML.Dialogs.CalcField.h"

#include "OVIX.ML.Dialogs.Common.h"

#include "JEB.Core.Fields.h"

#include "DialogGlyphs.h"
#include "OVIX.DialogsData.h"
#include "OVIX.FileManager.Formatter.h"

#include "ZOL.Expressions.h"
#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.GroupBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.Utils.DPIAware.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXMLCalcFieldEditor);

namespace {

template <class T>
T* NewControl(TComponent* AOwner, TWinControl* AParent, const UnicodeString& AName, TAlign AAlign)
{
    T* Result = T::Create(AOwner);
    Result->SetName(AName);
    Result->SetAlign(AAlign);
    Result->SetParent(AParent);
    return Result;
}

} // namespace

TOVIXMLCalcFieldEditor::TOVIXMLCalcFieldEditor(TComponent* AOwner) : TZOLLocalizableForm(AOwner, 0)
{
    SetName(u"OVIXMLCalcFieldEditor");
    SetCaption(u"Calculated field");
    SetBorderStyle(TFormBorderStyle::bsSizeToolWin);
    SetPosition(TPosition::poOwnerFormCenter);
    SetClientWidth(DefaultClientWidth);
    SetClientHeight(DefaultClientHeight);
    Constraints()->SetMinWidth(MinWidth);
    Constraints()->SetMinHeight(MinHeight);
    Padding()->SetAll(Margin);
    SetShowHint(true);

    G1 = NewControl<TZOLGroupBox>(this, this, u"G1", TAlign::alTop);
    G1->SetCaption(u"Name");
    G1->SetHeight(52);
    edName = NewControl<TZOLEdit>(this, G1, u"edName", TAlign::alTop);
    edName->OnChange = TNotifyEvent(this, &TOVIXMLCalcFieldEditor::UpdateState);

    pnlBottom = NewControl<TZOLContainer>(this, this, u"pnlBottom", TAlign::alBottom);
    pnlBottom->SetBorders({});
    pnlBottom->SetHeight(33);
    B2 = NewControl<TZOLButton>(this, pnlBottom, u"B2", TAlign::alRight);
    B2->SetWidth(100);
    B2->SetModalResult(mrCancel);
    B2->SetCancel(true);
    B1 = NewControl<TZOLButton>(this, pnlBottom, u"B1", TAlign::alRight);
    B1->SetWidth(100);
    B1->SetModalResult(mrOk);
    B1->SetDefault(true);
    for (TZOLButton* Button : {B1, B2})
        Button->Margins()->SetAll(4);

    G2 = NewControl<TZOLGroupBox>(this, this, u"G2", TAlign::alBottom);
    G2->SetCaption(u"Expression");
    G2->SetHeight(96);
    edExpr = NewControl<TZOLEdit>(this, G2, u"edExpr", TAlign::alTop);
    edExpr->OnChange = TNotifyEvent(this, &TOVIXMLCalcFieldEditor::UpdateState);
    TZOLEditButton* Legend = edExpr->Buttons()->Add(UnicodeString());
    Legend->SetImageIndex(Integer(TDialogGlyph::dgBrowse));
    Legend->OnClick = TNotifyEvent(this, &TOVIXMLCalcFieldEditor::edExprButtons0Click);
    lbExpr = NewControl<TZOLLabel>(this, G2, u"lbExpr", TAlign::alTop);
    lbExpr->SetEnabled(false);
    lbExprError = NewControl<TZOLValidationLabel>(this, G2, u"lbExprError", TAlign::alTop);
    lbExprError->SetIcon(TZOLValidationLabelIcon::vliError);
    lbExprError->SetVisible(false);

    G3 = NewControl<TZOLGroupBox>(this, this, u"G3", TAlign::alClient);
    G3->SetCaption(u"Fields");
    Chooser = NewControl<TOVIXMLFieldChooser>(this, G3, u"Chooser", TAlign::alClient);
    Chooser->SetDirectionColumnVisible(false);
    Chooser->OnChange = TNotifyEvent(this, &TOVIXMLCalcFieldEditor::UpdateState);
    DpiChanged();
}

TOVIXMLCalcFieldEditor* TOVIXMLCalcFieldEditor::CreateFor(TComponent* AOwner, TJEBDataProvider* ADataProvider,
                                                          TJEBCalcField* AField)
{
    std::unique_ptr<TOVIXMLCalcFieldEditor> Form(Create(AOwner));
    Form->Chooser->Load(ADataProvider, 0, nullptr);
    for (TJEBField* Field : *AField->Fields())
        Form->Chooser->AddChosen(Field, TZOLSortDirection::sdDefault);
    Form->edName->SetText(AField->Caption());
    Form->edExpr->SetText(AField->Expression());
    Form->Localize();
    Form->UpdateState();
    return Form.release();
}

bool TOVIXMLCalcFieldEditor::Execute(TComponent* AOwner, TJEBDataProvider* ADataProvider,
                                     TJEBCalcField* AField)
{
    const std::unique_ptr<TOVIXMLCalcFieldEditor> Form(CreateFor(AOwner, ADataProvider, AField));
    if (Form->ShowModal() != mrOk) return false;
    Form->Apply(AField);
    return true;
}

void TOVIXMLCalcFieldEditor::Apply(TJEBCalcField* AField)
{
    AField->Fields()->Clear();
    for (Integer I = 0; I < Chooser->ChosenCount(); ++I)
        AField->Fields()->Add(Chooser->ChosenFields(I));
    AField->SetExpression(edExpr->Text());
    AField->SetCaption(edName->Text());
}

void TOVIXMLCalcFieldEditor::UpdateState(TObject*)
{
    if (!Chooser || !B1) return;
    G2->DisableAlign();
    try {
        const std::unique_ptr<TJEBFields> Fields(TJEBFields::Create(false));
        for (Integer I = 0; I < Chooser->ChosenCount(); ++I)
            Fields->Add(Chooser->ChosenFields(I));
        const std::unique_ptr<TZOLExpression> Expression(
            TJEBCalcFieldExpressionFactory::Instance()->Compile(edExpr->Text(), true));
        TJEBCalcFieldContext Context(Fields.get(), nullptr);
        lbExpr->SetCaption(VarToStr(Expression->Evaluate(&Context)));
        lbExpr->SetVisible(true);
        lbExprError->SetVisible(false);
    } catch (const Exception& E) {
        lbExprError->SetCaption(E.Message());
        lbExprError->SetVisible(true);
        lbExpr->SetVisible(false);
    }
    G2->EnableAlign();
    B1->SetEnabled(Chooser->ChosenCount() > 0 && !edName->Text().empty() && !lbExprError->Visible());
}

void TOVIXMLCalcFieldEditor::Localize()
{
    inherited::Localize();
    B1->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbOK));
    B2->SetCaption(TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel));
    Chooser->Localize(LangSection());
}

void TOVIXMLCalcFieldEditor::DpiChanged()
{
    inherited::DpiChanged();
    if (!Chooser || !dmDialogsData) return;
    TCustomImageList* Images = dmDialogsData->GetSmallImages(this);
    Chooser->SetImages(Images);
    edExpr->SetButtonsImages(Images);
}

void TOVIXMLCalcFieldEditor::edExprButtons0Click(TObject* Sender)
{
    FileInfoFormatterLegend()->PopupAtCursor(Sender, TJEBCalcFieldExpressionFactory::Instance());
}
