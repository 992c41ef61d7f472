/*
 * Checks how playlists live on disk: file names, loading on demand, saving, moving to the trash
 * and undo snapshots. The fixture builds a "Playlists" folder below a temporary root, points a
 * test manager at it and redirects the user's trash there too, so tests can judge results by
 * listing folders. Storages come from NewStorage, are edited between BeginAction and EndAction and
 * reach the disk through Flush. Undo is switched on here because its steps are files in
 * "Playlists/Undo".
 */
#include "OVIX.Playlists.Storage.h"

#include "ZOL.FileFormats.Ini.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.FileSystem.h"

#include "RTL.Conversions.h"

#include "PlaylistTestManager.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

using TTestManager = TPlaylistTestManager;

class PlaylistFiles : public TTestFolder
{
protected:
    void SetUp() override
    {
        // The base must run first, since the paths below are built from its root folder.
        TTestFolder::SetUp();
        std::filesystem::create_directories(FRoot / "Playlists");
        FManager.reset(TTestManager::Create());
        FManager->SetStoragePath(At("Playlists"));
        // The trash of these tests.
        FSavedDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        // The trash lies in "Trash" below this folder on desktop Linux, so the tests neither fill
        // nor count the user's own trash.
        setenv("XDG_DATA_HOME", (FRoot / "data").c_str(), 1);
        FSavedUndo = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowUndo);
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, true);
    }
    void TearDown() override
    {
        // The manager goes first, so that whatever it does while closing still meets the test's
        // undo option, trash and folder.
        FManager.reset();
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, FSavedUndo);
        // A variable that was not set was saved as an empty string, so it is removed again rather
        // than set to nothing.
        if (FSavedDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", FSavedDataHome.c_str(), 1);
        TTestFolder::TearDown();
    }
    TOVIXPlaylistStorage* NewStorage(const UnicodeString& AName, const UnicodeString& AFileName = {})
    {
        TOVIXPlaylistStorage* Storage = TOVIXPlaylistStorage::Create(FManager.get());
        // The manager's list keeps the storage, so tests use the returned pointer without deleting
        // it. A test that holds a storage in its own smart pointer must not add it here.
        FManager->Storages()->Add(Storage);
        Storage->Initialize(AName, AFileName, u"");
        return Storage;
    }
    void AddFiles(TOVIXPlaylistStorage* AStorage, Integer ACount)
    {
        // One action around the whole loop, so one call makes one undo step no matter how many
        // items it adds.
        AStorage->BeginAction();
        for (Integer I = 0; I < ACount; ++I)
            AStorage->AddItem(Root() + u"Music/" + IntToStr(AStorage->GetCount()) + u".mp3", nullptr, -1);
        AStorage->EndAction();
    }
    [[nodiscard]] std::vector<std::string> Names(std::string_view AFolder) const
    {
        std::vector<std::string> Result;
        // The undo and trash folders may not exist yet, and iterating over a missing folder
        // throws. Missing counts as empty.
        if (!std::filesystem::exists(FRoot / AFolder)) return Result;
        // Subfolders are skipped, so "Undo" does not show up among the playlists.
        for (const auto& Entry : std::filesystem::directory_iterator(FRoot / AFolder))
            if (Entry.is_regular_file()) Result.push_back(Entry.path().filename().string());
        // Directories are listed in no fixed order, and the tests compare whole vectors.
        std::sort(Result.begin(), Result.end());
        return Result;
    }
    [[nodiscard]] size_t TrashCount() const { return Names("data/Trash/files").size(); }

    std::unique_ptr<TTestManager> FManager;
    std::string FSavedDataHome;
    bool FSavedUndo = true;
};

// ---- The manager ----

