/*
 * Covers the helpers around a playlist storage: item lines from templates, cached sort keys,
 * automatic names, the background tags scan and the adding of dropped folders. The first fixture
 * works on a bare storage; the later ones build on a shared fixture with real files, registered
 * formats and counted decoders. Scans and adds run on worker threads and hand their results over
 * on the main thread. The tests therefore have to keep serving that thread while they wait, and
 * edits made meanwhile must stop the worker first.
 */
#include "OVIX.Playlists.Storage.Helpers.h"
#include "OVIX.Playlists.Texts.h"

#include "OVIX.FileManager.Cache.h"
#include "OVIX.FileManager.KnownFormats.h"
#include "OVIX.FilesScanner.Dialog.h"

#include "Graphics.FontFamilies.h"
#include "UI.NullBackend.h"
#include "UI.Screen.h"
#include "UI.Timers.h"
#include "ZOL.MUI.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Conversions.h"
#include "RTL.Format.h"

#include "PlaylistStorageFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

class PlaylistHelpers : public testing::Test
{
protected:
    void SetUp() override
    {
        // Replaces any earlier storage, so a test may call SetUp() again to get an empty one.
        FStorage.reset(TOVIXPlaylistStorage::Create(&FManager));
        FStorage->Initialize(u"", u"", u"");
    }
    TOVIXPlaylistItem* Add(const UnicodeString& AFileName)
    {
        return FStorage->AddItem(AFileName, nullptr, OVIXPlaylistInsert::Append);
    }

    // Declared before FStorage and so destroyed after it, since the storage is created with a
    // pointer to it.
    TPlaylistTestManager FManager;
    std::unique_ptr<TOVIXPlaylistStorage> FStorage;
};

TEST_F(PlaylistHelpers, ItemLinesShowCommentsOnOneLineAndLeaveOutMacrosOfTags)
{
    TOVIXPlaylistItem* Item = Add(u"/Music/a.mp3");
    // Holds both kinds of line break; each becomes one blank, "\r\n" included.
    Item->SetValue(qivComment, u"first\r\nsecond\nthird");
    Item->SetValue(qivISRC, u"US-X");
    Item->SetCustom(u"mine");
    EXPECT_EQ(FormatItem(u"%Comment", Item, {}), u"first second third");
    // The item has this value, but the macro is not offered for playlist lines and so must not
    // give it.
    EXPECT_NE(FormatItem(u"%ISRC", Item, {}), u"US-X");
    EXPECT_EQ(FormatItem(u"%Custom", Item, {}), u"mine");
    Add(u"/Music/b.mp3");
    // The index counts from 1 and is filled up with zeros: the second of two items gives "02/02".
    EXPECT_EQ(FormatItem(u"%Index/%Total", FStorage->GetItem(1), {}), u"02/02");
}

// Templates kept compiled per thread give the lines the factory's cache gives, also when more templates
// take turns than are kept, on two threads at once, and for unfinished templates.
TEST_F(PlaylistHelpers, ItemLinesFromKeptTemplatesMatchTheFactory)
{
    for (Integer I = 0; I < 3; ++I) {
        TOVIXPlaylistItem* Item = Add(u"/Music/Jazz/" + IntToStr(I) + u".mp3");
        // Item 1 has no artist and item 2 no title, so the templates with %IF go through both
        // branches.
        if (I != 1) Item->SetValue(qivArtist, u"A;B " + IntToStr(I));
        Item->SetValue(qivTitle, I == 2 ? UnicodeString() : u"Title " + IntToStr(I));
    }
    const char16_t* const Templates[] = {u"%IF(%Artist,%Artist - %Title,%Title)", u"%Index/%Total %FileName",
                                         u"%Title", u"[%Artist]", u"%FileDir %Custom", u"%Comment%Artist",
                                         u"%IF(%Artist", u"%Nothing(%Title"};
    // The reference result: the factory formats with a context made just for this call, so nothing
    // is carried over from earlier lines.
    const auto Expected = [](const UnicodeString& ATemplate, TOVIXPlaylistItem* AItem,
                             TQUDFileInfoFormatStringOptions AOptions) {
        const std::unique_ptr<TOVIXPlaylistItemFormatStringContext> Context(
            TOVIXPlaylistItemFormatStringContext::Create());
        Context->Initialize(AItem, -1, -1, {});
        Context->Options = AOptions;
        return PlaylistItemFormatStringFactory()->Format(ATemplate, Context.get());
    };
    const auto CheckAll = [&] {
        // The second round returns to templates that others may have pushed out meanwhile, so both
        // a first and a repeated use are compared.
        for (Integer Round = 0; Round < 2; ++Round)
            for (const char16_t* Template : Templates)
                for (Integer I = 0; I < FStorage->GetCount(); ++I)
                    for (const TQUDFileInfoFormatStringOptions Options :
                         {TQUDFileInfoFormatStringOptions{}, TQUDFileInfoFormatStringOptions{TQUDFileInfoFormatStringOption::fsoReadableValues}})
                        EXPECT_EQ(FormatItem(Template, FStorage->GetItem(I), Options),
                                  Expected(Template, FStorage->GetItem(I), Options))
                            << UTF8Encode(Template) << " item " << I;
    };
    CheckAll();
    // The first pass runs alone; then this thread and the main thread format the same items at
    // once. Nothing changes the items meanwhile.
    std::thread Other(CheckAll);
    CheckAll();
    // The thread uses local variables of this test by reference, so it must end before they do.
    Other.join();
}

