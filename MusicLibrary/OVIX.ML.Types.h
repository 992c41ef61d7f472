#pragma once

// The types every music-library data source shares: the base data controller and data storage, the
// storage's list of running fetches that views show and cancel, the file items views hand to storages,
// and the optional capabilities a storage may offer (no storage here offers any).

#include "JEB.UI.DataController.h"

#include "ZOL.Classes.StringList.h"

#include <functional>
#include <mutex>

class TOVIXPlaylistPreimageFactory;
class TZOLImage;

// Parallel lists, filled together.
class TOVIXMLFileItems : public TObject
{
    RTL_CLASS(TOVIXMLFileItems, TObject)
public:
    explicit TOVIXMLFileItems(Integer ACapacity);
    ~TOVIXMLFileItems() override;

    void Add(const Variant& AID, const UnicodeString& AFileName);
    void SetCapacity(Integer AValue);

    [[nodiscard]] TZOLStringList* FileNames() const noexcept { return FFileNames; }
    [[nodiscard]] TJEBValues* IDs() const noexcept { return FIDs; }

private:
    TZOLStringList* FFileNames;
    TJEBValues* FIDs;
};

// The task kinds: grouping data, table data.
inline constexpr Integer ovixmlbtGrouping = 1;
inline constexpr Integer ovixmlbtTable = 2;

struct IOVIXMLBackgroundTask : public IInterface
{
    RTL_INTERFACE(IOVIXMLBackgroundTask, IInterface, "{1B223ED7-805A-43BA-B847-F59BF434FB57}")
    virtual void Cancel() = 0;
    [[nodiscard]] virtual bool CanCancel() = 0;
    [[nodiscard]] virtual UnicodeString GetCaption() = 0;
    [[nodiscard]] virtual Integer GetKind() = 0;
};

class TOVIXMLBackgroundTask : public TImplements<TInterfacedObject, IOVIXMLBackgroundTask>
{
    RTL_CLASS(TOVIXMLBackgroundTask, TInterfacedObject)
public:
    TOVIXMLBackgroundTask(Integer AKind, const UnicodeString& ACaption, std::function<void()> ACancel);

    // Runs the cancel procedure once.
    void Cancel() override;
    [[nodiscard]] bool CanCancel() override;
    [[nodiscard]] UnicodeString GetCaption() override { return FCaption; }
    [[nodiscard]] Integer GetKind() override { return FKind; }

private:
    std::mutex FLock;
    std::function<void()> FCancel;
    UnicodeString FCaption;
    Integer FKind;
};

// The running fetches of every controller over one storage. Changed and read from any thread under its
// lock; OnChanged fires after the lock is released, on the thread that made the change.
class TOVIXMLBackgroundTasks : public TObject
{
    RTL_CLASS(TOVIXMLBackgroundTasks, TObject)
public:
    TOVIXMLBackgroundTasks();
    ~TOVIXMLBackgroundTasks() override;

    void Add(TInterfacePtr<IOVIXMLBackgroundTask> ATask);
    // The most recently added task of that kind; nothing (and no OnChanged) when none has it.
    void Remove(Integer AKind);
    // The tasks stay as they are until UnlockList.
    [[nodiscard]] TZOLListOf<TInterfacePtr<IOVIXMLBackgroundTask>>* LockList();
    void UnlockList();

    void SetOnChanged(TNotifyEvent AValue) { FOnChanged = AValue; }

private:
    void Changed();

    TZOLListOf<TInterfacePtr<IOVIXMLBackgroundTask>>* FTasks;
    TZOLCriticalSection* FLock;
    TNotifyEvent FOnChanged;
};

struct IOVIXMLListenerBackgroundTasks : public IInterface
{
    RTL_INTERFACE(IOVIXMLListenerBackgroundTasks, IInterface, "{93BA93B4-3DBC-47A0-9B0E-BAAD343A56FC}")
    virtual void BackgroundTasksChanged() = 0;
};

// ---- Optional capabilities of a storage ----

