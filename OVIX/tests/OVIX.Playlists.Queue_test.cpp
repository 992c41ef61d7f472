/*
 * Checks a playlist queue against a small storage filled with the items A, B and C. The tests
 * queue items by storage index and read the result back as joined file names, so "BA" means B is
 * next and A follows. Items come from the storage, which is why teardown drops the queue before
 * the storage. A listener log records which notifications a call sends and in what order.
 */
#include "OVIX.Playlists.Queue.h"

#include "RTL.Conversions.h"

#include "PlaylistTestManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TQueueLog final : public TImplements<TZOLUnknownObject, IOVIXPlaylistQueueListener>
{
    RTL_CLASS_INLINE(TQueueLog, TZOLUnknownObject)
public:
    TQueueLog() = default;
    // One letter is appended per call, so the string keeps number and order: "CS" means content
    // first, then state.
    void ContentChanged() override { Calls += u"C"; }
    void StateChanged() override { Calls += u"S"; }
    UnicodeString Calls;
};

// A queue entry started from the queue.
class TQueueEntry final : public TImplements<TZOLUnknownObject, IOVIXPlaybackQueueItemInternal>
{
    RTL_CLASS_INLINE(TQueueEntry, TZOLUnknownObject)
public:
    TQueueEntry(TObject* AOwner, TOVIXPlaylistItem* AItem) : Owner(AOwner), Item(AItem) {}
    bool IsOwner(TObject* AObject) override { return AObject == Owner; }
    TOVIXPlaylistItem* GetPlaylistItem() override { return Item; }
    HRESULT GetOffset(float&) override { return E_NOTIMPL; }
    void ClearOwner() override { Owner = nullptr; }
    TObject* Owner;
    TOVIXPlaylistItem* Item;
};

class PlaylistQueue : public testing::Test
{
protected:
    void SetUp() override
    {
        FStorage.reset(TOVIXPlaylistStorage::Create(&FManager));
        FStorage->Initialize(u"List", u"", u"");
        for (const char16_t* Name : {u"A", u"B", u"C"})
            FStorage->AddItem(Name, nullptr, OVIXPlaylistInsert::Append);
        FQueue->AddListener(&FLog);
    }
    void TearDown() override
    {
        // The log is a plain member of the fixture, so it has to leave the listener list while the
        // queue still exists.
        FQueue->RemoveListener(&FLog);
        FQueue.reset();
        FStorage.reset();
    }
    [[nodiscard]] TOVIXPlaylistItem* Item(Integer AIndex) const { return FStorage->GetItem(AIndex); }
    [[nodiscard]] UnicodeString Names() const
    {
        UnicodeString Result;
        for (Integer I = 0; I < FQueue->GetCount(); ++I)
            Result += FQueue->GetItem(I)->GetFileName();
        return Result;
    }

    TPlaylistTestManager FManager;
    std::unique_ptr<TOVIXPlaylistStorage> FStorage;
    std::unique_ptr<TOVIXPlaylistQueue> FQueue{TOVIXPlaylistQueue::Create(nullptr)};
    TQueueLog FLog;
};

TEST_F(PlaylistQueue, ItemsAddedAtTheFrontHeadTheQueueInTheirOrder)
{
    FQueue->AddItem(Item(2), false);
    const std::unique_ptr<TOVIXPlaylistItems> Items(TOVIXPlaylistItems::Create(false));
    Items->Add(Item(0));
    Items->Add(Item(1));
    // Forgets what queuing C has logged, so that the check below covers the one Add call.
    FLog.Calls.clear();
    FQueue->Add(Items.get(), true);
    EXPECT_EQ(Names(), u"ABC");
    EXPECT_EQ(FLog.Calls, u"CS");
    EXPECT_TRUE(FQueue->IsActive());
}

TEST_F(PlaylistQueue, MarksShowTheFirstPositionAndWhetherMoreFollow)
{
    // A stands at 1 and 3, B at 2. A shows its first position with a plus for the later entry, and
    // C is not queued.
    for (Integer Index : {0, 1, 0})
        FQueue->AddItem(Item(Index), false);
    EXPECT_EQ(FQueue->GetItemQueueText(Item(0)), u"[1+]");
    EXPECT_EQ(FQueue->GetItemQueueText(Item(1)), u"[2]");
    EXPECT_EQ(FQueue->GetItemQueueText(Item(2)), u"");
    // An entry with another owner, here none, must not take anything from the queue.
    TQueueEntry Foreign(nullptr, Item(0));
    FQueue->ConsumeStartedEntry(&Foreign);
    EXPECT_EQ(Names(), u"ABA");
    TQueueEntry Own(FQueue.get(), Item(0));
    // The owned entry uses up the first A alone: ABA becomes BA, and the remaining A moves to
    // position 2.
    FQueue->ConsumeStartedEntry(&Own);
    EXPECT_EQ(Names(), u"BA");
    EXPECT_EQ(Own.Owner, nullptr);
    EXPECT_EQ(FQueue->GetItemQueueText(Item(0)), u"[2]");
}

TEST_F(PlaylistQueue, RemovingFirstOnlyOrAll)
{
    for (Integer Index : {0, 1, 0})
        FQueue->AddItem(Item(Index), false);
    FQueue->Remove(Item(0), true);
    EXPECT_EQ(Names(), u"BA");
    FQueue->AddItem(Item(0), false);
    FQueue->Remove(Item(0), false);
    EXPECT_EQ(Names(), u"B");
}

TEST_F(PlaylistQueue, DisablingTellsOnlyTheStateAndAnUntouchedPlaylistNothing)
{
    FLog.Calls.clear();
    FQueue->SetEnabled(false);
    EXPECT_EQ(FLog.Calls, u"S");
    FQueue->SetEnabled(false);
    EXPECT_EQ(FLog.Calls, u"S");
    FQueue->SetEnabled(true);
    // Enabled again, yet an empty queue does not count as active.
    EXPECT_FALSE(FQueue->IsActive());
    FLog.Calls.clear();
    FQueue->RemoveStorage(FStorage.get());
    EXPECT_EQ(FLog.Calls, u"");
}

TEST_F(PlaylistQueue, RemovingAPlaylistTakesAllItsEntries)
{
    FQueue->AddItem(Item(1), false);
    FQueue->AddItem(Item(2), false);
    FQueue->RemoveStorage(FStorage.get());
    EXPECT_EQ(FQueue->GetCount(), 0);
}

} // namespace
