/*
 * Implements the consuming side of bindings: links that tie a target pin to a service of a source
 * component, and the pins that receive the values. A provider's change arrives at ProviderChanged,
 * which turns the source pin into target pins; PinChanged then pulls the value through the link
 * and its expression and writes a property or calls a handler. Changes to the links pass through
 * LinksChanged inside an update bracket, and closing the outermost bracket refreshes the non-event
 * pins together. A version counter grows whenever links change, so that a pin may keep the link it
 * found. The bindings own their links and delete them.
 */
#include "VOZ.Bindings.h"

#include "VOZ.Bindings.Provider.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.XML.h"
#include "ZOL.Parsers.h"
#include "ZOL.Utils.RTTI.h"
#include "ZOL.Utils.Strings.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"
#include "RTL.Math.h"

#include <algorithm>
#include <memory>

RTL_PUBLISH(TVOZBindingLink)
{
    P.Property(u"Expression", &TVOZBindingLink::Expression, &TVOZBindingLink::SetExpression);
    P.Property(u"Source", &TVOZBindingLink::Source, &TVOZBindingLink::SetSource);
    P.Property(u"SourcePin", &TVOZBindingLink::SourcePin, &TVOZBindingLink::SetSourcePin);
    P.Property(u"TargetPin", &TVOZBindingLink::TargetPin, &TVOZBindingLink::SetTargetPin);
    P.Property(u"TextFormat", &TVOZBindingLink::TextFormat, &TVOZBindingLink::SetTextFormat);
}
RTL_DEFINE_CLASS(TVOZCustomBindings);
RTL_REGISTER_CLASS(TVOZBindings);
RTL_PUBLISH(TVOZBindingClient)
{
    // Published without a setter: the bindings object can be read and its links edited, but it
    // cannot be replaced from outside.
    P.Property(u"Bindings", &TVOZBindingClient::Bindings);
}
RTL_REGISTER_CLASS(TVOZComponent);
// Built at the first call and kept for the life of the process. The names must stand in the order
// of the enumeration's values, since nothing else here ties a name to its ordinal.
const TTypeInfo* RTLTypeInfo(TMouseButton*)
{
    static const TTypeInfo* const Info =
        RTLDetail::NewEnumTypeInfo(u"TMouseButton", u"mbLeft, mbRight, mbMiddle, mbX1, mbX2");
    return Info;
}

RTL_PUBLISH(TVOZMouseEventArguments)
{
    P.Property(u"Button", &TVOZMouseEventArguments::Button, &TVOZMouseEventArguments::Button)
        .Default(TMouseButton::mbLeft);
    P.Property(u"X", &TVOZMouseEventArguments::X, &TVOZMouseEventArguments::X).Default(0);
    P.Property(u"Y", &TVOZMouseEventArguments::Y, &TVOZMouseEventArguments::Y).Default(0);
}
RTL_DEFINE_CLASS(TVOZEventHandler);

namespace {

constexpr UnicodeStringView LineBreak = u"\r\n";
// A lone link with this as both source and target pin stands for a link to every pin whose name
// the source also serves; ExpandWildcard replaces it.
constexpr UnicodeStringView Wildcard = u"!";

bool SamePin(UnicodeStringView A, UnicodeStringView B)
{
    return zoCompareTokens(A, B);
}

// Asks the link's source for the interface I. Whatever AService held before is released first,
// even when the query then fails, so a caller must not count on its old content.
template <class I>
bool QueryLinkService(const TVOZBindingLink* ALink, const UnicodeString& APinName, TInterfacePtr<I>& AService)
{
    return ALink->QueryService(APinName, I::IID, AService.ReleaseAndGetAddressOf()) && AService;
}

// Floats round, Booleans are 0 or 1, texts their number or else their length.
Integer VariantToInteger(const Variant& AValue)
{
    if (VarType(AValue) == varInteger) return AValue.AsInteger();
    if (VarIsFloat(AValue)) return Integer(Round(AValue.AsDouble()));
    if (VarType(AValue) == varBoolean) return AValue.AsBoolean() ? 1 : 0;
    if (VarIsStr(AValue)) {
        // "12" gives 12 and "abc" gives 3, its length. So PullBoolean reads "0" and an empty text
        // as false, but a word such as "no", with length 2, as true.
        const UnicodeString Text = AValue.AsString();
        Integer Value;
        return TryStrToInt(Text, Value) ? Value : Integer(Text.size());
    }
    if (VarIsEmpty(AValue) || VarIsNull(AValue)) return 0;
    return AValue.AsInteger();
}

UnicodeString ApplyFormat(const UnicodeString& AFormat, const UnicodeString& AText)
{
    // With the format "Track %v" the text "5" becomes "Track 5"; a format without %v hides the
    // text altogether.
    return AFormat.empty() ? AText : zoStringReplace(AFormat, u"%v", AText, false, false);
}

// The link's Boolean or accessibility service, as 0 or 1.
bool ReadBoolean(const TVOZBindingLink* ALink, const UnicodeString& APinName, Variant& AValue)
{
    // The Boolean service wins where a pin has both. Accessibility is the fallback, so a number
    // can be read from a pin that only tells whether it is enabled.
    TInterfacePtr<IVOZBindingServiceDataBoolean> Service;
    if (QueryLinkService(ALink, APinName, Service)) {
        AValue = Integer(Service->GetValue() ? 1 : 0);
        return true;
    }
    TInterfacePtr<IVOZBindingServiceAccessibility> Accessibility;
    if (!QueryLinkService(ALink, APinName, Accessibility)) return false;
    AValue = Integer(Accessibility->GetEnabled() ? 1 : 0);
    return true;
}

bool ReadInteger(const TVOZBindingLink* ALink, const UnicodeString& APinName, Variant& AValue)
{
    Integer Value;
    if (!ALink->ReadInteger(APinName, Value)) return false;
    AValue = Value;
    return true;
}

// The value of the link's number service as a Variant: integer first or Boolean first.
bool ReadNumber(const TVOZBindingLink* ALink, const UnicodeString& APinName, bool ABooleanFirst, Variant& AValue)
{
    // The order matters for a pin that has both services: with an integer of 5 and a Boolean of
    // true, integer first gives 5 and Boolean first gives 1.
    return ABooleanFirst ? ReadBoolean(ALink, APinName, AValue) || ReadInteger(ALink, APinName, AValue)
                         : ReadInteger(ALink, APinName, AValue) || ReadBoolean(ALink, APinName, AValue);
}

bool ReadText(const TVOZBindingLink* ALink, const UnicodeString& APinName, Variant& AValue)
{
    // The extended service receives the link's format and does the formatting itself; text from
    // the plain service is returned without it.
    TInterfacePtr<IVOZBindingServiceDataTextEx> TextEx;
    if (QueryLinkService(ALink, APinName, TextEx)) {
        AValue = TextEx->GetText(ALink->TextFormat());
        return true;
    }
    TInterfacePtr<IVOZBindingServiceDataText> Text;
    if (!QueryLinkService(ALink, APinName, Text)) return false;
    AValue = Text->GetText();
    return true;
}

Variant CurrentValueOrZero(const Variant& ACurrentValue)
{
    // Only an unset value is replaced, so that an expression which uses the current value has a
    // number to work with; a Null passes as it is.
    return VarIsEmpty(ACurrentValue) ? Variant(Integer(0)) : ACurrentValue;
}

} // namespace

