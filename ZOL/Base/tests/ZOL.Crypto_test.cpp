/*
 * Checks a stream that combines data with a repeating key by XOR on its way to or from a wrapped
 * stream. The key byte is picked by the wrapped stream's position modulo the key length, so the
 * tests vary start positions, seeks, short reads and piecewise writes and expect both to stay in
 * step. Since XOR undoes itself, reading through an equal key gives the plain bytes back.
 */
#include "ZOL.Crypto.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TBytes Contents(TBytesStream& AStream)
{
    // The stream's buffer may be longer than its content, so only the first GetSize bytes are
    // taken.
    return TBytes(AStream.Bytes().begin(), AStream.Bytes().begin() + AStream.GetSize());
}

// Records the size of every write that reaches it.
class TWriteLog : public TBytesStream
{
    RTL_CLASS_INLINE(TWriteLog, TBytesStream)
public:
    Int64 Write(const void* Buffer, Int64 Count) override
    {
        Sizes.push_back(Count);
        return TBytesStream::Write(Buffer, Count);
    }

    std::vector<Int64> Sizes;
};

} // namespace

TEST(ZOLXORStream, TheKeyIsAlignedToTheWrappedStreamsPosition)
{
    TBytesStream Inner(TBytes(4, 0));
    Inner.Seek(0, TSeekOrigin::soEnd);
    // The inner position is 4 and 4 mod 3 is 1, so the first key byte used is 0x20: 1 ^ 0x20 =
    // 0x21.
    TXORStream Stream({0x10, 0x20, 0x30}, &Inner, false);
    const Byte Data[] = {1, 1};
    Stream.WriteBuffer(Data, 2);
    EXPECT_EQ(Contents(Inner), (TBytes{0, 0, 0, 0, 0x21, 0x31}));
}

TEST(ZOLXORStream, WritesInPiecesAndLeavesTheCallersBufferAlone)
{
    TWriteLog Inner;
    TXORStream Stream({1, 2, 3, 4, 5, 6, 7}, &Inner, false);
    TBytes Data(300);
    std::iota(Data.begin(), Data.end(), Byte(0));
    const TBytes Original = Data;
    EXPECT_EQ(Stream.Write(Data.data(), 300), 300);
    EXPECT_EQ(Data, Original);
    // The 300 bytes pass through in pieces of at most 256. The second piece starts at key index
    // 256 mod 7 = 4, so the key has to run on across pieces.
    EXPECT_EQ(Inner.Sizes, (std::vector<Int64>{256, 44}));
    EXPECT_EQ(Stream.Write(Data.data(), 0), 0);
    const TBytes Stored = Contents(Inner);
    for (size_t I = 0; I < 300; ++I)
        ASSERT_EQ(Stored[I], Byte(Data[I] ^ (I % 7 + 1))) << I;

    Stream.SetPosition(0);
    TBytes Back(300);
    Stream.ReadBuffer(Back.data(), 300);
    EXPECT_EQ(Back, Original);
}

TEST(ZOLXORStream, SeeksAndShortReadsKeepTheKeyInStep)
{
    TBytes Plain(10);
    std::iota(Plain.begin(), Plain.end(), Byte(100));
    TBytesStream Inner;
    TXORStream Writer({9, 8, 7}, &Inner, false);
    Writer.WriteBuffer(Plain.data(), 10);

    TXORStream Reader({9, 8, 7}, &Inner, false);
    Byte Buffer[10] = {};
    Reader.Seek(5, TSeekOrigin::soBeginning);
    EXPECT_EQ(Reader.Read(Buffer, 3), 3);
    EXPECT_EQ(Buffer[0], 105);
    // Seven bytes before the end of ten is position 3, and only 7 of the 10 bytes asked for are
    // there.
    Reader.Seek(-7, TSeekOrigin::soEnd);
    EXPECT_EQ(Reader.Read(Buffer, 10), 7);
    EXPECT_EQ(TBytes(Buffer, Buffer + 7), TBytes(Plain.begin() + 3, Plain.end()));
    EXPECT_EQ(Reader.GetSize(), 10);
}

TEST(ZOLXORStream, AShortReadAdvancesTheKeyByWhatWasRead)
{
    TBytesStream Inner(TBytes(5, 0));
    TXORStream Stream({1, 2, 3}, &Inner, false);
    Byte Buffer[10] = {};
    EXPECT_EQ(Stream.Read(Buffer, 10), 5);
    EXPECT_EQ(TBytes(Buffer, Buffer + 5), (TBytes{1, 2, 3, 1, 2}));
    // Five bytes were read, not ten, so the next key index is 5 mod 3 = 2. A zero byte combined
    // with that key byte stores the key byte itself, 3.
    Stream.WriteBuffer("\0", 1);
    EXPECT_EQ(Inner.Bytes()[5], 3);
}

TEST(ZOLXORStream, ANegativePositionStillPicksAKeyByte)
{
    // A memory stream accepts any position; writing there combines the bytes before it refuses them.
    TBytesStream Inner;
    // In C++ -4 % 3 is -1, which as a plain index would reach in front of the key.
    Inner.Seek(-4, TSeekOrigin::soBeginning);
    TXORStream Stream({1, 2, 3}, &Inner, false);
    EXPECT_EQ(Stream.Write("a", 1), 0);
    Stream.Seek(-2, TSeekOrigin::soBeginning);
    EXPECT_EQ(Stream.Write("a", 1), 0);
}

TEST(ZOLXORStream, AnEmptyKeyIsRefused)
{
    TBytesStream Inner;
    EXPECT_THROW(TXORStream({}, &Inner, false), EArgumentException);
    auto* Owned = TBytesStream::Create();
    // Passing true hands the inner stream over, so the test does not delete it.
    TXORStream Stream({1}, Owned, true);
    EXPECT_EQ(Stream.Stream(), Owned);
}
