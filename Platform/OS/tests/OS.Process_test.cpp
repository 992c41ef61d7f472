/*
 * Checks that the error mode belongs to one thread and that a process number leads to its
 * program's file name.
 */
#include "OS.Process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

namespace {

TEST(ThreadErrorMode, IsKeptPerThread)
{
    // Differs from the expected 0, so the check proves that Old was written.
    Cardinal Old = 99;
    EXPECT_TRUE(SetThreadErrorMode(SEM_FAILCRITICALERRORS, &Old));
    EXPECT_EQ(Old, 0u);
    EXPECT_EQ(GetThreadErrorMode(), SEM_FAILCRITICALERRORS);
    // A new thread starts at 0 although this one has just set a flag.
    std::thread([] { EXPECT_EQ(GetThreadErrorMode(), 0u); }).join();
    EXPECT_TRUE(SetThreadErrorMode(Old, nullptr));
    EXPECT_EQ(GetThreadErrorMode(), 0u);
}

TEST(ProcessFileName, NamesTheRunningProgram)
{
    UnicodeString FileName = u"stale";
    ASSERT_TRUE(GetProcessFileName(Cardinal(getpid()), FileName));
    EXPECT_NE(FileName.find(u"platform_os_tests"), UnicodeString::npos);
    EXPECT_FALSE(GetProcessFileName(0, FileName));
    // A failed call empties the name instead of leaving the earlier one.
    EXPECT_EQ(FileName, u"");
    EXPECT_FALSE(GetProcessFileName(0x7FFFFFF0, FileName));
}

} // namespace
