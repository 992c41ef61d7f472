/*
 * Feeds script sources to the parser and compares what comes back with expected text: either the
 * element tree printed as indented lines, or the syntax error as position and message. Compile and
 * ErrorOf do this with the grammar the parser starts with, while CompileWith selects a grammar
 * document first and can alter the tokenizer before the source is read. A separate path runs
 * through TCompactPrinter, which turns the grammar's own rules back into a short notation and
 * compares them with a text file from the test data directory. Each compilation creates its own
 * parser, so no parser state passes from one case to the next.
 */
#include "Script.Grammar.h"

#include "Script.Errors.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The intermediate form, one element a line: name, then the attribute text.
void Print(const TfsXMLItem* AItem, Integer ADepth, UnicodeString& AOut)
{
    // Two blanks a level tell a child from a sibling: an ident inside a var below program stands
    // at depth 2 and gets four blanks. Expected strings depend on this exact width.
    AOut += UnicodeString(size_t(2 * ADepth), u' ') + AItem->Name();
    // The attribute text is appended as stored, without decoding escapes, which is why a test
    // below looks for "&#62;=" where the script has ">=".
    if (!AItem->Text().empty()) AOut += u" " + AItem->Text();
    AOut += u"\n";
    for (Integer I = 0; I < AItem->Count(); ++I)
        Print(AItem->Items(I), ADepth + 1, AOut);
}

// Returns the printed tree. A syntax error is not handled here but leaves as an exception, which
// ErrorOf relies on.
UnicodeString Compile(const UnicodeString& ASource)
{
    const std::unique_ptr<TfsILParser> Parser(TfsILParser::Create(nullptr));
    Parser->MakeILScript(ASource);
    UnicodeString Out;
    // The tree is reached through the parser, which is destroyed on return, so it is turned into
    // independent text first.
    Print(Parser->FILScript->Root(), 0, Out);
    return Out;
}

// "line:column - message" of the syntax error, or "" when the source compiles.
UnicodeString ErrorOf(const UnicodeString& ASource)
{
    // The handler takes the syntax error type alone. An exception of another type passes through
    // and fails the test instead of looking like an ordinary error text.
    try {
        (void)Compile(ASource);
    } catch (const VArarUrivurEvezeruRivor& E) {
        // Y holds the line and X the column, so they are put out in reverse: X 17 and Y 1 give
        // "1:17".
        return IntToStr(E.Position().Y) + u":" + IntToStr(E.Position().X) + u" - " + E.ErrorMessage();
    }
    return UnicodeString();
}

// The grammar in the compact notation: sequences side by side, '|' between alternatives, [] optional,
// {} optionalloop, {}+ loop, / separator, ?{} optionalswitch, (attributes) after an element.
class TCompactPrinter
{
public:
    // Passing true for AAlone lets a rule that consists of a single switch print its alternatives
    // without parentheses, since the colon and the end of the line already bound them.
    static UnicodeString Rule(const TfsXMLItem* ARule)
    {
        UnicodeString Out = ARule->Name();
        if (const UnicodeString Node = ARule->Prop(u"node"); !Node.empty()) Out += u" \u2192 " + Node;
        return Out + u": " + Body(ARule, true);
    }

private:
    // AAlone says that the surrounding text already delimits the body. Rules and loops pass true
    // and get "{ a | b }"; sequences and optionals pass false, so a lone switch inside them keeps
    // its own parentheses, as in "[ (a | b) ]".
    static UnicodeString Body(const TfsXMLItem* AItem, bool AAlone)
    {
        // A switch with an err attribute is not unwrapped, because Alternatives prints the
        // children alone and the attribute would be lost. Going through Element instead keeps the
        // parentheses and appends the attribute list.
        if (AItem->Count() == 1 && AItem->Items(0)->NameInLowerCase() == u"switch" &&
            AItem->Items(0)->Prop(u"err").empty() && AAlone)
            return Alternatives(AItem->Items(0));
        UnicodeString Out;
        for (Integer I = 0; I < AItem->Count(); ++I)
            Out += (I ? u" " : u"") + Element(AItem->Items(I));
        return Out;
    }

