/*
 * Turns mouse, wheel and keyboard input of the table view into selection, navigation, rating,
 * filtering and menus. The hit test carries the data: hit-testing code leaves flags and values in
 * it, and the click and popup handlers here read them back to choose an action. Short links go the
 * whole way: CalculateShortLinkHitTest stores owner, field and part, ProcessMouseClick picks the
 * row, and NavigateByPart hands a value to the controller. UpdateHitTest has to switch the links
 * on or off before the inherited hit test and refresh the hot link after it. The filter box is
 * kept between uses and replaced when the field or the host control changes.
 */
#include "JEB.UI.Views.Table.h"

#include "JEB.UI.Views.Table.AlbumThumbnails.h"
#include "JEB.UI.Views.Table.FilterBox.h"
#include "JEB.UI.Views.Table.GroupDetails.h"

#include "ZOL.Graphics.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.Monitors.h"

#include "UI.Application.h"
#include "UI.Input.h"

#include <memory>

namespace {

// The key that refreshes the view; the platform layer names only the keys it needs itself.
constexpr Word KeyRefresh = VK_F1 + 4;

// Other members of the shift state, such as mouse buttons, do not matter here.
bool CtrlAlone(TShiftState AShift)
{
    return AShift.Contains(TShiftStateItem::ssCtrl) && !AShift.Contains(TShiftStateItem::ssShift) &&
           !AShift.Contains(TShiftStateItem::ssAlt);
}

} // namespace

// ---- Input ----

TJEBTableViewColumn* TJEBTableViewSubClass::HitColumnOf(TZOLHitTestInfo* AHitTest) const
{
    // The cast is unchecked: AHitTest has to be a TZOLTreeListHitTest.
    return static_cast<TJEBTableViewColumn*>(static_cast<TZOLTreeListHitTest*>(AHitTest)->HitColumn());
}

void TJEBTableViewSubClass::ProcessColumnClick(TShiftState AShift, TZOLTreeListColumn* AColumn)
{
    // A click on the sole sort column, already descending, removes the sort; with two sort
    // columns, or an ascending one, the inherited handling runs. DoColumnClick stands last so that
    // it is asked here only when all other conditions hold, and a true result also leaves the
    // click to the inherited method.
    if (!HitTest()->GetHitObjectFlag(tlhtColumnResize) && !HitTest()->GetHitObjectFlag(cchtCheckable) &&
        AColumn->SortDirection == TZOLSortDirection::sdDescending && GetSortByList()->Count() == 1 &&
        GetSortByList()->Items(0) == AColumn && !DoColumnClick(AColumn)) {
        // The unsorted order is the result table's: the rows are put back in it without a refetch.
        zoUpdating(*this, [&] {
            GetSortByList()->Clear();
            FFetchDataHelper->Repopulate();
            LayoutChanged();
        });
        return;
    }
    inherited::ProcessColumnClick(AShift, AColumn);
}

