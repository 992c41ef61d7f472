/*
 * Exercises bindings between a provider, which offers named services, and a client, whose links
 * join a service to one of its pins. Tests set the plain value of a service, which notifies
 * nobody, and then pull it through the bindings or call Changed on the provider's side, which runs
 * the handler of the linked pin. A link's expression or text format is applied on the way.
 * TFixture holds one provider and one client, without links, under a common root.
 */
#include "VOZ.Bindings.h"

#include "VOZ.Bindings.Provider.h"
#include "VOZSchemaTestClasses.h"
#include "ZOL.FileFormats.XML.h"

#include "UI.WindowBackend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// ---- Services with values the tests set ----

class TTestInteger : public TImplements<TInterfacedObject, IVOZBindingServiceDataInteger>
{
    RTL_CLASS_INLINE(TTestInteger, TInterfacedObject)
public:
    Integer GetValue() override { return Value; }
    Integer Value = 0;
};

class TTestBoolean : public TImplements<TInterfacedObject, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS_INLINE(TTestBoolean, TInterfacedObject)
public:
    bool GetValue() override { return Value; }
    bool Value = false;
};

class TTestText : public TImplements<TInterfacedObject, IVOZBindingServiceDataText>
{
    RTL_CLASS_INLINE(TTestText, TInterfacedObject)
public:
    UnicodeString GetText() override { return Value; }
    UnicodeString Value;
};

class TTestTextEx : public TImplements<TInterfacedObject, IVOZBindingServiceDataTextEx>
{
    RTL_CLASS_INLINE(TTestTextEx, TInterfacedObject)
public:
    // Returns the format it was given, so a test can see that "%v" arrives here unexpanded.
    UnicodeString GetText(const UnicodeString& AFormat) override { return u"ex(" + AFormat + u")"; }
};

class TTestAction
    : public TImplements<TInterfacedObject, IVOZBindingServiceAction, IVOZBindingServiceAccessibility>
{
    RTL_CLASS_INLINE(TTestAction, TInterfacedObject)
public:
    bool Execute() override
    {
        ++Executed;
        return true;
    }
    // The opposite of what the accessibility test starts with, so that the answer can be told from
    // an untouched variable.
    bool GetEnabled() override { return false; }
    Integer Executed = 0;
};

class TTestSlider : public TImplements<TInterfacedObject, IVOZBindingServiceActionSlider>
{
    RTL_CLASS_INLINE(TTestSlider, TInterfacedObject)
public:
    UnicodeString GetPositionText(float) override { return {}; }
    bool GetLiveTracking() override { return true; }
    // 0.25 and the step of 0.5 are exact in binary, so their sum can be compared without a
    // tolerance.
    float GetPosition() override { return 0.25f; }
    bool GetDefaultPosition(float&) override { return false; }
    float GetStep() override { return 0.5f; }
    // Only records the value. GetPosition goes on returning 0.25, so a new position does not feed
    // into the next one.
    void SetPosition(float AValue) override { Position = AValue; }
    float Position = 0;
};

class TTestScroll : public TImplements<TInterfacedObject, IVOZBindingServiceActionScroll>
{
    RTL_CLASS_INLINE(TTestScroll, TInterfacedObject)
public:
    void GetScrollInfo(Integer& AMin, Integer& AMax, Integer& APage, Integer& ADelta,
                       Integer& AValue) override
    {
        // The value of 40 and the delta of 3 are what the expression in the action test works
        // with.
        AMin = 0;
        AMax = 100;
        APage = 10;
        ADelta = 3;
        AValue = 40;
    }
    void Scroll(Integer AValue) override { Scrolled = AValue; }
    // Outside the range of 0 to 100 that is reported above, so it means that Scroll was not
    // called.
    Integer Scrolled = -1;
};

