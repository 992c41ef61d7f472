/*
 * Checks the DOS date packing at the limits of its range, the refusal to open a folder as a file,
 * and the resolving of paths.
 */
#include "OS.Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

TEST(OSFiles, DosDateTimesCoverTheYears1980To2107)
{
    EXPECT_EQ(DateTimeToFileDate(EncodeDate(1979, 12, 31)), 0u);
    EXPECT_EQ(DateTimeToFileDate(EncodeDate(2108, 1, 1)), 0u);
    // The year since 1980 starts at bit 25, the month at 21 and the day at 16, so the first day
    // has year 0, month 1, day 1.
    EXPECT_EQ(DateTimeToFileDate(EncodeDate(1980, 1, 1)), 1u << 21 | 1u << 16);
    // The largest value: 2107 - 1980 = 127 fills the seven year bits, and 59 seconds are stored
    // halved, as 29.
    EXPECT_EQ(DateTimeToFileDate(EncodeDate(2107, 12, 31) + EncodeTime(23, 59, 59, 0)),
              127u << 25 | 12u << 21 | 31u << 16 | 23u << 11 | 59u << 5 | 29u);
    Cardinal Value = 0;
    EXPECT_FALSE(FileTimeToDosDateTime(0, Value));
    // 1980-01-01 00:00:03, seconds rounded down to even.
    EXPECT_TRUE(FileTimeToDosDateTime(315532803, Value));
    EXPECT_EQ(Value, 1u << 21 | 1u << 16 | 1u);
}

TEST(OSFiles, FoldersCannotBeOpenedAsFiles)
{
    const std::string Folder = std::filesystem::temp_directory_path().string();
    errno = 0;
    EXPECT_EQ(CreateFile(UnicodeString(Folder.begin(), Folder.end()), GENERIC_READ, FILE_SHARE_READ,
                         OPEN_EXISTING, 0),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(CreateFile(u"", GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
}

TEST(OSFiles, FullPathsResolveStepsWithEitherDelimiter)
{
    EXPECT_EQ(GetFullPathName(u"/a/./b/../c/"), u"/a/c/");
    // From "/a" the first step up reaches the root and the second stays there.
    EXPECT_EQ(GetFullPathName(u"/a\\..\\..\\b"), u"/b");
    EXPECT_EQ(GetFullPathName(u"x"), GetCurrentDirectory() + u"/x");
}
