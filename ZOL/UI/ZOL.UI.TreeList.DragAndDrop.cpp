/*
 * Carries drags in the tree list: nodes and groups being sorted, drops from elsewhere, the rubber
 * band, and columns moved or resized by their headers. The view infos create a drag object for the
 * pressed part, and the controller runs it. A sorting drag object owns a drop target, whose DoOver
 * turns the pointer into a target object and an insert mode and stores both in the controller. The
 * drop mark is drawn from that stored pair and Drop reads it back, so the target must have been
 * set by DoOver before a drop.
 */
#include "ZOL.UI.TreeList.DragAndDrop.h"

#include "ZOL.UI.TreeList.Editing.h"

#include "ZOL.Timers.h"
#include "ZOL.Utils.DPIAware.h"

#include <algorithm>

RTL_REGISTER_CLASS(TZOLTreeListDropTarget);
RTL_REGISTER_CLASS(TZOLTreeListCustomDragSortingDropTarget);
RTL_REGISTER_CLASS(TZOLTreeListNodeDragSortingDropTarget);
RTL_REGISTER_CLASS(TZOLTreeListGroupDragSortingDropTarget);
RTL_REGISTER_CLASS(TZOLTreeListDragAndDropController);
RTL_REGISTER_CLASS(TZOLTreeListDropTargetViewInfo);
RTL_REGISTER_CLASS(TZOLTreeListCustomDragSortingObject);
RTL_REGISTER_CLASS(TZOLTreeListSelectionRectDragObject);
RTL_REGISTER_CLASS(TZOLTreeListNodeDragObject);
RTL_REGISTER_CLASS(TZOLTreeListGroupDragObject);
RTL_REGISTER_CLASS(TZOLTreeListColumnCustomDragObject);
RTL_REGISTER_CLASS(TZOLTreeListColumnDragMoveObject);
RTL_REGISTER_CLASS(TZOLTreeListColumnDragResizeObject);

using TInsertMode = TZOLTreeListDropTargetInsertMode;

namespace {

// The program's remove cursor, installed with the look-and-feel resources.
constexpr TCursor crDragRemove = TCursor(-31);
// Between the parts of a row, at 96 DPI.
constexpr Integer RowGap = 5;
// DoOver restarts this wait whenever the mark changes, so a row opens by itself when the mark has
// stayed the same for the whole delay.
constexpr Cardinal ExpandDelay = 1000;

// The unchecked cast relies on CreateDragAndDropController below; an engine that made another
// controller class there would break the callers of this helper.
TZOLTreeListDragAndDropController* ControllerOf(TZOLTreeListSubClass* AEngine)
{
    return static_cast<TZOLTreeListDragAndDropController*>(AEngine->DragAndDropController());
}

// Gives nullptr when the engine's hit test is of another class, so callers check the result before
// reading it.
TZOLTreeListHitTest* HitTestOf(TZOLTreeListSubClass* AEngine)
{
    return dynamic_cast<TZOLTreeListHitTest*>(AEngine->HitTest());
}

// The row of AObject in client coordinates; empty without one.
TRect RowBounds(TZOLTreeListSubClass* AEngine, const TObject* AObject)
{
    TZOLTreeListContentViewInfo* Content = AEngine->Content();
    const Integer Row = AEngine->GetRowIndex(AObject);
    TZOLCompoundControlBaseContentCell* Cell = nullptr;
    // Without a content or a cell for the row the rectangle is empty. Calculate counts on that: an
    // empty row means that no mark is drawn, or that the target's own row is kept.
    if (!Content || !Content->RowCells()->TryGetCell(Row, Cell)) return {};
    return Cell->GetAbsoluteBounds();
}

// Where the node's own level starts in its row: its check box, or where one would stand.
Integer LevelStart(TZOLTreeListContentViewInfo* AContent, TZOLTreeListNode* ANode)
{
    // The result is relative to the row's left edge, so callers add Row.Left. The layout object
    // describes the node last given to Initialize; anything read from it for another node must be
    // taken before this call.
    TZOLTreeListNodeViewInfo* Layout = AContent->NodeViewInfo();
    Layout->Initialize(ANode);
    if (!Layout->CheckBoxRect.IsEmpty()) return Layout->CheckBoxRect.Left;
    if (!Layout->ExpandButtonRect.IsEmpty())
        return Layout->ExpandButtonRect.Right +
               zoScaleByDpi(RowGap, AContent->TreeList()->Style()->TargetDPI());
    return zoScaleByDpi(AContent->TreeList()->Style()->RowContentOffsets()->GetValue().Left,
                        AContent->TreeList()->Style()->TargetDPI());
}

// Shift together with Ctrl or Alt doesn't count, which leaves those combinations to the ordinary
// drag.
[[nodiscard]] bool HasShiftAlone(TShiftState AShift)
{
    return AShift.Contains(TShiftStateItem::ssShift) && !AShift.Contains(TShiftStateItem::ssCtrl) &&
           !AShift.Contains(TShiftStateItem::ssAlt);
}

} // namespace

// ---- The engine's side ----

TZOLCompoundControlDragAndDropController* TZOLTreeListSubClass::CreateDragAndDropController()
{
    return TZOLTreeListDragAndDropController::Create(this);
}

// Tells the controller to let go of an object it may still hold as the drop target. The cast is
// done until it first succeeds; later calls use the kept pointer.
void TZOLTreeListSubClass::ForgetDragObject(TObject* AObject)
{
    // The controller is made once, with the engine.
    if (!FTreeListDragController && DragAndDropController())
        FTreeListDragController = dynamic_cast<TZOLTreeListDragAndDropController*>(DragAndDropController());
    if (FTreeListDragController) FTreeListDragController->ForgetObject(AObject);
}

// True means that the handler has dealt with the drop itself: Drop then moves no nodes and doesn't
// call DoDragSorting. Without a handler the result is false and the built-in move runs.
bool TZOLTreeListSubClass::DoDragSortingDrop(TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode)
{
    bool Handled = false;
    if (OnDragSortingNodeDrop) OnDragSortingNodeDrop(this, ANode, AMode, Handled);
    return Handled;
}

// Asked last, once CanDropAt has accepted the place, so a handler can forbid a place but can't
// permit one that the rules refuse. Without a handler the place stays allowed.
bool TZOLTreeListSubClass::DoDragSortingOver(TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode)
{
    bool Allowed = true;
    if (OnDragSortingNodeOver) OnDragSortingNodeOver(this, ANode, AMode, Allowed);
    return Allowed;
}