TEST_F(PlaylistFiles, TheManagerFindsStoragesAndHandsOutUniqueIDs)
{
    TOVIXPlaylistStorage* First = NewStorage(u"One");
    TOVIXPlaylistStorage* Found = nullptr;
    EXPECT_TRUE(FManager->FindStorageByID(First->ID(), Found));
    EXPECT_EQ(Found, First);
    // An empty ID finds nothing.
    EXPECT_FALSE(FManager->FindStorageByID(u"", Found));
    // A taken ID is replaced, a free one comes back unchanged, and for an empty one a new ID is
    // made: 36 characters of a GUID plus two braces give 38.
    EXPECT_NE(FManager->MakeUniqueID(First->ID()), First->ID());
    EXPECT_EQ(FManager->MakeUniqueID(u"{free}"), u"{free}");
    EXPECT_EQ(FManager->MakeUniqueID(u"").size(), 38u);
    EXPECT_EQ(FManager->GetUndoFolder(), At("Playlists") + u"/Undo/");
    // Without a storage path there is no place for undo files, and asking for their folder throws
    // instead of returning a wrong one.
    FManager->SetStoragePath(u"");
    EXPECT_THROW((void)FManager->GetUndoFolder(), EInvalidOperation);
}

// ---- Names and files ----

TEST_F(PlaylistFiles, FileNamesAreTheValidatedNames)
{
    struct TCase
    {
        const char16_t* Name;
        const char16_t* File;
    };
    // Characters that cannot stand in a file name become "_" and leading dots are dropped. When
    // nothing is left, as with "..", the name falls back to "Playlist".
    const TCase Cases[] = {
        {u"Rock/Pop: 80's", u"Rock_Pop_ 80's.ovixpl4"},
        {u"..", u"Playlist.ovixpl4"},
        {u"", u"Playlist.ovixpl4"},
        {u"..hidden", u"hidden.ovixpl4"},
        {u"a\\b", u"a_b.ovixpl4"},
    };
    for (const TCase& Case : Cases) {
        std::unique_ptr<TOVIXPlaylistStorage> Storage(TOVIXPlaylistStorage::Create(FManager.get()));
        Storage->Initialize(u"x", u"", u"");
        Storage->SetName(Case.Name);
        EXPECT_EQ(Storage->GetDefaultFileName(), At("Playlists") + u"/" + Case.File) << zoEncodeUTF8(Case.Name);
    }
}

TEST_F(PlaylistFiles, FlushWritesOnlyWhatChangedAndRenamingAvoidsTakenNames)
{
    TOVIXPlaylistStorage* Storage = NewStorage(u"Rock");
    AddFiles(Storage, 2);
    Storage->Flush();
    EXPECT_EQ(Names("Playlists"), (std::vector<std::string>{"Rock.ovixpl4"}));
    EXPECT_FALSE(Storage->Modified());
    const auto Written = std::filesystem::last_write_time(FRoot / "Playlists/Rock.ovixpl4");
    // Moves the file's time back by an hour. A second write would set it to the present; without
    // the shift, a quick rewrite could go unnoticed on a file system with coarse times.
    std::filesystem::last_write_time(FRoot / "Playlists/Rock.ovixpl4", Written - std::chrono::hours(1));
    Storage->Flush();
    EXPECT_EQ(std::filesystem::last_write_time(FRoot / "Playlists/Rock.ovixpl4"), Written - std::chrono::hours(1));

    Put("Playlists/Jazz.ovixpl4", "other");
    // Renaming moves the file at once, without a Flush. "Jazz" is taken by a file that is not this
    // playlist's, so the next free name is used, and "Rock" is gone afterwards.
    Storage->SetName(u"Jazz");
    EXPECT_EQ(Storage->FileName(), At("Playlists") + u"/Jazz (2).ovixpl4");
    EXPECT_EQ(Names("Playlists"), (std::vector<std::string>{"Jazz (2).ovixpl4", "Jazz.ovixpl4"}));
    EXPECT_EQ(Content("Playlists/Jazz.ovixpl4"), "other");
}

