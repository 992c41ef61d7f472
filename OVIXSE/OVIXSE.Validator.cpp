/*
 * Gathers binding problems as lines of text and shows them together when a validation ends. One
 * shared list, reached through Messages(), is both the store and the sign that a validation runs:
 * BeginCheck creates it, TOVIXSEErrorHandler and AddMessage append to it, and EndCheck adds the
 * link checks and takes it down. The link tests sit in TLinkChecker, which the public
 * CheckComponent and CheckLink also run on a list the caller passes, with or without a validation.
 * Each BeginCheck needs its EndCheck, since a second BeginCheck raises until then.
 */
#include "OVIXSE.Validator.h"

#include "OVIXSE.Dialogs.h"
#include "VOZ.Bindings.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.Strings.h"

#include "UI.Application.h"

#include "RTL.Format.h"
#include "RTL.Properties.h"
#include "RTL.Variants.h"

#include <memory>
#include <unordered_map>

RTL_DEFINE_CLASS(TOVIXSEErrorHandler);

namespace {

// The lines of the running validation; nullptr when none runs.
TZOLStringList*& Messages()
{
    // Returned by reference so that BeginCheck and EndCheck can assign it. The pointer owns
    // nothing by itself; EndCheck frees the list.
    static TZOLStringList* List = nullptr;
    return List;
}

// Checks links, asking each provider for its pin names and each bindings object for its target pins
// once.
class TLinkChecker
{
public:
    explicit TLinkChecker(TZOLStringList* AMessages) : FMessages(AMessages) {}

    void CheckComponent(TComponent* AComponent)
    {
        if (TVOZCustomBindings* Bindings = TOVIXSEValidator::FindBindings(AComponent))
            for (Integer I = 0; I < Bindings->LinkCount(); ++I)
                CheckLink(Bindings->Links(I));
        // The recursion stays in one checker, so components that share a provider also share its
        // cached pin list.
        for (Integer I = 0; I < AComponent->ComponentCount(); ++I)
            CheckComponent(AComponent->Components(I));
    }

    void CheckLink(TVOZBindingLink* ALink)
    {
        const UnicodeString Object = TOVIXSEValidator::ObjectName(ALink->Owner()->Owner());
        TComponent* Provider = ALink->Source();
        // Without a provider there are no source pins to look up, so the link gives this one line
        // and its target pin is not tested.
        if (!Provider) {
            FMessages->Add(Format(u"Bindings: Object \"%s\" contains an empty link", {Object}));
            return;
        }
        // An empty pin name is passed over silently here; IsLinkComplete is the test that rejects
        // it. The source and target tests are independent, so one link can add two lines.
        if (!ALink->SourcePin().empty()) {
            if (const TZOLSortedStrings* Pins = ProviderPins(Provider); !Pins) {
                FMessages->Add(Format(u"Bindings: Provider \"%s\" was not found for \"%s\" object",
                                      {TOVIXSEValidator::ObjectName(Provider), Object}));
            } else if (!Pins->Contains(ALink->SourcePin())) {
                FMessages->Add(
                    Format(u"Bindings: Source pin \"%s\" was not found in \"%s\" provider for \"%s\" object",
                           {ALink->SourcePin(), TOVIXSEValidator::ObjectName(Provider), Object}));
            }
        }
        if (!ALink->TargetPin().empty() && !TargetPins(ALink->Owner())->Contains(ALink->TargetPin()))
            FMessages->Add(Format(u"Bindings: Target pin \"%s\" was not found in \"%s\" object",
                                  {ALink->TargetPin(), Object}));
    }

private:
    // Sorted, ignoring case; nullptr for a component that is no provider.
    const TZOLSortedStrings* ProviderPins(TComponent* AProvider)
    {
        auto Found = FProviders.find(AProvider);
        // A found entry may hold nullptr, which records that the component is no provider, so
        // presence in the map is tested rather than the pointer.
        if (Found != FProviders.end()) return Found->second.get();
        std::unique_ptr<TZOLSortedStrings> Names;
        if (TInterfacePtr<IVOZBindingProvider> Pins; Supports(AProvider, Pins)) {
            Names.reset(NewNameList());
            Pins->GetServiceNames(Names.get());
        }
        return FProviders.emplace(AProvider, std::move(Names)).first->second.get();
    }
    const TZOLSortedStrings* TargetPins(TVOZCustomBindings* ABindings)
    {
        std::unique_ptr<TZOLSortedStrings>& Names = FTargets[ABindings];
        // A new map entry starts as nullptr, meaning the pins are not listed yet. After this block
        // the result is never nullptr, and CheckLink dereferences it untested.
        if (!Names) {
            Names.reset(NewNameList());
            ABindings->EnumPins([&](const UnicodeString& AName, Cardinal) { Names->Add(AName); });
        }
        return Names.get();
    }
    static TZOLSortedStrings* NewNameList()
    {
        auto* List = TZOLSortedStrings::Create();
        // Set while the list is empty, so that all names are added and looked up under the same
        // comparison: "caption" finds "Caption".
        List->SetIgnoreCase(true);
        return List;
    }

