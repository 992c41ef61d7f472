/*
 * Drives the skin engine from start to teardown with stub windows, controls and dock sites, and
 * observes it through their logs and counters. The fixture points the skin folders to a fresh
 * temporary directory, makes the loader create a counting window class and frees the global engine
 * after each test. Skins are built in memory; where a test needs a package, it is written into
 * that directory and loaded by its name. The tests cover broadcasts, name lookup, registration,
 * loading and unloading, settings kept between skins, localization, font scaling and the docking
 * arrow.
 */
#include "VOZ.Manager.h"

#include "VOZFormsTestSupport.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Layout.h"
#include "VOZ.Skins.Fonts.h"
#include "VOZ.Skins.h"
#include "VOZ.Skins.v600.h"

#include "Graphics.Font.h"
#include "UI.Application.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"

#include "RTL.Streams.h"

#include <cstdlib>
#include <filesystem>

namespace {

// A component with a binding side: it is in the global provider list.
class TTestProvider : public TComponent
{
    RTL_CLASS_INLINE(TTestProvider, TComponent)
public:
    explicit TTestProvider(TComponent* AOwner)
        : TComponent(AOwner), Binding(TVOZBindingProvider::Create(this))
    {}

    // Holding the interface here keeps the binding side alive as long as the component holds it.
    TInterfacePtr<IVOZBindingProvider> Binding;
};

// A class whose short name is "Button".
class TVOZButton final : public TComponent
{
    RTL_CLASS_INLINE(TVOZButton, TComponent)
public:
    using TComponent::TComponent;
};

// A control that notes its update brackets and resets.
class TTestControl final : public TImplements<TComponent, IZOLUpdateLock, IVOZSchemaDefaults>
{
    RTL_CLASS_INLINE(TTestControl, TComponent)
public:
    using TImplements::TImplements;
    void BeginUpdate() override { ++Updates; }
    void EndUpdate() override { --Updates; }
    void ResetToDefaults() override { ++Resets; }
    // A balance, not a count: 0 means that every BeginUpdate has been matched, 1 that a bracket is
    // still open. Resets below only ever grows.
    Integer Updates = 0;
    Integer Resets = 0;
};

// A dock site with fixed answers. Which window it belongs to and whether it accepts are set
// separately, so a test can make one condition hold without the other.
class TStubDockSite final : public TImplements<TInterfacedObject, IVOZDockSite>
{
    RTL_CLASS_INLINE(TStubDockSite, TInterfacedObject)
public:
    TStubDockSite(TVOZBaseForm* AHost, TVOZBaseForm* AFor, bool AAccepts)
        : Host(AHost), For(AFor), Accepts(AAccepts)
    {}
    // The answer does not depend on the window asked about or on one being docked already.
    bool CanAccept(TVOZBaseForm*) override { return Accepts; }
    bool CanRelease() override { return true; }
    bool IsSiteOf(TVOZBaseForm* AForm) override { return AForm == For; }
    TVOZBaseForm* GetDockedForm() override { return Docked; }
    void Accept(TVOZBaseForm* AForm) override { Docked = AForm; }
    void Release() override { Docked = nullptr; }
    TVOZBaseForm* GetHostForm() override { return Host; }
    bool GetDefaultDocked() override { return false; }
    TRect GetScreenRect() override { return {}; }
    void SetHighlighted(bool) override {}

    TVOZBaseForm* Host;
    TVOZBaseForm* For;
    bool Accepts;
    TVOZBaseForm* Docked = nullptr;
};

// A scene that the loader can fill: it counts its loads, and a form element with "error" adds that
// text to the engine's errors.
class TStoredSkinForm final : public TImplements<TTestSkinForm, IVOZSchemaStoring>
{
    RTL_CLASS_INLINE(TStoredSkinForm, TTestSkinForm)
public:
    TStoredSkinForm() = default;
    void Load(TZOLXMLNode* ANode, TVOZSchema*) override
    {
        ++Loads;
        // The text is collected in the engine instead of being thrown, so the load runs on to its
        // end and the error is raised there.
        if (const UnicodeString Error = ANode->Attributes()->GetValue(u"error"); !Error.empty())
            VOZManager()->AddError(Error);
    }
    void Save(TZOLXMLNode*, TVOZSchema*) override {}

