/*
 * Feeds short texts to a TfsParser and checks the token each read gives and where it stops.
 * Positions count from 1, so a text read to its end leaves the position one past its length.
 * RunCases works through tables of such reads; the other tests take one parser through changes of
 * keywords, comment signs and line end handling, since settings stay in force from one text to the
 * next.
 */
#include "Script.Tokenizer.h"

#include "ZOL.Classes.StringList.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TReader = std::function<UnicodeString(TfsParser&)>;

const TReader WordReader = [](TfsParser& P) { return P.GetWord(); };
const TReader Ident = [](TfsParser& P) { return P.GetIdent(); };
const TReader Number = [](TfsParser& P) { return P.GetNumber(); };
const TReader String = [](TfsParser& P) { return P.GetString(); };
const TReader FRString = [](TfsParser& P) { return P.GetFRString(); };
const TReader Char_ = [](TfsParser& P) { return P.GetChar(); };

struct TReaderCase
{
    const char16_t* Text;
    const TReader* Reader;
    // An empty token means that the reader had nothing to return. The position can have moved all
    // the same, past blanks or a keyword.
    const char16_t* Token;
    Integer PositionAfter;
};

void RunCases(TfsParser& AParser, std::initializer_list<TReaderCase> ACases)
{
    for (const auto& Case : ACases) {
        AParser.SetText(Case.Text);
        EXPECT_EQ((*Case.Reader)(AParser), Case.Token) << UTF8Encode(Case.Text);
        EXPECT_EQ(AParser.Position(), Case.PositionAfter) << UTF8Encode(Case.Text);
    }
}

} // namespace

TEST(ScriptTokenizer, ReadersWithDefaultSettings)
{
    TfsParser Parser;
    // Numbers stop before a part that lacks its digits: 1.e3 gives 1 and 3..7 gives 3, which
    // leaves the range dots unread. Strings come back in one form, with #13 and #$41 decoded and
    // joined to the quoted parts; an unclosed string gives nothing and leaves the position at 1.
    // GetFRString reads up to a ] outside quotes, or to the end. Block comments do not nest, and
    // the star of (* cannot also begin the closing mark.
    RunCases(Parser, {
                         // Comments of all three kinds, then a line break.
                         {u"{a} (* b *) // c\nx", &Ident, u"x", 19},
                         {u"  {unclosed", &Ident, u"", 12},
                         {u"{ { } x", &Ident, u"x", 8},
                         {u"(*)*) x", &Ident, u"x", 8},
                         {u"ab_1+", &WordReader, u"ab_1", 5},
                         {u"1ab", &WordReader, u"", 1},
                         {u"  +", &WordReader, u"", 3},
                         {u"\u00e9t\u00e9 ", &WordReader, u"\u00e9t\u00e9", 4},
                         {u"$FF", &Number, u"$FF", 4},
                         {u"1.5e3", &Number, u"1.5e3", 6},
                         {u"1.e3", &Number, u"1", 2},
                         {u"3..7", &Number, u"3", 2},
                         {u"2e+", &Number, u"2", 2},
                         {u"2E-4)", &Number, u"2E-4", 5},
                         {u"$G", &Number, u"", 1},
                         {u" x", &Number, u"", 2},
                         {u"'it''s'", &String, u"'it's'", 8},
                         {u"'a'#13#10'b' x", &String, u"'a\r\nb'", 13},
                         {u"#$41#66", &String, u"'AB'", 8},
                         {u"'abc", &String, u"", 1},
                         {u"'a\u0001b'", &String, u"", 1},
                         {u"'a\tb'", &String, u"'a\tb'", 6},
                         {u"'a'#x", &String, u"'a'", 4},
                         {u"'a'\n'b'", &String, u"'a'", 4},
                         {u"a<b>c]d", &FRString, u"a<b>c", 6},
                         {u"'>' \"]\" ]", &FRString, u"'>' \"]\" ", 9},
                         {u"\"'\" ]", &FRString, u"\"'\" ", 5},
                         {u"abc", &FRString, u"abc", 4},
                         {u"+x", &Char_, u"+", 2},
                         {u" +", &Char_, u"", 1},
                         {u"a", &Char_, u"", 1},
                     });
}

