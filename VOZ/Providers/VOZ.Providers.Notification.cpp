/*
 * Turns the core's notification messages into a text for registered clients. CoreMessage leads to
 * Show or Hide, and both end in SetText, which stores the text and passes it on; the timer ends a
 * text through Hide. The instance is created, hooked and registered by a deferred initializer of
 * the core and released by its counterpart.
 */
#include "VOZ.Providers.Notification.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.Listeners.h"
#include "ZOL.Timers.h"

RTL_DEFINE_CLASS(TVOZServiceNotification);

namespace {

TInterfacePtr<TVOZServiceNotification> GService;

void StartNotificationService()
{
    GService = TInterfacePtr<TVOZServiceNotification>(TVOZServiceNotification::Create());
    TOVIXCore* Core = TOVIXCore::GetInstance();
    (void)Core->Dispatcher()->Hook(GService.get());
    (void)Core->RegisterService(static_cast<IVOZServiceNotificaion*>(GService.get()));
}

void StopNotificationService()
{
    TOVIXCore* Core = TOVIXCore::GetInstance();
    (void)Core->Dispatcher()->Unhook(GService.get());
    (void)Core->UnregisterService(static_cast<IVOZServiceNotificaion*>(GService.get()));
    // Dropped last, since the two calls above still need the instance.
    GService.Reset();
}

} // namespace

void RegisterNotificationService(TOVIXCore* ACore)
{
    ACore->RegisterDeferredInitializer(&StartNotificationService, &StopNotificationService);
}

// ---- TVOZServiceNotification ----

TVOZServiceNotification::TVOZServiceNotification()
    : FListeners(TZOLListenerList::Create()),
      FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TVOZServiceNotification::TimerFired), AutoHideInterval))
{}

TVOZServiceNotification::~TVOZServiceNotification()
{
    delete FTimer;
    delete FListeners;
}

void TVOZServiceNotification::Show(const UnicodeString& AText, bool AAutoHide)
{
    if (!FEnabled) return;
    // Stops the countdown of the previous text, which would otherwise cut this one short. A text
    // shown at 0 ms and another at 1500 ms hide together at 3500 ms, not at 2000.
    FTimer->SetEnabled(false);
    SetText(AText);
    if (AAutoHide) FTimer->SetEnabled(true);
}

void TVOZServiceNotification::Hide()
{
    FTimer->SetEnabled(false);
    SetText({});
}

void TVOZServiceNotification::SetText(const UnicodeString& AText)
{
    // Repeating a text restarts the countdown in Show but tells the clients nothing.
    if (AText == FText) return;
    FText = AText;
    for (auto Walk = FListeners->Enumerate<IVOZServiceNotificaionClient>()->GetEnumerator(); Walk->MoveNext();)
        Walk->GetCurrent()->SetText(FText);
}

void TVOZServiceNotification::TimerFired(TObject* /*ASender*/)
{
    Hide();
}

// ---- Interfaces ----

HRESULT TVOZServiceNotification::RegisterExtension(IInterface* AExtension)
{
    FListeners->Add(AExtension);
    return S_OK;
}

HRESULT TVOZServiceNotification::UnregisterExtension(IInterface* AExtension)
{
    FListeners->Remove(AExtension);
    return S_OK;
}

void TVOZServiceNotification::CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult)
{
    switch (AMessage) {
    case OVIXM_NOTIFICATION: {
        AResult = S_OK;
        if (!AParam2) {
            Hide();
            break;
        }
        UnicodeString Text;
        if (ApiSucceeded(ReadTextParam(static_cast<const Char*>(AParam2), -1, Text))) Show(Text, AParam1 == 0);
        break;
    }
    case OVIXE_NOTIFICATIONS_ALLOWED:
        // Stays set from here on. Hide does not look at it.
        FEnabled = true;
        break;
    default:
        break;
    }
}
