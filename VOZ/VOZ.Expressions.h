#pragma once

// Skin expressions: the process-wide store of the skin's global variables, the math expression factory
// that reads them as functions without arguments, and the factory of binding-link expressions with the
// variables Value, CurrentValue and ScrollDelta.
//
// A variable becomes a function of every factory as soon as it is first set; the function reads the store
// at each evaluation, so a new value is seen without recompiling. A compiled expression whose variable
// has been cleared from the store raises EVOZException when it is evaluated. Skin expressions reach
// nothing but the math functions and these variables.
//
// Threads: the GUI thread only.

#include "VOZ.Types.h"

#include "ZOL.Expressions.Math.h"

#include <functional>
#include <map>

class TZOLListenerList;

struct IVOZExpressionGlobalVariablesListener : public IInterface
{
    RTL_INTERFACE(IVOZExpressionGlobalVariablesListener, IInterface, "{5D8A3C61-0B7E-4F29-A4D3-91E6C2B7F058}")
    // The variable AName was set.
    virtual void Changed(const UnicodeString& AName) = 0;
};

// Class-level only.
class TVOZExpressionGlobalVariables
{
public:
    using TEnumProc = std::function<void(const UnicodeString& AName, const Variant& AValue)>;

    TVOZExpressionGlobalVariables() = delete;

    // Raises EVOZException "The global variable "%s" does not exist" for a name that is not stored.
    [[nodiscard]] static Variant GetValue(const UnicodeString& AName);
    // Adds or replaces the value, then tells every listener.
    static void SetValue(const UnicodeString& AName, const Variant& AValue);
    // Removes every value without telling anyone.
    static void Clear();
    // In the order of the names.
    static void Enum(const TEnumProc& AProc);
    static void AddListener(IVOZExpressionGlobalVariablesListener* AListener);
    static void RemoveListener(IVOZExpressionGlobalVariablesListener* AListener);

private:
    struct TState;
    [[nodiscard]] static TState& State();
};

// The function of one global variable; its text is the variable's name.
class TVOZExpressionGlobalVariableInfo : public TZOLExpressionFunctionInfo
{
    RTL_CLASS(TVOZExpressionGlobalVariableInfo, TZOLExpressionFunctionInfo)
public:
    explicit TVOZExpressionGlobalVariableInfo(UnicodeStringView AName);

    [[nodiscard]] UnicodeString ToString() const override { return Name; }

private:
    [[nodiscard]] Variant Read(TObject* AContext, const TZOLExpressionElements& AParams) const;
};

// The math factory with a function for every global variable, present and future.
class TVOZMathExpressionFactory
    : public TImplements<TZOLMathExpressionFactory, IVOZExpressionGlobalVariablesListener>
{
    RTL_CLASS(TVOZMathExpressionFactory, TZOLMathExpressionFactory)
public:
    TVOZMathExpressionFactory() = default;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    void Changed(const UnicodeString& AName) override;

    // The category under which the variables are listed.
    static constexpr Byte VariablesCategory = 100;
};

// The values that a link expression reads: Value, and CurrentValue (also read as ScrollDelta).
class TVOZBindingLinkExpressionContext : public TObject
{
    RTL_CLASS(TVOZBindingLinkExpressionContext, TObject)
public:
    TVOZBindingLinkExpressionContext(Variant AValue, Variant ACurrentValue)
        : Value(std::move(AValue)), CurrentValue(std::move(ACurrentValue))
    {}

    Variant Value;
    Variant CurrentValue;
};

class TVOZBindingLinkExpression : public TZOLExpression
{
    RTL_CLASS(TVOZBindingLinkExpression, TZOLExpression)
public:
    using TZOLExpression::TZOLExpression;

    // AValue unchanged without a compiled tree.
    void Evaluate(Variant& AResult, const Variant& AValue, const Variant& ACurrentValue) const;
    using TZOLExpression::Evaluate;
    [[nodiscard]] bool UsesGlobalVariables() const;
    // Whether the tree calls the variable AName (compared ignoring ASCII case); any variable for "".
    [[nodiscard]] bool UsesVariable(UnicodeStringView AName) const;
};

// One instance for the process.
class TVOZBindingLinkExpressionFactory : public TVOZMathExpressionFactory
{
    RTL_CLASS(TVOZBindingLinkExpressionFactory, TVOZMathExpressionFactory)
public:
    TVOZBindingLinkExpressionFactory() = default;

    void AfterConstruction() override;
    // Folds constants; compiler errors reach the caller. The caller owns the expression.
    [[nodiscard]] TVOZBindingLinkExpression* Compile(const UnicodeString& AText);

    [[nodiscard]] static TVOZBindingLinkExpressionFactory* Instance();

protected:
    [[nodiscard]] TZOLExpression* CreateExpression(const UnicodeString& AText,
                                                   TZOLExpressionElement* ARoot) override;

private:
    [[nodiscard]] Variant ReadValue(TObject* AContext, const TZOLExpressionElements& AParams) const;
    [[nodiscard]] Variant ReadCurrentValue(TObject* AContext, const TZOLExpressionElements& AParams) const;
};
