/*
 * Shows a playlist storage as a flat stack of rows, group headers and items, placed by their Y
 * position in content coordinates. Changes in the storage, settings, controller or size lead to
 * Changed, which rebuilds the rows if asked, and to UpdateVisibleRange, which finds the first and
 * last visible row for painting, hit testing and thumbnail fetching. Mouse and key input goes on
 * to the navigator unless the view is busy. AfterConstruction binds the active storage, and
 * BeforeDestruction unbinds it and ends the thumbnail task before the destructor deletes the
 * helpers.
 */
#include "VOZ.Controls.Playlist.Classes.h"

#include "VOZ.Manager.h"
#include "VOZ.RenderBuffer.h"

#include "OVIX.Playlists.Settings.h"

#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.Threading.Pool.h"

#include "QUD.FileInfo.h"

#include "RTL.Math.h"
#include "UI.Application.h"
#include "UI.Messages.h"

#include <algorithm>

RTL_PUBLISH(TVOZPlaylistView)
{
    P.Property(u"ParentBackground", &TVOZPlaylistView::ParentBackground, &TVOZPlaylistView::SetParentBackground)
        .Default(false);
    P.Property(u"Resources", &TVOZPlaylistView::Resources, &TVOZPlaylistView::SetResources);
    P.Property(u"SearchString", &TVOZPlaylistView::SearchString, &TVOZPlaylistView::SetSearchString);
}

// ---- TVOZPlaylistViewPersistent ----

RTL_DEFINE_CLASS(TVOZPlaylistViewPersistent);
RTL_DEFINE_CLASS(TVOZPlaylistViewCallout);

TPoint TVOZPlaylistViewPersistent::ClientToScreen(const TPoint& APoint)
{
    return FOwner->ClientToScreen(APoint);
}

TPoint TVOZPlaylistViewPersistent::ScreenToClient(const TPoint& APoint)
{
    return FOwner->ScreenToClient(APoint);
}

// ---- TVOZPlaylistView ----

TVOZPlaylistView::TVOZPlaylistView(TComponent* AOwner) : TImplements(AOwner)
{
    FRows = TVOZPlaylistViewItemList::Create(this);
    FNavigator = TVOZPlaylistViewNavigator::Create(this);
    FGroupViewInfo = TVOZPlaylistViewItemGroupViewInfo::Create(this);
    FItemViewInfo = TVOZPlaylistViewItemViewInfo::Create(this);
    FResources = TVOZPlaylistViewResources::Create(this, TNotifyEvent(this, &TVOZPlaylistView::ResourcesChanged));
    FPainter = TVOZPlaylistViewPainter::Create(this);
    FSearchString = TZOLSearchString::Create();
    FThumbnailCache = TOVIXAlbumThumbnailsCache::Create(TSize{32, 32}, TZOLFitMode::afmFill,
                                                        TOVIXCustomAlbumThumbnailsFetcher::CacheCapacity);
    // Listeners are added last, because the notification methods use the rows, navigator and cache
    // created above.
    FileChangeNotifier()->Listeners()->Add(static_cast<IQUDFileChangeNotification*>(this));
    PlaylistController()->AddListener(static_cast<IOVIXPlaylistControllerListener*>(this));
}

TVOZPlaylistView::~TVOZPlaylistView()
{
    delete FThumbnailCache;
    delete FItemViewInfo;
    delete FGroupViewInfo;
    delete FSearchString;
    delete FResources;
    delete FPainter;
    delete FRows;
    delete FNavigator;
    delete FCallout;
}

void TVOZPlaylistView::AfterConstruction()
{
    TImplements::AfterConstruction();
    // Set before the storage is bound, since Changed does nothing until then and SetStorage relies
    // on it to build the rows.
    FConstructed = true;
    SetStorage(PlaylistController()->ActiveStorage());
    // 31 includes the bits 1, 2 and 4 that ControllerChanged tests. With the storage just bound,
    // the first step normally returns at once, leaving the playing item and a layout pass without
    // a rebuild.
    ControllerChanged(31);
}

void TVOZPlaylistView::BeforeDestruction()
{
    // From here on Changed and StorageChanged return early, so notifications raised while
    // unbinding do not rebuild rows.
    FDestroying = true;
    PlaylistController()->RemoveListener(static_cast<IOVIXPlaylistControllerListener*>(this));
    SetStorage(nullptr);
    FileChangeNotifier()->Listeners()->Remove(static_cast<IQUDFileChangeNotification*>(this));
    // The task keeps raw pointers to this view and its cache, so the wait has no time limit; the
    // destructor deletes the cache afterwards.
    CancelThumbnailFetching(INFINITE);
    // Comes after the wait, because a task that is just ending can still queue ThumbnailTaskEnded
    // for this view.
    TZOLMainThread::Unsubscribe(this);
    TImplements::BeforeDestruction();
}

