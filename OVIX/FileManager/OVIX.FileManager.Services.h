#pragma once

// The common machinery of the asynchronous extra-file-info services (album art, lyrics). A request runs
// as a task on the thread pool, which asks the service's providers in turn, the one registered last
// first, and delivers its result in the thread that made the request: on the main thread (the worker
// waiting) for requests made there, in the worker otherwise.
//
// Lifetime: a task holds a counted reference to its service for its whole life; the service's list of
// running tasks lets it cancel and wait for them all at the core's shutdown notice (message 8211) or at
// its own destruction, after which no provider is asked again.

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.Threads.h"

#include "ZOL.Threading.h"
#include "ZOL.Threading.Pool.h"

#include <atomic>
#include <functional>
#include <shared_mutex>
#include <vector>

class TQUDCustomFileInfo;
class TOVIXAbstractExtraFileInfoServiceImpl;

// ---- The task ----

class TOVIXAbstractExtraFileInfoTask : public TOVIXCoreAsyncTask
{
    RTL_CLASS(TOVIXAbstractExtraFileInfoTask, TOVIXCoreAsyncTask)
public:
    // Keeps a counted reference to AOwner and enters its handle in AOwner's task list.
    explicit TOVIXAbstractExtraFileInfoTask(TOVIXAbstractExtraFileInfoServiceImpl* AOwner);
    // Leaves the task list, then releases the owner.
    ~TOVIXAbstractExtraFileInfoTask() override;

    // The pool's completion, then Deliver: on the main thread, waiting for it, when the task was made
    // there; in the current thread otherwise. A task canceled while queued completes without running.
    void Complete() override;

    // Title and Artist ready for a search: featured artists and bonus marks moved out of the title, the
    // first artist only, bracketed parts removed from both.
    static void NormalizeQuery(TQUDCustomFileInfo* AFileInfo);

protected:
    // Hands the result to the requester.
    virtual void Deliver() = 0;

    [[nodiscard]] TOVIXAbstractExtraFileInfoServiceImpl* Owner() const noexcept { return FOwner; }
    [[nodiscard]] bool CreatedInMainThread() const noexcept { return FCreatedInMainThread; }

private:
    bool FCreatedInMainThread;
    TOVIXAbstractExtraFileInfoServiceImpl* FOwner;
    TInterfacePtr<IInterface> FOwnerReference;
};

// ---- The service base ----

class TOVIXAbstractExtraFileInfoServiceImpl : public TInterfacedObject
{
    RTL_CLASS(TOVIXAbstractExtraFileInfoServiceImpl, TInterfacedObject)
public:
    TOVIXAbstractExtraFileInfoServiceImpl();
    ~TOVIXAbstractExtraFileInfoServiceImpl() override;
    // Cancels and waits for the running tasks.
    void BeforeDestruction() override;

    // Takes a queued task out of the queue (it completes at once without running) or marks a running one
    // canceled; with AWait, waits for it without limit. False only when the wait failed.
    bool CancelTask(TObjHandle AHandle, bool AWait);
    // Starts a queued task at once and waits for it.
    bool WaitTask(TObjHandle AHandle);
    // From now on nothing new is started and no provider is asked; every task is canceled and waited for.
    void CancelAll();

    [[nodiscard]] bool Terminating() const noexcept { return FTerminating.load(); }

private:
    friend class TOVIXAbstractExtraFileInfoTask;

    TZOLThreadListOf<TObjHandle>* FTaskList;
    std::atomic<bool> FTerminating = false;
};

namespace OVIXDetail {

// The core's message hook of one service: message 8211 cancels the service's tasks. It refers to the
// service without holding it; the service detaches it when it goes, which waits for a call under way
// and unhooks it from the dispatcher it was hooked into.
class TExtraFileInfoMessageHandler final : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS(TExtraFileInfoMessageHandler, TInterfacedObject)
public:
    explicit TExtraFileInfoMessageHandler(TOVIXAbstractExtraFileInfoServiceImpl* AOwner) : FOwner(AOwner) {}

    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;
    // Hooks into the core's dispatcher.
    void Attach();
    void Detach();

private:
    std::shared_mutex FLock;
    TOVIXAbstractExtraFileInfoServiceImpl* FOwner;
    TInterfacePtr<IOVIXServiceMessageDispatcher> FDispatcher;
};

// Passes the exception being handled, which a provider raised, to the core's handler of plug-in errors.
void ProviderFailed() noexcept;
// A list setting typed with one entry per line: every line break (CR LF, CR, LF) becomes ";".
[[nodiscard]] UnicodeString LineBreaksToList(const UnicodeString& AText);

} // namespace OVIXDetail

// ---- The generic service over providers of interface type T ----

