/*
 * Builds skin packages from an opened project and checks what lands in them, where they are
 * written and which program is then started with them. The fixture opens a saved project for each
 * test; small shell scripts stand in for the player and the resource compiler and write down their
 * arguments, which the tests wait for. Dialogs are answered from inside the modal loop, and their
 * text is handed back for comparison. The last part finds a running player through a real child
 * process.
 */
#include "OVIXSE.ProjectManager.h"

#include "ProjectTest.h"

#include "VOZ.Layout.h"
#include "VOZ.Resources.h"
#include "ZOLSkinImageTestData.h"

#include "UI.NullBackend.h"
#include "VOZ.Skins.Settings.h"
#include "ZOL.UI.Controls.Labels.h"
#include "ZOL.UI.Dialogs.MessageBox.h"
#include "ZOL.Utils.Registry.h"

#include "RTL.Threads.h"

#include <chrono>
#include <thread>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using enum TVOZScalingFactor;

// Loads the named image set into a temporary set and lists the DPI of its items in their stored
// order, so the expected lists depend on order as well as content.
std::vector<Integer> SetDPIs(TVOZSkinResources* AResources, const UnicodeString& AName)
{
    const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
    AResources->LoadImageSet(AName, Set.get());
    std::vector<Integer> Result;
    for (Integer I = 0; I < Set->Count(); ++I)
        Result.push_back(Set->Items(I)->DPI());
    return Result;
}

class Build : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        Project = WriteProject("Skin.jux6proj", u"Skin");
        Manager->Open(Project);
    }

    // A texture of the main scene whose image set has items of 96, 120, 144 and 192 DPI.
    void AddImageSet()
    {
        const std::unique_ptr<TZOLSkinImageSet> Set(TZOLSkinImageSet::Create());
        for (Integer DPI : {96, 120, 144, 192}) {
            // A new set already holds one item, which serves as the 96 DPI one; the others are
            // added. The sides come to 12, 15, 18 and 24 pixels.
            TZOLSkinImageSetItem* Item = DPI == 96 ? Set->Items(0) : Set->Add(DPI);
            Item->SetSize(DPI / 8, DPI / 8);
            PaintSkinImage(*Item, NoisePixel);
        }
        auto* Button = TVOZLayoutTexture::Create();
        Button->SetName(u"Button");
        Button->Texture()->Assign(Set.get());
        Button->SetParent(static_cast<TVOZScene*>(Engine->MainForm())->Layout());
    }
    // The name of the skin's one image set.
    static UnicodeString ImageSetOf(TVOZSkin* ASkin)
    {
        for (Integer I = 0; I < ASkin->Files()->Count(); ++I)
            if (ASkin->Files()->Items(I)->Kind == TVOZSkinFileKind::sfkImageSet)
                return ASkin->Files()->Items(I)->Name;
        // An empty name tells the caller that the skin has no image set; the template test checks
        // for it before asking for sizes.
        return {};
    }

    // A program named APath that records its arguments, one a line, in "args".
    std::filesystem::path PutPlayer(const std::string& AName, std::filesystem::perms APerms)
    {
        std::filesystem::create_directories(Folder / "player");
        const std::filesystem::path Path = Folder / "player" / AName;
        // The script writes to args.tmp and renames it at the end, so "args" appears with its full
        // content. Writing to "args" directly would let WaitForArguments read it half filled.
        std::ofstream(Path) << "#!/bin/sh\nfor A in \"$@\"; do printf '%s\\n' \"$A\"; done > '"
                            << (Folder / "args.tmp").string() << "'\nmv '" << (Folder / "args.tmp").string()
                            << "' '" << (Folder / "args").string() << "'\n";
        std::filesystem::permissions(Path, APerms);
        return Path;
    }
    std::string WaitForArguments()
    {
        // The started program runs on its own, so its file is polled for up to 500 times 10 ms,
        // about five seconds.
        for (int I = 0; I < 500 && !std::filesystem::exists(Folder / "args"); ++I)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadBytes(Folder / "args");
    }
    // The message box that ACall shows, answered by AKey.
    template <class F> UnicodeString MessageShownBy(F&& ACall, Word AKey = VK_ESCAPE)
    {
        // The first lambda runs while the box is open and has to read the caption before the key
        // closes it. The ASSERT leaves just that lambda, and Text stays empty if no message box
        // was found.
        UnicodeString Text;
        RunModal({[&] {
                     auto* Box = ModalDialog<TZOLMessageDialog>();
                     ASSERT_NE(Box, nullptr);
                     Text = Box->MessageLabel()->Caption();
                     Inject(AKey);
                 }},
                 [&] {
                     ACall();
                     return 0;
                 });
        return Text;
    }

    UnicodeString Project;
};

