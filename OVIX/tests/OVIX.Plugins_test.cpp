/*
 * Drives the plug-in manager, single plug-ins and their presenters against a core that is really
 * started. Some tests create a built-in plug-in class directly; others copy built test modules
 * into a temporary plug-in folder and let the manager scan it. What a plug-in registers goes
 * through its presenter, which records it and passes it to the core, so the checks look at the
 * core and the visualization service both while the plug-in runs and after it stops. The fixture
 * has to redirect the program's folders before the core starts, and has to free the plug-ins
 * before the services they registered with.
 */
#include "OVIX.Plugins.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.Core.h"
#include "OVIX.Plugins.Modules.h"
#include "OVIX.Strings.h"
#include "OVIX.Visualization.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Dialogs.MessageBox.h"

#include "RTL.Strings.h"
#include "UI.MessageQueue.h"

#include "TestModal.h"
#include "TestPlugin.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Mode 0755: the owner may do everything, the others may read and enter but not write. It is set
// explicitly because new folders get their mode from the umask, and the module check refuses files
// and folders that others can write to.
constexpr auto FolderPerms = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;

// A built-in plug-in that records what its header is asked.
class TTestWrappedPlugin final : public TOVIXCustomWrappedPlugin
{
    RTL_CLASS_INLINE(TTestWrappedPlugin, TOVIXCustomWrappedPlugin)
public:
    // Slots 0 to 3 are filled here, and slot 0 is the one the plug-in's Name() is read from.
    TTestWrappedPlugin(HMODULE AModule, UnicodeString AFileName)
        : TOVIXCustomWrappedPlugin(AModule, std::move(AFileName))
    {
        SetInfo(0, u"Wrapped");
        SetInfo(1, u"one");
        SetInfo(2, u"two");
        SetInfo(3, u"three");
    }
    using TOVIXCustomWrappedPlugin::SetInfo;

    Cardinal GetCategories() override { return 4; }
    HRESULT Initialize(IOVIXCore* ACore) override
    {
        // Kept as a bare pointer so that a test can see which core the plug-in was handed, and can
        // register through it as a plug-in would.
        Core = ACore;
        return S_OK;
    }
    // Counted, not just flagged, so that a second finalization would show.
    void FinalizePlugin() override { ++Finalized; }
    void PluginNotification(Integer AKind, IInterface*) override { Kinds.push_back(AKind); }

    IOVIXCore* Core = nullptr;
    Integer Finalized = 0;
    std::vector<Integer> Kinds;
};

// Does nothing itself; the tests only ask whether the core can find its interface.
class TFakeService final : public TImplements<TInterfacedObject, IOVIXServiceUpdater>
{
    RTL_CLASS_INLINE(TFakeService, TInterfacedObject)
public:
    TFakeService() = default;
    HRESULT CheckForUpdates() override { return S_OK; }
};

class TFakeVisualization final : public TImplements<TInterfacedObject, IOVIXExtensionEmbeddedVisualization>
{
    RTL_CLASS_INLINE(TFakeVisualization, TInterfacedObject)
public:
    TFakeVisualization() = default;
    Integer GetFlags() override { return 0; }
    HRESULT GetMaxDisplaySize(Integer*, Integer*) override { return E_NOTIMPL; }
    // Detach hands the string's reference over to the caller, who must release it.
    HRESULT GetName(IOVIXString** AName) override
    {
        *AName = CreateOVIXString(u"Fake").Detach();
        return S_OK;
    }
    HRESULT Initialize(Integer, Integer) override { return S_OK; }
    void Finalize() override {}
    void Click(Integer, Integer, Integer) override {}
    void Draw(HDC, const float*) override {}
    void Resize(Integer, Integer) override {}
};

// The folder is a macro supplied by the build; "good" gives plugin_good.so inside it.
std::string ModuleFile(std::string_view AVariant)
{
    return std::string(OVIX_TEST_PLUGIN_DIR) + "/plugin_" + std::string(AVariant) + ".so";
}