// ---- TVOZBindingLink ----

TVOZBindingLink::TVOZBindingLink(TVOZCustomBindings* AOwner) : FOwner(AOwner) {}

// BeforeDestruction has normally freed the expression by now; FreeCompiled does nothing the second
// time.
TVOZBindingLink::~TVOZBindingLink()
{
    FreeCompiled();
}

// Runs while the object is still whole: references to the link are released first, then the link
// leaves its provider, and last the expression goes along with its listener.
void TVOZBindingLink::BeforeDestruction()
{
    TZOLObjectLinks::Release(this);
    DropSource();
    FreeCompiled();
    TZOLUnknownPersistent::BeforeDestruction();
}

void TVOZBindingLink::Assign(TPersistent* ASource)
{
    auto* Other = dynamic_cast<TVOZBindingLink*>(ASource);
    if (!Other) {
        TZOLUnknownPersistent::Assign(ASource);
        return;
    }
    // Each setter may ask for a refresh. The bracket on the owner holds them back, so the pins are
    // refreshed once, after all five values are in place.
    zoUpdating(*FOwner, [&] {
        SetExpression(Other->Expression());
        SetSource(Other->Source());
        SetSourcePin(Other->SourcePin());
        SetTargetPin(Other->TargetPin());
        SetTextFormat(Other->TextFormat());
    });
}

UnicodeString TVOZBindingLink::ToString() const
{
    // A link without a source has no text. Otherwise the first line reads like "Panel.Caption <->
    // Player.Title", without the "Panel." when the owner is missing or has no name.
    if (!FSource) return {};
    UnicodeString Result;
    if (FOwner->Owner() && !FOwner->Owner()->Name().empty()) Result = FOwner->Owner()->Name() + u".";
    Result += FTargetPin + u" <-> " + FSource->Name() + u"." + FSourcePin + UnicodeString(LineBreak);
    if (!FExpression.empty()) Result += u"      Expression: " + FExpression + UnicodeString(LineBreak);
    if (!FTextFormat.empty()) Result += u"      Format Line: " + FTextFormat + UnicodeString(LineBreak);
    return zoTrim(Result);
}

void TVOZBindingLink::SetExpression(const UnicodeString& AValue)
{
    FExpression = AValue;
    // The old expression goes before the new one is compiled. If compiling fails, FCompiled stays
    // nil and Evaluate returns its input.
    FreeCompiled();
    if (!FExpression.empty()) {
        try {
            FCompiled = TVOZBindingLinkExpressionFactory::Instance()->Compile(FExpression);
        } catch (const Exception&) {
            // The validator reports it; values pass unchanged meanwhile.
        }
        // Only an expression that reads global variables needs to hear of them; the news arrives
        // at Changed.
        if (FCompiled && FCompiled->UsesGlobalVariables()) TVOZExpressionGlobalVariables::AddListener(this);
    }
    LinkChanged();
}

void TVOZBindingLink::SetSource(TComponent* AValue)
{
    // Setting the same source again must not touch the registrations or cause a refresh.
    if (AValue == FSource) return;
    DropSource();
    FSource = AValue;
    if (FSource) {
        // Registered so that Removing clears FSource when the component goes; otherwise the
        // pointer would dangle.
        TZOLObjectLinks::RegisterRemoveListener(FSource, this);
        if (TInterfacePtr<IVOZBindingProvider> Provider; Supports(FSource, Provider))
            Provider->RegisterClient(FOwner);
        // Decides whether ReadInteger may keep the service it finds, so it must be set anew with
        // every source.
        FStableSource = Supports(FSource, IVOZBindingProviderStable::IID);
    }
    LinkChanged();
}

void TVOZBindingLink::SetSourcePin(const UnicodeString& AValue)
{
    if (AValue == FSourcePin) return;
    FSourcePin = AValue;
    // The kept service belongs to the old pin name; if it stayed, ReadInteger would go on
    // answering from that pin.
    FKeptInteger.Reset();
    if (FSource) LinkChanged();
}

