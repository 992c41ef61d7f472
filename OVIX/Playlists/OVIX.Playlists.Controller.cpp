/*
 * Links the playlists to the rest of the program: storages and the queue report here, and the
 * controller passes the news on to its listeners and then to the host's handlers. The order of
 * steps matters, since listeners may call back: a new storage is in the list before it is
 * announced, and a closed one has left the list and handed over the active place before it is
 * deleted. When the last playlist goes, a default one takes its place. FDestroying stops
 * controller notifications and that replacement during teardown.
 */
#include "OVIX.Playlists.Controller.h"

#include "ZOL.UI.DropSource.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Strings.h"

#include <sys/stat.h>

#include <fcntl.h>

#include <memory>

RTL_DEFINE_CLASS(TOVIXPlaylistController);

namespace {

// A saved playlist file is dated now, so the most recently closed comes first by date.
void TouchFile(const UnicodeString& AFileName)
{
    // Null times mean the current time for both access and modification. The result is ignored, so
    // a missing file does not stop the closing.
    if (!AFileName.empty()) (void)utimensat(AT_FDCWD, std::string(UTF8Encode(AFileName)).c_str(), nullptr, 0);
}

} // namespace

namespace Kind = OVIXControllerChange;

TOVIXPlaylistController::TOVIXPlaylistController()
    : FQueue(TOVIXPlaylistQueue::Create(this)), FListeners(TZOLListenerList::Create())
{
    FQueue->AddListener(this);
    // The cast picks one of several interface bases; BeforeDestruction uses the same cast, so the
    // pointer removed is the one added.
    FileChangeNotifier()->Listeners()->Add(static_cast<IQUDFileChangeNotification*>(this));
}

// Unsubscribes while the object is still whole, so neither a file change nor a queue event can
// reach it once its destructors run. The flag goes first to silence whatever the later steps
// trigger.
void TOVIXPlaylistController::BeforeDestruction()
{
    FDestroying = true;
    FileChangeNotifier()->Listeners()->Remove(static_cast<IQUDFileChangeNotification*>(this));
    FQueue->RemoveListener(this);
    inherited::BeforeDestruction();
}

TOVIXPlaylistController::~TOVIXPlaylistController()
{
    delete FListeners;
    delete FQueue;
}

TOVIXPlaylistController* PlaylistController()
{
    // The notifier is created first, so it outlives the controller.
    (void)FileChangeNotifier();
    static const std::unique_ptr<TOVIXPlaylistController> Controller(TOVIXPlaylistController::Create());
    return Controller.get();
}

// ---- Listeners ----

void TOVIXPlaylistController::AddListener(IInterface* AListener)
{
    FListeners->Add(AListener);
}

void TOVIXPlaylistController::RemoveListener(IInterface* AListener)
{
    if (FListeners) FListeners->Remove(AListener);
}

template <class I> void TOVIXPlaylistController::NotifyListeners(const std::function<void(I*)>& ANotify)
{
    for (auto Walk = FListeners->Enumerate<I>()->GetEnumerator(); Walk->MoveNext();)
        ANotify(Walk->GetCurrent());
}

void TOVIXPlaylistController::CallChangedHandler()
{
    if (ChangedHandler) ChangedHandler(this);
}

void TOVIXPlaylistController::Notify(Byte AChanges)
{
    if (FDestroying) return;
    NotifyListeners<IOVIXPlaylistControllerListener>(
        [AChanges](IOVIXPlaylistControllerListener* AListener) { AListener->ControllerChanged(AChanges); });
    // Of the defined kinds only PlayingFromQueue has bit 4: Queue is 10 (8 + 2) and PlayingStorage
    // 24 (16 + 8). The focus is moved only in a playing playlist that is not the active one, so
    // the focus in the active playlist is left alone.
    if ((AChanges & Kind::PlayingFromQueue) && FPlayingStorage && FPlayingStorage != ActiveStorage())
        if (TOVIXPlaylistItem* Item = PlayingItem()) {
            FPlayingStorage->SetFocusedObject(Item);
            FPlayingStorage->Changed(OVIXPlaylistChange::MakeVisible);
        }
    CallChangedHandler();
}