// A core started in a folder of its own, the program's plug-in folder beside it, and the visualization
// service; dialogs run modally with steps played inside.
class PluginHost : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        // mkdtemp writes the final name over the six X characters, so the template has to be a
        // string that can be modified.
        std::string Template = (fs::temp_directory_path() / "ovixplugins-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        FRoot = Template;
        fs::create_directories(FRoot / "program/Plugins");
        std::ofstream(FRoot / "program/ovixse") << "#!/bin/sh\n";
        // Both variables are set before the core starts, which keeps its files in the temporary
        // folder and away from the user's own. The crash test later looks for its record below
        // config.
        setenv("XDG_CONFIG_HOME", (FRoot / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (FRoot / "data").c_str(), 1);
        OVIXDetail::SetProgramFile(UTF8ToString((FRoot / "program/ovixse").string()));
        TOVIXCore::Initialize();
        // create_directories followed the umask, which might allow group writing, and then every
        // module in the folder would be refused.
        fs::permissions(PluginFolder(), FolderPerms);
        Visuals = TOVIXServiceVisual::Create();
        // Makes category 4 wanted. The registration belongs to the manager, so a test that frees
        // the manager must repeat it before it can load these plug-ins again.
        PluginManager()->RegisterPluginClass(nullptr, 4);
    }
    void TearDown() override
    {
        // Plug-ins go first: stopping them withdraws their registrations, which needs both the
        // visualization service and the core to be alive still.
        FreePluginManager();
        delete Visuals;
        TOVIXCore::Finalize();
        OVIXDetail::SetProgramFile({});
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        LangFile()->Clear();
        // With an error code the removal does not throw for a file system error, so the base class
        // is still torn down.
        std::error_code Error;
        fs::remove_all(FRoot, Error);
        TModalTest::TearDown();
    }

    [[nodiscard]] fs::path PluginFolder() const { return FRoot / "program/Plugins"; }
    // A copy of a test module in the plug-in folder, as the build makes it.
    fs::path Install(std::string_view AVariant, const fs::path& AAs) const
    {
        const fs::path Target = PluginFolder() / AAs;
        fs::create_directories(Target.parent_path());
        // Walks from the target's folder up to the plug-in folder itself: for a/b/deep.so that is
        // a/b, then a, then Plugins. As this resets their modes, a test that loosens a folder has
        // to do so after installing into it.
        for (fs::path Dir = Target.parent_path(); Dir != PluginFolder().parent_path();
             Dir = Dir.parent_path())
            fs::permissions(Dir, FolderPerms);
        fs::copy_file(ModuleFile(AVariant), Target, fs::copy_options::overwrite_existing);
        fs::permissions(Target, FolderPerms);
        return Target;
    }
    // Asks the core anew at each call, so an empty answer shows that the module's service is not
    // registered.
    [[nodiscard]] static TInterfacePtr<ITestPluginService> ModuleService()
    {
        return GetCore()->QueryService<ITestPluginService>();
    }

    fs::path FRoot;
    // Deleted by TearDown, between freeing the plug-ins and finalizing the core.
    TOVIXServiceVisual* Visuals = nullptr;
};

// ---- Plug-ins and built-in plug-ins ----

TEST_F(PluginHost, ABuiltInPluginIsItsOwnHeaderWithoutAModule)
{
    const TClassOf<TOVIXPlugin> Class = ClassOf<TTestWrappedPlugin>();
    const std::unique_ptr<TOVIXPlugin> Plugin(Class.Create(nullptr, UnicodeString()));
    ASSERT_NE(Plugin->Header(), nullptr);
    EXPECT_EQ(Plugin->Module(), nullptr);
    EXPECT_FALSE(TTestWrappedPlugin::IsPluginModule(nullptr));
    EXPECT_EQ(Plugin->Header()->GetCategories(), 4u);
    // Indexes on either side of 0 to 3 must give a null pointer, not an empty text, which is why
    // the loop compares them apart.
    const std::array<std::pair<Integer, const char16_t*>, 6> Texts{
        {{0, u"Wrapped"}, {1, u"one"}, {2, u"two"}, {3, u"three"}, {4, nullptr}, {-1, nullptr}}};
    for (const auto& [Index, Text] : Texts) {
        const Char* Answer = Plugin->Header()->GetInfo(Index);
        if (Text)
            EXPECT_EQ(UnicodeString(Answer), Text) << Index;
        else
            EXPECT_EQ(Answer, nullptr) << Index;
    }
    EXPECT_EQ(Plugin->Name(), u"Wrapped");
}

