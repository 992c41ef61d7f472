/*
 * Keeps a result table and a grouping tree in step with a data storage by noting needed work as
 * pending bits and running it in pool tasks. A finished tree rebuild reselects the stored grouping
 * path on the main thread, which remakes the grouping filter and leads to a table fetch. The fetch
 * task works on its own filter, combined from the grouping filter, the column filters and the
 * search text. FUpdateCount holds back tree rebuilds and FFetchLockCount holds back table fetches;
 * EndUpdate and the end of a tree task lower them and then start what is still pending.
 */
#include "JEB.UI.DataController.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>

RTL_DEFINE_CLASS(TJEBDataControllerListeners);
RTL_DEFINE_CLASS(TJEBDataControllerBookmarks);
RTL_DEFINE_CLASS(TJEBDataControllerNavigationBookmark);
RTL_DEFINE_CLASS(TJEBDataControllerCustomTask);
RTL_DEFINE_CLASS(TJEBDataControllerFetchGroupingTreeTask);
RTL_DEFINE_CLASS(TJEBDataControllerFetchDataTask);
RTL_DEFINE_CLASS(TJEBDataController);

using TFetchTreeListener = IJEBDataControllerFetchDataForGroupingTreeListener;
using TFetchTableListener = IJEBDataControllerFetchDataForTableListener;

// ---- TJEBDataControllerBookmarks ----

void TJEBDataControllerBookmarks::Add(const UnicodeString& AKey, TMemoryStream* AStream)
{
    // Resetting the slot frees a stream stored earlier under the same key, so pointers that Find
    // returned for it become invalid.
    FItems[AKey].reset(AStream);
}

// The stream stays owned by the bookmarks; the pointer holds until the key is replaced or removed,
// or ConfigLoad empties the map. An unknown key gives nullptr.
TMemoryStream* TJEBDataControllerBookmarks::Find(const UnicodeString& AKey) const
{
    const auto Found = FItems.find(AKey);
    return Found == FItems.end() ? nullptr : Found->second.get();
}

void TJEBDataControllerBookmarks::Remove(const UnicodeString& AKey)
{
    FItems.erase(AKey);
}

void TJEBDataControllerBookmarks::ConfigLoad(const TZOLXMLNode* ANode)
{
    // Loading replaces the whole set: bookmarks absent from the node are gone afterwards.
    FItems.clear();
    for (Integer I = 0; I < ANode->Count(); ++I) {
        const TZOLXMLNode* Item = ANode->Nodes(I);
        if (Item->NodeName() != UnicodeStringView(u"item")) continue;
        // The unique_ptr frees the stream when decoding fails and the item is skipped.
        std::unique_ptr<TMemoryStream> Stream(TMemoryStream::Create());
        if (!TZOLHexcode::DecodeToStream(Item->NodeValue(), Stream.get())) continue;
        // Decoding writes into the stream, so it is rewound for the view that will read it from
        // the start.
        Stream->SetPosition(0);
        // Ownership passes to the map here. If two items share an id, the later one wins.
        Add(Item->Attributes()->GetValue(u"id"), Stream.release());
    }
}

void TJEBDataControllerBookmarks::ConfigSave(TZOLXMLNode* ANode) const
{
    for (const auto& [Key, Stream] : FItems) {
        TZOLXMLNode* Item = ANode->Add(u"item");
        Item->Attributes()->SetValue(u"id", Key);
        Item->SetNodeValue(TZOLHexcode::EncodeStream(Stream.get()));
    }
}

// ---- TJEBDataControllerNavigationBookmark ----

TJEBDataControllerNavigationBookmark::TJEBDataControllerNavigationBookmark(TJEBDataController* AController)
    : FController(AController), FLetter(AController->FLetter), FPath(AController->FGroupingFilterPath),
      FExcludeChildren(AController->FExcludeChildren),
      FPresetID(AController->GroupingTreePreset() ? AController->GroupingTreePreset()->ID() : UnicodeString())
{}

