#include "RTL.SyncObjs.h"

#include "RTL.Exceptions.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <climits>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

RTL_REGISTER_CLASS(TEvent);
RTL_REGISTER_CLASS(TSimpleRWSync);
RTL_REGISTER_CLASS(TMultiReadExclusiveWriteSynchronizer);

#if defined(__SANITIZE_THREAD__)
#define RTL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RTL_THREAD_SANITIZER 1
#endif
#endif

#ifdef RTL_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* Address);
extern "C" void __tsan_release(void* Address);
#endif

namespace {

// ThreadSanitizer does not take a poll() that sees an eventfd readable as acquiring what the write that
// signalled it released; these tell it so. The counter is read and written with raw system calls, which
// it does not intercept: its descriptor model would take a waiter that closes the event as soon as it
// wakes for a race with the tail of the signalling write, which the kernel makes safe.
#ifdef RTL_THREAD_SANITIZER
void* SignalTag(int Fd)
{
    static char Tags[1024];
    return &Tags[unsigned(Fd) % sizeof(Tags)];
}
void AnnotateSignal(int Fd)
{
    __tsan_release(SignalTag(Fd));
}
void AnnotateWake(int Fd)
{
    __tsan_acquire(SignalTag(Fd));
}
#else
void AnnotateSignal(int) {}
void AnnotateWake(int) {}
#endif

constexpr THandle AutoResetFlag = THandle(1) << 62;

bool IsAutoReset(THandle Handle)
{
    return (Handle & AutoResetFlag) != 0;
}

// Takes the signal of an event; false when another waiter took it first.
bool ConsumeSignal(int Fd)
{
    uint64_t Count = 0;
    return syscall(SYS_read, Fd, &Count, sizeof(Count)) == sizeof(Count);
}

bool IsSignalled(THandle Handle)
{
    pollfd Entry{HandleToFd(Handle), POLLIN, 0};
    return poll(&Entry, 1, 0) == 1 && (Entry.revents & POLLIN) != 0;
}

class TDeadline
{
public:
    explicit TDeadline(Cardinal Timeout)
        : FInfinite(Timeout == INFINITE),
          FEnd(std::chrono::steady_clock::now() + std::chrono::milliseconds(FInfinite ? 0 : Timeout))
    {}
    // Milliseconds left for poll(): -1 for no limit, rounded up so that a wait never ends early.
    int Remaining() const
    {
        if (FInfinite) return -1;
        auto Left =
            std::chrono::ceil<std::chrono::milliseconds>(FEnd - std::chrono::steady_clock::now()).count();
        return int(std::clamp<decltype(Left)>(Left, 0, INT_MAX));
    }

private:
    bool FInfinite;
    std::chrono::steady_clock::time_point FEnd;
};

} // namespace

