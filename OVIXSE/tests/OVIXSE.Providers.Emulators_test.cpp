#include "OVIXSE.Providers.Emulators.h"

#include "VOZ.Providers.PlayingFileInfo.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"

#include "ZOL.Graphics.h"
#include "ZOL.Timers.h"

#include "RTL.Streams.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Notes the events the emulators send.
class TEventLog final : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TEventLog, TInterfacedObject)
public:
    struct TEvent
    {
        Integer Message;
        Integer Param1;
        void* Param2;
        friend bool operator==(const TEvent&, const TEvent&) = default;
    };
    void CoreMessage(Integer AMessage, Integer AParam1, void* AParam2, HRESULT&) override
    {
        // Other messages pass by unlogged, which lets the tests compare whole event lists. Param2
        // is kept as a bare pointer, so the value behind it can be read only while its owner still
        // holds it.
        if (AMessage == OVIXE_PLAYBACK_STATE_CHANGED || AMessage == OVIXE_PROPERTY_CHANGED ||
            AMessage == OVIXE_POSITION_CHANGED || AMessage == OVIXE_POSITION_TICK)
            Events.push_back({AMessage, AParam1, AParam2});
    }
    std::vector<TEvent> Events;
};

// Receives one album-art answer.
class TCoverReceiver final : public TImplements<TInterfacedObject, IOVIXAlbumArtReceiver>
{
    RTL_CLASS_INLINE(TCoverReceiver, TInterfacedObject)
public:
    // A null image is a valid answer as well, so answers are counted separately from the image.
    // The image is held by reference and can be examined after the call.
    void OnReceive(IOVIXImage* AImage, IOVIXImageContainer*) override
    {
        ++Answers;
        Image = AImage;
    }
    Integer Answers = 0;
    TInterfacePtr<IOVIXImage> Image;
};

// An address that no process maps.
void* const Unmapped = reinterpret_cast<void*>(UINT_PTR(16));

class Emulators : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Log = TInterfacePtr<TEventLog>(TEventLog::Create());
        ASSERT_EQ(TOVIXCore::GetInstance()->Dispatcher()->Hook(Log.get()), S_OK);
        Player = TInterfacePtr<TOVIXSEPlayerEmulator>(TOVIXSEPlayerEmulator::Create());
        ASSERT_EQ(TOVIXCore::GetInstance()->Dispatcher()->Hook(Player.get()), S_OK);
    }
    void TearDown() override
    {
        (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(Player.get());
        (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(Log.get());
        Player.Reset();
        // The flag is static and would carry over into the next test.
        TOVIXSEAlbumArtManagerEmulator::AlbumArtAvailable = false;
        TWindowTest::TearDown();
    }
    HRESULT Send(Integer AMessage, Integer AParam1, void* AParam2)
    {
        // The preset E_NOTIMPL survives if the player leaves a message alone, which is how the
        // volume and command cases recognise an unhandled message.
        HRESULT Result = E_NOTIMPL;
        Player->CoreMessage(AMessage, AParam1, AParam2, Result);
        return Result;
    }

    TInterfacePtr<TEventLog> Log;
    TInterfacePtr<TOVIXSEPlayerEmulator> Player;
};

} // namespace