void TVOZBindingLink::SetTargetPin(const UnicodeString& AValue)
{
    if (AValue == FTargetPin) return;
    FTargetPin = AValue;
    // Counted even without a source, when LinkChanged is not called: pins find links by target
    // name, so a link they kept may no longer be theirs.
    ++FOwner->FLinksVersion;
    if (FSource) LinkChanged();
}

void TVOZBindingLink::SetTextFormat(const UnicodeString& AValue)
{
    if (AValue == FTextFormat) return;
    FTextFormat = AValue;
    if (FSource) LinkChanged();
}

bool TVOZBindingLink::QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) const
{
    *AService = nullptr;
    TInterfacePtr<IVOZBindingProvider> Provider;
    if (!Supports(FSource, Provider)) return false;
    // An empty source pin means the same name on both sides: a request for "Volume" asks the
    // provider for "Volume". A provider that reports success but hands over nothing counts as a
    // failure.
    return Provider->QueryService(FSourcePin.empty() ? APinName : FSourcePin, AIID, AService) && *AService;
}

bool TVOZBindingLink::ReadInteger(const UnicodeString& APinName, Integer& AValue) const
{
    // Once a service is kept, later reads go straight to it and APinName plays no part. It is
    // dropped whenever the source or the source pin changes.
    if (!FKeptInteger) {
        TInterfacePtr<IVOZBindingServiceDataInteger> Service;
        if (!QueryLinkService(this, APinName, Service)) return false;
        // The name behind a kept service must not depend on the caller's pin.
        if (!FStableSource || FSourcePin.empty()) {
            AValue = Service->GetValue();
            return true;
        }
        FKeptInteger = std::move(Service);
    }
    AValue = FKeptInteger->GetValue();
    return true;
}

// AValue is what the source delivered and ACurrentValue what the target holds now. Without a
// compiled expression the value passes through and the current value is ignored.
Variant TVOZBindingLink::Evaluate(const Variant& AValue, const Variant& ACurrentValue) const
{
    if (!FCompiled) return AValue;
    Variant Result;
    FCompiled->Evaluate(Result, AValue, CurrentValueOrZero(ACurrentValue));
    return Result;
}

void TVOZBindingLink::Changed(const UnicodeString& AName)
{
    // Variables that the expression does not read cause no refresh.
    if (FCompiled && FCompiled->UsesVariable(AName)) LinkChanged();
}

void TVOZBindingLink::Removing(TObject* AObject)
{
    if (AObject != FSource) return;
    // The provider goes with its client list; it is not asked any more.
    FSource = nullptr;
    FStableSource = false;
    FKeptInteger.Reset();
    LinkChanged();
}

// Raises the version before the owner acts, so that no pin uses a link it kept from before. The
// owner may replace a lone wildcard link, which deletes this object, so the methods that call this
// do it as their last step.
void TVOZBindingLink::LinkChanged()
{
    ++FOwner->FLinksVersion;
    FOwner->LinksChanged();
}

void TVOZBindingLink::DropSource()
{
    if (!FSource) return;
    // FSource is cleared before the calls below, so that anything they set off already sees a link
    // without a source.
    TComponent* Source = std::exchange(FSource, nullptr);
    FStableSource = false;
    FKeptInteger.Reset();
    TZOLObjectLinks::UnregisterRemoveListener(this, Source);
    // The client is the owning bindings, not the link: it was registered in SetSource and has to
    // be withdrawn with the same pointer.
    if (TInterfacePtr<IVOZBindingProvider> Provider; Supports(Source, Provider))
        Provider->UnregisterClient(FOwner);
}

void TVOZBindingLink::FreeCompiled()
{
    if (!FCompiled) return;
    // Done for every compiled expression, including those that never became listeners.
    TVOZExpressionGlobalVariables::RemoveListener(this);
    FreeAndNil(FCompiled);
}

// ---- TVOZCustomBindings ----

TVOZCustomBindings::TVOZCustomBindings(TComponent* AOwner) : FOwner(AOwner) {}

TVOZCustomBindings::~TVOZCustomBindings()
{
    ClearLinks();
}

void TVOZCustomBindings::BeforeDestruction()
{
    // From here on LinksChanged does nothing, and the extra update count, which is never taken
    // back, keeps EndUpdate from reaching zero. Deleting the links therefore cannot start a
    // refresh of a target that is going away.
    FDestroying = true;
    ++FUpdateCount;
    ResetState();
    ClearLinks();
    TZOLUnknownPersistent::BeforeDestruction();
}

void TVOZCustomBindings::Assign(TPersistent* ASource)
{
    auto* Other = dynamic_cast<TVOZCustomBindings*>(ASource);
    if (!Other) {
        TZOLUnknownPersistent::Assign(ASource);
        return;
    }
    // One bracket around the whole copy gives one refresh at its end instead of one for each link
    // and property.
    zoUpdating(*this, [&] {
        Clear();
        for (TVOZBindingLink* Link : Other->FLinks)
            AddLink()->Assign(Link);
    });
}

HRESULT TVOZCustomBindings::QueryInterface(const TGUID& AIID, void** Obj)
{
    const HRESULT Result = TImplements::QueryInterface(AIID, Obj);
    // What the bindings do not offer themselves is asked of the owner, so a provider holding only
    // the client pointer can reach the owner's interfaces.
    if (Result == E_NOINTERFACE && FOwner) return FOwner->QueryInterface(AIID, Obj);
    return Result;
}

