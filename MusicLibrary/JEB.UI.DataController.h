#pragma once

// The data controller between one data storage and its views: it owns the grouping tree of the current
// preset and the result table, builds both in tasks of the thread pool, turns the selected grouping node
// into the table's filter with the column filters, the search string and the alphabetic letter, gathers
// changes for 500 ms before it acts on them, and keeps a navigation history and the views' bookmarks.
//
// Threads: everything but the tasks' fetches runs on the main thread; a task hands its first and last
// steps to the main thread and waits for them. Every rebuild, fetch and BeginUpdate first cancels the
// running task of its kind and waits for it, so at most one of each runs and the newest request wins.

#include "JEB.Storage.h"

#include "ZOL.Threading.Pool.h"
#include "ZOL.Timers.h"
#include "ZOL.UndoRedo.h"

#include <map>

class TJEBDataController;

RTL_ENUM(TJEBTableViewMode, tvmDefault, tvmGroupDetails, tvmAlbumThumbnails, tvmAlbumRows);

// ---- Listeners: one registration receives the calls of every interface the listener implements ----

struct IJEBDataControllerAlphabeticIndexListener : public IInterface
{
    RTL_INTERFACE(IJEBDataControllerAlphabeticIndexListener, IInterface, "{2B7D4E10-6A3C-4F58-9E21-5C0B8A7D3E41}")
    virtual void AlphabeticIndexChanged() = 0;
};

struct IJEBDataControllerGroupingDataListener : public IInterface
{
    RTL_INTERFACE(IJEBDataControllerGroupingDataListener, IInterface, "{7C1E9A52-3B4D-4A06-8F17-2D6E5B9C0A13}")
    virtual void GroupingDataChanged() = 0;
    virtual void GroupingFilterChanged(TJEBGroupingTreeNode* ANode, bool ASameFilter) = 0;
};

struct IJEBDataControllerFetchDataForGroupingTreeListener : public IInterface
{
    RTL_INTERFACE(IJEBDataControllerFetchDataForGroupingTreeListener, IInterface,
                  "{A4F03C21-9D5E-4B7A-8C16-0E2F7D4B9A25}")
    virtual void FetchGroupingTreeStarted() = 0;
    virtual void FetchGroupingTreeFinished(bool ACanceled) = 0;
};

struct IJEBDataControllerFetchDataForTableListener : public IInterface
{
    RTL_INTERFACE(IJEBDataControllerFetchDataForTableListener, IInterface,
                  "{5E8B2D17-0C6A-4F39-B4E2-9A1D3C7F6B08}")
    virtual void FetchDataStarted(bool APartial) = 0;
    virtual void FetchDataRows(Integer AFirst, Integer ALast) = 0;
    virtual void FetchDataFinished(bool ACanceled) = 0;
};

struct IJEBDataControllerTableDataUser : public IInterface
{
    RTL_INTERFACE(IJEBDataControllerTableDataUser, IInterface, "{D93A6F04-2E7B-4C15-A8D9-6B0E1F5C2A37}")
    // Adds the fields the listener shows.
    virtual void GetRequiredFields(TJEBFields* AFields) = 0;
};

struct IJEBDataControllerTableSmartRefresh : public IInterface
{
    RTL_INTERFACE(IJEBDataControllerTableSmartRefresh, IInterface, "{0F6C3B89-7A2D-4E51-9B04-C8E1D2A5F763}")
    virtual void SmartRefresh(const TJEBFields* AFields, const Variant& AKey) = 0;
};

struct IJEBDataControllerStructureChangeListener : public IInterface
{
    RTL_INTERFACE(IJEBDataControllerStructureChangeListener, IInterface,
                  "{6A2E8D35-B1C9-4F07-8E43-1D7B5A0C9E62}")
    virtual void StructureChanged() = 0;
};

class TJEBDataControllerListeners : public TZOLListenerList
{
    RTL_CLASS(TJEBDataControllerListeners, TZOLListenerList)
public:
    TJEBDataControllerListeners() = default;
};

// The views' states by key; each view writes and reads its own stream.
class TJEBDataControllerBookmarks : public TObject
{
    RTL_CLASS(TJEBDataControllerBookmarks, TObject)
public:
    TJEBDataControllerBookmarks() = default;

    // Adds or replaces; the bookmarks own AStream.
    void Add(const UnicodeString& AKey, TMemoryStream* AStream);
    [[nodiscard]] TMemoryStream* Find(const UnicodeString& AKey) const;
    void Remove(const UnicodeString& AKey);
    [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
    // One "item" per bookmark: "id" and the bytes in hexadecimal; items that do not decode are skipped.
    void ConfigLoad(const TZOLXMLNode* ANode);
    void ConfigSave(TZOLXMLNode* ANode) const;

private:
    std::map<UnicodeString, std::unique_ptr<TMemoryStream>> FItems;
};

// The navigation state when it was made; undoing it goes back there. Redo is not supported.
class TJEBDataControllerNavigationBookmark : public TZOLHistoryCommand
{
    RTL_CLASS(TJEBDataControllerNavigationBookmark, TZOLHistoryCommand)
public:
    explicit TJEBDataControllerNavigationBookmark(TJEBDataController* AController);

