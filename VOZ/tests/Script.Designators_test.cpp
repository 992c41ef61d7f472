/*
 * Assembles designators by hand and checks how they are typed, read, written and called. A path is
 * a list of steps, each an item with its argument expressions, so {{Text}, {Chars, {1}}} stands
 * for s[1]. The tests register variables in the fixture's script, build a path over them and use
 * the finished designator, then look at its kind and type, the value it gives, and what it left
 * behind in variables, recorders or the host's counter.
 */
#include "Script.Designators.h"

#include "Script.XML.h"
#include "ScriptTestPrograms.h"

#include <gtest/gtest.h>

using namespace ScriptTest;

namespace {

class ScriptDesignators : public ::testing::Test
{
protected:
    ScriptDesignators() : Script(TfsScript::Create(nullptr)), Host(Script.get()) {}

    // Must stay declared before Host, which is built from it: members are initialised in
    // declaration order and destroyed in reverse.
    TOwned<TfsScript> Script;
    THost Host;
};

} // namespace

TEST_F(ScriptDesignators, FinalizePicksTheKind)
{
    TfsVariable* Number = TfsVariable::Create(u"n", fvtInt, u"Integer");
    TfsStringVariable* Text = TfsStringVariable::Create(u"s", fvtString, u"string");
    TfsVariable* Array = TfsVariable::Create(u"a", fvtArray, u"");
    TfsArrayHelper* Elements = TfsArrayHelper::Create(u"", 1, fvtVariant, u"");
    // The array variable reaches its element helper through this link; the helper itself is
    // registered under an empty name.
    Array->FRefItem = Elements;
    Script->Add(u"n", Number);
    Script->Add(u"s", Text);
    Script->Add(u"a", Array);
    Script->Add(u"", Elements);
    const TOwned<TfsStringHelper> Chars(TfsStringHelper::Create());

    // A path of one plain variable gives the specialised class, which takes over the variable's
    // item and type.
    const TOwned<TfsDesignator> Plain(Var(Script.get(), Number));
    EXPECT_NE(dynamic_cast<TfsVariableDesignator*>(Plain.get()), nullptr);
    EXPECT_EQ(Plain->FRefItem, Number);
    EXPECT_EQ(Plain->FTyp, fvtInt);

    // s[1]: the string helper as second step makes the whole path a character, so the type is
    // fvtChar although s is a string.
    const TOwned<TfsDesignator> Char(
        Path(Script.get(), {{Text}, {Chars.get(), {Const(Script.get(), Variant(1))}}}));
    EXPECT_EQ(Char->FKind, TfsDesignatorKind::dkStringArray);
    EXPECT_EQ(Char->FTyp, fvtChar);

    const TOwned<TfsDesignator> Element(
        Path(Script.get(), {{Array}, {Elements, {Const(Script.get(), Variant(0))}}}));
    EXPECT_EQ(Element->FKind, TfsDesignatorKind::dkArray);
    EXPECT_EQ(Element->FRef1, Elements);

    // A function result cannot be assigned to, hence the read-only flag.
    const TOwned<TfsDesignator> Call(Path(Script.get(), {{Host.Count, {Const(Script.get(), Variant(1))}}}));
    EXPECT_EQ(Call->FKind, TfsDesignatorKind::dkOther);
    EXPECT_TRUE(Call->FIsReadOnly);

    // A constructor's designator is typed as the class of the step before.
    TfsClassVariable* Class = Script->AddClass(TComponent::StaticClass(), u"");
    // No handler is needed, since the designator is only typed here and never evaluated.
    Class->AddConstructor(u"constructor Create(AOwner: TComponent)", nullptr);
    const TOwned<TfsDesignator> Create(
        Path(Script.get(), {{Class}, {Class->Find(u"Create"), {Const(Script.get(), Null())}}}));
    EXPECT_EQ(Create->FTyp, fvtClass);
    EXPECT_EQ(Create->FTypeName, u"TComponent");
}

