// The data library's queries over 100,000 tracks of 8 fields against SQLite's in-memory database with the
// same rows: (a) CONTAINS on the title and BETWEEN on the year, (b) the same sorted by artist and then
// year descending, (c) that grouped by album. SQLite runs the same SELECT with bound parameters, an index
// on (artist, year) and a natural collation over zoLogicalCompare, so both sides order alike; grouping
// is a window over the sorted rows (groups in the order of their first row). Both sides read every field
// of every result row. Also: the parallel sort against std::stable_sort on one thread with the same
// comparator, and the first level of a grouping tree by artist.

#include "JEB.Core.Fields.h"
#include "JEB.GroupingTree.h"

#include "RTL.Conversions.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One generated library feeds both sides: a provider and its selection hand the tracks to the data
// library, and the same tracks are inserted into SQLite. MakeFilter and SqlOf express each TQuery
// in the two languages and must be changed together, or the timings compare different work. The
// library, provider, database and sort rows are built on first use and kept for the whole run. The
// two sort benchmarks start each pass from the same unsorted order. At the end, a reporter sets
// each time against its peer's.
constexpr Integer RowCount = 100000;
constexpr Integer ArtistCount = 5000;
constexpr Integer AlbumCount = 20000;
constexpr Integer TitleCount = 30000;

struct TTrack
{
    // Artist, Album and Title hold IDs into TLibrary::Texts, not texts.
    Integer ID, Artist, Album, Title, Year;
    double Duration;
    Int64 Size;
    UnicodeString FileName;
};

// Column data of the tracks; artists, albums and titles are interned texts.
struct TLibrary
{
    // The order of the three loops fixes the ID ranges: artists get 1 to 5000, albums 5001 to
    // 25000 and titles 25001 to 55000. The fixed seed makes the data the same on each run.
    TLibrary()
    {
        std::mt19937 Random(7);
        static constexpr UnicodeStringView Words[] = {u"love",  u"night", u"blue",  u"song",  u"heart",
                                                      u"dance", u"rain",  u"fire",  u"dream", u"road",
                                                      u"gold",  u"river", u"light", u"stone", u"wind"};
        // Names are drawn at random, so two artist IDs can share one text; album texts are unique.
        for (Integer I = 1; I <= ArtistCount; ++I)
            Texts.push_back(u"Artist " + IntToStr(Integer(Random() % 100000)));
        for (Integer I = 1; I <= AlbumCount; ++I)
            Texts.push_back(u"Album " + IntToStr(I));
        // There are only 15 * 15 * 50 = 11,250 possible titles for 30,000 IDs, so many IDs share a
        // text.
        for (Integer I = 1; I <= TitleCount; ++I)
            Texts.push_back(UnicodeString(Words[Random() % 15]) + u" " + UnicodeString(Words[Random() % 15]) +
                            u" " + IntToStr(Integer(Random() % 50)));
        for (Integer I = 0; I < RowCount; ++I) {
            const Integer Artist = Integer(Random() % ArtistCount) + 1;
            // The offsets move each draw into its own ID range: an album draw of 0 gives ID 5001,
            // which is Texts[5000], "Album 1". Braces evaluate left to right, so the random draws
            // keep a fixed order. Years run from 1960 to 2019.
            Tracks.push_back({I + 1, Artist, ArtistCount + Integer(Random() % AlbumCount) + 1,
                              ArtistCount + AlbumCount + Integer(Random() % TitleCount) + 1,
                              1960 + Integer(Random() % 60), double(60 + Random() % 600),
                              Int64(1000000 + Random() % 9000000),
                              u"/music/" + IntToStr(Artist) + u"/" + IntToStr(I) + u".mp3"});
        }
    }

    // Texts[ID - 1] is the text of an interned ID.
    std::vector<UnicodeString> Texts;
    std::vector<TTrack> Tracks;
};

const TLibrary& Library()
{
    static const TLibrary Instance;
    return Instance;
}

