/*
 * Checks a template engine that compiles text with %-macros and %-calls into an expression tree
 * and evaluates that tree against a context object. The fixture creates the factory, Compile turns
 * a template into a tree, Render evaluates it against one fixed track, and Error keeps the message
 * of a failed compile. On top of these the tests cover results with and without optimizing, error
 * positions, compiling without exceptions, closing tags, constant folding, sorting by macro values
 * and the listing of functions. Factory settings are changed before the compile they are meant to
 * affect.
 */
#include "ZOL.FormatString.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"
#include "TestMessages.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Context object for the macros: evaluation hands the getters a plain TObject pointer, and they
// read these texts from it.
class TTrack : public TObject
{
    RTL_CLASS_INLINE(TTrack, TObject)
public:
    TTrack(UnicodeString AArtist, UnicodeString ATitle, UnicodeString AYear)
        : Artist(std::move(AArtist)), Title(std::move(ATitle)), Year(std::move(AYear))
    {}
    UnicodeString Artist, Title, Year;
};

// The way factories of other areas add their macros.
class TTrackFormatFactory : public TZOLFormatStringFactory
{
    RTL_CLASS_INLINE(TTrackFormatFactory, TZOLFormatStringFactory)
public:
    TTrackFormatFactory() = default;

protected:
    // The inherited call keeps the registrations of the base next to the three macros added here;
    // the tests use functions such as Caps and IF together with them.
    void RegisterFunctions() override
    {
        inherited::RegisterFunctions();
        // Each getter is bound to this factory object, so the factory has to stay alive while an
        // expression can still call it.
        RegisterMacro(u"artist", TZOLFormatStringMacroGetter(this, &TTrackFormatFactory::GetArtist), 4);
        RegisterMacro(u"title", TZOLFormatStringMacroGetter(this, &TTrackFormatFactory::GetTitle), 4);
        RegisterMacro(u"year_", TZOLFormatStringMacroGetter(this, &TTrackFormatFactory::GetYear), 4);
    }

private:
    // Precondition of all three getters: AContext points to a TTrack, since static_cast does not
    // check the class.
    UnicodeString GetArtist(TObject* AContext) { return static_cast<TTrack*>(AContext)->Artist; }
    UnicodeString GetTitle(TObject* AContext) { return static_cast<TTrack*>(AContext)->Title; }
    UnicodeString GetYear(TObject* AContext) { return static_cast<TTrack*>(AContext)->Year; }
};

class TFormatStringTest : public testing::Test
{
protected:
    // Runs before each test, so an alias, a closing tag or another macro character set by one test
    // does not reach the next.
    void SetUp() override { FFactory.reset(TTrackFormatFactory::Create()); }

    // The caller owns the returned tree. The downcast relies on the factory producing a
    // TZOLFormatString.
    std::unique_ptr<TZOLFormatString> Compile(const UnicodeString& ATemplate, bool AOptimize = true)
    {
        return std::unique_ptr<TZOLFormatString>(
            static_cast<TZOLFormatString*>(FFactory->Compile(ATemplate, AOptimize)));
    }
    // The tree is a temporary that lives until the return expression is complete, so it still
    // exists while VarToStr reads the value.
    UnicodeString Render(const UnicodeString& ATemplate, bool AOptimize = true)
    {
        return VarToStr(Compile(ATemplate, AOptimize)->Evaluate(&FTrack));
    }
    // Compiles without evaluating, so an expected message has to come from parsing.
    std::string Error(const UnicodeString& ATemplate)
    {
        return MessageOf([&] { (void)Compile(ATemplate); });
    }

    // The lower-case title of 9 characters is what the Up and Length cases count on.
    TTrack FTrack{u"Beatles", u"let it be", u"1970"};
    std::unique_ptr<TTrackFormatFactory> FFactory;
};

