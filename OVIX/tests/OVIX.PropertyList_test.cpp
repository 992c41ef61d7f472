/*
 * Checks the property list interface on two lists: a bare TOVIXPropertyList, which keeps nothing
 * but the object under ID 0, and TTestList, which stores ID 1 in a Variant. The typed getters and
 * setters of TTestList are expected to convert through that Variant, and its overridden access
 * check can turn calls away. The tests compare HRESULT codes and then look at the out parameters,
 * preset to known values, to see what a failing call left behind.
 */
#include "OVIX.PropertyList.h"

#include "OVIX.Strings.h"

#include <gtest/gtest.h>

namespace {

// Property 1 holds a Variant; Locked refuses every call; the update calls are counted.
class TTestList final : public TOVIXPropertyList
{
    RTL_CLASS_INLINE(TTestList, TOVIXPropertyList)
public:
    TTestList() = default;
    Variant Value = Variant(Integer(7));
    bool Locked = false;
    int Updates = 0;

protected:
    // The two outputs work together: returning false stops the call, and AResult is the code that
    // the stopped call hands to its caller.
    bool CheckAccess(HRESULT& AResult) override
    {
        AResult = Locked ? E_ACCESSDENIED : S_OK;
        return !Locked;
    }
    // Begin and end add to the same counter, so one complete pair counts as 2.
    void DoBeginUpdate() override { ++Updates; }
    void DoEndUpdate() override { ++Updates; }
    void DoGetValueAsVariant(Integer AID, Variant& AValue, HRESULT& AResult) override
    {
        // Other IDs fall through to the base class, which rejects them. For ID 1 AResult is not
        // written, so the value it came in with stands, and the tests see S_OK.
        if (AID != 1) return TOVIXPropertyList::DoGetValueAsVariant(AID, AValue, AResult);
        AValue = Value;
    }
    void DoSetValueAsVariant(Integer AID, const Variant& AValue, HRESULT& AResult) override
    {
        if (AID != 1) return TOVIXPropertyList::DoSetValueAsVariant(AID, AValue, AResult);
        Value = AValue;
    }
};

} // namespace

TEST(OVIXPropertyList, TheBareListKeepsOnlyItsCustomObject)
{
    const TInterfacePtr<IOVIXPropertyList2> List(TOVIXPropertyList::Create());
    const TInterfacePtr<IOVIXString> Custom = CreateOVIXString(u"custom");
    EXPECT_EQ(List->SetValueAsObject(0, Custom.get()), S_OK);
    void* Obj = nullptr;
    EXPECT_EQ(List->GetValueAsObject(0, IOVIXString::IID, &Obj), S_OK);
    EXPECT_EQ(Obj, static_cast<void*>(Custom.get()));
    // GetValueAsObject hands out a counted reference through a raw pointer, so it has to be
    // released by hand.
    static_cast<IOVIXString*>(Obj)->_Release();
    EXPECT_EQ(List->GetValueAsObject(1, IOVIXString::IID, &Obj), E_INVALIDARG);
    EXPECT_EQ(List->SetValueAsObject(1, Custom.get()), E_INVALIDARG);
    // Starts as 3 because a failed Variant read overwrites its target with Null, whereas the
    // failed Int32 read below leaves its 4 alone.
    Variant Value(Integer(3));
    EXPECT_EQ(List->GetValueAsVariant(5, &Value), E_INVALIDARG);
    EXPECT_TRUE(VarIsNull(Value));
    Integer Int = 4;
    EXPECT_EQ(List->GetValueAsInt32(5, &Int), E_INVALIDARG);
    EXPECT_EQ(Int, 4);
    EXPECT_EQ(List->SetValueAsInt32(5, 1), E_INVALIDARG);
    EXPECT_EQ(List->Reset(), E_NOTIMPL);
}

