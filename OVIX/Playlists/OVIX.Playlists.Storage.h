#pragma once

// One playlist: its items in order, its groups, its settings and identity, and the listeners that views
// and the controller register. Changes are collected as a set of kinds while an update runs and told
// once, at the end of the outermost update; the groups are rebuilt there first when asked for.
//
// Threads: a storage, its items and its groups are used on the main thread. Item changes made on another
// thread (the tags scan assigning file info) raise nothing; processing changes off the main thread raises
// "<ClassName>: Synchronization Error".
//
// Sources by area: OVIX.Playlists.Storage.Items.cpp (items, item lists, groups), OVIX.Playlists.Storage.cpp
// (the storage).

#include "QUD.Playlists.h"

#include "OVIX.Playlists.Settings.h"

#include "ZOL.Listeners.h"
#include "ZOL.ObjectLinks.h"
#include "ZOL.UndoRedo.h"
#include "ZOL.Utils.Common.h"

#include <functional>
#include <memory>
#include <optional>
#include <random>

class TOVIXPlaylistGroup;
class TOVIXPlaylistGroups;
class TOVIXPlaylistStorage;
class TOVIXPlaylistStorageManager;
struct TOVIXPlaylistStorageScanState;

// ---- Change kinds and states ----

// The kinds told to change listeners.
namespace OVIXPlaylistChange {
inline constexpr Word Name = 1;
inline constexpr Word Selection = 2;
inline constexpr Word PlayingItem = 4;
inline constexpr Word Structure = 8;
inline constexpr Word ItemInfo = 16;
inline constexpr Word ReadOnly = 32;
inline constexpr Word PlaybackSwitch = 64;
inline constexpr Word NotFound = 128;
inline constexpr Word Focus = 256;
inline constexpr Word ItemList = 512;
inline constexpr Word Preimage = 1024;
// Told at once, alone.
inline constexpr Word Modified = 2048;
inline constexpr Word MakeVisible = 4096;
inline constexpr Word PlayOrder = 8192;
inline constexpr Word PlayingPosition = 16384;
inline constexpr Word CustomID = 32768;
} // namespace OVIXPlaylistChange

namespace OVIXPlaylistState {
inline constexpr Word ManagerDestroying = 1;
inline constexpr Word Regrouping = 2;
inline constexpr Word Destroying = 4;
inline constexpr Word Scanning = 8;
inline constexpr Word RegroupNeeded = 16;
inline constexpr Word GroupExpansion = 32;
inline constexpr Word ScanNeeded = 64;
inline constexpr Word Loading = 128;
inline constexpr Word Clearing = 256;
} // namespace OVIXPlaylistState

// The flags of adding files.
namespace OVIXPlaylistAdd {
inline constexpr Byte Play = 1;
// Logical order first; the expansion sorts the children of folders too.
inline constexpr Byte Sort = 2;
inline constexpr Byte Recursive = 4;
// The file at the play index becomes the current item.
inline constexpr Byte MakeCurrent = 8;
inline constexpr Byte Synchronously = 16;
inline constexpr Byte ToQueue = 32;
// A file already in the playlist is not added again.
inline constexpr Byte NoDuplicates = 64;
} // namespace OVIXPlaylistAdd

// Insert indexes of adding; any other value is clamped to 0 .. Count.
namespace OVIXPlaylistInsert {
inline constexpr Integer Append = -1;
inline constexpr Integer Random = -2;
inline constexpr Integer AppendToo = -3;
} // namespace OVIXPlaylistInsert

// Which files CollectFiles takes.
namespace OVIXPlaylistCollect {
inline constexpr Byte Existing = 1;
inline constexpr Byte WithFileInfo = 2;
inline constexpr Byte Selected = 4;
inline constexpr Byte ExpandedGroups = 8;
// The real file of a track inside a container file, once.
inline constexpr Byte RealFiles = 16;
inline constexpr Byte NoURLs = 32;
} // namespace OVIXPlaylistCollect

// Where a playlist view puts the expand buttons of group headers.
RTL_ENUM(TOVIXPlaylistHeaderExpandButtonPosition, ebpLeft, ebpRight);

// The generator behind random insert positions and shuffles; main thread only. Tests seed it.
[[nodiscard]] std::mt19937& OVIXPlaylistRandom();

// ---- Listener interfaces ----

struct IOVIXPlaylistStorageActivateListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistStorageActivateListener, IInterface, "{B96215CA-0B5F-4BE3-B1EF-E9A3487B1400}")
    virtual void StorageActivated(TOVIXPlaylistStorage* AStorage) = 0;
};

struct IOVIXPlaylistStorageChangeListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistStorageChangeListener, IInterface, "{B96215CA-0B5F-4BE3-B1EF-E9A3487B1401}")
    // AParam is 0.
    virtual void StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt AParam) = 0;
};

struct IOVIXPlaylistStorageRemoveListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistStorageRemoveListener, IInterface, "{B96215CA-0B5F-4BE3-B1EF-E9A3487B1402}")
    virtual void StorageRemoving(TOVIXPlaylistStorage* AStorage) = 0;
};

struct IOVIXPlaylistStorageScanningListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistStorageScanningListener, IInterface, "{B96215CA-0B5F-4BE3-B1EF-E9A3487B1403}")
    virtual void ScanningBegin(TOVIXPlaylistStorage* AStorage) = 0;
    virtual void ScanningProgress(TOVIXPlaylistStorage* AStorage) = 0;
    virtual void ScanningEnd(TOVIXPlaylistStorage* AStorage, bool AChanged, bool ACanceled) = 0;
};

