/*
 * Checks an open-addressing hash dictionary through its public calls: growth, error texts,
 * removal, notifications, ownership and enumeration. Comparers written for the tests choose the
 * hash codes, so the slot a key lands in can be worked out by hand and read back through
 * enumeration, which walks the slots in ascending order. Freed objects and change events append to
 * logs of strings that the tests compare with expected sequences. Those logs are held by reference
 * or through event pointers, so each is declared before the dictionary that reports to it.
 */
#include "ZOL.Generics.Dictionary.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

using TAction = TCollectionNotification;

// Hash codes chosen by the test: a key's raw hash is Key / 1000 (or a fixed value for the listed keys).
class TProbeComparer final : public TImplements<TInterfacedObject, IEqualityComparer<int>>
{
    RTL_CLASS_INLINE(TProbeComparer, TInterfacedObject)
public:
    using TObject::Equals;
    bool Equals(const int& Left, const int& Right) override { return Left == Right; }
    Integer GetHashCode(const int& Value) override
    {
        // The extreme codes: -1 has all bits set, and 0x7FFFFFFF is the largest positive Integer,
        // to which one cannot be added without overflow.
        if (Value == 1) return -1;
        if (Value == 2) return 0x7FFFFFFF;
        // In the eight-slot tables below the home slot is (raw hash + 1) AND 7: 4000 has raw hash
        // 4 and starts at slot 5, 6000 starts at slot 7, and 7000 wraps to slot 0.
        return Value / 1000;
    }
};

TInterfacePtr<IEqualityComparer<int>> ProbeComparer()
{
    return TInterfacePtr<IEqualityComparer<int>>(TProbeComparer::Create());
}

// Enumeration skips empty slots, so the result shows the order of the used slots but not the gaps
// between them.
std::vector<int> KeysInSlotOrder(const TZOLDictionary<int, int>& ADictionary)
{
    std::vector<int> Result;
    for (const auto& Item : ADictionary)
        Result.push_back(Item.Key);
    return Result;
}

// Appends its name to the log when destroyed, so the log tells which objects were freed and in
// which order. The log must outlive every instance.
class TTracked : public TObject
{
    RTL_CLASS_INLINE(TTracked, TObject)
public:
    TTracked(UnicodeString AName, std::vector<UnicodeString>& ALog) : Name(std::move(AName)), FLog(ALog) {}
    ~TTracked() override { FLog.push_back(Name); }
    UnicodeString Name;

private:
    std::vector<UnicodeString>& FLog;
};

// Treats different objects with equal names as one key. Equals and GetHashCode must go by the same
// name, or a lookup would start at the wrong slot. The cast in Name is unchecked, so every key has
// to be a TTracked.
class TByName final : public TImplements<TInterfacedObject, IEqualityComparer<TObject*>>
{
    RTL_CLASS_INLINE(TByName, TInterfacedObject)
public:
    using TObject::Equals;
    bool Equals(TObject* const& Left, TObject* const& Right) override { return Name(Left) == Name(Right); }
    Integer GetHashCode(TObject* const& Value) override { return ZOLDetail::DefaultHash(Name(Value)); }

private:
    static const UnicodeString& Name(TObject* Obj) { return static_cast<TTracked*>(Obj)->Name; }
};

// Records key and value notifications as text.
class TNotifyLog : public TObject
{
    RTL_CLASS_INLINE(TNotifyLog, TObject)
public:
    std::vector<UnicodeString> Lines;
    void Watch(TZOLStringIndexes& ADictionary)
    {
        ADictionary.SetOnKeyNotify(TCollectionNotifyEvent<UnicodeString>(this, &TNotifyLog::Key));
        ADictionary.SetOnValueNotify(TCollectionNotifyEvent<Integer>(this, &TNotifyLog::Value));
    }
    void Key(TObject*, const UnicodeString& AKey, TAction Action) { Lines.push_back(AKey + Suffix(Action)); }
    void Value(TObject*, const Integer& AValue, TAction Action)
    {
        // Builds a single character, '0' + 3 giving "3", so only the values 0 to 9 read as digits.
        Lines.push_back(UnicodeString(1, Char(u'0' + AValue)) + Suffix(Action));
    }

private:
    static UnicodeString Suffix(TAction Action)
    {
        return Action == TAction::cnAdded ? u"+" : Action == TAction::cnRemoved ? u"-" : u"^";
    }
};

