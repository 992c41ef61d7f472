#pragma once

// The plug-in adapters of the playlist model: playlists (IOVIXPlaylist with IOVIXPlaylistProperties), their
// items and groups, preimages (IOVIXPlaylistPreimage; the folders kind also IOVIXPlaylistPreimageFolders)
// and playback-queue entries, registered with the adapters map for their classes; the conversion of plug-in
// lists into the model's lists, and the guarded calls of plug-in filters and comparers.
//
// An adapter keeps a weak link to its object: once the object is gone its methods answer E_HANDLE. Main
// thread only: other threads get E_ACCESSDENIED and counts answer 0 (the folders' count -1). Indexes
// outside a list give E_INVALIDARG. Sources by area: OVIX.Playlists.Service.Adapters.cpp (preimages,
// helpers), OVIX.Playlists.Service.Adapters.Items.cpp (items, groups, queue entries),
// OVIX.Playlists.Service.Adapters.Storage.cpp (playlists).

#include "OVIX.API.FileInfo.h"
#include "OVIX.API.Playlists.h"
#include "OVIX.Adapters.h"
#include "OVIX.Playlists.Storage.h"

#include "RTL.Types.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

class TOVIXFileManagerExpandAttributes;
class TOVIXPlaylistBasedPreimage;
class TOVIXPlaylistCustomAutoSyncPreimage;
class TOVIXPlaylistCustomPreimage;
class TOVIXPlaylistFoldersPreimage;
class TZOLStringList;

// The item behind an item adapter.
struct IOVIXPlaylistItemInternal : public IInterface
{
    RTL_INTERFACE(IOVIXPlaylistItemInternal, IInterface, "{56D44743-C113-4CF3-93EE-B9842BA69D51}")
    // Nil once the item is gone.
    [[nodiscard]] virtual TOVIXPlaylistItem* GetPlaylistItem() = 0;
};

// The base of the model's adapters: Call runs a method's body after the access check, inside the
// exception barrier.
template <class T> class TOVIXPlaylistModelAdapter : public TOVIXCustomObjectAdapterOf<T>
{
    RTL_CLASS_INLINE(TOVIXPlaylistModelAdapter, TOVIXCustomObjectAdapterOf<T>)
public:
    using TOVIXCustomObjectAdapterOf<T>::TOVIXCustomObjectAdapterOf;

protected:
    template <class F> HRESULT Call(F&& ABody)
    {
        HRESULT Result = S_OK;
        if (!this->CheckAccess(Result)) return Result;
        return ApiBarrier(std::forward<F>(ABody));
    }
    // The same for a method that answers a count: ARefused when the check fails or the body raises.
    template <class F> Integer CountCall(F&& ABody, Integer ARefused = 0)
    {
        HRESULT Result = S_OK;
        if (!this->CheckAccess(Result)) return ARefused;
        return ApiBarrier(std::forward<F>(ABody), ARefused);
    }
};

// ---- Preimages ----

// Properties: 1 factory ID, 2 auto-sync, 3 always 1, 4 sorting template (settable).
class TOVIXPlaylistPreimageAdapter
    : public TOVIXPropertyListOf<TOVIXPlaylistModelAdapter<TOVIXPlaylistCustomPreimage>,
                                 IOVIXPlaylistPreimage>
{
    RTL_CLASS(TOVIXPlaylistPreimageAdapter, TOVIXPlaylistModelAdapter<TOVIXPlaylistCustomPreimage>)
public:
    TOVIXPlaylistPreimageAdapter(TObject* AObject, bool AOwnsObject);

    // ---- IOVIXPlaylistPreimage ----
    HRESULT Finalize() override { return S_OK; }
    HRESULT Initialize(IOVIXPlaylistPreimageListener*) override { return S_OK; }
    // The preimage's stream form.
    HRESULT ConfigLoad(IOVIXStream* AStream) override;
    HRESULT ConfigSave(IOVIXStream* AStream) override;
    // S_OK when the dialog was confirmed, else E_FAIL.
    HRESULT ExecuteDialog(void* AOwnerWindow) override;

protected:
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    HRESULT DoReset() override;
};

// Also 2 and 5: auto-sync on changes and on startup, both settable.
class TOVIXPlaylistAutoSyncPreimageAdapter : public TOVIXPlaylistPreimageAdapter
{
    RTL_CLASS(TOVIXPlaylistAutoSyncPreimageAdapter, TOVIXPlaylistPreimageAdapter)
public:
    using TOVIXPlaylistPreimageAdapter::TOVIXPlaylistPreimageAdapter;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    [[nodiscard]] TOVIXPlaylistCustomAutoSyncPreimage* AutoSync();
};

