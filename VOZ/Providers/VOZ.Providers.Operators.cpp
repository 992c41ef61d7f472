/*
 * Computes the operators of a skin: providers that take inputs from binding pins and offer the
 * outcome as a service. In the expression operators a changed pin leads to Recalculate, which
 * evaluates, compares with the last result and reports a difference. Simple integer expressions
 * run as a flat list of steps and fall back to variants when a value leaves 32 bits. A result
 * whose sole client is another such operator goes straight to that operator's Recalculate. The
 * expression factories are shared, so variables find their operator through the evaluation
 * context.
 */
#include "VOZ.Providers.Operators.h"

#include "OVIX.Core.h"

#include "ZOL.Expressions.Math.h"
#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Parsers.h"
#include "ZOL.Timers.h"

#include "RTL.Properties.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

RTL_DEFINE_CLASS(TVOZLegacyExpressionCompiller);
RTL_DEFINE_CLASS(TVOZLegacyExpressionFactory);
RTL_DEFINE_CLASS(TVOZProviderExpressionFactory);
RTL_DEFINE_CLASS(TVOZProviderStringExpressionFactory);
RTL_DEFINE_CLASS(TVOZCustomOperatorProvider);
RTL_PUBLISH(TVOZOperatorProviderCustomCommutator)
{
    using T = TVOZOperatorProviderCustomCommutator;
    P.Property(u"Expression", &T::Expression, &T::SetExpression);
}
RTL_REGISTER_CLASS(TVOZLogicalOperatorCommutator);
RTL_PUBLISH(TVOZLogicalOperatorCounter)
{
    using T = TVOZLogicalOperatorCounter;
    P.Property(u"Hint", &T::Hint, &T::SetHint);
    // The schema default differs from any real value, so Module is always stored.
    P.Property(u"Module", &T::Module, &T::SetModule).Default(1);
    // The setter clamps to the module in force, so Module has to be set before it: under the
    // initial module 2 a default of 5 would become 1.
    P.Property(u"PositionDefault", &T::PositionDefault, &T::SetPositionDefault).Default(0);
    P.Property(u"Position", &T::Position, &T::SetPosition);
}
RTL_DEFINE_CLASS(TVOZLogicalOperatorCounterBindings);
RTL_PUBLISH(TVOZLogicalOperatorCustomTimer)
{
    using T = TVOZLogicalOperatorCustomTimer;
    // Has to equal the interval the constructor gives the timer, because a value equal to the
    // default need not be stored.
    P.Property(u"Interval", &T::Interval, &T::SetInterval).Default(Cardinal(1000));
}
RTL_REGISTER_CLASS(TVOZLogicalOperatorDelayer);
RTL_DEFINE_CLASS(TVOZLogicalOperatorDelayerBindings);
RTL_REGISTER_CLASS(TVOZLogicalOperatorMultiplexer);
RTL_PUBLISH(TVOZLogicalOperatorTimer)
{
    using T = TVOZLogicalOperatorTimer;
    P.Property(u"Enabled", &T::Enabled, &T::SetEnabled);
}
RTL_REGISTER_CLASS(TVOZStringOperatorConcatenator);
RTL_REGISTER_CLASS(TVOZStringOperatorConcatenatorNotificator);

namespace {

// Inputs are numbered 1 to 9 in pin names and calls, while the arrays behind them start at 0. The
// index is not checked.
constexpr Integer ValueCount = 9;

// Reported on every change of an output, so made once.
const UnicodeString& ResultPin()
{
    static const UnicodeString Name = u"Result";
    return Name;
}

const UnicodeString& TextValueName(Integer AIndex)
{
    static const std::array<UnicodeString, ValueCount> Names = [] {
        std::array<UnicodeString, ValueCount> Result;
        for (Integer I = 0; I < ValueCount; ++I)
            Result[size_t(I)] = u"TextValue" + IntToStr(I + 1);
        return Result;
    }();
    return Names[size_t(AIndex - 1)];
}

TVOZCustomOperatorProvider* OperatorOf(TObject* AContext)
{
    // Every variable read asks this; the class walk costs a fraction of a cross-cast.
    return AContext && AContext->InheritsFrom(TVOZCustomOperatorProvider::StaticClass())
               ? static_cast<TVOZCustomOperatorProvider*>(AContext)
               : nullptr;
}

template <Integer N> Variant ReadValue(TObject* AContext)
{
    TVOZCustomOperatorProvider* Operator = OperatorOf(AContext);
    // Without an operator as the context the variable reads as 0 instead of failing.
    return Operator ? Operator->InputValue(N) : Variant(0);
}

template <Integer N> Variant ReadText(TObject* AContext)
{
    TVOZCustomOperatorProvider* Operator = OperatorOf(AContext);
    return Operator ? Variant(Operator->Bindings()->GetValueAsText(TVOZCustomOperatorProvider::ValuePinName(N)))
                    : Variant(u"");
}

// The delegates of the factories call members; these forward to the readers of input N.
class TValueReaders : public TObject
{
    RTL_CLASS_INLINE(TValueReaders, TObject)
public:
    // The input number is part of the procedure's type, not an argument, so each input has a
    // procedure of its own. InputOf relies on that to tell which input a compiled variable reads.
    template <Integer N> Variant Value(TObject* AContext, const TZOLExpressionElements&) const
    {
        return ReadValue<N>(AContext);
    }
    template <Integer N> Variant Text(TObject* AContext, const TZOLExpressionElements&) const
    {
        return ReadText<N>(AContext);
    }

