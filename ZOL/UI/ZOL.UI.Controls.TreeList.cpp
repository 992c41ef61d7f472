/*
 * Publishes the tree list's properties and events and connects the window control to its engine,
 * the sub class that CreateSubClass supplies. The focus setters all end in the engine's
 * SetFocusedObject, whether they start from a group, a node, a data pointer or the first node.
 * Focused and UpdateTransparency can run while there is no engine and check for it; the other
 * methods here use it unchecked. The remaining code sets up the window itself: touch panning, the
 * tab stop, the opaque flag and the keys it claims from a dialog.
 */
#include "ZOL.UI.Controls.TreeList.h"

#include "ZOL.UI.Controls.Edit.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "RTL.Properties.h"

RTL_PUBLISH(TZOLTreeList)
{
    using C = TZOLTreeList;
    P.Property(u"OnGetNodeClass", &C::OnGetNodeClass, &C::SetOnGetNodeClass);
    P.Property(u"Columns", &C::Columns, &C::SetColumns);
    // The cast picks the bool overload of SetFocusOnClick. The default only tells streaming which
    // value to leave out, so it must match what the constructor sets; otherwise an omitted value
    // would load as the wrong one.
    P.Property(u"FocusOnClick", &C::FocusOnClick, static_cast<void (C::*)(bool)>(&C::SetFocusOnClick))
        .Default(true);
    P.Property(u"OptionsBehavior", &C::OptionsBehavior, &C::SetOptionsBehavior);
    P.Property(u"OptionsCustomizing", &C::OptionsCustomizing, &C::SetOptionsCustomizing);
    P.Property(u"OptionsSelection", &C::OptionsSelection, &C::SetOptionsSelection);
    P.Property(u"OptionsView", &C::OptionsView, &C::SetOptionsView);
    P.Property(u"ResourceCollection", &C::ResourceCollection, &C::SetResourceCollection);
    P.Property(u"Style", &C::Style, &C::SetStyle);
    P.Property(u"StyleInplaceEdit", &C::StyleInplaceEdit, &C::SetStyleInplaceEdit);
    P.Property(u"StyleInplaceEditButton", &C::StyleInplaceEditButton, &C::SetStyleInplaceEditButton);
    P.Property(u"StyleScrollBox", &C::StyleScrollBox, &C::SetStyleScrollBox);
    P.Property(u"OnCustomDrawColumnBar", &C::GetOnCustomDrawColumnBar, &C::SetOnCustomDrawColumnBar);
    P.Property(u"OnCustomDrawNode", &C::GetOnCustomDrawNode, &C::SetOnCustomDrawNode);
    P.Property(u"OnCustomDrawNodeCell", &C::GetOnCustomDrawNodeCell, &C::SetOnCustomDrawNodeCell);
    P.Property(u"OnCustomDrawNodeCellValue", &C::GetOnCustomDrawNodeCellValue,
               &C::SetOnCustomDrawNodeCellValue);
    P.Property(u"OnCalculated", &C::OnCalculated, &C::SetOnCalculated);
    P.Property(u"OnCanDeleteSelected", &C::GetOnCanDeleteSelected, &C::SetOnCanDeleteSelected);
    P.Property(u"OnColumnClick", &C::GetOnColumnClick, &C::SetOnColumnClick);
    P.Property(u"OnCompare", &C::GetOnCompare, &C::SetOnCompare);
    P.Property(u"OnDragSorting", &C::GetOnDragSorting, &C::SetOnDragSorting);
    P.Property(u"OnDragSortingNodeDrop", &C::GetOnDragSortingNodeDrop, &C::SetOnDragSortingNodeDrop);
    P.Property(u"OnDragSortingNodeOver", &C::GetOnDragSortingNodeOver, &C::SetOnDragSortingNodeOver);
    P.Property(u"OnDrop", &C::GetOnDrop, &C::SetOnDrop);
    P.Property(u"OnDropOver", &C::GetOnDropOver, &C::SetOnDropOver);
    P.Property(u"OnDropSourceData", &C::OnDropSourceData, &C::SetOnDropSourceData);
    P.Property(u"OnDropSourceFinish", &C::OnDropSourceFinish, &C::SetOnDropSourceFinish);
    P.Property(u"OnDropSourceStart", &C::OnDropSourceStart, &C::SetOnDropSourceStart);
    // A second name for the OnEditing event: both entries use the same getter and setter. It can
    // be read from a stream but is not written, so a handler is saved once, as OnEditing.
    P.Property(u"OnEditApply", &C::GetOnEditing, &C::SetOnEditing).Stored(false);
    P.Property(u"OnEditCreate", &C::GetOnEditCreate, &C::SetOnEditCreate);
    P.Property(u"OnEdited", &C::GetOnEdited, &C::SetOnEdited);
    P.Property(u"OnEditing", &C::GetOnEditing, &C::SetOnEditing);
    P.Property(u"OnEditInitialize", &C::GetOnEditInitialize, &C::SetOnEditInitialize);
    P.Property(u"OnEditKeyDown", &C::GetOnEditKeyDown, &C::SetOnEditKeyDown);
    P.Property(u"OnFocusedColumnChanged", &C::GetOnFocusedColumnChanged, &C::SetOnFocusedColumnChanged);
    P.Property(u"OnFocusedNodeChanged", &C::GetOnFocusedNodeChanged, &C::SetOnFocusedNodeChanged);
    P.Property(u"OnGetNodeBackground", &C::GetOnGetNodeBackground, &C::SetOnGetNodeBackground);
    P.Property(u"OnGetNodeCellDisplayText", &C::GetOnGetNodeCellDisplayText, &C::SetOnGetNodeCellDisplayText);
    P.Property(u"OnGetNodeCellStyle", &C::GetOnGetNodeCellStyle, &C::SetOnGetNodeCellStyle);
    P.Property(u"OnGetNodeChildren", &C::GetOnGetNodeChildren, &C::SetOnGetNodeChildren);
    P.Property(u"OnGetNodeGroup", &C::GetOnGetNodeGroup, &C::SetOnGetNodeGroup);
    P.Property(u"OnGetNodeHeight", &C::GetOnGetNodeHeight, &C::SetOnGetNodeHeight);
    P.Property(u"OnNodeChecked", &C::GetOnNodeChecked, &C::SetOnNodeChecked);
    P.Property(u"OnNodeDblClicked", &C::GetOnNodeDblClicked, &C::SetOnNodeDblClicked);
    P.Property(u"OnNodeDeleted", &C::GetOnNodeDeleted, &C::SetOnNodeDeleted);
    P.Property(u"OnSelectionChanged", &C::GetOnSelectionChanged, &C::SetOnSelectionChanged);
    P.Property(u"OnSorted", &C::GetOnSorted, &C::SetOnSorted);
    P.Property(u"OnSorting", &C::GetOnSorting, &C::SetOnSorting);
    P.Property(u"OnSortReset", &C::GetOnSortReset, &C::SetOnSortReset);
}

