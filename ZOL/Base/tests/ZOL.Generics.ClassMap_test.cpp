/*
 * Checks a map keyed by class in which a lookup falls back from a class to its nearest registered
 * ancestor. Three classes in one line of descent probe it, by class and by object. Answers depend
 * on what has been added so far.
 */
#include "ZOL.Generics.ClassMap.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

namespace {

class TBase : public TObject
{
    RTL_CLASS_INLINE(TBase, TObject)
};

class TDerived : public TBase
{
    RTL_CLASS_INLINE(TDerived, TBase)
};

class TGrandChild : public TDerived
{
    RTL_CLASS_INLINE(TGrandChild, TDerived)
};

TEST(ZOLClassMap, AnswersForDescendantsWithTheNearestRegistration)
{
    TZOLClassMap<int> Map;
    int Value = -1;
    Map.Add(TBase::StaticClass(), 1);
    EXPECT_TRUE(Map.TryGetValue(TDerived::StaticClass(), Value));
    EXPECT_EQ(Value, 1);
    Map.Add(TDerived::StaticClass(), 2);
    EXPECT_TRUE(Map.TryGetValue(TDerived::StaticClass(), Value));
    EXPECT_EQ(Value, 2);
    TGrandChild Child;
    EXPECT_TRUE(Map.TryGetValue(&Child, Value));
    EXPECT_EQ(Value, 2);
    EXPECT_TRUE(Map.TryGetValue(TBase::StaticClass(), Value));
    EXPECT_EQ(Value, 1);

    // A miss also resets the output, here from 1 to 0. Adding a class twice throws instead of
    // replacing its value.
    EXPECT_FALSE(Map.TryGetValue(TZOLUnknownObject::StaticClass(), Value));
    EXPECT_EQ(Value, 0);
    EXPECT_THROW(Map.Add(TBase::StaticClass(), 3), EListError);
}

TEST(ZOLClassMap, ANilObjectFindsOnlyTheValueForNoClass)
{
    TZOLClassMap<UnicodeString> Map;
    UnicodeString Value;
    Map.Add(TObject::StaticClass(), u"object");
    // A null object does not fall back to TObject, although every real object would.
    EXPECT_FALSE(Map.TryGetValue(static_cast<const TObject*>(nullptr), Value));
    Map.Add(nullptr, u"none");
    EXPECT_TRUE(Map.TryGetValue(static_cast<const TObject*>(nullptr), Value));
    EXPECT_EQ(Value, u"none");
    TDerived Obj;
    EXPECT_TRUE(Map.TryGetValue(&Obj, Value));
    EXPECT_EQ(Value, u"object");
}

} // namespace
