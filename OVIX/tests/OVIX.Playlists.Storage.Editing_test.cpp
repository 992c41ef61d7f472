/*
 * Exercises a playlist storage in memory: tests add, sort, move, group and delete items and
 * compare the resulting list order as a string of file names. The base fixture switches the shared
 * undo option off, builds a fresh storage on a recording test manager, and puts the option back at
 * the end. Items are named after the item count at the moment they were added, so "1 0 2" shows
 * directly which item went where. A derived fixture turns grouping off and checks what depends on
 * play order: playback indexes, the cursor, the bookmark and the statistics.
 */
#include "OVIX.Playlists.Storage.h"

#include "RTL.Conversions.h"
#include "RTL.FormatSettings.h"
#include "ZOL.Utils.FileSystem.h"

#include "PlaylistTestManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

class PlaylistEditing : public testing::Test
{
protected:
    // No undo steps: they need a playlist folder.
    PlaylistEditing() : FSavedUndo(PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowUndo))
    {
        // The settings object is shared beyond this test, so the old value is saved first. The
        // constructor runs before SetUp, so the storage is created with undo already off.
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
    }
    // Runs after TearDown, when the storage is gone, so turning undo back on finds no storage of
    // this test.
    ~PlaylistEditing() override { PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, FSavedUndo); }
    void SetUp() override
    {
        // Replaces any earlier storage, which lets a test call SetUp() again in a loop to start
        // from an empty playlist. FManager is not renewed, so what it recorded carries over.
        FStorage.reset(TOVIXPlaylistStorage::Create(&FManager));
        FStorage->Initialize(u"List", u"", u"");
        // Stands in for a view: the object offered for the focus at an index is simply the item at
        // that index.
        FStorage->OnGetFocusCandidate = [this](Integer AIndex) -> TObject* { return FStorage->GetItem(AIndex); };
    }
    void TearDown() override { FStorage.reset(); }

    // Items named "0" .. "n-1" with the given artists.
    void Fill(std::initializer_list<const char16_t*> AArtists)
    {
        // The artist is set after the item is already in the list. The update bracket makes both
        // one change, so grouping by artist is not left with the state in between.
        FStorage->BeginUpdate();
        for (const char16_t* Artist : AArtists) {
            // The name is the count before the item is added. A second call therefore goes on
            // counting: Fill(3) on a list of six adds "6", "7" and "8".
            TOVIXPlaylistItem* Item =
                FStorage->AddItem(u"/Music/" + IntToStr(FStorage->GetCount()), nullptr, OVIXPlaylistInsert::Append);
            Item->SetValue(qivArtist, Artist);
        }
        FStorage->EndUpdate();
    }
    void Fill(Integer ACount)
    {
        // Calls the other overload once per item with a blank artist, so each item gets its own
        // update bracket.
        for (Integer I = 0; I < ACount; ++I)
            Fill({u""});
    }
    [[nodiscard]] TOVIXPlaylistItem* Item(Integer AIndex) const { return FStorage->GetItem(AIndex); }
    // The items' names in list order, as "0 1 2".
    [[nodiscard]] UnicodeString Order() const
    {
        // The folder is cut off each name and the blank goes before every item but the first, so
        // an empty list gives an empty string and no blank trails.
        UnicodeString Result;
        for (Integer I = 0; I < FStorage->GetCount(); ++I)
            Result += (I ? u" " : u"") + zoExtractFileName(Item(I)->GetFileName());
        return Result;
    }
    [[nodiscard]] std::unique_ptr<TZOLStringList> Names(std::initializer_list<const char16_t*> ANames) const
    {
        // Uses the same "/Music/" prefix as Fill, so the name "1" here means the very file of item
        // "1". The duplicate and merge tests depend on that match.
        std::unique_ptr<TZOLStringList> Result(TZOLStringList::Create());
        for (const char16_t* Name : ANames)
            Result->Add(UnicodeString(u"/Music/") + Name);
        return Result;
    }
    // The playlist's own grouping instead of the common one.
    void GroupBy(const UnicodeString& ATemplate)
    {
        // The playlist must stop following the common settings first, or its own template would
        // not count.
        FStorage->Settings()->SetFlag(TOVIXPlaylistSettings::FollowGrouping, false);
        FStorage->Settings()->SetGroupFormatLine(ATemplate);
    }
    void Ungrouped()
    {
        // Cleared before the playlist's own flag, which has an effect only once the common
        // grouping is no longer followed.
        FStorage->Settings()->SetFlag(TOVIXPlaylistSettings::FollowGrouping, false);
        FStorage->Settings()->SetFlag(2, false);
    }

    // Taken in the initializer list, before the constructor body changes the option.
    bool FSavedUndo;
    // Declared before FStorage, so it is destroyed after it. The storage is created with a pointer
    // to this manager.
    TPlaylistTestManager FManager;
    std::unique_ptr<TOVIXPlaylistStorage> FStorage;
};