RTL_REGISTER_CLASS(TZOLCustomTreeList);

TZOLCustomTreeList::TZOLCustomTreeList(TComponent* AOwner) : TImplements(AOwner)
{
    // Panning needs both the gesture and its options: the single-finger flags let one finger
    // scroll in either direction, and inertia keeps the movement going after the finger lifts.
    Touch()->SetInteractiveGestures({TInteractiveGesture::igPan});
    Touch()->SetInteractiveGestureOptions({TInteractiveGestureOption::igoPanSingleFingerHorizontal,
                                           TInteractiveGestureOption::igoPanSingleFingerVertical,
                                           TInteractiveGestureOption::igoPanInertia});
    // Has to agree with the default that FocusOnClick is published with.
    SetFocusOnClick(true);
    SetTabStop(true);
}

// Decides the engine's type for the whole control; the cast in HitTest and the focus calls rely on
// it being a tree list engine.
TZOLCompoundControlSubClass* TZOLCustomTreeList::CreateSubClass()
{
    return TZOLTreeListSubClass::Create(this);
}

bool TZOLCustomTreeList::Focused()
{
    // Without an engine the answer is false, and GetFocused is not reached.
    if (!TZOLCompoundControl::SubClass()) return false;
    return GetFocused();
}

TZOLTreeListHitTest* TZOLCustomTreeList::HitTest() const
{
    // The cast is unchecked, so an engine made by an override of CreateSubClass must also return a
    // TZOLTreeListHitTest here.
    return static_cast<TZOLTreeListHitTest*>(SubClass()->HitTest());
}

void TZOLCustomTreeList::SetFocusedGroup(TZOLTreeListGroup* Value)
{
    // Groups and nodes go through the same engine call, so the focused object can be of either
    // kind.
    SubClass()->SetFocusedObject(Value);
}

void TZOLCustomTreeList::SetFocusedNode(TZOLTreeListNode* Value)
{
    SubClass()->SetFocusedObject(Value);
}

void TZOLCustomTreeList::SetFocusedNodeData(void* Value)
{
    TZOLTreeListNode* Node = nullptr;
    // After a failed search Node is reset, so nothing the search may have left in it is used. Null
    // is then passed on to the engine instead of returning early.
    if (!RootNode()->TryFindByData(Node, Value, true)) Node = nullptr;
    SubClass()->SetFocusedObject(Node);
}

void TZOLCustomTreeList::FocusFirstNode()
{
    // Does nothing for an empty tree; the focused object stays as it was.
    if (RootNode()->GetChildrenCount() > 0) SetFocusedNode(RootNode()->GetChild(0));
}

void TZOLCustomTreeList::FocusFromSearch()
{
    // Takes the first entry of AbsoluteVisibleNodes, not the root's first child as FocusFirstNode
    // does. The node is chosen before the control takes the keyboard focus, and the control takes
    // it even when the list is empty.
    if (AbsoluteVisibleNodes()->Count() > 0) SetFocusedNode(AbsoluteVisibleNodes()->Items(0));
    SetFocus();
}

void TZOLCustomTreeList::UpdateTransparency()
{
    TControlStyle ControlFlags = ControlStyle();
    // The style is read only once the engine exists; until then claDefault stands in for the
    // background.
    const TAlphaColor Background =
        TZOLCompoundControl::SubClass() ? Style()->BackgroundColor()->GetValue() : claDefault;
    // csOpaque promises that the control paints its whole area, so it has to go when the
    // background lets the parent show through: an alpha of 254 already removes it, 255 keeps it.
    if (zoAlphaColorIsValid(Background) && zoAlphaColorAlpha(Background) < 255)
        ControlFlags.Exclude(TControlStyleItem::csOpaque);
    else
        ControlFlags.Include(TControlStyleItem::csOpaque);
    // The flags were changed in a local set, so they take effect only when written back.
    SetControlStyle(ControlFlags);
}

void TZOLCustomTreeList::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_GETDLGCODE) {
        // Claims the arrow keys, which a dialog would otherwise use to move between controls, and
        // typed characters. Tab and Enter are not claimed and stay with the dialog. Returning here
        // keeps the inherited handler from replacing the answer.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    }
    inherited::WndProc(Message);
}