void TVOZCustomBindings::PinChanged(const UnicodeString&) {}

void TVOZCustomBindings::EnumPins(const TVOZBindingPinEnumProc&) {}

void TVOZCustomBindings::FullRefresh()
{
    // A handler that changes links during a refresh ends up here again through EndUpdate. That
    // nested call is dropped, not queued.
    if (FRefreshing) return;
    FRefreshing = true;
    try {
        ResetState();
        // An owner that is being destroyed gets no more values; ResetState and RefreshDone still
        // run.
        if (!FOwner || !FOwner->ComponentState().Contains(TComponentStateItem::csDestroying)) {
            // The names are copied first because PinChanged may register or unregister pins, which
            // would upset a walk over the live list.
            std::vector<UnicodeString> Pins;
            EnumPins([&](const UnicodeString& AName, Cardinal AFlags) {
                // Event pins are left out: a refresh is not an event, and telling them would run
                // their handlers each time a link is edited.
                if (!(AFlags & vbpfEvent)) Pins.push_back(AName);
            });
            for (const UnicodeString& Pin : Pins)
                PinChanged(Pin);
        }
        RefreshDone();
    } catch (...) {
        // Were the flag left set after an exception, every later refresh would return at the top.
        FRefreshing = false;
        throw;
    }
    FRefreshing = false;
}

// True only with both a link and a service that can act. On false ALink may still be set: it is
// then the pin's link, whose source offers none of the three interfaces.
bool TVOZCustomBindings::FindActionLink(const UnicodeString& APinName, TVOZBindingLink*& ALink,
                                        TInterfacePtr<IInterface>& AService)
{
    AService.Reset();
    if (!FindLink(APinName, ALink)) return false;
    for (const TGUID& IID : {IVOZBindingServiceAction::IID, IVOZBindingServiceActionScroll::IID,
                             IVOZBindingServiceActionSlider::IID})
        if (ALink->QueryService(APinName, IID, AService.ReleaseAndGetAddressOf())) return true;
    return false;
}

bool TVOZCustomBindings::HasAction()
{
    TVOZBindingLink* Link;
    TInterfacePtr<IInterface> Service;
    return FindActionLink(u"Action", Link, Service) || FindActionLink(u"ActionOnHold", Link, Service);
}

// ---- Links ----

bool TVOZCustomBindings::FindLink(const UnicodeString& APinName, TVOZBindingLink*& ALink) const
{
    // The first link in list order wins; further links to the same target pin are not read. ALink
    // is nil on a miss.
    for (TVOZBindingLink* Link : FLinks)
        if (SamePin(Link->TargetPin(), APinName)) {
            ALink = Link;
            return true;
        }
    ALink = nullptr;
    return false;
}

bool TVOZCustomBindings::HasLink(const UnicodeString& APinName) const
{
    TVOZBindingLink* Link;
    return FindLink(APinName, Link);
}

// The new link has neither source nor pins, yet a refresh follows at once unless an update bracket
// is open. The bindings own the link; it is removed through RemoveLink and not deleted by the
// caller.
TVOZBindingLink* TVOZCustomBindings::AddLink()
{
    TVOZBindingLink* Link = TVOZBindingLink::Create(this);
    FLinks.push_back(Link);
    ++FLinksVersion;
    LinksChanged();
    return Link;
}

TVOZBindingLink* TVOZCustomBindings::AddLink(TComponent* AProvider, const UnicodeString& ASourcePin,
                                             const UnicodeString& ATargetPin)
{
    TVOZBindingLink* Link = nullptr;
    zoUpdating(*this, [&] {
        Link = AddLink();
        Link->SetSourcePin(ASourcePin);
        Link->SetTargetPin(ATargetPin);
        // The source goes last: while a link has none, the pin setters return before LinkChanged,
        // so only a complete link is announced.
        Link->SetSource(AProvider);
    });
    return Link;
}

TVOZBindingLink* TVOZCustomBindings::AddLink(const UnicodeString& AProviderName,
                                             const UnicodeString& ASourcePin, const UnicodeString& ATargetPin)
{
    // If no provider has that name the link is still added, but without a source.
    return AddLink(TVOZBindingProvider::FindProvider(AProviderName), ASourcePin, ATargetPin);
}

bool TVOZCustomBindings::RemoveLink(TVOZBindingLink* ALink)
{
    const auto Found = std::find(FLinks.begin(), FLinks.end(), ALink);
    if (Found == FLinks.end()) return false;
    return RemoveLink(Integer(Found - FLinks.begin()));
}

bool TVOZCustomBindings::RemoveLink(Integer AIndex)
{
    if (AIndex < 0 || AIndex >= LinkCount()) return false;
    TVOZBindingLink* Link = FLinks[size_t(AIndex)];
    // The link leaves the list before it is deleted, so that nothing called during its destruction
    // can find it there.
    FLinks.erase(FLinks.begin() + AIndex);
    ++FLinksVersion;
    // The bracket keeps the refresh back until the link is gone and LinksChanged has looked at
    // what remains.
    zoUpdating(*this, [&] {
        delete Link;
        LinksChanged();
    });
    return true;
}

// Clearing an empty list still refreshes the pins, unless an outer bracket is open.
void TVOZCustomBindings::Clear()
{
    zoUpdating(*this, [&] {
        ClearLinks();
        LinksChanged();
    });
}

// Tells nobody, which suits destruction and ExpandWildcard; Clear is the variant that refreshes.
// The version grows before each deletion, so a pin cannot take up a link that is already gone.
void TVOZCustomBindings::ClearLinks()
{
    while (!FLinks.empty()) {
        TVOZBindingLink* Link = FLinks.back();
        FLinks.pop_back();
        ++FLinksVersion;
        delete Link;
    }
}

