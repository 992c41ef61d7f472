/*
 * Runs a modal window that lists forms beside their masters and lets the user edit, delete, create
 * and reorder them. Each row keeps a bare form pointer in its Data, and the commands get from rows
 * back to forms through it, so rows must be gone before their forms are destroyed. A command
 * changes the forms first, then RefreshForms rebuilds the desktop and refills the rows. Changes
 * are made as the user works: the modal result is discarded, so closing the window undoes nothing.
 */
#include "OVIXSE.Dialogs.FormsEditor.h"

#include "OVIXSE.Dialogs.EditName.h"
#include "OVIXSE.Dialogs.PlacementEditor.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Helpers.h"
#include "OVIXSEDesignDesktop.h"
#include "OVIXSEMain.h"

#include "VOZ.Forms.Base.h"
#include "VOZ.Manager.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.MessageBox.h"

#include "UI.Actions.h"
#include "UI.Input.h"
#include "UI.Menus.h"

#include <algorithm>
#include <memory>

RTL_REGISTER_CLASS(TOVIXSEFormsEditorDialog);

namespace {

// Shown in the Master column of a form that has no master.
constexpr const char16_t* SNoMaster = u"-";
constexpr const char16_t* SNewForm = u"NewForm";

// The initialiser runs during static initialisation, so OVIXSEDialogs() has to be usable that
// early. The stored callback accepts a null owner and then opens the dialog without an owner
// window.
const bool GRegistered = [] {
    OVIXSEDialogs().Forms = [](TWinControl* AOwner) {
        TOVIXSEFormsEditorDialog::Execute(AOwner ? AOwner->Handle() : nullptr);
    };
    return true;
}();

// AList in the order of AOrder; forms AOrder lacks go last, in their order.
void SortByPositions(TVOZFormList* AList, TVOZFormList* AOrder)
{
    std::vector<TVOZBaseForm*> Sorted;
    for (Integer I = 0; I < AList->Count(); ++I)
        Sorted.push_back(AList->GetItem(I));
    const auto Position = [&](TVOZBaseForm* AForm) {
        // A form missing from AOrder gets AOrder's count, one past the last real index. All such
        // forms tie, and the stable sort keeps their relative order.
        const Integer Index = AOrder->IndexOf(static_cast<TObject*>(AForm));
        return Index < 0 ? AOrder->Count() : Index;
    };
    std::stable_sort(Sorted.begin(), Sorted.end(),
                     [&](TVOZBaseForm* A, TVOZBaseForm* B) { return Position(A) < Position(B); });
    for (Integer I = 0; I < Integer(Sorted.size()); ++I)
        if (const Integer At = AList->IndexOf(static_cast<TObject*>(Sorted[size_t(I)])); At != I)
            AList->Exchange(I, At);
}

} // namespace

void TOVIXSEFormsEditorDialog::Execute(HWND AOwner)
{
    const std::unique_ptr<TOVIXSEFormsEditorDialog> Dialog(TOVIXSEFormsEditorDialog::Create(AOwner));
    Dialog->Fill();
    (void)Dialog->RunModal();
}

