/*
 * Lets the user tick the forms a dock site accepts and choose one of them as its default. Fill
 * makes a row for each of the skin's own forms, Load ticks those in the list, and Save brings the
 * list in line with the ticks. The rows and the combo box items carry the form pointers, so forms
 * are matched by identity and not by name. Each tick rebuilds the combo box, which keeps its
 * choices equal to the checked rows.
 */
#include "OVIXSE.Dialogs.DockSiteEditor.h"

#include "OVIXSE.Helpers.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Layout.DockSite.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.ComboBox.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.Strings.h"

RTL_REGISTER_CLASS(TOVIXSEDockSiteEditorDialog);

bool TOVIXSEDockSiteEditorDialog::Execute(TVOZLayoutDockSiteForms* AForms)
{
    return EditModal<TOVIXSEDockSiteEditorDialog>(nullptr, AForms);
}

void TOVIXSEDockSiteEditorDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetUp(u"OVIXSEDockSiteEditorDialog", u"Forms", TFormBorderStyle::bsSingle, 320, 360);
    Padding()->SetAll(8);

    TZOLContainer* Footer = NewFooter(u"pnlFooter");
    btnCancel =
        NewButton(Footer, u"btnCancel", TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel), mrCancel);
    btnOK = NewButton(Footer, u"btnOK", u"Ok", mrOk, TAlign::alRight, true);
    // Aligned controls are ordered by their position, so a left of 0 puts OK at the left end of
    // the right-aligned buttons.
    btnOK->SetLeft(0);

    L1 = NewLabel(this, u"L1", u"The forms that can be docked into the site:");
    L1->Style()->SetWordWrap(true);
    L1->SetAlign(TAlign::alTop);
    cbDefaultForm = NewControl<TZOLComboBox>(this, u"cbDefaultForm");
    cbDefaultForm->SetMode(TZOLComboBoxMode::cbmList);
    cbDefaultForm->Margins()->SetTop(4);
    cbDefaultForm->SetAlign(TAlign::alBottom);
    L2 = NewLabel(this, u"L2", u"Default form:");
    L2->Margins()->SetTop(8);
    L2->SetAlign(TAlign::alBottom);
    // Both controls are aligned to the bottom, where the top edge decides the order; one pixel
    // less places the label above the box.
    L2->SetTop(cbDefaultForm->Top() - 1);

    lvTable = NewControl<TZOLTreeList>(this, u"lvTable");
    lvTable->Margins()->SetTop(4);
    lvTable->SetAlign(TAlign::alClient);
    lvTable->Columns()->Add(u"");
    lvTable->OptionsView()->Columns()->SetVisible(false);
    lvTable->OptionsView()->Columns()->SetAutoWidth(true);
    lvTable->OptionsView()->SetCheckBoxes(true);
    lvTable->SetOnNodeChecked(TZOLTreeListNodeEvent(this, &TOVIXSEDockSiteEditorDialog::lvTableNodeChecked));
    SetFirstControl(lvTable);
}

void TOVIXSEDockSiteEditorDialog::Fill()
{
    lvTable->RootNode()->DeleteChildren();
    // The row keeps a plain pointer to the form, which Load, Save and RebuildDefaultForms cast
    // back. The forms must therefore outlive the rows.
    for (TVOZBaseForm* Form : TOVIXSEFormsHelper::OwnForms())
        lvTable->RootNode()->AddChildValues({Form->Name()})->Data = Form;
}

void TOVIXSEDockSiteEditorDialog::Load(TVOZLayoutDockSiteForms* AForms)
{
    Fill();
    TZOLTreeListNode* Root = lvTable->RootNode();
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
        if (TZOLTreeListNode* Node = Root->GetChild(I);
            AForms->Contains(static_cast<TVOZBaseForm*>(Node->Data))) {
            Node->SetChecked(true);
            // The combo box has to hold the checked forms before the default is looked up in it
            // below.
            RebuildDefaultForms();
        }
    cbDefaultForm->SetItemIndex(cbDefaultForm->IndexOfObject(AForms->Default()));
}

void TOVIXSEDockSiteEditorDialog::Save(TVOZLayoutDockSiteForms* AForms)
{
    TZOLTreeListNode* Root = lvTable->RootNode();
    // Checked forms are added first; the second loop then removes what is not checked, including
    // listed forms that have no row.
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
        if (TZOLTreeListNode* Node = Root->GetChild(I); Node->Checked())
            AForms->Add(static_cast<TVOZBaseForm*>(Node->Data));
    // Runs backwards because a deletion moves the later entries down: after deleting entry 1 of 3,
    // the old entry 2 sits at 1, and it has already been examined.
    for (Integer I = AForms->Count() - 1; I >= 0; --I) {
        TZOLTreeListNode* Node = Root->FindByData(AForms->Items(I), false);
        if (!Node || !Node->Checked()) AForms->Delete(I);
    }
    // The default is set after the list is final. The empty item carries a null object, which
    // means no default form.
    AForms->SetDefault(static_cast<TVOZBaseForm*>(cbDefaultForm->GetSelectedObject()));
}

void TOVIXSEDockSiteEditorDialog::RebuildDefaultForms()
{
    // The selection is remembered as an object because clearing the items loses it and positions
    // shift with each tick. A form that was just unchecked is not found again, so it does not stay
    // the default.
    TObject* Selected = cbDefaultForm->GetSelectedObject();
    TZOLComboBoxStrings* Items = cbDefaultForm->Items();
    Items->BeginUpdate();
    Items->Clear();
    cbDefaultForm->AddItem({}, nullptr);
    TZOLTreeListNode* Root = lvTable->RootNode();
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
        if (TZOLTreeListNode* Node = Root->GetChild(I); Node->Checked())
            cbDefaultForm->AddItem(Node->GetValue(0), static_cast<TVOZBaseForm*>(Node->Data));
    Items->EndUpdate();
    cbDefaultForm->SetItemIndex(cbDefaultForm->IndexOfObject(Selected));
}

void TOVIXSEDockSiteEditorDialog::lvTableNodeChecked(TObject*, TZOLTreeListNode*)
{
    RebuildDefaultForms();
}
