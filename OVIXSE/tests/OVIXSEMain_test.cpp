/*
 * Drives the skin editor's main window from construction to destruction inside a modal test
 * harness, with a temporary folder for its files and settings. The fixture points the
 * configuration and program paths at that folder, starts the core, the file manager and the
 * language file, and sets aside the dialog hooks and skin formats that it puts back at the end. A
 * test then builds the window, usually shows it and pumps messages so that queued work runs, and
 * reads the outcome from controls, the VOZ manager, the clipboard, files or composed pixels. The
 * manager, the core and the hooks are process-wide, so the window has to go before the manager and
 * the manager before the core. Several tests put a lambda into the hooks to answer in place of a
 * dialog.
 */
#include "OVIXSEMain.h"

#include "TestDrags.h"
#include "TestModal.h"
#include "TestPng.h"
#include "TestZOLControls.h"

#include "OVIXSE.Clipboard.h"
#include "OVIXSE.Dialogs.Data.h"
#include "OVIXSE.Dialogs.Registry.h"
#include "OVIXSE.Dialogs.ScriptEditor.h"
#include "OVIXSE.Providers.Emulators.h"
#include "OVIXSE.Providers.h"
#include "OVIXSE.Validator.h"
#include "OVIXSEControls.h"
#include "OVIXSEDesignDesktop.QAT.h"
#include "OVIXSEDesignDesktop.h"

#include "VOZ.Controls.h"
#include "VOZ.Expressions.h"
#include "VOZ.Layout.Container.h"
#include "VOZ.Layout.h"
#include "VOZ.Controls.Playlist.h"
#include "VOZ.Manager.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.Settings.h"
#include "VOZ.Skins.Theme.h"
#include "VOZ.Skins.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.h"
#include "QUD.RecentList.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Graphics.Images.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.MUI.h"
#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.CheckBoxes.h"
#include "ZOL.UI.Controls.Docking.h"
#include "ZOL.UI.Controls.ImageComboBox.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.Controls.Panel.h"
#include "ZOL.UI.Controls.SearchBox.h"
#include "ZOL.UI.Controls.SpinEdit.h"
#include "ZOL.UI.Controls.TabControl.h"
#include "ZOL.UI.Controls.TreeList.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.ObjectInspector.h"
#include "ZOL.UI.Resources.h"
#include "ZOL.UI.Styles.h"
#include "ZOL.Utils.Strings.h"

#include "OS.Clipboard.h"
#include "RTL.Strings.h"
#include "RTL.Threads.h"
#include "UI.Actions.h"
#include "UI.ControlMessages.h"
#include "UI.Menus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