TEST_F(PluginHost, TheNameIsReadWithABound)
{
    const std::unique_ptr<TTestWrappedPlugin> Plugin(TTestWrappedPlugin::Create(nullptr, UnicodeString()));
    // 256 units with the terminator.
    Plugin->SetInfo(0, UnicodeString(255, u'n'));
    EXPECT_EQ(Plugin->Name().size(), 255u);
    // Now no terminator lies within the 256 units. The name comes back empty instead of being cut
    // to 255.
    Plugin->SetInfo(0, UnicodeString(256, u'n'));
    EXPECT_EQ(Plugin->Name(), u"");
}

// Both modules load as libraries but yield no header. Only "failheader" passes IsPluginModule, so
// the two fail at different points and must still end in the same error.
TEST_F(PluginHost, AModuleWithoutAHeaderCannotBeLoaded)
{
    for (const char* Variant : {"noexport", "failheader"}) {
        const UnicodeString Name = UTF8ToString(ModuleFile(Variant));
        HMODULE Module = LoadLibrary(Name, true);
        ASSERT_NE(Module, nullptr) << UTF8Encode(LibraryErrorText());
        EXPECT_EQ(TOVIXPlugin::IsPluginModule(Module), std::string_view(Variant) == "failheader");
        try {
            // Create is expected to throw; the delete is there so that an object returned against
            // expectation does not leak before the failure is noted.
            delete TOVIXPlugin::Create(Module, Name);
            ADD_FAILURE() << Variant << " loaded";
        } catch (const EOVIXPluginError& E) {
            EXPECT_EQ(E.Message(), u"Cannot load plugin \"" + Name + u"\"");
        }
    }
}

// ---- The presenter ----

TEST_F(PluginHost, ThePresenterRecordsRegistrationsAndWithdrawsThemWhenThePluginStops)
{
    const std::unique_ptr<TTestWrappedPlugin> Plugin(TTestWrappedPlugin::Create(nullptr, UnicodeString()));
    ASSERT_TRUE(Plugin->Activate());
    ASSERT_TRUE(Plugin->Active());
    IOVIXCore* Core = Plugin->Core;
    // The plug-in is handed its presenter, not the core itself. That is how its registrations come
    // to be recorded.
    ASSERT_EQ(Core, static_cast<IOVIXCore*>(Plugin->GetPresenter()));

    const TInterfacePtr<TFakeService> Service(TFakeService::Create());
    const TInterfacePtr<TFakeVisualization> First(TFakeVisualization::Create());
    const TInterfacePtr<TFakeVisualization> Second(TFakeVisualization::Create());
    ASSERT_EQ(Core->RegisterService(static_cast<IOVIXServiceUpdater*>(Service.get())), S_OK);
    // First is registered twice on purpose. Duplicates are kept, so the service counts three.
    for (IOVIXExtensionEmbeddedVisualization* Extension :
         {static_cast<IOVIXExtensionEmbeddedVisualization*>(First.get()),
          static_cast<IOVIXExtensionEmbeddedVisualization*>(First.get()),
          static_cast<IOVIXExtensionEmbeddedVisualization*>(Second.get())})
        ASSERT_EQ(Core->RegisterExtension(IID_IOVIXServiceVisualizations, Extension), S_OK);
    EXPECT_EQ(Visuals->Count(), 3);
    EXPECT_TRUE(GetCore()->QueryService<IOVIXServiceUpdater>());

    // One withdrawal removes both pairs of the same object; an object never registered is no handle.
    EXPECT_EQ(Core->UnregisterExtension(static_cast<IOVIXExtensionEmbeddedVisualization*>(First.get())),
              S_OK);
    // Both entries of First went with one call, which leaves Second. Asking again finds no record
    // and gives E_HANDLE.
    EXPECT_EQ(Visuals->Count(), 1);
    EXPECT_EQ(Core->UnregisterExtension(static_cast<IOVIXExtensionEmbeddedVisualization*>(First.get())),
              E_HANDLE);
    const TInterfacePtr<TFakeService> Stranger(TFakeService::Create());
    EXPECT_EQ(Core->UnregisterExtension(static_cast<IOVIXServiceUpdater*>(Stranger.get())), E_HANDLE);

    // Withdraws what is still recorded, here Second and the service, and lets go of the header.
    Plugin->Finalize();
    EXPECT_FALSE(Plugin->Active());
    EXPECT_EQ(Plugin->Finalized, 1);
    EXPECT_EQ(Visuals->Count(), 0);
    EXPECT_FALSE(GetCore()->QueryService<IOVIXServiceUpdater>());
    EXPECT_EQ(Plugin->Header(), nullptr);
    // A repeated call must not reach the header again, so the counter stays at 1.
    Plugin->Finalize();
    EXPECT_EQ(Plugin->Finalized, 1) << "finalized once";
}

