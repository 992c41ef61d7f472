/*
 * Tests a table that ties extra data to objects from outside: weak references, remove listeners,
 * extensions and links between two objects. Registering a weak reference points a variable at its
 * target, and freeing the target sets that variable back to nil. Supports looks for an interface
 * among an object's extensions and linked objects. A freed object must take its entries with it,
 * which the tests see from cleared variables, reference counts and failed queries. The last test
 * does this from several threads at once.
 */
#include "ZOL.ObjectLinks.h"

#include "RTL.Exceptions.h"
#include "ZOL.Classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct IProbe : public IInterface
{
    RTL_INTERFACE(IProbe, IInterface, "{3A6C1F0E-7B2D-4C59-8E14-96D0A2B7C3F1}")
    virtual Integer Value() = 0;
};

class TProbe : public TImplements<TInterfacedObject, IProbe>
{
    RTL_CLASS_INLINE(TProbe, TInterfacedObject)
public:
    explicit TProbe(Integer AValue) : FValue(AValue) {}
    Integer Value() override { return FValue; }

private:
    Integer FValue;
};

class TTarget : public TZOLComponent
{
    RTL_CLASS_INLINE(TTarget, TZOLComponent)
public:
    using TZOLComponent::TZOLComponent;
};

// A component that answers IProbe itself.
class TProbeComponent : public TImplements<TZOLComponent, IProbe>
{
    RTL_CLASS_INLINE(TProbeComponent, TZOLComponent)
public:
    // Created without an owner, so the tests that create one must delete it themselves.
    TProbeComponent() : TImplements(nullptr) {}
    Integer Value() override { return 42; }
};

class TPlain : public TComponent
{
    RTL_CLASS_INLINE(TPlain, TComponent)
public:
    using TComponent::TComponent;
};

class TItem : public TZOLCollectionItem
{
    RTL_CLASS_INLINE(TItem, TZOLCollectionItem)
public:
    using TZOLCollectionItem::TZOLCollectionItem;
};

// Records the objects it hears about; Check runs inside Removing.
class TRemoveListener : public TImplements<TInterfacedObject, IZOLObjectRemoveNotify>
{
    RTL_CLASS_INLINE(TRemoveListener, TInterfacedObject)
public:
    TRemoveListener(std::vector<std::string>& ALog, std::string AName) : FLog(ALog), FName(std::move(AName))
    {}
    void Removing(TObject* AObject) override
    {
        FLog.push_back(FName);
        if (Check) Check(AObject);
    }
    // Stays set after a call, so it runs for each object the listener hears about.
    std::function<void(TObject*)> Check;

private:
    std::vector<std::string>& FLog;
    std::string FName;
};

TInterfacePtr<TRemoveListener> NewListener(std::vector<std::string>& ALog, std::string AName)
{
    return TInterfacePtr<TRemoveListener>(TRemoveListener::Create(ALog, std::move(AName)));
}

struct TTargetKind
{
    const char* Name;
    std::function<TObject*()> Create;
};

// The base classes differ in how they learn of their own end, so the tests that loop over this
// table demand the same result from a TZOLComponent, a plain TComponent and a collection item.
const TTargetKind TargetKinds[] = {
    {"link-aware component", [] { return TTarget::Create(nullptr); }},
    {"plain component", [] { return TPlain::Create(nullptr); }},
    {"collection item", [] { return TItem::Create(nullptr); }},
};

TEST(ObjectLinks, WeakReferencesAreClearedWhenTheirObjectIsFreed)
{
    for (const TTargetKind& Kind : TargetKinds) {
        SCOPED_TRACE(Kind.Name);
        TObject* Target = Kind.Create();
        TObject* First = nullptr;
        TObject* Second = nullptr;
        // Registration itself assigns Target to the variable and remembers where the variable is,
        // so that freeing the target can write nil there. The variable must therefore outlive the
        // target or be unregistered first.
        TZOLObjectLinks::RegisterWeakReference(Target, First);
        TZOLObjectLinks::RegisterWeakReference(Target, Second);
        EXPECT_EQ(First, Target);
        EXPECT_EQ(Second, Target);
        delete Target;
        EXPECT_EQ(First, nullptr);
        EXPECT_EQ(Second, nullptr);
    }
}

