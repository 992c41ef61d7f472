/*
 * Compiles short Pascal programs, runs them and compares what they print, the error and position
 * they report, or the statement objects the compiler built. Programs print by calling Out, a host
 * method that appends to Host.Output, which the tests read back. The fixture chains three scopes:
 * the compiled Script looks names up in Scope, which holds the host's names, and Scope looks them
 * up in Library, which holds the built-ins. Compile must run before Script->FStatement is
 * executed, and objects such as Root keep their changes between programs of one test. Tests that
 * alter the engine limits, which live outside the fixture, save them first and put them back.
 */
#include "Script.Compiler.h"

#include "Script.Classes.h"
#include "Script.Designators.h"
#include "Script.Engine.h"
#include "Script.Errors.h"
#include "Script.Expressions.h"
#include "Script.Library.h"
#include "Script.Statements.h"

#include "RTL.Conversions.h"
#include "RTL.Streams.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using enum TfsVarType;

template <class T> using TOwned = std::unique_ptr<T>;

// A component class for scripts: Tag, a doubling method and a default indexed property Item[i] = i * 10.
struct THost
{
    // Takes the instance argument without using it, because Out is registered as a free routine of
    // the scope and not as a class method. Each call adds one line, so a program that prints 1 and
    // then 2 leaves "1\n2\n". A procedure has no value to give, hence Null.
    Variant Out(TObject*, TfsMethodHelper* ACaller)
    {
        Output += VarToStr(ACaller->GetVParam(0)) + u"\n";
        return Null();
    }
    Variant GetTag(TObject* AInstance, TfsCustomHelper*)
    {
        // The downcast needs a TComponent instance. It holds because the property is registered on
        // the TComponent class, and the objects the tests reach through it, Root and Child, are
        // both TComponents.
        return Variant(Integer(static_cast<TComponent*>(AInstance)->Tag()));
    }
    void SetTag(TObject* AInstance, const Variant& AValue, TfsCustomHelper*)
    {
        static_cast<TComponent*>(AInstance)->SetTag(AValue.AsInteger());
    }
    // Multiplies through the Variant operators. In the program that prints 38 it supplies the 8:
    // Root.Tag is still 0, Root.Twice(4) is 8 and Root[3] is 30.
    Variant Twice(TObject*, TfsMethodHelper* ACaller) { return ACaller->GetVParam(0) * Variant(2); }
    Variant GetItem(TObject*, TfsCustomHelper* ACaller)
    {
        // The index of an indexed property arrives as parameter 0, and reading it needs the method
        // helper, so the general helper is cast down. Item[3] gives 30.
        return Variant(static_cast<TfsMethodHelper*>(ACaller)->GetVParam(0).AsInteger() * 10);
    }

    UnicodeString Output;
};

class ScriptCompiler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host's names sit in a scope of their own, which compiling leaves alone, below the built-in
        // library alone: the global unit's host libraries have classes of their own.
        Library->Add(UnicodeString(), TfsBuiltInFunctions::Create(Library.get()));
        Scope->FParent = Library.get();
        Scope->AddMethod(u"procedure Out(const s: string)", TfsCallMethodEvent(&Host, &THost::Out));
        Scope->AddMethod(u"function Pad(s: string; n: Integer = 3; c: string = '*'): string",
                         TfsCallMethodEvent(&Host, &THost::Twice));
        TfsClassVariable* Class = Scope->AddClass(TComponent::StaticClass(), u"");
        Class->AddProperty(u"Tag", u"Integer", TfsGetValueEvent(&Host, &THost::GetTag),
                           TfsSetValueEvent(&Host, &THost::SetTag));
        Class->AddMethod(u"function Twice(n: Integer): Integer", TfsCallMethodEvent(&Host, &THost::Twice));
        Class->AddIndexProperty(u"Item", u"Integer", u"Integer", TfsGetValueEvent(&Host, &THost::GetItem),
                                TfsSetValueEvent());
        // Makes Root[3] mean Root.Item[3]. The lookup has to follow AddIndexProperty, since Find
        // can return the helper only once the property is in the class.
        Class->FDefProperty = static_cast<TfsCustomHelper*>(Class->Find(u"Item"));
        Root->SetName(u"Root");
        Child = TComponent::Create(Root.get());
        // Scripts reach the child by this component name: Root.Child1.Tag compiles although no
        // property Child1 is registered. The Tag of 5 set next tells the child apart from Root,
        // whose Tag starts at 0.
        Child->SetName(u"Child1");
        Child->SetTag(5);
        // Puts the object itself in a script variable, so a program's write to Root.Tag changes
        // the C++ object, and a test can set the Tag before a run and have the program read it.
        Scope->AddVariable(u"Root", u"TComponent", fsObjectToVariant(Root.get()));
        Script->FParent = Scope.get();
    }

    void Compile(const UnicodeString& ASource)
    {
        // Empties the script first, because the cases of one loop declare the same names, such as
        // i and s, and a second declaration of a name is a compile error.
        Script->Clear();
        Script->FSourceCode = ASource;
        Script->Compile();
    }

    // The output of the program through Out.
    UnicodeString Run(const UnicodeString& ASource)
    {
        Compile(ASource);
        // Cleared between compiling and executing, so the returned text belongs to this run alone.
        // Tests that call Compile and Execute themselves have to clear it when earlier output may
        // still be there.
        Host.Output.clear();
        Script->FStatement->Execute();
        return Host.Output;
    }

    // "line:column message" of the compile error.
    UnicodeString ErrorOf(const UnicodeString& ASource)
    {
        try {
            Compile(ASource);
        } catch (const VArarUrivurEvezeruRivor& E) {
            // Y is the line and X the column, so the parts are joined in the order Y, X.
            return IntToStr(E.Position().Y) + u":" + IntToStr(E.Position().X) + u" " + E.ErrorMessage();
        }
        // Success is reported as text too, so a table can list a program that must compile beside
        // those that must fail. An exception of another type is not caught here and fails the
        // test.
        return u"compiled";
    }

    // AIndex counts from 0 in the program's own statement list, and an initializer of a global
    // takes a place there as well. The result is null when the statement is of another class, so
    // callers check it with ASSERT_TRUE before they use its fields.
    template <class T> T* Statement(Integer AIndex) const
    {
        return dynamic_cast<T*>(Script->FStatement->Statement(AIndex));
    }

    // The order of these members matters, because they are destroyed from the last to the first.
    // Script goes before the Scope it points to as parent, Scope before Library, and Root and Host
    // last, since Scope holds a variable for Root and events bound to &Host. Child is a plain
    // pointer because Root was passed as its owner and frees it.
    THost Host;
    TOwned<TComponent> Root{TComponent::Create(nullptr)};
    TComponent* Child = nullptr;
    TOwned<TfsScript> Library{TfsScript::Create(nullptr)};
    TOwned<TfsScript> Scope{TfsScript::Create(nullptr)};
    TOwned<TfsScript> Script{TfsScript::Create(nullptr)};
};

