/*
 * Checks the core as a registry: finding services by IID, notices about registrations, extensions,
 * object factories, start and stop handlers, and lookups from several threads. TMockService plays
 * the services; it answers the IIDs it was given and logs the core's calls to GLog, so comparing
 * one list proves both which calls came and in what order. The tests share the process-wide core
 * and GLog, and for that reason SetUp empties the log. Many checks work without Initialize, since
 * services can be registered and found before the core starts.
 */
#include "OVIX.Core.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Strings.h"
#include "TestCoreFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Invented identifiers with no interface behind them; a mock answers them when they are in its
// set.
constexpr TGUID IID_ITestA{"{11111111-0000-0000-0000-000000000001}"};
constexpr TGUID IID_ITestB{"{11111111-0000-0000-0000-000000000002}"};

std::vector<std::string> GLog;

// A service that answers the identifiers it is given, logs what the core tells it, and can be told to
// run code or raise from a call.
class TMockService final : public TImplements<TInterfacedObject, IOVIXCoreSystemNotification,
                                              IOVIXServiceAttrExtendable, IOVIXServiceAttrObjects>
{
    RTL_CLASS_INLINE(TMockService, TInterfacedObject)
public:
    TMockService(std::string AName, std::set<TGUID> AAnswers)
        : Name(std::move(AName)), Answers(std::move(AAnswers))
    {}

    std::string Name;
    // Decides the attribute interfaces too: the class implements them, but a query for one that is
    // not listed is turned down.
    std::set<TGUID> Answers;
    // A failure by default. CreateObject hands out null whatever is set here, so a success code
    // would promise an object that isn't there.
    HRESULT CreateResult = E_FAIL;
    bool Raise = false;
    // Runs inside Notify, after the log entry, so it can call back into the core in the middle of
    // a round of notices.
    std::function<void(Integer)> OnNotify;

    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override
    {
        // Comes before the identifiers are looked at, so even a query for IInterface raises.
        if (Raise) throw Exception(u"broken module");
        if (AIID == IInterface::IID || Answers.count(AIID)) {
            // Interfaces the class really implements go to the inherited lookup, which returns the
            // pointer that fits each one.
            if (AIID == IOVIXCoreSystemNotification::IID || AIID == IOVIXServiceAttrExtendable::IID ||
                AIID == IOVIXServiceAttrObjects::IID)
                return inherited::QueryInterface(AIID, AObj);
            // For an invented IID the caller gets a counted reference that serves to identify the
            // mock.
            _AddRef();
            *AObj = static_cast<IOVIXCoreSystemNotification*>(this);
            return S_OK;
        }
        *AObj = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT Notify(Integer AKind, IInterface* AData) override
    {
        GLog.push_back(Name + " notified " + std::to_string(AKind) + " of " + NameOf(AData));
        if (OnNotify) OnNotify(AKind);
        return S_OK;
    }
    HRESULT RegisterExtension(IInterface* AExtension) override
    {
        GLog.push_back(Name + " takes " + NameOf(AExtension));
        // Fails on purpose, so a test can show that the core does not pass this result on.
        return E_FAIL;
    }
    HRESULT UnregisterExtension(IInterface* AExtension) override
    {
        GLog.push_back(Name + " drops " + NameOf(AExtension));
        return S_OK;
    }
    HRESULT CreateObject(const TGUID&, void** AObj) override
    {
        GLog.push_back(Name + " creates");
        *AObj = nullptr;
        return CreateResult;
    }

    // Converts through one fixed base, the same that QueryInterface uses for invented IIDs, so a
    // mock is registered and removed under the same pointer.
    IInterface* Self() { return static_cast<IOVIXCoreSystemNotification*>(this); }

    static std::string NameOf(IInterface* AIntf)
    {
        // The cast gives null for a null pointer and for an object that is not a mock, so both are
        // named with a question mark.
        auto* Service = dynamic_cast<TMockService*>(AIntf);
        return Service ? Service->Name : "?";
    }
};

TInterfacePtr<TMockService> Mock(std::string AName, std::set<TGUID> AAnswers = {})
{
    return TMockService::Create(std::move(AName), std::move(AAnswers));
}

const std::set<TGUID> Notified{IOVIXCoreSystemNotification::IID};
// Answers the notification interface as well, so such a mock logs extensions and notices alike.
const std::set<TGUID> Extendable{IOVIXServiceAttrExtendable::IID, IOVIXCoreSystemNotification::IID};

class CoreTest : public TTestCoreFolder
{
protected:
    void SetUp() override
    {
        TTestCoreFolder::SetUp();
        GLog.clear();
    }

    TOVIXCore& Core() { return *TOVIXCore::GetInstance(); }
    std::string Found(const TGUID& AIID) { return TMockService::NameOf(Core().QueryService(AIID).get()); }
};

} // namespace

