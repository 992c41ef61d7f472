/*
 * Turns keyboard, mouse, wheel, pan and incremental-search input into changes of focus, selection,
 * checks, expansion, node order and scroll position, or into the start of cell editing. The
 * focused object changes in FocusObject alone, which also selects its target and forgets the
 * focused column, so callers that want another selection state or the old column apply it
 * afterwards. A mouse press settles focus and selection, except that narrowing an existing
 * multiple selection waits for the release. FSelectionAnchor, set on Shift down and cleared on
 * Shift up, is the fixed end of a range. Steps that belong together run inside zoUpdating, and
 * Changed says what to refresh.
 */
#include "ZOL.UI.TreeList.Editing.h"
#include "ZOL.UI.TreeList.ViewInfo.h"
#include "ZOL.UI.TreeList.h"

#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Resources.h"

#include "UI.Input.h"

namespace {

// These are the keys GetNextObject can turn into a target row. Left and Right are not among them,
// because they first try columns and expansion.
[[nodiscard]] bool IsNavigationKey(Word AKey)
{
    return AKey == VK_UP || AKey == VK_DOWN || AKey == VK_HOME || AKey == VK_END || AKey == VK_PRIOR ||
           AKey == VK_NEXT;
}

// Null for an object without the link interface as well as for one without a parent, so the upward
// walks that use it end in both cases.
[[nodiscard]] TObject* ParentOf(TObject* AObject)
{
    auto Link = zoGetInterface<IZOLTreeNodeLink>(AObject);
    return Link ? Link->GetParent() : nullptr;
}

} // namespace

// ---- Focus ----

void TZOLTreeListSubClass::FocusObject(TObject* AObject, bool ADropSelection, bool AMakeVisible)
{
    // A request for the root node is ignored and the focus stays where it was. On a disabled list,
    // by contrast, the target becomes null, so the call takes the focus away.
    if (AObject && AObject == FRootNode) return;
    if (!Enabled()) AObject = nullptr;
    // SelectNone below calls FocusObject again with null. The guard swallows that nested call;
    // without it the focus would be cleared, and a change reported, in the middle of this one.
    if (FFocusing) return;
    FFocusing = true;
    try {
        zoUpdating(*this, [&] {
            TObject* const PreviousObject = FFocusedObject;
            TZOLTreeListColumn* const PreviousColumn = FFocusedColumn;
            // A change of focus ends a search in search mode. A filter is left on, so that the
            // user can walk through the filtered rows.
            if (FIncSearch->Mode() != TZOLIncrementalSearchMode::ismFilter) FIncSearch->Cancel();
            // Focusing the object that already has the focus leaves a selection of one as it is;
            // with two or more selected the others have to go.
            if (ADropSelection && (FSelection->Count() >= 2 || AObject != FFocusedObject)) SelectNone();
            // Opens all ancestors from the nearest one upwards, since a node under a collapsed
            // parent has no row that could be shown.
            for (TObject* Parent = ParentOf(AObject); Parent; Parent = ParentOf(Parent))
                (void)SetExpanded(Parent, true);
            // Focusing always selects the target too, a group included. A caller that wants it
            // deselected must do that after this call, as the Ctrl click does.
            SelectObject(AObject, tlsaSelect, false);
            // The column focus does not survive a change of object, not even to the same object.
            // Arrow-key navigation saves the column beforehand and sets it again.
            FFocusedColumn = nullptr;
            FFocusedObject = AObject;
            TZOLCompoundControlChanges Flags = cccnContent;
            if (FFocusedObject != PreviousObject) Flags |= tlcnFocusedNode;
            if (FFocusedColumn != PreviousColumn) Flags |= tlcnFocusedColumn;
            if (AMakeVisible && AObject) Flags |= tlcnMakeVisible;
            Changed(Flags);
        });
    } catch (...) {
        // The flag must be reset on an exception too, or each later focus request would return at
        // the guard.
        FFocusing = false;
        throw;
    }
    FFocusing = false;
}

void TZOLTreeListSubClass::SetFocusedObject(TObject* Value)
{
    // The usual way in: drops the old selection and scrolls the target into view. Setting the
    // object that is focused already does nothing, so it does not narrow a multiple selection.
    if (Value != FFocusedObject) FocusObject(Value, true, true);
}

TZOLTreeListNode* TZOLTreeListSubClass::FocusedNode() const
{
    // Gives a node even when the focus is on a group, namely the group's first one, and with
    // neither focused the first selected node. The result can therefore differ from
    // FFocusedObject, and it can be null.
    if (auto* Node = dynamic_cast<TZOLTreeListNode*>(FFocusedObject)) return Node;
    if (auto* Group = dynamic_cast<TZOLTreeListGroup*>(FFocusedObject)) return Group->Links()->GetFirst();
    return FSelection->GetFirst();
}

