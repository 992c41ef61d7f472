/*
 * Keeps playlist items, the lists that hold them and their groups in step with the storage. An
 * item points to its storage and group, while the storage's list and the group's non-owning list
 * point back to it, so both sides of a link have to change together. Changes are passed up to the
 * storage as change kinds; texts, ratings, durations and first indexes are cached until a reset
 * marks them unknown. PlaybackIndex, with -1 for no place, carries the play order independently of
 * the list order.
 */
#include "OVIX.Playlists.Storage.h"
#include "OVIX.Playlists.Storage.Helpers.h"

#include "OVIX.FileManager.Formatter.h"

#include "ZOL.Hashes.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Format.h"

#include <algorithm>
#include <climits>

RTL_DEFINE_CLASS(TOVIXPlaylistItem);
RTL_DEFINE_CLASS(TOVIXPlaylistItems);
RTL_DEFINE_CLASS(TOVIXPlaylistGroup);
RTL_DEFINE_CLASS(TOVIXPlaylistGroups);

UnicodeString FormatPlaylistDuration(Int64 AMilliseconds)
{
    using enum TZOLTimeFormatPart;
    // The formatter is given seconds: 225000 ms goes in as 225.0.
    return TZOLTimeFormat::Format(float(AMilliseconds) / 1000.0f, {tfpSeconds, tfpMinutes, tfpHours, tfpDays}, u":",
                                  true);
}

// ---- TOVIXPlaylistItem ----

TOVIXPlaylistItem::TOVIXPlaylistItem(TOVIXPlaylistStorage* AStorage) : FStorage(AStorage) {}

TOVIXPlaylistItem::~TOVIXPlaylistItem() = default;

void TOVIXPlaylistItem::BeforeDestruction()
{
    TZOLObjectLinks::Release(this);
    // While the storage is clearing, the per-item unlinking is skipped; otherwise the item takes
    // itself out of the removal queue's and the list's reach before its memory goes.
    if (!FStorage->HasState(OVIXPlaylistState::Clearing)) {
        FStorage->Manager()->QueueRemove(this);
        // Out of the list without the list freeing the item a second time.
        FStorage->Items()->Extract(this);
    }
    SetGroup(nullptr);
    inherited::BeforeDestruction();
}

Integer TOVIXPlaylistItem::GetIndex() const
{
    return FStorage->Items()->IndexOf(this);
}

Integer TOVIXPlaylistItem::GetGroupIndex() const
{
    // For an item without a group this is its position in the whole playlist.
    return FGroup ? FGroup->Items()->IndexOf(this) : GetIndex();
}

bool TOVIXPlaylistItem::IsFirstInGroup() const
{
    return FGroup && FGroup->Items()->First() == this;
}

bool TOVIXPlaylistItem::IsLastInGroup() const
{
    return FGroup && FGroup->Items()->Last() == this;
}

bool TOVIXPlaylistItem::IsGroupExpanded() const
{
    return !FGroup || FGroup->Expanded();
}

bool TOVIXPlaylistItem::IsPlaying() const
{
    return PlaybackIndex == FStorage->PlaybackCursor;
}

void TOVIXPlaylistItem::SetSelected(bool AValue)
{
    if (IsSelected() == AValue) return;
    SetFlag(FlagSelected, AValue);
    // Together with the group's SetExpanded, which drops a partial selection on collapse, this
    // keeps a lone selected item from being hidden in a collapsed group.
    if (AValue && FGroup) FGroup->SetExpanded(true);
    FStorage->ItemChanged(OVIXPlaylistChange::Selection);
}

void TOVIXPlaylistItem::TogglePlaybackSwitch()
{
    SetFlag(FlagPlayback, !HasFlag(FlagPlayback));
}

void TOVIXPlaylistItem::MakeCurrent(bool AMakeVisible)
{
    FStorage->BeginUpdate();
    // Deselecting comes first and SetSelected last, or the new selection would be wiped out again.
    FStorage->DeselectAll();
    FStorage->SetFocusedObject(this);
    FStorage->AccordionGroup = FGroup;
    FStorage->ApplyAccordion();
    FStorage->Changed(OVIXPlaylistChange::Focus);
    if (AMakeVisible) FStorage->Changed(OVIXPlaylistChange::MakeVisible);
    SetSelected(true);
    FStorage->EndUpdate();
}

