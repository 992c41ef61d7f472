/*
 * Moves a skin control or a layout item under another parent that the user picks in a tree.
 * Execute wraps the object in the adapter for its kind, Load asks that adapter about each object
 * of each layout, and the choice goes back through the adapter's SetParent once the dialog has
 * closed with OK. A node's Data holds the object it stands for. The form roots hold none, and this
 * is what keeps them from being chosen.
 */
#include "OVIXSE.Dialogs.ParentEditor.h"

#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSEDesignDesktop.h"

#include "VOZ.Controls.h"
#include "VOZ.Layout.h"
#include "VOZ.Manager.h"

#include "ZOL.UI.Controls.Buttons.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Dialogs.Strings.h"
#include "ZOL.UI.Resources.h"

#include "UI.Input.h"

#include <memory>

RTL_REGISTER_CLASS(TOVIXSEParentPropertyCustomAdapter);
RTL_REGISTER_CLASS(TOVIXSEParentPropertyControlAdapter);
RTL_REGISTER_CLASS(TOVIXSEParentPropertyLayoutItemAdapter);
RTL_REGISTER_CLASS(TOVIXSEParentEditorForm);

namespace {

// The constant exists for its initialiser, which puts the dialog into the registry's ChangeParent
// entry at program start.
const bool GRegistered = [] {
    OVIXSEDialogs().ChangeParent = [](TWinControl* AOwner, TObject* AObject) {
        return TOVIXSEParentEditorForm::Execute(AOwner ? AOwner->Handle() : nullptr, AObject);
    };
    return true;
}();

} // namespace

// ---- Adapters ----

bool TOVIXSEParentPropertyControlAdapter::CanBeParent(TObject* AObject)
{
    // The unchecked cast relies on Execute, which makes this adapter only for an object that
    // passed the dynamic_cast to TVOZControl.
    auto* Control = static_cast<TVOZControl*>(FObject);
    // The current parent is accepted before CanSetParent is asked, so it gets a node that Load can
    // focus. The test for nil keeps a control without a parent from matching a nil AObject.
    if (AObject && AObject == Control->Parent()) return true;
    auto* Item = dynamic_cast<TVOZCustomVisualItem*>(AObject);
    return Item && Control->CanSetParent(Item);
}

TObject* TOVIXSEParentPropertyControlAdapter::GetParent()
{
    return static_cast<TVOZControl*>(FObject)->Parent();
}

void TOVIXSEParentPropertyControlAdapter::SetParent(TObject* AObject)
{
    static_cast<TVOZControl*>(FObject)->SetParent(dynamic_cast<TVOZCustomVisualItem*>(AObject));
}

bool TOVIXSEParentPropertyLayoutItemAdapter::CanBeParent(TObject* AObject)
{
    auto* Item = static_cast<TVOZLayoutCustomItem*>(FObject);
    if (AObject && AObject == Item->Parent()) return true;
    // Candidates are narrowed to layout items, so a control that holds other controls gets no node
    // of its own here unless it is one.
    auto* Candidate = dynamic_cast<TVOZLayoutCustomItem*>(AObject);
    return Candidate && Item->CanSetParent(Candidate);
}

TObject* TOVIXSEParentPropertyLayoutItemAdapter::GetParent()
{
    return static_cast<TVOZLayoutCustomItem*>(FObject)->Parent();
}

void TOVIXSEParentPropertyLayoutItemAdapter::SetParent(TObject* AObject)
{
    static_cast<TVOZLayoutCustomItem*>(FObject)->SetParent(dynamic_cast<TVOZLayoutCustomItem*>(AObject));
}

// ---- The dialog ----

bool TOVIXSEParentEditorForm::Execute(HWND AOwner, TObject* AObject)
{
    // The interface pointer keeps the adapter alive past Load, as it is needed again for
    // SetParent.
    TInterfacePtr<IOVIXSEParentPropertyCustomAdapter> Adapter;
    if (dynamic_cast<TVOZControl*>(AObject))
        Adapter = TOVIXSEParentPropertyControlAdapter::Create(AObject);
    else if (dynamic_cast<TVOZLayoutCustomItem*>(AObject))
        Adapter = TOVIXSEParentPropertyLayoutItemAdapter::Create(AObject);
    else
        return false;
    const std::unique_ptr<TOVIXSEParentEditorForm> Dialog(TOVIXSEParentEditorForm::Create(AOwner));
    Dialog->Load(Adapter.get());
    // The focused object is read while the dialog and its nodes still exist. Closing without OK
    // gives nil and moves nothing.
    TObject* Parent = Dialog->RunModal() ? Dialog->FocusedObject() : nullptr;
    if (!Parent) return false;
    Adapter->SetParent(Parent);
    return true;
}

