/*
 * Exercises the filters of JEB.Core: single conditions, groups, change notification, text search,
 * packing and the XML form. The fixture owns a test provider that hands out fields and rows;
 * filters are created against it and filled through Add, AddGroup or an XML node. Match then
 * answers for one row and a day number, while ToString gives a text that stands in for walking the
 * items. Save and Reload write a filter beneath a root node and read it back from there. Texts and
 * field settings belong to the provider, so changing them between two Match calls can change the
 * answer.
 */
#include "JEB.Core.h"
#include "JEBTestProvider.h"
#include "TestUtils.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.FileFormats.XML.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>

namespace {

using TOp = TJEBFieldFilterOperation;
using TGroupOp = TJEBFieldFilterGroupOperation;

// GoogleTest builds a new fixture object for each test, so texts, rows and field settings put into
// the provider by one test do not reach the next.
class JEBFilterTest : public ::testing::Test
{
protected:
    // Filters get this as a raw pointer. It outlives them because they are locals of a test body
    // or helper, while this member goes only with the fixture.
    std::unique_ptr<TJEBTestProvider> FProvider{TJEBTestProvider::Create()};

    TJEBField* F(UnicodeStringView AName) const { return FProvider->Field(AName); }

    std::unique_ptr<TJEBDataTableRow>
    Row(std::initializer_list<std::pair<UnicodeStringView, Variant>> AValues) const
    {
        return std::unique_ptr<TJEBDataTableRow>(FProvider->NewRow(AValues));
    }

    // Whether a lone condition passes a row holding AValue in AField.
    bool Passes(UnicodeStringView AField, TOp AOperation, const Variant& AValue, const Variant& AValue2,
                const Variant& ARowValue, Integer AToday = 0)
    {
        // A new filter per call keeps conditions from piling up. With a single condition in it,
        // AND and OR give the same answer, so the operation need not be set.
        const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
        Filter->Add(F(AField), AValue, AValue2, AOperation);
        return Filter->Match(Row({{AField, ARowValue}}).get(), AToday);
    }

    std::unique_ptr<TJEBFilter> Load(const UnicodeString& AFileName) const
    {
        // The empty u"" literal makes the adjacent narrow literals part of one UTF-16 string,
        // which is what UnicodeString needs here.
        const std::unique_ptr<TZOLXMLDocument> Document(
            TZOLXMLDocument::CreateFromFile(UnicodeString(u"" OVIX_TEST_DATA_DIR "/filters/") + AFileName));
        std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
        // The filter is read from the root node, not from the group element: SaveToNode puts its
        // "group" beneath the node it is given, and LoadFromNode looks for it in the same place.
        Filter->LoadFromNode(Document->Nodes(0));
        return Filter;
    }

    static std::unique_ptr<TZOLXMLDocument> Save(TJEBFilter* AFilter)
    {
        std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
        AFilter->SaveToNode(Document->Add(u"filter"));
        return Document;
    }

    // The result shares nothing with AFilter but the provider, so whatever the two have in common
    // afterwards went through the XML.
    std::unique_ptr<TJEBFilter> Reload(TJEBFilter* AFilter) const
    {
        const auto Document = Save(AFilter);
        std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
        Filter->LoadFromNode(Document->Nodes(0));
        return Filter;
    }
};

// Counts the notifications of a filter. The sender is ignored, so the count alone tells whether
// changes were merged, repeated or dropped.
struct TChangeCounter : public TObject
{
    RTL_CLASS_INLINE(TChangeCounter, TObject)
public:
    void Changed(TObject*) { ++Count; }
    Integer Count = 0;
};

} // namespace

// ---- Matching ----