struct IOVIXPlaylistStorageUpdateLockListener : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistStorageUpdateLockListener, IInterface, "{B96215CA-0B5F-4BE3-B1EF-E9A3487B1404}")
    virtual void UpdateLockChanged(TOVIXPlaylistStorage* AStorage) = 0;
};

class TOVIXPlaylistItems;

// Implemented by the skin playlist view.
struct IOVIXPlaylistStorageData : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistStorageData, IInterface, "{7720BDA6-F86E-44CB-9320-AEBC6D1C3BE2}")
    // A new non-owning list of the selected items of the view's playlist; false when it shows none.
    virtual bool GetSelectedItems(TOVIXPlaylistItems*& AItems) = 0;
};

class TOVIXPlaylistItem;

// A playback-queue entry of the plug-in layer.
struct IOVIXPlaybackQueueItemInternal : public IInterface
{
    RTL_INTERFACE(IOVIXPlaybackQueueItemInternal, IInterface, "{5AE0169F-0729-4922-8BCD-062574E17AB4}")
    [[nodiscard]] virtual bool IsOwner(TObject* AObject) = 0;
    [[nodiscard]] virtual TOVIXPlaylistItem* GetPlaylistItem() = 0;
    virtual HRESULT GetOffset(float& ASeconds) = 0;
    virtual void ClearOwner() = 0;
};

// ---- Items ----

// Carries object links (its plug-in adapter keeps one).
class TOVIXPlaylistItem : public TImplements<TQUDPlaylistItem, IZOLObjectLinksSupport>
{
    RTL_CLASS(TOVIXPlaylistItem, TQUDPlaylistItem)
public:
    static constexpr Word FlagNotFound = 8;
    static constexpr Word FlagRadio = 32;
    static constexpr Word FlagSelected = 64;
    // The rating a file gets when the file manager knows none: a valid mark of no stars.
    static constexpr Byte DefaultRating = 0x80;

    explicit TOVIXPlaylistItem(TOVIXPlaylistStorage* AStorage);
    ~TOVIXPlaylistItem() override;
    // Leaves its storage's list and its group, unless the storage clears its whole list.
    void BeforeDestruction() override;

    [[nodiscard]] TOVIXPlaylistStorage* Storage() const noexcept { return FStorage; }
    [[nodiscard]] TOVIXPlaylistGroup* Group() const noexcept { return FGroup; }
    [[nodiscard]] Integer GetIndex() const;
    [[nodiscard]] Integer GetGroupIndex() const;
    [[nodiscard]] bool IsFirstInGroup() const;
    [[nodiscard]] bool IsLastInGroup() const;
    [[nodiscard]] bool IsGroupExpanded() const;
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsSelected() const { return HasFlag(FlagSelected); }
    // Selecting expands the item's group.
    void SetSelected(bool AValue);
    void TogglePlaybackSwitch();
    // The only selected item, focused, its group the accordion group.
    void MakeCurrent(bool AMakeVisible);

    // Display lines, formatted once and kept until the item or the templates change.
    [[nodiscard]] const UnicodeString& GetDisplayText();
    // "< not found >" for a missing file; the address of an internet radio.
    [[nodiscard]] UnicodeString GetSecondLine();
    // "Radio" for a radio without duration; "3:45" for 225 s.
    [[nodiscard]] UnicodeString GetDurationText() const;
    void ClearDisplayCache();

    // The file manager's mark of the file, cached; 0 without a file manager.
    [[nodiscard]] Byte GetRating();
    // E_NOTIMPL without a file manager; else its answer.
    HRESULT SetRating(Byte AValue);
    // The entry's own rating byte, answered before the file manager's.
    void SetCachedRating(Byte AValue) noexcept { FRating = AValue; }
    // Technical information is still missing.
    [[nodiscard]] bool NeedsInfo() const;
    void ResetInfo();

    void SetGroup(TOVIXPlaylistGroup* AGroup);
    // Moves the item to another playlist, at its end.
    void SetStorage(TOVIXPlaylistStorage* AStorage);

    [[nodiscard]] UnicodeString GetArtistVirtual() override;
    [[nodiscard]] UnicodeString GetTitleVirtual() override;

    UnicodeString ArtistOverride;
    UnicodeString TitleOverride;
    // The place in the play order; -1 = none.
    Integer PlaybackIndex = -1;
    // The index at the start of the last sort.
    Integer SortIndex = 0;

protected:
    void DoChanged() override;
    void DoFlagChanged(Integer AFlag) override;
    // Forgets the rating; the radio bit follows the URL bit and the file manager's stream test.
    void ResetFileDates() override;

private:
    friend class TOVIXPlaylistGroup;

    UnicodeString FDisplayText;
    UnicodeString FSecondLine;
    TOVIXPlaylistGroup* FGroup = nullptr;
    TOVIXPlaylistStorage* FStorage;
    Byte FRating = 0;
};

class TOVIXPlaylistItems : public TZOLObjectList
{
    RTL_CLASS(TOVIXPlaylistItems, TZOLObjectList)
public:
    explicit TOVIXPlaylistItems(bool AOwnsObjects) : TZOLObjectList(AOwnsObjects) {}

