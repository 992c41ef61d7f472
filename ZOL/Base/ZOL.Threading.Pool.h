#pragma once

// The background-work service: tasks wait in a queue ordered by priority and run on the thread pool, at
// most a limit of them at once, which follows the system's CPU load. A task can be waited for and
// canceled through its handle, asks IsCanceled to stop early, and ends with its completion method, run
// in the thread its caller chose. What a task raises is written to the application log under
// "ThreadPool" and goes no further; its waiters still return.
//
// Lifetime: the dispatcher owns a task from Run on and frees it after it ran (or after a canceled
// pending task completed); a handle then names no task (Cancel and WaitFor report wrAbandoned).

#include "ZOL.Classes.h"
#include "ZOL.Generics.Collections.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Common.h"

#include "RTL.Generics.h"

#include <atomic>
#include <concepts>
#include <functional>

class TZOLTaskDispatcher;
class TZOLTimer;

struct IZOLTaskEvent : public IInterface
{
    RTL_INTERFACE(IZOLTaskEvent, IInterface, "{3CAF68AD-4959-429F-A6BB-19DC671BD3BB}")
    virtual bool Signal() = 0;
    virtual TWaitResult WaitFor(Cardinal ATimeout) = 0;
};

// A manual-reset event, not signalled at first; waiting on the main thread keeps serving its calls.
class TZOLTaskEvent : public TImplements<TInterfacedObject, IZOLTaskEvent>
{
    RTL_CLASS(TZOLTaskEvent, TInterfacedObject)
public:
    TZOLTaskEvent() = default;
    bool Signal() override;
    TWaitResult WaitFor(Cardinal ATimeout) override;

private:
    TEvent FEvent{true, false};
};

// The thread priority a task runs at: idle, normal and highest.
enum class TZOLTaskPriority : Byte
{
    tpLow,
    tpNormal,
    tpHigh
};

class TZOLTask : public TZOLUnknownObject
{
    RTL_CLASS(TZOLTask, TZOLUnknownObject)
public:
    TZOLTask() = default;

    // Calls the completion in the mode Run was given (nothing without one).
    virtual void Complete();
    virtual void Execute() = 0;
    [[nodiscard]] virtual UnicodeString GetDescription() { return {}; }
    [[nodiscard]] virtual TZOLTaskPriority GetPriority() { return TZOLTaskPriority::tpNormal; }

    void Cancel() { FCanceled = 1; }
    // This task or one that ran it in its own thread (RunInCurrentThread) was canceled.
    [[nodiscard]] bool IsCanceled() const;
    [[nodiscard]] TObjHandle GetHandle() const { return reinterpret_cast<TObjHandle>(this); }

private:
    friend class TZOLTaskDispatcher;

    std::atomic<Integer> FCanceled = 0;
    TInterfacePtr<IZOLTaskEvent> FEvent;
    TZOLTaskDispatcher* FDispatcher = nullptr;
    TZOLTask* FParent = nullptr;
    std::atomic<TThreadID> FThreadID = 0;
    TThreadMethod FCompletion;
    TZOLThreadCallMode FCompletionMode = TZOLThreadCallMode::tcmCurrentThread;
};

// Receives the test whether its task was canceled.
using TZOLTaskProc = std::function<void(const std::function<bool()>& AIsCanceled)>;

class TZOLSimpleTask : public TZOLTask
{
    RTL_CLASS(TZOLSimpleTask, TZOLTask)
public:
    explicit TZOLSimpleTask(TZOLTaskProc AProc) : FProc(std::move(AProc)) {}
    void Execute() override;

private:
    TZOLTaskProc FProc;
};

// Higher priorities first.
class TZOLTaskComparer : public TImplements<TInterfacedObject, IComparer<TZOLTask*>>
{
    RTL_CLASS(TZOLTaskComparer, TInterfacedObject)
public:
    TZOLTaskComparer() = default;
    Integer Compare(TZOLTask* const& Left, TZOLTask* const& Right) override;
};

// Runs a set of tasks of the global dispatcher as one: OnComplete fires once all have finished and the
// starter has called Run, in the worker thread of the last task to finish, or in the caller of Run
// when every task had finished before.
class TZOLTaskGroup : public TObject
{
    RTL_CLASS(TZOLTaskGroup, TObject)
public:
    TZOLTaskGroup();
    // Cancels and waits for the tasks; a group that was initialized must have been run.
    ~TZOLTaskGroup() override;

    // Cancels what ran before (waiting for it) and starts a new set.
    void Initialize();
    void AddTask(TZOLTask* ATask);
    // Gives the starter's share; with AWait, waits for the group.
    void Run(bool AWait);
    // On the main thread it keeps serving the main-thread calls.
    void WaitFor();
    void Cancel(bool AWait);

