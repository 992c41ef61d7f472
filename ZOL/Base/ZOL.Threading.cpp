#include "ZOL.Threading.h"

#include "UI.MessageQueue.h"

#include "RTL.Clock.h"
#include "RTL.Exceptions.h"
#include "RTL.ThreadPool.h"

#include <algorithm>
#include <exception>

RTL_REGISTER_CLASS(TZOLCriticalSection);
RTL_REGISTER_CLASS(TZOLEvent);
RTL_REGISTER_CLASS(TZOLThread);
RTL_REGISTER_CLASS(TZOLPauseableThread);

namespace {

constexpr const char16_t* SSectionLockedBy = u"Section is locked by %d";
constexpr const char16_t* SSectionNotOwned = u"Section is not owned (%d)";
constexpr const char16_t* SSectionNegativeRecursion = u"Section.RecursionCount < 0";
constexpr const char16_t* SSectionDestroyLocked = u"Atempt to destroy locked section (%d)";

constexpr Cardinal MainThreadWaitSlice = 100;

} // namespace

// TZOLCriticalSection

TZOLCriticalSection::TZOLCriticalSection(TObject*, UnicodeStringView) {}

void TZOLCriticalSection::BeforeDestruction()
{
    if (const TThreadID Owner = FOwner.load(std::memory_order_relaxed))
        throw EInvalidOpException(SSectionDestroyLocked, {Integer(Owner)});
    inherited::BeforeDestruction();
}

void TZOLCriticalSection::Acquire()
{
    auto TryTake = [this] {
        Integer Free = 0;
        return FLock.compare_exchange_strong(Free, 1, std::memory_order_acquire);
    };
    for (;;) {
        if (TryTake()) return;
        Sleep(0);
        if (TryTake()) return;
        Sleep(1);
    }
}

void TZOLCriticalSection::RaiseLockedBy() const
{
    throw EInvalidOpException(SSectionLockedBy, {Integer(FOwner.load(std::memory_order_relaxed))});
}

void TZOLCriticalSection::RaiseNotOwned() const
{
    throw EInvalidOpException(SSectionNotOwned, {Integer(FOwner.load(std::memory_order_relaxed))});
}

void TZOLCriticalSection::RaiseNegativeRecursion()
{
    throw EInvalidOpException(UnicodeString(SSectionNegativeRecursion));
}

// Free routines

bool IsMainThread()
{
    return GetCurrentThreadId() == MainThreadID();
}

TWaitResult zoWaitForObject(THandle AHandle, Cardinal ATimeout)
{
    if (!IsMainThread()) {
        const Cardinal Result = WaitForSingleObject(AHandle, ATimeout);
        return Result == WAIT_OBJECT_0  ? TWaitResult::wrSignaled
               : Result == WAIT_TIMEOUT ? TWaitResult::wrTimeout
                                        : TWaitResult::wrError;
    }
    if (WaitForSingleObject(AHandle, 0) == WAIT_OBJECT_0) return TWaitResult::wrSignaled;
    const Cardinal Start = TZOLThread::GetTickCount();
    const THandle Handles[] = {AHandle, SyncEvent()};
    while (ATimeout > 0) {
        const Cardinal Slice = std::min(ATimeout, MainThreadWaitSlice);
        const Cardinal Result = MsgWaitForMultipleObjects(2, Handles, Slice, QS_SENDMESSAGE);
        if (Result == WAIT_OBJECT_0) return TWaitResult::wrSignaled;
        if (Result == WAIT_FAILED) return TWaitResult::wrError;
        // The main-thread queue, or a message sent by another thread.
        if (Result != WAIT_TIMEOUT) ZOLDetail::ServeMainThread();
        if (TZOLThread::IsTimeout(Start, ATimeout)) return TWaitResult::wrTimeout;
    }
    // A zero time-out on the main thread gives what it gives on any other thread.
    return TWaitResult::wrTimeout;
}

void zoQueueWorkItem(LPTHREAD_START_ROUTINE AProc, void* AContext)
{
    if (!QueueUserWorkItem(AProc, AContext, WT_EXECUTELONGFUNCTION)) RaiseLastOSError();
}

// TZOLEvent

TZOLEvent::TZOLEvent() : TZOLEvent(true, false) {}

TZOLEvent::TZOLEvent(bool AManualReset, bool AInitialState) : FEvent(AManualReset, AInitialState) {}

