/*
 * Checks the values, result types and errors of the math expression language, and that its faster
 * paths agree with plain variant arithmetic. Simple cases go through Evaluate, which compiles with
 * the shared factory and frees the tree after one use. The larger tests turn each result or
 * exception into a string and compare two ways of computing it: operator nodes against variant
 * operators, and variables bound to fields against variables read through procedures. The last
 * test asks for the shared factory from several threads.
 */
#include "ZOL.Expressions.Math.h"

#include "RTL.Conversions.h"
#include "RTL.Strings.h"
#include "TestMessages.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Compiles the text anew on each call. With AOptimize set, constant parts are folded during
// compilation, so an error in them may be raised before the tree is evaluated.
Variant Evaluate(const UnicodeString& AText, bool AOptimize = true)
{
    const std::unique_ptr<TZOLExpression> Expression(
        TZOLMathExpressionFactory::Instance()->Compile(AText, AOptimize));
    return Expression->Evaluate(nullptr);
}

// Catches errors from compiling and from evaluating alike, since both happen inside Evaluate.
std::string Error(const UnicodeString& AText)
{
    return MessageOf([&] { (void)Evaluate(AText); });
}

// The type is held apart from the value because 3 as an Integer and 3 as a Double compare equal as
// numbers.
struct TResult
{
    UnicodeString Text;
    double Value;
    TVarType Type;
};

TEST(ZOLMathExpressions, ComputeTheOperatorsAndFunctions)
{
    // Comparisons share the priority of plus, so 2 > 1 + 1 is (2 > 1) + 1 = 2. The words and, or
    // and xor work on bits: 1 and 2 is 0, 2 or 1 is 3. A zero on the left of and settles the
    // result at once, seen in the type Byte. Strings compare runs of digits as numbers, so 'a2'
    // comes before 'a10' and '10' is not below '9'. Round takes halves to the even neighbour: 2.5
    // gives 2, 3.5 gives 4.
    const TResult Cases[] = {
        {u"7 div 2", 3, varInteger},
        {u"7 mod 2", 1, varInteger},
        {u"7 / 2", 3.5, varDouble},
        {u"2 ^ 3 ^ 2", 64, varDouble},
        {u"1 + 2 > 2", 1, varShortInt},
        {u"2 > 1 + 1", 2, varInteger},
        {u"1 = 1 and 2 = 2", 1, varInteger},
        {u"1 and 2", 0, varInteger},
        {u"0 and 2", 0, varByte},
        {u"2 or 1", 3, varInteger},
        {u"3 xor 1", 2, varInteger},
        {u"not 0", 1, varShortInt},
        {u"not 5", 0, varShortInt},
        {u"! 0", 1, varShortInt},
        {u"'10' < '9'", 0, varShortInt},
        {u"10 < 9", 0, varShortInt},
        {u"'abc' = 'ABC'", 0, varShortInt},
        {u"'a2' < 'a10'", 1, varShortInt},
        {u"1 != 2", 1, varShortInt},
        {u"1 <> 2", 1, varShortInt},
        {u"1 != 1", 0, varShortInt},
        {u"2 >= 2", 1, varShortInt},
        {u"3 <= 2", 0, varShortInt},
        {u"- -1", 1, varInteger},
        {u"2 + -3", -1, varInteger},
        {u"2 * (-3)", -6, varInteger},
        // A unary operator right after a binary one.
        {u"2 * -3", -6, varInteger},
        {u"2 ^ -1", 0.5, varDouble},
        {u"1 = not 0", 1, varShortInt},
        {u"1 + 2 * -3", -5, varInteger},
        {u"8 / -2 * 2", -8, varDouble},
        {u"2 * -3 + 1", -5, varInteger},
        {u"- not 0", -1, varInteger},
        {u"Round(2.5)", 2, varInt64},
        {u"Round(3.5)", 4, varInt64},
        {u"Trunc(-1.7)", -1, varInt64},
        {u"LogN(2, 8)", 3, varDouble},
        {u"Log10(1000)", 3, varDouble},
        {u"Ln(1)", 0, varDouble},
        {u"Exp(0)", 1, varDouble},
        {u"Cos(0) + Sin(0)", 1, varDouble},
        {u"Power(2, 10)", 1024, varDouble},
        {u"Max(2, 3) - Min(2, 3)", 1, varDouble},
        {u"If(1, 2, 3)", 2, varInteger},
        {u"If(0, 2, 3.5)", 3.5, varDouble},
        {u"1.5E+3", 1500, varDouble},
        {u"2.5E-1", 0.25, varDouble},
        {u"ABS(-2)", 2, varDouble},
        {u"abs(-2)", 2, varDouble},
        {u"Abs(-2)", 2, varDouble},
        {u"2147483647", 2147483647, varInteger},
    };
    for (const TResult& Case : Cases)
        for (bool Optimize : {false, true}) {
            // Folding may change when a part is computed, but neither its value nor its type, so
            // both ways have the same expectation.
            const Variant Value = Evaluate(Case.Text, Optimize);
            // The small tolerance allows for rounding in functions such as LogN.
            EXPECT_NEAR(Value.AsDouble(), Case.Value, 1e-12) << UTF8Encode(Case.Text);
            EXPECT_EQ(VarType(Value), Case.Type) << UTF8Encode(Case.Text);
        }
    EXPECT_EQ(VarToStr(Evaluate(u"'a' + \"b\"")), u"ab");
    EXPECT_EQ(VarType(Evaluate(u"not ''")), varBoolean);
    EXPECT_TRUE(Evaluate(u"not ''").AsBoolean());
}

