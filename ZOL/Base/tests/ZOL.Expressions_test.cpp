/*
 * Exercises the expression engine from its parts up to whole compiled expressions. The early tests
 * build function infos, stacks and element lists by hand, with procedures and elements that report
 * what happens to them. The later ones compile text through the math factory and compare the
 * printed tree, which shows grouping and constant folding in one string. Ownership runs through
 * all of it: an owning stack or an element list frees its elements, while function infos are held
 * by the test and must outlive the expressions that point to them.
 */
#include "ZOL.Expressions.h"

#include "ZOL.Expressions.Math.h"
#include "ZOL.Utils.Strings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Supplies procedures with the signature that TZOLExpressionFunctionProc binds to. The proc holds
// a pointer to the instance, so each test declares its TProcs before anything that may call it.
class TProcs : public TObject
{
    RTL_CLASS_INLINE(TProcs, TObject)
public:
    Variant Fail(TObject*, const TZOLExpressionElements&) { throw EConvertError(u"failed"); }
    // Evaluates only argument 0, passing the context on, so further arguments are never computed
    // here.
    Variant First(TObject* AContext, const TZOLExpressionElements& AParams)
    {
        return AParams.Evaluate(0, AContext);
    }
};

// Counts how many elements are freed.
class TTrackedElement : public TZOLExpressionElementConstant
{
    RTL_CLASS_INLINE(TTrackedElement, TZOLExpressionElementConstant)
public:
    TTrackedElement(int& AFreed, int AValue) : TZOLExpressionElementConstant(AValue), FFreed(AFreed) {}
    ~TTrackedElement() override { ++FFreed; }

private:
    // Refers to the counter in the test body, which must therefore outlive the elements, including
    // those freed by a stack or list.
    int& FFreed;
};

// Returns the text of the compiled tree; with AOptimize set, the text shows which subtrees were
// replaced by their values.
UnicodeString Printed(const UnicodeString& AText, bool AOptimize)
{
    const std::unique_ptr<TZOLExpression> Expression(
        TZOLMathExpressionFactory::Instance()->Compile(AText, AOptimize));
    return Expression->ToString();
}

TEST(ZOLExpressionFunctionInfo, PrintsNameAndArgumentLetters)
{
    TProcs Procs;
    const TZOLExpressionFunctionProc Proc(&Procs, &TProcs::First);
    EXPECT_EQ(TZOLExpressionFunctionInfo(u"Foo", Proc, 3, true, 0).ToString(), u"Foo(A,B,C)");
    // A parameter count of -1 marks a variadic function, printed as two dots; a count of 0 drops
    // the brackets altogether.
    EXPECT_EQ(TZOLExpressionFunctionInfo(u"Foo", Proc, -1, true, 0).ToString(), u"Foo(..)");
    EXPECT_EQ(TZOLExpressionFunctionInfo(u"Foo", Proc, 0, true, 0).ToString(), u"Foo");
    EXPECT_EQ(TZOLExpressionOperatorInfo(u"-", Proc, 1, 9).ToString(), u"-A");
    EXPECT_EQ(TZOLExpressionOperatorInfo(u"not", Proc, 1, 8).ToString(), u"notA");
    EXPECT_EQ(TZOLExpressionOperatorInfo(u"+", Proc, 2, 9).ToString(), u"A + B");

    // The same sign and priority appear twice, so the parameter count alone decides associativity:
    // one operand binds to the right, two to the left.
    const TZOLExpressionOperatorInfo Unary(u"-", Proc, 1, 9), Binary(u"-", Proc, 2, 9);
    EXPECT_EQ(Unary.Associativity, TZOLExpressionOperatorInfo::RightAssociative);
    EXPECT_EQ(Binary.Associativity, TZOLExpressionOperatorInfo::LeftAssociative);
    EXPECT_TRUE(Binary.DependsOnParamsOnly);
}

