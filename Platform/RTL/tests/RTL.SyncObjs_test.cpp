/*
 * Tests events, clocks, atomic helpers and two read-write locks, mostly by letting a second thread
 * run into a state that the test thread holds. Short sleeps give the other thread time to block,
 * and atomic flags then show whether it got through. Threads are joined before their results are
 * finally judged.
 */
#include "RTL.Atomics.h"
#include "RTL.Clock.h"
#include "RTL.SyncObjs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

TEST(Event, ManualResetStaysSignalledUntilReset)
{
    // The first argument picks manual reset and the second the initial state.
    TEvent Event(true, false);
    EXPECT_EQ(Event.WaitFor(0), TWaitResult::wrTimeout);
    EXPECT_EQ(Event.WaitFor(10), TWaitResult::wrTimeout);
    Event.SetEvent();
    // Signals don't add up: after two calls, one ResetEvent is enough to clear the event.
    Event.SetEvent();
    EXPECT_EQ(Event.WaitFor(0), TWaitResult::wrSignaled);
    EXPECT_EQ(Event.WaitFor(INFINITE), TWaitResult::wrSignaled);
    Event.ResetEvent();
    EXPECT_EQ(Event.WaitFor(0), TWaitResult::wrTimeout);
    TEvent Initially(true, true);
    EXPECT_EQ(WaitForSingleObject(Initially.Handle(), 0), WAIT_OBJECT_0);
}

TEST(Event, AutoResetReleasesOneWaiterPerSignal)
{
    TEvent Event(false, true);
    // With automatic reset the successful wait itself uses up the signal, so the next wait times
    // out.
    EXPECT_EQ(Event.WaitFor(0), TWaitResult::wrSignaled);
    EXPECT_EQ(Event.WaitFor(0), TWaitResult::wrTimeout);

    std::atomic<int> Woken = 0;
    auto Waiter = [&] {
        // The timeout lets the thread that gets no signal finish; with an endless wait its join
        // would hang.
        if (Event.WaitFor(300) == TWaitResult::wrSignaled) ++Woken;
    };
    std::thread A(Waiter), B(Waiter);
    Sleep(50);
    Event.SetEvent();
    A.join();
    B.join();
    EXPECT_EQ(Woken, 1);
}

TEST(Event, WaitEndsWhenAnotherThreadSignals)
{
    TEvent Event;
    std::thread Signaller([&] {
        Sleep(20);
        Event.SetEvent();
    });
    EXPECT_EQ(Event.WaitFor(INFINITE), TWaitResult::wrSignaled);
    Signaller.join();
}

TEST(Event, WaitForObjectsAndFdsReportsWhatBecameReady)
{
    TEvent First, Second(false);
    int Pipe[2];
    ASSERT_EQ(pipe(Pipe), 0);
    THandle Handles[] = {First.Handle(), Second.Handle()};
    EXPECT_EQ(WaitForObjectsAndFds(Handles, 2, Pipe, 1, 0), WAIT_TIMEOUT);
    ASSERT_EQ(write(Pipe[1], "x", 1), 1);
    // Results number the handles first and the descriptors after them, so with two handles the
    // pipe's read end is index 2.
    EXPECT_EQ(WaitForObjectsAndFds(Handles, 2, Pipe, 1, 0), WAIT_OBJECT_0 + 2);
    Second.SetEvent();
    // The byte in the pipe is never read, so the pipe stays ready throughout. The lowest ready
    // index is the one reported: 1 here, and 0 once First is set as well.
    EXPECT_EQ(WaitForObjectsAndFds(Handles, 2, Pipe, 1, INFINITE), WAIT_OBJECT_0 + 1);
    First.SetEvent();
    EXPECT_EQ(WaitForObjectsAndFds(Handles, 2, Pipe, 1, INFINITE), WAIT_OBJECT_0);
    close(Pipe[0]);
    close(Pipe[1]);
}

TEST(Clock, TickCountsAndCounter)
{
    UInt64 Before = GetTickCount64();
    Sleep(15);
    UInt64 After = GetTickCount64();
    EXPECT_GE(After - Before, 15u);
    // GetTickCount is the 32-bit form of the same clock. Subtracting in Cardinal keeps the
    // difference right even if the value wraps between the two calls.
    EXPECT_LE(Cardinal(GetTickCount() - Cardinal(After)), 1000u);
    Int64 Frequency = 0, A = 0, B = 0;
    EXPECT_TRUE(QueryPerformanceFrequency(Frequency));
    EXPECT_EQ(Frequency, 1000000000);
    EXPECT_TRUE(QueryPerformanceCounter(A));
    EXPECT_TRUE(QueryPerformanceCounter(B));
    EXPECT_GE(B, A);
}