void TJEBTableViewSubClass::ProcessContextPopup(bool& AHandled)
{
    TZOLHitTestInfo* Hit = HitTest();
    auto* TreeHit = static_cast<TZOLTreeListHitTest*>(Hit);
    const TPoint At = ClientToScreen(Hit->HitPoint);
    // The field's handler comes first; if it leaves AHandled false, the menus below still get
    // their turn.
    if (TreeHit->HitAtNode() && TreeHit->HitColumnViewInfo() && OnFieldContextPopup) {
        OnFieldContextPopup(this, static_cast<TJEBTableViewColumn*>(TreeHit->HitColumn())->Field(), AHandled);
        if (AHandled) return;
    }
    TJEBDataController* Controller = DataController();
    if (Hit->GetHitObjectFlag(jebhtFilterButton) && Controller) {
        // Kept in a field because the menu handlers receive only a sender and need to know which
        // column the menu was opened for.
        FMenuColumn = static_cast<TJEBTableViewColumn*>(Hit->GetHitObjectData(SZOLHitDataColumn));
        // Built at the first use and then reused, so whatever changes between two popups has to be
        // set again below.
        if (!FFilterMenu) {
            FFilterMenu = TJEBTableViewPopupMenu::Create(nullptr);
            FFilterMenu->AddItem(LangSection(), u"ResetFilter", TNotifyEvent(this, &TJEBTableViewSubClass::ResetFilterClick));
            FFilterMenu->AddItem(LangSection(), u"ResetAllFilters",
                                 TNotifyEvent(this, &TJEBTableViewSubClass::ResetAllFiltersClick));
        }
        // Indexes 0 and 1 follow the order of the AddItem calls above; a new item in front of them
        // would shift both.
        FFilterMenu->Items()->Items(0)->SetEnabled(FMenuColumn && Controller->IsColumnFiltered(FMenuColumn->Field()));
        FFilterMenu->Items()->Items(1)->SetEnabled(Controller->HasColumnFilters());
        FFilterMenu->PopupAtPoint(At);
        AHandled = true;
        return;
    }
    // Without an OnCustomize handler the click goes on to the inherited popup.
    if (Hit->GetHitObjectFlag(jebhtGroupDetailsItem) && OnCustomize) {
        if (!FCustomizeMenu) {
            FCustomizeMenu = TJEBTableViewPopupMenu::Create(nullptr);
            FCustomizeMenu->AddItem(LangSection(), u"Customize", TNotifyEvent(this, &TJEBTableViewSubClass::CustomizeClick));
        }
        FCustomizeMenu->Items()->Items(0)->SetEnabled(Controller && Controller->HasGroupSettings());
        FCustomizeMenu->PopupAtPoint(At);
        AHandled = true;
        return;
    }
    inherited::ProcessContextPopup(AHandled);
}

void TJEBTableViewSubClass::ResetFilterClick(TObject*)
{
    // The controller and the column are checked again here, when the item is clicked, not only
    // when the menu opens.
    if (DataController() && FMenuColumn) DataController()->ResetColumnFilter(FMenuColumn->Field());
}

void TJEBTableViewSubClass::ResetAllFiltersClick(TObject*)
{
    if (DataController()) DataController()->ResetColumnFilters();
}

void TJEBTableViewSubClass::CustomizeClick(TObject*)
{
    if (OnCustomize) OnCustomize(this);
}

