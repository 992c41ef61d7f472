/*
 * Drives a playlist controller through its public calls and checks which playlist is active, which
 * files stay on disk and which change codes reach a listener. The fixture gives each test a new
 * controller over a "Playlists" folder below the test root, with one log registered as listener
 * and the shared undo option off until teardown. Tests fill it through Open, act on a storage and
 * read the outcome back through Active, the log or the item itself. Adding files finishes later
 * than the call, so that test pumps main-thread calls until the items arrive.
 */
#include "OVIX.Playlists.Controller.h"

#include "RTL.Conversions.h"

#include "OVIX.FileManager.KnownFormats.h"

#include "FileChangeTestTransport.h"
#include "FileManagerFixture.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

class TControllerLog final : public TImplements<TZOLUnknownObject, IOVIXPlaylistControllerListener>
{
    RTL_CLASS_INLINE(TControllerLog, TZOLUnknownObject)
public:
    TControllerLog() = default;
    // Keeps one entry per call, so tests can compare the order and the number of notifications and
    // not just the last one.
    void ControllerChanged(Byte AChanges) override { Changes.push_back(AChanges); }
    std::vector<Byte> Changes;
};

class PlaylistController : public TFileManagerTest
{
protected:
    void SetUp() override
    {
        TFileManagerTest::SetUp();
        (void)TestIPCFolder();
        std::filesystem::create_directories(FRoot / "Playlists");
        // The option belongs to settings shared beyond this controller, so the old value is kept
        // here and put back in TearDown.
        FSavedUndo = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowUndo);
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
        FController.reset(TOVIXPlaylistController::Create());
        FController->SetStoragePath(At("Playlists"));
        FController->AddListener(static_cast<IOVIXPlaylistControllerListener*>(&FLog));
    }
    void TearDown() override
    {
        FController->RemoveListener(static_cast<IOVIXPlaylistControllerListener*>(&FLog));
        FController.reset();
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, FSavedUndo);
        TFileManagerTest::TearDown();
    }
    // Playlists "0" .. "n-1", the first active, each with one item so that closing keeps their files.
    void Open(Integer ACount)
    {
        // Passing false still activates playlist "0", because no playlist is active at that
        // moment; the later ones leave it active.
        for (Integer I = 0; I < ACount; ++I)
            FController->NewPlaylist(IntToStr(I), false)
                ->AddItem(Root() + u"x" + IntToStr(I), nullptr, OVIXPlaylistInsert::Append);
    }
    [[nodiscard]] UnicodeString Active() const
    {
        return FController->ActiveStorage() ? FController->ActiveStorage()->Name() : u"-";
    }

    bool FSavedUndo = false;
    std::unique_ptr<TOVIXPlaylistController> FController;
    // Declared after FController and so destroyed before it. That order is harmless only because
    // TearDown has already removed the listener and deleted the controller.
    TControllerLog FLog;
};

TEST_F(PlaylistController, ANewPlaylistIsActiveOnlyWhenAskedOrWhenNoneIs)
{
    FController->NewPlaylist(u"First", false);
    EXPECT_EQ(Active(), u"First");
    FController->NewPlaylist(u"Second", false);
    EXPECT_EQ(Active(), u"First");
    FController->NewPlaylist(u"Third", true);
    EXPECT_EQ(Active(), u"Third");
    // Three playlists give two entries: "First" became active because none was, "Second" changed
    // nothing, and "Third" asked for it.
    EXPECT_EQ(FLog.Changes, (std::vector<Byte>{OVIXControllerChange::ActiveStorage, OVIXControllerChange::ActiveStorage}));
}

TEST_F(PlaylistController, ClosingTheActivePlaylistActivatesItsNeighbour)
{
    const struct
    {
        // With playlists "0" to "3", closing index 2 activates the next one, "3". Closing index 3
        // leaves no next one, so the choice falls back to "2".
        Integer Closed;
        const char16_t* Expected;
    } Cases[] = {{2, u"3"}, {3, u"2"}};
    for (const auto& Case : Cases) {
        // A new controller per case makes the indexes count from playlist "0" again; the log is
        // not registered with it.
        FController.reset(TOVIXPlaylistController::Create());
        FController->SetStoragePath(At("Playlists"));
        Open(4);
        TOVIXPlaylistStorage* Closed = FController->Storages()->GetItem(Case.Closed);
        FController->SetActiveStorage(Closed);
        FController->CloseStorage(Closed, TOVIXPlaylistController::CloseDeletingFile);
        EXPECT_EQ(Active(), Case.Expected) << Case.Closed;
    }
}

TEST_F(PlaylistController, ClosingTheLastPlaylistLeavesAnActiveDefault)
{
    Open(1);
    FController->CloseStorage(FController->GetStorage(0), TOVIXPlaylistController::CloseByRules);
    // The count stays 1 because the closed playlist is replaced by a new one named "Default".
    ASSERT_EQ(FController->GetCount(), 1);
    EXPECT_EQ(Active(), u"Default");
}

