/*
 * Keeps the skin's global variables in one process-wide map and offers them to compiled
 * expressions as functions without arguments. Setting a variable stores the value and then
 * notifies the listeners; each living factory is one of them and registers a function for a name
 * it does not have yet. That function holds just the name and goes back to the map whenever it is
 * evaluated. Link expressions also read two values that belong to a single evaluation: Evaluate
 * wraps them in a context object, and the factory's readers cast that object back.
 */
#include "VOZ.Expressions.h"

#include "ZOL.Listeners.h"
#include "ZOL.Parsers.h"

#include "RTL.Format.h"

#include <memory>

RTL_DEFINE_CLASS(TVOZExpressionGlobalVariableInfo);
RTL_REGISTER_CLASS(TVOZMathExpressionFactory);
RTL_DEFINE_CLASS(TVOZBindingLinkExpressionContext);
RTL_DEFINE_CLASS(TVOZBindingLinkExpression);
RTL_REGISTER_CLASS(TVOZBindingLinkExpressionFactory);

// ---- TVOZExpressionGlobalVariables ----

struct TVOZExpressionGlobalVariables::TState
{
    std::map<UnicodeString, Variant> Values;
    // Null until the first AddListener, so SetValue and RemoveListener test it before use.
    std::unique_ptr<TZOLListenerList> Listeners;
};

TVOZExpressionGlobalVariables::TState& TVOZExpressionGlobalVariables::State()
{
    // Made before the first factory subscribes, so it outlives every factory freed at exit.
    static TState Instance;
    return Instance;
}

Variant TVOZExpressionGlobalVariables::GetValue(const UnicodeString& AName)
{
    const auto& Values = State().Values;
    // A lookup with operator[] would add an empty variable for each unknown name; find leaves the
    // map as it is.
    const auto Found = Values.find(AName);
    if (Found == Values.end())
        throw EVOZException(Format(u"The global variable \"%s\" does not exist", {AName}));
    return Found->second;
}

void TVOZExpressionGlobalVariables::SetValue(const UnicodeString& AName, const Variant& AValue)
{
    // Stored before the listeners are told, so one that reads the variable inside Changed gets the
    // new value.
    State().Values[AName] = AValue;
    if (TZOLListenerList* Listeners = State().Listeners.get())
        for (auto Walk = Listeners->Enumerate<IVOZExpressionGlobalVariablesListener>()->GetEnumerator();
             Walk->MoveNext();)
            Walk->GetCurrent()->Changed(AName);
}

void TVOZExpressionGlobalVariables::Clear()
{
    // The factories keep the functions they have registered. Setting a cleared name again makes
    // its function work once more, without a second registration.
    State().Values.clear();
}

void TVOZExpressionGlobalVariables::Enum(const TEnumProc& AProc)
{
    // AProc runs while the map is being walked. It may set variables, because inserting into a
    // std::map keeps iterators valid, but it must not call Clear.
    for (const auto& [Name, Value] : State().Values)
        AProc(Name, Value);
}

void TVOZExpressionGlobalVariables::AddListener(IVOZExpressionGlobalVariablesListener* AListener)
{
    if (!State().Listeners) State().Listeners.reset(TZOLListenerList::Create());
    State().Listeners->Add(AListener);
}

void TVOZExpressionGlobalVariables::RemoveListener(IVOZExpressionGlobalVariablesListener* AListener)
{
    if (State().Listeners) State().Listeners->Remove(AListener);
}

// ---- TVOZExpressionGlobalVariableInfo ----

TVOZExpressionGlobalVariableInfo::TVOZExpressionGlobalVariableInfo(UnicodeStringView AName)
    : TZOLExpressionFunctionInfo(AName,
                                 TZOLExpressionFunctionProc(this, &TVOZExpressionGlobalVariableInfo::Read), 0,
                                 false, TVOZMathExpressionFactory::VariablesCategory)
{}

Variant TVOZExpressionGlobalVariableInfo::Read(TObject*, const TZOLExpressionElements&) const
{
    return TVOZExpressionGlobalVariables::GetValue(Name);
}

// ---- TVOZMathExpressionFactory ----

void TVOZMathExpressionFactory::AfterConstruction()
{
    TZOLMathExpressionFactory::AfterConstruction();
    TVOZExpressionGlobalVariables::AddListener(this);
    // Variables set before this factory subscribed were announced without it, so they are fed
    // through Changed here; later ones arrive by notification.
    TVOZExpressionGlobalVariables::Enum(
        [this](const UnicodeString& AName, const Variant&) { Changed(AName); });
}

