/*
 * Sorts and groups the nodes of a tree list and compares the outcome as text. Each test starts
 * with two columns, adds rows below the root node, and then sorts by columns, by clicks or through
 * an OnCompare handler. Larger sets of random but repeatable rows serve to compare the
 * single-threaded, multithreaded and handler-driven sorts with each other. Further tests raise
 * exceptions in the middle of a sort and check that the nodes are still there afterwards.
 */
#include "TreeListTest.h"

#include "ZOL.UI.TreeList.Sorting.h"

#include <atomic>
#include <random>
#include <set>
#include <thread>

namespace {

// A node class that computes its values, so that the sorter cannot read them in place; with Fail set,
// reading the value "13" raises.
class TComputedNode final : public TZOLTreeListStringNode
{
    RTL_CLASS_INLINE(TComputedNode, TZOLTreeListStringNode)
public:
    using TZOLTreeListStringNode::TZOLTreeListStringNode;
    // One switch for all nodes of the class, atomic because a sort may read values on worker
    // threads. It outlives the test that sets it, so that test has to switch it off again.
    static inline std::atomic<bool> Fail{false};
    UnicodeString GetValue(Integer AIndex) const override
    {
        UnicodeString Value = TZOLTreeListStringNode::GetValue(AIndex);
        if (Fail && Value == u"13") throw EConvertError(u"bad value");
        return Value;
    }
    const UnicodeString* PeekValue(Integer) const override { return nullptr; }
};

class TTreeListSorting : public TTreeListTest
{
protected:
    void SetUp() override
    {
        // Runs first, since the columns are added to the engine that comes from the base class.
        TTreeListTest::SetUp();
        Engine->Columns()->Add(u"Name");
        Engine->Columns()->Add(u"Value");
    }
    TZOLTreeListColumn* Column(Integer AIndex) { return Engine->Columns()->Items(AIndex); }
    // Empties the tree before it sets the handler, so that no node of the former class remains
    // among the computed ones. Pointers to earlier nodes are invalid after this call.
    void UseComputedNodes()
    {
        Engine->DeleteAll();
        Engine->SetOnGetNodeClass(On<TZOLTreeListGetNodeClassEvent>(
            [](TObject*, TZOLTreeListNodeClass& Class) { Class = ClassOf<TComputedNode>(); }));
    }
    TZOLTreeListNode* AddRow(const char16_t* AName, const char16_t* AValue)
    {
        return Engine->GetRootNode()->AddChildValues({AName, AValue});
    }
    // The top-level nodes as "name:value".
    [[nodiscard]] std::string Order() const
    {
        std::string Text;
        // Reads the root's child list, not the visible rows, so group rows and deeper nodes do not
        // show. The list may be null, and the text is then empty.
        TZOLTreeListNodeList* Children = Engine->GetRootNode()->Children();
        for (Integer I = 0; Children && I < Children->Count(); ++I)
            Text += (I ? " " : "") + UTF8Encode(Children->Items(I)->GetValue(0)) + ":" +
                    UTF8Encode(Children->Items(I)->GetValue(1));
        return Text;
    }
};

// One run: the values in the order they are added, and the first column after an ascending sort,
// joined by spaces.
struct TCompareModeCase
{
    TZOLTreeListCompareMode Mode;
    std::vector<const char16_t*> Values;
    std::string Expected;
};

TEST_F(TTreeListSorting, EveryCompareModeOrdersItsWay)
{
    // Smart mode compares runs of digits as numbers and passes over case, so 1, 9, 10 come in that
    // order; string mode goes character by character and puts "file10" before "file9", as '1' is
    // less than '9'. In integer mode 99999999999 does not fit an Integer and counts as 0, hence
    // its place between "0" and "1".
    const TCompareModeCase Cases[] = {
        {TZOLTreeListCompareMode::tlcmInteger, {u"10", u"9", u"-3"}, "-3 9 10"},
        // A text that is no number reads as 0 and keeps its place among the zeros.
        {TZOLTreeListCompareMode::tlcmInteger,
         {u"x", u"1", u"0", u"99999999999", u"-1"},
         "-1 x 0 99999999999 1"},
        {TZOLTreeListCompareMode::tlcmSmart, {u"file10", u"File9", u"file1"}, "file1 File9 file10"},
        {TZOLTreeListCompareMode::tlcmString, {u"file9", u"file10"}, "file10 file9"},
        {TZOLTreeListCompareMode::tlcmUndefined, {u"b", u"B", u"a"}, "a b B"},
    };
    for (const TCompareModeCase& Case : Cases) {
        Engine->DeleteAll();
        for (const char16_t* Value : Case.Values)
            Add(Value);
        Column(0)->SetCompareMode(Case.Mode);
        Engine->Sort(Column(0), TZOLSortDirection::sdAscending, true);
        std::string Text;
        for (Integer I = 0; I < Engine->GetRootNode()->Children()->Count(); ++I)
            Text += (I ? " " : "") + UTF8Encode(Engine->GetRootNode()->Children()->Items(I)->GetValue(0));
        EXPECT_EQ(Text, Case.Expected) << int(Case.Mode);
    }
}

// A descending sort is not the ascending one read backwards: that would give "b:3 b:1 a:4 a:2".
// The direction turns only the comparison of the values, while equal ones stay in the order they
// had.
TEST_F(TTreeListSorting, EqualValuesKeepTheirOrderInBothDirections)
{
    AddRow(u"b", u"1");
    AddRow(u"a", u"2");
    AddRow(u"b", u"3");
    AddRow(u"a", u"4");
    Engine->Sort(Column(0), TZOLSortDirection::sdAscending, true);
    EXPECT_EQ(Order(), "a:2 a:4 b:1 b:3");
    Engine->Sort(Column(0), TZOLSortDirection::sdDescending, true);
    EXPECT_EQ(Order(), "b:1 b:3 a:2 a:4");
    EXPECT_EQ(RowsText(), "b b a a");
}

TEST_F(TTreeListSorting, SecondColumnDecidesBetweenEqualFirstValuesAndChildrenSortToo)
{
    TZOLTreeListNode* B = AddRow(u"b", u"1");
    AddRow(u"a", u"1");
    AddRow(u"b", u"2");
    B->AddChildValues({u"z", u"1"});
    B->AddChildValues({u"y", u"1"});
    Column(1)->SetCompareMode(TZOLTreeListCompareMode::tlcmInteger);
    Engine->Sort(Column(0), TZOLSortDirection::sdAscending, true);
    // False keeps column 0 as the first key and adds this one as the second, where true would
    // start a new sort. It decides only between the two b rows, 2 before 1.
    Engine->Sort(Column(1), TZOLSortDirection::sdDescending, false);
    EXPECT_EQ(Order(), "a:1 b:2 b:1");
    EXPECT_EQ(Column(0)->GetSortByIndex(), 0);
    EXPECT_EQ(Column(1)->GetSortByIndex(), 1);
    // The sort goes down into the children: z was added before y.
    EXPECT_EQ(UTF8Encode(B->GetChild(0)->GetValue(0)), "y");
}

TEST_F(TTreeListSorting, SingleModeReplacesTheSortColumnAndTheLastOneOutFiresSortReset)
{
    Integer Resets = 0;
    Engine->OnSortReset = On<TNotifyEvent>([&](TObject*) { ++Resets; });
    AddRow(u"b", u"1");
    AddRow(u"a", u"2");
    Engine->OptionsBehavior()->SetSortingMode(TZOLTreeListSortingMode::tlsmSingle);
    Engine->Sort(Column(0), TZOLSortDirection::sdAscending, false);
    // The false that would add a second key replaces the first one in single mode, so the list
    // stays at one entry and column 0 falls back to the default direction.
    Engine->Sort(Column(1), TZOLSortDirection::sdDescending, false);
    EXPECT_EQ(Engine->GetSortByList()->Count(), 1);
    EXPECT_EQ(Column(0)->SortDirection, TZOLSortDirection::sdDefault);
    EXPECT_EQ(Order(), "a:2 b:1");
    // The default direction takes a column out of the sort. The list is now empty, which fires the
    // event; the rows stay where the last sort left them.
    Engine->Sort(Column(1), TZOLSortDirection::sdDefault, false);
    EXPECT_EQ(Resets, 1);
    EXPECT_EQ(Order(), "a:2 b:1");
}

TEST_F(TTreeListSorting, ClicksCycleAscendingDescendingAndOff)
{
    AddRow(u"b", u"");
    AddRow(u"c", u"");
    AddRow(u"a", u"");
    Engine->SortByColumnClick(Column(0), true);
    EXPECT_EQ(RowsText(), "a b c");
    Engine->SortByColumnClick(Column(0), true);
    EXPECT_EQ(RowsText(), "c b a");
    // The third click ends the sort but does not bring back the order in which the rows were
    // added, "b c a".
    Engine->SortByColumnClick(Column(0), true);
    EXPECT_EQ(Engine->GetSortByList()->Count(), 0);
    EXPECT_EQ(RowsText(), "c b a");
}

TEST_F(TTreeListSorting, ForeignColumnIsRefused)
{
    // Created without an owner, so the test deletes it itself.
    TZOLTreeListColumns* Other = TZOLTreeListColumns::Create(nullptr);
    TZOLTreeListColumn* Foreign = Other->Add(u"x");
    EXPECT_THROW(Engine->Sort(Foreign, TZOLSortDirection::sdAscending, true), EInvalidArgument);
    delete Other;
}

TEST_F(TTreeListSorting, ValueChangeOfTheSortColumnResorts)
{
    AddRow(u"a", u"");
    TZOLTreeListNode* B = AddRow(u"b", u"");
    Engine->Sort(Column(0), TZOLSortDirection::sdAscending, true);
    // No further call to Sort follows: the new value in a sort column is enough to move the node
    // ahead of "a".
    B->SetValue(0, u"0");
    EXPECT_EQ(RowsText(), "0 a");
}

// Many equal keys, so that only the stored index keeps the order.
void AddManyRows(TZOLTreeListSubClass* AEngine, Integer ACount)
{
    // The fixed seed gives the same rows on every call, which lets two separate fills be compared.
    // Five letters and 50 numbers make 250 pairs at most, so 5000 rows hold many full ties.
    std::mt19937 Random(7);
    zoUpdating(*AEngine, [&] {
        for (Integer I = 0; I < ACount; ++I)
            AEngine->GetRootNode()->AddChildValues(
                {UnicodeString(1, Char(u'a' + Random() % 5)), IntToStr(Integer(Random() % 50))});
    });
}

// Fills the tree twice with the same rows, sorts once without and once with worker threads, and
// expects one order from both. In each pass the same order must also come out of a handler.
TEST_F(TTreeListSorting, ParallelAndSingleThreadedSortsAgree)
{
    Column(1)->SetCompareMode(TZOLTreeListCompareMode::tlcmInteger);
    const std::thread::id Gui = std::this_thread::get_id();
    // Atomic, because the handler may count on several threads at the same time.
    std::atomic<Integer> OffThread{0};
    std::string Orders[2];
    for (const bool Parallel : {false, true}) {
        Engine->OptionsBehavior()->SetSortingUseMultithreading(Parallel);
        // Takes away the handler of the previous pass, so that the column rules decide again.
        Engine->OnCompare = {};
        // Default with true empties the sort list, so the new rows are not added under the sort of
        // the previous pass.
        Engine->Sort(Column(0), TZOLSortDirection::sdDefault, true);
        Engine->DeleteAll();
        AddManyRows(Engine, 5000);
        Engine->Sort(Column(0), TZOLSortDirection::sdAscending, true);
        Engine->Sort(Column(1), TZOLSortDirection::sdDescending, false);
        Orders[Parallel] = Order();
        // The same order from a handler, which then runs on the workers.
        Engine->OnCompare = On<TZOLTreeListCompareEvent>(
            [&](TObject*, TZOLTreeListNode* L, TZOLTreeListNode* R, Integer& Result) {
                if (std::this_thread::get_id() != Gui) ++OffThread;
                // The handler adds no sign of its own although column 1 sorts descending, so
                // CompareByColumn has to count in the column's direction itself.
                Result = Engine->Sorter()->CompareByColumn(L, R, Column(0));
                if (!Result) Result = Engine->Sorter()->CompareByColumn(L, R, Column(1));
            });
        Engine->Resort();
        EXPECT_EQ(Order(), Orders[Parallel]);
    }
    EXPECT_EQ(Orders[0], Orders[1]);
    // Shows that workers really took part. Without this check the orders would also agree if both
    // passes ran on the calling thread.
    EXPECT_GT(OffThread.load(), 0);
}

// Texts on which the compare modes part ways: case, accents, digit runs, fullwidth digits, no numbers.
const char16_t* const TrickyTexts[] = {u"",
                                       u"a",
                                       u"A",
                                       u"\u00E1",
                                       u"b",
                                       u"B",
                                       u"file9",
                                       u"file10",
                                       u"File010",
                                       u"x7",
                                       u"x007",
                                       u"3",
                                       u"-5",
                                       u"12",
                                       u"99999999999",
                                       u" 4",
                                       u"\u00DF",
                                       u"ss",
                                       u"Stra\u00DFe",
                                       u"strasse",
                                       u"\uFF11\uFF12",
                                       u"a-b",
                                       u"ab",
                                       u"a b",
                                       u"2147483647",
                                       u"-2147483648",
                                       u"13"};

// The column rules sort on keys made once per node; through OnCompare every comparison asks the nodes.
// Both give one order, from the same start, in every mode, direction and thread mode, for stored and
// computed values.
TEST_F(TTreeListSorting, KeyedSortOrdersAsTheNodeByNodeComparison)
{
    // The first pass uses stored values, the second computed ones, which the sorter has to fetch
    // through GetValue.
    for (const bool Computed : {false, true}) {
        if (Computed) UseComputedNodes();
        std::mt19937 Random(11);
        // Belongs to one pass only, since UseComputedNodes deletes the nodes of the pass before.
        std::vector<TZOLTreeListNode*> Start;
        // The second pass gives every text a long common beginning.
        const UnicodeString Prefix = Computed ? u"Artist " : u"";
        // With the prefix no text is a number any more, so in integer mode all of them count as 0
        // and the starting order decides.
        zoUpdating(*Engine, [&] {
            for (Integer I = 0; I < 1000; ++I)
                Start.push_back(Engine->GetRootNode()->AddChildValues(
                    {Prefix + TrickyTexts[Random() % std::size(TrickyTexts)],
                     Prefix + TrickyTexts[Random() % std::size(TrickyTexts)]}));
        });
        // Puts the nodes back in the order they were added before it sorts. Equal nodes keep the
        // order they have, so two sorts can only be compared if both begin from the same one.
        const auto SortFromStart = [&] {
            zoUpdating(*Engine, [&] {
                for (Integer I = 0; I < Integer(Start.size()); ++I)
                    Engine->GetRootNode()->Children()->Put(I, Start[size_t(I)]);
            });
            Engine->Resort();
            return Order();
        };
        const TZOLTreeListCompareMode Modes[] = {
            TZOLTreeListCompareMode::tlcmUndefined, TZOLTreeListCompareMode::tlcmString,
            TZOLTreeListCompareMode::tlcmInteger, TZOLTreeListCompareMode::tlcmSmart};
        for (size_t M = 0; M < std::size(Modes); ++M)
            for (const bool Descending : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "computed " << Computed << " mode " << M << " descending " << Descending);
                Column(0)->SetCompareMode(Modes[M]);
                // The second column takes the next mode, wrapping at the end: with M = 3 the first
                // is smart and the second (3 + 1) % 4 = 0, undefined. Its direction below is the
                // opposite of the first column's.
                Column(1)->SetCompareMode(Modes[(M + 1) % std::size(Modes)]);
                // The handler of the previous round would otherwise stand in for the column rules
                // and the keys would go untested.
                Engine->OnCompare = {};
                Engine->Sort(Column(0),
                             Descending ? TZOLSortDirection::sdDescending : TZOLSortDirection::sdAscending,
                             true);
                Engine->Sort(Column(1),
                             Descending ? TZOLSortDirection::sdAscending : TZOLSortDirection::sdDescending,
                             false);
                std::string Keyed[2];
                for (const bool Parallel : {false, true}) {
                    Engine->OptionsBehavior()->SetSortingUseMultithreading(Parallel);
                    Keyed[Parallel] = SortFromStart();
                }
                // Multithreading is still on from the loop above, so this comparison runs under
                // that setting too.
                Engine->OnCompare = On<TZOLTreeListCompareEvent>(
                    [&](TObject*, TZOLTreeListNode* L, TZOLTreeListNode* R, Integer& Result) {
                        Result = Engine->Sorter()->CompareByColumn(L, R, Column(0));
                        if (!Result) Result = Engine->Sorter()->CompareByColumn(L, R, Column(1));
                    });
                const std::string NodeByNode = SortFromStart();
                EXPECT_EQ(Keyed[0], NodeByNode);
                EXPECT_EQ(Keyed[1], NodeByNode);
            }
        Engine->OnCompare = {};
    }
}

