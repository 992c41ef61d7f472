/*
 * Checks the common base of the providers, its time and size services and the helpers that read
 * and write property values. Small subclasses supply just the value, so formatting, rounding and
 * name lookup are the code under test. Clients are logs that record the pins they are told about,
 * and the property helpers are also given null pointers and memory that cannot be read.
 */
#include "VOZ.Providers.h"

#include "OVIX.API.Messages.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Utils.Strings.h"

#include "TestPages.h"

#include "VOZProviderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Serves itself under "Self", among pins registered out of order.
class TTestProvider : public TImplements<TVOZCustomProvider, IVOZBindingServiceDataBoolean>
{
    RTL_CLASS_INLINE(TTestProvider, TVOZCustomProvider)
public:
    explicit TTestProvider(TComponent* AOwner) : TImplements(AOwner)
    {
        // The provider enters itself into its own service table, so the table's release on
        // destruction must not free the provider again.
        RegisterService(u"Self", this);
        RegisterService(u"Beta", TVOZBindingProviderCustomService::Create(this));
        // The lower-case name tells the sort orders apart: by character code it would come after
        // Beta and Self, ignoring case it comes first.
        RegisterService(u"alpha", TVOZBindingProviderCustomService::Create(this));
    }
    void ActiveChanged(bool AActive) override { Active.push_back(AActive); }
    bool GetValue() override { return true; }
    void Tell(const UnicodeString& APin) { Changed(APin); }

    std::vector<bool> Active;
};

// Overrides only the source of the value; rounding and text come from the base class. The service
// is made without a provider.
class TSecondsService : public TVOZProviderTimeCustomService
{
    RTL_CLASS_INLINE(TSecondsService, TVOZProviderTimeCustomService)
public:
    TSecondsService(float ASeconds) : TVOZProviderTimeCustomService(nullptr), Seconds(ASeconds) {}
    float GetTimeValue() override { return Seconds; }
    float Seconds;
};

class TBytesService : public TVOZProviderSizeCustomService
{
    RTL_CLASS_INLINE(TBytesService, TVOZProviderSizeCustomService)
public:
    TBytesService(Int64 ABytes) : TVOZProviderSizeCustomService(nullptr), Bytes(ABytes) {}
    Int64 GetSize() override { return Bytes; }
    Int64 Bytes;
};

} // namespace

