/*
 * Checks script variables, procedures and type rules by driving the engine's C++ classes directly,
 * without compiling a script source. Tables of cases are walked by a loop, and where variants are
 * compared their type is often checked beside the value, since equal values can be stored under
 * different types. TTestStatement puts a C++ function into a procedure's statement list, so a test
 * can watch and change engine state while the body runs. Where items belong to a script, the
 * script is declared first and so outlives them.
 */
#include "Script.Items.h"

#include "Script.Classes.h"
#include "Script.Engine.h"
#include "Script.Statements.h"
#include "ScriptTestTypes.h"

#include "RTL.FormatSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using enum TfsVarType;

template <class T> using TOwned = std::unique_ptr<T>;

// A statement that runs a test's code.
class TTestStatement final : public TfsStatement
{
    RTL_CLASS(TTestStatement, TfsStatement)
public:
    // The base class takes a source position as text; no test here reads it back, so its value
    // does not matter. The body is moved in and kept for as long as the statement lives.
    TTestStatement(TfsScript* AProgram, std::function<void()> ABody)
        : TfsStatement(AProgram, u"3:4"), FBody(std::move(ABody))
    {}

protected:
    // An exception from the body is not caught here, so it reaches the engine as if a real
    // statement had raised it.
    void Run() override { FBody(); }

private:
    std::function<void()> FBody;
};

} // namespace

RTL_DEFINE_CLASS(TTestStatement);

TEST(ScriptItems, VariablesCastToTheirDeclaredType)
{
    // A float variable has no single stored form: Null becomes a currency zero, the integer 3
    // becomes the double 3.0, and a date stays a date. Null and Unassigned both turn into the
    // integer 0, while a variant variable keeps Null. A char variable does not shorten "ab" to one
    // character.
    const struct
    {
        TfsVarType Typ;
        Variant Value;
        TVarType StoredType;
        Variant Stored;
    } Cases[] = {
        {fvtInt, Null(), varInteger, Variant(0)},
        {fvtInt, Variant(u"12"), varInteger, Variant(12)},
        {fvtInt, Variant(2.5), varInteger, Variant(2)},
        {fvtBool, Null(), varBoolean, Variant(false)},
        {fvtBool, Variant(1), varBoolean, Variant(true)},
        {fvtFloat, Null(), varCurrency, Variant(Currency{})},
        {fvtFloat, Variant(3), varDouble, Variant(3.0)},
        {fvtFloat, VarFromDateTime(45000.5), varDate, VarFromDateTime(45000.5)},
        {fvtString, Null(), varUString, Variant(u"")},
        {fvtString, Variant(7), varUString, Variant(u"7")},
        {fvtInt64, Null(), varInt64, Variant(Int64(0))},
        {fvtInt64, Variant(5), varInt64, Variant(Int64(5))},
        {fvtVariant, Null(), varNull, Null()},
        {fvtChar, Variant(u"ab"), varUString, Variant(u"ab")},
        {fvtInt, Unassigned(), varInteger, Variant(0)},
    };
    for (const auto& Case : Cases) {
        const TOwned<TfsVariable> Item(TfsVariable::Create(u"v", Case.Typ, u""));
        Item->SetValue(Case.Value);
        // The stored type is compared on its own because 3 and 3.0 count as the same value, and
        // the value check alone would not notice a missing cast.
        EXPECT_EQ(VarType(Item->GetValue()), Case.StoredType) << int(Case.Typ);
        EXPECT_TRUE(VarSameValue(Item->GetValue(), Case.Stored)) << int(Case.Typ);
    }
    const TOwned<TfsVariable> Int(TfsVariable::Create(u"i", fvtInt, u"Integer"));
    EXPECT_THROW(Int->SetValue(Variant(u"abc")), EVariantTypeCastError);
    Int->SetValue(Variant(3));
    // Writing to a read-only variable is ignored without an exception: the 4 is dropped and the 3
    // stays.
    Int->FIsReadOnly = true;
    Int->SetValue(Variant(4));
    EXPECT_EQ(Int->GetValue(), Variant(3));

    const TOwned<TfsStringVariable> Str(TfsStringVariable::Create(u"s", fvtString, u"string"));
    // The string variable behaves differently from the one above: it takes the new value although
    // the flag is set, and converts 12 to text on the way.
    Str->FIsReadOnly = true;
    Str->SetValue(Variant(12));
    EXPECT_EQ(Str->FStr, u"12");
    EXPECT_EQ(VarType(Str->GetValue()), varUString);
}

