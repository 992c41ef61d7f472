/*
 * Changes what a playlist holds and in which order: adding, deleting, moving, sorting, shuffling,
 * grouping and merging with an outside file list. Edits run between BeginAction and EndAction,
 * usually carrying a focus state across the change. Deletions funnel into DeleteItems and sorts
 * into DoSort, which runs inside ExecuteReorder. The item list and the groups describe the same
 * items, so after a change in the groups ItemsFromGroups must write their order back to the list.
 * BatchCount is shared by many of these paths: above zero, MarkManualOrder does nothing, so the
 * program's own changes do not pass for the user's.
 */
#include "OVIX.Playlists.Storage.h"
#include "OVIX.Playlists.Storage.Helpers.h"

#include "OVIX.FileManager.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FilesRemover.h"

#include "ZOL.Threading.Sorting.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

namespace Kind = OVIXPlaylistChange;
using namespace OVIXPlaylistState;
using enum TQUDFileInfoFormatStringOption;

// Single bits of the grouping setting. Regroup looks at GroupedByKey only once Grouped is set,
// while ApplyAccordion tests Accordion by itself.
constexpr Cardinal Grouped = 2;
constexpr Cardinal GroupedByKey = 2048;
constexpr Cardinal Accordion = 4096;

// The file manager's answers; without one, names as they are and the disk's.
[[nodiscard]] UnicodeString RealFileName(const UnicodeString& AFileName)
{
    TOVIXFileManager* Manager = FileManagerOrNil();
    return Manager ? Manager->GetRealFileName(AFileName) : AFileName;
}

[[nodiscard]] bool IsFilePresent(const UnicodeString& AFileName)
{
    TOVIXFileManager* Manager = FileManagerOrNil();
    return Manager ? Manager->FileExists(AFileName) : zoFileExists(AFileName);
}

// -1 when the size is not known.
[[nodiscard]] Int64 FileSizeOf(const UnicodeString& AFileName)
{
    TOVIXFileManager* Manager = FileManagerOrNil();
    if (Manager) return Manager->GetFileSize(AFileName);
    // -1 keeps a missing file apart from an empty one of 0 bytes; UpdateItemInfo compares sizes
    // only from 0 up.
    return zoFileExists(AFileName) ? zoFileSize(AFileName) : -1;
}

// Null when nothing is attached at the index or the attached object is not file info. AddItem and
// UpdateItemInfo both take null as "nothing known".
[[nodiscard]] TInterfacePtr<IQUDFileInfo> FileInfoOf(const TZOLStringList* AFiles, Integer AIndex)
{
    TInterfacePtr<IQUDFileInfo> Info;
    if (TInterfacePtr<IInterface> Attached = AFiles->GetInterface(AIndex)) (void)Supports(Attached.get(), Info);
    return Info;
}

// The list's comparer for the sorter's worker threads: the sign of the item comparer, ties by SortIndex,
// so that a comparer that contradicts itself still leaves every item in the list.
class TItemListComparer final : public TImplements<TZOLUnknownObject, IComparer<void*>>
{
    RTL_CLASS_INLINE(TItemListComparer, TZOLUnknownObject)
public:
    TItemListComparer(const TOVIXPlaylistStorage::TItemComparer& AComparer, bool ADescending)
        : FComparer(AComparer), FDescending(ADescending)
    {}

    Integer Compare(void* const& ALeft, void* const& ARight) override
    {
        auto* A = static_cast<TOVIXPlaylistItem*>(ALeft);
        auto* B = static_cast<TOVIXPlaylistItem*>(ARight);
        // An item equals itself whatever the comparer says: the partitioning relies on it.
        if (A == B) return 0;
        // Clamped so that the negation below cannot overflow: a comparer may answer 7 or the
        // lowest integer, and only 1 or -1 is left. Without a comparer each pair is a tie.
        Integer Result = FComparer ? std::clamp(FComparer(A, B), -1, 1) : 0;
        if (Result == 0) Result = A->SortIndex < B->SortIndex ? -1 : A->SortIndex > B->SortIndex ? 1 : 0;
        // The tie-break is negated too, so equal items also come out reversed. ReverseOrder relies
        // on this: with no comparer, SortIndex 0, 1, 2 becomes 2, 1, 0.
        return FDescending ? -Result : Result;
    }

private:
    // Only a reference, so the comparer given must outlive this object; DoSort keeps both alive
    // for the length of the sort.
    const TOVIXPlaylistStorage::TItemComparer& FComparer;
    bool FDescending;
};

} // namespace

// ---- Adding ----