TEST_F(TFormatStringTest, RendersMacrosCallsAndLiteralText)
{
    // Numbers are read from trimmed text, and a text that is no number leaves the input as it is:
    // %Char( 66 ) gives B, %Char(x) gives x, %Inc(2,x) gives 2. Positions start at 1, so
    // %StrCopy(abcdef,2,3) gives bcd, and a count of -1 takes the rest. Case skips empty text and
    // the integer 0 from StrPos but accepts the literal text 0. IFGreater(10,9) compares as
    // numbers, for as text 10 would come before 9. ReplaceEx deletes a lone pattern but ignores an
    // unpaired one after a full pair.
    const std::pair<UnicodeString, UnicodeString> Cases[] = {
        {u"", u""},
        {u"plain, (text) 'here'", u"plain, (text) 'here'"},
        {u"%artist - %title [%year_]", u"Beatles - let it be [1970]"},
        {u"%ARTIST", u"Beatles"},
        {u"100%", u"100%"},
        {u"%artist%", u"Beatles%"},
        {u"%artist%title", u"Beatleslet it be"},
        {u"%!%artist", u"Beatles"},
        {u"%Caps(hello wORLD)", u"Hello World"},
        {u"%Caps2(hello wORLD)", u"Hello WORLD"},
        {u"%Up(%title)", u"LET IT BE"},
        {u"%Low(ABC)", u"abc"},
        {u"%Case(,%StrPos(x,abc),0,y)", u"0"},
        {u"%Case(%StrPos(x,abc),y)", u"y"},
        {u"%Case(,)", u""},
        {u"%Case()", u""},
        {u"%IF(%year_,yes,no)", u"yes"},
        {u"%IF(,yes,no)", u"no"},
        {u"%IFEqual(1,1,eq,ne)", u"eq"},
        {u"%IFEqual(a,A,eq,ne)", u"ne"},
        {u"%IFGreater(10,9,gt,le)", u"gt"},
        {u"%IFGreaterOrEqual(a,b,ge,lt)", u"lt"},
        {u"%Char(65)%Char( 66 )%Char(x)", u"ABx"},
        {u"%Format(0.00,3.14159)", u"3.14"},
        {u"%Length(%IF(,,))%Length(%title)", u"09"},
        {u"%Remove(a-b_c,-,_)", u"abc"},
        {u"%Replace(aXbX,X,-)", u"a-b-"},
        {u"%ReplaceEx(abc,a,1,b,2)", u"12c"},
        {u"%ReplaceEx(abc,a,1,b)", u"1bc"},
        {u"%ReplaceEx(abc,b)", u"ac"},
        {u"%ReplaceEx(abc)", u"abc"},
        {u"%StrCopy(abcdef,2,3)|%StrCopy(abcdef,2,-1)|%StrCopy(abcdef,x,1)|%StrCopy(abc,9,1)",
         u"bcd|bcdef|abcdef|"},
        {u"%StrLeft(a.b.c,.)|%StrRight(a.b.c,.)|%StrLeft(a.b.c,2)|%StrRight(a.b.c,2)|%StrLeft(abc,x)",
         u"a|b.c|a.|.c|abc"},
        {u"%StrPart(a;b;c,;,2)|%StrPart(a;b;c,;,0)|%StrPart(a;b;c,;,5)|%StrPart(a;;c,;,3)|%StrPart(abc,;,2)",
         u"b|a||c|abc"},
        {u"%StrPart(a<>b,<>,2)", u"b"},
        {u"%StrPos(c,abc)|%StrPos(x,abc)", u"3|0"},
        {u"[%StrTrim(  a b  )]", u"[a b]"},
        {u"%StrTrimDiacritic(caf\u00E9)", u"cafe"},
        {u"%Transliterate(\u0429\u0443\u043A\u0430)", u"Schuka"},
        {u"%Detransliterate(Schuka)", u"\u0429\u0443\u043A\u0430"},
        {u"%Inc(2,x)|%Dec(5,2)|%Inc(2147483647,1)", u"2|3|-2147483648"},
        {u"%Up(%IF(%year_,%artist,x))", u"BEATLES"},
    };
    // Both modes must give the same text: folding may change the shape of the tree but not its
    // result.
    for (const auto& [Template, Expected] : Cases)
        for (bool Optimize : {false, true})
            EXPECT_EQ(Render(Template, Optimize), Expected) << UTF8Encode(Template);
}

