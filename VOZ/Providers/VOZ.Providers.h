#pragma once

// Data providers: named non-visual components whose source pins are service objects. A provider's
// binding side (its service table) keeps the pins and the connected clients; the provider is active while
// at least one client is connected, and providers that poll or follow the player run only while active.
// The property-value helpers answer the core's property messages through checked reads and writes.
//
// Ownership: the provider owns its binding side, which owns every service except the provider itself.
// Threads: the GUI thread only.

#include "VOZ.Bindings.Provider.h"

#include "ZOL.Classes.h"

RTL_DECLARE_EXCEPTION_MSG(EAbstractError, Exception, u"Abstract Error");

class TVOZCustomProvider;

class TVOZCustomProviderBinding : public TVOZBindingProvider
{
    RTL_CLASS(TVOZCustomProviderBinding, TVOZBindingProvider)
public:
    explicit TVOZCustomProviderBinding(TVOZCustomProvider* AOwner);

protected:
    // The owner's ActiveChanged: true while clients remain.
    void ClientsChanged() override;

private:
    TVOZCustomProvider* FProvider;
};

class TVOZCustomProvider : public TImplements<TZOLComponent, IVOZBindingProvider>
{
    RTL_CLASS(TVOZCustomProvider, TZOLComponent)
public:
    using TVirtualConstructor = TConstructorArgs<TComponent*>;

    explicit TVOZCustomProvider(TComponent* AOwner);
    ~TVOZCustomProvider() override;

    [[nodiscard]] TVOZCustomProviderBinding* Binding() const noexcept { return FBinding.get(); }
    // After every connection and disconnection of a client, so a second client brings true again.
    virtual void ActiveChanged(bool AActive) { (void)AActive; }

    // IVOZBindingProvider, answered by the binding side
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FBinding->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FBinding->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FBinding->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FBinding->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FBinding->UnregisterClient(AClient); }

protected:
    void RegisterService(const UnicodeString& APinName, TObject* AService)
    {
        FBinding->RegisterService(APinName, AService);
    }
    void Changed(const UnicodeString& APinName) { FBinding->Changed(APinName); }
    [[nodiscard]] bool HasClients() const noexcept { return FBinding->HasClients(); }

private:
    TInterfacePtr<TVOZCustomProviderBinding> FBinding;
};

// ---- Service bases ----

// A time span or a time of day in seconds, as text (the time formatter's patterns, "HMS" by default) and
// as whole seconds rounded up.
class TVOZProviderTimeCustomService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataTextEx,
                         IVOZBindingServiceDataText, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderTimeCustomService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    // An empty format is "HMS".
    [[nodiscard]] virtual UnicodeString FormatValue(const UnicodeString& ATimeFormat);
    // Seconds; raises EAbstractError unless a descendant gives it.
    [[nodiscard]] virtual float GetTimeValue();

    // The format's first "%time(...)" becomes the value in that pattern; without one (or with an empty
    // or unclosed one) every "%v" becomes the "HMS" text.
    [[nodiscard]] UnicodeString GetText(const UnicodeString& AFormat) override;
    [[nodiscard]] UnicodeString GetText() override { return FormatValue({}); }
    [[nodiscard]] Integer GetValue() override;
};

// A byte count: whole MiB as integer, the size formatter's text (up to GB).
class TVOZProviderSizeCustomService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText,
                         IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderSizeCustomService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    // Raises EAbstractError unless a descendant gives it.
    [[nodiscard]] virtual Int64 GetSize();

    [[nodiscard]] UnicodeString GetText() override;
    [[nodiscard]] Integer GetValue() override { return Integer(GetSize() / 0x100000); }
};

// ---- Property values ----

// The value behind AValue (ADefault when it cannot be read); without AValue, core property APropertyID
// (ADefault when that message fails).
[[nodiscard]] Integer QueryPropertyValue(const Integer* AValue, Cardinal APropertyID, Integer ADefault);
[[nodiscard]] float QueryPropertyValue(const float* AValue, Cardinal APropertyID, float ADefault);

// Answers a property message a provider handles itself: a get writes ACurrent through AValue; a set reads
// the new value (ACurrent when the read fails). AResult receives the access's code (E_INVALIDARG for
// nil, E_POINTER for memory that cannot be accessed); the caller applies the value returned.
[[nodiscard]] Integer ExchangePropertyValue(bool AIsSet, void* AValue, HRESULT& AResult, Integer ACurrent);
