/*
 * Tests both directions of the stream bridge: adapters that offer a TStream through the plug-in
 * interface, and TOVIXStreamWrapper, which makes a plug-in's stream usable as a TStream. The
 * adapter tests cover the seek results, the stream classes each adapter accepts, read-only access,
 * and the file name and clipping of a window into a file. The wrapper tests use a fake plug-in
 * stream with fixed answers to see how impossible counts and sizes are handled, and then run a
 * wrapper over an adapter to join the two directions.
 */
#include "OVIX.Streams.h"

#include "OVIX.Strings.h"
#include "TestFolder.h"

#include "RTL.Exceptions.h"
#include "ZOL.Classes.Streams.h"
#include "ZOL.Utils.FileSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TInterfacePtr<IOVIXStream> AdapterOver(TStream* AStream)
{
    // The true hands the stream over to the adapter, so callers can pass a newly created one and
    // forget about it.
    return TInterfacePtr<IOVIXStream>(TOVIXStreamAdapter::Create(AStream, true));
}

TMemoryStream* BytesStream(Int64 ASize)
{
    TMemoryStream* Stream = TMemoryStream::Create();
    Stream->SetSize(ASize);
    return Stream;
}

// A plug-in stream whose Read answers a fixed result and whose other methods fail or give fixed values.
class TFakePluginStream final : public TImplements<TInterfacedObject, IOVIXStream>
{
    RTL_CLASS_INLINE(TFakePluginStream, TInterfacedObject)
public:
    TFakePluginStream(Integer AReadResult, Int64 ASize) : FReadResult(AReadResult), FSize(ASize) {}

    Int64 GetSize() override { return FSize; }
    HRESULT SetSize(Int64) override { return E_FAIL; }
    Int64 GetPosition() override { return 0; }
    HRESULT Seek(Int64, Integer) override { return S_OK; }
    Integer Read(void*, Cardinal) override { return FReadResult; }
    HRESULT Write(const void*, Cardinal, Cardinal*) override { return E_FAIL; }

private:
    Integer FReadResult;
    Int64 FSize;
};

} // namespace

TEST(OVIXStreamAdapter, SeekSucceedsOnlyWhereThePositionEqualsTheOffset)
{
    struct TCase
    {
        Int64 Offset;
        Integer Mode;
        HRESULT Result;
        Int64 Position;
    };
    // Mode 0 counts from the start, 1 from the current position and 2 from the end. The result
    // compares the new position with the offset given: from 50, an offset of -50 in mode 1 moves
    // to 0, and since 0 is not -50 the answer is E_FAIL although the move took place. Modes 3 and
    // -1 are refused and the position stays at 50.
    const std::vector<TCase> Cases{
        {10, 0, S_OK, 10},   {-10, 2, E_FAIL, 90}, {0, 3, E_INVALIDARG, 50}, {0, 1, E_FAIL, 50},
        {-50, 1, E_FAIL, 0}, {0, 2, E_FAIL, 100},  {50, 1, E_FAIL, 100},     {0, -1, E_INVALIDARG, 50},
    };
    for (const TCase& Case : Cases) {
        // Each case gets a fresh stream placed at 50, so one case's move cannot affect the next.
        const TInterfacePtr<IOVIXStream> Stream = AdapterOver(BytesStream(100));
        ASSERT_EQ(Stream->Seek(50, 0), S_OK);
        EXPECT_EQ(Stream->Seek(Case.Offset, Case.Mode), Case.Result) << Case.Offset << " " << Case.Mode;
        EXPECT_EQ(Stream->GetPosition(), Case.Position) << Case.Offset << " " << Case.Mode;
    }
}

