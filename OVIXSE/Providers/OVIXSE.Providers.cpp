/*
 * Registers what a skin can link to by name: scenes, actions, menus, sliders, providers and
 * library controls, together with the emulated services behind them. RegisterServices fills the
 * objects held in the unnamed namespace, RegisterProviders builds the scenes and hands them the
 * emulated library, and RegisterDemoData adds playlists. Actions and sliders reach the static
 * handlers through the Events object, and their Tag decides what happens. A state change runs from
 * ActionExecute to SetPlayerState, which updates the player emulator, the running lines and the
 * visualization together. Unregister takes the services down again.
 */
#include "OVIXSE.Providers.h"

#include "OVIXSE.Providers.MusicLibrary.h"
#include "VOZ.Controls.MusicLibrary.h"
#include "VOZ.Controls.Playlist.h"
#include "VOZ.Providers.MusicLibrary.h"
#include "OVIX.ML.Manager.h"
#include "ZOL.FileFormats.Ini.h"
#include "VOZ.Controls.RunningLine.h"
#include "VOZ.Manager.h"
#include "VOZ.Providers.Actions.Special.h"
#include "VOZ.Providers.Equalizer.h"
#include "VOZ.Providers.PlayerState.h"
#include "VOZ.Providers.Scheduler.h"
#include "VOZ.Providers.Slider.h"
#include "VOZ.Providers.Time.h"
#include "VOZ.Skins.Theme.h"

#include "OVIXSE.Providers.Emulators.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.h"
#include "OVIX.Playlists.Controller.h"
#include "OVIX.Playlists.Queue.h"
#include "OVIX.Playlists.Settings.h"
#include "OVIX.Visualization.h"
#include "QUD.FileInfo.FormatString.h"
#include "QUD.FileInfo.h"

#include "ZOL.UI.Application.h"
#include "ZOL.UI.Menus.Popup.h"
#include "ZOL.Utils.Common.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.DateTime.h"
#include "RTL.FloatFormat.h"
#include "RTL.Format.h"
#include "UI.Application.h"

#include <cmath>
#include <memory>

RTL_PUBLISH(TOVIXSEMainFormScene)
{
    using T = TOVIXSEMainFormScene;
    // The scene stores neither texture: both properties read and write the theme's shared style,
    // so a change here shows wherever that style is used.
    P.Property(u"FloatArrow", &T::FloatArrow, &T::SetFloatArrow);
    P.Property(u"FloatArrowVert", &T::FloatArrowVert, &T::SetFloatArrowVert);
}
RTL_DEFINE_CLASS(TOVIXSESceneServiceActionMinimize);
RTL_DEFINE_CLASS(TOVIXSESceneServiceAtTray);
RTL_DEFINE_CLASS(TOVIXSETrayControlService);
RTL_DEFINE_CLASS(TOVIXSETrayControlServiceRestore);
RTL_DEFINE_CLASS(TOVIXSETrayControlServicePinChildren);
RTL_DEFINE_CLASS(TOVIXDropWheelButton);
RTL_DEFINE_CLASS(TOVIXSEDSPPluginInfoProvider);
RTL_DEFINE_CLASS(TOVIXSEDSPPluginInfoProviderServiceAction);
RTL_DEFINE_CLASS(TOVIXSEDSPPluginInfoProviderServiceInfo);
RTL_DEFINE_CLASS(TOVIXSEBookmarkMenuProvider);
RTL_DEFINE_CLASS(TOVIXSEPlaybackQueueProvider);
RTL_DEFINE_CLASS(TOVIXSEQuickFileInfoProvider);
RTL_DEFINE_CLASS(TOVIXSEQuickFileInfoProviderServiceAction);
RTL_DEFINE_CLASS(TOVIXSEQuickFileInfoProviderServiceActionClose);
RTL_DEFINE_CLASS(TOVIXSEQuickFileInfoProviderServiceActionCopyFile);
RTL_DEFINE_CLASS(TOVIXSEQuickFileInfoProviderServiceActionCopyInfo);
RTL_DEFINE_CLASS(TOVIXSEQuickFileInfoProviderServiceActionEditInfo);
RTL_DEFINE_CLASS(TOVIXSEQuickFileInfoProviderServiceActionFileName);

// ---- Scenes and their services ----

namespace {

// Asks the manager each time instead of keeping the pointer, so a theme put in later is followed.
TZOLStyle* SharedStyle()
{
    return VOZManager()->Theme()->StyleMisc();
}

} // namespace

TZOLResourceTexture* TOVIXSEMainFormScene::FloatArrow() const
{
    // Slot 0 belongs to FloatArrow and slot 1 to FloatArrowVert; getter and setter must name the
    // same slot.
    return SharedStyle()->GetTexture(0);
}

void TOVIXSEMainFormScene::SetFloatArrow(TZOLResourceTexture* AValue)
{
    SharedStyle()->SetTexture(0, AValue);
}

TZOLResourceTexture* TOVIXSEMainFormScene::FloatArrowVert() const
{
    return SharedStyle()->GetTexture(1);
}

void TOVIXSEMainFormScene::SetFloatArrowVert(TZOLResourceTexture* AValue)
{
    SharedStyle()->SetTexture(1, AValue);
}

bool TOVIXSESceneServiceActionMinimize::GetValue()
{
    // Reports the state of the whole application, not that of the scene owning the service.
    return TZOLApplication::IsMinimized();
}

