/*
 * Checks a cache that keeps file info records by file name and drops one when the file's
 * attributes no longer match. The test cache replaces the clock and counts attribute queries, so
 * ageing needs no waiting and file access can be measured. The helpers write real files, add
 * records titled after them and look them up into a target record, whose title shows what was
 * copied. One attributes object can be passed from a lookup to the add that follows it, which
 * saves a second query.
 */
#include "OVIX.FileManager.Cache.h"

#include "OVIX.FileManager.Adapters.h"

#include "TestFolder.h"
#include "ZOL.Timers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The cache on a clock the test moves, counting the attribute queries.
class TTestCache : public TOVIXFileInfoCache
{
    RTL_CLASS_INLINE(TTestCache, TOVIXFileInfoCache)
public:
    // A TDateTime counts days, so the results of EncodeTime can be added to it directly.
    TDateTime Clock = 46000.0;
    Integer Queries = 0;

protected:
    TDateTime CurrentTime() override { return Clock; }
    bool ReadAttributes(const UnicodeString& AFileName, TOVIXFileInfoCacheAttributes::TStatus& AData) override
    {
        ++Queries;
        return TOVIXFileInfoCache::ReadAttributes(AFileName, AData);
    }
};

// The record is handed over to the adapter, so callers must not delete it.
TInterfacePtr<IOVIXFileInfo> InfoOf(TQUDCustomFileInfo* ARecord, const UnicodeString& ATitle = {})
{
    ARecord->SetValue(qivTitle, ATitle);
    return TInterfacePtr<IOVIXFileInfo>(static_cast<IOVIXFileInfo*>(TOVIXFileInfoAdapter::Create(ARecord, true)));
}

TInterfacePtr<IOVIXFileInfo> NewInfo(const UnicodeString& ATitle = {})
{
    return InfoOf(TQUDFileInfo::Create(), ATitle);
}

UnicodeString TitleOf(IOVIXFileInfo* AInfo)
{
    // The cast is unchecked, so this is only for infos that InfoOf made.
    return static_cast<TOVIXFileInfoAdapter*>(AInfo)->FileInfo()->GetValue(qivTitle);
}

class TFileInfoCacheTest : public TTestFolder
{
protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        Cache.reset(TTestCache::Create());
    }
    void TearDown() override
    {
        Cache.reset();
        TTestFolder::TearDown();
    }

    // Caches a record titled after the file.
    void AddFile(const char* AName)
    {
        Put(AName, "data");
        TOVIXFileInfoCacheAttributes Attributes;
        Cache->Add(At(AName), NewInfo(UTF8ToString(AName)).get(), Attributes);
    }
    bool Lookup(const char* AName, IOVIXFileInfo* ATarget)
    {
        TOVIXFileInfoCacheAttributes Attributes;
        return Cache->TryGet(At(AName), ATarget, Attributes);
    }

    std::unique_ptr<TTestCache> Cache;
};

} // namespace

TEST_F(TFileInfoCacheTest, KeepsTheNewestItemsUpToItsCapacity)
{
    // Eleven files go into room for ten, so f0 is pushed out and f1 is the oldest one left.
    for (int I = 0; I < 11; ++I) AddFile(("f" + std::to_string(I) + ".mp3").c_str());
    EXPECT_EQ(Cache->Count(), 10);
    const auto Target = NewInfo();
    EXPECT_FALSE(Lookup("f0.mp3", Target.get()));
    EXPECT_TRUE(Lookup("f1.mp3", Target.get()));
    EXPECT_EQ(TitleOf(Target.get()), u"f1.mp3");

    // A capacity below 1 is raised to 1 and the surplus goes at once. f10 survives although f1 was
    // read last, so a hit doesn't make an item newer.
    Cache->SetCapacity(0);
    EXPECT_EQ(Cache->Capacity(), 1);
    EXPECT_EQ(Cache->Count(), 1);
    EXPECT_TRUE(Lookup("f10.mp3", Target.get()));
}

TEST_F(TFileInfoCacheTest, OneLookupAndTheAddAfterItQueryTheFileOnce)
{
    Put("a.mp3");
    TOVIXFileInfoCacheAttributes Attributes;
    const auto Target = NewInfo();
    EXPECT_FALSE(Cache->TryGet(At("a.mp3"), Target.get(), Attributes));
    Cache->Add(At("a.mp3"), NewInfo(u"A").get(), Attributes);
    EXPECT_EQ(Cache->Queries, 1) << "a name not cached misses before the file is asked";
    TOVIXFileInfoCacheAttributes Second;
    // This hit has to compare the file with the cached item, which is the second query; the add
    // after it reuses the answer in Second.
    EXPECT_TRUE(Cache->TryGet(At("a.mp3"), Target.get(), Second));
    Cache->Add(At("a.mp3"), Target.get(), Second);
    EXPECT_EQ(Cache->Queries, 2);
}