    void Execute(TZOLHistoryCommandAction AAction) override;

private:
    TJEBDataController* FController;
    Char FLetter;
    UnicodeString FPath;
    bool FExcludeChildren;
    UnicodeString FPresetID;
};

class TJEBDataControllerCustomTask : public TZOLTask
{
    RTL_CLASS(TJEBDataControllerCustomTask, TZOLTask)
public:
    explicit TJEBDataControllerCustomTask(TJEBDataController* AController) : FController(AController) {}

protected:
    TJEBDataController* FController;
};

// Populates the first level; its completion runs on the main thread, also for a task canceled before it
// started.
class TJEBDataControllerFetchGroupingTreeTask : public TJEBDataControllerCustomTask
{
    RTL_CLASS(TJEBDataControllerFetchGroupingTreeTask, TJEBDataControllerCustomTask)
public:
    using TJEBDataControllerCustomTask::TJEBDataControllerCustomTask;

    void Execute() override;
    void Complete() override;

private:
    bool FExecuted = false;
};

// Fetches the result table with the filter and fields made on the main thread.
class TJEBDataControllerFetchDataTask : public TJEBDataControllerCustomTask
{
    RTL_CLASS(TJEBDataControllerFetchDataTask, TJEBDataControllerCustomTask)
public:
    TJEBDataControllerFetchDataTask(TJEBDataController* AController, bool APartial);
    ~TJEBDataControllerFetchDataTask() override;

    void Execute() override;
    void Complete() override;

private:
    void Started();
    void Finished();

    bool FPartial;
    TJEBFields* FFields;
    std::unique_ptr<TJEBAdvancedFilter> FFilter;
    Integer FReportedRows = 0;
    bool FFailed = false;
};

// The bits of the pending work.
inline constexpr Byte jebdcpTree = 1;
inline constexpr Byte jebdcpData = 2;

class TJEBDataController : public TImplements<TZOLComponent, IJEBDataStorageListener>
{
    RTL_CLASS(TJEBDataController, TZOLComponent)
public:
    explicit TJEBDataController(TJEBDataStorage* AStorage);
    ~TJEBDataController() override;
    // Cancels both tasks, waiting, and drops the main-thread calls queued for the controller.
    void BeforeDestruction() override;

    virtual void ConfigLoad(const TZOLXMLNode* ANode);
    virtual void ConfigSave(TZOLXMLNode* ANode);
    // The storage's RefreshData, then a rebuild.
    virtual void Refresh();

    // Also registered with the storage.
    void AddListener(IInterface* AListener);
    void RemoveListener(IInterface* AListener);
    // Cancels both tasks, waiting; EndUpdate applies the pending work.
    void BeginUpdate();
    void EndUpdate();
    void BeginDataUpdate() { FStorage->BeginUpdate(); }
    void EndDataUpdate() { FStorage->EndUpdate(); }
    // ConfigLoad inside an update, then a rebuild and a fetch.
    void ApplyConfig(const TZOLXMLNode* ANode);

    void RebuildGroupingTree();
    void FetchData(bool APartial);
    // A full fetch when a listener now requires a field that the result table was fetched without.
    void CheckRequiredFields();
    void SetGroupingFilter(TJEBGroupingTreeNode* ANode, bool AExcludeChildren);
    void SetAlphabeticIndexChar(Char AChar);
    // Groups by AField (choosing or making a preset) and selects the node of AValue, as one undo step.
    void NavigateTo(TJEBField* AField, const Variant& AValue);
    // The values of AField among the rows the grouping filter selects; the caller owns the list.
    [[nodiscard]] TJEBUniqueValues* GetUniqueValues(TJEBField* AField);

    [[nodiscard]] bool IsColumnFiltered(const TJEBField* AField) const;
    [[nodiscard]] bool HasColumnFilters() const;
    // Nil for a field without flag 2.
    [[nodiscard]] TJEBFieldFilterByArray* ColumnFilter(const TJEBField* AField) const;
    void ResetColumnFilter(TJEBField* AField);
    void ResetColumnFilters();
    void SetSearchString(const UnicodeString& AText);
    [[nodiscard]] const UnicodeString& SearchString() const noexcept { return FSearchString; }
    [[nodiscard]] bool CanUseTableViewMode(TJEBTableViewMode AMode) const;
    [[nodiscard]] bool HasGroupSettings() const { return (FStorage->GetFeatures() & jebsfGroupSettings) != 0; }
    void CancelGroupingTreeFetch(bool AWait);
    void CancelDataFetch(bool AWait);
    [[nodiscard]] bool IsFetchingGroupingTree() const noexcept { return FTreeTask != 0; }
    [[nodiscard]] bool IsFetchingData() const noexcept { return FDataTask != 0; }

