/*
 * Tests loading a skin into the global manager, from memory and from package files in a temporary
 * folder. A load creates the scenes, then variables, localization and providers can be read from
 * the engine, and the core receives one message when it succeeds. Older packages are converted and
 * written again on the way. The fixture replaces the skin folders and the message hook, which are
 * global, and puts them back afterwards; problems that do not stop a load go to a recording error
 * handler.
 */
#include "VOZ.Skins.Loader.h"

#include "VOZSchemaTestClasses.h"
#include "VOZSkinLoadingTestSupport.h"

#include "VOZ.Expressions.h"
#include "VOZ.Skins.Fonts.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.v600.h"

#include "UI.Application.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.MUI.h"
#include "ZOL.Utils.FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>

// Publishes the two members by name, which lets the loader set them from the schema's properties.
// Each member serves for both reading and writing.
RTL_PUBLISH(TVOZTestSkinProvider)
{
    P.Property(u"Caption", &TVOZTestSkinProvider::Caption, &TVOZTestSkinProvider::Caption);
    P.Property(u"Target", &TVOZTestSkinProvider::Target, &TVOZTestSkinProvider::Target);
}

namespace {

class SkinLoader : public TSkinLoadingTest
{
protected:
    void SetUp() override
    {
        TSkinLoadingTest::SetUp();
        // mkdtemp writes the real name over the six X in place, so it needs a modifiable string.
        std::string Template = (std::filesystem::temp_directory_path() / "vozloader-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        // Saved before the next line replaces them; both folders then point to the temporary one,
        // and the names end in a slash.
        SavedFolders = VOZSkinFolders();
        VOZSkinFolders() = {UTF8ToString(Folder.string()) + u"/", UTF8ToString(Folder.string()) + u"/"};
        VOZCoreMessageHook = [this](UINT AMessage, WPARAM, LPARAM) { CoreMessages.push_back(AMessage); };
    }
    void TearDown() override
    {
        // The hooks are removed before the base class cleans up, so its work is neither recorded
        // nor reported to a handler of the finished test.
        VOZCoreMessageHook = nullptr;
        VOZErrorHandler = nullptr;
        TSkinLoadingTest::TearDown();
        VOZSkinFolders() = SavedFolders;
        std::error_code Error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(Folder, Error);
    }

    // A package of the skin in the format, with the version written into it.
    TVOZSkinPackage WritePackage(const UnicodeString& AFileName, TVOZSkin* ASkin, TVOZSkinFormatClass AFormat)
    {
        // The stream is local, so the file is closed before the engine opens the package.
        TFileStream Stream(UTF8ToString(Folder.string()) + u"/" + AFileName, fmCreate);
        AFormat->Save(&Stream, ASkin, nullptr);
        // The package carries the bare file name, which the engine looks up in the skin folders.
        return TVOZSkinPackage(AFileName);
    }
    std::filesystem::path Folder;
    TVOZSkinFolders SavedFolders;
    std::vector<UINT> CoreMessages;
};

TEST_F(SkinLoader, FormsLoadAfterTheirMastersAndTheSchemaFillsTheEngine)
{
    auto Log = TInterfacePtr<TRecordingErrorHandler>(TRecordingErrorHandler::Create());
    VOZErrorHandler = Log.get();
    auto Skin = SkinOf(SkinSchema);
    auto* English = TZOLIniFile::Create();
    English->WriteString(u"SkinCustoms", u"Title", u"Player");
    // SaveLocalization leaves the file object with the caller, who deletes it.
    Skin->Resources()->SaveLocalization(u"english", English);
    delete English;

    TVOZManager* Engine = VOZManager();
    Engine->LoadSkin(Skin.get());

    std::vector<UnicodeString> Order;
    for (Integer I = 0; I < Engine->Forms()->Count(); ++I)
        Order.push_back(Engine->Forms()->GetItem(I)->Name());
    // Playlist comes after Main, its master. Orphan, A and B are loaded too but end up without a
    // master, as the loop below checks.
    EXPECT_EQ(Order, (std::vector<UnicodeString>{u"Main", u"Playlist", u"Orphan", u"A", u"B"}));
    EXPECT_EQ(SceneNamed(u"Playlist")->MasterForm(), SceneNamed(u"Main"));
    for (const char16_t* Name : {u"Main", u"Orphan", u"A", u"B"})
        EXPECT_EQ(SceneNamed(Name)->MasterForm(), nullptr) << UTF8Encode(Name);
    EXPECT_EQ(SceneNamed(u"Playlist")->DisplayName(), u"List");
    EXPECT_TRUE(SceneNamed(u"Playlist")->HandleAllocated());

    EXPECT_EQ(TVOZExpressionGlobalVariables::GetValue(u"Volume").AsInteger(), 5);
    EXPECT_EQ(TVOZExpressionGlobalVariables::GetValue(u"Title").AsString(), u"Night");
    EXPECT_EQ(Engine->Manifest()->ID(), u"abc");
    EXPECT_EQ(LangGet(u"SkinCustoms", u"Title"), u"Player");

    // Only the provider class is made; its reference is resolved through the engine.
    ASSERT_EQ(Engine->CustomProviders()->Count(), 1);
    // The cast is unchecked and relies on the single provider being of the test class.
    auto* Player = static_cast<TVOZTestSkinProvider*>(Engine->CustomProviders()->Items(0));
    EXPECT_EQ(Player->Name(), u"Player");
    EXPECT_EQ(Player->Caption, u"Hello");
    // The schema can hold only a name, so the scene has to exist before the reference becomes a
    // pointer.
    EXPECT_EQ(Player->Target, SceneNamed(u"Playlist"));
    // Classes that cannot be used are reported by name and skipped; the load goes on.
    EXPECT_EQ(Log->Reports, (std::vector<UnicodeString>{u"class:Scene", u"class:NoSuchClass"}));

    EXPECT_TRUE(Engine->Loaded());
    // Exactly one message, for the finished load.
    EXPECT_EQ(CoreMessages, (std::vector<UINT>{VOZ_CORE_SKINLOADED}));
    EXPECT_TRUE(TVOZSkinFonts::RefreshRepository);
    EXPECT_TRUE(VOZSceneSwitches.Animations);
    EXPECT_TRUE(VOZSceneSwitches.StayOnTop);
}

// A form's class names the scene the engine makes: a main scene runs its OnLoaded script, and the skin
// built again keeps the class and the script's file. A class that is no scene is told and gives a scene.
TEST_F(SkinLoader, AFormsClassNamesTheSceneItLoadsAs)
{
    auto Log = TInterfacePtr<TRecordingErrorHandler>(TRecordingErrorHandler::Create());
    VOZErrorHandler = Log.get();
    auto Skin = SkinOf(R"(<skin><forms>
      <form name="Main" class="MainScene"><properties>
        <property name="OnLoaded" value="Main" Compiled="False"/></properties></form>
      <form name="Other" class="TestSkinProvider"/>
      <form name="Plain" class="TVOZScene"/>
    </forms></skin>)");
    // The script changes the display name, so "Loaded" there proves that it ran.
    const std::string Source =
        "procedure Execute(Sender: TComponent); begin Sender.Set('DisplayName', 'Loaded'); end;";
    // Written as plain bytes without a byte order mark, under the name that the property's value
    // refers to.
    Skin->Resources()->Save(u"Main", TVOZSkinFileKind::sfkScript, [&](TStream* AStream) {
        AStream->WriteBuffer(Source.data(), Int64(Source.size()));
    });
    VOZManager()->LoadSkin(Skin.get());

    auto* Main = dynamic_cast<TVOZMainScene*>(SceneNamed(u"Main"));
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(Main->DisplayName(), u"Loaded");
    // Both forms become plain scenes, but only the class that is no scene is reported; naming
    // TVOZScene outright is valid.
    EXPECT_EQ(SceneNamed(u"Other")->ClassType(), ClassOf<TVOZScene>().get());
    EXPECT_EQ(SceneNamed(u"Plain")->ClassType(), ClassOf<TVOZScene>().get());
    EXPECT_EQ(Log->Reports, (std::vector<UnicodeString>{u"class:TestSkinProvider"}));

    auto Built = std::unique_ptr<TVOZSkin>(TVOZSkin::Create());
    VOZManager()->SaveSkin(Built.get());
    const std::unique_ptr<TZOLXMLDocument> Schema(Built->Resources()->LoadSchema(u"Schema"));
    TZOLXMLNode* Forms = Schema->FindNode(u"skin")->FindNode(u"forms");
    // The skin said "MainScene", the builder writes the full class name. A plain scene gets no
    // class, since that is what a form without one loads as.
    EXPECT_EQ(Forms->Nodes(0)->Attributes()->GetValue(u"class"), u"TVOZMainScene");
    EXPECT_EQ(Forms->Nodes(1)->Attributes()->GetValue(u"class"), u"");
    VOZManager()->LoadSkin(Built.get());
    // The scene is looked up again after the second load instead of using the old pointer.
    Main = dynamic_cast<TVOZMainScene*>(SceneNamed(u"Main"));
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(Main->DisplayName(), u"Loaded");
    EXPECT_EQ(Main->OnLoaded()->Source(), UTF8ToString(Source));
}

// A script that its first run cannot compile is in the errors of the load, with its position.
TEST_F(SkinLoader, AScriptThatDoesNotCompileIsALoadError)
{
    auto Skin = SkinOf(R"(<skin><forms><form name="Main" class="MainScene"><properties>
        <property name="OnLoaded" value="Main" Compiled="False"/></properties></form></forms></skin>)");
    // The missing expression is on the second line, which the position in the error has to show.
    const std::string Source = "procedure Execute(Sender: TComponent);\r\nbegin Sender := end;";
    Skin->Resources()->Save(u"Main", TVOZSkinFileKind::sfkScript, [&](TStream* AStream) {
        AStream->WriteBuffer(Source.data(), Int64(Source.size()));
    });
    try {
        VOZManager()->LoadSkin(Skin.get());
        ADD_FAILURE() << "nothing raised";
    } catch (const EVOZException& E) {
        EXPECT_NE(E.Message().find(u".Main: Error at 2:"), UnicodeString::npos) << UTF8Encode(E.Message());
    }
    // The error is raised although the scene was made, so a caller that catches it still finds the
    // scene in the engine.
    EXPECT_NE(dynamic_cast<TVOZMainScene*>(SceneNamed(u"Main")), nullptr);
}

TEST_F(SkinLoader, OldPackagesAreConvertedAndReSavedCurrentOnesAreNot)
{
    auto Skin = SkinOf(R"(<skin ID="old"><forms><form name="Main"/></forms></skin>)");
    Skin->Details()->Version.Version = 500;
    const TVOZSkinPackage Old =
        WritePackage(u"Old.jux5", Skin.get(), TVOZSkinFormat::Of<TVOZSkinFormatJUX5>());
    // Loading version 500 raises it to 600, writes Old.jux6 beside the package and keeps the
    // original as Old.jux5.bak. The engine's package then names the new file.
    VOZManager()->LoadSkin(Old);
    EXPECT_EQ(VOZManager()->Details()->Version.Version, 600);
    EXPECT_EQ(VOZManager()->Package().FileName, u"Old.jux6");
    EXPECT_TRUE(std::filesystem::exists(Folder / "Old.jux6"));
    EXPECT_TRUE(std::filesystem::exists(Folder / "Old.jux5.bak"));
    EXPECT_NE(SceneNamed(u"Main"), nullptr);

    // The same skin with the current version loads from its own file, with no backup made.
    Skin->Details()->Version.Version = 600;
    const TVOZSkinPackage Current =
        WritePackage(u"New.jux6", Skin.get(), TVOZSkinFormat::Of<TVOZSkinFormatJUX6>());
    VOZManager()->LoadSkin(Current);
    EXPECT_EQ(VOZManager()->Package().FileName, u"New.jux6");
    EXPECT_FALSE(std::filesystem::exists(Folder / "New.jux6.bak"));
    // Two loads, two messages: the conversion does not send one of its own.
    EXPECT_EQ(CoreMessages.size(), 2u);
}

// A failure after the start still ends the load: the modal state and the switches come back, and the
// core is not told.
TEST_F(SkinLoader, FailuresEndTheLoadAndReachTheCaller)
{
    auto Skin = SkinOf("<skin/>");
    // Version 500 can be converted, version 100 is refused before a backup is made.
    Skin->Details()->Version.Version = 100;
    const TVOZSkinPackage Unsupported =
        WritePackage(u"Ancient.jux6", Skin.get(), TVOZSkinFormat::Of<TVOZSkinFormatJUX6>());
    EXPECT_THROW(VOZManager()->LoadSkin(Unsupported), EVOZUnsupportedVersion);
    // Errors name the package; a schema of another root says what it expected.
    const TVOZSkinPackage Foreign =
        WritePackage(u"Foreign.jux6", SkinOf("<player/>").get(), TVOZSkinFormat::Of<TVOZSkinFormatJUX6>());
    try {
        VOZManager()->LoadSkin(Foreign);
        ADD_FAILURE() << "nothing raised";
    } catch (const EVOZException& E) {
        EXPECT_EQ(
            E.Message(),
            u"Foreign.jux6: The skin file \"Schema\" has the root element \"player\"; expected \"skin\"");
    }
    // Neither failed load left a scene behind.
    EXPECT_EQ(VOZManager()->Forms()->Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(Folder / "Ancient.jux6.bak"));

    // A window of the engine that cannot read a form element.
    TTestSkinForm* Plain = NewForm();
    Plain->SetName(u"Plain");
    // The form has the name used in the schema but cannot read a form element, so the loader
    // raises an error with its name. It is removed again below, because the manager outlives the
    // test.
    VOZManager()->Forms()->Add(Plain);
    try {
        VOZManager()->LoadSkin(SkinOf(R"(<skin><forms><form name="Plain"/></forms></skin>)").get());
        ADD_FAILURE() << "nothing raised";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), u"TVOZSkinLoader>Plain");
    }
    VOZManager()->Forms()->Remove(Plain);
    // None of the three failed loads told the core that a skin was loaded.
    EXPECT_TRUE(CoreMessages.empty());
    EXPECT_TRUE(VOZSceneSwitches.Animations);
    EXPECT_TRUE(TVOZSkinFonts::RefreshRepository);
    // A level left above zero would mean that a failed load never ended its modal state.
    EXPECT_EQ(Application()->ModalLevel(), 0);
}

} // namespace