void TOVIXSEParentEditorForm::AfterCreate()
{
    inherited::AfterCreate();
    SetUp(u"OVIXSEParentEditorForm", u"Change Parent...", TFormBorderStyle::bsSingle, 320, 400);
    Padding()->SetAll(8);

    TZOLContainer* Footer = NewFooter(u"pnlFooter");
    btnCancel =
        NewButton(Footer, u"btnCancel", TZOLDialogsStrs::Button(TZOLDialogButton::dbCancel), mrCancel);
    btnOk = NewButton(Footer, u"btnOk", TZOLDialogsStrs::Button(TZOLDialogButton::dbOK), mrOk,
                      TAlign::alRight, true);
    // Both buttons are aligned right. Left 0 puts OK before Cancel, which was made first.
    btnOk->SetLeft(0);

    tvParents = NewControl<TZOLTreeList>(this, u"tvParents");
    tvParents->SetAlign(TAlign::alClient);
    tvParents->Columns()->Add(u"");
    tvParents->OptionsView()->Columns()->SetVisible(false);
    tvParents->OptionsView()->Columns()->SetAutoWidth(true);
    tvParents->OptionsView()->Nodes()->SetGridLines({});
    tvParents->SetOnFocusedNodeChanged(
        TNotifyEvent(this, &TOVIXSEParentEditorForm::tvParentsFocusedNodeChanged));
    tvParents->SetOnNodeDblClicked(
        TZOLTreeListNodeEvent(this, &TOVIXSEParentEditorForm::tvParentsNodeDblClicked));
    tvParents->SetOnGetNodeCellStyle(
        TZOLTreeListGetNodeCellStyleEvent(this, &TOVIXSEParentEditorForm::tvParentsGetNodeCellStyle));
    tvParents->OnKeyDown = TKeyEvent(this, &TOVIXSEParentEditorForm::tvParentsKeyDown);
    SetFirstControl(tvParents);
}

void TOVIXSEParentEditorForm::Load(IOVIXSEParentPropertyCustomAdapter* AAdapter)
{
    TZOLTreeListSubClass* Tree = tvParents->SubClass();
    Tree->BeginUpdate();
    // Removing the old nodes lets Load run again without doubling the tree.
    tvParents->RootNode()->DeleteChildren();
    for (TVOZLayout* Layout : VOZManager()->Layouts()) {
        TComponent* Form = Layout->GetForm();
        // A layout without a form still gets a root, with an empty name.
        TZOLTreeListNode* Root =
            tvParents->RootNode()->AddChildValues({Form ? Form->Name() : UnicodeString()});
        AddObject(AAdapter, Layout, Root);
    }
    Tree->EndUpdate();
    tvParents->RootNode()->ExpandCollapseChildren(true, true);
    // An object without a parent, or with one that has no node, leaves the focus as the tree has
    // it.
    if (TObject* Parent = AAdapter->GetParent())
        if (TZOLTreeListNode* Node = tvParents->RootNode()->FindByData(Parent, true))
            tvParents->SetFocusedNode(Node);
    // Called directly so that the OK button is right even when no focus change was reported.
    tvParentsFocusedNodeChanged(tvParents);
}

// Walks the object tree depth first and adds a node for each object the adapter accepts. The walk
// also goes below refused objects, as an acceptable parent may lie deeper.
void TOVIXSEParentEditorForm::AddObject(IOVIXSEParentPropertyCustomAdapter* AAdapter, TObject* AObject,
                                        TZOLTreeListNode* ANode)
{
    if (AAdapter->CanBeParent(AObject)) {
        // From here ANode is the object's own node, so its children go under it. Below a refused
        // object ANode stays the caller's: if a form's layout is refused but a group in it is
        // accepted, the group stands directly under the form.
        ANode = ANode->AddChildValues({TOVIXSEDesignDesktopHelper::GetDisplayName(AObject)});
        ANode->Data = AObject;
    }
    if (auto* Item = dynamic_cast<TVOZLayoutCustomItem*>(AObject))
        for (Integer I = 0; I < Item->GetCount(); ++I)
            AddObject(AAdapter, Item->GetItem(I), ANode);
    // Not an alternative to the branch above: an object that is both a layout item and a control
    // container has both kinds of children visited.
    if (const auto Container = zoGetInterface<IVOZControlContainer>(AObject)) {
        TVOZControls* Controls = Container->GetControls();
        for (Integer I = 0; I < Controls->Count(); ++I)
            AddObject(AAdapter, Controls->GetItem(I), ANode);
    }
}

TObject* TOVIXSEParentEditorForm::FocusedObject() const
{
    TZOLTreeListNode* Node = tvParents->FocusedNode();
    return Node ? static_cast<TObject*>(Node->Data) : nullptr;
}

void TOVIXSEParentEditorForm::Confirm()
{
    // Double click and Enter do not pass through the OK button, so the rule that disables it is
    // tested again here: on a form root nothing happens.
    if (FocusedObject()) SetModalResult(mrOk);
}

void TOVIXSEParentEditorForm::tvParentsFocusedNodeChanged(TObject*)
{
    btnOk->SetEnabled(FocusedObject() != nullptr);
}

void TOVIXSEParentEditorForm::tvParentsNodeDblClicked(TObject*, TZOLTreeListNode*)
{
    Confirm();
}

void TOVIXSEParentEditorForm::tvParentsKeyDown(TObject*, Word& Key, TShiftState)
{
    if (Key != VK_RETURN) return;
    // Zero marks the key as handled, so nothing acts on Enter a second time.
    Key = 0;
    Confirm();
}

void TOVIXSEParentEditorForm::tvParentsGetNodeCellStyle(TObject*, TZOLTreeListNode* ANode,
                                                        TZOLTreeListColumn*, TFontStyles& AFontStyles,
                                                        TAlignment&)
{
    // Only the form roots have no Data, so they alone are bold.
    if (!ANode->Data) AFontStyles.Include(TFontStyle::fsBold);
}
