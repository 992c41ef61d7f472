#pragma once

// The project manager's test bench: the skin engine with scenes, a mock owner, a manager whose file
// dialogs answer from a script, and a window test with a temporary folder.

#include "OVIXSE.ProjectManager.h"

#include "TestModal.h"
#include "VOZTestSkins.h"

#include "OVIXSE.Dialogs.h"
#include "ZOL.UI.Controls.Memo.h"
#include "ZOL.UI.Menus.Popup.h"

#include "VOZ.Expressions.h"
#include "VOZ.Providers.h"
#include "VOZ.Scenes.h"
#include "VOZ.Skins.Loader.h"
#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.Projects.h"
#include "VOZ.Skins.Settings.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Graphics.SkinImageSet.h"
#include "ZOL.MUI.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Strings.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// A file whose stream cannot be had.
class TFailingData : public TImplements<TInterfacedObject, IZOLStreamContainer>
{
    RTL_CLASS_INLINE(TFailingData, TInterfacedObject)
public:
    Int64 GetSize() override { return 10; }
    TStream* LockData() override { throw EReadError(u"The disk is gone"); }
    void UnlockData() override {}
};

class TOwnerMock : public TImplements<TInterfacedObject, IOVIXSEProjectOwner>
{
    RTL_CLASS_INLINE(TOwnerMock, TInterfacedObject)
public:
    MOCK_METHOD(void, StoreProjectState, (TVOZSkinResources*, bool), (override));
    MOCK_METHOD(void, ProjectBeforeLoad, (TVOZSkin*), (override));
    MOCK_METHOD(void, ProjectAfterLoad, (TVOZSkinResources*), (override));
    MOCK_METHOD(void, ProjectFileNameChanged, (), (override));
};

// Its file dialogs take the next answer of Answers (an empty one cancels) and note what they were asked.
class TTestProjectManager : public TOVIXSEProjectManager
{
    RTL_CLASS_INLINE(TTestProjectManager, TOVIXSEProjectManager)
public:
    using TOVIXSEProjectManager::TOVIXSEProjectManager;

    struct TAsked
    {
        UnicodeString Filter;
        UnicodeString Key;
        bool Save;
        UnicodeString Proposed;
    };
    std::deque<UnicodeString> Answers;
    std::vector<TAsked> Asked;

protected:
    bool ExecuteFileDialog(const UnicodeString& AFilter, const UnicodeString& AKey, bool ASave,
                           UnicodeString& AFileName) override
    {
        Asked.push_back({AFilter, AKey, ASave, AFileName});
        if (Answers.empty() || Answers.front().empty()) {
            if (!Answers.empty()) Answers.pop_front();
            return false;
        }
        AFileName = Answers.front();
        Answers.pop_front();
        return true;
    }
};

inline std::string ReadBytes(const std::filesystem::path& APath)
{
    std::ifstream File(APath, std::ios::binary);
    std::stringstream Buffer;
    Buffer << File.rdbuf();
    return Buffer.str();
}

inline void WriteBytes(const std::filesystem::path& APath, const std::string& ABytes)
{
    std::ofstream(APath, std::ios::binary) << ABytes;
}

inline UnicodeString ToPath(const std::filesystem::path& APath)
{
    return UTF8ToString(APath.string());
}