TEST_F(TFileInfoCacheTest, AChangedFileIsReadAgainAndItsItemGoes)
{
    AddFile("a.mp3");
    // The size grows from 4 to 11 bytes, so the change shows even if both writes get the same
    // time.
    Put("a.mp3", "longer data");
    const auto Target = NewInfo();
    EXPECT_FALSE(Lookup("a.mp3", Target.get()));
    EXPECT_EQ(Cache->Count(), 0);

    AddFile("b.mp3");
    // The time moves backwards while the data stays the same: any difference makes the item stale,
    // not only a newer file.
    std::filesystem::last_write_time(UTF8Encode(At("b.mp3")),
                                     std::filesystem::last_write_time(UTF8Encode(At("b.mp3"))) - std::chrono::hours(1));
    EXPECT_FALSE(Lookup("b.mp3", Target.get()));
}

TEST_F(TFileInfoCacheTest, AFileRewrittenWithinTheSameSecondsIsReadAgain)
{
    // Both write times fall in one two-second step of a DOS date-time.
    const auto SetWriteTime = [this](long ANanoseconds) {
        // The first entry is the access time and the second the write time, so the argument shifts
        // only the write time.
        const timespec Times[2] = {{1700000000, 0}, {1700000000, ANanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, UTF8Encode(At("a.mp3")).c_str(), Times, 0), 0);
    };
    Put("a.mp3", "data");
    SetWriteTime(0);
    TOVIXFileInfoCacheAttributes Attributes;
    Cache->Add(At("a.mp3"), NewInfo(u"old").get(), Attributes);
    const auto Target = NewInfo();
    ASSERT_TRUE(Lookup("a.mp3", Target.get()));

    // The new data has the same length, so the half second set below is all that tells the two
    // versions apart.
    Put("a.mp3", "DATA");
    SetWriteTime(500000000);
    EXPECT_FALSE(Lookup("a.mp3", Target.get()));
    EXPECT_EQ(Cache->Count(), 0);
}

TEST_F(TFileInfoCacheTest, ARecordFitsATargetOfItsClassOrOfAnAncestor)
{
    AddFile("a.mp3");
    // The cached record is a TQUDFileInfo and this target is of its ancestor class, so the copy is
    // allowed.
    const auto Base = InfoOf(TQUDCustomFileInfo::Create());
    EXPECT_TRUE(Lookup("a.mp3", Base.get()));
    EXPECT_EQ(TitleOf(Base.get()), u"a.mp3");

    const auto Playing = InfoOf(TQUDPlayingFileInfo::Create());
    EXPECT_FALSE(Lookup("a.mp3", Playing.get())) << "a cached TQUDFileInfo is no playing record";
    // The same lookup succeeded above; it fails now because the misfit removed the item and didn't
    // just miss.
    EXPECT_FALSE(Lookup("a.mp3", Base.get())) << "the misfit item is gone";
}

TEST_F(TFileInfoCacheTest, NamesCompareAsTheFileSystemDoes)
{
    AddFile("Song.mp3");
    const auto Target = NewInfo();
    EXPECT_FALSE(Lookup("song.mp3", Target.get()));
    EXPECT_TRUE(Lookup("Song.mp3", Target.get()));
}

TEST_F(TFileInfoCacheTest, VirtualNamesAndMissingFilesAreNeverCached)
{
    // The container is on disk, so its part is turned away although the sheet exists.
    Put("album.cue");
    for (const UnicodeString& Name : {At("album.cue") + u":3", At("missing.mp3")}) {
        TOVIXFileInfoCacheAttributes Attributes;
        Cache->Add(Name, NewInfo(u"x").get(), Attributes);
        TOVIXFileInfoCacheAttributes Again;
        EXPECT_FALSE(Cache->TryGet(Name, NewInfo().get(), Again)) << UTF8Encode(Name);
    }
    EXPECT_EQ(Cache->Count(), 0);
}

TEST_F(TFileInfoCacheTest, OldItemsGoAtTheTickAndTheTimerStopsWhenNoneIsLeft)
{
    AddFile("old.mp3");
    EXPECT_FALSE(Cache->Timer()->Enabled());
    // The add only queued the restart, which is why the timer was still off a line earlier; this
    // runs the queue.
    TZOLMainThread::ProcessQueue();
    EXPECT_TRUE(Cache->Timer()->Enabled()) << "an add restarts the timer on the main thread";

    Cache->Clock += EncodeTime(0, 2, 0, 0);
    AddFile("new.mp3");
    Cache->Clock += EncodeTime(0, 9, 0, 0);
    // Called directly in place of a tick. The old item is now 2 + 9 = 11 minutes of age and goes,
    // while the new one is 9 and stays; two more minutes take that one to 11 as well.
    Cache->Cleanup(nullptr);
    EXPECT_EQ(Cache->Count(), 1);
    EXPECT_TRUE(Cache->Timer()->Enabled());

    Cache->Clock += EncodeTime(0, 2, 0, 0);
    Cache->Cleanup(nullptr);
    EXPECT_EQ(Cache->Count(), 0);
    EXPECT_FALSE(Cache->Timer()->Enabled());
}
