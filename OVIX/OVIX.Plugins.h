#pragma once

// The plug-in host. A TOVIXPlugin is the host's record of one plug-in: the module it comes from, its
// header (IOVIXPlugin), whether it is active, and its presenter. Built-in plug-ins
// (TOVIXCustomWrappedPlugin) are their own header and need no module. The presenter is the IOVIXCore a
// plug-in talks to: it forwards to the core, accepts registrations on the main thread only, records
// them and withdraws them all when the plug-in stops. The manager owns the plug-ins, forwards the core's
// system notifications to them, and unloads a plug-in that failed, renaming its file so that no later
// scan finds it.
//
// Calls into a plug-in run inside exception handlers; what escapes goes to TOVIXPlugin::HandleException.
// Main thread only, except the presenter's IOVIXCore methods, which refuse other threads.

#include "OVIX.API.h"

#include "OS.Library.h"
#include "RTL.Objects.h"
#include "ZOL.Classes.h"
#include "ZOL.MUI.h"

#include <array>
#include <vector>

class TOVIXPluginPresenter;
class TOVIXPluginManager;
class TZOLCriticalSection;
class TZOLStringList;
template <class T> class TZOLObjectListOf;

// A plug-in module cannot give its header.
class EOVIXPluginError : public Exception
{
public:
    using Exception::Exception;
};

class TOVIXPlugin : public TZOLUnknownObject
{
    RTL_CLASS(TOVIXPlugin, TZOLUnknownObject)
public:
    using TVirtualConstructor = TConstructorArgs<HMODULE, UnicodeString>;

    // Takes AModule over (0 for a built-in plug-in): it is freed with the plug-in. The header is taken
    // when the object is complete; "Cannot load plugin \"%s\"" (EOVIXPluginError) when there is none.
    TOVIXPlugin(HMODULE AModule, UnicodeString AFileName);
    ~TOVIXPlugin() override;
    void AfterConstruction() override;
    // Finalizes.
    void BeforeDestruction() override;

    // The export test: AModule exports "OVIXPluginGetHeader".
    [[nodiscard]] static bool IsPluginModule(HMODULE AModule);

    // The header's Initialize with the presenter, guarded; success makes the plug-in active. A plug-in
    // that fails loses what it registered meanwhile.
    bool Activate();
    // When active: withdraws what the plug-in registered and calls the header's Finalize. The header is
    // released in every case.
    void Finalize();
    // From a catch block around a call into the plug-in: logs the exception under "Plugins" and, for an
    // active plug-in, hands it to the manager's failure handling.
    void HandleException(UnicodeStringView AInfo) noexcept;
    // Dropped while the plug-in finalizes; the presenter sees it first, then an active header.
    void SystemNotification(Integer AKind, IInterface* AData);
    // Made on first use, owned.
    [[nodiscard]] TOVIXPluginPresenter* GetPresenter();
    // Not in the manager's disabled list (by short file name).
    [[nodiscard]] bool Enabled() const;
    void SetEnabled(bool AValue);

    [[nodiscard]] const UnicodeString& FileName() const noexcept { return FFileName; }
    [[nodiscard]] UnicodeString ShortFileName() const;
    [[nodiscard]] IOVIXPlugin* Header() const noexcept { return FPlugin.get(); }
    [[nodiscard]] bool Active() const noexcept { return FActive; }
    [[nodiscard]] HMODULE Module() const noexcept { return FModule; }
    // The name text (GetInfo 0), read with a bound; empty when it cannot be read.
    [[nodiscard]] UnicodeString Name();

protected:
    // The module's exported header function.
    [[nodiscard]] virtual TInterfacePtr<IOVIXPlugin> GetHeader();

private:
    UnicodeString FFileName;
    TInterfacePtr<IOVIXPlugin> FPlugin;
    bool FActive = false;
    HMODULE FModule;
    Integer FFinalizing = 0;
    TOVIXPluginPresenter* FPresenter = nullptr;
};

// A plug-in class with its export test, as RegisterPluginClass takes it.
struct TOVIXPluginClass
{
    TClassOf<TOVIXPlugin> Class;
    bool (*IsPluginModule)(HMODULE AModule);

    template <class T> [[nodiscard]] static const TOVIXPluginClass* Of()
    {
        static const TOVIXPluginClass Result{ClassOf<T>(), &T::IsPluginModule};
        return &Result;
    }
};

// A plug-in built into the program: its own header, no module. Descendants answer the plug-in side,
// which the header calls; the texts of GetInfo are set with SetInfo.
class TOVIXCustomWrappedPlugin : public TOVIXPlugin
{
    RTL_CLASS(TOVIXCustomWrappedPlugin, TOVIXPlugin)
public:
    TOVIXCustomWrappedPlugin(HMODULE AModule, UnicodeString AFileName);
    ~TOVIXCustomWrappedPlugin() override;

    // Never from a module.
    [[nodiscard]] static bool IsPluginModule(HMODULE) { return false; }

