/*
 * Exercises the adapters that expose an object's published properties through integer ids. Two
 * sample components publish properties, two adapter classes bind ids to those property names, and
 * the fixture registers the adapters against the component classes before the first test runs. The
 * tests then fetch a property list for an object, write or read by id, and compare both the
 * HRESULT and the object's own fields. The last ones cover object lifetime and the way back from
 * an interface to its object.
 */
#include "OVIX.Adapters.h"

#include "OVIX.Strings.h"

#include "RTL.Classes.h"
#include "RTL.Exceptions.h"
#include "RTL.Properties.h"

#include <gtest/gtest.h>

#include <thread>

// Ordinals run from 0 to 2, so the tests write 2 for tmAuto and use 3 and -1 as out-of-range
// values.
RTL_ENUM(TTestMode, tmOff, tmOn, tmAuto);
// As an integer a set has one bit per member: tfA is 1, tfB is 2 and tfC is 4. The value 8
// therefore names no member.
RTL_ENUM(TTestFlag, tfA, tfB, tfC);
using TTestFlags = TSet<TTestFlag>;

namespace {

class TTestAlbum : public TComponent
{
    RTL_CLASS(TTestAlbum, TComponent)
public:
    explicit TTestAlbum(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    UnicodeString FTitle = u"Album";
};

// One published property of each kind.
class TTestTrack : public TComponent
{
    RTL_CLASS(TTestTrack, TComponent)
public:
    explicit TTestTrack(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
    [[nodiscard]] Integer GetPlays() const { return 3; }

    // The refusal test compares against these initial values to prove that nothing was stored, so
    // changing one means changing that test too.
    Integer FNumber = 1;
    bool FLoved = false;
    TTestMode FMode = TTestMode::tmOff;
    TTestFlags FFlags;
    UnicodeString FTitle = u"Title";
    double FGain = 0.5;
    TTestAlbum* FAlbum = nullptr;
};

// No adapter is registered for this class, which makes it the probe for the lookup through
// ancestors.
class TTestTrackDerived final : public TTestTrack
{
    RTL_CLASS(TTestTrackDerived, TTestTrack)
public:
    explicit TTestTrackDerived(TComponent* AOwner = nullptr) : TTestTrack(AOwner) {}
};

} // namespace

RTL_PUBLISH(TTestAlbum)
{
    P.Property(u"Title", &TTestAlbum::FTitle, &TTestAlbum::FTitle);
}

RTL_PUBLISH(TTestTrack)
{
    P.Property(u"Number", &TTestTrack::FNumber, &TTestTrack::FNumber);
    P.Property(u"Loved", &TTestTrack::FLoved, &TTestTrack::FLoved);
    P.Property(u"Mode", &TTestTrack::FMode, &TTestTrack::FMode);
    P.Property(u"Flags", &TTestTrack::FFlags, &TTestTrack::FFlags);
    P.Property(u"Title", &TTestTrack::FTitle, &TTestTrack::FTitle);
    P.Property(u"Gain", &TTestTrack::FGain, &TTestTrack::FGain);
    P.Property(u"Album", &TTestTrack::FAlbum, &TTestTrack::FAlbum);
    // With a getter and no setter the property is read-only, and writing it by id must give
    // E_UNEXPECTED.
    P.Property(u"Plays", &TTestTrack::GetPlays);
}

RTL_PUBLISH(TTestTrackDerived) {}

namespace {

class TAlbumAdapter final : public TOVIXMappedObjectAdapter
{
    RTL_CLASS_INLINE(TAlbumAdapter, TOVIXMappedObjectAdapter)
public:
    TAlbumAdapter(TObject* AObject, bool AOwnsObject) : TOVIXMappedObjectAdapter(AObject, AOwnsObject)
    {
        MapProperty(1, u"Title", AObject);
    }
};

class TTrackAdapter final : public TOVIXMappedObjectAdapter
{
    RTL_CLASS_INLINE(TTrackAdapter, TOVIXMappedObjectAdapter)
public:
    TTrackAdapter(TObject* AObject, bool AOwnsObject) : TOVIXMappedObjectAdapter(AObject, AOwnsObject)
    {
        const char16_t* Names[] = {u"Number", u"Loved", u"Mode",  u"Flags",
                                   u"Title",  u"Gain",  u"Album", u"Plays"};
        // Ids are the array index plus one, so Number is 1, Album is 7 and Plays is 8. The tests
        // use these bare numbers, so reordering the names breaks them.
        for (Integer I = 0; I < 8; ++I)
            MapProperty(I + 1, Names[I], AObject);
        // Mapping an unpublished name does not raise here; id 9 simply stays unusable and answers
        // E_INVALIDARG later.
        MapProperty(9, u"NoSuchProperty", AObject);
    }
};

class AdaptersTest : public testing::Test
{
protected:
    // Registration happens once per suite and not in SetUp, because registering an adapter for the
    // same class twice raises an exception.
    static void SetUpTestSuite()
    {
        TOVIXCoreAdaptersMap::RegisterAdapterClass<TTrackAdapter>(TTestTrack::StaticClass());
        TOVIXCoreAdaptersMap::RegisterAdapterClass<TAlbumAdapter>(TTestAlbum::StaticClass());
    }
    static TInterfacePtr<IOVIXPropertyList2> ListOf(TObject* AObject)
    {
        TInterfacePtr<IOVIXPropertyList2> List;
        // EXPECT is needed here since the fatal ASSERT macros do not compile in a function that
        // returns a value.
        EXPECT_EQ(
            TOVIXCoreAdaptersMap::Query(AObject, IOVIXPropertyList2::IID, List.ReleaseAndGetAddressOf()),
            S_OK);
        return List;
    }
};

} // namespace

TEST_F(AdaptersTest, OneAdapterPerObjectAndDerivedClassesFindTheirAncestors)
{
    std::unique_ptr<TTestTrackDerived> Track(TTestTrackDerived::Create());
    const TInterfacePtr<IInterface> First = TOVIXCoreAdaptersMap::GetAdapter(Track.get(), false);
    // Asking again with a different ownership flag must still return the adapter that already
    // exists.
    const TInterfacePtr<IInterface> Second = TOVIXCoreAdaptersMap::GetAdapter(Track.get(), true);
    EXPECT_EQ(First, Second);
    TObject* Behind = nullptr;
    EXPECT_EQ(GetObjectFromInterface(First.get(), TTestTrack::StaticClass(), Behind, false), S_OK);
    EXPECT_EQ(Behind, Track.get());
    EXPECT_EQ(GetObjectOrRaise(First.get(), TObject::StaticClass()), Track.get());
    EXPECT_EQ(TOVIXCoreAdaptersMap::GetAdapter(nullptr, false), nullptr);
    // Neither TComponent nor its ancestors have a registered adapter, so the lookup raises instead
    // of returning null. Null is the answer for a null object.
    std::unique_ptr<TComponent> Stranger(TComponent::Create(nullptr));
    EXPECT_THROW((void)TOVIXCoreAdaptersMap::GetAdapter(Stranger.get(), false), Exception);
    EXPECT_THROW(TOVIXCoreAdaptersMap::RegisterAdapterClass<TTrackAdapter>(TTestTrack::StaticClass()),
                 Exception);
}

TEST_F(AdaptersTest, EveryKindRoundTripsThroughItsId)
{
    std::unique_ptr<TTestTrack> Track(TTestTrack::Create());
    std::unique_ptr<TTestAlbum> Album(TTestAlbum::Create());
    const auto List = ListOf(Track.get());
    Integer Int = 0;
    EXPECT_EQ(List->SetValueAsInt32(1, 42), S_OK);
    EXPECT_EQ(Track->FNumber, 42);
    // Any non-zero integer counts as true, which is why the read-back below checks for non-zero
    // and not for a particular value.
    EXPECT_EQ(List->SetValueAsInt32(2, -1), S_OK);
    EXPECT_TRUE(Track->FLoved);
    EXPECT_EQ(List->GetValueAsInt32(2, &Int), S_OK);
    EXPECT_NE(Int, 0);
    EXPECT_EQ(List->SetValueAsInt32(3, 2), S_OK);
    EXPECT_EQ(Track->FMode, TTestMode::tmAuto);
    // 5 is 1 + 4, the bits of tfA and tfC.
    EXPECT_EQ(List->SetValueAsInt32(4, 5), S_OK);
    EXPECT_EQ(Track->FFlags, (TTestFlags{TTestFlag::tfA, TTestFlag::tfC}));
    EXPECT_EQ(List->SetValueAsObject(5, CreateOVIXString(u"New title").get()), S_OK);
    EXPECT_EQ(Track->FTitle, u"New title");
    EXPECT_EQ(GetPropertyAsString(List.get(), 5), u"New title");
    // 0.25 has an exact binary form, so an exact comparison is enough.
    EXPECT_EQ(List->SetValueAsFloat(6, 0.25), S_OK);
    EXPECT_EQ(PropListGetFloat(List.get(), 6, 0), 0.25);
    EXPECT_EQ(List->GetValueAsInt32(8, &Int), S_OK);
    EXPECT_EQ(Int, 3);

    // Class properties go through the adapters in both directions.
    const TInterfacePtr<IInterface> AlbumAdapter = TOVIXCoreAdaptersMap::GetAdapter(Album.get(), false);
    EXPECT_EQ(List->SetValueAsObject(7, AlbumAdapter.get()), S_OK);
    EXPECT_EQ(Track->FAlbum, Album.get());
    TInterfacePtr<IOVIXPropertyList> Got;
    EXPECT_EQ(List->GetValueAsObject(7, IOVIXPropertyList::IID, Got.ReleaseAndGetAddressOf()), S_OK);
    TInterfacePtr<IInterface> Identity;
    // Got points to another interface of the adapter. Identity is only comparable after both sides
    // are reduced to IInterface, as COM prescribes.
    ASSERT_EQ(Got->QueryInterface(IInterface::IID, Identity.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Identity, AlbumAdapter);
    EXPECT_EQ(GetPropertyAsString(Got.get(), 1), u"Album");
    EXPECT_EQ(List->SetValueAsObject(7, nullptr), S_OK);
    EXPECT_EQ(Track->FAlbum, nullptr);
}

TEST_F(AdaptersTest, BadValuesAreRefusedAndNotStored)
{
    std::unique_ptr<TTestTrack> Track(TTestTrack::Create());
    const auto List = ListOf(Track.get());
    struct
    {
        const char* Name;
        // The lambdas delay each call until the loop below runs it, so a failure is reported with
        // the name of its case.
        std::function<HRESULT()> Call;
        HRESULT Result;
    } const Cases[]{
        {"enumeration out of range", [&] { return List->SetValueAsInt32(3, 3); }, E_INVALIDARG},
        {"negative enumeration", [&] { return List->SetValueAsInt32(3, -1); }, E_INVALIDARG},
        {"set member outside", [&] { return List->SetValueAsInt32(4, 8); }, E_INVALIDARG},
        {"text that is no number", [&] { return List->SetValueAsObject(1, CreateOVIXString(u"x").get()); },
         E_UNEXPECTED},
        {"read-only property", [&] { return List->SetValueAsInt32(8, 1); }, E_UNEXPECTED},
        {"object of another class", [&] { return List->SetValueAsObject(7, ListOf(Track.get()).get()); },
         E_INVALIDARG},
        {"string for a class property",
         [&] { return List->SetValueAsObject(7, CreateOVIXString(u"x").get()); }, E_INVALIDARG},
        {"no string for a text",
         [&] {
             return List->SetValueAsObject(5, TInterfacePtr<IInterface>(TInterfacedObject::Create()).get());
         },
         E_INVALIDARG},
        {"unmapped id", [&] { return List->SetValueAsInt32(9, 1); }, E_INVALIDARG},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Case.Call(), Case.Result) << Case.Name;
    // Checked after all the refused calls together: none of them may have touched a field.
    EXPECT_EQ(Track->FNumber, 1);
    EXPECT_EQ(Track->FMode, TTestMode::tmOff);
    EXPECT_TRUE(Track->FFlags.IsEmpty());
    EXPECT_EQ(Track->FTitle, u"Title");
    EXPECT_EQ(Track->FAlbum, nullptr);
}

TEST_F(AdaptersTest, AFreedObjectIsNeverReachedAgain)
{
    TTestTrack* Track = TTestTrack::Create();
    const auto List = ListOf(Track);
    // The list outlives its object on purpose; from here on it must report a dead handle and not
    // read freed memory.
    delete Track;
    Integer Int = 0;
    EXPECT_EQ(List->GetValueAsInt32(1, &Int), E_HANDLE);
    HRESULT OnWorker = S_OK;
    // On a foreign thread the answer is E_ACCESSDENIED even though the object is already gone, so
    // the thread check wins. Joining first makes OnWorker readable without a race.
    std::thread([&] { OnWorker = List->GetValueAsInt32(1, &Int); }).join();
    EXPECT_EQ(OnWorker, E_ACCESSDENIED);
    TObject* Behind = nullptr;
    EXPECT_EQ(GetObjectFromInterface(List.get(), TObject::StaticClass(), Behind, false), E_HANDLE);
}

TEST_F(AdaptersTest, AnOwningAdapterFreesItsObject)
{
    TTestTrack* Track = TTestTrack::Create();
    TTestTrack* Watch = Track;
    // The weak reference sets Watch to null when the object is destroyed, which lets the test see
    // the destruction without touching freed memory.
    TZOLObjectLinks::RegisterWeakReference(Track, Watch);
    // Reset drops the sole reference held here, so the owning adapter goes and takes Track with
    // it.
    TOVIXCoreAdaptersMap::GetAdapter(Track, true).Reset();
    EXPECT_EQ(Watch, nullptr);
}

TEST_F(AdaptersTest, ObjectsBehindInterfaces)
{
    TObject* Behind = nullptr;
    EXPECT_EQ(GetObjectFromInterface(CreateOVIXString(u"s").get(), TObject::StaticClass(), Behind, false),
              E_INVALIDARG);
    // The last argument decides whether a null interface is acceptable: true gives S_OK, false
    // gives E_INVALIDARG.
    EXPECT_EQ(GetObjectFromInterface(nullptr, TObject::StaticClass(), Behind, true), S_OK);
    EXPECT_EQ(GetObjectFromInterface(nullptr, TObject::StaticClass(), Behind, false), E_INVALIDARG);
    EXPECT_THROW((void)GetObjectOrRaise(CreateOVIXString(u"s").get(), TTestTrack::StaticClass()),
                 EInvalidCast);

    const TInterfacePtr<IOVIXPropertyList> Simple(TOVIXSimpleObjectAdapter::Create());
    EXPECT_EQ(GetObjectFromInterface(Simple.get(), TOVIXSimpleObjectAdapter::StaticClass(), Behind, false),
              S_OK);
    // The interface pointer may have a different address than the object, so the cast goes down to
    // the class first and then up to TObject.
    EXPECT_EQ(Behind, static_cast<TObject*>(static_cast<TOVIXSimpleObjectAdapter*>(Simple.get())));
    void* Obj = nullptr;
    HRESULT Result = E_FAIL;
    // A null source counts as success with a null result, unlike an object that lacks the
    // interface.
    EXPECT_TRUE(TrySupports(nullptr, IOVIXString::IID, &Obj, Result));
    EXPECT_TRUE(Result == S_OK && !Obj);
    EXPECT_FALSE(TrySupports(Simple.get(), IOVIXString::IID, &Obj, Result));
    EXPECT_EQ(Result, E_NOINTERFACE);
    EXPECT_EQ(GetDPIOf(Simple.get()), 96);
    EXPECT_EQ(GetDPIOf(nullptr), 96);
}