TEST_F(ScriptDesignators, StringCharacters)
{
    TfsStringVariable* Text = TfsStringVariable::Create(u"s", fvtString, u"string");
    Script->Add(u"s", Text);
    Text->SetValue(Variant(u"abc"));
    TfsVariable* Index = TfsVariable::Create(u"i", fvtInt, u"Integer");
    Script->Add(u"i", Index);
    const TOwned<TfsStringHelper> Chars(TfsStringHelper::Create());
    // The index is an expression over i, evaluated again at each access, so changing i aims the
    // same designator at another character.
    const TOwned<TfsDesignator> Char(
        Path(Script.get(), {{Text}, {Chars.get(), {TExpr(Script.get()).V(Index).Done()}}}));
    // Positions count from 1: in "abc" index 2 reads "b", while 0 and 4 lie outside and read as an
    // empty string instead of raising.
    const struct
    {
        Integer Index;
        const char16_t* Read;
    } Reads[] = {{2, u"b"}, {0, u""}, {4, u""}, {1, u"a"}};
    for (const auto& Case : Reads) {
        Index->SetValue(Variant(Case.Index));
        EXPECT_EQ(Char->GetValue(), Variant(Case.Read)) << Case.Index;
    }
    // Traced on "abc": the write at 4 is past the end and changes nothing, "YZ" at 2 stores just
    // its first character, and the empty string stores nothing, which leaves "aYc".
    Index->SetValue(Variant(4));
    Char->SetValue(Variant(u"x"));
    Index->SetValue(Variant(2));
    Char->SetValue(Variant(u"YZ"));
    Char->SetValue(Variant(u""));
    EXPECT_EQ(Text->FStr, u"aYc");
}

TEST_F(ScriptDesignators, ArrayElements)
{
    TfsVariable* Array = TfsVariable::Create(u"a", fvtArray, u"");
    TfsArrayHelper* Elements = TfsArrayHelper::Create(u"", 2, fvtVariant, u"");
    Array->FRefItem = Elements;
    Script->Add(u"a", Array);
    Script->Add(u"", Elements);
    // Bounds come in pairs of low and high, so this is a 2 by 2 array with both indexes running
    // from 0 to 1.
    Array->SetValue(VarArrayCreate({0, 1, 0, 1}, varVariant));
    const TOwned<TfsDesignator> Element(
        Path(Script.get(),
             {{Array}, {Elements, {Const(Script.get(), Variant(1)), Const(Script.get(), Variant(0))}}}));
    Element->SetValue(Variant(u"x"));
    EXPECT_EQ(VarArrayGet(Array->FValue, {1, 0}), Variant(u"x"));
    EXPECT_EQ(Element->GetValue(), Variant(u"x"));
}

TEST_F(ScriptDesignators, ARecursiveCallKeepsTheCallersLocals)
{
    // function Fact(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := Fact(n - 1) * n
    // end;
    TfsProcVariable* Fact = TfsProcVariable::Create(u"Fact", fvtInt, u"Integer", Script.get(), true);
    Script->Add(u"Fact", Fact);
    TfsScript* Local = Fact->FProgram;
    TfsParamItem* N = TfsParamItem::Create(u"n", fvtInt, u"Integer", false, false);
    // N is registered twice: as a parameter of Fact, so that a call can fill it, and in the local
    // program, where the body finds it.
    Fact->Add(N);
    Local->Add(u"n", N);
    TfsStatement* Body = Local->FStatement;
    auto* If = Append<TfsIfStmt>(Body);
    If->FCondition = TExpr(Local).V(N).Op(u"<=").C(Variant(1)).Done();
    // FRefItem plays the part of Result: what the body assigns to it is the value the call
    // returns.
    Assign(If, Fact->FRefItem, Const(Local, Variant(1)));
    Assign(If->FElseStmt, Fact->FRefItem,
           TExpr(Local)
               .D(Path(Local, {{Fact, {TExpr(Local).V(N).Op(u"-").C(Variant(1)).Done()}}}))
               .Op(u"*")
               .V(N)
               .Done());

    const TOwned<TfsDesignator> Call(Path(Script.get(), {{Fact, {Const(Script.get(), Variant(5))}}}));
    // The product reads n after the inner call has returned. If the inner calls left their own n
    // behind, each level would multiply by 1 and the result would be 1, not 120.
    EXPECT_EQ(Call->GetValue(), Variant(120));
    EXPECT_EQ(N->GetValue(), Variant(5));
    EXPECT_FALSE(Fact->FExecuting);

    // The locals come back also when the inner call raises.
    Assign(Body, Fact->FRefItem, TExpr(Local).C(Variant(1)).Op(u"div").C(Variant(0)).Done());
    EXPECT_THROW((void)Call->GetValue(), ERaraVozavaRunTimeError);
    EXPECT_FALSE(Fact->FExecuting);
    EXPECT_EQ(N->GetValue(), Variant(5));
}

