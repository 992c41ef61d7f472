#pragma once

// Operators: the skin's logic blocks between pins. Each is a binding client whose input pins ("Value1"..,
// "Switch", "Position", "Action") are fed by other providers, and a provider of one output pin, so that
// it can be bound to by name. Outputs are reported only when their value really changed, so chains of
// operators do not ripple unchanged values.
//
// Expressions compile once, when Expression is set (a compile error raises there and leaves the default
// result); they are evaluated with the operator as context, so "Value1".."Value9" (and in format strings
// "%TextValue1"..) read that operator's inputs. GUI thread only; timers fire through the timer manager.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Expressions.h"
#include "VOZ.Skins.Settings.h"

#include "ZOL.FormatString.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class TZOLTimer;

// ---- Legacy expressions ----

// The math language with one difference: a registered name may be followed by spaces before its
// bracketed arguments.
class TVOZLegacyExpressionCompiller : public TZOLMathExpressionCompiler
{
    RTL_CLASS(TVOZLegacyExpressionCompiller, TZOLMathExpressionCompiler)
public:
    using TZOLMathExpressionCompiler::TZOLMathExpressionCompiler;

protected:
    bool ParseToken(const Char*& APosition, Integer& ARemaining, TZOLParserToken& AToken) override;
    [[nodiscard]] bool ArgumentsFollow() const override;
};

class TVOZLegacyExpressionFactory : public TVOZMathExpressionFactory
{
    RTL_CLASS(TVOZLegacyExpressionFactory, TVOZMathExpressionFactory)
public:
    TVOZLegacyExpressionFactory() = default;

    [[nodiscard]] TZOLExpressionCompiler* CreateCompiler() override;
};

// Adds "Value1".."Value9": the integer inputs of the operator evaluated (0 when unbound).
class TVOZProviderExpressionFactory : public TVOZLegacyExpressionFactory
{
    RTL_CLASS(TVOZProviderExpressionFactory, TVOZLegacyExpressionFactory)
public:
    TVOZProviderExpressionFactory() = default;

    void AfterConstruction() override;
    [[nodiscard]] static TVOZProviderExpressionFactory* Instance();
};

// Format strings with "%Value1".."%Value9" (integers) and "%TextValue1".."%TextValue9" (texts).
class TVOZProviderStringExpressionFactory : public TZOLFormatStringFactory
{
    RTL_CLASS(TVOZProviderStringExpressionFactory, TZOLFormatStringFactory)
public:
    TVOZProviderStringExpressionFactory() = default;

    [[nodiscard]] static TVOZProviderStringExpressionFactory* Instance();

protected:
    void RegisterFunctions() override;
};

// ---- Operator base ----

// Its output pins are served by Provider, which it owns.
class TVOZCustomOperatorProvider : public TImplements<TVOZBindingClient, IVOZBindingProvider>
{
    RTL_CLASS(TVOZCustomOperatorProvider, TVOZBindingClient)
public:
    using TVirtualConstructor = TConstructorArgs<TComponent*>;

    explicit TVOZCustomOperatorProvider(TComponent* AOwner);
    ~TVOZCustomOperatorProvider() override;

    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }

    // IVOZBindingProvider
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FProvider->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FProvider->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FProvider->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FProvider->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FProvider->UnregisterClient(AClient); }

    // "Value1".."Value9".
    [[nodiscard]] static const UnicodeString& ValuePinName(Integer AIndex);
    // The integer of input "Value<AIndex>", 0 when unbound; its link is kept while the links stay.
    [[nodiscard]] Integer InputValue(Integer AIndex)
    {
        // What PullInteger gives for a kept service and no expression, the usual case, without its steps.
        const TInput& Input = FInputs[size_t(AIndex - 1)];
        Integer Value;
        if (Input.Found && Input.Version == Bindings()->LinksVersion() && !Input.Link->CompiledExpression() &&
            Input.Link->ReadKeptInteger(Value))
            return Value;
        return PullInput(AIndex);
    }

private:
    struct TInput
    {
        TVOZBindingLink* Link = nullptr;
        Cardinal Version = 0;
        bool Found = false;
    };

    [[nodiscard]] Integer PullInput(Integer AIndex);

    TInterfacePtr<TVOZBindingProvider> FProvider;
    std::array<TInput, 9> FInputs;
};

// ---- Commutators ----

