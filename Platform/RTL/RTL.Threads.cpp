/*
 * Runs thread objects and carries calls from any thread to the main thread. Worker calls go into
 * one process-wide queue whose event wakes the main thread; CheckSynchronize, or WaitFor on the
 * main thread, then drains it. A synchronized call blocks its caller until it has run and hands
 * back its exception, while a queued one returns at once. A thread object passes through Start,
 * Run, Execute, DoTerminate and the finished event in that order, and its destruction waits for a
 * thread still running. Priorities are mapped to Linux scheduling policies and nice values.
 */
#include "RTL.Threads.h"

#include "RTL.Clock.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

RTL_REGISTER_CLASS(TThread);

namespace {

constexpr THandle CurrentThreadPseudoHandle = THandle(-2);

// The main thread is the one that runs the program's static initialisation.
[[maybe_unused]] const bool MainThreadCaptured = MainThreadID() != 0;

bool IsMainThread()
{
    return GetCurrentThreadId() == MainThreadID();
}

// A call from another thread that waits for the main thread to run it.
struct TSyncRequest
{
    // Guards Finished and Error. The request lives on the waiting caller's stack, so it may be
    // touched only until that caller can see Finished and take this lock.
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    std::exception_ptr Error;
};

struct TQueuedCall
{
    TObject* Receiver = nullptr;
    TThreadProcedure Proc;
    TThreadMethod Method; // when the call is a method, for RemoveQueuedEvents
    TSyncRequest* Request = nullptr;
};

class TMainThreadQueue
{
public:
    // Never destroyed: threads may still post while the program exits.
    static TMainThreadQueue& Instance()
    {
        static auto* Queue = new TMainThreadQueue;
        return *Queue;
    }

    void Post(TQueuedCall Call)
    {
        {
            // The call is in the queue before the event is set, so a main thread woken by the
            // event finds it.
            std::lock_guard Lock(FLock);
            FCalls.push_back(std::move(Call));
        }
        FEvent.SetEvent();
    }

    bool RunPending();

    template <typename TMatch> void Remove(TMatch Match)
    {
        std::lock_guard Lock(FLock);
        // Calls with a Request stay: their callers are blocked and would never wake if the entry
        // vanished.
        std::erase_if(FCalls, [&](const TQueuedCall& C) { return !C.Request && Match(C); });
    }