    [[nodiscard]] TOVIXPlaylistItem* First() const { return GetItem(0); }
    [[nodiscard]] TOVIXPlaylistItem* Last() const { return GetItem(Count() - 1); }
    // Nil outside the list.
    [[nodiscard]] TOVIXPlaylistItem* GetItem(Integer AIndex) const
    {
        return Cardinal(AIndex) < Cardinal(Count()) ? static_cast<TOVIXPlaylistItem*>(Get(AIndex)) : nullptr;
    }
    void AddItems(const TOVIXPlaylistItems* ASource);
    // Empties the list without freeing the items.
    void ExtractAll();
    void ClearDisplayCache();

    // Compares the names' hashes first, then the names themselves (case-sensitively).
    [[nodiscard]] bool FindByFileName(const UnicodeString& AFileName, Integer AStartIndex, Integer& AIndex) const;
    [[nodiscard]] bool FindItemByFileName(const UnicodeString& AFileName, TOVIXPlaylistItem*& AItem) const;
    // The deepest folder all names share; false, with an empty folder, when there is none.
    [[nodiscard]] bool GetCommonFolder(bool ASkipURLs, UnicodeString& AFolder) const;

    // Play-order lookups
    [[nodiscard]] TOVIXPlaylistItem* FindByPlaybackIndex(Integer AValue) const;
    [[nodiscard]] TOVIXPlaylistItem* FindNearestPlaybackIndex(Integer AValue, bool AForward, Integer& ADistance) const;
    [[nodiscard]] TOVIXPlaylistItem* FindNextInPlaybackOrder(Integer AValue) const;
    [[nodiscard]] Integer GetMaxPlaybackIndex() const;
    [[nodiscard]] bool HasPlaybackIndexes() const;
    [[nodiscard]] bool IsPlaybackOrderShuffled() const;
    void ShiftPlaybackIndexes(Integer AFrom, Integer ATo, Integer ADelta);
};

// Milliseconds as the playlists show durations ("m:ss", "h:mm:ss", days when needed).
[[nodiscard]] UnicodeString FormatPlaylistDuration(Int64 AMilliseconds);

// ---- Groups ----

class TOVIXPlaylistGroup : public TImplements<TZOLUnknownObject, IZOLObjectLinksSupport>
{
    RTL_CLASS(TOVIXPlaylistGroup, TZOLUnknownObject)
public:
    explicit TOVIXPlaylistGroup(TOVIXPlaylistGroups* AOwner);
    ~TOVIXPlaylistGroup() override;
    void BeforeDestruction() override;

    [[nodiscard]] TOVIXPlaylistItems* Items() const noexcept { return FItems; }
    [[nodiscard]] TOVIXPlaylistGroups* Owner() const noexcept { return FOwner; }
    [[nodiscard]] TOVIXPlaylistStorage* GetStorage() const;
    [[nodiscard]] Integer GetIndex() const;
    // Milliseconds, summed on first use.
    [[nodiscard]] Int64 GetDuration();
    void ResetDuration() { FDuration = -1; }
    // The playlist index of the first item, found on first use.
    [[nodiscard]] Integer GetFirstIndex();
    void ResetFirstIndex() { FFirstIndex = -1; }

    // The group template for the first item, with folders read as parent folders.
    [[nodiscard]] UnicodeString GetDisplayText() const;
    // "Name (items / duration)".
    [[nodiscard]] UnicodeString ToString() const override;

    [[nodiscard]] bool IsAllSelected() const;
    // 0 no item switched on (and empty), 1 all, 2 some.
    [[nodiscard]] Integer GetCheckState() const;
    void ToggleCheckState() { SetChecked(GetCheckState() != 1); }
    void SetChecked(bool AValue);
    void SetSelected(bool AValue);
    [[nodiscard]] bool Expanded() const noexcept { return FExpanded; }
    // Collapsing a group not wholly selected deselects it.
    void SetExpanded(bool AValue);
    void ToggleExpanded() { SetExpanded(!FExpanded); }
    // Takes every item out of the group.
    void ClearItems();

    UnicodeString Name;
    // Of Name ignoring case.
    Cardinal NameHash = 0;

private:
    friend class TOVIXPlaylistGroups;

    void ItemsChanged(TObject* ASender);
    void ReadFrom(TQUDPlaylistReader* AReader, TQUDPlaylistSummary& ASummary);
    // The name unless it lies directly in the storage path (raises EFCreateError).
    [[nodiscard]] const UnicodeString& CheckedTarget(const UnicodeString& AFileName) const;

    Int64 FDuration = -1;
    TOVIXPlaylistItems* FItems;
    TOVIXPlaylistGroups* FOwner;
    Integer FFirstIndex = -1;
    bool FExpanded = true;
};

class TOVIXPlaylistGroups : public TZOLObjectList
{
    RTL_CLASS(TOVIXPlaylistGroups, TZOLObjectList)
public:
    explicit TOVIXPlaylistGroups(TOVIXPlaylistStorage* AStorage) : TZOLObjectList(true), FStorage(AStorage) {}

