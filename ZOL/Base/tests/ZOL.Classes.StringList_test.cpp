/*
 * Pins down how the string list splits and joins text, looks up names, grows, sorts, and goes to
 * and from streams and files. Lists are built in memory, changed through their methods and
 * compared as arrays, so both order and content count. Case is ignored by default in searches,
 * name lookups and duplicate removal, and several tests switch that off halfway to show the
 * difference. Objects and interfaces stored beside the strings are followed by pointer and by
 * reference count.
 */
#include "ZOL.Classes.StringList.h"

#include "RTL.Strings.h"
#include "ZOL.Utils.FileSystem.h"
#include "ZOL.Utils.Strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

using TStrings = std::vector<UnicodeString>;

std::unique_ptr<TZOLStringList> ListOf(std::initializer_list<UnicodeString> AStrings)
{
    std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    // The span only borrows the array behind the initializer list. That array lives until the
    // caller's full expression ends, so it is valid during this call.
    List->AddStrings(std::span<const UnicodeString>(AStrings.begin(), AStrings.size()));
    return List;
}

class TCountedObject final : public TZOLInterfacedObject
{
    RTL_CLASS_INLINE(TCountedObject, TZOLInterfacedObject)
};

std::string Bytes(const TMemoryStream& AStream)
{
    // The explicit length keeps zero bytes, which UTF-16 text is full of. The cast is there
    // because GetSize cannot be called on a const stream.
    return std::string(static_cast<const char*>(AStream.Memory()),
                       size_t(const_cast<TMemoryStream&>(AStream).GetSize()));
}

} // namespace

TEST(ZOLStringList, CreateAndSetTextSplitLines)
{
    // With false the text stays one string, line break included; with true it is split.
    std::unique_ptr<TZOLStringList> One(TZOLStringList::Create(u"a\r\nb", false));
    EXPECT_EQ(One->ToArray(), TStrings{u"a\r\nb"});
    std::unique_ptr<TZOLStringList> Two(TZOLStringList::Create(u"a\r\nb", true));
    EXPECT_EQ(Two->ToArray(), (TStrings{u"a", u"b"}));

    struct TCase
    {
        UnicodeStringView Text;
        TStrings Lines;
    };
    // CR LF counts as one break but LF CR as two, which gives an empty line between. A break at
    // the end adds no extra line, so a lone CR LF is one empty string while empty text is no
    // string at all. U+2028 directly before CR LF makes a single break with it.
    const TCase Cases[] = {
        {u"a\r\n\r\nb\r\n", {u"a", u"", u"b"}},
        {u"a\n\rb", {u"a", u"", u"b"}},
        {u"", {}},
        {u"a\u2028\r\nb", {u"a", u"b"}},
        {u"a\rb\n", {u"a", u"b"}},
        {u"\r\n", {u""}},
        {u" x \n", {u" x "}},
    };
    std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    for (const TCase& Case : Cases) {
        List->SetText(Case.Text);
        EXPECT_EQ(List->ToArray(), Case.Lines) << UTF8Encode(Case.Text);
    }
}

TEST(ZOLStringList, TextForms)
{
    std::unique_ptr<TZOLStringList> List = ListOf({u"a", u"b"});
    EXPECT_EQ(List->GetText(), u"a\r\nb\r\n");
    EXPECT_EQ(List->GetDelimitedText(u",", false), u"a,b");
    // The flag adds a delimiter after the last string as well. An empty list gives empty text even
    // then.
    EXPECT_EQ(List->GetDelimitedText(u", ", true), u"a, b, ");
    List->Clear();
    EXPECT_EQ(List->GetDelimitedText(u",", true), u"");
    EXPECT_EQ(List->GetText(), u"");
}