// ---- Adding ----

TEST_F(PlaylistEditing, FilesInsertedAtAnIndexKeepTheirOrderThere)
{
    Fill(5);
    // The insert index has to advance with each file: "a", "b", "c" go to 2, 3 and 4 and the old
    // item 2 moves to 5. A fixed index would give "c b a".
    EXPECT_TRUE(FStorage->AddFilesCore(Names({u"a", u"b", u"c"}).get(), 0, 2, 0));
    EXPECT_EQ(Order(), u"0 1 a b c 2 3 4");
    EXPECT_TRUE(FStorage->UserReordered);
}

TEST_F(PlaylistEditing, InsertIndexesAppendOrClamp)
{
    // With five items, 5 is the end of the list. The too large 99 is cut to 5 and the negative -7
    // to 0, while the Append constants have their own meaning and are not clamped as numbers.
    const struct
    {
        Integer Index;
        Integer Expected;
    } Cases[] = {{OVIXPlaylistInsert::AppendToo, 5}, {OVIXPlaylistInsert::Append, 5}, {99, 5}, {-7, 0}, {2, 2}};
    for (const auto& Case : Cases) {
        // A new storage for each case, because UserReordered would otherwise stay set from the
        // case before.
        SetUp();
        Fill(5);
        TOVIXPlaylistItem* Added = FStorage->AddItem(u"/Music/x", nullptr, Case.Index);
        EXPECT_EQ(Added->GetIndex(), Case.Expected) << Case.Index;
        // The flag depends on the index asked for, not on where the item lands: AppendToo and 99
        // also end at 5 but mark the order as manual, and plain Append does not.
        EXPECT_EQ(FStorage->UserReordered, Case.Index != OVIXPlaylistInsert::Append) << Case.Index;
    }
    // Added to the storage of the last case. The position is not predictable, so the test asks
    // just for a valid index.
    TOVIXPlaylistItem* Random = FStorage->AddItem(u"/Music/r", nullptr, OVIXPlaylistInsert::Random);
    EXPECT_TRUE(FStorage->IsValidIndex(Random->GetIndex()));
}

TEST_F(PlaylistEditing, NoDuplicatesUsesTheExistingItemForPlaybackAndQueue)
{
    Fill(2);
    TOVIXPlaylistItem* Existing = Item(1);
    // The name "1" is already in the list, so no second item is made and the existing one takes
    // its place for the other options. The play index 0 names it, so it is what plays, and the
    // queue gets two entries: the existing item and "new".
    FStorage->AddFiles(Names({u"1", u"new"}).get(),
                       OVIXPlaylistAdd::NoDuplicates | OVIXPlaylistAdd::Synchronously | OVIXPlaylistAdd::Play |
                           OVIXPlaylistAdd::ToQueue,
                       OVIXPlaylistInsert::Append, 0);
    EXPECT_EQ(Order(), u"0 1 new");
    EXPECT_EQ(FManager.Queued, 2);
    EXPECT_EQ(FManager.Played, (std::vector<TObject*>{Existing}));
}

