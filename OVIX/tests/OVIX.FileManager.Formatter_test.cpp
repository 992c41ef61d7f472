/*
 * Checks the formatter that turns templates such as "%Artist - %Title" into text, in three layers:
 * the shared format-string factory, the service that plug-ins call by factory index, and the
 * legend menu that inserts macros into an edit. TTestHost replaces the file manager through a
 * global pointer and counts the questions it gets, which makes the caching in the context visible.
 * The legend tests run in a menu loop that blocks the caller, so TScript feeds them keys and
 * choices from a timer. Global state, namely the host pointer and the registered factories, is
 * reset in TearDown.
 */
#include "OVIX.FileManager.Formatter.h"

#include "OVIX.API.Helpers.h"
#include "TestPng.h"
#include "TestWindows.h"

#include "ZOL.Timers.h"
#include "ZOL.UI.Controls.TextEdit.h"
#include "ZOL.UI.Forms.h"
#include "ZOL.Utils.Encodings.h"

#include "RTL.Conversions.h"
#include "RTL.DateTime.h"
#include "UI.Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using enum TQUDFileInfoFormatStringOption;

namespace {

// The file manager's answers, counted.
class TTestHost : public TImplements<TInterfacedObject, IOVIXFileInfoFormatterHost>
{
    RTL_CLASS_INLINE(TTestHost, TInterfacedObject)
public:
    UnicodeString GetRealFileName(const UnicodeString& AFileName) override
    {
        // The prefix is six characters long, so "alias:Track.flac" becomes "/Real/Track.flac".
        // Other names are their own real names.
        return AFileName.starts_with(u"alias:") ? u"/Real/" + AFileName.substr(6) : AFileName;
    }
    UnicodeString GetFileFormatText(const UnicodeString&) override { return u"MPEG Layer 3"; }
    bool IsInternetURL(const UnicodeString& AFileName) override { return AFileName.starts_with(u"http"); }
    Byte GetMark(const UnicodeString&) override
    {
        // Counted even when the mark is 0, so a test can see whether the formatter asked again.
        ++MarkAsked;
        return Mark;
    }
    HRESULT SetMark(const UnicodeString&, Byte) override { return E_NOTIMPL; }
    bool GetStatistics(const UnicodeString&, TOVIXFileStatistics& AStatistics) override
    {
        ++StatisticsAsked;
        // Without statistics the record of the caller stays untouched, and the formatter has to go
        // by the result.
        if (!HasStatistics) return false;
        AStatistics = Statistics;
        return true;
    }