TEST(ZOLExpressionFunctionInfoList, FindsTheFirstNameIgnoringAsciiCase)
{
    TProcs Procs;
    const TZOLExpressionFunctionProc Proc(&Procs, &TProcs::First);
    std::unique_ptr<TZOLExpressionFunctionInfoList> List(TZOLExpressionFunctionInfoList::Create());
    List->Add(TZOLExpressionFunctionInfo::Create(u"Max", Proc, 2, true, 0));
    List->Add(TZOLExpressionFunctionInfo::Create(u"MAX", Proc, -1, true, 0));
    TZOLExpressionFunctionInfo* Info = nullptr;
    // The name is passed as pointer and length, as a parser would hold it inside longer text.
    // Length 3 covers "max" and matches; length 4 takes in the bracket and matches nothing.
    const UnicodeString Name = u"max(";
    ASSERT_TRUE(List->FindByName(Name.data(), 3, Info));
    EXPECT_EQ(Info->ParamCount, 2);
    ASSERT_TRUE(List->FindByNameAndCount(Name.data(), 3, -1, Info));
    EXPECT_EQ(Info->Name, u"MAX");
    // A variadic entry answers only to -1.
    EXPECT_FALSE(List->FindByNameAndCount(Name.data(), 3, 3, Info));
    EXPECT_EQ(Info, nullptr);
    EXPECT_FALSE(List->FindByName(Name.data(), 4, Info));
}

TEST(ZOLExpressionFastStack, GrowsByDoublingAndRefusesToPopWhenEmpty)
{
    int Freed = 0;
    auto* Stack = TZOLExpressionFastStack<TZOLExpressionElement>::Create(true);
    EXPECT_EQ(Stack->Capacity(), 16);
    // Push returns the index of the new element, so the first 16 calls give 0 to 15 and just fill
    // the initial capacity.
    for (int I = 0; I < 16; ++I)
        EXPECT_EQ(Stack->Push(TTrackedElement::Create(Freed, I)), I);
    EXPECT_EQ(Stack->Capacity(), 16);
    Stack->Push(TTrackedElement::Create(Freed, 16));
    EXPECT_EQ(Stack->Capacity(), 32);
    // A request below the number of stored elements is raised to that number: 4 is asked for, 17
    // are on the stack, so 17 is kept.
    Stack->SetCapacity(4);
    EXPECT_EQ(Stack->Capacity(), 17);
    // Pop hands ownership to the caller even on an owning stack, hence the delete. That accounts
    // for 1 freed element, and the 16 left bring the total to 17.
    delete Stack->Pop();
    EXPECT_EQ(Freed, 1);
    // The owning stack frees what is left on it.
    delete Stack;
    EXPECT_EQ(Freed, 17);

    auto* Operators = TZOLExpressionFastStack<TZOLExpressionOperatorInfo>::Create(false);
    // A null pointer is a valid entry, so an empty stack can't be signalled by returning null and
    // has to throw.
    Operators->Push(nullptr);
    EXPECT_EQ(Operators->Peek(), nullptr);
    EXPECT_EQ(Operators->Pop(), nullptr);
    for (auto Call :
         {+[](decltype(Operators) S) { (void)S->Pop(); }, +[](decltype(Operators) S) { (void)S->Peek(); }}) {
        try {
            Call(Operators);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), u"Stack is empty");
            EXPECT_EQ(E.ClassType(), Exception::StaticClass());
        }
    }
    delete Operators;
}

TEST(ZOLExpressionElements, TakeFromStackKeepsThePushOrder)
{
    int Freed = 0;
    auto* Stack = TZOLExpressionFastStack<TZOLExpressionElement>::Create(true);
    for (int I = 1; I <= 3; ++I)
        Stack->Push(TTrackedElement::Create(Freed, I));
    {
        TZOLExpressionElements Elements;
        // The stack holds 1, 2, 3 and the top two are taken. Slot 0 gets 2 and slot 1 gets 3, so
        // arguments keep their source order although they are popped in reverse.
        Elements.TakeFromStack(*Stack, 2);
        ASSERT_EQ(Elements.Count(), 2);
        EXPECT_EQ(Elements.Evaluate(0, nullptr).AsInteger(), 2);
        EXPECT_EQ(Elements.Evaluate(1, nullptr).AsInteger(), 3);
        EXPECT_EQ(Stack->Count(), 1);
        EXPECT_TRUE(Elements.AllConstant());
        // Too few left: the slots filled stay owned, the others are empty.
        EXPECT_THROW(Elements.TakeFromStack(*Stack, 2), Exception);
        EXPECT_EQ(Elements.Count(), 4);
    }
    // Element 1 left the stack before the failed call threw, so the list frees all three here
    // while the stack still exists.
    EXPECT_EQ(Freed, 3);
    delete Stack;
}

