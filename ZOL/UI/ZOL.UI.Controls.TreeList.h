/*
 * Forwards the members of a tree-list engine through a form control. The base class holds the
 * engine that CreateSubClass makes; SubClass() hands it back under its tree-list type, and the
 * inline properties go through that call. Reading passes on what the engine returns, while writing
 * either copies into an engine object with Assign or hands the value to an engine setter. Event
 * handlers are kept in the engine too, so TZOLTreeList adds accessors and no data. The inline
 * accessors do not test for a missing engine, so it must exist before they are used.
 */
#pragma once

// The tree list as a window control: a compound control over a tree-list engine. It stores nothing of its
// own: every property reads and writes the engine. It reports itself focused while its in-place editor
// has the focus, asks the dialog manager for the arrow keys and typed characters, and paints opaque
// unless its background colour is translucent. TZOLTreeList publishes it for forms.

#include "ZOL.UI.CompoundControl.h"
#include "ZOL.UI.TreeList.h"

// Named here only through a pointer, so a forward declaration is enough; code that reads the
// members of a hit test needs the full type.
class TZOLTreeListHitTest;

// TImplements adds the IZOLFocusableControl2 interface to the compound control. Engine state must
// not be cached in a field here: a second copy could drift from what the engine holds.
class TZOLCustomTreeList : public TImplements<TZOLCompoundControl, IZOLFocusableControl2>
{
    // Names TZOLCompoundControl as the ancestor, not the TImplements layer that stands between the
    // two classes in C++.
    RTL_CLASS(TZOLCustomTreeList, TZOLCompoundControl)
public:
    explicit TZOLCustomTreeList(TComponent* AOwner);

    // Hides the base method of the same name, so that callers get the tree-list type without a
    // cast of their own. The cast is unchecked and relies on CreateSubClass.
    [[nodiscard]] TZOLTreeListSubClass* SubClass() const
    {
        // The qualified name matters: a plain SubClass() would call this method again without end.
        return static_cast<TZOLTreeListSubClass*>(TZOLCompoundControl::SubClass());
    }
    // False while the engine does not exist.
    [[nodiscard]] bool Focused() override;

    // The engine's state
    [[nodiscard]] TZOLTreeListNodeList* AbsoluteVisibleNodes() const
    {
        // Passes on the pointer that the engine gives. No copy is made here, so the caller does
        // not get a list of its own to change or free.
        return SubClass()->AbsoluteVisibleNodes();
    }
    // The const covers the control only: the returned columns can still be changed, and such a
    // change does not pass through SetColumns.
    [[nodiscard]] TZOLTreeListColumns* Columns() const { return SubClass()->Columns(); }
    // Copies AValue's columns.
    void SetColumns(TZOLTreeListColumns* Value) { SubClass()->Columns()->Assign(Value); }
    [[nodiscard]] TZOLTreeListColumn* FocusedColumn() const { return SubClass()->FocusedColumn(); }
    // The pointer goes to the engine as it is; whether the column belongs to this list is not
    // checked here.
    void SetFocusedColumn(TZOLTreeListColumn* Value) { SubClass()->SetFocusedColumn(Value); }
    [[nodiscard]] TZOLTreeListGroup* FocusedGroup() const { return SubClass()->FocusedGroup(); }
    void SetFocusedGroup(TZOLTreeListGroup* Value);
    [[nodiscard]] TZOLTreeListNode* FocusedNode() const { return SubClass()->FocusedNode(); }
    void SetFocusedNode(TZOLTreeListNode* Value);
    // The data is an untyped pointer, so the caller must cast it back to the type that was stored
    // with the node.
    [[nodiscard]] void* FocusedNodeData() const { return SubClass()->FocusedNodeData(); }
    // The first node of the whole tree that holds AValue, else no focus.
    void SetFocusedNodeData(void* Value);
    // EArgumentOutOfRangeException outside 0 .. GroupCount - 1.
    [[nodiscard]] TZOLTreeListGroup* Group(Integer AIndex) const
    {
        // With a GroupCount of 3 the valid indexes are 0, 1 and 2. Items makes the bounds check,
        // so none is repeated here.
        return SubClass()->Groups()->Items(AIndex);
    }
    // Asked of the engine at each call. At 0 there is no valid index for Group, so a loop must
    // compare before its first access.
    [[nodiscard]] Integer GroupCount() const { return SubClass()->Groups()->Count(); }
    [[nodiscard]] TZOLTreeListHitTest* HitTest() const;
    [[nodiscard]] TZOLTreeListNode* RootNode() const { return SubClass()->GetRootNode(); }
    [[nodiscard]] TZOLTreeListOptionsBehavior* OptionsBehavior() const
    {
        return SubClass()->OptionsBehavior();
    }
    // Assign copies the settings into the engine's own options object. The caller keeps Value, and
    // the engine's object stays the same one, so pointers to it taken earlier remain usable. The
    // other options setters work the same way.
    void SetOptionsBehavior(TZOLTreeListOptionsBehavior* Value) { OptionsBehavior()->Assign(Value); }
    [[nodiscard]] TZOLTreeListOptionsCustomizing* OptionsCustomizing() const
    {
        return SubClass()->OptionsCustomizing();
    }
    void SetOptionsCustomizing(TZOLTreeListOptionsCustomizing* Value) { OptionsCustomizing()->Assign(Value); }
    [[nodiscard]] TZOLTreeListOptionsSelection* OptionsSelection() const
    {
        return SubClass()->OptionsSelection();
    }
    void SetOptionsSelection(TZOLTreeListOptionsSelection* Value) { OptionsSelection()->Assign(Value); }
    [[nodiscard]] TZOLTreeListOptionsView* OptionsView() const { return SubClass()->OptionsView(); }
    void SetOptionsView(TZOLTreeListOptionsView* Value) { OptionsView()->Assign(Value); }
    [[nodiscard]] TZOLStyleTreeList* Style() const { return SubClass()->Style(); }
    // Unlike the options setters, this does not call Assign itself: the pointer goes to the
    // engine's setter, which settles what is done with it.
    void SetStyle(TZOLStyleTreeList* Value) { SubClass()->SetStyle(Value); }
    [[nodiscard]] TZOLStyleEdit* StyleInplaceEdit() const { return SubClass()->StyleInplaceEdit(); }
    void SetStyleInplaceEdit(TZOLStyleEdit* Value) { SubClass()->SetStyleInplaceEdit(Value); }
    [[nodiscard]] TZOLStyleEditButton* StyleInplaceEditButton() const
    {
        return SubClass()->StyleInplaceEditButton();
    }
    void SetStyleInplaceEditButton(TZOLStyleEditButton* Value)
    {
        SubClass()->SetStyleInplaceEditButton(Value);
    }

