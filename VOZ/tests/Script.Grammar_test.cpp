#include "Script.Grammar.h"

#include "Script.Errors.h"

#include "RTL.Conversions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The intermediate form, one element a line: name, then the attribute text.
void Print(const TfsXMLItem* AItem, Integer ADepth, UnicodeString& AOut)
{
    AOut += UnicodeString(size_t(2 * ADepth), u' ') + AItem->Name();
    if (!AItem->Text().empty()) AOut += u" " + AItem->Text();
    AOut += u"\n";
    for (Integer I = 0; I < AItem->Count(); ++I)
        Print(AItem->Items(I), ADepth + 1, AOut);
}

UnicodeString Compile(const UnicodeString& ASource)
{
    const std::unique_ptr<TfsILParser> Parser(TfsILParser::Create(nullptr));
    Parser->MakeILScript(ASource);
    UnicodeString Out;
    Print(Parser->FILScript->Root(), 0, Out);
    return Out;
}

// "line:column - message" of the syntax error, or "" when the source compiles.
UnicodeString ErrorOf(const UnicodeString& ASource)
{
    try {
        (void)Compile(ASource);
    } catch (const VArarUrivurEvezeruRivor& E) {
        return IntToStr(E.Position().Y) + u":" + IntToStr(E.Position().X) + u" - " + E.ErrorMessage();
    }
    return UnicodeString();
}

} // namespace

TEST(ScriptGrammar, ThePartsExample)
{
    EXPECT_EQ(Compile(u"var i: Integer; begin i := 1 end."),
              UnicodeString(u"program\n"
                            u"  var pos=\"1:5\"\n"
                            u"    ident text=\"i\" pos=\"1:6\"\n"
                            u"    type text=\"Integer\" pos=\"1:15\"\n"
                            u"  compoundstmt pos=\"1:17\"\n"
                            u"    assignstmt pos=\"1:23\"\n"
                            u"      dsgn pos=\"1:23\"\n"
                            u"        node text=\"i\" pos=\"1:24\"\n"
                            u"      expr pos=\"1:28\" pos1=\"1:29\"\n"
                            u"        number text=\"1\" pos=\"1:29\"\n"
                            u"  types\n"));
}

TEST(ScriptGrammar, Shapes)
{
    EXPECT_EQ(Compile(u"begin end."), UnicodeString(u"program\n  compoundstmt pos=\"1:1\"\n  types\n"));
    const UnicodeString Vars = Compile(u"var a, b: Integer; begin end.");
    EXPECT_NE(
        Vars.find(u"  var pos=\"1:5\"\n    ident text=\"a\" pos=\"1:6\"\n    ident text=\"b\" pos=\"1:9\"\n"),
        UnicodeString::npos)
        << testing::PrintToString(Vars);
    const UnicodeString If = Compile(u"begin if a then b else c end.");
    EXPECT_NE(If.find(u"ifstmt"), UnicodeString::npos);
    EXPECT_NE(If.find(u"thenstmt"), UnicodeString::npos);
    EXPECT_NE(If.find(u"elsestmt"), UnicodeString::npos);
    EXPECT_NE(Compile(u"begin x := a >= b end.").find(u"op text=\"&#62;=\""), UnicodeString::npos);
    const UnicodeString Case = Compile(u"begin case x of 1: a; 2..3: b; end end.");
    EXPECT_EQ(Case.find(u"caseselector", Case.find(u"caseselector", Case.find(u"caseselector") + 1) + 1),
              UnicodeString::npos);
    EXPECT_NE(Case.find(u"range"), UnicodeString::npos);
    EXPECT_NE(Compile(u"begin a; b; end."), UnicodeString());
    EXPECT_EQ(Compile(u"uses 'a.pas', 'b.pas'; begin end."),
              UnicodeString(u"program\n  compoundstmt pos=\"1:24\"\n  types\n"));
    EXPECT_EQ(Compile(u"begin end. trailing text"), Compile(u"begin end."));
}

TEST(ScriptGrammar, CommentsChangeOnlyPositions)
{
    auto WithoutPositions = [](UnicodeString S) {
        for (size_t At; (At = S.find(u" pos")) != UnicodeString::npos;)
            S.erase(At, S.find(u'"', S.find(u'"', At) + 1) + 1 - At);
        return S;
    };
    EXPECT_EQ(WithoutPositions(Compile(u"var x: Integer; begin x := 1 + 2 end.")),
              WithoutPositions(Compile(u"var { a } x // b\n: Integer; (* c *) begin\n x := 1\n + 2 end.")));
}

TEST(ScriptGrammar, ErrorsCarryTheFirstTokensPosition)
{
    const struct
    {
        const char16_t* Source;
        const char16_t* Error;
    } Cases[] = {
        {u"begin x := 1 end", u"1:17 - '.' expected"},
        {u"var : Integer; begin end.", u"1:5 - Identifier expected"},
        {u"var x Integer; begin end.", u"1:7 - ':' expected"},
        {u"var x: Integer begin end.", u"1:16 - ';' expected"},
        {u"begin x := end.", u"1:12 - Expression expected"},
        {u"begin x := (1 end.", u"1:15 - ')' expected"},
        {u"begin if x x := 1 end.", u"1:12 - 'THEN' expected"},
        {u"begin x := <abc end.", u"1:21 - '>' expected"},
        {u"var x: Integer;", u"1:16 - 'BEGIN' expected"},
        {u"begin try x finally y end end.", u""},
        {u"begin try x finally y end.", u"1:26 - ';' expected"},
        {u"begin try x y end end.", u"1:13 - 'FINALLY' or 'EXCEPT' expected"},
        {u"begin for i := 1 up 2 do x end.", u"1:18 - 'TO' or 'DOWNTO' expected"},
        {u"begin repeat x end.", u"1:16 - 'UNTIL' expected"},
        {u"begin x := a[1 end.", u"1:16 - ']' expected"},
        {u"const c 1; begin end.", u"1:9 - '=' expected"},
        {u"begin case x of 1: a x end.", u"1:22 - 'END' expected"},
        {u"begin case x 1: a end end.", u"1:14 - 'OF' expected"},
        {u"begin while x y end.", u"1:15 - 'DO' expected"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ErrorOf(Case.Source), Case.Error) << testing::PrintToString(UnicodeString(Case.Source));
}

TEST(ScriptGrammar, DeepNestingEndsInAnError)
{
    const UnicodeString Source = u"begin x := " + UnicodeString(3000, u'(') + u"1 end.";
    EXPECT_NE(ErrorOf(Source).find(u"Program too deeply nested"), UnicodeString::npos);
    EXPECT_EQ(ErrorOf(u"begin x := '" + UnicodeString(size_t(1) << 20, u'a') + u"' end."),
              u"0:0 - Script too large");
}
