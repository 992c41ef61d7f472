/*
 * Feeds operators and operands in source order into expressions and checks the resulting trees,
 * their static types and their values. TExpr collects the parts: Done gives a finished expression,
 * while Raw leaves the Finalize call, and the error position it reports, to the test. Shape prints
 * a tree with full brackets, so that precedence and grouping can be compared as text. Later tests
 * cover assignment through an expression, rewriting into compound assignments, short circuit
 * evaluation, membership and class tests, and the refusal of malformed or too deep input.
 */
#include "Script.Expressions.h"

#include "ScriptTestPrograms.h"

#include <gtest/gtest.h>

using namespace ScriptTest;

namespace {

class ScriptExpressions : public ::testing::Test
{
protected:
    ScriptExpressions() : Script(TfsScript::Create(nullptr)), Host(Script.get())
    {
        // These variables exist in every test here. Those that need a value set it themselves.
        for (const char16_t* Name : {u"a", u"b", u"c"})
            Script->Add(Name, TfsVariable::Create(Name, fvtInt, u"Integer"));
    }

    TfsCustomVariable* V(const char16_t* AName) const { return Script->FindLocal(AName); }
    TExpr E() const { return TExpr(Script.get()); }

    TOwned<TfsScript> Script;
    THost Host;
};

// The table is indexed by the numeric value of FOp, so its order must follow TfsOperatorType
// exactly; an operator inserted in the enumeration needs its text at the same place here.
const char16_t* OperatorText(const TfsOperatorNode* ANode)
{
    static const char16_t* Texts[] = {u" ",   u">",   u"<",   u"<=", u">=",  u"<>",  u"=",   u"+",
                                      u"-",   u"or",  u"xor", u"*",  u"/",   u"div", u"mod", u"and",
                                      u"shl", u"shr", u"(",   u")",  u"not", u"neg", u"in",  u"is"};
    return Texts[size_t(ANode->FOp)];
}

// (left op right) with variables by name and constants by value.
std::u16string Shape(const TfsExpressionNode* ANode)
{
    // An absent child prints as nothing, so a half filled node can still be shown.
    if (!ANode) return u"";
    if (const auto* Designator = dynamic_cast<const TfsDesignatorNode*>(ANode))
        return Designator->FDesignator->FRefItem->FName;
    if (const auto* Operator = dynamic_cast<const TfsOperatorNode*>(ANode)) {
        // A prefix operator keeps its single operand in FLeft.
        if (Operator->IsPrefix())
            return u"(" + std::u16string(OperatorText(Operator)) + u" " + Shape(ANode->FLeft) + u")";
        return u"(" + Shape(ANode->FLeft) + u" " + OperatorText(Operator) + u" " + Shape(ANode->FRight) +
               u")";
    }
    // What is neither designator nor operator is taken as a constant and printed by its value.
    return VarToStr(ANode->FValue);
}

} // namespace