    // The input whose integer AProc reads, 0 for any other procedure.
    static Integer InputOf(const TZOLExpressionFunctionProc& AProc)
    {
        Integer Found = 0;
        ForEach([&](Integer AIndex, TZOLExpressionFunctionProc AValue, TZOLExpressionFunctionProc) {
            if (AValue == AProc) Found = AIndex;
        });
        return Found;
    }

    // Expands at compile time into nine calls in rising order, the first being AProc(1, Value<1>,
    // Text<1>).
    template <class F> static void ForEach(F&& AProc)
    {
        [&]<Integer... I>(std::integer_sequence<Integer, I...>) {
            (AProc(I + 1, TZOLExpressionFunctionProc(&Instance(), &TValueReaders::Value<I + 1>),
                   TZOLExpressionFunctionProc(&Instance(), &TValueReaders::Text<I + 1>)),
             ...);
        }(std::make_integer_sequence<Integer, ValueCount>());
    }

private:
    // Delegates are made from this one object, so those InputOf builds anew compare equal to those
    // registered with the factories.
    static TValueReaders& Instance()
    {
        static TValueReaders Readers;
        return Readers;
    }
};

template <class T> T* SharedFactory()
{
    // The store of global variables outlives the factories that listen to it.
    TVOZExpressionGlobalVariables::Enum([](const UnicodeString&, const Variant&) {});
    // Function statics are destroyed in reverse order of construction. The call above has brought
    // the store into being, so this object goes before it.
    static TZOLSharedExpressionFactory<T> Shared;
    return Shared.Get();
}

} // namespace

// ---- TVOZLegacyExpressionCompiller ----

bool TVOZLegacyExpressionCompiller::ParseToken(const Char*& APosition, Integer& ARemaining,
                                              TZOLParserToken& AToken)
{
    if (!TZOLMathExpressionCompiler::ParseToken(APosition, ARemaining, AToken)) return false;
    // Lets a blank stand between a function's name and its parenthesis. Position and remaining
    // length move together, so the scan stops at the end of the text.
    if (AToken.TokenType == TokenFunction)
        while (ARemaining > 0 && *APosition == u' ') {
            ++APosition;
            --ARemaining;
        }
    return true;
}

// Accepts a parenthesis at the scan position when nothing but blanks lies between it and the end
// of the token. In "Name  (1)" the loop passes two blanks and answers true.
bool TVOZLegacyExpressionCompiller::ArgumentsFollow() const
{
    if (ScanRemaining() <= 0 || *ScanPosition() != u'(') return false;
    for (const Char* P = FToken.Data + FToken.DataLength; P < ScanPosition(); ++P)
        if (*P != u' ') return false;
    return true;
}

// ---- TVOZLegacyExpressionFactory ----

TZOLExpressionCompiler* TVOZLegacyExpressionFactory::CreateCompiler()
{
    return TVOZLegacyExpressionCompiller::Create(this, TZOLExpressionCompiler::StandardDelimiters,
                                                 TZOLExpressionCompiler::StandardQuotes,
                                                 TZOLExpressionCompiler::StandardSpaces);
}

// ---- TVOZProviderExpressionFactory ----

void TVOZProviderExpressionFactory::AfterConstruction()
{
    TVOZLegacyExpressionFactory::AfterConstruction();
    // Registers the integer readers alone; the text readers belong to the string factory.
    TValueReaders::ForEach([this](Integer AIndex, TZOLExpressionFunctionProc AValue, TZOLExpressionFunctionProc) {
        RegisterVariable(TVOZCustomOperatorProvider::ValuePinName(AIndex), AValue, VariablesCategory);
    });
}

