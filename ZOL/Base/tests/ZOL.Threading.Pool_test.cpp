/*
 * Checks the task pool: start order, limits, waiting, cancellation, completions, groups and the
 * monitor that moves the limit. Most tests set a small limit, fill it with tasks that block on a
 * shared gate, and then look at what is pending. Probe tasks note their start in a locked log,
 * which the test polls, since they run on workers. Completions note how often and on which thread
 * they ran. Those bound for the main thread need the test to wait on the dispatcher or pump
 * messages.
 */
#include "ZOL.Threading.Pool.h"

#include "TestLogFolder.h"
#include "TestLoop.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A task that notes its start, may block until released, and watches its own cancellation.
class TProbeTask : public TZOLTask
{
    RTL_CLASS_INLINE(TProbeTask, TZOLTask)
public:
    struct TLog
    {
        // Tasks on several workers add to the list while the test reads it.
        std::mutex Lock;
        std::vector<UnicodeString> Started;
        void Note(const UnicodeString& AName)
        {
            std::lock_guard Guard(Lock);
            Started.push_back(AName);
        }
    };

    TProbeTask(TLog& ALog, UnicodeString AName, TZOLTaskPriority APriority = TZOLTaskPriority::tpNormal)
        : FLog(ALog), FName(std::move(AName)), FPriority(APriority)
    {}

    // The name is noted before the task blocks, so a test that sees it in the log knows that the
    // task is running and holds its slot.
    void Execute() override
    {
        FLog.Note(FName);
        // There is no time limit: the task stays until the gate is signaled, at the latest in the
        // fixture's TearDown.
        if (FGate) FGate->WaitForNoSync(INFINITE);
        if (FFail) throw EInvalidOpException(UnicodeString(u"task fails"));
    }
    TZOLTaskPriority GetPriority() override { return FPriority; }

    TLog& FLog;
    UnicodeString FName;
    TZOLTaskPriority FPriority;
    // Belongs to the test; null lets the task run through. Like FFail it has to be set before Run,
    // as a worker may read it at once.
    TZOLEvent* FGate = nullptr;
    bool FFail = false;
};

// Completions that note what they saw.
struct TCompletions
{
    TZOLTask* Task = nullptr;
    std::atomic<int> Count = 0;
    std::atomic<bool> SawCanceled = false;
    std::atomic<TThreadID> Thread = 0;
    TZOLTaskDispatcher* Dispatcher = nullptr;

    void Done()
    {
        ++Count;
        // The task still exists while its completion runs. Once it has finished, it must no longer
        // be touched through this pointer.
        SawCanceled = Task && Task->IsCanceled();
        Thread = GetCurrentThreadId();
        // Asks the dispatcher while its caller may be a worker that cancels.
        if (Dispatcher) (void)Dispatcher->ToString();
    }
    TThreadMethod Method() { return TThreadMethod(this, &TCompletions::Done); }
};

class TaskPool : public testing::Test
{
protected:
    void SetUp() override
    {
        Dispatcher.reset(TZOLTaskDispatcher::Create());
        // With the monitor on, the load of the machine would move the limit and the expected
        // counts would not be fixed.
        Dispatcher->SetUseCpuUsageMonitor(false);
        Gate = TZOLEvent::Create();
    }
    void TearDown() override
    {
        // The gate opens first, so that no task stays blocked while the dispatcher is destroyed.
        // It is deleted only afterwards, because the tasks hold a bare pointer to it. The last
        // pump runs completions still queued for the main thread.
        Gate->Signal();
        Dispatcher.reset();
        delete Gate;
        PumpMessages();
    }

