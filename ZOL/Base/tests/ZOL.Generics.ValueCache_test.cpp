/*
 * Checks a cache of fixed capacity that drops entries in the order they were added, regardless of
 * lookups. Each Add uses up one place, even for a key that is already present, so a key can occupy
 * several places while it has just one current value. Values that leave are reported to an event
 * or, when the cache owns them, freed; logs and counters in the tests show that this happens once
 * per value.
 */
#include "ZOL.Generics.ValueCache.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using TCache = TZOLValueCacheManager<int, UnicodeString>;

class TReleaseLog : public TObject
{
    RTL_CLASS_INLINE(TReleaseLog, TObject)
public:
    std::vector<UnicodeString> Released;
    void Remove(TObject* Sender, const UnicodeString& Value)
    {
        EXPECT_NE(Sender, nullptr);
        Released.push_back(Value);
    }
    // Works for any cache type whose remove event passes a UnicodeString, since Remove takes its
    // value in that form.
    template <class C> void Watch(C& ACache)
    {
        ACache.SetOnRemove(typename C::TRemoveEvent(this, &TReleaseLog::Remove));
    }
};

class TTracked : public TObject
{
    RTL_CLASS_INLINE(TTracked, TObject)
public:
    explicit TTracked(int& AFreed) : FFreed(AFreed) {}
    ~TTracked() override { ++FFreed; }

private:
    int& FFreed;
};

TEST(ZOLValueCacheManager, KeepsAtLeastFourAndReleasesTheOldestAddition)
{
    TReleaseLog Log;
    auto* Cache = TCache::Create(2);
    Log.Watch(*Cache);
    EXPECT_EQ(Cache->Capacity(), 4);
    for (int I = 1; I <= 4; ++I)
        Cache->Add(I, UnicodeString(1, Char(u'a' + I - 1)));
    UnicodeString Value;
    // A lookup does not refresh the entry.
    EXPECT_TRUE(Cache->TryGetValue(1, Value));
    EXPECT_EQ(Value, u"a");
    // The fifth entry exceeds the capacity of 4 and pushes out key 1, although it was looked up a
    // moment ago.
    Cache->Add(5, u"e");
    EXPECT_EQ(Log.Released, std::vector<UnicodeString>{u"a"});
    EXPECT_FALSE(Cache->TryGetValue(1, Value));
    EXPECT_EQ(Value, u"");
    EXPECT_TRUE(Cache->TryGetValue(2, Value));
    // Destroying the cache releases what is left.
    delete Cache;
    // Sorted because the test does not depend on the order in which the destructor releases the
    // remaining values.
    std::sort(Log.Released.begin(), Log.Released.end());
    EXPECT_EQ(Log.Released, (std::vector<UnicodeString>{u"a", u"b", u"c", u"d", u"e"}));
    EXPECT_EQ(TCache(7).Capacity(), 7);
}

// The four places hold keys 1, 2, 1, 3 after the first additions, and replacing "a" by "A"
// releases "a" at once. Adding 4 takes the first place and drops key 1 with "A", adding 5 drops
// key 2 with "b", and adding 6 takes the second place of key 1, which is already gone.
TEST(ZOLValueCacheManager, AKeyAddedTwiceLeavesWithItsOlderEntry)
{
    TReleaseLog Log;
    TCache Cache(4);
    Log.Watch(Cache);
    Cache.Add(1, u"a");
    Cache.Add(2, u"b");
    Cache.Add(1, u"A");
    EXPECT_EQ(Log.Released, std::vector<UnicodeString>{u"a"});
    Cache.Add(3, u"c");
    // Overwriting the older entry of key 1 takes the key and its current value out.
    Cache.Add(4, u"d");
    EXPECT_EQ(Log.Released, (std::vector<UnicodeString>{u"a", u"A"}));
    UnicodeString Value;
    EXPECT_FALSE(Cache.TryGetValue(1, Value));
    // Overwriting the newer entry later releases nothing more.
    Cache.Add(5, u"e");
    Cache.Add(6, u"f");
    EXPECT_EQ(Log.Released, (std::vector<UnicodeString>{u"a", u"A", u"b"}));
    Cache.SetOnRemove(nullptr);
}

TEST(ZOLValueCacheManager, FreesOwnedValuesUnlessACallbackTakesThem)
{
    int Freed = 0;
    using TObjectCache = TZOLValueCacheManager<UnicodeString, TObject*>;
    {
        TObjectCache Cache(4, nullptr, true);
        auto* Kept = TTracked::Create(Freed);
        Cache.Add(u"x", Kept);
        // Adding the value the key already holds keeps it alive.
        Cache.Add(u"x", Kept);
        EXPECT_EQ(Freed, 0);
        Cache.Add(u"x", TTracked::Create(Freed));
        EXPECT_EQ(Freed, 1);
        Cache.Add(u"a", TTracked::Create(Freed));
        EXPECT_EQ(Freed, 1);
        // The oldest entry of "x" goes with its current value; its newer entries release nothing more.
        Cache.Add(u"b", TTracked::Create(Freed));
        EXPECT_EQ(Freed, 2);
        Cache.Add(u"c", TTracked::Create(Freed));
        Cache.Add(u"d", TTracked::Create(Freed));
        EXPECT_EQ(Freed, 2);
    }
    // The four values under a, b, c and d were still cached and go with the cache: 2 + 4 = 6.
    EXPECT_EQ(Freed, 6);

    std::vector<TObject*> Handed;
    struct TTaker : TObject
    {
        std::vector<TObject*>* Into;
        void Remove(TObject*, TObject* const& Value) { Into->push_back(Value); }
    };
    TTaker Taker;
    Taker.Into = &Handed;
    auto* Cache = TObjectCache::Create(4, nullptr, true);
    Cache->SetOnRemove(TObjectCache::TRemoveEvent(&Taker, &TTaker::Remove));
    auto* Value = TTracked::Create(Freed);
    Cache->Add(u"k", Value);
    // With an event set, the value is handed to the callback instead of being freed, so the count
    // stays at 6 and the test deletes the object itself.
    delete Cache;
    EXPECT_EQ(Handed, std::vector<TObject*>{Value});
    EXPECT_EQ(Freed, 6);
    delete Value;
}

TEST(ZOLValueCacheManager, RefusesOwnershipOfPlainValuesAndNegativeCapacities)
{
    EXPECT_THROW(TCache(4, nullptr, true), EInvalidCast);
    EXPECT_THROW(TCache(-1), EArgumentOutOfRangeException);
}

} // namespace