TVOZProviderExpressionFactory* TVOZProviderExpressionFactory::Instance()
{
    return SharedFactory<TVOZProviderExpressionFactory>();
}

// ---- TVOZProviderStringExpressionFactory ----

void TVOZProviderStringExpressionFactory::RegisterFunctions()
{
    TZOLFormatStringFactory::RegisterFunctions();
    TValueReaders::ForEach(
        [this](Integer AIndex, TZOLExpressionFunctionProc AValue, TZOLExpressionFunctionProc AText) {
            // Both names read the same pin: Value3 gives its integer and TextValue3 its text.
            RegisterVariable(TVOZCustomOperatorProvider::ValuePinName(AIndex), AValue, 0);
            RegisterVariable(TextValueName(AIndex), AText, 0);
        });
}

TVOZProviderStringExpressionFactory* TVOZProviderStringExpressionFactory::Instance()
{
    return SharedFactory<TVOZProviderStringExpressionFactory>();
}

// ---- TVOZCustomOperatorProvider ----

TVOZCustomOperatorProvider::TVOZCustomOperatorProvider(TComponent* AOwner)
    : TImplements(AOwner), FProvider(TVOZBindingProvider::Create(this))
{}

TVOZCustomOperatorProvider::~TVOZCustomOperatorProvider() = default;

const UnicodeString& TVOZCustomOperatorProvider::ValuePinName(Integer AIndex)
{
    static const std::array<UnicodeString, ValueCount> Names = [] {
        std::array<UnicodeString, ValueCount> Result;
        for (Integer I = 0; I < ValueCount; ++I)
            Result[size_t(I)] = u"Value" + IntToStr(I + 1);
        return Result;
    }();
    return Names[size_t(AIndex - 1)];
}

// Out of line, so that the usual case of InputValue stays small where it is inlined.
[[gnu::noinline]] Integer TVOZCustomOperatorProvider::PullInput(Integer AIndex)
{
    TInput& Input = FInputs[size_t(AIndex - 1)];
    const UnicodeString& Pin = ValuePinName(AIndex);
    TVOZBindings* Links = Bindings();
    // The link is looked up again only after the links changed, as this runs for each pull of an
    // input. A search that found nothing is not kept and is repeated next time.
    if (!Input.Found || Input.Version != Links->LinksVersion()) {
        Input.Found = Links->FindLink(Pin, Input.Link);
        Input.Version = Links->LinksVersion();
    }
    Integer Value;
    // An input without a link, or whose link yields no integer, counts as 0.
    return Input.Found && Links->PullInteger(Input.Link, Pin, Variant(), Value) ? Value : 0;
}

// ---- TVOZOperatorIntegerProgram ----

bool TVOZOperatorIntegerProgram::Build(const TZOLExpression& AExpression)
{
    Clear();
    // Another expression class may evaluate otherwise than its tree.
    if (AExpression.ClassType() == TZOLExpression::StaticClass() && AExpression.Root() &&
        Add(*AExpression.Root(), 0))
        return true;
    // Add may have stored steps before it failed. An empty program is what sends Recalculate to
    // the general evaluator, so no partial one may remain.
    Clear();
    return false;
}

// AStep can be altered even when the answer is false, but its Op is left alone. Add depends on
// both.
bool TVOZOperatorIntegerProgram::IsLeaf(const TZOLExpressionElement& AElement, TStep& AStep)
{
    if (const Variant* Constant = AElement.ConstantValue()) {
        // A constant of another type, such as 2.5, fails the whole build, because the steps work
        // on integers.
        if (VarType(*Constant) != varInteger) return false;
        AStep.Source = TSource::Constant;
        AStep.Operand = Constant->AsInteger();
        return true;
    }
    // A variable that reads an input: a call of its procedure without arguments.
    if (AElement.ClassType() != TZOLMathFunctionElement::StaticClass()) return false;
    const auto& Function = static_cast<const TZOLMathFunctionElement&>(AElement);
    if (Function.IsReal() || Function.Operation() || Function.Params().Count() != 0) return false;
    AStep.Source = TSource::Input;
    AStep.Operand = TValueReaders::InputOf(Function.Info()->Proc);
    // InputOf gives 0 for a variable that is not an input, and the expression then stays with the
    // general evaluator.
    return AStep.Operand != 0;
}