// ---- Binding ----

void TVOZPlaylistView::SetStorage(TOVIXPlaylistStorage* AValue)
{
    if (AValue == FStorage) return;
    // Loaded before the listeners are attached, so changes made by loading do not come back
    // through StorageChanged.
    if (AValue) AValue->EnsureLoaded();
    if (FStorage) {
        // Runs while FStorage still points to the old storage, which keeps its own scroll position
        // for the next time it is shown.
        StoreViewport();
        CancelThumbnailFetching();
        // The callback captures this view, so it must not stay behind in a storage the view has
        // left.
        FStorage->OnGetFocusCandidate = nullptr;
        FStorage->Listeners()->Remove(static_cast<IOVIXPlaylistStorageChangeListener*>(this));
        FStorage->Settings()->RemoveListener(this);
        FNavigator->CancelIncrementalSearch();
        FNavigator->Reset();
        FFirstVisible = FLastVisible = -1;
        FRows->Clear();
    }
    FStorage = AValue;
    UpdateBusy();
    if (!FStorage) {
        Invalidate();
        return;
    }
    FStorage->Listeners()->Add(static_cast<IOVIXPlaylistStorageChangeListener*>(this));
    FStorage->Settings()->AddListener(this);
    FStorage->OnGetFocusCandidate = [this](Integer AIndex) { return GetDisplayObject(AIndex); };
    // Rows have to exist before RestoreViewport, which looks up the playing item's row and clamps
    // against the content height.
    Changed(true);
    if (!FStorage->FocusedObject()) FStorage->SetFocusedObject(FStorage->GetPlayingItem());
    RestoreViewport();
    StatisticsChanged();
}

bool TVOZPlaylistView::DisplayFlag(Cardinal ABit) const
{
    // Without a storage the common settings answer. The three grouping bits are read through a
    // different getter than the view bits, so a new grouping flag has to be added to this mask as
    // well.
    const TOVIXPlaylistSettings* Settings =
        FStorage ? FStorage->Settings() : static_cast<TOVIXPlaylistSettings*>(PlaylistCommonSettings());
    constexpr Cardinal Behaviour =
        VOZPlaylistDisplay::Grouped | VOZPlaylistDisplay::GroupDragDrop | VOZPlaylistDisplay::ExpandOneGroup;
    return (ABit & Behaviour) != 0 ? Settings->GetGroupingFlag(ABit) : Settings->GetViewFlag(ABit);
}

TVOZCompatibilityMode TVOZPlaylistView::CompatibilityMode() const
{
    return VOZManager()->GetCompatibilityMode();
}

void TVOZPlaylistView::UpdateBusy()
{
    // No storage counts as busy too. PaintRows relies on this when it uses FStorage without a null
    // test.
    const bool Busy = !FStorage || FStorage->IsUpdating();
    if (Busy == FBusy) return;
    FBusy = Busy;
    Invalidate();
}

void TVOZPlaylistView::StoreViewport()
{
    FStorage->StoredViewport = FViewport;
    FStorage->ViewportStored = true;
}

void TVOZPlaylistView::RestoreViewport()
{
    // A storage shown earlier gets its old position back, clamped to the present content. On first
    // showing the playing item is brought into view, or the list starts at the top if that item
    // has no row, as in a collapsed group.
    if (FStorage->ViewportStored) {
        SetViewport(FStorage->StoredViewport);
        return;
    }
    if (TVOZPlaylistViewItem* Row = FRows->FindByData(FStorage->GetPlayingItem()))
        MakeVisible(Row, true);
    else
        SetViewport({0, 0});
}

TObject* TVOZPlaylistView::GetDisplayObject(Integer AIndex) const
{
    // Finds the object that stands for an item on screen: the item itself, or its group if that is
    // collapsed. During a search it is the nearest item with a row, looking forward first and then
    // back. If just items 2 and 7 match, index 4 gives item 7, and index 8 finds nothing ahead and
    // goes back to item 7.
    if (!FStorage || FRows->Count() == 0) return nullptr;
    TOVIXPlaylistItem* Item = FStorage->GetItem(AIndex);
    if (!Item) return nullptr;
    if (!IsSearchActive()) {
        TOVIXPlaylistGroup* Group = Item->Group();
        return !Group || Group->Expanded() ? static_cast<TObject*>(Item) : Group;
    }
    for (Integer I = AIndex; I < FStorage->GetCount(); ++I)
        if (FRows->FindByData(FStorage->GetItem(I))) return FStorage->GetItem(I);
    for (Integer I = AIndex - 1; I >= 0; --I)
        if (FRows->FindByData(FStorage->GetItem(I))) return FStorage->GetItem(I);
    return nullptr;
}

// ---- Rows ----