    [[nodiscard]] TOVIXPlaylistStorage* Storage() const noexcept { return FStorage; }
    // Nil outside the list.
    [[nodiscard]] TOVIXPlaylistGroup* GetItem(Integer AIndex) const
    {
        return Cardinal(AIndex) < Cardinal(Count()) ? static_cast<TOVIXPlaylistGroup*>(Get(AIndex)) : nullptr;
    }
    [[nodiscard]] TOVIXPlaylistGroup* Last() const { return GetItem(Count() - 1); }
    // AHash 0: the hash of AName.
    TOVIXPlaylistGroup* Add(const UnicodeString& AName, Cardinal AHash = 0);
    // The group of that name ignoring case, else a new one.
    TOVIXPlaylistGroup* FindOrAdd(const UnicodeString& AName);
    // The groups lose their items first (hides the list's Clear: call it on this type).
    void Clear();
    // Drops empty groups and orders the rest by the playlist index of their first items.
    void Pack();
    void ResetDurations();

    [[nodiscard]] static Cardinal HashName(UnicodeStringView AName);

private:
    TOVIXPlaylistStorage* FStorage;
};

// ---- What a storage needs of others ----

// The base of every preimage kind: a source that keeps a playlist in step with folders or files.
class TOVIXPlaylistStorageAbstractPreimage : public TImplements<TZOLUnknownPersistent, IZOLObjectLinksSupport>
{
    RTL_CLASS(TOVIXPlaylistStorageAbstractPreimage, TZOLUnknownPersistent)
public:
    TOVIXPlaylistStorageAbstractPreimage() = default;
    void BeforeDestruction() override;

    // Same class and IsSame.
    [[nodiscard]] bool Equals(const TObject* AObject) const override;
    [[nodiscard]] virtual bool IsSame(const TOVIXPlaylistStorageAbstractPreimage* AOther) const = 0;
    // A content update follows the preimage's order even after manual reordering.
    [[nodiscard]] virtual bool IsOrderFixed() { return false; }
    // After attaching (the storage) and detaching (nil).
    virtual void StorageChanged(TOVIXPlaylistStorage*) {}
    virtual void Activate() = 0;
    // Locks the content against manual editing.
    [[nodiscard]] virtual bool IsAutoSync() = 0;
    // True when the preimage scans its files itself.
    [[nodiscard]] virtual bool ScanTags(Integer AMode) = 0;
    virtual void Synchronize() = 0;

    [[nodiscard]] TOVIXPlaylistStorage* Storage() const noexcept { return FStorage; }
    UnicodeString SortingTemplate;

private:
    friend class TOVIXPlaylistStorage;
    TOVIXPlaylistStorage* FStorage = nullptr;
};

class TOVIXPlaylistStorages : public TZOLObjectList
{
    RTL_CLASS(TOVIXPlaylistStorages, TZOLObjectList)
public:
    explicit TOVIXPlaylistStorages(bool AOwnsObjects) : TZOLObjectList(AOwnsObjects) {}

    // Nil outside the list.
    [[nodiscard]] TOVIXPlaylistStorage* GetItem(Integer AIndex) const
    {
        return Cardinal(AIndex) < Cardinal(Count()) ? static_cast<TOVIXPlaylistStorage*>(Get(AIndex)) : nullptr;
    }
    [[nodiscard]] TOVIXPlaylistStorage* First() const { return GetItem(0); }
    [[nodiscard]] TOVIXPlaylistStorage* Last() const { return GetItem(Count() - 1); }
};

// Owns every playlist, knows the playlist folder and the active playlist, and hands out unique IDs. The
// playlist controller answers the abstract operations for the storages.
class TOVIXPlaylistStorageManager : public TZOLUnknownPersistent
{
    RTL_CLASS(TOVIXPlaylistStorageManager, TZOLUnknownPersistent)
public:
    TOVIXPlaylistStorageManager();
    ~TOVIXPlaylistStorageManager() override;
    // Tells every storage that the manager goes, then frees them.
    void BeforeDestruction() override;

    [[nodiscard]] Integer GetCount() const { return FStorages->Count(); }
    [[nodiscard]] TOVIXPlaylistStorage* GetStorage(Integer AIndex) const { return FStorages->GetItem(AIndex); }
    [[nodiscard]] TOVIXPlaylistStorages* Storages() const noexcept { return FStorages; }
    [[nodiscard]] TOVIXPlaylistStorage* ActiveStorage() const noexcept { return FActiveStorage; }
    // Activates the storage's preimage, then tells the storage's activate listeners.
    void SetActiveStorage(TOVIXPlaylistStorage* AStorage);
    [[nodiscard]] bool FindStorage(TOVIXPlaylistStorage*& AStorage,
                                   const std::function<bool(TOVIXPlaylistStorage*)>& APredicate) const;
    // False for an empty ID.
    [[nodiscard]] bool FindStorageByID(const UnicodeString& AID, TOVIXPlaylistStorage*& AStorage) const;
    // AProposed, or a new GUID text while it is empty or taken.
    [[nodiscard]] UnicodeString MakeUniqueID(const UnicodeString& AProposed);
    // StoragePath + "Undo/"; raises EInvalidOperation "StoragePath was not set" without one.
    [[nodiscard]] UnicodeString GetUndoFolder() const;
    // With a trailing delimiter; empty = not set.
    [[nodiscard]] const UnicodeString& StoragePath() const noexcept { return FStoragePath; }
    void SetStoragePath(const UnicodeString& AValue);

    bool ConfirmFileDeletion = true;
    TInterfacePtr<IInterface> DragSource;

