/*
 * Checks folders and playlist-based preimages, which fill a playlist from a source in a background
 * task. The tests cover the stored XML form, when a synchronization starts, waits or is refused,
 * and which files the folder scan and the playlist reader deliver. A gated test kind holds its
 * task until the shared GateOpen flag is set, so states in the middle of a synchronization can be
 * examined. Results come back through the main thread, so tests wait with Pump or WaitForSync
 * before they read the playlist. Activation matters throughout: later changes are carried out for
 * an active playlist and only noted for an inactive one.
 */
#include "OVIX.Playlists.Preimages.Folders.h"
#include "OVIX.Playlists.Preimages.Playlist.h"

#include "OVIX.FileManager.KnownFormats.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.Threading.h"

#include "RTL.Streams.h"

#include "FileManagerFixture.h"
#include "PlaylistTestManager.h"
#include "TestHttpServer.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <thread>

namespace {

// ---- A kind whose task waits at a gate ----

std::atomic<bool> GateOpen = true;

// Stays inside CollectFiles for as long as a test keeps the gate closed, which makes "while
// synchronizing" a state that lasts instead of a race.
class TGatedTask final : public TOVIXPlaylistCustomPreimageTask
{
    RTL_CLASS_INLINE(TGatedTask, TOVIXPlaylistCustomPreimageTask)
public:
    using TOVIXPlaylistCustomPreimageTask::TOVIXPlaylistCustomPreimageTask;

protected:
    void CollectFiles() override
    {
        // Cancelling ends the wait as well; otherwise stopping the task would wait for a gate that
        // nobody opens.
        while (!GateOpen && !IsCanceled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Added after a cancellation too, so a stopped task does have a result, and the playlist
        // must not take it.
        Files()->Add(u"/gated/a.mp3");
    }
};

class TGatedPreimage final : public TOVIXPlaylistCustomPreimage
{
    RTL_CLASS_INLINE(TGatedPreimage, TOVIXPlaylistCustomPreimage)
public:
    using TOVIXPlaylistCustomPreimage::TOVIXPlaylistCustomPreimage;
    bool IsEmpty() override { return false; }
    TOVIXPlaylistCustomPreimageTask* CreateTask() override
    {
        // Tests read this count to tell one synchronization from two, and to show that none was
        // started.
        ++Created;
        return TGatedTask::Create(this);
    }
    Integer Created = 0;
};

// Used directly by the tests and not looked up in the repository. A test that creates one also
// deletes it, after detaching its preimage from the playlist.
class TGatedFactory final : public TOVIXPlaylistPreimageFactory
{
    RTL_CLASS_INLINE(TGatedFactory, TOVIXPlaylistPreimageFactory)
public:
    TOVIXPlaylistCustomPreimage* CreatePreimage() override { return TGatedPreimage::Create(this); }
    UnicodeString GetID() override { return u"TGatedPreimage"; }
    UnicodeString GetName() override { return u"Gated"; }
};

// The cast to T is not checked, so the caller must pass the ID of the factory that creates T; the
// two helpers below keep these pairs together.
template <class T> [[nodiscard]] T* NewPreimage(UnicodeStringView AID)
{
    TOVIXPlaylistPreimageFactory* Factory = nullptr;
    EXPECT_TRUE(TOVIXPlaylistPreimageRepository::FindFactory(UnicodeString(AID), Factory));
    return static_cast<T*>(Factory->CreatePreimage());
}

[[nodiscard]] TOVIXPlaylistFoldersPreimage* NewFolders()
{
    return NewPreimage<TOVIXPlaylistFoldersPreimage>(TOVIXPlaylistFoldersPreimageFactory::ID);
}

[[nodiscard]] TOVIXPlaylistBasedPreimage* NewPlaylistBased(const UnicodeString& AURI)
{
    auto* Result = NewPreimage<TOVIXPlaylistBasedPreimage>(TOVIXPlaylistBasedPreimageFactory::ID);
    Result->URI = AURI;
    return Result;
}

[[nodiscard]] std::string StreamText(TOVIXPlaylistCustomPreimage* APreimage)
{
    TMemoryStream Stream;
    APreimage->SaveToStream(&Stream);
    // Built from pointer and size because the stream's memory has no terminating null.
    return {static_cast<const char*>(Stream.Memory()), size_t(Stream.GetSize())};
}

[[nodiscard]] std::unique_ptr<TZOLXMLDocument> Parse(std::string_view AText)
{
    // The stream gets its own copy of the characters and has to last only until the document has
    // been created from it.
    TBytesStream Stream(TBytes(AText.begin(), AText.end()));
    return std::unique_ptr<TZOLXMLDocument>(TZOLXMLDocument::CreateFromStream(&Stream));
}

class PlaylistPreimages : public TFileManagerTest
{
protected:
    void SetUp() override
    {
        TFileManagerTest::SetUp();
        Manager()->KnownFormats()->Register(u"Demo audio", u"*.mp3;*.flac;*.cue;", 0);
        FSavedUndo = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowUndo);
        // The undo option is shared between tests, so it is switched off here and its saved value
        // returns in TearDown.
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
        NewStorage();
        GateOpen = true;
    }
    // Also called inside tests that loop over cases, so that each case begins with an empty
    // playlist that has no preimage.
    void NewStorage()
    {
        FStorage.reset(TOVIXPlaylistStorage::Create(&FManager));
        FStorage->Initialize(u"List", u"", u"");
    }
    void TearDown() override
    {
        // Opened first, so that a gated task a failed test left behind can end while the storage
        // is being deleted.
        GateOpen = true;
        // The manager must let go of the storage before it is deleted, or it would keep a pointer
        // to a dead object.
        FManager.SetActiveStorage(nullptr);
        FStorage.reset();
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, FSavedUndo);
        TFileManagerTest::TearDown();
    }