TEST_F(CoreTest, DoesNotCountReferencesAndAnswersItsOwnInterfacesFirst)
{
    // The core is not reference counted, so both calls return a constant and releasing a pointer
    // to it never destroys it.
    EXPECT_EQ(Core()._AddRef(), -1);
    EXPECT_EQ(Core()._Release(), -1);
    EXPECT_EQ(Core().QueryService<IOVIXCore>().get(), static_cast<IOVIXCore*>(&Core()));
    EXPECT_TRUE(Core().QueryService<IOVIXMessageHook>());
    EXPECT_EQ(GetCore(), &Core());
}

TEST_F(CoreTest, FindsTheEarliestServiceThatAnswers)
{
    void* Obj = nullptr;
    EXPECT_EQ(Core().QueryInterface(IID_ITestA, &Obj), E_NOINTERFACE);
    const auto First = Mock("first", {IID_ITestA}), Second = Mock("second", {IID_ITestA, IID_ITestB});
    Core().RegisterService(First->Self());
    // This miss must not be remembered: the service registered next answers the same identifier
    // and has to be found.
    EXPECT_EQ(Found(IID_ITestB), "?") << "asked before the second came";
    Core().RegisterService(Second->Self());
    EXPECT_EQ(Found(IID_ITestA), "first");
    EXPECT_EQ(Found(IID_ITestB), "second");
    EXPECT_EQ(Core().UnregisterService(First->Self()), S_OK);
    // With the first gone, the next service in order of registration takes over; removing the
    // first again is an error, not a silent success.
    EXPECT_EQ(Found(IID_ITestA), "second");
    EXPECT_EQ(Core().UnregisterService(First->Self()), E_HANDLE);
}

TEST_F(CoreTest, ASilentOrBrokenServiceIsSkipped)
{
    const auto Broken = Mock("broken", {IID_ITestA}), Good = Mock("good", {IID_ITestA});
    Core().RegisterService(Broken->Self());
    Core().RegisterService(Good->Self());
    // The service breaks after it was registered, so both the registration of the next one and the
    // lookup have to get past its exception.
    Broken->Raise = true;
    Core().RegisterService(Mock("late")->Self());
    EXPECT_EQ(Found(IID_ITestA), "good");
}

TEST_F(CoreTest, NotifiesRegistrationsAndRemovals)
{
    const auto A = Mock("a", Notified), B = Mock("b", Notified);
    Core().RegisterService(A->Self());
    Core().RegisterService(B->Self());
    // Registering twice makes two entries, and one removal takes out one of them.
    Core().RegisterService(B->Self());
    EXPECT_EQ(Core().UnregisterService(B->Self()), S_OK);
    EXPECT_EQ(Core().UnregisterService(Mock("stranger")->Self()), E_HANDLE);
    // Kind 1 reports a registration and kind 2 a removal. The newcomer is already in the list when
    // notices go out, so a hears of itself, and b hears twice once it is registered twice. The
    // failed removal of a stranger sends nothing.
    const std::vector<std::string> Expected{"a notified 1 of a", "a notified 1 of b", "b notified 1 of b",
                                            "a notified 1 of b", "b notified 1 of b", "b notified 1 of b",
                                            // The second registration of b is still there.
                                            "a notified 2 of b", "b notified 2 of b"};
    EXPECT_EQ(GLog, Expected);
}

TEST_F(CoreTest, ServicesMayUnregisterThemselvesAndOthersDuringANotification)
{
    const auto A = Mock("a", Notified), B = Mock("b", Notified), C = Mock("c", Notified);
    Core().RegisterService(A->Self());
    Core().RegisterService(B->Self());
    Core().RegisterService(C->Self());
    GLog.clear();
    // The handler captures by reference, so the mock holds no counted reference to itself.
    A->OnNotify = [&](Integer AKind) {
        if (AKind == 1) {
            (void)Core().UnregisterService(A->Self());
            (void)Core().UnregisterService(B->Self());
        }
    };
    // The two removals run inside a's Notify, so their notices are logged before the round for d
    // goes on to c. d itself does not answer the notification interface and logs nothing.
    Core().RegisterService(Mock("d")->Self());
    const std::vector<std::string> Expected{"a notified 1 of d",
                                            // The removals' own notices go to those still registered.
                                            "b notified 2 of a", "c notified 2 of a", "c notified 2 of b",
                                            // b was removed before the walk reached it.
                                            "c notified 1 of d"};
    EXPECT_EQ(GLog, Expected);
}

