/*
 * Drives the player state provider and the seek actions through the core's message dispatcher,
 * with a hook that plays the part of the player. TPlayerCore answers property reads from plain
 * fields and logs seeks and chapter names, while the provider's own notifications land in a
 * TPinLog client. A test sets the hook's fields, calls Make, sends core messages and then compares
 * pins, log and hook. The hook is installed before Make, so the provider's first reads already
 * find a player.
 */
#include "VOZ.Providers.PlayerState.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.Collections.h"

#include "TestWindows.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr Integer SeekCommand = 20;

// The player: position, duration, buffering and selection; a seek command moves the position.
class TPlayerCore : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TPlayerCore, TInterfacedObject)
public:
    // AParam1 tells a read (0) from a write. A written position is logged in Seeks and leaves
    // Position alone, so later reads still give the value the test has set. Chapter names are
    // logged without touching AResult.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override
    {
        auto Answer = [&](float AValue) {
            if (AParam1 == 0) *static_cast<float*>(AParam2) = AValue;
            else if (AMessage == OVIXP_POSITION) Seeks.push_back(*static_cast<float*>(AParam2));
            AResult = S_OK;
        };
        switch (AMessage) {
        case OVIXP_POSITION:
            Answer(Position);
            break;
        case OVIXP_DURATION:
            Answer(Duration);
            break;
        case OVIXP_BUFFERING:
            Answer(Buffering);
            break;
        case OVIXP_SELECTION:
            static_cast<float*>(AParam2)[0] = Selection[0];
            static_cast<float*>(AParam2)[1] = Selection[1];
            AResult = S_OK;
            break;
        // Just command 20 is available; for another command the caller's AResult stays as it was.
        case OVIXM_COMMAND_AVAILABLE:
            if (AParam1 == SeekCommand) AResult = S_OK;
            break;
        case SeekCommand:
            // Position moves before the message goes out, so a listener that reads it back gets
            // the new value, for example 70.4 after 65.4.
            Position += 5;
            (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_POSITION, &Position);
            AResult = S_OK;
            break;
        default:
            // This id is handed out at run time, so it can't be a case label.
            if (AMessage == ChapterMessage) Chapters.push_back(*static_cast<UnicodeString*>(AParam2));
            break;
        }
    }
    float Position = 65.4f;
    float Duration = 200;
    float Buffering = 0;
    float Selection[2] = {-1, -1};
    std::vector<float> Seeks;
    // Registered by name: the string has to match the one the chapter names are sent under, or
    // Chapters stays empty.
    Integer ChapterMessage = TOVIXCore::GetInstance()->Dispatcher()->Register(u"prvPlayingFileInfo.UpdateChapter");
    std::vector<UnicodeString> Chapters;
};

class TMarkerSource : public TObject
{
    RTL_CLASS_INLINE(TMarkerSource, TObject)
public:
    // One call fills both lists. 100.7 falls in second 100, so merged with the bookmark at 50 the
    // order is Intro, Mark, Main.
    void Fill(TObject*, TVOZPlayerPositionMarkers* ABookmarks, TVOZPlayerPositionMarkers* AChapters)
    {
        AChapters->Add(0, u"Intro");
        AChapters->Add(100.7f, u"Main");
        ABookmarks->Add(50, u"<b>Mark</b>");
    }
};

class PlayerState : public TWindowTest
{
protected:
    // Stops short of making the provider, so that a test can first change the hook's fields, such
    // as a zero Duration, and then call Make.
    void SetUp() override
    {
        TWindowTest::SetUp();
        Core = TInterfacePtr<TPlayerCore>(TPlayerCore::Create());
        ASSERT_EQ(TOVIXCore::GetInstance()->Dispatcher()->Hook(Core.get()), S_OK);
    }
    // Provider is null in a test that does not call Make, hence the check. The client is
    // unregistered while the provider still exists, and the hook is removed after the provider is
    // gone.
    void TearDown() override
    {
        if (Provider) Provider->UnregisterClient(Client.get());
        Provider.reset();
        (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(Core.get());
        TWindowTest::TearDown();
    }
    void Make()
    {
        Provider.reset(TVOZProviderPlayerState::Create(nullptr));
        Provider->RegisterClient(Client.get());
    }
    // A failed query is reported with the pin's name but does not stop the test. The returned
    // pointer holds the service until the caller's expression ends, which lets Seconds chain
    // GetValue onto it.
    template <class I> TInterfacePtr<I> Pin(const UnicodeString& AName)
    {
        TInterfacePtr<I> Service;
        EXPECT_TRUE(Provider->QueryService(AName, I::IID, Service.ReleaseAndGetAddressOf())) << UTF8Encode(AName);
        return Service;
    }
    Integer Seconds(const UnicodeString& AName) { return Pin<IVOZBindingServiceDataInteger>(AName)->GetValue(); }

    TInterfacePtr<TPlayerCore> Core;
    std::unique_ptr<TVOZProviderPlayerState> Provider;
    TInterfacePtr<TPinLog> Client{TPinLog::Create()};
};

} // namespace

