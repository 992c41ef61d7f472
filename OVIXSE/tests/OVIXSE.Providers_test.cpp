/*
 * Runs the emulated player services and binding providers inside the skin engine and checks what a
 * skin would get from them. The fixture registers everything before a test and removes it
 * afterwards; the tests then find objects by name through the manager and query their pins for
 * typed services. Actions, scheduler of states and views are checked through their effects on
 * shared state, such as the player state, the running lines and the playlist controller. Because
 * the playlist controller outlives a single test, the demo data is measured against the counts
 * found before it was added.
 */
#include "OVIXSE.Providers.Emulators.h"
#include "OVIXSE.Providers.MusicLibrary.h"
#include "OVIXSE.Providers.h"

#include "VOZFormsTestSupport.h"

#include "VOZ.Bindings.h"
#include "VOZ.Controls.MusicLibrary.h"
#include "VOZ.Controls.Playlist.h"
#include "VOZ.Controls.RunningLine.h"
#include "VOZ.Manager.h"
#include "VOZ.Providers.Actions.Special.h"
#include "VOZ.Providers.Equalizer.h"
#include "VOZ.Providers.MusicLibrary.h"
#include "VOZ.Providers.PlayerState.h"
#include "VOZ.Providers.Scheduler.h"
#include "VOZ.Providers.Slider.h"
#include "VOZ.Providers.Time.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FileManager.h"
#include "OVIX.ML.Manager.h"
#include "OVIX.Playlists.Controller.h"
#include "OVIX.Playlists.Queue.h"

#include "ZOL.UI.Menus.Popup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdlib.h>