bool TOVIXSETrayControlServicePinChildren::GetEnabled()
{
    // Unchecked cast: the service must be created with a form as its owner, as RegisterProviders
    // does with the tray scene.
    auto* Scene = static_cast<TVOZBaseForm*>(Owner());
    return Scene->DependentForms()->Count() > 0;
}

TOVIXDropWheelButton::TOVIXDropWheelButton(TComponent* AOwner) : TVOZButton(AOwner)
{
    // The player provides it: skins link it and the editor neither deletes nor clones it.
    SetStyleFlag(TVOZControlStyleFlag::vcsShared, true);
}

void TOVIXDropWheelButton::SetDefaults()
{
    // The base runs first, so that bindings it may set up are removed again and the button starts
    // with none.
    TVOZButton::SetDefaults();
    Bindings()->Clear();
}

// ---- Providers ----

TOVIXSEDSPPluginInfoProvider::TOVIXSEDSPPluginInfoProvider(TComponent* AOwner) : TVOZCustomProvider(AOwner)
{
    RegisterService(u"Action", TOVIXSEDSPPluginInfoProviderServiceAction::Create(this));
    RegisterService(u"Info", TOVIXSEDSPPluginInfoProviderServiceInfo::Create(this));
}

TOVIXSEBookmarkMenuProvider::TOVIXSEBookmarkMenuProvider(TComponent* AOwner) : TImplements(AOwner)
{
    // The provider is its own service here, so no separate service object is made.
    RegisterService(u"ContextMenu", this);
}

// Hooked from construction on, so the state events of the player emulator arrive here;
// BeforeDestruction takes the hook out again.
TOVIXSEPlaybackQueueProvider::TOVIXSEPlaybackQueueProvider(TComponent* AOwner) : TImplements(AOwner)
{
    (void)TOVIXCore::GetInstance()->Dispatcher()->Hook(this);
}