// Keys cached on the pool order the items as keys evaluated per comparison do.
TEST_F(PlaylistHelpers, CachedSortKeysOrderAsTheTemplateDoes)
{
    const bool SavedUndo = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowUndo);
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
    FStorage->BeginUpdate();
    for (Integer I = 0; I < 5000; ++I) {
        TOVIXPlaylistItem* Item = Add(u"/Music/" + IntToStr(I) + u".mp3");
        // There are 37 artists and 101 titles, so at most 3737 different pairs for 5000 items.
        // Ties are certain, and the comparison below also covers the order within them.
        Item->SetValue(qivArtist, u"Artist " + IntToStr((I * 7919) % 37));
        Item->SetValue(qivTitle, u"Title " + IntToStr((I * 104729) % 101));
    }
    FStorage->EndUpdate();
    const auto Order = [this] {
        std::vector<TOVIXPlaylistItem*> Result;
        for (Integer I = 0; I < FStorage->GetCount(); ++I) Result.push_back(FStorage->GetItem(I));
        return Result;
    };
    for (const char16_t* Template : {u"%Artist - %Title", u"%!%Artist %Title", u"%Title"}) {
        TOVIXPlaylistStorageSortByTemplateHelper Helper(Template);
        // The starting order is kept because both sorts have to begin from the same list.
        const auto Unsorted = Order();
        FStorage->DoSort([&](TOVIXPlaylistItem* A, TOVIXPlaylistItem* B) { return Helper.Compare(A, B); }, false, true);
        const auto Expected = Order();
        // Puts the starting order back directly in the list. Sorting the already sorted list again
        // would leave the ties in place and hide a difference.
        for (Integer I = 0; I < FStorage->GetCount(); ++I) FStorage->Items()->List()[I] = Unsorted[size_t(I)];
        // From here on Compare works with the stored keys, where the first sort evaluated the
        // template each time.
        Helper.CacheKeys(FStorage.get());
        FStorage->DoSort([&](TOVIXPlaylistItem* A, TOVIXPlaylistItem* B) { return Helper.Compare(A, B); }, false, true);
        EXPECT_TRUE(Order() == Expected) << UTF8Encode(Template);
    }
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, SavedUndo);
}

TEST_F(PlaylistHelpers, InvertingATemplate)
{
    UnicodeString Template = u"%Artist";
    // The inverted text itself is not checked, just that inverting it again gives the original.
    EXPECT_TRUE(InvertTemplate(Template));
    UnicodeString Back = Template;
    EXPECT_TRUE(InvertTemplate(Back));
    EXPECT_EQ(Back, u"%Artist");
    UnicodeString Plain = u"no macros";
    // Without a macro there is nothing to invert: the result is false and the text stays as it
    // was.
    EXPECT_FALSE(InvertTemplate(Plain));
    EXPECT_EQ(Plain, u"no macros");
}