namespace {

// Gives each test a registered set of providers and a new, empty profile folder. The base fixture
// is set up first and torn down last, so the providers live entirely within its lifetime.
class OVIXSEProviders : public TSkinFormTest
{
protected:
    void SetUp() override
    {
        TSkinFormTest::SetUp();
        // The emulated music library reads its state from the profile.
        std::string Template = (std::filesystem::temp_directory_path() / "ovixse-providers-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer, and
        // Template holds the real folder name only after this call.
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        Profile = Template;
        // The profile path must be set before the services are registered, since the emulated
        // library reads its state from there.
        SetProfilePath(UTF8ToString(Profile.string()));
        TOVIXSEProviders::RegisterServices();
        TOVIXSEProviders::RegisterProviders();
    }
    void TearDown() override
    {
        // The player state is static and would carry over into the next test, so it is put back to
        // 0 while the providers are still registered.
        TOVIXSEProviders::SetPlayerState(0);
        TOVIXSEProviders::Unregister();
        // The configuration is released before its folder is deleted.
        FreeCoreConfig();
        std::error_code Error;
        // The overload with an error code reports a failed deletion without throwing, so the base
        // TearDown still runs.
        std::filesystem::remove_all(Profile, Error);
        TSkinFormTest::TearDown();
    }
    // Asks a provider for the pin AName in the form of the interface I. One name can answer for
    // several interfaces: PinChildren is queried below as a hint, a boolean and an accessibility
    // service. A missing pin is recorded as a failure with its name but does not stop the test
    // here.
    template <class I> static TInterfacePtr<I> Pin(IVOZBindingProvider* AProvider, const UnicodeString& AName)
    {
        TInterfacePtr<I> Service;
        EXPECT_TRUE(AProvider->QueryService(AName, I::IID, Service.ReleaseAndGetAddressOf()))
            << UTF8Encode(AName);
        return Service;
    }
    // Returns the plain component, so callers cast it to the class they expect; with static_cast
    // nothing checks that class at run time.
    static TComponent* Find(const UnicodeString& AName) { return VOZManager()->FindObject(AName); }

    // Filled in by SetUp once the folder exists and used by TearDown to delete it.
    std::filesystem::path Profile;
};

// Looks up a table of names, then counts what the main form owns, and finally checks the buttons
// of the drop wheel.
TEST_F(OVIXSEProviders, EveryNamedObjectIsFoundWithItsClass)
{
    const struct
    {
        const char16_t* Name;
        // Compared for the exact class, so an object of a derived class would fail: acPlayerStop
        // must be a TVOZFlashingAction, while acVisualPrev must be a plain TVOZAction.
        TClass Class;
    } Table[] = {
        {u"OVIXMainForm", ClassOf<TOVIXSEMainFormScene>()},
        {u"DropWheel", ClassOf<TVOZScene>()},
        {u"TrayControl", ClassOf<TVOZScene>()},
        {u"QFI", ClassOf<TVOZScene>()},
        {u"acFormsTogglePlaylistVisibility", ClassOf<TVOZAction>()},
        {u"acMainAbout", ClassOf<TVOZAboutAction>()},
        {u"acPlayableFileSetMark3", ClassOf<TVOZAction>()},
        {u"acPlayerSeekBackward", ClassOf<TVOZSeekBackwardAction>()},
        {u"acPlayerSeekForward", ClassOf<TVOZSeekForwardAction>()},
        {u"acPlayerStop", ClassOf<TVOZFlashingAction>()},
        {u"acPlayerStopAtEnd", ClassOf<TVOZPlaybackModeAction>()},
        {u"acPlayerPauseOnNextTrack", ClassOf<TVOZPlaybackModeAction>()},
        {u"acVisualPrev", ClassOf<TVOZAction>()},
        {u"acPlayerRadioCapture", ClassOf<TVOZRadioCapAction>()},
        {u"acPlayerRadioCaptureSingleTrack", ClassOf<TVOZRadioCapAction>()},
        {u"acEqualizerSwitch", ClassOf<TVOZAction>()},
        {u"pmAdd", ClassOf<TZOLPopupMenu>()},
        {u"pmTray", ClassOf<TZOLPopupMenu>()},
        {u"pmUtilities", ClassOf<TZOLPopupMenu>()},
        {u"DSPPluginInfo", ClassOf<TOVIXSEDSPPluginInfoProvider>()},
        {u"prvBookmarks", ClassOf<TOVIXSEBookmarkMenuProvider>()},
        {u"prvEqualizer", ClassOf<TVOZProviderEqualizer>()},
        {u"prvPlaybackQueue", ClassOf<TOVIXSEPlaybackQueueProvider>()},
        {u"prvVisual", ClassOf<TOVIXSEVisualProvider>()},
        {u"prvQFI", ClassOf<TOVIXSEQuickFileInfoProvider>()},
        {u"prvTempo", ClassOf<TVOZProviderSlider>()},
        {u"prvBalance", ClassOf<TVOZProviderSlider>()},
        {u"prvPlayerState", ClassOf<TVOZProviderPlayerState>()},
        {u"prvVolume", ClassOf<TVOZProviderVolume>()},
        {u"prvSystemTime", ClassOf<TVOZProviderSystemTime>()},
        {u"prvScheduler", ClassOf<TVOZProviderScheduler>()},
        {u"Playlist", ClassOf<TVOZPlaylist>()},
        {u"MLGroupingTree", ClassOf<TVOZMusicLibraryGroupingTree>()},
        {u"MLTable", ClassOf<TVOZMusicLibraryTable>()},
    };
    for (const auto& Row : Table) {
        TComponent* Found = Find(Row.Name);
        // Stops at the first missing name, because the next line dereferences the pointer.
        ASSERT_NE(Found, nullptr) << UTF8Encode(Row.Name);
        EXPECT_EQ(Found->ClassType(), Row.Class) << UTF8Encode(Row.Name);
    }

    TComponent* Main = Find(u"OVIXMainForm");
    Integer Actions = 0, Checked = 0, Menus = 0;
    for (Integer I = 0; I < Main->ComponentCount(); ++I) {
        TComponent* C = Main->Components(I);
        // Unlike the table above, dynamic_cast also accepts classes derived from TVOZAction, so
        // special actions are included in the count.
        if (auto* Action = dynamic_cast<TVOZAction*>(C)) {
            ++Actions;
            if (Action->Checked()) ++Checked;
            // Each action needs a handler, otherwise a skin could show a button that does nothing.
            EXPECT_TRUE(Action->OnExecute()) << UTF8Encode(C->Name());
        }
        if (dynamic_cast<TZOLPopupMenu*>(C)) ++Menus;
    }
    // The totals are exact, so adding or removing an action, a checked state or a menu on the main
    // form means updating these numbers.
    EXPECT_EQ(Actions, 135 + 7);
    EXPECT_EQ(Checked, 7);
    EXPECT_EQ(Menus, 28);
    EXPECT_EQ(Find(u"acPlayerStop")->Tag(), 1);
    EXPECT_EQ(Find(u"acPlayerPlay")->Tag(), 2);
    // Pause and play/pause carry the same tag, 3, while acHelp below has none and stays at 0.
    EXPECT_EQ(Find(u"acPlayerPause")->Tag(), 3);
    EXPECT_EQ(Find(u"acPlayerPlayPause")->Tag(), 3);
    EXPECT_EQ(Find(u"acHelp")->Tag(), 0);
    auto* DropWheel = Find(u"DropWheel");
    for (const char16_t* Name : {u"DropWheel_OK", u"DropWheel_RND", u"DropWheel_TOP", u"DropWheel_CUR",
                                 u"DropWheel_BTM", u"DropWheel_Cancel"}) {
        // The buttons are looked up within the drop wheel scene, not through the manager. The cast
        // gives null both for a missing button and for one of another class.
        auto* Button = dynamic_cast<TOVIXDropWheelButton*>(DropWheel->FindComponent(Name));
        ASSERT_NE(Button, nullptr) << UTF8Encode(Name);
        EXPECT_TRUE(Button->IsShared()) << "provided by the player";
        // A reset leaves it without bindings.
        (void)Button->Bindings()->AddLink(u"prvPlayerState", u"State", u"Action");
        // The link added just before makes the zero below meaningful: without it the count could
        // be zero even if the reset did nothing.
        Button->SetDefaults();
        EXPECT_EQ(Button->Bindings()->LinkCount(), 0);
    }
    EXPECT_EQ(static_cast<TVOZPlaylist*>(Find(u"Playlist"))->PopupMenu(), Find(u"pmPlaylistMain"));
    // The main scene is the engine's main form, so its components are found by name.
    EXPECT_EQ(VOZManager()->MainForm(), Main);
}

// Sets each slider, reads the value back and compares the text offered by its Progress pin. The
// written values for speed and pitch lie inside the limits checked at the end.
TEST_F(OVIXSEProviders, SlidersKeepTheirValuesAndFormatThem)
{
    const struct
    {
        const char16_t* Name;
        float Value;
        // Balance shows the side as a letter and the size without its sign, so -0.25 becomes "L
        // +25.0 %". Echo is cut to a whole percentage before formatting, so 0.333 gives "33.00 %"
        // and not "33.30 %". Zero has a text of its own for both.
        const char16_t* Text;
    } Table[] = {
        {u"prvBalance", -0.25f, u"L +25.0 %"}, {u"prvBalance", 0.5f, u"R +50.0 %"},
        {u"prvBalance", 0, u"L = R"},          {u"prvEcho", 0.333f, u"33.00 %"},
        {u"prvEcho", 0, u"(switched off)"},    {u"prvReverb", 1.0f, u"100.00 %"},
        {u"prvSpeed", 1.5f, u"1.50 X"},        {u"prvEnhancer", 0.25f, u"0.25 X"},
        {u"prvPitch", -2.0f, u"-2.00 st"},     {u"prvTempo", 0.8f, u"0.80 X"},
    };
    for (const auto& Row : Table) {
        auto* Slider = static_cast<TVOZProviderSlider*>(Find(Row.Name));
        EXPECT_EQ(Slider->PropertyID(), 0u);
        Slider->SetPositionValue(Row.Value);
        // Compared as floats with a small tolerance, since values such as 0.333 and 0.8 have no
        // exact binary form.
        EXPECT_FLOAT_EQ(Slider->Position(), Row.Value);
        EXPECT_EQ(Pin<IVOZBindingServiceDataText>(Slider, u"Progress")->GetText(), Row.Text)
            << UTF8Encode(Row.Name);
    }
    auto* Speed = static_cast<TVOZProviderSlider*>(Find(u"prvSpeed"));
    EXPECT_EQ(Speed->Tag(), 4106);
    // The speed range is not symmetrical around its default: 1.0 lies between 0.5 and 3.0.
    EXPECT_FLOAT_EQ(Speed->PositionMin(), 0.5f);
    EXPECT_FLOAT_EQ(Speed->PositionMax(), 3.0f);
    EXPECT_FLOAT_EQ(Speed->PositionDefault(), 1.0f);
    EXPECT_FLOAT_EQ(Speed->PositionSmallChange(), 0.01f);
    // Pitch is signed, which is why the table can use -2.0 for it.
    EXPECT_FLOAT_EQ(static_cast<TVOZProviderSlider*>(Find(u"prvPitch"))->PositionMin(), -10.0f);
}

TEST_F(OVIXSEProviders, PlayerStateHasFourBookmarksOnATrackOf320Seconds)
{
    auto* State = static_cast<TVOZProviderPlayerState*>(Find(u"prvPlayerState"));
    EXPECT_FLOAT_EQ(State->PositionMax(), 320.0f);
    TVOZPlayerPositionMarkers* Marks = State->Bookmarks();
    // The count is asserted first so that the loop reads only markers that exist.
    ASSERT_EQ(Marks->Count(), 4);
    // The positions are in ascending order and all lie below the track length of 320.
    const Integer Seconds[] = {33, 160, 166, 300};
    for (Integer I = 0; I < 4; ++I) {
        EXPECT_EQ(Marks->Position(I), Seconds[I]);
        // Names count from 1 while the index counts from 0, so the marker at 33 seconds is
        // "Bookmark 1".
        EXPECT_EQ(Marks->Name(I), u"Bookmark " + IntToStr(I + 1));
    }
}

// Follows the state number through the actions: 0 is stopped, 2 is playing and 1 is paused. The
// sequence is 0, then 2 and 1 by play/pause, 2 again by play, and 0 by stop.
TEST_F(OVIXSEProviders, PlayPauseTwicePlaysThenPausesAndStopStops)
{
    auto* PlayPause = static_cast<TVOZAction*>(Find(u"acPlayerPlayPause"));
    EXPECT_EQ(TOVIXSEProviders::PlayerState(), 0);
    EXPECT_TRUE(PlayPause->Execute());
    EXPECT_EQ(TOVIXSEProviders::PlayerState(), 2);
    EXPECT_TRUE(PlayPause->Execute());
    EXPECT_EQ(TOVIXSEProviders::PlayerState(), 1);
    // Play starts from the paused state here, so it must resume and not only work from stopped.
    EXPECT_TRUE(static_cast<TVOZAction*>(Find(u"acPlayerPlay"))->Execute());
    EXPECT_EQ(TOVIXSEProviders::PlayerState(), 2);
    // Playing, the preview's visualization runs and the running lines run leftwards.
    EXPECT_EQ(RunningLineController()->Animation()->RunningAnimation(),
              TVOZRunningLineRunningAnimation::rraLeft);
    EXPECT_EQ(RunningLineController()->Animation()->ShowingAnimation(),
              TVOZRunningLineShowingAnimation::rsaTop);
    // The same provider is asked again after the stop, which shows that it follows the state and
    // does not keep an old answer.
    auto* Visual = static_cast<TOVIXSEVisualProvider*>(Find(u"prvVisual"));
    EXPECT_TRUE(Visual->HasActiveVisualization());
    EXPECT_TRUE(static_cast<TVOZAction*>(Find(u"acPlayerStop"))->Execute());
    EXPECT_EQ(TOVIXSEProviders::PlayerState(), 0);
    EXPECT_FALSE(Visual->HasActiveVisualization());
    EXPECT_EQ(RunningLineController()->Animation()->RunningAnimation(),
              TVOZRunningLineRunningAnimation::rraNone);
    // Other actions change nothing.
    (void)static_cast<TVOZAction*>(Find(u"acPlaylistNew"))->Execute();
    EXPECT_EQ(TOVIXSEProviders::PlayerState(), 0);
}

// Goes through pins of the main form, the tray scene and several providers, checking the value,
// hint, menu or enabled state that each one reports.
TEST_F(OVIXSEProviders, ScenePinsAnswerForThePlayer)
{
    auto* Main = static_cast<TVOZScene*>(Find(u"OVIXMainForm"));
    auto Minimize = Pin<IVOZBindingServiceMenu>(Main, u"Minimize");
    EXPECT_TRUE(Minimize->HasMenu(TMouseButton::mbRight));
    EXPECT_FALSE(Minimize->HasMenu(TMouseButton::mbLeft));
    // Starts as false so that only Popup can make it true.
    bool Handled = false;
    Minimize->Popup(TMouseButton::mbRight, {}, {}, nullptr, Handled);
    EXPECT_TRUE(Handled);
    // This is the same pin name that answered as a menu above, now read as a boolean.
    EXPECT_FALSE(Pin<IVOZBindingServiceDataBoolean>(Main, u"Minimize")->GetValue());
    EXPECT_FALSE(Pin<IVOZBindingServiceDataBoolean>(Main, u"IsMinimizedToTray")->GetValue());

    auto* Tray = static_cast<TVOZScene*>(Find(u"TrayControl"));
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(Tray, u"RestoreFromTray")->GetHint(), u"Restore from tray");
    EXPECT_TRUE(Pin<IVOZBindingServiceAction>(Tray, u"MinimizedToTray")->Execute());
    // The hint contains the current value, so its "True" has to agree with the boolean read on the
    // next line.
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(Tray, u"PinChildren")->GetHint(), u"FloatPart fixed: True");
    EXPECT_TRUE(Pin<IVOZBindingServiceDataBoolean>(Tray, u"PinChildren")->GetValue());
    // The value is true but the pin is disabled, because no form has the tray scene as its master
    // yet.
    EXPECT_FALSE(Pin<IVOZBindingServiceAccessibility>(Tray, u"PinChildren")->GetEnabled());
    TTestSkinForm* Child = NewForm();
    // Attaching one child form is enough to enable the pin, which shows that the state is worked
    // out from the attached forms.
    Child->SetMasterForm(Tray);
    EXPECT_TRUE(Pin<IVOZBindingServiceAccessibility>(Tray, u"PinChildren")->GetEnabled());
    // Detaches the child again so that the tray scene is left as it was found.
    Child->SetMasterForm(nullptr);