TEST_F(Build, APackageKeepsOnlyTheSupportedSizesAndTheProjectKeepsAll)
{
    AddImageSet();
    // 100 and 200 percent stand for 96 and 192 DPI, so the items of 120 and 144 DPI have to drop
    // out of the package.
    Engine->Manifest()->SetSupportedScaleFactors({sf100, sf200});
    Manager->Build();
    const std::filesystem::path Package = Folder / "Skin.jux6";
    ASSERT_TRUE(std::filesystem::exists(Package));
    const std::unique_ptr<TVOZSkin> Built(TVOZSkin::Create());
    TVOZSkinManager::LoadFromFile(ToPath(Package), Built.get());
    EXPECT_EQ(SetDPIs(Built->Resources(), ImageSetOf(Built.get())), (std::vector<Integer>{96, 192}));
    EXPECT_EQ(Built->Resources()->LoadPlainText(u"ToDo"), u"polish the buttons");

    // Saving after the build shows that the build trimmed a copy: had it removed sizes from the
    // loaded skin, the project would now lack 120 and 144 DPI.
    ASSERT_TRUE(Manager->Save());
    const std::unique_ptr<TVOZSkin> Saved(TVOZSkin::Create());
    TVOZSkinManager::LoadFromFile(Project, Saved.get());
    EXPECT_EQ(SetDPIs(Saved->Resources(), ImageSetOf(Saved.get())),
              (std::vector<Integer>{96, 120, 144, 192}));
}

TEST_F(Build, EachTemplateBuildsIntoAPackageWithTheTexturesOfItsScaleFactors)
{
    // A texture of one size is a plain image; Blank has none.
    const std::vector<Integer> Expected[] = {{}, {96, 144, 192}, {}};
    for (Integer Index = 0; Index < 3; ++Index) {
        SCOPED_TRACE(Index);
        Manager->New(Index);
        const std::filesystem::path Package = Folder / ("Template" + std::to_string(Index) + ".jux6");
        Manager->Build(ToPath(Package));
        ASSERT_TRUE(std::filesystem::exists(Package));
        const std::unique_ptr<TVOZSkin> Built(TVOZSkin::Create());
        TVOZSkinManager::LoadFromFile(ToPath(Package), Built.get());
        const UnicodeString Set = ImageSetOf(Built.get());
        EXPECT_EQ(Set.empty() ? std::vector<Integer>{} : SetDPIs(Built->Resources(), Set), Expected[Index]);
    }
}

TEST_F(Build, TheOwnerStoresItsStateForTheBuild)
{
    // The matcher accepts the call only if the resources are of the optimized kind, and the second
    // argument is true for a build, where opening a project passes false. Without Times, exactly
    // one such call is required.
    EXPECT_CALL(*Owner, StoreProjectState(testing::Truly([](TVOZSkinResources* R) {
                                              return dynamic_cast<TVOZOptimizedSkinResources*>(R) != nullptr;
                                          }),
                                          true));
    Manager->Build(ToPath(Folder / "Out.jux6"));
}

