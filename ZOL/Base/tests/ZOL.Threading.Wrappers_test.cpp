#include "ZOL.Threading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(ThreadList, ItemsAndTheirEdges)
{
    std::unique_ptr<TZOLThreadListOf<UnicodeString>> List(TZOLThreadListOf<UnicodeString>::Create());
    List->Add(u"a");
    List->Add(u"b");
    List->Add(u"a");
    List->Remove(u"a"); // the first occurrence
    List->Remove(u"absent");
    ASSERT_EQ(List->Count(), 2);

    UnicodeString Item = u"stale";
    EXPECT_TRUE(List->TryGetItem(1, Item));
    EXPECT_EQ(Item, u"a");
    for (Integer Index : {-1, 2}) {
        Item = u"stale";
        EXPECT_FALSE(List->TryGetItem(Index, Item));
        EXPECT_EQ(Item, u"");
    }
    EXPECT_EQ(List->LockList()->Items(0), u"b");
    List->UnlockList();
}

// Writers add while readers walk; run under ThreadSanitizer this shows the lock covers every access.
template <class TMake> void ShareBetweenThreads(TMake AMake)
{
    std::unique_ptr<TZOLThreadListOf<Integer>> List(AMake());
    std::vector<std::thread> Threads;
    std::atomic<bool> Wrong = false;
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([&, T] {
            for (Integer I = 0; I < 200; ++I) {
                if (T % 2 == 0) {
                    List->Add(I);
                    continue;
                }
                const TZOLListOf<Integer>* Items = List->LockListForRead();
                Integer Sum = 0;
                for (Integer Value : *Items)
                    Sum += Value;
                if (Sum < 0) Wrong = true;
                List->UnlockListForRead();
                (void)List->Count();
            }
        });
    for (std::thread& T : Threads)
        T.join();
    EXPECT_FALSE(Wrong);
    EXPECT_EQ(List->Count(), 400);
}

TEST(ThreadList, BothLocksGuardTheListAcrossThreads)
{
    ShareBetweenThreads([] { return TZOLThreadListOf<Integer>::Create(); });
    ShareBetweenThreads([] { return TZOLThreadListOf<Integer>::CreateMultiReadExclusiveWrite(); });
}

TEST(ThreadList, TheMultiReaderLockLetsReadersShare)
{
    std::unique_ptr<TZOLThreadListOf<Integer>> List(
        TZOLThreadListOf<Integer>::CreateMultiReadExclusiveWrite());
    List->LockListForRead();
    std::atomic<bool> Read = false;
    std::thread([&] {
        List->LockListForRead();
        Read = true;
        List->UnlockListForRead();
    }).join();
    EXPECT_TRUE(Read);
    List->UnlockListForRead();
}

TEST(ThreadObject, NestedLocksOfOneThreadAndASecondThreadThatWaits)
{
    std::unique_ptr<TZOLThreadObject<TZOLListOf<Integer>>> Shared(
        TZOLThreadObject<TZOLListOf<Integer>>::Create(TZOLListOf<Integer>::Create()));
    TZOLListOf<Integer>* List = Shared->Lock();
    EXPECT_EQ(Shared->Lock(), List); // the same thread does not block
    std::atomic<bool> Entered = false;
    std::thread Other([&] {
        Shared->Lock()->Add(2);
        Entered = true;
        Shared->Unlock();
    });
    List->Add(1);
    Shared->Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Entered); // still held once
    Shared->Unlock();
    Other.join();
    EXPECT_TRUE(Entered);
    ASSERT_EQ(List->Count(), 2);
    EXPECT_EQ(List->Items(1), 2);
}

} // namespace
