/*
 * Builds an expression tree from operands and operators added in source order, types it, then
 * evaluates it from the root down. While building, FNode is a placeholder above the tree and
 * FCurNode marks where the next token attaches; AddOperator climbs from there by priority.
 * Finalize must follow the last addition: it drops the placeholder, checks the shape, types the
 * nodes and records shortcuts for integer operands. Optimize may then rewrite the root for an
 * assignment. GetValue and IsTrue try the integer shortcuts first and otherwise let the nodes
 * compute with Variants.
 */
#include "Script.Expressions.h"

#include "Script.Classes.h"
#include "Script.Engine.h"
#include "Script.Errors.h"

#include <algorithm>
#include <array>
#include <vector>

RTL_DEFINE_CLASS(TfsExpressionNode);
RTL_DEFINE_CLASS(TfsOperandNode);
RTL_DEFINE_CLASS(TfsOperatorNode);
RTL_DEFINE_CLASS(TfsDesignatorNode);
RTL_DEFINE_CLASS(TfsSetNode);
RTL_DEFINE_CLASS(TfsExpression);

using enum TfsVarType;
using enum TfsOperatorType;

// ---- Nodes ----

TfsExpressionNode::TfsExpressionNode() : TfsCustomVariable(UnicodeString(), fvtInt64, UnicodeString()) {}

TfsExpressionNode::~TfsExpressionNode()
{
    // Deep trees are freed without recursion.
    std::vector<TfsExpressionNode*> Pending;
    for (TfsExpressionNode* Child : {FLeft, FRight})
        if (Child) Pending.push_back(Child);
    FLeft = FRight = nullptr;
    while (!Pending.empty()) {
        TfsExpressionNode* Node = Pending.back();
        Pending.pop_back();
        for (TfsExpressionNode* Child : {Node->FLeft, Node->FRight})
            if (Child) Pending.push_back(Child);
        // The children are already queued, so the links are cut before the delete; the destructor
        // of Node then finds nothing to free and the call depth stays at one.
        Node->FLeft = Node->FRight = nullptr;
        delete Node;
    }
}

// Fills the left slot first, then the right. With both slots taken the node is not attached and
// still belongs to the caller, which is why AddOperand tests the slots beforehand.
void TfsExpressionNode::AddNode(TfsExpressionNode* ANode)
{
    if (!FLeft)
        FLeft = ANode;
    else if (!FRight)
        FRight = ANode;
    else
        return;
    if (ANode) ANode->FParent = this;
}

// Detaches without deleting, and leaves the FParent of ANode as it was. A following AddNode fills
// the vacated slot, so replacing a right child keeps it on the right as long as the left one is
// present.
void TfsExpressionNode::RemoveNode(TfsExpressionNode* ANode)
{
    if (FLeft == ANode)
        FLeft = nullptr;
    else if (FRight == ANode)
        FRight = nullptr;
}

namespace {

[[nodiscard]] TfsVarType TypeOfValue(const Variant& AValue)
{
    switch (VarType(AValue)) {
    case varBoolean:
        return fvtBool;
    case varSingle:
    case varDouble:
    case varCurrency:
        return fvtFloat;
    case varInt64:
        return fvtInt64;
    case varOleStr:
    case varString:
    case varUString:
        return fvtString;
    // Whatever is not listed above counts as fvtInt, Null and arrays included.
    default:
        return fvtInt;
    }
}

} // namespace

TfsOperandNode::TfsOperandNode(const Variant& AValue)
{
    StoreValue(AValue);
    FTyp = TypeOfValue(AValue);
    // A constant can be read through this pointer without a virtual call; FindIntegerRoot picks it
    // up for the pair shortcuts.
    FInPlace = &FValue;
}

bool TfsOperandNode::TryInteger(Integer& AValue)
{
    if (VarType(FValue) != varInteger) return false;
    AValue = FValue.AsInteger();
    return true;
}

TfsOperatorNode::TfsOperatorNode(TfsOperatorType AOp) : FOp(AOp) {}

// A smaller number binds tighter. The open bracket (6) and the placeholder root (7) rank above
// each binary operator (2 to 4), so the climb in AddOperator stops at them at the latest.
Integer TfsOperatorNode::Priority() const
{
    switch (FOp) {
    case opNot:
    case opUnMinus:
        return 1;
    case opMul:
    case opDivFloat:
    case opDivInt:
    case opMod:
    case opAnd:
    case opShl:
    case opShr:
        return 2;
    case opPlus:
    case opMinus:
    case opOr:
    case opXor:
        return 3;
    case opGreat:
    case opLess:
    case opLessEq:
    case opGreatEq:
    case opNonEq:
    case opEq:
    case opIn:
    case opIs:
        return 4;
    case opRightBracket:
        return 5;
    case opLeftBracket:
        return 6;
    case opNone:
        return 7;
    }
    return 0;
}

bool TfsOperatorNode::IsPrefix() const
{
    return FOp == opNot || FOp == opUnMinus;
}

bool TfsOperatorNode::IsBracket() const
{
    return FOp == opLeftBracket || FOp == opRightBracket;
}

