#pragma once

// The synchronisation primitives of the program: the owner-aware recursive spin lock, events, the
// wait that keeps the main thread serving its queued calls, the thread bases, the fan-out of one
// procedure over the thread pool, and the wrappers that share a list or an object between threads.

#include "ZOL.Generics.Collections.h"

#include "RTL.Objects.h"
#include "RTL.SyncObjs.h"
#include "RTL.ThreadPool.h"
#include "RTL.Threads.h"

#include <atomic>
#include <memory>

// TZOLCriticalSection: a recursive spin lock that records its owner thread. It never blocks in the
// kernel except through Sleep, so it suits the short sections that every lock of the base library
// guards. Misuse raises EInvalidOpException and changes nothing. Free a section that may still be
// held with Free(): destroying it while held raises and keeps it alive.
class TZOLCriticalSection : public TObject
{
    RTL_CLASS(TZOLCriticalSection, TObject)
public:
    // AOwner and AName describe the lock to its creator only; the lock keeps neither.
    TZOLCriticalSection(TObject* AOwner, UnicodeStringView AName);

    void BeforeDestruction() override;

    void Enter()
    {
        const TThreadID Thread = GetCurrentThreadId();
        if (FOwner.load(std::memory_order_relaxed) == Thread) {
            ++FRecursionCount;
            return;
        }
        Acquire();
        if (FOwner.load(std::memory_order_relaxed) != 0) RaiseLockedBy();
        FOwner.store(Thread, std::memory_order_relaxed);
        ++FRecursionCount;
    }

    void Leave()
    {
        if (FOwner.load(std::memory_order_relaxed) != GetCurrentThreadId()) RaiseNotOwned();
        if (FRecursionCount < 1) RaiseNegativeRecursion();
        if (--FRecursionCount == 0) {
            FOwner.store(0, std::memory_order_relaxed);
            FLock.store(0, std::memory_order_release);
        }
    }

private:
    // Alternates attempts with Sleep(0) and Sleep(1) until the flag is taken.
    void Acquire();
    [[noreturn]] void RaiseLockedBy() const;
    [[noreturn]] void RaiseNotOwned() const;
    [[noreturn]] static void RaiseNegativeRecursion();

    std::atomic<Integer> FLock{0};
    // Written by the owner only; others read it for the consistency checks.
    std::atomic<TThreadID> FOwner{0};
    Integer FRecursionCount = 0;
};

// Holds a section for its scope: the Enter and the Leave in a finally step.
class TZOLSectionLock
{
public:
    explicit TZOLSectionLock(TZOLCriticalSection& ALock) : FLock(ALock) { FLock.Enter(); }
    ~TZOLSectionLock() { FLock.Leave(); }
    TZOLSectionLock(const TZOLSectionLock&) = delete;
    TZOLSectionLock& operator=(const TZOLSectionLock&) = delete;

private:
    TZOLCriticalSection& FLock;
};

[[nodiscard]] bool IsMainThread();

// Waits for a handle. Other threads just wait; the main thread waits in slices of at most 100 ms
// through the message loop's wait and runs the queued main-thread calls and the messages other threads
// send whenever they arrive, so that a worker that synchronizes with it cannot deadlock it; what those
// calls raise goes to the log under "App". They run inside the caller's wait: a caller that holds a
// lock must expect them to take other locks.
[[nodiscard]] TWaitResult zoWaitForObject(THandle AHandle, Cardinal ATimeout);

// Queues a long-running work item on the thread pool; raises EOSError when the pool refuses it.
void zoQueueWorkItem(LPTHREAD_START_ROUTINE AProc, void* AContext);

// An event on an owned handle.
class TZOLEvent : public TObject
{
    RTL_CLASS(TZOLEvent, TObject)
public:
    // Manual reset, not signalled.
    TZOLEvent();
    TZOLEvent(bool AManualReset, bool AInitialState);

    // Through zoWaitForObject: the main thread keeps serving its queued calls. True when signalled.
    bool WaitFor(Cardinal ATimeout);
    // A plain wait. True when signalled.
    bool WaitForNoSync(Cardinal ATimeout);
    void Signal() { FEvent.SetEvent(); }
    void Reset() { FEvent.ResetEvent(); }
    [[nodiscard]] THandle Handle() const { return FEvent.Handle(); }

private:
    TEvent FEvent;
};

// A thread that answers IInterface from its class's interface table without counting references.
class TZOLThread : public TImplements<TThread, IInterface>
{
    RTL_CLASS(TZOLThread, TThread)
public:
    using TImplements::TImplements;

