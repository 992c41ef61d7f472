#pragma once

// The thread service: plug-in tasks on the thread pool (TZOLTaskDispatcher) or on the main thread, with
// the older task interfaces adapted to the current ones. An exception that escapes a plug-in's task goes
// to the core's plug-in exception handler.

#include "OVIX.API.Helpers.h"

#include "ZOL.Threading.Pool.h"

// A pool task that is also its plug-in's IOVIXTaskOwner: IsCanceled answers the task's canceled state
// (-1 canceled, 0 not).
class TOVIXCoreAsyncTask : public TImplements<TZOLTask, IOVIXTaskOwner>
{
    RTL_CLASS(TOVIXCoreAsyncTask, TZOLTask)
public:
    TOVIXCoreAsyncTask() = default;

    // IOVIXTaskOwner
    Integer IsCanceled() override;
};

class TOVIXCoreServiceThreads final
    : public TImplements<TInterfacedObjectEx, IOVIXServiceThreads, IOVIXDeprecatedServiceThreadPool,
                         IOVIXDeprecatedServiceSynchronizer>
{
    RTL_CLASS(TOVIXCoreServiceThreads, TInterfacedObjectEx)
public:
    TOVIXCoreServiceThreads() = default;
    // Drops the main-thread calls still queued.
    ~TOVIXCoreServiceThreads() override;

    // IOVIXServiceThreads. Handles are the pool's; Cancel and WaitFor serve the deprecated pool too.
    HRESULT ExecuteInMainThread(IOVIXTask* ATask, Integer AFlags) override;
    HRESULT ExecuteInThread(IOVIXTask* ATask, Int64* ATaskHandle) override;
    HRESULT Cancel(Int64 ATaskHandle, Integer AFlags) override;
    HRESULT WaitFor(Int64 ATaskHandle) override;
    // IOVIXDeprecatedServiceThreadPool
    HRESULT Execute(IOVIXDeprecatedTask* ATask, Int64* ATaskHandle) override;
    // IOVIXDeprecatedServiceSynchronizer
    HRESULT ExecuteInMainThread(IOVIXDeprecatedTask* ATask, bool AExecuteNow) override;

    // A plug-in task on a pool thread, with its priority.
    class TAsyncTask;
    // A plug-in task on the main thread, never canceled.
    class TSyncTask;
    // An old task as an IOVIXTask (with its IOVIXTaskPriority when it has one).
    class TDeprecatedTaskAdapter;
    // The current owner as an old one.
    class TDeprecatedTaskOwnerAdapter;
};
