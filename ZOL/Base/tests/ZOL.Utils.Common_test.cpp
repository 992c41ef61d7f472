#include "ZOL.Utils.Common.h"

#include "OS.Process.h"
#include "RTL.Exceptions.h"
#include "RTL.FloatFormat.h"
#include "RTL.Format.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(InvariantFormatSettings, IndependentOfTheUserLocale)
{
    const TFormatSettings& S = InvariantFormatSettings();
    EXPECT_EQ(S.DecimalSeparator, u'.');
    EXPECT_EQ(&S, &InvariantFormatSettings());
    EXPECT_EQ(FloatToStr(0.25, S), u"0.25");
}

TEST(TZOLBoolean, ThreeStatesAndTheirBytes)
{
    static_assert(sizeof(TZOLBoolean) == 1);
    EXPECT_EQ(Byte(TZOLBoolean::Default), 0);
    EXPECT_EQ(Byte(TZOLBoolean::False), 1);
    EXPECT_EQ(Byte(TZOLBoolean::True), 2);
    for (bool Default : {false, true}) {
        EXPECT_EQ(TZOLBooleanToBoolean(TZOLBoolean::Default, Default), Default);
        EXPECT_FALSE(TZOLBooleanToBoolean(TZOLBoolean::False, Default));
        EXPECT_TRUE(TZOLBooleanToBoolean(TZOLBoolean::True, Default));
    }
    EXPECT_EQ(BooleanToTZOLBoolean(true), TZOLBoolean::True);
    EXPECT_EQ(BooleanToTZOLBoolean(false), TZOLBoolean::False);
}

TEST(OSVersionChecks, CompareMajorThenMinorThenBuild)
{
    TOSVersion V;
    V.Major = 10;
    V.Minor = 0;
    V.Build = 19045;
    struct Case
    {
        Integer Major, Minor, Build;
        bool Expected;
    };
    const Case Cases[] = {
        {10, 0, -1, true},  {10, 0, 22000, false}, {10, 0, 19045, true}, {6, 3, 99999, true},
        {11, 0, -1, false}, {10, 1, -1, false},    {9, 9, 0, true},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(IsWinVersionOrLater(V, C.Major, C.Minor, C.Build), C.Expected)
            << C.Major << "." << C.Minor << "." << C.Build;
    V.Build = 22631;
    EXPECT_TRUE(IsWinVersionOrLater(V, 10, 0, 22000));
}

TEST(OSVersionText, ProductNameAndNumbersWithoutWineOrArm)
{
    const TOSVersion& V = OSVersion();
    EXPECT_FALSE(IsWine());
    EXPECT_FALSE(TZOLProcess::IsArm());
    EXPECT_EQ(zoGetOSVersionText(), V.Name + Format(u" / %d.%d.%d", {V.Major, V.Minor, V.Build}));
    EXPECT_EQ(&zoGetOSVersionText(), &zoGetOSVersionText());
}

class LibraryLoading : public testing::Test
{
protected:
    void SetUp() override
    {
        FFolder = std::filesystem::temp_directory_path() / ("zol-lib-" + std::to_string(getpid()));
        std::filesystem::create_directories(FFolder);
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    UnicodeString WriteFile(const std::string& Name, const std::string& Bytes)
    {
        std::ofstream(FFolder / Name, std::ios::binary) << Bytes;
        return UTF8ToString((FFolder / Name).string());
    }

    std::filesystem::path FFolder;
};

TEST_F(LibraryLoading, ResolvesATableWithOneFlag)
{
    UnicodeString Error = u"stale";
    HMODULE Module = zoLoadLibrary(u"libm.so.6", &Error);
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(Error, u"");
    bool AllFound = true;
    EXPECT_NE(zoGetProcAddress(Module, "cos", AllFound), nullptr);
    EXPECT_NE(zoGetProcAddress(Module, "sin", AllFound), nullptr);
    EXPECT_TRUE(AllFound);
    EXPECT_EQ(zoGetProcAddress(Module, "no_such_function", AllFound), nullptr);
    EXPECT_FALSE(AllFound);
    EXPECT_NE(zoGetProcAddress(Module, "tan", AllFound), nullptr);
    EXPECT_FALSE(AllFound);
    zoFreeLibrary(Module);
    EXPECT_EQ(Module, nullptr);
    zoFreeLibrary(Module);
}

TEST_F(LibraryLoading, AWrongLibraryIsNamedWithoutItsFolder)
{
    // An ELF header of a 32-bit library.
    std::string Elf32("\x7F"
                      "ELF\x01\x01\x01",
                      7);
    Elf32.resize(64, '\0');
    Elf32[16] = 3;
    const UnicodeString Path = WriteFile("lib32.so", Elf32);
    const UnicodeString Folder = UTF8ToString(FFolder.string());
    const auto WorkingDirectory = std::filesystem::current_path();
    zoSetErrorMode(0);

    UnicodeString Error;
    EXPECT_EQ(zoLoadLibrary(Path, &Error), nullptr);
    EXPECT_NE(Error.find(u"lib32.so"), UnicodeString::npos) << testing::PrintToString(Error);
    EXPECT_NE(Error.find(u"ELFCLASS32"), UnicodeString::npos) << testing::PrintToString(Error);
    EXPECT_EQ(Error.find(Folder), UnicodeString::npos) << testing::PrintToString(Error);
    EXPECT_EQ(std::filesystem::current_path(), WorkingDirectory);
    EXPECT_EQ(GetThreadErrorMode(), 0u);

    EXPECT_EQ(zoLoadLibrary(WriteFile("text.so", "not a library")), nullptr);
}

TEST(ErrorMode, ReturnsThePreviousMode)
{
    zoSetErrorMode(0);
    EXPECT_EQ(zoSetErrorMode(SEM_FAILCRITICALERRORS), 0u);
    EXPECT_EQ(zoSetErrorMode(0), SEM_FAILCRITICALERRORS);
}

TEST(ProcessHelpers, HexErrorsAndMemory)
{
    EXPECT_EQ(zoPointerToHex(UInt64(0xABCDEF)), u"0000000000ABCDEF");
    EXPECT_EQ(zoPointerToHex(UInt64(-1)), u"FFFFFFFFFFFFFFFF");
    SetLastError(ENOENT);
    EXPECT_EQ(zoGetLastErrorText(), SysErrorMessage(ENOENT));

    char Buffer[4] = {1, 2, 3, 4};
    zoZeroMemory(Buffer, 3);
    EXPECT_EQ(Buffer[2], 0);
    EXPECT_EQ(Buffer[3], 4);
    void* Block = std::malloc(16);
    FreeMemAndNil(Block);
    EXPECT_EQ(Block, nullptr);
}

} // namespace