class TOVIXPlaylistPreimageFoldersAdapter final
    : public TImplements<TOVIXPlaylistAutoSyncPreimageAdapter, IOVIXPlaylistPreimageFolders>
{
    RTL_CLASS(TOVIXPlaylistPreimageFoldersAdapter, TOVIXPlaylistAutoSyncPreimageAdapter)
public:
    using TImplements::TImplements;

    // ---- IOVIXPlaylistPreimageFolders ----
    HRESULT ItemsAdd(IOVIXString* APath, bool ARecursive) override;
    HRESULT ItemsDelete(Integer AIndex) override;
    HRESULT ItemsDeleteAll() override;
    HRESULT ItemsGet(Integer AIndex, IOVIXString** APath, Integer* ARecursive) override;
    Integer ItemsGetCount() override;

protected:
    // Also no folders and no auto-sync.
    HRESULT DoReset() override;

private:
    [[nodiscard]] TOVIXPlaylistFoldersPreimage* Folders();
};

// Also 100: the URI, settable.
class TOVIXPlaylistBasedPreimageAdapter final : public TOVIXPlaylistAutoSyncPreimageAdapter
{
    RTL_CLASS(TOVIXPlaylistBasedPreimageAdapter, TOVIXPlaylistAutoSyncPreimageAdapter)
public:
    using TOVIXPlaylistAutoSyncPreimageAdapter::TOVIXPlaylistAutoSyncPreimageAdapter;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    // Also no URI and no auto-sync on startup.
    HRESULT DoReset() override;

private:
    [[nodiscard]] TOVIXPlaylistBasedPreimage* Based();
};

// ---- Items and groups ----

// Properties as IOVIXPlaylistItem says.
class TOVIXPlaylistItemAdapter final
    : public TOVIXPropertyListOf<TOVIXPlaylistModelAdapter<TOVIXPlaylistItem>, IOVIXPlaylistItem,
                                 IOVIXPlaylistItemInternal>
{
    RTL_CLASS(TOVIXPlaylistItemAdapter, TOVIXPlaylistModelAdapter<TOVIXPlaylistItem>)
public:
    TOVIXPlaylistItemAdapter(TObject* AObject, bool AOwnsObject);

    // ---- IOVIXPlaylistItem ----
    // Read mode 31 into a fresh record, copied into the item; the file manager (and so the music library)
    // is told.
    HRESULT ReloadInfo() override;
    // ---- IOVIXPlaylistItemInternal ----
    TOVIXPlaylistItem* GetPlaylistItem() override { return Object(); }

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;
};

// Properties as IOVIXPlaylistGroup says.
class TOVIXPlaylistGroupAdapter final
    : public TOVIXPropertyListOf<TOVIXPlaylistModelAdapter<TOVIXPlaylistGroup>, IOVIXPlaylistGroup>
{
    RTL_CLASS(TOVIXPlaylistGroupAdapter, TOVIXPlaylistModelAdapter<TOVIXPlaylistGroup>)
public:
    TOVIXPlaylistGroupAdapter(TObject* AObject, bool AOwnsObject);

    // ---- IOVIXPlaylistGroup ----
    HRESULT GetItem(Integer AIndex, const TGUID& AIID, void** AItem) override;
    Integer GetItemCount() override;

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
};

// ---- Playback-queue entries ----

// An entry of the playback queue: a playlist item with an offset into it. As IQUDFileInfo it gives the
// item's record (nil once the item is gone).
class TOVIXPlaybackQueueItem final : public TOVIXPropertyListOf<TOVIXPropertyList, IOVIXPlaybackQueueItem,
                                                                IOVIXPlaybackQueueItemInternal, IQUDFileInfo>
{
    RTL_CLASS(TOVIXPlaybackQueueItem, TOVIXPropertyList)
public:
    TOVIXPlaybackQueueItem() = default;

    void Initialize(IOVIXPlaylistItemInternal* AItem, TObject* AOwner);
    [[nodiscard]] bool HasFlags(UInt64 AMask) const { return (FFlags & AMask) == AMask; }
    void SetFlags(UInt64 AMask, bool AState);
    void SetOffset(float AValue, HRESULT AResult);

    // ---- IOVIXPlaybackQueueItemInternal ----
    bool IsOwner(TObject* AObject) override { return FOwner == AObject; }
    TOVIXPlaylistItem* GetPlaylistItem() override;
    // -1 with the failure while no offset was set.
    HRESULT GetOffset(float& ASeconds) override;
    void ClearOwner() override { FOwner = nullptr; }
    // ---- IQUDFileInfo ----
    TQUDCustomFileInfo* GetData() override { return GetPlaylistItem(); }

protected:
    bool CheckAccess(HRESULT& AResult) override;
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    TInterfacePtr<IOVIXPlaylistItemInternal> FPlaylistItem;
    TObject* FOwner = nullptr;
    UInt64 FFlags = 0;
    float FOffset = -1;
    HRESULT FOffsetResult = E_NOTIMPL;
};

