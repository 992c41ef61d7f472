/*
 * Keeps the tables of functions and operators and turns texts into expressions or values. The
 * Register methods fill the tables, which the compilers from CreateCompiler then read. Compile
 * joins compiler, optional folding and CreateExpression; Evaluate and EvaluateText go through the
 * cache when one is set and otherwise compile for a single use. The cache calls back into Compile
 * for a missing text and remembers its last hit, which must be forgotten when that entry leaves.
 */
#include "ZOL.Expressions.Factory.h"

#include "ZOL.Expressions.Compiler.h"

#include <cstring>
#include <memory>

RTL_REGISTER_CLASS(TZOLCustomExpressionFactory);
RTL_REGISTER_CLASS(TZOLExpressionCache);

namespace {

constexpr const char16_t* SUnsupported = u"Unsupported!";
constexpr const char16_t* SAlreadyRegistered = u"The \"%s\" function with %d arguments already registered";
constexpr const char16_t* SOperatorArguments = u"Operator must have 1 or 2 arguments";
constexpr const char16_t* SFunctionNotFound = u"The \"%s\" function was not found";

// Name and argument count together form the key, so a minus can be registered both as a unary and
// as a binary operator. Functions and operators are checked in separate tables and may share a
// name.
void CheckNotRegistered(const TZOLExpressionFunctionInfoList* ATable, UnicodeStringView AName,
                        Integer AParamCount)
{
    TZOLExpressionFunctionInfo* Info = nullptr;
    if (ATable->FindByNameAndCount(AName.data(), Integer(AName.size()), AParamCount, Info))
        throw EZOLExpression(SAlreadyRegistered, {AName, AParamCount});
}

} // namespace

TZOLCustomExpressionFactory::~TZOLCustomExpressionFactory()
{
    // The cache goes first because the nodes of its expressions refer to infos in the two tables.
    FreeAndNil(FCache);
    FreeAndNil(FOperators);
    FreeAndNil(FFunctions);
}

void TZOLCustomExpressionFactory::AfterConstruction()
{
    inherited::AfterConstruction();
    // CreateFunctionInfoList is virtual, and a call from the constructor would not reach a derived
    // override. Registration is possible only after this point.
    FFunctions = CreateFunctionInfoList();
    FOperators = CreateFunctionInfoList();
}

UnicodeString TZOLCustomExpressionFactory::ToString() const
{
    throw Exception(SUnsupported);
}

TZOLExpressionCompiler* TZOLCustomExpressionFactory::CreateCompiler()
{
    return TZOLExpressionCompiler::Create(this, TZOLExpressionCompiler::StandardDelimiters,
                                          TZOLExpressionCompiler::StandardQuotes,
                                          TZOLExpressionCompiler::StandardSpaces);
}

TZOLExpression* TZOLCustomExpressionFactory::CreateExpression(const UnicodeString&,
                                                              TZOLExpressionElement* ARoot)
{
    return TZOLExpression::Create(this, ARoot);
}

TZOLExpressionFunctionInfoList* TZOLCustomExpressionFactory::CreateFunctionInfoList()
{
    return TZOLExpressionFunctionInfoList::Create();
}

// Registration

Integer TZOLCustomExpressionFactory::RegisterFunction(UnicodeStringView AName,
                                                      TZOLExpressionFunctionProc AProc, Integer AParamCount,
                                                      bool ADependsOnParamsOnly, Byte ACategory)
{
    // Checked before the info is created, so a duplicate raises with nothing to free.
    CheckNotRegistered(FFunctions, AName, AParamCount);
    return FFunctions->Add(
        TZOLExpressionFunctionInfo::Create(AName, AProc, AParamCount, ADependsOnParamsOnly, ACategory));
}

Integer TZOLCustomExpressionFactory::RegisterOperator(UnicodeStringView AName,
                                                      TZOLExpressionFunctionProc AProc, Integer AParamCount,
                                                      Integer APriority)
{
    // The compiler tells unary from binary by this count: 1 emits nothing on arrival, 2 first
    // emits what binds at least as tightly.
    if (AParamCount < 1 || AParamCount > 2) throw EZOLExpression(SOperatorArguments);
    CheckNotRegistered(FOperators, AName, AParamCount);
    return FOperators->Add(TZOLExpressionOperatorInfo::Create(AName, AProc, AParamCount, APriority));
}

Integer TZOLCustomExpressionFactory::RegisterVariable(UnicodeStringView AName,
                                                      TZOLExpressionFunctionProc AProc, Byte ACategory)
{
    return RegisterFunction(AName, AProc, 0, false, ACategory);
}

Integer TZOLCustomExpressionFactory::RegisterSlotVariable(UnicodeStringView AName, double TObject::*ASlot,
                                                          Byte ACategory)
{
    CheckNotRegistered(FFunctions, AName, 0);
    auto* Info = TZOLExpressionFunctionInfo::Create(AName, TZOLExpressionFunctionProc(), 0, false, ACategory);
    Info->Slot = ASlot;
    // The proc is bound to the info itself, so the info has to exist first and is created with an
    // empty proc. Callers of Proc and nodes that read Slot directly get the same field.
    Info->Proc = TZOLExpressionFunctionProc(Info, &TZOLExpressionFunctionInfo::SlotProc);
    return FFunctions->Add(Info);
}

