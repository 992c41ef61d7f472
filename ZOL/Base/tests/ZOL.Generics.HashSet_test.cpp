/*
 * Checks a hash set, its string variant and a two-way map built for lookups by key and by value.
 * An identity comparer lets a test choose the slots and so build a cluster that wraps round the
 * end of the table. The set tests look at return values, Count and Capacity together, because
 * growth can happen even when nothing is inserted. The map tests check that its two directions
 * stay in step and that owned objects are freed just once, using a global count of live objects.
 */
#include "ZOL.Generics.HashSet.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Hashes an integer to itself, so that tests choose the home slots: value h lives at (h + 1) AND mask.
class TIdentityComparer final : public TImplements<TInterfacedObject, IEqualityComparer<Integer>>
{
    RTL_CLASS_INLINE(TIdentityComparer, TInterfacedObject)
public:
    using TObject::Equals;
    bool Equals(const Integer& A, const Integer& B) override { return A == B; }
    Integer GetHashCode(const Integer& A) override { return A; }
};

using TIntegerSet = TZOLHashSet<Integer>;

// Asking for 6 gives 8 slots, as the cluster test asserts before it relies on the positions.
std::unique_ptr<TIntegerSet> IdentitySet(Integer ACapacity)
{
    return std::unique_ptr<TIntegerSet>(TIntegerSet::Create(
        TInterfacePtr<IEqualityComparer<Integer>>(TIdentityComparer::Create()), ACapacity));
}

std::vector<Integer> Sorted(std::vector<Integer> AItems)
{
    std::sort(AItems.begin(), AItems.end());
    return AItems;
}

TEST(HashSet, IncludeExcludeAndContains)
{
    const std::unique_ptr<TIntegerSet> Set(TIntegerSet::Create());
    EXPECT_TRUE(Set->Include(5));
    EXPECT_TRUE(Set->Include(-7));
    EXPECT_FALSE(Set->Include(5));
    EXPECT_EQ(Set->Count(), 2);
    EXPECT_TRUE(Set->Contains(-7));
    EXPECT_FALSE(Set->Contains(6));
    EXPECT_TRUE(Set->Exclude(5));
    EXPECT_FALSE(Set->Exclude(5));
    EXPECT_EQ(Set->ToArray(), (std::vector<Integer>{-7}));
}

// Growth is decided before the search, as three items in 4 slots leave no room under the
// three-quarter limit. The repeated Include returns false and keeps Count at 3, yet the table has
// doubled.
TEST(HashSet, IncludeOfAPresentItemStillGrowsAFullTable)
{
    const std::unique_ptr<TIntegerSet> Set(TIntegerSet::Create());
    for (Integer I = 0; I < 3; ++I)
        EXPECT_TRUE(Set->Include(I));
    EXPECT_EQ(Set->Capacity(), 4);
    EXPECT_FALSE(Set->Include(1));
    EXPECT_EQ(Set->Count(), 3);
    EXPECT_EQ(Set->Capacity(), 8);
}

TEST(HashSet, ExcludeFromAWrappedClusterKeepsTheOthersFindable)
{
    // With 8 slots, 6, 14 and 22 all start at slot 7 and wrap to 0 and 1; 7 starts at 0 and is pushed
    // to 2; 0 starts at 1 and is pushed to 3.
    const std::vector<Integer> Items = {6, 14, 22, 7, 0};
    // Each member is excluded in turn from a fresh set, since the repair differs with the
    // position. Excluding 6 empties slot 7, where the searches for 14 and 22 begin, so they would
    // fail at once if the cluster were not closed up; excluding 0, the last member, leaves nothing
    // behind it to move.
    for (const Integer Excluded : Items) {
        SCOPED_TRACE(Excluded);
        const std::unique_ptr<TIntegerSet> Set = IdentitySet(6);
        ASSERT_EQ(Set->Capacity(), 8);
        for (const Integer Item : Items)
            Set->Include(Item);
        EXPECT_TRUE(Set->Exclude(Excluded));
        for (const Integer Item : Items)
            EXPECT_EQ(Set->Contains(Item), Item != Excluded) << Item;
        EXPECT_EQ(Set->Count(), Integer(Items.size()) - 1);
    }
}

TEST(HashSet, ClearReleasesTheSlots)
{
    const std::unique_ptr<TIntegerSet> Set(TIntegerSet::Create(nullptr, 100));
    Set->Include(1);
    Set->Clear();
    EXPECT_EQ(Set->Count(), 0);
    EXPECT_EQ(Set->Capacity(), 0);
    EXPECT_FALSE(Set->Contains(1));
    // The set stays usable after Clear: the next Include allocates the smallest table, 4 slots,
    // and not the earlier size.
    Set->Include(2);
    EXPECT_EQ(Set->Capacity(), 4);
}