// Takes ownership of the designator. FHeld is set for exactly these two classes, not for their
// descendants; without it TryInteger answers false and the value is fetched the general way.
TfsDesignatorNode::TfsDesignatorNode(TfsDesignator* ADesignator)
    : TfsOperandNode(Variant(0)), FDesignator(ADesignator)
{
    FTyp = ADesignator->FTyp;
    FTypeName = ADesignator->FTypeName;
    FVar = ADesignator->Target();
    const TClass Class = FVar->ClassType();
    if (Class == TfsVariable::StaticClass() || Class == TfsParamItem::StaticClass()) FHeld = &FVar->FValue;
    FInPlace = FHeld;
}

bool TfsDesignatorNode::TryInteger(Integer& AValue)
{
    // The type is tested at each read, because a variable may hold an integer now and something
    // else on the next evaluation.
    if (!FHeld || VarType(*FHeld) != varInteger) return false;
    AValue = FHeld->AsInteger();
    return true;
}

TfsDesignatorNode::~TfsDesignatorNode()
{
    delete FDesignator;
}

TfsSetNode::TfsSetNode(TfsSetExpression* ASetExpression)
    : TfsOperandNode(Variant(0)), FSetExpression(ASetExpression)
{
    FTyp = fvtVariant;
    // The base constructor pointed FInPlace at the dummy 0. Left there, it would let
    // FindIntegerRoot take that 0 for the value of the set.
    FInPlace = nullptr;
}

TfsSetNode::~TfsSetNode()
{
    delete FSetExpression;
}

// ---- Operator values ----

namespace {

[[nodiscard]] bool IsWideInteger(const Variant& AValue)
{
    return VarType(AValue) == varInt64 || VarType(AValue) == varUInt64;
}

// A bitwise result keeps 32 bits unless an operand had 64.
[[nodiscard]] Variant IntegerResult(Int64 AValue, const Variant& A, const Variant& B)
{
    if (IsWideInteger(A) || IsWideInteger(B)) return Variant(AValue);
    return Variant(Integer(AValue));
}

// and, or, xor: logical on Booleans, bitwise on integers; Null gives Null.
[[nodiscard]] Variant Logical(TfsOperatorType AOp, const Variant& A, const Variant& B)
{
    if (VarIsNull(A) || VarIsNull(B)) return Null();
    // One Boolean operand is enough to make the operation logical; the other one is then
    // converted. Xor on Booleans is plain inequality.
    if (VarType(A) == varBoolean || VarType(B) == varBoolean) {
        const bool X = A.AsBoolean(), Y = B.AsBoolean();
        return Variant(AOp == opAnd ? X && Y : AOp == opOr ? X || Y : X != Y);
    }
    const Int64 X = A.AsInt64(), Y = B.AsInt64();
    return IntegerResult(AOp == opAnd ? X & Y : AOp == opOr ? X | Y : X ^ Y, A, B);
}

// The left operand alone decides the width, and the count is masked to it: 1 shl 33 on 32 bits
// shifts by 33 and 31 = 1 and gives 2. The shift runs on unsigned values, so shr fills with zeros:
// -1 shr 1 gives 2147483647.
[[nodiscard]] Variant Shift(bool ALeft, const Variant& A, const Variant& B)
{
    if (VarIsNull(A) || VarIsNull(B)) return Null();
    const Int64 Count = B.AsInt64();
    if (IsWideInteger(A)) {
        const UInt64 X = UInt64(A.AsInt64());
        return Variant(Int64(ALeft ? X << (Count & 63) : X >> (Count & 63)));
    }
    const Cardinal X = Cardinal(A.AsInteger());
    return Variant(Integer(ALeft ? X << (Count & 31) : X >> (Count & 31)));
}

// ALess picks the direction and AOrEqual also admits equality. A relation that is neither less,
// equal nor greater makes the result false in both directions.
[[nodiscard]] bool Compare(const Variant& A, const Variant& B, bool ALess, bool AOrEqual)
{
    using enum TVariantRelationship;
    const TVariantRelationship Relation = VarCompareValue(A, B);
    return (AOrEqual && Relation == vrEqual) || Relation == (ALess ? vrLessThan : vrGreaterThan);
}

// Strings built by operators stay within the engine's string limit.
[[nodiscard]] Variant Checked(Variant AValue)
{
    const TVarType Type = VarType(AValue);
    // The size itself is not needed here. The type test comes first so that plain numbers skip
    // both calls.
    if ((Type == varOleStr || Type >= varString) && VarIsStr(AValue)) (void)TfsRunBudget::SizeOf(AValue);
    return AValue;
}

} // namespace

namespace {

// The variant operators give a varInteger for a result within 32 bits.
[[nodiscard]] bool Fits(Int64 AResult, Integer& AValue)
{
    // The value must survive the cast to 32 bits: 2147483648 comes back as -2147483648, differs,
    // and is refused with AValue left untouched.
    if (AResult != Integer(AResult)) return false;
    AValue = Integer(AResult);
    return true;
}

[[nodiscard]] bool AreIntegers(const Variant& A, const Variant& B)
{
    return VarType(A) == varInteger && VarType(B) == varInteger;
}

// Arithmetic on two varIntegers as the variant operators give it.
[[nodiscard]] Variant ArithmeticResult(Int64 AResult)
{
    // A result past 32 bits widens instead of wrapping: 2147483647 + 1 becomes the Int64
    // 2147483648.
    if (Integer Value; Fits(AResult, Value)) return Variant(Value);
    return Variant(AResult);
}

} // namespace

