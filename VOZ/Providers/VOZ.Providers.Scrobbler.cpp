/*
 * Links one scrobbling service to the pins that skins read and click. The service arrives through
 * Notify and is swapped in SetService, which moves the listeners and then refreshes all pins.
 * Reading the liked or wiki pins subscribes them to track information; TrackInfoReceived then
 * updates and reports them, and NotifyAll unsubscribes them again until the next read. Clicks
 * write to the service's property list, and the provider's own listener callbacks report the
 * result. Each pin finds the service through the provider, so the order of steps in SetService and
 * BeforeDestruction matters.
 */
#include "VOZ.Providers.Scrobbler.h"

#include "OVIX.API.Helpers.h"
#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.UI.Application.h"

#include "RTL.Properties.h"

#include <utility>

RTL_DEFINE_CLASS(TVOZProviderScrobblerService);
RTL_DEFINE_CLASS(TVOZProviderScrobblerStateService);
RTL_DEFINE_CLASS(TVOZProviderScrobblerSettingsService);
RTL_DEFINE_CLASS(TVOZProviderScrobblerTrackIsLikedService);
RTL_DEFINE_CLASS(TVOZProviderScrobblerWikiBasedService);
RTL_DEFINE_CLASS(TVOZProviderScrobblerTrackWikiService);
RTL_DEFINE_CLASS(TVOZProviderScrobblerTrackWikiTagsService);
RTL_PUBLISH(TVOZProviderScrobbler)
{
    P.Property(u"Available", &TVOZProviderScrobbler::Available);
    P.Property(u"TrackIsScrobbled", &TVOZProviderScrobbler::TrackIsScrobbled);
}

namespace {

constexpr Integer ScrobblingProperty = 1;
constexpr Integer LikedProperty = 2;

TVOZProviderScrobbler* GScrobbler = nullptr;

void CreateScrobblerProvider()
{
    GScrobbler = TVOZProviderScrobbler::Create(nullptr);
    GScrobbler->SetName(u"prvScrobbler");
}

void FreeScrobblerProvider()
{
    // The global becomes null before the destructor runs, so VOZScrobblerProvider does not hand
    // out an object that is being destroyed.
    delete std::exchange(GScrobbler, nullptr);
}

// Calls from the plug-in: nothing escapes to it.
template <class TBody> void Guarded(TBody&& ABody) noexcept
{
    (void)ApiBarrier([&] {
        ABody();
        return S_OK;
    });
}

} // namespace

TVOZProviderScrobbler* VOZScrobblerProvider()
{
    return GScrobbler;
}

void RegisterScrobblerProvider(TOVIXCore* ACore)
{
    ACore->RegisterDeferredInitializer(&CreateScrobblerProvider, &FreeScrobblerProvider);
}

void UnregisterScrobblerProvider(TOVIXCore* ACore)
{
    ACore->UnregisterDeferredInitializer(&CreateScrobblerProvider, &FreeScrobblerProvider);
}

// ---- TVOZProviderScrobblerService ----

TVOZProviderScrobblerService::TVOZProviderScrobblerService(TVOZProviderScrobbler* AOwner)
    : TVOZBindingProviderCustomService(AOwner)
{}

void TVOZProviderScrobblerService::BeforeDestruction()
{
    // Unsubscribes while the object is still whole, so the scrobbling service keeps no listener
    // pointing at a destroyed pin.
    SetListening(false);
    TVOZBindingProviderCustomService::BeforeDestruction();
}

TVOZProviderScrobbler* TVOZProviderScrobblerService::Provider() const
{
    return static_cast<TVOZProviderScrobbler*>(Owner());
}

void TVOZProviderScrobblerService::SetListening(bool AValue)
{
    // Nothing to undo: also while the provider is being destroyed and frees its services.
    if (!AValue && !FListening) return;
    IOVIXServiceScrobbler* Service = Provider()->Service();
    // Without a service the flag stays false, so a later read tries to subscribe again once a
    // service is there.
    if (!Service) {
        FListening = false;
        return;
    }
    // Reads call this every time; the check keeps a pin from being added twice.
    if (AValue == FListening) return;
    FListening = AValue;
    // A derived pin can inherit IInterface along several paths. Going through TInterfacedObject
    // picks one of them, so adding and removing pass the same pointer.
    auto* Self = static_cast<IInterface*>(static_cast<TInterfacedObject*>(this));
    (void)ApiBarrier([&] { return AValue ? Service->AddListener(Self) : Service->RemoveListener(Self); });
}

void TVOZProviderScrobblerService::Reset()
{
    SetListening(false);
}

void TVOZProviderScrobblerService::NotifyChanged()
{
    Provider()->Binding()->ChangedByService(this);
}

