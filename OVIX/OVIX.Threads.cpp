#include "OVIX.Threads.h"

#include "OVIX.Core.h"

RTL_DEFINE_CLASS(TOVIXCoreAsyncTask);
RTL_DEFINE_CLASS(TOVIXCoreServiceThreads);

namespace {

constexpr Integer tfWait = 1;

Integer AsTaskBoolean(bool AValue)
{
    return AValue ? -1 : 0;
}

// The plug-in's Execute; what escapes it goes to the plug-in exception handler.
void RunPluginTask(IOVIXTask* ATask, IOVIXTaskOwner* AOwner) noexcept
{
    try {
        ATask->Execute(AOwner);
    } catch (...) {
        TOVIXCore::HandlePluginException(ATask, u"Task");
    }
}

} // namespace

// ---- TOVIXCoreAsyncTask ----

Integer TOVIXCoreAsyncTask::IsCanceled()
{
    return AsTaskBoolean(TZOLTask::IsCanceled());
}

// ---- Tasks of the service ----

class TOVIXCoreServiceThreads::TAsyncTask final : public TOVIXCoreAsyncTask
{
    RTL_CLASS_INLINE(TAsyncTask, TOVIXCoreAsyncTask)
public:
    explicit TAsyncTask(IOVIXTask* ATask) : FTask(ATask) {}

    void Execute() override { RunPluginTask(FTask.get(), this); }
    TZOLTaskPriority GetPriority() override
    {
        TInterfacePtr<IOVIXTaskPriority> Priority;
        if (!Supports(FTask.get(), Priority)) return TZOLTaskPriority::tpNormal;
        switch (Priority->GetPriority()) {
        case 1:
            return TZOLTaskPriority::tpLow;
        case 2:
            return TZOLTaskPriority::tpHigh;
        default:
            return TZOLTaskPriority::tpNormal;
        }
    }

private:
    TInterfacePtr<IOVIXTask> FTask;
};

class TOVIXCoreServiceThreads::TSyncTask final : public TImplements<TZOLUnknownObject, IOVIXTaskOwner>
{
    RTL_CLASS_INLINE(TSyncTask, TZOLUnknownObject)
public:
    TSyncTask() = default;
    Integer IsCanceled() override { return AsTaskBoolean(false); }
};

class TOVIXCoreServiceThreads::TDeprecatedTaskOwnerAdapter final
    : public TImplements<TInterfacedObject, IOVIXDeprecatedTaskOwner>
{
    RTL_CLASS_INLINE(TDeprecatedTaskOwnerAdapter, TInterfacedObject)
public:
    explicit TDeprecatedTaskOwnerAdapter(IOVIXTaskOwner* AOwner) : FOwner(AOwner) {}
    Integer IsCanceled() override { return FOwner ? FOwner->IsCanceled() : AsTaskBoolean(false); }

private:
    TInterfacePtr<IOVIXTaskOwner> FOwner;
};

class TOVIXCoreServiceThreads::TDeprecatedTaskAdapter final
    : public TImplements<TInterfacedObject, IOVIXTask, IOVIXTaskPriority>
{
    RTL_CLASS_INLINE(TDeprecatedTaskAdapter, TInterfacedObject)
public:
    explicit TDeprecatedTaskAdapter(IOVIXDeprecatedTask* ATask) : FTask(ATask)
    {
        (void)Supports(ATask, FPriority);
    }

    // IOVIXTaskPriority only when the old task has it.
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override
    {
        if (AIID == IOVIXTaskPriority::IID && !FPriority) {
            *AObj = nullptr;
            return E_NOINTERFACE;
        }
        return TImplements::QueryInterface(AIID, AObj);
    }
    void Execute(IOVIXTaskOwner* AOwner) override
    {
        const TInterfacePtr<IOVIXDeprecatedTaskOwner> Owner(TDeprecatedTaskOwnerAdapter::Create(AOwner));
        FTask->Execute(Owner.get());
    }
    Integer GetPriority() override { return FPriority->GetPriority(); }

private:
    TInterfacePtr<IOVIXDeprecatedTask> FTask;
    TInterfacePtr<IOVIXTaskPriority> FPriority;
};

// ---- TOVIXCoreServiceThreads ----

TOVIXCoreServiceThreads::~TOVIXCoreServiceThreads()
{
    TZOLMainThread::Unsubscribe(this);
}

HRESULT TOVIXCoreServiceThreads::ExecuteInMainThread(IOVIXTask* ATask, Integer AFlags)
{
    if (!ATask) return E_INVALIDARG;
    return ApiBarrier([&] {
        const TInterfacePtr<IOVIXTask> Task(ATask);
        TZOLMainThread::RunProc(
            [Task] {
                TSyncTask Owner;
                RunPluginTask(Task.get(), &Owner);
            },
            (AFlags & tfWait) != 0, this);
        return S_OK;
    });
}

HRESULT TOVIXCoreServiceThreads::ExecuteInThread(IOVIXTask* ATask, Int64* ATaskHandle)
{
    if (!ATask || !ATaskHandle) return E_INVALIDARG;
    return ApiBarrier([&] {
        *ATaskHandle = Int64(TaskDispatcher().Run(TAsyncTask::Create(ATask)));
        return S_OK;
    });
}

HRESULT TOVIXCoreServiceThreads::Cancel(Int64 ATaskHandle, Integer AFlags)
{
    return ApiBarrier([&] {
        return TaskDispatcher().Cancel(TObjHandle(ATaskHandle), (AFlags & tfWait) != 0) ? S_OK : E_INVALIDARG;
    });
}

HRESULT TOVIXCoreServiceThreads::WaitFor(Int64 ATaskHandle)
{
    return ApiBarrier(
        [&] { return TaskDispatcher().WaitFor(TObjHandle(ATaskHandle)) ? S_OK : E_INVALIDARG; });
}

HRESULT TOVIXCoreServiceThreads::Execute(IOVIXDeprecatedTask* ATask, Int64* ATaskHandle)
{
    if (!ATask) return E_INVALIDARG;
    const TInterfacePtr<IOVIXTask> Task(TDeprecatedTaskAdapter::Create(ATask));
    return ExecuteInThread(Task.get(), ATaskHandle);
}

HRESULT TOVIXCoreServiceThreads::ExecuteInMainThread(IOVIXDeprecatedTask* ATask, bool AExecuteNow)
{
    if (!ATask) return E_INVALIDARG;
    const TInterfacePtr<IOVIXTask> Task(TDeprecatedTaskAdapter::Create(ATask));
    return ExecuteInMainThread(Task.get(), AExecuteNow ? tfWait : 0);
}