TEST(Atomics, ReturnNewOrPreviousValues)
{
    int Counter = 5;
    // Increment and decrement return the new value; the exchange functions return the one before.
    EXPECT_EQ(AtomicIncrement(Counter), 6);
    EXPECT_EQ(AtomicIncrement(Counter, 4), 10);
    EXPECT_EQ(AtomicDecrement(Counter), 9);
    EXPECT_EQ(AtomicExchange(Counter, 1), 9);
    // The new value comes before the comparand. Counter is 1 and not 2, so nothing is stored; the
    // later call compares with 1 and stores 7.
    EXPECT_EQ(AtomicCmpExchange(Counter, 7, 2), 1);
    EXPECT_EQ(Counter, 1);
    EXPECT_EQ(AtomicCmpExchange(Counter, 7, 1), 1);
    EXPECT_EQ(AtomicLoad(Counter), 7);

    int Value = 0;
    int* Instance = nullptr;
    // A null result means this call was the one that stored the pointer.
    EXPECT_EQ(AtomicCmpExchange(Instance, &Value, nullptr), nullptr);
    EXPECT_EQ(Instance, &Value);

    Int64 Shared = 0;
    std::thread Threads[4];
    for (auto& T : Threads)
        T = std::thread([&] {
            for (int I = 0; I < 10000; ++I)
                AtomicIncrement(Shared);
        });
    for (auto& T : Threads)
        T.join();
    EXPECT_EQ(Shared, 40000);
}

TEST(SimpleRWSync, ReentrantAndExclusive)
{
    TInterfacePtr<IReadWriteSync> Lock = TSimpleRWSync::Create();
    IReadWriteSync& Sync = *Lock;
    Sync.BeginRead();
    // The thread already holds a read lock, so this is a promotion, and it must not wait for its
    // own reader.
    EXPECT_TRUE(Sync.BeginWrite());
    Sync.BeginRead();
    std::atomic<bool> Entered = false;
    std::thread Other([&] {
        Sync.BeginRead();
        Entered = true;
        Sync.EndRead();
    });
    Sleep(30);
    EXPECT_FALSE(Entered);
    // The ends mirror the begins in reverse order, one for each.
    Sync.EndRead();
    Sync.EndWrite();
    Sync.EndRead();
    Other.join();
    EXPECT_TRUE(Entered);
}

TEST(MultiReadExclusiveWrite, ReadersShareWritersExclude)
{
    auto* Synchronizer = TMultiReadExclusiveWriteSynchronizer::Create();
    // Lock holds the reference that keeps the object alive; Synchronizer and Sync borrow it and
    // are valid as long as Lock is.
    TInterfacePtr<IReadWriteSync> Lock = Synchronizer;
    auto& Sync = *Synchronizer;
    Sync.BeginRead();
    std::atomic<bool> OtherRead = false, Wrote = false;
    std::thread Reader([&] {
        Sync.BeginRead();
        OtherRead = true;
        Sync.EndRead();
    });
    // This join happens while the test still holds its read lock, so it would hang if readers shut
    // each other out.
    Reader.join();
    EXPECT_TRUE(OtherRead);

    std::thread Writer([&] {
        EXPECT_TRUE(Sync.BeginWrite());
        Wrote = true;
        Sync.EndWrite();
    });
    Sleep(30);
    EXPECT_FALSE(Wrote);
    Sync.BeginRead(); // re-entrant although a writer waits
    Sync.EndRead();
    Sync.EndRead();
    Writer.join();
    EXPECT_TRUE(Wrote);
    // One write has completed so far, and reads don't raise the level.
    EXPECT_EQ(Sync.RevisionLevel(), 1u);

    EXPECT_TRUE(Sync.BeginWrite());
    EXPECT_TRUE(Sync.BeginWrite());
    Sync.BeginRead();
    Sync.EndRead();
    Sync.EndWrite();
    Sync.EndWrite();
}

TEST(MultiReadExclusiveWrite, PromotingReadersDoNotDeadlock)
{
    auto* Synchronizer = TMultiReadExclusiveWriteSynchronizer::Create();
    TInterfacePtr<IReadWriteSync> Lock = Synchronizer;
    auto& Sync = *Synchronizer;
    std::atomic<int> Readers = 0;
    auto Promote = [&] {
        Sync.BeginRead();
        ++Readers;
        // Both threads must hold a read lock before either asks to write. A lock that simply
        // waited for all readers to leave would then stall both for good.
        while (Readers < 2)
            Sleep(1);
        // False means another thread wrote in between, so anything read earlier may be stale. The
        // write lock is held either way, and EndWrite is due in both cases.
        bool Undisturbed = Sync.BeginWrite();
        Sync.EndWrite();
        Sync.EndRead();
        return Undisturbed;
    };
    auto A = std::async(std::launch::async, Promote);
    auto B = std::async(std::launch::async, Promote);
    bool ResultA = A.get(), ResultB = B.get();
    // Both got the lock; the one that went second saw the other's write.
    EXPECT_NE(ResultA, ResultB);
    EXPECT_EQ(Sync.RevisionLevel(), 2u);
}

} // namespace