    // Handles messages and queued main-thread calls until ADone holds or the time is up. Each
    // round sleeps 2 ms, so the default 5000 gives 2500 rounds. Running out of time is not
    // reported, so callers check the state themselves.
    static void Pump(const std::function<bool()>& ADone, Integer AMilliseconds = 5000)
    {
        for (Integer I = 0; I < AMilliseconds / 2 && !ADone(); ++I) {
            PumpMessages();
            TZOLMainThread::CheckSynchronize();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One more pass after the condition holds, for messages and calls that were queued during
        // the last round.
        PumpMessages();
        TZOLMainThread::CheckSynchronize();
    }
    static void WaitForSync(TOVIXPlaylistCustomPreimage* APreimage)
    {
        Pump([APreimage] { return APreimage->Task() == 0; });
        // Turns a timeout into a failure. Inside a helper the assertion leaves only the helper,
        // and the calling test goes on.
        ASSERT_EQ(APreimage->Task(), TObjHandle(0));
    }
    void Activate() { FManager.SetActiveStorage(FStorage.get()); }
    [[nodiscard]] std::vector<UnicodeString> Names() const
    {
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < FStorage->GetCount(); ++I)
            Result.push_back(FStorage->GetItem(I)->GetFileName());
        return Result;
    }
    void WriteText(std::string_view AName, std::string_view AText) const { Put(AName, AText); }

    bool FSavedUndo = false;
    TPlaylistTestManager FManager;
    std::unique_ptr<TOVIXPlaylistStorage> FStorage;
};

} // namespace

// ---- Stored forms ----