TEST(VOZPlayerPositionMarkers, SortedBySecondNewOnesBeforeTheirPeers)
{
    TVOZPlayerPositionMarkers Markers;
    Markers.Add(30.9f, u"B");
    Markers.Add(10, u"A");
    Markers.Add(30.2f, u"C");
    EXPECT_EQ(Markers.Name(0), u"A");
    EXPECT_EQ(Markers.Name(1), u"C");
    EXPECT_EQ(Markers.Name(2), u"B");
    EXPECT_EQ(Markers.Position(1), 30);
    EXPECT_EQ(Markers.Position(5), 0);
    EXPECT_EQ(Markers.IndexAt(9.9f), -1);
    EXPECT_EQ(Markers.IndexAt(30), 2);
}

TEST_F(PlayerState, PositionRemainingAndCountdown)
{
    Make();
    EXPECT_EQ(Seconds(u"TrackPosition"), 65);
    // The remaining time is negative: 65 of 200 s leaves 135, shown as -2:15 in the hint.
    EXPECT_EQ(Seconds(u"TrackPositionRemaining"), -135);
    EXPECT_EQ(Seconds(u"TrackDuration"), 200);
    EXPECT_EQ(Provider->GetHint(), u"1:05 (-2:15) / 3:20");
    EXPECT_TRUE(Core->Seeks.empty()) << "what was read is not written back";

    // Executing the pin turns the countdown on, and the two pins trade their values.
    EXPECT_TRUE(Pin<IVOZBindingServiceAction>(u"TrackPosition")->Execute());
    EXPECT_TRUE(Provider->CountdownTime());
    EXPECT_EQ(Seconds(u"TrackPosition"), -135);
    EXPECT_EQ(Seconds(u"TrackPositionRemaining"), 65);

    // The argument is a percentage: 50 of a 200 s track is a seek to 100 s, counted from the start
    // even during countdown.
    Provider->SetPosition(50); // a seek by the slider
    EXPECT_EQ(Core->Seeks, std::vector<float>{100});
}

TEST_F(PlayerState, RefreshesReportOnlyWhatChanged)
{
    Make();
    Client->Pins.clear();
    // The step from 65.4 to 65.405 is too small to report, while buffering goes from 0 to 2.5, so
    // a single pin is notified.
    Core->Position = 65.405f;
    Core->Buffering = 2.5f;
    (void)SendCoreMessage(OVIXE_POSITION_TICK, 0, nullptr);
    EXPECT_EQ(Client->Pins, std::vector<UnicodeString>{u"TrackBuffering"});
    EXPECT_EQ(Seconds(u"TrackBuffering"), 2) << "halves round to even";

    Core->Position = 66.5f;
    (void)SendCoreMessage(OVIXE_POSITION_TICK, 0, nullptr);
    // Both counts run on from the clear above: position has its first report, and unchanged
    // buffering gets no second one.
    EXPECT_EQ(Client->Count(u"TrackPosition"), 1u);
    EXPECT_EQ(Client->Count(u"TrackBuffering"), 1u);
}

TEST_F(PlayerState, AStreamWithoutDurationDisablesTheSlider)
{
    Core->Duration = 0;
    Core->Position = 12;
    Make();
    EXPECT_FALSE(Provider->GetEnabled());
    // Without a duration there is no percentage, so the slider stays at 0 while the TrackPosition
    // pin still follows the seconds.
    EXPECT_EQ(Provider->Position(), 0.0f);
    Client->Pins.clear();
    Core->Position = 13;
    (void)SendCoreMessage(OVIXE_POSITION_TICK, 0, nullptr);
    EXPECT_EQ(Client->Count(u"TrackPosition"), 1u);
    EXPECT_EQ(Seconds(u"TrackPosition"), 13);
    float Start, Finish;
    EXPECT_FALSE(Pin<IVOZBindingServiceDataRange>(u"TrackSelection")->GetRange(Start, Finish));
}