#define FS_DEFINE_OPERATOR_NODE(TName, Op)                                                                   \
    RTL_DEFINE_CLASS(TName);                                                                                 \
    TName::TName() : TfsOperatorNode(Op) {}

// TPlusNode and TStrCatNode share opPlus, so priority and typing treat them alike. Code that has
// to tell them apart, such as fsJoinValues and Optimize, must test the class and not FOp.
FS_DEFINE_OPERATOR_NODE(TNoneNode, opNone)
FS_DEFINE_OPERATOR_NODE(TGreatNode, opGreat)
FS_DEFINE_OPERATOR_NODE(TLessNode, opLess)
FS_DEFINE_OPERATOR_NODE(TLessEqNode, opLessEq)
FS_DEFINE_OPERATOR_NODE(TGreatEqNode, opGreatEq)
FS_DEFINE_OPERATOR_NODE(TNonEqNode, opNonEq)
FS_DEFINE_OPERATOR_NODE(TEqNode, opEq)
FS_DEFINE_OPERATOR_NODE(TPlusNode, opPlus)
FS_DEFINE_OPERATOR_NODE(TStrCatNode, opPlus)
FS_DEFINE_OPERATOR_NODE(TMinusNode, opMinus)
FS_DEFINE_OPERATOR_NODE(TOrNode, opOr)
FS_DEFINE_OPERATOR_NODE(TXorNode, opXor)
FS_DEFINE_OPERATOR_NODE(TMulNode, opMul)
FS_DEFINE_OPERATOR_NODE(TDivFloatNode, opDivFloat)
FS_DEFINE_OPERATOR_NODE(TDivIntNode, opDivInt)
FS_DEFINE_OPERATOR_NODE(TModNode, opMod)
FS_DEFINE_OPERATOR_NODE(TAndNode, opAnd)
FS_DEFINE_OPERATOR_NODE(TShlNode, opShl)
FS_DEFINE_OPERATOR_NODE(TShrNode, opShr)
FS_DEFINE_OPERATOR_NODE(TLeftBracketNode, opLeftBracket)
FS_DEFINE_OPERATOR_NODE(TRightBracketNode, opRightBracket)
FS_DEFINE_OPERATOR_NODE(TNotNode, opNot)
FS_DEFINE_OPERATOR_NODE(TUnMinusNode, opUnMinus)
FS_DEFINE_OPERATOR_NODE(TInNode, opIn)
FS_DEFINE_OPERATOR_NODE(TIsNode, opIs)

#undef FS_DEFINE_OPERATOR_NODE

Variant TNoneNode::GetValue()
{
    return Left();
}

// The comparison itself lives in IsTrue, so a condition can ask for a bool without a Variant being
// made; GetValue merely wraps the answer.
#define FS_DEFINE_COMPARISON_VALUE(TName)                                                                    \
    Variant TName::GetValue()                                                                                \
    {                                                                                                        \
        return Variant(IsTrue());                                                                            \
    }

FS_DEFINE_COMPARISON_VALUE(TGreatNode)
FS_DEFINE_COMPARISON_VALUE(TLessNode)
FS_DEFINE_COMPARISON_VALUE(TLessEqNode)
FS_DEFINE_COMPARISON_VALUE(TGreatEqNode)
FS_DEFINE_COMPARISON_VALUE(TNonEqNode)
FS_DEFINE_COMPARISON_VALUE(TEqNode)

#undef FS_DEFINE_COMPARISON_VALUE

bool TGreatNode::IsTrue()
{
    // The integer attempt comes first and can fail after reading one side. The TryInteger
    // overrides here just read held values and do arithmetic, so evaluating the operands again
    // below repeats no script call.
    if (Integer X, Y; TryIntegers(X, Y)) return X > Y;
    // The left operand gets a statement of its own because C++ does not fix the order in which
    // function arguments are evaluated; written inline, the right side could run first. The other
    // binary operators follow the same pattern.
    const Variant A = Left();
    return Compare(A, Right(), false, false);
}

bool TLessNode::IsTrue()
{
    if (Integer X, Y; TryIntegers(X, Y)) return X < Y;
    const Variant A = Left();
    return Compare(A, Right(), true, false);
}

bool TLessEqNode::IsTrue()
{
    if (Integer X, Y; TryIntegers(X, Y)) return X <= Y;
    const Variant A = Left();
    return Compare(A, Right(), true, true);
}

bool TGreatEqNode::IsTrue()
{
    if (Integer X, Y; TryIntegers(X, Y)) return X >= Y;
    const Variant A = Left();
    return Compare(A, Right(), false, true);
}

