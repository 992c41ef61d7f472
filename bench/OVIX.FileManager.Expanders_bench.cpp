// Expanding a folder tree of 10,000 files in 1,000 folders (half of them of the extension asked for) with
// sorted children, against glibc's nftw over the same tree with the same filter and a logical sort of each
// folder's files.

#include "OVIX.FileManager.Expanders.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.h"

#include "ZOL.Utils.Strings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ftw.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Times FileManager()->ExpandFile against a plain nftw walk on one generated folder tree. Tree()
// deletes what an earlier run left, builds the files on its first call and afterwards returns the
// stored path, so both benchmarks read the same files. TCounter receives the expanded files, while
// Visit collects the walk's matches by folder in GFolders for sorting. Each iteration checks its
// count, so a run that finds the wrong files is reported as an error.
const std::string& Tree()
{
    static const std::string Root = [] {
        const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "ovix-bench-expanders";
        std::filesystem::remove_all(Folder);
        for (int A = 0; A < 10; ++A)
            for (int B = 0; B < 100; ++B) {
                const auto Dir = Folder / ("a" + std::to_string(A)) / ("b" + std::to_string(B));
                std::filesystem::create_directories(Dir);
                // F * 7 % 10 gives 0, 7, 4, 1, 8, 5, 2, 9, 6, 3, so each digit occurs once and the
                // files aren't created in sorted order. Odd F makes an .mp3, five in each folder.
                for (int F = 0; F < 10; ++F)
                    std::ofstream(Dir / (std::to_string(F * 7 % 10) + (F % 2 ? ".mp3" : ".txt"))) << "x";
            }
        return Folder.string();
    }();
    return Root;
}

class TCounter : public TImplements<TInterfacedObject, IOVIXFileManagerFilesReceiver>
{
    RTL_CLASS_INLINE(TCounter, TInterfacedObject)
public:
    void ReceiveFile(const UnicodeString&, IQUDFileInfo*, bool&) override { ++Count; }
    Integer Count = 0;
};

void BM_ExpandFolder(benchmark::State& AState)
{
    const UnicodeString Root = UTF8ToString(Tree());
    TOVIXFileManager::Initialize();
    (void)FileManager()->KnownFormats()->Register(u"Demo MP3", u"*.mp3;", 0);
    const std::unique_ptr<TOVIXFileManagerExpandAttributes> Attributes(TOVIXFileManagerExpandAttributes::Create());
    Attributes->SetValue(u"ScanForExts", u"*.mp3;");
    Attributes->SetValue(u"Recursive", true);
    Attributes->SetValue(u"SortChildren", true);
    const TInterfacePtr<TCounter> Counter(TCounter::Create());
    for (auto _ : AState) {
        Counter->Count = 0;
        bool Cancel = false;
        FileManager()->ExpandFile(Root, nullptr, Counter.get(), Attributes.get(), Cancel);
        // 1,000 folders with five matching files each give 5,000.
        if (Counter->Count != 5000) AState.SkipWithError("wrong count");
    }
    TOVIXFileManager::Finalize();
}
BENCHMARK(BM_ExpandFolder)->Unit(benchmark::kMillisecond);

// nftw passes no user pointer to its callback, so Visit finds its target through this global. It
// points to a map local to one iteration and must be set before each walk.
std::map<std::string, std::vector<UnicodeString>>* GFolders = nullptr;

int Visit(const char* APath, const struct stat*, int AFlag, struct FTW* AInfo)
{
    // Returning 0 lets the walk go on; another value would end it. Folders and symbolic links are
    // passed over here.
    if (AFlag != FTW_F) return 0;
    const std::string_view Path(APath);
    if (!Path.ends_with(".mp3")) return 0;
    (*GFolders)[std::string(Path.substr(0, size_t(AInfo->base)))].push_back(UTF8ToString(std::string(Path)));
    return 0;
}

void BM_Nftw(benchmark::State& AState)
{
    const std::string Root = Tree();
    for (auto _ : AState) {
        std::map<std::string, std::vector<UnicodeString>> Folders;
        GFolders = &Folders;
        // Up to 64 directories may be held open at once, and FTW_PHYS keeps the walk from
        // following symbolic links.
        nftw(Root.c_str(), &Visit, 64, FTW_PHYS);
        size_t Count = 0;
        for (auto& [Folder, Files] : Folders) {
            std::stable_sort(Files.begin(), Files.end(), [](const UnicodeString& A, const UnicodeString& B) {
                return zoLogicalCompare(A, B, true) < 0;
            });
            Count += Files.size();
        }
        if (Count != 5000) AState.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_Nftw)->Unit(benchmark::kMillisecond);

} // namespace
