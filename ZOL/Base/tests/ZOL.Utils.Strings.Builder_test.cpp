/*
 * Checks the pool of string builders and the builder's growth, appending, inserting and range
 * errors. The pool outlives a single test, so the pool tests first push out whatever it holds with
 * FillPool() and then look at what Get() hands out. Builders are recognised by address alone. The
 * other tests make their builders directly and do not depend on the pool.
 */
#include "ZOL.Utils.Strings.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace {

// Fills the pool with four builders of our own and returns them, newest last.
std::array<TZOLStringBuilder*, 4> FillPool()
{
    // All four are created before the first is released, so they are four different objects. After
    // this the pointers serve only for comparison: the pool may free a builder that is pushed out.
    std::array<TZOLStringBuilder*, 4> Builders{};
    for (auto& B : Builders)
        B = TZOLStringBuilder::Create(8);
    for (auto* B : Builders)
        TZOLStringBuilder::Release(B);
    return Builders;
}

std::set<TZOLStringBuilder*> TakeFour()
{
    std::set<TZOLStringBuilder*> Taken;
    // Holding all four until the return keeps Get() from handing out the same builder twice.
    std::array<TZOLStringBuilder::TPooled, 4> Held;
    for (auto& H : Held) {
        H = TZOLStringBuilder::Get(8);
        Taken.insert(H.get());
    }
    return Taken;
}

TEST(StringBuilderPool, KeepsFourAndHandsEachOutOnce)
{
    auto Pooled = FillPool();
    std::set<TZOLStringBuilder*> Expected(Pooled.begin(), Pooled.end());
    std::array<TZOLStringBuilder::TPooled, 5> Held;
    std::set<TZOLStringBuilder*> Taken;
    for (auto& H : Held) {
        H = TZOLStringBuilder::Get(8);
        Taken.insert(H.get());
    }
    // Five different addresses, and the four known ones are among them, so the pool was emptied
    // before a new builder was made.
    EXPECT_EQ(Taken.size(), 5u);
    EXPECT_TRUE(std::includes(Taken.begin(), Taken.end(), Expected.begin(), Expected.end()));
    EXPECT_EQ(Taken.count(Held[4].get()), 1u);
    EXPECT_EQ(Expected.count(Held[4].get()), 0u); // the fifth is new
}

TEST(StringBuilderPool, TheNewestReturnPushesTheOldestOut)
{
    auto Pooled = FillPool();
    auto* Newest = TZOLStringBuilder::Create(8);
    // The fifth release into a pool of four. Pooled[0] was released first and has to make room.
    TZOLStringBuilder::Release(Newest);
    auto Taken = TakeFour();
    EXPECT_EQ(Taken.count(Newest), 1u);
    EXPECT_EQ(Taken.count(Pooled[0]), 0u);
}

TEST(StringBuilderPool, HugeBuildersAreFreedNotPooled)
{
    // The limit itself is already too large: a builder of MaxPooledCapacity is freed, one smaller
    // by 1 is kept.
    for (Integer Capacity :
         {TZOLStringBuilder::MaxPooledCapacity, TZOLStringBuilder::MaxPooledCapacity - 1}) {
        // With a full pool TakeFour() creates nothing new, so no new builder can land at the
        // address of the freed one and look like it.
        FillPool();
        auto* Big = TZOLStringBuilder::Create(Capacity);
        TZOLStringBuilder::Release(Big);
        EXPECT_EQ(TakeFour().count(Big), Capacity < TZOLStringBuilder::MaxPooledCapacity ? 1u : 0u)
            << Capacity;
    }
}

TEST(StringBuilderPool, GetResetsLengthAndCapacity)
{
    auto* Used = TZOLStringBuilder::Create(1000);
    Used->Append(u"leftover");
    FillPool();
    // Released after FillPool() to be the newest return, which Get() hands out first. Its text and
    // its capacity of 1000 must not reach the next user.
    TZOLStringBuilder::Release(Used);
    auto B = TZOLStringBuilder::Get(16);
    EXPECT_EQ(B.get(), Used);
    EXPECT_EQ(B->GetCapacity(), 16);
    EXPECT_EQ(B->GetLength(), 0);
    EXPECT_EQ(B->ToString(), u"");
}

TEST(StringBuilder, GrowsByHalfOrToTwiceTheNeed)
{
    TZOLStringBuilder B(10);
    B.Append(u"0123456789");
    B.Append(u'x');
    // 11 characters are needed and 10 + 10 / 2 = 15 is enough.
    EXPECT_EQ(B.GetCapacity(), 15);

    TZOLStringBuilder C(10);
    C.Append(u"0123456789");
    C.Append(UnicodeString(100, u'y'));
    // Half more gives 15, too little for 110 characters, so the capacity becomes twice the need.
    EXPECT_EQ(C.GetCapacity(), 220);
    EXPECT_EQ(C.GetLength(), 110);

    TZOLStringBuilder Empty(0);
    Empty.Append(u'a');
    // Half of nothing is nothing, so an empty builder grows by the second rule to 2 * 1.
    EXPECT_EQ(Empty.GetCapacity(), 2);
}