void TVOZCustomBindings::LinksChanged()
{
    if (FDestroying) return;
    // The bracket is also what triggers the refresh: when it is the outermost one, closing it
    // calls FullRefresh.
    zoUpdating(*this, [&] { ExpandWildcard(); });
}

void TVOZCustomBindings::ExpandWildcard()
{
    // The wildcard counts only while it is the sole link. This also ends the recursion: the
    // AddLink calls below come back here, but find a link without a source or one with real pin
    // names.
    if (FLinks.size() != 1) return;
    TVOZBindingLink* Link = FLinks.front();
    TComponent* Source = Link->Source();
    TInterfacePtr<IVOZBindingProvider> Provider;
    if (!Source || Link->SourcePin() != Wildcard || Link->TargetPin() != Wildcard ||
        !Supports(Source, Provider))
        return;
    // Service names, pins and the source pointer are all collected before ClearLinks, which
    // deletes the wildcard link itself.
    const std::unique_ptr<TZOLStringList> Services(TZOLStringList::Create());
    Provider->GetServiceNames(Services.get());
    std::vector<UnicodeString> Pins;
    EnumPins([&](const UnicodeString& AName, Cardinal) { Pins.push_back(AName); });
    ClearLinks();
    // With services Title and Volume and pins Volume and Hint, the one link made is Volume to
    // Volume. If nothing matches, no link remains. Services registered later are not linked, as
    // the wildcard is gone.
    for (const UnicodeString& Pin : Pins)
        for (Integer I = 0; I < Services->Count(); ++I)
            if (SamePin(Services->GetString(I), Pin)) {
                AddLink(Source, Services->GetString(I), Pin);
                break;
            }
}

// ---- Values ----

bool TVOZCustomBindings::PullInteger(TVOZBindingLink* ALink, const UnicodeString& APinName,
                                     const Variant& ACurrentValue, Integer& AValue)
{
    // An integer without an expression, the usual case, goes without a Variant.
    Integer Number;
    Variant Value;
    // Integer first, then Boolean or accessibility, then text, each turned into a number after the
    // expression has run. AValue is left alone when the source offers none of them.
    if (ALink->ReadInteger(APinName, Number)) {
        if (!ALink->CompiledExpression()) {
            AValue = Number;
            return true;
        }
        Value = Number;
    } else if (!ReadBoolean(ALink, APinName, Value) && !ReadText(ALink, APinName, Value))
        return false;
    AValue = VariantToInteger(ALink->Evaluate(Value, ACurrentValue));
    return true;
}

bool TVOZCustomBindings::PullBoolean(TVOZBindingLink* ALink, const UnicodeString& APinName,
                                     const Variant& ACurrentValue, bool& AValue)
{
    Variant Value;
    // Boolean first here, unlike PullInteger. The result is judged after conversion to an integer,
    // so an expression that gives 0.4 rounds to 0 and counts as false.
    if (!ReadNumber(ALink, APinName, true, Value) && !ReadText(ALink, APinName, Value)) return false;
    AValue = VariantToInteger(ALink->Evaluate(Value, ACurrentValue)) != 0;
    return true;
}

// No current value is passed, so an expression that uses it sees 0. AValue is set only when the
// result is true.
bool TVOZCustomBindings::GetValueAsBoolean(const UnicodeString& APinName, bool& AValue)
{
    TVOZBindingLink* Link;
    return FindLink(APinName, Link) && PullBoolean(Link, APinName, Variant(), AValue);
}

bool TVOZCustomBindings::GetValueAsBooleanDef(const UnicodeString& APinName, bool ADefault)
{
    bool Value;
    // Value has no initial value and is read only after success.
    return GetValueAsBoolean(APinName, Value) ? Value : ADefault;
}

bool TVOZCustomBindings::GetValueAsInteger(const UnicodeString& APinName, Integer& AValue)
{
    TVOZBindingLink* Link;
    return FindLink(APinName, Link) && PullInteger(Link, APinName, Variant(), AValue);
}

Integer TVOZCustomBindings::GetValueAsIntegerDef(const UnicodeString& APinName, Integer ADefault)
{
    Integer Value;
    return GetValueAsInteger(APinName, Value) ? Value : ADefault;
}

bool TVOZCustomBindings::GetValueAsText(const UnicodeString& APinName, const UnicodeString& AFormat,
                                        UnicodeString& AText)
{
    TVOZBindingLink* Link;
    if (!FindLink(APinName, Link)) return false;
    // The caller's format takes precedence over the link's own.
    const UnicodeString Format = AFormat.empty() ? Link->TextFormat() : AFormat;
    TInterfacePtr<IVOZBindingServiceDataTextEx> TextEx;
    // The two text services differ in order: the extended one formats first and the expression
    // works on the finished text, while plain text goes through the expression first and is then
    // put into the format.
    if (QueryLinkService(Link, APinName, TextEx)) {
        AText = VarToStr(Link->Evaluate(TextEx->GetText(Format), Variant()));
        return true;
    }
    TInterfacePtr<IVOZBindingServiceDataText> Text;
    if (QueryLinkService(Link, APinName, Text)) {
        AText = ApplyFormat(Format, VarToStr(Link->Evaluate(Text->GetText(), Variant())));
        return true;
    }
    Variant Value;
    if (!ReadNumber(Link, APinName, false, Value)) return false;
    AText = ApplyFormat(AFormat, VarToStr(Link->Evaluate(Value, Variant())));
    return true;
}

