#pragma once

// Light rows of list-like compound controls. A list of many thousands of rows makes no view info per
// row: each row is a content cell (its data object, its top and height in content coordinates, 16 flag
// bits) and all rows of one kind share one cell view info, loaded with a row's data just before it
// measures, paints or hit-tests that row. The cells of a content area live in a content cell list,
// which knows which of them intersect the visible area (a forward scan for the first, a backward scan
// for the last) and draws and hit-tests only those. The content area is a scroll container that
// implements IZOLCompoundControlSubClassContent. GUI thread only.

#include "ZOL.UI.CompoundControl.ViewInfo.h"

#include "ZOL.Graphics.h"

// The scrollable content view info, as its rows see it.
struct IZOLCompoundControlSubClassContent : public IInterface
{
    RTL_INTERFACE(IZOLCompoundControlSubClassContent, IInterface, "{3B9E6A41-2D7C-4F15-8C0B-5A1E9D7F2C64}")
    // The width of one row.
    [[nodiscard]] virtual Integer GetContentWidth() = 0;
    // The client rectangle the rows are shown in.
    [[nodiscard]] virtual TRect GetViewItemsArea() = 0;
    // Where content coordinate (0, 0) lies in client coordinates.
    [[nodiscard]] virtual TPoint GetViewItemsOrigin() = 0;
};

// ---- The shared view info of a kind of row ----

class TZOLCompoundControlBaseContentCellViewInfo : public TZOLUnknownObject
{
    RTL_CLASS(TZOLCompoundControlBaseContentCellViewInfo, TZOLUnknownObject)
public:
    using TVirtualConstructor = TConstructorArgs<IZOLCompoundControlSubClassContent*>;
    explicit TZOLCompoundControlBaseContentCellViewInfo(IZOLCompoundControlSubClassContent* AOwner)
        : FOwner(AOwner)
    {}

    [[nodiscard]] IZOLCompoundControlSubClassContent* Owner() const { return FOwner.get(); }
    [[nodiscard]] TObject* Data() const { return FData; }
    [[nodiscard]] Integer Height() const { return FHeight; }
    [[nodiscard]] Integer Width() const { return FWidth; }
    // (0, 0, Width, Height).
    [[nodiscard]] TRect GetBounds() const { return Rect(0, 0, FWidth, FHeight); }

    // P: relative to the row; Bounds: the row in client coordinates.
    virtual void CalculateHitTest(TPoint, const TRect&, TZOLHitTestInfo*) {}
    virtual void GetFocusRect(TRect& R) { R = GetBounds(); }
    [[nodiscard]] virtual TColor GetFocusRectColor() { return clDefault; }
    [[nodiscard]] virtual bool HasFocusRect() { return false; }
    // Stores the size; descendants lay the row's parts out here.
    virtual void Calculate(Integer AWidth, Integer AHeight);
    virtual void Initialize(TObject* AData) { FData = AData; }
    // Stores the height, then the row; descendants read the flags.
    virtual void Initialize(TObject* AData, Integer AHeight, Word AFlags);
    [[nodiscard]] virtual Integer MeasureHeight() { return FHeight; }

    // Calculate with the stored size.
    void Recalculate() { Calculate(FWidth, FHeight); }
    // The row at Bounds (client coordinates): loaded, painted at (0, 0) with the origin moved, and
    // framed when it has a focus rectangle.
    void Draw(TCanvas* Canvas, const TRect& Bounds, TObject* AData, Word AFlags);

protected:
    // Paints the current row at (0, 0, Width, Height).
    virtual void DoDraw(TCanvas* Canvas) = 0;

private:
    TInterfacePtr<IZOLCompoundControlSubClassContent> FOwner;
    TObject* FData = nullptr;
    Integer FHeight = 0;
    Integer FWidth = 0;
};

