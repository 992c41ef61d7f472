/*
 * Runs plug-in tasks through the core's thread service, on the pool and on the main thread, and
 * checks where, how often and with what priority they ran. The tasks record what they see in their
 * own fields, which the tests read after waiting for the task or after a call that runs it at
 * once. The service also answers to two deprecated interfaces, tested with an older kind of task.
 * The task dispatcher, the main thread's queue and the exception handler are shared by the whole
 * process, so tests that change the limit or the handler set it again before they end.
 */
#include "OVIX.Threads.h"

#include "OVIX.Core.h"
#include "TestCoreFolder.h"

#include "RTL.Exceptions.h"
#include "ZOL.Threading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A plug-in task that records how it ran; it can wait for a release and raise.
class TRecordingTask final : public TImplements<TInterfacedObject, IOVIXTask>
{
    RTL_CLASS_INLINE(TRecordingTask, TInterfacedObject)
public:
    TRecordingTask() = default;
    void Execute(IOVIXTaskOwner* AOwner) override
    {
        // While Hold is set the task stays inside Execute and occupies its pool slot, which lets a
        // test keep another task waiting behind it.
        while (Hold.load())
            std::this_thread::yield();
        Canceled = AOwner->IsCanceled();
        Thread = std::this_thread::get_id();
        // There may be no current dispatcher task, in which case Priority keeps its initial value.
        if (TZOLTask* Current = TaskDispatcher().GetCurrentTask()) Priority = Current->GetPriority();
        // The run is counted before the exception is raised, so a failing task still shows that it
        // ran.
        Runs.fetch_add(1);
        if (Raise) throw Exception(u"task failed");
    }

    // The test clears Hold while a worker is polling it, so it must be atomic. Raise is a plain
    // field and has to be set before the task is handed over.
    std::atomic<bool> Hold{false};
    bool Raise = false;
    std::atomic<Integer> Runs{0};
    // Starts at the opposite of the expected 0, so a task that never asked its owner fails the
    // check.
    Integer Canceled = 1;
    std::thread::id Thread;
    TZOLTaskPriority Priority = TZOLTaskPriority::tpNormal;
};

// An old task with an optional priority.
class TOldTask final : public TImplements<TInterfacedObject, IOVIXDeprecatedTask, IOVIXTaskPriority>
{
    RTL_CLASS_INLINE(TOldTask, TInterfacedObject)
public:
    explicit TOldTask(Integer APriority) : FPriority(APriority) {}
    void Execute(IOVIXDeprecatedTaskOwner* AOwner) override
    {
        Canceled = AOwner->IsCanceled();
        if (TZOLTask* Current = TaskDispatcher().GetCurrentTask()) Priority = Current->GetPriority();
        Runs.fetch_add(1);
    }
    Integer GetPriority() override { return FPriority; }

    std::atomic<Integer> Runs{0};
    Integer Canceled = 1;
    TZOLTaskPriority Priority = TZOLTaskPriority::tpNormal;

private:
    Integer FPriority;
};

// Keeps only the latest message. The handler holds a pointer to this object, so the object has to
// outlive its registration.
class TExceptionRecorder
{
public:
    void Record(const Exception& E) { Message = E.Message(); }
    UnicodeString Message;
};

TInterfacePtr<IOVIXServiceThreads> Service()
{
    return TInterfacePtr<IOVIXServiceThreads>(TOVIXCoreServiceThreads::Create());
}

} // namespace

TEST(OVIXCoreServiceThreads, NilTasksAreRefused)
{
    const TInterfacePtr<IOVIXServiceThreads> Threads = Service();
    // No real handle is expected here: the 7 must still be there at the end, which shows that
    // refused calls leave the output alone.
    Int64 Handle = 7;
    EXPECT_EQ(Threads->ExecuteInThread(nullptr, &Handle), E_INVALIDARG);
    EXPECT_EQ(Threads->ExecuteInMainThread(static_cast<IOVIXTask*>(nullptr), 1), E_INVALIDARG);
    TInterfacePtr<IOVIXDeprecatedServiceThreadPool> Pool;
    TInterfacePtr<IOVIXDeprecatedServiceSynchronizer> Synchronizer;
    // The current service and both deprecated ones are interfaces of one object.
    ASSERT_TRUE(Supports(Threads.get(), Pool));
    ASSERT_TRUE(Supports(Threads.get(), Synchronizer));
    EXPECT_EQ(Pool->Execute(nullptr, &Handle), E_INVALIDARG);
    EXPECT_EQ(Synchronizer->ExecuteInMainThread(nullptr, true), E_INVALIDARG);
    EXPECT_EQ(Handle, 7);
}