TEST_F(TTreeListSorting, AValueThatRaisesWhileTheKeysAreMadeReachesTheCallerAndLosesNoNode)
{
    UseComputedNodes();
    AddManyRows(Engine, 2000);
    // Taken before the switch is set, because Order reads the values itself and would raise on
    // "13". For the same reason the switch goes off before the second call.
    const std::string Before = Order();
    TComputedNode::Fail = true;
    EXPECT_THROW(Engine->Sort(Column(1), TZOLSortDirection::sdAscending, true), EConvertError);
    TComputedNode::Fail = false;
    // The whole order is compared, not just the count: a failure while the keys are made must
    // leave the list untouched.
    EXPECT_EQ(Order(), Before);
}

// Here the exception comes in the middle of the comparisons, so the test asks only that each node
// is still present once, not that the order is unchanged.
TEST_F(TTreeListSorting, AnExceptionInOnCompareOnAWorkerReachesTheCallerAndLosesNoNode)
{
    AddManyRows(Engine, 2000);
    Engine->OnCompare =
        On<TZOLTreeListCompareEvent>([](TObject*, TZOLTreeListNode* L, TZOLTreeListNode*, Integer&) {
            if (L->GetValue(1) == u"13") throw EConvertError(u"bad value");
        });
    EXPECT_THROW(Engine->Resort(), EConvertError);
    EXPECT_EQ(Engine->GetRootNode()->Children()->Count(), 2000);
    // The count alone would miss a node that stands twice in the list in place of a lost one; the
    // set shows it.
    std::set<TZOLTreeListNode*> Unique;
    for (Integer I = 0; I < 2000; ++I)
        Unique.insert(Engine->GetRootNode()->Children()->Items(I));
    EXPECT_EQ(Unique.size(), 2000u);
    Engine->OnCompare = {};
    // A plain sort after the failure shows that the sorter can still be used and that all rows are
    // visible.
    Engine->Sort(Column(0), TZOLSortDirection::sdAscending, true);
    EXPECT_EQ(Engine->AbsoluteVisibleNodes()->Count(), 2000);
}

