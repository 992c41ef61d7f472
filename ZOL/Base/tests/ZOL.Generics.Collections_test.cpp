/*
 * Checks a growable list with change notifications, and an object list built on it that can own
 * and free its items. A watcher hooks into a list and records each event with the Count at that
 * moment, which shows whether the list had reached its final state when it notified. Logs of freed
 * ids and reference counts show when items are released. Many tests fill a list before watching
 * it, so that only the later steps are recorded.
 */
#include "ZOL.Generics.Collections.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

// Explicit instantiation compiles the members of the list for these item types, so one that does
// not fit text or bool breaks the build even if no test calls it.
template class TZOLListOf<UnicodeString>;
template class TZOLListOf<bool>;

namespace {

using TAction = TCollectionNotification;

// Records every notification of the list it watches, with the list's Count at that moment.
template <class T> class TWatcher : public TObject
{
    RTL_CLASS_INLINE(TWatcher, TObject)
public:
    // The defaulted comparison covers all three fields, so whole event sequences can be compared
    // at once.
    struct TEvent
    {
        T Item;
        TAction Action;
        Integer CountThen;
        friend bool operator==(const TEvent&, const TEvent&) = default;
    };
    std::vector<TEvent> Events;

    // The list's handler points to this watcher and the watcher points to the list. The tests
    // declare the watcher first, so it is destroyed last and can still take events from a dying
    // list.
    void Watch(TZOLListOf<T>& AList)
    {
        FList = &AList;
        AList.SetOnNotify(TCollectionNotifyEvent<T>(this, &TWatcher::Notified));
    }
    void Notified(TObject* Sender, const T& Item, TAction Action)
    {
        EXPECT_EQ(Sender, FList);
        Events.push_back({Item, Action, FList->Count()});
    }

private:
    TZOLListOf<T>* FList = nullptr;
};

// Collects by range-for instead of ToArray, so the iterators are exercised too.
template <class T> std::vector<T> Contents(const TZOLListOf<T>& AList)
{
    std::vector<T> Result;
    for (const T& Item : AList)
        Result.push_back(Item);
    return Result;
}

// Catches only the range exception; another type escapes and fails the test. The fallback text
// makes a call that does not throw show up as a mismatch.
UnicodeString MessageOf(const std::function<void()>& ACall)
{
    try {
        ACall();
    } catch (const EArgumentOutOfRangeException& E) {
        return E.Message();
    }
    return u"(no error)";
}

TEST(ZOLListOf, GrowsFromOneSlotByDoubling)
{
    TZOLListOf<int> List;
    std::vector<Integer> Capacities;
    // Adding to a full list doubles the capacity: the third item takes it from 2 to 4, the fourth
    // still fits, and the fifth makes it 8.
    for (int I = 0; I < 5; ++I) {
        List.Add(I);
        Capacities.push_back(List.Capacity());
    }
    EXPECT_EQ(Capacities, (std::vector<Integer>{1, 2, 4, 4, 8}));
    for (int I = 5; I < 9; ++I)
        List.Add(I);
    EXPECT_EQ(List.Capacity(), 16);
    // A capacity below the count cuts off items: of nine, the first three remain.
    List.SetCapacity(3);
    EXPECT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Capacity(), 3);
    List.Clear();
    EXPECT_EQ(List.Capacity(), 0);
}