const UnicodeString& TOVIXPlaylistItem::GetDisplayText()
{
    // Empty means not formatted yet, so a format that yields no text is run again on each call.
    // The caller gets a reference to the cache itself, which ClearDisplayCache empties, so copy it
    // if it must outlive a change.
    if (FDisplayText.empty())
        FDisplayText = FormatItem(FStorage->Settings()->GetFormatMainLine(), this,
                                  {TQUDFileInfoFormatStringOption::fsoReadableValues});
    return FDisplayText;
}

UnicodeString TOVIXPlaylistItem::GetSecondLine()
{
    // The two fixed answers come before the cache and are not stored in it, so they follow the
    // flags at once.
    if (HasFlag(FlagNotFound)) return u"< not found >";
    if (HasFlag(FlagRadio)) return GetFileName();
    if (FSecondLine.empty())
        FSecondLine = FormatItem(FStorage->Settings()->GetFormatSecondLine(), this,
                                 {TQUDFileInfoFormatStringOption::fsoReadableValues});
    return FSecondLine;
}

UnicodeString TOVIXPlaylistItem::GetDurationText() const
{
    if (StreamInfo.Duration < 1) return HasFlag(FlagRadio) ? u"Radio" : u"";
    return FormatPlaylistDuration(StreamInfo.Duration);
}

void TOVIXPlaylistItem::ClearDisplayCache()
{
    FDisplayText.clear();
    FSecondLine.clear();
}

Byte TOVIXPlaylistItem::GetRating()
{
    // Zero means the mark has not been read. A failed lookup returns 0 and is tried again next
    // time, while a file found with mark 0 gets DefaultRating.
    if (FRating != 0) return FRating;
    Byte Mark = 0;
    if (!GetFileMark(GetFileName(), Mark)) return 0;
    FRating = Mark != 0 ? Mark : DefaultRating;
    return FRating;
}

HRESULT TOVIXPlaylistItem::SetRating(Byte AValue)
{
    return SetFileMark(GetFileName(), AValue);
}

bool TOVIXPlaylistItem::NeedsInfo() const
{
    // A radio stream has no fixed length to wait for, so only a missing title counts. For other
    // items a zero duration is enough, which is how ResetInfo makes them due for reading again.
    if (HasFlag(FlagRadio)) return GetValue(qivTitle).empty();
    return StreamInfo.Duration == 0 || StreamInfo.SampleRate == 0;
}

void TOVIXPlaylistItem::ResetInfo()
{
    StreamInfo.Duration = 0;
    SetFileSize(0);
}

void TOVIXPlaylistItem::SetGroup(TOVIXPlaylistGroup* AGroup)
{
    // The early return also prevents a second entry in the same group's list. Past it, the item
    // leaves the old list before FGroup changes and joins the new one after, so pointer and list
    // agree.
    if (FGroup == AGroup) return;
    if (FGroup) FGroup->Items()->Remove(this);
    FGroup = AGroup;
    if (FGroup) FGroup->Items()->Add(this);
}

void TOVIXPlaylistItem::SetStorage(TOVIXPlaylistStorage* AStorage)
{
    if (!AStorage || AStorage == FStorage) return;
    // Focus and group belong to the old storage, so both are dropped while FStorage still points
    // there. The item arrives in the new storage without a group.
    if (FStorage->FocusedObject() == this) FStorage->SetFocusedObject(nullptr);
    SetGroup(nullptr);
    // Extract instead of a delete: the item has to survive leaving the list.
    FStorage->Items()->Extract(this);
    FStorage = AStorage;
    FStorage->Items()->Add(this);
}

UnicodeString TOVIXPlaylistItem::GetArtistVirtual()
{
    return ArtistOverride.empty() ? GetValue(qivArtist) : ArtistOverride;
}