// Undo replays the saved state in the order the controller needs it: preset, finished tree,
// letter, then node.
void TJEBDataControllerNavigationBookmark::Execute(TZOLHistoryCommandAction AAction)
{
    // NavigateTo does the navigation itself, so executing the command when it is added has nothing
    // left to do.
    if (AAction == TZOLHistoryCommandAction::hcaExec) return;
    if (AAction == TZOLHistoryCommandAction::hcaRedo) RaiseNotSupported(AAction);
    if (!FPresetID.empty()) {
        TJEBDataStorageGroupingTreePreset* Preset = FController->GroupingTreePresets()->FindByID(FPresetID);
        // If the saved preset no longer exists, the undo stops here and leaves the current
        // navigation as it is.
        if (!Preset) return;
        FController->SetGroupingTreePreset(Preset);
    }
    // The path can only be resolved in a populated tree, so a rebuild started by the preset change
    // must end first.
    FController->RunPendingGroupingTreeTask();
    FController->SetAlphabeticIndexChar(FLetter);
    // An empty path means that no node was selected; nullptr then selects the ungrouped view.
    TJEBGroupingTreeNode* Node = FPath.empty() ? nullptr : FController->GroupingTree()->FindNodeByPath(FPath);
    FController->SetGroupingFilter(Node, FExcludeChildren);
}

// ---- The tasks ----

void TJEBDataControllerFetchGroupingTreeTask::Execute()
{
    // Tells Complete that the task really ran; a task canceled while still queued leaves this
    // false.
    FExecuted = true;
    if (IsCanceled()) return;
    TJEBGroupingTree* Tree = FController->FGroupingTree;
    try {
        // Dropping the old nodes makes the following GetChildren populate the first level here, on
        // the pool thread, instead of later on the main thread.
        Tree->Clear();
        (void)Tree->GetChildren();
    } catch (...) {
        ZOLDetail::LogCurrentException(u"DataController", u"Grouping tree");
        // A failure is turned into a cancellation, so Complete reports both the same way and the
        // pending tree bit is not cleared.
        Cancel();
    }
}

void TJEBDataControllerFetchGroupingTreeTask::Complete()
{
    // This must be reported even for a task that never ran, because RebuildGroupingTree raised
    // FFetchLockCount and only GroupingTreeDataFetched lowers it again.
    const bool Canceled = !FExecuted || IsCanceled();
    TZOLMainThread::RunProc([this, Canceled] { FController->GroupingTreeDataFetched(this, Canceled); }, true);
}

TJEBDataControllerFetchDataTask::TJEBDataControllerFetchDataTask(TJEBDataController* AController, bool APartial)
    : TJEBDataControllerCustomTask(AController), FPartial(APartial), FFields(TJEBFields::Create(false))
{}

TJEBDataControllerFetchDataTask::~TJEBDataControllerFetchDataTask()
{
    delete FFields;
}

// Runs on the main thread before the fetch, so listeners can be asked for their fields and the
// controller's filters can be read without locking.
void TJEBDataControllerFetchDataTask::Started()
{
    TJEBDataController* C = FController;
    C->Tell<IJEBDataControllerTableDataUser>([this](auto* L) { L->GetRequiredFields(FFields); });
    for (TJEBField* Field : *C->DataProvider()->Fields())
        if (Field->HasFlag(jebffAlwaysFetched)) FFields->Add(Field);
    // Listeners may have added null entries. Walking from the end keeps the indexes still to be
    // visited valid after a Delete.
    for (Integer I = FFields->Count() - 1; I >= 0; --I)
        if (!FFields->Items(I)) FFields->Delete(I);
    FFields->RemoveDuplicates();
    // The filter is this task's own copy: the pool thread never reads the controller's filters.
    FFilter.reset(C->BuildTableFilter());
    C->Tell<TFetchTableListener>([this](auto* L) { L->FetchDataStarted(FPartial); });
    // A partial fetch keeps the rows already there and appends to them; a full one starts from an
    // empty table.
    if (!FPartial) C->FResultTable->Clear();
    // Remembers where the new rows begin. If a partial fetch starts at 200 rows and ends with 350,
    // Finished reports rows 200 to 349.
    FReportedRows = C->FResultTable->Rows()->Count();
}