void TOVIXSEFormsEditorDialog::AfterCreate()
{
    inherited::AfterCreate();
    SetUp(u"OVIXSEFormsEditorDialog", u"Forms", TFormBorderStyle::bsSingle, 440, 320);
    Padding()->SetAll(8);

    // The actions come before the buttons, which are linked to them below. UpdateActions then only
    // has to switch the actions.
    acEdit = TAction::Create(this);
    acEdit->SetName(u"acEdit");
    acEdit->SetCaption(u"Edit");
    acEdit->SetShortCut(ShortCut(VK_F2, {}));
    acEdit->SetOnExecute(TNotifyEvent(this, &TOVIXSEFormsEditorDialog::acEditExecute));
    acDelete = TAction::Create(this);
    acDelete->SetName(u"acDelete");
    acDelete->SetCaption(u"Delete");
    acDelete->SetShortCut(ShortCut(VK_DELETE, {}));
    acDelete->SetOnExecute(TNotifyEvent(this, &TOVIXSEFormsEditorDialog::acDeleteExecute));
    auto* Actions = TActionList::Create(this);
    Actions->SetName(u"alActions");
    for (TAction* Action : {acEdit, acDelete})
        Action->SetActionList(Actions);

    TZOLContainer* Footer = NewFooter(u"pnlFooter");
    btnClose = NewButton(Footer, u"btnClose", u"Close", mrOk, TAlign::alRight, true);
    btnClose->SetCancel(true);
    TZOLContainer* Commands = NewControl<TZOLContainer>(this, u"pnlCommands");
    Commands->SetBorders({});
    Commands->SetWidth(Scaled(108));
    Commands->SetAlign(TAlign::alRight);
    btnDelete = NewButton(Commands, u"btnDelete", {}, mrNone, TAlign::alTop);
    btnDelete->SetAction(acDelete);
    btnEdit = NewButton(Commands, u"btnEdit", {}, mrNone, TAlign::alTop);
    btnEdit->SetAction(acEdit);
    // Create has a plain click handler and no action, so UpdateActions leaves it alone and it
    // works with nothing selected.
    btnCreate = NewButton(Commands, u"btnCreate", u"Create", mrNone, TAlign::alTop);
    btnCreate->OnClick = TNotifyEvent(this, &TOVIXSEFormsEditorDialog::btnCreateClick);
    for (TZOLButton* Button : {btnCreate, btnEdit, btnDelete}) {
        Button->Margins()->SetTop(0);
        Button->Margins()->SetBottom(6);
    }

    lvTable = NewControl<TZOLTreeList>(this, u"lvTable");
    lvTable->SetAlign(TAlign::alClient);
    lvTable->Columns()->Add(u"Form")->SetWidth(Scaled(150));
    lvTable->Columns()->Add(u"Master")->SetWidth(Scaled(150));
    lvTable->OptionsSelection()->SetMultiSelect(true);
    lvTable->OptionsBehavior()->SetDragSorting(true);
    // Focus and selection can change separately in a multi-select list, so both events lead to the
    // same update.
    lvTable->SetOnFocusedNodeChanged(TNotifyEvent(this, &TOVIXSEFormsEditorDialog::lvTableChanged));
    lvTable->SetOnSelectionChanged(TNotifyEvent(this, &TOVIXSEFormsEditorDialog::lvTableChanged));
    lvTable->SetOnNodeDblClicked(
        TZOLTreeListNodeEvent(this, &TOVIXSEFormsEditorDialog::lvTableNodeDblClicked));
    lvTable->SetOnDragSorting(TNotifyEvent(this, &TOVIXSEFormsEditorDialog::lvTableDragSorting));
    SetFirstControl(lvTable);
}

// ---- The rows ----

void TOVIXSEFormsEditorDialog::Fill()
{
    // Read before the rows are deleted, because the focus is found through a row. Afterwards the
    // pointer only serves as a search key and is not dereferenced, so a form that no longer has a
    // row simply loses the focus.
    TVOZBaseForm* Focused = FocusedForm();
    TZOLTreeListSubClass* Tree = lvTable->SubClass();
    Tree->BeginUpdate();
    lvTable->RootNode()->DeleteChildren();
    for (TVOZBaseForm* Form : TOVIXSEFormsHelper::OwnForms()) {
        TVOZBaseForm* Master = Form->MasterForm();
        lvTable->RootNode()
            ->AddChildValues({Form->Name(), Master ? Master->Name() : UnicodeString(SNoMaster)})
            ->Data = Form;
    }
    Tree->EndUpdate();
    if (Focused)
        if (TZOLTreeListNode* Node = lvTable->RootNode()->FindByData(Focused, false))
            lvTable->SetFocusedNode(Node);
    // Sets the actions for the new rows, including the case of an empty list.
    UpdateActions();
}

std::vector<TVOZBaseForm*> TOVIXSEFormsEditorDialog::RowForms() const
{
    std::vector<TVOZBaseForm*> Result;
    TZOLTreeListNode* Root = lvTable->RootNode();
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
        Result.push_back(static_cast<TVOZBaseForm*>(Root->GetChild(I)->Data));
    return Result;
}

TVOZBaseForm* TOVIXSEFormsEditorDialog::FocusedForm() const
{
    TZOLTreeListNode* Node = lvTable->FocusedNode();
    return Node ? static_cast<TVOZBaseForm*>(Node->Data) : nullptr;
}

void TOVIXSEFormsEditorDialog::RefreshForms()
{
    // Without a main form or its desktop, only the list is refilled.
    if (TOVIXSEMainForm* Main = TOVIXSEMainForm::Instance(); Main && Main->Desktop())
        Main->Desktop()->RebuildForms();
    Fill();
}

void TOVIXSEFormsEditorDialog::UpdateActions()
{
    const bool Selected = lvTable->SubClass()->HasSelection();
    acEdit->SetEnabled(Selected);
    acDelete->SetEnabled(Selected);
}

// ---- Commands ----