struct IOVIXMLAlbumArtService : public IInterface
{
    RTL_INTERFACE(IOVIXMLAlbumArtService, IInterface, "{BFFE8C11-E56F-4F8E-9139-8FAFD4381284}")
    // True when it supplied the image of the row.
    [[nodiscard]] virtual bool GetAlbumArt(TJEBDataTable* ATable, TJEBDataTableRow* ARow, TZOLImage*& AImage) = 0;
};

struct IOVIXMLDataStorageUserMark : public IInterface
{
    RTL_INTERFACE(IOVIXMLDataStorageUserMark, IInterface, "{8150A96C-B385-CCCC-0000-000000000003}")
    virtual void SetUserMark(const Variant& AID, const UnicodeString& AFileName, float AMark) = 0;
};

struct IOVIXMLDataStorageRemoveFiles : public IInterface
{
    RTL_INTERFACE(IOVIXMLDataStorageRemoveFiles, IInterface, "{A9C97F09-39B7-4C59-8B57-DD4DD7EB990E}")
    virtual void RemoveFiles(TOVIXMLFileItems* AItems, bool APhysically) = 0;
};

struct IOVIXMLDataStorageRemoveByFilter : public IInterface
{
    RTL_INTERFACE(IOVIXMLDataStorageRemoveByFilter, IInterface, "{D5E9E90E-8E0B-4CE3-A136-6C14AF9B9BFA}")
    [[nodiscard]] virtual bool RemoveByFilter(TJEBFilter* AFilter) = 0;
};

struct IOVIXMLDataStorageCommand : public IInterface
{
    RTL_INTERFACE(IOVIXMLDataStorageCommand, IInterface, "{8150A96C-B385-CCCC-0000-000000000001}")
    virtual void Execute(const Variant& AValue) = 0;
};

// ---- The base storage and controller ----

class TOVIXMLCustomDataController;

class TOVIXMLCustomDataStorage : public TJEBDataStorage
{
    RTL_CLASS(TOVIXMLCustomDataStorage, TJEBDataStorage)
public:
    explicit TOVIXMLCustomDataStorage(TComponent* AOwner);
    ~TOVIXMLCustomDataStorage() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Then each field's caption from section "OVIXML" under its name.
    void LangChanged() override;
    // The ID as a file name, without a leading "OVIX." and a trailing ".ML.Storage".
    [[nodiscard]] virtual UnicodeString GetDataFolderName() const;
    // The class name.
    [[nodiscard]] virtual UnicodeString GetID() const;

    [[nodiscard]] TOVIXMLBackgroundTasks* BackgroundTasks() const noexcept { return FBackgroundTasks; }
    [[nodiscard]] TOVIXPlaylistPreimageFactory* PreimageFactory() const noexcept { return FPreimageFactory; }

protected:
    // The factory of the playlists made from this storage.
    [[nodiscard]] virtual TOVIXPlaylistPreimageFactory* CreatePreimageFactory();

private:
    friend class TOVIXMLCustomDataController;

    void BackgroundTasksChanged(TObject* Sender);

    TOVIXMLBackgroundTasks* FBackgroundTasks = nullptr;
    TOVIXPlaylistPreimageFactory* FPreimageFactory = nullptr;
};

// Lists its own fetches in the storage's background tasks.
class TOVIXMLCustomDataController
    : public TImplements<TJEBDataController, IJEBDataControllerFetchDataForTableListener,
                         IJEBDataControllerFetchDataForGroupingTreeListener>
{
    RTL_CLASS(TOVIXMLCustomDataController, TJEBDataController)
public:
    explicit TOVIXMLCustomDataController(TOVIXMLCustomDataStorage* AStorage);
    ~TOVIXMLCustomDataController() override;

    [[nodiscard]] TOVIXMLCustomDataStorage* MLStorage() const noexcept { return FMLStorage; }

    void FetchGroupingTreeStarted() override;
    void FetchGroupingTreeFinished(bool ACanceled) override;
    void FetchDataStarted(bool APartial) override;
    void FetchDataRows(Integer, Integer) override {}
    void FetchDataFinished(bool ACanceled) override;

protected:
    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    TOVIXMLCustomDataStorage* FMLStorage;
};