TEST_F(PlaylistEditing, PlayingAnEmptyPlaylistPlaysItFromTheStart)
{
    // Synchronously is not given, yet the order can be checked at once: for this list of plain
    // names the adding is done when the call returns.
    FStorage->AddFiles(Names({u"b", u"a"}).get(), OVIXPlaylistAdd::Play | OVIXPlaylistAdd::Sort,
                       OVIXPlaylistInsert::Append, 0);
    EXPECT_EQ(Order(), u"a b");
    // The manager is handed the storage itself, not an item, although play index 0 was given.
    // Compare the duplicate test above, where the list had items before and an item was played.
    EXPECT_EQ(FManager.Played, (std::vector<TObject*>{FStorage.get()}));
    // A read-only playlist refuses new files, and the caller learns it from the false result.
    FStorage->SetReadOnly(true);
    EXPECT_FALSE(FStorage->AddFiles(Names({u"c"}).get(), 0, OVIXPlaylistInsert::Append, 0));
}

// ---- Sorting and moving ----

TEST_F(PlaylistEditing, SortingByArtistIsStableAndReversingKeepsTies)
{
    // Artists compare without case, so the list has two ties: items 1 and 3 ("a", "A") and items 0
    // and 2 ("B", "b"). A stable sort keeps each pair in its old order, which gives "1 3 0 2".
    Fill({u"B", u"a", u"b", u"A"});
    FStorage->SortByArtist();
    EXPECT_EQ(Order(), u"1 3 0 2");
    EXPECT_EQ(FStorage->SortingTemplate, u"%Artist");
    EXPECT_FALSE(FStorage->UserReordered);
    // Sorting again by the same field must not switch the direction.
    FStorage->SortByArtist();
    EXPECT_EQ(Order(), u"1 3 0 2");
    // SortingTemplate is set, so this sorts the other way instead of mirroring the list. The pairs
    // change places but keep their inner order: "0 2 1 3", where a mirror would give "2 0 3 1".
    FStorage->ReverseOrder();
    EXPECT_EQ(Order(), u"0 2 1 3");
}

TEST_F(PlaylistEditing, ReversingWithoutATemplateReversesTheList)
{
    Fill(4);
    // The target is the index the item has afterwards: item 0 ends at 3 and the others move up. No
    // sort has run, so there is no template to invert.
    FStorage->MoveItem(Item(0), 3);
    EXPECT_EQ(Order(), u"1 2 3 0");
    FStorage->ReverseOrder();
    EXPECT_EQ(Order(), u"0 3 2 1");
}

TEST_F(PlaylistEditing, ABadComparerCannotBreakTheSort)
{
    Fill(50);
    // The comparer claims that A precedes B and also that B precedes A, which breaks the ordering
    // rules std::sort relies on. INT32_MIN is the hardest value because its negation does not fit
    // the type.
    FStorage->Sort([](TOVIXPlaylistItem*, TOVIXPlaylistItem*) { return INT32_MIN; });
    // A set of pointers, so 50 entries out of 50 positions prove that no item was lost or doubled.
    // The order itself means nothing here.
    std::set<TOVIXPlaylistItem*> Kept;
    for (Integer I = 0; I < FStorage->GetCount(); ++I)
        Kept.insert(Item(I));
    EXPECT_EQ(Kept.size(), 50u);
}

TEST_F(PlaylistEditing, MovingTheSelectionStopsAtTheEnds)
{
    Fill(4);
    Item(3)->SetSelected(true);
    // Item 3 is already last, so nothing moves.
    FStorage->MoveSelection(1);
    EXPECT_EQ(Order(), u"0 1 2 3");
    // Items 1 and 3 are now both selected. Each moves up one place past its unselected neighbour:
    // 1 passes 0 and 3 passes 2.
    Item(1)->SetSelected(true);
    FStorage->MoveSelection(-1);
    EXPECT_EQ(Order(), u"1 0 3 2");
}

TEST_F(PlaylistEditing, DroppedItemsLandAsOneBlockBeforeTheTarget)
{
    Fill(5);
    const std::unique_ptr<TOVIXPlaylistItems> Dragged(TOVIXPlaylistItems::Create(false));
    // Item 3 is added before item 0 on purpose: the block keeps the order of this list, not that
    // of the playlist.
    Dragged->Add(Item(3));
    Dragged->Add(Item(0));
    // The index refers to the list before anything is taken out, so 2 means "before item 2". Item
    // 1 stays in front, then come 3 and 0.
    FStorage->MoveItems(2, Dragged.get());
    EXPECT_EQ(Order(), u"1 3 0 2 4");
    // An index equal to the count is allowed and puts the block at the end.
    FStorage->MoveItems(5, Dragged.get());
    EXPECT_EQ(Order(), u"1 2 4 3 0");
}

