#pragma once

// The tree list as plug-ins see it: the control's adapter and the adapters of its columns, groups and
// nodes. The object adapters have no events handler; the adapters map makes one per object the first
// time plug-in code asks for it, and once the object is gone its methods answer E_HANDLE. An object that
// does not exist (the root's parent, a sibling past either end) is E_NOINTERFACE; an index out of range
// is E_UNEXPECTED.

#include "OVIX.CardView.h"
#include "OVIX.UI.Controls.h"

class TZOLCustomTreeList;
class TZOLIniFile;
class TZOLTreeListSubClass;
class TOVIXCardView;
class TZOLTreeListColumn;
class TZOLTreeListGroup;
class TZOLTreeListNode;

// ---- Plug-in interfaces ----

struct IOVIXUITreeListColumn : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUITreeListColumn, IOVIXPropertyList, IID_IOVIXUITreeListColumn)
};

struct IOVIXUITreeListGroup : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUITreeListGroup, IOVIXPropertyList, IID_IOVIXUITreeListGroup)
    virtual HRESULT GetNode(Integer AIndex, const TGUID& AIID, void** ANode) = 0;
    // -1 when the group cannot be reached.
    virtual Integer GetNodeCount() = 0;
};

struct IOVIXUITreeListNode : public IOVIXPropertyList
{
    RTL_INTERFACE(IOVIXUITreeListNode, IOVIXPropertyList, IID_IOVIXUITreeListNode)
    virtual HRESULT Add(IOVIXUITreeListNode** ANode) = 0;
    virtual HRESULT ClearChildren() = 0;
    // E_FAIL when no child (or descendant, with ARecursive non-zero) matches.
    virtual HRESULT FindByTag(Int64 ATag, Integer ARecursive, const TGUID& AIID, void** ANode) = 0;
    virtual HRESULT FindByValue(Integer AColumnIndex, IOVIXString* AValue, Integer ARecursive, const TGUID& AIID,
                                void** ANode) = 0;
    // 0 and up a child; -1 the parent, -2 the next sibling, -3 the previous one.
    virtual HRESULT Get(Integer AIndex, const TGUID& AIID, void** ANode) = 0;
    // The children, loaded on demand first; -1 when the node cannot be reached.
    virtual Integer GetCount() = 0;
    virtual HRESULT ClearValues() = 0;
    virtual HRESULT GetValue(Integer AColumnIndex, IOVIXString** AValue) = 0;
    virtual HRESULT SetValue(Integer AColumnIndex, IOVIXString* AValue) = 0;
    virtual HRESULT GetGroup(const TGUID& AIID, void** AGroup) = 0;
};

