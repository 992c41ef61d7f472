/*
 * Lays out, hit-tests and paints a tree list: a column header bar, node rows and group rows inside
 * a scrollable content area. A structure pass rebuilds the header cells and the row list, a layout
 * pass then fixes widths, heights and row positions, and scrolling moves the bar and refreshes the
 * visible range. Rows have no view object of their own: one node view info and one group view info
 * are pointed at a row's data through Initialize before they measure, test or draw it, so their
 * state belongs to the row set last. The closing methods raise the engine's events, through which
 * handlers can replace painting, text, style and height.
 */
#include "ZOL.UI.TreeList.ViewInfo.h"

#include "ZOL.UI.TreeList.DragAndDrop.h"

#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"
#include "ZOL.Utils.Strings.h"

#include "UI.ImageList.h"

RTL_REGISTER_CLASS(TZOLTreeListHitTest);
RTL_REGISTER_CLASS(TZOLTreeListCustomViewInfo);
RTL_REGISTER_CLASS(TZOLTreeListViewInfo);
RTL_REGISTER_CLASS(TZOLTreeListContentViewInfo);
RTL_REGISTER_CLASS(TZOLTreeListColumnBarViewInfo);
RTL_REGISTER_CLASS(TZOLTreeListColumnViewInfo);
RTL_REGISTER_CLASS(TZOLTreeListContentCellViewInfo);
RTL_REGISTER_CLASS(TZOLTreeListNodeViewInfo);
RTL_REGISTER_CLASS(TZOLTreeListGroupViewInfo);

namespace {

// Gap and ResizeEdge are unscaled and go through Scale wherever they are used; BorderIndent is
// passed on as it stands.
constexpr Integer Gap = 5;
constexpr Integer ResizeEdge = 6;
constexpr Integer BorderIndent = 2;

void SetCanvasTextColor(TCanvas* ACanvas, TAlphaColor AColor)
{
    ACanvas->GetFont()->SetColor(zoAlphaColorToColor(AColor));
}

// Text is drawn over what lies under it.
void ApplyFont(TCanvas* ACanvas, TFont* AFont)
{
    // With a null font the canvas keeps the font it has, but the brush is still cleared, so text
    // drawn next does not paint a box behind itself.
    if (AFont) ACanvas->GetFont()->Assign(AFont);
    ACanvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
}

// A font without a colour of its own takes the rows' text colour.
void ApplyFont(TCanvas* ACanvas, TZOLResourceFont* AFont, TZOLStyleTreeList* AStyle)
{
    // The font goes first because Assign copies the colour as well; a text colour set earlier
    // would be lost.
    ApplyFont(ACanvas, AFont->GetFont());
    const TAlphaColor Color = AFont->GetColor();
    SetCanvasTextColor(ACanvas, zoAlphaColorIsValid(Color) ? Color : AStyle->RowColorText()->GetValue());
}

[[nodiscard]] TRect CentredVertically(const TRect& R, TSize ASize, Integer ALeft)
{
    // A part taller than R sticks out evenly at both ends: in a row of height 20, a 16-pixel part
    // starts at 2 and a 24-pixel part at -2.
    const Integer Top = R.Top + (R.Height() - ASize.cy) / 2;
    return Bounds(ALeft, Top, ASize.cx, ASize.cy);
}

} // namespace

// ---- The hit test ----

bool TZOLTreeListHitTest::HasActionPart() const
{
    return GetHitObjectFlag(cchtCheckable) || GetHitObjectFlag(cchtExpandable) ||
           GetHitObjectFlag(tlhtColumnResize);
}

bool TZOLTreeListHitTest::HitAtColumn() const
{
    return dynamic_cast<TZOLTreeListColumnViewInfo*>(HitObject) != nullptr;
}

bool TZOLTreeListHitTest::HitAtColumnBar() const
{
    // A header cell counts as the bar too, since the hit object is then the cell and not the bar
    // that holds it.
    return HitAtColumn() || dynamic_cast<TZOLTreeListColumnBarViewInfo*>(HitObject) != nullptr;
}

bool TZOLTreeListHitTest::HitAtContent() const
{
    return dynamic_cast<TZOLTreeListContentViewInfo*>(HitObject) != nullptr;
}

TZOLTreeListColumn* TZOLTreeListHitTest::HitColumn() const
{
    // A column stored with the hit wins over the header cell under the point. The cast is
    // unchecked, so what is stored under this key must be a TZOLTreeListColumn pointer.
    if (auto* Column = static_cast<TZOLTreeListColumn*>(GetHitObjectData(SZOLHitDataColumn))) return Column;
    if (auto* Cell = dynamic_cast<TZOLTreeListColumnViewInfo*>(HitObject)) return Cell->Column();
    return nullptr;
}

TZOLTreeListColumnViewInfo* TZOLTreeListHitTest::HitColumnViewInfo() const
{
    // Over a node the hit object is the node itself, so the header cell comes from the data that
    // SetHitColumnViewInfo stored. It is null when the point lies in no column.
    if (HitAtNode())
        return static_cast<TZOLTreeListColumnViewInfo*>(GetHitObjectData(SZOLHitDataColumnViewInfo));
    return dynamic_cast<TZOLTreeListColumnViewInfo*>(HitObject);
}

TZOLTreeListGroup* TZOLTreeListHitTest::Group() const
{
    return dynamic_cast<TZOLTreeListGroup*>(HitObject);
}

TZOLTreeListNode* TZOLTreeListHitTest::Node() const
{
    return dynamic_cast<TZOLTreeListNode*>(HitObject);
}

void TZOLTreeListHitTest::SetHitColumnViewInfo(TZOLTreeListColumnViewInfo* AViewInfo)
{
    // HitColumnViewInfo reads this entry only for a node hit, so storing it for another object is
    // refused with an exception. Callers check HitAtNode first.
    if (!HitAtNode()) throw EInvalidOperation(ClassName());
    SetHitObjectData(SZOLHitDataColumnViewInfo, AViewInfo);
}

// ---- The root ----

Integer TZOLTreeListCustomViewInfo::Scale(Integer AValue) const
{
    return zoScaleByDpi(AValue, Style()->TargetDPI());
}

void TZOLTreeListViewInfo::AfterConstruction()
{
    inherited::AfterConstruction();
    // AddCell also fills FContent, which CalculateSubCells uses without a null check, so the
    // content must exist before the first calculation.
    AddCell(CreateContent(), FContent);
}

TZOLTreeListContentViewInfo* TZOLTreeListViewInfo::CreateContent()
{
    return TZOLTreeListContentViewInfo::Create(TreeList());
}

TRect TZOLTreeListViewInfo::GetContentBounds()
{
    TRect R = Bounds();
    // The indent is applied for the borders in the option set, which keeps the content from
    // covering the frame that DoDraw paints.
    zoRectDeflateBorders(R, BorderIndent, TreeList()->OptionsView()->Borders());
    return R;
}

void TZOLTreeListViewInfo::CalculateSubCells(TZOLCompoundControlChanges Changes)
{
    FContent->Calculate(GetContentBounds(), Changes);
}

void TZOLTreeListViewInfo::DoDraw(TCanvas* Canvas)
{
    // The background and frame are painted first, so that the inherited drawing lands on top of
    // them.
    Style()->DrawBackground(Canvas, Bounds(), TreeList()->OptionsView()->Borders());
    inherited::DoDraw(Canvas);
}

// ---- The content ----

TZOLTreeListContentViewInfo::TZOLTreeListContentViewInfo(TZOLTreeListSubClass* ASubClass)
    : TImplements(ASubClass)
{}

TZOLTreeListContentViewInfo::~TZOLTreeListContentViewInfo()
{
    // The list goes first because its cells were added with pointers to the node and group view
    // infos. The bar goes last, as those view infos reach it through the content.
    delete FRowCells;
    delete FDropTargetViewInfo;
    delete FNodeViewInfo;
    delete FGroupViewInfo;
    delete FColumnBar;
}

void TZOLTreeListContentViewInfo::AfterConstruction()
{
    inherited::AfterConstruction();
    // The parts are made before the first calculation; the layout methods below use them without
    // checking for null.
    FRowCells = TZOLCompoundControlContentCellList::Create(this, GetRowCellClass());
    FColumnBar = CreateColumnBar();
    FGroupViewInfo = CreateGroupViewInfo();
    FNodeViewInfo = CreateNodeViewInfo();
    FDropTargetViewInfo = CreateDropTargetViewInfo();
}

