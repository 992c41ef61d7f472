/*
 * Checks GUID text conversion, interface lookup and reference counting on a small family of
 * classes. TNamedPolygon adds an interface to what TPolygon already implements, so lookups must
 * reach the parent's table, while TPlainNamed implements an interface without counting references.
 * TPolygon's constructor and destructor set a shared flag, which lets the lifetime tests see
 * whether an object is gone without touching its memory.
 */
#include "RTL.Exceptions.h"
#include "RTL.Interfaces.h"
#include "RTL.Objects.h"

#include <gtest/gtest.h>

namespace {

struct IShape : public IInterface
{
    RTL_INTERFACE(IShape, IInterface, "{5B1E7D2A-9C3F-4E8B-A1D6-0F2C3B4A5E6D}")
    virtual int Corners() = 0;
};

struct IPolygon : public IShape
{
    RTL_INTERFACE(IPolygon, IShape, "{A0B1C2D3-E4F5-4607-8819-2A3B4C5D6E7F}")
    virtual int Sides() = 0;
};

struct INamed : public IInterface
{
    RTL_INTERFACE(INamed, IInterface, "{0F1E2D3C-4B5A-4968-8776-655443322110}")
    virtual UnicodeString Name() = 0;
};

struct IUnused : public IInterface
{
    RTL_INTERFACE(IUnused, IInterface, "{11111111-2222-4333-8444-555555555555}")
};

// One flag serves all TPolygon objects, including derived ones, so it only tells the truth about
// the latest object while a single one is alive.
bool& Destroyed()
{
    static bool Flag = false;
    return Flag;
}

class TPolygon : public TImplements<TInterfacedObject, IPolygon>
{
    RTL_CLASS(TPolygon, TInterfacedObject)
public:
    TPolygon()
    {
        // A reference taken and dropped inside the constructor must not free the object.
        TInterfacePtr<IPolygon> Self(this);
        // Clears what an earlier test's destructor left behind. It runs after the self-reference
        // has been taken.
        Destroyed() = false;
    }
    ~TPolygon() override { Destroyed() = true; }
    int Corners() override { return 5; }
    int Sides() override { return 5; }
};

class TNamedPolygon final : public TImplements<TPolygon, INamed>
{
    RTL_CLASS(TNamedPolygon, TPolygon)
public:
    UnicodeString Name() override { return u"pentagon"; }
};

// Not counted: lifetime stays with whoever frees it.
class TPlainNamed final : public TImplements<TObject, INamed>
{
    RTL_CLASS(TPlainNamed, TObject)
public:
    UnicodeString Name() override { return u"plain"; }
};

} // namespace

RTL_REGISTER_CLASS(TPolygon);
RTL_REGISTER_CLASS(TNamedPolygon);
RTL_REGISTER_CLASS(TPlainNamed);

namespace {

constexpr TGUID SampleGuid{"{7D4A7E68-7d1a-4D48-915D-287DC1D0EE9C}"};
// The GUID is parsed at compile time, so a malformed literal stops the build. The mixed-case text
// shows that hex digits are accepted in either case.
static_assert(SampleGuid.D1 == 0x7D4A7E68 && SampleGuid.D2 == 0x7D1A && SampleGuid.D3 == 0x4D48);
static_assert(SampleGuid.D4[0] == 0x91 && SampleGuid.D4[7] == 0x9C);
static_assert(IShape::IID != IPolygon::IID && !IShape::IID.IsEmpty() && TGUID().IsEmpty());

TEST(GUID, TextFormRoundTrips)
{
    EXPECT_EQ(GUIDToString(SampleGuid), u"{7D4A7E68-7D1A-4D48-915D-287DC1D0EE9C}");
    EXPECT_EQ(StringToGUID(u"{7d4a7e68-7d1a-4d48-915d-287dc1d0ee9c}"), SampleGuid);
    EXPECT_EQ(GUIDToString(IInterface::IID), u"{00000000-0000-0000-C000-000000000046}");
    // In order: empty, no braces, a digit that is not hex, a misplaced dash, and text after the
    // closing brace.
    for (const char16_t* Bad :
         {u"", u"7D4A7E68-7D1A-4D48-915D-287DC1D0EE9C", u"{7D4A7E68-7D1A-4D48-915D-287DC1D0EE9G}",
          u"{7D4A7E68-7D1A4-D48-915D-287DC1D0EE9C}", u"{7D4A7E68-7D1A-4D48-915D-287DC1D0EE9C}x"})
        EXPECT_FALSE(TGUID::TryParse(UnicodeStringView(Bad)));
    try {
        (void)StringToGUID(u"nope");
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), u"'nope' is not a valid GUID value");
    }
}