TEST_F(CoreTest, CreatesObjectsByFactoryElseThroughServices)
{
    const auto Creator = Mock("creator", {IOVIXServiceAttrObjects::IID});
    Creator->CreateResult = E_ACCESSDENIED;
    Core().RegisterService(Creator->Self());
    void* Obj = reinterpret_cast<void*>(1);
    // Without a factory the creating service is asked, and its own error code comes back
    // unchanged. Obj began as a bogus address, so null here was really written.
    EXPECT_EQ(Core().CreateObject(IOVIXString::IID, &Obj), E_ACCESSDENIED);
    EXPECT_EQ(Obj, nullptr);
    EXPECT_EQ(GLog, std::vector<std::string>{"creator creates"});

    GLog.clear();
    // A factory is asked before the services: the log, emptied above, stays empty to the end, so
    // the creator is not called again.
    Core().RegisterFactory(IOVIXString::IID,
                           [] { return TInterfacePtr<IInterface>(CreateOVIXString(u"made")); });
    EXPECT_EQ(Core().CreateObject(IOVIXString::IID, &Obj), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(static_cast<IOVIXString*>(Obj)).get()),
              u"made");
    // A factory whose object lacks the interface does not fall through to the services.
    Core().RegisterCreateObjectProc(IOVIXString::IID,
                                    [] { return TInterfacePtr<IInterface>(TInterfacedObject::Create()); });
    EXPECT_EQ(Core().CreateObject(IOVIXString::IID, &Obj), E_NOINTERFACE);
    // A later registration replaces the earlier one for the same identifier. A factory that
    // returns null gives the same error as one with an unsuitable object.
    Core().RegisterFactory(IOVIXString::IID, [] { return TInterfacePtr<IInterface>(); });
    EXPECT_EQ(Core().CreateObject(IOVIXString::IID, &Obj), E_NOINTERFACE);
    EXPECT_TRUE(GLog.empty());
}

TEST_F(CoreTest, HandsExtensionsToExtendableServices)
{
    const auto Plain = Mock("plain", {IID_ITestA}),
               Host = Mock("host", {IID_ITestB, IOVIXServiceAttrExtendable::IID});
    const auto Other = Mock("other", Extendable), Extension = Mock("ext", Notified);
    Core().RegisterService(Plain->Self());
    Core().RegisterService(Host->Self());
    Core().RegisterService(Other->Self());
    GLog.clear();

    EXPECT_EQ(Core().RegisterExtension(IID_ITestB, Extension->Self()), S_OK)
        << "the service's own result is ignored";
    // A service answers this identifier but takes no extensions, which counts as a missing
    // interface. Removing from the same service gives E_HANDLE, while an identifier that no
    // service answers gives E_NOINTERFACE.
    EXPECT_EQ(Core().RegisterExtension(IID_ITestA, Extension->Self()), E_NOINTERFACE);
    EXPECT_EQ(Core().UnregisterExtensionFrom(IID_ITestA, Extension->Self()), E_HANDLE);
    EXPECT_EQ(Core().UnregisterExtensionFrom(IID_ITestB, Extension->Self()), S_OK);
    EXPECT_EQ(Core().UnregisterExtensionFrom(IOVIXString::IID, Extension->Self()), E_NOINTERFACE);
    // Without an identifier the extension is taken from both extendable services, whether or not
    // they ever received it.
    EXPECT_EQ(Core().UnregisterExtension(Extension->Self()), S_OK);
    // Handing over an extension sends no notice, but each removal does: kind 3 goes out right
    // after the service dropped it. Just other logs the notice, since host does not answer the
    // notification interface and ext is not registered.
    const std::vector<std::string> Expected{
        "host takes ext",          "host drops ext",  "other notified 3 of ext", "host drops ext",
        "other notified 3 of ext", "other drops ext", "other notified 3 of ext"};
    EXPECT_EQ(GLog, Expected);
}

TEST_F(CoreTest, RunsStartAndStopHandlersInTheirOrder)
{
    struct TUnit : public TObject
    {
        std::string Name;
        void Start() { GLog.push_back(Name + " starts"); }
        void Stop() { GLog.push_back(Name + " stops"); }
    };
    TUnit A, B, Never;
    A.Name = "a";
    B.Name = "b";
    Never.Name = "never";
    Core().Subscribe(TOVIXCoreHandler(&A, &TUnit::Start), TOVIXCoreHandler(&A, &TUnit::Stop));
    Core().Subscribe(TOVIXCoreHandler(&B, &TUnit::Start), TOVIXCoreHandler(&B, &TUnit::Stop));
    EXPECT_TRUE(GLog.empty());
    TOVIXCore::Initialize(false);
    // Taking out a handler that was not put in yet leaves no trace in the log.
    Core().Unsubscribe(TOVIXCoreHandler(&Never, &TUnit::Stop));
    // The core is already running, so the start handler is called at once instead of waiting for
    // the next Initialize.
    Core().Subscribe(TOVIXCoreHandler(&Never, &TUnit::Start), {});
    Core().Unsubscribe(TOVIXCoreHandler(&A, &TUnit::Stop));
    TOVIXCore::Finalize();
    // A second Finalize must not call the stop handlers again, so the log ends with one entry for
    // each.
    TOVIXCore::Finalize();
    const std::vector<std::string> Expected{"a starts", "b starts", "never starts", "a stops", "b stops"};
    EXPECT_EQ(GLog, Expected);
}

