/*
 * Tests one provider that publishes the data, cover, lyrics and rating of a loaded file through
 * named pins. The fixture registers fake album art, lyrics and mark services, creates the provider
 * and attaches a pin log as its client. A test then loads a file, answers the kept requests when
 * it chooses, and checks three traces: the values read from the pins, the notifications counted by
 * the pin log, and the entries the provider wrote to a log file. The services have to be
 * registered before a load, since that is when the provider turns to them. Answers given on a
 * worker thread reach the client only when the main thread's queue is processed.
 */
#include "VOZ.Providers.FileInfo.h"
#include "VOZ.Providers.PlayingFileInfo.h"

#include "VOZ.Controls.RunningLine.h"

#include "OVIX.API.Messages.h"
#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.Formatter.h"
#include "OVIX.FileManager.Services.AlbumArts.h"
#include "OVIX.FileManager.Services.Lyrics.h"
#include "OVIX.FileManager.h"
#include "QUD.FileInfo.h"
#include "QUD.SubTitles.h"

#include "ZOL.Log.h"
#include "ZOL.Threading.h"

#include "VOZProviderTestSupport.h"

#include "Graphics.Brushes.h"
#include "Graphics.Drawing.h"
#include "Graphics.Objects.h"
#include "OS.Files.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A picture of one colour.
class TSolidImage final : public TImplements<TInterfacedObject, IOVIXImage>
{
    RTL_CLASS_INLINE(TSolidImage, TInterfacedObject)
public:
    HRESULT LoadFromFile(IOVIXString*) override { return E_NOTIMPL; }
    HRESULT LoadFromStream(IOVIXStream*) override { return E_NOTIMPL; }
    HRESULT SaveToFile(IOVIXString*, Integer) override { return E_NOTIMPL; }
    HRESULT SaveToStream(IOVIXStream*, Integer) override { return E_NOTIMPL; }
    Integer GetFormatID() override { return 4; }
    // This size is what the cover pin has to report in TheCoverIsRenderedOncePerSizeAndDrawn.
    HRESULT GetSize(TSize* ASize) override
    {
        *ASize = {300, 200};
        return S_OK;
    }
    HRESULT Clone(IOVIXImage**) override { return E_NOTIMPL; }
    HRESULT Draw(HDC__* ADC, const TRect& R, Integer AFlags, IInterface*) override
    {
        // Counting the calls lets a test tell a fresh rendering from a reused one.
        ++Draws;
        LastFlags = AFlags;
        // A COLORREF holds red in its lowest byte, so 0x3020E0 is red 0xE0, green 0x20, blue 0x30.
        // The cover test looks for that 0xE0 in the target's pixels.
        const HBRUSH Brush = CreateSolidBrush(0x3020E0);
        FillRect(ADC, &R, Brush);
        DeleteObject(Brush);
        return S_OK;
    }
    HRESULT Resize(Integer, Integer) override { return E_NOTIMPL; }
    Integer Draws = 0;
    Integer LastFlags = 0;
};

// Keeps every request until the test answers it, at once, later or from another thread.
class TAlbumArtService final : public TImplements<TInterfacedObject, IOVIXServiceAlbumArtImpl>
{
    RTL_CLASS_INLINE(TAlbumArtService, TInterfacedObject)
public:
    HRESULT Cancel(Int64, Integer) override { return S_OK; }
    HRESULT CacheClear() override { return S_OK; }
    HRESULT CacheRemove(const UnicodeString&) override { return S_OK; }
    HRESULT Find(TQUDFileInfo*, TOVIXAlbumArtSearchOptions*, IOVIXImage**, IOVIXImageContainer**) override
    {
        return E_NOTIMPL;
    }
    // Notes the file and the cache option before any answer goes out, so both can be checked in
    // either mode. The result is 0 for pending and finished requests alike, so the provider cannot
    // learn from it whether an answer is still due.
    Int64 Get(TQUDFileInfo* AFileInfo, IOVIXAlbumArtReceiver* AReceiver,
              TOVIXAlbumArtSearchOptions* AOptions) override
    {
        Files.push_back(AFileInfo->GetFileName());
        UsedCache.push_back(AOptions->UseCache);
        // Kept for the whole test, so an answer can still be sent through a receiver whose request
        // the provider has already cancelled.
        Receivers.emplace_back(AReceiver);
        // Calls back into the provider while its own call to Get is still running, which is the
        // case AnAnswerBeforeTheRequestReturnsCompletesIt needs.
        if (AnswerAtOnce) AReceiver->OnReceive(Image.get(), nullptr);
        return 0;
    }
    HRESULT Find(const UnicodeString&, TQUDFileInfo*, TOVIXAlbumArtSearchOptions*, IOVIXImage**,
                 IOVIXImageContainer**) override
    {
        return E_NOTIMPL;
    }
    // Leaves no trace: a search made through this overload would not show up in Files or
    // Receivers.
    Int64 Get(const UnicodeString&, TQUDFileInfo*, IOVIXAlbumArtReceiver*, TOVIXAlbumArtSearchOptions*,
              Byte) override
    {
        return 0;
    }