TEST_F(PluginHost, AServiceTheCoreRemovedIsNotRemovedAgain)
{
    const std::unique_ptr<TTestWrappedPlugin> Plugin(TTestWrappedPlugin::Create(nullptr, UnicodeString()));
    ASSERT_TRUE(Plugin->Activate());
    const TInterfacePtr<TFakeService> Service(TFakeService::Create());
    IInterface* Intf = static_cast<IOVIXServiceUpdater*>(Service.get());
    ASSERT_EQ(Plugin->Core->RegisterService(Intf), S_OK);
    // Goes to the core directly, past the presenter, so the presenter's record is out of date
    // until the notification arrives.
    ASSERT_EQ(GetCore()->UnregisterService(Intf), S_OK);
    // The plug-in was created by hand, so the test passes the notification on itself. The
    // presenter drops its record, then the header hears of it.
    Plugin->SystemNotification(OVIXServiceUnregistered, Intf);
    EXPECT_FALSE(Plugin->GetPresenter()->Recorded(Intf));
    EXPECT_EQ(Plugin->Kinds, std::vector<Integer>{OVIXServiceUnregistered}) << "then the header";
    // Registered again by someone else: the plug-in's finalization leaves it.
    ASSERT_EQ(GetCore()->RegisterService(Intf), S_OK);
    // Had the record remained, this would take away a registration that is now somebody else's.
    Plugin->Finalize();
    EXPECT_TRUE(GetCore()->QueryService<IOVIXServiceUpdater>());
    (void)GetCore()->UnregisterService(Intf);
}

TEST_F(PluginHost, ThePresenterAnswersItsOwnInterfacesThenTheCores)
{
    const std::unique_ptr<TTestWrappedPlugin> Plugin(TTestWrappedPlugin::Create(nullptr, UnicodeString()));
    TOVIXPluginPresenter* Presenter = Plugin->GetPresenter();
    TInterfacePtr<IOVIXCore> Core;
    ASSERT_TRUE(Supports(static_cast<IOVIXCore*>(Presenter), Core));
    // Asking the presenter for the core interface must return the presenter, or a plug-in could
    // reach the real core this way and register without a record.
    EXPECT_EQ(Core.get(), static_cast<IOVIXCore*>(Presenter));
    TInterfacePtr<IOVIXServiceThreads> Threads;
    EXPECT_TRUE(Supports(static_cast<IOVIXCore*>(Presenter), Threads)) << "a core service";
    void* Unknown = nullptr;
    EXPECT_EQ(Presenter->QueryInterface(TGUID("{01234567-89AB-CDEF-0123-456789ABCDEF}"), &Unknown),
              E_NOINTERFACE);
    IOVIXString* Path = nullptr;
    ASSERT_EQ(Presenter->GetPath(4, &Path), S_OK);
    // Attach takes over the reference GetPath returned without adding one, so the string is
    // released exactly once.
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Path).get()), GetCorePath(4));
}