// A forward cursor over the library's tracks for one request. It returns every track whatever the
// request's conditions, so filtering is left to the data library.
class TBenchSelection : public TJEBDataSelection
{
    RTL_CLASS_INLINE(TBenchSelection, TJEBDataSelection)
public:
    explicit TBenchSelection(const TJEBFields* AFields)
    {
        // Values are asked for by their position in the request, so this table translates a
        // position into the field's index in the provider.
        for (TJEBField* Field : *AFields)
            FColumns.push_back(Field->Index());
    }

    // Only one field is a double, one an Int64 and one plain text, so these getters need no
    // position.
    double GetValueAsDouble(Integer APosition) override { return Track().Duration; }
    Int64 GetValueAsInt64(Integer APosition) override { return Track().Size; }
    Integer GetValueAsInteger(Integer APosition) override
    {
        const TTrack& T = Track();
        // The cases follow the order in which InitializeFields adds the fields; inserting a field
        // there means renumbering here.
        switch (FColumns[size_t(APosition)]) {
        case 0:
            return T.ID;
        case 1:
            return T.Artist;
        case 2:
            return T.Album;
        case 3:
            return T.Title;
        default:
            return T.Year;
        }
    }
    const Char* GetValueAsStringData(Integer, Integer& ALength) override
    {
        // The length counts characters, not bytes. The pointer refers to the library's own string,
        // which lives as long as the process.
        ALength = Integer(Track().FileName.size());
        return Track().FileName.data();
    }
    bool MoveFirst() override
    {
        // The library is never empty, so there is always a first track.
        FIndex = 0;
        return true;
    }
    // Steps first and then tests, so after a false result FIndex is one past the end and no value
    // may be read.
    bool MoveNext() override { return ++FIndex < Library().Tracks.size(); }

private:
    [[nodiscard]] const TTrack& Track() const { return Library().Tracks[FIndex]; }

    std::vector<Integer> FColumns;
    size_t FIndex = 0;
};

class TBenchProvider : public TJEBDataProvider
{
    RTL_CLASS_INLINE(TBenchProvider, TJEBDataProvider)
public:
    TBenchProvider() : FStrings(TJEBIndexedStrings::Create())
    {
        for (size_t I = 0; I < Library().Texts.size(); ++I)
            FStrings->Add(Integer(I + 1), Library().Texts[I]);
    }
    ~TBenchProvider() override { delete FStrings; }

protected:
    void InitializeFields() override
    {
        // The order here gives Artist position 1 and Year position 4, which TBenchSelection's
        // switch and StdStableSort's comparator rely on.
        AddKeyField(TJEBIntegerField::Create(u"ID"));
        AddField(TJEBIndexedStringField::Create(u"Artist", FStrings));
        AddField(TJEBIndexedStringField::Create(u"Album", FStrings));
        AddField(TJEBIndexedStringField::Create(u"Title", FStrings));
        AddField(TJEBIntegerField::Create(u"Year"));
        AddField(TJEBDurationField::Create(u"Duration"));
        AddField(TJEBFileSizeField::Create(u"Size"));
        AddField(TJEBFileNameField::Create(u"FileName"));
    }
    bool CreateDataSelection(TJEBDataRequest* ARequest,
                             std::unique_ptr<TJEBDataSelection>& ASelection) override
    {
        ASelection.reset(TBenchSelection::Create(ARequest->FetchFields()));
        return true;
    }

private:
    TJEBIndexedStrings* FStrings;
};

TBenchProvider& Provider()
{
    // Held by a pointer that is never deleted, so nothing depends on the order of destruction at
    // exit.
    static TBenchProvider* const Instance = TBenchProvider::Create();
    return *Instance;
}

// The order matters: MakeFilter tests AQuery >= qSorted, so grouping includes the sort.
enum TQuery
{
    qFilter,
    qSorted,
    qGrouped
};

