/*
 * Checks that walking a list through the locked wrapper yields its items and keeps the critical
 * section held for as long as the enumerator lives.
 */
#include "ZOL.Generics.LockedEnumerable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TInterfacePtr<IZOLEnumerable<int>> LockedWalk(TZOLListOf<int>& AList, TZOLCriticalSection* ALock)
{
    TInterfacePtr<IZOLEnumerable<int>> Source;
    EXPECT_TRUE(Supports(&AList, Source));
    return TInterfacePtr<IZOLEnumerable<int>>(TZOLLockedEnumerable<int>::Create(Source, ALock));
}

TEST(ZOLLockedEnumerable, WalksTheSourceUnderTheLock)
{
    TZOLCriticalSection* Lock = TZOLCriticalSection::Create(nullptr, u"list");
    TZOLListOf<int> List;
    List.InsertRange(0, std::vector<int>{1, 2, 3});
    std::vector<int> Seen;
    // The enumerable is a temporary that is gone after this initialization, so the enumerator has
    // to work without the caller holding it. The enumerator itself ends with the loop, before the
    // lock is freed.
    for (auto Enumerator = LockedWalk(List, Lock)->GetEnumerator(); Enumerator->MoveNext();)
        Seen.push_back(Enumerator->GetCurrent());
    EXPECT_EQ(Seen, (std::vector<int>{1, 2, 3}));
    // The lock was left: freeing a held section would raise.
    Free(Lock);
}

TEST(ZOLLockedEnumerable, AnotherThreadWaitsUntilTheEnumeratorIsReleased)
{
    TZOLCriticalSection* Lock = TZOLCriticalSection::Create(nullptr, u"list");
    TZOLListOf<int> List;
    List.Add(1);
    auto Enumerator = LockedWalk(List, Lock)->GetEnumerator();
    std::atomic<bool> Entered{false};
    std::thread Other([&] {
        Lock->Enter();
        Entered = true;
        Lock->Leave();
    });
    // Gives the other thread time to reach Enter. If it starts late, the check below still passes,
    // so a slow machine cannot make the test fail here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(Entered);
    EXPECT_TRUE(Enumerator->MoveNext());
    // Has to come before the join: the other thread cannot finish while this one holds the lock.
    Enumerator.Reset();
    Other.join();
    EXPECT_TRUE(Entered);
    Free(Lock);
}

} // namespace