    [[nodiscard]] THandle Handle() const { return FEvent.Handle(); }

private:
    std::mutex FLock;
    std::deque<TQueuedCall> FCalls;
    // Manual reset: waits on the handle leave it signalled, and RunPending clears it.
    TEvent FEvent{true, false};
};

bool TMainThreadQueue::RunPending()
{
    // Reset before the first look at the queue. A call posted later sets the event again, at worst
    // causing one empty run; resetting after the drain could wipe out the signal of a call not yet
    // seen.
    FEvent.ResetEvent();
    bool Ran = false;
    for (;;) {
        TQueuedCall Call;
        {
            // The lock covers only the removal, so a running call may itself post or remove calls.
            std::lock_guard Lock(FLock);
            if (FCalls.empty()) return Ran;
            Call = std::move(FCalls.front());
            FCalls.pop_front();
        }
        Ran = true;
        if (TSyncRequest* Request = Call.Request) {
            try {
                Call.Proc();
            } catch (...) {
                Request->Error = std::current_exception();
            }
            // Notifying under the lock keeps the waiter from returning, and destroying the
            // request, while Done is still in use.
            std::lock_guard Lock(Request->Lock);
            Request->Finished = true;
            Request->Done.notify_all();
            continue;
        }
        try {
            Call.Proc();
        } catch (...) {
            // The exception ends this run early. The event was reset at the start, so it is set
            // again for the calls left behind.
            std::lock_guard Lock(FLock);
            if (!FCalls.empty()) FEvent.SetEvent();
            throw;
        }
    }
}

pid_t CurrentTid()
{
    // Asked once per thread: the locks ask at every entry, and the call costs a system call.
    thread_local const pid_t Tid = pid_t(syscall(SYS_gettid));
    return Tid;
}

bool ApplyPriority(pid_t Tid, Integer Priority)
{
    struct TLevel
    {
        Integer Priority;
        int Nice;
    };
    static constexpr TLevel Levels[] = {
        {THREAD_PRIORITY_LOWEST, 10},   {THREAD_PRIORITY_BELOW_NORMAL, 5},
        {THREAD_PRIORITY_NORMAL, 0},    {THREAD_PRIORITY_ABOVE_NORMAL, -5},
        {THREAD_PRIORITY_HIGHEST, -10}, {THREAD_PRIORITY_TIME_CRITICAL, -20},
    };
    sched_param Param{};
    if (Priority == THREAD_PRIORITY_IDLE) return sched_setscheduler(Tid, SCHED_IDLE, &Param) == 0;
    const auto* Level = std::find_if(std::begin(Levels), std::end(Levels),
                                     [&](const TLevel& L) { return L.Priority == Priority; });
    if (Level == std::end(Levels)) {
        errno = EINVAL;
        return false;
    }
    // A thread under SCHED_IDLE must return to the normal policy first, or PriorityOf would go on
    // reporting idle whatever its nice value.
    if (sched_getscheduler(Tid) != SCHED_OTHER && sched_setscheduler(Tid, SCHED_OTHER, &Param) != 0)
        return false;
    return setpriority(PRIO_PROCESS, id_t(Tid), Level->Nice) == 0;
}

Integer PriorityOf(pid_t Tid)
{
    // Nice values between the levels of ApplyPriority fall into bands: 7 reads as below normal, -7
    // as above normal. The exact values map back to their own level.
    if (sched_getscheduler(Tid) == SCHED_IDLE) return THREAD_PRIORITY_IDLE;
    errno = 0;
    int Nice = getpriority(PRIO_PROCESS, id_t(Tid));
    if (Nice >= 10) return THREAD_PRIORITY_LOWEST;
    if (Nice >= 5) return THREAD_PRIORITY_BELOW_NORMAL;
    if (Nice > -5) return THREAD_PRIORITY_NORMAL;
    if (Nice > -10) return THREAD_PRIORITY_ABOVE_NORMAL;
    if (Nice > -20) return THREAD_PRIORITY_HIGHEST;
    return THREAD_PRIORITY_TIME_CRITICAL;
}

Integer PlatformPriority(TThreadPriority Priority)
{
    // Indexed by the enumerator's value, so the order here must follow TThreadPriority.
    static constexpr Integer Values[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,
                                         THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                                         THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                                         THREAD_PRIORITY_TIME_CRITICAL};
    return Values[size_t(Priority)];
}

} // namespace

// The main thread and its queue

TThreadID GetCurrentThreadId()
{
    return TThreadID(CurrentTid());
}

TThreadID MainThreadID()
{
    // The first caller fixes the value for good, which is why MainThreadCaptured asks during
    // static initialisation.
    static const TThreadID Id = GetCurrentThreadId();
    return Id;
}

THandle SyncEvent()
{
    return TMainThreadQueue::Instance().Handle();
}

bool CheckSynchronize(Cardinal Timeout)
{
    if (!IsMainThread()) throw EThread(SCheckSynchronizeError, {GetCurrentThreadId()});
    // The result does not matter: the queue is drained after a timeout too, and a Timeout of 0
    // just skips the wait.
    if (Timeout > 0) (void)WaitForSingleObject(SyncEvent(), Timeout);
    return TMainThreadQueue::Instance().RunPending();
}

// Priorities

THandle GetCurrentThread()
{
    return CurrentThreadPseudoHandle;
}

bool SetThreadPriority(THandle Thread, Integer Priority)
{
    if (Thread != CurrentThreadPseudoHandle) {
        errno = EBADF;
        return false;
    }
    return ApplyPriority(CurrentTid(), Priority);
}