UnicodeString TOVIXPlaylistItem::GetTitleVirtual()
{
    // The order is override, then the title tag, then a name made from the file name, so a track
    // without tags still shows something.
    if (!TitleOverride.empty()) return TitleOverride;
    const UnicodeString& Title = GetValue(qivTitle);
    return Title.empty() ? GetFileDisplayName(GetFileName()) : Title;
}

void TOVIXPlaylistItem::DoChanged()
{
    inherited::DoChanged();
    // The cache is emptied before the storage is told, so that whoever reacts to the change
    // formats fresh text.
    ClearDisplayCache();
    FStorage->ItemChanged(OVIXPlaylistChange::ItemInfo);
}

void TOVIXPlaylistItem::DoFlagChanged(Integer AFlag)
{
    inherited::DoFlagChanged(AFlag);
    // Selection is not reported here: the item's SetSelected does it for one item, and the group's
    // SetSelected once for all of its items.
    if (AFlag == FlagPlayback)
        FStorage->ItemChanged(OVIXPlaylistChange::PlaybackSwitch);
    else if (AFlag == FlagNotFound)
        FStorage->ItemChanged(OVIXPlaylistChange::NotFound);
}

void TOVIXPlaylistItem::ResetFileDates()
{
    // Makes the next GetRating read the mark again.
    FRating = 0;
    inherited::ResetFileDates();
    // The flag is derived anew each time, so an item whose name no longer is a stream URL loses
    // it.
    SetFlag(FlagRadio, HasFlag(FlagURL) && IsInternetStream(GetFileName()));
}

// ---- TOVIXPlaylistItems ----

void TOVIXPlaylistItems::AddItems(const TOVIXPlaylistItems* ASource)
{
    // Only pointers are copied: afterwards both lists hold the same items, so at most one of them
    // may own them.
    EnsureCapacity(ASource->Count());
    for (Integer I = 0; I < ASource->Count(); ++I)
        Add(ASource->GetItem(I));
}

void TOVIXPlaylistItems::ExtractAll()
{
    // With ownership off, Clear empties the list without freeing the items; the earlier setting is
    // then put back.
    const bool Owns = OwnsObjects();
    SetOwnsObjects(false);
    Clear();
    SetOwnsObjects(Owns);
}

void TOVIXPlaylistItems::ClearDisplayCache()
{
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->ClearDisplayCache();
}

bool TOVIXPlaylistItems::FindByFileName(const UnicodeString& AFileName, Integer AStartIndex, Integer& AIndex) const
{
    // The hash is a cheap filter and the name comparison settles a collision. A negative start
    // counts as 0, and AIndex is left untouched when nothing is found; to look for the next
    // duplicate, start at AIndex + 1.
    const Cardinal Hash = AFileName.empty() ? 0 : TQUDPlaylistItem::HashFileName(AFileName);
    void* const* Entries = const_cast<TOVIXPlaylistItems*>(this)->List();
    for (Integer I = std::max(AStartIndex, 0); I < Count(); ++I) {
        auto* Item = static_cast<TOVIXPlaylistItem*>(Entries[I]);
        if (Item->GetFileNameHash() == Hash && Item->GetFileName() == AFileName) {
            AIndex = I;
            return true;
        }
    }
    return false;
}

bool TOVIXPlaylistItems::FindItemByFileName(const UnicodeString& AFileName, TOVIXPlaylistItem*& AItem) const
{
    Integer Index;
    if (!FindByFileName(AFileName, 0, Index)) return false;
    AItem = GetItem(Index);
    return true;
}

bool TOVIXPlaylistItems::GetCommonFolder(bool ASkipURLs, UnicodeString& AFolder) const
{
    AFolder.clear();
    bool Started = false;
    for (Integer I = 0; I < Count(); ++I) {
        const UnicodeString& Name = GetItem(I)->GetFileName();
        if (ASkipURLs && zoIsUrlFileName(Name)) continue;
        const UnicodeString Folder = zoExtractFilePath(Name);
        if (!Started) {
            AFolder = Folder;
            Started = true;
            continue;
        }
        while (!AFolder.empty() && !zoSameText(UnicodeStringView(Folder).substr(0, AFolder.size()), AFolder)) {
            const UnicodeString Parent = zoExtractFilePath(zoExcludeTrailingPathDelimiter(AFolder));
            // If cutting no longer makes the path shorter, it becomes empty, or the loop would run
            // forever at a root.
            AFolder = Parent.size() < AFolder.size() ? Parent : UnicodeString();
        }
        if (AFolder.empty()) return false;
    }
    return !AFolder.empty();
}