TEST_F(TFormatStringTest, ReportsErrorsWithTheirPosition)
{
    // Token is what the parser has just read and Scan Cursor is the text still unread: in "x %nope
    // here" the token is nope and " here" remains. "%%" fails at the end of the template, and its
    // message carries no position.
    const std::pair<UnicodeString, std::string> Cases[] = {
        {u"a % b", "Syntax Error: Unknown function(Token: \" \", Scan Cursor: \"b\")"},
        {u"%%", "Syntax Error: Unknown function"},
        {u"x %nope here", "Syntax Error: Unknown function(Token: \"nope\", Scan Cursor: \" here\")"},
        {u"%Caps(a,b)", "Syntax Error: function \"Caps\" has too many arguments"},
        // Quotes do not protect a comma.
        {u"%Caps('a,b')", "Syntax Error: function \"Caps\" has too many arguments"},
        {u"%Caps(a", "Syntax Error: unequal brackets"},
        {u"%Up(%nope)", "Syntax Error: Unknown function(Token: \"nope\", Scan Cursor: \")\")"},
        {u"%IF %artist",
         "Syntax Error: function \"IF\" has too small arguments(Token: \"IF\", Scan Cursor: \" %artist\")"},
    };
    for (const auto& [Template, Expected] : Cases)
        EXPECT_EQ(Error(Template), Expected) << UTF8Encode(Template);
}

TEST_F(TFormatStringTest, KeepsWhatWasBuiltWithoutRaisingErrors)
{
    // Must be off before compiling, as templates like these otherwise raise an exception.
    FFactory->SetRaiseErrors(false);
    // Compiling stops at the first failure and keeps the finished top-level parts, so "abc %nope
    // def" loses " def" as well. With no part finished, the whole template becomes plain text.
    // Inside an argument the kind of failure matters: the unknown name in %Up(a%nope) gives up the
    // whole call, while the surplus argument in %Up(a%Caps(b,c)) leaves "a" for Up to turn into A.
    const std::pair<UnicodeString, UnicodeString> Cases[] = {
        {u"abc %nope def", u"abc "},
        {u"%nope", u"%nope"},
        {u"x %Caps(a", u"x "},
        {u"%artist %Caps(a,b) y", u"Beatles "},
        {u"%Up(a%nope)", u"%Up(a%nope)"},
        // An argument that fails at its first token stands for its own text.
        {u"%Up(%Caps(a,b))", u"%CAPS(A,B)"},
        {u"%Up(a%Caps(b,c))", u"A"},
    };
    for (const auto& [Template, Expected] : Cases)
        EXPECT_EQ(Render(Template), Expected) << UTF8Encode(Template);
}

TEST_F(TFormatStringTest, ConsumesTheClosingTag)
{
    // A macro now needs a second % behind it, while a call still ends at its bracket. The middle
    // of %artist%%title% is therefore one closing tag followed by one opening character.
    FFactory->SetMacroClosingTag(true);
    EXPECT_EQ(Render(u"%artist%%title% %Up(x)"), u"Beatleslet it be X");
    // Compiled without optimizing so that %Up(x) is still a call when written back; folding would
    // leave only its result X.
    EXPECT_EQ(Compile(u"%artist% - %Up(x)", false)->ToString(), u"%artist% - %Up(x)");
    EXPECT_EQ(Error(u"%artist"), "Syntax Error: macro closing tag is missing");
    EXPECT_EQ(Error(u"%artist x"),
              "Syntax Error: macro closing tag is missing(Token: \"artist\", Scan Cursor: \" x\")");
    // The closing tag follows the macro character: $artist$ is closed by $, and % becomes ordinary
    // text.
    FFactory->SetMacroChar(u'$');
    EXPECT_EQ(Render(u"$artist$ costs 5%"), u"Beatles costs 5%");
}