Integer GetThreadPriority(THandle Thread)
{
    return Thread == CurrentThreadPseudoHandle ? PriorityOf(CurrentTid()) : THREAD_PRIORITY_NORMAL;
}

// TThread

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {}

TThread::~TThread()
{
    // A std::thread destroyed while joinable ends the program. An object freed by its own thread,
    // as at the end of Run, cannot join itself and detaches.
    if (!FThread.joinable()) return;
    if (FThread.get_id() == std::this_thread::get_id())
        FThread.detach();
    else
        FThread.join();
}

void TThread::AfterConstruction()
{
    inherited::AfterConstruction();
    // Started here and not in the constructor, where the new thread could reach Execute before the
    // derived parts exist.
    if (!FCreateSuspended) Start();
}

void TThread::BeforeDestruction()
{
    inherited::BeforeDestruction();
    // Cleared first, so that a thread still running does not free the object a second time when it
    // finishes.
    FFreeOnTerminate = false;
    if (FStarted && !FFinished && FThreadID != GetCurrentThreadId()) {
        Terminate();
        WaitFor();
    }
}

void TThread::Start()
{
    if (FStarted) throw EThread(SThreadStartError);
    FStarted = true;
    // The thread waits for this lock, so Start is done with the object (which a FreeOnTerminate thread
    // frees) before Execute runs; ThreadID is known once Start returns.
    std::lock_guard Lock(FStartLock);
    try {
        FThread = std::thread(&TThread::Run, this);
    } catch (const std::system_error&) {
        FStarted = false;
        RaiseLastOSError(EAGAIN);
    }
    // Sleeps while the ID is still 0. Run stores the ID before it asks for FStartLock; the other
    // way round, both threads would wait for each other.
    FThreadID.wait(0);
}

void TThread::Run(TThread* Thread)
{
    Thread->FThreadID = GetCurrentThreadId();
    Thread->FThreadID.notify_all();
    {
        // Taken and released at once: it only holds the thread here until Start has returned.
        std::lock_guard Started(Thread->FStartLock);
    }
    // A normal priority is not applied, so the thread keeps what it inherited from its creator.
    if (Thread->FPriority != TThreadPriority::tpNormal)
        ApplyPriority(CurrentTid(), PlatformPriority(Thread->FPriority));
    try {
        // A thread terminated before it got here skips Execute but still goes through DoTerminate
        // and the finished signal.
        if (!Thread->FTerminated) Thread->Execute();
    } catch (...) {
        Thread->FFatalException = std::current_exception();
    }
    try {
        Thread->DoTerminate();
    } catch (...) {
        // An earlier exception from Execute takes precedence over this one.
        if (!Thread->FFatalException) Thread->FFatalException = std::current_exception();
    }
    // Read now, because after the signal the object may be gone unless this thread is the one to
    // free it.
    bool FreeIt = Thread->FFreeOnTerminate;
    Thread->FFinished = true;
    // After this signal the owner may free the object.
    Thread->FFinishedEvent.SetEvent();
    if (FreeIt) Free(Thread);
}

void TThread::DoTerminate()
{
    if (FOnTerminate) Synchronize([this] { FOnTerminate(this); });
}

void TThread::Terminate()
{
    // Only a request: the thread goes on until Execute returns. The flag is set before
    // TerminatedSet, so an override already sees it.
    FTerminated = true;
    TerminatedSet();
}

Integer TThread::WaitFor()
{
    if (!FStarted) throw EThread(SThreadWaitNotStarted);
    if (FThreadID == GetCurrentThreadId()) throw EThread(SThreadWaitForSelf);
    if (!IsMainThread()) {
        FFinishedEvent.WaitFor(INFINITE);
        return FReturnValue;
    }
    // The main thread must serve the queue while it waits, since the thread may be blocked in a
    // synchronized call. The finished event comes first, so it wins when both are signalled.
    const THandle Handles[] = {FFinishedEvent.Handle(), SyncEvent()};
    for (;;) {
        Cardinal Result = WaitForObjectsAndFds(Handles, 2, nullptr, 0, INFINITE);
        if (Result == WAIT_OBJECT_0) return FReturnValue;
        if (Result == WAIT_OBJECT_0 + 1)
            CheckSynchronize();
        else
            RaiseLastOSError();
    }
}