    // The counter is static because the engine creates the windows itself and a test has no
    // instance at hand beforehand. SetUp therefore has to set it back to 0.
    static inline Integer Loads = 0;
};

class SkinEngine : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        // The six X characters are replaced in place by mkdtemp, so the template must be a
        // writable string.
        std::string Template = (std::filesystem::temp_directory_path() / "vozengine-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        SavedFolders = VOZSkinFolders();
        // Both folders lead to the same temporary directory, so nothing is read from or written to
        // the user's own skin folders. The previous values are kept for TearDown.
        VOZSkinFolders() = {UTF8ToString(Folder.string()) + u"/", UTF8ToString(Folder.string()) + u"/"};
        // The loader creates its windows from this class, which is how each stored form comes to
        // be counted.
        VOZManager()->SceneClass = ClassOf<TStoredSkinForm>();
        TStoredSkinForm::Loads = 0;
    }
    void TearDown() override
    {
        // The engine goes first, while the skin folders still point to the temporary directory.
        // Only then are the old folders restored and the directory removed.
        VOZManagerFree();
        VOZSkinFolders() = SavedFolders;
        std::error_code Error;
        // Passing an error code keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(Folder, Error);
        TSkinFormTest::TearDown();
    }

    // A skin named AName whose schema gives it the ID AName and a form per scene name, the first
    // carrying AError.
    static std::unique_ptr<TVOZSkin> SkinNamed(const UnicodeString& AName,
                                               const std::vector<UnicodeString>& AScenes = {},
                                               const UnicodeString& AError = {})
    {
        auto Skin = std::unique_ptr<TVOZSkin>(TVOZSkin::Create());
        Skin->Details()->SetName(AName);
        Skin->Details()->Version.Version = 600;
        const std::unique_ptr<TZOLXMLDocument> Schema(TZOLXMLDocument::Create());
        TZOLXMLNode* Root = Schema->Add(u"skin");
        Root->Attributes()->SetValue(u"ID", AName);
        TZOLXMLNode* Forms = Root->Add(u"forms");
        for (const UnicodeString& Scene : AScenes) {
            TZOLXMLNode* Form = Forms->Add(u"form");
            Form->Attributes()->SetValue(u"name", Scene);
            // Since front is called only inside the loop, an empty scene list is allowed and
            // simply yields a skin without forms.
            if (Scene == AScenes.front() && !AError.empty()) Form->Attributes()->SetValue(u"error", AError);
        }
        Skin->Resources()->SaveSchema(u"Schema", Schema.get());
        return Skin;
    }
    // A package file in the profile's skin folder.
    TVOZSkinPackage WritePackage(const UnicodeString& AFileName, const UnicodeString& AName,
                                 const std::vector<UnicodeString>& AScenes = {u"Main"})
    {
        auto Skin = SkinNamed(AName, AScenes);
        const UnicodeString Path = UTF8ToString(Folder.string()) + u"/" + AFileName;
        {
            // The inner block closes the stream before the package is handed out, so a load finds
            // the complete contents. Creating a file under an existing name replaces it, which
            // lets a test publish another skin under the same package name.
            TFileStream Stream(Path, fmCreate);
            TVOZSkinFormat::Of<TVOZSkinFormatJUX6>()->Save(&Stream, Skin.get(), nullptr);
        }
        // The package carries the bare name; its place is found through the skin folders set in
        // SetUp.
        return TVOZSkinPackage(AFileName);
    }

    std::filesystem::path Folder;
    TVOZSkinFolders SavedFolders;
};

} // namespace

