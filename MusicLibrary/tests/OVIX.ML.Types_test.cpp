/*
 * Tests the storage's shared types: file lists, cancellable background tasks, data folder names,
 * captions and listener calls. A storage owns a task list which a data controller fills while it
 * fetches, and each change of that list reaches the registered listeners through the main thread's
 * message queue. The tests therefore pump messages before they count calls. Access to the list
 * from outside goes through LockList and UnlockList, since worker threads may change it too.
 */
#include "OVIX.ML.Types.h"
#include "OVIXMLTestStorage.h"

#include "TestLoop.h"

#include "ZOL.MUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

class TTestMLStorage : public TOVIXMLTestStorage
{
    RTL_CLASS_INLINE(TTestMLStorage, TOVIXMLTestStorage)
public:
    using TOVIXMLTestStorage::TOVIXMLTestStorage;

    // An empty ID falls back to the inherited one, so a test can first see the default and then
    // set names of its own.
    UnicodeString GetID() const override { return ID.empty() ? TOVIXMLTestStorage::GetID() : ID; }
    UnicodeString ID;
};

class TTasksListener : public TImplements<TInterfacedObject, IOVIXMLListenerBackgroundTasks>
{
    RTL_CLASS_INLINE(TTasksListener, TInterfacedObject)
public:
    void BackgroundTasksChanged() override
    {
        // Checked on every call, so a listener told directly from a worker thread fails the test
        // even when the count is right.
        EXPECT_TRUE(IsMainThread());
        ++Calls;
    }
    Integer Calls = 0;
};

TInterfacePtr<IOVIXMLBackgroundTask> Task(Integer AKind, UnicodeStringView ACaption, Integer* ACancels = nullptr)
{
    return TInterfacePtr<IOVIXMLBackgroundTask>(TOVIXMLBackgroundTask::Create(
        AKind, UnicodeString(ACaption), [ACancels] {
            // The counter is optional: tasks made only to fill a list pass no pointer, and
            // cancelling them counts nothing.
            if (ACancels) ++*ACancels;
        }));
}

} // namespace

TEST(OVIXMLTypes, FileItemsAndTasks)
{
    const std::unique_ptr<TOVIXMLFileItems> Items(TOVIXMLFileItems::Create(4));
    Items->Add(7, u"/a.mp3");
    Items->Add(u"x", u"/b.mp3");
    ASSERT_EQ(Items->FileNames()->Count(), 2);
    EXPECT_EQ(Items->IDs()->Count(), 2);
    EXPECT_EQ(Items->FileNames()->GetString(1), u"/b.mp3");

    Integer Cancels = 0;
    const TInterfacePtr<IOVIXMLBackgroundTask> One = Task(1, u"Loading", &Cancels);
    EXPECT_TRUE(One->CanCancel());
    One->Cancel();
    // Cancelling is a one-time step: the second call must not run the callback again, so the
    // counter stays at 1 and CanCancel turns false.
    One->Cancel();
    EXPECT_EQ(Cancels, 1);
    EXPECT_FALSE(One->CanCancel());
    EXPECT_EQ(One->GetCaption(), u"Loading");
    EXPECT_EQ(One->GetKind(), 1);
}

TEST(OVIXMLTypes, RemovingTakesTheNewestTaskOfTheKind)
{
    struct TCounter
    {
        void Changed(TObject*) { ++Count; }
        Integer Count = 0;
    } Counter;
    const std::unique_ptr<TOVIXMLBackgroundTasks> Tasks(TOVIXMLBackgroundTasks::Create());
    Tasks->SetOnChanged(TNotifyEvent(&Counter, &TCounter::Changed));
    Tasks->Add(Task(1, u"first"));
    Tasks->Add(Task(2, u"table"));
    Tasks->Add(Task(1, u"second"));
    EXPECT_EQ(Counter.Count, 3);
    Tasks->Remove(1);
    // Kind 5 is not in the list, so this removal changes nothing and must not notify. Three
    // additions and one real removal give 4 calls.
    Tasks->Remove(5);
    EXPECT_EQ(Counter.Count, 4);
    auto* List = Tasks->LockList();
    ASSERT_EQ(List->Count(), 2);
    EXPECT_EQ(List->Items(0)->GetCaption(), u"first");
    EXPECT_EQ(List->Items(1)->GetCaption(), u"table");
    Tasks->UnlockList();
}

