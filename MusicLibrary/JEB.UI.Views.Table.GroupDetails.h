#pragma once

// The group details area of the table view's group-details mode: at the left of the rows, one details
// view per group (a square picture, the group's album image, and one line per group-details item of the
// controller), scrolling with the rows; each group is at least as tall as its details view, the extra
// space after its last row. The lines are links to their values at all times. GUI thread only.

#include "JEB.UI.Views.Table.h"

class TJEBTableViewCustomGroupDetailsViewInfo;

// One line of a details view: the group's details value of its item. Bounds in the view's coordinates.
class TJEBTableViewGroupDetailsViewItem : public TObject
{
    RTL_CLASS(TJEBTableViewGroupDetailsViewItem, TObject)
public:
    using TVirtualConstructor =
        TConstructorArgs<TJEBTableViewCustomGroupDetailsViewInfo*, Integer, TJEBDataStorageTableViewGroupDetailsItem*>;
    TJEBTableViewGroupDetailsViewItem(TJEBTableViewCustomGroupDetailsViewInfo* AOwner, Integer AIndex,
                                      TJEBDataStorageTableViewGroupDetailsItem* AItem)
        : FOwner(AOwner), FIndex(AIndex), FItem(AItem)
    {}

    [[nodiscard]] Integer Index() const noexcept { return FIndex; }
    [[nodiscard]] TJEBDataStorageTableViewGroupDetailsItem* Item() const noexcept { return FItem; }
    TRect Bounds;

    virtual void Draw(TCanvas* ACanvas);
    // P in the view's coordinates; AOrigin is where the view stands in the client.
    virtual void CalculateHitTest(TPoint P, TPoint AOrigin, TZOLHitTestInfo* AHitTest);
    [[nodiscard]] virtual Integer GetHeight();

protected:
    [[nodiscard]] UnicodeString Text() const;

    TJEBTableViewCustomGroupDetailsViewInfo* FOwner;
    Integer FIndex;
    TJEBDataStorageTableViewGroupDetailsItem* FItem;
};

// A rating line: the stars of the details value; a click rates every row of the group.
class TJEBTableViewGroupDetailsMarkViewItem : public TJEBTableViewGroupDetailsViewItem
{
    RTL_CLASS(TJEBTableViewGroupDetailsMarkViewItem, TJEBTableViewGroupDetailsViewItem)
public:
    using TJEBTableViewGroupDetailsViewItem::TJEBTableViewGroupDetailsViewItem;

    void Draw(TCanvas* ACanvas) override;
    void CalculateHitTest(TPoint P, TPoint AOrigin, TZOLHitTestInfo* AHitTest) override;
    [[nodiscard]] Integer GetHeight() override;
};

// The picture and the lines of one group; one instance draws every group in turn.
class TJEBTableViewCustomGroupDetailsViewInfo
    : public TImplements<TZOLCompoundControlBaseCheckableContentCellViewInfo, IZOLDraggableObject>
{
    RTL_CLASS(TJEBTableViewCustomGroupDetailsViewInfo, TZOLCompoundControlBaseCheckableContentCellViewInfo)
public:
    TJEBTableViewCustomGroupDetailsViewInfo(IZOLCompoundControlSubClassContent* AContent, TJEBTableViewSubClass* AView);
    ~TJEBTableViewCustomGroupDetailsViewInfo() override;

    [[nodiscard]] TJEBTableViewSubClass* View() const noexcept { return FView; }
    [[nodiscard]] TJEBTableViewGroup* Group() const { return static_cast<TJEBTableViewGroup*>(Data()); }
    [[nodiscard]] const TRect& PictureRect() const noexcept { return FPictureRect; }
    [[nodiscard]] Integer ItemCount() const { return Integer(FItems.size()); }
    [[nodiscard]] TJEBTableViewGroupDetailsViewItem* Items(Integer AIndex) const { return FItems[size_t(AIndex)].get(); }
    [[nodiscard]] Integer Scale(Integer AValue) const;

    // Lays the picture and the lines out in R.
    virtual void CalculateLayout(const TRect& R);
    // One line per item from R's top down, 2 pixels apart.
    virtual void CalculateItems(const TRect& R, TJEBDataStorageTableViewGroupDetails* AItems);
    virtual void DrawItems(TCanvas* ACanvas);
    virtual void DrawPicture(TCanvas* ACanvas, const TRect& R, TZOLImage* AImage);
    virtual void PrepareFont(TCanvas* ACanvas);
    [[nodiscard]] virtual TRect GetContentOffsets() { return {}; }
    [[nodiscard]] virtual Integer GetPictureWidth();

    void Calculate(Integer AWidth, Integer AHeight) override;
    // The layout's height for the group, 0 for a collapsed one.
    [[nodiscard]] Integer MeasureHeight() override { return IsCollapsed() ? 0 : FLayoutHeight; }
    // Bounds: the view in the client.
    void CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest) override;
    // At a group: the group's drag.
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

