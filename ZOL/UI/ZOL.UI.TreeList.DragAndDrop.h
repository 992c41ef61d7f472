#pragma once

// Dragging in tree lists. A header cell's right edge resizes its column, the rest of the cell moves the
// column to another place in the drawing order (or, off the bar, hides it). Dragging rows sorts them:
// nodes move before, after or into other nodes, group headers move whole groups; a press in the right
// quarter of a cell, on the empty area or with Shift on a group header draws a rubber band that selects
// the rows it touches. With OptionsBehavior.DropSource the selected rows leave the control as a drag of
// the display instead.
//
// Drop targets evaluate the point under the mouse to an object and an insert mode, shown by a mark in
// the rows. The default target takes data from other controls and programs (OptionsBehavior.DropTarget);
// a drag sorting has a target of its own while it runs. Resting on a row expands it after a second.
// GUI thread only.

#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

#include <vector>

class TZOLTimer;
class TZOLTreeListCustomDragSortingDropTarget;

// ---- Drop targets ----

// The target for dragged data over the rows of a tree list's host control.
class TZOLTreeListDropTarget : public TZOLDropTarget
{
    RTL_CLASS(TZOLTreeListDropTarget, TZOLDropTarget)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLTreeListSubClass*>;
    explicit TZOLTreeListDropTarget(TZOLTreeListSubClass* ASubClass);
    ~TZOLTreeListDropTarget() override;

    [[nodiscard]] TZOLTreeListSubClass* SubClass() const { return FSubClass; }
    // Between enter and leave.
    [[nodiscard]] TZOLTimer* ExpandTimer() const { return FExpandTimer; }

    // The object and insert mode under the hit test's point; whether a drop is allowed there.
    [[nodiscard]] virtual bool CalculateDropTarget(TObject*& AObject,
                                                   TZOLTreeListDropTargetInsertMode& AMode);
    // Whether a drop may go into a node as its child (OptionsBehavior.DropTargetAllowCreateLevel).
    [[nodiscard]] virtual bool CanCreateLevel();
    virtual void DoDropCore(TZOLDropAction AAction);

protected:
    // The rows' visible area.
    [[nodiscard]] TRect GetTargetClientRect() override;
    [[nodiscard]] TPoint ScreenToClient(TPoint P) override;
    void DoEnter() override;
    void DoLeave() override;
    void DoOver(TShiftState AShift, TPoint AScreenPoint, UnicodeString& AHint, bool& AAllow,
                TZOLDropAction& AAction) override;
    void DoDrop(TShiftState AShift, TPoint AScreenPoint, TZOLDropAction AAction) override;
    // Whole rows through the content.
    void DoScroll(Integer ALines, TZOLMouseWheelDirection ADirection, TPoint P) override;

    // The before, after and into rules over a node row.
    void CalculateNodeTarget(TZOLTreeListNode* ANode, TObject*& AObject,
                             TZOLTreeListDropTargetInsertMode& AMode);

private:
    void ExpandTimerTick(TObject*);

    TZOLTimer* FExpandTimer = nullptr;
    TZOLTreeListSubClass* FSubClass;
};

class TZOLTreeListCustomDragSortingDropTarget : public TZOLTreeListDropTarget
{
    RTL_CLASS(TZOLTreeListCustomDragSortingDropTarget, TZOLTreeListDropTarget)
public:
    using TZOLTreeListDropTarget::Drop;
    using TZOLTreeListDropTarget::TZOLTreeListDropTarget;

    // Moves what is dragged to the mark.
    virtual void Drop() {}
    void DoDropCore(TZOLDropAction) override { Drop(); }
};

class TZOLTreeListNodeDragSortingDropTarget : public TZOLTreeListCustomDragSortingDropTarget
{
    RTL_CLASS(TZOLTreeListNodeDragSortingDropTarget, TZOLTreeListCustomDragSortingDropTarget)
public:
    // Takes the selection; one that mixes groups (or parents, without level changes) carries nothing.
    explicit TZOLTreeListNodeDragSortingDropTarget(TZOLTreeListSubClass* ASubClass);
    ~TZOLTreeListNodeDragSortingDropTarget() override;