// Appends the steps of one element, operands first. Value1 + Value2 * 3 becomes: push input 1,
// push input 2, multiply by constant 3, add to the saved value. With inputs 4 and 5 the top goes
// 4, 5, 15 and 19. ASaved is the number of left operands waiting while this element is computed.
bool TVOZOperatorIntegerProgram::Add(const TZOLExpressionElement& AElement, Integer ASaved)
{
    // The first push of an operand at depth n fills slot n - 1, so a depth of exactly MaxStack
    // still fits the array in RunSteps.
    if (ASaved > MaxStack) return false;
    if (TStep Step{TOp::Push, TSource::Constant}; IsLeaf(AElement, Step)) {
        FSteps.push_back(Step);
        return true;
    }
    // An operation on variants: the arithmetic of two Real operands would run on Doubles.
    if (AElement.ClassType() != TZOLMathOperatorElement::StaticClass() || AElement.IsReal()) return false;
    const auto& Operator = static_cast<const TZOLMathOperatorElement&>(AElement);
    const TZOLExpressionElements& Params = Operator.Params();
    if (Params.Count() != 2 || (Params.Items(0)->IsReal() && Params.Items(1)->IsReal())) return false;
    TStep Step{TOp::Push, TSource::Saved};
    switch (Operator.Operation().Code) {
    case TZOLMathOperation::TCode::Add:
        Step.Op = TOp::Add;
        break;
    case TZOLMathOperation::TCode::Subtract:
        Step.Op = TOp::Subtract;
        break;
    case TZOLMathOperation::TCode::Multiply:
        Step.Op = TOp::Multiply;
        break;
    default:
        return false;
    }
    if (!Add(*Params.Items(0), ASaved)) return false;
    // A leaf on the right is read by the operation's own step, which spares a push and a saved
    // slot.
    if (!IsLeaf(*Params.Items(1), Step)) {
        // Set again because the failed IsLeaf may have left Input there.
        Step.Source = TSource::Saved;
        if (!Add(*Params.Items(1), ASaved + 1)) return false;
    }
    FSteps.push_back(Step);
    return true;
}

Int64 TVOZOperatorIntegerProgram::RunSteps(TVOZCustomOperatorProvider& AOperator) const
{
    Int64 Saved[MaxStack];
    Integer Count = 0;
    const TStep* Step = FSteps.data();
    const TStep* const End = Step + FSteps.size();
    // Add reaches a leaf before it stores any operation, so the first step is a push. The program
    // must not be empty, which Recalculate checks.
    Int64 Top = Value(*Step, AOperator);
    while (++Step != End) {
        if (Step->Op == TOp::Push) {
            Saved[Count++] = Top;
            Top = Value(*Step, AOperator);
            continue;
        }
        const bool FromSaved = Step->Source == TSource::Saved;
        // A saved value is the left operand and the top the right one; subtraction depends on this
        // order.
        const Int64 Left = FromSaved ? Saved[--Count] : Top;
        const Int64 Right = FromSaved ? Top : Value(*Step, AOperator);
        // Both operands fit 32 bits, so the outcome fits an Int64: the largest product is 2 to the
        // power 62.
        Top = Apply(Step->Op, Left, Right);
        // 2147483647 + 1 gives 2147483648, which turns negative as an Integer and so differs. The
        // remaining steps then run on variants from this state, without reading the earlier inputs
        // again.
        if (Top != Integer(Top)) [[unlikely]]
            return RunVariants(AOperator, Saved, Count, Top, Step + 1);
    }
    return Top;
}

Int64 TVOZOperatorIntegerProgram::RunVariants(TVOZCustomOperatorProvider& AOperator, const Int64* ASaved,
                                              Integer ACount, Int64 ATop, const TStep* ANext) const
{
    // The values saved fit 32 bits; the variants hold the one on top, which does not, as an Int64.
    std::array<Variant, MaxStack> Saved;
    for (Integer I = 0; I < ACount; ++I)
        Saved[size_t(I)] = Integer(ASaved[I]);
    size_t Count = size_t(ACount);
    Variant Top = ATop;
    for (const TStep* Step = ANext; Step != FSteps.data() + FSteps.size(); ++Step) {
        if (Step->Op == TOp::Push) {
            Saved[Count++] = std::move(Top);
            Top = Value(*Step, AOperator);
            continue;
        }
        if (Step->Source == TSource::Saved) {
            const Variant Left = std::move(Saved[--Count]);
            Top = Apply(Step->Op, Left, Top);
        } else
            Top = Apply(Step->Op, Top, Variant(Value(*Step, AOperator)));
    }
    // The value travels in FLarge, even if later steps brought it back into range. The number
    // returned lies outside 32 bits and so tells Recalculate to fetch it with TakeLarge.
    FLarge = std::move(Top);
    return std::numeric_limits<Int64>::min();
}

// ---- TVOZOperatorProviderCustomCommutator ----