TEST_F(PlaylistEditing, ShufflingGroupsOfAnUngroupedPlaylistOnlyMarksTheOrderManual)
{
    Ungrouped();
    Fill(5);
    // Without groups there is nothing to shuffle, so the order stays, but the call still marks it
    // as manual.
    FStorage->Shuffle(1);
    EXPECT_EQ(Order(), u"0 1 2 3 4");
    EXPECT_TRUE(FStorage->UserReordered);
    // This mode may give any order, so just the count can be checked.
    FStorage->Shuffle(0);
    EXPECT_EQ(FStorage->GetCount(), 5);
}

// ---- Groups ----

TEST_F(PlaylistEditing, RunsMakeAGroupPerRunAndKeysOnePerName)
{
    GroupBy(u"%Artist");
    // Neighbours with the same artist form a run, ignoring case: items 0 and 1, then 2, then 3.
    // The last "a" does not join the first group because "B" lies between them.
    Fill({u"A", u"A", u"B", u"a"});
    ASSERT_EQ(FStorage->Groups()->Count(), 3);
    EXPECT_EQ(FStorage->Groups()->GetItem(2)->Items()->Count(), 1);
    // With this flag, groups are gathered by name wherever the items stand. Item 3 joins items 0
    // and 1, and the list itself is reordered to "0 1 3 2" so that each group stays in one piece.
    FStorage->Settings()->SetFlag(2048, true);
    ASSERT_EQ(FStorage->Groups()->Count(), 2);
    EXPECT_EQ(Order(), u"0 1 3 2");
    EXPECT_EQ(FStorage->Groups()->GetItem(0)->Items()->Count(), 3);
}

TEST_F(PlaylistEditing, RunsKeepTheExpansionOfTheirGroup)
{
    GroupBy(u"%Artist");
    Fill({u"A", u"B"});
    FStorage->SetGroupExpanded(Item(1)->Group(), false);
    // Adding an item regroups the list. The group is asked for again through the item afterwards:
    // "B" must still be collapsed, while the new "C" starts expanded.
    Fill({u"C"});
    EXPECT_FALSE(Item(1)->Group()->Expanded());
    EXPECT_TRUE(Item(2)->Group()->Expanded());
}

TEST_F(PlaylistEditing, TheAccordionOpensOneGroup)
{
    GroupBy(u"%Artist");
    FStorage->Settings()->SetFlag(4096, true);
    Fill({u"A", u"B", u"C"});
    // Opening the group of "B" closes that of "A".
    FStorage->SetGroupExpanded(Item(1)->Group(), true);
    EXPECT_FALSE(Item(0)->Group()->Expanded());
    EXPECT_TRUE(Item(1)->Group()->Expanded());
    // Making an item current opens its closed group, and the accordion rule then closes "B" in
    // turn.
    Item(2)->MakeCurrent(false);
    EXPECT_TRUE(Item(2)->Group()->Expanded());
    EXPECT_FALSE(Item(1)->Group()->Expanded());
    EXPECT_EQ(FStorage->FocusedObject(), Item(2));
}

// ---- Deleting ----

TEST_F(PlaylistEditing, DeletingAboveTheFocusKeepsTheFocusedItem)
{
    Fill(5);
    // Kept as a pointer, because the item's index changes from 3 to 1 once the two items above it
    // are gone. Index 3 would no longer exist.
    TOVIXPlaylistItem* Focused = Item(3);
    FStorage->SetFocusedObject(Focused);
    Item(0)->SetSelected(true);
    Item(1)->SetSelected(true);
    FStorage->DeleteSelected(false);
    EXPECT_EQ(Order(), u"2 3 4");
    EXPECT_EQ(FStorage->FocusedObject(), Focused);
}

