/*
 * Lays out, hit-tests and paints the rows, adding a dialog button and property-aware value drawing
 * to the tree list's own. The factories chain from view info to content to row, so each row is a
 * TZOLObjectInspectorNodeViewInfo. Calculate fixes the button's rectangle at layout time, while
 * HasButton decides on each call whether the button is there; text bounds, hit test and painting
 * all ask it and so agree.
 */
#include "ZOL.UI.ObjectInspector.h"

RTL_DEFINE_CLASS(TZOLObjectInspectorNodeViewInfo);
RTL_DEFINE_CLASS(TZOLObjectInspectorContentViewInfo);
RTL_DEFINE_CLASS(TZOLObjectInspectorViewInfo);

// ---- TZOLObjectInspectorViewInfo ----

TZOLTreeListContentViewInfo* TZOLObjectInspectorViewInfo::CreateContent()
{
    return TZOLObjectInspectorContentViewInfo::Create(TreeList());
}

TZOLTreeListNodeViewInfo* TZOLObjectInspectorContentViewInfo::CreateNodeViewInfo()
{
    return TZOLObjectInspectorNodeViewInfo::Create(this);
}

// ---- TZOLObjectInspectorNodeViewInfo ----

TZOLObjectInspectorSubClass* TZOLObjectInspectorNodeViewInfo::Inspector() const
{
    // The unchecked cast holds because these view infos are made through the inspector's own
    // CreateViewInfo.
    return static_cast<TZOLObjectInspectorSubClass*>(SubClass());
}

TZOLPropertyEditor* TZOLObjectInspectorNodeViewInfo::Editor() const
{
    auto* Row = dynamic_cast<TZOLObjectInspectorNode*>(Node());
    // Null for a node of another type as well as for a row without an editor.
    return Row ? Row->Editor() : nullptr;
}

bool TZOLObjectInspectorNodeViewInfo::IsLastCell(TZOLTreeListColumnViewInfo* AColumn) const
{
    TZOLTreeListColumnBarViewInfo* Bar = ContentViewInfo()->ColumnBar();
    // The count is tested first, as an empty bar would give the index -1.
    return AColumn && Bar->CellCount() > 0 && AColumn == Bar->Column(Bar->CellCount() - 1);
}

bool TZOLObjectInspectorNodeViewInfo::HasButton() const
{
    TInterfacePtr<IZOLPropertyEditorDialog> Dialog;
    // Selection is read here and not in Calculate, so the button follows the selection without a
    // new layout.
    return Node() && Node()->Selected() && !FButtonRect.IsEmpty() && Supports(Editor(), Dialog);
}

void TZOLObjectInspectorNodeViewInfo::Calculate(Integer AWidth, Integer AHeight)
{
    TZOLTreeListNodeViewInfo::Calculate(AWidth, AHeight);
    // Cleared first, so that the early returns below leave no rectangle from an earlier layout and
    // HasButton gives false.
    FButtonRect = TRect();
    TZOLTreeListColumnBarViewInfo* Bar = ContentViewInfo()->ColumnBar();
    if (Bar->CellCount() == 0) return;
    TRect R = GetCellBounds(Bar->Column(Bar->CellCount() - 1));
    R.Inflate(-1, -1);
    if (R.Width() <= 0 || R.Height() <= 0) return;
    // A cell from 100 to 200, 20 high, shrinks to 101 to 199 and 18 high, so the button starts at
    // 181 and is 18 square. In a cell narrower than its height the left edge wins and the button
    // is narrower than a square.
    R.Left = std::max(R.Left, R.Right - R.Height());
    FButtonRect = R;
}

TRect TZOLObjectInspectorNodeViewInfo::GetCellTextBounds(TZOLTreeListColumnViewInfo* AColumn) const
{
    TRect R = TZOLTreeListNodeViewInfo::GetCellTextBounds(AColumn);
    // When the button takes the whole cell the text gets zero width, never a negative one. Rows
    // that are not selected keep the full width.
    if (IsLastCell(AColumn) && HasButton()) R.Right = std::max(R.Left, R.Right - FButtonRect.Width());
    return R;
}