// GoogleTest makes a new instance for each test, so folder and window are fresh, but the
// singletons behind them are not. What a test changes in those must be undone in TearDown or by
// the test itself.
class OVIXSEMainWindow : public TModalTest
{
protected:
    // The temporary folder, the configuration variable and the program file come before the
    // initializers, so that what starts below sees the test's paths and not the user's.
    void SetUp() override
    {
        TModalTest::SetUp();
        // mkdtemp replaces the six X in place, which is why it gets the string's own buffer and
        // why Template holds the real path only after the call. If it fails, the ASSERT leaves
        // SetUp before the core starts.
        std::string Template = (std::filesystem::temp_directory_path() / "ovixsemain-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        std::filesystem::create_directories(Folder / "program/Profile");
        // The last argument overwrites a value the environment already has, which keeps a user's
        // real settings out of the test.
        setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        OVIXDetail::SetProgramFile(At("program/ovixse"));
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the initializers run.
        std::ofstream(Folder / "program/ovixse") << "#!/bin/sh\n";
        // A copy by value: tests assign lambdas that capture their locals by reference, and those
        // must not stay in the hooks once the test body has ended.
        SavedDialogs = OVIXSEDialogs();
        for (Integer I = 0; I < VOZSkinFormats()->Count(); ++I)
            SavedFormats.push_back(VOZSkinFormats()->Items(I));
        // The dialogs this test links in stay out of the commands' way.
        OVIXSEDialogs().Forms = nullptr;
        OVIXSEInitialize();
        OVIXSERegisterPlayerProviders();
        TOVIXCore::Initialize(false);
        TOVIXFileManager::Initialize();
        // Some tests call Make without showing the window, so the editor data and the language
        // have to be ready before a window is constructed.
        CreateSkinEditorData();
        LangFile()->LoadFromFile(u"english.lng");
        // Not a first start: the language is chosen.
        CoreConfig()->WriteString(u"SkinEditor", u"Zoom", u"2");
    }
    void TearDown() override
    {
        // The window goes first because its destructor still writes the settings and the layout,
        // which needs the configuration alive. A test that has already reset Form makes this a
        // harmless repeat.
        Form.reset();
        VOZManagerFree();
        OVIXSEDialogs() = SavedDialogs;
        // The window made the editor's format registry; other tests read the player's.
        VOZSkinFormats()->Clear();
        // Added back in the order in which SetUp read them.
        for (TVOZSkinFormatClass Format : SavedFormats)
            VOZSkinFormats()->Add(Format);
        // Delivers what is still queued while the core and the file manager are there to handle
        // it; both are finalized next, in the reverse of their start order.
        PumpMessages();
        TOVIXFileManager::Finalize();
        TOVIXCore::Finalize();
        OVIXDetail::SetProgramFile({});
        unsetenv("XDG_CONFIG_HOME");
        // The overload with an error code does not throw, so a leftover that cannot be deleted
        // does not turn a passed test into a failed one.
        std::error_code Error;
        std::filesystem::remove_all(Folder, Error);
        TModalTest::TearDown();
    }
    // Only builds the path and creates nothing: At("Last.jux6proj") is that name directly under
    // Folder. AName must be relative, since joining an absolute path would replace the folder.
    [[nodiscard]] UnicodeString At(std::string_view AName) const
    {
        return UTF8ToString((Folder / AName).string());
    }
    // The window, made as the program makes it, with AArguments as its command line.
    TOVIXSEMainForm* Make(const UnicodeString& AArguments = {})
    {
        // Create runs before reset deletes the previous window, so calling this while a window
        // exists leaves two alive for a moment. SaveProject and the settings test therefore reset
        // Form themselves.
        Form.reset(TOVIXSEMainForm::Create(nullptr));
        // The command line was read at construction; a test reads its own start project again.
        Form->CommandLine = u"ovixse " + AArguments;
        // The fixture keeps ownership; the pointer is good until the next reset of Form.
        return Form.get();
    }
    // Showing only queues the first project's creation. After the pump the manager is loaded,
    // which is what tests that look up skin objects rely on.
    void ShowAndSettle()
    {
        Form->Show();
        PumpMessages();
    }
    // A saved project of the default template.
    UnicodeString SaveProject(const std::string& AName)
    {
        // AName may contain folders, as in "My Skins/Spaced Skin.jux6proj"; the next line creates
        // the missing parents, since a save needs an existing folder.
        const UnicodeString Name = At(AName);
        std::filesystem::create_directories(std::filesystem::path(UTF8Encode(Name)).parent_path());
        Make();
        // No index is given here, which picks the default template; ShowFilledMainForm passes 2
        // for the blank one.
        Form->ProjectManager()->New();
        EXPECT_TRUE(Form->ProjectManager()->SaveToFile(Name));
        // Window and manager both go, in that order, so that the caller's next Make does not start
        // with this project still loaded.
        Form.reset();
        VOZManagerFree();
        return Name;
    }

    // The main window shown with its new project, whose main form is AW x AH of one colour on the desktop.
    TVOZLayoutTexture* ShowFilledMainForm(Integer AW, Integer AH, TAlphaColor AColor)
    {
        Make();
        ShowAndSettle();
        // The blank template: nothing of the default template's player in the way.
        Form->ProjectManager()->New(2);
        PumpMessages();
        auto* Main = static_cast<TVOZForm*>(VOZManager()->FindObject(u"OVIXMainForm"));
        // EXPECT and not ASSERT, because the fatal form contains a bare return and does not
        // compile in a function that returns a value.
        EXPECT_NE(Main, nullptr);
        Main->SetBounds(0, 0, AW, AH);
        auto* Fill = TVOZLayoutTexture::Create();
        Fill->Color()->SetValue(AColor);
        // Client alignment stretches the texture over the whole layout, so a pixel inside the form
        // has AColor without the texture having bounds of its own.
        Fill->SetAlignment(TVOZLayoutAlignment::laClient);
        Fill->SetParent(Main->Layout());
        // The form was changed directly and not through an editor command, so the desktop has to
        // be told to rebuild before the window is repainted. Without the pump a test would read
        // pixels from before the change.
        Form->Desktop()->RebuildForms();
        Form->Invalidate();
        PumpMessages();
        return Fill;
    }
    // A container on the first skin form, shown, with a control of the skin engine in it.
    TVOZControl* ShownControlInABox(TVOZLayoutContainer*& ABox)
    {
        Make();
        ShowAndSettle();
        // Index 0 needs a loaded skin, hence the show before it.
        auto* Scene = static_cast<TVOZScene*>(VOZManager()->Forms()->GetItem(0));
        // The container goes back through the reference parameter because the callers select it,
        // or add to it, besides the returned control.
        ABox = TVOZLayoutContainer::Create();
        ABox->SetParent(Scene->Layout());
        auto* Control = TVOZControl::Create(VOZManager());
        Control->SetParent(ABox);
        return Control;
    }
    static bool Has(TVOZSkinResources* AResources, UnicodeStringView AName, TVOZSkinFileKind AKind)
    {
        // Find reports a position through this variable; only its returned flag matters here, so
        // the start value is never read.
        Integer Index = -1;
        return AResources->Files()->Find(AName, AKind, Index);
    }

    // Root of the files the tests write; TearDown deletes it with its contents.
    std::filesystem::path Folder;
    // Owned here and not in the test body, so that TearDown ends the window even when an ASSERT
    // leaves the test early.
    std::unique_ptr<TOVIXSEMainForm> Form;
    TOVIXSEDialogs SavedDialogs;
    // The registry's classes as they stood before a window was made, since constructing one
    // replaces them with the editor's.
    std::vector<TVOZSkinFormatClass> SavedFormats;
};

// Only the last extension of the file name is cut before "Desktop.layout" is added. "/p/x.y.ini"
// keeps "x.y", and in "/p/a.b/settings" the dot belongs to the folder, so nothing is cut at all.
TEST_F(OVIXSEMainWindow, TheLayoutFileTakesThePlaceOfTheSettingsFilesExtension)
{
    const struct
    {
        const char16_t* Settings;
        const char16_t* Layout;
    } Table[] = {{u"X.ini", u"XDesktop.layout"},
                 {u"/home/u/.config/OVIX/ovixse.ini", u"/home/u/.config/OVIX/ovixseDesktop.layout"},
                 {u"/p/a.b/settings", u"/p/a.b/settingsDesktop.layout"},
                 {u"/p/x.y.ini", u"/p/x.yDesktop.layout"}};
    for (const auto& Row : Table)
        EXPECT_EQ(TOVIXSEMainForm::LayoutFileName(Row.Settings), Row.Layout) << UTF8Encode(Row.Settings);
}

// The candidate is what follows the program name, with outer blanks and one matching pair of
// quotes removed. A quoted program path is skipped as a whole: "/opt/my editor/ovixse" followed by
// c.jux6proj gives c.jux6proj despite the blank in the path. A quote without its partner stays
// part of the name.
TEST_F(OVIXSEMainWindow, TheStartProjectIsTheCommandLineWithoutProgramAndQuotes)
{
    const struct
    {
        const char16_t* CommandLine;
        const char16_t* Candidate;
    } Table[] = {{u"ovixse", u""},
                 {u"/usr/bin/ovixse   ", u""},
                 {u"ovixse \"/tmp/My Skins/a.jux6proj\"", u"/tmp/My Skins/a.jux6proj"},
                 {u"ovixse '/tmp/b.jux6proj'", u"/tmp/b.jux6proj"},
                 {u"\"/opt/my editor/ovixse\" c.jux6proj ", u"c.jux6proj"},
                 {u"ovixse \"unclosed.jux6proj", u"\"unclosed.jux6proj"}};
    for (const auto& Row : Table)
        EXPECT_EQ(TOVIXSEMainForm::StartProjectCandidate(Row.CommandLine), Row.Candidate)
            << UTF8Encode(Row.CommandLine);
}

// StartProject chooses between the file from the command line and the last project. An existing
// .jux6proj from the command line wins in both modes; the auto-load switch decides what happens
// with everything else.
TEST_F(OVIXSEMainWindow, StartProjectsByExtensionAndAutoLoad)
{
    // Both projects are saved before Make, because SaveProject ends the current window.
    const UnicodeString Spaced = SaveProject("My Skins/Spaced Skin.jux6proj");
    const UnicodeString Last = SaveProject("Last.jux6proj");
    std::ofstream(Folder / "notes.txt") << "text";
    Make();
    TOVIXSEProjectManager* Manager = Form->ProjectManager();
    Manager->AutoLoadLastProject = false;
    EXPECT_EQ(Form->StartProject(Spaced, Last), Spaced);
    // With auto-load off, an existing file of another type is passed on as it is, but the missing
    // project in the next check gives an empty name.
    EXPECT_EQ(Form->StartProject(At("notes.txt"), Last), At("notes.txt"));
    EXPECT_EQ(Form->StartProject(At("Missing.jux6proj"), Last), u"");
    EXPECT_EQ(Form->StartProject({}, Last), u"");
    Manager->AutoLoadLastProject = true;
    // With auto-load on, the text file loses to the last project, as does an empty candidate.
    EXPECT_EQ(Form->StartProject(At("notes.txt"), Last), Last);
    EXPECT_EQ(Form->StartProject({}, Last), Last);
    EXPECT_EQ(Form->StartProject(Spaced, Last), Spaced);
    // A last project that is not on disk gives nothing, and the text file is not taken up again in
    // its place.
    EXPECT_EQ(Form->StartProject(At("notes.txt"), At("Gone.jux6proj")), u"");
}

TEST_F(OVIXSEMainWindow, TheNewProjectFollowsTheFirstShow)
{
    Make();
    // Construction alone loads no project, so the caption is still the bare program name. Code
    // that needs skin objects has to wait for the show.
    EXPECT_FALSE(VOZManager()->IsLoaded());
    EXPECT_EQ(Form->Caption(), u"ovixse");
    ShowAndSettle();
    EXPECT_TRUE(VOZManager()->IsLoaded());
    EXPECT_EQ(Form->Caption(), u"ovixse - NewSkin.jux6proj");
    // The preview's objects are there for the skin.
    EXPECT_NE(VOZManager()->FindObject(u"prvTempo"), nullptr);
    // The skin's main form shows on the desktop.
    auto* Main = static_cast<TVOZForm*>(VOZManager()->FindObject(u"OVIXMainForm"));
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(Form->Desktop()->ActiveForm(), Main);
    // A known size and a full-size fill give the picture written below something recognisable to
    // show.
    Main->SetBounds(0, 0, 300, 200);
    auto* Fill = TVOZLayoutTexture::Create();
    Fill->Color()->SetValue(TAlphaColor(0xFF3070C0u));
    Fill->SetAlignment(TVOZLayoutAlignment::laClient);
    Fill->SetParent(Main->Layout());
    Form->Desktop()->RebuildForms();
    Form->Invalidate();
    PumpMessages();
    WriteControlPng("OVIXSEMainForm", Null, Form.get());
    // The structure tree and the inspector fill their panels inside their tab controls.
    EXPECT_GT(Form->tvStructure->Height(), 100);
    EXPECT_GT(Form->tvObjectInspector->Height(), 100);
    // The form first; the player's own controls of the main scene follow it.
    ASSERT_GT(Form->tvStructure->RootNode()->GetChildrenCount(), 0);
    // A node's Data is an untyped pointer to the skin object it stands for, hence the cast before
    // comparing.
    EXPECT_EQ(Form->tvStructure->RootNode()->GetChild(0)->Data, static_cast<void*>(Main));
}

TEST_F(OVIXSEMainWindow, ASavedProjectOpensFromTheCommandLineAtStart)
{
    const UnicodeString Spaced = SaveProject("My Skins/Spaced Skin.jux6proj");
    // Written before the window is made, so that the window finds the setting when it reads the
    // configuration.
    CoreConfig()->WriteBool(u"SkinEditor", u"AutoLoadLastProject", false);
    Form.reset(TOVIXSEMainForm::Create(nullptr));
    // Opened through the command line of the process only; the start runs again with ours.
    Form->CommandLine = u"ovixse \"" + Spaced + u"\"";
    // The last project is passed as empty, so the name that opens can come from the command line
    // alone.
    Form->ProjectManager()->Open(
        Form->StartProject(TOVIXSEMainForm::StartProjectCandidate(Form->CommandLine), {}));
    EXPECT_EQ(Form->ProjectManager()->FileName(), Spaced);
    EXPECT_EQ(Form->Caption(), u"ovixse - Spaced Skin.jux6proj");
}

TEST_F(OVIXSEMainWindow, DebugMessagesNeedAShownWindowThatLoadsNoProject)
{
    Make();
    // A message sent before the show is dropped and not kept for later: the log is still empty
    // after the window has settled.
    AddDebugMessage(u"hidden");
    EXPECT_EQ(Form->tlLog->RootNode()->GetChildrenCount(), 0);
    ShowAndSettle();
    // Hidden on purpose, so that the later check proves that an accepted message brings the panel
    // back.
    Form->dpDebugMessages->SetVisible(false);
    // Begin and End bracket a project load. The message between them is refused although the
    // window is shown, and End must follow or the later messages would be refused too.
    Form->Desktop()->BeginProjectLoading();
    AddDebugMessage(u"loading");
    Form->Desktop()->EndProjectLoading();
    EXPECT_EQ(Form->tlLog->RootNode()->GetChildrenCount(), 0);
    AddDebugMessage(u"x := <b>1</b>");
    ASSERT_EQ(Form->tlLog->RootNode()->GetChildrenCount(), 1);
    TZOLTreeListNode* Row = Form->tlLog->RootNode()->GetChild(0);
    // Column 1 keeps the text as sent; the tags are not interpreted or escaped.
    EXPECT_EQ(Row->GetValue(1), u"x := <b>1</b>");
    // Column 0 is the time in eight characters with a colon at index 2, in the form 12:34:56.
    EXPECT_EQ(Row->GetValue(0).size(), 8u);
    EXPECT_EQ(Row->GetValue(0)[2], u':');
    EXPECT_EQ(Row->ImageIndex(), 45);
    EXPECT_EQ(Form->tlLog->FocusedNode(), Row);
    EXPECT_TRUE(Form->dpDebugMessages->Visible());
    // The log's lines, time TAB message, on the clipboard.
    ClickOnce(Null, Form->btnDebugMessagesCopy, {4, 4});
    // The time is read from the row and not from the clock, so the comparison holds however long
    // the test takes.
    EXPECT_EQ(Clipboard()->GetAsText(), Row->GetValue(0) + u"\tx := <b>1</b>\r\n");
    EXPECT_TRUE(Form->btnDebugMessagesClear->Enabled());
    ClickOnce(Null, Form->btnDebugMessagesClear, {4, 4});
    EXPECT_EQ(Form->tlLog->RootNode()->GetChildrenCount(), 0);
    // With the last line gone, clearing and saving have nothing to work on, so both buttons turn
    // off.
    EXPECT_FALSE(Form->btnDebugMessagesClear->Enabled());
    EXPECT_FALSE(Form->btnDebugMessagesSave->Enabled());
}

TEST_F(OVIXSEMainWindow, TheLinterWritesIntoAClearedLog)
{
    Make();
    ShowAndSettle();
    Form->ProjectManager()->New(2);
    PumpMessages();
    // Logged before the linter runs, so that the loop at the end can tell a cleared log from one
    // that was added to.
    AddDebugMessage(u"old");
    TZOLResourceCollectionItems* Items = VOZManager()->Theme()->Items();
    // Two names with the same colour value make the finding. The linter reports it from both
    // sides, A equal to B and B equal to A, which is why two rows are expected for one pair.
    static_cast<TZOLResourceColor*>(Items->Add(u"Skin.A", ClassOf<TZOLResourceColor>()))
        ->SetValue(TAlphaColor(0xFFFF0000));
    static_cast<TZOLResourceColor*>(Items->Add(u"Skin.B", ClassOf<TZOLResourceColor>()))
        ->SetValue(TAlphaColor(0xFFFF0000));
    ClickOnce(Null, Form->btnDebugMessagesLint, {4, 4});
    TZOLTreeListNode* Root = Form->tlLog->RootNode();
    // The repository's pair first (the player's own controls may add findings of their styles).
    ASSERT_GE(Root->GetChildrenCount(), 2);
    // The expected text is exactly 45 characters long, so the cut leaves out whatever the message
    // says after it.
    EXPECT_EQ(Root->GetChild(0)->GetValue(1).substr(0, 45),
              u"The \"Repository: Skin.A\" is equal to \"Skin.B\"");
    EXPECT_EQ(Root->GetChild(1)->GetValue(1).substr(0, 45),
              u"The \"Repository: Skin.B\" is equal to \"Skin.A\"");
    for (Integer I = 0; I < Root->GetChildrenCount(); ++I)
        EXPECT_NE(Root->GetChild(I)->GetValue(1), u"old") << "the log was cleared";
}

TEST_F(OVIXSEMainWindow, TheEditorsFilesGoIntoProjectsButNotIntoPackages)
{
    Make();
    ShowAndSettle();
    const std::unique_ptr<TVOZSkinResources> Project(TVOZSkinResources::Create());
    // The second argument tells a package (true) from a project (false). With both texts empty a
    // project gets no file for them, but the editor's own XML is stored all the same.
    Form->StoreProjectState(Project.get(), false);
    EXPECT_FALSE(Has(Project.get(), u"CustomVariables", TVOZSkinFileKind::sfkText));
    EXPECT_FALSE(Has(Project.get(), u"ToDo", TVOZSkinFileKind::sfkText));
    EXPECT_TRUE(Has(Project.get(), u"SkinEditor", TVOZSkinFileKind::sfkXML));

    TOVIXSEGlobalVariables::SetText(u"var Level = 3;");
    Form->meToDo->Lines()->SetText(u"polish the buttons");
    // The same container is stored into again, so this also covers files being added to a project
    // that has been stored before.
    Form->StoreProjectState(Project.get(), false);
    EXPECT_EQ(Project->LoadPlainText(u"CustomVariables"), u"var Level = 3;");
    EXPECT_EQ(Project->LoadPlainText(u"ToDo"), u"polish the buttons");

    const std::unique_ptr<TVOZSkinResources> Package(TVOZSkinResources::Create());
    // Both texts are still filled at this point, so the empty package shows that the flag and not
    // missing content keeps them out.
    Form->StoreProjectState(Package.get(), true);
    EXPECT_EQ(Package->Files()->Count(), 0);

    // Loading reads them back; a text emptied removes its file at the next store.
    TOVIXSEGlobalVariables::SetText({});
    // Both texts are emptied before the load; otherwise the checks after it would pass on the old
    // values.
    Form->meToDo->Lines()->SetText({});
    Form->ProjectAfterLoad(Project.get());
    EXPECT_EQ(TOVIXSEGlobalVariables::GetText(), u"var Level = 3;");
    EXPECT_EQ(Form->meToDo->Lines()->GetText(), u"polish the buttons");
    Form->meToDo->Lines()->SetText({});
    Form->StoreProjectState(Project.get(), false);
    EXPECT_FALSE(Has(Project.get(), u"ToDo", TVOZSkinFileKind::sfkText));
    // Custom variables that do not compile are saved as they stand.
    TOVIXSEGlobalVariables::SetText(u"const = ;");
    // The text is stored from the source and does not depend on a successful compile, so
    // unfinished work survives a save.
    Form->StoreProjectState(Project.get(), false);
    EXPECT_EQ(Project->LoadPlainText(u"CustomVariables"), u"const = ;");
    // The variables are static and outlive the window, so the broken script must not stay behind
    // for another test.
    TOVIXSEGlobalVariables::SetText({});
}

TEST_F(OVIXSEMainWindow, ThePlayerStateComesBackThroughTheCore)
{
    Make();
    ShowAndSettle();
    (void)TOVIXCore::GetInstance()->Dispatcher()->Send(OVIXE_PLAYBACK_STATE_CHANGED, 2, nullptr);
    // The combo box index is the state number itself. This checks the way from the core to the
    // box, and the next two lines the way from the box to the providers.
    EXPECT_EQ(Form->icbPlayerState->ItemIndex(), 2);
    Form->icbPlayerState->SetItemIndex(1);
    EXPECT_EQ(TOVIXSEProviders::PlayerState(), 1);
    // The state lives in the providers and not in the window, so it is put back to 0 by hand.
    Form->icbPlayerState->SetItemIndex(0);
}

TEST_F(OVIXSEMainWindow, SettingsAreWrittenOnceAtTheEndAsUtf16)
{
    Make();
    ShowAndSettle();
    // SetUp wrote a zoom of 2, so reading 7 later proves that the window's value replaced it.
    Form->spZoom->SetValue(7);
    Form->cbShowGrid->SetChecked(true);
    const UnicodeString Settings = CoreConfig()->FileName();
    // Destroying the window is what writes the file; reading it any earlier would miss the two
    // changes above.
    Form.reset();
    // Binary mode keeps the first bytes as they are on disk. FF FE is the byte order mark of
    // little-endian UTF-16.
    std::ifstream File(UTF8Encode(Settings), std::ios::binary);
    std::string Bytes((std::istreambuf_iterator<char>(File)), {});
    ASSERT_GE(Bytes.size(), 2u);
    EXPECT_EQ(Bytes.substr(0, 2), std::string("\xFF\xFE"));
    const std::unique_ptr<TZOLIniFile> Back(TZOLIniFile::Create(Settings, false));
    EXPECT_EQ(Back->ReadInteger(u"SkinEditor", u"Zoom", 0), 7);
    EXPECT_TRUE(Back->ReadBool(u"SkinEditor", u"ZoomGrid", false));
    // The fallback passed is false, so true can only come from a key that is in the file.
    EXPECT_TRUE(Back->ReadBool(u"SkinEditor", u"OffsetClonnedElements", false));
    // The fallback "?" tells a key written with an empty value from a key that is absent.
    EXPECT_EQ(Back->ReadString(u"SkinEditor", u"LastProject", u"?"), u"");
    EXPECT_TRUE(std::filesystem::exists(UTF8Encode(TOVIXSEMainForm::LayoutFileName(Settings))));
}

TEST_F(OVIXSEMainWindow, TheGridBoxNeedsAZoomAboveTwo)
{
    Make();
    // The row 2, 3, 2 crosses the limit in both directions, so the box has to be enabled and then
    // disabled again.
    for (const auto& [Zoom, Enabled] : {std::pair{2, false}, std::pair{3, true}, std::pair{2, false}}) {
        Form->spZoom->SetValue(Zoom);
        EXPECT_EQ(Form->cbShowGrid->Enabled(), Enabled) << Zoom;
    }
}

TEST_F(OVIXSEMainWindow, ACommandWhoseDialogIsMissingIsDisabled)
{
    Make();
    ShowAndSettle();
    // SetUp emptied the Forms hook, and that makes the command unavailable. Update is called by
    // hand because the enabled state is worked out there and not when the hook changes.
    Form->acForms->Update();
    EXPECT_FALSE(Form->acForms->Enabled());
    Integer Shown = 0;
    // Shown is captured by reference to count the calls; TearDown replaces the hook before another
    // test could run it.
    OVIXSEDialogs().Forms = [&](TWinControl*) { ++Shown; };
    Form->acForms->Update();
    EXPECT_TRUE(Form->acForms->Enabled());
    Form->acForms->Execute();
    EXPECT_EQ(Shown, 1);
}

TEST_F(OVIXSEMainWindow, TheObjectCommandsFollowThePropertyEditorsTests)
{
    TVOZLayoutContainer* Box = nullptr;
    TVOZControl* Control = ShownControlInABox(Box);
    Control->SetName(u"Plain");
    // A playlist is a control whose rename test says no, which separates the two columns of the
    // table: it keeps the place information but not the renaming. The container is the opposite
    // case.
    auto* Provider = TVOZPlaylist::Create(VOZManager());
    Provider->SetName(u"Songs");
    Provider->SetParent(Box);
    const struct
    {
        TComponent* Selection;
        bool Rename, PlaceInfo;
    } Cases[] = {{Control, true, true}, {Provider, false, true}, {Box, true, false}, {nullptr, false, false}};
    for (const auto& Case : Cases) {
        Form->SelectObject(Case.Selection);
        // The last case selects nothing, so the label must not ask a null selection for its name.
        const std::string Label = Case.Selection ? UTF8Encode(Case.Selection->Name()) : "none";
        EXPECT_EQ(Form->acRename->Enabled(), Case.Rename) << Label;
        EXPECT_EQ(Form->acEditPlaceInfo->Enabled(), Case.PlaceInfo) << Label;
        // Bindings need just a selection of some kind, so this command is on for the first three
        // cases and off for the last.
        EXPECT_EQ(Form->acEditBindings->Enabled(), Case.Selection != nullptr) << Label;
    }
}

TEST_F(OVIXSEMainWindow, ExactlyOneOfLockAndUnlockShowsForAnAnnotatedObject)
{
    TVOZLayoutContainer* Box = nullptr;
    TVOZControl* Control = ShownControlInABox(Box);
    Form->SelectObject(Control);
    // A non-empty value means locked and an empty one unlocked. The test below on the first
    // character follows from that, as it is zero for the empty string.
    for (const char16_t* Locked : {u"1", u""}) {
        TInterfacePtr<IVOZAnnotations> Annotations;
        // Supports fills the pointer when it succeeds; the ASSERT keeps the next line from calling
        // through an empty one.
        ASSERT_TRUE(Supports(Control, Annotations));
        Annotations->SetValue(u"PositionLocked", UnicodeString(Locked));
        Form->acLockPosition->Update();
        Form->acUnlockPosition->Update();
        EXPECT_EQ(Form->acUnlockPosition->Visible(), *Locked != 0);
        EXPECT_EQ(Form->acLockPosition->Visible(), *Locked == 0);
    }
    // The loop ended with the empty value, so the "1" read below was written by this command.
    Form->acLockPosition->Execute();
    TInterfacePtr<IVOZAnnotations> Annotations;
    ASSERT_TRUE(Supports(Control, Annotations));
    EXPECT_EQ(Annotations->GetValue(u"PositionLocked"), u"1");
    // Without annotations both hide.
    Form->SelectObject(nullptr);
    Form->acLockPosition->Update();
    Form->acUnlockPosition->Update();
    EXPECT_FALSE(Form->acLockPosition->Visible());
    EXPECT_FALSE(Form->acUnlockPosition->Visible());
}

TEST_F(OVIXSEMainWindow, TheRecentListDropsFilesThatAreGone)
{
    const UnicodeString Kept = SaveProject("Kept & Co.jux6proj");
    const UnicodeString Gone = SaveProject("Gone.jux6proj");
    Make();
    TQUDRecentFileList* Recents = Form->ProjectManager()->Recents();
    Recents->Add(Gone);
    Recents->Add(Kept);
    // Removed from disk only after it was added, so the list itself still holds both names and the
    // menu has to leave one out.
    std::filesystem::remove(UTF8Encode(Gone));
    auto* File = static_cast<TZOLMenuItem*>(Form->pmMainMenu->Items()->Items(0));
    // The File menu is the first item. Calling its showing handler fills the recent entries
    // without opening a popup, which would start a loop of its own.
    File->MenuShowing();
    ASSERT_EQ(Form->bbRecentProjects->Items()->Count(), 1);
    // A single & in a menu text marks the access key, so the one in "Kept & Co" has to be doubled
    // to show as a character.
    EXPECT_EQ(Form->bbRecentProjects->Items()->GetString(0),
              zoStringReplace(Kept, u"&", u"&&", false, false));
    EXPECT_TRUE(Form->bbRecentProjects->Enabled());
}

namespace {

// The names of the inspector's property rows (group rows left out), in order.
std::vector<UnicodeString> InspectorRows(TZOLObjectInspector* AInspector)
{
    std::vector<UnicodeString> Names;
    // Held in a std::function because the lambda has to call itself.
    std::function<void(TZOLTreeListNode*)> Walk = [&](TZOLTreeListNode* ANode) {
        for (Integer I = 0; I < ANode->GetChildrenCount(); ++I) {
            TZOLTreeListNode* Child = ANode->GetChild(I);
            // A node with an editor counts as a property and ends the descent, so the rows below a
            // property are not listed. Other nodes are treated as groups and walked through, which
            // keeps the order from top to bottom.
            if (auto* Row = dynamic_cast<TZOLObjectInspectorNode*>(Child); Row && Row->Editor())
                Names.push_back(Row->GetValue(0));
            else
                Walk(Child);
        }
    };
    Walk(AInspector->TreeList()->RootNode());
    return Names;
}

} // namespace

TEST_F(OVIXSEMainWindow, TheInspectorShowsASkinFormsOwnPropertiesAndItsEventsOnTheirTab)
{
    Make();
    ShowAndSettle();
    auto* Main = static_cast<TVOZForm*>(VOZManager()->FindObject(u"OVIXMainForm"));
    Form->tvObjectInspector->SetInspectedObject(Main);
    std::vector<UnicodeString> Rows;
    // Names with a dot are left out, so only the form's direct properties are held against the
    // list.
    for (const UnicodeString& Row : InspectorRows(Form->tvObjectInspector))
        if (!Row.empty() && Row.find(u'.') == UnicodeString::npos) Rows.push_back(Row);
    // The upper limit: a row outside this list fails the test, but a listed name may be absent.
    // The five names checked afterwards are the lower limit. A new property on the form therefore
    // needs an entry here.
    const std::vector<UnicodeString> Allowed = {u"Bindings",
                                                u"BorderWidth",
                                                u"CaptionAreaHeight",
                                                u"OnLoaded",
                                                u"DisplayName",
                                                u"FloatArrow",
                                                u"FloatArrowVert",
                                                u"MagnetRectOffsets",
                                                u"SizingHitTestAreaWidth",
                                                u"SizingHitTestAreaTakeMagnetOffsetsIntoAccount",
                                                u"InitialSize",
                                                u"Scaled",
                                                u"Placement",
                                                u"RegisterInMenu",
                                                u"InitialVisible"};
    ASSERT_FALSE(Rows.empty());
    for (const UnicodeString& Row : Rows)
        EXPECT_NE(std::find(Allowed.begin(), Allowed.end(), Row), Allowed.end()) << UTF8Encode(Row);
    for (const char16_t* Expected :
         {u"BorderWidth", u"DisplayName", u"Placement", u"InitialVisible", u"FloatArrow"})
        EXPECT_NE(std::find(Rows.begin(), Rows.end(), Expected), Rows.end()) << UTF8Encode(Expected);

    // Index 2 is the tab for events and index 1 the one for properties. The rows above were read
    // from the tab that is active at the start, where OnLoaded is allowed as well.
    Form->tcObjectInspector->SetActiveIndex(2);
    PumpMessages();
    const std::vector<UnicodeString> Events = InspectorRows(Form->tvObjectInspector);
    EXPECT_EQ(Events, std::vector<UnicodeString>{u"OnLoaded"});
    Form->tcObjectInspector->SetActiveIndex(1);
    PumpMessages();
    const std::vector<UnicodeString> Plain = InspectorRows(Form->tvObjectInspector);
    // The event has left this tab, and BorderWidth in the next check proves that the list was not
    // simply empty.
    EXPECT_EQ(std::find(Plain.begin(), Plain.end(), u"OnLoaded"), Plain.end());
    EXPECT_NE(std::find(Plain.begin(), Plain.end(), u"BorderWidth"), Plain.end());
}

TEST_F(OVIXSEMainWindow, TheSnapshotIsAPngFileOfTheShownForm)
{
    (void)ShowFilledMainForm(120, 80, TAlphaColor(0xFF20A040u));
    const UnicodeString Name = At("shot.png");
    Form->SaveSnapshot(Name);
    // Needs the pngcheck program on the path: when the shell cannot find it, the status is not
    // zero and the check fails. The single quotes protect the path from the shell, and only the
    // exit status is used.
    const std::string Command = "pngcheck -q '" + UTF8Encode(Name) + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(Command.c_str()), 0);
    const std::unique_ptr<TZOLImage> Back(TZOLImage::Create(Name));
    // Lower limits, since the picture may be larger than the 120 x 80 form.
    EXPECT_GE(Back->Width(), 120);
    EXPECT_GE(Back->Height(), 80);
}