TEST_F(ScriptExpressions, TreeShapes)
{
    using TBuild = std::function<TExpr&(TExpr&)>;
    auto* a = V(u"a");
    auto* b = V(u"b");
    auto* c = V(u"c");
    // Precedence is Pascal's: "and" binds like a multiplication and tighter than "=", so a = b and
    // c groups as a = (b and c). Operators of equal rank group to the left, and brackets leave no
    // node of their own, as ((a)) shows.
    const struct
    {
        TBuild Build;
        const char16_t* Shape;
    } Cases[] = {
        {[&](TExpr& X) -> TExpr& { return X.V(a).Op(u"+").V(b).Op(u"*").V(c); }, u"(a + (b * c))"},
        {[&](TExpr& X) -> TExpr& { return X.Op(u"(").V(a).Op(u"+").V(b).Op(u")").Op(u"*").V(c); },
         u"((a + b) * c)"},
        {[&](TExpr& X) -> TExpr& { return X.V(a).Op(u"-").V(b).Op(u"-").V(c); }, u"((a - b) - c)"},
        {[&](TExpr& X) -> TExpr& { return X.V(a).Op(u"div").V(b).Op(u"*").V(c); }, u"((a div b) * c)"},
        {[&](TExpr& X) -> TExpr& { return X.Op(u"not").V(a).Op(u"=").V(b); }, u"((not a) = b)"},
        {[&](TExpr& X) -> TExpr& { return X.Op(u"unminus").V(a).Op(u"+").V(b); }, u"((neg a) + b)"},
        {[&](TExpr& X) -> TExpr& { return X.Op(u"unminus").V(a).Op(u"*").V(b); }, u"((neg a) * b)"},
        {[&](TExpr& X) -> TExpr& { return X.V(a).Op(u"=").V(b).Op(u"and").V(c); }, u"(a = (b and c))"},
        {[&](TExpr& X) -> TExpr& { return X.V(a).Op(u"*").Op(u"(").V(b).Op(u"-").V(c).Op(u")"); },
         u"(a * (b - c))"},
        {[&](TExpr& X) -> TExpr& { return X.Op(u"(").Op(u"(").V(a).Op(u")").Op(u")"); }, u"a"},
    };
    for (const auto& Case : Cases) {
        TExpr Builder = E();
        const TOwned<TfsExpression> Expression(Case.Build(Builder).Done());
        EXPECT_EQ(Shape(Expression->FNode), Case.Shape);
    }
}

TEST_F(ScriptExpressions, StaticTypes)
{
    TfsVariable* B1 = TfsVariable::Create(u"b1", fvtBool, u"Boolean");
    TfsVariable* Big = TfsVariable::Create(u"big", fvtInt64, u"Int64");
    Script->Add(u"b1", B1);
    Script->Add(u"big", Big);
    using TBuild = std::function<TExpr&(TExpr&)>;
    // With integers the left operand decides the type of a sum: big + 2 is fvtInt64, but 2 + big
    // is fvtInt. A float on either side makes it fvtFloat. Division gives fvtFloat for 1 / 2 and 2
    // / big, while big / 2 keeps fvtInt64.
    const struct
    {
        TBuild Build;
        TfsVarType Typ;
    } Cases[] = {
        {[](TExpr& X) -> TExpr& { return X.C(Variant(1)).Op(u"/").C(Variant(2)); }, fvtFloat},
        {[](TExpr& X) -> TExpr& { return X.C(Variant(1)).Op(u"+").C(Variant(2.5)); }, fvtFloat},
        {[](TExpr& X) -> TExpr& { return X.C(Variant(2.5)).Op(u"+").C(Variant(1)); }, fvtFloat},
        {[](TExpr& X) -> TExpr& { return X.C(Variant(1)).Op(u"div").C(Variant(2)); }, fvtInt},
        {[](TExpr& X) -> TExpr& { return X.C(Variant(u"a")).Op(u"+").C(Variant(u"b")); }, fvtString},
        {[](TExpr& X) -> TExpr& { return X.C(Variant(u"a")).Op(u"<").C(Variant(u"b")); }, fvtBool},
        {[&](TExpr& X) -> TExpr& { return X.V(Big).Op(u"/").C(Variant(2)); }, fvtInt64},
        {[&](TExpr& X) -> TExpr& { return X.C(Variant(2)).Op(u"/").V(Big); }, fvtFloat},
        {[&](TExpr& X) -> TExpr& { return X.C(Variant(2)).Op(u"+").V(Big); }, fvtInt},
        {[&](TExpr& X) -> TExpr& { return X.V(Big).Op(u"+").C(Variant(2)); }, fvtInt64},
        {[&](TExpr& X) -> TExpr& { return X.V(Big).Op(u"+").C(Variant(2.5)); }, fvtFloat},
        {[&](TExpr& X) -> TExpr& { return X.V(B1).Op(u"or").V(B1); }, fvtBool},
        {[](TExpr& X) -> TExpr& { return X.C(Variant(1)).Op(u"in").Set(SetOf(nullptr, {})); }, fvtBool},
    };
    for (const auto& Case : Cases) {
        TExpr Builder = E();
        const TOwned<TfsExpression> Expression(Case.Build(Builder).Done());
        EXPECT_EQ(Expression->FTyp, Case.Typ) << UTF8Encode(Shape(Expression->FNode));
    }
    TExpr Or = E();
    const TOwned<TfsExpression> Both(Or.V(B1).Op(u"or").V(B1).Done());
    // Two Boolean operands set this flag, which permits evaluation to leave out the right side.
    EXPECT_TRUE(static_cast<TfsOperatorNode*>(Both->FNode)->FOptimizeBool);
}

