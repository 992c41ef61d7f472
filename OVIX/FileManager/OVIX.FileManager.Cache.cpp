/*
 * Keeps clones of file infos under their file names and copies them into a caller's info while the
 * file's attributes are unchanged. TryGet and Add take the same attributes value from the caller,
 * so a miss followed by an Add reads the disk at most once. New items go to the end of the list,
 * and both Trim and Cleanup rely on that order to drop the oldest from the front. FLock guards the
 * list and the timer, which runs Cleanup.
 */
#include "OVIX.FileManager.Cache.h"

#include "OVIX.FileManager.FileURI.h"
#include "OVIX.API.Helpers.h"
#include "QUD.FileInfo.h"

#include "ZOL.Timers.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

RTL_DEFINE_CLASS(TOVIXFileInfoCacheItem);
RTL_DEFINE_CLASS(TOVIXFileInfoCache);

namespace {

// The record behind a file info, or nil when it shows none.
TQUDCustomFileInfo* RecordOf(IOVIXFileInfo* AInfo)
{
    TInterfacePtr<IQUDFileInfo> Holder;
    return Supports(AInfo, Holder) ? Holder->GetData() : nullptr;
}

// A cached record fits a target of its own class or of an ancestor.
bool Fits(IOVIXFileInfo* ACached, IOVIXFileInfo* ATarget)
{
    TQUDCustomFileInfo* Cached = RecordOf(ACached);
    TQUDCustomFileInfo* Target = RecordOf(ATarget);
    // The reverse does not fit: a cached record of an ancestor class is refused for a descendant
    // target.
    return Cached && Target && Cached->ClassType()->InheritsFrom(Target->ClassType());
}

} // namespace

TOVIXFileInfoCache::TOVIXFileInfoCache()
    : Lifetime(EncodeTime(0, 10, 0, 0)),
      FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TOVIXFileInfoCache::Cleanup), CleanupInterval))
{}

TOVIXFileInfoCache::~TOVIXFileInfoCache()
{
    {
        // The pending restart is cancelled and the timer cleared under the lock, so RestartTimer
        // and Cleanup test FTimer before using it.
        TZOLSectionLock Lock(FLock);
        TZOLMainThread::Unsubscribe(this);
        delete FTimer;
        FTimer = nullptr;
    }
    FItems.clear();
}

void TOVIXFileInfoCache::SetCapacity(Integer AValue)
{
    TZOLSectionLock Lock(FLock);
    // The capacity is at least 1, so 0 or a negative value keeps one item.
    FCapacity = std::max(AValue, 1);
    Trim();
}

Integer TOVIXFileInfoCache::Count()
{
    TZOLSectionLock Lock(FLock);
    return Integer(FItems.size());
}

TDateTime TOVIXFileInfoCache::CurrentTime()
{
    return Now();
}

bool TOVIXFileInfoCache::ReadAttributes(const UnicodeString& AFileName, TOVIXFileInfoCacheAttributes::TStatus& AData)
{
    struct statx Status
    {};
    if (AFileName.empty() ||
        statx(AT_FDCWD, UTF8Encode(AFileName).c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &Status) != 0)
        return false;
    // Whole nanoseconds: 2 s and 5 ns give 2000000005.
    const auto Nanoseconds = [](const statx_timestamp& ATime) { return Int64(ATime.tv_sec) * 1000000000 + ATime.tv_nsec; };
    AData.Mode = Status.stx_mode;
    AData.Size = Status.stx_size;
    AData.LastAccessTime = Nanoseconds(Status.stx_atime);
    AData.LastWriteTime = Nanoseconds(Status.stx_mtime);
    // Not every file system records a creation time; the write time then stands in, which keeps
    // the value defined.
    AData.CreationTime = (Status.stx_mask & STATX_BTIME) ? Nanoseconds(Status.stx_btime) : AData.LastWriteTime;
    return true;
}

