#pragma once

// How a tree list lays itself out, paints and answers hit tests. The root view info draws the border and
// holds the content: a scroll container with the column bar at its top (one header cell per visible
// column, in drawing order) and the rows below it. Rows are light content cells built from the engine's
// flattened rows on every structure change; one node view info and one group view info are loaded with a
// row's object whenever that row is measured, painted or hit. Heights are measured once per layout
// change. Sizes given at 96 DPI are scaled to the engine's target DPI. GUI thread only.

#include "ZOL.UI.CompoundControl.ContentCells.h"
#include "ZOL.UI.CompoundControl.ScrollBars.h"
#include "ZOL.UI.TreeList.h"

class TZOLTreeListColumnBarViewInfo;
class TZOLTreeListColumnViewInfo;
class TZOLTreeListContentViewInfo;
class TZOLTreeListDropTargetViewInfo;
class TZOLTreeListGroupViewInfo;
class TZOLTreeListNodeViewInfo;

inline constexpr const char16_t* SZOLHitDataColumn = u"Column";
inline constexpr const char16_t* SZOLHitDataColumnViewInfo = u"ColumnViewInfo";

// ---- The hit test ----

class TZOLTreeListHitTest : public TZOLHitTestInfo
{
    RTL_CLASS(TZOLTreeListHitTest, TZOLHitTestInfo)
public:
    TZOLTreeListHitTest() = default;

    // A check box, an expand button or a column's resize edge.
    [[nodiscard]] virtual bool HasActionPart() const;
    [[nodiscard]] bool HitAtColumn() const;
    [[nodiscard]] bool HitAtColumnBar() const;
    [[nodiscard]] bool HitAtContent() const;
    [[nodiscard]] bool HitAtGroup() const { return Group() != nullptr; }
    [[nodiscard]] bool HitAtNode() const { return Node() != nullptr; }
    [[nodiscard]] TZOLTreeListColumn* HitColumn() const;
    [[nodiscard]] TZOLTreeListColumnViewInfo* HitColumnViewInfo() const;
    [[nodiscard]] TZOLTreeListGroup* Group() const;
    [[nodiscard]] TZOLTreeListNode* Node() const;
    void SetHitColumn(TZOLTreeListColumn* AColumn) { SetHitObjectData(SZOLHitDataColumn, AColumn); }
    // EInvalidOperation unless a node was hit.
    void SetHitColumnViewInfo(TZOLTreeListColumnViewInfo* AViewInfo);
};

// ---- The root ----

class TZOLTreeListCustomViewInfo : public TZOLCompoundControlContainerViewInfo
{
    RTL_CLASS(TZOLTreeListCustomViewInfo, TZOLCompoundControlContainerViewInfo)
public:
    explicit TZOLTreeListCustomViewInfo(TZOLTreeListSubClass* ASubClass)
        : TZOLCompoundControlContainerViewInfo(ASubClass)
    {}
    [[nodiscard]] TZOLTreeListSubClass* TreeList() const
    {
        return static_cast<TZOLTreeListSubClass*>(SubClass());
    }
    [[nodiscard]] TZOLStyleTreeList* Style() const { return TreeList()->Style(); }
    [[nodiscard]] Integer Scale(Integer AValue) const;
};

class TZOLTreeListViewInfo : public TZOLTreeListCustomViewInfo
{
    RTL_CLASS(TZOLTreeListViewInfo, TZOLTreeListCustomViewInfo)
public:
    explicit TZOLTreeListViewInfo(TZOLTreeListSubClass* ASubClass) : TZOLTreeListCustomViewInfo(ASubClass) {}
    void AfterConstruction() override;

    [[nodiscard]] TZOLTreeListContentViewInfo* Content() const { return FContent; }

protected:
    [[nodiscard]] virtual TZOLTreeListContentViewInfo* CreateContent();
    // Bounds less 2 pixels on every bordered side.
    [[nodiscard]] virtual TRect GetContentBounds();
    void RecreateSubCells() override {}
    void CalculateSubCells(TZOLCompoundControlChanges Changes) override;
    void DoDraw(TCanvas* Canvas) override;

private:
    TZOLTreeListContentViewInfo* FContent = nullptr;
};

