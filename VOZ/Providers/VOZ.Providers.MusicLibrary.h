#pragma once

// "prvMusicLibraryManager": a music library for skins. Its data sources are the sheets of a tab control,
// the active source's grouping presets a menu and a text, and its first running background task a
// caption, a count and a cancel action, followed ten times a second while it runs. Owned by its
// library, which it listens to. GUI thread only.

#include "VOZ.Providers.h"

#include "OVIX.ML.Manager.h"

class TVOZMusicLibraryManager;
class TZOLPopupMenu;
class TZOLTimer;

// The services that read the library.
class TVOZMusicLibraryCustomService : public TVOZBindingProviderCustomService
{
    RTL_CLASS(TVOZMusicLibraryCustomService, TVOZBindingProviderCustomService)
public:
    explicit TVOZMusicLibraryCustomService(TVOZMusicLibraryManager* AOwner);

protected:
    [[nodiscard]] TOVIXMusicLibrary* Library() const;
};

class TVOZMusicLibraryManagerActiveDataSource final
    : public TImplements<TVOZMusicLibraryCustomService, IVOZBindingServiceDataText>
{
    RTL_CLASS(TVOZMusicLibraryManagerActiveDataSource, TVOZMusicLibraryCustomService)
public:
    using TImplements::TImplements;

    // The active source's storage caption.
    [[nodiscard]] UnicodeString GetText() override;
};

// A sheet is a data source. Sheets take dropped files only when their storage offers the command
// capability; none does here.
class TVOZMusicLibraryManagerServiceDataSources final : public TVOZBindingProviderCustomTabControlService
{
    RTL_CLASS(TVOZMusicLibraryManagerServiceDataSources, TVOZBindingProviderCustomTabControlService)
public:
    explicit TVOZMusicLibraryManagerServiceDataSources(TVOZMusicLibraryManager* AOwner);

    [[nodiscard]] UnicodeString GetMenuTitle() override;
    [[nodiscard]] bool CanDropFiles(TVOZTabKey AKey) override;
    [[nodiscard]] bool CanMoveTabs() override { return true; }
    [[nodiscard]] TVOZTabKey GetActiveTab() override;
    void MoveTab(TVOZTabKey AKey, Integer ANewIndex) override;
    [[nodiscard]] UnicodeString GetTabCaption(TVOZTabKey AKey) override;
    void ActivateTab(TVOZTabKey AKey, Integer ADirection) override;
    // The files go to the storage's command as an array of texts.
    void DropFiles(TVOZTabKey AKey, TZOLStringList* AFiles) override;
    void EnumTabs(const TVOZTabEnumProc& AProc) override;

private:
    [[nodiscard]] TOVIXMusicLibrary* Library() const;
};

class TVOZMusicLibraryManagerServiceGroupingTreePresets final
    : public TImplements<TVOZMusicLibraryCustomService, IVOZBindingServiceMenu, IVOZBindingServiceDataText>
{
    RTL_CLASS(TVOZMusicLibraryManagerServiceGroupingTreePresets, TVOZMusicLibraryCustomService)
public:
    using TImplements::TImplements;
    ~TVOZMusicLibraryManagerServiceGroupingTreePresets() override;

    [[nodiscard]] bool HasMenu(TMouseButton) override { return true; }
    // The active source's presets as radio items, the current one checked; nothing without an active
    // source.
    void Popup(TMouseButton AButton, const TPoint& APoint, const TRect& AScreenRect, TControl* AControl,
               bool& AHandled) override;
    // The current preset's name.
    [[nodiscard]] UnicodeString GetText() override;

private:
    // A preset that left the list by the time of the click is not chosen.
    void PresetClicked(TObject* Sender);

    TZOLPopupMenu* FMenu = nullptr;
};

class TVOZMusicLibraryManagerServiceTask final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText>
{
    RTL_CLASS(TVOZMusicLibraryManagerServiceTask, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    [[nodiscard]] UnicodeString GetText() override;
};

class TVOZMusicLibraryManagerServiceTaskCancelAction final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceHint, IVOZBindingServiceAccessibility,
                         IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZMusicLibraryManagerServiceTaskCancelAction, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    // Message 70.
    [[nodiscard]] UnicodeString GetHint() override;
    // A task is shown and can be cancelled.
    [[nodiscard]] bool GetEnabled() override;
    bool Execute() override;
};

class TVOZMusicLibraryManagerServiceTaskCount final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZMusicLibraryManagerServiceTaskCount, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    [[nodiscard]] Integer GetValue() override;
};

class TVOZMusicLibraryManager final
    : public TImplements<TVOZCustomProvider, IOVIXMLListenerGroupingData, IOVIXMLListenerDataSource2,
                         IOVIXMLListenerDataSource, IOVIXMLListenerBackgroundTasks>
{
    RTL_CLASS(TVOZMusicLibraryManager, TVOZCustomProvider)
public:
    // Owned by ALibrary.
    explicit TVOZMusicLibraryManager(TOVIXMusicLibrary* ALibrary);
    ~TVOZMusicLibraryManager() override;

    [[nodiscard]] TOVIXMusicLibrary* Library() const noexcept { return FLibrary; }
    [[nodiscard]] const TInterfacePtr<IOVIXMLBackgroundTask>& Task() const noexcept { return FTask; }
    [[nodiscard]] TZOLTimer* Timer() const noexcept { return FTimer; }
    void Changed(const UnicodeString& APinName) { TVOZCustomProvider::Changed(APinName); }

    // IOVIXMLListenerGroupingData
    void GroupingDataChanged() override;
    // IOVIXMLListenerDataSource2
    void DataSourceAdded(TOVIXMusicLibraryDataSource* ADataSource) override;
    void DataSourceMoved(TOVIXMusicLibraryDataSource* ADataSource, Integer ANewIndex) override;
    void DataSourceRemoved(TOVIXMusicLibraryDataSource* ADataSource) override;
    // IOVIXMLListenerDataSource
    void DataSourceChanged() override;
    // IOVIXMLListenerBackgroundTasks
    void BackgroundTasksChanged() override { RefreshTask(); }

private:
    // The first task of the active source's storage; the timer runs while there is one.
    void RefreshTask();
    void TimerTick(TObject* Sender);
    [[nodiscard]] IInterface* AsListener() { return static_cast<IOVIXMLListenerDataSource*>(this); }

    TInterfacePtr<IOVIXMLBackgroundTask> FTask;
    TOVIXMusicLibrary* FLibrary;
    TZOLTimer* FTimer;
};
