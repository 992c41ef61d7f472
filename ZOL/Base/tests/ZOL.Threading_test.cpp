#include "ZOL.Threading.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

// Runs Proc on a thread of its own and waits for it.
template <class TProc> void OnOtherThread(TProc Proc)
{
    std::thread(Proc).join();
}

class TCountingThread : public TZOLThread
{
    RTL_CLASS(TCountingThread, TZOLThread)
public:
    using TZOLThread::TZOLThread;
    std::atomic<int> FExecuted{0};

protected:
    void Execute() override { ++FExecuted; }
};

class TLoopThread : public TZOLPauseableThread
{
    RTL_CLASS(TLoopThread, TZOLPauseableThread)
public:
    using TZOLPauseableThread::TZOLPauseableThread;
    std::atomic<int> FPasses{0};
    bool Pause() { return WaitForUnpause(0); }

protected:
    void Execute() override
    {
        while (!Terminated()) {
            ++FPasses;
            WaitForUnpause(INFINITE);
        }
    }
};

} // namespace

RTL_REGISTER_CLASS(TCountingThread);
RTL_REGISTER_CLASS(TLoopThread);

namespace {

UnicodeString MessageOf(const std::function<void()>& Call)
{
    try {
        Call();
    } catch (const EInvalidOpException& E) {
        return E.Message();
    }
    return u"(no error)";
}

TEST(CriticalSection, RecursionAndItsMessages)
{
    TZOLCriticalSection* Lock = TZOLCriticalSection::Create(nullptr, u"Test.Lock");
    for (int I = 0; I < 3; ++I)
        Lock->Enter();
    for (int I = 0; I < 3; ++I)
        Lock->Leave();
    EXPECT_EQ(MessageOf([&] { Lock->Leave(); }), u"Section is not owned (0)");

    Lock->Enter();
    const auto Owner = Integer(GetCurrentThreadId());
    OnOtherThread(
        [&] { EXPECT_EQ(MessageOf([&] { Lock->Leave(); }), Format(u"Section is not owned (%d)", {Owner})); });
    EXPECT_EQ(MessageOf([&] { Free(Lock); }), Format(u"Atempt to destroy locked section (%d)", {Owner}));
    Lock->Leave(); // still held by its owner, and still alive
    Free(Lock);
}

TEST(CriticalSection, ExcludesOtherThreads)
{
    TZOLCriticalSection Lock(nullptr, u"Test.Lock");
    int Counter = 0;
    std::vector<std::thread> Threads;
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([&] {
            for (int I = 0; I < 20000; ++I) {
                Lock.Enter();
                Lock.Enter();
                ++Counter;
                Lock.Leave();
                Lock.Leave();
            }
        });
    for (auto& T : Threads)
        T.join();
    EXPECT_EQ(Counter, 80000);
}

TEST(Ticks, PeriodsAcrossTheWrap)
{
    Cardinal Start = 0xFFFFFFF0u;
    EXPECT_TRUE(TZOLThread::IsPeriodElapsed(Start, 32, 0x10));
    EXPECT_EQ(Start, 0x10u);
    EXPECT_FALSE(TZOLThread::IsPeriodElapsed(Start, 32, 0x2F));
    EXPECT_EQ(Start, 0x10u);
    for (Cardinal Period : {Cardinal(0), INFINITE}) {
        Cardinal Old = 0;
        EXPECT_FALSE(TZOLThread::IsPeriodElapsed(Old, Period, 0x7FFFFFFF));
        EXPECT_FALSE(TZOLThread::IsTimeout(TZOLThread::GetTickCount() - 100000, Period));
    }
    EXPECT_TRUE(TZOLThread::IsTimeout(TZOLThread::GetTickCount() - 1000, 500));
    EXPECT_FALSE(TZOLThread::IsTimeout(TZOLThread::GetTickCount(), 60000));
}

TEST(WaitForObject, OtherThreadsWaitPlainly)
{
    TZOLEvent* Event = TZOLEvent::Create();
    OnOtherThread([&] {
        EXPECT_FALSE(IsMainThread());
        EXPECT_EQ(zoWaitForObject(Event->Handle(), 0), TWaitResult::wrTimeout);
        Event->Signal();
        EXPECT_EQ(zoWaitForObject(Event->Handle(), 0), TWaitResult::wrSignaled);
    });
    delete Event;
}

TEST(WaitForObject, TheMainThreadRunsQueuedCallsWhileItWaits)
{
    ASSERT_TRUE(IsMainThread());
    TZOLEvent* Event = TZOLEvent::Create();
    TThreadID RanOn = 0;
    std::thread Worker([&] {
        // A failing queued call stays inside the wait.
        TThread::Queue(nullptr, [] { throw EInvalidOpException(UnicodeString(u"queued call fails")); });
        // Would deadlock if the waiting main thread did not serve it.
        TThread::Synchronize(nullptr, [&] { RanOn = GetCurrentThreadId(); });
        Event->Signal();
    });
    EXPECT_EQ(zoWaitForObject(Event->Handle(), 10000), TWaitResult::wrSignaled);
    Worker.join();
    EXPECT_EQ(RanOn, MainThreadID());

    Event->Reset();
    EXPECT_EQ(zoWaitForObject(Event->Handle(), 0), TWaitResult::wrTimeout);
    const auto Before = std::chrono::steady_clock::now();
    EXPECT_FALSE(Event->WaitFor(150));
    EXPECT_GE(std::chrono::steady_clock::now() - Before, std::chrono::milliseconds(150));
    delete Event;
}

TEST(Event, KindsAndWaits)
{
    TZOLEvent* Auto = TZOLEvent::Create(false, true);
    EXPECT_TRUE(Auto->WaitForNoSync(0));
    EXPECT_FALSE(Auto->WaitForNoSync(0)); // an auto-reset wait consumed the signal
    Auto->Signal();
    EXPECT_TRUE(Auto->WaitFor(0));
    TZOLEvent* Manual = TZOLEvent::Create();
    EXPECT_FALSE(Manual->WaitFor(0));
    Manual->Signal();
    EXPECT_TRUE(Manual->WaitFor(0));
    EXPECT_TRUE(Manual->WaitForNoSync(0));
    Manual->Reset();
    EXPECT_FALSE(Manual->WaitForNoSync(10));
    delete Auto;
    delete Manual;
}

TEST(Thread, AnswersIInterfaceWithoutCounting)
{
    TCountingThread* Thread = TCountingThread::Create(true);
    void* Intf = nullptr;
    EXPECT_EQ(Thread->QueryInterface(IInterface::IID, &Intf), S_OK);
    ASSERT_NE(Intf, nullptr);
    EXPECT_EQ(static_cast<IInterface*>(Intf)->_AddRef(), -1);
    EXPECT_EQ(static_cast<IInterface*>(Intf)->_Release(), -1);
    EXPECT_EQ(Thread->QueryInterface(TGUID("{0F2B4C6D-8E9A-4B1C-9D2E-3F4A5B6C7D8E}"), &Intf), E_NOINTERFACE);
    delete Thread;
}

TEST(Thread, TerminatingASuspendedThreadLetsItFinishWithoutExecuting)
{
    TCountingThread* Thread = TCountingThread::Create(true);
    Thread->Terminate();
    Thread->WaitFor();
    EXPECT_TRUE(Thread->Finished());
    EXPECT_EQ(Thread->FExecuted, 0);
    delete Thread;

    // Destroying one that was never started does not wait for it.
    delete TCountingThread::Create(true);

    TCountingThread* Running = TCountingThread::Create(false);
    Running->WaitFor();
    EXPECT_EQ(Running->FExecuted, 1);
    delete Running;
}

TEST(PauseableThread, DestroyingAPausedThreadOpensTheGate)
{
    TLoopThread* Thread = TLoopThread::Create(false);
    Thread->SetPaused(true);
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Thread->FPasses == 0 && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A pass that began before the pause may still be finishing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int Passes = Thread->FPasses;
    EXPECT_GE(Passes, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Thread->FPasses, Passes); // parked
    delete Thread;                      // would hang if the gate stayed shut

    TLoopThread* Terminated = TLoopThread::Create(true);
    Terminated->Terminate();
    EXPECT_FALSE(Terminated->Pause());
    delete Terminated;
}

struct TItem
{
    std::atomic<int> Runs{0};
    TThreadID Thread = 0;
    bool Fail = false;
};

void ProcessItem(void* AItem)
{
    auto* Item = static_cast<TItem*>(AItem);
    ++Item->Runs;
    Item->Thread = GetCurrentThreadId();
    if (Item->Fail) throw EInvalidOpException(UnicodeString(u"item failed"));
}

TEST(MultithreadedOperation, RunsEveryItemOnce)
{
    std::vector<TItem> Items(8);
    std::vector<void*> Pointers;
    for (auto& Item : Items)
        Pointers.push_back(&Item);
    TZOLMultithreadedOperation::Run(Pointers.data(), Integer(Pointers.size()), &ProcessItem);
    for (const auto& Item : Items) {
        EXPECT_EQ(Item.Runs, 1);
        EXPECT_NE(Item.Thread, GetCurrentThreadId());
    }

    TItem Single;
    void* One = &Single;
    TZOLMultithreadedOperation::Run(&One, 1, &ProcessItem);
    EXPECT_EQ(Single.Thread, GetCurrentThreadId()); // the pool is not used for one item
    TZOLMultithreadedOperation::Run(nullptr, 0, &ProcessItem);
}

TEST(MultithreadedOperation, AnItemsErrorReachesTheCallerAfterAllFinished)
{
    std::vector<TItem> Items(6);
    Items[2].Fail = true;
    std::vector<void*> Pointers;
    for (auto& Item : Items)
        Pointers.push_back(&Item);
    EXPECT_THROW(TZOLMultithreadedOperation::Run(Pointers.data(), Integer(Pointers.size()), &ProcessItem),
                 EInvalidOpException);
    for (const auto& Item : Items)
        EXPECT_EQ(Item.Runs, 1);
    // The lock was left: the next operation runs.
    Items[2].Fail = false;
    TZOLMultithreadedOperation::Run(Pointers.data(), Integer(Pointers.size()), &ProcessItem);
    EXPECT_EQ(Items[5].Runs, 2);
}

} // namespace