// The least movement that shows ALow..AHigh in AAreaLow..AAreaHigh; its start first when it is larger.
[[nodiscard]] Integer zoLeastScrollDelta(Integer ALow, Integer AHigh, Integer AAreaLow, Integer AAreaHigh);

// ---- The content ----

class TZOLTreeListContentViewInfo
    : public TImplements<TZOLCompoundControlScrollContainerViewInfo, IZOLCompoundControlSubClassContent,
                         IZOLDraggableObject>
{
    RTL_CLASS(TZOLTreeListContentViewInfo, TZOLCompoundControlScrollContainerViewInfo)
public:
    explicit TZOLTreeListContentViewInfo(TZOLTreeListSubClass* ASubClass);
    ~TZOLTreeListContentViewInfo() override;
    void AfterConstruction() override;

    [[nodiscard]] TZOLTreeListSubClass* TreeList() const
    {
        return static_cast<TZOLTreeListSubClass*>(SubClass());
    }
    [[nodiscard]] TZOLTreeListColumnBarViewInfo* ColumnBar() const { return FColumnBar; }
    [[nodiscard]] TZOLTreeListGroupViewInfo* GroupViewInfo() const { return FGroupViewInfo; }
    [[nodiscard]] TZOLTreeListNodeViewInfo* NodeViewInfo() const { return FNodeViewInfo; }
    [[nodiscard]] TZOLCompoundControlContentCellList* RowCells() const { return FRowCells; }
    [[nodiscard]] bool HasSubLevels() const { return FHasSubLevels; }
    [[nodiscard]] Integer ColumnBarBottom() const { return FColumnBarBottom; }
    // Content coordinates; set by the rubber band.
    TRect SelectionRect;

    // Drag and drop
    [[nodiscard]] TZOLTreeListDropTargetViewInfo* DropTargetViewInfo() const { return FDropTargetViewInfo; }
    // A rubber band over the empty area when there are rows.
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

    // Heights
    [[nodiscard]] virtual Integer GetColumnBarHeight();
    [[nodiscard]] virtual Integer GetNodeHeight();
    [[nodiscard]] virtual Integer GetGroupHeight();
    [[nodiscard]] virtual Integer GetContentAutoWidth();

    // Scrolling
    // The viewport change that shows ARow: AMode 0 the least movement, 1 at the top, 2 centred;
    // horizontally only for a column, always the least movement.
    [[nodiscard]] virtual TPoint CalculateScrollDelta(TZOLCompoundControlBaseContentCell* ARow, Integer AMode,
                                                      const TRect& AArea,
                                                      TZOLTreeListColumnViewInfo* AColumn);
    [[nodiscard]] virtual Integer GetLineDownOffset();
    [[nodiscard]] virtual Integer GetLineUpOffset();
    void ScrollByLines(Integer ALines, bool AUp);

    // IZOLCompoundControlSubClassContent
    [[nodiscard]] Integer GetContentWidth() override { return FContentWidth; }
    [[nodiscard]] TRect GetViewItemsArea() override;
    [[nodiscard]] TPoint GetViewItemsOrigin() override;

protected:
    [[nodiscard]] virtual TZOLTreeListColumnBarViewInfo* CreateColumnBar();
    [[nodiscard]] virtual TZOLTreeListDropTargetViewInfo* CreateDropTargetViewInfo();
    [[nodiscard]] virtual TZOLTreeListGroupViewInfo* CreateGroupViewInfo();
    [[nodiscard]] virtual TZOLTreeListNodeViewInfo* CreateNodeViewInfo();
    // The class of the row cells, read once at construction.
    [[nodiscard]] virtual TClassOf<TZOLCompoundControlBaseContentCell> GetRowCellClass();
    // The shared view info that shows ARow: the group view info's or the node view info's.
    [[nodiscard]] virtual TZOLCompoundControlBaseContentCellViewInfo* GetRowViewInfo(const TZOLTreeListRow& ARow);
    virtual void CalculateCellViewInfos();
    virtual void CalculateHasSubLevels();
    virtual void CalculateRows();
    [[nodiscard]] virtual TRect GetColumnBarBounds();
    // Rows of the default height below the data, continuing the alternation.
    virtual void DrawRows(TCanvas* Canvas);

    void RecreateSubCells() override;
    void CalculateContentLayout() override;
    void ContentScrolled(Integer DeltaX, Integer DeltaY) override;
    void UpdateScrollBars() override;
    bool GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info) override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDrawCells(TCanvas* Canvas) override;

