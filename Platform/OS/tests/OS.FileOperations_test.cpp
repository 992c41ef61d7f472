/*
 * Runs the file search, replace, create and move calls on real files in a temporary folder that
 * each test gets for itself. Matches drives a whole search, from the first find to the close, and
 * returns the names sorted for comparison.
 */
#include "OS.FileOperations.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class OSFileOperations : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Template = (fs::temp_directory_path() / "osops-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and
        // FRoot is taken from it only afterwards.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        FRoot = Template;
    }
    void TearDown() override
    {
        std::error_code Error;
        fs::remove_all(FRoot, Error);
    }

    UnicodeString At(std::string_view AName) const { return UTF8ToString((FRoot / AName).string()); }
    std::vector<UnicodeString> Matches(std::string_view AMask) const
    {
        std::vector<UnicodeString> Names;
        TOSFindData Data;
        const THandle Handle = FindFirstFile(At(AMask), Data);
        if (Handle == INVALID_HANDLE_VALUE) return Names;
        do
            Names.push_back(Data.FileName);
        while (FindNextFile(Handle, Data));
        // The end of the search must report ENOENT, which tells it from a read that failed midway.
        // It is checked before FindClose, which could change errno.
        EXPECT_EQ(errno, ENOENT);
        FindClose(Handle);
        // A folder's entries come in no particular order.
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    fs::path FRoot;
};

} // namespace

TEST_F(OSFileOperations, MasksMatchLikeTheSystemsSearch)
{
    for (const char* Name : {"a.txt", "ab.txt", "b[1].txt", "noext"})
        std::ofstream(FRoot / Name) << "x";
    using TNames = std::vector<UnicodeString>;
    EXPECT_EQ(Matches("*"), (TNames{u".", u"..", u"a.txt", u"ab.txt", u"b[1].txt", u"noext"}));
    // "*.*" matches names without a dot too, such as "noext".
    EXPECT_EQ(Matches("*.*"), Matches("*"));
    EXPECT_EQ(Matches("?.txt"), TNames{u"a.txt"});
    EXPECT_EQ(Matches("a*.t?t"), (TNames{u"a.txt", u"ab.txt"}));
    // Brackets are plain characters here. As a shell pattern, "b[1].txt" would match "b1.txt"
    // instead of this file.
    EXPECT_EQ(Matches("b[1].txt"), TNames{u"b[1].txt"});
    // Letter case counts, so "a.txt" is not found.
    EXPECT_EQ(Matches("A.TXT"), TNames{});
    EXPECT_EQ(Matches("missing/*"), TNames{});
}

TEST_F(OSFileOperations, FindDataDescribesTheEntry)
{
    std::ofstream(FRoot / "file") << "12345";
    // The link's target does not exist, but the search must still deliver the link itself, marked
    // as a system entry.
    fs::create_symlink(FRoot / "nowhere", FRoot / "dangling");
    TOSFindData Data;
    const THandle Handle = FindFirstFile(At("file"), Data);
    ASSERT_NE(Handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Data.FileSize, 5u);
    EXPECT_EQ(Data.Attributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(Handle);
    const THandle Dangling = FindFirstFile(At("dangling"), Data);
    ASSERT_NE(Dangling, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Data.Attributes, FILE_ATTRIBUTE_SYSTEM);
    FindClose(Dangling);
    EXPECT_FALSE(FindNextFile(INVALID_HANDLE_VALUE, Data));
}

TEST_F(OSFileOperations, ReplaceNeedsAnExistingFile)
{
    std::ofstream(FRoot / "source") << "x";
    // Cleared so that a value left by an earlier call cannot satisfy the check below.
    errno = 0;
    EXPECT_FALSE(ReplaceFile(At("missing"), At("source"), At("backup")));
    EXPECT_EQ(errno, ENOENT);
    // A refused replace must leave the source where it was.
    EXPECT_TRUE(fs::exists(FRoot / "source"));
    fs::create_directory(FRoot / "folder");
    EXPECT_FALSE(ReplaceFile(At("folder"), At("source"), {}));
    EXPECT_TRUE(CreateDirectory(At("new")));
    EXPECT_FALSE(CreateDirectory(At("new")));
    EXPECT_TRUE(MoveFile(At("new"), At("renamed")));
    EXPECT_TRUE(fs::is_directory(FRoot / "renamed"));
}