// Turns the outcome of a call into text, so that one comparison covers both the exception class
// and its message. Anything thrown that is not an Exception passes through to the caller.
template <class F> UnicodeString MessageOf(F&& ACall)
{
    try {
        ACall();
    } catch (const Exception& E) {
        return UnicodeString(E.ClassName()) + u": " + E.Message();
    }
    return u"(no error)";
}

// The insertion that finds Count at the threshold, three quarters of the slots, doubles the table
// first: with 4 slots the threshold is 3, so the fourth Add gives 8; with 8 it is 6, so the
// seventh gives 16.
TEST(ZOLDictionary, GrowsByDoublingAtThreeQuartersFill)
{
    TZOLDictionary<int, int> Dictionary;
    EXPECT_EQ(Dictionary.Capacity(), 0);
    std::vector<Integer> Capacities;
    for (int I = 0; I < 7; ++I) {
        Dictionary.Add(I, I);
        Capacities.push_back(Dictionary.Capacity());
    }
    EXPECT_EQ(Capacities, (std::vector<Integer>{4, 4, 4, 8, 8, 8, 16}));

    struct TCase
    {
        Integer Asked, Slots, Threshold;
    };
    // A requested capacity is rounded up to a power of two and to at least 4, while zero stays
    // zero.
    for (const TCase& Case :
         {TCase{10, 16, 12}, TCase{4, 4, 3}, TCase{0, 0, 0}, TCase{1, 4, 3}, TCase{17, 32, 24}}) {
        TZOLDictionary<int, int> Sized(Case.Asked);
        EXPECT_EQ(Sized.Capacity(), Case.Slots) << Case.Asked;
        EXPECT_EQ(Sized.GrowThreshold(), Case.Threshold) << Case.Asked;
    }
}

// Three entries reach the threshold of 4 slots. Room is made before the key is looked up, so the
// TryAdd that finds key 1 has already doubled the table, although it inserts nothing and leaves
// the value at 1.
TEST(ZOLDictionary, TryAddOfAPresentKeyStillGrowsTheFullTable)
{
    TZOLDictionary<int, int> Dictionary(4);
    for (int I = 0; I < 3; ++I)
        Dictionary.Add(I, I);
    EXPECT_FALSE(Dictionary.TryAdd(1, 9));
    EXPECT_EQ(Dictionary.Capacity(), 8);
    EXPECT_EQ(Dictionary.Items(1), 1);
    EXPECT_TRUE(Dictionary.TryAdd(3, 3));
    EXPECT_EQ(Dictionary.Count(), 4);
}

TEST(ZOLDictionary, ReportsItsErrors)
{
    TZOLDictionary<int, int> Dictionary;
    Dictionary.Add(1, 10);
    // Starts at -1 so that the failed lookup can be seen to reset it to 0.
    int Value = -1;
    EXPECT_EQ(MessageOf([&] { Dictionary.Add(1, 11); }), u"EListError: Duplicates not allowed");
    EXPECT_EQ(Dictionary.Items(1), 10);
    EXPECT_EQ(MessageOf([&] { (void)Dictionary.Items(2); }), u"EListError: Item not found");
    EXPECT_FALSE(Dictionary.TryGetValue(2, Value));
    EXPECT_EQ(Value, 0);
    EXPECT_EQ(MessageOf([&] { Dictionary.SetCapacity(0); }),
              u"EArgumentOutOfRangeException: Argument out of range");
    EXPECT_EQ(MessageOf([] { TZOLDictionary<int, int> Negative(-1); }),
              u"EArgumentOutOfRangeException: Argument out of range");
    // Ownership needs object pointers, so the constructor refuses to own int keys here and int
    // values in the next check.
    EXPECT_EQ(MessageOf([] { TZOLDictionary<int, TObject*> Owning({TDictionaryOwnership::doOwnsKeys}); }),
              u"EInvalidCast: Invalid class typecast");
    EXPECT_EQ(MessageOf([] { TZOLDictionary<TObject*, int> Owning({TDictionaryOwnership::doOwnsValues}); }),
              u"EInvalidCast: Invalid class typecast");
    EXPECT_EQ(MessageOf([] {
                  TZOLObjectDictionary Owning(
                      {TDictionaryOwnership::doOwnsKeys, TDictionaryOwnership::doOwnsValues});
              }),
              u"(no error)");
}