TEST(ZOLExpressionElement, PrintsTreesWithBracketsAroundOperatorOperands)
{
    EXPECT_EQ(Printed(u"2*(1+3)-4", false), u"(2 * (1 + 3)) - 4");
    // The unary minus takes the whole product as its operand instead of binding to the bracket
    // first; both readings give -9.
    EXPECT_EQ(Printed(u"-(1+2)*3", false), u"- ((1 + 2) * 3)");
    EXPECT_EQ(Printed(u"-(1+2)*3", true), u"-9");
    EXPECT_EQ(Printed(u"Max(1, 2)", false), u"Max(1,2)");
    EXPECT_EQ(Printed(u"Random", false), u"Random");
    // Quotes of either kind delimit a string and are not part of its value, so they are missing
    // from the printed text.
    EXPECT_EQ(Printed(u"'a b' + \"c\"", false), u"a b + c");
}

TEST(ZOLExpressionElement, FoldsOnlyWhatDependsOnItsArgumentsAlone)
{
    // Folding shows at the root: a tree that was fully computed at compile time consists of a
    // single constant element.
    auto RootIsConstant = [](const UnicodeString& AText) {
        const std::unique_ptr<TZOLExpression> Expression(
            TZOLMathExpressionFactory::Instance()->Compile(AText, true));
        return dynamic_cast<TZOLExpressionElementConstant*>(Expression->Root()) != nullptr;
    };
    EXPECT_TRUE(RootIsConstant(u"1+2*3"));
    EXPECT_TRUE(RootIsConstant(u"If(1, 2, 3)"));
    EXPECT_FALSE(RootIsConstant(u"Random"));
    EXPECT_FALSE(RootIsConstant(u"Max(Random, 1 + 1)"));
    // Random keeps Max from being folded, yet the other argument is folded on its own, from 1 + 1
    // to 2.
    EXPECT_EQ(Printed(u"Max(Random, 1 + 1)", true), u"Max(Random,2)");
}

TEST(ZOLExpressionElementFunction, RefusesANilInfo)
{
    try {
        delete TZOLExpressionElementFunction::Create(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const EZOLExpressionCompiler& E) {
        EXPECT_EQ(E.Message(), u"Info cannot be nil");
    }
}

TEST(ZOLExpression, EvaluatesAgainAfterAProcedureFailed)
{
    TProcs Procs;
    // Declared before the expression so that it is destroyed after it, because the element
    // receives only a raw pointer to the info.
    const std::unique_ptr<TZOLExpressionFunctionInfo> Info(TZOLExpressionFunctionInfo::Create(
        u"Fail", TZOLExpressionFunctionProc(&Procs, &TProcs::Fail), 0, false, 0));
    const std::unique_ptr<TZOLExpression> Expression(
        TZOLExpression::Create(nullptr, TZOLExpressionElementFunction::Create(Info.get())));
    EXPECT_THROW((void)Expression->Evaluate(nullptr), EConvertError);
    // The second call must raise the procedure's own error again, which shows that the first
    // failure left no state behind that blocks evaluation.
    EXPECT_THROW((void)Expression->Evaluate(nullptr), EConvertError);
    EXPECT_EQ(Expression->ToString(), u"Fail");

    // An expression without a root can be created and printed, but evaluating it raises an error
    // instead of returning an empty value.
    const std::unique_ptr<TZOLExpression> Empty(TZOLExpression::Create(nullptr, nullptr));
    EXPECT_EQ(Empty->ToString(), u"");
    try {
        (void)Empty->Evaluate(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const EZOLExpression& E) {
        EXPECT_EQ(E.Message(), u"Expression was not compiled");
    }
}

} // namespace
