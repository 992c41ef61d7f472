#pragma once

// The player's named objects in the editor: skins bind to the player's main scene, actions, popup menus,
// data providers and special scenes by name, so the editor registers stand-ins of its own under those
// names, fills demo playlists and switches the preview between stopped, paused and playing.
//
// Ownership: the scenes belong to the skin engine and the actions, menus and providers to the main
// scene; they live until the engine goes. GUI thread only.

#include "VOZ.Controls.Buttons.h"
#include "VOZ.Providers.FileInfo.h"
#include "VOZ.Providers.PlaybackQueue.h"
#include "VOZ.Scenes.h"

#include "OVIX.API.h"

class TAction;
class TZOLResourceTexture;
class TOVIXMusicLibrary;
class TVOZPlayerPositionMarkers;

// ---- Scenes and their services ----

// The player's main window. FloatArrow and FloatArrowVert are textures 0 and 1 of the engine's shared
// miscellaneous style; a write assigns the given texture to that slot.
class TOVIXSEMainFormScene : public TVOZMainScene
{
    RTL_CLASS(TOVIXSEMainFormScene, TVOZMainScene)
public:
    TOVIXSEMainFormScene() = default;

    [[nodiscard]] TZOLResourceTexture* FloatArrow() const;
    void SetFloatArrow(TZOLResourceTexture* AValue);
    [[nodiscard]] TZOLResourceTexture* FloatArrowVert() const;
    void SetFloatArrowVert(TZOLResourceTexture* AValue);
};

// "Minimize": a right-button menu that shows nothing; its state is the application's minimized state.
class TOVIXSESceneServiceActionMinimize final
    : public TImplements<TVOZSceneBindingCustomActionService, IVOZBindingServiceMenu>
{
    RTL_CLASS(TOVIXSESceneServiceActionMinimize, TVOZSceneBindingCustomActionService)
public:
    explicit TOVIXSESceneServiceActionMinimize(TVOZScene* AScene) : TImplements(AScene, u"Minimize") {}

    [[nodiscard]] bool GetValue() override;
    [[nodiscard]] bool HasMenu(TMouseButton AButton) override { return AButton == TMouseButton::mbRight; }
    void Popup(TMouseButton AButton, const TPoint&, const TRect&, TControl*, bool& AHandled) override
    {
        AHandled = HasMenu(AButton);
    }
};

// "IsMinimizedToTray": the editor never is.
class TOVIXSESceneServiceAtTray final
    : public TImplements<TVOZSceneBindingCustomService, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TOVIXSESceneServiceAtTray, TVOZSceneBindingCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] bool GetValue() override { return false; }
};

// The tray control's pins: actions that do nothing in the editor.
class TOVIXSETrayControlService
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceHint,
                         IVOZBindingServiceAccessibility, IVOZBindingServiceAction>
{
    RTL_CLASS(TOVIXSETrayControlService, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    bool Execute() override { return true; }
};

class TOVIXSETrayControlServiceRestore final : public TOVIXSETrayControlService
{
    RTL_CLASS(TOVIXSETrayControlServiceRestore, TOVIXSETrayControlService)
public:
    using TOVIXSETrayControlService::TOVIXSETrayControlService;
    [[nodiscard]] bool GetEnabled() override { return true; }
    [[nodiscard]] UnicodeString GetHint() override { return u"Restore from tray"; }
};

// Enabled while its scene has dependent forms; always pinned.
class TOVIXSETrayControlServicePinChildren final
    : public TImplements<TOVIXSETrayControlService, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS(TOVIXSETrayControlServicePinChildren, TOVIXSETrayControlService)
public:
    using TImplements::TImplements;
    [[nodiscard]] bool GetEnabled() override;
    [[nodiscard]] UnicodeString GetHint() override { return u"FloatPart fixed: True"; }
    [[nodiscard]] bool GetValue() override { return true; }
};