TEST_F(SkinEngine, BroadcastGoesFromTheLastSceneToTheFirstAndIsPostedOnRequest)
{
    for (const char16_t* Name : {u"A", u"B", u"C"})
        NewScene(Name);
    // The first scene created counts as the main window.
    EXPECT_EQ(VOZManager()->MainForm()->Name(), u"A");
    TTestSkinForm::NoticeLog.clear();
    // The last argument chooses the delivery: false calls the windows at once, true posts the
    // notice, so that the log stays empty until the messages are pumped.
    VOZManager()->Broadcast(VOZN_LAYOUTBEGINUPDATE, 0, false);
    EXPECT_EQ(TTestSkinForm::NoticeLog, (std::vector<UnicodeString>{u"C:8", u"B:8", u"A:8"}));
    TTestSkinForm::NoticeLog.clear();
    VOZManager()->Broadcast(VOZN_LAYOUTENDUPDATE, 0, true);
    EXPECT_TRUE(TTestSkinForm::NoticeLog.empty());
    PumpMessages();
    EXPECT_EQ(TTestSkinForm::NoticeLog, (std::vector<UnicodeString>{u"C:7", u"B:7", u"A:7"}));

    // The application's activation and the language file reach every scene.
    TTestSkinForm::NoticeLog.clear();
    Null->ActivateOtherProgram();
    PumpMessages();
    TStringStream Language(u"[File]\r\nLangId=9\r\n");
    LangFile()->LoadFromStream(&Language);
    std::vector<UnicodeString> Codes;
    for (const UnicodeString& Notice : TTestSkinForm::NoticeLog)
        if (Notice.starts_with(u"A:")) Codes.push_back(Notice);
    EXPECT_NE(std::find(Codes.begin(), Codes.end(), u"A:11"), Codes.end());
    // The language data is shared by the whole program, so it is emptied before other tests can
    // see it.
    LangFile()->Clear();

    // Nothing while the application is being destroyed.
    TTestSkinForm::NoticeLog.clear();
    // Once the application is being destroyed, even a direct broadcast must reach no window. The
    // engine is then freed while the application object still exists.
    Application()->Destroying();
    VOZManager()->Broadcast(VOZN_LAYOUTBEGINUPDATE, 0, false);
    EXPECT_TRUE(TTestSkinForm::NoticeLog.empty());
    VOZManagerFree();
    delete Application();
}

TEST_F(SkinEngine, FindObjectAsksItsSourcesInOrder)
{
    TVOZManager* Engine = VOZManager();
    TTestSkinForm* Main = NewScene(u"Main");
    auto* Layout = TVOZLayout::Create(Main);
    Engine->RegisterLayout(Layout);
    TVOZLayoutItem* Item = TVOZLayoutItem::Create();
    Item->SetName(u"Shared");
    Item->SetParent(Layout);
    // With no other bearer of the name, the item in the registered layout is found, ignoring case.
    // Each object added below under the same name must then take precedence over the one before
    // it.
    EXPECT_EQ(Engine->FindObject(u"shared"), Item);

    TComponent* Custom = Engine->CreateProvider(u"Shared", ClassOf<TTestProvider>());
    EXPECT_TRUE(Engine->CustomProviders()->IndexOf(Custom) >= 0);
    // A custom provider has a binding side too: it is found among the global providers first.
    EXPECT_EQ(Engine->FindObject(u"Shared"), Custom);
    auto* Global = TTestProvider::Create(nullptr);
    auto* Owned = TComponent::Create(Global);
    Owned->SetName(u"Inner");
    // The search also covers components owned by a provider, not just the provider itself.
    EXPECT_EQ(Engine->FindObject(u"Inner"), Owned);
    auto* Own = TComponent::Create(Engine);
    Own->SetName(u"Shared");
    // The engine's own component wins over both the provider and the layout item called Shared.
    EXPECT_EQ(Engine->FindObject(u"Shared"), Own);
    EXPECT_EQ(Engine->FindObject(u"Main"), Main);
    EXPECT_EQ(Engine->FindObject(u"Nowhere"), nullptr);
    struct TFallback
    {
        TComponent* Answer;
        TComponent* Find(const UnicodeString& AName) { return AName == u"Nowhere" ? Answer : nullptr; }
    } Fallback{Global};
    // The event is asked last, for names that no other source knows: Nowhere gave null before and
    // now gives the fallback's answer.
    Engine->OnFindObject = TVOZFindObjectEvent(&Fallback, &TFallback::Find);
    EXPECT_EQ(Engine->FindObject(u"Nowhere"), Global);

    // Names are free ones.
    EXPECT_EQ(Engine->GenerateName(TVOZButton::StaticClass()), u"Button");
    TComponent::Create(Engine)->SetName(u"Button");
    // The plain name is taken, so numbers are tried from 1 upwards; with Button and Button1 in use
    // the result is Button2.
    EXPECT_EQ(Engine->GenerateName(TVOZButton::StaticClass()), u"Button1");
    TComponent::Create(Engine)->SetName(u"Button1");
    EXPECT_EQ(Engine->GenerateName(TVOZButton::StaticClass()), u"Button2");
    EXPECT_EQ(Engine->GenerateName(u"NewForm"), u"NewForm");
    // Names are compared without regard to case but returned in the spelling asked for, so button
    // clashes with Button and Button1 and becomes button2.
    EXPECT_EQ(Engine->GenerateName(u"button"), u"button2");

    // An own component cannot take a scene's name.
    EXPECT_THROW(Own->SetName(u"Main"), EComponentError);

    // The engine has to forget the layout before it is deleted, as its lookups go through the
    // registered layouts.
    Engine->UnregisterLayout(Layout);
    delete Layout;
    delete Global;
}