// ATarget is nullptr when the drop falls below the rows, and also when the marked object isn't a
// node.
void TZOLTreeListSubClass::DoDrop(TZOLDropTarget* AData, TZOLDropAction AAction, TZOLTreeListNode* ATarget,
                                  TZOLTreeListDropTargetInsertMode AMode)
{
    if (OnDrop) OnDrop(this, AData, AAction, ATarget, AMode);
}

// The handler gets the action, target, mode and permission by reference. DoOver stores the changed
// target and mode in the controller, so the mark and the later drop follow what the handler chose.
void TZOLTreeListSubClass::DoDropOver(TZOLDropTarget* AData, TZOLDropAction& AAction, TObject*& ATarget,
                                      TZOLTreeListDropTargetInsertMode& AMode, bool& AAllow)
{
    if (OnDropOver) OnDropOver(this, AData, AAction, ATarget, AMode, AAllow);
}

// ---- TZOLTreeListDropTarget ----

TZOLTreeListDropTarget::TZOLTreeListDropTarget(TZOLTreeListSubClass* ASubClass)
    : TZOLDropTarget(nullptr), FSubClass(ASubClass)
{
    SetTarget(ASubClass->Container()->GetControl());
}

TZOLTreeListDropTarget::~TZOLTreeListDropTarget()
{
    delete FExpandTimer;
}

TRect TZOLTreeListDropTarget::GetTargetClientRect()
{
    TZOLTreeListContentViewInfo* Content = FSubClass->Content();
    return Content ? Content->GetViewItemsArea() : FSubClass->Bounds();
}

TPoint TZOLTreeListDropTarget::ScreenToClient(TPoint P)
{
    return FSubClass->ScreenToClient(P);
}

void TZOLTreeListDropTarget::DoEnter()
{
    inherited::DoEnter();
    // A second enter without a leave between them replaces the timer instead of leaking the first
    // one.
    delete FExpandTimer;
    FExpandTimer =
        TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLTreeListDropTarget::ExpandTimerTick), ExpandDelay);
    FExpandTimer->SetEnabled(true);
}

void TZOLTreeListDropTarget::DoLeave()
{
    // The pointer is cleared along with the timer because DoOver tests it before restarting. The
    // mark is removed next, so no row stays marked once the pointer has left.
    delete std::exchange(FExpandTimer, nullptr);
    (void)ControllerOf(FSubClass)->SetDropTargetObject(nullptr, TInsertMode::dtimInto);
    inherited::DoLeave();
}

void TZOLTreeListDropTarget::ExpandTimerTick(TObject*)
{
    // Switched off first, so that one rest of the pointer opens the row once; DoOver starts the
    // wait again when the mark changes. Below the rows there is no marked object and nothing
    // opens.
    FExpandTimer->SetEnabled(false);
    if (TObject* Marked = ControllerOf(FSubClass)->DropTargetObject())
        (void)FSubClass->SetExpanded(Marked, true);
}

void TZOLTreeListDropTarget::DoOver(TShiftState AShift, TPoint AScreenPoint, UnicodeString& AHint,
                                    bool& AAllow, TZOLDropAction& AAction)
{
    inherited::DoOver(AShift, AScreenPoint, AHint, AAllow, AAction);
    // Set after the inherited call, so that the early return below refuses the drop whatever the
    // base class answered.
    AAllow = false;
    TZOLTreeListDragAndDropController* Controller = ControllerOf(FSubClass);
    // An active controller means the drag began in this control. Such a drag needs the DragSorting
    // option and skips OnDropOver, which is asked for drags from elsewhere.
    const bool Internal = Controller->IsActive();
    if (Internal && !FSubClass->OptionsBehavior()->DragSorting()) return;
    FSubClass->UpdateHitTest(ScreenToClient(AScreenPoint), AShift, false);
    TObject* Object = nullptr;
    TInsertMode Mode = TInsertMode::dtimAfter;
    AAllow = CalculateDropTarget(Object, Mode);
    // The handler is asked only about places the calculation has accepted; a refused place stays
    // refused.
    if (!Internal && AAllow) FSubClass->DoDropOver(this, AAction, Object, Mode, AAllow);
    // The mark is set even where the drop is refused, so a collapsed row can still open under the
    // pointer. SetDropTargetObject must stay the first operand: it has to run even when there is
    // no timer.
    if (Controller->SetDropTargetObject(Object, Mode) && FExpandTimer) FExpandTimer->Restart();
}

void TZOLTreeListDropTarget::DoDrop(TShiftState AShift, TPoint AScreenPoint, TZOLDropAction AAction)
{
    inherited::DoDrop(AShift, AScreenPoint, AAction);
    TZOLTreeListDragAndDropController* Controller = ControllerOf(FSubClass);
    // While this flag is set, ForgetObject doesn't cancel the drag. Without it, a node or group
    // reported as gone during the drop would end the drag in the middle of the work. The flag is
    // also cleared when the drop throws, otherwise later removals would no longer cancel a drag.
    Controller->SetDropping(true);
    try {
        DoDropCore(AAction);
    } catch (...) {
        Controller->SetDropping(false);
        throw;
    }
    Controller->SetDropping(false);
}

void TZOLTreeListDropTarget::DoDropCore(TZOLDropAction AAction)
{
    TZOLTreeListDragAndDropController* Controller = ControllerOf(FSubClass);
    // The place comes from the controller, as the last DoOver left it, and isn't worked out again
    // from the drop point.
    FSubClass->DoDrop(this, AAction, dynamic_cast<TZOLTreeListNode*>(Controller->DropTargetObject()),
                      Controller->DropTargetInsertMode());
}

void TZOLTreeListDropTarget::DoScroll(Integer ALines, TZOLMouseWheelDirection ADirection, TPoint)
{
    if (TZOLTreeListContentViewInfo* Content = FSubClass->Content())
        Content->ScrollByLines(ALines, ADirection == TZOLMouseWheelDirection::mwdUp);
    else
        FSubClass->ScrollByLines(ALines, ADirection);
}

// Decides whether CalculateNodeTarget may offer a place inside a node or climb to outer levels.
// Drops here and node sorting have separate options, so the node sorting target answers from its
// own.
bool TZOLTreeListDropTarget::CanCreateLevel()
{
    return FSubClass->OptionsBehavior()->DropTargetAllowCreateLevel();
}

