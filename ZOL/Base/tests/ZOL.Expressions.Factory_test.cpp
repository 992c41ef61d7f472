/*
 * Checks how an expression factory registers functions, operators, variables and aliases, picks
 * overloads, and caches compiled texts. TCountingFactory counts the compilers it is asked for, so
 * an unchanged count after an evaluation means that the cache answered. The cache test is one
 * running sequence: each expected count builds on the evaluations before it, so inserting or
 * moving a call changes the later numbers. A second counter follows living factories for the test
 * of the shared instance.
 */
#include "ZOL.Expressions.Factory.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"
#include "TestMessages.h"
#include "ZOL.Expressions.Math.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the compilers it creates and the factories alive.
class TCountingFactory : public TZOLMathExpressionFactory
{
    RTL_CLASS_INLINE(TCountingFactory, TZOLMathExpressionFactory)
public:
    TCountingFactory() { ++Alive; }
    ~TCountingFactory() override { --Alive; }

    TZOLExpressionCompiler* CreateCompiler() override
    {
        ++Compilers;
        return inherited::CreateCompiler();
    }

    int Compilers = 0;
    // Shared by the whole test program. The fixture frees its factory with each test, so the count
    // is back at 0 when the shared-instance test starts.
    static inline int Alive = 0;
};

// A context with a value that the variable "x" reads.
class TPoint : public TObject
{
    RTL_CLASS_INLINE(TPoint, TObject)
public:
    explicit TPoint(double AX) : X(AX) {}
    double X;
};

class TProcs : public TObject
{
    RTL_CLASS_INLINE(TProcs, TObject)
public:
    // The cast is unchecked, so a variable bound to this must be evaluated with a TPoint as
    // context.
    Variant GetX(TObject* AContext, const TZOLExpressionElements&)
    {
        return static_cast<TPoint*>(AContext)->X;
    }
    // Returning the argument count tells which overload ran: the built-in Max would give the
    // larger value instead.
    Variant Count(TObject*, const TZOLExpressionElements& AParams) { return AParams.Count(); }
};

class TFactoryTest : public testing::Test
{
protected:
    void SetUp() override { FFactory.reset(TCountingFactory::Create()); }

    TZOLExpressionFunctionProc Proc(Variant (TProcs::*AMethod)(TObject*, const TZOLExpressionElements&))
    {
        return TZOLExpressionFunctionProc(&FProcs, AMethod);
    }

    // Declared before the factory and so destroyed after it; the registered procedures point at
    // this object.
    TProcs FProcs;
    std::unique_ptr<TCountingFactory> FFactory;
};

TEST_F(TFactoryTest, RefusesDuplicateRegistrations)
{
    const auto CountProc = Proc(&TProcs::Count);
    // Names ignore letter case, so max with two arguments collides with the built-in Max, while
    // the message quotes the name as passed.
    EXPECT_EQ(MessageOf([&] { FFactory->RegisterFunction(u"max", CountProc, 2, true, 0); }),
              "The \"max\" function with 2 arguments already registered");
    // Name and argument count together identify an entry, so a Max with three arguments is
    // accepted beside the built-in one. The returned index leads to it in Functions.
    const Integer Index = FFactory->RegisterFunction(u"Max", CountProc, 3, true, 0);
    EXPECT_EQ(FFactory->Functions()->Items(Index)->ParamCount, 3);
    EXPECT_EQ(MessageOf([&] { FFactory->RegisterOperator(u"?", CountProc, 3, 5); }),
              "Operator must have 1 or 2 arguments");
    EXPECT_EQ(MessageOf([&] { FFactory->RegisterOperator(u"+", CountProc, 2, 5); }),
              "The \"+\" function with 2 arguments already registered");
    // A plus with one argument is a different entry from the binary plus and is accepted.
    FFactory->RegisterOperator(u"+", CountProc, 1, 5);
    EXPECT_EQ(MessageOf([&] { FFactory->RegisterAlias(u"Biggest", u"Nope"); }),
              "The \"Nope\" function was not found");
    EXPECT_EQ(MessageOf([&] { (void)FFactory->ToString(); }), "Unsupported!");
}

TEST_F(TFactoryTest, CallsOverloadsByArgumentCount)
{
    FFactory->RegisterFunction(u"Max", Proc(&TProcs::Count), 3, true, 0);
    // Two arguments reach the built-in Max and give 5; three reach Count and give 3.
    EXPECT_EQ(FFactory->Evaluate(u"Max(1, 5)", nullptr).AsInteger(), 5);
    EXPECT_EQ(FFactory->Evaluate(u"Max(1, 5, 7)", nullptr).AsInteger(), 3);
    EXPECT_EQ(MessageOf([&] { (void)FFactory->Evaluate(u"Max(1)", nullptr); }),
              "Syntax Error: function \"Max\" has too small arguments");
}

