/*
 * Points the process at a throwaway home for as long as one object lives. The constructor saves
 * the variables, builds the folders and only then redirects the environment; the destructor works
 * from the saved list. The environment belongs to the whole process, so lifetimes must nest and
 * not overlap otherwise.
 */
#pragma once

// HOME and the XDG folders in a fresh temporary folder for the shell namespace's tests, put back
// afterwards: home/Music/Rock, home/Music/Jazz, home/.hidden, home/songs.zip.

#include "RTL.Strings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TTestShellHome
{
public:
    TTestShellHome()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "zolshell-XXXXXX").string();
        // mkdtemp writes the final name into the string. Without a folder the process ends, before
        // any variable is changed.
        if (!mkdtemp(Template.data())) std::abort();
        FRoot = Template;
        for (const char* Variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* Value = std::getenv(Variable);
            FSaved.emplace_back(Variable, Value ? Value : "");
        }
        // Missing parents are made too: the first entry also creates home and home/Music.
        for (const char* Folder : {"home/Music/Rock", "home/Music/Jazz", "home/.hidden", "home/.config",
                                   "home/.local/share"})
            std::filesystem::create_directories(FRoot / Folder);
        // Just two bytes, not a readable archive.
        std::ofstream(FRoot / "home/songs.zip") << "PK";
        setenv("HOME", (FRoot / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (FRoot / "home/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (FRoot / "home/.local/share").c_str(), 1);
    }
    ~TTestShellHome()
    {
        // The variables are put back before the folder they point to is deleted.
        for (const auto& [Variable, Value] : FSaved)
            setenv(Variable.c_str(), Value.c_str(), 1);
        std::error_code Error;
        std::filesystem::remove_all(FRoot, Error);
    }
    TTestShellHome(const TTestShellHome&) = delete;
    TTestShellHome& operator=(const TTestShellHome&) = delete;

    [[nodiscard]] UnicodeString Home() const { return UTF8ToString((FRoot / "home").string()); }
    // AName is relative to home: "Music/Rock" gives home/Music/Rock under the root, while an
    // absolute path would replace the root. Nothing checks that the entry exists.
    [[nodiscard]] UnicodeString At(std::string_view AName) const
    {
        return UTF8ToString((FRoot / "home" / AName).string());
    }
    [[nodiscard]] std::filesystem::path Path(std::string_view AName) const { return FRoot / "home" / AName; }

private:
    std::filesystem::path FRoot;
    std::vector<std::pair<std::string, std::string>> FSaved;
};
