// The core's service lookup beside a hash map of the same interfaces: the last of 40 services and an
// unknown identifier, on one thread and on four (each thread asking for its own service); and a core
// message sent through five hooks on the main thread.

#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace {

constexpr int ServiceCount = 40;

TGUID ServiceIID(int AIndex)
{
    TGUID Result{"{5E4C1CE0-0000-0000-0000-000000000000}"};
    Result.D2 = Word(AIndex + 1);
    return Result;
}

const TGUID UnknownIID{"{5E4C1CE0-FFFF-0000-0000-000000000000}"};

// Answers its own identifier.
class TBenchService final : public TInterfacedObject
{
    RTL_CLASS_INLINE(TBenchService, TInterfacedObject)
public:
    explicit TBenchService(TGUID AIID) : FIID(AIID) {}
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override
    {
        if (AIID != FIID) return inherited::QueryInterface(AIID, AObj);
        _AddRef();
        *AObj = static_cast<IInterface*>(this);
        return S_OK;
    }

private:
    TGUID FIID;
};

struct TServices
{
    TServices()
    {
        for (int I = 0; I < ServiceCount; ++I) {
            Services.emplace_back(TBenchService::Create(ServiceIID(I)));
            TOVIXCore::GetInstance()->RegisterService(Services.back().get());
            Map.emplace(ServiceIID(I), Services.back().get());
        }
    }
    std::vector<TInterfacePtr<IInterface>> Services;
    std::unordered_map<TGUID, IInterface*, TGUIDHash> Map;
};

TServices& Services()
{
    static TServices Instance;
    return Instance;
}

// Thread T asks for service 39 - T, so that threads do not share a reference count.
TGUID LookedUp(const benchmark::State& State)
{
    return ServiceIID(ServiceCount - 1 - State.thread_index());
}

void BM_TOVIXCore_QueryInterface(benchmark::State& State)
{
    Services();
    TOVIXCore* Core = TOVIXCore::GetInstance();
    const TGUID IID = LookedUp(State);
    for (auto _ : State) {
        void* Obj = nullptr;
        benchmark::DoNotOptimize(Core->QueryInterface(IID, &Obj));
        static_cast<IInterface*>(Obj)->_Release();
    }
}
BENCHMARK(BM_TOVIXCore_QueryInterface)->Threads(1)->Threads(4)->UseRealTime();

void BM_UnorderedMap_FindAddRef(benchmark::State& State)
{
    const auto& Map = Services().Map;
    const TGUID IID = LookedUp(State);
    for (auto _ : State) {
        IInterface* Found = Map.find(IID)->second;
        Found->_AddRef();
        benchmark::DoNotOptimize(Found);
        Found->_Release();
    }
}
BENCHMARK(BM_UnorderedMap_FindAddRef)->Threads(1)->Threads(4)->UseRealTime();

void BM_TOVIXCore_QueryInterfaceUnknown(benchmark::State& State)
{
    Services();
    TOVIXCore* Core = TOVIXCore::GetInstance();
    for (auto _ : State) {
        void* Obj = nullptr;
        benchmark::DoNotOptimize(Core->QueryInterface(UnknownIID, &Obj));
    }
}
BENCHMARK(BM_TOVIXCore_QueryInterfaceUnknown)->Threads(1)->Threads(4)->UseRealTime();

void BM_UnorderedMap_FindUnknown(benchmark::State& State)
{
    const auto& Map = Services().Map;
    for (auto _ : State)
        benchmark::DoNotOptimize(Map.find(UnknownIID) == Map.end());
}
BENCHMARK(BM_UnorderedMap_FindUnknown)->Threads(1)->Threads(4)->UseRealTime();

// Answers only its own message, so that a property message passes every hook.
class TBenchHook final : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TBenchHook, TInterfacedObject)
public:
    explicit TBenchHook(Integer AMessage) : FMessage(AMessage) {}
    void CoreMessage(Integer AMessage, Integer, void*, HRESULT& AResult) override
    {
        if (AMessage == FMessage) AResult = S_OK;
    }

private:
    Integer FMessage;
};

void BM_Dispatcher_SendThroughFiveHooks(benchmark::State& State)
{
    const TInterfacePtr<IOVIXServiceMessageDispatcher> Dispatcher(TOVIXCoreMessageDispatcher::Create());
    std::vector<TInterfacePtr<TBenchHook>> Hooks;
    for (Integer I = 0; I < 5; ++I) {
        Hooks.emplace_back(TBenchHook::Create(0x1000 + I));
        Dispatcher->Hook(Hooks.back().get());
    }
    for (auto _ : State)
        benchmark::DoNotOptimize(Dispatcher->Send(0x1000, 0, nullptr));
}
BENCHMARK(BM_Dispatcher_SendThroughFiveHooks);

} // namespace
