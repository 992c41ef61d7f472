/*
 * Tests the data controller against a storage of 2000 generated tracks and a listener that writes
 * controller callbacks down as text. The fixture builds the storage, then a controller on it, then
 * registers the listener; a test calls the controller, lets its work finish and compares the log,
 * the result table and the pending flags. Time is virtual, so a delay passes when a test moves the
 * clock. Tests that count callbacks start from a loaded controller and an emptied log, or entries
 * of the first build would be counted too.
 */
#include "JEB.UI.DataController.h"
#include "JEBTestProvider.h"

#include "TestLoop.h"
#include "UI.Timers.h"

#include "ZOL.FileFormats.XML.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tracks by 20 artists, grouped by artist (built in) and by duration.
class TControllerStorage : public TJEBDataStorage
{
    RTL_CLASS_INLINE(TControllerStorage, TJEBDataStorage)
public:
    using TJEBDataStorage::TJEBDataStorage;

    // The undo test navigates by Genre and expects a preset of that name, which
    // CreateBuiltInPresets does not add, so presets have to be available on demand here.
    Cardinal GetFeatures() const override { return jebsfBookmarks | jebsfPresetOnDemand | jebsfGroupSettings; }
    Integer UpdateRows(TJEBDataTable*, const Variant&, const TJEBFields*) override
    {
        // Counted apart from the answer, so a test can tell that the storage was asked even when
        // the answer is 0 and a full fetch follows.
        ++UpdateRowsCalls;
        return UpdateRowsAnswer;
    }
    // The cast holds because CreateDataProvider makes a TJEBTestProvider; another provider type
    // there would break it without a compile error.
    TJEBTestProvider* Provider() const { return static_cast<TJEBTestProvider*>(DataProvider()); }
    TJEBField* F(UnicodeStringView AName) const { return Provider()->Field(AName); }

    Integer UpdateRowsAnswer = 0;
    Integer UpdateRowsCalls = 0;

protected:
    TJEBDataProvider* CreateDataProvider() override
    {
        TJEBTestProvider* Result = TJEBTestProvider::Create();
        // The expectations of 2000 rows and 20 top nodes rest on these two numbers.
        Result->Generate(2000, 20);
        // Both uses of Genre need its flags: the column filter test asks for a filter by values on
        // it, and the undo test groups by it.
        Result->Field(u"Genre")->SetFlags(jebffGroupable | jebffFilterByValues);
        return Result;
    }
    void CreateBuiltInPresets() override
    {
        // The order matters: tests start on the first preset without choosing it, and take the
        // second one by its index as "Durations".
        GroupingTreePresets()->AddStandard({F(u"Artist")}, u"Artists", jebgpfBuiltIn);
        GroupingTreePresets()->AddStandard({F(u"Duration")}, u"Durations", jebgpfBuiltIn);
    }
};

