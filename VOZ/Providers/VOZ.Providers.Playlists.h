#pragma once

// The playlist providers of the process, both made and freed with the core: "prvPlaylistManager" (the
// playlists as tabs of a tab control, the active playlist's name and the single-mode switch) and
// "prvQueue" (the playback queue's switch and size). They follow the playlist controller through its
// listener interfaces. GUI thread only.

#include "VOZ.Bindings.Provider.h"
#include "VOZ.Providers.h"

#include "OVIX.Playlists.Controller.h"

#include <memory>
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

// "Action": one tab (a sheet) per playlist, where a run of two or more playlists of one group (the
// playlist's custom ID) becomes one group tab, unless the run holds the active playlist. Sheets are
// playlists or TGroup objects.
class TVOZProviderPlaylistManagerServiceTabControl final
    : public TImplements<TVOZProviderPlaylistManagerCustomService, IVOZBindingServiceTabControl,
                         IOVIXPlaylistStorageContainerListener2>
{
    RTL_CLASS(TVOZProviderPlaylistManagerServiceTabControl, TVOZProviderPlaylistManagerCustomService)
public:
    // The playlists of one group tab, in order.
    class TGroup final : public TOVIXPlaylistStorages
    {
        RTL_CLASS_INLINE(TGroup, TOVIXPlaylistStorages)
    public:
        explicit TGroup(const UnicodeString& AName) : TOVIXPlaylistStorages(false), Name(AName) {}
        [[nodiscard]] bool IsEqual(const TGroup* AOther) const
        {
            return AOther && Name == AOther->Name && Count() == AOther->Count();
        }
        UnicodeString Name;
    };

    // The sheets in tab order; frees its groups.
    class TGroups final : public TZOLList
    {
        RTL_CLASS_INLINE(TGroups, TZOLList)
    public:
        void BeforeDestruction() override;
        [[nodiscard]] TObject* Sheet(Integer AIndex) const { return static_cast<TObject*>(Get(AIndex)); }
        // Different count, playing sheet or any sheet; groups compare by name and count.
        [[nodiscard]] bool IsEqual(const TGroups* AOther) const;
        // ASheet: a sheet of such a list.
        [[nodiscard]] static TGroup* AsGroupSheet(TObject* ASheet);
        [[nodiscard]] static bool SameSheet(TObject* A, TObject* B);
        bool HasGroups = false;
        TObject* Playing = nullptr;
    };

    explicit TVOZProviderPlaylistManagerServiceTabControl(TObject* AOwner);
    void AfterConstruction() override;

    [[nodiscard]] const TGroups& Sheets() const noexcept { return *FSheets; }

    // ---- IVOZBindingServiceTabControl ----
    [[nodiscard]] bool CanCloseByDoubleClick() override { return false; }
    [[nodiscard]] bool CanDropFiles(TVOZTabKey AKey) override;
    [[nodiscard]] bool CanMoveTabs() override { return true; }
    [[nodiscard]] TVOZTabKey GetActiveTab() override;
    [[nodiscard]] TVOZTabKey GetPlayingTab() override { return FSheets->Playing; }
    void MoveTab(TVOZTabKey AKey, Integer ANewIndex) override;
    [[nodiscard]] UnicodeString GetTabCaption(TVOZTabKey AKey) override;
    [[nodiscard]] UnicodeString GetTabHint(TVOZTabKey AKey) override;
    void ActivateTab(TVOZTabKey AKey, Integer ADirection) override;
    void CloseTab(TVOZTabKey AKey) override;
    bool CreateTab() override;
    void DropFiles(TVOZTabKey AKey, TZOLStringList* AFiles) override;
    void DropFilesAsNewTab(Integer AIndex, TZOLStringList* AFiles, const UnicodeString& AName) override;
    void EnumTabs(const TVOZTabEnumProc& AProc) override;

    // ---- The controller ----
    void ControllerChanged(Byte AChanges) override;
    void StorageAdded(TOVIXPlaylistStorage* AStorage) override;
    void StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt AParam) override;
    void StorageMoved(TOVIXPlaylistStorage* AStorage, Integer AOldIndex, Integer ANewIndex) override;
    void StorageRemoved(TOVIXPlaylistStorage* AStorage) override;
    void RevealStorage(TOVIXPlaylistStorage* AStorage) override;

private:
    // Nil for anything but a sheet of the list, or a playlist of the controller.
    [[nodiscard]] TGroup* AsGroup(TObject* ASheet) const;
    [[nodiscard]] static TOVIXPlaylistStorage* AsPlaylist(TObject* ASheet);
    // The playlist, or a group's first or last one.
    [[nodiscard]] TOVIXPlaylistStorage* FirstPlaylistOf(TObject* ASheet) const;
    [[nodiscard]] TOVIXPlaylistStorage* LastPlaylistOf(TObject* ASheet) const;
    [[nodiscard]] static UnicodeString PlaylistHint(TOVIXPlaylistStorage* APlaylist);
    [[nodiscard]] static UnicodeString GroupHint(const TGroup* AGroup);
    [[nodiscard]] std::unique_ptr<TGroups> BuildSheets() const;
    void Rebuild();
    // The controller index for a drop at sheet position AIndex.
    [[nodiscard]] Integer ControllerIndexAt(Integer AIndex) const;
    void Notify(const TVOZTabControlClientProc& AProc);

    std::unique_ptr<TGroups> FSheets;
    bool FInternalMove = false;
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
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataBoolean,
                         IVOZBindingServiceAction, IVOZBindingServiceHint>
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
