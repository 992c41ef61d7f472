#include "RTL.ThreadPool.h"

#include "RTL.Exceptions.h"
#include "RTL.Threads.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct TWorkItem
{
    LPTHREAD_START_ROUTINE Function;
    void* Context;
};

class TThreadPool
{
public:
    // Never destroyed: workers may still run while the program exits.
    static TThreadPool& Instance()
    {
        static auto* Pool = new TThreadPool;
        return *Pool;
    }

    bool Queue(TWorkItem Item, bool LongFunction);
    Integer WorkerCount()
    {
        std::lock_guard Lock(FLock);
        return FWorkers;
    }

private:
    static constexpr Integer MaxWorkers = 512;
    static constexpr auto IdleTimeout = std::chrono::seconds(10);

    void Work();

    std::mutex FLock;
    std::condition_variable FWorkArrived;
    std::deque<TWorkItem> FItems;
    Integer FWorkers = 0;
    Integer FIdle = 0;
};

bool TThreadPool::Queue(TWorkItem Item, bool LongFunction)
{
    std::lock_guard Lock(FLock);
    FItems.push_back(Item);
    // Idle workers that have not yet taken an item are still counted idle, so each of them is claimed
    // by one item at most.
    if (Integer(FItems.size()) <= FIdle) {
        FWorkArrived.notify_one();
        return true;
    }
    Integer Limit = LongFunction ? MaxWorkers : TThread::ProcessorCount();
    if (FWorkers >= Limit) return true;
    try {
        std::thread([this] { Work(); }).detach();
        ++FWorkers;
    } catch (const std::system_error&) {
        // Without any worker the item would never run.
        if (FWorkers == 0) {
            FItems.pop_back();
            SetLastError(EAGAIN);
            return false;
        }
    }
    return true;
}

void TThreadPool::Work()
{
    // Items that change the priority get the worker's own back, which it inherited from its creator.
    const Integer Priority = GetThreadPriority(GetCurrentThread());
    std::unique_lock Lock(FLock);
    for (;;) {
        ++FIdle;
        bool HasWork = FWorkArrived.wait_for(Lock, IdleTimeout, [&] { return !FItems.empty(); });
        --FIdle;
        if (!HasWork) break;
        TWorkItem Item = FItems.front();
        FItems.pop_front();
        Lock.unlock();
        try {
            Item.Function(Item.Context);
        } catch (...) {
        }
        bool Restored = GetThreadPriority(GetCurrentThread()) == Priority ||
                        SetThreadPriority(GetCurrentThread(), Priority);
        Lock.lock();
        if (!Restored) break;
    }
    --FWorkers;
}

} // namespace

bool QueueUserWorkItem(LPTHREAD_START_ROUTINE Function, void* Context, Cardinal Flags)
{
    if (!Function) {
        SetLastError(EINVAL);
        return false;
    }
    return TThreadPool::Instance().Queue({Function, Context}, (Flags & WT_EXECUTELONGFUNCTION) != 0);
}

Integer ThreadPoolWorkerCount()
{
    return TThreadPool::Instance().WorkerCount();
}
