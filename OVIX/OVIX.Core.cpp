/*
 * Runs the program's core: one object that starts the subsystems, keeps the list of services,
 * answers interface queries from it and takes everything down again. Initialize reads the
 * settings, fixes the profile folder, loads the language, registers the services and then runs the
 * subscribed handlers; Finalize undoes this and carries out a requested restart. The service list
 * is never changed in place: a change installs a new copy under a lock and raises a generation
 * number, which outdates the answers threads have kept. Walks over the services work on a snapshot
 * and catch exceptions service by service. The folder functions share the profile folder as global
 * state and throw while it is empty.
 */
#include "OVIX.Core.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Config.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.Services.h"
#include "OVIX.DialogsData.h"
#include "OVIX.ErrorInfo.h"
#include "OVIX.Images.h"
#include "OVIX.ObjectLists.h"
#include "OVIX.Streams.h"
#include "OVIX.Strings.h"
#include "OVIX.ActionManager.h"
#include "OVIX.UI.Service.h"
#include "OVIX.Hotkeys.h"
#include "OVIX.HttpClient.h"
#include "OVIX.Threads.h"

#include "OS.Shell.h"
#include "OS.XDG.h"
#include "RTL.Exceptions.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Log.h"
#include "ZOL.MUI.h"
#include "ZOL.SimpleIPC.h"
#include "ZOL.UI.Application.h"
#include "ZOL.UI.Version.h"
#include "ZOL.Utils.CommandLine.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Shell.h"
#include "ZOL.Web.h"

#include <algorithm>
#include <array>

RTL_DEFINE_CLASS(TOVIXCore);

namespace {

// A new object as a counted IInterface, through its interface I.
template <class I, class T> TInterfacePtr<IInterface> AsInterface(T* AObject)
{
    return TInterfacePtr<IInterface>(static_cast<I*>(AObject));
}

// Made by GetInstance and deleted by Finalize. It can exist long before GInitialized turns true,
// so that handlers and services can be registered ahead of the start.
TOVIXCore* GInstance = nullptr;
TOVIXPluginExceptionHandler GPluginExceptionHandler;
// One per thread, so handlers running on two threads at once each see the context of their own
// exception.
thread_local TOVIXPluginExceptionContext GPluginExceptionContext;
bool GInitialized = false;

// Filled by Restart and RestartApp, acted on at the end of Finalize and then reset. Kind stays 0
// when Restart is called directly.
struct TRestartRequest
{
    bool Requested = false;
    Byte Kind = 0; // 0 none, 1 plain restart, 2 restart with a reset profile
    UnicodeString Params;
} GRestart;

// ---- Settings and folders ----

constexpr const char16_t* SCoreConfigNotInitialized = u"CoreConfig is not initalized";
constexpr const char16_t* SystemSection = u"System";
constexpr const char16_t* LogTag = u"Core";
// The kinds SetProfilePath creates, in this order.
constexpr Integer CreatedKinds[] = {9, 5, 2, 6, 1, 4, 0, 3, 11};

// Counts only while OVIX.ini holds no "UserMode" value.
bool GDefaultUserMode = true;
// One bit per folder kind. The nine kinds above set bits 0 to 6, 9 and 11, which gives 0xA7F.
Cardinal GCreatedFolders = [] {
    Cardinal Mask = 0;
    for (const Integer Kind : CreatedKinds)
        Mask |= 1u << Kind;
    return Mask;
}();
bool GDebug = false;
bool GUserMode = true;
UnicodeString GProgramFile;
// The profile the core computed at start-up; the one a reset moves.
UnicodeString GProfileRoot;
// Also serves as the sign that the folders are ready: while it is empty, GetCorePath and
// CoreConfig throw.
UnicodeString GProfileFolder;
// Opened by CoreConfig on first use, freed by FreeCoreConfig.
TZOLSyncSafeIniFile* GCoreConfig = nullptr;
TZOLAppAtom* GAtom = nullptr;

// A name given through SetProgramFile replaces that of the running executable. The program's
// folders, the names of its settings and log files and the program started by a restart all follow
// from it.
UnicodeString ProgramFile()
{
    return GProgramFile.empty() ? zoSelfExeName() : GProgramFile;
}

UnicodeString ProgramFolder()
{
    return zoExtractFilePath(ProgramFile());
}

UnicodeString ProgramFileName()
{
    return zoExtractFileName(ProgramFile());
}

void Log(UnicodeStringView AText)
{
    zoLogWrite(zoGetLogFileName(), LogTag, AText);
}

// "OVIX.ini" beside the program; written through a temporary file, so that an interrupted write never
// truncates it.
class TSystemSettings
{
public:
    TSystemSettings() : FFile(TZOLSyncSafeIniFile::Create(ProgramFolder() + u"OVIX.ini", false)) {}
    // The object frees FFile in its destructor; a copy would free the same file object twice.
    TSystemSettings(const TSystemSettings&) = delete;
    TSystemSettings& operator=(const TSystemSettings&) = delete;
    ~TSystemSettings() { Free(FFile); }