    // Does nothing for a terminated thread; sets Terminated, and starts a thread that was created
    // suspended so that it can finish (Execute does not run for a terminated thread).
    virtual void Terminate();
    // Clears FreeOnTerminate and terminates before the thread is waited for, so that destroying a
    // suspended or paused thread never waits forever.
    void BeforeDestruction() override;

    // The 32-bit millisecond tick count; differences are taken modulo 2^32, which covers its wrap.
    [[nodiscard]] static Cardinal GetTickCount();
    // Timeout ms have passed since AStartTime; never for a Timeout of 0 or INFINITE.
    [[nodiscard]] static bool IsTimeout(Cardinal AStartTime, Cardinal ATimeout);
    // APeriod ms have passed since AStartTime, which then becomes the current tick; never for a period
    // of 0 or INFINITE. The form with ANow takes the current tick given.
    static bool IsPeriodElapsed(Cardinal& AStartTime, Cardinal APeriod);
    static bool IsPeriodElapsed(Cardinal& AStartTime, Cardinal APeriod, Cardinal ANow);
};

// A thread whose Execute loop parks in WaitForUnpause while it is paused. Terminating (and so
// destroying) it always unpauses it.
class TZOLPauseableThread : public TZOLThread
{
    RTL_CLASS(TZOLPauseableThread, TZOLThread)
public:
    explicit TZOLPauseableThread(bool ACreateSuspended);
    ~TZOLPauseableThread() override;

    void Terminate() override;
    virtual void SetPaused(bool APaused);

protected:
    // False at once when terminated; else waits up to ATimeout for the thread to be unpaused. Execute
    // calls it at the end of each pass of its loop.
    bool WaitForUnpause(Cardinal ATimeout);

private:
    TZOLEvent* FRunning;
};

// Runs a procedure over a small array on the thread pool and waits for all of it.
class TZOLMultithreadedOperation
{
public:
    using TProc = void (*)(void* AItem);

    TZOLMultithreadedOperation() = delete;

    // Runs AProc(AItems[i]) for every item and returns when all have finished; one item runs in the
    // calling thread. One operation runs at a time in the process; a second caller waits. The first
    // exception that AProc raised is raised again here once every item has finished.
    static void Run(void* const* AItems, Integer ACount, TProc AProc);
};

// ---- Main-thread calls ----

// Where a call runs: in the calling thread, on the main thread with the caller waiting, or queued to
// the main thread without waiting.
enum class TZOLThreadCallMode : Byte
{
    tcmCurrentThread,
    tcmMainThreadWait,
    tcmMainThreadQueue
};

// Hands calls to the main thread. A call waits in the main thread's queue until the message loop, or a
// main-thread wait (zoWaitForObject), runs it; calls queued without waiting run in the order they were
// queued, never inside the caller, also when the caller is the main thread. A call is made on behalf of
// a receiver, or none: a receiver withdraws its pending calls with Unsubscribe before it is freed.
// What a call raises is written to the application log under "App" and goes no further.
class TZOLMainThread
{
public:
    // Exactly one of Method and Proc is set.
    struct TSynchronizeRecord
    {
        TThreadMethod Method;
        TThreadProcedure Proc;
        TObject* Receiver = nullptr;
    };

    TZOLMainThread() = delete;

    // AWait: on the main thread the call runs at once; another thread blocks until it has run.
    static void Run(std::unique_ptr<TSynchronizeRecord> ARecord, bool AWait);
    static void RunMethod(TThreadMethod AMethod, bool AWait, TObject* AReceiver = nullptr);
    static void RunProc(TThreadProcedure AProc, bool AWait, TObject* AReceiver = nullptr);
    static void RunProc(TThreadProcedure AProc) { RunProc(std::move(AProc), true); }
    static void RunPostponed(TThreadMethod AMethod, TObject* AReceiver = nullptr)
    {
        RunMethod(AMethod, false, AReceiver);
    }
    static void RunPostponedProc(TThreadProcedure AProc, TObject* AReceiver = nullptr)
    {
        RunProc(std::move(AProc), false, AReceiver);
    }

    // Drops the pending calls of AReceiver, or those of AMethod's member function on any object. A call
    // already taken out to run is no longer affected.
    static void Unsubscribe(TObject* AReceiver);
    static void UnsubscribeMethod(TThreadMethod AMethod);

    // On the main thread only (else EInvalidArgument "TZOLMainThread"): runs the run-time layer's
    // main-thread queue, then ProcessQueue. Exceptions of the run-time layer's own calls pass out.
    static void CheckSynchronize();
    // Runs the pending calls until none is left.
    static void ProcessQueue();

