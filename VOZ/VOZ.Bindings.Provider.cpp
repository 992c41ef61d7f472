/*
 * Connects a component's named pins to service objects and tells registered clients when a pin
 * changes. Each provider enters its owner in one shared list, through which FindProvider finds it
 * by name. Services are kept sorted by pin name, and QueryService relies on that order when it
 * looks one up. The property services read a value of their owner through run-time type
 * information, and the tab control service offers the tabs as a popup menu.
 */
#include "VOZ.Bindings.Provider.h"
#include "VOZ.Menus.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Parsers.h"
#include "ZOL.UI.Menus.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.RTTI.h"

#include "RTL.Format.h"

#include <algorithm>

RTL_DEFINE_CLASS(TVOZBindingProvider);
RTL_DEFINE_CLASS(TVOZBindingProviderCustomService);
RTL_DEFINE_CLASS(TVOZBindingProviderCustomPropertyBasedService);
RTL_DEFINE_CLASS(TVOZBindingProviderBooleanPropertyBasedService);
RTL_DEFINE_CLASS(TVOZBindingProviderIntegerPropertyBasedService);
RTL_DEFINE_CLASS(TVOZBindingProviderCustomTabControlService);

namespace {

// The owners of the binding sides that exist, in the order they were made.
std::vector<TComponent*>& Providers()
{
    // The list is built on the first call, so it exists even for a provider made during static
    // initialisation.
    static std::vector<TComponent*> List;
    return List;
}

} // namespace

// ---- TVOZBindingProvider ----

TVOZBindingProvider::TVOZBindingProvider(TComponent* AOwner) : FOwner(AOwner)
{
    Providers().push_back(FOwner);
}

TVOZBindingProvider::~TVOZBindingProvider()
{
    while (!FServices.empty()) {
        // The entry leaves the list before the service is released, so that code run by the
        // service's destructor no longer finds it there.
        TObject* Service = FServices.back().second;
        FServices.pop_back();
        Service->_Release();
    }
    std::vector<TComponent*>& List = Providers();
    // One entry is removed for the one the constructor added, so an owner with two providers stays
    // listed until both are gone.
    if (const auto Found = std::find(List.begin(), List.end(), FOwner); Found != List.end())
        List.erase(Found);
}

const std::vector<TComponent*>& TVOZBindingProvider::GetProviders()
{
    return Providers();
}

TComponent* TVOZBindingProvider::FindProvider(UnicodeStringView AName)
{
    // If several owners share a name, the one whose provider was made first is returned.
    for (TComponent* Provider : Providers())
        if (SameText(Provider->Name(), AName)) return Provider;
    return nullptr;
}

void TVOZBindingProvider::RegisterService(const UnicodeString& APinName, TObject* AService)
{
    // The upper bound places a new service after those of an equal name, so the list stays sorted
    // and a lookup still finds the one registered first. The provider keeps its own reference,
    // which the destructor gives back.
    const auto Position = std::upper_bound(FServices.begin(), FServices.end(), APinName,
                                           [](const UnicodeString& AName, const TService& AItem) {
                                               return CompareText(AName, AItem.first) < 0;
                                           });
    AService->_AddRef();
    FServices.insert(Position, {APinName, AService});
}

void TVOZBindingProvider::Changed(const UnicodeString& APinName)
{
    ForEachClient([&](IVOZBindingClient* AClient) { AClient->ProviderChanged(FOwner, APinName); });
}

void TVOZBindingProvider::ChangedAll()
{
    // The names are copied first because a client may react by registering a service, and that
    // insertion could move the entries being walked.
    std::vector<UnicodeString> Names;
    for (const TService& Service : FServices)
        Names.push_back(Service.first);
    for (const UnicodeString& Name : Names)
        Changed(Name);
}

void TVOZBindingProvider::ChangedByService(TObject* AService)
{
    // A service that is not registered has an empty name and notifies nobody. One registered under
    // several names reports just the first in sort order.
    if (const UnicodeString Name = GetServiceName(AService); !Name.empty()) Changed(Name);
}

UnicodeString TVOZBindingProvider::GetServiceName(TObject* AService) const
{
    for (const TService& Service : FServices)
        if (Service.second == AService) return Service.first;
    return {};
}

void TVOZBindingProvider::EnumClients(const TVOZBindingClientEnumProc& AProc)
{
    ForEachClient(AProc);
}

void TVOZBindingProvider::GetServiceNames(TZOLStringList* AList)
{
    for (const TService& Service : FServices)
        AList->Add(Service.first);
}

Integer TVOZBindingProvider::IndexOfService(UnicodeStringView APinName) const
{
    // The names compare alike either way, so the first match of a short list is what the search finds.
    if (FServices.size() <= 8) {
        for (size_t I = 0; I < FServices.size(); ++I)
            if (zoCompareTokens(FServices[I].first, APinName)) return Integer(I);
        return -1;
    }
    // The search gives the first entry not less than the name, which can be the end of the list or
    // a different pin, so the result is compared once more.
    const auto Found = std::lower_bound(
        FServices.begin(), FServices.end(), APinName,
        [](const TService& AItem, UnicodeStringView AName) { return CompareText(AItem.first, AName) < 0; });
    if (Found == FServices.end() || !zoCompareTokens(Found->first, APinName)) return -1;
    return Integer(Found - FServices.begin());
}

