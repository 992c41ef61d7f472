/*
 * Checks the plug-in string object by running each operation on a fresh string and comparing the
 * returned code, the text and the length. Later tests turn to the conversions that read a string
 * parameter, which must cope with null, objects that are no strings, strings implemented by a
 * plug-in and memory that can't be read. Two small classes stand in for plug-in objects: one
 * exposes only characters and a length, the other only a count and its items. Most tests share
 * nothing, but the thread test lets four writers use one string and checks its length after
 * joining them.
 */
#include "OVIX.Strings.h"

#include "OVIX.API.Helpers.h"
#include "TestPages.h"

#include "AllocationCounter.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.Hashes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

TInterfacePtr<IOVIXString> MakeString(UnicodeStringView AText)
{
    return CreateOVIXString(AText);
}

// Reads the text through the public conversion, so each comparison made with this helper also
// depends on OVIXStringToString.
UnicodeString TextOf(const TInterfacePtr<IOVIXString>& S)
{
    return OVIXStringToString(S.get());
}

// One row of the edit table: the starting text, a single call, the code it must return and the
// text it must leave. The views don't own their characters; the rows use string literals, which
// live as long as the program.
struct TStringCase
{
    const char* Name;
    UnicodeStringView Text;
    std::function<HRESULT(IOVIXString&)> Call;
    HRESULT Result;
    UnicodeStringView After;
};

} // namespace

TEST(OVIXStringAdapter, EditsAsTheTableSays)
{
    // The first two rows capture this array by reference, so it has to be declared before the
    // table and outlive it.
    const Char Abc[] = u"abc";
    // Indexes count from 0, and a length of -1 means zero-terminated. Ranges past the end are
    // clipped: Delete(1, 100) on "abc" leaves "a", and Insert2 at 9 into "ab" appends. Negative
    // indexes are refused and leave the text alone. In Replace2 flag 1 ignores case and flag 2
    // asks for whole words, so in "an a ant" only the middle "a" becomes "1". A null replacement
    // deletes the matches, so "foo" without "o" is "f".
    const std::vector<TStringCase> Cases{
        {"SetData zero-terminated", u"", [&](IOVIXString& S) { return S.SetData(Abc, -1); }, S_OK, u"abc"},
        {"SetData counted", u"x", [&](IOVIXString& S) { return S.SetData(Abc, 2); }, S_OK, u"ab"},
        {"SetData nil", u"x", [](IOVIXString& S) { return S.SetData(nullptr, 5); }, S_OK, u""},
        {"ChangeCase lower", u"ÀbC", [](IOVIXString& S) { return S.ChangeCase(1); }, S_OK, u"àbc"},
        {"ChangeCase upper grows", u"straße", [](IOVIXString& S) { return S.ChangeCase(2); }, S_OK,
         u"STRASSE"},
        {"ChangeCase words", u"hELLO wORLD", [](IOVIXString& S) { return S.ChangeCase(3); }, S_OK,
         u"Hello World"},
        {"ChangeCase sentence", u"hELLO wORLD", [](IOVIXString& S) { return S.ChangeCase(4); }, S_OK,
         u"Hello world"},
        {"ChangeCase sentence skips", u"1. aB", [](IOVIXString& S) { return S.ChangeCase(4); }, S_OK,
         u"1. Ab"},
        {"ChangeCase unknown", u"aB", [](IOVIXString& S) { return S.ChangeCase(5); }, E_INVALIDARG, u"aB"},
        {"SetChar", u"abc", [](IOVIXString& S) { return S.SetChar(2, u'x'); }, S_OK, u"abx"},
        {"SetChar past the end", u"abc", [](IOVIXString& S) { return S.SetChar(3, u'x'); }, E_INVALIDARG,
         u"abc"},
        {"Delete", u"abcdef", [](IOVIXString& S) { return S.Delete(1, 2); }, S_OK, u"adef"},
        {"Delete beyond the end", u"abc", [](IOVIXString& S) { return S.Delete(1, 100); }, S_OK, u"a"},
        {"Delete past the end", u"abc", [](IOVIXString& S) { return S.Delete(5, 1); }, S_OK, u"abc"},
        {"Delete negative", u"abc", [](IOVIXString& S) { return S.Delete(-1, 1); }, E_INVALIDARG, u"abc"},
        {"Insert2", u"ad", [](IOVIXString& S) { return S.Insert2(1, u"bc", 2); }, S_OK, u"abcd"},
        {"Insert2 past the end", u"ab", [](IOVIXString& S) { return S.Insert2(9, u"c", 1); }, S_OK, u"abc"},
        {"Insert2 negative", u"ab", [](IOVIXString& S) { return S.Insert2(-1, u"c", 1); }, E_INVALIDARG,
         u"ab"},
        {"Add2", u"ab", [](IOVIXString& S) { return S.Add2(u"cd", -1); }, S_OK, u"abcd"},
        {"Add", u"ab", [](IOVIXString& S) { return S.Add(MakeString(u"cd").get()); }, S_OK, u"abcd"},
        {"Add nil", u"ab", [](IOVIXString& S) { return S.Add(nullptr); }, S_OK, u"ab"},
        {"Replace2 ignoring case", u"a-A-b", [](IOVIXString& S) { return S.Replace2(u"a", 1, u"xy", 2, 1); },
         S_OK, u"xy-xy-b"},
        {"Replace2 whole words", u"an a ant", [](IOVIXString& S) { return S.Replace2(u"a", 1, u"1", 1, 2); },
         S_OK, u"an 1 ant"},
        {"Replace", u"foo", [](IOVIXString& S) { return S.Replace(MakeString(u"o").get(), nullptr, 0); },
         S_OK, u"f"},
    };
    for (const TStringCase& Case : Cases) {
        // A new string for each row keeps one edit from influencing the next row.
        const TInterfacePtr<IOVIXString> S = MakeString(Case.Text);
        EXPECT_EQ(Case.Call(*S), Case.Result) << Case.Name;
        EXPECT_EQ(TextOf(S), Case.After) << Case.Name;
        // The length is checked apart from the text because an edit can change it: "straße" has 6
        // characters and its upper case "STRASSE" has 7.
        EXPECT_EQ(S->GetLength(), Integer(Case.After.size())) << Case.Name;
    }
}