protected:
    // A collapsed group shows neither picture nor lines.
    [[nodiscard]] virtual bool IsCollapsed() const { return Group() && !Group()->GetExpanded(); }
    // A star line for a rating field, else a text line.
    [[nodiscard]] virtual TClassOf<TJEBTableViewGroupDetailsViewItem> GetItemClass(
        TJEBDataStorageTableViewGroupDetailsItem* AItem);
    void DoDraw(TCanvas* Canvas) override;

private:
    TJEBTableViewSubClass* FView;
    std::vector<std::unique_ptr<TJEBTableViewGroupDetailsViewItem>> FItems;
    TRect FPictureRect;
    Integer FLayoutHeight = 0;
};

class TJEBTableViewGroupDetailsViewInfo : public TJEBTableViewCustomGroupDetailsViewInfo
{
    RTL_CLASS(TJEBTableViewGroupDetailsViewInfo, TJEBTableViewCustomGroupDetailsViewInfo)
public:
    using TJEBTableViewCustomGroupDetailsViewInfo::TJEBTableViewCustomGroupDetailsViewInfo;

    [[nodiscard]] TRect GetContentOffsets() override;
    // A rubber band.
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

protected:
    void DoDraw(TCanvas* Canvas) override;
};

// The details view of the titled layout fills its bounds with the area's colour first.
class TJEBTableViewTitledGroupDetailsViewInfo : public TJEBTableViewGroupDetailsViewInfo
{
    RTL_CLASS(TJEBTableViewTitledGroupDetailsViewInfo, TJEBTableViewGroupDetailsViewInfo)
public:
    using TJEBTableViewGroupDetailsViewInfo::TJEBTableViewGroupDetailsViewInfo;

protected:
    void DoDraw(TCanvas* Canvas) override;
};

// A group's place in the area: the group, its header row and its last row (-1 for a title cell, which
// covers no rows). Top and height in the rows' content coordinates; the height is the group's, rows and
// room, at most 32,767.
class TJEBTableViewGroupDetails : public TZOLCompoundControlBaseContentCell
{
    RTL_CLASS(TJEBTableViewGroupDetails, TZOLCompoundControlBaseContentCell)
public:
    using TZOLCompoundControlBaseContentCell::TZOLCompoundControlBaseContentCell;

    [[nodiscard]] TJEBTableViewGroup* Group() const { return static_cast<TJEBTableViewGroup*>(Data()); }
    Integer First = 0;
    Integer Last = -1;
    bool Title = false;
};

class TJEBTableViewGroupDetailsCells : public TZOLCompoundControlContentCellListOf<TJEBTableViewGroupDetails>
{
    RTL_CLASS(TJEBTableViewGroupDetailsCells, TZOLCompoundControlContentCellListOf<TJEBTableViewGroupDetails>)
public:
    using TZOLCompoundControlContentCellListOf::TZOLCompoundControlContentCellListOf;
};

inline constexpr const char16_t* SJEBHitDataTitle = u"Title";

// A title line: the group's display caption in the title font; only the caption's own width is
// clickable.
class TJEBTableViewGroupDetailsTitleViewInfo : public TZOLCompoundControlBaseContentCellViewInfo
{
    RTL_CLASS(TJEBTableViewGroupDetailsTitleViewInfo, TZOLCompoundControlBaseContentCellViewInfo)
public:
    TJEBTableViewGroupDetailsTitleViewInfo(IZOLCompoundControlSubClassContent* AOwner, TJEBTableViewSubClass* AView)
        : TZOLCompoundControlBaseContentCellViewInfo(AOwner), FView(AView)
    {}

    [[nodiscard]] TJEBTableViewGroup* Group() const { return static_cast<TJEBTableViewGroup*>(Data()); }
    // The title font's text height plus the title offsets' top and bottom.
    [[nodiscard]] Integer MeasureHeight() override;
    void CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest) override;