TEST_F(SkinEngine, ControlsAndDockSitesAreRegistered)
{
    TVOZManager* Engine = VOZManager();
    auto* Control = TTestControl::Create(nullptr);
    Control->SetName(u"Slider");
    Engine->RegisterControl(Control);
    EXPECT_EQ(Engine->FindControl(u"SLIDER"), Control);

    TTestSkinForm* Host = NewScene(u"Host");
    TTestSkinForm* Other = NewScene(u"Other");
    TTestSkinForm* Form = NewScene(u"Form");
    // Each of the first two sites fails one condition: Refusing belongs to Form but does not
    // accept, and ForOther accepts but belongs to another window. Only Taking meets both, although
    // it is registered last.
    TInterfacePtr<TStubDockSite> Refusing = TStubDockSite::Create(Host, Form, false);
    TInterfacePtr<TStubDockSite> ForOther = TStubDockSite::Create(Host, Other, true);
    TInterfacePtr<TStubDockSite> Taking = TStubDockSite::Create(Other, Form, true);
    for (IVOZDockSite* Site :
         {static_cast<IVOZDockSite*>(Refusing.get()), static_cast<IVOZDockSite*>(ForOther.get()),
          static_cast<IVOZDockSite*>(Taking.get())})
        Engine->RegisterDockSite(Site);
    // Registering a site again must not list it twice, so the count stays at 3.
    Engine->RegisterDockSite(Taking.get());
    EXPECT_EQ(Engine->DockSites().size(), 3u);
    TInterfacePtr<IVOZDockSite> Found;
    ASSERT_TRUE(Engine->FindDockSite(Form, Found));
    EXPECT_EQ(Found.get(), static_cast<IVOZDockSite*>(Taking.get()));
    // Docking goes through the same search, so the stub that was found is the one that receives
    // the window.
    Form->SetDocked(true);
    EXPECT_EQ(Taking->Docked, Form);

    // Listing takes the sites that accept the window on visible hosts, of one host when asked.
    std::vector<TInterfacePtr<IVOZDockSite>> List;
    Engine->EnumDockSites(Form, List, nullptr);
    EXPECT_TRUE(List.empty());
    Host->SetVisible(true);
    Other->SetVisible(true);
    Engine->EnumDockSites(Form, List, nullptr);
    // Listing does not ask whom a site belongs to: ForOther and Taking both accept and both count.
    // With Other as host just Taking remains.
    EXPECT_EQ(List.size(), 2u);
    List.clear();
    Engine->EnumDockSites(Form, List, Other);
    EXPECT_EQ(List.size(), 1u);

    // Found still holds Taking from the search above. After the removal the search must fail and
    // also clear that reference.
    Engine->UnregisterDockSite(Taking.get());
    EXPECT_FALSE(Engine->FindDockSite(Form, Found));
    EXPECT_EQ(Found.get(), nullptr);
}

