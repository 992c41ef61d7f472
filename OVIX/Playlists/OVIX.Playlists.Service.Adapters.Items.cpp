/*
 * Offers playlist items, playlist groups and playback queue entries to plug-ins as numbered
 * properties. Plain values travel as variants and objects as interfaces; each getter or setter
 * picks the property by its ID and reports through AResult or hands an object ID it does not
 * handle to the inherited class. The item and group adapters keep no values of their own and work
 * on the core object behind Object(), while a queue entry stores its item, owner, flags and offset
 * itself.
 */
#include "OVIX.Playlists.Service.Adapters.h"

#include "OVIX.FileManager.Adapters.h"
#include "OVIX.FileManager.h"
#include "OVIX.Strings.h"

#include "ZOL.Threading.h"

#include "RTL.Math.h"

#include <cmath>
#include <memory>

RTL_DEFINE_CLASS(TOVIXPlaylistItemAdapter);
RTL_DEFINE_CLASS(TOVIXPlaylistGroupAdapter);
RTL_DEFINE_CLASS(TOVIXPlaybackQueueItem);

namespace {

namespace ItemID {
// Callers pass these numbers as APropertyID, so renumbering changes what their calls mean. Each of
// the three classes counts for itself: 1 is the display text of an item, the name of a group and
// the playlist item of a queue entry.
inline constexpr Integer Custom = 0;
inline constexpr Integer DisplayText = 1;
inline constexpr Integer FileInfo = 2;
inline constexpr Integer FileName = 3;
inline constexpr Integer Group = 4;
inline constexpr Integer Index = 5;
inline constexpr Integer Rating = 6;
inline constexpr Integer PlaybackSwitch = 7;
inline constexpr Integer Playlist = 8;
inline constexpr Integer Selected = 9;
inline constexpr Integer PlaybackIndex = 10;
} // namespace ItemID

namespace GroupID {
inline constexpr Integer Name = 1;
inline constexpr Integer Expanded = 2;
inline constexpr Integer Duration = 3;
inline constexpr Integer Count = 4;
inline constexpr Integer Selected = 5;
} // namespace GroupID

namespace QueueID {
inline constexpr Integer PlaylistItem = 1;
inline constexpr Integer Offset = 2;
} // namespace QueueID

// The file manager's rating byte: a valid mark (128) of 0 to 63 tenths of a star.
constexpr Byte RatingMask = 63;
constexpr Byte RatingValid = 128;

Variant Flag(bool AValue)
{
    return TOVIXPlaylistStorageAdapterHelper::FlagValue(AValue);
}

} // namespace

// ---- TOVIXPlaylistItemAdapter ----

TOVIXPlaylistItemAdapter::TOVIXPlaylistItemAdapter(TObject* AObject, bool AOwnsObject)
    : TOVIXPropertyListOf(static_cast<TOVIXPlaylistItem*>(AObject), AOwnsObject)
{}

// Reads the file's information into a temporary object and assigns it to the item only after the
// read succeeded, so a failed read leaves the item as it was. The file manager is told last, when
// the item already has the new information.
HRESULT TOVIXPlaylistItemAdapter::ReloadInfo()
{
    return Call([&] {
        TOVIXFileManager* Manager = FileManager();
        if (!Manager) return E_FAIL;
        const std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
        if (ApiFailed(Manager->GetFileInfo(Object()->GetFileName(), Info.get(), fmrAll))) return E_FAIL;
        Object()->Assign(Info.get());
        Manager->FileInfoUpdated(Info.get());
        return S_OK;
    });
}

// FileInfo, Group and Playlist end in the default branch here, because they are objects and are
// answered by DoGetValueAsObject.
void TOVIXPlaylistItemAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    TOVIXPlaylistItem* Item = Object();
    AResult = S_OK;
    switch (APropertyID) {
    case ItemID::Custom:
        AValue = Item->GetCustom();
        break;
    case ItemID::DisplayText:
        AValue = Item->GetDisplayText();
        break;
    case ItemID::FileName:
        AValue = Item->GetFileName();
        break;
    case ItemID::Index:
        AValue = Item->GetIndex();
        break;
    case ItemID::Rating:
        // The mask drops the valid mark: a byte of 173 is 128 + 45 and reads as 4.5.
        AValue = double(Item->GetRating() & RatingMask) / 10.0;
        break;
    case ItemID::PlaybackSwitch:
        AValue = Flag(Item->HasFlag(TQUDPlaylistItem::FlagPlayback));
        break;
    case ItemID::Selected:
        AValue = Flag(Item->IsSelected());
        break;
    case ItemID::PlaybackIndex:
        AValue = Item->PlaybackIndex;
        break;
    default:
        AResult = E_INVALIDARG;
    }
}