TEST_F(JEBFilterTest, ConditionVectors)
{
    // An unassigned Variant, which is not the same as Null(): further down, an unassigned
    // condition value equals an unassigned row value but does not equal Null().
    const Variant None;
    // Both ends of BETWEEN are included: 1990 and 1999 pass, 2000 does not. Texts compare without
    // regard to case, and digits in them compare as numbers, so "Track 9" is less than "track 10".
    // File names do respect case, so "/Music/a.mp3" does not begin with "/music/".
    const struct
    {
        UnicodeStringView Field;
        TOp Operation;
        // Value2 is the upper end for BETWEEN. For a file name with BEGINS it is a flag: with 1,
        // "/music/rock/b.mp3" fails because another folder follows the prefix; left unassigned, it
        // passes. A row value may be an array, and one fitting element is enough: {Rock, Pop}
        // passes both "equals Pop" and "not equals Pop", the latter through Rock.
        Variant Value, Value2, RowValue;
        bool Expected;
        // Needed for ffoLastDays only. Counting 7 days back from 45000 gives 44993, so 44993.0
        // passes and 44992.9 fails. There is no upper end: 45001.5, which lies after today, passes
        // too.
        Integer Today = 0;
    } Cases[] = {
        {u"Year", TOp::ffoBetween, 1990, 1999, 1990, true},
        {u"Year", TOp::ffoBetween, 1990, 1999, 1999, true},
        {u"Year", TOp::ffoBetween, 1990, 1999, 2000, false},
        {u"Added", TOp::ffoLastDays, 7, None, 44993.0, true, 45000},
        {u"Added", TOp::ffoLastDays, 7, None, 44992.9, false, 45000},
        {u"Added", TOp::ffoLastDays, 7, None, 45001.5, true, 45000},
        {u"Title", TOp::ffoContains, u"beat", None, u"The Beatles", true},
        {u"Title", TOp::ffoNotContains, u"beat", None, u"The Beatles", false},
        {u"Title", TOp::ffoNotContains, u"beat", None, u"Abba", true},
        {u"Title", TOp::ffoBeginsWith, u"the", None, u"The Beatles", true},
        {u"Title", TOp::ffoEndsWith, u"LES", None, u"The Beatles", true},
        {u"Title", TOp::ffoEquals, u"track 10", None, u"Track 10", true},
        {u"Title", TOp::ffoLessThan, u"track 10", None, u"Track 9", true},
        {u"Title", TOp::ffoBetween, u"b", u"d", u"Cat", true},
        {u"Title", TOp::ffoBetween, u"b", u"d", u"Dog", false},
        {u"FileName", TOp::ffoBeginsWith, u"/music/", 1, u"/music/a.mp3", true},
        {u"FileName", TOp::ffoBeginsWith, u"/music/", 1, u"/music/rock/b.mp3", false},
        {u"FileName", TOp::ffoBeginsWith, u"/music/", 1, u"/Music/a.mp3", false},
        {u"FileName", TOp::ffoBeginsWith, u"/music/", None, u"/music/a.mp3", true},
        {u"FileName", TOp::ffoBeginsWith, u"/music/", None, u"/music/rock/b.mp3", true},
        {u"Genre", TOp::ffoEquals, u"Pop", None, VarArrayOf({u"Rock", u"Pop"}), true},
        {u"Genre", TOp::ffoNotEquals, u"Pop", None, VarArrayOf({u"Rock", u"Pop"}), true},
        {u"Genre", TOp::ffoEquals, u"Jazz", None, VarArrayOf({u"Rock", u"Pop"}), false},
        {u"Year", TOp::ffoEquals, 5, None, None, false},
        {u"Year", TOp::ffoNotEquals, 5, None, None, true},
        {u"Year", TOp::ffoLessThan, 5, None, None, false},
        {u"Year", TOp::ffoEquals, None, None, None, true},
        {u"Year", TOp::ffoEquals, None, None, Null(), false},
        {u"Year", TOp::ffoGreaterThanOrEquals, 5, None, 5, true},
        {u"Year", TOp::ffoGreaterThan, 5, None, 5, false},
        {u"Year", TOp::ffoLessThanOrEquals, 5, None, 4, true},
    };
    // Case has to be a reference, since the index in the failure message is the distance of its
    // address from the start of the array.
    for (const auto& Case : Cases)
        EXPECT_EQ(Passes(Case.Field, Case.Operation, Case.Value, Case.Value2, Case.RowValue, Case.Today),
                  Case.Expected)
            << UTF8Encode(Case.Field) << " " << UTF8Encode(jebFilterOperationText(Case.Operation)) << " "
            << UTF8Encode(VarToStr(Case.Value)) << " on row " << int(&Case - Cases);
}

