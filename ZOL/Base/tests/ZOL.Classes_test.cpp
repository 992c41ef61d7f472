/*
 * Checks the base classes for counted and uncounted interface objects, for persistents that gather
 * change reports, and for the calculator that turns weighted stages into one percentage. Small
 * probe classes record what the base classes do to them: a flag for destruction, a list of change
 * sets, a list of progress values. The tests then compare those records with the exact calls made.
 * Objects are created on the heap; counted ones go with their last reference, the others are
 * deleted by hand.
 */
#include "ZOL.Classes.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct IProbe : public IInterface
{
    RTL_INTERFACE(IProbe, IInterface, "{5B0C7E2A-41D6-4F8B-9A3E-2C7D1E6F0A94}")
    virtual Integer Value() = 0;
};

// No class here implements this one, so queries for it must fail.
struct IAbsent : public IInterface
{
    RTL_INTERFACE(IAbsent, IInterface, "{8E1F2A3B-4C5D-4E6F-8071-92A3B4C5D6E7}")
};

// One flag shared by all TCounted objects. Nothing clears it by itself, so a test has to set it to
// false before relying on it.
bool& Destroyed()
{
    static bool Flag = false;
    return Flag;
}

class TCounted : public TImplements<TZOLInterfacedObject, IProbe>
{
    RTL_CLASS_INLINE(TCounted, TZOLInterfacedObject)
public:
    TCounted()
    {
        // A reference taken and dropped while constructing must not free the object.
        TInterfacePtr<IProbe> Self(this);
    }
    ~TCounted() override { Destroyed() = true; }
    Integer Value() override { return 7; }
};

class TUncounted : public TImplements<TZOLUnknownObject, IProbe>
{
    RTL_CLASS_INLINE(TUncounted, TZOLUnknownObject)
public:
    Integer Value() override { return 8; }
};

RTL_ENUM(TProbeChange, pcSize, pcColor, pcText);
using TProbeChanges = TSet<TProbeChange>;

// Records each report it receives. During Assign the target adds pcText in DoAssign and the source
// adds pcSize to the target in AssignTo, so a test can tell from the set how far an assignment
// got.
class TLockable : public TZOLLockablePersistent
{
    RTL_CLASS_INLINE(TLockable, TZOLLockablePersistent)
public:
    std::vector<TProbeChanges> Reports;
    bool RaiseInAssign = false;
    // Points outside the object, since the result is read after the object is gone.
    bool* DestroyingSeen = nullptr;

    void BeforeDestruction() override
    {
        TZOLLockablePersistent::BeforeDestruction();
        if (DestroyingSeen) *DestroyingSeen = IsDestroying();
    }

protected:
    void DoAssign(TPersistent* Source) override
    {
        // Comes before the possible exception, so that a failed assignment still has a change
        // pending.
        Changed(TProbeChanges{TProbeChange::pcText});
        if (RaiseInAssign) throw EInvalidOperation(UnicodeString(u"assign failed"));
        TZOLLockablePersistent::DoAssign(Source);
    }
    void DoChanged(TZOLChanges AChanges) override { Reports.push_back(AChanges.As<TProbeChange>()); }
    void AssignTo(TPersistent* Dest) override
    {
        // This runs on the source, and the change is reported on the destination. Other
        // destinations go to the base class.
        if (auto* Other = dynamic_cast<TLockable*>(Dest))
            Other->Changed(TProbeChanges{TProbeChange::pcSize});
        else
            TZOLLockablePersistent::AssignTo(Dest);
    }
};

TEST(ZOLInterfacedObject, CountsReferencesAndFreesWithTheLastOne)
{
    Destroyed() = false;
    TCounted* Obj = TCounted::Create();
    // A new object has no references and nobody owns it yet. Probe takes the count to 1, and the
    // end of the block takes it back to 0, which frees the object, so there is no delete.
    EXPECT_EQ(Obj->RefCount(), 0);
    {
        TInterfacePtr<IProbe> Probe;
        ASSERT_TRUE(Supports(Obj, Probe));
        EXPECT_EQ(Probe->Value(), 7);
        EXPECT_EQ(Obj->RefCount(), 1);
        void* Absent = nullptr;
        EXPECT_EQ(Obj->QueryInterface(IAbsent::IID, &Absent), E_NOINTERFACE);
        EXPECT_EQ(Absent, nullptr);
        EXPECT_FALSE(Destroyed());
    }
    EXPECT_TRUE(Destroyed());
}

TEST(ZOLInterfacedObject, FreeingWhileReferencedRaisesInvalidPointer)
{
    TCounted* Obj = TCounted::Create();
    TInterfacePtr<IProbe> Probe(Obj);
    try {
        // Refused because Probe still holds a reference. The object must survive the attempt:
        // Probe calls it below and frees it when the test ends.
        Free(Obj);
        FAIL() << "no exception";
    } catch (const Exception& E) {
        // Compares the exact class, since a derived exception would be caught here as well.
        EXPECT_EQ(E.ClassType(), Exception::StaticClass());
        EXPECT_EQ(E.Message(), u"Invalid Pointer");
    }
    EXPECT_EQ(Probe->Value(), 7);
}

