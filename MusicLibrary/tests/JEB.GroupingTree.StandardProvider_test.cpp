/*
 * Runs the standard provider of the grouping tree on top of a test data provider. Levels, each a
 * field with a sort direction, and a condition group are set on the tree provider; the tree then
 * asks it for child nodes, and a node can turn its position back into a filter. Fields such as
 * dates, durations and sizes are grouped by helpers into named ranges, file names into folders.
 * The clock and the first day of the week are global settings, so tests that change them must put
 * them back.
 */
#include "JEB.GroupingTree.StandardProvider.h"
#include "JEBTestProvider.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Threading.Pool.h"
#include "ZOL.Utils.Date.h"

#include "RTL.DateTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using TDir = TZOLSortDirection;

// Counts the provider's change calls, so a test can tell an ignored call from one that took
// effect.
class TTreeListener : public TImplements<TInterfacedObject, IJEBGroupingTreeDataProviderListener>
{
    RTL_CLASS_INLINE(TTreeListener, TInterfacedObject)
public:
    void DataProviderChanged() override { ++Calls; }
    Integer Calls = 0;
};

// The clock is a plain function and cannot carry a date of its own, so the date sits here. A test
// can move it after the clock is installed.
TDateTime FixedNow = 0;
TDateTime FixedClock()
{
    return FixedNow;
}

class JEBStandardProviderTest : public ::testing::Test
{
protected:
    JEBStandardProviderTest()
    {
        // The tree's interface pointer keeps the provider alive. FTreeProvider is only a raw
        // second way to it, for calls that the interface does not offer.
        FTree->SetDataProvider(TInterfacePtr<IJEBGroupingTreeDataProvider>(FTreeProvider));
        FTree->SetPackEmptyLevels(false);
    }
    // The clock is static and would outlast the fixture. Without the reset, later tests would go
    // on with the fixed date.
    ~JEBStandardProviderTest() override { TJEBGroupingTreeDateTimeRangedFieldHelper::SetClock(nullptr); }

    TJEBField* F(UnicodeStringView AName) const { return FProvider->Field(AName); }

    // The captions of ANode's children, in order.
    static std::vector<UnicodeString> Captions(TJEBGroupingTreeNode* ANode)
    {
        std::vector<UnicodeString> Result;
        for (TJEBGroupingTreeNode* Child : *ANode->GetChildren())
            Result.push_back(Child->GetDisplayText());
        return Result;
    }

    // The names of the ranges of AField's helper.
    static std::vector<UnicodeString> RangeNames(TJEBField* AField)
    {
        // No tree is passed because only the list of ranges is read and no value is added.
        const std::unique_ptr<TJEBGroupingTreeFieldHelper> Helper(
            TJEBGroupingTreeFieldHelpers::CreateHelper(AField, nullptr));
        // Not checked at run time, so this may be used only with fields whose helper is a ranged
        // one, such as Added.
        auto* Ranged = static_cast<TJEBGroupingTreeRangedFieldHelper*>(Helper.get());
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < Ranged->RangeCount(); ++I)
            Result.push_back(Ranged->Ranges(I).Name);
        return Result;
    }

    // The caption of the range that AValue falls in, or "" for none.
    UnicodeString RangeOf(TJEBField* AField, const Variant& AValue)
    {
        // Declared before the helper, so that it is destroyed after the helper that points to it.
        const std::unique_ptr<TJEBGroupingTree> Tree(TJEBGroupingTree::Create());
        const std::unique_ptr<TJEBGroupingTreeFieldHelper> Helper(
            TJEBGroupingTreeFieldHelpers::CreateHelper(AField, Tree.get()));
        // A value that falls into a range makes the node for it under the tree's root. One outside
        // all ranges, such as a negative size, adds no node, and the result is then the empty
        // text.
        Helper->AddValue(AValue);
        return Tree->Children() && Tree->Children()->Count() == 1 ? Tree->Children()->Items(0)->Caption()
                                                                  : UnicodeString();
    }

    // The order of these members matters: the tree provider is created from FProvider, and on
    // destruction the tree goes first, while the data it was built on still exists.
    std::unique_ptr<TJEBTestProvider> FProvider{TJEBTestProvider::Create()};
    TJEBGroupingTreeDataStandardProvider* FTreeProvider =
        TJEBGroupingTreeDataStandardProvider::Create(FProvider.get());
    std::unique_ptr<TJEBGroupingTree> FTree{TJEBGroupingTree::Create()};
};

} // namespace