TOVIXPlaylistItem* TOVIXPlaylistStorage::AddItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo,
                                                 Integer AIndex)
{
    TOVIXPlaylistItem* Item = TOVIXPlaylistItem::Create(this);
    Item->BeginUpdate();
    if (AFileInfo) Item->Assign(AFileInfo->GetData());
    // Set after Assign, so the name passed in stands whatever the file info carries. The update
    // bracket makes both one change.
    Item->SetFileName(AFileName);
    Item->EndUpdate();
    // Placing an item anywhere but by Append counts as the user's order. AppendToo counts as well,
    // although it lands in the same spot.
    if (AIndex != OVIXPlaylistInsert::Append) MarkManualOrder();
    Integer Index;
    // Both ends are open to an insertion: with 3 items Random draws from 0 to 3, and a plain index
    // of 10 is clamped to 3.
    if (AIndex == OVIXPlaylistInsert::Append || AIndex == OVIXPlaylistInsert::AppendToo)
        Index = GetCount();
    else if (AIndex == OVIXPlaylistInsert::Random)
        Index = std::uniform_int_distribution<Integer>(0, GetCount())(OVIXPlaylistRandom());
    else
        Index = std::clamp(AIndex, 0, GetCount());
    FItems->Insert(Index, Item);
    return Item;
}

// A manual change ends the rule of the sorting template and sets the flag by which
// SyncFromFileList later decides to keep the order. Callers that must not cause this raise
// BatchCount first.
void TOVIXPlaylistStorage::MarkManualOrder()
{
    if (BatchCount > 0) return;
    SortingTemplate.clear();
    UserReordered = true;
}

// True means that the work was accepted. Without the Synchronously flag the items arrive later,
// from the task, so the caller must not expect them in the list on return.
bool TOVIXPlaylistStorage::AddFiles(TZOLStringList* AFiles, Byte AFlags, Integer AInsertIndex, Integer APlayIndex)
{
    if (!CanEdit() || !AFiles || AFiles->Count() == 0) return false;
    // A copy, since the sort below would otherwise reorder the caller's own list.
    std::unique_ptr<TZOLStringList> Files(AFiles->Clone());
    // The check for an empty list above keeps the upper bound at 0 or more, as std::clamp needs.
    APlayIndex = std::clamp(APlayIndex, 0, Files->Count() - 1);
    const UnicodeString PlayName = Files->GetString(APlayIndex);
    if (AFlags & OVIXPlaylistAdd::Sort) {
        Files->SortLogical();
        // Sorting moves the file to play, so it is found again by name: for "b", "a" and index 0,
        // "b" is at index 1 after the sort.
        APlayIndex = Files->IndexOf(PlayName);
    }
    const std::unique_ptr<TOVIXFileManagerExpandAttributes> Attributes(TOVIXFileManagerExpandAttributes::Create());
    Attributes->SetValue(u"ScanForExts", FileManager()->KnownFormats()->GetExtensions(
                                             TOVIXFileManagerKnownFormats::FlagsToMask(3)));
    Attributes->SetValue(u"SortChildren", (AFlags & OVIXPlaylistAdd::Sort) != 0);
    Attributes->SetValue(u"Recursive", (AFlags & OVIXPlaylistAdd::Recursive) != 0);
    if (AFlags & OVIXPlaylistAdd::Synchronously) {
        const std::unique_ptr<TZOLStringList> Expanded(TZOLStringList::Create());
        const TInterfacePtr<IOVIXFileManagerFilesReceiver> Receiver(
            TOVIXPlaylistStorageFileAddingHelper::Create(Expanded.get()));
        bool Cancel = false;
        FileManager()->ExpandFiles(Files.get(), Receiver.get(), Attributes.get(), Cancel);
        // Expanding can put many files in the place of one entry, so the index is looked up once
        // more. If the chosen name was a folder and is gone from the result, IndexOf gives -1 and
        // the first file is taken.
        return AddFilesCore(Expanded.get(), AFlags, AInsertIndex, std::max(Expanded->IndexOf(PlayName), 0));
    }
    (void)TaskDispatcher().Run(TOVIXPlaylistStorageAsyncFileAddingTask::Create(
        this, Files.get(), AInsertIndex, APlayIndex, Attributes.get(), AFlags));
    return true;
}

