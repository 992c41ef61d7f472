/*
 * Checks the config adapter against a real settings file, and then the same interface as a service
 * of the running core. The fixture keeps both the file and the adapter over it, so a test can
 * write through the interface and look at the raw text in the file, or the other way round.
 * Refused calls are checked twice, by their result code and by the file staying as it was. The
 * core tests need TOVIXCore::Initialize before they ask for a service or an object, and they show
 * that calls from another thread change nothing.
 */
#include "OVIX.Config.h"

#include "OVIX.Adapters.h"
#include "OVIX.Core.h"
#include "OVIX.ErrorInfo.h"
#include "OVIX.ObjectLists.h"
#include "OVIX.Streams.h"
#include "OVIX.Strings.h"
#include "TestCoreFolder.h"

#include "RTL.FormatSettings.h"
#include "ZOL.FileFormats.Ini.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TInterfacePtr<IOVIXString> Path(UnicodeStringView AText)
{
    // The temporary pointer lives until the end of the full expression, so Path(...).get() stays
    // valid for the call it is passed to.
    return CreateOVIXString(AText);
}

// A config object over a settings file the test keeps.
class OVIXConfigTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FFile.reset(TZOLIniFile::Create());
        FConfig = TOVIXConfigAdapter::Create(FFile.get(), false);
    }

    HRESULT SetString(UnicodeStringView APath, UnicodeStringView AValue)
    {
        return FConfig->SetValueAsString(Path(APath).get(), CreateOVIXString(AValue).get());
    }
    HRESULT GetString(UnicodeStringView APath, UnicodeString& AValue)
    {
        // S starts as null so that a getter which fails without touching it gives Attach a null
        // pointer and not an indeterminate one. Attach takes over the reference, so there is no
        // separate release.
        IOVIXString* S = nullptr;
        const HRESULT Result = FConfig->GetValueAsString(Path(APath).get(), &S);
        AValue = OVIXStringToString(TInterfacePtr<IOVIXString>::Attach(S).get());
        return Result;
    }

    // Declared before FConfig and therefore destroyed after it: the adapter works on this file
    // through a plain pointer and must go first.
    std::unique_ptr<TZOLIniFile> FFile;
    TInterfacePtr<IOVIXConfig> FConfig;
};

// A plug-in stream that gives bytes without end.
class TEndlessStream final : public TImplements<TInterfacedObject, IOVIXStream>
{
    RTL_CLASS_INLINE(TEndlessStream, TInterfacedObject)
public:
    TEndlessStream() = default;
    // The reported size of 1 contradicts Read, which fills whatever is asked for, so a limit has
    // to count the bytes really read.
    Int64 GetSize() override { return 1; }
    HRESULT SetSize(Int64) override { return E_FAIL; }
    Int64 GetPosition() override { return 0; }
    HRESULT Seek(Int64, Integer) override { return S_OK; }
    Integer Read(void* ABuffer, Cardinal ACount) override
    {
        std::memset(ABuffer, 0x5A, ACount);
        // A full count each time means that a loop waiting for a short read or a zero never ends
        // by itself.
        return Integer(ACount);
    }
    HRESULT Write(const void*, Cardinal, Cardinal*) override { return E_FAIL; }
};

} // namespace

