#pragma once

// The project manager's test bench: a stand-in engine that keeps a skin's files, a mock owner, a manager
// whose file dialogs answer from a script, and a window test with a temporary folder.

#include "OVIXSE.ProjectManager.h"

#include "TestModal.h"
#include "VOZTestSkins.h"

#include "OVIXSE.Dialogs.h"
#include "ZOL.UI.Controls.Memo.h"

#include "VOZ.Skins.Manager.h"
#include "VOZ.Skins.Projects.h"
#include "VOZ.Skins.Settings.h"
#include "ZOL.Classes.Streams.h"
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

// Keeps the files and details of the skin it loaded and writes them back as they are.
class TFakeEngine : public TImplements<TInterfacedObject, IVOZSkinEngine>
{
    RTL_CLASS_INLINE(TFakeEngine, TInterfacedObject)
public:
    void LoadSkin(TVOZSkin* ASkin) override
    {
        ++Loads;
        Kept->Clear();
        Kept->Details()->Assign(ASkin->Details());
        for (Integer I = 0; I < ASkin->Files()->Count(); ++I) {
            TVOZSkinFile* File = ASkin->Files()->Items(I);
            Kept->Files()->Add(File->Name, File->Kind, File->Data.get());
        }
        if (OnProgress) OnProgress(nullptr, 100);
        Loaded = true;
    }
    // Image sets go through SaveImageSet, as the engine writes them; their images with them.
    void SaveSkin(TVOZSkin* ASkin) override
    {
        ASkin->Details()->Assign(Kept->Details());
        std::vector<UnicodeString> Sets;
        for (Integer I = 0; I < Kept->Files()->Count(); ++I)
            if (Kept->Files()->Items(I)->Kind == TVOZSkinFileKind::sfkImageSet)
                Sets.push_back(Kept->Files()->Items(I)->Name);
        const auto InSet = [&](const TVOZSkinFile* AFile) {
            return AFile->Kind == TVOZSkinFileKind::sfkImage &&
                   std::any_of(Sets.begin(), Sets.end(), [&](const UnicodeString& ASet) {
                       return AFile->Name == ASet || AFile->Name.starts_with(ASet + u"-");
                   });
        };
        for (Integer I = 0; I < Kept->Files()->Count(); ++I) {
            TVOZSkinFile* File = Kept->Files()->Items(I);
            if (File->Kind == TVOZSkinFileKind::sfkImageSet) {
                const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
                Kept->Resources()->LoadImageSet(File->Name, Set.get());
                ASkin->Resources()->SaveImageSet(File->Name, Set.get());
                continue;
            }
            if (InSet(File)) continue;
            ASkin->Resources()->Save(File->Name, File->Kind, [File](TStream* AStream) {
                File->ReadData([AStream](TStream* AData) { AStream->CopyFrom(AData, 0); });
            });
        }
        if (FailingFile) ASkin->Files()->Add(u"Broken", TVOZSkinFileKind::sfkText, FailingFile.get());
    }
    bool IsLoaded() override { return Loaded; }
    void Close() override
    {
        Kept->Clear();
        Loaded = false;
    }
    void SetOnProgress(const TZOLProgressEvent& AEvent) override { OnProgress = AEvent; }
    TVOZSkinManifest* Manifest() override { return KeptManifest.get(); }
    TComponent* ComponentRoot() override { return Root.get(); }

    // An edit of the skin: the file's new bytes.
    void SetFile(const UnicodeString& AName, TVOZSkinFileKind AKind, const std::string& ABytes)
    {
        TBytesStream Stream(TBytes(ABytes.begin(), ABytes.end()));
        Kept->Files()->Add(AName, AKind, &Stream, -1);
    }
    [[nodiscard]] std::string FileText(const UnicodeString& AName, TVOZSkinFileKind AKind) const
    {
        TVOZSkinFile* File;
        if (!Kept->Files()->Find(AName, AKind, File)) return {};
        std::string Result;
        File->ReadData([&](TStream* AStream) {
            Result.resize(size_t(AStream->GetSize()));
            AStream->ReadBuffer(Result.data(), Int64(Result.size()));
        });
        return Result;
    }

    std::unique_ptr<TVOZSkin> Kept{TVOZSkin::Create()};
    std::unique_ptr<TVOZSkinManifest> KeptManifest{TVOZSkinManifest::Create()};
    std::unique_ptr<TComponent> Root{TComponent::Create(nullptr)};
    bool Loaded = false;
    Integer Loads = 0;
    TZOLProgressEvent OnProgress;
    // Written into every snapshot when set: a file whose data cannot be read.
    TInterfacePtr<IZOLStreamContainer> FailingFile;
};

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
        using testing::_;
        ON_CALL(*Owner, StoreProjectState(_, _)).WillByDefault([](TVOZSkinResources* AResources, bool) {
            AResources->SavePlainText(u"ToDo", u"polish the buttons");
        });
        EXPECT_CALL(*Owner, StoreProjectState(_, _)).Times(testing::AnyNumber());
        EXPECT_CALL(*Owner, ProjectBeforeLoad(_)).Times(testing::AnyNumber());
        EXPECT_CALL(*Owner, ProjectAfterLoad(_)).Times(testing::AnyNumber());
        EXPECT_CALL(*Owner, ProjectFileNameChanged()).Times(testing::AnyNumber());
    }
    void TearDown() override
    {
        Manager.reset();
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

    // A project file of the template's skin under AName, in the format of its extension.
    UnicodeString WriteProject(const std::string& AName, const UnicodeString& ASkinName)
    {
        const std::unique_ptr<TVOZSkin> Skin(TVOZSkin::Create());
        Skin->Details()->SetName(ASkinName);
        Skin->Details()->Version.Version = 600;
        Skin->Resources()->SavePlainText(u"Notes", u"first");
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
    TInterfacePtr<TFakeEngine> Engine{TFakeEngine::Create()};
    TInterfacePtr<TOwnerMock> Owner{TOwnerMock::Create()};
    std::unique_ptr<TTestProjectManager> Manager{TTestProjectManager::Create(Owner.get(), Engine.get())};
};
