/*
 * Turns shared objects in the plug-in folder into running plug-ins and takes them out again when
 * they fail or the core stops. LoadPlugins collects candidates, and LoadPlugin checks, opens and
 * wraps each one, lists it and then activates it. From then on the plug-in talks to the core
 * through its presenter, whose records let a registered object be traced back to its plug-in. An
 * exception from an active plug-in ends in HandlePluginFailure, which unlists the plug-in at once
 * and leaves its destruction to a postponed call. The single manager lives in GManager, which is
 * cleared before the manager is destroyed.
 */
#include "OVIX.Plugins.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.FileURI.h"
#include "OVIX.FileManager.h"
#include "OVIX.Plugins.Modules.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Generics.Collections.h"
#include "ZOL.Log.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Format.h"
#include "UI.Application.h"
#include "UI.Forms.h"

#include <algorithm>
#include <filesystem>

RTL_DEFINE_CLASS(TOVIXPlugin);
RTL_DEFINE_CLASS(TOVIXCustomWrappedPlugin);
RTL_DEFINE_CLASS(TOVIXPluginPresenter);
RTL_DEFINE_CLASS(TOVIXPluginManager);

namespace {

// The same symbol decides in IsPluginModule whether a module is a plug-in and is resolved again in
// GetHeader, so both tests agree.
constexpr const char* HeaderExport = "OVIXPluginGetHeader";
constexpr const char16_t* LogTag = u"Plugins";
// Appended after the extension: "a.so" becomes "a.so_unstable", whose extension is ".so_unstable",
// so the ".so" test in LoadPlugins passes it by.
constexpr const char16_t* UnstableSuffix = u"_unstable";
// The room for a plug-in's name, in characters with its terminator.
constexpr Integer MaxNameLength = 256;
// The flags of the failure box: Yes and No buttons, the error icon.
constexpr UINT FailureBoxFlags = 0x14;

// Set by PluginManager once construction has returned and cleared in CoreStopping before
// destruction starts, so a half-built or dying manager is not reachable through it.
TOVIXPluginManager* GManager = nullptr;

// Install and TakeRecord must get the same name, or a crash written in one run would not be found
// by the next.
UnicodeString CrashRecordFileName()
{
    return GetCorePath(0) + u"crashed-plugin";
}

// Logs the exception being handled; from a catch block only.
void LogCurrentPluginException(const UnicodeString& AExtra) noexcept
{
    try {
        // Rethrowing lets one helper sort the exception by type for every catch (...) block. With
        // no exception being handled, this statement would terminate the program.
        throw;
    } catch (const Exception& E) {
        zoLogException(zoGetLogFileName(), LogTag, E, AExtra);
    } catch (...) {
        ZOLDetail::LogCurrentException(LogTag, AExtra);
    }
}

} // namespace

// ---- TOVIXPlugin ----

TOVIXPlugin::TOVIXPlugin(HMODULE AModule, UnicodeString AFileName)
    : FFileName(std::move(AFileName)), FModule(AModule)
{}

// Relies on BeforeDestruction having run Finalize. Releasing the header calls code inside the
// module, so that reference must be gone before FreeLibrary.
TOVIXPlugin::~TOVIXPlugin()
{
    if (FModule) (void)FreeLibrary(std::exchange(FModule, nullptr));
    delete FPresenter;
}

// GetHeader is virtual, and a call from the base constructor would not reach the override in
// TOVIXCustomWrappedPlugin. Taking the header here also means that FHeader already exists when the
// override uses it.
void TOVIXPlugin::AfterConstruction()
{
    inherited::AfterConstruction();
    FPlugin = GetHeader();
}

void TOVIXPlugin::BeforeDestruction()
{
    Finalize();
    inherited::BeforeDestruction();
}

bool TOVIXPlugin::IsPluginModule(HMODULE AModule)
{
    return AModule && GetProcAddress(AModule, HeaderExport);
}

