#pragma once

// The expression model: the descriptions of registered functions and operators, the element tree that a
// compiled expression is, constant folding, and the stack the compilers build trees with.
//
// A text is compiled once (ZOL.Expressions.Compiler) into a tree of elements and evaluated any number of
// times. Every evaluation is given a context object, which the tree hands unchanged to every function
// procedure; the procedure receives its argument elements unevaluated and evaluates those it needs with
// the same context, so every function is lazy in its arguments. Evaluation changes nothing in the tree and
// caches nothing, so a tree may be evaluated again at any time; whether two threads may evaluate one tree
// at once depends only on the procedures.
//
// Ownership: a function node owns its arguments, an expression its root. The infos belong to the tables of
// the factory that registered them (ZOL.Expressions.Factory), so a tree must not outlive its factory.

#include "RTL.Classes.h"
#include "RTL.Delegates.h"
#include "RTL.Exceptions.h"
#include "RTL.Variants.h"
#include "ZOL.Generics.Collections.h"

#include <algorithm>
#include <vector>

class TZOLCustomExpressionFactory;
class TZOLExpressionElement;
class TZOLExpressionElements;
class TZOLStringBuilder;

// Misuse of a factory or an expression (registration, evaluation of an empty expression).
RTL_DECLARE_EXCEPTION(EZOLExpression, Exception);
// An error in the text being compiled.
RTL_DECLARE_EXCEPTION(EZOLExpressionCompiler, Exception);

// The code of a registered function: it receives the evaluation context and its argument elements.
using TZOLExpressionFunctionProc =
    TDelegate<Variant(TObject* AContext, const TZOLExpressionElements& AParams)>;

// ---- Function and operator descriptions ----

class TZOLExpressionFunctionInfo : public TObject
{
    RTL_CLASS(TZOLExpressionFunctionInfo, TObject)
public:
    // The category of entries that are never listed (aliases).
    static constexpr Byte HiddenCategory = 255;

    TZOLExpressionFunctionInfo(UnicodeStringView AName, TZOLExpressionFunctionProc AProc, Integer AParamCount,
                               bool ADependsOnParamsOnly, Byte ACategory);

    // "Foo" without arguments, "Foo(A,B,C)" with three, "Foo(..)" with any number.
    [[nodiscard]] UnicodeString ToString() const override;

    Byte Category;
    // The result depends on the arguments alone: a call with constant arguments may be folded, and the
    // procedure must then work with a nil context.
    bool DependsOnParamsOnly;
    UnicodeString Name;
    // Negative: any number of arguments.
    Integer ParamCount;
    TZOLExpressionFunctionProc Proc;
    // A variable bound to a Double field of the context (RegisterVariable with a member), or nil; Proc
    // then reads it.
    double TObject::* Slot = nullptr;

    // The bound field of AContext; a nil context raises EZOLExpression "The "%s" variable needs a context".
    [[nodiscard]] double ReadRealSlot(TObject* AContext) const
    {
        if (!AContext) RaiseNoContext();
        return AContext->*Slot;
    }
    [[nodiscard]] Variant ReadSlot(TObject* AContext) const { return ReadRealSlot(AContext); }

private:
    [[noreturn]] void RaiseNoContext() const;
    Variant SlotProc(TObject* AContext, const TZOLExpressionElements&) { return ReadSlot(AContext); }
    friend class TZOLCustomExpressionFactory;
};

// Unary operators are right-associative and binary ones left-associative; a larger priority binds tighter.
class TZOLExpressionOperatorInfo : public TZOLExpressionFunctionInfo
{
    RTL_CLASS(TZOLExpressionOperatorInfo, TZOLExpressionFunctionInfo)
public:
    static constexpr Byte LeftAssociative = 0;
    static constexpr Byte RightAssociative = 1;

    TZOLExpressionOperatorInfo(UnicodeStringView AName, TZOLExpressionFunctionProc AProc, Integer AParamCount,
                               Integer APriority);

    // "-A" for a unary operator, "A + B" for a binary one.
    [[nodiscard]] UnicodeString ToString() const override;