TEST_F(JEBStandardProviderTest, LevelsConditionsAndListeners)
{
    // Held by an interface pointer for the whole test, since the provider is given only the raw
    // pointer.
    const TInterfacePtr<IJEBGroupingTreeDataProviderListener> Listener(TTreeListener::Create());
    FTreeProvider->AddListener(Listener.get());
    // A reference, not a copy, so that it follows the count while the provider calls the listener.
    auto& Calls = static_cast<TTreeListener*>(Listener.get())->Calls;
    EXPECT_TRUE(FTreeProvider->IsEmpty());
    EXPECT_TRUE(FTreeProvider->ShowAllAtRoot());
    // A null field is ignored entirely: no level is added and no listener is called.
    FTreeProvider->AddLevel(nullptr, TDir::sdAscending);
    EXPECT_EQ(FTreeProvider->LevelCount(), 0);
    EXPECT_EQ(Calls, 0);
    FTreeProvider->AddLevel(F(u"Artist"), TDir::sdDescending);
    FTreeProvider->AddLevel(F(u"Album"), TDir::sdDefault);
    EXPECT_EQ(Calls, 2);
    EXPECT_EQ(FTreeProvider->SortDirections(0), TDir::sdDescending);
    EXPECT_FALSE(FTreeProvider->IsEmpty());
    const std::unique_ptr<TJEBFields> Some(TJEBFields::Create(false));
    Some->Add(F(u"Year"));
    EXPECT_FALSE(FTreeProvider->UsesAnyField(Some.get()));
    Some->Add(F(u"Album"));
    EXPECT_TRUE(FTreeProvider->UsesAnyField(Some.get()));
    // Clearing two levels brings two calls, taking the count from 2 to 4, so listeners must cope
    // with several calls for one action.
    FTreeProvider->ClearLevels();
    EXPECT_EQ(Calls, 4);
    FTreeProvider->ConditionGroup()->Add(F(u"Year"), 1999, Variant(), TJEBFieldFilterOperation::ffoEquals);
    EXPECT_EQ(Calls, 5);
    // Conditions count as content too: the provider is not empty although its levels are gone.
    EXPECT_FALSE(FTreeProvider->IsEmpty());
    FTreeProvider->RemoveListener(Listener.get());

    // The alphabetic index goes over level 0 unless its values fall into ranges.
    const struct
    {
        UnicodeStringView Field;
        bool Indexed;
    } Cases[] = {{u"FileName", true}, {u"Artist", true}, {u"Added", false}, {u"Duration", false}, {u"Size", false}};
    // Without levels there is no field to index, and callers get null.
    EXPECT_EQ(FTreeProvider->GetAlphabeticIndexField(), nullptr);
    for (const auto& Case : Cases) {
        // Needed on each pass because AddLevel appends: the index looks at level 0, which would
        // otherwise stay the first field of the table.
        FTreeProvider->ClearLevels();
        FTreeProvider->AddLevel(F(Case.Field), TDir::sdAscending);
        EXPECT_EQ(FTreeProvider->GetAlphabeticIndexField(), Case.Indexed ? F(Case.Field) : nullptr)
            << UTF8Encode(Case.Field);
    }
}

