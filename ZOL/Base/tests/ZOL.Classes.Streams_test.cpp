/*
 * Exercises the buffered, wrapping, window and container streams, plus the free copy and compare
 * helpers, on in-memory streams whose bytes follow from their index. A typical test fills an inner
 * stream, works through the outer one, and then looks at the inner bytes to see what really
 * arrived. Buffered writes may stay in the outer stream for a while, so the tests destroy it, by
 * reset or by leaving a block, before they compare contents. Inner streams held as locals are
 * declared first, because the outer stream still writes to them while it is being destroyed.
 */
#include "ZOL.Classes.Streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace {

// Byte i holds i modulo 256, since the counter wraps after 255: index 255 gives 255 and index 256
// gives 0 again. Expected values in the tests follow from the position alone.
TBytes Iota(size_t ACount)
{
    TBytes Bytes(ACount);
    std::iota(Bytes.begin(), Bytes.end(), Byte(0));
    return Bytes;
}

TBytes Contents(TBytesStream& AStream)
{
    // The byte array can be longer than the stream, as it follows the capacity, so the copy is cut
    // at GetSize.
    return TBytes(AStream.Bytes().begin(), AStream.Bytes().begin() + AStream.GetSize());
}

// A stream that counts the reads and writes that reach it.
class TCountingStream : public TBytesStream
{
    RTL_CLASS_INLINE(TCountingStream, TBytesStream)
public:
    using TBytesStream::TBytesStream;

    Int64 Read(void* Buffer, Int64 Count) override
    {
        // Counted before the call is passed on, so a read that comes back short or raises still
        // counts.
        ++Reads;
        return TBytesStream::Read(Buffer, Count);
    }
    Int64 Write(const void* Buffer, Int64 Count) override
    {
        ++Writes;
        return TBytesStream::Write(Buffer, Count);
    }

    int Reads = 0;
    int Writes = 0;
};

} // namespace

TEST(ZOLStreamWrapper, UnwrapLooksThroughEveryWrapper)
{
    TMemoryStream Inner;
    TZOLStreamWrapper Middle(&Inner, false);
    // Neither wrapper owns its target. Locals are destroyed in reverse order, so each wrapper goes
    // before the stream it points to.
    TZOLStreamWrapper Outer(&Middle, false);
    EXPECT_EQ(TZOLStreamWrapper::Unwrap(&Outer), &Inner);
    EXPECT_EQ(TZOLStreamWrapper::Unwrap(&Inner), &Inner);
    Outer.WriteBuffer("abc", 3);
    EXPECT_EQ(Inner.GetSize(), 3);
}

TEST(ZOLBufferedStream, ReadsStopAtTheEndAndSeeksAreClamped)
{
    TBytesStream Inner(Iota(10));
    // The position of the wrapped stream is moved off zero on purpose: the buffered stream still
    // starts at 0 and delivers all ten bytes, not just the last five.
    Inner.SetPosition(5);
    TZOLBufferedStream Stream(&Inner, false);
    EXPECT_EQ(Stream.GetPosition(), 0);
    Byte Buffer[20] = {};
    // Read gives a short count instead of raising: 20 bytes asked for, 10 delivered, and 0 once
    // the end is reached.
    EXPECT_EQ(Stream.Read(Buffer, 20), 10);
    EXPECT_EQ(Buffer[0], 0);
    EXPECT_EQ(Buffer[9], 9);
    EXPECT_EQ(Stream.Read(Buffer, 1), 0);
    // Seek results stay within 0 and the size: 100 becomes 10, and 10 - 100 becomes 0.
    EXPECT_EQ(Stream.Seek(100, TSeekOrigin::soBeginning), 10);
    EXPECT_EQ(Stream.Seek(-100, TSeekOrigin::soCurrent), 0);
}

TEST(ZOLBufferedStream, APartialOverwriteKeepsTheBytesAround)
{
    TBytesStream Inner(Iota(10));
    {
        // The block ends the stream's life before Inner is compared, as the three bytes may be
        // held back until then.
        std::unique_ptr<TZOLBufferedStream> Stream(TZOLBufferedStream::Create(&Inner, false));
        // The write covers positions 2 to 4. Bytes 0, 1 and 5 to 9 were not touched by the caller
        // and must survive the write-back of the buffer.
        Stream->SetPosition(2);
        Stream->WriteBuffer("\xAA\xBB\xCC", 3);
    }
    EXPECT_EQ(Contents(Inner), (TBytes{0, 1, 0xAA, 0xBB, 0xCC, 5, 6, 7, 8, 9}));
}