TInterfacePtr<IOVIXPlugin> TOVIXPlugin::GetHeader()
{
    IOVIXPlugin* Header = nullptr;
    const auto Proc =
        FModule ? reinterpret_cast<TOVIXPluginGetHeaderProc>(GetProcAddress(FModule, HeaderExport)) : nullptr;
    HRESULT Result = E_FAIL;
    // A module without the export leaves Result at E_FAIL and so takes the same error path as one
    // whose function fails or returns no header.
    if (Proc) Result = ApiBarrier([&] { return Proc(&Header); });
    if (ApiFailed(Result) || !Header) {
        if (ApiSucceeded(Result) && Header) Header->_Release();
        throw EOVIXPluginError(Format(u"Cannot load plugin \"%s\"", {FFileName}));
    }
    // Attach takes over the reference the module handed out instead of adding one, so a single
    // release in Finalize balances it.
    return TInterfacePtr<IOVIXPlugin>::Attach(Header);
}

UnicodeString TOVIXPlugin::ShortFileName() const
{
    return zoExtractFileName(FFileName);
}

// After Finalize there is no header, and the result is empty. LoadPlugin treats an empty name as a
// reason to refuse the plug-in, so a GetInfo that throws during loading leads to a refusal as
// well.
UnicodeString TOVIXPlugin::Name()
{
    UnicodeString Text;
    if (!FPlugin) return Text;
    try {
        if (ApiFailed(ReadTextParam(FPlugin->GetInfo(0), -1, Text, MaxNameLength))) Text.clear();
    } catch (...) {
        HandleException(u"GetInfo");
    }
    return Text;
}

// Calling it again on an active plug-in changes nothing and returns true; without a header it
// returns false. FActive is still false during Initialize, so an exception there is logged but not
// passed on to the manager, and LoadPlugin drops the plug-in because of the false result.
bool TOVIXPlugin::Activate()
{
    if (FActive || !FPlugin) return FActive;
    HRESULT Result = E_FAIL;
    try {
        Result = FPlugin->Initialize(GetPresenter());
    } catch (...) {
        HandleException(u"Initialize");
    }
    if (ApiSucceeded(Result)) return FActive = true;
    // Withdrawing services can make the core send notifications. The raised counter makes
    // SystemNotification ignore them while the presenter is emptying its own lists.
    ++FFinalizing;
    GetPresenter()->Finalize();
    --FFinalizing;
    return false;
}

void TOVIXPlugin::Finalize()
{
    try {
        if (FActive) {
            ++FFinalizing;
            // Cleared before any plug-in code runs: an exception below is then only logged by
            // HandleException and does not start failure handling for a plug-in that is already
            // stopping. It also makes a second Finalize skip this block.
            FActive = false;
            // The presenter goes first, so the core has let go of the plug-in's objects before the
            // plug-in shuts itself down.
            GetPresenter()->Finalize();
            (void)FPlugin->Finalize();
            --FFinalizing;
        }
    } catch (...) {
        // The decrement above was skipped by the exception, so the counter is reset here;
        // otherwise notifications would stay blocked.
        FFinalizing = 0;
        HandleException(u"Finalize");
    }
    FPlugin.Reset();
}

// Being noexcept, it must not let the manager's own failure handling throw, hence the inner try.
// With no manager, as during its destruction, the exception is just logged.
void TOVIXPlugin::HandleException(UnicodeStringView AInfo) noexcept
{
    LogCurrentPluginException(ShortFileName() + u": " + UnicodeString(AInfo));
    if (TOVIXPluginManager* Manager = PluginManagerOrNil(); Manager && FActive) {
        try {
            Manager->HandlePluginFailure(FFileName, this);
        } catch (...) {
            LogCurrentPluginException(ShortFileName());
        }
    }
}

void TOVIXPlugin::SystemNotification(Integer AKind, IInterface* AData)
{
    if (FFinalizing != 0) return;
    // Runs for an inactive plug-in too, since a service may be removed while Initialize is still
    // running and the presenter's records must keep up.
    if (AKind == OVIXServiceUnregistered) GetPresenter()->ServiceRemoved(AData);
    if (!FActive) return;
    try {
        FPlugin->SystemNotification(AKind, AData);
    } catch (...) {
        HandleException(u"SystemNotification");
    }
}

TOVIXPluginPresenter* TOVIXPlugin::GetPresenter()
{
    if (!FPresenter) FPresenter = TOVIXPluginPresenter::Create(this);
    return FPresenter;
}

bool TOVIXPlugin::Enabled() const
{
    return !PluginManager()->Disabled()->Contains(ShortFileName());
}