TEST_F(PlaylistEditing, DeletingThePlayingItemAsksTheManagerWhatPlaysNext)
{
    Ungrouped();
    Fill(3);
    FStorage->SetPlayingIndex(1);
    // Set before the deletion, since the storage asks the manager while it deletes.
    FManager.PlayNextAfterDeletion = true;
    // After the deletion this pointer serves just as an address to compare with the manager's
    // record. It must not be dereferenced.
    TOVIXPlaylistItem* Playing = Item(1);
    FStorage->DeleteItem(Playing, false);
    EXPECT_EQ(FManager.Deleting, (std::vector<TOVIXPlaylistItem*>{Playing}));
    EXPECT_EQ(FManager.PlayedAfterDeletion, 1);
    FStorage->Clear();
    EXPECT_EQ(FStorage->GetCount(), 0);
}

// ---- File lists ----

TEST_F(PlaylistEditing, MergingInOrderFollowsTheFileList)
{
    Fill(3);
    // Item 2 is missing from the file list and is dropped. The order was never changed by hand, so
    // the rest takes the order of the file list.
    FStorage->SyncFromFileList(Names({u"1", u"0"}).get(), u"");
    EXPECT_EQ(Order(), u"1 0");
}

TEST_F(PlaylistEditing, MergingKeepsAManualOrder)
{
    Fill(3);
    FStorage->MoveItem(Item(2), 0);
    // The list is "2 0 1" and marked as manual. Item 2 is dropped and "new" goes to the end, a
    // result that following the file list would give as well, so the second merge below has to
    // tell the two rules apart.
    FStorage->SyncFromFileList(Names({u"0", u"1", u"new"}).get(), u"");
    EXPECT_EQ(Order(), u"0 1 new");
    FStorage->MoveItem(Item(2), 0);
    ASSERT_TRUE(FStorage->UserReordered);
    // From "new 0 1", item 0 is dropped, "new" and "1" keep their manual order and "3" is
    // appended. The file list's own order would have been "1 new 3".
    FStorage->SyncFromFileList(Names({u"1", u"new", u"3"}).get(), u"");
    EXPECT_EQ(Order(), u"new 1 3");
}

TEST_F(PlaylistEditing, CollectingFiles)
{
    Fill(3);
    FStorage->AddItem(u"http://radio.example/live", nullptr, OVIXPlaylistInsert::Append);
    // The selection holds one file and the radio stream at index 3. NoURLs takes the stream out
    // again, which leaves one entry.
    Item(1)->SetSelected(true);
    Item(3)->SetSelected(true);
    const std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    EXPECT_TRUE(FStorage->CollectFiles(List.get(), OVIXPlaylistCollect::Selected | OVIXPlaylistCollect::NoURLs |
                                                       OVIXPlaylistCollect::WithFileInfo));
    ASSERT_EQ(List->Count(), 1);
    EXPECT_EQ(List->GetString(0), u"/Music/1");
    // WithFileInfo attaches an information object to the entry.
    EXPECT_NE(List->GetInterface(0), nullptr);
    // The list may be null; the result still answers whether something was collected.
    EXPECT_FALSE(FStorage->CollectFiles(nullptr, OVIXPlaylistCollect::Existing));
}

TEST_F(PlaylistEditing, ARenameReachesItemsOfAnyCase)
{
    Fill(2);
    // The caller passes the hash along with the name, so the hash of "/MUSIC/1" has to lead to the
    // item stored as "/Music/1".
    FStorage->FileRenamed(u"/MUSIC/1", TQUDPlaylistItem::HashFileName(u"/MUSIC/1"), u"/Music/one");
    EXPECT_EQ(Order(), u"0 one");
}

// ---- Play order ----

class PlaylistPlayOrder : public PlaylistEditing
{
protected:
    void SetUp() override
    {
        // Must come first, because Ungrouped() works on the storage that the base creates.
        PlaylistEditing::SetUp();
        Ungrouped();
    }
    // Takes seconds and stores milliseconds. There must be at least as many items as values, since
    // they are assigned by index.
    void SetDurations(std::initializer_list<Cardinal> ASeconds)
    {
        FStorage->BeginUpdate();
        Integer I = 0;
        for (Cardinal Seconds : ASeconds) {
            Item(I)->StreamInfo.Duration = Seconds * 1000;
            // StreamInfo is a plain field that tells nobody when it is written, so the item has to
            // be told by hand.
            Item(I++)->Changed();
        }
        FStorage->EndUpdate();
    }
};