TEST(ObjectLinks, PlainComponentsFreedByTheirOwnerClearTheirReferences)
{
    TPlain* Owner = TPlain::Create(nullptr);
    TPlain* Child = TPlain::Create(Owner);
    TPlain* Ref = nullptr;
    TZOLObjectLinks::RegisterWeakReference(Child, Ref);
    // The child is not deleted directly: its owner frees it, and the reference to it must be
    // cleared on that path too.
    delete Owner;
    EXPECT_EQ(Ref, nullptr);
}

TEST(ObjectLinks, UnregisteredWeakReferenceIsForgotten)
{
    TTarget* Target = TTarget::Create(nullptr);
    TTarget* Kept = nullptr;
    TTarget* Dropped = nullptr;
    TZOLObjectLinks::RegisterWeakReference(Target, Kept);
    TZOLObjectLinks::RegisterWeakReference(Target, Dropped);
    TZOLObjectLinks::UnregisterWeakReference(Dropped);
    EXPECT_EQ(Dropped, nullptr);
    // Pointed at the target again by hand: freeing the target must no longer write it.
    Dropped = Target;
    // Kept is still registered and becomes nil. Dropped keeps its old value, which is now a
    // dangling pointer and may be compared with nil but not followed.
    delete Target;
    EXPECT_EQ(Kept, nullptr);
    EXPECT_NE(Dropped, nullptr);
}

TEST(ObjectLinks, RegisteringANilObjectClearsTheReference)
{
    TTarget* Target = TTarget::Create(nullptr);
    TTarget* Ref = Target;
    // Nil is accepted here, unlike in Link, and simply overwrites the old value of Ref. The cast
    // gives the nil a pointer type.
    TZOLObjectLinks::RegisterWeakReference(static_cast<TTarget*>(nullptr), Ref);
    EXPECT_EQ(Ref, nullptr);
    delete Target;
}

TEST(ObjectLinks, ObjectsThatCannotCarryLinksAreRefused)
{
    TObject* Plain = TObject::Create();
    TTarget* Target = TTarget::Create(nullptr);
    TObject* Ref = Target;
    std::vector<std::string> Log;
    const auto Listener = NewListener(Log, "L");

    const std::function<void()> Refused[] = {
        [&] { TZOLObjectLinks::RegisterWeakReference(Plain, Ref); },
        [&] { TZOLObjectLinks::RegisterRemoveListener(Plain, Listener.get()); },
        [&] {
            TZOLObjectLinks::RegisterExtension(Plain, static_cast<IZOLObjectRemoveNotify*>(Listener.get()));
        },
        [&] { TZOLObjectLinks::Link(Target, Plain); },
        [&] { TZOLObjectLinks::Link(Plain, Target); },
    };
    for (const auto& Call : Refused) {
        try {
            Call();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), u"Object must implement the IZOLObjectLinksSupport interface");
        }
    }
    // The refused registration must leave the variable as it was, so a caller that catches the
    // exception does not lose its old value.
    EXPECT_EQ(Ref, Target);

    for (const auto& [A, B] : {std::pair<TObject*, TObject*>{nullptr, Target}, {Target, nullptr}}) {
        try {
            TZOLObjectLinks::Link(A, B);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& E) {
            EXPECT_EQ(E.Message(), u"Objects must not be nil");
        }
    }
    delete Target;
    delete Plain;
    // The listener was refused for Plain, so deleting Plain must not reach it.
    EXPECT_TRUE(Log.empty());
}

TEST(ObjectLinks, RemoveListenersHearNewestFirstWhileTheObjectIsWhole)
{
    for (const TTargetKind& Kind : TargetKinds) {
        SCOPED_TRACE(Kind.Name);
        std::vector<std::string> Log;
        TObject* Target = Kind.Create();
        const auto First = NewListener(Log, "first");
        const auto Second = NewListener(Log, "second");
        TObject* Heard = nullptr;
        First->Check = [&](TObject* AObject) { Heard = AObject; };
        TZOLObjectLinks::RegisterRemoveListener(Target, First.get());
        TZOLObjectLinks::RegisterRemoveListener(Target, Second.get());
        // One reference is held by First and one by the table; the table's is given up when the
        // target is freed, which brings the count back to 1 below.
        EXPECT_EQ(First->RefCount(), 2);
        delete Target;
        EXPECT_EQ(Log, (std::vector<std::string>{"second", "first"}));
        // Compares addresses only, as the target no longer exists.
        EXPECT_EQ(Heard, Target);
        EXPECT_EQ(First->RefCount(), 1);
    }
}