TEST(OVIXStringAdapter, FindsFromAnIndexAndByWholeWords)
{
    const TInterfacePtr<IOVIXString> S = MakeString(u"foo");
    struct
    {
        UnicodeStringView Pattern;
        // Flags combine as bits: 1 ignores case, 2 wants whole words, and 3 does both. So "oo"
        // with flag 2 isn't found inside "foo", while "FOO" with flag 3 is found at 0. A negative
        // start searches from the beginning, and an empty pattern is never found.
        Integer Flags, Start, Found;
    } const Cases[]{{u"o", 0, 2, 2},    {u"o", 0, 3, -1}, {u"oo", 2, 0, -1}, {u"FOO", 3, 0, 0},
                    {u"FOO", 0, 0, -1}, {u"o", 0, -5, 1}, {u"", 0, 0, -1}};
    for (const auto& Case : Cases) {
        // No row expects 99, so a call that forgets to write the index fails the comparison below.
        Integer Index = 99;
        // Finding nothing is not an error: the call still returns S_OK and reports -1 through the
        // index.
        EXPECT_EQ(S->Find2(Case.Pattern.data(), Integer(Case.Pattern.size()), &Index, Case.Flags, Case.Start),
                  S_OK);
        EXPECT_EQ(Index, Case.Found) << UTF8Encode(Case.Pattern) << " from " << Case.Start;
    }
    Integer Index = 99;
    EXPECT_EQ(S->Find(MakeString(u"oo").get(), &Index, 0, 0), S_OK);
    EXPECT_EQ(Index, 1);
    EXPECT_EQ(S->Find(nullptr, nullptr, 0, 0), E_INVALIDARG);
}

