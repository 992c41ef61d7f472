#pragma once

// The generated files a tag benchmark reads: ACount files "<i><extension>" made by AMake(i) in a folder
// of their own under the temporary directory, removed with the object.

#include "RTL.Types.h"
#include "ZOL.Utils.Encodings.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

struct TTagBenchFiles
{
    TTagBenchFiles(const std::string& AName, int ACount, const std::string& AExtension,
                   const std::function<std::string(int)>& AMake)
    {
        Folder = std::filesystem::temp_directory_path() / (AName + "-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        for (int I = 0; I < ACount; ++I) {
            const auto Path = Folder / (std::to_string(I) + AExtension);
            std::ofstream(Path, std::ios::binary) << AMake(I);
            Paths.push_back(Path.string());
            Names.push_back(zoDecodeUTF8(Path.string()));
        }
    }
    ~TTagBenchFiles() { std::filesystem::remove_all(Folder); }
    TTagBenchFiles(const TTagBenchFiles&) = delete;
    TTagBenchFiles& operator=(const TTagBenchFiles&) = delete;

    std::filesystem::path Folder;
    std::vector<std::string> Paths;
    std::vector<UnicodeString> Names;
};
