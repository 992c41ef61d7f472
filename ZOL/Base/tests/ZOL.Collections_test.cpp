/*
 * Checks pointer, object and component lists, comparers, a shared string table and named typed
 * lists by driving their public methods. The list tests hook a TChangeLog to the change event and
 * compare its counter around an operation, so the order of filling, hooking and acting decides the
 * expected number. Ownership tests hand a flag to TTracked, which sets it on destruction, and so
 * learn whether an object was freed by the list, given back to the caller, or already gone when
 * the event came. Pointers made by P serve as items where only order and identity count.
 */
#include "ZOL.Collections.h"

#include "ZOL.Hashes.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Hooked to a list through a TNotifyEvent that points at the log itself, so the log has to be
// alive whenever an event comes.
struct TChangeLog
{
    Integer Count = 0;
    // Whether a watched object was already gone when each event came.
    std::vector<bool> WatchedGone;
    // Null leaves only the counting. When set, each event copies the flag's value at that moment,
    // because the flag may change afterwards.
    const bool* Gone = nullptr;
    void Changed(TObject*)
    {
        ++Count;
        if (Gone) WatchedGone.push_back(*Gone);
    }
};

// Holds a reference to the caller's flag and writes to it in the destructor, so the flag has to
// outlive the object.
class TTracked final : public TObject
{
    RTL_CLASS_INLINE(TTracked, TObject)
public:
    explicit TTracked(bool& AGone) : FGone(AGone) {}
    ~TTracked() override { FGone = true; }

private:
    bool& FGone;
};

// Turns the stored pointers back into numbers, so a whole order can be compared with one expected
// vector.
std::vector<NativeInt> Items(const TList& AList)
{
    std::vector<NativeInt> Result;
    for (Integer I = 0; I < AList.Count(); ++I)
        Result.push_back(reinterpret_cast<NativeInt>(AList.Get(I)));
    return Result;
}

// The result points at no object: it may be stored and compared, but not dereferenced.
void* P(NativeInt N)
{
    return reinterpret_cast<void*>(N);
}

// ---- TZOLList ----

TEST(ZOLList, ChangesOncePerItemTheListTouches)
{
    TZOLList List;
    TChangeLog Log;
    List.SetOnChanged(TNotifyEvent(&Log, &TChangeLog::Changed));
    List.Add(P(1));
    List.Add(P(2));
    List.Add(nullptr); // the platform list tells nothing of nil items
    List.Insert(0, P(3));
    EXPECT_EQ(Log.Count, 3);
    // P(3) is in front after the insert. Deleting it and extracting P(2) raise one event each: 3 +
    // 2 = 5.
    List.Delete(0);
    (void)List.Extract(P(2));
    EXPECT_EQ(Log.Count, 5);
    // P(1) and the nil item remain, so clearing adds a single event.
    List.Clear();
    EXPECT_EQ(Log.Count, 6);
}

TEST(ZOLList, MoveItemShiftsTheItemsBetween)
{
    TZOLList List;
    for (NativeInt N = 0; N < 5; ++N)
        List.Add(P(N + 10));
    TChangeLog Log;
    List.SetOnChanged(TNotifyEvent(&Log, &TChangeLog::Changed));

    // Moving an item onto its own index succeeds and still raises one event.
    EXPECT_TRUE(List.MoveItem(1, 1));
    EXPECT_EQ(Log.Count, 1);
    // The target is the index in the finished list: 10 leaves the front and lands at 3, while 11,
    // 12 and 13 move down one place. The next move runs the other way, so 14 lands at 1 and the
    // items from there on move up.
    EXPECT_TRUE(List.MoveItem(0, 3));
    EXPECT_EQ(Items(List), (std::vector<NativeInt>{11, 12, 13, 10, 14}));
    EXPECT_TRUE(List.MoveItem(4, 1));
    EXPECT_EQ(Items(List), (std::vector<NativeInt>{11, 14, 12, 13, 10}));
    EXPECT_EQ(Log.Count, 3);
    // Five items make 0 to 4 the valid indexes. A bad source or target gives false, with no event.
    for (auto [From, To] : {std::pair{0, 5}, std::pair{-1, 0}, std::pair{5, 0}})
        EXPECT_FALSE(List.MoveItem(From, To));
    EXPECT_EQ(Log.Count, 3);
    EXPECT_TRUE(List.IsValid(4));
    EXPECT_FALSE(List.IsValid(5));
    EXPECT_FALSE(List.IsValid(-1));
}