    Byte Mark = 0;
    bool HasStatistics = false;
    TOVIXFileStatistics Statistics{1, 0, 0, 0, 0};
    Integer MarkAsked = 0;
    Integer StatisticsAsked = 0;
};

class TFormatterTest : public testing::Test
{
protected:
    // The host must be in place before anything is rendered, as the formatter reaches it through
    // the global pointer and not through the context.
    void SetUp() override
    {
        FHost = TTestHost::Create();
        // FHostRef keeps the object alive. FHost points to the same object, so that tests can set
        // its fields and read its counters.
        FHostRef = static_cast<IOVIXFileInfoFormatterHost*>(FHost);
        OVIXSetFileInfoFormatterHost(FHostRef.get());
        FInfo.reset(TQUDFileInfo::Create());
        FInfo->SetFileName(u"/Music/Song.mp3");
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the host still
    // lives and the next test does not find a dead one.
    void TearDown() override { OVIXSetFileInfoFormatterHost(nullptr); }

    // Starts from a fresh context each time, so values fetched for an earlier call do not leak
    // into this one. The options are set after Initialize, so the caller's choice is what Format
    // sees.
    UnicodeString Render(const UnicodeString& ATemplate, bool AReadable = true)
    {
        FContext.Initialize(FInfo.get(), -1, -1, u"");
        FContext.Options = AReadable ? TQUDFileInfoFormatStringOptions{fsoReadableValues}
                                     : TQUDFileInfoFormatStringOptions{};
        return FileInfoFormatStringFactory()->Format(ATemplate, &FContext);
    }

    TTestHost* FHost = nullptr;
    TInterfacePtr<IOVIXFileInfoFormatterHost> FHostRef;
    std::unique_ptr<TQUDFileInfo> FInfo;
    TOVIXFileInfoFormatStringContext FContext;
};

TEST_F(TFormatterTest, MarksAndStatistics)
{
    // The mark is kept in tenths beside the bit 128: 35 | 128 renders as 3.50, or as three stars
    // in readable form, where the half is dropped. A rating of 0.7 renders as 3.50, five times its
    // value. With statistics at hand a rating of 0 is shown as 0.00, but a play count or a date of
    // 0 stays a dash.
    const struct
    {
        Byte Mark;
        bool HasStatistics;
        double Rating;
        Integer PlayCount;
        double LastPlay;
        UnicodeString Readable, Raw;
    } Cases[] = {
        {0, false, 0, 0, 0, u"|-|-|-|-", u"0.00|-|-|-|-"},
        {35 | 128, true, 0, 0, 0, u"***|0.00|-|-|-", u"3.50|0.00|-|-|-"},
        {50 | 128, true, 0.7, 12, EncodeDate(2024, 3, 9) + EncodeTime(17, 5, 9, 0),
         u"*****|3.50|12|2024.03.09|17:05:09", u"5.00|3.50|12|2024.03.09|17:05:09"},
    };
    for (const auto& Case : Cases) {
        FHost->Mark = Case.Mark;
        FHost->HasStatistics = Case.HasStatistics;
        // The fields are filled by position: the last play is second, the play count fourth and
        // the rating fifth.
        FHost->Statistics = {1, Case.LastPlay, 0, Case.PlayCount, Case.Rating};
        const UnicodeString Template = u"%Mark|%Rating|%PlayCount|%LastPlayDate|%LastPlayTime";
        EXPECT_EQ(Render(Template), Case.Readable) << int(Case.Mark);
        EXPECT_EQ(Render(Template, false), Case.Raw) << int(Case.Mark);
        // The short names must give the same text as the long ones for every row.
        EXPECT_EQ(Render(u"%M|%rt"), Render(u"%Mark|%Rating"));
    }
}

TEST_F(TFormatterTest, MarkAndStatisticsAreAskedOncePerInitialize)
{
    // Initialize is called directly, because Render would do it again for each template and hide
    // what the context remembers.
    FContext.Initialize(FInfo.get(), -1, -1, u"");
    auto* Factory = FileInfoFormatStringFactory();
    (void)Factory->Format(u"%Rating %PlayCount %Mark", &FContext);
    (void)Factory->Format(u"%Rating %LastPlayDate %Mark", &FContext);
    // Three statistics macros in two templates cost one question, since the record is kept in the
    // context.
    EXPECT_EQ(FHost->StatisticsAsked, 1);
    // The host's mark is 0 here, which the context cannot tell from an unread one, so each of the
    // two templates asks again.
    EXPECT_EQ(FHost->MarkAsked, 2) << "a mark of 0 means not read";
    FContext.Initialize(FInfo.get(), -1, -1, u"");
    (void)Factory->Format(u"%Rating", &FContext);
    // A new Initialize forgets the statistics, and the next use fetches them a second time.
    EXPECT_EQ(FHost->StatisticsAsked, 2);
}

TEST_F(TFormatterTest, FileManagerNamesAndFolders)
{
    // A stream has no folder and gives "Radio" for both. For a part, the folder is the container
    // file and the parent folder is the one that holds the container. %FileName alone gives the
    // bare name, and with the argument 0 the full real path. "Artist: Live.mp3" stays a plain file
    // because a space follows the colon. RemoveFileExt cuts the last extension and keeps the
    // folder.
    const struct
    {
        UnicodeString FileName, Template, Expected;
    } Cases[] = {
        {u"http://radio.example/live", u"%FileDir|%FileParentDir", u"Radio|Radio"},
        {u"/Music/Album.cue:3", u"%FileDir", u"/Music/Album.cue"},
        {u"/Music/Album.cue:3", u"%FileParentDir", u"Music"},
        {u"/Music/Album.cue:3", u"%ExtractFileExt(%FileName(0))", u".cue"},
        {u"/Music/Song.mp3", u"%ExtractFileExt(%FileName(0))", u".mp3"},
        {u"/Music/Song.mp3", u"%RemoveFileExt(Song.mp3)|%RemoveFileExt(/a/b.c.d)", u"Song|/a/b.c"},
        {u"/Music/Song.mp3", u"%FileFormat", u"MPEG Layer 3"},
        {u"alias:Track.flac", u"%FileName|%FileName(0)", u"Track|/Real/Track.flac"},
        {u"/Music/Artist: Live.mp3", u"%FileParentDir", u"Music"},
    };
    for (const auto& Case : Cases) {
        FInfo->SetFileName(Case.FileName);
        EXPECT_EQ(Render(Case.Template), Case.Expected)
            << zoEncodeUTF8(Case.FileName) << " " << zoEncodeUTF8(Case.Template);
    }
    // An internet address is shown whole, with its extension. An alias is resolved first and then
    // shortened.
    EXPECT_EQ(GetFileDisplayName(u"http://radio.example/live.mp3"), u"http://radio.example/live.mp3");
    EXPECT_EQ(GetFileDisplayName(u"alias:Track.flac"), u"Track");
}

TEST_F(TFormatterTest, WithoutFileManagerTheFormatIsTheExtension)
{
    // Takes away the host that SetUp installed, so the format has to be worked out from the name.
    OVIXSetFileInfoFormatterHost(nullptr);
    // The text after the last dot of the file name counts, in upper case: "archive.tar.gz" gives
    // GZ. A dot in a folder name, as in "/Mu.sic/Song", is ignored, and a trailing dot gives
    // nothing. A leading dot does count, so ".hidden" gives HIDDEN. Backslashes separate folders
    // too, and an address has no format.
    const std::pair<UnicodeString, UnicodeStringView> Cases[] = {
        {u"/Music/Song.mp3", u"MP3"},
        {u"/Music/Song.Flac", u"FLAC"},
        {u"/Music/a.b.c.ogg", u"OGG"},
        {u"/Music/archive.tar.gz", u"GZ"},
        {u"/Music/Song", u""},
        {u"/Mu.sic/Song", u""},
        {u"/Music/Song.", u""},
        {u"/Music/.hidden", u"HIDDEN"},
        {u"C:\\Music\\Song.wAv", u"WAV"},
        {u"http://radio.example/live.mp3", u""},
        {u"", u""},
    };
    for (const auto& [FileName, Expected] : Cases) {
        FInfo->SetFileName(FileName);
        // %E is the short name of %FileFormat, so both halves must be equal.
        EXPECT_EQ(Render(u"%FileFormat|%E"), UnicodeString(Expected) + u"|" + UnicodeString(Expected))
            << zoEncodeUTF8(FileName);
    }
}

TEST_F(TFormatterTest, FormatFileInfoAndThePreview)
{
    FInfo->SetValue(qivArtist, u"Artist");
    FInfo->SetValue(qivTitle, u"Title");
    // The artist is set, so %IF takes its second argument. The index is padded to two digits, 7 to
    // 07.
    EXPECT_EQ(FormatFileInfo(u"%IF(%Artist,%Artist - %Title,%Title) %Index/%Total", FInfo.get(), 7, 12, u""),
              u"Artist - Title 07/12");
    // The preview works on built-in sample values: neither the title "Title" nor the five stars
    // come from the record or from the host, whose mark is 0.
    EXPECT_EQ(FormatFileInfoPreview(u"%Mark|%PlayCount|%Rating|%Index/%Total|%Title"),
              u"*****|3|20.95|05/10|Title");
    // The sample's last play is the current moment, so its date is today's.
    EXPECT_EQ(FormatFileInfoPreview(u"%LastPlayDate"), FormatDateTime(u"yyyy.MM.dd", Now()));
}

TEST(TFormatterTemplates, UsesMarks)
{
    // The test goes by how a macro begins, whatever its case. "%Mood" therefore counts as well,
    // because it starts like "%M". A name without the percent sign does not count.
    const std::pair<UnicodeStringView, bool> Cases[] = {
        {u"%Mark", true},
        {u"%mark", true},
        {u"%M", true},
        {u"%Mood", true},
        {u"%Rating", true},
        {u"%rt", true},
        {u"%RATING", true},
        {u"%Title", false},
        {u"Mark", false},
        {u"", false},
        {u"%Artist - %Title", false},
    };
    for (const auto& [Template, Expected] : Cases)
        EXPECT_EQ(TemplateUsesMarks(Template), Expected) << zoEncodeUTF8(Template);
}

TEST(TFormatterFactory, SharedAndOneInstanceUnderRace)
{
    TOVIXFileInfoFormatStringFactory* Seen[4] = {};
    std::vector<std::thread> Threads;
    // Each thread writes a slot of its own, so the array needs no lock, and the joins below make
    // the values visible before they are compared.
    for (auto& Slot : Seen)
        Threads.emplace_back([&Slot] { Slot = FileInfoFormatStringFactory(); });
    for (auto& Thread : Threads)
        Thread.join();
    // If two threads could each create a factory, at least one slot would differ from the first.
    for (auto* Factory : Seen)
        EXPECT_EQ(Factory, Seen[0]);
    EXPECT_EQ(Seen[0]->CacheSize(), TOVIXFileInfoFormatStringFactory::CacheCapacity);
}

// ---- The service ----

// A plug-in file info over a record, as the file-info adapter gives it.
class TTestFileInfo
    : public TImplements<TInterfacedObject, IOVIXFileInfo, IOVIXFileInfoInternal, IQUDFileInfo>
{
    RTL_CLASS_INLINE(TTestFileInfo, TInterfacedObject)
public:
    // The record is borrowed, not owned, so it has to outlive this object.
    explicit TTestFileInfo(TQUDCustomFileInfo* AData) : FData(AData) {}

    void BeginUpdate() override {}
    void EndUpdate() override {}
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT GetValueAsFloat(Integer, double*) override { return E_NOTIMPL; }
    HRESULT GetValueAsInt32(Integer, Integer*) override { return E_NOTIMPL; }
    HRESULT GetValueAsInt64(Integer, Int64*) override { return E_NOTIMPL; }
    HRESULT GetValueAsObject(Integer, const TGUID&, void**) override { return E_NOTIMPL; }
    HRESULT SetValueAsFloat(Integer, double) override { return E_NOTIMPL; }
    HRESULT SetValueAsInt32(Integer, Integer) override { return E_NOTIMPL; }
    HRESULT SetValueAsInt64(Integer, Int64) override { return E_NOTIMPL; }
    HRESULT SetValueAsObject(Integer, IInterface*) override { return E_NOTIMPL; }
    HRESULT Assign(IOVIXFileInfo*) override { return E_NOTIMPL; }
    HRESULT Clone(IOVIXFileInfo**) override { return E_NOTIMPL; }
    TQUDChapters* GetChapters() override { return nullptr; }
    // The number and count given here are what %Index and %Total show, as "03/09".
    Integer GetFileNumber() override { return 3; }
    Integer GetFileCount() override { return 9; }
    TQUDCustomFileInfo* GetData() override { return FData; }

private:
    TQUDCustomFileInfo* FData;
};

// A plug-in file info of another kind.
class TForeignFileInfo : public TImplements<TInterfacedObject, IOVIXFileInfo>
{
    // Offers IOVIXFileInfo and nothing more, so the service finds no record behind it to format
    // and has to refuse it.
    RTL_CLASS_INLINE(TForeignFileInfo, TInterfacedObject)
public:
    void BeginUpdate() override {}
    void EndUpdate() override {}
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT GetValueAsFloat(Integer, double*) override { return E_NOTIMPL; }
    HRESULT GetValueAsInt32(Integer, Integer*) override { return E_NOTIMPL; }
    HRESULT GetValueAsInt64(Integer, Int64*) override { return E_NOTIMPL; }
    HRESULT GetValueAsObject(Integer, const TGUID&, void**) override { return E_NOTIMPL; }
    HRESULT SetValueAsFloat(Integer, double) override { return E_NOTIMPL; }
    HRESULT SetValueAsInt32(Integer, Integer) override { return E_NOTIMPL; }
    HRESULT SetValueAsInt64(Integer, Int64) override { return E_NOTIMPL; }
    HRESULT SetValueAsObject(Integer, IInterface*) override { return E_NOTIMPL; }
    HRESULT Assign(IOVIXFileInfo*) override { return E_NOTIMPL; }
    HRESULT Clone(IOVIXFileInfo**) override { return E_NOTIMPL; }
};

class TFormatterServiceTest : public testing::Test
{
protected:
    // Each test gets a service of its own, but the factories are registered in static state that
    // all services share.
    void SetUp() override
    {
        FService = static_cast<IOVIXServiceFileInfoFormatter*>(TOVIXFileInfoFormatterService::Create());
        FRecord.reset(TQUDFileInfo::Create());
        FRecord->SetValue(qivTitle, u"Song");
    }
    // Clears index 1 even after a test that stopped early. For tests that registered nothing there
    // the call has no effect.
    void TearDown() override { TOVIXFileInfoFormatterService::UnregisterFactory(1); }