    auto* Info = static_cast<TVOZCustomProvider*>(Find(u"DSPPluginInfo"));
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(Info, u"Info")->GetText(), u"No Plugin");
    EXPECT_FALSE(Pin<IVOZBindingServiceAccessibility>(Info, u"Action")->GetEnabled());
    // The quick file info holds no file here: only closing is enabled, each hinted with its name.
    auto* QuickInfo = static_cast<TVOZCustomProvider*>(Find(u"prvQFI"));
    EXPECT_TRUE(Pin<IVOZBindingServiceAccessibility>(QuickInfo, u"ActionClose")->GetEnabled());
    for (const char16_t* Name : {u"ActionCopyFile", u"ActionCopyInfo", u"ActionEditInfo", u"FileName"}) {
        EXPECT_FALSE(Pin<IVOZBindingServiceAccessibility>(QuickInfo, Name)->GetEnabled()) << UTF8Encode(Name);
        // A disabled action must also refuse to run, so Execute returns false here. FileName is
        // included although it mainly supplies text.
        EXPECT_FALSE(Pin<IVOZBindingServiceAction>(QuickInfo, Name)->Execute());
    }
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(QuickInfo, u"ActionCopyInfo")->GetHint(), u"ActionCopyInfo");
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(QuickInfo, u"FileName")->GetText(), u"");
    auto* Bookmarks = static_cast<TVOZCustomProvider*>(Find(u"prvBookmarks"));
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(Bookmarks, u"ContextMenu")->GetHint(), u"Bookmarks");
    EXPECT_TRUE(Pin<IVOZBindingServiceMenu>(Bookmarks, u"ContextMenu")->HasMenu(TMouseButton::mbLeft));
}

