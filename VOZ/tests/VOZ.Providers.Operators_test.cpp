/*
 * Exercises the logical and string operators against a source driven by hand. A test links a pin
 * of Source to an operator's input; Source->Set then writes the value and reports the pin, upon
 * which the operator recalculates and reports its result if that differs. TPinLog records the
 * reports, so a test can tell a changed result from a silent recalculation. Make attaches the log
 * and Release detaches it, while operators that need no log are created directly. The
 * VOZLegacyExpressions tests use the expression factory without any operator.
 */
#include "VOZ.Providers.Operators.h"

#include "VOZ.Providers.Notification.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Timers.h"

#include "TestWindows.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// A pin whose value the test sets: its integer and its text.
class TValuePin : public TImplements<TInterfacedObject, IVOZBindingServiceDataInteger, IVOZBindingServiceDataText,
                                     IVOZBindingServiceAccessibility, IVOZBindingServiceAction>
{
    RTL_CLASS_INLINE(TValuePin, TInterfacedObject)
public:
    // One Value backs the integer, text and enabled answers: 1 reads as 1, as "1" and as enabled,
    // and 0 as disabled.
    Integer GetValue() override { return Value.AsInteger(); }
    UnicodeString GetText() override { return VarToStr(Value); }
    bool GetEnabled() override { return Value.AsInteger() != 0; }
    bool Execute() override
    {
        ++Executed;
        return true;
    }
    Variant Value = 0;
    Integer Executed = 0;
};

// A provider of pins made on first use.
class TSource : public TZOLComponent
{
    RTL_CLASS_INLINE(TSource, TZOLComponent)
public:
    explicit TSource(TComponent* AOwner) : TZOLComponent(AOwner), Side(TVOZBindingProvider::Create(this)) {}

    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        // Side is still empty while its own Create runs in the constructor, so a query that comes
        // in then goes to the base class instead of through a null pointer.
        if (AIID == IVOZBindingProvider::IID && Side) return Side->QueryInterface(AIID, Obj);
        return TZOLComponent::QueryInterface(AIID, Obj);
    }
    TValuePin* Pin(const UnicodeString& AName)
    {
        // The lookup adds an empty pointer for a new name, and the block below fills and registers
        // it once. The map keeps a reference, so the returned raw pointer stays valid as long as
        // the source lives.
        auto& Pin = Pins[AName];
        if (!Pin) {
            Pin = TInterfacePtr<TValuePin>(TValuePin::Create());
            Side->RegisterService(AName, Pin.get());
        }
        return Pin.get();
    }
    void Set(const UnicodeString& AName, const Variant& AValue)
    {
        // The value goes in before Changed, as listeners read the pin during the report. Writing a
        // pin's Value directly leaves them untold; some tests do that to prepare several inputs
        // for one calculation.
        Pin(AName)->Value = AValue;
        Side->Changed(AName);
    }

    // Members are destroyed in reverse order: Side goes first, while this map still holds the pins
    // registered with it.
    std::map<UnicodeString, TInterfacePtr<TValuePin>> Pins;
    TInterfacePtr<TVOZBindingProvider> Side;
};

template <class I> TInterfacePtr<I> Service(IVOZBindingProvider* AProvider, const UnicodeString& AName)
{
    // A refused query leaves Result empty without failing the test, so the absence of a service
    // can be checked too.
    TInterfacePtr<I> Result;
    (void)AProvider->QueryService(AName, I::IID, Result.ReleaseAndGetAddressOf());
    return Result;
}

class Operators : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Source.reset(TSource::Create(nullptr));
        Source->SetName(u"Source");
    }
    void TearDown() override
    {
        // The operators are locals of the test bodies and are gone by now, so the source ends
        // after the links that read it.
        Source.reset();
        TWindowTest::TearDown();
    }
    // Links AOperator's AInput to the source's pin of the same name (or ASourcePin).
    void Link(TVOZBindingClient* AOperator, const UnicodeString& AInput, const UnicodeString& ASourcePin = {})
    {
        // The pin is made before the link, so the source already offers it when the operator first
        // asks.
        const UnicodeString Pin = ASourcePin.empty() ? AInput : ASourcePin;
        (void)Source->Pin(Pin);
        AOperator->Bindings()->AddLink(Source.get(), Pin, AInput);
    }
    template <class T> std::unique_ptr<T> Make()
    {
        std::unique_ptr<T> Operator(T::Create(nullptr));
        // There is one Log for the fixture: a second Make would replace it, and Release could no
        // longer detach the log of the first operator. Tests with several operators therefore use
        // Make for one at most.
        Log = TInterfacePtr<TPinLog>(TPinLog::Create());
        Operator->RegisterClient(Log.get());
        return Operator;
    }
    template <class T> void Release(std::unique_ptr<T>& AOperator) { AOperator->UnregisterClient(Log.get()); }

    std::unique_ptr<TSource> Source;
    TInterfacePtr<TPinLog> Log;
};

} // namespace

