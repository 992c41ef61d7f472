/*
 * Checks the default comparers for ordering, equality and hashing, and that they answer interface
 * queries and carry enum type information.
 */
#include "RTL.Generics.h"
#include "RTL.TypInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(Generics, DefaultComparersOrderAndMatch)
{
    const auto& Ints = TComparer<int>::Default();
    EXPECT_LT(Ints->Compare(1, 2), 0);
    EXPECT_GT(Ints->Compare(3, 2), 0);
    EXPECT_EQ(Ints->Compare(2, 2), 0);
    // Default hands out one shared instance, so two calls compare equal as pointers.
    EXPECT_EQ(Ints, TComparer<int>::Default());
    EXPECT_LT(TComparer<UnicodeString>::Default()->Compare(u"B", u"a"), 0); // by code unit

    const auto& Strings = TEqualityComparer<UnicodeString>::Default();
    EXPECT_TRUE(Strings->Equals(u"x", u"x"));
    EXPECT_FALSE(Strings->Equals(u"x", u"X"));
    // The second string is joined at run time, so equal hashes show that the content counts, not
    // the buffer.
    EXPECT_EQ(Strings->GetHashCode(u"abc"), Strings->GetHashCode(UnicodeString(u"ab") + u"c"));
    const auto& Guids = TEqualityComparer<TGUID, TGUIDHash>::Default();
    EXPECT_TRUE(Guids->Equals(IInterface::IID, IInterface::IID));

    TInterfacePtr<IInterface> Unknown;
    EXPECT_TRUE(Supports(Ints, Unknown));
    EXPECT_TRUE(Supports(Ints.get(), IComparer<int>::IID));
    EXPECT_EQ(GetEnumName(TypeInfo<TDirection>(), 1), u"FromEnd");
    const TPair<int, UnicodeString> Pair{1, u"one"};
    EXPECT_EQ(Pair.Value, u"one");
}

} // namespace