TOVIXPlaylistItem* TOVIXPlaylistItems::FindByPlaybackIndex(Integer AValue) const
{
    // Asking for -1 would return the first item without a place, so callers that mean a real
    // position must rule it out.
    for (Integer I = 0; I < Count(); ++I)
        if (GetItem(I)->PlaybackIndex == AValue) return GetItem(I);
    return nullptr;
}

TOVIXPlaylistItem* TOVIXPlaylistItems::FindNearestPlaybackIndex(Integer AValue, bool AForward,
                                                                Integer& ADistance) const
{
    // An item at AValue itself counts, with distance 0, and ends the search. With indexes 0, 3 and
    // 7 and AValue 5, forward gives 7 and backward gives 3, both at distance 2. If nothing is
    // found, ADistance stays INT_MAX.
    ADistance = INT_MAX;
    if (AValue < -1) return nullptr;
    TOVIXPlaylistItem* Result = nullptr;
    for (Integer I = 0; I < Count() && ADistance != 0; ++I) {
        TOVIXPlaylistItem* Item = GetItem(I);
        if (Item->PlaybackIndex == -1) continue;
        // Subtracted in 64 bits, so that far apart values cannot overflow.
        const Int64 Distance = AForward ? Int64(Item->PlaybackIndex) - AValue : Int64(AValue) - Item->PlaybackIndex;
        if (Distance >= 0 && Distance < ADistance) {
            ADistance = Integer(Distance);
            Result = Item;
        }
    }
    return Result;
}

TOVIXPlaylistItem* TOVIXPlaylistItems::FindNextInPlaybackOrder(Integer AValue) const
{
    Integer Distance;
    // Searching from AValue + 1 leaves out the item at AValue and steps over gaps: after 2 in 0,
    // 2, 5 comes 5. The INT_MAX test keeps the addition from overflowing.
    return AValue == INT_MAX ? nullptr : FindNearestPlaybackIndex(AValue + 1, true, Distance);
}

Integer TOVIXPlaylistItems::GetMaxPlaybackIndex() const
{
    Integer Result = -1;
    for (Integer I = 0; I < Count(); ++I)
        Result = std::max(Result, GetItem(I)->PlaybackIndex);
    return Result;
}

bool TOVIXPlaylistItems::HasPlaybackIndexes() const
{
    // An empty list counts as fully indexed.
    for (Integer I = 0; I < Count(); ++I)
        if (GetItem(I)->PlaybackIndex == -1) return false;
    return true;
}

bool TOVIXPlaylistItems::IsPlaybackOrderShuffled() const
{
    Integer Previous = -1;
    for (Integer I = 0; I < Count(); ++I) {
        const Integer Index = GetItem(I)->PlaybackIndex;
        if (Index < 0) continue;
        // Gaps are fine, but a step back or a repeat is not: 0, 2, 5 is in order, while 0, 2, 1
        // and 0, 1, 1 are shuffled. Items without a place are ignored.
        if (Index <= Previous) return true;
        Previous = Index;
    }
    return false;
}

void TOVIXPlaylistItems::ShiftPlaybackIndexes(Integer AFrom, Integer ATo, Integer ADelta)
{
    for (Integer I = 0; I < Count(); ++I) {
        TOVIXPlaylistItem* Item = GetItem(I);
        // Both bounds are included. A range starting at 0 or later leaves items without a place at
        // -1.
        if (Item->PlaybackIndex >= AFrom && Item->PlaybackIndex <= ATo) Item->PlaybackIndex += ADelta;
    }
}

// ---- TOVIXPlaylistGroup ----

