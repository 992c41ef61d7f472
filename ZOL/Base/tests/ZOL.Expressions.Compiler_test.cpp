/*
 * Compiles small expressions and checks how they are grouped, how call arguments are split, which
 * error text comes back and how deep a tree may grow. The fixture builds a math factory and adds
 * f, whose result spells out its argument count and values, so a wrong split shows in the text.
 * Each test sends its cases through Printed, Value or Error, which look at the tree, the result or
 * the raised message.
 */
#include "ZOL.Expressions.Compiler.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"
#include "TestMessages.h"
#include "ZOL.Expressions.Math.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A math factory with f(..), which gives its arguments as "count:a|b|...".
class TCompilerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The count of -1 lets f take any number of arguments.
        FFactory.reset(TZOLMathExpressionFactory::Create());
        FFactory->RegisterFunction(u"f", TZOLExpressionFunctionProc(&FProcs, &TProcs::Join), -1, true, 0);
    }

    // Compiled without folding, so constant parts stay in the tree and the printed brackets show
    // how it was built.
    UnicodeString Printed(const UnicodeString& AText)
    {
        const std::unique_ptr<TZOLExpression> Expression(FFactory->Compile(AText, false));
        return Expression->ToString();
    }
    UnicodeString Value(const UnicodeString& AText) { return VarToStr(FFactory->Evaluate(AText, nullptr)); }
    // The message of the error compiling AText raises, "" when it compiles.
    std::string Error(const UnicodeString& AText)
    {
        // Deletes the expression when compiling succeeds, so a text without an error leaks
        // nothing.
        return MessageOf([&] { delete FFactory->Compile(AText, false); });
    }

    class TProcs : public TObject
    {
        RTL_CLASS_INLINE(TProcs, TObject)
    public:
        // Nested calls are evaluated first and appear as text inside the outer result: f(f(1, 2),
        // 3) gives 2:2:1|2|3.
        Variant Join(TObject* AContext, const TZOLExpressionElements& AParams)
        {
            UnicodeString Result = IntToStr(AParams.Count()) + u':';
            for (Integer I = 0; I < AParams.Count(); ++I)
                Result += (I > 0 ? u"|" : u"") + VarToStr(AParams.Evaluate(I, AContext));
            return Result;
        }
    };

    // Declared before the factory and so destroyed after it, because the registered procedure
    // points at this object.
    TProcs FProcs;
    std::unique_ptr<TZOLMathExpressionFactory> FFactory;
};

TEST_F(TCompilerTest, GroupsByPriorityFromTheLeft)
{
    // What stands before a unary minus matters. In 8 / -2 * 2 the division has the priority of the
    // multiplication, so (- 2) and then the quotient are closed first, giving -8. In 2 + -3 * 4
    // the waiting plus is weaker, so 3 * 4 is formed first and then negated, giving -10.
    const std::pair<UnicodeString, UnicodeString> Cases[] = {
        {u"1+2*3", u"1 + (2 * 3)"},
        {u"2-3-4", u"(2 - 3) - 4"},
        {u"2^3^2", u"(2 ^ 3) ^ 2"},
        {u"- -1", u"- (- 1)"},
        {u"1 + 2 > 2", u"(1 + 2) > 2"},
        {u"not 1 = 2 and 3", u"(not (1 = 2)) and 3"},
        {u"(((1)))", u"1"},
        {u"1 <= 2", u"1 <= 2"},
        // A unary operator after another operator takes the next operand only.
        {u"2 * -3", u"2 * (- 3)"},
        {u"8 / -2 * 2", u"(8 / (- 2)) * 2"},
        {u"1 + 2 * -3", u"1 + (2 * (- 3))"},
        {u"2 ^ -1 * 4", u"(2 ^ (- 1)) * 4"},
        {u"1 = not 0 + 1", u"(1 = (not 0)) + 1"},
        {u"- not 0", u"- (not 0)"},
        {u"2 + -3 * 4", u"2 + (- (3 * 4))"},
    };
    for (const auto& [Text, Expected] : Cases)
        EXPECT_EQ(Printed(Text), Expected) << UTF8Encode(Text);
}

TEST_F(TCompilerTest, SplitsArgumentsAtTheirOwnCommas)
{
    // Only commas at the call's own level separate arguments: the one inside quotes and the one
    // inside the inner f stay with their argument, which leaves three for the outer call.
    const std::pair<UnicodeString, UnicodeString> Cases[] = {
        {u"f()", u"0:"},
        {u"f(,)", u"2:|"},
        {u"f(,1)", u"2:|1"},
        {u"f(1,)", u"2:1|"},
        {u"f('a,b', f(1, 2), (3))", u"3:a,b|2:1|2|3"},
        {u"f(\"x'y\")", u"1:x'y"},
        {u"F(1)", u"1:1"},
    };
    for (const auto& [Text, Expected] : Cases)
        EXPECT_EQ(Value(Text), Expected) << UTF8Encode(Text);
    // A blank before the bracket means a call without arguments followed by a bracketed group.
    EXPECT_EQ(Error(u"f (1)"), "Syntax Error: expression is invalid");
}