TVOZOperatorProviderCustomCommutator::TVOZOperatorProviderCustomCommutator(TComponent* AOwner)
    : TVOZCustomOperatorProvider(AOwner)
{
    Provider()->RegisterService(ResultPin(), this);
}

TVOZOperatorProviderCustomCommutator::~TVOZOperatorProviderCustomCommutator() = default;

void TVOZOperatorProviderCustomCommutator::RegisterPins()
{
    for (Integer I = 1; I <= ValueCount; ++I)
        Bindings()->RegisterPin(ValuePinName(I), TVOZBindings::TChangeHandler([this] { Recalculate(); }), 0);
    // Taken after the nine registrations, so that FindFollower can tell whether the pins are still
    // just these.
    FValuePinsVersion = Bindings()->PinsVersion();
    FValuePinsRegistered = true;
}

void TVOZOperatorProviderCustomCommutator::SetExpression(const UnicodeString& AValue)
{
    if (AValue == FExpression) return;
    // The old program and expression go before the new text is compiled. If Compile throws, the
    // operator is left with the default result and not with the outcome of the old text.
    FProgram.Clear();
    FCompiled.reset();
    FExpression = AValue;
    if (FExpression.empty()) return;
    FCompiled.reset(GetExpressionFactory()->Compile(FExpression, true));
    // May leave the program empty, in which case FCompiled does the work. The result is not
    // recalculated here.
    FProgram.Build(*FCompiled);
}

// Takes one of three ways: the integer program, the compiled expression, or the default result
// when there is no expression. The first skips variants while the numbers fit 32 bits.
void TVOZOperatorProviderCustomCommutator::Recalculate()
{
    if (!FProgram.IsEmpty()) {
        const Int64 Number = FProgram.Run(*this);
        if (Number == Integer(Number)) [[likely]]
            return SetIntegerResult(Integer(Number));
        return SetResult(FProgram.TakeLarge());
    }
    Variant Value;
    if (FCompiled)
        Value = FCompiled->Evaluate(this);
    else
        GetDefaultResult(Value);
    SetResult(Value);
}

void TVOZOperatorProviderCustomCommutator::GetDefaultResult(Variant& AResult)
{
    AResult = Bindings()->GetValueAsIntegerDef(ValuePinName(1), 0);
}

TZOLCustomExpressionFactory* TVOZOperatorProviderCustomCommutator::GetExpressionFactory()
{
    return TVOZProviderExpressionFactory::Instance();
}

void TVOZOperatorProviderCustomCommutator::SetResult(const Variant& AValue)
{
    // The type is compared as well, because an integer 1 and a real 1.0 count as the same value
    // though they differ as results.
    if (VarType(AValue) == VarType(FResult) && VarSameValue(AValue, FResult)) return;
    // Stored before the report, since whoever hears of the change reads the result back at once.
    FResult = AValue;
    ReportResult();
}

void TVOZOperatorProviderCustomCommutator::SetIntegerResult(Integer AValue)
{
    if (VarType(FResult) == varInteger && FResult.AsInteger() == AValue) return;
    FResult = AValue;
    ReportResult();
}

// Uses the remembered follower as long as the versions match. ClientsVersion is compared first:
// the remembered bindings may be followed only while the set of clients is the one they were found
// in.
void TVOZOperatorProviderCustomCommutator::ReportResult()
{
    TVOZBindingProvider* Side = Provider();
    const TVOZBindings* Bindings = FFollower.Bindings;
    if (!FFollower.Found || FFollower.ClientsVersion != Side->ClientsVersion() ||
        (Bindings && (FFollower.LinksVersion != Bindings->LinksVersion() ||
                      FFollower.PinsVersion != Bindings->PinsVersion())))
        FindFollower();
    if (FFollower.Operator)
        FFollower.Operator->Recalculate();
    else
        Side->Changed(ResultPin());
}