TEST_F(ScriptCompiler, ProgramsRunAsWritten)
{
    // Two programs need a trace. In R(3), the call R(0) raises, so R(1) takes the length of its
    // own s, '11', which is 2, and adds 100; R(2) makes that 302 and R(3) 602. If R(0)'s s of '0'
    // were left in place, the length would be 1 and the result 601. In the string program, indexes
    // count from 1: s[2] := 'X' turns 'abc' into 'aXc', and adding s[3] gives 'aXcc'.
    const struct
    {
        const char16_t* Source;
        const char16_t* Output;
    } Cases[] = {
        {u"begin Out('hi') end.", u"hi\n"},
        // Routines are known before any body: a call may come before the declaration.
        {u"procedure A; begin B(2) end; procedure B(n: Integer); begin Out(IntToStr(n)) end; begin A end.",
         u"2\n"},
        {u"function F(n: Integer): Integer; begin if n < 2 then Result := n else Result := F(n - 1) + F(n - "
         u"2) "
         u"end; begin Out(IntToStr(F(10))) end.",
         u"55\n"},
        {u"var i, s: Integer; begin s := 0; for i := 1 to 10 do s := s + i; Out(IntToStr(s)) end.", u"55\n"},
        {u"var i: Integer; begin for i := 3 downto 1 do Out(IntToStr(i)) end.", u"3\n2\n1\n"},
        {u"var i: Integer; begin i := 0; repeat i := i + 2 until i > 5; Out(IntToStr(i)) end.", u"6\n"},
        {u"var i: Integer; begin i := 0; while i < 3 do begin i := i + 1; if i = 2 then continue; "
         u"Out(IntToStr(i)) end end.",
         u"1\n3\n"},
        {u"var i: Integer; begin for i := 1 to 9 do if i = 3 then break; Out(IntToStr(i)) end.", u"3\n"},
        {u"var x: Integer; begin x := 2; case x of 1: Out('one'); 2..3: Out('few') else Out('many') end end.",
         u"few\n"},
        {u"var x: Integer; begin x := 9; case x of 1: Out('one'); 2..3: Out('few') else Out('many') end end.",
         u"many\n"},
        {u"begin try Out('a'); StrToInt('x') except Out('caught') end; try Out('b') finally Out('c') end "
         u"end.",
         u"a\ncaught\nb\nc\n"},
        {u"const N = 2 + 3; C = 'x' + 'y'; begin Out(IntToStr(N) + C) end.", u"5xy\n"},
        {u"var a: array[3] of Integer; i: Integer; begin for i := 0 to 2 do a[i] := i * i; "
         u"Out(IntToStr(a[0] + a[1] + a[2])) end.",
         u"5\n"},
        {u"var m: array[1..2, 0..1] of string; begin m[2, 1] := 'z'; Out(m[2, 1]) end.", u"z\n"},
        {u"var s: string; begin s := 'abc'; s[2] := 'X'; Out(s + s[3]) end.", u"aXcc\n"},
        {u"var s: string = 'init'; begin Out(s) end.", u"init\n"},
        {u"procedure P(var n: Integer); begin n := n * 2 end; var k: Integer; begin k := 4; P(k); "
         u"Out(IntToStr(k)) end.",
         u"8\n"},
        {u"function G(a: Integer; b: Integer = 10): Integer; begin Result := a + b end; "
         u"begin Out(IntToStr(G(1)) + ' ' + IntToStr(G(1, 2))) end.",
         u"11 3\n"},
        {u"procedure P; begin Out('in'); exit; Out('never') end; begin P end.", u"in\n"},
        {u"var x: Integer; begin x := 1; x := x + 1; x := 10 - x; Out(IntToStr(x)) end.", u"8\n"},
        {u"begin Out(IntToStr(Root.Tag + Root.Twice(4) + Root[3])) end.", u"38\n"},
        {u"begin Root.Tag := 7; with Root do Out(IntToStr(Tag)) end.", u"7\n"},
        {u"begin Out(IntToStr(Root.Child1.Tag)) end.", u"5\n"},
        {u"begin Out(@Out) end.", u"Out\n"},
        {u"var v: Variant; begin v := Root; Out(IntToStr(v.Tag)) end.", u"2\n"},
        {u"var v: Variant; begin v := 'abc'; Out(v[2]) end.", u"b\n"},
        // Results past 32 bits are Int64 values, as the variant operators make them.
        {u"var a: Integer; b: Int64; begin a := 2147483647; b := a + 1; Out(IntToStr(b)) end.",
         u"2147483648\n"},
        {u"var a, b: Integer; v: Variant; begin a := -2147483647 - 1; b := -1; v := a div b; "
         u"Out(IntToStr(v)) end.",
         u"2147483648\n"},
        {u"var a: Integer; v: Variant; begin a := 65536; v := a * a; Out(IntToStr(v)) end.", u"4294967296\n"},
        {u"var a: Integer; f: Double; begin a := 2; f := 2.5; if a < f then Out('lt'); if a * 2 > f then "
         u"Out('gt') end.",
         u"lt\ngt\n"},
        {u"var a: Integer; begin a := -7; Out(IntToStr(a mod 3) + ' ' + IntToStr(a div 2)) end.", u"-1 -3\n"},
        // A parameter is read and written in place.
        {u"procedure P(n: Integer); begin n := n + 1; Out(IntToStr(n)) end; begin P(4) end.", u"5\n"},
        // The parameter hides the global of its name, which keeps its value.
        {u"var n: Integer; function F(n: Integer): Integer; begin Result := n * 2 end; "
         u"begin n := 5; Out(IntToStr(F(3)) + ' ' + IntToStr(n)) end.",
         u"6 5\n"},
        // The locals of each recursive call come back when an inner call raises.
        {u"function R(n: Integer): Integer; var s: string; begin s := IntToStr(n * 11); "
         u"if n = 0 then StrToInt('x'); try Result := R(n - 1) except Result := Length(s) end; "
         u"Result := Result + n * 100 end; begin Out(IntToStr(R(3))) end.",
         u"602\n"},
        // Result starts at its type's empty value on every call.
        {u"function F(n: Integer): Integer; begin if n > 0 then Result := n end; "
         u"begin Out(IntToStr(F(3)) + ' ' + IntToStr(F(0))) end.",
         u"3 0\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Source));
        // The cases share one Root, and an earlier program has set its Tag to 7. Setting 2 right
        // before the late-bound v.Tag program gives it a value of its own, so the expected output
        // does not depend on the order of the cases.
        if (std::u16string_view(Case.Source).find(u"v.Tag") != std::u16string_view::npos) Root->SetTag(2);
        EXPECT_EQ(UTF8Encode(Run(Case.Source)), UTF8Encode(Case.Output));
    }
}

TEST_F(ScriptCompiler, ErrorsCarryTheTextAndThePosition)
{
    // Columns count from 1, and an undeclared name is reported at the column just past it: in
    // "begin y := 1 end." the y stands at 7 and the error says 8. The failed 1 + 'a' is placed
    // just past its operator, 14 for a plus at 13, while the wrong argument of Twice is placed
    // where the argument starts, at 18.
    const struct
    {
        const char16_t* Source;
        const char16_t* Error;
    } Cases[] = {
        {u"var x, x: Integer; begin end.", u"1:9 Identifier redeclared: 'x'"},
        {u"var x: TNothing; begin end.", u"1:16 Unknown type: 'TNothing'"},
        {u"begin y := 1 end.", u"1:8 Undeclared identifier: 'y'"},
        // A statement of a routine that uses a variable declared after the routine.
        {u"procedure P; begin late := 1 end; var late: Integer; begin end.",
         u"1:24 Undeclared identifier: 'late'"},
        {u"var i: Integer; begin i := 'text' end.", u"1:34 Incompatible types: 'Integer', 'string'"},
        {u"var i: Integer; begin i := 1.5 end.", u"1:31 Incompatible types: 'Integer', 'Extended'"},
        {u"const C = 1; begin C := 2 end.", u"1:26 Left side cannot be assigned to"},
        {u"var s: string; begin for s := 1 to 2 do end.", u"1:27 For loop variable must be numeric variable"},
        {u"procedure P(n: Integer); begin for n := 1 to 2 do end; begin end.",
         u"1:37 For loop variable must be numeric variable"},
        {u"var s: string; begin s.Length := 1 end.", u"1:30 Strings doesn't have properties or methods"},
        {u"var i: Integer; begin i.x := 1 end.", u"1:26 Array type required"},
        {u"begin Root.Nothing := 1 end.", u"1:19 Undeclared identifier: 'Nothing'"},
        {u"begin Out('a', 'b') end.", u"1:10 Too many actual parameters"},
        {u"begin Out end.", u"1:10 Not enough actual parameters"},
        {u"begin Out(1 + 'a') end.", u"1:14 Incompatible types"},
        {u"begin Root.Twice('x') end.", u"1:18 Incompatible types: 'Integer', 'string'"},
        {u"var i: Integer; begin with i do end.", u"1:29 Class type required"},
        {u"var v: Variant; begin v := [1, 2]; v := v.Foo end.", u"compiled"},
        {u"begin x := 1 end", u"1:17 '.' expected"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Source));
        EXPECT_EQ(UTF8Encode(ErrorOf(Case.Source)), UTF8Encode(Case.Error));
    }
}

