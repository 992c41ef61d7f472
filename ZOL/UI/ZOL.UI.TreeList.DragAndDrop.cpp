#include "ZOL.UI.TreeList.DragAndDrop.h"

#include "ZOL.Utils.DPIAware.h"

RTL_REGISTER_CLASS(TZOLTreeListColumnCustomDragObject);
RTL_REGISTER_CLASS(TZOLTreeListColumnDragMoveObject);
RTL_REGISTER_CLASS(TZOLTreeListColumnDragResizeObject);

namespace {

// The program's remove cursor, installed with the look-and-feel resources.
constexpr TCursor crDragRemove = TCursor(-31);

} // namespace

// ---- Column drags ----

TZOLTreeListColumnCustomDragObject::TZOLTreeListColumnCustomDragObject(
    TZOLTreeListColumnViewInfo* AColumnViewInfo)
    : FColumn(AColumnViewInfo->Column()), FColumnViewInfo(AColumnViewInfo),
      FTreeList(AColumnViewInfo->TreeList())
{}

void TZOLTreeListColumnCustomDragObject::AutoScroll(Byte ADirection)
{
    // Left and right only; up and down leave the rows where they are.
    if (ADirection == 0 || ADirection == 2) TZOLCompoundControlDragObject::AutoScroll(ADirection);
}

bool TZOLTreeListColumnDragMoveObject::DragStart()
{
    if (!TreeList()->OptionsCustomizing()->ColumnOrder()) return false;
    CreateDragImage(ColumnViewInfo());
    return true;
}

void TZOLTreeListColumnDragMoveObject::DragMove(TPoint P, Integer&, Integer&)
{
    TZOLTreeListContentViewInfo* Content = TreeList()->Content();
    TZOLTreeListColumnBarViewInfo* Bar = Content->ColumnBar();
    UpdateAutoScroll(P, Bar->Bounds(), {Content->GetContentWidth(), Bar->Bounds().Height()});
    const TRect OldMark = FMarkRect;
    FTarget = nullptr;
    FMarkRect = TRect();
    for (Integer I = 0; I < Bar->CellCount(); ++I)
        if (const TRect& R = Bar->Column(I)->Bounds(); R.Contains(P)) {
            FTarget = Bar->Column(I)->Column();
            const Integer X = FTarget->GetDrawIndex() <= Column()->GetDrawIndex() ? R.Left : R.Right - 1;
            FMarkRect = Rect(X - (X == R.Left ? 1 : 0), R.Top, X + (X == R.Left ? 0 : 1), R.Bottom);
            break;
        }
    FOffBar = !FTarget && !Bar->Bounds().Contains(P);
    if (FOffBar && TreeList()->OptionsCustomizing()->ColumnVisibility()) HitTest()->Cursor = crDragRemove;
    if (OldMark != FMarkRect) {
        TreeList()->InvalidateRect(OldMark);
        TreeList()->InvalidateRect(FMarkRect);
    }
}

void TZOLTreeListColumnDragMoveObject::DragFinished(bool ACanceled)
{
    if (!ACanceled) {
        if (FTarget && FTarget != Column())
            Column()->SetDrawIndex(FTarget->GetDrawIndex());
        else if (FOffBar && TreeList()->OptionsCustomizing()->ColumnVisibility())
            Column()->SetVisible(false);
    }
    TreeList()->InvalidateRect(FMarkRect);
    FMarkRect = TRect();
}

void TZOLTreeListColumnDragMoveObject::Draw(TCanvas* Canvas)
{
    if (FMarkRect.IsEmpty()) return;
    const Integer Dpi = TreeList()->Style()->TargetDPI();
    const Integer Size = zoScaleByDpi(3, Dpi) * 3 / 2;
    const TAlphaColor Color = TreeList()->Style()->ColumnHeaderFont()->GetColor();
    const Integer X = FMarkRect.Left;
    zoDrawArrow(Canvas, Rect(X - Size, FMarkRect.Top, X + Size + 1, FMarkRect.Top + Size + 1), Color,
                TZOLArrowKind::makBottom, Dpi);
    zoDrawArrow(Canvas, Rect(X - Size, FMarkRect.Bottom - Size - 1, X + Size + 1, FMarkRect.Bottom), Color,
                TZOLArrowKind::makTop, Dpi);
}

void TZOLTreeListColumnDragResizeObject::DragMove(TPoint, Integer& DeltaX, Integer& DeltaY)
{
    DeltaY = 0;
    const Integer Dpi = TreeList()->Style()->TargetDPI();
    TZOLTreeListColumnBarViewInfo* Bar = TreeList()->Content()->ColumnBar();
    if (!TreeList()->OptionsView()->Columns()->AutoWidth()) {
        const Integer Old = zoScaleByDpi(Column()->Width(), Dpi);
        Column()->SetWidth(zoUnscaleByDpi(Old + DeltaX, Dpi));
        DeltaX = zoScaleByDpi(Column()->Width(), Dpi) - Old;
        return;
    }
    TZOLTreeListColumn* Next = Column()->GetNextSibling();
    while (Next && !Next->Visible())
        Next = Next->GetNextSibling();
    if (!Next) {
        DeltaX = 0;
        return;
    }
    zoUpdating(*TreeList(), [&] {
        for (Integer I = 0; I < Bar->CellCount(); ++I)
            Bar->Column(I)->Column()->SetWidth(zoUnscaleByDpi(Bar->Column(I)->Width(), Dpi));
        TZOLTreeListColumn* Growing = DeltaX > 0 ? Column() : Next;
        TZOLTreeListColumn* Shrinking = DeltaX > 0 ? Next : Column();
        const Integer Amount = zoUnscaleByDpi(std::abs(DeltaX), Dpi);
        const Integer Before = Shrinking->Width();
        Shrinking->SetWidth(Before - Amount);
        Growing->SetWidth(Growing->Width() + Before - Shrinking->Width());
        DeltaX = zoScaleByDpi(Before - Shrinking->Width(), Dpi) * (DeltaX > 0 ? 1 : -1);
    });
}

// ---- The header cell starts them ----

TZOLCompoundControlDragObject* TZOLTreeListColumnViewInfo::CreateDragObject(TZOLHitTestInfo* HitTest)
{
    if (HitTest->GetHitObjectFlag(tlhtColumnResize)) return TZOLTreeListColumnDragResizeObject::Create(this);
    return TZOLTreeListColumnDragMoveObject::Create(this);
}