// Every call of every controller interface, as a line of text.
class TControllerListener
    : public TImplements<TInterfacedObject, IJEBDataControllerAlphabeticIndexListener,
                         IJEBDataControllerGroupingDataListener, IJEBDataControllerFetchDataForGroupingTreeListener,
                         IJEBDataControllerFetchDataForTableListener, IJEBDataControllerTableDataUser,
                         IJEBDataControllerTableSmartRefresh, IJEBDataControllerStructureChangeListener>
{
    RTL_CLASS_INLINE(TControllerListener, TInterfacedObject)
public:
    void AlphabeticIndexChanged() override { Log.push_back("letters"); }
    void GroupingDataChanged() override { Log.push_back("grouping"); }
    void GroupingFilterChanged(TJEBGroupingTreeNode*, bool ASame) override
    {
        Log.push_back(ASame ? "filter same" : "filter");
    }
    void FetchGroupingTreeStarted() override { Log.push_back("tree"); }
    void FetchGroupingTreeFinished(bool ACanceled) override { Log.push_back(ACanceled ? "tree canceled" : "tree done"); }
    void FetchDataStarted(bool APartial) override
    {
        Log.push_back(APartial ? "data partial" : "data");
        // Rises on a start and falls on a finish, so MostRunning goes above 1 if two fetches ever
        // overlap, even when they have ended by the time a test looks.
        if (++Running > MostRunning) MostRunning = Running;
    }
    void FetchDataRows(Integer, Integer) override { Log.push_back("rows"); }
    void FetchDataFinished(bool ACanceled) override
    {
        --Running;
        Log.push_back(ACanceled ? "data canceled" : "data done");
    }
    // Tests read the Artist value out of result rows by field index, so the listener has to ask
    // for that field.
    void GetRequiredFields(TJEBFields* AFields) override
    {
        for (TJEBField* Field : Required)
            AFields->Add(Field);
    }
    void SmartRefresh(const TJEBFields*, const Variant&) override { Log.push_back("smart"); }
    void StructureChanged() override { Log.push_back("structure"); }

    // Compares whole entries, so "data" counts full fetches that started, and neither "data done"
    // nor "data partial".
    [[nodiscard]] Integer CountOf(const std::string& AEntry) const
    {
        return Integer(std::count(Log.begin(), Log.end(), AEntry));
    }

    std::vector<std::string> Log;
    std::vector<TJEBField*> Required;
    Integer Running = 0;
    Integer MostRunning = 0;
};

class JEBDataControllerTest : public ::testing::Test
{
protected:
    JEBDataControllerTest()
    {
        // The member initialisers have run before this body, so the storage, the controller and
        // the listener already exist and can be used here.
        UseVirtualTimerClock(true);
        // Filled before the listener is added, so that it names both fields from the first time it
        // is asked.
        Heard()->Required = {F(u"Artist"), F(u"Title")};
        // One registration is enough for all its interfaces: the refresh test finds tree, letter
        // and grouping entries in the same log.
        FController->AddListener(static_cast<IJEBDataControllerTableDataUser*>(Heard()));
    }
    ~JEBDataControllerTest() override
    {
        // Freed by hand while the clock is still virtual and the listener's reference is still
        // held; left to the members, it would happen after the clock was switched back.
        FController.reset();
        UseVirtualTimerClock(false);
    }

    TControllerListener* Heard() const { return FHeard; }
    TJEBField* F(UnicodeStringView AName) const { return FStorage->F(AName); }
    // Until no task runs and nothing waits but the timer.
    void Settle()
    {
        // A failed ASSERT returns from this helper only: the test is marked as failed but runs on.
        // The clock does not move here, so a delayed change stays delayed.
        ASSERT_TRUE(PumpUntil([&] { return !FController->IsFetchingGroupingTree() && !FController->IsFetchingData(); }));
        PumpMessages();
    }
    void Wait(Cardinal AMs)
    {
        // Relative to the current virtual time, so waits add up: 200 and then 290 leave the clock
        // 490 ms further.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + AMs);
        PumpMessages();
    }
    // The controller rebuilt and fetched, with the log emptied.
    void Loaded()
    {
        FController->Refresh();
        Settle();
        Heard()->Log.clear();
    }
    [[nodiscard]] Integer Rows() const { return FController->ResultTable()->Rows()->Count(); }
    // The caller owns the result. A Null key stands for a change not tied to one record, and then
    // the storage is not asked to update rows.
    [[nodiscard]] TJEBDataChanges* Changes(TJEBField* AField, const Variant& AKey) const
    {
        TJEBDataChanges* Result = TJEBDataChanges::Create();
        Result->Fields()->Add(AField);
        Result->SetKey(AKey);
        return Result;
    }