UnicodeString TVOZCustomBindings::GetValueAsText(const UnicodeString& APinName, const UnicodeString& AFormat)
{
    UnicodeString Text;
    return GetValueAsText(APinName, AFormat, Text) ? Text : UnicodeString();
}

bool TVOZCustomBindings::GetAccessibility(bool& AEnabled)
{
    // A link to the "Accessibility" pin decides; only without a value from it is the service
    // behind the "Action" pin asked. When neither answers, AEnabled keeps its value.
    if (GetValueAsBoolean(u"Accessibility", AEnabled)) return true;
    TVOZBindingLink* Link;
    TInterfacePtr<IInterface> Action;
    TInterfacePtr<IVOZBindingServiceAccessibility> Accessibility;
    if (!FindActionLink(u"Action", Link, Action) || !Supports(Action, Accessibility)) return false;
    AEnabled = Accessibility->GetEnabled();
    return true;
}

bool TVOZCustomBindings::QueryService(const UnicodeString& APinName, const TGUID& AIID,
                                      TVOZBindingLink*& ALink, TInterfacePtr<IInterface>& AService)
{
    // On false, ALink tells the cases apart: nil when the pin has no link, otherwise the link
    // whose source lacks the interface.
    AService.Reset();
    return FindLink(APinName, ALink) &&
           ALink->QueryService(APinName, AIID, AService.ReleaseAndGetAddressOf());
}

bool TVOZCustomBindings::GetMenu(TInterfacePtr<IVOZBindingServiceMenu>& AService)
{
    // A menu linked for its own sake comes before one that the action's service happens to offer.
    for (const UnicodeString Pin : {u"ContextMenu", u"Action"}) {
        TVOZBindingLink* Link;
        if (FindLink(Pin, Link) && QueryLinkService(Link, Pin, AService)) return true;
    }
    AService.Reset();
    return false;
}

bool TVOZCustomBindings::ExecuteAction(const UnicodeString& APinName)
{
    TVOZBindingLink* Link;
    TInterfacePtr<IInterface> Service;
    if (!FindActionLink(APinName, Link, Service)) return false;
    TInterfacePtr<IVOZBindingServiceAction> Action;
    TInterfacePtr<IVOZBindingServiceActionSlider> Slider;
    TInterfacePtr<IVOZBindingServiceActionScroll> Scroll;
    // A service may support several kinds: the plain action is tried first, then the slider, then
    // the scroller, whichever interface FindActionLink found it by. For a slider the expression
    // gets the position as value and the step as current value: adding them turns 40 and 5 into
    // 45. Without an expression the position is set to what it was.
    if (Supports(Service, Action))
        Action->Execute();
    else if (Supports(Service, Slider))
        Slider->SetPosition(
            float(Link->Evaluate(double(Slider->GetPosition()), double(Slider->GetStep())).AsDouble()));
    else if (Supports(Service, Scroll)) {
        Integer Min, Max, Page, Delta, Value;
        Scroll->GetScrollInfo(Min, Max, Page, Delta, Value);
        // The same scheme as the slider, with Delta as the current value: 10 and 3 added scroll to
        // 13.
        Scroll->Scroll(VariantToInteger(Link->Evaluate(Value, Delta)));
    }
    return true;
}

bool TVOZCustomBindings::IsAbsoluteLink(const UnicodeString& APinName) const
{
    TVOZBindingLink* Link;
    // A search in the expression's text, ignoring case, not in the compiled form. A link without
    // an expression is therefore absolute, while a missing link gives false.
    return FindLink(APinName, Link) &&
           UpperCase(Link->Expression()).find(u"CURRENTVALUE") == UnicodeString::npos;
}

UnicodeString TVOZCustomBindings::ToString() const
{
    UnicodeString Result;
    for (TVOZBindingLink* Link : FLinks)
        Result += Link->ToString() + UnicodeString(LineBreak);
    return zoTrim(Result);
}

// ---- Interfaces ----

void TVOZCustomBindings::BeginUpdate()
{
    ++FUpdateCount;
}

void TVOZCustomBindings::EndUpdate()
{
    // Only the outermost bracket refreshes, and it does so even if nothing changed in between.
    // Each BeginUpdate needs its EndUpdate, or the pins get no further refresh.
    if (--FUpdateCount == 0) FullRefresh();
}

void TVOZCustomBindings::Load(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    zoUpdating(*this, [&] {
        Clear();
        for (Integer I = 0; I < ANode->Count(); ++I) {
            TZOLXMLAttributes* Attributes = ANode->Nodes(I)->Attributes();
            TVOZBindingLink* Link = AddLink();
            // A node without a source still leaves an empty link behind, which Save later skips.
            if (!Attributes->Contains(u"Source")) continue;
            // The source is handed to the schema by name and not looked up here.
            ASchema->AddLink(Link, u"Source", Attributes->GetValue(u"Source"));
            Link->SetExpression(Attributes->GetValue(u"Expression"));
            UnicodeString SourcePin = Attributes->GetValue(u"SourcePin");
            UnicodeString TargetPin = Attributes->GetValue(u"TargetPin");
            // Only when both names are missing does the link become a wildcard. A missing source
            // pin alone stays empty, which makes the link use the target's name.
            if (SourcePin.empty() && TargetPin.empty()) SourcePin = TargetPin = Wildcard;
            Link->SetSourcePin(SourcePin);
            Link->SetTargetPin(TargetPin);
            Link->SetTextFormat(Attributes->GetValue(u"TextFormat"));
        }
    });
}

