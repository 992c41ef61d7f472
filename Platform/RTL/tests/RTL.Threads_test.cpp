/*
 * Tests thread objects, the queue of calls that the main thread runs for others, and the thread
 * pool. Workers hand calls to the queue, and the main thread, which here is the test itself, runs
 * them in CheckSynchronize or while it waits for a thread. Most tests therefore hold back the
 * draining, look at the state, then drain and look again. Captured locals have to outlive the
 * threads and queued calls that refer to them, which is why joins, waits and Free come before the
 * end of a test.
 */
#include "RTL.Clock.h"
#include "RTL.ThreadPool.h"
#include "RTL.Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <thread>

namespace {

// Runs the main-thread queue until Done holds or two seconds pass.
template <typename TDone> bool DrainUntil(TDone Done)
{
    // CheckSynchronize raises off the main thread, so this helper belongs there. The closing
    // Done() call tells a condition that was met from a timeout.
    UInt64 Start = GetTickCount64();
    while (!Done() && GetTickCount64() - Start < 2000)
        CheckSynchronize(10);
    return Done();
}

// A thread that records that it ran, returns 42 and then runs an optional body with itself as
// argument. The using declarations let bodies and tests reach inherited members.
class TRunOnce : public TThread
{
    RTL_CLASS_INLINE(TRunOnce, TThread)
public:
    explicit TRunOnce(bool CreateSuspended, std::function<void(TRunOnce&)> Body = {})
        : TThread(CreateSuspended), FBody(std::move(Body))
    {}
    ~TRunOnce() override
    {
        // The flag belongs to the test and must outlive the thread object; null means nobody is
        // watching.
        if (Destroyed) *Destroyed = true;
    }

    std::atomic<bool> Ran = false;
    std::atomic<bool>* Destroyed = nullptr;
    using TThread::Synchronize;
    using TThread::Terminated;

protected:
    void Execute() override
    {
        // Both steps come before the body, so an exception thrown by it can't skip them.
        Ran = true;
        SetReturnValue(42);
        // Calling an empty std::function would throw, so a thread without a body skips the call.
        if (FBody) FBody(*this);
    }

private:
    std::function<void(TRunOnce&)> FBody;
};

TEST(Threads, MainThreadIsTheOneThatStartedTheProgram)
{
    EXPECT_EQ(GetCurrentThreadId(), MainThreadID());
    TThreadID Other = 0;
    std::thread([&] { Other = GetCurrentThreadId(); }).join();
    EXPECT_NE(Other, MainThreadID());
    EXPECT_NE(Other, 0u);
    EXPECT_GE(TThread::ProcessorCount(), 1);
}

TEST(Threads, RunningThreadExecutesAndReturnsItsValue)
{
    TRunOnce* Thread = TRunOnce::Create(false);
    EXPECT_FALSE(Thread->Suspended());
    EXPECT_NE(Thread->ThreadID(), 0u);
    EXPECT_NE(Thread->ThreadID(), MainThreadID());
    // WaitFor hands back the value given to SetReturnValue. The object stays usable afterwards,
    // with its handle signalled, until it is freed.
    EXPECT_EQ(Thread->WaitFor(), 42);
    EXPECT_TRUE(Thread->Finished());
    EXPECT_TRUE(Thread->Ran);
    EXPECT_EQ(WaitForSingleObject(Thread->Handle(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(Thread->FatalException());
    Free(Thread);
}

TEST(Threads, SuspendedThreadWaitsForStart)
{
    TRunOnce* Thread = TRunOnce::Create(true);
    EXPECT_TRUE(Thread->Suspended());
    Sleep(20);
    EXPECT_FALSE(Thread->Ran);
    // Waiting for a thread that was never started could not end, so it raises instead; a second
    // Start raises too.
    EXPECT_THROW(Thread->WaitFor(), EThread);
    Thread->Start();
    EXPECT_THROW(Thread->Start(), EThread);
    Thread->WaitFor();
    EXPECT_TRUE(Thread->Ran);
    Free(Thread);

    // Freeing a thread that never started runs nothing.
    TRunOnce* Never = TRunOnce::Create(true);
    Free(Never);
}

TEST(Threads, FreeingTerminatesAndWaits)
{
    std::atomic<bool> Looping = false;
    TRunOnce* Thread = TRunOnce::Create(false, [&](TRunOnce& Self) {
        while (!Self.Terminated()) {
            Looping = true;
            Sleep(1);
        }
    });
    // Makes sure the body is inside its loop, so Free meets a running thread. It has to request
    // termination and wait, since the body uses both the object and Looping.
    while (!Looping)
        Sleep(1);
    Free(Thread);
    SUCCEED();
}

TEST(Threads, FreeOnTerminateFreesItself)
{
    std::atomic<bool> Destroyed = false;
    // Created suspended so that the flag pointer and the self-freeing mode are in place before the
    // thread can finish. After Start the pointer may dangle at any moment, so the test watches
    // Destroyed and leaves Thread alone.
    TRunOnce* Thread = TRunOnce::Create(true);
    Thread->Destroyed = &Destroyed;
    Thread->SetFreeOnTerminate(true);
    Thread->Start();
    UInt64 Start = GetTickCount64();
    while (!Destroyed && GetTickCount64() - Start < 2000)
        Sleep(1);
    EXPECT_TRUE(Destroyed);
}

TEST(Threads, WhatEscapesExecuteIsKept)
{
    TRunOnce* Thread = TRunOnce::Create(false, [](TRunOnce&) { throw EConvertError(u"bad"); });
    // WaitFor returns normally; the exception is kept in the thread object, so it has to be
    // examined before Free.
    Thread->WaitFor();
    ASSERT_TRUE(Thread->FatalException());
    EXPECT_THROW(std::rethrow_exception(Thread->FatalException()), EConvertError);
    Free(Thread);
}

TEST(Threads, PriorityAndName)
{
    // Starts at a value other than the expected one, so a body that never ran would fail the test.
    std::atomic<Integer> Seen = THREAD_PRIORITY_NORMAL;
    TRunOnce* Thread =
        TRunOnce::Create(true, [&](TRunOnce&) { Seen = GetThreadPriority(GetCurrentThread()); });
    // Set while the thread is still suspended, and seen from inside once it runs.
    Thread->SetPriority(TThreadPriority::tpIdle);
    Thread->Start();
    Thread->WaitFor();
    Free(Thread);
    EXPECT_EQ(Seen, THREAD_PRIORITY_IDLE);

    // A throwaway thread takes the priority and name changes, so the main thread keeps its own.
    std::thread([] {
        EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST));
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_LOWEST);
        EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 7));
        TThread::NameThreadForDebugging(u"ovix worker \u00E9\u00E9\u00E9");
        char Name[32] = {};
        pthread_getname_np(pthread_self(), Name, sizeof(Name));
        EXPECT_STREQ(Name, "ovix worker \xC3\xA9");
    }).join();
}

