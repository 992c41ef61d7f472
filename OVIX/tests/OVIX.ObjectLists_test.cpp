/*
 * Checks two lists behind one interface: one keeps references to the objects it is given, the
 * other stores its entries in a TZOLStringList and accepts only strings or null. Both allow
 * inserting at 0 up to the count, but reading, replacing and deleting only below it; other indexes
 * give E_INVALIDARG. Reference counts, a shared run by four threads and a look at the underlying
 * string list show what each one holds.
 */
#include "OVIX.ObjectLists.h"

#include "OVIX.Strings.h"

#include "ZOL.Classes.StringList.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

TInterfacePtr<IOVIXObjectList2> NewList()
{
    return TInterfacePtr<IOVIXObjectList2>(TOVIXObjectListAdapter::Create());
}

// A bad index and an entry that is no string both give "(none)", so a failed lookup shows up as a
// readable mismatch.
UnicodeString TextAt(IOVIXObjectList* AList, Integer AIndex)
{
    TInterfacePtr<IOVIXString> S;
    if (ApiFailed(AList->GetObject(AIndex, IOVIXString::IID, S.ReleaseAndGetAddressOf()))) return u"(none)";
    return OVIXStringToString(S.get());
}

} // namespace

TEST(OVIXObjectListAdapter, IndexesFollowTheTable)
{
    const TInterfacePtr<IOVIXObjectList2> List = NewList();
    const TInterfacePtr<IOVIXString> A = CreateOVIXString(u"a"), B = CreateOVIXString(u"b");
    EXPECT_EQ(List->Add(A.get()), S_OK);
    EXPECT_EQ(List->Insert(1, B.get()), S_OK);
    EXPECT_EQ(List->Insert(3, B.get()), E_INVALIDARG);
    EXPECT_EQ(List->Insert(-1, B.get()), E_INVALIDARG);
    // The list has gone from a to a b and now to b a b, so b stands at 0 and 2 and IndexOf must
    // report the first.
    EXPECT_EQ(List->Insert(0, B.get()), S_OK);
    EXPECT_EQ(List->GetCount(), 3);
    EXPECT_EQ(TextAt(List.get(), 0), u"b");
    EXPECT_EQ(TextAt(List.get(), 2), u"b");
    EXPECT_EQ(List->IndexOf(B.get()), 0);
    EXPECT_EQ(List->IndexOf(nullptr), -1);

    TInterfacePtr<IOVIXObjectList> Wrong;
    EXPECT_EQ(List->GetObject(1, IOVIXObjectList::IID, Wrong.ReleaseAndGetAddressOf()), E_NOINTERFACE);
    // Wrong is typed for a list but passed with the string IID; that works only because the call
    // fails and stores no string in it.
    EXPECT_EQ(List->GetObject(3, IOVIXString::IID, Wrong.ReleaseAndGetAddressOf()), E_INVALIDARG);
    EXPECT_EQ(List->GetCount(), 3);

    EXPECT_EQ(List->SetObject(1, nullptr), S_OK);
    // A null entry keeps its place: the index is valid, so the answer is E_NOINTERFACE and not
    // E_INVALIDARG.
    EXPECT_EQ(List->GetObject(1, IOVIXString::IID, Wrong.ReleaseAndGetAddressOf()), E_NOINTERFACE);
    EXPECT_EQ(List->SetObject(3, A.get()), E_INVALIDARG);
    EXPECT_EQ(List->Delete(3), E_INVALIDARG);
    EXPECT_EQ(List->Delete(0), S_OK);
    // Deleting the front turns b, null, b into null, b.
    EXPECT_EQ(List->IndexOf(B.get()), 1);
    EXPECT_EQ(List->Clear(), S_OK);
    EXPECT_EQ(List->GetCount(), 0);
}

TEST(OVIXObjectListAdapter, ListsReleaseTheirItems)
{
    TInterfacePtr<IOVIXString> Item = CreateOVIXString(u"x");
    {
        const TInterfacePtr<IOVIXObjectList2> List(TOVIXObjectListAdapter::Create(16));
        EXPECT_EQ(List->Add(Item.get()), S_OK);
        // One reference is held by Item, one by the list, and this call adds the third. The
        // release that follows restores the balance.
        EXPECT_EQ(Item->_AddRef(), 3);
        (void)Item->_Release();
    }
    EXPECT_EQ(Item->_AddRef(), 2);
    (void)Item->_Release();
}