TEST(ZOLStringList, NameValuePairs)
{
    std::unique_ptr<TZOLStringList> List = ListOf({u"x=1", u"abc", u"a=b=c", u"X=2"});
    // Names are matched without regard to case and the last match wins: "X=2" at index 3, not
    // "x=1" at index 0.
    EXPECT_EQ(List->GetValue(u"x"), u"2");
    EXPECT_EQ(List->IndexOfName(u"x"), 3);
    // Rewrites the entry found, index 3, with the name as given here, so "X" becomes "x". Entry 0
    // keeps its value.
    List->SetValue(u"x", u"3");
    EXPECT_EQ(List->GetString(3), u"x=3");
    EXPECT_EQ(List->GetString(0), u"x=1");
    // A string without a separator has no name and is all value. With several separators the first
    // one splits, so "a=b=c" is "a" and "b=c".
    EXPECT_EQ(List->GetName(1), u"");
    EXPECT_EQ(List->GetValueFromIndex(1), u"abc");
    EXPECT_EQ(List->GetName(2), u"a");
    EXPECT_EQ(List->GetValueFromIndex(2), u"b=c");
    List->SetValueFromIndex(2, u"z");
    EXPECT_EQ(List->GetString(2), u"a=z");
    // An unknown name is appended, and an empty value does not remove or skip the entry.
    List->SetValue(u"new", u"");
    EXPECT_EQ(List->GetString(4), u"new=");
    EXPECT_EQ(List->GetValue(u"absent"), u"");

    // The separator may be longer than one character and is used both for building and for
    // splitting from here on.
    List->SetNameValueSeparator(u": ");
    List->AddPair(u"k", u"v");
    EXPECT_EQ(List->GetString(5), u"k: v");
    EXPECT_EQ(List->GetValue(u"K"), u"v");
    List->SetIgnoreCase(false);
    EXPECT_EQ(List->IndexOfName(u"K"), -1);
}

TEST(ZOLStringList, IndexErrorsAreIgnored)
{
    std::unique_ptr<TZOLStringList> List = ListOf({u"a"});
    // Insert accepts 0 up to the count. With one string, -1 and 2 are ignored, while 1 appends and
    // 0 puts in front, as the end of the test shows.
    List->Insert(-1, u"x");
    List->Insert(2, u"x");
    List->PutString(5, u"x");
    EXPECT_EQ(List->ToArray(), TStrings{u"a"});
    EXPECT_EQ(List->GetString(-1), u"");
    EXPECT_EQ(List->GetObject(1), nullptr);
    List->Insert(1, u"b");
    List->Insert(0, u"c");
    EXPECT_EQ(List->ToArray(), (TStrings{u"c", u"a", u"b"}));
}

TEST(ZOLStringList, DeleteRangeChecksTheWholeRangeAndKeepsTheCapacity)
{
    std::unique_ptr<TZOLStringList> List = ListOf({u"a", u"b", u"c", u"d"});
    const Integer Capacity = List->Capacity();
    // With four strings, {2, 3} starts inside the list but would end at 5, so nothing is deleted,
    // not even the part that exists. A count of 0 is refused too.
    for (const auto& [Index, Count] : {std::pair{-1, 1}, {4, 1}, {1, 0}, {2, 3}})
        EXPECT_FALSE(List->DeleteRange(Index, Count)) << Index << "," << Count;
    EXPECT_TRUE(List->DeleteRange(1, 2));
    EXPECT_EQ(List->ToArray(), (TStrings{u"a", u"d"}));
    EXPECT_EQ(List->Capacity(), Capacity);
    // Remove returns the index where the string was, and "D" finds "d" at 1.
    EXPECT_EQ(List->Remove(u"D"), 1);
    EXPECT_EQ(List->Remove(u"x"), -1);
    // Clear gives the memory back, whereas DeleteRange kept the capacity.
    List->Clear();
    EXPECT_EQ(List->Capacity(), 0);
}

TEST(ZOLStringList, CapacityGrowsByTheListRule)
{
    std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    std::vector<Integer> Capacities{List->Capacity()};
    // Notes each new capacity. The steps are 4 up to 12, then 16 up to 76, then a quarter: 76 + 19
    // = 95. The 77th string is the one that needs that last step.
    for (Integer I = 0; I < 77; ++I) {
        List->Add(u"x");
        if (List->Capacity() != Capacities.back()) Capacities.push_back(List->Capacity());
    }
    EXPECT_EQ(Capacities, (std::vector<Integer>{0, 4, 8, 12, 28, 44, 60, 76, 95}));
    // The capacity cannot fall below the 77 strings held, so 10 becomes 77.
    List->SetCapacity(10);
    EXPECT_EQ(List->Capacity(), 77);
    // The argument is extra room, not a total: 77 + 100 = 177.
    List->EnsureCapacity(100);
    EXPECT_EQ(List->Capacity(), 177);
}