void TOVIXSEFormsEditorDialog::EditFocused()
{
    // Edits the focused form alone, even when several rows are selected, and does nothing if there
    // is no selection. The list is refreshed only when the placement editor returns true.
    if (!lvTable->SubClass()->HasSelection()) return;
    if (TVOZBaseForm* Form = FocusedForm(); Form && TOVIXSEPlacementEditorForm::Execute(Form)) RefreshForms();
}

bool TOVIXSEFormsEditorDialog::DeleteSelected()
{
    const UnicodeString Question = Message(DeleteMessage, u"Delete the selected forms?");
    // The second button, Cancel, is the default, so a stray Enter does not delete anything.
    if (ShowMessageDialog(Handle(), Question, Caption(), MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) !=
        mrOk)
        return false;
    TZOLTreeListNodeList* Selection = lvTable->SubClass()->Selection();
    if (Selection->Count() == 0) return false;
    // Copied out because SelectNone below empties the selection.
    std::vector<TZOLTreeListNode*> Rows;
    for (Integer I = 0; I < Selection->Count(); ++I)
        Rows.push_back(Selection->Items(I));
    // Bottom row first: selected rows 1, 4 and 2 are handled as 4, 2, 1.
    std::sort(Rows.begin(), Rows.end(),
              [](TZOLTreeListNode* A, TZOLTreeListNode* B) { return A->GetIndex() > B->GetIndex(); });
    // The form pointers are taken while the nodes still exist, since DeleteChildren destroys them.
    std::vector<TVOZBaseForm*> Doomed;
    for (TZOLTreeListNode* Row : Rows)
        Doomed.push_back(static_cast<TVOZBaseForm*>(Row->Data));
    lvTable->SubClass()->SelectNone();
    // All rows go before the first form is deleted, so no row is left pointing at a destroyed form
    // while the deletions run. RefreshForms builds the remaining rows again.
    lvTable->RootNode()->DeleteChildren();
    for (TVOZBaseForm* Form : Doomed)
        TOVIXSEFormsHelper::DeleteForm(Form);
    RefreshForms();
    return true;
}

bool TOVIXSEFormsEditorDialog::CreateForm()
{
    UnicodeString Name = VOZManager()->GenerateName(SNewForm);
    const auto& Rename = OVIXSEDialogs().Rename;
    // The registered Rename callback takes precedence over the built-in name dialog. A false
    // result from either ends the method before any form is created.
    if (!(Rename ? Rename(this, Name) : TOVIXSEEditNameForm::Execute(Handle(), Name))) return false;
    (void)TOVIXSEFormsHelper::CreateForm(Name);
    RefreshForms();
    return true;
}

// Carries the row order over to the manager's form list. Only places held by own forms take the
// next row. With forms X, A, Y, B, where A and B are own, and rows B, A: place 1 takes B by
// swapping with place 3, giving X, B, Y, A, and place 3 then already holds A.
void TOVIXSEFormsEditorDialog::ApplyRowOrder()
{
    const std::vector<TVOZBaseForm*> Rows = RowForms();
    TVOZFormList* Forms = VOZManager()->Forms();
    TComponentList* Own = VOZManager()->OwnedScenes();
    size_t Next = 0;
    // Exchanges keep the other forms where they are: both places always hold own forms.
    for (Integer I = 0; I < Forms->Count() && Next < Rows.size(); ++I)
        if (Own->IndexOf(Forms->GetItem(I)) >= 0)
            if (const Integer At = Forms->IndexOf(static_cast<TObject*>(Rows[Next++])); At != I && At >= 0)
                Forms->Exchange(I, At);
    // Runs after the main list is final, because that list is the order by which each form's
    // dependents are sorted.
    for (Integer I = 0; I < Forms->Count(); ++I)
        SortByPositions(Forms->GetItem(I)->DependentForms(), Forms);
}

void TOVIXSEFormsEditorDialog::acEditExecute(TObject*)
{
    EditFocused();
}

void TOVIXSEFormsEditorDialog::acDeleteExecute(TObject*)
{
    (void)DeleteSelected();
}

void TOVIXSEFormsEditorDialog::btnCreateClick(TObject*)
{
    (void)CreateForm();
}

void TOVIXSEFormsEditorDialog::lvTableChanged(TObject*)
{
    UpdateActions();
}

void TOVIXSEFormsEditorDialog::lvTableNodeDblClicked(TObject*, TZOLTreeListNode*)
{
    EditFocused();
}

void TOVIXSEFormsEditorDialog::lvTableDragSorting(TObject*)
{
    // The new order must reach the form list before the refresh, which discards the dragged rows
    // and would lose it.
    ApplyRowOrder();
    RefreshForms();
}
