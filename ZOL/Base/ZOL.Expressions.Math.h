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
// bitwise, like "or" and "xor". A power with the exponent 2 is the product of the base with itself (the
// exact square, rounded once). Floating-point failures raise the platform's EInvalidOp, EZeroDivide or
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

// How a node computes a procedure of the math factory itself: the value, and for a procedure whose value is
// always a Double (or an error), that Double without a Variant. Empty for any other procedure.
struct TZOLMathOperation
{
    using TEvaluate = Variant (*)(const TZOLExpressionElements& AParams, TObject* AContext);
    using TEvaluateReal = double (*)(const TZOLExpressionElements& AParams, TObject* AContext);
    // For an operation whose value is a Double when its arguments are: the EvaluateReal that AParams
    // allow once folded, or nil.
    using TRealForm = TEvaluateReal (*)(const TZOLExpressionElements& AParams);

    // The arithmetic operations, which a program computes itself.
    enum class TCode : Byte
    {
        None,
        Add,
        Subtract,
        Multiply,
        Divide
    };

    TEvaluate Evaluate = nullptr;
    TEvaluateReal EvaluateReal = nullptr;
    TRealForm RealForm = nullptr;
    TCode Code = TCode::None;

    explicit operator bool() const noexcept { return Evaluate != nullptr; }
};

// A tree of Double arithmetic flattened into postfix steps, which its root runs instead of calling down
// through the nodes: numbers, fields of the context, other Real nodes and the four operations. It gives
// what the nodes give, and raises what they raise.
class TZOLMathProgram
{
public:
    // Flattens the tree below ARoot, a node that computes on Doubles; false (and an empty program) when
    // it holds anything else or needs too deep a stack.
    bool Build(const TZOLExpressionElement& ARoot);
    void Clear() noexcept { FSteps.clear(); }
    [[nodiscard]] bool IsEmpty() const noexcept { return FSteps.empty(); }
    [[nodiscard]] double Run(TObject* AContext) const;

private:
    static constexpr Integer MaxStack = 32;

    // A value pushed, or an operation: between the two values on top (Stack), or between the value on
    // top and a number or a field (the right operand).
    enum class TOp : Byte
    {
        Number,
        Field,
        Node,
        Stack,
        WithNumber,
        WithField
    };
    struct TStep
    {
        TOp Op;
        TZOLMathOperation::TCode Code = TZOLMathOperation::TCode::None;
        union {
            double Number;
            const TZOLExpressionFunctionInfo* Field;
            const TZOLExpressionElement* Node;
        };
    };

    bool Add(const TZOLExpressionElement& AElement);
    // The step that pushes AElement when it is a number or a field (Op Number or Field), else Node.
    [[nodiscard]] static TStep ValueStep(const TZOLExpressionElement& AElement);
    bool Push(TStep AStep);

    std::vector<TStep> FSteps;
    Integer FDepth = 0;
};

// The nodes the math compiler makes. A node whose info is a procedure of the math factory computes it
// without calling the procedure: constant arguments are read in place, and arithmetic between Real
// arguments runs on Doubles. Any other node calls its procedure. The result, its type and every error are
// the procedure's.
template <class TNode> class TZOLMathElement : public TNode
{
public:
    explicit TZOLMathElement(TZOLExpressionFunctionInfo* AInfo);

    void SetInfo(TZOLExpressionFunctionInfo* AInfo) override;
    // Folds, then computes on Doubles where the folded arguments allow it.
    void Optimize() override;
    [[nodiscard]] Variant Evaluate(TObject* AContext) const override
    {
        if (FSlot) return this->Info()->ReadSlot(AContext);
        if (FFormed) return EvaluateReal(AContext);
        return FOperation ? FOperation.Evaluate(this->Params(), AContext) : TNode::Evaluate(AContext);
    }
    [[nodiscard]] double EvaluateReal(TObject* AContext) const override
    {
        if (!FProgram.IsEmpty()) return FProgram.Run(AContext);
        if (FOperation.EvaluateReal) return FOperation.EvaluateReal(this->Params(), AContext);
        if (FSlot) return this->Info()->ReadRealSlot(AContext);
        return TNode::EvaluateReal(AContext);
    }

    [[nodiscard]] const TZOLMathOperation& Operation() const noexcept { return FOperation; }
    // The flattened tree, which a parent that flattens this one takes over.
    void DropProgram() noexcept { FProgram.Clear(); }

private:
    void TakeOperation(const TZOLExpressionFunctionInfo* AInfo);

    TZOLMathOperation FOperation;
    TZOLMathProgram FProgram;
    bool FSlot = false;
    // Computes on Doubles since folding (its RealForm).
    bool FFormed = false;
};