void TJEBTableViewSubClass::ProcessMouseClick(TShiftState AShift)
{
    TZOLHitTestInfo* Hit = HitTest();
    auto* HitGroup = dynamic_cast<TJEBTableViewGroup*>(Hit->HitObject);
    // Null when the hit object is no group or the group has no rows; the branches that need a row
    // test this one pointer.
    auto* FirstRow = HitGroup && HitGroup->Links()->Count() > 0 ? static_cast<TJEBTableViewNode*>(HitGroup->Links()->GetFirst())
                                                                 : nullptr;
    // Repeated clicks leave here, before the single-click actions, so the second click of a double
    // click does not open the filter box, follow a link or set a mark again.
    if (ClickCount() > 1) {
        // A thumbnail stands for its album: a double click away from its buttons and links opens the first row.
        if (FViewMode == TJEBTableViewMode::tvmAlbumThumbnails && FirstRow && !static_cast<TZOLTreeListHitTest*>(Hit)->HasActionPart()) {
            (void)DoNodeDblClicked(FirstRow);
            return;
        }
        return inherited::ProcessMouseClick(AShift);
    }
    // Tested before the links and marks. A group without rows falls through to the chain below.
    if (Hit->GetHitObjectFlag(jebhtGroupDetails) && FirstRow) {
        GroupImageClick(FirstRow, HitGroup->Image());
        return;
    }
    if (Hit->GetHitObjectFlag(jebhtFilterButton)) {
        if (auto* Column = static_cast<TJEBTableViewColumn*>(Hit->GetHitObjectData(SZOLHitDataColumn)))
            ShowFilterBox(Column);
    } else if (Hit->GetHitObjectFlag(jebhtShortLink)) {
        auto* Owner = static_cast<TObject*>(Hit->GetHitObjectData(SJEBHitDataShortLinkOwner));
        // Integers travel in the hit test's pointer slots; going through NativeInt undoes the cast
        // made in CalculateShortLinkHitTest.
        const auto Field = Integer(NativeInt(Hit->GetHitObjectData(SJEBHitDataShortLinkField)));
        const auto Part = Integer(NativeInt(Hit->GetHitObjectData(SJEBHitDataShortLinkData)));
        // The owner's type decides what Field means: for a group it is an index into the
        // controller's group-details items, for a row an index into the table's columns.
        if (auto* Group = dynamic_cast<TJEBTableViewGroup*>(Owner)) {
            // A details line: the group's first row, by the line's column or else its item's own field.
            auto* Node = dynamic_cast<TJEBTableViewNode*>(Hit->HitObject);
            auto* Column = static_cast<TJEBTableViewColumn*>(Hit->GetHitObjectData(SZOLHitDataColumn));
            TJEBDataController* Controller = DataController();
            // With a column the text comes from the row's cell; without one, from the group's
            // details value, and Field has to be a valid item index.
            if (Node && Column)
                ShortLinkClick(Node, Column, Part);
            else if (Node && Controller && Field >= 0 && Field < Controller->Storage()->GroupDetails()->Count())
                NavigateByPart(Node, Controller->Storage()->GroupDetails()->Items(Field)->Field, Part,
                               Group->DetailsValue(Field));
        } else if (auto* Node = dynamic_cast<TJEBTableViewNode*>(Owner); Node && Field >= 0 && Field < TableColumns()->Count()) {
            ShortLinkClick(Node, TableColumns()->Columns(Field), Part);
        }
    } else if (auto* Title = static_cast<TJEBTableViewGroup*>(Hit->GetHitObjectData(SJEBHitDataTitle))) {
        TitleClick(Title, AShift);
    } else if (Hit->GetHitObjectFlag(jebhtMark)) {
        MarkClick();
    } else if (Hit->GetHitObjectFlag(jebhtBannerLink)) {
        BannerLinkClick(static_cast<TObject*>(Hit->GetHitObjectData(SJEBHitDataLink)));
    } else {
        inherited::ProcessMouseClick(AShift);
    }
}

// Compares captions over all groups, so groups of the same caption are selected wherever they
// stand, not just those right below the clicked title. With Ctrl they are added to the present
// selection, otherwise they replace it.
void TJEBTableViewSubClass::TitleClick(TJEBTableViewGroup* AGroup, TShiftState AShift)
{
    const UnicodeString Caption = AGroup->GetDisplayCaption();
    zoUpdating(*this, [&] {
        if (!AShift.Contains(TShiftStateItem::ssCtrl)) SelectNone();
        for (Integer I = 0; I < Groups()->Count(); ++I)
            if (auto* Group = static_cast<TJEBTableViewGroup*>(Groups()->Items(I)); Group->GetDisplayCaption() == Caption)
                SelectObject(Group, tlsaSelect, false);
        if (SelectedCount() > 0) SelectRange(Selected(0), Selected(0), Selected(0), true, false, tlsaSelect);
    });
}

void TJEBTableViewSubClass::MarkClick()
{
    TJEBDataController* Controller = DataController();
    auto* Hit = static_cast<TZOLTreeListHitTest*>(HitTest());
    // The hit test holds the mark as an integer in hundredths: 350 becomes 3.5.
    const auto Mark = float(NativeInt(Hit->GetHitObjectData(SJEBHitDataMark))) / 100;
    zoUpdating(*this, [&] {
        // Each BeginDataUpdate needs its EndDataUpdate, so the catch block closes the update
        // before passing the exception on.
        if (Controller) Controller->BeginDataUpdate();
        try {
            // A click in a row marks that row alone, one at a group marks every row linked to it.
            // The loop counts down, so a row leaving the list while it is marked would not shift
            // those still to come.
            if (Hit->HitAtNode())
                SetNodeMark(static_cast<TJEBTableViewNode*>(Hit->Node()), Mark);
            else if (Hit->HitAtGroup())
                for (Integer I = Hit->Group()->Links()->Count() - 1; I >= 0; --I)
                    SetNodeMark(static_cast<TJEBTableViewNode*>(Hit->Group()->Links()->Items(I)), Mark);
        } catch (...) {
            if (Controller) Controller->EndDataUpdate();
            throw;
        }
        if (Controller) Controller->EndDataUpdate();
    });
}