Integer TZOLCustomExpressionFactory::RegisterAlias(UnicodeStringView AName, UnicodeStringView AExistingName)
{
    TZOLExpressionFunctionInfo* Info = nullptr;
    if (!FFunctions->FindByName(AExistingName.data(), Integer(AExistingName.size()), Info))
        throw EZOLExpression(SFunctionNotFound, {AExistingName});
    // Slot is not carried over: an alias of a slot variable reads through the proc bound to the
    // original info, which must therefore live as long as the alias does.
    return RegisterFunction(AName, Info->Proc, Info->ParamCount, Info->DependsOnParamsOnly,
                            TZOLExpressionFunctionInfo::HiddenCategory);
}

void TZOLCustomExpressionFactory::UnregisterFunction(UnicodeStringView AName)
{
    TZOLExpressionFunctionInfo* Info = nullptr;
    // An unknown name is ignored. Of several overloads one call removes one, and the others stay
    // registered.
    if (FFunctions->FindByName(AName.data(), Integer(AName.size()), Info)) FFunctions->Remove(Info);
}

// Compiling and evaluating

TZOLExpression* TZOLCustomExpressionFactory::Compile(const UnicodeString& AText, bool AOptimize)
{
    const std::unique_ptr<TZOLExpressionCompiler> Compiler(CreateCompiler());
    Compiler->SetSource(AText.data(), Integer(AText.size()));
    TZOLExpressionElement* Root = Compiler->Compile();
    // Until CreateExpression succeeds the tree has no other owner, so a failure while folding or
    // creating the expression frees it here. A failed Compile above returns no tree, which is why
    // it stands outside the try.
    try {
        if (AOptimize) zoOptimizeElement(Root);
        return CreateExpression(AText, Root);
    } catch (...) {
        delete Root;
        throw;
    }
}

Variant TZOLCustomExpressionFactory::Evaluate(const UnicodeString& AText, TObject* AContext)
{
    if (FCache) return FCache->Evaluate(AText, AContext);
    // The expression is freed even when evaluating raises. Folding is left out because the tree is
    // used only once.
    const std::unique_ptr<TZOLExpression> Expression(Compile(AText, false));
    return Expression->Evaluate(AContext);
}

UnicodeString TZOLCustomExpressionFactory::EvaluateText(const UnicodeString& AText, TObject* AContext)
{
    // The expression belongs to the cache, so it is not freed here.
    if (FCache) return FCache->Expression(AText)->EvaluateText(AContext);
    const std::unique_ptr<TZOLExpression> Expression(Compile(AText, false));
    return Expression->EvaluateText(AContext);
}

Integer TZOLCustomExpressionFactory::CacheSize() const
{
    return FCache ? FCache->Capacity() : 0;
}

void TZOLCustomExpressionFactory::SetCacheSize(Integer AValue)
{
    if (AValue == CacheSize()) return;
    // The pointer is cleared before a new cache is created, so a failure there leaves the factory
    // without a cache. A negative size also ends without one.
    FreeAndNil(FCache);
    if (AValue > 0) FCache = TZOLExpressionCache::Create(this, AValue);
}

// Cache

TZOLExpressionCache::TZOLExpressionCache(TZOLCustomExpressionFactory* AFactory, Integer ACapacity)
    : TZOLExpressionCacheBase(ACapacity, nullptr, true), FFactory(AFactory)
{}

TZOLExpression* TZOLExpressionCache::Expression(const UnicodeString& AText)
{
    // Bytes compare faster than UTF-16 units one by one.
    const bool Same = FLast && AText.size() == FLastText.size() &&
                      std::memcmp(AText.data(), FLastText.data(), AText.size() * sizeof(Char)) == 0;
    // The returned expression stays the cache's and is valid only until its entry leaves, which a
    // later call with a new text can cause.
    TZOLExpression* Found = Same ? FLast : nullptr;
    if (!Found) {
        if (!TryGetValue(AText, Found)) {
            // When this raises, neither the cache nor the remembered text has changed.
            Found = FFactory->Compile(AText, true);
            Add(AText, Found);
        }
        // Set after Add, which may drop the oldest entry of a full cache and, through DoRemove,
        // clear FLast.
        FLastText = AText;
        FLast = Found;
    }
    return Found;
}

Variant TZOLExpressionCache::Evaluate(const UnicodeString& AText, TObject* AContext)
{
    return Expression(AText)->Evaluate(AContext);
}

void TZOLExpressionCache::DoRemove(TZOLExpression* const& AValue)
{
    // Must come before the inherited call lets the expression go; otherwise the next request for
    // the same text would return a freed expression. FLastText may stay, as it is ignored while
    // FLast is null.
    if (AValue == FLast) FLast = nullptr;
    inherited::DoRemove(AValue);
}