// A lookup probes from the home slot until it meets an empty one, so a removal that just emptied
// its slot would cut off the keys pushed past it. Later members of the cluster move back instead,
// as the slot order after each Remove shows.
TEST(ZOLDictionary, RemovalKeepsEveryClusterMemberFindable)
{
    // Home slots 5, 5, 6, 5 in eight slots: the fourth key wraps to slot 0.
    TZOLDictionary<int, int> Dictionary(8, ProbeComparer());
    for (int Key : {4000, 4001, 5000, 4002})
        Dictionary.Add(Key, Key + 1);
    // 4000 takes slot 5, 4001 is pushed to 6, 5000 from its home 6 to 7, and 4002 passes 5, 6 and
    // 7 to reach 0, so it is enumerated first.
    EXPECT_EQ(KeysInSlotOrder(Dictionary), (std::vector<int>{4002, 4000, 4001, 5000}));
    Dictionary.Remove(4000);
    // 4001 has moved back to slot 5, 5000 to its home 6, and 4002 across the end of the table to
    // 7.
    EXPECT_EQ(KeysInSlotOrder(Dictionary), (std::vector<int>{4001, 5000, 4002}));
    for (int Key : {4001, 5000, 4002})
        EXPECT_EQ(Dictionary.Items(Key), Key + 1);
    EXPECT_FALSE(Dictionary.ContainsKey(4000));

    // A cluster that starts in the last slot and wraps, with a key whose home is slot 0 inside it.
    TZOLDictionary<int, int> Wrapping(8, ProbeComparer());
    for (int Key : {6000, 6001, 7000, 6002, 3000})
        Wrapping.Add(Key, Key + 1);
    EXPECT_EQ(KeysInSlotOrder(Wrapping), (std::vector<int>{6001, 7000, 6002, 3000, 6000}));
    Wrapping.Remove(6000);
    // 3000 sits at its home slot and stays there.
    EXPECT_EQ(KeysInSlotOrder(Wrapping), (std::vector<int>{7000, 6002, 3000, 6001}));
    for (int Key : {6001, 7000, 6002, 3000})
        EXPECT_EQ(Wrapping.Items(Key), Key + 1);
    EXPECT_EQ(Wrapping.Count(), 4);
}

// Keys 1 and 2 carry the raw codes -1 and 0x7FFFFFFF. Both must be found again and enumerated, so
// whatever a slot stores for them may not coincide with the mark of an empty slot.
TEST(ZOLDictionary, StoredHashCodesNeverMarkASlotEmpty)
{
    TZOLDictionary<int, int> Dictionary(0, ProbeComparer());
    Dictionary.Add(1, 10);
    Dictionary.Add(2, 20);
    EXPECT_EQ(Dictionary.Items(1), 10);
    EXPECT_EQ(Dictionary.Items(2), 20);
    EXPECT_EQ(Dictionary.ToArray().size(), 2u);
}

// A probe for an absent key ends at an empty slot, so in a completely full table it would have
// nowhere to stop.
TEST(ZOLDictionary, ShrinkingToCountKeepsAFreeSlotForFailedLookups)
{
    TZOLDictionary<int, int> Dictionary;
    for (int I = 0; I < 8; ++I)
        Dictionary.Add(I, I);
    // Eight entries exceed the threshold of 6 that 8 slots would have, so the table stays at 16.
    Dictionary.SetCapacity(8);
    EXPECT_EQ(Dictionary.Capacity(), 16);
    EXPECT_FALSE(Dictionary.ContainsKey(99));
    Dictionary.Clear(true);
    for (int I = 0; I < 3; ++I)
        Dictionary.Add(I, I);
    // Three entries just meet the threshold of 4 slots, so the request is rounded up to 4 and one
    // slot stays free.
    Dictionary.SetCapacity(3);
    EXPECT_EQ(Dictionary.Capacity(), 4);
    EXPECT_FALSE(Dictionary.ContainsKey(99));
    Dictionary.Remove(99);
    Dictionary.Remove(0);
    EXPECT_EQ(Dictionary.Count(), 2);
}