TEST(ScriptTokenizer, KeywordsCaseInsensitiveAndSensitive)
{
    TfsParser Parser;
    Parser.Keywords()->Add(u"begin");
    Parser.Keywords()->Add(u"end");
    // GetIdent refuses a keyword but still moves past it, to 6, while GetWord returns it. The
    // whole word must match, so ending is an identifier.
    RunCases(Parser, {{u"BEGIN x", &Ident, u"", 6},
                      {u"BEGIN x", &WordReader, u"BEGIN", 6},
                      {u"ending", &Ident, u"ending", 7}});
    // The list stays as it is and only the comparison changes, so BEGIN no longer matches begin.
    Parser.SetCaseSensitive(true);
    RunCases(Parser, {{u"BEGIN", &Ident, u"BEGIN", 6}, {u"begin", &Ident, u"", 6}});
}

// Shared keywords count at once and join the list when it is asked for; every change of the list is seen.
TEST(ScriptTokenizer, KeywordsSharedAndChanged)
{
    const UnicodeString Shared[] = {u"begin", u"procedure"};
    TfsParser Parser;
    Parser.ShareKeywords(Shared);
    RunCases(Parser, {{u"Procedure x", &Ident, u"", 10}, {u"procedures", &Ident, u"procedures", 11}});
    Parser.Keywords()->Add(u"end");
    EXPECT_EQ(Parser.Keywords()->Count(), 3);
    EXPECT_TRUE(Parser.IsKeyWord(u"END"));
    // Shared keywords come first in the list, so index 0 is begin; replacing it must change the
    // lookup too.
    Parser.Keywords()->PutString(0, u"start");
    EXPECT_FALSE(Parser.IsKeyWord(u"begin"));
    EXPECT_TRUE(Parser.IsKeyWord(u"start"));
    Parser.Keywords()->Clear();
    EXPECT_FALSE(Parser.IsKeyWord(u"end"));
    Parser.ShareKeywords(Shared);
    // Drops shared keywords even when the list was not asked for since they were set.
    Parser.Clear();
    EXPECT_FALSE(Parser.IsKeyWord(u"begin"));
    EXPECT_EQ(Parser.Keywords()->Count(), 0);
}

// The skips remembered for a text are forgotten when a convention changes.
TEST(ScriptTokenizer, SkipsFollowTheConventions)
{
    TfsParser Parser;
    Parser.SetText(u"{a} // b\n x");
    // Tells where skipping would end, at the x, without moving the position.
    EXPECT_EQ(Parser.SkippedPosition(), 11);
    EXPECT_EQ(Parser.Position(), 1);
    Parser.SkipSpaces();
    EXPECT_EQ(Parser.Position(), 11);
    Parser.SetCommentBlock1(u"");
    Parser.SetPosition(1);
    Parser.SkipSpaces();
    EXPECT_EQ(Parser.Position(), 1);
    Parser.SetCommentBlock1(u"{,}");
    // Now {a} is skipped again but // is not, so the skip ends at 5.
    Parser.SetCommentLine1(u"");
    Parser.SetPosition(1);
    Parser.SkipSpaces();
    EXPECT_EQ(Parser.Position(), 5);
}