// True with AObject still nullptr means the end of the list: the place is allowed, but no row is
// marked.
bool TZOLTreeListDropTarget::CalculateDropTarget(TObject*& AObject, TZOLTreeListDropTargetInsertMode& AMode)
{
    AObject = nullptr;
    AMode = TInsertMode::dtimAfter;
    TZOLTreeListHitTest* Hit = HitTestOf(FSubClass);
    if (!Hit) return false;
    if (TZOLTreeListNode* Node = Hit->Node()) {
        CalculateNodeTarget(Node, AObject, AMode);
        return true;
    }
    // Below the rows: at the end.
    return Hit->HitAtContent();
}

// Splits the row by the pointer. The upper half gives before and the lower half after: in a row
// from 100 to 120, Y 109 is before and 110 is after. If levels may be created, a point far enough
// to the right gives into, and a point to the left on the last row of a branch climbs to an outer
// node.
void TZOLTreeListDropTarget::CalculateNodeTarget(TZOLTreeListNode* ANode, TObject*& AObject,
                                                 TZOLTreeListDropTargetInsertMode& AMode)
{
    const TPoint P = FSubClass->HitTest()->HitPoint;
    const TRect Row = RowBounds(FSubClass, ANode);
    AObject = ANode;
    AMode = P.Y < (Row.Top + Row.Bottom) / 2 ? TInsertMode::dtimBefore : TInsertMode::dtimAfter;
    TZOLTreeListContentViewInfo* Content = FSubClass->Content();
    if (!Content || !CanCreateLevel()) return;
    TZOLTreeListNodeViewInfo* Layout = Content->NodeViewInfo();
    Layout->Initialize(ANode);
    TZOLTreeListColumnBarViewInfo* Bar = Content->ColumnBar();
    // Read before the climb below, because LevelStart fills the same layout object for other
    // nodes.
    const Integer TextStart = Layout->GetCellTextBounds(Bar->CellCount() > 0 ? Bar->Column(0) : nullptr).Left;
    // Two row heights past the start of the text means into the node. With Row.Left 0, text at 40
    // and a height of 20 the limit is 80, so X 81 goes into the node.
    if (P.X > Row.Left + TextStart + 2 * Row.Height()) {
        AMode = TInsertMode::dtimInto;
        return;
    }
    // Under an expanded node its first child follows, not its next sibling, so the lower half
    // means into the node instead of after its whole branch.
    if (ANode->Expanded() && ANode->GetHasChildren()) {
        if (AMode == TInsertMode::dtimAfter) AMode = TInsertMode::dtimInto;
        return;
    }
    // Left along the last rows of a branch the target climbs to the outer levels; above a row's centre
    // the drop stays before that row.
    if (AMode != TInsertMode::dtimAfter) return;
    TZOLTreeListNode* const Root = FSubClass->GetRootNode();
    TZOLTreeListNode* Target = ANode;
    // Climbs while the node is the last of its parent and the pointer is no further right than the
    // node's own level. Take C as the last child of B, B as the last child of A, A at the top
    // level, and levels starting at 60, 40 and 20. X 50 climbs from C to B, and X 30 climbs on to
    // A, where the root stops it.
    while (Target->Parent() && Target->Parent() != Root && !Target->GetNextSibling() &&
           P.X <= Row.Left + LevelStart(Content, Target))
        Target = Target->Parent();
    AObject = Target;
}

// ---- Node drag sorting ----

TZOLTreeListNodeDragSortingDropTarget::TZOLTreeListNodeDragSortingDropTarget(TZOLTreeListSubClass* ASubClass)
    : TZOLTreeListCustomDragSortingDropTarget(ASubClass), FDraggedNodes(TZOLTreeListNodeList::Create())
{
    // The selection is copied when the target is made, so later changes to it don't alter what is
    // dragged. An empty selection leaves the list empty, and CalculateDropTarget then refuses
    // every place.
    TZOLTreeListNodeList* Selection = ASubClass->Selection();
    if (Selection->Count() == 0) return;
    FDragParent = Selection->Items(0)->Parent();
    FDragGroup = Selection->Items(0)->GetTopLevelNode()->Group();
    const bool AnyLevel = ASubClass->OptionsBehavior()->DragSortingAllowChangeLevel();
    for (Integer I = 0; I < Selection->Count(); ++I) {
        TZOLTreeListNode* Node = Selection->Items(I);
        // All or nothing: one node from another group, or from another parent when the level may
        // not change, empties the whole list and so turns the drag into one that can't be dropped.
        if (Node->GetTopLevelNode()->Group() != FDragGroup || (!AnyLevel && Node->Parent() != FDragParent)) {
            FDragGroup = nullptr;
            FDragParent = nullptr;
            FDraggedNodes->Clear();
            return;
        }
        FDraggedNodes->Add(Node);
    }
}

TZOLTreeListNodeDragSortingDropTarget::~TZOLTreeListNodeDragSortingDropTarget()
{
    delete FDraggedNodes;
}

bool TZOLTreeListNodeDragSortingDropTarget::CanCreateLevel()
{
    return SubClass()->OptionsBehavior()->DragSortingAllowChangeLevel();
}

bool TZOLTreeListNodeDragSortingDropTarget::IsDragged(const TZOLTreeListNode* ANode) const
{
    // A nullptr counts as not dragged, which lets CanDropAt pass a missing sibling at either end
    // of a list.
    return ANode && FDraggedNodes->IndexOf(ANode) >= 0;
}

bool TZOLTreeListNodeDragSortingDropTarget::CalculateDropTarget(TObject*& AObject,
                                                                TZOLTreeListDropTargetInsertMode& AMode)
{
    AObject = nullptr;
    AMode = TInsertMode::dtimAfter;
    TZOLTreeListHitTest* Hit = HitTestOf(SubClass());
    if (!Hit || FDraggedNodes->Count() == 0) return false;
    if (TZOLTreeListNode* Node = Hit->Node())
        CalculateNodeTarget(Node, AObject, AMode);
    else if (TZOLTreeListGroup* Group = Hit->Group()) {
        // Over a group's header the drop goes before the group's first node. A group without nodes
        // gives nullptr, which is refused below.
        AObject = Group->Links()->GetFirst();
        AMode = TInsertMode::dtimBefore;
    }
    // The cast is sound because AObject is a node or nullptr on both paths above.
    auto* Target = static_cast<TZOLTreeListNode*>(AObject);
    return Target && CanDropAt(Target, AMode) && SubClass()->DoDragSortingOver(Target, AMode);
}