TZOLTreeListGroup* TZOLTreeListSubClass::FocusedGroup() const
{
    return dynamic_cast<TZOLTreeListGroup*>(FFocusedObject);
}

void* TZOLTreeListSubClass::FocusedNodeData() const
{
    TZOLTreeListNode* Node = FocusedNode();
    return Node ? Node->Data : nullptr;
}

void TZOLTreeListSubClass::SetFocusedColumn(TZOLTreeListColumn* Value)
{
    // A hidden column, or any column of a disabled list, counts as no column, so the request
    // clears the column focus instead of failing.
    if (!Enabled() || (Value && !Value->Visible())) Value = nullptr;
    if (Value == FFocusedColumn) return;
    FFocusedColumn = Value;
    Changed(cccnContent | tlcnFocusedColumn | (Value ? tlcnMakeVisible : 0));
}

void TZOLTreeListSubClass::FocusObjectByShift(TObject* ATarget, TShiftState AShift)
{
    if (!ATarget || ATarget == FRootNode) return;
    const bool Ctrl = AShift.Contains(TShiftStateItem::ssCtrl);
    // In a multi-select list Shift selects from the anchor to the target and replaces the
    // selection, while Ctrl adds the range to it. Otherwise the target simply becomes the only
    // selected object.
    if (GetMultiSelect() && (Ctrl || AShift.Contains(TShiftStateItem::ssShift))) {
        auto Anchor = zoGetInterface<IZOLSelectableObject>(FSelectionAnchor);
        const bool Deselect = Ctrl && Anchor && !Anchor->GetSelected();
        SelectRange(FSelectionAnchor, ATarget, ATarget, true, !Ctrl, Deselect ? tlsaDeselect : tlsaSelect);
    } else
        SetFocusedObject(ATarget);
}

// ---- Selection ----

void TZOLTreeListSubClass::SelectNone()
{
    // Each SetSelected(false) has to take its node out of FSelection, as the loop ends only when
    // the list is empty. The focus goes as well, unless the call comes from inside FocusObject,
    // whose guard keeps it.
    zoUpdating(*this, [&] {
        while (FSelection->Count() > 0)
            FSelection->GetLast()->SetSelected(false);
        FocusObject(nullptr, false, false);
    });
}

void TZOLTreeListSubClass::SelectObject(TObject* AObject, Integer AAction, bool ASkipGroups)
{
    // Null or an object that cannot be selected is passed over silently, so range loops need not
    // check their rows.
    if (ASkipGroups && dynamic_cast<TZOLTreeListGroup*>(AObject)) return;
    auto Selectable = zoGetInterface<IZOLSelectableObject>(AObject);
    if (!Selectable) return;
    Selectable->SetSelected(AAction == tlsaToggle ? !Selectable->GetSelected() : AAction == tlsaSelect);
}

void TZOLTreeListSubClass::SelectRange(TObject* AFirst, TObject* ALast, TObject* AFocusTarget,
                                       bool AMakeVisible, bool ADropSelection, Integer AAction)
{
    // The row numbers are read before anything changes, and if either end has no row the old
    // selection stays untouched.
    const Integer First = GetRowIndex(AFirst), Last = GetRowIndex(ALast);
    if (First < 0 || Last < 0) return;
    zoUpdating(*this, [&] {
        if (ADropSelection) SelectNone();
        // The ends may come in either order: 7 and 3 run from 3 to 7. A group row strictly between
        // them is skipped; it is selected only when it is itself an end of the range.
        for (Integer Row = std::min(First, Last); Row <= std::max(First, Last); ++Row)
            SelectObject(Rows()[size_t(Row)].Object, AAction, Row != First && Row != Last);
        // Comes last because SelectNone has cleared the focus by now. Dropping the selection here
        // again would undo the loop above.
        FocusObject(AFocusTarget, false, AMakeVisible);
    });
}

void TZOLTreeListSubClass::SelectAll()
{
    if (Rows().empty()) return;
    SelectRange(Rows().front().Object, Rows().back().Object,
                FFocusedObject ? FFocusedObject : Rows().front().Object, true, false, tlsaSelect);
}

void TZOLTreeListSubClass::InvertSelection()
{
    if (Rows().empty() || !GetMultiSelect()) return;
    zoUpdating(*this, [&] {
        // No focus target is passed, since focusing would select that row and spoil the inverted
        // state. Afterwards the first selected node, which is selected anyway, gets the focus.
        SelectRange(Rows().front().Object, Rows().back().Object, nullptr, false, false, tlsaToggle);
        if (FSelection->Count() > 0) FocusObject(FSelection->GetFirst(), false, false);
    });
}

// ---- Keyboard ----