TEST_F(ScriptCompiler, DeclarationsBuildTheirItems)
{
    Compile(u"var a: array[10] of Integer; b: array[1..3, 0..1] of Integer; c: array of Integer;\n"
            u"procedure P(x: Integer = 4 + 1); begin end;\n"
            u"var n: Integer; begin n := n + 1; n := 1 - n; end.");
    const struct
    {
        const char16_t* Name;
        // Low and high bound of each dimension in turn, so array[1..3, 0..1] gives 1, 3, 0, 1. A
        // size alone counts from 0, which makes array[10] run from 0 to 9, and an array declared
        // without bounds starts with the single element 0..0.
        std::vector<Integer> Bounds;
    } Arrays[] = {{u"a", {0, 9}}, {u"b", {1, 3, 0, 1}}, {u"c", {0, 0}}};
    for (const auto& Array : Arrays) {
        const Variant Value = Script->FindLocal(Array.Name)->FValue;
        std::vector<Integer> Bounds;
        // Variant arrays number their dimensions from 1, so the loop ends at the count itself and
        // not one before it.
        for (Integer D = 1; D <= VarArrayDimCount(Value); ++D) {
            Bounds.push_back(VarArrayLowBound(Value, D));
            Bounds.push_back(VarArrayHighBound(Value, D));
        }
        EXPECT_EQ(Bounds, Array.Bounds) << UTF8Encode(Array.Name);
    }
    // A parameter's initializer is evaluated once and becomes its default.
    const TfsParamItem* X = Script->FindLocal(u"P")->GetParam(0);
    EXPECT_TRUE(X->FIsOptional);
    EXPECT_EQ(X->FDefValue, Variant(5));

    // n := n + 1 compiles to a statement that adds to its variable, and its expression holds just
    // the added part. That is why the value checked below is 1 and not the whole sum.
    auto* Plus = Statement<TfsAssignPlusStmt>(0);
    ASSERT_TRUE(Plus);
    EXPECT_EQ(Plus->FExpression->GetValue(), Variant(1));
    // In 1 - n the variable is not the leading operand of a plus, so the plain assignment stays.
    // ClassType compares the exact class, where a dynamic_cast would accept a derived one as well.
    EXPECT_EQ(Script->FStatement->Statement(1)->ClassType(), TfsAssignmentStmt::StaticClass());
}