TEST(OVIXStreamAdapter, ReadsAndWritesTheStream)
{
    const TInterfacePtr<IOVIXStream> Stream = AdapterOver(TMemoryStream::Create());
    Cardinal Written = 0;
    EXPECT_EQ(Stream->Write("abcdef", 6, &Written), S_OK);
    EXPECT_EQ(Written, 6u);
    // The count pointer is optional. This byte follows the first six, which makes the size 7.
    EXPECT_EQ(Stream->Write("g", 1, nullptr), S_OK);
    EXPECT_EQ(Stream->GetSize(), 7);
    EXPECT_EQ(Stream->SetSize(4), S_OK);
    ASSERT_EQ(Stream->Seek(0, 0), S_OK);
    // The zero fill ends the text: 8 bytes are asked for, only the 4 left by SetSize arrive, and
    // the rest stay zero.
    char Buffer[8] = {};
    EXPECT_EQ(Stream->Read(Buffer, 8), 4);
    EXPECT_EQ(std::string(Buffer), "abcd");
}

// Fixture for the tests that work on real files, with the helpers At, Put and Content coming from
// TTestFolder.
class OVIXFileStreamAdapterTest : public TTestFolder
{};

TEST_F(OVIXFileStreamAdapterTest, ClassesAcceptOnlyTheirStreams)
{
    std::unique_ptr<TFileStream> File(TFileStream::Create(At("data.bin"), fmCreate));
    try {
        (void)TOVIXMemoryStreamAdapter::Create(File.get(), false);
        ADD_FAILURE() << "a file stream was taken";
    } catch (const EStreamError& E) {
        EXPECT_EQ(E.Message(), u"Unsupported stream class");
    }
    const std::unique_ptr<TMemoryStream> Memory(TMemoryStream::Create());
    EXPECT_THROW((void)TOVIXFileStreamAdapter::Create(Memory.get(), false), EStreamError);

    // Created without a stream, the adapter brings its own memory stream.
    const TInterfacePtr<IOVIXMemoryStream> Adapter(TOVIXMemoryStreamAdapter::Create());
    EXPECT_EQ(Adapter->Write("xy", 2, nullptr), S_OK);
    // The data has no terminating zero, so the length has to be given.
    EXPECT_EQ(std::string(static_cast<const char*>(Adapter->GetData()), 2), "xy");
}

TEST_F(OVIXFileStreamAdapterTest, AReadOnlyAdapterRefusesWrites)
{
    Put("data.bin", "0123456789");
    // The file itself is opened for reading and writing, so the refusals below come from the
    // adapter and not from the system.
    const TInterfacePtr<IOVIXFileStream> Stream(
        TOVIXFileStreamAdapterEx::Create(TZOLFileStream::Create(At("data.bin"), fmOpenReadWrite), true));
    Cardinal Written = 7;
    EXPECT_EQ(Stream->Write("x", 1, &Written), E_NOTIMPL);
    // Still the preset 7: a refused write does not touch the count.
    EXPECT_EQ(Written, 7u);
    EXPECT_EQ(Stream->SetSize(0), E_NOTIMPL);
    EXPECT_EQ(Stream->GetSize(), 10);
    EXPECT_EQ(Content("data.bin"), "0123456789");
}