TEST_F(PlaylistPlayOrder, DeletingThePlayingItemLeavesTheCursorBeforeItsSuccessor)
{
    Fill(4);
    FStorage->SetPlayingIndex(2);
    TOVIXPlaylistItem* Fourth = Item(3);
    FStorage->DeleteItem(Item(2), false);
    // The deleted item's place 2 stays empty: the cursor remains there and the fourth item keeps
    // 3. The next item after the cursor is thus the successor, and none is skipped.
    EXPECT_EQ(FStorage->PlaybackCursor, 2);
    EXPECT_EQ(Fourth->PlaybackIndex, 3);
    EXPECT_EQ(FStorage->GetPlayingItem(), nullptr);
}

TEST_F(PlaylistPlayOrder, TheCursor)
{
    Fill(2);
    FStorage->SetPlayingIndex(1);
    FStorage->AutoBookmark = 5;
    // Setting the cursor to the place it already has is no move, so the bookmark survives.
    FStorage->SetPlaybackCursor(1);
    EXPECT_EQ(FStorage->AutoBookmark, 5);
    // Clamped to -1, which means before the first item. The cursor really moves this time, so the
    // bookmark starts again from 0.
    FStorage->SetPlaybackCursor(-5);
    EXPECT_EQ(FStorage->PlaybackCursor, -1);
    EXPECT_EQ(FStorage->AutoBookmark, 0);
}

TEST_F(PlaylistPlayOrder, ShufflesOfTwoItemsAreAlwaysPermutations)
{
    // A fixed seed makes the run repeatable.
    OVIXPlaylistRandom().seed(7);
    Fill(2);
    std::set<Integer> FirstIndexes;
    for (Integer Run = 0; Run < 10000; ++Run) {
        // No item is playing, so none is pinned to the front and both orders are possible.
        // Switching off at the end of each round makes the next one shuffle anew.
        FStorage->SetShuffled(true);
        const Integer A = Item(0)->PlaybackIndex, B = Item(1)->PlaybackIndex;
        ASSERT_TRUE((A == 0 && B == 1) || (A == 1 && B == 0)) << Run;
        FirstIndexes.insert(A);
        FStorage->SetShuffled(false);
    }
    // Both 0 and 1 must have turned up for the first item, which rules out a shuffle that always
    // gives the same order.
    EXPECT_EQ(FirstIndexes.size(), 2u);
}