TEST_F(Operators, TheClassesAreCreatedByTheirSchemaNames)
{
    for (const char16_t* Name : {u"TVOZLogicalOperatorCommutator", u"TVOZLogicalOperatorCounter",
                                 u"TVOZLogicalOperatorDelayer", u"TVOZLogicalOperatorMultiplexer",
                                 u"TVOZLogicalOperatorTimer", u"TVOZStringOperatorConcatenator",
                                 u"TVOZStringOperatorConcatenatorNotificator"}) {
        TClass Class = GetClass(Name);
        ASSERT_NE(Class, nullptr) << UTF8Encode(Name);
        // GetClass gives a class reference, so the object is built through it, without an owner.
        // It is freed at the end of each pass, before the next one takes the name "Op". The lookup
        // by "op" finds it because provider names ignore case.
        std::unique_ptr<TComponent> Object(TClassOf<TComponent>(Class).Create(nullptr));
        Object->SetName(u"Op");
        EXPECT_EQ(TVOZBindingProvider::FindProvider(u"op"), Object.get()) << UTF8Encode(Name);
    }
}

TEST_F(Operators, CommutatorCopiesValue1WithoutExpressionAndEvaluatesOne)
{
    auto Op = Make<TVOZLogicalOperatorCommutator>();
    Link(Op.get(), u"Value1");
    Link(Op.get(), u"Value2");
    Source->Set(u"Value1", 41);
    // The result keeps the type of the value it copies: an integer pin gives an integer variant,
    // which the two services below then offer as 41 and as "41".
    EXPECT_EQ(VarType(Op->Result()), varInteger);
    EXPECT_EQ(Service<IVOZBindingServiceDataInteger>(Op.get(), u"Result")->GetValue(), 41);
    EXPECT_EQ(Service<IVOZBindingServiceDataText>(Op.get(), u"Result")->GetText(), u"41");

    const size_t Reports = Log->Count(u"Result");
    Source->Set(u"Value1", 41);
    EXPECT_EQ(Log->Count(u"Result"), Reports) << "an unchanged result is not reported";

    // With Value2 at 3 this gives 41 * 2 + 3 - 0 = 85. Value9 has no link and reads as 0 instead
    // of raising an error.
    Op->SetExpression(u"Value1 * 2 + Value2 - Value9");
    Source->Set(u"Value2", 3);
    EXPECT_EQ(Service<IVOZBindingServiceDataInteger>(Op.get(), u"Result")->GetValue(), 85);

    Op->SetExpression(u"If(Value1 > 40, 'big', 'small')");
    Source->Set(u"Value1", 50);
    EXPECT_EQ(Service<IVOZBindingServiceDataText>(Op.get(), u"Result")->GetText(), u"big");
    EXPECT_EQ(Service<IVOZBindingServiceDataInteger>(Op.get(), u"Result")->GetValue(), 0) << "text gives 0";

    // -10 / 4 is -2.5. The integer service drops the fraction and gives -2, where rounding down
    // would give -3.
    Op->SetExpression(u"Value1 / 4");
    Source->Set(u"Value1", -10);
    EXPECT_EQ(Service<IVOZBindingServiceDataInteger>(Op.get(), u"Result")->GetValue(), -2) << "toward zero";
    Release(Op);
}

TEST_F(Operators, AnExpressionReadsTheInputsOfTheOperatorItIsEvaluatedFor)
{
    auto Op = Make<TVOZLogicalOperatorCommutator>();
    Op->SetExpression(u"Value1 + 1");
    Link(Op.get(), u"Value1");
    Source->Set(u"Value1", 41);
    // Compiled apart from the operator: the inputs are looked up in the object passed to Evaluate,
    // not fixed when the text is compiled.
    const std::unique_ptr<TZOLExpression> Expression(
        TVOZProviderExpressionFactory::Instance()->Compile(u"Value1 + 1", true));
    EXPECT_EQ(Expression->Evaluate(Op.get()).AsInteger(), 42);
    // Source is a component but not an operator, so Value1 reads as 0 and the sum is 0 + 1, as
    // with a null context.
    EXPECT_EQ(Expression->Evaluate(Source.get()).AsInteger(), 1) << "no operator: no inputs";
    EXPECT_EQ(Expression->Evaluate(nullptr).AsInteger(), 1);

    // Links replaced after compiling are followed.
    Op->Bindings()->Clear();
    EXPECT_EQ(Expression->Evaluate(Op.get()).AsInteger(), 1);
    // Value1 now comes from another pin: 9 + 1 = 10, although the expression was compiled while
    // the first link stood.
    Link(Op.get(), u"Value1", u"Other");
    Source->Set(u"Other", 9);
    EXPECT_EQ(Expression->Evaluate(Op.get()).AsInteger(), 10);
    EXPECT_EQ(Service<IVOZBindingServiceDataInteger>(Op.get(), u"Result")->GetValue(), 10);
    Release(Op);
}