// A compiled expression made of inputs "Value1".."Value9" and integer constants under "+", "-" and "*",
// flattened into postfix steps. It runs on integers while every value fits 32 bits, as the variants
// compute such values, and on variants from the first that does not; so it gives what the expression
// gives, of the same type, and raises what it raises, reading the inputs in the same order.
class TVOZOperatorIntegerProgram
{
public:
    // False, and an empty program, for any other expression.
    bool Build(const TZOLExpression& AExpression);
    void Clear() noexcept { FSteps.clear(); }
    [[nodiscard]] bool IsEmpty() const noexcept { return FSteps.empty(); }
    // The value while it fits 32 bits; any other number means that the value is the variant TakeLarge
    // gives. Not for an empty program.
    [[nodiscard]] Int64 Run(TVOZCustomOperatorProvider& AOperator) const
    {
        if (FSteps.size() != 2) return RunSteps(AOperator);
        // One operation between two inputs or constants ("Value1 + 1"), the usual case.
        const Int64 Left = Value(FSteps[0], AOperator);
        const Int64 Top = Apply(FSteps[1].Op, Left, Int64(Value(FSteps[1], AOperator)));
        return Top == Integer(Top) ? Top : RunVariants(AOperator, nullptr, 0, Top, FSteps.data() + 2);
    }
    [[nodiscard]] Variant TakeLarge() const { return std::exchange(FLarge, Variant()); }

private:
    static constexpr Integer MaxStack = 16;

    // A push saves the value on top (but for the first step) and puts its own there; an operation
    // computes the value on top with its own, or with the value saved last as its left operand.
    enum class TOp : Byte
    {
        Push,
        Add,
        Subtract,
        Multiply
    };
    enum class TSource : Byte
    {
        Input,
        Constant,
        Saved
    };
    struct TStep
    {
        TOp Op;
        TSource Source;
        // The input's number or the constant.
        Integer Operand = 0;
    };

    // Steps leaving AElement's value on top, with ASaved values saved below.
    bool Add(const TZOLExpressionElement& AElement, Integer ASaved);
    [[nodiscard]] static bool IsLeaf(const TZOLExpressionElement& AElement, TStep& AStep);
    // Multiply for any operation but Add and Subtract.
    template <class T> [[nodiscard]] static T Apply(TOp AOp, const T& ALeft, const T& ARight)
    {
        switch (AOp) {
        case TOp::Add:
            return ALeft + ARight;
        case TOp::Subtract:
            return ALeft - ARight;
        default:
            return ALeft * ARight;
        }
    }
    // A push's value, or an operation's right operand unless it is Saved.
    [[nodiscard]] static Integer Value(const TStep& AStep, TVOZCustomOperatorProvider& AOperator)
    {
        return AStep.Source == TSource::Input ? AOperator.InputValue(AStep.Operand) : AStep.Operand;
    }
    [[nodiscard]] Int64 RunSteps(TVOZCustomOperatorProvider& AOperator) const;
    [[nodiscard]] Int64 RunVariants(TVOZCustomOperatorProvider& AOperator, const Int64* ASaved, Integer ACount,
                                    Int64 ATop, const TStep* ANext) const;

    std::vector<TStep> FSteps;
    mutable Variant FLarge;
};

// Output "Result" from Expression over the inputs "Value1".."Value9".
class TVOZOperatorProviderCustomCommutator : public TVOZCustomOperatorProvider
{
    RTL_CLASS(TVOZOperatorProviderCustomCommutator, TVOZCustomOperatorProvider)
public:
    explicit TVOZOperatorProviderCustomCommutator(TComponent* AOwner);
    ~TVOZOperatorProviderCustomCommutator() override;

    [[nodiscard]] const UnicodeString& Expression() const noexcept { return FExpression; }
    // Compiles a non-empty text at once and raises its compile error; recalculates only on the next input.
    void SetExpression(const UnicodeString& AValue);
    [[nodiscard]] const Variant& Result() const noexcept { return FResult; }

    virtual void Recalculate();
    virtual void GetDefaultResult(Variant& AResult);
    [[nodiscard]] virtual TZOLCustomExpressionFactory* GetExpressionFactory();

protected:
    void RegisterPins() override;
    // Reports "Result" unless AValue has Result's type and equals it.
    void SetResult(const Variant& AValue);

private:
    // A provider's single client that is the plain bindings of a commutator (Follower) with one link
    // from "Result" into one of its value inputs: a report of "Result" is that commutator's Recalculate,
    // which is run at once. Found again when the clients, the follower's links or its pins change.
    struct TFollower
    {
        TVOZBindings* Bindings = nullptr;
        TVOZOperatorProviderCustomCommutator* Operator = nullptr;
        Cardinal ClientsVersion = 0;
        Cardinal LinksVersion = 0;
        Cardinal PinsVersion = 0;
        bool Found = false;
    };