bool TNonEqNode::IsTrue()
{
    if (Integer X, Y; TryIntegers(X, Y)) return X != Y;
    const Variant A = Left();
    // Negates the same equality that TEqNode uses, instead of going through Compare, so that <>
    // stays the exact opposite of =.
    return !(A == Right());
}

bool TEqNode::IsTrue()
{
    if (Integer X, Y; TryIntegers(X, Y)) return X == Y;
    const Variant A = Left();
    return A == Right();
}

namespace {

Variant StrCat(const Variant& A, const Variant& B)
{
    // A string on the left turns the right side into text, so 'n=' and 5 give 'n=5'. With anything
    // else on the left the ordinary Variant + decides.
    if (VarIsStr(A)) return Checked(Variant(VarToStr(A) + VarToStr(B)));
    return Checked(A + B);
}

} // namespace

Variant TPlusNode::GetValue()
{
    const Variant A = Left();
    const Variant B = Right();
    // One operand is widened to Int64 before the addition, so the sum cannot overflow before
    // ArithmeticResult picks its width.
    if (AreIntegers(A, B)) return ArithmeticResult(Int64(A.AsInteger()) + B.AsInteger());
    return Checked(A + B);
}

// Must agree with GetValue whenever it answers true. 2000000000 + 2000000000 does not fit 32 bits,
// so it answers false and the caller falls back to GetValue, which returns the Int64 4000000000.
bool TPlusNode::TryInteger(Integer& AValue)
{
    Integer X, Y;
    return TryIntegers(X, Y) && Fits(Int64(X) + Y, AValue);
}

Variant TStrCatNode::GetValue()
{
    const Variant A = Left();
    return StrCat(A, Right());
}

bool TStrCatNode::TryInteger(Integer& AValue)
{
    Integer X, Y;
    return TryIntegers(X, Y) && Fits(Int64(X) + Y, AValue);
}

// Applies the joining rule of AJoin to values that are already computed, without evaluating its
// children. A node other than TStrCatNode is treated as a plain +.
Variant fsJoinValues(const TfsExpressionNode* AJoin, const Variant& ALeft, const Variant& ARight)
{
    return dynamic_cast<const TStrCatNode*>(AJoin) ? StrCat(ALeft, ARight) : Checked(ALeft + ARight);
}

Variant TMinusNode::GetValue()
{
    const Variant A = Left();
    const Variant B = Right();
    if (AreIntegers(A, B)) return ArithmeticResult(Int64(A.AsInteger()) - B.AsInteger());
    return A - B;
}

bool TMinusNode::TryInteger(Integer& AValue)
{
    Integer X, Y;
    return TryIntegers(X, Y) && Fits(Int64(X) - Y, AValue);
}

Variant TOrNode::GetValue()
{
    const Variant A = Left();
    // GetNodeType sets the flag when both sides are typed Boolean. The right side is then
    // evaluated only if the left one is False; without the flag both sides are evaluated.
    if (FOptimizeBool) return A.AsBoolean() ? A : Right();
    return Logical(opOr, A, Right());
}

Variant TXorNode::GetValue()
{
    const Variant A = Left();
    return Logical(opXor, A, Right());
}

Variant TMulNode::GetValue()
{
    const Variant A = Left();
    const Variant B = Right();
    // The product of two 32-bit values is at most 2^62 in size, so it fits Int64 exactly.
    if (AreIntegers(A, B)) return ArithmeticResult(Int64(A.AsInteger()) * B.AsInteger());
    return A * B;
}

bool TMulNode::TryInteger(Integer& AValue)
{
    Integer X, Y;
    return TryIntegers(X, Y) && Fits(Int64(X) * Y, AValue);
}

Variant TDivFloatNode::GetValue()
{
    const Variant A = Left();
    return A / Right();
}

Variant TDivIntNode::GetValue()
{
    const Variant A = Left();
    const Variant B = Right();
    // A zero divisor is undefined for the C++ operator and is therefore left to VarIntDivide. The
    // division truncates toward zero, so -7 div 2 is -3, and the widening lets -2147483648 div -1
    // give 2147483648.
    if (AreIntegers(A, B) && B.AsInteger() != 0)
        return ArithmeticResult(Int64(A.AsInteger()) / B.AsInteger());
    return VarIntDivide(A, B);
}

bool TDivIntNode::TryInteger(Integer& AValue)
{
    Integer X, Y;
    // The zero test has to stand before the division; && then keeps the division from running. A
    // false answer leads to GetValue, which deals with the zero.
    return TryIntegers(X, Y) && Y != 0 && Fits(Int64(X) / Y, AValue);
}

Variant TModNode::GetValue()
{
    const Variant A = Left();
    const Variant B = Right();
    // The remainder takes the sign of the left operand: -7 mod 3 is -1. A zero divisor goes to the
    // Variant operator.
    if (AreIntegers(A, B) && B.AsInteger() != 0)
        return ArithmeticResult(Int64(A.AsInteger()) % B.AsInteger());
    return A % B;
}

bool TModNode::TryInteger(Integer& AValue)
{
    Integer X, Y;
    return TryIntegers(X, Y) && Y != 0 && Fits(Int64(X) % Y, AValue);
}