protected:
    void DoDraw(TCanvas* Canvas) override;

private:
    // The caption's place in the line.
    [[nodiscard]] TRect TextRect();

    TJEBTableViewSubClass* FView;
};

class TJEBTableViewGroupDetailsContentViewInfo;

// The strip at the left of the rows; its cells scroll with the rows.
class TJEBTableViewGroupDetailsAreaViewInfo
    : public TImplements<TZOLTreeListCustomViewInfo, IZOLDraggableObject, IZOLCompoundControlSubClassContent>
{
    RTL_CLASS(TJEBTableViewGroupDetailsAreaViewInfo, TZOLTreeListCustomViewInfo)
public:
    explicit TJEBTableViewGroupDetailsAreaViewInfo(TJEBTableViewGroupDetailsContentViewInfo* AContent);
    ~TJEBTableViewGroupDetailsAreaViewInfo() override;
    // Creates the shared details view and title line.
    void AfterConstruction() override;

    [[nodiscard]] TJEBTableViewSubClass* View() const;
    [[nodiscard]] TJEBTableViewCustomGroupDetailsViewInfo* DetailsViewInfo() const noexcept { return FDetails; }
    // Nil without titles.
    [[nodiscard]] TJEBTableViewGroupDetailsTitleViewInfo* TitleViewInfo() const noexcept { return FTitle; }
    [[nodiscard]] TJEBTableViewGroupDetailsCells* Cells() const noexcept { return FCells; }
    // The style's width, or with resizing the user's in [MinWidth, 2 x Width] (the style's width before
    // any drag), at the view's DPI.
    [[nodiscard]] Integer CalculateWidth() const;
    // The groups' cells from the rows, placed with the space their views need: the extra space after
    // each group's last row, by row index.
    void ArrangeRows(TZOLCompoundControlContentCellList* ARows);
    // The rows and the room after them, from the first cell's top to the last cell's bottom.
    [[nodiscard]] Integer ArrangedHeight() const noexcept { return FArrangedHeight; }

    // The edge's resize; on a title's caption with Shift a rubber band, else the rows' drag sorting; on a
    // details view what the view starts.
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

    // IZOLCompoundControlSubClassContent: the area's own width and bounds, the rows' vertical scroll.
    [[nodiscard]] Integer GetContentWidth() override { return Bounds().Width(); }
    [[nodiscard]] TRect GetViewItemsArea() override { return Bounds(); }
    [[nodiscard]] TPoint GetViewItemsOrigin() override;

protected:
    [[nodiscard]] virtual TJEBTableViewCustomGroupDetailsViewInfo* CreateDetailsViewInfo();
    // Nil: no title lines in this layout.
    [[nodiscard]] virtual TJEBTableViewGroupDetailsTitleViewInfo* CreateTitleViewInfo() { return nullptr; }
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* Canvas) override;

    TJEBTableViewGroupDetailsContentViewInfo* FContent;

private:
    TJEBTableViewCustomGroupDetailsViewInfo* FDetails = nullptr;
    TJEBTableViewGroupDetailsTitleViewInfo* FTitle = nullptr;
    TJEBTableViewGroupDetailsCells* FCells = nullptr;
    Integer FArrangedHeight = 0;
};

// A title line before each run of groups of one display caption.
class TJEBTableViewTitledGroupDetailsAreaViewInfo : public TJEBTableViewGroupDetailsAreaViewInfo
{
    RTL_CLASS(TJEBTableViewTitledGroupDetailsAreaViewInfo, TJEBTableViewGroupDetailsAreaViewInfo)
public:
    using TJEBTableViewGroupDetailsAreaViewInfo::TJEBTableViewGroupDetailsAreaViewInfo;

protected:
    [[nodiscard]] TJEBTableViewCustomGroupDetailsViewInfo* CreateDetailsViewInfo() override;
    [[nodiscard]] TJEBTableViewGroupDetailsTitleViewInfo* CreateTitleViewInfo() override;
};

// Drags the area's right edge; the width is kept at 96 DPI.
class TJEBTableViewGroupDetailsAreaResizeDragObject : public TZOLCompoundControlDragObject
{
    RTL_CLASS(TJEBTableViewGroupDetailsAreaResizeDragObject, TZOLCompoundControlDragObject)
public:
    explicit TJEBTableViewGroupDetailsAreaResizeDragObject(TJEBTableViewGroupDetailsAreaViewInfo* AArea) : FArea(AArea) {}