TEST(MainThreadQueue, SynchronizeBlocksUntilTheMainThreadRunsIt)
{
    std::atomic<bool> Returned = false;
    TThreadID RanOn = 0;
    std::thread Worker([&] {
        TThread::Synchronize(nullptr, [&] { RanOn = GetCurrentThreadId(); });
        Returned = true;
    });
    // Gives the worker time to queue its call. Nothing drains the queue meanwhile, so Returned
    // must still be false.
    Sleep(50);
    EXPECT_FALSE(Returned) << "Synchronize returned before the main thread ran the call";
    // SyncEvent stays signalled while calls are waiting and is clear again once the queue is
    // empty.
    EXPECT_EQ(WaitForSingleObject(SyncEvent(), 0), WAIT_OBJECT_0);
    // RanOn needs no atomic: the queued call writes it on this same thread, inside DrainUntil.
    EXPECT_TRUE(DrainUntil([&] { return RanOn != 0; }));
    Worker.join();
    EXPECT_TRUE(Returned);
    EXPECT_EQ(RanOn, MainThreadID());
    EXPECT_EQ(WaitForSingleObject(SyncEvent(), 0), WAIT_TIMEOUT);
}

TEST(MainThreadQueue, SynchronizeRaisesInTheCaller)
{
    std::atomic<bool> Caught = false;
    std::thread Worker([&] {
        try {
            // The exception is thrown on the main thread but travels back to the waiting worker;
            // it doesn't come out of CheckSynchronize.
            TThread::Synchronize(nullptr, [] { throw EConvertError(u"from main"); });
        } catch (const EConvertError& E) {
            Caught = E.Message() == u"from main";
        }
    });
    EXPECT_TRUE(DrainUntil([&] { return Caught.load(); }));
    Worker.join();
}

TEST(MainThreadQueue, QueueNeverRunsInTheWorker)
{
    std::atomic<TThreadID> RanOn = 0;
    std::atomic<bool> Returned = false;
    std::thread Worker([&] {
        TThread::Queue(nullptr, [&] { RanOn = GetCurrentThreadId(); });
        Returned = true;
    });
    // Joining before the queue is drained works because Queue doesn't wait; with Synchronize this
    // would hang.
    Worker.join();
    EXPECT_TRUE(Returned);
    EXPECT_EQ(RanOn, 0u);
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(RanOn, MainThreadID());
    // The result tells whether any call was run, so an empty queue gives false.
    EXPECT_FALSE(CheckSynchronize());
}

