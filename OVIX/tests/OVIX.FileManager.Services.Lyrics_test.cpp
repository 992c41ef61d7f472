/*
 * Drives the lyrics object, the lyrics service and the file-based provider through their public
 * interfaces and checks results, texts and files on disk. Fake providers are registered with the
 * core under a category, a request is sent to the service, and the receiver copies what arrives
 * into a TDelivery that the test then reads. Synchronous requests can be checked as soon as the
 * call returns, while asynchronous ones have to be waited for or canceled first. The search
 * options and the task dispatcher are shared between tests, so a test that changes them relies on
 * them being put back.
 */
#include "OVIX.FileManager.Services.Lyrics.BuiltInExtensions.h"

#include "FileManagerFixture.h"
#include "OVIX.Strings.h"
#include "QUD.FileInfo.h"

#include "RTL.Threads.h"
#include "ZOL.Utils.FileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <chrono>
#include <thread>
#include <vector>

namespace {

TInterfacePtr<IOVIXLyrics> NewLyrics()
{
    return TInterfacePtr<IOVIXLyrics>(static_cast<IOVIXLyrics*>(TOVIXSubTitlesAdapter::Create()));
}

UnicodeString Text(IOVIXLyrics* ALyrics, Integer AFormat)
{
    // SaveToString hands over a reference through its out parameter. Attach takes that reference
    // without adding another, so the string is released exactly once.
    IOVIXString* Result = nullptr;
    EXPECT_EQ(ALyrics->SaveToString(&Result, AFormat), S_OK);
    return OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Result).get());
}

// A provider of a category that records its calls and fills the lyrics with its text (or fails); it may
// wait at a gate first.
class TFakeLyricsProvider final : public TImplements<TInterfacedObject, IOVIXExtensionLyricsProvider>
{
    RTL_CLASS_INLINE(TFakeLyricsProvider, TInterfacedObject)
public:
    TFakeLyricsProvider(Integer ACategory, UnicodeString AText) : FCategory(ACategory), FText(std::move(AText)) {}
    HRESULT Get(IOVIXTaskOwner*, IOVIXFileInfo*, Integer AFlags, IOVIXLyrics* ALyrics) override
    {
        // Started is raised before the gate, so a test can tell that the task is already running
        // while it is still held. Calls goes up only after the gate opens.
        Started = true;
        while (Hold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++Calls;
        Flags = AFlags;
        // An empty text stands for a provider that finds nothing: the call is still counted, but
        // it fails and leaves the lyrics alone.
        if (FText.empty()) return E_FAIL;
        return ALyrics->LoadFromString(CreateOVIXString(FText).get(), 1);
    }
    Integer GetCategory() override { return FCategory; }

    std::atomic<Integer> Calls = 0;
    std::atomic<bool> Hold = false;
    std::atomic<bool> Started = false;
    // Not atomic, unlike the fields above, so read it only once the request has finished.
    Integer Flags = 0;

private:
    Integer FCategory;
    UnicodeString FText;
};

// What a receiver got, copied out so that it can be checked after the lyrics are gone. Count shows
// both a missing and a repeated delivery.
struct TDelivery
{
    Integer Count = 0;
    UnicodeString Text;
    bool OnMainThread = false;
};

class TLyricsServiceTest : public TFileManagerTest
{
protected:
    void SetUp() override
    {
        TFileManagerTest::SetUp();
        TOVIXServiceLyricsImpl::RegisterWithCore();
        FService = TOVIXCore::GetInstance()->QueryService<IOVIXServiceLyricsImpl>();
        ASSERT_TRUE(FService);
        // The search options outlive a test, and one test below replaces the file name templates.
        // Assigning a fresh set here keeps the tests independent of their order.
        TOVIXLyricsSearchOptions Defaults;
        LyricsSearchOptions()->Assign(&Defaults);
    }
    void TearDown() override
    {
        // The fixture's reference to the service goes before the base class tears down its own
        // state.
        FService = nullptr;
        TFileManagerTest::TearDown();
    }