void TZOLTreeListSubClass::ProcessKeyDown(Word& AKey, TShiftState AShift)
{
    // Enter and F2 are taken only when editing is on and there is a node to edit; otherwise they
    // go on to the branches below.
    if ((AKey == VK_RETURN || AKey == VK_F2) && FOptionsBehavior->Editing() && FocusedNode()) {
        AKey = 0;
        StartEditing(FocusedNode(), FFocusedColumn);
        return;
    }
    const bool CtrlOnly = AShift.Contains(TShiftStateItem::ssCtrl) &&
                          !AShift.Contains(TShiftStateItem::ssShift) &&
                          !AShift.Contains(TShiftStateItem::ssAlt);
    if (AKey == VK_RIGHT || AKey == VK_LEFT) {
        const bool Forward = AKey == VK_RIGHT;
        AKey = 0;
        if (!FFocusedObject) {
            if (!Rows().empty()) SetFocusedObject(Rows().front().Object);
            return;
        }
        // With cell focus the arrows move between columns first. Left with no column focused, or a
        // step past the last visible column, falls through to expanding and collapsing.
        if (FOptionsSelection->FocusCell() && (Forward || FFocusedColumn)) {
            if (TZOLTreeListColumn* Column = GetNextVisibleColumn(FFocusedColumn, Forward)) {
                SetFocusedColumn(Column);
                return;
            }
        }
        // SetExpanded returning false means there was nothing to open or close. Right then goes to
        // the first child and Left to the parent, so a second Left on an open node leaves it for
        // its parent.
        if (!SetExpanded(FFocusedObject, Forward)) {
            auto Link = zoGetInterface<IZOLTreeNodeLink>(FFocusedObject);
            if (Link) FocusObjectByShift(Forward ? Link->GetFirstChild() : Link->GetParent(), AShift);
        }
    } else if (AKey == VK_SHIFT) {
        // A held Shift key repeats its key-down message, so an existing anchor is kept. Otherwise
        // the range would start anew at each repeat.
        if (!FSelectionAnchor) FSelectionAnchor = FFocusedObject;
        // Runs only if nothing is focused. It starts at the first selected node and climbs to the
        // nearest ancestor that has a row, because SelectRange ignores an anchor without one.
        for (TObject* Node = FSelectionAnchor ? nullptr : FSelection->GetFirst(); Node; Node = ParentOf(Node))
            if (GetRowIndex(Node) >= 0) {
                FSelectionAnchor = Node;
                break;
            }
    } else if (AKey == VK_SPACE) {
        // The search sees the space first, as it may belong to the text being typed. Only when the
        // search declines it does it toggle the check box.
        if (!FIncSearch->ProcessKey(AKey, AShift)) ToggleFocusedCheck();
        AKey = 0;
    } else if (AKey == VK_ADD && CtrlOnly) {
        // Best fit is skipped with automatic column widths, where the widths are not the user's to
        // set.
        if (!FOptionsView->Columns()->AutoWidth()) FColumns->ApplyBestFit(false);
    } else if (AKey == VK_MULTIPLY) {
        InvertSelection();
    } else if (AKey == VK_DELETE) {
        if (FOptionsBehavior->Deleting()) DeleteSelected();
    } else if (AKey == Word(u'A') && CtrlOnly) {
        SelectAll();
    } else if (IsNavigationKey(AKey)) {
        // The key is marked as handled before any of the returns below, so it is consumed even
        // when no move is possible.
        const Word Key = std::exchange(AKey, 0);
        if (AShift.Contains(TShiftStateItem::ssCtrl) && AShift.Contains(TShiftStateItem::ssShift) &&
            !AShift.Contains(TShiftStateItem::ssAlt)) {
            // MoveSelectedNodes casts the focused object to a node without a check, so this test
            // is its precondition.
            if (FOptionsBehavior->DragSorting() && dynamic_cast<TZOLTreeListNode*>(FFocusedObject))
                MoveSelectedNodes(Key);
            return;
        }
        // Without a focus the first row gets it, and for Up, Down, Home and Page Up that is the
        // whole effect. Page Down and End carry on from that row.
        if (!FFocusedObject) {
            if (Rows().empty()) return;
            SetFocusedObject(Rows().front().Object);
            if (Key != VK_NEXT && Key != VK_END) return;
        }
        zoUpdating(*this, [&] {
            // FocusObject clears the column, so it is remembered here and set again after the
            // move. Arrowing down thus stays in the same column.
            TZOLTreeListColumn* const Column = FFocusedColumn;
            FocusObjectByShift(GetNextObject(FFocusedObject, Key), AShift);
            SetFocusedColumn(Column);
        });
    } else if (FIncSearch->ProcessKey(AKey, AShift))
        AKey = 0;
}

void TZOLTreeListSubClass::ProcessKeyUp(Word& AKey, TShiftState)
{
    // Ends the range: the next press of Shift picks a new anchor from the focus at that time.
    if (AKey == VK_SHIFT) FSelectionAnchor = nullptr;
}

