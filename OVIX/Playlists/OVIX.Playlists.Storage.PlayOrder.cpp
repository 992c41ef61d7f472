/*
 * Decides what plays next and how far playback has come. The order is stored in each item's
 * PlaybackIndex, and the playing item is whichever one has the index held in PlaybackCursor, so
 * code that renumbers items must move the cursor to match. Linear order follows the list, while
 * shuffle order fills the places after the cursor. Statistics are computed on demand from indexes,
 * cursor and AutoBookmark, and are adjusted in place while a track advances.
 */
#include "OVIX.Playlists.Storage.h"

#include "RTL.FloatFormat.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

namespace Kind = OVIXPlaylistChange;
using namespace OVIXPlaylistState;

} // namespace

std::mt19937& OVIXPlaylistRandom()
{
    // Seeded once, on first use, and shared by all callers. Drawing changes its state and takes no
    // lock, so draws must not overlap between threads.
    static std::mt19937 Generator{std::random_device{}()};
    return Generator;
}

// ---- The playing item ----

TOVIXPlaylistItem* TOVIXPlaylistStorage::GetPlayingItem() const
{
    // Without the test, a cursor of -1 would match an item that has no place.
    return PlaybackCursor < 0 ? nullptr : FItems->FindByPlaybackIndex(PlaybackCursor);
}

Integer TOVIXPlaylistStorage::GetPlayingIndex() const
{
    const TOVIXPlaylistItem* Item = GetPlayingItem();
    return Item ? FItems->IndexOf(Item) : -1;
}

void TOVIXPlaylistStorage::SetPlaybackCursor(Integer AValue)
{
    AValue = std::max(AValue, -1);
    if (AValue == PlaybackCursor) return;
    PlaybackCursor = AValue;
    // The bookmark is a position within the playing item, so it starts over with the new one.
    AutoBookmark = 0;
    Changed(Kind::PlayingItem | Kind::PlayingPosition);
}

void TOVIXPlaylistStorage::SetPlayingItem(TOVIXPlaylistItem* AItem)
{
    SetPlaybackCursor(AItem ? AItem->PlaybackIndex : -1);
}

void TOVIXPlaylistStorage::SetPlayingIndex(Integer AIndex)
{
    SetPlayingItem(GetItem(AIndex));
}

void TOVIXPlaylistStorage::SetAutoBookmark(TOVIXPlaylistItem* AItem, Integer AMilliseconds)
{
    if (!AItem || AItem->Storage() != this || !AItem->IsPlaying()) return;
    // Works with the difference, so cached statistics can be corrected without a new pass. Going
    // from 30000 to 45000 ms moves 15000 from remaining to played, just as ComputeStatistics would
    // divide it.
    const Integer Delta =
        Integer(std::clamp<Int64>(AMilliseconds, 0, Int64(AItem->StreamInfo.Duration))) - AutoBookmark;
    if (Delta == 0) return;
    if (FStatisticsValid) {
        FStatistics.RemainingDuration -= Delta;
        FStatistics.PlayedDuration += Delta;
    }
    AutoBookmark += Delta;
    Changed(Kind::PlayingPosition);
}

void TOVIXPlaylistStorage::SetPlayingQueueItem(IOVIXPlaybackQueueItemInternal* AQueueItem)
{
    TOVIXPlaylistItem* Item = AQueueItem ? AQueueItem->GetPlaylistItem() : nullptr;
    if (!Item || Item->Storage() != this) return;
    if (!AQueueItem->IsOwner(this) && Shuffled) {
        // Slotted in after the current position instead of breaking the sequence.
        if (Item->PlaybackIndex != PlaybackCursor && !FItems->FindNextInPlaybackOrder(PlaybackCursor)) {
            // At the end of the order all items are shuffled anew. With the cursor at -1 the
            // rebuild keeps no current item, and the queued one is then placed at 0.
            SetPlaybackCursor(-1);
            RebuildPlaybackOrder(true);
        }
        PlaceInPlaybackOrderAfter(PlaybackCursor, Item);
    }
    float Offset = 0;
    if (Succeeded(AQueueItem->GetOffset(Offset))) {
        BeginUpdate();
        // The cursor goes first: moving it resets the bookmark, and SetAutoBookmark ignores an
        // item that is not playing. The offset is in seconds, so 12.5 becomes 12500.
        SetPlaybackCursor(Item->PlaybackIndex);
        SetAutoBookmark(Item, Integer(std::lround(double(Offset) * 1000)));
        EndUpdate();
    } else {
        SetPlaybackCursor(Item->PlaybackIndex);
    }
}