TEST_F(ScriptExpressions, TheFirstRejectedNodeIsReported)
{
    // A string times a number is rejected by the type pass, and the position given to the builder
    // comes back through ErrorPos.
    const TOwned<TfsExpression> Times(
        TExpr(Script.get(), u"2:3").C(Variant(u"s")).Op(u"*").C(Variant(2)).Raw());
    UnicodeString ErrorPos;
    Times->Finalize(ErrorPos);
    EXPECT_EQ(ErrorPos, u"2:3");

    // (s * 2) + (s - 1): the times node comes first in the type pass.
    TfsExpression* Both = TfsExpression::Create(Script.get());
    const TOwned<TfsExpression> Owned(Both);
    // Each node takes the position current when it is added, so moving it before an operator gives
    // that operator a position of its own.
    const auto At = [&](const char16_t* APos) { Both->FSourcePos = APos; };
    At(u"1:1");
    Both->AddOperator(u"(");
    Both->AddConst(Variant(u"s"));
    At(u"1:2");
    Both->AddOperator(u"*");
    Both->AddConst(Variant(2));
    Both->AddOperator(u")");
    At(u"1:3");
    Both->AddOperator(u"+");
    Both->AddOperator(u"(");
    Both->AddConst(Variant(u"s"));
    At(u"1:4");
    Both->AddOperator(u"-");
    Both->AddConst(Variant(1));
    Both->AddOperator(u")");
    Both->Finalize(ErrorPos);
    // Both the times node at 1:2 and the minus node at 1:4 are invalid. The first one found is
    // kept and the later one does not replace it.
    EXPECT_EQ(ErrorPos, u"1:2");
}

TEST_F(ScriptExpressions, WritableOnlyAsOneWritableDesignator)
{
    const TOwned<TfsExpression> Single(E().V(V(u"a")).Done());
    EXPECT_FALSE(Single->FIsReadOnly);
    // The write passes through the expression to the variable a.
    Single->SetValue(Variant(5));
    EXPECT_EQ(V(u"a")->GetValue(), Variant(5));
    EXPECT_EQ(Single->SingleItem(), V(u"a"));
    // Adding 0 leaves the value as it is, but the tree is no longer a single designator and so
    // cannot be written.
    const TOwned<TfsExpression> Sum(E().V(V(u"a")).Op(u"+").C(Variant(0)).Done());
    EXPECT_TRUE(Sum->FIsReadOnly);
    EXPECT_EQ(Sum->SingleItem(), nullptr);
    const TOwned<TfsExpression> Constant(Const(Script.get(), Variant(1)));
    EXPECT_TRUE(Constant->FIsReadOnly);
    // For a constant the single item is the expression's own node, whereas for a designator it is
    // the variable referred to.
    EXPECT_EQ(Constant->SingleItem(), Constant->FNode);
}