bool TVOZBindingProvider::QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService)
{
    *AService = nullptr;
    const Integer Index = IndexOfService(APinName);
    // A known pin whose service lacks the requested interface also gives false.
    return Index >= 0 && Supports(FServices[size_t(Index)].second, AIID, AService);
}

void TVOZBindingProvider::RegisterClient(IVOZBindingClient* AClient)
{
    // The list exists only while there are clients; UnregisterClient drops it with the last one. A
    // client registered twice is listed twice and has to be unregistered twice.
    if (!FClients) FClients = std::make_unique<std::vector<TInterfacePtr<IVOZBindingClient>>>();
    FClients->emplace_back(AClient);
    ++FClientsVersion;
    ClientsChanged();
}

void TVOZBindingProvider::UnregisterClient(IVOZBindingClient* AClient)
{
    if (!FClients) return;
    const auto Found =
        std::find(FClients->begin(), FClients->end(), TInterfacePtr<IVOZBindingClient>(AClient));
    if (Found == FClients->end()) return;
    FClients->erase(Found);
    if (FClients->empty()) FClients.reset();
    // The version rises with each addition and removal, before ClientsChanged is called. An
    // unknown client returns earlier and leaves it alone.
    ++FClientsVersion;
    ClientsChanged();
}

// ---- Services ----

TVOZBindingProviderCustomPropertyBasedService::TVOZBindingProviderCustomPropertyBasedService(
    TObject* AOwner, const UnicodeString& APropertyName)
    : FOwner(AOwner), FPropInfo(TRTTI::FindProperty(AOwner, APropertyName))
{
    // Throwing here means that a finished object has its property, so OrdinalValue can use
    // FPropInfo without a check.
    if (!FPropInfo)
        throw EArgumentException(
            Format(u"Cannot register service because of the \"%s\" property was not found", {APropertyName}));
}

Int64 TVOZBindingProviderCustomPropertyBasedService::OrdinalValue() const
{
    // The property is read anew on each call; no value is kept here.
    return FPropInfo->GetOrd(FOwner);
}

// ---- Tab control services ----

// ---- TVOZBindingProviderCustomTabControlService ----

TVOZBindingProviderCustomTabControlService::~TVOZBindingProviderCustomTabControlService()
{
    delete FMenu;
}

bool TVOZBindingProviderCustomTabControlService::HasMenu(TMouseButton AButton)
{
    return AButton == TMouseButton::mbLeft;
}

void TVOZBindingProviderCustomTabControlService::Popup(TMouseButton AButton, const TPoint& APoint, const TRect&,
                                                       TControl* AControl, bool& AHandled)
{
    // AHandled is left as the caller set it when the button has no menu.
    if (!HasMenu(AButton)) return;
    // The menu is made on first use without an owner, which is why the destructor deletes it. Its
    // items are rebuilt for each popup, so they follow the current tabs and captions.
    if (!FMenu) FMenu = PopupMenuClass.Create(nullptr);
    FMenu->Items()->Clear();
    FMenu->SetHint(GetMenuTitle());
    const TVOZTabKey Active = GetActiveTab();
    EnumTabs([&](TVOZTabKey AKey) {
        // The key travels in the item's Tag as a number, and TabClicked turns it back.
        MenuItemAddRadio(FMenu->Items(), GetTabCaption(AKey), {}, NativeInt(AKey),
                         TNotifyEvent(this, &TVOZBindingProviderCustomTabControlService::TabClicked), 0)
            ->SetChecked(AKey == Active);
    });
    VOZPopupMenu(FMenu, AControl, APoint);
    AHandled = true;
}

void TVOZBindingProviderCustomTabControlService::TabClicked(TObject* Sender)
{
    const auto Key = reinterpret_cast<TVOZTabKey>(static_cast<TMenuItem*>(Sender)->Tag());
    bool Listed = false;
    // The tab may have gone since the menu was built, so its key is only compared with the current
    // tabs and not used until it is found among them.
    EnumTabs([&](TVOZTabKey AKey) { Listed = Listed || AKey == Key; });
    if (Listed) ActivateTab(Key, 0);
}

void NotifyTabControlClients(TVOZBindingProvider* AProvider, const TVOZTabControlClientProc& AProc)
{
    if (!AProvider) return;
    AProvider->EnumClients([&](IVOZBindingClient* AClient) {
        // Clients that do not support the tab control interface are passed over.
        if (TInterfacePtr<IVOZBindingClientTabControl> Client; Supports(AClient, Client)) AProc(Client.get());
    });
}