    bool AnswerAtOnce = false;
    TInterfacePtr<IOVIXImage> Image;
    std::vector<UnicodeString> Files;
    std::vector<bool> UsedCache;
    std::vector<TInterfacePtr<IOVIXAlbumArtReceiver>> Receivers;
};

// Accepts lyrics searches and leaves them open until Answer is called, so a test without that call
// keeps its lyrics request pending.
class TLyricsService final : public TImplements<TInterfacedObject, IOVIXServiceLyricsImpl>
{
    RTL_CLASS_INLINE(TLyricsService, TInterfacedObject)
public:
    bool CancelTask(Int64, bool) override { return true; }
    bool HasProviders(Integer) override { return true; }
    bool WaitTask(Int64) override { return true; }
    void Request(IOVIXFileInfo*, Integer, IOVIXLyricsReceiver* AReceiver, TOVIXLyricsListener,
                 TOVIXLyricsSearchOptions*, Int64& ATaskID) override
    {
        Receivers.emplace_back(AReceiver);
        ATaskID = 0;
    }
    // Answers the last request with these LRC lines.
    void Answer(const UnicodeString& ALrc)
    {
        TInterfacePtr<TOVIXSubTitlesAdapter> Lyrics(TOVIXSubTitlesAdapter::Create());
        TQUDSubTitlesFormatLRC::Instance()->Read(Lyrics->SubTitles(), ALrc);
        // Needs at least one earlier Request, because back() on an empty vector is undefined. It
        // runs on the caller's thread, which may be a worker.
        Receivers.back()->OnReceive(Lyrics.get());
    }
    std::vector<TInterfacePtr<IOVIXLyricsReceiver>> Receivers;
};

// The file manager's marks: one stored mark per file; writes are recorded.
class TMarkHost final : public TImplements<TInterfacedObject, IOVIXFileInfoFormatterHost>
{
    RTL_CLASS_INLINE(TMarkHost, TInterfacedObject)
public:
    UnicodeString GetRealFileName(const UnicodeString& AFileName) override { return AFileName; }
    UnicodeString GetFileFormatText(const UnicodeString&) override { return u"MP3"; }
    bool IsInternetURL(const UnicodeString& AFileName) override { return AFileName.starts_with(u"http"); }
    // The same mark is returned whatever file is asked for.
    Byte GetMark(const UnicodeString&) override { return Mark; }
    HRESULT SetMark(const UnicodeString&, Byte AMark) override
    {
        // Mark stays as it was, so after a write the provider can learn of a new rating only from
        // a core message, as the rating test requires.
        Writes.push_back(AMark);
        return S_OK;
    }
    bool GetStatistics(const UnicodeString&, TOVIXFileStatistics&) override { return false; }
    Byte Mark = 0;
    std::vector<Byte> Writes;
};

// Builds a fully tagged file record. The caller owns the result and has to delete it.
TQUDFileInfo* NewInfo(const UnicodeString& AFileName, const UnicodeString& ATitle = u"Title")
{
    TQUDFileInfo* Info = TQUDFileInfo::Create();
    Info->SetFileName(AFileName);
    Info->SetValue(qivArtist, u"Artist");
    Info->SetValue(qivTitle, ATitle);
    Info->SetValue(qivAlbum, u"Album");
    // Deliberately not a whole number of seconds: 245900 ms has to come out as 245 s, shown as
    // 4:05, which proves the fraction is dropped and not rounded up.
    Info->StreamInfo.Duration = 245900;
    Info->StreamInfo.SampleRate = 44100;
    Info->StreamInfo.Bitrate = 320;
    Info->StreamInfo.BitDepth = 16;
    Info->StreamInfo.Channels = 2;
    return Info;
}