// Closes the menu bar's drop-down from inside its loop, noting that it was open.
class TMenuCloser
{
public:
    // An open menu runs a message loop and does not return to the test, so the closing has to come
    // from a timer that was started beforehand and fires inside that loop.
    explicit TMenuCloser(TZOLMainMenu* ABar)
        : FBar(ABar), FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TMenuCloser::Tick), 20))
    {
        FTimer->Start();
    }
    // Deleting the timer ends the ticks, so none can reach an object that is gone.
    ~TMenuCloser() { delete FTimer; }
    // The timer's event holds the address of this object, and the destructor deletes the timer; a
    // copy would break both.
    TMenuCloser(const TMenuCloser&) = delete;
    TMenuCloser& operator=(const TMenuCloser&) = delete;

    // Stays false when the timer never fires or when no popup was open at the tick.
    bool Opened = false;

private:
    void Tick(TObject*)
    {
        // Stopped first, so that one tick does the work and a second one cannot open the menu
        // again with another F10.
        FTimer->Stop();
        // Read before the key is handled, since F10 on an open bar closes the popup.
        Opened = FBar->PopupWindow() != nullptr;
        TMessage F10{};
        F10.Msg = WM_KEYDOWN;
        F10.WParam = VK_F10;
        bool Handled = false;
        FBar->HandleShortCut(F10, Handled);
    }

    // Belongs to the form and is not deleted here; the bar has to outlive this object.
    TZOLMainMenu* FBar;
    TZOLTimer* FTimer;
};