bool TZOLTreeListNodeDragSortingDropTarget::CanDropAt(TZOLTreeListNode* ANode,
                                                      TZOLTreeListDropTargetInsertMode AMode)
{
    // Node sorting stays within the group the drag started in; FDragGroup is nullptr for nodes
    // without one.
    if (ANode->GetTopLevelNode()->Group() != FDragGroup) return false;
    // A drop on a dragged node, or inside the branch of one, would make the branch a part of
    // itself.
    if (IsDragged(ANode) || FDraggedNodes->IsParentOf(ANode)) return false;
    // If the level may not change, the dragged nodes stay under their common parent. Otherwise
    // into is refused when the node's last child is dragged, because into appends at the end,
    // where that child already stands.
    if (!CanCreateLevel()) {
        if (ANode->Parent() != FDragParent || AMode == TInsertMode::dtimInto) return false;
    } else if (AMode == TInsertMode::dtimInto && ANode->Children() && IsDragged(ANode->Children()->GetLast()))
        return false;
    // Next to itself nothing would move.
    if (AMode == TInsertMode::dtimBefore) return !IsDragged(ANode->GetPrevSibling());
    // When B is dragged among A, B and C, after A and before C are refused since B already stands
    // there, while before A and after C are accepted.
    if (AMode == TInsertMode::dtimAfter) return !IsDragged(ANode->GetNextSibling());
    return true;
}

void TZOLTreeListNodeDragSortingDropTarget::Drop()
{
    TZOLTreeListSubClass* Engine = SubClass();
    TZOLTreeListDragAndDropController* Controller = ControllerOf(Engine);
    // Target and mode are copied before anything moves, because ForgetObject may clear the
    // controller's target during the changes.
    auto* Target = dynamic_cast<TZOLTreeListNode*>(Controller->DropTargetObject());
    const TInsertMode Mode = Controller->DropTargetInsertMode();
    bool Moved = false;
    zoUpdating(*Engine, [&] {
        if (Target && !Engine->DoDragSortingDrop(Target, Mode)) {
            // Into makes the target itself the new parent; before and after use the target's
            // parent, which is the root for a top-level node.
            TZOLTreeListNode* Parent = Mode == TInsertMode::dtimInto ? Target : Target->Parent();
            // The parent comes first, so that the nodes already belong to it when its child list
            // is put in order.
            for (Integer I = 0; I < FDraggedNodes->Count(); ++I)
                FDraggedNodes->Items(I)->SetParent(Parent);
            // The dragged nodes go in together, in their dragged order, where the mark is.
            TZOLTreeListNodeList* Children = Parent->Children();
            // The dragged nodes are taken out before the index is calculated, so that they don't
            // count in it. Moving A and B after C in A, B, C, D leaves C, D; C is at 0, the index
            // is 1, and the result is C, A, B, D.
            for (Integer I = 0; I < FDraggedNodes->Count(); ++I)
                Children->Remove(FDraggedNodes->Items(I));
            const Integer Index = Mode == TInsertMode::dtimInto
                                      ? Children->Count()
                                      : Children->IndexOf(Target) + (Mode == TInsertMode::dtimAfter ? 1 : 0);
            for (Integer I = 0; I < FDraggedNodes->Count(); ++I)
                Children->Insert(Index + I, FDraggedNodes->Items(I));
            // Opened so that nodes dropped into a collapsed parent can be seen.
            Parent->SetExpanded(true);
            Moved = true;
        }
        Engine->Changed(tlcnNodeOrder);
    });
    // Called after the update block has closed. A drop that the handler took over leaves Moved
    // false and doesn't get here.
    if (Moved) Engine->DoDragSorting();
}

// ---- Group drag sorting ----

TZOLTreeListGroupDragSortingDropTarget::TZOLTreeListGroupDragSortingDropTarget(
    TZOLTreeListSubClass* ASubClass)
    : TZOLTreeListCustomDragSortingDropTarget(ASubClass)
{
    // Needs the controller's current drag object to be a group drag. With any other the list stays
    // empty and every place is refused.
    auto* Drag = dynamic_cast<TZOLTreeListGroupDragObject*>(ControllerOf(ASubClass)->DragObject());
    TZOLTreeListGroup* Pressed = Drag ? Drag->Group() : nullptr;
    if (!Pressed) return;
    // An unselected group is dragged alone. Pressing a selected one takes along the selected
    // groups that have nodes, in the order of the group list, which is the order handed to Move.
    if (!Pressed->GetSelected()) {
        FDraggedGroups.push_back(Pressed);
        return;
    }
    TZOLTreeListGroups* Groups = ASubClass->Groups();
    for (Integer I = 0; I < Groups->Count(); ++I)
        if (TZOLTreeListGroup* Group = Groups->Items(I); Group->Links()->Count() > 0 && Group->GetSelected())
            FDraggedGroups.push_back(Group);
}

bool TZOLTreeListGroupDragSortingDropTarget::IsDragged(const TZOLTreeListGroup* AGroup) const
{
    return AGroup && std::find(FDraggedGroups.begin(), FDraggedGroups.end(), AGroup) != FDraggedGroups.end();
}

bool TZOLTreeListGroupDragSortingDropTarget::CalculateDropTarget(TObject*& AObject,
                                                                 TZOLTreeListDropTargetInsertMode& AMode)
{
    AObject = nullptr;
    AMode = TInsertMode::dtimBefore;
    TZOLTreeListHitTest* Hit = HitTestOf(SubClass());
    if (!Hit || FDraggedGroups.empty()) return false;
    TZOLTreeListGroup* Group = Hit->Group();
    const bool OverNodes = !Group && Hit->Node();
    if (OverNodes) Group = Hit->Node()->GetTopLevelNode()->Group();
    // A dragged group is no target for itself, and a group without a row has no place for the
    // mark.
    if (!Group || IsDragged(Group) || SubClass()->GetRowIndex(Group) < 0) return false;
    AObject = Group;
    // Over the nodes of an expanded group the drop goes before the next group, and Group is
    // changed along with AObject so that the test at the end looks at the right neighbours. The
    // last group has no next one, so its last node is marked with after, and Drop finds the group
    // again from that node.
    if (OverNodes && Group->GetExpanded()) {
        if (TZOLTreeListGroup* Next = Group->GetNextSibling())
            AObject = Group = Next;
        else {
            AObject = Group->Links()->GetLast();
            AMode = TInsertMode::dtimAfter;
        }
    } else if (OverNodes || Hit->HitPoint.Y >= RowBounds(SubClass(), Group).CenterPoint().Y) {
        // A collapsed group takes the drop after itself from the lower half of its header.
        if (!Group->GetExpanded()) AMode = TInsertMode::dtimAfter;
    }
    // Only where the order changes.
    TZOLTreeListGroup* Neighbour =
        AMode == TInsertMode::dtimBefore ? Group->GetPrevSibling() : Group->GetNextSibling();
    // When G2 is dragged among G1, G2 and G3, before G3 is refused because its neighbour is G2,
    // while after G3 has no neighbour and is accepted.
    return !IsDragged(Group) && !IsDragged(Neighbour);
}

