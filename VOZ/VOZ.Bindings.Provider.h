#pragma once

// The provider side of bindings: a data provider's binding side keeps its services by source-pin name,
// the clients (bindings) that link to it, and tells them when the value behind a pin changed. Every
// provider whose binding side exists is in one process-wide list, in which links find providers by name.
//
// Ownership: the binding side holds a counted reference to each service it registers (the provider owns
// them); a provider that registers itself is not counted. Threads: the GUI thread only.

#include "VOZ.Bindings.h"

class TZOLPopupMenu;

#include <utility>
#include <vector>

class TVOZBindingProvider : public TImplements<TInterfacedObject, IVOZBindingProvider>
{
    RTL_CLASS(TVOZBindingProvider, TInterfacedObject)
public:
    using TVirtualConstructor = TConstructorArgs<TComponent*>;

    // AOwner enters the list of providers.
    explicit TVOZBindingProvider(TComponent* AOwner);
    ~TVOZBindingProvider() override;

    // The first provider of the list whose name equals AName ignoring case, or nil.
    [[nodiscard]] static TComponent* FindProvider(UnicodeStringView AName);
    // The owners of every binding side, in the order they were made.
    [[nodiscard]] static const std::vector<TComponent*>& GetProviders();

    // Takes a reference to AService (and so owns a counted service) under APinName.
    void RegisterService(const UnicodeString& APinName, TObject* AService);
    // Tells every client ProviderChanged(Owner, APinName), in registration order.
    void Changed(const UnicodeString& APinName);
    void ChangedAll();
    void ChangedByService(TObject* AService);
    // "" for a service that is not registered.
    [[nodiscard]] UnicodeString GetServiceName(TObject* AService) const;

    [[nodiscard]] TComponent* Owner() const noexcept { return FOwner; }
    [[nodiscard]] Integer ClientCount() const noexcept { return FClients ? Integer(FClients->size()) : 0; }
    [[nodiscard]] bool HasClients() const noexcept { return FClients != nullptr; }
    // The only client, or nil while there are none or several.
    [[nodiscard]] IVOZBindingClient* SingleClient() const noexcept
    {
        return FClients && FClients->size() == 1 ? FClients->front().get() : nullptr;
    }
    // Grows with every registration and removal of a client, so that what was found about them may be kept.
    [[nodiscard]] Cardinal ClientsVersion() const noexcept { return FClientsVersion; }

    // IVOZBindingProvider
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override;
    void GetServiceNames(TZOLStringList* AList) override;
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override;
    void RegisterClient(IVOZBindingClient* AClient) override;
    // Nothing for a client that is not registered.
    void UnregisterClient(IVOZBindingClient* AClient) override;

protected:
    // After every registration and removal of a client.
    virtual void ClientsChanged() {}

private:
    using TService = std::pair<UnicodeString, TObject*>;

    [[nodiscard]] Integer IndexOfService(UnicodeStringView APinName) const;
    // A client may leave while it is told; the copy keeps the walk whole. A single client is copied
    // without a list, as every change passes here.
    template <class F> void ForEachClient(F&& AProc)
    {
        if (!FClients) return;
        if (FClients->size() == 1) {
            const TInterfacePtr<IVOZBindingClient> Client = FClients->front();
            AProc(Client.get());
            return;
        }
        const std::vector<TInterfacePtr<IVOZBindingClient>> Clients = *FClients;
        for (const TInterfacePtr<IVOZBindingClient>& Client : Clients)
            AProc(Client.get());
    }

    TComponent* FOwner;
    std::unique_ptr<std::vector<TInterfacePtr<IVOZBindingClient>>> FClients;
    Cardinal FClientsVersion = 0;
    // Sorted by name ignoring ASCII case.
    std::vector<TService> FServices;
};

// ---- Services ----

class TVOZBindingProviderCustomService : public TInterfacedObject
{
    RTL_CLASS(TVOZBindingProviderCustomService, TInterfacedObject)
public:
    using TVirtualConstructor = TConstructorArgs<TObject*>;