TClassOf<TZOLCompoundControlBaseContentCell> TZOLTreeListContentViewInfo::GetRowCellClass()
{
    return ClassOf<TZOLCompoundControlBaseContentCell>();
}

TZOLTreeListColumnBarViewInfo* TZOLTreeListContentViewInfo::CreateColumnBar()
{
    return TZOLTreeListColumnBarViewInfo::Create(this);
}

TZOLTreeListGroupViewInfo* TZOLTreeListContentViewInfo::CreateGroupViewInfo()
{
    return TZOLTreeListGroupViewInfo::Create(this);
}

TZOLTreeListNodeViewInfo* TZOLTreeListContentViewInfo::CreateNodeViewInfo()
{
    return TZOLTreeListNodeViewInfo::Create(this);
}

Integer TZOLTreeListContentViewInfo::GetColumnBarHeight()
{
    // A hidden bar has height 0, which also removes it from the layout, as the rows' area starts
    // at the bar's bottom. A height set in the options is scaled by DPI; otherwise the bar
    // measures its own fonts and marks.
    TZOLTreeListOptionsViewColumns* Options = TreeList()->OptionsView()->Columns();
    if (!Options->Visible()) return 0;
    if (Options->Height() > 0) return zoScaleByDpi(Options->Height(), TreeList()->Style()->TargetDPI());
    return FColumnBar->MeasureHeight();
}

Integer TZOLTreeListContentViewInfo::GetNodeHeight()
{
    const Integer Height = TreeList()->OptionsView()->Nodes()->Height();
    if (Height > 0) return zoScaleByDpi(Height, TreeList()->Style()->TargetDPI());
    // A negative value means not measured yet. CalculateContentLayout sets it back to -1, so a
    // change of font, images or DPI takes effect at the next layout and not before.
    if (FMeasuredNodeHeight < 0) FMeasuredNodeHeight = FNodeViewInfo->MeasureDefaultHeight();
    return FMeasuredNodeHeight;
}

Integer TZOLTreeListContentViewInfo::GetGroupHeight()
{
    const Integer Height = TreeList()->OptionsView()->GroupHeight();
    if (Height > 0) return zoScaleByDpi(Height, TreeList()->Style()->TargetDPI());
    // Cached in the same way as the node height and reset together with it.
    if (FMeasuredGroupHeight < 0) FMeasuredGroupHeight = FGroupViewInfo->MeasureGroupHeight();
    return FMeasuredGroupHeight;
}

Integer TZOLTreeListContentViewInfo::GetContentAutoWidth()
{
    // With columns the width is the sum of theirs. Without columns, and with AutoBestFit on, it is
    // the widest text among the visible nodes, which means measuring each of them. Without columns
    // or AutoBestFit the sum is 0 and the caller falls back on the client width.
    if (FColumnBar->CellCount() > 0 || !TreeList()->OptionsBehavior()->AutoBestFit())
        return FColumnBar->GetAutoWidth();
    Integer Widest = 0;
    TZOLTreeListNodeList* Nodes = TreeList()->AbsoluteVisibleNodes();
    for (Integer I = 0; I < Nodes->Count(); ++I)
        Widest = std::max(Widest, FNodeViewInfo->MeasureCellWidth(nullptr, Nodes->Items(I), 0, nullptr));
    return Widest;
}

TRect TZOLTreeListContentViewInfo::GetColumnBarBounds()
{
    const TRect& Client = ClientBounds();
    TRect R = Client;
    R.Bottom = R.Top + GetColumnBarHeight();
    // Without auto width the bar scrolls sideways with the rows and is at least as wide as the
    // client. With a client of 0 to 300, a content width of 500 and ViewportX at 120, it runs from
    // -120 to 380.
    if (!TreeList()->OptionsView()->Columns()->AutoWidth()) {
        R.Left -= ViewportX();
        R.Right = R.Left + std::max(FContentWidth, Client.Width());
    }
    return R;
}

void TZOLTreeListContentViewInfo::RecreateSubCells()
{
    // The cells hold pointers to row objects, so the old ones are dropped before the list is
    // filled from the current rows.
    FRowCells->Clear();
    // This pass is about the header cells, so the bar keeps its present bounds;
    // CalculateContentLayout gives it new ones.
    FColumnBar->Calculate(FColumnBar->Bounds(), cccnStruct);
    CalculateHasSubLevels();
    // Bit 0 of the flags carries the row's odd or even state. The node view info reads it back in
    // Initialize, and DrawRows uses it to carry the striping on below the last row.
    for (const TZOLTreeListRow& Row : TreeList()->Rows())
        FRowCells->Add(Row.Object, GetRowViewInfo(Row))->SetFlags(Row.Odd ? 1 : 0);
}

TZOLCompoundControlBaseContentCellViewInfo* TZOLTreeListContentViewInfo::GetRowViewInfo(const TZOLTreeListRow& ARow)
{
    // Rows of one kind share a single view info, so nothing that belongs to one row may be kept in
    // it beyond the next Initialize.
    if (ARow.Group) return FGroupViewInfo;
    return FNodeViewInfo;
}

void TZOLTreeListContentViewInfo::CalculateHasSubLevels()
{
    FHasSubLevels = false;
    TZOLTreeListNodeList* TopLevel = TreeList()->GetRootNode()->Children();
    // One top-level node with children is enough, so the loop stops at the first. If there is
    // none, node rows reserve no room for expand buttons. A null child list leaves the flag false.
    for (Integer I = 0; TopLevel && I < TopLevel->Count() && !FHasSubLevels; ++I)
        FHasSubLevels = TopLevel->Items(I)->GetHasChildren();
}

void TZOLTreeListContentViewInfo::CalculateContentLayout()
{
    // Drops the cached heights, so that GetNodeHeight and GetGroupHeight measure again during this
    // pass.
    FMeasuredNodeHeight = FMeasuredGroupHeight = -1;
    // The bar is calculated twice because each side needs the other: the first pass gives the
    // columns their widths, from which FContentWidth follows, and the second stretches the bar to
    // that new width.
    FColumnBar->Calculate(GetColumnBarBounds(), cccnLayout);
    FContentWidth = std::max(ClientBounds().Width(), GetContentAutoWidth());
    FColumnBar->Calculate(GetColumnBarBounds(), cccnLayout);
    FColumnBarBottom = FColumnBar->Bounds().Bottom;
    // The view infos come before the rows: a node's MeasureHeight adds a pixel for the horizontal
    // grid line, and whether there is one is settled in Calculate.
    CalculateCellViewInfos();
    CalculateRows();
    // With auto width the content is declared exactly as wide as the client, even if minimum
    // column widths add up to more.
    SetContentWidth(TreeList()->OptionsView()->Columns()->AutoWidth() ? ClientBounds().Width()
                                                                      : FContentWidth);
    SetContentHeight(FRowCells->GetContentHeight() + FColumnBar->Bounds().Height());
}

void TZOLTreeListContentViewInfo::CalculateCellViewInfos()
{
    // Both view infos are laid out for a standard row here. A node row with another level or
    // height is laid out again when Initialize notices the difference.
    FNodeViewInfo->Calculate(FContentWidth, GetNodeHeight());
    FGroupViewInfo->Calculate(FContentWidth, GetGroupHeight());
}

void TZOLTreeListContentViewInfo::CalculateRows()
{
    // Tops are counted from the start of the content, not from the control, and have no gaps
    // between them: heights 20, 31 and 20 give tops 0, 20 and 51.
    Integer Top = 0;
    for (TZOLCompoundControlBaseContentCell* Cell : *FRowCells) {
        Cell->SetTop(Top);
        Cell->SetHeight(SmallInt(Cell->MeasureHeight()));
        Top += Cell->Height();
    }
    // The visible range depends on the tops and heights just set, so it is worked out after the
    // loop.
    FRowCells->UpdateVisibleBounds();
}

bool TZOLTreeListContentViewInfo::GetScrollInfo(TScrollBarKind Kind, TZOLScrollInfo& Info)
{
    const bool Result = inherited::GetScrollInfo(Kind, Info);
    if (Kind == TScrollBarKind::sbVertical) {
        // The vertical figures replace the inherited ones, because the header bar does not scroll
        // vertically and must not count as part of the page or the range.
        Info.LineSize = std::max(GetNodeHeight(), 1);
        Info.Page = GetViewItemsArea().Height();
        // Max is the last pixel, not the height. With a page of 500, content of 500 gives Max 499
        // and no scroll bar, while content of 501 gives 500 and shows one.
        Info.Max = FRowCells->GetContentHeight() - 1;
        return Info.Max >= Info.Page && Info.Max > Info.Min;
    }
    return Result;
}