    // Calls the service as a plug-in would, with string objects and an out pointer, and hands the
    // text back in AText.
    HRESULT Format(const UnicodeString& ATemplate, IOVIXFileInfo* AInfo, Integer AIndex, UnicodeString& AText)
    {
        TInterfacePtr<IOVIXString> Result;
        const HRESULT R = FService->Format(CreateOVIXString(ATemplate).get(), AInfo, AIndex, nullptr,
                                           reinterpret_cast<IOVIXString**>(Result.ReleaseAndGetAddressOf()));
        AText = IOVIXStringToText(Result.get());
        // A failed call must not leave a string behind, because a caller that sees the error would
        // not release it.
        if (ApiFailed(R)) {
            EXPECT_FALSE(Result);
        }
        return R;
    }

    TInterfacePtr<IOVIXServiceFileInfoFormatter> FService;
    std::unique_ptr<TQUDFileInfo> FRecord;
};

TEST_F(TFormatterServiceTest, FormatByFactoryIndex)
{
    const TInterfacePtr<IOVIXFileInfo> Info(
        static_cast<IOVIXFileInfo*>(TTestFileInfo::Create(FRecord.get())));
    const TInterfacePtr<IOVIXFileInfo> Foreign(static_cast<IOVIXFileInfo*>(TForeignFileInfo::Create()));
    UnicodeString Text;
    // Index 0 is the factory that is there without registration, and the number and count come
    // from the file info.
    EXPECT_EQ(Format(u"%Title %Index/%Total", Info.get(), 0, Text), S_OK);
    EXPECT_EQ(Text, u"Song 03/09");
    // Without a file info the preview factory answers with its sample values, hence "Title" and 3.
    EXPECT_EQ(Format(u"%Title %PlayCount", nullptr, 0, Text), S_OK);
    EXPECT_EQ(Text, u"Title 3");
    // Refused in turn: an index nobody registered, a file info without a record, and a negative
    // index.
    EXPECT_EQ(Format(u"%Title", Info.get(), 1, Text), E_INVALIDARG);
    EXPECT_EQ(Format(u"%Title", Foreign.get(), 0, Text), E_INVALIDARG);
    EXPECT_EQ(Format(u"%Title", Info.get(), -1, Text), E_INVALIDARG);
    // Calls the service directly, since the helper wraps its template in a string object and could
    // not pass null.
    IOVIXString* Out = nullptr;
    EXPECT_EQ(FService->Format(nullptr, Info.get(), 0, nullptr, &Out), E_INVALIDARG);
    EXPECT_EQ(Out, nullptr);

    // The service gets a bare pointer, so this test keeps ownership and must unregister the
    // factory before Files is destroyed.
    std::unique_ptr<TOVIXFileInfoFormatStringFactory> Files(TOVIXFileInfoFormatStringFactory::Create());
    TOVIXFileInfoFormatterService::RegisterFactory(1, Files.get(), nullptr);
    EXPECT_EQ(Format(u"%Title", Info.get(), 1, Text), S_OK);
    EXPECT_EQ(Text, u"Song");
    // The second pointer was null at registration. Formatting with a file info works at index 1,
    // but there is nothing to answer when the info is missing.
    EXPECT_EQ(Format(u"%Title", nullptr, 1, Text), E_INVALIDARG) << "no preview factory at 1";
    TOVIXFileInfoFormatterService::UnregisterFactory(1);
    EXPECT_EQ(Format(u"%Title", Info.get(), 1, Text), E_INVALIDARG);
}

TEST_F(TFormatterServiceTest, FormatFromManyThreads)
{
    std::vector<std::thread> Threads;
    // Failures are counted in an atomic and checked once at the end, as several threads may find
    // one at the same time.
    std::atomic<Integer> Wrong{0};
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([&, T] {
            // Every thread has a record of its own but uses the same 20 template texts, "%Title-0"
            // to "%Title-19", ten times each. Threads therefore meet on the shared factory with
            // equal templates, and a mix-up would show the title of another thread, such as "T1-5"
            // where "T2-5" is expected.
            std::unique_ptr<TQUDFileInfo> Record(TQUDFileInfo::Create());
            Record->SetValue(qivTitle, u"T" + IntToStr(T));
            for (int I = 0; I < 200; ++I)
                if (FormatFileInfo(u"%Title-" + IntToStr(I % 20), Record.get(), 1, 1, u"") !=
                    u"T" + IntToStr(T) + u"-" + IntToStr(I % 20))
                    ++Wrong;
        });
    for (auto& Thread : Threads)
        Thread.join();
    EXPECT_EQ(Wrong, 0);
}

TEST_F(TFormatterServiceTest, ShowLegendOffTheMainThreadIsRefused)
{
    TInterfacePtr<IOVIXServiceFileInfoFormatterUtils> Utils;
    ASSERT_TRUE(Supports(FService.get(), Utils));
    HRESULT Result = S_OK;
    // Joined at once, so Result is written before it is read.
    std::thread([&] { Result = Utils->ShowLegend(TRect(0, 0, 10, 10), 0, nullptr); }).join();
    EXPECT_EQ(Result, E_ACCESSDENIED);
    // On the main thread the call is allowed. The index 5 has no factory, so it returns without
    // opening a menu that would block the test.
    EXPECT_EQ(Utils->ShowLegend(TRect(0, 0, 10, 10), 5, nullptr), S_OK) << "an unknown factory shows nothing";
}

// ---- The legend ----

// Steps run one after the other inside the menu loop.
class TScript
{
public:
    // The interval given here is replaced by Schedule before the timer is started.
    TScript() : FTimer(TZOLTimer::CreateEx(TNotifyEvent(this, &TScript::Tick), 10)) {}
    ~TScript() { delete FTimer; }
    // A copy would delete the same timer a second time, and the timer calls back into the original
    // object.
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    // The delay runs from the moment the step before it begins, or from Start for the first one.
    // Returns the script so that calls can be chained.
    TScript& Then(Cardinal ADelay, std::function<void()> AStep)
    {
        FSteps.emplace_back(ADelay, std::move(AStep));
        return *this;
    }
    void Start()
    {
        FNext = 0;
        Schedule();
    }

private:
    void Schedule()
    {
        // Past the last step the timer stays stopped, which ends the script.
        if (FNext >= FSteps.size()) return;
        FTimer->SetInterval(FSteps[FNext].first);
        FTimer->Start();
    }
    void Tick(TObject*)
    {
        FTimer->Stop();
        if (FNext >= FSteps.size()) return;
        // Copied and counted before it runs, so the step stays valid and is not repeated if
        // messages are handled inside it.
        const auto Step = FSteps[FNext++].second;
        // The next step is armed before this one runs. A step that pumps messages or closes the
        // menu thus cannot hold up the rest of the script.
        Schedule();
        Step();
    }