void TZOLTreeListSubClass::ProcessKeyChar(Char& AKey)
{
    // A negative column index turns typing into the search off, and the character is then left for
    // others.
    if (FOptionsBehavior->IncSearchColumnIndex() >= 0 && FIncSearch->ProcessChar(AKey)) AKey = 0;
}

bool TZOLTreeListSubClass::WantSpecialKey(Word AKey, TShiftState)
{
    // Escape is claimed only while a search is active, when it has something to end here.
    return AKey == VK_ESCAPE && FIncSearch->GetActive();
}

TZOLTreeListColumn* TZOLTreeListSubClass::GetNextVisibleColumn(TZOLTreeListColumn* AColumn,
                                                               bool AForward) const
{
    // Steps over hidden columns in the given direction and returns null past the last one. The
    // Left and Right keys rely on that null to go on to expanding or collapsing.
    if (FColumns->Count() == 0) return nullptr;
    TZOLTreeListColumn* Column = AColumn ? AColumn : FColumns->GetDrawingItem(0);
    do
        Column = AForward ? Column->GetNextSibling() : Column->GetPrevSibling();
    while (Column && !Column->Visible());
    return Column;
}

bool TZOLTreeListSubClass::IsAcceptableRow(Integer ARow, Word AKey) const
{
    TObject* Object = Rows()[size_t(ARow)].Object;
    auto* Group = dynamic_cast<TZOLTreeListGroup*>(Object);
    if (!Group) return true;
    // Home passes over an expanded group so that it lands on the first node under it. A collapsed
    // group is accepted, as it has no node rows to go to.
    return FOptionsBehavior->GroupsFocus() && (AKey != VK_HOME || !Group->GetExpanded());
}

TObject* TZOLTreeListSubClass::GetNextObject(TObject* ACurrent, Word AKey)
{
    const Integer Current = GetRowIndex(ACurrent);
    if (Current < 0) return nullptr;
    const auto Last = Integer(Rows().size()) - 1;
    Integer FirstVisible, LastVisible;
    GetFullyVisibleRows(FirstVisible, LastVisible);
    // One row less than the fully visible ones, so a row of the old page stays as context, and at
    // least 1 so that a very low list still moves. With rows 10 to 19 visible, Page is 9.
    const Integer Page = std::max(LastVisible - FirstVisible, 1);
    Integer Row = Current;
    switch (AKey) {
    case VK_UP:
        Row = Current - 1;
        break;
    case VK_DOWN:
        Row = Current + 1;
        break;
    case VK_HOME:
        Row = 0;
        break;
    case VK_END:
        Row = Last;
        break;
    case VK_PRIOR:
        // Paging first goes to the edge of the visible page and only from there a page further.
        // With rows 10 to 19 visible, Page Down from 14 gives 19, and from 19 it gives 28.
        Row = Current == FirstVisible ? Current - Page : FirstVisible;
        break;
    case VK_NEXT:
        Row = Current == LastVisible ? Current + Page : LastVisible;
        break;
    default:
        break;
    }
    // ACurrent has a row, so there is at least one and Last is not negative, as clamp requires.
    Row = std::clamp(Row, 0, Last);
    // If the target may not take the focus, the search goes on in the direction of travel. Home
    // and End are the exception: they start at an edge, so they search inwards.
    const Integer Step = AKey == VK_HOME || AKey == VK_NEXT || AKey == VK_DOWN ? 1 : -1;
    while (!IsAcceptableRow(Row, AKey) && Row + Step >= 0 && Row + Step <= Last)
        Row += Step;
    if (IsAcceptableRow(Row, AKey)) {
        // The caller looks the target's row up next.
        FRowHint = Row;
        return Rows()[size_t(Row)].Object;
    }
    // Nothing acceptable lies that way, for example on Up from the first node under a top group
    // that cannot be focused. The focus then stays where it is.
    return IsAcceptableRow(Current, AKey) ? ACurrent : nullptr;
}

