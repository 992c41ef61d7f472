#pragma once

// What the tests of the file containers share: a temporary folder, whole files as bytes, other
// programs run through the shell, and the big-endian numbers of hand-built structures.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace TagFixtures {

inline std::string ReadAll(const std::filesystem::path& APath)
{
    std::ifstream File(APath, std::ios::binary);
    std::string Data(size_t(std::filesystem::file_size(APath)), '\0');
    File.read(Data.data(), std::streamsize(Data.size()));
    return Data;
}

inline void WriteAll(const std::filesystem::path& APath, const std::string& AData)
{
    std::ofstream(APath, std::ios::binary).write(AData.data(), std::streamsize(AData.size()));
}

// The command's output (with its errors) and exit status.
inline std::pair<std::string, int> RunCommand(const std::string& ACommand)
{
    std::string Output;
    FILE* Pipe = ::popen((ACommand + " 2>&1").c_str(), "r");
    char Buffer[4096];
    while (size_t Count = std::fread(Buffer, 1, sizeof Buffer, Pipe))
        Output.append(Buffer, Count);
    const int Status = ::pclose(Pipe);
    return {Output, WIFEXITED(Status) ? WEXITSTATUS(Status) : -1};
}

inline bool HaveTools(std::initializer_list<const char*> ATools)
{
    for (const char* Tool : ATools)
        if (RunCommand(std::string("command -v ") + Tool).second != 0) return false;
    return true;
}

inline std::string BE(unsigned long long AValue, int ABytes)
{
    std::string Result(size_t(ABytes), '\0');
    for (int I = ABytes - 1; I >= 0; --I, AValue >>= 8)
        Result[size_t(I)] = char(AValue & 0xFF);
    return Result;
}

inline std::string LE(unsigned long long AValue, int ABytes)
{
    std::string Result(size_t(ABytes), '\0');
    for (int I = 0; I < ABytes; ++I, AValue >>= 8)
        Result[size_t(I)] = char(AValue & 0xFF);
    return Result;
}

// An MP4 atom: its 32-bit size, the code, the content.
inline std::string Box(const std::string& ACode, const std::string& AContent)
{
    return BE(8 + AContent.size(), 4) + ACode + AContent;
}

// A folder under the temporary directory, removed with the object.
class TTempFolder
{
public:
    TTempFolder()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "ovix-tags-XXXXXX").string();
        if (::mkdtemp(Template.data())) FPath = Template;
    }
    ~TTempFolder()
    {
        if (!FPath.empty()) std::filesystem::remove_all(FPath);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return FPath; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& AName) const { return FPath / AName; }

private:
    std::filesystem::path FPath;
};

} // namespace TagFixtures