TEST(ZOLMathExpressions, EvaluateOnlyTheArgumentsTheyNeed)
{
    // Folding is off because it would compute the constant 1 / 0 ahead of time. If then evaluates
    // only the branch it picks, and a zero on the left keeps and from touching its right side.
    EXPECT_EQ(Evaluate(u"If(0, 1 / 0, 5)", false).AsInteger(), 5);
    EXPECT_EQ(Evaluate(u"0 and 1 / 0", false).AsInteger(), 0);
    // A left side other than zero does not settle the result, so the division is reached.
    EXPECT_THROW((void)Evaluate(u"1 and 1 / 0", false), EZeroDivide);
}

// The arithmetic operators compute Real arguments on Doubles; whatever they give or raise must be what
// the variants give for the arguments' values.
TEST(ZOLMathExpressions, ArithmeticIsTheVariants)
{
    // Puts type and value, or exception class and message, into one string, so a result and an
    // error can be compared in the same way.
    const auto Outcome = [](auto ACall) -> std::string {
        try {
            const Variant Value = ACall();
            return UTF8Encode(VarTypeAsText(VarType(Value)) + u" " + VarToStr(Value));
        } catch (const Exception& E) {
            return UTF8Encode(E.ClassName() + u": " + E.Message());
        }
    };
    // Anything other than plus, minus or times ends up as a division, so callers must pass one of
    // the four operators.
    const auto ByVariants = [](UnicodeStringView AOperator, const Variant& A, const Variant& B) {
        return AOperator == u"+" ? A + B : AOperator == u"-" ? A - B : AOperator == u"*" ? A * B : A / B;
    };
    // Besides plain arithmetic these reach the borders: sums beyond the Integer range, a product
    // of two Exp(700) beyond the Double range, zero divided by zero, strings that hold numbers or
    // letters, and comparison results used as numbers.
    const UnicodeString Texts[] = {
        u"1.5 * 2 + 3 / 4 - 2 ^ 2 + Sin(1) * Max(2, 3.5) - Cos(1) / Min(0.5, 1)",
        u"(1 + 2 * 3) * (2.5 - 10 / 4) - 7 * (1 + 1) + Abs(-3) * 2",
        u"2147483647 + 1 - 2147483647 * 2 - -2147483647 - 1 + Round(2.5) * 3",
        u"Exp(700) * Exp(700) + Max(1E308, 1) * 10 - Sin(0) / Sin(0) + 1 / Min(0, 1)",
        u"'10' + Sin(0) - '2.5' * Max(1, 2) + Cos(0) / '4' - ('a' + 'b')",
        u"(1 < 2) + Sin(0.5) * (3 <> 3) - If(1, 2.5, 3) / If(0, 1, 4)",
    };
    for (const UnicodeString& Text : Texts) {
        // Left unfolded, so the operator nodes over constants are still in the tree to be checked.
        const std::unique_ptr<TZOLExpression> Expression(
            TZOLMathExpressionFactory::Instance()->Compile(Text, false));
        // Walks the tree with a list of open nodes. Each operator is checked by itself, so an
        // error in one part does not hide the others.
        std::vector<const TZOLExpressionElement*> Pending{Expression->Root()};
        while (!Pending.empty()) {
            const auto* Node = dynamic_cast<const TZOLExpressionElementFunction*>(Pending.back());
            Pending.pop_back();
            // Elements that are not function calls have no operator to check and no parameters to
            // follow.
            if (!Node) continue;
            const UnicodeString& Name = Node->Info()->Name;
            const TZOLExpressionElements& Params = Node->Params();
            // The count of two leaves out the unary minus, which has the same name.
            if (Params.Count() == 2 && (Name == u"+" || Name == u"-" || Name == u"*" || Name == u"/")) {
                const std::string Expected = Outcome([&] {
                    // The left side is evaluated in a statement of its own because C++ does not
                    // fix the order of function arguments. If both sides raise, the expected error
                    // is the left one's.
                    const Variant A = Params.Evaluate(0, nullptr);
                    return ByVariants(Name, A, Params.Evaluate(1, nullptr));
                });
                EXPECT_EQ(Outcome([&] { return Node->Evaluate(nullptr); }), Expected)
                    << UTF8Encode(Text) << ": " << UTF8Encode(Name);
            }
            for (Integer I = 0; I < Params.Count(); ++I)
                Pending.push_back(Params.Items(I));
        }
    }
}