TEST(ZOLBufferedStream, AStreamHeldByValueWritesBackWhenItGoesOutOfScope)
{
    TBytesStream Inner(Iota(4));
    {
        TZOLBufferedStream Stream(&Inner, false);
        Stream.WriteBuffer("x", 1);
    }
    EXPECT_EQ(Contents(Inner), (TBytes{'x', 1, 2, 3}));
}

TEST(ZOLBufferedStream, WritingAtTheEndGrowsBeforeTheWrappedStreamSeesIt)
{
    TCountingStream Inner(Iota(4));
    std::unique_ptr<TZOLBufferedStream> Stream(TZOLBufferedStream::Create(&Inner, false));
    // The write starts at 4, so the outer size is 4 + 2 = 6 while the bytes are pending. The
    // wrapped stream still has 4 bytes and has seen no Write call until the reset below.
    Stream->Seek(0, TSeekOrigin::soEnd);
    Stream->WriteBuffer("xy", 2);
    EXPECT_EQ(Stream->GetSize(), 6);
    EXPECT_EQ(Inner.GetSize(), 4);
    EXPECT_EQ(Inner.Writes, 0);
    Stream.reset();
    EXPECT_EQ(Contents(Inner), (TBytes{0, 1, 2, 3, 'x', 'y'}));
}

TEST(ZOLBufferedStream, WritesBeyondTheBufferGoOutWhenItMoves)
{
    TBytesStream Inner;
    // With 1024-byte blocks, 3000 bytes are 1024 + 1024 + 952. The two full blocks have gone out,
    // which makes 2048, and the last 952 wait in the buffer.
    std::unique_ptr<TZOLBufferedStream> Stream(TZOLBufferedStream::Create(&Inner, false, 1024));
    const TBytes Data = Iota(3000);
    Stream->WriteBuffer(Data.data(), Int64(Data.size()));
    EXPECT_EQ(Inner.GetSize(), 2048);
    // Moving away has to send out the pending 952 bytes first, or the read back would miss the
    // tail.
    Stream->SetPosition(0);
    TBytes Back(3000);
    Stream->ReadBuffer(Back.data(), 3000);
    EXPECT_EQ(Back, Data);
    EXPECT_EQ(Stream->GetSize(), 3000);
    Stream.reset();
    EXPECT_EQ(Contents(Inner), Data);
}

TEST(ZOLBufferedStream, SetSizeWritesBackAndDropsBytesBeyondTheNewEnd)
{
    TBytesStream Inner(Iota(10));
    std::unique_ptr<TZOLBufferedStream> Stream(TZOLBufferedStream::Create(&Inner, false));
    // Bytes 8 and 9 are still pending when the size is cut to 5. The position falls from 10 to 5,
    // and the later destruction must not write those two bytes again, which would make Inner grow
    // back.
    Stream->SetPosition(8);
    Stream->WriteBuffer("\xEE\xEE", 2);
    Stream->SetSize(5);
    EXPECT_EQ(Stream->GetPosition(), 5);
    Stream.reset();
    EXPECT_EQ(Contents(Inner), (TBytes{0, 1, 2, 3, 4}));
}

// After SetSize the buffer holds nothing, and after a jump only a few bytes: a write further on must not
// write back the unread bytes before it.
TEST(ZOLBufferedStream, WritesPastTheBytesHeldKeepTheBytesBefore)
{
    {
        TBytesStream Inner(Iota(10));
        std::unique_ptr<TZOLBufferedStream> Stream(TZOLBufferedStream::Create(&Inner, false));
        Stream->SetSize(2);
        Stream->SetSize(10);
        // A snapshot taken after the growth, so that the test does not depend on what the regrown
        // bytes 2 to 9 contain.
        const TBytes Grown = Contents(Inner);
        Stream->SetPosition(5);
        Stream->WriteBuffer("x", 1);
        Stream.reset();
        TBytes Expected = Grown;
        Expected[5] = 'x';
        EXPECT_EQ(Contents(Inner), Expected);
    }
    {
        const TBytes Data = Iota(300000);
        TBytesStream Inner(Data);
        std::unique_ptr<TZOLBufferedStream> Stream(TZOLBufferedStream::Create(&Inner, false));
        Stream->SetPosition(280000);
        Byte Head[8];
        Stream->ReadBuffer(Head, 8);
        Stream->SetPosition(290000);
        Stream->WriteBuffer("x", 1);
        Stream.reset();
        TBytes Expected = Data;
        // The byte here was 290000 modulo 256 = 208, and 'x' is 120, so the change is visible.
        Expected[290000] = 'x';
        EXPECT_EQ(Contents(Inner), Expected);
    }
}