void TOVIXPlugin::SetEnabled(bool AValue)
{
    // Ensures that Delete below gets a valid index and that Add does not enter a name twice. Only
    // the list changes: a running plug-in is neither stopped nor started.
    if (AValue == Enabled()) return;
    TZOLStringList* Disabled = PluginManager()->Disabled();
    if (AValue)
        Disabled->Delete(Disabled->IndexOf(ShortFileName()));
    else
        Disabled->Add(ShortFileName());
}

// ---- TOVIXCustomWrappedPlugin ----

// The wrapped plug-in's header: it forwards to the plug-in side and counts nothing, living as long as
// its plug-in.
class TOVIXCustomWrappedPlugin::THeader final : public IOVIXPlugin
{
public:
    explicit THeader(TOVIXCustomWrappedPlugin* AOwner) : FOwner(AOwner) {}

    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override
    {
        // Only IOVIXPlugin is answered by the header itself; other interfaces come from the owning
        // plug-in object. No reference is added, as the header does not count.
        if (AIID == IOVIXPlugin::IID) {
            *AObj = static_cast<IOVIXPlugin*>(this);
            return S_OK;
        }
        return FOwner->QueryInterface(AIID, AObj);
    }
    // Constant results mean that releasing the last interface pointer does not free the header;
    // the owner's destructor does. Pointers to it must not outlive the owner.
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

    const Char* GetInfo(Integer AIndex) override { return FOwner->GetInfo(AIndex); }
    Cardinal GetCategories() override { return FOwner->GetCategories(); }
    HRESULT Initialize(IOVIXCore* ACore) override { return FOwner->Initialize(ACore); }
    HRESULT Finalize() override
    {
        FOwner->FinalizePlugin();
        return S_OK;
    }
    void SystemNotification(Integer AKind, IInterface* AData) override
    {
        FOwner->PluginNotification(AKind, AData);
    }

private:
    TOVIXCustomWrappedPlugin* FOwner;
};

TOVIXCustomWrappedPlugin::TOVIXCustomWrappedPlugin(HMODULE AModule, UnicodeString AFileName)
    : TOVIXPlugin(AModule, std::move(AFileName)), FHeader(new THeader(this))
{}

// Runs before the base class destroys FPlugin, so FPlugin must already have been reset by
// Finalize, or it would release a deleted header.
TOVIXCustomWrappedPlugin::~TOVIXCustomWrappedPlugin()
{
    delete FHeader;
}

// The name sits last in the array: index 0 reads FInfo[3], index 2 reads FInfo[1]. The pointer
// belongs to the stored string and is valid only until SetInfo replaces that text or the plug-in
// is destroyed.
const Char* TOVIXCustomWrappedPlugin::GetInfo(Integer AIndex)
{
    if (AIndex == 0) return FInfo[3].c_str();
    if (AIndex >= 1 && AIndex <= 3) return FInfo[size_t(AIndex - 1)].c_str();
    return nullptr;
}

HRESULT TOVIXCustomWrappedPlugin::Initialize(IOVIXCore*)
{
    return S_OK;
}

TInterfacePtr<IOVIXPlugin> TOVIXCustomWrappedPlugin::GetHeader()
{
    return TInterfacePtr<IOVIXPlugin>(FHeader);
}

void TOVIXCustomWrappedPlugin::SetInfo(Integer AIndex, UnicodeString AText)
{
    if (AIndex == 0)
        FInfo[3] = std::move(AText);
    else if (AIndex >= 1 && AIndex <= 3)
        FInfo[size_t(AIndex - 1)] = std::move(AText);
}

// ---- TOVIXPluginPresenter ----

TOVIXPluginPresenter::TOVIXPluginPresenter(TOVIXPlugin* APlugin)
    : FPlugin(APlugin), FLock(TZOLCriticalSection::Create(this, APlugin->Name()))
{
    TZOLLocalization::ListenerAdd(static_cast<IZOLLocalizationListener2*>(this));
}

TOVIXPluginPresenter::~TOVIXPluginPresenter()
{
    TZOLLocalization::ListenerRemove(static_cast<IZOLLocalizationListener2*>(this));
    delete FLock;
}

