// The editor's main road as a user walks it, under X (scripts/with-xvfb): first start, opening a
// project, editing on the desktop and in the inspector, the live preview, saving, building, and Build and
// Run with a player.

#include "E2EProject.h"
#include "E2ESession.h"

#include "ZOL.FileFormats.Ini.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string MainTitle = "^ovixse - ";
const std::string LanguageTitle = "^Select Language$";

std::string ReadText(const fs::path& AFile)
{
    std::ifstream File(AFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

// A value of the editor's settings file in the profile.
UnicodeString Setting(const TE2ESession& ASession, const UnicodeString& AKey)
{
    const std::unique_ptr<TZOLSyncSafeIniFile> Ini(
        TZOLSyncSafeIniFile::Create(UTF8ToString((ASession.Profile() / "ovixse.ini").string()), false));
    return Ini->ReadString(u"SkinEditor", AKey, u"<missing>");
}

std::string TestName()
{
    return testing::UnitTest::GetInstance()->current_test_info()->name();
}

} // namespace

TEST(MainRoad, TheFirstStartAsksForTheLanguageAndLeavesAProfile)
{
    TE2ESession Session(TestName());
    Session.Start();
    const std::string Dialog = Session.FindWindow(LanguageTitle);
    ASSERT_FALSE(Dialog.empty()) << "no language dialog\n" << Session.Output();
    Session.Photograph(Dialog, "language");
    Session.Activate(Dialog);
    Session.Key("Return");
    const std::string Main = Session.FindWindow(MainTitle);
    ASSERT_FALSE(Main.empty()) << "no main window\n" << Session.Output();
    EXPECT_TRUE(Session.WaitForTitle(Main, MainTitle + "NewSkin")) << Session.Title(Main);
    Session.Activate(Main);
    Session.Photograph(Main, "new-project");
    Session.Key("alt+F4");
    EXPECT_EQ(Session.WaitForExit(), 0) << Session.Output();

    EXPECT_EQ(Setting(Session, u"LastProject"), u"");
    EXPECT_TRUE(fs::exists(Session.Profile() / "ovixseDesktop.layout"));
}

namespace {

// A profile that has met the editor before, so that no language dialog comes first.
void WriteKnownProfile(const TE2ESession& ASession)
{
    fs::create_directories(ASession.Profile());
    const std::unique_ptr<TZOLSyncSafeIniFile> Ini(
        TZOLSyncSafeIniFile::Create(UTF8ToString((ASession.Profile() / "ovixse.ini").string()), false));
    Ini->WriteBool(u"SkinEditor", u"AutoLoadLastProject", true);
    Ini->UpdateFile();
}

void WriteSetting(const TE2ESession& ASession, const UnicodeString& AKey, const UnicodeString& AValue)
{
    const std::unique_ptr<TZOLSyncSafeIniFile> Ini(
        TZOLSyncSafeIniFile::Create(UTF8ToString((ASession.Profile() / "ovixse.ini").string()), false));
    Ini->WriteString(u"SkinEditor", AKey, AValue);
    Ini->UpdateFile();
}

fs::path WriteFixture(const TE2ESession& ASession)
{
    const fs::path File = ASession.Root() / "My Skins" / "Test Skin.jux6proj";
    WriteFixtureProject(File);
    return File;
}

} // namespace

TEST(MainRoad, AProjectPathWithBlanksOpensAsOneArgumentQuotedOrNot)
{
    TE2ESession Session(TestName());
    WriteKnownProfile(Session);
    const fs::path Fixture = WriteFixture(Session);
    for (const std::string& Argument : {Fixture.string(), "\"" + Fixture.string() + "\""}) {
        Session.Start({Argument});
        const std::string Main = Session.FindWindow(MainTitle);
        ASSERT_FALSE(Main.empty()) << "no main window\n" << Session.Output();
        EXPECT_TRUE(Session.WaitForTitle(Main, "Test Skin\\.jux6proj$")) << Session.Title(Main);
        EXPECT_FALSE(Session.Shows(LanguageTitle, std::chrono::milliseconds(0)));
        Session.Activate(Main);
        Session.Photograph(Main, Argument.front() == '"' ? "opened-quoted" : "opened");
        Session.Key("alt+F4");
        EXPECT_EQ(Session.WaitForExit(), 0) << Session.Output();
    }
}

// Places on the main window at its first size (1024 x 720): the form's origin on the desktop at 100 %
// (the rulers' zero) plus pnlE2E's margins and half its size; a row of the object inspector; the player
// state box; the text display bound to the track position.
constexpr int PanelX = 336 + 10 + 50;
constexpr int PanelY = 174 + 10 + 25;
constexpr int InspectorRowX = 80;
constexpr int InspectorRowY = 448;
constexpr int PlayerStateX = 800;
constexpr int PlayerStateY = 129;
constexpr TRect PositionDisplay{336 + 10, 174 + 70, 336 + 160, 174 + 90};

bool SameInside(const TRasterImage& A, const TRasterImage& B, const TRect& ARect)
{
    if (A.IsEmpty() || B.IsEmpty()) return false;
    for (int Y = ARect.Top; Y < ARect.Bottom; ++Y)
        for (int X = ARect.Left; X < ARect.Right; ++X)
            if (A.Row(Y)[X] != B.Row(Y)[X]) return false;
    return true;
}

TEST(MainRoad, EditingSavingAndBuildingTheFixture)
{
    TE2ESession Session(TestName());
    WriteKnownProfile(Session);
    const fs::path Fixture = WriteFixture(Session);
    const std::string Original = ReadText(Fixture);
    Session.Start({Fixture.string()});
    const std::string Main = Session.FindWindow("Test Skin\\.jux6proj$");
    ASSERT_FALSE(Main.empty()) << "no main window\n" << Session.Output();
    Session.Activate(Main);

    // 3. The panel selected by a click at its place, then moved by the keyboard.
    Session.Click(Main, PanelX, PanelY);
    Session.Photograph(Main, "selected");
    Session.Key("Right");
    Session.Key("Right");
    Session.Key("ctrl+Down");
    Session.Photograph(Main, "moved");

    // 4. "Hint" found through the inspector's search box, then its value typed in place.
    Session.Click(Main, InspectorRowX, InspectorRowY);
    Session.Key("Escape");
    Session.Key("F3");
    Session.Type("Hint");
    Session.Key("Return");
    Session.Photograph(Main, "hint-found");
    Session.Type("Seen from the harness");
    Session.Key("Return");
    Session.Photograph(Main, "hint-typed");

    // 5. The live preview: still while stopped, counting while playing.
    const TRasterImage Stopped1 = Session.Photograph(Main, "stopped-1");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const TRasterImage Stopped2 = Session.Photograph(Main, "stopped-2");
    EXPECT_TRUE(SameInside(Stopped1, Stopped2, PositionDisplay));
    Session.Click(Main, PlayerStateX, PlayerStateY);
    Session.Key("Down");
    Session.Key("Down");
    Session.Key("Return");
    const TRasterImage Playing1 = Session.Photograph(Main, "playing-1");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const TRasterImage Playing2 = Session.Photograph(Main, "playing-2");
    EXPECT_FALSE(SameInside(Playing1, Playing2, PositionDisplay)) << "the position does not count";

    // 6. Saved in place, the bytes before kept as the backup.
    Session.Key("ctrl+s");
    const fs::path Backup = Fixture.string() + ".bak";
    for (int I = 0; I < 200 && !fs::exists(Backup); ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Session.Photograph(Main, "saved");
    EXPECT_EQ(ReadText(Backup), Original);
    const TE2ESkinReadBack Saved = ReadSkin(Fixture);
    EXPECT_EQ(Saved.Error, "");
    ASSERT_TRUE(Saved.PanelMargins.has_value());
    EXPECT_EQ(Saved.PanelMargins->TopLeft(), TPoint(12, 15));
    EXPECT_EQ(Saved.PanelHint, u"Seen from the harness");
    EXPECT_TRUE(Saved.HasFile(u"SkinEditor"));
    EXPECT_FALSE(Saved.HasFile(u"CustomVariables"));
    EXPECT_FALSE(Saved.HasFile(u"ToDo"));

    // 7. Built into a package beside the project, without the editor's files.
    Session.Key("F9");
    const fs::path Package = Fixture.parent_path() / "Test Skin.jux6";
    TE2ESkinReadBack Built;
    for (int I = 0; I < 200; ++I) {
        if (fs::exists(Package) && (Built = ReadSkin(Package)).Error.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Session.Photograph(Main, "built");
    EXPECT_EQ(Built.Error, "");
    EXPECT_TRUE(Built.PanelMargins.has_value());
    for (const char16_t* EditorFile : {u"SkinEditor", u"CustomVariables", u"ToDo"})
        EXPECT_FALSE(Built.HasFile(EditorFile)) << UTF8Encode(EditorFile);
    Session.Key("alt+F4");
    ASSERT_EQ(Session.WaitForExit(), 0) << Session.Output();

    // 8. Build and Run hands the package to the player named in the settings.
    const fs::path Player = Session.Root() / "player" / "ovix";
    fs::create_directories(Player.parent_path());
    fs::copy_file(OVIXSE_E2E_PLAYER, Player);
    fs::permissions(Player, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    WriteSetting(Session, u"PlayerFileName", UTF8ToString(Player.string()));
    Session.Start();
    const std::string Again = Session.FindWindow("Test Skin\\.jux6proj$");
    ASSERT_FALSE(Again.empty()) << "the last project did not open\n" << Session.Output();
    Session.Activate(Again);
    Session.Key("ctrl+F9");
    const fs::path Arguments = Player.parent_path() / "arguments";
    for (int I = 0; I < 200 && !fs::exists(Arguments); ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Session.Photograph(Again, "build-and-run");
    EXPECT_EQ(ReadText(Arguments), "/SKIN_APPLY=" + Package.string() + "\n");
    EXPECT_TRUE(fs::exists(Package));

    // 9. The editor ends cleanly and remembers the project.
    Session.Key("alt+F4");
    EXPECT_EQ(Session.WaitForExit(), 0) << Session.Output();
    EXPECT_EQ(Setting(Session, u"LastProject"), UTF8ToString(Fixture.string()));
}