// ---- Playlists ----

// Properties as IOVIXPlaylistProperties says. While plug-in listeners are registered, the adapter listens
// to its playlist and tells them what changed, on the main thread.
class TOVIXPlaylistStorageAdapter final
    : public TOVIXPropertyListOf<TOVIXPlaylistModelAdapter<TOVIXPlaylistStorage>, IOVIXPlaylistProperties,
                                 IOVIXPlaylist, IOVIXPlaylistStorageActivateListener,
                                 IOVIXPlaylistStorageChangeListener, IOVIXPlaylistStorageRemoveListener,
                                 IOVIXPlaylistStorageScanningListener>
{
    RTL_CLASS(TOVIXPlaylistStorageAdapter, TOVIXPlaylistModelAdapter<TOVIXPlaylistStorage>)
public:
    TOVIXPlaylistStorageAdapter(TObject* AObject, bool AOwnsObject);
    ~TOVIXPlaylistStorageAdapter() override;

    // The plug-in change flags of a set of storage changes.
    [[nodiscard]] static Integer MapChanges(Word AChanges);

    // ---- IOVIXPlaylist ----
    HRESULT Add(IInterface* AObject, Integer AFlags, Integer AFilePos) override;
    HRESULT AddList(IOVIXObjectList* AList, Integer AFlags, Integer AFilePos) override;
    HRESULT Delete(IOVIXPlaylistItem* AItem) override;
    HRESULT Delete2(Integer AIndex) override;
    HRESULT Delete3(Integer AFlags, TOVIXPlaylistFilterProc AFilterProc, void* AUserData) override;
    HRESULT DeleteAll() override;
    HRESULT Sort(Integer AMode) override;
    HRESULT Sort2(IOVIXString* ATemplate) override;
    HRESULT Sort3(TOVIXPlaylistCompareProc ACompareProc, void* AUserData) override;
    HRESULT Close(Integer AFlags) override;
    HRESULT GetFiles(Integer AFlags, IOVIXObjectList** AList) override;
    HRESULT MergeGroup(IOVIXPlaylistGroup* AGroup) override;
    HRESULT ReloadFromPreimage() override;
    HRESULT ReloadInfo(Integer AFlags) override;
    HRESULT GetItem(Integer AIndex, const TGUID& AIID, void** AItem) override;
    Integer GetItemCount() override;
    HRESULT GetGroup(Integer AIndex, const TGUID& AIID, void** AGroup) override;
    Integer GetGroupCount() override;
    HRESULT ListenerAdd(IInterface* AListener) override;
    HRESULT ListenerRemove(IInterface* AListener) override;

    // ---- IOVIXPlaylistProperties ----
    HRESULT GetCustomValue(IOVIXString* AName, IOVIXString** AValue) override;
    HRESULT SetCustomValue(IOVIXString* AName, IOVIXString* AValue) override;

    // ---- The storage's listeners ----
    void StorageActivated(TOVIXPlaylistStorage* AStorage) override;
    void StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt AParam) override;
    void StorageRemoving(TOVIXPlaylistStorage* AStorage) override;
    void ScanningBegin(TOVIXPlaylistStorage* AStorage) override;
    void ScanningProgress(TOVIXPlaylistStorage* AStorage) override;
    void ScanningEnd(TOVIXPlaylistStorage* AStorage, bool AChanged, bool ACanceled) override;