TEST_F(PlaylistController, AReadOnlyPlaylistStaysOpenAndASavedOneKeepsItsFile)
{
    Open(2);
    FController->GetStorage(0)->SetReadOnly(true);
    // Closing by the rules is refused for a read-only playlist, so both storages remain and index
    // 1 still means playlist "1" below.
    FController->CloseStorage(FController->GetStorage(0), TOVIXPlaylistController::CloseByRules);
    EXPECT_EQ(FController->GetCount(), 2);
    TOVIXPlaylistStorage* Saved = FController->GetStorage(1);
    FController->CloseStorage(Saved, TOVIXPlaylistController::CloseSavingFile);
    EXPECT_TRUE(Exists("Playlists/1.ovixpl4"));
    EXPECT_EQ(FController->GetCount(), 1);
}

TEST_F(PlaylistController, OnlyThePlayingPlaylistsOrderReachesTheListeners)
{
    Open(2);
    // Opening playlist "0" has already logged its activation, which would otherwise show up in the
    // comparisons below.
    FLog.Changes.clear();
    FController->GetStorage(1)->SetShuffled(true);
    EXPECT_TRUE(FLog.Changes.empty());
    FController->SetPlayingStorage(FController->GetStorage(1));
    // The same kind of change that stayed silent above is reported now, as this storage has become
    // the playing one.
    FController->GetStorage(1)->SetShuffled(false);
    EXPECT_EQ(FLog.Changes, (std::vector<Byte>{OVIXControllerChange::PlayingStorage, OVIXControllerChange::PlayOrder}));
    FController->CloseStorage(FController->GetStorage(1), TOVIXPlaylistController::CloseDeletingFile);
    EXPECT_EQ(FController->PlayingStorage(), nullptr);
}

TEST_F(PlaylistController, KeysOfNamesThatDifferInCaseAreEqual)
{
    // The names differ in "Ä" and "ä" too, so folding only the ASCII letters would give two
    // different keys.
    EXPECT_EQ(TOVIXPlaylistController::FileNameKey(u"/Music/Ärger.MP3"),
              TOVIXPlaylistController::FileNameKey(u"/music/ärger.mp3"));
    EXPECT_EQ(TOVIXPlaylistController::FileNameKey(u""), 0u);
}

TEST_F(PlaylistController, ARenameIsAppliedOnlyWhenItHappened)
{
    Open(1);
    TOVIXPlaylistItem* Item = FController->GetStorage(0)->GetItem(0);
    const UnicodeString Old = Item->GetFileName();
    // The event names a target that does not exist on disk, so the item keeps its old name. The
    // same event is accepted below once Put has created the target.
    FController->FileChanged(Old, QUDFileChange::Renamed, Root() + u"missing");
    EXPECT_EQ(Item->GetFileName(), Old);
    Put("renamed");
    FController->FileChanged(Old, QUDFileChange::Renamed, At("renamed"));
    EXPECT_EQ(Item->GetFileName(), At("renamed"));
}

TEST_F(PlaylistController, AddingFollowsTheSortOptionAndThePlayFlag)
{
    Open(1);
    std::unique_ptr<TZOLStringList> Files(TZOLStringList::Create());
    Manager()->KnownFormats()->Register(u"Demo MP3", u"*.mp3;", 0);
    Put("b.mp3");
    Put("a.mp3");
    Files->Add(At("b.mp3"));
    Files->Add(At("a.mp3"));
    // Starts at a value that is no index, so a handler that never ran fails the last check.
    Integer PlayedIndex = -2;
    FController->PlayHandler = [&](TOVIXPlaylistStorage*, Integer AIndex) { PlayedIndex = AIndex; };
    const bool Saved = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AutoSortAddingFiles);
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AutoSortAddingFiles, true);
    EXPECT_EQ(FController->AddFiles(Files.get(), true, nullptr, OVIXPlaylistInsert::Append, false), 1);
    // Restored before the wait, so that a failing assertion below cannot leave the shared option
    // changed for later tests.
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AutoSortAddingFiles, Saved);
    TOVIXPlaylistStorage* Storage = FController->GetStorage(0);
    // The wait is bounded: 2000 rounds of 2 ms, about four seconds. CheckSynchronize runs the
    // calls queued for the main thread, which this loop would otherwise keep from running.
    for (Integer I = 0; I < 2000 && Storage->GetCount() < 3; ++I) {
        TZOLMainThread::CheckSynchronize();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(Storage->GetCount(), 3);
    // Index 0 holds the item from Open. The files were named b, a but sorted to a, b, so a.mp3 is
    // at 1 and b.mp3, named first and therefore played, at 2.
    EXPECT_EQ(Storage->GetItem(1)->GetFileName(), At("a.mp3"));
    // The named file plays, wherever sorting put it.
    EXPECT_EQ(PlayedIndex, 2);
}

TEST_F(PlaylistController, GoingToAnItemActivatesItsPlaylist)
{
    Open(2);
    TOVIXPlaylistItem* Item = FController->GetStorage(1)->GetItem(0);
    FController->GoToItem(Item);
    EXPECT_EQ(Active(), u"1");
    EXPECT_EQ(FController->GetStorage(1)->FocusedObject(), Item);
    // A null item is accepted and leaves the active playlist as it was.
    FController->GoToItem(nullptr);
    EXPECT_EQ(Active(), u"1");
}

} // namespace