// A limit belongs to the range above it: 59.9 seconds are under a minute, and 60.0 starts "1 - 10
// min". Sizes count 1048576 bytes to the MB, so 3145728 is exactly 3 MB and already falls into "3
// - 10 MB", one byte less into "<= 3 MB". Negative values have no range.
TEST_F(JEBStandardProviderTest, DurationsAndSizesFallIntoTheirRanges)
{
    const struct
    {
        UnicodeStringView Field;
        Variant Value;
        // The leading blanks are part of the captions and are compared as well.
        UnicodeStringView Range;
    } Cases[] = {
        {u"Duration", 0.0, u"   <  1 min"},        {u"Duration", 59.9, u"   <  1 min"},
        {u"Duration", 60.0, u" 1 - 10 min"},       {u"Duration", 1799.0, u"10 - 30 min"},
        {u"Duration", 3599.0, u"30 - 60 min"},     {u"Duration", 3600.0, u"   > 60 min"},
        {u"Duration", -1.0, u""},                  {u"Size", Int64(3145727), u"   <= 3 MB"},
        {u"Size", Int64(3145728), u" 3 - 10 MB"},  {u"Size", Int64(52428800), u"50 - 100 MB"},
        {u"Size", Int64(1) << 40, u"   > 100 MB"}, {u"Size", Int64(-5), u""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(RangeOf(F(Case.Field), Case.Value), Case.Range)
            << UTF8Encode(Case.Field) << " " << UTF8Encode(VarToStr(Case.Value));
}

TEST_F(JEBStandardProviderTest, DateRangesFollowTheClockAndTheFirstDayOfTheWeek)
{
    TJEBGroupingTreeDateTimeRangedFieldHelper::SetClock(&FixedClock);
    // Kept for the end of the test, because this setting is global and not reset by the fixture.
    const Byte FirstDay = TZOLDateUtils::GetFirstDayOfWeek();
    // Formats through the same routine with a pattern instead of a fixed text, so the expected
    // month names follow the system's language.
    const auto Month = [](Word AMonth) { return FormatDateTime(u"yyyy mmm", EncodeDate(2026, AMonth, 1)); };

    // 15 March 2026, a Sunday, in the afternoon.
    FixedNow = EncodeDate(2026, 3, 15) + 0.6;
    // The list depends on the date: after the current month come the earlier months of the year,
    // newest first, then the five years before it, and a last range for everything older.
    EXPECT_EQ(RangeNames(F(u"Added")),
              (std::vector<UnicodeString>{u"Today", u"Yerstarday", u"Week", u"Month", Month(2), Month(1), u"2025",
                                          u"2024", u"2023", u"2022", u"2021", u"..."}));
    const struct
    {
        // Whole days count, so a time later than the clock's is still "Today", but the next day is
        // in no range. Where ranges overlap, the narrower wins: 14 March is also in this month. No
        // row expects "Week", so the table holds for any first day of the week.
        TDateTime Date;
        UnicodeString Range;
    } March[] = {
        {EncodeDate(2026, 3, 15) + 0.99, u"Today"}, {EncodeDate(2026, 3, 14), u"Yerstarday"},
        {EncodeDate(2026, 3, 3), u"Month"},         {EncodeDate(2026, 2, 28) + 0.5, Month(2)},
        {EncodeDate(2021, 1, 1), u"2021"},          {EncodeDate(2020, 12, 31), u"..."},
        {EncodeDate(2026, 3, 16), u""},             {-1.0, u""},
    };
    for (const auto& Case : March)
        EXPECT_EQ(RangeOf(F(u"Added"), Case.Date), Case.Range) << UTF8Encode(FormatDateTime(u"yyyy-mm-dd", Case.Date));

    // Monday 9 March is in this week when weeks begin on Mondays; when they begin on Sundays the week
    // began today, and the Monday is only in this month.
    TZOLDateUtils::SetFirstDayOfWeek(0);
    // With 0, weeks begin on Monday, and 9 March is the first day of the week that ends on Sunday
    // the 15th, so the lower end of the range is included.
    EXPECT_EQ(RangeOf(F(u"Added"), EncodeDate(2026, 3, 9)), u"Week");
    TZOLDateUtils::SetFirstDayOfWeek(6);
    EXPECT_EQ(RangeOf(F(u"Added"), EncodeDate(2026, 3, 9)), u"Month");
    TZOLDateUtils::SetFirstDayOfWeek(FirstDay);

    // On 1 January the month is empty and the years follow at once.
    FixedNow = EncodeDate(2026, 1, 1);
    // January has no earlier months to list, so 2025 comes straight after "Month".
    EXPECT_EQ(RangeNames(F(u"Added")), (std::vector<UnicodeString>{u"Today", u"Yerstarday", u"Week", u"Month",
                                                                   u"2025", u"2024", u"2023", u"2022", u"2021",
                                                                   u"..."}));
    // This day is in 2025 as well, but the ranges are tried from the nearest on, so the day before
    // today wins across the turn of the year.
    EXPECT_EQ(RangeOf(F(u"Added"), EncodeDate(2025, 12, 31)), u"Yerstarday");
}

TEST_F(JEBStandardProviderTest, FileNamesBecomeFolderNodes)
{
    // Covers a drive, a network share and a rooted path with slashes. The two files in folder A
    // must share one node, and the name without a folder must not create one.
    for (const UnicodeStringView Name : {u"C:\\Music\\A\\x.mp3", u"C:\\Music\\B\\y.mp3", u"C:\\Music\\A\\z.mp3",
                                         u"\\\\server\\share\\x.mp3", u"/home/u/Music/x.mp3", u"loose.mp3"})
        FProvider->AddRow({{u"FileName", UnicodeString(Name)}});
    FTreeProvider->AddLevel(F(u"FileName"), TDir::sdAscending);

    EXPECT_EQ(Captions(FTree.get()), (std::vector<UnicodeString>{u"\\\\server", u"C:", u"home"}));
    TJEBGroupingTreeNode* Drive = FTree->Children()->Items(1);
    // A caption is only the last part of the path, while the value holds the path from its
    // beginning, which is what a filter needs.
    EXPECT_EQ(VarToStr(Drive->Value().Value), u"C:");
    EXPECT_EQ(Drive->PathDelimiter(), u'\\');
    EXPECT_TRUE(Drive->PathNode());
    // No file lies directly in C:, so the node exists only as a step towards the folders below it.
    EXPECT_FALSE(Drive->HasOwnRows());
    ASSERT_EQ(Captions(Drive), std::vector<UnicodeString>{u"Music"});
    TJEBGroupingTreeNode* Music = Drive->Children()->Items(0);
    EXPECT_EQ(VarToStr(Music->Value().Value), u"C:\\Music");
    EXPECT_FALSE(Music->HasOwnRows());
    EXPECT_EQ(Captions(Music), (std::vector<UnicodeString>{u"A", u"B"}));
    TJEBGroupingTreeNode* A = Music->Children()->Items(0);
    EXPECT_EQ(VarToStr(A->Value().Value), u"C:\\Music\\A");
    // Rows can belong to a folder itself, here x.mp3 and z.mp3; the files do not appear as child
    // nodes.
    EXPECT_TRUE(A->HasOwnRows());
    EXPECT_EQ(A->GetChildren()->Count(), 0);

    TJEBGroupingTreeNode* Server = FTree->Children()->Items(0);
    EXPECT_EQ(Captions(Server), std::vector<UnicodeString>{u"share"});
    TJEBGroupingTreeNode* Home = FTree->Children()->Items(2);
    // The value keeps the leading slash that the caption drops, and the delimiter is taken from
    // the path itself, so both styles can stand side by side in one tree.
    EXPECT_EQ(VarToStr(Home->Value().Value), u"/home");
    EXPECT_EQ(Home->PathDelimiter(), u'/');
    EXPECT_EQ(Captions(Home->GetChildren()->Items(0)), std::vector<UnicodeString>{u"Music"});

    // A folder node's filter: names beginning with its folder, the flag for rows directly in it.
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    A->BuildFilter(Filter.get(), true);
    // The folder name must end with its delimiter in the filter. Without it, "C:\\Music\\A" would
    // also be the beginning of "C:\\Music\\AB\\x.mp3".
    EXPECT_NE(Filter->ToString().find(u"\"C:\\Music\\A\\\""), UnicodeString::npos) << UTF8Encode(Filter->ToString());
    const std::unique_ptr<TJEBDataTableRow> In(FProvider->NewRow({{u"FileName", u"C:\\Music\\A\\x.mp3"}}));
    // Shares the whole folder prefix and is left out only because the filter was asked for rows
    // directly in the folder.
    const std::unique_ptr<TJEBDataTableRow> Below(FProvider->NewRow({{u"FileName", u"C:\\Music\\A\\b\\x.mp3"}}));
    const std::unique_ptr<TJEBDataTableRow> Other(FProvider->NewRow({{u"FileName", u"C:\\Music\\AB\\x.mp3"}}));
    EXPECT_TRUE(Filter->Match(In.get(), 0));
    EXPECT_FALSE(Filter->Match(Below.get(), 0));
    EXPECT_FALSE(Filter->Match(Other.get(), 0));
}

TEST_F(JEBStandardProviderTest, PopulationsFollowTheLevelsAndTheConditions)
{
    FProvider->Strings()->Add(1, u"Abba");
    FProvider->Strings()->Add(2, u"blur");
    FProvider->Strings()->Add(3, u"Gold");
    // The order and durations of the rows matter for the sort table below: 4000 seconds are over
    // 60 minutes, 30 under one minute, and 700 between 10 and 30 minutes.
    FProvider->AddRow({{u"Artist", 1}, {u"Album", 3}, {u"Year", 1992}, {u"Duration", 4000.0}});
    FProvider->AddRow({{u"Artist", 2}, {u"Album", 3}, {u"Year", 1995}, {u"Duration", 30.0}});
    FProvider->AddRow({{u"Artist", 1}, {u"Album", 3}, {u"Year", 1979}, {u"Duration", 700.0}});
    FTreeProvider->AddLevel(F(u"Artist"), TDir::sdDescending);
    FTreeProvider->AddLevel(F(u"Year"), TDir::sdAscending);
    EXPECT_EQ(Captions(FTree.get()), (std::vector<UnicodeString>{u"blur", u"Abba"}));
    TJEBGroupingTreeNode* Abba = FTree->Children()->Items(1);
    // The hint comes from the levels: an artist node has the Year level beneath it, a year node is
    // on the last level and has none.
    EXPECT_TRUE(Abba->HasChildrenHint());
    EXPECT_EQ(Captions(Abba), (std::vector<UnicodeString>{u"1979", u"1992"}));
    EXPECT_FALSE(Abba->Children()->Items(0)->HasChildrenHint());

    // The condition group restricts every level; the node filter is one AND group.
    FTreeProvider->ConditionGroup()->Add(F(u"Year"), 1990, Variant(), TJEBFieldFilterOperation::ffoGreaterThan);
    // Nodes are looked up again from the tree after this, since a rebuild may replace those
    // fetched before, such as Abba.
    FTree->Rebuild();
    // The condition is on Year but works together with the artist level: of Abba's two years only
    // 1992 is above 1990.
    EXPECT_EQ(Captions(FTree->Children()->Items(1)), std::vector<UnicodeString>{u"1992"});
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    FTree->Children()->Items(1)->BuildFilter(Filter.get(), false);
    // Everything goes into a single AND group, one item for the node's artist and one for the
    // conditions. The caller's filter joins by OR, so loose items would match too many rows.
    ASSERT_EQ(Filter->Count(), 1);
    auto* And = static_cast<TJEBFieldFilterGroup*>(Filter->Items(0));
    EXPECT_EQ(And->Operation(), TJEBFieldFilterGroupOperation::fgoAND);
    EXPECT_EQ(And->Count(), 2);
    // Nothing at the root without conditions.
    FTreeProvider->ConditionGroup()->Clear();
    // Emptied first, so that the count below shows only what the root adds.
    Filter->Clear();
    FTree->BuildFilter(Filter.get(), false);
    EXPECT_EQ(Filter->Count(), 0);

    // Ranged levels sort in range order, descending reverses it; sdDefault keeps the order of arrival.
    const struct
    {
        // Ranges sort by their place in the list and not by caption. The rows arrive as 4000, 30
        // and 700 seconds, which is the order sdDefault keeps.
        UnicodeStringView Field;
        TDir Direction;
        std::vector<UnicodeString> Expected;
    } Sorts[] = {
        {u"Duration", TDir::sdAscending, {u"   <  1 min", u"10 - 30 min", u"   > 60 min"}},
        {u"Duration", TDir::sdDescending, {u"   > 60 min", u"10 - 30 min", u"   <  1 min"}},
        {u"Duration", TDir::sdDefault, {u"   > 60 min", u"   <  1 min", u"10 - 30 min"}},
        {u"Year", TDir::sdDescending, {u"1995", u"1992", u"1979"}},
    };
    for (const auto& Sort : Sorts) {
        // Without this the new level would go beneath the previous one, and the root would still
        // show the old field.
        FTreeProvider->ClearLevels();
        FTreeProvider->AddLevel(F(Sort.Field), Sort.Direction);
        FTree->Rebuild();
        EXPECT_EQ(Captions(FTree.get()), Sort.Expected) << UTF8Encode(Sort.Field) << int(Sort.Direction);
    }
}

namespace {

// Populates a tree from inside a task that is already canceled. The tree gets no hint of this from
// the caller; the population has to find out through the running task.
class TPopulateCanceledTask : public TZOLTask
{
    RTL_CLASS_INLINE(TPopulateCanceledTask, TZOLTask)
public:
    explicit TPopulateCanceledTask(TJEBGroupingTree* ATree) : FTree(ATree) {}
    void Execute() override
    {
        // Must come before the rebuild, so that the population meets the cancellation from its
        // start and the result does not depend on timing.
        Cancel();
        FTree->Rebuild();
    }

private:
    TJEBGroupingTree* FTree;
};

} // namespace

TEST_F(JEBStandardProviderTest, ACanceledTaskStopsThePopulation)
{
    FProvider->Generate(200, 5);
    FTreeProvider->AddLevel(F(u"Year"), TDir::sdAscending);
    // Waiting here keeps the tree from being used by two threads at once. WaitFor also returns
    // true for a task that canceled itself.
    EXPECT_TRUE(TaskDispatcher().WaitFor(TaskDispatcher().Run(TPopulateCanceledTask::Create(FTree.get()))));
    EXPECT_EQ(FTree->Children()->Count(), 0);
    // The same call outside the task fills the tree, which shows that the empty result came from
    // the cancellation and not from the data.
    FTree->Rebuild();
    EXPECT_GT(FTree->Children()->Count(), 10);
}

TEST_F(JEBStandardProviderTest, TheConfigurationRoundTrips)
{
    // With neither levels nor conditions, nothing is written beneath the node.
    const std::unique_ptr<TZOLXMLDocument> Empty(TZOLXMLDocument::Create());
    FTreeProvider->ConfigSave(Empty->Add(u"provider"));
    EXPECT_EQ(Empty->Nodes(0)->Count(), 0);

    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Fields = Document->Add(u"provider")->Add(u"fields");
    const auto AddField = [&](UnicodeStringView AName, UnicodeStringView ADirection) {
        TZOLXMLNode* Field = Fields->Add(u"field");
        Field->SetNodeValue(AName);
        // An empty direction leaves the attribute out altogether, which is a different case from
        // one with an unknown text.
        if (!ADirection.empty()) Field->Attributes()->SetValue(u"sortDirection", ADirection);
    };
    // Of the entries built here four become levels: Artist, Year, Decade and Album. Dropped are
    // the unknown field, the calculated field without an expression, and Genre. The lower-case
    // "descending" is not recognized, and like a missing direction it reads as ascending.
    AddField(u"Artist", u"Descending");
    AddField(u"Unknown", u"Default");
    AddField(u"Year", u"descending");
    TZOLXMLNode* Calc = Fields->Add(u"calcField");
    Calc->Attributes()->SetValue(u"name", u"Decade");
    Calc->Attributes()->SetValue(u"expression", u"%field(0)s");
    Calc->Attributes()->SetValue(u"sortDirection", u"Default");
    Calc->Add(u"field")->SetNodeValue(u"Year");
    Fields->Add(u"calcField")->Attributes()->SetValue(u"name", u"NoExpression");
    AddField(u"Album", u"");
    // Genre exists in the provider, but with its flags cleared it is not accepted as a level.
    F(u"Genre")->SetFlags(0);
    AddField(u"Genre", u"Ascending");
    FTreeProvider->ConditionGroup()->Add(F(u"Year"), 1990, Variant(), TJEBFieldFilterOperation::ffoGreaterThan);
    // The provider's own group serves to write the filter part of the document. It is cleared
    // right after, so conditions found after the load can only come from the XML.
    FTreeProvider->ConditionGroup()->ConfigSave(Document->Nodes(0)->Add(u"filter"));
    FTreeProvider->ConditionGroup()->Clear();

    FTreeProvider->ConfigLoad(Document->Nodes(0));
    ASSERT_EQ(FTreeProvider->LevelCount(), 4);
    EXPECT_EQ(FTreeProvider->Levels(0), F(u"Artist"));
    EXPECT_EQ(FTreeProvider->SortDirections(0), TDir::sdDescending);
    // A skipped entry leaves no gap: Year follows Artist directly although the unknown field stood
    // between them.
    EXPECT_EQ(FTreeProvider->Levels(1), F(u"Year"));
    EXPECT_EQ(FTreeProvider->SortDirections(1), TDir::sdAscending);
    EXPECT_EQ(FTreeProvider->Levels(2)->Name(), u"Decade");
    EXPECT_EQ(FTreeProvider->SortDirections(2), TDir::sdDefault);
    EXPECT_EQ(FTreeProvider->SortDirections(3), TDir::sdAscending);
    EXPECT_FALSE(FTreeProvider->ConditionGroup()->IsEmpty());

    const std::unique_ptr<TZOLXMLDocument> Saved(TZOLXMLDocument::Create());
    FTreeProvider->ConfigSave(Saved->Add(u"provider"));
    auto* Again = TJEBGroupingTreeDataStandardProvider::Create(FProvider.get());
    // No tree holds this second provider, so this pointer is what keeps it alive until the test
    // ends.
    const TInterfacePtr<IJEBGroupingTreeDataProvider> HoldAgain(Again);
    Again->ConfigLoad(Saved->Nodes(0));
    const std::unique_ptr<TZOLXMLDocument> SavedAgain(TZOLXMLDocument::Create());
    Again->ConfigSave(SavedAgain->Add(u"provider"));
    // Compares two saved texts and not the handmade document, which still has the dropped entries
    // and the unknown direction.
    EXPECT_EQ(Saved->ToString(), SavedAgain->ToString());
    // The calculated field has to be saved as such and at its place among the levels, since the
    // order of the elements is the order of the levels.
    EXPECT_EQ(Saved->Nodes(0)->FindNode(u"fields")->Nodes(2)->NodeName(), UnicodeStringView(u"calcField"));
    EXPECT_EQ(Again->ConditionGroup()->ToString(), FTreeProvider->ConditionGroup()->ToString());
}