TEST_F(SkinEngine, LoadingUnloadsTellsTheWindowsAndRaisesCollectedErrorsAtTheEnd)
{
    TVOZManager* Engine = VOZManager();
    auto* Control = TTestControl::Create(nullptr);
    Engine->RegisterControl(Control);
    TTestSkinForm* Old = NewScene(u"Old");
    (void)Old;
    auto Skin = SkinNamed(u"First", {u"Main", u"Playlist"});
    TTestSkinForm::NoticeLog.clear();
    Engine->LoadSkin(Skin.get());
    EXPECT_TRUE(Engine->Loaded());
    EXPECT_EQ(Engine->Manifest()->ID(), u"First");
    // Old gets a single notice and then disappears, so it is gone before the later steps reach the
    // new windows. The notices 5, 6 and 10 come to Playlist before Main, in the same last-to-first
    // order as a broadcast.
    EXPECT_EQ(TTestSkinForm::NoticeLog,
              (std::vector<UnicodeString>{u"Old:9", u"Main:9", u"Playlist:9", u"Playlist:5", u"Main:5",
                                          u"Playlist:5", u"Main:5", u"Playlist:6", u"Main:6", u"Playlist:10",
                                          u"Main:10"}));
    EXPECT_EQ(Engine->Forms()->Count(), 2);
    // The brackets are balanced after loading, and the control was reset once.
    EXPECT_EQ(Control->Updates, 0);
    EXPECT_EQ(Control->Resets, 1);
    for (Integer I = 0; I < Engine->Forms()->Count(); ++I)
        EXPECT_TRUE(Engine->Forms()->GetItem(I)->HandleAllocated());

    try {
        Engine->LoadSkin(SkinNamed(u"First", {u"Main"}, u"Object \"X\" not found").get());
        // Reports the missing exception without leaving the test, so the checks after the block
        // still run.
        ADD_FAILURE() << "nothing raised";
    } catch (const EVOZException& E) {
        EXPECT_EQ(E.Message(), u"Object \"X\" not found");
    }
    // A collected error does not undo the load: the skin stays in place although the call raised.
    EXPECT_TRUE(Engine->Loaded());

    // Close unloads without resetting the controls.
    Engine->Close();
    EXPECT_FALSE(Engine->Loaded());
    EXPECT_FALSE(Engine->Closing());
    EXPECT_EQ(Engine->Forms()->Count(), 0);
    // The two loads account for both resets, so Close added none. It does leave one update bracket
    // open, which is why the balance is 1 here and was 0 after loading.
    EXPECT_EQ(Control->Resets, 2);
    EXPECT_EQ(Control->Updates, 1);

    // Saving the empty engine writes a schema of the current version.
    Engine->SaveSkin(Skin.get());
    const std::unique_ptr<TZOLXMLDocument> Saved(Skin->Resources()->LoadSchema(u"Schema"));
    ASSERT_NE(Saved->FindNode(u"skin"), nullptr);
    EXPECT_EQ(Saved->FindNode(u"skin")->Attributes()->GetValue(u"target"), u"600");
    // The skin object held two forms before. Saving replaces its schema with the engine's present
    // state, which has no windows after Close.
    EXPECT_EQ(Saved->FindNode(u"skin")->FindNode(u"forms")->Count(), 0);
}

TEST_F(SkinEngine, TheSamePackageIsNotLoadedTwice)
{
    const TVOZSkinPackage Package = WritePackage(u"Blue.jux6", u"Blue");
    // Each package contains one scene, so the counter equals the number of real loads. The second
    // call finds the package already loaded and does nothing.
    VOZManager()->LoadSkin(Package);
    VOZManager()->LoadSkin(Package);
    EXPECT_EQ(TStoredSkinForm::Loads, 1);
    EXPECT_EQ(VOZManager()->Package().FileName, u"Blue.jux6");
    EXPECT_EQ(VOZManager()->Details()->Name(), u"Blue");
    // Closing ends that shortcut: the same package is loaded anew, and the counter rises to 2.
    VOZManager()->Close();
    VOZManager()->LoadSkin(Package);
    EXPECT_EQ(TStoredSkinForm::Loads, 2);
    VOZManager()->LoadSkin(WritePackage(u"Red.jux6", u"Red"));
    EXPECT_EQ(TStoredSkinForm::Loads, 3);
}