namespace {
void DeferredInit()
{
    GLog.push_back("init");
}
void DeferredDone()
{
    GLog.push_back("done");
}
} // namespace

TEST_F(CoreTest, RunsDeferredInitializersWithTheCore)
{
    Core().RegisterDeferredInitializer(DeferredInit, DeferredDone);
    TOVIXCore::Initialize(false);
    // Removal while the core runs calls the done routine at once, and registering again calls init
    // at once. Finalize then accounts for the last done, so each init is paired with one done.
    Core().UnregisterDeferredInitializer(DeferredInit, DeferredDone);
    Core().RegisterDeferredInitializer(DeferredInit, DeferredDone);
    TOVIXCore::Finalize();
    EXPECT_EQ(GLog, (std::vector<std::string>{"init", "done", "init", "done"}));
}

TEST_F(CoreTest, InitializeHandsTheCoreToTheHelpersAndRegistersTheDispatcher)
{
    TOVIXCore::Initialize(false);
    EXPECT_TRUE(TOVIXCore::IsInitialized());
    EXPECT_EQ(CoreIntf(), static_cast<IOVIXCore*>(&Core()));
    TInterfacePtr<IOVIXServiceMessageDispatcher> Dispatcher;
    EXPECT_TRUE(GetService(Dispatcher));
    // The helper's lookup has to lead to the very object the core returns directly, not to a
    // second dispatcher.
    EXPECT_EQ(Dispatcher.get(), Core().Dispatcher());
    TOVIXCore::Finalize();
    EXPECT_FALSE(TOVIXCore::IsInitialized());
    EXPECT_FALSE(GetService(Dispatcher));
}

TEST_F(CoreTest, AnswersMessage4126WithZero)
{
    // Starts at 7, so the zero read afterwards was really written by the call.
    Integer Value = 7;
    EXPECT_EQ(SendCoreMessage(OVIXP_CORE_RESERVED, 0, &Value), S_OK);
    EXPECT_EQ(Value, 0);
    EXPECT_EQ(SendCoreMessage(OVIXP_CORE_RESERVED, 0, nullptr), E_INVALIDARG);
    // A first parameter other than 0 is reported as not implemented, unlike the null pointer
    // above, which is an invalid argument.
    EXPECT_EQ(SendCoreMessage(OVIXP_CORE_RESERVED, 1, &Value), E_NOTIMPL);
}

TEST_F(CoreTest, RunElevatedIsNotSupported)
{
    EXPECT_THROW((void)TOVIXCore::RunElevated(u"x"), EOSError);
}

TEST_F(CoreTest, LookupsOnManyThreadsFollowTheChangingList)
{
    const auto Stable = Mock("stable", {IID_ITestA}), Coming = Mock("coming", {IID_ITestB});
    // Registered before the readers start and left in place, so a lookup that misses it at any
    // moment counts as wrong.
    Core().RegisterService(Stable->Self());
    std::atomic<bool> Stop{false};
    std::atomic<int> Wrong{0};
    std::vector<std::thread> Readers;
    for (int T = 0; T < 4; ++T)
        Readers.emplace_back([&] {
            while (!Stop) {
                if (Found(IID_ITestA) != "stable") ++Wrong;
                const std::string B = Found(IID_ITestB);
                // This service comes and goes while the readers run, so found and not found are
                // both right; another name would mean a damaged lookup.
                if (B != "coming" && B != "?") ++Wrong;
            }
        });
    for (int I = 0; I < 200; ++I) {
        Core().RegisterService(Coming->Self());
        (void)Core().UnregisterService(Coming->Self());
    }
    // The readers use this function's variables by reference, so they have to be stopped and
    // joined before Wrong is judged and before the variables go out of scope.
    Stop = true;
    for (std::thread& Reader : Readers)
        Reader.join();
    EXPECT_EQ(Wrong, 0);
    // The last pass ended with a removal, so a lookup must no longer see the service.
    EXPECT_EQ(Found(IID_ITestB), "?");
}