struct IOVIXUITreeList : public IOVIXUIWinControl
{
    RTL_INTERFACE(IOVIXUITreeList, IOVIXUIWinControl, IID_IOVIXUITreeList)
    // A column with an empty caption.
    virtual HRESULT AddColumn(const TGUID& AIID, void** AColumn) = 0;
    virtual HRESULT ClearColumns() = 0;
    virtual HRESULT DeleteColumn(Integer AIndex) = 0;
    virtual HRESULT GetColumn(Integer AIndex, const TGUID& AIID, void** AColumn) = 0;
    // -1 when the list cannot be reached.
    virtual Integer GetColumnCount() = 0;
    // Selection and focus cleared, every node deleted, the groups emptied.
    virtual HRESULT Clear() = 0;
    // Frees the column, group or node behind the plug-in object at once.
    virtual HRESULT Delete(IInterface* AObject) = 0;
    // The first-column values from the top level down to the node, each followed by "\"; "" for the root.
    virtual HRESULT GetPath(IInterface* ANode, IOVIXString** APath) = 0;
    virtual HRESULT GetRootNode(const TGUID& AIID, void** ANode) = 0;
    // Scrolls so that the node is the top row; MakeVisible by the least amount that shows it.
    virtual HRESULT MakeTop(IInterface* ANode) = 0;
    virtual HRESULT MakeVisible(IInterface* ANode) = 0;
    // Parts end with "\\" or "/" and match without regard to case; the deepest match is focused, none
    // when the first part matches nothing.
    virtual HRESULT SetPath(IOVIXString* APath) = 0;
    virtual HRESULT GetVisibleNode(Integer AIndex, const TGUID& AIID, void** ANode) = 0;
    virtual Integer GetVisibleNodeCount() = 0;
    // When there is a selection and the list allows deletion, inside one update.
    virtual HRESULT DeleteSelected() = 0;
    virtual HRESULT SelectAll() = 0;
    virtual HRESULT SelectNone() = 0;
    // The group or column for their ids, else the focused node (a focused group's first node, else the
    // first selected one).
    virtual HRESULT GetFocused(const TGUID& AIID, void** AObject) = 0;
    // A column, group or node of this list; other objects are ignored.
    virtual HRESULT SetFocused(IInterface* AObject) = 0;
    virtual HRESULT GetSelected(Integer AIndex, const TGUID& AIID, void** ANode) = 0;
    virtual Integer GetSelectedCount() = 0;
    // The cell of the open in-place editor (the row is its display position); E_FAIL without one.
    virtual HRESULT GetEditingCell(Integer* AColumnIndex, Integer* ARowIndex) = 0;
    // Edits the focused node's cell in the column, when editing is on and a node is focused.
    virtual HRESULT StartEditing(IInterface* AColumn) = 0;
    // Closes the editor without applying its value.
    virtual HRESULT StopEditing() = 0;
    // Adds the column to the group-by list (emptied first when AResetPrevious is non-zero) and regroups.
    virtual HRESULT GroupBy(IInterface* AColumn, Integer AResetPrevious) = 0;
    virtual HRESULT GetGroup(Integer AIndex, const TGUID& AIID, void** AGroup) = 0;
    virtual Integer GetGroupCount() = 0;
    virtual HRESULT Regroup() = 0;
    virtual HRESULT GroupByReset() = 0;
    virtual HRESULT SortByReset() = 0;
    virtual HRESULT Resort() = 0;
    // ADirection 0: the column's next one in the cycle not sorted, ascending, descending; 2 descending;
    // anything else ascending.
    virtual HRESULT Sort(IInterface* AColumn, Integer ADirection, Integer AResetPrevious) = 0;
    // The column layout in the settings file behind AConfig: AKey is 'Section\Name' (or 'Section' with an
    // empty name) and the value is Name + ".ColumnsData". An empty section or name does nothing; a
    // configuration that is no settings file gives E_UNEXPECTED.
    virtual HRESULT ConfigLoad(IOVIXConfig* AConfig, IOVIXString* AKey) = 0;
    virtual HRESULT ConfigSave(IOVIXConfig* AConfig, IOVIXString* AKey) = 0;
};

// ---- Events ----
//
// Asked of the events handler at each firing. Sender is the list's IOVIXUITreeList face (a card view's
// IOVIXUICardView face); nodes, columns and items are their adapters. Booleans are -1 (true) or 0. A
// handler that raises leaves the list drawing and editing as without a handler.

struct IOVIXUITreeListEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUITreeListEvents, IInterface, IID_IOVIXUITreeListEvents)
    // The list still handles the click itself.
    virtual void OnColumnClick(IInterface* ASender, Integer AColumnIndex) = 0;
    virtual void OnFocusedColumnChanged(IInterface* ASender) = 0;
    virtual void OnFocusedNodeChanged(IInterface* ASender) = 0;
    virtual void OnNodeChecked(IInterface* ASender, IInterface* ANode) = 0;
    virtual void OnNodeDblClicked(IInterface* ASender, IInterface* ANode) = 0;
    virtual void OnSelectionChanged(IInterface* ASender) = 0;
    virtual void OnSorted(IInterface* ASender) = 0;
    // The list's layout was rebuilt.
    virtual void OnStructChanged(IInterface* ASender) = 0;
};

struct IOVIXUITreeListDeletionEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUITreeListDeletionEvents, IInterface, IID_IOVIXUITreeListDeletionEvents)
    // Before the selected nodes are deleted; AAllow comes in as the list's own answer.
    virtual void OnCanDelete(IInterface* ASender, Integer& AAllow) = 0;
};

// ADC and R are the list's painting surface, valid only during the call. AHandled non-zero leaves the
// list's own drawing out. AColor is a system colour value; what comes back is drawn opaque.
struct IOVIXUITreeListDrawEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUITreeListDrawEvents, IInterface, IID_IOVIXUITreeListDrawEvents)
    virtual void OnCustomDrawNode(IInterface* ASender, HDC__* ADC, const TRect& R, IInterface* ANode,
                                  Integer& AHandled) = 0;
    virtual void OnCustomDrawNodeCell(IInterface* ASender, HDC__* ADC, const TRect& R, IInterface* ANode,
                                      IInterface* AColumn, Integer& AHandled) = 0;
    virtual void OnGetNodeBackground(IInterface* ASender, IInterface* ANode, Integer& AColor) = 0;
};

struct IOVIXUITreeListEditEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUITreeListEditEvents, IInterface, IID_IOVIXUITreeListEditEvents)
    // Before the in-place editor opens; AAllow 0 keeps it closed.
    virtual void OnEditing(IInterface* ASender, IInterface* ANode, Integer AColumnIndex, Integer& AAllow) = 0;
    // Before the edited text is stored. AValue holds a reference; a handler that replaces the string
    // releases the old one and stores the new one with a reference. What it holds then is stored.
    virtual void OnEdited(IInterface* ASender, IInterface* ANode, Integer AColumnIndex, IOVIXString** AValue) = 0;
};

// Modes: 0 after the node, 1 before it, 2 into it.
struct IOVIXUITreeListDragSortingEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUITreeListDragSortingEvents, IInterface, IID_IOVIXUITreeListDragSortingEvents)
    // After the list reordered nodes; IOVIXUITreeListEvents.OnSorted follows.
    virtual void OnDragSorting(IInterface* ASender) = 0;
    virtual void OnDragSortingNodeOver(IInterface* ASender, IInterface* ANode, Integer AMode, Integer& AAllow) = 0;
};

// IOVIXUICardView has the table of IOVIXUITreeList and IOVIXUICardViewItem that of IOVIXUITreeListNode.
struct IOVIXUICardViewEvents : public IInterface
{
    RTL_INTERFACE(IOVIXUICardViewEvents, IInterface, IID_IOVIXUICardViewEvents)
    // The item's settings button was clicked.
    virtual void OnItemSettings(IInterface* ASender, IInterface* AItem) = 0;
};

// ---- The object adapters ----

// Over an existing column, group or node; no events handler, does not own the object.
class TOVIXUITreeListCustomAdapter : public TOVIXUIComponent
{
    RTL_CLASS(TOVIXUITreeListCustomAdapter, TOVIXUIComponent)
public:
    explicit TOVIXUITreeListCustomAdapter(TObject* AObject);
    void AfterConstruction() override;

protected:
    // The work on the object inside the access check and the exception barrier.
    template <class TCall> HRESULT OnObject(TCall&& ACall);

private:
    TObject* FTarget;
};

// 1 CanResize, 2 Caption, 3 DrawIndex, 4 ImageIndex, 5 Index, 6 TextAlign, 7 TextVisible, 8 Visible, 9 Width.
class TOVIXUITreeListColumn final
    : public TOVIXPropertyListOf<TOVIXUITreeListCustomAdapter, IOVIXUITreeListColumn>
{
    RTL_CLASS(TOVIXUITreeListColumn, TOVIXUITreeListCustomAdapter)
public:
    using TOVIXPropertyListOf::TOVIXPropertyListOf;

protected:
    void MapProperties() override;
};

// 1 Caption, 2 CheckBoxState, 3 Expanded, 4 Index, 5 Selected.
class TOVIXUITreeListGroup final : public TOVIXPropertyListOf<TOVIXUITreeListCustomAdapter, IOVIXUITreeListGroup>
{
    RTL_CLASS(TOVIXUITreeListGroup, TOVIXUITreeListCustomAdapter)
public:
    using TOVIXPropertyListOf::TOVIXPropertyListOf;

    [[nodiscard]] TZOLTreeListGroup* Group();

    HRESULT GetNode(Integer AIndex, const TGUID& AIID, void** ANode) override;
    Integer GetNodeCount() override;

    // Published for the ids: the group publishes none of its own.
    [[nodiscard]] UnicodeString Caption();
    [[nodiscard]] Integer CheckBoxState();
    void SetCheckBoxState(Integer AValue);
    [[nodiscard]] bool Expanded();
    void SetExpanded(bool AValue);
    [[nodiscard]] Integer Index();
    [[nodiscard]] bool Selected();
    void SetSelected(bool AValue);

protected:
    void MapProperties() override;
};