TEST(ZOLList, AddRangeAppendsOneByOne)
{
    TList Source;
    Source.Add(P(1));
    Source.Add(P(2));
    Source.Add(P(3));
    TZOLList List;
    List.Add(P(9));
    TChangeLog Log;
    // Hooked after P(9) was added, so the count covers only the three appended items.
    List.SetOnChanged(TNotifyEvent(&Log, &TChangeLog::Changed));
    List.AddRange(Source);
    EXPECT_EQ(Items(List), (std::vector<NativeInt>{9, 1, 2, 3}));
    EXPECT_EQ(Log.Count, 3);
    List.EnsureCapacity(10);
    // The argument is room beyond the items already held: 4 present plus 10 asked for gives at
    // least 14.
    EXPECT_GE(List.Capacity(), 14);
}

TEST(ZOLList, RandomizeKeepsTheItemsWithoutEvents)
{
    TZOLList List;
    for (NativeInt N = 1; N <= 20; ++N)
        List.Add(P(N));
    TChangeLog Log;
    List.SetOnChanged(TNotifyEvent(&Log, &TChangeLog::Changed));
    std::vector<NativeInt> Sorted(20);
    std::iota(Sorted.begin(), Sorted.end(), 1);
    // A shuffle may by chance return the starting order, so one changed order in three rounds is
    // enough.
    bool Moved = false;
    for (int Round = 0; Round < 3; ++Round) {
        List.Randomize();
        std::vector<NativeInt> Now = Items(List);
        Moved = Moved || Now != Sorted;
        // Sorting takes the order out of the comparison and leaves the question whether each
        // number from 1 to 20 is still there once.
        std::sort(Now.begin(), Now.end());
        EXPECT_EQ(Now, Sorted);
    }
    EXPECT_TRUE(Moved);
    EXPECT_EQ(Log.Count, 0);
    TZOLList Empty;
    Empty.Randomize();
    EXPECT_EQ(Empty.Count(), 0);
}

// ---- TZOLObjectList ----

TEST(ZOLObjectList, AnOwningListFreesBeforeTheEvent)
{
    // Declared before the list, so they are destroyed after it and the destructors of its items
    // still have a flag to write to.
    bool GoneA = false, GoneB = false;
    TZOLObjectList List(true);
    TTracked* A = TTracked::Create(GoneA);
    List.Add(A);
    List.Add(TTracked::Create(GoneB));
    TChangeLog Log;
    Log.Gone = &GoneA;
    List.SetOnChanged(TNotifyEvent(&Log, &TChangeLog::Changed));
    // Remove answers the index the item had. The true recorded next shows that the destructor of A
    // had run before the event was raised.
    EXPECT_EQ(List.Remove(A), 0);
    EXPECT_EQ(Log.WatchedGone, std::vector<bool>{true});
    EXPECT_EQ(List.Remove(A), -1);
    List.Clear();
    EXPECT_TRUE(GoneB);
}

TEST(ZOLObjectList, ExtractHandsTheObjectBackAlive)
{
    bool Gone = false, OtherGone = false;
    {
        TZOLObjectList List(true);
        TTracked* A = TTracked::Create(Gone);
        List.Add(TTracked::Create(OtherGone));
        List.Add(A);
        TChangeLog Log;
        List.SetOnChanged(TNotifyEvent(&Log, &TChangeLog::Changed));
        EXPECT_EQ(List.ExtractByIndex(1), A);
        EXPECT_EQ(Log.Count, 1);
        EXPECT_FALSE(Gone);
        EXPECT_EQ(List.Count(), 1);
        // One item is left, so index 1 is now out of range. Extraction answers null for that and
        // raises no event, whereas Items throws for a bad index.
        EXPECT_EQ(List.ExtractByIndex(1), nullptr);
        EXPECT_EQ(List.ExtractByIndex(-1), nullptr);
        EXPECT_EQ(List.Extract(A), nullptr);
        EXPECT_EQ(Log.Count, 1);
        List.Insert(0, A);
        EXPECT_EQ(List.First(), A);
        EXPECT_EQ(List.Extract(A), A);
        // An extracted object belongs to the caller again, so the list will not free it.
        delete A;
        EXPECT_THROW((void)List.Items(5), EListError);
    }
    EXPECT_TRUE(OtherGone); // freed with the list
}

