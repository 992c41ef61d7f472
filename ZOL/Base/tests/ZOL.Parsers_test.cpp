/*
 * Feeds literal texts to the tokenizer, the scanning functions and the case-blind name comparison
 * and checks the exact results. A parser test sets the options first, then a source, and drains it
 * through Tokens, so that one comparison covers kind, text and order of the tokens. The same
 * parser takes several sources in turn, each of which has to start afresh. The line and delimiter
 * scanners keep their state in the caller's pointer and remaining length, so each call goes on
 * where the last one stopped.
 */
#include "ZOL.Parsers.h"

#include "ZOL.Hashes.h"

#include <gtest/gtest.h>

namespace {

// Every token GetToken delivers, as "type:text".
std::vector<std::string> Tokens(TZOLParser& AParser)
{
    std::vector<std::string> Result;
    TZOLParserToken Token;
    while (AParser.GetToken(Token)) {
        std::string Text;
        // The expected strings are plain ASCII, so any character from 0x80 up is shown as a
        // question mark.
        for (Char C : Token.ToString())
            Text += C < 0x80 ? char(C) : '?';
        Result.push_back(std::to_string(Token.TokenType) + ":" + Text);
    }
    return Result;
}

using TStrings = std::vector<std::string>;

TEST(Parser, CutsPlaylistLinesIntoRuns)
{
    // The arguments are the delimiters, the quote characters and the spaces, in that order. Blank
    // and tab are spaces but no delimiters here: they are dropped in front of a run and kept
    // inside it.
    TZOLParser* Parser = TZOLParser::Create(u"\r\n", u"", u" \t\r\n");
    Parser->SetSource(u"  #EXTINF:10,Title\r\nfile.mp3");
    EXPECT_EQ(Tokens(*Parser), (TStrings{"5:#EXTINF:10,Title", "5:file.mp3"}));
    // The empty line gives no token. The blank after d stays, because here only a delimiter or the
    // end of the text closes a run.
    Parser->SetSource(u"a b\tc\r\n\r\n d ");
    EXPECT_EQ(Tokens(*Parser), (TStrings{"5:a b\tc", "5:d "}));
    Parser->SetSource(u"");
    EXPECT_EQ(Tokens(*Parser), TStrings{});
    delete Parser;
}

TEST(Parser, GivesEveryKindOfTokenWhenNothingIsSkipped)
{
    // The double quote and the blank are listed as delimiters too, which lets them end a run. The
    // single quote is not, so it is a token only where a run would begin.
    TZOLParser* Parser = TZOLParser::Create(u",()\" ", u"\"'", u" ");
    Parser->SetSkipSpaces(false);
    Parser->SetSkipDelimiters(false);
    const UnicodeString Text = u"f(a, \"b c\")'x";
    Parser->SetSource(Text.data(), Integer(Text.size()));
    // Quotes come before delimiters, spaces before both; a quote inside a run belongs to it.
    EXPECT_EQ(Tokens(*Parser), (TStrings{"5:f", "2:(", "5:a", "2:,", "1: ", "3:\"", "5:b", "1: ", "5:c",
                                         "3:\"", "2:)", "3:'", "5:x"}));

    // Skipping drops only a quote that would be a token of its own: the one before c goes, the one
    // inside a'b stays.
    Parser->SetSkipQuotes(true);
    Parser->SetSource(u"a'b 'c");
    EXPECT_EQ(Tokens(*Parser), (TStrings{"5:a'b", "1: ", "5:c"}));
    delete Parser;
}

TEST(Parser, ReadsQuotedTexts)
{
    TZOLParser* Parser = TZOLParser::Create(u" ", u"\"'", u" ");
    Parser->SetQuotedTextAsToken(true);
    // A quoted text ends at the character that opened it, so the single quote in the first one is
    // plain text.
    Parser->SetSource(u"\"a 'b\" 'c' \"\" 'd");
    // An empty quoted text is still a token; a quote without its closing one is a quote character.
    EXPECT_EQ(Tokens(*Parser), (TStrings{"4:a 'b", "4:c", "4:", "3:'", "5:d"}));

    Parser->SetUnquoteQuotedText(false);
    // A quote opens a quoted text only at the start of a token. After x or b it is part of the
    // run, and the blank cuts as usual.
    Parser->SetSource(u"x\"a b\"\"");
    EXPECT_EQ(Tokens(*Parser), (TStrings{"5:x\"a", "5:b\"\""}));
    // The first matching quote closes the text. The one left over has no partner and comes out as
    // a quote character.
    Parser->SetSource(u"\"a b\"\"");
    EXPECT_EQ(Tokens(*Parser), (TStrings{"4:\"a b\"", "3:\""}));
    delete Parser;
}

TEST(ParserToken, ComparesWithOrWithoutCase)
{
    const UnicodeString Text = u"Hello";
    TZOLParserToken Token;
    // The token holds a bare pointer and a length, so Text has to stay alive and unchanged while
    // it is compared.
    Token.Data = Text.data();
    Token.DataLength = 5;
    EXPECT_TRUE(Token.Equals(u"Hello", false));
    EXPECT_FALSE(Token.Equals(u"hello", false));
    EXPECT_TRUE(Token.Equals(u"hELLO", true));
    EXPECT_FALSE(Token.Equals(u"Hell", true));
    EXPECT_TRUE(Token.BeginsWith(u"hel", true));
    EXPECT_FALSE(Token.BeginsWith(u"hel", false));
    EXPECT_TRUE(Token.BeginsWith(u"", false));
    EXPECT_FALSE(Token.BeginsWith(u"Hello!", true));
}

// Scanners

TEST(ExtractLine, StepsOverEachKindOfLineBreak)
{
    // CR LF is one break, LF CR is two. The pieces are "a" with CR LF, a lone CR, "b" with LF, "c"
    // with LF and a lone CR, hence five lines, two of them empty.
    const UnicodeString Text = u"a\r\n\rb\nc\n\r";
    const Char* P = Text.data();
    Integer Remaining = Integer(Text.size());
    TZOLParserToken Token;
    std::vector<std::pair<bool, UnicodeString>> Lines;
    // The result is false for an empty line as well, so the loop has to go by Remaining; stopping
    // at the first false would end it after "a".
    while (Remaining > 0) {
        const bool Found = zoExtractLine(P, Remaining, Token);
        Lines.emplace_back(Found, Token.ToString());
    }
    EXPECT_EQ(Lines, (std::vector<std::pair<bool, UnicodeString>>{
                         {true, u"a"}, {false, u""}, {true, u"b"}, {true, u"c"}, {false, u""}}));
    EXPECT_EQ(P, Text.data() + Text.size());
    EXPECT_FALSE(zoExtractLine(P, Remaining, Token));
}

TEST(ExtractUntil, ReadsRunsBetweenDelimiters)
{
    const UnicodeString Text = u"a;;bc;";
    const Char* P = Text.data();
    Integer Remaining = Integer(Text.size());
    TZOLParserToken Token;
    // A call takes the run and the delimiter behind it. After "a;" the next call meets the second
    // semicolon at once, steps over it and returns false for the empty run; the third reads "bc;"
    // and leaves nothing.
    EXPECT_TRUE(zoExtractUntil(P, Remaining, Token, u';'));
    EXPECT_EQ(Token.ToString(), u"a");
    EXPECT_FALSE(zoExtractUntil(P, Remaining, Token, u';'));
    EXPECT_TRUE(zoExtractUntil(P, Remaining, Token, u';'));
    EXPECT_EQ(Token.ToString(), u"bc");
    EXPECT_EQ(Remaining, 0);
    EXPECT_FALSE(zoExtractUntil(P, Remaining, Token, u';'));
}

TEST(ExtractBetween, FindsMarkersIgnoringCase)
{
    struct Case
    {
        UnicodeStringView Text, Start, End, Result;
        Integer StartPos, EndPos;
    };
    // The positions are the indexes at which the markers begin: in the first row 0 for the start
    // and 3 + 4 = 7 for the end. An empty end marker means the end of the text, an empty start
    // marker is not found. When only the end is missing, the result is empty but StartPos still
    // tells where the start was.
    const Case Cases[] = {
        {u"<b>Bold</B> rest", u"<B>", u"</b>", u"Bold", 0, 7},
        {u"x=1;y=2", u"Y=", u"", u"2", 4, 7},
        {u"x=1;y=2", u"z=", u";", u"", -1, -1},
        {u"x=1;y=2", u"x=", u"#", u"", 0, -1},
        {u"ab", u"ab", u"c", u"", 0, -1},
        {u"[]", u"[", u"]", u"", 0, 1},
        {u"abc", u"", u"", u"", -1, -1},
    };
    for (const auto& C : Cases) {
        // No row expects 99, so a call that leaves a position unset fails.
        Integer StartPos = 99, EndPos = 99;
        EXPECT_EQ(zoExtractBetween(C.Text, C.Start, C.End, StartPos, EndPos), C.Result)
            << testing::PrintToString(UnicodeString(C.Text));
        EXPECT_EQ(StartPos, C.StartPos);
        EXPECT_EQ(EndPos, C.EndPos);
    }
}

TEST(Unquot, RemovesOneMatchingPair)
{
    const std::pair<UnicodeStringView, UnicodeStringView> Cases[] = {
        {u"\"a b\"", u"a b"}, {u"'x'", u"x"}, {u"\"\"", u""},   {u"\"", u"\""},
        {u"\"a'", u"\"a'"},   {u"a", u"a"},   {u"''''", u"''"}, {u"", u""},
    };
    for (const auto& [Text, Expected] : Cases) {
        UnicodeString S(Text);
        // The return value has to tell whether a pair was removed, which is so exactly when the
        // row's two texts differ.
        EXPECT_EQ(zoUnquot(S), Text != Expected) << testing::PrintToString(UnicodeString(Text));
        EXPECT_EQ(S, Expected);
    }
}

// Identifiers

TEST(CompareTokens, FoldsAsciiLettersOnly)
{
    EXPECT_TRUE(zoCompareTokens(u"Abc", u"aBC"));
    EXPECT_FALSE(zoCompareTokens(u"\u00E4", u"\u00C4"));
    EXPECT_FALSE(zoCompareTokens(u"abc", u"abcd"));
    EXPECT_FALSE(zoCompareTokens(u"[", u"{")); // 0x5B and 0x7B differ by the case bit but are no letters
    EXPECT_TRUE(zoCompareTokens(u"", u""));
    const UnicodeString A = u"Name.X";
    // With explicit lengths only the first four characters count, so ".X" plays no part.
    EXPECT_TRUE(zoCompareTokens(A.data(), 4, u"NAME", 4));
}

TEST(CompareTokens, EveryPositionOfLongerNamesCounts)
{
    // Names are compared in blocks of four characters: a difference anywhere, in either case, is found.
    const UnicodeString Letters = u"abcdefghijklm";
    // Lengths 1 to 13 give up to three full blocks and leave every possible rest of none to three
    // characters.
    for (size_t Length = 1; Length <= Letters.size(); ++Length) {
        const UnicodeString Name = Letters.substr(0, Length);
        for (size_t I = 0; I < Length; ++I) {
            UnicodeString Upper = Name, Other = Name;
            Upper[I] = AsciiUpper(Upper[I]);
            // The names end at m, so z differs from whatever letter it replaces.
            Other[I] = u'z';
            EXPECT_TRUE(zoCompareTokens(Name, Upper)) << Length << " " << I;
            EXPECT_FALSE(zoCompareTokens(Upper, Other)) << Length << " " << I;
            EXPECT_FALSE(zoCompareTokens(Name, Other)) << Length << " " << I;
        }
    }
}

TEST(TokenComparer, EqualTokensHashAlike)
{
    TInterfacePtr<IEqualityComparer<UnicodeString>> Comparer(TZOLTokenComparer::Create());
    EXPECT_TRUE(Comparer->Equals(u"Volume", u"VOLUME"));
    EXPECT_FALSE(Comparer->Equals(u"Volume", u"Volumes"));
    // Names that compare equal must have the same hash, or a hash table would look for them in the
    // wrong place.
    EXPECT_EQ(Comparer->GetHashCode(u"Volume"), Comparer->GetHashCode(u"vOLUME"));
    EXPECT_EQ(Comparer->GetHashCode(u"VOLUME"), zoElfHashOfString(u"VOLUME", false));
    EXPECT_NE(Comparer->GetHashCode(u"\u00E4"), Comparer->GetHashCode(u"\u00C4"));
    EXPECT_EQ(Comparer->GetHashCode(u""), 0);
}

} // namespace
