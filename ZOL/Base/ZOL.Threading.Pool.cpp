/*
 * Queues tasks by priority and runs a limited number of them on pool threads. Run puts a task on
 * the pending list, StartTask moves it to the running list, and WorkItem executes it on a worker,
 * takes it off the list, lets ProcessQueue start a successor and frees it. FLock guards both lists
 * and the limits; completions run outside it. A timer feeds the CPU load into AddCpuUsageSample,
 * which shifts the limit. Task groups sit on top and count the completions of their tasks.
 */
#include "ZOL.Threading.Pool.h"

#include "ZOL.Timers.h"

#include "RTL.Conversions.h"
#include "RTL.Exceptions.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>

RTL_REGISTER_CLASS(TZOLTaskEvent);
RTL_REGISTER_CLASS(TZOLTask);
RTL_REGISTER_CLASS(TZOLSimpleTask);
RTL_REGISTER_CLASS(TZOLTaskComparer);
RTL_REGISTER_CLASS(TZOLTaskGroup);
RTL_REGISTER_CLASS(TZOLTaskDispatcher);

namespace {

constexpr Integer TasksPerProcessor = 4;
constexpr Integer MostTasksPerProcessor = 8;
// Must equal the length of FCpuUsage, which the class declares with 10 elements.
constexpr Integer SampleCount = 10;
constexpr Integer BusyPercent = 95;
constexpr Integer IdlePercent = 80;

Integer ThreadPriorityOf(TZOLTaskPriority APriority)
{
    switch (APriority) {
    case TZOLTaskPriority::tpLow:
        return THREAD_PRIORITY_IDLE;
    case TZOLTaskPriority::tpHigh:
        return THREAD_PRIORITY_HIGHEST;
    default:
        return THREAD_PRIORITY_NORMAL;
    }
}

// The processors' idle and total ticks since boot, from the first line of /proc/stat; false when it
// cannot be read.
bool ReadSystemTimes(UInt64& AIdle, UInt64& ATotal)
{
    std::ifstream Stat("/proc/stat");
    std::string Line;
    // The space in the prefix picks the line that sums all processors; those of single processors
    // begin with cpu0, cpu1 and so on.
    if (!std::getline(Stat, Line) || Line.rfind("cpu ", 0) != 0) return false;
    std::istringstream Fields(Line.substr(4));
    // user nice system idle iowait irq softirq steal; guest time is counted in user already.
    UInt64 Ticks[8] = {};
    for (UInt64& T : Ticks)
        if (!(Fields >> T)) return false;
    AIdle = Ticks[3] + Ticks[4];
    ATotal = std::accumulate(std::begin(Ticks), std::end(Ticks), UInt64(0));
    return true;
}

} // namespace

// TZOLTaskEvent

bool TZOLTaskEvent::Signal()
{
    FEvent.SetEvent();
    return true;
}

TWaitResult TZOLTaskEvent::WaitFor(Cardinal ATimeout)
{
    return zoWaitForObject(FEvent.Handle(), ATimeout);
}

// TZOLTask

void TZOLTask::Complete()
{
    TZOLMainThread::CallMethod(FCompletion, FCompletionMode);
}

bool TZOLTask::IsCanceled() const
{
    for (const TZOLTask* Task = this; Task; Task = Task->FParent)
        if (Task->FCanceled) return true;
    return false;
}

void TZOLSimpleTask::Execute()
{
    // The test captures this task, which is freed soon after Execute, so the procedure must not
    // keep it for later.
    if (FProc) FProc([this] { return IsCanceled(); });
}

Integer TZOLTaskComparer::Compare(TZOLTask* const& Left, TZOLTask* const& Right)
{
    // With tpLow as 0 and tpHigh as 2, a high task compared with a low one gives 0 - 2 = -2 and
    // sorts first.
    return Integer(Right->GetPriority()) - Integer(Left->GetPriority());
}

// TZOLTaskGroup

TZOLTaskGroup::TZOLTaskGroup() : FHandles(TZOLListOf<TObjHandle>::Create()) {}

TZOLTaskGroup::~TZOLTaskGroup()
{
    Cancel(true);
    delete FHandles;
}

// The old set is waited for before the event is reset; the other way round, a set that had already
// finished would leave nobody to signal it. The count starts at 1, the starter's share, so tasks
// that complete between the AddTask calls cannot bring it to 0.
void TZOLTaskGroup::Initialize()
{
    Cancel(true);
    FEvent.Reset();
    FHandles->Clear();
    FOutstanding = 1;
}

void TZOLTaskGroup::AddTask(TZOLTask* ATask)
{
    // Counted before the task is queued, because it may complete on a worker before Run returns.
    ++FOutstanding;
    FHandles->Add(TaskDispatcher().Run(ATask, TThreadMethod(this, &TZOLTaskGroup::TaskComplete),
                                       TZOLThreadCallMode::tcmCurrentThread));
}