class ProjectTest : public TModalTest
{
protected:
    void SetUp() override
    {
        TModalTest::SetUp();
        RegisterProjectFormats();
        std::string Template = (std::filesystem::temp_directory_path() / "ovixproj-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Folder = Template;
        // A profile of the test's own (the registry store lives in it) and an "xdg-open" that opens nothing.
        for (const char* Variable : {"XDG_CONFIG_HOME", "PATH"})
            if (const char* Value = std::getenv(Variable)) Saved.emplace_back(Variable, Value);
        Profile = Folder.string() + "-profile";
        std::filesystem::create_directories(Profile / "config");
        std::filesystem::create_directories(Profile / "stubs");
        setenv("XDG_CONFIG_HOME", (Profile / "config").c_str(), 1);
        std::ofstream(Profile / "stubs/xdg-open")
            << "#!/bin/sh\necho \"$@\" >> '" << (Profile / "opened").string() << "'\n";
        std::filesystem::permissions(Profile / "stubs/xdg-open", std::filesystem::perms::owner_all);
        setenv("PATH", ((Profile / "stubs").string() + ":" + std::getenv("PATH")).c_str(), 1);
        LangFile()->LoadFromFile(u"english.lng");
        Engine = VOZManager();
        Engine->SceneClass = ClassOf<TVOZMainScene>();
        // The templates' players link to the player's and the editor's providers by name.
        for (const char16_t* Name :
             {u"prvPlayingFileInfo", u"prvPlayerState", u"prvVisual", u"prvVolume", u"acPlayerPrevTrack",
              u"acPlayerPlayPause", u"acPlayerStop", u"acPlayerNextTrack"}) {
            TemplateSources.emplace_back(TVOZCustomProvider::Create(nullptr));
            TemplateSources.back()->SetName(Name);
        }
        // and to the main form's menus, found among what a provider owns.
        for (const char16_t* Name : {u"pmMainMenu", u"pmPlaylistMain"})
            TZOLPopupMenu::Create(TemplateSources.front().get())->SetName(Name);
        Manager.reset(TTestProjectManager::Create(Owner.get(), Engine));
        VOZCoreMessageHook = [this](UINT, WPARAM, LPARAM) { ++Loads; };
        using testing::_;
        ON_CALL(*Owner, StoreProjectState(_, _)).WillByDefault([this](TVOZSkinResources* AResources, bool) {
            AResources->SavePlainText(u"ToDo", u"polish the buttons");
            if (FailingFile)
                AResources->Files()->Add(u"Broken", TVOZSkinFileKind::sfkText, FailingFile.get());
        });
        EXPECT_CALL(*Owner, StoreProjectState(_, _)).Times(testing::AnyNumber());
        EXPECT_CALL(*Owner, ProjectBeforeLoad(_)).Times(testing::AnyNumber());
        EXPECT_CALL(*Owner, ProjectAfterLoad(_)).Times(testing::AnyNumber());
        EXPECT_CALL(*Owner, ProjectFileNameChanged()).Times(testing::AnyNumber());
    }
    void TearDown() override
    {
        Manager.reset();
        VOZCoreMessageHook = nullptr;
        VOZManagerFree();
        TemplateSources.clear();
        LangFile()->Clear();
        for (const char* Variable : {"XDG_CONFIG_HOME", "PATH"})
            unsetenv(Variable);
        for (const auto& [Variable, Value] : Saved)
            setenv(Variable.c_str(), Value.c_str(), 1);
        std::filesystem::remove_all(Folder);
        std::filesystem::remove_all(Profile);
        TModalTest::TearDown();
    }

    // The editor registers the project formats before the package formats.
    static void RegisterProjectFormats()
    {
        TVOZSkinFormatList* Formats = VOZSkinFormats();
        for (TVOZSkinFormatClass Format :
             {TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX6>(), TVOZSkinFormat::Of<TOVIXSEProjectFormatJUX5>()})
            if (!Formats->Contains(Format)) Formats->Add(Format);
    }

    // A project file of a skin with one scene under AName, in the format of its extension.
    UnicodeString WriteProject(const std::string& AName, const UnicodeString& ASkinName)
    {
        const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        Skin->Details()->SetName(ASkinName);
        Skin->Details()->Version.Version = 600;
        Skin->Resources()->SavePlainText(u"Notes", u"first");
        const std::unique_ptr<TZOLXMLDocument> Schema(TZOLXMLDocument::Create());
        Schema->Add(u"skin")->Add(u"forms")->Add(u"form")->Attributes()->SetValue(u"name", u"OVIXMainForm");
        Skin->Resources()->SaveSchema(u"Schema", Schema.get());
        const UnicodeString Path = ToPath(Folder / AName);
        const TOVIXSEProjectFormatJUX6 Current;
        const TOVIXSEProjectFormatJUX5 Previous;
        const bool Old = AName.ends_with(".jux5proj");
        EXPECT_TRUE(zoSaveToFile(Path, [&](TStream* AStream) {
            (Old ? static_cast<const TOVIXSEProjectFormatJUX6&>(Previous) : Current)
                .Save(AStream, Skin.get(), nullptr);
        }));
        return Path;
    }

    // An edit of the skin: the engine's variable "Notes".
    static void Edit(const UnicodeString& AText) { TVOZExpressionGlobalVariables::SetValue(u"Notes", AText); }
    // The variable "Notes" of a skin's schema, "" without one.
    static UnicodeString NotesOf(TVOZSkin* ASkin)
    {
        const std::unique_ptr<TZOLXMLDocument> Schema(ASkin->Resources()->LoadSchema(u"Schema"));
        TZOLXMLNode* Root = Schema->FindNode(u"skin");
        TZOLXMLNode* Variables = Root ? Root->FindNode(u"variables") : nullptr;
        for (Integer I = 0; Variables && I < Variables->Count(); ++I)
            if (Variables->Nodes(I)->Attributes()->GetValue(u"name") == u"Notes")
                return Variables->Nodes(I)->Attributes()->GetValue(u"value");
        return {};
    }

    // The text of the error dialog that ACall shows, which Escape then closes.
    template <class F> UnicodeString ErrorShownBy(F&& ACall)
    {
        UnicodeString Report;
        RunModal({[&] {
                     auto* Dialog = ModalDialog<TOVIXErrorDialog>();
                     ASSERT_NE(Dialog, nullptr);
                     Report = Dialog->seReport()->Text();
                     Inject(VK_ESCAPE);
                 }},
                 [&] {
                     ACall();
                     return 0;
                 });
        return Report;
    }

    std::filesystem::path Folder;
    // The test's profile and stub programs.
    std::filesystem::path Profile;
    std::vector<std::pair<std::string, std::string>> Saved;
    TVOZManager* Engine = nullptr;
    // The skins the engine loaded.
    Integer Loads = 0;
    // Written by the owner into every snapshot when set: a file whose data cannot be read.
    TInterfacePtr<IZOLStreamContainer> FailingFile;
    TInterfacePtr<TOwnerMock> Owner{TOwnerMock::Create()};
    std::unique_ptr<TTestProjectManager> Manager;
    std::vector<std::unique_ptr<TVOZCustomProvider>> TemplateSources;
};