TEST_F(SkinEngine, PerSkinSettingsAreEmptiedForAnotherIdAndTheSharedSectionIsCarried)
{
    TVOZManager* Engine = VOZManager();
    const TVOZSkinPackage Package = WritePackage(u"Skin.jux6", u"One");
    Engine->LoadSkin(Package);
    // Replacing the skin stores the loaded one's settings, then the new one reads them.
    Engine->LoadSkin(WritePackage(u"Skin2.jux6", u"One"));
    auto* Main = static_cast<TTestSkinForm*>(Engine->MainForm());
    EXPECT_EQ(Main->SharedValue, u"kept");
    EXPECT_EQ(Main->OwnValue, u"");
    // Back to the first skin: its own settings were kept.
    Engine->LoadSkin(Package);
    // The window has to be fetched again after every load, since a new skin brings new windows and
    // the earlier pointer refers to one that was unloaded.
    Main = static_cast<TTestSkinForm*>(Engine->MainForm());
    EXPECT_EQ(Main->OwnValue, u"own");

    auto Ini = std::unique_ptr<TZOLIniFile>(Package.CreateConfig());
    // The ID of the skin that wrote the settings is stored beside them, which is how a later load
    // can tell whether they still apply.
    EXPECT_EQ(Ini->ReadString(u"!", u"ID", {}), u"One");
    EXPECT_EQ(Ini->ReadString(u"Main", u"Key", {}), u"own");

    // The same package written for another ID starts afresh but for the shared section.
    Engine->LoadSkin(WritePackage(u"Skin2.jux6", u"One"));
    Engine->LoadSkin(WritePackage(u"Skin.jux6", u"Two"));
    Main = static_cast<TTestSkinForm*>(Engine->MainForm());
    EXPECT_EQ(Main->SharedValue, u"kept");
    EXPECT_EQ(Main->OwnValue, u"");
    EXPECT_EQ(Engine->SharedSettings(), u"Main=kept\r\n");
}

TEST_F(SkinEngine, LocalizationFontsAndTheDockingArrow)
{
    TVOZManager* Engine = VOZManager();
    TTestSkinForm* Main = NewScene(u"Main");
    TZOLIniFile* English = Engine->CustomLocalizations()->Add(u"english.lng");
    English->WriteString(u"SkinCustoms", u"Title", u"Player");
    // Earlier notices are discarded so that the last entry checked below stems from applying the
    // localization.
    Main->Notices.clear();
    Engine->ApplyLocalization();
    EXPECT_EQ(LangGet(u"SkinCustoms", u"Title"), u"Player");
    ASSERT_FALSE(Main->Notices.empty());
    EXPECT_EQ(Main->Notices.back().Code, VOZN_LANGUAGECHANGED);
    LangFile()->Clear();

    auto Font = std::unique_ptr<TFont>(TFont::Create());
    Font->SetSize(10);
    const Integer Height = Font->GetHeight();
    // At the default scale the font must come back unchanged.
    Engine->ScaleFont(Font.get());
    EXPECT_EQ(Font->GetHeight(), Height);
    Engine->SetScalePercent(150);
    Engine->ScaleFont(Font.get());
    // At 96 DPI a 10 point font is about 13 pixels high, and 150 percent of that gives 20. The
    // negative sign marks a character height instead of a cell height.
    EXPECT_EQ(Font->GetHeight(), -20);

    // While windows are dragged, a 100 ms timer finds the one under the pointer.
    TTestSkinForm* Dragged = NewForm(Bounds(100, 100, 300, 200));
    Null->SetCursorPos({150, 150});
    Engine->DraggedForms()->Add(Dragged);
    // After 50 ms the timer has not fired yet. The further 60 ms bring the total to 110, past the
    // first tick, and the pointer at 150, 150 lies inside the window.
    Wait(50);
    EXPECT_EQ(Engine->ArrowForm(), nullptr);
    Wait(60);
    EXPECT_EQ(Engine->ArrowForm(), Dragged);
    Null->SetCursorPos({900, 900});
    // The pointer has left the window, and 210 ms in total include the second tick, which must
    // withdraw the arrow.
    Wait(100);
    EXPECT_EQ(Engine->ArrowForm(), nullptr);
    Engine->DraggedForms()->Remove(Dragged);
    // The pointer is over the window again, so the empty list of dragged windows is the only
    // reason left for the arrow to stay away, even after 200 ms.
    Null->SetCursorPos({150, 150});
    Wait(200);
    EXPECT_EQ(Engine->ArrowForm(), nullptr);
}