// A key's event comes before its value's. Replacing a value reports the old one removed and the
// new one added without mentioning the key, and a failed extraction or removal reports nothing.
TEST(ZOLDictionary, NotifiesKeysAndValuesThroughTheThreeInsertModes)
{
    TNotifyLog Log;
    TZOLStringIndexes Dictionary;
    Log.Watch(Dictionary);
    Dictionary.Add(u"a", 1);
    EXPECT_TRUE(Dictionary.TryAdd(u"b", 2));
    Dictionary.AddOrSetValue(u"a", 3);
    Dictionary.AddOrSetValue(u"c", 4);
    Integer Value = 0;
    EXPECT_TRUE(Dictionary.TryExtract(u"b", Value));
    EXPECT_EQ(Value, 2);
    EXPECT_FALSE(Dictionary.TryExtract(u"b", Value));
    EXPECT_EQ(Value, 0);
    Dictionary.Remove(u"c");
    Dictionary.Remove(u"z");
    EXPECT_EQ(Log.Lines, (std::vector<UnicodeString>{u"a+", u"1+", u"b+", u"2+", u"1-", u"3+", u"c+", u"4+",
                                                     u"b^", u"2^", u"c-", u"4-"}));
    Log.Lines.clear();
    Dictionary.AddOrSetValue(u"d", 3);
    Log.Lines.clear();
    Dictionary.RemoveValue(3);
    EXPECT_EQ(Dictionary.Count(), 0);
    // Both a and d held 3, so two entries went, with a key line and a value line each. Their order
    // depends on the string hashes, so only the number of lines is checked.
    ASSERT_EQ(Log.Lines.size(), 4u);
    Dictionary.Add(u"e", 5);
    Log.Lines.clear();
    Dictionary.Clear();
    EXPECT_EQ(Log.Lines, (std::vector<UnicodeString>{u"e-", u"5-"}));
    EXPECT_EQ(Dictionary.Capacity(), 0);
}

TEST(ZOLDictionary, OwnsKeysAndValues)
{
    std::vector<UnicodeString> Freed;
    auto* Dictionary = TZOLObjectDictionary::Create(
        TDictionaryOwnerships{TDictionaryOwnership::doOwnsKeys, TDictionaryOwnership::doOwnsValues});
    auto* Key = TTracked::Create(u"key", Freed);
    auto* Old = TTracked::Create(u"old", Freed);
    Dictionary->Add(Key, Old);
    // The key object is already stored and stays; only the replaced value is freed.
    Dictionary->AddOrSetValue(Key, TTracked::Create(u"new", Freed));
    EXPECT_EQ(Freed, std::vector<UnicodeString>{u"old"});
    // Writing the value object the key already holds keeps it alive.
    TObject* Current = Dictionary->Items(Key);
    Dictionary->AddOrSetValue(Key, Current);
    EXPECT_EQ(Freed, std::vector<UnicodeString>{u"old"});

    TObject* Extracted = nullptr;
    // Extraction hands both objects back to the caller, so nothing is freed until the two deletes
    // below, which log "new" and then "key".
    ASSERT_TRUE(Dictionary->TryExtract(Key, Extracted));
    EXPECT_EQ(Extracted, Current);
    EXPECT_EQ(Freed, std::vector<UnicodeString>{u"old"});
    delete Extracted;
    delete Key;

    Dictionary->Add(TTracked::Create(u"k1", Freed), TTracked::Create(u"v1", Freed));
    auto* K2 = TTracked::Create(u"k2", Freed);
    Dictionary->Add(K2, TTracked::Create(u"v2", Freed));
    Dictionary->Remove(K2);
    EXPECT_EQ(Freed, (std::vector<UnicodeString>{u"old", u"new", u"key", u"k2", u"v2"}));
    delete Dictionary;
    EXPECT_EQ(Freed, (std::vector<UnicodeString>{u"old", u"new", u"key", u"k2", u"v2", u"k1", u"v1"}));
}

TEST(ZOLDictionary, RemovingOwnedKeysFreesTheStoredKeyNotTheOneSearchedWith)
{
    std::vector<UnicodeString> Freed;
    TZOLDictionary<TObject*, int> Dictionary({TDictionaryOwnership::doOwnsKeys}, 0,
                                             TInterfacePtr<IEqualityComparer<TObject*>>(TByName::Create()));
    Dictionary.Add(TTracked::Create(u"stored", Freed), 1);
    // Equal by name to the stored key but living on the stack, so the dictionary must not delete
    // it. It logs its own name only at the end of the scope, which is why a single line is
    // expected below.
    TTracked Probe(u"stored", Freed);
    ASSERT_TRUE(Dictionary.ContainsKey(&Probe));
    Dictionary.Remove(&Probe);
    EXPECT_EQ(Freed, std::vector<UnicodeString>{u"stored"});
    EXPECT_EQ(Dictionary.Count(), 0);
}