TEST_F(PlaylistPreimages, TheXMLFormRoundTripsAndTellsSamenessByItsBytes)
{
    std::unique_ptr<TOVIXPlaylistFoldersPreimage> Folders(NewFolders());
    Folders->SortingTemplate = u"%Artist";
    Folders->Paths()->Add(u"/music/a", true);
    Folders->Paths()->Add(u"/music/b", false);
    Folders->SetIgnoredExts(u"*.cue;");
    Folders->AutoSyncOnStartup = true;

    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    const TInterfacePtr<IQUDPlaylistFilerContext> Context(TOVIXPlaylistPreimageEmptyContext::Create());
    Folders->SaveToXML(Document.get(), Context.get());
    TZOLXMLNode* Root = Document->FindNode(u"preimage");
    ASSERT_NE(Root, nullptr);
    EXPECT_EQ(Root->Attributes()->GetValue(u"class"), u"TOVIXPlaylistFoldersPreimage");
    EXPECT_EQ(Root->Attributes()->GetValue(u"SortingTemplate"), u"%Artist");
    TZOLXMLNode* Paths = Root->FindNode(u"paths");
    ASSERT_NE(Paths, nullptr);
    EXPECT_EQ(Paths->Attributes()->GetValue(u"ignoredExts"), u"*.cue;");
    EXPECT_EQ(Paths->Attributes()->GetValue(u"autoSyncOnChanges"), u"0");
    EXPECT_EQ(Paths->Attributes()->GetValue(u"autoSyncOnStartup"), u"1");
    ASSERT_EQ(Paths->Count(), 2);
    EXPECT_EQ(Paths->Nodes(0)->NodeName(), u"path");
    // The folder was added as "/music/a"; it is stored with its trailing delimiter.
    EXPECT_EQ(Paths->Nodes(0)->NodeValue(), u"/music/a/");
    EXPECT_EQ(Paths->Nodes(0)->Attributes()->GetValue(u"recursive"), u"1");
    EXPECT_EQ(Paths->Nodes(1)->Attributes()->GetValue(u"recursive"), u"0");

    std::unique_ptr<TOVIXPlaylistBasedPreimage> Based(NewPlaylistBased(u"/lists/a.m3u"));
    Based->SortingTemplate = u"%Title";
    Based->AutoSyncOnStartup = true;
    for (TOVIXPlaylistCustomPreimage* Original : {static_cast<TOVIXPlaylistCustomPreimage*>(Folders.get()),
                                                  static_cast<TOVIXPlaylistCustomPreimage*>(Based.get())}) {
        TMemoryStream Stream;
        Original->SaveToStream(&Stream);
        // Saving leaves the position at the end, so loading needs the stream rewound.
        Stream.SetPosition(0);
        // Created through the original's own factory, so one loop serves both kinds without naming
        // their classes.
        std::unique_ptr<TOVIXPlaylistCustomPreimage> Copy(Original->Factory()->CreatePreimage());
        Copy->LoadFromStream(&Stream);
        EXPECT_TRUE(Copy->IsSame(Original)) << StreamText(Copy.get());
        EXPECT_TRUE(Copy->Equals(Original));
        const std::unique_ptr<TOVIXPlaylistCustomPreimage> Clone(Original->Clone());
        EXPECT_TRUE(Clone->IsSame(Original));
        // One differing setting is enough to end the sameness, even though all other settings
        // still match.
        Copy->SortingTemplate = u"%Album";
        EXPECT_FALSE(Copy->IsSame(Original));
    }
    EXPECT_FALSE(Folders->IsSame(Based.get()));
}

TEST_F(PlaylistPreimages, ADocumentOfAnotherKindOrNoneChangesNothing)
{
    std::unique_ptr<TOVIXPlaylistBasedPreimage> Based(NewPlaylistBased(u"/lists/a.m3u"));
    std::unique_ptr<TOVIXPlaylistFoldersPreimage> Folders(NewFolders());
    Folders->Paths()->Add(u"/music", true);
    const std::string Before = StreamText(Folders.get());
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    const TInterfacePtr<IQUDPlaylistFilerContext> Context(TOVIXPlaylistPreimageEmptyContext::Create());
    Based->SaveToXML(Document.get(), Context.get());
    // The document names the class of the playlist-based kind, so the folders preimage takes
    // nothing from it, not even part of its settings.
    Folders->LoadFromXML(Document.get(), Context.get());
    EXPECT_EQ(StreamText(Folders.get()), Before);

    // The first text has the right root but an unknown class, the second a known class under a
    // wrong root. Neither gives a preimage.
    for (const char* Text :
         {"<preimage class=\"TNoSuchPreimage\"/>", "<other class=\"TOVIXPlaylistFoldersPreimage\"/>"})
        EXPECT_EQ(
            TOVIXPlaylistPreimageRepository::CreateFromXML(FStorage.get(), Parse(Text).get(), Context.get()),
            nullptr)
            << Text;
    EXPECT_EQ(FStorage->GetPreimage(), nullptr);
}