TEST_F(OVIXSEMainWindow, F10OpensTheMenuBar)
{
    Make();
    ShowAndSettle();
    TMessage F10{};
    F10.Msg = WM_KEYDOWN;
    F10.WParam = VK_F10;
    // Must exist before the key is sent: the menu's loop may start inside IsShortCut, and without
    // a running timer nothing would end it.
    TMenuCloser Closer(Form->MainMenu);
    EXPECT_TRUE(Form->IsShortCut(F10));
    PumpMessages();
    EXPECT_TRUE(Closer.Opened);
}

TEST_F(OVIXSEMainWindow, APasteThatFailsUnlocksTheDesktop)
{
    TVOZLayoutTexture* Fill = ShowFilledMainForm(120, 80, TAlphaColor(0xFF20A040u));
    Form->SelectObject(Fill);
    // A block that claims an object but holds no file list.
    const std::string Bytes("\x01garbage", 8);
    Clipboard()->Open();
    Clipboard()->Clear();
    // By the usual clipboard contract a moveable block belongs to the clipboard once it is set, so
    // it is not freed here. It is unlocked before it is handed over.
    HGLOBAL Block = GlobalAlloc(GMEM_MOVEABLE, Bytes.size());
    std::memcpy(GlobalLock(Block), Bytes.data(), Bytes.size());
    GlobalUnlock(Block);
    Clipboard()->SetAsHandle(TOVIXSEClipboard::Format(), Block);
    Clipboard()->Close();
    Form->acPaste->Update();
    // The command looks at the format and not at the content, so it is enabled for this block and
    // the failure comes from inside Execute.
    ASSERT_TRUE(Form->acPaste->Enabled());
    EXPECT_ANY_THROW(Form->acPaste->Execute());
    // The desktop paints again.
    Fill->Color()->SetValue(TAlphaColor(0xFFC02020u));
    Form->Desktop()->Invalidate();
    PumpMessages();
    // The colour was changed after the failure, so a desktop that was still locked would show the
    // old 20A040 here. The mask drops the alpha byte.
    EXPECT_EQ(PixelAt(Null, Form->Desktop(), {40, 40}) & 0xFFFFFFu, 0xC02020u);
}