// Started and Finished both run even when the task is canceled in between or the fetch throws, so
// listeners get a finish for every start.
void TJEBDataControllerFetchDataTask::Execute()
{
    TZOLMainThread::RunMethod(TThreadMethod(this, &TJEBDataControllerFetchDataTask::Started), true);
    if (!IsCanceled() && FFields->Count() > 0) {
        try {
            FController->DataProvider()->FetchTable(FController->FResultTable, FFilter.get(),
                                                    TJEBCancelTest(static_cast<TZOLTask*>(this), &TZOLTask::IsCanceled),
                                                    FFields);
        } catch (...) {
            ZOLDetail::LogCurrentException(u"DataController", u"Table");
            // The exception ends here; Finished treats the flag like a cancellation.
            FFailed = true;
        }
    }
    TZOLMainThread::RunMethod(TThreadMethod(this, &TJEBDataControllerFetchDataTask::Finished), true);
}

void TJEBDataControllerFetchDataTask::Finished()
{
    TJEBDataController* C = FController;
    const bool Canceled = IsCanceled() || FFailed;
    if (Canceled) C->FResultTable->SetContinuation(nullptr);
    // Rows that arrived before a cancellation or failure are still in the table, so they are
    // reported too, ahead of the finish call.
    if (const Integer Count = C->FResultTable->Rows()->Count(); Count > FReportedRows)
        C->Tell<TFetchTableListener>([this, Count](auto* L) { L->FetchDataRows(FReportedRows, Count - 1); });
    C->Tell<TFetchTableListener>([Canceled](auto* L) { L->FetchDataFinished(Canceled); });
    // A canceled or failed fetch has not done the work, so it stays pending.
    if (!Canceled && FFields->Count() > 0) C->FPending &= Byte(~jebdcpData);
}

void TJEBDataControllerFetchDataTask::Complete()
{
    TZOLMainThread::RunProc(
        [this] {
            // The field is cleared only if it still holds this task: CancelTask may have zeroed it
            // already, and a newer fetch may have stored its own handle.
            if (FController->FDataTask == GetHandle()) FController->FDataTask = 0;
        },
        true);
}

// ---- TJEBDataController: life ----

TJEBDataController::TJEBDataController(TJEBDataStorage* AStorage)
    : TImplements(nullptr), FStorage(AStorage), FBookmarks(TJEBDataControllerBookmarks::Create()),
      FHistory(TZOLHistoryManager::Create(5)), FGroupingFilter(TJEBAdvancedFilter::Create(AStorage->DataProvider())),
      FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TJEBDataController::TimerFired), 500)),
      FResultTable(TJEBDataTable::Create(AStorage->DataProvider())), FGroupingTree(TJEBGroupingTree::Create()),
      FListeners(TJEBDataControllerListeners::Create())
{
    // The storage is not owned by the controller, so the destructor has to take this registration
    // back.
    FStorage->AddListener(static_cast<IJEBDataStorageListener*>(this));
    // Filters exist from the start for each field with this flag and for no others, which is why
    // ColumnFilter can answer nullptr.
    for (TJEBField* Field : *DataProvider()->Fields())
        if (Field->HasFlag(jebffFilterByValues))
            FColumnFilters[Field].reset(TJEBFieldFilterByArray::Create(DataProvider(), Field));
    FHasAlphabeticIndex = GroupingTreePreset() && GroupingTreePreset()->HasAlphabeticIndex();
}

void TJEBDataController::BeforeDestruction()
{
    // Set before the waits below: completions that run during them call ApplyPending, which would
    // otherwise start new tasks.
    FDestroying = true;
    CancelGroupingTreeFetch(true);
    CancelDataFetch(true);
    TZOLMainThread::Unsubscribe(this);
    // Cleared only after the data task has ended, because its start step builds a filter from
    // these.
    FColumnFilters.clear();
    TImplements::BeforeDestruction();
}

TJEBDataController::~TJEBDataController()
{
    FStorage->RemoveListener(static_cast<IJEBDataStorageListener*>(this));
    delete FListeners;
    delete FGroupingTree;
    delete FResultTable;
    delete FTimer;
    delete FGroupingFilter;
    delete FHistory;
    delete FBookmarks;
}

