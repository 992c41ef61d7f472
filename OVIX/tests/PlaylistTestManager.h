/*
 * Overrides append to vectors or raise counters that a test reads afterwards, while moves,
 * shuffling and a storage's removal from the queue leave no trace. PlayNextAfterDeletion works the
 * other way: a test sets it to steer the answer given when a playing item is deleted.
 */
#pragma once

// A storage manager for the tests: it answers the controller's operations by recording what it was told.

#include "OVIX.Playlists.Storage.h"

#include <vector>

class TPlaylistTestManager final : public TOVIXPlaylistStorageManager
{
    RTL_CLASS_INLINE(TPlaylistTestManager, TOVIXPlaylistStorageManager)
public:
    TPlaylistTestManager() = default;

    void PlayingItemDeleting(bool, TOVIXPlaylistItem* AItem, bool& APlayNext) override
    {
        Deleting.push_back(AItem);
        APlayNext = PlayNextAfterDeletion;
    }
    void Play(TObject* AObject) override { Played.push_back(AObject); }
    void PlayAfterDeletion(TOVIXPlaylistStorage*) override { ++PlayedAfterDeletion; }
    void StorageCreated(TOVIXPlaylistStorage*) override { ++Created; }
    void StorageMoved(TOVIXPlaylistStorage*, Integer, Integer) override {}
    bool ShuffleItems(TOVIXPlaylistStorage*, TOVIXPlaylistItems*, Integer) override { return false; }
    // Adds up over calls: lists of two and three items give 5.
    void QueueAdd(TOVIXPlaylistItems* AItems) override { Queued += AItems->Count(); }
    void QueueRemove(TOVIXPlaylistItem* AItem) override { Removed.push_back(AItem); }
    void QueueRemoveStorage(TOVIXPlaylistStorage*) override {}
    void FlushFailed(TOVIXPlaylistStorage*, const Exception& AError) override { Errors.push_back(AError.Message()); }

    Integer Created = 0;
    bool PlayNextAfterDeletion = false;
    // These pointers aren't owned and an item may be gone soon after it is recorded, so compare
    // them but don't dereference them.
    std::vector<TOVIXPlaylistItem*> Deleting;
    std::vector<TObject*> Played;
    Integer PlayedAfterDeletion = 0;
    Integer Queued = 0;
    std::vector<TOVIXPlaylistItem*> Removed;
    std::vector<UnicodeString> Errors;
};
