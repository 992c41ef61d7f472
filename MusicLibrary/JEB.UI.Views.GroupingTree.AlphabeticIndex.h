#pragma once

// The alphabetic index bar above a grouping-tree view: a "*" cell and one cell per index character of
// the grouping tree's first level, flowing in rows of square cells. At most VisibleRowLimit rows (2 to
// 10) show; with more, two scroll buttons stand at the right. The bottom edge drags to show more or fewer
// rows. Clicks are the view's: it selects the letter of a cell (hit flag 11, data "Value") or scrolls by a
// button's direction (flag 10, data "Delta"). GUI thread only.

#include "ZOL.UI.CompoundControl.DragAndDrop.h"
#include "ZOL.UI.TreeList.DragAndDrop.h"
#include "ZOL.UI.TreeList.h"

class TJEBGroupingTreeViewAlphabeticIndexPainter;
class TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo;
class TJEBGroupingTreeViewSubClass;
class TZOLTimer;

// Hit flags of the bar.
inline constexpr Integer jebhtAlphabeticIndex = 9;
inline constexpr Integer jebhtAlphabeticIndexResize = 3;
inline constexpr Integer jebhtAlphabeticIndexScroll = 10;
inline constexpr Integer jebhtAlphabeticIndexValue = 11;
inline constexpr const char16_t* SJEBHitDataDelta = u"Delta";
inline constexpr const char16_t* SJEBHitDataValue = u"Value";

inline constexpr Integer JEBAlphabeticIndexMinRows = 2;
inline constexpr Integer JEBAlphabeticIndexMaxRows = 10;

// The grouping-tree view's look, with the bar's resources.
class TJEBGroupingTreeViewStyle : public TZOLStyleTreeList
{
    RTL_CLASS(TJEBGroupingTreeViewStyle, TZOLStyleTreeList)
public:
    using TZOLStyleTreeList::TZOLStyleTreeList;

    [[nodiscard]] TZOLResourceTexture* AlphabeticIndex() const { return GetTexture(5); }
    [[nodiscard]] TZOLResourceTexture* AlphabeticIndexCell() const { return GetTexture(6); }
    [[nodiscard]] TZOLResourceTexture* AlphabeticIndexScroller() const { return GetTexture(7); }
    [[nodiscard]] TZOLResourceTexture* AlphabeticIndexScrollerGlyph() const { return GetTexture(8); }
    [[nodiscard]] TZOLResourceFont* AlphabeticIndexCellFont() const { return GetFont(2); }
    [[nodiscard]] TZOLResourceFont* AlphabeticIndexCellFontHot() const { return GetFont(3); }
    [[nodiscard]] TZOLResourceFont* AlphabeticIndexCellFontSelected() const { return GetFont(4); }
    // Pixels at 96 DPI.
    [[nodiscard]] Integer AlphabeticIndexIndentBetweenCells() const noexcept { return FIndentBetweenCells; }
    void SetAlphabeticIndexIndentBetweenCells(Integer AValue);

protected:
    void DoAssign(TPersistent* Source) override;
    void InitializeResources() override;

private:
    Integer FIndentBetweenCells = 1;
};

