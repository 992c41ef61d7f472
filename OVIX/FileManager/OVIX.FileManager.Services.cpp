/*
 * Keeps count of a service's running tasks so that all can be canceled and awaited before the
 * service goes. A task enters its handle in the owner's list when built, delivers its result on
 * completion and leaves the list when destroyed. CancelAll drains that list, called from the
 * service's own end or by the message hook at shutdown.
 */
#include "OVIX.FileManager.Services.h"

#include "QUD.FileInfo.h"
#include "YUB.Editor.Tools.h"

#include "RTL.Format.h"

#include <mutex>
#include <thread>

RTL_DEFINE_CLASS(TOVIXAbstractExtraFileInfoTask);
RTL_DEFINE_CLASS(TOVIXAbstractExtraFileInfoServiceImpl);
RTL_DEFINE_CLASS(TOVIXExtraFileInfoRequestProxy);
RTL_DEFINE_CLASS(OVIXDetail::TExtraFileInfoMessageHandler);

// ---- TOVIXAbstractExtraFileInfoTask ----

TOVIXAbstractExtraFileInfoTask::TOVIXAbstractExtraFileInfoTask(TOVIXAbstractExtraFileInfoServiceImpl* AOwner)
    : FCreatedInMainThread(IsMainThread()), FOwner(AOwner), FOwnerReference(AOwner)
{
    FOwner->FTaskList->Add(GetHandle());
}

TOVIXAbstractExtraFileInfoTask::~TOVIXAbstractExtraFileInfoTask()
{
    // Must come before the reference is dropped: if that was the last one, the owner's CancelAll
    // would wait for this very task, and its destructor deletes the list.
    FOwner->FTaskList->Remove(GetHandle());
    FOwnerReference = nullptr;
}

void TOVIXAbstractExtraFileInfoTask::Complete()
{
    inherited::Complete();
    // The lambda uses this task, so the worker waits until the main thread has finished with it.
    if (FCreatedInMainThread)
        TZOLMainThread::RunProc([this] { Deliver(); }, true);
    else
        Deliver();
}

void TOVIXAbstractExtraFileInfoTask::NormalizeQuery(TQUDCustomFileInfo* AFileInfo)
{
    UnicodeString Title = AFileInfo->GetValue(qivTitle);
    UnicodeString Artist = AFileInfo->GetValue(qivArtist);
    TYUBMetaDataResolver::Process(Title, Artist);
    // "A;B" becomes "A"; without a semicolon find returns npos and the whole text stays.
    Artist = Artist.substr(0, Artist.find(u';'));
    AFileInfo->SetValue(qivTitle, TYUBMetaDataResolver::RemoveBrackets(Title));
    AFileInfo->SetValue(qivArtist, TYUBMetaDataResolver::RemoveBrackets(Artist));
}

// ---- TOVIXAbstractExtraFileInfoServiceImpl ----

TOVIXAbstractExtraFileInfoServiceImpl::TOVIXAbstractExtraFileInfoServiceImpl()
    : FTaskList(TZOLThreadListOf<TObjHandle>::Create())
{}

TOVIXAbstractExtraFileInfoServiceImpl::~TOVIXAbstractExtraFileInfoServiceImpl()
{
    delete FTaskList;
}

void TOVIXAbstractExtraFileInfoServiceImpl::BeforeDestruction()
{
    // Has to happen before the destructor, which deletes the list that ending tasks still use.
    inherited::BeforeDestruction();
    CancelAll();
}

bool TOVIXAbstractExtraFileInfoServiceImpl::CancelTask(TObjHandle AHandle, bool AWait)
{
    return TaskDispatcher().Cancel(AHandle, AWait);
}

bool TOVIXAbstractExtraFileInfoServiceImpl::WaitTask(TObjHandle AHandle)
{
    return TaskDispatcher().WaitFor(AHandle);
}

void TOVIXAbstractExtraFileInfoServiceImpl::CancelAll()
{
    // Set first, so that a walk over providers under way stops before its next one.
    FTerminating.store(true);
    {
        // The handles are copied and then canceled outside the lock, since a canceled task may
        // complete at once and remove itself from this list.
        const TZOLListOf<TObjHandle>* Tasks = FTaskList->LockList();
        std::vector<TObjHandle> Handles;
        for (TObjHandle Handle : *Tasks)
            Handles.push_back(Handle);
        FTaskList->UnlockList();
        for (TObjHandle Handle : Handles)
            (void)CancelTask(Handle, false);
    }
    // Each task leaves the list in its destructor, which runs right after its waiters are released.
    for (TObjHandle Handle = 0; FTaskList->TryGetItem(0, Handle);) {
        (void)WaitTask(Handle);
        // Until that destructor has run, index 0 can yield the same handle again, so the thread
        // steps aside before retrying.
        std::this_thread::yield();
    }
}

// ---- The message hook ----

void OVIXDetail::TExtraFileInfoMessageHandler::CoreMessage(Integer AMessage, Integer, void*, HRESULT&)
{
    if (AMessage != OVIXE_SHUTDOWN) return;
    // Held during CancelAll, so Detach cannot return while the owner is in use.
    std::shared_lock Lock(FLock);
    if (FOwner) FOwner->CancelAll();
}

void OVIXDetail::TExtraFileInfoMessageHandler::Attach()
{
    FDispatcher = TOVIXCore::GetInstance()->Dispatcher();
    (void)FDispatcher->Hook(this);
}

void OVIXDetail::TExtraFileInfoMessageHandler::Detach()
{
    {
        // Released before Unhook; a message arriving in between finds no owner and does nothing.
        std::unique_lock Lock(FLock);
        FOwner = nullptr;
    }
    if (FDispatcher) (void)FDispatcher->Unhook(this);
    FDispatcher = nullptr;
}

void OVIXDetail::ProviderFailed() noexcept
{
    TOVIXCore::HandlePluginException();
}

UnicodeString OVIXDetail::LineBreaksToList(const UnicodeString& AText)
{
    UnicodeString Result;
    Result.reserve(AText.size());
    for (size_t I = 0; I < AText.size(); ++I) {
        if (AText[I] == u'\r' || AText[I] == u'\n') {
            // Skips the LF of a pair, so "a\r\nb\n\nc" gives "a;b;;c": one separator per break,
            // empty lines included.
            if (AText[I] == u'\r' && I + 1 < AText.size() && AText[I + 1] == u'\n') ++I;
            Result += u';';
        } else
            Result += AText[I];
    }
    return Result;
}

// ---- TOVIXExtraFileInfoRequestProxy ----

void TOVIXExtraFileInfoRequestProxy::Cancel()
{
    // The exchange hands the handle to one caller, so concurrent calls cancel the task once; 0
    // means none is stored.
    if (const Int64 Handle = FTaskHandle.exchange(0)) (void)TaskDispatcher().Cancel(TObjHandle(Handle), false);
}