TEST(ObjectLinks, LinkAwareComponentsAreWholeWhenListenersHear)
{
    std::vector<std::string> Log;
    TTarget* Target = TTarget::Create(nullptr);
    const auto Listener = NewListener(Log, "L");
    bool Whole = false;
    // The cast succeeds only while the TTarget part exists: once its destructor has finished, the
    // object counts as its base class and the result would be nil. Whole thus shows that listeners
    // hear before the derived part is torn down.
    Listener->Check = [&](TObject* AObject) { Whole = dynamic_cast<TTarget*>(AObject) != nullptr; };
    TZOLObjectLinks::RegisterRemoveListener(Target, Listener.get());
    delete Target;
    EXPECT_TRUE(Whole);
}

TEST(ObjectLinks, UnregisteredListenersHearNoMore)
{
    std::vector<std::string> Log;
    TTarget* A = TTarget::Create(nullptr);
    TTarget* B = TTarget::Create(nullptr);
    TTarget* C = TTarget::Create(nullptr);
    const auto Everywhere = NewListener(Log, "everywhere");
    const auto OnlyB = NewListener(Log, "only B");
    for (TTarget* Target : {A, B, C})
        TZOLObjectLinks::RegisterRemoveListener(Target, Everywhere.get());
    TZOLObjectLinks::RegisterRemoveListener(B, OnlyB.get());
    TZOLObjectLinks::RegisterRemoveListener(C, OnlyB.get());

    // Without an object the listener is removed from all its targets, here A, B and C; with one,
    // as in the next call, only from that object. OnlyB therefore stays registered for B, and its
    // name is the sole entry in the log after all three are freed.
    TZOLObjectLinks::UnregisterRemoveListener(Everywhere.get());
    TZOLObjectLinks::UnregisterRemoveListener(OnlyB.get(), C);
    EXPECT_EQ(Everywhere->RefCount(), 1);
    delete A;
    delete C;
    EXPECT_TRUE(Log.empty());
    delete B;
    EXPECT_EQ(Log, (std::vector<std::string>{"only B"}));
}

TEST(ObjectLinks, LaterExtensionWins)
{
    TTarget* Target = TTarget::Create(nullptr);
    const TInterfacePtr<IProbe> Older(TProbe::Create(1));
    const TInterfacePtr<IProbe> Newer(TProbe::Create(2));
    TZOLObjectLinks::RegisterExtension(Target, Older.get());
    TZOLObjectLinks::RegisterExtension(Target, Newer.get());

    TInterfacePtr<IProbe> Found;
    ASSERT_TRUE(TZOLObjectLinks::Supports(Target, Found));
    EXPECT_EQ(Found->Value(), 2);
    EXPECT_EQ(TZOLObjectLinks::GetInterface(Target, IProbe::IID), Newer);
    // Neither extension answers this interface, so the query gives nil instead of raising.
    EXPECT_EQ(TZOLObjectLinks::GetInterface(Target, IZOLObjectRemoveNotify::IID), nullptr);
    // Found holds a reference of its own to the newer probe; it is released here so that the
    // counts below show just what the table held.
    Found.Reset();
    delete Target;
    // The table let go of both extensions.
    EXPECT_EQ(static_cast<TProbe*>(Older.get())->RefCount(), 1);
    EXPECT_EQ(static_cast<TProbe*>(Newer.get())->RefCount(), 1);
}