protected:
    // Also loads the playlist's items when only its summary is known; a playlist being freed is E_HANDLE.
    bool CheckAccess(HRESULT& AResult) override;
    void DoBeginUpdate() override;
    void DoEndUpdate() override;
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    // The plug-in's names (or file infos, with flag 8) expanded and added at AFilePos.
    HRESULT AddFiles(TZOLStringList* AFiles, Integer AFlags, Integer AFilePos);
    void SetPreimage(IInterface* AValue, HRESULT& AResult);
    template <class I> void NotifyListeners(const std::function<void(I*)>& ANotify);

    TZOLListenerList* FListeners;
};

// The adapters of the model's objects under their plug-in interfaces; nil for nil.
class TOVIXPlaylistAdapters
{
public:
    TOVIXPlaylistAdapters() = delete;

    [[nodiscard]] static TInterfacePtr<IOVIXPlaylist> Playlist(TOVIXPlaylistStorage* AStorage);
    [[nodiscard]] static TInterfacePtr<IOVIXPlaylistItem> Item(TOVIXPlaylistItem* AItem);
    [[nodiscard]] static TInterfacePtr<IOVIXPlaylistGroup> Group(TOVIXPlaylistGroup* AGroup);
};

// ---- Helpers ----

// A plug-in's filter over items. The plug-in is asked about every item first, in Collect, since it may change
// the playlist while it is asked; Matches then answers from what it said, for the items that are still
// there. A filter that raises keeps the item.
class TOVIXPlaylistStorageDeletionHelper final
{
public:
    TOVIXPlaylistStorageDeletionHelper(TOVIXPlaylistFilterProc AFilterProc, void* AUserData)
        : FFilterProc(AFilterProc), FUserData(AUserData)
    {}
    void Collect(const TOVIXPlaylistItems* AItems);
    [[nodiscard]] bool Matches(TOVIXPlaylistItem* AItem) const { return FMatched.contains(AItem); }

private:
    TOVIXPlaylistFilterProc FFilterProc;
    void* FUserData;
    std::unordered_set<const TOVIXPlaylistItem*> FMatched;
};

// A plug-in's comparer over items. Rank orders the items by it with a merge sort, which stays within its
// bounds whatever the comparer answers (a quick sort does not); Compare then answers by those ranks, an
// order a sort can rely on. Only the sign of the plug-in's answer counts; one that raises counts as equal.
// Items that came or went while the plug-in was asked go last.
class TOVIXPlaylistStorageComparingHelper final
{
public:
    TOVIXPlaylistStorageComparingHelper(TOVIXPlaylistCompareProc ACompareProc, void* AUserData)
        : FCompareProc(ACompareProc), FUserData(AUserData)
    {}
    void Rank(const TOVIXPlaylistItems* AItems);
    [[nodiscard]] Integer Compare(TOVIXPlaylistItem* AItem1, TOVIXPlaylistItem* AItem2) const;

private:
    [[nodiscard]] Integer Call(IOVIXPlaylistItem* AItem1, IOVIXPlaylistItem* AItem2) const;
    [[nodiscard]] size_t RankOf(const TOVIXPlaylistItem* AItem) const;

    TOVIXPlaylistCompareProc FCompareProc;
    void* FUserData;
    std::unordered_map<const TOVIXPlaylistItem*, size_t> FRanks;
};

class TOVIXPlaylistStorageAdapterHelper
{
public:
    TOVIXPlaylistStorageAdapterHelper() = delete;

    // The most names a plug-in list may give.
    static constexpr Integer MaxNames = 1000000;
    // Flags of a plug-in's file list.
    static constexpr Integer NoExtensionCheck = 1;
    static constexpr Integer NoContainerExpansion = 2;

    // The value forms: flags as 1 and 0, durations as seconds.
    [[nodiscard]] static Variant FlagValue(bool AValue);
    [[nodiscard]] static Variant SecondsValue(Int64 AMilliseconds);

    // The texts of the list's strings, entry by entry, added to ATarget; with AFileInfos the entries are
    // plug-in file infos instead, each added as its file name with a keeper of a copy of its record.
    // Other entries are skipped, and a list longer than MaxNames gives its first MaxNames. Nil adds nothing.
    static void ObjectListToStrings(IOVIXObjectList* AList, TZOLStringList* ATarget, bool AFileInfos = false);
    // The expansion of a plug-in's names: recursive, the known audio extensions; AFlags 1 no extension
    // check, 2 no expansion of containers.
    [[nodiscard]] static std::unique_ptr<TOVIXFileManagerExpandAttributes>
    ExpandAttributes(bool ASortChildren, Integer AFlags);
};