TEST(ScriptItems, FullTypeNames)
{
    // The variables are all created with the type name TFoo, but it shows up for classes and
    // enumerations alone. The other types report a fixed name, and a constructor reports Variant.
    const struct
    {
        TfsVarType Typ;
        const char16_t* Name;
    } Cases[] = {{fvtInt, u"Integer"},         {fvtBool, u"Boolean"},    {fvtFloat, u"Extended"},
                 {fvtChar, u"Char"},           {fvtString, u"string"},   {fvtClass, u"TFoo"},
                 {fvtArray, u"array"},         {fvtVariant, u"Variant"}, {fvtEnum, u"TFoo"},
                 {fvtConstructor, u"Variant"}, {fvtInt64, u"Int64"}};
    for (const auto& Case : Cases) {
        const TOwned<TfsVariable> Item(TfsVariable::Create(u"v", Case.Typ, u"TFoo"));
        EXPECT_EQ(Item->GetFullTypeName(), Case.Name);
    }
}

TEST(ScriptItems, ProceduresRunTheirBody)
{
    const TOwned<TfsScript> Script(TfsScript::Create(nullptr));
    // With an empty body a function returns the default of its type, which for a variant is
    // Unassigned and not Null. A procedure returns Null whatever type it was created with.
    const struct
    {
        TfsVarType Typ;
        bool IsFunc;
        Variant Result;
    } Cases[] = {{fvtInt, true, Variant(0)},       {fvtString, true, Variant(u"")},
                 {fvtBool, true, Variant(false)},  {fvtFloat, true, Variant(0.0)},
                 {fvtVariant, true, Unassigned()}, {fvtInt, false, Null()}};
    for (const auto& Case : Cases) {
        const TOwned<TfsProcVariable> Proc(
            TfsProcVariable::Create(u"P", Case.Typ, u"", Script.get(), Case.IsFunc));
        EXPECT_TRUE(Proc->FIsReadOnly);
        // The 9 is left over from before the call on purpose. Getting 0 back for an integer
        // function proves that the result is reset when the call starts.
        if (Case.IsFunc) Proc->FRefItem->SetValue(Variant(9));
        EXPECT_TRUE(VarSameValue(Proc->GetValue(), Case.Result)) << int(Case.Typ);
        // Reading the value runs the procedure again, so this also covers a second call on the
        // same object.
        EXPECT_EQ(VarType(Proc->GetValue()), VarType(Case.Result));
    }

    // The exit flag and the executing state are restored when the body raises.
    const TOwned<TfsProcVariable> Proc(TfsProcVariable::Create(u"F", fvtInt, u"", Script.get(), true));
    // A procedure has a program of its own, a child of the script it was created in. Its local
    // name Result leads to the same item as FRefItem, which is how a body's assignment becomes the
    // return value.
    TfsScript* Local = Proc->FProgram;
    EXPECT_EQ(Local->FParent, Script.get());
    EXPECT_EQ(Local->FindLocal(u"Result"), Proc->FRefItem);
    bool SawExecuting = false;
    // The body sets the exit flag before raising, so that a flag left behind would be visible
    // afterwards. The lambda refers to locals of this test, which is fine because it runs no later
    // than the GetValue call below.
    Local->FStatement->Add(TTestStatement::Create(Local, [&] {
        SawExecuting = Proc->FExecuting;
        Local->FExitCalled = true;
        throw EConvertError(UnicodeString(u"boom"));
    }));
    EXPECT_THROW((void)Proc->GetValue(), Exception);
    // Shows that the body really ran; without it the two checks that follow would also pass on a
    // procedure that had not started.
    EXPECT_TRUE(SawExecuting);
    EXPECT_FALSE(Proc->FExecuting);
    EXPECT_FALSE(Local->FExitCalled);
}