// Owns the fakes, the provider and its log file. Services and formatter host are registered
// globally, so TearDown has to take them out again before the next test registers its own.
class FileInfoProvider : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side from writing to the same log.
        LogFile = (std::filesystem::temp_directory_path() /
                   ("prova-fileinfo-" + std::to_string(::getpid()) + ".log"))
                      .string();
        // LogLines reads the file from its start, so entries left by an earlier test would break
        // the exact comparisons.
        std::filesystem::remove(LogFile);
        zoSetLogFileName(UTF8ToString(LogFile));
        AlbumArts = TInterfacePtr<TAlbumArtService>(TAlbumArtService::Create());
        AlbumArts->Image = TInterfacePtr<IOVIXImage>(TSolidImage::Create());
        LyricsService = TInterfacePtr<TLyricsService>(TLyricsService::Create());
        Host = TInterfacePtr<TMarkHost>(TMarkHost::Create());
        OVIXSetFileInfoFormatterHost(Host.get());
        ASSERT_EQ(TOVIXCore::GetInstance()->RegisterService(
                      static_cast<IOVIXServiceAlbumArtImpl*>(AlbumArts.get())),
                  S_OK);
        ASSERT_EQ(TOVIXCore::GetInstance()->RegisterService(
                      static_cast<IOVIXServiceLyricsImpl*>(LyricsService.get())),
                  S_OK);
        // LyricsInTheTagsAreNotSearched relies on lyrics being taken from the tags.
        LyricsSearchOptions()->FindInTags = true;
        Provider = TVOZProviderFileInfo::Create(nullptr);
        Pins = TInterfacePtr<TPinLog>(TPinLog::Create());
        Provider->RegisterClient(Pins.get());
    }
    void TearDown() override
    {
        // The client is detached while the provider still exists; after the delete there would be
        // nothing to call.
        Provider->UnregisterClient(Pins.get());
        delete Provider;
        // Runs whatever is still queued for the main thread, so that no leftover call fires in a
        // later test.
        TZOLMainThread::ProcessQueue();
        (void)TOVIXCore::GetInstance()->UnregisterService(
            static_cast<IOVIXServiceAlbumArtImpl*>(AlbumArts.get()));
        (void)TOVIXCore::GetInstance()->UnregisterService(
            static_cast<IOVIXServiceLyricsImpl*>(LyricsService.get()));
        OVIXSetFileInfoFormatterHost(nullptr);
        zoSetLogFileName({});
        std::filesystem::remove(LogFile);
    }
    // The texts of the provider's log entries, in order.
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> Lines;
        std::ifstream In(LogFile);
        std::string Line;
        while (std::getline(In, Line)) {
            const size_t Tag = Line.find("prvFileInfo:");
            if (Tag == std::string::npos) continue;
            // The tag "prvFileInfo:" is 12 characters long, so the text starts right after its
            // colon. An entry ending in "prvFileInfo:", a tab and "LoadInfo(/music/a.mp3)" gives
            // "LoadInfo(/music/a.mp3)".
            std::string Text = Line.substr(Tag + 12);
            while (!Text.empty() && (Text.front() == '\t' || Text.front() == ' '))
                Text.erase(0, 1);
            // getline removes only the line feed, so a log with CRLF line ends would leave a
            // carriage return that breaks the comparisons.
            while (!Text.empty() && Text.back() == '\r')
                Text.pop_back();
            Lines.push_back(Text);
        }
        return Lines;
    }
    // The name and the interface together select the service: "Duration" answers as an integer
    // with 245 and as a text with "4:05". A failed query marks the test as failed but does not
    // stop it.
    template <class I> TInterfacePtr<I> Pin(const UnicodeString& AName)
    {
        TInterfacePtr<I> Service;
        EXPECT_TRUE(Provider->QueryService(AName, I::IID, Service.ReleaseAndGetAddressOf()))
            << UTF8Encode(AName);
        return Service;
    }
    // The record is deleted as soon as LoadFile returns, so what the tests read afterwards has to
    // come from the provider's own data.
    void Load(const UnicodeString& AFileName, const UnicodeString& ATitle = u"Title")
    {
        TQUDFileInfo* Info = NewInfo(AFileName, ATitle);
        Provider->LoadFile(Info);
        delete Info;
    }

    std::string LogFile;
    TInterfacePtr<TAlbumArtService> AlbumArts;
    TInterfacePtr<TLyricsService> LyricsService;
    TInterfacePtr<TMarkHost> Host;
    TVOZProviderFileInfo* Provider = nullptr;
    TInterfacePtr<TPinLog> Pins;
};

} // namespace