TEST_F(Operators, ABadExpressionRaisesAtTheSetterAndLeavesTheDefaultResult)
{
    auto Op = Make<TVOZLogicalOperatorCommutator>();
    Link(Op.get(), u"Value1");
    Op->SetExpression(u"Value1 + 1");
    // The failed setter also drops the earlier "Value1 + 1". The operator falls back to copying
    // Value1, so 7 gives 7 and not 8.
    EXPECT_ANY_THROW(Op->SetExpression(u"Value1 + (2"));
    Source->Set(u"Value1", 7);
    EXPECT_EQ(Service<IVOZBindingServiceDataInteger>(Op.get(), u"Result")->GetValue(), 7);
    Release(Op);
}

TEST_F(Operators, ResultIsReportedOnAChangeOfTypeOrValueOnly)
{
    auto Op = Make<TVOZLogicalOperatorCommutator>();
    Link(Op.get(), u"Value1");
    Op->SetExpression(u"If(Value1 > 0, 1, '1')");
    // 5 and then 6 take the first branch, so the second change alters the input but not the
    // result; -1 takes the other branch.
    Source->Set(u"Value1", 5);
    const size_t First = Log->Count(u"Result");
    Source->Set(u"Value1", 6);
    EXPECT_EQ(Log->Count(u"Result"), First);
    Source->Set(u"Value1", -1);
    EXPECT_EQ(Log->Count(u"Result"), First + 1) << "the text '1' has another type than the number 1";
    Release(Op);
}

TEST_F(Operators, ChainedCommutatorsFollowTheLinksBetweenThem)
{
    // Commutators keep the service they read through a link; a change of the link's source or pin, or the
    // source's end, leaves nothing kept.
    auto First = Make<TVOZLogicalOperatorCommutator>();
    std::unique_ptr<TVOZLogicalOperatorCommutator> Other(TVOZLogicalOperatorCommutator::Create(nullptr));
    std::unique_ptr<TVOZLogicalOperatorCommutator> Last(TVOZLogicalOperatorCommutator::Create(nullptr));
    Link(First.get(), u"Value1");
    Link(Other.get(), u"Value1", u"Other");
    First->SetExpression(u"Value1 + 1");
    Other->SetExpression(u"Value1 * 10");
    Last->SetExpression(u"Value1 + 100");
    TVOZBindingLink* Chain = Last->Bindings()->AddLink(First.get(), u"Result", u"Value1");
    // Reads the input straight through the link, past the expression of Last. The default -1 marks
    // a link that finds no service, as the working links here give 30 and 40.
    const auto Input = [&] { return Last->Bindings()->GetValueAsIntegerDef(u"Value1", -1); };
    // Both expressions apply in turn: 1 gives 1 + 1 = 2, then 2 + 100 = 102. The repeated 2 leaves
    // the first result unchanged, and the last one must still hold 103.
    for (const Integer Value : {1, 2, 2, -5}) {
        Source->Set(u"Value1", Value);
        EXPECT_EQ(Last->GetValue(), Value + 101) << Value;
    }
    Source->Set(u"Other", 3);
    // Other already holds 3 * 10 = 30. Changing the link's source is enough to bring Last to 130;
    // no pin has to report again.
    Chain->SetSource(Other.get());
    EXPECT_EQ(Input(), 30);
    EXPECT_EQ(Last->GetValue(), 130) << "a new source refreshes";
    Chain->SetSourcePin(u"Missing");
    EXPECT_EQ(Input(), -1);
    // The pin asked for is then "Value1", which Other takes as an input but does not offer as an
    // integer service.
    Chain->SetSourcePin(u"");
    EXPECT_EQ(Input(), -1) << "an empty source pin asks for the target pin's name";
    // Pin names ignore case, so "result" finds Result, and 4 * 10 = 40 comes through.
    Chain->SetSourcePin(u"result");
    Source->Set(u"Other", 4);
    EXPECT_EQ(Input(), 40);
    // The link belongs to Last and outlives its source. It drops the pointer when the source is
    // freed, and reading it gives the default again.
    Other.reset();
    EXPECT_EQ(Chain->Source(), nullptr);
    EXPECT_EQ(Input(), -1);
    Release(First);
}

