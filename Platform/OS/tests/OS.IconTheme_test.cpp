/*
 * Checks which icon file a lookup picks by size and by theme. Each test builds small icon trees in
 * the profile's folder and compares the returned path; the files need no real image data, as only
 * their places matter.
 */
#include "OS.IconTheme.h"

#include "TestProfile.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The system's data folders are a folder of the test's own.
class IconTheme : public TTestProfile
{
protected:
    void SetUp() override
    {
        // The base goes first because FRoot is used below.
        TTestProfile::SetUp();
        const char* Dirs = std::getenv("XDG_DATA_DIRS");
        // Unset and empty are kept apart, so that TearDown can restore either state exactly.
        FSavedDirs = Dirs ? std::optional<std::string>(Dirs) : std::nullopt;
        FSystem = FRoot / "system";
        // The relative entry comes first to show that it does not keep the lookup from reaching
        // the absolute one.
        setenv("XDG_DATA_DIRS", ("relative:" + FSystem.string()).c_str(), 1);
    }
    void TearDown() override
    {
        FSavedDirs ? setenv("XDG_DATA_DIRS", FSavedDirs->c_str(), 1) : unsetenv("XDG_DATA_DIRS");
        TTestProfile::TearDown();
    }
    static fs::path Put(const fs::path& AFile)
    {
        fs::create_directories(AFile.parent_path());
        std::ofstream(AFile) << "png";
        return AFile;
    }
    static UnicodeString Name(const fs::path& AFile) { return UTF8ToString(AFile.string()); }

    fs::path FSystem;
    std::optional<std::string> FSavedDirs;
};

TEST_F(IconTheme, TheNearestSizeNotBelowTheRequestWins)
{
    Put(FSystem / "icons/hicolor/16x16/status/dialog-error.png");
    const fs::path Large = Put(FSystem / "icons/hicolor/48x48/legacy/dialog-error.png");
    Put(FSystem / "icons/hicolor/scalable/status/dialog-error.png");
    const fs::path Small = FSystem / "icons/hicolor/16x16/status/dialog-error.png";
    struct TCase
    {
        Integer Size;
        fs::path Expected;
    };
    // Size 20 skips the 16 pixel file and takes 48, the nearest one not below. For 96 nothing is
    // large enough, so the largest, 48, is taken. The scalable folder is never chosen.
    for (const TCase& C : {TCase{16, Small}, TCase{20, Large}, TCase{32, Large}, TCase{96, Large}})
        EXPECT_EQ(IconThemeFindFile(u"dialog-error", C.Size), Name(C.Expected)) << C.Size;
    EXPECT_EQ(IconThemeFindFile(u"dialog-warning", 32), u"");
    EXPECT_EQ(IconThemeFindFile(u"../16x16/status/dialog-error", 32), u"");
}

TEST_F(IconTheme, TheUsersThemeComesFirstThenAdwaitaThenHicolor)
{
    Put(FSystem / "icons/hicolor/32x32/status/dialog-information.png");
    const fs::path Adwaita = Put(FSystem / "icons/Adwaita/32x32/legacy/dialog-information.png");
    // Both themes have the exact size, so the theme order alone decides.
    EXPECT_EQ(IconThemeFindFile(u"dialog-information", 32), Name(Adwaita));

    // Smaller than the requested 32, yet expected to win: the theme's rank comes before the size.
    const fs::path Own = Put(FRoot / "home/.local/share/icons/Mine/24x24/status/dialog-information.png");
    fs::create_directories(FRoot / "home/.config/gtk-3.0");
    std::ofstream(FRoot / "home/.config/gtk-3.0/settings.ini") << "[Settings]\ngtk-icon-theme-name = Mine\n";
    // The lookup above ran before the settings existed, so this one passes only if they are read
    // anew.
    EXPECT_EQ(IconThemeFindFile(u"dialog-information", 32), Name(Own));
}

} // namespace
