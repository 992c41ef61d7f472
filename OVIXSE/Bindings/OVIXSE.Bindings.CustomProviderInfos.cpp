/*
 * Describes the built-in kinds of custom provider to the rest of the editor: how each is created,
 * summed up in text and edited. One static object per kind is put into the repository during
 * static initialisation, and callers then find it by the provider's class. Edit follows one
 * pattern in the operator, counter and timer kinds: copy the provider's values, let a dialog
 * change the copies, and write them back only after confirmation. Subclasses mostly vary that
 * pattern through small virtual methods, so a change in a base kind reaches the kinds derived from
 * it.
 */
#include "OVIXSE.Bindings.CustomProviderInfos.h"

#include "OVIXSE.Bindings.LinkEditor.h"
#include "OVIXSE.Dialogs.CustomContextMenuEditor.h"
#include "OVIXSE.Dialogs.Registry.h"

#include "VOZ.Bindings.h"
#include "VOZ.Providers.ContextMenu.h"
#include "VOZ.Providers.Operators.h"
#include "VOZ.Script.Providers.h"

#include "ZOL.MUI.h"
#include "ZOL.UI.Dialogs.Input.h"

#include "UI.Forms.h"
#include "UI.Screen.h"

#include <memory>
#include <vector>

namespace {

// The language message whose parts hold the prompts: 0 module, 1 default position, 2 timer
// interval, 3 delay.
constexpr Integer PromptMessage = 19;

[[nodiscard]] UnicodeString Prompt(Integer APart, const char16_t* ADefault)
{
    // The default text steps in when the language gives an empty part, so a prompt is not blank
    // for want of a translation.
    const UnicodeString Text = LangGetMsgPart(PromptMessage, APart);
    return Text.empty() ? UnicodeString(ADefault) : Text;
}

[[nodiscard]] UnicodeString BindingsText(TComponent* AProvider)
{
    // The result starts with its own line break, so callers append it directly; a provider that is
    // no binding client adds nothing, not even an empty line.
    auto* Client = dynamic_cast<TVOZBindingClient*>(AProvider);
    return Client ? u"\r\n" + Client->Bindings()->ToString() : UnicodeString();
}

[[nodiscard]] HWND OwnerWindow(TCustomForm* AOwner)
{
    // A null form and a form without a window both give nullptr, so the dialog then opens without
    // an owner.
    return AOwner && AOwner->HandleAllocated() ? AOwner->Handle() : nullptr;
}

// Integer fields in the library's input dialog titled with the short class name; true with the values.
bool QueryIntegers(TCustomForm* AOwner, const UnicodeString& ACaption, const std::vector<UnicodeString>& APrompts,
                   std::vector<Variant>& AValues)
{
    // AValues carries the current values in and the entered ones out, in the order of APrompts.
    // Callers pass a local vector, so a refused input does not touch the provider.
    if (!TZOLInputQueryDialog::ExecuteEx(ACaption, APrompts, AValues, OwnerWindow(AOwner))) return false;
    // One blank field refuses the whole input, because callers convert each value to a number
    // without testing it again.
    for (const Variant& Value : AValues)
        if (VarIsNull(Value)) return false;
    return true;
}

// Hands the script to the editor registered in the dialog registry. False when no editor is
// registered or when it reports no confirmation, so callers may treat both as "nothing changed".
bool EditScript(TVOZScript* AScript, TComponent* AProvider, TNotifyEvent AParameters = {})
{
    const auto& Script = OVIXSEDialogs().Script;
    return Script && Script(AScript, AProvider->Name(), AParameters);
}

// The scripted counter's hint, module and default position while its script is edited: the script
// editor's parameters command edits these working values, and only a confirmed script takes them.
class TOVIXSEScriptedCounterParameters final : public TObject
{
    RTL_CLASS_INLINE(TOVIXSEScriptedCounterParameters, TObject)
public:
    TOVIXSEScriptedCounterParameters(TVOZLogicalOperatorCounter* ACounter, UnicodeString ACaption)
        : FCaption(std::move(ACaption)), FHint(ACounter->Hint()), FModule(ACounter->Module()),
          FPositionDefault(ACounter->PositionDefault())
    {}