// ---- Storages ----

TOVIXPlaylistStorage* TOVIXPlaylistController::CreateStorage(const UnicodeString& AFileName, const UnicodeString& AName,
                                                             const UnicodeString& AText, bool AActivate)
{
    TOVIXPlaylistStorage* Storage = TOVIXPlaylistStorage::Create(this);
    // Subscribed before Initialize, so a change raised during loading can arrive for a storage
    // that is not in the list yet.
    Storage->Listeners()->Add(static_cast<IOVIXPlaylistStorageChangeListener*>(this));
    try {
        Storage->Initialize(AName, AFileName, AText);
    } catch (...) {
        // Until it is added to the list the storage belongs to this method, so a failed
        // initialization must free it here.
        delete Storage;
        throw;
    }
    // Added before the announcement, so a listener that asks IsStorageValid gets true.
    Storages()->Add(Storage);
    NotifyListeners<IOVIXPlaylistStorageContainerListener>(
        [Storage](IOVIXPlaylistStorageContainerListener* AListener) { AListener->StorageAdded(Storage); });
    // Comes after StorageAdded, so listeners know the storage before they hear that it is active.
    if (!ActiveStorage() || AActivate) SetActiveStorage(Storage);
    CallChangedHandler();
    return Storage;
}

TOVIXPlaylistStorage* TOVIXPlaylistController::NewPlaylist(const UnicodeString& AName, bool AActivate)
{
    return CreateStorage({}, AName, {}, AActivate);
}

TOVIXPlaylistStorage* TOVIXPlaylistController::OpenPlaylistFile(const UnicodeString& AFileName, bool AActivate,
                                                                Integer AIndex)
{
    // Created without activation and moved first, so that activation finds it at its final index.
    // If no playlist was active, CreateStorage activates it regardless.
    TOVIXPlaylistStorage* Storage = CreateStorage(AFileName, zoExtractFileNameWithoutExt(AFileName), {}, false);
    if (AIndex >= 0) MoveStorage(Storage, AIndex);
    if (AActivate) SetActiveStorage(Storage);
    return Storage;
}

TOVIXPlaylistStorage* TOVIXPlaylistController::OpenPlaylistFiles(const TZOLStringList* AFileNames, bool AActivate,
                                                                 Integer AIndex)
{
    TOVIXPlaylistStorage* First = nullptr;
    for (Integer I = 0; I < AFileNames->Count(); ++I) {
        TOVIXPlaylistStorage* Storage = OpenPlaylistFile(AFileNames->GetString(I), I == 0 && AActivate, AIndex);
        if (!First) First = Storage;
        // Keeps the files in order: AIndex 2 with three files gives 2, 3 and 4. A negative index
        // stays as it is, and each playlist is left where it was added.
        if (AIndex >= 0) ++AIndex;
    }
    return First;
}

void TOVIXPlaylistController::MoveStorage(TOVIXPlaylistStorage* AStorage, Integer ANewIndex)
{
    const Integer Old = Storages()->IndexOf(AStorage);
    // An index past the end means the last place: with 4 playlists, 9 becomes 3. A storage that is
    // not in the list has Old -1 and is ignored.
    ANewIndex = std::min(ANewIndex, GetCount() - 1);
    if (Old < 0 || ANewIndex < 0 || Old == ANewIndex) return;
    Storages()->Move(Old, ANewIndex);
    StorageMoved(AStorage, Old, ANewIndex);
}

