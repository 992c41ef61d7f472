#pragma once

// What the playlist storage uses besides itself: item lines from templates, the filter of file names and
// the comparison behind sorting by a template.

#include "OVIX.Playlists.Storage.h"

#include "OVIX.FileManager.Formatter.h"
#include "OVIX.FilesScanner.h"

#include "QUD.FileInfo.FormatString.h"

#include "ZOL.Threading.Pool.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include <memory>
#include <unordered_set>

class TZOLExpression;
class TZOLFormatString;

// ---- Item lines ----

// Over a playlist item: its cached format, its 1-based index and its playlist's count, its rating.
class TOVIXPlaylistItemFormatStringContext : public TOVIXFileInfoFormatStringContext
{
    RTL_CLASS(TOVIXPlaylistItemFormatStringContext, TOVIXFileInfoFormatStringContext)
public:
    TOVIXPlaylistItemFormatStringContext() = default;
    [[nodiscard]] TOVIXPlaylistItem* Item() const { return static_cast<TOVIXPlaylistItem*>(FileInfo()); }

protected:
    [[nodiscard]] UnicodeString GetFileFormat() override;
    [[nodiscard]] Integer GetIndex() override;
    [[nodiscard]] Integer GetTotal() override;
    [[nodiscard]] Byte GetMark() override;
};

// The player's macros and functions with "%Custom" and without those that make no sense in a line of a
// playlist (gains, catalog, conductor, copyright, totals, encoder, ISRC, link, lyrics); comments on one line.
class TOVIXPlaylistItemFormatStringFactory : public TOVIXFileInfoFormatStringFactory
{
    RTL_CLASS(TOVIXPlaylistItemFormatStringFactory, TOVIXFileInfoFormatStringFactory)
public:
    TOVIXPlaylistItemFormatStringFactory() = default;

protected:
    void RegisterFunctions() override;
    [[nodiscard]] UnicodeString GetComment(TObject* AContext) override;

private:
    UnicodeString GetCustom(TObject* AContext);
};

[[nodiscard]] TOVIXPlaylistItemFormatStringFactory* PlaylistItemFormatStringFactory();

// Contexts reused instead of made for every line: slots taken and given back by atomic exchange, so that
// any thread may use the pool.
template <size_t ACount> class TOVIXPlaylistItemContextPool
{
public:
    TOVIXPlaylistItemContextPool() = default;
    ~TOVIXPlaylistItemContextPool()
    {
        for (auto& Slot : FSlots)
            delete Slot.exchange(nullptr);
    }
    TOVIXPlaylistItemContextPool(const TOVIXPlaylistItemContextPool&) = delete;
    TOVIXPlaylistItemContextPool& operator=(const TOVIXPlaylistItemContextPool&) = delete;

    // A pooled context, or a new one with AOptions.
    [[nodiscard]] TOVIXPlaylistItemFormatStringContext* Take(TQUDFileInfoFormatStringOptions AOptions)
    {
        for (auto& Slot : FSlots)
            if (TOVIXPlaylistItemFormatStringContext* Context = Slot.exchange(nullptr)) return Context;
        TOVIXPlaylistItemFormatStringContext* Context = TOVIXPlaylistItemFormatStringContext::Create();
        Context->Options = AOptions;
        return Context;
    }
    // Freed when every slot is taken.
    void Give(TOVIXPlaylistItemFormatStringContext* AContext)
    {
        for (auto& Slot : FSlots) {
            TOVIXPlaylistItemFormatStringContext* Empty = nullptr;
            if (Slot.compare_exchange_strong(Empty, AContext)) return;
        }
        delete AContext;
    }

private:
    std::array<std::atomic<TOVIXPlaylistItemFormatStringContext*>, ACount> FSlots{};
};

