#include "OVIX.Core.Messages.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.Utils.Strings.h"

#include <algorithm>

RTL_DEFINE_CLASS(TOVIXCoreMessageDispatcher);

namespace {

constexpr Integer RegisteredNamesBase = 0x10000;
constexpr Integer MaxNameLength = 256;

} // namespace

struct TOVIXCoreMessageDispatcher::THookEntry
{
    TInterfacePtr<IOVIXMessageHook> Hook;
    std::atomic<bool> Removed{false};
};

TOVIXCoreMessageDispatcher::TOVIXCoreMessageDispatcher()
    : FHooks(std::make_shared<const THooks>()), FHooksLock(this, u"Hooks"), FNamesLock(this, u"Names"),
      FSendLock(this, u"Send")
{}

TOVIXCoreMessageDispatcher::~TOVIXCoreMessageDispatcher() = default;

HRESULT TOVIXCoreMessageDispatcher::Dispatch(Integer AMessage, Integer AParam1, void* AParam2)
{
    std::shared_ptr<const THooks> Hooks;
    {
        TZOLSectionLock Lock(FHooksLock);
        Hooks = FHooks;
    }
    const bool Event = IsEventMessage(AMessage);
    HRESULT Result = Event ? S_OK : E_NOTIMPL;
    for (auto Entry = Hooks->rbegin(); Entry != Hooks->rend(); ++Entry) {
        if (!Event && Result != E_NOTIMPL) break;
        if ((*Entry)->Removed.load(std::memory_order_acquire)) continue;
        const HRESULT Before = Result;
        try {
            (*Entry)->Hook->CoreMessage(AMessage, AParam1, AParam2, Result);
        } catch (...) {
            ZOLDetail::LogCurrentException(u"Core", u"Message hook");
            Result = Before;
        }
    }
    return Result;
}

HRESULT TOVIXCoreMessageDispatcher::Send(Integer AMessage, Integer AParam1, void* AParam2)
{
    if (IsMainThread()) return Dispatch(AMessage, AParam1, AParam2);
    return ApiBarrier([&] {
        TZOLSectionLock Lock(FSendLock);
        HRESULT Result = E_UNEXPECTED;
        TZOLMainThread::RunProc([&] { Result = Dispatch(AMessage, AParam1, AParam2); }, true);
        return Result;
    });
}

Integer TOVIXCoreMessageDispatcher::Register(const Char* AName)
{
    return ApiBarrier(
        [&] {
            UnicodeString Name;
            if (ApiFailed(ReadTextParam(AName, -1, Name, MaxNameLength)) || Name.empty()) return 0;
            TZOLSectionLock Lock(FNamesLock);
            auto Found = std::find_if(FNames.begin(), FNames.end(),
                                      [&](const UnicodeString& AKnown) { return zoSameText(AKnown, Name); });
            if (Found == FNames.end()) Found = FNames.insert(FNames.end(), std::move(Name));
            return RegisteredNamesBase + Integer(Found - FNames.begin());
        },
        0);
}

HRESULT TOVIXCoreMessageDispatcher::Hook(IOVIXMessageHook* ANewHook)
{
    return ApiBarrier([&] {
        auto Entry = std::make_shared<THookEntry>();
        Entry->Hook = ANewHook;
        TZOLSectionLock Lock(FHooksLock);
        auto Hooks = std::make_shared<THooks>(*FHooks);
        Hooks->push_back(std::move(Entry));
        FHooks = std::move(Hooks);
        return S_OK;
    });
}

HRESULT TOVIXCoreMessageDispatcher::Unhook(IOVIXMessageHook* AOldHook)
{
    return ApiBarrier([&] {
        TZOLSectionLock Lock(FHooksLock);
        const auto Found =
            std::find_if(FHooks->begin(), FHooks->end(), [&](const std::shared_ptr<THookEntry>& AEntry) {
                return AEntry->Hook.get() == AOldHook;
            });
        if (Found == FHooks->end()) return E_INVALIDARG;
        (*Found)->Removed.store(true, std::memory_order_release);
        auto Hooks = std::make_shared<THooks>(*FHooks);
        Hooks->erase(Hooks->begin() + (Found - FHooks->begin()));
        FHooks = std::move(Hooks);
        return S_OK;
    });
}

// ---- Sending through the core's dispatcher ----

HRESULT SendCoreMessage(Integer AMessage, Integer AParam1, void* AParam2)
{
    return TOVIXCore::GetInstance()->Dispatcher()->Send(AMessage, AParam1, AParam2);
}

bool CoreCommand(Integer ACommand)
{
    return SendCoreMessage(OVIXM_COMMAND_AVAILABLE, ACommand, nullptr) == S_OK;
}

bool CoreMessageWithText(const UnicodeString& AText, bool AFlag)
{
    return SendCoreMessage(OVIXM_NOTIFICATION, AFlag ? 0 : 1, const_cast<Char*>(AText.c_str())) == S_OK;
}

Integer CorePropertyGetInt(Integer AMessage, Integer ADefault)
{
    Integer Value = 0;
    return SendCoreMessage(AMessage, 0, &Value) == S_OK ? Value : ADefault;
}

float CorePropertyGetFloat(Integer AMessage, float ADefault)
{
    float Value = 0;
    return SendCoreMessage(AMessage, 0, &Value) == S_OK ? Value : ADefault;
}

bool CorePropertyRead(Integer AMessage, void* ABuffer)
{
    return SendCoreMessage(AMessage, 0, ABuffer) == S_OK;
}

bool CorePropertySetInt(Integer AMessage, Integer AValue)
{
    return SendCoreMessage(AMessage, 1, &AValue) == S_OK;
}

bool CorePropertySetFloat(Integer AMessage, float AValue)
{
    return SendCoreMessage(AMessage, 1, &AValue) == S_OK;
}

bool CorePropertyToggle(Integer AMessage)
{
    return CorePropertySetInt(AMessage, CorePropertyGetInt(AMessage, 0) == 0 ? -1 : 0);
}

void CoreEventInt(Integer AParam1, Integer AValue)
{
    SendCoreMessage(OVIXE_PROPERTY_CHANGED, AParam1, &AValue);
}

HRESULT CoreEventFloat(Integer AParam1, float AValue)
{
    return SendCoreMessage(OVIXE_PROPERTY_CHANGED, AParam1, &AValue);
}

float CoreIndexedGetFloat(Word AIndex)
{
    float Value = 0;
    return ApiFailed(SendCoreMessage(OVIXP_EQUALIZER_BAND, Integer(AIndex) << 16, &Value)) ? 0.0f : Value;
}

bool CoreIndexedSetFloat(Word AIndex, float AValue)
{
    return SendCoreMessage(OVIXP_EQUALIZER_BAND, (Integer(AIndex) << 16) + 1, &AValue) == S_OK;
}