// Ids in code: 0 the display position (-1 when not shown), 1 Enabled (a disabled node draws disabled), 2
// Checked (through the check logic), 3 HasChildren (loads them first), 4 Expanded, 5 ImageIndex, 6 Index
// (setting it moves the node), 7 Level (0 for the root's children), 8 Selected, 9 Tag (64 bits).
class TOVIXUITreeListNode : public TOVIXPropertyListOf<TOVIXUITreeListCustomAdapter, IOVIXUITreeListNode>
{
    RTL_CLASS(TOVIXUITreeListNode, TOVIXUITreeListCustomAdapter)
public:
    using TOVIXPropertyListOf::TOVIXPropertyListOf;

    [[nodiscard]] TZOLTreeListNode* Node();

    HRESULT Add(IOVIXUITreeListNode** ANode) override;
    HRESULT ClearChildren() override;
    HRESULT FindByTag(Int64 ATag, Integer ARecursive, const TGUID& AIID, void** ANode) override;
    HRESULT FindByValue(Integer AColumnIndex, IOVIXString* AValue, Integer ARecursive, const TGUID& AIID,
                        void** ANode) override;
    HRESULT Get(Integer AIndex, const TGUID& AIID, void** ANode) override;
    Integer GetCount() override;
    HRESULT ClearValues() override;
    HRESULT GetValue(Integer AColumnIndex, IOVIXString** AValue) override;
    HRESULT SetValue(Integer AColumnIndex, IOVIXString* AValue) override;
    HRESULT GetGroup(const TGUID& AIID, void** AGroup) override;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
};

// ---- The control ----

// 31-46 and 50-60 on the tree list's option objects. BeginUpdate and EndUpdate are the tree list's own.
// The drop hooks are cleared: plug-in tree lists take part in no drag and drop between controls.
class TOVIXUITreeList : public TOVIXUIWinControlOf<TOVIXUIWinControl, IOVIXUITreeList>
{
    RTL_CLASS(TOVIXUITreeList, TOVIXUIWinControl)
public:
    using TOVIXUIWinControlOf::TOVIXUIWinControlOf;

    [[nodiscard]] TZOLCustomTreeList* TreeList();
    IInterface* Sender() override { return static_cast<IOVIXUITreeList*>(this); }

    HRESULT AddColumn(const TGUID& AIID, void** AColumn) override;
    HRESULT ClearColumns() override;
    HRESULT DeleteColumn(Integer AIndex) override;
    HRESULT GetColumn(Integer AIndex, const TGUID& AIID, void** AColumn) override;
    Integer GetColumnCount() override;
    HRESULT Clear() override;
    HRESULT Delete(IInterface* AObject) override;
    HRESULT GetPath(IInterface* ANode, IOVIXString** APath) override;
    HRESULT GetRootNode(const TGUID& AIID, void** ANode) override;
    HRESULT MakeTop(IInterface* ANode) override;
    HRESULT MakeVisible(IInterface* ANode) override;
    HRESULT SetPath(IOVIXString* APath) override;
    HRESULT GetVisibleNode(Integer AIndex, const TGUID& AIID, void** ANode) override;
    Integer GetVisibleNodeCount() override;
    HRESULT DeleteSelected() override;
    HRESULT SelectAll() override;
    HRESULT SelectNone() override;
    HRESULT GetFocused(const TGUID& AIID, void** AObject) override;
    HRESULT SetFocused(IInterface* AObject) override;
    HRESULT GetSelected(Integer AIndex, const TGUID& AIID, void** ANode) override;
    Integer GetSelectedCount() override;
    HRESULT GetEditingCell(Integer* AColumnIndex, Integer* ARowIndex) override;
    HRESULT StartEditing(IInterface* AColumn) override;
    HRESULT StopEditing() override;
    HRESULT GroupBy(IInterface* AColumn, Integer AResetPrevious) override;
    HRESULT GetGroup(Integer AIndex, const TGUID& AIID, void** AGroup) override;
    Integer GetGroupCount() override;
    HRESULT Regroup() override;
    HRESULT GroupByReset() override;
    HRESULT SortByReset() override;
    HRESULT Resort() override;
    HRESULT Sort(IInterface* AColumn, Integer ADirection, Integer AResetPrevious) override;
    HRESULT ConfigLoad(IOVIXConfig* AConfig, IOVIXString* AKey) override;
    HRESULT ConfigSave(IOVIXConfig* AConfig, IOVIXString* AKey) override;

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;

private:
    // Event hooks
    template <void (IOVIXUITreeListEvents::*AEvent)(IInterface*)> void Notify(TObject* Sender);
    template <void (IOVIXUITreeListEvents::*AEvent)(IInterface*, IInterface*)>
    void NotifyNode(TObject* Sender, TZOLTreeListNode* ANode);
    void ColumnClick(TObject* Sender, Integer AIndex, bool& AHandled);
    void CanDeleteSelected(TObject* Sender, bool& AAllow);
    void CustomDrawNode(TObject* Sender, TCanvas* ACanvas, const TRect& R, TZOLTreeListNode* ANode, bool& AHandled);
    void CustomDrawNodeCell(TObject* Sender, TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData, bool& AHandled);
    void GetNodeBackground(TObject* Sender, TZOLTreeListNode* ANode, TAlphaColor& AColor);
    TComponent* EditCreate(TObject* Sender, const TZOLInplaceInfo& AParams, bool& AHandled);
    void Editing(TObject* Sender, Integer AColumnIndex, Integer ARowIndex, UnicodeString& AValue);
    void DragSorting(TObject* Sender);
    void DragSortingNodeOver(TObject* Sender, TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode,
                             bool& AAllowed);