TEST(OVIXStringAdapter, ReadsCharactersAndSubStrings)
{
    const TInterfacePtr<IOVIXString> S = MakeString(u"abc");
    Char C = 0;
    EXPECT_EQ(S->GetChar(1, &C), S_OK);
    EXPECT_EQ(C, u'b');
    // The valid indexes of "abc" are 0 to 2; an index equal to the length is refused, and no
    // terminator is handed out.
    EXPECT_EQ(S->GetChar(3, &C), E_INVALIDARG);
    EXPECT_EQ(S->GetChar(0, nullptr), E_INVALIDARG);

    IOVIXString* Part = nullptr;
    // Only two characters follow index 1, so a count of 100 is cut down to "bc".
    EXPECT_EQ(S->SubString(1, 100, &Part), S_OK);
    // The returned pointer carries a reference that belongs to the caller, and Attach takes it
    // over without adding another.
    const TInterfacePtr<IOVIXString> Sub = TInterfacePtr<IOVIXString>::Attach(Part);
    EXPECT_EQ(TextOf(Sub), u"bc");
    // A pointer that is neither null nor valid shows that the failing call itself clears the
    // output. It is never dereferenced.
    Part = reinterpret_cast<IOVIXString*>(1);
    EXPECT_EQ(S->SubString(-1, 1, &Part), E_INVALIDARG);
    EXPECT_EQ(Part, nullptr);

    IOVIXString* Copy = nullptr;
    EXPECT_EQ(S->Clone(&Copy), S_OK);
    const TInterfacePtr<IOVIXString> Clone = TInterfacePtr<IOVIXString>::Attach(Copy);
    // Changing the clone and then reading both texts proves that the two objects don't share their
    // characters.
    EXPECT_EQ(Clone->SetChar(0, u'x'), S_OK);
    EXPECT_EQ(TextOf(S), u"abc");
    EXPECT_EQ(TextOf(Clone), u"xbc");
}

TEST(OVIXStringAdapter, ComparesInTheLocale)
{
    const TInterfacePtr<IOVIXString> S = MakeString(u"Apple");
    // The comparisons answer -1, 0 or 1, so 9 exposes a result that was never written.
    Integer Result = 9;
    EXPECT_EQ(S->Compare2(u"apple", 5, &Result, true), S_OK);
    EXPECT_EQ(Result, 0);
    // The sign describes this string against the argument: "Apple" sorts before "banana", giving
    // -1, and after "Aardvark", giving 1.
    EXPECT_EQ(S->Compare2(u"banana", -1, &Result, false), S_OK);
    EXPECT_EQ(Result, -1);
    EXPECT_EQ(S->Compare(MakeString(u"Aardvark").get(), &Result, false), S_OK);
    EXPECT_EQ(Result, 1);
    EXPECT_EQ(S->Compare(nullptr, nullptr, false), E_INVALIDARG);
}

TEST(OVIXStringAdapter, HashesTheUTF8BytesUntilTheTextChanges)
{
    const TInterfacePtr<IOVIXString> S = MakeString(u"abc");
    TInterfacePtr<IOVIXHashCode> Hash;
    // The hash interface is queried from the string itself, so Recalculate below acts on the same
    // object whose hash was just read.
    ASSERT_TRUE(Supports(S, Hash));
    const Integer First = S->GetHashCode();
    EXPECT_NE(First, 0);
    // Recalculating without an edit must reproduce the value, while the Add2 that follows must
    // change it.
    Hash->Recalculate();
    EXPECT_EQ(Hash->GetHashCode(), First);
    EXPECT_EQ(S->Add2(u"d", 1), S_OK);
    EXPECT_NE(S->GetHashCode(), First);
    // The same bytes give the same hash, whatever object holds them; UTF-8, not UTF-16, is hashed.
    EXPECT_EQ(MakeString(u"abcd")->GetHashCode(), S->GetHashCode());
    // The expected value is built here from the two UTF-8 bytes of "é", C3 A9. Hashing its single
    // UTF-16 unit, 00E9, would feed the function different input.
    TZOLHashState State;
    TZOLHashBobJenkins::Initialize(State);
    TZOLHashBobJenkins::Update(State, "\xC3\xA9", 2);
    EXPECT_EQ(MakeString(u"é")->GetHashCode(), Integer(Cardinal(State)));
}