    [[nodiscard]] bool DragStart() override;
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;

private:
    TJEBTableViewGroupDetailsAreaViewInfo* FArea;
    Integer FStartWidth = 0;
};

// Drags a group from its header: the selection becomes the group's rows first.
class TJEBTableViewGroupDetailsDragObject : public TZOLTreeListGroupDragObject
{
    RTL_CLASS(TJEBTableViewGroupDetailsDragObject, TZOLTreeListGroupDragObject)
public:
    using TZOLTreeListGroupDragObject::TZOLTreeListGroupDragObject;

protected:
    void PrepareGroupSelection() override;
};

// A group header beside the area: with Shift alone a rubber band, else the group's drag.
class TJEBTableViewGroupDetailsGroupViewInfo : public TJEBTableViewGroupViewInfo
{
    RTL_CLASS(TJEBTableViewGroupDetailsGroupViewInfo, TJEBTableViewGroupViewInfo)
public:
    using TJEBTableViewGroupViewInfo::TJEBTableViewGroupViewInfo;

    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;
};

// The rows beside the area.
class TJEBTableViewGroupDetailsContentViewInfo : public TJEBTableViewContentViewInfo
{
    RTL_CLASS(TJEBTableViewGroupDetailsContentViewInfo, TJEBTableViewContentViewInfo)
public:
    explicit TJEBTableViewGroupDetailsContentViewInfo(TZOLTreeListSubClass* ASubClass);
    ~TJEBTableViewGroupDetailsContentViewInfo() override;
    void AfterConstruction() override;

    [[nodiscard]] TJEBTableViewGroupDetailsAreaViewInfo* Area() const noexcept { return FArea; }
    [[nodiscard]] TRect GetViewItemsArea() override;
    // The picture of a details view.
    [[nodiscard]] TSize GetAlbumImageSize() override;
    // A step ends where the next row begins, past the room after a group, never further than a row's
    // height; up likewise to where the first row or the one before it begins.
    [[nodiscard]] Integer GetLineDownOffset() override;
    [[nodiscard]] Integer GetLineUpOffset() override;
    // A group header brought to the top, or scrolled down to, shows its title line above it too.
    [[nodiscard]] TPoint CalculateScrollDelta(TZOLCompoundControlBaseContentCell* ARow, Integer AMode, const TRect& AArea,
                                              TZOLTreeListColumnViewInfo* AColumn) override;

protected:
    [[nodiscard]] virtual TJEBTableViewGroupDetailsAreaViewInfo* CreateArea();
    [[nodiscard]] TZOLTreeListGroupViewInfo* CreateGroupViewInfo() override;
    [[nodiscard]] TRect GetColumnBarBounds() override;
    // The rows' width plus the area's, so that the last columns scroll into view.
    void CalculateContentLayout() override;
    // The room after the last group scrolls into view too.
    bool GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info) override;
    void CalculateRows() override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDrawCells(TCanvas* Canvas) override;

private:
    TJEBTableViewGroupDetailsAreaViewInfo* FArea = nullptr;
};

// Headers show details value 1: the title above already shows value 0.
class TJEBTableViewTitledGroupViewInfo : public TJEBTableViewGroupDetailsGroupViewInfo
{
    RTL_CLASS(TJEBTableViewTitledGroupViewInfo, TJEBTableViewGroupDetailsGroupViewInfo)
public:
    using TJEBTableViewGroupDetailsGroupViewInfo::TJEBTableViewGroupDetailsGroupViewInfo;

    [[nodiscard]] UnicodeString GetCaption() override;
};

class TJEBTableViewTitledGroupDetailsContentViewInfo : public TJEBTableViewGroupDetailsContentViewInfo
{
    RTL_CLASS(TJEBTableViewTitledGroupDetailsContentViewInfo, TJEBTableViewGroupDetailsContentViewInfo)
public:
    using TJEBTableViewGroupDetailsContentViewInfo::TJEBTableViewGroupDetailsContentViewInfo;

protected:
    [[nodiscard]] TJEBTableViewGroupDetailsAreaViewInfo* CreateArea() override;
    [[nodiscard]] TZOLTreeListGroupViewInfo* CreateGroupViewInfo() override;
};