    // Members are built in this order, which must stay: the controller takes the storage's
    // pointer, and FListener is made from FHeard.
    std::unique_ptr<TControllerStorage> FStorage{TControllerStorage::Create(nullptr)};
    std::unique_ptr<TJEBDataController> FController{TJEBDataController::Create(FStorage.get())};
    TControllerListener* FHeard = TControllerListener::Create();
    // Holds the reference that keeps the listener alive, while FHeard gives access to its log. The
    // cast picks one of the several interfaces the class inherits.
    TInterfacePtr<IInterface> FListener{static_cast<IJEBDataControllerTableDataUser*>(FHeard)};
};

} // namespace

TEST_F(JEBDataControllerTest, ARefreshBuildsTheTreeThenFetchesTheTable)
{
    FController->Refresh();
    Settle();
    // The first filter counts as the same (no path, no letter) but is applied, as data is pending.
    EXPECT_EQ(Heard()->Log, (std::vector<std::string>{"tree", "letters", "grouping", "tree done", "filter same", "data",
                                                      "rows", "data done"}));
    EXPECT_EQ(FController->GroupingTree()->Children()->Count(), 20);
    EXPECT_EQ(Rows(), 2000);
    EXPECT_EQ(FController->Pending(), 0);
    EXPECT_TRUE(FController->CanUseTableViewMode(TJEBTableViewMode::tvmGroupDetails));
    EXPECT_FALSE(FController->CanUseTableViewMode(TJEBTableViewMode::tvmAlbumRows));

    // A node's rows only; the same node again does nothing.
    TJEBGroupingTreeNode* Node = FController->GroupingTree()->Children()->Items(3);
    // The second argument says whether the rows of the node's children are left out; false
    // includes them.
    FController->SetGroupingFilter(Node, false);
    Settle();
    const Integer Artist = Node->Value().Value.AsInteger();
    // Without this check the loop below would pass on an empty table.
    ASSERT_GT(Rows(), 0);
    EXPECT_LT(Rows(), 2000);
    for (Integer I = 0; I < Rows(); ++I)
        ASSERT_EQ(FController->ResultTable()->Rows()->Rows(I)->Values[size_t(F(u"Artist")->Index())].AsInteger(),
                  Artist);
    // Emptied after the first filter, so an empty log proves that the repeated call reports
    // nothing, not even "filter same".
    Heard()->Log.clear();
    FController->SetGroupingFilter(Node, false);
    EXPECT_TRUE(Heard()->Log.empty());
    // A partial fetch of a complete table does nothing.
    FController->FetchData(true);
    EXPECT_FALSE(FController->IsFetchingData());
    EXPECT_TRUE(Heard()->Log.empty());
}

TEST_F(JEBDataControllerTest, ChangesWithin500MillisecondsGiveOneFetch)
{
    Loaded();
    const std::unique_ptr<TJEBDataChanges> Title(Changes(F(u"Title"), Null()));
    // The changes fall at 0, 200 and 400 ms, and the clock stands at 600 after the loop. A delay
    // counted from the first change would have ended at 500, so the zero count shows that each
    // change starts it anew.
    for (Integer I = 0; I < 3; ++I) {
        FController->Storage()->DataChanged(Title.get());
        Wait(200);
    }
    EXPECT_EQ(Heard()->CountOf("data"), 0);
    // 600 + 290 = 890 ms, which is 490 after the last change and still too early.
    Wait(290);
    EXPECT_EQ(Heard()->CountOf("data"), 0);
    // 910 ms, 510 after the last change, so the one fetch for all three is due.
    Wait(20);
    Settle();
    EXPECT_EQ(Heard()->CountOf("data"), 1);
    // The tracks are grouped by artist, so a changed title leaves the tree as it is.
    EXPECT_EQ(Heard()->CountOf("tree"), 0);

    // A grouped field rebuilds the tree, then refetches.
    Heard()->Log.clear();
    const std::unique_ptr<TJEBDataChanges> Artist(Changes(F(u"Artist"), 5));
    FController->Storage()->DataChanged(Artist.get());
    Wait(510);
    Settle();
    // Stops the test here if the log is too short, as front and back of an empty vector are
    // undefined.
    ASSERT_GE(Heard()->Log.size(), 2u);
    EXPECT_EQ(Heard()->Log.front(), "tree");
    EXPECT_EQ(Heard()->Log.back(), "data done");
}