void TZOLTreeListSubClass::MoveSelectedNodes(Word AKey)
{
    TZOLTreeListNode* Parent = static_cast<TZOLTreeListNode*>(FFocusedObject)->Parent();
    if (!Parent || FSelection->Count() == 0) return;
    std::vector<TZOLTreeListNode*> Siblings;
    for (Integer I = 0; I < FSelection->Count(); ++I) {
        // Only siblings of the focused node can move together. One selected node with another
        // parent cancels the whole move before anything has changed.
        if (FSelection->Items(I)->Parent() != Parent) return;
        Siblings.push_back(FSelection->Items(I));
    }
    std::sort(Siblings.begin(), Siblings.end(),
              [](TZOLTreeListNode* A, TZOLTreeListNode* B) { return A->GetIndex() < B->GetIndex(); });
    const Integer Count = Parent->GetChildrenCount();
    // The room is measured from the outermost selected nodes, so one offset suits them all and the
    // gaps between them stay. With 6 children and nodes 1 and 3 selected, End gives 6 - 3 - 1 = 2
    // and the nodes arrive at 3 and 5.
    const Integer RoomAbove = Siblings.front()->GetIndex();
    const Integer RoomBelow = Count - Siblings.back()->GetIndex() - 1;
    Integer Offset = 0;
    switch (AKey) {
    case VK_UP:
        Offset = RoomAbove > 0 ? -1 : 0;
        break;
    case VK_DOWN:
        Offset = RoomBelow > 0 ? 1 : 0;
        break;
    case VK_HOME:
        Offset = -RoomAbove;
        break;
    case VK_END:
        Offset = RoomBelow;
        break;
    default:
        break;
    }
    // Covers a block already at the edge and the page keys, which have no offset. No event is
    // raised then.
    if (Offset == 0) return;
    zoUpdating(*this, [&] {
        // Moving down has to start with the lowest node. With nodes 1 and 2 moving by 1, taking 1
        // first would swap the two, and moving the other would swap them back.
        if (Offset > 0) std::reverse(Siblings.begin(), Siblings.end());
        for (TZOLTreeListNode* Node : Siblings) {
            const Integer Index = Node->GetIndex() + Offset;
            if (Index < 0 || Index >= Count) break;
            Node->SetIndex(Index);
        }
        Changed(tlcnNodeOrder);
    });
    // Called after the update has ended, so a handler finds the nodes in their final order.
    DoDragSorting();
    MakeVisible(FFocusedObject);
}

void TZOLTreeListSubClass::ToggleFocusedCheck()
{
    auto Checkable = zoGetInterface<IZOLCheckableObject>(FFocusedObject);
    if (!Checkable || !Checkable->CanCheck()) return;
    // The new state comes from the focused object alone and is given to each selected node that
    // can be checked, so a mixed selection ends up uniform.
    const bool Value = !Checkable->GetChecked();
    zoUpdating(*this, [&] {
        Checkable->SetChecked(Value);
        for (Integer I = 0; I < FSelection->Count(); ++I)
            if (FSelection->Items(I)->CheckEnabled()) FSelection->Items(I)->SetChecked(Value);
    });
}

// ---- Mouse ----

bool TZOLTreeListSubClass::IsClickOnControl() const
{
    // Presses on a check box, an expand button or a column's resize edge act on that part only and
    // must leave focus and selection alone.
    return HitTest()->GetHitObjectFlag(cchtCheckable) || HitTest()->GetHitObjectFlag(cchtExpandable) ||
           HitTest()->GetHitObjectFlag(tlhtColumnResize);
}

TObject* TZOLTreeListSubClass::GetClickFocusTarget(TObject* AObject) const
{
    auto* Group = dynamic_cast<TZOLTreeListGroup*>(AObject);
    // While groups do not take the focus on a click, an expanded group passes it to its first
    // node. A collapsed or empty group takes it itself, having no node row to offer.
    if (!Group || FOptionsBehavior->GroupsFocusOnClick() || !Group->GetExpanded()) return AObject;
    return Group->Links()->Count() ? Group->Links()->GetFirst() : AObject;
}

void TZOLTreeListSubClass::ProcessMouseDown(TMouseButton AButton, TShiftState AShift)
{
    inherited::ProcessMouseDown(AButton, AShift);
    // Cleared before the early return, so a press on a check box cannot leave an old value for
    // ProcessMouseUp to act on.
    FSelectedBeforeMouseDown = false;
    if (IsClickOnControl()) return;
    TObject* const Hit = HitTest()->HitObject;
    if (zoGetInterface<IZOLSelectableObject>(Hit))
        SelectOnMouseDown(AButton, AShift);
    else if (AButton == TMouseButton::mbLeft &&
             (Hit == ViewInfo() || dynamic_cast<TZOLTreeListContentViewInfo*>(Hit))) {
        // A click on the empty area clears selection and focus, or, if defocusing is not allowed,
        // narrows a multiple selection to the focused object.
        if (FOptionsBehavior->AllowDefocus())
            SelectNone();
        else
            FocusObject(FFocusedObject, true, false);
    }
}