// A row with a check box and an expand button (row-relative rectangles laid out by descendants).
class TZOLCompoundControlBaseCheckableContentCellViewInfo : public TZOLCompoundControlBaseContentCellViewInfo
{
    RTL_CLASS(TZOLCompoundControlBaseCheckableContentCellViewInfo, TZOLCompoundControlBaseContentCellViewInfo)
public:
    using TZOLCompoundControlBaseContentCellViewInfo::TZOLCompoundControlBaseContentCellViewInfo;

    // The hand cursor and the check-box flag (sub-part 1) over an enabled check box; the hand cursor and
    // the expand flag over a visible expand button.
    void CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest) override;
    [[nodiscard]] virtual bool IsCheckBoxEnabled(TPoint, const TRect&, TZOLHitTestInfo*) { return false; }

    TRect CheckBoxRect;
    TRect ExpandButtonRect;
    bool ExpandButtonVisible = false;
};

// ---- A row ----

class TZOLCompoundControlBaseContentCell : public TZOLUnknownObject
{
    RTL_CLASS(TZOLCompoundControlBaseContentCell, TZOLUnknownObject)
public:
    using TVirtualConstructor = TConstructorArgs<TObject*, TZOLCompoundControlBaseContentCellViewInfo*>;
    TZOLCompoundControlBaseContentCell(TObject* AData, TZOLCompoundControlBaseContentCellViewInfo* AViewInfo)
        : FData(AData), FViewInfo(AViewInfo)
    {}

    // The row's object (a node, a group); not owned.
    [[nodiscard]] TObject* Data() const { return FData; }
    // Passed to the view info unchanged; their meaning is the engine's.
    [[nodiscard]] Word Flags() const { return FFlags; }
    void SetFlags(Word Value) { FFlags = Value; }
    [[nodiscard]] SmallInt Height() const { return FHeight; }
    void SetHeight(SmallInt Value) { FHeight = Value; }
    // Content coordinates: 0 at the first row.
    [[nodiscard]] Integer Top() const { return FTop; }
    void SetTop(Integer Value) { FTop = Value; }
    // Shared, not owned.
    [[nodiscard]] TZOLCompoundControlBaseContentCellViewInfo* ViewInfo() const { return FViewInfo; }

    // The row in content coordinates.
    [[nodiscard]] virtual TRect GetBounds() const;
    // The row in client coordinates.
    [[nodiscard]] TRect GetAbsoluteBounds() const;
    // The row's data becomes the hit object, its view info the "ViewInfo" entry.
    void CalculateHitTest(TZOLHitTestInfo* HitTest);
    void Draw(TCanvas* Canvas);
    [[nodiscard]] Integer MeasureHeight();

private:
    TObject* FData;
    Word FFlags = 0;
    SmallInt FHeight = 0;
    Integer FTop = 0;
    TZOLCompoundControlBaseContentCellViewInfo* FViewInfo;
};

// ---- The rows of a content area ----