// The result tells success as 1 or 0; it is not the number of files added.
Integer TOVIXPlaylistController::AddFiles(TZOLStringList* AFiles, bool APlay, TOVIXPlaylistStorage* AStorage,
                                          Integer APosition, bool AActivate)
{
    TOVIXPlaylistStorage* Target = AStorage ? AStorage : ActiveStorage();
    if (!Target) return 0;
    Byte Flags = OVIXPlaylistAdd::Recursive | (APlay ? OVIXPlaylistAdd::Play : OVIXPlaylistAdd::MakeCurrent);
    // While a drop source is active the files keep the order they were given in, whatever the
    // option says.
    if (PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AutoSortAddingFiles) &&
        !TZOLDropSource::IsActive())
        Flags |= OVIXPlaylistAdd::Sort;
    const bool Result = Target->AddFiles(AFiles, Flags, APosition, 0);
    if (AActivate) SetActiveStorage(Target);
    return Result ? 1 : 0;
}

void TOVIXPlaylistController::CloseStorage(TOVIXPlaylistStorage* AStorage, Integer AFileMode)
{
    // Tested by list lookup before the storage is used, so nil or a storage already closed is
    // ignored.
    if (!IsStorageValid(AStorage)) return;
    if (AStorage->ReadOnly() && !AStorage->HasState(OVIXPlaylistState::ManagerDestroying)) return;
    // Only CloseByRules is open to these rules. If neither applies, the mode stays as it is and
    // takes the saving branch below, just as CloseSavingFile does.
    if (AFileMode == CloseByRules &&
        (PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::DeleteStorageOnClosing) ||
         !AStorage->ShouldKeepFile()))
        AFileMode = CloseDeletingFile;
    if (AFileMode == CloseDeletingFile) {
        AStorage->DeleteFile();
    } else {
        // Written first, so that the date set afterwards is not older than the write.
        AStorage->Flush();
        TouchFile(AStorage->FileName());
    }
    // Read before the removal, which shifts the later playlists down. Closing index 1 of 3 leaves
    // 2, and index 1 is now the former next one; closing index 2 of 3 falls back to index 1;
    // closing the only one leads to a new default.
    const Integer Index = Storages()->IndexOf(AStorage);
    Storages()->Extract(AStorage);
    if (ActiveStorage() == AStorage) {
        if (Index < GetCount())
            SetActiveStorage(GetStorage(Index));
        else if (Index >= 1)
            SetActiveStorage(GetStorage(Index - 1));
        else
            EnsureDefault();
    }
    // The storage is no longer listed or active here, so the removal notice leaves the new active
    // playlist in place.
    delete AStorage;
}

void TOVIXPlaylistController::CloseStorages(const TOVIXPlaylistStorages* AList)
{
    // Runs backwards because AList may be the controller's own list, which shrinks with each
    // closing. A default playlist created for the last one is not visited.
    for (Integer I = AList->Count() - 1; I >= 0; --I)
        CloseStorage(AList->GetItem(I), CloseByRules);
}

// Keeps two rules outside teardown: there is at least one playlist, and one of them is active.
void TOVIXPlaylistController::EnsureDefault()
{
    if (FDestroying) return;
    if (GetCount() == 0)
        (void)CreateStorage({}, u"Default", {}, true);
    else if (!ActiveStorage())
        SetActiveStorage(GetStorage(0));
}

void TOVIXPlaylistController::StorageRemoving(TOVIXPlaylistStorage* AStorage)
{
    // A storage freed by someone else leaves the list; the teardown clears the list itself.
    if (!FDestroying) Storages()->Extract(AStorage);
    if (ActiveStorage() == AStorage) SetActiveStorage(nullptr);
    if (FPlayingStorage == AStorage) {
        // Cleared before the notification, so listeners that ask for the playing item get nil and
        // not one from the storage that is going away.
        FPlayingStorage = nullptr;
        Notify(Kind::PlayingStorage);
    }
    NotifyListeners<IOVIXPlaylistStorageContainerListener>(
        [AStorage](IOVIXPlaylistStorageContainerListener* AListener) { AListener->StorageRemoved(AStorage); });
    // Runs after the listeners have dropped the old storage, so a new default is announced after
    // the removal.
    EnsureDefault();
    CallChangedHandler();
}