void TVOZPlaylistView::Changed(bool ARebuild)
{
    if (!FConstructed || FDestroying) return;
    Application()->CancelHint();
    if (ARebuild) {
        FNavigator->SaveFocus();
        FRows->Clear();
        // With the rows gone this sets the range to -1 and runs Calculate on both view infos, so
        // that RebuildRows stacks rows with heights computed for the present layout.
        UpdateVisibleRange(vpcSize);
        RebuildRows();
    }
    UpdateVisibleRange(vpcScroll | vpcSize | vpcLayout);
    // Clamps the scroll position again, as the content may have become shorter than before.
    ViewportChanged();
    Invalidate();
}

// The navigator's focus was saved before the rows went.
void TVOZPlaylistView::RebuildRows()
{
    if (FStorage) {
        const TRect Offsets = FPainter->GetContentOffsets();
        TPoint Position(Offsets.Left, Offsets.Top);
        const bool Searching = IsSearchActive();
        TOVIXPlaylistGroup* Current = nullptr;
        bool First = true;
        const Integer Count = FStorage->GetCount();
        FRows->SetCapacity(Count + FStorage->Groups()->Count());
        for (Integer I = 0; I < Count; ++I) {
            TOVIXPlaylistItem* Item = FStorage->GetItem(I);
            // Skipped before the group test, so a group without a match gets no header.
            if (Searching && !Matches(Item, I)) continue;
            TOVIXPlaylistGroup* Group = Item->Group();
            // A header is added where the group changes between listed items, so items of one
            // group that are not adjacent get a header for each run. With headers 30 high, items
            // 20 high and no top offset, a group of two has rows at 0, 30 and 50, and the next
            // header lies at 70.
            if (First || Group != Current) {
                First = false;
                Current = Group;
                if (Group) {
                    FRows->Add(TVOZPlaylistViewItem::Create(FRows, Group, Position, FGroupViewInfo, -1));
                    Position.Y += FGroupViewInfo->Height;
                }
            }
            // A search also lists matches inside collapsed groups. The row gets the storage index,
            // not its row number, and headers get -1; UpdateVisibleRange uses this to find the
            // highest number shown.
            if (!Group || Group->Expanded() || Searching) {
                FRows->Add(TVOZPlaylistViewItem::Create(FRows, Item, Position, FItemViewInfo, I));
                Position.Y += FItemViewInfo->Height;
            }
        }
    }
    FNavigator->RestoreFocus();
}

bool TVOZPlaylistView::Matches(TOVIXPlaylistItem* AItem, Integer AIndex)
{
    FSearchString->BeginComparing();
    FSearchString->CompareText(AItem->GetFileName());
    FSearchString->CompareText(AItem->GetDisplayText());
    FSearchString->CompareText(AItem->GetSecondLine());
    // The group title is compared for the group's first item alone, so a search that matches just
    // the title lists one item instead of the whole group.
    if (AItem->Group() && AItem->IsFirstInGroup()) FSearchString->CompareText(AItem->Group()->GetDisplayText());
    // A numeric search is also compared with the item's position counted from 1, so the item at
    // index 11 is compared as 12.
    if (FSearchString->IsNumber()) FSearchString->CompareText(IntToStr(AIndex + 1));
    return FSearchString->EndComparing();
}

Integer TVOZPlaylistView::FindFirstVisible(Integer ATop) const
{
    const Integer Count = FRows->Count();
    Integer Start = 0;
    // In long lists, first jumps to the last quarter point whose row starts above ATop; rows
    // before it end above ATop as well. With 1000 rows of height 20 and ATop 10010, row 750 starts
    // at 15000 and is rejected, row 500 starts at 10000 and becomes the start.
    if (Count > QuarterSearchThreshold)
        for (Integer K = 3; K >= 1; --K)
            if (const Integer Index = MulDiv(Count, K, 4); FRows->GetItem(Index)->Origin().Y < ATop) {
                Start = Index;
                break;
            }
    // Rows lie one under the other, so the rest of the search halves the range.
    Integer Lo = Start, Hi = Count;
    while (Lo < Hi) {
        const Integer Mid = Lo + (Hi - Lo) / 2;
        // Strictly greater, so a row that ends exactly at the top edge is out of view. With rows
        // of height 20 and ATop 40, row 1 ends at 40 and row 2 is returned. If no row reaches
        // below ATop the result is -1.
        if (FRows->GetItem(Mid)->Bottom() > ATop)
            Hi = Mid;
        else
            Lo = Mid + 1;
    }
    return Lo < Count ? Lo : -1;
}

