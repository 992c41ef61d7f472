/*
 * Exercises the base classes behind services that look up extra file information: registering
 * providers, walking them, and running, canceling and delivering tasks. A fake service walks fake
 * providers that log each question, and a fake task waits at a gate so that a test can act while
 * it is running or queued. The test and the task communicate through a TState that must outlive
 * the task. Each fixture test gets a new service and finalizes the core at the end, but the task
 * dispatcher's limit has to be restored by the test that lowers it.
 */
#include "OVIX.FileManager.Services.h"

#include "QUD.FileInfo.h"

#include "RTL.Exceptions.h"
#include "RTL.Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

inline constexpr TGUID IID_IFakeProvider{"{9A7C2F10-5D2E-4B8C-9E61-3C0B7A1D4E52}"};

struct IFakeProvider : public IInterface
{
    RTL_INTERFACE(IFakeProvider, IInterface, IID_IFakeProvider)
    virtual Integer Category() = 0;
    virtual bool Ask() = 0;
};

// A provider that records the order it was asked in; it may accept or raise.
class TFakeProvider final : public TImplements<TInterfacedObject, IFakeProvider>
{
    RTL_CLASS_INLINE(TFakeProvider, TInterfacedObject)
public:
    TFakeProvider(UnicodeString AName, Integer ACategory, bool AAccepts, std::vector<UnicodeString>* ALog)
        : FName(std::move(AName)), FCategory(ACategory), FAccepts(AAccepts), FLog(ALog)
    {}
    Integer Category() override { return FCategory; }
    bool Ask() override
    {
        // Logged before the exception, so a provider that raises still shows up in the order of
        // calls.
        FLog->push_back(FName);
        if (Raises) throw Exception(u"provider failed");
        return FAccepts;
    }
    bool Raises = false;

private:
    UnicodeString FName;
    Integer FCategory;
    bool FAccepts;
    std::vector<UnicodeString>* FLog;
};

// Not a provider: the service must not take it.
class TOtherExtension final : public TInterfacedObject
{
    RTL_CLASS_INLINE(TOtherExtension, TInterfacedObject)
public:
    TOtherExtension() = default;
};

class TFakeService final : public TOVIXCustomExtraFileInfoServiceImpl<IFakeProvider>
{
    RTL_CLASS_INLINE(TFakeService, TOVIXCustomExtraFileInfoServiceImpl<IFakeProvider>)
public:
    TFakeService() = default;
    bool AskAll(Integer ACategory, TOVIXAbstractExtraFileInfoTask* ATask = nullptr)
    {
        // The walk ends at the first provider for which the callback returns true, and that
        // becomes the result. It is false when nobody accepts.
        return EnumProviders(ACategory, ATask, [](IFakeProvider* AProvider) { return AProvider->Ask(); });
    }

protected:
    Integer GetProviderCategory(IFakeProvider* AProvider) override { return AProvider->Category(); }
};

// A request: it waits at its gate (until released or, when told so, until canceled), asks the providers
// of category 1 and records where and how often it delivered.
class TFakeTask final : public TOVIXAbstractExtraFileInfoTask
{
    RTL_CLASS_INLINE(TFakeTask, TOVIXAbstractExtraFileInfoTask)
public:
    // Shared between the test's thread and the task's, hence the atomics. WaitForCancel is a plain
    // bool because it is set before the task is started and not changed afterwards.
    struct TState
    {
        std::atomic<bool> Gate{false};
        std::atomic<bool> Started{false};
        std::atomic<bool> Finished{false};
        std::atomic<Integer> Deliveries{0};
        std::atomic<bool> DeliveredOnMainThread{false};
        bool WaitForCancel = false;
    };
    TFakeTask(TFakeService* AOwner, TState* AState) : inherited(AOwner), FState(AState) {}