// Options: {fsoReadableValues} for item lines and group keys, {fsoFileDirAsParentDir, fsoReadableValues}
// for group headers, {} for sorting.
[[nodiscard]] UnicodeString FormatItem(const UnicodeString& ATemplate, TOVIXPlaylistItem* AItem,
                                       TQUDFileInfoFormatStringOptions AOptions);
// Gives every sort key of the template the opposite direction; false (ATemplate unchanged) when it has
// no macro or function.
bool InvertTemplate(UnicodeString& ATemplate);

// One template compiled once and formatted for item after item (group keys of a whole playlist). One
// thread at a time.
class TOVIXPlaylistItemTemplate final : public TObject
{
    RTL_CLASS(TOVIXPlaylistItemTemplate, TObject)
public:
    TOVIXPlaylistItemTemplate(const UnicodeString& ATemplate, TQUDFileInfoFormatStringOptions AOptions);
    ~TOVIXPlaylistItemTemplate() override;

    [[nodiscard]] UnicodeString Format(TOVIXPlaylistItem* AItem);

private:
    std::unique_ptr<TZOLExpression> FExpression;
    std::unique_ptr<TQUDFileInfoFormatStringContext> FContext;
};

// A set of file names (case-sensitive: file names are on Linux).
class TOVIXPlaylistItemsFilter final : public TObject
{
    RTL_CLASS(TOVIXPlaylistItemsFilter, TObject)
public:
    TOVIXPlaylistItemsFilter();

    void AddNames(const TZOLStringList* AList);
    [[nodiscard]] bool IsNotListed(TOVIXPlaylistItem* AItem) const;
    [[nodiscard]] static bool IsSelected(TOVIXPlaylistItem* AItem) { return AItem->IsSelected(); }

private:
    std::unordered_set<UnicodeString> FNames;
};

// Orders items by the keys of a template, compiled once; values compare raw. Compare may run on several
// threads at once.
class TOVIXPlaylistStorageSortByTemplateHelper final : public TObject
{
    RTL_CLASS(TOVIXPlaylistStorageSortByTemplateHelper, TObject)
public:
    explicit TOVIXPlaylistStorageSortByTemplateHelper(const UnicodeString& ATemplate);
    ~TOVIXPlaylistStorageSortByTemplateHelper() override;

    // Evaluates the keys of every item of AStorage once, in its order, on the pool, for the sort that
    // follows: Compare then finds an item's keys by its SortIndex (its position when the sort starts).
    void CacheKeys(TOVIXPlaylistStorage* AStorage);
    [[nodiscard]] Integer Compare(TOVIXPlaylistItem* AItemA, TOVIXPlaylistItem* AItemB) const;

private:
    // Fewer items are not worth a range of their own on the pool.
    static constexpr Integer KeysPerRange = 2048;

    // The keys of the cached items AFirst..ALast - 1.
    void EvaluateKeys(Integer AFirst, Integer ALast);
    // The cached keys of AItem; nil when they are not cached.
    [[nodiscard]] const UnicodeString* CachedKeys(TOVIXPlaylistItem* AItem) const;

    mutable TOVIXPlaylistItemContextPool<12> FContexts;
    std::unique_ptr<TZOLFormatString> FTemplate;
    std::vector<Integer> FDirections;
    // The items in their order when cached, and their keys, FDirections.size() per item.
    std::vector<TOVIXPlaylistItem*> FCachedItems;
    std::vector<UnicodeString> FKeys;
};

// ---- Adding files ----

// Expands the names on a worker and adds what it found to its storage on the main thread. APlayIndex
// names a source entry; it becomes the index of the first file that entry gave (-1: none). Canceled when
// its storage goes; nothing is added then.
class TOVIXPlaylistStorageAsyncFileAddingTask final
    : public TImplements<TOVIXFilesScanner, IOVIXPlaylistStorageRemoveListener>
{
    RTL_CLASS(TOVIXPlaylistStorageAsyncFileAddingTask, TOVIXFilesScanner)
public:
    TOVIXPlaylistStorageAsyncFileAddingTask(TOVIXPlaylistStorage* AStorage, const TZOLStringList* AFiles,
                                            Integer AInsertIndex, Integer APlayIndex,
                                            const TOVIXFileManagerExpandAttributes* AAttributes, Byte AFlags);
    ~TOVIXPlaylistStorageAsyncFileAddingTask() override;

    void Execute() override;
    void ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, bool& ACancel) override;
    void StorageRemoving(TOVIXPlaylistStorage* AStorage) override;