void TZOLTreeListGroupDragSortingDropTarget::Drop()
{
    TZOLTreeListDragAndDropController* Controller = ControllerOf(SubClass());
    TObject* Target = Controller->DropTargetObject();
    auto* Group = dynamic_cast<TZOLTreeListGroup*>(Target);
    // After the last expanded group the stored target is a node, so the group comes from its
    // top-level node.
    if (auto* Node = dynamic_cast<TZOLTreeListNode*>(Target)) Group = Node->GetTopLevelNode()->Group();
    if (!Group || FDraggedGroups.empty()) return;
    const bool After = Controller->DropTargetInsertMode() == TInsertMode::dtimAfter;
    // The index counts the dragged groups at their present places, unlike in the node drop, where
    // they are taken out first. After the group at index 2 gives 3.
    SubClass()->Groups()->Move(Group->GetIndex() + (After ? 1 : 0), FDraggedGroups);
    SubClass()->DoDragSorting();
}

// ---- The controller ----

TZOLTreeListDragAndDropController::~TZOLTreeListDragAndDropController()
{
    // A running drag is ended first, while the controller and its drop target still exist.
    Cancel();
    SetDropTarget(nullptr);
}

// Returns true if the object or the mode changed, which is the signal for DoOver to restart the
// expand delay. The controller doesn't own the object; ForgetObject must clear it when it goes
// away.
bool TZOLTreeListDragAndDropController::SetDropTargetObject(TObject* AObject,
                                                            TZOLTreeListDropTargetInsertMode AMode)
{
    if (AObject == FDropTargetObject && AMode == FDropTargetInsertMode) return false;
    TZOLTreeListContentViewInfo* Content = TreeList()->Content();
    TZOLTreeListDropTargetViewInfo* Mark = Content ? Content->DropTargetViewInfo() : nullptr;
    // The old mark's area is invalidated before the fields change and the new one after Calculate,
    // which reads those fields. In another order a mark would be left behind on the screen.
    if (Mark) TreeList()->InvalidateRect(Mark->Bounds());
    FDropTargetObject = AObject;
    FDropTargetInsertMode = AMode;
    if (Mark) {
        Mark->Calculate();
        TreeList()->InvalidateRect(Mark->Bounds());
    }
    return true;
}

void TZOLTreeListDragAndDropController::ForgetObject(TObject* AObject)
{
    // Outside a drop a drag is cancelled whichever object is reported, since the dragged lists may
    // hold it too. The mark is then cleared separately, as it can also belong to a drag from
    // elsewhere.
    if (!FDropping) Cancel();
    if (AObject == FDropTargetObject) (void)SetDropTargetObject(nullptr, FDropTargetInsertMode);
}

void TZOLTreeListDragAndDropController::ProcessChanges(TZOLCompoundControlChanges AChanges)
{
    inherited::ProcessChanges(AChanges);
    // The default target isn't exchanged under an active drag. With the DropTarget option off,
    // CreateDefaultDropTarget returns nullptr and the control has no default target.
    if ((AChanges & tlcnDropTarget) && !IsActive()) SetDropTarget(CreateDefaultDropTarget());
}

void TZOLTreeListDragAndDropController::DragStarting()
{
    // Comes before the drag begins, so that an edit still pending from the press doesn't open in
    // the middle of it.
    TreeList()->EditingController()->CancelPending();
    inherited::DragStarting();
}

TObject* TZOLTreeListDragAndDropController::CreateDefaultDropTarget()
{
    if (!TreeList()->OptionsBehavior()->DropTarget()) return nullptr;
    return TZOLTreeListDropTarget::Create(TreeList());
}

// ---- The drop mark ----

void TZOLTreeListDropTargetViewInfo::Calculate()
{
    // Cleared first, so that an early return leaves an empty mark, which Draw skips.
    FBounds = TRect();
    TZOLTreeListSubClass* Engine = FContent->TreeList();
    auto* Controller = dynamic_cast<TZOLTreeListDragAndDropController*>(Engine->DragAndDropController());
    TObject* Object = Controller ? Controller->DropTargetObject() : nullptr;
    TRect Row = RowBounds(Engine, Object);
    if (Row.IsEmpty()) return;
    auto* Node = dynamic_cast<TZOLTreeListNode*>(Object);
    // The mark of a node starts at the node's own level, which shows the level the drop will have;
    // a group's mark starts at the row's left edge.
    const Integer Left = Row.Left + (Node ? LevelStart(FContent, Node) : 0);
    if (Controller->DropTargetInsertMode() == TInsertMode::dtimAfter) {
        // Below everything the target shows.
        TZOLTreeListNode* Last = Node;
        // After an expanded group or node, the line belongs below the last row of its branch. If A
        // shows the children B and C, after A is drawn under C. A collapsed group gives no node
        // here and keeps its own row.
        if (auto* Group = dynamic_cast<TZOLTreeListGroup*>(Object); Group && Group->GetExpanded())
            Last = Group->Links()->GetLast();
        if (Last) Last = Last->GetLastVisibleDescendant();
        if (const TRect LastRow = RowBounds(Engine, Last); !LastRow.IsEmpty()) Row = LastRow;
    }
    // Set again because Row may now be the last descendant's row, while the mark must keep the
    // level of the target.
    Row.Left = Left;
    SetBounds(Row);
}