TEST_F(FileInfoProvider, WithoutAFileTheTextsAreEmpty)
{
    EXPECT_EQ(Provider->GetText(u"%Artist - %Title"), u"");
    // A local file gives 0 as well, so this value alone does not tell whether a file is loaded.
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(u"Source")->GetValue(), 0);
    EXPECT_FALSE(Pin<IVOZBindingServiceDataBoolean>(u"MarkAvailable")->GetValue());
    EXPECT_FALSE(Pin<IVOZBindingServiceAccessibility>(u"CoverArt")->GetEnabled());
}

TEST_F(FileInfoProvider, TechnicalValuesAndTheTitleFromTheFileName)
{
    Load(u"/music/Some Song.mp3", u"");
    // With an empty title tag the file name stands in, without folder and extension.
    EXPECT_EQ(Provider->FileInfo()->GetValue(qivTitle), u"Some Song");
    EXPECT_EQ(Provider->GetText(u"%Artist - %Title"), u"Artist - Some Song");
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(u"Duration")->GetValue(), 245);
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(u"Duration")->GetText(), u"4:05");
    // 44100 Hz is given in whole kHz, so 44.1 becomes 44; the text form pads it to three digits.
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(u"SampleRate")->GetValue(), 44);
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(u"SampleRate")->GetText(), u"044");
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(u"Bitrate")->GetValue(), 320);
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(u"BitDepth")->GetValue(), 16);
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(u"Source")->GetValue(), 0);
    Load(u"http://radio.example/stream");
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(u"Source")->GetValue(), 2);
    EXPECT_FALSE(Pin<IVOZBindingServiceDataBoolean>(u"MarkAvailable")->GetValue());
}

TEST_F(FileInfoProvider, LoadingLogsTheSearchesAndASecondLoadCancelsTheFirst)
{
    Load(u"/music/a.mp3");
    Load(u"/music/b.mp3");
    // The order matters. The second load logs itself first, then cancels the open searches, cover
    // before lyrics, and only then starts its own, lyrics before cover. Cancelling after the new
    // requests would hit the wrong ones.
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"LoadInfo(/music/a.mp3)", "FetchLyrics(/music/a.mp3)",
                                        "FetchAlbumArt(/music/a.mp3)", "LoadInfo(/music/b.mp3)",
                                        "CancelAlbumArtRequest", "CancelAlbumArtRequest.Done",
                                        "CancelLyricsRequest", "CancelLyricsRequest.Done",
                                        "FetchLyrics(/music/b.mp3)", "FetchAlbumArt(/music/b.mp3)"}));
    EXPECT_TRUE(Provider->AlbumArtRequested());
    // The pins were not cleared since registration, so neither of the two loads announced a cover.
    EXPECT_EQ(Pins->Count(u"CoverArt"), 0u) << "the arrival notifies";
    // The first request's receiver was cancelled: its late answer changes nothing.
    AlbumArts->Receivers[0]->OnReceive(AlbumArts->Image.get(), nullptr);
    EXPECT_EQ(Provider->AlbumArt(), nullptr);
    AlbumArts->Receivers[1]->OnReceive(AlbumArts->Image.get(), nullptr);
    EXPECT_EQ(Provider->AlbumArt(), AlbumArts->Image);
    EXPECT_FALSE(Provider->AlbumArtRequested());
    EXPECT_EQ(Pins->Count(u"CoverArt"), 1u);
    EXPECT_EQ(LogLines().back(), "AlbumArtReceived(True)");
    // Compared before the reload, so these two entries belong to the two loads, which both accept
    // a cached picture.
    EXPECT_EQ(AlbumArts->UsedCache, (std::vector<bool>{true, true}));

    Provider->ReloadAlbumArt();
    EXPECT_EQ(AlbumArts->UsedCache.back(), false) << "a reload does not take the cached picture";
}