TEST_F(PlaylistPlayOrder, TheShuffledOrderStartsAtThePlayingItemAndKeepsWhatWasPlayed)
{
    OVIXPlaylistRandom().seed(3);
    Fill(6);
    FStorage->SetPlayingIndex(4);
    FStorage->SetShuffled(true);
    // The playing item moves to the front of the shuffled order and the cursor goes with it from 4
    // to 0.
    EXPECT_EQ(Item(4)->PlaybackIndex, 0);
    EXPECT_EQ(FStorage->PlaybackCursor, 0);
    // Playing the third item of the shuffled order turns places 0 and 1 into the past.
    FStorage->SetPlayingItem(FStorage->Items()->FindByPlaybackIndex(2));
    std::vector<TOVIXPlaylistItem*> Played{FStorage->Items()->FindByPlaybackIndex(0),
                                           FStorage->Items()->FindByPlaybackIndex(1)};
    // New items may be mixed in only behind the cursor, so the two played items keep their places.
    Fill(3);
    EXPECT_EQ(Played[0]->PlaybackIndex, 0);
    EXPECT_EQ(Played[1]->PlaybackIndex, 1);
    std::set<Integer> Indexes;
    for (Integer I = 0; I < FStorage->GetCount(); ++I)
        Indexes.insert(Item(I)->PlaybackIndex);
    // Nine items giving the nine values 0 to 8 means there is neither a gap nor a duplicate.
    EXPECT_EQ(Indexes, (std::set<Integer>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(PlaylistPlayOrder, PlacingAfterAPosition)
{
    Fill(5);
    // Item 3 moves to place 1, right behind place 0. Items 1 and 2 make room and go to 2 and 3;
    // item 4 is not touched.
    FStorage->PlaceInPlaybackOrderAfter(0, Item(3));
    EXPECT_EQ((std::vector<Integer>{Item(0)->PlaybackIndex, Item(1)->PlaybackIndex, Item(2)->PlaybackIndex,
                                    Item(3)->PlaybackIndex, Item(4)->PlaybackIndex}),
              (std::vector<Integer>{0, 2, 3, 1, 4}));
    // The item now moves back from place 1 to behind place 3. Its own departure closes a gap, so
    // it ends at 3 and not at 4.
    FStorage->PlaceInPlaybackOrderAfter(3, Item(3));
    EXPECT_EQ(Item(3)->PlaybackIndex, 3);
    EXPECT_EQ(Item(2)->PlaybackIndex, 2);
    // Values the call cannot give, so the checks show that both were written. Place 3 counts as 4
    // of 5.
    Integer Done = -1, Total = -1;
    FStorage->GetPlaybackProgress(Item(3), Done, Total);
    EXPECT_EQ(Done, 4);
    EXPECT_EQ(Total, 5);
}

TEST_F(PlaylistPlayOrder, TheBookmarkIsClampedToThePlayingItem)
{
    Fill(2);
    SetDurations({10, 20});
    // Nothing is playing yet, so the bookmark is ignored.
    FStorage->SetAutoBookmark(Item(0), 3000);
    EXPECT_EQ(FStorage->AutoBookmark, 0);
    FStorage->SetPlayingIndex(0);
    // Cut to the item's length: 10 seconds are 10000.
    FStorage->SetAutoBookmark(Item(0), 99000);
    EXPECT_EQ(FStorage->AutoBookmark, 10000);
    FStorage->SetAutoBookmark(Item(0), -5);
    EXPECT_EQ(FStorage->AutoBookmark, 0);
}

TEST_F(PlaylistPlayOrder, StatisticsFollowTheBookmarkWithoutARecount)
{
    Fill(4);
    SetDurations({30, 60, 20, 10});
    Item(3)->TogglePlaybackSwitch();
    Item(0)->SetSelected(true);
    FStorage->SetPlayingIndex(1);
    (void)FStorage->GetStatistics();
    // The statistics were already calculated by the call above, so this change must adjust them
    // without a new count.
    FStorage->SetAutoBookmark(Item(1), 15000);
    // A copy, not a reference. The later call could otherwise change this value too, and the
    // comparison would prove nothing.
    const TOVIXPlaylistStatistics Incremental = FStorage->GetStatistics();
    // Forces a full count, against which the adjusted figures are checked.
    FStorage->Changed(OVIXPlaylistChange::Selection);
    const TOVIXPlaylistStatistics& Recount = FStorage->GetStatistics();
    EXPECT_EQ(Incremental, Recount);
    EXPECT_EQ(Recount.PlayedCount, 1);
    // Item 0 with 30 s plus the 15 s bookmark of the playing item.
    EXPECT_EQ(Recount.PlayedDuration, 45000);
    EXPECT_EQ(Recount.RemainingCount, 1);
    // The playing item's other 45 s plus 20 s of item 2. Item 3 is switched off for playback and
    // left out here, though its 10 s are part of the total.
    EXPECT_EQ(Recount.RemainingDuration, 65000);
    EXPECT_EQ(Recount.SelectedDuration, 30000);
    EXPECT_EQ(Recount.TotalDuration, 120000);
    EXPECT_EQ(Recount.MaxDuration, 60000);
}

TEST_F(PlaylistPlayOrder, ThePlayedPercentUsesTheDecimalSeparator)
{
    TOVIXPlaylistStatistics Statistics;
    // A total of zero gives an empty text instead of a division by zero.
    EXPECT_EQ(TOVIXPlaylistStorage::GetPlayedPercentText(Statistics), u"");
    Statistics.PlayedDuration = 30000;
    Statistics.TotalDuration = 120000;
    EXPECT_EQ(TOVIXPlaylistStorage::GetPlayedPercentText(Statistics), u"25.0%");
    const Char Saved = FormatSettings().DecimalSeparator;
    FormatSettings().DecimalSeparator = u',';
    EXPECT_EQ(TOVIXPlaylistStorage::GetPlayedPercentText(Statistics), u"25,0%");
    // The separator is shared state and has to go back for later tests. The checks before are
    // non-fatal, so this line is reached even when one fails.
    FormatSettings().DecimalSeparator = Saved;
}

} // namespace
