/*
 * Ties library storages, their controllers and the list of running fetches together. A controller
 * listens to its own fetches, adds a task to the storage's list when one starts and removes it
 * when it finishes. Each such change raises OnChanged, which the storage passes on to its
 * background-task listeners on the main thread. Tasks carry a procedure that cancels the fetch
 * through the controller. A storage also registers a preimage factory after construction and
 * unregisters it in its destructor, so that playlists can be made from it.
 */
#include "OVIX.ML.Types.h"
#include "OVIX.ML.Types.Preimage.h"

#include "OVIX.Playlists.Preimages.h"

#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Properties.h"

RTL_DEFINE_CLASS(TOVIXMLFileItems);
RTL_DEFINE_CLASS(TOVIXMLBackgroundTask);
RTL_DEFINE_CLASS(TOVIXMLBackgroundTasks);
RTL_PUBLISH(TOVIXMLCustomDataStorage)
{
    P.Property(u"ID", &TOVIXMLCustomDataStorage::GetID);
}
RTL_PUBLISH(TOVIXMLCustomDataController)
{
    P.Property(u"GroupingTreePreset", &TOVIXMLCustomDataController::GroupingTreePreset,
               &TOVIXMLCustomDataController::SetGroupingTreePreset);
}

// ---- TOVIXMLFileItems ----

TOVIXMLFileItems::TOVIXMLFileItems(Integer ACapacity)
    : FFileNames(TZOLStringList::Create()), FIDs(TJEBValues::Create())
{
    SetCapacity(ACapacity);
}

TOVIXMLFileItems::~TOVIXMLFileItems()
{
    delete FIDs;
    delete FFileNames;
}

void TOVIXMLFileItems::Add(const Variant& AID, const UnicodeString& AFileName)
{
    FIDs->Add(AID);
    FFileNames->Add(AFileName);
}

void TOVIXMLFileItems::SetCapacity(Integer AValue)
{
    FFileNames->SetCapacity(AValue);
    FIDs->SetCapacity(AValue);
}

// ---- TOVIXMLBackgroundTask ----

TOVIXMLBackgroundTask::TOVIXMLBackgroundTask(Integer AKind, const UnicodeString& ACaption,
                                             std::function<void()> ACancel)
    : FCancel(std::move(ACancel)), FCaption(ACaption), FKind(AKind)
{}

void TOVIXMLBackgroundTask::Cancel()
{
    // Cancelling may end the fetch, whose finish handler removes this task from the list and with
    // it perhaps the last other reference; this one keeps the object alive until Cancel returns.
    const TInterfacePtr<IOVIXMLBackgroundTask> KeepAlive(this);
    std::function<void()> Proc;
    {
        // The procedure is taken out under the lock, so of two simultaneous callers one gets it
        // and the other finds it empty. It runs after the lock is released, because std::mutex is
        // not recursive and a call back into CanCancel would otherwise block.
        std::lock_guard Lock(FLock);
        Proc = std::exchange(FCancel, nullptr);
    }
    if (Proc) Proc();
}

bool TOVIXMLBackgroundTask::CanCancel()
{
    std::lock_guard Lock(FLock);
    return bool(FCancel);
}

// ---- TOVIXMLBackgroundTasks ----

TOVIXMLBackgroundTasks::TOVIXMLBackgroundTasks()
    : FTasks(TZOLListOf<TInterfacePtr<IOVIXMLBackgroundTask>>::Create()), FLock(TZOLCriticalSection::Create(this, u"BackgroundTasks"))
{}

TOVIXMLBackgroundTasks::~TOVIXMLBackgroundTasks()
{
    delete FLock;
    delete FTasks;
}

void TOVIXMLBackgroundTasks::Add(TInterfacePtr<IOVIXMLBackgroundTask> ATask)
{
    {
        const TZOLSectionLock Lock(*FLock);
        FTasks->Add(std::move(ATask));
    }
    Changed();
}

void TOVIXMLBackgroundTasks::Remove(Integer AKind)
{
    bool Removed = false;
    {
        const TZOLSectionLock Lock(*FLock);
        // Searches from the end and stops at the first match: with kinds 1, 2, 1, removing kind 1
        // deletes index 2 and leaves 1, 2.
        for (Integer I = FTasks->Count() - 1; I >= 0 && !Removed; --I)
            if (FTasks->Items(I)->GetKind() == AKind) {
                FTasks->Delete(I);
                Removed = true;
            }
    }
    if (Removed) Changed();
}

TZOLListOf<TInterfacePtr<IOVIXMLBackgroundTask>>* TOVIXMLBackgroundTasks::LockList()
{
    // Hands out the live list, not a copy. Every call needs its UnlockList, or Add and Remove on
    // other threads wait forever.
    FLock->Enter();
    return FTasks;
}

void TOVIXMLBackgroundTasks::UnlockList()
{
    FLock->Leave();
}

void TOVIXMLBackgroundTasks::Changed()
{
    if (FOnChanged) FOnChanged(this);
}

// ---- TOVIXMLCustomDataStorage ----

TOVIXMLCustomDataStorage::TOVIXMLCustomDataStorage(TComponent* AOwner) : TJEBDataStorage(AOwner) {}