// Sends the state message straight through the core's dispatcher, without running a player action,
// so only the queue provider's reaction is tested. The first message, with 0, sets a known
// starting point; the second, with 1, must enable the queue.
TEST_F(OVIXSEProviders, PlaybackQueueFollowsThePlayerState)
{
    auto* Queue = static_cast<TOVIXSEPlaybackQueueProvider*>(Find(u"prvPlaybackQueue"));
    IOVIXServiceMessageDispatcher* Dispatcher = TOVIXCore::GetInstance()->Dispatcher();
    (void)Dispatcher->Send(OVIXE_PLAYBACK_STATE_CHANGED, 0, nullptr);
    EXPECT_FALSE(Queue->Enabled());
    (void)Dispatcher->Send(OVIXE_PLAYBACK_STATE_CHANGED, 1, nullptr);
    EXPECT_TRUE(Queue->Enabled());
}

// The playlist controller is the program's, so the demo data is checked once.
TEST_F(OVIXSEProviders, TheEmulatedMusicLibraryFeedsTheLibraryProvider)
{
    TOVIXMusicLibrary* Library = TOVIXSEProviders::EmulatedMusicLibrary();
    ASSERT_NE(Library, nullptr);
    // A missing object and one of another class both end as null and stop the test at the next
    // line.
    auto* Provider = dynamic_cast<TVOZMusicLibraryManager*>(Find(u"prvMusicLibraryManager"));
    ASSERT_NE(Provider, nullptr);
    EXPECT_EQ(Provider->Library(), Library);
    ASSERT_EQ(Library->DataSourceCount(), 1);
    EXPECT_TRUE(Library->ActiveDataSource()->StateLoaded());
    // The preview's library views show it; the table is grouped by its first column.
    auto* Tree = static_cast<TVOZMusicLibraryGroupingTree*>(Find(u"MLGroupingTree"));
    auto* Table = static_cast<TVOZMusicLibraryTable*>(Find(u"MLTable"));
    // Both views must hold the very same controller as the library, not an equal one, so that the
    // tree and the table show the same data.
    EXPECT_EQ(Tree->View()->DataController(), Library->ActiveDataSource());
    EXPECT_EQ(Table->View()->DataController(), Library->ActiveDataSource());
    // Guards the read of the first column two lines below.
    ASSERT_GT(Table->Engine()->Columns()->Count(), 0);
    ASSERT_EQ(Table->Engine()->Columns()->GetGroupByList()->Count(), 1);
    EXPECT_EQ(Table->Engine()->Columns()->GetGroupByList()->Items(0), Table->Engine()->Columns()->Items(0));
    EXPECT_NE(dynamic_cast<TOVIXSEMLDataStorage*>(Library->ActiveDataSource()->Storage()), nullptr);
}