TEST(ZOLStringList, ObjectsAndInterfacesTravelWithTheirStrings)
{
    std::unique_ptr<TObject> Object(TObject::Create());
    TCountedObject* Counted = TCountedObject::Create();
    // This pointer holds the first reference. The list adds one to make 2 and the clone another to
    // make 3; once the clone is gone and the list's entry is cleared, 1 is left.
    TInterfacePtr<IInterface> Intf(Counted);
    std::unique_ptr<TZOLStringList> List(TZOLStringList::Create());
    // The list keeps a plain pointer and does not free the object, which stays with the
    // unique_ptr.
    List->Add(u"b", Object.get());
    List->Add(u"a", nullptr, Intf);
    EXPECT_EQ(List->IndexOfObject(Object.get()), 0);
    EXPECT_EQ(Counted->RefCount(), 2);

    std::unique_ptr<TZOLStringList> Copy(List->Clone());
    Copy->Sort();
    EXPECT_EQ(Copy->ToArray(), (TStrings{u"a", u"b"}));
    EXPECT_EQ(Copy->GetInterface(0), Intf);
    EXPECT_EQ(Copy->GetObject(1), Object.get());
    EXPECT_EQ(Counted->RefCount(), 3);
    // Assigning a list to itself must not clear it first, or both strings would be lost.
    Copy->Assign(Copy.get());
    EXPECT_EQ(Copy->Count(), 2);
    Copy.reset();
    List->PutInterface(1, nullptr);
    EXPECT_EQ(Counted->RefCount(), 1);
}

TEST(ZOLStringList, RemoveDuplicatesKeepsTheLastOfEqualStrings)
{
    // The strings that stay are those at 2, 3 and 4, in their old order, because each has no equal
    // one after it.
    std::unique_ptr<TZOLStringList> List = ListOf({u"A", u"b", u"a", u"c", u"b"});
    List->RemoveDuplicates();
    EXPECT_EQ(List->ToArray(), (TStrings{u"a", u"c", u"b"}));
    List = ListOf({u"A", u"b", u"a"});
    List->SetIgnoreCase(false);
    List->RemoveDuplicates();
    EXPECT_EQ(List->ToArray(), (TStrings{u"A", u"b", u"a"}));
    // Equal as the comparison has it: fullwidth A and a.
    List = ListOf({u"\uFF21", u"a"});
    List->RemoveDuplicates();
    EXPECT_EQ(List->ToArray(), TStrings{u"a"});
}

TEST(ZOLStringList, TrimAllAndSearchIgnoringCase)
{
    std::unique_ptr<TZOLStringList> List = ListOf({u" a ", u"\tB"});
    List->TrimAll();
    EXPECT_EQ(List->ToArray(), (TStrings{u"a", u"B"}));
    EXPECT_EQ(List->IndexOf(u"b"), 1);
    EXPECT_TRUE(List->Contains(u"A"));
    List->SetIgnoreCase(false);
    EXPECT_EQ(List->IndexOf(u"b"), -1);
}

TEST(ZOLStringList, SortIsCaseSensitiveAndSortLogicalIsNot)
{
    std::unique_ptr<TZOLStringList> List = ListOf({u"b", u"A", u"a", u"B"});
    // Letters are compared first and case only breaks ties, lower case first. Plain code unit
    // order would give A, B, a, b.
    List->Sort();
    EXPECT_EQ(List->ToArray(), (TStrings{u"a", u"A", u"b", u"B"}));

    List = ListOf({u"item10", u"item9", u"Item9", u"item1"});
    List->SortLogical();
    EXPECT_EQ(List->GetString(0), u"item1");
    EXPECT_EQ(List->GetString(3), u"item10");
    // "item9" and "Item9" are equal to this comparison, so the test does not fix which of them
    // comes first.
    EXPECT_EQ(zoLogicalCompare(List->GetString(1), List->GetString(2), true), 0);

    // Large enough for the worker threads; the entries keep their objects.
    std::mt19937 Random(5);
    List->Clear();
    // Each string carries its index plus one as its object, so that index 0 is not stored as a
    // null pointer. The fixed seed repeats the same strings in each run.
    for (Integer I = 0; I < 20000; ++I)
        List->Add(Format(u"k%d", {Integer(Random() % 100000)}), zoTagToObject(NativeUInt(I + 1)));
    // Taken before sorting, so that each tag can be checked against the string it was added with.
    std::unique_ptr<TZOLStringList> Before(List->Clone());
    List->Sort();
    for (Integer I = 1; I < List->Count(); ++I)
        ASSERT_LE(zoCompareStrings(List->GetString(I - 1), List->GetString(I), false), 0) << I;
    for (Integer I = 0; I < List->Count(); ++I) {
        const Integer Original = Integer(zoObjectToTag(List->GetObject(I))) - 1;
        ASSERT_EQ(Before->GetString(Original), List->GetString(I));
    }
}