TEST(OVIXStringAdapter, CheckedTextsFromPlugins)
{
    TTestPages Pages;
    const TInterfacePtr<IOVIXString> S = MakeString(u"keep");
    // Tail points at the last two characters before the second page, so Tail[0] and Tail[1] stay
    // readable while Tail[2] would be the first character of the page that gets protected.
    Char* Tail = reinterpret_cast<Char*>(Pages.Second()) - 2;
    Tail[0] = u'h';
    Tail[1] = u'i';

    // Unreadable characters read as the empty text.
    Pages.ProtectSecond(PROT_NONE);
    // A count of 3 reaches one character into the protected page. The whole text is then dropped;
    // the readable "hi" is not kept as a partial result.
    EXPECT_EQ(S->SetData(Tail, 3), S_OK);
    EXPECT_EQ(TextOf(S), u"");
    // A zero-terminated text whose terminator lies on an unreadable page, too.
    EXPECT_EQ(S->SetData(Tail, -1), S_OK);
    EXPECT_EQ(TextOf(S), u"");
    // The characters before an unreadable page are enough when they end with the terminator.
    Tail[1] = 0;
    // The terminator now sits in the last readable character, so the reader must stop there and
    // not touch the next page.
    EXPECT_EQ(S->SetData(Tail, -1), S_OK);
    EXPECT_EQ(TextOf(S), u"h");

    // No terminator within the bound.
    std::vector<Char> Long(300, u'x');
    UnicodeString Text;
    EXPECT_EQ(ReadTextParam(Long.data(), -1, Text, 256), E_INVALIDARG);
    // Index 256 is the 257th character and lies outside a bound of 256, so this terminator comes
    // too late.
    Long[256] = 0;
    EXPECT_EQ(ReadTextParam(Long.data(), -1, Text, 256), E_INVALIDARG);
    // With the terminator at index 255 it is the 256th character examined. The bound therefore
    // includes the terminator and leaves room for 255 characters of text.
    Long[255] = 0;
    EXPECT_EQ(ReadTextParam(Long.data(), -1, Text, 256), S_OK);
    EXPECT_EQ(Text.size(), 255u);

    // A count above the bound is refused before anything is allocated.
    EXPECT_EQ(S->SetData(u"ok", 2), S_OK);
    // The counter is read after the text "ok" is set, so that any memory this needed is not part
    // of the comparison.
    const size_t Before = Allocations;
    // The literal holds one character, far fewer than the count claims, so the count has to be
    // refused before the characters are read.
    EXPECT_EQ(S->Add2(u"x", 17 * 1024 * 1024), E_INVALIDARG);
    EXPECT_EQ(S->SetData(u"x", 17 * 1024 * 1024), E_INVALIDARG);
    EXPECT_EQ(Allocations, Before);
    EXPECT_EQ(TextOf(S), u"ok");
}

