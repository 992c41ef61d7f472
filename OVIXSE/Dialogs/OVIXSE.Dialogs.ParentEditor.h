#pragma once

// The change parent dialog: the skin's forms as roots, each with the containers of its layout tree that
// may take the edited object (a skin control or a layout item); the object's current parent is focused,
// and OK moves the object under the focused container. GUI thread only.

#include "OVIXSE.Dialogs.ModalForm.h"

#include "RTL.Interfaces.h"

class TZOLButton;
class TZOLTreeList;
class TZOLTreeListColumn;
class TZOLTreeListNode;

// What the dialog asks of the edited object.
struct IOVIXSEParentPropertyCustomAdapter : public IInterface
{
    RTL_INTERFACE(IOVIXSEParentPropertyCustomAdapter, IInterface, "{5C0E7B1D-93A4-4F62-8E1B-2D7A6C40F915}")
    [[nodiscard]] virtual bool CanBeParent(TObject* AObject) = 0;
    [[nodiscard]] virtual TObject* GetParent() = 0;
    virtual void SetParent(TObject* AObject) = 0;
};

// Holds the edited object, which it does not own.
class TOVIXSEParentPropertyCustomAdapter
    : public TImplements<TInterfacedObject, IOVIXSEParentPropertyCustomAdapter>
{
    RTL_CLASS(TOVIXSEParentPropertyCustomAdapter, TInterfacedObject)
public:
    using TVirtualConstructor = TConstructorArgs<TObject*>;
    explicit TOVIXSEParentPropertyCustomAdapter(TObject* AObject) : FObject(AObject) {}

protected:
    TObject* FObject;
};

// A skin control: the current parent, or what the control's own parent test accepts.
class TOVIXSEParentPropertyControlAdapter final : public TOVIXSEParentPropertyCustomAdapter
{
    RTL_CLASS(TOVIXSEParentPropertyControlAdapter, TOVIXSEParentPropertyCustomAdapter)
public:
    using TOVIXSEParentPropertyCustomAdapter::TOVIXSEParentPropertyCustomAdapter;
    [[nodiscard]] bool CanBeParent(TObject* AObject) override;
    [[nodiscard]] TObject* GetParent() override;
    void SetParent(TObject* AObject) override;
};

// A layout item: the current parent, or a layout item that the item's own parent test accepts.
class TOVIXSEParentPropertyLayoutItemAdapter final : public TOVIXSEParentPropertyCustomAdapter
{
    RTL_CLASS(TOVIXSEParentPropertyLayoutItemAdapter, TOVIXSEParentPropertyCustomAdapter)
public:
    using TOVIXSEParentPropertyCustomAdapter::TOVIXSEParentPropertyCustomAdapter;
    [[nodiscard]] bool CanBeParent(TObject* AObject) override;
    [[nodiscard]] TObject* GetParent() override;
    void SetParent(TObject* AObject) override;
};

class TOVIXSEParentEditorForm final : public TOVIXSEModalForm
{
    RTL_CLASS(TOVIXSEParentEditorForm, TOVIXSEModalForm)
public:
    using TOVIXSEModalForm::TOVIXSEModalForm;

    // False at once for an object that is neither a skin control nor a layout item; else true when the
    // object was moved.
    static bool Execute(HWND AOwner, TObject* AObject);

    // Fills the tree for the adapter and focuses its current parent.
    void Load(IOVIXSEParentPropertyCustomAdapter* AAdapter);
    // The object of the focused node, or nil.
    [[nodiscard]] TObject* FocusedObject() const;

    // The components, named as their fields.
    TZOLTreeList* tvParents = nullptr;
    TZOLButton* btnCancel = nullptr;
    TZOLButton* btnOk = nullptr;

protected:
    void AfterCreate() override;

private:
    void AddObject(IOVIXSEParentPropertyCustomAdapter* AAdapter, TObject* AObject, TZOLTreeListNode* ANode);
    void Confirm();
    void tvParentsFocusedNodeChanged(TObject* Sender);
    void tvParentsNodeDblClicked(TObject* Sender, TZOLTreeListNode* ANode);
    void tvParentsKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void tvParentsGetNodeCellStyle(TObject* Sender, TZOLTreeListNode* ANode, TZOLTreeListColumn* AColumn,
                                   TFontStyles& AFontStyles, TAlignment& ATextAlignment);
};
