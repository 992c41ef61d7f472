/*
 * Checks that a listener list can be changed while it is being walked. The fixture owns a list and
 * a string log; listeners write their name to the log when heard, so the log shows whom a walk
 * reached and in what order. A listener can also carry an action that adds, removes, clears or
 * walks again from inside its call. Further tests cover listeners that die during their own call,
 * change notifications, and the lock that makes other threads wait while an enumerator lives.
 */
#include "ZOL.Listeners.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct IHear : public IInterface
{
    RTL_INTERFACE(IHear, IInterface, "{6E2B9D41-0C7A-4F35-A8E6-1D5F3B9C2A70}")
    virtual void Hear() = 0;
};

struct IOther : public IInterface
{
    RTL_INTERFACE(IOther, IInterface, "{B1F4A7C2-93E5-4D08-8B6A-5C2E0F7D1943}")
};

using TLog = std::vector<std::string>;

// Logs its name when it hears, then runs Action (once, unless Repeat).
class TListener : public TImplements<TInterfacedObject, IHear>
{
    RTL_CLASS_INLINE(TListener, TInterfacedObject)
public:
    TListener(TLog& ALog, std::string AName, bool* ADestroyed = nullptr)
        : FLog(ALog), FName(std::move(AName)), FDestroyed(ADestroyed)
    {}
    ~TListener() override
    {
        if (FDestroyed) *FDestroyed = true;
    }
    void Hear() override
    {
        FLog.push_back(FName);
        // The action is moved out before it runs, so a nested walk that reaches this listener
        // again logs the name without running the action a second time. The moved-out function
        // lasts until the call returns, even if the action makes the list drop this listener.
        if (Action) std::exchange(Action, nullptr)();
    }
    std::function<void()> Action;

private:
    TLog& FLog;
    std::string FName;
    bool* FDestroyed;
};

class TOtherListener : public TImplements<TInterfacedObject, IOther>
{
    RTL_CLASS_INLINE(TOtherListener, TInterfacedObject)
};

class TBothListener : public TImplements<TListener, IOther>
{
    RTL_CLASS_INLINE(TBothListener, TListener)
public:
    using TImplements::TImplements;
};

class ListenerList : public testing::Test
{
public:
    ListenerList() : List(TZOLListenerList::Create(0)) {}

    // Registers a new listener; the list holds the only reference.
    TListener* AddListener(std::string AName, bool* ADestroyed = nullptr)
    {
        TListener* Listener = TListener::Create(Log, std::move(AName), ADestroyed);
        List->Add(static_cast<IHear*>(Listener));
        // The returned pointer is not counted: it is good only while the list, or a walk standing
        // on the listener, keeps the object alive.
        return Listener;
    }
    void Remove(TListener* AListener) { List->Remove(static_cast<IHear*>(AListener)); }
    void Walk()
    {
        for (auto Walk = List->Enumerate<IHear>()->GetEnumerator(); Walk->MoveNext();)
            Walk->GetCurrent()->Hear();
    }

    TLog Log;
    std::unique_ptr<TZOLListenerList> List;
};

TEST_F(ListenerList, CallsTheListenersOfTheInterfaceInRegistrationOrder)
{
    AddListener("A");
    const TInterfacePtr<IOther> Other(TOtherListener::Create());
    List->Add(Other.get());
    TBothListener* Both = TBothListener::Create(Log, "both");
    // Registered as IOther, yet the IHear walk is expected to reach it: listeners are picked by
    // the interfaces they answer, not by the pointer they were added with.
    List->Add(static_cast<IOther*>(Both));
    AddListener("B");
    Walk();
    EXPECT_EQ(Log, (TLog{"A", "both", "B"}));

    Integer Others = 0;
    for (auto Walk = List->Enumerate<IOther>()->GetEnumerator(); Walk->MoveNext();)
        ++Others;
    EXPECT_EQ(Others, 2);
}