void TZOLTaskGroup::Run(bool AWait)
{
    // Gives back the starter's share. Two added tasks take the count from 1 to 3; if both complete
    // early it stands at 1, and this call brings it to 0 and signals the group.
    TaskComplete();
    if (AWait) WaitFor();
}

void TZOLTaskGroup::WaitFor()
{
    FEvent.WaitFor(INFINITE);
}

void TZOLTaskGroup::Cancel(bool AWait)
{
    for (Integer I = FHandles->Count() - 1; I >= 0; --I)
        TaskDispatcher().Cancel(FHandles->Items(I), false);
    if (AWait) WaitFor();
}

void TZOLTaskGroup::TaskComplete()
{
    // The atomic decrement lets exactly one caller see 0. The handler runs before the signal, so
    // waiters are released only after it has returned.
    if (--FOutstanding != 0) return;
    if (FOnComplete) FOnComplete(this);
    FEvent.Signal();
}

// TZOLTaskDispatcher

TZOLTaskDispatcher::TZOLTaskDispatcher()
    : FRunningTasks(TZOLListOf<TZOLTask*>::Create()), FPendingTasks(TZOLObjectListOf<TZOLTask>::Create(true))
{
    SetMaxActiveTasks(TasksPerProcessor * TThread::ProcessorCount());
    if (IsMainThread())
        SetUseCpuUsageMonitor(true);
    else
        TZOLMainThread::RunPostponedProc([this] { SetUseCpuUsageMonitor(true); }, this);
}

TZOLTaskDispatcher::~TZOLTaskDispatcher()
{
    delete FPendingTasks;
    delete FRunningTasks;
}

// The postponed start and the timer go first, since a later sample could raise the limit again.
// With the limit at 0 ProcessQueue starts nothing, so finishing tasks bring up no successors while
// CancelAll waits.
void TZOLTaskDispatcher::BeforeDestruction()
{
    inherited::BeforeDestruction();
    TZOLMainThread::Unsubscribe(this);
    delete FCpuMonitor.exchange(nullptr);
    {
        TZOLSectionLock Lock(FLock);
        FBaseLimit = 0;
        FActiveLimit = 0;
    }
    CancelAll(true);
}

TObjHandle TZOLTaskDispatcher::Run(TZOLTask* ATask)
{
    return Run(ATask, nullptr, TZOLThreadCallMode::tcmCurrentThread);
}

TObjHandle TZOLTaskDispatcher::Run(TZOLTask* ATask, TThreadMethod AOnComplete, TZOLThreadCallMode AMode)
{
    if (!ATask) return 0;
    // The handle is the task's address, taken first because a worker may have freed the task by
    // the time this method returns.
    const TObjHandle Handle = ATask->GetHandle();
    {
        TZOLSectionLock Lock(FLock);
        ATask->FCompletion = AOnComplete;
        ATask->FCompletionMode = AMode;
        FPendingTasks->Add(ATask);
        FPendingTasks->Sort(TInterfacePtr<IComparer<TZOLTask*>>(TZOLTaskComparer::Create()));
        ProcessQueue();
    }
    return Handle;
}

TObjHandle TZOLTaskDispatcher::Run(TZOLTaskProc AProc)
{
    return Run(TZOLSimpleTask::Create(std::move(AProc)));
}

// The task never enters the running list, so Cancel and WaitFor cannot find its handle; canceling
// the pool task of this thread reaches it through FParent. ATask must not be null.
TObjHandle TZOLTaskDispatcher::RunInCurrentThread(TZOLTask* ATask)
{
    std::unique_ptr<TZOLTask> Task(ATask);
    Task->FParent = GetCurrentTask();
    try {
        Task->Execute();
    } catch (...) {
        Task->Complete();
        throw;
    }
    Task->Complete();
    return 0;
}

TWaitResult TZOLTaskDispatcher::Cancel(TObjHandle AHandle, Cardinal ATimeout)
{
    if (AHandle == 0) return TWaitResult::wrSignaled;
    TZOLTask* Pending = nullptr;
    TInterfacePtr<IZOLTaskEvent> Event;
    {
        TZOLSectionLock Lock(FLock);
        if (const Integer Index = IndexOfPending(AHandle); Index >= 0) {
            Pending = FPendingTasks->ExtractAt(Index);
            Pending->Cancel();
        } else if (TZOLTask* Running = FindRunning(AHandle)) {
            Running->Cancel();
            // This reference keeps the event alive after the worker has deleted the task.
            Event = Running->FEvent;
        }
    }
    if (Pending) {
        CompleteCanceled(Pending);
        return TWaitResult::wrSignaled;
    }
    const TWaitResult Result = Event ? Event->WaitFor(ATimeout) : TWaitResult::wrAbandoned;
    if (IsMainThread()) ZOLDetail::ServeMainThread();
    return Result;
}