TEST_F(TFormatStringTest, FoldsConstantRunsButNeverMacros)
{
    auto Plain = Compile(u"plain text");
    EXPECT_NE(dynamic_cast<TZOLExpressionElementConstant*>(Plain->Root()), nullptr);
    // Without optimizing, the concatenation stays at the root even when the template holds nothing
    // but text.
    auto Unfolded = Compile(u"plain text", false);
    EXPECT_NE(dynamic_cast<TZOLFormatStringConcatenateFunction*>(Unfolded->Root()), nullptr);
    EXPECT_EQ(Unfolded->ToString(), u"plain text");

    // A call whose arguments are all constant is evaluated while compiling, so only its result
    // remains in the tree.
    auto Caps = Compile(u"%Caps(hello world)");
    auto* Constant = dynamic_cast<TZOLExpressionElementConstant*>(Caps->Root());
    ASSERT_NE(Constant, nullptr);
    EXPECT_EQ(VarToStr(Constant->Value()), u"Hello World");

    // %Up(d) folds to D and merges with the text on both sides. Macros and the %! marker end such
    // a run, although the marker itself renders nothing.
    auto Mixed = Compile(u"a b %artist c %Up(d) %!%title");
    auto* Root = dynamic_cast<TZOLFormatStringConcatenateFunction*>(Mixed->Root());
    ASSERT_NE(Root, nullptr);
    // "a b ", artist, " c D ", the marker, title.
    EXPECT_EQ(Root->Params().Count(), 5);
    // The text is rebuilt from the folded tree, so it shows D where the source had %Up(d).
    EXPECT_EQ(Mixed->ToString(), u"a b %artist c D %!%title");

    // One macro is the root itself, and its value is not converted.
    auto Single = Compile(u"%Length(%title)");
    EXPECT_EQ(VarType(Single->Evaluate(&FTrack)), varInteger);
    // A text in front adds a concatenation, which turns the integer into a string.
    EXPECT_EQ(VarType(Compile(u"x%Length(%title)")->Evaluate(&FTrack)), varUString);
    EXPECT_EQ(VarToStr(Compile(u"")->Evaluate(&FTrack)), u"");
}

TEST_F(TFormatStringTest, SortsByMacrosWithReversedMarks)
{
    // The years stay empty because no sort template here uses them.
    TTrack A1(u"A", u"1", u""), A2(u"A", u"2", u""), B1(u"B", u"1", u"");
    auto Key = Compile(u"%artist - %title");
    // Macros are compared in template order and the first difference decides: A1 and A2 share the
    // artist, so titles 1 and 2 settle it.
    EXPECT_LT(Key->CompareByMacros(&A1, &A2), 0);
    EXPECT_LT(Key->CompareByMacros(&A2, &B1), 0);
    EXPECT_EQ(Key->CompareByMacros(&A1, &A1), 0);

    // A mark turns only the macro after it. A2 against B1 differs by artist and comes out
    // reversed, while A1 against A2 falls through to the unmarked title.
    auto Reversed = Compile(u"%!%artist - %title");
    EXPECT_GT(Reversed->CompareByMacros(&A2, &B1), 0);
    EXPECT_LT(Reversed->CompareByMacros(&A1, &A2), 0);

    // Changes the tree in place by toggling the mark of each macro, so a second call restores the
    // first order.
    EXPECT_TRUE(Key->ReverseSortOrder());
    EXPECT_EQ(Key->ToString(), u"%!%artist - %!%title");
    EXPECT_GT(Key->CompareByMacros(&A1, &A2), 0);
    EXPECT_TRUE(Key->ReverseSortOrder());
    EXPECT_EQ(Key->ToString(), u"%artist - %title");
    EXPECT_LT(Key->CompareByMacros(&A1, &A2), 0);

    // Literals between a mark and its macro still count; repeated marks go together.
    auto Marked = Compile(u"%!%! x %artist %title");
    // The artist counts as marked, so both of its marks go and the title gains one; the text " x "
    // stays.
    EXPECT_TRUE(Marked->ReverseSortOrder());
    EXPECT_EQ(Marked->ToString(), u" x %artist %!%title");

    auto Single = Compile(u"%artist");
    EXPECT_LT(Single->CompareByMacros(&A1, &B1), 0);
    // Here the macro is itself the root, so the mark has to be added without an existing
    // concatenation around it.
    EXPECT_TRUE(Single->ReverseSortOrder());
    EXPECT_GT(Single->CompareByMacros(&A1, &B1), 0);
    // With no macro there is nothing to reverse, and any two objects compare as equal.
    EXPECT_FALSE(Compile(u"")->ReverseSortOrder());
    EXPECT_FALSE(Compile(u"no macro", false)->ReverseSortOrder());
    EXPECT_EQ(Compile(u"")->CompareByMacros(&A1, &B1), 0);
}