TEST_F(ScriptCompiler, InitializersRunWhereTheirSectionStands)
{
    // A global's runs once where its var section stands, a local's at every call before the body.
    EXPECT_EQ(Run(u"var g: Integer = 1;\n"
                  u"procedure P; var l: Integer = 10; begin l := l + g; g := g + 1; Out(IntToStr(l)) end;\n"
                  u"begin P; P; Out(IntToStr(g)) end."),
              u"11\n12\n3\n");
    // Script still holds the program just run. The initializer of g has become an ordinary
    // assignment at the head of the main statement list, ahead of the calls to P.
    EXPECT_EQ(Script->FStatement->Statement(0)->ClassType(), TfsAssignmentStmt::StaticClass());
}

TEST_F(ScriptCompiler, WithStatementsBindThroughTheirVariables)
{
    Compile(u"begin with Root do with Root.Child1 do Tag := Item[2] end.");
    auto* Outer = Statement<TfsWithStmt>(0);
    // The inner with is entry 1 of the same list and not a child of the outer one: what a with
    // governs follows it in the list. Code that walks or reorders these statements has to keep
    // that sequence.
    auto* Inner = Statement<TfsWithStmt>(1);
    ASSERT_TRUE(Outer && Inner);
    EXPECT_EQ(Outer->FVariable->FName, u"_WithList_0");
    EXPECT_EQ(Inner->FVariable->FName, u"_WithList_1");
    Script->FStatement->Execute();
    // Root and Child1 both have Tag and Item, and the innermost with wins, so Child's own Tag
    // receives Item[2] = 20.
    EXPECT_EQ(Child->Tag(), 20);

    // A name the with-object lacks falls through to the normal lookup.
    Root->SetTag(20);
    EXPECT_EQ(Run(u"var Other: Integer; begin Other := 3; with Root do Out(IntToStr(Other + Tag)) end."),
              u"23\n");
    // Inside a with on a Variant, an unknown name is bound when the value is there; a known one at once.
    Root->SetTag(4);
    EXPECT_EQ(
        Run(u"var v: Variant; k: Integer; begin k := 1; v := Root; with v do Out(IntToStr(Tag + k)) end."),
        u"5\n");
}