TEST(OVIXCoreServiceThreads, TasksRunOnThePoolOrTheMainThread)
{
    const TInterfacePtr<IOVIXServiceThreads> Threads = Service();
    const TInterfacePtr<TRecordingTask> OnPool(TRecordingTask::Create());
    Int64 Handle = 0;
    ASSERT_EQ(Threads->ExecuteInThread(OnPool.get(), &Handle), S_OK);
    EXPECT_NE(Handle, 0);
    // The wait also makes the task's plain fields ready to read, since the worker has finished
    // writing them.
    EXPECT_EQ(Threads->WaitFor(Handle), S_OK);
    EXPECT_EQ(OnPool->Runs, 1);
    EXPECT_EQ(OnPool->Canceled, 0);
    EXPECT_NE(OnPool->Thread, std::this_thread::get_id());
    // A finished task is unknown to the pool: waiting for it succeeds.
    EXPECT_EQ(Threads->WaitFor(Handle), S_OK);

    const TInterfacePtr<TRecordingTask> Now(TRecordingTask::Create());
    // Called on the main thread, flag 1 runs the task inside the call, so its result can be read
    // straight away.
    ASSERT_EQ(Threads->ExecuteInMainThread(Now.get(), 1), S_OK);
    EXPECT_EQ(Now->Runs, 1);
    EXPECT_EQ(Now->Thread, std::this_thread::get_id());
    EXPECT_EQ(Now->Canceled, 0);

    const TInterfacePtr<TRecordingTask> Later(TRecordingTask::Create());
    ASSERT_EQ(Threads->ExecuteInMainThread(Later.get(), 0), S_OK);
    // Flag 0 queues the task even when the caller is the main thread; it runs when the queue is
    // processed.
    EXPECT_EQ(Later->Runs, 0);
    TZOLMainThread::ProcessQueue();
    EXPECT_EQ(Later->Runs, 1);

    // From a worker thread, flag 1 returns after the main thread ran the task.
    const TInterfacePtr<TRecordingTask> FromWorker(TRecordingTask::Create());
    std::atomic<bool> Returned{false};
    Integer RunsWhenReturned = -1;
    // The worker blocks in its call until the main thread serves it. Joining the worker first
    // would leave both waiting for each other, so the main thread keeps synchronizing until
    // Returned is set.
    std::thread Worker([&] {
        EXPECT_EQ(Threads->ExecuteInMainThread(FromWorker.get(), 1), S_OK);
        // The count is copied before anything else can happen on this thread, so it shows whether
        // the task had run when the call returned.
        RunsWhenReturned = FromWorker->Runs;
        Returned = true;
    });
    while (!Returned)
        TZOLMainThread::CheckSynchronize();
    Worker.join();
    EXPECT_EQ(RunsWhenReturned, 1);
    EXPECT_EQ(FromWorker->Thread, std::this_thread::get_id());
}

TEST(OVIXCoreServiceThreads, DeprecatedTasksKeepTheirPriority)
{
    const TInterfacePtr<IOVIXServiceThreads> Threads = Service();
    TInterfacePtr<IOVIXDeprecatedServiceThreadPool> Pool;
    ASSERT_TRUE(Supports(Threads.get(), Pool));
    struct TCase
    {
        Integer Priority;
        TZOLTaskPriority Expected;
    };
    // The old numbers are translated: 2 is high and 1 is low, while a number outside the known
    // ones, such as 7, falls back to normal.
    for (const TCase& Case : {TCase{2, TZOLTaskPriority::tpHigh}, TCase{1, TZOLTaskPriority::tpLow},
                              TCase{7, TZOLTaskPriority::tpNormal}}) {
        const TInterfacePtr<TOldTask> Task(TOldTask::Create(Case.Priority));
        Int64 Handle = 0;
        ASSERT_EQ(Pool->Execute(Task.get(), &Handle), S_OK);
        ASSERT_EQ(Pool->WaitFor(Handle), S_OK);
        EXPECT_EQ(Task->Runs, 1);
        EXPECT_EQ(Task->Priority, Case.Expected) << Case.Priority;
        EXPECT_EQ(Task->Canceled, 0);
    }
    TInterfacePtr<IOVIXDeprecatedServiceSynchronizer> Synchronizer;
    ASSERT_TRUE(Supports(Threads.get(), Synchronizer));
    const TInterfacePtr<TOldTask> OnMain(TOldTask::Create(0));
    ASSERT_EQ(Synchronizer->ExecuteInMainThread(OnMain.get(), true), S_OK);
    EXPECT_EQ(OnMain->Runs, 1);
}