// A text that cannot be read as a number is an error for a numeric field, not a plain mismatch, so
// callers of Match have to expect an exception.
TEST_F(JEBFilterTest, TextAgainstNumberRaisesTheConversionError)
{
    EXPECT_THROW((void)Passes(u"Year", TOp::ffoEquals, u"abc", Variant(), 5), EVariantTypeCastError);
}

// A row stores only the ID of an artist. Text operations look the ID up in the provider's strings,
// while an integer condition value is compared with the ID itself, as the condition with 4 shows.
TEST_F(JEBFilterTest, IndexedStringsMatchByTheirTexts)
{
    FProvider->Strings()->Add(3, u"The Beatles");
    FProvider->Strings()->Add(4, u"Abba");
    EXPECT_TRUE(Passes(u"Artist", TOp::ffoContains, u"beat", Variant(), 3));
    EXPECT_FALSE(Passes(u"Artist", TOp::ffoContains, u"beat", Variant(), 4));
    EXPECT_TRUE(Passes(u"Artist", TOp::ffoEquals, 4, Variant(), 4));

    // An answer remembered per ID holds only while the texts stay as they were.
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    Filter->Add(F(u"Artist"), u"beat", Variant(), TOp::ffoContains);
    const auto Three = Row({{u"Artist", 3}});
    EXPECT_TRUE(Filter->Match(Three.get(), 0));
    // Adding ID 3 again replaces its text. Filter and row are the same objects as before, so the
    // answer can turn false only if the filter notices the changed strings.
    FProvider->Strings()->Add(3, u"Oasis");
    EXPECT_FALSE(Filter->Match(Three.get(), 0));
    // The value is set before the field here, the reverse of the order in Add's parameters.
    // IndexedText depends on both, so it must come out right when the field arrives last.
    const std::unique_ptr<TJEBFieldFilter> Condition(TJEBFieldFilter::Create(FProvider.get()));
    Condition->SetValue(u"Abba");
    Condition->SetField(F(u"Artist"));
    EXPECT_TRUE(Condition->IndexedText());
}

// Having nothing to check counts as a match, and this holds for negated groups too.
TEST_F(JEBFilterTest, EmptyFiltersMatchEverything)
{
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    EXPECT_EQ(Filter->ToString(), u"");
    EXPECT_TRUE(Filter->IsEmpty());
    const auto Any = Row({{u"Year", 1}});
    EXPECT_TRUE(Filter->Match(Any.get(), 0));
    // Strict logic would make an empty AND true and its negation false, which would hide all rows.
    // The empty group passes the row instead, although its text still shows the NOT.
    TJEBFieldFilterGroup* NotAnd = Filter->AddGroup();
    NotAnd->SetOperation(TGroupOp::fgoNOTAND);
    EXPECT_TRUE(NotAnd->Match(Any.get(), 0));
    EXPECT_EQ(NotAnd->ToString(), u" NOT ()");
    // The filter now has an item, but a group without conditions does not count as content.
    // IsEmpty is thus not the same as Count being 0.
    EXPECT_TRUE(Filter->IsEmpty());
}

TEST_F(JEBFilterTest, GroupsStopAtTheFirstDecidingItem)
{
    // The second item would raise (a text against a number) if it were asked.
    const auto Year = Row({{u"Year", 2000}});
    // With the row at 2000, a first condition of 1990 is false and settles AND as false and NOT
    // AND as true. A first condition of 2000 is true and settles OR as true and NOT OR as false.
    for (const auto& [Operation, First, Expected] :
         {std::tuple{TGroupOp::fgoAND, 1990, false}, std::tuple{TGroupOp::fgoOR, 2000, true},
          std::tuple{TGroupOp::fgoNOTAND, 1990, true}, std::tuple{TGroupOp::fgoNOTOR, 2000, false}}) {
        const std::unique_ptr<TJEBFieldFilterGroup> Group(TJEBFieldFilterGroup::Create(FProvider.get()));
        Group->SetOperation(Operation);
        Group->Add(F(u"Year"), First, Variant(), TOp::ffoEquals);
        Group->Add(F(u"Year"), u"not a number", Variant(), TOp::ffoEquals);
        EXPECT_EQ(Group->Match(Year.get(), 0), Expected) << UTF8Encode(jebGroupOperationText(Operation));
    }
}