TEST_F(Operators, AChainFollowsItsLinksAsTheyChangeBetweenReports)
{
    // Only a commutator's own value inputs, linked once from "Result", are fed at once; anything else is
    // told through its bindings as before.
    using TOperator = std::unique_ptr<TVOZLogicalOperatorCommutator>;
    TOperator First(TVOZLogicalOperatorCommutator::Create(nullptr));
    TOperator Middle(TVOZLogicalOperatorCommutator::Create(nullptr));
    TOperator Last(TVOZLogicalOperatorCommutator::Create(nullptr));
    Link(First.get(), u"Value1");
    First->SetExpression(u"Value1 + 1");
    Middle->SetExpression(u"Value1 * 2");
    Last->SetExpression(u"Value1 - 3");
    Middle->Bindings()->AddLink(First.get(), u"Result", u"Value1");
    TVOZBindingLink* Tail = Last->Bindings()->AddLink(Middle.get(), u"Result", u"Value1");
    const auto Feed = [&](Integer AValue) {
        Source->Set(u"Value1", AValue);
        return Last->GetValue();
    };
    // 1 + 1 = 2, 2 * 2 = 4 and 4 - 3 = 1; the next feed runs through 3 and 6 to 3.
    EXPECT_EQ(Feed(1), 1);
    EXPECT_EQ(Feed(2), 3);

    // First still holds 3 from the last feed, so the refresh alone gives 3 - 3 = 0. The next feed
    // bypasses the middle one: 5 + 1 - 3 = 3.
    Tail->SetSource(First.get());
    EXPECT_EQ(Last->GetValue(), 0) << "a new source refreshes";
    EXPECT_EQ(Feed(5), 3) << "the first commutator feeds the last one now";

    Tail->SetSource(Middle.get());
    Tail->SetSourcePin(u"Missing");
    // The middle one offers no pin "Missing", so Value1 reads as 0 and the result is 0 - 3.
    EXPECT_EQ(Feed(6), -3) << "no report of the middle one reaches the last";
    Tail->SetSourcePin(u"Result");
    Last->SetExpression(u"Value2 + 100");
    // The link now feeds Value2, which the new expression reads: 7 + 1 = 8, 8 * 2 = 16 and 16 +
    // 100 = 116.
    Tail->SetTargetPin(u"Value2");
    EXPECT_EQ(Feed(7), 116);

    // Two links from one pin: the bindings tell both pins.
    Last->Bindings()->AddLink(Middle.get(), u"Result", u"Value1");
    Last->SetExpression(u"Value1 + Value2");
    // (8 + 1) * 2 = 18 arrives at both inputs, and 18 + 18 = 36.
    EXPECT_EQ(Feed(8), 36);
    // Index 1 is the link just added. The one held in Tail stays and goes on feeding Value2.
    Last->Bindings()->RemoveLink(Last->Bindings()->Links(1));

    // A listener beside the last one: both are told.
    const TInterfacePtr<TPinLog> Beside(TPinLog::Create());
    Middle->RegisterClient(Beside.get());
    Last->SetExpression(u"Value2 - 1");
    // (9 + 1) * 2 = 20 and 20 - 1 = 19. The direct feed to Last must not swallow the report that
    // the listener waits for, nor send it twice.
    EXPECT_EQ(Feed(9), 19);
    EXPECT_EQ(Beside->Count(u"Result"), 1u);
    Middle->UnregisterClient(Beside.get());

    // A handler registered over the value input runs instead of the recalculation.
    Integer Calls = 0;
    Last->Bindings()->RegisterPin(u"Value2", TVOZBindings::TChangeHandler([&] { ++Calls; }), 0);
    // The middle one moves on to 22, which would give 21. The handler takes the place of the
    // recalculation, so Last keeps the 19 of the feed before.
    EXPECT_EQ(Feed(10), 19);
    EXPECT_EQ(Calls, 1);
    Last->Bindings()->UnregisterPin(u"Value2");

    // The middle one freed: its follower's link loses its source, and the reports end before it.
    Middle.reset();
    EXPECT_EQ(Tail->Source(), nullptr);
    EXPECT_EQ(Last->GetValue(), -1) << "the input without a source reads 0";
    EXPECT_EQ(Feed(11), -1);
    // The head of the chain still follows the source, 11 + 1 = 12, with no follower left behind
    // it.
    EXPECT_EQ(First->GetValue(), 12);
}