void TVOZPlaylistView::UpdateVisibleRange(Byte AChanges)
{
    const TRect Area = GetDisplayArea();
    FVisibleRect = Bounds(FViewport.X, FViewport.Y, Area.Width(), Area.Height());
    FFirstVisible = FLastVisible = FindFirstVisible(FVisibleRect.Top);
    if (FFirstVisible >= 0)
        while (FLastVisible + 1 < FRows->Count() && FRows->GetItem(FLastVisible + 1)->Origin().Y < FVisibleRect.Bottom)
            ++FLastVisible;

    bool Stream = false;
    Integer Highest = 0;
    // Highest is the largest number the visible rows may need. When numbers restart in each group
    // it is the size of the largest group in view, otherwise the storage index plus one of the
    // last visible item.
    const bool ByGroup = !DisplayFlag(VOZPlaylistDisplay::ContinuousNumbers) && DisplayFlag(VOZPlaylistDisplay::Grouped);
    if (FFirstVisible >= 0) {
        for (Integer I = FFirstVisible; I <= FLastVisible; ++I)
            if (TOVIXPlaylistItem* Item = FRows->GetItem(I)->Item()) {
                Stream = Stream || Item->HasFlag(TOVIXPlaylistItem::FlagRadio);
                if (ByGroup && Item->Group()) Highest = std::max(Highest, Item->Group()->Items()->Count());
            }
        if (!ByGroup)
            for (Integer I = FLastVisible; I >= FFirstVisible; --I)
                if (const Integer Index = FRows->GetItem(I)->ItemIndex(); Index >= 0) {
                    Highest = Index + 1;
                    break;
                }
    }
    // A stream coming into or leaving view asks for a new layout, but just while durations are
    // shown.
    if (Stream != FStreamEntryVisible && DisplayFlag(VOZPlaylistDisplay::Durations)) AChanges |= vpcLayout;
    // Compares tens, not digits: going from 95 to 99 keeps the layout, while 99 to 100 changes 9
    // to 10 and lays the rows out again.
    if (Highest / 10 != FHighestNumber / 10 && DisplayFlag(VOZPlaylistDisplay::Numbers)) AChanges |= vpcLayout;
    FStreamEntryVisible = Stream;
    FHighestNumber = Highest;
    FGroupViewInfo->Calculate(AChanges);
    FItemViewInfo->Calculate(AChanges);
    // Read by the thumbnail task on its own thread to see whether the view has scrolled since the
    // batch began.
    FSharedFirstVisible.store(FFirstVisible);
    // The running batch was made from the earlier range, so it is given up here.
    CancelThumbnailFetching();
}

// ---- Search ----

void TVOZPlaylistView::SetSearchString(const UnicodeString& AValue)
{
    if (AValue == FSearchString->Value()) return;
    if (FStorage) FStorage->DeselectAll();
    FNavigator->CancelIncrementalSearch();
    FSearchString->SetValue(AValue);
    Changed(true);
    TVOZPlaylistViewItem* Row = FStorage ? FRows->FindByData(FStorage->FocusedObject()) : nullptr;
    if (!Row) Row = FRows->GetItem(0);
    // Prefers an item to a group header. In a search a leading header is directly followed by a
    // match, so row 1 is an item.
    if (Row && !Row->IsItem() && FRows->Count() >= 2) Row = FRows->GetItem(1);
    if (Row)
        FNavigator->Select(Row, 3);
    else
        FNavigator->SelectAll(TVOZPlaylistViewNavigator::smDeselect);
    SearchStringChanged();
}

// ---- Viewport ----

TRect TVOZPlaylistView::GetDisplayArea() const
{
    const TRect Offsets = FPainter->GetDisplayAreaOffsets();
    const TRect Client = GetClientRect();
    // The lower edge is never above the upper one. With a client height of 30 and offsets of 25
    // and 20, the bottom would be 10 and is raised to 25, giving an empty area instead of a
    // negative height.
    return Rect(Client.Left, Client.Top + Offsets.Top, Client.Right, std::max(Client.Top + Offsets.Top, Client.Bottom - Offsets.Bottom));
}

TPoint TVOZPlaylistView::ContentToClient(const TPoint& P) const
{
    const TRect Area = GetDisplayArea();
    // With the viewport at 100 and the area starting at 24, content Y 130 becomes client Y 54.
    // ClientToContent is the exact inverse, so both have to change together.
    return {P.X - FViewport.X + Area.Left, P.Y - FViewport.Y + Area.Top};
}

TPoint TVOZPlaylistView::ClientToContent(const TPoint& P) const
{
    const TRect Area = GetDisplayArea();
    return {P.X + FViewport.X - Area.Left, P.Y + FViewport.Y - Area.Top};
}

void TVOZPlaylistView::GetScrollInfo(Integer& AContentHeight, Integer& AMin, Integer& APage, Integer& APosition) const
{
    AContentHeight = FRows->Count() > 0 ? FRows->GetItem(FRows->Count() - 1)->Bottom() + FPainter->GetContentOffsets().Bottom : 0;
    AMin = 0;
    APage = GetDisplayArea().Height();
    APosition = FViewport.Y;
}