TEST_F(ListenerList, ChangesDuringTheWalk)
{
    struct TCase
    {
        const char* Name;
        size_t Actor;
        std::function<void(ListenerList&, std::vector<TListener*>&)> Action;
        TLog Expected;
        Integer CountAfter;
    };
    // A removal must neither skip nor repeat a listener: when L2 removes L0, L3 must still be
    // heard. A removed listener that has not had its turn is left out, while an added one is
    // reached by the walk in progress.
    const TCase Cases[] = {
        {"removes itself", 1, [](auto& T, auto& L) { T.Remove(L[1]); }, {"L0", "L1", "L2", "L3"}, 3},
        {"removes an earlier one", 2, [](auto& T, auto& L) { T.Remove(L[0]); }, {"L0", "L1", "L2", "L3"}, 3},
        {"removes the next one", 1, [](auto& T, auto& L) { T.Remove(L[2]); }, {"L0", "L1", "L3"}, 3},
        {"removes a later one", 0, [](auto& T, auto& L) { T.Remove(L[2]); }, {"L0", "L1", "L3"}, 3},
        {"adds one", 1, [](auto& T, auto&) { T.AddListener("new"); }, {"L0", "L1", "L2", "L3", "new"}, 5},
        {"clears the list", 1, [](auto& T, auto&) { T.List->Clear(); }, {"L0", "L1"}, 0},
        {"walks again",
         1,
         [](auto& T, auto&) { T.Walk(); },
         {"L0", "L1", "L0", "L1", "L2", "L3", "L2", "L3"},
         4},
        {"removes itself and walks again",
         1,
         [](auto& T, auto& L) {
             T.Remove(L[1]);
             T.Walk();
         },
         {"L0", "L1", "L0", "L2", "L3", "L2", "L3"},
         3},
        {"walks again, where one removes the outer walk's listener",
         1,
         [](auto& T, auto& L) {
             // The inner walk reaches L3 while the outer one still stands on L1. Removing L1 there
             // must not upset the outer position, which goes on with L2 and L3.
             L[3]->Action = [&T, &L] { T.Remove(L[1]); };
             T.Walk();
         },
         {"L0", "L1", "L0", "L1", "L2", "L3", "L2", "L3"},
         3},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        List->Clear();
        Log.clear();
        std::vector<TListener*> Listeners;
        for (int I = 0; I < 4; ++I)
            Listeners.push_back(AddListener("L" + std::to_string(I)));
        Listeners[Case.Actor]->Action = [this, &Case, &Listeners] { Case.Action(*this, Listeners); };
        Walk();
        EXPECT_EQ(Log, Case.Expected);
        EXPECT_EQ(List->Count(), Case.CountAfter);
    }
}

// Apart from the walk, the list holds the only reference, so removing the listener inside its own
// call would destroy it there if the walk did not keep it alive.
TEST_F(ListenerList, CountedListenerThatDropsItselfLivesUntilTheWalkMovesOn)
{
    bool Destroyed = false;
    AddListener("first");
    TListener* Leaving = AddListener("leaving", &Destroyed);
    Leaving->Action = [this, Leaving, &Destroyed] {
        Remove(Leaving);
        EXPECT_FALSE(Destroyed);
    };
    AddListener("last");
    Walk();
    EXPECT_TRUE(Destroyed);
    EXPECT_EQ(Log, (TLog{"first", "leaving", "last"}));
}

// A listener without reference counting that frees itself during its call, as a form closing on an
// event does.
class TSelfFreeing : public TImplements<TZOLUnknownObject, IHear>
{
    RTL_CLASS_INLINE(TSelfFreeing, TZOLUnknownObject)
public:
    TSelfFreeing(TZOLListenerList& AList, TLog& ALog) : FList(AList), FLog(ALog) {}
    void Hear() override
    {
        FLog.push_back("self-freeing");
        // The removal needs FList, so it comes before the delete; afterwards neither this method
        // nor the walk may touch the object.
        FList.Remove(static_cast<IHear*>(this));
        delete this;
    }

private:
    TZOLListenerList& FList;
    TLog& FLog;
};

TEST_F(ListenerList, UncountedListenerMayFreeItself)
{
    AddListener("first");
    List->Add(static_cast<IHear*>(TSelfFreeing::Create(*List, Log)));
    AddListener("last");
    for (int Round = 0; Round < 2; ++Round)
        Walk();
    EXPECT_EQ(Log, (TLog{"first", "self-freeing", "last", "first", "last"}));
}

TEST_F(ListenerList, DuplicatesAreCalledTwiceAndRemovedOnce)
{
    TListener* Twice = AddListener("twice");
    List->Add(static_cast<IHear*>(Twice));
    Walk();
    Remove(Twice);
    Walk();
    EXPECT_EQ(Log, (TLog{"twice", "twice", "twice"}));
}