    // Returns the concrete type rather than the interface, so that a test can read Calls and Flags
    // or close the gate after registering.
    TInterfacePtr<TFakeLyricsProvider> AddProvider(Integer ACategory, const UnicodeString& AText)
    {
        TInterfacePtr<TFakeLyricsProvider> Provider(TFakeLyricsProvider::Create(ACategory, AText));
        (void)TOVIXCore::GetInstance()->RegisterExtension(IID_IOVIXServiceLyrics,
                                                          static_cast<IOVIXExtensionLyricsProvider*>(Provider.get()));
        return Provider;
    }
    TInterfacePtr<IOVIXFileInfo> InfoFor(const std::string& AFile, const UnicodeString& AArtist = {},
                                         const UnicodeString& ATitle = {})
    {
        TInterfacePtr<IOVIXFileInfo> Info = NewInfo();
        TQUDCustomFileInfo* Record = RecordOf(Info.get());
        Record->SetFileName(At(AFile));
        Record->SetValue(qivArtist, AArtist);
        Record->SetValue(qivTitle, ATitle);
        return Info;
    }
    // A receiver that records what it got.
    TInterfacePtr<IOVIXLyricsReceiver> Receiver(TDelivery& ADelivery)
    {
        // The lambda holds ADelivery by reference, so the delivery must outlive the request,
        // including one that is still queued. A nil model is recorded as "<nil>" to keep it apart
        // from an empty text.
        return TOVIXLyricsReceiver::Create([&ADelivery](TQUDSubTitles* ASubTitles) {
            ++ADelivery.Count;
            ADelivery.Text = ASubTitles ? ASubTitles->ToString() : u"<nil>";
            ADelivery.OnMainThread = IsMainThread();
        });
    }
    Int64 Request(IOVIXFileInfo* AInfo, TDelivery& ADelivery, TOVIXLyricsSearchOptions* AOptions = nullptr,
                  Integer AFlags = OVIXLyricsSynchronous)
    {
        // Starts at -1 so that a returned 0, the sign that nothing was queued, must have been
        // written by the service.
        Int64 TaskID = -1;
        FService->Request(AInfo, AFlags, Receiver(ADelivery).get(), nullptr, AOptions, TaskID);
        return TaskID;
    }

    TInterfacePtr<IOVIXServiceLyricsImpl> FService;
};

} // namespace

// ---- The lyrics object ----

TEST(TSubTitlesAdapterTest, TextTypeAndFields)
{
    const TInterfacePtr<IOVIXLyrics> Lyrics = NewLyrics();
    // The text goes in with its tags and times but property 1 reads back only the words, one per
    // line with CRLF. The [ar:] tag is split off and appears as property 3.
    EXPECT_EQ(Lyrics->SetValueAsObject(1, CreateOVIXString(u"[ar:Me]\n[00:01.00]One\n[00:02.00]Two").get()), S_OK);
    EXPECT_EQ(GetPropertyAsString(Lyrics.get(), 1), u"One\r\nTwo\r\n");
    Integer Type = 0;
    EXPECT_EQ(Lyrics->GetValueAsInt32(2, &Type), S_OK);
    EXPECT_EQ(Type, 2);
    EXPECT_EQ(GetPropertyAsString(Lyrics.get(), 3), u"Me");
    EXPECT_EQ(Lyrics->SetValueAsInt32(4, 250), S_OK);
    EXPECT_EQ(Lyrics->SetValueAsObject(6, CreateOVIXString(u"Song").get()), S_OK);
    // Format 1 writes everything back: the title set through property 6, the artist from the
    // loaded text, the offset 250 from property 4, then the timed lines. The title comes first
    // although it was set last.
    EXPECT_EQ(Text(Lyrics.get(), 1), u"[ti:Song]\r\n[ar:Me]\r\n[offset:250]\r\n[00:01.00]One\r\n[00:02.00]Two\r\n");
    // The type follows from the text and cannot be set. Timed text gives 2, and the plain words
    // loaded below give 1.
    EXPECT_NE(Lyrics->SetValueAsInt32(2, 1), S_OK);
    EXPECT_EQ(Lyrics->GetValueAsInt32(10, &Type), E_INVALIDARG);

    EXPECT_EQ(Lyrics->SetValueAsObject(1, CreateOVIXString(u"Just words").get()), S_OK);
    EXPECT_EQ(Lyrics->GetValueAsInt32(2, &Type), S_OK);
    EXPECT_EQ(Type, 1);
    EXPECT_EQ(Lyrics->Reset(), S_OK);
    EXPECT_EQ(GetPropertyAsString(Lyrics.get(), 1), u"");
}

