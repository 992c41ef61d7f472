/*
 * Lays out, paints and navigates a grid of album cells, with the rows of expanded albums in
 * between. One thumbnail view info stands for every group cell: CalculateCellViewInfos measures it
 * without data to get the common cell size, and CalculateRows then gives each row-list entry its
 * top, left and width from that size, so the measuring has to come first. Arrow keys, scrolling
 * and the rubber band work from these stored places rather than from a grid of their own. Group
 * cells are told from rows by their pointer to the shared view info.
 */
#include "JEB.UI.Views.Table.AlbumThumbnails.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.Utils.DPIAware.h"

#include "RTL.Math.h"
#include "UI.Input.h"

#include <algorithm>

RTL_DEFINE_CLASS(TJEBTableViewAlbumThumbnailsContentCell);
RTL_REGISTER_CLASS(TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewAlbumThumbnailsNodeViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewAlbumThumbnailsContentViewInfo);
RTL_REGISTER_CLASS(TJEBTableViewAlbumThumbnailsSelectionRectDragObject);

namespace {

// At 96 DPI.
constexpr Integer CellWidth = 160;
constexpr Integer LineGap = 2;
constexpr Integer ButtonGap = 5;

} // namespace

// ---- TJEBTableViewAlbumThumbnailsContentCell ----

TRect TJEBTableViewAlbumThumbnailsContentCell::GetBounds() const
{
    // Width 0 marks an entry across the full width, which CalculateRows sets for album rows; the
    // base bounds are right for those.
    if (FWidth == 0) return inherited::GetBounds();
    return Rect(FLeft, Top(), FLeft + FWidth, Top() + Height());
}

// ---- TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo ----

Integer TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo::GetWidth() const
{
    // With ThumbnailSize 50 at 144 DPI the width is 240 * 50 / 100 = 120 pixels.
    return MulDiv(Scale(CellWidth), View()->ThumbnailSize(), 100);
}

TRect TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo::GetContentOffsets()
{
    return zoScaleRectByDpi(View()->TableStyle()->ThumbnailsContentOffsets()->GetValue(), View()->Style()->TargetDPI());
}

// The inherited layout has to run first: it gives the picture and the lines that the button is
// placed against here. The button's rectangle is set even when the button is hidden, so measuring
// without data and drawing an album use the same geometry.
void TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo::CalculateLayout(const TRect& R)
{
    inherited::CalculateLayout(R);
    const TSize Button = View()->Painter()->GetThumbnailExpandButtonSize();
    const TRect Offsets = GetContentOffsets();
    const TRect Picture = PictureRect();
    if (ItemCount() > 0) {
        // At the right of the lines, centred on the whole strip under the picture; the lines end before it.
        const Integer Top = Picture.Bottom + Scale(LineGap), Bottom = R.Bottom - Offsets.Bottom;
        // With a strip from 162 to 202 and a button 16 high, ButtonTop is 162 + (40 - 16) / 2 =
        // 174.
        const Integer Right = R.Right - Offsets.Right, ButtonTop = Top + (Bottom - Top - Button.cy) / 2;
        ExpandButtonRect = Rect(Right - Button.cx, ButtonTop, Right, ButtonTop + Button.cy);
        // The max keeps a line from ending left of its own start: in a very narrow cell it shrinks
        // to zero width instead of turning inside out.
        for (Integer I = 0; I < ItemCount(); ++I)
            Items(I)->Bounds.Right = std::max(Items(I)->Bounds.Left, ExpandButtonRect.Left - Scale(ButtonGap));
    } else {
        // Without lines there is no strip to hold the button, so it sits in the picture's bottom
        // right corner, moved inwards by the painter's padding.
        const TRect Padding = View()->Painter()->GetThumbnailsContentPadding();
        ExpandButtonRect = Rect(Picture.Right - Button.cx, Picture.Bottom - Button.cy, Picture.Right, Picture.Bottom);
        ExpandButtonRect.Offset(-Padding.Right, -Padding.Bottom);
    }
}