    // Runs as the script editor's parameters command and may run several times; each run starts
    // from the values the last confirmed run left.
    void Execute(TObject*)
    {
        // The order is shared with Prompts and the indices below: 0 module, 1 default position, 2
        // hint.
        std::vector<Variant> Values = {Variant(FModule), Variant(FPositionDefault), Variant(FHint)};
        const std::vector<UnicodeString> Prompts = {Prompt(0, u"Module:"), Prompt(1, u"Default position:"),
                                                    ::LangGet(u"OVIXSESkinHintsForm", u"C1", u"Hint") + u":"};
        // The event brings no owner form, so the form active at that moment owns the dialog. Only
        // the two numbers are tested for null; on cancel or a blank number the working values stay
        // as they were.
        if (!TZOLInputQueryDialog::ExecuteEx(FCaption, Prompts, Values,
                                             OwnerWindow(Screen()->ActiveForm())) ||
            VarIsNull(Values[0]) || VarIsNull(Values[1]))
            return;
        FModule = Values[0].AsInteger();
        FPositionDefault = Values[1].AsInteger();
        FHint = Values[2].AsString();
    }
    // Called only after the script was confirmed; until then the counter keeps its old values.
    void ApplyTo(TVOZLogicalOperatorCounter* ACounter) const
    {
        ACounter->SetHint(FHint);
        ACounter->SetModule(FModule);
        ACounter->SetPositionDefault(FPositionDefault);
    }

private:
    UnicodeString FCaption;
    UnicodeString FHint;
    Integer FModule;
    Integer FPositionDefault;
};

// Initialising this constant performs the registration. The infos are static because the
// repository keeps bare pointers to them, and the order of the list is also the order of the
// Create menu.
const bool GRegistered = [] {
    static const TOVIXSECustomContextMenuInfo ContextMenu;
    static const TOVIXSELogicalOperatorCommutatorInfo Commutator;
    static const TOVIXSELogicalOperatorCounterInfo Counter;
    static const TOVIXSELogicalOperatorDelayerInfo Delayer;
    static const TOVIXSELogicalOperatorMultiplexerInfo Multiplexer;
    static const TOVIXSELogicalOperatorTimer Timer;
    static const TOVIXSEScriptableEventHandlerInfo EventHandler;
    static const TOVIXSEScriptableOperatorCounterInfo ScriptedCounter;
    static const TOVIXSEScriptableVisualizationHandlerInfo VisualizationHandler;
    static const TOVIXSEStringOperatorConcatenatorInfo Concatenator;
    static const TOVIXSEStringOperatorConcatenatorNotificatorInfo Notificator;
    for (const TOVIXSECustomProviderInfo* Info : std::initializer_list<const TOVIXSECustomProviderInfo*>{
             &ContextMenu, &Commutator, &Counter, &Delayer, &Multiplexer, &Timer, &EventHandler, &ScriptedCounter,
             &VisualizationHandler, &Concatenator, &Notificator})
        TOVIXSECustomProvidersRepository::Register(Info);
    return true;
}();

} // namespace

// ---- Custom context menu ----

TClassOf<TComponent> TOVIXSECustomContextMenuInfo::GetProviderClass() const
{
    return ClassOf<TVOZCustomContextMenu>();
}

bool TOVIXSECustomContextMenuInfo::Edit(TCustomForm* AOwner, TComponent* AProvider) const
{
    TOVIXSECustomContextMenuEditorDialog::Execute(OwnerWindow(AOwner), static_cast<TVOZCustomContextMenu*>(AProvider));
    // Reports true however the dialog was closed; its result is not passed on.
    return true;
}

// ---- Expression operators ----

UnicodeString TOVIXSELogicalOperatorCommutatorInfo::GetDescription(TComponent* AProvider) const
{
    // Builds the text in the order name and class, expression, bindings. The cast is tested
    // because the multiplexer's info inherits this method: a provider that is no commutator, or
    // has an empty expression, simply gets no expression line.
    UnicodeString Text = TOVIXSECustomProviderInfo::GetDescription(AProvider);
    if (auto* Operator = dynamic_cast<TVOZOperatorProviderCustomCommutator*>(AProvider);
        Operator && !Operator->Expression().empty())
        Text += u"\r\nExpression: " + Operator->Expression();
    return Text + BindingsText(AProvider);
}

TClassOf<TComponent> TOVIXSELogicalOperatorCommutatorInfo::GetProviderClass() const
{
    return ClassOf<TVOZLogicalOperatorCommutator>();
}