void TVOZCustomBindings::Save(TZOLXMLNode* ANode, TVOZSchema* ASchema)
{
    ANode->Clear();
    for (TVOZBindingLink* Link : FLinks) {
        // A link is stored by the name of its source, so one without a source has nothing to be
        // restored from.
        if (!Link->Source()) continue;
        TZOLXMLAttributes* Attributes = ANode->Add(u"link")->Attributes();
        Attributes->SetValue(u"Source", Link->Source()->Name());
        const std::pair<UnicodeStringView, const UnicodeString*> Texts[] = {
            {u"SourcePin", &Link->SourcePin()},
            {u"TargetPin", &Link->TargetPin()},
            {u"Expression", &Link->Expression()},
            {u"TextFormat", &Link->TextFormat()}};
        // Empty texts are left out. A link whose two pins are both empty is therefore read back by
        // Load as a wildcard.
        for (const auto& [Name, Value] : Texts)
            if (!Value->empty()) Attributes->SetValue(Name, *Value);
        if (ASchema->StoreAll()) ASchema->AddLink(Link, u"Source", Link->Source()->Name());
    }
}

void TVOZCustomBindings::ProviderChanged(TObject* AProvider, const UnicodeString& ASourcePin)
{
    // The pins are taken before any is told, as a handler may change the links. The usual single pin
    // goes without a list.
    const auto Bound = [&](const TVOZBindingLink* ALink) {
        return ALink->Source() == AProvider && SamePin(ALink->SourcePin(), ASourcePin);
    };
    const auto First = std::find_if(FLinks.begin(), FLinks.end(), Bound);
    if (First == FLinks.end()) return;
    if (std::find_if(First + 1, FLinks.end(), Bound) == FLinks.end()) {
        // A copy, since a handler may delete the link while the name is still in use.
        const UnicodeString Pin = (*First)->TargetPin();
        PinChanged(Pin);
        return;
    }
    std::vector<UnicodeString> Pins;
    for (auto Walk = First; Walk != FLinks.end(); ++Walk)
        if (Bound(*Walk)) Pins.push_back((*Walk)->TargetPin());
    for (const UnicodeString& Pin : Pins)
        PinChanged(Pin);
}

// ---- TVOZBindings ----

TVOZBindings::~TVOZBindings()
{
    // Not a plain delete: the bindings may be freed from within a pin's own handler, and that pin
    // must last until its call returns.
    for (TPinInfo* Pin : FPins)
        RetirePin(Pin);
}

void TVOZBindings::PinChanged(const UnicodeString& APinName)
{
    TPinInfo* Pin = FindPin(APinName);
    if (!Pin) return;
    // Handlers may replace or unregister pins, or free the bindings; the pin outlives its own call.
    struct TCall
    {
        TPinInfo* Pin;
        explicit TCall(TPinInfo* APin) : Pin(APin) { ++Pin->Calls; }
        ~TCall()
        {
            // Calls counts nested calls of the same pin, so the outermost one to return deletes a
            // retired pin.
            if (--Pin->Calls == 0 && Pin->Retired) delete Pin;
        }
    } Call(Pin);
    TVOZBindingLink* Link;
    // A property or a source handler needs a link; without one the property keeps its last value.
    if (FindPinLink(*Pin, Link)) {
        if (Pin->PropInfo) ApplyProperty(*Pin, Link);
        if (Pin->SourceChangeHandler) Pin->SourceChangeHandler(Link->Source());
    }
    // Called even without a link, so that the owner also learns that a link is gone. Only Pin is
    // used here, as the handler before may have freed the bindings.
    if (Pin->ChangeHandler) Pin->ChangeHandler();
}

void TVOZBindings::EnumPins(const TVOZBindingPinEnumProc& AProc)
{
    for (const TPinInfo* Pin : FPins)
        AProc(Pin->Name, Pin->Flags);
}

void TVOZBindings::ApplyProperty(const TPinInfo& APin, TVOZBindingLink* ALink)
{
    TComponent* Target = Owner();
    Variant Current;
    // The property is read only for pins that ask for it. During a refresh 0 stands in for it, so
    // repeated refreshes do not add up: with an expression that adds the value 5 to a property at
    // 20, a change gives 25 but a refresh gives 5.
    if (APin.Flags & vbpfCurrentValue)
        Current =
            Refreshing() ? Variant(Integer(0)) : TRTTI::GetPropValueAsVariant(Target, APin.PropInfo, false);
    if (TRTTI::IsBooleanProp(APin.PropInfo)) {
        bool Value;
        if (PullBoolean(ALink, APin.Name, Current, Value)) APin.PropInfo->SetOrd(Target, Value ? 1 : 0);
        return;
    }
    Integer Value;
    if (!PullInteger(ALink, APin.Name, Current, Value)) return;
    if (APin.PropInfo->Kind() == TTypeKind::tkFloat)
        APin.PropInfo->SetFloat(Target, double(Value));
    else
        APin.PropInfo->SetOrd(Target, Value);
}

void TVOZBindings::AddPin(TPinInfo APin)
{
    auto Pin = std::make_unique<TPinInfo>(std::move(APin));
    ++FPinsVersion;
    const auto Existing = std::find_if(FPins.begin(), FPins.end(),
                                       [&](const TPinInfo* AItem) { return SamePin(AItem->Name, Pin->Name); });
    if (Existing == FPins.end()) {
        FPins.push_back(Pin.get());
        // Released only after push_back has succeeded; if that throws, the pin is still freed.
        Pin.release();
        return;
    }
    // A pin of the same name is replaced in place and so keeps its turn in the refresh. The old
    // one may be running at this moment, hence RetirePin.
    RetirePin(std::exchange(*Existing, Pin.release()));
}

TVOZBindings::TPinInfo* TVOZBindings::FindPin(const UnicodeString& AName)
{
    for (TPinInfo* Pin : FPins)
        if (SamePin(Pin->Name, AName)) return Pin;
    return nullptr;
}