    TProbeTask* NewTask(const UnicodeString& AName, TZOLTaskPriority APriority = TZOLTaskPriority::tpNormal)
    {
        // The test gives the task away with Run or RunInCurrentThread and does not delete it.
        return TProbeTask::Create(Log, AName, APriority);
    }
    // A task that holds a slot until the gate opens.
    TObjHandle RunBlocker()
    {
        TProbeTask* Blocker = NewTask(u"blocker");
        Blocker->FGate = Gate;
        const TObjHandle Handle = Dispatcher->Run(Blocker);
        // Run may return before a worker has picked the task up, so this waits until the slot is
        // really taken. Any entry in the log ends the loop, hence the blocker has to be the first
        // task of the test.
        while (Started().empty())
            std::this_thread::yield();
        return Handle;
    }
    std::vector<UnicodeString> Started()
    {
        // The caller gets a copy made under the lock and can go through it while workers add
        // names.
        std::lock_guard Guard(Log.Lock);
        return Log.Started;
    }

    TProbeTask::TLog Log;
    std::unique_ptr<TZOLTaskDispatcher> Dispatcher;
    TZOLEvent* Gate = nullptr;
};

TEST_F(TaskPool, WithALimitOfOneTasksStartByPriority)
{
    Dispatcher->SetMaxActiveTasks(1);
    const TObjHandle Blocker = RunBlocker();
    // Handed over as normal, high, low, while the blocker holds the only slot. The expected start
    // order is high, normal, low, so priority decides and not the order of the calls.
    const TObjHandle Normal = Dispatcher->Run(NewTask(u"normal"));
    const TObjHandle High = Dispatcher->Run(NewTask(u"high", TZOLTaskPriority::tpHigh));
    const TObjHandle Low = Dispatcher->Run(NewTask(u"low", TZOLTaskPriority::tpLow));
    EXPECT_EQ(Dispatcher->ToString(), u"Active: 1 (Pending: 3)");
    Gate->Signal();
    // Waiting for a pending task would start it at once: wait for the blocker, then for the log.
    EXPECT_TRUE(Dispatcher->WaitFor(Blocker));
    while (Started().size() < 4)
        std::this_thread::yield();
    // All four have started by now, so waiting can no longer change their order.
    for (TObjHandle Handle : {Normal, High, Low})
        EXPECT_TRUE(Dispatcher->WaitFor(Handle));
    EXPECT_EQ(Started(), (std::vector<UnicodeString>{u"blocker", u"high", u"normal", u"low"}));
}

TEST_F(TaskPool, CancelingAPendingTaskCompletesItWithoutRunningIt)
{
    Dispatcher->SetMaxActiveTasks(1);
    RunBlocker();
    TCompletions Completions;
    TProbeTask* Task = NewTask(u"canceled");
    Completions.Task = Task;
    // In this mode the completion runs in the thread that cancels, so it is over when Cancel
    // returns and the count can be checked at once.
    const TObjHandle Handle =
        Dispatcher->Run(Task, Completions.Method(), TZOLThreadCallMode::tcmCurrentThread);
    EXPECT_TRUE(Dispatcher->Cancel(Handle, true));
    EXPECT_EQ(Completions.Count, 1);
    EXPECT_TRUE(Completions.SawCanceled);
    // The task is gone: its handle names nothing.
    EXPECT_EQ(Dispatcher->Cancel(Handle, Cardinal(0)), TWaitResult::wrAbandoned);
    // The cast picks the overload with a time limit, as a plain 0 would fit bool just as well.
    // Handle 0 means no task and counts as done, unlike a handle whose task is gone.
    EXPECT_EQ(Dispatcher->Cancel(0, Cardinal(0)), TWaitResult::wrSignaled);
    Gate->Signal();
    // The blocker never looks at its cancellation, so the gate has to be open before a cancel that
    // waits for it.
    Dispatcher->CancelAll(true);
    EXPECT_EQ(Started(), std::vector<UnicodeString>{u"blocker"});
}