TEST(TSubTitlesAdapterTest, PartsAndTheirErrors)
{
    const TInterfacePtr<IOVIXLyrics> Lyrics = NewLyrics();
    // Added out of order on purpose: the part starting at 1000 must come out at index 0 although
    // it was added second. A finish of -1 leaves the part open-ended.
    EXPECT_EQ(Lyrics->Add(CreateOVIXString(u"b").get(), 2000, -1), S_OK);
    EXPECT_EQ(Lyrics->Add(CreateOVIXString(u"a").get(), 1000, 1500), S_OK);
    Integer Count = 0, Start = 0, Finish = 0, Index = -1;
    EXPECT_EQ(Lyrics->GetCount(&Count), S_OK);
    EXPECT_EQ(Count, 2);
    IOVIXString* Part = nullptr;
    EXPECT_EQ(Lyrics->Get(0, &Start, &Finish, &Part), S_OK);
    EXPECT_EQ(OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(Part).get()), u"a");
    EXPECT_EQ(Start, 1000);
    EXPECT_EQ(Finish, 1500);
    // 2500 lies after the start of "b" at 2000, which has no end, so index 1 is found. 1700 falls
    // in the gap between the end of "a" at 1500 and the start of "b", so nothing is found.
    EXPECT_EQ(Lyrics->Find(2500, &Index, nullptr), S_OK);
    EXPECT_EQ(Index, 1);
    EXPECT_EQ(Lyrics->Find(1700, &Index, nullptr), E_FAIL);

    // The calls run in order while the array is being initialized, and the loop then reports each
    // by name. With two parts, index 2 is the first one out of range.
    const struct
    {
        const char* Call;
        HRESULT Result;
    } Errors[] = {
        {"Get(2)", Lyrics->Get(2, &Start, &Finish, nullptr)},
        {"Delete(-1)", Lyrics->Delete(-1)},
        {"Delete(2)", Lyrics->Delete(2)},
        {"LoadFromString(.., 3)", Lyrics->LoadFromString(CreateOVIXString(u"x").get(), 3)},
        {"SaveToString(.., -1)", Lyrics->SaveToString(&Part, -1)},
        {"Assign(nil)", Lyrics->Assign(nullptr)},
    };
    for (const auto& Error : Errors)
        EXPECT_EQ(Error.Result, E_INVALIDARG) << Error.Call;
    // A rejected call must change nothing. The refused LoadFromString and Assign in particular
    // leave both parts in place.
    EXPECT_EQ(Lyrics->GetCount(&Count), S_OK);
    EXPECT_EQ(Count, 2);
}