// Calls ACall for each registered listener that offers interface I. The handlers run
// synchronously, so state they may read must be set before the call.
template <class I, class F> void TJEBDataController::Tell(F&& ACall)
{
    for (auto Walk = FListeners->Enumerate<I>()->GetEnumerator(); Walk->MoveNext();)
        ACall(Walk->GetCurrent());
}

void TJEBDataController::AddListener(IInterface* AListener)
{
    FListeners->Add(AListener);
    FStorage->AddListener(AListener);
}

void TJEBDataController::RemoveListener(IInterface* AListener)
{
    FListeners->Remove(AListener);
    FStorage->RemoveListener(AListener);
}

// ---- Pending work ----

void TJEBDataController::BeginUpdate()
{
    ++FUpdateCount;
    ++FFetchLockCount;
    CancelGroupingTreeFetch(true);
    CancelDataFetch(true);
}

void TJEBDataController::EndUpdate()
{
    --FUpdateCount;
    --FFetchLockCount;
    ApplyPending();
}

// Starts at most one kind of work. With both bits set (3) only the tree is rebuilt, since its
// completion leads to the table fetch; fetching now as well would load the table twice.
void TJEBDataController::ApplyPending()
{
    if (FUpdateCount > 0 || FFetchLockCount > 0 || FDestroying) return;
    if (FPending & jebdcpTree)
        RebuildGroupingTree();
    else if (FPending & jebdcpData)
        FetchData(false);
}

// Each call starts the wait anew, so changes at 0, 300 and 600 ms lead to one run at about 1100
// ms.
void TJEBDataController::RestartTimer()
{
    FTimer->Restart();
}

void TJEBDataController::TimerFired(TObject*)
{
    // Makes the timer fire once per restart. If a lock is held at this moment, the bits stay set
    // and EndUpdate or the tree's completion picks them up.
    FTimer->SetEnabled(false);
    ApplyPending();
}

void TJEBDataController::ApplyConfig(const TZOLXMLNode* ANode)
{
    // ConfigLoad may itself ask for a rebuild through SetPackEmptyLevels; inside the update this
    // only sets a bit, so everything is applied once at the end.
    BeginUpdate();
    ConfigLoad(ANode);
    FPending |= jebdcpTree | jebdcpData;
    EndUpdate();
}

void TJEBDataController::Refresh()
{
    FStorage->RefreshData();
    RebuildGroupingTree();
}

// A task cancelled without waiting keeps its handle until its completion clears it, so that a later
// wait, and the destruction, still wait for it: it uses the controller until it ends.
void TJEBDataController::CancelTask(TObjHandle& ATask, bool AWait)
{
    if (!ATask) return;
    // The handle is copied because the field is zeroed before the wait, so code that runs during
    // the wait already sees no task.
    const TObjHandle Task = ATask;
    if (AWait) ATask = 0;
    (void)TaskDispatcher().Cancel(Task, AWait ? INFINITE : Cardinal(0));
}

void TJEBDataController::CancelGroupingTreeFetch(bool AWait)
{
    CancelTask(FTreeTask, AWait);
}

void TJEBDataController::CancelDataFetch(bool AWait)
{
    CancelTask(FDataTask, AWait);
}

// ---- The grouping tree ----

void TJEBDataController::RebuildGroupingTree()
{
    FPending |= jebdcpTree;
    // Inside an update only the bit is kept; EndUpdate comes back here through ApplyPending.
    if (FUpdateCount > 0) return;
    // Raised before the cancellation, whose completion lowers the count and calls ApplyPending.
    // With a rebuild already running the count goes 1, 2, then back to 1, so nothing starts in the
    // middle of this method.
    ++FFetchLockCount;
    CancelGroupingTreeFetch(true);
    CancelDataFetch(true);
    Tell<TFetchTreeListener>([](auto* L) { L->FetchGroupingTreeStarted(); });
    // Only the filter is cleared. FGroupingFilterPath survives, so the same node can be found
    // again in the new tree.
    FGroupingFilter->Clear();
    FGroupingTree->Clear();
    TJEBDataStorageGroupingTreePreset* Preset = GroupingTreePreset();
    FGroupingTree->SetDataProvider(Preset ? TInterfacePtr<IJEBGroupingTreeDataProvider>(Preset->Provider())
                                          : TInterfacePtr<IJEBGroupingTreeDataProvider>());
    if (!FDestroying) FTreeTask = TaskDispatcher().Run(TJEBDataControllerFetchGroupingTreeTask::Create(this));
}

