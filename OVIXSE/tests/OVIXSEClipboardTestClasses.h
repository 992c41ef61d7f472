#pragma once

// The provider and the bound control that the clipboard tests copy, in one program and across two.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Bindings.h"

// A provider with the pin "Volume".
class TVOZClipProvider : public TComponent
{
    RTL_CLASS(TVOZClipProvider, TComponent)
public:
    explicit TVOZClipProvider(TComponent* AOwner) : TComponent(AOwner)
    {
        Side->RegisterService(u"Volume", TVOZBindingProviderCustomService::Create(this));
    }
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override
    {
        if (AIID == IVOZBindingProvider::IID) return Side->QueryInterface(AIID, Obj);
        return TComponent::QueryInterface(AIID, Obj);
    }
    TInterfacePtr<TVOZBindingProvider> Side{TVOZBindingProvider::Create(this)};
};
RTL_REGISTER_CLASS(TVOZClipProvider);

// A control whose "Caption" pin a link may drive.
class TVOZClipClient : public TVOZBindingClient
{
    RTL_CLASS(TVOZClipClient, TVOZBindingClient)
public:
    explicit TVOZClipClient(TComponent* AOwner) : TVOZBindingClient(AOwner) {}

protected:
    void RegisterPins() override { Bindings()->RegisterPin(u"Caption", 0); }
};
RTL_REGISTER_CLASS(TVOZClipClient);