void TZOLTreeListContentViewInfo::UpdateScrollBars()
{
    inherited::UpdateScrollBars();
    // The bar is placed after the inherited step, because with auto width its columns give up the
    // room of a visible vertical scroll bar.
    FColumnBar->Calculate(GetColumnBarBounds(), cccnViewport);
    FRowCells->UpdateVisibleBounds();
}

void TZOLTreeListContentViewInfo::ContentScrolled(Integer DeltaX, Integer DeltaY)
{
    // Header cells and visible rows are brought to the new viewport before the inherited handling
    // runs, so that it finds them in their new places.
    FColumnBar->Calculate(GetColumnBarBounds(), cccnViewport);
    FRowCells->UpdateVisibleBounds();
    inherited::ContentScrolled(DeltaX, DeltaY);
}

TRect TZOLTreeListContentViewInfo::GetViewItemsArea()
{
    TRect R = ClientBounds();
    // The limit keeps the area from turning inside out in a very low control: with a client of 0
    // to 20 and a bar of 24, the top becomes 20 and the height 0.
    R.Top = std::min(R.Bottom, R.Top + FColumnBar->Bounds().Height());
    return R;
}

TPoint TZOLTreeListContentViewInfo::GetViewItemsOrigin()
{
    const TRect Area = GetViewItemsArea();
    // This is where the content's point 0, 0 falls on the control. With the area starting at 24
    // and ViewportY at 60, a row with top 100 appears at 64.
    return {Area.Left - ViewportX(), Area.Top - ViewportY()};
}

Integer zoLeastScrollDelta(Integer ALow, Integer AHigh, Integer AAreaLow, Integer AAreaHigh)
{
    // A negative result scrolls back, a positive one forward, and 0 means the item already fits.
    // The low edge is tested first.
    if (ALow < AAreaLow) return ALow - AAreaLow;
    // The smaller distance wins, so an item larger than the area ends with its low edge in view.
    // In an area of 0 to 100, an item at 90 to 120 moves by 20, but one at 30 to 180 moves by 30
    // and not 80.
    if (AHigh > AAreaHigh) return std::min(AHigh - AAreaHigh, ALow - AAreaLow);
    return 0;
}

TPoint TZOLTreeListContentViewInfo::CalculateScrollDelta(TZOLCompoundControlBaseContentCell* ARow,
                                                         Integer AMode, const TRect& AArea,
                                                         TZOLTreeListColumnViewInfo* AColumn)
{
    TPoint Delta;
    const TRect R = ARow->GetAbsoluteBounds();
    // Mode 1 puts the row at the top of the area, mode 2 in its middle, and other values scroll no
    // further than needed. For an area of 24 to 224 and a row at 300 to 320, mode 2 gives 276 - 90
    // = 186.
    if (AMode == 1)
        Delta.Y = R.Top - AArea.Top;
    else if (AMode == 2)
        Delta.Y = R.Top - AArea.Top - (AArea.Height() - R.Height()) / 2;
    else
        Delta.Y = zoLeastScrollDelta(R.Top, R.Bottom, AArea.Top, AArea.Bottom);
    // Sideways the least movement is used whatever the mode, and only if a column is given.
    if (AColumn) Delta.X = zoLeastScrollDelta(AColumn->Bounds().Left, AColumn->Bounds().Right, AArea.Left, AArea.Right);
    return Delta;
}

Integer TZOLTreeListContentViewInfo::GetLineDownOffset()
{
    TZOLCompoundControlBaseContentCell* First;
    if (!FRowCells->TryGetCell(FRowCells->FirstVisible(), First)) return 0;
    // What is left of the first visible row is scrolled away, so the next row starts flush with
    // the area. With the area at 24 and the row at 14 to 34, the offset is 10. With no such row it
    // is 0, which ends ScrollByLines.
    return First->GetAbsoluteBounds().Bottom - GetViewItemsArea().Top;
}

Integer TZOLTreeListContentViewInfo::GetLineUpOffset()
{
    TZOLCompoundControlBaseContentCell* First;
    if (!FRowCells->TryGetCell(FRowCells->FirstVisible(), First)) return 0;
    // A first row that is partly hidden is first brought fully into view: with its top at 14 and
    // the area at 24 the offset is 10. Only when it is flush does the step take the height of the
    // row before it, or 0 at the very top.
    const Integer Above = GetViewItemsArea().Top - First->GetAbsoluteBounds().Top;
    if (Above > 0) return Above;
    TZOLCompoundControlBaseContentCell* Previous;
    return FRowCells->TryGetCell(FRowCells->FirstVisible() - 1, Previous) ? Previous->Height() : 0;
}

void TZOLTreeListContentViewInfo::ScrollByLines(Integer ALines, bool AUp)
{
    // Each line is measured afresh because rows can differ in height.
    for (Integer I = 0; I < ALines; ++I) {
        const Integer Offset = AUp ? GetLineUpOffset() : GetLineDownOffset();
        if (Offset == 0) break;
        SetViewportY(ViewportY() + (AUp ? -Offset : Offset));
        // The next turn asks for FirstVisible, which would still name the old row if the range
        // were not refreshed here.
        FRowCells->UpdateVisibleBounds();
    }
}

void TZOLTreeListContentViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    // This names a more distant base on purpose of order: the scroll bars, the header and the rows
    // are tested here one after the other instead of through the direct base.
    TZOLCompoundControlCustomViewInfo::DoCalculateHitTest(HitTest);
    // The tests run from the topmost part down, and the first that takes the point ends the
    // search.
    if (HScrollBar()->CalculateHitTest(HitTest) || VScrollBar()->CalculateHitTest(HitTest)) return;
    if (FColumnBar->CalculateHitTest(HitTest)) return;
    // Rows scrolled up under the header still have bounds there, so a point outside the rows' area
    // must not reach them.
    if (GetViewItemsArea().Contains(HitTest->HitPoint)) (void)FRowCells->CalculateHitTest(HitTest);
}

void TZOLTreeListContentViewInfo::DoDrawCells(TCanvas* Canvas)
{
    // The order is the stacking order. The bar is drawn after the rows, the selection rectangle
    // and the drop target, so it covers what has scrolled up beneath it.
    FRowCells->Draw(Canvas);
    DrawRows(Canvas);
    if (!SelectionRect.IsEmpty()) {
        TRect R = SelectionRect;
        // SelectionRect is kept in content coordinates and is moved to the control on a copy, so
        // it stays with the rows while they scroll.
        R.Offset(GetViewItemsOrigin().X, GetViewItemsOrigin().Y);
        zoFillRectAlpha(Canvas, R, TreeList()->Style()->SelectionRectColor()->GetValue());
    }
    FDropTargetViewInfo->Draw(Canvas);
    FColumnBar->Draw(Canvas);
    inherited::DoDrawCells(Canvas);
}

void TZOLTreeListContentViewInfo::DrawRows(TCanvas* Canvas)
{
    const TRect Area = GetViewItemsArea();
    // Paints empty striped rows from the end of the content to the bottom of the area. If the real
    // rows reach that far, the loop below does not run.
    Integer Top = GetViewItemsOrigin().Y + FRowCells->GetContentHeight();
    bool Odd = false;
    if (FRowCells->Count() > 0) {
        TZOLCompoundControlBaseContentCell* Last = FRowCells->Cells(FRowCells->Count() - 1);
        // The striping goes on from the last row: after an even node the first empty row is odd,
        // while after an odd node or a group it is even. An empty list starts with even.
        Odd = !(Last->Flags() & 1) && dynamic_cast<TZOLTreeListNode*>(Last->Data());
    }
    // At least 1, as a height of 0 would keep the loop below from ever advancing.
    const Integer Height = std::max(GetNodeHeight(), 1);
    for (; Top < Area.Bottom; Top += Height, Odd = !Odd) {
        TAlphaColor Background, Text;
        TreeList()->GetRowColors(Odd, Background, Text, nullptr);
        zoFillRectAlpha(Canvas, Rect(Area.Left, Top, Area.Right, Top + Height), Background);
    }
}

// ---- The column bar ----

TZOLTreeListColumnViewInfo* TZOLTreeListColumnBarViewInfo::Column(Integer AIndex) const
{
    return static_cast<TZOLTreeListColumnViewInfo*>(Cells(AIndex));
}