TEST(MainThreadQueue, ForceQueueDefersEvenOnTheMainThread)
{
    int Order = 0, Queued = 0, Forced = 0;
    TThread::Queue(nullptr, [&] { Queued = ++Order; });
    EXPECT_EQ(Queued, 1) << "Queue on the main thread runs at once";
    TThread::ForceQueue(nullptr, [&] { Forced = ++Order; });
    TThread::ForceQueue(nullptr, [&] { ++Order; });
    EXPECT_EQ(Forced, 0);
    CheckSynchronize();
    // Queue already took number 1, and the forced calls run in the order they were queued, so the
    // first gets 2 and the second raises Order to 3.
    EXPECT_EQ(Forced, 2);
    EXPECT_EQ(Order, 3);
}

TEST(MainThreadQueue, RemoveQueuedEventsDropsOnlyTheReceiversCalls)
{
    TObject* Mine = TObject::Create();
    TObject* Other = TObject::Create();
    int MineRan = 0, OtherRan = 0;
    // The first argument ties a call to a receiver, and removal later goes by it.
    for (int I = 0; I < 3; ++I)
        TThread::ForceQueue(Mine, [&] { ++MineRan; });
    TThread::ForceQueue(Other, [&] { ++OtherRan; });
    TThread::RemoveQueuedEvents(Mine);
    CheckSynchronize();
    EXPECT_EQ(MineRan, 0);
    EXPECT_EQ(OtherRan, 1);
    Free(Mine);
    Free(Other);
}