    [[nodiscard]] TZOLTreeListGroup* DragGroup() const { return FDragGroup; }
    [[nodiscard]] TZOLTreeListNode* DragParent() const { return FDragParent; }
    [[nodiscard]] TZOLTreeListNodeList* DraggedNodes() const { return FDraggedNodes; }

    [[nodiscard]] bool CalculateDropTarget(TObject*& AObject,
                                           TZOLTreeListDropTargetInsertMode& AMode) override;
    // OptionsBehavior.DragSortingAllowChangeLevel.
    [[nodiscard]] bool CanCreateLevel() override;
    void Drop() override;

private:
    [[nodiscard]] bool IsDragged(const TZOLTreeListNode* ANode) const;
    [[nodiscard]] bool CanDropAt(TZOLTreeListNode* ANode, TZOLTreeListDropTargetInsertMode AMode);

    TZOLTreeListGroup* FDragGroup = nullptr;
    TZOLTreeListNode* FDragParent = nullptr;
    TZOLTreeListNodeList* FDraggedNodes;
};

class TZOLTreeListGroupDragSortingDropTarget : public TZOLTreeListCustomDragSortingDropTarget
{
    RTL_CLASS(TZOLTreeListGroupDragSortingDropTarget, TZOLTreeListCustomDragSortingDropTarget)
public:
    // Every selected group in group order when the pressed one is selected, else the pressed one.
    explicit TZOLTreeListGroupDragSortingDropTarget(TZOLTreeListSubClass* ASubClass);

    [[nodiscard]] const std::vector<TZOLTreeListGroup*>& DraggedGroups() const { return FDraggedGroups; }

    [[nodiscard]] bool CalculateDropTarget(TObject*& AObject,
                                           TZOLTreeListDropTargetInsertMode& AMode) override;
    void Drop() override;

private:
    [[nodiscard]] bool IsDragged(const TZOLTreeListGroup* AGroup) const;

    std::vector<TZOLTreeListGroup*> FDraggedGroups;
};

// ---- The controller ----

class TZOLTreeListDragAndDropController : public TZOLCompoundControlDragAndDropController
{
    RTL_CLASS(TZOLTreeListDragAndDropController, TZOLCompoundControlDragAndDropController)
public:
    explicit TZOLTreeListDragAndDropController(TZOLTreeListSubClass* ASubClass)
        : TZOLCompoundControlDragAndDropController(ASubClass)
    {}
    // Ends a drag and lets the default target go while the marks can still be cleared.
    ~TZOLTreeListDragAndDropController() override;

    [[nodiscard]] TZOLTreeListSubClass* TreeList() const
    {
        return static_cast<TZOLTreeListSubClass*>(SubClass());
    }
    // The target for data from outside, while OptionsBehavior.DropTarget holds.
    [[nodiscard]] TZOLTreeListDropTarget* DefaultDropTarget() const
    {
        return static_cast<TZOLTreeListDropTarget*>(DropTarget());
    }
    // The node or group under the mark, or nullptr.
    [[nodiscard]] TObject* DropTargetObject() const { return FDropTargetObject; }
    [[nodiscard]] TZOLTreeListDropTargetInsertMode DropTargetInsertMode() const
    {
        return FDropTargetInsertMode;
    }
    // Repaints the old and the new mark; whether either changed.
    bool SetDropTargetObject(TObject* AObject, TZOLTreeListDropTargetInsertMode AMode);
    // A node or group goes: a drag that is not dropping is cancelled, a mark on it cleared.
    void ForgetObject(TObject* AObject);
    // While a target drops, so that removals do not cancel the drag.
    [[nodiscard]] bool IsDropping() const { return FDropping; }
    void SetDropping(bool Value) { FDropping = Value; }