// Called with null for measuring and with an album otherwise. Null hides the button, and without a
// group the cell counts as unselected.
void TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo::Initialize(TObject* AData)
{
    inherited::Initialize(AData);
    FHasExpandButton = AData != nullptr;
    ExpandButtonVisible = FHasExpandButton;
    FSelected = Group() && Group()->GetSelected();
}

bool TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo::IsFocused() const
{
    // Both conditions matter: when the view loses the focus, its focused album is painted as an
    // unfocused one.
    return Group() && View()->FocusedObject() == Group() && View()->GetFocused();
}

void TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo::PrepareFont(TCanvas* ACanvas)
{
    View()->Painter()->PrepareThumbnailFont(ACanvas, FSelected, IsFocused());
}

void TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo::DoDraw(TCanvas* Canvas)
{
    TJEBTableViewGroup* G = Group();
    if (!G) return;
    TJEBTableViewPainter* Painter = View()->Painter();
    // An expanded album's background joins its rows below the spacing.
    TRect Back = GetBounds();
    // CalculateRows leaves this same spacing between a cell and the rows under it, so the longer
    // background closes that gap.
    if (G->GetExpanded()) Back.Bottom += Painter->GetThumbnailsCellSpacing();
    Painter->DrawThumbnailBackground(Canvas, Back, FSelected, IsFocused());
    inherited::DoDraw(Canvas);
    if (ExpandButtonVisible) Painter->DrawThumbnailExpandButton(Canvas, ExpandButtonRect, G->GetExpanded(), FSelected);
    if (G->GetExpanded() && !FSelected) {
        Painter->DrawThumbnailsContentFrame(Canvas, Back);
        // Taking the area out of the clip region keeps later painting on this canvas off the
        // frame. It has to stay the last step, because anything drawn inside Back after it would
        // not appear.
        zoExcludeClipRect(Canvas->GetHandle(), Back);
    }
}

void TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo::CalculateHitTest(TPoint P, const TRect& Bounds,
                                                                               TZOLHitTestInfo* HitTest)
{
    inherited::CalculateHitTest(P, Bounds, HitTest);
    if (!ExpandButtonVisible || !ExpandButtonRect.Contains(P)) return;
    // The qualified call runs an ancestor's hit test directly, past the overrides in between,
    // before the point is flagged as a details item. Outside the button the inherited result
    // stands.
    TZOLCompoundControlBaseCheckableContentCellViewInfo::CalculateHitTest(P, Bounds, HitTest);
    HitTest->SetHitObjectFlag(jebhtGroupDetailsItem, true);
}

// ---- TJEBTableViewAlbumThumbnailsNodeViewInfo ----

void TJEBTableViewAlbumThumbnailsNodeViewInfo::Initialize(TObject* AData)
{
    inherited::Initialize(AData);
    TZOLTreeListGroup* G = Node() ? Node()->Group() : nullptr;
    // Kept for DoDraw. An index of 0 or more means that both the node and its group exist, which
    // is why DoDraw can use them without checking again.
    FIndexInGroup = G ? G->Links()->IndexOf(Node()) : -1;
}

