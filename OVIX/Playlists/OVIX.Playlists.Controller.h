#pragma once

// The owner of every playlist of the running program: creates and closes them, keeps the active and the
// playing one, hosts the playback queue, fans the playlists' changes out to its listeners, hands file
// renames to every playlist and answers the storages' requests to their manager. Main thread only.

#include "OVIX.Playlists.Queue.h"

#include "QUD.FileChangeNotifier.h"

RTL_ENUM(TOVIXPlaylistPlaybackMode, ppmJumpToNext, ppmRepeat, ppmStopOnEnd);

// The changes told to controller listeners.
namespace OVIXControllerChange {
inline constexpr Byte ActiveStorage = 1;
inline constexpr Byte PlayingFromQueue = 4;
inline constexpr Byte PlayOrder = 8;
inline constexpr Byte Queue = 10;
inline constexpr Byte PlaybackMode = 16;
inline constexpr Byte PlayingStorage = 24;
} // namespace OVIXControllerChange

struct IOVIXPlaylistControllerListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistControllerListener, IInterface, "{68D13BDD-C818-4529-AC38-549730B0A9FB}")
    virtual void ControllerChanged(Byte AChanges) = 0;
};

struct IOVIXPlaylistStorageContainerListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistStorageContainerListener, IInterface, "{E47461C9-2649-4767-838B-E641FEA57210}")
    virtual void StorageAdded(TOVIXPlaylistStorage* AStorage) = 0;
    virtual void StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt AParam) = 0;
    virtual void StorageMoved(TOVIXPlaylistStorage* AStorage, Integer AOldIndex, Integer ANewIndex) = 0;
    virtual void StorageRemoved(TOVIXPlaylistStorage* AStorage) = 0;
};

struct IOVIXPlaylistStorageContainerListener2 : public IOVIXPlaylistStorageContainerListener
{
    RTL_INTERFACE(IOVIXPlaylistStorageContainerListener2, IOVIXPlaylistStorageContainerListener,
                  "{3A0F5C11-8E2B-4D67-9C4A-71B2E5D8F903}")
    virtual void RevealStorage(TOVIXPlaylistStorage* AStorage) = 0;
};