TEST(ZOLDictionary, ClearKeepingCapacityDoesNotReallocate)
{
    TZOLDictionary<int, int> Dictionary;
    // The thirteenth Add takes the table from 16 to 32 slots, whose threshold of 24 has room for
    // all twenty entries.
    for (int I = 0; I < 20; ++I)
        Dictionary.Add(I, I);
    Dictionary.Clear(true);
    EXPECT_EQ(Dictionary.Count(), 0);
    EXPECT_EQ(Dictionary.Capacity(), 32);
    for (int I = 0; I < 20; ++I)
        Dictionary.Add(I, -I);
    EXPECT_EQ(Dictionary.Capacity(), 32);
    EXPECT_EQ(Dictionary.Items(19), -19);
}

TEST(ZOLDictionary, EnumeratesEveryPairInSlotOrder)
{
    TZOLStringsDictionary Dictionary;
    for (const char16_t* Key : {u"one", u"two", u"three", u"four", u"five"})
        Dictionary.Add(Key, UnicodeString(Key) + u"!");
    std::vector<UnicodeString> Pairs, Keys, Values, Walked;
    for (auto E = Dictionary.GetEnumerator(); E->MoveNext();)
        Pairs.push_back(E->GetCurrent().Key + u"=" + E->GetCurrent().Value);
    for (auto E = Dictionary.Keys()->GetEnumerator(); E->MoveNext();)
        Keys.push_back(E->GetCurrent());
    for (auto E = Dictionary.Values()->GetEnumerator(); E->MoveNext();)
        Values.push_back(E->GetCurrent());
    Dictionary.Enum([&](const UnicodeString& K, const UnicodeString& V) { Walked.push_back(K + u"=" + V); });
    EXPECT_EQ(Pairs, Walked);
    ASSERT_EQ(Keys.size(), 5u);
    for (size_t I = 0; I < Keys.size(); ++I) {
        EXPECT_EQ(Pairs[I], Keys[I] + u"=" + Values[I]);
        EXPECT_EQ(Values[I], Keys[I] + u"!");
    }
    const auto Array = Dictionary.ToArray();
    ASSERT_EQ(Array.size(), 5u);
    EXPECT_EQ(Array[0].Key + u"=" + Array[0].Value, Pairs[0]);
    // A finished enumerator stays finished.
    TZOLDictionary<int, int> Empty;
    auto Enumerator = Empty.GetEnumerator();
    EXPECT_FALSE(Enumerator->MoveNext());
    EXPECT_FALSE(Enumerator->MoveNext());
}

TEST(ZOLDictionary, NamedInstancesAreRegisteredClasses)
{
    for (const char16_t* Name : {u"TZOLObjectDictionary", u"TZOLStringsDictionary", u"TZOLStringIndexes"})
        ASSERT_NE(GetClass(Name), nullptr);
    TZOLStringIndexes* Indexes = TZOLStringIndexes::Create(8);
    EXPECT_EQ(Indexes->ClassName(), u"TZOLStringIndexes");
    EXPECT_EQ(Indexes->Capacity(), 8);
    delete Indexes;
}

TEST(ZOLDictionary, MatchesAStandardMapThroughRandomChanges)
{
    // Few distinct hash codes make long clusters, so that removals shift a lot.
    TZOLDictionary<int, int> Dictionary(0, ProbeComparer());
    std::unordered_map<int, int> Expected;
    // The fixed seed makes the generator repeat its sequence. Keys 3000 to 9000 share just seven
    // raw hash codes, 3 to 9.
    std::mt19937 Random(42);
    std::uniform_int_distribution<int> KeyOf(3000, 9000), Op(0, 9);
    for (int Step = 0; Step < 8000; ++Step) {
        const int Key = KeyOf(Random);
        if (Op(Random) < 6) {
            Dictionary.AddOrSetValue(Key, Step);
            Expected[Key] = Step;
        } else {
            Dictionary.Remove(Key);
            Expected.erase(Key);
        }
    }
    ASSERT_EQ(Dictionary.Count(), Integer(Expected.size()));
    for (const auto& [Key, Value] : Expected)
        ASSERT_EQ(Dictionary.Items(Key), Value);
    // The loop above finds entries that are missing or wrong; this one finds entries the map does
    // not have, for which at throws.
    for (const auto& Item : Dictionary)
        ASSERT_EQ(Expected.at(Item.Key), Item.Value);
    EXPECT_LE(Dictionary.Count(), Dictionary.GrowThreshold());
}

} // namespace