TEST(ZOLBufferedStream, ReadingOnAfterAJumpReturnsTheWrappedBytes)
{
    const TBytes Data = Iota(600000);
    TCountingStream Inner(Data);
    std::unique_ptr<TZOLBufferedStream> Stream(TZOLBufferedStream::Create(&Inner, false));
    Stream->SetPosition(400000);
    TBytes Back(200000);
    // A small read straight after the jump, then the other 199992 bytes up to the exact end at
    // 600000. Together they may cost only three reads of the wrapped stream.
    Stream->ReadBuffer(Back.data(), 8);
    Stream->ReadBuffer(Back.data() + 8, 200000 - 8);
    EXPECT_TRUE(std::equal(Back.begin(), Back.end(), Data.begin() + 400000));
    EXPECT_EQ(Inner.Reads, 3);
}

TEST(ZOLBufferedStream, SmallBufferSizesTakeTheDefault)
{
    TCountingStream Inner(Iota(2000));
    // Filling a 16-byte buffer again and again would take 125 reads for 2000 bytes. One read shows
    // that the size passed was not used.
    TZOLBufferedStream Stream(&Inner, false, 16);
    Byte Buffer[2000];
    Stream.ReadBuffer(Buffer, 2000);
    EXPECT_EQ(Inner.Reads, 1);
}

TEST(ZOLBufferedStream, OwnedStreamsAreFreedWithIt)
{
    auto* Inner = TBytesStream::Create();
    // Passing true hands Inner over, so the test must not delete it. The bytes written below have
    // to reach Inner before it is freed.
    std::unique_ptr<TZOLBufferedStream> Stream(TZOLBufferedStream::Create(Inner, true));
    Stream->WriteBuffer("abc", 3);
    EXPECT_TRUE(Stream->OwnsStream());
}

TEST(ZOLSubStream, ClampsItsWindowToTheParent)
{
    TBytesStream Parent(Iota(100));
    // Only 100 - 80 = 20 bytes follow the offset, so a length of 50 shrinks to 20. An offset past
    // the end becomes 100 with length 0, and negative values become 0.
    TZOLSubStream Window(&Parent, 80, 50, false);
    EXPECT_EQ(Window.Offset(), 80);
    EXPECT_EQ(Window.GetSize(), 20);
    TZOLSubStream Beyond(&Parent, 200, 10, false);
    EXPECT_EQ(Beyond.Offset(), 100);
    EXPECT_EQ(Beyond.GetSize(), 0);
    TZOLSubStream Negative(&Parent, -5, -5, false);
    EXPECT_EQ(Negative.Offset(), 0);
    EXPECT_EQ(Negative.GetSize(), 0);
}

TEST(ZOLSubStream, ReadsOnlyItsWindow)
{
    TBytesStream Parent(Iota(100));
    TZOLSubStream Window(&Parent, 10, 5, false);
    // The parent is moved after the window was made. The window has to position the parent itself
    // before reading, or the first byte would be 0 instead of 10.
    Parent.SetPosition(0);
    Byte Buffer[10] = {};
    EXPECT_EQ(Window.Read(Buffer, 10), 5);
    EXPECT_EQ(Buffer[0], 10);
    EXPECT_EQ(Buffer[4], 14);
    EXPECT_EQ(Window.Read(Buffer, 10), 0);
    EXPECT_EQ(Window.Seek(-5, TSeekOrigin::soBeginning), 0);
    EXPECT_EQ(Window.Seek(5, TSeekOrigin::soEnd), 5);
    // Two before the end of a five-byte window is 3, which leaves two bytes, the first being
    // parent byte 10 + 3 = 13.
    EXPECT_EQ(Window.Seek(-2, TSeekOrigin::soEnd), 3);
    EXPECT_EQ(Window.Read(Buffer, 10), 2);
    EXPECT_EQ(Buffer[0], 13);
    // At the end, Read returns 0 but ReadBuffer raises, as it must fill the whole count.
    EXPECT_THROW(Window.ReadBuffer(Buffer, 1), EReadError);
}