TEST_F(OVIXFileStreamAdapterTest, ClippingIsTheWindowOfASubStream)
{
    Put("data.bin", std::string(300, 'x'));
    Int64 Offset = -1, Size = -1;
    const TInterfacePtr<IOVIXFileStream> Plain(
        TOVIXFileStreamAdapter::Create(At("data.bin"), fmOpenRead | fmShareDenyNone));
    // A stream over the whole file has no window to report.
    EXPECT_EQ(Plain->GetClipping(&Offset, &Size), E_FAIL);
    TInterfacePtr<IOVIXString> Name;
    EXPECT_EQ(Plain->GetFileName(reinterpret_cast<IOVIXString**>(Name.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(OVIXStringToString(Name.get()), At("data.bin"));

    // Ownership forms a chain: the sub-stream takes File over, and the adapter takes the
    // sub-stream. The window covers bytes 200 to 249 of the 300.
    TStream* File = TZOLFileStream::Create(At("data.bin"), fmOpenRead | fmShareDenyNone);
    const TInterfacePtr<IOVIXFileStream> Window(
        TOVIXFileStreamAdapterEx::Create(TZOLSubStream::Create(File, 200, 50, true), true));
    EXPECT_EQ(Window->GetClipping(&Offset, &Size), S_OK);
    EXPECT_EQ(Offset, 200);
    EXPECT_EQ(Size, 50);
    // The file's name is found through the window.
    EXPECT_EQ(Window->GetFileName(reinterpret_cast<IOVIXString**>(Name.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(OVIXStringToString(Name.get()), At("data.bin"));

    const TInterfacePtr<IOVIXFileStream> Memory(
        TOVIXFileStreamAdapterEx::Create(TMemoryStream::Create(), false));
    EXPECT_EQ(Memory->GetFileName(reinterpret_cast<IOVIXString**>(Name.ReleaseAndGetAddressOf())), E_FAIL);
    // ReleaseAndGetAddressOf emptied Name before the call, and the failing call put nothing in it.
    EXPECT_EQ(Name.get(), nullptr);
}

TEST_F(OVIXFileStreamAdapterTest, AFailingReadBeforeTheEndGivesMinusOne)
{
    Put("data.bin", "0123456789");
    // Reading a file opened for writing only fails in the system.
    const TInterfacePtr<IOVIXFileStream> Stream(
        TOVIXFileStreamAdapter::Create(At("data.bin"), fmOpenWrite | fmShareDenyNone));
    char Buffer[4];
    EXPECT_EQ(Stream->Read(Buffer, 4), -1);
    const TInterfacePtr<IOVIXFileStream> AtEnd(
        TOVIXFileStreamAdapter::Create(At("data.bin"), fmOpenRead | fmShareDenyNone));
    // At the end, as the seek says E_FAIL since the position is not 0.
    EXPECT_EQ(AtEnd->Seek(0, 2), E_FAIL);
    // Reading at the end is not an error, so it gives 0, unlike the -1 of the failed read above.
    EXPECT_EQ(AtEnd->Read(Buffer, 4), 0);
}

TEST(OVIXStreamWrapper, BoundsWhatAPluginStreamAnswers)
{
    char Buffer[16];
    // 17 is more than the 16 bytes asked for, and -5 is negative without being the error value -1.
    // Passing either on would give the caller a count that matches no data in its buffer.
    for (const Integer Bad : {17, -5}) {
        // The smart pointer is a temporary that ends with this statement, so the wrapper must hold
        // a reference of its own.
        TOVIXStreamWrapper Wrapper(TInterfacePtr<IOVIXStream>(TFakePluginStream::Create(Bad, 0)).get());
        EXPECT_THROW((void)Wrapper.Read(Buffer, 16), EReadError) << Bad;
    }
    // A read result of -1 is passed on as a plain failure, while the negative size -20 is reported
    // as 0.
    TOVIXStreamWrapper Failing(TInterfacePtr<IOVIXStream>(TFakePluginStream::Create(-1, -20)).get());
    EXPECT_EQ(Failing.Read(Buffer, 16), -1);
    EXPECT_EQ(Failing.GetSize(), 0);
    // A failed resize has no return value to show it, so it raises; a failed write simply reports
    // 0 bytes.
    EXPECT_THROW(Failing.SetSize(4), EAbort);
    EXPECT_EQ(Failing.Write("x", 1), 0);
}

TEST(OVIXStreamWrapper, IsAStreamOverAnAdapter)
{
    TOVIXStreamWrapper Wrapper(AdapterOver(TMemoryStream::Create()).get());
    Wrapper.WriteBuffer("hello", 5);
    EXPECT_EQ(Wrapper.GetSize(), 5);
    // Position 3 is 5 - 2. The adapter's own Seek calls such a move E_FAIL because 3 is not -2,
    // yet the wrapper has to report the true position.
    EXPECT_EQ(Wrapper.Seek(-2, TSeekOrigin::soEnd), 3);
    char Buffer[2];
    Wrapper.ReadBuffer(Buffer, 2);
    EXPECT_EQ(std::string(Buffer, 2), "lo");
    Wrapper.SetSize(1);
    EXPECT_EQ(Wrapper.GetSize(), 1);
}