TEST(StringBuilder, AppendsEveryKind)
{
    TZOLStringBuilder B(4);
    // A Byte is appended as the character with that code, an Integer as decimal text. From "xyz",
    // start 1 and count 1 give "y", and a count of -1 takes the rest, "il".
    B.Append(u"ab").Append(u'c').Append(Byte(0xE9)).Append(-42).Append(u"xyz", 1, 1).Append(u"tail", 2, -1);
    B.Append(u"zz", 0).AppendFormat(u"<%d:%s>", {7, u"s"});
    EXPECT_EQ(B.ToString(), u"abc\u00E9-42yil<7:s>");
    // Calling through the base class must reach the same text.
    EXPECT_EQ(static_cast<const TObject&>(B).ToString(), B.ToString());
}

TEST(StringBuilder, InsertLengthAndRanges)
{
    TZOLStringBuilder B(3);
    B.Append(u"123");
    B.Insert(0, u"-");
    EXPECT_EQ(B.ToString(), u"-123");
    // Index 4 equals the length and appends. The second insert then sees "-123!".
    B.Insert(4, u"!").Insert(2, u"..");
    EXPECT_EQ(B.ToString(), u"-1..23!");
    EXPECT_EQ(B.ToString(1, 3), u"1..");
    EXPECT_EQ(B.ToString(0, 0), u"");
    B.SetLength(2);
    EXPECT_EQ(B.ToString(), u"-1");
    // Lengthening fills with zeros and must not bring back the characters cut off before.
    B.SetLength(4);
    EXPECT_EQ(B.ToString(), UnicodeString(u"-1\0\0", 4));

    TZOLStringBuilder Empty(0);
    EXPECT_EQ(Empty.ToString(0, 0), u"");

    TZOLStringBuilder Blank(8);
    // Trimming treats control characters such as \x01 like blanks, but keeps the space inside "x
    // y".
    Blank.Append(u" \t\r\n \x01");
    EXPECT_EQ(Blank.ToTrimmedString(), u"");
    Blank.Append(u" x y\x20");
    EXPECT_EQ(Blank.ToTrimmedString(), u"x y");
}

TEST(StringBuilder, RangeErrorsCarryTheirMessagesAndChangeNothing)
{
    TZOLStringBuilder B(8);
    B.Append(u"abcd");
    struct Case
    {
        std::function<void()> Call;
        UnicodeStringView Message;
    };
    // The builder holds 4 characters, so capacity 3 is too small and insert index 5 is one too
    // far. ToString(2, 3) reports 4, the last index it would need: 2 + 3 - 1.
    const Case Cases[] = {
        {[&] { B.SetCapacity(3); }, u"List capacity out of bounds (3)"},
        {[&] { B.SetLength(-1); }, u"Parameter Value cannot be a negative value"},
        {[&] { B.Insert(-1, u"x"); }, u"Parameter Index cannot be a negative value"},
        {[&] { B.Insert(5, u"x"); }, u"List index out of bounds (5)"},
        {[&] { B.Append(u"xyz", 2, 2); }, u"List index out of bounds (2)"},
        {[&] { B.Append(u"xyz", -1, 1); }, u"List index out of bounds (-1)"},
        {[&] { B.Append(u"xyz", 4, -1); }, u"List index out of bounds (4)"},
        {[&] { (void)B.ToString(0, -1); }, u"Parameter ACount cannot be a negative value"},
        {[&] { (void)B.ToString(4, 1); }, u"List index out of bounds (4)"},
        {[&] { (void)B.ToString(-1, 1); }, u"List index out of bounds (-1)"},
        {[&] { (void)B.ToString(2, 3); }, u"List index out of bounds (4)"},
        {[&] { TZOLStringBuilder Negative(-1); }, u"List capacity out of bounds (-1)"},
        {[&] { (void)TZOLStringBuilder::Get(-5); }, u"List capacity out of bounds (-5)"},
    };
    for (const auto& C : Cases) {
        try {
            C.Call();
            ADD_FAILURE() << "no error for " << testing::PrintToString(UnicodeString(C.Message));
        } catch (const ERangeError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
        // Arguments must be checked before anything is changed, so text and capacity are compared
        // after each error.
        EXPECT_EQ(B.ToString(), u"abcd");
        EXPECT_EQ(B.GetCapacity(), 8);
    }
    B.Append(u'e');
    EXPECT_EQ(B.ToString(), u"abcde");
}

} // namespace
