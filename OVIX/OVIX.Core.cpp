#include "OVIX.Core.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Strings.h"

#include "RTL.Exceptions.h"
#include "ZOL.UI.Application.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Shell.h"

#include <algorithm>
#include <array>

RTL_DEFINE_CLASS(TOVIXCore);

namespace {

TOVIXCore* GInstance = nullptr;
bool GInitialized = false;

struct TRestartRequest
{
    bool Requested = false;
    Byte Kind = 0; // 0 none, 1 plain restart, 2 restart with a reset profile
    UnicodeString Params;
} GRestart;

// Every generation of every core is unique, so a thread's answers never outlive their core.
std::atomic<uint64_t> GGenerations{0};

// ---- The per-thread answers of QueryInterface ----
//
// A thread keeps raw pointers to the interfaces the services answered, tagged with the generation of the
// service list. It uses them only inside a read section; a change of the list bumps the generation and
// then waits until every read section that began before has ended, so no thread touches an answer of a
// service that has left. Read sections are counted in stripes, one per thread, so that threads do not
// share a cache line.

struct alignas(64) TReadStripe
{
    std::atomic<Integer> Readers{0};
};
std::array<TReadStripe, 64> GReadStripes;
std::atomic<unsigned> GNextStripe{0};

TReadStripe& OwnStripe()
{
    thread_local TReadStripe& Stripe = GReadStripes[GNextStripe++ % GReadStripes.size()];
    return Stripe;
}

void WaitForReaders()
{
    for (TReadStripe& Stripe : GReadStripes)
        while (Stripe.Readers.load(std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
}

struct TAnswer
{
    HRESULT Result;
    IInterface* Intf;
};

struct TThreadAnswers
{
    uint64_t Generation = 0;
    std::unordered_map<TGUID, TAnswer, TGUIDHash> Answers;
};

TThreadAnswers& ThreadAnswers()
{
    thread_local TThreadAnswers Answers;
    return Answers;
}

void LogModuleException(UnicodeStringView AWhat) noexcept
{
    ZOLDetail::LogCurrentException(u"Core", AWhat);
}

} // namespace

struct TOVIXCore::TServiceEntry
{
    TInterfacePtr<IInterface> Service;
    std::atomic<bool> Removed{false};
};

// ---- The instance ----

TOVIXCore::TOVIXCore()
    : FServices(std::make_shared<const TServices>()), FServicesLock(this, u"Services"),
      FGeneration(++GGenerations)
{
    FDispatcher = TOVIXCoreMessageDispatcher::Create();
    FDispatcher->Hook(this);
}

TOVIXCore::~TOVIXCore()
{
    FDispatcher->Unhook(this);
    FStartHandlers.clear();
    FStopHandlers.clear();
    Changed();
    FServices.reset();
    FFactories.clear();
}

TOVIXCore* TOVIXCore::GetInstance()
{
    if (!GInstance) GInstance = TOVIXCore::Create();
    return GInstance;
}

void TOVIXCore::Initialize(bool)
{
    if (GInitialized) return;
    TOVIXCore* Core = GetInstance();
    Core->RegisterService(Core->FDispatcher.get());
    TOVIXAPIWrappers::Initialize(Core);
    for (const TOVIXCoreHandler& Handler : std::exchange(Core->FStartHandlers, {}))
        Handler();
    for (const TDeferredInitializer& Initializer : Core->FDeferredInitializers)
        Initializer.Init();
    GInitialized = true;
}

void TOVIXCore::Finalize()
{
    TOVIXCore* Core = std::exchange(GInstance, nullptr);
    if (!Core) return;
    if (GInitialized) {
        GInitialized = false;
        TOVIXAPIWrappers::Finalize();
        for (auto Initializer = Core->FDeferredInitializers.rbegin();
             Initializer != Core->FDeferredInitializers.rend(); ++Initializer)
            Initializer->Done();
        for (auto Handler = Core->FStopHandlers.rbegin(); Handler != Core->FStopHandlers.rend(); ++Handler)
            (*Handler)();
        Core->FStopHandlers.clear();
    }
    delete Core;
}

bool TOVIXCore::IsInitialized()
{
    return GInitialized;
}

// ---- Services and objects ----

void TOVIXCore::RegisterFactory(const TGUID& AIID, TOVIXCoreCreateObjectProc AProc)
{
    FFactories[AIID] = AProc;
}

std::shared_ptr<const TOVIXCore::TServices> TOVIXCore::Services() const
{
    TZOLSectionLock Lock(FServicesLock);
    return FServices;
}

void TOVIXCore::Changed()
{
    FGeneration.store(++GGenerations, std::memory_order_seq_cst);
    WaitForReaders();
}

HRESULT TOVIXCore::RegisterService(IInterface* AService)
{
    auto Entry = std::make_shared<TServiceEntry>();
    Entry->Service = AService;
    {
        TZOLSectionLock Lock(FServicesLock);
        auto Services = std::make_shared<TServices>(*FServices);
        Services->push_back(std::move(Entry));
        FServices = std::move(Services);
        Changed();
    }
    SystemNotification(OVIXServiceRegistered, AService);
    return S_OK;
}

HRESULT TOVIXCore::UnregisterService(IInterface* AService)
{
    {
        TZOLSectionLock Lock(FServicesLock);
        const auto Found = std::find_if(FServices->begin(), FServices->end(), [&](const auto& AEntry) {
            return AEntry->Service.get() == AService;
        });
        if (Found == FServices->end()) return E_HANDLE;
        (*Found)->Removed.store(true, std::memory_order_release);
        auto Services = std::make_shared<TServices>(*FServices);
        Services->erase(Services->begin() + (Found - FServices->begin()));
        FServices = std::move(Services);
        Changed();
    }
    SystemNotification(OVIXServiceUnregistered, AService);
    return S_OK;
}

HRESULT TOVIXCore::QueryServices(const TGUID& AIID, void** AObj)
{
    HRESULT Result = E_NOINTERFACE;
    for (const auto& Entry : *Services()) {
        if (Entry->Removed.load(std::memory_order_acquire)) continue;
        try {
            *AObj = nullptr;
            Result = Entry->Service->QueryInterface(AIID, AObj);
        } catch (...) {
            LogModuleException(u"Service");
            *AObj = nullptr;
            continue;
        }
        if (ApiSucceeded(Result)) return Result;
    }
    *AObj = nullptr;
    return Result;
}

HRESULT TOVIXCore::QueryInterface(const TGUID& AIID, void** AObj)
{
    const HRESULT Own = inherited::QueryInterface(AIID, AObj);
    if (Own != E_NOINTERFACE) return Own;

    TThreadAnswers& Thread = ThreadAnswers();
    TReadStripe& Stripe = OwnStripe();
    Stripe.Readers.fetch_add(1, std::memory_order_seq_cst);
    const uint64_t Generation = FGeneration.load(std::memory_order_seq_cst);
    if (Thread.Generation == Generation) {
        const auto Found = Thread.Answers.find(AIID);
        if (Found != Thread.Answers.end()) {
            if (Found->second.Intf) Found->second.Intf->_AddRef();
            *AObj = Found->second.Intf;
            Stripe.Readers.fetch_sub(1, std::memory_order_release);
            return Found->second.Result;
        }
    } else {
        Thread.Answers.clear();
        Thread.Generation = Generation;
    }
    Stripe.Readers.fetch_sub(1, std::memory_order_release);

    const HRESULT Result = QueryServices(AIID, AObj);
    // An answer found while the list changed may be stale: it is returned but not kept.
    if (FGeneration.load(std::memory_order_seq_cst) == Generation && Thread.Generation == Generation)
        Thread.Answers.emplace(AIID, TAnswer{Result, static_cast<IInterface*>(*AObj)});
    return Result;
}

TInterfacePtr<IInterface> TOVIXCore::QueryService(const TGUID& AIID)
{
    TInterfacePtr<IInterface> Result;
    (void)QueryInterface(AIID, Result.ReleaseAndGetAddressOf());
    return Result;
}

IOVIXServiceMessageDispatcher* TOVIXCore::Dispatcher() const
{
    return FDispatcher.get();
}

HRESULT TOVIXCore::CreateObject(const TGUID& AIID, void** AObj)
{
    *AObj = nullptr;
    const auto Factory = FFactories.find(AIID);
    if (Factory != FFactories.end()) {
        try {
            const TInterfacePtr<IInterface> Object = Factory->second();
            return Object ? Object->QueryInterface(AIID, AObj) : E_NOINTERFACE;
        } catch (...) {
            LogModuleException(u"Factory");
            *AObj = nullptr;
            return E_UNEXPECTED;
        }
    }
    HRESULT Result = E_NOINTERFACE;
    for (const auto& Entry : *Services()) {
        if (Entry->Removed.load(std::memory_order_acquire)) continue;
        try {
            TInterfacePtr<IOVIXServiceAttrObjects> Creator;
            if (!Supports(Entry->Service, Creator)) continue;
            Result = Creator->CreateObject(AIID, AObj);
        } catch (...) {
            LogModuleException(u"Service");
            *AObj = nullptr;
            continue;
        }
        if (ApiSucceeded(Result)) return Result;
    }
    return Result;
}

HRESULT TOVIXCore::GetPath(Integer, IOVIXString** AValue)
{
    *AValue = nullptr;
    return E_INVALIDARG;
}

template <class TStep> void TOVIXCore::ForEachExtendable(const TServices& AServices, TStep&& AStep)
{
    for (const auto& Entry : AServices) {
        if (Entry->Removed.load(std::memory_order_acquire)) continue;
        try {
            TInterfacePtr<IOVIXServiceAttrExtendable> Extendable;
            if (Supports(Entry->Service, Extendable)) AStep(*Extendable);
        } catch (...) {
            LogModuleException(u"Extension");
        }
    }
}

HRESULT TOVIXCore::RegisterExtension(const TGUID& AServiceIID, IInterface* AExtension)
{
    return ApiBarrier([&] {
        TInterfacePtr<IOVIXServiceAttrExtendable> Extendable;
        const TInterfacePtr<IInterface> Service = QueryService(AServiceIID);
        if (!Service || !Supports(Service, Extendable)) return E_NOINTERFACE;
        (void)Extendable->RegisterExtension(AExtension);
        return S_OK;
    });
}

HRESULT TOVIXCore::UnregisterExtension(IInterface* AExtension)
{
    ForEachExtendable(*Services(), [&](IOVIXServiceAttrExtendable& AService) {
        (void)AService.UnregisterExtension(AExtension);
        SystemNotification(OVIXExtensionUnregistered, AExtension);
    });
    return S_OK;
}

HRESULT TOVIXCore::UnregisterExtensionFrom(const TGUID& AServiceIID, IInterface* AExtension)
{
    const TInterfacePtr<IInterface> Service = QueryService(AServiceIID);
    if (!Service) return E_NOINTERFACE;
    TInterfacePtr<IOVIXServiceAttrExtendable> Extendable;
    if (!Supports(Service, Extendable)) return E_HANDLE;
    try {
        (void)Extendable->UnregisterExtension(AExtension);
    } catch (...) {
        LogModuleException(u"Extension");
    }
    SystemNotification(OVIXExtensionUnregistered, AExtension);
    return S_OK;
}

void TOVIXCore::SystemNotification(Integer AKind, IInterface* AData)
{
    for (const auto& Entry : *Services()) {
        if (Entry->Removed.load(std::memory_order_acquire)) continue;
        try {
            TInterfacePtr<IOVIXCoreSystemNotification> Listener;
            if (Supports(Entry->Service, Listener)) (void)Listener->Notify(AKind, AData);
        } catch (...) {
            LogModuleException(u"Notification");
        }
    }
}

// ---- Start and stop ----

void TOVIXCore::Subscribe(TOVIXCoreHandler AOnStart, TOVIXCoreHandler AOnStop)
{
    if (AOnStart) {
        if (GInitialized)
            AOnStart();
        else
            FStartHandlers.push_back(AOnStart);
    }
    if (AOnStop) FStopHandlers.push_back(AOnStop);
}

void TOVIXCore::Unsubscribe(TOVIXCoreHandler AOnStop)
{
    const auto Found = std::find(FStopHandlers.begin(), FStopHandlers.end(), AOnStop);
    if (Found == FStopHandlers.end()) return;
    FStopHandlers.erase(Found);
    if (GInitialized) AOnStop();
}

void TOVIXCore::RegisterDeferredInitializer(TOVIXCoreDeferredProc AInit, TOVIXCoreDeferredProc ADone)
{
    FDeferredInitializers.push_back({AInit, ADone});
    if (GInitialized) AInit();
}

void TOVIXCore::UnregisterDeferredInitializer(TOVIXCoreDeferredProc AInit, TOVIXCoreDeferredProc ADone)
{
    const auto Found =
        std::find_if(FDeferredInitializers.begin(), FDeferredInitializers.end(),
                     [&](const TDeferredInitializer& A) { return A.Init == AInit && A.Done == ADone; });
    if (Found == FDeferredInitializers.end()) return;
    FDeferredInitializers.erase(Found);
    if (GInitialized) ADone();
}

void TOVIXCore::Restart(const UnicodeString& AParams)
{
    if (!GInstance) return;
    GRestart.Params = AParams;
    GRestart.Requested = true;
    TZOLApplication::PostTerminate();
}

void TOVIXCore::RestartApp(bool AResetProfile)
{
    if (!GInstance) return;
    GRestart.Kind = AResetProfile ? 2 : 1;
    Restart(UnicodeString());
}

bool TOVIXCore::RunElevated(const UnicodeString& AParams)
{
    return ShellExecuteAsAdmin(zoSelfExeName(), Format(u"/%s %s", {u"skipuac", AParams}), true);
}

// ---- IOVIXMessageHook ----

void TOVIXCore::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult)
{
    if (AMessage == OVIXP_CORE_RESERVED && AParam1 == 0) AResult = WriteInt32Param(AParam2, 0);
}
