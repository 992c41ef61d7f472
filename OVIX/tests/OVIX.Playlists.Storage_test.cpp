/*
 * Checks a playlist storage through its own calls and through the change masks it sends to a
 * listener. The fixture attaches a recording listener to a fresh storage named "List", and Fill
 * can then load numbered items and empty the log, so a test starts from a known state. Tests edit
 * the storage, its items or its groups, then compare either what the storage answers or which
 * masks arrived and in what order. The manager and the listener belong to the fixture and must
 * outlive the storage that points to them.
 */
#include "OVIX.Playlists.Storage.h"

#include "ZOL.Threading.h"

#include "RTL.Conversions.h"

#include "PlaylistTestManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using TTestManager = TPlaylistTestManager;

// Keeps one entry per call, which lets a test tell one combined mask from several separate ones.
class TChangeLog final : public TImplements<TZOLUnknownObject, IOVIXPlaylistStorageChangeListener>
{
    RTL_CLASS_INLINE(TChangeLog, TZOLUnknownObject)
public:
    TChangeLog() = default;
    void StorageChanged(TOVIXPlaylistStorage* AStorage, Word AChanges, NativeInt) override
    {
        // Recorded before the callback runs, so a change raised inside OnChange is logged after
        // the one that caused it.
        Changes.push_back(AChanges);
        if (OnChange) OnChange(AStorage, AChanges);
    }
    std::vector<Word> Changes;
    std::function<void(TOVIXPlaylistStorage*, Word)> OnChange;
};

class PlaylistStorage : public testing::Test
{
protected:
    void SetUp() override
    {
        FStorage.reset(TOVIXPlaylistStorage::Create(&FManager));
        FStorage->Initialize(u"List", u"", u"");
        FStorage->Listeners()->Add(static_cast<IOVIXPlaylistStorageChangeListener*>(&FLog));
        // SetUp has to end with an empty log: the first test checks it without clearing it.
        FStorage->SetModified(false);
    }
    void TearDown() override
    {
        // Removal needs a living storage, so it comes before the reset; it also keeps the log out
        // of whatever the storage reports while it is destroyed.
        FStorage->Listeners()->Remove(static_cast<IOVIXPlaylistStorageChangeListener*>(&FLog));
        FStorage.reset();
    }
    // Appends items in one update. The name carries the index: Fill(3) gives /Music/0.mp3,
    // /Music/1.mp3 and /Music/2.mp3, which the search test relies on.
    void Fill(Integer ACount)
    {
        FStorage->BeginUpdate();
        for (Integer I = 0; I < ACount; ++I)
            FStorage->AddItem(u"/Music/" + IntToStr(I) + u".mp3", nullptr, -1);
        FStorage->EndUpdate();
        // Clearing the mark may itself be reported, so the log is emptied after it, not before.
        FStorage->SetModified(false);
        FLog.Changes.clear();
    }
    [[nodiscard]] TOVIXPlaylistItem* Item(Integer AIndex) const { return FStorage->GetItem(AIndex); }

    // Declared before the storage, so it is destroyed after it; the storage gets its address at
    // creation.
    TTestManager FManager;
    TChangeLog FLog;
    std::unique_ptr<TOVIXPlaylistStorage> FStorage;
};

// ---- Changes ----

TEST_F(PlaylistStorage, ChangesInsideAnUpdateArriveOnceCombined)
{
    FStorage->BeginUpdate();
    FStorage->SetCustomID(u"x");
    FStorage->Changed(OVIXPlaylistChange::Selection);
    // Both changes are held back while the update is open; EndUpdate then sends one mask with both
    // bits set.
    EXPECT_TRUE(FLog.Changes.empty());
    FStorage->EndUpdate();
    EXPECT_EQ(FLog.Changes, (std::vector<Word>{OVIXPlaylistChange::CustomID | OVIXPlaylistChange::Selection}));
}

TEST_F(PlaylistStorage, AListenerThatRaisesAChangeIsToldAgainInTheSameUpdate)
{
    FLog.OnChange = [](TOVIXPlaylistStorage* AStorage, Word AChanges) {
        // The test on Selection ends the chain. The second call carries Focus alone, so it raises
        // nothing more.
        if (AChanges & OVIXPlaylistChange::Selection) AStorage->Changed(OVIXPlaylistChange::Focus);
    };
    FStorage->BeginUpdate();
    FStorage->Changed(OVIXPlaylistChange::Selection);
    FStorage->EndUpdate();
    EXPECT_EQ(FLog.Changes, (std::vector<Word>{OVIXPlaylistChange::Selection, OVIXPlaylistChange::Focus}));
}