bool TZOLEvent::WaitFor(Cardinal ATimeout)
{
    return zoWaitForObject(FEvent.Handle(), ATimeout) == TWaitResult::wrSignaled;
}

bool TZOLEvent::WaitForNoSync(Cardinal ATimeout)
{
    return WaitForSingleObject(FEvent.Handle(), ATimeout) == WAIT_OBJECT_0;
}

// TZOLThread

void TZOLThread::Terminate()
{
    if (Terminated()) return;
    TThread::Terminate();
    if (Suspended()) Start();
}

void TZOLThread::BeforeDestruction()
{
    SetFreeOnTerminate(false);
    Terminate();
    inherited::BeforeDestruction();
}

Cardinal TZOLThread::GetTickCount()
{
    return ::GetTickCount();
}

bool TZOLThread::IsTimeout(Cardinal AStartTime, Cardinal ATimeout)
{
    return IsPeriodElapsed(AStartTime, ATimeout);
}

bool TZOLThread::IsPeriodElapsed(Cardinal& AStartTime, Cardinal APeriod)
{
    return IsPeriodElapsed(AStartTime, APeriod, GetTickCount());
}

bool TZOLThread::IsPeriodElapsed(Cardinal& AStartTime, Cardinal APeriod, Cardinal ANow)
{
    if (APeriod == 0 || APeriod == INFINITE || Cardinal(ANow - AStartTime) < APeriod) return false;
    AStartTime = ANow;
    return true;
}

// TZOLPauseableThread

TZOLPauseableThread::TZOLPauseableThread(bool ACreateSuspended)
    : TZOLThread(ACreateSuspended), FRunning(TZOLEvent::Create(true, true))
{}

TZOLPauseableThread::~TZOLPauseableThread()
{
    delete FRunning;
}

void TZOLPauseableThread::Terminate()
{
    SetPaused(false);
    TZOLThread::Terminate();
}

void TZOLPauseableThread::SetPaused(bool APaused)
{
    if (APaused)
        FRunning->Reset();
    else
        FRunning->Signal();
}

bool TZOLPauseableThread::WaitForUnpause(Cardinal ATimeout)
{
    return !Terminated() && FRunning->WaitFor(ATimeout);
}

// TZOLMultithreadedOperation

namespace {

// The one operation that runs at a time: its lock, its event (made on first use), the procedure and
// the items still running.
struct TMultithreadedOperationState
{
    TZOLCriticalSection Lock{nullptr, u"TZOLMultithreadedOperation.Lock"};
    TZOLEvent* Done = nullptr;
    TZOLMultithreadedOperation::TProc Proc = nullptr;
    std::atomic<Integer> Outstanding{0};
    std::exception_ptr FirstError;
    std::atomic_flag ErrorTaken;

    void Finish(Integer AItems)
    {
        if (Outstanding.fetch_sub(AItems) == AItems) Done->Signal();
    }
};

// Never destroyed: the worker that signals the end of the last operation may still be returning from
// the signal while the program exits.
TMultithreadedOperationState& OperationState()
{
    static auto* State = new TMultithreadedOperationState;
    return *State;
}

Cardinal RunOperationItem(void* AItem)
{
    TMultithreadedOperationState& State = OperationState();
    try {
        State.Proc(AItem);
    } catch (...) {
        if (!State.ErrorTaken.test_and_set()) State.FirstError = std::current_exception();
    }
    State.Finish(1);
    return 0;
}

} // namespace

void TZOLMultithreadedOperation::Run(void* const* AItems, Integer ACount, TProc AProc)
{
    if (ACount <= 0) return;
    TMultithreadedOperationState& State = OperationState();
    const TZOLSectionLock Lock(State.Lock);

    if (!State.Done) State.Done = TZOLEvent::Create();
    if (ACount == 1) {
        AProc(AItems[0]);
        return;
    }
    State.Proc = AProc;
    State.Outstanding = ACount;
    State.FirstError = nullptr;
    State.ErrorTaken.clear();
    State.Done->Reset();
    for (Integer I = 0; I < ACount; ++I) {
        try {
            zoQueueWorkItem(&RunOperationItem, AItems[I]);
        } catch (...) {
            // The items already queued still use the shared state: wait for them before raising.
            State.Finish(ACount - I);
            State.Done->WaitForNoSync(INFINITE);
            throw;
        }
    }
    State.Done->WaitForNoSync(INFINITE);
    if (State.FirstError) std::rethrow_exception(std::exchange(State.FirstError, nullptr));
}
