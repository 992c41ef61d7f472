#pragma once

// Expression trees: every expression of a compiled script is a binary tree of nodes that evaluates
// itself on demand, nothing cached. The compiler hands operands and operators over in source order;
// AddOperator places each operator by its priority (lower binds tighter, equal associates to the left),
// so the finished tree reflects precedence and brackets. Finalize removes the scaffolding root, types
// every node and reports the first node whose operator its operands do not allow.
//
// Priorities: prefix operators 1, multiplicative 2, additive 3, comparisons, "in" and "is" 4, ")" 5,
// "(" 6, the scaffolding root 7.
//
// Intermediate code may come stored in a skin: an unknown operator text, an unmatched or empty bracket,
// an operator without its operands or a tree deeper than the engine's limit raises
// ERaraVozavaRunTimeError at the expression's position.

#include "Script.Designators.h"

class TfsScript;

enum class TfsOperatorType : uint8_t
{
    opNone,
    opGreat,
    opLess,
    opLessEq,
    opGreatEq,
    opNonEq,
    opEq,
    opPlus,
    opMinus,
    opOr,
    opXor,
    opMul,
    opDivFloat,
    opDivInt,
    opMod,
    opAnd,
    opShl,
    opShr,
    opLeftBracket,
    opRightBracket,
    opNot,
    opUnMinus,
    opIn,
    opIs
};

// Frees its children.
class TfsExpressionNode : public TfsCustomVariable
{
    RTL_CLASS(TfsExpressionNode, TfsCustomVariable)
public:
    TfsExpressionNode();
    ~TfsExpressionNode() override;

    [[nodiscard]] virtual Integer Priority() const = 0;
    // The value as a 32-bit integer, computed without variants, when GetValue would give a varInteger
    // of it; else false. A node that can answer false has evaluated nothing but constants and plain
    // variables, so the caller may then ask GetValue.
    [[nodiscard]] virtual bool TryInteger(Integer& AValue)
    {
        (void)AValue;
        return false;
    }
    // TryInteger, without a call for a node that reads a value in place.
    [[nodiscard]] bool IntegerValue(Integer& AValue)
    {
        if (!FInPlace) return TryInteger(AValue);
        if (VarType(*FInPlace) != varInteger) return false;
        AValue = FInPlace->AsInteger();
        return true;
    }
    // The value that the node's value is, read in place, or nil.
    [[nodiscard]] const Variant* InPlace() const { return FInPlace; }
    // Into the first free child slot; a node with two children ignores a third.
    void AddNode(TfsExpressionNode* ANode);
    void RemoveNode(TfsExpressionNode* ANode);

    TfsExpressionNode* FLeft = nullptr;
    TfsExpressionNode* FRight = nullptr;
    TfsExpressionNode* FParent = nullptr;

protected:
    // The value that the node's value is, read in place (a constant, a plain variable), else nil.
    const Variant* FInPlace = nullptr;
};

// A constant; its type comes from the value's kind.
class TfsOperandNode : public TfsExpressionNode
{
    RTL_CLASS(TfsOperandNode, TfsExpressionNode)
public:
    explicit TfsOperandNode(const Variant& AValue);
    [[nodiscard]] Integer Priority() const override { return 0; }
    [[nodiscard]] bool TryInteger(Integer& AValue) override;
};

class TfsOperatorNode : public TfsExpressionNode
{
    RTL_CLASS(TfsOperatorNode, TfsExpressionNode)
public:
    [[nodiscard]] Integer Priority() const override;
    [[nodiscard]] bool IsPrefix() const;
    [[nodiscard]] bool IsBracket() const;

    // Both operands as integers (TryInteger).
    [[nodiscard]] bool TryIntegers(Integer& ALeft, Integer& ARight) const
    {
        return FLeft->IntegerValue(ALeft) && FRight->IntegerValue(ARight);
    }

    // Both operands are statically Boolean: "and" and "or" short-circuit.
    bool FOptimizeBool = false;
    TfsOperatorType FOp;

protected:
    explicit TfsOperatorNode(TfsOperatorType AOp);
    [[nodiscard]] Variant Left() const { return ValueOf(FLeft); }
    [[nodiscard]] Variant Right() const { return ValueOf(FRight); }

private:
    [[nodiscard]] static Variant ValueOf(TfsExpressionNode* ANode)
    {
        const Variant* Value = ANode->InPlace();
        return Value ? *Value : ANode->GetValue();
    }
};