TInterfacePtr<IInterface> TOVIXPlaylistItemAdapter::DoGetValueAsObject(Integer APropertyID)
{
    TOVIXPlaylistItem* Item = Object();
    switch (APropertyID) {
    // The position passed along is one higher than the Index property of the same item reports.
    case ItemID::FileInfo:
        // A copy: the plug-in may keep it longer than the item lives.
        return TInterfacePtr<IInterface>(static_cast<IOVIXFileInfo*>(TOVIXFileInfoAdapter::Create(
            Item->Clone(), true, nullptr, Item->GetIndex() + 1, Item->Storage()->GetCount())));
    // Unlike the file information, the group and the playlist are not cloned: the adapter stands
    // for the live object.
    case ItemID::Group:
        return TOVIXCoreAdaptersMap::GetAdapter(Item->Group(), false);
    case ItemID::Playlist:
        return TOVIXCoreAdaptersMap::GetAdapter(Item->Storage(), false);
    default:
        return inherited::DoGetValueAsObject(APropertyID);
    }
}

void TOVIXPlaylistItemAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue,
                                                   HRESULT& AResult)
{
    TOVIXPlaylistItem* Item = Object();
    AResult = S_OK;
    switch (APropertyID) {
    case ItemID::Custom:
        Item->SetCustom(AValue.AsString());
        break;
    case ItemID::FileName:
        Item->SetFileName(AValue.AsString());
        break;
    case ItemID::Index: {
        const Integer Index = AValue.AsInteger();
        // Checked before the move, so MoveItem only gets a position that exists in the item's own
        // playlist.
        if (Item->Storage()->IsValidIndex(Index))
            Item->Storage()->MoveItem(Item, Index);
        else
            AResult = E_INVALIDARG;
        break;
    }
    case ItemID::Rating: {
        const double Tenths = AValue.AsDouble() * 10.0;
        // Rejects NaN, infinities and huge values before Round and the narrowing to a byte, where
        // they would have no meaningful result.
        if (!std::isfinite(Tenths) || std::fabs(Tenths) > 1e9) {
            AResult = E_INVALIDARG;
            break;
        }
        // 3.5 stars become 35 tenths, stored as 35 | 128 = 163. The mark is set for 0 too, so a
        // written rating of 0 is stored as 128. The outcome of SetRating becomes the result of the
        // property.
        AResult = Item->SetRating(Byte((Round(Tenths) & RatingMask) | RatingValid));
        break;
    }
    case ItemID::PlaybackSwitch:
        Item->SetFlag(TQUDPlaylistItem::FlagPlayback, AValue.AsInteger() != 0);
        break;
    case ItemID::Selected:
        Item->SetSelected(AValue.AsInteger() != 0);
        break;
    default:
        AResult = E_INVALIDARG;
    }
}

void TOVIXPlaylistItemAdapter::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    // Writing the playlist moves the item there. The interface must lead to a playlist storage;
    // otherwise the error of the lookup is returned and the item stays where it is.
    if (APropertyID == ItemID::Playlist) {
        TObject* Storage = nullptr;
        AResult = GetObjectFromInterface(AValue, TOVIXPlaylistStorage::StaticClass(), Storage, false);
        if (ApiFailed(AResult)) return;
        auto* Target = static_cast<TOVIXPlaylistStorage*>(Storage);
        // Both playlists change.
        if (Object()->Storage()->CanEdit() && Target->CanEdit())
            Object()->SetStorage(Target);
        else
            AResult = E_FAIL;
        return;
    }
    // The custom text can be written as a string object as well as a variant. A null object is
    // refused and does not clear the text.
    if (APropertyID == ItemID::Custom) {
        UnicodeString Text;
        if (AValue && TryOVIXStringToString(AValue, Text))
            Object()->SetCustom(Text);
        else
            AResult = E_INVALIDARG;
        return;
    }
    inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
}

// ---- TOVIXPlaylistGroupAdapter ----

TOVIXPlaylistGroupAdapter::TOVIXPlaylistGroupAdapter(TObject* AObject, bool AOwnsObject)
    : TOVIXPropertyListOf(static_cast<TOVIXPlaylistGroup*>(AObject), AOwnsObject)
{}

// AIndex counts within the group, not within the playlist. The output is set to null before
// anything can fail, so a caller never finds a stale pointer after an error.
HRESULT TOVIXPlaylistGroupAdapter::GetItem(Integer AIndex, const TGUID& AIID, void** AItem)
{
    if (!AItem) return E_INVALIDARG;
    *AItem = nullptr;
    return Call([&] {
        TOVIXPlaylistItem* Item = Object()->Items()->GetItem(AIndex);
        return Item ? TOVIXCoreAdaptersMap::Query(Item, AIID, AItem) : E_INVALIDARG;
    });
}

Integer TOVIXPlaylistGroupAdapter::GetItemCount()
{
    return CountCall([&] { return Object()->Items()->Count(); });
}

void TOVIXPlaylistGroupAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    TOVIXPlaylistGroup* Group = Object();
    AResult = S_OK;
    switch (APropertyID) {
    case GroupID::Name:
        AValue = Group->Name;
        break;
    case GroupID::Expanded:
        AValue = Flag(Group->Expanded());
        break;
    case GroupID::Duration:
        AValue = TOVIXPlaylistStorageAdapterHelper::SecondsValue(Group->GetDuration());
        break;
    case GroupID::Count:
        AValue = Group->Items()->Count();
        break;
    case GroupID::Selected:
        AValue = Flag(Group->IsAllSelected());
        break;
    default:
        AResult = E_INVALIDARG;
    }
}

// Only the expanded and selected states can be written; the name, duration and count are readable,
// but writing them gives E_INVALIDARG. Expanding goes through the storage instead of the group.
void TOVIXPlaylistGroupAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue,
                                                    HRESULT& AResult)
{
    TOVIXPlaylistGroup* Group = Object();
    AResult = S_OK;
    if (APropertyID == GroupID::Expanded)
        Group->GetStorage()->SetGroupExpanded(Group, AValue.AsInteger() != 0);
    else if (APropertyID == GroupID::Selected)
        Group->SetSelected(AValue.AsInteger() != 0);
    else
        AResult = E_INVALIDARG;
}

// ---- TOVIXPlaybackQueueItem ----

void TOVIXPlaybackQueueItem::Initialize(IOVIXPlaylistItemInternal* AItem, TObject* AOwner)
{
    FPlaylistItem = AItem;
    FOwner = AOwner;
}

void TOVIXPlaybackQueueItem::SetFlags(UInt64 AMask, bool AState)
{
    // Only the bits of AMask change: flags 5 with mask 4 become 1 when cleared, and flags 5 with
    // mask 2 become 7 when set.
    FFlags = AState ? (FFlags | AMask) : (FFlags & ~AMask);
}

void TOVIXPlaybackQueueItem::SetOffset(float AValue, HRESULT AResult)
{
    // Value and result belong together: GetOffset gives out the value only while the stored result
    // is a success.
    FOffset = AValue;
    FOffsetResult = AResult;
}

TOVIXPlaylistItem* TOVIXPlaybackQueueItem::GetPlaylistItem()
{
    // Null while no item is set, so callers have to test the result.
    return FPlaylistItem ? FPlaylistItem->GetPlaylistItem() : nullptr;
}

HRESULT TOVIXPlaybackQueueItem::GetOffset(float& ASeconds)
{
    // The caller gets -1 along with the stored error, never the value that came with it.
    ASeconds = ApiSucceeded(FOffsetResult) ? FOffset : -1.0f;
    return FOffsetResult;
}

bool TOVIXPlaybackQueueItem::CheckAccess(HRESULT& AResult)
{
    // An entry has no core object to examine, so the calling thread is the whole test.
    AResult = IsMainThread() ? S_OK : E_ACCESSDENIED;
    return ApiSucceeded(AResult);
}

void TOVIXPlaybackQueueItem::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    AResult = S_OK;
    if (APropertyID == QueueID::Offset) {
        // The result is dropped on purpose: as a property, a missing offset reads as -1 with S_OK
        // instead of failing.
        float Seconds = 0;
        (void)GetOffset(Seconds);
        AValue = double(Seconds);
    } else {
        AResult = E_INVALIDARG;
    }
}

TInterfacePtr<IInterface> TOVIXPlaybackQueueItem::DoGetValueAsObject(Integer APropertyID)
{
    if (APropertyID == QueueID::PlaylistItem) return FPlaylistItem;
    return inherited::DoGetValueAsObject(APropertyID);
}

void TOVIXPlaybackQueueItem::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult)
{
    AResult = S_OK;
    if (APropertyID != QueueID::Offset) {
        AResult = E_INVALIDARG;
        return;
    }
    const double Seconds = AValue.AsDouble();
    // NaN and infinities are refused before SetOffset, so the previous offset stays.
    if (!std::isfinite(Seconds)) {
        AResult = E_INVALIDARG;
        return;
    }
    // A negative number withdraws the offset: after writing -5, GetOffset answers -1 with
    // E_NOTIMPL, while the write itself succeeds. After writing 12.5 it answers 12.5 with S_OK.
    SetOffset(float(Seconds), Seconds < 0 ? E_NOTIMPL : S_OK);
}

void TOVIXPlaybackQueueItem::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    if (APropertyID != QueueID::PlaylistItem)
        return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    TInterfacePtr<IOVIXPlaylistItemInternal> Item;
    // Replaced only by an object that has the item interface; with any other, the earlier item
    // stays.
    if (Supports(AValue, Item))
        FPlaylistItem = Item;
    else
        AResult = E_INVALIDARG;
}