// The core is asked only when the presenter lacks the interface, so a request for IOVIXCore yields
// the presenter and the plug-in's registrations keep being recorded.
HRESULT TOVIXPluginPresenter::QueryInterface(const TGUID& AIID, void** AObj)
{
    if (ApiSucceeded(inherited::QueryInterface(AIID, AObj))) return S_OK;
    return TOVIXCore::GetInstance()->QueryInterface(AIID, AObj);
}

HRESULT TOVIXPluginPresenter::CreateObject(const TGUID& AIID, void** AObj)
{
    return TOVIXCore::GetInstance()->CreateObject(AIID, AObj);
}

HRESULT TOVIXPluginPresenter::GetPath(Integer APathKind, IOVIXString** AValue)
{
    return TOVIXCore::GetInstance()->GetPath(APathKind, AValue);
}

HRESULT TOVIXPluginPresenter::RegisterExtension(const TGUID& AServiceIID, IInterface* AExtension)
{
    if (!IsMainThread()) return E_ACCESSDENIED;
    return ApiBarrier([&] {
        TZOLSectionLock Lock(*FLock);
        const HRESULT Result = TOVIXCore::GetInstance()->RegisterExtension(AServiceIID, AExtension);
        // Recorded only after the core accepted it, so a refused extension is not withdrawn later.
        // The record holds a reference that keeps the extension alive.
        if (ApiSucceeded(Result)) FExtensions.push_back({TInterfacePtr<IInterface>(AExtension), AServiceIID});
        return Result;
    });
}

HRESULT TOVIXPluginPresenter::RegisterService(IInterface* AService)
{
    if (!IsMainThread()) return E_ACCESSDENIED;
    return ApiBarrier([&] {
        TZOLSectionLock Lock(*FLock);
        // Recorded before the core is called, so Recorded already finds the service while the core
        // is registering it.
        FServices.emplace_back(AService);
        return TOVIXCore::GetInstance()->RegisterService(AService);
    });
}

HRESULT TOVIXPluginPresenter::UnregisterExtension(IInterface* AExtension)
{
    if (!IsMainThread()) return E_ACCESSDENIED;
    return ApiBarrier([&] {
        TZOLSectionLock Lock(*FLock);
        HRESULT Result = E_HANDLE;
        // Counting down keeps the remaining indices valid across erasures: with matches at 0 and
        // 2, removing 2 leaves 0 in place. One extension may be recorded for several services, so
        // the loop does not stop at the first match.
        for (size_t I = FExtensions.size(); I-- > 0;) {
            if (FExtensions[I].Extension.get() != AExtension) continue;
            // A copy, because the erase below destroys the record, while its reference and service
            // id are still needed for the core call.
            const TExtensionInfo Info = FExtensions[I];
            FExtensions.erase(FExtensions.begin() + std::ptrdiff_t(I));
            (void)TOVIXCore::GetInstance()->UnregisterExtensionFrom(Info.ServiceIID, Info.Extension.get());
            Result = S_OK;
        }
        return Result;
    });
}

void TOVIXPluginPresenter::LangPrepare()
{
    const UnicodeString Folder = zoExtractFilePath(FPlugin->FileName()) + u"Langs/";
    // Checked once and remembered, so a folder created later in the run goes unnoticed. A plug-in
    // with an empty file name gets state 1 without a disk check.
    if (FLangFolderState == 0)
        FLangFolderState = !FPlugin->FileName().empty() && zoDirectoryExists(Folder) ? 2 : 1;
    if (FLangFolderState != 2) return;
    // The English texts form the base, and the file named like the program's current language file
    // is merged over them if it exists.
    std::unique_ptr<TZOLIniFile> Texts(TZOLIniFile::Create(Folder + u"english.lng"));
    const UnicodeString Current = Folder + LangFile()->GetShortFileName();
    if (!LangFile()->GetShortFileName().empty() && zoFileExists(Current)) Texts->Merge(Current, true);
    LangFile()->Merge(Texts.get(), false);
}

