/*
 * Checks how file info, chapters, lyrics and waveform data reach the bound pins, the running line
 * and the core, and how the playlist provider follows the focused entry. The PlayingFileInfo
 * fixture hooks a small player into the dispatcher, loads a made-up file and sends messages to it.
 * The Waveform fixture runs real calculations on a worker thread, so its tests must keep serving
 * the main thread's queue and move a virtual clock by hand. In both fixtures a TPinLog client
 * records the notifications, and it is unregistered before the provider is deleted.
 */
#include "VOZ.Providers.PlayingFileInfo.h"

#include "VOZ.Controls.RunningLine.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.Services.Lyrics.h"
#include "OVIX.Playlists.Storage.h"
#include "QUD.FileInfo.h"
#include "QUD.SubTitles.h"

#include "VOZProviderTestSupport.h"

#include "ZOL.Threading.h"

#include "TestWindows.h"
#include "UI.Timers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The player's position and the file info messages.
class TPlayer final : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TPlayer, TInterfacedObject)
public:
    // Only the low word of AParam1 decides whether a position message is a read; higher bits are
    // ignored. Info changes are counted and AResult is left alone, so the hook just listens to
    // them.
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT& AResult) override
    {
        if (AMessage == OVIXP_POSITION && (AParam1 & 0xFFFF) == 0) {
            *static_cast<float*>(AParam2) = Position;
            AResult = S_OK;
        } else if (AMessage == OVIXE_PLAYING_FILE_INFO_CHANGED) {
            ++InfoChanges;
        }
    }
    float Position = 0;
    Integer InfoChanges = 0;
};

class PlayingFileInfo : public testing::Test
{
protected:
    // The hook goes in before the provider is created. FindInTags lets the lyrics come from the
    // tag value that Load sets. As registration makes no provider here, the fixture creates its
    // own and has to delete it.
    void SetUp() override
    {
        Player = TInterfacePtr<TPlayer>(TPlayer::Create());
        ASSERT_EQ(TOVIXCore::GetInstance()->Dispatcher()->Hook(Player.get()), S_OK);
        LyricsSearchOptions()->FindInTags = true;
        // Registered while the core is not initialized: nothing is made yet.
        RegisterFileInfoProviders(TOVIXCore::GetInstance());
        EXPECT_EQ(PlayingFileInfoProvider(), nullptr);
        Provider = TVOZProviderPlayingFileInfo::Create(nullptr);
        Provider->SetName(u"prvPlayingFileInfo");
        Pins = TInterfacePtr<TPinLog>(TPinLog::Create());
        Provider->RegisterClient(Pins.get());
        ChapterMessage =
            TOVIXCore::GetInstance()->Dispatcher()->Register(u"prvPlayingFileInfo.UpdateChapter");
    }
    // Client first, then provider, then hook: each step still needs what the next one removes. The
    // running line's controller is shared beyond this fixture, so its text is emptied to keep it
    // out of later tests.
    void TearDown() override
    {
        Provider->UnregisterClient(Pins.get());
        delete Provider;
        UnregisterFileInfoProviders(TOVIXCore::GetInstance());
        EXPECT_EQ(PlayingFileInfoProvider(), nullptr);
        (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(Player.get());
        RunningLineController()->SetText({});
    }
    // Info belongs to this method and is deleted right after LoadFile, so the checks go through
    // the provider alone. The duration is in milliseconds: 245900 is 245.9 s, shown as 4:06. No
    // file size is set, which the title shows as 0 B.
    void Load(const UnicodeString& AFileName, const UnicodeString& ALyrics = {})
    {
        TQUDFileInfo* Info = TQUDFileInfo::Create();
        Info->SetFileName(AFileName);
        Info->SetValue(qivArtist, u"Artist");
        Info->SetValue(qivTitle, u"Title");
        Info->SetValue(qivAlbum, u"Album");
        Info->SetValue(qivLyrics, ALyrics);
        Info->StreamInfo.Duration = 245900;
        Info->StreamInfo.SampleRate = 44100;
        Info->StreamInfo.Bitrate = 320;
        Info->StreamInfo.BitDepth = 16;
        Info->StreamInfo.Channels = 2;
        Provider->LoadFile(Info);
        delete Info;
    }
    void SendChapter(const UnicodeString& AName)
    {
        // The message takes a non-const pointer, so the name is copied into a local that lives
        // until the send returns.
        UnicodeString Name = AName;
        (void)SendCoreMessage(ChapterMessage, 0, &Name);
    }
    // An empty format gives the plain lines; otherwise %v stands for the text of the current line.
    [[nodiscard]] UnicodeString LiveLyrics(const UnicodeString& AFormat)
    {
        TInterfacePtr<IVOZBindingServiceDataTextEx> Text;
        EXPECT_TRUE(Provider->QueryService(u"LiveLyrics", IVOZBindingServiceDataTextEx::IID,
                                           Text.ReleaseAndGetAddressOf()));
        return Text->GetText(AFormat);
    }

    TInterfacePtr<TPlayer> Player;
    TVOZProviderPlayingFileInfo* Provider = nullptr;
    TInterfacePtr<TPinLog> Pins;
    Integer ChapterMessage = 0;
};

} // namespace