bool TVOZBindings::FindPinLink(TPinInfo& APin, TVOZBindingLink*& ALink)
{
    // A link once found is kept until the version changes; a miss is searched for again each time.
    // Any code that alters the link list or a target pin must raise the version, or this pointer
    // could outlive its link.
    if (APin.LinkVersion != LinksVersion() || !APin.LinkFound) {
        APin.LinkFound = FindLink(APin.Name, APin.Link);
        APin.LinkVersion = LinksVersion();
    }
    ALink = APin.Link;
    return APin.LinkFound;
}

void TVOZBindings::RetirePin(TPinInfo* APin)
{
    // A pin in the middle of a call is only marked; PinChanged deletes it when the last call ends.
    if (APin->Calls > 0)
        APin->Retired = true;
    else
        delete APin;
}

void TVOZBindings::RegisterPin(const UnicodeString& AName, Cardinal AFlags)
{
    // The values go by position: name, flags, property, change handler, source handler. Each way
    // of registering fills at most one of the last three.
    AddPin({AName, AFlags, nullptr, nullptr, nullptr});
}

void TVOZBindings::RegisterPin(const UnicodeString& AName, TChangeHandler AHandler, Cardinal AFlags)
{
    AddPin({AName, AFlags, nullptr, std::move(AHandler), nullptr});
}

void TVOZBindings::RegisterPin(const UnicodeString& AName, TSourceChangeHandler AHandler, Cardinal AFlags)
{
    AddPin({AName, AFlags, nullptr, nullptr, std::move(AHandler)});
}

void TVOZBindings::RegisterPropertyPin(const UnicodeString& AName, const UnicodeString& APropertyName,
                                       Cardinal AFlags)
{
    const TPropInfo* Prop = TRTTI::FindProperty(Owner(), APropertyName);
    if (!Prop) throw EVOZException(Format(u"The %s was not found in Owner class", {APropertyName}));
    // The kind is checked at registration because ApplyProperty writes ordinals and floats only.
    // Other kinds, such as strings, raise here, before an existing pin of that name is replaced.
    switch (Prop->Kind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkFloat:
        break;
    default:
        throw EVOZException(Format(u"Handler for the %s was not registered", {APropertyName}));
    }
    AddPin({AName, AFlags, Prop, nullptr, nullptr});
}

void TVOZBindings::UnregisterPin(const UnicodeString& AName)
{
    std::erase_if(FPins, [&](TPinInfo* APin) {
        if (!SamePin(APin->Name, AName)) return false;
        // Raised only when a pin is really removed; an unknown name changes nothing.
        ++FPinsVersion;
        RetirePin(APin);
        return true;
    });
}

// ---- TVOZBindingClient ----

TVOZBindingClient::TVOZBindingClient(TComponent* AOwner)
    : TZOLComponent(AOwner), FAnnotations(TVOZAnnotations::Create())
{}

TVOZBindingClient::~TVOZBindingClient()
{
    delete FBindings;
}

void TVOZBindingClient::AfterConstruction()
{
    TZOLComponent::AfterConstruction();
    // Made here rather than in the constructor, so that a descendant's CreateBindings is called.
    FBindings = CreateBindings();
    // Comes after CreateBindings, since descendants register their pins on Bindings().
    RegisterPins();
}

HRESULT TVOZBindingClient::QueryInterface(const TGUID& AIID, void** Obj)
{
    // Annotations are answered by their own object. As the bindings pass unknown interfaces on to
    // their owner, they can be reached through the bindings as well.
    if (AIID == IVOZAnnotations::IID) return FAnnotations->QueryInterface(AIID, Obj);
    return TZOLComponent::QueryInterface(AIID, Obj);
}

TVOZBindings* TVOZBindingClient::CreateBindings()
{
    return TVOZBindings::Create(this);
}

// ---- TVOZComponent ----

void TVOZComponent::SetName(const UnicodeString& ANewName)
{
    TVOZBindingClient::SetName(ANewName);
    // Told after the name is set, so that the designer finds the new one.
    TVOZDesigner::NotifyComponentsChanged(this);
}

// ---- TVOZEventHandler ----

void TVOZEventHandler::RegisterPins()
{
    // The event flag keeps FullRefresh from running the handler while links are loaded or edited;
    // it runs when the linked provider reports a change. The source of the link is passed on as
    // the sender.
    Bindings()->RegisterPin(
        u"Handler", TVOZBindings::TSourceChangeHandler([this](TComponent* ASource) { Execute(ASource); }),
        vbpfEvent);
}

void TVOZEventHandler::Execute(TObject* ASender)
{
    DoExecute(ASender, nullptr, true);
}

void TVOZMouseEventArguments::BeforeDestruction()
{
    // References to the arguments are released here, because the object lives only as long as the
    // call it was made for.
    TZOLObjectLinks::Release(this);
    TImplements::BeforeDestruction();
}

void TVOZEventHandler::Execute(TObject* ASender, TPersistent* ATarget)
{
    DoExecute(ASender, ATarget, false);
}

void TVOZEventHandler::Execute(TObject* ASender, TMouseButton AButton, const TPoint& APoint)
{
    // Freed as soon as DoExecute returns or throws, so nothing called from there may keep the
    // pointer.
    const std::unique_ptr<TVOZMouseEventArguments> Arguments(TVOZMouseEventArguments::Create());
    Arguments->Button = AButton;
    Arguments->X = APoint.X;
    Arguments->Y = APoint.Y;
    DoExecute(ASender, Arguments.get(), false);
}