// Turns the row into a line or a frame. With a thickness of 2 and a row from 100 to 120, before
// gives 98 to 102, after gives 118 to 122, and into gives 98 to 122.
void TZOLTreeListDropTargetViewInfo::SetBounds(const TRect& ARow)
{
    auto* Controller =
        static_cast<TZOLTreeListDragAndDropController*>(FContent->TreeList()->DragAndDropController());
    TRect R = ARow;
    if (Controller->DropTargetInsertMode() == TInsertMode::dtimBefore)
        R.Bottom = R.Top;
    else if (Controller->DropTargetInsertMode() == TInsertMode::dtimAfter)
        R.Top = R.Bottom;
    const Integer Thickness = GetLineThickness();
    FBounds = Rect(R.Left, R.Top - Thickness, R.Right, R.Bottom + Thickness);
}

Integer TZOLTreeListDropTargetViewInfo::GetLineThickness()
{
    return zoScaleByDpi(2, FContent->TreeList()->Style()->TargetDPI());
}

void TZOLTreeListDropTargetViewInfo::Draw(TCanvas* Canvas)
{
    // The rows may have moved since the mark was set.
    Calculate();
    if (FBounds.IsEmpty()) return;
    const TAlphaColor Color = FContent->TreeList()->Style()->RowColorText()->GetValue();
    const Integer Thickness = GetLineThickness();
    // The lines for before and after are exactly two thicknesses high and are filled; a taller
    // rectangle is a row to drop into and gets a frame.
    if (FBounds.Height() > 2 * Thickness)
        zoDrawFrameAlpha(Canvas, FBounds, Color, Thickness);
    else
        zoFillRectAlpha(Canvas, FBounds, Color);
}

TZOLTreeListDropTargetViewInfo* TZOLTreeListContentViewInfo::CreateDropTargetViewInfo()
{
    return TZOLTreeListDropTargetViewInfo::Create(this);
}

// ---- Drag sorting and dragging out ----

TZOLTreeListCustomDragSortingObject::~TZOLTreeListCustomDragSortingObject()
{
    FreeSortingDropTarget();
}

TClassOf<TZOLTreeListCustomDragSortingDropTarget> TZOLTreeListCustomDragSortingObject::GetDropTargetClass()
{
    return ClassOf<TZOLTreeListNodeDragSortingDropTarget>();
}

// With DropSource on, StartDropSource runs the drag and DropSourceBegin makes the sorting target.
// Otherwise this object makes the target and drives it by hand: Enter here, Over in DragMove, Drop
// in DragFinished. With both options off no drag starts.
bool TZOLTreeListCustomDragSortingObject::DragStart()
{
    FAllowed = true;
    TZOLTreeListOptionsBehavior* Options = TreeList()->OptionsBehavior();
    if (Options->DropSource()) {
        StartDropSource({TZOLDropSourceAction::dsaCopy}, this, this);
        return true;
    }
    if (!Options->DragSorting()) return false;
    CreateSortingDropTarget();
    FSortingDropTarget->Enter();
    return true;
}

void TZOLTreeListCustomDragSortingObject::CreateSortingDropTarget()
{
    FreeSortingDropTarget();
    // The target's constructor reads the selection, or the controller's drag object for groups, so
    // it may be made only once those are settled.
    FSortingDropTarget = GetDropTargetClass().Create(TreeList());
}

void TZOLTreeListCustomDragSortingObject::FreeSortingDropTarget()
{
    if (!FSortingDropTarget) return;
    // An active target must leave before it is deleted, since DoLeave stops the expand timer and
    // removes the mark.
    if (FSortingDropTarget->IsActive()) FSortingDropTarget->Leave();
    delete std::exchange(FSortingDropTarget, nullptr);
}

void TZOLTreeListCustomDragSortingObject::DropSourceBegin()
{
    // Added last to the host's targets, it wins over the default one.
    if (TreeList()->OptionsBehavior()->DragSorting()) CreateSortingDropTarget();
}

void TZOLTreeListCustomDragSortingObject::DragMove(TPoint P, Integer&, Integer&)
{
    if (!FSortingDropTarget) return;
    UnicodeString Hint;
    bool Allow = true;
    TZOLDropAction Action = TZOLDropAction::daMove;
    FSortingDropTarget->Over(zoGetShiftState(), SubClass()->ClientToScreen(P), Hint, Allow, Action);
    // Kept for DragFinished, which drops only if the latest move was allowed.
    FAllowed = Allow;
    SetCursor(Allow ? crDrag : crNoDrop);
}

void TZOLTreeListCustomDragSortingObject::DragFinished(bool ACanceled)
{
    // The drop comes before the target is freed below. A cancelled or refused drag frees it
    // without dropping.
    if (FSortingDropTarget && !ACanceled && FAllowed)
        FSortingDropTarget->Drop(zoGetShiftState(), SubClass()->ClientToScreen(Controller()->LastPoint()),
                                 TZOLDropAction::daMove);
    FreeSortingDropTarget();
    inherited::DragFinished(ACanceled);
}

// ---- Rubber band ----

bool TZOLTreeListSelectionRectDragObject::CanStartSelectionRect()
{
    return TreeList()->OptionsSelection()->MultiSelect();
}

bool TZOLTreeListSelectionRectDragObject::DragStart()
{
    TZOLTreeListContentViewInfo* Content = TreeList()->Content();
    if (Content && CanStartSelectionRect()) {
        // Stored relative to the origin of the rows, so that scrolling doesn't shift the start of
        // the band: with the origin at Y -100, a press at 50 is kept as 150.
        FStartPoint = MouseDownPoint() - Content->GetViewItemsOrigin();
        FSelecting = true;
        return true;
    }
    // Without a rubber band this becomes a drag of the selected nodes, which needs a selection.
    return TreeList()->HasSelection() && inherited::DragStart();
}

void TZOLTreeListSelectionRectDragObject::DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY)
{
    if (!FSelecting) return inherited::DragMove(P, DeltaX, DeltaY);
    TZOLTreeListContentViewInfo* Content = TreeList()->Content();
    UpdateAutoScroll(P, Content->GetViewItemsArea(),
                     {Content->ContentWidth(), Content->RowCells()->GetContentHeight()});
    SelectRows(P);
}