// A provider component that answers IVOZBindingProvider through its binding side.
class TTestProvider : public TZOLComponent
{
    RTL_CLASS_INLINE(TTestProvider, TZOLComponent)
public:
    explicit TTestProvider(TComponent* AOwner)
        : TZOLComponent(AOwner), Side(TVOZBindingProvider::Create(this))
    {
        // The service fields have their initialisers below and exist before this body runs. Links
        // and Changed refer to the services by these names, in any case of letters.
        Side->RegisterService(u"Number", Number.get());
        Side->RegisterService(u"Flag", Flag.get());
        Side->RegisterService(u"Text", Text.get());
        Side->RegisterService(u"TextEx", TextEx.get());
        Side->RegisterService(u"Action", Action.get());
        Side->RegisterService(u"Slider", Slider.get());
        Side->RegisterService(u"Scroll", Scroll.get());
    }

    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        // Only this interface is passed on to the binding side; the component answers for the
        // rest, and for this one too while there is no side.
        if (AIID == IVOZBindingProvider::IID && Side) return Side->QueryInterface(AIID, Obj);
        return TZOLComponent::QueryInterface(AIID, Obj);
    }

    TInterfacePtr<TTestInteger> Number{TTestInteger::Create()};
    TInterfacePtr<TTestBoolean> Flag{TTestBoolean::Create()};
    TInterfacePtr<TTestText> Text{TTestText::Create()};
    TInterfacePtr<TTestTextEx> TextEx{TTestTextEx::Create()};
    TInterfacePtr<TTestAction> Action{TTestAction::Create()};
    TInterfacePtr<TTestSlider> Slider{TTestSlider::Create()};
    TInterfacePtr<TTestScroll> Scroll{TTestScroll::Create()};
    // Declared last and therefore released first, before the references to the services registered
    // with it.
    TInterfacePtr<TVOZBindingProvider> Side;
};

class TTestBindings : public TVOZBindings
{
    RTL_CLASS_INLINE(TTestBindings, TVOZBindings)
public:
    using TVOZBindings::TVOZBindings;
    // Counts refreshes, so that a test can tell one from several.
    void RefreshDone() override { ++Refreshes; }
    Integer Refreshes = 0;
};

// A client whose pins write its properties and count notifications.
class TTestClient : public TVOZBindingClient
{
    RTL_CLASS(TTestClient, TVOZBindingClient)
public:
    explicit TTestClient(TComponent* AOwner) : TVOZBindingClient(AOwner) {}

    bool Visible = false;
    Integer Position = 0;
    double Level = 0;
    UnicodeString Caption;
    Integer Notified = 0;
    std::function<void()> OnHint;

    // The cast holds because CreateBindings below makes a TTestBindings for this class.
    [[nodiscard]] TTestBindings* Test() const { return static_cast<TTestBindings*>(Bindings()); }

protected:
    TVOZBindings* CreateBindings() override { return TTestBindings::Create(this); }
    // Three kinds of pin: property pins write the published property of the given name, the Hint
    // pin runs a handler, and the Action pin has none. The property names must match those
    // published for this class further down, as an unknown one raises.
    void RegisterPins() override
    {
        Bindings()->RegisterPropertyPin(u"Visibility", u"Visible", 0);
        // The flag marks a pin whose links may build on the value it already has, through
        // CurrentValue.
        Bindings()->RegisterPropertyPin(u"Value1", u"Position", vbpfCurrentValue);
        Bindings()->RegisterPropertyPin(u"Number", u"Level", 0);
        Bindings()->RegisterPin(u"Hint", TVOZBindings::TChangeHandler([this] {
                                    // Counted before the hook runs, so the notification is seen
                                    // even when the hook drops the links. The hook is tested first
                                    // because calling an empty std::function throws.
                                    ++Notified;
                                    if (OnHint) OnHint();
                                }),
                                0);
        Bindings()->RegisterPin(u"Action", vbpfAction);
    }
};

class TTestHandler : public TVOZEventHandler
{
    RTL_CLASS(TTestHandler, TVOZEventHandler)
public:
    explicit TTestHandler(TComponent* AOwner) : TVOZEventHandler(AOwner) {}
    std::vector<TObject*> Senders;
    // Stays at -1 until an event with mouse arguments arrives.
    Integer LastX = -1;

protected:
    void DoExecute(TObject* ASender, TPersistent* AArguments, bool) override
    {
        Senders.push_back(ASender);
        // Events raised by a provider need not carry mouse arguments; the cast then gives null and
        // LastX keeps its value.
        if (auto* Mouse = dynamic_cast<TVOZMouseEventArguments*>(AArguments)) LastX = Mouse->X;
    }
};

