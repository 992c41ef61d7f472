#pragma once

// The music library as the source of a playlist: a library preimage holds a filter over one
// music-library storage, and its playlist lists the "FileName" of every record the filter selects, in
// the filter's order, limit and start. A change of a field the filter uses (of any field for an empty
// filter), a change of the filter and, for filters with "LASTDAYS", a new day start a 300 ms timer that
// each further change restarts; its end synchronizes the playlist. Main thread only, except the
// collection of a synchronization, which reads its own copy of the filter on a pool thread.

#include "OVIX.ML.Types.h"

#include "OVIX.Playlists.Preimages.h"

#include "RTL.DateTime.h"

class TZOLTimer;

class TOVIXMLPlaylistPreimageFactory final : public TOVIXPlaylistPreimageFactory
{
    RTL_CLASS(TOVIXMLPlaylistPreimageFactory, TOVIXPlaylistPreimageFactory)
public:
    explicit TOVIXMLPlaylistPreimageFactory(TOVIXMLCustomDataStorage* AStorage) : FStorage(AStorage) {}

    [[nodiscard]] TOVIXPlaylistCustomPreimage* CreatePreimage() override;
    // The storage's ID.
    [[nodiscard]] UnicodeString GetID() override;
    // Part 3 of message 143 and the storage's caption, "%s - %s".
    [[nodiscard]] UnicodeString GetName() override;

    [[nodiscard]] TOVIXMLCustomDataStorage* Storage() const noexcept { return FStorage; }

private:
    TOVIXMLCustomDataStorage* FStorage;
};

class TOVIXMLPlaylistPreimage : public TImplements<TOVIXPlaylistCustomPreimage, IJEBDataStorageListener>
{
    RTL_CLASS(TOVIXMLPlaylistPreimage, TOVIXPlaylistCustomPreimage)
public:
    static constexpr Cardinal RefreshInterval = 300;

    explicit TOVIXMLPlaylistPreimage(TOVIXMLPlaylistPreimageFactory* AFactory);
    ~TOVIXMLPlaylistPreimage() override;

    [[nodiscard]] bool IsAutoSync() override { return true; }
    [[nodiscard]] bool IsEmpty() override { return false; }
    // Takes a copy of the filter.
    [[nodiscard]] TOVIXPlaylistCustomPreimageTask* CreateTask() override;
    void FactoryRemoved() override;
    void AssignFrom(TOVIXPlaylistCustomPreimage* ASource) override;
    // A filter that does not load (a field the storage lacks) is left empty and the error logged.
    void ConfigLoad(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext) override;
    void ConfigSave(TZOLXMLNode* ANode, IQUDPlaylistFilerContext* AContext) override;
    // The preimage dialog, modal; whether OK was chosen.
    bool ShowDialog(HWND AOwner) override;
    [[nodiscard]] bool HasDialog() override { return true; }

    // Cancels and waits for a running synchronization first.
    void SetMLStorage(TOVIXMLCustomDataStorage* AStorage);
    [[nodiscard]] TOVIXMLCustomDataStorage* MLStorage() const noexcept { return FStorage; }
    [[nodiscard]] TJEBFilter* Filter() const noexcept { return FFilter; }
    [[nodiscard]] TZOLTimer* RefreshTimer() const noexcept { return FTimer; }
    // Restarts the refresh timer.
    void RestartRefresh();

    // IJEBDataStorageListener
    void DataChanged(TJEBDataChanges* AChanges) override;
    void GroupingTreePresetChanged() override {}
    void GroupingTreePresetsChanged() override {}
    void TableViewSettingsChanged() override {}

private:
    void FilterChanged(TObject* Sender);
    void RefreshTimerFired(TObject* Sender);

    TZOLTimer* FTimer;
    TOVIXMLCustomDataStorage* FStorage = nullptr;
    TJEBFilter* FFilter;
};

// Collects from the filter copy and the provider taken on the main thread.
class TOVIXMLPlaylistPreimageTask final : public TOVIXPlaylistCustomPreimageTask
{
    RTL_CLASS(TOVIXMLPlaylistPreimageTask, TOVIXPlaylistCustomPreimageTask)
public:
    explicit TOVIXMLPlaylistPreimageTask(TOVIXMLPlaylistPreimage* APreimage);
    ~TOVIXMLPlaylistPreimageTask() override;

    // The "FileName" of every row the filter selects, in result order; nothing without that field.
    void Collect(TJEBDataProvider* ADataProvider);

protected:
    void CollectFiles() override;

private:
    [[nodiscard]] bool Canceled() { return IsCanceled(); }

    TJEBDataProvider* FDataProvider;
    TJEBFilter* FFilter;
};

// Every library preimage; once a minute, on a new day, the time-dependent ones refresh.
class TOVIXMLPlaylistPreimageTimestampController
{
public:
    TOVIXMLPlaylistPreimageTimestampController() = delete;

    static constexpr Cardinal CheckInterval = 60000;

    static void Register(TOVIXMLPlaylistPreimage* APreimage);
    static void Unregister(TOVIXMLPlaylistPreimage* APreimage);
    // Whether ANow is on another day than the previous check; keeps ANow's day.
    [[nodiscard]] static bool CheckTimestamp(TDateTime ANow);
    // The check of the timer: on a new day, every preimage with a storage and a "LASTDAYS" condition
    // restarts its refresh.
    static void Check(TDateTime ANow);
};