TEST(ZOLListOf, ReportsBadIndexesAndRangesBeforeChangingAnything)
{
    TZOLListOf<int> List;
    List.InsertRange(0, std::vector<int>{1, 2, 3});
    const std::vector<int> Before{1, 2, 3};
    struct TCase
    {
        std::function<void()> Call;
        const char16_t* Message;
    };
    // Messages for deletions give index, count and list size, and Delete(3) reports as a range of
    // one. The last case has to be rejected although 1 + 2147483647 does not fit in 32 bits.
    // InsertRange also fails when the count asks for more than the source holds.
    const TCase Cases[] = {
        {[&] { List.Insert(4, 9); }, u"Argument out of range"},
        {[&] { List.Insert(-1, 9); }, u"Argument out of range"},
        {[&] { (void)List.Items(3); }, u"Argument out of range"},
        {[&] { List.SetItem(-1, 9); }, u"Argument out of range"},
        {[&] { List.Move(0, 3); }, u"Argument out of range"},
        {[&] { List.SetCount(-1); }, u"Argument out of range"},
        {[&] { List.SetCapacity(-1); }, u"Argument out of range"},
        {[&] { List.InsertRange(4, std::vector<int>{1}); }, u"Argument out of range"},
        {[&] { List.InsertRange(0, std::vector<int>{1}, 2); }, u"Argument out of range"},
        {[&] { List.InsertRange(0, std::vector<int>{1}, -1); }, u"Argument out of range"},
        {[&] { List.DeleteRange(1, 5); }, u"Argument out of range [1-5] in 3"},
        {[&] { List.DeleteRange(-1, 1); }, u"Argument out of range [-1-1] in 3"},
        {[&] { List.Delete(3); }, u"Argument out of range [3-1] in 3"},
        {[&] { List.DeleteRange(1, INT32_MAX); }, u"Argument out of range [1-2147483647] in 3"},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(MessageOf(Case.Call), Case.Message);
        // Compared after every failing call, as a check made too late would leave a partial change
        // behind.
        EXPECT_EQ(Contents(List), Before);
    }
    // Appending at Count moves nothing; an empty range removes nothing.
    List.Insert(3, 4);
    List.DeleteRange(2, 0);
    // Equal indexes return without a range check: 7 is outside this list of four.
    List.Move(7, 7);
    EXPECT_EQ(Contents(List), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ZOLListOf, NotifiesRemovedValuesAfterReachingTheFinalState)
{
    TWatcher<UnicodeString> Watcher;
    TZOLListOf<UnicodeString> List;
    List.InsertRange(0, std::vector<UnicodeString>{u"a", u"b", u"c", u"d"});
    Watcher.Watch(List);
    EXPECT_TRUE(List.NotifyEnabled());
    // Both events carry Count 2, so the handler runs only after the whole range is gone.
    List.DeleteRange(0, 2);
    List.SetCount(1);
    using E = TWatcher<UnicodeString>::TEvent;
    EXPECT_EQ(Watcher.Events, (std::vector<E>{{u"a", TAction::cnRemoved, 2},
                                              {u"b", TAction::cnRemoved, 2},
                                              {u"d", TAction::cnRemoved, 1}}));
    EXPECT_EQ(Contents(List), std::vector<UnicodeString>{u"c"});
    // Every vacated slot holds the zero value again.
    List.SetCount(4);
    EXPECT_EQ(Contents(List), (std::vector<UnicodeString>{u"c", u"", u"", u""}));
    // Growing added three empty texts without an event.
    EXPECT_EQ(Watcher.Events.size(), 3u);
}

TEST(ZOLListOf, WritingAnItemNotifiesTheOldOneFirst)
{
    TWatcher<int> Watcher;
    TZOLListOf<int> List;
    List.Add(1);
    List.SetItem(0, 2);
    Watcher.Watch(List);
    // Both events see Count 1, since the slot is replaced and never removed.
    List.SetItem(0, 3);
    using E = TWatcher<int>::TEvent;
    EXPECT_EQ(Watcher.Events, (std::vector<E>{{2, TAction::cnRemoved, 1}, {3, TAction::cnAdded, 1}}));
    List.SetOnNotify(nullptr);
    EXPECT_FALSE(List.NotifyEnabled());
    List.SetItem(0, 4);
    EXPECT_EQ(Watcher.Events.size(), 2u);
    EXPECT_EQ(List.Items(0), 4);
}

TEST(ZOLListOf, AddsInsertsAndExtractsWithNotifications)
{
    TWatcher<int> Watcher;
    TZOLListOf<int> List;
    Watcher.Watch(List);
    EXPECT_EQ(List.Add(5), 0);
    List.Insert(0, 4);
    // The last argument takes only the first two values, 7 and 8. Both are in place before the
    // first event, so each reports Count 4.
    List.InsertRange(1, std::vector<int>{7, 8, 9}, 2);
    EXPECT_EQ(Contents(List), (std::vector<int>{4, 7, 8, 5}));
    // Unlike Items, extracting at a bad index returns the zero value, with no exception and no
    // event.
    EXPECT_EQ(List.ExtractAt(-1), 0);
    EXPECT_EQ(List.ExtractAt(4), 0);
    EXPECT_EQ(List.ExtractAt(1), 7);
    using E = TWatcher<int>::TEvent;
    EXPECT_EQ(Watcher.Events, (std::vector<E>{{5, TAction::cnAdded, 1},
                                              {4, TAction::cnAdded, 2},
                                              {7, TAction::cnAdded, 4},
                                              {8, TAction::cnAdded, 4},
                                              {7, TAction::cnExtracted, 3}}));
    // A list may be appended to itself.
    List.AddRange(List);
    EXPECT_EQ(Contents(List), (std::vector<int>{4, 8, 5, 4, 8, 5}));
}

TEST(ZOLListOf, SearchesFromEitherEnd)
{
    TZOLListOf<UnicodeString> List;
    List.InsertRange(0, std::vector<UnicodeString>{u"w", u"x", u"y", u"x"});
    EXPECT_EQ(List.IndexOf(u"x"), 1);
    EXPECT_EQ(List.IndexOf(u"x", TDirection::FromEnd), 3);
    EXPECT_EQ(List.IndexOf(u"z", TDirection::FromEnd), -1);
    EXPECT_TRUE(List.Contains(u"y"));
    // Removes only the first match and returns the index it had; the x at the end stays.
    EXPECT_EQ(List.Remove(u"x"), 1);
    EXPECT_EQ(List.Remove(u"z"), -1);
    EXPECT_EQ(Contents(List), (std::vector<UnicodeString>{u"w", u"y", u"x"}));

    // A comparer decides what matches.
    TZOLListOf<int> Mod10(TInterfacePtr<IComparer<int>>(TZOLListOf<int>::TCompareProcWrapper::Create(
        [](const int& L, const int& R) { return L % 10 - R % 10; })));
    Mod10.InsertRange(0, std::vector<int>{11, 22, 33});
    // 42 and 22 both end in 2, so the comparer returns 0 and index 1 matches.
    EXPECT_EQ(Mod10.IndexOf(42), 1);
}

TEST(ZOLListOf, MovesPacksAndSortsWithoutNotifying)
{
    TWatcher<UnicodeString> Watcher;
    TZOLListOf<UnicodeString> List;
    List.InsertRange(0, std::vector<UnicodeString>{u"A", u"B", u"C"});
    Watcher.Watch(List);
    // The second index is the item's final position: A goes to the end and the others close up.
    List.Move(0, 2);
    EXPECT_EQ(Contents(List), (std::vector<UnicodeString>{u"B", u"C", u"A"}));
    List.Move(2, 0);
    List.Move(2, 0);
    EXPECT_EQ(Contents(List), (std::vector<UnicodeString>{u"C", u"A", u"B"}));
    List.Sort();
    EXPECT_EQ(Contents(List), (std::vector<UnicodeString>{u"A", u"B", u"C"}));
    // Swapping the operands of compare gives descending order.
    List.Sort([](const UnicodeString& L, const UnicodeString& R) { return R.compare(L); });
    EXPECT_EQ(Contents(List), (std::vector<UnicodeString>{u"C", u"B", u"A"}));
    EXPECT_TRUE(Watcher.Events.empty());

    TZOLListOf<int> Numbers;
    Numbers.InsertRange(0, std::vector<int>{0, 1, 0, 0, 2, 3, 0});
    // Drops the zero values and keeps the order of the rest; a second call finds nothing to
    // remove.
    Numbers.Pack();
    EXPECT_EQ(Contents(Numbers), (std::vector<int>{1, 2, 3}));
    Numbers.Pack();
    EXPECT_EQ(Numbers.Count(), 3);
}

TEST(ZOLListOf, CountGrowsWithZeroValuesAndShrinksWithRemovals)
{
    TWatcher<int> Watcher;
    TZOLListOf<int> List;
    List.InsertRange(0, std::vector<int>{1, 2});
    Watcher.Watch(List);
    // Setting the count reserves exactly 5 slots instead of doubling, and the new zero values
    // raise no event.
    List.SetCount(5);
    EXPECT_EQ(List.Capacity(), 5);
    EXPECT_EQ(Contents(List), (std::vector<int>{1, 2, 0, 0, 0}));
    EXPECT_TRUE(Watcher.Events.empty());
    // Shrinking does notify, even for the three zero values that arrived silently. Clear then adds
    // two more events.
    List.SetCount(2);
    EXPECT_EQ(Watcher.Events.size(), 3u);
    List.Clear();
    EXPECT_EQ(Watcher.Events.size(), 5u);
    EXPECT_EQ(Watcher.Events.back().Action, TAction::cnRemoved);
}

TEST(ZOLListOf, EnumeratorsSeeItemsAppendedDuringTheWalk)
{
    TZOLListOf<int> List;
    List.InsertRange(0, std::vector<int>{1, 2, 3});
    std::vector<int> Seen;
    // MoveNext looks at the current count, so the 4 added during the first step is still reached.
    for (auto Enumerator = List.GetEnumerator(); Enumerator->MoveNext();) {
        Seen.push_back(Enumerator->GetCurrent());
        if (Seen.size() == 1) List.Add(4);
    }
    EXPECT_EQ(Seen, (std::vector<int>{1, 2, 3, 4}));
    Seen.clear();
    // Item is a copy, so it stays valid when Add moves the storage.
    for (int Item : List) {
        Seen.push_back(Item);
        if (Item == 4) List.Add(5);
    }
    EXPECT_EQ(Seen, (std::vector<int>{1, 2, 3, 4, 5}));

    // The walking ToArray of the enumerable base, across its growth steps.
    List.Clear();
    for (int I = 0; I < 100; ++I)
        List.Add(I);
    // The qualified name bypasses the list's own ToArray. The result must be trimmed to 100 slots
    // despite growing on the way.
    const std::vector<int> Walked = List.TZOLEnumerable<int>::ToArray();
    EXPECT_EQ(Walked, List.ToArray());
    EXPECT_EQ(Walked.capacity(), 100u);
    // The interface does not keep the list alive, nor does the enumerator; the enumerator dies with its
    // last reference (leak-checked under the sanitizer).
    TInterfacePtr<IZOLEnumerable<int>> Enumerable;
    ASSERT_TRUE(Supports(&List, Enumerable));
    EXPECT_TRUE(Enumerable->GetEnumerator()->MoveNext());
}

TEST(ZOLListOf, ReleasesInterfacesItNoLongerHolds)
{
    TInterfacePtr<IInterface> Item(TInterfacedObject::Create());
    // Obj is a plain pointer for reading the count and holds no reference itself.
    auto* Obj = static_cast<TInterfacedObject*>(static_cast<TImplements<TObject, IInterface>*>(Item.get()));
    {
        TZOLListOf<TInterfacePtr<IInterface>> List;
        List.Add(Item);
        List.Add(Item);
        List.Add(nullptr);
        // One reference from Item and two from the list; the null entry adds none.
        EXPECT_EQ(Obj->RefCount(), 3);
        List.Delete(0);
        EXPECT_EQ(Obj->RefCount(), 2);
        // The list goes from item, null to null, item. Pack then shifts the item forward, and the
        // count of 2 shows that the vacated slot kept no extra reference.
        List.Move(0, 1);
        List.Pack();
        EXPECT_EQ(List.Count(), 1);
        EXPECT_EQ(Obj->RefCount(), 2);
        EXPECT_EQ(List.IndexOf(Item), 0);
        // The returned pointer is a temporary, released at the end of this statement, so only Item
        // still holds the object.
        EXPECT_EQ(List.ExtractAt(0), Item);
        EXPECT_EQ(Obj->RefCount(), 1);
        // Added once more so that the destructor of the list has a reference to release.
        List.Add(Item);
    }
    EXPECT_EQ(Obj->RefCount(), 1);
}

// ---- Object list ----

class TTracked : public TObject
{
    RTL_CLASS_INLINE(TTracked, TObject)
public:
    // The log is held by reference and must outlive the object. The list is optional, and without
    // it the destructor skips the membership check.
    TTracked(int AId, std::vector<int>& ALog, const TZOLObjectListOf<TTracked>* AList = nullptr)
        : FId(AId), FLog(ALog), FList(AList)
    {}
    ~TTracked() override
    {
        // An object leaving an owning list is no longer in it when it dies.
        if (FList) {
            EXPECT_EQ(FList->IndexOf(this), -1);
        }
        FLog.push_back(FId);
    }

private:
    int FId;
    std::vector<int>& FLog;
    const TZOLObjectListOf<TTracked>* FList;
};

class TCountingObjectList final : public TZOLObjectListOf<TTracked>
{
    RTL_CLASS_INLINE(TCountingObjectList, TZOLObjectListOf<TTracked>)
public:
    using TZOLObjectListOf::TZOLObjectListOf;
    int NotifyCalls = 0;

protected:
    // Counts first and then passes the call on, since the base does the freeing and the reporting.
    void Notify(TTracked* const& Item, TAction Action) override
    {
        ++NotifyCalls;
        TZOLObjectListOf::Notify(Item, Action);
    }
};

TEST(ZOLObjectListOf, FreesOwnedObjectsOnRemovalLowestIndexFirst)
{
    std::vector<int> Freed;
    // Created on the heap so that the test can choose when the list dies and see what that frees.
    auto* List = TZOLObjectListOf<TTracked>::Create(true);
    EXPECT_TRUE(List->NotifyEnabled());
    for (int I = 0; I < 3; ++I)
        List->Add(TTracked::Create(I, Freed, List));
    List->Clear();
    EXPECT_EQ(Freed, (std::vector<int>{0, 1, 2}));

    for (int I = 3; I < 7; ++I)
        List->Add(TTracked::Create(I, Freed, List));
    // Hands object 4 back without freeing it. Delete then frees 3, which moves 5 to slot 0, where
    // SetItem replaces and frees it.
    TTracked* Extracted = List->ExtractAt(1);
    EXPECT_EQ(List->Count(), 3);
    List->Delete(0);
    List->SetItem(0, TTracked::Create(7, Freed, List));
    EXPECT_EQ(Freed, (std::vector<int>{0, 1, 2, 3, 5}));
    // Has to come before the list is deleted, because the destructor of the object still searches
    // that list. The list then frees 7 and 6 in index order.
    delete Extracted;
    delete List;
    EXPECT_EQ(Freed, (std::vector<int>{0, 1, 2, 3, 5, 4, 7, 6}));
}

TEST(ZOLObjectListOf, WritingTheObjectASlotHoldsKeepsItAlive)
{
    std::vector<int> Freed;
    TZOLObjectListOf<TTracked> List;
    TTracked* Obj = TTracked::Create(1, Freed);
    List.Add(Obj);
    // Treating this as a plain replacement would free the object and leave a dangling pointer in
    // the slot.
    List.SetItem(0, Obj);
    EXPECT_TRUE(Freed.empty());
    EXPECT_EQ(List.Items(0), Obj);
}

TEST(ZOLObjectListOf, PackLeavesNoCopyBehindToBeFreedTwice)
{
    std::vector<int> Freed;
    TZOLObjectListOf<TTracked> List;
    List.Add(nullptr);
    List.Add(TTracked::Create(1, Freed));
    List.Pack();
    // Brings the slot vacated by Pack back into use. A leftover pointer there would make Clear
    // free the object twice.
    List.SetCount(2);
    EXPECT_EQ(List.Items(1), nullptr);
    List.Clear();
    EXPECT_EQ(Freed, std::vector<int>{1});
}

TEST(ZOLObjectListOf, NotifiesOnlyWhenOwningOrObserved)
{
    std::vector<int> Freed;
    {
        // Neither owning nor observed, so adding and deleting skip Notify and the object survives
        // for reuse.
        TCountingObjectList List(false);
        EXPECT_FALSE(List.NotifyEnabled());
        TTracked* Obj = TTracked::Create(1, Freed);
        List.Add(Obj);
        List.Delete(0);
        EXPECT_EQ(List.NotifyCalls, 0);
        // Turning ownership on makes later removals free.
        List.Add(Obj);
        List.SetOwnsObjects(true);
        List.Remove(Obj);
        // Only the removal counts, because the object was added while the list was not yet owning.
        EXPECT_EQ(List.NotifyCalls, 1);
        EXPECT_EQ(Freed, std::vector<int>{1});
        // Turning it off leaves removed objects alive.
        TTracked* Kept = TTracked::Create(2, Freed);
        List.Add(Kept);
        List.SetOwnsObjects(false);
        List.Clear();
        EXPECT_EQ(Freed, std::vector<int>{1});
        // The list no longer owned it when it was cleared, so the test has to free it.
        delete Kept;
    }
    // The handler hears of a removed object before it is freed.
    TWatcher<TTracked*> Watcher;
    TZOLObjectListOf<TTracked> List;
    Watcher.Watch(List);
    TTracked* Obj = TTracked::Create(3, Freed);
    List.Add(Obj);
    List.Clear();
    // Stops the test before index 1 is read if an event is missing.
    ASSERT_EQ(Watcher.Events.size(), 2u);
    // Compares addresses only; the object has already been freed and must not be dereferenced.
    EXPECT_EQ(Watcher.Events[1].Item, Obj);
    EXPECT_EQ(Watcher.Events[1].Action, TAction::cnRemoved);
    EXPECT_EQ(Freed.back(), 3);
}

} // namespace