struct TFixture
{
    // Owns the provider and the client, and is declared first because their initialisers use it.
    std::unique_ptr<TComponent> Root{TComponent::Create(nullptr)};
    TTestProvider* Provider = TTestProvider::Create(Root.get());
    TTestClient* Client = TTestClient::Create(Root.get());

    TFixture()
    {
        // The names let a link find its provider by name, and they appear in the text form of a
        // link.
        Provider->SetName(u"Player");
        Client->SetName(u"Button");
    }
    TVOZBindings* Bindings() const { return Client->Bindings(); }
};

} // namespace

RTL_PUBLISH(TTestClient)
{
    P.Property(u"Visible", &TTestClient::Visible, &TTestClient::Visible).Default(false);
    P.Property(u"Position", &TTestClient::Position, &TTestClient::Position).Default(0);
    P.Property(u"Level", &TTestClient::Level, &TTestClient::Level);
    P.Property(u"Caption", &TTestClient::Caption, &TTestClient::Caption);
}
RTL_REGISTER_CLASS(TTestHandler);

TEST(VOZBindings, IntegerBooleanAndTextPulls)
{
    TFixture F;
    // Links are numbered in the order they are added, so the Number link is Links(2) below.
    F.Bindings()->AddLink(F.Provider, u"Text", u"Value1");
    F.Bindings()->AddLink(F.Provider, u"Flag", u"Hint");
    F.Bindings()->AddLink(F.Provider, u"Number", u"Number");
    const struct
    {
        const char16_t* Text;
        // "abc" is not a number and counts by its length, 3; the empty text gives 0.
        Integer Value;
    } Texts[] = {{u"12", 12}, {u"abc", 3}, {u"", 0}, {u"-7", -7}};
    for (const auto& Case : Texts) {
        F.Provider->Text->Value = Case.Text;
        EXPECT_EQ(F.Bindings()->GetValueAsIntegerDef(u"value1", -100), Case.Value) << UTF8Encode(Case.Text);
        // Any value other than zero is true, including -7.
        EXPECT_EQ(F.Bindings()->GetValueAsBooleanDef(u"Value1", false), Case.Value != 0);
    }
    F.Provider->Flag->Value = true;
    EXPECT_EQ(F.Bindings()->GetValueAsIntegerDef(u"Hint", 0), 1);
    EXPECT_EQ(F.Bindings()->GetValueAsText(u"Hint"), u"1");
    F.Provider->Number->Value = 0;
    // The default is for a pin without a link. Here the service's 0 wins over the default of true,
    // while "Unbound" below falls back to 42.
    EXPECT_FALSE(F.Bindings()->GetValueAsBooleanDef(u"Number", true));
    EXPECT_EQ(F.Bindings()->GetValueAsIntegerDef(u"Unbound", 42), 42);
    F.Bindings()->Links(2)->SetExpression(u"Value * 2.6");
    F.Provider->Number->Value = 5;
    // 5 * 2.6 is 13.
    EXPECT_EQ(F.Bindings()->GetValueAsIntegerDef(u"Number", 0), 13);
    // A text that does not compile passes values unchanged.
    F.Bindings()->Links(2)->SetExpression(u"Value +");
    EXPECT_EQ(F.Bindings()->Links(2)->CompiledExpression(), nullptr);
    EXPECT_EQ(F.Bindings()->GetValueAsIntegerDef(u"Number", 0), 5);
}