    // Focus
    // The first top-level node, when there is one.
    void FocusFirstNode();
    // The first visible node, then the keyboard focus in any case.
    void FocusFromSearch() override;

protected:
    // Decides the engine's type for the whole control. An override in a descendant must still
    // return a TZOLTreeListSubClass or a class derived from it, because SubClass() casts the
    // result without a check and the accessors use it at once.
    [[nodiscard]] TZOLCompoundControlSubClass* CreateSubClass() override;
    void UpdateTransparency() override;
    // A message that is not fully answered here has to go on to the inherited WndProc, or the base
    // control stops working for it.
    void WndProc(TMessage& Message) override;
};

// The tree list that forms place.
class TZOLTreeList final : public TZOLCustomTreeList
{
    // The class is final, so a control with other behaviour derives from TZOLCustomTreeList, which
    // leaves the engine's events without accessors and lets the descendant choose which ones to
    // offer.
    RTL_CLASS(TZOLTreeList, TZOLCustomTreeList)
public:
    using TZOLCustomTreeList::TZOLCustomTreeList;

    // Events of the engine
    [[nodiscard]] TZOLTreeListGetNodeClassEvent OnGetNodeClass() const
    {
        // Read and written through engine methods, while the other events below are members of the
        // engine. The setter call gives the engine a place to react to a new handler, so it should
        // not be turned into a plain assignment.
        return SubClass()->OnGetNodeClass();
    }
    void SetOnGetNodeClass(TZOLTreeListGetNodeClassEvent Value) { SubClass()->SetOnGetNodeClass(Value); }
    // Returns the handler by value: changing the returned copy leaves the engine's handler as it
    // was, and a change needs the setter. The other getters follow the same pattern.
    [[nodiscard]] TZOLTreeListAllowEvent GetOnCanDeleteSelected() const
    {
        return SubClass()->OnCanDeleteSelected;
    }
    // Replaces the handler that was set before. Code that wants both must read the old one first
    // and call it from the new one.
    void SetOnCanDeleteSelected(TZOLTreeListAllowEvent Value) { SubClass()->OnCanDeleteSelected = Value; }
    [[nodiscard]] TZOLTreeListColumnClickEvent GetOnColumnClick() const { return SubClass()->OnColumnClick; }
    void SetOnColumnClick(TZOLTreeListColumnClickEvent Value) { SubClass()->OnColumnClick = Value; }
    [[nodiscard]] TZOLTreeListCompareEvent GetOnCompare() const { return SubClass()->OnCompare; }
    void SetOnCompare(TZOLTreeListCompareEvent Value) { SubClass()->OnCompare = Value; }
    [[nodiscard]] TNotifyEvent GetOnDragSorting() const { return SubClass()->OnDragSorting; }
    // TNotifyEvent is also the type of the focus, selection and sort notifications below, so the
    // compiler does not notice a handler that is assigned to the wrong one of them.
    void SetOnDragSorting(TNotifyEvent Value) { SubClass()->OnDragSorting = Value; }
    [[nodiscard]] TZOLTreeListDragSortingNodeDropEvent GetOnDragSortingNodeDrop() const
    {
        return SubClass()->OnDragSortingNodeDrop;
    }
    void SetOnDragSortingNodeDrop(TZOLTreeListDragSortingNodeDropEvent Value)
    {
        SubClass()->OnDragSortingNodeDrop = Value;
    }
    [[nodiscard]] TZOLTreeListDragSortingNodeOverEvent GetOnDragSortingNodeOver() const
    {
        return SubClass()->OnDragSortingNodeOver;
    }
    void SetOnDragSortingNodeOver(TZOLTreeListDragSortingNodeOverEvent Value)
    {
        SubClass()->OnDragSortingNodeOver = Value;
    }
    [[nodiscard]] TZOLTreeListDropEvent GetOnDrop() const { return SubClass()->OnDrop; }
    void SetOnDrop(TZOLTreeListDropEvent Value) { SubClass()->OnDrop = Value; }
    [[nodiscard]] TZOLTreeListDropOverEvent GetOnDropOver() const { return SubClass()->OnDropOver; }
    void SetOnDropOver(TZOLTreeListDropOverEvent Value) { SubClass()->OnDropOver = Value; }
    [[nodiscard]] TZOLTreeListEditCreateEvent GetOnEditCreate() const { return SubClass()->OnEditCreate; }
    void SetOnEditCreate(TZOLTreeListEditCreateEvent Value) { SubClass()->OnEditCreate = Value; }
    [[nodiscard]] TZOLTreeListEditedEvent GetOnEdited() const { return SubClass()->OnEdited; }
    void SetOnEdited(TZOLTreeListEditedEvent Value) { SubClass()->OnEdited = Value; }
    [[nodiscard]] TZOLTreeListEditingEvent GetOnEditing() const { return SubClass()->OnEditing; }
    void SetOnEditing(TZOLTreeListEditingEvent Value) { SubClass()->OnEditing = Value; }
    [[nodiscard]] TZOLTreeListEditInitializeEvent GetOnEditInitialize() const
    {
        return SubClass()->OnEditInitialize;
    }
    void SetOnEditInitialize(TZOLTreeListEditInitializeEvent Value) { SubClass()->OnEditInitialize = Value; }
    [[nodiscard]] TZOLTreeListEditKeyDownEvent GetOnEditKeyDown() const { return SubClass()->OnEditKeyDown; }
    void SetOnEditKeyDown(TZOLTreeListEditKeyDownEvent Value) { SubClass()->OnEditKeyDown = Value; }
    [[nodiscard]] TNotifyEvent GetOnFocusedColumnChanged() const
    {
        return SubClass()->OnFocusedColumnChanged;
    }
    void SetOnFocusedColumnChanged(TNotifyEvent Value) { SubClass()->OnFocusedColumnChanged = Value; }
    [[nodiscard]] TNotifyEvent GetOnFocusedNodeChanged() const { return SubClass()->OnFocusedNodeChanged; }
    void SetOnFocusedNodeChanged(TNotifyEvent Value) { SubClass()->OnFocusedNodeChanged = Value; }
    [[nodiscard]] TZOLTreeListGetNodeBackgroundEvent GetOnGetNodeBackground() const
    {
        return SubClass()->OnGetNodeBackground;
    }
    void SetOnGetNodeBackground(TZOLTreeListGetNodeBackgroundEvent Value)
    {
        SubClass()->OnGetNodeBackground = Value;
    }
    [[nodiscard]] TZOLTreeListNodeEvent GetOnGetNodeChildren() const { return SubClass()->OnGetNodeChildren; }
    // Shares its type with the checked, double-clicked and deleted events. A handler used for
    // several of them cannot tell from its type which one called it.
    void SetOnGetNodeChildren(TZOLTreeListNodeEvent Value) { SubClass()->OnGetNodeChildren = Value; }
    [[nodiscard]] TZOLTreeListGetNodeGroupEvent GetOnGetNodeGroup() const
    {
        return SubClass()->OnGetNodeGroup;
    }
    void SetOnGetNodeGroup(TZOLTreeListGetNodeGroupEvent Value) { SubClass()->OnGetNodeGroup = Value; }
    [[nodiscard]] TZOLTreeListNodeEvent GetOnNodeChecked() const { return SubClass()->OnNodeChecked; }
    void SetOnNodeChecked(TZOLTreeListNodeEvent Value) { SubClass()->OnNodeChecked = Value; }
    [[nodiscard]] TZOLTreeListNodeEvent GetOnNodeDblClicked() const { return SubClass()->OnNodeDblClicked; }
    void SetOnNodeDblClicked(TZOLTreeListNodeEvent Value) { SubClass()->OnNodeDblClicked = Value; }
    [[nodiscard]] TZOLTreeListNodeEvent GetOnNodeDeleted() const { return SubClass()->OnNodeDeleted; }
    void SetOnNodeDeleted(TZOLTreeListNodeEvent Value) { SubClass()->OnNodeDeleted = Value; }
    [[nodiscard]] TNotifyEvent GetOnSelectionChanged() const { return SubClass()->OnSelectionChanged; }
    void SetOnSelectionChanged(TNotifyEvent Value) { SubClass()->OnSelectionChanged = Value; }
    [[nodiscard]] TNotifyEvent GetOnSorted() const { return SubClass()->OnSorted; }
    void SetOnSorted(TNotifyEvent Value) { SubClass()->OnSorted = Value; }
    [[nodiscard]] TNotifyEvent GetOnSorting() const { return SubClass()->OnSorting; }
    void SetOnSorting(TNotifyEvent Value) { SubClass()->OnSorting = Value; }
    [[nodiscard]] TNotifyEvent GetOnSortReset() const { return SubClass()->OnSortReset; }
    void SetOnSortReset(TNotifyEvent Value) { SubClass()->OnSortReset = Value; }