    void ProcessChanges(TZOLCompoundControlChanges AChanges) override;

protected:
    // An open in-place editor closes without storing its value.
    void DragStarting() override;
    [[nodiscard]] TObject* CreateDefaultDropTarget() override;

private:
    TObject* FDropTargetObject = nullptr;
    TZOLTreeListDropTargetInsertMode FDropTargetInsertMode = TZOLTreeListDropTargetInsertMode::dtimInto;
    bool FDropping = false;
};

// ---- The drop mark ----

class TZOLTreeListDropTargetViewInfo : public TObject
{
    RTL_CLASS(TZOLTreeListDropTargetViewInfo, TObject)
public:
    explicit TZOLTreeListDropTargetViewInfo(TZOLTreeListContentViewInfo* AContent) : FContent(AContent) {}

    [[nodiscard]] TZOLTreeListContentViewInfo* ContentViewInfo() const { return FContent; }
    // Client coordinates; empty without a mark.
    [[nodiscard]] const TRect& Bounds() const { return FBounds; }

    // From the controller's object and mode.
    virtual void Calculate();
    // A line at the row's top or bottom, or the whole row, grown by the line thickness up and down.
    virtual void SetBounds(const TRect& ARow);
    [[nodiscard]] virtual Integer GetLineThickness();
    // A frame when taller than two lines, else filled, in RowColorText.
    virtual void Draw(TCanvas* Canvas);

private:
    TZOLTreeListContentViewInfo* FContent;
    TRect FBounds;
};

// ---- Drag objects of the rows ----

class TZOLTreeListCustomDragSortingObject
    : public TImplements<TZOLCompoundControlDragObject, IZOLDropSourceOperation>
{
    RTL_CLASS(TZOLTreeListCustomDragSortingObject, TZOLCompoundControlDragObject)
public:
    TZOLTreeListCustomDragSortingObject() = default;
    ~TZOLTreeListCustomDragSortingObject() override;

    // Whether the last evaluation allowed a drop.
    [[nodiscard]] bool Allowed() const { return FAllowed; }
    // While a drag sorting runs; owned.
    [[nodiscard]] TZOLTreeListCustomDragSortingDropTarget* SortingDropTarget() const
    {
        return FSortingDropTarget;
    }
    [[nodiscard]] TZOLTreeListSubClass* TreeList() const
    {
        return static_cast<TZOLTreeListSubClass*>(SubClass());
    }

    // A drag of the display with OptionsBehavior.DropSource, else a drag sorting with
    // OptionsBehavior.DragSorting, else refused.
    [[nodiscard]] bool DragStart() override;
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;
    // Drops when allowed and not cancelled.
    void DragFinished(bool ACanceled) override;

    // IZOLDropSourceOperation: with drag sorting, a sorting target lives while the display's drag runs.
    void DropSourceBegin() override;
    void DropSourceEnd(TZOLDropSourceActions, TShiftState) override { FreeSortingDropTarget(); }

protected:
    [[nodiscard]] virtual TClassOf<TZOLTreeListCustomDragSortingDropTarget> GetDropTargetClass();

private:
    void CreateSortingDropTarget();
    void FreeSortingDropTarget();

    bool FAllowed = false;
    TZOLTreeListCustomDragSortingDropTarget* FSortingDropTarget = nullptr;
};

class TZOLTreeListSelectionRectDragObject : public TZOLTreeListCustomDragSortingObject
{
    RTL_CLASS(TZOLTreeListSelectionRectDragObject, TZOLTreeListCustomDragSortingObject)
public:
    TZOLTreeListSelectionRectDragObject() = default;

    [[nodiscard]] TPoint StartPoint() const { return FStartPoint; }
    [[nodiscard]] bool Selecting() const { return FSelecting; }
    // The first and last nodes under the band.
    [[nodiscard]] TZOLTreeListNode* FirstNode() const { return FFirstNode; }
    [[nodiscard]] TZOLTreeListNode* LastNode() const { return FLastNode; }

    // A rubber band when CanStartSelectionRect, else the selected nodes are dragged.
    [[nodiscard]] bool DragStart() override;
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;
    void DragFinished(bool ACanceled) override;

protected:
    // OptionsSelection.MultiSelect.
    [[nodiscard]] virtual bool CanStartSelectionRect();

private:
    // The band from StartPoint to P (client coordinates) selects the nodes whose rows it touches.
    void SelectRows(TPoint P);