Variant TAndNode::GetValue()
{
    const Variant A = Left();
    // The mirror of the shortcut in TOrNode: a False on the left is the result, and the right side
    // is not evaluated.
    if (FOptimizeBool) return A.AsBoolean() ? Right() : A;
    return Logical(opAnd, A, Right());
}

Variant TShlNode::GetValue()
{
    const Variant A = Left();
    return Shift(true, A, Right());
}

Variant TShrNode::GetValue()
{
    const Variant A = Left();
    return Shift(false, A, Right());
}

// Finalize keeps brackets out of finished trees.
Variant TLeftBracketNode::GetValue()
{
    return Null();
}

Variant TRightBracketNode::GetValue()
{
    return Null();
}

Variant TNotNode::GetValue()
{
    const Variant A = Left();
    if (VarIsNull(A)) return Null();
    if (VarType(A) == varBoolean) return Variant(!A.AsBoolean());
    // Flips all bits, so not 5 gives -6. The single operand is passed twice because it alone
    // decides whether the result has 32 or 64 bits.
    return IntegerResult(~A.AsInt64(), A, A);
}

Variant TUnMinusNode::GetValue()
{
    return -Left();
}

Variant TInNode::GetValue()
{
    // A set node checks the value itself and never becomes an array. In the array case below, the
    // right side is evaluated before the left.
    if (auto* Set = dynamic_cast<TfsSetNode*>(FRight)) return Variant(Set->FSetExpression->Check(Left()));
    const Variant Items = Right();
    const Variant Value = Left();
    const Integer High = VarArrayHighBound(Items, 1);
    bool Result = false;
    for (Integer I = VarArrayLowBound(Items, 1); I <= High && !Result; ++I) {
        const Variant Item = VarArrayGet(Items, {I});
        Result = Value == Item;
        // A range is stored as three elements: low, Null, high. In [1, Null, 5, 9] the value 4 is
        // not equal to 1, but the Null after it leads to the test 4 >= 1 and 4 <= 5, which
        // succeeds. The bound High - 1 guarantees that element I + 2 exists.
        if (I < High - 1 && VarIsNull(VarArrayGet(Items, {I + 1}))) {
            if (!Result)
                Result = Compare(Value, Item, false, true) &&
                         Compare(Value, VarArrayGet(Items, {I + 2}), true, true);
            I += 2;
        }
    }
    return Variant(Result);
}

Variant TIsNode::GetValue()
{
    const TObject* Object = fsVariantToObject(Left());
    // The right side is not evaluated: the class is taken from the first item of its designator. A
    // right side without a class variable there raises an error even if the object is nil; with a
    // valid class, a nil object gives False.
    const auto* Class = dynamic_cast<TfsDesignatorNode*>(FRight);
    const auto* ClassItem = Class && Class->FDesignator->Count() > 0
                                ? dynamic_cast<TfsClassVariable*>(Class->FDesignator->GetItem(0)->FRef)
                                : nullptr;
    if (!ClassItem) throw Exception(UnicodeString(u"The right side of \"is\" is no class"));
    return Variant(Object && Object->ClassType()->InheritsFrom(ClassItem->FClassRef));
}

// ---- TfsExpression: building ----

TfsExpression::TfsExpression(TfsScript* AScript)
    : TfsCustomExpression(UnicodeString(), fvtInt64, UnicodeString()), FCurNode(TNoneNode::Create()),
      FNode(FCurNode), FScript(AScript)
{}

TfsExpression::~TfsExpression()
{
    delete FNode;
}

// Does not return, so callers free a node they have not attached yet before calling it.
void TfsExpression::RaiseInvalidCode() const
{
    throw ERaraVozavaRunTimeError(FSourcePos, u"Invalid intermediate code");
}

void TfsExpression::AddConst(const Variant& AValue)
{
    AddOperand(TfsOperandNode::Create(AValue));
}

void TfsExpression::AddDesignator(TfsDesignator* ADesignator)
{
    AddOperand(TfsDesignatorNode::Create(ADesignator));
}

void TfsExpression::AddSet(TfsSetExpression* ASetExpression)
{
    AddOperand(TfsSetNode::Create(ASetExpression));
}

// Takes ownership of ANode in either outcome: it is attached as a child of FCurNode and becomes
// the current node, or it is deleted, along with the designator or set it holds, before the error
// is raised.
void TfsExpression::AddOperand(TfsExpressionNode* ANode)
{
    ANode->FSourcePos = FSourcePos;
    // Two operands in a row, or one after a finished bracket, would be dropped.
    if (dynamic_cast<TfsOperandNode*>(FCurNode) || (FCurNode->FLeft && FCurNode->FRight)) {
        delete ANode;
        RaiseInvalidCode();
    }
    FCurNode->AddNode(ANode);
    FCurNode = ANode;
}