TEST_F(Emulators, PropertyMessagesAnswerAsThePlayerWould)
{
    float Value = 3.5f;
    Integer State = -7;
    float Pair[2] = {0, 0};
    // A band message carries the band in the upper 16 bits and the operation in the lower ones: 5
    // << 16 | 1 stores a value in band 5, while operation 2 and band 25 are refused.
    const Integer Band5 = 5 << 16;
    const struct
    {
        // A null pointer and an unreadable address are told apart: where a value is needed, null
        // gives E_INVALIDARG and the address 16 gives E_POINTER instead of a crash.
        Integer Message, Param1;
        void* Param2;
        HRESULT Result;
    } Cases[] = {
        {OVIXP_EQUALIZER_BAND, Band5 | 1, &Value, S_OK},
        {OVIXP_EQUALIZER_BAND, Band5 | 1, nullptr, E_INVALIDARG},
        {OVIXP_EQUALIZER_BAND, Band5 | 1, Unmapped, E_POINTER},
        {OVIXP_EQUALIZER_BAND, Band5 | 2, &Value, E_INVALIDARG},
        {OVIXP_EQUALIZER_BAND, 25 << 16, &Value, E_INVALIDARG},
        {OVIXP_EQUALIZER_BAND, Band5, nullptr, E_INVALIDARG},
        {OVIXP_EQUALIZER_BAND, Band5, Unmapped, E_POINTER},
        {OVIXP_PLAYBACK_STATE, 0, &State, S_OK},
        {OVIXP_PLAYBACK_STATE, 1, &State, S_OK},
        {OVIXP_PLAYBACK_STATE, 0, nullptr, E_INVALIDARG},
        {OVIXP_PLAYBACK_STATE, 0, Unmapped, E_POINTER},
        {OVIXP_POSITION, 1, nullptr, E_INVALIDARG},
        {OVIXP_POSITION, 1, Unmapped, E_POINTER},
        {OVIXP_POSITION, 0, Unmapped, E_POINTER},
        {OVIXP_DURATION, 0, nullptr, E_INVALIDARG},
        {OVIXP_DURATION, 1, nullptr, S_OK},
        {OVIXP_SELECTION, 0, nullptr, E_INVALIDARG},
        {OVIXP_SELECTION, 0, Unmapped, E_POINTER},
        {OVIXP_SELECTION, 0, Pair, S_OK},
        {OVIXP_VOLUME, 0, &Value, E_NOTIMPL},
        {OVIXM_COMMAND_AVAILABLE, 12, nullptr, E_NOTIMPL},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Send(C.Message, C.Param1, C.Param2), C.Result) << C.Message << " " << std::hex << C.Param1;
    EXPECT_FLOAT_EQ(Player->Band(5), 3.5f);
    EXPECT_EQ(State, 0);
    EXPECT_FLOAT_EQ(Pair[0], 64.0f);
    EXPECT_FLOAT_EQ(Pair[1], 96.0f);
    EXPECT_EQ(Log->Events,
              (std::vector<TEventLog::TEvent>{{OVIXE_PROPERTY_CHANGED, OVIXP_EQUALIZER_BAND, nullptr}}))
        << "only the set that stored a value";
    Log->Events.clear();

    // Through the dispatcher: the band and the position announce their new values.
    EXPECT_TRUE(CoreIndexedSetFloat(7, -4.0f));
    EXPECT_FLOAT_EQ(CoreIndexedGetFloat(7), -4.0f);
    EXPECT_TRUE(CorePropertySetFloat(OVIXP_POSITION, 12.5f));
    EXPECT_FLOAT_EQ(CorePropertyGetFloat(OVIXP_POSITION, 0), 12.5f);
    EXPECT_FLOAT_EQ(CorePropertyGetFloat(OVIXP_DURATION, 0), 320.0f);
    ASSERT_EQ(Log->Events.size(), 2u);
    EXPECT_EQ(Log->Events[0], (TEventLog::TEvent{OVIXE_PROPERTY_CHANGED, OVIXP_EQUALIZER_BAND, nullptr}));
    EXPECT_EQ(Log->Events[1].Param1, OVIXP_POSITION);
    // The position event carries a pointer to the new value, while the band event carries null, so
    // its receiver has to ask for the value.
    EXPECT_FLOAT_EQ(*static_cast<float*>(Log->Events[1].Param2), 12.5f);
}