TEST_F(PlaylistFiles, AStorageForAFileLoadsOnlyWhenNeeded)
{
    TOVIXPlaylistStorage* Saved = NewStorage(u"Lazy");
    AddFiles(Saved, 3);
    Saved->Flush();
    const UnicodeString FileName = Saved->FileName();

    // Given a file, the storage reads the name and the summary but not the items. That is why the
    // summary reports three files while GetCount() is still 0.
    TOVIXPlaylistStorage* Storage = NewStorage(u"", FileName);
    EXPECT_FALSE(Storage->Loaded());
    EXPECT_EQ(Storage->Name(), u"Lazy");
    EXPECT_EQ(Storage->GetSummary().ContentFiles, 3u);
    EXPECT_EQ(Storage->GetCount(), 0);
    Storage->EnsureLoaded();
    EXPECT_TRUE(Storage->Loaded());
    EXPECT_EQ(Storage->GetCount(), 3);
    // Loading is not an edit and must not cause a save.
    EXPECT_FALSE(Storage->Modified());
}

TEST_F(PlaylistFiles, APlaylistFromOutsideIsSavedAsANewFileInTheFolder)
{
    Put("party.m3u", "#EXTM3U\n#EXTINF:10,One\nMusic/a.mp3\n");
    TOVIXPlaylistStorage* Storage = NewStorage(u"", At("party.m3u"));
    Storage->EnsureLoaded();
    ASSERT_EQ(Storage->GetCount(), 1);
    // Without a settings section the playlist follows the common settings in every group.
    for (const Cardinal Flag : {TOVIXPlaylistSettings::FollowFormatting, TOVIXPlaylistSettings::FollowGrouping,
                                TOVIXPlaylistSettings::FollowView})
        EXPECT_TRUE(Storage->Settings()->HasFlag(Flag));
    // Loading alone leaves nothing to save, so the change is made by hand. The file lies outside
    // the playlist folder, so Flush writes a new one inside and leaves the source as it was.
    Storage->SetModified(true);
    Storage->Flush();
    EXPECT_EQ(Names("Playlists"), (std::vector<std::string>{"party.ovixpl4"}));
    EXPECT_EQ(Content("party.m3u"), "#EXTM3U\n#EXTINF:10,One\nMusic/a.mp3\n");
}

TEST_F(PlaylistFiles, AForeignFileInTheFolderGoesToTheTrash)
{
    Put("Playlists/old.m3u", "#EXTM3U\n/a.mp3\n");
    TOVIXPlaylistStorage* Storage = NewStorage(u"", At("Playlists/old.m3u"));
    Storage->EnsureLoaded();
    // Here the source lies in the playlist folder itself. Saving in the own format replaces it,
    // and the old file goes to the trash instead of staying beside the new one.
    Storage->SetModified(true);
    Storage->Flush();
    EXPECT_EQ(Names("Playlists"), (std::vector<std::string>{"old.ovixpl4"}));
    EXPECT_EQ(TrashCount(), 1u);
}

TEST_F(PlaylistFiles, DeletingTrashesKeptPlaylistsAndRemovesEmptyOnes)
{
    const bool SaveEmpty = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::SaveEmptyPlaylists);
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::SaveEmptyPlaylists, false);
    TOVIXPlaylistStorage* Full = NewStorage(u"Full");
    AddFiles(Full, 1);
    Full->Flush();
    TOVIXPlaylistStorage* Empty = NewStorage(u"Empty");
    // A new empty playlist has nothing to save unless it is marked as changed.
    Empty->SetModified(true);
    Empty->Flush();
    // Flush writes the empty playlist even with the option off; the option makes its difference in
    // DeleteFile below.
    EXPECT_EQ(Names("Playlists").size(), 2u);
    // An empty playlist is not worth keeping here, so its file is removed outright and the trash
    // stays empty. The playlist with an item goes to the trash.
    Empty->DeleteFile();
    EXPECT_EQ(TrashCount(), 0u);
    Full->DeleteFile();
    EXPECT_TRUE(Names("Playlists").empty());
    EXPECT_EQ(TrashCount(), 1u);
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::SaveEmptyPlaylists, SaveEmpty);
}

