#pragma once

// The core: the process-wide registry of the player's services, found by interface identifier, the
// object factories behind CreateObject, the message dispatcher, and the start and stop handlers of the
// units that depend on it.
//
// The core does not count references: interface references never keep it alive, and only Finalize frees
// it. Services, factories and extensions may come from modules; an exception from a call into one is
// logged under "Core", and the walk goes on as if that object had not answered.
//
// Walks over the services take a snapshot of the list under its lock and call outside it, skipping an
// entry removed meanwhile: a service may unregister itself or others from a notification, and a service
// that waits for another thread cannot block the list. A service is thus still called by a walk that
// began before it was unregistered, unless that walk reaches it after its removal.
//
// QueryInterface keeps, per thread, the answer for each identifier until the service list changes:
// services must keep answering the interfaces they answered while they stay registered.

#include "OVIX.API.h"

#include "RTL.Delegates.h"
#include "RTL.Strings.h"
#include "ZOL.Classes.h"
#include "ZOL.Threading.h"

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

class TOVIXCoreMessageDispatcher;

// A factory of CreateObject: a new object.
using TOVIXCoreCreateObjectProc = TInterfacePtr<IInterface> (*)();
// A start or stop handler of a unit.
using TOVIXCoreHandler = TDelegate<void()>;
// The two halves of a deferred initializer.
using TOVIXCoreDeferredProc = void (*)();

// System notification kinds.
inline constexpr Integer OVIXServiceRegistered = 1;
inline constexpr Integer OVIXServiceUnregistered = 2;
inline constexpr Integer OVIXExtensionUnregistered = 3;

// Receives an exception that escaped a plug-in; TOVIXCore::PluginExceptionContext tells what was called.
using TOVIXPluginExceptionHandler = TDelegate<void(const Exception&)>;

// The plug-in's object whose call raised the exception (nil when unknown) and a text on the call.
struct TOVIXPluginExceptionContext
{
    IInterface* Obj = nullptr;
    UnicodeString Info;
};

class TOVIXCore final : public TImplements<TZOLUnknownObject, IOVIXMessageHook, IOVIXCore>
{
    RTL_CLASS(TOVIXCore, TZOLUnknownObject)
public:
    // ---- The instance ----
    // Other code reaches the core through GetInstance.
    TOVIXCore();
    ~TOVIXCore() override;
    // Created on first use.
    [[nodiscard]] static TOVIXCore* GetInstance();
    // Whether an instance lives (between its first use and Finalize), without making one.
    [[nodiscard]] static bool HasInstance();
    // Starts the core once: registers its services, hands it to the helper layer, runs the queued start
    // handlers and the deferred initializers.
    static void Initialize(bool ACreateAtom = true);
    // Stops it (the deferred initializers' halves and the stop handlers, last first) and frees it; a
    // second call does nothing.
    static void Finalize();
    [[nodiscard]] static bool IsInitialized();

    // ---- Services and objects ----
    // Adds or replaces the factory of AIID.
    void RegisterFactory(const TGUID& AIID, TOVIXCoreCreateObjectProc AProc);
    void RegisterCreateObjectProc(const TGUID& AIID, TOVIXCoreCreateObjectProc AProc)
    {
        RegisterFactory(AIID, AProc);
    }
    // Removes the first registration of AService; E_HANDLE when it is not registered.
    HRESULT UnregisterService(IInterface* AService);
    // Withdraws AExtension from the one service that answers AServiceIID: E_NOINTERFACE when none does,
    // E_HANDLE when it takes no extensions.
    HRESULT UnregisterExtensionFrom(const TGUID& AServiceIID, IInterface* AExtension);
    HRESULT UnregisterExtension(const TGUID& AServiceIID, IInterface* AExtension)
    {
        return UnregisterExtensionFrom(AServiceIID, AExtension);
    }
    // A registered service (or the core's own interface) for AIID, or nil.
    [[nodiscard]] TInterfacePtr<IInterface> QueryService(const TGUID& AIID);
    template <class I> [[nodiscard]] TInterfacePtr<I> QueryService()
    {
        TInterfacePtr<I> Result;
        (void)QueryInterface(I::IID, Result.ReleaseAndGetAddressOf());
        return Result;
    }
    [[nodiscard]] IOVIXServiceMessageDispatcher* Dispatcher() const;

    // ---- Start and stop ----
    // A start handler runs at once when the core is initialized, else when it initializes; a stop
    // handler runs when it stops. Either may be unassigned.
    void Subscribe(TOVIXCoreHandler AOnStart, TOVIXCoreHandler AOnStop);
    // Removes the first equal stop handler and, when the core is initialized, runs it at once.
    void Unsubscribe(TOVIXCoreHandler AOnStop);
    // AInit runs at once when the core is initialized, else when it initializes; ADone when it stops, or
    // at once when the pair is unregistered while it is initialized.
    void RegisterDeferredInitializer(TOVIXCoreDeferredProc AInit, TOVIXCoreDeferredProc ADone);
    void UnregisterDeferredInitializer(TOVIXCoreDeferredProc AInit, TOVIXCoreDeferredProc ADone);
    // Ask the application to end; the core starts the program again when it stops. Nothing before the
    // core exists.
    static void Restart(const UnicodeString& AParams);
    static void RestartApp(bool AResetProfile);
    // Runs the program again with administrator rights: raises EOSError, as this system has none.
    static bool RunElevated(const UnicodeString& AParams);