void TJEBTableViewAlbumThumbnailsNodeViewInfo::DoDraw(TCanvas* Canvas)
{
    inherited::DoDraw(Canvas);
    if (FIndexInGroup < 0) return;
    const TRect R = GetBounds();
    TJEBTableViewPainter* Painter = View()->Painter();
    // The upper separator lies one pixel above the row, in the spacing under the album's cell,
    // while the lower one takes the row's own last pixel. A row from 300 to 320 gets lines at 299
    // and 319 if it is the album's only one.
    if (FIndexInGroup == 0) Painter->DrawThumbnailsSeparator(Canvas, Rect(R.Left, R.Top - 1, R.Right, R.Top));
    if (FIndexInGroup == Node()->Group()->Links()->Count() - 1)
        Painter->DrawThumbnailsSeparator(Canvas, Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
}

// ---- TJEBTableViewAlbumThumbnailsContentViewInfo ----

void TJEBTableViewAlbumThumbnailsContentViewInfo::AfterConstruction()
{
    // Created before the inherited call, so that the overrides here which use FThumbnail find it
    // if the base set-up reaches them.
    FThumbnail = TJEBTableViewAlbumThumbnailsContentThumbnailCellViewInfo::Create(
        static_cast<IZOLCompoundControlSubClassContent*>(this), View());
    inherited::AfterConstruction();
}

TJEBTableViewAlbumThumbnailsContentViewInfo::~TJEBTableViewAlbumThumbnailsContentViewInfo()
{
    // This object owns the shared cell view info; the row cells merely point to it.
    delete FThumbnail;
}

TClassOf<TZOLCompoundControlBaseContentCell> TJEBTableViewAlbumThumbnailsContentViewInfo::GetRowCellClass()
{
    // Entry casts the list's cells to this class without a check, so the two must change together.
    return ClassOf<TJEBTableViewAlbumThumbnailsContentCell>();
}

TZOLTreeListNodeViewInfo* TJEBTableViewAlbumThumbnailsContentViewInfo::CreateNodeViewInfo()
{
    return TJEBTableViewAlbumThumbnailsNodeViewInfo::Create(this);
}

TZOLCompoundControlBaseContentCellViewInfo* TJEBTableViewAlbumThumbnailsContentViewInfo::GetRowViewInfo(
    const TZOLTreeListRow& ARow)
{
    // Every group header gets the same object, and IsGroupCell compares against this pointer. A
    // separate view info per album would break that test.
    if (ARow.Group) return FThumbnail;
    return inherited::GetRowViewInfo(ARow);
}

TSize TJEBTableViewAlbumThumbnailsContentViewInfo::GetAlbumImageSize()
{
    // Taken from the latest layout of the shared view info, so it has a meaning only after
    // CalculateCellViewInfos.
    return FThumbnail->PictureRect().Size();
}

void TJEBTableViewAlbumThumbnailsContentViewInfo::CalculateCellViewInfos()
{
    inherited::CalculateCellViewInfos();
    // Measured without data: the picture square and the lines of the controller's details items.
    FThumbnail->Initialize(nullptr);
    const Integer Width = FThumbnail->GetWidth();
    // Two passes: the first, with height 0, lays the content out at the final width so that its
    // height can be measured; the second lays it out again at the full cell size.
    FThumbnail->Calculate(Width, 0);
    FCellSize = {Width, FThumbnail->MeasureHeight()};
    FThumbnail->Calculate(FCellSize.cx, FCellSize.cy);
}

void TJEBTableViewAlbumThumbnailsContentViewInfo::CalculateRows()
{
    TZOLCompoundControlContentCellList* Rows = RowCells();
    const Integer Count = Rows->Count();
    const Integer Width = std::max(GetContentWidth(), FCellSize.cx);
    const Integer Spacing = View()->Painter()->GetThumbnailsCellSpacing();
    Integer Y = 0;
    bool Odd = false;
    for (Integer I = 0; I < Count;) {
        TJEBTableViewAlbumThumbnailsContentCell* Cell = Entry(I);
        if (IsGroupCell(I)) {
            if (I > 0) Y += Spacing;
            // One grid line: group cells while they fit, at least one.
            for (Integer X = 0;;) {
                Cell->SetTop(Y);
                Cell->SetHeight(SmallInt(FCellSize.cy));
                Cell->SetPlace(SmallInt(X), SmallInt(FCellSize.cx));
                X += FCellSize.cx + Spacing;
                // The order of the tests keeps IsGroupCell inside the list. An album's rows follow
                // its cell directly, so an expanded album with rows ends its grid line and the
                // next album starts a new line below those rows.
                if (++I >= Count || !IsGroupCell(I) || X + FCellSize.cx > Width) break;
                Cell = Entry(I);
            }
            Y += FCellSize.cy;
            continue;
        }
        // The first row under a cell leaves the gap that the cell's background fills, and restarts
        // the striping, so each album's rows begin with the same shade.
        if (I > 0 && IsGroupCell(I - 1)) {
            Y += Spacing;
            Odd = false;
        }
        Cell->SetTop(Y);
        Cell->SetHeight(SmallInt(Cell->MeasureHeight()));
        // Left 0 and width 0 make GetBounds fall back to the full-width bounds.
        Cell->SetPlace(0, 0);
        Cell->SetFlags(Odd ? 1 : 0);
        Odd = !Odd;
        Y += Cell->Height();
        ++I;
    }
    Rows->UpdateVisibleBounds();
}

TPoint TJEBTableViewAlbumThumbnailsContentViewInfo::CalculateScrollDelta(TZOLCompoundControlBaseContentCell* ARow,
                                                                         Integer AMode, const TRect& AArea,
                                                                         TZOLTreeListColumnViewInfo*)
{
    TPoint Delta = inherited::CalculateScrollDelta(ARow, AMode, AArea, nullptr);
    // A cell also scrolls into view sideways.
    if (ARow->ViewInfo() == FThumbnail) {
        // Replaces the inherited sideways delta for group cells; rows keep theirs.
        const TRect R = ARow->GetAbsoluteBounds();
        Delta.X = zoLeastScrollDelta(R.Left, R.Right, AArea.Left, AArea.Right);
    }
    return Delta;
}

Integer TJEBTableViewAlbumThumbnailsContentViewInfo::GetLineDownOffset()
{
    return std::min(inherited::GetLineDownOffset(), FCellSize.cy);
}

Integer TJEBTableViewAlbumThumbnailsContentViewInfo::GetLineUpOffset()
{
    return std::min(inherited::GetLineUpOffset(), FCellSize.cy);
}

TZOLCompoundControlDragObject* TJEBTableViewAlbumThumbnailsContentViewInfo::CreateDragObject(TZOLHitTestInfo*)
{
    // A band can cover several entries, so without multi-selection, or with nothing to select, no
    // drag starts.
    if (RowCells()->Count() == 0 || !TreeList()->OptionsSelection()->MultiSelect()) return nullptr;
    return TJEBTableViewAlbumThumbnailsSelectionRectDragObject::Create(this);
}

// Entries on one line share exactly the same top, as set by CalculateRows. With cells 0 to 2 above
// cells 3 to 5, going down from 1 skips 2, passes 3 and stops at 4, which has the same left.
// Without a match, going down ends on the line's last cell and going up on its first. An album row
// is a line of its own.
Integer TJEBTableViewAlbumThumbnailsContentViewInfo::FindVerticalNeighbour(Integer AIndex, bool AForward) const
{
    const Integer Count = RowCells()->Count(), Step = AForward ? 1 : -1;
    const TJEBTableViewAlbumThumbnailsContentCell* From = Entry(AIndex);
    Integer I = AIndex + Step;
    while (I >= 0 && I < Count && Entry(I)->Top() == From->Top())
        I += Step;
    if (I < 0 || I >= Count) return -1;
    // The next line: the entry at the same left, else the last one reached before the line ends.
    const Integer LineTop = Entry(I)->Top();
    Integer Found = I;
    for (; I >= 0 && I < Count && Entry(I)->Top() == LineTop; I += Step) {
        Found = I;
        if (Entry(I)->Left() == From->Left()) break;
    }
    return Found;
}

bool TJEBTableViewAlbumThumbnailsContentViewInfo::HandleThumbnailKey(Word AKey, TShiftState AShift)
{
    TJEBTableViewSubClass* Engine = View();
    auto* Group = dynamic_cast<TJEBTableViewGroup*>(Engine->FocusedObject());
    const Integer Index = Group ? Engine->GetRowIndex(Group) : -1;
    // False hands the key back to the caller, here when no group has the focus or the group is not
    // in the row list.
    if (Index < 0 || Index >= RowCells()->Count()) return false;
    const bool Alt = AShift.Contains(TShiftStateItem::ssAlt);
    // Alt+Up collapses an expanded album and Alt+Down expands a collapsed one. If the album is
    // already in that state, the key moves the focus like a plain arrow.
    if (Alt && ((AKey == VK_UP && Group->GetExpanded()) || (AKey == VK_DOWN && !Group->GetExpanded()))) {
        Group->SetExpanded(!Group->GetExpanded());
        return true;
    }
    Integer Target = -1;
    switch (AKey) {
    case VK_UP:
    case VK_DOWN:
        Target = FindVerticalNeighbour(Index, AKey == VK_DOWN);
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        const Integer Next = Index + (AKey == VK_RIGHT ? 1 : -1);
        // Left and right stay on their line: at its last cell the next entry has another top, so
        // Target remains -1 instead of wrapping.
        if (Next >= 0 && Next < RowCells()->Count() && Entry(Next)->Top() == Entry(Index)->Top()) Target = Next;
        break;
    }
    default:
        return false;
    }
    // Without a neighbour the key is still the grid's: the focus stays.
    if (Target >= 0) Engine->FocusObjectByShift(Entry(Target)->Data(), AShift);
    return true;
}

