#pragma once

// Core messages: a 32-bit id with a 32-bit parameter and a pointer parameter, sent to every hook of the
// core's dispatcher, the hook installed last first. Commands, properties and registered names stop at
// the first hook that answers (sets a result other than E_NOTIMPL); events reach every hook.
//
// Hooks may come from modules. A walk takes a snapshot of the hooks under the list's lock and calls
// them outside it, skipping a hook removed meanwhile, so a hook can unhook itself or others during a
// walk, and a hook that waits for another thread cannot block the list. An exception from a hook is
// logged under "Core", and the walk goes on as if that hook had not answered. Messages from other
// threads are run on the main thread, one sender at a time, and their senders wait for the result.

#include "OVIX.API.h"

#include "RTL.Strings.h"
#include "ZOL.Threading.h"

#include <memory>
#include <vector>

class TOVIXCoreMessageDispatcher final : public TImplements<TInterfacedObject, IOVIXServiceMessageDispatcher>
{
    RTL_CLASS(TOVIXCoreMessageDispatcher, TInterfacedObject)
public:
    TOVIXCoreMessageDispatcher();
    ~TOVIXCoreMessageDispatcher() override;

    HRESULT Send(Integer AMessage, Integer AParam1, void* AParam2) override;
    // Names compare ignoring case; a name's id is 0x10000 + its index. A name that is not terminated within
    // 256 characters, cannot be read or is empty gives 0.
    Integer Register(const Char* AName) override;
    HRESULT Hook(IOVIXMessageHook* ANewHook) override;
    // E_INVALIDARG for a hook that is not installed.
    HRESULT Unhook(IOVIXMessageHook* AOldHook) override;

private:
    struct THookEntry;
    using THooks = std::vector<std::shared_ptr<THookEntry>>;

    HRESULT Dispatch(Integer AMessage, Integer AParam1, void* AParam2);

    // The hooks in installation order; replaced, never changed, so that a walk keeps its snapshot.
    std::shared_ptr<const THooks> FHooks;
    TZOLCriticalSection FHooksLock;
    std::vector<UnicodeString> FNames;
    TZOLCriticalSection FNamesLock;
    // Held by a sender on another thread from its call until its result is back.
    TZOLCriticalSection FSendLock;
};

[[nodiscard]] constexpr bool IsEventMessage(Integer AMessage)
{
    return AMessage >= 0x2001 && AMessage < 0x10000;
}
[[nodiscard]] constexpr bool IsPropertyMessage(Integer AMessage)
{
    return AMessage >= 0x1000 && AMessage < 0x2001;
}

// ---- Sending through the core's dispatcher ----

HRESULT SendCoreMessage(Integer AMessage, Integer AParam1, void* AParam2);

// "True" means the result was exactly S_OK.
bool CoreCommand(Integer ACommand);
// Message 3 with the text; Param1 is 0 when AFlag, else 1.
bool CoreMessageWithText(const UnicodeString& AText, bool AFlag);
[[nodiscard]] Integer CorePropertyGetInt(Integer AMessage, Integer ADefault);
[[nodiscard]] float CorePropertyGetFloat(Integer AMessage, float ADefault);
bool CorePropertyRead(Integer AMessage, void* ABuffer);
bool CorePropertySetInt(Integer AMessage, Integer AValue);
bool CorePropertySetFloat(Integer AMessage, float AValue);
// Writes -1 when the integer property reads 0 (or cannot be read), else 0.
bool CorePropertyToggle(Integer AMessage);
void CoreEventInt(Integer AParam1, Integer AValue);
HRESULT CoreEventFloat(Integer AParam1, float AValue);
// Property 4111 with the index in the high 16 bits of Param1; 0.0 when the read fails.
[[nodiscard]] float CoreIndexedGetFloat(Word AIndex);
bool CoreIndexedSetFloat(Word AIndex, float AValue);

// The same helpers under the names the skin engine's providers use.
inline bool ShowNotification(const UnicodeString& AText, bool AAutoHide)
{
    return CoreMessageWithText(AText, AAutoHide);
}
inline bool TogglePropertyValue(Integer APropertyID)
{
    return CorePropertyToggle(APropertyID);
}
inline bool PropertyValueToggle(Integer APropertyID)
{
    return CorePropertyToggle(APropertyID);
}
[[nodiscard]] inline float QueryEqualizerBand(Word ABand)
{
    return CoreIndexedGetFloat(ABand);
}
inline bool SetEqualizerBand(Word ABand, float AValue)
{
    return CoreIndexedSetFloat(ABand, AValue);
}
[[nodiscard]] inline float QueryPropertyValueSingle(Integer APropertyID, float ADefault)
{
    return CorePropertyGetFloat(APropertyID, ADefault);
}
inline void SetPropertyValueSingle(Integer APropertyID, float AValue)
{
    CorePropertySetFloat(APropertyID, AValue);
}