TEST_F(ScriptDesignators, VarParametersAreWrittenBack)
{
    TfsVariable* Number = TfsVariable::Create(u"n", fvtInt, u"Integer");
    Number->SetValue(Variant(41));
    Script->Add(u"n", Number);
    // The argument is a bare variable, something the call can store into. The return value is
    // dropped because only the stored 42 matters.
    const TOwned<TfsDesignator> Inc(Path(
        Script.get(), {{Host.Inc, {TExpr(Script.get()).V(Number).Done(), Const(Script.get(), Variant(1))}}}));
    (void)Inc->GetValue();
    EXPECT_EQ(Number->GetValue(), Variant(42));
}

TEST_F(ScriptDesignators, MacrosReceiveTheirArgumentsAsSourceText)
{
    TfsVariable* A = TfsVariable::Create(u"a", fvtInt, u"Integer");
    Script->Add(u"a", A);
    // Source attaches the text the expression was written as. The macro gets "a + 1" itself and
    // not the sum.
    const TOwned<TfsDesignator> Text(
        Path(Script.get(),
             {{Host.Text, {TExpr(Script.get()).V(A).Op(u"+").C(Variant(1)).Source(u"a + 1").Done()}}}));
    EXPECT_EQ(Text->GetValue(), Variant(u"a + 1"));
}

TEST_F(ScriptDesignators, OnlyTheLastStepOfACallStatementDiscardsItsResult)
{
    // Notes FNeedResult at the moment of each call, so the order of the entries is the order of
    // the steps.
    struct TRecorder
    {
        std::vector<bool> NeedResult;
        Variant First(TObject*, TfsMethodHelper* ACaller)
        {
            NeedResult.push_back(ACaller->FNeedResult);
            // The returned object is the instance on which the next step, Refresh, is called.
            return fsObjectToVariant(Object.get());
        }
        Variant Second(TObject*, TfsMethodHelper* ACaller)
        {
            NeedResult.push_back(ACaller->FNeedResult);
            return Null();
        }
        TOwned<TComponent> Object{TComponent::Create(nullptr)};
    };
    TRecorder Instance;
    TfsClassVariable* Class = Script->AddClass(TComponent::StaticClass(), u"");
    Script->AddMethod(u"function Owner: TComponent", TfsCallMethodEvent(&Instance, &TRecorder::First));
    Class->AddMethod(u"procedure Refresh", TfsCallMethodEvent(&Instance, &TRecorder::Second));
    Call(Script->FStatement, Path(Script.get(), {{Script->FindLocal(u"Owner")}, {Class->Find(u"Refresh")}}));
    Script->FStatement->Execute();
    // For the statement Owner.Refresh, the first result is needed to go on with the path, while
    // nothing uses the second.
    EXPECT_EQ(Instance.NeedResult, (std::vector<bool>{true, false}));
}

// o.P[a, b] through a plain variable reads as the general walk does: the arguments all evaluated before
// any is written (the inner read below overwrites them), the instance handed over; writes and var
// parameters take the general way.
TEST_F(ScriptDesignators, MembersThroughAVariable)
{
    struct TGrid
    {
        Variant Get(TObject* AInstance, TfsCustomHelper* ACaller)
        {
            Instances.push_back(AInstance);
            // Packs both arguments into one number, so a swapped or overwritten one shows: (2, 3)
            // gives 203.
            return Variant(ACaller->GetVParam(0).AsInteger() * 100 + ACaller->GetVParam(1).AsInteger());
        }
        void Set(TObject*, const Variant& AValue, TfsCustomHelper* ACaller)
        {
            Written = {ACaller->GetVParam(0).AsInteger(), ACaller->GetVParam(1).AsInteger(),
                       AValue.AsInteger()};
        }
        std::vector<TObject*> Instances;
        std::vector<Integer> Written;
    };
    TGrid Grid;
    const TOwned<TComponent> Object(TComponent::Create(nullptr));
    TfsClassVariable* Class = Script->AddClass(TComponent::StaticClass(), u"");
    Class->AddIndexProperty(u"P", u"Integer, Integer", u"Integer", TfsGetValueEvent(&Grid, &TGrid::Get),
                            TfsSetValueEvent(&Grid, &TGrid::Set));
    Class->AddMethod(u"procedure Bump(var n: Integer)", nullptr);
    TfsVariable* O = TfsVariable::Create(u"o", fvtClass, u"TComponent");
    O->SetValue(fsObjectToVariant(Object.get()));
    Script->Add(u"o", O);
    TfsCustomVariable* P = Class->Find(u"P");
    const auto Read = [&](TfsCustomVariable* A, TfsCustomVariable* B) {
        return Path(Script.get(), {{O}, {P, {A, B}}});
    };

    // Not held by TOwned, because the designator becomes part of the outer expression: together
    // they form o.P[1, o.P[2, 3]].
    TfsDesignator* Inner = Read(Const(Script.get(), Variant(2)), Const(Script.get(), Variant(3)));
    const TOwned<TfsDesignator> Outer(
        Read(Const(Script.get(), Variant(1)), TExpr(Script.get()).D(Inner).Done()));
    EXPECT_NE(dynamic_cast<TfsMemberDesignator*>(Outer.get()), nullptr);
    // Gives 303. Had the 1 been stored before the inner read, that read would have replaced it
    // with 2 and the result would be 403.
    EXPECT_EQ(Outer->GetValue(), Variant(1 * 100 + 203));
    // One entry for the inner read and one for the outer, both on the object held by o.
    EXPECT_EQ(Grid.Instances, (std::vector<TObject*>{Object.get(), Object.get()}));

    Outer->SetValue(Variant(9));
    // The write evaluates the nested index again, so the setter sees 1, 203 and then the new
    // value.
    EXPECT_EQ(Grid.Written, (std::vector<Integer>{1, 203, 9}));

    TfsVariable* N = TfsVariable::Create(u"n", fvtInt, u"Integer");
    Script->Add(u"n", N);
    const TOwned<TfsDesignator> ByReference(
        Path(Script.get(), {{O}, {Class->Find(u"Bump"), {TExpr(Script.get()).V(N).Done()}}}));
    EXPECT_EQ(ByReference->FKind, TfsDesignatorKind::dkOther);
}