// Finds the rows the band touches and selects from the first node to the last. The band is in the
// same coordinates as the row cells' tops, whichever way the pointer went from the start.
void TZOLTreeListSelectionRectDragObject::SelectRows(TPoint P)
{
    TZOLTreeListContentViewInfo* Content = TreeList()->Content();
    const TPoint End = P - Content->GetViewItemsOrigin();
    const TRect Band = Rect(std::min(FStartPoint.X, End.X), std::min(FStartPoint.Y, End.Y),
                            std::max(FStartPoint.X, End.X), std::max(FStartPoint.Y, End.Y));
    Content->SelectionRect = Band;
    TreeList()->InvalidateRect(Content->GetViewItemsArea());
    TZOLCompoundControlContentCellList* Rows = Content->RowCells();
    // The rows are stacked from the top: the first one that reaches the band, then on until one starts
    // below it.
    Integer I = 0;
    // A binary search for the first row whose bottom lies below the band's top. With four rows of
    // height 20 and a band from 45, it tries row 2, then row 1, and ends at row 2, which covers 40
    // to 60.
    for (Integer Upper = Rows->Count(); I < Upper;)
        if (const Integer Mid = (I + Upper) / 2;
            Rows->Cells(Mid)->Top() + Rows->Cells(Mid)->Height() <= Band.Top)
            I = Mid + 1;
        else
            Upper = Mid;
    TZOLTreeListNode* First = nullptr;
    TZOLTreeListNode* Last = nullptr;
    for (; I < Rows->Count() && Rows->Cells(I)->Top() <= Band.Bottom; ++I)
        if (auto* Node = dynamic_cast<TZOLTreeListNode*>(Rows->Cells(I)->Data())) {
            if (!First) First = Node;
            Last = Node;
        }
    // The selection is touched only when an end of the range changes, so small moves within the
    // same rows cost just the repaint.
    if (First == FFirstNode && Last == FLastNode) return;
    FFirstNode = First;
    FLastNode = Last;
    if (First)
        TreeList()->SelectRange(First, Last, Last, false, true, tlsaSelect);
    else
        TreeList()->SelectNone();
}

void TZOLTreeListSelectionRectDragObject::DragFinished(bool ACanceled)
{
    inherited::DragFinished(ACanceled);
    if (!FSelecting) return;
    TZOLTreeListContentViewInfo* Content = TreeList()->Content();
    // The band is emptied and repainted after a cancelled drag as well; the selection stays as the
    // last move left it.
    Content->SelectionRect = TRect();
    TreeList()->InvalidateRect(Content->GetViewItemsArea());
}

bool TZOLTreeListNodeDragObject::CanStartSelectionRect()
{
    TZOLTreeListHitTest* Hit = HitTestOf(TreeList());
    if (TreeList()->Columns()->Count() == 0 || !TreeList()->OptionsSelection()->MultiSelect() || !Hit ||
        !Hit->HitAtNode())
        return false;
    // Shift alone starts the band from any part of the node, ahead of the test of the position
    // below.
    if (HasShiftAlone(Hit->Shift)) return true;
    TZOLTreeListColumnViewInfo* Cell = Hit->HitColumnViewInfo();
    // A press in the left part drags the nodes.
    return !Cell || MouseDownPoint().X > Cell->Bounds().Left + Cell->Bounds().Width() * 3 / 4;
}

// ---- Group drags ----

bool TZOLTreeListGroupDragObject::DragStart()
{
    // Must run before the inherited start, which may create the drop target that collects the
    // selected groups.
    PrepareGroupSelection();
    return inherited::DragStart();
}

// If the pressed group is already selected, the selection stays, so several groups can be dragged
// together. Otherwise this group becomes the whole selection.
void TZOLTreeListGroupDragObject::PrepareGroupSelection()
{
    if (FGroup->GetSelected()) return;
    TZOLTreeListSubClass* Engine = TreeList();
    zoUpdating(*Engine, [&] {
        // One by one, so that the focus stays.
        while (Engine->SelectedCount() > 0)
            Engine->Selected(Engine->SelectedCount() - 1)->SetSelected(false);
        FGroup->SetSelected(true);
    });
}

TClassOf<TZOLTreeListCustomDragSortingDropTarget> TZOLTreeListGroupDragObject::GetDropTargetClass()
{
    return ClassOf<TZOLTreeListGroupDragSortingDropTarget>();
}

// ---- The rows start them ----

TZOLCompoundControlDragObject* TZOLTreeListNodeViewInfo::CreateDragObject(TZOLHitTestInfo*)
{
    return TZOLTreeListNodeDragObject::Create();
}

// Shift alone on a group starts the rubber band instead of a group drag; a hit on anything but a
// group starts no drag.
TZOLCompoundControlDragObject* TZOLTreeListGroupViewInfo::CreateDragObject(TZOLHitTestInfo* HitTest)
{
    auto* Group = dynamic_cast<TZOLTreeListGroup*>(HitTest->HitObject);
    if (!Group) return nullptr;
    if (HasShiftAlone(HitTest->Shift)) return TZOLTreeListSelectionRectDragObject::Create();
    return TZOLTreeListGroupDragObject::Create(Group);
}

TZOLCompoundControlDragObject* TZOLTreeListContentViewInfo::CreateDragObject(TZOLHitTestInfo*)
{
    // With no rows there is nothing to select, so no drag starts.
    return RowCells()->Count() > 0 ? TZOLTreeListSelectionRectDragObject::Create() : nullptr;
}

// ---- Column drags ----

TZOLTreeListColumnCustomDragObject::TZOLTreeListColumnCustomDragObject(
    TZOLTreeListColumnViewInfo* AColumnViewInfo)
    : FColumn(AColumnViewInfo->Column()), FColumnViewInfo(AColumnViewInfo),
      FTreeList(AColumnViewInfo->TreeList())
{}

void TZOLTreeListColumnCustomDragObject::AutoScroll(Byte ADirection)
{
    // Left and right only; up and down leave the rows where they are.
    if (ADirection == zoAutoScrollLeft || ADirection == zoAutoScrollRight)
        TZOLCompoundControlDragObject::AutoScroll(ADirection);
}

bool TZOLTreeListColumnDragMoveObject::DragStart()
{
    // Without ColumnOrder the drag doesn't start at all, so a column can't be hidden by dragging
    // it off the bar either, whatever ColumnVisibility says.
    if (!TreeList()->OptionsCustomizing()->ColumnOrder()) return false;
    CreateDragImage(ColumnViewInfo());
    return true;
}