    [[nodiscard]] TJEBDataStorage* Storage() const noexcept { return FStorage; }
    [[nodiscard]] TJEBDataProvider* DataProvider() const { return FStorage->DataProvider(); }
    [[nodiscard]] TJEBField* FindField(UnicodeStringView AName) const { return DataProvider()->FindField(AName); }
    [[nodiscard]] TJEBGroupingTree* GroupingTree() const noexcept { return FGroupingTree; }
    [[nodiscard]] TJEBDataTable* ResultTable() const noexcept { return FResultTable; }
    [[nodiscard]] TJEBAdvancedFilter* GroupingFilter() const noexcept { return FGroupingFilter; }
    [[nodiscard]] const UnicodeString& GroupingFilterPath() const noexcept { return FGroupingFilterPath; }
    [[nodiscard]] bool ExcludeChildren() const noexcept { return FExcludeChildren; }
    [[nodiscard]] Char AlphabeticIndexChar() const noexcept { return FLetter; }
    [[nodiscard]] TJEBDataStorageGroupingTreePreset* GroupingTreePreset() const { return FStorage->GroupingTreePreset(); }
    void SetGroupingTreePreset(TJEBDataStorageGroupingTreePreset* APreset) { FStorage->SetGroupingTreePreset(APreset); }
    [[nodiscard]] TJEBDataStorageGroupingTreePresets* GroupingTreePresets() const { return FStorage->GroupingTreePresets(); }
    [[nodiscard]] bool PackEmptyLevels() const { return FGroupingTree->PackEmptyLevels(); }
    void SetPackEmptyLevels(bool AValue);
    [[nodiscard]] TJEBField* AlphabeticIndexField() const;
    [[nodiscard]] TZOLHistoryManager* History() const noexcept { return FHistory; }
    [[nodiscard]] TJEBDataControllerBookmarks* Bookmarks() const noexcept { return FBookmarks; }
    [[nodiscard]] TJEBTableViewMode TableViewMode() const noexcept { return FTableViewMode; }
    void SetTableViewMode(TJEBTableViewMode AValue) { FTableViewMode = AValue; }
    [[nodiscard]] Byte Pending() const noexcept { return FPending; }

    // IJEBDataStorageListener
    void DataChanged(TJEBDataChanges* AChanges) override;
    void GroupingTreePresetChanged() override;
    void GroupingTreePresetsChanged() override {}
    void TableViewSettingsChanged() override;

protected:
    [[nodiscard]] TJEBDataControllerListeners* Listeners() const noexcept { return FListeners; }

private:
    friend class TJEBDataControllerFetchGroupingTreeTask;
    friend class TJEBDataControllerFetchDataTask;
    friend class TJEBDataControllerNavigationBookmark;

    template <class I, class F> void Tell(F&& ACall);
    static void CancelTask(TObjHandle& ATask, bool AWait);
    void ApplyPending();
    void TimerFired(TObject* Sender);
    void RestartTimer();
    // The main-thread end of a grouping-tree task.
    void GroupingTreeDataFetched(TJEBDataControllerFetchGroupingTreeTask* ATask, bool ACanceled);
    // A pending tree task runs now and is waited for.
    void RunPendingGroupingTreeTask();
    // The table filter of one fetch: the grouping filter's letter, sort, limit and start, the search
    // string, and AND groups of the grouping conditions and of every non-empty column filter.
    [[nodiscard]] TJEBAdvancedFilter* BuildTableFilter() const;

    TJEBDataStorage* FStorage;
    TJEBDataControllerBookmarks* FBookmarks;
    TZOLHistoryManager* FHistory;
    TJEBAdvancedFilter* FGroupingFilter;
    TZOLTimer* FTimer;
    std::map<const TJEBField*, std::unique_ptr<TJEBFieldFilterByArray>> FColumnFilters;
    TJEBDataTable* FResultTable;
    TJEBGroupingTree* FGroupingTree;
    TJEBDataControllerListeners* FListeners;
    UnicodeString FGroupingFilterPath;
    bool FExcludeChildren = false;
    Char FLetter = 0;
    bool FHasAlphabeticIndex = false;
    UnicodeString FSearchString;
    TJEBTableViewMode FTableViewMode = TJEBTableViewMode::tvmDefault;
    Byte FPending = 0;
    Integer FUpdateCount = 0;
    Integer FFetchLockCount = 0;
    TObjHandle FTreeTask = 0;
    TObjHandle FDataTask = 0;
    bool FDestroying = false;
};