TEST_F(PlaylistStorage, ModifiedIsToldAtOnceAndAlone)
{
    FStorage->BeginUpdate();
    FStorage->SetModified(true);
    // Checked while the update is still open: this kind does not wait for EndUpdate.
    EXPECT_EQ(FLog.Changes, (std::vector<Word>{OVIXPlaylistChange::Modified}));
    FStorage->EndUpdate();
    // Takes the mark away again, so that the last check can be met only by the playing position.
    FStorage->SetModified(false);
    // The playing position marks the playlist modified.
    FStorage->Changed(OVIXPlaylistChange::PlayingPosition);
    EXPECT_TRUE(FStorage->Modified());
}

TEST_F(PlaylistStorage, TheSameNameTwiceRaisesNothingAndAutomaticIDsAreReplaced)
{
    FStorage->SetName(u"Rock");
    FLog.Changes.clear();
    FStorage->SetName(u"Rock");
    EXPECT_TRUE(FLog.Changes.empty());
    // An ID with this prefix counts as generated, and the next real change of name replaces it.
    FStorage->SetID(u"{AUTO-1}");
    FStorage->SetName(u"Jazz");
    EXPECT_FALSE(UnicodeStringView(FStorage->ID()).starts_with(u"{AUTO-"));
    EXPECT_EQ(FStorage->Name(), u"Jazz");
}

TEST_F(PlaylistStorage, ChangesFromAWorkerThreadRaiseTheSynchronizationError)
{
    Fill(1);
    UnicodeString Error;
    // The exception is caught inside the thread, because one that leaves a thread function ends
    // the process. The text is read after join, so it needs no lock.
    std::thread Worker([&] {
        // An item's own change is dropped off the main thread; the storage's is refused.
        Item(0)->SetValue(qivTitle, u"x");
        try {
            FStorage->Changed(OVIXPlaylistChange::Selection);
        } catch (const Exception& E) {
            Error = E.Message();
        }
    });
    Worker.join();
    EXPECT_EQ(Error, u"TOVIXPlaylistStorage: Synchronization Error");
}

// ---- Items ----

TEST_F(PlaylistStorage, ItemChangesReachTheStorage)
{
    Fill(2);
    Item(0)->SetValue(qivTitle, u"Song");
    Item(1)->TogglePlaybackSwitch();
    Item(1)->SetFlag(TOVIXPlaylistItem::FlagNotFound, true);
    // Looks for a bit in any logged mask, since the test does not fix how many changes one edit
    // causes.
    const auto Heard = [this](Word AKind) {
        return std::any_of(FLog.Changes.begin(), FLog.Changes.end(), [AKind](Word C) { return C & AKind; });
    };
    EXPECT_TRUE(Heard(OVIXPlaylistChange::ItemInfo));
    EXPECT_TRUE(Heard(OVIXPlaylistChange::PlaybackSwitch));
    // The flag was the last edit and no update was open, so its mask must come last and alone.
    EXPECT_EQ(FLog.Changes.back(), OVIXPlaylistChange::NotFound);
    EXPECT_EQ(Item(1)->GetSecondLine(), u"< not found >");
}

TEST_F(PlaylistStorage, DurationTextsAndRadio)
{
    Fill(1);
    // Milliseconds: 225000 is 225 seconds, which is 3 minutes and 45 seconds.
    Item(0)->StreamInfo.Duration = 225000;
    EXPECT_EQ(Item(0)->GetDurationText(), u"3:45");
    FStorage->AddItem(u"http://radio.example/live", nullptr, -1);
    TOVIXPlaylistItem* Radio = FStorage->Items()->Last();
    EXPECT_TRUE(Radio->HasFlag(TOVIXPlaylistItem::FlagRadio));
    EXPECT_EQ(Radio->GetDurationText(), u"Radio");
    EXPECT_EQ(Radio->GetSecondLine(), u"http://radio.example/live");
    EXPECT_TRUE(Radio->NeedsInfo());
}

TEST_F(PlaylistStorage, TheDisplayTextIsFormattedOnceAndClearedByAChange)
{
    Fill(1);
    Item(0)->SetValue(qivArtist, u"Band");
    Item(0)->SetValue(qivTitle, u"Song");
    EXPECT_EQ(Item(0)->GetDisplayText(), u"Band - Song");
    const UnicodeString* Cached = &Item(0)->GetDisplayText();
    // The addresses are compared, not the texts: a second call must return the very same string
    // object.
    EXPECT_EQ(Cached, &Item(0)->GetDisplayText());
    Item(0)->SetValue(qivArtist, u"");
    // With no artist the separator goes too, leaving the bare title.
    EXPECT_EQ(Item(0)->GetDisplayText(), u"Song");
}