bool TZOLTreeListColumnBarViewInfo::FindCell(TZOLTreeListColumn* AColumn,
                                             TZOLTreeListColumnViewInfo*& ACell) const
{
    // ACell is left untouched when the column has no header cell, for example because it is
    // hidden, so callers set it to null beforehand.
    for (Integer I = 0; I < CellCount(); ++I)
        if (Column(I)->Column() == AColumn) return ACell = Column(I), true;
    return false;
}

void TZOLTreeListColumnBarViewInfo::RecreateSubCells()
{
    inherited::RecreateSubCells();
    TZOLTreeListColumnList* Order = TreeList()->Columns()->DrawingOrder();
    for (TZOLTreeListColumn* Column : *Order)
        if (Column->Visible()) {
            TZOLTreeListColumnViewInfo* Cell = nullptr;
            // CellCount is read before the cell is added, so it is the new cell's index among the
            // visible columns. If B is hidden in the order A, B, C, then A gets 0 and C gets 1.
            AddCell(CreateColumnViewInfo(Column, CellCount()), Cell);
        }
}

TZOLTreeListColumnViewInfo* TZOLTreeListColumnBarViewInfo::CreateColumnViewInfo(TZOLTreeListColumn* AColumn,
                                                                                Integer AVisibleIndex)
{
    return TZOLTreeListColumnViewInfo::Create(this, AColumn, AVisibleIndex);
}

Integer TZOLTreeListColumnBarViewInfo::MeasureHeight()
{
    TZOLStyleTreeList* S = Style();
    const Integer Text = zoFontTextHeight(S->ColumnHeaderFont()->GetFont());
    const TRect Offsets = S->ColumnHeaderContentOffsets();
    // The check mark counts whether or not check boxes are shown, so turning them on does not
    // change the bar's height.
    return std::max(Text, S->CheckMark()->GetFrameSize().cy) + Offsets.Top + Offsets.Bottom;
}

Integer TZOLTreeListColumnBarViewInfo::GetAutoWidth()
{
    Integer Width = 0;
    for (Integer I = 0; I < CellCount(); ++I)
        Width += Column(I)->Width();
    return Width;
}

void TZOLTreeListColumnBarViewInfo::CalculateAutoWidth(Integer AAvailable)
{
    std::vector<TZOLTreeListColumnViewInfo*> Taking;
    // Columns that can't be resized keep their width; if there are no others, the bar is left as
    // it is.
    for (Integer I = 0; I < CellCount(); ++I)
        if (Column(I)->Column()->CanResize()) Taking.push_back(Column(I));
    if (Taking.empty()) return;
    // Shares out the difference between the room and the columns, negative when they must shrink.
    // With 310 available for three columns of 100, the first round adds 3 to each and leaves 1,
    // and the second gives that pixel to the first column: 104, 103, 103.
    Integer Remainder = AAvailable - GetAutoWidth();
    for (;;) {
        const Integer Before = Remainder;
        Integer Step = Remainder / Integer(Taking.size());
        // Once the remainder is smaller than the number of columns the division gives 0, so it is
        // handed out one pixel at a time.
        if (Step == 0) Step = Remainder < 0 ? -1 : 1;
        for (TZOLTreeListColumnViewInfo* Cell : Taking) {
            if (Remainder == 0) break;
            const Integer Old = Cell->Width();
            // No column goes below 2 pixels or its scaled minimum. What it could not take stays in
            // the remainder and falls to the others in the next round.
            Cell->SetWidth(std::max({Old + Step, 2, Scale(Cell->Column()->MinWidth())}));
            Remainder -= Cell->Width() - Old;
        }
        // A round that changes nothing means that the columns have reached their minimum, and
        // without this test the loop would not end.
        if (Remainder == Before || Remainder == 0) break;
    }
}

void TZOLTreeListColumnBarViewInfo::CalculateSubCells(TZOLCompoundControlChanges Changes)
{
    // Widths start from the column settings on each pass; otherwise auto width would build on its
    // own earlier result.
    for (Integer I = 0; I < CellCount(); ++I)
        Column(I)->CalculateWidth();
    if (TreeList()->OptionsView()->Columns()->AutoWidth()) {
        Integer Available = Bounds().Width();
        if (FContent->VScrollBar()->Visible()) Available -= FContent->VScrollBar()->GetSize();
        CalculateAutoWidth(Available);
    }
    Integer Left = Bounds().Left;
    for (Integer I = 0; I < CellCount(); ++I) {
        TZOLTreeListColumnViewInfo* Cell = Column(I);
        // The left edge already contains the scroll offset from GetColumnBarBounds. Layout is
        // added to the changes, so a cell's borders are worked out again even when the bar was
        // merely scrolled.
        Cell->Place(Rect(Left, Bounds().Top, Left + Cell->Width(), Bounds().Bottom), Changes | cccnLayout);
        Left += Cell->Width();
    }
}

void TZOLTreeListColumnBarViewInfo::DoDraw(TCanvas* Canvas)
{
    // A handler that reports the bar as handled takes over the cells and the empty part as well.
    if (Bounds().IsEmpty() || TreeList()->DoCustomDrawColumnBar(Canvas, Bounds())) return;
    inherited::DoDraw(Canvas);
    Integer Right = Bounds().Left;
    if (CellCount() > 0) Right = Column(CellCount() - 1)->Bounds().Right;
    // The strip to the right of the last column is painted as an empty header; without columns
    // that is the whole bar.
    if (Right < Bounds().Right)
        Style()->DrawColumnHeader(Canvas, Rect(Right, Bounds().Top, Bounds().Right, Bounds().Bottom), 0);
}

// ---- A header cell ----

TZOLTreeListColumnViewInfo::TZOLTreeListColumnViewInfo(TZOLTreeListColumnBarViewInfo* ABar,
                                                       TZOLTreeListColumn* AColumn, Integer AVisibleIndex)
    : TImplements(ABar->TreeList()), FBar(ABar), FColumn(AColumn), FVisibleIndex(AVisibleIndex)
{}

void TZOLTreeListColumnViewInfo::CalculateWidth()
{
    FWidth = Scale(FColumn->Width());
}

Integer TZOLTreeListColumnViewInfo::MeasureHeaderWidth()
{
    const TRect Offsets = Style()->ColumnHeaderContentOffsets();
    Integer Width = Offsets.Left + Offsets.Right;
    // The check box and the arrow count only if the last CalculateContentRects gave them a
    // rectangle, so the cell must have been calculated before it is measured.
    if (!FCheckBoxRect.IsEmpty()) Width += FCheckBoxRect.Width() + Scale(Gap);
    if (!FSortArrowRect.IsEmpty()) Width += FSortArrowRect.Width() + Scale(Gap);
    if (FColumn->TextVisible())
        Width += zoMeasureText(Style()->ColumnHeaderFont()->GetFont(), FColumn->Caption()).cx;
    return Width;
}

void TZOLTreeListColumnViewInfo::DoCalculate(TZOLCompoundControlChanges Changes)
{
    TZOLTreeListOptionsView* View = TreeList()->OptionsView();
    if (Changes & (cccnLayout | cccnStruct)) {
        FBorders = {TZOLBorder::mRight, TZOLBorder::mBottom};
        // With auto width the last column ends at the edge of the row area, so it has no right
        // line. Node rows look at the same set for their vertical grid lines.
        if (View->Columns()->AutoWidth() && FVisibleIndex == FBar->CellCount() - 1)
            FBorders.Exclude(TZOLBorder::mRight);
        // The header gets a top line of its own only when the control has no top border.
        if (!View->Borders().Contains(TZOLBorder::mTop)) FBorders.Include(TZOLBorder::mTop);
    }
    if (Changes & (cccnLayout | cccnStruct | cccnViewport)) CalculateContentRects();
    // The first visible column's check box shows the joint state of the top-level nodes. It is
    // read on each calculation, whatever the changes are.
    if (FVisibleIndex == 0 && View->CheckBoxes())
        if (TZOLTreeListNodeList* TopLevel = TreeList()->GetRootNode()->Children())
            FCheckState = TopLevel->GetCheckBoxState();
}