TEST_F(OVIXSEMainWindow, GuidelinesAreAddedMovedAndRemovedThroughTheGuidelineDialog)
{
    ShowFilledMainForm(120, 80, TAlphaColor(0xFF20A040u));
    TOVIXSEDesignDesktopFormGuidelines* List = Form->Desktop()->Guidelines()->Active();
    ASSERT_NE(List, nullptr);
    struct TAsked
    {
        Integer Offset;
        bool Vertical;
        bool Fixed;
    };
    // Keeps what the dialog was offered at each call, before the lambda overwrites the values.
    // Refused entries are recorded as well.
    std::vector<TAsked> Asked;
    Integer Answer = 40;
    // Stands for a dialog the user confirms. AFixed is true for a move, where the orientation is
    // not up for choice; for a move the lambda answers "not vertical", and the editor must ignore
    // that.
    OVIXSEDialogs().Guideline = [&](TWinControl*, Integer& AOffset, bool& AVertical, bool AFixed) {
        Asked.push_back({AOffset, AVertical, AFixed});
        AOffset = Answer;
        // What the dialog gives back for the orientation counts only for a new guideline.
        AVertical = !AFixed;
        return true;
    };
    Form->acGuidelinesAdd->Update();
    ASSERT_TRUE(Form->acGuidelinesAdd->Enabled());
    Form->acGuidelinesAdd->Execute();
    ASSERT_EQ(List->Count(), 1);
    TOVIXSEDesignDesktopFormGuideline* Guideline = List->Items(0);
    EXPECT_TRUE(Guideline->Vertical());
    EXPECT_EQ(Guideline->Offset(), 40);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_FALSE(Asked[0].Fixed);

    // The dialog is asked a second time here although no guideline results, which is why the move
    // below is entry 2 and the count is 3.
    Answer = -1000;
    Form->acGuidelinesAdd->Execute();
    EXPECT_EQ(List->Count(), 1) << "a guideline entered before the origin is not kept";

    TMenuItem* Move = Form->pmGuidelines->Items()->Items(0);
    ASSERT_TRUE(Move->Default());
    // The menu finds its guideline through the popup component. It is set by hand because no popup
    // is opened, and the remove item further down depends on it too.
    Form->pmGuidelines->SetPopupComponent(Guideline);
    Answer = 70;
    Move->Click();
    ASSERT_EQ(Asked.size(), 3u);
    EXPECT_TRUE(Asked[2].Fixed);
    // A move offers the present offset, the 40 from the first answer, and not a fresh default.
    EXPECT_EQ(Asked[2].Offset, 40);
    EXPECT_TRUE(Asked[2].Vertical);
    EXPECT_TRUE(Guideline->Vertical()) << "a move keeps the orientation";
    EXPECT_EQ(Guideline->Offset(), 70);

    Form->acGuidelinesToggle->Update();
    EXPECT_TRUE(Form->acGuidelinesToggle->Checked());
    Form->acGuidelinesToggle->Execute();
    EXPECT_FALSE(List->Visible());
    Form->acGuidelinesAdd->Update();
    EXPECT_FALSE(Form->acGuidelinesAdd->Enabled()) << "hidden guidelines take no new ones";
    // Shown again first, so that the remaining commands are tested on visible guidelines.
    Form->acGuidelinesToggle->Execute();
    Form->acGuidelinesRemoveAll->Update();
    EXPECT_TRUE(Form->acGuidelinesRemoveAll->Enabled());

    // The second menu item removes the guideline that the popup component still names.
    Form->pmGuidelines->Items()->Items(1)->Click();
    EXPECT_EQ(List->Count(), 0);
    Form->acGuidelinesRemoveAll->Update();
    EXPECT_FALSE(Form->acGuidelinesRemoveAll->Enabled());
}

} // namespace