void TVOZOperatorProviderCustomCommutator::FindFollower()
{
    // What the client's report would come to: its links from "Result" name one value input, whose
    // handler is Recalculate. Plain bindings count no references, so none is held meanwhile.
    TVOZBindingProvider* Side = Provider();
    FFollower = {};
    // Set before the search, so that finding no follower is remembered too and costs ordinary
    // clients just the version test.
    FFollower.Found = true;
    FFollower.ClientsVersion = Side->ClientsVersion();
    auto* Bindings = dynamic_cast<TVOZBindings*>(Side->SingleClient());
    // A derived bindings class may treat a change in its own way, so the exact class is required.
    if (!Bindings || Bindings->ClassType() != TVOZBindings::StaticClass()) return;
    FFollower.Bindings = Bindings;
    FFollower.LinksVersion = Bindings->LinksVersion();
    FFollower.PinsVersion = Bindings->PinsVersion();
    auto* Follower = dynamic_cast<TVOZOperatorProviderCustomCommutator*>(Bindings->Owner());
    if (!Follower || Follower->Bindings() != Bindings || !Follower->FValuePinsRegistered ||
        Follower->FValuePinsVersion != Bindings->PinsVersion())
        return;
    const TVOZBindingLink* Bound = nullptr;
    for (Integer I = 0; I < Bindings->LinkCount(); ++I) {
        const TVOZBindingLink* Link = Bindings->Links(I);
        if (Link->Source() != this || !zoCompareTokens(Link->SourcePin(), ResultPin())) continue;
        // With a second link from this result the change has to go through the pins, as one direct
        // call would not cover both.
        if (Bound) return;
        Bound = Link;
    }
    if (!Bound) return;
    // A link to some other pin, such as Switch, leaves Operator empty and is reported the ordinary
    // way.
    for (Integer I = 1; I <= ValueCount; ++I)
        if (zoCompareTokens(Bound->TargetPin(), ValuePinName(I))) {
            FFollower.Operator = Follower;
            return;
        }
}

// ---- TVOZLogicalOperatorCommutator ----

Integer TVOZLogicalOperatorCommutator::TruncatedResult() const
{
    if (!VarIsNumeric(Result())) return 0;
    // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    const double Value = std::trunc(Result().AsDouble());
    // Written as a negation so that NaN, which fails both comparisons, also gives 0 instead of
    // reaching the cast.
    if (!(Value >= double(std::numeric_limits<Integer>::min()) && Value <= double(std::numeric_limits<Integer>::max())))
        return 0;
    return Integer(Value);
}

// ---- TVOZLogicalOperatorMultiplexer ----

void TVOZLogicalOperatorMultiplexer::RegisterPins()
{
    TImplements::RegisterPins();
    Bindings()->RegisterPin(u"Switch", TVOZBindings::TChangeHandler([this] { Recalculate(); }), 0);
}

UnicodeString TVOZLogicalOperatorMultiplexer::SelectedPin() const
{
    // A result that is not numeric selects Value0, which is none of the nine inputs.
    Integer Index = 0;
    if (VarIsNumeric(Result())) Index = Result().AsInteger();
    return u"Value" + IntToStr(Index);
}

void TVOZLogicalOperatorMultiplexer::Recalculate()
{
    // The result holds the number of the selected input, 1 if Switch gives none. It must be set
    // before GetText, which finds the pin through it.
    SetResult(Bindings()->GetValueAsIntegerDef(u"Switch", 1));
    UnicodeString Text = GetText();
    // Catches a change of the selected input while the switch stands still, which SetResult cannot
    // see. Changes of the other inputs end here.
    if (Text == FResultText) return;
    FResultText = std::move(Text);
    Provider()->Changed(ResultPin());
}

UnicodeString TVOZLogicalOperatorMultiplexer::GetText(const UnicodeString& AFormat)
{
    UnicodeString Text;
    (void)Bindings()->GetValueAsText(SelectedPin(), AFormat, Text);
    return Text;
}

Integer TVOZLogicalOperatorMultiplexer::GetValue()
{
    return Bindings()->GetValueAsIntegerDef(SelectedPin(), 0);
}

// ---- TVOZStringOperatorConcatenator ----

void TVOZStringOperatorConcatenator::GetDefaultResult(Variant& AResult)
{
    // Without an expression the text of the first input passes through.
    AResult = Bindings()->GetValueAsText(ValuePinName(1));
}

TZOLCustomExpressionFactory* TVOZStringOperatorConcatenator::GetExpressionFactory()
{
    return TVOZProviderStringExpressionFactory::Instance();
}

// ---- TVOZStringOperatorConcatenatorNotificator ----

TVOZStringOperatorConcatenatorNotificator::TVOZStringOperatorConcatenatorNotificator(TComponent* AOwner)
    : TImplements(AOwner)
{
    // If the service is not available the object works as a plain concatenator, and the flag keeps
    // BeforeDestruction from removing what was not added.
    FRegistered = TOVIXCore::GetInstance()->RegisterExtension(
                      IVOZServiceNotificaion::IID, static_cast<IVOZServiceNotificaionClient*>(this)) == S_OK;
}

// Unregisters here and not in a destructor, while the object is still whole and can take a last
// text.
void TVOZStringOperatorConcatenatorNotificator::BeforeDestruction()
{
    if (FRegistered)
        (void)TOVIXCore::GetInstance()->UnregisterExtension(static_cast<IVOZServiceNotificaionClient*>(this));
    FRegistered = false;
    TImplements::BeforeDestruction();
}