TEST_F(PlaylistHelpers, AutomaticNames)
{
    EXPECT_EQ(FStorage->Name(), NewPlaylistText);
    const struct
    {
        const char16_t* Album[2];
        const char16_t* Artist[2];
        const char16_t* Expected;
    } Cases[] = {
        {{u"X", u"x"}, {u"A", u"B"}, u"X"},
        {{u"X", u"Z"}, {u"Y", u"Y"}, u"Y"},
        {{u"X", u"Z"}, {u"A", u"B"}, u"Jazz"},
    };
    for (const auto& Case : Cases) {
        // A new storage per case, or the items of the case before would take part in the name.
        SetUp();
        FStorage->BeginUpdate();
        for (Integer I = 0; I < 2; ++I) {
            TOVIXPlaylistItem* Item = Add(u"/Music/Jazz/" + IntToStr(I) + u".mp3");
            Item->SetValue(qivAlbum, Case.Album[I]);
            Item->SetValue(qivArtist, Case.Artist[I]);
        }
        FStorage->EndUpdate();
        EXPECT_EQ(TOVIXPlaylistStorageAutoNameHelper::Generate(FStorage.get()), Case.Expected);
    }
    // A folder gives its own name, a file its name without the extension. A stream address gives
    // "Radio" rather than its last part "live", the root stays "/", and an empty path falls back
    // to the default name.
    for (const auto& [Path, Expected] : {std::pair<const char16_t*, const char16_t*>{u"/Music/Jazz/", u"Jazz"},
                                         {u"/Music/song.flac", u"song"},
                                         {u"http://radio.example/live", u"Radio"},
                                         {u"/", u"/"},
                                         {u"", u"New Playlist"}})
        EXPECT_EQ(TOVIXPlaylistStorageAutoNameHelper::MakeNameFromPath(Path), Expected) << UTF8Encode(Path);
}