// ---- TJEBTableViewAlbumThumbnailsSelectionRectDragObject ----

bool TJEBTableViewAlbumThumbnailsSelectionRectDragObject::DragStart()
{
    // Stored relative to the content, so the band stays anchored while the view scrolls: a click
    // at 120 with the origin at -300 is kept as 420, whatever the origin becomes later.
    FStartPoint = MouseDownPoint() - FContent->GetViewItemsOrigin();
    return true;
}

void TJEBTableViewAlbumThumbnailsSelectionRectDragObject::DragMove(TPoint P, Integer&, Integer&)
{
    TJEBTableViewSubClass* Engine = FContent->View();
    TZOLCompoundControlContentCellList* Rows = FContent->RowCells();
    // Comes before the origin is read for End, so any scrolling done here is already counted in
    // the band.
    UpdateAutoScroll(P, FContent->GetViewItemsArea(), {FContent->ContentWidth(), Rows->GetContentHeight()});
    const TPoint End = P - FContent->GetViewItemsOrigin();
    // The drag may go in any direction: from (400, 300) to (100, 500) the band is (100, 300, 400,
    // 500).
    const TRect Band = Rect(std::min(FStartPoint.X, End.X), std::min(FStartPoint.Y, End.Y),
                            std::max(FStartPoint.X, End.X), std::max(FStartPoint.Y, End.Y));
    FContent->SelectionRect = Band;
    Engine->InvalidateRect(FContent->GetViewItemsArea());
    // The selection is rebuilt from nothing on each move, so entries that the band has left are
    // dropped, as is whatever was selected before the drag. The bounds and the band are both in
    // content coordinates.
    zoUpdating(*Engine, [&] {
        Engine->SelectNone();
        for (Integer I = 0; I < Rows->Count(); ++I)
            if (Rows->Cells(I)->GetBounds().IntersectsWith(Band)) Engine->SelectObject(Rows->Cells(I)->Data(), tlsaSelect, false);
    });
}

void TJEBTableViewAlbumThumbnailsSelectionRectDragObject::DragFinished(bool)
{
    // Finishing and cancelling end alike: the band disappears and the selection stays as the last
    // move left it.
    FContent->SelectionRect = TRect();
    FContent->View()->InvalidateRect(FContent->GetViewItemsArea());
}
