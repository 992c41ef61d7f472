/*
 * Turns mouse, wheel, pan, drop and keyboard input on the playlist view into focus, selection,
 * expansion, scrolling and type-to-find. Handlers hit-test the point or take the focused index,
 * then go through ClickSelect, Select, SelectRange, SelectAll or Focus, which change rows between
 * the storage's BeginUpdate and EndUpdate. The focused, anchor, pressed and hot rows are plain
 * pointers into the row list, so SaveFocus has to run before the rows are rebuilt and RestoreFocus
 * afterwards; the rows' data objects carry focus and anchor across.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "OVIX.FileManager.h"
#include "QUD.UI.RatingStars.h"

#include "ZOL.UI.Controls.Base.h"

#include "UI.Application.h"
#include "UI.Messages.h"

#include <algorithm>

RTL_DEFINE_CLASS(TVOZPlaylistViewNavigator);

namespace {

constexpr TShiftState Modifiers{TShiftStateItem::ssShift, TShiftStateItem::ssAlt, TShiftStateItem::ssCtrl};

// Every key of ARequired held and no other of Shift, Alt and Ctrl.
bool Exactly(TShiftState AShift, TShiftState ARequired)
{
    // The intersection drops mouse buttons and other bits: Ctrl with the left button held still
    // equals {ssCtrl}, while Ctrl+Alt does not.
    return (AShift * Modifiers) == ARequired;
}

bool Has(TShiftState AShift, TShiftStateItem AItem)
{
    return AShift.Contains(AItem);
}

} // namespace

TVOZPlaylistViewNavigator::TVOZPlaylistViewNavigator(TVOZPlaylistView* AOwner)
    : TVOZPlaylistViewPersistent(AOwner), FDragDrop(TVOZPlaylistViewDragDropHelper::Create(AOwner)),
      FIncrementalSearch(TZOLIncrementalSearch::Create())
{
    FIncrementalSearch->OnLookup = TZOLIncrementalSearchLookupEvent(this, &TVOZPlaylistViewNavigator::Lookup);
    FIncrementalSearch->OnChange = TNotifyEvent(this, &TVOZPlaylistViewNavigator::IncrementalSearchChanged);
}

TVOZPlaylistViewNavigator::~TVOZPlaylistViewNavigator()
{
    delete FIncrementalSearch;
    delete FDragDrop;
}

TOVIXPlaylistStorage* TVOZPlaylistViewNavigator::Storage() const
{
    return Owner()->Storage();
}

TVOZPlaylistViewItemList* TVOZPlaylistViewNavigator::Rows() const
{
    return Owner()->Rows();
}

// ---- Focus and selection ----

void TVOZPlaylistViewNavigator::SetFocusedRow(TVOZPlaylistViewItem* ARow, bool AMakeVisible)
{
    if (ARow == FFocusedRow) return;
    // Set before the storage is told, so that a rebuild during that call saves and restores the
    // new focus and not the old one.
    FFocusedRow = ARow;
    if (TOVIXPlaylistStorage* S = Storage()) S->SetFocusedObject(ARow ? ARow->Data() : nullptr);
    // Telling the playlist may rebuild the rows: the focus is then the row of its object.
    if (ARow && AMakeVisible && FFocusedRow) Owner()->MakeVisible(FFocusedRow, false);
    Owner()->Invalidate();
}

// Mode 0 deselects, 1 selects, 2 selects just the items with the playback flag, and any other
// value inverts. In mode 2 a header fails the IsItem test and is deselected.
void TVOZPlaylistViewNavigator::ApplyMode(TVOZPlaylistViewItem* ARow, Integer AMode)
{
    switch (AMode) {
    case 0:
        ARow->SetSelected(false);
        break;
    case 1:
        ARow->SetSelected(true);
        break;
    case 2:
        ARow->SetSelected(ARow->IsItem() && ARow->Item()->HasFlag(TQUDPlaylistItem::FlagPlayback));
        break;
    default:
        ARow->SetSelected(!ARow->IsSelected());
        break;
    }
}

void TVOZPlaylistViewNavigator::Focus(TVOZPlaylistViewItem* ARow, Integer AMode)
{
    TOVIXPlaylistStorage* S = Storage();
    if (!S) return;
    S->BeginUpdate();
    SetFocusedRow(ARow, FDragDrop->State() == TVOZPlaylistViewDragDropHelper::dsIdle);
    // The mode goes to FFocusedRow, not ARow, because telling the storage may have rebuilt the
    // rows and left ARow stale. With no focused row the selection stays as it is.
    if (FFocusedRow) ApplyMode(FFocusedRow, AMode);
    S->EndUpdate();
    Owner()->Invalidate();
}

// Bit 1 of AFlags clears the old selection and bit 2 selects the row; without bit 2 the row is
// focused but deselected. So 3 makes ARow the sole selected row, and a null row with 3 clears
// selection and focus.
void TVOZPlaylistViewNavigator::Select(TVOZPlaylistViewItem* ARow, Byte AFlags)
{
    TOVIXPlaylistStorage* S = Storage();
    if (!S) return;
    CancelIncrementalSearch();
    S->BeginUpdate();
    // Has to come before Focus: SelectAll(0) also drops the focus once the focused row is no
    // longer selected.
    if ((AFlags & 1) != 0) SelectAll(0);
    Focus(ARow, (AFlags & 2) != 0 ? 1 : 0);
    S->EndUpdate();
}

void TVOZPlaylistViewNavigator::SelectAll(Integer AMode)
{
    TOVIXPlaylistStorage* S = Storage();
    if (!S) return;
    CancelIncrementalSearch();
    S->BeginUpdate();
    if (AMode == 0) {
        S->DeselectAll();
    } else {
        for (Integer I = 0; I < Rows()->Count(); ++I) {
            TVOZPlaylistViewItem* Row = Rows()->GetItem(I);
            // Headers of expanded groups are passed over because their items get the mode
            // themselves; a collapsed group gets it through its header.
            if (Row->IsItem() || !Row->Group()->Expanded()) ApplyMode(Row, AMode);
        }
    }
    // A focused row that ends up unselected gives up the focus. Inverting with mode 3 while the
    // focused row is selected therefore leaves no focus.
    const bool LostFocus = FFocusedRow && !FFocusedRow->IsSelected();
    S->EndUpdate();
    if (LostFocus) SetFocusedRow(nullptr, false);
}

void TVOZPlaylistViewNavigator::SelectRange(TVOZPlaylistViewItem* ARow, TVOZPlaylistViewItem* AAnchor,
                                            bool AClearFirst, bool AValue)
{
    TOVIXPlaylistStorage* S = Storage();
    // A null row, or one that is not in the list, gives -1 and the call changes nothing.
    const Integer From = ARow ? Rows()->IndexOf(ARow) : -1;
    const Integer To = AAnchor ? Rows()->IndexOf(AAnchor) : -1;
    if (!S || From < 0 || To < 0) return;
    S->BeginUpdate();
    // Without bit 2 this focuses ARow but deselects it; the loop then sets it again, as ARow is
    // one end of the range. The ends may come in either order: indexes 7 and 3 cover 3 to 7
    // inclusive.
    Select(ARow, AClearFirst ? 1 : 0);
    for (Integer I = std::min(From, To); I <= std::max(From, To); ++I) {
        TVOZPlaylistViewItem* Row = Rows()->GetItem(I);
        // The header of an expanded group is cleared whatever AValue is.
        if (!Row->IsItem() && Row->Group()->Expanded())
            Row->SetSelected(false);
        else
            Row->SetSelected(AValue);
    }
    S->EndUpdate();
}

void TVOZPlaylistViewNavigator::FocusIndex(Integer AIndex, bool AExtend)
{
    // The empty check has to precede the clamp: with no rows the upper bound would be -1, below
    // the lower one, which std::clamp does not allow.
    if (!Storage() || InternalDragActive() || Rows()->Count() == 0) return;
    TVOZPlaylistViewItem* Row = Rows()->GetItem(std::clamp(AIndex, 0, Rows()->Count() - 1));
    // When extending, FAnchorRow is the fixed end of the range and the new row the moving one;
    // without an anchor SelectRange does nothing.
    if (!AExtend)
        Select(Row, 3);
    else
        SelectRange(Row, FAnchorRow, true, true);
}

Integer TVOZPlaylistViewNavigator::FocusedIndex() const
{
    // With no focus the result is -1, so Down asks for 0 and Up for -2, and FocusIndex turns both
    // into the first row.
    return FFocusedRow ? Rows()->IndexOf(FFocusedRow) : -1;
}

void TVOZPlaylistViewNavigator::CancelIncrementalSearch()
{
    if (!FLookingUp) FIncrementalSearch->Cancel();
}

// Drops the row pointers without telling the storage, whose focused object stays available as a
// fallback for RestoreFocus.
void TVOZPlaylistViewNavigator::Reset()
{
    FFocusedRow = FAnchorRow = FPressedRow = FHotRow = nullptr;
    FClickOnSelected = false;
}

void TVOZPlaylistViewNavigator::SaveFocus()
{
    FSavedFocus = FFocusedRow ? FFocusedRow->Data() : nullptr;
    FSavedAnchor = FAnchorRow ? FAnchorRow->Data() : nullptr;
    Reset();
}

void TVOZPlaylistViewNavigator::RestoreFocus()
{
    FAnchorRow = Rows()->FindByData(FSavedAnchor);
    FFocusedRow = Rows()->FindByData(FSavedFocus);
    // If the saved object no longer has a row, the object the storage holds as focused is tried.
    if (!FFocusedRow && Storage()) FFocusedRow = Rows()->FindByData(Storage()->FocusedObject());
    FSavedFocus = FSavedAnchor = nullptr;
}

// ---- Mouse ----

void TVOZPlaylistViewNavigator::ClickSelect(TVOZPlaylistViewItem* ARow, TShiftState AShift)
{
    // A plain press on a selected row keeps the whole selection, so several rows can be dragged;
    // MouseUp reduces it later. Shift replaces the selection with the range from the anchor.
    // Ctrl+Shift keeps the rest and gives the range the anchor's own selected state. Ctrl alone
    // inverts one row.
    if (FClickOnSelected)
        Focus(ARow, 1);
    else if (Has(AShift, TShiftStateItem::ssShift) && ARow && FAnchorRow)
        SelectRange(ARow, FAnchorRow, !Has(AShift, TShiftStateItem::ssCtrl),
                    !Has(AShift, TShiftStateItem::ssCtrl) || FAnchorRow->IsSelected());
    else if (Has(AShift, TShiftStateItem::ssCtrl) && ARow)
        Focus(ARow, 3);
    else
        Select(ARow, 3);
    // Shift clicks leave the anchor in place, so successive ranges start from the same row.
    if (!Has(AShift, TShiftStateItem::ssShift)) FAnchorRow = FFocusedRow;
}

void TVOZPlaylistViewNavigator::ToggleExpansion(TVOZPlaylistViewItem* ARow, TShiftState AShift)
{
    TOVIXPlaylistGroup* Group = ARow->Group();
    // Alt gives all groups the new state of the clicked one; with ExpandOneGroup set, Alt makes no
    // difference.
    if (Has(AShift, TShiftStateItem::ssAlt) && !Owner()->DisplayFlag(VOZPlaylistDisplay::ExpandOneGroup))
        Storage()->SetAllGroupsExpanded(!Group->Expanded());
    else
        Storage()->SetGroupExpanded(Group, !Group->Expanded());
}

void TVOZPlaylistViewNavigator::SetRating(TVOZPlaylistViewItem* ARow, const TPoint& P)
{
    const TRect& Rating = Owner()->ItemViewInfo()->Rating;
    // Reduces the point to an offset inside the rating strip: content X 250, row origin 10 and
    // strip left 200 give 40.
    const Integer X = Owner()->ClientToContent(P).X - ARow->Origin().X - Rating.Left;
    (void)ARow->Item()->SetRating(MakeRating(TQUDRatingStars::CalcRating(X, Rating.Width())));
    Owner()->Invalidate();
}

void TVOZPlaylistViewNavigator::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& P)
{
    // Cleared on each press before a handler may set it again, so a mark left from an earlier
    // press cannot shrink the selection in MouseUp.
    FClickOnSelected = false;
    FDragDrop->EndSelection();
    Application()->CancelHint();
    if (Has(AShift, TShiftStateItem::ssDouble)) {
        if (AButton == TMouseButton::mbLeft) DoubleClick(AShift, P);
    } else if (AButton == TMouseButton::mbLeft)
        LeftMouseDown(AShift, P);
    else if (AButton == TMouseButton::mbRight)
        RightMouseDown(AShift, P);
    else if (AButton == TMouseButton::mbMiddle)
        MiddleMouseDown(AShift, P);
    Owner()->Invalidate();
}

void TVOZPlaylistViewNavigator::LeftMouseDown(TShiftState AShift, const TPoint& P)
{
    using enum TVOZPlaylistViewHitCode;
    TVOZPlaylistViewItem* Row = nullptr;
    switch (Owner()->HitTest(P, Row)) {
    case phcItemSwitch:
        Row->Item()->TogglePlaybackSwitch();
        break;
    case phcHeaderSwitch:
        Row->Group()->ToggleCheckState();
        break;
    case phcHeader:
    case phcItem: {
        // Remembered because ClickSelect may scroll the view or rebuild the rows. The drag helper
        // gets the press only if the view has not moved and the row is still in the list.
        const TPoint Viewport = Owner()->Viewport();
        // Read before ClickSelect, which changes the selection this depends on.
        FClickOnSelected = (AShift * Modifiers).IsEmpty() && Row->IsSelected();
        FPressedRow = Row;
        ClickSelect(Row, AShift);
        if (Viewport == Owner()->Viewport() && Rows()->IndexOf(Row) >= 0) FDragDrop->MouseDown(P, AShift, Row);
        break;
    }
    case phcHeaderExpandButton:
        ToggleExpansion(Row, AShift);
        break;
    case phcItemRating:
        SetRating(Row, P);
        break;
    case phcNone:
        // Without a row the Shift and Ctrl branches of ClickSelect both fail, so a click on empty
        // space clears the selection even with those keys held.
        ClickSelect(nullptr, AShift);
        break;
    default:
        break;
    }
}

void TVOZPlaylistViewNavigator::RightMouseDown(TShiftState AShift, const TPoint& P)
{
    TVOZPlaylistViewItem* Row = nullptr;
    const TVOZPlaylistViewHitCode Code = Owner()->HitTest(P, Row);
    if (!Row || (Code != TVOZPlaylistViewHitCode::phcHeader && Code != TVOZPlaylistViewHitCode::phcItem)) return;
    // MouseUp reduces the selection only for the left button, so a right click on one of several
    // selected rows leaves them all selected.
    FClickOnSelected = (AShift * Modifiers).IsEmpty() && Row->IsSelected();
    ClickSelect(Row, AShift);
}

void TVOZPlaylistViewNavigator::MiddleMouseDown(TShiftState AShift, const TPoint& P)
{
    TOVIXPlaylistStorage* S = Storage();
    TVOZPlaylistViewItem* Row = nullptr;
    (void)Owner()->HitTest(P, Row);
    if (!S || !Row) return;
    std::unique_ptr<TOVIXPlaylistItems> Items;
    // A header sends its whole group to the queue and leaves the selection alone. An item row
    // applies the click first and then sends whatever is selected.
    if (TOVIXPlaylistGroup* Group = Row->Group()) {
        Items.reset(TOVIXPlaylistItems::Create(false));
        Items->AddItems(Group->Items());
    } else {
        FClickOnSelected = (AShift * Modifiers).IsEmpty() && Row->IsSelected();
        ClickSelect(Row, AShift);
        Items.reset(S->GetSelectedItems());
    }
    // Alt also counts as a modifier in the click above, so the pressed item becomes the sole
    // selection before it is taken out of the queue.
    if (Has(AShift, TShiftStateItem::ssAlt))
        PlaylistController()->Queue()->RemoveItems(Items.get(), false);
    else
        PlaylistController()->Queue()->Add(Items.get(), false);
}

void TVOZPlaylistViewNavigator::DoubleClick(TShiftState AShift, const TPoint& P)
{
    using enum TVOZPlaylistViewHitCode;
    TVOZPlaylistViewItem* Row = nullptr;
    switch (Owner()->HitTest(P, Row)) {
    case phcHeaderSwitch:
        Row->Group()->ToggleCheckState();
        break;
    case phcHeader:
        Storage()->SetGroupExpanded(Row->Group(), !Row->Group()->Expanded());
        break;
    case phcHeaderExpandButton:
        ToggleExpansion(Row, AShift);
        break;
    case phcItem:
        // Uses the storage's focused object, not the row under the point. If a group has the focus
        // the cast gives null and nothing is activated.
        if (auto* Item = dynamic_cast<TOVIXPlaylistItem*>(Storage()->FocusedObject())) Owner()->DoItemDblClick(Item);
        break;
    case phcItemSwitch:
        Row->Item()->TogglePlaybackSwitch();
        break;
    default:
        break;
    }
}

bool TVOZPlaylistViewNavigator::IsDragSource() const
{
    return InternalDragActive() && TVOZPlaylistViewDragDropHelper::SourcePlaylist() == Storage();
}

void TVOZPlaylistViewNavigator::MouseMove(TShiftState AShift, const TPoint& P)
{
    using enum TVOZPlaylistViewHitCode;
    // While this view's own playlist is being dragged, the drag drives the interaction and plain
    // mouse handling stays out of it.
    if (IsDragSource()) return;
    TVOZPlaylistViewItem* Row = nullptr;
    const TVOZPlaylistViewHitCode Code = Owner()->HitTest(P, Row);
    if (Row != FHotRow) {
        FHotRow = Row;
        Application()->CancelHint();
    }
    const bool Left = Has(AShift, TShiftStateItem::ssLeft);
    // A move during a drag without the left button means the release did not arrive here, so the
    // drag state is ended now.
    if (FDragDrop->State() == TVOZPlaylistViewDragDropHelper::dsDragging) {
        if (Left)
            FDragDrop->MouseMove(P, Row);
        else
            FDragDrop->EndSelection();
        return;
    }
    // The last comparison relies on the order of the enum: each code from phcCalloutClose on
    // counts as clickable.
    const bool Clickable = Code == phcHeaderExpandButton || Code == phcHeaderSwitch || Code == phcItemRating ||
                           Code == phcItemSwitch || Code >= phcCalloutClose;
    Owner()->SetCursor(Clickable ? SmallInt(-21) : SmallInt(0));
    if (!Left || Clickable || !FDragDrop->CanStartDrag()) return;
    Application()->CancelHint();
    // Movement inside the pressed row does not start a drag; the pointer has to leave that row,
    // unless a rubber band is being drawn.
    if (!Row || Row != FDragDrop->PressedRow() || FDragDrop->RubberBand()) FDragDrop->StartDrag();
}

void TVOZPlaylistViewNavigator::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& P)
{
    if (IsDragSource()) return;
    if (AButton == TMouseButton::mbLeft && FDragDrop->State() != TVOZPlaylistViewDragDropHelper::dsDragging) {
        // Completes what ClickSelect put off: no drag followed the press, so the selection shrinks
        // to the focused row.
        if (FClickOnSelected && FFocusedRow) Select(FFocusedRow, 3);
        TVOZPlaylistViewItem* Row = nullptr;
        (void)Owner()->HitTest(P, Row);
        // The row is looked up after Select, which may rebuild the list; the info opens only if
        // the button went down on the same item.
        if (Row && Row == FPressedRow && Row->IsItem() && Has(AShift, TShiftStateItem::ssAlt))
            Owner()->DoShowInfo(Row->Item());
    }
    FClickOnSelected = false;
    FPressedRow = nullptr;
    FDragDrop->EndSelection();
}

void TVOZPlaylistViewNavigator::MouseLeave()
{
    FHotRow = nullptr;
    Application()->CancelHint();
}

void TVOZPlaylistViewNavigator::MouseWheel(bool ADown, TShiftState AShift)
{
    const Integer Lines = std::max(TZOLMouseWheel::GetScrollLines(AShift), 1);
    for (Integer I = 0; I < Lines; ++I)
        Owner()->ScrollLine(ADown);
    // The rows moved under a resting pointer, so a move is replayed to refresh the hot row and the
    // cursor.
    MouseMove(zoGetShiftState(), Owner()->GetCursorPos());
}

void TVOZPlaylistViewNavigator::Gesture(const TGestureEventInfo& AInfo)
{
    if (AInfo.GestureID != igiPan) return;
    // The first event has no earlier point and is just stored. After that the content follows the
    // finger: from Y 300 to 280 scrolls by 20.
    if ((AInfo.Flags & gfBegin) == 0) ScrollBy(0, FPanPoint.Y - AInfo.Location.Y);
    FPanPoint = AInfo.Location;
}

void TVOZPlaylistViewNavigator::ScrollTo(Integer X, Integer Y)
{
    Owner()->SetViewport({X, Y});
}

void TVOZPlaylistViewNavigator::ScrollBy(Integer DX, Integer DY)
{
    ScrollTo(Owner()->Viewport().X + DX, Owner()->Viewport().Y + DY);
}

// ---- Drop target ----

void TVOZPlaylistViewNavigator::DragEnter()
{
    FDragOver = true;
}

void TVOZPlaylistViewNavigator::DragOver(const TPoint& P, TShiftState AKeys, bool& AAllow)
{
    AAllow = Storage() && Storage()->CanModify(false);
    if (AAllow) FDragDrop->DragOver(P, AKeys);
}

void TVOZPlaylistViewNavigator::DragLeave()
{
    FDragOver = false;
    FDragDrop->ClearDropTarget();
}

void TVOZPlaylistViewNavigator::Drop(TZOLDropTarget* ASender, const TPoint& P)
{
    FDragDrop->Drop(ASender, P, FDragOver);
}

// ---- Keyboard ----

void TVOZPlaylistViewNavigator::MoveSelection(bool AToEnd, Integer ADelta)
{
    TOVIXPlaylistStorage* S = Storage();
    if (!S) return;
    const TSize Margins = S->GetSelectionMargins();
    // A zero ADelta means as far as the margins allow: with cx 3 and cy 5, Home moves the
    // selection by -3 and End by 5.
    const Integer Delta = ADelta != 0 ? ADelta : AToEnd ? Margins.cy : -Margins.cx;
    if (Delta != 0) S->MoveSelection(Delta);
    if (FFocusedRow) Owner()->MakeVisible(FFocusedRow, true);
}

void TVOZPlaylistViewNavigator::ToggleSelectedSwitches()
{
    TOVIXPlaylistStorage* S = Storage();
    if (!S || !FFocusedRow) return;
    // The focused row decides for all selected items, so a mixed selection ends up uniform. A
    // header counts as on only with check state 1; with any other state the items are switched on.
    const bool On = FFocusedRow->IsItem() ? FFocusedRow->Item()->HasFlag(TQUDPlaylistItem::FlagPlayback)
                                          : FFocusedRow->Group()->GetCheckState() == 1;
    S->BeginUpdate();
    for (Integer I = 0; I < S->GetCount(); ++I)
        if (TOVIXPlaylistItem* Item = S->GetItem(I); Item->IsSelected()) Item->SetFlag(TQUDPlaylistItem::FlagPlayback, !On);
    S->EndUpdate();
}

void TVOZPlaylistViewNavigator::KeyDown(Word& AKey, TShiftState AShift)
{
    const bool Shift = Has(AShift, TShiftStateItem::ssShift);
    const bool CtrlShift = Exactly(AShift, {TShiftStateItem::ssCtrl, TShiftStateItem::ssShift});
    const Integer Focused = FocusedIndex();
    switch (AKey) {
    case VK_SHIFT:
        // Kept if already set, so the key's auto-repeat does not move the start of the range.
        if (!FAnchorRow) FAnchorRow = FFocusedRow;
        return;
    case VK_SPACE:
        if (!FIncrementalSearch->ProcessKey(AKey, AShift)) ToggleSelectedSwitches();
        return;
    case VK_PRIOR:
    case VK_NEXT: {
        if (CtrlShift) return;
        const Integer First = Owner()->FirstVisibleIndex(), Last = Owner()->LastVisibleIndex();
        Integer Target = Focused;
        if (First >= 0) {
            // The first press goes to the edge of the visible rows, the next one a page further.
            // With rows 10 to 19 visible and 15 focused, Page Down goes to 19 and then to 19 + 9 =
            // 28.
            if (AKey == VK_PRIOR)
                Target = Focused != First ? First : Focused - (Last - First);
            else
                Target = Focused != Last ? Last : Focused + (Last - First);
        }
        FocusIndex(Target, Shift);
        return;
    }
    case VK_END:
        if (CtrlShift)
            MoveSelection(true, 0);
        else
            FocusIndex(Rows()->Count() - 1, Shift);
        return;
    case VK_HOME:
        if (CtrlShift)
            MoveSelection(false, 0);
        else
            FocusIndex(0, Shift);
        return;
    case VK_UP:
    case VK_DOWN:
        if (CtrlShift)
            MoveSelection(false, AKey == VK_UP ? -1 : 1);
        else
            FocusIndex(Focused + (AKey == VK_UP ? -1 : 1), Shift);
        return;
    case VK_LEFT:
        if (!FFocusedRow) return;
        // Row->Group() is null for an item row. On a header Left collapses the group; on an item
        // it selects the header of its group.
        if (TOVIXPlaylistGroup* Group = FFocusedRow->Group())
            Storage()->SetGroupExpanded(Group, false);
        else if (TVOZPlaylistViewItem* Header = Rows()->FindByData(FFocusedRow->Item()->Group()))
            Select(Header, 3);
        return;
    case VK_RIGHT:
        if (!FFocusedRow || FFocusedRow->IsItem()) return;
        // The first Right opens a collapsed group, the next one steps to its first item.
        if (!FFocusedRow->Group()->Expanded())
            Storage()->SetGroupExpanded(FFocusedRow->Group(), true);
        else if (TVOZPlaylistViewItem* First = Rows()->FindByData(FFocusedRow->Group()->Items()->First()))
            Select(First, 3);
        return;
    case VK_MULTIPLY:
        SelectAll(3);
        return;
    default:
        if (AKey == Word(u'A') && Exactly(AShift, {TShiftStateItem::ssCtrl})) {
            SelectAll(1);
            return;
        }
        (void)FIncrementalSearch->ProcessKey(AKey, AShift);
    }
}

void TVOZPlaylistViewNavigator::KeyUp(Word&, TShiftState AShift)
{
    // The next press of Shift then takes the row focused at that moment as its anchor.
    if (!Has(AShift, TShiftStateItem::ssShift)) FAnchorRow = nullptr;
}

void TVOZPlaylistViewNavigator::KeyChar(Char AChar)
{
    if (PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowIncrementalSearch))
        (void)FIncrementalSearch->ProcessChar(AChar);
}

bool TVOZPlaylistViewNavigator::WantKey(Word AKey, TShiftState AShift)
{
    const bool Plain = !Has(AShift, TShiftStateItem::ssAlt) && !Has(AShift, TShiftStateItem::ssCtrl);
    switch (AKey) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
        // Shift is allowed, as it extends the selection. With Ctrl or Alt these keys still go on
        // to the type-to-find test below.
        if (Plain) return true;
        break;
    default:
        break;
    }
    return PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowIncrementalSearch) &&
           FIncrementalSearch->CanProcessKey(AKey, AShift, Owner()->OnStartIncrementalSearch);
}

// ---- Type-to-find ----

void TVOZPlaylistViewNavigator::Lookup(TObject*, bool& AFound)
{
    AFound = false;
    // The scan starts at the top each time, so the topmost match wins wherever the focus is.
    for (Integer I = 0; I < Rows()->Count(); ++I) {
        TVOZPlaylistViewItem* Row = Rows()->GetItem(I);
        const UnicodeString Text = Row->IsItem() ? Row->Item()->GetDisplayText() : Row->Group()->GetDisplayText();
        if (!FIncrementalSearch->Matches(Text)) continue;
        // The selection primitives cancel type-to-find, but not the search that selects.
        FLookingUp = true;
        Select(Row, 3);
        FLookingUp = false;
        AFound = true;
        return;
    }
}

void TVOZPlaylistViewNavigator::IncrementalSearchChanged(TObject*)
{
    // DrawRowText marks the matched part of the focused row, so a changed search needs a repaint.
    Owner()->Invalidate();
}