TEST_F(JEBDataControllerTest, AChangedRecordAsksTheStorageFirst)
{
    Loaded();
    const std::unique_ptr<TJEBDataChanges> Title(Changes(F(u"Title"), 7));
    // Answer 1 leads to no further work, 2 to a smart refresh of the listeners without a fetch,
    // and 0 to one full fetch.
    const struct
    {
        Integer Answer;
        Integer Fetches;
        Integer SmartRefreshes;
    } Cases[] = {{1, 0, 0}, {2, 0, 1}, {0, 1, 0}};
    for (const auto& Case : Cases) {
        Heard()->Log.clear();
        FStorage->UpdateRowsAnswer = Case.Answer;
        FController->Storage()->DataChanged(Title.get());
        Wait(510);
        Settle();
        EXPECT_EQ(Heard()->CountOf("data"), Case.Fetches) << Case.Answer;
        EXPECT_EQ(Heard()->CountOf("smart"), Case.SmartRefreshes) << Case.Answer;
    }
    EXPECT_EQ(FStorage->UpdateRowsCalls, 3);
    // Without a key the storage is not asked.
    const std::unique_ptr<TJEBDataChanges> NoKey(Changes(F(u"Title"), Null()));
    FController->Storage()->DataChanged(NoKey.get());
    EXPECT_EQ(FStorage->UpdateRowsCalls, 3);
}

TEST_F(JEBDataControllerTest, LettersAndColumnFilters)
{
    Loaded();
    // A column filter on the genre, which no generated track has.
    TJEBFieldFilterByArray* Genre = FController->ColumnFilter(F(u"Genre"));
    ASSERT_NE(Genre, nullptr);
    Genre->Values()->Add(u"Pop");
    EXPECT_TRUE(FController->IsColumnFiltered(F(u"Genre")));
    // The value was added to the filter's own list, so the test asks for the fetch itself.
    // ResetColumnFilters below needs no such call.
    FController->FetchData(false);
    Settle();
    EXPECT_EQ(Rows(), 0);
    FController->ResetColumnFilters();
    Settle();
    EXPECT_EQ(Rows(), 2000);
    EXPECT_FALSE(FController->HasColumnFilters());

    // The duration preset has no alphabetic index: a letter is only stored.
    FController->SetGroupingTreePreset(FStorage->GroupingTreePresets()->Items(1));
    Settle();
    Heard()->Log.clear();
    FController->SetAlphabeticIndexChar(u'A');
    EXPECT_EQ(FController->AlphabeticIndexChar(), u'A');
    // No pending flag and no callback: with a preset that lacks an index field, the letter must
    // not start a fetch.
    EXPECT_EQ(FController->Pending(), 0);
    EXPECT_TRUE(Heard()->Log.empty());
    EXPECT_EQ(FController->GroupingTreePreset()->Name(), u"Durations");
    EXPECT_EQ(FController->AlphabeticIndexField(), nullptr);

    // The search string refetches once per change.
    FController->SetSearchString(u"love");
    // The same string again must start nothing. The log was empty up to here, so the count of one
    // below belongs to the first call.
    FController->SetSearchString(u"love");
    Settle();
    EXPECT_EQ(Heard()->CountOf("data"), 1);
    EXPECT_GT(Rows(), 0);
    EXPECT_LT(Rows(), 2000);
}