void TOVIXPlaylistStorage::SetShuffled(bool AValue)
{
    if (Shuffled == AValue) return;
    BeginUpdate();
    Shuffled = AValue;
    RebuildPlaybackOrder(true);
    // Reported even if the rebuild rewrote no index, since the mode itself has changed.
    Changed(Kind::PlayOrder);
    EndUpdate();
}

// ---- The order ----

void TOVIXPlaylistStorage::RebuildPlaybackOrder(bool AForce)
{
    if (HasState(RegroupNeeded) && !HasState(Regrouping | Destroying)) {
        // Cleared before the call, so that a rebuild reached from within Regroup does not start
        // another.
        FState &= Word(~RegroupNeeded);
        Regroup();
    }
    if (GetCount() == 0) return;
    bool Rewritten = false;
    if (Shuffled) {
        // Unless forced, an existing shuffle order is kept as long as every item has a place.
        bool Unordered = AForce;
        for (Integer I = 0; I < GetCount() && !Unordered; ++I)
            Unordered = GetItem(I)->PlaybackIndex < 0;
        if (Unordered) {
            BuildShuffleOrder(AForce);
            Rewritten = true;
        }
    } else {
        BuildLinearOrder(Rewritten);
    }
    if (Rewritten) Changed(Kind::PlayOrder);
}

void TOVIXPlaylistStorage::BuildLinearOrder(bool& AChanged)
{
    // Renumbers by list position and lets the cursor follow its item. If the item at 1 of 0, 1, 2,
    // 3 was deleted, the rest become 0, 2, 3 with the cursor at 1, so the next track is still the
    // one that followed. The cursor is written directly, which leaves the bookmark alone.
    TOVIXPlaylistItem* Current = GetPlayingItem();
    if (!Current && PlaybackCursor >= 0) Current = FItems->FindNextInPlaybackOrder(PlaybackCursor);
    Integer Next = 0;
    for (Integer I = 0; I < GetCount(); ++I) {
        TOVIXPlaylistItem* Item = GetItem(I);
        if (Item == Current) {
            // The playing item is gone and Current only follows it: the cursor stands just before it.
            if (Item->PlaybackIndex > PlaybackCursor)
                PlaybackCursor = Next++;
            else
                PlaybackCursor = Next;
        }
        if (Item->PlaybackIndex != Next) {
            Item->PlaybackIndex = Next;
            AChanged = true;
        }
        ++Next;
    }
    // Nothing follows the vanished item, so the cursor goes past the last one.
    if (!Current && PlaybackCursor >= 0) PlaybackCursor = Next;
}

void TOVIXPlaylistStorage::BuildShuffleOrder(bool AReset)
{
    // Has to be read before the reset, which would lose track of it.
    TOVIXPlaylistItem* Current = GetPlayingItem();
    if (AReset) PlaybackCursor = -1;
    // Without a reset, places up to the cursor stay as they are: with the cursor at 4, only items
    // from 5 on and those without a place are dealt out again, starting at 5.
    const Integer Base = PlaybackCursor + 1;
    const std::unique_ptr<TOVIXPlaylistItems> Pending(TOVIXPlaylistItems::Create(false));
    for (Integer I = 0; I < GetCount(); ++I)
        if (TOVIXPlaylistItem* Item = GetItem(I); Item->PlaybackIndex < 0 || Item->PlaybackIndex >= Base)
            Pending->Add(Item);
    // The local random order is used only if the manager did not arrange the items itself.
    if (Pending->Count() > 0 && !FManager->ShuffleItems(this, Pending.get(), Base))
        RandomizePlaybackOrder(Pending.get(), Base);
    // The playing item goes to the front, so that all others are still ahead of it.
    if (AReset && Current) {
        PlaceInPlaybackOrderAfter(-1, Current);
        PlaybackCursor = 0;
    }
}

void TOVIXPlaylistStorage::RandomizePlaybackOrder(TOVIXPlaylistItems* APending, Integer AStart)
{
    // List positions are looked up for every draw; the map spares a search through the playlist
    // each time.
    std::unordered_map<const void*, Integer> ListIndex;
    ListIndex.reserve(size_t(GetCount()));
    for (Integer I = 0; I < GetCount(); ++I)
        ListIndex.emplace(GetItem(I), I);
    std::vector<TOVIXPlaylistItem*> Pending;
    for (Integer I = 0; I < APending->Count(); ++I)
        Pending.push_back(APending->GetItem(I));
    std::mt19937& Random = OVIXPlaylistRandom();
    Integer Order = AStart;
    Integer Previous = -1;
    while (!Pending.empty()) {
        // The item right after the previous one in the list is avoided twice before it is taken.
        std::uniform_int_distribution<size_t> Draw(0, Pending.size() - 1);
        size_t Pick = Draw(Random);
        for (Integer Attempt = 2; Attempt <= 3 && Previous >= 0 && ListIndex[Pending[Pick]] == Previous + 1; ++Attempt)
            Pick = Draw(Random);
        Pending[Pick]->PlaybackIndex = Order++;
        Previous = ListIndex[Pending[Pick]];
        // The last entry fills the gap, which avoids shifting the rest; their order does not
        // matter, as picks are random.
        Pending[Pick] = Pending.back();
        Pending.pop_back();
    }
}