TEST_F(FileInfoProvider, AnImageGivenIsKeptAndNotSearched)
{
    TQUDFileInfo* Info = NewInfo(u"/music/a.mp3");
    Provider->LoadInfo(Info, AlbumArts->Image.get(), true);
    delete Info;
    // The service was not asked at all; the loop over the log below confirms the same from the
    // provider's side.
    EXPECT_TRUE(AlbumArts->Files.empty());
    EXPECT_EQ(Provider->AlbumArt(), AlbumArts->Image);
    // The client hears of a given picture during the load itself, without the main thread's queue
    // being processed.
    EXPECT_EQ(Pins->Count(u"CoverArt"), 1u);
    for (const auto& Line : LogLines())
        EXPECT_EQ(Line.find("FetchAlbumArt"), std::string::npos);
}

TEST_F(FileInfoProvider, AnAnswerBeforeTheRequestReturnsCompletesIt)
{
    AlbumArts->AnswerAtOnce = true;
    Load(u"/music/a.mp3");
    // The answer arrived inside Get. A provider that marked the request as open only after Get
    // returned would wait here for an answer that had already come.
    EXPECT_FALSE(Provider->AlbumArtRequested());
    EXPECT_EQ(Provider->AlbumArt(), AlbumArts->Image);
    EXPECT_EQ(Pins->Count(u"CoverArt"), 1u);
    Provider->UnregisterClient(Pins.get());
    Pins->Pins.clear();
    Provider->RegisterClient(Pins.get());
    // Nothing left to cancel.
    (void)SendCoreMessage(OVIXE_SHUTDOWN, 0, nullptr);
    const auto Lines = LogLines();
    // Only cover cancellations are counted, because the lyrics request is still unanswered and may
    // well be cancelled by the shutdown.
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "CancelAlbumArtRequest"), 0);
}

TEST_F(FileInfoProvider, TheShutdownMessageCancelsBothSearches)
{
    Load(u"/music/a.mp3");
    (void)SendCoreMessage(OVIXE_SHUTDOWN, 0, nullptr);
    const auto Lines = LogLines();
    // Only the last four entries are compared, as the load has written its own before them.
    EXPECT_EQ(std::vector<std::string>(Lines.end() - 4, Lines.end()),
              (std::vector<std::string>{"CancelAlbumArtRequest", "CancelAlbumArtRequest.Done",
                                        "CancelLyricsRequest", "CancelLyricsRequest.Done"}));
}

TEST_F(FileInfoProvider, AnAnswerFromAnotherThreadNotifiesOnTheGuiThread)
{
    Load(u"/music/a.mp3");
    // Drops what the load announced, so the counts below cover the two answers only.
    Pins->Pins.clear();
    std::thread Worker([&] {
        AlbumArts->Receivers.back()->OnReceive(AlbumArts->Image.get(), nullptr);
        LyricsService->Answer(u"[00:01.00]one\n[00:02.00]two\n");
    });
    // Joining first means both answers are complete before the main thread looks at the provider,
    // so the checks do not race with the worker.
    Worker.join();
    EXPECT_EQ(Pins->Count(u"CoverArt"), 0u) << "not from the worker";
    // The picture is stored at once on the worker; only the notification waits for the queue.
    EXPECT_EQ(Provider->AlbumArt(), AlbumArts->Image);
    TZOLMainThread::ProcessQueue();
    EXPECT_EQ(Pins->Count(u"CoverArt"), 1u);
    EXPECT_EQ(Pins->Count(u"FileInfo"), 1u);
    EXPECT_EQ(Provider->Lyrics()->Count(), 2);
    // Lyrics that were found are also written into the file record, which is why the "FileInfo"
    // pin is notified.
    EXPECT_NE(Provider->FileInfo()->GetValue(qivLyrics).find(u"two"), UnicodeString::npos);
}

TEST_F(FileInfoProvider, LyricsInTheTagsAreNotSearched)
{
    TQUDFileInfo* Info = NewInfo(u"/music/a.mp3");
    Info->SetValue(qivLyrics, u"[00:01.00]tagged");
    Provider->LoadFile(Info);
    delete Info;
    EXPECT_TRUE(LyricsService->Receivers.empty());
    ASSERT_EQ(Provider->Lyrics()->Count(), 1);
    // The time stamp is parsed away and only the text of the line remains.
    EXPECT_EQ(Provider->Lyrics()->Items(0)->Text, u"tagged");
}