TEST_F(OVIXConfigTest, KeyPathsSplitAtTheFirstBackslash)
{
    struct TCase
    {
        UnicodeString Path;
        HRESULT Result;
        // Stays null where the raw lookup in the file is skipped: in the refused cases and in the
        // one with the very long key.
        const char16_t* Section = nullptr;
        const char16_t* Key = nullptr;
    };
    // Only the first backslash splits, so A\B\C is key B\C in section A. The two long cases mark
    // the length limit: 2 + 1022 = 1024 characters pass, 1025 do not.
    const std::vector<TCase> Cases{
        {u"Player\\Volume", S_OK, u"Player", u"Volume"},
        {u"A\\B\\C", S_OK, u"A", u"B\\C"},
        {u"Section\\", E_INVALIDARG},
        {u"\\Key", E_INVALIDARG},
        {u"Section", E_INVALIDARG},
        {u"", E_INVALIDARG},
        {u"S]\\K", E_INVALIDARG},
        {u"S\\K=V", E_INVALIDARG},
        {u"S\\[K", E_INVALIDARG},
        {u"S\r\\K", E_INVALIDARG},
        {u"S\\K\nX", E_INVALIDARG},
        {u"S\\K\u2028", E_INVALIDARG},
        {u"S\\" + UnicodeString(1022, u'k'), S_OK, u"S", nullptr},
        {u"S\\" + UnicodeString(1023, u'k'), E_INVALIDARG},
    };
    for (const TCase& Case : Cases) {
        // Without an empty start, IsEmpty below could not show that a refused path wrote nothing.
        FFile->Clear();
        EXPECT_EQ(SetString(Case.Path, u"v"), Case.Result) << UTF8Encode(Case.Path);
        UnicodeString Value;
        // The getter has to refuse the same paths as the setter, with E_INVALIDARG and not the
        // E_FAIL that a missing key gives.
        EXPECT_EQ(GetString(Case.Path, Value), Case.Result == S_OK ? S_OK : E_INVALIDARG);
        if (Case.Result != S_OK) {
            EXPECT_TRUE(FFile->IsEmpty()) << UTF8Encode(Case.Path);
            continue;
        }
        EXPECT_EQ(Value, u"v");
        if (Case.Key) {
            EXPECT_EQ(FFile->ReadString(Case.Section, Case.Key, {}), u"v");
        }
    }
}

TEST_F(OVIXConfigTest, TypedValuesConvertAsTheTableSays)
{
    ASSERT_EQ(SetString(u"S\\Text", u"abc"), S_OK);
    // This is 2^31, one more than an Int32 can hold: the 32-bit read must fail instead of wrapping
    // round, while the 64-bit read succeeds.
    ASSERT_EQ(SetString(u"S\\Big", u"2147483648"), S_OK);
    Integer I32 = 9;
    Int64 I64 = 9;
    double Float = 9;
    EXPECT_EQ(FConfig->GetValueAsInt32(Path(u"S\\Text").get(), &I32), E_FAIL);
    // Floats differ from integers here: text that is no number reads as 0 with S_OK.
    EXPECT_EQ(FConfig->GetValueAsFloat(Path(u"S\\Text").get(), &Float), S_OK);
    EXPECT_EQ(Float, 0);
    EXPECT_EQ(FConfig->GetValueAsInt32(Path(u"S\\Big").get(), &I32), E_FAIL);
    EXPECT_EQ(FConfig->GetValueAsInt64(Path(u"S\\Big").get(), &I64), S_OK);
    EXPECT_EQ(I64, 2147483648);
    EXPECT_EQ(FConfig->GetValueAsInt32(Path(u"S\\Missing").get(), &I32), E_FAIL);
    EXPECT_EQ(FConfig->GetValueAsInt32(Path(u"Missing\\Key").get(), &I32), E_FAIL);

    EXPECT_EQ(FConfig->SetValueAsInt32(Path(u"S\\I").get(), -42), S_OK);
    EXPECT_EQ(FConfig->GetValueAsInt32(Path(u"S\\I").get(), &I32), S_OK);
    EXPECT_EQ(I32, -42);
    EXPECT_EQ(FConfig->SetValueAsInt64(Path(u"S\\L").get(), -9000000000), S_OK);
    EXPECT_EQ(FFile->ReadString(u"S", u"L", {}), u"-9000000000");

    // Values with line breaks are kept on one line.
    EXPECT_EQ(SetString(u"S\\Lines", u"a\r\nb"), S_OK);
    // The five keys are Text, Big, I, L and Lines. The failed reads of S\Missing added none, and
    // the line break did not make a further entry.
    EXPECT_EQ(FFile->GetSectionByIndex(0)->Count(), 5);
    UnicodeString Value;
    EXPECT_EQ(GetString(u"S\\Lines", Value), S_OK);
    // The CR LF pair became one backslash and one letter n, and reading does not turn them back
    // into a break.
    EXPECT_EQ(Value, u"a\\nb");
}

