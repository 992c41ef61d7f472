#pragma once

// A fresh folder for each test of files, removed afterwards (with the file-operation test seam reset),
// and helpers that put and read files below it by relative names.

#include "OS.FileOperations.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

class TTestFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Template = (std::filesystem::temp_directory_path() / "zoltest-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        FRoot = Template;
    }
    void TearDown() override
    {
        SetFileOperationFaultHook(nullptr);
        std::error_code Error;
        std::filesystem::remove_all(FRoot, Error);
    }

    [[nodiscard]] UnicodeString At(std::string_view AName) const
    {
        return UTF8ToString((FRoot / AName).string());
    }
    // The folder with a trailing "/".
    [[nodiscard]] UnicodeString Root() const { return UTF8ToString(FRoot.string()) + u"/"; }
    void Put(std::string_view AName, std::string_view ABytes = "x") const
    {
        std::filesystem::create_directories((FRoot / AName).parent_path());
        std::ofstream(FRoot / AName, std::ios::binary) << ABytes;
    }
    [[nodiscard]] std::string Content(std::string_view AName) const
    {
        std::ifstream File(FRoot / AName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(File), {});
    }
    [[nodiscard]] bool Exists(std::string_view AName) const
    {
        return std::filesystem::exists(std::filesystem::symlink_status(FRoot / AName));
    }

    std::filesystem::path FRoot;
};