void TOVIXPlaylistController::StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt AParam)
{
    NotifyListeners<IOVIXPlaylistStorageContainerListener>([=](IOVIXPlaylistStorageContainerListener* AListener) {
        AListener->StorageChanged(AStorage, AChanges, AParam);
    });
    // The play order of a playlist that is not playing does not concern controller listeners.
    if ((AChanges & OVIXPlaylistChange::PlayOrder) && AStorage == FPlayingStorage) Notify(Kind::PlayOrder);
    if (AChanges & (OVIXPlaylistChange::Preimage | OVIXPlaylistChange::ReadOnly)) CallChangedHandler();
    // A change of selection alone is not reported to the host; combined with another change it is.
    if ((AChanges & ~OVIXPlaylistChange::Selection) && StorageChangedHandler) StorageChangedHandler(this);
}

bool TOVIXPlaylistController::IsStorageValid(const TOVIXPlaylistStorage* AStorage) const
{
    return AStorage && Storages()->IndexOf(AStorage) >= 0;
}

// The storage is read from the item, so AItem must be nil or point to an existing item. An item
// already taken out of its playlist gives false.
bool TOVIXPlaylistController::IsItemValid(const TOVIXPlaylistItem* AItem) const
{
    return AItem && IsStorageValid(AItem->Storage()) && AItem->Storage()->Items()->IndexOf(AItem) >= 0;
}

// ---- Playing ----

void TOVIXPlaylistController::SetPlayingStorage(TOVIXPlaylistStorage* AStorage)
{
    if (FPlayingStorage == AStorage) return;
    FPlayingStorage = AStorage;
    Notify(Kind::PlayingStorage);
}

TOVIXPlaylistItem* TOVIXPlaylistController::PlayingItem() const
{
    return FPlayingStorage ? FPlayingStorage->GetPlayingItem() : nullptr;
}

void TOVIXPlaylistController::GoToItem(TOVIXPlaylistItem* AItem)
{
    if (!IsItemValid(AItem)) return;
    TOVIXPlaylistStorage* Storage = AItem->Storage();
    SetActiveStorage(Storage);
    // Activated and revealed first, so the focus and scroll requests below meet a playlist that is
    // on show.
    NotifyListeners<IOVIXPlaylistStorageContainerListener2>(
        [Storage](IOVIXPlaylistStorageContainerListener2* AListener) { AListener->RevealStorage(Storage); });
    Storage->SetFocusedObject(AItem);
    Storage->Changed(OVIXPlaylistChange::MakeVisible);
}

void TOVIXPlaylistController::PlayQueueItem(IOVIXPlaybackQueueItemInternal* AQueueItem)
{
    TOVIXPlaylistItem* Item = AQueueItem ? AQueueItem->GetPlaylistItem() : nullptr;
    if (!IsItemValid(Item)) return;
    // The storage is set first and may send its own notification while the new item is not set
    // yet. PlayingFromQueue comes last, when the item is set and the queue entry consumed.
    SetPlayingStorage(Item->Storage());
    Item->Storage()->SetPlayingQueueItem(AQueueItem);
    FQueue->ConsumeStartedEntry(AQueueItem);
    Notify(Kind::PlayingFromQueue);
}

void TOVIXPlaylistController::SetPlaybackMode(TOVIXPlaylistPlaybackMode AValue)
{
    if (FPlaybackMode == AValue) return;
    FPlaybackMode = AValue;
    Notify(Kind::PlaybackMode);
}

void TOVIXPlaylistController::SetRepeatSingleFilePlaylists(bool AValue)
{
    if (FRepeatSingleFilePlaylists == AValue) return;
    FRepeatSingleFilePlaylists = AValue;
    // Shares the kind of the playback mode, so listeners must read both settings when it arrives.
    Notify(Kind::PlaybackMode);
}