    template <class TCall> HRESULT OnList(TCall&& ACall);
    // ACall(list, item) for a node or column of this list; E_INVALIDARG for any other object.
    template <class TItem, class TCall> HRESULT OnItem(IInterface* AItem, TCall&& ACall);
    using TConfigMethod = void (TZOLTreeListSubClass::*)(TZOLIniFile*, const UnicodeString&, const UnicodeString&);
    // The list's method with the settings file, the section and the name, unless there is nothing to do.
    HRESULT OnConfig(IOVIXConfig* AConfig, IOVIXString* AKey, TConfigMethod AMethod);
};

// ---- The card view ----

// The node class of plug-in card views; changing a flag repaints the card.
class TOVIXUICardViewItemImpl final : public TOVIXCardViewItem
{
    RTL_CLASS(TOVIXUICardViewItemImpl, TOVIXCardViewItem)
public:
    using TOVIXCardViewItem::TOVIXCardViewItem;

    // Published
    void SetAllowDeleteAndRepaint(bool AValue);
    void SetSettingsButtonAndRepaint(bool AValue);
};

// The node's ids and 20 AllowDelete, 22 SettingsButton, 21 the picture: read as a new image container
// (nil without a picture), set from what an image container takes (a container, an image, nil to clear);
// any other object is E_INVALIDARG. Answers IOVIXUICardViewItem with its node face.
class TOVIXUICardViewItem final : public TOVIXUITreeListNode
{
    RTL_CLASS(TOVIXUICardViewItem, TOVIXUITreeListNode)
public:
    using TOVIXUITreeListNode::TOVIXUITreeListNode;

    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;
    HRESULT GetValueAsObject(Integer APropertyID, const TGUID& AIID, void** AValue) override;

protected:
    void MapProperties() override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    [[nodiscard]] TOVIXUICardViewItemImpl* Item() { return static_cast<TOVIXUICardViewItemImpl*>(Node()); }
};

// The tree list's ids and 91 CellWidth, 92 GlyphFrame, 94 SettingsButton, 93 GlyphSize (width in the low
// 16 bits, height in the high ones). Its nodes are TOVIXUICardViewItemImpl; a settings button click
// reaches IOVIXUICardViewEvents.OnItemSettings. Answers IOVIXUICardView with its tree-list face.
class TOVIXUICardView final : public TOVIXUITreeList
{
    RTL_CLASS(TOVIXUICardView, TOVIXUITreeList)
public:
    using TOVIXUITreeList::TOVIXUITreeList;

    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;

    // Published
    [[nodiscard]] Integer GlyphSize();
    void SetGlyphSize(Integer AValue);

protected:
    TComponent* CreateComponent(TComponent* AOwner) override;
    void MapProperties() override;
    void BindEvents() override;
    void UnbindEvents() override;

private:
    [[nodiscard]] TOVIXCardView* CardView();
    void GetNodeClass(TObject* Sender, TZOLTreeListNodeClass& AClass);
    void NodeSettings(TObject* Sender, TOVIXCardViewItem* ANode);
};