    // ---- Exceptions of plug-ins ----
    // The handler of exceptions that escape a plug-in's code run on the core's behalf (its tasks, its
    // callbacks); one process-wide slot, nil to empty it. While it is empty such exceptions are logged
    // under "Core".
    static void SetPluginExceptionHandler(TOVIXPluginExceptionHandler AHandler);
    // Hands the exception being handled to the slot; from a catch block only. AObj is the plug-in's
    // object whose call raised it.
    static void HandlePluginException(IInterface* AObj = nullptr, const UnicodeString& AInfo = {}) noexcept;
    // While the slot's handler runs on this thread: what HandlePluginException was given.
    [[nodiscard]] static const TOVIXPluginExceptionContext& PluginExceptionContext() noexcept;

    // ---- Settings and folders ----
    // Set by the host before Initialize: the default of "UserMode" (true here), and the folder kinds
    // that SetProfilePath creates, bit 1 << kind (the default: kinds 0 to 6, 9 and 11).
    static void SetDefaultUserMode(bool AValue);
    static void SetCreatedFolders(Cardinal AKindMask);
    // "Debug" of "OVIX.ini", else the command-line switch DEBUG.
    [[nodiscard]] static bool IsDebugMode();
    // "UserMode" is false: the profile lives beside the program.
    [[nodiscard]] static bool IsPortable();
    // "Profile/" beside the program when portable (or, when that folder cannot be made, as otherwise),
    // else "$XDG_CONFIG_HOME/OVIX/"; with a trailing delimiter.
    [[nodiscard]] static UnicodeString GetProfilePath();
    [[nodiscard]] static UnicodeString GetLogFileName();
    // The help folder and the language's "File"/"Help", by default "OVIX-en.chm".
    [[nodiscard]] static UnicodeString HelpFileName();
    // The language file to load: "LangFile" of CoreConfig, "DefaultLang" of "OVIX.ini", the one of the
    // user's language, the first of them that is a file of the language folder; else "english.lng".
    [[nodiscard]] static UnicodeString GetLangFileName();

    // ---- IInterface: its own interfaces, then the services in registration order ----
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;

    // ---- IOVIXCore ----
    HRESULT CreateObject(const TGUID& AIID, void** AObj) override;
    // A new string with the folder of APathKind; E_INVALIDARG when it is empty.
    HRESULT GetPath(Integer APathKind, IOVIXString** AValue) override;
    // Hands AExtension to the service that answers AServiceIID when it takes extensions.
    HRESULT RegisterExtension(const TGUID& AServiceIID, IInterface* AExtension) override;
    HRESULT RegisterService(IInterface* AService) override;
    // Withdraws AExtension from every service that takes extensions; always S_OK.
    HRESULT UnregisterExtension(IInterface* AExtension) override;

    // ---- IOVIXMessageHook ----
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

private:
    struct TServiceEntry;
    using TServices = std::vector<std::shared_ptr<TServiceEntry>>;
    struct TDeferredInitializer
    {
        TOVIXCoreDeferredProc Init;
        TOVIXCoreDeferredProc Done;
    };
    // Steps of the start and the stop.
    static void InitializeFonts();
    void RegisterServices();
    void InitializeWrappers();
    void FinalizeWrappers();

    [[nodiscard]] std::shared_ptr<const TServices> Services() const;
    // The service list's QueryInterface, without the core's own interfaces and the cache.
    HRESULT QueryServices(const TGUID& AIID, void** AObj);
    void SystemNotification(Integer AKind, IInterface* AData);
    // Calls AStep with each extendable service of the snapshot.
    template <class TStep> void ForEachExtendable(const TServices& AServices, TStep&& AStep);
    void Changed();

    std::vector<TOVIXCoreHandler> FStopHandlers;
    std::vector<TOVIXCoreHandler> FStartHandlers;
    std::vector<TDeferredInitializer> FDeferredInitializers;
    TInterfacePtr<IOVIXServiceMessageDispatcher> FDispatcher;
    std::unordered_map<TGUID, TOVIXCoreCreateObjectProc, TGUIDHash> FFactories;
    // The services in registration order; replaced, never changed, so that a walk keeps its snapshot.
    std::shared_ptr<const TServices> FServices;
    mutable TZOLCriticalSection FServicesLock;
    // Tags the per-thread answers of QueryInterface; changed with the service list.
    std::atomic<uint64_t> FGeneration;
};

[[nodiscard]] inline TOVIXCore* GetCore()
{
    return TOVIXCore::GetInstance();
}

class TZOLSyncSafeIniFile;

// ---- The folder table and the main settings file ----
//
// Folders end with a delimiter. Kinds: 1 playlists, 3 skins and 6 the audio library in the profile; 2
// languages, 4 plug-ins, 5 icons, 9 help, 11 skins, 20 system files and 22 assets beside the program;
// any other kind is the profile itself. GetCorePath and CoreConfig raise "CoreConfig is not initalized"
// while no profile is set.
[[nodiscard]] UnicodeString GetCorePath(Integer AKind);
// The program's folder, with a delimiter.
[[nodiscard]] UnicodeString GetCoreProgramFolder();
// The profile's "<program>.ini", UTF-16 with a byte-order mark, saved through a temporary file.
[[nodiscard]] TZOLSyncSafeIniFile* CoreConfig();
// Keeps the profile folder and creates the folders of the kinds the host asked for.
void SetProfilePath(const UnicodeString& APath);
// Forgets the profile and frees CoreConfig, which saves it.
void FreeCoreConfig();
[[nodiscard]] inline UnicodeString GetHelpFileName()
{
    return TOVIXCore::HelpFileName();
}

namespace OVIXDetail {
// For tests: the program file whose folder holds "OVIX.ini", the language and help folders, the
// portable profile, and which a restart starts again; empty for the running program.
void SetProgramFile(const UnicodeString& AFileName);
} // namespace OVIXDetail