TEST_F(JEBFilterTest, BuildText)
{
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    // Set explicitly because a new filter joins its items with OR, as the saved operation in
    // XmlWritesOnlyWhatIsSet shows.
    Filter->SetOperation(TGroupOp::fgoAND);
    Filter->Add(F(u"Year"), 1990, 1999, TOp::ffoBetween);
    TJEBFieldFilterGroup* Group = Filter->AddGroup();
    Group->SetOperation(TGroupOp::fgoNOTOR);
    Group->Add(F(u"Title"), u"a", Variant(), TOp::ffoContains);
    // A second value is printed after a comma whatever it means to the operation, so the flag 1
    // appears in the text just like the upper end of BETWEEN.
    Group->Add(F(u"FileName"), u"/m/", 1, TOp::ffoBeginsWith);
    // The text shows only "ARRAY(...)" and not the elements, so no list is needed to build it. The
    // condition is not matched here.
    Filter->AddByArray(F(u"Genre"), nullptr);
    EXPECT_EQ(Filter->ToString(), u"(Year BETWEEN \"1990\",\"1999\") AND ( NOT ((Title CONTAINS \"a\") OR "
                                  u"(FileName BEGINS \"/m/\",\"1\"))) AND (Genre IN ARRAY(...))");
}

TEST_F(JEBFilterTest, ChangesReachTheRootOncePerUpdate)
{
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    // The condition sits one level down, so its changes have to pass through the group before they
    // reach the handler set on the root.
    TJEBFieldFilter* Condition = Filter->AddGroup()->Add(F(u"Year"), TOp::ffoEquals);
    TChangeCounter Counter;
    Filter->SetOnChange(TNotifyEvent(&Counter, &TChangeCounter::Changed));
    Condition->SetOperation(TOp::ffoGreaterThan);
    EXPECT_EQ(Counter.Count, 1);
    // Four changes at four places, namely a nested condition, the limit, the grouping and the
    // sorting, are held back until the update ends and then arrive as one: the count goes from 1
    // to 2, not to 5.
    zoUpdating(*Filter, [&] {
        Condition->SetValue2(3);
        Filter->SetLimit(10);
        Filter->GroupBy()->Add(F(u"Album"));
        Filter->SortBy()->Add(F(u"Year"), TZOLSortDirection::sdDescending);
    });
    EXPECT_EQ(Counter.Count, 2);
    // Setting the value it already has is not a change, so the count stays at 2.
    Filter->SetLimit(10);
    EXPECT_EQ(Counter.Count, 2);
    // Album occurs in no condition, only in the grouping, and still counts as used.
    EXPECT_TRUE(Filter->UsesField(F(u"Album")));
    EXPECT_TRUE(Filter->HasSortingOrGrouping());
}