TEST(VOZBindings, TextFormats)
{
    TFixture F;
    TVOZBindingLink* Text = F.Bindings()->AddLink(F.Provider, u"Text", u"Hint");
    F.Bindings()->AddLink(F.Provider, u"TextEx", u"Caption");
    F.Bindings()->AddLink(F.Provider, u"Number", u"Value1")->SetTextFormat(u"<%v>");
    F.Provider->Text->Value = u"x";
    F.Provider->Number->Value = 7;
    // This link has no format yet, so the one from the argument is used, and without an argument
    // the text comes through bare.
    EXPECT_EQ(F.Bindings()->GetValueAsText(u"Hint", u"[%v]"), u"[x]");
    EXPECT_EQ(F.Bindings()->GetValueAsText(u"Hint"), u"x");
    Text->SetTextFormat(u"(%v) %v");
    // The link now has its own format, in which each "%v" is replaced.
    EXPECT_EQ(F.Bindings()->GetValueAsText(u"Hint"), u"(x) x");
    // A service with its own formatting gets the format as it is, so "%v" is not expanded by the
    // bindings.
    EXPECT_EQ(F.Bindings()->GetValueAsText(u"Caption", u"%v!"), u"ex(%v!)");
    // The number path takes the argument's format only.
    EXPECT_EQ(F.Bindings()->GetValueAsText(u"Value1"), u"7");
    EXPECT_EQ(F.Bindings()->GetValueAsText(u"Value1", u"#%v"), u"#7");
}

TEST(VOZBindings, ProviderChangesRunThePinHandlersOfTheFirstLink)
{
    TFixture F;
    F.Bindings()->AddLink(F.Provider, u"Flag", u"Visibility");
    F.Bindings()->AddLink(F.Provider, u"Number", u"Number");
    // A second link to the Number pin. The first one serves the pin, so a change of Text must
    // leave Level at 4.
    F.Bindings()->AddLink(F.Provider, u"Text", u"Number");
    F.Bindings()->AddLink(F.Provider, u"Text", u"Hint");
    F.Provider->Flag->Value = true;
    F.Provider->Number->Value = 4;
    // Taken after the links are added, because adding them may already notify the pin.
    const Integer Notified = F.Client->Notified;
    // Service names are matched without regard to case. Only the pins linked to the changed
    // service are told: Level stays 0 although Number already holds 4.
    F.Provider->Side->Changed(u"flag");
    EXPECT_TRUE(F.Client->Visible);
    EXPECT_EQ(F.Client->Level, 0);
    F.Provider->Side->Changed(u"Number");
    EXPECT_EQ(F.Client->Level, 4.0);
    F.Provider->Text->Value = u"long text";
    F.Provider->Side->Changed(u"Text");
    EXPECT_EQ(F.Client->Level, 4.0);
    EXPECT_GT(F.Client->Notified, Notified);
}

TEST(VOZBindings, AHandlerMayDropTheLinksWhileItIsTold)
{
    // One link to the pin, then two: the handler of the first frees every link and leaves the provider.
    for (const bool Two : {false, true}) {
        TFixture F;
        F.Bindings()->AddLink(F.Provider, u"Text", u"Hint");
        if (Two) F.Bindings()->AddLink(F.Provider, u"Text", u"Number");
        // Frees the very link whose change is being delivered, while the provider is still going
        // through its clients.
        F.Client->OnHint = [&] { F.Bindings()->Clear(); };
        // Set after linking, so Level is still 0 and could only become 7 through the second link.
        F.Provider->Text->Value = u"7";
        const Integer Notified = F.Client->Notified;
        F.Provider->Side->Changed(u"Text");
        EXPECT_GT(F.Client->Notified, Notified) << Two;
        // The first handler has freed the second link, so that link's pin must not be told any
        // more.
        EXPECT_EQ(F.Client->Level, 0.0) << Two;
        EXPECT_EQ(F.Bindings()->LinkCount(), 0) << Two;
        // With its last link gone the client has left the provider, in the middle of the
        // provider's own call.
        EXPECT_EQ(F.Provider->Side->ClientCount(), 0) << Two;
    }
}