TEST_F(TCompilerTest, ReportsErrorsWithTheTokenAndWhatFollows)
{
    // The token and scan cursor are added only when text is left to scan, so an error at the very
    // end has the bare message. The cursor shows at most 16 characters, as the cut-off long number
    // does. In Max (1,2) the blank ends the call before its bracket, so Max counts as having no
    // arguments.
    const std::pair<UnicodeString, std::string> Cases[] = {
        {u"", "Syntax Error: expression is invalid"},
        {u"1 2", "Syntax Error: expression is invalid"},
        {u"f( )", "Syntax Error: expression is invalid"},
        {u"f(1, )", "Syntax Error: expression is invalid"},
        {u"(", "Syntax Error: unequal brackets"},
        {u"((1)", "Syntax Error: unequal brackets"},
        {u"f(1, 2", "Syntax Error: unequal brackets"},
        {u")", "Stack is empty"},
        {u"1 +", "Stack is empty"},
        {u"1 + foo", "Syntax Error: unexpected token"},
        {u"1 + foo + 2", "Syntax Error: unexpected token(Token: \"foo\", Scan Cursor: \" + 2\")"},
        {u"foo + 1234567890123456789012345678901234567890",
         "Syntax Error: unexpected token(Token: \"foo\", Scan Cursor: \" + 1234567890123\")"},
        {u"Max (1,2)",
         "Syntax Error: function \"Max\" has too small arguments(Token: \"Max\", Scan Cursor: \" (1,2)\")"},
        {u"Max(1,2,3)", "Syntax Error: function \"Max\" has too many arguments"},
        {u"1 + Max(1,2,3) + 1",
         "Syntax Error: function \"Max\" has too many arguments(Token: \"Max\", Scan Cursor: \" + 1\")"},
        {u"f(1, foo, 2)", "Syntax Error: unexpected token"},
        {u"f(1, foo 3, 2)", "Syntax Error: unexpected token(Token: \"foo\", Scan Cursor: \" 3\")"},
        {u"1 ; 2", "Syntax Error: unexpected token(Token: \";\", Scan Cursor: \" 2\")"},
        {u"'abc", "Syntax Error: unexpected token(Token: \"'\", Scan Cursor: \"abc\")"},
    };
    for (const auto& [Text, Expected] : Cases)
        EXPECT_EQ(Error(Text), Expected) << UTF8Encode(Text);
}

TEST_F(TCompilerTest, BoundsTheDepthOfTrees)
{
    auto Repeated = [](UnicodeStringView APart, int ACount) {
        UnicodeString Result;
        for (int I = 0; I < ACount; ++I)
            Result += APart;
        return Result;
    };
    const std::string TooDeep = "Syntax Error: expression is nested too deeply";
    // Brackets alone add no level.
    EXPECT_EQ(Value(Repeated(u"(", 100000) + u"1" + Repeated(u")", 100000)), u"1");
    // Grouping from the left puts each further plus one level higher: 200 fit and 300 do not. The
    // value is 1 + 200 = 201.
    EXPECT_EQ(Value(u"1" + Repeated(u"+1", 200)), u"201");
    // Only the start is compared, as position details may follow the message.
    EXPECT_EQ(Error(u"1" + Repeated(u"+1", 300)).substr(0, TooDeep.size()), TooDeep);
    // A length far beyond the limit has to end in the same error and not in an exhausted call
    // stack.
    EXPECT_EQ(Error(u"1" + Repeated(u"+1", 100000)).substr(0, TooDeep.size()), TooDeep);
    EXPECT_EQ(Error(Repeated(u"-", 100000) + u"1").substr(0, TooDeep.size()), TooDeep);
    // Each f around another has one argument, whose text itself starts with a count of one, so the
    // result begins 1:1: and goes on inwards.
    EXPECT_EQ(Value(Repeated(u"f(", 200) + Repeated(u")", 200)).substr(0, 4), u"1:1:");
    EXPECT_EQ(Error(Repeated(u"f(", 300) + Repeated(u")", 300)).substr(0, TooDeep.size()), TooDeep);
    // None of these calls is closed, so the bracket error is reported and not the depth.
    EXPECT_EQ(Error(Repeated(u"f(", 100000)), "Syntax Error: unequal brackets");
}

} // namespace