TPoint TVOZPlaylistView::ClampViewport(const TPoint& P) const
{
    Integer Content = 0, Min = 0, Page = 0, Position = 0;
    GetScrollInfo(Content, Min, Page, Position);
    // X stays 0 because the list does not scroll sideways. Content 1000 with page 300 allows Y
    // from 0 to 700; content 200 with the same page gives -100, which the outer max turns into 0.
    return {0, std::max(std::min(P.Y, Content - Page), 0)};
}

void TVOZPlaylistView::SetViewport(const TPoint& P)
{
    const TPoint Clamped = ClampViewport(P);
    if (Clamped == FViewport) return;
    FViewport = Clamped;
    Application()->CancelHint();
    UpdateVisibleRange(vpcScroll);
    ViewportChanged();
    Invalidate();
}

void TVOZPlaylistView::ViewportChanged()
{
    // Looks like a no-op but applies the clamp anew: it returns at the equality test while the
    // position is still valid and moves the view when it is not. The same test ends the mutual
    // calls with SetViewport.
    SetViewport(FViewport);
}

void TVOZPlaylistView::MakeVisible(TVOZPlaylistViewItem* ARow, bool AKeepRowMargin)
{
    if (!ARow) return;
    TRect Band = FVisibleRect;
    Band.Top = FViewport.Y;
    Band.Bottom = FViewport.Y + GetDisplayArea().Height();
    // Keeps one item height free above and below the row. With the viewport at 100, page 300 and
    // height 20 the band is 120 to 380, so a row from 370 to 390 scrolls the view by 10; without
    // the margin it would stay.
    if (AKeepRowMargin) {
        Band.Top += FItemViewInfo->Height;
        Band.Bottom -= FItemViewInfo->Height;
    }
    const TRect R = ARow->Bounds();
    if (R.Top < Band.Top)
        SetViewport({0, FViewport.Y - (Band.Top - R.Top)});
    else if (R.Bottom > Band.Bottom)
        SetViewport({0, FViewport.Y + (R.Bottom - Band.Bottom)});
}

Integer TVOZPlaylistView::GetLineDownAmount() const
{
    TVOZPlaylistViewItem* Row = FRows->GetItem(FFirstVisible);
    if (!Row) return 0;
    // Scrolls by what is left of the first visible row: a row from 40 to 60 with the view at 45
    // gives 15, so the next row starts flush with the top.
    Integer Amount = std::max(Row->Bottom() - FVisibleRect.Top, 0);
    // Space above the first row would otherwise be added to the step: a row from 24 to 44 with the
    // view at 0 gives 44, cut here to its height of 20.
    if (FFirstVisible == 0 && FPainter->GetDisplayAreaOffsets().Top > 0) Amount = std::min(Amount, Row->ViewInfo()->Height);
    return Amount;
}

Integer TVOZPlaylistView::GetLineUpAmount() const
{
    TVOZPlaylistViewItem* Row = FRows->GetItem(FFirstVisible);
    if (!Row) return 0;
    const Integer Amount = std::max(FVisibleRect.Top - Row->Origin().Y, 0);
    // A partly hidden first row is brought back in full. If it already lies flush, the step down
    // is used, which is the height of the first visible row and not of the one above it.
    return Amount > 0 ? Amount : GetLineDownAmount();
}

void TVOZPlaylistView::ScrollLine(bool ADown)
{
    SetViewport({0, FViewport.Y + (ADown ? GetLineDownAmount() : -GetLineUpAmount())});
}

bool TVOZPlaylistView::ScrollMessage(UINT AMsg, WPARAM AWParam)
{
    const Word Code = LOWORD(AWParam);
    // Takes over the two arrow commands and treats them as wheel steps; paging and thumb tracking
    // return false and are left to the caller.
    if (AMsg != WM_VSCROLL || (Code != SB_LINEUP && Code != SB_LINEDOWN)) return false;
    FNavigator->MouseWheel(Code == SB_LINEDOWN, {});
    return true;
}

// ---- Hit test ----

TVOZPlaylistViewHitCode TVOZPlaylistView::HitTest(const TPoint& APoint, TVOZPlaylistViewItem*& ARow)
{
    ARow = nullptr;
    // During a drag, points outside the client area are still tested, so the pointer can find rows
    // beyond the edge.
    if (!GetClientRect().Contains(APoint) &&
        FNavigator->DragDrop()->State() != TVOZPlaylistViewDragDropHelper::dsDragging)
        return TVOZPlaylistViewHitCode::phcNone;
    const TPoint P = ClientToContent(APoint);
    // Starts at the first visible row and is not limited by the last one. Rows are sorted by Y, so
    // the first row that starts below the point ends the search.
    for (Integer I = std::max(FFirstVisible, 0); I < FRows->Count(); ++I) {
        TVOZPlaylistViewItem* Row = FRows->GetItem(I);
        if (Row->Origin().Y > P.Y) break;
        if (const TVOZPlaylistViewHitCode Code = Row->HitTest(P); Code != TVOZPlaylistViewHitCode::phcNone) {
            ARow = Row;
            return Code;
        }
    }
    return TVOZPlaylistViewHitCode::phcNone;
}