TEST_F(PlaylistFiles, AFailedFlushKeepsModifiedAndIsReportedOnce)
{
    // Permission bits do not stop root, so the save would succeed and the test would fail for no
    // reason.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TOVIXPlaylistStorage* Storage = NewStorage(u"Locked");
    AddFiles(Storage, 1);
    // Takes away the right to create files in the folder. Both saves fail, but the repeated
    // failure must not be reported a second time.
    chmod((FRoot / "Playlists").c_str(), 0555);
    Storage->Flush();
    Storage->Flush();
    // Restored before the checks, so the folder can be written and cleaned up whatever they find.
    chmod((FRoot / "Playlists").c_str(), 0755);
    EXPECT_TRUE(Storage->Modified());
    EXPECT_EQ(FManager->Errors.size(), 1u);
    // Modified stayed set after the failures, and that is what makes this attempt write at all.
    Storage->Flush();
    EXPECT_FALSE(Storage->Modified());
}

TEST_F(PlaylistFiles, AFailedFlushIntoAMissingFolderIsReported)
{
    TOVIXPlaylistStorage* Storage = NewStorage(u"Gone");
    AddFiles(Storage, 1);
    // Removes the undo folder as well. Flush does not succeed by creating the folder anew: the
    // change stays pending and one error is reported.
    std::filesystem::remove_all(FRoot / "Playlists");
    Storage->Flush();
    EXPECT_TRUE(Storage->Modified());
    EXPECT_EQ(FManager->Errors.size(), 1u);
}

// ---- Undo ----

TEST_F(PlaylistFiles, SixEditsLeaveFiveStepsAndUndoRedoSwapsSnapshots)
{
    TOVIXPlaylistStorage* Storage = NewStorage(u"Undo");
    for (Integer I = 0; I < 6; ++I)
        AddFiles(Storage, 1);
    // Five steps are kept, so the sixth edit pushes out the oldest together with its file.
    EXPECT_EQ(Storage->History()->UndoStack()->Count(), 5);
    EXPECT_EQ(Names("Playlists/Undo").size(), 5u);
    // Going back uses up one undo snapshot but saves the present state for Redo, so the number of
    // files stays at five in both directions.
    Storage->History()->Undo();
    EXPECT_EQ(Storage->GetCount(), 5);
    EXPECT_EQ(Names("Playlists/Undo").size(), 5u);
    Storage->History()->Redo();
    EXPECT_EQ(Storage->GetCount(), 6);
    EXPECT_EQ(Names("Playlists/Undo").size(), 5u);
}

TEST_F(PlaylistFiles, NestedEditsMakeOneStep)
{
    TOVIXPlaylistStorage* Storage = NewStorage(u"Nested");
    // The outer action encloses the two that AddFiles opens itself. Just the outermost one makes a
    // step, so a single Undo goes back to the empty list and not to one item.
    Storage->BeginAction();
    AddFiles(Storage, 1);
    AddFiles(Storage, 1);
    Storage->EndAction();
    EXPECT_EQ(Storage->History()->UndoStack()->Count(), 1);
    Storage->History()->Undo();
    EXPECT_EQ(Storage->GetCount(), 0);
}

TEST_F(PlaylistFiles, WithoutUndoNothingIsWrittenAndSwitchingItOffClears)
{
    TOVIXPlaylistStorage* Storage = NewStorage(u"Off");
    AddFiles(Storage, 1);
    EXPECT_EQ(Storage->History()->UndoStack()->Count(), 1);
    // Takes effect on open storages at once: the steps are dropped and their files deleted. Later
    // edits then record nothing.
    PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
    EXPECT_EQ(Storage->History()->UndoStack()->Count(), 0);
    EXPECT_TRUE(Names("Playlists/Undo").empty());
    AddFiles(Storage, 1);
    EXPECT_EQ(Storage->History()->UndoStack()->Count(), 0);
    EXPECT_TRUE(Names("Playlists/Undo").empty());
}

} // namespace