TEST(OVIXMLTypes, DataFolderNamesAndCaptions)
{
    const std::unique_ptr<TTestMLStorage> Storage(TTestMLStorage::Create(nullptr));
    EXPECT_EQ(Storage->GetID(), u"TTestMLStorage");
    EXPECT_EQ(Storage->GetDataFolderName(), u"TTestMLStorage");
    // The prefix "OVIX." and the suffix ".ML.Storage" go, whatever their case, and so do
    // characters unfit for a folder name: "ovix.Disk:Lib?.ml.storage" leaves "Disk:Lib?" and then
    // "DiskLib". A name that is only the prefix leaves an empty string.
    const struct
    {
        UnicodeStringView ID;
        UnicodeStringView Folder;
    } Cases[] = {{u"OVIX.Local.ML.Storage", u"Local"},
                 {u"ovix.Disk:Lib?.ml.storage", u"DiskLib"},
                 {u"OVIX.", u""},
                 {u"MyLibrary", u"MyLibrary"}};
    for (const auto& Case : Cases) {
        Storage->ID = UnicodeString(Case.ID);
        EXPECT_EQ(Storage->GetDataFolderName(), Case.Folder) << UTF8Encode(Case.ID);
    }

    // Captions from section "OVIXML"; a field without an entry keeps its caption.
    TJEBField* Artist = Storage->DataProvider()->FindField(u"Artist");
    TJEBField* Album = Storage->DataProvider()->FindField(u"Album");
    Album->SetCaption(u"Album");
    LangFile()->WriteString(u"OVIXML", u"Artist", u"Interpret");
    Storage->LangChanged();
    EXPECT_EQ(Artist->Caption(), u"Interpret");
    EXPECT_EQ(Album->Caption(), u"Album");
    LangFile()->DeleteKey(u"OVIXML", u"Artist");
}

TEST(OVIXMLTypes, AControllerListsItsFetches)
{
    const std::unique_ptr<TTestMLStorage> Storage(TTestMLStorage::Create(nullptr));
    const TInterfacePtr<IInterface> Listener(static_cast<IOVIXMLListenerBackgroundTasks*>(TTasksListener::Create()));
    // The casts go back down the same path the object was upcast by, through the listener
    // interface, to reach the counter.
    auto* Heard = static_cast<TTasksListener*>(static_cast<IOVIXMLListenerBackgroundTasks*>(Listener.get()));
    Storage->AddListener(Listener.get());
    const std::unique_ptr<TOVIXMLCustomDataController> Controller(TOVIXMLCustomDataController::Create(Storage.get()));
    Controller->Refresh();
    {
        auto* List = Storage->BackgroundTasks()->LockList();
        ASSERT_EQ(List->Count(), 1);
        EXPECT_EQ(List->Items(0)->GetKind(), ovixmlbtGrouping);
        Storage->BackgroundTasks()->UnlockList();
    }
    ASSERT_TRUE(PumpUntil([&] { return !Controller->IsFetchingGroupingTree() && !Controller->IsFetchingData(); }));
    PumpMessages();
    EXPECT_EQ(Heard->Calls, 4); // the tree's task added and removed, then the table's
    auto* List = Storage->BackgroundTasks()->LockList();
    EXPECT_EQ(List->Count(), 0);
    Storage->BackgroundTasks()->UnlockList();

    // Cancelling a listed fetch cancels it without waiting.
    Controller->FetchData(false);
    // The reference keeps the task usable after the list is unlocked, even if the fetch ends and
    // removes it meanwhile.
    TInterfacePtr<IOVIXMLBackgroundTask> Running;
    ASSERT_TRUE(PumpUntil([&] {
        auto* Tasks = Storage->BackgroundTasks()->LockList();
        if (Tasks->Count() > 0) Running = Tasks->Items(0);
        Storage->BackgroundTasks()->UnlockList();
        // A quick fetch may end before its task is seen, so the end of the fetch also stops the
        // wait and the cancel below is conditional.
        return bool(Running) || !Controller->IsFetchingData();
    }));
    if (Running) Running->Cancel();
    ASSERT_TRUE(PumpUntil([&] { return !Controller->IsFetchingData(); }));
    Storage->RemoveListener(Listener.get());
}

TEST(OVIXMLTypes, AChangeOnAnotherThreadIsToldOnTheMainThread)
{
    const std::unique_ptr<TTestMLStorage> Storage(TTestMLStorage::Create(nullptr));
    const TInterfacePtr<IInterface> Listener(static_cast<IOVIXMLListenerBackgroundTasks*>(TTasksListener::Create()));
    auto* Heard = static_cast<TTasksListener*>(static_cast<IOVIXMLListenerBackgroundTasks*>(Listener.get()));
    Storage->AddListener(Listener.get());
    std::thread Worker([&] {
        Storage->BackgroundTasks()->Add(Task(ovixmlbtTable, u"Reading"));
        Storage->BackgroundTasks()->Remove(ovixmlbtTable);
    });
    Worker.join();
    // The worker has already been joined, so zero calls here means both changes are queued, not
    // that they have yet to happen. Pumping then delivers one call per change.
    EXPECT_EQ(Heard->Calls, 0);
    PumpMessages();
    EXPECT_EQ(Heard->Calls, 2);
    Storage->RemoveListener(Listener.get());
}