namespace {

// Whether the pixels of ARect (form coordinates) differ between two pictures of a form of AWidth.
bool DiffersInside(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B, Integer AWidth,
                   const TRect& ARect)
{
    // Both pictures are stored row by row, so a pixel sits at Y * AWidth + X: at a width of 420,
    // the point (150, 36) is element 15270. Bottom and Right are exclusive, and an empty rectangle
    // gives false. ARect must lie inside both pictures, as nothing is checked here.
    for (Integer Y = ARect.Top; Y < ARect.Bottom; ++Y)
        for (Integer X = ARect.Left; X < ARect.Right; ++X)
            if (A[size_t(Y * AWidth + X)] != B[size_t(Y * AWidth + X)]) return true;
    return false;
}

} // namespace

TEST_F(OVIXSEMainWindow, TheTemplatesArePlayersThatComeAliveWhilePlaying)
{
    // Switched on before the window is made, so that time passes for its timers only when the loop
    // below advances it.
    UseVirtualTimerClock(true);
    Make();
    ShowAndSettle();
    const char* Names[] = {"Cinder", "Mistral4K", "Blank"};
    for (Integer Index = 0; Index < 3; ++Index) {
        SCOPED_TRACE(Names[Index]);
        Form->ProjectManager()->New(Index);
        PumpMessages();
        auto* Main = dynamic_cast<TVOZBaseForm*>(VOZManager()->FindObject(u"OVIXMainForm"));
        ASSERT_NE(Main, nullptr);
        const std::unique_ptr<TZOLStringList> Problems(TZOLStringList::Create());
        // The validator adds a line for each problem, so an empty list is the pass and its text
        // becomes the failure message.
        TOVIXSEValidator::CheckComponent(VOZManager()->ComponentRoot(), Problems.get());
        EXPECT_EQ(Problems->Count(), 0) << UTF8Encode(Problems->GetText());
        // The blank template has no player parts, so it gets its size check and skips the rest.
        if (Index == 2) {
            EXPECT_EQ(Main->Width(), 300);
            EXPECT_EQ(Main->Height(), 200);
            continue;
        }
        ASSERT_EQ(Main->Width(), 420);
        auto* Box = dynamic_cast<TVOZLayoutContainer*>(VOZManager()->FindObject(u"lcPlayer"));
        ASSERT_NE(Box, nullptr);
        ASSERT_NE(Box->PopupMenu(), nullptr) << "the main form's context menu";
        EXPECT_EQ(Box->PopupMenu()->Name(), u"pmMainMenu");
        // The playlist form is glued below the main form and holds the player's shared playlist.
        auto* Playlists = dynamic_cast<TVOZBaseForm*>(VOZManager()->FindObject(u"PlaylistFrame"));
        ASSERT_NE(Playlists, nullptr);
        EXPECT_EQ(Playlists->MasterForm(), Main);
        EXPECT_TRUE(Playlists->MasterFormPin()->IsPinned());
        EXPECT_EQ(Playlists->MasterFormPin()->Side(), 3);
        auto* Playlist = dynamic_cast<TVOZControl*>(VOZManager()->FindControl(u"Playlist"));
        ASSERT_NE(Playlist, nullptr);
        EXPECT_EQ(Playlist->GetForm(), Playlists);
        EXPECT_EQ(Playlists->Width(), 420);
        EXPECT_EQ(Playlists->Height(), 200);
        EXPECT_GT(Playlist->Width(), 300);
        EXPECT_FALSE(Playlist->Hint().empty());
        // Mistral 4K carries its textures for 100, 150 and 200 %.
        const TVOZScalingFactors Factors = VOZManager()->Manifest()->SupportedScaleFactors();
        auto* Play = dynamic_cast<TVOZControl*>(VOZManager()->FindObject(u"btnPlayPause"));
        ASSERT_NE(Play, nullptr);
        TZOLSkinImageSet* Images = Play->Skin()->GetImage();
        if (Index == 1) {
            EXPECT_EQ(Factors, (TVOZScalingFactors{TVOZScalingFactor::sf100, TVOZScalingFactor::sf150,
                                                   TVOZScalingFactor::sf200}));
            ASSERT_EQ(Images->Count(), 3);
            for (Integer I = 0; I < 3; ++I) {
                // 96, 144 and 192 DPI are 100, 150 and 200 %. The widths 26, 39 and 52 grow by the
                // same factors, and each image is four times as high as wide: 26 x 104, 39 x 156
                // and 52 x 208.
                EXPECT_EQ(Images->Items(I)->DPI(), 96 + I * 48);
                EXPECT_EQ(Images->Items(I)->Height(), 4 * Images->Items(I)->Width());
                EXPECT_EQ(Images->Items(I)->Width(), 26 + I * 13);
            }
        } else {
            EXPECT_EQ(Factors, TVOZScalingFactors{TVOZScalingFactor::sf100});
            EXPECT_EQ(Images->Count(), 1);
        }
        // The details' preview is a picture of the skin: the player's panel colour shows in it.
        TZOLBitmap* Preview = VOZManager()->Details()->Preview();
        ASSERT_EQ(Preview->GetWidth(), 160);
        ASSERT_EQ(Preview->GetHeight(), 120);
        std::set<Cardinal> Colours;
        // Every fourth pixel in both directions gives 40 x 30 = 1200 samples. More than three
        // colours among them tells a real picture from an empty one.
        for (Integer Y = 0; Y < 120; Y += 4)
            for (Integer X = 0; X < 160; X += 4)
                Colours.insert(Cardinal(ColorToRGB(Preview->GetCanvas()->GetPixels(X, Y))));
        EXPECT_GT(Colours.size(), 3u);
        const TPoint Origin = Main->ClientToScreen({0, 0});
        // The picture is taken from the screen at exactly the form's size, so form coordinates and
        // the form's width serve as indexes in DiffersInside.
        const TRect Place = Bounds(Origin.X, Origin.Y, Main->Width(), Main->Height());
        TOVIXSEProviders::SetPlayerState(2);
        PumpMessages();
        // Taken after the state change has been handled but before time moves on, so later
        // differences come from playing and not from starting.
        const std::vector<uint32_t> First = Null->Compose(Place);
        // Twenty seconds of play, one timer tick at a time.
        for (Integer Second = 0; Second < 20; ++Second) {
            // Each step is relative to the current clock, and pumping after it lets the timers
            // that have become due run before the next second.
            UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 1000);
            // The visual's frames come on a high-resolution timer, outside the virtual clock.
            TOVIXSEVisualProvider::Instance()->Frame();
            PumpMessages();
        }
        Form->Invalidate();
        PumpMessages();
        const std::vector<uint32_t> Second = Null->Compose(Place);
        WritePng(std::string("Template-") + Names[Index] + "-playing", Second, Main->Width(), Main->Height());
        // The rectangles are in form coordinates and fit the width of 420 checked above; they have
        // to follow when a template's layout changes.
        EXPECT_TRUE(DiffersInside(First, Second, Main->Width(), Rect(150, 36, 260, 56))) << "the time";
        EXPECT_TRUE(DiffersInside(First, Second, Main->Width(), Rect(150, 106, 410, 118))) << "the seek bar";
        EXPECT_TRUE(DiffersInside(First, Second, Main->Width(), Rect(150, 60, 410, 100))) << "the spectrum";
        // Back to 0, so that the next template does not load while the state is still 2.
        TOVIXSEProviders::SetPlayerState(0);
        PumpMessages();
    }
}

