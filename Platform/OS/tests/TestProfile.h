#pragma once

// A throw-away user profile for each test: HOME, the XDG base folders and the user folders point into
// a fresh temporary folder, the session bus is hidden, and PATH starts with a folder of stub programs.
// The stub "xdg-open" records each call's arguments, one per line after a line "call", in
// Calls(). Everything is restored and removed afterwards, so no test reaches the real profile.

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <vector>

class TTestProfile : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string Template = (std::filesystem::temp_directory_path() / "ovixprofile-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        FRoot = Template;
        for (const char* Variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "PATH",
                                     "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            const char* Value = std::getenv(Variable);
            FSaved.emplace_back(Variable, Value ? std::optional<std::string>(Value) : std::nullopt);
        }
        std::filesystem::create_directories(FRoot / "home/.config");
        std::filesystem::create_directories(FRoot / "home/.local/share");
        std::filesystem::create_directories(FRoot / "bin");
        setenv("HOME", (FRoot / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (FRoot / "home/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (FRoot / "home/.local/share").c_str(), 1);
        const char* Path = std::getenv("PATH");
        setenv("PATH", ((FRoot / "bin").string() + ":" + (Path ? Path : "/usr/bin:/bin")).c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("XDG_RUNTIME_DIR");
        PutStub("xdg-open", 0);
    }
    void TearDown() override
    {
        for (const auto& [Variable, Value] : FSaved)
            Value ? setenv(Variable.c_str(), Value->c_str(), 1) : unsetenv(Variable.c_str());
        std::error_code Error;
        std::filesystem::remove_all(FRoot, Error);
    }

    // A program on PATH that records its calls as "xdg-open" does and exits with AExitCode.
    void PutStub(const std::string& AName, int AExitCode) const
    {
        const std::filesystem::path Stub = FRoot / "bin" / AName;
        std::ofstream(Stub)
            << "#!/bin/sh\n{ echo call; for A in \"$@\"; do printf '%s\\n' \"$A\"; done; } >> '"
            << (FRoot / "calls").string() << "'\nexit " << AExitCode << "\n";
        chmod(Stub.c_str(), 0755);
    }
    // The argument lists of the stubs' calls so far.
    [[nodiscard]] std::vector<std::vector<std::string>> Calls() const
    {
        std::vector<std::vector<std::string>> Result;
        std::ifstream File(FRoot / "calls");
        for (std::string Line; std::getline(File, Line);) {
            if (Line == "call")
                Result.emplace_back();
            else if (!Result.empty())
                Result.back().push_back(Line);
        }
        return Result;
    }

    [[nodiscard]] std::filesystem::path Home() const { return FRoot / "home"; }
    [[nodiscard]] static UnicodeString Text(const std::filesystem::path& APath)
    {
        return UTF8ToString(APath.string());
    }
    void Put(const std::filesystem::path& APath, std::string_view ABytes = "x") const
    {
        std::filesystem::create_directories(APath.parent_path());
        std::ofstream(APath, std::ios::binary) << ABytes;
    }
    [[nodiscard]] static std::string Content(const std::filesystem::path& APath)
    {
        std::ifstream File(APath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(File), {});
    }

    std::filesystem::path FRoot;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};