TEST(TSubTitlesAdapterTest, CloneIsIndependent)
{
    const TInterfacePtr<IOVIXLyrics> Lyrics = NewLyrics();
    (void)Lyrics->LoadFromString(CreateOVIXString(u"[00:01.00]a\n[00:02.00]b").get(), 1);
    IOVIXLyrics* Raw = nullptr;
    ASSERT_EQ(Lyrics->Clone(&Raw), S_OK);
    const TInterfacePtr<IOVIXLyrics> Copy = TInterfacePtr<IOVIXLyrics>::Attach(Raw);
    // Deleting from the clone must leave two parts in the source, which would fail if the two
    // shared their list. Assign then brings the clone back from one part to two.
    EXPECT_EQ(Copy->Delete(0), S_OK);
    Integer Count = 0;
    (void)Lyrics->GetCount(&Count);
    EXPECT_EQ(Count, 2);
    (void)Copy->GetCount(&Count);
    EXPECT_EQ(Count, 1);
    EXPECT_EQ(Copy->Assign(Lyrics.get()), S_OK);
    (void)Copy->GetCount(&Count);
    EXPECT_EQ(Count, 2);
}

TEST(TSubTitlesAdapterTest, FormatsByExtension)
{
    // The extension is matched without regard to case, and an unknown or absent one falls back to
    // plain text. Formats are compared by their Instance() value.
    const struct
    {
        const char* Name;
        TQUDSubTitlesFormatClass Format;
    } Cases[] = {{"x.LRC", TQUDSubTitlesFormatLRC::Instance()},
                 {"x.srt", TQUDSubTitlesFormatSRT::Instance()},
                 {"x.lyr", TQUDSubTitlesFormatTXT::Instance()},
                 {"x", TQUDSubTitlesFormatTXT::Instance()}};
    for (const auto& Case : Cases)
        EXPECT_EQ(TOVIXSubTitlesAdapter::FormatOfFile(UTF8ToString(Case.Name)), Case.Format) << Case.Name;
}

TEST_F(TLyricsServiceTest, FilesAreWrittenAndReadByTheirExtension)
{
    const TInterfacePtr<IOVIXLyrics> Lyrics = NewLyrics();
    (void)Lyrics->LoadFromString(CreateOVIXString(u"[00:01.00]a").get(), 1);
    // The same lyrics go to two files, and the extension alone decides the format. The LRC file
    // keeps the time, the .lyr file holds only the words, and both begin with a UTF-8 byte order
    // mark and use CRLF.
    EXPECT_EQ(Lyrics->SaveToFile(CreateOVIXString(At("x.LRC")).get()), S_OK);
    EXPECT_EQ(Lyrics->SaveToFile(CreateOVIXString(At("x.lyr")).get()), S_OK);
    EXPECT_EQ(Content("x.LRC"), "\xEF\xBB\xBF[00:01.00]a\r\n");
    // The literal is split because a hex escape takes in every hex digit that follows, so "\xBFa"
    // would be read as one escape. The line above needs no split, as "[" is not a hex digit.
    EXPECT_EQ(Content("x.lyr"), "\xEF\xBB\xBF" "a\r\n");

    const TInterfacePtr<IOVIXLyrics> Loaded = NewLyrics();
    EXPECT_EQ(Loaded->LoadFromFile(CreateOVIXString(At("x.LRC")).get()), S_OK);
    Integer Type = 0;
    (void)Loaded->GetValueAsInt32(2, &Type);
    EXPECT_EQ(Type, 2);
    // Failure codes are negative, so this accepts any error and does not depend on which one a
    // missing file gives.
    EXPECT_LT(Loaded->LoadFromFile(CreateOVIXString(At("missing.lrc")).get()), 0);

    // One byte over the limit. The content is plain text, so had it been loaded the type would
    // have dropped to 1; the 2 below shows that the earlier lyrics survive a failed load.
    Put("big.lrc", std::string(size_t(TOVIXSubTitlesAdapter::MaxFileSize) + 1, 'a'));
    EXPECT_EQ(Loaded->LoadFromFile(CreateOVIXString(At("big.lrc")).get()), E_FAIL);
    (void)Loaded->GetValueAsInt32(2, &Type);
    EXPECT_EQ(Type, 2);
}

// ---- The service ----