// Unhooks first, while the object is still whole; otherwise the dispatcher could call into one
// that is being destroyed.
void TOVIXSEPlaybackQueueProvider::BeforeDestruction()
{
    (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(this);
    TVOZProviderCustomPlaybackQueue::BeforeDestruction();
}

void TOVIXSEPlaybackQueueProvider::CoreMessage(Integer AMessage, Integer AParam1, void*, HRESULT&)
{
    // Enabled while playing or paused, since AParam1 carries the new state and 0 is stopped.
    if (AMessage == OVIXE_PLAYBACK_STATE_CHANGED) SetEnabled(AParam1 != 0);
}

// Ignores its arguments and reads the queue afresh, so it does not matter which change caused the
// call.
void TOVIXSEPlaybackQueueProvider::Update(Integer, Integer, Integer)
{
    TOVIXPlaylistQueue* Queue = PlaylistController()->Queue();
    // An inactive queue counts as having no next item, even if it holds some.
    TOVIXPlaylistItem* Next = Queue->IsActive() ? Queue->GetItem(0) : nullptr;
    SetNextItem(Next);
    // The position shown starts at 1: the item at index 0 gives 1, and 0 stands for no next item.
    // The total is passed in either case.
    SetStatus(Next ? Queue->IndexOf(Next) + 1 : 0, Queue->GetCount());
}

// ---- The quick file info ----

TOVIXSEQuickFileInfoProvider::TOVIXSEQuickFileInfoProvider(TComponent* AOwner) : TImplements(AOwner)
{
    RegisterService(u"ActionClose", TOVIXSEQuickFileInfoProviderServiceActionClose::Create(this));
    RegisterService(u"ActionCopyFile", TOVIXSEQuickFileInfoProviderServiceActionCopyFile::Create(this));
    RegisterService(u"ActionCopyInfo", TOVIXSEQuickFileInfoProviderServiceActionCopyInfo::Create(this));
    RegisterService(u"ActionEditInfo", TOVIXSEQuickFileInfoProviderServiceActionEditInfo::Create(this));
    RegisterService(u"FileName", TOVIXSEQuickFileInfoProviderServiceActionFileName::Create(this));
    // Registers as a client first and then copies the present file, so that a file loaded earlier
    // is taken over and later changes arrive through ProviderChanged. Without a playing provider
    // the info stays as it is.
    if (TVOZProviderFileInfo* Playing = Source()) {
        Playing->RegisterClient(this);
        LoadFrom(Playing);
    }
}

void TOVIXSEQuickFileInfoProvider::BeforeDestruction()
{
    // Must mirror the registration in the constructor; a client left behind would be notified
    // after its destruction.
    if (TVOZProviderFileInfo* Playing = Source()) Playing->UnregisterClient(this);
    TVOZProviderFileInfo::BeforeDestruction();
}

TVOZProviderFileInfo* TOVIXSEQuickFileInfoProvider::Source()
{
    // Looked up by name on each call, so no pointer is kept to a provider that may come or go. The
    // result is null if there is none or it has another type.
    return dynamic_cast<TVOZProviderFileInfo*>(TVOZBindingProvider::FindProvider(u"prvPlayingFileInfo"));
}

void TOVIXSEQuickFileInfoProvider::ProviderChanged(TObject*, const UnicodeString& ASourcePin)
{
    // Changes on other pins are ignored; the name is compared without regard to case.
    if (!SameText(ASourcePin, u"FileInfo")) return;
    if (TVOZProviderFileInfo* Playing = Source()) LoadFrom(Playing);
}

void TOVIXSEQuickFileInfoProvider::NotifyInfoChanged()
{
    TVOZProviderFileInfo::NotifyInfoChanged();
    // The enabled state, hint or text behind these pins depends on the loaded file, so whatever is
    // linked to them must ask again. ActionClose is not in the list.
    for (const char16_t* Pin : {u"ActionCopyFile", u"ActionCopyInfo", u"ActionEditInfo", u"FileName"})
        Changed(Pin);
}

UnicodeString TOVIXSEQuickFileInfoProviderServiceAction::GetHint()
{
    // The hint is the name under which the service was registered, for instance "ActionEditInfo".
    return Provider()->Binding()->GetServiceName(this);
}

bool TOVIXSEQuickFileInfoProviderServiceAction::GetEnabled()
{
    return Provider()->HasFile();
}

bool TOVIXSEQuickFileInfoProviderServiceActionCopyFile::GetEnabled()
{
    // A URL names no file that could be copied. HasFile comes first, so that FileInfo() is used
    // only when a file is loaded.
    return Provider()->HasFile() && !zoIsUrlFileName(Provider()->FileInfo()->GetFileName());
}

UnicodeString TOVIXSEQuickFileInfoProviderServiceActionFileName::GetHint()
{
    // The hint carries the full name while GetText shows the last part: for C:\Music\Song.mp3 the
    // text is Song.mp3. Without a file both are empty.
    return Provider()->HasFile() ? Provider()->FileInfo()->GetFileName() : UnicodeString();
}

UnicodeString TOVIXSEQuickFileInfoProviderServiceActionFileName::GetText()
{
    return Provider()->HasFile() ? zoExtractFileName(Provider()->FileInfo()->GetFileName()) : UnicodeString();
}

// ---- Registration ----

namespace {

// The registered objects' event handlers need an object to point at.
class TOVIXSEProviderEvents final : public TObject
{
    RTL_CLASS_INLINE(TOVIXSEProviderEvents, TObject)
public:
    void ActionExecute(TObject* ASender) { TOVIXSEProviders::ActionExecute(ASender); }
    void SliderFormatValue(TObject* ASender, UnicodeString& AText, float AValue)
    {
        TOVIXSEProviders::SliderFormatValue(ASender, AText, AValue);
    }
    void GetBookmarks(TObject* ASender, TVOZPlayerPositionMarkers* ABookmarks,
                      TVOZPlayerPositionMarkers* AChapters)
    {
        TOVIXSEProviders::GetBookmarks(ASender, ABookmarks, AChapters);
    }
};

// Actions, sliders and the player state keep this address in their handlers, so the object has to
// outlive them.
TOVIXSEProviderEvents Events;
// Null before RegisterServices and after Unregister; SetPlayerState and PlayerState allow for
// that.
TInterfacePtr<TOVIXSEPlayerEmulator> PlayerEmulator;
TInterfacePtr<TOVIXSEAlbumArtManagerEmulator> AlbumArts;
TInterfacePtr<TOVIXSEWaveformProvider> Waveform;
// Made when the player first leaves the stopped state and dropped when it stops.
std::unique_ptr<TOVIXSEVisualPlugin> VisualPlugin;
// The emulated music library over its in-memory settings.
std::unique_ptr<TZOLIniFile> MusicLibrarySettings;
// Declared after its settings, so that at program end it is destroyed before them; it was created
// with a pointer to them.
std::unique_ptr<TOVIXMusicLibrary> MusicLibrary;

// A name added here becomes a plain TVOZAction with Tag 0, which ActionExecute ignores, unless
// RegisterAction treats it specially.
constexpr const char16_t* ActionNames[] = {
    u"acFormsTogglePlaylistVisibility",
    u"acFormsToggleTrayControlVisibility",
    u"acHelp",
    u"acMainAbout",
    u"acMainAddFiles",
    u"acMainAddFolder",
    u"acMainAddPlaylist",
    u"acMainAddURL",
    u"acMainBookmarksManager",
    u"acMainDSPManager",
    u"acMainDSPManagerCrossMixing",
    u"acMainDSPManagerDSP",
    u"acMainDSPManagerEQ",
    u"acMainDSPManagerSilenceRemover",
    u"acMainDSPManagerSoundEffects",
    u"acMainDSPManagerVolumeNormalization",
    u"acMainExit",
    u"acMainMinimize",
    u"acMainOpenFiles",
    u"acMainOpenFolder",
    u"acMainOpenFolderInNewPlaylist",
    u"acMainOpenPlaylist",
    u"acMLAddFiles",
    u"acMLGroupingTreeDeleteSelected",
    u"acMLPlaySelectedFiles",
    u"acMLReloadTagsForAllFiles",
    u"acMLReloadTagsForSelectedFiles",
    u"acMLSendFilesToActivePlaylist",
    u"acMLTableDeleteSelected",
    u"acMLTableDeleteSelectedPhysically",
    u"acMLTableFileFolder",
    u"acMLTableFocusedItemShowQTE",
    u"acMLEditBookmark",
    u"acOptionHotkeys",
    u"acOptionLangs",
    u"acOptionPlugins",
    u"acOptions",
    u"acOptionShutdown",
    u"acOptionSkins",
    u"acPlayableFileAddBookmark",
    u"acPlayableFileCopyFileToClipboard",
    u"acPlayableFileCopyInfoToClipboard",
    u"acPlayableFileCopyToLastPath",
    u"acPlayableFileDeletePhysically",
    u"acPlayableFileFindInML",
    u"acPlayableFileFolder",
    u"acPlayableFileNextBookmark",
    u"acPlayableFilePrevBookmark",
    u"acPlayableFileSetMark0",
    u"acPlayableFileSetMark1",
    u"acPlayableFileSetMark2",
    u"acPlayableFileSetMark3",
    u"acPlayableFileSetMark4",
    u"acPlayableFileSetMark5",
    u"acPlayableFileShowFileInfo",
    u"acPlayableFileShowFileInfoAtCursor",
    u"acPlayableFileShowQTE",
    u"acPlayableFileToggleSwitchInPlaylist",
    u"acPlayerAutoJumpToNextTrack",
    u"acPlayerSpeedDecrease",
    u"acPlayerSpeedIncrease",
    u"acPlayerSpeedResetToDefaults",
    u"acPlayerTempoDecrease",
    u"acPlayerTempoIncrease",
    u"acPlayerTempoResetToDefaults",
    u"acPlayerJumpToTime",
    u"acPlayerNextTrack",
    u"acPlayerPause",
    u"acPlayerPlay",
    u"acPlayerPlayPause",
    u"acPlayerPrevTrack",
    u"acPlayerCrossMixing",
    u"acPlayerRepeatPartAB",
    u"acPlayerSeekBackward",
    u"acPlayerSeekForward",
    u"acPlayerStop",
    u"acPlayerStopAtEnd",
    u"acPlayerPauseOnNextTrack",
    u"acPlayerVolumeDown",
    u"acPlayerVolumeUp",
    u"acPlaylistAddSelectedToBookmarks",
    u"acPlaylistAddSelectedToQueue",
    u"acPlaylistClose",
    u"acPlaylistCloseOthers",
    u"acPlaylistCopySelectedToClipboard",
    u"acPlaylistDeleteAll",
    u"acPlaylistDeleteDuplicates",
    u"acPlaylistDeleteNonExists",
    u"acPlaylistDeleteNonSelected",
    u"acPlaylistDeleteSelected",
    u"acPlaylistDeleteSelectedPhysically",
    u"acPlaylistDeleteSwitchedOff",
    u"acPlaylistDeleteSwitchedOffPhysically",
    u"acPlaylistFindInML",
    u"acPlaylistFindNewFiles",
    u"acPlaylistFocusedItemShowQTE",
    u"acPlaylistInsertAfterPlayingItem",
    u"acPlaylistManager",
    u"acPlaylistNew",
    u"acPlaylistNext",
    u"acPlaylistNextAndPlay",
    u"acPlaylistInsertToQueueBeginning",
    u"acPlaylistOpenFolderWithSelectedFile",
    u"acPlaylistPlayFocusedItem",
    u"acPlaylistPlayPrevious",
    u"acPlaylistPrev",
    u"acPlaylistPrevAndPlay",
    u"acPlaylistReloadFromPreimage",
    u"acPlaylistReloadTags",
    u"acPlaylistReloadTagsForSelectedFiles",
    u"acPlaylistRemoveSelectedFromQueue",
    u"acPlaylistRename",
    u"acPlaylistReverse",
    u"acPlaylistSave",
    u"acPlaylistSaveAsTrackList",
    u"acPlaylistShowPlayable",
    u"acPlaylistSortByArtist",
    u"acPlaylistSortByDuration",
    u"acPlaylistSortByFileName",
    u"acPlaylistSortByTitle",
    u"acPlaylistSortRandomize",
    u"acQueueClear",
    u"acQueueManager",
    u"acSearchAdvanced",
    u"acSearchQuick",
    u"acCopyTo",
    u"acMoveTo",
    u"acSendToAudioConverter",
    u"acSendToTagEditor",
    u"acUtilsAudioConverter",
    u"acUtilsAudioLibrary",
    u"acUtilsTagEditor",
    u"acVisualFullScreen",
    u"acVisualNext",
    u"acVisualPrev",
};

// Kept apart from ActionNames because RegisterActions sets these to checked.
constexpr const char16_t* CheckedActionNames[] = {u"acEqualizerSwitch",
                                                  u"acMainStayOnTop",
                                                  u"acPlayerRepeat",
                                                  u"acPlayerShuffle",
                                                  u"acPlayerVolumeMute",
                                                  u"acPlayerRadioCapture",
                                                  u"acPlayerRadioCaptureSingleTrack"};

// The menus are created without items. RegisterProviders looks up "pmPlaylistMain" and casts it to
// a popup menu, so that name must stay in this list.
constexpr const char16_t* MenuNames[] = {u"pmAdd",
                                         u"pmDelete",
                                         u"pmDisplay",
                                         u"pmEQPresets",
                                         u"pmEqualizer",
                                         u"pmJump",
                                         u"pmMainMenu",
                                         u"pmManagePlaylist",
                                         u"pmMisc",
                                         u"pmMLDelete",
                                         u"pmMLGroupingPresets",
                                         u"pmMLGroupingTree",
                                         u"pmMLMainMenu",
                                         u"pmMLMisc",
                                         u"pmMLTable",
                                         u"pmMLTableViews",
                                         u"pmMLTabs",
                                         u"pmNewPlaylist",
                                         u"pmOpenVariants",
                                         u"pmPlaylistList",
                                         u"pmPlaylistMain",
                                         u"pmPlaylistTabs",
                                         u"pmPlayingFileBookmarks",
                                         u"pmQuickOptions",
                                         u"pmSorting",
                                         u"pmStopOptions",
                                         u"pmTray",
                                         u"pmUtilities"};

struct TSliderInfo
{
    const char16_t* Name;
    // Selects the text format in SliderFormatValue; a tag missing there leaves the text as it was.
    Integer Tag;
    // The table gives these in the order minimum, maximum, default: prvSpeed runs from 0.5 to 3.0
    // and rests at 1.0.
    float Min, Max, Default;
};

constexpr TSliderInfo Sliders[] = {
    {u"prvChorus", 4100, 0, 1.0f, 0},      {u"prvEcho", 4101, 0, 1.0f, 0},
    {u"prvEnhancer", 4102, 0, 1.0f, 0},    {u"prvFlanger", 4103, 0, 1.0f, 0},
    {u"prvPitch", 4105, -10.0f, 10.0f, 0}, {u"prvReverb", 4104, 0, 1.0f, 0},
    {u"prvSpeed", 4106, 0.5f, 3.0f, 1.0f}, {u"prvTempo", 4107, 0.8f, 3.0f, 1.0f},
    {u"prvTrueBass", 4108, 0, 1.0f, 0},    {u"prvBalance", 4099, -1.0f, 1.0f, 0}};

// A scene of the engine, owned by it and listed among its forms so that a skin's form of that name
// loads into it.
template <class T> T* NewScene(const UnicodeString& AName)
{
    T* Scene = T::Create();
    // The scene is created without an owner, so this call is what gives it one. The name follows,
    // and the scene joins the forms once it carries that name.
    VOZManager()->InsertComponent(Scene);
    Scene->SetName(AName);
    VOZManager()->Forms()->Add(Scene);
    return Scene;
}

template <class T> T* NewComponent(TComponent* AOwner, const UnicodeString& AName)
{
    // The owner deletes the component, so callers may drop the returned pointer.
    T* Component = T::Create(AOwner);
    Component->SetName(AName);
    return Component;
}

// The default Tag 0 means that running the action changes nothing; 1, 2 and 3 are the tags that
// ActionExecute acts on.
template <class T> T* NewAction(TComponent* AOwner, const UnicodeString& AName, Integer ATag = 0)
{
    T* Action = NewComponent<T>(AOwner, AName);
    Action->SetOnExecute(TNotifyEvent(&Events, &TOVIXSEProviderEvents::ActionExecute));
    Action->SetTag(ATag);
    return Action;
}

void RegisterAction(TComponent* AOwner, const UnicodeString& AName)
{
    // Picks class and tag by name. Tag 1 stops, 2 plays and 3 toggles; acPlayerPause and
    // acPlayerPlayPause share 3, so from the stopped state both start playing.
    if (AName == u"acMainAbout")
        NewAction<TVOZAboutAction>(AOwner, AName);
    else if (AName == u"acPlayerSeekBackward")
        NewAction<TVOZSeekBackwardAction>(AOwner, AName);
    else if (AName == u"acPlayerSeekForward")
        NewAction<TVOZSeekForwardAction>(AOwner, AName);
    else if (AName == u"acPlayerStop")
        NewAction<TVOZFlashingAction>(AOwner, AName, 1);
    else if (AName == u"acPlayerStopAtEnd" || AName == u"acPlayerPauseOnNextTrack")
        NewAction<TVOZPlaybackModeAction>(AOwner, AName);
    else if (AName == u"acPlayerPlay")
        NewAction<TVOZAction>(AOwner, AName, 2);
    else if (AName == u"acPlayerPause" || AName == u"acPlayerPlayPause")
        NewAction<TVOZAction>(AOwner, AName, 3);
    else
        NewAction<TVOZAction>(AOwner, AName);
}

void RegisterActions(TComponent* AOwner)
{
    for (const char16_t* Name : ActionNames)
        RegisterAction(AOwner, Name);
    for (const char16_t* Name : CheckedActionNames) {
        const UnicodeString N = Name;
        // The prefix matches both radio capture names; the other five become plain actions.
        TAction* Action = N.starts_with(u"acPlayerRadioCapture") ? NewAction<TVOZRadioCapAction>(AOwner, N)
                                                                 : NewAction<TVOZAction>(AOwner, N);
        Action->SetChecked(true);
    }
    for (const char16_t* Name : MenuNames)
        NewComponent<TZOLPopupMenu>(AOwner, Name);

    NewComponent<TOVIXSEDSPPluginInfoProvider>(AOwner, u"DSPPluginInfo");
    NewComponent<TOVIXSEBookmarkMenuProvider>(AOwner, u"prvBookmarks");
    // Its constructor looks for "prvPlayingFileInfo" and copies the file if that provider already
    // exists.
    NewComponent<TOVIXSEQuickFileInfoProvider>(AOwner, u"prvQFI");
    NewComponent<TVOZProviderEqualizer>(AOwner, u"prvEqualizer");
    // The constructor makes this the instance that SetPlayerState reaches; until then a state
    // change leaves the visualization out.
    NewComponent<TOVIXSEVisualProvider>(AOwner, u"prvVisual");
    NewComponent<TOVIXSEPlaybackQueueProvider>(AOwner, u"prvPlaybackQueue");

    for (const TSliderInfo& Info : Sliders) {
        auto* Slider = NewComponent<TVOZProviderSlider>(AOwner, Info.Name);
        // The tag has to be set for the handler below, which knows the sliders by it and not by
        // name.
        Slider->SetTag(Info.Tag);
        Slider->OnGetFormattedValue =
            TVOZProviderSliderGetHintEvent(&Events, &TOVIXSEProviderEvents::SliderFormatValue);
        Slider->SetPositionDefault(Info.Default);
        Slider->SetPositionMax(Info.Max);
        Slider->SetPositionMin(Info.Min);
        // One small step is 0.01 in the slider's own unit: 1 % for the balance, but 0.01 st for
        // the pitch.
        Slider->SetPositionSmallChange(0.01f);
    }

    auto* PlayerState = NewComponent<TVOZProviderPlayerState>(AOwner, u"prvPlayerState");
    PlayerState->OnGetBookmarks =
        TVOZProviderPlayerGetBookmarksEvent(&Events, &TOVIXSEProviderEvents::GetBookmarks);
    // Equals TOVIXSEPlayerEmulator::Duration, so that the slider ends where the emulated position
    // wraps. Change both together.
    PlayerState->SetPositionMax(320.0f);
    // Comes last, once the bookmark handler and the range are in place.
    PlayerState->ReloadMarkers();

    NewComponent<TVOZProviderVolume>(AOwner, u"prvVolume")->SetPositionValue(1.0f);
    // The clock is set once, to the time of registration.
    NewComponent<TVOZProviderSystemTime>(AOwner, u"prvSystemTime")->SetValue(Now());
    NewComponent<TVOZProviderScheduler>(AOwner, u"prvScheduler")->SetValue(Now());
}

// Ten copies of the preview file, the third playing and the fourth marked as not found.
void FillDemoPlaylist(TOVIXPlaylistStorage* AStorage)
{
    TQUDFileInfoPreview* Preview = TQUDFileInfoPreview::Instance();
    // Groups the ten additions into one update of the playlist.
    AStorage->BeginUpdate();
    for (Integer I = 0; I < 10; ++I)
        AStorage->AddItem(Preview->GetFileName(), nullptr, OVIXPlaylistInsert::Append)->Assign(Preview);
    AStorage->EndUpdate();
    // Indexes start at 0, so 2 is the third item. It is also the one RegisterDemoData puts into
    // the queue.
    AStorage->SetPlayingIndex(2);
    // Must run before the two lines below, which replace the rating of the second and the fourth
    // item; in the other order the loop would overwrite them.
    for (Integer I = 0; I < AStorage->GetCount(); ++I)
        AStorage->GetItem(I)->SetCachedRating(MakeRatingEx(2.5, true));
    AStorage->GetItem(1)->SetCachedRating(MakeRatingEx(5.0, false));
    AStorage->GetItem(3)->SetCachedRating(MakeRatingEx(0.0, false));
    AStorage->GetItem(3)->SetFlag(TOVIXPlaylistItem::FlagNotFound, true);
    // Announces the flag set just before, so that views of the list redraw the item.
    AStorage->ItemChanged(OVIXPlaylistChange::NotFound);
}

} // namespace

// Call before RegisterProviders, which takes the active data source from the library made here;
// without the library its controls get a null data controller.
void TOVIXSEProviders::RegisterServices()
{
    TOVIXCore* Core = TOVIXCore::GetInstance();
    // This pointer keeps the emulator alive while it is hooked, and Unregister needs it to unhook
    // the same object.
    PlayerEmulator = TInterfacePtr<TOVIXSEPlayerEmulator>(TOVIXSEPlayerEmulator::Create());
    (void)Core->Dispatcher()->Hook(PlayerEmulator.get());
    // The core receives the service as its interface pointer; Unregister makes the same cast, so
    // that both calls name the same address.
    AlbumArts = TInterfacePtr<TOVIXSEAlbumArtManagerEmulator>(TOVIXSEAlbumArtManagerEmulator::Create());
    (void)Core->RegisterService(static_cast<IOVIXServiceAlbumArtImpl*>(AlbumArts.get()));
    Waveform = TInterfacePtr<TOVIXSEWaveformProvider>(TOVIXSEWaveformProvider::Create());
    (void)Core->RegisterExtension(IOVIXExtensionWaveformProvider::IID,
                                  static_cast<IOVIXExtensionWaveformProvider*>(Waveform.get()));
    // There may be no file manager, in which case the library emulator is not created either.
    if (TOVIXFileManager* Files = FileManagerOrNil())
        Files->SetMusicLibrary(TOVIXSEFileLibraryEmulator::Create());
    // The settings must exist first, as the library is built on them.
    MusicLibrarySettings.reset(TZOLIniFile::Create());
    MusicLibrary.reset(TOVIXMusicLibrary::Create(MusicLibrarySettings.get(), ClassOf<TOVIXSEMLDataStorage>()));
    // "prvMusicLibraryManager", owned by the library.
    (void)TVOZMusicLibraryManager::Create(MusicLibrary.get());
    // Loads each source's state from the same settings object the library was created with.
    for (Integer I = 0; I < MusicLibrary->DataSourceCount(); ++I)
        MusicLibrary->DataSources(I)->LoadState(MusicLibrarySettings.get());
}

TOVIXMusicLibrary* TOVIXSEProviders::EmulatedMusicLibrary()
{
    // Still owned here; null before RegisterServices and after Unregister.
    return MusicLibrary.get();
}

void TOVIXSEProviders::RegisterProviders()
{
    auto* Main = NewScene<TOVIXSEMainFormScene>(u"OVIXMainForm");
    Main->Provider()->RegisterService(u"Minimize", TOVIXSESceneServiceActionMinimize::Create(Main));
    Main->Provider()->RegisterService(u"IsMinimizedToTray", TOVIXSESceneServiceAtTray::Create(Main));
    // Must precede the playlist below: it creates the "pmPlaylistMain" menu which FindComponent
    // looks up in the same scene.
    RegisterActions(Main);
    auto* Playlist = NewComponent<TVOZPlaylist>(Main, u"Playlist");
    // The cast is unchecked and relies on RegisterActions having made the menu as a TZOLPopupMenu.
    Playlist->SetPopupMenu(static_cast<TZOLPopupMenu*>(Main->FindComponent(u"pmPlaylistMain")));
    // Null when RegisterServices has not run; the tree and the table are created all the same,
    // without data.
    TJEBDataController* Library = MusicLibrary ? MusicLibrary->ActiveDataSource() : nullptr;
    NewComponent<TVOZMusicLibraryGroupingTree>(Main, u"MLGroupingTree")->SetDataController(Library);
    auto* Table = NewComponent<TVOZMusicLibraryTable>(Main, u"MLTable");
    Table->SetDataController(Library);
    // Groups by the first column. The count is tested because a table without data may have no
    // columns, and Items(0) would then have nothing to return.
    if (Table->Engine()->Columns()->Count() > 0) Table->Engine()->GroupBy(Table->Engine()->Columns()->Items(0), true);

    auto* DropWheel = NewScene<TVOZScene>(u"DropWheel");
    for (const char16_t* Name : {u"DropWheel_OK", u"DropWheel_RND", u"DropWheel_TOP", u"DropWheel_CUR",
                                 u"DropWheel_BTM", u"DropWheel_Cancel"})
        NewComponent<TOVIXDropWheelButton>(DropWheel, Name);
    auto* Tray = NewScene<TVOZScene>(u"TrayControl");
    // Two names, two objects of one class: skins may link either and get the same behaviour.
    Tray->Provider()->RegisterService(u"MinimizedToTray", TOVIXSETrayControlServiceRestore::Create(Tray));
    Tray->Provider()->RegisterService(u"RestoreFromTray", TOVIXSETrayControlServiceRestore::Create(Tray));
    Tray->Provider()->RegisterService(u"PinChildren", TOVIXSETrayControlServicePinChildren::Create(Tray));
    NewScene<TVOZScene>(u"QFI");

    // The context-menu preview registers its class when its unit is linked in.
    if (TClass Class = GetClass(u"TOVIXSEContextMenu"); Class && Class->InheritsFrom(ClassOf<TComponent>()))
        TClassOf<TComponent>(Class).Create(Application())->SetName(u"ContextMenu");
}

void TOVIXSEProviders::RegisterDemoData()
{
    (void)FileManager()->KnownFormats()->Register(u"Demo MP3", u"*.mp3;", 0);
    PlaylistCommonSettings()->SetOption(0, false);
    TOVIXPlaylistController* Controller = PlaylistController();
    // Makes "Playlist 1" to "Playlist 5" with ten items each, 50 in total.
    for (Integer I = 1; I <= 5; ++I)
        FillDemoPlaylist(Controller->NewPlaylist(u"Playlist " + IntToStr(I), true));
    // Puts the playing item of the active playlist into the queue. Both tests matter: there may be
    // no active playlist, or none of its items may be playing.
    if (TOVIXPlaylistStorage* Current = Controller->ActiveStorage())
        if (TOVIXPlaylistItem* Playing = Current->GetPlayingItem())
            Controller->Queue()->AddItem(Playing, false);
}

void TOVIXSEProviders::Unregister()
{
    // The library goes before the settings it was built on.
    MusicLibrary.reset();
    MusicLibrarySettings.reset();
    // The emulated services leave the core as well, so that a registration can follow again.
    SetPlayerState(0);
    // By now the player has been stopped with its emulator still hooked, so that listeners heard
    // of it and the visualization is gone. The tests below let this run after a registration that
    // was partial or did not happen.
    TOVIXCore* Core = TOVIXCore::GetInstance();
    if (PlayerEmulator) (void)Core->Dispatcher()->Unhook(PlayerEmulator.get());
    if (AlbumArts) (void)Core->UnregisterService(static_cast<IOVIXServiceAlbumArtImpl*>(AlbumArts.get()));
    if (Waveform)
        (void)Core->UnregisterExtension(IOVIXExtensionWaveformProvider::IID,
                                        static_cast<IOVIXExtensionWaveformProvider*>(Waveform.get()));
    if (TOVIXFileManager* Files = FileManagerOrNil()) Files->SetMusicLibrary(nullptr);
    // Released only after the core has been told to drop them; the other way round it would hold
    // pointers to objects that may be gone.
    PlayerEmulator = nullptr;
    AlbumArts = nullptr;
    Waveform = nullptr;
    // If there is no such component this deletes null, which does nothing.
    delete Application()->FindComponent(u"ContextMenu");
}

void TOVIXSEProviders::SetPlayerState(Byte AState)
{
    // Without an emulator the running lines and the visualization still follow the state, but
    // PlayerState goes on returning 0.
    if (PlayerEmulator) PlayerEmulator->SetState(AState);
    TVOZRunningLineController* Lines = RunningLineController();
    TVOZRunningLineAnimation* Animation = Lines->Animation();
    Animation->BeginUpdate();
    Animation->SetRunningCyclic(true);
    // Text runs to the left while playing or paused and stands still when stopped.
    Animation->SetRunningAnimation(AState != 0 ? TVOZRunningLineRunningAnimation::rraLeft
                                               : TVOZRunningLineRunningAnimation::rraNone);
    Animation->SetShowingAnimation(TVOZRunningLineShowingAnimation::rsaTop);
    Animation->EndUpdate();
    Lines->SetAlert({});
    // SetState returns early when the state is unchanged, so this call also serves a
    // "prvPlayingFileInfo" that has appeared since the last change.
    if (PlayerEmulator) PlayerEmulator->UpdatePlayingFileInfo();
    TOVIXSEVisualProvider* Visual = TOVIXSEVisualProvider::Instance();
    if (!Visual) return;
    // Only playing gives recorded frames. A pause shows silence but does not move the stream, so
    // playing again goes on with the next frame.
    Visual->SetSilent(AState != 2);
    if (AState != 0) {
        // Both are made if missing and otherwise kept: going from 0 to 2 creates them, from 2 to 1
        // and back leaves them alone, and going to 0 removes them.
        if (!VisualPlugin)
            VisualPlugin.reset(TOVIXSEVisualPlugin::Create(nullptr, UnicodeString(u"Preview")));
        if (!Visual->HasActiveVisualization())
            Visual->SetActiveVisualization(TOVIXEmbeddedVisualization::Create(VisualPlugin->Visualization()));
    } else {
        // Fetched before it is detached, as the provider no longer returns it afterwards.
        // Detaching comes before the deletion, so that the provider is not left with a dangling
        // pointer. With none active, deleting null does nothing.
        TOVIXEmbeddedVisualization* Active = Visual->ActiveVisualization();
        Visual->SetActiveVisualization(nullptr);
        // The visualization holds the plug-in's interface: it goes first.
        delete Active;
        VisualPlugin.reset();
    }
}

Byte TOVIXSEProviders::PlayerState()
{
    // Without an emulator the player counts as stopped.
    return PlayerEmulator ? PlayerEmulator->GetState() : 0;
}

void TOVIXSEProviders::ActionExecute(TObject* ASender)
{
    auto* Action = dynamic_cast<TComponent*>(ASender);
    if (!Action) return;
    // The tags come from RegisterAction; other values, among them the default 0, do nothing.
    switch (Action->Tag()) {
    case 1:
        SetPlayerState(0);
        break;
    case 2:
        SetPlayerState(2);
        break;
    case 3:
        // From playing (2) to paused (1); from paused or stopped to playing.
        SetPlayerState(PlayerState() == 2 ? 1 : 2);
        break;
    default:
        break;
    }
}

void TOVIXSEProviders::SliderFormatValue(TObject* ASender, UnicodeString& AText, float AValue)
{
    auto* Slider = dynamic_cast<TVOZProviderSlider*>(ASender);
    // AText stays untouched for a sender that is not a slider, and below for an unknown tag.
    if (!Slider) return;
    // Keeps the dot as decimal separator whatever the system's regional settings are.
    const TFormatSettings& Dot = InvariantFormatSettings();
    const bool Zero = VOZSameSingle(AValue, 0);
    switch (Slider->Tag()) {
    case 4099:
        // The letter replaces the sign: -0.25 gives "L +25.0 %", 0.5 gives "R +50.0 %" and the
        // middle "L = R".
        AText = Zero ? UnicodeString(u"L = R")
                     : UnicodeString(AValue < 0 ? u"L +" : u"R +") +
                           FormatFloat(u"0.0", std::fabs(AValue * 100), Dot) + u" %";
        break;
    case 4100:
    case 4101:
    case 4103:
    case 4104:
        // The fraction of a percent is cut off, not rounded: 0.257 gives "25.00 %". Zero shows as
        // switched off.
        AText = Zero ? UnicodeString(u"(switched off)")
                     : FormatFloat(u"0.00", std::trunc(AValue * 100), Dot) + u" %";
        break;
    case 4102:
    case 4106:
    case 4107:
    case 4108:
        // Shown as a factor, with no special text for zero: 1.25 gives "1.25 X", and prvEnhancer
        // at rest "0.00 X".
        AText = FormatFloat(u"0.00", AValue, Dot) + u" X";
        break;
    case 4105:
        // A negative value keeps its sign: -3.5 gives "-3.50 st".
        AText = FormatFloat(u"0.00", AValue, Dot) + u" st";
        break;
    default:
        break;
    }
}

void TOVIXSEProviders::GetBookmarks(TObject*, TVOZPlayerPositionMarkers* ABookmarks,
                                    TVOZPlayerPositionMarkers*)
{
    // Positions are in seconds and must lie within the 320 of the demo track. The second and third
    // are 6 seconds apart, so a skin also shows two markers close together. No chapters are added.
    ABookmarks->Add(33.0f, u"Bookmark 1");
    ABookmarks->Add(160.0f, u"Bookmark 2");
    ABookmarks->Add(166.0f, u"Bookmark 3");
    ABookmarks->Add(300.0f, u"Bookmark 4");
}