TEST_F(PluginHost, RegistrationsFromWorkersAreRefused)
{
    const std::unique_ptr<TTestWrappedPlugin> Plugin(TTestWrappedPlugin::Create(nullptr, UnicodeString()));
    IOVIXCore* Core = Plugin->GetPresenter();
    const TInterfacePtr<TFakeService> Service(TFakeService::Create());
    IInterface* Intf = static_cast<IOVIXServiceUpdater*>(Service.get());
    std::array<HRESULT, 3> Results{};
    // The results are written in the thread and compared after join, so the array needs no lock.
    // The core pointer comes from GetPresenter, which works here without the plug-in having been
    // activated.
    std::thread([&] {
        Results[0] = Core->RegisterService(Intf);
        Results[1] = Core->RegisterExtension(IID_IOVIXServiceVisualizations, Intf);
        Results[2] = Core->UnregisterExtension(Intf);
    }).join();
    for (const HRESULT Result : Results)
        EXPECT_EQ(Result, E_ACCESSDENIED);
    // A refusal leaves no trace, neither in the presenter's record nor in the core.
    EXPECT_FALSE(Plugin->GetPresenter()->Recorded(Intf));
    EXPECT_FALSE(GetCore()->QueryService<IOVIXServiceUpdater>());
}

TEST_F(PluginHost, ThePluginsLanguageFilesAreMergedUnderTheProgramsTexts)
{
    const fs::path Langs = FRoot / "program/Plugins/lang/Langs";
    fs::create_directories(Langs);
    const auto Write = [](const fs::path& AFile, const char* AText) {
        std::ofstream(AFile, std::ios::binary) << AText;
    };
    // English serves as the fallback: B is missing from the German file and must come from here.
    Write(Langs / "english.lng", "[Plug]\r\nA=english a\r\nB=english b\r\nKept=plug-in\r\n");
    Write(Langs / "german.lng", "[Plug]\r\nA=german a\r\n");
    const fs::path Program = FRoot / "langs";
    fs::create_directories(Program);
    // The program has its own text for Kept, which must win over the plug-in's.
    Write(Program / "german.lng", "[Plug]\r\nKept=program\r\n");
    // The language folder is global, so it is saved here and put back as soon as the file is
    // loaded.
    const UnicodeString SavedFolder = LangFolder();
    LangSetFolder(UTF8ToString(Program.string()) + u"/");
    // No lang.so is ever made. The path only tells where the plug-in lives, and so where its Langs
    // folder is. Getting the presenter must come before the language file is loaded, since that is
    // when the texts are merged.
    const std::unique_ptr<TTestWrappedPlugin> Plugin(
        TTestWrappedPlugin::Create(nullptr, UTF8ToString((FRoot / "program/Plugins/lang/lang.so").string())));
    (void)Plugin->GetPresenter();
    LangFile()->LoadFromFile(u"german.lng");
    LangSetFolder(SavedFolder);
    EXPECT_EQ(LangGet(u"Plug", u"A"), u"german a");
    EXPECT_EQ(LangGet(u"Plug", u"B"), u"english b");
    EXPECT_EQ(LangGet(u"Plug", u"Kept"), u"program");
}

// ---- Modules ----