    void SetIntegerResult(Integer AValue);
    void ReportResult();
    void FindFollower();

    UnicodeString FExpression;
    std::unique_ptr<TZOLExpression> FCompiled;
    TVOZOperatorIntegerProgram FProgram;
    Variant FResult;
    TFollower FFollower;
    // The pins version right after the value inputs were registered: while it holds, they are as registered.
    Cardinal FValuePinsVersion = 0;
    bool FValuePinsRegistered = false;
};

// Serves "Result" itself from construction on, so links keep the service.
class TVOZLogicalOperatorCommutator final
    : public TImplements<TVOZOperatorProviderCustomCommutator, IVOZBindingServiceDataText,
                         IVOZBindingServiceDataInteger, IVOZBindingProviderStable>
{
    RTL_CLASS(TVOZLogicalOperatorCommutator, TVOZOperatorProviderCustomCommutator)
public:
    explicit TVOZLogicalOperatorCommutator(TComponent* AOwner) : TImplements(AOwner) {}

    [[nodiscard]] UnicodeString GetText() override { return VarToStr(Result()); }
    // A number truncated toward zero; 0 for anything else.
    [[nodiscard]] Integer GetValue() override
    {
        return VarType(Result()) == varInteger ? Result().AsInteger() : TruncatedResult();
    }

private:
    [[nodiscard]] Integer TruncatedResult() const;
};

// Selects the input "Value" + "Switch" (1 when unbound); Result holds the switch.
class TVOZLogicalOperatorMultiplexer final
    : public TImplements<TVOZOperatorProviderCustomCommutator, IVOZBindingServiceDataTextEx,
                         IVOZBindingServiceDataText, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZLogicalOperatorMultiplexer, TVOZOperatorProviderCustomCommutator)
public:
    explicit TVOZLogicalOperatorMultiplexer(TComponent* AOwner) : TImplements(AOwner) {}

    void Recalculate() override;

    [[nodiscard]] UnicodeString GetText(const UnicodeString& AFormat) override;
    [[nodiscard]] UnicodeString GetText() override { return GetText(UnicodeString()); }
    [[nodiscard]] Integer GetValue() override;

protected:
    void RegisterPins() override;

private:
    [[nodiscard]] UnicodeString SelectedPin() const;

    UnicodeString FResultText;
};

// Expression is a format string; without one, the text of "Value1".
class TVOZStringOperatorConcatenator
    : public TImplements<TVOZOperatorProviderCustomCommutator, IVOZBindingServiceDataText>
{
    RTL_CLASS(TVOZStringOperatorConcatenator, TVOZOperatorProviderCustomCommutator)
public:
    explicit TVOZStringOperatorConcatenator(TComponent* AOwner) : TImplements(AOwner) {}

    void GetDefaultResult(Variant& AResult) override;
    [[nodiscard]] TZOLCustomExpressionFactory* GetExpressionFactory() override;
    [[nodiscard]] UnicodeString GetText() override { return VarToStr(Result()); }
};

// Shows the notification text while one is up; an extension of the core's notification service from
// construction to destruction.
class TVOZStringOperatorConcatenatorNotificator final
    : public TImplements<TVOZStringOperatorConcatenator, IVOZServiceNotificaionClient>
{
    RTL_CLASS(TVOZStringOperatorConcatenatorNotificator, TVOZStringOperatorConcatenator)
public:
    explicit TVOZStringOperatorConcatenatorNotificator(TComponent* AOwner);
    void BeforeDestruction() override;

    void Recalculate() override;
    void SetText(const UnicodeString& AText) override;

    [[nodiscard]] const UnicodeString& NotificationText() const noexcept { return FNotificationText; }

private:
    UnicodeString FNotificationText;
    bool FRegistered = false;
};

// ---- Counter ----

// Its full refresh pulls "Position" only through an absolute link, so a relative one (CurrentValue)
// does not reset the counter.
class TVOZLogicalOperatorCounterBindings : public TVOZBindings
{
    RTL_CLASS(TVOZLogicalOperatorCounterBindings, TVOZBindings)
public:
    explicit TVOZLogicalOperatorCounterBindings(TComponent* AOwner) : TVOZBindings(AOwner) {}

    void FullRefresh() override;
    [[nodiscard]] bool IsAbsolutePosition() const;
};

