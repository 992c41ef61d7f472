#pragma once

// The table view's album-thumbnails mode: the groups (albums) as a grid of cells, each the album picture
// with the group-details lines under it and an expand button. An expanded album shows its rows as table
// rows under the grid line that holds its cell; the grid goes on below them. The grid has its own rubber
// band and its own arrow-key navigation. GUI thread only.

#include "JEB.UI.Views.Table.GroupDetails.h"

// A row-list entry: a group cell placed in the grid, or a row across the full width.
class TJEBTableViewAlbumThumbnailsContentCell : public TZOLCompoundControlBaseContentCell
{
    RTL_CLASS(TJEBTableViewAlbumThumbnailsContentCell, TZOLCompoundControlBaseContentCell)
public:
    using TZOLCompoundControlBaseContentCell::TZOLCompoundControlBaseContentCell;

    [[nodiscard]] SmallInt Left() const noexcept { return FLeft; }
    // 0: the full width from the left edge.
    [[nodiscard]] SmallInt Width() const noexcept { return FWidth; }
    void SetPlace(SmallInt ALeft, SmallInt AWidth) noexcept
    {
        FLeft = ALeft;
        FWidth = AWidth;
    }

    [[nodiscard]] TRect GetBounds() const override;

private:
    SmallInt FLeft = 0;
    SmallInt FWidth = 0;
};

// One group cell, shared by all of them: picture and lines as a details view, an expand button, the
// thumbnail background and font by the selected and focused state.
class TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo : public TJEBTableViewCustomGroupDetailsViewInfo
{
    RTL_CLASS(TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo, TJEBTableViewCustomGroupDetailsViewInfo)
public:
    using TJEBTableViewCustomGroupDetailsViewInfo::TJEBTableViewCustomGroupDetailsViewInfo;

    // The group's rows are all selected.
    [[nodiscard]] bool Selected() const noexcept { return FSelected; }
    [[nodiscard]] bool HasExpandButton() const noexcept { return FHasExpandButton; }
    // 160 pixels at the view's DPI times ThumbnailSize percent.
    [[nodiscard]] Integer GetWidth() const;

    [[nodiscard]] TRect GetContentOffsets() override;
    void CalculateLayout(const TRect& R) override;
    void PrepareFont(TCanvas* ACanvas) override;
    void Initialize(TObject* AData) override;
    using TJEBTableViewCustomGroupDetailsViewInfo::Initialize;
    void CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest) override;

protected:
    // Thumbnails show their picture whether or not the group's rows show.
    [[nodiscard]] bool IsCollapsed() const override { return false; }
    void DoDraw(TCanvas* Canvas) override;

private:
    [[nodiscard]] bool IsFocused() const;

    bool FSelected = false;
    bool FHasExpandButton = false;
};

// A row of an expanded album, with a separator above the album's first row and below its last.
class TJEBTableViewAlbumThumbnailsNodeViewInfo : public TJEBTableViewNodeViewInfo
{
    RTL_CLASS(TJEBTableViewAlbumThumbnailsNodeViewInfo, TJEBTableViewNodeViewInfo)
public:
    using TJEBTableViewNodeViewInfo::TJEBTableViewNodeViewInfo;

    // -1 without a row.
    [[nodiscard]] Integer IndexInGroup() const noexcept { return FIndexInGroup; }
    void Initialize(TObject* AData) override;
    using TJEBTableViewNodeViewInfo::Initialize;

protected:
    void DoDraw(TCanvas* Canvas) override;

private:
    Integer FIndexInGroup = -1;
};

// The grid and the expanded rows. The row list follows the tree list's rows one to one: a group
// cell for each group header, then the group's rows while it is expanded.
class TJEBTableViewAlbumThumbnailsContentViewInfo : public TJEBTableViewContentViewInfo
{
    RTL_CLASS(TJEBTableViewAlbumThumbnailsContentViewInfo, TJEBTableViewContentViewInfo)
public:
    explicit TJEBTableViewAlbumThumbnailsContentViewInfo(TZOLTreeListSubClass* ASubClass)
        : TJEBTableViewContentViewInfo(ASubClass)
    {}
    ~TJEBTableViewAlbumThumbnailsContentViewInfo() override;
    void AfterConstruction() override;

    [[nodiscard]] TJEBTableViewSubClass* View() const { return static_cast<TJEBTableViewSubClass*>(TreeList()); }
    [[nodiscard]] TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo* ThumbnailViewInfo() const noexcept
    {
        return FThumbnail;
    }
    [[nodiscard]] TJEBTableViewAlbumThumbnailsContentCell* Entry(Integer AIndex) const
    {
        return static_cast<TJEBTableViewAlbumThumbnailsContentCell*>(RowCells()->Cells(AIndex));
    }
    // A group's cell, not a row.
    [[nodiscard]] bool IsGroupCell(Integer AIndex) const { return Entry(AIndex)->ViewInfo() == FThumbnail; }
    // Measured for the current layout.
    [[nodiscard]] TSize CellSize() const noexcept { return FCellSize; }
    // The picture of a cell.
    [[nodiscard]] TSize GetAlbumImageSize() override;
    // Arrow keys between the cells while a group cell has the focus; whether the key was handled.
    [[nodiscard]] bool HandleThumbnailKey(Word AKey, TShiftState AShift);

    [[nodiscard]] TPoint CalculateScrollDelta(TZOLCompoundControlBaseContentCell* ARow, Integer AMode, const TRect& AArea,
                                              TZOLTreeListColumnViewInfo* AColumn) override;
    // Never more than a cell's height.
    [[nodiscard]] Integer GetLineDownOffset() override;
    [[nodiscard]] Integer GetLineUpOffset() override;
    // The grid's rubber band.
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

protected:
    [[nodiscard]] TClassOf<TZOLCompoundControlBaseContentCell> GetRowCellClass() override;
    [[nodiscard]] TZOLTreeListNodeViewInfo* CreateNodeViewInfo() override;
    [[nodiscard]] TZOLCompoundControlBaseContentCellViewInfo* GetRowViewInfo(const TZOLTreeListRow& ARow) override;
    void CalculateCellViewInfos() override;
    void CalculateRows() override;

private:
    // The entry of the grid line after (or before) AIndex's at AIndex's left, else the last one reached on
    // that line; -1 without a line there.
    [[nodiscard]] Integer FindVerticalNeighbour(Integer AIndex, bool AForward) const;

    TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo* FThumbnail = nullptr;
    TSize FCellSize;
};

// The rubber band over the grid: every entry it touches is selected.
class TJEBTableViewAlbumThumbnailsSelectionRectDragObject : public TZOLCompoundControlDragObject
{
    RTL_CLASS(TJEBTableViewAlbumThumbnailsSelectionRectDragObject, TZOLCompoundControlDragObject)
public:
    explicit TJEBTableViewAlbumThumbnailsSelectionRectDragObject(TJEBTableViewAlbumThumbnailsContentViewInfo* AContent)
        : FContent(AContent)
    {}

    [[nodiscard]] bool DragStart() override;
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;
    void DragFinished(bool ACanceled) override;

private:
    TJEBTableViewAlbumThumbnailsContentViewInfo* FContent;
    // Content coordinates.
    TPoint FStartPoint;
};
