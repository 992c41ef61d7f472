#pragma once

// Dragging in tree lists: a header cell's right edge resizes its column, the rest of the cell moves the
// column to another place in the drawing order (or, off the bar, hides it). GUI thread only.

#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.TreeList.ViewInfo.h"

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
