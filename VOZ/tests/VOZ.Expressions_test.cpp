/*
 * Compiles short expression texts and checks what they evaluate to. One helper compiles a text,
 * evaluates it once and frees the result, while the longer test keeps a compiled expression alive
 * as a global variable changes beneath it. The global variables are static state that the binding
 * factory and the math factory both see, so the fixture clears them after each test.
 */
#include "VOZ.Expressions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class VOZExpressions : public testing::Test
{
protected:
    void TearDown() override { TVOZExpressionGlobalVariables::Clear(); }

    // AValue is what the text reads as Value. ACurrent feeds both CurrentValue and ScrollDelta, so
    // a text without variables, such as 3 + 4, gives 7 whatever is passed.
    static Variant Run(const UnicodeString& AText, const Variant& AValue, const Variant& ACurrent = 0)
    {
        const std::unique_ptr<TVOZBindingLinkExpression> Expression(
            TVOZBindingLinkExpressionFactory::Instance()->Compile(AText));
        Variant Result;
        Expression->Evaluate(Result, AValue, ACurrent);
        return Result;
    }
};

} // namespace

TEST_F(VOZExpressions, LinkVariablesReadTheContext)
{
    EXPECT_EQ(Run(u"Value * 2", 21).AsInteger(), 42);
    EXPECT_EQ(Run(u"CurrentValue + 1", 0, 7).AsInteger(), 8);
    EXPECT_EQ(Run(u"ScrollDelta", 0, 7).AsInteger(), 7);
    EXPECT_EQ(Run(u"3 + 4", 100).AsInteger(), 7);
    EXPECT_EQ(Run(u"3 + 4", -5).AsInteger(), 7);
}

TEST_F(VOZExpressions, GlobalVariablesAreFunctionsReadAtEachEvaluation)
{
    auto* Factory = TVOZBindingLinkExpressionFactory::Instance();
    // Names are resolved while compiling, so a global must be set before a text that uses it is
    // compiled.
    EXPECT_THROW(std::unique_ptr<TVOZBindingLinkExpression>(Factory->Compile(u"Zoom + 1")),
                 EZOLExpressionCompiler);
    TVOZExpressionGlobalVariables::SetValue(u"Zoom", 2);
    const std::unique_ptr<TVOZBindingLinkExpression> Expression(Factory->Compile(u"zoom * Value"));
    Variant Result;
    Expression->Evaluate(Result, 10, 0);
    EXPECT_EQ(Result.AsInteger(), 20);
    TVOZExpressionGlobalVariables::SetValue(u"Zoom", 3);
    // No recompilation here: the same object now gives 3 * 10 = 30.
    Expression->Evaluate(Result, 10, 0);
    EXPECT_EQ(Result.AsInteger(), 30);
    EXPECT_TRUE(Expression->UsesGlobalVariables());
    EXPECT_TRUE(Expression->UsesVariable(u"ZOOM"));
    EXPECT_FALSE(Expression->UsesVariable(u"Other"));
    const std::unique_ptr<TVOZBindingLinkExpression> Plain(Factory->Compile(u"Max(Value, 1)"));
    EXPECT_FALSE(Plain->UsesGlobalVariables());

    // A factory made later knows the variables that exist.
    const std::unique_ptr<TVOZMathExpressionFactory> Math(TVOZMathExpressionFactory::Create());
    EXPECT_EQ(Math->Evaluate(u"Zoom + 1", nullptr).AsInteger(), 4);

    TVOZExpressionGlobalVariables::Clear();
    try {
        // The expression outlives its variable and finds out at evaluation. The message spells
        // Zoom as SetValue did, though the text said zoom.
        Expression->Evaluate(Result, 10, 0);
        ADD_FAILURE();
    } catch (const EVOZException& E) {
        EXPECT_EQ(E.Message(), u"The global variable \"Zoom\" does not exist");
    }
}