TEST(ScriptItems, ProceduresLeaveTheirParametersToTheParameterList)
{
    const TOwned<TfsScript> Script(TfsScript::Create(nullptr));
    // Held by a plain pointer because its deletion is the step under test.
    TfsProcVariable* Proc = TfsProcVariable::Create(u"P", fvtInt, u"", Script.get(), false);
    TfsParamItem* Param = TfsParamItem::Create(u"a", fvtInt, u"Integer", false, false);
    // The same parameter is entered twice, in the parameter list and among the names of the
    // procedure's program. It may be freed once only, so deleting the procedure at the end would
    // free it twice if both owners did so.
    Proc->Add(Param);
    Proc->FProgram->Add(u"a", Param);
    // The name was added as "a" and is found as "A", so lookup ignores case.
    EXPECT_EQ(Proc->FProgram->FindLocal(u"A"), Param);
    delete Proc;
}

TEST(ScriptItems, TypeCompatibility)
{
    const TOwned<TfsScript> Script(TfsScript::Create(nullptr));
    (void)Script->AddClass(TPersistent::StaticClass(), u"");
    (void)Script->AddClass(TComponent::StaticClass(), u"TPersistent");
    const char16_t* Names[] = {u"Int",   u"Bool",    u"Float", u"Char",        u"String", u"Class",
                               u"Array", u"Variant", u"Enum",  u"Constructor", u"Int64"};
    // Target rows, source columns in the type order: which sources each target accepts.
    const char* Accepts[] = {
        "1010000110 1", // Int
        "0100000100 0", // Bool
        "1010000100 0", // Float
        "0001100100 0", // Char
        "0001100100 0", // String
        "0000000100 0", // Class (class sources are tested below)
        "0000001100 0", // Array
        "1111111111 1", // Variant
        "1000000110 1", // Enum (same enumeration)
        "0000000000 0", // Constructor
        "1010000110 1", // Int64
    };
    for (int T = 0; T <= 10; ++T) {
        // The rows are written as ten flags, a blank and an eleventh flag. Removing the blank at
        // index 10 moves the Int64 flag there, so "1010000110 1" becomes "10100001101" and the
        // source number can index it.
        const std::string Row = std::string(Accepts[T]).erase(10, 1);
        for (int S = 0; S <= 10; ++S) {
            // Source and target share one type name, so the enumeration row tests an enumeration
            // against itself; differing names follow after the loop.
            const TfsTypeRec Target{TfsVarType(T), u"TEnum"};
            const TfsTypeRec Source{TfsVarType(S), u"TEnum"};
            const bool Expected = Row[size_t(S)] == '1' && !(T == int(fvtClass) && S == int(fvtClass));
            EXPECT_EQ(TypesCompatible(Target, Source, Script.get()), Expected)
                << UTF8Encode(Names[T]) << " <- " << UTF8Encode(Names[S]);
        }
    }
    EXPECT_FALSE(TypesCompatible({fvtEnum, u"TEnum"}, {fvtEnum, u"TOther"}, Script.get()));
    EXPECT_TRUE(TypesCompatible({fvtEnum, u"TEnum"}, {fvtEnum, u"tenum"}, Script.get()));
    // A variable of an ancestor class accepts a descendant but not the reverse, and an unknown
    // class name is refused without an exception.
    EXPECT_TRUE(TypesCompatible({fvtClass, u"TPersistent"}, {fvtClass, u"TComponent"}, Script.get()));
    EXPECT_TRUE(TypesCompatible({fvtClass, u"TComponent"}, {fvtClass, u"TComponent"}, Script.get()));
    EXPECT_FALSE(TypesCompatible({fvtClass, u"TComponent"}, {fvtClass, u"TPersistent"}, Script.get()));
    EXPECT_FALSE(TypesCompatible({fvtClass, u"TComponent"}, {fvtClass, u"TUnknown"}, Script.get()));

    const TOwned<TfsVariable> Int(TfsVariable::Create(u"i", fvtInt, u""));
    const TOwned<TfsVariable> Float(TfsVariable::Create(u"f", fvtFloat, u""));
    // The two checks differ on purpose: the type table lets a float go where an integer is
    // expected, while assignment refuses it. An integer into a float passes.
    EXPECT_TRUE(TypesCompatible({fvtInt, u""}, {fvtFloat, u""}, Script.get()));
    EXPECT_FALSE(AssignCompatible(Int.get(), Float.get(), Script.get()));
    EXPECT_TRUE(AssignCompatible(Float.get(), Int.get(), Script.get()));
}