private:
    TZOLTreeListColumnBarViewInfo* FColumnBar = nullptr;
    TZOLTreeListDropTargetViewInfo* FDropTargetViewInfo = nullptr;
    TZOLTreeListGroupViewInfo* FGroupViewInfo = nullptr;
    TZOLTreeListNodeViewInfo* FNodeViewInfo = nullptr;
    TZOLCompoundControlContentCellList* FRowCells = nullptr;
    Integer FMeasuredGroupHeight = -1;
    Integer FMeasuredNodeHeight = -1;
    Integer FContentWidth = 0;
    Integer FColumnBarBottom = 0;
    bool FHasSubLevels = false;
};

// ---- The column bar ----

class TZOLTreeListColumnBarViewInfo : public TZOLTreeListCustomViewInfo
{
    RTL_CLASS(TZOLTreeListColumnBarViewInfo, TZOLTreeListCustomViewInfo)
public:
    explicit TZOLTreeListColumnBarViewInfo(TZOLTreeListContentViewInfo* AContent)
        : TZOLTreeListCustomViewInfo(AContent->TreeList()), FContent(AContent)
    {}

    [[nodiscard]] TZOLTreeListContentViewInfo* Content() const { return FContent; }
    [[nodiscard]] TZOLTreeListColumnViewInfo* Column(Integer AIndex) const;
    [[nodiscard]] bool FindCell(TZOLTreeListColumn* AColumn, TZOLTreeListColumnViewInfo*& ACell) const;
    [[nodiscard]] virtual Integer MeasureHeight();
    // The sum of the cell widths.
    [[nodiscard]] virtual Integer GetAutoWidth();
    // Distributes AAvailable over the cells whose columns may be resized.
    virtual void CalculateAutoWidth(Integer AAvailable);

protected:
    // A header cell for each visible column, in drawing order.
    [[nodiscard]] virtual TZOLTreeListColumnViewInfo* CreateColumnViewInfo(TZOLTreeListColumn* AColumn,
                                                                           Integer AVisibleIndex);
    void RecreateSubCells() override;
    void CalculateSubCells(TZOLCompoundControlChanges Changes) override;
    void DoDraw(TCanvas* Canvas) override;

private:
    TZOLTreeListContentViewInfo* FContent;
};