TEST_F(TFactoryTest, RegistersVariablesAndAliases)
{
    FFactory->RegisterVariable(u"x", Proc(&TProcs::GetX), 1);
    // The target is found regardless of case. The alias takes over its argument count of 2 and
    // goes into the hidden category.
    const Integer Alias = FFactory->RegisterAlias(u"Biggest", u"MAX");
    EXPECT_EQ(FFactory->Functions()->Items(Alias)->Category, TZOLExpressionFunctionInfo::HiddenCategory);
    EXPECT_EQ(FFactory->Functions()->Items(Alias)->ParamCount, 2);

    const std::unique_ptr<TZOLExpression> Expression(FFactory->Compile(u"Biggest(x, 2) * 10", true));
    // A variable is never folded.
    EXPECT_EQ(Expression->ToString(), u"Biggest(x,2) * 10");
    TPoint Near(1), Far(7);
    // One compiled tree serves several contexts: Max(1, 2) * 10 = 20 and Max(7, 2) * 10 = 70.
    EXPECT_EQ(Expression->Evaluate(&Near).AsDouble(), 20);
    EXPECT_EQ(Expression->Evaluate(&Far).AsDouble(), 70);

    FFactory->UnregisterFunction(u"x");
    // Removing a name that is no longer registered raises nothing.
    FFactory->UnregisterFunction(u"x");
    EXPECT_EQ(MessageOf([&] { (void)FFactory->Evaluate(u"x", nullptr); }), "Syntax Error: unexpected token");
}

TEST_F(TFactoryTest, CachesTheLastTextsFirstInFirstOut)
{
    EXPECT_EQ(FFactory->CacheSize(), 0);
    FFactory->SetCacheSize(2);
    // A request for 2 entries gives 4.
    EXPECT_EQ(FFactory->CacheSize(), 4);
    for (const char16_t* Text : {u"1", u"2", u"3", u"4", u"1", u"1", u"4"})
        (void)FFactory->Evaluate(Text, nullptr);
    // Seven evaluations of four different texts: the repeats were answered from the cache.
    EXPECT_EQ(FFactory->Compilers, 4);
    // A fifth text evicts the oldest, however often it was used.
    (void)FFactory->Evaluate(u"5", nullptr);
    (void)FFactory->Evaluate(u"1", nullptr);
    // The text 5 pushed out 1, the oldest, so evaluating 1 needed a new compiler as well: 4 + 2 =
    // 6.
    EXPECT_EQ(FFactory->Compilers, 6);
    // Texts differing in letter case are two entries; a text that fails is compiled again.
    (void)FFactory->Evaluate(u"'a'", nullptr);
    (void)FFactory->Evaluate(u"'A'", nullptr);
    EXPECT_EQ(FFactory->Compilers, 8);
    EXPECT_THROW((void)FFactory->Evaluate(u"1 +", nullptr), Exception);
    EXPECT_THROW((void)FFactory->Evaluate(u"1 +", nullptr), Exception);
    EXPECT_EQ(FFactory->Compilers, 10);
    // Cached texts are folded: an error in a constant part shows when the text is first evaluated.
    EXPECT_THROW((void)FFactory->Evaluate(u"If(1, 2, 1 / 0)", nullptr), EZeroDivide);
    // This one text, a call with three arguments, accounts for four compilers: 10 + 4 = 14.
    EXPECT_EQ(FFactory->Compilers, 14);

    FFactory->SetCacheSize(0);
    EXPECT_EQ(FFactory->CacheSize(), 0);
    (void)FFactory->Evaluate(u"1", nullptr);
    (void)FFactory->Evaluate(u"1", nullptr);
    // With the cache off, even the same text twice in a row is compiled twice: 14 + 2 = 16.
    EXPECT_EQ(FFactory->Compilers, 16);
    // Without a cache nothing is folded.
    EXPECT_EQ(FFactory->Evaluate(u"If(1, 2, 1 / 0)", nullptr).AsInteger(), 2);
    EXPECT_EQ(MessageOf([&] { (void)FFactory->Evaluate(u"", nullptr); }),
              "Syntax Error: expression is invalid");
}

TEST(ZOLCustomExpressionFactory, CreateInstanceKeepsTheFirstInstance)
{
    // Has to start as null: CreateInstance fills an empty pointer and leaves a filled one alone.
    TCountingFactory* Shared = nullptr;
    TZOLCustomExpressionFactory::CreateInstance(Shared);
    ASSERT_NE(Shared, nullptr);
    TCountingFactory* First = Shared;
    TZOLCustomExpressionFactory::CreateInstance(Shared);
    EXPECT_EQ(Shared, First);
    EXPECT_EQ(TCountingFactory::Alive, 1);
    delete Shared;
    EXPECT_EQ(TCountingFactory::Alive, 0);
}

} // namespace
