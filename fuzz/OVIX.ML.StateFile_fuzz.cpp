// Arbitrary bytes as a music library's state file, read by a new library over a fixed provider: nothing
// raises out of the construction, the library has its one active data source, and its current preset is
// one of the storage's.
// Run: build/fuzz/fuzz/OVIX.ML.StateFile_fuzz -max_total_time=60 fuzz/corpus/OVIX.ML.StateFile

#include "OVIX.Core.h"
#include "OVIX.ML.Manager.h"
#include "OVIXMLTestStorage.h"
#include "TestLoop.h"

#include "ZOL.FileFormats.Ini.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The profile of this run, made once.
const std::filesystem::path& StateFile()
{
    static const std::filesystem::path File = [] {
        std::string Template = (std::filesystem::temp_directory_path() / "ovix-ml-fuzz-XXXXXX").string();
        if (!mkdtemp(Template.data())) std::abort();
        SetProfilePath(UTF8ToString(Template + "/"));
        std::filesystem::create_directories(std::filesystem::path(Template) / "AudioLibrary");
        return std::filesystem::path(Template) / "AudioLibrary" / "TOVIXMLTestStorage.xml";
    }();
    return File;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    std::ofstream(StateFile(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data),
                                                                          std::streamsize(Size));
    const std::unique_ptr<TZOLIniFile> Config(TZOLIniFile::Create());
    const std::unique_ptr<TOVIXMusicLibrary> Library(TOVIXMusicLibrary::Create(Config.get(), ClassOf<TOVIXMLTestStorage>()));
    TOVIXMusicLibraryDataSource* Source = Library->ActiveDataSource();
    if (!Source || !Source->StateLoaded()) std::abort();
    if (Source->GroupingTreePresets()->IndexOf(Source->GroupingTreePreset()) < 0) std::abort();
    if (!PumpUntil([&] { return !Source->IsFetchingGroupingTree() && !Source->IsFetchingData(); })) std::abort();
    return 0;
}