void TZOLTreeListSubClass::SelectOnMouseDown(TMouseButton AButton, TShiftState AShift)
{
    TObject* const Hit = HitTest()->HitObject;
    auto Selectable = zoGetInterface<IZOLSelectableObject>(Hit);
    // Must be read before anything is focused, because FocusObject selects its target. The Ctrl
    // branch below and ProcessMouseUp both depend on the state before the press.
    FSelectedBeforeMouseDown = Selectable && Selectable->GetSelected();
    TObject* const Target = GetClickFocusTarget(Hit);
    const bool Shift = AShift.Contains(TShiftStateItem::ssShift),
               Ctrl = AShift.Contains(TShiftStateItem::ssCtrl);
    // The hit object is selected separately since it may be a group whose first node got the
    // focus; then both end up selected.
    const auto SelectAlone = [&] {
        zoUpdating(*this, [&] {
            FocusObject(Target, true, true);
            SelectObject(Hit, tlsaSelect, false);
        });
    };
    if (AButton == TMouseButton::mbRight || AButton == TMouseButton::mbMiddle) {
        // Pressing the right or middle button on a selected row keeps the whole selection, so that
        // a menu can apply to all of it.
        if (!FSelectedBeforeMouseDown) SelectAlone();
    } else if (AButton != TMouseButton::mbLeft)
        return;
    else if (!GetMultiSelect() || (!Shift && !Ctrl && !FSelectedBeforeMouseDown))
        SelectAlone();
    else if (Shift)
        FocusObjectByShift(Hit, AShift);
    else if (Ctrl)
        zoUpdating(*this, [&] {
            // Focus first, then toggle: FocusObject selects the target, and in the reverse order a
            // Ctrl click could never deselect a row.
            FocusObject(Target, false, false);
            SelectObject(Hit, FSelectedBeforeMouseDown ? tlsaDeselect : tlsaSelect, false);
        });
    else
        FocusObject(Target, false, false);
}

void TZOLTreeListSubClass::ProcessMouseUp(TMouseButton AButton, TShiftState AShift)
{
    TObject* const Hit = HitTest()->HitObject;
    // Completes a plain press on a row that was already selected. The press kept the other rows
    // selected so that they could be dragged together; a release without a drag now leaves just
    // this one.
    const bool Modified =
        AShift.Contains(TShiftStateItem::ssShift) || AShift.Contains(TShiftStateItem::ssCtrl);
    // A drag that ran leaves no click behind.
    if (AButton == TMouseButton::mbLeft && Hit && Hit == PressedObject() && ClickCount() > 0 &&
        FSelectedBeforeMouseDown && (!GetMultiSelect() || !Modified))
        FocusObject(GetClickFocusTarget(Hit), true, !IsClickOnControl());
    FSelectedBeforeMouseDown = false;
    inherited::ProcessMouseUp(AButton, AShift);
}

void TZOLTreeListSubClass::ProcessMouseClick(TShiftState AShift)
{
    TObject* const Hit = HitTest()->HitObject;
    // A header can be hit as its view cell or as the column itself, and both lead to the same
    // handler.
    if (auto* Cell = dynamic_cast<TZOLTreeListColumnViewInfo*>(Hit))
        ProcessColumnClick(AShift, Cell->Column());
    else if (auto* Column = dynamic_cast<TZOLTreeListColumn*>(Hit))
        ProcessColumnClick(AShift, Column);
    else if (auto* Group = dynamic_cast<TZOLTreeListGroup*>(Hit))
        ProcessGroupClick(AShift, Group);
    else if (auto* Node = dynamic_cast<TZOLTreeListNode*>(Hit))
        ProcessNodeClick(AShift, Node);
    else
        inherited::ProcessMouseClick(AShift);
}

void TZOLTreeListSubClass::ProcessColumnClick(TShiftState AShift, TZOLTreeListColumn* AColumn)
{
    // The resize edge is tested first, so a click there never sorts. A double click on it fits the
    // column's width.
    if (HitTest()->GetHitObjectFlag(tlhtColumnResize)) {
        if (ClickCount() >= 2) AColumn->ApplyBestFit();
    } else if (HitTest()->GetHitObjectFlag(cchtCheckable)) {
        TZOLTreeListNodeList* TopLevel = GetRootNode()->Children();
        if (!TopLevel) return;
        // One unchecked top-level node is enough to make the click check them all; only if all are
        // checked does it uncheck them.
        const bool AllChecked =
            TopLevel->Every([](TZOLTreeListNode* Node) { return Node->GetChecked(); }, false);
        zoUpdating(*this, [&] {
            for (Integer I = 0; I < TopLevel->Count(); ++I)
                TopLevel->Items(I)->SetChecked(!AllChecked);
        });
    } else if (!DoColumnClick(AColumn) &&
               FOptionsBehavior->SortingMode() != TZOLTreeListSortingMode::tlsmDisabled)
        SortByColumnClick(AColumn, !AShift.Contains(TShiftStateItem::ssCtrl));
}

void TZOLTreeListSubClass::ProcessGroupClick(TShiftState AShift, TZOLTreeListGroup* AGroup)
{
    const bool Alt = AShift.Contains(TShiftStateItem::ssAlt);
    if (HitTest()->GetHitObjectFlag(cchtCheckable))
        inherited::ProcessMouseClick(AShift);
    else if (HitTest()->GetHitObjectFlag(cchtExpandable)) {
        if (Alt)
            FGroups->ExpandCollapse(!AGroup->GetExpanded());
        else
            AGroup->SetExpanded(!AGroup->GetExpanded());
    } else if (ClickCount() >= 2) {
        if (Alt)
            FGroups->ExpandCollapse(AGroup->GetExpanded());
        else
            AGroup->SetExpanded(!AGroup->GetExpanded());
        // A double click that opened the group moves the focus on to its first node, in line with
        // how a single click treats an open group.
        if (!FOptionsBehavior->GroupsFocusOnClick() && AGroup->GetExpanded() && AGroup->Links()->Count())
            SetFocusedObject(AGroup->Links()->GetFirst());
    }
}