    [[nodiscard]] const TNotifyEvent& OnComplete() const { return FOnComplete; }
    void SetOnComplete(TNotifyEvent Value) { FOnComplete = Value; }

private:
    void TaskComplete();

    std::atomic<Integer> FOutstanding = 0;
    TZOLEvent FEvent{true, true};
    TZOLListOf<TObjHandle>* FHandles;
    TNotifyEvent FOnComplete;
};

class TZOLTaskDispatcher : public TObject
{
    RTL_CLASS(TZOLTaskDispatcher, TObject)
public:
    // A limit of 4 tasks per processor, and the CPU-usage monitor. Made off the main thread, the
    // monitor starts at the main thread's next pass of its loop.
    TZOLTaskDispatcher();
    ~TZOLTaskDispatcher() override;
    // Nothing starts any more; every task is canceled and waited for.
    void BeforeDestruction() override;

    // Queues the task (nullptr: 0). AOnComplete runs after Execute, also for a task canceled while
    // pending, in the mode given.
    TObjHandle Run(TZOLTask* ATask);
    TObjHandle Run(TZOLTask* ATask, TThreadMethod AOnComplete, TZOLThreadCallMode AMode);
    TObjHandle Run(TZOLTaskProc AProc);
    // Runs the task here and frees it: Execute, then Complete also when Execute raised, whose exception
    // then reaches the caller. Cancelling the task running in this thread cancels it too. Result 0.
    TObjHandle RunInCurrentThread(TZOLTask* ATask);

    // A pending task is canceled, completed and freed (wrSignaled); a running one is marked canceled and
    // waited for up to ATimeout. wrAbandoned for a handle that names no task, wrSignaled for 0.
    TWaitResult Cancel(TObjHandle AHandle, Cardinal ATimeout);
    template <std::same_as<bool> B> bool Cancel(TObjHandle AHandle, B AWait)
    {
        return Cancel(AHandle, AWait ? INFINITE : Cardinal(0)) != TWaitResult::wrError;
    }
    // Starts a pending task at once, ahead of the queue and whatever the limit, and waits for it.
    // wrAbandoned for a handle that names no task.
    TWaitResult WaitFor(TObjHandle AHandle, Cardinal ATimeout);
    // True when the task finished or names no task.
    bool WaitFor(TObjHandle AHandle);
    void CancelAll(bool AWait);

    // The running task of the calling thread, or nullptr.
    [[nodiscard]] TZOLTask* GetCurrentTask();
    void SetMaxActiveTasks(Integer ACount);
    // On the main thread only (else EInvalidOpException).
    void SetUseCpuUsageMonitor(bool AValue);
    [[nodiscard]] bool IsCpuUsageMonitorActive() const { return FCpuMonitor != nullptr; }
    // "Active: <running>[ (Pending: <pending>)]".
    [[nodiscard]] UnicodeString ToString() const override;

protected:
    // One step of the monitor: a new sample of the system's CPU usage in percent. Every ten samples the
    // limit moves by one task, towards fewer when the CPU is busy (95 % and more) and more when it is
    // not (80 % and less), between the configured limit and 8 tasks per processor.
    void AddCpuUsageSample(Integer AUsage);

private:
    // Idle and total ticks of the processors at the last sample.
    struct TSystemTimes
    {
        UInt64 Idle = 0;
        UInt64 Total = 0;
    };

    static Cardinal WorkItem(void* AContext);

    // Under the lock
    void ProcessQueue();
    void StartTask(Integer APendingIndex);
    [[nodiscard]] Integer IndexOfPending(TObjHandle AHandle) const;
    [[nodiscard]] TZOLTask* FindRunning(TObjHandle AHandle) const;

    void CompleteCanceled(TZOLTask* ATask);
    void CpuMonitorTimer(TObject* Sender);

    TZOLListOf<TZOLTask*>* FRunningTasks;
    Integer FActiveLimit = 1;
    Integer FCpuUsage[10] = {};
    std::atomic<TZOLTimer*> FCpuMonitor = nullptr;
    Integer FCpuUsageCount = 0;
    mutable TZOLCriticalSection FLock{this, u"TaskLock"};
    Integer FBaseLimit = 1;
    TSystemTimes FSystemTimes;
    TZOLObjectListOf<TZOLTask>* FPendingTasks;
};

// The process's dispatcher, made on first use and freed when the program ends.
[[nodiscard]] TZOLTaskDispatcher& TaskDispatcher();
