#pragma once

// The dock site editor: which of the skin's own forms a dock site accepts (the checked rows) and which of
// them it shows by default (none, or one of the checked forms). GUI thread only.

#include "OVIXSE.Dialogs.ModalForm.h"

class TVOZLayoutDockSiteForms;
class TZOLButton;
class TZOLComboBox;
class TZOLLabel;
class TZOLTreeList;
class TZOLTreeListNode;

class TOVIXSEDockSiteEditorDialog final : public TOVIXSEModalForm
{
    RTL_CLASS(TOVIXSEDockSiteEditorDialog, TOVIXSEModalForm)
public:
    using TOVIXSEModalForm::TOVIXSEModalForm;

    // Modal, without owner; the list changes on OK only. True when OK was chosen.
    static bool Execute(TVOZLayoutDockSiteForms* AForms);

    // One row per own form of the skin.
    void Fill();
    // The rows filled, those of the listed forms checked.
    void Load(TVOZLayoutDockSiteForms* AForms);
    void Save(TVOZLayoutDockSiteForms* AForms);
    // The empty item, then the checked forms in row order; the selected form stays selected while listed.
    void RebuildDefaultForms();

    // The components, named as their fields.
    TZOLLabel* L1 = nullptr;
    TZOLTreeList* lvTable = nullptr;
    TZOLLabel* L2 = nullptr;
    TZOLComboBox* cbDefaultForm = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLButton* btnOK = nullptr;

protected:
    void AfterCreate() override;

private:
    void lvTableNodeChecked(TObject* Sender, TZOLTreeListNode* ANode);
};