    // Answered by the playlist controller.
    virtual void ActiveStorageChanged();
    virtual void PlayingItemDeleting(bool APhysically, TOVIXPlaylistItem* AItem, bool& APlayNext) = 0;
    virtual void Play(TObject* AObject) = 0;
    virtual void PlayAfterDeletion(TOVIXPlaylistStorage* AStorage) = 0;
    virtual void StorageCreated(TOVIXPlaylistStorage* AStorage) = 0;
    virtual void StorageMoved(TOVIXPlaylistStorage* AStorage, Integer AOldIndex, Integer ANewIndex) = 0;
    [[nodiscard]] virtual bool ShuffleItems(TOVIXPlaylistStorage* AStorage, TOVIXPlaylistItems* AItems,
                                            Integer AIndex) = 0;
    virtual void QueueAdd(TOVIXPlaylistItems* AItems) = 0;
    virtual void QueueRemove(TOVIXPlaylistItem* AItem) = 0;
    virtual void QueueRemoveStorage(TOVIXPlaylistStorage* AStorage) = 0;
    // A flush could not save the playlist; told once until a flush succeeds again.
    virtual void FlushFailed(TOVIXPlaylistStorage*, const Exception&) {}

private:
    TOVIXPlaylistStorage* FActiveStorage = nullptr;
    UnicodeString FStoragePath;
    TOVIXPlaylistStorages* FStorages;
};

// The storage's listener list; every notification names the storage.
class TOVIXPlaylistStorageListeners final : public TZOLListenerList
{
    RTL_CLASS(TOVIXPlaylistStorageListeners, TZOLListenerList)
public:
    explicit TOVIXPlaylistStorageListeners(TOVIXPlaylistStorage* AStorage) : FStorage(AStorage) {}

    // Calls ANotify for every listener that answers I.
    template <class I> void Notify(const std::function<void(I*)>& ANotify)
    {
        for (auto Walk = Enumerate<I>()->GetEnumerator(); Walk->MoveNext();)
            ANotify(Walk->GetCurrent());
    }

    [[nodiscard]] TOVIXPlaylistStorage* Storage() const noexcept { return FStorage; }

private:
    TOVIXPlaylistStorage* FStorage;
};

// What the info displays show of a playlist. Durations in milliseconds, sizes in bytes; "played" are the
// items before the playback cursor in play order, "remaining" those after it with playback switched on.
struct TOVIXPlaylistStatistics
{
    Int64 MaxDuration = 0;
    Integer PlayedCount = 0;
    // With the position in the playing item.
    Int64 PlayedDuration = 0;
    Int64 PlayedSize = 0;
    Integer RemainingCount = 0;
    // With the rest of the playing item.
    Int64 RemainingDuration = 0;
    Int64 RemainingSize = 0;
    Integer SelectedCount = 0;
    Int64 SelectedDuration = 0;
    Int64 SelectedSize = 0;
    Integer TotalCount = 0;
    Int64 TotalDuration = 0;
    Int64 TotalSize = 0;

    bool operator==(const TOVIXPlaylistStatistics&) const = default;
};

// ---- Undo history ----

// One undoable step: a snapshot of the playlist file in the undo folder, swapped with the current content on
// every run (the first run only takes the snapshot).
class TOVIXPlaylistStorageHistoryCommand final : public TZOLHistoryCommand
{
    RTL_CLASS(TOVIXPlaylistStorageHistoryCommand, TZOLHistoryCommand)
public:
    explicit TOVIXPlaylistStorageHistoryCommand(TOVIXPlaylistStorage* AStorage) : FStorage(AStorage) {}
    // Deletes the snapshot.
    ~TOVIXPlaylistStorageHistoryCommand() override;

    void Execute(TZOLHistoryCommandAction AAction) override;

    [[nodiscard]] const UnicodeString& SnapshotFileName() const noexcept { return FSnapshotFileName; }

private:
    TOVIXPlaylistStorage* FStorage;
    UnicodeString FSnapshotFileName;
};

// At most five steps. While "AllowUndo" is off, or an undo or redo runs, edits open placeholder levels.
class TOVIXPlaylistStorageHistory final : public TZOLCustomHistoryManager
{
    RTL_CLASS(TOVIXPlaylistStorageHistory, TZOLCustomHistoryManager)
public:
    static constexpr Integer StepCount = 5;

    explicit TOVIXPlaylistStorageHistory(TOVIXPlaylistStorage* AStorage)
        : TZOLCustomHistoryManager(StepCount), FStorage(AStorage)
    {}

    // A snapshot of the content before the outermost edit; raises EFOpenError when it cannot be taken.
    void BeginHistoryAction();
    void EndHistoryAction(bool ACancel = false);
    void ClearIfDisabled();

private:
    [[nodiscard]] static bool IsEnabled();

    TOVIXPlaylistStorage* FStorage;
    Integer FPlaceholders = 0;
};

// What the focus was before an edit, to put it back after.
struct TOVIXPlaylistFocusState
{
    TOVIXPlaylistGroup* Group = nullptr;
    TOVIXPlaylistItem* Item = nullptr;
    TOVIXPlaylistItem* FirstItem = nullptr;
    Integer Index = -1;
    bool Selected = false;
    Integer ItemCount = 0;
};

// ---- The storage ----