TEST(OVIXPropertyList, ConvertsThroughVariants)
{
    const TInterfacePtr<TTestList> List(TTestList::Create());
    double Float = 0;
    Int64 Big = 0;
    EXPECT_EQ(List->GetValueAsFloat(1, &Float), S_OK);
    EXPECT_EQ(Float, 7.0);
    // 1 << 40 needs more than 32 bits, so the round trip would lose the value if it passed through
    // an Integer.
    EXPECT_EQ(List->SetValueAsInt64(1, Int64(1) << 40), S_OK);
    EXPECT_EQ(List->GetValueAsInt64(1, &Big), S_OK);
    EXPECT_EQ(Big, Int64(1) << 40);
    EXPECT_EQ(List->SetValueAsFloat(1, 2.5), S_OK);
    EXPECT_EQ(GetPropertyAsString(List.get(), 1), u"2.5");

    // A text that is no number cannot be read as one; any value reads as a string object.
    EXPECT_EQ(List->SetValueAsObject(1, CreateOVIXString(u"abc").get()), S_OK);
    Integer Int = 9;
    EXPECT_EQ(List->GetValueAsInt32(1, &Int), E_UNEXPECTED);
    EXPECT_EQ(Int, 9);
    EXPECT_EQ(GetPropertyAsString(List.get(), 1), u"abc");
    // An object that is no string cannot be written to a Variant property.
    EXPECT_EQ(List->SetValueAsObject(1, TInterfacePtr<IInterface>(TInterfacedObject::Create()).get()),
              E_NOTIMPL);
    // A missing out pointer is reported as a bad argument, even for a property that exists.
    EXPECT_EQ(List->GetValueAsInt32(1, nullptr), E_INVALIDARG);
}

TEST(OVIXPropertyList, ARefusedCallTouchesNothing)
{
    const TInterfacePtr<TTestList> List(TTestList::Create());
    List->Locked = true;
    // The presets are 5 while the property holds 7, so a value that leaked through a refused read
    // would show up.
    Integer Int = 5;
    double Float = 5;
    Int64 Big = 5;
    Variant Value(Integer(5));
    void* Obj = nullptr;
    EXPECT_EQ(List->GetValueAsInt32(1, &Int), E_ACCESSDENIED);
    EXPECT_EQ(List->GetValueAsFloat(1, &Float), E_ACCESSDENIED);
    EXPECT_EQ(List->GetValueAsInt64(1, &Big), E_ACCESSDENIED);
    EXPECT_EQ(List->GetValueAsObject(1, IOVIXString::IID, &Obj), E_ACCESSDENIED);
    EXPECT_EQ(List->GetValueAsVariant(1, &Value), E_ACCESSDENIED);
    EXPECT_EQ(List->SetValueAsInt32(1, 1), E_ACCESSDENIED);
    EXPECT_EQ(List->SetValueAsFloat(1, 1), E_ACCESSDENIED);
    EXPECT_EQ(List->SetValueAsInt64(1, 1), E_ACCESSDENIED);
    EXPECT_EQ(List->SetValueAsVariant(1, Variant(1)), E_ACCESSDENIED);
    // ID 0 is the one the base class handles itself, so this shows that the access check covers it
    // too.
    EXPECT_EQ(List->SetValueAsObject(0, nullptr), E_ACCESSDENIED);
    EXPECT_EQ(List->Reset(), E_ACCESSDENIED);
    List->BeginUpdate();
    List->EndUpdate();
    EXPECT_EQ(List->Updates, 0);
    EXPECT_EQ(Int, 5);
    EXPECT_EQ(Float, 5);
    EXPECT_EQ(Big, 5);
    EXPECT_EQ(Value.AsInteger(), 5);
    EXPECT_EQ(List->Value.AsInteger(), 7);
    // The same pair now reaches both hooks, which proves that the earlier zero came from the lock.
    List->Locked = false;
    List->BeginUpdate();
    List->EndUpdate();
    EXPECT_EQ(List->Updates, 2);
}