TEST_F(OVIXSEMainWindow, TheLoupeFollowsItsControlsAndNamesThePixelUnderTheCursor)
{
    Make();
    // Above 2, because the grid box is disabled at lower zooms.
    Form->spZoom->SetValue(3);
    Form->cbShowGrid->ChangeState(true);
    EXPECT_EQ(Form->seZoom->Zoom(), 3);
    EXPECT_TRUE(Form->seZoom->ShowGridLines());
    Form->cbShowGrid->ChangeState(false);
    EXPECT_FALSE(Form->seZoom->ShowGridLines());
    Null->SetCursorPos({10, 20});
    // The handler is called directly so that the test does not wait for the loupe's own updates.
    Form->seZoom->OnUpdate(Form->seZoom);
    EXPECT_EQ(Form->lbCursor->Caption(), u"") << "a hidden loupe";
    ShowAndSettle();
    // Brings the loupe's page to the front of its dock group; on a page behind another one it
    // would not count as showing, and the captions would stay empty.
    Form->dpGroup2->SetActiveControlIndex(0);
    PumpMessages();
    ASSERT_TRUE(Form->seZoom->Showing());
    Form->seZoom->OnUpdate(Form->seZoom);
    EXPECT_EQ(Form->lbCursor->Caption(), u"X: 10, Y: 20");
    EXPECT_EQ(Form->lbColor->Caption(), OVIXSELoupeColorText(Form->seZoom->ColorAtCursor()));
    // The panel's Tag carries the colour value itself, so it can be compared without reading
    // pixels.
    EXPECT_EQ(TColor(Form->pnlColor->Tag()), Form->seZoom->ColorAtCursor());
}

// RGB keeps red in the lowest byte, so the number for (255, 128, 5) is 0x0580FF. The text has to
// take the channels apart to get #FF8005, and short values are padded: 5 becomes 005 and 05.
TEST(OVIXSELoupe, TheColourTextHasThreeDecimalAndTwoHexDigitsPerChannel)
{
    const struct
    {
        TColor Color;
        const char16_t* Text;
    } Cases[] = {{clBlack, u"000.000.000 | #000000"},
                 {TColor(RGB(255, 128, 5)), u"255.128.005 | #FF8005"},
                 {TColor(RGB(9, 10, 171)), u"009.010.171 | #090AAB"}};
    for (const auto& Case : Cases)
        EXPECT_EQ(OVIXSELoupeColorText(Case.Color), Case.Text);
}

TEST_F(OVIXSEMainWindow, TheQuickAccessToolbarCarriesTheFiveObjectActions)
{
    Make();
    TOVIXSEDesignDesktopQuickAccessToolbarItems* Items = Form->Desktop()->QuickAccessToolbarItems();
    // ASSERT, because the loop below reads five items by index.
    ASSERT_EQ(Items->Count(), 5);
    const TAction* Expected[] = {Form->acEditPlaceInfo, Form->acEditBindings, Form->acBindingMap,
                                 Form->acLockPosition, Form->acUnlockPosition};
    for (Integer I = 0; I < 5; ++I) {
        EXPECT_EQ(Items->Items(I)->Action(), Expected[I]) << I;
        // The image index is the position in the toolbar, so the order of actions and the order of
        // pictures must change together.
        EXPECT_EQ(Items->Items(I)->ImageIndex(), I);
    }
}

TEST_F(OVIXSEMainWindow, CtrlAndTheWheelOverTheDesktopStepTheZoomList)
{
    Make();
    ShowAndSettle();
    ASSERT_EQ(Form->Desktop()->ZoomFactor(), 100);
    const auto Wheel = [&](Word AKeys, Integer ADelta) {
        // The signed distance travels in the high word: -120 becomes 0xFF88, and the receiver gets
        // its sign back by reading those 16 bits as signed.
        Form->Desktop()->Perform(CM_MOUSEWHEEL, MAKEWPARAM(AKeys, Word(int16_t(ADelta))), 0);
        PumpMessages();
    };
    // A negative distance moves one entry down the list, from 100 to 125, and the combo box has to
    // follow. The positive one goes back up.
    Wheel(MK_CONTROL, -WHEEL_DELTA);
    EXPECT_EQ(Form->Desktop()->ZoomFactor(), 125);
    EXPECT_EQ(Form->cbZoomFactor->ItemIndex(), 1);
    Wheel(MK_CONTROL, WHEEL_DELTA);
    EXPECT_EQ(Form->Desktop()->ZoomFactor(), 100);
    // Without Ctrl the desktop scrolls and the zoom stays.
    Wheel(0, -WHEEL_DELTA);
    EXPECT_EQ(Form->Desktop()->ZoomFactor(), 100);
}