TEST(MainThreadQueue, FailingCallLeavesTheRestQueued)
{
    int Ran = 0;
    TThread::ForceQueue(nullptr, [] { throw EAbort(); });
    TThread::ForceQueue(nullptr, [&] { ++Ran; });
    // The exception leaves CheckSynchronize at once. The failed call is gone from the queue, but
    // those behind it stay and the event remains signalled, so the next CheckSynchronize runs
    // them.
    EXPECT_THROW(CheckSynchronize(), EAbort);
    EXPECT_EQ(Ran, 0);
    EXPECT_EQ(WaitForSingleObject(SyncEvent(), 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(Ran, 1);
}

TEST(MainThreadQueue, CheckSynchronizeOnlyOnTheMainThread)
{
    std::thread([] {
        try {
            CheckSynchronize();
            ADD_FAILURE();
        } catch (const EThread& E) {
            EXPECT_NE(E.Message().find(u"which is NOT the main thread"), UnicodeString::npos);
        }
    }).join();
}

TEST(MainThreadQueue, WaitForOnTheMainThreadServesSynchronize)
{
    TThreadID RanOn = 0;
    TRunOnce* Thread = TRunOnce::Create(
        false, [&](TRunOnce& Self) { Self.Synchronize([&] { RanOn = GetCurrentThreadId(); }); });
    // The worker blocks in Synchronize until the main thread runs its call. WaitFor must serve the
    // queue while it waits, or each would wait for the other forever.
    EXPECT_EQ(Thread->WaitFor(), 42);
    EXPECT_EQ(RanOn, MainThreadID());
    Free(Thread);
}

// A target for method callbacks that counts calls and notes who ended and on which thread.
class TListener : public TObject
{
    RTL_CLASS_INLINE(TListener, TObject)
public:
    void Tick() { ++Ticks; }
    void Tock() { ++Tocks; }
    void Terminated(TObject* Sender)
    {
        TerminatedBy = Sender;
        TerminatedOn = GetCurrentThreadId();
    }
    int Ticks = 0, Tocks = 0;
    TObject* TerminatedBy = nullptr;
    TThreadID TerminatedOn = 0;
};

TEST(MainThreadQueue, MethodsQueueAndAreRemovedByMethod)
{
    // The queue refers to these stack objects, so it has to be drained before they go out of
    // scope.
    TListener Listener, Other;
    TThread::ForceQueue(nullptr, TThreadMethod(&Listener, &TListener::Tick));
    TThread::ForceQueue(nullptr, TThreadMethod(&Listener, &TListener::Tock));
    TThread::ForceQueue(nullptr, TThreadMethod(&Other, &TListener::Tick));
    // A match needs both object and method, so Listener's Tock and Other's Tick survive.
    TThread::RemoveQueuedEvents(TThreadMethod(&Listener, &TListener::Tick));
    CheckSynchronize();
    EXPECT_EQ(Listener.Ticks, 0);
    EXPECT_EQ(Listener.Tocks, 1);
    EXPECT_EQ(Other.Ticks, 1);
    TThread::Queue(nullptr, TThreadMethod(&Listener, &TListener::Tick));
    EXPECT_EQ(Listener.Ticks, 1);
}

TEST(MainThreadQueue, OnTerminateRunsOnTheMainThread)
{
    TListener Listener;
    TRunOnce* Thread = TRunOnce::Create(true);
    // Attached before Start, so the thread can't end without the handler. WaitFor then runs it on
    // the main thread.
    Thread->SetOnTerminate(TNotifyEvent(&Listener, &TListener::Terminated));
    Thread->Start();
    Thread->WaitFor();
    EXPECT_EQ(Listener.TerminatedBy, Thread);
    EXPECT_EQ(Listener.TerminatedOn, MainThreadID());
    Free(Thread);
}

// Shared by all the work items and the test: one counter and event for those that arrived, another
// pair for those that are done.
struct TBarrier
{
    std::atomic<Integer> Arrived = 0;
    std::atomic<Integer> Left = 0;
    Integer Expected = 0;
    // Has to stay signalled once set, because every item and the test wait on a single SetEvent.
    TEvent AllThere;
    TEvent AllLeft;
};

TEST(ThreadPool, GrowsForLongWork)
{
    TBarrier Barrier;
    // Four more than the processors, so a pool capped at their number would leave the running
    // items waiting for others that never start.
    Barrier.Expected = TThread::ProcessorCount() + 4;
    // The lambda captures nothing and reaches the barrier through Context, as the pool takes a
    // plain function and one pointer.
    auto Item = [](void* Context) -> Cardinal {
        auto* B = static_cast<TBarrier*>(Context);
        // The atomic increment gives each item its own number, so exactly one sees the full count
        // and signals.
        if (++B->Arrived == B->Expected) B->AllThere.SetEvent();
        // Every item stays busy until all of them run at once.
        bool Met = B->AllThere.WaitFor(10000) == TWaitResult::wrSignaled;
        if (++B->Left == B->Expected) B->AllLeft.SetEvent();
        return Met ? 0 : 1;
    };
    for (Integer I = 0; I < Barrier.Expected; ++I)
        ASSERT_TRUE(QueueUserWorkItem(Item, &Barrier, WT_EXECUTELONGFUNCTION));
    EXPECT_EQ(Barrier.AllThere.WaitFor(10000), TWaitResult::wrSignaled);
    EXPECT_GE(ThreadPoolWorkerCount(), Barrier.Expected);
    // Barrier lives on this stack frame, so the test waits until each item has counted itself out.
    EXPECT_EQ(Barrier.AllLeft.WaitFor(10000), TWaitResult::wrSignaled);
}

// Workers inherit the priority of the thread that made them (lower under nice) and keep it.
TEST(ThreadPool, RunsEveryItemAndRestoresPriority)
{
    const Integer Start = GetThreadPriority(GetCurrentThread());
    struct TCount
    {
        std::atomic<Integer> Done = 0;
        TEvent AllDone;
    } Count;
    auto Item = [](void* Context) -> Cardinal {
        auto* C = static_cast<TCount*>(Context);
        // Must match the number of items queued below, or AllDone is never signalled.
        if (++C->Done == 200) C->AllDone.SetEvent();
        return 0;
    };
    for (int I = 0; I < 200; ++I)
        ASSERT_TRUE(QueueUserWorkItem(Item, &Count, WT_EXECUTEDEFAULT));
    EXPECT_EQ(Count.AllDone.WaitFor(10000), TWaitResult::wrSignaled);

    TEvent Lowered(false);
    ASSERT_TRUE(QueueUserWorkItem(
        [](void* Context) -> Cardinal {
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
            static_cast<TEvent*>(Context)->SetEvent();
            return 0;
        },
        &Lowered, WT_EXECUTEDEFAULT));
    ASSERT_EQ(Lowered.WaitFor(5000), TWaitResult::wrSignaled);
    // The item signals before it returns, so this pause gives the worker time to finish it and
    // restore the priority before the next item is queued.
    Sleep(20);
    struct TPriority
    {
        // A starting value that the item's own reading replaces.
        std::atomic<Integer> Value = 99;
        TEvent Read;
    } Priority;
    ASSERT_TRUE(QueueUserWorkItem(
        [](void* Context) -> Cardinal {
            auto* P = static_cast<TPriority*>(Context);
            P->Value = GetThreadPriority(GetCurrentThread());
            P->Read.SetEvent();
            return 0;
        },
        &Priority, WT_EXECUTEDEFAULT));
    ASSERT_EQ(Priority.Read.WaitFor(5000), TWaitResult::wrSignaled);
    EXPECT_EQ(Priority.Value, Start);
    // A null function is refused with false, not with an exception.
    EXPECT_FALSE(QueueUserWorkItem(nullptr, nullptr, 0));
}

} // namespace