TEST_F(Operators, AnIntegerExpressionGivesWhatTheExpressionEngineGives)
{
    // Sums and products of inputs run on integers until a value leaves 32 bits; the engine's evaluation
    // of the same text is the reference for the value, its type and the error.
    std::unique_ptr<TVOZLogicalOperatorCommutator> Op(TVOZLogicalOperatorCommutator::Create(nullptr));
    Link(Op.get(), u"Value1");
    Link(Op.get(), u"Value2");
    constexpr Integer Max = std::numeric_limits<Integer>::max();
    constexpr Integer Min = std::numeric_limits<Integer>::min();
    // The pairs push the texts below over the 32-bit limits on both sides. Value1 + 1 at Max is
    // 2147483648, one more than an Integer holds, and Min / -1 gives the same number.
    const std::pair<Integer, Integer> Inputs[] = {{1, 2}, {-7, 3}, {Max, 1}, {Min, 1}, {Min, -1}, {Max, Max}, {Min, Min}};
    // Some texts cannot stay on 32-bit integers whatever the inputs are: 'a' is a text operand, 5
    // / 2 has a fraction, and 65536 * 65536 is 4294967296. Value3 is not linked and reads as 0.
    for (const char16_t* Text :
         {u"Value1 + 1", u"1 - Value1", u"Value1", u"7", u"Value1 * Value2", u"Value1 + Value2 - Value1",
          u"(Value1 + Value2) * (Value1 - Value2)", u"Value1 - (Value2 - (Value1 * 3))",
          u"Value1 * Value2 * Value1 * Value2 * Value1", u"Value1 * 'a'", u"Value1 + 5 / 2",
          u"Value1 + 65536 * 65536", u"Value1 / Value2 - 1", u"-Value1 + Value2", u"Value3 + Value1"}) {
        Op->SetExpression(Text);
        const std::unique_ptr<TZOLExpression> Reference(
            TVOZProviderExpressionFactory::Instance()->Compile(Text, true));
        for (const auto& [A, B] : Inputs) {
            // Written without Changed, so the operator does not run with one new and one old
            // value. Recalculate below makes the run that is compared.
            Source->Pin(u"Value1")->Value = A;
            Source->Pin(u"Value2")->Value = B;
            Variant Expected;
            UnicodeString Error;
            try {
                // With Op as its context, the reference reads the same linked pins as the operator
                // does.
                Expected = Reference->Evaluate(Op.get());
            } catch (const Exception& E) {
                Error = E.Message();
            }
            UnicodeString Raised;
            try {
                Op->Recalculate();
            } catch (const Exception& E) {
                Raised = E.Message();
            }
            const std::string Case = UTF8Encode(Text) + " with " + std::to_string(A) + ", " + std::to_string(B);
            EXPECT_EQ(Raised, Error) << Case;
            // After an error there is no expected value. The matching messages are the whole check
            // for this pair, and the operator's result is not looked at.
            if (!Error.empty()) continue;
            EXPECT_EQ(VarType(Op->Result()), VarType(Expected)) << Case;
            EXPECT_TRUE(VarSameValue(Op->Result(), Expected)) << Case;
        }
    }
}

TEST_F(Operators, MultiplexerSelectsTheSwitchedInput)
{
    auto Op = Make<TVOZLogicalOperatorMultiplexer>();
    for (const char16_t* Pin : {u"Value1", u"Value3", u"Switch"})
        Link(Op.get(), Pin);
    Source->Pin(u"Value1")->Value = u"first";
    Source->Pin(u"Value3")->Value = 33;
    // The pins were filled without a report, so the operator is told to read them all. Switch is
    // linked and still holds its initial 0, which selects no input.
    Op->Bindings()->FullRefresh();
    EXPECT_EQ(Service<IVOZBindingServiceDataText>(Op.get(), u"Result")->GetText(), u"") << "Switch 0";

    // 3 selects the input named Value3, not the third link made, which is Switch itself.
    Source->Set(u"Switch", 3);
    EXPECT_EQ(Service<IVOZBindingServiceDataText>(Op.get(), u"Result")->GetText(), u"33");
    EXPECT_EQ(Service<IVOZBindingServiceDataInteger>(Op.get(), u"Result")->GetValue(), 33);
    // The extended text service takes a format, in which %v stands for the selected value.
    EXPECT_EQ(Service<IVOZBindingServiceDataTextEx>(Op.get(), u"Result")->GetText(u"[%v]"), u"[33]");

    Log->Pins.clear();
    // The selected input reports again with the same 33, which must not be passed on; 34 must be,
    // and once.
    Source->Set(u"Value3", 33);
    EXPECT_EQ(Log->Count(u"Result"), 0u);
    Source->Set(u"Value3", 34);
    EXPECT_EQ(Log->Count(u"Result"), 1u);
    Release(Op);
}

TEST_F(Operators, MultiplexerWithoutSwitchSelectsValue1)
{
    auto Op = Make<TVOZLogicalOperatorMultiplexer>();
    // Switch has no link at all here. That differs from a linked Switch reading 0, which selects
    // nothing.
    Link(Op.get(), u"Value1");
    Source->Set(u"Value1", u"one");
    EXPECT_EQ(Service<IVOZBindingServiceDataText>(Op.get(), u"Result")->GetText(), u"one");
    Release(Op);
}

TEST_F(Operators, ConcatenatorFormatsValuesAndTexts)
{
    auto Op = Make<TVOZStringOperatorConcatenator>();
    Link(Op.get(), u"Value1");
    Link(Op.get(), u"Value2");
    Source->Set(u"Value1", u"Artist");
    // Without an expression the result is the text of Value1 alone, although Value2 is linked as
    // well.
    EXPECT_EQ(Service<IVOZBindingServiceDataText>(Op.get(), u"Result")->GetText(), u"Artist");
    Op->SetExpression(u"%TextValue1 - %Value2 (%Up(%TextValue1))");
    Source->Set(u"Value2", 12);
    // %TextValue1 takes the text of the input and %Value2 its number, and %Up turns its argument
    // into capitals.
    EXPECT_EQ(Op->GetText(), u"Artist - 12 (ARTIST)");
    Release(Op);
}

