#pragma once

// Skin actions: named actions that skin buttons and menu items bind to ("Action" runs the action,
// "State" shows its state index), answering hints, accessibility and popup menus. An action with a
// CommandID runs a core command (1..4095 and above 8192) or toggles a core Boolean property
// (4096..8192, AutoCheck) and follows the core's change messages 8193 and 8199.
//
// TVOZFlashingAction owns a FlashTimer that nothing here creates: a host that wants blinking creates the
// timer and calls FlashTick from it. GUI thread only.

#include "VOZ.Bindings.Provider.h"

#include "OVIX.API.h"

#include "UI.Actions.h"

class TZOLPopupMenu;
class TZOLTimer;
class TVOZAction;

class TVOZCustomAction : public TImplements<TAction, IOVIXMessageHook>
{
    RTL_CLASS(TVOZCustomAction, TAction)
public:
    explicit TVOZCustomAction(TComponent* AOwner) : TImplements(AOwner) {}
    // Leaves the core's dispatcher.
    void BeforeDestruction() override;

    [[nodiscard]] bool HideWhenDisabled() const noexcept { return FHideWhenDisabled; }
    void SetHideWhenDisabled(bool AValue) { FHideWhenDisabled = AValue; }
    [[nodiscard]] Cardinal CommandID() const noexcept { return FCommandID; }
    // Hooks the action into the core's dispatcher while not 0.
    void SetCommandID(Cardinal AValue);
    [[nodiscard]] bool IsProperty() const noexcept { return FCommandID >= 4096 && FCommandID <= 8192; }

    // With a CommandID the state comes from the core's messages: Update answers Enabled, Execute runs
    // the command or toggles the property.
    bool Update() override;
    bool Execute() override;

    // IOVIXMessageHook: 8193 for a command, 8199 for a property.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

protected:
    // A property's Checked from AValue (unreadable or nil: from the core); a command's Enabled from the
    // core's availability.
    virtual void UpdateState(const void* AValue);
    // A checked action of a radio group stays checked; a refused write re-reads the state.
    bool Toggle();
    // Hooked from now until destruction, whatever the CommandID.
    void HookAlways();

private:
    bool FHideWhenDisabled = false;
    Cardinal FCommandID = 0;
    bool FHooked = false;
    bool FHookedAlways = false;
};

using TVOZGetHintEvent = TDelegate<void(TObject* ASender, UnicodeString& AHint)>;

// The menu service of an action while it has a popup menu.
class TVOZActionMenu final : public TImplements<TZOLUnknownObject, IVOZBindingServiceMenu, IVOZBindingServiceHint>
{
    RTL_CLASS(TVOZActionMenu, TZOLUnknownObject)
public:
    // The action hears when AMenu is freed.
    TVOZActionMenu(TVOZAction* AAction, TZOLPopupMenu* AMenu);
    ~TVOZActionMenu() override;

    [[nodiscard]] TZOLPopupMenu* Menu() const noexcept { return FMenu; }

    // mbLeft only for an action whose menu is its only behaviour; mbRight otherwise.
    [[nodiscard]] bool HasMenu(TMouseButton AButton) override;
    void Popup(TMouseButton AButton, const TPoint& APoint, const TRect& AScreenRect, TControl* AControl,
               bool& AHandled) override;
    [[nodiscard]] UnicodeString GetHint() override;

private:
    TVOZAction* FAction;
    TZOLPopupMenu* FMenu;
};

// An action with its own pins: "Action" (itself) and "State".
class TVOZAction : public TImplements<TVOZCustomAction, IVOZBindingServiceHint, IVOZBindingServiceAccessibility,
                                      IVOZBindingServiceAction, IVOZBindingProvider>
{
    RTL_CLASS(TVOZAction, TVOZCustomAction)
public:
    explicit TVOZAction(TComponent* AOwner);
    ~TVOZAction() override;
    void BeforeDestruction() override;

    // IVOZBindingServiceMenu from the action menu while a popup menu is set.
    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;

    [[nodiscard]] TVOZBindingProvider* Provider() const noexcept { return FProvider.get(); }
    // 1 or 0 for an AutoCheck action, whatever is stored.
    [[nodiscard]] Integer StateIndex() const;
    void SetStateIndex(Integer AValue);
    // Held weakly: a freed menu is dropped.
    [[nodiscard]] TZOLPopupMenu* PopupMenu() const;
    void SetPopupMenu(TZOLPopupMenu* AValue);

    TNotifyEvent OnDblClick;
    TVOZGetHintEvent OnGetHint;

    // IVOZBindingServiceAction, IVOZBindingServiceAccessibility, IVOZBindingServiceHint
    bool Execute() override { return TVOZCustomAction::Execute(); }
    [[nodiscard]] bool GetEnabled() override { return Enabled() && Visible(); }
    // Hint or Caption, OnGetHint, then the short-cut's text.
    [[nodiscard]] UnicodeString GetHint() override;

    // IVOZBindingProvider
    void EnumClients(const TVOZBindingClientEnumProc& AProc) override { FProvider->EnumClients(AProc); }
    void GetServiceNames(TZOLStringList* AList) override { FProvider->GetServiceNames(AList); }
    bool QueryService(const UnicodeString& APinName, const TGUID& AIID, void** AService) override
    {
        return FProvider->QueryService(APinName, AIID, AService);
    }
    void RegisterClient(IVOZBindingClient* AClient) override { FProvider->RegisterClient(AClient); }
    void UnregisterClient(IVOZBindingClient* AClient) override { FProvider->UnregisterClient(AClient); }

protected:
    // Every pin is read again.
    void Change() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TInterfacePtr<TVOZBindingProvider> FProvider;
    std::unique_ptr<TVOZActionMenu> FActionMenu;
    Integer FStateIndex = 0;
};

// Adds "Flashing" (FlashingIsHot), flipped by FlashTick.
class TVOZFlashingAction : public TVOZAction
{
    RTL_CLASS(TVOZFlashingAction, TVOZAction)
public:
    explicit TVOZFlashingAction(TComponent* AOwner);
    ~TVOZFlashingAction() override;

    [[nodiscard]] bool FlashingIsHot() const noexcept { return FFlashingIsHot; }
    [[nodiscard]] TZOLTimer* FlashTimer() const noexcept { return FFlashTimer; }
    // Owned from then on.
    void SetFlashTimer(TZOLTimer* AValue);
    virtual void FlashTick();

private:
    bool FFlashingIsHot = false;
    TZOLTimer* FFlashTimer = nullptr;
};