TEST_F(Build, BuildNames)
{
    struct TCase
    {
        const char16_t* OutputPath;
        bool Saved;
        UnicodeString Expected;
    };
    const UnicodeString ProjectFolder = ToPath(Folder) + u"/";
    // The order of the cases matters. New(0) drops the project's file name and nothing opens the
    // project again, so the saved cases come first. The last case also leaves the manager unsaved
    // and without an output folder, which the question below depends on.
    for (const TCase& Case :
         {TCase{u"", true, ProjectFolder + u"Skin.jux6"}, TCase{u"/out/", true, u"/out/Skin.jux6"},
          TCase{u"/out/", false, u"/out/NewSkin.jux6"}, TCase{u"", false, u""}}) {
        Manager->BuildOutputPath = Case.OutputPath;
        if (!Case.Saved) Manager->New(0);
        EXPECT_EQ(Manager->GetBuildFileName(), Case.Expected);
    }
    EXPECT_EQ(TOVIXSEProjectManager::GetDefaultBuildFileName(),
              zoIncludeTrailingPathDelimiter(zoGetTempPath()) + u"NewSkin.jux6");

    // A project never saved, without an output folder, asks where.
    Manager->Answers = {u""};
    Manager->Build();
    ASSERT_EQ(Manager->Asked.size(), 1u);
    EXPECT_EQ(Manager->Asked[0].Key, u"BuildAs");
    EXPECT_EQ(Manager->Asked[0].Filter, u"Skin (*.jux6;)|*.jux6;");
    EXPECT_TRUE(Manager->Asked[0].Save);
}

TEST_F(Build, AFailedBuildKeepsThePreviousPackage)
{
    const std::filesystem::path Package = Folder / "Skin.jux6";
    Manager->Build();
    const std::string Before = ReadBytes(Package);
    // Set after the first build has gone through, so that there is an earlier package whose bytes
    // the failing build could damage.
    FailingFile = TInterfacePtr<IZOLStreamContainer>(TFailingData::Create());
    EXPECT_THROW(Manager->Build(), EReadError);
    EXPECT_EQ(ReadBytes(Package), Before);
    // An operation left active by the exception would block the next one.
    EXPECT_FALSE(Manager->Progress()->Active());
}

TEST_F(Build, TheResourceCompilerTakesTheScriptBesideThePackage)
{
    // The script is found by name: it shares the folder and the base name of the package, Skin.rc
    // beside Skin.jux6. The expected output shows that its path is the compiler's one argument.
    WriteBytes(Folder / "Skin.rc", "SKIN RCDATA Skin.jux6\n");
    Manager->ResourceCompiler = ToPath(PutPlayer("brcc", std::filesystem::perms::owner_all));
    Manager->Build();
    EXPECT_EQ(WaitForArguments(), (Folder / "Skin.rc").string() + "\n");
}

TEST_F(Build, BuildAndRunStartsTheCheckedPlayerWithThePackage)
{
    Manager->PlayerFileName = ToPath(PutPlayer("ovix", std::filesystem::perms::owner_all));
    Manager->BuildAndRun();
    EXPECT_EQ(WaitForArguments(), "/SKIN_APPLY=" + (Folder / "Skin.jux6").string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(Folder / "Skin.jux6"));
}

TEST_F(Build, ANewProjectRunsFromTheTemporaryFolder)
{
    // Build alone would ask for a file name here, as BuildNames shows; BuildAndRun falls back to
    // the default name in the temporary folder instead.
    Manager->New(0);
    Manager->PlayerFileName = ToPath(PutPlayer("ovix", std::filesystem::perms::owner_all));
    Manager->BuildAndRun();
    EXPECT_EQ(WaitForArguments(),
              "/SKIN_APPLY=" + UTF8Encode(TOVIXSEProjectManager::GetDefaultBuildFileName()) + "\n");
}

