#pragma once

// TZOLCustomExpressionFactory: the object the rest of the program talks to. It owns the function and
// operator tables, compiles texts into TZOLExpression objects with a compiler it creates per text,
// evaluates texts directly and can keep the expressions of recently evaluated texts in a FIFO cache.
//
// A derived factory hooks in at three points: it registers its functions and operators in
// AfterConstruction (after the inherited one), returns its own compiler from CreateCompiler, and may
// return its own expression class from CreateExpression. It is complete when its constructor returns.
//
// Threads: nothing is locked. Once everything is registered, compiling without a cache may run on several
// threads; evaluating through a factory whose cache is on changes the cache, so such a factory is used by
// one thread at a time. Shared instances are created by CreateInstance, which publishes safely.

#include "RTL.Atomics.h"
#include "ZOL.Classes.h"
#include "ZOL.Expressions.h"
#include "ZOL.Generics.ValueCache.h"

class TZOLExpressionCache;
class TZOLExpressionCompiler;

class TZOLCustomExpressionFactory : public TZOLUnknownObject
{
    RTL_CLASS(TZOLCustomExpressionFactory, TZOLUnknownObject)
public:
    TZOLCustomExpressionFactory() = default;
    ~TZOLCustomExpressionFactory() override;
    TZOLCustomExpressionFactory(const TZOLCustomExpressionFactory&) = delete;
    TZOLCustomExpressionFactory& operator=(const TZOLCustomExpressionFactory&) = delete;

    // Creates the tables through CreateFunctionInfoList.
    void AfterConstruction() override;
    // Raises Exception "Unsupported!".
    [[nodiscard]] UnicodeString ToString() const override;

    // Registration. Each returns the index of the new info in its table. A name and argument count that
    // are already registered raise EZOLExpression "The "%s" function with %d arguments already
    // registered"; the same name with another count is an overload.
    Integer RegisterFunction(UnicodeStringView AName, TZOLExpressionFunctionProc AProc, Integer AParamCount,
                             bool ADependsOnParamsOnly, Byte ACategory);
    // One or two arguments, else EZOLExpression "Operator must have 1 or 2 arguments".
    Integer RegisterOperator(UnicodeStringView AName, TZOLExpressionFunctionProc AProc, Integer AParamCount,
                             Integer APriority);
    // A function without arguments that is never folded: its value comes from the context or changes.
    Integer RegisterVariable(UnicodeStringView AName, TZOLExpressionFunctionProc AProc, Byte ACategory);
    // A variable read from a Double field of the context, which must be a C: the math nodes read it
    // without a call.
    template <class C> Integer RegisterVariable(UnicodeStringView AName, double C::*ASlot, Byte ACategory)
    {
        static_assert(std::is_base_of_v<TObject, C>, "a variable reads a field of the context object");
        return RegisterSlotVariable(AName, static_cast<double TObject::*>(ASlot), ACategory);
    }
    // AName calls the first function registered as AExistingName and is never listed; an unknown
    // AExistingName raises EZOLExpression "The "%s" function was not found".
    Integer RegisterAlias(UnicodeStringView AName, UnicodeStringView AExistingName);
    // Removes the first function registered as AName; expressions compiled with it must not be evaluated
    // afterwards.
    void UnregisterFunction(UnicodeStringView AName);

    // Compiling and evaluating. The caller owns the expression; with AOptimize its constants are folded.
    [[nodiscard]] TZOLExpression* Compile(const UnicodeString& AText, bool AOptimize);
    // Through the cache when there is one, else compiled without folding, evaluated and freed.
    [[nodiscard]] Variant Evaluate(const UnicodeString& AText, TObject* AContext);
    // Evaluate's value as text, as the expression's EvaluateText gives it.
    [[nodiscard]] UnicodeString EvaluateText(const UnicodeString& AText, TObject* AContext);
    // The cache's capacity, 0 without a cache.
    [[nodiscard]] Integer CacheSize() const;
    // A different size replaces the cache (and frees its expressions) by a new empty one, none for 0.
    void SetCacheSize(Integer AValue);

    // Creates a T and publishes it into AInstance while AInstance is nil; when another thread published
    // first, the new factory is freed and AInstance keeps the first one.
    template <class T> static void CreateInstance(T*& AInstance);

    [[nodiscard]] TZOLExpressionFunctionInfoList* Functions() const noexcept { return FFunctions; }
    [[nodiscard]] TZOLExpressionFunctionInfoList* Operators() const noexcept { return FOperators; }

    // A compiler for one text; the caller frees it.
    [[nodiscard]] virtual TZOLExpressionCompiler* CreateCompiler();

protected:
    // Takes ownership of ARoot.
    [[nodiscard]] virtual TZOLExpression* CreateExpression(const UnicodeString& AText,
                                                           TZOLExpressionElement* ARoot);
    [[nodiscard]] virtual TZOLExpressionFunctionInfoList* CreateFunctionInfoList();

private:
    Integer RegisterSlotVariable(UnicodeStringView AName, double TObject::*ASlot, Byte ACategory);

    TZOLExpressionCache* FCache = nullptr;
    TZOLExpressionFunctionInfoList* FFunctions = nullptr;
    TZOLExpressionFunctionInfoList* FOperators = nullptr;
};

using TZOLExpressionCacheBase = TZOLValueCacheManager<UnicodeString, TZOLExpression*>;

// Compiled expressions by their exact text (case-sensitive), compiled with folding; it frees the
// expressions it lets go. The oldest text compiled leaves first, however often it was used.
class TZOLExpressionCache : public TZOLExpressionCacheBase
{
    RTL_CLASS(TZOLExpressionCache, TZOLExpressionCacheBase)
public:
    // At least 4 entries.
    TZOLExpressionCache(TZOLCustomExpressionFactory* AFactory, Integer ACapacity);

    // The expression of AText, compiled and added when missing; a text that fails to compile is not added.
    [[nodiscard]] TZOLExpression* Expression(const UnicodeString& AText);
    [[nodiscard]] Variant Evaluate(const UnicodeString& AText, TObject* AContext);

    [[nodiscard]] TZOLCustomExpressionFactory* Factory() const noexcept { return FFactory; }

protected:
    void DoRemove(TZOLExpression* const& AValue) override;

private:
    TZOLCustomExpressionFactory* FFactory;
    // The text evaluated last and its expression, while cached: a template shown row after row is
    // looked up once.
    UnicodeString FLastText;
    TZOLExpression* FLast = nullptr;
};

// The variable of a factory shared by the whole process: the factory is created on first use by
// CreateInstance and freed when the variable dies, at exit. Declare it as a function-local static.
template <class T> class TZOLSharedExpressionFactory
{
public:
    TZOLSharedExpressionFactory() = default;
    ~TZOLSharedExpressionFactory() { delete FInstance; }
    TZOLSharedExpressionFactory(const TZOLSharedExpressionFactory&) = delete;
    TZOLSharedExpressionFactory& operator=(const TZOLSharedExpressionFactory&) = delete;

    [[nodiscard]] T* Get()
    {
        if (T* Instance = AtomicLoad(FInstance)) return Instance;
        TZOLCustomExpressionFactory::CreateInstance(FInstance);
        return AtomicLoad(FInstance);
    }

private:
    T* FInstance = nullptr;
};

template <class T> void TZOLCustomExpressionFactory::CreateInstance(T*& AInstance)
{
    static_assert(std::is_base_of_v<TZOLCustomExpressionFactory, T>, "CreateInstance makes factories");
    T* Created = T::Create();
    if (AtomicCmpExchange(AInstance, Created, nullptr) != nullptr) delete Created;
}