protected:
    void DoFileFound(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo) override;

private:
    // Main thread.
    void AddToStorage();

    std::unique_ptr<TZOLStringList> FAdded;
    Integer FPlayIndex;
    // The play entry's first file among the collected ones.
    Integer FCollectedPlayIndex = -1;
    bool FPlayIndexFound = false;
    Integer FInsertIndex;
    Byte FFlags;
    // Main thread only.
    TOVIXPlaylistStorage* FStorage;
};

// Collects what a synchronous expansion finds into a list, each name with its information.
class TOVIXPlaylistStorageFileAddingHelper final
    : public TImplements<TInterfacedObject, IOVIXFileManagerFilesReceiver>
{
    RTL_CLASS(TOVIXPlaylistStorageFileAddingHelper, TInterfacedObject)
public:
    static constexpr Integer Capacity = 10000;

    explicit TOVIXPlaylistStorageFileAddingHelper(TZOLStringList* AList);
    void ReceiveFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo, bool& ACancel) override;
    void AddFile(const UnicodeString& AFileName, IQUDFileInfo* AFileInfo);

private:
    TZOLStringList* FList;
};

// ---- Automatic names ----

class TOVIXPlaylistStorageAutoNameHelper
{
public:
    TOVIXPlaylistStorageAutoNameHelper() = delete;

    // The common album, artist or album artist, else the name of the common folder, else "New Playlist".
    [[nodiscard]] static UnicodeString Generate(TOVIXPlaylistStorage* AStorage);
    // A playlist file's name, "Radio", a track's name, a folder's last part or a file's name.
    [[nodiscard]] static UnicodeString MakeNameFromPath(const UnicodeString& APath);
};

// ---- Tags scan ----

// What a scan shares between its worker and the main thread. The worker reads every file into a record of
// its own and hands finished records over in batches; only the main thread touches the items. Storage is
// cleared on the main thread when the scan is stopped, after which pending batches are dropped.
struct TOVIXPlaylistStorageScanState
{
    struct TEntry
    {
        TOVIXPlaylistItem* Item;
        Integer Index;
        UnicodeString FileName;
        bool Radio;
    };
    struct TResult
    {
        TOVIXPlaylistItem* Item;
        Integer Index;
        UnicodeString FileName;
        std::unique_ptr<TQUDCustomFileInfo> Info;
        bool NotFound = false;
    };

    // Main thread.
    void Apply();
    void Finish(bool ACanceled);

    static constexpr size_t BatchSize = 64;
    static constexpr Cardinal BatchMilliseconds = 100;
    static constexpr Cardinal ProgressMilliseconds = 500;

    TOVIXPlaylistStorage* Storage;
    Byte Mode;
    std::vector<TEntry> Entries;
    std::atomic<Integer> Position{0};
    Integer Total = 0;
    bool Changed = false;
    UInt64 LastProgress = 0;
    std::mutex Lock;
    std::vector<TResult> Finished;
};

class TOVIXPlaylistStorageTagsScanTask final : public TZOLTask
{
    RTL_CLASS(TOVIXPlaylistStorageTagsScanTask, TZOLTask)
public:
    explicit TOVIXPlaylistStorageTagsScanTask(std::shared_ptr<TOVIXPlaylistStorageScanState> AState)
        : FState(std::move(AState))
    {}
    void Execute() override;

private:
    void HandOver(bool AFinal);

    std::shared_ptr<TOVIXPlaylistStorageScanState> FState;
};