bool TOVIXPlaylistStorage::AddFilesCore(TZOLStringList* AFiles, Byte AFlags, Integer AInsertIndex, Integer APlayIndex)
{
    if (!CanEdit() || !AFiles || AFiles->Count() == 0) return false;
    // Declared outside the condition because AFiles points into it until the end of the method.
    // With automatic sorting on, this sort is skipped and ResortIfNeeded at the end applies the
    // template.
    std::unique_ptr<TZOLStringList> Sorted;
    if ((AFlags & OVIXPlaylistAdd::Sort) &&
        !PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AutoSortPlaylists)) {
        Sorted.reset(AFiles->Clone());
        Sorted->SortLogical();
        AFiles = Sorted.get();
    }
    // Must be read before the loop adds anything; it decides at the end what is played.
    const bool HadItems = GetCount() > 0;
    BeginAction();
    // Has to come before BatchCount goes up: within the batch the same call made by AddItem has no
    // effect.
    if (AInsertIndex != OVIXPlaylistInsert::Append) MarkManualOrder();
    std::unique_ptr<TOVIXPlaylistItems> Queued(
        (AFlags & OVIXPlaylistAdd::ToQueue) ? TOVIXPlaylistItems::Create(false) : nullptr);
    ++BatchCount;
    TOVIXPlaylistFocusState Focus;
    SaveFocus(Focus);
    TOVIXPlaylistItem* Target = nullptr;
    // Reaches 0 at the file to play: from 2 it runs 2, 1, 0 and hits the third file. A negative
    // start never gets there, so no target is chosen.
    Integer Countdown = APlayIndex;
    for (Integer I = 0; I < AFiles->Count(); ++I, --Countdown) {
        const UnicodeString Name = AFiles->GetString(I);
        TOVIXPlaylistItem* Item = nullptr;
        // With NoDuplicates an item already in the list stands in for the file; it is not moved,
        // but it can still be queued and become the target.
        if (!(AFlags & OVIXPlaylistAdd::NoDuplicates) || !FItems->FindItemByFileName(Name, Item))
            Item = AddItem(Name, FileInfoOf(AFiles, I).get(), AInsertIndex);
        if (Queued) Queued->Add(Item);
        if (Countdown == 0) Target = Item;
        // An explicit position moves on with the files, so three files put at 5 go to 5, 6 and 7;
        // a fixed position would reverse them. Negative values are left as they are.
        if (AInsertIndex >= 0) ++AInsertIndex;
    }
    if (Queued) FManager->QueueAdd(Queued.get());
    UpdateAutoName();
    AddState(ScanNeeded);
    RestoreFocus(Focus);
    --BatchCount;
    if ((AFlags & OVIXPlaylistAdd::MakeCurrent) && Target) Target->MakeCurrent(true);
    // Target is a pointer and not an index, so it still means the same item after this sort has
    // moved it.
    ResortIfNeeded();
    EndAction();
    if (AFlags & OVIXPlaylistAdd::Play) {
        // Without MakeCurrent, a list that was empty before is handed to the manager as a whole
        // instead of one chosen item. Playback waits until EndAction has closed the change.
        if ((AFlags & OVIXPlaylistAdd::MakeCurrent) || HadItems) {
            if (Target) FManager->Play(Target);
        } else {
            FManager->Play(this);
        }
    }
    return true;
}

// ---- Deleting ----

bool TOVIXPlaylistStorage::ConfirmFilesDeletion(TZOLStringList* AFiles)
{
    return TOVIXFilesRemoverTool::ConfirmDeletion(AFiles, nullptr);
}

void TOVIXPlaylistStorage::RemoveFiles(TZOLStringList* AFiles)
{
    TOVIXFilesRemoverTool::Delete(AFiles);
}

// The objects in AItems tell which items leave the list; its strings tell which files go from the
// disk, unless AFilesForRemoval names others. Whether the list may be changed is settled by the
// callers.
void TOVIXPlaylistStorage::DeleteItems(TZOLStringList* AItems, bool APhysically, std::optional<bool> AConfirm,
                                       TZOLStringList* AFilesForRemoval)
{
    if (!AItems || AItems->Count() == 0) return;
    TZOLStringList* Files = AFilesForRemoval ? AFilesForRemoval : AItems;
    // Asked before anything is touched, so a refusal leaves list and disk as they were. Without a
    // value in AConfirm the manager's setting decides, and a purely logical deletion never asks.
    if (APhysically && AConfirm.value_or(FManager->ConfirmFileDeletion) && !ConfirmFilesDeletion(Files)) return;
    ++BatchCount;
    TOVIXPlaylistFocusState Focus;
    BeginAction(&Focus);
    bool PlayNext = false;
    // The manager hears of the playing item while it is still in the list, and answers through
    // PlayNext whether playback should go on afterwards.
    if (TOVIXPlaylistItem* Playing = GetPlayingItem(); Playing && AItems->IndexOfObject(Playing) >= 0)
        FManager->PlayingItemDeleting(APhysically, Playing, PlayNext);
    for (Integer I = AItems->Count() - 1; I >= 0; --I) {
        auto* Item = dynamic_cast<TOVIXPlaylistItem*>(AItems->GetObject(I));
        // Looked up anew for each item, because earlier deletions shift the positions. Null
        // objects and items of another storage give -1 and are passed over.
        const Integer Index = Item && Item->Storage() == this ? FItems->IndexOf(Item) : -1;
        if (Index < 0) continue;
        // The item leaves the queue as it goes.
        FItems->Delete(Index);
        // Keeps the focus on the same item: with the focus at 5, deleting 2 makes it 4. If 5
        // itself goes, the index stays and now means the item that followed.
        if (Index < Focus.Index) --Focus.Index;
    }
    if (APhysically) RemoveFiles(Files);
    EndAction(&Focus);
    --BatchCount;
    // Waits until the action is closed and the batch count is back, so playback starts on the
    // finished list.
    if (PlayNext && GetCount() > 0) FManager->PlayAfterDeletion(this);
    UpdateAutoName();
}