    TZOLTimer* FTimer;
    std::vector<std::pair<Cardinal, std::function<void()>>> FSteps;
    size_t FNext = 0;
};

class TFormatterLegendTest : public TWindowTest
{
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        Owner = TComponent::Create(nullptr);
        Host = TCustomForm::Create(Owner);
        Host->SetBounds(100, 100, 400, 200);
        Edit = TZOLEdit::Create(Owner);
        Edit->SetParent(Host);
        Edit->SetBounds(10, 10, 300, 24);
        Host->SetVisible(true);
        // Lets the window handle its first messages before a menu is opened over it.
        PumpMessages();
        Legend = TOVIXFileInfoFormatterLegend::Create(Owner);
    }
    void TearDown() override
    {
        // The owner takes the form, the edit and the legend with it. This happens before the base
        // class tears down the window system they live in.
        delete Owner;
        PumpMessages();
        TWindowTest::TearDown();
    }
    void Key(Word AKey)
    {
        Null->KeyDown(AKey);
        Null->KeyUp(AKey);
    }
    // Runs the script inside the menu that APopup opens; a menu still open after the script ends is
    // closed and counted as a failure.
    void RunMenu(TScript& AScript, const std::function<void()>& APopup)
    {
        // Added as the last step. If the menu has closed as planned there is no popup window and
        // it does nothing. Otherwise closing it ends the menu loop, and the test fails instead of
        // hanging.
        AScript.Then(50, [this] {
            if (!Legend->PopupWindow()) return;
            ADD_FAILURE() << "the menu is still open";
            Legend->PopupWindow()->Looper()->CloseMenu(nullptr);
        });
        // Moves the pointer away from the form, so that hovering does not change the item the keys
        // have selected.
        Null->MouseMove({900, 700});
        PumpMessages();
        // Must come before APopup, which does not return until the menu is closed. Started
        // afterwards, the steps would not run while it is open.
        AScript.Start();
        APopup();
        PumpMessages();
    }
    // The innermost open menu, so a submenu once one is shown, or null when no menu is open.
    [[nodiscard]] TZOLMenuPopupWindow* Top() const
    {
        return Legend->PopupWindow() ? Legend->PopupWindow()->Looper()->TopWindow() : nullptr;
    }