void TVOZPlaylistView::SetSelectionRect(const TRect& R)
{
    if (R == FSelectionRect) return;
    // Held in content coordinates, since PaintRows draws it while the origin is moved.
    FSelectionRect = R;
    Invalidate();
}

// ---- Model ----

TOVIXPlaylistStatistics TVOZPlaylistView::GetSummary()
{
    return FStorage ? FStorage->GetStatistics() : TOVIXPlaylistStatistics{};
}

bool TVOZPlaylistView::GetSelectedItems(TOVIXPlaylistItems*& AItems)
{
    if (!FStorage) return false;
    AItems = FStorage->GetSelectedItems();
    return true;
}

void TVOZPlaylistView::SetParentBackground(bool AValue)
{
    if (AValue == FParentBackground) return;
    FParentBackground = AValue;
    SetStyleFlag(TVOZControlStyleFlag::vcsNeedsBackground, AValue);
    Invalidate();
}

// ---- Events ----

void TVOZPlaylistView::DoCalloutClick(TVOZPlaylistViewCallout::TElement AElement)
{
    if (OnCalloutClick) OnCalloutClick(this, AElement);
}

void TVOZPlaylistView::DoItemDblClick(TOVIXPlaylistItem*)
{
    if (OnItemDblClick) OnItemDblClick(this);
}

void TVOZPlaylistView::DoShowInfo(TOVIXPlaylistItem* AItem)
{
    if (OnShowInfo) OnShowInfo(this, AItem);
}

void TVOZPlaylistView::DoUpdateStatistics()
{
    if (OnUpdateStatistics) OnUpdateStatistics(this);
}

void TVOZPlaylistView::DoGetDropToIndex(TZOLDropTarget* ASender, const TPoint& P,
                                        TOVIXPlaylistDropToPosition& APosition, bool& AAllow)
{
    if (OnGetDropToIndex) OnGetDropToIndex(ASender, P, APosition, AAllow);
}

void TVOZPlaylistView::StatisticsChanged()
{
    DoUpdateStatistics();
}

// ---- Notifications ----

void TVOZPlaylistView::UpdateLockChanged(TOVIXPlaylistStorage*)
{
    UpdateBusy();
}

void TVOZPlaylistView::StorageChanged(TOVIXPlaylistStorage*, Word AChanges, NativeInt)
{
    StorageChanged(AChanges);
}

void TVOZPlaylistView::StorageChanged(Word AChanges)
{
    if (FDestroying) return;
    // Done before the focus and visibility steps, which look up rows and would otherwise work with
    // the old ones.
    if ((AChanges & OVIXPlaylistChange::Structure) != 0) Changed(true);
    // Without the remaining duration on display, a change of the playing item does not count in
    // the mask tests below.
    if (!PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::ShowRemainingDuration))
        AChanges &= Word(~OVIXPlaylistChange::PlayingItem);
    if ((AChanges & 0x252) != 0) UpdateVisibleRange(vpcScroll);
    if ((AChanges & 0x4376) != 0) StatisticsChanged();
    if ((AChanges & OVIXPlaylistChange::Focus) != 0 && FStorage)
        FNavigator->SetFocusedRow(FRows->FindByData(FStorage->FocusedObject()), false);
    // Follows the focus step, so that it scrolls to the newly focused row.
    if ((AChanges & OVIXPlaylistChange::MakeVisible) != 0) MakeVisible(FNavigator->FocusedRow(), true);
    if ((AChanges & 0x3D6) != 0) Invalidate();
}

void TVOZPlaylistView::SettingsChanged(Byte AKinds)
{
    if ((AKinds & OVIXPlaylistChangedOption) != 0) StatisticsChanged();
    if ((AKinds & OVIXPlaylistChangedView) != 0) Changed(true);
    if ((AKinds & OVIXPlaylistChangedFormatting) != 0) Invalidate();
}

void TVOZPlaylistView::ControllerChanged(Byte AChanges)
{
    // The storage is switched first, so the steps after it work on the new one.
    if ((AChanges & 1) != 0) SetStorage(PlaylistController()->ActiveStorage());
    if ((AChanges & 4) != 0) PlayingItemChanged();
    if ((AChanges & 2) != 0) Changed(false);
}

bool TVOZPlaylistView::CanFollowPlayingItem()
{
    // Mode 1 never follows and mode 2 follows unless the context menu is open. In other modes the
    // view holds still while it is in use: the application is active, the view has focus, and the
    // pointer is over the rows or the menu is open.
    switch (PlaylistController()->FollowMode) {
    case 1:
        return false;
    case 2:
        return !FContextMenuShowing;
    default:
        return !(Application()->Active() && IsFocused() &&
                 (GetDisplayArea().Contains(GetCursorPos()) || FContextMenuShowing));
    }
}