TOVIXSEBindingLinkPresenter* TOVIXSELogicalOperatorCommutatorInfo::CreateLinkPresenter() const
{
    return TOVIXSEBindingLinkMathPresenter::Create();
}

void TOVIXSELogicalOperatorCommutatorInfo::EnumVariables(TOVIXSEBindingLinkPresenter* APresenter) const
{
    for (Integer I = 1; I <= 9; ++I) APresenter->Variables()->Add(TOVIXSEExpVariable(u"Value" + IntToStr(I)));
}

bool TOVIXSELogicalOperatorCommutatorInfo::Edit(TCustomForm* AOwner, TComponent* AProvider) const
{
    // Shared with the concatenator kinds, whose overrides of CreateLinkPresenter and EnumVariables
    // supply another presenter and other variables. The variables must be added before the editor
    // opens on the presenter.
    auto* Operator = static_cast<TVOZOperatorProviderCustomCommutator*>(AProvider);
    const std::unique_ptr<TOVIXSEBindingLinkPresenter> Presenter(CreateLinkPresenter());
    EnumVariables(Presenter.get());
    // The editor works on this copy, so cancelling leaves the operator's expression alone.
    UnicodeString Expression = Operator->Expression();
    if (!TOVIXSEBindingLinkEditorForm::Execute(OwnerWindow(AOwner), Presenter.get(), Expression, nullptr))
        return false;
    Operator->SetExpression(Expression);
    return true;
}

// Takes over only the description in practice: CanEdit is false, so the providers dialog does not
// call the inherited Edit.
TClassOf<TComponent> TOVIXSELogicalOperatorMultiplexerInfo::GetProviderClass() const
{
    return ClassOf<TVOZLogicalOperatorMultiplexer>();
}

TClassOf<TComponent> TOVIXSEStringOperatorConcatenatorInfo::GetProviderClass() const
{
    return ClassOf<TVOZStringOperatorConcatenator>();
}

TOVIXSEBindingLinkPresenter* TOVIXSEStringOperatorConcatenatorInfo::CreateLinkPresenter() const
{
    return TOVIXSEBindingLinkStringPresenter::Create();
}

void TOVIXSEStringOperatorConcatenatorInfo::EnumVariables(TOVIXSEBindingLinkPresenter* APresenter) const
{
    for (const char16_t* Name : {u"%Value", u"%TextValue"})
        for (Integer I = 1; I <= 9; ++I) APresenter->Variables()->Add(TOVIXSEExpVariable(Name + IntToStr(I)));
}

TClassOf<TComponent> TOVIXSEStringOperatorConcatenatorNotificatorInfo::GetProviderClass() const
{
    return ClassOf<TVOZStringOperatorConcatenatorNotificator>();
}

// ---- Counters and timers ----

UnicodeString TOVIXSELogicalOperatorCounterInfo::GetDescription(TComponent* AProvider) const
{
    // Also serves the scripted counter, whose class derives from this one.
    const auto* Counter = static_cast<TVOZLogicalOperatorCounter*>(AProvider);
    return TOVIXSECustomProviderInfo::GetDescription(AProvider) + u"\r\nModule: " + IntToStr(Counter->Module()) +
           BindingsText(AProvider);
}

TClassOf<TComponent> TOVIXSELogicalOperatorCounterInfo::GetProviderClass() const
{
    return ClassOf<TVOZLogicalOperatorCounter>();
}

bool TOVIXSELogicalOperatorCounterInfo::Edit(TCustomForm* AOwner, TComponent* AProvider) const
{
    auto* Counter = static_cast<TVOZLogicalOperatorCounter*>(AProvider);
    std::vector<Variant> Values = {Variant(Counter->Module()), Variant(Counter->PositionDefault())};
    if (!QueryIntegers(AOwner, GetShortClassName(), {Prompt(0, u"Module:"), Prompt(1, u"Default position:")}, Values))
        return false;
    // Reached only when both fields hold a number, so the counter does not end up with one new and
    // one old value.
    Counter->SetModule(Values[0].AsInteger());
    Counter->SetPositionDefault(Values[1].AsInteger());
    return true;
}

