/*
 * Lays out, paints and hit-tests a tree of view infos, and holds the result of a hit test.
 * Calculate stores the bounds that drawing, hit testing and invalidation later rely on, so it
 * comes first. Containers pass drawing and hit tests down to their cells, and the hit test record
 * collects the object found along with named data and flags.
 */
#include "ZOL.UI.CompoundControl.ViewInfo.h"

#include "ZOL.UI.CompoundControl.SubClass.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"

#include <algorithm>

RTL_DEFINE_CLASS(TZOLHitTestInfo);
RTL_DEFINE_CLASS(TZOLCompoundControlPersistent);
RTL_DEFINE_CLASS(TZOLCompoundControlCustomViewInfo);
RTL_DEFINE_CLASS(TZOLCompoundControlContainerViewInfo);

// ---- TZOLHitTestInfo ----

TZOLCompoundControlDragObject* TZOLHitTestInfo::CreateDragObject()
{
    // The hit object itself is asked first, then the view info stored for it as named data. That
    // pointer comes back as void*, so it must have been stored as a TObject*. Null means nothing
    // here can be dragged.
    auto Draggable = zoGetInterface<IZOLDraggableObject>(HitObject);
    if (!Draggable)
        Draggable =
            zoGetInterface<IZOLDraggableObject>(static_cast<TObject*>(GetHitObjectData(SZOLHitDataViewInfo)));
    return Draggable ? Draggable->CreateDragObject(this) : nullptr;
}

// HitPoint is not cleared here.
void TZOLHitTestInfo::Reset()
{
    HitObject = nullptr;
    Cursor = crDefault;
    CalcHint = false;
    Shift = {};
    FFlags.clear();
    FData.Clear(true);
    HintData.Reset();
}

bool TZOLHitTestInfo::GetHitObjectFlag(Integer Flag) const
{
    return std::find(FFlags.begin(), FFlags.end(), Flag) != FFlags.end();
}

void TZOLHitTestInfo::SetHitObjectFlag(Integer Flag, bool Value)
{
    // Removing first keeps a flag from being listed twice when it is set again.
    std::erase(FFlags, Flag);
    if (Value) FFlags.push_back(Flag);
}

void* TZOLHitTestInfo::GetHitObjectData(const UnicodeString& Name) const
{
    void* Value = nullptr;
    // A missing name and a stored null both give null.
    return FData.TryGetValue(Name, Value) ? Value : nullptr;
}

// ---- TZOLCompoundControlCustomViewInfo ----

void TZOLCompoundControlCustomViewInfo::Calculate(const TRect& R, TZOLCompoundControlChanges Changes)
{
    FBounds = R;
    DoCalculate(Changes);
}

bool TZOLCompoundControlCustomViewInfo::CalculateHitTest(TZOLHitTestInfo* HitTest)
{
    // Outside the bounds the record stays untouched, and false lets a container try its next cell.
    if (!FBounds.Contains(HitTest->HitPoint)) return false;
    DoCalculateHitTest(HitTest);
    return true;
}

void TZOLCompoundControlCustomViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    HitTest->HitObject = this;
}

void TZOLCompoundControlCustomViewInfo::Draw(TCanvas* Canvas)
{
    if (zoRectVisible(Canvas, FBounds)) DoDraw(Canvas);
}

void TZOLCompoundControlCustomViewInfo::DrawTo(TCanvas* Canvas, Integer X, Integer Y)
{
    const HDC DC = Canvas->GetHandle();
    // With bounds at (30, 50) and a target of (10, 5) the offset is (-20, -45), so the item's top
    // left corner lands on the target.
    const TPoint Origin = zoMoveWindowOrg(DC, X - FBounds.Left, Y - FBounds.Top);
    try {
        Draw(Canvas);
    } catch (...) {
        zoRestoreWindowOrg(DC, Origin);
        throw;
    }
    zoRestoreWindowOrg(DC, Origin);
}

void TZOLCompoundControlCustomViewInfo::Invalidate()
{
    SubClass()->InvalidateRect(FBounds);
}

// ---- TZOLCompoundControlContainerViewInfo ----

TZOLCompoundControlContainerViewInfo::TZOLCompoundControlContainerViewInfo(
    TZOLCompoundControlSubClass* ASubClass)
    : TZOLCompoundControlCustomViewInfo(ASubClass),
      FCells(TZOLObjectListOf<TZOLCompoundControlCustomViewInfo>::Create(true))
{}

TZOLCompoundControlContainerViewInfo::~TZOLCompoundControlContainerViewInfo()
{
    delete FCells;
}

void TZOLCompoundControlContainerViewInfo::DoCalculate(TZOLCompoundControlChanges Changes)
{
    // Cells are rebuilt before the layout, so that CalculateSubCells works on the new ones.
    if (Changes & cccnStruct) RecreateSubCells();
    CalculateSubCells(Changes);
}

void TZOLCompoundControlContainerViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    // The container enters itself first; a cell under the point then overwrites it, and otherwise
    // the container remains the hit object.
    TZOLCompoundControlCustomViewInfo::DoCalculateHitTest(HitTest);
    // Runs backwards because cells are drawn forwards: where two overlap, the one painted last
    // wins.
    for (Integer I = FCells->Count() - 1; I >= 0; --I)
        if (FCells->Items(I)->CalculateHitTest(HitTest)) break;
}

void TZOLCompoundControlContainerViewInfo::DoDrawCells(TCanvas* Canvas)
{
    for (TZOLCompoundControlCustomViewInfo* Cell : *FCells)
        Cell->Draw(Canvas);
}

void TZOLCompoundControlContainerViewInfo::DoDraw(TCanvas* Canvas)
{
    HRGN Saved = nullptr;
    if (!zoBeginClippedDraw(Canvas, Bounds(), Saved)) return;
    try {
        DoDrawCells(Canvas);
    } catch (...) {
        // The clipping must be ended on the error path too, before the exception goes on.
        zoEndClippedDraw(Canvas, Saved);
        throw;
    }
    zoEndClippedDraw(Canvas, Saved);
}