TEvent::TEvent(bool ManualReset, bool InitialState)
{
    int Fd = eventfd(InitialState ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (Fd < 0) RaiseLastOSError();
    FHandle = THandle(Fd) | (ManualReset ? 0 : AutoResetFlag);
}

TEvent::~TEvent()
{
    close(HandleToFd(FHandle));
}

TWaitResult TEvent::WaitFor(Cardinal Timeout)
{
    switch (WaitForSingleObject(FHandle, Timeout)) {
    case WAIT_OBJECT_0:
        return TWaitResult::wrSignaled;
    case WAIT_TIMEOUT:
        return TWaitResult::wrTimeout;
    default:
        return TWaitResult::wrError;
    }
}

void TEvent::SetEvent()
{
    uint64_t One = 1;
    // A waiter may free the event as soon as it is signalled: nothing of this object is read after the
    // signal's release annotation.
    const int Fd = HandleToFd(FHandle);
    AnnotateSignal(Fd);
    // Fails only when the counter is full, which keeps the event signalled.
    syscall(SYS_write, Fd, &One, sizeof(One));
}

void TEvent::ResetEvent()
{
    ConsumeSignal(HandleToFd(FHandle));
}

int HandleToFd(THandle Handle)
{
    return int(Handle & ~AutoResetFlag);
}

Cardinal WaitForObjectsAndFds(const THandle* Handles, Cardinal HandleCount, const int* Fds, Cardinal FdCount,
                              Cardinal Timeout)
{
    std::vector<pollfd> Entries;
    Entries.reserve(HandleCount + FdCount);
    for (Cardinal I = 0; I < HandleCount; ++I)
        Entries.push_back({HandleToFd(Handles[I]), POLLIN, 0});
    for (Cardinal I = 0; I < FdCount; ++I)
        Entries.push_back({Fds[I], POLLIN, 0});
    TDeadline Deadline(Timeout);
    for (;;) {
        int Ready = poll(Entries.data(), Entries.size(), Deadline.Remaining());
        if (Ready < 0 && errno != EINTR) return WAIT_FAILED;
        for (Cardinal I = 0; Ready > 0 && I < Entries.size(); ++I) {
            if ((Entries[I].revents & (POLLERR | POLLNVAL)) != 0) return WAIT_FAILED;
            if ((Entries[I].revents & (POLLIN | POLLHUP)) == 0) continue;
            // An auto-reset event whose signal another waiter took counts as not signalled.
            if (I < HandleCount && IsAutoReset(Handles[I]) && !ConsumeSignal(Entries[I].fd)) continue;
            if (I < HandleCount) AnnotateWake(Entries[I].fd);
            return WAIT_OBJECT_0 + I;
        }
        if (Deadline.Remaining() == 0) return WAIT_TIMEOUT;
    }
}

Cardinal WaitForSingleObject(THandle Handle, Cardinal Timeout)
{
    if (Timeout == 0 && !IsAutoReset(Handle)) {
        if (!IsSignalled(Handle)) return WAIT_TIMEOUT;
        AnnotateWake(HandleToFd(Handle));
        return WAIT_OBJECT_0;
    }
    return WaitForObjectsAndFds(&Handle, 1, nullptr, 0, Timeout);
}

// TMultiReadExclusiveWriteSynchronizer

TMultiReadExclusiveWriteSynchronizer::TReader*
TMultiReadExclusiveWriteSynchronizer::FindReader(std::thread::id Thread)
{
    auto It =
        std::find_if(FReaders.begin(), FReaders.end(), [&](const TReader& R) { return R.Thread == Thread; });
    return It == FReaders.end() ? nullptr : &*It;
}

bool TMultiReadExclusiveWriteSynchronizer::ReadersBlock(std::thread::id Thread) const
{
    // A reader waiting to write has stepped back, so two such readers cannot block each other.
    return std::any_of(FReaders.begin(), FReaders.end(),
                       [&](const TReader& R) { return R.Thread != Thread && !R.WaitingToWrite; });
}

void TMultiReadExclusiveWriteSynchronizer::BeginRead()
{
    std::unique_lock Lock(FMutex);
    auto Me = std::this_thread::get_id();
    if (TReader* Reader = FindReader(Me)) {
        ++Reader->Count;
        return;
    }
    if (FWriter != Me) FChanged.wait(Lock, [&] { return FWriteCount == 0 && FWaitingWriters == 0; });
    FReaders.push_back({Me, 1, false});
}

void TMultiReadExclusiveWriteSynchronizer::EndRead()
{
    std::lock_guard Lock(FMutex);
    TReader* Reader = FindReader(std::this_thread::get_id());
    assert(Reader && "EndRead without BeginRead");
    if (!Reader || --Reader->Count > 0) return;
    FReaders.erase(FReaders.begin() + (Reader - FReaders.data()));
    FChanged.notify_all();
}

bool TMultiReadExclusiveWriteSynchronizer::BeginWrite()
{
    std::unique_lock Lock(FMutex);
    auto Me = std::this_thread::get_id();
    if (FWriter == Me) {
        ++FWriteCount;
        return true;
    }
    Cardinal Seen = FRevisionLevel;
    ++FWaitingWriters;
    if (TReader* Reader = FindReader(Me)) Reader->WaitingToWrite = true;
    FChanged.wait(Lock, [&] { return FWriteCount == 0 && !ReadersBlock(Me); });
    --FWaitingWriters;
    if (TReader* Reader = FindReader(Me)) Reader->WaitingToWrite = false;
    FWriter = Me;
    FWriteCount = 1;
    return Seen == FRevisionLevel++;
}

void TMultiReadExclusiveWriteSynchronizer::EndWrite()
{
    std::lock_guard Lock(FMutex);
    assert(FWriter == std::this_thread::get_id() && "EndWrite without BeginWrite");
    if (--FWriteCount > 0) return;
    FWriter = {};
    FChanged.notify_all();
}

Cardinal TMultiReadExclusiveWriteSynchronizer::RevisionLevel()
{
    std::lock_guard Lock(FMutex);
    return FRevisionLevel;
}
