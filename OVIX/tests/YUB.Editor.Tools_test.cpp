/*
 * Feeds literal titles, artist lists and expression texts to the metadata resolver and the inline
 * expression cache, and compares the results exactly. Process rewrites a title and its artist list
 * in place: featured names move from the title into the list, which comes back split, trimmed and
 * joined with ";". The expression tests bind a context to a file info object and evaluate macros
 * against it, so the same cleaning is seen through %CleanTitle. The JIT switch and the recent list
 * live outside the tests' local objects, so a test that touches them has to allow for the others.
 */
#include "YUB.Editor.Tools.h"

#include "QUD.RecentList.h"

#include "RTL.Conversions.h"
#include "RTL.Variants.h"
#include "ZOL.Expressions.Factory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TProcessCase
{
    UnicodeString Title;
    UnicodeString Artists;
    UnicodeString ExpectedTitle;
    UnicodeString ExpectedArtists;
};

class TMetaDataResolverProcess : public testing::TestWithParam<TProcessCase>
{};

} // namespace

TEST_P(TMetaDataResolverProcess, MovesFeaturedArtistsAndDropsMarks)
{
    const TProcessCase& Case = GetParam();
    // Process writes its results back through both arguments, so it gets copies; the parameter
    // itself is const.
    UnicodeString Title = Case.Title;
    UnicodeString Artists = Case.Artists;
    TYUBMetaDataResolver::Process(Title, Artists);
    EXPECT_EQ(Title, Case.ExpectedTitle);
    EXPECT_EQ(Artists, Case.ExpectedArtists);
}

// Two rows differ in how "and" is treated: "B and C" gives two names, but in "B, C and D" the
// comma splits and "C and D" stays one entry. "FEAT. b" beside the artist "B" adds nothing,
// because duplicates are found without regard to case and the spelling already in the list stays.
// "Loft Party" shows that "ft" inside a word is no mark.
INSTANTIATE_TEST_SUITE_P(
    Titles, TMetaDataResolverProcess,
    testing::Values(
        TProcessCase{u"Song (feat. B & C)", u"A", u"Song", u"A;B;C"},
        TProcessCase{u"Song [Bonus Track]", u"A", u"Song", u"A"},
        // The bonus mark goes first, with everything up to the last bracket.
        TProcessCase{u"Song (feat. B) [Bonus]", u"A", u"Song", u"A"},
        TProcessCase{u"Song (Japan Exclusive)", u"", u"Song", u""},
        // The first pattern needs " - " after the featured part; the third cuts the rest.
        TProcessCase{u"Intro - feat. X", u"", u"Intro -", u"X"},
        TProcessCase{u"A feat. B - Song", u"", u"Song", u"A;B"},
        TProcessCase{u"Song ft. B, C and D", u"A", u"Song", u"A;B;C and D"},
        TProcessCase{u"Song [Featuring B and C]", u"", u"Song", u"B;C"},
        TProcessCase{u"Song FEAT. b", u"B", u"Song", u"B"},
        TProcessCase{u"Loft Party", u"", u"Loft Party", u""},
        // Artists: duplicates, blanks and empty entries go; each entry is split.
        TProcessCase{u"Song", u" A ;;B × C;a", u"Song", u"A;B;C"},
        TProcessCase{u"Song", u"A feat. B feat. C", u"Song", u"A;B;C"},
        // A ";" in a featured name found in the title still separates entries.
        TProcessCase{u"Song ft. ;B; ;", u"A", u"Song", u"A;B"},
        // The Cyrillic forms.
        TProcessCase{u"Песня (п-у Б)", u"А", u"Песня", u"А;Б"},
        TProcessCase{u"Песня [при уч. Б, В]", u"", u"Песня", u"Б;В"},
        TProcessCase{u"Песня при участии Б", u"", u"Песня", u"Б"},
        TProcessCase{u"Песня (УЧ. Б)", u"", u"Песня", u"Б"},
        // "." stops at a line break: each line is its own title.
        TProcessCase{u"One feat. B\nTwo", u"", u"One\nTwo", u"B"}));

TEST(TMetaDataResolverTest, RemoveBrackets)
{
    struct TCase
    {
        UnicodeString Text;
        UnicodeString Expected;
    };
    // Runs of spaces shrink to one but the ends are not trimmed, hence "A " and " A ". A bracket
    // without its partner stays in the text, and backquotes become apostrophes.
    const TCase Cases[] = {
        {u"A (live) (2001)", u"A "},
        {u"A (live", u"A (live"},
        {u"A ) (b) c", u"A ) c"},
        {u"(x)A  B", u"A B"},
        {u"Rock `n` Roll", u"Rock 'n' Roll"},
        {u"  A  ", u" A "},
        {u"", u""},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TYUBMetaDataResolver::RemoveBrackets(Case.Text), Case.Expected) << UTF8Encode(Case.Text);
}