void TVOZMathExpressionFactory::BeforeDestruction()
{
    // Unsubscribed before the base class tears down, so that no Changed call reaches a factory
    // whose function list is going away.
    TVOZExpressionGlobalVariables::RemoveListener(this);
    TZOLMathExpressionFactory::BeforeDestruction();
}

void TVOZMathExpressionFactory::Changed(const UnicodeString& AName)
{
    TZOLExpressionFunctionInfo* Info;
    // SetValue notifies on every assignment, not just the first, so setting one name twice must
    // not add two functions. A name already held by another function without arguments stays with
    // that function.
    if (!Functions()->FindByNameAndCount(AName.data(), Integer(AName.size()), 0, Info))
        Functions()->Add(TVOZExpressionGlobalVariableInfo::Create(AName));
}

// ---- TVOZBindingLinkExpression ----

namespace {

// Depth-first search: a call is tested itself, then each of its parameters. An element that is not
// a function call ends its branch.
bool CallsVariable(const TZOLExpressionElement* AElement, UnicodeStringView AName)
{
    const auto* Call = dynamic_cast<const TZOLExpressionElementFunction*>(AElement);
    if (!Call) return false;
    // The class of the info, not its name, marks a global variable, so a math function that
    // happens to have the name sought does not match.
    if (dynamic_cast<const TVOZExpressionGlobalVariableInfo*>(Call->Info()))
        if (AName.empty() || zoCompareTokens(Call->Info()->Name, AName)) return true;
    const TZOLExpressionElements& Params = Call->Params();
    for (Integer I = 0; I < Params.Count(); ++I)
        if (CallsVariable(Params.Items(I), AName)) return true;
    return false;
}

} // namespace

void TVOZBindingLinkExpression::Evaluate(Variant& AResult, const Variant& AValue,
                                         const Variant& ACurrentValue) const
{
    if (!FRoot) {
        AResult = AValue;
        return;
    }
    // Lives for this one evaluation. It holds copies of both values, so AResult may be the same
    // variable as AValue.
    TVOZBindingLinkExpressionContext Context(AValue, ACurrentValue);
    AResult = FRoot->Evaluate(&Context);
}

bool TVOZBindingLinkExpression::UsesGlobalVariables() const
{
    return UsesVariable({});
}

bool TVOZBindingLinkExpression::UsesVariable(UnicodeStringView AName) const
{
    return FRoot && CallsVariable(FRoot, AName);
}

// ---- TVOZBindingLinkExpressionFactory ----

void TVOZBindingLinkExpressionFactory::AfterConstruction()
{
    TVOZMathExpressionFactory::AfterConstruction();
    RegisterVariable(u"Value", TZOLExpressionFunctionProc(this, &TVOZBindingLinkExpressionFactory::ReadValue),
                     VariablesCategory);
    const TZOLExpressionFunctionProc Current(this, &TVOZBindingLinkExpressionFactory::ReadCurrentValue);
    RegisterVariable(u"CurrentValue", Current, VariablesCategory);
    RegisterVariable(u"ScrollDelta", Current, VariablesCategory);
}

TVOZBindingLinkExpression* TVOZBindingLinkExpressionFactory::Compile(const UnicodeString& AText)
{
    // The downcast relies on CreateExpression making a TVOZBindingLinkExpression; an override that
    // made another class would break it.
    return static_cast<TVOZBindingLinkExpression*>(TZOLCustomExpressionFactory::Compile(AText, true));
}

TVOZBindingLinkExpressionFactory* TVOZBindingLinkExpressionFactory::Instance()
{
    // The store is made before the factory's variable, so that it is freed after the factory, which leaves
    // its listeners on the way.
    TVOZExpressionGlobalVariables::Enum([](const UnicodeString&, const Variant&) {});
    static TZOLSharedExpressionFactory<TVOZBindingLinkExpressionFactory> Shared;
    return Shared.Get();
}

TZOLExpression* TVOZBindingLinkExpressionFactory::CreateExpression(const UnicodeString&,
                                                                   TZOLExpressionElement* ARoot)
{
    return TVOZBindingLinkExpression::Create(this, ARoot);
}

Variant TVOZBindingLinkExpressionFactory::ReadValue(TObject* AContext, const TZOLExpressionElements&) const
{
    // A null context or one of another class fails the cast and reads as an empty Variant instead
    // of raising.
    const auto* Context = dynamic_cast<TVOZBindingLinkExpressionContext*>(AContext);
    return Context ? Context->Value : Variant();
}

Variant TVOZBindingLinkExpressionFactory::ReadCurrentValue(TObject* AContext,
                                                           const TZOLExpressionElements&) const
{
    const auto* Context = dynamic_cast<TVOZBindingLinkExpressionContext*>(AContext);
    return Context ? Context->CurrentValue : Variant();
}