// Each template is formatted twice: with the loaded file, and as a preview built from sample
// values. With a chapter known, the title template and %UserTemplate1 show Intro in place of
// Title, while the URL template keeps Title. User templates have no preview and give <?>.
TEST_F(PlayingFileInfo, TitleAndUserTemplatesWithAndWithoutProvider)
{
    Load(u"/music/Song.flac");
    SendChapter(u"Intro");
    const struct
    {
        UnicodeString Template;
        UnicodeString WithProvider;
        UnicodeString Preview;
    } Cases[] = {
        {Provider->TitleTemplate, u".:: 4:06 :: Artist - Intro :: FLAC :: 44 kHz, 320 kbps, 0 B ::.",
         u".:: 5:20 :: Artist - Chapter :: MP3 :: 44 kHz, 256 kbps, 9.77 MB ::."},
        {Provider->TitleTemplateURL, u"[URL] Artist - Title <44 kHz, Stereo, 320 kbps>",
         u"[URL] Artist - Title <44 kHz, Stereo, 256 kbps>"},
        {u"%UserTemplate1", u"Intro", u"<?>"},
        {u"%UserTemplate2", u"Artist", u"<?>"},
        {u"%UserTemplate3", u"Album", u"<?>"},
        {u"%UserTemplate4", u"Artist - Album", u"<?>"},
        {u"%UserTemplate5", u"FLAC, 44 kHz, 320 kbps, 16 bit, Stereo", u"<?>"},
        {u"%Playlist|%StationName|%TimeCode", u"||1:05.250", u"Playlist|Station|1:05.250"},
    };
    // No position tick is sent, so %TimeCode has to fetch the position while formatting: 65.25 s
    // becomes 1:05.250.
    Player->Position = 65.25f;
    for (const auto& C : Cases) {
        EXPECT_EQ(Provider->GetText(C.Template), C.WithProvider) << UTF8Encode(C.Template);
        EXPECT_EQ(FormatFileInfoPreview(C.Template, Provider->PreviewFormatter()), C.Preview)
            << UTF8Encode(C.Template);
    }
}

// Template 1 opens a square bracket and names 2, which opens a round one and names 1 again. The
// expected start shows two full rounds; the depth at which expansion ends is left open.
TEST_F(PlayingFileInfo, UserTemplatesThatNameEachOtherEndInsteadOfLooping)
{
    Load(u"/music/Song.flac");
    Provider->SetUserTemplate(1, u"[%UserTemplate2]");
    Provider->SetUserTemplate(2, u"(%UserTemplate1)");
    const UnicodeString Text = Provider->GetText(u"%UserTemplate1");
    EXPECT_TRUE(Text.starts_with(u"[([(")) << UTF8Encode(Text);
}

TEST_F(PlayingFileInfo, LoadingSetsTheRunningLineAndTellsTheCore)
{
    Load(u"/music/Song.flac");
    EXPECT_EQ(RunningLineController()->Text(),
              u".:: 4:06 :: Artist - Title :: FLAC :: 44 kHz, 320 kbps, 0 B ::.");
    EXPECT_GE(Player->InfoChanges, 2) << "info and album art";
    // A file name that is a URL switches the running line to TitleTemplateURL.
    Load(u"http://radio.example/live");
    EXPECT_EQ(RunningLineController()->Text(), u"[URL] Artist - Title <44 kHz, Stereo, 320 kbps>");
}

