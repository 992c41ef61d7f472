/*
 * Checks a playlist preimage that fills a playlist from a music library storage through a filter.
 * A change to the filter, or to a field it uses, starts a refresh timer; when that runs out, the
 * preimage creates a task that collects the matching files. The fixture runs timers on a virtual
 * clock, so a test first advances the time and then waits for the task to end. Other tests create
 * preimages without a playlist and look at their timer, their task or their stored form directly.
 */
#include "OVIX.ML.Types.Preimage.h"
#include "OVIXMLTestStorage.h"

#include "OVIX.FileManager.KnownFormats.h"

#include "FileManagerFixture.h"
#include "PlaylistTestManager.h"
#include "TestLoop.h"
#include "UI.Timers.h"

#include "ZOL.FileFormats.XML.h"
#include "ZOL.MUI.h"
#include "ZOL.Threading.h"
#include "ZOL.Timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Counts the synchronizations it starts.
class TCountingPreimage final : public TOVIXMLPlaylistPreimage
{
    RTL_CLASS_INLINE(TCountingPreimage, TOVIXMLPlaylistPreimage)
public:
    using TOVIXMLPlaylistPreimage::TOVIXMLPlaylistPreimage;
    TOVIXPlaylistCustomPreimageTask* CreateTask() override
    {
        // Counts calls, not finished tasks, so a test that calls CreateTask() itself would raise
        // the number too.
        ++Syncs;
        return TOVIXMLPlaylistPreimage::CreateTask();
    }
    Integer Syncs = 0;
};

class LibraryPreimages : public TFileManagerTest
{
protected:
    void SetUp() override
    {
        TFileManagerTest::SetUp();
        // Switched on before the storage and playlist are created, so that the delays below depend
        // on Wait() and not on real time.
        UseVirtualTimerClock(true);
        SavedUndo = PlaylistCommonSettings()->GetOption(TOVIXPlaylistCommonSettings::AllowUndo);
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, false);
        Manager()->KnownFormats()->Register(u"Demo audio", u"*.mp3;", 0);
        Storage.reset(TOVIXMLTestStorage::Create(nullptr));
        Factory = static_cast<TOVIXMLPlaylistPreimageFactory*>(Storage->PreimageFactory());
        Playlist.reset(TOVIXPlaylistStorage::Create(&PlaylistManager));
        Playlist->Initialize(u"Library", u"", u"");
    }
    void TearDown() override
    {
        // The manager lets go of the playlist before it is destroyed, and the playlist goes before
        // the storage that its preimage reads from. The virtual clock stays on until the queued
        // messages are handled.
        PlaylistManager.SetActiveStorage(nullptr);
        Playlist.reset();
        Storage.reset();
        PumpMessages();
        PlaylistCommonSettings()->SetOption(TOVIXPlaylistCommonSettings::AllowUndo, SavedUndo);
        UseVirtualTimerClock(false);
        TFileManagerTest::TearDown();
    }

    // Attached to the active playlist, its first synchronization done.
    TCountingPreimage* Attach()
    {
        auto* Preimage = TCountingPreimage::Create(Factory);
        // The playlist takes the preimage over, so tests use the returned pointer without freeing
        // it.
        Playlist->SetPreimage(Preimage);
        PlaylistManager.SetActiveStorage(Playlist.get());
        WaitForSync(Preimage);
        return Preimage;
    }
    // Returns at once when no task is running. After a change the task starts only when the
    // refresh timer fires, so Wait() has to come first or the synchronization is missed.
    static void WaitForSync(TOVIXPlaylistCustomPreimage* APreimage)
    {
        ASSERT_TRUE(PumpUntil([&] {
            TZOLMainThread::CheckSynchronize();
            return APreimage->Task() == 0;
        }));
    }
    // Moves the clock by the given milliseconds without sleeping, then pumps messages so that
    // timers now due can fire.
    static void Wait(Cardinal AMs)
    {
        UIDetail::AdvanceVirtualTimerClock(GetTimerClock() + AMs);
        PumpMessages();
    }
    TJEBField* Field(UnicodeStringView AName) const { return Storage->DataProvider()->FindField(AName); }
    void Change(UnicodeStringView AField) const
    {
        const std::unique_ptr<TJEBDataChanges> Changes(TJEBDataChanges::Create());
        Changes->Fields()->Add(Field(AField));
        Storage->DataChanged(Changes.get());
    }
    // Runs a task's collecting step directly on the calling thread, without a playlist, and
    // returns the file names in the order the task found them.
    static std::vector<UnicodeString> Collected(TOVIXMLPlaylistPreimage* APreimage)
    {
        const std::unique_ptr<TOVIXMLPlaylistPreimageTask> Task(
            static_cast<TOVIXMLPlaylistPreimageTask*>(APreimage->CreateTask()));
        Task->Collect(APreimage->MLStorage()->DataProvider());
        std::vector<UnicodeString> Result;
        for (Integer I = 0; I < Task->Files()->Count(); ++I) Result.push_back(Task->Files()->GetString(I));
        return Result;
    }

    bool SavedUndo = false;
    std::unique_ptr<TOVIXMLTestStorage> Storage;
    TOVIXMLPlaylistPreimageFactory* Factory = nullptr;
    TPlaylistTestManager PlaylistManager;
    std::unique_ptr<TOVIXPlaylistStorage> Playlist;
};

} // namespace