TEST(ZOLMathExpressions, DrawRandomNumbersEveryTime)
{
    // Compiled with folding on, which must not turn Random into a constant.
    const std::unique_ptr<TZOLExpression> Expression(
        TZOLMathExpressionFactory::Instance()->Compile(u"Random", true));
    // Lies outside the range of the draws and so marks that there is no earlier value yet.
    double Previous = -1;
    bool Changed = false;
    for (int I = 0; I < 20; ++I) {
        const double Value = Expression->Evaluate(nullptr).AsDouble();
        EXPECT_GE(Value, 0);
        EXPECT_LT(Value, 1);
        // Two equal draws in a row are allowed; one difference among the twenty is enough.
        Changed = Changed || (Previous >= 0 && Value != Previous);
        Previous = Value;
    }
    EXPECT_TRUE(Changed);
}

TEST(ZOLMathExpressions, RaiseThePlatformsFloatingPointErrors)
{
    // A logarithm at zero counts as a division by zero, one of a negative number as an invalid
    // operation. LogN(1, 8) divides by the logarithm of 1, which is 0, and 0 ^ -1 is 1 / 0.
    EXPECT_THROW((void)Evaluate(u"Ln(0)"), EZeroDivide);
    EXPECT_THROW((void)Evaluate(u"Ln(-1)"), EInvalidOp);
    EXPECT_THROW((void)Evaluate(u"Exp(1000)"), EOverflow);
    EXPECT_THROW((void)Evaluate(u"0 ^ -1"), EZeroDivide);
    EXPECT_THROW((void)Evaluate(u"LogN(1, 8)"), EZeroDivide);
    EXPECT_THROW((void)Evaluate(u"1 / 0"), EZeroDivide);
    EXPECT_THROW((void)Evaluate(u"'x' * 2"), EVariantTypeCastError);
}

TEST(ZOLMathExpressions, RefuseMalformedNumbers)
{
    // An exponent needs a capital E with a sign and digits right after it, so 1e5 stops at the e
    // and 1E + 1 fails on the token 1E. A number has to start with a digit, and a whole number may
    // not pass 2147483647.
    const std::pair<UnicodeString, std::string> Cases[] = {
        {u"12a", "Syntax Error: unexpected token(Token: \"\", Scan Cursor: \"a\")"},
        {u"1e5", "Syntax Error: unexpected token(Token: \"\", Scan Cursor: \"e5\")"},
        {u"1.2.3", "Syntax Error: unexpected token(Token: \"\", Scan Cursor: \".3\")"},
        {u"1E + 1", "Syntax Error: unexpected token(Token: \"1E\", Scan Cursor: \" + 1\")"},
        {u"1E+", "Syntax Error: unexpected token"},
        {u".5", "Syntax Error: unexpected token(Token: \".\", Scan Cursor: \"5\")"},
        {u"2147483648", "Syntax Error: unexpected token"},
        {u"2 + x", "Syntax Error: unexpected token"},
    };
    for (const auto& [Text, Expected] : Cases)
        EXPECT_EQ(Error(Text), Expected) << UTF8Encode(Text);
}

class TPoint : public TObject
{
    RTL_CLASS_INLINE(TPoint, TObject)
public:
    double A = 0, B = 0, C = 0;
};

// a, b, c read the point's fields; p, q, r give the same values through procedures.
class TPointFactory : public TZOLMathExpressionFactory
{
    RTL_CLASS_INLINE(TPointFactory, TZOLMathExpressionFactory)
public:
    // Both groups read the same three fields, so a text gives the same result after a, b, c are
    // replaced by p, q, r. The procedures are bound to this factory and need it alive while an
    // expression is evaluated.
    void AfterConstruction() override
    {
        inherited::AfterConstruction();
        RegisterVariable(u"a", &TPoint::A, 0);
        RegisterVariable(u"b", &TPoint::B, 0);
        RegisterVariable(u"c", &TPoint::C, 0);
        RegisterVariable(u"p", TZOLExpressionFunctionProc(this, &TPointFactory::GetA), 0);
        RegisterVariable(u"q", TZOLExpressionFunctionProc(this, &TPointFactory::GetB), 0);
        RegisterVariable(u"r", TZOLExpressionFunctionProc(this, &TPointFactory::GetC), 0);
    }

private:
    // Hands the field over as a Variant. The cast is unchecked, so the context must be a TPoint.
    Variant GetA(TObject* AContext, const TZOLExpressionElements&) { return static_cast<TPoint*>(AContext)->A; }
    Variant GetB(TObject* AContext, const TZOLExpressionElements&) { return static_cast<TPoint*>(AContext)->B; }
    Variant GetC(TObject* AContext, const TZOLExpressionElements&) { return static_cast<TPoint*>(AContext)->C; }
};