    static UnicodeString Alternatives(const TfsXMLItem* AItem)
    {
        UnicodeString Out;
        for (Integer I = 0; I < AItem->Count(); ++I)
            Out += (I ? u" | " : u"") + Element(AItem->Items(I));
        return Out;
    }

    // A value made of ASCII letters and digits stays bare and anything else is quoted, so a comma
    // prints as "," in quotes. An empty value would come back bare, but the callers test for empty
    // text first.
    static UnicodeString Value(const UnicodeString& AValue)
    {
        for (const Char C : AValue)
            if (!((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9')))
                return u"\"" + AValue + u"\"";
        return AValue;
    }

    // The names are tried in a fixed order, so the printed list does not depend on the order in
    // which the grammar writes its attributes. An attribute with an empty value is treated as
    // absent.
    static UnicodeString Attributes(const TfsXMLItem* AItem)
    {
        std::vector<UnicodeString> Parts;
        for (const char16_t* Name : {u"skip", u"node", u"add", u"addtext", u"err"})
            if (const UnicodeString V = AItem->Prop(Name); !V.empty())
                Parts.push_back(Name + (u"=" + Value(V)));
        // This one is a flag: it prints as a bare word, and a value other than "1" leaves it out.
        if (AItem->Prop(u"term") == u"1") Parts.push_back(u"term");
        if (Parts.empty()) return UnicodeString();
        UnicodeString Out = u"(";
        for (size_t I = 0; I < Parts.size(); ++I)
            Out += (I ? u", " : u"") + Parts[I];
        return Out + u")";
    }

    // Chooses the delimiters by element kind and recurses through Body or Alternatives for the
    // contents. An element of a kind not listed prints under its own name, in the spelling the
    // grammar uses.
    static UnicodeString Element(const TfsXMLItem* AItem)
    {
        const UnicodeString& Kind = AItem->NameInLowerCase();
        const UnicodeString Text = AItem->Prop(u"text");
        // The same text attribute means different things by kind: the character itself, the
        // keyword, or a loop's separator. The separator form is built up front but used by the two
        // loop kinds alone, so a loop over x with a comma prints { x / "," }+.
        const UnicodeString Separator = Text.empty() ? UnicodeString() : u" / " + Value(Text);
        UnicodeString Out;
        if (Kind == u"char")
            Out = u"'" + Text + u"'";
        else if (Kind == u"keyword")
            Out = Text.empty() ? u"word" : Text;
        else if (Kind == u"sequence")
            Out = u"(" + Body(AItem, false) + u")";
        else if (Kind == u"switch")
            Out = u"(" + Alternatives(AItem) + u")";
        else if (Kind == u"optionalswitch")
            Out = u"?{ " + Alternatives(AItem) + u" }";
        else if (Kind == u"loop" || Kind == u"optionalloop")
            Out = u"{ " + Body(AItem, true) + Separator + (Kind == u"loop" ? u" }+" : u" }");
        else if (Kind == u"optional")
            Out = u"[ " + Body(AItem, false) + u" ]";
        else
            Out = AItem->Name();
        // The attributes follow the closing delimiter, so they read as belonging to the whole
        // group and not to its last member.
        return Out + Attributes(AItem);
    }
};

// Blanks carry no meaning in the notation.
UnicodeString WithoutBlanks(UnicodeStringView S)
{
    // Drops the space character and keeps other white space. Blanks inside quoted values go too,
    // which does no harm to the comparison because both sides pass through here.
    UnicodeString Out;
    for (const Char C : S)
        if (C != u' ') Out += C;
    return Out;
}

} // namespace

TEST(ScriptGrammar, ThePartsExample)
{
    // Elements that hold a name, type or number carry the position just past that token: i stands
    // in column 5 and gives 1:6, Integer fills columns 8 to 14 and gives 1:15. The compound
    // statement and the assignment carry the column where they begin, 17 and 23.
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
    // Names sharing one type become sibling ident elements under a single var, not one var for
    // each name.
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
    // The innermost search finds the first caseselector, the next one the second, and the
    // outermost looks for a third. Two arms must not produce one, even though the second arm is a
    // range.
    EXPECT_EQ(Case.find(u"caseselector", Case.find(u"caseselector", Case.find(u"caseselector") + 1) + 1),
              UnicodeString::npos);
    EXPECT_NE(Case.find(u"range"), UnicodeString::npos);
    EXPECT_NE(Compile(u"begin a; b; end."), UnicodeString());
    // The uses clause leaves no element behind; its length shows only in the position of begin,
    // column 24.
    EXPECT_EQ(Compile(u"uses 'a.pas', 'b.pas'; begin end."),
              UnicodeString(u"program\n  compoundstmt pos=\"1:24\"\n  types\n"));
    // Text after the final full stop is ignored, so it neither raises an error nor changes the
    // tree.
    EXPECT_EQ(Compile(u"begin end. trailing text"), Compile(u"begin end."));
}

TEST(ScriptGrammar, CommentsChangeOnlyPositions)
{
    auto WithoutPositions = [](UnicodeString S) {
        // Erases from the blank before "pos" through the closing quote: the inner search finds the
        // opening quote, the outer one the closing quote, and the added 1 takes that quote along.
        // For pos="1:5" this removes 10 characters with the leading blank. The pos1 attribute
        // starts the same way and goes too.
        for (size_t At; (At = S.find(u" pos")) != UnicodeString::npos;)
            S.erase(At, S.find(u'"', S.find(u'"', At) + 1) + 1 - At);
        return S;
    };
    EXPECT_EQ(WithoutPositions(Compile(u"var x: Integer; begin x := 1 + 2 end.")),
              WithoutPositions(Compile(u"var { a } x // b\n: Integer; (* c *) begin\n x := 1\n + 2 end.")));
}

TEST(ScriptGrammar, ErrorsCarryTheFirstTokensPosition)
{
    // The position is where the first token that does not fit begins, or one past the end when the
    // source runs out: "begin x := 1 end" has 16 characters and reports column 17. An unclosed "<"
    // reads on to the end of the source, hence column 21. An empty Error means the source has to
    // compile; in the case after it, the one end closes the try, so the full stop in column 26 is
    // the surprise.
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
    // The parentheses are left open on purpose. The depth error has to come up while the parser is
    // still descending; otherwise the result would be the missing ")" instead.
    const UnicodeString Source = u"begin x := " + UnicodeString(3000, u'(') + u"1 end.";
    EXPECT_NE(ErrorOf(Source).find(u"Program too deeply nested"), UnicodeString::npos);
    // A source this long is refused as a whole, so there is no token to point at and the position
    // is 0:0.
    EXPECT_EQ(ErrorOf(u"begin x := '" + UnicodeString(size_t(1) << 20, u'a') + u"' end."),
              u"0:0 - Script too large");
}

TEST(ScriptGrammar, TheEmbeddedGrammarReadsBackAsItsNotation)
{
    std::ifstream File(std::filesystem::path(OVIX_TEST_DATA_DIR) / "pascalscript_grammar.txt");
    // Without the file the list of expected rules would be empty, so the test stops here with a
    // clear cause instead of failing later on the sizes.
    ASSERT_TRUE(File);
    std::vector<UnicodeString> Expected;
    for (std::string Line; std::getline(File, Line);)
        Expected.push_back(UTF8ToString(Line));
    std::vector<UnicodeString> Printed;
    const TfsXMLItem* Root = TfsGramma::Pascal()->Root();
    EXPECT_EQ(Root->Prop(u"text"), u"PascalScript");
    for (Integer I = 0; I < Root->Count(); ++I) {
        const TfsXMLItem* Rule = Root->Items(I);
        // Childless entries and the parser element, which holds the keyword and error lists, are
        // not rules and have no line in the file. The rest keep document order, since the
        // comparison goes by index.
        if (Rule->Count() > 0 && Rule->NameInLowerCase() != u"parser")
            Printed.push_back(TCompactPrinter::Rule(Rule));
    }
    // Equal sizes are required before the loop, because it indexes both lists with the same
    // counter.
    ASSERT_EQ(Printed.size(), Expected.size());
    for (size_t I = 0; I < Printed.size(); ++I)
        EXPECT_EQ(WithoutBlanks(Printed[I]), WithoutBlanks(Expected[I]))
            << testing::PrintToString(Printed[I]);
    const TfsXMLItem* Parser = Root->Items(Root->Find(u"parser"));
    EXPECT_EQ(Parser->Items(Parser->Find(u"keywords"))->Count(), 40);
    const TfsXMLItem* Errors = Parser->Items(Parser->Find(u"errors"));
    ASSERT_EQ(Errors->Count(), 20);
    // Looking at the last entry and one further up catches a shifted or reordered list that the
    // count alone would let through.
    EXPECT_EQ(Errors->Items(19)->Prop(u"text"), u"'>' expected");
    EXPECT_EQ(Errors->Items(16)->Prop(u"text"), u"'FINALLY' or 'EXCEPT' expected");
}

TEST(ScriptGrammar, WholePrograms)
{
    const char16_t* const Programs[] = {
        u"program p; uses 'x'; const c = 2; var a: array[0..3] of Integer; s: string = 'x';\n"
        u"function F(var x: Integer; const y: string): Integer; begin Result := x end;\n"
        u"procedure P(a, b: Integer); var t: Integer; begin t := a end;\n"
        u"begin with a do begin end; try P(1, 2) except exit end; a[1] := F(c, 'y');\n"
        u"s := <Memo.Text>; if c in [1, 3..5] then break else continue;\n"
        u"for c := 10 downto 1 do repeat until not (c > 1) or (c shl 2 <> 3) end.",
        u"procedure P; begin end; begin P end.",
    };
    for (const char16_t* Source : Programs)
        EXPECT_EQ(ErrorOf(Source), u"") << testing::PrintToString(UnicodeString(Source));
    const UnicodeString Get = Compile(u"begin s := <A.B> end.");
    // The angle bracket form turns into a node named Get whose argument is the enclosed text as a
    // quoted string literal.
    EXPECT_NE(Get.find(u"node text=\"Get\""), UnicodeString::npos);
    EXPECT_NE(Get.find(u"string text=\"'A.B'\""), UnicodeString::npos) << testing::PrintToString(Get);
}

TEST(ScriptGrammar, NestingPastTheDocumentLimitIsASyntaxError)
{
    // The depths lie around the point where nesting becomes too much, and the test does not fix
    // that point. Either outcome passes, a clean compile or the nesting error; another message or
    // another exception type fails.
    for (const size_t Depth : {200u, 250u, 270u, 290u}) {
        const UnicodeString Source =
            u"begin x := " + UnicodeString(Depth, u'(') + u"1" + UnicodeString(Depth, u')') + u" end.";
        const UnicodeString Error = ErrorOf(Source);
        EXPECT_TRUE(Error.empty() || Error.find(u"Program too deeply nested") != UnicodeString::npos)
            << Depth << testing::PrintToString(Error);
    }
    // At 70000 letters this source is far below the 1048576 that give "Script too large", so it
    // gets past that check and is refused later under a different message.
    EXPECT_EQ(ErrorOf(u"begin x := '" + UnicodeString(70000, u'a') + u"' end."),
              u"0:0 - Program too large or too deeply nested");
}

namespace {

// The intermediate form, or the error, of ASource under a grammar document.
UnicodeString CompileWith(TfsXMLDocument* AGrammar, const UnicodeString& ASource,
                          const std::function<void(TfsParser&)>& AAdjust = {})
{
    const std::unique_ptr<TfsILParser> Parser(TfsILParser::Create(nullptr));
    Parser->SelectLanguage(AGrammar);
    // The adjustment has to follow SelectLanguage, so that it changes the conventions the grammar
    // has just set up. An empty function tests as false and is skipped.
    if (AAdjust) AAdjust(*Parser->FParser);
    try {
        Parser->MakeILScript(ASource);
    } catch (const VArarUrivurEvezeruRivor& E) {
        // The error is returned as text like a normal result, so two grammars can be compared with
        // one equality check whether the source compiles or not.
        return IntToStr(E.Position().Y) + u":" + IntToStr(E.Position().X) + u" - " + E.ErrorMessage();
    }
    UnicodeString Out;
    Print(Parser->FILScript->Root(), 0, Out);
    return Out;
}

} // namespace

// A grammar whose element names are no plain names has its intermediate form read back from the text; the
// embedded grammar's is built directly. Both give the same elements, escapes, positions and limits.
TEST(ScriptGrammar, TheTextFormAndTheDirectFormAgree)
{
    const std::unique_ptr<TfsXMLDocument> Copy(TfsXMLDocument::Create());
    Copy->Root()->Assign(TfsGramma::Pascal()->Root());
    // The copy is what gets changed, so the shared grammar document stays as it is for other
    // tests. The blank in the added element's node name is enough to send the copy down the text
    // route.
    TfsXMLItem* Unused = Copy->Root()->Add();
    Unused->SetName(u"unused");
    Unused->SetText(u"node=\"not plain\"");
    // The first source mixes quotes, markup characters, a control character and the two halves of
    // a surrogate pair written as separate character codes. The two long strings differ by one
    // character, so both forms have to reach the size limit at the same length. The last source
    // checks that errors agree as well.
    const UnicodeString Sources[] = {
        u"var a: array[1..2] of Integer; begin a[1] := -(2 + 3) * 4; if a[1] >= 2 then x := 'q\"<&>' + #13 "
        u"else x := <Memo.Lines[0]>; x := #55296 + 'a'#56320 end.",
        u"procedure P(var s: string); begin s := s + '\u00e9\u4e00' end;\nbegin P(x)\nend.",
        u"begin x := '" + UnicodeString(21835, u'\u4e00') + u"' end.",
        u"begin x := '" + UnicodeString(21836, u'\u4e00') + u"' end.",
        u"begin x := (1 end.",
    };
    for (const UnicodeString& Source : Sources)
        EXPECT_EQ(CompileWith(Copy.get(), Source), CompileWith(TfsGramma::Pascal(), Source))
            << testing::PrintToString(Source.substr(0, 80));
    // Agreement would also hold if both forms accepted the longer string, so this pins down that
    // it is refused.
    EXPECT_EQ(CompileWith(TfsGramma::Pascal(), Sources[3]), u"0:0 - Program too large or too deeply nested");
}

// Nodes that cannot start at the next character are left out only while the tokenizer reads tokens as the
// grammar set it up: other quotes, identifier characters or a hexadecimal prefix walk every node.
TEST(ScriptGrammar, ConventionsChangedAfterTheGrammarWalkEveryNode)
{
    // The source uses the new conventions and the output the usual ones: "a" comes back in single
    // quotes and &41 as $41. Because $ now belongs to the identifier characters, $ident is read as
    // a name and not as a hexadecimal number.
    const UnicodeString Doubled =
        CompileWith(TfsGramma::Pascal(), u"begin x := \"a\" + &41 + $ident end.", [](TfsParser& AParser) {
            AParser.SetStringQuotes(u"\"");
            AParser.SetHexSequence(u"&");
            AParser.ConstructCharset(u"$abcdefghijklmnopqrstuvwxyz");
        });
    EXPECT_NE(Doubled.find(u"string text=\"'a'\""), UnicodeString::npos) << testing::PrintToString(Doubled);
    EXPECT_NE(Doubled.find(u"number text=\"$41\""), UnicodeString::npos) << testing::PrintToString(Doubled);
    EXPECT_NE(Doubled.find(u"node text=\"$ident\""), UnicodeString::npos) << testing::PrintToString(Doubled);
}
