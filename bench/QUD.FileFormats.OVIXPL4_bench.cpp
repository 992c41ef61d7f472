// The player keeps its playlists in .ovixpl4: a 100,000-entry playlist with realistic tags is written,
// read and summarised. Budgets: write 200 ms, read 300 ms, LoadSummary 40 ms.

#include "QUD.FileFormats.OVIXPL4.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Also goes into the summary as ContentFiles and is what both reading benchmarks compare against,
// so a change here moves the data and the expected counts together.
constexpr int EntryCount = 100000;

// The list is built on the first call and shared by reference afterwards. BM_Write calls this once
// ahead of its loop to keep the building out of the timing.
const std::vector<std::unique_ptr<TQUDPlaylistItem>>& Entries()
{
    static const std::vector<std::unique_ptr<TQUDPlaylistItem>> Result = [] {
        std::vector<std::unique_ptr<TQUDPlaylistItem>> List;
        for (int I = 0; I < EntryCount; ++I) {
            std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
            // An artist spans 120 entries and an album 12, so texts repeat as in a real
            // collection: entry 250 is Artist 2, Album 20, track 11.
            const UnicodeString Artist = u"Artist " + IntToStr(I / 120);
            const UnicodeString Album = u"Album " + IntToStr(I / 12);
            Item->SetFileName(u"/home/user/Music/" + Artist + u"/" + Album + u"/" + IntToStr(I % 12 + 1) +
                              u" - Track title number " + IntToStr(I) + u".flac");
            Item->SetValue(qivTitle, u"Track title number " + IntToStr(I));
            Item->SetValue(qivArtist, Artist);
            Item->SetValue(qivAlbum, Album);
            Item->SetValue(qivGenre, I % 3 ? u"Rock" : u"Jazz");
            Item->SetValue(qivDate, IntToStr(1960 + I % 60));
            Item->SetNumberPart(qnpTrackNumber, IntToStr(I % 12 + 1));
            // Every tenth entry carries a value with a line break inside, so the format also has
            // to deal with multi-line text.
            if (I % 10 == 0) Item->SetValue(qivComment, u"Recorded live\r\nRemastered");
            Item->StreamInfo = {16, 950, 2, Cardinal(180000 + I % 120000), 44100, 0, {}};
            Item->SetFileSize(30000000 + I);
            Item->SetFileFormat(u"FLAC");
            List.push_back(std::move(Item));
        }
        return List;
    }();
    return Result;
}

// The folder is made on the first call only; create_directories accepts one left by an earlier
// run.
UnicodeString Folder()
{
    static const UnicodeString Result = [] {
        const auto Path = std::filesystem::temp_directory_path() / "ovixpl4-bench";
        std::filesystem::create_directories(Path);
        return zoIncludeTrailingPathDelimiter(UTF8ToString(Path.string()));
    }();
    return Result;
}

// Writes the complete playlist in the order summary, settings, groups with their items, then
// Commit. Both the write benchmark and the file for the reading benchmarks go through here.
void Write(const UnicodeString& AFileName)
{
    std::unique_ptr<TOVIXPL4FormatWriter> Writer(TOVIXPL4FormatWriter::Create(AFileName));
    Writer->SetBasePath(zoExtractFilePath(AFileName));
    TQUDPlaylistSummary Summary;
    Summary.Name = u"Everything";
    Summary.ContentFiles = EntryCount;
    Writer->WriteSummary(Summary);
    std::unique_ptr<TZOLIniFileSection> Settings(TZOLIniFileSection::Create(u"SETTINGS"));
    Settings->WriteInteger(u"Flags", 2047);
    Writer->WriteSettings(Settings.get());
    Integer Index = 0;
    for (const auto& Item : Entries()) {
        // The album changes every 12 entries, so a group is opened exactly where a new album
        // starts. 100,000 entries give 8,334 groups, the last with 4 items.
        if (Index % 12 == 0) Writer->WriteGroup(Item->GetValue(qivAlbum), true);
        Writer->WriteItem(Item.get(), Index++);
    }
    Writer->Commit();
}

// Writes the file once for both reading benchmarks. Its name differs from the one BM_Write
// overwrites, so the order in which benchmarks run doesn't matter.
const UnicodeString& WrittenPlaylist()
{
    static const UnicodeString Result = [] {
        const UnicodeString Name = Folder() + u"read.ovixpl4";
        Write(Name);
        return Name;
    }();
    return Result;
}

// Counts items and drops everything else, which keeps the cost of building a list out of the
// reading time.
class TCounter final : public TImplements<TZOLUnknownObject, IQUDPlaylistItemsReceiver>
{
    RTL_CLASS_INLINE(TCounter, TZOLUnknownObject)
public:
    TCounter() = default;
    void AddGroup(const UnicodeString&, bool) override {}
    void AddItem(const UnicodeString&, IQUDFileInfo*, Integer) override { ++Count; }
    Integer Count = 0;
};

void BM_Write(benchmark::State& AState)
{
    (void)Entries();
    for (auto _ : AState)
        Write(Folder() + u"write.ovixpl4");
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

void BM_Read(benchmark::State& AState)
{
    // Fetched before the loop, since the first call writes the whole file.
    const UnicodeString& Name = WrittenPlaylist();
    for (auto _ : AState) {
        TCounter Counter;
        TQUDPlaylistSummary Summary;
        std::unique_ptr<TOVIXPL4FormatReader> Reader(TOVIXPL4FormatReader::Create(Name));
        Reader->Read(&Summary, &Counter);
        // A reader that loses entries would look fast; the count turns that into a reported error.
        if (Counter.Count != EntryCount) AState.SkipWithError("entries lost");
    }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

void BM_LoadSummary(benchmark::State& AState)
{
    const UnicodeString& Name = WrittenPlaylist();
    for (auto _ : AState) {
        TQUDPlaylistSummary Summary;
        // Needs both a successful return and the count that Write stored, so an empty summary
        // can't pass.
        if (!TQUDPlaylistFormats::LoadSummary(Name, Summary) || Summary.ContentFiles != EntryCount)
            AState.SkipWithError("no summary");
    }
}
BENCHMARK(BM_LoadSummary)->Unit(benchmark::kMillisecond);

} // namespace
