#pragma once

// Synchronisation objects: events, waits on several of them, and the two read/write locks.
//
// An event is an eventfd, so that its handle can be waited for together with other file descriptors
// (a message loop polls the window connection and the main thread's wake-up handle this way). A
// handle carries the descriptor and whether a successful wait consumes the signal (auto reset).

#include "RTL.Types.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

inline constexpr Cardinal INFINITE = 0xFFFFFFFF;
inline constexpr Cardinal WAIT_OBJECT_0 = 0;
inline constexpr Cardinal WAIT_TIMEOUT = 0x102;
inline constexpr Cardinal WAIT_FAILED = 0xFFFFFFFF;
inline constexpr THandle INVALID_HANDLE_VALUE = THandle(-1);

enum class TWaitResult : uint8_t
{
    wrSignaled,
    wrTimeout,
    wrAbandoned,
    wrError
};

class TEvent
{
public:
    explicit TEvent(bool ManualReset = true, bool InitialState = false);
    ~TEvent();
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    // A wait of an auto-reset event that returns wrSignaled has reset it.
    TWaitResult WaitFor(Cardinal Timeout = INFINITE);
    void SetEvent();
    void ResetEvent();
    [[nodiscard]] THandle Handle() const { return FHandle; }

private:
    THandle FHandle;
};

// The descriptor behind a handle, for poll().
[[nodiscard]] int HandleToFd(THandle Handle);

// Waits until one of Handles is signalled, one of Fds is readable, or Timeout milliseconds pass.
// Returns WAIT_OBJECT_0 + i for Handles[i], WAIT_OBJECT_0 + HandleCount + j for Fds[j], WAIT_TIMEOUT or
// WAIT_FAILED. Signalled handles win over readable descriptors, lower indices over higher ones.
[[nodiscard]] Cardinal WaitForObjectsAndFds(const THandle* Handles, Cardinal HandleCount, const int* Fds,
                                            Cardinal FdCount, Cardinal Timeout);
[[nodiscard]] Cardinal WaitForSingleObject(THandle Handle, Cardinal Timeout);

// Readers and writers exclude each other; the holding thread may take it again in either mode.
class TSimpleRWSync
{
public:
    void BeginRead() { FLock.lock(); }
    void EndRead() { FLock.unlock(); }
    bool BeginWrite()
    {
        FLock.lock();
        return true;
    }
    void EndWrite() { FLock.unlock(); }

private:
    std::recursive_mutex FLock;
};

// Many readers or one writer; both modes are re-entrant, a writer may also read, and a reader may ask
// to write. A reader that asks to write lets other writers go first; BeginWrite then returns false
// (another writer changed the data since the call). Waiting writers hold back new readers.
class TMultiReadExclusiveWriteSynchronizer
{
public:
    void BeginRead();
    void EndRead();
    bool BeginWrite();
    void EndWrite();
    // Incremented whenever a thread acquires the write lock from outside.
    [[nodiscard]] Cardinal RevisionLevel();

private:
    struct TReader
    {
        std::thread::id Thread;
        int Count;
        bool WaitingToWrite;
    };
    TReader* FindReader(std::thread::id Thread);
    bool ReadersBlock(std::thread::id Thread) const;

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<TReader> FReaders;
    std::thread::id FWriter;
    int FWriteCount = 0;
    int FWaitingWriters = 0;
    Cardinal FRevisionLevel = 0;
};
