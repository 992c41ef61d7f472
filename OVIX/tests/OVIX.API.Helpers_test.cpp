/*
 * Pins down what plug-in code may rely on in the API helpers: how result codes become exceptions
 * and back, how out parameters behave on bad memory, and how property lists fall back or raise.
 * Small fakes of the core and of a property list give fixed answers, and MessageOf turns an
 * expected exception into a text to compare. The wrappers keep the core in state shared by the
 * whole process, so the test that initializes them also finalizes them.
 */
#include "OVIX.API.Helpers.h"

#include "OVIX.Strings.h"
#include "TestPages.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

TEST(OVIXAPIHelpers, ResultTestsLookOnlyAtTheSign)
{
    EXPECT_TRUE(ApiSucceeded(S_OK));
    EXPECT_TRUE(ApiSucceeded(S_FALSE));
    EXPECT_TRUE(ApiFailed(E_UNEXPECTED));
    // The largest positive code is still a success, since only a negative value means failure.
    EXPECT_FALSE(ApiFailed(0x7FFFFFFF));
}

TEST(OVIXAPIHelpers, CheckResultRaisesWithTheCodeFormatted)
{
    // S_FALSE is 1, so it passes and the format text is not used.
    EXPECT_NO_THROW(CheckResult(S_FALSE, u"%d"));
    try {
        CheckResult(E_INVALIDARG, u"Failed with %d");
        FAIL() << "no exception";
    } catch (const Exception& E) {
        // E_INVALIDARG is 0x80070057, which reads as -2147024809 in a signed 32-bit integer.
        EXPECT_EQ(E.Message(), u"Failed with -2147024809");
    }
}

TEST(OVIXAPIHelpers, ApiBarrierTurnsExceptionsIntoItsResult)
{
    EXPECT_EQ(ApiBarrier([] { return S_FALSE; }), S_FALSE);
    // The lambda names its return type because a body that only throws would be deduced as void.
    EXPECT_EQ(ApiBarrier([]() -> HRESULT { throw Exception(u"boom"); }), E_UNEXPECTED);
    // The second argument replaces E_UNEXPECTED for functions whose result is no HRESULT. A
    // standard exception is caught like the library's own.
    EXPECT_EQ(ApiBarrier([]() -> Integer { throw std::bad_alloc(); }, -1), -1);
}

TEST(OVIXAPIHelpers, OutParametersAreChecked)
{
    // Two neighbouring pages whose second one can be locked, so a bad address is tested by a real
    // fault at a known place.
    TTestPages Pages;
    void* const Second = Pages.Second();
    Integer Value = 7;
    HRESULT Result = S_OK;

    // A null pointer gives E_INVALIDARG, while an address that cannot be used gives E_POINTER
    // further down.
    EXPECT_EQ(WriteInt32Param(nullptr, 5), E_INVALIDARG);
    EXPECT_FALSE(TryReadInt32Param(nullptr, Value, Result));
    EXPECT_EQ(Result, E_INVALIDARG);

    EXPECT_EQ(WriteInt32Param(Second, 5), S_OK);
    // The second argument is the fallback; reading 5 and not -1 shows that the memory was really
    // read.
    EXPECT_EQ(ReadInt32Param(Second, -1), 5);
    EXPECT_EQ(WriteFloatParam(Second, 2.5f), S_OK);
    EXPECT_EQ(ReadFloatParam(Second, -1), 2.5f);

    // Writes must now fail while reads go on working.
    Pages.ProtectSecond(PROT_READ);
    EXPECT_EQ(WriteInt32Param(Second, 9), E_POINTER);
    // The float starts 2 bytes before the locked page, so half of it would land in writable
    // memory. The write has to fail as a whole; the 0x5A checked below is the last byte of the
    // first page.
    EXPECT_EQ(WriteFloatParam(static_cast<Byte*>(Second) - 2, 9), E_POINTER);
    EXPECT_EQ(ReadFloatParam(Second, -1), 2.5f) << "nothing written";
    EXPECT_EQ(Pages.First()[Pages.PageSize() - 1], 0x5A) << "nothing written before the page either";

    // Now reading fails too: the Try form reports E_POINTER, the plain form returns its fallback.
    Pages.ProtectSecond(PROT_NONE);
    EXPECT_FALSE(TryReadInt32Param(Second, Value, Result));
    EXPECT_EQ(Result, E_POINTER);
    EXPECT_EQ(ReadInt32Param(Second, -1), -1);
    float Float = 0;
    EXPECT_FALSE(TryReadFloatParam(Second, Float, Result));
    EXPECT_EQ(WriteInt32Param(Second, 9), E_POINTER);
    // Made readable again to show that the refused write left 2.5 in place.
    Pages.ProtectSecond(PROT_READ);
    EXPECT_EQ(ReadFloatParam(Second, -1), 2.5f);
}