void TZOLTreeListSubClass::ProcessNodeClick(TShiftState AShift, TZOLTreeListNode* ANode)
{
    if (HitTest()->GetHitObjectFlag(cchtCheckable))
        inherited::ProcessMouseClick(AShift);
    else if (HitTest()->GetHitObjectFlag(cchtExpandable)) {
        // With Alt the clicked node and its siblings all go to the opposite of the clicked node's
        // state.
        if (AShift.Contains(TShiftStateItem::ssAlt) && ANode->Parent()) {
            const bool Expanded = ANode->Expanded();
            zoUpdating(*this, [&] { ANode->Parent()->ExpandCollapseChildren(!Expanded, Expanded); });
        } else
            inherited::ProcessMouseClick(AShift);
    } else if (FOptionsBehavior->Editing() && HitTest()->GetHitObjectFlag(tlhtText) &&
               StartEditingOnClick(ANode))
        return;
    else if (ClickCount() >= 2 && !DoNodeDblClicked(ANode))
        (void)SetExpanded(ANode, !ANode->Expanded());
}

bool TZOLTreeListSubClass::StartEditingOnClick(TZOLTreeListNode* ANode)
{
    // With editing on, StartEditingOnClick gets a click on the text first. If it returns true, a
    // double click no longer opens or closes the node.
    auto* Hit = static_cast<TZOLTreeListHitTest*>(HitTest());
    TZOLTreeListColumn* Column = Hit->HitColumnViewInfo() ? Hit->HitColumnViewInfo()->Column() : nullptr;
    switch (FOptionsBehavior->EditingStartingMode()) {
    case TZOLTreeListStartEditingMode::esmOnSingleClick:
        FEditingController->StartEditing(ANode, Column, false);
        return true;
    case TZOLTreeListStartEditingMode::esmOnSingleDelayedClick:
        // The first click starts with a delay and the second at once. StartEditing cancels the
        // pending start, so a double click does not open the editor twice.
        FEditingController->StartEditing(ANode, Column, ClickCount() < 2);
        return true;
    case TZOLTreeListStartEditingMode::esmOnDoubleClick:
        if (ClickCount() < 2) return false;
        FEditingController->StartEditing(ANode, Column, false);
        return true;
    default:
        return false;
    }
}

void TZOLTreeListSubClass::ProcessContextPopup(bool& AHandled)
{
    // Leaves a popup that is already handled alone and answers only over column headers.
    if (AHandled || !FOptionsCustomizing->ColumnVisibility()) return;
    TObject* const Hit = HitTest()->HitObject;
    if (!dynamic_cast<TZOLTreeListColumn*>(Hit) && !dynamic_cast<TZOLTreeListColumnViewInfo*>(Hit)) return;
    ShowColumnsCustomizationMenu(HitTest()->HitPoint);
    AHandled = true;
}

TZOLPopupMenu* TZOLTreeListSubClass::CreateColumnsCustomizationMenu(TPoint)
{
    if (!FColumnsCustomizationMenu) FColumnsCustomizationMenu = TZOLPopupMenu::Create(nullptr);
    FColumnsCustomizationMenu->SetStyle(FStylePopupMenu);
    TMenuItem* Items = FColumnsCustomizationMenu->Items();
    // The menu object is reused, but its items are rebuilt each time, so captions and check marks
    // follow the current columns.
    Items->Clear();
    for (Integer I = 0; I < FColumns->Count(); ++I) {
        TMenuItem* Item = TMenuItem::Create(FColumnsCustomizationMenu);
        Item->SetCaption(FColumns->Items(I)->Caption());
        // The tag is the column's index in FColumns, which the click handler uses to find the
        // column again.
        Item->SetTag(I);
        Item->SetChecked(FColumns->Items(I)->Visible());
        Item->SetAutoCheck(true);
        Item->OnClick = TNotifyEvent(this, &TZOLTreeListSubClass::ColumnsCustomizationMenuClick);
        Items->Add(Item);
    }
    return FColumnsCustomizationMenu;
}

void TZOLTreeListSubClass::ShowColumnsCustomizationMenu(TPoint P)
{
    CreateColumnsCustomizationMenu(P)->PopupAtPoint(ClientToScreen(P));
}

void TZOLTreeListSubClass::ColumnsCustomizationMenuClick(TObject* Sender)
{
    auto* Item = static_cast<TMenuItem*>(Sender);
    // The columns may have become fewer since the menu was built, hence the range check. The
    // item's check mark is passed on as it is, since auto-check has already flipped it.
    if (Item->Tag() < FColumns->Count()) FColumns->Items(Integer(Item->Tag()))->SetVisible(Item->Checked());
}