TEST_F(Emulators, PlayingAdvancesOneSecondPerTickAndStartsOverAfterTheTrack)
{
    TVOZProviderPlayingFileInfo* Playing = TVOZProviderPlayingFileInfo::Create(nullptr);
    Playing->SetName(u"prvPlayingFileInfo");
    const TInterfacePtr<TOVIXSEAlbumArtManagerEmulator> Covers(TOVIXSEAlbumArtManagerEmulator::Create());
    ASSERT_EQ(TOVIXCore::GetInstance()->RegisterService(static_cast<IOVIXServiceAlbumArtImpl*>(Covers.get())),
              S_OK);

    // State 2 plays, 1 pauses and 0 stops. The provider exists and the cover service is registered
    // before this call, because both are expected to have their results as soon as it returns.
    Player->SetState(2);
    ASSERT_FALSE(Log->Events.empty());
    EXPECT_EQ(Log->Events[0], (TEventLog::TEvent{OVIXE_PLAYBACK_STATE_CHANGED, 2, nullptr}));
    EXPECT_TRUE(Player->Timer()->Enabled());
    EXPECT_TRUE(Playing->HasFile()) << "the demo file";
    EXPECT_NE(Playing->AlbumArt(), nullptr) << "the built-in cover, at once";
    Log->Events.clear();
    Wait(1000);
    EXPECT_FLOAT_EQ(Player->Position(), 1.0f);
    EXPECT_EQ(Log->Events, (std::vector<TEventLog::TEvent>{{OVIXE_POSITION_CHANGED, 0, nullptr},
                                                           {OVIXE_POSITION_TICK, 0, nullptr}}));
    // One tick has already passed, so 319 more bring the position to exactly 320, the full
    // duration, which still counts as inside the track. The tick after that starts over at 0.
    for (Integer I = 1; I < 320; ++I)
        Wait(1000);
    EXPECT_FLOAT_EQ(Player->Position(), 320.0f);
    Wait(1000);
    EXPECT_FLOAT_EQ(Player->Position(), 0.0f) << "past the end: from the start";

    Player->SetState(1);
    EXPECT_FALSE(Player->Timer()->Enabled());
    Wait(3000);
    EXPECT_FLOAT_EQ(Player->Position(), 0.0f);
    Player->SetState(2);
    Wait(5000); // one tick per pass of the loop
    Player->SetState(1);
    Log->Events.clear();
    const float Before = Player->Position();
    // One long wait does not give five ticks, so the test asks just for a position above 0, which
    // the stop below then has to reset.
    EXPECT_GT(Before, 0.0f);

    Player->SetState(0);
    // Stopping announces the new state first and then the jump back to the start, with the same
    // two position events that a tick sends.
    EXPECT_EQ(Log->Events, (std::vector<TEventLog::TEvent>{{OVIXE_PLAYBACK_STATE_CHANGED, 0, nullptr},
                                                           {OVIXE_POSITION_CHANGED, 0, nullptr},
                                                           {OVIXE_POSITION_TICK, 0, nullptr}}));
    EXPECT_FLOAT_EQ(Player->Position(), 0.0f);
    EXPECT_FALSE(Playing->HasFile());
    EXPECT_EQ(Playing->AlbumArt(), nullptr);
    Log->Events.clear();
    Player->SetState(0);
    EXPECT_TRUE(Log->Events.empty()) << "the same state again";

    // Stopped: a request answers with no image before it returns.
    const TInterfacePtr<TCoverReceiver> Receiver(TCoverReceiver::Create());
    TQUDFileInfo* Info = TQUDFileInfo::Create();
    EXPECT_EQ(Covers->Get(Info, Receiver.get(), nullptr), 0);
    EXPECT_EQ(Receiver->Answers, 1);
    EXPECT_EQ(Receiver->Image, nullptr);
    // With the flag set, a cover is delivered although the player is stopped.
    TOVIXSEAlbumArtManagerEmulator::AlbumArtAvailable = true;
    EXPECT_EQ(Covers->Get(u"x.mp3", Info, Receiver.get(), nullptr, 0), 0);
    EXPECT_EQ(Receiver->Answers, 2);
    TSize Size;
    ASSERT_NE(Receiver->Image, nullptr);
    EXPECT_EQ(Receiver->Image->GetSize(&Size), S_OK);
    EXPECT_EQ(Size, TSize(256, 256));
    delete Info;

    (void)TOVIXCore::GetInstance()->UnregisterService(static_cast<IOVIXServiceAlbumArtImpl*>(Covers.get()));
    delete Playing;
}