// Owns its cells. The visible range is FirstVisible..LastVisible, empty (LastVisible < FirstVisible)
// until UpdateVisibleBounds finds rows in the visible area.
template <class T> class TZOLCompoundControlContentCellListOf : public TZOLObjectListOf<T>
{
    RTL_CLASS_INLINE(TZOLCompoundControlContentCellListOf, TZOLObjectListOf<T>)
public:
    explicit TZOLCompoundControlContentCellListOf(IZOLCompoundControlSubClassContent* AOwner)
        : TZOLCompoundControlContentCellListOf(AOwner, ClassOf<T>())
    {}
    TZOLCompoundControlContentCellListOf(IZOLCompoundControlSubClassContent* AOwner, TClassOf<T> ACellClass)
        : TZOLObjectListOf<T>(true), FOwner(AOwner), FCellClass(ACellClass)
    {}

    [[nodiscard]] Integer FirstVisible() const { return FFirstVisible; }
    [[nodiscard]] Integer LastVisible() const { return FLastVisible; }
    [[nodiscard]] IZOLCompoundControlSubClassContent* Owner() const { return FOwner.get(); }
    [[nodiscard]] TClassOf<T> CellClass() const { return FCellClass; }

    // A new last cell of CellClass; the engine then sets its top, height and flags.
    T* Add(TObject* AData, TZOLCompoundControlBaseContentCellViewInfo* AViewInfo)
    {
        T* Cell = FCellClass.Create(AData, AViewInfo);
        TZOLObjectListOf<T>::Add(Cell);
        return Cell;
    }
    // The first cell of the data object; a null data object finds nothing.
    [[nodiscard]] bool Find(const TObject* AData, T*& ACell) const
    {
        if (AData)
            for (T* Cell : *this)
                if (Cell->Data() == AData) return ACell = Cell, true;
        return false;
    }
    // Raises the argument-out-of-range error outside 0..Count - 1.
    [[nodiscard]] T* Cells(Integer AIndex) const { return this->Items(AIndex); }
    [[nodiscard]] bool TryGetCell(Integer AIndex, T*& ACell) const
    {
        if (AIndex < 0 || AIndex >= this->Count()) return false;
        ACell = this->Items(AIndex);
        return true;
    }

    void UpdateVisibleBounds()
    {
        const Integer Count = this->Count();
        const TRect Area = FOwner->GetViewItemsArea();
        const Integer Shift = FOwner->GetViewItemsOrigin().Y;
        const Integer AreaTop = Area.Top - Shift, AreaBottom = Area.Bottom - Shift;
        FFirstVisible = Count;
        for (Integer I = 0; I < Count; ++I)
            if (const T* Cell = this->Items(I); Cell->Top() + Cell->Height() > AreaTop) {
                FFirstVisible = I;
                break;
            }
        // No row of the stretch starting above the area's bottom: nothing is visible.
        FLastVisible = FFirstVisible - 1;
        for (Integer I = Count - 1; I >= FFirstVisible; --I)
            if (this->Items(I)->Top() < AreaBottom) {
                FLastVisible = I;
                break;
            }
    }
    // The first visible row whose bounds hold the hit point hit-tests itself.
    bool CalculateHitTest(TZOLHitTestInfo* HitTest)
    {
        for (Integer I = FFirstVisible; I <= FLastVisible; ++I)
            if (T* Cell = this->Items(I); Cell->GetAbsoluteBounds().Contains(HitTest->HitPoint)) {
                Cell->CalculateHitTest(HitTest);
                return true;
            }
        return false;
    }
    // The visible rows, clipped to GetClipRect.
    void Draw(TCanvas* Canvas)
    {
        HRGN Saved = nullptr;
        if (!zoBeginClippedDraw(Canvas, GetClipRect(), Saved)) return;
        try {
            for (Integer I = FFirstVisible; I <= FLastVisible; ++I)
                this->Items(I)->Draw(Canvas);
        } catch (...) {
            zoEndClippedDraw(Canvas, Saved);
            throw;
        }
        zoEndClippedDraw(Canvas, Saved);
    }
    // From the first row's top to the last row's bottom; 0 without rows.
    [[nodiscard]] Integer GetContentHeight() const
    {
        if (this->Count() == 0) return 0;
        return this->Items(this->Count() - 1)->GetAbsoluteBounds().Bottom -
               this->Items(0)->GetAbsoluteBounds().Top;
    }

    [[nodiscard]] virtual TRect GetClipRect() { return FOwner->GetViewItemsArea(); }

private:
    Integer FFirstVisible = 0;
    Integer FLastVisible = -1;
    TInterfacePtr<IZOLCompoundControlSubClassContent> FOwner;
    TClassOf<T> FCellClass;
};

class TZOLCompoundControlContentCellList
    : public TZOLCompoundControlContentCellListOf<TZOLCompoundControlBaseContentCell>
{
    RTL_CLASS(TZOLCompoundControlContentCellList,
              TZOLCompoundControlContentCellListOf<TZOLCompoundControlBaseContentCell>)
public:
    TZOLCompoundControlContentCellList(IZOLCompoundControlSubClassContent* AOwner,
                                       TClassOf<TZOLCompoundControlBaseContentCell> ACellClass)
        : TZOLCompoundControlContentCellListOf(AOwner, ACellClass)
    {}
};