std::unique_ptr<TJEBFilter> MakeFilter(TQuery AQuery)
{
    TJEBDataProvider& P = Provider();
    std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(&P));
    Filter->SetOperation(TJEBFieldFilterGroupOperation::fgoAND);
    // Contains takes a single value, so the second is an empty Variant. About 29 in 225 titles
    // have "love" as one of their two words and a third of the years match, which leaves roughly
    // 4,300 rows.
    Filter->Add(P.FindField(u"Title"), u"love", Variant(), TJEBFieldFilterOperation::ffoContains);
    Filter->Add(P.FindField(u"Year"), 1980, 1999, TJEBFieldFilterOperation::ffoBetween);
    if (AQuery >= qSorted) {
        Filter->SortBy()->Add(P.FindField(u"Artist"), TZOLSortDirection::sdAscending);
        Filter->SortBy()->Add(P.FindField(u"Year"), TZOLSortDirection::sdDescending);
    }
    if (AQuery == qGrouped) Filter->GroupBy()->Add(P.FindField(u"Album"));
    return Filter;
}

void JEB_Query(benchmark::State& AState, TQuery AQuery)
{
    // The filter and table are made once, outside the timing; clearing the table on each pass
    // keeps rows from piling up.
    const std::unique_ptr<TJEBFilter> Filter = MakeFilter(AQuery);
    const std::unique_ptr<TJEBDataTable> Table(TJEBDataTable::Create(&Provider()));
    Integer Rows = 0;
    for (auto _ : AState) {
        Table->Clear();
        Provider().FetchTable(Table.get(), Filter.get(), nullptr, nullptr);
        Rows = Table->Rows()->Count();
        benchmark::DoNotOptimize(Rows);
    }
    // The SQLite twin reports the same counter, so unequal counts reveal that the two queries have
    // drifted apart.
    AState.counters["rows"] = double(Rows);
}

// ---- SQLite ----

int NaturalCollation(void*, int ALength1, const void* AText1, int ALength2, const void* AText2)
{
    // SQLite gives the lengths in bytes and the texts without a terminator; halving turns them
    // into UTF-16 character counts, so 8 bytes are 4 characters.
    return zoLogicalCompare(static_cast<const Char*>(AText1), ALength1 / 2, static_cast<const Char*>(AText2),
                            ALength2 / 2, true);
}

void Check(int AResult, sqlite3* ADatabase)
{
    // Covers both kinds of call: setup calls return OK, while a step returns ROW or DONE on
    // success.
    if (AResult != SQLITE_OK && AResult != SQLITE_DONE && AResult != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(ADatabase));
}

sqlite3* Database()
{
    static sqlite3* const Instance = [] {
        sqlite3* Db = nullptr;
        Check(sqlite3_open(":memory:", &Db), Db);
        // A collation belongs to its connection and must be registered before the index or any
        // query names LOGICAL.
        Check(sqlite3_create_collation(Db, "LOGICAL", SQLITE_UTF16, nullptr, &NaturalCollation), Db);
        Check(
            sqlite3_exec(Db,
                         "CREATE TABLE tracks (id INTEGER PRIMARY KEY, artist TEXT, album TEXT, title TEXT, "
                         "year INTEGER, duration REAL, size INTEGER, filename TEXT)",
                         nullptr, nullptr, nullptr),
            Db);
        // One transaction covers all the inserts, which saves a commit for each of the 100,000
        // rows.
        Check(sqlite3_exec(Db, "BEGIN", nullptr, nullptr, nullptr), Db);
        sqlite3_stmt* Insert = nullptr;
        Check(sqlite3_prepare_v2(Db, "INSERT INTO tracks VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1, &Insert,
                                 nullptr),
              Db);
        const TLibrary& L = Library();
        const auto Text = [&](int AIndex, const UnicodeString& S) {
            // SQLITE_STATIC tells SQLite not to copy the text, which holds because the strings
            // belong to the static library. The size is in bytes, two for each character.
            sqlite3_bind_text16(Insert, AIndex, S.data(), int(S.size() * 2), SQLITE_STATIC);
        };
        for (const TTrack& T : L.Tracks) {
            sqlite3_bind_int(Insert, 1, T.ID);
            Text(2, L.Texts[size_t(T.Artist - 1)]);
            Text(3, L.Texts[size_t(T.Album - 1)]);
            Text(4, L.Texts[size_t(T.Title - 1)]);
            sqlite3_bind_int(Insert, 5, T.Year);
            sqlite3_bind_double(Insert, 6, T.Duration);
            sqlite3_bind_int64(Insert, 7, T.Size);
            Text(8, T.FileName);
            Check(sqlite3_step(Insert), Db);
            // A statement must be reset before new values can be bound for the next track.
            sqlite3_reset(Insert);
        }
        sqlite3_finalize(Insert);
        Check(sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr), Db);
        // Built after the rows are loaded, so the inserts don't have to maintain it. It names the
        // same collation as the queries, without which it couldn't serve their ordering.
        Check(sqlite3_exec(Db, "CREATE INDEX artist_year ON tracks (artist COLLATE LOGICAL, year)", nullptr,
                           nullptr, nullptr),
              Db);
        return Db;
    }();
    return Instance;
}