    void Execute() override
    {
        FState->Started = true;
        // Cancellation opens the gate only when WaitForCancel is set. Otherwise a canceled task
        // keeps waiting, which lets a test see that Cancel returned before the task ended.
        while (!FState->Gate && !(FState->WaitForCancel && IsCanceled()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Keeps the task busy for a while after it notices the cancellation. A Cancel that failed
        // to wait would then return with Finished still false.
        if (FState->WaitForCancel) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        (void)static_cast<TFakeService*>(Owner())->AskAll(1, this);
        FState->Finished = true;
    }

protected:
    void Deliver() override
    {
        FState->DeliveredOnMainThread = IsMainThread();
        // Counts instead of setting a flag, so that a second delivery is noticed.
        FState->Deliveries.fetch_add(1);
    }

private:
    TState* FState;
};

class TExtraFileInfoServiceTest : public testing::Test
{
protected:
    void SetUp() override { FService = TFakeService::Create(); }
    void TearDown() override
    {
        // The service is released while the core still exists, and only then is the core
        // finalized.
        FService = nullptr;
        TOVIXCore::Finalize();
    }

    TInterfacePtr<IFakeProvider> Add(UnicodeString AName, Integer ACategory, bool AAccepts)
    {
        // The provider writes to the fixture's log, so the order of calls covers all providers of
        // a test.
        TInterfacePtr<IFakeProvider> Provider(TFakeProvider::Create(std::move(AName), ACategory, AAccepts, &FLog));
        (void)FService->RegisterExtension(Provider.get());
        return Provider;
    }
    TObjHandle Run(TFakeTask::TState& AState)
    {
        return TaskDispatcher().Run(TFakeTask::Create(FService.get(), &AState));
    }
    static void WaitUntil(const std::atomic<bool>& AFlag)
    {
        while (!AFlag)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    TInterfacePtr<TFakeService> FService;
    std::vector<UnicodeString> FLog;
};

} // namespace

TEST_F(TExtraFileInfoServiceTest, TakesOnlyExtensionsOfItsType)
{
    EXPECT_FALSE(FService->HasProviders(1));
    TInterfacePtr<IInterface> Other(TOtherExtension::Create());
    // Registering a foreign object or nullptr reports success but adds nothing, as HasProviders
    // still finding no provider shows.
    EXPECT_EQ(FService->RegisterExtension(Other.get()), S_OK);
    EXPECT_EQ(FService->RegisterExtension(nullptr), S_OK);
    EXPECT_FALSE(FService->HasProviders(1));
    const TInterfacePtr<IFakeProvider> Provider = Add(u"A", 1, true);
    EXPECT_TRUE(FService->HasProviders(1));
    EXPECT_FALSE(FService->HasProviders(2));
    (void)FService->UnregisterExtension(Provider.get());
    EXPECT_FALSE(FService->HasProviders(1));
    // HasProviders goes by category alone and does not put the question to any provider.
    EXPECT_TRUE(FLog.empty());
}

TEST_F(TExtraFileInfoServiceTest, AsksTheLastRegisteredFirstUntilOneAccepts)
{
    const auto A = Add(u"A", 1, true);
    const auto B = Add(u"B", 1, false);
    const auto C = Add(u"C", 2, true);
    const auto D = Add(u"D", 1, true);
    // The latest registration is asked first. D accepts, so the walk stops there and neither B nor
    // A is reached.
    EXPECT_TRUE(FService->AskAll(1));
    EXPECT_EQ(FLog, (std::vector<UnicodeString>{u"D"}));

    FLog.clear();
    (void)FService->UnregisterExtension(D.get());
    EXPECT_TRUE(FService->AskAll(1));
    // Without D, B is asked and declines, then A accepts. C is passed over because its category is
    // 2.
    EXPECT_EQ(FLog, (std::vector<UnicodeString>{u"B", u"A"}));
}

TEST_F(TExtraFileInfoServiceTest, AProviderThatRaisesLosesOnlyItsTurn)
{
    const auto A = Add(u"A", 1, true);
    const auto B = Add(u"B", 1, true);
    static_cast<TFakeProvider*>(B.get())->Raises = true;
    // B raises after logging itself. The exception stays inside the walk, which goes on to A and
    // returns its acceptance.
    EXPECT_TRUE(FService->AskAll(1));
    EXPECT_EQ(FLog, (std::vector<UnicodeString>{u"B", u"A"}));
}

TEST_F(TExtraFileInfoServiceTest, AProviderMayUnregisterDuringTheWalk)
{
    TInterfacePtr<IFakeProvider> A = Add(u"A", 1, false);
    const auto B = Add(u"B", 1, false);
    EXPECT_FALSE(FService->EnumProviders(1, nullptr, [&](IFakeProvider* AProvider) {
        (void)FService->UnregisterExtension(A.get());
        // Drops the test's reference to A while the walk is still at B. A is asked afterwards all
        // the same, so the walk must hold its own list and references rather than read the live
        // registrations.
        A = nullptr;
        return AProvider->Ask();
    }));
    EXPECT_EQ(FLog, (std::vector<UnicodeString>{u"B", u"A"}));
    EXPECT_TRUE(FService->HasProviders(1));
}

TEST_F(TExtraFileInfoServiceTest, CancelWaitsOnlyWithFlagOne)
{
    TFakeTask::TState Waited;
    Waited.WaitForCancel = true;
    const TObjHandle WaitedHandle = Run(Waited);
    WaitUntil(Waited.Started);
    // With flag 1, Cancel returns only after the task has finished and delivered, so both can be
    // checked without a further wait.
    EXPECT_EQ(FService->Cancel(Int64(WaitedHandle), 1), S_OK);
    EXPECT_TRUE(Waited.Finished);
    EXPECT_EQ(Waited.Deliveries, 1);

    TFakeTask::TState NotWaited;
    const TObjHandle Handle = Run(NotWaited);
    WaitUntil(NotWaited.Started);
    // With flag 0, Cancel only marks the task. It is still held at its gate, so Finished must be
    // false here.
    EXPECT_EQ(FService->Cancel(Int64(Handle), 0), S_OK);
    EXPECT_FALSE(NotWaited.Finished);
    // The gate must be opened before the wait below, since this task does not end on cancellation
    // and WaitFor would otherwise block forever.
    NotWaited.Gate = true;
    (void)TaskDispatcher().WaitFor(Handle);
    EXPECT_TRUE(NotWaited.Finished);
}

TEST_F(TExtraFileInfoServiceTest, ATaskCanceledWhileQueuedDeliversOnce)
{
    TaskDispatcher().SetMaxActiveTasks(1);
    TFakeTask::TState Blocker;
    const TObjHandle BlockerHandle = Run(Blocker);
    // The blocker must hold the only slot before the second task is added, or that one could start
    // running.
    WaitUntil(Blocker.Started);
    TFakeTask::TState Queued;
    const TObjHandle QueuedHandle = Run(Queued);
    EXPECT_EQ(FService->Cancel(Int64(QueuedHandle), 0), S_OK);
    EXPECT_FALSE(Queued.Started);
    // A queued task is delivered by Cancel itself, without Execute having run, even with flag 0.
    EXPECT_EQ(Queued.Deliveries, 1);
    Blocker.Gate = true;
    (void)TaskDispatcher().WaitFor(BlockerHandle);
    TaskDispatcher().SetMaxActiveTasks(4 * TThread::ProcessorCount());
    // Checked again once the slot has been free, to show that the canceled task was not picked up
    // later.
    EXPECT_EQ(Queued.Deliveries, 1);
    EXPECT_EQ(Blocker.Deliveries, 1);
}

TEST_F(TExtraFileInfoServiceTest, DeliversInTheThreadThatAsked)
{
    TFakeTask::TState FromMain;
    // The gate is open from the start, so the task runs straight through and the thread of
    // delivery is the only thing under test.
    FromMain.Gate = true;
    (void)TaskDispatcher().WaitFor(Run(FromMain));
    EXPECT_TRUE(FromMain.DeliveredOnMainThread);

    TFakeTask::TState FromWorker;
    FromWorker.Gate = true;
    // Both the request and the wait happen on the worker thread, so the delivery must take place
    // there and not on the main thread.
    std::thread([&] { (void)TaskDispatcher().WaitFor(Run(FromWorker)); }).join();
    EXPECT_EQ(FromWorker.Deliveries, 1);
    EXPECT_FALSE(FromWorker.DeliveredOnMainThread);
}

TEST_F(TExtraFileInfoServiceTest, TheShutdownNoticeCancelsTasksAndStopsTheWalks)
{
    const auto A = Add(u"A", 1, true);
    TFakeTask::TState Running;
    Running.WaitForCancel = true;
    (void)Run(Running);
    WaitUntil(Running.Started);

    (void)TOVIXCore::GetInstance()->Dispatcher()->Send(OVIXE_SHUTDOWN, 0, nullptr);
    // Sending the notice returns only after the running task was canceled, finished and delivered.
    EXPECT_TRUE(FService->Terminating());
    EXPECT_TRUE(Running.Finished);
    EXPECT_EQ(Running.Deliveries, 1);
    // A would accept, but a terminating service no longer asks anyone. The empty log covers the
    // walk made by the canceled task as well.
    EXPECT_FALSE(FService->AskAll(1));
    EXPECT_TRUE(FLog.empty());
}

TEST_F(TExtraFileInfoServiceTest, ADestroyedServiceIsUnhooked)
{
    // The service is gone before the notice is sent, so the notice must not reach the destroyed
    // object. The new service created afterwards starts without the terminating state.
    FService = nullptr;
    (void)TOVIXCore::GetInstance()->Dispatcher()->Send(OVIXE_SHUTDOWN, 0, nullptr);
    FService = TFakeService::Create();
    EXPECT_FALSE(FService->Terminating());
}

TEST_F(TExtraFileInfoServiceTest, TheRequestProxyCancelsItsTaskOnce)
{
    TFakeTask::TState State;
    State.WaitForCancel = true;
    const TObjHandle Handle = Run(State);
    WaitUntil(State.Started);
    const TInterfacePtr<TOVIXExtraFileInfoRequestProxy> Proxy(TOVIXExtraFileInfoRequestProxy::Create());
    // Canceling before a handle is set has nothing to act on. The second Cancel reaches the task
    // and resets the handle to 0, so a further one would find no task.
    Proxy->Cancel();
    Proxy->SetTaskHandle(Int64(Handle));
    Proxy->Cancel();
    EXPECT_EQ(Proxy->TaskHandle(), 0);
    (void)TaskDispatcher().WaitFor(Handle);
    // The task waits for cancellation with its gate closed, so reaching this point already shows
    // that the proxy passed the cancel on.
    EXPECT_TRUE(State.Finished);
}

namespace {

// An interface that no service in these tests provides, which makes the lookup fail.
struct IMissingService : public IInterface
{
    RTL_INTERFACE(IMissingService, IInterface, "{2B6E4D1A-0C3F-4E8B-A7D9-5F1E2C3B4A60}")
};

class TMissingFrontEnd final : public TOVIXCustomExtraFileInfoService<IMissingService>
{
    RTL_CLASS_INLINE(TMissingFrontEnd, TOVIXCustomExtraFileInfoService<IMissingService>)
public:
    // Passes its own class to GetService, and the error message takes the name from that class and
    // not from the interface.
    static TInterfacePtr<IMissingService> Get() { return GetService<TMissingFrontEnd>(); }
};

} // namespace

TEST(TExtraFileInfoFrontEndTest, AMissingServiceIsNamedByTheFrontEnd)
{
    try {
        (void)TMissingFrontEnd::Get();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"The TMissingFrontEnd service is not available");
    }
    // This test has no fixture, so it finalizes the core itself.
    TOVIXCore::Finalize();
}

TEST(TExtraFileInfoTaskTest, NormalizeQueryKeepsTheFirstArtistAndNoBrackets)
{
    const std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    Info->SetValue(qivTitle, u"Song (feat. B) (Live) [Bonus]");
    Info->SetValue(qivArtist, u"A (US);C");
    // Works in place on the record. Bracketed parts of either kind are cut from the title, and "A
    // (US);C" is first reduced to "A (US)" and then to "A".
    TOVIXAbstractExtraFileInfoTask::NormalizeQuery(Info.get());
    EXPECT_EQ(Info->GetValue(qivTitle), u"Song");
    // The record trims what it is given.
    EXPECT_EQ(Info->GetValue(qivArtist), u"A");

    Info->SetValue(qivTitle, u"Rock `n` Roll ft. X");
    Info->SetValue(qivArtist, u"");
    TOVIXAbstractExtraFileInfoTask::NormalizeQuery(Info.get());
    EXPECT_EQ(Info->GetValue(qivTitle), u"Rock 'n' Roll");
    // With no artist given, the guest cut from the title takes its place: "ft. X" leaves the title
    // and X becomes the artist. Above, where an artist was present, the guest B was dropped.
    EXPECT_EQ(Info->GetValue(qivArtist), u"X");
}