void TJEBTableViewSubClass::ShortLinkClick(TJEBTableViewNode* ANode, TJEBTableViewColumn* AColumn, Integer APart)
{
    // Two different indexes are in play: the text is read by the column's index, while
    // NavigateByPart reads the row's values by the field's.
    NavigateByPart(ANode, AColumn->Field(), APart, ANode->GetValue(AColumn->Index()));
}

void TJEBTableViewSubClass::NavigateByPart(TJEBTableViewNode* ANode, TJEBField* AField, Integer APart,
                                           const UnicodeString& AText)
{
    // Done before the checks, so the link state ends even when there is nothing to navigate to.
    SetShortLinksActive(false);
    TJEBDataController* Controller = DataController();
    // Values is indexed by the field's index; a row that holds too few values for the field is
    // left alone.
    if (!Controller || !AField || !ANode->Row || size_t(AField->Index()) >= ANode->Row->Values.size()) return;
    Variant Value = ANode->Row->Values[size_t(AField->Index())];
    // A value that is no array is passed on whole, whichever part was clicked.
    if (VarIsArray(Value)) {
        const Integer Low = VarArrayLowBound(Value, 1), High = VarArrayHighBound(Value, 1);
        if (APart >= 0 && Low + APart <= High) {
            Value = VarArrayGet(Value, {Low + APart});
        } else {
            // A part beyond the array's elements navigates by the text of that part.
            const std::vector<UnicodeString> Parts = SplitShortLinkParts(AText);
            // Splits with the same function as the hit test, so APart counts the same pieces; if
            // there is no such piece, an empty Variant is passed.
            Value = APart >= 0 && size_t(APart) < Parts.size() ? Variant(Parts[size_t(APart)]) : Variant();
        }
    }
    Controller->NavigateTo(AField, Value);
}

bool TJEBTableViewSubClass::DoNodeDblClicked(TZOLTreeListNode* ANode)
{
    return inherited::DoNodeDblClicked(ANode);
}

void TJEBTableViewSubClass::ProcessKeyDown(Word& AKey, TShiftState AShift)
{
    // The thumbnails get the key before anything else, the refresh key included, unless Ctrl is
    // down.
    if (FViewMode == TJEBTableViewMode::tvmAlbumThumbnails && !AShift.Contains(TShiftStateItem::ssCtrl))
        if (auto* Grid = dynamic_cast<TJEBTableViewAlbumThumbnailsContentViewInfo*>(Content());
            Grid && Grid->HandleThumbnailKey(AKey, AShift)) {
            // Zero marks the key as used up.
            AKey = 0;
            // The key may have moved the content under a resting mouse, so the hit test and the
            // hot item are worked out again at the cursor's present place.
            UpdateHitTest(ScreenToClient(MouseCursorPos()), AShift, false);
            SetHotTrack(HitTest()->HitObject, HitTest()->GetSubPart());
            return;
        }
    if (AKey == KeyRefresh) {
        AKey = 0;
        Refresh();
        return;
    }
    inherited::ProcessKeyDown(AKey, AShift);
}

void TJEBTableViewSubClass::ProcessKeyUp(Word& AKey, TShiftState AShift)
{
    // The release of any key ends the links, not just that of Ctrl; the next UpdateHitTest with
    // Ctrl alone turns them on again.
    SetShortLinksActive(false);
    inherited::ProcessKeyUp(AKey, AShift);
}