UnicodeString TOVIXSELogicalOperatorDelayerInfo::GetDescription(TComponent* AProvider) const
{
    const auto* Timer = static_cast<TVOZLogicalOperatorCustomTimer*>(AProvider);
    // The label is virtual: "Delay: " here, "Interval: " for the timer. Int64 keeps a large
    // unsigned interval positive, so 3000000000 is printed as such.
    return TOVIXSECustomProviderInfo::GetDescription(AProvider) + u"\r\n" + IntervalLabel() +
           IntToStr(Int64(Timer->Interval())) + BindingsText(AProvider);
}

TClassOf<TComponent> TOVIXSELogicalOperatorDelayerInfo::GetProviderClass() const
{
    return ClassOf<TVOZLogicalOperatorDelayer>();
}

bool TOVIXSELogicalOperatorDelayerInfo::Edit(TCustomForm* AOwner, TComponent* AProvider) const
{
    auto* Timer = static_cast<TVOZLogicalOperatorCustomTimer*>(AProvider);
    // Held as Int64 so that intervals above 2147483647 do not appear negative and fail the test
    // below; a really negative entry such as -5 is refused like a cancel.
    std::vector<Variant> Values = {Variant(Int64(Timer->Interval()))};
    if (!QueryIntegers(AOwner, GetShortClassName(), {Prompt(PromptPart(), u"Interval:")}, Values) ||
        Values[0].AsInt64() < 0)
        return false;
    Timer->SetInterval(Cardinal(Values[0].AsInt64()));
    return true;
}

TClassOf<TComponent> TOVIXSELogicalOperatorTimer::GetProviderClass() const
{
    return ClassOf<TVOZLogicalOperatorTimer>();
}

// ---- Scripted kinds ----

TClassOf<TComponent> TOVIXSEScriptableEventHandlerInfo::GetProviderClass() const
{
    return ClassOf<TVOZScriptableEventHandler>();
}

bool TOVIXSEScriptableEventHandlerInfo::Edit(TCustomForm*, TComponent* AProvider) const
{
    // Two classes are tried because the visualization handler's info inherits this method; a
    // provider of neither class gives false.
    if (auto* Handler = dynamic_cast<TVOZScriptableEventHandler*>(AProvider)) return EditScript(Handler->Script(), AProvider);
    if (auto* Handler = dynamic_cast<TVOZScriptableVisualizationHandler*>(AProvider))
        return EditScript(Handler->Script(), AProvider);
    return false;
}

// Needed although the rest comes from the counter's info: FindInfo compares classes exactly and
// would not match a scripted counter to the inherited class.
TClassOf<TComponent> TOVIXSEScriptableOperatorCounterInfo::GetProviderClass() const
{
    return ClassOf<TVOZScriptableOperatorCounter>();
}

bool TOVIXSEScriptableOperatorCounterInfo::Edit(TCustomForm*, TComponent* AProvider) const
{
    auto* Counter = static_cast<TVOZScriptableOperatorCounter*>(AProvider);
    // The event below holds a bare pointer to this object, so it must live until the script editor
    // has returned.
    const std::unique_ptr<TOVIXSEScriptedCounterParameters> Parameters(
        TOVIXSEScriptedCounterParameters::Create(Counter, GetShortClassName()));
    if (!EditScript(Counter->Script(), AProvider,
                    TNotifyEvent(Parameters.get(), &TOVIXSEScriptedCounterParameters::Execute)))
        return false;
    // The parameters are written only with a confirmed script; leaving the editor otherwise drops
    // them, even if their own dialog was confirmed.
    Parameters->ApplyTo(Counter);
    return true;
}

TClassOf<TComponent> TOVIXSEScriptableVisualizationHandlerInfo::GetProviderClass() const
{
    return ClassOf<TVOZScriptableVisualizationHandler>();
}

TComponent* TOVIXSEScriptableVisualizationHandlerInfo::CreateProvider(const UnicodeString& AName) const
{
    // CreateNew arrives here through the virtual call, so a handler made in the dialog has its
    // link from the start. The cast holds because the base creates an object of GetProviderClass.
    TComponent* Provider = TOVIXSECustomProviderInfo::CreateProvider(AName);
    static_cast<TVOZScriptableVisualizationHandler*>(Provider)->Bindings()->AddLink(u"prvVisual", u"DisplayValue",
                                                                                   u"Action");
    return Provider;
}