void TfsExpression::AddOperator(const UnicodeString& AOpText)
{
    TfsOperatorNode* Node = TfsOperatorNodeFactory::CreateNode(AOpText);
    if (!Node || Node->FOp == opNone) {
        delete Node;
        RaiseInvalidCode();
    }
    Node->FSourcePos = FSourcePos;
    // An open bracket or a prefix operator starts an operand, so it goes into a free operand slot
    // and no climb is made.
    if (Node->FOp == opLeftBracket || Node->IsPrefix()) {
        AddOperand(Node);
        return;
    }
    if (Node->FOp == opRightBracket) {
        delete Node;
        TfsExpressionNode* Open = FCurNode;
        // Climbs to the nearest open bracket. If there is none, the climb ends at the placeholder
        // root, which the test below refuses, as it does an empty pair of brackets.
        while (Open && Open->Priority() <= 5)
            Open = Open->FParent;
        auto* Bracket = dynamic_cast<TfsOperatorNode*>(Open);
        if (!Bracket || Bracket->FOp != opLeftBracket || !Bracket->FLeft) RaiseInvalidCode();
        TfsExpressionNode* Parent = Bracket->FParent;
        TfsExpressionNode* Content = Bracket->FLeft;
        Parent->RemoveNode(Bracket);
        Parent->AddNode(Content);
        // The content has moved to the parent, so the link is cut first; deleting the bracket
        // would otherwise free the content too.
        Bracket->FLeft = nullptr;
        delete Bracket;
        // The whole content becomes the current node, so the next operator takes it as one
        // operand. In (a + b) * c the climb for * starts above the +, which keeps the sum together
        // although + binds more loosely.
        FCurNode = Content;
        return;
    }
    if (FCurNode == FNode) {
        if (FNode->FLeft) {
            delete Node;
            RaiseInvalidCode();
        }
        FNode->AddNode(Node);
    } else {
        TfsExpressionNode* Prev = nullptr;
        TfsExpressionNode* Above = FCurNode;
        // If an open bracket is current, it stays the parent itself: a climb must not leave a
        // bracket that is still open.
        if (Above->Priority() != 6) {
            Prev = FCurNode;
            Above = Above->FParent;
        }
        // Climbs past operators that bind as tightly or tighter. In a - b - c the second minus
        // passes the first (3 <= 3) and takes a - b as its left side, which makes it
        // left-associative. In a + b * c the climb stops at + (3 > 2), and * takes just b.
        while (Above->Priority() <= Node->Priority()) {
            Prev = Above;
            Above = Above->FParent;
        }
        Above->RemoveNode(Prev);
        Above->AddNode(Node);
        Node->AddNode(Prev);
    }
    FCurNode = Node;
}

// ---- TfsExpression: typing ----

namespace {

// Looks at the left type alone; GetNodeType checks separately that the right one is compatible.
[[nodiscard]] bool OperatorAllowed(TfsOperatorType AOp, TfsVarType ALeft)
{
    switch (ALeft) {
    case fvtBool:
        return AOp == opNonEq || AOp == opEq || AOp == opOr || AOp == opXor || AOp == opAnd || AOp == opNot;
    case fvtChar:
    case fvtString:
        // The range relies on the declaration order of TfsOperatorType, as do the opGreat to opEq
        // ranges further down. A new enumerator placed inside it would be accepted here as well.
        return (AOp >= opGreat && AOp <= opPlus) || AOp == opIn;
    case fvtClass:
    case fvtArray:
        return AOp == opNonEq || AOp == opEq;
    default:
        return true;
    }
}

[[nodiscard]] bool IsPair(const TfsTypeRec& L, const TfsTypeRec& R, TfsVarType A, TfsVarType B)
{
    return (L.Typ == A && R.Typ == B) || (L.Typ == B && R.Typ == A);
}

} // namespace

void TfsExpression::CheckShape() const
{
    // Iterative, so that a tree too deep to type is refused before anything recurses into it.
    std::vector<std::pair<const TfsExpressionNode*, Integer>> Pending{{FNode, 1}};
    while (!Pending.empty()) {
        const auto [Node, Depth] = Pending.back();
        Pending.pop_back();
        if (Depth > fsEngineLimits().MaxExpressionDepth)
            throw ERaraVozavaRunTimeError(FSourcePos, u"Expression too complex");
        if (const auto* Operator = dynamic_cast<const TfsOperatorNode*>(Node)) {
            // A prefix operator keeps its operand on the left and must have no right child; (not
            // a) b would leave one, since b lands in the free slot of the not. Binary operators
            // need both children.
            const bool Complete =
                Operator->IsPrefix() ? Node->FLeft && !Node->FRight : Node->FLeft && Node->FRight;
            // A bracket still in the tree at this point was never closed.
            if (Operator->IsBracket() || Operator->FOp == opNone || !Complete) RaiseInvalidCode();
        }
        for (const TfsExpressionNode* Child : {Node->FLeft, Node->FRight})
            if (Child) Pending.push_back({Child, Depth + 1});
    }
}