// StartTask moves a pending task to the running list, so the search after it finds that task too.
// Passing over the limit matters when running tasks wait for queued ones: with every slot held by
// such waiters, none would become free.
TWaitResult TZOLTaskDispatcher::WaitFor(TObjHandle AHandle, Cardinal ATimeout)
{
    TInterfacePtr<IZOLTaskEvent> Event;
    {
        TZOLSectionLock Lock(FLock);
        if (const Integer Index = IndexOfPending(AHandle); Index >= 0) StartTask(Index);
        if (TZOLTask* Running = FindRunning(AHandle)) Event = Running->FEvent;
    }
    return Event ? Event->WaitFor(ATimeout) : TWaitResult::wrAbandoned;
}

bool TZOLTaskDispatcher::WaitFor(TObjHandle AHandle)
{
    const TWaitResult Result = WaitFor(AHandle, INFINITE);
    return Result == TWaitResult::wrSignaled || Result == TWaitResult::wrAbandoned;
}

void TZOLTaskDispatcher::CancelAll(bool AWait)
{
    std::vector<TZOLTask*> Canceled;
    {
        TZOLSectionLock Lock(FLock);
        for (Integer I = FPendingTasks->Count() - 1; I >= 0; --I) {
            Canceled.push_back(FPendingTasks->ExtractAt(I));
            Canceled.back()->Cancel();
        }
        for (Integer I = FRunningTasks->Count() - 1; I >= 0; --I)
            FRunningTasks->Items(I)->Cancel();
    }
    for (TZOLTask* Task : Canceled)
        CompleteCanceled(Task);
    if (!AWait) return;
    // Each round waits without holding the lock, which the workers need to leave the running list.
    // WorkItem removes a task before it signals the event, so a task waited for is gone from the
    // list in the next round.
    for (;;) {
        TObjHandle Handle;
        {
            TZOLSectionLock Lock(FLock);
            if (FRunningTasks->Count() == 0) return;
            Handle = FRunningTasks->Items(0)->GetHandle();
        }
        Cancel(Handle, INFINITE);
    }
}

TZOLTask* TZOLTaskDispatcher::GetCurrentTask()
{
    const TThreadID Thread = GetCurrentThreadId();
    TZOLSectionLock Lock(FLock);
    for (TZOLTask* Task : *FRunningTasks)
        if (Task->FThreadID == Thread) return Task;
    return nullptr;
}

void TZOLTaskDispatcher::SetMaxActiveTasks(Integer ACount)
{
    TZOLSectionLock Lock(FLock);
    FBaseLimit = std::max(ACount, 1);
    FActiveLimit = FBaseLimit;
    ProcessQueue();
}

void TZOLTaskDispatcher::SetUseCpuUsageMonitor(bool AValue)
{
    if (!IsMainThread())
        throw EInvalidOpException(UnicodeString(u"SetUseCpuUsageMonitor must be called from MainThread"));
    // A start that the constructor left to the main thread gives way to this setting.
    TZOLMainThread::Unsubscribe(this);
    if (!AValue) {
        delete FCpuMonitor.exchange(nullptr);
    } else if (!FCpuMonitor) {
        TZOLTimer* Monitor =
            TZOLTimer::CreateEx(TNotifyEvent(this, &TZOLTaskDispatcher::CpuMonitorTimer), 1000);
        FCpuMonitor = Monitor;
        Monitor->Start();
    }
}

UnicodeString TZOLTaskDispatcher::ToString() const
{
    TZOLSectionLock Lock(FLock);
    UnicodeString Result = u"Active: " + IntToStr(FRunningTasks->Count());
    if (FPendingTasks->Count() > 0) Result += u" (Pending: " + IntToStr(FPendingTasks->Count()) + u")";
    return Result;
}

// Decides nothing until ten samples are there. While the limit stays, each further sample is
// judged with the nine before it; a change empties the window, so the next decision rests on
// samples taken under the new limit.
void TZOLTaskDispatcher::AddCpuUsageSample(Integer AUsage)
{
    TZOLSectionLock Lock(FLock);
    std::move_backward(FCpuUsage, FCpuUsage + SampleCount - 1, FCpuUsage + SampleCount);
    FCpuUsage[0] = AUsage;
    FCpuUsageCount = std::min(FCpuUsageCount + 1, SampleCount);
    if (FCpuUsageCount < SampleCount) return;
    const Integer Average = std::accumulate(FCpuUsage, FCpuUsage + SampleCount, 0) / SampleCount;
    // The step starts from the number of running tasks, not from the old limit. On 4 processors
    // the default base is 16 and the ceiling 32: with 20 running and others pending, an average of
    // 96 gives 19, 70 gives 21 and 90 gives 20.
    Integer Candidate = FRunningTasks->Count();
    if (FPendingTasks->Count() == 0)
        Candidate = FBaseLimit;
    else if (Average >= BusyPercent)
        --Candidate;
    else if (Average <= IdlePercent)
        ++Candidate;
    const Integer Limit = Candidate < FBaseLimit
                              ? FBaseLimit
                              : std::min(Candidate, MostTasksPerProcessor * TThread::ProcessorCount());
    if (Limit == FActiveLimit) return;
    FActiveLimit = Limit;
    FCpuUsageCount = 0;
    ProcessQueue();
}