TEST_F(PlayingFileInfo, AChapterUpdatesTheRunningLineOnlyWhenTheTemplateShowsIt)
{
    Load(u"/music/Song.flac");
    Provider->TitleTemplate = u"%Artist - %Title";
    // Assigning the template does not redraw the running line, so UpdateTitle is called. Further
    // down, the chapter message does the redraw, as that template contains %CHAPTER.
    Provider->UpdateTitle();
    Pins->Pins.clear();
    SendChapter(u"Verse");
    EXPECT_EQ(Provider->ChapterName(), u"Verse");
    EXPECT_EQ(Pins->Count(u"FileInfo"), 2u) << "the mark's and the text's notification";
    EXPECT_EQ(RunningLineController()->Text(), u"Artist - Title");
    Provider->TitleTemplate = u"%Title [%CHAPTER]";
    SendChapter(u"Chorus");
    EXPECT_EQ(RunningLineController()->Text(), u"Title [Chorus]");
    Pins->Pins.clear();
    SendChapter(u"Chorus");
    EXPECT_TRUE(Pins->Pins.empty()) << "the same chapter";
    // Loading clears the chapter, even when it is the same file again.
    Load(u"/music/Song.flac");
    EXPECT_EQ(Provider->ChapterName(), u"");
}

TEST_F(PlayingFileInfo, LiveLyricsMarkTheCurrentLine)
{
    Load(u"/music/Song.flac", u"[00:01.00]first\n[00:05.00]second\n[00:09.00]third\n");
    ASSERT_EQ(Provider->Lyrics()->Count(), 3);
    // The zero-width space U+200B marks the current line. At position 0 the first line is already
    // marked, although its time is 1 s.
    EXPECT_EQ(LiveLyrics({}), u"\u200Bfirst\r\nsecond\r\nthird\r\n");
    Pins->Pins.clear();
    // 6 s lies between the lines at 5 and 9 s, so the line with index 1 becomes current.
    Player->Position = 6.0f;
    (void)SendCoreMessage(OVIXE_POSITION_TICK, 0, nullptr);
    EXPECT_EQ(Provider->LyricsController()->CurrentLine(), 1);
    EXPECT_EQ(Pins->Count(u"LiveLyrics"), 1u);
    EXPECT_EQ(Pins->Count(u"LiveLyricsCurrentLine"), 1u);
    // The format applies to the current line only, and the mark stays outside the formatted text.
    EXPECT_EQ(LiveLyrics(u"[%v]"), u"first\r\n\u200B[second]\r\nthird\r\n");
    EXPECT_EQ(LiveLyrics({}), u"first\r\n\u200Bsecond\r\nthird\r\n");
    TInterfacePtr<IVOZBindingServiceDataTextEx> Current;
    ASSERT_TRUE(Provider->QueryService(u"LiveLyricsCurrentLine", IVOZBindingServiceDataTextEx::IID,
                                       Current.ReleaseAndGetAddressOf()));
    EXPECT_EQ(Current->GetText(u"> %v <"), u"> second <");
    (void)SendCoreMessage(OVIXE_POSITION_TICK, 0, nullptr);
    EXPECT_EQ(Pins->Count(u"LiveLyrics"), 1u) << "the same line";
}

// When all time stamps are zero the lyrics count as untimed: even at 100 s no line becomes
// current, the index stays -1 and the current line's pin is disabled.
TEST_F(PlayingFileInfo, UntimedLyricsIgnoreThePosition)
{
    Load(u"/music/Song.flac", u"[00:00.00]one\n[00:00.00]two\n");
    ASSERT_EQ(Provider->Lyrics()->Count(), 2);
    Player->Position = 100.0f;
    (void)SendCoreMessage(OVIXE_POSITION_TICK, 0, nullptr);
    EXPECT_EQ(Provider->LyricsController()->CurrentLine(), -1);
    TInterfacePtr<IVOZBindingServiceAccessibility> Current;
    ASSERT_TRUE(Provider->QueryService(u"LiveLyricsCurrentLine", IVOZBindingServiceAccessibility::IID,
                                       Current.ReleaseAndGetAddressOf()));
    EXPECT_FALSE(Current->GetEnabled());
}