TEST(VOZBindings, ARetargetedLinkServesItsNewPin)
{
    TFixture F;
    TVOZBindingLink* Link = F.Bindings()->AddLink(F.Provider, u"Number", u"Number");
    F.Provider->Number->Value = 3;
    F.Provider->Side->Changed(u"Number");
    EXPECT_EQ(F.Client->Level, 3.0);
    // From here on the old pin gets nothing: Level keeps the 3 while Position takes the 5.
    Link->SetTargetPin(u"Value1");
    F.Provider->Number->Value = 5;
    F.Provider->Side->Changed(u"Number");
    EXPECT_EQ(F.Client->Level, 3.0);
    EXPECT_EQ(F.Client->Position, 5);
    // A second link to the pin, first in the list: the first link serves the pin.
    F.Bindings()->RemoveLink(Link);
    F.Bindings()->AddLink(F.Provider, u"Flag", u"Value1");
    F.Bindings()->AddLink(F.Provider, u"Number", u"Value1");
    F.Provider->Flag->Value = true;
    F.Provider->Side->Changed(u"Number");
    // The change of Number reaches the pin, but the value comes from the first link: Flag is true,
    // which reads as 1, and not the 5 of Number.
    EXPECT_EQ(F.Client->Position, 1);
}

TEST(VOZBindings, AHandlerMayReplaceOrDropItsOwnPin)
{
    // The running handler finishes with what it captured; the next change runs the replacement.
    for (const bool Replace : {true, false}) {
        TFixture F;
        F.Bindings()->AddLink(F.Provider, u"Text", u"Hint");
        std::vector<UnicodeString> Calls;
        const UnicodeString Name = u"first";
        // Registering the name again replaces the client's own Hint handler. Name is captured by
        // value and so lives inside the handler; using it after the pin was replaced or removed
        // shows that the running handler is kept until it returns.
        F.Bindings()->RegisterPin(u"Hint", TVOZBindings::TChangeHandler([&, Name] {
                                      if (Replace)
                                          F.Bindings()->RegisterPin(
                                              u"Hint", TVOZBindings::TChangeHandler([&] { Calls.push_back(u"second"); }),
                                              0);
                                      else
                                          F.Bindings()->UnregisterPin(u"Hint");
                                      Calls.push_back(Name);
                                  }),
                                  0);
        F.Provider->Side->Changed(u"Text");
        // The second change finds either the replacement or no handler at all, which gives "first,
        // second" or just "first".
        F.Provider->Side->Changed(u"Text");
        const std::vector<UnicodeString> Expected =
            Replace ? std::vector<UnicodeString>{u"first", u"second"} : std::vector<UnicodeString>{u"first"};
        EXPECT_EQ(Calls, Expected) << Replace;
    }
}

TEST(VOZBindings, ChangesInsideAnUpdateEndInOneFullRefresh)
{
    TFixture F;
    const Integer Before = F.Client->Test()->Refreshes;
    // Outside an update each of these steps could refresh on its own. Inside, the count stays the
    // same until the outer call ends the update.
    zoUpdating(*F.Bindings(), [&] {
        TVOZBindingLink* Link = F.Bindings()->AddLink(F.Provider, u"Number", u"Number");
        Link->SetExpression(u"Value + 1");
        Link->SetTextFormat(u"%v");
        F.Bindings()->AddLink(F.Provider, u"Flag", u"Visibility");
        EXPECT_EQ(F.Client->Test()->Refreshes, Before);
    });
    EXPECT_EQ(F.Client->Test()->Refreshes, Before + 1);
    // The service still holds 0, so the expression gives 0 + 1.
    EXPECT_EQ(F.Client->Level, 1.0);
}

TEST(VOZBindings, CurrentValuePinAdvancesPerChangeAndRestartsInFullRefresh)
{
    TFixture F;
    F.Bindings()->AddLink(F.Provider, u"Number", u"Value1")->SetExpression(u"CurrentValue + 1");
    // The current value starts at 0, so setting the expression already gives 1. Three changes take
    // it to 4, and the full refresh starts from 0 again and ends at 1, not 5.
    EXPECT_EQ(F.Client->Position, 1);
    for (Integer I = 0; I < 3; ++I)
        F.Provider->Side->Changed(u"Number");
    EXPECT_EQ(F.Client->Position, 4);
    F.Bindings()->FullRefresh();
    EXPECT_EQ(F.Client->Position, 1);
    // An expression that builds on the current value makes the link relative.
    EXPECT_FALSE(F.Bindings()->IsAbsoluteLink(u"Value1"));
}