TEST_F(PlaylistStorage, FindByFileNameComparesHashesThenNames)
{
    Fill(3);
    Integer Index = -1;
    EXPECT_TRUE(FStorage->Items()->FindByFileName(u"/Music/2.mp3", 0, Index));
    EXPECT_EQ(Index, 2);
    // Names compare case-sensitively here, though the hash ignores case.
    EXPECT_FALSE(FStorage->Items()->FindByFileName(u"/music/2.MP3", 0, Index));
    // The name is in the list at 0, but with 5 as the second argument, beyond the three items, it
    // is not found.
    EXPECT_FALSE(FStorage->Items()->FindByFileName(u"/Music/0.mp3", 5, Index));
}

TEST_F(PlaylistStorage, CommonFolders)
{
    // An empty Folder means that no common folder is expected. In the second case the web address
    // is passed over, and the two files still give /M/A/. In the third, a name without a folder
    // leaves nothing to share.
    struct TCase
    {
        std::vector<const char16_t*> Names;
        const char16_t* Folder;
    };
    const TCase Cases[] = {
        {{u"/M/A/a.mp3", u"/M/B/b.mp3"}, u"/M/"},
        {{u"/M/A/a.mp3", u"/M/A/c.mp3", u"http://host/x"}, u"/M/A/"},
        {{u"a.mp3", u"/b.mp3"}, u""},
    };
    for (const TCase& Case : Cases) {
        std::unique_ptr<TOVIXPlaylistItems> List(TOVIXPlaylistItems::Create(false));
        // These pointers own the items, while the list gets bare ones. It is cleared at the end of
        // the round, before the items are deleted.
        std::vector<std::unique_ptr<TOVIXPlaylistItem>> Items;
        for (const char16_t* Name : Case.Names) {
            Items.emplace_back(TOVIXPlaylistItem::Create(FStorage.get()));
            Items.back()->SetFileName(Name);
            List->Add(Items.back().get());
        }
        UnicodeString Folder;
        EXPECT_EQ(List->GetCommonFolder(true, Folder), *Case.Folder != 0);
        EXPECT_EQ(Folder, Case.Folder);
        List->Clear();
    }
}

TEST_F(PlaylistStorage, PlayOrderLookups)
{
    Fill(3);
    Item(0)->PlaybackIndex = 3;
    Item(1)->PlaybackIndex = 7;
    Item(2)->PlaybackIndex = 6;
    Integer Distance;
    // From 5 upward the nearest index is 6, one step away; downward it is 3. The order 3, 7, 6
    // does not rise with the positions, hence shuffled.
    EXPECT_EQ(FStorage->Items()->FindNearestPlaybackIndex(5, true, Distance), Item(2));
    EXPECT_EQ(Distance, 1);
    EXPECT_EQ(FStorage->Items()->FindNearestPlaybackIndex(5, false, Distance), Item(0));
    EXPECT_EQ(FStorage->Items()->FindNextInPlaybackOrder(6), Item(1));
    EXPECT_EQ(FStorage->Items()->GetMaxPlaybackIndex(), 7);
    EXPECT_TRUE(FStorage->Items()->IsPlaybackOrderShuffled());
    // Moves the indexes from 6 to 7 by 10, so 7 becomes 17 while 3 lies outside the range and
    // stays.
    FStorage->Items()->ShiftPlaybackIndexes(6, 7, 10);
    EXPECT_EQ(Item(1)->PlaybackIndex, 17);
    EXPECT_EQ(Item(0)->PlaybackIndex, 3);
}

// ---- Groups ----

TEST_F(PlaylistStorage, SelectingExpandsAndCollapsingDeselects)
{
    Fill(3);
    TOVIXPlaylistGroup* Group = FStorage->Groups()->FindOrAdd(u"Rock");
    for (Integer I = 0; I < 3; ++I)
        Item(I)->SetGroup(Group);
    // Group names are matched without regard to case, so no second group is made.
    EXPECT_EQ(FStorage->Groups()->FindOrAdd(u"ROCK"), Group);
    Group->SetExpanded(false);
    Item(0)->SetSelected(true);
    EXPECT_TRUE(Group->Expanded());
    Group->SetExpanded(false);
    EXPECT_FALSE(Item(0)->IsSelected());
    // Selecting the group itself is different from selecting one of its items: the selection
    // survives the collapse.
    Group->SetSelected(true);
    Group->SetExpanded(false);
    EXPECT_TRUE(Group->IsAllSelected());
}

TEST_F(PlaylistStorage, CheckStatesOfGroups)
{
    Fill(2);
    TOVIXPlaylistGroup* Group = FStorage->Groups()->Add(u"G");
    // An empty group gives 0, a group with all items switched on gives 1, and a mixed one gives 2.
    // Toggling a mixed group switches everything on.
    EXPECT_EQ(Group->GetCheckState(), 0);
    Item(0)->SetGroup(Group);
    Item(1)->SetGroup(Group);
    EXPECT_EQ(Group->GetCheckState(), 1);
    Item(1)->TogglePlaybackSwitch();
    EXPECT_EQ(Group->GetCheckState(), 2);
    Group->ToggleCheckState();
    EXPECT_EQ(Group->GetCheckState(), 1);
}