    // Nothing for an unassigned method; tcmCurrentThread calls it at once, the other modes on the main
    // thread (waiting for tcmMainThreadWait). The Boolean form: the main thread and wait, or here.
    static void CallMethod(TThreadMethod AMethod, TZOLThreadCallMode AMode);
    static void CallMethod(TThreadMethod AMethod, bool AInMainThread)
    {
        CallMethod(AMethod, AInMainThread ? TZOLThreadCallMode::tcmMainThreadWait
                                          : TZOLThreadCallMode::tcmCurrentThread);
    }
};

namespace ZOLDetail {

// Writes the exception being handled to the application log under ATag, with AExtra in front.
void LogCurrentException(UnicodeStringView ATag, UnicodeStringView AExtra) noexcept;
// On the main thread, inside a wait: runs the waiting main-thread calls and the messages that other
// threads send; what they raise goes to the log under "App".
void ServeMainThread() noexcept;

} // namespace ZOLDetail

// ---- Thread-safe wrappers ----

// A list shared between threads behind a read/write lock. Walk it between LockList (or LockListForRead)
// and the matching unlock; Add, Remove and TryGetItem take the lock themselves.
template <class T> class TZOLThreadListOf : public TObject
{
    RTL_CLASS_INLINE(TZOLThreadListOf, TObject)
public:
    // With the simple lock: readers and writers exclude each other; the holder may take it again.
    TZOLThreadListOf() : TZOLThreadListOf(TInterfacePtr<IReadWriteSync>(TSimpleRWSync::Create())) {}
    explicit TZOLThreadListOf(TInterfacePtr<IReadWriteSync> ALock)
        : FList(TZOLListOf<T>::Create()), FLock(std::move(ALock))
    {}
    // With many readers or one writer.
    [[nodiscard]] static TZOLThreadListOf* CreateMultiReadExclusiveWrite()
    {
        return Create(TInterfacePtr<IReadWriteSync>(TMultiReadExclusiveWriteSynchronizer::Create()));
    }
    ~TZOLThreadListOf() override { delete FList; }

    TZOLListOf<T>* LockList()
    {
        FLock->BeginWrite();
        return FList;
    }
    void UnlockList() { FLock->EndWrite(); }
    const TZOLListOf<T>* LockListForRead()
    {
        FLock->BeginRead();
        return FList;
    }
    void UnlockListForRead() { FLock->EndRead(); }

    void Add(const T& AItem)
    {
        TWriteLock Lock(*this);
        FList->Add(AItem);
    }
    // Removes the first occurrence; nothing when the item is absent.
    void Remove(const T& AItem)
    {
        TWriteLock Lock(*this);
        FList->Remove(AItem);
    }
    // False, with AItem the zero value, for an index outside the list.
    bool TryGetItem(Integer AIndex, T& AItem)
    {
        AItem = T();
        TReadLock Lock(*this);
        if (AIndex < 0 || AIndex >= FList->Count()) return false;
        AItem = FList->Items(AIndex);
        return true;
    }
    // A snapshot, stale as soon as it is read.
    [[nodiscard]] Integer Count()
    {
        TReadLock Lock(*this);
        return FList->Count();
    }

private:
    struct TWriteLock
    {
        explicit TWriteLock(TZOLThreadListOf& AOwner) : Owner(AOwner) { Owner.LockList(); }
        ~TWriteLock() { Owner.UnlockList(); }
        TZOLThreadListOf& Owner;
    };
    struct TReadLock
    {
        explicit TReadLock(TZOLThreadListOf& AOwner) : Owner(AOwner) { Owner.LockListForRead(); }
        ~TReadLock() { Owner.UnlockListForRead(); }
        TZOLThreadListOf& Owner;
    };

    TZOLListOf<T>* FList;
    TInterfacePtr<IReadWriteSync> FLock;
};

// One owned object shared between threads: use it between Lock and Unlock. The lock is recursive, so
// the holder may Lock again.
template <class T> class TZOLThreadObject : public TObject
{
    RTL_CLASS_INLINE(TZOLThreadObject, TObject)
public:
    // Takes AObject over.
    explicit TZOLThreadObject(T* AObject) : FObject(AObject) {}
    ~TZOLThreadObject() override { delete FObject; }

    T* Lock()
    {
        FLock.Enter();
        return FObject;
    }
    void Unlock() { FLock.Leave(); }

private:
    TZOLCriticalSection FLock{nullptr, u"TZOLThreadObject.Lock"};
    T* FObject;
};
