#pragma once

// Threads and the main-thread queue.
//
// TThread runs Execute on a thread of its own. Create it with TMyThread::Create(CreateSuspended): a
// thread created running starts once construction is complete; one created suspended starts with
// Start, or never (freeing it then runs nothing). Freeing a running thread terminates it and waits for
// it. A FreeOnTerminate thread frees itself after Execute; nobody may touch it once started.
//
// The main thread is the thread that initialised the program (MainThreadID). Other threads hand work
// to it through the main-thread queue: Synchronize runs a call there and waits for it, Queue and
// ForceQueue append one without waiting. The main thread runs the queue in CheckSynchronize, which its
// message loop calls whenever SyncEvent is signalled, and which TThread::WaitFor calls while the main
// thread waits. Calls are queued on behalf of a receiver (the thread, or any object, or none) so that
// RemoveQueuedEvents can drop the receiver's pending calls before it dies.

#include "RTL.Delegates.h"
#include "RTL.Exceptions.h"
#include "RTL.SyncObjs.h"

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

using TThreadID = Cardinal;
using TThreadProcedure = std::function<void()>;
using TThreadMethod = TDelegate<void()>;

RTL_DECLARE_EXCEPTION(EThread, Exception);

[[nodiscard]] TThreadID GetCurrentThreadId();
[[nodiscard]] TThreadID MainThreadID();
// The main thread's wake-up handle (see HandleToFd): signalled while calls wait in the main-thread queue.
[[nodiscard]] THandle SyncEvent();
// Runs the calls waiting for the main thread, after waiting up to Timeout ms for one to arrive; true
// when any ran. Raises EThread off the main thread. An exception from a queued call passes out of it;
// the calls behind it stay queued.
bool CheckSynchronize(Cardinal Timeout = 0);

// Thread priorities as the platform numbers them, mapped to Linux scheduling: idle is SCHED_IDLE, the
// others niceness 10, 5, 0, -5, -10, -20. Raising a priority needs the privilege to do so; without it
// SetThreadPriority returns false and the thread keeps its priority.
inline constexpr Integer THREAD_PRIORITY_IDLE = -15;
inline constexpr Integer THREAD_PRIORITY_LOWEST = -2;
inline constexpr Integer THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr Integer THREAD_PRIORITY_NORMAL = 0;
inline constexpr Integer THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr Integer THREAD_PRIORITY_HIGHEST = 2;
inline constexpr Integer THREAD_PRIORITY_TIME_CRITICAL = 15;

// The calling thread, as a pseudo handle that only the priority functions accept.
[[nodiscard]] THandle GetCurrentThread();
bool SetThreadPriority(THandle Thread, Integer Priority);
[[nodiscard]] Integer GetThreadPriority(THandle Thread);

enum class TThreadPriority : uint8_t
{
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical
};

class TThread : public TObject
{
    RTL_CLASS(TThread, TObject)
public:
    explicit TThread(bool CreateSuspended = false);
    ~TThread() override;

    void AfterConstruction() override;
    // Terminates and waits for a thread that runs (not for one that never started).
    void BeforeDestruction() override;

    // Starts a thread created suspended; raises EThread when it was started before.
    void Start();
    // Sets Terminated; Execute is expected to test it and return.
    void Terminate();
    // Waits until Execute has returned and gives ReturnValue. On the main thread it keeps running the
    // main-thread queue while it waits.
    Integer WaitFor();

    [[nodiscard]] bool GetFreeOnTerminate() const { return FFreeOnTerminate; }
    void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
    [[nodiscard]] bool Finished() const { return FFinished; }
    [[nodiscard]] bool Suspended() const { return !FStarted; }
    [[nodiscard]] TThreadID ThreadID() const { return FThreadID; }
    // Signalled when the thread has finished; waitable with WaitForSingleObject.
    [[nodiscard]] THandle Handle() const { return FFinishedEvent.Handle(); }
    [[nodiscard]] Integer ReturnValue() const { return FReturnValue; }
    // What escaped Execute, or nothing.
    [[nodiscard]] std::exception_ptr FatalException() const { return FFatalException; }
    [[nodiscard]] TThreadPriority GetPriority() const { return FPriority; }
    void SetPriority(TThreadPriority Value);
    // Runs on the main thread (through Synchronize) after Execute; set it before the thread starts.
    [[nodiscard]] TNotifyEvent GetOnTerminate() const { return FOnTerminate; }
    void SetOnTerminate(TNotifyEvent Value) { FOnTerminate = Value; }

    // The main-thread queue (see the file comment). Synchronize re-raises in the caller what the call
    // raised. Queue runs the call at once when the caller is the main thread; ForceQueue never does.
    static void Synchronize(TObject* Receiver, const TThreadProcedure& Proc);
    static void Synchronize(TObject* Receiver, TThreadMethod Method);
    static void Queue(TObject* Receiver, TThreadProcedure Proc);
    static void Queue(TObject* Receiver, TThreadMethod Method);
    static void ForceQueue(TObject* Receiver, TThreadProcedure Proc);
    static void ForceQueue(TObject* Receiver, TThreadMethod Method);
    // Drop the queued (not the synchronized) calls that have not run yet: those of Receiver, or those
    // of Method (the same object and member function).
    static void RemoveQueuedEvents(TObject* Receiver);
    static void RemoveQueuedEvents(TThreadMethod Method);

    // The thread's name as debuggers and ps show it (at most 15 bytes of UTF-8 are kept).
    static void NameThreadForDebugging(UnicodeStringView Name);
    [[nodiscard]] static Integer ProcessorCount();
    [[nodiscard]] static Cardinal GetTickCount();

protected:
    virtual void Execute() = 0;
    // Runs in the thread after Execute, also when Execute raised; fires OnTerminate.
    virtual void DoTerminate();
    // Called by Terminate, in the terminating thread.
    virtual void TerminatedSet() {}
    [[nodiscard]] bool Terminated() const { return FTerminated; }
    void SetReturnValue(Integer Value) { FReturnValue = Value; }
    void Synchronize(const TThreadProcedure& Proc) { Synchronize(this, Proc); }
    void Synchronize(TThreadMethod Method) { Synchronize(this, Method); }
    void Queue(TThreadProcedure Proc) { Queue(this, std::move(Proc)); }
    void Queue(TThreadMethod Method) { Queue(this, Method); }

private:
    static void Run(TThread* Thread);

    std::thread FThread;
    TEvent FFinishedEvent;
    std::atomic<bool> FTerminated = false;
    std::atomic<bool> FFinished = false;
    std::atomic<bool> FFreeOnTerminate = false;
    bool FCreateSuspended;
    bool FStarted = false;
    std::atomic<TThreadID> FThreadID = 0;
    std::mutex FStartLock;
    std::atomic<Integer> FReturnValue = 0;
    TThreadPriority FPriority = TThreadPriority::tpNormal;
    std::exception_ptr FFatalException;
    TNotifyEvent FOnTerminate;
};