    TZOLSyncSafeIniFile* operator->() const { return FFile; }
    // False, with one log line, when the program folder cannot be written.
    bool Save()
    {
        if (FFile->UpdateFile()) return true;
        Log(u"OVIX.ini cannot be written: " + FFile->FileName());
        return false;
    }

private:
    TZOLSyncSafeIniFile* FFile;
};

// A language file named in a settings file: a plain file name of the language folder.
bool LanguageFileExists(const UnicodeString& AName)
{
    // The name is appended to the language folder, so whatever could lead out of that folder is
    // refused: "../x.lng" fails because of its slash. GetCorePath throws without a profile folder,
    // so this works only after SetProfilePath.
    if (AName.empty() || AName == u".." || AName.find_first_of(u"/\\") != UnicodeString::npos) return false;
    return zoFileExists(GetCorePath(2) + AName);
}

// Keeps the choice of language in both settings files, and completes every language with the links of
// the program's dialogs.
class TOVIXCoreLanguageListener final : public TImplements<TInterfacedObject, IZOLLocalizationListener2>
{
    RTL_CLASS_INLINE(TOVIXCoreLanguageListener, TInterfacedObject)
public:
    TOVIXCoreLanguageListener() = default;

    void LangChanged() override { LanguageChanged(); }
    void LangPrepare() override { LanguageLoading(); }

private:
    static void LanguageChanged()
    {
        // The two keys are those GetLangFileName reads at the next start. "LangFile" in the
        // profile comes first, and "DefaultLang" beside the program serves a profile that has no
        // usable choice of its own.
        const UnicodeString Name = LangFile()->GetShortFileName();
        CoreConfig()->WriteString(SystemSection, u"LangFile", Name);
        TSystemSettings Settings;
        Settings->WriteString(SystemSection, u"DefaultLang", Name);
        Settings.Save();
    }
    static void LanguageLoading() { LangFile()->LoadLinks(u"DEFAULT_LANGLINKS", u"RCDATA"); }
};

// Keeps the listener alive from Initialize until Finalize has removed it from the localization's
// list.
TInterfacePtr<IZOLLocalizationListener> GLanguageListener;

// Steps 1 to 3 of the start: the system settings and the log.
void ReadSystemSettings()
{
    TSystemSettings Settings;
    // Both flags must be read before anything else: GetProfilePath depends on GUserMode and
    // IsDebugMode on GDebug.
    GDebug = Settings->ReadBool(SystemSection, u"Debug", false);
    GUserMode = Settings->ReadBool(SystemSection, u"UserMode", GDefaultUserMode);
    // Made on the first run only; later runs keep the ID they find.
    if (!Settings->ExistsKey(SystemSection, u"ID"))
        Settings->WriteString(SystemSection, u"ID", zoCreateGUIDString());
    Settings->WriteInteger(SystemSection, u"Build", GetAppBuildNumber());
    Settings->WriteInteger(SystemSection, u"Version", GetAppVersionNumber());
    // Calls UpdateFile and not Save, since Save would log a failure before the log file is set up.
    // The result is kept and reported at the end.
    const bool Saved = Settings->UpdateFile();
    GProfileRoot = TOVIXCore::GetProfilePath();
    if (TOVIXCore::IsDebugMode()) {
        (void)zoForceDirectories(GProfileRoot);
        // The profile folder is not set yet at this point, so the name is built from GProfileRoot,
        // which therefore has to be assigned first.
        const UnicodeString LogFile = TOVIXCore::GetLogFileName();
        zoLogSetup(LogFile, 0x100000);
        zoSetLogFileName(LogFile);
        Log(GetAppVersionString());
        Log(zoGetOSVersionText());
        Log(u"Initializing");
    }
    if (!Saved) Log(u"OVIX.ini cannot be written: " + Settings->FileName());
}

// Every generation of every core is unique, so a thread's answers never outlive their core.
std::atomic<uint64_t> GGenerations{0};

// The unit's finalization stops the core when the program did not.
struct TCoreUnit
{
    // Does nothing when the program has already called Finalize. The object stands below the
    // globals that Finalize uses, such as GRestart and GLanguageListener, and is therefore
    // destroyed before them.
    ~TCoreUnit() { TOVIXCore::Finalize(); }
} GCoreUnit;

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

// Each stripe has to be seen at zero once, not all at the same moment: a reader that enters later
// already meets the new generation. The calling thread must not be in a read section itself, or it
// would wait for itself forever.
void WaitForReaders()
{
    for (TReadStripe& Stripe : GReadStripes)
        while (Stripe.Readers.load(std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
}

// Failures are kept too, with a null Intf, so repeated queries for an unknown interface do not
// walk the services again. Intf is not counted.
struct TAnswer
{
    HRESULT Result;
    IInterface* Intf;
};

struct TThreadAnswers
{
    // Stripes are handed out in turn, so the 65th thread shares stripe 0 with the first. Sharing
    // costs speed only, since a stripe counts its readers.
    TReadStripe& Stripe = GReadStripes[GNextStripe++ % GReadStripes.size()];
    uint64_t Generation = 0;
    // The core's own interfaces among them.
    std::unordered_map<TGUID, TAnswer, TGUIDHash> Answers;
};

TThreadAnswers& ThreadAnswers()
{
    thread_local TThreadAnswers Answers;
    return Answers;
}

// Reports the exception being handled, so it must be called from within a catch block.
void LogModuleException(UnicodeStringView AWhat) noexcept
{
    ZOLDetail::LogCurrentException(u"Core", AWhat);
}

} // namespace

// Old and new lists share the entries. Setting Removed therefore also reaches walks that still run
// over an older snapshot, and they skip the service from then on.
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
    // The core hooks itself into its dispatcher to answer messages in CoreMessage; the destructor
    // has to unhook it before the object goes.
    FDispatcher = TOVIXCoreMessageDispatcher::Create();
    FDispatcher->Hook(this);
}

TOVIXCore::~TOVIXCore()
{
    FDispatcher->Unhook(this);
    FStartHandlers.clear();
    FStopHandlers.clear();
    // Outdates the threads' answers and waits for read sections in progress before the list lets
    // go of the services.
    Changed();
    FServices.reset();
    FFactories.clear();
}

TOVIXCore* TOVIXCore::GetInstance()
{
    if (!GInstance) GInstance = TOVIXCore::Create();
    return GInstance;
}

bool TOVIXCore::HasInstance()
{
    return GInstance != nullptr;
}

bool TOVIXCore::IsInitialized()
{
    return GInitialized;
}

// ---- Services and objects ----

void TOVIXCore::RegisterFactory(const TGUID& AIID, TOVIXCoreCreateObjectProc AProc)
{
    // A second registration for the same interface replaces the first.
    FFactories[AIID] = AProc;
}

std::shared_ptr<const TOVIXCore::TServices> TOVIXCore::Services() const
{
    // The lock covers only the copying of the pointer. The list behind it is constant, so callers
    // walk it without the lock.
    TZOLSectionLock Lock(FServicesLock);
    return FServices;
}

// The number must rise before the wait. QueryInterface does the mirror image, counting itself in
// before it loads the number. So either the reader sees the new generation and drops its answers,
// or this thread sees the reader and waits for it. Both sides need sequentially consistent order
// for that.
void TOVIXCore::Changed()
{
    FGeneration.store(++GGenerations, std::memory_order_seq_cst);
    WaitForReaders();
}

// Adds to a copy and swaps it in, so walks in progress keep their list. The same service
// registered twice gets two entries, and one UnregisterService removes just the first.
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
    // Sent after the lock is released, as listeners may call back into the core. The new service
    // is already in the list and hears of its own registration.
    SystemNotification(OVIXServiceRegistered, AService);
    return S_OK;
}