void TZOLTreeListColumnViewInfo::CalculateContentRects()
{
    TZOLStyleTreeList* S = Style();
    TRect Content = Bounds();
    const TRect Offsets = S->ColumnHeaderContentOffsets();
    // Content is the room still free. The check box and the image cut it from the left, the sort
    // arrow and its number from the right, and the text gets what remains.
    Content = Rect(Content.Left + Offsets.Left, Content.Top + Offsets.Top, Content.Right - Offsets.Right,
                   Content.Bottom - Offsets.Bottom);
    // An empty rectangle means that the part is absent; drawing and hit testing go by that.
    FCheckBoxRect = FImageRect = FSortArrowRect = FSortArrowIndexRect = TRect();
    if (FVisibleIndex == 0 && TreeList()->OptionsView()->CheckBoxes()) {
        // Lined up with the nodes' check boxes.
        const Integer Left = Bounds().Left + FBar->Content()->NodeViewInfo()->CheckBoxRect.Left;
        // The rows' value is relative to the row, hence the added left edge of the cell. With the
        // cell at 0, the rows' box at 30 and the content starting at 6, the box goes to 30; it
        // never starts left of the content.
        FCheckBoxRect =
            CentredVertically(Content, S->CheckMark()->GetFrameSize(), std::max(Left, Content.Left));
        Content.Left = FCheckBoxRect.Right + Scale(Gap);
    }
    FSortByIndex = FColumn->GetSortByIndex();
    // A negative index means that the list is not sorted by this column. The index counts from 0
    // and is shown from 1.
    if (FSortByIndex >= 0) {
        const TSize Arrow = S->ColumnHeaderSortingArrow()->GetFrameSize();
        FSortArrowRect = CentredVertically(Content, Arrow, Content.Right - Arrow.cx);
        Content.Right = FSortArrowRect.Left - Scale(Gap);
        // The number tells the order of several sort columns, so it is left out when there is just
        // one. It stands directly to the left of the arrow.
        if (TreeList()->GetSortByList()->Count() > 1) {
            const TSize Number = zoMeasureText(S->ColumnHeaderFont()->GetFont(), IntToStr(FSortByIndex + 1));
            FSortArrowIndexRect = CentredVertically(Content, Number, FSortArrowRect.Left - Number.cx);
            Content.Right = FSortArrowIndexRect.Left;
        }
    }
    if (TCustomImageList* Images = TreeList()->OptionsView()->Columns()->Images();
        Images && FColumn->ImageIndex() >= 0) {
        const TSize Size{Scale(Images->Width()), Scale(Images->Height())};
        // Without a caption the image is centred in the free room: 16 pixels in a content of 10 to
        // 50 start at 22.
        const Integer Left =
            FColumn->TextVisible() ? Content.Left : Content.Left + (Content.Width() - Size.cx) / 2;
        FImageRect = CentredVertically(Content, Size, Left);
        Content.Left = FImageRect.Right + Scale(Gap);
    }
    FTextRect = Content;
}

void TZOLTreeListColumnViewInfo::DoCalculateHitTest(TZOLHitTestInfo* HitTest)
{
    inherited::DoCalculateHitTest(HitTest);
    const TPoint P = HitTest->HitPoint;
    // A column that doesn't show its caption offers it as a hint over the whole cell instead.
    if (!FColumn->TextVisible()) {
        HitTest->HintData.Text = FColumn->Caption();
        HitTest->HintData.Rect = Bounds();
    }
    if (FCheckBoxRect.Contains(P)) {
        HitTest->SetHitObjectFlag(cchtCheckable, true);
        HitTest->SetHitObjectData(SZOLHitDataSubPart, reinterpret_cast<void*>(NativeInt(1)));
        HitTest->Cursor = crHandPoint;
        // Leaves before the resize test, so a check box near the right edge of a narrow column can
        // still be clicked.
        return;
    }
    const bool AutoWidth = TreeList()->OptionsView()->Columns()->AutoWidth();
    // With auto width a single column has no neighbour to trade room with, so it offers no
    // resizing. The zone lies inside the cell: unscaled, a cell ending at 200 reacts from 194 on.
    if (TreeList()->OptionsCustomizing()->ColumnWidth() && FColumn->CanResize() &&
        (!AutoWidth || FBar->CellCount() > 1) && P.X >= Bounds().Right - Scale(ResizeEdge)) {
        HitTest->SetHitObjectFlag(tlhtColumnResize, true);
        HitTest->Cursor = crHSplit;
    }
}

void TZOLTreeListColumnViewInfo::DoDraw(TCanvas* Canvas)
{
    TZOLStyleTreeList* S = Style();
    S->DrawColumnHeader(Canvas, Bounds(), SubClass()->CalculateState(this));
    if (!FCheckBoxRect.IsEmpty()) S->DrawCheckMark(Canvas, FCheckBoxRect, 0, FCheckState);
    if (!FImageRect.IsEmpty())
        TreeList()->OptionsView()->Columns()->Images()->Draw(Canvas, FImageRect.Left, FImageRect.Top,
                                                             FColumn->ImageIndex());
    // The font applies to the caption and to the sort number further down, so it is set before
    // both.
    ApplyFont(Canvas, S->ColumnHeaderFont(), S);
    if (FColumn->TextVisible())
        zoTextDraw(Canvas, FColumn->Caption(), FTextRect, FColumn->TextAlign(),
                   TVerticalAlignment::taVerticalCenter, true, false, false);
    // Anything other than descending draws the arrow in its ascending form.
    if (!FSortArrowRect.IsEmpty())
        S->DrawSortingArrow(Canvas, FSortArrowRect, FColumn->SortDirection != TZOLSortDirection::sdDescending,
                            SubClass()->Enabled());
    if (!FSortArrowIndexRect.IsEmpty())
        zoTextDraw(Canvas, IntToStr(FSortByIndex + 1), FSortArrowIndexRect, TAlignment::taLeftJustify,
                   TVerticalAlignment::taVerticalCenter, false, false, false);
    // Of the cell's border set only the right line is drawn here; top and bottom are taken out.
    zoDrawFrameBordersAlpha(Canvas, Bounds(), S->GridColor()->GetValue(),
                            FBorders - TZOLBorders{TZOLBorder::mBottom, TZOLBorder::mTop}, 1);
}

// ---- Rows ----

TZOLTreeListContentCellViewInfo::TZOLTreeListContentCellViewInfo(TZOLTreeListContentViewInfo* AContent)
    : TImplements(AContent), FContent(AContent)
{}

Integer TZOLTreeListContentCellViewInfo::Scale(Integer AValue) const
{
    return zoScaleByDpi(AValue, Style()->TargetDPI());
}

TColor TZOLTreeListContentCellViewInfo::GetFocusRectColor()
{
    return Style()->FocusRectColor()->GetAsColor();
}

bool TZOLTreeListContentCellViewInfo::IsFocusedRow() const
{
    // Without the first test a view info that has no data yet would match a missing focused
    // object, as both are null.
    return Data() && Data() == SubClass()->FocusedObject() && SubClass()->GetFocused();
}

// ---- A node row ----

void TZOLTreeListNodeViewInfo::Initialize(TObject* AData)
{
    inherited::Initialize(AData);
    // The button belongs to the node and changes from row to row, while the room for it is
    // reserved in Calculate for nodes without children too, so that captions of one level line up.
    ExpandButtonVisible = Node()->GetHasChildren();
    const Integer Level = Node()->GetLevel();
    // The indent is part of the layout, so a change of level forces a new one. Neighbouring rows
    // of the same level reuse the last.
    if (Level != FLevel) {
        FLevel = Level;
        Recalculate();
    }
}

void TZOLTreeListNodeViewInfo::Initialize(TObject* AData, Integer AHeight, Word AFlags)
{
    FIsOdd = AFlags & 1;
    // The row's height includes a pixel for the horizontal grid line, added in MeasureHeight. It
    // is taken off again here, so a row of 21 has cells of 20 and the line lies below them.
    const Integer Height = AHeight - (FHorzGridLines ? 1 : 0);
    // Compared before the inherited call, which receives the new height.
    const bool Resized = Height != this->Height();
    inherited::Initialize(AData, Height, AFlags);
    // A row of its own height centres its parts again.
    if (Resized) Recalculate();
}

Integer TZOLTreeListNodeViewInfo::MeasureDefaultHeight()
{
    // The text and the image stand side by side, so the larger decides. A font of 15, an image of
    // 16 and offsets of 3 and 3 give 22.
    const Integer Height = std::max(zoFontTextHeight(SubClass()->GetFont()), GetImageSize().cy);
    const TRect Offsets = zoScaleRectByDpi(Style()->RowContentOffsets()->GetValue(), Style()->TargetDPI());
    return Height + Offsets.Top + Offsets.Bottom;
}