TEST(ZOLSubStream, RefusesEveryChange)
{
    TBytesStream Parent(Iota(10));
    TZOLSubStream Window(&Parent, 0, 10, false);
    try {
        // Even a write of no bytes is refused. FAIL leaves the test if no exception comes.
        Window.Write("", 0);
        FAIL();
    } catch (const EZOLCannotModifyReadOnlyStream& E) {
        EXPECT_EQ(E.Message(), u"You cannot modify read-only stream");
    }
    EXPECT_THROW(Window.SetSize(3), EInvalidOperation);
}

TEST(ZOLStreamContainer, CopiesFromThePositionAndRewindsOnLock)
{
    TBytesStream Source(Iota(10));
    Source.SetPosition(6);
    // A count of -1 takes what lies between the position and the end: 10 - 6 = 4 bytes.
    TInterfacePtr<IZOLStreamContainer> Rest(TZOLStreamContainer::Create(&Source, -1));
    EXPECT_EQ(Rest->GetSize(), 4);
    TStream* Stream = Rest->LockData();
    // Leaves the position at 3. The next LockData must rewind, so the read yields 6, the first
    // byte copied, and not 9.
    Stream->SetPosition(3);
    Rest->UnlockData();
    Byte First = 0;
    Rest->LockData()->ReadBuffer(&First, 1);
    Rest->UnlockData();
    EXPECT_EQ(First, 6);

    Source.SetPosition(8);
    EXPECT_THROW(TInterfacePtr<IZOLStreamContainer>(TZOLStreamContainer::Create(&Source, 3)), EReadError);
}

TEST(ZOLStreamContainer, TextAndWriterForms)
{
    TInterfacePtr<IZOLStreamContainer> Text(TZOLStreamContainer::Create(UnicodeStringView(u"Ab")));
    // Two UTF-16 units take four bytes, and the byte order mark FF FE in front adds two.
    EXPECT_EQ(Text->GetSize(), 6);
    Byte Bytes[6] = {};
    Text->LockData()->ReadBuffer(Bytes, 6);
    Text->UnlockData();
    EXPECT_EQ(TBytes(Bytes, Bytes + 6), (TBytes{0xFF, 0xFE, 'A', 0, 'b', 0}));

    int Calls = 0;
    // The callback runs once, during Create, so the locals it captures by reference only need to
    // live that long.
    TInterfacePtr<IZOLStreamContainer> Written(TZOLStreamContainer::Create(TProc<TStream*>([&](TStream* S) {
        ++Calls;
        S->WriteBuffer("xyz", 3);
    })));
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Written->GetSize(), 3);
}

TEST(ZOLSubStreamContainer, HandsOutAWindowWhileLocked)
{
    TInterfacePtr<IZOLStreamContainer> Parent(TZOLStreamContainer::Create(TBytesStream::Create(Iota(20))));
    TInterfacePtr<IZOLStreamContainer> Window(TZOLSubStreamContainer::Create(Parent.get(), 5, 4));
    EXPECT_EQ(Window->GetSize(), 4);
    TStream* Outer = Window->LockData();
    // Locks nest and return the same stream. After the first unlock Outer must still be usable, as
    // one lock remains; the window covers parent bytes 5 to 8.
    TStream* Nested = Window->LockData();
    EXPECT_EQ(Outer, Nested);
    Window->UnlockData();
    Byte Bytes[8] = {};
    EXPECT_EQ(Outer->Read(Bytes, 8), 4);
    EXPECT_EQ(Bytes[0], 5);
    Window->UnlockData();
}

TEST(ZOLAnsiStringStream, TheByteStringIsTheMemory)
{
    TZOLAnsiStringStream Stream("hello");
    EXPECT_EQ(Stream.GetSize(), 5);
    EXPECT_EQ(Stream.Memory(), Stream.Data().data());
    char Buffer[5];
    Stream.ReadBuffer(Buffer, 5);
    EXPECT_EQ(std::string(Buffer, 5), "hello");
    // The read left the position at 5, so this appends. The string grows in steps of 8192 bytes,
    // so it is longer than the text and only its first 11 bytes are compared.
    Stream.WriteBuffer(" world", 6);
    EXPECT_EQ(Stream.Data().size() % 8192, 0u);
    EXPECT_EQ(Stream.Data().substr(0, 11), "hello world");
}