TEST_F(TaskPool, WaitingForAPendingTaskStartsItWhateverTheLimit)
{
    Dispatcher->SetMaxActiveTasks(1);
    RunBlocker();
    const TObjHandle Handle = Dispatcher->Run(NewTask(u"waited"));
    // The blocker keeps the only slot for the whole test, so a task that stayed in the queue would
    // never run and the wait would time out. Both tasks run at once here, one above the limit.
    EXPECT_EQ(Dispatcher->WaitFor(Handle, 10000), TWaitResult::wrSignaled);
    EXPECT_EQ(Started(), (std::vector<UnicodeString>{u"blocker", u"waited"}));
    EXPECT_TRUE(Dispatcher->WaitFor(Handle)); // finished: no such task, which counts as done
}

TEST_F(TaskPool, ATaskRunInsideAnotherSeesTheOuterCancellation)
{
    std::atomic<bool> InnerSawIt = false;
    std::atomic<bool> InnerRunning = false;
    std::atomic<TZOLTask*> Current = nullptr;
    const TObjHandle Outer = Dispatcher->Run([&](const std::function<bool()>&) {
        Current = Dispatcher->GetCurrentTask();
        // The inner task runs on the same worker, inside the outer one. Only the outer task is
        // canceled, so the inner one's query has to look at the outer one too.
        Dispatcher->RunInCurrentThread(TZOLSimpleTask::Create([&](const std::function<bool()>& AIsCanceled) {
            InnerRunning = true;
            // At most about ten seconds, so a cancellation that does not arrive fails the test
            // instead of hanging it.
            for (int I = 0; I < 10000 && !AIsCanceled(); ++I)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            InnerSawIt = AIsCanceled();
        }));
    });
    // Canceling before the inner task runs would not show that it sees the change.
    while (!InnerRunning)
        std::this_thread::yield();
    // The outer task is still busy with the inner one, so the pointer is valid. The test's own
    // thread runs no task and gets null.
    EXPECT_EQ(Current.load()->GetHandle(), Outer);
    EXPECT_EQ(Dispatcher->GetCurrentTask(), nullptr);
    // Waits until the outer task has ended and with it the inner one, so InnerSawIt has its final
    // value.
    EXPECT_TRUE(Dispatcher->Cancel(Outer, true));
    EXPECT_TRUE(InnerSawIt);
}

TEST_F(TaskPool, ARaisingTaskSkipsItsCompletionAndReleasesItsWaiters)
{
    TCompletions Completions;
    TProbeTask* Task = NewTask(u"fails");
    Task->FFail = true;
    const TObjHandle Handle =
        Dispatcher->Run(Task, Completions.Method(), TZOLThreadCallMode::tcmCurrentThread);
    // True means that the task is over, not that it succeeded. The exception stays in the worker,
    // the completion is left out and the slot is free again.
    EXPECT_TRUE(Dispatcher->WaitFor(Handle));
    EXPECT_EQ(Completions.Count, 0);
    EXPECT_EQ(Dispatcher->ToString(), u"Active: 0");

    // In the caller's thread the exception reaches the caller, after the completion.
    TProbeTask* Here = NewTask(u"here");
    Here->FFail = true;
    EXPECT_THROW(Dispatcher->RunInCurrentThread(Here), EInvalidOpException);
}

using LoggedTasks = TTestLogFolder;

TEST_F(LoggedTasks, WhatATaskRaisesIsLoggedUnderThreadPool)
{
    TProbeTask::TLog Log;
    TProbeTask* Task = TProbeTask::Create(Log, u"fails");
    Task->FFail = true;
    // Uses the program's shared dispatcher. The wait makes sure that the entry is written before
    // the file is read, and that the task is done with Log before it goes out of scope.
    EXPECT_TRUE(TaskDispatcher().WaitFor(TaskDispatcher().Run(Task)));
    const std::string Text = Content("app.log");
    EXPECT_NE(Text.find("\tE/ThreadPool:\tTProbeTask: [EInvalidOpException] task fails\r\n"),
              std::string::npos)
        << Text;
}