    // Painting events of the engine
    [[nodiscard]] TZOLTreeListCustomDrawColumnBarEvent GetOnCustomDrawColumnBar() const
    {
        return SubClass()->OnCustomDrawColumnBar;
    }
    void SetOnCustomDrawColumnBar(TZOLTreeListCustomDrawColumnBarEvent Value)
    {
        SubClass()->OnCustomDrawColumnBar = Value;
    }
    [[nodiscard]] TZOLTreeListCustomDrawNodeEvent GetOnCustomDrawNode() const
    {
        return SubClass()->OnCustomDrawNode;
    }
    void SetOnCustomDrawNode(TZOLTreeListCustomDrawNodeEvent Value) { SubClass()->OnCustomDrawNode = Value; }
    [[nodiscard]] TZOLTreeListCustomDrawNodeCellEvent GetOnCustomDrawNodeCell() const
    {
        return SubClass()->OnCustomDrawNodeCell;
    }
    void SetOnCustomDrawNodeCell(TZOLTreeListCustomDrawNodeCellEvent Value)
    {
        SubClass()->OnCustomDrawNodeCell = Value;
    }
    [[nodiscard]] TZOLTreeListCustomDrawNodeCellEvent GetOnCustomDrawNodeCellValue() const
    {
        return SubClass()->OnCustomDrawNodeCellValue;
    }
    // Has the same type as OnCustomDrawNodeCell but a slot of its own, so setting one leaves the
    // other unchanged.
    void SetOnCustomDrawNodeCellValue(TZOLTreeListCustomDrawNodeCellEvent Value)
    {
        SubClass()->OnCustomDrawNodeCellValue = Value;
    }
    [[nodiscard]] TZOLTreeListGetNodeCellDisplayTextEvent GetOnGetNodeCellDisplayText() const
    {
        return SubClass()->OnGetNodeCellDisplayText;
    }
    void SetOnGetNodeCellDisplayText(TZOLTreeListGetNodeCellDisplayTextEvent Value)
    {
        SubClass()->OnGetNodeCellDisplayText = Value;
    }
    [[nodiscard]] TZOLTreeListGetNodeCellStyleEvent GetOnGetNodeCellStyle() const
    {
        return SubClass()->OnGetNodeCellStyle;
    }
    void SetOnGetNodeCellStyle(TZOLTreeListGetNodeCellStyleEvent Value)
    {
        SubClass()->OnGetNodeCellStyle = Value;
    }
    [[nodiscard]] TZOLTreeListGetNodeHeightEvent GetOnGetNodeHeight() const
    {
        return SubClass()->OnGetNodeHeight;
    }
    // Stores the handler and nothing more: this line asks for no new layout or repaint of nodes
    // already measured.
    void SetOnGetNodeHeight(TZOLTreeListGetNodeHeightEvent Value) { SubClass()->OnGetNodeHeight = Value; }
};