TEST_F(PlayerState, TrackStartSelectionAndMarkers)
{
    Core->Duration = 320;
    // 64 and 96 of 320 s make the range 20 to 30 percent.
    Core->Selection[0] = 64;
    Core->Selection[1] = 96;
    Make();
    float Start = 0, Finish = 0;
    ASSERT_TRUE(Pin<IVOZBindingServiceDataRange>(u"TrackSelection")->GetRange(Start, Finish));
    EXPECT_FLOAT_EQ(Start, 20);
    EXPECT_FLOAT_EQ(Finish, 30);

    // The message carries the new pair itself; the hook still holds 64 and 96. A finish before the
    // start counts as no selection.
    float Backwards[2] = {96, 64};
    (void)SendCoreMessage(OVIXE_PROPERTY_CHANGED, OVIXP_SELECTION, Backwards);
    EXPECT_FALSE(Pin<IVOZBindingServiceDataRange>(u"TrackSelection")->GetRange(Start, Finish));

    TMarkerSource Source;
    Provider->OnGetBookmarks = TVOZProviderPlayerGetBookmarksEvent(&Source, &TMarkerSource::Fill);
    // A track start resets the position to 0 although the player already reports 0.7, and the
    // chapter at 0 is announced at once.
    Core->Position = 0.7f;
    Client->Pins.clear();
    (void)SendCoreMessage(OVIXE_TRACK_STARTED, 0, nullptr);
    EXPECT_EQ(Provider->TrackPosition(), 0.0f);
    EXPECT_EQ(Client->Count(u"OnTrackStarted"), 1u);
    EXPECT_EQ(Core->Chapters, std::vector<UnicodeString>{u"Intro"});

    const std::unique_ptr<TZOLFloatList> Markers(TZOLFloatList::Create());
    auto Selection = Pin<IVOZBindingServiceDataMarkers>(u"TrackSelection");
    ASSERT_TRUE(Selection->GetMarkers(Markers.get()));
    ASSERT_EQ(Markers->Count(), 3);
    // Markers come as percentages of the duration: 50 of 320 s is 15.625. Index 1 is the bookmark,
    // between the chapters at 0 and 100.
    EXPECT_FLOAT_EQ(Markers->Items(1), 50 * 100.0f / 320);
    UnicodeString Text;
    ASSERT_TRUE(Selection->GetMarkerText(Text, 1));
    EXPECT_EQ(Text, Provider->GetFormattedValue(50) + u"\r\n<b>Mark</b>");
    EXPECT_FALSE(Selection->GetMarkerText(Text, 3));

    // 31.25 percent of 320 s is 100 s, which reaches Main because its 100.7 is kept as second 100.
    // The next seek, to 101 s, stays inside Main.
    Provider->SetPosition(100 * 100.0f / 320);
    EXPECT_EQ(Core->Chapters, (std::vector<UnicodeString>{u"Intro", u"Main"}));
    Provider->SetPosition(100 * 101.0f / 320);
    EXPECT_EQ(Core->Chapters.size(), 2u) << "told once per chapter";
    // Source lives on this test's stack and is gone before TearDown destroys the provider, so the
    // handler must be cleared here. The finished track then sends an empty chapter name.
    Provider->OnGetBookmarks = {};
    (void)SendCoreMessage(OVIXE_TRACK_FINISHED, 0, nullptr);
    EXPECT_EQ(Core->Chapters, (std::vector<UnicodeString>{u"Intro", u"Main", u""}));
    EXPECT_EQ(Client->Count(u"OnTrackFinished"), 1u);
}

TEST_F(PlayerState, TheStatePinMapsThePlaybackState)
{
    Make();
    (void)SendCoreMessage(OVIXE_PLAYBACK_STATE_CHANGED, Integer(TXEVPlaybackState::opsPlay), nullptr);
    EXPECT_EQ(Seconds(u"State"), 1);
    (void)SendCoreMessage(OVIXE_PLAYBACK_STATE_CHANGED, Integer(TXEVPlaybackState::opsPause), nullptr);
    EXPECT_EQ(Seconds(u"State"), 2);
    (void)SendCoreMessage(OVIXE_PLAYBACK_STATE_CHANGED, 9, nullptr);
    EXPECT_EQ(Seconds(u"State"), 2) << "an unknown state is ignored";
}

// Works without Make, since the actions talk to the core directly. Each Execute starts the hold
// time afresh: state 1 outlasts 200 ms four times over, and drops to 0 by 300 ms after the last
// call.
TEST_F(PlayerState, SeekingKeepsItsStateWhileRepeated)
{
    std::unique_ptr<TVOZSeekForwardAction> Seek(TVOZSeekForwardAction::Create(nullptr));
    Seek->SetCommandID(SeekCommand);
    for (int I = 0; I < 4; ++I) {
        EXPECT_TRUE(Seek->Execute());
        EXPECT_EQ(Seek->StateIndex(), 1);
        Wait(200);
        EXPECT_EQ(Seek->StateIndex(), 1) << I;
    }
    Wait(100);
    EXPECT_EQ(Seek->StateIndex(), 0);

    // A playback state change ends the hold at once, with no waiting.
    EXPECT_TRUE(Seek->Execute());
    (void)SendCoreMessage(OVIXE_PLAYBACK_STATE_CHANGED, 0, nullptr);
    EXPECT_EQ(Seek->StateIndex(), 0);

    std::unique_ptr<TVOZSeekBackwardAction> Back(TVOZSeekBackwardAction::Create(nullptr));
    Back->SetContinuous(true);
    static_cast<IVOZSchemaDefaults*>(Back.get())->ResetToDefaults();
    EXPECT_FALSE(Back->Continuous());
}