TEST_F(PlaylistPreimages, APreimageOutlivingItsFactoryCannotBeCloned)
{
    auto* Factory = TGatedFactory::Create();
    std::unique_ptr<TOVIXPlaylistCustomPreimage> Preimage(Factory->CreatePreimage());
    const std::unique_ptr<TOVIXPlaylistCustomPreimage> Clone(Preimage->Clone());
    EXPECT_NE(Clone, nullptr);
    // Deleting the factory clears the reference in each preimage it made, the clone included.
    // Cloning needs the factory to create the copy, so it returns null from then on.
    delete Factory;
    EXPECT_EQ(Preimage->Factory(), nullptr);
    EXPECT_EQ(Preimage->Clone(), nullptr);
    EXPECT_EQ(Clone->Factory(), nullptr);
}

// ---- Synchronization ----

TEST_F(PlaylistPreimages, AnInactivePlaylistSynchronizesOnlyWhenActivated)
{
    WriteText("list.m3u", "/m/a.mp3\n/m/b.mp3\n");
    TOVIXPlaylistBasedPreimage* Based = NewPlaylistBased(At("list.m3u"));
    // Attaching synchronizes even though the playlist is not active; the wait for activation
    // applies to the later change.
    FStorage->SetPreimage(Based);
    WaitForSync(Based);
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"/m/a.mp3", u"/m/b.mp3"}));

    WriteText("list.m3u", "/m/c.mp3\n/m/a.mp3\n/m/b.mp3\n");
    Based->Changed();
    // The condition never holds, so this pumps its full 25 rounds and gives a wrongly started task
    // time to show itself.
    Pump([] { return false; }, 50);
    EXPECT_TRUE(Based->ChangePending());
    EXPECT_EQ(Based->Task(), TObjHandle(0));
    EXPECT_EQ(FStorage->GetCount(), 2);

    Activate();
    WaitForSync(Based);
    EXPECT_FALSE(Based->ChangePending());
    // The new entry stands first, as in the source. The playlist follows the order of the list and
    // does not append what is new.
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"/m/c.mp3", u"/m/a.mp3", u"/m/b.mp3"}));
}

TEST_F(PlaylistPreimages, AChangeDuringASynchronizationStartsNoSecondTask)
{
    TGatedFactory* Factory = TGatedFactory::Create();
    auto* Gated = static_cast<TGatedPreimage*>(Factory->CreatePreimage());
    Activate();
    // Closed before the preimage is attached, because attaching starts the task at once.
    GateOpen = false;
    FStorage->SetPreimage(Gated);
    EXPECT_NE(Gated->Task(), TObjHandle(0));
    EXPECT_TRUE(Gated->ScanTags(0));
    Gated->Changed();
    // Two changes during one task must neither start a second task now nor queue one each; they
    // merge into a single pending flag.
    Gated->Changed();
    EXPECT_EQ(Gated->Created, 1);
    GateOpen = true;
    WaitForSync(Gated);
    EXPECT_EQ(Gated->Created, 1);
    EXPECT_EQ(Names(), std::vector<UnicodeString>{u"/gated/a.mp3"});
    // The change that came meanwhile waits for the next activation.
    EXPECT_TRUE(Gated->ChangePending());
    // The update begun for the synchronization has been closed again; a count left above zero
    // would keep the playlist in its updating state.
    EXPECT_EQ(Gated->UpdateCount(), 0);
    // The playlist is already active, so the preimage is told directly. This run picks up the
    // pending change and makes the second task.
    Gated->Activate();
    WaitForSync(Gated);
    EXPECT_EQ(Gated->Created, 2);
    // Detached before the factory is deleted, as the preimage still refers to the factory that
    // made it.
    FStorage->SetPreimage(nullptr);
    delete Factory;
}

TEST_F(PlaylistPreimages, AReadOnlyPlaylistNeverSynchronizes)
{
    TGatedFactory* Factory = TGatedFactory::Create();
    auto* Gated = static_cast<TGatedPreimage*>(Factory->CreatePreimage());
    // Set before attaching, because attaching alone would already synchronize a writable playlist.
    FStorage->SetReadOnly(true);
    Activate();
    FStorage->SetPreimage(Gated);
    Gated->Changed();
    Gated->Activate();
    // Attaching, a change, an activation and a direct request have now all been tried, and none
    // may create a task.
    Gated->Synchronize();
    EXPECT_EQ(Gated->Created, 0);
    EXPECT_EQ(FStorage->GetCount(), 0);
    FStorage->SetPreimage(nullptr);
    delete Factory;
}