class TZOLMathFunctionElement : public TZOLMathElement<TZOLExpressionElementFunction>
{
    RTL_CLASS(TZOLMathFunctionElement, TZOLExpressionElementFunction)
public:
    using TZOLMathElement::TZOLMathElement;
};

class TZOLMathOperatorElement : public TZOLMathElement<TZOLExpressionElementOperator>
{
    RTL_CLASS(TZOLMathOperatorElement, TZOLExpressionElementOperator)
public:
    using TZOLMathElement::TZOLMathElement;
};

// Makes its nodes of TZOLMathFunctionElement and TZOLMathOperatorElement.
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
    // How a node computes the procedure of AInfo, when it is one that this class registers.
    [[nodiscard]] static TZOLMathOperation OperationOf(const TZOLExpressionFunctionInfo& AInfo);

private:
    struct TRegistration;
    static const TRegistration Registrations[];

    // A procedure is its operation.
    template <TZOLMathOperation::TEvaluate E>
    Variant Call(TObject* AContext, const TZOLExpressionElements& AParams) const
    {
        return E(AParams, AContext);
    }
    template <TZOLMathOperation::TEvaluate E, TZOLMathOperation::TEvaluateReal R = nullptr,
              TZOLMathOperation::TRealForm F = nullptr,
              TZOLMathOperation::TCode C = TZOLMathOperation::TCode::None>
    static constexpr TRegistration Entry(UnicodeStringView AName, Integer AParamCount, bool AFold,
                                         Integer APriority);
    // A function or operator whose value is always a Double.
    template <TZOLMathOperation::TEvaluateReal R>
    static constexpr TRegistration RealEntry(UnicodeStringView AName, Integer AParamCount, Integer APriority);
};

template <class TNode>
TZOLMathElement<TNode>::TZOLMathElement(TZOLExpressionFunctionInfo* AInfo) : TNode(AInfo)
{
    TakeOperation(AInfo);
}

template <class TNode> void TZOLMathElement<TNode>::SetInfo(TZOLExpressionFunctionInfo* AInfo)
{
    TNode::SetInfo(AInfo);
    TakeOperation(AInfo);
}

template <class TNode> void TZOLMathElement<TNode>::TakeOperation(const TZOLExpressionFunctionInfo* AInfo)
{
    // The base refuses a nil info before this runs.
    FOperation = AInfo ? TZOLMathExpressionFactory::OperationOf(*AInfo) : TZOLMathOperation{};
    FSlot = AInfo && AInfo->Slot;
    FFormed = false;
    FProgram.Clear();
    this->FIsReal = FOperation.EvaluateReal != nullptr || FSlot;
}

template <class TNode> void TZOLMathElement<TNode>::Optimize()
{
    TNode::Optimize();
    if (!FOperation.RealForm || FOperation.EvaluateReal) return;
    FOperation.EvaluateReal = FOperation.RealForm(this->Params());
    FFormed = FOperation.EvaluateReal != nullptr;
    this->FIsReal = FFormed;
    if (!FFormed || FOperation.Code == TZOLMathOperation::TCode::None || !FProgram.Build(*this)) return;
    for (Integer I = 0; I < this->Params().Count(); ++I) {
        TZOLExpressionElement* Child = this->Params().Items(I);
        if (auto* Function = dynamic_cast<TZOLMathFunctionElement*>(Child)) Function->DropProgram();
        if (auto* Operator = dynamic_cast<TZOLMathOperatorElement*>(Child)) Operator->DropProgram();
    }
}