TEST_F(ScriptExpressions, OptimizeTurnsSelfAssignmentsIntoCompoundOnes)
{
    TfsVariable* S = TfsVariable::Create(u"s", fvtString, u"string");
    Script->Add(u"s", S);
    auto* x = V(u"a");
    using TBuild = std::function<TExpr&(TExpr&)>;
    // Modificator is the operator moved into the assignment and Shape is what remains on the
    // right: a := a - b * 2 becomes a -= b * 2. A blank means that nothing was rewritten. The
    // target may stand on the right for + and *, where order does not matter, but not in 1 - a,
    // nor in "t" + s, where swapping would change the text.
    const struct
    {
        TfsCustomVariable* Target;
        TBuild Build;
        const char16_t* Modificator;
        const char16_t* Shape;
    } Cases[] = {
        {x, [&](TExpr& X) -> TExpr& { return X.V(x).Op(u"+").C(Variant(1)); }, u"+", u"1"},
        {x, [&](TExpr& X) -> TExpr& { return X.V(x).Op(u"-").V(V(u"b")).Op(u"*").C(Variant(2)); }, u"-",
         u"(b * 2)"},
        {x, [&](TExpr& X) -> TExpr& { return X.V(x).Op(u"/").C(Variant(2)); }, u"/", u"2"},
        {x, [&](TExpr& X) -> TExpr& { return X.C(Variant(1)).Op(u"+").V(x); }, u"+", u"1"},
        {x, [&](TExpr& X) -> TExpr& { return X.C(Variant(3)).Op(u"*").V(x); }, u"*", u"3"},
        {x, [&](TExpr& X) -> TExpr& { return X.C(Variant(1)).Op(u"-").V(x); }, u" ", u"(1 - a)"},
        {x, [&](TExpr& X) -> TExpr& { return X.V(V(u"b")).Op(u"+").C(Variant(1)); }, u" ", u"(b + 1)"},
        {S, [&](TExpr& X) -> TExpr& { return X.C(Variant(u"t")).Op(u"+").V(S); }, u" ", u"(t + s)"},
        {x, [&](TExpr& X) -> TExpr& { return X.V(x).Op(u"strcat").C(Variant(1)); }, u" ", u"(a + 1)"},
    };
    for (const auto& Case : Cases) {
        TExpr Builder = E();
        const TOwned<TfsExpression> Expression(Case.Build(Builder).Done());
        // The target is a separate designator object, so a match rests on the variable referred to
        // and not on the same pointer.
        const TOwned<TfsDesignator> Target(Var(Script.get(), Case.Target));
        UnicodeString Modificator;
        Expression->Optimize(Modificator, Target.get());
        EXPECT_EQ(Modificator, Case.Modificator) << UTF8Encode(Case.Shape);
        // A strcat node prints as "+" because its FOp is opPlus, which is why the last case shows
        // (a + 1).
        EXPECT_EQ(Shape(Expression->FNode), Case.Shape);
    }
}