TEST(ZOLStreams, StreamCopyMovesTheCountAndNothingForNone)
{
    TBytesStream Source(Iota(100000));
    TBytesStream Target;
    StreamCopy(&Target, &Source, 0);
    // A negative count copies nothing here, unlike the -1 of the container. The capacity stays 0,
    // so the target is not even touched.
    StreamCopy(&Target, &Source, -5);
    EXPECT_EQ(Target.GetSize(), 0);
    EXPECT_EQ(Target.GetCapacity(), 0);
    // The source ends at 10 + 70000 = 70010, which leaves 29990 bytes, too few for the 40000 asked
    // for below.
    StreamCopyFromPosition(&Target, &Source, 10, 70000);
    EXPECT_EQ(Target.GetSize(), 70000);
    EXPECT_EQ(Target.Bytes()[0], 10);
    EXPECT_EQ(Source.GetPosition(), 70010);
    EXPECT_THROW(StreamCopy(&Target, &Source, 40000), EReadError);
}

TEST(ZOLStreams, StreamCopyGrowsAMemoryTargetOnlyForWhatTheSourceHolds)
{
    TBytesStream Source(Iota(10));
    TMemoryStream Target;
    // The count is 2 to the power of 40, but the source has ten bytes. Reserving by the count
    // would exhaust memory before the read error could be raised.
    EXPECT_THROW(StreamCopy(&Target, &Source, Int64(1) << 40), EReadError);
    EXPECT_LT(Target.GetCapacity(), 65536);
}

TEST(ZOLStreams, StreamEqualsComparesSizesAndBytes)
{
    TBytesStream A(Iota(70000)), B(Iota(70000)), Empty1, Empty2;
    EXPECT_TRUE(StreamEquals(&A, &A));
    EXPECT_TRUE(StreamEquals(&Empty1, &Empty2));
    EXPECT_TRUE(StreamEquals(&A, &B));
    TZOLStreamWrapper WrappedB(&B, false);
    // The comparison covers the whole streams whatever their positions, and puts both positions
    // back.
    A.SetPosition(3);
    B.SetPosition(7);
    EXPECT_TRUE(StreamEquals(&A, &WrappedB));
    EXPECT_EQ(A.GetPosition(), 3);
    EXPECT_EQ(B.GetPosition(), 7);
    // Only the last byte is changed, from 111 to 1, so the comparison must run to the very end to
    // notice.
    B.SetPosition(69999);
    B.WriteBuffer("\x01", 1);
    EXPECT_FALSE(StreamEquals(&A, &WrappedB));
    EXPECT_FALSE(StreamEquals(&A, &B));
    EXPECT_FALSE(StreamEquals(&A, &Empty1));
}

TEST(ZOLStreams, MemoryCopiesAndViews)
{
    TBytesStream Source(Iota(50));
    Source.SetPosition(20);
    // Copies the whole source although it stands at 20, and leaves the source at its end with the
    // copy rewound to 0.
    std::unique_ptr<TMemoryStream> Copy(StreamCreateMemoryCopy(&Source));
    EXPECT_EQ(Copy->GetSize(), 50);
    EXPECT_EQ(Copy->GetPosition(), 0);
    EXPECT_EQ(StreamGetRemainingSize(&Source), 0);

    Source.SetPosition(45);
    // Takes the count from the current position instead: 45 + 5 reaches the end exactly, while 6
    // raises.
    std::unique_ptr<TMemoryStream> Part(StreamCreateMemoryStream(&Source, 5));
    EXPECT_EQ(static_cast<Byte*>(Part->Memory())[0], 45);
    Source.SetPosition(45);
    EXPECT_THROW(std::unique_ptr<TMemoryStream>(StreamCreateMemoryStream(&Source, 6)), EReadError);

    const Byte Memory[] = {9, 8, 7};
    // The view uses the array itself without a copy, so the array must outlive it.
    std::unique_ptr<TCustomMemoryStream> View(StreamCreateView(Memory, 3));
    EXPECT_EQ(View->Memory(), Memory);
    EXPECT_EQ(View->GetSize(), 3);
}