TEST(ZOLObjectList, ANonOwningListFreesNothing)
{
    bool Gone = false;
    TTracked* A = TTracked::Create(Gone);
    {
        TZOLObjectList List(false);
        List.Add(A);
        // Neither Delete nor the destructor of a non-owning list ends the object's life, which
        // leaves the one delete to the caller.
        List.Delete(0);
        List.Add(A);
    }
    EXPECT_FALSE(Gone);
    delete A;
}

// ---- TZOLComponentList ----

TComponent* Named(TComponent* AOwner, const UnicodeString& AName)
{
    // With a null owner the component has to be freed by whoever holds it, here the owning list;
    // otherwise its owner frees it.
    TComponent* Component = TComponent::Create(AOwner);
    Component->SetName(AName);
    return Component;
}

TEST(ZOLComponentList, FindsItemsAndOptionallyWhatTheyOwn)
{
    TZOLComponentList List(true);
    TComponent* First = Named(nullptr, u"First");
    // Target hangs two levels below First, so finding it takes a walk through the whole owned
    // tree, not just the direct children.
    TComponent* Deep = Named(Named(First, u"Child"), u"Target");
    TComponent* Second = Named(nullptr, u"Target");
    List.Add(First);
    List.Add(Second);

    EXPECT_EQ(List.FindComponent(u"fIRST", false), First);
    EXPECT_EQ(List.FindComponent(u"child", false), nullptr);
    EXPECT_NE(List.FindComponent(u"child", true), nullptr);
    // The walk goes item by item: the first item's tree comes before the second item.
    EXPECT_EQ(List.FindComponent(u"target", false), Second);
    EXPECT_EQ(List.FindComponent(u"target", true), Deep);
    // With Second in front, its own name matches before the tree of First is entered.
    List.Move(1, 0);
    EXPECT_EQ(List.FindComponent(u"target", true), Second);
    EXPECT_EQ(List.FindComponent(u"", true), nullptr);
    EXPECT_EQ(List.FindComponent(u"None", true), nullptr);
}

// ---- Comparers ----

TEST(ObjectOrdinalComparer, ComparesReferences)
{
    TInterfacePtr<IEqualityComparer<TObject*>> Comparer(TZOLObjectOrdinalComparer::Create());
    TObject A, B;
    EXPECT_TRUE(Comparer->Equals(&A, &A));
    EXPECT_FALSE(Comparer->Equals(&A, &B));
    // A made-up address that is only hashed, never dereferenced.
    TObject* Address = reinterpret_cast<TObject*>(NativeUInt(0x123456789ABCDEF0ull));
    // The address shifted right by 4 bits is combined with its upper half, and the low 32 bits are
    // kept: 0x89ABCDEF ^ 0x12345678 = 0x9B9F9B97.
    EXPECT_EQ(Cardinal(Comparer->GetHashCode(Address)), Cardinal(0x0123456789ABCDEFull ^ 0x12345678ull));
}

