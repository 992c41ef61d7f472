#pragma once

// The core's GUI service: plug-ins create forms, controls and components through it by interface id,
// and reach the shared dialogs, the colour schema and the UI mode by querying it. Controls and
// components are registered by id as their adapters are built; an id without an adapter answers
// E_INVALIDARG. The service owns Root, the owner of every GUI object made without an owner of its own,
// and frees it first when it goes. Main thread only, but for the progress dialog.

#include "OVIX.API.UI.h"
#include "OVIX.API.Helpers.h"

#include "UI.Messages.h"

#include <map>
#include <vector>

class TComponent;
class TOVIXCore;

// Makes the adapter of a control or a component class for an events handler and an owner.
using TOVIXUIAdapterFactory = TInterfacePtr<IInterface> (*)(IInterface* AEventsHandler, TComponent* AOwner);

// The factory of the adapter class TAdapter, handed out as its interface I.
template <class TAdapter, class I>
TInterfacePtr<IInterface> OVIXUIMakeAdapter(IInterface* AEventsHandler, TComponent* AOwner)
{
    return TInterfacePtr<IInterface>(static_cast<I*>(TAdapter::Create(AEventsHandler, AOwner)));
}

class TOVIXCoreServiceUI final : public TImplements<TInterfacedObjectEx, IOVIXServiceUI, IOVIXMessageHook>
{
    RTL_CLASS(TOVIXCoreServiceUI, TInterfacedObjectEx)
public:
    TOVIXCoreServiceUI();
    ~TOVIXCoreServiceUI() override;

    // The adapters of the process, by the interface id they answer; a later registration replaces.
    static void RegisterControlClass(const TGUID& AIID, TOVIXUIAdapterFactory AFactory);
    static void RegisterComponentClass(const TGUID& AIID, TOVIXUIAdapterFactory AFactory);

    [[nodiscard]] TComponent* Root() const { return FRoot; }

    // Its own interfaces, then the shared objects in order.
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override;

    // IOVIXServiceUI
    HRESULT CreateControl(IOVIXUIForm* AOwner, IOVIXUIWinControl* AParent, IOVIXString* AName,
                          IInterface* AEventsHandler, const TGUID& AIID, void** AObj) override;
    // An OwnerWindow that is no window of the program counts as none, but for a child form
    // (E_INVALIDARG).
    HRESULT CreateForm(HWND AOwnerWindow, Integer AFlags, IOVIXString* AName, IInterface* AEventsHandler,
                       IOVIXUIForm** AForm) override;
    HRESULT CreateObject(IOVIXUIForm* AOwner, IInterface* AEventsHandler, const TGUID& AIID, void** AObj) override;

    // IOVIXMessageHook: the core's shutdown marks Root as being destroyed.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

private:
    // The component behind a form adapter, else Root.
    [[nodiscard]] TComponent* OwnerOf(IInterface* AOwner) const;

    TComponent* FRoot;
    std::vector<TInterfacePtr<IInterface>> FSharedObjects;
};

// Registers the service with the core at its start (with the font component class), and withdraws it
// at its stop.
void RegisterServiceUI(TOVIXCore* ACore);