void TZOLTreeListSubClass::ProcessMouseWheel(TZOLMouseWheelDirection ADirection, TShiftState AShift)
{
    Integer Lines = TZOLMouseWheel::GetScrollLines(AShift);
    const Integer Sign = ADirection == TZOLMouseWheelDirection::mwdUp ? -1 : 1;
    // Shift scrolls sideways by one row height per line: 3 lines at a row height of 20 make 60
    // pixels. The MouseWheelScrollLines option counts only for vertical scrolling.
    if (AShift.Contains(TShiftStateItem::ssShift)) {
        for (Integer I = 0; I < Lines; ++I)
            ScrollBy(Sign * RowHeight(), 0);
        return;
    }
    if (FOptionsBehavior->MouseWheelScrollLines() > 0) Lines = FOptionsBehavior->MouseWheelScrollLines();
    ScrollByLines(Lines, ADirection);
}

void TZOLTreeListSubClass::ProcessGesture(const TGestureEventInfo& AInfo, bool& AHandled)
{
    if (AInfo.GestureID != igiPan) return;
    // The first message of a pan only sets the reference point, so its own distance is 0 and the
    // content does not jump.
    if (AInfo.Flags & gfBegin) FGestureLastPoint = AInfo.Location;
    // The content follows the finger: a move from Y 200 to 190 scrolls by +10. Each message adds
    // only the distance since the last one.
    ScrollBy(FGestureLastPoint.X - AInfo.Location.X, FGestureLastPoint.Y - AInfo.Location.Y);
    FGestureLastPoint = AInfo.Location;
    AHandled = true;
}

// ---- Incremental search ----

bool TZOLTreeListSubClass::IsIncSearchFiltering() const
{
    return FIncSearch->Mode() == TZOLIncrementalSearchMode::ismFilter && FIncSearch->GetActive() &&
           FIncSearchValueIndex >= 0;
}

bool TZOLTreeListSubClass::IsIncSearchHighlighted(Integer AValueIndex, UnicodeStringView AText,
                                                  Integer& AStart, Integer& AFinish) const
{
    return AValueIndex == FIncSearchValueIndex && FIncSearch->GetHighlightBounds(AText, AStart, AFinish);
}

void TZOLTreeListSubClass::UpdateIncSearchValueIndex()
{
    const Integer Position = FOptionsBehavior->IncSearchColumnIndex();
    FIncSearchValueIndex = -1;
    if (Position < 0) return;
    // Falls back to column 0 if fewer columns are visible than the position asks for; -1 is kept
    // for a search that is switched off.
    FIncSearchValueIndex = 0;
    Integer Visible = 0;
    // The option counts visible columns in drawing order, while the result is the column's own
    // index. With the order 2, 0, 1 and column 0 hidden, position 1 gives column 1.
    for (TZOLTreeListColumn* Column : *FColumns->DrawingOrder())
        if (Column->Visible() && Visible++ == Position) {
            FIncSearchValueIndex = Column->Index();
            break;
        }
}

void TZOLTreeListSubClass::IncSearchLookup(TObject*, bool& AFound)
{
    AFound = false;
    if (FIncSearchValueIndex < 0 || FIncSearch->Mode() != TZOLIncrementalSearchMode::ismSearch) return;
    const Integer Count = AbsoluteVisibleNodes()->Count();
    // Starts at the focused node itself, so a match that still fits the longer text keeps the
    // focus. Without a listed focus it starts at 0.
    const Integer Start = std::max(AbsoluteVisibleNodes()->IndexOf(FocusedNode()), 0);
    for (Integer I = 0; I < Count; ++I) {
        // The modulo wraps the search round to the nodes above the start: with 5 nodes and start 3
        // the order is 3, 4, 0, 1, 2. An empty list never gets here.
        TZOLTreeListNode* Node = AbsoluteVisibleNodes()->Items((Start + I) % Count);
        if (!FIncSearch->Matches(Node->GetValue(FIncSearchValueIndex))) continue;
        AFound = true;
        if (FOptionsBehavior->IncSearchAutoSelect()) SetFocusedObject(Node);
        return;
    }
}

void TZOLTreeListSubClass::IncSearchChanged(TObject*)
{
    if (FIncSearch->Mode() == TZOLIncrementalSearchMode::ismFilter) {
        // The structure change comes first, because the focus below is to go to the first row of
        // the newly filtered list. During an update lock that step is left out.
        Changed(cccnStruct);
        if (FOptionsBehavior->IncSearchAutoSelect() && !IsUpdateLocked())
            SetFocusedObject(Rows().empty() ? nullptr : Rows().front().Object);
    }
    if (OnIncSearch) OnIncSearch(this);
    Changed(cccnContent);
}