TEST_F(Operators, NotificatorShowsTheNotificationWhileOneIsUp)
{
    const TInterfacePtr<TVOZServiceNotification> Notifications(TVOZServiceNotification::Create());
    IInterface* AsService = static_cast<IVOZServiceNotificaion*>(Notifications.get());
    // The operator is handed no service directly, so the core has to know the service before the
    // operator is made. The core outlives the test, hence the matching call at the end.
    ASSERT_EQ(TOVIXCore::GetInstance()->RegisterService(AsService), S_OK);
    HRESULT Result = S_OK;
    // The service is not hooked into the dispatcher here, so the permission is passed to it by
    // hand. Without it the text would be dropped and the operator would go on giving "Title".
    Notifications->CoreMessage(OVIXE_NOTIFICATIONS_ALLOWED, 0, nullptr, Result);
    {
        auto Op = Make<TVOZStringOperatorConcatenatorNotificator>();
        Link(Op.get(), u"Value1");
        Source->Set(u"Value1", u"Title");
        Notifications->Show(u"Volume 50%", false);
        EXPECT_EQ(Op->GetText(), u"Volume 50%");
        Notifications->Hide();
        EXPECT_EQ(Op->GetText(), u"Title");
        Release(Op);
    }
    // The operator ended with the block above, so this text is shown while it no longer exists;
    // the service must not try to tell it.
    Notifications->Show(u"After the operator", false);
    EXPECT_EQ(TOVIXCore::GetInstance()->UnregisterService(AsService), S_OK);
}

TEST_F(Operators, CounterVectors)
{
    struct TCase
    {
        Integer Module, PositionDefault, Position, WantModule, WantDefault, WantPosition;
    };
    // A module below 2 becomes 2. The position wraps, also from below zero: 5, -1 and -7 all end
    // at 2 in module 3. The default is clamped instead: in module 5, 7 becomes 4, where wrapping
    // would give 2, and -3 becomes 0.
    for (const TCase& C : {TCase{1, 0, 0, 2, 0, 0}, TCase{0, 0, 1, 2, 0, 1}, TCase{3, 0, 5, 3, 0, 2},
                           TCase{3, 0, -1, 3, 0, 2}, TCase{3, 0, -7, 3, 0, 2}, TCase{5, 7, 0, 5, 4, 0},
                           TCase{5, -3, 4, 5, 0, 4}}) {
        std::unique_ptr<TVOZLogicalOperatorCounter> Op(TVOZLogicalOperatorCounter::Create(nullptr));
        // The module goes first because it bounds the other two, and the position last because
        // setting the default can move it.
        Op->SetModule(C.Module);
        Op->SetPositionDefault(C.PositionDefault);
        Op->SetPosition(C.Position);
        EXPECT_EQ(Op->Module(), C.WantModule);
        EXPECT_EQ(Op->PositionDefault(), C.WantDefault);
        EXPECT_EQ(Op->Position(), C.WantPosition) << C.Module << " " << C.Position;
    }
}

TEST_F(Operators, CounterDefaultCarriesAPositionAtTheOldDefault)
{
    auto Op = Make<TVOZLogicalOperatorCounter>();
    Op->SetModule(5);
    Op->SetPositionDefault(2);
    // The position stood at the old default 0, so it moves to 2 along with the default, in one
    // report. Further down it stands at 3, away from the default 2, and the new default 1 leaves
    // it alone.
    EXPECT_EQ(Op->Position(), 2);
    EXPECT_EQ(Log->Count(u"Position"), 1u);
    Op->SetPosition(3);
    Op->SetPositionDefault(1);
    EXPECT_EQ(Op->Position(), 3);
    Op->SetModule(3);
    EXPECT_EQ(Op->Position(), 0) << "3 wraps in module 3";
    Release(Op);
}

TEST_F(Operators, CounterScrollsAndWraps)
{
    auto Op = Make<TVOZLogicalOperatorCounter>();
    Op->SetModule(4);
    Op->SetPosition(3);
    auto Scroll = Service<IVOZBindingServiceActionScroll>(Op.get(), u"Position");
    ASSERT_TRUE(Scroll);
    Integer Min, Max, Page, Delta, Value;
    Scroll->GetScrollInfo(Min, Max, Page, Delta, Value);
    // The range runs from 0 to the module minus 1, with a page and a step of 1.
    EXPECT_EQ((std::vector<Integer>{Min, Max, Page, Delta, Value}), (std::vector<Integer>{0, 3, 1, 1, 3}));
    // Scroll takes the position to go to, not a distance. 4 wraps to 0 in module 4, while a step
    // of 4 from 3 would end at 3 again.
    Scroll->Scroll(4);
    EXPECT_EQ(Op->Position(), 0);
    EXPECT_EQ(Service<IVOZBindingServiceDataInteger>(Op.get(), u"Position")->GetValue(), 0);
    Release(Op);
}

TEST_F(Operators, CounterOffersItsHintOnlyWhenItHasOne)
{
    std::unique_ptr<TVOZLogicalOperatorCounter> Op(TVOZLogicalOperatorCounter::Create(nullptr));
    EXPECT_FALSE(Service<IVOZBindingServiceHint>(Op.get(), u"Position"));
    // Raw starts with an address that is not null, so the check below proves that a refused query
    // clears its output.
    void* Raw = &Op;
    EXPECT_EQ(Op->QueryInterface(IVOZBindingServiceHint::IID, &Raw), E_NOINTERFACE);
    EXPECT_EQ(Raw, nullptr);
    Op->SetHint(u"Mode");
    EXPECT_EQ(Service<IVOZBindingServiceHint>(Op.get(), u"Position")->GetHint(), u"Mode");
}