void TOVIXPlaylistStorage::DeleteByFilter(const std::function<bool(TOVIXPlaylistItem*)>& AFilter, bool APhysically,
                                          std::optional<bool> AConfirm)
{
    if (!CanModify(APhysically)) return;
    EnsureLoaded();
    // The matches are gathered first, since deleting during the walk would shift the indexes under
    // it.
    const std::unique_ptr<TZOLStringList> Items(FilterToList(AFilter));
    DeleteItems(Items.get(), APhysically, AConfirm);
}

void TOVIXPlaylistStorage::DeleteSelected(bool APhysically)
{
    DeleteByFilter(&TOVIXPlaylistItemsFilter::IsSelected, APhysically, std::nullopt);
}

void TOVIXPlaylistStorage::DeleteItem(TOVIXPlaylistItem* AItem, bool APhysically)
{
    if (!CanModify(APhysically) || !AItem || AItem->Storage() != this || FItems->IndexOf(AItem) < 0) return;
    const std::unique_ptr<TZOLStringList> Items(TZOLStringList::Create());
    Items->Add(AItem->GetFileName(), AItem);
    DeleteItems(Items.get(), APhysically, std::nullopt);
}

void TOVIXPlaylistStorage::Clear()
{
    if (!CanEdit()) return;
    TOVIXPlaylistFocusState Focus;
    BeginAction(&Focus);
    ClearContent();
    EndAction(&Focus);
}

// Serves LoadFromFile as well as Clear, so the test of CanEdit is left to Clear.
void TOVIXPlaylistStorage::ClearContent()
{
    // While the storage dies nobody is told of the focus any more.
    const bool Telling = !HasState(Destroying);
    TOVIXPlaylistFocusState Focus;
    if (Telling) SaveFocus(Focus);
    StopScan();
    FState |= Clearing;
    // The answer about going on is ignored, as no item will be left to play.
    if (TOVIXPlaylistItem* Playing = GetPlayingItem()) {
        bool Ignored = false;
        FManager->PlayingItemDeleting(false, Playing, Ignored);
    }
    // Queue, focus and groups refer to the items, so they let go before the items themselves are
    // cleared.
    FManager->QueueRemoveStorage(this);
    FFocusedObject = nullptr;
    FGroups->Clear();
    FItems->Clear();
    // An empty list has no order worth keeping, so the next sync may follow the file list again.
    UserReordered = false;
    // The complement is computed as an int, hence the cast back to the width of the state field.
    FState &= Word(~Clearing);
    if (!Telling) return;
    UpdateAutoName();
    RestoreFocus(Focus);
}

// ---- Moving and sorting ----

void TOVIXPlaylistStorage::MoveItem(TOVIXPlaylistItem* AItem, Integer AIndex)
{
    // The test for an empty list also keeps the clamp below from getting an upper bound of -1.
    if (!CanEdit() || GetCount() == 0) return;
    AIndex = std::clamp(AIndex, 0, GetCount() - 1);
    const Integer Current = AItem ? FItems->IndexOf(AItem) : -1;
    if (Current < 0 || Current == AIndex) return;
    TOVIXPlaylistFocusState Focus;
    BeginAction(&Focus);
    FItems->MoveItem(Current, AIndex);
    EndAction(&Focus);
}

void TOVIXPlaylistStorage::MoveItems(Integer AIndex, TOVIXPlaylistItems* AItems)
{
    // AIndex is a gap in the order before the move, so the item count itself is valid and means
    // the end.
    if (!CanEdit() || !AItems || AIndex < 0 || AIndex > GetCount()) return;
    TOVIXPlaylistFocusState Focus;
    BeginAction(&Focus);
    MarkManualOrder();
    // Takes in only items of this list, and each of them once. A foreign or repeated item would
    // make Order longer than the list, and the copy below would write past its end.
    std::unordered_set<void*> Moved;
    std::vector<void*> Block;
    for (Integer I = 0; I < AItems->Count(); ++I)
        if (void* Item = AItems->GetItem(I); FItems->IndexOf(Item) >= 0 && Moved.insert(Item).second)
            Block.push_back(Item);
    std::vector<void*> Order;
    Order.reserve(size_t(GetCount()));
    // Counts the staying items in front of the gap. For A B C D with A and C moved to 3, only B
    // counts, so the block goes in at 1 and the result is B A C D.
    size_t Before = 0;
    for (Integer I = 0; I < GetCount(); ++I)
        if (void* Item = FItems->Get(I); !Moved.contains(Item)) {
            if (I < AIndex) ++Before;
            Order.push_back(Item);
        }
    Order.insert(Order.begin() + std::ptrdiff_t(Before), Block.begin(), Block.end());
    std::copy(Order.begin(), Order.end(), FItems->List());
    // The copy above wrote straight into the list's storage, so the change has to be announced by
    // hand.
    ItemsChanged(FItems);
    Changed(Kind::Structure);
    EndAction(&Focus);
}