TEST_F(PluginHost, OnlyTrustedModulesOfThePluginFolderPass)
{
    const fs::path Good = Install("good", "good.so");
    const UnicodeString Folder = GetCorePath(4);
    UnicodeString Canonical;
    // An empty answer means accepted; a refusal returns its reason as text.
    EXPECT_EQ(CheckPluginModuleFile(UTF8ToString(Good.string()), Folder, Canonical), u"");
    EXPECT_EQ(Canonical, UTF8ToString(fs::canonical(Good).string()));

    // Outside the folder, through a link leading out, by a relative name.
    const fs::path Outside = FRoot / "outside.so";
    // A copy of the good module, so its location is the only ground for refusing it.
    fs::copy_file(ModuleFile("good"), Outside);
    fs::permissions(Outside, FolderPerms);
    // The link itself lies inside the folder, but its target does not, and the target decides.
    fs::create_symlink(Outside, PluginFolder() / "link.so");
    fs::create_directories(PluginFolder() / "a/b");
    fs::permissions(PluginFolder() / "a", FolderPerms);
    fs::permissions(PluginFolder() / "a/b", FolderPerms);
    // Two levels below the plug-in folder is too deep; one level is accepted, as sub/good.so shows
    // in the scan test.
    const fs::path Deep = Install("good", "a/b/deep.so");
    // Writable by the group, in a folder writable by the group.
    const fs::path Shared = Install("good", "shared.so");
    fs::permissions(Shared, fs::perms::group_write, fs::perm_options::add);
    // The file keeps its strict mode and only its folder is opened, so the reason must name the
    // folder.
    const fs::path Open = Install("good", "open/open.so");
    fs::permissions(PluginFolder() / "open", fs::perms::others_write, fs::perm_options::add);
    // Not a library of this machine: a 32-bit header, a text file.
    const fs::path Narrow = Install("good", "narrow.so");
    {
        std::fstream File(Narrow, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 4 of an ELF file holds its class, where 1 means 32-bit. The rest of the module is
        // left as it was.
        File.seekp(4);
        File.put(char(1));
    }
    std::ofstream(PluginFolder() / "text.so") << "not a library\n";
    // Gives the text file an acceptable mode, so that its content is what gets it refused.
    fs::permissions(PluginFolder() / "text.so", FolderPerms);
    const fs::path NotSo = Install("good", "good.dll");

    const std::vector<std::pair<std::string, const char16_t*>> Refused{
        {Outside.string(), u"outside the plug-in folder"},
        {(PluginFolder() / "link.so").string(), u"outside the plug-in folder"},
        {(PluginFolder() / "../../outside.so").string(), u"outside the plug-in folder"},
        {"good.so", u"not an absolute file name"},
        {"./good.so", u"not an absolute file name"},
        {Deep.string(), u"outside the plug-in folder"},
        {Shared.string(), u"writable by others or owned by another user"},
        {Open.string(), u"in a folder writable by others or owned by another user"},
        {Narrow.string(), u"built for another machine"},
        {(PluginFolder() / "text.so").string(), u"not an ELF file"},
        {NotSo.string(), u"not a \".so\" file"},
        {(PluginFolder() / "missing.so").string(), u"not found"},
    };
    for (const auto& [Name, Reason] : Refused) {
        EXPECT_EQ(CheckPluginModuleFile(UTF8ToString(Name), Folder, Canonical), Reason) << Name;
        // The variable is shared by all the calls and still holds the good module's path at first.
        // Each refusal has to empty it, or a caller could go on with a path from an earlier check.
        EXPECT_EQ(Canonical, u"") << Name;
    }

    // The scan loads the trusted one alone.
    PluginManager()->LoadPlugins();
    // The refused modules, the link and the text file are still in the folder at this point; none
    // of them may turn up in the list.
    ASSERT_EQ(PluginManager()->Count(), 1);
    EXPECT_EQ(PluginManager()->Items(0)->FileName(), UTF8ToString(fs::canonical(Good).string()));
}

TEST_F(PluginHost, TheScanStartsThePluginsOfTheFolderAndItsSubfolders)
{
    Install("noexport", "noexport.so");
    Install("failheader", "failheader.so");
    // This one gets as far as its initialization and throws there, so whatever it had registered
    // by then must be withdrawn.
    Install("throwinit", "throwinit.so");
    const fs::path Good = Install("good", "sub/good.so");
    PluginManager()->LoadPlugins();
    ASSERT_EQ(PluginManager()->Count(), 1);
    TOVIXPlugin* Plugin = PluginManager()->Items(0);
    EXPECT_EQ(Plugin->FileName(), UTF8ToString(fs::canonical(Good).string()));
    EXPECT_TRUE(Plugin->Active());
    EXPECT_EQ(Plugin->Name(), u"Test plug-in");
    EXPECT_TRUE(Plugin->Enabled());

    // Its service makes strings through its presenter; the plug-in that threw left nothing registered.
    const TInterfacePtr<ITestPluginService> Service = ModuleService();
    ASSERT_TRUE(Service);
    TOVIXPlugin* Found = nullptr;
    // Leads from an object back to the plug-in whose module made it.
    ASSERT_TRUE(PluginManager()->FindPluginByObject(Service.get(), Found));
    EXPECT_EQ(Found, Plugin);
    IOVIXString* Text = nullptr;
    ASSERT_EQ(Service->MakeText(&Text), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Text).get()), u"made by the plug-in");
    // The refusal for worker threads also holds when the call comes from inside a loaded module.
    EXPECT_EQ(Service->RegisterFromWorker(), E_ACCESSDENIED);

    // Its embedded visualization is offered by name and draws the frames a provider hands it.
    ASSERT_EQ(Visuals->Count(), 1);
    TOVIXEmbeddedVisualization* Visualization = Visuals->FindByName(TestPluginVisualizationName);
    ASSERT_NE(Visualization, nullptr);
    std::vector<float> Frame(1794, 0.25f);
    // One value stands out from the rest, so the peak read back below proves that the module saw
    // this frame.
    Frame[0] = 0.75f;
    Visualization->Draw(nullptr, Frame.data());
    EXPECT_EQ(Service->DrawCount(), 0) << "not started";
    // The first Resize starts the visualization; a frame drawn before that is dropped, and the
    // count stays at 0.
    Visualization->Resize(320, 200);
    Visualization->Draw(nullptr, Frame.data());
    EXPECT_EQ(Service->DrawCount(), 1);
    EXPECT_FLOAT_EQ(Service->LastPeak(), 0.75f);

    EXPECT_EQ(Service->WithdrawVisualization(), S_OK);
    EXPECT_EQ(Visuals->Count(), 0);
    EXPECT_EQ(Service->WithdrawVisualization(), E_HANDLE);
}