namespace {

// Hands itself out inside its constructor and drops that reference at once.
class TSelfReferencing final : public TImplements<TInterfacedObjectEx, IOVIXHashCode>
{
    RTL_CLASS_INLINE(TSelfReferencing, TInterfacedObjectEx)
public:
    // The count rises to one and falls back while the object is still being built. A class that
    // destroys itself at zero would be gone before Create returns.
    TSelfReferencing() { TInterfacePtr<IOVIXHashCode> Self(this); }
    Integer GetHashCode() override { return 1; }
    void Recalculate() override {}
};

} // namespace

TEST(OVIXAPIHelpers, InterfacedObjectsSurviveReferencesTakenInTheirConstructor)
{
    const TInterfacePtr<IOVIXHashCode> Object(TSelfReferencing::Create());
    EXPECT_EQ(Object->GetHashCode(), 1);
    // The raw pointer is for Free alone; Keep holds the reference that makes Free raise. The
    // object stays intact, and Keep releases it at the end of the test.
    TSelfReferencing* Held = TSelfReferencing::Create();
    const TInterfacePtr<IOVIXHashCode> Keep(Held);
    try {
        Free(Held);
        FAIL() << "freed while referenced";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"Invalid Pointer");
    }
}

namespace {

// A core that answers folders and creates nothing.
class TTestCore final : public TImplements<TInterfacedObject, IOVIXCore>
{
    RTL_CLASS_INLINE(TTestCore, TInterfacedObject)
public:
    // While this is empty, GetPath answers as if there were no profile folder.
    UnicodeString Profile;

    HRESULT CreateObject(const TGUID&, void** AObj) override
    {
        *AObj = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT GetPath(Integer APathKind, IOVIXString** AValue) override
    {
        *AValue = nullptr;
        if (APathKind != 0 || Profile.empty()) return E_INVALIDARG;
        TInterfacePtr<IOVIXString> S = CreateOVIXString(Profile);
        // S releases its reference on return, so the caller needs one of its own.
        S->_AddRef();
        *AValue = S.get();
        return S_OK;
    }
    HRESULT RegisterExtension(const TGUID&, IInterface*) override { return E_NOTIMPL; }
    HRESULT RegisterService(IInterface*) override { return E_NOTIMPL; }
    HRESULT UnregisterExtension(IInterface*) override { return E_NOTIMPL; }
};

// A body that raises nothing yields "(none)", so a missing exception shows up as a wrong text.
// Exceptions of other types pass through.
template <class TBody> UnicodeString MessageOf(TBody&& ABody)
{
    try {
        ABody();
    } catch (const Exception& E) {
        return E.Message();
    }
    return u"(none)";
}

} // namespace

TEST(OVIXAPIHelpers, TheCoreInterfaceIsKeptBetweenStartAndStop)
{
    EXPECT_EQ(MessageOf([] { (void)CoreIntf(); }), u"Plugin was not initialized");
    TInterfacePtr<IOVIXString> S;
    // Without a core the lookup answers false and does not raise, unlike CoreIntf.
    EXPECT_FALSE(GetService(S));

    const TInterfacePtr<TTestCore> Core(TTestCore::Create());
    TOVIXAPIWrappers::Initialize(Core.get());
    EXPECT_EQ(CoreIntf(), static_cast<IOVIXCore*>(Core.get()));
    TInterfacePtr<IOVIXCore> Found;
    // The core object is itself asked for the interface: it supports IOVIXCore, but not the
    // IOVIXString of the next check.
    EXPECT_TRUE(GetService(Found));
    EXPECT_FALSE(GetService(S));
    // The number is E_NOINTERFACE, 0x80004002, as a signed integer; it comes from the fake's
    // CreateObject.
    EXPECT_EQ(MessageOf([] { (void)CreateCoreObject<IOVIXString>(); }),
              u"Cannot create object (-2147467262)");
    EXPECT_EQ(MessageOf([] { (void)GetCoreProfilePath(); }), u"Profile path is not found");
    Core->Profile = u"/home/u/.config/OVIX/";
    EXPECT_EQ(GetCoreProfilePath(), u"/home/u/.config/OVIX/");

    // Makes the wrappers forget the core while the test still holds it, so no later use finds a
    // released object.
    TOVIXAPIWrappers::Finalize();
    EXPECT_EQ(MessageOf([] { (void)CoreIntf(); }), u"Plugin was not initialized");
}

namespace {

// Property 1 holds an integer, property 2 a text; everything else is unknown.
class TTestPropertyList final : public TImplements<TInterfacedObject, IOVIXPropertyList>
{
    RTL_CLASS_INLINE(TTestPropertyList, TInterfacedObject)
public:
    Integer Value = 0;
    Integer Writes = 0;