class TfsDesignatorNode final : public TfsOperandNode
{
    RTL_CLASS(TfsDesignatorNode, TfsOperandNode)
public:
    // Takes ADesignator over.
    explicit TfsDesignatorNode(TfsDesignator* ADesignator);
    ~TfsDesignatorNode() override;
    [[nodiscard]] Variant GetValue() override { return FHeld ? *FHeld : FVar->GetValue(); }
    [[nodiscard]] bool TryInteger(Integer& AValue) override;
    // The target's value is read in place, without a call.
    [[nodiscard]] bool ReadsInPlace() const { return FHeld; }

    TfsDesignator* FDesignator;
    // The designator's target (TfsDesignator::Target).
    TfsCustomVariable* FVar;

private:
    // The value of a target that reads as the value it holds, else nil.
    const Variant* FHeld = nullptr;
};

class TfsSetNode final : public TfsOperandNode
{
    RTL_CLASS(TfsSetNode, TfsOperandNode)
public:
    // Takes ASetExpression over.
    explicit TfsSetNode(TfsSetExpression* ASetExpression);
    ~TfsSetNode() override;
    [[nodiscard]] Variant GetValue() override { return FSetExpression->GetValue(); }
    [[nodiscard]] bool TryInteger(Integer&) override { return false; }

    TfsSetExpression* FSetExpression;
};

// The operator family: each class fixes its kind and its value operation; members of its own follow.
#define FS_DECLARE_OPERATOR_NODE(TName, ...)                                                                 \
    class TName final : public TfsOperatorNode                                                               \
    {                                                                                                        \
        RTL_CLASS(TName, TfsOperatorNode)                                                                    \
    public:                                                                                                  \
        TName();                                                                                             \
        [[nodiscard]] Variant GetValue() override;                                                           \
        __VA_ARGS__                                                                                          \
    }

// A comparison answers a condition without a Boolean variant.
#define FS_DECLARE_COMPARISON_NODE(TName) FS_DECLARE_OPERATOR_NODE(TName, [[nodiscard]] bool IsTrue() override;)
// Integer arithmetic also answers TryInteger.
#define FS_DECLARE_ARITHMETIC_NODE(TName)                                                                    \
    FS_DECLARE_OPERATOR_NODE(TName, [[nodiscard]] bool TryInteger(Integer& AValue) override;)

// The scaffolding root: its left child's value.
FS_DECLARE_OPERATOR_NODE(TNoneNode);
FS_DECLARE_COMPARISON_NODE(TGreatNode);
FS_DECLARE_COMPARISON_NODE(TLessNode);
FS_DECLARE_COMPARISON_NODE(TLessEqNode);
FS_DECLARE_COMPARISON_NODE(TGreatEqNode);
FS_DECLARE_COMPARISON_NODE(TNonEqNode);
FS_DECLARE_COMPARISON_NODE(TEqNode);
FS_DECLARE_ARITHMETIC_NODE(TPlusNode);
// A string on the left joins both as strings; anything else adds.
FS_DECLARE_ARITHMETIC_NODE(TStrCatNode);
FS_DECLARE_ARITHMETIC_NODE(TMinusNode);
FS_DECLARE_OPERATOR_NODE(TOrNode);
FS_DECLARE_OPERATOR_NODE(TXorNode);
FS_DECLARE_ARITHMETIC_NODE(TMulNode);
FS_DECLARE_OPERATOR_NODE(TDivFloatNode);
FS_DECLARE_ARITHMETIC_NODE(TDivIntNode);
FS_DECLARE_ARITHMETIC_NODE(TModNode);
FS_DECLARE_OPERATOR_NODE(TAndNode);
FS_DECLARE_OPERATOR_NODE(TShlNode);
FS_DECLARE_OPERATOR_NODE(TShrNode);
// Structural: removed from the tree when the bracket closes; never read.
FS_DECLARE_OPERATOR_NODE(TLeftBracketNode);
FS_DECLARE_OPERATOR_NODE(TRightBracketNode);
FS_DECLARE_OPERATOR_NODE(TNotNode);
FS_DECLARE_OPERATOR_NODE(TUnMinusNode);
// A set node on the right tests membership; else the right value is an array of values and ranges
// stored as low, Null, high.
FS_DECLARE_OPERATOR_NODE(TInNode);
// The object on the left is the class on the right or a descendant; nil is no instance.
FS_DECLARE_OPERATOR_NODE(TIsNode);

#undef FS_DECLARE_OPERATOR_NODE
#undef FS_DECLARE_COMPARISON_NODE
#undef FS_DECLARE_ARITHMETIC_NODE