void TJEBDataController::GroupingTreeDataFetched(TJEBDataControllerFetchGroupingTreeTask* ATask, bool ACanceled)
{
    // A rebuild or a wait may have replaced or zeroed the handle already; only this task's own
    // handle is cleared.
    if (FTreeTask == ATask->GetHandle()) FTreeTask = 0;
    if (ACanceled) {
        Tell<TFetchTreeListener>([](auto* L) { L->FetchGroupingTreeFinished(true); });
    } else {
        if (!FHasAlphabeticIndex) FGroupingTree->AlphabeticIndex()->Clear();
        // The tree is done and the table is now out of date: pending 1 or 3 both become 2. The
        // data bit also keeps SetGroupingFilter below from returning early when the path is
        // unchanged.
        FPending = Byte((FPending & ~jebdcpTree) | jebdcpData);
        // A letter that the new index does not offer would filter by something the user cannot
        // see, so it is dropped.
        if (FLetter && FGroupingTree->AlphabeticIndex()->IndexOf(FLetter) < 0) FLetter = 0;
        Tell<IJEBDataControllerAlphabeticIndexListener>([](auto* L) { L->AlphabeticIndexChanged(); });
        Tell<IJEBDataControllerGroupingDataListener>([](auto* L) { L->GroupingDataChanged(); });
        Tell<TFetchTreeListener>([](auto* L) { L->FetchGroupingTreeFinished(false); });
        // A path that no longer leads to a node gives nullptr, and SetGroupingFilter then empties
        // the stored path.
        TJEBGroupingTreeNode* Node =
            FGroupingFilterPath.empty() ? nullptr : FGroupingTree->FindNodeByPath(FGroupingFilterPath);
        SetGroupingFilter(Node, FExcludeChildren);
    }
    // Until here the lock made FetchData, called by SetGroupingFilter, only set its bit; now
    // ApplyPending starts that single fetch.
    --FFetchLockCount;
    ApplyPending();
}

void TJEBDataController::RunPendingGroupingTreeTask()
{
    if (FTreeTask) (void)TaskDispatcher().WaitFor(FTreeTask);
}

// Stores the selection as a path rather than a node, since nodes vanish with each rebuild, and
// remakes the grouping filter from it.
void TJEBDataController::SetGroupingFilter(TJEBGroupingTreeNode* ANode, bool AExcludeChildren)
{
    const UnicodeString Path = ANode ? ANode->ToString() : UnicodeString();
    // The filter's own letter is compared with FLetter, so a letter changed by
    // SetAlphabeticIndexChar counts as a difference even for the same node.
    const bool Same = Path == FGroupingFilterPath && AExcludeChildren == FExcludeChildren &&
                      FGroupingFilter->AlphabeticIndex()->GetChar() == FLetter;
    if (Same && !(FPending & jebdcpData)) return;
    FGroupingFilterPath = Path;
    FExcludeChildren = AExcludeChildren;
    FGroupingFilter->Clear();
    FGroupingFilter->SetOperation(TJEBFieldFilterGroupOperation::fgoAND);
    if (ANode) {
        ANode->BuildFilter(FGroupingFilter, AExcludeChildren);
    } else if (TJEBDataStorageGroupingTreePreset* Preset = GroupingTreePreset(); Preset && Preset->Provider()) {
        // With no node selected the provider still gets to add its conditions, for an empty list
        // of node values.
        const std::unique_ptr<TJEBGroupingTreeNodeValues> None(TJEBGroupingTreeNodeValues::Create());
        Preset->Provider()->BuildNodeFilter(FGroupingFilter, None.get(), false);
    }
    FGroupingFilter->AlphabeticIndex()->SetField(AlphabeticIndexField());
    FGroupingFilter->AlphabeticIndex()->SetChar(FLetter);
    Tell<IJEBDataControllerGroupingDataListener>([ANode, Same](auto* L) { L->GroupingFilterChanged(ANode, Same); });
    FetchData(false);
}

