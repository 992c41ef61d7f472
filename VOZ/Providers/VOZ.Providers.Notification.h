#pragma once

// The notification service: core message 3 carries a short on-screen text (Param1 0: hide it after two
// seconds, 1: keep it; a nil text hides it), shown only once the core reported message 8210. Every
// change of the text reaches the registered extensions that answer IVOZServiceNotificaionClient.
//
// The core runs one instance while it is initialized: its service, hooked into its dispatcher (which
// holds the instance until it is unhooked). GUI thread only.

#include "VOZ.Bindings.h"

#include "OVIX.API.h"

class TOVIXCore;
class TZOLListenerList;
class TZOLTimer;

class TVOZServiceNotification final
    : public TImplements<TInterfacedObject, IVOZServiceNotificaion, IOVIXServiceAttrExtendable, IOVIXMessageHook>
{
    RTL_CLASS(TVOZServiceNotification, TInterfacedObject)
public:
    static constexpr Cardinal AutoHideInterval = 2000;

    TVOZServiceNotification();
    ~TVOZServiceNotification() override;

    [[nodiscard]] bool Enabled() const noexcept { return FEnabled; }
    [[nodiscard]] const UnicodeString& Text() const noexcept { return FText; }

    // Nothing while disabled; AAutoHide (re)starts the two seconds.
    void Show(const UnicodeString& AText, bool AAutoHide);
    void Hide();

    // IOVIXServiceAttrExtendable: any interface; only notification clients hear texts.
    HRESULT RegisterExtension(IInterface* AExtension) override;
    HRESULT UnregisterExtension(IInterface* AExtension) override;
    // IOVIXMessageHook: message 3 always answers S_OK; its text is read bounded, and one that is not
    // terminated within the limit shows nothing.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

private:
    void SetText(const UnicodeString& AText);
    void TimerFired(TObject* ASender);

    TZOLListenerList* FListeners;
    bool FEnabled = false;
    UnicodeString FText;
    TZOLTimer* FTimer;
};

// Runs the service while ACore is initialized (its deferred initializers).
void RegisterNotificationService(TOVIXCore* ACore);