TEST_F(ScriptExpressions, OperatorValues)
{
    using TBuild = std::function<TExpr&(TExpr&)>;
    const auto Bin = [](Variant A, const char16_t* Op, Variant B) {
        // Captures by copy, since the builder runs long after the parameters of Bin are gone.
        return TBuild([=](TExpr& X) -> TExpr& { return X.C(A).Op(Op).C(B); });
    };
    // Division truncates towards zero and mod takes the sign of the left side: -5 div 2 is -2 and
    // -5 mod 3 is -2. A right shift fills with zeros over 32 bits, so -1 shr 28 leaves four set
    // bits, 15. On integers the logical operators work on bits, so not 0 is -1.
    const struct
    {
        TBuild Build;
        Variant Value;
    } Cases[] = {
        {Bin(Variant(5), u"div", Variant(2)), Variant(2)},
        {Bin(Variant(-5), u"div", Variant(2)), Variant(-2)},
        {Bin(Variant(-5), u"mod", Variant(3)), Variant(-2)},
        {Bin(Variant(5), u"mod", Variant(2)), Variant(1)},
        {Bin(Variant(5), u"/", Variant(2)), Variant(2.5)},
        {Bin(Variant(1), u"strcat", Variant(2)), Variant(3)},
        {Bin(Variant(u"1"), u"strcat", Variant(2)), Variant(u"12")},
        {Bin(Variant(u"a"), u"+", Variant(u"b")), Variant(u"ab")},
        {Bin(Variant(6), u"and", Variant(3)), Variant(2)},
        {Bin(Variant(6), u"or", Variant(3)), Variant(7)},
        {Bin(Variant(6), u"xor", Variant(3)), Variant(5)},
        {Bin(Variant(true), u"xor", Variant(true)), Variant(false)},
        {Bin(Variant(1), u"shl", Variant(4)), Variant(16)},
        {Bin(Variant(-1), u"shr", Variant(28)), Variant(15)},
        {Bin(Variant(Int64(1)), u"shl", Variant(40)), Variant(Int64(1) << 40)},
        {Bin(Variant(3), u"<", Variant(4)), Variant(true)},
        {Bin(Variant(3), u">=", Variant(4)), Variant(false)},
        {Bin(Variant(4), u"<=", Variant(4)), Variant(true)},
        {Bin(Variant(u"b"), u">", Variant(u"a")), Variant(true)},
        {Bin(Variant(2), u"<>", Variant(2)), Variant(false)},
        {Bin(Variant(2), u"=", Variant(2.0)), Variant(true)},
        {[](TExpr& X) -> TExpr& { return X.Op(u"not").C(Variant(true)); }, Variant(false)},
        {[](TExpr& X) -> TExpr& { return X.Op(u"not").C(Variant(0)); }, Variant(-1)},
        {[](TExpr& X) -> TExpr& { return X.Op(u"unminus").C(Variant(3)); }, Variant(-3)},
    };
    for (const auto& Case : Cases) {
        TExpr Builder = E();
        // Some are rejected by the type pass (a number strcat a number is fine at run time).
        const TOwned<TfsExpression> Expression(Case.Build(Builder).Raw());
        UnicodeString ErrorPos;
        // ErrorPos is deliberately not checked, because evaluation must work even where the type
        // pass objects.
        Expression->Finalize(ErrorPos);
        const Variant Value = Expression->GetValue();
        // The variant type is compared as well, since equal values may differ in type: 2 and 2.0
        // compare equal, yet div must give an integer.
        EXPECT_TRUE(VarSameValue(Value, Case.Value) && VarType(Value) == VarType(Case.Value))
            << UTF8Encode(Shape(Expression->FNode)) << " = " << UTF8Encode(VarToStr(Value));
    }
}

TEST_F(ScriptExpressions, ShortCircuitOnlyForStaticBooleans)
{
    TfsVariable* Flag = TfsVariable::Create(u"flag", fvtBool, u"Boolean");
    Flag->SetValue(Variant(false));
    Script->Add(u"flag", Flag);
    // Makes a new call each time, because every designator goes into an expression of its own.
    const auto Checked = [&] {
        return Path(Script.get(), {{Host.Check, {Const(Script.get(), Variant(true))}}});
    };
    const TOwned<TfsExpression> And(E().V(Flag).Op(u"and").D(Checked()).Done());
    EXPECT_EQ(And->GetValue(), Variant(false));
    // The flag is false, so the result of "and" is settled and the counted call on the right is
    // not made.
    EXPECT_EQ(Host.Counted, 0);
    const TOwned<TfsExpression> Or(E().V(Flag).Op(u"or").D(Checked()).Done());
    EXPECT_EQ(Or->GetValue(), Variant(true));
    // With "or" a false left side settles nothing, so the right side has to run. The counter is
    // never reset and adds up over the three expressions.
    EXPECT_EQ(Host.Counted, 1);
    // Count is typed Variant: both sides are read.
    const TOwned<TfsExpression> Mixed(
        E().D(Path(Script.get(), {{Host.Count, {Const(Script.get(), Variant(true))}}}))
            .Op(u"or")
            .V(Flag)
            .Done());
    EXPECT_EQ(Mixed->GetValue(), Variant(true));
    EXPECT_EQ(Host.Counted, 2);
}