// Only records the letter and marks the table as out of date. It starts no fetch; the next
// SetGroupingFilter copies the letter into the filter and fetches.
void TJEBDataController::SetAlphabeticIndexChar(Char AChar)
{
    if (AChar == FLetter) return;
    FLetter = AChar;
    if (!FHasAlphabeticIndex) return;
    FPending |= jebdcpData;
    Tell<IJEBDataControllerGroupingDataListener>([](auto* L) { L->GroupingDataChanged(); });
}

void TJEBDataController::SetPackEmptyLevels(bool AValue)
{
    if (AValue == PackEmptyLevels()) return;
    // The running task reads the tree, so it must have ended before the tree's setting changes.
    CancelGroupingTreeFetch(true);
    FGroupingTree->SetPackEmptyLevels(AValue);
    RebuildGroupingTree();
}

TJEBField* TJEBDataController::AlphabeticIndexField() const
{
    TJEBDataStorageGroupingTreePreset* Preset = GroupingTreePreset();
    if (!FHasAlphabeticIndex || !Preset || !Preset->Provider()) return nullptr;
    return Preset->Provider()->GetAlphabeticIndexField();
}

void TJEBDataController::NavigateTo(TJEBField* AField, const Variant& AValue)
{
    FHistory->BeginAction();
    // The bookmark copies the current state in its constructor, so it has to be made before
    // GroupBy can change the preset and clear the path.
    FHistory->AddCommand(TJEBDataControllerNavigationBookmark::Create(this));
    FStorage->GroupBy(AField);
    // FindNode below needs the tree of the new grouping, not one still being fetched.
    RunPendingGroupingTreeTask();
    // An active letter moves to that of the target value; the old one would stay combined with the
    // new node and could hide its rows.
    if (FLetter) SetAlphabeticIndexChar(AField->GetAlphabeticIndex(AValue));
    SetGroupingFilter(FGroupingTree->FindNode(AField, AValue), false);
    FHistory->EndAction();
}

// ---- The table ----

void TJEBDataController::FetchData(bool APartial)
{
    // Nothing is left to append, so the request ends without marking any work.
    if (APartial && FResultTable->HasNoContinuation()) return;
    // Set before the lock test so that a held-back request is not lost. Only a fetch that
    // completes clears this bit.
    FPending |= jebdcpData;
    if (FFetchLockCount > 0) return;
    CancelDataFetch(true);
    if (!FDestroying && DataProvider())
        FDataTask = TaskDispatcher().Run(TJEBDataControllerFetchDataTask::Create(this, APartial));
}

// A field counts as missing when its index is negative, lies beyond the fetched list (index 7 with
// 5 entries) or has a null entry there. The first one found is enough to start the fetch.
void TJEBDataController::CheckRequiredFields()
{
    if (FDataTask || FDestroying) return;
    const std::unique_ptr<TJEBFields> Required(TJEBFields::Create(false));
    Tell<IJEBDataControllerTableDataUser>([&](auto* L) { L->GetRequiredFields(Required.get()); });
    const std::vector<TJEBField*>& Fetched = FResultTable->Fields();
    for (TJEBField* Field : *Required)
        if (Field && (Field->Index() < 0 || size_t(Field->Index()) >= Fetched.size() || !Fetched[size_t(Field->Index())])) {
            FetchData(false);
            return;
        }
}

// The caller owns the result. A grouping filter with conditions and two filled column filters give
// three groups joined by AND; empty ones add no group, so they cannot affect the result.
TJEBAdvancedFilter* TJEBDataController::BuildTableFilter() const
{
    TJEBAdvancedFilter* Filter = TJEBAdvancedFilter::Create(DataProvider());
    Filter->AlphabeticIndex()->Assign(FGroupingFilter->AlphabeticIndex());
    Filter->SetSearchText(FSearchString);
    Filter->SortBy()->Assign(FGroupingFilter->SortBy());
    Filter->SetLimit(FGroupingFilter->Limit());
    Filter->SetStart(FGroupingFilter->Start());
    Filter->SetOperation(TJEBFieldFilterGroupOperation::fgoAND);
    if (FGroupingFilter->Count() > 0) Filter->AddGroup()->Assign(FGroupingFilter);
    for (const auto& [Field, ColumnFilter] : FColumnFilters)
        if (!ColumnFilter->IsEmpty())
            Filter->AddGroup()->AddByArray(ColumnFilter->Field(), ColumnFilter->Values());
    return Filter;
}