TEST(VOZBindings, WildcardLinkBindsEveryPinThatTheProviderServes)
{
    TFixture F;
    TVOZBindingLink* Link = F.Bindings()->AddLink();
    // Both pins are set to the wildcard before the source is given, as the source is what decides
    // which pins are served.
    Link->SetSourcePin(u"!");
    Link->SetTargetPin(u"!");
    Link->SetSource(F.Provider);
    // Only Number and Action are names that the client's pins and the provider's services have in
    // common, which makes two links.
    ASSERT_EQ(F.Bindings()->LinkCount(), 2);
    EXPECT_EQ(F.Bindings()->Links(0)->ToString(), u"Button.Number <-> Player.Number");
    EXPECT_EQ(F.Bindings()->Links(1)->TargetPin(), u"Action");

    TFixture G;
    G.Bindings()->AddLink(nullptr, u"!", u"!");
    G.Bindings()->AddLink(G.Provider, u"Flag", u"Visibility");
    G.Bindings()->Links(0)->SetSource(G.Provider);
    // Beside another link the count stays at two when the wildcard gets its source. A link for
    // Number, one for Action and the Flag link would make three.
    EXPECT_EQ(G.Bindings()->LinkCount(), 2);
}

TEST(VOZBindings, GlobalVariableRefreshesTheLinksThatUseIt)
{
    TFixture F;
    TVOZExpressionGlobalVariables::SetValue(u"Scale", 2);
    F.Bindings()->AddLink(F.Provider, u"Number", u"Number")->SetExpression(u"Value * Scale");
    F.Bindings()->AddLink(F.Provider, u"Flag", u"Visibility");
    // Plain assignment, so Level changes only when the variable is set below: 5 * 3 is 15.
    F.Provider->Number->Value = 5;
    const Integer Before = F.Client->Test()->Refreshes;
    TVOZExpressionGlobalVariables::SetValue(u"Scale", 3);
    EXPECT_EQ(F.Client->Test()->Refreshes, Before + 1);
    EXPECT_EQ(F.Client->Level, 15.0);
    // No expression uses this name, so nothing is refreshed.
    TVOZExpressionGlobalVariables::SetValue(u"Other", 1);
    EXPECT_EQ(F.Client->Test()->Refreshes, Before + 1);
    // The variables are shared by the whole process and would otherwise be seen by later tests.
    TVOZExpressionGlobalVariables::Clear();
}

TEST(VOZBindings, FreeingTheProviderLeavesLinksWithoutSource)
{
    TFixture F;
    // This form looks the provider up by its component name, ignoring case.
    TVOZBindingLink* Link = F.Bindings()->AddLink(u"PLAYER", u"Flag", u"Visibility");
    ASSERT_EQ(Link->Source(), F.Provider);
    EXPECT_EQ(TVOZBindingProvider::FindProvider(u"player"), F.Provider);
    F.Provider->Flag->Value = true;
    F.Bindings()->FullRefresh();
    EXPECT_TRUE(F.Client->Visible);
    // The provider leaves its owner when it is deleted, so the root does not free it a second
    // time. The link itself stays, with no source.
    delete F.Provider;
    EXPECT_EQ(Link->Source(), nullptr);
    EXPECT_EQ(TVOZBindingProvider::FindProvider(u"Player"), nullptr);
    // Reset by hand: a refresh without a source must not bring back the true that the provider
    // last delivered.
    F.Client->Visible = false;
    F.Bindings()->FullRefresh();
    EXPECT_FALSE(F.Client->Visible);
}

TEST(VOZBindings, ActionsAndAccessibility)
{
    TFixture F;
    // The client has an Action pin from the start, but only a link to it counts as an action.
    EXPECT_FALSE(F.Bindings()->HasAction());
    F.Bindings()->AddLink(F.Provider, u"Action", u"Action");
    // "Slide" and "Wheel" are not pins of the client; ExecuteAction finds them by the links'
    // target names.
    F.Bindings()->AddLink(F.Provider, u"Slider", u"Slide")->SetExpression(u"Value + CurrentValue");
    F.Bindings()->AddLink(F.Provider, u"Scroll", u"Wheel")->SetExpression(u"Value - ScrollDelta");
    EXPECT_TRUE(F.Bindings()->HasAction());
    EXPECT_TRUE(F.Bindings()->ExecuteAction(u"Action"));
    EXPECT_EQ(F.Provider->Action->Executed, 1);
    EXPECT_TRUE(F.Bindings()->ExecuteAction(u"Slide"));
    // The position of 0.25 plus the step of 0.5.
    EXPECT_EQ(F.Provider->Slider->Position, 0.75);
    EXPECT_TRUE(F.Bindings()->ExecuteAction(u"Wheel"));
    // The scroll value of 40 less the delta of 3.
    EXPECT_EQ(F.Provider->Scroll->Scrolled, 37);
    EXPECT_FALSE(F.Bindings()->ExecuteAction(u"Missing"));
    bool Enabled = true;
    // The result says that some service answered, and the answer itself comes back in Enabled,
    // which was true before the call.
    EXPECT_TRUE(F.Bindings()->GetAccessibility(Enabled));
    EXPECT_FALSE(Enabled);
}

