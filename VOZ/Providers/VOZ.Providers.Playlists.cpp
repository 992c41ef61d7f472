#include "VOZ.Providers.Playlists.h"

#include "OVIX.Core.h"

#include "ZOL.MUI.h"

#include <utility>

RTL_DEFINE_CLASS(TVOZProviderPlaylistManagerCustomService);
RTL_DEFINE_CLASS(TVOZProviderPlaylistManagerServiceSingleMode);
RTL_DEFINE_CLASS(TVOZProviderPlaylistManagerServiceActivePlaylistName);
RTL_DEFINE_CLASS(TVOZProviderPlaylistManager);
RTL_DEFINE_CLASS(TVOZProviderQueueServiceEnabled);
RTL_DEFINE_CLASS(TVOZProviderQueueServiceSize);
RTL_DEFINE_CLASS(TVOZProviderQueue);

namespace {

TVOZProviderPlaylistManager* GPlaylistManager = nullptr;
TVOZProviderQueue* GQueue = nullptr;

void CreatePlaylistProviders()
{
    GPlaylistManager = TVOZProviderPlaylistManager::Create(nullptr);
    GPlaylistManager->SetName(u"prvPlaylistManager");
    GQueue = TVOZProviderQueue::Create(nullptr);
    GQueue->SetName(u"prvQueue");
}

void FreePlaylistProviders()
{
    delete std::exchange(GQueue, nullptr);
    delete std::exchange(GPlaylistManager, nullptr);
}

// The controller's change bit of the queue.
constexpr Byte QueueChanged = 2;

} // namespace

TVOZProviderPlaylistManager* VOZPlaylistManagerProvider()
{
    return GPlaylistManager;
}

TVOZProviderQueue* VOZQueueProvider()
{
    return GQueue;
}

void RegisterPlaylistProviders(TOVIXCore* ACore)
{
    ACore->RegisterDeferredInitializer(&CreatePlaylistProviders, &FreePlaylistProviders);
}

void UnregisterPlaylistProviders(TOVIXCore* ACore)
{
    ACore->UnregisterDeferredInitializer(&CreatePlaylistProviders, &FreePlaylistProviders);
}

// ---- TVOZProviderPlaylistManagerCustomService ----

TVOZProviderPlaylistManagerCustomService::TVOZProviderPlaylistManagerCustomService(TObject* AOwner)
    : TImplements(AOwner)
{}

void TVOZProviderPlaylistManagerCustomService::AfterConstruction()
{
    TImplements::AfterConstruction();
    // Once complete: the controller asks for every listener interface of the object.
    PlaylistController()->AddListener(static_cast<IOVIXPlaylistControllerListener*>(this));
}

void TVOZProviderPlaylistManagerCustomService::NotifyChanged()
{
    static_cast<TVOZCustomProvider*>(Owner())->Binding()->ChangedByService(this);
}

// ---- TVOZProviderPlaylistManagerServiceActivePlaylistName ----

UnicodeString TVOZProviderPlaylistManagerServiceActivePlaylistName::GetText()
{
    TOVIXPlaylistStorage* Active = PlaylistController()->ActiveStorage();
    return Active ? Active->Name() : UnicodeString();
}

void TVOZProviderPlaylistManagerServiceActivePlaylistName::ControllerChanged(Byte AChanges)
{
    if (AChanges & OVIXControllerChange::ActiveStorage) NotifyChanged();
}

void TVOZProviderPlaylistManagerServiceActivePlaylistName::StorageChanged(TOVIXPlaylistStorage*, Word AChanges,
                                                                         NativeInt)
{
    if (AChanges & OVIXPlaylistChange::Name) NotifyChanged();
}

// ---- TVOZProviderPlaylistManager ----

TVOZProviderPlaylistManager::TVOZProviderPlaylistManager(TComponent* AOwner) : TVOZCustomProvider(AOwner)
{
    AddPin(u"ActivePlaylistName", TVOZProviderPlaylistManagerServiceActivePlaylistName::Create(this));
    AddPin(u"SingleMode", TVOZProviderPlaylistManagerServiceSingleMode::Create(this));
}

void TVOZProviderPlaylistManager::BeforeDestruction()
{
    for (TVOZProviderPlaylistManagerCustomService* Service : FServices)
        PlaylistController()->RemoveListener(static_cast<IOVIXPlaylistControllerListener*>(Service));
    FServices.clear();
    TVOZCustomProvider::BeforeDestruction();
}

void TVOZProviderPlaylistManager::AddPin(const UnicodeString& AName, TVOZProviderPlaylistManagerCustomService* AService)
{
    RegisterService(AName, AService);
    FServices.push_back(AService);
}

// ---- The queue ----

bool TVOZProviderQueueServiceEnabled::GetValue()
{
    return PlaylistController()->Queue()->Enabled();
}

bool TVOZProviderQueueServiceEnabled::Execute()
{
    TOVIXPlaylistQueue* Queue = PlaylistController()->Queue();
    Queue->SetEnabled(!Queue->Enabled());
    return true;
}

UnicodeString TVOZProviderQueueServiceEnabled::GetHint()
{
    return LangGet(u"OVIX", u"N20") + u" [" + LangGetMsgPart(17, GetValue() ? 1 : 0) + u"]";
}

Integer TVOZProviderQueueServiceSize::GetValue()
{
    return PlaylistController()->Queue()->GetCount();
}

TVOZProviderQueue::TVOZProviderQueue(TComponent* AOwner) : TImplements(AOwner)
{
    RegisterService(u"Enabled", TVOZProviderQueueServiceEnabled::Create(this));
    RegisterService(u"Size", TVOZProviderQueueServiceSize::Create(this));
    PlaylistController()->AddListener(static_cast<IOVIXPlaylistControllerListener*>(this));
}

void TVOZProviderQueue::BeforeDestruction()
{
    PlaylistController()->RemoveListener(static_cast<IOVIXPlaylistControllerListener*>(this));
    TImplements::BeforeDestruction();
}

void TVOZProviderQueue::ControllerChanged(Byte AChanges)
{
    if (AChanges & QueueChanged) Binding()->ChangedAll();
}
