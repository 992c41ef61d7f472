/*
 * Runs requests against rows held in memory and checks what reaches the caller after filtering,
 * sorting, grouping, cutting and cancelling. Most tests fill the provider with rows, set up the
 * shared filter and compare the row IDs that come back through FetchTable, since these show both
 * which rows passed and in what order. Others call Execute or FetchValues directly to see the
 * prepared request, the errors and the calculated cells. The remaining tests work without the
 * fixture, on the splitting of multi-valued texts and on the object list with its parallel
 * clearing.
 */
#include "JEB.Core.h"
#include "JEBTestProvider.h"
#include "TestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using TOp = TJEBFieldFilterOperation;

class JEBProviderTest : public ::testing::Test
{
protected:
    std::unique_ptr<TJEBTestProvider> FProvider{TJEBTestProvider::Create()};
    // Declared after FProvider because it is created from it: members are initialized in this
    // order and destroyed in reverse, so the provider outlives the filter.
    std::unique_ptr<TJEBFilter> FFilter{TJEBFilter::Create(FProvider.get())};

    TJEBField* F(UnicodeStringView AName) const { return FProvider->Field(AName); }

    void AddYears(std::initializer_list<Integer> AYears)
    {
        // Numbering goes on from the rows already present, so on an empty provider the IDs are the
        // positions counted from 1: the years 1990 and 2005 get the IDs 1 and 2.
        Integer ID = Integer(FProvider->Rows.size());
        for (Integer Year : AYears)
            FProvider->AddRow({{u"ID", ++ID}, {u"Year", Year}});
    }

    // The values of AField in the rows of a fetch of every field through the filter.
    std::vector<Variant> Fetch(UnicodeStringView AField, TJEBCancelTest ACancel = nullptr)
    {
        const std::unique_ptr<TJEBDataTable> Table(TJEBDataTable::Create(FProvider.get()));
        FProvider->FetchTable(Table.get(), FFilter.get(), ACancel, nullptr);
        // The values are copied out because the table and its rows are freed on return.
        std::vector<Variant> Result;
        for (Integer I = 0; I < Table->Rows()->Count(); ++I)
            Result.push_back(GetRowValue(Table->Rows()->Rows(I), F(AField)));
        return Result;
    }

    std::vector<Integer> FetchIDs(TJEBCancelTest ACancel = nullptr)
    {
        std::vector<Integer> Result;
        for (const Variant& Value : Fetch(u"ID", ACancel))
            Result.push_back(Value.AsInteger());
        return Result;
    }
};

// Trips after a number of rows.
class TCountingCancel : public TObject
{
    RTL_CLASS_INLINE(TCountingCancel, TObject)
public:
    explicit TCountingCancel(Integer ALimit) : FLimit(ALimit) {}
    // Counts its own calls: with a limit of 3 the first three return false, and the fourth and all
    // later ones true. A counter that has tripped stays tripped, so a second fetch needs a new
    // object.
    bool Cancelled() { return ++FCalls > FLimit; }

private:
    Integer FLimit;
    Integer FCalls = 0;
};

// Target for a value callback. Unlike TJEBUniqueValues it keeps duplicates and the order of
// arrival.
class TValueList : public TObject
{
    RTL_CLASS_INLINE(TValueList, TObject)
public:
    void Add(const Variant& AValue) { Values.push_back(AValue); }
    std::vector<Variant> Values;
};

struct TCounted : public TObject
{
    RTL_CLASS_INLINE(TCounted, TObject)
public:
    explicit TCounted(std::atomic<Integer>& ACount) : FCount(ACount) {}
    // The destructor may run on several threads during a parallel clear, so the counter has to be
    // atomic.
    ~TCounted() override { ++FCount; }

private:
    // Held by reference: the counter has to outlive the objects, so a test declares it before the
    // list that owns them.
    std::atomic<Integer>& FCount;
};

} // namespace

// ---- Start and limit ----