class TOVIXPlaylistStorage
    : public TImplements<TZOLUnknownObject, IOVIXPlaylistSettingsListener, IZOLObjectLinksSupport>
{
    RTL_CLASS(TOVIXPlaylistStorage, TZOLUnknownObject)
public:
    static constexpr UnicodeStringView AutoName = u"<AutoName>";

    explicit TOVIXPlaylistStorage(TOVIXPlaylistStorageManager* AManager);
    ~TOVIXPlaylistStorage() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // A new playlist (empty AFileName) or one kept in a file, of which only the summary is read.
    void Initialize(const UnicodeString& AName, const UnicodeString& AFileName, const UnicodeString& ACustomID);
    void Activate();

    // Update nesting and changes
    void BeginUpdate();
    void EndUpdate();
    [[nodiscard]] bool IsUpdating() const noexcept { return FUpdateCount > 0; }
    void Changed(Word AKinds);
    // A change raised by an item: ignored off the main thread.
    void ItemChanged(Word AKinds);
    void AddState(Word AFlags);
    [[nodiscard]] bool HasState(Word AFlags) const noexcept { return (FState & AFlags) != 0; }
    // Around every edit: the focus is saved when asked.
    void BeginAction(TOVIXPlaylistFocusState* ASaveFocus = nullptr);
    void EndAction(const TOVIXPlaylistFocusState* ASavedFocus = nullptr);

    // Content
    [[nodiscard]] Integer GetCount() const { return FItems->Count(); }
    [[nodiscard]] TOVIXPlaylistItem* GetItem(Integer AIndex) const { return FItems->GetItem(AIndex); }
    [[nodiscard]] bool IsValidIndex(Integer AIndex) const { return AIndex >= 0 && AIndex < GetCount(); }
    [[nodiscard]] TOVIXPlaylistItems* Items() const noexcept { return FItems; }
    [[nodiscard]] TOVIXPlaylistGroups* Groups() const noexcept { return FGroups; }
    [[nodiscard]] TOVIXPlaylistSettings* Settings() const noexcept { return FSettings; }
    [[nodiscard]] TOVIXPlaylistStorageListeners* Listeners() const noexcept { return FListeners; }
    [[nodiscard]] TOVIXPlaylistStorageManager* Manager() const noexcept { return FManager; }
    [[nodiscard]] TZOLStringList* Custom() const noexcept { return FCustom; }
    [[nodiscard]] bool Loaded() const noexcept { return FLoaded; }
    [[nodiscard]] bool IsEmptyPlaylist() const;
    [[nodiscard]] TOVIXPlaylistStorageHistory* History() const noexcept { return FHistory; }

    // The file: one .ovixpl4 directly in the manager's storage path, named after the playlist.
    // StoragePath + the name made safe as one file name + ".ovixpl4".
    [[nodiscard]] UnicodeString GetDefaultFileName() const;
    // The file lies directly in the storage path.
    [[nodiscard]] bool IsInStorageFolder() const;
    // Reads the file when only its summary is known.
    void EnsureLoaded();
    // Replaces the content by the playlist file's (any readable format); the reader's errors pass on.
    void LoadFromFile(const UnicodeString& AFileName);
    void Save(const UnicodeString& AFileName);
    // The old file stays when writing fails.
    void SaveToFile(const UnicodeString& AFileName, bool AAbsoluteNames);
    // Saves when modified or when the file is missing; a failure is logged and told to the manager once,
    // and the playlist stays modified.
    void Flush();
    // A file outside the storage path is let go; a foreign format inside it goes to the trash.
    void ClaimFile();
    [[nodiscard]] bool ShouldKeepFile() const;
    // Kept playlists go to the trash, others are deleted; nothing outside the storage path is touched.
    void DeleteFile();
    void UpdateAutoName();

    // ---- Editing (OVIX.Playlists.Storage.Editing.cpp) ----

    // AIndex: OVIXPlaylistInsert, else clamped; any index but Append marks the order manual.
    TOVIXPlaylistItem* AddItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, Integer AIndex);
    // Unless a batch runs: the order is the user's, no template keeps it.
    void MarkManualOrder();
    // Files or folders, each expanded; AFlags of OVIXPlaylistAdd. False when nothing can be added.
    bool AddFiles(TZOLStringList* AFiles, Byte AFlags, Integer AInsertIndex, Integer APlayIndex);
    // Expanded files, each with an optional IQUDFileInfo.
    bool AddFilesCore(TZOLStringList* AFiles, Byte AFlags, Integer AInsertIndex, Integer APlayIndex);
    // AItems: file names with their items. AConfirm empty: as the manager's ConfirmFileDeletion says.
    void DeleteItems(TZOLStringList* AItems, bool APhysically, std::optional<bool> AConfirm,
                     TZOLStringList* AFilesForRemoval = nullptr);
    void DeleteByFilter(const std::function<bool(TOVIXPlaylistItem*)>& AFilter, bool APhysically,
                        std::optional<bool> AConfirm);
    void DeleteSelected(bool APhysically);
    void DeleteItem(TOVIXPlaylistItem* AItem, bool APhysically);
    void Clear();
    void MoveItem(TOVIXPlaylistItem* AItem, Integer AIndex);
    // Drops the items as one block before the item at AIndex (0 .. Count).
    void MoveItems(Integer AIndex, TOVIXPlaylistItems* AItems);
    void MoveSelection(Integer ADelta);
    using TItemComparer = std::function<Integer(TOVIXPlaylistItem*, TOVIXPlaylistItem*)>;
    virtual void Sort(const TItemComparer& AComparer);
    void SortByTemplate(const UnicodeString& ATemplate);
    void SortByArtist() { SortByTemplate(u"%Artist"); }
    void SortByDuration() { SortByTemplate(u"%Duration"); }
    void SortByPath() { SortByTemplate(u"%FileDir %DiskNumber %TrackNumber %FileName"); }
    // The template's directions inverted, or the list reversed when there is no template.
    void ReverseOrder();
    void ResortByTemplate();
    // With a preimage or the common "AutoSortPlaylists".
    void ResortIfNeeded();
    // Stable: ties keep their order. A comparer's result counts only by its sign.
    void DoSort(const TItemComparer& AComparer, bool ADescending, bool AMultithreaded);
    // 0 all items, 1 the groups' order, 2 the items inside each group, 3 both; above 3 as 0.
    void Shuffle(Byte AMode);
    void GroupByRuns();
    void GroupByKey();
    // Items of one group become adjacent, in group order.
    void ItemsFromGroups();
    // Nil: every group with equal names.
    void MergeGroups(TOVIXPlaylistGroup* AGroup);
    void SetGroupExpanded(TOVIXPlaylistGroup* AGroup, bool AValue);
    void SetAllGroupsExpanded(bool AValue);
    // AFlags of OVIXPlaylistCollect. A nil AList only answers whether any item is taken.
    bool CollectFiles(TZOLStringList* AList, Byte AFlags);
    // File names with their items; the caller owns the list.
    [[nodiscard]] TZOLStringList* FilterToList(const std::function<bool(TOVIXPlaylistItem*)>& AFilter) const;
    // AHash: of AOldName, as item file-name hashes are made.
    void FileRenamed(const UnicodeString& AOldName, Cardinal AHash, const UnicodeString& ANewName);
    // The preimage's files, each with an optional IQUDFileInfo.
    void SyncFromFileList(TZOLStringList* AFiles, const UnicodeString& ASortingTemplate);
    // Without AFileInfo the item is read again when the file's size changed.
    void UpdateItemInfo(TOVIXPlaylistItem* AItem, IQUDFileInfo* AFileInfo);

    // ---- Tags scan (OVIX.Playlists.Storage.Helpers.cpp) ----

    // Mode 0: items without information; 1: all items; 2: items without information, the file manager's
    // cache refreshed. Files are read on a worker; the items take the results on the main thread.
    void StartTagsScan(Integer AMode);
    // Cancels and waits; a scan is due again at the end of the current update.
    void StopScan();
    // The selected items are read again.
    void RescanSelected();
    [[nodiscard]] bool IsScanning() const noexcept { return FScan != nullptr; }
    // Percent of the items looked at.
    float ScanProgress = 0;

    // ---- Play order (OVIX.Playlists.Storage.PlayOrder.cpp) ----

    [[nodiscard]] TOVIXPlaylistItem* GetPlayingItem() const;
    [[nodiscard]] Integer GetPlayingIndex() const;
    // Negative is -1. A new value rewinds the position.
    void SetPlaybackCursor(Integer AValue);
    void SetPlayingItem(TOVIXPlaylistItem* AItem);
    void SetPlayingIndex(Integer AIndex);
    // Of the playing item only; clamped to its duration.
    void SetAutoBookmark(TOVIXPlaylistItem* AItem, Integer AMilliseconds);
    void SetPlayingQueueItem(IOVIXPlaybackQueueItemInternal* AQueueItem);
    void SetShuffled(bool AValue);
    // The item becomes the next after the order position APosition.
    void PlaceInPlaybackOrderAfter(Integer APosition, TOVIXPlaylistItem* AItem);
    // Draws the order of APending from AStart on.
    void RandomizePlaybackOrder(TOVIXPlaylistItems* APending, Integer AStart);
    // Items up to AItem in play order, and Count; untouched unless loaded and AItem is here.
    void GetPlaybackProgress(TOVIXPlaylistItem* AItem, Integer& ADone, Integer& ATotal) const;
    [[nodiscard]] const TOVIXPlaylistStatistics& GetStatistics();
    // "25.0%" with the locale's decimal separator; empty without duration.
    [[nodiscard]] static UnicodeString GetPlayedPercentText(const TOVIXPlaylistStatistics& AStatistics);

    // Properties
    [[nodiscard]] const UnicodeString& Name() const noexcept { return FName; }
    void SetName(const UnicodeString& AValue);
    // An empty value or "<AutoName>" makes the name follow the content.
    void SetNameOrAuto(const UnicodeString& AValue);
    [[nodiscard]] bool NameIsAutoSet() const noexcept { return FNameIsAutoSet; }
    [[nodiscard]] const UnicodeString& ID() const noexcept { return FID; }
    void SetID(const UnicodeString& AValue);
    [[nodiscard]] const UnicodeString& CustomID() const noexcept { return FCustomID; }
    void SetCustomID(const UnicodeString& AValue);
    [[nodiscard]] const UnicodeString& FileName() const noexcept { return FFileName; }
    [[nodiscard]] bool Modified() const noexcept { return FModified; }
    // Becoming true is told at once, alone.
    void SetModified(bool AValue);
    [[nodiscard]] bool ReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool AValue);
    [[nodiscard]] TOVIXPlaylistStorageAbstractPreimage* GetPreimage();
    // Owned from here on; the old one is freed.
    void SetPreimage(TOVIXPlaylistStorageAbstractPreimage* AValue);
    [[nodiscard]] bool HasPreimage() const;
    // The first folder of a folders preimage; empty for none or another kind.
    [[nodiscard]] UnicodeString GetFoldersPreimagePath();
    // A new folders preimage over APath and its subfolders replaces the preimage; empty takes it away.
    void SetFoldersPreimagePath(const UnicodeString& APath);
    void StartPreimageSync();
    [[nodiscard]] Integer GetTempo() const;
    [[nodiscard]] bool IsDefault() const;
    [[nodiscard]] bool IsActive() const;
    // Not read-only; unless ALockOnly also not kept by an automatic preimage.
    [[nodiscard]] bool CanModify(bool ALockOnly) const;
    [[nodiscard]] bool CanEdit() const;
    [[nodiscard]] TQUDPlaylistSummary GetSummary();

    Integer PlaybackCursor = -1;
    // Milliseconds into the playing item.
    Integer AutoBookmark = 0;
    bool Shuffled = false;
    Integer Tempo = 0;
    UnicodeString SortingTemplate;
    bool UserReordered = false;
    // Nesting of batch operations during which inserting keeps SortingTemplate.
    Integer BatchCount = 0;

    // Focus and selection
    [[nodiscard]] TObject* FocusedObject() const noexcept { return FFocusedObject; }
    // Only nil, or an item or group of this playlist.
    void SetFocusedObject(TObject* AValue);
    void SaveFocus(TOVIXPlaylistFocusState& AState);
    // Ends the update that SaveFocus began.
    void RestoreFocus(const TOVIXPlaylistFocusState& AState);
    void DeselectAll();
    // A new non-owning list.
    [[nodiscard]] TOVIXPlaylistItems* GetSelectedItems() const;
    void GetSelectedItemsTo(TOVIXPlaylistItems* AList) const;
    // (first selected index, items after the last selected one); (0, 0) without selection or editing.
    [[nodiscard]] TSize GetSelectionMargins() const;
    // Picks what to focus at an index after the content changed; nil for nothing. The view that shows the
    // playlist answers with the object that stands for the item at that index there.
    std::function<TObject*(Integer AIndex)> OnGetFocusCandidate;

    // The scroll position a view left the playlist at, valid while ViewportStored.
    TPoint StoredViewport;
    bool ViewportStored = false;

    // IOVIXPlaylistSettingsListener
    void SettingsChanged(Byte AKinds) override;
    // With grouping flag 4096 only the accordion group is expanded, else the playing item's.
    void ApplyAccordion();
    // The group expanded by the accordion rule; nil follows the playing item. Cleared when it goes.
    TOVIXPlaylistGroup* AccordionGroup = nullptr;