void TJEBTableViewSubClass::ProcessMouseWheel(TZOLMouseWheelDirection ADirection, TShiftState AShift)
{
    if (FViewMode == TJEBTableViewMode::tvmAlbumThumbnails && AShift.Contains(TShiftStateItem::ssCtrl)) {
        // One wheel step changes the size by 5, so 100 becomes 105 upwards and 95 downwards.
        SetThumbnailSize(FThumbnailSize + (ADirection == TZOLMouseWheelDirection::mwdUp ? 5 : -5));
        return;
    }
    inherited::ProcessMouseWheel(ADirection, AShift);
}

void TJEBTableViewSubClass::SelectAll()
{
    if (FViewMode != TJEBTableViewMode::tvmAlbumThumbnails || Rows().empty()) return inherited::SelectAll();
    // Every thumbnail: the rows of collapsed albums are no rows, so a range would miss them.
    zoUpdating(*this, [&] {
        // The focus moves to the first row only if nothing has it. Rows is not empty here, as the
        // check above has returned otherwise.
        if (!FocusedObject()) SetFocusedObject(Rows().front().Object);
        for (const TZOLTreeListRow& Row : Rows())
            SelectObject(Row.Object, tlsaSelect, false);
    });
}

// ---- Short links ----

std::vector<UnicodeString> TJEBTableViewSubClass::SplitShortLinkParts(const UnicodeString& AText)
{
    // Starts with one empty part, so an empty text gives one part, not none. Every semicolon and
    // every space opens a new one: "A; B" yields "A", "" and "B", which makes B part 2. Callers
    // have to skip the empty parts but still count them.
    std::vector<UnicodeString> Parts(1);
    for (const Char C : AText)
        if (C == u';' || C == u' ')
            Parts.emplace_back();
        else
            Parts.back() += C;
    return Parts;
}

// Compares only the horizontal position, so the caller has to make sure that the point is at the
// text's height. The first matching part wins, and without a match the hit test stays unchanged.
bool TJEBTableViewSubClass::CalculateShortLinkHitTest(TZOLHitTestInfo* AHitTest, const UnicodeString& AText,
                                                      TFont* AFont, const TRect& ATextRect, const TRect& ABounds,
                                                      Integer AField, TObject* AOwner)
{
    Integer X = ATextRect.Left;
    const std::vector<UnicodeString> Parts = SplitShortLinkParts(AText);
    for (size_t I = 0; I < Parts.size(); ++I) {
        if (Parts[I].empty()) continue;
        const Integer Width = zoMeasureText(AFont, Parts[I]).cx;
        if (AHitTest->HitPoint.X >= X && AHitTest->HitPoint.X <= X + Width) {
            AHitTest->SetHitObjectFlag(jebhtShortLink, true);
            AHitTest->SetHitObjectData(SJEBHitDataShortLinkData, reinterpret_cast<void*>(NativeInt(I)));
            AHitTest->SetHitObjectData(SJEBHitDataShortLinkField, reinterpret_cast<void*>(NativeInt(AField)));
            AHitTest->SetHitObjectData(SJEBHitDataShortLinkOwner, AOwner);
            // UpdateHotShortLink later takes this rectangle as the area to repaint, so it has to
            // cover the whole link as drawn.
            AHitTest->HintData.Rect = ABounds;
            AHitTest->Cursor = crHandPoint;
            return true;
        }
        X += Width;
    }
    return false;
}

void TJEBTableViewSubClass::SetShortLinksActive(bool AValue)
{
    if (AValue == FShortLinksActive) return;
    FShortLinksActive = AValue;
    // Switching off also drops the hot link, and its area is invalidated before the rectangle is
    // cleared. Switching on needs nothing more, since UpdateHotShortLink finds the link under the
    // mouse.
    if (!AValue) {
        FHotShortLinkField = -1;
        FHotShortLinkOwner = nullptr;
        InvalidateRect(FHotShortLinkBounds);
        FHotShortLinkBounds = {};
    }
}

void TJEBTableViewSubClass::UpdateHitTest(TPoint P, TShiftState Shift, bool CalcHint)
{
    const bool Active = FAllowShortLinks && CtrlAlone(Shift);
    // Runs on a change in either direction, so a hint shown for the former state does not stay.
    if (Active != FShortLinksActive) {
        if (Application()) Application()->CancelHint();
        SetShortLinksActive(Active);
    }
    inherited::UpdateHitTest(P, Shift, CalcHint);
    UpdateHotShortLink();
}

