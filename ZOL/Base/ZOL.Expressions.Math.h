#pragma once

// The math expression language: arithmetic, comparison and logic over Variants with a small set of
// mathematical functions.
//
//   numbers      12, 1.5, 1.5E+3 (no sign, no leading ".", a capital E); integers fit 32 bits
//   strings      'text' or "text", without escapes
//   operators    by priority: * / ^ div mod (10); unary -, binary - + and the comparisons
//                > >= < <= <> != = (9); not ! (8); and (7); or xor (6). Binary operators group from the
//                left (2 ^ 3 ^ 2 is 64), so comparisons chain with + and - from left to right. A unary
//                operator right after another operator takes the next operand only: 2 * -3 + 1 is -5.
//   functions    Abs Cos Exp If Ln Log10 LogN Max Min Power Random Round Sin Trunc, names in any case
//
// Comparisons give the ShortInt 1 or 0; two strings, or a string and another value, compare as strings in
// logical order with case respected. "and" skips its second operand when the first is 0 and is otherwise
// bitwise, like "or" and "xor". Floating-point failures raise the platform's EInvalidOp, EZeroDivide or
// EOverflow, and variant failures their variant errors, out of Evaluate.

#include "ZOL.Expressions.Compiler.h"
#include "ZOL.Expressions.Factory.h"

// Sets of variant relations, for the operators and functions that test one.
using TZOLRelations = Byte;
inline constexpr TZOLRelations RelEqual = 1 << Byte(TVariantRelationship::vrEqual);
inline constexpr TZOLRelations RelLess = 1 << Byte(TVariantRelationship::vrLessThan);
inline constexpr TZOLRelations RelGreater = 1 << Byte(TVariantRelationship::vrGreaterThan);
inline constexpr TZOLRelations RelNotEqual = 1 << Byte(TVariantRelationship::vrNotEqual);

[[nodiscard]] constexpr bool zoRelationIn(TVariantRelationship ARelation, TZOLRelations ARelations)
{
    return (ARelations & (1 << Byte(ARelation))) != 0;
}

class TZOLMathExpressionCompiler : public TZOLExpressionCompiler
{
    RTL_CLASS(TZOLMathExpressionCompiler, TZOLExpressionCompiler)
public:
    TZOLMathExpressionCompiler(TZOLCustomExpressionFactory* AFactory, UnicodeStringView ADelimiters,
                               UnicodeStringView AQuotes, UnicodeStringView ASpaces);

protected:
    // Numbers, operators by the longest registered name (binary right after an operand, else unary), and
    // words that name functions or operators.
    bool ParseToken(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken) override;

private:
    bool ParseNumber(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken) const;
    bool ParseOperator(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken) const;

    // The first characters of the operator names; no name is longer than FLongestOperator.
    UnicodeString FOperatorStarts;
    Integer FLongestOperator = 0;
};

class TZOLMathExpressionFactory : public TZOLCustomExpressionFactory
{
    RTL_CLASS(TZOLMathExpressionFactory, TZOLCustomExpressionFactory)
public:
    using TProc = Variant (TZOLMathExpressionFactory::*)(TObject* AContext,
                                                         const TZOLExpressionElements& AParams) const;

    TZOLMathExpressionFactory() = default;

    // Registers the functions, then the operators.
    void AfterConstruction() override;
    [[nodiscard]] TZOLExpressionCompiler* CreateCompiler() override;

    // The instance shared by the whole program, created on first use and freed at exit.
    [[nodiscard]] static TZOLMathExpressionFactory* Instance();

    // How the comparison operators relate two values: as variants unless one is a string, then both as
    // strings in logical order, case respected.
    [[nodiscard]] static TVariantRelationship Compare(const Variant& A, const Variant& B);

private:
    template <double (*F)(double)>
    Variant Real(TObject* AContext, const TZOLExpressionElements& AParams) const;
    template <double (*F)(double, double)>
    Variant Real2(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoIf(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoLogN(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoRandom(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoRound(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoTrunc(TObject* AContext, const TZOLExpressionElements& AParams) const;

    Variant DoMultiply(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoDivide(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoIntDivide(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoModulus(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoNegate(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoSubtract(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoAdd(TObject* AContext, const TZOLExpressionElements& AParams) const;
    template <TZOLRelations ARelations>
    Variant Relation(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoNot(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoAnd(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoOr(TObject* AContext, const TZOLExpressionElements& AParams) const;
    Variant DoXor(TObject* AContext, const TZOLExpressionElements& AParams) const;
};