TEST_F(ScriptCompiler, LateBindingWaitsForTheValue)
{
    Root->SetTag(6);
    Compile(u"var v: Variant; begin v := Root; Out(IntToStr(v.Tag)) end.");
    // Null at compile time: the path stays in its intermediate form.
    auto* Call = Script->FStatement->Statement(1);
    ASSERT_TRUE(Call);
    Host.Output.clear();
    Script->FStatement->Execute();
    EXPECT_EQ(Host.Output, u"6\n");

    // Still Null at run time: an error, not a shortened path.
    Compile(u"var v: Variant; begin Out(IntToStr(v.Tag)) end.");
    // This program never assigns v, so the failure comes when the statement runs and not when it
    // is compiled.
    EXPECT_THROW(Script->FStatement->Execute(), ERaraVozavaRunTimeError);
    // Checks compiling alone: what v[0] holds is known only at run time, so the member x cannot be
    // refused here.
    EXPECT_EQ(UTF8Encode(ErrorOf(u"var v: Variant; begin v := [1, 2]; v := v[0].x end.")), "compiled");
}

TEST_F(ScriptCompiler, UnknownNamesBecomeSharedVariablesWhenDeclarationsAreOptional)
{
    // Uses the parser directly because the option belongs to it and has to be set before parsing.
    // MakeILScript turns the source into the intermediate tree, and ParseILScript then builds the
    // script's items from that tree, so the two calls must come in this order.
    const TOwned<TfsILParser> Parser(TfsILParser::Create(Script.get()));
    Parser->FNeedDeclareVars = false;
    Parser->MakeILScript(u"procedure P; begin shared := 5 end; begin P; Out(IntToStr(shared)) end.");
    Parser->ParseILScript();
    // The name is first met inside P, yet it has to be found in the program's scope. As a local of
    // P it would not carry the 5 to the main block, which prints it.
    ASSERT_TRUE(Script->FindLocal(u"shared"));
    EXPECT_EQ(Script->FindLocal(u"shared")->FTyp, fvtVariant);
    Script->FStatement->Execute();
    EXPECT_EQ(Host.Output, u"5\n");
}

// Intermediate code built by hand, as a grammar of another language would write it.
TOwned<TfsXMLDocument> Document(const char* AText)
{
    const TOwned<TMemoryStream> Stream(TMemoryStream::Create());
    const std::string Text = std::string("<?xml version=\"1.0\"?>") + AText;
    Stream->WriteBuffer(Text.data(), Text.size());
    // Writing leaves the position at the end of the stream, so it must go back to 0 or the load
    // would find nothing to read.
    Stream->SetPosition(0);
    TOwned<TfsXMLDocument> Result(TfsXMLDocument::Create());
    Result->LoadFromStream(Stream.get());
    return Result;
}

TEST_F(ScriptCompiler, StoredCodeRoundTripsAndBadCodeIsRefused)
{
    Script->FSourceCode = u"var i: Integer; begin for i := 1 to 3 do Out(IntToStr(i)) end.";
    const TOwned<TMemoryStream> Stream(TMemoryStream::Create());
    Script->GetILCode(Stream.get());
    Stream->SetPosition(0);
    // With the source text gone, the program that runs can come only from the stored code in the
    // stream.
    Script->FSourceCode.clear();
    Script->SetILCode(Stream.get());
    Script->FStatement->Execute();
    EXPECT_EQ(Host.Output, u"1\n2\n3\n");

    // A position that is not "line:column" is reported as 0:0, as with the exit at "x". An element
    // of unknown name is passed over, so that program compiles. The array bound of 1000000000000
    // is refused while compiling, before any statement runs. The delete case fails on TObject
    // because the scopes of this fixture do not declare that type.
    const struct
    {
        const char* Code;
        const char16_t* Error;
    } Cases[] = {
        {"<program><assignstmt pos=\"2:1\"/></program>", u"2:1 Invalid intermediate code"},
        {"<program><assignstmt pos=\"2:1\"><expr pos=\"2:3\"/></assignstmt></program>",
         u"2:3 Invalid intermediate code"},
        {"<program><callstmt pos=\"1:1\"><dsgn pos=\"1:1\"><node text=\"Out\" pos=\"1:2\"/>"
         "<number text=\"1\" pos=\"1:3\"/></dsgn></callstmt></program>",
         u"1:2 Not enough actual parameters"},
        {"<program><var pos=\"1:1\"><ident text=\"a\" pos=\"1:5\"/><array pos=\"1:6\"><dim pos=\"1:7\">"
         "<expr pos=\"1:8\"><number text=\"1000000000000\" "
         "pos=\"1:8\"/></expr></dim></array></var></program>",
         u"1:8 Script memory limit exceeded"},
        {"<program><exit pos=\"x\"/></program>", u"0:0 Invalid intermediate code"},
        // A routine whose position is no "line:column" leaves nothing behind (the leak checker sees it).
        {"<program><function pos=\"x\"><type text=\"Integer\" pos=\"1:1\"/><name text=\"F\" "
         "pos=\"1:5\"/></function></program>",
         u"1:5 Invalid intermediate code"},
        {"<program><procedure pos=\"x\"><name text=\"P\" pos=\"1:5\"/></procedure></program>",
         u"1:5 Invalid intermediate code"},
        {"<program><exit pos=\"3:4\"/><unknown/></program>", u"compiled"},
        {"<other/>", u"0:0 Invalid intermediate code"},
        {"<program><delete pos=\"1:1\"><dsgn pos=\"1:2\"><node text=\"Root\" "
         "pos=\"1:3\"/></dsgn></delete></program>",
         u"1:3 Unknown type: 'TObject'"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Code);
        Script->Clear();
        const TOwned<TMemoryStream> Code(TMemoryStream::Create());
        // SetILCode reads the binary form of the document and not XML text, so the tree is
        // converted before it is handed over.
        Document(Case.Code)->SaveToBinaryStream(Code.get());
        Code->SetPosition(0);
        UnicodeString Error = u"compiled";
        try {
            Script->SetILCode(Code.get());
        } catch (const VArarUrivurEvezeruRivor& E) {
            Error = IntToStr(E.Position().Y) + u":" + IntToStr(E.Position().X) + u" " + E.ErrorMessage();
        }
        EXPECT_EQ(UTF8Encode(Error), UTF8Encode(Case.Error));
    }
}