TEST_F(TLyricsServiceTest, DefaultOptionsAskOnlyLocalProvidersAndWriteNothing)
{
    const auto Local = AddProvider(1, u"[00:01.00]Local");
    const auto Internet = AddProvider(2, u"[00:01.00]Internet");
    TOVIXLyricsSearchOptions Options;
    // Saving is switched on while the internet search stays off. The option alone must neither ask
    // the internet provider nor write a file.
    Options.FindInInternetAutoSaveToDisk = true;
    TDelivery Delivery;
    EXPECT_NE(Request(InfoFor("song.mp3").get(), Delivery, &Options), 0);
    EXPECT_EQ(Delivery.Count, 1);
    EXPECT_EQ(Delivery.Text, u"Local\r\n");
    EXPECT_TRUE(Delivery.OnMainThread);
    EXPECT_EQ(Internet->Calls, 0);
    EXPECT_FALSE(Exists("song.lrc"));
    // The provider sees the flags exactly as the caller passed them.
    EXPECT_EQ(Local->Flags, OVIXLyricsSynchronous);
}

TEST_F(TLyricsServiceTest, InternetWithoutAProviderGivesEmptyLyrics)
{
    const auto Local = AddProvider(1, u"[00:01.00]Local");
    TOVIXLyricsSearchOptions Options;
    // With files switched off, the local provider must stay unasked although it has a text to
    // give.
    Options.FindInFiles = false;
    Options.FindInInternet = true;
    TDelivery Delivery;
    (void)Request(InfoFor("song.mp3").get(), Delivery, &Options);
    EXPECT_EQ(Delivery.Count, 1);
    // A search without a result still delivers once, with an empty lyrics object and not with nil,
    // which the receiver would have recorded as "<nil>".
    EXPECT_EQ(Delivery.Text, u"");
    EXPECT_EQ(Local->Calls, 0);
    EXPECT_FALSE(FService->HasProviders(2));
    EXPECT_TRUE(FService->HasProviders(1));
}

TEST_F(TLyricsServiceTest, AutoSavedInternetLyricsNeverReplaceAFile)
{
    const auto Internet = AddProvider(2, u"[00:01.00]From far");
    TOVIXLyricsSearchOptions Options;
    Options.FindInFiles = false;
    Options.FindInInternet = true;
    Options.FindInInternetAutoSaveToDisk = true;
    TDelivery Delivery;
    (void)Request(InfoFor("song.mp3").get(), Delivery, &Options);
    // The saved file takes the name of the audio file with .lrc in place of .mp3, and keeps the
    // times.
    EXPECT_EQ(Content("song.lrc"), "\xEF\xBB\xBF[00:01.00]From far\r\n");

    // An existing file wins over the downloaded lyrics. The request itself still succeeds, so the
    // count reaches 2 over both requests.
    Put("other.lrc", "mine");
    (void)Request(InfoFor("other.mp3").get(), Delivery, &Options);
    EXPECT_EQ(Content("other.lrc"), "mine");
    EXPECT_EQ(Delivery.Count, 2);
    // No temporary file is left behind.
    for (const auto& Entry : std::filesystem::directory_iterator(FRoot))
        EXPECT_EQ(Entry.path().filename().string().find(".lrc."), std::string::npos) << Entry.path();
}

// The plugin interface reports a fruitless search differently from the receiver used elsewhere
// here: the callback runs once, but with a null pointer in place of empty lyrics.
TEST_F(TLyricsServiceTest, PluginCallbacksGetNilForEmptyText)
{
    struct TCalls
    {
        Integer Count = 0;
        bool Nil = false;
    } Calls;
    // The lambda captures nothing, which lets it convert to a plain function pointer. Its state
    // travels through the user data pointer instead.
    const auto Callback = [](IOVIXLyrics* ALyrics, void* AUserData) {
        auto* State = static_cast<TCalls*>(AUserData);
        ++State->Count;
        State->Nil = ALyrics == nullptr;
    };
    const TInterfacePtr<IOVIXServiceLyrics> Plugin = TOVIXCore::GetInstance()->QueryService<IOVIXServiceLyrics>();
    Int64 TaskID = 0;
    EXPECT_EQ(Plugin->Get(InfoFor("song.mp3").get(), OVIXLyricsSynchronous, Callback, &Calls, &TaskID), S_OK);
    EXPECT_EQ(Calls.Count, 1);
    EXPECT_TRUE(Calls.Nil);

    const auto Local = AddProvider(1, u"[00:01.00]Words");
    EXPECT_EQ(Plugin->Get(InfoFor("song.mp3").get(), OVIXLyricsSynchronous, Callback, &Calls, &TaskID), S_OK);
    EXPECT_EQ(Calls.Count, 2);
    EXPECT_FALSE(Calls.Nil);
}