TEST(ZOLStringList, SortedStringsStaySortedAndUnique)
{
    std::unique_ptr<TZOLSortedStrings> List(TZOLSortedStrings::Create());
    EXPECT_FALSE(List->IgnoreCase());
    // Add returns the count before the call, not the place of the string: "a" gives 1 although it
    // lands at 0, and the second "b" gives 2 although it is dropped.
    EXPECT_EQ(List->Add(u"b"), 0);
    EXPECT_EQ(List->Add(u"a"), 1);
    EXPECT_EQ(List->Add(u"b"), 2);
    EXPECT_EQ(List->ToArray(), (TStrings{u"a", u"b"}));
    EXPECT_EQ(List->IndexOf(u"b"), 1);
    EXPECT_EQ(List->IndexOf(u"B"), -1);
    Integer Index;
    // On a miss Find still sets the index, to the place where the string would go: "ab" belongs
    // between "a" and "b", at 1.
    EXPECT_FALSE(List->Find(u"ab", Index));
    EXPECT_EQ(Index, 1);
    // The replaced string moves to its sorted place, so "c" ends up behind "b".
    List->PutString(0, u"c");
    EXPECT_EQ(List->ToArray(), (TStrings{u"b", u"c"}));
    List->SetIgnoreCase(true);
    List->Add(u"B");
    EXPECT_EQ(List->Count(), 2);
}

TEST(ZOLStringList, StreamsWithAndWithoutPreamble)
{
    std::unique_ptr<TZOLStringList> List = ListOf({u"a", u"\u00E9"});
    TMemoryStream Plain;
    List->SaveToStream(&Plain);
    // Two bytes of preamble and six UTF-16 units make 14 bytes. The literal is split after the
    // preamble because a hex escape would otherwise swallow the "a" that follows.
    EXPECT_EQ(Bytes(Plain), std::string("\xFF\xFE"
                                        "a\0\r\0\n\0\xE9\0\r\0\n\0",
                                        14));
    TMemoryStream Utf8;
    List->SaveToStream(&Utf8, TEncoding::UTF8());
    EXPECT_EQ(Bytes(Utf8), "\xEF\xBB\xBF"
                           "a\r\n\xC3\xA9\r\n");

    // Without a preamble the system ANSI code page (1252 for the tests' locale) decodes.
    TBytesStream Ansi(TBytes{'x', 0xE9, '\n', 'y'});
    List->LoadFromStream(&Ansi);
    EXPECT_EQ(List->ToArray(), (TStrings{u"x\u00E9", u"y"}));
    // Saving left the position at the end, so it has to go back first. The preamble then overrules
    // the encoding passed in.
    Utf8.SetPosition(0);
    List->LoadFromStream(&Utf8, TEncoding::BigEndianUnicode());
    EXPECT_EQ(List->ToArray(), (TStrings{u"a", u"\u00E9"}));
}

TEST(ZOLStringList, FilesRoundTripAndReplaceReadOnlyOnes)
{
    const UnicodeString Name = zoGetTempFileName(u"zolsl");
    std::unique_ptr<TZOLStringList> List = ListOf({u"one", u"two"});
    // Setting the attribute needs an existing file, so the temporary name already stands for one.
    ASSERT_TRUE(zoFileSetAttr(Name, FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(List->SaveToFile(Name, TEncoding::UTF8()));
    std::unique_ptr<TZOLStringList> Loaded(TZOLStringList::Create());
    // No encoding is given, so the preamble has to be recognised; otherwise its bytes would show
    // up in the first string.
    EXPECT_TRUE(Loaded->LoadFromFile(Name));
    EXPECT_EQ(Loaded->ToArray(), List->ToArray());
    EXPECT_TRUE(zoDeleteFile(Name));
    // A missing file and, below, a missing directory are reported as false, not as an exception.
    EXPECT_FALSE(Loaded->LoadFromFile(Name));
    EXPECT_FALSE(List->SaveToFile(Name + u"/x"));
}