TEST(ScriptItems, StrToVarTypeResolvesRegisteredTypes)
{
    const TOwned<TfsScript> Script(TfsScript::Create(nullptr));
    // The test types have to be registered before the lookups, which go through the script's own
    // names and ignore case.
    AddScriptTestTypes(Script.get());
    EXPECT_EQ(StrToVarType(u"integer", Script.get()), fvtInt);
    EXPECT_EQ(StrToVarType(u"Constructor", Script.get()), fvtConstructor);
    EXPECT_EQ(StrToVarType(u"TForm", Script.get()), fvtClass);
}

TEST(ScriptItems, ConstantTextAndPositions)
{
    // Integers take the narrower type while they fit in 32 signed bits: 2147483647 is an Integer,
    // and one more makes an Int64. The outer quotes of a string are removed, but a doubled quote
    // inside stays doubled. Empty text gives Null instead of an error.
    const struct
    {
        const char16_t* Text;
        TVarType Type;
        Variant Value;
    } Cases[] = {
        {u"", varNull, Null()},
        {u"2147483648", varInt64, Variant(Int64(2147483648))},
        {u"2147483647", varInteger, Variant(2147483647)},
        {u"-2147483649", varInt64, Variant(Int64(-2147483649))},
        {u"$FF", varInteger, Variant(255)},
        {u"'abc'", varUString, Variant(u"abc")},
        {u"'it''s'", varUString, Variant(u"it''s")},
        {u"1.5", varDouble, Variant(1.5)},
        {u"-2.5e2", varDouble, Variant(-250.0)},
    };
    for (const auto& Case : Cases) {
        const Variant Value = ParseConstValue(Case.Text);
        EXPECT_EQ(VarType(Value), Case.Type) << UTF8Encode(Case.Text);
        EXPECT_TRUE(VarSameValue(Value, Case.Value)) << UTF8Encode(Case.Text);
    }
    EXPECT_THROW((void)ParseConstValue(u"abc"), EConvertError);

    // A "." is read as the process's decimal separator.
    TFormatSettings& Settings = FormatSettings();
    // The separator is shared by the whole process, so it is saved here and put back after the
    // check. A failed EXPECT does not leave the function, so the restoring line still runs.
    const Char Separator = Settings.DecimalSeparator;
    Settings.DecimalSeparator = u',';
    EXPECT_TRUE(VarSameValue(ParseConstValue(u"1.25"), Variant(1.25)));
    Settings.DecimalSeparator = Separator;

    // The text has the line first while the point has X first, so "12:5" becomes X 5 and Y 12.
    // Empty text gives the zero point, but text that is no number raises.
    EXPECT_EQ(SourcePosToPoint(u"12:5"), (TPoint{5, 12}));
    EXPECT_EQ(SourcePosToPoint(u""), (TPoint{0, 0}));
    EXPECT_THROW((void)SourcePosToPoint(u"x:1"), EConvertError);
}