TEST(VOZBindings, PinRegistrationErrors)
{
    TFixture F;
    EXPECT_THROW(F.Bindings()->RegisterPropertyPin(u"X", u"Nothing", 0), EVOZException);
    try {
        // Caption is published, but it is a string; property pins are registered in this test only
        // for bool, Integer and double properties. It fails differently from the unknown name
        // above, hence the check of the message.
        F.Bindings()->RegisterPropertyPin(u"X", u"Caption", 0);
        ADD_FAILURE();
    } catch (const EVOZException& E) {
        EXPECT_EQ(E.Message(), u"Handler for the Caption was not registered");
    }
}

TEST(VOZBindings, LinksRoundTripThroughTheSchema)
{
    TFixture F;
    F.Bindings()->AddLink(F.Provider, u"Number", u"Number")->SetExpression(u"Value * 2");
    F.Bindings()->AddLink(F.Provider, u"Text", u"Hint")->SetTextFormat(u"[%v]");
    // A link without a source is not saved, which is why two of the three appear in the document.
    F.Bindings()->AddLink(nullptr, u"Flag", u"Visibility");
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    TZOLXMLNode* Root = Document->Add(u"skin");
    const std::unique_ptr<TVOZSchema> Schema(TVOZSchema::Create(nullptr));
    Schema->SaveObject(F.Client, Root);
    TZOLXMLNode *Properties = Root->FindNode(u"properties"), *Bindings;
    ASSERT_NE(Properties, nullptr);
    ASSERT_TRUE(TVOZSchema::FindProperty(Properties, u"Bindings", Bindings));
    ASSERT_EQ(Bindings->Count(), 2);
    EXPECT_EQ(Bindings->Nodes(0)->Attributes()->GetValue(u"Expression"), u"Value * 2");
    // An empty expression is left out rather than written as an empty attribute.
    EXPECT_FALSE(Bindings->Nodes(1)->Attributes()->Contains(u"Expression"));

    // Sources resolve after the client exists; a link with neither pin binds every served pin.
    const std::unique_ptr<TComponent> Root2(TComponent::Create(nullptr));
    auto* Client = TTestClient::Create(Root2.get());
    const std::unique_ptr<TVOZSchema> Loader(TVOZSchema::Create(nullptr));
    Loader->LoadObject(Client, Root);
    // The links exist after loading, but their sources are filled in only by ResolveLinks.
    EXPECT_EQ(Client->Bindings()->LinkCount(), 2);
    auto* Provider = TTestProvider::Create(Root2.get());
    // Set before resolving, since giving a link its source already pulls the value: 3 * 2 is 6.
    Provider->Number->Value = 3;
    Loader->ResolveLinks([&](const UnicodeString&) -> TObject* { return Provider; });
    EXPECT_EQ(Client->Level, 6.0);
    // Neither component has a name here, so the source shows only a dot before its pin and the
    // target only its pin.
    EXPECT_EQ(
        Client->Bindings()->ToString(),
        u"Number <-> .Number\r\n      Expression: Value * 2\r\nHint <-> .Text\r\n      Format Line: [%v]");

    // Reduces the saved bindings to one link that names a source and no pins.
    Bindings->Clear();
    Bindings->Add(u"link")->Attributes()->SetValue(u"Source", u"P");
    // Drops the links of the first load, so that the two counted below come from the new link
    // alone.
    Client->Bindings()->Clear();
    Loader->LoadObject(Client, Root);
    Loader->ResolveLinks([&](const UnicodeString&) -> TObject* { return Provider; });
    ASSERT_EQ(Client->Bindings()->LinkCount(), 2);
    EXPECT_EQ(Client->Bindings()->Links(0)->SourcePin(), u"Number");
    EXPECT_EQ(Client->Bindings()->Links(1)->SourcePin(), u"Action");
}