TEST_F(TaskPool, CompletionsRunInTheModeAsked)
{
    TCompletions Waited;
    TCompletions Queued;
    // The main thread's wait serves the completion that waits for it.
    EXPECT_TRUE(Dispatcher->WaitFor(
        Dispatcher->Run(NewTask(u"a"), Waited.Method(), TZOLThreadCallMode::tcmMainThreadWait)));
    EXPECT_EQ(Waited.Thread, MainThreadID());
    EXPECT_TRUE(Dispatcher->WaitFor(
        Dispatcher->Run(NewTask(u"b"), Queued.Method(), TZOLThreadCallMode::tcmMainThreadQueue)));
    // A queued completion does not hold up the end of its task, so waiting for the task is not
    // enough: the main thread has to pump.
    EXPECT_TRUE(PumpUntil([&] { return Queued.Count == 1; }));
    EXPECT_EQ(Queued.Thread, MainThreadID());
}

TEST_F(TaskPool, AWorkerCancelingAPendingTaskDoesNotHoldTheLockThroughItsCompletion)
{
    // The completion runs on the main thread and asks the dispatcher; had the worker's cancel kept the
    // lock while waiting for it, neither thread could go on.
    Dispatcher->SetMaxActiveTasks(1);
    RunBlocker();
    TCompletions Completions;
    Completions.Dispatcher = Dispatcher.get();
    const TObjHandle Handle =
        Dispatcher->Run(NewTask(u"pending"), Completions.Method(), TZOLThreadCallMode::tcmMainThreadWait);
    std::atomic<bool> Canceled = false;
    std::thread Worker([&] {
        Dispatcher->Cancel(Handle, true);
        Canceled = true;
    });
    // The worker's Cancel returns only after the completion, which needs the main thread to pump.
    EXPECT_TRUE(PumpUntil([&] { return Canceled.load(); }));
    Worker.join();
    EXPECT_EQ(Completions.Thread, MainThreadID());
}

TEST_F(TaskPool, ToStringCountsRunningAndPendingTasks)
{
    Dispatcher->SetMaxActiveTasks(2);
    RunBlocker();
    TProbeTask* Second = NewTask(u"second");
    // The second blocker takes the other slot, so the three tasks that follow can only queue.
    Second->FGate = Gate;
    Dispatcher->Run(Second);
    EXPECT_EQ(Dispatcher->ToString(), u"Active: 2");
    for (int I = 0; I < 3; ++I)
        Dispatcher->Run(NewTask(u"queued"));
    EXPECT_EQ(Dispatcher->ToString(), u"Active: 2 (Pending: 3)");
}

// Feeds the monitor's samples by hand.
class TSampledDispatcher : public TZOLTaskDispatcher
{
    RTL_CLASS_INLINE(TSampledDispatcher, TZOLTaskDispatcher)
public:
    // Ten samples, the default, make up one decision about the limit.
    void Samples(Integer AUsage, int ACount = 10)
    {
        for (int I = 0; I < ACount; ++I)
            AddCpuUsageSample(AUsage);
    }
};