TEST(VOZProviders, ActivityFollowsTheClientsAndPinsListSorted)
{
    std::unique_ptr<TTestProvider> Provider(TTestProvider::Create(nullptr));
    // A change announced while nobody listens is lost: it must not create a client list, and it
    // does not reach a client that registers later.
    Provider->Tell(u"Self");
    EXPECT_FALSE(Provider->Binding()->HasClients()) << "no client list without clients";

    const TInterfacePtr<TPinLog> First(TPinLog::Create());
    const TInterfacePtr<TPinLog> Second(TPinLog::Create());
    Provider->RegisterClient(First.get());
    Provider->RegisterClient(Second.get());
    Provider->Tell(u"Beta");
    Provider->UnregisterClient(First.get());
    Provider->UnregisterClient(Second.get());
    // One entry per registration or removal, not per change of state. The third is still true
    // because the second client remains, and only the last removal gives false.
    EXPECT_EQ(Provider->Active, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(First->Pins, std::vector<UnicodeString>{u"Beta"});
    EXPECT_FALSE(Provider->Binding()->HasClients());

    std::unique_ptr<TZOLStringList> Names(TZOLStringList::Create());
    Provider->GetServiceNames(Names.get());
    // The text ends each name with a line break, the last one included.
    EXPECT_EQ(Names->GetText(), u"alpha\r\nBeta\r\nSelf\r\n");

    TInterfacePtr<IVOZBindingServiceDataBoolean> Self;
    ASSERT_TRUE(Provider->QueryService(u"SELF", IVOZBindingServiceDataBoolean::IID, Self.ReleaseAndGetAddressOf()));
    EXPECT_TRUE(Self->GetValue());
    // Empties the pointer before it is reused, so the next query starts without the earlier
    // reference.
    Self.Reset();
    // The name exists but its service lacks the requested interface, and that has to fail like an
    // unknown name.
    EXPECT_FALSE(Provider->QueryService(u"Beta", IVOZBindingServiceDataBoolean::IID, Self.ReleaseAndGetAddressOf()));
}

TEST(VOZProviders, AProviderThatServesItselfOutlivesItsTable)
{
    // Held by a plain pointer because the deletion in the middle of the test is what is being
    // checked.
    TTestProvider* Provider = TTestProvider::Create(nullptr);
    Provider->SetName(u"prvTest");
    EXPECT_EQ(TVOZBindingProvider::FindProvider(u"PRVTEST"), Provider);
    delete Provider; // the table releases its services, never the provider itself
    // Only the address is compared. Deleting the provider must also have taken its name out of the
    // search, which ignores case.
    EXPECT_EQ(TVOZBindingProvider::FindProvider(u"prvTest"), nullptr);
}

TEST(VOZProviders, TimeServicesFormatAndRoundUp)
{
    struct TCase
    {
        float Seconds;
        const char16_t* Format;
        UnicodeString Text;
        Integer Value;
    };
    const UnicodeString HMS = TZOLTimeFormat::Format(3725, u"HMS");
    // Part seconds round up, so 59.2 gives 60 and already shows a full minute. 3725 is 1 hour, 2
    // minutes and 5 seconds; without an hour field the minutes carry it, 62:05. The tag is found
    // in either case, %v stands for the whole time, and a tag with empty or unclosed brackets
    // stays in the text as it is.
    const TCase Cases[] = {
        {59.2f, u"", u"00:01:00", 60},
        {60.0f, u"", u"00:01:00", 60},
        {3725, u"", u"01:02:05", 3725},
        {3725, u"%time(MS)", u"62:05", 3725},
        {3725, u"Left %TIME(HM) right", u"Left " + TZOLTimeFormat::Format(3725, u"HM") + u" right", 3725},
        {3725, u"%v left", HMS + u" left", 3725},
        {3725, u"%time() %v", u"%time() " + HMS, 3725},
        {3725, u"%time(MS %v", u"%time(MS " + HMS, 3725},
    };
    for (const TCase& C : Cases) {
        const TInterfacePtr<TSecondsService> Service(TSecondsService::Create(C.Seconds));
        EXPECT_EQ(Service->GetText(UnicodeString(C.Format)), C.Text) << C.Seconds << " " << UTF8Encode(C.Format);
        EXPECT_EQ(Service->GetValue(), C.Value) << C.Seconds;
    }
    const TInterfacePtr<TSecondsService> Plain(TSecondsService::Create(3725));
    // Calling without a format gives the same text as an empty one.
    EXPECT_EQ(Plain->GetText(), u"01:02:05");
}

TEST(VOZProviders, SizeServicesGiveWholeMebibytesAndTheSizeText)
{
    // One byte short of a mebibyte, so the whole-number value is 0 while the text still shows the
    // size in KB.
    const TInterfacePtr<TBytesService> Small(TBytesService::Create(1048575));
    EXPECT_EQ(Small->GetValue(), 0);
    EXPECT_EQ(Small->GetText(), zoFormatSize(1048575, true));
    EXPECT_TRUE(zoEndsWith(Small->GetText(), u" KB", false)) << UTF8Encode(Small->GetText());
    // 5 times 1024 mebibytes makes 5120. The shift needs the 64-bit type, as the result does not
    // fit into 32 bits.
    const TInterfacePtr<TBytesService> Big(TBytesService::Create(Int64(5) << 30));
    EXPECT_EQ(Big->GetValue(), 5120);
    EXPECT_TRUE(zoEndsWith(Big->GetText(), u" GB", false)) << UTF8Encode(Big->GetText());
}

// The base services can be created and released without a value source; the error comes only when
// the value or a text built from it is requested.
TEST(VOZProviders, AbstractValuesRaiseOnlyWhenRead)
{
    const TInterfacePtr<TVOZProviderTimeCustomService> Time(TVOZProviderTimeCustomService::Create(nullptr));
    EXPECT_THROW((void)Time->GetValue(), EAbstractError);
    EXPECT_THROW((void)Time->GetText(u"%v"), EAbstractError);
    const TInterfacePtr<TVOZProviderSizeCustomService> Size(TVOZProviderSizeCustomService::Create(nullptr));
    EXPECT_THROW((void)Size->GetText(), EAbstractError);
}

TEST(VOZProviders, PropertyValuesAreReadAndWrittenChecked)
{
    // No hook answers this property: the default.
    EXPECT_EQ(QueryPropertyValue(static_cast<const Integer*>(nullptr), 0x1FFF, 42), 42);
    // The cast gives the null pointer a type, which selects the float version.
    EXPECT_EQ(QueryPropertyValue(static_cast<const float*>(nullptr), 0x1FFF, 1.5f), 1.5f);
    const Integer Seven = 7;
    const float Half = 0.5f;
    // A value passed in by pointer takes precedence over the default.
    EXPECT_EQ(QueryPropertyValue(&Seven, 0x1FFF, 42), 7);
    EXPECT_EQ(QueryPropertyValue(&Half, 0x1FFF, 1.5f), 0.5f);

    // Starts with a code that none of the calls is expected to give, so the S_OK below must have
    // been written by the call.
    HRESULT Result = S_FALSE;
    Integer Slot = 0;
    // With false the value 9 is stored in the slot and returned; with true the slot is read, so
    // the 4 put there wins over the 9.
    EXPECT_EQ(ExchangePropertyValue(false, &Slot, Result, 9), 9);
    EXPECT_EQ(Result, S_OK);
    EXPECT_EQ(Slot, 9);
    Slot = 4;
    EXPECT_EQ(ExchangePropertyValue(true, &Slot, Result, 9), 4);
    EXPECT_EQ(Result, S_OK);
    // Without a slot both directions return the value passed in and report the argument as
    // invalid.
    EXPECT_EQ(ExchangePropertyValue(true, nullptr, Result, 9), 9);
    EXPECT_EQ(Result, E_INVALIDARG);
    EXPECT_EQ(ExchangePropertyValue(false, nullptr, Result, 9), 9);
    EXPECT_EQ(Result, E_INVALIDARG);

    TTestPages Pages;
    // Takes away all access to the second page. A pointer into it is not null, so only the attempt
    // to use it can fail.
    Pages.ProtectSecond(PROT_NONE);
    EXPECT_EQ(QueryPropertyValue(reinterpret_cast<const Integer*>(Pages.Second()), 0x1FFF, 42), 42);
    // The failed access must end in an error code and not a crash. It is E_POINTER here, which
    // keeps an unusable address distinct from a missing one.
    EXPECT_EQ(ExchangePropertyValue(true, Pages.Second(), Result, 9), 9);
    EXPECT_EQ(Result, E_POINTER);
    EXPECT_EQ(ExchangePropertyValue(false, Pages.Second(), Result, 9), 9);
    EXPECT_EQ(Result, E_POINTER);
}