// Extensions are withdrawn before services, each list from the last entry to the first. The lists
// moved into locals keep their references until the block ends, so an object stays alive
// throughout its own withdrawal. A second call finds both lists empty.
void TOVIXPluginPresenter::Finalize()
{
    try {
        TZOLSectionLock Lock(*FLock);
        if (TOVIXFileManager* Files = FileManagerOrNil()) Files->VirtualFiles()->Clear();
        // Taken out first: a withdrawal may call back into the plug-in.
        const TOVIXPluginExtensionInfoList Extensions = std::exchange(FExtensions, {});
        const std::vector<TInterfacePtr<IInterface>> Services = std::exchange(FServices, {});
        for (auto It = Extensions.rbegin(); It != Extensions.rend(); ++It)
            (void)TOVIXCore::GetInstance()->UnregisterExtensionFrom(It->ServiceIID, It->Extension.get());
        for (auto It = Services.rbegin(); It != Services.rend(); ++It)
            (void)TOVIXCore::GetInstance()->UnregisterService(It->get());
    } catch (...) {
        FPlugin->HandleException(u"Finalize");
    }
}

// Without this, Finalize would ask the core to unregister a service it has already dropped.
void TOVIXPluginPresenter::ServiceRemoved(IInterface* AService)
{
    TZOLSectionLock Lock(*FLock);
    std::erase_if(FServices, [&](const TInterfacePtr<IInterface>& S) { return S.get() == AService; });
}

bool TOVIXPluginPresenter::Recorded(IInterface* AObj) const
{
    // Compares raw pointers, so the caller must pass the same interface pointer that was
    // registered; FindPluginByObject makes up for that with a second try.
    TZOLSectionLock Lock(*FLock);
    return std::any_of(FServices.begin(), FServices.end(), [&](const auto& S) { return S.get() == AObj; }) ||
           std::any_of(FExtensions.begin(), FExtensions.end(),
                       [&](const TExtensionInfo& E) { return E.Extension.get() == AObj; });
}

// ---- TOVIXPluginManager ----

TOVIXPluginManager::TOVIXPluginManager()
    : FDisabled(TZOLStringList::Create()), FPlugins(TZOLObjectListOf<TOVIXPlugin>::Create(true))
{
    // Undone first in the destructor, so an exception raised while plug-ins are being finalized
    // does not reach a manager that is going away.
    TOVIXCore::SetPluginExceptionHandler(
        TOVIXPluginExceptionHandler(this, &TOVIXPluginManager::HandlePluginException));
    (void)TOVIXCore::GetInstance()->RegisterService(static_cast<IOVIXCoreSystemNotification*>(this));
    TOVIXCore::GetInstance()->Subscribe({}, TOVIXCoreHandler(this, &TOVIXPluginManager::CoreStopping));
    RegisterPluginClass(TOVIXPluginClass::Of<TOVIXPlugin>(), 1);
}

TOVIXPluginManager::~TOVIXPluginManager()
{
    TOVIXCore::SetPluginExceptionHandler({});
    // Drops the postponed FailedPluginCleanup calls, which hold a raw pointer to this manager.
    // Their plug-ins are still in FFailed and are deleted below instead.
    TZOLMainThread::Unsubscribe(this);
    // Plug-ins stop in reverse load order while all of them still exist; the list frees them only
    // afterwards.
    for (Integer I = FPlugins->Count() - 1; I >= 0; --I)
        FPlugins->Items(I)->Finalize();
    for (TOVIXPlugin* Plugin : std::exchange(FFailed, {}))
        delete Plugin;
    (void)TOVIXCore::GetInstance()->UnregisterService(static_cast<IOVIXCoreSystemNotification*>(this));
    delete FPlugins;
    delete FDisabled;
}

// The order of registration is the order in which LoadPlugin tries the classes. Flags accumulate:
// adding 2 to 1 gives 3, and a plug-in then needs just one of the two bits.
void TOVIXPluginManager::RegisterPluginClass(const TOVIXPluginClass* AClass, Byte AFlags)
{
    FFlags |= AFlags;
    if (AClass) FPluginClasses.push_back(AClass);
}

Integer TOVIXPluginManager::Count() const
{
    return FPlugins->Count();
}

TOVIXPlugin* TOVIXPluginManager::Items(Integer AIndex) const
{
    return FPlugins->Items(AIndex);
}

bool TOVIXPluginManager::FindPluginByObject(IInterface* AObj, TOVIXPlugin*& APlugin) const
{
    APlugin = nullptr;
    if (!AObj) return false;
    const auto Find = [&](IInterface* AKey) {
        for (Integer I = 0; I < Count(); ++I)
            if (Items(I)->GetPresenter()->Recorded(AKey)) {
                APlugin = Items(I);
                return true;
            }
        return false;
    };
    if (Find(AObj)) return true;
    // An object may expose several interface pointers. Asking for its IInterface gives a second
    // key to compare when the pointer at hand was not the registered one.
    TInterfacePtr<IInterface> Identity;
    return Supports(AObj, Identity) && Find(Identity.get());
}

