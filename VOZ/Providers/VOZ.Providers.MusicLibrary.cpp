/*
 * Connects one music library with the pins a skin binds to. Library events enter through the
 * manager's listener methods, which report changed pins and tell tab clients what happened. The
 * clients then ask the small service objects, which keep no library data and look up the active
 * source or current task at that moment. RefreshTask alone replaces FTask and switches the timer
 * along with it.
 */
#include "VOZ.Providers.MusicLibrary.h"

#include "VOZ.Menus.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.MUI.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.Menus.Popup.h"

RTL_DEFINE_CLASS(TVOZMusicLibraryCustomService);
RTL_DEFINE_CLASS(TVOZMusicLibraryManagerActiveDataSource);
RTL_DEFINE_CLASS(TVOZMusicLibraryManagerServiceDataSources);
RTL_DEFINE_CLASS(TVOZMusicLibraryManagerServiceGroupingTreePresets);
RTL_DEFINE_CLASS(TVOZMusicLibraryManagerServiceTask);
RTL_DEFINE_CLASS(TVOZMusicLibraryManagerServiceTaskCancelAction);
RTL_DEFINE_CLASS(TVOZMusicLibraryManagerServiceTaskCount);
RTL_DEFINE_CLASS(TVOZMusicLibraryManager);

namespace {

// The casts are unchecked. They hold because the manager's constructor creates each of these
// services with itself as the owner.
[[nodiscard]] TVOZMusicLibraryManager* ManagerOf(TObject* AService)
{
    return static_cast<TVOZMusicLibraryManager*>(static_cast<TVOZBindingProviderCustomService*>(AService)->Owner());
}

// A tab key is the data source's own pointer, as EnumTabs and GetActiveTab hand it out, so the
// cast back needs no lookup. A null key stays null, and callers that may get one test it first.
[[nodiscard]] TOVIXMusicLibraryDataSource* SheetOf(TVOZTabKey AKey)
{
    return static_cast<TOVIXMusicLibraryDataSource*>(AKey);
}

} // namespace

// ---- TVOZMusicLibraryCustomService ----

TVOZMusicLibraryCustomService::TVOZMusicLibraryCustomService(TVOZMusicLibraryManager* AOwner)
    : TVOZBindingProviderCustomService(AOwner)
{}

TOVIXMusicLibrary* TVOZMusicLibraryCustomService::Library() const
{
    return ManagerOf(const_cast<TVOZMusicLibraryCustomService*>(this))->Library();
}

// ---- TVOZMusicLibraryManagerActiveDataSource ----

UnicodeString TVOZMusicLibraryManagerActiveDataSource::GetText()
{
    TOVIXMusicLibraryDataSource* Active = Library()->ActiveDataSource();
    return Active ? Active->Storage()->GetCaption() : UnicodeString();
}

// ---- TVOZMusicLibraryManagerServiceDataSources ----

TVOZMusicLibraryManagerServiceDataSources::TVOZMusicLibraryManagerServiceDataSources(TVOZMusicLibraryManager* AOwner)
    : TVOZBindingProviderCustomTabControlService(AOwner)
{}

TOVIXMusicLibrary* TVOZMusicLibraryManagerServiceDataSources::Library() const
{
    return ManagerOf(const_cast<TVOZMusicLibraryManagerServiceDataSources*>(this))->Library();
}

UnicodeString TVOZMusicLibraryManagerServiceDataSources::GetMenuTitle()
{
    return LangGet(u"OVIXML.Controls", u"DataSourceList");
}

bool TVOZMusicLibraryManagerServiceDataSources::CanDropFiles(TVOZTabKey AKey)
{
    return AKey && SheetOf(AKey)->SupportsStorageCommand();
}

TVOZTabKey TVOZMusicLibraryManagerServiceDataSources::GetActiveTab()
{
    return Library()->ActiveDataSource();
}

void TVOZMusicLibraryManagerServiceDataSources::MoveTab(TVOZTabKey AKey, Integer ANewIndex)
{
    (void)Library()->MoveDataSource(SheetOf(AKey), ANewIndex);
}

UnicodeString TVOZMusicLibraryManagerServiceDataSources::GetTabCaption(TVOZTabKey AKey)
{
    return SheetOf(AKey)->Storage()->GetCaption();
}

void TVOZMusicLibraryManagerServiceDataSources::ActivateTab(TVOZTabKey AKey, Integer)
{
    Library()->SetActiveDataSource(SheetOf(AKey));
}

