#pragma once

// The scrobbler provider ("prvScrobbler", one per process while the core runs) connects skins to a
// plug-in's scrobbling service: whether scrobbling is on, whether the current track was scrobbled or is
// liked, the track's wiki text and tags, and the service's settings. It is a core service itself, so it
// hears when a scrobbling service registers later; the first one is held until the core releases its
// services (8211). Without one every pin answers as unavailable.
//
// Pin services listen to the scrobbling service only once read; every track start, track end, service
// change and activation change resets them. Calls from the plug-in stay inside an exception barrier, and
// its texts are read bounded and shown as plain text. GUI thread only.

#include "VOZ.Providers.h"

#include "OVIX.API.h"

#include <vector>

class TOVIXCore;
class TVOZProviderScrobbler;

// The options-dialog extension a scrobbling service may answer: shows its settings for AOwner.
struct IOVIXScrobblerOptionsDialog : public IInterface
{
    RTL_INTERFACE(IOVIXScrobblerOptionsDialog, IInterface, "{4F564958-5363-7242-4F70-74446C670000}")
    virtual HRESULT ShowOptions(HWND AOwner) = 0;
};

// The base of the pin services; owned by the provider's binding side.
class TVOZProviderScrobblerService : public TVOZBindingProviderCustomService
{
    RTL_CLASS(TVOZProviderScrobblerService, TVOZBindingProviderCustomService)
public:
    explicit TVOZProviderScrobblerService(TVOZProviderScrobbler* AOwner);
    void BeforeDestruction() override;

    [[nodiscard]] TVOZProviderScrobbler* Provider() const;
    [[nodiscard]] bool Listening() const noexcept { return FListening; }
    // Adds this object to the scrobbling service's listeners or removes it; false without a service.
    void SetListening(bool AValue);
    // Stops listening.
    virtual void Reset();

protected:
    // Reports this service's pin.
    void NotifyChanged();
    // Nil without a service or when it has no property list.
    [[nodiscard]] TInterfacePtr<IOVIXPropertyList> Properties() const;

private:
    bool FListening = false;
};

class TVOZProviderScrobblerStateService final
    : public TImplements<TVOZProviderScrobblerService, IVOZBindingServiceDataBoolean, IVOZBindingServiceAccessibility,
                         IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZProviderScrobblerStateService, TVOZProviderScrobblerService)
public:
    using TImplements::TImplements;

    [[nodiscard]] bool GetValue() override;
    [[nodiscard]] bool GetEnabled() override;
    // Whether the service has a property list.
    bool Execute() override;
};

class TVOZProviderScrobblerSettingsService final
    : public TImplements<TVOZProviderScrobblerService, IVOZBindingServiceAccessibility, IVOZBindingServiceAction>
{
    RTL_CLASS(TVOZProviderScrobblerSettingsService, TVOZProviderScrobblerService)
public:
    using TImplements::TImplements;

    [[nodiscard]] bool GetEnabled() override;
    // Always true.
    bool Execute() override;
};

class TVOZProviderScrobblerTrackIsLikedService final
    : public TImplements<TVOZProviderScrobblerService, IVOZBindingServiceDataBoolean, IVOZBindingServiceAccessibility,
                         IVOZBindingServiceAction, IOVIXScrobblerListenerTrackInfo>
{
    RTL_CLASS(TVOZProviderScrobblerTrackIsLikedService, TVOZProviderScrobblerService)
public:
    using TImplements::TImplements;

    [[nodiscard]] bool GetValue() override;
    [[nodiscard]] bool GetEnabled() override;
    bool Execute() override;
    void TrackInfoReceived(IOVIXPropertyList* AInfo) override;
};

// A text of the track information, asked for by kind.
class TVOZProviderScrobblerWikiBasedService
    : public TImplements<TVOZProviderScrobblerService, IVOZBindingServiceDataText, IOVIXScrobblerListenerTrackInfo>
{
    RTL_CLASS(TVOZProviderScrobblerWikiBasedService, TVOZProviderScrobblerService)
public:
    using TImplements::TImplements;

    [[nodiscard]] virtual Integer WikiKind() const = 0;
    [[nodiscard]] const UnicodeString& Text() const noexcept { return FText; }

    // Empties the text.
    void Reset() override;
    [[nodiscard]] UnicodeString GetText() override;
    void TrackInfoReceived(IOVIXPropertyList* AInfo) override;

private:
    UnicodeString FText;
};

class TVOZProviderScrobblerTrackWikiService final : public TVOZProviderScrobblerWikiBasedService
{
    RTL_CLASS(TVOZProviderScrobblerTrackWikiService, TVOZProviderScrobblerWikiBasedService)
public:
    using TVOZProviderScrobblerWikiBasedService::TVOZProviderScrobblerWikiBasedService;

    [[nodiscard]] Integer WikiKind() const override { return 2; }
};

class TVOZProviderScrobblerTrackWikiTagsService final : public TVOZProviderScrobblerWikiBasedService
{
    RTL_CLASS(TVOZProviderScrobblerTrackWikiTagsService, TVOZProviderScrobblerWikiBasedService)
public:
    using TVOZProviderScrobblerWikiBasedService::TVOZProviderScrobblerWikiBasedService;

    [[nodiscard]] Integer WikiKind() const override { return 3; }
};

class TVOZProviderScrobbler final
    : public TImplements<TVOZCustomProvider, IOVIXMessageHook, IOVIXScrobblerListenerState, IOVIXCoreSystemNotification>
{
    RTL_CLASS(TVOZProviderScrobbler, TVOZCustomProvider)
public:
    // A core service and a hook of the core's dispatcher until destruction.
    explicit TVOZProviderScrobbler(TComponent* AOwner);
    void BeforeDestruction() override;

    [[nodiscard]] bool Available() const noexcept { return FService != nullptr; }
    [[nodiscard]] bool Playing() const noexcept { return FPlaying; }
    [[nodiscard]] bool TrackIsScrobbled() const noexcept { return FTrackIsScrobbled; }
    [[nodiscard]] IOVIXServiceScrobbler* Service() const noexcept { return FService.get(); }
    void SetService(IOVIXServiceScrobbler* AService);

    void ActiveChanged(bool AActive) override;
    // Resets every pin service, then reports every pin.
    void NotifyAll();

    // Interfaces
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;
    HRESULT Notify(Integer AKind, IInterface* AData) override;
    void StateChanged() override;
    void TrackScrobbled() override;
    void LikedStateChanged() override;

private:
    void AddPin(const UnicodeString& AName, TVOZProviderScrobblerService* AService);
    void TrackChanged(bool APlaying);

    bool FPlaying = false;
    TInterfacePtr<IOVIXServiceScrobbler> FService;
    bool FTrackIsScrobbled = false;
    std::vector<TVOZProviderScrobblerService*> FServices;
    bool FRegistered = false;
    bool FHooked = false;
};

// The process-wide "prvScrobbler", or nil while the core is not running.
[[nodiscard]] TVOZProviderScrobbler* VOZScrobblerProvider();
// Makes "prvScrobbler" when ACore initializes and frees it when ACore stops.
void RegisterScrobblerProvider(TOVIXCore* ACore);
void UnregisterScrobblerProvider(TOVIXCore* ACore);
