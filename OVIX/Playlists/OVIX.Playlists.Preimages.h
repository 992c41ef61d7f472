#pragma once

// The machinery shared by the preimage kinds: change tracking with deferred synchronization through a
// background task, the XML form, automatic synchronization when the source changes on disk, the factories
// of the kinds and their repository.
//
// Synchronization: Changed marks a change pending and, on the active playlist, synchronizes at once; other
// playlists synchronize when next activated. A synchronization runs one task at a time: it collects the
// source's files on a pool thread and hands them to the storage on the main thread, but only while the
// storage still holds this preimage. Preimage state is touched on the main thread only.

#include "OVIX.Playlists.Storage.h"

#include "ZOL.Classes.h"
#include "ZOL.Threading.Pool.h"
#include "ZOL.Utils.FileSystem.Watcher.h"

class TOVIXPlaylistCustomPreimageTask;
class TOVIXPlaylistPreimageFactory;
class TZOLXMLDocument;
class TZOLXMLNode;

class TOVIXPlaylistCustomPreimage
    : public TImplements<TOVIXPlaylistStorageAbstractPreimage, IZOLUpdateLock, IZOLObjectRemoveNotify>
{
    RTL_CLASS(TOVIXPlaylistCustomPreimage, TOVIXPlaylistStorageAbstractPreimage)
public:
    // Registers for the factory's end.
    explicit TOVIXPlaylistCustomPreimage(TOVIXPlaylistPreimageFactory* AFactory);
    // Stops listening to the factory and waits for a running synchronization.
    void BeforeDestruction() override;

    // From a custom preimage: AssignFrom inside an update.
    void Assign(TPersistent* Source) override;

    // Same factory ID and the same bytes of the stream form.
    [[nodiscard]] bool IsSame(const TOVIXPlaylistStorageAbstractPreimage* AOther) const override;
    // Tells the storage that its preimage changed.
    void StorageChanged(TOVIXPlaylistStorage* AStorage) override;
    void Activate() override;
    [[nodiscard]] bool IsAutoSync() override { return false; }
    [[nodiscard]] virtual bool IsEmpty() = 0;
    // True while a synchronization runs: it brings its own file information.
    [[nodiscard]] bool ScanTags(Integer) override { return FTask != 0; }
    void Synchronize() override;

    // ---- The kind's part ----
    [[nodiscard]] virtual TOVIXPlaylistCustomPreimageTask* CreateTask() = 0;
    virtual void FactoryRemoved();
    virtual void AssignFrom(TOVIXPlaylistCustomPreimage* ASource);
    virtual void ConfigLoad(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext);
    virtual void ConfigSave(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext);
    // Modal; whether the user confirmed.
    virtual bool ShowDialog(HWND) { return false; }
    [[nodiscard]] virtual bool HasDialog() { return false; }

    // ---- Stored forms ----
    // The element "preimage" under the document root.
    void SaveToXML(TZOLXMLDocument* ADocument, IQUDPlaylistFilerContext* AContext);
    // Only a "preimage" of this kind's class is read; anything else changes nothing.
    void LoadFromXML(TZOLXMLDocument* ADocument, IQUDPlaylistFilerContext* AContext);
    // A document of the element alone, names untranslated.
    void SaveToStream(TStream* AStream);
    void LoadFromStream(TStream* AStream);
    // A new preimage of the same factory and settings, owned by the caller; nil once the factory is gone.
    [[nodiscard]] TOVIXPlaylistCustomPreimage* Clone();

    // ---- Changes ----
    void BeginUpdate() override;
    void EndUpdate() override;
    void Changed();
    // Cancels a running synchronization and waits for its end.
    void StopTask();

    [[nodiscard]] TOVIXPlaylistPreimageFactory* Factory() const noexcept { return FFactory; }
    [[nodiscard]] TObjHandle Task() const noexcept { return FTask; }
    [[nodiscard]] Integer UpdateCount() const noexcept { return FUpdateCount; }
    [[nodiscard]] bool ChangePending() const noexcept { return FChangePending; }

    // IZOLObjectRemoveNotify
    void Removing(TObject* AObject) override;

protected:
    bool FChangePending = false;

private:
    friend class TOVIXPlaylistCustomPreimageTask;
    // The task's end on the main thread.
    void TaskFinished();

    TOVIXPlaylistPreimageFactory* FFactory = nullptr;
    TObjHandle FTask = 0;
    Integer FUpdateCount = 0;
};

// A preimage that follows its source: a watcher on the source calls Changed, and a preimage loaded from
// its configuration can synchronize once at the next activation.
class TOVIXPlaylistCustomAutoSyncPreimage : public TOVIXPlaylistCustomPreimage
{
    RTL_CLASS(TOVIXPlaylistCustomAutoSyncPreimage, TOVIXPlaylistCustomPreimage)
public:
    using TOVIXPlaylistCustomPreimage::TOVIXPlaylistCustomPreimage;
    void BeforeDestruction() override;