TInterfacePtr<IOVIXPropertyList> TVOZProviderScrobblerService::Properties() const
{
    // A missing or unsupported property list leaves List empty, which the Execute methods test
    // before they write.
    TInterfacePtr<IOVIXPropertyList> List;
    (void)Supports(Provider()->Service(), List);
    return List;
}

// ---- TVOZProviderScrobblerStateService ----

bool TVOZProviderScrobblerStateService::GetValue()
{
    return PropListGetBool(Properties().get(), ScrobblingProperty, false);
}

bool TVOZProviderScrobblerStateService::GetEnabled()
{
    return Provider()->Available();
}

bool TVOZProviderScrobblerStateService::Execute()
{
    const TInterfacePtr<IOVIXPropertyList> List = Properties();
    if (!List) return false;
    // Writes the opposite of the current value: false becomes true. The pin is not reported here
    // but in the provider's StateChanged, when the service calls it.
    PropListSetBool(List.get(), ScrobblingProperty, !PropListGetBool(List.get(), ScrobblingProperty, false));
    return true;
}

// ---- TVOZProviderScrobblerSettingsService ----

bool TVOZProviderScrobblerSettingsService::GetEnabled()
{
    return Provider()->Available();
}

bool TVOZProviderScrobblerSettingsService::Execute()
{
    TInterfacePtr<IOVIXScrobblerOptionsDialog> Options;
    // A service without the dialog extension is passed over, and the click still counts as
    // handled.
    if (Supports(Provider()->Service(), Options))
        (void)ApiBarrier([&] { return Options->ShowOptions(TZOLApplication::GetHandle()); });
    return true;
}

// ---- TVOZProviderScrobblerTrackIsLikedService ----

bool TVOZProviderScrobblerTrackIsLikedService::GetValue()
{
    // Subscribes on each read, because Reset has dropped the subscription at the last track or
    // service change.
    SetListening(true);
    return PropListGetBool(Properties().get(), LikedProperty, false);
}

bool TVOZProviderScrobblerTrackIsLikedService::GetEnabled()
{
    // Liking needs a track that is playing, so the pin is disabled between tracks even with a
    // service present.
    return Provider()->Available() && Provider()->Playing();
}

bool TVOZProviderScrobblerTrackIsLikedService::Execute()
{
    const TInterfacePtr<IOVIXPropertyList> List = Properties();
    if (!List) return false;
    // As with scrobbling, the value is only flipped here; LikedStateChanged reports the pin.
    PropListSetBool(List.get(), LikedProperty, !PropListGetBool(List.get(), LikedProperty, false));
    return true;
}

void TVOZProviderScrobblerTrackIsLikedService::TrackInfoReceived(IOVIXPropertyList*)
{
    // The information itself is not used: its arrival only tells skins to read the liked property
    // again.
    Guarded([&] { NotifyChanged(); });
}

// ---- TVOZProviderScrobblerWikiBasedService ----

void TVOZProviderScrobblerWikiBasedService::Reset()
{
    // Drops the previous track's text, so it cannot show under the next one.
    FText.clear();
    TImplements::Reset();
}

UnicodeString TVOZProviderScrobblerWikiBasedService::GetText()
{
    // Returns at once with what is cached. After a reset that is an empty text, until
    // TrackInfoReceived stores the new one and reports the pin.
    SetListening(true);
    return FText;
}

void TVOZProviderScrobblerWikiBasedService::TrackInfoReceived(IOVIXPropertyList* AInfo)
{
    Guarded([&] {
        // Null information counts as an empty text, so it clears a text shown before.
        UnicodeString Text = AInfo ? GetPropertyAsString(AInfo, WikiKind()) : UnicodeString();
        // Repeated information with the same text causes no report.
        if (Text == FText) return;
        FText = std::move(Text);
        NotifyChanged();
    });
}

// ---- TVOZProviderScrobbler ----

TVOZProviderScrobbler::TVOZProviderScrobbler(TComponent* AOwner) : TImplements(AOwner)
{
    TOVIXCore* Core = TOVIXCore::GetInstance();
    // The cast selects the interface registered with the core; BeforeDestruction must unregister
    // through the same one.
    FRegistered = Core->RegisterService(static_cast<IOVIXCoreSystemNotification*>(this)) == S_OK;
    FHooked = ApiSucceeded(Core->Dispatcher()->Hook(this));
    // The two property-based services are registered directly and not through AddPin: they are no
    // TVOZProviderScrobblerService and have no listener to reset.
    RegisterService(u"Available", TVOZBindingProviderBooleanPropertyBasedService::Create(this, u"Available"));
    AddPin(u"Scrobbling", TVOZProviderScrobblerStateService::Create(this));
    AddPin(u"Settings", TVOZProviderScrobblerSettingsService::Create(this));
    AddPin(u"TrackIsLiked", TVOZProviderScrobblerTrackIsLikedService::Create(this));
    RegisterService(u"TrackIsScrobbled",
                    TVOZBindingProviderBooleanPropertyBasedService::Create(this, u"TrackIsScrobbled"));
    AddPin(u"TrackWiki", TVOZProviderScrobblerTrackWikiService::Create(this));
    AddPin(u"TrackWikiTags", TVOZProviderScrobblerTrackWikiTagsService::Create(this));
}