class TZOLTreeListColumnViewInfo
    : public TImplements<TZOLTreeListCustomViewInfo, IZOLHotTrackObject, IZOLDraggableObject>
{
    RTL_CLASS(TZOLTreeListColumnViewInfo, TZOLTreeListCustomViewInfo)
public:
    TZOLTreeListColumnViewInfo(TZOLTreeListColumnBarViewInfo* ABar, TZOLTreeListColumn* AColumn,
                               Integer AVisibleIndex);

    [[nodiscard]] TZOLTreeListColumn* Column() const { return FColumn; }
    [[nodiscard]] Integer ValueIndex() const { return FColumn->Index(); }
    [[nodiscard]] Integer VisibleIndex() const { return FVisibleIndex; }
    [[nodiscard]] TZOLBorders Borders() const { return FBorders; }
    [[nodiscard]] Integer SortByIndex() const { return FSortByIndex; }
    [[nodiscard]] TCheckBoxState CheckState() const { return FCheckState; }
    [[nodiscard]] const TRect& CheckBoxRect() const { return FCheckBoxRect; }
    [[nodiscard]] const TRect& SortArrowRect() const { return FSortArrowRect; }
    [[nodiscard]] const TRect& SortArrowIndexRect() const { return FSortArrowIndexRect; }
    [[nodiscard]] const TRect& TextRect() const { return FTextRect; }
    [[nodiscard]] Integer Width() const { return FWidth; }
    void SetWidth(Integer Value) { FWidth = Value; }
    // The column's width at the DPI.
    virtual void CalculateWidth();
    // Places the cell at R (after its width was settled).
    void Place(const TRect& R, TZOLCompoundControlChanges Changes) { Calculate(R, Changes); }
    [[nodiscard]] virtual Integer MeasureHeaderWidth();

    void HotTrackChanged(TZOLHotTrackChange) override { Invalidate(); }
    // A resize on the right edge, else a move.
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

protected:
    virtual void CalculateContentRects();
    // For descendants that put parts of their own into the header.
    void SetTextRect(const TRect& AValue) { FTextRect = AValue; }
    void DoCalculate(TZOLCompoundControlChanges Changes) override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* Canvas) override;
    void RecreateSubCells() override {}

private:
    TZOLTreeListColumnBarViewInfo* FBar;
    TZOLTreeListColumn* FColumn;
    Integer FVisibleIndex;
    Integer FWidth = 0;
    Integer FSortByIndex = -1;
    TCheckBoxState FCheckState = TCheckBoxState::cbUnchecked;
    TZOLBorders FBorders;
    TRect FCheckBoxRect;
    TRect FImageRect;
    TRect FSortArrowRect;
    TRect FSortArrowIndexRect;
    TRect FTextRect;
};

// ---- Rows ----

// Rows are dragged to sort them, to move them out of the control or to draw a rubber band.
class TZOLTreeListContentCellViewInfo
    : public TImplements<TZOLCompoundControlBaseCheckableContentCellViewInfo, IZOLDraggableObject>
{
    RTL_CLASS(TZOLTreeListContentCellViewInfo, TZOLCompoundControlBaseCheckableContentCellViewInfo)
public:
    explicit TZOLTreeListContentCellViewInfo(TZOLTreeListContentViewInfo* AContent);

    [[nodiscard]] TZOLTreeListContentViewInfo* ContentViewInfo() const { return FContent; }
    [[nodiscard]] TZOLTreeListSubClass* SubClass() const { return FContent->TreeList(); }
    [[nodiscard]] TZOLStyleTreeList* Style() const { return SubClass()->Style(); }
    [[nodiscard]] Integer Scale(Integer AValue) const;
    [[nodiscard]] TColor GetFocusRectColor() override;
    // The row's object is the focused one and the host has the focus.
    [[nodiscard]] bool IsFocusedRow() const;

private:
    TZOLTreeListContentViewInfo* FContent;
};

class TZOLTreeListNodeViewInfo : public TZOLTreeListContentCellViewInfo
{
    RTL_CLASS(TZOLTreeListNodeViewInfo, TZOLTreeListContentCellViewInfo)
public:
    using TZOLTreeListContentCellViewInfo::TZOLTreeListContentCellViewInfo;

    [[nodiscard]] TZOLTreeListNode* Node() const { return static_cast<TZOLTreeListNode*>(Data()); }
    [[nodiscard]] Integer Level() const { return FLevel; }
    [[nodiscard]] bool IsOdd() const { return FIsOdd; }
    [[nodiscard]] bool HorzGridLines() const { return FHorzGridLines; }
    [[nodiscard]] const TRect& ImageRect() const { return FImageRect; }
    // The row's rectangle cut to the header cell's extent; the whole row without columns.
    [[nodiscard]] TRect GetCellBounds(TZOLTreeListColumnViewInfo* AColumn) const;
    [[nodiscard]] virtual TRect GetCellTextBounds(TZOLTreeListColumnViewInfo* AColumn) const;
    [[nodiscard]] virtual Integer MeasureDefaultHeight();
    // The node image's size at the view's DPI; 0 x 0 without node images.
    [[nodiscard]] virtual TSize GetImageSize();
    [[nodiscard]] virtual Integer MeasureCellWidth(TCanvas* Canvas, TZOLTreeListNode* ANode,
                                                   Integer AValueIndex, TZOLTreeListColumnViewInfo* AColumn);

