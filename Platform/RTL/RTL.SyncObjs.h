#pragma once

// Synchronisation objects: events, waits on several of them, and the two read/write locks.
//
// An event is an eventfd, so that its handle can be waited for together with other file descriptors
// (a message loop polls the window connection and the main thread's wake-up handle this way). A
// handle carries the descriptor and whether a successful wait consumes the signal (auto reset).

#include "RTL.Objects.h"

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

class TEvent : public TObject
{
    RTL_CLASS(TEvent, TObject)
public:
    explicit TEvent(bool ManualReset = true, bool InitialState = false);
    ~TEvent() override;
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

// The platform's read/write synchronizer: BeginWrite returns false when another writer held the lock
// between the call and the moment it was granted.
struct IReadWriteSync : public IInterface
{
    RTL_INTERFACE(IReadWriteSync, IInterface, "{8FB7893B-30E6-42B0-9507-8139CED8EDA6}")
    virtual void BeginRead() = 0;
    virtual void EndRead() = 0;
    virtual bool BeginWrite() = 0;
    virtual void EndWrite() = 0;
};

// Readers and writers exclude each other; the holding thread may take it again in either mode.
class TSimpleRWSync : public TImplements<TInterfacedObject, IReadWriteSync>
{
    RTL_CLASS(TSimpleRWSync, TInterfacedObject)
public:
    TSimpleRWSync() = default;

    void BeginRead() override { FLock.lock(); }
    void EndRead() override { FLock.unlock(); }
    bool BeginWrite() override
    {
        FLock.lock();
        return true;
    }
    void EndWrite() override { FLock.unlock(); }

private:
    std::recursive_mutex FLock;
};

// Many readers or one writer; both modes are re-entrant, a writer may also read, and a reader may ask
// to write. A reader that asks to write lets other writers go first; BeginWrite then returns false
// (another writer changed the data since the call). Waiting writers hold back new readers.
class TMultiReadExclusiveWriteSynchronizer : public TImplements<TInterfacedObject, IReadWriteSync>
{
    RTL_CLASS(TMultiReadExclusiveWriteSynchronizer, TInterfacedObject)
public:
    TMultiReadExclusiveWriteSynchronizer() = default;

    void BeginRead() override;
    void EndRead() override;
    bool BeginWrite() override;
    void EndWrite() override;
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