    Byte Associativity;
    Integer Priority;
};

// A function or operator table, owning its infos, in registration order. Names compare with the ASCII
// letters folded only (zoCompareTokens) and are given as characters and a length, so that a token is
// looked up without copying it; the first match in registration order wins.
class TZOLExpressionFunctionInfoList : public TZOLObjectListOf<TZOLExpressionFunctionInfo>
{
    RTL_CLASS(TZOLExpressionFunctionInfoList, TZOLObjectListOf<TZOLExpressionFunctionInfo>)
public:
    TZOLExpressionFunctionInfoList() : inherited(true) {}

    // ACount must equal ParamCount exactly: a variadic entry is found only by asking for -1.
    [[nodiscard]] virtual bool FindByNameAndCount(const Char* ANameChars, Integer ANameLength, Integer ACount,
                                                  TZOLExpressionFunctionInfo*& AInfo) const;
    [[nodiscard]] virtual bool FindByName(const Char* ANameChars, Integer ANameLength,
                                          TZOLExpressionFunctionInfo*& AInfo) const;
};

// ---- The compilers' stack ----

namespace ZOLDetail {
[[noreturn]] void RaiseStackEmpty();
} // namespace ZOLDetail

// A stack of object references (nil allowed) that the compilers build trees with. Pop and Peek on an empty
// stack raise Exception "Stack is empty"; an owning stack frees what is left on it when destroyed.
template <class T> class TZOLExpressionFastStack : public TObject
{
    RTL_CLASS_INLINE(TZOLExpressionFastStack, TObject)
public:
    explicit TZOLExpressionFastStack(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) { SetCapacity(16); }
    ~TZOLExpressionFastStack() override
    {
        if (FOwnsObjects)
            while (FCount > 0)
                delete Pop();
    }
    TZOLExpressionFastStack(const TZOLExpressionFastStack&) = delete;
    TZOLExpressionFastStack& operator=(const TZOLExpressionFastStack&) = delete;

    // The index of the new item; a full stack doubles its capacity first.
    Integer Push(T* AItem)
    {
        if (FCount + 1 > Capacity()) SetCapacity(std::max(Capacity() * 2, FCount + 1));
        FItems[size_t(FCount)] = AItem;
        return FCount++;
    }
    T* Pop()
    {
        if (FCount == 0) ZOLDetail::RaiseStackEmpty();
        return FItems[size_t(--FCount)];
    }
    [[nodiscard]] T* Peek() const
    {
        if (FCount == 0) ZOLDetail::RaiseStackEmpty();
        return FItems[size_t(FCount - 1)];
    }
    // Never below Count.
    void SetCapacity(Integer ACapacity) { FItems.resize(size_t(std::max(ACapacity, FCount))); }

    [[nodiscard]] Integer Count() const noexcept { return FCount; }
    [[nodiscard]] Integer Capacity() const noexcept { return Integer(FItems.size()); }
    // 0 is the bottom; the index is not checked.
    [[nodiscard]] T* Items(Integer AIndex) const noexcept { return FItems[size_t(AIndex)]; }
    [[nodiscard]] bool OwnsObjects() const noexcept { return FOwnsObjects; }

private:
    std::vector<T*> FItems;
    Integer FCount = 0;
    bool FOwnsObjects;
};

// ---- Elements ----

class TZOLExpressionElement : public TObject
{
    RTL_CLASS(TZOLExpressionElement, TObject)
public:
    TZOLExpressionElement() = default;
    TZOLExpressionElement(const TZOLExpressionElement&) = delete;
    TZOLExpressionElement& operator=(const TZOLExpressionElement&) = delete;