TEST(ObjectLinks, LinksAreClearedWhicheverSideIsFreed)
{
    for (const bool FreeProbeFirst : {true, false}) {
        SCOPED_TRACE(FreeProbeFirst ? "probe freed" : "other freed");
        TProbeComponent* Probe = TProbeComponent::Create();
        TTarget* Other = TTarget::Create(nullptr);
        TZOLObjectLinks::Link(Other, Probe);

        TInterfacePtr<IProbe> Found;
        ASSERT_TRUE(TZOLObjectLinks::Supports(Other, Found));
        EXPECT_EQ(Found->Value(), 42);
        // Found refers to Probe, a component that is freed by delete, so the reference has to go
        // before the object does.
        Found.Reset();
        // Only linked objects are asked, not the object itself.
        EXPECT_FALSE(TZOLObjectLinks::Supports(Probe, Found));

        if (FreeProbeFirst) {
            delete Probe;
            // The link was stored from Other to Probe, but freeing either side must remove it;
            // otherwise this query would reach a deleted component.
            EXPECT_FALSE(TZOLObjectLinks::Supports(Other, Found));
            EXPECT_EQ(Other->Name(), u"");
            delete Other;
        } else {
            delete Other;
            EXPECT_FALSE(TZOLObjectLinks::Supports(Probe, Found));
            EXPECT_EQ(Probe->Value(), 42);
            delete Probe;
        }
    }
}

// Hears a component's free notification and notes whether the component's weak reference was still set.
class TWatcher : public TComponent
{
    RTL_CLASS_INLINE(TWatcher, TComponent)
public:
    TWatcher() : TComponent(nullptr) {}
    TTarget** Ref = nullptr;
    bool RefSetWhenNotified = false;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        inherited::Notification(AComponent, Operation);
        // Ref has to be set before the first opRemove arrives, since it is followed here without a
        // check.
        if (Operation == TOperation::opRemove) RefSetWhenNotified = *Ref != nullptr;
    }
};

TEST(ObjectLinks, ComponentSendsItsFreeNotificationsBeforeItsReferencesAreCleared)
{
    TTarget* Target = TTarget::Create(nullptr);
    TWatcher* Watcher = TWatcher::Create();
    TTarget* Ref = nullptr;
    Watcher->Ref = &Ref;
    // Makes Target notify Watcher when it is freed, although neither owns the other. The
    // notification must come while Ref still points at the target, so that a component can use its
    // reference to recognise what is going away.
    Target->FreeNotification(Watcher);
    TZOLObjectLinks::RegisterWeakReference(Target, Ref);
    delete Target;
    EXPECT_TRUE(Watcher->RefSetWhenNotified);
    EXPECT_EQ(Ref, nullptr);
    delete Watcher;
}

// Targets die on one thread while the variables that point at them die on another, and other threads
// link, query and register meanwhile.
TEST(ObjectLinks, ThreadsShareTheTable)
{
    constexpr int Rounds = 200;
    TTarget* Shared = TTarget::Create(nullptr);
    std::vector<std::thread> Threads;
    for (int T = 0; T < 3; ++T)
        Threads.emplace_back([Shared] {
            for (int I = 0; I < Rounds; ++I) {
                TProbeComponent* Probe = TProbeComponent::Create();
                TProbeComponent* Ref = nullptr;
                TZOLObjectLinks::RegisterWeakReference(Probe, Ref);
                TZOLObjectLinks::Link(Shared, Probe);
                TInterfacePtr<IProbe> Found;
                // Holds whatever the other threads do, because this thread's own probe is still
                // linked to Shared.
                EXPECT_TRUE(TZOLObjectLinks::Supports(Shared, Found));
                Found.Reset();
                delete Probe;
                EXPECT_EQ(Ref, nullptr);
            }
        });
    for (int I = 0; I < Rounds; ++I) {
        TPlain* Target = TPlain::Create(nullptr);
        // The variable lives on the heap so that it can really be freed while its target dies on
        // the other thread. Either the deletion clears it first or the unregistering removes it
        // first; once UnregisterWeakReference has returned, the table must not write to it any
        // more. That is why Holder is deleted before the join.
        auto* Holder = new TPlain*(nullptr);
        TZOLObjectLinks::RegisterWeakReference(Target, *Holder);
        std::thread Killer([Target] { delete Target; });
        TZOLObjectLinks::UnregisterWeakReference(*Holder);
        delete Holder;
        Killer.join();
    }
    for (std::thread& Thread : Threads)
        Thread.join();
    TInterfacePtr<IProbe> Found;
    // The probes are gone and each took its link along, so Shared has nothing left to ask. Shared
    // may be freed only after the threads are joined, as they use it until their last round.
    EXPECT_FALSE(TZOLObjectLinks::Supports(Shared, Found));
    delete Shared;
}

} // namespace