    TComponent* Owner = nullptr;
    TCustomForm* Host = nullptr;
    TZOLEdit* Edit = nullptr;
    TOVIXFileInfoFormatterLegend* Legend = nullptr;
};

TEST_F(TFormatterLegendTest, ListsCategoriesAndInsertsTheChoiceIntoTheEdit)
{
    Edit->SetText(u"Now: ");
    // Position 5 is the end of "Now: ", so the chosen macro is expected right after it.
    Edit->SetSelStart(5);
    TScript Script;
    std::vector<uint32_t> Pixels;
    TRect Area;
    // Categories 0, 1, 2: the third holds Case first. The choice is made as the menu windows make it.
    Script.Then(20, [&] { Key(VK_DOWN); })
        .Then(20, [&] { Key(VK_DOWN); })
        .Then(20, [&] { Key(VK_DOWN); })
        .Then(20, [&] { Key(VK_RIGHT); })
        .Then(20,
              [&] {
                  Key(VK_DOWN);
                  // Lets the new selection be painted before the next step takes the picture.
                  PumpMessages();
              })
        .Then(20, [&] {
            // A failed ASSERT leaves just this lambda. Pixels then stays empty, which stops the
            // test below, and the closing step of RunMenu ends the menu.
            ASSERT_TRUE(Top() && Top()->ParentPopup());
            // The submenu and its parent are separate windows, so the picture covers the rectangle
            // around both.
            Area = TRect::Union(Top()->BoundsRect(), Top()->ParentPopup()->BoundsRect());
            Pixels = Null->Compose(Area);
            Legend->DoSelect(Legend->Items()->Items(2)->Items(0));
            Legend->PopupWindow()->Looper()->CloseMenu(nullptr);
        });
    RunMenu(Script, [&] { Legend->PopupAtCursor(Edit, nullptr); });
    // Checked only after RunMenu has returned, when all the steps that fill Pixels are over.
    ASSERT_FALSE(Pixels.empty());
    WritePng("formatter-legend", Pixels, Area.Width(), Area.Height());
    EXPECT_EQ(Edit->GetText(), u"Now: %Case()");

    // The items outlive the closed menu. Their hints hold the macro names that the checks below
    // look for.
    TMenuItem* Root = Legend->Items();
    std::vector<UnicodeString> Texts;
    for (Integer C = 0; C < Root->Count(); ++C)
        for (Integer I = 0; I < Root->Items(C)->Count(); ++I)
            Texts.push_back(Root->Items(C)->Items(I)->Hint());
    EXPECT_EQ(Root->Count(), 7) << "categories 0, 1, 2, 3, 10, 11 and 20";
    // Sixteen characters cover the bold part exactly: 3 for the opening tag, 9 for the macro and 4
    // for the closing tag. The description after it is not compared.
    EXPECT_EQ(Root->Items(2)->Items(0)->Caption().substr(0, 16), u"[B]%Case(..)[/B]");
    // Short names work in templates but are kept out of the list, where the long form such as
    // %Mark stands for them.
    for (UnicodeStringView Alias : {u"%M", u"%rt", u"%A", u"%T"})
        EXPECT_EQ(std::find(Texts.begin(), Texts.end(), UnicodeString(Alias)), Texts.end())
            << zoEncodeUTF8(Alias);
    EXPECT_NE(std::find(Texts.begin(), Texts.end(), u"%Mark"), Texts.end());
}

// An edit of a plug-in takes the text as its property 36.
class TPluginEdit : public TImplements<TInterfacedObject, IOVIXPropertyList>
{
    RTL_CLASS_INLINE(TPluginEdit, TInterfacedObject)
public:
    HRESULT QueryInterface(const TGUID& AIID, void** AObj) override
    {
        // Answers a request for the edit interface with the property list, as the class has no
        // separate edit interface. All other ids are looked up as usual.
        return inherited::QueryInterface(AIID == IID_IOVIXUIEdit ? IID_IOVIXPropertyList : AIID, AObj);
    }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT GetValueAsFloat(Integer, double*) override { return E_NOTIMPL; }
    HRESULT GetValueAsInt32(Integer, Integer*) override { return E_NOTIMPL; }
    HRESULT GetValueAsInt64(Integer, Int64*) override { return E_NOTIMPL; }
    HRESULT GetValueAsObject(Integer, const TGUID&, void**) override { return E_NOTIMPL; }
    HRESULT SetValueAsFloat(Integer, double) override { return E_NOTIMPL; }
    HRESULT SetValueAsInt32(Integer, Integer) override { return E_NOTIMPL; }
    HRESULT SetValueAsInt64(Integer, Int64) override { return E_NOTIMPL; }
    HRESULT SetValueAsObject(Integer AID, IInterface* AValue) override
    {
        // Other properties are accepted and ignored, so a caller that sets more than the text does
        // not see an error.
        if (AID == 36) Text = IOVIXStringToText(AValue);
        return S_OK;
    }

    UnicodeString Text;
};

TEST_F(TFormatterLegendTest, ShowBelowRectHandsTheChoiceToThePluginEdit)
{
    auto* Plugin = TPluginEdit::Create();
    // Holds the reference for the whole test, while the plain pointer gives access to Text.
    const TInterfacePtr<IOVIXPropertyList> Ref(Plugin);
    TScript Script;
    Script.Then(20, [&] {
        // The first item of the first category is chosen directly and the menu closed, with no
        // keys involved.
        Legend->DoSelect(Legend->Items()->Items(0)->Items(0));
        Legend->PopupWindow()->Looper()->CloseMenu(nullptr);
    });
    RunMenu(Script, [&] { Legend->ShowBelowRect(TRect(120, 120, 300, 140), Ref.get(), nullptr); });
    // The text arrives through property 36, and it is the same text that ItemText gives for the
    // chosen item.
    EXPECT_EQ(Plugin->Text, u"%Dec(A,B)");
    EXPECT_EQ(TOVIXFileInfoFormatterLegend::ItemText(Legend->Items()->Items(0)->Items(0)), u"%Dec(A,B)");
}

} // namespace