void TOVIXPlaylistStorage::MoveSelection(Integer ADelta)
{
    if (!CanEdit() || ADelta == 0) return;
    ExecuteReorder([this, ADelta] {
        // Starts at the end the items move towards. With 1 and 2 selected and a delta of 1, item 2
        // goes to 3 first and then 1 to 2; the other way round, the moved item would be met again.
        const Integer Step = ADelta > 0 ? -1 : 1;
        for (Integer I = ADelta > 0 ? GetCount() - 1 : 0; IsValidIndex(I); I += Step) {
            TOVIXPlaylistItem* Item = GetItem(I);
            if (!Item->IsSelected()) continue;
            // The outermost selected item is met first. If it has no room nothing has moved yet,
            // so the selection stops at the edge without closing its gaps.
            if (!IsValidIndex(I + ADelta)) break;
            MoveItem(Item, I + ADelta);
        }
    });
}

// The common frame of reorderings. AReorder may write to the list directly, because the notice is
// given here afterwards, and the groups are marked for rebuilding since runs of equal keys depend
// on the order.
void TOVIXPlaylistStorage::ExecuteReorder(const std::function<void()>& AReorder)
{
    TOVIXPlaylistFocusState Focus;
    BeginAction(&Focus);
    MarkManualOrder();
    AReorder();
    ItemsChanged(FItems);
    AddState(RegroupNeeded);
    EndAction(&Focus);
}

void TOVIXPlaylistStorage::Sort(const TItemComparer& AComparer)
{
    if (CanEdit()) DoSort(AComparer, false, false);
}

void TOVIXPlaylistStorage::DoSort(const TItemComparer& AComparer, bool ADescending, bool AMultithreaded)
{
    ExecuteReorder([&] {
        // Numbers the present positions before sorting; the comparer uses them for ties, so equal
        // items keep their order in an ascending sort.
        for (Integer I = 0; I < GetCount(); ++I)
            GetItem(I)->SortIndex = I;
        TItemListComparer Comparer(AComparer, ADescending);
        TZOLMultithreadedListSorter::Sort(FItems->List(), GetCount(), &Comparer, AMultithreaded);
    });
}

void TOVIXPlaylistStorage::SortByTemplate(const UnicodeString& ATemplate)
{
    if (FReadOnly) return;
    TOVIXPlaylistFocusState Focus;
    BeginAction(&Focus);
    // The preimage holds a template of its own, so both are set together. An empty template is
    // stored too, but leaves the order alone.
    if (FPreimage) FPreimage->SortingTemplate = ATemplate;
    SortingTemplate = ATemplate;
    ResortByTemplate();
    EndAction(&Focus);
}

void TOVIXPlaylistStorage::ResortByTemplate()
{
    if (SortingTemplate.empty()) return;
    // Without the raised count, MarkManualOrder inside ExecuteReorder would clear the very
    // template that is being applied.
    ++BatchCount;
    TOVIXPlaylistStorageSortByTemplateHelper Helper(SortingTemplate);
    // The keys are prepared before the sort, as its comparisons may run on several threads.
    Helper.CacheKeys(this);
    DoSort([&Helper](TOVIXPlaylistItem* A, TOVIXPlaylistItem* B) { return Helper.Compare(A, B); }, false, true);
    // The order now follows the template, so it no longer counts as arranged by the user.
    UserReordered = false;
    --BatchCount;
}

void TOVIXPlaylistStorage::ResortIfNeeded()
{
    if (HasPreimage() || PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AutoSortPlaylists))
        ResortByTemplate();
}

void TOVIXPlaylistStorage::ReverseOrder()
{
    // A copy, so SortingTemplate stays untouched if it cannot be inverted. A list with a template
    // is re-sorted by the inverse and keeps a valid template; otherwise the positions are simply
    // turned round.
    UnicodeString Template = SortingTemplate;
    if (InvertTemplate(Template))
        SortByTemplate(Template);
    else if (CanEdit())
        DoSort(nullptr, true, true);
}

void TOVIXPlaylistStorage::ShuffleItems(TZOLList* AList) const
{
    void** Items = AList->List();
    for (Integer I = 0; I + 1 < AList->Count(); ++I)
        std::swap(Items[I], Items[std::uniform_int_distribution<Integer>(I, AList->Count() - 1)(OVIXPlaylistRandom())]);
}