namespace {

// Works until told to finish, filling its points and asking its owner all the while.
class TSlowWaveform final : public TImplements<TInterfacedObject, IOVIXExtensionWaveformProvider>
{
    RTL_CLASS_INLINE(TSlowWaveform, TInterfacedObject)
public:
    explicit TSlowWaveform(HRESULT AAnswer = S_OK, bool AWaits = true) : Answer(AAnswer), Waits(AWaits) {}
    // Runs on the worker thread while the test reads the counters, hence the atomics; Answer and
    // Waits are fixed at construction. A failing instance that doesn't wait returns before it
    // writes to the buffer. Otherwise the buffer is filled before the loop, so partial data exists
    // from the first poll on.
    HRESULT Calculate(IOVIXString*, IOVIXTaskOwner* AOwner, void* ABuffer, Integer ACount) override
    {
        ++Calls;
        Count = ACount;
        if (!Waits && Answer != S_OK) return Answer; // found nothing
        auto* Points = static_cast<Word*>(ABuffer);
        // Two words per point: a count of 5120 means 10240 words, with values from 1000 to 1006.
        for (Integer I = 0; I < ACount * 2; ++I)
            Points[I] = Word(1000 + I % 7);
        // Finish is not reset, so once it is set a later call returns without polling.
        while (Waits && !Finish) {
            ++Polls;
            if (AOwner->IsCanceled() != 0) {
                Canceled = true;
                return E_ABORT;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Answer;
    }
    HRESULT Answer;
    bool Waits;
    std::atomic<bool> Finish = false;
    std::atomic<bool> Canceled = false;
    std::atomic<Integer> Calls = 0;
    std::atomic<Integer> Polls = 0;
    std::atomic<Integer> Count = 0;
};

class Waveform : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        LyricsSearchOptions()->FindInTags = true;
        Provider = TVOZProviderPlayingFileInfo::Create(nullptr);
        Pins = TInterfacePtr<TPinLog>(TPinLog::Create());
        Provider->RegisterClient(Pins.get());
        Load(u"/music/one.flac");
    }
    // Deleting the provider comes before ProcessQueue, which then runs whatever the worker had
    // still queued while the fixture is alive.
    void TearDown() override
    {
        Provider->UnregisterClient(Pins.get());
        delete Provider;
        TZOLMainThread::ProcessQueue();
        TWindowTest::TearDown();
    }
    void Load(const UnicodeString& AFileName)
    {
        TQUDFileInfo* Info = TQUDFileInfo::Create();
        Info->SetFileName(AFileName);
        Provider->LoadFile(Info);
        delete Info;
    }
    // More than a query: asking for GetEnabled also starts the calculation if there is no data
    // yet. Tests that drop the result call it just for that.
    [[nodiscard]] bool Accessible()
    {
        TInterfacePtr<IVOZBindingServiceAccessibility> Pin;
        EXPECT_TRUE(Provider->QueryService(u"Waveform", IVOZBindingServiceAccessibility::IID,
                                           Pin.ReleaseAndGetAddressOf()));
        return Pin->GetEnabled();
    }
    // The worker's data updates run while the GUI thread serves its queue.
    bool ServeUntil(const std::function<bool()>& ADone)
    {
        // The queue is served before the condition is tested, so an update queued by the worker
        // counts in the same round. With a sleep of at least 1 ms per round, giving up takes five
        // seconds or more.
        for (Integer I = 0; I < 5000; ++I) {
            TZOLMainThread::CheckSynchronize();
            if (ADone()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Moves the clock on and gives the worker time to see it.
    void Advance(UInt64 AMs)
    {
        // Timers follow the virtual clock, but the worker needs real time to notice it, hence the
        // 30 ms sleep. Whatever it queued meanwhile is then run on this thread.
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + AMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        TZOLMainThread::CheckSynchronize();
    }
    [[nodiscard]] size_t Updates() const { return Pins->Count(u"Waveform"); }

    TVOZProviderPlayingFileInfo* Provider = nullptr;
    TInterfacePtr<TPinLog> Pins;
};

} // namespace

TEST_F(Waveform, PartialDataShowsAfter600MsAndThenEvery300Ms)
{
    const TInterfacePtr<TSlowWaveform> Slow(TSlowWaveform::Create());
    ASSERT_EQ(
        Provider->Waveform()->RegisterExtension(static_cast<IOVIXExtensionWaveformProvider*>(Slow.get())),
        S_OK);
    Pins->Pins.clear();
    EXPECT_FALSE(Accessible()) << "the request starts the calculation";
    // Waiting for the first poll makes sure that the worker is inside Calculate with its points
    // filled before the clock moves.
    ASSERT_TRUE(ServeUntil([&] { return Slow->Polls > 0; }));
    EXPECT_EQ(Slow->Count, 5120);
    // 599 ms bring nothing, and one more reaches the 600 ms limit. Below, 299 and 1 do the same
    // for the 300 ms interval.
    Advance(599);
    EXPECT_EQ(Updates(), 0u);
    Advance(1);
    ASSERT_TRUE(ServeUntil([&] { return Updates() == 1; }));
    EXPECT_TRUE(Accessible());
    TInterfacePtr<IVOZBindingServiceDataRegion> Region;
    ASSERT_TRUE(Provider->QueryService(u"Waveform", IVOZBindingServiceDataRegion::IID,
                                       Region.ReleaseAndGetAddressOf()));
    // A width or a height of 15 is too small for a shape, while 64 by 16 gives one. The caller
    // owns the returned region, hence the unique_ptr.
    EXPECT_EQ(Region->GetRegion(Rect(0, 0, 15, 40), false), nullptr);
    EXPECT_EQ(Region->GetRegion(Rect(0, 0, 40, 15), false), nullptr);
    std::unique_ptr<TZOLRegionData> Shape(Region->GetRegion(Rect(0, 0, 64, 16), false));
    EXPECT_NE(Shape, nullptr);
    Advance(299);
    EXPECT_EQ(Updates(), 1u);
    Advance(1);
    ASSERT_TRUE(ServeUntil([&] { return Updates() == 2; }));
    // The end of the calculation sends its update without waiting for the interval. Requests made
    // in between have not started a second run, so Calls is still 1.
    Slow->Finish = true;
    ASSERT_TRUE(ServeUntil([&] { return !Provider->Waveform()->Calculating(); }));
    EXPECT_EQ(Updates(), 3u) << "the final data";
    EXPECT_EQ(Slow->Calls, 1);
    EXPECT_TRUE(Provider->Waveform()->DataReady());
}

TEST_F(Waveform, AFileChangeCancelsTheRunningCalculationWithoutDeadlock)
{
    const TInterfacePtr<TSlowWaveform> Slow(TSlowWaveform::Create());
    (void)Provider->Waveform()->RegisterExtension(static_cast<IOVIXExtensionWaveformProvider*>(Slow.get()));
    (void)Accessible();
    ASSERT_TRUE(ServeUntil([&] { return Slow->Polls > 0; }));
    // The worker is about to wait for a data update when the file changes.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + 600);
    Load(u"/music/two.flac");
    EXPECT_FALSE(Provider->Waveform()->Calculating());
    EXPECT_TRUE(Slow->Canceled);
    EXPECT_FALSE(Provider->Waveform()->DataReady());
    EXPECT_EQ(Provider->Waveform()->FileName(), u"/music/two.flac");
    // Set before the next request, so the second run ends at its first check. Loading does not
    // start that run by itself; the Accessible call does.
    Slow->Finish = true;
    (void)Accessible();
    ASSERT_TRUE(ServeUntil([&] { return !Provider->Waveform()->Calculating(); }));
    EXPECT_EQ(Slow->Calls, 2) << "started again for the new file";
    EXPECT_TRUE(Provider->Waveform()->DataReady());
}

TEST_F(Waveform, ANewExtensionRestartsACalculationThatFoundNothing)
{
    // Answers E_FAIL at once and leaves the buffer untouched. The empty result is remembered, so
    // asking again does not repeat the calculation.
    const TInterfacePtr<TSlowWaveform> Failing(TSlowWaveform::Create(E_FAIL, false));
    (void)Provider->Waveform()->RegisterExtension(
        static_cast<IOVIXExtensionWaveformProvider*>(Failing.get()));
    EXPECT_FALSE(Accessible());
    ASSERT_TRUE(ServeUntil([&] { return !Provider->Waveform()->Calculating(); }));
    EXPECT_FALSE(Accessible()) << "no data, and no second start";
    EXPECT_EQ(Failing->Calls, 1);

    const TInterfacePtr<TSlowWaveform> Working(TSlowWaveform::Create(S_OK, false));
    Pins->Pins.clear();
    (void)Provider->Waveform()->RegisterExtension(
        static_cast<IOVIXExtensionWaveformProvider*>(Working.get()));
    // Registering drops the remembered empty result and tells the clients right away, before a new
    // calculation has been asked for.
    EXPECT_EQ(Updates(), 1u) << "reset";
    (void)Accessible();
    ASSERT_TRUE(ServeUntil([&] { return !Provider->Waveform()->Calculating(); }));
    EXPECT_EQ(Working->Calls, 1) << "the last registered first";
    EXPECT_EQ(Failing->Calls, 1);
    EXPECT_TRUE(Accessible());

    // With data ready another extension changes nothing.
    const TInterfacePtr<TSlowWaveform> Third(TSlowWaveform::Create(S_OK, false));
    Pins->Pins.clear();
    (void)Provider->Waveform()->RegisterExtension(static_cast<IOVIXExtensionWaveformProvider*>(Third.get()));
    EXPECT_EQ(Updates(), 0u);
    EXPECT_TRUE(Provider->Waveform()->DataReady());
    // The log object lacks the waveform interface, so registering it is refused.
    EXPECT_EQ(Provider->Waveform()->RegisterExtension(
                  static_cast<IInterface*>(static_cast<TInterfacedObject*>(Pins.get()))),
              E_NOINTERFACE);

    TInterfacePtr<IVOZBindingServiceDataBoolean> Enabled;
    ASSERT_TRUE(Provider->QueryService(u"WaveformEnabled", IVOZBindingServiceDataBoolean::IID,
                                       Enabled.ReleaseAndGetAddressOf()));
    EXPECT_TRUE(Enabled->GetValue());
}

// The provider listens to the playlists only while a client is registered. Registering loads the
// focused entry of the active playlist, unregistering keeps the last one, and a change of the
// active playlist switches to that list's focus.
TEST(PlaylistFileInfo, FollowsTheActivePlaylistsFocusOnlyWhileBound)
{
    TOVIXPlaylistController* Controller = PlaylistController();
    TOVIXPlaylistStorage* Active = Controller->NewPlaylist(u"Active", true);
    TOVIXPlaylistStorage* Other = Controller->NewPlaylist(u"Other", false);
    ASSERT_EQ(Controller->ActiveStorage(), Active);
    TOVIXPlaylistItem* First = Active->AddItem(u"/music/first.mp3", nullptr, -1);
    TOVIXPlaylistItem* Second = Active->AddItem(u"/music/second.mp3", nullptr, -1);
    TOVIXPlaylistItem* Elsewhere = Other->AddItem(u"/music/elsewhere.mp3", nullptr, -1);
    Active->SetFocusedObject(First);

    TVOZProviderPlaylistFileInfo* Provider = TVOZProviderPlaylistFileInfo::Create(nullptr);
    EXPECT_EQ(Provider->Item(), nullptr) << "nothing is loaded while nobody is bound";
    const TInterfacePtr<TPinLog> Pins(TPinLog::Create());
    Provider->RegisterClient(Pins.get());
    EXPECT_EQ(Provider->Item(), First);
    EXPECT_EQ(Provider->FileInfo()->GetFileName(), u"/music/first.mp3");
    Active->SetFocusedObject(Second);
    EXPECT_EQ(Provider->Item(), Second);
    // Ignored for now, but this focus is what the provider picks up once Other becomes the active
    // playlist below.
    Other->SetFocusedObject(Elsewhere);
    EXPECT_EQ(Provider->Item(), Second) << "not the active playlist";

    Provider->UnregisterClient(Pins.get());
    // Nobody is bound, so this change goes unnoticed until the client registers again.
    Active->SetFocusedObject(First);
    EXPECT_EQ(Provider->Item(), Second) << "the last entry stays while unbound";
    Provider->RegisterClient(Pins.get());
    EXPECT_EQ(Provider->Item(), First) << "the focused entry again";
    Controller->SetActiveStorage(Other);
    EXPECT_EQ(Provider->Item(), Elsewhere);
    Provider->UnregisterClient(Pins.get());
    delete Provider;
    // The controller outlives this test, so the active playlist is put back.
    Controller->SetActiveStorage(Active);
}