// Services are compared by address, so the caller must pass the very pointer it registered. It
// must also hold a reference of its own until the method returns: the list gives up its reference
// halfway, and AService is still passed to the listeners afterwards.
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
        // The iterator belongs to the old list, so its position is carried over to the copy as an
        // index.
        Services->erase(Services->begin() + (Found - FServices->begin()));
        FServices = std::move(Services);
        Changed();
    }
    SystemNotification(OVIXServiceUnregistered, AService);
    return S_OK;
}

// Services are asked in the order of registration and the first success wins. If none succeeds,
// the code of the last one that answered is returned, or E_NOINTERFACE for an empty list. A
// service that throws is logged and passed over.
HRESULT TOVIXCore::QueryServices(const TGUID& AIID, void** AObj)
{
    HRESULT Result = E_NOINTERFACE;
    // Held, as a change during the walk replaces the list.
    const std::shared_ptr<const TServices> Snapshot = Services();
    for (const auto& Entry : *Snapshot) {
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

// Looks in the thread's own table first, then asks the core itself and finally the services. The
// quick path takes no lock.
HRESULT TOVIXCore::QueryInterface(const TGUID& AIID, void** AObj)
{
    TThreadAnswers& Thread = ThreadAnswers();
    Thread.Stripe.Readers.fetch_add(1, std::memory_order_seq_cst);
    // Needed again at the end: an answer is kept only if the core and this thread's table still
    // carry this number. A nested query on the same thread may have moved the table on to a newer
    // one.
    const uint64_t Generation = FGeneration.load(std::memory_order_seq_cst);
    if (Thread.Generation == Generation) {
        const auto Found = Thread.Answers.find(AIID);
        if (Found != Thread.Answers.end()) {
            // The table holds no reference, so the caller's is added here, still inside the read
            // section.
            if (Found->second.Intf) Found->second.Intf->_AddRef();
            *AObj = Found->second.Intf;
            Thread.Stripe.Readers.fetch_sub(1, std::memory_order_release);
            // Found stays valid after the read section, as the table belongs to this thread alone.
            return Found->second.Result;
        }
    } else {
        Thread.Answers.clear();
        Thread.Generation = Generation;
    }
    // Ends before any service is asked. A service that registers another one from its
    // QueryInterface would otherwise make Changed wait for this very thread.
    Thread.Stripe.Readers.fetch_sub(1, std::memory_order_release);

    HRESULT Result = inherited::QueryInterface(AIID, AObj);
    // Only E_NOINTERFACE leads on to the services, so they cannot replace an interface the core
    // itself provides.
    if (Result == E_NOINTERFACE) Result = QueryServices(AIID, AObj);
    // An answer found while the list changed may be stale: it is returned but not kept.
    if (FGeneration.load(std::memory_order_seq_cst) == Generation && Thread.Generation == Generation)
        Thread.Answers.emplace(AIID, TAnswer{Result, static_cast<IInterface*>(*AObj)});
    return Result;
}

// Gives an empty pointer when nobody offers the interface, so callers test the pointer and get no
// error code.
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

// A registered factory has the final say: if it fails or throws, the services are not asked.
// Without one, each service that supports IOVIXServiceAttrObjects is tried in turn until one
// succeeds.
HRESULT TOVIXCore::CreateObject(const TGUID& AIID, void** AObj)
{
    *AObj = nullptr;
    const auto Factory = FFactories.find(AIID);
    if (Factory != FFactories.end()) {
        try {
            // The local reference ends with the block; the object lives on through the one
            // QueryInterface gives the caller.
            const TInterfacePtr<IInterface> Object = Factory->second();
            return Object ? Object->QueryInterface(AIID, AObj) : E_NOINTERFACE;
        } catch (...) {
            LogModuleException(u"Factory");
            *AObj = nullptr;
            return E_UNEXPECTED;
        }
    }
    HRESULT Result = E_NOINTERFACE;
    // Held, as a change during the walk replaces the list.
    const std::shared_ptr<const TServices> Snapshot = Services();
    for (const auto& Entry : *Snapshot) {
        if (Entry->Removed.load(std::memory_order_acquire)) continue;
        try {
            TInterfacePtr<IOVIXServiceAttrObjects> Creator;
            // Services that create no objects are passed over and leave Result as it was.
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

HRESULT TOVIXCore::GetPath(Integer APathKind, IOVIXString** AValue)
{
    if (!AValue) return E_INVALIDARG;
    *AValue = nullptr;
    return ApiBarrier([&] {
        // Throws as long as no profile folder is set, hence the place inside the barrier.
        const UnicodeString Path = GetCorePath(APathKind);
        if (Path.empty()) return E_INVALIDARG;
        TInterfacePtr<IOVIXString> Result = CreateOVIXString(Path);
        // Result drops its own reference at the end of the block, so the caller needs one more.
        Result->_AddRef();
        *AValue = Result.get();
        return S_OK;
    });
}

// The step runs inside the try block, so an exception from one service is logged and the walk goes
// on with the next.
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

// S_OK says that the service was found and takes extensions; what it answered to this one is not
// passed on.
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

// Every extendable service is asked, whether or not it knows the extension, and a notification
// follows each call that does not throw. With three such services, listeners can hear of the same
// extension three times.
HRESULT TOVIXCore::UnregisterExtension(IInterface* AExtension)
{
    ForEachExtendable(*Services(), [&](IOVIXServiceAttrExtendable& AService) {
        (void)AService.UnregisterExtension(AExtension);
        SystemNotification(OVIXExtensionUnregistered, AExtension);
    });
    return S_OK;
}

// Tells the two failures apart: E_NOINTERFACE when no service offers the interface, E_HANDLE when
// the one found takes no extensions. The notification goes out even if the service throws.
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
    // Held, as a change during the walk replaces the list.
    const std::shared_ptr<const TServices> Snapshot = Services();
    for (const auto& Entry : *Snapshot) {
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

// While the core runs, a handler taken out is called here, since FinalizeWrappers will no longer
// reach it. An unknown handler is ignored.
void TOVIXCore::Unsubscribe(TOVIXCoreHandler AOnStop)
{
    const auto Found = std::find(FStopHandlers.begin(), FStopHandlers.end(), AOnStop);
    if (Found == FStopHandlers.end()) return;
    FStopHandlers.erase(Found);
    if (GInitialized) AOnStop();
}

// The pair is stored before AInit runs, so Done has its turn at the stop. During the start
// GInitialized is still false, and the loop in InitializeWrappers picks up the new entry itself.
void TOVIXCore::RegisterDeferredInitializer(TOVIXCoreDeferredProc AInit, TOVIXCoreDeferredProc ADone)
{
    FDeferredInitializers.push_back({AInit, ADone});
    if (GInitialized) AInit();
}

void TOVIXCore::UnregisterDeferredInitializer(TOVIXCoreDeferredProc AInit, TOVIXCoreDeferredProc ADone)
{
    // Both procedures have to match; a pair that shares only one of them stays.
    const auto Found =
        std::find_if(FDeferredInitializers.begin(), FDeferredInitializers.end(),
                     [&](const TDeferredInitializer& A) { return A.Init == AInit && A.Done == ADone; });
    if (Found == FDeferredInitializers.end()) return;
    FDeferredInitializers.erase(Found);
    if (GInitialized) ADone();
}

// ---- Start and stop of the core ----

void TOVIXCore::Initialize(bool ACreateAtom)
{
    if (GInitialized) return;
    TOVIXCore* Core = GetInstance();
    ReadSystemSettings();
    TZOLApplication::SetVersionText(GetAppVersionString());
    if (ACreateAtom && !GAtom) GAtom = TZOLAppAtom::Create(u"TOVIXCoreAtom:" + ProgramFileName());
    TZOLWebSettings::SetProductToken(GetAppProductToken());
    SetProfilePath(GProfileRoot);
    LangSetFolder(GetCorePath(2));
    // Added before the file is loaded, so that the listener can take part in the first load as
    // well.
    GLanguageListener = TOVIXCoreLanguageListener::Create();
    TZOLLocalization::ListenerAdd(GLanguageListener.get());
    LangFile()->LoadFromFile(GetLangFileName());
    InitializeFonts();
    CreateDialogsData();
    Core->RegisterServices();
    Core->InitializeWrappers();
    // Set last, so that Subscribe and RegisterDeferredInitializer store what they are given while
    // the start is still going on.
    GInitialized = true;
    Log(u"Initialized");
}

// For a core that was created but never started, only the object is deleted.
void TOVIXCore::Finalize()
{
    TOVIXCore* Core = GInstance;
    if (!Core) return;
    if (GInitialized) {
        Log(u"Finalizing");
        // Services release what they hold and drop their pending requests.
        (void)Core->FDispatcher->Send(OVIXE_SHUTDOWN, 0, nullptr);
        // Cleared before the handlers run, so that the unregistering methods no longer call a
        // handler themselves.
        GInitialized = false;
        Core->FinalizeWrappers();
        // Must come before FreeCoreConfig: the listener writes to CoreConfig, which throws once
        // the profile folder is cleared.
        TZOLLocalization::ListenerRemove(GLanguageListener.get());
        GLanguageListener.Reset();
        FreeCoreConfig();
        // Runs after the settings object is freed, since its file lies in the profile.
        if (GRestart.Requested && GRestart.Kind == 2)
            (void)TZOLRecycleBin::Delete(zoExcludeTrailingPathDelimiter(GProfileRoot));
        // Released before the new process starts, because that process may create an atom of the
        // same name.
        Free(std::exchange(GAtom, nullptr));
        Log(u"Finalized");
        if (GRestart.Requested) (void)ShellStartProgram(ProgramFile(), GRestart.Params, ProgramFolder());
        // A core started later in the same process must not find the old request.
        GRestart = {};
    }
    // Cleared before the delete, so HasInstance answers false while the services are being
    // released.
    GInstance = nullptr;
    delete Core;
}

// Private fonts are registered only under Wine, which this system never runs on.
void TOVIXCore::InitializeFonts()
{
    TZOLApplication::SetDefaultFont(u"Segoe UI", -11);
}

// The object factories, the services of the core, each registered here as it is built, and the
// dispatcher last.
void TOVIXCore::RegisterServices()
{
    // Services are asked in the order they are registered here, so moving one can change who
    // answers an interface that two of them offer.
    RegisterStringListAdapter();
    RegisterFactory(IOVIXConfig::IID, [] { return AsInterface<IOVIXConfig>(TOVIXConfigAdapter::Create()); });
    RegisterFactory(IOVIXErrorInfo::IID,
                    [] { return AsInterface<IOVIXErrorInfo>(TOVIXErrorInfoAdapter::Create()); });
    RegisterFactory(IOVIXMemoryStream::IID,
                    [] { return AsInterface<IOVIXMemoryStream>(TOVIXMemoryStreamAdapter::Create()); });
    RegisterFactory(IID_OVIXNamedContainer,
                    [] { return AsInterface<IOVIXString>(TOVIXStringAdapter::Create()); });
    RegisterFactory(IOVIXObjectList::IID,
                    [] { return AsInterface<IOVIXObjectList2>(TOVIXObjectListAdapter::Create()); });
    RegisterFactory(IOVIXString::IID, [] { return AsInterface<IOVIXString>(TOVIXStringAdapter::Create()); });
    // Both image interfaces lead to the same adapter class, so an object asked for by the older
    // one is no different.
    RegisterFactory(IOVIXImage::IID, [] { return AsInterface<IOVIXImage3>(TOVIXImageAdapter::Create()); });
    RegisterFactory(IOVIXImage2::IID, [] { return AsInterface<IOVIXImage3>(TOVIXImageAdapter::Create()); });
    RegisterFactory(IOVIXImageContainer::IID,
                    [] { return AsInterface<IOVIXImageContainer>(TOVIXImageContainerAdapter::Create()); });
    // The temporary pointer lives until the call has returned, and by then the list has its own
    // reference. After that the list alone may keep the service alive.
    RegisterService(AsInterface<IOVIXServiceConfig>(TOVIXCoreServiceConfig::Create()).get());
    RegisterService(AsInterface<IOVIXPropertyList2>(TOVIXCoreServiceConnectionSettings::Create()).get());
    RegisterService(TOVIXCoreServiceMUI::Instance());
    RegisterService(AsInterface<IOVIXServiceShutdown>(TOVIXCoreServiceShutdown::Create()).get());
    RegisterService(AsInterface<IOVIXServiceVersionInfo>(TOVIXCoreServiceVersion::Create()).get());
    RegisterService(AsInterface<IOVIXServiceThreads>(TOVIXCoreServiceThreads::Create()).get());
    RegisterService(AsInterface<IOVIXServiceHTTPClient>(TOVIXCoreServiceHttpClient::Create()).get());
    RegisterService(AsInterface<IOVIXServiceHotkeysManager>(TOVIXCoreServiceHotkeys::Create()).get());
    RegisterActionManager(this);
    RegisterServiceUI(this);
    RegisterService(FDispatcher.get());
}

void TOVIXCore::InitializeWrappers()
{
    // The wrappers come first, so the handlers can already use them.
    TOVIXAPIWrappers::Initialize(this);
    // The handlers are moved out before the loop, so a Subscribe made by one of them does not
    // disturb it, and each runs once.
    for (const TOVIXCoreHandler& Handler : std::exchange(FStartHandlers, {}))
        Handler();
    // By index: an initializer may register another.
    for (size_t I = 0; I < FDeferredInitializers.size(); ++I)
        FDeferredInitializers[I].Init();
}

// Undoes the start backwards: the initializer that ran last is finished first, then the stop
// handlers follow in reverse. Both lists are walked by iterator, so the procedures called here
// must not add or remove entries.
void TOVIXCore::FinalizeWrappers()
{
    TOVIXAPIWrappers::Finalize();
    for (auto Initializer = FDeferredInitializers.rbegin(); Initializer != FDeferredInitializers.rend();
         ++Initializer)
        Initializer->Done();
    for (auto Handler = FStopHandlers.rbegin(); Handler != FStopHandlers.rend(); ++Handler)
        (*Handler)();
    FStopHandlers.clear();
}

// Only notes the request and asks the program to end; the new process starts in Finalize. With
// several calls the last parameters count. Without a core nothing happens.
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
    // Set here because Restart leaves Kind alone. Kind 2 makes Finalize move the profile to the
    // recycle bin.
    GRestart.Kind = AResetProfile ? 2 : 1;
    Restart(UnicodeString());
}

bool TOVIXCore::RunElevated(const UnicodeString& AParams)
{
    // Puts the switch in front of the parameters: "-x" becomes "/skipuac -x".
    return ShellExecuteAsAdmin(ProgramFile(), Format(u"/%s %s", {u"skipuac", AParams}), true);
}

// ---- Settings and folders ----

void TOVIXCore::SetDefaultUserMode(bool AValue)
{
    // Has an effect only before Initialize, which reads the setting with this value as its
    // default.
    GDefaultUserMode = AValue;
}

void TOVIXCore::SetCreatedFolders(Cardinal AKindMask)
{
    // Bit n stands for kind n: 5 creates the profile folder (0) and the language folder (2). Bits
    // of kinds missing from CreatedKinds are ignored. Call it before SetProfilePath.
    GCreatedFolders = AKindMask;
}

bool TOVIXCore::IsDebugMode()
{
    return GDebug ||
           TZOLCommandLineProcessor::HasCommand(TZOLCommandLineProcessor::GetCommandLineParams(), u"DEBUG");
}

bool TOVIXCore::IsPortable()
{
    return !GUserMode;
}

UnicodeString TOVIXCore::GetProfilePath()
{
    if (IsPortable()) {
        const UnicodeString Portable = ProgramFolder() + u"Profile/";
        // Creating the folder doubles as the test whether the profile can live beside the program.
        // If it fails, the user's configuration folder is taken instead.
        if (zoForceDirectories(Portable)) return Portable;
        Log(u"The portable profile cannot be made: " + Portable);
    }
    return zoIncludeTrailingPathDelimiter(XDGConfigHome()) + u"OVIX/";
}

UnicodeString TOVIXCore::GetLogFileName()
{
    // Falls back to the profile computed at start-up, both before SetProfilePath and after
    // FreeCoreConfig.
    return (GProfileFolder.empty() ? GProfileRoot : GProfileFolder) + ProgramFileName() + u".log";
}

UnicodeString TOVIXCore::HelpFileName()
{
    return GetCorePath(9) + LangGet(u"File", u"Help", u"OVIX-en.chm");
}

// Tries the profile's choice, the program's default and the one LangGetDefaultFile proposes. A
// name whose file is gone gives way to the next; only the last resort is returned unchecked.
UnicodeString TOVIXCore::GetLangFileName()
{
    UnicodeString Name = CoreConfig()->ReadString(SystemSection, u"LangFile", {});
    if (LanguageFileExists(Name)) return Name;
    Name = TSystemSettings()->ReadString(SystemSection, u"DefaultLang", {});
    if (LanguageFileExists(Name)) return Name;
    Name = LangGetDefaultFile();
    if (LanguageFileExists(Name)) return Name;
    return u"english.lng";
}

UnicodeString GetCoreProgramFolder()
{
    return ProgramFolder();
}

UnicodeString GetCorePath(Integer AKind)
{
    // Applies to the program's folders too, although their paths do not contain the profile.
    if (GProfileFolder.empty()) throw Exception(SCoreConfigNotInitialized);
    const auto InProgram = [](const char16_t* AName) { return ProgramFolder() + AName + u"/"; };
    switch (AKind) {
    case 1:
        return GProfileFolder + u"PLS/";
    case 2:
        return InProgram(u"Langs");
    case 3:
        return GProfileFolder + u"Skins/";
    case 4:
        return InProgram(u"Plugins");
    case 5:
        return InProgram(u"Icons");
    case 6:
        return GProfileFolder + u"AudioLibrary/";
    case 9:
        return InProgram(u"Help");
    case 11:
        return InProgram(u"Skins");
    case 20:
        return InProgram(u"System");
    case 22:
        return InProgram(u"Assets");
    // Kind 0 is the profile folder itself. Numbers not listed, such as 7, end up here as well.
    default:
        return GProfileFolder;
    }
}

// The file carries the program's name and lies in the profile, so a program called "OVIX" has a
// second OVIX.ini beside the system one. Callers must not keep the pointer past FreeCoreConfig.
TZOLSyncSafeIniFile* CoreConfig()
{
    if (GProfileFolder.empty()) throw Exception(SCoreConfigNotInitialized);
    if (!GCoreConfig)
        GCoreConfig = TZOLSyncSafeIniFile::Create(
            GProfileFolder + zoExtractFileNameWithoutExt(ProgramFileName()) + u".ini", true);
    return GCoreConfig;
}

void SetProfilePath(const UnicodeString& APath)
{
    // Assigned before the loop, since GetCorePath throws while it is empty. A settings file
    // already open stays in use until FreeCoreConfig.
    GProfileFolder = zoIncludeTrailingPathDelimiter(APath);
    for (const Integer Kind : CreatedKinds)
        if (GCreatedFolders & (1u << Kind)) (void)zoForceDirectories(GetCorePath(Kind));
}

void FreeCoreConfig()
{
    // Both globals are cleared before the object is freed, so CoreConfig throws from here on and
    // hands out no dying pointer.
    GProfileFolder.clear();
    Free(std::exchange(GCoreConfig, nullptr));
}

void OVIXDetail::SetProgramFile(const UnicodeString& AFileName)
{
    GProgramFile = AFileName;
}

// ---- IOVIXMessageHook ----

void TOVIXCore::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult)
{
    // Answers only the reserved message with parameter 0, writing 0 to the caller's variable; for
    // others AResult stays as it came.
    if (AMessage == OVIXP_CORE_RESERVED && AParam1 == 0) AResult = WriteInt32Param(AParam2, 0);
}

// ---- Exceptions of plug-ins ----

void TOVIXCore::SetPluginExceptionHandler(TOVIXPluginExceptionHandler AHandler)
{
    GPluginExceptionHandler = AHandler;
}

const TOVIXPluginExceptionContext& TOVIXCore::PluginExceptionContext() noexcept
{
    // Filled only while the handler runs on this thread; afterwards the previous context is back.
    return GPluginExceptionContext;
}

// Must be called from a catch block: the bare throw raises the current exception again to learn
// its type, and with none active it would end the program.
void TOVIXCore::HandlePluginException(IInterface* AObj, const UnicodeString& AInfo) noexcept
{
    try {
        throw;
    } catch (const Exception& E) {
        if (GPluginExceptionHandler) {
            // Kept because a handler may itself run plug-in code that fails and comes back here.
            // The outer context is restored on both ways out.
            const TOVIXPluginExceptionContext Outer = std::exchange(GPluginExceptionContext, {AObj, AInfo});
            try {
                GPluginExceptionHandler(E);
                GPluginExceptionContext = Outer;
                return;
            } catch (...) {
                GPluginExceptionContext = Outer;
            }
        }
        // Reached without a handler or when the handler itself threw. Its exception is over by
        // then, so the one logged is the plug-in's.
        LogModuleException(u"Plug-in");
    } catch (...) {
        // Exceptions not derived from Exception never reach the handler, which takes that type;
        // they are only logged.
        LogModuleException(u"Plug-in");
    }
}