class TfsExpression final : public TfsCustomExpression
{
    RTL_CLASS(TfsExpression, TfsCustomExpression)
public:
    explicit TfsExpression(TfsScript* AScript);
    ~TfsExpression() override;

    // Building, in source order; the nodes take the expression's FSourcePos.
    void AddConst(const Variant& AValue);
    // Takes ADesignator over.
    void AddDesignator(TfsDesignator* ADesignator);
    // Takes ASetExpression over.
    void AddSet(TfsSetExpression* ASetExpression);
    void AddOperand(TfsExpressionNode* ANode);
    void AddOperator(const UnicodeString& AOpText);
    // Ends the building: AErrorPos receives the position of the first node whose operator its operands
    // do not allow, or ''. Writable only as one writable designator.
    void Finalize(UnicodeString& AErrorPos);
    // For the assignment to ADesignator: x := x op e (op + - * /) leaves e with AModificator "+", "-",
    // "*" or "/"; x := e op x (op + *; x no string or Variant) leaves e with "+" or "*"; else " ".
    void Optimize(UnicodeString& AModificator, TfsDesignator* ADesignator);
    // For the assignment to ADesignator, a plain string variable: x := x + e1 + ... + en gives the "+"
    // nodes from the innermost, whose right operands are e1 ... en; else nothing.
    [[nodiscard]] std::vector<TfsExpressionNode*> AppendedJoins(TfsDesignator* ADesignator) const;
    // The item a lone operand stands for (a designator's target for its designator), else nil.
    [[nodiscard]] TfsCustomVariable* SingleItem() const;
    // What reads as the expression does, most directly: SingleItem, else the root when it cannot
    // answer TryInteger, else the expression.
    [[nodiscard]] TfsCustomVariable* ValueItem();

    [[nodiscard]] Variant GetValue() override;
    [[nodiscard]] bool IsTrue() override;
    [[nodiscard]] bool TryInteger(Integer& AValue)
    {
        if (FPairOp != TfsOperatorType::opNone) return PairInteger(AValue);
        return FIntegerRoot && FNode->IntegerValue(AValue);
    }
    void SetValue(const Variant& Value) override;

    // The node where the next item attaches.
    TfsExpressionNode* FCurNode;
    // The root, owned.
    TfsExpressionNode* FNode;
    TfsScript* FScript;
    // The expression's source text: what a macro receives.
    UnicodeString FSource;

private:
    // The root can answer TryInteger: integer arithmetic on constants and variables read in place.
    bool FIntegerRoot = false;
    // The root as integer arithmetic on two values read in place, when it is that: its operator (else
    // opNone) and its operands' values. TryInteger computes it without a call.
    TfsOperatorType FPairOp = TfsOperatorType::opNone;
    // The same for a root that compares two values read in place, which IsTrue compares as integers.
    TfsOperatorType FCompareOp = TfsOperatorType::opNone;
    const Variant* FPairLeft = nullptr;
    const Variant* FPairRight = nullptr;

    // The root's TryInteger, for FPairOp.
    [[nodiscard]] bool PairInteger(Integer& AValue) const
    {
        using enum TfsOperatorType;
        if (VarType(*FPairLeft) != varInteger || VarType(*FPairRight) != varInteger) return false;
        const Int64 X = FPairLeft->AsInteger();
        const Int64 Y = FPairRight->AsInteger();
        Int64 Result;
        switch (FPairOp) {
        case opPlus:
            Result = X + Y;
            break;
        case opMinus:
            Result = X - Y;
            break;
        case opMul:
            Result = X * Y;
            break;
        case opDivInt:
            if (Y == 0) return false;
            Result = X / Y;
            break;
        case opMod:
            if (Y == 0) return false;
            Result = X % Y;
            break;
        default:
            return false;
        }
        if (Result != Integer(Result)) return false;
        AValue = Integer(Result);
        return true;
    }

    void FindIntegerRoot();
    [[noreturn]] void RaiseInvalidCode() const;
    void CheckShape() const;
    [[nodiscard]] TfsTypeRec GetNodeType(TfsExpressionNode* ANode, UnicodeString& AErrorPos);
    void ReplaceRoot(TfsExpressionNode* ANewRoot);
};

// ALeft + ARight as AJoin, a "+" node of either kind, computes it.
[[nodiscard]] Variant fsJoinValues(const TfsExpressionNode* AJoin, const Variant& ALeft, const Variant& ARight);