TOVIXPlaylistGroup::TOVIXPlaylistGroup(TOVIXPlaylistGroups* AOwner)
    : FItems(TOVIXPlaylistItems::Create(false)), FOwner(AOwner)
{
    // Adding or removing an item makes the cached duration invalid. A changed track length does
    // not touch this list and needs ResetDuration.
    FItems->SetOnChanged(TNotifyEvent(this, &TOVIXPlaylistGroup::ItemsChanged));
}

TOVIXPlaylistGroup::~TOVIXPlaylistGroup()
{
    delete FItems;
}

void TOVIXPlaylistGroup::BeforeDestruction()
{
    TZOLObjectLinks::Release(this);
    // The storage would otherwise keep a pointer to a freed group.
    if (TOVIXPlaylistStorage* Storage = GetStorage(); Storage && Storage->AccordionGroup == this)
        Storage->AccordionGroup = nullptr;
    inherited::BeforeDestruction();
}

void TOVIXPlaylistGroup::ItemsChanged(TObject*)
{
    ResetDuration();
}

TOVIXPlaylistStorage* TOVIXPlaylistGroup::GetStorage() const
{
    return FOwner->Storage();
}

Integer TOVIXPlaylistGroup::GetIndex() const
{
    return FOwner->IndexOf(this);
}

Int64 TOVIXPlaylistGroup::GetDuration()
{
    // A negative value means not computed; it is set to 0 first so that the marker does not end up
    // in the sum.
    if (FDuration < 0) {
        FDuration = 0;
        for (Integer I = 0; I < FItems->Count(); ++I)
            FDuration += FItems->GetItem(I)->StreamInfo.Duration;
    }
    return FDuration;
}

Integer TOVIXPlaylistGroup::GetFirstIndex()
{
    // Pack normally fills this in beforehand; the IndexOf search behind GetIndex is the fallback.
    // An empty group returns the negative marker.
    if (FFirstIndex < 0 && FItems->Count() > 0) FFirstIndex = FItems->First()->GetIndex();
    return FFirstIndex;
}

UnicodeString TOVIXPlaylistGroup::GetDisplayText() const
{
    TOVIXPlaylistItem* First = FItems->First();
    // The text is formatted from the first item, so an empty group can only show its plain name.
    if (!First) return Name;
    using enum TQUDFileInfoFormatStringOption;
    return FormatItem(GetStorage()->Settings()->GetGroupFormatLine(), First, {fsoFileDirAsParentDir, fsoReadableValues});
}

UnicodeString TOVIXPlaylistGroup::ToString() const
{
    return Format(u"%s (%d / %s)", {GetDisplayText(), FItems->Count(),
                                    FormatPlaylistDuration(const_cast<TOVIXPlaylistGroup*>(this)->GetDuration())});
}

bool TOVIXPlaylistGroup::IsAllSelected() const
{
    for (Integer I = 0; I < FItems->Count(); ++I)
        if (!FItems->GetItem(I)->IsSelected()) return false;
    return true;
}

Integer TOVIXPlaylistGroup::GetCheckState() const
{
    Integer On = 0;
    for (Integer I = 0; I < FItems->Count(); ++I)
        On += FItems->GetItem(I)->HasFlag(TQUDPlaylistItem::FlagPlayback) ? 1 : 0;
    // 0 is none, 1 is all and 2 is some: three of five checked gives 2. Testing for 0 first makes
    // an empty group unchecked, although its counts are equal.
    return On == 0 ? 0 : On == FItems->Count() ? 1 : 2;
}

void TOVIXPlaylistGroup::SetChecked(bool AValue)
{
    TOVIXPlaylistStorage* Storage = GetStorage();
    Storage->BeginUpdate();
    for (Integer I = 0; I < FItems->Count(); ++I)
        FItems->GetItem(I)->SetFlag(TQUDPlaylistItem::FlagPlayback, AValue);
    Storage->EndUpdate();
}