TEST_F(Build, NoPlayerStartsUnchecked)
{
    using P = std::filesystem::perms;
    // Each file fails for one reason: the first is executable but has the wrong name, the second
    // has the right name but no execute permission.
    const std::filesystem::path Misnamed = PutPlayer("player", P::owner_all);
    const std::filesystem::path Plain = PutPlayer("ovix", P::owner_read | P::owner_write);
    EXPECT_FALSE(TOVIXSEProjectManager::IsPlayerProgram(ToPath(Misnamed)));
    EXPECT_FALSE(TOVIXSEProjectManager::IsPlayerProgram(ToPath(Plain))) << "not executable";
    EXPECT_FALSE(TOVIXSEProjectManager::IsPlayerProgram(u"ovix")) << "relative";
    EXPECT_FALSE(TOVIXSEProjectManager::IsPlayerProgram(ToPath(Folder / "player"))) << "a folder";
    // The link carries the accepted name while its target does not, so the check has to follow the
    // link and judge the target.
    std::filesystem::create_symlink(Misnamed, Folder / "ovix");
    EXPECT_FALSE(TOVIXSEProjectManager::IsPlayerProgram(ToPath(Folder / "ovix")))
        << "a link to another program";
    for (const std::filesystem::path& Refused : {Misnamed, Plain}) {
        Manager->PlayerFileName = ToPath(Refused);
        EXPECT_EQ(MessageShownBy([&] { Manager->BuildAndRun(); }), LangGetMsg(20));
    }
    EXPECT_FALSE(std::filesystem::exists(Folder / "args"));
    // The missing package shows that the player is checked before the build begins.
    EXPECT_FALSE(std::filesystem::exists(Folder / "Skin.jux6")) << "nothing built without a player";
}