TEST_F(PlaylistStorage, PackOrdersGroupsByTheirFirstItems)
{
    Fill(3);
    TOVIXPlaylistGroup* Late = FStorage->Groups()->Add(u"Late");
    // Pack drops this group because it has no items, so the pointer must not be followed
    // afterwards. The other two change places, as Early starts at item 0 and Late at item 2.
    TOVIXPlaylistGroup* Empty = FStorage->Groups()->Add(u"Empty");
    TOVIXPlaylistGroup* Early = FStorage->Groups()->Add(u"Early");
    Item(2)->SetGroup(Late);
    Item(0)->SetGroup(Early);
    Item(1)->SetGroup(Early);
    FStorage->Groups()->Pack();
    ASSERT_EQ(FStorage->Groups()->Count(), 2);
    EXPECT_EQ(FStorage->Groups()->GetItem(0), Early);
    EXPECT_EQ(FStorage->Groups()->GetItem(1), Late);
    (void)Empty;
    Item(0)->StreamInfo.Duration = 61000;
    // The duration was written straight into the field, so the group is told to add it up anew.
    Early->ResetDuration();
    EXPECT_EQ(Early->GetDuration(), 61000);
}

// ---- Focus and selection ----

TEST_F(PlaylistStorage, FocusMovesToTheCandidateAfterTheFocusedItemGoes)
{
    Fill(4);
    FStorage->OnGetFocusCandidate = [this](Integer AIndex) -> TObject* { return Item(AIndex); };
    for (const Integer Deleted : {1, 2}) {
        FStorage->SetFocusedObject(Item(Deleted));
        TOVIXPlaylistFocusState Focus;
        FStorage->SaveFocus(Focus);
        delete Item(Deleted);
        FStorage->RestoreFocus(Focus);
        // The item that took its index; the last item when the focused one was last.
        EXPECT_EQ(FStorage->FocusedObject(), Item(std::min(Deleted, FStorage->GetCount() - 1)));
    }
    EXPECT_EQ(FManager.Removed.size(), 2u);

    // Without a callback there is no candidate, so the focus ends up empty.
    FStorage->OnGetFocusCandidate = nullptr;
    FStorage->SetFocusedObject(Item(0));
    TOVIXPlaylistFocusState Focus;
    FStorage->SaveFocus(Focus);
    delete Item(0);
    FStorage->RestoreFocus(Focus);
    EXPECT_EQ(FStorage->FocusedObject(), nullptr);
}

TEST_F(PlaylistStorage, AnotherStoragesItemIsNotFocused)
{
    std::unique_ptr<TOVIXPlaylistStorage> Other(TOVIXPlaylistStorage::Create(&FManager));
    Other->Initialize(u"Other", u"", u"");
    Other->AddItem(u"/x.mp3", nullptr, -1);
    FStorage->SetFocusedObject(Other->GetItem(0));
    EXPECT_EQ(FStorage->FocusedObject(), nullptr);
}

TEST_F(PlaylistStorage, SelectionMargins)
{
    Fill(10);
    EXPECT_EQ(FStorage->GetSelectionMargins(), (TSize{0, 0}));
    for (Integer I = 3; I <= 5; ++I)
        Item(I)->SetSelected(true);
    // Items 3 to 5 of ten are selected: three lie before them (0 to 2) and four after (6 to 9).
    EXPECT_EQ(FStorage->GetSelectionMargins(), (TSize{3, 4}));
    // The returned list belongs to the caller, who has to delete it.
    std::unique_ptr<TOVIXPlaylistItems> Selected(FStorage->GetSelectedItems());
    EXPECT_EQ(Selected->Count(), 3);
    FStorage->SetReadOnly(true);
    EXPECT_EQ(FStorage->GetSelectionMargins(), (TSize{0, 0}));
}

TEST_F(PlaylistStorage, TheSummaryOfALoadedPlaylist)
{
    Fill(2);
    Item(0)->StreamInfo.Duration = 1000;
    Item(1)->SetFileSize(2048);
    // Duration was set as a plain field, so the storage is told by hand that item data changed
    // before the totals are read.
    FStorage->Changed(OVIXPlaylistChange::ItemInfo);
    FStorage->PlaybackCursor = 1;
    const TQUDPlaylistSummary Summary = FStorage->GetSummary();
    EXPECT_EQ(Summary.ContentFiles, 2u);
    EXPECT_EQ(Summary.ContentDuration, 1000);
    EXPECT_EQ(Summary.ContentSize, 2048);
    EXPECT_EQ(Summary.Name, u"List");
    EXPECT_EQ(Summary.PlaybackCursor, 1);
    EXPECT_EQ(FManager.Created, 1);
}

} // namespace