TEST(ZOLUnknownObject, AnswersQueriesWithoutCounting)
{
    // The block makes Probe release its pointer while the object still exists; the delete comes
    // only after that.
    TUncounted* Obj = TUncounted::Create();
    {
        TInterfacePtr<IProbe> Probe;
        ASSERT_TRUE(Supports(Obj, Probe));
        EXPECT_EQ(Probe->_AddRef(), -1);
        EXPECT_EQ(Probe->_Release(), -1);
        EXPECT_EQ(Probe->Value(), 8);
    }
    EXPECT_FALSE(Supports(Obj, IAbsent::IID));
    delete Obj;
}

TEST(ZOLLockablePersistent, ReportsTheUnionOnceAtTheOutermostEndUpdate)
{
    TLockable* Obj = TLockable::Create();
    Obj->BeginUpdate();
    Obj->Changed(TProbeChanges{TProbeChange::pcSize});
    Obj->BeginUpdate();
    Obj->Changed(TProbeChanges{TProbeChange::pcColor});
    // Only takes the nesting from 2 to 1, so nothing is reported yet.
    Obj->EndUpdate();
    EXPECT_TRUE(Obj->Reports.empty());
    Obj->EndUpdate();
    ASSERT_EQ(Obj->Reports.size(), 1u);
    EXPECT_EQ(Obj->Reports[0], (TProbeChanges{TProbeChange::pcSize, TProbeChange::pcColor}));

    // Without a lock the change is reported at once, as a second entry.
    Obj->Changed(TProbeChanges{TProbeChange::pcText});
    EXPECT_EQ(Obj->Reports.size(), 2u);
    // An update with nothing pending reports nothing.
    Obj->BeginUpdate();
    Obj->EndUpdate();
    EXPECT_EQ(Obj->Reports.size(), 2u);
    delete Obj;
}

TEST(ZOLLockablePersistent, CancelUpdateDropsWhatWasGathered)
{
    TLockable* Obj = TLockable::Create();
    Obj->BeginUpdate();
    Obj->Changed(TProbeChanges{TProbeChange::pcSize});
    Obj->Changed(TProbeChanges{TProbeChange::pcColor});
    // Ends the lock and forgets both changes. The next report has pcText alone, so nothing
    // gathered earlier leaks into it.
    Obj->CancelUpdate();
    EXPECT_TRUE(Obj->Reports.empty());
    EXPECT_EQ(Obj->LockCount(), 0);
    Obj->Changed(TProbeChanges{TProbeChange::pcText});
    ASSERT_EQ(Obj->Reports.size(), 1u);
    EXPECT_EQ(Obj->Reports[0], TProbeChanges{TProbeChange::pcText});
    delete Obj;
}

TEST(ZOLLockablePersistent, AssignNotifiesOnceAndEndsTheLockOnFailure)
{
    TLockable* Obj = TLockable::Create();
    TLockable* Source = TLockable::Create();
    // Assigning to itself stops before DoAssign, which would have recorded pcText.
    Obj->Assign(Obj);
    EXPECT_TRUE(Obj->Reports.empty());

    Obj->Assign(Source);
    ASSERT_EQ(Obj->Reports.size(), 1u);
    // Two changes, one from the target and one from the source, arrive as one report because
    // Assign holds a lock around them.
    EXPECT_EQ(Obj->Reports[0], (TProbeChanges{TProbeChange::pcText, TProbeChange::pcSize}));

    Obj->RaiseInAssign = true;
    EXPECT_THROW(Obj->Assign(Source), EInvalidOperation);
    // The lock must end although DoAssign raised, or later changes would be held back for good.
    // The pcText noted before the exception is still reported.
    EXPECT_EQ(Obj->LockCount(), 0);
    ASSERT_EQ(Obj->Reports.size(), 2u);
    EXPECT_EQ(Obj->Reports[1], TProbeChanges{TProbeChange::pcText});

    // A source that cannot assign itself raises the platform's error.
    Obj->RaiseInAssign = false;
    TZOLUnknownPersistent* Foreign = TZOLUnknownPersistent::Create();
    EXPECT_THROW(Obj->Assign(Foreign), EConvertError);
    delete Foreign;
    delete Source;
    delete Obj;
}

TEST(ZOLUnknownPersistent, IsDestroyingDuringDestruction)
{
    TLockable* Obj = TLockable::Create();
    bool Seen = false;
    Obj->DestroyingSeen = &Seen;
    EXPECT_FALSE(Obj->IsDestroying());
    delete Obj;
    EXPECT_TRUE(Seen);
}