    // Also re-arms the watcher: called on attaching and whenever the source settings change.
    void StorageChanged(TOVIXPlaylistStorage* AStorage) override;
    [[nodiscard]] bool IsAutoSync() override { return FWatcher != nullptr; }
    void AssignFrom(TOVIXPlaylistCustomPreimage* ASource) override;
    // The source, then a pending change when AutoSyncOnStartup is set.
    void ConfigLoad(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext) override;

    // Nil when the source cannot be watched.
    [[nodiscard]] virtual TInterfacePtr<IZOLFileSystemWatcherTask> CreateWatcher() = 0;
    virtual void AssignSource(TOVIXPlaylistCustomAutoSyncPreimage* ASource) = 0;
    virtual void ConfigLoadSource(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext) = 0;

    [[nodiscard]] bool AutoSyncOnChanges() const noexcept { return FAutoSyncOnChanges; }
    void SetAutoSyncOnChanges(bool AValue);
    bool AutoSyncOnStartup = false;

    [[nodiscard]] IZOLFileSystemWatcherTask* Watcher() const noexcept { return FWatcher.get(); }

protected:
    // The watcher's notification.
    void SourceChanged(IZOLFileSystemWatcherTask* ATask);

private:
    bool FAutoSyncOnChanges = false;
    TInterfacePtr<IZOLFileSystemWatcherTask> FWatcher;
};

// Collects the source's files on a pool thread; each kind fills Files in CollectFiles, testing IsCanceled.
class TOVIXPlaylistCustomPreimageTask : public TZOLTask
{
    RTL_CLASS(TOVIXPlaylistCustomPreimageTask, TZOLTask)
public:
    static constexpr Integer FilesCapacity = 10240;

    explicit TOVIXPlaylistCustomPreimageTask(TOVIXPlaylistCustomPreimage* APreimage);
    ~TOVIXPlaylistCustomPreimageTask() override;

    // CollectFiles; an error is logged and leaves the playlist as it was.
    void Execute() final;
    // The completion, on the main thread while the worker waits.
    void Finished();

    // Names with their IQUDFileInfo (or none) as attached interfaces.
    [[nodiscard]] TZOLStringList* Files() const noexcept { return FFiles; }
    [[nodiscard]] TOVIXPlaylistCustomPreimage* Preimage() const noexcept { return FPreimage; }
    // The message of the error that ended the collection; empty when it ran through.
    [[nodiscard]] const UnicodeString& Error() const noexcept { return FError; }

protected:
    virtual void CollectFiles() = 0;

    // Copied from the preimage on the main thread.
    const UnicodeString SortingTemplate;

private:
    TZOLStringList* FFiles;
    TOVIXPlaylistCustomPreimage* FPreimage;
    UnicodeString FError;
};

// Makes the preimages of one kind. Freeing it tells every preimage it made.
class TOVIXPlaylistPreimageFactory : public TImplements<TZOLUnknownObject, IZOLObjectLinksSupport>
{
    RTL_CLASS(TOVIXPlaylistPreimageFactory, TZOLUnknownObject)
public:
    TOVIXPlaylistPreimageFactory() = default;
    void BeforeDestruction() override;

    // A new preimage of the kind, owned by the caller.
    [[nodiscard]] virtual TOVIXPlaylistCustomPreimage* CreatePreimage() = 0;
    // The class name of the kind, as the XML form's "class" stores it.
    [[nodiscard]] virtual UnicodeString GetID() = 0;
    [[nodiscard]] virtual UnicodeString GetName() = 0;
};

// The factories of every kind, in registration order; owns them.
class TOVIXPlaylistPreimageRepository
{
public:
    TOVIXPlaylistPreimageRepository() = delete;

    static void Register(TOVIXPlaylistPreimageFactory* AFactory);
    // Frees the factory.
    static void Unregister(TOVIXPlaylistPreimageFactory* AFactory);
    // The first factory whose ID equals AID exactly.
    [[nodiscard]] static bool FindFactory(const UnicodeString& AID, TOVIXPlaylistPreimageFactory*& AFactory);
    // The preimage the document describes, attached to AStorage; nil without "preimage" element or factory.
    [[nodiscard]] static TOVIXPlaylistCustomPreimage* CreateFromXML(TOVIXPlaylistStorage* AStorage,
                                                                    TZOLXMLDocument* ADocument,
                                                                    IQUDPlaylistFilerContext* AContext);
    // Frees every factory; the program's end.
    static void Finalize();
};

// Leaves names as they are: the stream form of a preimage belongs to no playlist file.
class TOVIXPlaylistPreimageEmptyContext final
    : public TImplements<TInterfacedObject, IQUDPlaylistFilerContext>
{
    RTL_CLASS(TOVIXPlaylistPreimageEmptyContext, TInterfacedObject)
public:
    TOVIXPlaylistPreimageEmptyContext() = default;
    UnicodeString TranslateFileName(const UnicodeString& AName) override { return AName; }
};