TEST_F(Emulators, TheWaveformGivesRandomPeaksAndTheLibraryFixedValues)
{
    const TInterfacePtr<TOVIXSEWaveformProvider> Waveform(TOVIXSEWaveformProvider::Create(7));
    // Each of the 64 peaks takes two words, 128 in all; the two words behind them keep the fill
    // value and reveal a write past the end.
    std::vector<Word> Buffer(2 * 64 + 2, 0xFFFF);
    EXPECT_EQ(Waveform->Calculate(nullptr, nullptr, Buffer.data(), 0), S_OK);
    EXPECT_EQ(Waveform->Calculate(nullptr, nullptr, Buffer.data(), -5), S_OK);
    EXPECT_EQ(Buffer[0], 0xFFFF) << "nothing written";
    EXPECT_EQ(Waveform->Calculate(nullptr, nullptr, Buffer.data(), 64), S_OK);
    bool Varies = false;
    for (size_t I = 0; I < 128; ++I) {
        // The largest peak is one below the fill value 0xFFFF, so a word that was left unwritten
        // fails here.
        EXPECT_LE(Buffer[I], 65534);
        Varies |= Buffer[I] != Buffer[0];
    }
    EXPECT_TRUE(Varies);
    EXPECT_EQ(Buffer[128], 0xFFFF) << "no more than the count";

    const TInterfacePtr<TOVIXSEFileLibraryEmulator> Library(TOVIXSEFileLibraryEmulator::Create());
    // Filled beforehand to show that a failed GetText clears the text rather than leaving it.
    UnicodeString Text = u"x";
    EXPECT_FALSE(Library->GetText(u"a.mp3", Text));
    EXPECT_EQ(Text, u"");
    Byte Mark = 0;
    EXPECT_TRUE(Library->GetMark(u"a.mp3", Mark));
    EXPECT_EQ(Mark, MakeRatingEx(4.5, true));
    TOVIXFileStatistics Statistics;
    const TDateTime Before = Now();
    EXPECT_TRUE(Library->GetStatistics(u"a.mp3", Statistics));
    // Dates count in days: 1.0 is yesterday and 0.2 is 4.8 hours ago. The tolerance of 0.001 is
    // about 86 seconds, room for the time between the two clock readings.
    EXPECT_NEAR(Statistics.Date, Before - 1.0, 0.001);
    EXPECT_NEAR(Statistics.LastPlayDate, Before - 0.2, 0.001);
    EXPECT_EQ(Statistics.Mark, 0);
    EXPECT_EQ(Statistics.PlayCount, 80);
    EXPECT_DOUBLE_EQ(Statistics.Rating, 0.8);
    EXPECT_FALSE(Library->SetMark(u"a.mp3", 10));
    EXPECT_FALSE(Library->SetValue(u"a.mp3", u"v"));
}