TSize TZOLTreeListNodeViewInfo::GetImageSize()
{
    TCustomImageList* Images = SubClass()->OptionsView()->Nodes()->Images();
    // A size of zero means that there is no image list, and Calculate then reserves no room.
    return Images ? TSize{Scale(Images->Width()), Scale(Images->Height())} : TSize{};
}

void TZOLTreeListNodeViewInfo::DrawImage(TCanvas* Canvas, const TRect& R, Integer AImageIndex)
{
    if (TCustomImageList* Images = SubClass()->OptionsView()->Nodes()->Images())
        Images->Draw(Canvas, R.Left, R.Top, AImageIndex);
}

Integer TZOLTreeListNodeViewInfo::MeasureHeight()
{
    Integer Height = ContentViewInfo()->GetNodeHeight();
    // The handler gets the standard height, already scaled, and what it sets is used in pixels
    // without further scaling.
    SubClass()->DoGetNodeHeight(Node(), Height);
    // A row's height is a 16-bit number.
    return std::clamp(Height, 0, Integer(INT16_MAX) - 1) + (FHorzGridLines ? 1 : 0);
}

void TZOLTreeListNodeViewInfo::Calculate(Integer AWidth, Integer AHeight)
{
    inherited::Calculate(AWidth, AHeight);
    TZOLStyleTreeList* S = Style();
    const TZOLTreeListGridLines Lines = SubClass()->OptionsView()->Nodes()->GridLines();
    // A grid colour that isn't valid switches the lines off, and with them the extra pixel of row
    // height.
    const bool HasGrid = zoAlphaColorIsValid(S->GridColor()->GetValue());
    FHorzGridLines = HasGrid && Lines.Contains(TZOLTreeListGridLine::tlglHorzontal);
    FVertGridLines = HasGrid && Lines.Contains(TZOLTreeListGridLine::tlglVertical);
    FCellTextOffsets = zoScaleRectByDpi(S->RowContentOffsets()->GetValue(), S->TargetDPI());
    const TRect Row = GetBounds();
    // Left moves along the first cell as parts are placed. Rectangles are relative to the row and
    // hold for the level in FLevel.
    Integer Left = FCellTextOffsets.Left;
    ExpandButtonRect = CheckBoxRect = FImageRect = TRect();
    if (ContentViewInfo()->HasSubLevels()) {
        const TSize Button = S->RowExpandButton()->GetFrameSize();
        // Each level moves the row by a button and a gap. With an offset of 4, a 9-pixel button
        // and a gap of 5, level 1 starts the button at 18 and what follows at 32.
        Left += FLevel * (Button.cx + Scale(Gap));
        ExpandButtonRect = CentredVertically(Row, Button, Left);
        Left = ExpandButtonRect.Right + Scale(Gap);
    }
    if (SubClass()->OptionsView()->CheckBoxes()) {
        CheckBoxRect = CentredVertically(Row, S->CheckMark()->GetFrameSize(), Left);
        Left = CheckBoxRect.Right + Scale(Gap);
    }
    Integer Right = FCellTextOffsets.Right;
    if (const TSize Size = GetImageSize(); Size.cx > 0 && Size.cy > 0) {
        TZOLTreeListColumnViewInfo* First = ContentViewInfo()->ColumnBar()->CellCount() > 0
                                                ? ContentViewInfo()->ColumnBar()->Column(0)
                                                : nullptr;
        // The image is aligned within the first column, not the row; the row's width serves only
        // when there are no columns.
        const Integer CellWidth = First ? First->Width() : Row.Width();
        switch (SubClass()->OptionsView()->Nodes()->ImageAlignment()) {
        case TAlignment::taRightJustify:
            // In a cell of 200 with a right offset of 4, a 16-pixel image starts at 180. The right
            // offset then grows to 25, so the text ends at 175, a gap before the image.
            FImageRect = CentredVertically(Row, Size, CellWidth - Right - Size.cx);
            Right += Size.cx + Scale(Gap);
            break;
        case TAlignment::taCenter:
            // A centred image reserves no room, so neither offset moves and the text can run over
            // it.
            FImageRect = CentredVertically(Row, Size, Left + (CellWidth - Right - Left - Size.cx) / 2);
            break;
        default:
            FImageRect = CentredVertically(Row, Size, Left);
            Left = FImageRect.Right + Scale(Gap);
            break;
        }
    }
    // These are four insets, not a rectangle: the first cell's text starts after the indent and
    // the parts before it, while other cells use the plain offsets.
    FFirstCellTextOffsets = Rect(Left, FCellTextOffsets.Top, Right, FCellTextOffsets.Bottom);
}

bool TZOLTreeListNodeViewInfo::IsFirstCell(TZOLTreeListColumnViewInfo* AColumn) const
{
    // A null column stands for a list without columns, where the whole row acts as the first cell.
    return !AColumn || AColumn->VisibleIndex() == 0;
}

TRect TZOLTreeListNodeViewInfo::GetCellBounds(TZOLTreeListColumnViewInfo* AColumn) const
{
    if (!AColumn) return GetBounds();
    // Header cells are in control coordinates and include the scroll offset, while a row counts
    // from its own left edge. Taking off the bar's left gives that: -120 for the bar and 80 for
    // the column make 200.
    const Integer Left = AColumn->Bounds().Left - ContentViewInfo()->ColumnBar()->Bounds().Left;
    return Rect(Left, 0, Left + AColumn->Width(), Height());
}

TRect TZOLTreeListNodeViewInfo::GetCellTextBounds(TZOLTreeListColumnViewInfo* AColumn) const
{
    const TRect& Offsets = IsFirstCell(AColumn) ? FFirstCellTextOffsets : FCellTextOffsets;
    const TRect R = GetCellBounds(AColumn);
    return Rect(R.Left + Offsets.Left, R.Top + Offsets.Top, R.Right - Offsets.Right,
                R.Bottom - Offsets.Bottom);
}

Integer TZOLTreeListNodeViewInfo::MeasureCellWidth(TCanvas*, TZOLTreeListNode* ANode, Integer AValueIndex,
                                                   TZOLTreeListColumnViewInfo* AColumn)
{
    const TRect& Offsets = IsFirstCell(AColumn) ? FFirstCellTextOffsets : FCellTextOffsets;
    Integer Indent = Offsets.Left;
    if (IsFirstCell(AColumn) && ContentViewInfo()->HasSubLevels())
        Indent += (ANode->GetLevel() - FLevel) * (Style()->RowExpandButton()->GetFrameSize().cx + Scale(Gap));
    return Indent + zoMeasureText(SubClass()->GetFont(), GetCellDisplayText(ANode, AValueIndex)).cx +
           Offsets.Right;
}

TZOLTreeListColumnViewInfo* TZOLTreeListNodeViewInfo::FocusedColumnViewInfo() const
{
    // Stays null when there is no focused column or when it has no header cell; callers then treat
    // the row as a whole.
    TZOLTreeListColumnViewInfo* Cell = nullptr;
    if (SubClass()->FocusedColumn())
        (void)ContentViewInfo()->ColumnBar()->FindCell(SubClass()->FocusedColumn(), Cell);
    return Cell;
}

bool TZOLTreeListNodeViewInfo::HasFocusRect()
{
    // A selected row does not get a focus rectangle in addition.
    return IsFocusedRow() && !Node()->Selected();
}

void TZOLTreeListNodeViewInfo::GetFocusRect(TRect& R)
{
    TZOLTreeListColumnViewInfo* Focused = FocusedColumnViewInfo();
    R = Focused ? GetCellBounds(Focused) : GetBounds();
}

bool TZOLTreeListNodeViewInfo::IsCheckBoxEnabled(TPoint, const TRect&, TZOLHitTestInfo*)
{
    return Node()->CanCheck();
}

void TZOLTreeListNodeViewInfo::CalculateHitTest(TPoint P, const TRect& Bounds, TZOLHitTestInfo* HitTest)
{
    TZOLTreeListColumnBarViewInfo* Bar = ContentViewInfo()->ColumnBar();
    TZOLTreeListColumnViewInfo* Cell = nullptr;
    for (Integer I = 0; I < Bar->CellCount(); ++I)
        if (const TRect R = GetCellBounds(Bar->Column(I)); P.X >= R.Left && P.X < R.Right)
            Cell = Bar->Column(I);
    // SetHitColumnViewInfo throws unless the hit is a node, hence the test. A null cell is stored
    // too.
    if (auto* TreeHit = dynamic_cast<TZOLTreeListHitTest*>(HitTest); TreeHit && TreeHit->HitAtNode())
        TreeHit->SetHitColumnViewInfo(Cell);
    if (GetCellTextBounds(Cell).Contains(P)) HitTest->SetHitObjectFlag(tlhtText, true);
    // P is relative to the row, while hints need control coordinates, so the row's Bounds are
    // passed along.
    if (HitTest->CalcHint && SubClass()->OptionsBehavior()->CellHints())
        CalculateCellHint(Cell, Bounds, HitTest);
    if (IsFirstCell(Cell) && FImageRect.Contains(P)) {
        HitTest->SetHitObjectFlag(tlhtImage, true);
        return;
    }
    // The expand button and the check box are laid out in the first cell, so the inherited test is
    // skipped for the others.
    if (IsFirstCell(Cell)) inherited::CalculateHitTest(P, Bounds, HitTest);
}