void TVOZStringOperatorConcatenatorNotificator::Recalculate()
{
    // A notification covers the computed text. Input changes meanwhile set the same text again and
    // report nothing; once it is empty, the text is computed from the inputs as they are then.
    if (FNotificationText.empty())
        TImplements::Recalculate();
    else
        SetResult(FNotificationText);
}

void TVOZStringOperatorConcatenatorNotificator::SetText(const UnicodeString& AText)
{
    if (AText == FNotificationText) return;
    FNotificationText = AText;
    Recalculate();
}

// ---- TVOZLogicalOperatorCounterBindings ----

bool TVOZLogicalOperatorCounterBindings::IsAbsolutePosition() const
{
    return IsAbsoluteLink(u"Position");
}

void TVOZLogicalOperatorCounterBindings::FullRefresh()
{
    // Without an absolute link the counter keeps its own count through a full refresh.
    if (IsAbsolutePosition()) PinChanged(u"Position");
}

// ---- TVOZLogicalOperatorCounter ----

TVOZLogicalOperatorCounter::TVOZLogicalOperatorCounter(TComponent* AOwner) : TImplements(AOwner)
{
    Provider()->RegisterService(u"Position", this);
    // NormalizePosition divides by the module, so it needs a valid one from the start; 2 is the
    // smallest allowed.
    SetModule(2);
}

TVOZBindings* TVOZLogicalOperatorCounter::CreateBindings()
{
    return TVOZLogicalOperatorCounterBindings::Create(this);
}

void TVOZLogicalOperatorCounter::RegisterPins()
{
    Bindings()->RegisterPropertyPin(u"Position", u"Position", vbpfCurrentValue);
}

HRESULT TVOZLogicalOperatorCounter::QueryInterface(const TGUID& AIID, void** Obj)
{
    // The hint interface is denied while the hint is empty, so a client finds no hint instead of
    // an empty one.
    if (AIID == IVOZBindingServiceHint::IID && FHint.empty()) {
        if (Obj) *Obj = nullptr;
        return E_NOINTERFACE;
    }
    return TImplements::QueryInterface(AIID, Obj);
}

// Brings AValue into 0 to FModule - 1 and returns how many whole modules were taken off. With
// module 5, 12 becomes 2 and returns 2, while -7 is raised by 10 to 3 and returns 0. The sum runs
// in Int64, so the lowest Integer does not overflow.
Integer TVOZLogicalOperatorCounter::NormalizePosition(Integer& AValue) const
{
    // Added in whole modules at once, so a large negative value costs no loop.
    if (AValue < 0) AValue = Integer(Int64(AValue) + (FModule - 1 - Int64(AValue)) / FModule * FModule);
    const Integer Wraps = AValue / FModule;
    AValue %= FModule;
    return Wraps;
}

void TVOZLogicalOperatorCounter::SetPosition(Integer AValue)
{
    (void)NormalizePosition(AValue);
    // Compares after wrapping: with module 3 and position 1, setting 4 changes nothing.
    if (AValue == FPosition) return;
    FPosition = AValue;
    PositionChanged();
}

void TVOZLogicalOperatorCounter::SetModule(Integer AValue)
{
    AValue = std::max(AValue, 2);
    if (AValue == FModule) return;
    FModule = AValue;
    // The position wraps while the default is clamped: under a new module 5, a position and
    // default of 7 become 2 and 4.
    SetPosition(FPosition);
    SetPositionDefault(FPositionDefault);
}

void TVOZLogicalOperatorCounter::SetPositionDefault(Integer AValue)
{
    AValue = std::clamp(AValue, 0, FModule - 1);
    // A counter still standing at its old default moves along to the new one; one that has moved
    // away stays. The test needs the old default, so that is replaced afterwards.
    if (AValue != FPositionDefault && FPosition == FPositionDefault) SetPosition(AValue);
    FPositionDefault = AValue;
}

void TVOZLogicalOperatorCounter::PositionChanged()
{
    Provider()->Changed(u"Position");
}

void TVOZLogicalOperatorCounter::GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta,
                                               Integer& AValue)
{
    AMin = 0;
    AMax = FModule - 1;
    APage = 1;
    ADelta = 1;
    AValue = FPosition;
}

void TVOZLogicalOperatorCounter::ConfigLoad(TZOLIniFile* AConfig)
{
    // A position that comes from an absolute link must not be overwritten by the stored one.
    if (static_cast<TVOZLogicalOperatorCounterBindings*>(Bindings())->IsAbsolutePosition()) return;
    // A missing entry gives PositionDefault, the same value ConfigSave passes as its default. The
    // section is the component's name, so renaming it loses the stored position.
    SetPosition(AConfig->ReadInteger(Name(), u"Position", FPositionDefault));
}