TEST_F(OVIXSEProviders, DemoPlaylistsHaveTenEntriesWithTheThirdPlaying)
{
    // The file manager is needed for the format check near the end, so it is initialized before
    // the demo data is added and finalized last.
    TOVIXFileManager::Initialize();
    TOVIXPlaylistController* Controller = PlaylistController();
    // Playlists and queue entries may already exist, so everything below is counted from these two
    // values. If two playlists were there, the new ones have the indexes 2 to 6 and the names
    // "Playlist 1" to "Playlist 5".
    const Integer Before = Controller->GetCount();
    const Integer QueuedBefore = Controller->Queue()->GetCount();
    TOVIXSEProviders::RegisterDemoData();
    ASSERT_EQ(Controller->GetCount(), Before + 5);
    for (Integer I = Before; I < Controller->GetCount(); ++I) {
        TOVIXPlaylistStorage* Storage = Controller->GetStorage(I);
        EXPECT_EQ(Storage->Name(), u"Playlist " + IntToStr(I - Before + 1));
        EXPECT_EQ(Storage->GetCount(), 10);
        // Index 2 is the third entry, and it is the playing one in every new playlist.
        EXPECT_EQ(Storage->GetPlayingItem(), Storage->GetItem(2));
        for (Integer J = 0; J < Storage->GetCount(); ++J) {
            // Only the fourth entry is marked as not found.
            EXPECT_EQ(Storage->GetItem(J)->HasFlag(TOVIXPlaylistItem::FlagNotFound), J == 3);
            // The second entry has a rating of 5.0, the fourth 0.0, and the other eight 2.5. The
            // flag passed to MakeRatingEx is true only for those eight, and it is part of the byte
            // that is compared.
            const Byte Rating = J == 1 ? MakeRatingEx(5.0, false) : J == 3 ? MakeRatingEx(0.0, false)
                                                                           : MakeRatingEx(2.5, true);
            EXPECT_EQ(Storage->GetItem(J)->GetRating(), Rating) << J;
        }
    }
    // The last of the five playlists is the active one.
    EXPECT_EQ(Controller->ActiveStorage()->Name(), u"Playlist 5");
    EXPECT_TRUE(FileManager()->KnownFormats()->IsSupported(u"/Music/Demo.mp3"));
    ASSERT_EQ(Controller->Queue()->GetCount(), QueuedBefore + 1);
    // The new queue entry is added at the end, so its index equals the old count. It is the
    // playing item of the active playlist, which is the third entry of "Playlist 5".
    EXPECT_EQ(Controller->Queue()->GetItem(QueuedBefore), Controller->ActiveStorage()->GetPlayingItem());
    TOVIXFileManager::Finalize();
}

} // namespace