    void Calculate(Integer AWidth, Integer AHeight) override;
    void Initialize(TObject* AData) override;
    void Initialize(TObject* AData, Integer AHeight, Word AFlags) override;
    [[nodiscard]] Integer MeasureHeight() override;
    void CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest) override;
    void GetFocusRect(TRect& R) override;
    [[nodiscard]] bool HasFocusRect() override;
    [[nodiscard]] bool IsCheckBoxEnabled(TPoint, const TRect&, TZOLHitTestInfo*) override;
    // A rubber band or a drag of the selected nodes.
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

protected:
    virtual void DrawCellContent(TCanvas* Canvas, const TRect& R, TZOLTreeListColumnViewInfo* AColumn);
    // The text of AData in its bounds, unless OnCustomDrawNodeCellValue drew it.
    virtual void DrawCellValue(TCanvas* Canvas, TZOLTreeListNodeCustomDrawData& AData);
    // Image AImageIndex (0 or more) of the node images into R.
    virtual void DrawImage(TCanvas* Canvas, const TRect& R, Integer AImageIndex);
    void DoDraw(TCanvas* Canvas) override;

private:
    [[nodiscard]] bool IsFirstCell(TZOLTreeListColumnViewInfo* AColumn) const;
    [[nodiscard]] TZOLTreeListColumnViewInfo* FocusedColumnViewInfo() const;
    // The node's value as the cell shows it.
    [[nodiscard]] UnicodeString GetCellDisplayText(TZOLTreeListNode* ANode, Integer AValueIndex);
    // The cell's full text over its text rectangle when the text is cut there. ARow: client coordinates.
    void CalculateCellHint(TZOLTreeListColumnViewInfo* AColumn, const TRect& ARow, TZOLHitTestInfo* HitTest);

    Integer FLevel = 0;
    TRect FImageRect;
    TRect FCellTextOffsets;
    TRect FFirstCellTextOffsets;
    bool FIsOdd = false;
    bool FHorzGridLines = false;
    bool FVertGridLines = false;
    // The cells of the row being painted that end in a vertical grid line; kept for the next row.
    std::vector<TRect> FGridCells;
};

class TZOLTreeListGroupViewInfo : public TZOLTreeListContentCellViewInfo
{
    RTL_CLASS(TZOLTreeListGroupViewInfo, TZOLTreeListContentCellViewInfo)
public:
    using TZOLTreeListContentCellViewInfo::TZOLTreeListContentCellViewInfo;

    [[nodiscard]] TZOLTreeListGroup* Group() const { return static_cast<TZOLTreeListGroup*>(Data()); }
    [[nodiscard]] const TRect& TextRect() const { return FTextRect; }
    // Where the caption goes: the header less its offsets, its check box and its expand button.
    [[nodiscard]] const TRect& ContentRect() const { return FContentRect; }
    [[nodiscard]] virtual bool IsExplorerStyle() const;
    [[nodiscard]] virtual Integer MeasureGroupHeight();

    void Calculate(Integer AWidth, Integer AHeight) override;
    void GetFocusRect(TRect& R) override { R = FTextRect; }
    [[nodiscard]] bool HasFocusRect() override { return IsFocusedRow(); }
    [[nodiscard]] bool IsCheckBoxEnabled(TPoint, const TRect&, TZOLHitTestInfo*) override { return true; }
    // A drag of the group, or with Shift alone a rubber band.
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

protected:
    void DoDraw(TCanvas* Canvas) override;

private:
    TRect FContentRect;
    TRect FTextRect;
};