// A position that wraps within 0..Module-1.
class TVOZLogicalOperatorCounter
    : public TImplements<TVOZCustomOperatorProvider, IVOZBindingServiceHint, IVOZBindingServiceDataInteger,
                         IVOZBindingServiceActionScroll, IVOZConfigurableObject>
{
    RTL_CLASS(TVOZLogicalOperatorCounter, TVOZCustomOperatorProvider)
public:
    explicit TVOZLogicalOperatorCounter(TComponent* AOwner);

    // E_NOINTERFACE for IVOZBindingServiceHint while Hint is empty.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    [[nodiscard]] const UnicodeString& Hint() const noexcept { return FHint; }
    void SetHint(const UnicodeString& AValue) { FHint = AValue; }
    [[nodiscard]] Integer Module() const noexcept { return FModule; }
    // At least 2; Position and PositionDefault are normalized again.
    void SetModule(Integer AValue);
    [[nodiscard]] Integer PositionDefault() const noexcept { return FPositionDefault; }
    // Clamped; a Position at the old default follows it.
    void SetPositionDefault(Integer AValue);
    [[nodiscard]] Integer Position() const noexcept { return FPosition; }
    // Wrapped into the module.
    void SetPosition(Integer AValue);

    // Leaves AValue within 0..Module-1 (negative values wrap) and returns the whole wraps.
    Integer NormalizePosition(Integer& AValue) const;
    virtual void PositionChanged();

    // Interfaces
    [[nodiscard]] UnicodeString GetHint() override { return FHint; }
    [[nodiscard]] Integer GetValue() override { return FPosition; }
    void GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta, Integer& AValue) override;
    void Scroll(Integer AValue) override { SetPosition(AValue); }
    // Section Name, key "Position"; skipped while an absolute link drives the position.
    void ConfigLoad(TZOLIniFile* AConfig) override;
    void ConfigSave(TZOLIniFile* AConfig) override;

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    void RegisterPins() override;
    // Without a report; AValue must be normalized.
    void StorePosition(Integer AValue) { FPosition = AValue; }

private:
    UnicodeString FHint;
    Integer FModule = 0;
    Integer FPositionDefault = 0;
    Integer FPosition = 0;
};

// ---- Timers ----

class TVOZLogicalOperatorCustomTimer : public TVOZCustomOperatorProvider
{
    RTL_CLASS(TVOZLogicalOperatorCustomTimer, TVOZCustomOperatorProvider)
public:
    explicit TVOZLogicalOperatorCustomTimer(TComponent* AOwner);
    ~TVOZLogicalOperatorCustomTimer() override;

    [[nodiscard]] TZOLTimer* Timer() const noexcept { return FTimer; }
    [[nodiscard]] Cardinal Interval() const;
    void SetInterval(Cardinal AValue);
    [[nodiscard]] bool Enabled() const;
    // Nothing when unchanged; else the timer and EnabledChanged.
    void SetEnabled(bool AValue);

protected:
    virtual void EnabledChanged() {}
    virtual void TimerFired() = 0;

private:
    void Tick(TObject* ASender);

    TZOLTimer* FTimer;
};

// "Result" follows "Value1" once it has been quiet for Interval.
class TVOZLogicalOperatorDelayer final
    : public TImplements<TVOZLogicalOperatorCustomTimer, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZLogicalOperatorDelayer, TVOZLogicalOperatorCustomTimer)
public:
    explicit TVOZLogicalOperatorDelayer(TComponent* AOwner) : TImplements(AOwner) {}

    virtual void UpdateResult();
    [[nodiscard]] Integer GetValue() override { return FValue; }

protected:
    [[nodiscard]] TVOZBindings* CreateBindings() override;
    void RegisterPins() override;
    void TimerFired() override;

private:
    Integer FValue = 0;
};

// Its full refresh passes the value on at once.
class TVOZLogicalOperatorDelayerBindings : public TVOZBindings
{
    RTL_CLASS(TVOZLogicalOperatorDelayerBindings, TVOZBindings)
public:
    explicit TVOZLogicalOperatorDelayerBindings(TComponent* AOwner) : TVOZBindings(AOwner) {}

    void FullRefresh() override;
};

// Runs the action linked to "Action" every Interval while enabled; starts enabled.
class TVOZLogicalOperatorTimer final
    : public TImplements<TVOZLogicalOperatorCustomTimer, IVOZBindingServiceDataBoolean, IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZLogicalOperatorTimer, TVOZLogicalOperatorCustomTimer)
public:
    explicit TVOZLogicalOperatorTimer(TComponent* AOwner);

    [[nodiscard]] bool GetValue() override { return Enabled(); }
    // Toggles the timer.
    bool Execute() override;

protected:
    void RegisterPins() override;
    void EnabledChanged() override;
    void TimerFired() override;

private:
    void AccessibilityChanged();
};