TEST_F(ListenerList, OnChangedFollowsEveryChange)
{
    struct TCounter
    {
        Integer Changes = 0;
        void Changed(TObject*) { ++Changes; }
    } Counter;
    List->SetOnChanged(TNotifyEvent(&Counter, &TCounter::Changed));
    List->Clear();
    EXPECT_EQ(Counter.Changes, 0);
    TListener* First = AddListener("1");
    AddListener("2");
    AddListener("3");
    EXPECT_EQ(Counter.Changes, 3);
    Remove(First);
    List->Remove(nullptr);
    EXPECT_EQ(Counter.Changes, 4);
    // Two listeners are left, yet clearing them counts as a single change.
    List->Clear();
    EXPECT_EQ(Counter.Changes, 5);
    EXPECT_EQ(List->Count(), 0);
}

// ForEach walks as the enumerator does, also nested in an enumerator's walk that changes the list, and
// leaves the list when its call raises.
TEST_F(ListenerList, ForEachWalksAsTheEnumeratorDoes)
{
    const TInterfacePtr<IOther> Other(TOtherListener::Create());
    List->Add(Other.get());
    std::vector<TListener*> L;
    for (int I = 0; I < 3; ++I)
        L.push_back(AddListener("L" + std::to_string(I)));
    L[0]->Action = [this] { AddListener("new"); };
    L[1]->Action = [this, &L] {
        // L2 runs this in the inner walk, while the outer ForEach still stands on L1. The inner
        // walk logs L0, L1, L2, new; the outer one then continues with L2 and new. Other, L0, L2
        // and new remain.
        L[2]->Action = [this, &L] { Remove(L[1]); };
        Walk();
    };
    const auto Hear = [](IHear* AListener) { AListener->Hear(); };
    List->ForEach<IHear>(Hear);
    EXPECT_EQ(Log, (TLog{"L0", "L1", "L0", "L1", "L2", "new", "L2", "new"}));
    EXPECT_EQ(List->Count(), 4);

    const auto Raise = [](IHear*) { throw std::runtime_error("raised"); };
    EXPECT_THROW(List->ForEach<IHear>(Raise), std::runtime_error);
    // The add runs on another thread because a walking thread may change the list itself, so it
    // would not notice a lock left behind by the exception. With such a lock the join would hang.
    std::thread([this] { AddListener("after"); }).join();
    Log.clear();
    List->ForEach<IHear>(Hear);
    EXPECT_EQ(Log, (TLog{"L0", "L2", "new", "after"}));
}

TEST_F(ListenerList, OtherThreadsWaitWhileAWalkIsAlive)
{
    AddListener("held");
    std::atomic<bool> Started = false;
    std::atomic<bool> Added = false;
    std::thread Adder;
    {
        const auto Walk = List->Enumerate<IHear>()->GetEnumerator();
        ASSERT_TRUE(Walk->MoveNext());
        Adder = std::thread([&] {
            Started = true;
            AddListener("late");
            Added = true;
        });
        while (!Started)
            std::this_thread::yield();
        // Gives the adder time to finish if nothing holds it back; otherwise Added could be false
        // merely because the thread was slow.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(Added);
        // The adder waits until the enumerator goes out of scope, so joining it inside this block
        // would deadlock.
        EXPECT_FALSE(Walk->MoveNext());
    }
    Adder.join();
    EXPECT_EQ(List->Count(), 2);
}

TEST_F(ListenerList, ThreadsAddRemoveAndWalkTogether)
{
    constexpr int Rounds = 300;
    std::vector<std::thread> Threads;
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([this] {
            TLog Own;
            for (int I = 0; I < Rounds; ++I) {
                // Keeps a reference for this round, so the pointer given to Remove stays valid
                // after the list's own is dropped.
                const TInterfacePtr<TListener> Listener(TListener::Create(Own, "x"));
                List->Add(static_cast<IHear*>(Listener.get()));
                for (auto Walk = List->Enumerate<IHear>()->GetEnumerator(); Walk->MoveNext();)
                    (void)Walk->GetCurrent();
                List->Remove(static_cast<IHear*>(Listener.get()));
            }
        });
    for (std::thread& Thread : Threads)
        Thread.join();
    EXPECT_EQ(List->Count(), 0);
}

} // namespace
