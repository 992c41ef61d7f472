#include "ZOL.Threading.h"

#include "ZOL.Log.h"

#include "UI.MessageQueue.h"

#include "RTL.Exceptions.h"
#include "RTL.Strings.h"

#include <exception>

namespace {

using TSynchronizeRecord = TZOLMainThread::TSynchronizeRecord;

// The pending calls. The list is never freed, since other threads may still queue calls while the
// program exits; its finalizer drops what is pending then, without running it.
class TPendingCalls
{
public:
    static TZOLThreadListOf<TSynchronizeRecord*>& List()
    {
        static TPendingCalls Instance;
        return *Instance.FList;
    }

    TPendingCalls(const TPendingCalls&) = delete;
    TPendingCalls& operator=(const TPendingCalls&) = delete;

private:
    TPendingCalls() : FList(TZOLThreadListOf<TSynchronizeRecord*>::Create()) {}
    ~TPendingCalls()
    {
        // The queued ProcessQueue calls carry the list as their receiver.
        TThread::RemoveQueuedEvents(FList);
        TZOLListOf<TSynchronizeRecord*>* Records = FList->LockList();
        for (TSynchronizeRecord* Record : *Records)
            delete Record;
        Records->Clear();
        FList->UnlockList();
    }

    TZOLThreadListOf<TSynchronizeRecord*>* FList;
};

// Class start-up: the list exists before the first call.
[[maybe_unused]] const auto* const PendingCallsStarted = &TPendingCalls::List();

// Runs a record and frees it; what it raises goes to the log.
void Execute(std::unique_ptr<TSynchronizeRecord> ARecord)
{
    try {
        if (ARecord->Method) ARecord->Method();
        if (ARecord->Proc) ARecord->Proc();
    } catch (...) {
        ZOLDetail::LogCurrentException(u"App", u"TZOLMainThread");
    }
}

// Takes the first pending record out, or nothing.
std::unique_ptr<TSynchronizeRecord> TakeFirst()
{
    TZOLThreadListOf<TSynchronizeRecord*>& Pending = TPendingCalls::List();
    TZOLListOf<TSynchronizeRecord*>* Records = Pending.LockList();
    TSynchronizeRecord* First = Records->Count() > 0 ? Records->ExtractAt(0) : nullptr;
    Pending.UnlockList();
    return std::unique_ptr<TSynchronizeRecord>(First);
}

// Frees the pending records that AMatch picks, from the last to the first.
template <class TMatch> void Withdraw(TMatch AMatch)
{
    TZOLThreadListOf<TSynchronizeRecord*>& Pending = TPendingCalls::List();
    TZOLListOf<TSynchronizeRecord*>* Records = Pending.LockList();
    for (Integer I = Records->Count() - 1; I >= 0; --I) {
        TSynchronizeRecord* Record = Records->Items(I);
        if (!AMatch(*Record)) continue;
        Records->Delete(I);
        delete Record;
    }
    Pending.UnlockList();
}

} // namespace

void TZOLMainThread::Run(std::unique_ptr<TSynchronizeRecord> ARecord, bool AWait)
{
    if (!AWait) {
        TZOLThreadListOf<TSynchronizeRecord*>& Pending = TPendingCalls::List();
        Pending.Add(ARecord.release());
        TThread::ForceQueue(&Pending, [] { ProcessQueue(); });
    } else if (IsMainThread()) {
        Execute(std::move(ARecord));
    } else {
        // Freed on the main thread, with what its closure holds.
        TSynchronizeRecord* Record = ARecord.release();
        TThread::Synchronize(nullptr, [Record] { Execute(std::unique_ptr<TSynchronizeRecord>(Record)); });
    }
}

void TZOLMainThread::RunMethod(TThreadMethod AMethod, bool AWait, TObject* AReceiver)
{
    Run(std::make_unique<TSynchronizeRecord>(TSynchronizeRecord{AMethod, nullptr, AReceiver}), AWait);
}

void TZOLMainThread::RunProc(TThreadProcedure AProc, bool AWait, TObject* AReceiver)
{
    Run(std::make_unique<TSynchronizeRecord>(TSynchronizeRecord{nullptr, std::move(AProc), AReceiver}),
        AWait);
}

void TZOLMainThread::Unsubscribe(TObject* AReceiver)
{
    Withdraw([&](const TSynchronizeRecord& R) { return R.Receiver == AReceiver; });
}

void TZOLMainThread::UnsubscribeMethod(TThreadMethod AMethod)
{
    Withdraw([&](const TSynchronizeRecord& R) { return R.Method && R.Method.Code() == AMethod.Code(); });
}

void TZOLMainThread::CheckSynchronize()
{
    if (!IsMainThread()) throw EInvalidArgument(UnicodeString(u"TZOLMainThread"));
    ::CheckSynchronize();
    ProcessQueue();
}

void TZOLMainThread::ProcessQueue()
{
    while (std::unique_ptr<TSynchronizeRecord> Record = TakeFirst())
        Execute(std::move(Record));
}

void TZOLMainThread::CallMethod(TThreadMethod AMethod, TZOLThreadCallMode AMode)
{
    if (!AMethod) return;
    if (AMode == TZOLThreadCallMode::tcmCurrentThread)
        AMethod();
    else
        RunMethod(AMethod, AMode == TZOLThreadCallMode::tcmMainThreadWait);
}

void ZOLDetail::ServeMainThread() noexcept
{
    try {
        TZOLMainThread::CheckSynchronize();
        // Peeking delivers the messages that other threads send.
        MSG Msg;
        PeekMessage(Msg, nullptr, 0, 0, PM_NOREMOVE);
    } catch (...) {
        LogCurrentException(u"App", u"TZOLMainThread");
    }
}

void ZOLDetail::LogCurrentException(UnicodeStringView ATag, UnicodeStringView AExtra) noexcept
{
    try {
        try {
            throw;
        } catch (const Exception& E) {
            zoLogException(zoGetLogFileName(), ATag, E, AExtra);
        } catch (const std::exception& E) {
            zoLogException(zoGetLogFileName(), ATag, Exception(UTF8ToString(E.what())), AExtra);
        } catch (...) {
            zoLogException(zoGetLogFileName(), ATag, Exception(UnicodeString(u"Unknown exception")), AExtra);
        }
    } catch (...) {
        // The log fails silently; so does its caller.
    }
}