HRESULT TOVIXPluginManager::Notify(Integer AKind, IInterface* AData)
{
    if (AKind <= 0) return S_OK;
    // A plug-in may leave the list meanwhile.
    for (Integer I = 0; I < Count(); ++I)
        Items(I)->SystemNotification(AKind, AData);
    return S_OK;
}

// An exception from an object that no presenter recorded is logged and has no further effect.
void TOVIXPluginManager::HandlePluginException(const Exception& E)
{
    const TOVIXPluginExceptionContext& Context = TOVIXCore::PluginExceptionContext();
    zoLogException(zoGetLogFileName(), LogTag, E, Context.Info);
    TOVIXPlugin* Plugin = nullptr;
    if (FindPluginByObject(Context.Obj, Plugin)) HandlePluginFailure(Plugin->FileName(), Plugin);
}

void TOVIXPluginManager::HandlePluginFailure(const UnicodeString& AFileName, TOVIXPlugin* APlugin)
{
    // A plug-in whose failure is being handled has left the list: a later report of it is ignored.
    if (AFileName.empty() || zoSameText(AFileName, zoSelfExeName()) || FHandlingFailure || !APlugin ||
        FPlugins->IndexOf(APlugin) < 0)
        return;
    // Blocks a nested report while the list and the file are being changed.
    FHandlingFailure = true;
    const UnicodeString Message =
        Format(u"Plugin \"%s\" crashed and will be unload! We do not recommend you using "
               u"this version of the plugin for stability reasons! Do you want to restart "
               u"the app now?",
               {zoExtractFileName(AFileName)});
    // Keeps the plug-in owned between leaving the list and its cleanup, so the manager's
    // destructor can still free it.
    FFailed.push_back(APlugin);
    TZOLMainThread::RunPostponedProc([this, APlugin, Message] { FailedPluginCleanup(APlugin, Message); },
                                     this);
    (void)FPlugins->ExtractAt(FPlugins->IndexOf(APlugin));
    (void)zoMoveFile(AFileName, AFileName + UnstableSuffix);
    FHandlingFailure = false;
}

void TOVIXPluginManager::FailedPluginCleanup(TOVIXPlugin* APlugin, const UnicodeString& AMessage)
{
    // Removed before the deletion below, so the destructor cannot delete the same plug-in a second
    // time.
    std::erase(FFailed, APlugin);
    // Must come before the deletion, as it needs the plug-in's file name. The entry makes
    // LoadPlugin refuse that name from now on.
    APlugin->SetEnabled(false);
    try {
        APlugin->Finalize();
    } catch (...) {
    }
    // Freed only now: the failure may have been reported from inside the plug-in's code.
    delete APlugin;
    if (ShowMessageDialog(nullptr, AMessage, Application()->Title(), FailureBoxFlags) == mrYes)
        TOVIXCore::Restart(UnicodeString());
}

void TOVIXPluginManager::LoadPlugins()
{
    const UnicodeString Folder = GetCorePath(4);
    TOVIXPluginCrashGuard::Install(CrashRecordFileName());
    const UnicodeString Crashed = TOVIXPluginCrashGuard::TakeRecord(CrashRecordFileName());
    UnicodeString Canonical;
    // The recorded name passes the same check as a candidate before anything is renamed; a name
    // that fails it is ignored.
    if (!Crashed.empty() && CheckPluginModuleFile(Crashed, Folder, Canonical).empty()) {
        FDisabled->Add(zoExtractFileName(Canonical));
        (void)zoMoveFile(Canonical, Canonical + UnstableSuffix);
    }

    namespace fs = std::filesystem;
    std::vector<fs::path> Candidates;
    const auto Scan = [&](const fs::path& ADir, bool ADescend) {
        std::error_code Error;
        for (fs::directory_iterator It(ADir, Error), End; !Error && It != End; It.increment(Error)) {
            if (ADescend && It->is_directory(Error))
                Candidates.push_back(It->path() / "");
            else if (It->path().extension() == ".so")
                Candidates.push_back(It->path());
        }
    };
    Scan(fs::path(UTF8Encode(Folder)), true);
    std::vector<fs::path> Subfolders;
    // Folders were stored with a trailing separator, so "/p/sub/" has an empty filename() while
    // "/p/a.so" does not. This separates them from the files, and the second scan does not descend
    // further.
    std::erase_if(Candidates, [&](const fs::path& P) {
        if (!P.filename().empty()) return false;
        Subfolders.push_back(P);
        return true;
    });
    for (const fs::path& Subfolder : Subfolders)
        Scan(Subfolder, false);
    // Directory iteration has no defined order. Sorting makes the load order, and with it the
    // order of notifications, repeatable.
    std::sort(Candidates.begin(), Candidates.end());
    for (const fs::path& Candidate : Candidates)
        (void)LoadPlugin(UTF8ToString(Candidate.string()));
}