// ---- The manager's operations ----

void TOVIXPlaylistController::ActiveStorageChanged()
{
    inherited::ActiveStorageChanged();
    Notify(Kind::ActiveStorage);
}

void TOVIXPlaylistController::PlayingItemDeleting(bool APhysically, TOVIXPlaylistItem* AItem, bool& APlayNext)
{
    // Without a handler or an item, APlayNext keeps the caller's value.
    if (PlayingItemDeletingHandler && AItem) PlayingItemDeletingHandler(AItem->Storage(), APhysically, AItem, APlayNext);
}

void TOVIXPlaylistController::Play(TObject* AObject)
{
    if (!PlayHandler) return;
    // A whole playlist is passed as index -1, an item as its own index; other objects are ignored.
    if (auto* Storage = dynamic_cast<TOVIXPlaylistStorage*>(AObject))
        PlayHandler(Storage, -1);
    else if (auto* Item = dynamic_cast<TOVIXPlaylistItem*>(AObject))
        PlayHandler(Item->Storage(), Item->GetIndex());
}

void TOVIXPlaylistController::PlayAfterDeletion(TOVIXPlaylistStorage* AStorage)
{
    if (PlayAfterDeletionHandler) PlayAfterDeletionHandler(AStorage);
}

void TOVIXPlaylistController::StorageCreated(TOVIXPlaylistStorage* AStorage)
{
    AStorage->Shuffled = false;
}

void TOVIXPlaylistController::StorageMoved(TOVIXPlaylistStorage* AStorage, Integer AOldIndex, Integer ANewIndex)
{
    NotifyListeners<IOVIXPlaylistStorageContainerListener>([=](IOVIXPlaylistStorageContainerListener* AListener) {
        AListener->StorageMoved(AStorage, AOldIndex, ANewIndex);
    });
}

bool TOVIXPlaylistController::ShuffleItems(TOVIXPlaylistStorage* AStorage, TOVIXPlaylistItems* AItems, Integer AIndex)
{
    bool Result = false;
    // Result stays false unless the host's handler sets it.
    if (ShuffleItemsHandler) ShuffleItemsHandler(AStorage, AItems, AIndex, Result);
    return Result;
}

void TOVIXPlaylistController::QueueAdd(TOVIXPlaylistItems* AItems)
{
    FQueue->Add(AItems, false);
}

void TOVIXPlaylistController::QueueRemove(TOVIXPlaylistItem* AItem)
{
    FQueue->Remove(AItem, false);
}

void TOVIXPlaylistController::QueueRemoveStorage(TOVIXPlaylistStorage* AStorage)
{
    FQueue->RemoveStorage(AStorage);
}

void TOVIXPlaylistController::FlushFailed(TOVIXPlaylistStorage* AStorage, const Exception& AError)
{
    if (FlushFailedHandler) FlushFailedHandler(AStorage, AError);
}

// ---- File changes ----

Cardinal TOVIXPlaylistController::FileNameKey(const UnicodeString& AFileName)
{
    // Only the first 65535 characters are hashed, and different names can share a key, so
    // FileChanged passes the full name along with it.
    return AFileName.empty() ? 0 : TQUDPlaylistItem::HashFileName(UnicodeStringView(AFileName).substr(0, 65535));
}

void TOVIXPlaylistController::FileChanged(const UnicodeString& AFileName, Byte AKind, const UnicodeString& ANewFileName)
{
    if (AKind != QUDFileChange::Renamed || AFileName.empty()) return;
    // Both names are checked on disk: if the old file is still there, as after a copy, the
    // playlists keep their entries.
    if (zoFileExists(AFileName) || !zoFileExists(ANewFileName)) return;
    // Hashed once here, so the playlists need not hash the old name again.
    const Cardinal Key = FileNameKey(AFileName);
    for (Integer I = 0; I < GetCount(); ++I)
        GetStorage(I)->FileRenamed(AFileName, Key, ANewFileName);
}