TEST_F(PlaylistHelpers, AMissingFileIsMarkedAndARadioNever)
{
    TOVIXPlaylistItem* Missing = Add(u"/nowhere/gone.mp3");
    TOVIXPlaylistItem* Radio = Add(u"http://radio.example/live");
    FStorage->StartTagsScan(0);
    // Waits about four seconds at most. CheckSynchronize runs what the worker has queued for the
    // main thread; without it the scan could not finish here.
    for (Integer I = 0; I < 2000 && FStorage->IsScanning(); ++I) {
        TZOLMainThread::CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(Missing->HasFlag(TOVIXPlaylistItem::FlagNotFound));
    EXPECT_EQ(Missing->GetSecondLine(), u"< not found >");
    // A stream has no file on disk to look for, so it must not be marked as missing.
    EXPECT_FALSE(Radio->HasFlag(TOVIXPlaylistItem::FlagNotFound));
}

TEST(PlaylistTexts, TextsAndGlyphs)
{
    EXPECT_EQ(Format(TempoFormat, {120}), u"Tempo: 120%");
    EXPECT_EQ(PlaylistArrowGlyph(), u"\u2192");
    // Which sign is expected depends on the default font of the machine: the padlock if the font
    // has it, else "*".
    EXPECT_EQ(PlaylistLockedGlyph(),
              FontHasCodePoint(DefaultFontName(), U'\U0001F512') ? UnicodeString(u"\U0001F512") : UnicodeString(u"*"));
    // A font without the sign falls back.
    EXPECT_FALSE(FontHasCodePoint(DefaultFontName(), U'\U0010FFFD'));
}

// ---- The tags scan ----

class PlaylistScan : public TPlaylistStorageTest
{
protected:
    // The check after Pump turns a scan that did not end in time into a failure. Being fatal, it
    // leaves this helper, but the calling test goes on.
    void WaitForScan() const
    {
        Pump([this] { return !FStorage->IsScanning(); });
        ASSERT_FALSE(FStorage->IsScanning());
    }
};

TEST_F(PlaylistScan, ModeZeroReadsOnlyItemsWithoutInformation)
{
    Put("a.mp3", std::string(4096, 'a'));
    Put("b.mp3", std::string(4096, 'b'));
    FStorage->BeginUpdate();
    TOVIXPlaylistItem* Fresh = FStorage->AddItem(At("a.mp3"), nullptr, OVIXPlaylistInsert::Append);
    TOVIXPlaylistItem* Complete = FStorage->AddItem(At("b.mp3"), nullptr, OVIXPlaylistInsert::Append);
    // Duration and sample rate together make the item count as complete, so this mode passes it
    // over. The odd value 1000 would show if it were read after all.
    Complete->StreamInfo.Duration = 1000;
    Complete->StreamInfo.SampleRate = 8000;
    FStorage->EndUpdate();
    FStorage->StartTagsScan(0);
    WaitForScan();
    EXPECT_EQ(Fresh->StreamInfo.Duration, 300000u);
    EXPECT_EQ(Complete->StreamInfo.Duration, 1000u);
    // One decoder for two items: the file of the complete item was not even opened.
    EXPECT_EQ(Decoders->Created, 1);
}

TEST_F(PlaylistScan, ModeTwoRefreshesTheCache)
{
    Put("a.mp3", std::string(4096, 'a'));
    TOVIXPlaylistItem* Item = FStorage->AddItem(At("a.mp3"), nullptr, OVIXPlaylistInsert::Append);
    Item->SetSelected(true);
    // The cache has to be empty before, or the later count would not show that the rescan filled
    // it.
    ASSERT_EQ(Manager()->Cache()->Count(), 0);
    FStorage->RescanSelected();
    WaitForScan();
    EXPECT_EQ(Item->StreamInfo.Duration, 300000u);
    EXPECT_GT(Manager()->Cache()->Count(), 0);
}

TEST_F(PlaylistScan, ViewsReadItemsWhileAScanRunsAndAnEditStopsIt)
{
    FStorage->BeginUpdate();
    // Many files, so that the scan has work left while the main thread reads the items.
    for (Integer I = 0; I < 200; ++I) {
        Put("f" + std::to_string(I) + ".mp3", "x");
        FStorage->AddItem(At("f" + std::to_string(I) + ".mp3"), nullptr, OVIXPlaylistInsert::Append);
    }
    FStorage->EndUpdate();
    FStorage->StartTagsScan(0);
    // The view's paint, on the main thread, while the worker reads the files.
    size_t Length = 0;
    for (Integer I = 0; I < FStorage->GetCount(); ++I)
        Length += FStorage->GetItem(I)->GetDisplayText().size();
    EXPECT_GT(Length, 0u);
    // The edit stops the scan first; the scan starts again at its end.
    FStorage->DeleteItem(FStorage->GetItem(0), false);
    // The count is right as soon as the call returns, although the worker was running when it
    // began.
    EXPECT_EQ(FStorage->GetCount(), 199);
    // Waits for the restarted scan. Items that the first one did not reach must have their
    // duration as well.
    WaitForScan();
    for (Integer I = 0; I < FStorage->GetCount(); ++I)
        ASSERT_EQ(FStorage->GetItem(I)->StreamInfo.Duration, 300000u) << I;
}


class PlaylistAdding : public PlaylistScan
{
protected:
    void SetUp() override
    {
        PlaylistScan::SetUp();
        // Expanding a folder takes files of known formats, so this makes "*.mp3" count and leaves
        // "notes.txt" out.
        Manager()->KnownFormats()->Register(u"Demo MP3", u"*.mp3;", 0);
    }
    [[nodiscard]] UnicodeString Order() const
    {
        UnicodeString Result;
        for (Integer I = 0; I < FStorage->GetCount(); ++I)
            Result += (I ? u" " : u"") + zoExtractFileName(FStorage->GetItem(I)->GetFileName());
        return Result;
    }
    [[nodiscard]] std::unique_ptr<TZOLStringList> Dropped() const
    {
        std::unique_ptr<TZOLStringList> Result(TZOLStringList::Create());
        // The file comes before the folder, so index 1 of this list is the folder.
        Result->Add(At("x.mp3"));
        Result->Add(At("drop"));
        return Result;
    }
};

TEST_F(PlaylistAdding, ADroppedFolderExpandsInOrderAndItsFirstFilePlays)
{
    // The names 1, 2 and 10 tell logical order from plain text order, which would put 10 before 2.
    for (const char* Name : {"x.mp3", "drop/2.mp3", "drop/10.mp3", "drop/1.mp3", "drop/notes.txt"}) Put(Name, "x");
    // Logical order puts the folder first: play index 0 names it.
    ASSERT_TRUE(FStorage->AddFiles(Dropped().get(),
                                   OVIXPlaylistAdd::Sort | OVIXPlaylistAdd::Play | OVIXPlaylistAdd::MakeCurrent,
                                   OVIXPlaylistInsert::Append, 1));
    // The folder is expanded in the background. The files arrive together, so the order can be
    // checked as soon as the count is no longer 0.
    for (Integer I = 0; I < 2000 && FStorage->GetCount() == 0; ++I) {
        TZOLMainThread::CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Order(), u"1.mp3 2.mp3 10.mp3 x.mp3");
    // The play index 1 refers to the list as it was dropped, where the folder is second. The first
    // file inside it in sorted order is what plays.
    EXPECT_EQ(FManager.Played, (std::vector<TObject*>{FStorage->GetItem(0)}));
    // The synchronous path gives the same files.
    FStorage->Clear();
    FStorage->AddFiles(Dropped().get(), OVIXPlaylistAdd::Sort | OVIXPlaylistAdd::Synchronously,
                       OVIXPlaylistInsert::Append, 0);
    EXPECT_EQ(Order(), u"1.mp3 2.mp3 10.mp3 x.mp3");
}

TEST_F(PlaylistAdding, CancelingOrRemovingTheStorageAddsNothing)
{
    for (Integer I = 0; I < 50; ++I) Put("drop/" + std::to_string(I) + ".mp3", "x");
    // The dropped list and the attributes are temporaries that end with this statement, so the
    // task must have taken what it needs from them before Run returns.
    const auto Start = [this] {
        return TaskDispatcher().Run(TOVIXPlaylistStorageAsyncFileAddingTask::Create(
            FStorage.get(), Dropped().get(), OVIXPlaylistInsert::Append, 0,
            std::unique_ptr<TOVIXFileManagerExpandAttributes>(TOVIXFileManagerExpandAttributes::Create()).get(),
            0));
    };
    // Waiting on the main thread serves the task's completion, which finds it canceled.
    (void)TaskDispatcher().Cancel(Start(), true);
    EXPECT_EQ(FStorage->GetCount(), 0);
    // This time the storage is destroyed while the task may still be running. The task must notice
    // and come to an end without using it; the wait proves the former.
    const TObjHandle Orphan = Start();
    FStorage.reset();
    EXPECT_TRUE(TaskDispatcher().WaitFor(Orphan));
}

// Holds the file-info read of a background add until the test opens the gate.
class TGatedInfoExtension : public TImplements<TInterfacedObject, IOVIXExtensionFileInfo>
{
    RTL_CLASS_INLINE(TGatedInfoExtension, TInterfacedObject)
public:
    using TExtension = IOVIXExtensionFileInfo;
    // Runs on the worker thread. Entered tells the test that the add is being held; the loop then
    // lasts until the test sets Open, so the test has to open the gate for the add to finish.
    HRESULT GetFileInfo(IOVIXString*, IOVIXStream*, IOVIXFileInfo*) override
    {
        Entered = true;
        while (!Open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Reports no information for the file. The add goes on regardless, as the final order
        // shows.
        return E_FAIL;
    }
    // Atomic because the worker and the main thread both use these flags without a lock.
    std::atomic<bool> Entered = false;
    std::atomic<bool> Open = false;
};

TEST_F(PlaylistAdding, ALongAddShowsTheProgressDialogNamedAfterThePlaylist)
{
    // Forms can be created without a real window system.
    SetWindowBackend(std::make_unique<TNullBackend>());
    // Timers follow a clock the test moves by hand, so the dialog's delay passes without waiting.
    UseVirtualTimerClock(true);
    LangFile()->WriteString(u"MSG", u"93", u"Adding files");
    Put("drop/1.mp3", "x");
    const auto Gate = Register(TGatedInfoExtension::Create());
    // Looks through the open forms and gives null while the dialog is not there.
    const auto Dialog = [] {
        for (Integer I = 0; I < Screen()->CustomFormCount(); ++I)
            if (auto* Found = dynamic_cast<TfrmFilesScannerDialog*>(Screen()->CustomForms(I))) return Found;
        return static_cast<TfrmFilesScannerDialog*>(nullptr);
    };
    // Without Sort the files keep the dropped order, which is why "x.mp3" comes before the
    // folder's file at the end.
    ASSERT_TRUE(FStorage->AddFiles(Dropped().get(), 0, OVIXPlaylistInsert::Append, -1));
    for (Integer I = 0; I < 2000 && !Gate->Entered; ++I) {
        TZOLMainThread::CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(Gate->Entered);
    // The add is held at the gate, but the delay has not passed yet, so a short add would show no
    // dialog.
    EXPECT_EQ(Dialog(), nullptr);
    // Moves the clock on by exactly the delay; the timer then fires while the messages are pumped.
    UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + TfrmFilesScannerDialogHelper::DialogDelay);
    PumpMessages();
    ASSERT_NE(Dialog(), nullptr);
    // The playlist's name followed by the text put into the language file above.
    EXPECT_EQ(Dialog()->CaptionText(), u"List - Adding files");
    Gate->Open = true;
    // Both files must have arrived before the dialog is expected to close.
    for (Integer I = 0; I < 2000 && FStorage->GetCount() < 2; ++I) {
        TZOLMainThread::CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    PumpMessages();
    EXPECT_EQ(Order(), u"x.mp3 1.mp3");
    EXPECT_EQ(Dialog(), nullptr) << "the dialog goes with the scan";
    (void)LangFile()->DeleteKey(u"MSG", u"93");
    // The clock, the window backend and the language text are shared by the whole process and are
    // put back for later tests.
    UseVirtualTimerClock(false);
    SetWindowBackend(nullptr);
}

} // namespace