TEST_F(OVIXConfigTest, FloatsUseTheInvariantFormatWhateverTheLocale)
{
    const TFormatSettings Saved = FormatSettings();
    FormatSettings() = TFormatSettings::Create("de_DE");
    // With a point as separator the rest would pass without proving anything, so the comma is made
    // sure of first.
    ASSERT_EQ(FormatSettings().DecimalSeparator, u',');
    EXPECT_EQ(FConfig->SetValueAsFloat(Path(u"S\\F").get(), 1.5), S_OK);
    EXPECT_EQ(FFile->ReadString(u"S", u"F", {}), u"1.5");
    double Value = 0;
    EXPECT_EQ(FConfig->GetValueAsFloat(Path(u"S\\F").get(), &Value), S_OK);
    EXPECT_EQ(Value, 1.5);
    FormatSettings() = Saved;
}

TEST_F(OVIXConfigTest, DeletesKeysAndWholeSections)
{
    ASSERT_EQ(SetString(u"S\\A", u"1"), S_OK);
    ASSERT_EQ(SetString(u"S\\B", u"2"), S_OK);
    ASSERT_EQ(SetString(u"T\\A", u"3"), S_OK);
    EXPECT_EQ(FConfig->Delete(Path(u"T\\A").get()), S_OK);
    EXPECT_EQ(FConfig->Delete(Path(u"T\\A").get()), E_FAIL);
    // A path without a backslash names a whole section here, though the setters refuse it. Both A
    // and B go with it.
    EXPECT_EQ(FConfig->Delete(Path(u"S").get()), S_OK);
    EXPECT_FALSE(FFile->ExistsSection(u"S"));
    EXPECT_EQ(FConfig->Delete(Path(u"S").get()), E_FAIL);
    // The backslash makes this a key path with an empty key, so it is malformed and does not fall
    // back to deleting section S.
    EXPECT_EQ(FConfig->Delete(Path(u"S\\").get()), E_INVALIDARG);
    EXPECT_EQ(FConfig->Delete(Path(u"\\A").get()), E_INVALIDARG);
}

TEST_F(OVIXConfigTest, StreamsAreStoredAsHexadecimal)
{
    const TInterfacePtr<IOVIXMemoryStream> Bytes(TOVIXMemoryStreamAdapter::Create());
    // Nothing seeks back to the start after this write, yet both bytes must reach the file, so
    // callers need not rewind.
    ASSERT_EQ(Bytes->Write("\x01\xAB", 2, nullptr), S_OK);
    EXPECT_EQ(FConfig->SetValueAsStream(Path(u"S\\Data").get(), Bytes.get()), S_OK);
    EXPECT_EQ(FFile->ReadString(u"S", u"Data", {}), u"01ab");
    IOVIXStream* Read = nullptr;
    ASSERT_EQ(FConfig->GetValueAsStream(Path(u"S\\Data").get(), &Read), S_OK);
    const TInterfacePtr<IOVIXStream> Value = TInterfacePtr<IOVIXStream>::Attach(Read);
    EXPECT_EQ(Value->GetSize(), 2);
    EXPECT_EQ(Value->GetPosition(), 0);
    unsigned char Buffer[2] = {};
    EXPECT_EQ(Value->Read(Buffer, 2), 2);
    EXPECT_EQ(Buffer[0], 0x01);
    EXPECT_EQ(Buffer[1], 0xAB);

    // One has an odd number of digits, the other has characters that are not hexadecimal.
    for (const char16_t* Bad : {u"abc", u"zz"}) {
        ASSERT_EQ(SetString(u"S\\Bad", Bad), S_OK);
        EXPECT_EQ(FConfig->GetValueAsStream(Path(u"S\\Bad").get(), &Read), E_FAIL) << UTF8Encode(Bad);
        // Read still held the address from the successful call, so null proves that a failing
        // getter clears its output. The earlier stream is owned by Value and is not lost.
        EXPECT_EQ(Read, nullptr);
    }
    EXPECT_EQ(FConfig->SetValueAsStream(Path(u"S\\Data").get(), nullptr), E_INVALIDARG);
    // A stream without end is refused after 16 MiB, and nothing is written.
    EXPECT_EQ(FConfig->SetValueAsStream(Path(u"S\\Endless").get(),
                                        TInterfacePtr<IOVIXStream>(TEndlessStream::Create()).get()),
              E_INVALIDARG);
    EXPECT_FALSE(FFile->ExistsKey(u"S", u"Endless"));
}

