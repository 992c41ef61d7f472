#pragma once

// The last few results of the file manager's file-info reading, by file name (compared exactly, as the
// file system compares names) and guarded by the file's attributes: a repeated request is answered by
// copying the cached record as long as the file is unchanged. Items live about ten minutes; a timer on
// the main thread drops older ones every minute while items exist. Lookups and adds come from any
// thread and lock; adds queue the timer's restart to the main thread.

#include "OVIX.API.FileInfo.h"

#include "ZOL.Threading.h"

#include "RTL.DateTime.h"

#include <memory>
#include <vector>

class TZOLTimer;

// A file's status as the cache compares it: its type and permissions, its size and its three times to
// the nanosecond, so that a file rewritten within a second with the same size still differs. The caller
// passes one record, initially empty, through a lookup and the add that may follow, so that the file is
// queried once.
struct TOVIXFileInfoCacheAttributes
{
    static constexpr Byte Exists = 1;
    static constexpr Byte Fetched = 2;

    struct TStatus
    {
        Cardinal Mode = 0;
        UInt64 Size = 0;
        // Nanoseconds since 1970-01-01 00:00 UTC; the creation time is the last write time where the
        // file system keeps no birth time.
        Int64 CreationTime = 0;
        Int64 LastAccessTime = 0;
        Int64 LastWriteTime = 0;

        [[nodiscard]] bool operator==(const TStatus&) const = default;
    };

    TStatus Data;
    Byte State = 0;

    [[nodiscard]] bool operator==(const TOVIXFileInfoCacheAttributes&) const = default;
};

class TOVIXFileInfoCacheItem final : public TObject
{
    RTL_CLASS(TOVIXFileInfoCacheItem, TObject)
public:
    TOVIXFileInfoCacheItem(TDateTime ATime, const TOVIXFileInfoCacheAttributes& AAttributes,
                           TInterfacePtr<IOVIXFileInfo> AFileInfo, UnicodeString AFileName)
        : Time(ATime), Attributes(AAttributes), FileInfo(std::move(AFileInfo)), FileName(std::move(AFileName))
    {}

    TDateTime Time;
    TOVIXFileInfoCacheAttributes Attributes;
    TInterfacePtr<IOVIXFileInfo> FileInfo;
    UnicodeString FileName;
};

class TOVIXFileInfoCache : public TObject
{
    RTL_CLASS(TOVIXFileInfoCache, TObject)
public:
    static constexpr Integer DefaultCapacity = 10;
    static constexpr Cardinal CleanupInterval = 60000;

    TOVIXFileInfoCache();
    ~TOVIXFileInfoCache() override;

    [[nodiscard]] Integer Capacity() const { return FCapacity; }
    // Never below 1; drops the oldest items beyond it.
    void SetCapacity(Integer AValue);
    // A day fraction; 10 minutes.
    TDateTime Lifetime;

    // True when ATarget was filled from an item of the unchanged file. An item of a changed file, or one
    // whose record does not fit ATarget's class, is dropped.
    bool TryGet(const UnicodeString& AFileName, IOVIXFileInfo* ATarget, TOVIXFileInfoCacheAttributes& AAttributes);
    // Keeps a clone; virtual names and missing files are not kept.
    void Add(const UnicodeString& AFileName, IOVIXFileInfo* AFileInfo, TOVIXFileInfoCacheAttributes& AAttributes);
    // The timer's event: drops the items older than Lifetime; the timer runs on only while items remain.
    void Cleanup(TObject* ASender);

    // Reads the file's attributes into the record unless it holds them already.
    void FetchAttributes(const UnicodeString& AFileName, TOVIXFileInfoCacheAttributes& AAttributes);

    [[nodiscard]] Integer Count();
    [[nodiscard]] TZOLTimer* Timer() const { return FTimer; }

protected:
    [[nodiscard]] virtual TDateTime CurrentTime();
    virtual bool ReadAttributes(const UnicodeString& AFileName, TOVIXFileInfoCacheAttributes::TStatus& AData);

private:
    void Trim();
    void RestartTimer();

    Integer FCapacity = DefaultCapacity;
    TZOLTimer* FTimer;
    std::vector<std::unique_ptr<TOVIXFileInfoCacheItem>> FItems;
    TZOLCriticalSection FLock{this, u"FileInfoCache"};
};