void TOVIXMLCustomDataStorage::AfterConstruction()
{
    FBackgroundTasks = TOVIXMLBackgroundTasks::Create();
    FBackgroundTasks->SetOnChanged(TNotifyEvent(this, &TOVIXMLCustomDataStorage::BackgroundTasksChanged));
    TJEBDataStorage::AfterConstruction();
    // Called here and not in the constructor, where an override in a derived class would not yet
    // be reached. A null factory is allowed and means that nothing is registered.
    FPreimageFactory = CreatePreimageFactory();
    if (FPreimageFactory) TOVIXPlaylistPreimageRepository::Register(FPreimageFactory);
}

void TOVIXMLCustomDataStorage::BeforeDestruction()
{
    TJEBDataStorage::BeforeDestruction();
    Destroying();
}

TOVIXMLCustomDataStorage::~TOVIXMLCustomDataStorage()
{
    // A notification posted from another thread captures this and is posted under it, so the
    // subscription ends before the members go.
    TZOLMainThread::Unsubscribe(this);
    if (FPreimageFactory) TOVIXPlaylistPreimageRepository::Unregister(FPreimageFactory);
    delete FBackgroundTasks;
}

void TOVIXMLCustomDataStorage::BackgroundTasksChanged(TObject*)
{
    // Listeners hear of it on the main thread, whichever thread changed the list.
    const auto Tell = [this] {
        for (auto Walk = Listeners()->Enumerate<IOVIXMLListenerBackgroundTasks>()->GetEnumerator(); Walk->MoveNext();)
            Walk->GetCurrent()->BackgroundTasksChanged();
    };
    if (IsMainThread())
        Tell();
    else
        TZOLMainThread::RunPostponedProc(Tell, this);
}

void TOVIXMLCustomDataStorage::LangChanged()
{
    TJEBDataStorage::LangChanged();
    for (TJEBField* Field : *DataProvider()->Fields())
        Field->SetCaption(LangGet(u"OVIXML", Field->Name(), Field->Caption()));
}

TOVIXPlaylistPreimageFactory* TOVIXMLCustomDataStorage::CreatePreimageFactory()
{
    return TOVIXMLPlaylistPreimageFactory::Create(this);
}

UnicodeString TOVIXMLCustomDataStorage::GetID() const
{
    // Renaming a storage class therefore changes its ID, its data folder name and the ID of its
    // preimage factory.
    return ClassName();
}

UnicodeString TOVIXMLCustomDataStorage::GetDataFolderName() const
{
    // "OVIX.Local.ML.Storage" loses its first 5 characters, then the last 11, and becomes "Local".
    // The suffix is tested on what the prefix step left: "OVIX.ML.Storage" becomes "ML.Storage",
    // which is 10 characters long, too short for the suffix, and stays so. The size tests also
    // keep the subtraction from wrapping below zero.
    UnicodeString Name = zoValidateFileName(GetID(), 0);
    constexpr UnicodeStringView Prefix = u"OVIX.", Suffix = u".ML.Storage";
    if (Name.size() >= Prefix.size() && zoSameText(UnicodeStringView(Name).substr(0, Prefix.size()), Prefix))
        Name.erase(0, Prefix.size());
    if (Name.size() >= Suffix.size() &&
        zoSameText(UnicodeStringView(Name).substr(Name.size() - Suffix.size()), Suffix))
        Name.erase(Name.size() - Suffix.size());
    return Name;
}

// ---- TOVIXMLCustomDataController ----

TOVIXMLCustomDataController::TOVIXMLCustomDataController(TOVIXMLCustomDataStorage* AStorage)
    : TImplements(AStorage), FMLStorage(AStorage)
{
    Listeners()->Add(static_cast<IJEBDataControllerFetchDataForTableListener*>(this));
}

TOVIXMLCustomDataController::~TOVIXMLCustomDataController()
{
    // Uses the same cast as the constructor, since another interface base of this object would
    // have a different address.
    Listeners()->Remove(static_cast<IJEBDataControllerFetchDataForTableListener*>(this));
}

void TOVIXMLCustomDataController::Notification(TComponent* AComponent, TOperation AOperation)
{
    TJEBDataController::Notification(AComponent, AOperation);
    FMLStorage->Notification(AComponent, AOperation);
}

void TOVIXMLCustomDataController::FetchGroupingTreeStarted()
{
    // The procedure captures the controller without owning it, so the controller must still exist
    // whenever the task can be cancelled.
    FMLStorage->BackgroundTasks()->Add(TInterfacePtr<IOVIXMLBackgroundTask>(TOVIXMLBackgroundTask::Create(
        ovixmlbtGrouping, LangGetMsg(73), [this] { CancelGroupingTreeFetch(false); })));
}

void TOVIXMLCustomDataController::FetchGroupingTreeFinished(bool)
{
    // The argument is ignored: a cancelled fetch leaves the list just as a completed one does.
    FMLStorage->BackgroundTasks()->Remove(ovixmlbtGrouping);
}

void TOVIXMLCustomDataController::FetchDataStarted(bool)
{
    FMLStorage->BackgroundTasks()->Add(TInterfacePtr<IOVIXMLBackgroundTask>(
        TOVIXMLBackgroundTask::Create(ovixmlbtTable, LangGetMsg(73), [this] { CancelDataFetch(false); })));
}

void TOVIXMLCustomDataController::FetchDataFinished(bool)
{
    FMLStorage->BackgroundTasks()->Remove(ovixmlbtTable);
}