void TZOLObjectInspectorNodeViewInfo::CalculateHitTest(TPoint P, const TRect& Bounds,
                                                       TZOLHitTestInfo* HitTest)
{
    // Runs first, so that the button's flag and cursor are set over the inherited result.
    TZOLTreeListNodeViewInfo::CalculateHitTest(P, Bounds, HitTest);
    if (HasButton() && FButtonRect.Contains(P)) {
        HitTest->SetHitObjectFlag(oihtButton, true);
        HitTest->Cursor = crHandPoint;
    }
}

void TZOLObjectInspectorNodeViewInfo::DoDraw(TCanvas* Canvas)
{
    TZOLTreeListNodeViewInfo::DoDraw(Canvas);
    // While the row is being edited, the in-place editor shows the button that AddDialogButton
    // gave it.
    if (!HasButton() || Inspector()->EditingController()->IsEditingCell(Node(), nullptr)) return;
    const bool Enabled = Editor()->IsDialogEnabled();
    Inspector()->StyleInplaceEditButton()->Draw(
        Canvas, FButtonRect, Enabled ? TZOLButtonState::absNormal : TZOLButtonState::absDisabled, 0);
    Canvas->GetFont()->SetColor(Enabled ? Style()->GetRowColorText(true)
                                        : zoAlphaColorToColor(Style()->RowColorDisabledText()->GetValue()));
    zoTextDraw(Canvas, u"\u2026", FButtonRect, TAlignment::taCenter, TVerticalAlignment::taVerticalCenter,
               false, false, false);
}

void TZOLObjectInspectorNodeViewInfo::DrawCellContent(TCanvas* Canvas, const TRect& R,
                                                      TZOLTreeListColumnViewInfo* AColumn)
{
    TZOLPropertyEditor* PropertyEditor = Editor();
    // Compared by value index, not by position, unlike the button, which sits in whichever column
    // is shown last.
    if (!PropertyEditor || !AColumn || AColumn->ValueIndex() != 1)
        return TZOLTreeListNodeViewInfo::DrawCellContent(Canvas, R, AColumn);
    if (Inspector()->EditingController()->IsEditingCell(Node(), AColumn->Column())) return;
    TInterfacePtr<IZOLPropertyEditorCustomDraw> CustomDraw;
    // Gets the text bounds instead of R, which keeps custom drawing off the button. It returns
    // before the grey colour below is set, so the editor must show a disabled value itself.
    if (Supports(PropertyEditor, CustomDraw)) return CustomDraw->Draw(Canvas, GetCellTextBounds(AColumn));
    // Greys the value alone; IsGreyed decides the colour of the whole row.
    if (!PropertyEditor->IsValueEnabled())
        Canvas->GetFont()->SetColor(zoAlphaColorToColor(Style()->RowColorDisabledText()->GetValue()));
    TZOLTreeListNodeViewInfo::DrawCellContent(Canvas, R, AColumn);
}

// ---- Row colours ----

bool TZOLObjectInspectorSubClass::IsGreyed(TZOLTreeListNode* ANode) const
{
    auto* Row = dynamic_cast<TZOLObjectInspectorNode*>(ANode);
    TZOLPropertyEditor* Editor = Row ? Row->Editor() : nullptr;
    return Editor && (Editor->IsReadOnly() ||
                      (Editor->IsNonStorable() && FInspectorOptionsView->HighlightNonStorableProperties()));
}

void TZOLObjectInspectorSubClass::GetRowColors(bool AOdd, TAlphaColor& ABackground, TAlphaColor& AText,
                                               TZOLTreeListNode* ANode)
{
    TZOLTreeListSubClass::GetRowColors(AOdd, ABackground, AText, ANode);
    // Only the text colour is replaced; the background stays as the tree list chose it.
    if (IsGreyed(ANode)) AText = Style()->RowColorDisabledText()->GetValue();
}