    explicit TVOZBindingProviderCustomService(TObject* AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TObject* Owner() const noexcept { return FOwner; }

private:
    TObject* FOwner;
};

// A service that answers from a published property of its owner.
class TVOZBindingProviderCustomPropertyBasedService : public TInterfacedObject
{
    RTL_CLASS(TVOZBindingProviderCustomPropertyBasedService, TInterfacedObject)
public:
    // Raises EArgumentException "Cannot register service because of the "%s" property was not found".
    TVOZBindingProviderCustomPropertyBasedService(TObject* AOwner, const UnicodeString& APropertyName);

    [[nodiscard]] TObject* Owner() const noexcept { return FOwner; }

protected:
    [[nodiscard]] Int64 OrdinalValue() const;

private:
    TObject* FOwner;
    const TPropInfo* FPropInfo;
};

class TVOZBindingProviderBooleanPropertyBasedService
    : public TImplements<TVOZBindingProviderCustomPropertyBasedService, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TVOZBindingProviderBooleanPropertyBasedService, TVOZBindingProviderCustomPropertyBasedService)
public:
    using TImplements::TImplements;

    [[nodiscard]] bool GetValue() override { return OrdinalValue() != 0; }
};

class TVOZBindingProviderIntegerPropertyBasedService
    : public TImplements<TVOZBindingProviderCustomPropertyBasedService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZBindingProviderIntegerPropertyBasedService, TVOZBindingProviderCustomPropertyBasedService)
public:
    using TImplements::TImplements;

    [[nodiscard]] Integer GetValue() override { return Integer(OrdinalValue()); }
};

// The base of the services that serve tabs to bound tab strips and page selectors: no tabs, nothing
// allowed; descendants answer what they have. Its menu, for the primary button, lists the tabs as radio
// items under GetMenuTitle, the active one checked; a click activates that tab.
class TVOZBindingProviderCustomTabControlService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceTabControl, IVOZBindingServiceMenu>
{
    RTL_CLASS(TVOZBindingProviderCustomTabControlService, TVOZBindingProviderCustomService)
public:
    explicit TVOZBindingProviderCustomTabControlService(TObject* AOwner) : TImplements(AOwner) {}
    ~TVOZBindingProviderCustomTabControlService() override;

    [[nodiscard]] virtual UnicodeString GetMenuTitle() { return {}; }

    [[nodiscard]] bool CanCloseByDoubleClick() override { return false; }
    [[nodiscard]] bool CanDropFiles(TVOZTabKey) override { return false; }
    [[nodiscard]] bool CanMoveTabs() override { return false; }
    [[nodiscard]] TVOZTabKey GetActiveTab() override { return nullptr; }
    [[nodiscard]] TVOZTabKey GetPlayingTab() override { return nullptr; }
    void MoveTab(TVOZTabKey, Integer) override {}
    [[nodiscard]] UnicodeString GetTabCaption(TVOZTabKey) override { return {}; }
    [[nodiscard]] UnicodeString GetTabHint(TVOZTabKey) override { return {}; }
    void ActivateTab(TVOZTabKey, Integer) override {}
    void CloseTab(TVOZTabKey) override {}
    bool CreateTab() override { return false; }
    void DropFiles(TVOZTabKey, TZOLStringList*) override {}
    void DropFilesAsNewTab(Integer, TZOLStringList*, const UnicodeString&) override {}
    void EnumTabs(const TVOZTabEnumProc&) override {}

    // IVOZBindingServiceMenu
    [[nodiscard]] bool HasMenu(TMouseButton AButton) override;
    void Popup(TMouseButton AButton, const TPoint& APoint, const TRect& AScreenRect, TControl* AControl,
               bool& AHandled) override;

private:
    // A tab that is gone by the time of the click is not activated.
    void TabClicked(TObject* Sender);

    TZOLPopupMenu* FMenu = nullptr;
};

using TVOZTabControlClientProc = std::function<void(IVOZBindingClientTabControl* AClient)>;

// AProc for every client of AProvider that is a tab control client, in connection order; nothing for a
// nil provider.
void NotifyTabControlClients(TVOZBindingProvider* AProvider, const TVOZTabControlClientProc& AProc);