protected:
    // Filled by the issues that follow: the tags scan and the automatic name.
    void ClearContent();
    void Regroup();
    void RebuildPlaybackOrder(bool AForce);
    [[nodiscard]] UnicodeString GenerateAutoName();
    void RenameFileToName();

private:
    friend class TOVIXPlaylistStorageReceiver;
    friend struct TOVIXPlaylistStorageScanState;

    void ItemsChanged(TObject* ASender);
    void ReadFrom(TQUDPlaylistReader* AReader, TQUDPlaylistSummary& ASummary);
    // The name unless it lies directly in the storage path (raises EFCreateError).
    [[nodiscard]] const UnicodeString& CheckedTarget(const UnicodeString& AFileName) const;
    // A read item at the end, in the last group, keeping its play order.
    void AppendReadItem(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, Integer APlaybackIndex);
    // Around a change of order: one undo step, the order manual, the groups rebuilt.
    void ExecuteReorder(const std::function<void()>& AReorder);
    void ShuffleItems(TZOLList* AList) const;
    void MergeInOrder(TZOLStringList* AFiles);
    void MergeKeepOrder(TZOLStringList* AFiles);
    void BuildLinearOrder(bool& AChanged);
    void BuildShuffleOrder(bool AReset);
    void ComputeStatistics();
    // Seams the file manager and the files remover fill.
    [[nodiscard]] bool ConfirmFilesDeletion(TZOLStringList* AFiles);
    void RemoveFiles(TZOLStringList* AFiles);
    void BeginScan();
    void EndScan(bool AChanged, bool ACanceled);
    void ProcessChanges();
    void ProcessRegrouping(bool AForce);
    void NotifyUpdateLock();

    TOVIXPlaylistItems* FItems;
    Word FPendingChanges = 0;
    TOVIXPlaylistStatistics FStatistics;
    bool FStatisticsValid = false;
    UnicodeString FFileName;
    TObject* FFocusedObject = nullptr;
    UnicodeString FCustomID;
    TOVIXPlaylistGroups* FGroups;
    UnicodeString FID;
    TOVIXPlaylistStorageListeners* FListeners;
    bool FLoaded = true;
    Integer FUpdateCount = 0;
    TOVIXPlaylistStorageManager* FManager;
    bool FModified = false;
    UnicodeString FName;
    bool FNameIsAutoSet = true;
    TOVIXPlaylistStorageAbstractPreimage* FPreimage = nullptr;
    bool FReadOnly = false;
    TOVIXPlaylistSettings* FSettings;
    TQUDPlaylistSummary FStoredSummary;
    TZOLStringList* FCustom;
    TOVIXPlaylistStorageHistory* FHistory;
    Word FState = 0;
    bool FFlushFailureTold = false;
    std::shared_ptr<TOVIXPlaylistStorageScanState> FScan;
    TObjHandle FScanTask = 0;
};