template <class T>
class TOVIXCustomExtraFileInfoServiceImpl
    : public TImplements<TOVIXAbstractExtraFileInfoServiceImpl, IOVIXServiceAttrExtendable>
{
    RTL_CLASS_INLINE(TOVIXCustomExtraFileInfoServiceImpl, TOVIXAbstractExtraFileInfoServiceImpl)
public:
    using TPredicate = std::function<bool(T* AProvider)>;
    using TMessageHandler = OVIXDetail::TExtraFileInfoMessageHandler;

    TOVIXCustomExtraFileInfoServiceImpl()
        : FInterfaceID(T::IID), FHasInterfaceID(T::IID != TGUID{}),
          FExtensions(TZOLThreadListOf<TInterfacePtr<T>>::CreateMultiReadExclusiveWrite())
    {
        FMessageHandler = TMessageHandler::Create(this);
        FMessageHandler->Attach();
    }
    ~TOVIXCustomExtraFileInfoServiceImpl() override
    {
        FMessageHandler->Detach();
        FMessageHandler = nullptr;
        delete FExtensions;
    }

    // IOVIXServiceAttrExtendable: only extensions that answer T are taken; always S_OK.
    HRESULT RegisterExtension(IInterface* AExtension) override
    {
        if (TInterfacePtr<T> Provider = AsProvider(AExtension)) FExtensions->Add(Provider);
        return S_OK;
    }
    HRESULT UnregisterExtension(IInterface* AExtension) override
    {
        if (TInterfacePtr<T> Provider = AsProvider(AExtension)) FExtensions->Remove(Provider);
        return S_OK;
    }

    // Flag 1 waits for the task; always S_OK.
    HRESULT Cancel(Int64 ATaskID, Integer AFlags)
    {
        (void)this->CancelTask(TObjHandle(ATaskID), (AFlags & 1) != 0);
        return S_OK;
    }
    [[nodiscard]] bool HasProviders(Integer ACategory)
    {
        return EnumProviders(ACategory, nullptr, [](T*) { return true; });
    }
    // Asks the providers of ACategory, the one registered last first, until APredicate accepts one. The
    // walk stops when the service terminates or ATask is canceled. It runs over the providers registered
    // when it began, so a provider may unregister meanwhile; an exception of a provider ends its turn.
    bool EnumProviders(Integer ACategory, TOVIXAbstractExtraFileInfoTask* ATask, const TPredicate& APredicate)
    {
        for (auto Provider = Snapshot(); !Provider.empty(); Provider.pop_back()) {
            if (this->Terminating() || (ATask && ATask->IsCanceled())) return false;
            try {
                if (GetProviderCategory(Provider.back().get()) == ACategory && APredicate(Provider.back().get()))
                    return true;
            } catch (...) {
                OVIXDetail::ProviderFailed();
            }
        }
        return false;
    }

    [[nodiscard]] const TGUID& InterfaceID() const noexcept { return FInterfaceID; }
    [[nodiscard]] bool HasInterfaceID() const noexcept { return FHasInterfaceID; }

protected:
    [[nodiscard]] virtual Integer GetProviderCategory(T* AProvider) = 0;

private:
    TInterfacePtr<T> AsProvider(IInterface* AExtension) const
    {
        TInterfacePtr<T> Provider;
        if (!AExtension) return Provider;
        if (!FHasInterfaceID) return TInterfacePtr<T>(static_cast<T*>(AExtension));
        if (AExtension->QueryInterface(FInterfaceID, reinterpret_cast<void**>(Provider.ReleaseAndGetAddressOf())) != S_OK)
            Provider = nullptr;
        return Provider;
    }
    std::vector<TInterfacePtr<T>> Snapshot()
    {
        const auto* List = FExtensions->LockListForRead();
        std::vector<TInterfacePtr<T>> Result;
        Result.reserve(size_t(List->Count()));
        for (const TInterfacePtr<T>& Provider : *List)
            Result.push_back(Provider);
        FExtensions->UnlockListForRead();
        return Result;
    }

    TInterfacePtr<TMessageHandler> FMessageHandler;
    TGUID FInterfaceID;
    bool FHasInterfaceID;
    TZOLThreadListOf<TInterfacePtr<T>>* FExtensions;
};

// ---- The front end ----

// Class-level access to the service implementation T; TSelf names the front end in its error.
template <class T> class TOVIXCustomExtraFileInfoService : public TObject
{
    RTL_CLASS_INLINE(TOVIXCustomExtraFileInfoService, TObject)
protected:
    // Raises "The %s service is not available" (the front end's class name) when the core has no T.
    template <class TSelf> [[nodiscard]] static TInterfacePtr<T> GetService()
    {
        TInterfacePtr<T> Service = TOVIXCore::GetInstance()->QueryService<T>();
        if (!Service) throw Exception(Format(u"The %s service is not available", {TSelf::StaticClass()->ClassName()}));
        return Service;
    }
};

// ---- The receivers' base ----

// The request interface of receivers: the requester stores the service's task identifier with
// SetTaskHandle and may Cancel.
struct IOVIXExtraFileInfoRequest : public IInterface
{
    RTL_INTERFACE(IOVIXExtraFileInfoRequest, IInterface, "{00000000-0000-0000-0000-000000000000}")
    virtual void Cancel() = 0;
    virtual void SetTaskHandle(Int64 AHandle) = 0;
};

class TOVIXExtraFileInfoRequestProxy : public TImplements<TInterfacedObject, IOVIXExtraFileInfoRequest>
{
    RTL_CLASS(TOVIXExtraFileInfoRequestProxy, TInterfacedObject)
public:
    TOVIXExtraFileInfoRequestProxy() = default;

    // Cancels the stored task without waiting, then forgets it. Receivers drop their callback first.
    void Cancel() override;
    void SetTaskHandle(Int64 AHandle) override { FTaskHandle.store(AHandle); }
    [[nodiscard]] Int64 TaskHandle() const noexcept { return FTaskHandle.load(); }

private:
    std::atomic<Int64> FTaskHandle = 0;
};
