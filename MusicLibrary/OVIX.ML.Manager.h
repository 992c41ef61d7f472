#pragma once

// The music library as one object: the ordered data sources, one of them active, and the listeners that
// hear of data sources added, moved or activated, of changed grouping data and of changed background
// tasks. Each data source is a data controller that owns its storage; its state comes, on its first
// activation, from its state file in the profile's "AudioLibrary" folder, or else from the old settings
// sections "MusicLibrary.<ID>...", which are then written to that file and erased. Main thread only.

#include "OVIX.ML.Types.h"

class TZOLIniFile;
class TZOLXMLDocument;
class TOVIXMusicLibraryDataSource;

struct IOVIXMLListenerDataSource : public IInterface
{
    RTL_INTERFACE(IOVIXMLListenerDataSource, IInterface, "{6C75A9CB-508E-4FDA-8CC0-8F2F76F5AB94}")
    virtual void DataSourceChanged() = 0;
};

struct IOVIXMLListenerDataSource2 : public IInterface
{
    RTL_INTERFACE(IOVIXMLListenerDataSource2, IInterface, "{100E288B-7497-4B24-803A-D37B64546407}")
    virtual void DataSourceAdded(TOVIXMusicLibraryDataSource* ADataSource) = 0;
    virtual void DataSourceMoved(TOVIXMusicLibraryDataSource* ADataSource, Integer ANewIndex) = 0;
    // Never sent: data sources leave only with the library.
    virtual void DataSourceRemoved(TOVIXMusicLibraryDataSource* ADataSource) = 0;
};

struct IOVIXMLListenerGroupingData : public IInterface
{
    RTL_INTERFACE(IOVIXMLListenerGroupingData, IInterface, "{6C75A9CB-508E-4FDA-8CC0-8F2F76F5AB95}")
    virtual void GroupingDataChanged() = 0;
};

class TOVIXMusicLibraryDataSource : public TOVIXMLCustomDataController
{
    RTL_CLASS(TOVIXMusicLibraryDataSource, TOVIXMLCustomDataController)
public:
    // Owns AStorage.
    explicit TOVIXMusicLibraryDataSource(TOVIXMLCustomDataStorage* AStorage);

    // Then the storage's interfaces, so that its capabilities are found here.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    // Once: the state file, or the state migrated from AConfig when there is no file.
    void LoadState(TZOLIniFile* AConfig);
    [[nodiscard]] UnicodeString GetStateFileName() const;
    [[nodiscard]] bool StateLoaded() const noexcept { return FStateLoaded; }

    [[nodiscard]] bool SupportsStorageCommand();
    void ExecuteStorageCommand(const Variant& AValue);

    // The old settings of storage AID as a "library" node (children cleared first); false when AConfig
    // has none of its sections.
    static bool MigrateState(TZOLIniFile* AConfig, TZOLXMLNode* ANode, const UnicodeString& AID);
    // The state file's document: empty when the file is missing, larger than MaxStateFileSize or does
    // not parse.
    [[nodiscard]] static TZOLXMLDocument* ReadStateFile(const UnicodeString& AFileName);

    static constexpr Int64 MaxStateFileSize = 16 * 1024 * 1024;

protected:
    // The storage outlives the inherited destructor, which detaches the controller from it.
    void DestroyInstance() noexcept override;

private:
    // Writes a migrated state where no file is and erases the old sections once it reads back equal.
    static void PersistMigration(TZOLIniFile* AConfig, TZOLXMLDocument* ADocument,
                                 const UnicodeString& AFileName, const UnicodeString& AID);

    bool FStateLoaded = false;
};

class TOVIXMusicLibraryDataSources : public TZOLObjectList
{
    RTL_CLASS(TOVIXMusicLibraryDataSources, TZOLObjectList)
public:
    TOVIXMusicLibraryDataSources() : TZOLObjectList(true) {}
};

class TOVIXMusicLibrary
    : public TImplements<TZOLComponent, IOVIXMLListenerBackgroundTasks, IJEBDataControllerGroupingDataListener>
{
    RTL_CLASS(TOVIXMusicLibrary, TZOLComponent)
public:
    // AConfig is not owned; one storage of AStorageClass becomes the default and active data source.
    TOVIXMusicLibrary(TZOLIniFile* AConfig, TClassOf<TOVIXMLCustomDataStorage> AStorageClass);
    ~TOVIXMusicLibrary() override;

    // Takes AStorage; the first data source becomes the default and the active one.
    TOVIXMusicLibraryDataSource* AddDataSource(TOVIXMLCustomDataStorage* AStorage);
    // False, and nothing changes, for an index outside the list.
    bool MoveDataSource(TOVIXMusicLibraryDataSource* ADataSource, Integer ANewIndex);
    // Nil is ignored: the active data source can change but never be cleared.
    void SetActiveDataSource(TOVIXMusicLibraryDataSource* ADataSource);

    [[nodiscard]] Integer DataSourceCount() const { return FDataSources->Count(); }
    [[nodiscard]] TOVIXMusicLibraryDataSource* DataSources(Integer AIndex) const
    {
        return static_cast<TOVIXMusicLibraryDataSource*>(FDataSources->Items(AIndex));
    }
    [[nodiscard]] TOVIXMusicLibraryDataSource* ActiveDataSource() const noexcept { return FActiveDataSource; }
    [[nodiscard]] TOVIXMusicLibraryDataSource* DefaultDataSource() const noexcept { return FDefaultDataSource; }
    [[nodiscard]] TZOLListenerList* Listeners() const noexcept { return FListeners; }
    [[nodiscard]] bool PackEmptyGroupingLevels() const noexcept { return FPackEmptyGroupingLevels; }

    // IOVIXMLListenerBackgroundTasks
    void BackgroundTasksChanged() override;
    // IJEBDataControllerGroupingDataListener
    void GroupingDataChanged() override;
    void GroupingFilterChanged(TJEBGroupingTreeNode*, bool) override {}

private:
    template <class I, class F> void Tell(F&& ACall);
    [[nodiscard]] IInterface* AsListener() { return static_cast<IOVIXMLListenerBackgroundTasks*>(this); }

    TOVIXMusicLibraryDataSource* FActiveDataSource = nullptr;
    bool FPackEmptyGroupingLevels = true;
    TZOLIniFile* FConfig;
    TOVIXMusicLibraryDataSource* FDefaultDataSource = nullptr;
    TZOLListenerList* FListeners;
    TOVIXMusicLibraryDataSources* FDataSources;
};