void TVOZPlaylistView::PlayingItemChanged()
{
    if (CanFollowPlayingItem()) PlaylistController()->GoToPlayingItem();
    Invalidate();
}

void TVOZPlaylistView::FileChanged(const UnicodeString& AFileName, Byte, const UnicodeString&)
{
    // The task skips names found in the cache, so the old image has to go before a new one is
    // requested.
    FThumbnailCache->Remove(AFileName);
    Invalidate();
}

// ---- Album thumbnails ----

void TVOZPlaylistView::StartThumbnailFetching()
{
    // One task runs at a time, and none starts without visible rows or with an empty thumbnail
    // area in the item layout.
    if (FThumbnailTask != 0 || FFirstVisible < 0 || FItemViewInfo->Thumbnail.IsEmpty()) return;
    std::vector<TVOZPlaylistViewAlbumThumbnails::TEntry> Entries;
    for (Integer I = FFirstVisible; I <= FLastVisible; ++I)
        if (TOVIXPlaylistItem* Item = FRows->GetItem(I)->Item()) {
            // The task gets its own copy of the file data, as it works on another thread while the
            // playlist items may change or be deleted.
            std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
            Info->Assign(Item);
            Entries.push_back({Item->GetFileName(), std::move(Info)});
        }
    const TSize Size(FItemViewInfo->Thumbnail.Width(), FItemViewInfo->Thumbnail.Height());
    FThumbnailTask = TaskDispatcher().Run(TVOZPlaylistViewAlbumThumbnails::Create(
        this, Size, std::move(Entries), FFirstVisible, ++FThumbnailGeneration));
}

void TVOZPlaylistView::CancelThumbnailFetching(Cardinal ATimeout)
{
    if (FThumbnailTask == 0) return;
    // After a timeout the handle is kept, which stops StartThumbnailFetching from running a second
    // task beside the first. ThumbnailTaskEnded clears it later.
    if (TaskDispatcher().Cancel(FThumbnailTask, ATimeout) != TWaitResult::wrTimeout) FThumbnailTask = 0;
}

void TVOZPlaylistView::ThumbnailTaskEnded(Integer AGeneration, bool AMoved)
{
    // Drops late reports: one from generation 4 is ignored once 5 has started, and a handle of 0
    // means the task was already canceled.
    if (AGeneration != FThumbnailGeneration || FThumbnailTask == 0) return;
    FThumbnailTask = 0;
    if (AMoved) StartThumbnailFetching();
}

void TVOZPlaylistView::ThumbnailsArrived()
{
    Invalidate();
}

// ---- Control ----

void TVOZPlaylistView::ResourcesChanged(TObject*)
{
    // The painter is reset first because Changed reads its offsets when it places the rows.
    FPainter->Reset();
    Changed(true);
}

void TVOZPlaylistView::BoundsChanged()
{
    TImplements::BoundsChanged();
    // Rows are kept; the visible range, the view infos and the scroll limit are brought in line
    // with the new size.
    Changed(false);
}

void TVOZPlaylistView::DpiChanged()
{
    TImplements::DpiChanged();
    FResources->Changed();
}

void TVOZPlaylistView::DoResourceChanged()
{
    TImplements::DoResourceChanged();
    FResources->Changed();
}

TVOZMouseButtons TVOZPlaylistView::GetMouseButtons()
{
    return 7;
}

void TVOZPlaylistView::MouseWheel(TShiftState AShift, bool AUp)
{
    if (!FBusy) FNavigator->MouseWheel(!AUp, AShift);
}

void TVOZPlaylistView::KeyChar(Char AChar)
{
    TImplements::KeyChar(AChar);
    if (!FBusy) FNavigator->KeyChar(AChar);
}

void TVOZPlaylistView::KeyDown(Word& AKey, TShiftState AShift)
{
    TImplements::KeyDown(AKey, AShift);
    if (!FBusy) FNavigator->KeyDown(AKey, AShift);
}

void TVOZPlaylistView::KeyUp(Word& AKey, TShiftState AShift)
{
    TImplements::KeyUp(AKey, AShift);
    if (!FBusy) FNavigator->KeyUp(AKey, AShift);
}

bool TVOZPlaylistView::WantKey(Word AKey, TShiftState AShift)
{
    return !FBusy && FNavigator->WantKey(AKey, AShift);
}

void TVOZPlaylistView::MouseDown(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    if (FBusy) return;
    FNavigator->MouseDown(AButton, AShift, APoint);
    TImplements::MouseDown(AButton, AShift, APoint);
}

void TVOZPlaylistView::MouseMove(TShiftState AShift, const TPoint& APoint)
{
    if (FBusy) return;
    TImplements::MouseMove(AShift, APoint);
    FNavigator->MouseMove(AShift, APoint);
}