TEST(GUID, NewGuidsAreRandomVersion4)
{
    const TGUID A = TGUID::NewGuid();
    const TGUID B = TGUID::NewGuid();
    EXPECT_NE(A, B);
    // The version is in the top four bits of D3, and the variant is in the top two bits of D4[0],
    // which must be binary 10.
    EXPECT_EQ(A.D3 >> 12, 4);
    EXPECT_EQ(A.D4[0] & 0xC0, 0x80);
    EXPECT_EQ(StringToGUID(GUIDToString(A)), A);
}

TEST(Interfaces, QueryInterfaceAnswersFromTheClassTable)
{
    // Create returns a plain pointer with no reference held; Named takes the first one and keeps
    // the object alive for the queries below.
    TInterfacePtr<INamed> Named(TNamedPolygon::Create());
    TInterfacePtr<IPolygon> Polygon;
    TInterfacePtr<IShape> Shape;
    TInterfacePtr<IUnused> Unused;
    ASSERT_TRUE(Supports(Named, Polygon)); // from the parent class's table
    ASSERT_TRUE(Supports(Named, Shape));   // an ancestor of a listed interface
    EXPECT_EQ(Polygon->Sides(), 5);
    EXPECT_EQ(Shape->Corners(), 5);
    EXPECT_FALSE(Supports(Named, Unused));
    EXPECT_EQ(Unused, nullptr);

    // Starts as a non-null value so that the check below can tell that a failed query clears the
    // output.
    void* Raw = reinterpret_cast<void*>(1);
    EXPECT_EQ(Named->QueryInterface(IUnused::IID, &Raw), E_NOINTERFACE);
    EXPECT_EQ(Raw, nullptr);

    // One identity: IInterface from any interface of the object is the same pointer.
    TInterfacePtr<IInterface> FromNamed;
    TInterfacePtr<IInterface> FromShape;
    ASSERT_TRUE(Supports(Named, FromNamed));
    ASSERT_TRUE(Supports(Shape, FromShape));
    EXPECT_EQ(FromNamed, FromShape);

    // Asking the class needs no instance. Support runs from parent to child only: TPolygon does
    // not gain the interface its descendant adds.
    EXPECT_TRUE(Supports(TNamedPolygon::StaticClass(), IShape::IID));
    EXPECT_FALSE(Supports(TPolygon::StaticClass(), INamed::IID));
    EXPECT_FALSE(Supports(static_cast<TObject*>(nullptr), IShape::IID));
}

TEST(Interfaces, ReferenceCountingFreesAtZero)
{
    TPolygon* Object = TPolygon::Create();
    // The constructor took and dropped a reference, yet the count is back at zero and the object
    // is still alive.
    EXPECT_EQ(Object->RefCount(), 0);
    {
        TInterfacePtr<IPolygon> First(Object);
        TInterfacePtr<IPolygon> Second = First;
        EXPECT_EQ(Object->RefCount(), 2);
        // A move hands the reference over without changing the count: First and Moved now hold the
        // two.
        TInterfacePtr<IPolygon> Moved = std::move(Second);
        EXPECT_EQ(Object->RefCount(), 2);
        // With only an IID, Supports answers yes or no and leaves no reference behind.
        EXPECT_TRUE(Supports(Object, IShape::IID));
        EXPECT_EQ(Object->RefCount(), 2);
        // Moved still holds the last reference, so the object is destroyed at the end of the block
        // and not here.
        First.Reset();
        EXPECT_FALSE(Destroyed());
    }
    EXPECT_TRUE(Destroyed());
}

TEST(Interfaces, FreeingWithReferencesLeftIsAnInvalidPointer)
{
    TPolygon* Object = TPolygon::Create();
    TInterfacePtr<IPolygon> Ref(Object);
    try {
        // Free must refuse while Ref holds a reference. The object stays usable afterwards and is
        // released when Ref goes out of scope.
        Free(Object);
        FAIL();
    } catch (const EInvalidPointer& E) {
        EXPECT_EQ(E.Message(), u"Invalid pointer operation");
    }
    EXPECT_FALSE(Destroyed());
    EXPECT_EQ(Ref->Corners(), 5);
}

TEST(Interfaces, ObjectsThatDoNotCountStayWithTheirOwner)
{
    TPlainNamed* Object = TPlainNamed::Create();
    {
        // The inner block ends the interface pointer's life before the object is deleted, so the
        // pointer never outlives what it refers to.
        TInterfacePtr<INamed> Named;
        ASSERT_TRUE(Supports(Object, Named));
        EXPECT_EQ(Named->Name(), u"plain");
        // Both calls return -1 in place of a count, and the release does not destroy the object.
        EXPECT_EQ(Named->_AddRef(), -1);
        EXPECT_EQ(Named->_Release(), -1);
    }
    delete Object;
}

} // namespace