TEST(OVIXStringConversions, TellStringsFromOtherObjects)
{
    UnicodeString Text = u"x";
    // Null counts as an empty string: the conversion succeeds and overwrites the old "x".
    EXPECT_TRUE(TryOVIXStringToString(nullptr, Text));
    EXPECT_EQ(Text, u"");
    EXPECT_TRUE(TryOVIXStringToString(MakeString(u"abc").get(), Text));
    EXPECT_EQ(Text, u"abc");

    // An object that is no string.
    const TInterfacePtr<IInterface> Other(TInterfacedObject::Create());
    EXPECT_FALSE(TryOVIXStringToString(Other.get(), Text));
    EXPECT_EQ(OVIXStringToString(Other.get()), u"");
    HRESULT Result = S_OK;
    // The wrong kind of object yields both the default text and an error code, so a caller can
    // carry on with the default and still report the bad argument.
    StringParamOrDefault(Other.get(), u"default", Text, Result);
    EXPECT_EQ(Result, E_INVALIDARG);
    EXPECT_EQ(Text, u"default");
    // Result still holds E_INVALIDARG from the call above, so this also shows that a good
    // parameter sets it back to S_OK.
    EXPECT_TRUE(TryStringParam(MakeString(u"s").get(), Text, Result));
    EXPECT_EQ(Result, S_OK);
}

namespace {

// A plug-in's own string object: only its characters and length are known.
class TForeignString final : public TImplements<TInterfacedObject, IOVIXString>
{
    RTL_CLASS_INLINE(TForeignString, TInterfacedObject)
public:
    // The pointer is stored without being read or copied, so an object can be built over memory
    // that is unreadable. The characters must outlive the object.
    TForeignString(const Char* AData, Integer ALength) : FData(AData), FLength(ALength) {}
    const Char* GetData() override { return FData; }
    Integer GetLength() override { return FLength; }
    // From here on the methods refuse or answer nothing useful, so a conversion that gets the
    // right text must have used GetData and GetLength.
    HRESULT GetChar(Integer, Char*) override { return E_NOTIMPL; }
    Integer GetHashCode() override { return 0; }
    HRESULT SetChar(Integer, Char) override { return E_NOTIMPL; }
    HRESULT SetData(const Char*, Integer) override { return E_NOTIMPL; }
    HRESULT Add(IOVIXString*) override { return E_NOTIMPL; }
    HRESULT Add2(const Char*, Integer) override { return E_NOTIMPL; }
    HRESULT ChangeCase(Integer) override { return E_NOTIMPL; }
    HRESULT Clone(IOVIXString**) override { return E_NOTIMPL; }
    HRESULT Compare(IOVIXString*, Integer*, bool) override { return E_NOTIMPL; }
    HRESULT Compare2(const Char*, Integer, Integer*, bool) override { return E_NOTIMPL; }
    HRESULT Delete(Integer, Integer) override { return E_NOTIMPL; }
    HRESULT Find(IOVIXString*, Integer*, Integer, Integer) override { return E_NOTIMPL; }
    HRESULT Find2(const Char*, Integer, Integer*, Integer, Integer) override { return E_NOTIMPL; }
    HRESULT Insert(Integer, IOVIXString*) override { return E_NOTIMPL; }
    HRESULT Insert2(Integer, const Char*, Integer) override { return E_NOTIMPL; }
    HRESULT Replace(IOVIXString*, IOVIXString*, Integer) override { return E_NOTIMPL; }
    HRESULT Replace2(const Char*, Integer, const Char*, Integer, Integer) override { return E_NOTIMPL; }
    HRESULT SubString(Integer, Integer, IOVIXString**) override { return E_NOTIMPL; }

private:
    const Char* FData;
    Integer FLength;
};

} // namespace

TEST(OVIXStringConversions, ReadForeignStringsThroughTheCheckedReader)
{
    TTestPages Pages;
    const TInterfacePtr<IOVIXString> Good(TForeignString::Create(u"plug-in", 7));
    EXPECT_EQ(OVIXStringToString(Good.get()), u"plug-in");
    Pages.ProtectSecond(PROT_NONE);
    // The object claims four characters on the protected page. Creating it is harmless; only the
    // conversion tries to read them.
    const TInterfacePtr<IOVIXString> Bad(TForeignString::Create(reinterpret_cast<Char*>(Pages.Second()), 4));
    UnicodeString Text = u"x";
    // Success here means that the object is a string. Its unreadable characters give an empty
    // text, not a failure.
    EXPECT_TRUE(TryOVIXStringToString(Bad.get(), Text));
    EXPECT_EQ(Text, u"");
    // One character above the largest accepted length must give an empty text; the data behind it
    // is a single character, so the length has to be judged first.
    const TInterfacePtr<IOVIXString> Huge(TForeignString::Create(u"x", OVIXMaxTextLength + 1));
    EXPECT_EQ(OVIXStringToString(Huge.get()), u"");
}