void TOVIXPlaylistStorage::Shuffle(Byte AMode)
{
    if (!CanEdit()) return;
    ExecuteReorder([this, AMode] {
        const bool Grouping = FSettings->GetGroupingFlag(Grouped);
        // Modes 1 to 3 are two bits: 1 shuffles the groups, 2 the items within each group, 3 does
        // both. Without grouping they leave the items where they are.
        switch (AMode) {
        case 1:
        case 2:
        case 3:
            if (!Grouping) return;
            if (AMode & 1) ShuffleItems(FGroups);
            if (AMode & 2)
                for (Integer I = 0; I < FGroups->Count(); ++I)
                    ShuffleItems(FGroups->GetItem(I)->Items());
            // So far only the groups and their member lists have changed; this carries their order
            // into the item list.
            ItemsFromGroups();
            return;
        default:
            ShuffleItems(FItems);
        }
    });
}

// ---- Groups ----

void TOVIXPlaylistStorage::Regroup()
{
    BeginUpdate();
    if (!FSettings->GetGroupingFlag(Grouped))
        FGroups->Clear();
    else if (FSettings->GetGroupingFlag(GroupedByKey))
        GroupByKey();
    else
        GroupByRuns();
    // Comes after the rebuilding, because new groups arrive with their own expanded state.
    ApplyAccordion();
    Changed(Kind::Structure);
    EndUpdate();
}

void TOVIXPlaylistStorage::GroupByRuns()
{
    // The old group of each item has to be noted before the groups are emptied, so that its
    // expanded state can be passed on below.
    std::vector<TOVIXPlaylistGroup*> Previous(static_cast<size_t>(GetCount()));
    for (Integer I = 0; I < GetCount(); ++I)
        Previous[size_t(I)] = GetItem(I)->Group();
    for (Integer I = 0; I < FGroups->Count(); ++I)
        FGroups->GetItem(I)->ClearItems();
    TOVIXPlaylistItemTemplate Template(FSettings->GetGroupFormatLine(), {fsoReadableValues});
    TOVIXPlaylistGroup* Current = nullptr;
    for (Integer I = 0; I < GetCount(); ++I) {
        TOVIXPlaylistItem* Item = GetItem(I);
        const UnicodeString Key = Template.Format(Item);
        // A new group starts wherever the key differs from the one before, so keys A A B A give
        // three groups, two of them named A.
        if (!Current || !zoSameText(Current->Name, Key)) {
            Current = FGroups->Add(Key);
            if (const TOVIXPlaylistGroup* Old = Previous[size_t(I)]; Old && zoSameText(Old->Name, Key))
                Current->SetExpanded(Old->Expanded());
        }
        Item->SetGroup(Current);
    }
    FGroups->Pack();
}

// Gives one group per key however scattered its items are: keys A A B A end as A with three items
// and B with one, and the list is reordered to match. Existing groups are reused, which keeps
// their expanded state.
void TOVIXPlaylistStorage::GroupByKey()
{
    for (Integer I = 0; I < FGroups->Count(); ++I)
        FGroups->GetItem(I)->ClearItems();
    // The groups by name hash; FindOrAdd walks them all.
    std::unordered_multimap<Cardinal, TOVIXPlaylistGroup*> ByHash;
    for (Integer I = 0; I < FGroups->Count(); ++I)
        ByHash.emplace(FGroups->GetItem(I)->NameHash, FGroups->GetItem(I));
    TOVIXPlaylistItemTemplate Template(FSettings->GetGroupFormatLine(), {fsoReadableValues});
    for (Integer I = 0; I < GetCount(); ++I) {
        TOVIXPlaylistItem* Item = GetItem(I);
        const UnicodeString Key = Template.Format(Item);
        const Cardinal Hash = TOVIXPlaylistGroups::HashName(Key);
        TOVIXPlaylistGroup* Group = nullptr;
        // The hash only narrows the search. Different names may share one, so the text decides.
        for (auto [Walk, End] = ByHash.equal_range(Hash); Walk != End && !Group; ++Walk)
            if (zoSameText(Walk->second->Name, Key)) Group = Walk->second;
        // Entered into the map at once, so that the next item with this key finds the new group.
        if (!Group) Group = ByHash.emplace(Hash, FGroups->Add(Key, Hash))->second;
        Item->SetGroup(Group);
    }
    FGroups->Pack();
    ItemsFromGroups();
}

void TOVIXPlaylistStorage::ItemsFromGroups()
{
    if (!FSettings->GetGroupingFlag(Grouped)) return;
    std::vector<void*> Order;
    Order.reserve(size_t(GetCount()));
    for (Integer G = 0; G < FGroups->Count(); ++G) {
        TOVIXPlaylistItems* Members = FGroups->GetItem(G)->Items();
        Order.insert(Order.end(), Members->List(), Members->List() + Members->Count());
    }
    // An item without a group is kept, after the grouped ones.
    for (Integer I = 0; I < GetCount(); ++I)
        if (!GetItem(I)->Group()) Order.push_back(GetItem(I));
    // A different count means that the groups do not cover the list exactly. Copying would then
    // lose items or overrun the list, so the order is left alone.
    if (Order.size() != size_t(GetCount())) return;
    std::copy(Order.begin(), Order.end(), FItems->List());
    for (Integer G = 0; G < FGroups->Count(); ++G)
        FGroups->GetItem(G)->ResetFirstIndex();
    ItemsChanged(FItems);
}