TEST_F(ScriptExpressions, InOverSetsAndArrays)
{
    // Tests a against [1, 3..5]. The expression is built once and reads a afresh at each
    // evaluation.
    const TOwned<TfsExpression> InSet(
        E().V(V(u"a")).Op(u"in").Set(SetOf(Script.get(), {{Variant(1)}, {Variant(3), Variant(5)}})).Done());
    const struct
    {
        Integer Value;
        bool In;
    } SetCases[] = {{3, true}, {6, false}, {4, true}, {2, false}};
    for (const auto& Case : SetCases) {
        V(u"a")->SetValue(Variant(Case.Value));
        EXPECT_EQ(InSet->GetValue(), Variant(Case.In)) << Case.Value;
    }

    TfsVariable* Items = TfsVariable::Create(u"items", fvtVariant, u"");
    // A plain array follows the same layout as a set's value: the Null joins its neighbours into
    // the range 1..5, and 9 stands alone. Hence 3 is found although it is not stored, and 7 is
    // not.
    Items->SetValue(VarArrayOf({Variant(1), Null(), Variant(5), Variant(9)}));
    Script->Add(u"items", Items);
    const TOwned<TfsExpression> InArray(E().V(V(u"a")).Op(u"in").V(Items).Done());
    const struct
    {
        Integer Value;
        bool In;
    } ArrayCases[] = {{3, true}, {9, true}, {7, false}, {1, true}, {0, false}};
    for (const auto& Case : ArrayCases) {
        V(u"a")->SetValue(Variant(Case.Value));
        EXPECT_EQ(InArray->GetValue(), Variant(Case.In)) << Case.Value;
    }
}

TEST_F(ScriptExpressions, IsTestsTheClass)
{
    TfsClassVariable* Persistent = Script->AddClass(TPersistent::StaticClass(), u"");
    TfsClassVariable* Component = Script->AddClass(TComponent::StaticClass(), u"TPersistent");
    TfsVariable* X = TfsVariable::Create(u"x", fvtClass, u"TPersistent");
    Script->Add(u"x", X);
    const auto Is = [&](TfsClassVariable* AClass) {
        return TOwned<TfsExpression>(E().V(X).Op(u"is").D(Path(Script.get(), {{AClass}})).Done());
    };
    // A zero object reference is nil, and "is" answers false for it instead of raising.
    X->SetValue(Variant(Int64(0)));
    EXPECT_EQ(Is(Component)->GetValue(), Variant(false));
    const TOwned<TComponent> Object(TComponent::Create(nullptr));
    X->SetValue(fsObjectToVariant(Object.get()));
    EXPECT_EQ(Is(Component)->GetValue(), Variant(true));
    // The test accepts ancestors too: a TComponent is also a TPersistent.
    EXPECT_EQ(Is(Persistent)->GetValue(), Variant(true));
    EXPECT_EQ(Is(Persistent)->FTyp, fvtBool);
}

TEST_F(ScriptExpressions, TheFactoryKnowsTheOperatorTexts)
{
    const TOwned<TfsOperatorNode> Concat(TfsOperatorNodeFactory::CreateNode(u"strcat"));
    // The concatenation has a node class of its own but shares opPlus with "+", so code that looks
    // at FOp alone cannot tell them apart.
    EXPECT_NE(dynamic_cast<TStrCatNode*>(Concat.get()), nullptr);
    EXPECT_EQ(Concat->FOp, TfsOperatorType::opPlus);
    // An unknown text yields null and no exception; the caller has to check.
    EXPECT_EQ(TfsOperatorNodeFactory::CreateNode(u"**"), nullptr);
    Integer Known = 0;
    // The 24 operators of the enumeration under their stored texts, where "unminus" is the
    // negation, plus strcat as a second spelling of opPlus.
    for (const char16_t* Text : {u" ",   u">",  u"<",   u"<=",  u">=",      u"<>",  u"=",   u"+",   u"strcat",
                                 u"-",   u"or", u"xor", u"*",   u"/",       u"div", u"mod", u"and", u"shl",
                                 u"shr", u"(",  u")",   u"not", u"unminus", u"in",  u"is"}) {
        const TOwned<TfsOperatorNode> Node(TfsOperatorNodeFactory::CreateNode(Text));
        if (Node) ++Known;
    }
    EXPECT_EQ(Known, 25);
}