// Variables bound to fields let the folded tree compute on Doubles: every value, type and error must
// stay what the variants give through procedure variables.
TEST(ZOLMathExpressions, FieldVariablesComputeWhatTheVariantsGive)
{
    const std::unique_ptr<TPointFactory> Factory(TPointFactory::Create());
    // Comparing text also covers NaN, which as a Double would not equal itself.
    const auto Outcome = [](const TZOLExpression& AExpression, TPoint& APoint) -> std::string {
        try {
            const Variant Value = AExpression.Evaluate(&APoint);
            return UTF8Encode(VarTypeAsText(VarType(Value)) + u" " + VarToStr(Value));
        } catch (const Exception& E) {
            return UTF8Encode(E.ClassName() + u": " + E.Message());
        }
    };
    const UnicodeString Texts[] = {
        u"a * 2 + b / 3 - c ^ 2 + Sin(a) * Max(b, c)",
        u"(a + 2 * 3) * (b - 10 / 4) + 2 ^ 8 / 16 - c * (1 + 1)",
        u"If(a > b, Min(a, c), Abs(b - c)) + Cos(c) / (1 + a)",
        u"a / c + 1 - b * b",
        u"(a < b) + (a = c) * 2 + (b >= c) - (a <> b)",
        u"If(a <= c, 2, b) + If(a, 2.5, c) * If(b - 2.5, a, 1)",
        u"a * 'x'",
    };
    const double NaN = std::nan("");
    // The rows aim at edges: in the first a / c is zero divided by zero, in the third a * 2 passes
    // the Double range, the fourth brings NaN into the comparisons, and the last divides a
    // negative number by zero.
    const double Values[][3] = {{0, 2.5, 0}, {1.5, -2, 3}, {1E308, 1E308, 0.5}, {NaN, 1, NaN}, {-1, 0, 0}};
    for (const UnicodeString& Text : Texts) {
        // The same text with the variables (single letters) renamed.
        UnicodeString ByProcedures = Text;
        // For the first character I - 1 wraps round to the largest size_t, which the length test
        // rejects, so the start of the text counts as having no letter before it.
        const auto IsLetter = [&](size_t I) { return I < Text.size() && std::isalpha(int(Text[I])); };
        // Only letters standing alone are renamed: the a in Sin(a) becomes p, while the a in Max
        // has neighbours and stays.
        for (size_t I = 0; I < Text.size(); ++I)
            if (!IsLetter(I - 1) && !IsLetter(I + 1) && Text[I] >= u'a' && Text[I] <= u'c')
                ByProcedures[I] = Char(u'p' + (Text[I] - u'a'));
        // Both are compiled with folding, so the way the variables are read is the only difference
        // between the two trees.
        const std::unique_ptr<TZOLExpression> Fields(Factory->Compile(Text, true));
        const std::unique_ptr<TZOLExpression> Procedures(Factory->Compile(ByProcedures, true));
        for (const auto& Value : Values) {
            TPoint Point;
            Point.A = Value[0];
            Point.B = Value[1];
            Point.C = Value[2];
            EXPECT_EQ(Outcome(*Fields, Point), Outcome(*Procedures, Point))
                << UTF8Encode(Text) << " at " << Value[0] << ", " << Value[1] << ", " << Value[2];
        }
    }
    // A variable bound to a field has nothing to read without a context, so a null one raises an
    // error that names the variable.
    const std::unique_ptr<TZOLExpression> Unbound(Factory->Compile(u"a + 1", true));
    EXPECT_EQ(MessageOf([&] { (void)Unbound->Evaluate(nullptr); }), "The \"a\" variable needs a context");
}

TEST(ZOLMathExpressionFactory, SharesOneInstanceBetweenThreads)
{
    // Each thread writes a slot of its own, so the array needs no lock.
    TZOLMathExpressionFactory* Seen[4] = {};
    std::thread Threads[4];
    for (int I = 0; I < 4; ++I)
        Threads[I] = std::thread([&Seen, I] { Seen[I] = TZOLMathExpressionFactory::Instance(); });
    // Joining makes the writes of the threads visible here; the slots may not be read before that.
    for (std::thread& Thread : Threads)
        Thread.join();
    for (TZOLMathExpressionFactory* Factory : Seen)
        EXPECT_EQ(Factory, TZOLMathExpressionFactory::Instance());
}

} // namespace