void TZOLTreeListColumnDragMoveObject::DragMove(TPoint P, Integer&, Integer&)
{
    TZOLTreeListContentViewInfo* Content = TreeList()->Content();
    TZOLTreeListColumnBarViewInfo* Bar = Content->ColumnBar();
    // The bar is as wide as the rows; only its visible part scrolls.
    const TRect Visible = Content->GetViewItemsArea();
    UpdateAutoScroll(P, Rect(Visible.Left, Bar->Bounds().Top, Visible.Right, Bar->Bounds().Bottom),
                     {Content->GetContentWidth(), Bar->Bounds().Height()});
    const TRect OldMark = FMarkRect;
    FTarget = nullptr;
    FMarkRect = TRect();
    for (Integer I = 0; I < Bar->CellCount(); ++I)
        if (const TRect& R = Bar->Column(I)->Bounds(); R.Contains(P)) {
            FTarget = Bar->Column(I)->Column();
            // The column takes the target's draw index, so the mark stands on the side where it
            // will land. Dragged from index 1 onto index 3 it ends up behind that column, so the
            // right edge is marked; onto index 0, the left edge.
            const Integer X = FTarget->GetDrawIndex() <= Column()->GetDrawIndex() ? R.Left : R.Right - 1;
            FMarkRect = Rect(X - (X == R.Left ? 1 : 0), R.Top, X + (X == R.Left ? 0 : 1), R.Bottom);
            break;
        }
    // The empty part of the bar is neither a target nor off the bar, so a release there changes
    // nothing.
    FOffBar = !FTarget && !Bar->Bounds().Contains(P);
    if (FOffBar && TreeList()->OptionsCustomizing()->ColumnVisibility()) HitTest()->Cursor = crDragRemove;
    if (OldMark != FMarkRect) {
        TreeList()->InvalidateRect(OldMark);
        TreeList()->InvalidateRect(FMarkRect);
    }
}

void TZOLTreeListColumnDragMoveObject::DragFinished(bool ACanceled)
{
    if (!ACanceled) {
        // A release on the column's own header changes nothing. Hiding needs both a release off
        // the bar and the ColumnVisibility option.
        if (FTarget && FTarget != Column())
            Column()->SetDrawIndex(FTarget->GetDrawIndex());
        else if (FOffBar && TreeList()->OptionsCustomizing()->ColumnVisibility())
            Column()->SetVisible(false);
    }
    TreeList()->InvalidateRect(FMarkRect);
    FMarkRect = TRect();
}

void TZOLTreeListColumnDragMoveObject::Draw(TCanvas* Canvas)
{
    if (FMarkRect.IsEmpty()) return;
    const Integer Dpi = TreeList()->Style()->TargetDPI();
    // At 96 DPI this is 3 * 3 / 2 = 4 in whole numbers, which makes the arrows 9 wide and 5 high,
    // centred on the mark.
    const Integer Size = zoScaleByDpi(3, Dpi) * 3 / 2;
    const TAlphaColor Color = TreeList()->Style()->ColumnHeaderFont()->GetColor();
    const Integer X = FMarkRect.Left;
    zoDrawArrow(Canvas, Rect(X - Size, FMarkRect.Top, X + Size + 1, FMarkRect.Top + Size + 1), Color,
                TZOLArrowKind::makBottom, Dpi);
    zoDrawArrow(Canvas, Rect(X - Size, FMarkRect.Bottom - Size - 1, X + Size + 1, FMarkRect.Bottom), Color,
                TZOLArrowKind::makTop, Dpi);
}

// Changes the width and hands back in DeltaX the part of the movement that was really applied,
// which is less than asked for if a column doesn't accept the width.
void TZOLTreeListColumnDragResizeObject::DragMove(TPoint, Integer& DeltaX, Integer& DeltaY)
{
    DeltaY = 0;
    const Integer Dpi = TreeList()->Style()->TargetDPI();
    TZOLTreeListColumnBarViewInfo* Bar = TreeList()->Content()->ColumnBar();
    if (!TreeList()->OptionsView()->Columns()->AutoWidth()) {
        // Column widths are stored unscaled and the mouse moves in scaled pixels. At 144 DPI a
        // width of 100 is 150 pixels; a movement of 15 gives 165, stored as 110.
        const Integer Old = zoScaleByDpi(Column()->Width(), Dpi);
        Column()->SetWidth(zoUnscaleByDpi(Old + DeltaX, Dpi));
        DeltaX = zoScaleByDpi(Column()->Width(), Dpi) - Old;
        return;
    }
    TZOLTreeListColumn* Next = Column()->GetNextSibling();
    // With AutoWidth the space is traded with the next visible column. If none follows, the column
    // can't be resized and the movement is reported as 0.
    while (Next && !Next->Visible())
        Next = Next->GetNextSibling();
    if (!Next) {
        DeltaX = 0;
        return;
    }
    zoUpdating(*TreeList(), [&] {
        // The widths on the screen may differ from the stored ones with AutoWidth, so the shown
        // widths are stored first and the trade starts from what the user sees.
        for (Integer I = 0; I < Bar->CellCount(); ++I)
            Bar->Column(I)->Column()->SetWidth(zoUnscaleByDpi(Bar->Column(I)->Width(), Dpi));
        TZOLTreeListColumn* Growing = DeltaX > 0 ? Column() : Next;
        TZOLTreeListColumn* Shrinking = DeltaX > 0 ? Next : Column();
        const Integer Amount = zoUnscaleByDpi(std::abs(DeltaX), Dpi);
        const Integer Before = Shrinking->Width();
        // The shrinking column goes first because the width it accepts decides how much the other
        // one gains. If a movement of 30 at 96 DPI finds a column that gives up only 10, the other
        // grows by 10, DeltaX becomes 10, and the sum of both widths stays the same.
        Shrinking->SetWidth(Before - Amount);
        Growing->SetWidth(Growing->Width() + Before - Shrinking->Width());
        DeltaX = zoScaleByDpi(Before - Shrinking->Width(), Dpi) * (DeltaX > 0 ? 1 : -1);
    });
}

// ---- The header cell starts them ----

TZOLCompoundControlDragObject* TZOLTreeListColumnViewInfo::CreateDragObject(TZOLHitTestInfo* HitTest)
{
    // The resize zone is part of the header cell, so its flag is tested before the cell is taken
    // for a move.
    if (HitTest->GetHitObjectFlag(tlhtColumnResize)) return TZOLTreeListColumnDragResizeObject::Create(this);
    return TZOLTreeListColumnDragMoveObject::Create(this);
}