TEST(OVIXStringAdapter, ServesFourThreadsAtOnce)
{
    const TInterfacePtr<IOVIXString> S = MakeString(u"");
    std::vector<std::thread> Threads;
    // T is captured by value because the loop goes on changing it, and S by reference because it
    // outlives the joined threads.
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([&S, T] {
            const Char Mark = Char(u'a' + T);
            for (int I = 0; I < 500; ++I) {
                EXPECT_EQ(S->Add2(&Mark, 1), S_OK);
                (void)S->GetHashCode();
                Integer Index = 0;
                // This thread has already added its own mark and no thread removes any, so the
                // search must find it whatever the others are doing.
                EXPECT_EQ(S->Find2(&Mark, 1, &Index, 0, 0), S_OK);
                EXPECT_GE(Index, 0);
                IOVIXString* Copy = nullptr;
                EXPECT_EQ(S->Clone(&Copy), S_OK);
                // The clone comes with a reference owned by the caller; releasing it keeps 2000
                // copies from piling up.
                Copy->_Release();
            }
        });
    for (std::thread& Thread : Threads)
        Thread.join();
    // Four threads each add one character 500 times, which makes 2000. A lost update would leave
    // the text shorter.
    EXPECT_EQ(S->GetLength(), 2000);
}

namespace {

// A fixed list for the conversion test: only the count and the item lookup work, and the methods
// that would change the list are refused.
class TTestObjectList final : public TImplements<TInterfacedObject, IOVIXObjectList>
{
    RTL_CLASS_INLINE(TTestObjectList, TInterfacedObject)
public:
    explicit TTestObjectList(std::vector<TInterfacePtr<IInterface>> AItems) : FItems(std::move(AItems)) {}
    HRESULT Add(IInterface*) override { return E_NOTIMPL; }
    HRESULT Clear() override { return E_NOTIMPL; }
    HRESULT Delete(Integer) override { return E_NOTIMPL; }
    HRESULT Insert(Integer, IInterface*) override { return E_NOTIMPL; }
    Integer GetCount() override { return Integer(FItems.size()); }
    HRESULT GetObject(Integer AIndex, const TGUID& AIID, void** AObj) override
    {
        // The item decides whether it supports the wanted interface, so a plain object in the list
        // answers a request for a string with a failure code. An index out of range throws.
        return FItems.at(size_t(AIndex))->QueryInterface(AIID, AObj);
    }
    HRESULT SetObject(Integer, IInterface*) override { return E_NOTIMPL; }

private:
    std::vector<TInterfacePtr<IInterface>> FItems;
};

} // namespace

TEST(OVIXStringConversions, ObjectListsGiveTheirStringsInOrder)
{
    // The middle item is no string and must be skipped without leaving a gap, so "two" ends up at
    // index 1.
    const TInterfacePtr<IOVIXObjectList> List(TTestObjectList::Create(std::vector<TInterfacePtr<IInterface>>{
        MakeString(u"one"), TInterfacePtr<IInterface>(TInterfacedObject::Create()), MakeString(u"two")}));
    const std::unique_ptr<TZOLStringList> Strings(ObjectListToStrings(List.get()));
    ASSERT_EQ(Strings->Count(), 2);
    EXPECT_EQ(Strings->GetString(0), u"one");
    EXPECT_EQ(Strings->GetString(1), u"two");
    // A null list still returns an object, an empty one, which the caller owns and frees like any
    // other.
    EXPECT_EQ(std::unique_ptr<TZOLStringList>(ObjectListToStrings(nullptr))->Count(), 0);
}