void TOVIXFileInfoCache::FetchAttributes(const UnicodeString& AFileName, TOVIXFileInfoCacheAttributes& AAttributes)
{
    if (AAttributes.State & TOVIXFileInfoCacheAttributes::Fetched) return;
    if (ReadAttributes(AFileName, AAttributes.Data)) {
        AAttributes.State = TOVIXFileInfoCacheAttributes::Fetched | TOVIXFileInfoCacheAttributes::Exists;
    } else {
        AAttributes.Data = {};
        // Fetched without Exists records the failure, so a missing file is not looked up twice
        // with the same attributes value.
        AAttributes.State = TOVIXFileInfoCacheAttributes::Fetched;
    }
}

bool TOVIXFileInfoCache::TryGet(const UnicodeString& AFileName, IOVIXFileInfo* ATarget,
                                TOVIXFileInfoCacheAttributes& AAttributes)
{
    TZOLSectionLock Lock(FLock);
    const auto Found = std::find_if(FItems.begin(), FItems.end(),
                                    [&](const auto& AItem) { return AItem->FileName == AFileName; });
    if (Found == FItems.end()) return false;
    FetchAttributes(AFileName, AAttributes);
    TOVIXFileInfoCacheItem& Item = **Found;
    if (Item.Attributes == AAttributes && ATarget && Fits(Item.FileInfo.get(), ATarget))
        return ApiSucceeded(ATarget->Assign(Item.FileInfo.get()));
    // The file has changed, or the record does not suit the target: the item is dropped and the
    // caller reads the file anew.
    FItems.erase(Found);
    return false;
}

void TOVIXFileInfoCache::Add(const UnicodeString& AFileName, IOVIXFileInfo* AFileInfo,
                             TOVIXFileInfoCacheAttributes& AAttributes)
{
    if (!AFileInfo || TOVIXFileURI::IsVirtualFileName(AFileName)) return;
    FetchAttributes(AFileName, AAttributes);
    if (!(AAttributes.State & TOVIXFileInfoCacheAttributes::Exists)) return;
    TInterfacePtr<IOVIXFileInfo> Clone;
    IOVIXFileInfo* Cloned = nullptr;
    // Cloned before the lock is taken, so other threads do not wait for the copy, and later
    // changes to the caller's info do not reach the cache.
    if (ApiFailed(AFileInfo->Clone(&Cloned)) || !Cloned) return;
    Clone = TInterfacePtr<IOVIXFileInfo>::Attach(Cloned);
    TZOLSectionLock Lock(FLock);
    FItems.emplace_back(TOVIXFileInfoCacheItem::Create(CurrentTime(), AAttributes, std::move(Clone), AFileName));
    Trim();
    // Passed to the main thread under this object's name, by which the destructor cancels it.
    TZOLMainThread::RunPostponed(TThreadMethod(this, &TOVIXFileInfoCache::RestartTimer), this);
}

void TOVIXFileInfoCache::Trim()
{
    // With a capacity of 3 and five items, the first two go.
    if (Integer(FItems.size()) > FCapacity) FItems.erase(FItems.begin(), FItems.end() - FCapacity);
}

void TOVIXFileInfoCache::RestartTimer()
{
    TZOLSectionLock Lock(FLock);
    if (FTimer) FTimer->Restart();
}

void TOVIXFileInfoCache::Cleanup(TObject*)
{
    TZOLSectionLock Lock(FLock);
    const TDateTime Threshold = CurrentTime() - Lifetime;
    // Searched from the newest back: the first item that is too old has only older ones before it.
    // With items from 12:00, 12:05 and 12:12 and a lifetime of ten minutes, a run at 12:13 removes
    // just the first.
    for (size_t I = FItems.size(); I-- > 0;) {
        if (FItems[I]->Time < Threshold) {
            FItems.erase(FItems.begin(), FItems.begin() + Integer(I) + 1);
            break;
        }
    }
    // An empty cache needs no timer; the next Add restarts it.
    if (FTimer) FTimer->SetEnabled(!FItems.empty());
}