TEST_F(PluginHost, OnlyWantedCategoriesAndEnabledModulesAreStarted)
{
    Install("good", "good.so");
    PluginManager()->Disabled()->Add(u"good.so");
    PluginManager()->LoadPlugins();
    EXPECT_EQ(PluginManager()->Count(), 0) << "disabled";
    // The next use of PluginManager() makes a new manager, which has neither the disabled name nor
    // the registered category. That leaves the category as the only reason for the zero that
    // follows.
    FreePluginManager();
    // A manager that wants no visualizations.
    PluginManager()->LoadPlugins();
    EXPECT_EQ(PluginManager()->Count(), 0) << "category 4 not wanted";
    PluginManager()->RegisterPluginClass(nullptr, 4);
    // The same manager may scan again: the module it passed over before is taken now.
    PluginManager()->LoadPlugins();
    EXPECT_EQ(PluginManager()->Count(), 1);
}

TEST_F(PluginHost, SystemNotificationsReachPluginsOnlyForKindsAboveZero)
{
    Install("good", "good.so");
    PluginManager()->LoadPlugins();
    const TInterfacePtr<ITestPluginService> Service = ModuleService();
    ASSERT_TRUE(Service);
    for (const Integer Kind : {0, -1, 1, 3}) {
        // Read afresh for each kind, so only the notification of this round is counted. Kinds 0
        // and -1 are answered with S_OK too, though nothing is delivered.
        const Integer Before = Service->NotificationCount();
        EXPECT_EQ(PluginManager()->Notify(Kind, nullptr), S_OK);
        EXPECT_EQ(Service->NotificationCount() - Before, Kind > 0 ? 1 : 0) << Kind;
    }
}

TEST_F(PluginHost, AnObjectThatOutlivesItsPluginStaysUsable)
{
    Install("good", "good.so");
    PluginManager()->LoadPlugins();
    TInterfacePtr<ITestPluginService> Service = ModuleService();
    ASSERT_TRUE(Service);
    // The test still holds a reference to an object whose code lies in the module. The module must
    // stay loaded after its plug-in is gone, or the next call would jump into unmapped memory.
    FreePluginManager();
    EXPECT_FALSE(ModuleService()) << "withdrawn";
    EXPECT_EQ(Service->DrawCount(), 0);
    // The last release runs the module's code as well, so it is part of what is tested.
    Service.Reset();
}

// ---- Failures ----