class TJEBGroupingTreeViewAlphabeticIndexViewInfo
    : public TImplements<TZOLCompoundControlContainerViewInfo, IZOLDraggableObject>
{
    RTL_CLASS(TJEBGroupingTreeViewAlphabeticIndexViewInfo, TZOLCompoundControlContainerViewInfo)
public:
    explicit TJEBGroupingTreeViewAlphabeticIndexViewInfo(TJEBGroupingTreeViewSubClass* AOwner);
    ~TJEBGroupingTreeViewAlphabeticIndexViewInfo() override;

    [[nodiscard]] TJEBGroupingTreeViewSubClass* Owner() const noexcept { return FOwner; }
    [[nodiscard]] TJEBGroupingTreeViewStyle* Style() const;
    [[nodiscard]] TJEBGroupingTreeViewAlphabeticIndexPainter* Painter() const noexcept { return FPainter; }
    [[nodiscard]] Integer Scale(Integer AValue) const;

    // Layout
    [[nodiscard]] Integer CellSize() const noexcept { return FCellSize; }
    [[nodiscard]] Integer Indent() const;
    [[nodiscard]] Integer RowCount() const noexcept { return FRowCount; }
    [[nodiscard]] Integer VisibleRowCount() const { return std::min(FRowCount, FVisibleRowLimit); }
    // Bounds inset by the background's content offsets.
    [[nodiscard]] TRect ContentArea() const;
    [[nodiscard]] TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo* DownButton() const noexcept
    {
        return FDownButton;
    }
    [[nodiscard]] TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo* UpButton() const noexcept
    {
        return FUpButton;
    }

    // Scrolling by rows
    [[nodiscard]] Integer ScrollPosition() const noexcept { return FScrollPosition; }
    void ScrollBy(Integer ADelta) { SetScrollPosition(FScrollPosition + ADelta); }
    // Clamped to 0 .. RowCount - VisibleRowLimit.
    void SetScrollPosition(Integer AValue);
    [[nodiscard]] bool CanScroll(Integer ADirection) const;
    [[nodiscard]] Integer VisibleRowLimit() const noexcept { return FVisibleRowLimit; }
    // Clamped to 2 .. 10.
    void SetVisibleRowLimit(Integer AValue);

    // IZOLDraggableObject: the resize edge.
    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

protected:
    void DoCalculate(TZOLCompoundControlChanges Changes) override;
    void DoDraw(TCanvas* Canvas) override;
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void CalculateSubCells(TZOLCompoundControlChanges Changes) override;
    void RecreateSubCells() override;

private:
    void Changed();
    void PlaceButtons(Integer AWidth);
    // Lays the value cells out in AArea; the rows they take.
    [[nodiscard]] Integer PlaceValueCells(const TRect& AArea);
    void UpdateHeight();

    TJEBGroupingTreeViewSubClass* FOwner;
    TJEBGroupingTreeViewAlphabeticIndexPainter* FPainter;
    TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo* FDownButton = nullptr;
    TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo* FUpButton = nullptr;
    Integer FCellSize = 0;
    Integer FRowCount = 0;
    Integer FScrollPosition = 0;
    Integer FVisibleRowLimit = 4;
};

class TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo
    : public TImplements<TZOLCompoundControlCustomViewInfo, IZOLHotTrackObject>
{
    RTL_CLASS(TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo, TZOLCompoundControlCustomViewInfo)
public:
    explicit TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo(
        TJEBGroupingTreeViewAlphabeticIndexViewInfo* ABar);

    [[nodiscard]] TJEBGroupingTreeViewAlphabeticIndexViewInfo* Bar() const noexcept { return FBar; }
    [[nodiscard]] bool IsHot() const;
    // 0 normal, 1 hot, 2 selected or pressed, 3 disabled.
    [[nodiscard]] virtual Byte State() const;

    void HotTrackChanged(TZOLHotTrackChange) override { Invalidate(); }

private:
    TJEBGroupingTreeViewAlphabeticIndexViewInfo* FBar;
};

class TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo
    : public TImplements<TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo, IZOLDraggableObject>
{
    RTL_CLASS(TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo,
              TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo)
public:
    // AValue 0 is the "*" cell.
    TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo(TJEBGroupingTreeViewAlphabeticIndexViewInfo* ABar,
                                                          Char AValue);

    [[nodiscard]] Char Value() const noexcept { return FValue; }
    [[nodiscard]] UnicodeString Text() const { return FValue ? UnicodeString(1, FValue) : UnicodeString(u"*"); }
    // The controller's letter is this cell's character.
    [[nodiscard]] bool IsSelected() const;
    [[nodiscard]] Byte State() const override;

    [[nodiscard]] TZOLCompoundControlDragObject* CreateDragObject(TZOLHitTestInfo* HitTest) override;

protected:
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* Canvas) override;

private:
    Char FValue;
};

class TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo
    : public TImplements<TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo, IZOLPressableObject>
{
    RTL_CLASS(TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo,
              TJEBGroupingTreeViewAlphabeticIndexCustomCellViewInfo)
public:
    // ADirection 1 scrolls down, -1 up.
    TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo(TJEBGroupingTreeViewAlphabeticIndexViewInfo* ABar,
                                                             Integer ADirection);
    ~TJEBGroupingTreeViewAlphabeticIndexScrollerCellViewInfo() override;

    [[nodiscard]] Integer Direction() const noexcept { return FDirection; }
    [[nodiscard]] bool Pressed() const noexcept { return FPressed; }
    [[nodiscard]] TZOLTimer* Timer() const noexcept { return FTimer; }
    [[nodiscard]] Byte State() const override;

    // The left button repeats the scroll: after 400 ms, then every 60 ms, until released.
    void MouseDown(TMouseButton Button, TShiftState Shift, TZOLHitTestInfo* HitTest) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, TZOLHitTestInfo* HitTest) override;

protected:
    void DoCalculateHitTest(TZOLHitTestInfo* HitTest) override;
    void DoDraw(TCanvas* Canvas) override;

private:
    void TimerFired(TObject* Sender);
    void StopTimer();

    Integer FDirection;
    bool FPressed = false;
    TZOLTimer* FTimer = nullptr;
};

// Resizes the bar by whole rows from the row count at its start.
class TJEBGroupingTreeViewAlphabeticIndexDragObject : public TZOLCompoundControlDragObject
{
    RTL_CLASS(TJEBGroupingTreeViewAlphabeticIndexDragObject, TZOLCompoundControlDragObject)
public:
    explicit TJEBGroupingTreeViewAlphabeticIndexDragObject(TJEBGroupingTreeViewAlphabeticIndexViewInfo* ABar)
        : FBar(ABar)
    {}

    [[nodiscard]] bool DragStart() override;
    void DragMove(TPoint P, Integer& DeltaX, Integer& DeltaY) override;

private:
    TJEBGroupingTreeViewAlphabeticIndexViewInfo* FBar;
    Integer FStartRowCount = 0;
};

// A letter dragged out of the bar: the view's drop source with the cell as its object.
class TJEBGroupingTreeViewAlphabeticIndexValueCellDragObject : public TZOLTreeListCustomDragSortingObject
{
    RTL_CLASS(TJEBGroupingTreeViewAlphabeticIndexValueCellDragObject, TZOLTreeListCustomDragSortingObject)
public:
    explicit TJEBGroupingTreeViewAlphabeticIndexValueCellDragObject(
        TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo* ACell)
        : FCell(ACell)
    {}

    [[nodiscard]] TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo* Cell() const noexcept { return FCell; }
    [[nodiscard]] bool DragStart() override;

private:
    TJEBGroupingTreeViewAlphabeticIndexValueCellViewInfo* FCell;
};

class TJEBGroupingTreeViewAlphabeticIndexPainter : public TObject
{
    RTL_CLASS(TJEBGroupingTreeViewAlphabeticIndexPainter, TObject)
public:
    explicit TJEBGroupingTreeViewAlphabeticIndexPainter(TJEBGroupingTreeViewSubClass* AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TJEBGroupingTreeViewStyle* Style() const;
    // "W" in the bold cell font plus the cell texture's top and bottom content offsets.
    [[nodiscard]] Integer MeasureCellSize() const;
    // The glyph's frame width plus the scroller texture's left and right content offsets.
    [[nodiscard]] Integer MeasureButtonWidth() const;

    void DrawBackground(TCanvas* ACanvas, const TRect& R);
    void DrawValueCell(TCanvas* ACanvas, const TRect& R, const UnicodeString& AText, Byte AState);
    // Glyph frame: 4 x (1 for the down button) + state.
    void DrawScroller(TCanvas* ACanvas, const TRect& R, Integer ADirection, Byte AState);

private:
    TJEBGroupingTreeViewSubClass* FOwner;
};