const char* SqlOf(TQuery AQuery)
{
    static constexpr const char* Where = " FROM tracks WHERE title LIKE ?1 AND year BETWEEN ?2 AND ?3";
    // The strings are static because the function returns their c_str(), and each is built from
    // those above it, so their order matters.
    static const std::string Columns = "SELECT id, artist, album, title, year, duration, size, filename";
    static const std::string Filter = Columns + Where;
    static const std::string Sorted = Filter + " ORDER BY artist COLLATE LOGICAL, year DESC";
    // The inner query numbers the rows in sorted order, and the outer one places each album at its
    // lowest number. If rows 1, 2 and 3 belong to albums X, Y and X, the lowest numbers are 1 for
    // X and 2 for Y, so the result is 1, 3, 2.
    static const std::string Grouped =
        Columns + " FROM (" + Columns +
        ", ROW_NUMBER() OVER (ORDER BY artist COLLATE LOGICAL, year DESC) AS rn" + Where +
        ") ORDER BY MIN(rn) OVER (PARTITION BY album), rn";
    return AQuery == qFilter ? Filter.c_str() : AQuery == qSorted ? Sorted.c_str() : Grouped.c_str();
}

void SQLite_Query(benchmark::State& AState, TQuery AQuery)
{
    sqlite3* Db = Database();
    sqlite3_stmt* Statement = nullptr;
    Check(sqlite3_prepare_v2(Db, SqlOf(AQuery), -1, &Statement, nullptr), Db);
    Integer Rows = 0;
    for (auto _ : AState) {
        // The previous pass ran the statement to its end; it is reset before binding again, and
        // preparing it stays outside the timing.
        sqlite3_reset(Statement);
        sqlite3_bind_text(Statement, 1, "%love%", -1, SQLITE_STATIC);
        sqlite3_bind_int(Statement, 2, 1980);
        sqlite3_bind_int(Statement, 3, 1999);
        Rows = 0;
        Int64 Sum = 0;
        while (sqlite3_step(Statement) == SQLITE_ROW) {
            ++Rows;
            // Adding the values into Sum forces each numeric column to be read, and DoNotOptimize
            // below keeps the sum alive.
            Sum += sqlite3_column_int(Statement, 0) + sqlite3_column_int(Statement, 4) +
                   sqlite3_column_int64(Statement, 6) + Int64(sqlite3_column_double(Statement, 5));
            // The four text columns are fetched as UTF-16, the form in which the data library
            // holds its strings.
            for (int Column : {1, 2, 3, 7})
                Sum += sqlite3_column_bytes16(Statement, Column) +
                       (sqlite3_column_text16(Statement, Column) != nullptr);
        }
        benchmark::DoNotOptimize(Sum);
    }
    sqlite3_finalize(Statement);
    AState.counters["rows"] = double(Rows);
}