void TJEBTableViewSubClass::UpdateHotShortLink()
{
    TZOLHitTestInfo* Hit = HitTest();
    Integer Field = -1;
    TObject* Owner = nullptr;
    TRect Bounds;
    // During a drag no link is hot; Field stays -1 and Owner null, the same values that stand for
    // no link.
    if (Hit->GetHitObjectFlag(jebhtShortLink) && !DragAndDropController()->IsActive()) {
        Field = Integer(NativeInt(Hit->GetHitObjectData(SJEBHitDataShortLinkField)));
        Owner = static_cast<TObject*>(Hit->GetHitObjectData(SJEBHitDataShortLinkOwner));
        Bounds = Hit->HintData.Rect;
    }
    // The part is not compared: moving between parts of one field's text repaints nothing.
    if (Field == FHotShortLinkField && Owner == FHotShortLinkOwner) return;
    // Both the old and the new area are invalidated, the old one before its rectangle is
    // overwritten.
    InvalidateRect(FHotShortLinkBounds);
    FHotShortLinkField = Field;
    FHotShortLinkOwner = Owner;
    FHotShortLinkBounds = Bounds;
    InvalidateRect(FHotShortLinkBounds);
}

// ---- The filter box ----

void TJEBTableViewSubClass::Notification(TComponent* AComponent, TOperation AOperation)
{
    inherited::Notification(AComponent, AOperation);
    // The host control owns the box and may destroy it first; clearing the pointer keeps
    // FreeFilterBox from deleting it a second time. The call comes thanks to the FreeNotification
    // in ShowFilterBox.
    if (AOperation == TOperation::opRemove && AComponent == FFilterBox) FFilterBox = nullptr;
}

void TJEBTableViewSubClass::FreeFilterBox()
{
    // The field is null before the destructor runs, so code reached from it, such as Notification,
    // does not find a half-destroyed box.
    delete std::exchange(FFilterBox, nullptr);
}

void TJEBTableViewSubClass::ShowFilterBox(TJEBTableViewColumn* AColumn)
{
    TJEBDataController* Controller = DataController();
    if (!Controller || !AColumn->Filter()) return;
    BeginLongOperation();
    try {
        TWinControl* Host = Container()->GetControl();
        TSize Previous{};
        // Read before the old box may be freed, so a box for another column opens at the size of
        // the last one.
        if (FFilterBox) Previous = {FFilterBox->Width(), FFilterBox->Height()};
        if (!FFilterBox || FFilterBox->Field() != AColumn->Field() || FFilterBox->OwnerControl() != Host) {
            FreeFilterBox();
            FFilterBox = TJEBTableViewFilterBox::Create(Host, Controller, AColumn->Field(), AColumn->Filter());
            FFilterBox->FreeNotification(this);
        }
        FFilterBox->SetLanguageSection(LangSection());
        FFilterBox->SetStyle(FFilterBoxStyle);
        TRect Header;
        TZOLTreeListColumnViewInfo* Cell = nullptr;
        if (Content() && Content()->ColumnBar()->FindCell(AColumn, Cell)) Header = Cell->Bounds();
        // The cell's bounds are in client coordinates, while the popup is placed on the screen.
        Header = TRect(ClientToScreen(Header.TopLeft()), ClientToScreen(Header.BottomRight()));
        // Zero when there was no box before; the header's own width then stands. With a header
        // starting at 200 and a former width of 320, the right edge becomes 520.
        if (Previous.cx > 0) {
            Header.Right = Header.Left + Previous.cx;
            FFilterBox->SetHeight(Previous.cy);
        }
        FFilterBox->PopupUnderControl(Header, TAlignment::taLeftJustify);
    } catch (...) {
        // Ends the long operation on the failing path too, so that each begin has its end.
        EndLongOperation();
        throw;
    }
    EndLongOperation();
}