void TOVIXPlaylistStorage::PlaceInPlaybackOrderAfter(Integer APosition, TOVIXPlaylistItem* AItem)
{
    const Integer Old = AItem->PlaybackIndex;
    if (Old == APosition) return;
    // Moving 6 after 2 shifts 3 to 6 up by one and gives the item 3. Moving 1 after 4 shifts 1 to
    // 4 down and gives it 4, since its own old place closes up. The INT32_MAX - 1 bound keeps the
    // shift from overflowing.
    if (Old > APosition || Old < 0) {
        // An item without a place makes room after APosition, as one with a place after it would.
        FItems->ShiftPlaybackIndexes(APosition + 1, Old < 0 ? INT32_MAX - 1 : Old, 1);
        AItem->PlaybackIndex = APosition + 1;
    } else {
        FItems->ShiftPlaybackIndexes(Old, APosition, -1);
        AItem->PlaybackIndex = APosition;
    }
}

void TOVIXPlaylistStorage::GetPlaybackProgress(TOVIXPlaylistItem* AItem, Integer& ADone, Integer& ATotal) const
{
    // On these exits both results keep the caller's values.
    if (!FLoaded || !AItem || AItem->Storage() != this || FItems->IndexOf(AItem) < 0) return;
    ADone = 0;
    // Counted rather than read off the index, because linear order can have gaps: with 0, 2, 3 the
    // item at 2 is number 2 of 3.
    for (Integer I = 0; I < GetCount(); ++I)
        if (GetItem(I)->PlaybackIndex <= AItem->PlaybackIndex) ++ADone;
    ATotal = GetCount();
}

// ---- Statistics ----

const TOVIXPlaylistStatistics& TOVIXPlaylistStorage::GetStatistics()
{
    if (!FStatisticsValid) {
        ComputeStatistics();
        // Set only after the computation, so an exception leaves the figures marked as stale.
        FStatisticsValid = true;
    }
    return FStatistics;
}

void TOVIXPlaylistStorage::ComputeStatistics()
{
    EnsureLoaded();
    TOVIXPlaylistStatistics& S = FStatistics;
    S = {};
    S.TotalCount = GetCount();
    for (Integer I = 0; I < GetCount(); ++I) {
        const TOVIXPlaylistItem* Item = GetItem(I);
        const Int64 Duration = Item->StreamInfo.Duration;
        const Int64 Size = Item->GetFileSize();
        S.MaxDuration = std::max(S.MaxDuration, Duration);
        S.TotalDuration += Duration;
        S.TotalSize += Size;
        if (Item->IsSelected()) {
            ++S.SelectedCount;
            S.SelectedDuration += Duration;
            S.SelectedSize += Size;
        }
        // The item at the cursor is split at the bookmark and enters neither count. With three
        // checked tracks of 100000 ms, the cursor at 1 and the bookmark at 40000, played is 140000
        // and remaining 160000. Later items with playback switched off add to the totals only.
        if (Item->PlaybackIndex < PlaybackCursor) {
            ++S.PlayedCount;
            S.PlayedDuration += Duration;
            S.PlayedSize += Size;
        } else if (Item->PlaybackIndex == PlaybackCursor) {
            S.RemainingDuration += Duration - AutoBookmark;
            S.PlayedDuration += AutoBookmark;
        } else if (Item->HasFlag(TQUDPlaylistItem::FlagPlayback)) {
            ++S.RemainingCount;
            S.RemainingDuration += Duration;
            S.RemainingSize += Size;
        }
    }
}

UnicodeString TOVIXPlaylistStorage::GetPlayedPercentText(const TOVIXPlaylistStatistics& AStatistics)
{
    // Avoids a division by zero for lists without known durations. Otherwise 140000 of 300000
    // gives 46.67, shown with one decimal.
    if (AStatistics.TotalDuration < 1) return {};
    return FormatFloat(u"0.0%", double(AStatistics.PlayedDuration * 100) / double(AStatistics.TotalDuration));
}