TEST_F(Emulators, TheVisualProviderLoopsItsRecordingWhileNotSilent)
{
    TOVIXSEVisualProvider* Visual = TOVIXSEVisualProvider::Create(nullptr);
    EXPECT_EQ(TOVIXSEVisualProvider::Instance(), Visual);
    EXPECT_GT(Visual->Data().Peaks[0], 0.0f) << "the built-in recording's first frame";
    // With the timer off, the recording moves on only through the explicit Frame calls below.
    Visual->FrameTimer()->SetEnabled(false);

    // Three frames and a partial one.
    TMemoryStream* Stream = TMemoryStream::Create();
    for (Integer I = 1; I <= 3; ++I) {
        TOVIXVisualData Frame{};
        // The number goes into the first peak and also into a sample far back in the frame, so
        // frames read from a shifted position would show up.
        Frame.Peaks[0] = float(I);
        Frame.Waveform[1][511] = float(I);
        (void)Stream->Write(&Frame, sizeof(Frame));
    }
    const std::vector<Byte> Tail(100, 0x7F);
    (void)Stream->Write(Tail.data(), Integer(Tail.size()));
    Stream->SetPosition(0);
    Visual->SetDataStream(Stream);
    Visual->SetSilent(false);
    std::vector<float> Peaks;
    for (Integer I = 0; I < 7; ++I) {
        Visual->Frame();
        Peaks.push_back(Visual->Data().Peaks[0]);
    }
    // Seven calls over three frames: after the third the recording goes straight back to the
    // first, and the 100 spare bytes are skipped without a frame of their own.
    EXPECT_EQ(Peaks, (std::vector<float>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_FLOAT_EQ(Visual->Data().Waveform[1][511], 1.0f);
    Visual->SetSilent(true);
    Visual->Frame();
    // Silence gives zeroed data, not the last frame again.
    EXPECT_FLOAT_EQ(Visual->Data().Peaks[0], 0.0f);
    EXPECT_EQ(Visual->Levels(0), 0);

    // Shorter than one frame: silence, never a read past its end.
    TMemoryStream* Short = TMemoryStream::Create();
    (void)Short->Write(Tail.data(), Integer(Tail.size()));
    Visual->SetDataStream(Short);
    Visual->SetSilent(false);
    Visual->Frame();
    Visual->Frame();
    EXPECT_FLOAT_EQ(Visual->Data().Peaks[0], 0.0f);
    delete Visual;
    EXPECT_EQ(TOVIXSEVisualProvider::Instance(), nullptr);
}

TEST_F(Emulators, TheVisualPluginDrawsTheLeftWaveformInSilver)
{
    TOVIXSEVisualPlugin* Plugin = TOVIXSEVisualPlugin::Create(nullptr, UnicodeString(u"Preview"));
    EXPECT_EQ(Plugin->GetFlags(), 1);
    TZOLDib Target(256, 100);
    TOVIXVisualData Frame{};
    Plugin->Draw(Target.Handle(), reinterpret_cast<const float*>(&Frame));
    // Draw before Initialize leaves the bitmap as it was, with alpha 0.
    EXPECT_EQ(Target.Colors()[0].A, 0) << "nothing before it has a size";
    ASSERT_EQ(Plugin->Initialize(256, 100), S_OK);
    for (Integer I = 0; I < 512; ++I)
        Frame.Waveform[0][I] = float(std::sin(I * 2 * 3.14159265 / 128));
    // Opaque white underneath: the black at alpha 100 darkens it.
    for (Integer I = 0; I < Target.ColorCount(); ++I)
        Target.Colors()[I] = {255, 255, 255, 255};
    Plugin->Draw(Target.Handle(), reinterpret_cast<const float*>(&Frame));
    std::vector<uint32_t> Pixels(size_t(Target.ColorCount()));
    std::memcpy(Pixels.data(), Target.Colors(), Pixels.size() * 4);
    WritePng("preview-visual-plugin", Pixels, 256, 100);
    const TZOLPixel32 Background = Target.Colors()[5 * 256 + 200];
    // White under black at alpha 100 gives 255 * (255 - 100) / 255 = 155. The pixel at x = 200, y
    // = 5 lies well away from the line.
    EXPECT_NEAR(Background.R, 155, 2);
    EXPECT_EQ(Background.A, 255);
    // The line passes the middle where the sine does: x = 0 (sample 0) and x = 32 (sample 64).
    Integer Silver = 0;
    // Sample 64 is half a period, where the sine is 0. The rows 45 to 55 allow for the slope and
    // width of the line around the middle row 50; 0xC0 is the red part of silver.
    for (Integer Y = 45; Y <= 55; ++Y)
        Silver += Target.Colors()[Y * 256 + 32].R == 0xC0;
    EXPECT_GT(Silver, 0);
    // Its highest point: sample 32 (x = 16) at y = 50 + MulDiv(127, 50, 255) = 75.
    Integer Top = 0;
    // 127 * 50 / 255 is 24.9 and rounds to 25, hence row 75. A few columns to each side of x = 16
    // are accepted, since the curve is almost flat at its peak.
    for (Integer X = 14; X <= 18; ++X)
        Top += Target.Colors()[75 * 256 + X].R == 0xC0;
    EXPECT_GT(Top, 0);
    delete Plugin;
}