// A button of the player's drop wheel: its bindings go whenever it takes its defaults, so that it never
// acts in the editor.
class TOVIXDropWheelButton final : public TVOZButton
{
    RTL_CLASS(TOVIXDropWheelButton, TVOZButton)
public:
    explicit TOVIXDropWheelButton(TComponent* AOwner);

    void SetDefaults() override;
};

// ---- Providers ----

// "DSPPluginInfo": "Action" (never enabled) and "Info" ("No Plugin").
class TOVIXSEDSPPluginInfoProvider final : public TVOZCustomProvider
{
    RTL_CLASS(TOVIXSEDSPPluginInfoProvider, TVOZCustomProvider)
public:
    explicit TOVIXSEDSPPluginInfoProvider(TComponent* AOwner);
};

class TOVIXSEDSPPluginInfoProviderServiceAction final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceAccessibility,
                         IVOZBindingServiceAction>
{
    RTL_CLASS(TOVIXSEDSPPluginInfoProviderServiceAction, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] bool GetEnabled() override { return false; }
    bool Execute() override { return false; }
};

class TOVIXSEDSPPluginInfoProviderServiceInfo final
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceDataText>
{
    RTL_CLASS(TOVIXSEDSPPluginInfoProviderServiceInfo, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;
    [[nodiscard]] UnicodeString GetText() override { return u"No Plugin"; }
};

// "prvBookmarks": its own "ContextMenu" pin, a left-button menu that shows nothing.
class TOVIXSEBookmarkMenuProvider final
    : public TImplements<TVOZCustomProvider, IVOZBindingServiceHint, IVOZBindingServiceMenu>
{
    RTL_CLASS(TOVIXSEBookmarkMenuProvider, TVOZCustomProvider)
public:
    explicit TOVIXSEBookmarkMenuProvider(TComponent* AOwner);

    [[nodiscard]] UnicodeString GetHint() override { return u"Bookmarks"; }
    [[nodiscard]] bool HasMenu(TMouseButton AButton) override { return AButton == TMouseButton::mbLeft; }
    void Popup(TMouseButton AButton, const TPoint&, const TRect&, TControl*, bool& AHandled) override
    {
        AHandled = HasMenu(AButton);
    }
};

// "prvPlaybackQueue": enabled while the preview is not stopped (core message 8198); shows the playlist
// controller's next entry and its place in the queue.
class TOVIXSEPlaybackQueueProvider final
    : public TImplements<TVOZProviderCustomPlaybackQueue, IOVIXMessageHook>
{
    RTL_CLASS(TOVIXSEPlaybackQueueProvider, TVOZProviderCustomPlaybackQueue)
public:
    explicit TOVIXSEPlaybackQueueProvider(TComponent* AOwner);
    void BeforeDestruction() override;

    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override;

protected:
    void Update(Integer AParam1, Integer AParam2, Integer AParam3) override;
};

// "prvQFI": the file of the quick-file-info window, following "prvPlayingFileInfo" while that exists, with
// the window's actions, which do nothing in the editor.
class TOVIXSEQuickFileInfoProvider final : public TImplements<TVOZProviderFileInfo, IVOZBindingClient>
{
    RTL_CLASS(TOVIXSEQuickFileInfoProvider, TVOZProviderFileInfo)
public:
    explicit TOVIXSEQuickFileInfoProvider(TComponent* AOwner);
    void BeforeDestruction() override;

    // IVOZBindingClient: the source's "FileInfo" changed.
    void ProviderChanged(TObject* AProvider, const UnicodeString& ASourcePin) override;

protected:
    // Then the actions and "FileName".
    void NotifyInfoChanged() override;

private:
    [[nodiscard]] static TVOZProviderFileInfo* Source();
};

// Hinted with the name it is registered under; enabled while the provider holds a file.
class TOVIXSEQuickFileInfoProviderServiceAction
    : public TImplements<TVOZBindingProviderCustomService, IVOZBindingServiceHint,
                         IVOZBindingServiceAccessibility, IVOZBindingServiceAction>
{
    RTL_CLASS(TOVIXSEQuickFileInfoProviderServiceAction, TVOZBindingProviderCustomService)
public:
    using TImplements::TImplements;

    [[nodiscard]] UnicodeString GetHint() override;
    [[nodiscard]] bool GetEnabled() override;
    bool Execute() override { return GetEnabled(); }

protected:
    [[nodiscard]] TOVIXSEQuickFileInfoProvider* Provider() const
    {
        return static_cast<TOVIXSEQuickFileInfoProvider*>(Owner());
    }
};

class TOVIXSEQuickFileInfoProviderServiceActionClose final : public TOVIXSEQuickFileInfoProviderServiceAction
{
    RTL_CLASS(TOVIXSEQuickFileInfoProviderServiceActionClose, TOVIXSEQuickFileInfoProviderServiceAction)
public:
    using TOVIXSEQuickFileInfoProviderServiceAction::TOVIXSEQuickFileInfoProviderServiceAction;
    [[nodiscard]] bool GetEnabled() override { return true; }
};

// A held file that is no address.
class TOVIXSEQuickFileInfoProviderServiceActionCopyFile : public TOVIXSEQuickFileInfoProviderServiceAction
{
    RTL_CLASS(TOVIXSEQuickFileInfoProviderServiceActionCopyFile, TOVIXSEQuickFileInfoProviderServiceAction)
public:
    using TOVIXSEQuickFileInfoProviderServiceAction::TOVIXSEQuickFileInfoProviderServiceAction;
    [[nodiscard]] bool GetEnabled() override;
};

class TOVIXSEQuickFileInfoProviderServiceActionCopyInfo final
    : public TOVIXSEQuickFileInfoProviderServiceAction
{
    RTL_CLASS(TOVIXSEQuickFileInfoProviderServiceActionCopyInfo, TOVIXSEQuickFileInfoProviderServiceAction)
public:
    using TOVIXSEQuickFileInfoProviderServiceAction::TOVIXSEQuickFileInfoProviderServiceAction;
};

class TOVIXSEQuickFileInfoProviderServiceActionEditInfo final
    : public TOVIXSEQuickFileInfoProviderServiceAction
{
    RTL_CLASS(TOVIXSEQuickFileInfoProviderServiceActionEditInfo, TOVIXSEQuickFileInfoProviderServiceAction)
public:
    using TOVIXSEQuickFileInfoProviderServiceAction::TOVIXSEQuickFileInfoProviderServiceAction;
};

// Hinted with the held file's full name; its text is the name without folder.
class TOVIXSEQuickFileInfoProviderServiceActionFileName final
    : public TImplements<TOVIXSEQuickFileInfoProviderServiceActionCopyFile, IVOZBindingServiceDataText>
{
    RTL_CLASS(TOVIXSEQuickFileInfoProviderServiceActionFileName,
              TOVIXSEQuickFileInfoProviderServiceActionCopyFile)
public:
    using TImplements::TImplements;
    [[nodiscard]] UnicodeString GetHint() override;
    [[nodiscard]] UnicodeString GetText() override;
};

// ---- Registration ----

class TOVIXSEProviders final
{
public:
    TOVIXSEProviders() = delete;

    static void RegisterServices();
    static void RegisterProviders();
    static void RegisterDemoData();
    static void Unregister();
    // 0 stopped, 1 paused, 2 playing.
    static void SetPlayerState(Byte AState);
    // The music library that the preview's library views show; nil before RegisterServices.
    [[nodiscard]] static TOVIXMusicLibrary* EmulatedMusicLibrary();
    // The emulated player's state; 0 before RegisterServices.
    [[nodiscard]] static Byte PlayerState();

    // The registered actions' handler, by tag: 1 stops, 2 plays, 3 pauses while playing, else plays.
    static void ActionExecute(TObject* ASender);
    // The sliders' texts by their tag (the player's property id), "." as decimal separator.
    static void SliderFormatValue(TObject* ASender, UnicodeString& AText, float AValue);
    static void GetBookmarks(TObject* ASender, TVOZPlayerPositionMarkers* ABookmarks,
                             TVOZPlayerPositionMarkers* AChapters);
};