TEST_F(FileInfoProvider, TheRatingIsWrittenThroughTheFileManagerAndCachedFromItsMessage)
{
    Host->Mark = MakeRating(3);
    Load(u"/music/a.mp3");
    auto Rating = Pin<IVOZBindingServiceRating>(u"Mark");
    // Starts as true so that the false expected below must have been set by GetRating.
    bool Automatic = true;
    EXPECT_FLOAT_EQ(Rating->GetRating(Automatic), 3.0f);
    EXPECT_FALSE(Automatic);
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(u"Mark")->GetValue(), 3);
    Rating->SetRating(3.0f);
    EXPECT_TRUE(Host->Writes.empty()) << "the same rating";
    Rating->SetRating(4.5f);
    EXPECT_EQ(Host->Writes, std::vector<Byte>{MakeRatingEx(4.5, false)});
    EXPECT_FLOAT_EQ(Rating->GetRating(Automatic), 3.0f) << "only the core's message changes the cache";

    UnicodeString Name = u"/music/a.mp3";
    UnicodeString OtherCase = u"/MUSIC/A.mp3";
    Pins->Pins.clear();
    (void)SendCoreMessage(OVIXE_RATING_CHANGED, 5, const_cast<Char*>(OtherCase.c_str()));
    // The message differs from the loaded name only in case and must be ignored.
    EXPECT_EQ(Pins->Count(u"Mark"), 0u) << "file names compare as the file system does";
    (void)SendCoreMessage(OVIXE_RATING_CHANGED, 5, nullptr);
    (void)SendCoreMessage(OVIXE_RATING_CHANGED, 5, const_cast<Char*>(Name.c_str()));
    // The message without a name and the one with the exact name together cause a single
    // notification.
    EXPECT_EQ(Pins->Count(u"Mark"), 1u);
    // The host still holds a mark of 3, so the 5 was taken from the message and not read back from
    // the host.
    EXPECT_FLOAT_EQ(Rating->GetRating(Automatic), 5.0f);
    (void)SendCoreMessage(OVIXE_RATING_CHANGED, 5, const_cast<Char*>(Name.c_str()));
    EXPECT_EQ(Pins->Count(u"Mark"), 1u) << "unchanged";

    // A rating the program set is written again even when equal.
    Host->Mark = Byte(MakeRating(2) | 64);
    (void)SendCoreMessage(OVIXE_RATINGS_RESET, 0, nullptr);
    // A reset carries no rating, so the provider has to read the mark from the host again. The
    // added 64 is what makes the rating come back as automatic.
    EXPECT_FLOAT_EQ(Rating->GetRating(Automatic), 2.0f);
    EXPECT_TRUE(Automatic);
    Rating->SetRating(2.0f);
    // The 4.5 written earlier and this 2. The earlier SetRating(3) was skipped because that equal
    // rating was not automatic.
    EXPECT_EQ(Host->Writes.size(), 2u);
}

TEST_F(FileInfoProvider, TheCoverIsRenderedOncePerSizeAndDrawn)
{
    TQUDFileInfo* Info = NewInfo(u"/music/a.mp3");
    Provider->LoadInfo(Info, AlbumArts->Image.get(), false);
    delete Info;
    // The cast is valid because SetUp stored a TSolidImage here; it gives access to the draw
    // counter.
    auto* Image = static_cast<TSolidImage*>(AlbumArts->Image.get());
    auto Cover = Pin<IVOZBindingServiceImage>(u"CoverArt");
    EXPECT_EQ(Cover->GetImageSize(), TSize(300, 200));
    TZOLDib Target(60, 40);
    Cover->Draw(&Target, {10, 10, 50, 30});
    Cover->Draw(&Target, {10, 10, 50, 30});
    EXPECT_EQ(Image->Draws, 1);
    EXPECT_EQ(Image->LastFlags, 17);
    // Row 20, column 20 of the 60 pixel wide target, inside the drawn rectangle. Index 0 is the
    // corner outside it and has to stay untouched.
    EXPECT_EQ(Target.Colors()[20 * 60 + 20].R, 0xE0);
    EXPECT_EQ(Target.Colors()[0].R, 0);
    // Asks for five new sizes, 10x10 to 14x10, one more than are kept, which pushes out the 40x20
    // rendering from above.
    for (Integer I = 0; I < 5; ++I)
        (void)Provider->GetAlbumArtImage({0, 0, 10 + I, 10});
    Cover->Draw(&Target, {10, 10, 50, 30});
    // One rendering for the first two draws, five for the new sizes and one more for 40x20, which
    // had been dropped: 1 + 5 + 1 = 7.
    EXPECT_EQ(Image->Draws, 7) << "four sizes are kept";
}