// Types the children before their operator and stores the result in each operator node. It
// recurses, so CheckShape has to bound the depth first.
TfsTypeRec TfsExpression::GetNodeType(TfsExpressionNode* ANode, UnicodeString& AErrorPos)
{
    if (!ANode) return {fvtVariant, UnicodeString()};
    auto* Operator = dynamic_cast<TfsOperatorNode*>(ANode);
    if (!Operator) return {ANode->FTyp, ANode->FTypeName};
    const TfsTypeRec L = GetNodeType(ANode->FLeft, AErrorPos);
    const TfsTypeRec R = GetNodeType(ANode->FRight, AErrorPos);
    const TfsOperatorType Op = Operator->FOp;
    Operator->FOptimizeBool = L.Typ == fvtBool && R.Typ == fvtBool;
    const bool Accepted = (Op == opIs && L.Typ == fvtClass && R.Typ == fvtClass) ||
                          (TypesCompatible(L, R, FScript) && OperatorAllowed(Op, L.Typ));
    TfsTypeRec Result = L;
    if (Accepted) {
        // Mixed integer and float operands give a float, and / on two integers does too. The
        // Boolean rule comes last because it must override these: an integer compared with a float
        // is Boolean.
        if (IsPair(L, R, fvtInt, fvtFloat)) Result.Typ = fvtFloat;
        if (L.Typ == fvtInt && R.Typ == fvtInt && Op == opDivFloat) Result.Typ = fvtFloat;
        if (IsPair(L, R, fvtFloat, fvtInt64)) Result.Typ = fvtFloat;
        if ((L.Typ == fvtInt || L.Typ == fvtInt64) && R.Typ == fvtInt64 && Op == opDivFloat)
            Result.Typ = fvtFloat;
        if ((Op >= opGreat && Op <= opEq) || Op == opIn || Op == opIs) Result.Typ = fvtBool;
    } else if (AErrorPos.empty()) {
        // Keeps the first mismatch found, children before parents and left before right. Typing
        // goes on with the left type, so the rest of the tree still gets its types.
        AErrorPos = ANode->FSourcePos;
    }
    ANode->FTyp = Result.Typ;
    ANode->FTypeName = Result.TypeName;
    return Result;
}

// Call it once, after the last token. AErrorPos comes back empty if the types fit; a malformed
// tree raises an exception instead.
void TfsExpression::Finalize(UnicodeString& AErrorPos)
{
    TfsExpressionNode* Root = FNode->FLeft;
    if (!Root || FNode->FRight) RaiseInvalidCode();
    // The tree is cut loose before the placeholder is deleted, since a node frees its children.
    // FNode holds the real root before CheckShape can raise, so the destructor still frees the
    // tree then.
    FNode->FLeft = nullptr;
    Root->FParent = nullptr;
    delete FNode;
    FNode = FCurNode = Root;
    CheckShape();

    AErrorPos.clear();
    const TfsTypeRec Type = GetNodeType(FNode, AErrorPos);
    FTyp = Type.Typ;
    FTypeName = Type.TypeName;
    const auto* Designator = dynamic_cast<TfsDesignatorNode*>(FNode);
    // Only an expression that is a single writable designator can be assigned to.
    FIsReadOnly = !Designator || Designator->FDesignator->FIsReadOnly;
    FindIntegerRoot();
}

// ---- TfsExpression: rewriting and values ----

void TfsExpression::ReplaceRoot(TfsExpressionNode* ANewRoot)
{
    // The new root is detached first, because deleting the old one frees everything still below
    // it.
    FNode->RemoveNode(ANewRoot);
    ANewRoot->FParent = nullptr;
    delete FNode;
    FNode = FCurNode = ANewRoot;
    // The recorded pair pointers may lead into the nodes just deleted, so they must be worked out
    // again.
    FindIntegerRoot();
}

namespace {

[[nodiscard]] bool CanBeInteger(const TfsExpressionNode* ANode)
{
    // Designator and set nodes are operand nodes too, so they have to be tested before the general
    // operand case. A true answer means possible, not certain: a variable may hold another type
    // when it is read.
    if (const auto* Designator = dynamic_cast<const TfsDesignatorNode*>(ANode)) return Designator->ReadsInPlace();
    if (dynamic_cast<const TfsSetNode*>(ANode)) return false;
    if (const auto* Operand = dynamic_cast<const TfsOperandNode*>(ANode)) return VarType(Operand->FValue) == varInteger;
    const auto* Operator = dynamic_cast<const TfsOperatorNode*>(ANode);
    if (!Operator) return false;
    switch (Operator->FOp) {
    case opPlus:
    case opMinus:
    case opMul:
    case opDivInt:
    case opMod:
        return CanBeInteger(ANode->FLeft) && CanBeInteger(ANode->FRight);
    default:
        return false;
    }
}

} // namespace

void TfsExpression::FindIntegerRoot()
{
    FIntegerRoot = CanBeInteger(FNode);
    FPairOp = FCompareOp = opNone;
    const auto* Operator = dynamic_cast<const TfsOperatorNode*>(FNode);
    if (!Operator || !FNode->FLeft || !FNode->FRight || !FNode->FLeft->InPlace() || !FNode->FRight->InPlace())
        return;
    if (FIntegerRoot)
        FPairOp = Operator->FOp;
    else if (Operator->FOp >= opGreat && Operator->FOp <= opEq)
        FCompareOp = Operator->FOp;
    FPairLeft = FNode->FLeft->InPlace();
    FPairRight = FNode->FRight->InPlace();
}