TEST(StringComparer, CaseModeDecidesEqualityAndHash)
{
    TInterfacePtr<IEqualityComparer<UnicodeString>> IgnoreCase(TZOLStringComparer::Create(true));
    TInterfacePtr<IEqualityComparer<UnicodeString>> Exact(TZOLStringComparer::Create(false));
    EXPECT_TRUE(IgnoreCase->Equals(u"Hello World", u"hELLO wORLD"));
    // Strings that compare equal must hash equal, or a hashed lookup would miss a key that differs
    // only in case.
    EXPECT_EQ(IgnoreCase->GetHashCode(u"Hello World"), IgnoreCase->GetHashCode(u"hELLO wORLD"));
    EXPECT_FALSE(IgnoreCase->Equals(u"Hello", u"Hello!"));
    EXPECT_FALSE(Exact->Equals(u"Hello World", u"hELLO wORLD"));
    EXPECT_TRUE(Exact->Equals(u"Hello", u"Hello"));
    EXPECT_EQ(Exact->GetHashCode(u"Hello"),
              TZOLHash::Calculate<TZOLHashBobJenkins>(u"Hello", nullptr).AsInteger());
    // The case-blind hash is the exact hash of the upper-case form.
    EXPECT_EQ(IgnoreCase->GetHashCode(u"Hello"), Exact->GetHashCode(u"HELLO"));
    // Equal as the locale comparison has it: fullwidth H, and U+0001, which it ignores.
    for (const auto& [A, B] : {std::pair(u"Hello", u"\uFF28ello"), std::pair(u"H\u0001ello", u"He\x01llo")}) {
        ASSERT_TRUE(IgnoreCase->Equals(A, B));
        EXPECT_EQ(IgnoreCase->GetHashCode(A), IgnoreCase->GetHashCode(B));
    }
    EXPECT_EQ(Exact->GetHashCode(u""), 0);

    TInterfacePtr<IComparer<UnicodeString>> Order(TZOLStringComparer::Create(true));
    // By character code the capital B would come before the small a; ignoring case puts apple
    // first.
    EXPECT_EQ(Order->Compare(u"apple", u"Banana"), -1);
    EXPECT_EQ(Order->Compare(u"ABC", u"abc"), 0);
}

// ---- TZOLStringSharedTable ----

TEST(StringSharedTable, KeepsOneCopyOfEqualStrings)
{
    TZOLStringSharedTable Table;
    const UnicodeString Text = u"Artist Album";
    const UnicodeString& A = Table.Share(Text.data(), 6);
    // The temporary string dies with this statement, so the table has to hold a copy of its own.
    // Equal addresses prove that no second copy was made.
    const UnicodeString& B = Table.Share(UnicodeString(u"Artist").data(), 6);
    EXPECT_EQ(&A, &B);
    EXPECT_EQ(A, u"Artist");
    const UnicodeString& Longer = Table.Share(Text.data(), 7);
    EXPECT_NE(&Longer, &A);
    EXPECT_EQ(Longer, u"Artist ");

    UnicodeString Source = u"Album";
    const UnicodeString& Moved = Table.Share(std::move(Source));
    EXPECT_EQ(Moved, u"Album");
    // Characters 7 to 11 of the text spell Album, which finds the entry that was moved in.
    EXPECT_EQ(&Table.Share(Text.data() + 7, 5), &Moved);

    const UnicodeString& Empty = Table.Share(nullptr, 0);
    EXPECT_EQ(&Table.Share(UnicodeString()), &Empty);
    EXPECT_TRUE(Empty.empty());

    // References taken earlier are not used after this, and the new entry is compared by value.
    Table.Clear();
    EXPECT_EQ(Table.Share(Text.data(), 6), u"Artist");
}

// ---- Named lists ----

TEST(FloatList, IndexOfWithinATolerance)
{
    TZOLFloatList List;
    List.Add(0.502f);
    List.Add(0.5005f);
    // 0.502 is 0.002 away and fails the tolerance; 0.5005 is 0.0005 away and passes. With 0.0001
    // neither does.
    EXPECT_EQ(List.IndexOf(0.5f, 0.001f), 1);
    EXPECT_EQ(List.IndexOf(0.5f, 0.0001f), -1);
    EXPECT_EQ(List.IndexOf(0.502f, TDirection::FromBeginning), 0);
}

TEST(NamedLists, HoldTheirItemTypes)
{
    TZOLVariantList Variants;
    Variants.Add(Variant(3));
    Variants.Add(Variant(u"x"));
    EXPECT_EQ(Variants.IndexOf(Variant(u"x")), 1);
    TZOLListOfString Strings;
    Strings.Add(u"a");
    EXPECT_TRUE(Strings.Contains(u"a"));
    TZOLListOfInteger Integers;
    Integers.Add(5);
    EXPECT_EQ(Integers.Items(0), 5);
    TZOLInterfaceList Interfaces;
    Interfaces.Add(TInterfacePtr<IInterface>(TInterfacedObject::Create()));
    EXPECT_EQ(Interfaces.Count(), 1);
}

} // namespace