TEST(VOZBindings, EventHandlersRunOnTheirEventPinOnly)
{
    TFixture F;
    auto* Handler = TTestHandler::Create(F.Root.get());
    Handler->Bindings()->AddLink(F.Provider, u"Action", u"Handler");
    // Linking alone must not run the handler, as it would fire an event that never happened.
    EXPECT_TRUE(Handler->Senders.empty());
    F.Provider->Side->Changed(u"Action");
    // The sender is the provider component and not its binding side.
    EXPECT_EQ(Handler->Senders, (std::vector<TObject*>{F.Provider}));
    // Called directly, without a provider; the point travels in the mouse arguments, so LastX
    // becomes 5.
    Handler->Execute(nullptr, TMouseButton::mbLeft, {5, 6});
    EXPECT_EQ(Handler->LastX, 5);
}

TEST(VOZBindingProvider, ServicesClientsAndPropertyServices)
{
    TFixture F;
    TVOZBindingProvider* Side = F.Provider->Side.get();
    void* Service = nullptr;
    EXPECT_TRUE(Side->QueryService(u"NUMBER", IVOZBindingServiceDataInteger::IID, &Service));
    // A successful query hands over a counted reference, which has to be given back.
    static_cast<IInterface*>(Service)->_Release();
    // The name is known but the service lacks this interface, so the call fails and clears the
    // pointer left from the query above.
    EXPECT_FALSE(Side->QueryService(u"Number", IVOZBindingServiceDataText::IID, &Service));
    EXPECT_EQ(Service, nullptr);
    EXPECT_EQ(Side->GetServiceName(F.Provider->Slider.get()), u"Slider");
    EXPECT_EQ(Side->GetServiceName(nullptr), u"");

    EXPECT_EQ(Side->ClientCount(), 0);
    // The first link to a provider registers the bindings as its client, and removing the last one
    // takes them off again.
    TVOZBindingLink* Link = F.Bindings()->AddLink(F.Provider, u"Flag", u"Visibility");
    EXPECT_EQ(Side->ClientCount(), 1);
    F.Bindings()->RemoveLink(Link);
    EXPECT_EQ(Side->ClientCount(), 0);
    // The bindings are no longer registered, so this must change nothing, and the change that
    // follows has nobody to tell. The new link below still registers them once.
    Side->UnregisterClient(F.Bindings());
    Side->Changed(u"Flag");
    F.Bindings()->AddLink(F.Provider, u"Flag", u"Visibility");
    EXPECT_EQ(Side->ClientCount(), 1);

    // The provider's own component as its service, and services over its published properties.
    Side->RegisterService(u"Self", F.Provider);
    // Both services are created before the properties are set and still return the new values, so
    // they read the property on each call.
    const TInterfacePtr<IVOZBindingServiceDataBoolean> Visible(
        TVOZBindingProviderBooleanPropertyBasedService::Create(F.Client, u"Visible"));
    const TInterfacePtr<IVOZBindingServiceDataInteger> Position(
        TVOZBindingProviderIntegerPropertyBasedService::Create(F.Client, u"position"));
    F.Client->Visible = true;
    F.Client->Position = 9;
    EXPECT_TRUE(Visible->GetValue());
    EXPECT_EQ(Position->GetValue(), 9);
    // The property is looked up when the service is created, so a wrong name raises here and not
    // at the first read.
    try {
        (void)TVOZBindingProviderIntegerPropertyBasedService::Create(F.Client, u"Nothing");
        ADD_FAILURE();
    } catch (const EArgumentException& E) {
        EXPECT_EQ(E.Message(), u"Cannot register service because of the \"Nothing\" property was not found");
    }
}