    // Folds the constant sub-trees below this element (zoOptimizeElement on every child slot).
    virtual void Optimize() {}
    [[nodiscard]] virtual Variant Evaluate(TObject* AContext) const = 0;
    [[nodiscard]] virtual bool IsConstant() const { return false; }
    using TObject::ToString;
    virtual void ToString(TZOLStringBuilder& ABuilder, TZOLCustomExpressionFactory* AFactory) const = 0;
    // The levels of the tree from this element down (1 for a leaf). Evaluating, folding, printing and
    // freeing a tree recurse through its levels, so the compilers refuse trees deeper than they allow.
    [[nodiscard]] virtual Integer Depth() const { return 1; }

    // Typed evaluation, for parents that compute with their arguments themselves: an element that IsReal
    // gives a Double (or raises) whatever the context, and EvaluateReal gives that Double without a
    // Variant; for any other element EvaluateReal converts what Evaluate gives.
    [[nodiscard]] bool IsReal() const noexcept { return FIsReal; }
    [[nodiscard]] virtual double EvaluateReal(TObject* AContext) const
    {
        return Evaluate(AContext).AsDouble();
    }
    // The value of a constant, read without evaluating it; nil for every other element.
    [[nodiscard]] const Variant* ConstantValue() const noexcept { return FConstantValue; }

protected:
    bool FIsReal = false;
    const Variant* FConstantValue = nullptr;
};

// Folds the tree in AElement: the children first, then the element itself, which, when it has become
// constant, is evaluated once with a nil context and replaced by a constant holding the result (the old
// tree is freed). Nothing happens for nil.
void zoOptimizeElement(TZOLExpressionElement*& AElement);

// The argument list of a function node; it owns its elements (nil slots allowed).
class TZOLExpressionElements : public TObject
{
    RTL_CLASS(TZOLExpressionElements, TObject)
public:
    TZOLExpressionElements() = default;
    ~TZOLExpressionElements() override;
    TZOLExpressionElements(const TZOLExpressionElements&) = delete;
    TZOLExpressionElements& operator=(const TZOLExpressionElements&) = delete;

    void Add(TZOLExpressionElement* AElement);
    void Insert(Integer AIndex, TZOLExpressionElement* AElement);
    // Frees the element at AIndex.
    void Delete(Integer AIndex);
    // Frees the element it replaces.
    void SetItem(Integer AIndex, TZOLExpressionElement* AElement);
    // Grows by AN slots and fills them from the stack, the last slot first, so that the element pushed
    // first comes first. Raises "Stack is empty" when the stack holds fewer; the slots filled stay owned.
    void TakeFromStack(TZOLExpressionFastStack<TZOLExpressionElement>& AStack, Integer AN);

    [[nodiscard]] Integer Count() const noexcept { return FList.Count(); }
    // Raises EListError for a bad index.
    [[nodiscard]] TZOLExpressionElement* Items(Integer AIndex) const
    {
        // Every argument of every evaluation comes through here; Get raises the list's error.
        if (Cardinal(AIndex) < Cardinal(FList.Count()))
            return static_cast<TZOLExpressionElement*>(const_cast<TList&>(FList).List()[AIndex]);
        return static_cast<TZOLExpressionElement*>(FList.Get(AIndex));
    }
    // The value of the element at AIndex.
    [[nodiscard]] Variant Evaluate(Integer AIndex, TObject* AContext) const
    {
        return Items(AIndex)->Evaluate(AContext);
    }
    // True for an empty list.
    [[nodiscard]] bool AllConstant() const;
    // Folds every slot in place.
    void Optimize();
    using TObject::ToString;
    void ToString(TZOLStringBuilder& ABuilder, TZOLCustomExpressionFactory* AFactory,
                  UnicodeStringView ASeparator) const;
    // The deepest element held since the list was made (0 when empty).
    [[nodiscard]] Integer Depth() const noexcept { return FDepth; }

private:
    void Hold(TZOLExpressionElement* AElement);

    TList FList;
    Integer FDepth = 0;
};

class TZOLExpressionElementConstant : public TZOLExpressionElement
{
    RTL_CLASS(TZOLExpressionElementConstant, TZOLExpressionElement)
public:
    explicit TZOLExpressionElementConstant(Variant AValue);