TEST_F(PluginHost, AFailedPluginLeavesIsRenamedDisabledAndOffersTheRestart)
{
    const fs::path Good = Install("good", "good.so");
    PluginManager()->LoadPlugins();
    ASSERT_EQ(PluginManager()->Count(), 1);
    const TInterfacePtr<ITestPluginService> Service = ModuleService();
    ASSERT_TRUE(Service);
    // Reports from inside the catch block, so that the exception is still the current one while
    // the handler runs.
    const auto Fail = [&] {
        try {
            throw Exception(u"the plug-in failed");
        } catch (...) {
            TOVIXCore::HandlePluginException(Service.get(), u"a call");
        }
    };
    // Leaving the list and renaming the file happen within this call; the message waits for the
    // main thread's queue.
    Fail();
    EXPECT_EQ(PluginManager()->Count(), 0) << "out of the list at once";
    EXPECT_FALSE(fs::exists(Good));
    EXPECT_TRUE(fs::exists(PluginFolder() / "good.so_unstable"));
    // The service still belongs to a plug-in already reported, so this must not bring up a second
    // box; Boxes is checked for exactly 1 below.
    Fail();
    EXPECT_TRUE(fs::exists(PluginFolder() / "good.so_unstable")) << "a second report is ignored";

    UnicodeString Message;
    TMsgDlgType Type = TMsgDlgType::mtCustom;
    Integer Boxes = 0;
    // Set up before the queue is run, because the dialog blocks until a step closes it. The step
    // copies what it needs, as the box is gone afterwards, and answers Yes to accept the restart.
    const std::unique_ptr<TModalScript> Script(TModalScript::Create(std::vector<TModalScript::TStep>{[&] {
        auto* Box = ModalDialog<TZOLMessageDialog>();
        ++Boxes;
        Message = Box->MessageLabel()->Caption();
        Type = Box->MessageType();
        Box->SetModalResult(mrYes);
    }}));
    // Runs the part that was put off: the message, the entry in the disabled list and the
    // finalization of the plug-in.
    TZOLMainThread::ProcessQueue();
    EXPECT_TRUE(Script->Finished());
    EXPECT_EQ(Boxes, 1);
    EXPECT_EQ(Message,
              u"Plugin \"good.so\" crashed and will be unload! We do not recommend you using this version of "
              u"the plugin for stability reasons! Do you want to restart the app now?");
    EXPECT_EQ(Type, TMsgDlgType::mtError);
    EXPECT_TRUE(PluginManager()->Disabled()->Contains(u"good.so"));
    EXPECT_FALSE(ModuleService()) << "finalized";
    MSG Quit{};
    // Also takes the quit message out of the queue, so it cannot end a message loop in a later
    // test.
    EXPECT_TRUE(PeekMessage(Quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the restart asks the program to end";
}

TEST_F(PluginHost, ACrashInAModuleDisablesItAtTheNextStart)
{
    const fs::path Good = Install("good", "good.so");
    PluginManager()->LoadPlugins();
    const TInterfacePtr<ITestPluginService> Service = ModuleService();
    ASSERT_TRUE(Service);
    // The statement runs in a child process, so the manager here goes on undisturbed. Only what
    // the child wrote to disk can be seen afterwards.
    EXPECT_DEATH(Service->Crash(), "");
    const fs::path Record = FRoot / "config/OVIX/crashed-plugin";
    ASSERT_TRUE(fs::exists(Record)) << "written by the crashed process";

    // Plays the next start of the program: a new manager with the category registered again finds
    // the record when it loads.
    FreePluginManager();
    PluginManager()->RegisterPluginClass(nullptr, 4);
    PluginManager()->LoadPlugins();
    EXPECT_EQ(PluginManager()->Count(), 0);
    EXPECT_TRUE(PluginManager()->Disabled()->Contains(u"good.so"));
    EXPECT_TRUE(fs::exists(PluginFolder() / "good.so_unstable"));
    // The record is used up by one start. After that the disabled list and the new file name keep
    // the module out.
    EXPECT_FALSE(fs::exists(Record)) << "taken";
}

} // namespace