// Fetches on the calling thread. Search text and column filters are left out, so a column's list
// also offers values that those currently hide.
TJEBUniqueValues* TJEBDataController::GetUniqueValues(TJEBField* AField)
{
    std::unique_ptr<TJEBUniqueValues> Values(TJEBUniqueValues::Create());
    Values->SetCapacity(10240);
    const std::unique_ptr<TJEBAdvancedFilter> Copy(TJEBAdvancedFilter::Create(DataProvider()));
    Copy->Assign(FGroupingFilter);
    DataProvider()->FetchValues(AField, Values.get(), Copy.get());
    return Values.release();
}

TJEBFieldFilterByArray* TJEBDataController::ColumnFilter(const TJEBField* AField) const
{
    const auto Found = FColumnFilters.find(AField);
    return Found == FColumnFilters.end() ? nullptr : Found->second.get();
}

bool TJEBDataController::IsColumnFiltered(const TJEBField* AField) const
{
    const TJEBFieldFilterByArray* Filter = ColumnFilter(AField);
    return Filter && !Filter->IsEmpty();
}

bool TJEBDataController::HasColumnFilters() const
{
    return std::any_of(FColumnFilters.begin(), FColumnFilters.end(),
                       [](const auto& AItem) { return !AItem.second->IsEmpty(); });
}

void TJEBDataController::ResetColumnFilter(TJEBField* AField)
{
    // The filter object itself stays in the map, empty; a field that has none, or nothing to
    // clear, causes no fetch.
    TJEBFieldFilterByArray* Filter = ColumnFilter(AField);
    if (!Filter || Filter->Values()->Count() == 0) return;
    Filter->Values()->Clear();
    FetchData(false);
}

void TJEBDataController::ResetColumnFilters()
{
    // The flag gathers all columns into one fetch, and into none if every filter was already
    // empty.
    bool Emptied = false;
    for (const auto& [Field, Filter] : FColumnFilters)
        if (Filter->Values()->Count() > 0) {
            Filter->Values()->Clear();
            Emptied = true;
        }
    if (Emptied) FetchData(false);
}

void TJEBDataController::SetSearchString(const UnicodeString& AText)
{
    if (AText == FSearchString) return;
    FSearchString = AText;
    FetchData(false);
}

bool TJEBDataController::CanUseTableViewMode(TJEBTableViewMode AMode) const
{
    if (AMode == TJEBTableViewMode::tvmDefault) return true;
    // The modes other than the default need the complete result, so they are refused while only
    // part of the rows is loaded.
    if (FResultTable->IsPartialResult()) return false;
    return AMode == TJEBTableViewMode::tvmGroupDetails || (FStorage->GetFeatures() & jebsfAlbumModes) != 0;
}

// ---- The storage's notifications ----

void TJEBDataController::DataChanged(TJEBDataChanges* AChanges)
{
    const TJEBFields* Fields = AChanges->Fields();
    TJEBDataStorageGroupingTreePreset* Preset = GroupingTreePreset();
    // A changed value in a filtered column can bring rows into the result or take them out, which
    // updating loaded rows would not cover.
    const bool ColumnFiltered = std::any_of(FColumnFilters.begin(), FColumnFilters.end(), [Fields](const auto& AItem) {
        return !AItem.second->IsEmpty() && Fields->Contains(const_cast<TJEBField*>(AItem.first));
    });
    if (Preset && Preset->UsesAnyField(Fields)) {
        FPending |= jebdcpTree;
    } else if (ColumnFiltered) {
        FPending |= jebdcpData;
    } else if (FResultTable->CountFetchedFields(Fields) > 0) {
        const Variant& Key = AChanges->Key();
        // Updating in place needs a key naming what changed and a table that is current: no
        // pending work and no fetch filling it.
        if (FPending == 0 && !VarIsEmpty(Key) && !VarIsNull(Key) && FDataTask == 0) {
            // While the storage writes into the table, a fetch requested by a listener is only
            // marked as pending.
            ++FFetchLockCount;
            const Integer Answer = FStorage->UpdateRows(FResultTable, Key, Fields);
            --FFetchLockCount;
            // Answer 0 means the rows must be fetched again, 2 lets views refresh just the changed
            // part, and any other answer needs nothing more.
            if (Answer == 0) FPending |= jebdcpData;
            if (Answer == 2)
                Tell<IJEBDataControllerTableSmartRefresh>([Fields, &Key](auto* L) { L->SmartRefresh(Fields, Key); });
        } else {
            FPending |= jebdcpData;
        }
    }
    if (FPending) RestartTimer();
}