TEST_F(TaskPool, TheCpuLoadMovesTheLimitByOneTaskEveryTenSamples)
{
    std::unique_ptr<TSampledDispatcher> Sampled(TSampledDispatcher::Create());
    Sampled->SetUseCpuUsageMonitor(false);
    // The base of the limit: load can raise the limit above it, and a busy CPU brings it back to
    // it.
    Sampled->SetMaxActiveTasks(1);
    TProbeTask* Blocker = NewTask(u"blocker");
    Blocker->FGate = Gate;
    Sampled->Run(Blocker);
    TProbeTask* Waiting = NewTask(u"waiting");
    // Two tasks on the gate keep the running count from falling by itself, so a change in it comes
    // from the samples.
    Waiting->FGate = Gate;
    Sampled->Run(Waiting);
    Sampled->Run(NewTask(u"third"));
    EXPECT_EQ(Sampled->ToString(), u"Active: 1 (Pending: 2)");
    // Nine samples and then one more show that the tenth makes the change.
    Sampled->Samples(50, 9);
    EXPECT_EQ(Sampled->ToString(), u"Active: 1 (Pending: 2)"); // not ten samples yet
    Sampled->Samples(50, 1);
    EXPECT_EQ(Sampled->ToString(), u"Active: 2 (Pending: 1)"); // an idle CPU: one more task
    Sampled->Samples(90);
    EXPECT_EQ(Sampled->ToString(), u"Active: 2 (Pending: 1)"); // between the bounds: no change
    Sampled->Samples(99);
    EXPECT_EQ(Sampled->ToString(), u"Active: 2 (Pending: 1)"); // busy: down to the base, none stops
    // A step up from the base of 1 would give 2, and two tasks run already. The new limit counts
    // from the running tasks, 2 + 1 = 3, which leaves room for the third.
    Sampled->Samples(10);
    // Idle again: one more than run now, so the third task starts.
    while (Started().size() < 3)
        std::this_thread::yield();
    const std::vector<UnicodeString> Names = Started();
    // Searched for rather than compared by position, as tasks on different threads may note their
    // names in any order.
    EXPECT_NE(std::find(Names.begin(), Names.end(), u"third"), Names.end());
    Gate->Signal();
    // Has to go while the gate still exists, which TearDown deletes.
    Sampled.reset();
}

TEST_F(TaskPool, GroupsCompleteOnce)
{
    TZOLTaskGroup* Group = TZOLTaskGroup::Create();
    std::atomic<int> Completed = 0;
    struct TOnComplete
    {
        std::atomic<int>& Count;
        void Done(TObject*) { ++Count; }
    } OnComplete{Completed};
    Group->SetOnComplete(TNotifyEvent(&OnComplete, &TOnComplete::Done));

    // No tasks: Run completes in the caller at once.
    Group->Initialize();
    Group->Run(false);
    EXPECT_EQ(Completed, 1);

    std::atomic<int> Ran = 0;
    // A group can be used again: Initialize starts a new round before its tasks are added.
    Group->Initialize();
    for (int I = 0; I < 5; ++I)
        Group->AddTask(TZOLSimpleTask::Create([&](const std::function<bool()>&) { ++Ran; }));
    // True waits until the five tasks and the group's completion are over, so the counts are
    // final. Completed goes from 1 to 2: once for the round, not once for each task.
    Group->Run(true);
    EXPECT_EQ(Ran, 5);
    EXPECT_EQ(Completed, 2);
    delete Group;
}

TEST(TaskDispatcher, TheFirstUseMayComeFromAnyThread)
{
    std::thread([] { EXPECT_NO_THROW((void)TaskDispatcher().ToString()); }).join();
    std::unique_ptr<TZOLTaskDispatcher> Made;
    // Making a dispatcher on a worker must work although its monitor can be switched only on the
    // main thread, so the start of the monitor is put off.
    std::thread([&] { Made.reset(TZOLTaskDispatcher::Create()); }).join();
    // Its monitor starts with the main thread's next pass.
    EXPECT_FALSE(Made->IsCpuUsageMonitorActive());
    PumpMessages();
    EXPECT_TRUE(Made->IsCpuUsageMonitorActive());
    std::thread([&] {
        try {
            // The setter refuses any other thread. The same call on the main thread, after the
            // join, succeeds.
            Made->SetUseCpuUsageMonitor(false);
            ADD_FAILURE();
        } catch (const EInvalidOpException& E) {
            EXPECT_EQ(E.Message(), u"SetUseCpuUsageMonitor must be called from MainThread");
        }
    }).join();
    Made->SetUseCpuUsageMonitor(false);
    EXPECT_FALSE(Made->IsCpuUsageMonitorActive());
}

} // namespace
