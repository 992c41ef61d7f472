/*
 * Implements the element tree of a compiled expression: filling it, folding its constant parts,
 * evaluating and printing it. Elements built on a compiler's stack are moved by TakeFromStack into
 * the argument list of a function node, which owns them from then on. zoOptimizeElement works from
 * the leaves up and replaces each constant sub-tree with its value. Evaluating an expression
 * starts at the root, where a function node calls the procedure of its info with the context and
 * its unevaluated arguments. Freeing the expression frees the root and, through the argument
 * lists, everything below it.
 */
#include "ZOL.Expressions.h"

#include "ZOL.Parsers.h"
#include "ZOL.Utils.Strings.h"

RTL_REGISTER_CLASS(TZOLExpressionFunctionInfo);
RTL_REGISTER_CLASS(TZOLExpressionOperatorInfo);
RTL_REGISTER_CLASS(TZOLExpressionFunctionInfoList);
RTL_REGISTER_CLASS(TZOLExpressionElement);
RTL_REGISTER_CLASS(TZOLExpressionElements);
RTL_REGISTER_CLASS(TZOLExpressionElementConstant);
RTL_DEFINE_CLASS(TZOLExpressionElementFunction);
RTL_DEFINE_CLASS(TZOLExpressionElementOperator);
RTL_REGISTER_CLASS(TZOLExpression);

namespace {

constexpr const char16_t* SStackIsEmpty = u"Stack is empty";
constexpr const char16_t* SInfoCannotBeNil = u"Info cannot be nil";
constexpr const char16_t* SExpressionNotCompiled = u"Expression was not compiled";
constexpr const char16_t* SVariableNeedsContext = u"The \"%s\" variable needs a context";

} // namespace

void ZOLDetail::RaiseStackEmpty()
{
    throw Exception(SStackIsEmpty);
}

// Function and operator descriptions

TZOLExpressionFunctionInfo::TZOLExpressionFunctionInfo(UnicodeStringView AName,
                                                       TZOLExpressionFunctionProc AProc, Integer AParamCount,
                                                       bool ADependsOnParamsOnly, Byte ACategory)
    : Category(ACategory), DependsOnParamsOnly(ADependsOnParamsOnly), Name(AName), ParamCount(AParamCount),
      Proc(AProc)
{}

// ReadRealSlot calls this before it applies the member pointer, so a nil context ends in an
// exception that names the variable and never in a read through nil.
void TZOLExpressionFunctionInfo::RaiseNoContext() const
{
    throw EZOLExpression(SVariableNeedsContext, {Name});
}

UnicodeString TZOLExpressionFunctionInfo::ToString() const
{
    if (ParamCount == 0) return Name;
    UnicodeString Result = Name + u'(';
    if (ParamCount < 0) Result += u"..";
    for (Integer I = 0; I < ParamCount; ++I) {
        if (I > 0) Result += u',';
        Result += Char(u'A' + I);
    }
    return Result + u')';
}

// An operator is registered as depending on its operands alone, so zoOptimizeElement may run AProc
// with a nil context as soon as all operands are constant.
TZOLExpressionOperatorInfo::TZOLExpressionOperatorInfo(UnicodeStringView AName,
                                                       TZOLExpressionFunctionProc AProc, Integer AParamCount,
                                                       Integer APriority)
    : TZOLExpressionFunctionInfo(AName, AProc, AParamCount, true, 0),
      Associativity(AParamCount == 1 ? RightAssociative : LeftAssociative), Priority(APriority)
{}

UnicodeString TZOLExpressionOperatorInfo::ToString() const
{
    return ParamCount == 1 ? Name + u'A' : u"A " + Name + u" B";
}

bool TZOLExpressionFunctionInfoList::FindByNameAndCount(const Char* ANameChars, Integer ANameLength,
                                                        Integer ACount,
                                                        TZOLExpressionFunctionInfo*& AInfo) const
{
    // The count is compared first, so names are compared only for entries that could match.
    for (TZOLExpressionFunctionInfo* Info : *this)
        if (Info->ParamCount == ACount &&
            zoCompareTokens(Info->Name.data(), Integer(Info->Name.size()), ANameChars, ANameLength)) {
            AInfo = Info;
            return true;
        }
    // A failed search clears AInfo, so the caller can't go on with the result of an earlier one.
    AInfo = nullptr;
    return false;
}