TEST_F(LibraryPreimages, TheFactoryIsTheStoragesAndNamesItself)
{
    TOVIXPlaylistPreimageFactory* Found = nullptr;
    ASSERT_TRUE(TOVIXPlaylistPreimageRepository::FindFactory(u"TOVIXMLTestStorage", Found));
    ASSERT_NE(Factory, nullptr);
    EXPECT_EQ(Factory->GetID(), u"TOVIXMLTestStorage");
    // The name begins with the fourth of the parts between the bars. The key is deleted afterwards
    // so that the text does not stay in the language file.
    LangFile()->WriteString(u"MSG", u"143", u"a|b|c|Music library|e");
    EXPECT_EQ(Factory->GetName(), u"Music library - ");
    LangFile()->DeleteKey(u"MSG", u"143");

    const std::unique_ptr<TOVIXMLPlaylistPreimage> Preimage(
        static_cast<TOVIXMLPlaylistPreimage*>(Factory->CreatePreimage()));
    EXPECT_TRUE(Preimage->IsAutoSync());
    EXPECT_FALSE(Preimage->IsEmpty());
    EXPECT_TRUE(Preimage->HasDialog());
    EXPECT_TRUE(Preimage->ChangePending());
    EXPECT_EQ(Preimage->MLStorage(), Storage.get());
}

TEST_F(LibraryPreimages, ChangesOfUsedFieldsSynchronizeOnce300msAfterTheLast)
{
    TCountingPreimage* Preimage = Attach();
    EXPECT_EQ(Preimage->Syncs, 1);
    EXPECT_EQ(Playlist->GetCount(), 200) << "an empty filter selects everything";

    Preimage->Filter()->Add(Field(u"Year"), 1990, Unassigned(), TJEBFieldFilterOperation::ffoGreaterThan);
    Wait(TOVIXMLPlaylistPreimage::RefreshInterval);
    WaitForSync(Preimage);
    EXPECT_EQ(Preimage->Syncs, 2);
    const Integer Recent = Playlist->GetCount();
    // The bounds exclude both extremes: a filter that matches nothing, and one that is ignored and
    // leaves all 200 rows.
    EXPECT_GT(Recent, 0);
    EXPECT_LT(Recent, 200);

    // Each change restarts the 300 ms. Counted from the first, changes come at 0, 100 and 200, and
    // the loop ends at 300, when a timer that was not restarted would have fired. The further 200
    // reach 500, which is 300 after the last change.
    for (Integer I = 0; I < 3; ++I) {
        Change(u"Year");
        Wait(100);
    }
    EXPECT_EQ(Preimage->Syncs, 2);
    Wait(200);
    WaitForSync(Preimage);
    EXPECT_EQ(Preimage->Syncs, 3);
    Wait(1000);
    EXPECT_EQ(Preimage->Syncs, 3);

    // A field the filter does not use changes nothing; a change naming no field neither.
    Change(u"Title");
    const std::unique_ptr<TJEBDataChanges> None(TJEBDataChanges::Create());
    Preimage->DataChanged(None.get());
    Wait(1000);
    EXPECT_EQ(Preimage->Syncs, 3);

    // An empty filter follows every field.
    Preimage->Filter()->Clear();
    Wait(TOVIXMLPlaylistPreimage::RefreshInterval);
    WaitForSync(Preimage);
    EXPECT_EQ(Preimage->Syncs, 4);
    Change(u"Title");
    Wait(TOVIXMLPlaylistPreimage::RefreshInterval);
    WaitForSync(Preimage);
    EXPECT_EQ(Preimage->Syncs, 5);
}

TEST_F(LibraryPreimages, ANewDayRefreshesOnlyTimeDependentFilters)
{
    const std::unique_ptr<TOVIXMLPlaylistPreimage> Recent(
        static_cast<TOVIXMLPlaylistPreimage*>(Factory->CreatePreimage()));
    const std::unique_ptr<TOVIXMLPlaylistPreimage> Plain(
        static_cast<TOVIXMLPlaylistPreimage*>(Factory->CreatePreimage()));
    Recent->Filter()->Add(Field(u"Added"), 7, Unassigned(), TJEBFieldFilterOperation::ffoLastDays);
    Plain->Filter()->Add(Field(u"Year"), 1990, Unassigned(), TJEBFieldFilterOperation::ffoGreaterThan);
    // Adding the conditions started the timers too. They have to run out first, or an enabled
    // timer below would say nothing about the new day.
    Wait(TOVIXMLPlaylistPreimage::RefreshInterval);
    ASSERT_FALSE(Recent->RefreshTimer()->Enabled());

    const TDateTime Today = Integer(double(Now()));
    // The whole part of a TDateTime is the day and the fraction the time. Today + 0.5 is noon of
    // the same day and refreshes nothing; Today + 1.25 is six in the morning of the next day and
    // does; Today + 1.75 is still that day, so no new one is reported.
    TOVIXMLPlaylistPreimageTimestampController::Check(Today + 0.5);
    EXPECT_FALSE(Recent->RefreshTimer()->Enabled());
    TOVIXMLPlaylistPreimageTimestampController::Check(Today + 1.25);
    EXPECT_TRUE(Recent->RefreshTimer()->Enabled());
    EXPECT_FALSE(Plain->RefreshTimer()->Enabled());
    EXPECT_FALSE(TOVIXMLPlaylistPreimageTimestampController::CheckTimestamp(Today + 1.75));
}