    TZOLStringList* FMessages;
    std::unordered_map<TComponent*, std::unique_ptr<TZOLSortedStrings>> FProviders;
    std::unordered_map<TVOZCustomBindings*, std::unique_ptr<TZOLSortedStrings>> FTargets;
};

} // namespace

// ---- TOVIXSEErrorHandler ----

void TOVIXSEErrorHandler::ReportInvalidExpression(const UnicodeString& AExpression,
                                                  const UnicodeString& AErrorText)
{
    FMessages->Add(Format(u"Bindings: The \"%s\" expression is invalid (%s)", {AExpression, AErrorText}));
}

void TOVIXSEErrorHandler::ReportNotFound(TObject* AObject, const UnicodeString& APropertyName,
                                         const UnicodeString& AName)
{
    // The source was not found, so the sought name stands in for it. With "Player1" missing, a
    // link from its pin "Title" to "Caption" of "Label1" reads: between "Label1.Caption" and
    // "Player1.Title".
    if (auto* Link = dynamic_cast<TVOZBindingLink*>(AObject)) {
        const UnicodeString Owner = TOVIXSEValidator::ObjectName(Link->Owner()->Owner());
        FMessages->Add(
            Format(u"Bindings: Source \"%s\" was not found for link between \"%s.%s\" and \"%s.%s\"",
                   {AName, Owner, Link->TargetPin(), AName, Link->SourcePin()}));
        return;
    }
    FMessages->Add(Format(u"Bindings: Reference \"%s\" was not found for \"%s.%s\"",
                          {AName, TOVIXSEValidator::ObjectName(AObject), APropertyName}));
}

// ---- TOVIXSEValidator ----

void TOVIXSEValidator::BeginCheck()
{
    // Tested before anything changes, so a refused call leaves the running validation's list and
    // handler in place.
    if (Messages()) throw EInvalidOperation(u"TOVIXSEValidator");
    Messages() = TZOLStringList::Create();
    VOZErrorHandler = TInterfacePtr<IVOZErrorHandler>(TOVIXSEErrorHandler::Create(Messages()));
}

void TOVIXSEValidator::EndCheck(TComponent* AEngineRoot)
{
    // Takes ownership, while Messages() keeps pointing at the list so that lines reported during
    // the checks below still reach it.
    const std::unique_ptr<TZOLStringList> Lines(Messages());
    if (!Lines) return;
    try {
        if (ApplicationAssigned()) CheckComponent(Application(), Lines.get());
        if (AEngineRoot) CheckComponent(AEngineRoot, Lines.get());
    } catch (...) {
        // The handler holds a plain pointer to the list, so both globals are cleared before
        // unwinding frees it.
        VOZErrorHandler = nullptr;
        Messages() = nullptr;
        throw;
    }
    // Ended before the dialog opens, so a new validation can begin while it is shown.
    VOZErrorHandler = nullptr;
    Messages() = nullptr;
    if (Lines->Count() > 0) ShowError(Lines->GetText());
}

void TOVIXSEValidator::AddMessage(const UnicodeString& AText)
{
    if (Messages()) Messages()->Add(AText);
}

void TOVIXSEValidator::CheckComponent(TComponent* AComponent, TZOLStringList* AMessages)
{
    // The cached pin names last for this call only, so a later call reads them afresh.
    TLinkChecker Checker(AMessages);
    Checker.CheckComponent(AComponent);
}

void TOVIXSEValidator::CheckLink(TVOZBindingLink* ALink, TZOLStringList* AMessages)
{
    TLinkChecker Checker(AMessages);
    Checker.CheckLink(ALink);
}

bool TOVIXSEValidator::IsLinkComplete(TVOZBindingLink* ALink)
{
    return ALink->Source() && !ALink->SourcePin().empty() && !ALink->TargetPin().empty();
}

bool TOVIXSEValidator::AreLinksComplete(TVOZCustomBindings* ABindings)
{
    for (Integer I = 0; I < ABindings->LinkCount(); ++I)
        if (!IsLinkComplete(ABindings->Links(I))) return false;
    // Bindings without links count as complete.
    return true;
}

TVOZCustomBindings* TOVIXSEValidator::FindBindings(TComponent* AComponent)
{
    if (auto* Client = dynamic_cast<TVOZBindingClient*>(AComponent)) return Client->Bindings();
    const TPropInfo* Prop = GetPropInfo(AComponent, u"Bindings");
    // Only a class property can hold an object; a value of another class ends as nullptr through
    // the cast below.
    if (!Prop || Prop->Kind() != TTypeKind::tkClass) return nullptr;
    return dynamic_cast<TVOZCustomBindings*>(VarToObject(GetPropValue(AComponent, Prop)));
}

UnicodeString TOVIXSEValidator::ObjectName(TObject* AObject)
{
    // The cast gives nullptr for a null object too, which then yields an empty string below.
    if (auto* Component = dynamic_cast<TComponent*>(AObject); Component && !Component->Name().empty())
        return Component->Name();
    return AObject ? AObject->ClassName() : UnicodeString();
}