void TVOZMusicLibraryManagerServiceDataSources::DropFiles(TVOZTabKey AKey, TZOLStringList* AFiles)
{
    // Tests the same condition as CanDropFiles, so a drop made without asking first does nothing.
    if (!AKey || !SheetOf(AKey)->SupportsStorageCommand()) return;
    // Both bounds are inclusive: three files give the range 0 to 2.
    Variant Files = VarArrayCreate({0, AFiles->Count() - 1}, varUString);
    for (Integer I = 0; I < AFiles->Count(); ++I) VarArrayPut(Files, AFiles->GetString(I), {I});
    SheetOf(AKey)->ExecuteStorageCommand(Files);
}

void TVOZMusicLibraryManagerServiceDataSources::EnumTabs(const TVOZTabEnumProc& AProc)
{
    TOVIXMusicLibrary* Owner = Library();
    for (Integer I = 0; I < Owner->DataSourceCount(); ++I) AProc(Owner->DataSources(I));
}

// ---- TVOZMusicLibraryManagerServiceGroupingTreePresets ----

TVOZMusicLibraryManagerServiceGroupingTreePresets::~TVOZMusicLibraryManagerServiceGroupingTreePresets()
{
    delete FMenu;
}

void TVOZMusicLibraryManagerServiceGroupingTreePresets::Popup(TMouseButton, const TPoint& APoint, const TRect&,
                                                              TControl* AControl, bool& AHandled)
{
    TOVIXMusicLibraryDataSource* Active = Library()->ActiveDataSource();
    // AHandled keeps the caller's value here, so a click without an active source does not count
    // as handled.
    if (!Active) return;
    if (!FMenu) FMenu = PopupMenuClass.Create(nullptr);
    // The menu object is kept between popups but its items are rebuilt, since the active source
    // and its presets may have changed. Each item carries its preset's pointer as the tag for
    // PresetClicked.
    FMenu->Items()->Clear();
    for (TJEBDataStorageGroupingTreePreset* Preset : *Active->GroupingTreePresets())
        MenuItemAddRadio(FMenu->Items(), Preset->DisplayName(), {}, NativeInt(Preset),
                         TNotifyEvent(this, &TVOZMusicLibraryManagerServiceGroupingTreePresets::PresetClicked), 0)
            ->SetChecked(Preset == Active->GroupingTreePreset());
    VOZPopupMenu(FMenu, AControl, APoint);
    AHandled = true;
}

void TVOZMusicLibraryManagerServiceGroupingTreePresets::PresetClicked(TObject* Sender)
{
    TOVIXMusicLibraryDataSource* Active = Library()->ActiveDataSource();
    if (!Active) return;
    auto* Preset = reinterpret_cast<TJEBDataStorageGroupingTreePreset*>(static_cast<TMenuItem*>(Sender)->Tag());
    // The tag may be stale if the active source or its list changed while the menu was open. The
    // pointer is therefore just looked up in the present list and goes no further unless it is
    // found there.
    if (Active->GroupingTreePresets()->IndexOf(Preset) >= 0) Active->SetGroupingTreePreset(Preset);
}

UnicodeString TVOZMusicLibraryManagerServiceGroupingTreePresets::GetText()
{
    TOVIXMusicLibraryDataSource* Active = Library()->ActiveDataSource();
    TJEBDataStorageGroupingTreePreset* Preset = Active ? Active->GroupingTreePreset() : nullptr;
    return Preset ? Preset->DisplayName() : UnicodeString();
}

// ---- The task services ----

UnicodeString TVOZMusicLibraryManagerServiceTask::GetText()
{
    const auto& Task = ManagerOf(this)->Task();
    return Task ? Task->GetCaption() : UnicodeString();
}

UnicodeString TVOZMusicLibraryManagerServiceTaskCancelAction::GetHint()
{
    return LangGetMsg(70);
}

bool TVOZMusicLibraryManagerServiceTaskCancelAction::GetEnabled()
{
    const auto& Task = ManagerOf(this)->Task();
    return Task && Task->CanCancel();
}

bool TVOZMusicLibraryManagerServiceTaskCancelAction::Execute()
{
    if (!GetEnabled()) return false;
    // A counted copy, not a reference to FTask: cancelling may change the task list, and
    // RefreshTask would then replace FTask while Cancel is still running.
    const TInterfacePtr<IOVIXMLBackgroundTask> Task = ManagerOf(this)->Task();
    Task->Cancel();
    // CanCancel may answer differently now, so clients are made to read the enabled state again.
    ManagerOf(this)->Changed(u"BackgroundTaskCancelAction");
    return true;
}

Integer TVOZMusicLibraryManagerServiceTaskCount::GetValue()
{
    // Counts the followed task, not the storage's list: three tasks in the list still give 1.
    return ManagerOf(this)->Task() ? 1 : 0;
}