TEST_F(OVIXConfigTest, TheObjectIsTheSettingsFile)
{
    TInterfacePtr<IObject> Object;
    ASSERT_TRUE(Supports(FConfig.get(), Object));
    EXPECT_EQ(Object->GetObject(), FFile.get());
    // Created without arguments, the adapter brings a settings file of its own.
    const TInterfacePtr<IOVIXConfig> Own(TOVIXConfigAdapter::Create());
    ASSERT_TRUE(Supports(Own.get(), Object));
    EXPECT_TRUE(dynamic_cast<TZOLIniFile*>(Object->GetObject()));
}

class OVIXCoreServiceConfigTest : public TTestCoreFolder
{};

TEST_F(OVIXCoreServiceConfigTest, WorksOnCoreConfigFromTheMainThreadOnly)
{
    TOVIXCore::Initialize(false);
    TInterfacePtr<IOVIXServiceConfig> Service;
    ASSERT_TRUE(GetService(Service));
    EXPECT_EQ(Service->SetValueAsInt32(Path(u"Plugin\\Volume").get(), 7), S_OK);
    EXPECT_EQ(CoreConfig()->ReadInteger(u"Plugin", u"Volume", 0), 7);
    // Flushing clears the modified flag, so the check at the end would notice a change made by the
    // worker.
    ASSERT_EQ(Service->FlushCache(), S_OK);
    EXPECT_FALSE(CoreConfig()->Modified());
    const UnicodeString Saved = CoreConfig()->GetText();

    std::vector<HRESULT> Results;
    // Results is filled by the worker alone and read only after the join, so it needs no lock.
    std::thread Worker([&] {
        Integer Value = 0;
        Results.push_back(Service->SetValueAsInt32(Path(u"Plugin\\Volume").get(), 8));
        Results.push_back(Service->GetValueAsInt32(Path(u"Plugin\\Volume").get(), &Value));
        Results.push_back(Service->Delete(Path(u"Plugin").get()));
        Results.push_back(Service->SetValueAsStream(
            Path(u"Plugin\\S").get(),
            TInterfacePtr<IOVIXMemoryStream>(TOVIXMemoryStreamAdapter::Create()).get()));
        Results.push_back(Service->FlushCache());
    });
    Worker.join();
    // Each of the five calls, reads and the flush included, gives the standard HRESULT for access
    // denied.
    EXPECT_EQ(Results, std::vector<HRESULT>(5, HRESULT(0x80070005u)));
    EXPECT_EQ(CoreConfig()->GetText(), Saved);
    EXPECT_FALSE(CoreConfig()->Modified());
}

TEST_F(OVIXCoreServiceConfigTest, TheCoreMakesTheAdaptersObjects)
{
    TOVIXCore::Initialize(false);
    for (const TGUID& IID : {IOVIXConfig::IID, IOVIXErrorInfo::IID, IOVIXMemoryStream::IID,
                             IOVIXObjectList::IID, IOVIXString::IID}) {
        TInterfacePtr<IInterface> Made;
        EXPECT_EQ(GetCore()->CreateObject(IID, Made.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_TRUE(Made);
    }
    // The named container's factory makes a string, which answers no query for the container's identifier.
    TInterfacePtr<IInterface> Container;
    EXPECT_EQ(GetCore()->CreateObject(IID_OVIXNamedContainer, Container.ReleaseAndGetAddressOf()),
              E_NOINTERFACE);
    // A string list gets the string-list adapter.
    TZOLStringList List;
    List.Add(u"a");
    TInterfacePtr<IOVIXObjectList> Adapter;
    ASSERT_EQ(TOVIXCoreAdaptersMap::Query(&List, IOVIXObjectList::IID, Adapter.ReleaseAndGetAddressOf()),
              S_OK);
    EXPECT_EQ(Adapter->GetCount(), 1);
}