TEST_F(Operators, CounterFollowsItsPositionInputAndStoresItsPosition)
{
    std::unique_ptr<TVOZLogicalOperatorCounter> Op(TVOZLogicalOperatorCounter::Create(nullptr));
    Op->SetName(u"Mode");
    Op->SetModule(3);
    Op->SetPositionDefault(1);
    const std::unique_ptr<TZOLIniFile> Ini(TZOLIniFile::Create());
    Op->SetPosition(2);
    Op->ConfigSave(Ini.get());
    EXPECT_EQ(Ini->ReadInteger(u"Mode", u"Position", -1), 2);
    Op->SetPosition(1);
    // Saving at the default 1 removes the key written by the save before. A later load then finds
    // nothing in the section "Mode", which is named after the operator.
    Op->ConfigSave(Ini.get());
    EXPECT_FALSE(Ini->ExistsKey(u"Mode", u"Position")) << "the default is not kept";
    Ini->WriteInteger(u"Mode", u"Position", 5);
    // A stored position wraps like one that is set: 5 in module 3 gives 2.
    Op->ConfigLoad(Ini.get());
    EXPECT_EQ(Op->Position(), 2);

    Link(Op.get(), u"Position", u"Value1");
    // 4 in module 3 gives 1. From here the link decides, and the 0 loaded below must not replace
    // it.
    Source->Set(u"Value1", 4);
    EXPECT_EQ(Op->Position(), 1);
    Ini->WriteInteger(u"Mode", u"Position", 0);
    Op->ConfigLoad(Ini.get());
    EXPECT_EQ(Op->Position(), 1) << "an absolute link drives the position";
}

TEST_F(Operators, DelayerPassesTheValueOnAfterAQuietInterval)
{
    auto Op = Make<TVOZLogicalOperatorDelayer>();
    Link(Op.get(), u"Value1");
    // Takes the input's first value at once, so no interval is running when the test starts.
    Op->Bindings()->FullRefresh();
    EXPECT_EQ(Op->Interval(), 1000u);
    EXPECT_FALSE(Op->Enabled());
    // A new value comes every 500 ms, before the 1000 ms are over, and starts the interval again.
    // 3000 ms pass this way without a report.
    for (Integer I = 1; I <= 6; ++I) {
        Source->Set(u"Value1", I);
        Wait(500);
    }
    EXPECT_EQ(Log->Count(u"Result"), 0u);
    EXPECT_EQ(Op->GetValue(), 0);
    // The loop ended 500 ms after the value 6. This wait completes the 1000 ms and the next leaves
    // a margin for the timer, so 6 is reported and 1 to 5 are skipped.
    Wait(500);
    Wait(100);
    EXPECT_EQ(Op->GetValue(), 6);
    EXPECT_EQ(Log->Count(u"Result"), 1u);
    EXPECT_FALSE(Op->Enabled());

    Source->Set(u"Value1", 9);
    Op->Bindings()->FullRefresh();
    EXPECT_EQ(Op->GetValue(), 9) << "a full refresh updates at once";
    Release(Op);
}

TEST_F(Operators, TimerRunsItsActionAndItsAccessibilityToggles)
{
    auto Op = Make<TVOZLogicalOperatorTimer>();
    EXPECT_TRUE(Op->Enabled());
    TValuePin* Action = Source->Pin(u"Action");
    // The pin is enabled while its value is not 0, so it gets its 1 before it is linked to the
    // timer.
    Action->Value = 1;
    Link(Op.get(), u"Action");
    EXPECT_TRUE(Op->Enabled()) << "the linked action is enabled";
    Wait(1000);
    Wait(10);
    // At least one run is asked for, not an exact number, as the wait goes a little past the
    // second.
    EXPECT_GE(Action->Executed, 1);

    Log->Pins.clear();
    auto Toggle = Service<IVOZBindingServiceAction>(Op.get(), u"Accessibility");
    EXPECT_TRUE(Toggle->Execute());
    EXPECT_FALSE(Service<IVOZBindingServiceDataBoolean>(Op.get(), u"Accessibility")->GetValue());
    EXPECT_EQ(Log->Count(u"Accessibility"), 1u);
    // Counted after the toggle, so two more seconds with the same number show that the disabled
    // timer no longer runs its action.
    const Integer Runs = Action->Executed;
    Wait(1000);
    Wait(1000);
    EXPECT_EQ(Action->Executed, Runs);

    Link(Op.get(), u"Accessibility");
    Source->Set(u"Accessibility", 1);
    EXPECT_TRUE(Op->Enabled()) << "a bound accessibility overrides the toggle";
    Release(Op);
}