// ---- Progress calculator ----

class TProgressLog : public TObject
{
    RTL_CLASS_INLINE(TProgressLog, TObject)
public:
    std::vector<float> Values;
    void Progress(TObject*, float AProgress) { Values.push_back(AProgress); }
};

TEST(ZOLProgressCalculator, WeightsStagesIntoOnePercentage)
{
    TProgressLog Log;
    // The event keeps a pointer to Log, so Log has to outlive the calculator.
    TZOLProgressCalculator* Calc =
        TZOLProgressCalculator::Create(TZOLProgressEvent(&Log, &TProgressLog::Progress));
    // Weights 1 and 3 out of 4 give the first stage 0 to 25 percent and the second 25 to 100. Half
    // of the first is 12.5, and half of the second is 25 + 37.5 = 62.5.
    Calc->AddStage(1);
    Calc->AddStage(3);
    Calc->BeginProcess();
    EXPECT_TRUE(Calc->Active());
    Calc->SetStageProgress(50);
    EXPECT_FLOAT_EQ(Calc->Progress(), 12.5f);
    Calc->NextStage();
    EXPECT_FLOAT_EQ(Calc->Progress(), 25);
    Calc->SetStageProgress(Int64(1), Int64(2));
    EXPECT_FLOAT_EQ(Calc->Progress(), 62.5f);
    // A total of 0 leaves the progress where it was instead of dividing by it.
    Calc->SetStageProgress(Int64(1), Int64(0));
    EXPECT_FLOAT_EQ(Calc->Progress(), 62.5f);
    // Past the last stage: the list's index error.
    EXPECT_THROW(Calc->NextStage(), EArgumentOutOfRangeException);
    Calc->EndProcess();
    EXPECT_FALSE(Calc->Active());
    // The repeated 62.5 is not reported again, and EndProcess adds the final 100.
    EXPECT_EQ(Log.Values, (std::vector<float>{12.5f, 25, 62.5f, 100}));
    delete Calc;
}

TEST(ZOLProgressCalculator, ReportsOnlyMovesAboveAHundredthButAlwaysTheEnd)
{
    TProgressLog Log;
    TZOLProgressCalculator* Calc = TZOLProgressCalculator::Create();
    Calc->SetOnProgress(TZOLProgressEvent(&Log, &TProgressLog::Progress));
    Calc->AddStage(1);
    Calc->BeginProcess();
    Calc->SetStageProgress(100);
    // A move of 0.005 is below a hundredth and is not reported. EndProcess reports 100 all the
    // same, even though 100 was already sent.
    Calc->SetStageProgress(99.995f);
    EXPECT_EQ(Log.Values, std::vector<float>{100});
    Calc->EndProcess();
    EXPECT_EQ(Log.Values, (std::vector<float>{100, 100}));
    delete Calc;
}

TEST(ZOLProgressCalculator, RaisesItsMessages)
{
    // Runs a call and returns the class and message of its exception as one string, or an empty
    // string if none came.
    auto Message = [](auto&& Call) -> UnicodeString {
        try {
            Call();
        } catch (const Exception& E) {
            return UnicodeString(E.ClassName()) + u": " + E.Message();
        }
        return u"";
    };
    TZOLProgressCalculator* Calc = TZOLProgressCalculator::Create();
    EXPECT_EQ(Message([&] { Calc->AddStage(0); }), u"EArgumentException: W <= 0");
    EXPECT_EQ(Message([&] { Calc->AddStage(-2); }), u"EArgumentException: W <= 0");
    // A weight can be above zero and still be refused as too small, with the same message.
    EXPECT_EQ(Message([&] { Calc->AddStage(0.00005f); }), u"EArgumentException: W <= 0");
    // The refused weights left no stage behind, so there is nothing to start with.
    EXPECT_EQ(Message([&] { Calc->BeginProcess(); }), u"EArgumentException: Stages were not defined");
    EXPECT_EQ(Message([&] { Calc->SetStageProgress(5); }), u"EInvalidOpException: Process was not started");
    EXPECT_EQ(Message([&] { Calc->NextStage(); }), u"EInvalidOpException: Process was not started");
    EXPECT_EQ(Message([&] { Calc->EndProcess(); }), u"EInvalidOpException: Process was not started");
    Calc->AddStage(2);
    Calc->BeginProcess();
    EXPECT_EQ(Message([&] { Calc->BeginProcess(); }), u"EInvalidOpException: Process is already started");
    EXPECT_EQ(Message([&] { Calc->AddStage(1); }),
              u"EInvalidOpException: Cannot modify stages while process is active");
    // The AddStage refused during the process has not changed the list.
    EXPECT_EQ(Calc->StageCount(), 1);
    delete Calc;
}

} // namespace