TEST_F(PlaylistPreimages, AStoppedSynchronizationLeavesThePlaylistAsItWas)
{
    TGatedFactory* Factory = TGatedFactory::Create();
    auto* Gated = static_cast<TGatedPreimage*>(Factory->CreatePreimage());
    (void)FStorage->AddItem(u"/kept.mp3", nullptr, OVIXPlaylistInsert::Append);
    GateOpen = false;
    FStorage->SetPreimage(Gated);
    // The gate is still closed, so the task can end only by being cancelled. On return no task is
    // left, the update is closed and the file it collected has been dropped.
    Gated->StopTask();
    EXPECT_EQ(Gated->Task(), TObjHandle(0));
    EXPECT_EQ(Gated->UpdateCount(), 0);
    EXPECT_EQ(Names(), std::vector<UnicodeString>{u"/kept.mp3"});
    FStorage->SetPreimage(nullptr);
    delete Factory;
}

// ---- Folders ----

TEST(PlaylistFoldersPreimage, IgnoredExtensionsMatchWholeMasksIgnoringCase)
{
    // The near misses guard against plain text searches: ".cu" is the beginning of ".cue", and
    // "p3;" is the end of "*.mp3;", yet neither extension is ignored. "X.CUE" and "x.Log" show
    // that case does not count.
    const struct
    {
        const char16_t* Masks;
        const char16_t* FileName;
        bool Ignored;
    } Cases[] = {
        {u"*.cue;", u"/m/X.CUE", true}, {u"*.cue;", u"/m/b.flac", false},     {u"*.cue;", u"/m/a.cu", false},
        {u"*.mp3;", u"/m/a.p3", false}, {u"*.cue;*.log;", u"/m/x.Log", true}, {u"", u"/m/a.cue", false},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TOVIXPlaylistFoldersPreimageTask::IsIgnored(Case.Masks, Case.FileName), Case.Ignored)
            << UTF8Encode(Case.Masks) << " " << UTF8Encode(Case.FileName);
}

TEST_F(PlaylistPreimages, AFoldersPreimageSkipsIgnoredExtensions)
{
    // *.cue is registered as a known format in SetUp, so this file can be missing from the result
    // only because of the ignored extensions.
    Put("music/X.CUE");
    Put("music/b.flac");
    Put("music/deep/c.mp3");
    TOVIXPlaylistFoldersPreimage* Folders = NewFolders();
    Folders->SetIgnoredExts(u"*.cue;");
    Folders->Paths()->Add(At("music"), true);
    FStorage->SetPreimage(Folders);
    WaitForSync(Folders);
    std::vector<UnicodeString> Found = Names();
    // Sorted before comparing, so the test does not depend on the order in which the folders are
    // read.
    std::sort(Found.begin(), Found.end());
    EXPECT_EQ(Found, (std::vector<UnicodeString>{At("music/b.flac"), At("music/deep/c.mp3")}));
}