TEST_F(Build, AGroupWritablePlayerOfAnotherUserIsRefused)
{
    if (geteuid() != 0) GTEST_SKIP() << "giving a file away takes the super-user";
    // Mode 0777 with a foreign owner. The second half keeps the owner and takes the mode down to
    // 0755, which is accepted, so it is the write permission of group and others that counts
    // against the file, not the foreign owner alone.
    const std::filesystem::path Player = PutPlayer("ovix", std::filesystem::perms::all);
    ASSERT_EQ(chown(Player.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(TOVIXSEProjectManager::IsPlayerProgram(ToPath(Player)));
    std::filesystem::permissions(
        Player, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                    std::filesystem::perms::others_exec);
    EXPECT_TRUE(TOVIXSEProjectManager::IsPlayerProgram(ToPath(Player)));
}

TEST_F(Build, AnInstalledPlayerIsStartedOnceTheUserConfirmsIt)
{
    const std::filesystem::path Player = PutPlayer("ovix", std::filesystem::perms::owner_all);
    HKEY Key =
        zoRegCreateKey(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OVIX");
    ASSERT_NE(Key, 0u);
    // InstallPath leads to a folder that does not exist, so the player must be found through the
    // folder of the uninstall program. That program is not there either; its path is enough.
    ASSERT_TRUE(zoRegWriteString(Key, u"InstallPath", ToPath(Folder / "missing")));
    ASSERT_TRUE(zoRegWriteString(Key, u"UninstallString", ToPath(Folder / "player" / "uninstall")));
    zoRegCloseKey(Key);

    // No: nothing is stored and nothing starts.
    const UnicodeString Question = MessageShownBy([&] { Manager->BuildAndRun(); }, VK_ESCAPE);
    EXPECT_NE(Question.find(ToPath(Player)), UnicodeString::npos);
    EXPECT_TRUE(Manager->PlayerFileName.empty());
    EXPECT_FALSE(std::filesystem::exists(Folder / "args"));
    PumpMessages();

    // Return accepts the question, and the same call then stores the player's path, builds the
    // package and starts the player.
    RunModal({[&] { Inject(VK_RETURN); }}, [&] {
        Manager->BuildAndRun();
        return 0;
    });
    EXPECT_EQ(Manager->PlayerFileName, ToPath(Player));
    EXPECT_EQ(WaitForArguments(), "/SKIN_APPLY=" + (Folder / "Skin.jux6").string() + "\n");
}

// The player's window names its process.
class RunningPlayer : public TTestProjectManager
{
    RTL_CLASS_INLINE(RunningPlayer, TTestProjectManager)
public:
    using TTestProjectManager::TTestProjectManager;
    // The process id that FindPlayerProcess reports while ByWindow is false.
    Integer Process = 0;
    bool Confirmed = true;
    // Look the player up by its window, as the program does.
    bool ByWindow = false;

protected:
    Integer FindPlayerProcess() override
    {
        return ByWindow ? TTestProjectManager::FindPlayerProcess() : Process;
    }
    // A fixed answer in place of the question, so no confirmation box opens in these tests.
    bool ConfirmPlayer(const UnicodeString&) override { return Confirmed; }
};

TEST_F(Build, TheRunningPlayersProgramIsTakenFromItsProcess)
{
    const std::unique_ptr<RunningPlayer> Running(RunningPlayer::Create(Owner.get(), Engine));
    Running->Open(Project);
    // This test program is no player: its name is not the player's.
    Running->Process = Integer(getpid());
    EXPECT_EQ(MessageShownBy([&] { Running->BuildAndRun(); }), LangGetMsg(20));
    EXPECT_TRUE(Running->PlayerFileName.empty());

    const std::filesystem::path Copy = Folder / "player" / "ovix";
    std::filesystem::create_directories(Copy.parent_path());
    // A real program under the player's file name: the process's exe link then ends in /ovix, and
    // the argument 5 keeps it alive for five seconds.
    std::filesystem::copy_file("/bin/sleep", Copy);
    const pid_t Child = fork();
    if (Child == 0) {
        execl(Copy.c_str(), "ovix", "5", nullptr);
        // Reached only if execl fails; _exit ends the child without running the test program's
        // exit handlers a second time.
        _exit(127);
    }
    // Until execl has taken effect, the child's exe link still names this test program. The loop
    // waits up to 200 times 10 ms for the new name. readlink adds no terminating zero, so one byte
    // of the zeroed buffer is held back for it.
    for (int I = 0; I < 200; ++I) {
        char Target[4096] = {};
        if (readlink(("/proc/" + std::to_string(Child) + "/exe").c_str(), Target, sizeof(Target) - 1) > 0 &&
            std::string_view(Target).ends_with("/ovix"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Running->Process = Integer(Child);
    Running->Confirmed = false;
    // A refused confirmation ends in the same message as a process that is no player.
    EXPECT_EQ(MessageShownBy([&] { Running->BuildAndRun(); }), LangGetMsg(20)) << "not confirmed";
    Running->Confirmed = true;
    Running->BuildAndRun();
    EXPECT_EQ(Running->PlayerFileName, ToPath(Copy));

    // The player's main window, of another program, names the process.
    auto* Null = dynamic_cast<TNullBackend*>(&WindowBackend());
    ASSERT_NE(Null, nullptr);
    // Cleared so that the next checks cannot pass on the path stored just before; the player has
    // to be found again, this time by its window.
    Running->PlayerFileName.clear();
    Running->ByWindow = true;
    EXPECT_EQ(MessageShownBy([&] { Running->BuildAndRun(); }), LangGetMsg(20)) << "no player window";
    // The last field ties the window to the child, which is how the lookup gets from a window to a
    // process id.
    const TNativeWindow Player = Null->AddOtherProgramWindow({0, u"TOVIXMainForm", u"OVIX", Cardinal(Child)});
    Running->BuildAndRun();
    EXPECT_EQ(Running->PlayerFileName, ToPath(Copy));
    Null->RemoveOtherProgramWindow(Player);
    kill(Child, SIGKILL);
    // Collects the killed child, which would otherwise remain as a zombie until the test program
    // ends.
    waitpid(Child, nullptr, 0);
}

} // namespace