TEST(VOZLegacyExpressions, TheTokenizerSplitsAtEveryDelimiter)
{
    const UnicodeString Delimiters(TZOLExpressionCompiler::StandardDelimiters);
    ASSERT_EQ(Delimiters.size(), 39u);
    const std::unique_ptr<TZOLExpressionCompiler> Compiler(TVOZProviderExpressionFactory::Instance()->CreateCompiler());
    ASSERT_TRUE(dynamic_cast<TVOZLegacyExpressionCompiller*>(Compiler.get()));
    // With both skips off, a delimiter comes back as a token of its own, and the three tokens
    // together restore the source text.
    Compiler->SetSkipDelimiters(false);
    Compiler->SetSkipSpaces(false);
    for (const Char D : Delimiters) {
        Compiler->SetSource(UnicodeString(u"Ab") + D + u"Cd");
        std::vector<UnicodeString> Tokens;
        TZOLParserToken Token;
        while (Compiler->GetToken(Token))
            Tokens.push_back(Token.ToString());
        EXPECT_EQ(Tokens, (std::vector<UnicodeString>{u"Ab", UnicodeString(1, D), u"Cd"})) << int(D);
    }
}

TEST(VOZLegacyExpressions, ANameMayBeFollowedBySpacesBeforeItsArguments)
{
    TZOLCustomExpressionFactory* Factory = TVOZProviderExpressionFactory::Instance();
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Result;
    };
    // The function applies before the operator that follows it: Round (2.4) * 2 is 2 * 2 = 4, and
    // Max (2, 3) + 1 is 4. Without a context the inputs read as 0, so Value1 + 1 gives 1.
    for (const TCase& C : {TCase{u"Max  (2, 3)", u"3"}, TCase{u"Max (2, 3) + 1", u"4"}, TCase{u"Round(2.6)", u"3"},
                           TCase{u"Round   (2.4) * 2", u"4"}, TCase{u"Value1 + 1", u"1"},
                           TCase{u"Value1  + Value2", u"0"}}) {
        std::unique_ptr<TZOLExpression> Expression(Factory->Compile(C.Text, true));
        EXPECT_EQ(VarToStr(Expression->Evaluate(nullptr)), C.Result) << UTF8Encode(C.Text);
    }
    // The plain math factory refuses the text that the provider factory takes, so the spaces are a
    // feature of the latter. The unique_ptr frees the expression if nothing is raised.
    EXPECT_ANY_THROW(
        (void)std::unique_ptr<TZOLExpression>(TZOLMathExpressionFactory::Instance()->Compile(u"Max  (2, 3)", true)));
    EXPECT_ANY_THROW((void)std::unique_ptr<TZOLExpression>(Factory->Compile(u"Value_1", true)))
        << "the underscore splits a name";
}

TEST_F(Operators, OperatorsRoundTripThroughTheSchema)
{
    std::unique_ptr<TVOZLogicalOperatorCommutator> Commutator(TVOZLogicalOperatorCommutator::Create(nullptr));
    Commutator->SetExpression(u"Value1 * 2");
    std::unique_ptr<TVOZLogicalOperatorCounter> Counter(TVOZLogicalOperatorCounter::Create(nullptr));
    Counter->SetModule(2);
    std::unique_ptr<TVOZLogicalOperatorTimer> Timer(TVOZLogicalOperatorTimer::Create(nullptr));
    Timer->SetInterval(250);

    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"providers");
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    // Nodes 0 to 2 below follow the order of these calls.
    Schema->SaveObject(Commutator.get(), Root->Add(u"provider"));
    Schema->SaveObject(Counter.get(), Root->Add(u"provider"));
    Schema->SaveObject(Timer.get(), Root->Add(u"provider"));
    TZOLXMLNode* Property;
    ASSERT_TRUE(TVOZSchema::FindProperty(Root->Nodes(1)->FindNode(u"properties"), u"Module", Property))
        << "Module is always stored";

    std::unique_ptr<TVOZLogicalOperatorCommutator> LoadedCommutator(TVOZLogicalOperatorCommutator::Create(nullptr));
    Schema->LoadObject(LoadedCommutator.get(), Root->Nodes(0));
    EXPECT_EQ(LoadedCommutator->Expression(), u"Value1 * 2");
    std::unique_ptr<TVOZLogicalOperatorCounter> LoadedCounter(TVOZLogicalOperatorCounter::Create(nullptr));
    // 7 differs from the saved 2, so the 2 found after loading must come from the document.
    LoadedCounter->SetModule(7);
    Schema->LoadObject(LoadedCounter.get(), Root->Nodes(1));
    EXPECT_EQ(LoadedCounter->Module(), 2);
    std::unique_ptr<TVOZLogicalOperatorTimer> LoadedTimer(TVOZLogicalOperatorTimer::Create(nullptr));
    Schema->LoadObject(LoadedTimer.get(), Root->Nodes(2));
    EXPECT_EQ(LoadedTimer->Interval(), 250u);
    EXPECT_TRUE(LoadedTimer->Enabled());
}