bool TOVIXPluginManager::LoadPlugin(const UnicodeString& AFileName)
{
    const UnicodeString ShortName = zoExtractFileName(AFileName);
    UnicodeString Canonical;
    UnicodeString Refusal = CheckPluginModuleFile(AFileName, GetCorePath(4), Canonical);
    if (Refusal.empty() && zoSameText(Canonical, zoSelfExeName())) Refusal = u"the program itself";
    if (Refusal.empty() && FDisabled->Contains(ShortName)) Refusal = u"disabled";
    if (!Refusal.empty()) {
        zoLogWrite(zoGetLogFileName(), LogTag, Format(u"%s refused: %s", {AFileName, Refusal}));
        return false;
    }
    HMODULE Module = LoadLibrary(Canonical, true);
    if (!Module) {
        zoLogWrite(zoGetLogFileName(), LogTag, Format(u"%s: %s", {AFileName, LibraryErrorText()}), true);
        return false;
    }
    TOVIXPluginCrashGuard::AddModule(Canonical);
    // The first class whose export test accepts the module decides; later classes are not tried,
    // even if the plug-in then fails.
    for (const TOVIXPluginClass* Class : FPluginClasses) {
        if (!Class->IsPluginModule(Module)) continue;
        TOVIXPlugin* Plugin = nullptr;
        try {
            // The plug-in owns the module from here, also when its construction fails.
            Plugin = Class->Class.Create(std::exchange(Module, nullptr), Canonical);
        } catch (const Exception& E) {
            zoLogException(zoGetLogFileName(), LogTag, E, ShortName);
            return false;
        }
        const Cardinal Categories =
            ApiBarrier([&] { return Plugin->Header()->GetCategories(); }, Cardinal(0));
        // With flags 1, categories 3 pass (3 & 1 = 1) and categories 2 are refused (2 & 1 = 0).
        if (Plugin->Name().empty() || (Categories & FFlags) == 0) {
            zoLogWrite(zoGetLogFileName(), LogTag,
                       Format(u"%s refused: no name or no wanted category", {AFileName}));
            delete Plugin;
            return false;
        }
        // Listed before activation, so that objects registered during Initialize can already be
        // traced to this plug-in.
        FPlugins->Add(Plugin);
        if (Plugin->Activate()) return true;
        // The list owns its entries, so removal also frees the plug-in; HandlePluginFailure uses
        // ExtractAt to avoid just that.
        FPlugins->Remove(Plugin);
        return false;
    }
    (void)FreeLibrary(Module);
    return false;
}

// Clearing GManager first makes PluginManagerOrNil return nil while the destructor finalizes
// plug-ins. Nothing may touch the manager after this call.
void TOVIXPluginManager::CoreStopping()
{
    GManager = nullptr;
    delete this;
}

TOVIXPluginManager* PluginManager()
{
    if (!GManager) GManager = TOVIXPluginManager::Create();
    return GManager;
}

TOVIXPluginManager* PluginManagerOrNil()
{
    return GManager;
}

void FreePluginManager()
{
    if (!GManager) return;
    // Unsubscribing runs the handler while the core is initialized.
    TOVIXCore::GetInstance()->Unsubscribe(TOVIXCoreHandler(GManager, &TOVIXPluginManager::CoreStopping));
    // Tested again because the handler may already have run during Unsubscribe and freed the
    // manager.
    if (GManager) GManager->CoreStopping();
}