TEST(HashSet, CapacityRules)
{
    const std::unique_ptr<TIntegerSet> Set(TIntegerSet::Create());
    Set->SetCapacity(5);
    EXPECT_EQ(Set->Capacity(), 8);
    Set->SetCapacity(1);
    EXPECT_EQ(Set->Capacity(), 4);
    for (Integer I = 0; I < 3; ++I)
        Set->Include(I);
    // A capacity below Count is refused with an exception, and the three items are still there
    // afterwards.
    EXPECT_THROW(Set->SetCapacity(2), EArgumentOutOfRangeException);
    EXPECT_EQ(Sorted(Set->ToArray()), (std::vector<Integer>{0, 1, 2}));
    EXPECT_THROW((void)TIntegerSet::Create(nullptr, -1), EArgumentOutOfRangeException);
}

TEST(HashSet, EnumeratorWalksEveryItem)
{
    const std::unique_ptr<TIntegerSet> Set(TIntegerSet::Create());
    for (Integer I = 10; I < 20; ++I)
        Set->Include(I);
    std::vector<Integer> Seen;
    for (auto Enumerator = Set->GetEnumerator(); Enumerator->MoveNext();)
        Seen.push_back(Enumerator->GetCurrent());
    // The enumerator and ToArray must agree on the order, so they are compared unsorted; the
    // contents are then checked sorted, because the order comes from the hashes.
    EXPECT_EQ(Seen, Set->ToArray());
    EXPECT_EQ(Sorted(Seen), (std::vector<Integer>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(StringSet, CaseModes)
{
    for (const bool IgnoreCase : {true, false}) {
        SCOPED_TRACE(IgnoreCase);
        const std::unique_ptr<TZOLStringSet> Set(TZOLStringSet::Create(IgnoreCase, 0));
        EXPECT_TRUE(Set->Include(u"ABC"));
        EXPECT_EQ(Set->Include(u"abc"), !IgnoreCase);
        EXPECT_EQ(Set->Count(), IgnoreCase ? 1 : 2);
        const Char Buffer[] = u"abcdef";
        // The first three characters spell "abc", which is present in both modes: it equals "ABC"
        // when case is ignored and was added by itself when it is not. Four characters give a new
        // item, which shows that the length argument bounds the text and not the terminator.
        EXPECT_FALSE(Set->Include(Buffer, 3));
        EXPECT_TRUE(Set->Include(Buffer, 4));
        EXPECT_TRUE(Set->Contains(u"abcd"));
    }
}

TEST(StringsMap, FindsBothWays)
{
    const std::unique_ptr<TZOLStringsMap> Map(TZOLStringsMap::Create());
    Map->Add(u"a", u"1");
    UnicodeString Text = u"stale";
    EXPECT_TRUE(Map->TryGetKey(u"1", Text));
    EXPECT_EQ(Text, u"a");
    EXPECT_TRUE(Map->TryGetValue(u"a", Text));
    EXPECT_EQ(Text, u"1");
    // A failed lookup empties the output, so the "1" from the lookup before does not linger.
    EXPECT_FALSE(Map->TryGetValue(u"b", Text));
    EXPECT_EQ(Text, u"");
    Map->Clear();
    EXPECT_FALSE(Map->TryGetKey(u"1", Text));
}

TEST(StringsMap, RefusedAddLeavesTheMapUnchanged)
{
    const std::unique_ptr<TZOLStringsMap> Map(TZOLStringsMap::Create());
    Map->Add(u"a", u"1");
    // The first pair has a new key with a used value, the second a used key with a new value.
    // Either half can cause the refusal, and the other half must not stay behind, which the
    // lookups of "b" and "2" check.
    for (const auto& [Key, Value] : {std::pair{u"b", u"1"}, std::pair{u"a", u"2"}}) {
        try {
            Map->Add(Key, Value);
            ADD_FAILURE() << "no exception";
        } catch (const EListError& E) {
            EXPECT_EQ(E.Message(), u"Duplicates not allowed");
        }
    }
    UnicodeString Text;
    EXPECT_FALSE(Map->TryGetValue(u"b", Text));
    EXPECT_FALSE(Map->TryGetKey(u"2", Text));
    EXPECT_TRUE(Map->TryGetKey(u"1", Text));
    EXPECT_EQ(Text, u"a");
}

// The counter is shared by the whole test program, so a test that uses it has to bring it back to
// 0.
Integer& LiveObjects()
{
    static Integer Count = 0;
    return Count;
}

class TCountedObject : public TObject
{
    RTL_CLASS_INLINE(TCountedObject, TObject)
public:
    TCountedObject() { ++LiveObjects(); }
    ~TCountedObject() override { --LiveObjects(); }
};

// The map can reach an object from both directions but may delete it only once. Clear frees the
// first two objects, and the third is left for the destructor at the end of the inner block.
TEST(Map, OwnsTheValuesOfTheKeyToValueSide)
{
    using TObjectMap = TZOLMap<Integer, TCountedObject*>;
    {
        const std::unique_ptr<TObjectMap> Map(
            TObjectMap::Create(nullptr, nullptr, TDictionaryOwnerships{TDictionaryOwnership::doOwnsValues}));
        Map->Add(1, TCountedObject::Create());
        Map->Add(2, TCountedObject::Create());
        EXPECT_EQ(LiveObjects(), 2);
        Map->Clear();
        EXPECT_EQ(LiveObjects(), 0);
        Map->Add(3, TCountedObject::Create());
    }
    EXPECT_EQ(LiveObjects(), 0);
}

} // namespace