class TOVIXPlaylistController final
    : public TImplements<TOVIXPlaylistStorageManager, IOVIXPlaylistQueueListener, IOVIXPlaylistStorageRemoveListener,
                         IOVIXPlaylistStorageChangeListener, IQUDFileChangeNotification>
{
    RTL_CLASS(TOVIXPlaylistController, TOVIXPlaylistStorageManager)
public:
    // Closing modes.
    static constexpr Integer CloseByRules = 0;
    static constexpr Integer CloseDeletingFile = 1;
    static constexpr Integer CloseSavingFile = 2;

    TOVIXPlaylistController();
    ~TOVIXPlaylistController() override;
    void BeforeDestruction() override;

    // Any of the three listener kinds.
    void AddListener(IInterface* AListener);
    void RemoveListener(IInterface* AListener);

    // AText: the storage's custom ID. Active when asked or when none is.
    TOVIXPlaylistStorage* CreateStorage(const UnicodeString& AFileName, const UnicodeString& AName,
                                        const UnicodeString& AText, bool AActivate);
    TOVIXPlaylistStorage* NewPlaylist(const UnicodeString& AName, bool AActivate);
    // Named after the file; moved to AIndex when it is 0 or more.
    TOVIXPlaylistStorage* OpenPlaylistFile(const UnicodeString& AFileName, bool AActivate, Integer AIndex);
    // The first file with AActivate and AIndex, the others after it; the first storage.
    TOVIXPlaylistStorage* OpenPlaylistFiles(const TZOLStringList* AFileNames, bool AActivate, Integer AIndex);
    // Into AStorage, or the active one; 0 without a target.
    Integer AddFiles(TZOLStringList* AFiles, bool APlay, TOVIXPlaylistStorage* AStorage, Integer APosition,
                     bool AActivate);
    // A read-only playlist stays open. AFileMode: CloseByRules, CloseDeletingFile, CloseSavingFile.
    void CloseStorage(TOVIXPlaylistStorage* AStorage, Integer AFileMode);
    void CloseStorages(const TOVIXPlaylistStorages* AList);
    void MoveStorage(TOVIXPlaylistStorage* AStorage, Integer ANewIndex);

    [[nodiscard]] TOVIXPlaylistStorage* PlayingStorage() const noexcept { return FPlayingStorage; }
    void SetPlayingStorage(TOVIXPlaylistStorage* AStorage);
    [[nodiscard]] TOVIXPlaylistItem* PlayingItem() const;
    void GoToItem(TOVIXPlaylistItem* AItem);
    void GoToPlayingItem() { GoToItem(PlayingItem()); }
    void PlayQueueItem(IOVIXPlaybackQueueItemInternal* AQueueItem);
    [[nodiscard]] TOVIXPlaylistQueue* Queue() const noexcept { return FQueue; }
    // When views show the playing item as it changes: 1 never, 2 unless their context menu shows, else
    // unless the user works in the view.
    Integer FollowMode = 0;

    [[nodiscard]] bool IsStorageValid(const TOVIXPlaylistStorage* AStorage) const;
    [[nodiscard]] bool IsIndexValid(Integer AIndex) const { return AIndex >= 0 && AIndex < GetCount(); }
    [[nodiscard]] bool IsItemValid(const TOVIXPlaylistItem* AItem) const;

    [[nodiscard]] TOVIXPlaylistPlaybackMode PlaybackMode() const noexcept { return FPlaybackMode; }
    void SetPlaybackMode(TOVIXPlaylistPlaybackMode AValue);
    [[nodiscard]] bool RepeatSingleFilePlaylists() const noexcept { return FRepeatSingleFilePlaylists; }
    void SetRepeatSingleFilePlaylists(bool AValue);
    void Notify(Byte AChanges);

    // The key storages match renamed items by: the lower-cased name's hash, 0 for an empty name.
    [[nodiscard]] static Cardinal FileNameKey(const UnicodeString& AFileName);

    // Host callbacks; each falls back to its default when not set.
    std::function<void(TOVIXPlaylistStorage*, bool APhysically, TOVIXPlaylistItem*, bool& APlayNext)>
        PlayingItemDeletingHandler;
    std::function<void(TOVIXPlaylistController*)> StorageChangedHandler;
    // Index -1: the whole playlist.
    std::function<void(TOVIXPlaylistStorage*, Integer AIndex)> PlayHandler;
    std::function<void(TOVIXPlaylistStorage*)> PlayAfterDeletionHandler;
    std::function<void(TOVIXPlaylistStorage*, TOVIXPlaylistItems*, Integer AStart, bool& AResult)> ShuffleItemsHandler;
    std::function<void(TOVIXPlaylistController*)> ChangedHandler;
    std::function<void(TOVIXPlaylistStorage*, const Exception&)> FlushFailedHandler;

    // The manager's operations.
    void ActiveStorageChanged() override;
    void PlayingItemDeleting(bool APhysically, TOVIXPlaylistItem* AItem, bool& APlayNext) override;
    void Play(TObject* AObject) override;
    void PlayAfterDeletion(TOVIXPlaylistStorage* AStorage) override;
    void StorageCreated(TOVIXPlaylistStorage* AStorage) override;
    void StorageMoved(TOVIXPlaylistStorage* AStorage, Integer AOldIndex, Integer ANewIndex) override;
    [[nodiscard]] bool ShuffleItems(TOVIXPlaylistStorage* AStorage, TOVIXPlaylistItems* AItems,
                                    Integer AIndex) override;
    void QueueAdd(TOVIXPlaylistItems* AItems) override;
    void QueueRemove(TOVIXPlaylistItem* AItem) override;
    void QueueRemoveStorage(TOVIXPlaylistStorage* AStorage) override;
    void FlushFailed(TOVIXPlaylistStorage* AStorage, const Exception& AError) override;

    // IOVIXPlaylistQueueListener
    void ContentChanged() override { Notify(OVIXControllerChange::Queue); }
    void StateChanged() override { Notify(OVIXControllerChange::Queue); }
    // IOVIXPlaylistStorageRemoveListener
    void StorageRemoving(TOVIXPlaylistStorage* AStorage) override;
    // IOVIXPlaylistStorageChangeListener
    void StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt AParam) override;
    // IQUDFileChangeNotification: renames only, and only those that happened (the old name is gone, the
    // new one is a file), as messages may come from any process of the user.
    void FileChanging(const UnicodeString&) override {}
    void FileChanged(const UnicodeString& AFileName, Byte AKind, const UnicodeString& ANewFileName) override;

private:
    template <class I> void NotifyListeners(const std::function<void(I*)>& ANotify);
    void EnsureDefault();
    void CallChangedHandler();

    TOVIXPlaylistStorage* FPlayingStorage = nullptr;
    TOVIXPlaylistQueue* FQueue;
    TOVIXPlaylistPlaybackMode FPlaybackMode = TOVIXPlaylistPlaybackMode::ppmJumpToNext;
    bool FRepeatSingleFilePlaylists = false;
    TZOLListenerList* FListeners;
    bool FDestroying = false;
};

// The program's controller, created on first use.
[[nodiscard]] TOVIXPlaylistController* PlaylistController();