void TVOZPlaylistView::MouseUp(TMouseButton AButton, TShiftState AShift, const TPoint& APoint)
{
    if (FBusy) return;
    TImplements::MouseUp(AButton, AShift, APoint);
    FNavigator->MouseUp(AButton, AShift, APoint);
}

void TVOZPlaylistView::MouseHover(bool AEntered)
{
    TImplements::MouseHover(AEntered);
    if (!AEntered && !FBusy) FNavigator->MouseLeave();
}

void TVOZPlaylistView::Gesture(const TGestureEventInfo& AInfo, bool& AHandled)
{
    if (FBusy) return;
    FNavigator->Gesture(AInfo);
    AHandled = true;
}

void TVOZPlaylistView::FocusChanged()
{
    TVOZControl::FocusChanged();
    Invalidate();
}

void TVOZPlaylistView::GetGestureOptions(TInteractiveGestures& AGestures, TInteractiveGestureOptions& AOptions)
{
    AGestures = {TInteractiveGesture::igPan};
    AOptions = {TInteractiveGestureOption::igoPanSingleFingerVertical, TInteractiveGestureOption::igoPanInertia};
}

void TVOZPlaylistView::GetHint(TVOZHintData& AData, const TPoint& APoint)
{
    if (!FBusy) TVOZPlaylistViewHintWindow::GetHint(this, AData, APoint);
}

bool TVOZPlaylistView::HasContextMenu(TMouseButton AButton)
{
    return AButton == TMouseButton::mbRight;
}

void TVOZPlaylistView::ShowContextMenu(TMouseButton AButton, const TPoint& APoint)
{
    FContextMenuShowing = true;
    try {
        TImplements::ShowContextMenu(AButton, APoint);
    } catch (...) {
        // CanFollowPlayingItem reads this flag, so it must be cleared on failure too; left set, it
        // would stop mode 2 from following the playing item.
        FContextMenuShowing = false;
        throw;
    }
    FContextMenuShowing = false;
}

// ---- Drop target ----

void TVOZPlaylistView::DragDrop(TZOLDropTarget* AData, const TPoint& APoint)
{
    FNavigator->Drop(AData, APoint);
}

void TVOZPlaylistView::DragEnter(TZOLDropTarget*)
{
    FNavigator->DragEnter();
}

void TVOZPlaylistView::DragLeave(TZOLDropTarget*)
{
    FNavigator->DragLeave();
}

void TVOZPlaylistView::DragOver(TZOLDropTarget*, TShiftState AKeyState, const TPoint& APoint, TZOLDropAction& AEffect,
                                bool& AAccept)
{
    FNavigator->DragOver(APoint, AKeyState, AAccept);
    // A refused drag leaves the effect as the caller passed it.
    if (AAccept) AEffect = TZOLDropAction::daCopy;
}

// ---- Painting ----

void TVOZPlaylistView::Paint(TVOZRenderBuffer* ARenderer)
{
    const TRect Client = GetClientRect();
    FPainter->DrawBackground(ARenderer, Client);
    // Rows are not touched while the storage is updating; a message takes their place.
    if (FBusy)
        FPainter->DrawMessage(ARenderer, Client, LangGetMsg(MessageBusy), false);
    else
        PaintRows(ARenderer);
    FPainter->DrawOverlay(ARenderer, Client);
}

void TVOZPlaylistView::PaintRows(TVOZRenderBuffer* ARenderer)
{
    const TRect Area = GetDisplayArea();
    TVOZSavedClip Clip;
    if (!ARenderer->IntersectClip(Area, Clip)) return;
    // From here rows draw in content coordinates. With the area at 24 and the viewport at 100 the
    // shift is -76, so a row at 130 appears at 54.
    const TPoint Origin = ARenderer->MoveOrigin(Area.Left - FViewport.X, Area.Top - FViewport.Y);
    FPainter->DrawContentBackground(ARenderer);
    if (FFirstVisible < 0) {
        // Restored before the message, which is placed in client coordinates and would otherwise
        // be shifted and clipped like a row.
        ARenderer->RestoreOrigin(Origin);
        ARenderer->RestoreClip(Clip);
        if (IsSearchActive() && FStorage->GetCount() > 0)
            FPainter->DrawMessage(ARenderer, GetClientRect(), LangGetMsg(MessageNoMatch), true);
        return;
    }
    for (Integer I = FFirstVisible; I <= FLastVisible; ++I) {
        TVOZPlaylistViewItem* Row = FRows->GetItem(I);
        if (ARenderer->RectVisible(Row->Bounds())) Row->Draw(ARenderer, I);
    }
    FPainter->DrawSelectionRect(ARenderer, FSelectionRect);
    ARenderer->RestoreOrigin(Origin);
    ARenderer->RestoreClip(Clip);
}