TEST_F(PlaylistPreimages, TheFoldersPathMakesAFoldersPreimageOverTheFolderAndItsSubfolders)
{
    Put("music/a.mp3");
    Put("music/deep/b.mp3");
    EXPECT_EQ(FStorage->GetFoldersPreimagePath(), u"");
    FStorage->SetFoldersPreimagePath(At("music"));
    // The setter created the preimage itself; the cast checks its kind and gives access to its
    // folder list.
    auto* Folders = dynamic_cast<TOVIXPlaylistFoldersPreimage*>(FStorage->GetPreimage());
    ASSERT_NE(Folders, nullptr);
    ASSERT_EQ(Folders->Paths()->GetCount(), 1);
    EXPECT_TRUE(Folders->Paths()->GetRecursive(0));
    // The path was set without a trailing delimiter and comes back with one.
    EXPECT_EQ(FStorage->GetFoldersPreimagePath(), At("music") + u"/");
    WaitForSync(Folders);
    std::vector<UnicodeString> Found = Names();
    std::sort(Found.begin(), Found.end());
    EXPECT_EQ(Found, (std::vector<UnicodeString>{At("music/a.mp3"), At("music/deep/b.mp3")}));

    // The same folder, with or without its delimiter, keeps the preimage; another one replaces it.
    FStorage->SetFoldersPreimagePath(At("music"));
    FStorage->SetFoldersPreimagePath(At("music") + u"/");
    // Comparing the pointers shows that the preimage was kept, not replaced by an equal one.
    EXPECT_EQ(FStorage->GetPreimage(), Folders);
    FStorage->SetFoldersPreimagePath(At("music/deep"));
    EXPECT_EQ(FStorage->GetFoldersPreimagePath(), At("music/deep") + u"/");
    // The new path made a new preimage, so it is fetched again; the Folders pointer belongs to the
    // replaced one and must not be used here.
    WaitForSync(static_cast<TOVIXPlaylistCustomPreimage*>(FStorage->GetPreimage()));
    EXPECT_EQ(Names(), std::vector<UnicodeString>{At("music/deep/b.mp3")});

    // A folders preimage without folders and a preimage of another kind have no folders path.
    Folders = NewFolders();
    FStorage->SetPreimage(Folders);
    EXPECT_EQ(FStorage->GetFoldersPreimagePath(), u"");
    TOVIXPlaylistBasedPreimage* Based = NewPlaylistBased(At("list.m3u"));
    FStorage->SetPreimage(Based);
    EXPECT_EQ(FStorage->GetFoldersPreimagePath(), u"");
    FStorage->SetFoldersPreimagePath(u"");
    EXPECT_EQ(FStorage->GetPreimage(), Based) << "an empty path leaves another kind alone";

    FStorage->SetFoldersPreimagePath(At("music"));
    // For a folders preimage an empty path does mean removal, unlike for the playlist-based one
    // above.
    FStorage->SetFoldersPreimagePath(u"");
    EXPECT_FALSE(FStorage->HasPreimage());
}

// Reading is lenient: the section is found as "PATHS", a child named "folder" counts like "path",
// recursive="2" counts as true, and a child without text is skipped. Four children therefore give
// three folders.
TEST_F(PlaylistPreimages, EveryChildOfPathsIsAFolder)
{
    std::unique_ptr<TOVIXPlaylistFoldersPreimage> Folders(NewFolders());
    Folders->Paths()->Add(u"/old", true);
    const auto Document =
        Parse("<preimage class=\"TOVIXPlaylistFoldersPreimage\"><PATHS ignoredExts=\"*.log;\">"
              "<folder recursive=\"1\">/x</folder><path recursive=\"2\">/y</path><path/>"
              "<path recursive=\"0\">/z</path></PATHS></preimage>");
    const TInterfacePtr<IQUDPlaylistFilerContext> Context(TOVIXPlaylistPreimageEmptyContext::Create());
    Folders->LoadFromXML(Document.get(), Context.get());
    ASSERT_EQ(Folders->Paths()->GetCount(), 3);
    // The folder "/old" is gone: a document that has the section replaces the list and does not
    // add to it.
    EXPECT_EQ(Folders->Paths()->ToString(), u"1/x/;1/y/;0/z/");
    EXPECT_EQ(Folders->IgnoredExts(), u"*.log;");
    // The attribute is absent from the document, which reads as switched off.
    EXPECT_FALSE(Folders->AutoSyncOnChanges());

    // Without "paths" the folders stay.
    Folders->LoadFromXML(Parse("<preimage class=\"TOVIXPlaylistFoldersPreimage\"/>").get(), Context.get());
    // A document of the right class but without the section leaves the three folders loaded
    // before.
    EXPECT_EQ(Folders->Paths()->GetCount(), 3);
}

