/*
 * Tests two binding providers by what they show on their pins and which pins they report to a
 * TPinLog. The queue tests give a small subclass the next item and a status, and read back
 * NextTrackInfo and Status while the provider is enabled, disabled and enabled again. The
 * scheduler tests send nearest-task records through the core's dispatcher, among them records of a
 * wrong size and ones that end at an unreadable page.
 */
#include "VOZ.Providers.PlaybackQueue.h"
#include "VOZ.Providers.Scheduler.h"

#include "OVIX.Core.Messages.h"
#include "OVIX.Core.h"
#include "OVIX.FileManager.Formatter.h"
#include "OVIX.Playlists.Storage.h"

#include "QUD.FileInfo.h"
#include "ZOL.MUI.h"

#include "RTL.Conversions.h"

#include "PlaylistTestManager.h"
#include "TestPages.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Pins = std::vector<UnicodeString>;

// Takes the next item and the status from the test.
class TTestQueue : public TVOZProviderCustomPlaybackQueue
{
    RTL_CLASS_INLINE(TTestQueue, TVOZProviderCustomPlaybackQueue)
public:
    using TVOZProviderCustomPlaybackQueue::TVOZProviderCustomPlaybackQueue;
    TOVIXPlaylistItem* Next = nullptr;
    Integer Position = 0, Count = 0, Updates = 0;

protected:
    void Update(Integer, Integer, Integer) override
    {
        // Registering a client makes the queue call this once, so a test fills Next, Position and
        // Count before it registers.
        ++Updates;
        SetNextItem(Next);
        SetStatus(Position, Count);
    }
};

template <class I> TInterfacePtr<I> Pin(IVOZBindingProvider* AProvider, const UnicodeString& AName)
{
    TInterfacePtr<I> Service;
    // A refused service fails the test with the pin's name, so a missing pin is told apart from a
    // wrong text.
    EXPECT_TRUE(AProvider->QueryService(AName, I::IID, Service.ReleaseAndGetAddressOf())) << UTF8Encode(AName);
    return Service;
}

class PlaybackQueue : public testing::Test
{
protected:
    void SetUp() override
    {
        Storage.reset(TOVIXPlaylistStorage::Create(&Manager));
        Storage->Initialize(u"List", u"", u"");
        for (Integer I = 0; I < 3; ++I)
            Storage->AddItem(u"/Music/" + IntToStr(I) + u".mp3", nullptr, -1);
        Storage->GetItem(2)->SetValue(qivArtist, u"Band");
        Storage->GetItem(2)->SetValue(qivTitle, u"Song");
        Queue.reset(TTestQueue::Create(nullptr));
    }
    void TearDown() override
    {
        // The queue goes first, as Next points to an item that the storage owns.
        Queue.reset();
        Storage.reset();
    }
    UnicodeString Status() { return Pin<IVOZBindingServiceDataText>(Queue.get(), u"Status")->GetText(); }

    TPlaylistTestManager Manager;
    std::unique_ptr<TOVIXPlaylistStorage> Storage;
    std::unique_ptr<TTestQueue> Queue;
    TInterfacePtr<TPinLog> Client{TPinLog::Create()};
};

} // namespace

TEST_F(PlaybackQueue, StatusTexts)
{
    struct TCase
    {
        Integer Position, Count;
        const char16_t* Text;
    };
    // A count of 0 or less is unknown and shows as "?", while position 0 empties the text even
    // with a count of 5.
    for (const TCase& C : {TCase{3, 10, u"3 / 10"}, TCase{2, 0, u"2 / ?"}, TCase{2, -1, u"2 / ?"}, TCase{0, 5, u""}}) {
        Queue->SetStatus(C.Position, C.Count);
        EXPECT_EQ(Status(), C.Text) << C.Position << " " << C.Count;
    }
}

TEST_F(PlaybackQueue, BindingRefreshesAndDisablingHidesAndQuietens)
{
    Queue->Next = Storage->GetItem(2);
    Queue->Position = 1;
    Queue->Count = 3;
    Queue->RegisterClient(Client.get());
    EXPECT_EQ(Queue->Updates, 1);
    EXPECT_EQ(Client->Pins, (Pins{u"NextTrackInfo", u"Status"}));
    auto Next = Pin<IVOZBindingServiceDataTextEx>(Queue.get(), u"NextTrackInfo");
    // An empty format gives the default text, artist and title, which SetUp wrote to item 2 alone.
    EXPECT_EQ(Next->GetText(u""), u"Band - Song");
    EXPECT_EQ(Queue->NextItemIndex(), 2);
    EXPECT_EQ(Next->GetText(u"%title%"), FormatFileInfo(u"%title%", Queue->NextFileInfo(), 2, 0, {}));

    Client->Pins.clear();
    Queue->SetEnabled(false);
    EXPECT_EQ(Client->Pins, (Pins{u"NextTrackInfo", u"Status"})) << "every pin once";
    // Setters still store while the queue is disabled: the index changes to 0 at once, the texts
    // stay empty, and "2 / 3" appears after enabling without another SetStatus.
    Queue->SetNextItem(Storage->GetItem(0));
    Queue->SetStatus(2, 3);
    EXPECT_EQ(Client->Pins.size(), 2u) << "stored, not reported";
    EXPECT_EQ(Next->GetText(u"%title%"), u"");
    EXPECT_EQ(Status(), u"");
    EXPECT_EQ(Queue->NextItemIndex(), 0);

    Queue->SetEnabled(true);
    EXPECT_EQ(Status(), u"2 / 3");
    Queue->SetNextItem(nullptr);
    EXPECT_EQ(Queue->NextItemIndex(), -1);
    EXPECT_EQ(Pin<IVOZBindingServiceDataText>(Queue.get(), u"NextTrackInfo")->GetText(), u"");
    Queue->UnregisterClient(Client.get());
}

