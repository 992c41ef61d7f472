/*
 * Carries a row's paint, hit-test and height requests to the view info it shares with other rows.
 * Each request first loads the cell's data, because the view info still holds whichever row it
 * served last; anything read from it is valid only until the next load. Cells turn content
 * coordinates into client coordinates, while the view info works relative to the row's own corner.
 */
#include "ZOL.UI.CompoundControl.ContentCells.h"

#include "ZOL.Geometry.h"

RTL_DEFINE_CLASS(TZOLCompoundControlBaseContentCellViewInfo);
RTL_DEFINE_CLASS(TZOLCompoundControlBaseCheckableContentCellViewInfo);
RTL_DEFINE_CLASS(TZOLCompoundControlBaseContentCell);
RTL_DEFINE_CLASS(TZOLCompoundControlContentCellList);

// ---- TZOLCompoundControlBaseContentCellViewInfo ----

void TZOLCompoundControlBaseContentCellViewInfo::Calculate(Integer AWidth, Integer AHeight)
{
    FWidth = AWidth;
    FHeight = AHeight;
}

void TZOLCompoundControlBaseContentCellViewInfo::Initialize(TObject* AData, Integer AHeight, Word)
{
    FHeight = AHeight;
    // The virtual overload runs after the height is stored, so an override can already use
    // Height().
    Initialize(AData);
}

void TZOLCompoundControlBaseContentCellViewInfo::Draw(TCanvas* Canvas, const TRect& Bounds, TObject* AData,
                                                      Word AFlags)
{
    const HDC DC = Canvas->GetHandle();
    const TPoint Origin = zoMoveWindowOrg(DC, Bounds.Left, Bounds.Top);
    try {
        Initialize(AData, Bounds.Height(), AFlags);
        DoDraw(Canvas);
        if (HasFocusRect()) {
            TRect R;
            GetFocusRect(R);
            zoDrawFocusRect(Canvas, R, GetFocusRectColor());
        }
    } catch (...) {
        // The origin must go back on failure too, or whatever is drawn next on this canvas would
        // be shifted.
        zoRestoreWindowOrg(DC, Origin);
        throw;
    }
    zoRestoreWindowOrg(DC, Origin);
}

// ---- TZOLCompoundControlBaseCheckableContentCellViewInfo ----

void TZOLCompoundControlBaseCheckableContentCellViewInfo::CalculateHitTest(TPoint P, const TRect& Bounds,
                                                                           TZOLHitTestInfo* HitTest)
{
    // Over a disabled check box the hit stays one on the plain row.
    if (CheckBoxRect.Contains(P) && IsCheckBoxEnabled(P, Bounds, HitTest)) {
        HitTest->Cursor = crHandPoint;
        HitTest->SetHitObjectFlag(cchtCheckable, true);
        HitTest->SetHitObjectData(SZOLHitDataSubPart, reinterpret_cast<void*>(NativeInt(1)));
    }
    if (ExpandButtonVisible && ExpandButtonRect.Contains(P)) {
        HitTest->Cursor = crHandPoint;
        HitTest->SetHitObjectFlag(cchtExpandable, true);
    }
}

// ---- TZOLCompoundControlBaseContentCell ----

TRect TZOLCompoundControlBaseContentCell::GetBounds() const
{
    return Rect(0, FTop, FViewInfo->Owner()->GetContentWidth(), FTop + FHeight);
}

TRect TZOLCompoundControlBaseContentCell::GetAbsoluteBounds() const
{
    // With top 40, height 20 and an origin Y of -30, the row spans 10 to 30.
    return zoRectOffset(GetBounds(), FViewInfo->Owner()->GetViewItemsOrigin());
}

void TZOLCompoundControlBaseContentCell::CalculateHitTest(TZOLHitTestInfo* HitTest)
{
    const TRect Bounds = GetAbsoluteBounds();
    HitTest->HitObject = FData;
    HitTest->SetHitObjectData(SZOLHitDataViewInfo, static_cast<TObject*>(FViewInfo));
    // Loaded before the test, since the part rectangles may still be those of another row.
    FViewInfo->Initialize(FData, Bounds.Height(), FFlags);
    const TPoint P = HitTest->HitPoint;
    FViewInfo->CalculateHitTest({P.X - Bounds.Left, P.Y - Bounds.Top}, Bounds, HitTest);
}

void TZOLCompoundControlBaseContentCell::Draw(TCanvas* Canvas)
{
    FViewInfo->Draw(Canvas, GetAbsoluteBounds(), FData, FFlags);
}

Integer TZOLCompoundControlBaseContentCell::MeasureHeight()
{
    // This overload passes neither height nor flags, so the base MeasureHeight returns the height
    // stored earlier.
    FViewInfo->Initialize(FData);
    return FViewInfo->MeasureHeight();
}