void TZOLTreeListNodeViewInfo::DoDraw(TCanvas* Canvas)
{
    TZOLTreeListSubClass* Engine = SubClass();
    TZOLStyleTreeList* S = Style();
    TAlphaColor Background, Text;
    Engine->GetRowColors(FIsOdd, Background, Text, Node());
    const TRect Row = GetBounds();
    const Integer Radius = S->RowCornerRadius()->GetValue();
    zoFillRectAlpha(Canvas, Row, Background, Radius > 0 ? Scale(Radius) : 0);
    TZOLTreeListColumnViewInfo* Focused = FocusedColumnViewInfo();
    // The focused cell gets its own colour over the row's background, and therefore comes after it
    // and before the text.
    if (Focused && IsFocusedRow())
        zoFillRectAlpha(Canvas, GetCellBounds(Focused), S->RowColorFocused()->GetValue());
    if (FHorzGridLines)
        S->DrawGridline(Canvas, Rect(Row.Left, Row.Top, Row.Right, Row.Bottom + 1), TZOLBorder::mBottom);
    ApplyFont(Canvas, Engine->GetFont());
    // Follows ApplyFont, whose Assign would overwrite the colour.
    SetCanvasTextColor(Canvas, Text);
    // A handler that takes over the node finds the background and the grid line painted and the
    // font set; the cells are then left to it.
    if (Engine->DoCustomDrawNode(Canvas, Row, Node())) return;
    TZOLTreeListColumnBarViewInfo* Bar = ContentViewInfo()->ColumnBar();
    if (Bar->CellCount() == 0) {
        DrawCellContent(Canvas, Row, nullptr);
        return;
    }
    // The vertical grid lines go in one paint after the cells: no cell reaches another's right edge.
    FGridCells.clear();
    for (Integer I = 0; I < Bar->CellCount(); ++I) {
        TZOLTreeListColumnViewInfo* Column = Bar->Column(I);
        const TRect Cell = GetCellBounds(Column);
        HRGN Saved = nullptr;
        // False means there is nothing to draw for this cell, so it is passed over together with
        // its grid line.
        if (!zoBeginClippedDraw(Canvas, Cell, Saved)) continue;
        try {
            DrawCellContent(Canvas, Cell, Column);
        } catch (...) {
            // The saved clip region is put back even when a handler throws; otherwise later
            // painting would stay confined to this cell.
            zoEndClippedDraw(Canvas, Saved);
            throw;
        }
        zoEndClippedDraw(Canvas, Saved);
        if (FVertGridLines && Column->Borders().Contains(TZOLBorder::mRight)) FGridCells.push_back(Cell);
    }
    S->DrawGridlines(Canvas, FGridCells, TZOLBorder::mRight);
}

void TZOLTreeListNodeViewInfo::DrawCellContent(TCanvas* Canvas, const TRect& R,
                                               TZOLTreeListColumnViewInfo* AColumn)
{
    TZOLTreeListSubClass* Engine = SubClass();
    TZOLTreeListNode* N = Node();
    TZOLTreeListNodeCustomDrawData Data;
    // For the cell event Bounds is the whole cell. Text, alignment and the narrower text bounds
    // are filled in only afterwards, for the value event.
    Data.Bounds = R;
    Data.Column = AColumn ? AColumn->Column() : nullptr;
    Data.ColumnViewInfo = AColumn;
    Data.Node = N;
    Data.NodeViewInfo = this;
    Data.ImageIndex = N->ImageIndex();
    Data.Images = Engine->OptionsView()->Nodes()->Images();
    Data.ValueIndex = AColumn ? AColumn->ValueIndex() : 0;
    // A handled cell loses the expand button, check box and image as well, not just its text.
    if (Engine->DoCustomDrawNodeCell(Canvas, Data)) return;
    if (IsFirstCell(AColumn)) {
        TZOLStyleTreeList* S = Style();
        if (ExpandButtonVisible && !ExpandButtonRect.IsEmpty())
            S->DrawRowExpandButton(Canvas, ExpandButtonRect, N->Expanded(), N->Selected());
        if (!CheckBoxRect.IsEmpty()) {
            // A node that can't be checked is drawn in the fixed state 3, without asking the
            // engine.
            const Byte State = N->CanCheck() ? Engine->CalculateState(N, 1) : 3;
            S->DrawCheckMark(Canvas, CheckBoxRect, State, N->GetCheckBoxState());
        }
        if (!FImageRect.IsEmpty() && Data.ImageIndex >= 0) DrawImage(Canvas, FImageRect, Data.ImageIndex);
    }
    Data.Bounds = GetCellTextBounds(AColumn);
    Data.Text = GetCellDisplayText(N, Data.ValueIndex);
    TFont* Font = Canvas->GetFont();
    // The style event changes the canvas font itself. Without restoring it, a cell made bold would
    // pass the bold on to the next one.
    const TFontStyles Styles = Font->GetStyle();
    Engine->DoGetNodeCellStyle(Font, N, Data.Column, Data.TextAlignment);
    DrawCellValue(Canvas, Data);
    if (Font->GetStyle() != Styles) Font->SetStyle(Styles);
}

void TZOLTreeListNodeViewInfo::DrawCellValue(TCanvas* Canvas, TZOLTreeListNodeCustomDrawData& AData)
{
    TZOLTreeListSubClass* Engine = SubClass();
    if (Engine->DoCustomDrawNodeCellValue(Canvas, AData)) return;
    Integer Start = 0, Finish = 0;
    // The search match is marked in the focused row only; Start and Finish come from the call.
    if (IsFocusedRow() && Engine->IsIncSearchHighlighted(AData.ValueIndex, AData.Text, Start, Finish)) {
        zoTextDrawHighlighted(Canvas, AData.Text, AData.Bounds, AData.TextAlignment,
                              TVerticalAlignment::taVerticalCenter, true, Start, Finish,
                              Style()->IncSearchColor()->GetAsColor(),
                              Style()->IncSearchColorText()->GetAsColor());
        // The highlight's fill leaves a solid brush, which would give the next texts a background.
        Canvas->GetBrush()->SetStyle(TBrushStyle::bsClear);
        return;
    }
    zoTextDraw(Canvas, AData.Text, AData.Bounds, AData.TextAlignment, TVerticalAlignment::taVerticalCenter,
               true, false, false);
}

UnicodeString TZOLTreeListNodeViewInfo::GetCellDisplayText(TZOLTreeListNode* ANode, Integer AValueIndex)
{
    // Drawing, measuring and hints go through here, so a text replaced by the event is the same in
    // all three.
    UnicodeString Text = ANode->GetValue(AValueIndex);
    SubClass()->DoGetNodeCellDisplayText(ANode, AValueIndex, Text);
    return Text;
}

void TZOLTreeListNodeViewInfo::CalculateCellHint(TZOLTreeListColumnViewInfo* AColumn, const TRect& ARow,
                                                 TZOLHitTestInfo* HitTest)
{
    const UnicodeString Text = GetCellDisplayText(Node(), AColumn ? AColumn->ValueIndex() : 0);
    if (Text.empty()) return;
    TCanvas* Canvas = zoMeasureCanvas();
    zoAssignFontToCanvas(Canvas, SubClass()->GetFont());
    TFont* Font = Canvas->GetFont();
    TAlignment Alignment;
    // The event can widen the text, for example with bold, so the style is applied before
    // measuring. Alignment is set by the call but not needed here.
    SubClass()->DoGetNodeCellStyle(Font, Node(), AColumn ? AColumn->Column() : nullptr, Alignment);
    TRect R = GetCellTextBounds(AColumn);
    // A hint is given only for text wider than its room; otherwise the hint data is left as it
    // was.
    if (zoMeasureText(Canvas, Text).cx <= R.Width()) return;
    // Moves the rectangle from row to control coordinates, which the hint data uses.
    R.Offset(ARow.Left, ARow.Top);
    const Integer TextHeight = zoCanvasTextHeight(Canvas);
    HitTest->HintData.Rect = R;
    HitTest->HintData.Text = Text;
    HitTest->HintData.Font =
        zoFontToString(Font->GetName(), Integer(Font->GetColor()), Font->GetHeight(), Font->GetStyle());
    // The text rectangle is one line high and centred like the drawn text: with R at 100 and 20
    // high and a text height of 14, it starts at 103.
    HitTest->HintData.TextRect = Bounds(R.Left, R.Top + (R.Height() - TextHeight) / 2, R.Width(), TextHeight);
}