void TThread::SetPriority(TThreadPriority Value)
{
    FPriority = Value;
    // Before the start the value is only stored, and Run applies it.
    if (FStarted && !FFinished) ApplyPriority(pid_t(TThreadID(FThreadID)), PlatformPriority(Value));
}

namespace {

void SynchronizeCall(TQueuedCall Call)
{
    if (IsMainThread()) {
        Call.Proc();
        return;
    }
    TSyncRequest Request;
    Call.Request = &Request;
    TMainThreadQueue::Instance().Post(std::move(Call));
    std::unique_lock Lock(Request.Lock);
    // The predicate covers a call that finished before this wait began.
    Request.Done.wait(Lock, [&] { return Request.Finished; });
    if (Request.Error) std::rethrow_exception(Request.Error);
}

void QueueCall(TQueuedCall Call, bool Force)
{
    if (!Force && IsMainThread())
        Call.Proc();
    else
        TMainThreadQueue::Instance().Post(std::move(Call));
}

TQueuedCall MethodCall(TObject* Receiver, TThreadMethod Method)
{
    // Method is stored beside its wrapper because RemoveQueuedEvents cannot compare the wrapped
    // procedure.
    return {Receiver, [Method] { Method(); }, Method, nullptr};
}

} // namespace

void TThread::Synchronize(TObject* Receiver, const TThreadProcedure& Proc)
{
    SynchronizeCall({Receiver, Proc, {}, nullptr});
}

void TThread::Synchronize(TObject* Receiver, TThreadMethod Method)
{
    SynchronizeCall(MethodCall(Receiver, Method));
}

void TThread::Queue(TObject* Receiver, TThreadProcedure Proc)
{
    QueueCall({Receiver, std::move(Proc), {}, nullptr}, false);
}

void TThread::Queue(TObject* Receiver, TThreadMethod Method)
{
    QueueCall(MethodCall(Receiver, Method), false);
}

void TThread::ForceQueue(TObject* Receiver, TThreadProcedure Proc)
{
    QueueCall({Receiver, std::move(Proc), {}, nullptr}, true);
}

void TThread::ForceQueue(TObject* Receiver, TThreadMethod Method)
{
    QueueCall(MethodCall(Receiver, Method), true);
}

void TThread::RemoveQueuedEvents(TObject* Receiver)
{
    TMainThreadQueue::Instance().Remove([&](const TQueuedCall& C) { return C.Receiver == Receiver; });
}

void TThread::RemoveQueuedEvents(TThreadMethod Method)
{
    // Calls queued as procedures have an empty Method and are passed over.
    TMainThreadQueue::Instance().Remove([&](const TQueuedCall& C) { return C.Method && C.Method == Method; });
}

void TThread::NameThreadForDebugging(UnicodeStringView Name)
{
    UTF8String Text = UTF8Encode(Name);
    // The kernel keeps 15 bytes; cut at a character boundary.
    size_t Length = std::min<size_t>(Text.size(), 15);
    // Fourteen ASCII letters and a two-byte character make 16 bytes: byte 15 is a continuation
    // byte, so the cut moves back to 14.
    while (Length > 0 && Length < Text.size() && (static_cast<unsigned char>(Text[Length]) & 0xC0) == 0x80)
        --Length;
    Text.resize(Length);
    pthread_setname_np(pthread_self(), Text.c_str());
}

Integer TThread::ProcessorCount()
{
    // sysconf gives -1 on failure, which becomes 1. The thread pool takes this count as its limit
    // for ordinary items.
    static const Integer Count = Integer(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    return Count;
}

Cardinal TThread::GetTickCount()
{
    // The leading :: picks the global function; without it this method would call itself.
    return ::GetTickCount();
}