TEST(ScriptTokenizer, CustomConventions)
{
    TfsParser Parser;
    Parser.SetHexSequence(u"0x");
    Parser.SetStringQuotes(u"\"");
    Parser.SetSpecStrChar(true);
    Parser.SetCommentLine2(u"#");
    Parser.SetCommentBlock1(u"/*,*/");
    // Replaces the set of word characters: d is not in it, so abd is read as ab.
    Parser.ConstructCharset(u"abc\u0100");
    // Hex numbers are returned with $ whatever sign the text uses, and strings in single quotes.
    // With backslash escapes on, a doubled quote no longer stands for one quote, so the third row
    // gives ab.
    RunCases(Parser, {
                         {u"0xFF", &Number, u"$FF", 5},
                         {u"\"a\\\"b\\n\\x41\\\\\"", &String, u"'a\"b\nA\\'", 15},
                         {u"\"a\"\"b\"", &String, u"'ab'", 7},
                         {u"# note\n/* x */ cab", &WordReader, u"cab", 19},
                         {u"{x", &WordReader, u"", 1},
                         {u"abd", &WordReader, u"ab", 3},
                     });
    // Clear restores the defaults but keeps the second line comment and the case mode.
    Parser.SetCaseSensitive(true);
    Parser.Clear();
    EXPECT_TRUE(Parser.CaseSensitive());
    EXPECT_EQ(Parser.CommentLine2(), u"#");
    EXPECT_EQ(Parser.CommentBlock1(), u"{,}");
    EXPECT_EQ(Parser.HexSequence(), u"$");
    EXPECT_EQ(Parser.StringQuotes(), u"'");
    EXPECT_FALSE(Parser.SpecStrChar());
    RunCases(Parser, {{u"# x\nab", &WordReader, u"ab", 7}, {u"'a''b'", &String, u"'a'b'", 7}});
}

TEST(ScriptTokenizer, LineEndsAndSkipCharacter)
{
    TfsParser Parser;
    Parser.SetText(u"  \r\n\r\nx");
    // Line ends count as blanks here, so none is reported, but the call has skipped to the x at 7.
    EXPECT_FALSE(Parser.GetEOL());
    EXPECT_EQ(Parser.Position(), 7);

    Parser.SetSkipEOL(false);
    Parser.SetText(u"a \r\n\r\nb");
    EXPECT_EQ(Parser.GetWord(), u"a");
    EXPECT_TRUE(Parser.GetEOL());
    EXPECT_EQ(Parser.GetWord(), u"b");

    // A line comment ends at a carriage return only when line ends are not blanks.
    Parser.SetText(u"// c\r\nx");
    EXPECT_TRUE(Parser.GetEOL());
    EXPECT_EQ(Parser.Position(), 7);

    // A skip character before a line end joins the lines, so no line end is seen between a and b.
    Parser.SetSkipChar(u"_");
    Parser.SetText(u"a _\r\nb");
    EXPECT_EQ(Parser.GetWord(), u"a");
    EXPECT_FALSE(Parser.GetEOL());
    EXPECT_EQ(Parser.GetWord(), u"b");
}

TEST(ScriptTokenizer, CommentMarkerInTheLastCharacterIsNotSeen)
{
    TfsParser Parser;
    Parser.SetText(u"  {");
    Parser.SkipSpaces();
    // The blanks are skipped but the { is left to be read as a character, unlike in {unclosed,
    // where more text follows it.
    EXPECT_EQ(Parser.Position(), 3);
    EXPECT_EQ(Parser.GetChar(), u"{");
}

TEST(ScriptTokenizer, Positions)
{
    TfsParser Parser;
    Parser.SetText(u"ab\ncd");
    const struct
    {
        Integer Position;
        const char16_t* XY;
    } Cases[] = {{1, u"1:1"}, {3, u"1:3"}, {4, u"2:1"}, {5, u"2:2"}, {6, u"2:3"}};
    for (const auto& Case : Cases) {
        Parser.SetPosition(Case.Position);
        EXPECT_EQ(Parser.GetXYPosition(), Case.XY) << Case.Position;
    }
    EXPECT_EQ(Parser.GetPlainPosition({1, 1}), 1);
    EXPECT_EQ(Parser.GetPlainPosition({2, 2}), 5);
    EXPECT_EQ(Parser.GetPlainPosition({1, 3}), -1);
    EXPECT_EQ(Parser.GetPlainPosition({1, 0}), -1);
}
