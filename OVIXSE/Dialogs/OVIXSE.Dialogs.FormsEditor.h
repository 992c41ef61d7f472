#pragma once

// The forms editor: the skin's own forms with their master forms. It creates a form under a name the
// rename dialog confirms, edits a form's placement, deletes the selected forms after one question, and
// reorders the forms by dragging rows: the engine's form list and every form's dependent forms follow the
// new order. Every change rebuilds the design desktop's forms. GUI thread only.

#include "OVIXSE.Dialogs.ModalForm.h"

#include <vector>

class TAction;
class TVOZBaseForm;
class TZOLButton;
class TZOLTreeList;
class TZOLTreeListNode;

class TOVIXSEFormsEditorDialog final : public TOVIXSEModalForm
{
    RTL_CLASS(TOVIXSEFormsEditorDialog, TOVIXSEModalForm)
public:
    static constexpr Integer DeleteMessage = 13;

    using TOVIXSEModalForm::TOVIXSEModalForm;

    static void Execute(HWND AOwner);

    // One row per own form of the skin, the focused form focused again.
    void Fill();
    // The desktop's forms rebuilt, then the rows.
    void RefreshForms();
    void EditFocused();
    // Asks first; false when the user declined or nothing is selected.
    bool DeleteSelected();
    // Asks for the name; false when the user cancelled.
    bool CreateForm();
    // The engine's form list takes the rows' order at the places of the own forms; the dependent forms of
    // every form are sorted by that list.
    void ApplyRowOrder();
    [[nodiscard]] std::vector<TVOZBaseForm*> RowForms() const;

    // The components, named as their fields.
    TZOLTreeList* lvTable = nullptr;
    TZOLButton* btnCreate = nullptr;
    TZOLButton* btnEdit = nullptr;
    TZOLButton* btnDelete = nullptr;
    TZOLButton* btnClose = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;

protected:
    void AfterCreate() override;

private:
    [[nodiscard]] TVOZBaseForm* FocusedForm() const;
    void UpdateActions();
    void acEditExecute(TObject* Sender);
    void acDeleteExecute(TObject* Sender);
    void btnCreateClick(TObject* Sender);
    void lvTableChanged(TObject* Sender);
    void lvTableNodeDblClicked(TObject* Sender, TZOLTreeListNode* ANode);
    void lvTableDragSorting(TObject* Sender);
};