TEST(TMetaDataResolverTest, APatternThatGivesUpLeavesTheTextAsItWas)
{
    // The second line makes the first pattern backtrack far past its limit, so that pattern removes
    // nothing, not even the match of the first line; the third pattern still cuts both lines.
    UnicodeString Title = u"A feat. B - Song\n";
    for (int I = 0; I < 2000; ++I)
        Title += u"x feat. ";
    // The third pattern turns the first line into "A" and moves "B - Song" to the artists. The
    // rest of the list comes from the long second line, so the check below compares just the first
    // six characters.
    UnicodeString Artists;
    TYUBMetaDataResolver::Process(Title, Artists);
    EXPECT_EQ(Title, u"A\nx");
    EXPECT_EQ(Artists.substr(0, 6), u"B - So");
}

TEST(TMetaDataResolverTest, BrokenSurrogatesAreMatchedAroundNotRefused)
{
    // D800 is a high surrogate with no low one after it, so the text is not valid UTF-16. The
    // space ends the hex escape; a hex digit there would become part of it.
    UnicodeString Title = u"Song \xD800 (feat. B)";
    UnicodeString Artists;
    TYUBMetaDataResolver::Process(Title, Artists);
    EXPECT_EQ(Title, u"Song \xD800");
    EXPECT_EQ(Artists, u"B");
}

TEST(TMetaDataResolverTest, GivesTheSameWithoutJit)
{
    // The switch outlasts this test, so it is turned back on straight after the call, ahead of the
    // checks. Input and results equal the first row of the table above.
    YUBDetail::SetJitEnabled(false);
    UnicodeString Title = u"Song (feat. B & C)";
    UnicodeString Artists = u"A";
    TYUBMetaDataResolver::Process(Title, Artists);
    YUBDetail::SetJitEnabled(true);
    EXPECT_EQ(Title, u"Song");
    EXPECT_EQ(Artists, u"A;B;C");
}

TEST(TInlineExpressionsTest, CleanTitleCueSheetAndValue)
{
    // Declared before the context, which is given a plain pointer to it; locals are destroyed in
    // reverse order, so the info outlives the context.
    const std::unique_ptr<TQUDFileInfo> Info(TQUDFileInfo::Create());
    Info->SetValue(qivCueSheet, u"FILE \"a.wav\" WAVE");
    Info->SetValue(qivTitle, u"Song (feat. B) [Bonus]");
    const std::unique_ptr<TYUBInlineExpressionContext> Context(TYUBInlineExpressionContext::Create());
    Context->Initialize(Info.get(), 1, 1, u"");
    Context->Value = u"Old ft. X";

    const auto Evaluate = [&](const UnicodeString& AText) {
        return VarToStr(YUBExpressionCache()->Evaluate(AText, Context.get()));
    };
    // The inner macro supplies "Song (feat. B) [Bonus]" and the outer one cleans it. In the next
    // check the "!" after the bracket is plain text and is carried over.
    EXPECT_EQ(Evaluate(u"%CleanTitle(%Title)"), u"Song");
    EXPECT_EQ(Evaluate(u"%CleanTitle(%Value)!"), u"Old!");
    EXPECT_EQ(Evaluate(u"%CueSheet"), u"FILE \"a.wav\" WAVE");
    // The inherited macros stay.
    EXPECT_EQ(Evaluate(u"%Up(%Value)"), u"OLD FT. X");

    TZOLExpressionFunctionInfoList* Functions = YUBInlineExpressions()->Functions();
    // Gives nullptr for an unknown name; the assertion below ends the test before the first result
    // is dereferenced.
    const auto Find = [&](UnicodeStringView AName) -> TZOLExpressionFunctionInfo* {
        for (Integer I = 0; I < Functions->Count(); ++I)
            if (Functions->Items(I)->Name == AName) return Functions->Items(I);
        return nullptr;
    };
    ASSERT_NE(Find(u"CleanTitle"), nullptr);
    EXPECT_EQ(Find(u"CleanTitle")->ParamCount, 1);
    EXPECT_TRUE(Find(u"CleanTitle")->DependsOnParamsOnly);
    EXPECT_EQ(Find(u"CleanTitle")->Category, 3);
    EXPECT_EQ(Find(u"CueSheet")->Category, 10);
    EXPECT_EQ(Find(u"Value")->Category, 0);
    EXPECT_EQ(YUBExpressionCache()->Capacity(), 255);
}

TEST(TInlineExpressionsTest, RecentExpressionsKeepTheTenNewest)
{
    TQUDRecentList* Recent = YUBRecentExpressions();
    // Twelve different texts go into a list that keeps ten, newest first: 12 lands at index 0, 3
    // at index 9, and 1 and 2 drop out. Being more than ten, they also push out whatever the list
    // held before.
    for (int I = 1; I <= 12; ++I)
        Recent->Add(u"%Title " + IntToStr(I));
    ASSERT_EQ(Recent->Items()->Count(), 10);
    EXPECT_EQ(Recent->Items()->GetString(0), u"%Title 12");
    EXPECT_EQ(Recent->Items()->GetString(9), u"%Title 3");
}