bool TZOLExpressionFunctionInfoList::FindByName(const Char* ANameChars, Integer ANameLength,
                                                TZOLExpressionFunctionInfo*& AInfo) const
{
    for (TZOLExpressionFunctionInfo* Info : *this)
        if (zoCompareTokens(Info->Name.data(), Integer(Info->Name.size()), ANameChars, ANameLength)) {
            AInfo = Info;
            return true;
        }
    AInfo = nullptr;
    return false;
}

// Constant folding

void zoOptimizeElement(TZOLExpressionElement*& AElement)
{
    // For 1 + 2 * 3 the product is folded to 6 first; the sum then has two constant operands and
    // is replaced by 7.
    if (!AElement) return;
    AElement->Optimize();
    // A constant node also reports IsConstant, so without the cast test it would be replaced by a
    // copy of itself on every pass.
    if (!AElement->IsConstant() || dynamic_cast<TZOLExpressionElementConstant*>(AElement)) return;
    // Evaluate may raise. The old tree is freed only after the new constant exists, so on an
    // exception AElement still refers to a valid tree.
    TZOLExpressionElement* Folded = TZOLExpressionElementConstant::Create(AElement->Evaluate(nullptr));
    delete AElement;
    AElement = Folded;
}

// Element lists

TZOLExpressionElements::~TZOLExpressionElements()
{
    for (Integer I = 0; I < FList.Count(); ++I)
        delete Items(I);
}

// The depth is read once, when the element comes in, and is not lowered by Delete, SetItem or
// folding. After elements of depth 1 and 3, deleting the deeper one leaves 3. An element should
// therefore have its own arguments before it is added, or its parent records too small a depth.
void TZOLExpressionElements::Hold(TZOLExpressionElement* AElement)
{
    if (AElement) FDepth = std::max(FDepth, AElement->Depth());
}

void TZOLExpressionElements::Add(TZOLExpressionElement* AElement)
{
    FList.Add(AElement);
    Hold(AElement);
}

void TZOLExpressionElements::Insert(Integer AIndex, TZOLExpressionElement* AElement)
{
    FList.Insert(AIndex, AElement);
    Hold(AElement);
}

void TZOLExpressionElements::Delete(Integer AIndex)
{
    // Items raises for a bad index before anything has changed.
    TZOLExpressionElement* Element = Items(AIndex);
    FList.Delete(AIndex);
    delete Element;
}

void TZOLExpressionElements::SetItem(Integer AIndex, TZOLExpressionElement* AElement)
{
    TZOLExpressionElement* Old = Items(AIndex);
    FList.Put(AIndex, AElement);
    Hold(AElement);
    // Storing the element a slot already holds must not free it.
    if (Old != AElement) delete Old;
}

// With a, b and c pushed in that order and AN = 3 on an empty list, slot 2 takes c, slot 1 takes b
// and slot 0 takes a. Each element leaves the stack before its slot is set, so an owning stack and
// the list never both own it.
void TZOLExpressionElements::TakeFromStack(TZOLExpressionFastStack<TZOLExpressionElement>& AStack, Integer AN)
{
    const Integer First = FList.Count();
    FList.SetCount(First + AN);
    for (Integer I = First + AN - 1; I >= First; --I) {
        TZOLExpressionElement* Element = AStack.Pop();
        FList.Put(I, Element);
        Hold(Element);
    }
}

// Because an empty list counts as constant, a function without arguments is folded too when its
// info has DependsOnParamsOnly set.
bool TZOLExpressionElements::AllConstant() const
{
    for (Integer I = 0; I < FList.Count(); ++I)
        if (!Items(I)->IsConstant()) return false;
    return true;
}

void TZOLExpressionElements::Optimize()
{
    for (Integer I = 0; I < FList.Count(); ++I) {
        TZOLExpressionElement* Element = Items(I);
        zoOptimizeElement(Element);
        // Put is used and not SetItem: zoOptimizeElement has already freed a replaced element, and
        // SetItem would free the old pointer in the slot again.
        FList.Put(I, Element);
    }
}

void TZOLExpressionElements::ToString(TZOLStringBuilder& ABuilder, TZOLCustomExpressionFactory* AFactory,
                                      UnicodeStringView ASeparator) const
{
    for (Integer I = 0; I < FList.Count(); ++I) {
        if (I > 0) ABuilder.Append(ASeparator);
        Items(I)->ToString(ABuilder, AFactory);
    }
}

// Constants and calls