void TJEBDataController::GroupingTreePresetChanged()
{
    // Saved positions belong to the old grouping, so they are dropped, except during an undo,
    // which changes the preset itself and still needs the history.
    if (!FHistory->InUndoRedo()) FHistory->Clear();
    FHasAlphabeticIndex = GroupingTreePreset() && GroupingTreePreset()->HasAlphabeticIndex();
    // The path describes a node in the old preset's tree. The letter is kept here and checked
    // against the new index when the tree arrives.
    FGroupingFilterPath.clear();
    FExcludeChildren = false;
    RebuildGroupingTree();
}

void TJEBDataController::TableViewSettingsChanged()
{
    Tell<IJEBDataControllerStructureChangeListener>([](auto* L) { L->StructureChanged(); });
}

// ---- State ----

void TJEBDataController::ConfigLoad(const TZOLXMLNode* ANode)
{
    // The storage goes first: if loading changes the preset, GroupingTreePresetChanged clears the
    // path, which must happen before the saved one is read below.
    FStorage->ConfigLoad(ANode);
    if (const TZOLXMLNode* Marks = ANode->FindNode(u"bookmarks"); Marks && (FStorage->GetFeatures() & jebsfBookmarks)) {
        const TZOLXMLAttributes* Attributes = Marks->Attributes();
        // The letter is stored as its character code, so 65 gives A; 0, also used when the
        // attribute is missing, means no letter.
        FLetter = Char(Attributes->GetValueAsInteger(u"alphabeticIndex", 0));
        FGroupingFilterPath = Attributes->GetValue(u"groupingFilter");
        FExcludeChildren = Attributes->GetValueAsBoolean(u"groupingFilterExcludeChildren", false);
        FBookmarks->ConfigLoad(Marks);
    }
    // The mode is clamped to the four enum values: a stored 7 becomes 3 and -1 becomes 0.
    if (const TZOLXMLNode* TableView = ANode->FindNode(u"tableView"))
        FTableViewMode = TJEBTableViewMode(std::clamp(TableView->Attributes()->GetValueAsInteger(u"mode", 0), 0, 3));
    if (const TZOLXMLNode* Tree = ANode->FindNode(u"groupingTree"))
        SetPackEmptyLevels(Tree->Attributes()->GetValueAsBoolean(u"packEmptyLevels", true));
}

void TJEBDataController::ConfigSave(TZOLXMLNode* ANode)
{
    // Must run first, because the next two settings are written only into nodes that already
    // exist.
    FStorage->ConfigSave(ANode);
    if (TZOLXMLNode* Tree = ANode->FindNode(u"groupingTree"))
        Tree->Attributes()->SetValue(u"packEmptyLevels", PackEmptyLevels() ? u"1" : u"0");
    if (TZOLXMLNode* TableView = ANode->FindNode(u"tableView"))
        TableView->Attributes()->SetValueAsInteger(u"mode", Integer(FTableViewMode));
    if (!(FStorage->GetFeatures() & jebsfBookmarks)) return;
    TZOLXMLNode* Marks = ANode->Add(u"bookmarks");
    TZOLXMLAttributes* Attributes = Marks->Attributes();
    // Default values are left out; ConfigLoad reads a missing attribute as no letter, an empty
    // path or false.
    if (FLetter) Attributes->SetValueAsInteger(u"alphabeticIndex", Integer(FLetter));
    if (!FGroupingFilterPath.empty()) Attributes->SetValue(u"groupingFilter", FGroupingFilterPath);
    if (FExcludeChildren) Attributes->SetValue(u"groupingFilterExcludeChildren", u"1");
    FBookmarks->ConfigSave(Marks);
}
