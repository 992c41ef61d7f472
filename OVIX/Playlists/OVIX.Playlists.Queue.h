#pragma once

// The playback queue: playlist items, from any playlist, that play before the playlist's own order goes
// on. The same item may be queued several times. Main thread only.

#include "OVIX.Playlists.Storage.h"

struct IOVIXPlaylistQueueListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistQueueListener, IInterface, "{67BAF2F2-59AB-4A23-884C-D7389ED61CC6}")
    virtual void ContentChanged() = 0;
    virtual void StateChanged() = 0;
};

class TOVIXPlaylistQueue final : public TZOLUnknownObject
{
    RTL_CLASS(TOVIXPlaylistQueue, TZOLUnknownObject)
public:
    explicit TOVIXPlaylistQueue(TObject* AOwner);
    ~TOVIXPlaylistQueue() override;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    // Collapsed into one call at the end of the outermost update.
    void Notify(bool AContentChanged, bool AStateChanged);
    void AddListener(IOVIXPlaylistQueueListener* AListener);
    void RemoveListener(IOVIXPlaylistQueueListener* AListener);

    // AtFront: the items head the queue in their given order.
    void Add(const TOVIXPlaylistItems* AItems, bool AAtFront);
    void AddItem(TOVIXPlaylistItem* AItem, bool AAtFront);
    void Delete(Integer AIndex);
    // The first entry of the item, or every entry.
    void Remove(TOVIXPlaylistItem* AItem, bool AFirstOnly);
    void RemoveItems(const TOVIXPlaylistItems* AItems, bool AFirstOnly);
    void RemoveStorage(TOVIXPlaylistStorage* AStorage);

    [[nodiscard]] Integer IndexOf(const TOVIXPlaylistItem* AItem) const { return FItems->IndexOf(AItem); }
    // Nil outside the queue.
    [[nodiscard]] TOVIXPlaylistItem* GetItem(Integer AIndex) const { return FItems->GetItem(AIndex); }
    [[nodiscard]] Integer GetCount() const { return FItems->Count(); }
    [[nodiscard]] bool IsActive() const { return FEnabled && GetCount() > 0; }
    [[nodiscard]] bool Enabled() const noexcept { return FEnabled; }
    // Tells only StateChanged.
    void SetEnabled(bool AValue);
    [[nodiscard]] TObject* Owner() const noexcept { return FOwner; }

    // "" for an item not queued; else its first position, "[2]" or "[2+]" when it is queued again later.
    [[nodiscard]] UnicodeString GetItemQueueText(const TOVIXPlaylistItem* AItem) const;
    [[nodiscard]] static UnicodeString FormatQueuePosition(Integer AIndex, bool AIsLast);
    // A queue entry started playing: when it is this queue's and its item heads the queue, the head goes.
    void ConsumeStartedEntry(IOVIXPlaybackQueueItemInternal* AQueueItem);

private:
    void ItemsChanged(TObject* ASender);

    bool FEnabled = true;
    bool FNotifyPending = false;
    TOVIXPlaylistItems* FItems;
    TZOLListenerList* FListeners;
    TObject* FOwner;
    Integer FUpdateCount = 0;
};