    // Content coordinates.
    TPoint FStartPoint;
    TZOLTreeListNode* FFirstNode = nullptr;
    TZOLTreeListNode* FLastNode = nullptr;
    bool FSelecting = false;
};

class TZOLTreeListNodeDragObject : public TZOLTreeListSelectionRectDragObject
{
    RTL_CLASS(TZOLTreeListNodeDragObject, TZOLTreeListSelectionRectDragObject)
public:
    TZOLTreeListNodeDragObject() = default;

protected:
    // With columns and MultiSelect, on a node: with Shift alone, or in the right quarter of the cell, or
    // beyond the cells.
    [[nodiscard]] bool CanStartSelectionRect() override;
};

class TZOLTreeListGroupDragObject : public TZOLTreeListCustomDragSortingObject
{
    RTL_CLASS(TZOLTreeListGroupDragObject, TZOLTreeListCustomDragSortingObject)
public:
    explicit TZOLTreeListGroupDragObject(TZOLTreeListGroup* AGroup) : FGroup(AGroup) {}

    [[nodiscard]] TZOLTreeListGroup* Group() const { return FGroup; }
    [[nodiscard]] bool DragStart() override;

protected:
    // The group's nodes become the selection unless they all are selected already.
    virtual void PrepareGroupSelection();
    [[nodiscard]] TClassOf<TZOLTreeListCustomDragSortingDropTarget> GetDropTargetClass() override;

private:
    TZOLTreeListGroup* FGroup;
};

// ---- Drag objects of the column bar ----

class TZOLTreeListColumnCustomDragObject : public TZOLCompoundControlDragObject
{
    RTL_CLASS(TZOLTreeListColumnCustomDragObject, TZOLCompoundControlDragObject)
public:
    explicit TZOLTreeListColumnCustomDragObject(TZOLTreeListColumnViewInfo* AColumnViewInfo);

    [[nodiscard]] TZOLTreeListColumn* Column() const { return FColumn; }
    [[nodiscard]] TZOLTreeListColumnViewInfo* ColumnViewInfo() const { return FColumnViewInfo; }
    [[nodiscard]] TZOLTreeListSubClass* TreeList() const { return FTreeList; }
    // Along the column bar only.
    void AutoScroll(Byte ADirection) override;

private:
    TZOLTreeListColumn* FColumn;
    TZOLTreeListColumnViewInfo* FColumnViewInfo;
    TZOLTreeListSubClass* FTreeList;
};

class TZOLTreeListColumnDragMoveObject : public TZOLTreeListColumnCustomDragObject
{
    RTL_CLASS(TZOLTreeListColumnDragMoveObject, TZOLTreeListColumnCustomDragObject)
public:
    using TZOLTreeListColumnCustomDragObject::TZOLTreeListColumnCustomDragObject;

    // Empty off the header cells.
    [[nodiscard]] const TRect& MarkRect() const { return FMarkRect; }
    // Only with OptionsCustomizing.ColumnOrder.
    [[nodiscard]] bool DragStart() override;
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;
    // Over a header cell the column takes that cell's place; off the bar, with ColumnVisibility, it hides.
    void DragFinished(bool ACanceled) override;
    void Draw(TCanvas* Canvas) override;

private:
    TZOLTreeListColumn* FTarget = nullptr;
    TRect FMarkRect;
    bool FOffBar = false;
};

class TZOLTreeListColumnDragResizeObject : public TZOLTreeListColumnCustomDragObject
{
    RTL_CLASS(TZOLTreeListColumnDragResizeObject, TZOLTreeListColumnCustomDragObject)
public:
    using TZOLTreeListColumnCustomDragObject::TZOLTreeListColumnCustomDragObject;

    [[nodiscard]] bool DragStart() override { return Column()->CanResize(); }
    // With AutoWidth the column and its next visible neighbour trade width.
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;
};