TZOLExpressionElementConstant::TZOLExpressionElementConstant(Variant AValue) : FValue(std::move(AValue))
{
    // This points into the object itself, which holds because elements can't be copied.
    FConstantValue = &FValue;
    // An integer constant is not IsReal, since its Evaluate gives an integer Variant, though
    // EvaluateReal can still use FReal. The constant 7 has FNumber true, FReal 7.0 and FIsReal
    // false.
    FIsReal = VarType(FValue) == varDouble;
    // The listed types fit a double exactly, so they are converted once here. For other types,
    // such as strings, FNumber stays false and EvaluateReal converts the Variant at each call.
    switch (VarType(FValue)) {
    case varDouble:
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
        FNumber = true;
        FReal = FValue.AsDouble();
        break;
    default:
        break;
    }
}

void TZOLExpressionElementConstant::ToString(TZOLStringBuilder& ABuilder, TZOLCustomExpressionFactory*) const
{
    ABuilder.Append(VarToStr(FValue));
}

TZOLExpressionElementFunction::TZOLExpressionElementFunction(TZOLExpressionFunctionInfo* AInfo)
{
    // Inside the constructor this call reaches the SetInfo of this class, even when a derived
    // class overrides it. Such a class must do its own setup in its own constructor.
    SetInfo(AInfo);
}

void TZOLExpressionElementFunction::SetInfo(TZOLExpressionFunctionInfo* AInfo)
{
    // The test comes before the assignment, so a refused nil leaves the previous info in place,
    // and the other methods can use FInfo unchecked.
    if (!AInfo) throw EZOLExpressionCompiler(SInfoCannotBeNil);
    FInfo = AInfo;
}

bool TZOLExpressionElementFunction::IsConstant() const
{
    return FInfo->DependsOnParamsOnly && FParams.AllConstant();
}

void TZOLExpressionElementFunction::ToString(TZOLStringBuilder& ABuilder,
                                             TZOLCustomExpressionFactory* AFactory) const
{
    ABuilder.Append(FInfo->Name);
    if (FParams.Count() == 0) return;
    ABuilder.Append(u'(');
    FParams.ToString(ABuilder, AFactory, u",");
    ABuilder.Append(u')');
}

void TZOLExpressionElementOperator::ToString(TZOLStringBuilder& ABuilder,
                                             TZOLCustomExpressionFactory* AFactory) const
{
    auto Operand = [&](Integer AIndex) {
        const TZOLExpressionElement* Element = Params().Items(AIndex);
        // Brackets depend on the operand being an operator, not on priorities, so the grouping of
        // the tree always shows: 1 + 2 * 3 prints as "1 + (2 * 3)".
        const bool Bracketed = dynamic_cast<const TZOLExpressionElementOperator*>(Element) != nullptr;
        if (Bracketed) ABuilder.Append(u'(');
        Element->ToString(ABuilder, AFactory);
        if (Bracketed) ABuilder.Append(u')');
    };
    if (Params().Count() == 1) {
        ABuilder.Append(Info()->Name).Append(u' ');
        Operand(0);
        return;
    }
    // Any count other than 1 is printed as binary, so the node needs operands 0 and 1; Items
    // raises if one is absent.
    Operand(0);
    ABuilder.Append(u' ').Append(Info()->Name).Append(u' ');
    Operand(1);
}

// Compiled expressions

TZOLExpression::TZOLExpression(TZOLCustomExpressionFactory* AFactory, TZOLExpressionElement* ARoot)
    : FFactory(AFactory), FRoot(ARoot)
{}

// Only the root is owned; the factory must still be freed by its owner.
TZOLExpression::~TZOLExpression()
{
    delete FRoot;
}

Variant TZOLExpression::Evaluate(TObject* AContext) const
{
    if (!FRoot) throw EZOLExpression(SExpressionNotCompiled);
    return FRoot->Evaluate(AContext);
}

UnicodeString TZOLExpression::EvaluateText(TObject* AContext) const
{
    // This goes through the virtual Evaluate, so an override of that method changes the text as
    // well, and an expression without a root raises here too.
    return VarToStr(Evaluate(AContext));
}

UnicodeString TZOLExpression::ToString() const
{
    if (!FRoot) return {};
    const TZOLStringBuilder::TPooled Builder = TZOLStringBuilder::Get(256);
    FRoot->ToString(*Builder, FFactory);
    return Builder->ToString();
}
