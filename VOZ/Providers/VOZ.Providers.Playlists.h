#pragma once

// The playlist providers of the process, both made and freed with the core: "prvPlaylistManager" (the
// active playlist's name and the single-mode switch) and "prvQueue" (the playback queue's switch and
// size). They follow the playlist controller through its listener interfaces. GUI thread only.

#include "VOZ.Providers.h"

#include "OVIX.Playlists.Controller.h"

#include <vector>

class TOVIXCore;

// A pin service that listens to the playlist controller from its construction until its provider goes.
class TVOZProviderPlaylistManagerCustomService
    : public TImplements<TVOZBindingProviderCustomService, IOVIXPlaylistControllerListener>
{
    RTL_CLASS(TVOZProviderPlaylistManagerCustomService, TVOZBindingProviderCustomService)
public:
    explicit TVOZProviderPlaylistManagerCustomService(TObject* AOwner);
    void AfterConstruction() override;

    void ControllerChanged(Byte AChanges) override { (void)AChanges; }

protected:
    // Reports this service's pin.
    void NotifyChanged();
};

class TVOZProviderPlaylistManagerServiceSingleMode final
    : public TImplements<TVOZProviderPlaylistManagerCustomService, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TVOZProviderPlaylistManagerServiceSingleMode, TVOZProviderPlaylistManagerCustomService)
public:
    using TImplements::TImplements;

    [[nodiscard]] bool GetValue() override { return false; }
};

// Follows renames of playlists and changes of the active one.
class TVOZProviderPlaylistManagerServiceActivePlaylistName final
    : public TImplements<TVOZProviderPlaylistManagerCustomService, IVOZBindingServiceDataText,
                         IOVIXPlaylistStorageContainerListener>
{
    RTL_CLASS(TVOZProviderPlaylistManagerServiceActivePlaylistName, TVOZProviderPlaylistManagerCustomService)
public:
    using TImplements::TImplements;

    [[nodiscard]] UnicodeString GetText() override;
    void ControllerChanged(Byte AChanges) override;
    void StorageAdded(TOVIXPlaylistStorage*) override {}
    void StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt AParam) override;
    void StorageMoved(TOVIXPlaylistStorage*, Integer, Integer) override {}
    void StorageRemoved(TOVIXPlaylistStorage*) override {}
};

class TVOZProviderPlaylistManager final : public TVOZCustomProvider
{
    RTL_CLASS(TVOZProviderPlaylistManager, TVOZCustomProvider)
public:
    explicit TVOZProviderPlaylistManager(TComponent* AOwner);
    // The controller lets go of the services, which it holds counted.
    void BeforeDestruction() override;

private:
    void AddPin(const UnicodeString& AName, TVOZProviderPlaylistManagerCustomService* AService);

    std::vector<TVOZProviderPlaylistManagerCustomService*> FServices;
};

// ---- The queue ----

class TVOZProviderQueueServiceEnabled final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataBoolean, IVOZBindingServiceAction,
                         IVOZBindingServiceHint>
{
    RTL_CLASS(TVOZProviderQueueServiceEnabled, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    [[nodiscard]] bool GetValue() override;
    // Toggles the switch.
    bool Execute() override;
    // The queue's title and its state, "Queue [on]".
    [[nodiscard]] UnicodeString GetHint() override;
};

class TVOZProviderQueueServiceSize final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataInteger>
{
    RTL_CLASS(TVOZProviderQueueServiceSize, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    [[nodiscard]] Integer GetValue() override;
};

// Every pin is reported when the controller's queue changes.
class TVOZProviderQueue final : public TImplements<TVOZCustomProvider, IOVIXPlaylistControllerListener>
{
    RTL_CLASS(TVOZProviderQueue, TVOZCustomProvider)
public:
    explicit TVOZProviderQueue(TComponent* AOwner);
    void BeforeDestruction() override;

    void ControllerChanged(Byte AChanges) override;
};

// The process-wide providers, or nil while the core is not running.
[[nodiscard]] TVOZProviderPlaylistManager* VOZPlaylistManagerProvider();
[[nodiscard]] TVOZProviderQueue* VOZQueueProvider();
// Makes "prvPlaylistManager" and "prvQueue" when ACore initializes and frees them when ACore stops.
void RegisterPlaylistProviders(TOVIXCore* ACore);
void UnregisterPlaylistProviders(TOVIXCore* ACore);