TEST_F(TLyricsServiceTest, CancelingAQueuedTaskDeliversOnceWithEmptyLyrics)
{
    const auto Slow = AddProvider(1, u"[00:01.00]Slow");
    Slow->Hold = true;
    // With one active task allowed, the held request for a.mp3 takes the only slot and the one for
    // b.mp3 has to stay queued.
    TaskDispatcher().SetMaxActiveTasks(1);
    TDelivery First, Second;
    const Int64 Running = Request(InfoFor("a.mp3").get(), First, nullptr, 0);
    // Waits until the first task is inside the provider. Without this the second request might be
    // made before the slot is really taken.
    while (!Slow->Started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const Int64 Queued = Request(InfoFor("b.mp3").get(), Second, nullptr, 0);
    const TInterfacePtr<IOVIXServiceLyrics> Plugin = TOVIXCore::GetInstance()->QueryService<IOVIXServiceLyrics>();
    // The canceled task never reached the provider, yet its receiver must hear of it once, before
    // Cancel returns.
    EXPECT_EQ(Plugin->Cancel(Queued, 1), S_OK);
    EXPECT_EQ(Second.Count, 1);
    EXPECT_EQ(Second.Text, u"");
    // The gate has to open before WaitTask, or the wait would never end.
    Slow->Hold = false;
    EXPECT_TRUE(FService->WaitTask(Running));
    // The dispatcher outlives this test, so its limit is raised again for the tests that follow.
    TaskDispatcher().SetMaxActiveTasks(4 * TThread::ProcessorCount());
    EXPECT_EQ(First.Count, 1);
    EXPECT_EQ(First.Text, u"Slow\r\n");
    // Checked again after the first task is done, in case the freed slot had let the canceled task
    // run and deliver a second time.
    EXPECT_EQ(Second.Count, 1);
}

// After the shutdown notice a request returns task 0 and the receiver is not called at all, not
// even with empty lyrics.
TEST_F(TLyricsServiceTest, AfterShutdownNothingIsQueued)
{
    (void)TOVIXCore::GetInstance()->Dispatcher()->Send(OVIXE_SHUTDOWN, 0, nullptr);
    TDelivery Delivery;
    EXPECT_EQ(Request(InfoFor("song.mp3").get(), Delivery), 0);
    EXPECT_EQ(Delivery.Count, 0);
}

TEST_F(TLyricsServiceTest, TheFrontEndAsksForACopy)
{
    const std::unique_ptr<TQUDFileInfo> Record(TQUDFileInfo::Create());
    Record->SetFileName(At("song.mp3"));
    // A title with a bracketed guest is what query normalization would shorten. The record belongs
    // to the caller, so it must still hold the full title after the search.
    Record->SetValue(qivTitle, u"Song (feat. B)");
    Put("song.lrc", "[00:01.00]Found");
    TDelivery Delivery;
    const Int64 TaskID = TOVIXServiceLyrics::Request(Record.get(), Receiver(Delivery).get(), nullptr);
    EXPECT_TRUE(FService->WaitTask(TaskID));
    // Runs the calls that are waiting for the main thread, so that the delivery has been made
    // before it is checked.
    TZOLMainThread::ProcessQueue();
    EXPECT_EQ(Delivery.Text, u"Found\r\n");
    EXPECT_EQ(Record->GetValue(qivTitle), u"Song (feat. B)");
}

// ---- The file-based provider ----

TEST_F(TLyricsServiceTest, CandidatesBesideTheAudioFile)
{
    const TInterfacePtr<IOVIXFileInfo> Info = InfoFor("song.mp3", u"A", u"T");
    // The order is the search priority: first the name of the audio file, then "artist - title",
    // each tried as .lrc, .srt and .txt before moving on.
    const std::vector<UnicodeString> Expected = {At("song.lrc"),    At("song.srt"),    At("song.txt"),
                                                 At("A - T.lrc"), At("A - T.srt"), At("A - T.txt")};
    EXPECT_EQ(TOVIXLyricsServiceFileBasedProvider::Candidates(Info.get()), Expected);

    // Tag values stay in the folder; an absolute template is taken as it is.
    LyricsSearchOptions()->SetFileNameTemplates(u"%artist%\r\n" + At("fixed/%title%"));
    const std::vector<UnicodeString> Kept = TOVIXLyricsServiceFileBasedProvider::Candidates(
        InfoFor("song.mp3", u"../../x", u"..").get());
    ASSERT_EQ(Kept.size(), 6u);
    EXPECT_EQ(zoExtractFilePath(Kept[0]), Root());
    // The separators are removed from the artist, turning "../../x" into "....x", so a tag cannot
    // lead out of the folder. A title of ".." leaves no usable name and becomes "Unknown".
    EXPECT_EQ(Kept[0], At("....x.lrc"));
    EXPECT_EQ(Kept[3], At("fixed/Unknown.lrc"));
}

TEST_F(TLyricsServiceTest, TheFirstCandidateThatExistsIsLoaded)
{
    // None of the song.* files exist and neither does "A - T.lrc", so the fifth candidate is the
    // first hit and the .txt beside it is not read.
    Put("A - T.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nFrom SRT\r\n\r\n");
    Put("A - T.txt", "From TXT");
    TDelivery Delivery;
    (void)Request(InfoFor("song.mp3", u"A", u"T").get(), Delivery);
    EXPECT_EQ(Delivery.Text, u"From SRT\r\n");
    // song.txt is the third candidate and so comes before "A - T.srt", even though its format
    // carries no times.
    Put("song.txt", "Plain");
    (void)Request(InfoFor("song.mp3", u"A", u"T").get(), Delivery);
    EXPECT_EQ(Delivery.Text, u"Plain\r\n");
    (void)Request(InfoFor("other.mp3", u"B", u"T").get(), Delivery);
    EXPECT_EQ(Delivery.Text, u"");
}

TEST_F(TLyricsServiceTest, TheCoreMakesLyricsObjectsAndAdaptsTheModel)
{
    void* Created = nullptr;
    ASSERT_EQ(TOVIXCore::GetInstance()->CreateObject(IOVIXLyrics::IID, &Created), S_OK);
    // CreateObject returns an owned reference as an untyped pointer. The cast must name the
    // interface that was asked for, and Attach takes the reference over.
    const TInterfacePtr<IOVIXLyrics> Lyrics = TInterfacePtr<IOVIXLyrics>::Attach(static_cast<IOVIXLyrics*>(Created));
    EXPECT_EQ(Lyrics->SetValueAsObject(1, CreateOVIXString(u"[00:01.00]x").get()), S_OK);

    // The model stays owned by this pointer. It is declared before the adapter, so the adapter is
    // released first and does not outlive the model it reads from.
    const std::unique_ptr<TQUDSubTitles> Model(TQUDSubTitles::Create());
    Model->Add(u"y", 0, -1);
    TInterfacePtr<IOVIXLyrics> Adapter;
    ASSERT_TRUE(Supports(TOVIXCoreAdaptersMap::GetAdapter(Model.get(), false).get(), Adapter));
    EXPECT_EQ(GetPropertyAsString(Adapter.get(), 1), u"y\r\n");
}