TEST_F(ScriptDesignators, LateBindingCompilesOnce)
{
    TfsVariable* Number = TfsVariable::Create(u"n", fvtInt, u"Integer");
    Number->SetValue(Variant(7));
    Script->Add(u"n", Number);
    // Starts with no steps; the XML below describes the path, here the single name n, and is
    // compiled at first use.
    const TOwned<TfsDesignator> Late(TfsDesignator::Create(Script.get()));
    Late->FLateBindingXmlSource = TfsXMLItem::Create();
    Late->FLateBindingXmlSource->SetName(u"dsgn");
    TfsXMLItem* Node = Late->FLateBindingXmlSource->Add();
    Node->SetName(u"node");
    Node->SetText(u"text=\"n\" pos=\"1:1\"");
    EXPECT_EQ(Late->GetValue(), Variant(7));
    Late->SetValue(Variant(8));
    EXPECT_EQ(Number->GetValue(), Variant(8));
    EXPECT_EQ(Late->FLateBindingXmlSource, nullptr);
    // A single step after a read and a write shows that the second access did not compile and
    // append the path again.
    EXPECT_EQ(Late->Count(), 1);
}

TEST_F(ScriptDesignators, SetExpressions)
{
    // The set [1, 3..5]: an inner list of one value is a single element, a list of two is an
    // inclusive range.
    const TOwned<TfsSetExpression> Set(SetOf(Script.get(), {{Variant(1)}, {Variant(3), Variant(5)}}));
    const struct
    {
        Integer Value;
        bool In;
    } Cases[] = {{1, true}, {2, false}, {3, true}, {4, true}, {5, true}, {6, false}, {0, false}};
    for (const auto& Case : Cases)
        EXPECT_EQ(Set->Check(Variant(Case.Value)), Case.In) << Case.Value;
    // As a value the set is a flat array in which a Null stands between the bounds of a range: 1,
    // 3, Null, 5.
    const Variant Value = Set->GetValue();
    EXPECT_EQ(VarArrayHighBound(Value, 1), 3);
    EXPECT_EQ(VarArrayGet(Value, {0}), Variant(1));
    EXPECT_TRUE(VarIsNull(VarArrayGet(Value, {2})));
    EXPECT_EQ(VarArrayGet(Value, {3}), Variant(5));
    const TOwned<TfsSetExpression> Empty(TfsSetExpression::Create());
    EXPECT_FALSE(Empty->Check(Variant(1)));

    // The upper bound is read only when the lower test passed.
    TfsSetExpression* Counted = TfsSetExpression::Create();
    const TOwned<TfsSetExpression> Owned(Counted);
    Counted->Add(Const(Script.get(), Variant(3)));
    // The null item marks a range between its neighbours, so the set is [3..5] with the upper
    // bound coming from a counted call.
    Counted->Add(nullptr);
    Counted->Add(
        TExpr(Script.get()).D(Path(Script.get(), {{Host.Count, {Const(Script.get(), Variant(5))}}})).Done());
    EXPECT_FALSE(Counted->Check(Variant(2)));
    EXPECT_EQ(Host.Counted, 0);
    EXPECT_TRUE(Counted->Check(Variant(4)));
    EXPECT_EQ(Host.Counted, 1);
}