// ---- Sorting ----

// The rows of the sorted query's order, before sorting.
struct TSortRows
{
    TSortRows() : Rows(TJEBDataTableRows::Create())
    {
        // Requests all the fields without a filter, so the sort runs over the full 100,000 rows.
        std::unique_ptr<TJEBDataRequest> Request = Provider().CreateRequest();
        Request->AddFields(Provider().Fields(), false);
        const auto Result = Provider().Execute(std::move(Request));
        // First is false for an empty result, and only then is the loop skipped; otherwise each
        // row is taken before Next moves on.
        if (Result->First()) do
                Rows->Add(Result->TakeCurrentRow());
            while (Result->Next());
        // Original remembers the fetch order as bare pointers; the rows themselves are not copied.
        for (Integer I = 0; I < Rows->Count(); ++I)
            Original.push_back(Rows->Rows(I));
    }
    ~TSortRows() { delete Rows; }

    void Restore()
    {
        // Puts each saved pointer back in its slot. Without this, each pass after the first would
        // sort rows already in order.
        for (Integer I = 0; I < Rows->Count(); ++I) {
            TJEBDataTableRow* Row = Original[size_t(I)];
            Rows->Exchange(I, Row);
        }
    }

    TJEBDataTableRows* Rows;
    std::vector<TJEBDataTableRow*> Original;
};

TSortRows& SortRows()
{
    static TSortRows* const Instance = new TSortRows;
    return *Instance;
}

void JEB_Sort(benchmark::State& AState)
{
    const std::unique_ptr<TJEBFilter> Filter = MakeFilter(qSorted);
    TSortRows& S = SortRows();
    for (auto _ : AState) {
        // Restoring the order is kept out of the measured time.
        AState.PauseTiming();
        S.Restore();
        AState.ResumeTiming();
        S.Rows->Sort(Filter->SortBy());
    }
}

void StdStableSort(benchmark::State& AState)
{
    TSortRows& S = SortRows();
    const TJEBField* Artist = Provider().FindField(u"Artist");
    const TJEBField* Year = Provider().FindField(u"Year");
    std::vector<TJEBDataTableRow*> Rows;
    for (auto _ : AState) {
        AState.PauseTiming();
        // Sorting works on a copy of the pointers, so Original stays unsorted for both benchmarks.
        Rows = S.Original;
        AState.ResumeTiming();
        std::stable_sort(Rows.begin(), Rows.end(), [&](const TJEBDataTableRow* A, const TJEBDataTableRow* B) {
            // Each row carries all the fields, so Values[1] is the artist and Values[4] the year.
            // The year's arguments are swapped to sort downwards: for A = 1990 and B = 1980 it
            // compares 1980 with 1990, gets a negative result and puts A first.
            const Integer ByArtist = Artist->Compare(A->Values[1], B->Values[1]);
            if (ByArtist != 0) return ByArtist < 0;
            return Year->Compare(B->Values[4], A->Values[4]) < 0;
        });
        benchmark::DoNotOptimize(Rows.data());
    }
}

// ---- Grouping tree ----

// The first level by artist, one node per distinct artist, as a value-by-value provider builds it.
class TArtistTreeProvider : public TJEBGroupingTreeCustomDataProvider
{
    RTL_CLASS_INLINE(TArtistTreeProvider, TJEBGroupingTreeCustomDataProvider)
public:
    using TJEBGroupingTreeCustomDataProvider::TJEBGroupingTreeCustomDataProvider;