// ---- TVOZMusicLibraryManager ----

TVOZMusicLibraryManager::TVOZMusicLibraryManager(TOVIXMusicLibrary* ALibrary)
    : TImplements(ALibrary), FLibrary(ALibrary),
      FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZMusicLibraryManager::TimerTick), 100))
{
    // Added and removed through AsListener, so both calls pass the same pointer although the class
    // implements four listener interfaces.
    FLibrary->Listeners()->Add(AsListener());
    SetName(u"prvMusicLibraryManager");
    // The names registered from here on are the ones passed to Changed below; a name altered in
    // one place must be altered in the other.
    RegisterService(u"ActiveDataSource", TVOZMusicLibraryManagerActiveDataSource::Create(this));
    RegisterService(u"DataSources", TVOZMusicLibraryManagerServiceDataSources::Create(this));
    RegisterService(u"GroupingPresets", TVOZMusicLibraryManagerServiceGroupingTreePresets::Create(this));
    RegisterService(u"BackgroundTask", TVOZMusicLibraryManagerServiceTask::Create(this));
    RegisterService(u"BackgroundTaskCancelAction", TVOZMusicLibraryManagerServiceTaskCancelAction::Create(this));
    RegisterService(u"BackgroundTaskCount", TVOZMusicLibraryManagerServiceTaskCount::Create(this));
}

TVOZMusicLibraryManager::~TVOZMusicLibraryManager()
{
    // Comes first, so that no library event reaches a manager that is being taken apart.
    FLibrary->Listeners()->Remove(AsListener());
    // Frees the owned components while this class's fields still exist, which would no longer be
    // so in the base destructor.
    DestroyComponents();
    delete FTimer;
}

void TVOZMusicLibraryManager::RefreshTask()
{
    TInterfacePtr<IOVIXMLBackgroundTask> First;
    if (TOVIXMusicLibraryDataSource* Active = FLibrary->ActiveDataSource()) {
        TOVIXMLBackgroundTasks* Tasks = Active->MLStorage()->BackgroundTasks();
        const auto* List = Tasks->LockList();
        // First takes its reference inside the lock, which keeps the task alive after the list is
        // unlocked.
        if (List->Count() > 0) First = List->Items(0);
        Tasks->UnlockList();
    }
    // The timer comes through here ten times a second, so an unchanged task must not report the
    // three pins again.
    if (First == FTask) return;
    FTask = First;
    // With tasks A and B listed, A leaving makes B the followed task and the timer runs on; when B
    // leaves too, the timer stops.
    FTimer->SetEnabled(bool(FTask));
    Changed(u"BackgroundTask");
    Changed(u"BackgroundTaskCount");
    Changed(u"BackgroundTaskCancelAction");
}

void TVOZMusicLibraryManager::TimerTick(TObject*)
{
    RefreshTask();
    // A caption can change while the task stays the same, which RefreshTask does not report.
    // Refreshing first means a task that has ended is no longer announced.
    if (FTask) Changed(u"BackgroundTask");
}

void TVOZMusicLibraryManager::GroupingDataChanged()
{
    Changed(u"GroupingPresets");
}

void TVOZMusicLibraryManager::DataSourceAdded(TOVIXMusicLibraryDataSource* ADataSource)
{
    NotifyTabControlClients(Binding(), [&](IVOZBindingClientTabControl* C) { C->TabAdded(ADataSource); });
}

void TVOZMusicLibraryManager::DataSourceMoved(TOVIXMusicLibraryDataSource* ADataSource, Integer ANewIndex)
{
    Changed(u"DataSources");
    NotifyTabControlClients(Binding(), [&](IVOZBindingClientTabControl* C) { C->TabMoved(ADataSource, ANewIndex); });
}

void TVOZMusicLibraryManager::DataSourceRemoved(TOVIXMusicLibraryDataSource* ADataSource)
{
    NotifyTabControlClients(Binding(), [&](IVOZBindingClientTabControl* C) { C->TabRemoved(ADataSource); });
}

void TVOZMusicLibraryManager::DataSourceChanged()
{
    // Another active source means another storage, so the followed task is settled before the pins
    // are reported. Active may be null below, and tab clients then get a null key.
    RefreshTask();
    Changed(u"ActiveDataSource");
    Changed(u"DataSources");
    TOVIXMusicLibraryDataSource* Active = FLibrary->ActiveDataSource();
    NotifyTabControlClients(Binding(), [&](IVOZBindingClientTabControl* C) { C->TabChanged(Active); });
    Changed(u"GroupingPresets");
}