TEST_F(JEBFilterTest, AdvancedFilterSearchesTextFields)
{
    FProvider->Strings()->Add(1, u"Massive Attack");
    const std::unique_ptr<TJEBAdvancedFilter> Filter(TJEBAdvancedFilter::Create(FProvider.get()));
    const std::unique_ptr<TJEBFields> Search(TJEBFields::Create(false));
    // ID and Year are included on purpose, to show that a numeric field in the search list is not
    // searched by its digits.
    for (UnicodeStringView Name : {u"ID", u"Artist", u"Title", u"Year"})
        Search->Add(F(Name));
    const auto Track = Row({{u"ID", 77}, {u"Artist", 1}, {u"Title", u"Teardrop"}, {u"Year", 1998}});
    // The words may be found in different fields: "attack" in the artist's text, reached through
    // ID 1, and "tear" in the title. Case does not matter.
    Filter->SetSearchText(u"attack tear");
    EXPECT_FALSE(Filter->IsEmpty());
    EXPECT_TRUE(Filter->Match(Search.get(), Track.get(), 0));
    Filter->SetSearchText(u"1998");
    EXPECT_FALSE(Filter->Match(Search.get(), Track.get(), 0));
    Filter->SetSearchText(u"77");
    EXPECT_FALSE(Filter->Match(Search.get(), Track.get(), 0));

    // The search text has to go first, so that the index letter alone decides the following
    // matches.
    Filter->SetSearchText(u"");
    Filter->AlphabeticIndex()->SetField(F(u"Artist"));
    Filter->AlphabeticIndex()->SetChar(u'M');
    EXPECT_TRUE(Filter->Match(Search.get(), Track.get(), 0));
    // Only the start of the whole text counts for the index. "Massive Attack" fails for A although
    // its second word begins with it.
    Filter->AlphabeticIndex()->SetChar(u'A');
    EXPECT_FALSE(Filter->Match(Search.get(), Track.get(), 0));
    EXPECT_TRUE(Filter->UsesField(F(u"Artist")));

    // Clone returns the base type but must create the advanced one, or the index would be lost.
    // The dynamic_cast is asserted first because the static_cast below relies on it.
    const std::unique_ptr<TJEBFilter> Copy(Filter->Clone());
    ASSERT_TRUE(dynamic_cast<TJEBAdvancedFilter*>(Copy.get()));
    EXPECT_EQ(static_cast<TJEBAdvancedFilter*>(Copy.get())->AlphabeticIndex()->GetChar(), u'A');
    // IsEmpty can be true afterwards only if Clear also resets the alphabetic index, which was
    // still set to A.
    Filter->Clear();
    EXPECT_TRUE(Filter->IsEmpty());
}

namespace {
// Stands in for a field whose text cannot be produced, so that the exception comes from inside a
// running Match.
class TFailingDisplayText : public TImplements<TInterfacedObject, IJEBFieldDisplayTextProvider>
{
    RTL_CLASS_INLINE(TFailingDisplayText, TInterfacedObject)
public:
    UnicodeString GetDisplayText(const Variant&) override { throw EConvertError(u"no text"); }
};
} // namespace