TEST_F(PlaylistPreimages, ALoadedPreimageSynchronizesOnStartupOnlyWhenItSaysSo)
{
    Put("music/a.mp3");
    for (const bool OnStartup : {true, false}) {
        // A separate file for each case, so the second does not read what the first stored.
        const UnicodeString FileName = Root() + (OnStartup ? u"on.ovixpl4" : u"off.ovixpl4");
        NewStorage();
        TOVIXPlaylistFoldersPreimage* Saved = NewFolders();
        Saved->Paths()->Add(At("music"), false);
        Saved->AutoSyncOnStartup = OnStartup;
        // Read-only while attaching, so that the stored playlist stays empty.
        FStorage->SetReadOnly(true);
        FStorage->SetPreimage(Saved);
        FStorage->SetReadOnly(false);
        FStorage->SaveToFile(FileName, true);

        std::unique_ptr<TOVIXPlaylistStorage> Loaded(TOVIXPlaylistStorage::Create(&FManager));
        Loaded->Initialize(u"", FileName, u"");
        // Activated so that a synchronization on startup would run; in an inactive playlist its
        // absence would prove nothing.
        FManager.SetActiveStorage(Loaded.get());
        auto* Folders = dynamic_cast<TOVIXPlaylistFoldersPreimage*>(Loaded->GetPreimage());
        ASSERT_NE(Folders, nullptr);
        EXPECT_EQ(Folders->Paths()->GetCount(), 1);
        EXPECT_FALSE(Folders->IsAutoSync());
        WaitForSync(Folders);
        // The file was stored without items, so one item can only come from the synchronization
        // after loading, and none shows that it was not started.
        EXPECT_EQ(Loaded->GetCount(), OnStartup ? 1 : 0) << OnStartup;
        // The loaded storage is deleted at the end of this pass, so the manager must not keep it
        // as the active one.
        FManager.SetActiveStorage(nullptr);
    }
}

TEST_F(PlaylistPreimages, AFileAddedToAWatchedFolderSynchronizesThePlaylist)
{
    Put("watched/a.mp3");
    TOVIXPlaylistFoldersPreimage* Folders = NewFolders();
    Folders->Paths()->Add(At("watched"), false);
    Folders->SetAutoSyncOnChanges(true);
    // The option alone is not enough: automatic synchronization counts as on only once the
    // preimage belongs to a playlist.
    EXPECT_FALSE(Folders->IsAutoSync());
    Activate();
    FStorage->SetPreimage(Folders);
    EXPECT_TRUE(Folders->IsAutoSync());
    // A playlist that follows its source automatically refuses editing by hand.
    EXPECT_FALSE(FStorage->CanEdit());
    WaitForSync(Folders);
    EXPECT_EQ(FStorage->GetCount(), 1);
    Put("watched/b.mp3");
    // No call announces the new file; only the folder watch can bring it in. The limit is twice
    // the usual one because the notice may take a while to arrive.
    Pump([this] { return FStorage->GetCount() == 2; }, 10000);
    EXPECT_EQ(FStorage->GetCount(), 2);
}

// ---- Playlist-based ----

TEST_F(PlaylistPreimages, OnlyALocalPlaylistIsWatched)
{
    WriteText("list.m3u", "/m/a.mp3\n");
    for (const auto& [URI, Watched] :
         {std::pair<UnicodeString, bool>{At("list.m3u"), true}, {u"http://127.0.0.1:9/list.m3u", false}}) {
        // The option is switched on for both sources. The web address still gets no watcher, and
        // IsAutoSync reports false despite the option.
        TOVIXPlaylistBasedPreimage* Based = NewPlaylistBased(URI);
        Based->SetAutoSyncOnChanges(true);
        FStorage->SetPreimage(Based);
        EXPECT_EQ(Based->Watcher() != nullptr, Watched) << UTF8Encode(URI);
        EXPECT_EQ(Based->IsAutoSync(), Watched);
        // Attaching has started a task that this test does not need; it is stopped instead of
        // waiting for the source to be read.
        Based->StopTask();
        FStorage->SetPreimage(nullptr);
    }
}