void TVOZLogicalOperatorCounter::ConfigSave(TZOLIniFile* AConfig)
{
    AConfig->WriteIntegerDef(Name(), u"Position", FPosition, FPositionDefault);
}

// ---- TVOZLogicalOperatorCustomTimer ----

TVOZLogicalOperatorCustomTimer::TVOZLogicalOperatorCustomTimer(TComponent* AOwner)
    : TVOZCustomOperatorProvider(AOwner),
      FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZLogicalOperatorCustomTimer::Tick), 1000))
{}

TVOZLogicalOperatorCustomTimer::~TVOZLogicalOperatorCustomTimer()
{
    delete FTimer;
}

Cardinal TVOZLogicalOperatorCustomTimer::Interval() const
{
    return FTimer->Interval();
}

void TVOZLogicalOperatorCustomTimer::SetInterval(Cardinal AValue)
{
    FTimer->SetInterval(AValue);
}

bool TVOZLogicalOperatorCustomTimer::Enabled() const
{
    return FTimer->Enabled();
}

void TVOZLogicalOperatorCustomTimer::SetEnabled(bool AValue)
{
    if (AValue == Enabled()) return;
    FTimer->SetEnabled(AValue);
    // Comes after the timer has switched, so those who are told read the new state.
    EnabledChanged();
}

void TVOZLogicalOperatorCustomTimer::Tick(TObject*)
{
    TimerFired();
}

// ---- TVOZLogicalOperatorDelayer ----

TVOZBindings* TVOZLogicalOperatorDelayer::CreateBindings()
{
    return TVOZLogicalOperatorDelayerBindings::Create(this);
}

void TVOZLogicalOperatorDelayer::RegisterPins()
{
    Provider()->RegisterService(ResultPin(), this);
    Bindings()->RegisterPin(ValuePinName(1), TVOZBindings::TChangeHandler([this] {
                                // SetEnabled ignores an unchanged state, so the timer is switched
                                // off first to restart the delay. With 1000 ms, changes at 0 and
                                // 600 ms lead to one update at 1600 ms.
                                SetEnabled(false);
                                SetEnabled(true);
                            }),
                            0);
}

void TVOZLogicalOperatorDelayer::TimerFired()
{
    // Makes the timer fire once per delay instead of repeating.
    SetEnabled(false);
    UpdateResult();
}

void TVOZLogicalOperatorDelayer::UpdateResult()
{
    const Integer Value = Bindings()->GetValueAsIntegerDef(ValuePinName(1), 0);
    // The input is read when the delay ends, so one that changed and went back meanwhile is not
    // reported.
    if (Value == FValue) return;
    FValue = Value;
    Provider()->Changed(ResultPin());
}

void TVOZLogicalOperatorDelayerBindings::FullRefresh()
{
    // A full refresh takes over the input at once, without the delay.
    if (auto* Delayer = dynamic_cast<TVOZLogicalOperatorDelayer*>(Owner())) Delayer->UpdateResult();
}

// ---- TVOZLogicalOperatorTimer ----

TVOZLogicalOperatorTimer::TVOZLogicalOperatorTimer(TComponent* AOwner) : TImplements(AOwner)
{
    Provider()->RegisterService(u"Accessibility", this);
    // Follows the registration because enabling reports the Accessibility pin.
    SetEnabled(true);
}

void TVOZLogicalOperatorTimer::RegisterPins()
{
    // Both pins share the handler, so the timer is enabled or disabled by whether its action is
    // available.
    const TVOZBindings::TChangeHandler Handler([this] { AccessibilityChanged(); });
    Bindings()->RegisterPin(u"Action", Handler, vbpfAction);
    Bindings()->RegisterPin(u"Accessibility", Handler, 0);
}

void TVOZLogicalOperatorTimer::AccessibilityChanged()
{
    bool Value;
    // When the bindings give no answer the timer keeps its state.
    if (Bindings()->GetAccessibility(Value)) SetEnabled(Value);
}

void TVOZLogicalOperatorTimer::EnabledChanged()
{
    Provider()->Changed(u"Accessibility");
}

void TVOZLogicalOperatorTimer::TimerFired()
{
    (void)Bindings()->ExecuteAction(u"Action");
}

bool TVOZLogicalOperatorTimer::Execute()
{
    // Used as an action itself, the timer toggles between running and stopped.
    SetEnabled(!Enabled());
    return true;
}