    [[nodiscard]] Variant Evaluate(TObject*) const override { return FValue; }
    [[nodiscard]] double EvaluateReal(TObject*) const override
    {
        return FNumber ? FReal : FValue.AsDouble();
    }
    [[nodiscard]] bool IsConstant() const override { return true; }
    // The value as text; a string without quotes.
    void ToString(TZOLStringBuilder& ABuilder, TZOLCustomExpressionFactory* AFactory) const override;

    [[nodiscard]] const Variant& Value() const noexcept { return FValue; }
    // A Double or an integer of 32 bits at most: variant arithmetic computes with it as a Double.
    [[nodiscard]] bool IsNumber() const noexcept { return FNumber; }

private:
    Variant FValue;
    bool FNumber = false;
    double FReal = 0;
};

// A call of a registered function; the compilers create nodes by class (their FunctionElementClass and
// OperatorElementClass), through the virtual constructor taking the info.
class TZOLExpressionElementFunction : public TZOLExpressionElement
{
    RTL_CLASS(TZOLExpressionElementFunction, TZOLExpressionElement)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLExpressionFunctionInfo*>;

    // Raises EZOLExpressionCompiler "Info cannot be nil".
    explicit TZOLExpressionElementFunction(TZOLExpressionFunctionInfo* AInfo);

    void Optimize() override { FParams.Optimize(); }
    [[nodiscard]] Variant Evaluate(TObject* AContext) const override
    {
        return FInfo->Proc(AContext, FParams);
    }
    [[nodiscard]] bool IsConstant() const override;
    // "Name", or "Name(A,B)" when there are arguments.
    void ToString(TZOLStringBuilder& ABuilder, TZOLCustomExpressionFactory* AFactory) const override;
    [[nodiscard]] Integer Depth() const override { return 1 + FParams.Depth(); }

    [[nodiscard]] TZOLExpressionFunctionInfo* Info() const noexcept { return FInfo; }
    // Raises EZOLExpressionCompiler "Info cannot be nil". A node that computes its function itself
    // takes the function from the new info.
    virtual void SetInfo(TZOLExpressionFunctionInfo* AInfo);
    [[nodiscard]] TZOLExpressionElements& Params() noexcept { return FParams; }
    [[nodiscard]] const TZOLExpressionElements& Params() const noexcept { return FParams; }

private:
    TZOLExpressionFunctionInfo* FInfo = nullptr;
    TZOLExpressionElements FParams;
};

// An operator node. It prints "A + B" or "- A", an operand that is an operator node in brackets.
class TZOLExpressionElementOperator : public TZOLExpressionElementFunction
{
    RTL_CLASS(TZOLExpressionElementOperator, TZOLExpressionElementFunction)
public:
    using TZOLExpressionElementFunction::TZOLExpressionElementFunction;

    void ToString(TZOLStringBuilder& ABuilder, TZOLCustomExpressionFactory* AFactory) const override;
};

// ---- The compiled expression ----

class TZOLExpression : public TObject
{
    RTL_CLASS(TZOLExpression, TObject)
public:
    // Takes ownership of ARoot, which is nil when nothing was compiled.
    TZOLExpression(TZOLCustomExpressionFactory* AFactory, TZOLExpressionElement* ARoot);
    ~TZOLExpression() override;
    TZOLExpression(const TZOLExpression&) = delete;
    TZOLExpression& operator=(const TZOLExpression&) = delete;

    // Raises EZOLExpression "Expression was not compiled" without a root.
    [[nodiscard]] virtual Variant Evaluate(TObject* AContext) const;
    // VarToStr of the value.
    [[nodiscard]] virtual UnicodeString EvaluateText(TObject* AContext) const;
    // The text of the tree; empty without a root.
    [[nodiscard]] UnicodeString ToString() const override;

    [[nodiscard]] TZOLCustomExpressionFactory* Factory() const noexcept { return FFactory; }
    [[nodiscard]] TZOLExpressionElement* Root() const noexcept { return FRoot; }

protected:
    TZOLCustomExpressionFactory* FFactory;
    TZOLExpressionElement* FRoot;
};
