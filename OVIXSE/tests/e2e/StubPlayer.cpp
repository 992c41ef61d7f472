// The player that the end-to-end tests hand the editor: it writes its arguments, one per line, into
// "arguments" beside itself (through a temporary file, so that a reader never sees half of them).

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    const std::filesystem::path Folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    {
        std::ofstream File(Folder / "arguments.tmp");
        for (int I = 1; I < argc; ++I)
            File << argv[I] << '\n';
    }
    std::filesystem::rename(Folder / "arguments.tmp", Folder / "arguments");
    return 0;
}