    // Fixed answers: the benchmark populates a single level without filters, so these overrides
    // have nothing to work out.
    void BuildNodeFilter(TJEBFieldFilterGroup*, const TJEBGroupingTreeNodeValues*, bool) override {}
    bool ShowAllAtRoot() override { return false; }
    bool UsesAnyField(const TJEBFields*) override { return false; }
    bool IsEmpty() override { return false; }
    void PopulateNode(TJEBGroupingTreeNode* ANode) override
    {
        // Stored before the fetch because AddValue, called for each value, hangs its child on this
        // node.
        FNode = ANode;
        DataProvider()->FetchValues(DataProvider()->FindField(u"Artist"), nullptr, nullptr,
                                    TJEBValueCallback(this, &TArtistTreeProvider::AddValue));
    }

private:
    void AddValue(const Variant& AValue)
    {
        TJEBField* Artist = DataProvider()->FindField(u"Artist");
        TJEBGroupingTreeNode* Child = FNode->AddChild(Artist, AValue);
        // A caption the child already has is kept; otherwise the display text is made from the
        // value.
        if (Child->Caption().empty()) Child->SetCaption(Artist->GetDisplayText(AValue));
        // Marks the child as expandable without building its children, so only the first level is
        // timed.
        Child->SetHasChildrenHint(true);
        Child->SetHasOwnRows(true);
    }

    TJEBGroupingTreeNode* FNode = nullptr;
};

void JEB_TreeFirstLevel(benchmark::State& AState)
{
    const std::unique_ptr<TJEBGroupingTree> Tree(TJEBGroupingTree::Create());
    Tree->SetDataProvider(
        TInterfacePtr<IJEBGroupingTreeDataProvider>(TArtistTreeProvider::Create(&Provider())));
    Integer Nodes = 0;
    for (auto _ : AState) {
        Tree->Rebuild();
        Nodes = Tree->Children()->Count();
    }
    AState.counters["nodes"] = double(Nodes);
}

} // namespace

BENCHMARK_CAPTURE(JEB_Query, a_Filter, qFilter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SQLite_Query, a_Filter, qFilter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JEB_Query, b_Sorted, qSorted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SQLite_Query, b_Sorted, qSorted)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JEB_Query, c_Grouped, qGrouped)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SQLite_Query, c_Grouped, qGrouped)->Unit(benchmark::kMillisecond);
// Wall time is used because CPU time on the calling thread would miss the sort's other threads. It
// also adds "/real_time" to the benchmark's name, which TRatioReporter's pair has to include.
BENCHMARK(JEB_Sort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StdStableSort)->Unit(benchmark::kMillisecond);
BENCHMARK(JEB_TreeFirstLevel)->Unit(benchmark::kMillisecond);

namespace {

// The console report, then each of our figures against its peer's.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& AReports) override
    {
        // Times are kept by full name; a later run with the same name replaces the earlier one.
        for (const Run& R : AReports)
            FTimes[R.benchmark_name()] = R.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(AReports);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // The names must match the registered ones exactly, in the form function/case, or the pair
        // is silently left out.
        const std::pair<const char*, const char*> Pairs[] = {
            {"JEB_Query/a_Filter", "SQLite_Query/a_Filter"},
            {"JEB_Query/b_Sorted", "SQLite_Query/b_Sorted"},
            {"JEB_Query/c_Grouped", "SQLite_Query/c_Grouped"},
            {"JEB_Sort/real_time", "StdStableSort"},
        };
        // A command-line filter can leave out either side, so both are looked up with count first;
        // indexing alone would insert a zero. The ratio is ours over the peer's, so 0.50 means
        // half its time.
        for (const auto& [Ours, Peer] : Pairs)
            if (FTimes.count(Ours) && FTimes.count(Peer) && FTimes[Peer] > 0)
                std::printf("ratio %-22s / %-22s = %.2f\n", Ours, Peer, FTimes[Ours] / FTimes[Peer]);
    }

private:
    std::map<std::string, double> FTimes;
};

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own options out of the arguments, so it must run before the benchmarks
    // are selected.
    benchmark::Initialize(&argc, argv);
    TRatioReporter Reporter;
    // Passing the reporter replaces the default console output; its Finalize prints the ratios
    // once the last benchmark is done.
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    return 0;
}