TEST_F(JEBDataControllerTest, SixNavigationsLeaveFiveUndos)
{
    Loaded();
    TJEBField* Artist = F(u"Artist");
    for (Integer I = 1; I <= 6; ++I) {
        FController->NavigateTo(Artist, I);
        // Each navigation is finished before the next begins, so that six separate steps reach the
        // history.
        Settle();
    }
    EXPECT_EQ(FController->History()->UndoStack()->Count(), 5);
    const UnicodeString Sixth = FController->GroupingFilterPath();
    FController->History()->Undo();
    Settle();
    EXPECT_NE(FController->GroupingFilterPath(), Sixth);
    // Undo from artist 6 returns to artist 5. The expected path is taken from the tree, so the
    // test does not depend on how a node's text is built.
    EXPECT_EQ(FController->GroupingFilterPath(), FController->GroupingTree()->FindNode(Artist, 5)->ToString());
    // The history goes backwards only; asking for a redo raises.
    EXPECT_THROW(FController->History()->Redo(), ENotSupportedException);

    // Navigating by another field switches the preset; undo goes back to the old one.
    const UnicodeString Before = FController->GroupingFilterPath();
    // No generated track has this genre, yet the preset must switch.
    FController->NavigateTo(F(u"Genre"), u"Pop");
    Settle();
    EXPECT_EQ(FController->GroupingTreePreset()->Name(), u"Genre");
    FController->History()->Undo();
    Settle();
    EXPECT_EQ(FController->GroupingTreePreset()->Name(), u"Artists");
    EXPECT_EQ(FController->GroupingFilterPath(), Before);
}

TEST_F(JEBDataControllerTest, TheStateRoundTrips)
{
    // Numbers outside the known modes and text that is no number give the default. Each default
    // case follows another mode, so a load that merely kept the old value would fail: "abc" has to
    // replace the album rows set by "7".
    const struct
    {
        const char16_t* Mode;
        TJEBTableViewMode Expected;
    } Modes[] = {{u"7", TJEBTableViewMode::tvmAlbumRows},
                 {u"abc", TJEBTableViewMode::tvmDefault},
                 {u"1", TJEBTableViewMode::tvmGroupDetails},
                 {u"-2", TJEBTableViewMode::tvmDefault}};
    for (const auto& Case : Modes) {
        const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        TZOLXMLNode* Root = Document->Add(u"state");
        Root->Add(u"tableView")->Attributes()->SetValue(u"mode", Case.Mode);
        FController->ConfigLoad(Root);
        EXPECT_EQ(FController->TableViewMode(), Case.Expected) << UTF8Encode(UnicodeString(Case.Mode));
    }
    for (const auto& [Text, Packed] : {std::pair{u"0", false}, std::pair{u"false", false}, std::pair{u"", true}}) {
        // Set to the opposite first, so the expected value can only come from the load.
        FController->SetPackEmptyLevels(!Packed);
        const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        TZOLXMLNode* Tree = Document->Add(u"state")->Add(u"groupingTree");
        // The empty text stands for a missing attribute, which loads as true.
        if (*Text) Tree->Attributes()->SetValue(u"packEmptyLevels", Text);
        FController->ConfigLoad(Document->Nodes(0));
        EXPECT_EQ(FController->PackEmptyLevels(), Packed) << UTF8Encode(UnicodeString(Text));
    }
    Settle();

    // Bookmarks, the letter, the path and the flag.
    Loaded();
    TMemoryStream* Mark = TMemoryStream::Create();
    Mark->Write("\x01\x02", 2);
    FController->Bookmarks()->Add(u"tree", Mark);
    FController->SetGroupingFilter(FController->GroupingTree()->Children()->Items(2), true);
    Settle();
    const UnicodeString Path = FController->GroupingFilterPath();
    const Integer Selected = Rows();
    const std::unique_ptr<TZOLXMLDocument> Saved(TZOLXMLDocument::Create());
    FController->ConfigSave(Saved->Add(u"state"));
    TZOLXMLNode* Marks = Saved->Nodes(0)->FindNode(u"bookmarks");
    ASSERT_NE(Marks, nullptr);
    EXPECT_EQ(Marks->Attributes()->GetValue(u"groupingFilterExcludeChildren"), u"1");
    // The two bytes 01 and 02 are stored as hexadecimal text.
    EXPECT_EQ(Marks->Nodes(0)->NodeValue().View(), u"0102");
    // An item that is not hexadecimal has to be skipped on load, hence the bookmark count of 1
    // below.
    Marks->Add(u"item")->SetNodeValue(u"zz");

    const std::unique_ptr<TJEBDataController> Other(TJEBDataController::Create(FStorage.get()));
    Other->AddListener(static_cast<IJEBDataControllerTableDataUser*>(Heard()));
    Other->ApplyConfig(Saved->Nodes(0));
    // Unlike Settle, this also waits for the pending flags to clear, so the path and the rows are
    // read after every requested step is done.
    ASSERT_TRUE(PumpUntil([&] { return !Other->IsFetchingGroupingTree() && !Other->IsFetchingData() && Other->Pending() == 0; }));
    EXPECT_EQ(Other->GroupingFilterPath(), Path);
    EXPECT_TRUE(Other->ExcludeChildren());
    EXPECT_EQ(Other->Bookmarks()->Count(), 1);
    ASSERT_NE(Other->Bookmarks()->Find(u"tree"), nullptr);
    EXPECT_EQ(Other->Bookmarks()->Find(u"tree")->GetSize(), 2);
    EXPECT_EQ(Other->ResultTable()->Rows()->Count(), Selected);
}