// With a group given, the members of other groups of the same name join it; with null, GroupByKey
// merges the equal names throughout the list.
void TOVIXPlaylistStorage::MergeGroups(TOVIXPlaylistGroup* AGroup)
{
    if (!CanEdit() || (AGroup && FGroups->IndexOf(AGroup) < 0)) return;
    BeginAction();
    if (AGroup) {
        bool Moved = false;
        for (Integer G = 0; G < FGroups->Count(); ++G) {
            TOVIXPlaylistGroup* Other = FGroups->GetItem(G);
            if (Other == AGroup || !zoSameText(Other->Name, AGroup->Name)) continue;
            // Copied first, since SetGroup changes the membership that is being walked.
            std::vector<TOVIXPlaylistItem*> Members;
            for (Integer I = 0; I < Other->Items()->Count(); ++I)
                Members.push_back(Other->Items()->GetItem(I));
            for (TOVIXPlaylistItem* Item : Members)
                Item->SetGroup(AGroup);
            Moved = Moved || !Members.empty();
        }
        if (Moved) {
            FGroups->Pack();
            ItemsFromGroups();
        }
    } else {
        GroupByKey();
    }
    ApplyAccordion();
    EndAction();
}

void TOVIXPlaylistStorage::ApplyAccordion()
{
    if (!FSettings->GetGroupingFlag(Accordion)) return;
    BeginUpdate();
    // The group opened last by hand goes before that of the playing item. With neither, Open stays
    // null and every group is closed.
    TOVIXPlaylistGroup* Open = AccordionGroup;
    if (!Open)
        if (const TOVIXPlaylistItem* Playing = GetPlayingItem()) Open = Playing->Group();
    for (Integer I = 0; I < FGroups->Count(); ++I)
        FGroups->GetItem(I)->SetExpanded(FGroups->GetItem(I) == Open);
    EndUpdate();
}

void TOVIXPlaylistStorage::SetGroupExpanded(TOVIXPlaylistGroup* AGroup, bool AValue)
{
    if (!AGroup) return;
    BeginUpdate();
    if (AValue)
        AccordionGroup = AGroup;
    else if (AGroup == AccordionGroup)
        AccordionGroup = nullptr;
    AGroup->SetExpanded(AValue);
    // Not done on collapsing: with AccordionGroup just reset, the accordion would open the playing
    // item's group again, perhaps the one being closed.
    if (AValue) ApplyAccordion();
    EndUpdate();
}

void TOVIXPlaylistStorage::SetAllGroupsExpanded(bool AValue)
{
    BeginUpdate();
    EnsureLoaded();
    AccordionGroup = nullptr;
    for (Integer I = 0; I < FGroups->Count(); ++I)
        FGroups->GetItem(I)->SetExpanded(AValue);
    // With the accordion on, expanding everything leaves open only the playing item's group, as
    // the remembered group was reset above.
    if (AValue) ApplyAccordion();
    EndUpdate();
}

// ---- File lists ----

bool TOVIXPlaylistStorage::CollectFiles(TZOLStringList* AList, Byte AFlags)
{
    using namespace OVIXPlaylistCollect;
    // Several items can lead to one real file, which is listed once. Names that are already real
    // are not checked, so their repeats stay.
    std::unordered_set<UnicodeString> RealTaken;
    for (Integer I = 0; I < GetCount(); ++I) {
        TOVIXPlaylistItem* Item = GetItem(I);
        if ((AFlags & NoURLs) && Item->HasFlag(TQUDPlaylistItem::FlagURL)) continue;
        if ((AFlags & Selected) && !Item->IsSelected()) continue;
        if ((AFlags & ExpandedGroups) && !Item->IsGroupExpanded()) continue;
        UnicodeString Name = Item->GetFileName();
        if (AFlags & RealFiles) {
            if (UnicodeString Real = RealFileName(Name); Real != Name) {
                if (AList && !RealTaken.insert(Real).second) continue;
                Name = std::move(Real);
            }
        }
        if ((AFlags & Existing) && !IsFilePresent(Name)) continue;
        // Without a list the method is a mere question, answered by the first item that passes the
        // filters.
        if (!AList) return true;
        TInterfacePtr<IInterface> Info;
        if (AFlags & WithFileInfo) {
            // The list gets a copy of the item's data, so later changes to the item do not reach
            // it.
            TQUDPlaylistItem* Copy = TQUDPlaylistItem::Create();
            Copy->Assign(Item);
            Info = TInterfacePtr<IInterface>(static_cast<IQUDFileInfo*>(TQUDFileInfoKeeper::Create(Copy)));
        }
        AList->Add(Name, nullptr, Info);
    }
    return AList && AList->Count() > 0;
}