TEST_F(PlaylistPreimages, APlaylistSourceGivesItsOrderWithoutGroups)
{
    const UnicodeString Source = Root() + u"source.ovixpl4";
    {
        TQUDPlaylistWriter* Created = nullptr;
        ASSERT_TRUE(TQUDPlaylistFormats::CreateWriter(Source, Created));
        // Takes ownership of the writer, which is then deleted at the end of this block, before
        // the preimage reads the file.
        const std::unique_ptr<TQUDPlaylistWriter> Writer(Created);
        Writer->WriteHeader();
        Writer->WriteGroup(u"Rock", true);
        for (const char16_t* Name : {u"/m/c.mp3", u"/m/a.mp3", u"/m/b.mp3"}) {
            const std::unique_ptr<TQUDPlaylistItem> Item(TQUDPlaylistItem::Create());
            Item->SetFileName(Name);
            Writer->WriteItem(Item.get(), 0);
        }
        Writer->Commit();
    }
    // Each item is inserted at index 0, so b and then a gives the order a, b. Two of the three
    // source entries are thus already present when the synchronization starts.
    for (const char16_t* Name : {u"/m/b.mp3", u"/m/a.mp3"})
        (void)FStorage->AddItem(Name, nullptr, 0);
    TOVIXPlaylistBasedPreimage* Based = NewPlaylistBased(Source);
    FStorage->SetPreimage(Based);
    WaitForSync(Based);
    EXPECT_EQ(Names(), (std::vector<UnicodeString>{u"/m/c.mp3", u"/m/a.mp3", u"/m/b.mp3"}));
    for (Integer I = 0; I < FStorage->GetCount(); ++I) {
        const TOVIXPlaylistGroup* Group = FStorage->GetItem(I)->Group();
        // An item may have no group or a group of the playlist's own, but the source's "Rock" must
        // not be carried over.
        EXPECT_TRUE(!Group || Group->Name != u"Rock");
    }
}

TEST_F(PlaylistPreimages, ADownloadedPlaylistResolvesRelativeEntriesAndDropsLocalOnes)
{
    // The answer holds four kinds of entry. The relative one is resolved against the folder of the
    // playlist's address, the absolute path and the file: address are dropped, and the complete
    // http address is kept as it is.
    TTestHttpServer Server([](const TTestRequest&, TTestHttpServer::TConnection& AConnection) {
        AConnection.Send(TestAnswer(200, "OK",
                                    "#EXTM3U\r\nsub/a.mp3\r\n/etc/passwd\r\nfile:///etc/hosts\r\n"
                                    "http://other.invalid/x.mp3\r\n"));
    });
    TOVIXPlaylistBasedPreimage* Based = NewPlaylistBased(Server.URL("/lists/radio.m3u"));
    FStorage->SetPreimage(Based);
    WaitForSync(Based);
    EXPECT_EQ(Names(),
              (std::vector<UnicodeString>{Server.URL("/lists/sub/a.mp3"), u"http://other.invalid/x.mp3"}));
    // The base ends after the last slash of the path: both the file name and the query behind it
    // are cut off.
    EXPECT_EQ(TOVIXPlaylistBasedPreimageTask::URLBasePath(u"http://h/a/b.m3u?x"), u"http://h/a/");
}

TEST_F(PlaylistPreimages, AnOversizedDownloadIsRefusedAndThePlaylistKeepsItsItems)
{
    // 17 MiB in one comment line, 17 × 1,048,576 bytes after the header. The text has no entries,
    // so accepting it would empty the playlist, and the kept item tells a refusal from a
    // successful reading.
    const std::string Body = "#EXTM3U\r\n" + std::string(size_t(17) << 20, '#');
    for (const bool WithLength : {true, false}) {
        NewStorage();
        (void)FStorage->AddItem(u"/kept.mp3", nullptr, OVIXPlaylistInsert::Append);
        TTestHttpServer Server([&](const TTestRequest&, TTestHttpServer::TConnection& AConnection) {
            // With a length the size is announced in the headers. Without one the body ends when
            // the connection closes, so the excess shows only while the data is being read, and
            // both ways must end in a refusal.
            AConnection.Send(WithLength ? TestAnswer(200, "OK", Body)
                                        : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + Body);
        });
        TOVIXPlaylistBasedPreimage* Based = NewPlaylistBased(Server.URL("/big.m3u"));
        FStorage->SetPreimage(Based);
        WaitForSync(Based);
        EXPECT_EQ(Names(), std::vector<UnicodeString>{u"/kept.mp3"}) << WithLength;
        // Deletes the playlist and its preimage while the server of this pass still exists.
        FStorage.reset();
    }
}