TEST(OVIXCoreServiceThreads, ACanceledPendingTaskNeverRuns)
{
    const TInterfacePtr<IOVIXServiceThreads> Threads = Service();
    // With one active task allowed, the held task fills the only slot and the second one stays
    // pending until it is canceled.
    TaskDispatcher().SetMaxActiveTasks(1);
    const TInterfacePtr<TRecordingTask> Running(TRecordingTask::Create());
    Running->Hold = true;
    const TInterfacePtr<TRecordingTask> Pending(TRecordingTask::Create());
    Int64 First = 0, Second = 0;
    ASSERT_EQ(Threads->ExecuteInThread(Running.get(), &First), S_OK);
    ASSERT_EQ(Threads->ExecuteInThread(Pending.get(), &Second), S_OK);
    // The cancel must come before Hold is cleared; otherwise the second task could start first.
    EXPECT_EQ(Threads->Cancel(Second, 0), S_OK);
    Running->Hold = false;
    EXPECT_EQ(Threads->WaitFor(First), S_OK);
    // Waiting for a canceled task succeeds too, although it never ran.
    EXPECT_EQ(Threads->WaitFor(Second), S_OK);
    // The limit belongs to the shared dispatcher, so it is raised again for the tests that follow.
    TaskDispatcher().SetMaxActiveTasks(4 * TThread::ProcessorCount());
    EXPECT_EQ(Running->Runs, 1);
    EXPECT_EQ(Pending->Runs, 0);
}

TEST(OVIXCoreServiceThreads, ATaskExceptionGoesToThePluginHandler)
{
    TExceptionRecorder Recorder;
    TOVIXCore::SetPluginExceptionHandler({&Recorder, &TExceptionRecorder::Record});
    const TInterfacePtr<IOVIXServiceThreads> Threads = Service();
    const TInterfacePtr<TRecordingTask> Task(TRecordingTask::Create());
    Task->Raise = true;
    // The caller gets S_OK although the task raised, because the exception is passed to the
    // handler instead.
    EXPECT_EQ(Threads->ExecuteInMainThread(Task.get(), 1), S_OK);
    EXPECT_EQ(Recorder.Message, u"task failed");
    // Cleared so that the same message below can only come from the run on the pool.
    Recorder.Message.clear();
    Int64 Handle = 0;
    ASSERT_EQ(Threads->ExecuteInThread(Task.get(), &Handle), S_OK);
    EXPECT_EQ(Threads->WaitFor(Handle), S_OK);
    EXPECT_EQ(Recorder.Message, u"task failed");
    // The recorder lives on this test's stack, so the handler must be removed before the test
    // returns.
    TOVIXCore::SetPluginExceptionHandler(nullptr);
    // Without a handler the exception is logged and goes no further.
    EXPECT_EQ(Threads->ExecuteInMainThread(Task.get(), 1), S_OK);
}

class OVIXThreadsServiceTest : public TTestCoreFolder
{};

TEST_F(OVIXThreadsServiceTest, TheCoreRegistersTheService)
{
    TOVIXCore::Initialize();
    for (const TGUID& IID : {IOVIXServiceThreads::IID, IOVIXDeprecatedServiceThreadPool::IID,
                             IOVIXDeprecatedServiceSynchronizer::IID}) {
        void* Intf = nullptr;
        ASSERT_EQ(TOVIXCore::GetInstance()->QueryInterface(IID, &Intf), S_OK);
        // A successful query adds a reference, which has to be given back here.
        static_cast<IInterface*>(Intf)->_Release();
    }
}