bool TfsExpression::IsTrue()
{
    // Both types are tested on each call, since a variable can change its type between two runs.
    // If either is no varInteger, the node compares in full.
    if (FCompareOp == opNone || VarType(*FPairLeft) != varInteger || VarType(*FPairRight) != varInteger)
        return FNode->IsTrue();
    // The comparison node's own integer answer.
    const Integer X = FPairLeft->AsInteger();
    const Integer Y = FPairRight->AsInteger();
    switch (FCompareOp) {
    case opGreat:
        return X > Y;
    case opLess:
        return X < Y;
    case opLessEq:
        return X <= Y;
    case opGreatEq:
        return X >= Y;
    case opNonEq:
        return X != Y;
    default:
        return X == Y;
    }
}

// Shortens an assignment whose target is also an operand: for X := X + 5 the tree shrinks to 5 and
// AModificator becomes "+", so the caller has to apply that operator to the target. A " " means
// that the tree is unchanged.
void TfsExpression::Optimize(UnicodeString& AModificator, TfsDesignator* ADesignator)
{
    AModificator = u" ";
    const auto* Operator = dynamic_cast<TfsOperatorNode*>(FNode);
    // A strcat is left alone: its FOp is opPlus too, but "+" would not tell the caller to turn the
    // right side into text.
    if (!dynamic_cast<TfsVariableDesignator*>(ADesignator) || !Operator ||
        dynamic_cast<const TStrCatNode*>(Operator))
        return;
    const TfsOperatorType Op = Operator->FOp;
    if (Op != opPlus && Op != opMinus && Op != opMul && Op != opDivFloat) return;
    const auto IsTarget = [&](const TfsExpressionNode* ANode) {
        const auto* Node = dynamic_cast<const TfsDesignatorNode*>(ANode);
        return Node && dynamic_cast<TfsVariableDesignator*>(Node->FDesignator) &&
               Node->FDesignator->FRefItem == ADesignator->FRefItem;
    };
    const char16_t* Modificator = Op == opPlus ? u"+" : Op == opMinus ? u"-" : Op == opMul ? u"*" : u"/";
    if (IsTarget(FNode->FLeft)) {
        ReplaceRoot(FNode->FRight);
        // If the target stands on the right, order matters: X := 5 - X cannot be shortened, while
        // 5 + X can. Strings are excluded since 'a' + S is not S + 'a', and so are Variants, which
        // may hold strings.
        AModificator = Modificator;
    } else if (IsTarget(FNode->FRight) && (Op == opPlus || Op == opMul) && ADesignator->FTyp != fvtString &&
               ADesignator->FTyp != fvtVariant) {
        ReplaceRoot(FNode->FLeft);
        AModificator = Modificator;
    }
}

// For S := S + a + b, returns the joins in the order in which they append to S: first S + a, then
// the one that adds b, each with its piece in FRight. The result is empty if the target is no
// string variable or is not the leftmost operand. The nodes still belong to the tree.
std::vector<TfsExpressionNode*> TfsExpression::AppendedJoins(TfsDesignator* ADesignator) const
{
    if (!dynamic_cast<TfsVariableDesignator*>(ADesignator) ||
        !dynamic_cast<TfsStringVariable*>(ADesignator->FRefItem))
        return {};
    std::vector<TfsExpressionNode*> Joins;
    TfsExpressionNode* Node = FNode;
    // Follows the left side, as joins nest there: the outermost comes first, and Node ends at the
    // leftmost operand.
    for (; dynamic_cast<TStrCatNode*>(Node) || dynamic_cast<TPlusNode*>(Node); Node = Node->FLeft)
        Joins.push_back(Node);
    const auto* First = dynamic_cast<const TfsDesignatorNode*>(Node);
    if (Joins.empty() || !First || !dynamic_cast<TfsVariableDesignator*>(First->FDesignator) ||
        First->FDesignator->FRefItem != ADesignator->FRefItem)
        return {};
    std::reverse(Joins.begin(), Joins.end());
    return Joins;
}

// Gives the variable of a lone designator or the node of a lone constant or set, and nullptr if
// the root is an operator.
TfsCustomVariable* TfsExpression::SingleItem() const
{
    if (const auto* Node = dynamic_cast<TfsDesignatorNode*>(FNode)) return Node->FVar;
    return dynamic_cast<TfsOperandNode*>(FNode);
}

TfsCustomVariable* TfsExpression::ValueItem()
{
    if (TfsCustomVariable* Single = SingleItem()) return Single;
    // Returning the expression itself keeps the integer attempt in GetValue; the bare root node
    // would go straight to its Variant arithmetic.
    if (FIntegerRoot) return this;
    return FNode;
}

Variant TfsExpression::GetValue()
{
    if (Integer Value; TryInteger(Value)) return Variant(Value);
    return FNode->GetValue();
}

void TfsExpression::SetValue(const Variant& Value)
{
    // A write to a read-only expression is ignored without an error.
    if (FIsReadOnly) return;
    if (auto* Node = dynamic_cast<TfsDesignatorNode*>(FNode)) Node->FDesignator->SetValue(Value);
}