Cardinal TZOLTaskDispatcher::WorkItem(void* AContext)
{
    auto* Task = static_cast<TZOLTask*>(AContext);
    TZOLTaskDispatcher* Dispatcher = Task->FDispatcher;
    Task->FThreadID = GetCurrentThreadId();
    // Pool threads are reused, so the priority is set for every task, or the one of the task
    // before would linger.
    SetThreadPriority(GetCurrentThread(), ThreadPriorityOf(Task->GetPriority()));
    try {
        Task->Execute();
        Task->Complete();
    } catch (...) {
        ZOLDetail::LogCurrentException(u"ThreadPool", Task->ClassName());
    }
    TInterfacePtr<IZOLTaskEvent> Event;
    {
        // The task leaves the list before its event is signalled, so a woken waiter finds the
        // handle gone. The dispatcher may be destroyed once the list is empty, hence only the
        // event and the task are used after this block.
        TZOLSectionLock Lock(Dispatcher->FLock);
        Dispatcher->FRunningTasks->Remove(Task);
        Event = Task->FEvent;
        Dispatcher->ProcessQueue();
    }
    Event->Signal();
    delete Task;
    return 0;
}

void TZOLTaskDispatcher::ProcessQueue()
{
    if (FRunningTasks->Count() < FActiveLimit && FPendingTasks->Count() > 0) StartTask(0);
}

// The task leaves the owning list here, and WorkItem has to delete it. Its event and its running
// entry are in place before the work item is queued, so waiters can find both.
void TZOLTaskDispatcher::StartTask(Integer APendingIndex)
{
    TZOLTask* Task = FPendingTasks->ExtractAt(APendingIndex);
    Task->FDispatcher = this;
    Task->FEvent = TZOLTaskEvent::Create();
    FRunningTasks->Add(Task);
    zoQueueWorkItem(&WorkItem, Task);
}

Integer TZOLTaskDispatcher::IndexOfPending(TObjHandle AHandle) const
{
    for (Integer I = 0; I < FPendingTasks->Count(); ++I)
        if (FPendingTasks->Items(I)->GetHandle() == AHandle) return I;
    return -1;
}

TZOLTask* TZOLTaskDispatcher::FindRunning(TObjHandle AHandle) const
{
    for (TZOLTask* Task : *FRunningTasks)
        if (Task->GetHandle() == AHandle) return Task;
    return nullptr;
}

// Takes ownership of a task already extracted from the pending list. An exception ends in the log,
// so CancelAll goes on to the remaining tasks.
void TZOLTaskDispatcher::CompleteCanceled(TZOLTask* ATask)
{
    // Outside the lock: a completion that waits for the main thread must not hold it, or a main thread
    // that asks the dispatcher anything meanwhile would wait for ever.
    std::unique_ptr<TZOLTask> Task(ATask);
    try {
        Task->Complete();
    } catch (...) {
        ZOLDetail::LogCurrentException(u"ThreadPool", Task->ClassName());
    }
}

void TZOLTaskDispatcher::CpuMonitorTimer(TObject*)
{
    UInt64 Idle = 0;
    UInt64 Total = 0;
    if (!ReadSystemTimes(Idle, Total)) return;
    // The first sample covers the time since boot, as FSystemTimes starts at zero. When the total
    // grows from 1000 to 1400 and idle from 600 to 700, 300 of 400 ticks were busy and the usage
    // is 75.
    const UInt64 Ticks = Total - FSystemTimes.Total;
    const UInt64 Busy = Ticks - (Idle - FSystemTimes.Idle);
    FSystemTimes = {Idle, Total};
    AddCpuUsageSample(Ticks == 0 ? 0 : Integer(Busy * 100 / Ticks));
}

// The global dispatcher

TZOLTaskDispatcher& TaskDispatcher()
{
    static struct THolder
    {
        TZOLTaskDispatcher* Dispatcher = TZOLTaskDispatcher::Create();
        ~THolder() { delete Dispatcher; }
    } Holder;
    return *Holder.Dispatcher;
}