void TOVIXPlaylistGroup::SetSelected(bool AValue)
{
    TOVIXPlaylistStorage* Storage = GetStorage();
    Storage->BeginUpdate();
    // The flag is set directly because the item's own SetSelected would expand a collapsed group
    // and report each item separately.
    for (Integer I = 0; I < FItems->Count(); ++I)
        FItems->GetItem(I)->SetFlag(TOVIXPlaylistItem::FlagSelected, AValue);
    Storage->ItemChanged(OVIXPlaylistChange::Selection);
    Storage->EndUpdate();
}

void TOVIXPlaylistGroup::SetExpanded(bool AValue)
{
    if (FExpanded == AValue) return;
    FExpanded = AValue;
    // A fully selected group keeps its selection when collapsed; a partial one is dropped, since
    // the user could no longer see which items it holds.
    if (!AValue && !IsAllSelected()) SetSelected(false);
    TOVIXPlaylistStorage* Storage = GetStorage();
    // Expansion set in the course of a regroup does not raise the GroupExpansion state.
    if (!Storage->HasState(OVIXPlaylistState::Regrouping)) Storage->AddState(OVIXPlaylistState::GroupExpansion);
}

void TOVIXPlaylistGroup::ClearItems()
{
    // The back pointers are cleared directly, because SetGroup would remove entries from the very
    // list being walked.
    for (Integer I = FItems->Count() - 1; I >= 0; --I)
        FItems->GetItem(I)->FGroup = nullptr;
    FItems->Clear();
}

// ---- TOVIXPlaylistGroups ----

Cardinal TOVIXPlaylistGroups::HashName(UnicodeStringView AName)
{
    return Cardinal(zoElfHashOfString(AName, true));
}

TOVIXPlaylistGroup* TOVIXPlaylistGroups::Add(const UnicodeString& AName, Cardinal AHash)
{
    TOVIXPlaylistGroup* Group = TOVIXPlaylistGroup::Create(this);
    Group->Name = AName;
    // Zero asks for the hash to be computed. Any other value has to come from HashName for the
    // same name, or FindOrAdd would miss this group and add a second one.
    Group->NameHash = AHash != 0 ? AHash : HashName(AName);
    TZOLObjectList::Add(Group);
    return Group;
}

TOVIXPlaylistGroup* TOVIXPlaylistGroups::FindOrAdd(const UnicodeString& AName)
{
    const Cardinal Hash = HashName(AName);
    for (Integer I = 0; I < Count(); ++I)
        if (GetItem(I)->NameHash == Hash && zoSameText(GetItem(I)->Name, AName)) return GetItem(I);
    return Add(AName, Hash);
}

void TOVIXPlaylistGroups::Clear()
{
    // Items outlive their groups, so they must let go before the groups are freed.
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->ClearItems();
    TZOLObjectList::Clear();
    Pack();
}

void TOVIXPlaylistGroups::Pack()
{
    // Runs backwards, so a deletion does not shift groups still to be visited. The groups left all
    // have a first item, which the sort relies on.
    for (Integer I = Count() - 1; I >= 0; --I)
        if (GetItem(I)->Items()->Count() == 0) Delete(I);
    for (Integer I = 0; I < Count(); ++I)
        GetItem(I)->ResetFirstIndex();
    // One walk over the playlist finds every group's first item, instead of a search per group.
    for (Integer I = 0; FStorage && I < FStorage->GetCount(); ++I)
        if (TOVIXPlaylistItem* Item = FStorage->GetItem(I);
            Item->Group() && Item->Group()->FOwner == this && Item->Group()->FItems->First() == Item)
            Item->Group()->FFirstIndex = I;
    // Puts the groups in the order of their first items: groups starting at 4, 0 and 9 end up as
    // 0, 4, 9. Only the pointers in the list move.
    std::stable_sort(List(), List() + Count(), [](void* A, void* B) {
        return static_cast<TOVIXPlaylistGroup*>(A)->GetFirstIndex() <
               static_cast<TOVIXPlaylistGroup*>(B)->GetFirstIndex();
    });
}

void TOVIXPlaylistGroups::ResetDurations()
{
    for (Integer I = Count() - 1; I >= 0; --I)
        GetItem(I)->ResetDuration();
}