TEST_F(ScriptExpressions, StoredCodeThatCannotBeATreeIsRefused)
{
    using TBuild = std::function<void(TfsExpression*)>;
    // The first five cases must fail while the parts are being added, since they never call
    // Finalize. The other three can only be recognised as incomplete at the end, so they do call
    // it.
    const TBuild Cases[] = {
        [](TfsExpression* X) { X->AddOperator(u"**"); },
        [](TfsExpression* X) { X->AddOperator(u" "); },
        [](TfsExpression* X) {
            // A closing bracket with no opening one.
            X->AddConst(Variant(1));
            X->AddOperator(u")");
        },
        [](TfsExpression* X) {
            // Brackets around nothing.
            X->AddOperator(u"(");
            X->AddOperator(u")");
        },
        [](TfsExpression* X) {
            // Two operands with no operator between them.
            X->AddConst(Variant(1));
            X->AddConst(Variant(2));
        },
        [](TfsExpression* X) {
            // The right operand is absent.
            X->AddConst(Variant(1));
            X->AddOperator(u"+");
            UnicodeString ErrorPos;
            X->Finalize(ErrorPos);
        },
        [](TfsExpression* X) {
            // The bracket is still open at the end.
            X->AddOperator(u"(");
            X->AddConst(Variant(1));
            UnicodeString ErrorPos;
            X->Finalize(ErrorPos);
        },
        [](TfsExpression* X) {
            // An expression without any part.
            UnicodeString ErrorPos;
            X->Finalize(ErrorPos);
        },
    };
    for (const auto& Build : Cases) {
        const TOwned<TfsExpression> Expression(TfsExpression::Create(Script.get()));
        // Set before building, so that the position is known when the error is raised and appears
        // in its message.
        Expression->FSourcePos = u"9:8";
        try {
            Build(Expression.get());
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ERaraVozavaRunTimeError& E) {
            EXPECT_EQ(E.Message(), u"Error at 9:8 - Invalid intermediate code");
        }
    }
}

TEST_F(ScriptExpressions, DeepTreesAreRefused)
{
    const TOwned<TfsExpression> Chain(TfsExpression::Create(Script.get()));
    Chain->FSourcePos = u"1:1";
    Chain->AddConst(Variant(0));
    // Subtraction groups to the left, so each round puts the tree so far under a new node and the
    // depth grows to 10000. That must end in a script error and not exhaust the stack.
    for (Integer I = 0; I < 10000; ++I) {
        Chain->AddOperator(u"-");
        Chain->AddConst(Variant(1));
    }
    UnicodeString ErrorPos;
    try {
        Chain->Finalize(ErrorPos);
        FAIL() << "accepted";
    } catch (const ERaraVozavaRunTimeError& E) {
        // ErrorMessage is the bare text, whereas Message also carries the position.
        EXPECT_EQ(E.ErrorMessage(), u"Expression too complex");
    }

    const TOwned<TfsExpression> Shallow(TfsExpression::Create(Script.get()));
    Shallow->AddConst(Variant(0));
    // A depth of 900 must still be accepted and evaluated: 0 minus 1, 900 times, is -900.
    for (Integer I = 0; I < 900; ++I) {
        Shallow->AddOperator(u"-");
        Shallow->AddConst(Variant(1));
    }
    Shallow->Finalize(ErrorPos);
    EXPECT_EQ(Shallow->GetValue(), Variant(-900));
}