TEST_F(JEBFilterTest, SearchLeavesItsLockWhenAFieldRaises)
{
    const std::unique_ptr<TJEBAdvancedFilter> Filter(TJEBAdvancedFilter::Create(FProvider.get()));
    const std::unique_ptr<TJEBFields> Search(TJEBFields::Create(false));
    Search->Add(F(u"Title"));
    // Search holds the very field that F returns, so setting the provider here affects the coming
    // Match, and resetting it later repairs that same filter and field list.
    F(u"Title")->SetDisplayTextProvider(
        TInterfacePtr<IJEBFieldDisplayTextProvider>(TFailingDisplayText::Create()));
    const auto Track = Row({{u"Title", u"x"}});
    Filter->SetSearchText(u"x");
    EXPECT_THROW((void)Filter->Match(Search.get(), Track.get(), 0), EConvertError);
    F(u"Title")->SetDisplayTextProvider(nullptr);
    // Another thread is needed because a lock that lets its own thread in again would hide that it
    // is still held. std::launch::async matters as well: a deferred call would make wait_for
    // report deferred instead of ready.
    auto Other = std::async(std::launch::async, [&] { return Filter->Match(Search.get(), Track.get(), 0); });
    ASSERT_EQ(Other.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(Other.get());
}

// ---- Value sets and packing ----

TEST_F(JEBFilterTest, IntegerValuesBecomeRanges)
{
    // Neighbouring integers are joined into ranges whatever order they come in: 10, 7, 1, 3, 2, 9
    // gives 1 to 3, 9 to 10 and the single 7. A single leftover becomes an equality after the
    // ranges; several leftovers, such as 1 and 5, share one array condition placed before them.
    const struct
    {
        std::vector<Integer> Values;
        UnicodeStringView Text;
    } Cases[] = {
        {{5}, u"(Year = \"5\")"},
        {{4, 5}, u"(Year BETWEEN \"4\",\"5\")"},
        {{10, 7, 1, 3, 2, 9}, u"(Year BETWEEN \"1\",\"3\") OR (Year BETWEEN \"9\",\"10\") OR (Year = \"7\")"},
        {{1, 5, 9, 10}, u"(Year IN ARRAY(...)) OR (Year BETWEEN \"9\",\"10\")"},
    };
    for (const auto& Case : Cases) {
        const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
        // Starting from AND shows that SetIntegerValues switches to OR itself. Joined by AND,
        // separate ranges would match no single year.
        Filter->SetOperation(TGroupOp::fgoAND);
        const std::unique_ptr<TZOLListOfInteger> Values(TZOLListOfInteger::Create());
        for (Integer Value : Case.Values)
            Values->Add(Value);
        Filter->SetIntegerValues(Values.get(), F(u"Year"));
        EXPECT_EQ(Filter->ToString(), Case.Text);
        EXPECT_EQ(Filter->Operation(), TGroupOp::fgoOR);
        for (Integer Value : Case.Values)
            EXPECT_TRUE(Filter->Match(Row({{u"Year", Value}}).get(), 0));
        // 6 is in none of the lists but lies inside the gaps of the longer ones, such as 3 to 7
        // and 5 to 9, so a range drawn too wide would let it through.
        EXPECT_FALSE(Filter->Match(Row({{u"Year", 6}}).get(), 0));
    }
}

TEST_F(JEBFilterTest, SetValuesOfTextsUsesAnArray)
{
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    const std::unique_ptr<TJEBValues> Values(TJEBValues::Create());
    Values->Add(u"Rock");
    Values->Add(u"Jazz");
    Filter->SetValues(Values.get(), F(u"Genre"));
    EXPECT_EQ(Filter->ToString(), u"(Genre IN ARRAY(...))");
    // One shared element is enough here as well: Jazz is in the set, Pop is not.
    EXPECT_TRUE(Filter->Match(Row({{u"Genre", VarArrayOf({u"Pop", u"Jazz"})}}).get(), 0));
    EXPECT_FALSE(Filter->Match(Row({{u"Genre", u"Pop"}}).get(), 0));
    // An array condition cannot be written to XML. Saving raises an exception rather than leaving
    // the condition out, which would store a filter that matches other rows.
    EXPECT_EQ(MessageOf<Exception>([&] { Save(Filter.get()); }), u"TJEBFieldFilterByArray.Save");
    EXPECT_THROW(Save(Filter.get()), ENotSupportedException);
}

// Pack first drops what has no effect, and if a single group is then left, its operation and items
// move up into the root.
TEST_F(JEBFilterTest, PackLiftsALoneGroupWithoutNotifying)
{
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    Filter->SortBy()->Add(F(u"Year"), TZOLSortDirection::sdAscending);
    TJEBFieldFilterGroup* Group = Filter->AddGroup();
    Group->SetOperation(TGroupOp::fgoNOTAND);
    Group->Add(F(u"Year"), 1, Variant(), TOp::ffoEquals);
    Group->Add(F(u"Title"), u"x", Variant(), TOp::ffoContains);
    // A condition without a field and a group holding only an empty group are both ballast. Unless
    // they are removed, the NOT AND group is not alone and cannot be lifted.
    Filter->Add(nullptr, TOp::ffoEquals);
    Filter->AddGroup()->AddGroup();
    TChangeCounter Counter;
    // Attached only after the filter is built, so the count covers Pack and what follows. Pack
    // stays silent because the filter still matches the same rows.
    Filter->SetOnChange(TNotifyEvent(&Counter, &TChangeCounter::Changed));
    Filter->Pack();
    EXPECT_EQ(Counter.Count, 0);
    EXPECT_EQ(Filter->Operation(), TGroupOp::fgoNOTAND);
    ASSERT_EQ(Filter->Count(), 2);
    EXPECT_EQ(Filter->ToString(), u" NOT ((Year = \"1\") AND (Title CONTAINS \"x\"))");
    // Sorting belongs to the root and must survive taking over the group's contents.
    EXPECT_EQ(Filter->SortBy()->Count(), 1);
    // The lifted items report to their new group.
    static_cast<TJEBFieldFilter*>(Filter->Items(0))->SetOperation(TOp::ffoLessThan);
    EXPECT_EQ(Counter.Count, 1);
}

// ---- XML ----

TEST_F(JEBFilterTest, XmlRoundTripsAndIsWellFormed)
{
    const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "jeb_filter_xml";
    std::filesystem::create_directories(Folder);
    for (const UnicodeStringView Name : {u"nested.xml", u"legacy-sort.xml", u"lower-case.xml"}) {
        const auto First = Load(UnicodeString(Name));
        // Guards the comparisons below: two filters that both loaded as empty would agree as well.
        EXPECT_FALSE(First->ToString().empty()) << UTF8Encode(Name);
        const auto Second = Reload(First.get());
        EXPECT_EQ(Second->ToString(), First->ToString()) << UTF8Encode(Name);
        EXPECT_EQ(Second->Limit(), First->Limit());
        EXPECT_EQ(Second->Start(), First->Start());
        EXPECT_EQ(Second->SortBy()->Count(), First->SortBy()->Count());
        EXPECT_EQ(Second->GroupBy()->Count(), First->GroupBy()->Count());
        const std::string File = (Folder / UTF8Encode(Name)).string();
        // Second has been through the XML once already, so this file is the result of a load, a
        // save, another load and another save.
        Save(Second.get())->SaveToFile(UTF8ToString(File));
        // xmllint parses the file without printing it and exits with 0 if it is well-formed. It
        // has to be on the PATH, since a command that is not found also gives a nonzero result.
        // The quotes keep a path with spaces in one piece.
        EXPECT_EQ(std::system(("xmllint --noout '" + File + "' 2>/dev/null").c_str()), 0) << File;
    }
    std::filesystem::remove_all(Folder);
}

TEST_F(JEBFilterTest, XmlReadsAsThePartsSay)
{
    const auto Nested = Load(u"nested.xml");
    EXPECT_EQ(Nested->Operation(), TGroupOp::fgoAND);
    EXPECT_EQ(Nested->Limit(), 100u);
    ASSERT_EQ(Nested->SortBy()->Count(), 2);
    EXPECT_EQ(Nested->SortBy()->Directions(1), TZOLSortDirection::sdDescending);
    // Compares pointers: loading resolves a field name to the provider's own field object, not to
    // a copy.
    EXPECT_EQ(Nested->GroupBy()->Items(0), F(u"Album"));
    EXPECT_TRUE(
        Nested->Match(Row({{u"Year", 1995}, {u"Title", u"Lovesong"}, {u"FileName", u"/music/a"}}).get(), 0));

    const auto Legacy = Load(u"legacy-sort.xml");
    ASSERT_EQ(Legacy->SortBy()->Count(), 1);
    EXPECT_EQ(Legacy->SortBy()->Fields(0), F(u"Added"));
    EXPECT_EQ(Legacy->Start(), 5u);
    EXPECT_EQ(Legacy->Operation(), TGroupOp::fgoOR);
    EXPECT_TRUE(Legacy->IsTimeDependent());
    // The type stored with a value is restored exactly. An Int64 must not come back as a smaller
    // integer, even if the number would fit.
    EXPECT_EQ(VarType(static_cast<TJEBFieldFilter*>(Legacy->Items(1))->Value()), varInt64);

    // "and" and "or" are not operation texts; "between" is not either; unknown elements are skipped.
    const auto Lower = Load(u"lower-case.xml");
    // A new filter starts with OR, so the AND here is set by the load when it does not know the
    // operation text.
    EXPECT_EQ(Lower->Operation(), TGroupOp::fgoAND);
    ASSERT_EQ(Lower->Count(), 3);
    EXPECT_EQ(static_cast<TJEBFieldFilter*>(Lower->Items(0))->Operation(), TOp::ffoEquals);
    EXPECT_EQ(static_cast<TJEBFieldFilter*>(Lower->Items(0))->Field(), F(u"Artist"));
    EXPECT_EQ(static_cast<TJEBFieldFilterGroup*>(Lower->Items(2))->Operation(), TGroupOp::fgoAND);
}

// Attributes and elements for unset parts are left out, but the operation is written even when
// nobody set it, here as OR.
TEST_F(JEBFilterTest, XmlWritesOnlyWhatIsSet)
{
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    Filter->SetLimit(100);
    Filter->Add(F(u"Year"), 1990, Variant(), TOp::ffoGreaterThan);
    const auto Document = Save(Filter.get());
    // The nodes belong to Document, so these raw pointers are good only while it lives.
    const TZOLXMLNode* Group = Document->Nodes(0)->FindNode(u"group");
    ASSERT_TRUE(Group);
    EXPECT_EQ(Group->Attributes()->GetValue(u"limit"), u"100");
    EXPECT_FALSE(Group->Attributes()->Contains(u"start"));
    EXPECT_EQ(Group->Attributes()->GetValue(u"operation"), u"OR");
    EXPECT_FALSE(Group->FindNode(u"sortBy"));
    EXPECT_FALSE(Group->FindNode(u"groupBy"));
    const TZOLXMLNode* Item = Group->FindNode(u"item");
    ASSERT_TRUE(Item);
    EXPECT_EQ(Item->Attributes()->GetValue(u"fieldName"), u"Year");
    EXPECT_EQ(Item->Attributes()->GetValue(u"operation"), u">");
    // The type is written beside the value so that loading can rebuild the same Variant. For an
    // unassigned second value both the value and its type are left out.
    EXPECT_EQ(Item->Attributes()->GetValue(u"ValueType"), u"Int32");
    EXPECT_FALSE(Item->Attributes()->Contains(u"Value2"));
    EXPECT_FALSE(Item->Attributes()->Contains(u"Value2Type"));
}

TEST_F(JEBFilterTest, UnknownFieldFailsTheLoad)
{
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    // Built by hand as filter, group and three items. The unknown field is in the middle, which
    // shows what happens to the items before and after it.
    TZOLXMLNode* Group = Document->Add(u"filter")->Add(u"group");
    Group->Attributes()->SetValue(u"operation", u"AND");
    TZOLXMLNode* Known = Group->Add(u"item");
    Known->Attributes()->SetValue(u"fieldName", u"Year");
    Group->Add(u"item")->Attributes()->SetValue(u"fieldName", u"Mood");
    Group->Add(u"item")->Attributes()->SetValue(u"fieldName", u"Title");
    const std::unique_ptr<TJEBFilter> Filter(TJEBFilter::Create(FProvider.get()));
    TChangeCounter Counter;
    Filter->SetOnChange(TNotifyEvent(&Counter, &TChangeCounter::Changed));
    EXPECT_EQ(MessageOf<Exception>([&] { Filter->LoadFromNode(Document->Nodes(0)); }),
              u"The Mood field was not found in DataProvider");
    // The load updates under a lock, and the exception must not leave it held, or later changes
    // would no longer be reported. Listeners still get one notification, because the content did
    // change.
    EXPECT_EQ(Filter->LockCount(), 0);
    EXPECT_EQ(Counter.Count, 1);
    // Loading is not undone: Year is there, the item for Mood was added before its name was looked
    // up and has no field, and Title was not reached.
    ASSERT_EQ(Filter->Count(), 2);
    EXPECT_EQ(static_cast<TJEBFieldFilter*>(Filter->Items(1))->Field(), nullptr);
    EXPECT_THROW(Filter->LoadFromNode(Document->Nodes(0)), EInvalidOperation);

    // A typed value that does not read as its type fails the load as well.
    TZOLXMLNode* Bad = Group->Nodes(1);
    // Node 1 is the item that named Mood. With a known field in its place, the load gets past the
    // lookup and reaches the conversion of the value.
    Bad->Attributes()->SetValue(u"fieldName", u"Duration");
    Bad->Attributes()->SetValue(u"Value", u"w120.5");
    Bad->Attributes()->SetValue(u"ValueType", u"Float");
    EXPECT_THROW(Filter->LoadFromNode(Document->Nodes(0)), EConvertError);
    EXPECT_EQ(Filter->LockCount(), 0);
}