// ---- A group row ----

bool TZOLTreeListGroupViewInfo::IsExplorerStyle() const
{
    return SubClass()->OptionsView()->GroupStyle() == TZOLTreeListGroupStyle::gsExplorer;
}

Integer TZOLTreeListGroupViewInfo::MeasureGroupHeight()
{
    const TRect Offsets =
        zoScaleRectByDpi(Style()->GroupHeaderContentOffsets()->GetValue(), Style()->TargetDPI());
    // The expand button and the check mark don't count; the text and the offsets alone set the
    // height.
    return zoFontTextHeight(Style()->GroupHeaderFont()->GetFont()) + Offsets.Top + Offsets.Bottom;
}

void TZOLTreeListGroupViewInfo::Calculate(Integer AWidth, Integer AHeight)
{
    inherited::Calculate(AWidth, AHeight);
    TZOLStyleTreeList* S = Style();
    const TRect Offsets = zoScaleRectByDpi(S->GroupHeaderContentOffsets()->GetValue(), S->TargetDPI());
    const Integer Scroll = ContentViewInfo()->ViewportX();
    // The row is as wide as the content, but the header is laid out for the part in the client.
    // With ViewportX at 120, a client of 300 and offsets of 8, it spans 128 to 412 in the row,
    // which is 8 to 292 on the control.
    FContentRect =
        Rect(Offsets.Left + Scroll, Offsets.Top,
             Scroll + ContentViewInfo()->ClientBounds().Width() - Offsets.Right, AHeight - Offsets.Bottom);
    CheckBoxRect = ExpandButtonRect = TRect();
    ExpandButtonVisible = SubClass()->OptionsBehavior()->GroupsAllowCollapse();
    if (SubClass()->OptionsView()->CheckBoxes()) {
        // Check box and button are centred on the full row, not on the content rectangle, so
        // uneven offsets don't shift them.
        CheckBoxRect = CentredVertically(GetBounds(), S->CheckMark()->GetFrameSize(), FContentRect.Left);
        FContentRect.Left = CheckBoxRect.Right + Scale(Gap);
    }
    if (ExpandButtonVisible) {
        const TSize Button = S->GroupHeaderExpandButton()->GetFrameSize();
        // The button sits at the right end, and the caption's room stops a gap before it.
        ExpandButtonRect = CentredVertically(GetBounds(), Button, FContentRect.Right - Button.cx);
        FContentRect.Right = ExpandButtonRect.Left - Scale(Gap);
    }
}

void TZOLTreeListGroupViewInfo::DoDraw(TCanvas* Canvas)
{
    TZOLStyleTreeList* S = Style();
    TZOLTreeListGroup* G = Group();
    const TRect Row = GetBounds();
    const bool Explorer = IsExplorerStyle();
    // The explorer style has no filled header; it draws a line beside the caption instead.
    if (!Explorer)
        S->DrawGroupHeader(Canvas, Rect(Row.Left, Row.Top, Row.Right, Row.Bottom - 1),
                           {TZOLBorder::mTop, TZOLBorder::mBottom});
    if (!CheckBoxRect.IsEmpty())
        S->DrawCheckMark(Canvas, CheckBoxRect, SubClass()->CalculateState(G, 1), G->GetCheckBoxState());
    if (ExpandButtonVisible) S->DrawGroupExpandButton(Canvas, ExpandButtonRect, G->GetExpanded());
    ApplyFont(Canvas, S->GroupHeaderFont(), S);
    const TSize Size = zoMeasureText(Canvas, G->Caption());
    // The caption's width is capped at the room there is, so neither the frame nor the line is
    // placed by text that was cut off.
    const TRect Caption = CentredVertically(FContentRect, {std::min(Size.cx, FContentRect.Width()), Size.cy},
                                            FContentRect.Left);
    zoTextDraw(Canvas, G->Caption(), FContentRect, TAlignment::taLeftJustify,
               TVerticalAlignment::taVerticalCenter, true, false, false);
    // FTextRect is set while painting, 2 pixels larger than the caption on each side to keep the
    // frame clear of the letters.
    FTextRect = Caption;
    FTextRect.Inflate(2, 2);
    // The frame marks a selected group only while it is collapsed and has nodes.
    if (!G->GetExpanded() && G->GetSelected() && G->Links()->Count() > 0)
        zoDrawFrame(Canvas, FTextRect, GetFocusRectColor());
    if (Explorer) {
        // A line one pixel high runs at mid-height from a gap after the caption to the end of the
        // content; in a row from 0 to 24 it lies at 12.
        const Integer Y = Row.Top + Row.Height() / 2;
        zoFillRectAlpha(Canvas, Rect(Caption.Right + Scale(Gap), Y, FContentRect.Right, Y + 1),
                        S->GroupHeaderColorBorder()->GetValue());
        if (G->GetExpanded()) S->DrawGridline(Canvas, Row, TZOLBorder::mBottom);
    }
}

// ---- The engine's painting events ----

bool TZOLTreeListSubClass::DoCustomDrawColumnBar(TCanvas* ACanvas, const TRect& R)
{
    // Starts as false, so without a handler, or with one that leaves it alone, the standard
    // painting goes on. The other drawing events work the same way.
    bool Handled = false;
    if (OnCustomDrawColumnBar) OnCustomDrawColumnBar(this, ACanvas, R, Handled);
    return Handled;
}

bool TZOLTreeListSubClass::DoCustomDrawNode(TCanvas* ACanvas, const TRect& R, TZOLTreeListNode* ANode)
{
    bool Handled = false;
    if (OnCustomDrawNode) OnCustomDrawNode(this, ACanvas, R, ANode, Handled);
    return Handled;
}

bool TZOLTreeListSubClass::DoCustomDrawNodeCell(TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData)
{
    bool Handled = false;
    if (OnCustomDrawNodeCell) OnCustomDrawNodeCell(this, ACanvas, AData, Handled);
    return Handled;
}

bool TZOLTreeListSubClass::DoCustomDrawNodeCellValue(TCanvas* ACanvas, TZOLTreeListNodeCustomDrawData& AData)
{
    // Raised after the cell's button, check box and image are drawn, so a handler replaces the
    // text alone.
    bool Handled = false;
    if (OnCustomDrawNodeCellValue) OnCustomDrawNodeCellValue(this, ACanvas, AData, Handled);
    return Handled;
}

void TZOLTreeListSubClass::DoGetNodeCellDisplayText(TZOLTreeListNode* ANode, Integer AValueIndex,
                                                    UnicodeString& AText)
{
    // AText comes in holding the node's own value and stays so if there is no handler.
    if (OnGetNodeCellDisplayText) OnGetNodeCellDisplayText(this, ANode, AValueIndex, AText);
}

void TZOLTreeListSubClass::DoGetNodeCellStyle(TFont* AFont, TZOLTreeListNode* ANode,
                                              TZOLTreeListColumn* AColumn, TAlignment& AAlignment)
{
    // Set before the early return, so callers may pass an uninitialised alignment. Without a
    // column the text is aligned left.
    AAlignment = AColumn ? AColumn->TextAlign() : TAlignment::taLeftJustify;
    if (!OnGetNodeCellStyle) return;
    TFontStyles Styles = AFont->GetStyle();
    OnGetNodeCellStyle(this, ANode, AColumn, Styles, AAlignment);
    // The handler works on a copy, and the font is touched only if the styles differ. Putting the
    // old styles back is up to the caller.
    if (Styles != AFont->GetStyle()) AFont->SetStyle(Styles);
}

void TZOLTreeListSubClass::DoGetNodeHeight(TZOLTreeListNode* ANode, Integer& AHeight)
{
    // AHeight comes in with the standard height and keeps it without a handler; the caller limits
    // what comes back.
    if (OnGetNodeHeight) OnGetNodeHeight(this, ANode, AHeight);
}