void TVOZProviderScrobbler::BeforeDestruction()
{
    TOVIXCore* Core = TOVIXCore::GetInstance();
    // First cuts off the core, so that neither a message nor Notify can bring in a service during
    // teardown. Only then is the current service released.
    if (FHooked) (void)Core->Dispatcher()->Unhook(this);
    FHooked = false;
    if (FRegistered) (void)Core->UnregisterService(static_cast<IOVIXCoreSystemNotification*>(this));
    FRegistered = false;
    SetService(nullptr);
    // The list holds plain pointers, so it is emptied before the base class destroys the pins.
    FServices.clear();
    TImplements::BeforeDestruction();
}

void TVOZProviderScrobbler::AddPin(const UnicodeString& AName, TVOZProviderScrobblerService* AService)
{
    RegisterService(AName, AService);
    FServices.push_back(AService);
}

void TVOZProviderScrobbler::SetService(IOVIXServiceScrobbler* AService)
{
    // Setting the held service again is ignored, which avoids a second subscription and a needless
    // reset.
    if (AService == FService.get()) return;
    auto* Listener = static_cast<IOVIXScrobblerListenerState*>(this);
    // Must run before FService changes: SetListening looks the service up through the provider and
    // would otherwise ask the new service to remove listeners that the old one holds.
    for (TVOZProviderScrobblerService* Service : FServices)
        Service->SetListening(false);
    if (FService) (void)ApiBarrier([&] { return FService->RemoveListener(Listener); });
    FService = TInterfacePtr<IOVIXServiceScrobbler>(AService);
    if (FService) (void)ApiBarrier([&] { return FService->AddListener(Listener); });
    // Runs after the swap, so pins read in response already see the new service, or none.
    NotifyAll();
}

void TVOZProviderScrobbler::ActiveChanged(bool AActive)
{
    TImplements::ActiveChanged(AActive);
    NotifyAll();
}

void TVOZProviderScrobbler::NotifyAll()
{
    // All pins are reset before any is reported. Reads caused by the report then find no old text
    // and subscribe afresh.
    for (TVOZProviderScrobblerService* Service : FServices)
        Service->Reset();
    Binding()->ChangedAll();
}

void TVOZProviderScrobbler::TrackChanged(bool APlaying)
{
    // Both fields are set before NotifyAll, since skins may read them during the report. The
    // scrobbled mark is cleared at a track's end as well as at its start.
    FTrackIsScrobbled = false;
    FPlaying = APlaying;
    NotifyAll();
}

void TVOZProviderScrobbler::CoreMessage(Integer AMessage, Integer, void*, HRESULT&)
{
    switch (AMessage) {
    case OVIXE_TRACK_STARTED:
    case OVIXE_TRACK_STARTED_AGAIN:
        TrackChanged(true);
        break;
    case OVIXE_TRACK_FINISHED:
        TrackChanged(false);
        break;
    case OVIXE_SHUTDOWN:
        // Removes the listeners and lets go of the service when the core announces shutdown,
        // without waiting for the provider's destruction.
        SetService(nullptr);
        break;
    default:
        break;
    }
}

HRESULT TVOZProviderScrobbler::Notify(Integer AKind, IInterface* AData)
{
    // The first service wins: later registrations are ignored while one is held.
    if (AKind != OVIXServiceRegistered || FService) return S_OK;
    TInterfacePtr<IOVIXServiceScrobbler> Service;
    if (Supports(AData, Service)) SetService(Service.get());
    return S_OK;
}

void TVOZProviderScrobbler::StateChanged()
{
    Guarded([&] { Changed(u"Scrobbling"); });
}

void TVOZProviderScrobbler::TrackScrobbled()
{
    Guarded([&] {
        // Repeated calls for one track report once; TrackChanged clears the flag for the next.
        if (FTrackIsScrobbled) return;
        FTrackIsScrobbled = true;
        Changed(u"TrackIsScrobbled");
    });
}

void TVOZProviderScrobbler::LikedStateChanged()
{
    Guarded([&] { Changed(u"TrackIsLiked"); });
}
