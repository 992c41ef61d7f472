/*
 * Checks the Pascal highlighter by feeding it lines and comparing the tokens it returns. Scan runs
 * one highlighter over a list of lines, so a comment opened on one line is still open on the next.
 * The second test reads the range after single lines and looks at the keyword list and default
 * attributes.
 */
#include "OVIXSE.Controls.CodeEdit.Pascal.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each line's tokens as "<text>kind", the range carried from line to line.
std::vector<std::string> Scan(const std::vector<UnicodeString>& ALines)
{
    TSynPasSyn H(nullptr);
    // Indexed by the token kind's number, so the order of these names has to match the order of
    // TtkTokenKind.
    static const char* const Kinds[] = {"comment", "float", "hex",    "ident",  "key",    "null",
                                        "number",  "space", "string", "symbol", "unknown"};
    std::vector<std::string> Result;
    // Reset once, before the first line. Doing it for each line would lose the open comment.
    H.ResetRange();
    for (size_t L = 0; L < ALines.size(); ++L) {
        std::string Line;
        for (H.SetLine(ALines[L], Integer(L)); !H.GetEol(); H.Next()) {
            // Spaces are left out, but spaces inside a comment or string token stay in its text.
            if (H.TokenKind() == TtkTokenKind::tkSpace) continue;
            if (!Line.empty()) Line += " ";
            Line += "<" + std::string(UTF8Encode(H.GetToken())) + ">" + Kinds[Integer(H.TokenKind())];
        }
        Result.push_back(Line);
    }
    return Result;
}

TEST(PascalHighlighter, TokensOfLinesWithTheCommentRangeCarriedOver)
{
    const std::vector<UnicodeString> Lines{
        u"procedure Execute(Sender: TComponent);",
        u"{ a comment",
        u"  over three",
        u"  lines } x := 1;",
        u"(* ansi *) y := $1F + 2.5e-3 + 1..2;",
        u"s := 'it''s' + #13#10; // done",
        u"BEGIN End Begin2 'open",
        u"(* open",
        u"still *)",
    };
    const std::vector<std::string> Expected{
        "<procedure>key <Execute>ident <(>symbol <Sender>ident <:>symbol <TComponent>ident <)>symbol "
        "<;>symbol",
        "<{ a comment>comment",
        "<  over three>comment",
        "<  lines }>comment <x>ident <:>symbol <=>symbol <1>number <;>symbol",
        "<(* ansi *)>comment <y>ident <:>symbol <=>symbol <$1F>hex <+>symbol <2.5e-3>float <+>symbol "
        "<1>number "
        "<.>symbol <.>symbol <2>number <;>symbol",
        "<s>ident <:>symbol <=>symbol <'it''s'>string <+>symbol <#13#10>string <;>symbol <// done>comment",
        "<BEGIN>key <End>key <Begin2>ident <'open>string",
        "<(* open>comment",
        "<still *)>comment",
    };
    // Among the cases, "1..2" gives two numbers and two dots, not a float, and an unclosed string
    // ends with its line.
    EXPECT_EQ(Scan(Lines), Expected);
}

TEST(PascalHighlighter, RangesKeywordsAndDefaults)
{
    TSynPasSyn H(nullptr);
    H.SetLine(u"x { open", 0);
    while (!H.GetEol())
        H.Next();
    EXPECT_EQ(H.GetRange(), TSynPasSyn::rsBor);
    H.SetLine(u"(* ", 1);
    while (!H.GetEol())
        H.Next();
    // The brace comment is still open, so "(*" is plain comment text and does not change the
    // range.
    EXPECT_EQ(H.GetRange(), TSynPasSyn::rsBor);
    H.ResetRange();
    H.SetLine(u"(* ", 1);
    while (!H.GetEol())
        H.Next();
    EXPECT_EQ(H.GetRange(), TSynPasSyn::rsAnsi);
    EXPECT_EQ(TSynPasSyn::Keywords().size(), 39u);
    EXPECT_TRUE(std::is_sorted(TSynPasSyn::Keywords().begin(), TSynPasSyn::Keywords().end()));
    EXPECT_TRUE(TSynPasSyn::IsKeyword(u"PROCEDURE"));
    // Case is ignored, but "program" is not in the list.
    EXPECT_FALSE(TSynPasSyn::IsKeyword(u"program"));
    EXPECT_EQ(H.KeyAttri()->Style(), TFontStyles{TFontStyle::fsBold});
    EXPECT_EQ(H.GetDefaultAttribute(0), H.CommentAttri());
}

} // namespace