TEST_F(OVIXSEMainWindow, HighlightColoursHaveSwatchesAndTintTheirTreeNodes)
{
    TVOZLayoutTexture* Fill = ShowFilledMainForm(120, 80, TAlphaColor(0xFF20A040u));
    TMenuItem* Colours = Form->pmElements->Items()->Find(u"Highlight");
    ASSERT_NE(Colours, nullptr);
    ASSERT_EQ(Colours->Count(), 19);
    TMenuItem* Red = Colours->Items(1);
    ASSERT_EQ(Red->Bitmap()->GetWidth(), 16);
    ASSERT_EQ(Red->Bitmap()->GetHeight(), 16);
    // The item's Tag holds its colour with alpha. Both sides are reduced to a plain colour before
    // comparing, and (8, 8) is the middle of the 16 x 16 swatch.
    EXPECT_EQ(Cardinal(ColorToRGB(Red->Bitmap()->GetCanvas()->GetPixels(8, 8))),
              Cardinal(zoAlphaColorToColor(TAlphaColor(Cardinal(Red->Tag())))));

    // Focusing by data is used to get at the node that belongs to the texture; the handler below
    // takes a node and not the object.
    Form->tvStructure->SetFocusedNodeData(Fill);
    TZOLTreeListNode* Node = Form->tvStructure->FocusedNode();
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(Node->Data, static_cast<void*>(Fill));
    TInterfacePtr<IVOZAnnotations> Annotations;
    ASSERT_TRUE(Supports(Fill, Annotations));
    const auto Background = [&] {
        // An arbitrary start value: finding it unchanged means the handler left the tree's own
        // background alone.
        TAlphaColor Color = TAlphaColor(0x12345678u);
        Form->tvStructure->GetOnGetNodeBackground()(Form->tvStructure, Node, Color);
        return Cardinal(Color);
    };
    EXPECT_EQ(Background(), 0x12345678u) << "no highlight";
    Annotations->SetValue(u"HighlightColor", Integer(0x00010203));
    EXPECT_EQ(Background(), 0x12345678u) << "the default marker";
    Annotations->SetValue(u"HighlightColor", Integer(0xFF00FF00u));
    // The colour part 00FF00 stays and its alpha FF is replaced by 0x50, which is 80.
    EXPECT_EQ(Background(), 0x5000FF00u) << "alpha 80 without the focus";
}

TEST_F(OVIXSEMainWindow, TheStructureTreeSortsByDragThroughTheEditingOperations)
{
    TVOZLayoutTexture* Fill = ShowFilledMainForm(120, 80, TAlphaColor(0xFF20A040u));
    auto* Box = TVOZLayoutContainer::Create();
    Box->SetParent(Fill->Parent());
    auto* First = TVOZControl::Create(VOZManager());
    First->SetParent(Box);
    auto* Second = TVOZControl::Create(VOZManager());
    Second->SetParent(Box);
    // The later control lies above the earlier one. The last check is only meaningful because the
    // order starts out this way.
    ASSERT_LT(First->ZOrder(), Second->ZOrder());
    Form->Desktop()->RebuildForms();
    PumpMessages();
    TZOLTreeList* Tree = Form->tvStructure;
    ASSERT_TRUE(Tree->OptionsBehavior()->DragSorting());
    // Focused only to fetch the node of the drop target. First is focused afterwards because the
    // handlers take the focused object as the one being dragged.
    Tree->SetFocusedNodeData(Second);
    TZOLTreeListNode* Target = Tree->FocusedNode();
    ASSERT_TRUE(Target && Target->Data == static_cast<void*>(Second));
    Tree->SetFocusedNodeData(First);
    ASSERT_EQ(Tree->FocusedNodeData(), static_cast<void*>(First));
    bool Allowed = false;
    // The tree's two handlers are called directly, without a mouse drag. Both flags start false,
    // so true has to come from the handlers.
    Tree->GetOnDragSortingNodeOver()(Tree, Target, TZOLTreeListDropTargetInsertMode::dtimAfter, Allowed);
    EXPECT_TRUE(Allowed);
    bool Handled = false;
    Tree->GetOnDragSortingNodeDrop()(Tree, Target, TZOLTreeListDropTargetInsertMode::dtimAfter, Handled);
    EXPECT_TRUE(Handled);
    EXPECT_GT(First->ZOrder(), Second->ZOrder());
}

TEST_F(OVIXSEMainWindow, TheCustomVariablesItemEditsTheStoredScript)
{
    Make();
    TOVIXSEGlobalVariables::SetText(u"const A = 1;");
    UnicodeString Caption;
    OVIXSEDialogs().Script = [&](TVOZScript* AScript, const UnicodeString& ACaption, TNotifyEvent) {
        Caption = ACaption;
        // The dialog is given the stored text, and its edits go into the script object; what is
        // stored changes only after it returns true.
        EXPECT_EQ(AScript->Source(), u"const A = 1;");
        AScript->SetSource(u"const A = 2;");
        return true;
    };
    // The second entry of the main menu; the item is found by its caption, which the dialog also
    // receives as its title.
    TMenuItem* Project = Form->pmMainMenu->Items()->Items(1);
    TMenuItem* Item = Project->Find(u"Custom Variables...");
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->ShortCut(), TextToShortCut(u"F12"));
    Item->Click();
    EXPECT_EQ(Caption, u"Custom Variables...");
    EXPECT_EQ(TOVIXSEGlobalVariables::GetText(), u"const A = 2;");
    // Accepting also makes the new text effective for expressions, where A is now 2, besides
    // storing it.
    EXPECT_EQ(TVOZExpressionGlobalVariables::GetValue(u"A").AsInteger(), 2);
    // Cancelled: nothing changes.
    OVIXSEDialogs().Script = [](TVOZScript* AScript, const UnicodeString&, TNotifyEvent) {
        AScript->SetSource(u"lost");
        return false;
    };
    Item->Click();
    EXPECT_EQ(TOVIXSEGlobalVariables::GetText(), u"const A = 2;");
}

TEST_F(OVIXSEMainWindow, OfTwoFilesDroppedOnTheDockSiteTheFirstOpensOnceTheProjectMayClose)
{
    const UnicodeString First = SaveProject("First.jux6proj");
    const UnicodeString Second = SaveProject("Second.jux6proj");
    Make();
    ShowAndSettle();
    // Another window drags the two files.
    const std::unique_ptr<TComponent> Owner(TComponent::Create(nullptr));
    TCustomForm* Other = TCustomForm::Create(Owner.get());
    Other->SetBounds(1700, 900, 100, 100);
    TDragPanel* Source = TDragPanel::Create(Owner.get());
    Source->SetBoundsRect(Bounds(0, 0, 100, 100));
    Source->SetParent(Other);
    Other->SetVisible(true);
    PumpMessages();
    const TInterfacePtr<TTestOperation> Operation(TTestOperation::Create());
    const auto DropFiles = [&] {
        // The source starts the operation from inside the mouse handling, as a real drag does, so
        // the later mouse events belong to the drag.
        Source->OnDragStart = [&] {
            TZOLDropSource* Drop = TZOLDropSource::New(Operation.get(), Source);
            Drop->DataProviders()->Add(TZOLDragDropDataProviderFiles::Create(
                TFileList::Create(std::vector<UnicodeString>{First, Second})));
            Drop->Execute();
        };
        const TPoint Start = Source->ClientToScreen({20, 20});
        // Beside the template's forms: the skin's playlist takes files dropped on it.
        const TPoint Target =
            Form->dpMain->ClientToScreen({Form->dpMain->Width() - 40, Form->dpMain->Height() / 2});
        Null->MouseDown(TMouseButton::mbLeft, Start);
        // A short move first, to turn the press into a drag before the pointer goes to the target.
        Null->MouseMove({Start.X + 5, Start.Y + 5});
        Null->MouseMove(Target);
        Null->MouseUp(TMouseButton::mbLeft, Target);
        PumpMessages();
        return 0;
    };
    // The project has unsaved changes: the close question comes first.
    Form->ProjectManager()->Modified = true;
    const auto Answer = [](TModalResult AResult) {
        // One step that answers whichever modal form is open. AResult is captured by value because
        // the step runs after this lambda has returned.
        return std::vector<TModalScript::TStep>{
            [AResult] { TModalScript::ModalForm()->SetModalResult(AResult); }};
    };
    const UnicodeString Before = Form->ProjectManager()->FileName();
    // Cancel keeps the current project, so neither dropped file opens.
    RunModal(Answer(mrCancel), DropFiles);
    EXPECT_EQ(Form->ProjectManager()->FileName(), Before);
    // "No" gives up the changes and lets the project close. Then the first of the two files opens
    // and the second is left aside.
    RunModal(Answer(mrNo), DropFiles);
    EXPECT_EQ(Form->ProjectManager()->FileName(), First);
}