TEST_F(TTreeListSorting, TwoGroupByColumnsJoinTheirValuesAndGroupsFollowTheirFirstNode)
{
    Engine->OptionsBehavior()->SetGroups(true);
    AddRow(u"Rock", u"1999");
    AddRow(u"Jazz", u"1960");
    AddRow(u"Rock", u"1999");
    AddRow(u"Jazz", u"1960");
    Engine->GroupBy(Column(0), true);
    // As with Sort, false adds a second column. The group name joins both values with " / ", and
    // rows of one group come together even if others lay between them.
    Engine->GroupBy(Column(1), false);
    EXPECT_EQ(RowsText(), "[Rock / 1999] Rock Rock [Jazz / 1960] Jazz Jazz");
    // Sorting the nodes moves the groups as well: Jazz now has the first node, so its group leads.
    Engine->Sort(Column(0), TZOLSortDirection::sdAscending, true);
    EXPECT_EQ(RowsText(), "[Jazz / 1960] Jazz Jazz [Rock / 1999] Rock Rock");
    // Only the group rows go; the nodes keep the sorted order.
    Engine->GroupByReset();
    EXPECT_EQ(RowsText(), "Jazz Jazz Rock Rock");
    EXPECT_EQ(Engine->Groups()->Count(), 0);
}

TEST_F(TTreeListSorting, OnGetNodeGroupNamesTheGroupsAndMovedGroupsKeepTheirOrder)
{
    Engine->OptionsBehavior()->SetGroups(true);
    // The handler takes the name from the second column, so a and c share the group "odd" although
    // b lies between them. Regroup below builds the groups from these names.
    Engine->OnGetNodeGroup = On<TZOLTreeListGetNodeGroupEvent>(
        [](TObject*, TZOLTreeListNode* Node, UnicodeString& Name) { Name = Node->GetValue(1); });
    AddRow(u"a", u"odd");
    AddRow(u"b", u"even");
    AddRow(u"c", u"odd");
    Engine->Regroup();
    EXPECT_EQ(RowsText(), "[odd] a c [even] b");
    // Moves the second group to position 0, and its nodes go with it.
    Engine->Groups()->Move(0, {Engine->Groups()->Items(1)});
    EXPECT_EQ(RowsText(), "[even] b [odd] a c");
}

} // namespace