TEST_F(ScriptCompiler, AppendsToAStringVariableRunAsThePlainAssignment)
{
    // The mixed program gives 14 because joining goes from left to right: '1' + '0' is the string
    // '10', adding the number 2 makes 12, and adding 2 again makes 14. In the program with G, the
    // leading s is read as 'a' before either call; the calls then return 'aq' and 'aqq', which
    // gives 'aaqaqq'.
    const struct
    {
        const char16_t* Source;
        const char16_t* Output;
    } Cases[] = {
        {u"var i: Integer; s: string; begin s := ''; for i := 1 to 3 do s := s + IntToStr(i) + ','; Out(s) end.",
         u"1,2,3,\n"},
        {u"var s: string; v: Variant; begin s := 'a'; v := 'b'; s := s + v + s; Out(s) end.", u"aba\n"},
        // A part that is no string adds as "+" does.
        {u"var s: string; v: Variant; begin s := '1'; v := 2; s := s + '0' + v + v; Out(s) end.",
         u"14\n"},
        // A part that writes the variable: the join starts from the value read first.
        {u"var s: string; function F: string; begin s := 'X'; Result := 'y' end; "
         u"begin s := 'a'; s := s + F + 'z'; Out(s) end.",
         u"ayz\n"},
        {u"var s: string; function F: string; begin s[1] := 'X'; Result := s end; "
         u"begin s := 'ab'; s := s + F; Out(s) end.",
         u"abXb\n"},
        {u"var s: string; function G: string; begin s := s + 'q'; Result := s end; "
         u"begin s := 'a'; s := s + G + G; Out(s) end.",
         u"aaqaqq\n"},
        // Recursion saves and restores the locals around the inner call.
        {u"function R(n: Integer): string; var s: string; begin s := IntToStr(n); "
         u"if n > 0 then s := s + '-' + R(n - 1); Result := s end; begin Out(R(3)) end.",
         u"3-2-1-0\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Source));
        EXPECT_EQ(UTF8Encode(Run(Case.Source)), UTF8Encode(Case.Output));
    }
    Compile(u"var s: string; begin s := 'a'; s := s + 'b' + s end.");
    // The leading s is the variable being appended to and is not a join. The two joins are 'b' and
    // the second s.
    EXPECT_EQ(Statement<TfsAppendStmt>(1)->FJoins.size(), 2u);

    // The string limit holds at the part that passes it: later parts are not evaluated.
    const Int64 Saved = fsEngineLimits().MaxStringLength;
    // 'abc' fits the limit of 4, but joining 'de' would make 5 characters, so the error comes
    // before F is called. Hence s keeps 'abc' and Output stays empty.
    fsEngineLimits().MaxStringLength = 4;
    Compile(u"var s: string; function F: string; begin Out('F'); Result := 'x' end; "
            u"begin s := 'abc'; s := s + 'de' + F end.");
    Host.Output.clear();
    EXPECT_THROW(Script->FStatement->Execute(), ERaraVozavaLimitError);
    // The check above is an EXPECT, which lets the test go on after a failure, so this line is
    // still reached and later tests do not inherit the limit of 4.
    fsEngineLimits().MaxStringLength = Saved;
    EXPECT_EQ(VarToStr(Script->FindLocal(u"s")->GetValue()), u"abc");
    EXPECT_EQ(Host.Output, u"");
}

// Operators on two variables are computed directly when both hold 32-bit integers; any other values
// take the variant operators, errors included.
TEST_F(ScriptCompiler, OperatorsOnTwoVariablesGiveTheVariantResults)
{
    const struct
    {
        const char16_t* Source;
        const char16_t* Output;
    } Cases[] = {
        {u"var v, w: Variant; begin v := 'b'; w := 'a'; if v > w then Out('gt'); if v = w then Out('eq') end.",
         u"gt\n"},
        {u"var v: Variant; begin v := Null; if v = 1 then Out('eq') else Out('ne') end.", u"ne\n"},
        {u"var b: Int64; c: Integer; begin b := 4294967296; c := 2; Out(IntToStr(b div c) + ' ' + "
         u"IntToStr(b - c)) end.",
         u"2147483648 4294967294\n"},
        {u"var a, b: Integer; v: Variant; begin a := 2147483647; b := 2; v := a * b; Out(IntToStr(v)); "
         u"v := a + b; Out(IntToStr(v)); a := -a; v := a - b; Out(IntToStr(v)) end.",
         u"4294967294\n2147483649\n-2147483649\n"},
        {u"var a, b: Integer; begin a := 7; b := -2; if a >= b then Out(IntToStr(a mod b) + ' ' + "
         u"IntToStr(a div b)) end.",
         u"1 -3\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Source));
        EXPECT_EQ(UTF8Encode(Run(Case.Source)), UTF8Encode(Case.Output));
    }

    // The expected message is taken from the Variant operator itself and not written out, so the
    // test demands the same wording from both ways of dividing. Should VarIntDivide not raise, the
    // text stays empty and the comparison below fails.
    UnicodeString DivisionError;
    try {
        (void)VarIntDivide(Variant(1), Variant(0));
    } catch (const Exception& E) {
        DivisionError = E.Message();
    }
    for (const char16_t* Source : {u"var a, b, c: Integer; begin a := 1; b := 0;\nc := a div b end.",
                                   u"var a, b, c: Integer; begin a := 1; b := 0;\nc := a mod b end."}) {
        SCOPED_TRACE(UTF8Encode(Source));
        Compile(Source);
        try {
            Script->FStatement->Execute();
            ADD_FAILURE() << "no error";
        } catch (const ERaraVozavaRunTimeError& E) {
            EXPECT_EQ(E.ErrorMessage(), DivisionError);
            EXPECT_EQ(E.Position().Y, 2);
        }
    }
}

TEST_F(ScriptCompiler, AnIntegerVariableRefusesASumPast32BitsWithTheCastsError)
{
    // 2147483648 is 2147483647 + 1, the sum the programs below compute, so the cast fails on the
    // same value and supplies the message to expect.
    UnicodeString CastError;
    try {
        (void)VarAsType(Variant(Int64(2147483648)), varInteger);
    } catch (const Exception& E) {
        CastError = E.Message();
    }
    for (const char16_t* Source : {u"var x: Integer; begin x := 2147483647; x := x + 1 end.",
                                   u"var x: Integer; begin x := 2147483647; x := 1 + x end."}) {
        SCOPED_TRACE(UTF8Encode(Source));
        Compile(Source);
        try {
            Script->FStatement->Execute();
            ADD_FAILURE() << "no error";
        } catch (const ERaraVozavaRunTimeError& E) {
            EXPECT_EQ(E.ErrorMessage(), CastError);
        }
        // The failed assignment must leave the variable as it was, neither wrapped around to a
        // negative number nor turned into an Int64.
        EXPECT_EQ(Script->FindLocal(u"x")->GetValue(), Variant(2147483647));
    }
}

TEST_F(ScriptCompiler, AStepLimitStopsATightLoopAtTheSameRound)
{
    const TfsEngineLimits Saved = fsEngineLimits();
    // The program, its first statement and the loop are a step each, and each round is one for itself
    // and one for its statement: the 101st step is the statement of round 49.
    fsEngineLimits().MaxSteps = 100;
    Compile(u"var i, s: Integer; begin s := 0; for i := 1 to 1000000 do s := s + i end.");
    EXPECT_THROW(Script->FStatement->Execute(), ERaraVozavaLimitError);
    fsEngineLimits() = Saved;
    // Rounds 1 to 48 finished their additions, and 48 * 49 / 2 is 1176. Round 49 was stopped
    // before it could add, so a change in how steps are counted shows up in this sum.
    EXPECT_EQ(Script->FindLocal(u"s")->GetValue(), Variant(1176));
}

TEST_F(ScriptCompiler, RecursiveCallsKeepEachCallersLocals)
{
    // In P(2, t) the outer x is 2 and the next call's x is 1. The call with n = 0 adds 10 to that
    // inner x, making 11; the call with n = 1 then adds 11 to the outer x, making 13, and the
    // outermost call adds 13 to t. In G each level passes n - 1 + 1 - 1 and adds its own k of 1,
    // so three levels give 3.
    const struct
    {
        const char16_t* Source;
        const char16_t* Output;
    } Cases[] = {
        // The routine's n and r hide the program's; each call's r survives the inner calls.
        {u"var n, r: Integer; function F(n: Integer): Integer; var r: Integer; begin r := n; if n > 0 then "
         u"Result := F(n - 1) + r else Result := 0 end; begin n := 7; r := 5; Out(IntToStr(F(3)) + ' ' + "
         u"IntToStr(n) + ' ' + IntToStr(r)) end.",
         u"6 7 5\n"},
        // A string local and Result read after the inner call.
        {u"function J(n: Integer): string; var s: string; begin s := IntToStr(n); if n > 0 then Result := "
         u"J(n - 1) + s else Result := s end; begin Out(J(3)) end.",
         u"0123\n"},
        // A var parameter given a local of the calling activation writes that activation's local.
        {u"procedure P(n: Integer; var a: Integer); var x: Integer; begin if n = 0 then a := a + 10 else "
         u"begin x := n; P(n - 1, x); a := a + x end end; var t: Integer; begin t := 0; P(2, t); "
         u"Out(IntToStr(t)) end.",
         u"13\n"},
        // An argument that writes the caller's local: the callee's return leaves the written value.
        {u"function Bump(var v: Integer): Integer; begin v := v + 1; Result := v end; function G(n: Integer): "
         u"Integer; var k: Integer; begin k := 0; if n > 0 then begin Result := G(n - 1 + Bump(k) - 1); "
         u"Result := Result + k end else Result := 0 end; begin Out(IntToStr(G(3))) end.",
         u"3\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(UTF8Encode(Case.Source));
        EXPECT_EQ(Run(Case.Source), Case.Output);
    }
}

TEST_F(ScriptCompiler, ALimitOrAnErrorDeepInARecursionGivesTheLocalsBack)
{
    const TfsEngineLimits Saved = fsEngineLimits();
    fsEngineLimits().MaxRecursion = 50;
    Compile(u"function F(n: Integer): Integer;\nbegin\n  Result := F(n + 1)\nend;\nvar r: Integer;\n"
            u"begin r := F(0) end.");
    try {
        Script->FStatement->Execute();
        ADD_FAILURE() << "no limit";
    } catch (const ERaraVozavaLimitError& E) {
        EXPECT_EQ(E.Message(), u"Error at 3:3 - Script recursion too deep");
    }
    fsEngineLimits() = Saved;
    const auto* F = static_cast<TfsProcVariable*>(Script->FindLocal(u"F"));
    // The flag has to be cleared when an error leaves the routine as well as on a normal return.
    EXPECT_FALSE(F->FExecuting);
    // The outermost call's argument, as every inner call left it.
    EXPECT_EQ(F->FProgram->FindLocal(u"n")->GetValue(), Variant(0));

    // A run-time error at the bottom of Fib(6) passes every call; the next run starts afresh.
    Compile(u"var Fail: Boolean; function Fib(n: Integer): Integer; begin if n < 2 then begin if Fail then "
            u"Result := 1 div (n - n) else Result := n end else Result := Fib(n - 1) + Fib(n - 2) end; "
            u"begin Fail := True; try Out(IntToStr(Fib(6))) except Out('failed') end; Fail := False; "
            u"Out(IntToStr(Fib(6))) end.");
    Host.Output.clear();
    Script->FStatement->Execute();
    EXPECT_EQ(Host.Output, u"failed\n8\n");
    const auto* Fib = static_cast<TfsProcVariable*>(Script->FindLocal(u"Fib"));
    // The last run called Fib(6), so its own argument is what remains after the inner calls have
    // restored theirs.
    EXPECT_EQ(Fib->FProgram->FindLocal(u"n")->GetValue(), Variant(6));
}

TEST_F(ScriptCompiler, ReturnAssignsTheResultAndExits)
{
    const TOwned<TfsILParser> Parser(TfsILParser::Create(Script.get()));
    // The tree is handed to the parser ready-made, which takes the place of the MakeILScript step.
    // ParseILScript then works on it as it would on one made from source.
    Parser->FILScript = Document(
        "<program><function pos=\"1:1\"><type text=\"Integer\" pos=\"1:1\"/><name text=\"F\" pos=\"1:5\"/>"
        "<return pos=\"2:1\"><expr pos=\"2:8\"><number text=\"42\" pos=\"2:8\"/></expr></return>"
        "<callstmt pos=\"3:1\"><dsgn pos=\"3:1\"><node text=\"Out\" pos=\"3:1\"/><expr pos=\"3:5\">"
        "<string text=\"'never'\" pos=\"3:5\"/></expr></dsgn></callstmt></function>"
        "<callstmt pos=\"4:1\"><dsgn pos=\"4:1\"><node text=\"Out\" pos=\"4:1\"/><expr pos=\"4:5\"><dsgn "
        "pos=\"4:5\"><node text=\"IntToStr\" pos=\"4:5\"/><expr pos=\"4:14\"><dsgn pos=\"4:14\"><node "
        "text=\"F\" "
        "pos=\"4:14\"/></dsgn></expr></dsgn></expr></dsgn></callstmt></program>");
    Parser->ParseILScript();
    const auto* F = static_cast<TfsProcVariable*>(Script->FindLocal(u"F"));
    // One return element becomes two statements, an assignment of the value to the function's
    // result followed by an exit. The exit keeps the call that prints 'never' from running, so 42
    // is the only line of output.
    EXPECT_EQ(F->FProgram->FStatement->Statement(0)->ClassType(), TfsAssignmentStmt::StaticClass());
    EXPECT_EQ(F->FProgram->FStatement->Statement(1)->ClassType(), TfsExitStmt::StaticClass());
    Script->FStatement->Execute();
    EXPECT_EQ(Host.Output, u"42\n");
}

} // namespace