TEST_F(LibraryPreimages, CollectingHonoursSortLimitAndStartOfItsOwnCopy)
{
    const std::unique_ptr<TOVIXMLPlaylistPreimage> Preimage(
        static_cast<TOVIXMLPlaylistPreimage*>(Factory->CreatePreimage()));
    TJEBFilter* Filter = Preimage->Filter();
    Filter->SortBy()->Add(Field(u"ID"), TZOLSortDirection::sdDescending);
    Filter->SetLimit(3);
    Filter->SetStart(1);
    const auto& Rows = static_cast<TJEBTestProvider*>(Storage->DataProvider())->Rows;
    const auto NameOf = [&](size_t ARow) { return VarToStr(Rows[ARow][size_t(Field(u"FileName")->Index())]); };
    // Of the 200 rows, numbered 0 to 199, the descending order begins with 199. Start 1 skips it,
    // and limit 3 takes 198, 197 and 196.
    EXPECT_EQ(Collected(Preimage.get()), (std::vector<UnicodeString>{NameOf(198), NameOf(197), NameOf(196)}));

    // A change made while a task runs reaches the next one only.
    const std::unique_ptr<TOVIXMLPlaylistPreimageTask> Running(
        static_cast<TOVIXMLPlaylistPreimageTask*>(Preimage->CreateTask()));
    // The running task copied the filter when it was created and still collects 3 files; a task
    // created after this line collects 1.
    Filter->SetLimit(1);
    Running->Collect(Storage->DataProvider());
    EXPECT_EQ(Running->Files()->Count(), 3);
    EXPECT_TRUE(Preimage->RefreshTimer()->Enabled());
    EXPECT_EQ(Collected(Preimage.get()).size(), 1u);
}

TEST_F(LibraryPreimages, TheFilterIsStoredAfterTheSortingTemplate)
{
    const std::unique_ptr<TOVIXMLPlaylistPreimage> Preimage(
        static_cast<TOVIXMLPlaylistPreimage*>(Factory->CreatePreimage()));
    Preimage->SortingTemplate = u"%artist%";
    Preimage->Filter()->Add(Field(u"Year"), 1990, Unassigned(), TJEBFieldFilterOperation::ffoGreaterThan);
    Preimage->Filter()->SetLimit(25);
    TMemoryStream Stream;
    Preimage->SaveToStream(&Stream);

    const std::unique_ptr<TOVIXMLPlaylistPreimage> Loaded(
        static_cast<TOVIXMLPlaylistPreimage*>(Factory->CreatePreimage()));
    Stream.SetPosition(0);
    Loaded->LoadFromStream(&Stream);
    EXPECT_EQ(Loaded->SortingTemplate, u"%artist%");
    EXPECT_EQ(Loaded->Filter()->Limit(), 25u);
    EXPECT_TRUE(Loaded->Filter()->UsesField(Field(u"Year")));
    EXPECT_TRUE(Preimage->IsSame(Loaded.get()));

    const std::unique_ptr<TOVIXPlaylistCustomPreimage> Copy(Preimage->Clone());
    EXPECT_TRUE(Copy->IsSame(Preimage.get()));

    // A stored filter over a field this storage lacks loads as an empty filter.
    const std::unique_ptr<TZOLXMLDocument> Document(TZOLXMLDocument::Create());
    Preimage->SaveToXML(Document.get(), nullptr);
    TZOLXMLNode* Condition = Document->FindNode(u"preimage")->FindNode(u"group")->Nodes(0);
    ASSERT_NE(Condition, nullptr);
    Condition->Attributes()->SetValue(u"fieldName", u"NoSuchField");
    // Loaded still holds the year condition from the stream, so the empty result also shows that
    // loading replaces the earlier filter.
    Loaded->LoadFromXML(Document.get(), nullptr);
    EXPECT_TRUE(Loaded->Filter()->IsEmpty());
}

TEST_F(LibraryPreimages, LosingTheStorageStopsTheRefresh)
{
    TCountingPreimage* Preimage = Attach();
    // The playlist keeps the preimage alive after its storage is gone. Both links then read as
    // null, and the filter can still be changed, but no synchronization follows: the count stays
    // at the 1 from Attach().
    Storage.reset(); // the factory goes with it
    EXPECT_EQ(Preimage->MLStorage(), nullptr);
    EXPECT_EQ(Preimage->Factory(), nullptr);
    Preimage->Filter()->SetLimit(5);
    Wait(1000);
    EXPECT_EQ(Preimage->Syncs, 1);
}