    // ---- The plug-in side ----
    // 0 the name, 1 to 3 the descriptive texts, nil for any other index.
    [[nodiscard]] virtual const Char* GetInfo(Integer AIndex);
    [[nodiscard]] virtual Cardinal GetCategories() = 0;
    virtual HRESULT Initialize(IOVIXCore* ACore);
    // The header's Finalize and SystemNotification.
    virtual void FinalizePlugin() {}
    virtual void PluginNotification(Integer, IInterface*) {}

protected:
    [[nodiscard]] TInterfacePtr<IOVIXPlugin> GetHeader() override;
    void SetInfo(Integer AIndex, UnicodeString AText);

private:
    class THeader;
    // The texts of the indices 1, 2, 3 and 0, in this order.
    std::array<UnicodeString, 4> FInfo;
    THeader* FHeader;
};

// The core as one plug-in sees it.
class TOVIXPluginPresenter final : public TImplements<TZOLUnknownObject, IZOLLocalizationListener2, IOVIXCore>
{
    RTL_CLASS(TOVIXPluginPresenter, TZOLUnknownObject)
public:
    explicit TOVIXPluginPresenter(TOVIXPlugin* APlugin);
    ~TOVIXPluginPresenter() override;

    // Its own interfaces, then the core's services.
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;

    // ---- IOVIXCore: registrations on the main thread only, else E_ACCESSDENIED ----
    HRESULT CreateObject(const TGUID& AIID, void** AObj) override;
    HRESULT GetPath(Integer APathKind, IOVIXString** AValue) override;
    HRESULT RegisterExtension(const TGUID& AServiceIID, IInterface* AExtension) override;
    HRESULT RegisterService(IInterface* AService) override;
    // Withdraws every recorded pair of AExtension; E_HANDLE when there is none.
    HRESULT UnregisterExtension(IInterface* AExtension) override;

    // ---- Language: the plug-in's "Langs/" merged into the program's language file ----
    void LangChanged() override {}
    void LangPrepare() override;

    // Clears the file manager's virtual-file cache and withdraws every recorded registration, the last
    // first.
    void Finalize();
    // A service the core removed (notification kind 2) is no longer the plug-in's to remove.
    void ServiceRemoved(IInterface* AService);
    // AObj is a recorded service or extension.
    [[nodiscard]] bool Recorded(IInterface* AObj) const;

private:
    struct TExtensionInfo
    {
        TInterfacePtr<IInterface> Extension;
        TGUID ServiceIID;
    };

    using TOVIXPluginExtensionInfoList = std::vector<TExtensionInfo>;

    TOVIXPluginExtensionInfoList FExtensions;
    // 0 not checked yet, 1 the plug-in has no "Langs/" folder, 2 it has one.
    Byte FLangFolderState = 0;
    TOVIXPlugin* FPlugin;
    std::vector<TInterfacePtr<IInterface>> FServices;
    TZOLCriticalSection* FLock;
};

class TOVIXPluginManager final : public TImplements<TZOLUnknownObject, IOVIXCoreSystemNotification>
{
    RTL_CLASS(TOVIXPluginManager, TZOLUnknownObject)
public:
    // Installs its exception handler in the core, registers itself as a service and registers
    // TOVIXPlugin for kind 1.
    TOVIXPluginManager();
    ~TOVIXPluginManager() override;

    // AClass may be nil: then only the flags are added.
    void RegisterPluginClass(const TOVIXPluginClass* AClass, Byte AFlags);
    [[nodiscard]] Byte Flags() const noexcept { return FFlags; }
    [[nodiscard]] Integer Count() const;
    [[nodiscard]] TOVIXPlugin* Items(Integer AIndex) const;
    // The first plug-in whose presenter recorded AObj (or, failing that, AObj's IInterface).
    [[nodiscard]] bool FindPluginByObject(IInterface* AObj, TOVIXPlugin*& APlugin) const;
    // Short file names.
    [[nodiscard]] TZOLStringList* Disabled() const noexcept { return FDisabled; }

    // Scans the plug-in folder and its direct subfolders for trusted "*.so" modules and starts a plug-in
    // of each whose categories meet the registered flags. A module named by the crash record of the
    // last run is disabled and renamed first.
    void LoadPlugins();

    // IOVIXCoreSystemNotification: kinds above 0 go to every plug-in in list order.
    HRESULT Notify(Integer AKind, IInterface* AData) override;

    // The core's plug-in exception slot: the plug-in that recorded the object called, if any, fails.
    void HandlePluginException(const Exception& E);
    // Takes the plug-in out of the list at once and renames its file to AFileName + "_unstable"; later,
    // on the main thread, disables and finalizes it and offers to restart the program.
    void HandlePluginFailure(const UnicodeString& AFileName, TOVIXPlugin* APlugin);

private:
    // Checks, loads and starts one module; false when it is refused or no plug-in class takes it.
    bool LoadPlugin(const UnicodeString& AFileName);
    void FailedPluginCleanup(TOVIXPlugin* APlugin, const UnicodeString& AMessage);
    void CoreStopping();
    friend void FreePluginManager();

    Byte FFlags = 0;
    TZOLStringList* FDisabled;
    bool FHandlingFailure = false;
    TZOLObjectListOf<TOVIXPlugin>* FPlugins;
    std::vector<const TOVIXPluginClass*> FPluginClasses;
    // Out of the list, waiting for their finalization on the main thread.
    std::vector<TOVIXPlugin*> FFailed;
};

// The process-wide manager, made on first use; freed when the core stops.
[[nodiscard]] TOVIXPluginManager* PluginManager();
[[nodiscard]] TOVIXPluginManager* PluginManagerOrNil();
void FreePluginManager();