// The caller owns the list returned. Its objects are the live items themselves, as DeleteItems
// expects.
TZOLStringList* TOVIXPlaylistStorage::FilterToList(const std::function<bool(TOVIXPlaylistItem*)>& AFilter) const
{
    TZOLStringList* Result = TZOLStringList::Create();
    Result->SetCapacity(GetCount());
    for (Integer I = 0; I < GetCount(); ++I)
        if (TOVIXPlaylistItem* Item = GetItem(I); AFilter(Item)) Result->Add(Item->GetFileName(), Item);
    return Result;
}

void TOVIXPlaylistStorage::FileRenamed(const UnicodeString& AOldName, Cardinal AHash, const UnicodeString& ANewName)
{
    // A storage not yet loaded would have no items to rename, and its file would keep the old
    // name.
    EnsureLoaded();
    BeginUpdate();
    for (Integer I = 0; I < GetCount(); ++I)
        if (TOVIXPlaylistItem* Item = GetItem(I);
            Item->GetFileNameHash() == AHash && zoSameText(Item->GetFileName(), AOldName))
            Item->SetFileName(ANewName);
    EndUpdate();
}

void TOVIXPlaylistStorage::SyncFromFileList(TZOLStringList* AFiles, const UnicodeString& ASortingTemplate)
{
    if (FReadOnly || !AFiles) return;
    TOVIXPlaylistFocusState Focus;
    BeginAction(&Focus);
    // The user's order survives only when no template is given, the list may be edited and the
    // preimage does not fix the order; otherwise the order of AFiles wins.
    if (ASortingTemplate.empty() && UserReordered && CanEdit() && !(FPreimage && FPreimage->IsOrderFixed()))
        MergeKeepOrder(AFiles);
    else
        MergeInOrder(AFiles);
    ItemsChanged(FItems);
    // Stored after the merge, because adding at a given index may clear the template through
    // MarkManualOrder.
    SortingTemplate = ASortingTemplate;
    ResortByTemplate();
    UpdateAutoName();
    EndAction(&Focus);
    StartTagsScan(0);
}

void TOVIXPlaylistStorage::MergeInOrder(TZOLStringList* AFiles)
{
    UserReordered = false;
    for (Integer I = 0; I < AFiles->Count(); ++I) {
        const UnicodeString Name = AFiles->GetString(I);
        Integer Found;
        if (FItems->FindByFileName(Name, I, Found)) {
            if (Found != I) FItems->MoveItem(Found, I);
            UpdateItemInfo(GetItem(I), FileInfoOf(AFiles, I).get());
        } else {
            AddItem(Name, FileInfoOf(AFiles, I).get(), I);
        }
    }
    if (GetCount() <= AFiles->Count()) return;
    // Whatever lies beyond the last file is no longer listed. It leaves the playlist, but its file
    // stays on the disk.
    const std::unique_ptr<TZOLStringList> Rest(TZOLStringList::Create());
    for (Integer I = AFiles->Count(); I < GetCount(); ++I)
        Rest->Add(GetItem(I)->GetFileName(), GetItem(I));
    DeleteItems(Rest.get(), false, std::nullopt);
}

// Drops what is no longer listed, refreshes what remains and appends what is new: C A B against
// files A, C, D becomes C A D.
void TOVIXPlaylistStorage::MergeKeepOrder(TZOLStringList* AFiles)
{
    TOVIXPlaylistItemsFilter Filter;
    Filter.AddNames(AFiles);
    const std::unique_ptr<TZOLStringList> Gone(
        FilterToList([&Filter](TOVIXPlaylistItem* AItem) { return Filter.IsNotListed(AItem); }));
    DeleteItems(Gone.get(), false, std::nullopt);
    for (Integer I = 0; I < AFiles->Count(); ++I) {
        const UnicodeString Name = AFiles->GetString(I);
        Integer Found;
        if (FItems->FindByFileName(Name, 0, Found))
            UpdateItemInfo(GetItem(Found), FileInfoOf(AFiles, I).get());
        else
            AddItem(Name, FileInfoOf(AFiles, I).get(), OVIXPlaylistInsert::Append);
    }
}

void TOVIXPlaylistStorage::UpdateItemInfo(TOVIXPlaylistItem* AItem, IQUDFileInfo* AFileInfo)
{
    if (!AItem) return;
    // Without file info a changed size is the sign of a changed file: 100 stored against 120 now
    // resets the item. An unknown size of -1 leaves it alone.
    if (AFileInfo)
        AItem->Assign(AFileInfo->GetData());
    else if (const Int64 Size = FileSizeOf(AItem->GetFileName()); Size >= 0 && Size != AItem->GetFileSize())
        AItem->ResetInfo();
}