TEST_F(TFormatStringTest, SortKeysOrderAsTheMacrosDo)
{
    TTrack A1(u"A", u"1", u""), A2(u"A", u"2", u""), B1(u"B", u"1", u""), B10(u"b", u"10", u"");
    // Each template compares all 16 ordered pairs, including a track with itself. The lower-case b
    // checks that both ways of comparing treat case alike.
    TTrack* const Tracks[] = {&A1, &A2, &B1, &B10};
    for (const char16_t* Template : {u"%artist - %title", u"%!%artist - %title", u"%artist %!x %title", u"%title", u""}) {
        auto Key = Compile(Template);
        // Directions belong to the template and not to an object, so one list serves every pair.
        const std::vector<Integer> Directions = Key->SortKeyDirections();
        // The results must match exactly and not just in sign.
        for (TTrack* X : Tracks)
            for (TTrack* Y : Tracks)
                EXPECT_EQ(TZOLFormatString::CompareSortKeys(Key->SortKeys(X), Key->SortKeys(Y), Directions),
                          Key->CompareByMacros(X, Y))
                    << UTF8Encode(Template);
    }
    // Keys hold the macro values unchanged, one per macro in template order, without the literal
    // text.
    EXPECT_EQ(Compile(u"%artist - %title")->SortKeys(&B10), (std::vector<UnicodeString>{u"b", u"10"}));
    // One entry per macro: 1 for ascending and -1 for reversed.
    EXPECT_EQ(Compile(u"%artist %!x %title")->SortKeyDirections(), (std::vector<Integer>{1, -1}));
}

TEST_F(TFormatStringTest, ListsFunctionsByCategoryThenName)
{
    // The alias must not show up in the listing: Up appears once, under its own name.
    FFactory->RegisterAlias(u"Upper", u"Up");
    std::vector<UnicodeString> Texts;
    FFactory->EnumMacros(
        [&](const UnicodeString& AText, TZOLExpressionFunctionInfo*) { Texts.push_back(AText); });
    // Names are sorted within a category, so the alphabet starts again at Caps, Case and Char.
    // Letters stand for a fixed number of arguments, two dots for a variable one, and a macro has
    // no brackets.
    const std::vector<UnicodeString> Expected = {u"%Dec(A,B)",
                                                 u"%Inc(A,B)",
                                                 u"%Caps(A)",
                                                 u"%Caps2(A)",
                                                 u"%Low(A)",
                                                 u"%Up(A)",
                                                 u"%Case(..)",
                                                 u"%IF(A,B,C)",
                                                 u"%IFEqual(A,B,C,D)",
                                                 u"%IFGreater(A,B,C,D)",
                                                 u"%IFGreaterOrEqual(A,B,C,D)",
                                                 u"%Char(A)",
                                                 u"%Detransliterate(A)",
                                                 u"%Format(A,B)",
                                                 u"%Length(A)",
                                                 u"%Remove(..)",
                                                 u"%Replace(A,B,C)",
                                                 u"%ReplaceEx(..)",
                                                 u"%StrCopy(A,B,C)",
                                                 u"%StrLeft(A,B)",
                                                 u"%StrPart(A,B,C)",
                                                 u"%StrPos(A,B)",
                                                 u"%StrRight(A,B)",
                                                 u"%StrTrim(A)",
                                                 u"%StrTrimDiacritic(A)",
                                                 u"%Transliterate(A)",
                                                 u"%artist",
                                                 u"%title",
                                                 u"%year_"};
    EXPECT_EQ(Texts, Expected);

    FFactory->SetMacroClosingTag(true);
    // The callback appends, so the first listing has to be cleared before the second.
    Texts.clear();
    FFactory->EnumMacros(
        [&](const UnicodeString& AText, TZOLExpressionFunctionInfo*) { Texts.push_back(AText); });
    EXPECT_EQ(Texts.back(), u"%year_%");
}

TEST(ZOLTryVarToInt, ReadsNumbersAndTrimmedTexts)
{
    // Fractions are rounded, so 3.7 gives 4, and a true Boolean converts to -1.
    const std::pair<Variant, Integer> Good[] = {
        {Variant(12), 12}, {Variant(3.7), 4}, {Variant(u" 42 "), 42}, {Variant(true), -1}};
    for (const auto& [Value, Expected] : Good) {
        Integer N = 0;
        EXPECT_TRUE(zoTryVarToInt(Value, N));
        EXPECT_EQ(N, Expected);
    }
    // 2147483648 is one above the largest 32-bit Integer, and 1e20 is far beyond it. Null and
    // empty text fail instead of counting as 0.
    for (const Variant& Value :
         {Variant(u"x"), Variant(1e20), Null(), Variant(u""), Variant(u"2147483648")}) {
        Integer N = 0;
        EXPECT_FALSE(zoTryVarToInt(Value, N));
    }
}

} // namespace