    void BeginUpdate() override {}
    void EndUpdate() override {}
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT GetValueAsFloat(Integer AID, double* AValue) override
    {
        if (AID != 1) return E_INVALIDARG;
        *AValue = Value;
        return S_OK;
    }
    HRESULT GetValueAsInt32(Integer AID, Integer* AValue) override
    {
        if (AID != 1) return E_INVALIDARG;
        *AValue = Value;
        return S_OK;
    }
    HRESULT GetValueAsInt64(Integer, Int64*) override { return E_NOTIMPL; }
    HRESULT GetValueAsObject(Integer AID, const TGUID& AIID, void** AValue) override
    {
        *AValue = nullptr;
        if (AID != 2) return E_INVALIDARG;
        // The new string is released when the statement ends; the reference added by
        // QueryInterface is what the caller receives.
        return CreateOVIXString(u"text")->QueryInterface(AIID, AValue);
    }
    HRESULT SetValueAsFloat(Integer, double) override { return E_NOTIMPL; }
    HRESULT SetValueAsInt32(Integer AID, Integer AValue) override
    {
        if (AID != 1) return E_INVALIDARG;
        Value = AValue;
        ++Writes;
        return S_OK;
    }
    HRESULT SetValueAsInt64(Integer, Int64) override { return E_NOTIMPL; }
    HRESULT SetValueAsObject(Integer, IInterface*) override { return E_NOTIMPL; }
};

} // namespace

TEST(OVIXAPIHelpers, PropertyListReadersFallBackToTheirDefaults)
{
    // A missing list counts as a missing value, so the readers return the default they were given,
    // or an empty text.
    EXPECT_TRUE(PropListGetBool(nullptr, 1, true));
    EXPECT_EQ(PropListGetInt32(nullptr, 1, 7), 7);
    EXPECT_EQ(PropListGetFloat(nullptr, 1, 1.5), 1.5);
    EXPECT_EQ(GetPropertyAsString(nullptr, 2), u"");

    const TInterfacePtr<TTestPropertyList> List(TTestPropertyList::Create());
    List->Value = 3;
    // A value other than zero is true, here 3.
    EXPECT_TRUE(PropListGetBool(List.get(), 1, false));
    EXPECT_TRUE(PropertyListGetBoolean(List.get(), 9, true));
    EXPECT_EQ(PropListGetInt32(List.get(), 1, 7), 3);
    EXPECT_EQ(PropListGetInt32(List.get(), 9, 7), 7);
    EXPECT_EQ(PropListGetFloat(List.get(), 1, 0), 3.0);
    UnicodeString Text = u"x";
    EXPECT_TRUE(PropListGetString(List.get(), 2, Text));
    EXPECT_EQ(Text, u"text");
    // Property 1 is no object, so the read fails and also clears the "text" left from the call
    // before.
    EXPECT_FALSE(PropListGetString(List.get(), 1, Text));
    EXPECT_EQ(Text, u"");
    EXPECT_EQ(GetPropertyAsString(List.get(), 2), u"text");
}

TEST(OVIXAPIHelpers, PropertyListWritersRaiseTheirFailures)
{
    const TInterfacePtr<TTestPropertyList> List(TTestPropertyList::Create());
    PropListSetBool(List.get(), 1, true);
    EXPECT_EQ(List->Value, 1);
    PropertyListSetBoolean(List.get(), 1, true);
    // The two writers store true differently: PropListSetBool as 1, PropertyListSetBoolean as -1.
    // The readers take both as true.
    EXPECT_EQ(List->Value, -1);
    PropertyListSetBoolean(List.get(), 1, false);
    EXPECT_EQ(List->Value, 0);
    PropListSetInt32(List.get(), 1, 42);
    EXPECT_EQ(List->Value, 42);
    // The message is the bare code, E_INVALIDARG for the unknown ID 9. Writers raise where readers
    // would fall back.
    EXPECT_EQ(MessageOf([&] { PropListSetInt32(List.get(), 9, 1); }), u"-2147024809");
    EXPECT_EQ(MessageOf([] { PropListSetBool(nullptr, 1, true); }), u"PropList is nil");
}
