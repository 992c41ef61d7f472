#include "VOZ.Providers.PlayingFileInfo.h"

#include "VOZ.Controls.RunningLine.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.Services.Lyrics.h"
#include "QUD.FileInfo.h"
#include "QUD.SubTitles.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The player's position and the file info messages.
class TPlayer final : public TImplements<TInterfacedObject, IOVIXMessageHook>
{
    RTL_CLASS_INLINE(TPlayer, TInterfacedObject)
public:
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
    void TearDown() override
    {
        Provider->UnregisterClient(Pins.get());
        delete Provider;
        UnregisterFileInfoProviders(TOVIXCore::GetInstance());
        EXPECT_EQ(PlayingFileInfoProvider(), nullptr);
        (void)TOVIXCore::GetInstance()->Dispatcher()->Unhook(Player.get());
        RunningLineController()->SetText({});
    }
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
        UnicodeString Name = AName;
        (void)SendCoreMessage(ChapterMessage, 0, &Name);
    }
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
    Player->Position = 65.25f;
    for (const auto& C : Cases) {
        EXPECT_EQ(Provider->GetText(C.Template), C.WithProvider) << UTF8Encode(C.Template);
        EXPECT_EQ(FormatFileInfoPreview(C.Template, Provider->PreviewFormatter()), C.Preview)
            << UTF8Encode(C.Template);
    }
}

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
    Load(u"http://radio.example/live");
    EXPECT_EQ(RunningLineController()->Text(), u"[URL] Artist - Title <44 kHz, Stereo, 320 kbps>");
}

TEST_F(PlayingFileInfo, AChapterUpdatesTheRunningLineOnlyWhenTheTemplateShowsIt)
{
    Load(u"/music/Song.flac");
    Provider->TitleTemplate = u"%Artist - %Title";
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
    Load(u"/music/Song.flac");
    EXPECT_EQ(Provider->ChapterName(), u"");
}

TEST_F(PlayingFileInfo, LiveLyricsMarkTheCurrentLine)
{
    Load(u"/music/Song.flac", u"[00:01.00]first\n[00:05.00]second\n[00:09.00]third\n");
    ASSERT_EQ(Provider->Lyrics()->Count(), 3);
    EXPECT_EQ(LiveLyrics({}), u"\u200Bfirst\r\nsecond\r\nthird\r\n");
    Pins->Pins.clear();
    Player->Position = 6.0f;
    (void)SendCoreMessage(OVIXE_POSITION_TICK, 0, nullptr);
    EXPECT_EQ(Provider->LyricsController()->CurrentLine(), 1);
    EXPECT_EQ(Pins->Count(u"LiveLyrics"), 1u);
    EXPECT_EQ(Pins->Count(u"LiveLyricsCurrentLine"), 1u);
    EXPECT_EQ(LiveLyrics(u"[%v]"), u"first\r\n\u200B[second]\r\nthird\r\n");
    EXPECT_EQ(LiveLyrics({}), u"first\r\n\u200Bsecond\r\nthird\r\n");
    TInterfacePtr<IVOZBindingServiceDataTextEx> Current;
    ASSERT_TRUE(Provider->QueryService(u"LiveLyricsCurrentLine", IVOZBindingServiceDataTextEx::IID,
                                       Current.ReleaseAndGetAddressOf()));
    EXPECT_EQ(Current->GetText(u"> %v <"), u"> second <");
    (void)SendCoreMessage(OVIXE_POSITION_TICK, 0, nullptr);
    EXPECT_EQ(Pins->Count(u"LiveLyrics"), 1u) << "the same line";
}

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