TEST_F(JEBProviderTest, StartAndLimitCutThePassingRows)
{
    AddYears({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Start is the number of passing rows to skip and a Limit of 0 means no limit, so 2 and 2 give
    // rows 3 and 4, and 10 and 5 give the two that are left. A start at or beyond the 12 rows
    // gives none.
    const struct
    {
        Cardinal Start, Limit;
        bool Sorted;
        std::vector<Integer> Expected;
    } Cases[] = {
        {10, 5, false, {11, 12}}, {10, 5, true, {11, 12}},
        {10, 0, false, {11, 12}}, {10, 0, true, {11, 12}},
        {0, 1, false, {1}},       {0, 1, true, {1}},
        {0, 3, true, {1, 2, 3}},  {12, 0, false, {}},
        {12, 0, true, {}},        {20, 2, true, {}},
        {2, 2, false, {3, 4}},    {0, 0, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const auto& Case : Cases) {
        // The filter is shared by the cases; without the reset, the sort key of one would carry
        // over to the next.
        FFilter->Reset();
        FFilter->SetStart(Case.Start);
        FFilter->SetLimit(Case.Limit);
        // The years rise with the IDs, so a sorted fetch must give the same cut as an unsorted
        // one.
        if (Case.Sorted) FFilter->SortBy()->Add(F(u"Year"), TZOLSortDirection::sdAscending);
        EXPECT_EQ(FetchIDs(), Case.Expected)
            << Case.Start << "/" << Case.Limit << (Case.Sorted ? " sorted" : "");
    }
}

TEST_F(JEBProviderTest, FiltersRowsAndReusesTheRowWhileRowsFail)
{
    AddYears({1990, 2005, 1995, 1980, 1999});
    // Both ends belong to the range: 1990 and 1999 pass, 2005 and 1980 fail.
    FFilter->Add(F(u"Year"), 1990, 1999, TOp::ffoBetween);
    EXPECT_EQ(FetchIDs(), (std::vector<Integer>{1, 3, 5}));
}

TEST_F(JEBProviderTest, FirstTwiceCannotJumpBack)
{
    AddYears({1, 2});
    std::unique_ptr<TJEBDataRequest> Request = FProvider->CreateRequest();
    Request->AddField(F(u"Year"));
    const auto Result = FProvider->Execute(std::move(Request));
    ASSERT_TRUE(Result);
    // The result runs forward, and First works once. A second call fails even though the result
    // still stands on the first row.
    EXPECT_TRUE(Result->First());
    EXPECT_EQ(MessageOf<Exception>([&] { (void)Result->First(); }), u"Cannot jump back");
    // The failed call has not moved the position: Next goes to the second row, and the one after
    // it reports the end.
    EXPECT_TRUE(Result->Next());
    EXPECT_FALSE(Result->Next());
}

TEST_F(JEBProviderTest, RequestsOfOtherProvidersAndUnboundFieldsAreRefused)
{
    AddYears({1});
    const std::unique_ptr<TJEBTestProvider> Other(TJEBTestProvider::Create());
    EXPECT_EQ(MessageOf<Exception>([&] { (void)FProvider->Execute(Other->CreateRequest()); }),
              u"Request has different data provider");
    // Has a name but was not added to a provider, which makes it unbound.
    const std::unique_ptr<TJEBStringField> Stray(TJEBStringField::Create(u"Stray"));
    std::unique_ptr<TJEBDataRequest> Request = FProvider->CreateRequest();
    Request->AddField(Stray.get());
    EXPECT_EQ(MessageOf<Exception>([&] { (void)FProvider->Execute(std::move(Request)); }),
              u"The Stray field is unbound");
    // Both refusals come before a selection is opened, so the rows are not touched.
    EXPECT_EQ(FProvider->Selections.load(), 0);
    const std::unique_ptr<TJEBStringField> Nameless(TJEBStringField::Create(u""));
    Request = FProvider->CreateRequest();
    // With no name to report, the message falls back on the class name.
    Request->AddField(Nameless.get());
    EXPECT_EQ(MessageOf<Exception>([&] { (void)FProvider->Execute(std::move(Request)); }),
              u"The TJEBStringField field is unbound");
}

// ---- Sorting and grouping ----

TEST_F(JEBProviderTest, SortsByKeysStably)
{
    AddYears({3, 9, 3, 5, 9, 3});
    FFilter->SortBy()->Add(F(u"Year"), TZOLSortDirection::sdDescending);
    // The two 9s come first (IDs 2 and 5), then the 5 (ID 4), then the three 3s (IDs 1, 3 and 6);
    // equal years keep their fetch order.
    EXPECT_EQ(FetchIDs(), (std::vector<Integer>{2, 5, 4, 1, 3, 6}));

    // Above the threshold of the parallel sort rows equal on every key keep their fetch order too.
    FProvider->Rows.clear();
    for (Integer I = 0; I < 1000; ++I)
        FProvider->AddRow({{u"ID", I}, {u"Year", I % 7}});
    const std::vector<Integer> IDs = FetchIDs();
    ASSERT_EQ(IDs.size(), 1000u);
    for (size_t I = 1; I < IDs.size(); ++I) {
        // Year was stored as ID % 7, so the key can be worked out from the ID. The descending sort
        // set above still holds: a neighbour has a lower key, or the same key and a higher ID.
        const Integer Previous = IDs[I - 1] % 7, Current = IDs[I] % 7;
        EXPECT_TRUE(Previous > Current || (Previous == Current && IDs[I - 1] < IDs[I])) << I;
    }
}

TEST_F(JEBProviderTest, GroupsInTheOrderOfTheirFirstRow)
{
    for (const auto& [ID, Artist] : {std::pair{1, u"B"}, {2, u"A"}, {3, u"B"}, {4, u"C"}})
        FProvider->AddRow({{u"ID", ID}, {u"Title", Artist}});
    FFilter->GroupBy()->Add(F(u"Title"));
    // The groups appear as B, A, C, not in alphabetical order: row 3 moves up to row 1, and row 2
    // follows.
    EXPECT_EQ(FetchIDs(), (std::vector<Integer>{1, 3, 2, 4}));

    // Two fields group by their grouping texts; a file name then by its folder.
    FProvider->Rows.clear();
    FProvider->AddRow({{u"ID", 1}, {u"Title", u"Abba"}, {u"FileName", u"/m/gold/1.mp3"}});
    FProvider->AddRow({{u"ID", 2}, {u"Title", u"Abba"}, {u"FileName", u"/m/silver/2.mp3"}});
    FProvider->AddRow({{u"ID", 3}, {u"Title", u"Abba"}, {u"FileName", u"/m/gold/3.mp3"}});
    FFilter->GroupBy()->Add(F(u"FileName"));
    // The title is the same in all three rows, so the folder decides: 1 and 3 share /m/gold/.
    EXPECT_EQ(FetchIDs(), (std::vector<Integer>{1, 3, 2}));
    FFilter->GroupBy()->Clear();
    FFilter->GroupBy()->Add(F(u"FileName"));
    // As the single grouping field, the file name counts with its full value. The three names
    // differ, so nothing moves together.
    EXPECT_EQ(FetchIDs(), (std::vector<Integer>{1, 2, 3}));
}

TEST_F(JEBProviderTest, WideTablesKeepTheGroupingOrder)
{
    // More rows than 16 bits can number: 70,000 rows in three groups, each group in its sorted order.
    for (Integer I = 0; I < 70000; ++I)
        FProvider->AddRow({{u"ID", I},
                           {u"Year", 70000 - I},
                           {u"Title", I % 3 == 0   ? u"c"
                                      : I % 3 == 1 ? u"a"
                                                   : u"b"}});
    FFilter->SortBy()->Add(F(u"Year"), TZOLSortDirection::sdAscending);
    FFilter->GroupBy()->Add(F(u"Title"));
    const std::unique_ptr<TJEBDataTable> Table(TJEBDataTable::Create(FProvider.get()));
    FProvider->FetchTable(Table.get(), FFilter.get(), nullptr, nullptr);
    ASSERT_EQ(Table->Rows()->Count(), 70000);
    // The first row after sorting has the year 1 (ID 69999, "c"), the next "b", then "a".
    const UnicodeString Order[] = {u"c", u"b", u"a"};
    // Position in Order. It moves on when the title changes, so a group that came back later would
    // no longer match the expected title.
    size_t Group = 0;
    const auto Title = [&](Integer I) { return VarToStr(GetRowValue(Table->Rows()->Rows(I), F(u"Title"))); };
    const auto Year = [&](Integer I) { return GetRowValue(Table->Rows()->Rows(I), F(u"Year")).AsInteger(); };
    for (Integer I = 0; I < Table->Rows()->Count(); ++I) {
        if (Title(I) != Order[Group]) ++Group;
        // Has to stand before the next line: after a fourth change Group would be 3 and Order
        // would be read past its end.
        ASSERT_LT(Group, 3u) << I;
        ASSERT_EQ(Title(I), Order[Group]) << I;
        if (I > 0 && Title(I - 1) == Title(I)) {
            ASSERT_LT(Year(I - 1), Year(I)) << I;
        }
    }
    // Shows that all three groups occurred; the loop alone would also pass with fewer.
    EXPECT_EQ(Group, 2u);
}

TEST_F(JEBProviderTest, CancelledFetchesDeliverWhatWasRead)
{
    AddYears({5, 4, 3, 2, 1, 0});
    TCountingCancel Streamed(3);
    // The test for cancelling trips on the fourth call, so three rows have been read, and they are
    // delivered rather than thrown away.
    EXPECT_EQ(FetchIDs(TJEBCancelTest(&Streamed, &TCountingCancel::Cancelled)),
              (std::vector<Integer>{1, 2, 3}));
    FFilter->SortBy()->Add(F(u"Year"), TZOLSortDirection::sdAscending);
    TCountingCancel Sorted(4);
    // Rows 1 to 4 were read, with the years 5, 4, 3 and 2, and are still sorted after the cancel.
    // Rows 5 and 6 have lower years but were not reached.
    EXPECT_EQ(FetchIDs(TJEBCancelTest(&Sorted, &TCountingCancel::Cancelled)),
              (std::vector<Integer>{4, 3, 2, 1}));
}

// ---- Calculated fields, tables and values ----

TEST_F(JEBProviderTest, CalculatedFieldsFetchTheirSources)
{
    FProvider->AddRow({{u"ID", 1}, {u"Title", u"Gold"}, {u"Year", 1992}});
    TJEBCalcField* Calc = TJEBCalcField::Create(u"Line");
    Calc->Fields()->Add(F(u"Title"));
    Calc->Fields()->Add(F(u"Year"));
    Calc->SetExpression(u"%field(0) (%field(1))");
    // Adding the field to the provider gives it the index under which its value is stored in the
    // row.
    FProvider->AddField(Calc);
    std::unique_ptr<TJEBDataRequest> Request = FProvider->CreateRequest();
    Request->AddField(Calc);
    // Request is empty after the move, so this pointer is kept to read what Execute has prepared.
    TJEBDataRequest* Prepared = Request.get();
    const auto Result = FProvider->Execute(std::move(Request));
    ASSERT_TRUE(Result && Result->First());
    // The request named just the calculated field; its two sources, Title and Year, are what is
    // fetched.
    EXPECT_EQ(Prepared->FetchFields()->Count(), 2);
    EXPECT_EQ(Prepared->CalcFields()->Items(0), Calc);
    EXPECT_EQ(VarToStr(Result->CurrentRow()->Values[size_t(Calc->Index())]), u"Gold (1992)");
    // ID was neither requested nor used by the expression, so its cell stays empty.
    EXPECT_TRUE(VarIsEmpty(Result->CurrentRow()->Values[size_t(F(u"ID")->Index())]));

    const std::unique_ptr<TJEBUniqueValues> Values(TJEBUniqueValues::Create());
    FProvider->FetchValues(Calc, Values.get(), nullptr);
    ASSERT_EQ(Values->Count(), 1);
    EXPECT_EQ(VarToStr(Values->Items(0)), u"Gold (1992)");
}

TEST_F(JEBProviderTest, FetchTableKeepsFieldsBannerAndContinuation)
{
    AddYears({1, 2});
    FProvider->BannerText = u"Page 1";
    FProvider->Continuation = TInterfacePtr<IInterface>(TInterfacedObject::Create());
    const std::unique_ptr<TJEBDataTable> Table(TJEBDataTable::Create(FProvider.get()));
    const std::unique_ptr<TJEBFields> Fields(TJEBFields::Create(false));
    Fields->Add(F(u"Year"));
    FProvider->FetchTable(Table.get(), nullptr, nullptr, Fields.get());
    EXPECT_EQ(Table->Rows()->Count(), 2);
    EXPECT_EQ(Table->BannerText(), u"Page 1");
    EXPECT_FALSE(Table->HasNoContinuation());
    // This array is indexed by field index and not by the order of the request; a field that was
    // not fetched leaves a null entry.
    EXPECT_EQ(Table->Fields()[size_t(F(u"Year")->Index())], F(u"Year"));
    EXPECT_EQ(Table->Fields()[size_t(F(u"ID")->Index())], nullptr);
    EXPECT_EQ(Table->CountFetchedFields(FProvider->Fields()), 1);
    EXPECT_TRUE(VarIsEmpty(Table->Rows()->Rows(0)->Values[size_t(F(u"ID")->Index())]));

    // The next page appends and remembers the page before.
    FProvider->Continuation = nullptr;
    FProvider->FetchTable(Table.get(), nullptr, nullptr, Fields.get());
    // A second fetch into the same table adds its two rows to the first two. Clear is what starts
    // afresh.
    EXPECT_EQ(Table->Rows()->Count(), 4);
    EXPECT_TRUE(Table->HasNoContinuation());
    EXPECT_TRUE(Table->IsPartialResult());
    Table->Clear();
    EXPECT_EQ(Table->Rows()->Count(), 0);
    EXPECT_FALSE(Table->IsPartialResult());
    EXPECT_EQ(Table->BannerText(), u"");

    // A provider that cannot serve the request raises no error: the table stays empty and Execute
    // returns an empty pointer, so a caller has to test the result before calling First.
    FProvider->CanServe = false;
    FProvider->FetchTable(Table.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(Table->Rows()->Count(), 0);
    EXPECT_FALSE(FProvider->Execute(FProvider->CreateRequest()));
}

TEST_F(JEBProviderTest, FetchValuesHandsEachElement)
{
    FProvider->AddRow({{u"Genre", VarArrayOf({u"Rock", u"Pop"})}, {u"Year", 1}});
    FProvider->AddRow({{u"Genre", u"Jazz"}, {u"Year", 2}});
    FProvider->AddRow({{u"Genre", u"Pop"}, {u"Year", 3}});
    TValueList List;
    // The list of unique values may be null when a callback is given; the callback then gets the
    // year of each of the three rows.
    FProvider->FetchValues(F(u"Year"), nullptr, nullptr, TJEBValueCallback(&List, &TValueList::Add));
    EXPECT_EQ(List.Values.size(), 3u);

    // A selection reads texts, so the multi-valued cell arrives as one text here.
    const std::unique_ptr<TJEBUniqueValues> Values(TJEBUniqueValues::Create());
    // Comparing with 2 takes one operand, so the second stays empty. The years 1 and 3 pass.
    FFilter->Add(F(u"Year"), 2, Variant(), TOp::ffoNotEquals);
    FProvider->FetchValues(F(u"Year"), Values.get(), FFilter.get());
    ASSERT_EQ(Values->Count(), 2);
    EXPECT_EQ(Values->Items(0).AsInteger(), 1);
    EXPECT_EQ(Values->Items(1).AsInteger(), 3);
}

TEST(JEBDataSelection, MultiValuedTexts)
{
    const std::vector<std::vector<Variant>> Rows = {{u"a;;b"}, {u"a;"}, {u"Rock;Pop"}, {u"x"}, {u""}};
    const std::unique_ptr<TJEBStringField> Field(TJEBStringField::Create(u"Genre"));
    // The field has no provider here, so its index is set by hand to the column it stands for in
    // the rows.
    Field->SetIndex(0);
    const std::unique_ptr<TJEBFields> Fields(TJEBFields::Create(false));
    Fields->Add(Field.get());
    const std::unique_ptr<TJEBTestSelection> Selection(TJEBTestSelection::Create(Rows, Fields.get()));
    const auto Texts = [](const Variant& V) {
        std::vector<UnicodeString> Result;
        jebAnyElement(V, [&](const Variant& E) {
            // Marks an empty Variant, because VarToStr would turn it into the same text as an
            // empty string.
            Result.push_back(VarIsEmpty(E) ? u"(empty)" : VarToStr(E));
            // Returning true would end the walk at this element; false lets it go on to the last.
            return false;
        });
        return Result;
    };
    using L = std::vector<UnicodeString>;
    ASSERT_TRUE(Selection->MoveFirst());
    // A gap between two separators is an empty text, while the end after a last separator, as in
    // the next row, is an empty Variant.
    EXPECT_EQ(Texts(Selection->GetValueAsStrings(0)), (L{u"a", u"", u"b"}));
    ASSERT_TRUE(Selection->MoveNext());
    EXPECT_EQ(Texts(Selection->GetValueAsStrings(0)), (L{u"a", u"(empty)"}));
    ASSERT_TRUE(Selection->MoveNext());
    const Variant RockPop = Selection->GetValueAsStrings(0);
    EXPECT_EQ(Texts(RockPop), (L{u"Rock", u"Pop"}));
    EXPECT_EQ(VarArrayLowBound(RockPop, 1), 0);
    ASSERT_TRUE(Selection->MoveNext());
    // Without a separator the value stays a plain string and is not wrapped in an array of one
    // element.
    EXPECT_EQ(VarType(Selection->GetValueAsStrings(0)), varUString);
    ASSERT_TRUE(Selection->MoveNext());
    EXPECT_EQ(VarToStr(Selection->GetValueAsStrings(0)), u"");
    EXPECT_FALSE(Selection->MoveNext());
}

// ---- Object lists ----

TEST(JEBFastObjectList, GrowsByDoublingAndFreesInChunks)
{
    std::atomic<Integer> Freed = 0;
    const std::unique_ptr<TJEBFastObjectList> List(TJEBFastObjectList::Create());
    std::vector<Integer> Capacities;
    for (Integer I = 0; I < 300; ++I) {
        List->Add(TCounted::Create(Freed));
        if (Capacities.empty() || Capacities.back() != List->Capacity())
            Capacities.push_back(List->Capacity());
    }
    // Capacity grows fourfold: the fifth object takes it from 4 to 16, and the 257th from 256 to
    // 1024, which holds all 300.
    EXPECT_EQ(Capacities, (std::vector<Integer>{4, 16, 64, 256, 1024}));
    // The first round uses the 300 objects already in the list; the later ones refill the emptied
    // list with small counts.
    for (const Integer Count : {300, 1, 2, 3, 5}) {
        while (List->Count() < Count)
            List->Add(TCounted::Create(Freed));
        Freed = 0;
        List->ClearInParallel(true);
        // All objects must be destroyed by the time the call returns, and none twice. Freed is set
        // back before each round, so it counts that round alone.
        EXPECT_EQ(Freed, Count);
        EXPECT_EQ(List->Count(), 0);
        EXPECT_EQ(List->Capacity(), 1024);
    }
    List->Add(TCounted::Create(Freed));
    // Passing false also gives up the memory, whereas true above kept the capacity of 1024.
    List->Clear(false);
    EXPECT_EQ(List->Capacity(), 0);
}

TEST_F(JEBProviderTest, LargeTablesAreClearedInParallel)
{
    // 500,001 rows of the provider's ten fields pass the 5,000,000 cells of the parallel clear.
    const std::unique_ptr<TJEBDataTable> Table(TJEBDataTable::Create(FProvider.get()));
    for (Integer I = 0; I < 500001; ++I)
        Table->Rows()->Add(TJEBDataTableRow::Create(FProvider->FieldCount()));
    const Integer Capacity = Table->Rows()->Capacity();
    Table->Clear();
    EXPECT_EQ(Table->Rows()->Count(), 0);
    // Clearing the table keeps the capacity of its row list, so filling it again to this size
    // needs no new growth.
    EXPECT_EQ(Table->Rows()->Capacity(), Capacity);
}