// ---- Scheduler ----

namespace {

class Scheduler : public testing::Test
{
protected:
    void SetUp() override
    {
        Provider.reset(TVOZProviderScheduler::Create(nullptr));
        Provider->RegisterClient(Client.get());
        // The provider takes the first line of its hint from this entry. The language file is
        // shared, so TearDown clears it.
        LangFile()->WriteString(u"OVIX", u"N7", u"Scheduler");
    }
    void TearDown() override
    {
        Provider->UnregisterClient(Client.get());
        Provider.reset();
        LangFile()->Clear();
    }
    static void Send(const TOVIXSchedulerNearestTask& ARecord)
    {
        // The message has no fixed number. The dispatcher gives one for the name, and the record
        // arrives because the provider knows the message by the same name.
        const Integer Message =
            TOVIXCore::GetInstance()->Dispatcher()->Register(UnicodeString(SchedulerNearestTaskMessage).c_str());
        (void)SendCoreMessage(Message, 0, const_cast<TOVIXSchedulerNearestTask*>(&ARecord));
    }
    UnicodeString Text(const UnicodeString& APin) { return Pin<IVOZBindingServiceDataText>(Provider.get(), APin)->GetText(); }

    std::unique_ptr<TVOZProviderScheduler> Provider;
    TInterfacePtr<TPinLog> Client{TPinLog::Create()};
};

} // namespace

TEST_F(Scheduler, TheNearestTaskWithABlinkingSeparator)
{
    EXPECT_EQ(Text(u"DisplayValue"), u"");
    TOVIXSchedulerNearestTask Task;
    Task.Name = u"Shutdown";
    Task.Seconds = 3725;
    // Both neighbours of 24 are refused, so a longer record is not accepted as a newer form
    // either.
    for (Integer Size : {23, 25}) {
        Task.Size = Size;
        Send(Task);
    }
    EXPECT_TRUE(Client->Pins.empty()) << "only records of 24 bytes";

    Task.Size = 24;
    Send(Task);
    EXPECT_TRUE(Provider->State());
    // 3725 seconds are 3600 + 2 * 60 + 5, shown as 1:02:05.
    EXPECT_EQ(Text(u"DisplayValue"), u"Shutdown, 1:02:05");
    EXPECT_EQ(Text(u"Task"), u"Shutdown");
    EXPECT_EQ(Pin<IVOZBindingServiceDataInteger>(Provider.get(), u"Time")->GetValue(), 3725);
    EXPECT_EQ(Pin<IVOZBindingServiceHint>(Provider.get(), u"Task")->GetHint(), u"Scheduler\r\nShutdown\r\n1:02:05");
    EXPECT_TRUE(std::count(Client->Pins.begin(), Client->Pins.end(), u"State") == 1);
    // Each accepted record flips the separator, even when its contents are the same: colons, then
    // spaces, then colons again.
    Send(Task);
    EXPECT_EQ(Text(u"DisplayValue"), u"Shutdown, 1 02 05");
    Send(Task);
    EXPECT_EQ(Text(u"DisplayValue"), u"Shutdown, 1:02:05");

    Task.Name = nullptr;
    Task.Seconds = 0;
    Send(Task);
    EXPECT_FALSE(Provider->State());
    EXPECT_EQ(Text(u"Task"), u"");
    // This fourth record would have hidden the dots by the usual flip. Without a task the flip is
    // reset instead.
    EXPECT_FALSE(Provider->HideDots());
    EXPECT_EQ(Text(u"DisplayValue"), u"");
}

TEST_F(Scheduler, UnreadableRecordsAndNamesGiveNothing)
{
    TTestPages Pages;
    TOVIXSchedulerNearestTask Task;
    Task.Seconds = UInt64(1) << 63; // beyond a Single's exact range: rounded, never negative
    Task.Name = reinterpret_cast<const Char*>(Pages.Second());
    // The name pointer is not null, but its page can no longer be read. The provider has to
    // survive the failed read and keep the rest of the record.
    Pages.ProtectSecond(PROT_NONE);
    Send(Task);
    EXPECT_TRUE(Provider->State()) << "a task is pending, without a name";
    EXPECT_EQ(Provider->TaskName(), u"");
    EXPECT_GT(Provider->RemainingSeconds(), 0.0f);

    // A record cut by the guard page after its size.
    auto* Cut = reinterpret_cast<Integer*>(Pages.Second() - sizeof(Integer));
    *Cut = 24;
    const Integer Message =
        TOVIXCore::GetInstance()->Dispatcher()->Register(UnicodeString(SchedulerNearestTaskMessage).c_str());
    // The second page is still protected. The size reads as 24 and passes the size check, but the
    // fields after it cannot be read, so the record is dropped without a report.
    Client->Pins.clear();
    (void)SendCoreMessage(Message, 0, Cut);
    EXPECT_TRUE(Client->Pins.empty());
}