TEST_F(JEBDataControllerTest, AFilterThatRaisesEndsTheFetchAsCanceled)
{
    Loaded();
    // The text cannot be compared with a year, so the error arises while the fetch runs. It must
    // reach the listener as a canceled fetch and not escape.
    FController->GroupingFilter()->Add(F(u"Year"), u"not a year", Variant(), TJEBFieldFilterOperation::ffoLessThan);
    FController->FetchData(false);
    Settle();
    EXPECT_EQ(Heard()->Log.back(), "data canceled");
    // The data flag stays set, as the table is still out of date. Other flags are masked out.
    EXPECT_EQ(FController->Pending() & jebdcpData, jebdcpData);
}

// Run under the tsan preset too.
TEST_F(JEBDataControllerTest, ABurstOfFilterChangesFetchesTheLastOne)
{
    Loaded();
    // Kept through the whole burst, which works because changing the filter does not rebuild the
    // tree.
    TJEBGroupingTreeNodes* Artists = FController->GroupingTree()->Children();
    for (Integer I = 0; I < 200; ++I) {
        FController->SetGroupingFilter(Artists->Items(I % Artists->Count()), false);
        // Pumping on every seventh step only makes some changes arrive while a fetch is under way
        // and others right after its messages were handled.
        if (I % 7 == 0) PumpMessages();
        ASSERT_LE(Heard()->Running, 1);
    }
    Settle();
    EXPECT_EQ(Heard()->MostRunning, 1);
    EXPECT_EQ(Heard()->Running, 0);
    EXPECT_EQ(Heard()->Log.back(), "data done");
    // The last step used index 199, and 199 % 20 = 19, so the rows must belong to the last artist.
    const Integer Last = Artists->Items(199 % Artists->Count())->Value().Value.AsInteger();
    ASSERT_GT(Rows(), 0);
    for (Integer I = 0; I < Rows(); ++I)
        ASSERT_EQ(FController->ResultTable()->Rows()->Rows(I)->Values[size_t(F(u"Artist")->Index())].AsInteger(),
                  Last);
    // Freed while a fetch runs, and while one cancelled without waiting still runs.
    FController->SetGroupingFilter(Artists->Items(0), false);
    FController.reset();
    FController.reset(TJEBDataController::Create(FStorage.get()));
    FController->AddListener(static_cast<IJEBDataControllerTableDataUser*>(Heard()));
    FController->FetchData(false);
    FController->CancelDataFetch(false);
    FController.reset();
}