TEST(OVIXObjectListAdapter, ThreadsShareOneList)
{
    const TInterfacePtr<IOVIXObjectList2> List = NewList();
    const TInterfacePtr<IOVIXString> Item = CreateOVIXString(u"x");
    std::vector<std::thread> Threads;
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([&] {
            for (int I = 0; I < 500; ++I) {
                (void)List->Add(Item.get());
                (void)List->Insert(0, Item.get());
                (void)List->IndexOf(Item.get());
                (void)List->GetCount();
                TInterfacePtr<IOVIXString> S;
                (void)List->GetObject(0, IOVIXString::IID, S.ReleaseAndGetAddressOf());
                (void)List->Delete(0);
            }
        });
    for (std::thread& Thread : Threads)
        Thread.join();
    // Each round adds two entries and deletes one, so 4 threads * 500 rounds leave 2000. A lost
    // update would change the total.
    EXPECT_EQ(List->GetCount(), 2000);
}

TEST(OVIXStringListAdapter, TakesOnlyStrings)
{
    auto* Strings = TZOLStringList::Create();
    Strings->Add(u"one");
    // The adapter works on this very list, so Strings shows its changes, but only while the
    // adapter lives.
    const TInterfacePtr<IOVIXObjectList> List(TOVIXStringListAdapter::Create(Strings));
    const TInterfacePtr<IOVIXObjectList> NotAString = NewList();
    EXPECT_EQ(List->Add(NotAString.get()), E_INVALIDARG);
    // Null is accepted and takes up an entry: after zero goes in front there are three, so index 2
    // can be replaced and index 3 cannot.
    EXPECT_EQ(List->Add(nullptr), S_OK);
    EXPECT_EQ(List->Insert(0, CreateOVIXString(u"zero").get()), S_OK);
    EXPECT_EQ(List->Insert(4, CreateOVIXString(u"x").get()), E_INVALIDARG);
    EXPECT_EQ(List->Insert(0, NotAString.get()), E_INVALIDARG);
    EXPECT_EQ(List->SetObject(3, CreateOVIXString(u"x").get()), E_INVALIDARG);
    EXPECT_EQ(List->SetObject(2, CreateOVIXString(u"two").get()), S_OK);
    EXPECT_EQ(Strings->GetText(), u"zero\r\none\r\ntwo\r\n");
    EXPECT_EQ(List->Delete(3), E_INVALIDARG);
    EXPECT_EQ(List->Delete(0), S_OK);
    EXPECT_EQ(List->GetCount(), 2);

    // Each GetObject makes a new string; changing it leaves the list alone.
    TInterfacePtr<IOVIXString> First, Again;
    ASSERT_EQ(List->GetObject(0, IOVIXString::IID, First.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(List->GetObject(0, IOVIXString::IID, Again.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_NE(First.get(), Again.get());
    EXPECT_EQ(First->SetData(u"changed", -1), S_OK);
    EXPECT_EQ(Strings->GetString(0), u"one");
    EXPECT_EQ(List->GetObject(2, IOVIXString::IID, First.ReleaseAndGetAddressOf()), E_INVALIDARG);

    // The conversion returns a separate string list that the caller has to free.
    const std::unique_ptr<TZOLStringList> Texts(OVIXStringListToStringList(List.get()));
    EXPECT_EQ(Texts->GetText(), u"one\r\ntwo\r\n");
    EXPECT_EQ(List->Clear(), S_OK);
    EXPECT_EQ(List->GetCount(), 0);
}

TEST(OVIXStringListAdapter, ACopyLeavesTheOriginal)
{
    TZOLStringList Original;
    Original.Add(u"a");
    // Original lives on the stack, so the adapter must work on its own copy and never free this
    // one.
    const TInterfacePtr<IOVIXObjectList> Copy(TOVIXStringListAdapter::CreateCopy(&Original));
    EXPECT_EQ(Copy->Add(CreateOVIXString(u"b").get()), S_OK);
    EXPECT_EQ(Copy->GetCount(), 2);
    EXPECT_EQ(Original.Count(), 1);
}
