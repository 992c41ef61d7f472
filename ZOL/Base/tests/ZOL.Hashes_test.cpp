/*
 * Checks CRC-32, a Bob Jenkins hash, the ELF string hash and the MD5 and SHA-1 digests against
 * published values or a slow reference. The hashes share one pattern: a state is initialized,
 * updated any number of times and finalized, and Calculate does all three for a single block. For
 * the digests the state stands for a context that has to be finalized or released, whereas the
 * 32-bit hashes keep their running value in it. The last tests feed the same updates from strings,
 * byte arrays and streams.
 */
#include "ZOL.Hashes.h"

#include "RTL.Encoding.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "TestStreams.h"
#include "ZOL.Utils.Strings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

// The same seed gives the same bytes on every run, so a failure can be repeated.
std::string RandomBytes(size_t ACount, unsigned ASeed)
{
    std::mt19937 Random(ASeed);
    std::string Result(ACount, '\0');
    for (char& C : Result)
        C = char(Random());
    return Result;
}

// The CRC one bit at a time, straight from its definition.
Cardinal ReferenceCRC(std::string_view ABytes)
{
    // Starts from 0 and takes the highest bit first, with no final XOR. A single byte 0x01 becomes
    // 0x01000000, seven shifts bring it to 0x80000000, and the eighth drops that bit and leaves
    // the polynomial 0x04C11DB7.
    Cardinal Crc = 0;
    for (char C : ABytes) {
        Crc ^= Cardinal(Byte(C)) << 24;
        for (int I = 0; I < 8; ++I)
            Crc = (Crc & 0x80000000) ? (Crc << 1) ^ 0x04C11DB7 : Crc << 1;
    }
    return Crc;
}

template <class THash> Variant HashOf(std::string_view ABytes)
{
    return TZOLHash::Calculate<THash>(ABytes.data(), Cardinal(ABytes.size()));
}

struct TProgressLog
{
    std::vector<float> Values;
    std::vector<TObject*> Senders;
    void Progress(TObject* Sender, float AProgress)
    {
        Senders.push_back(Sender);
        Values.push_back(AProgress);
    }
};

// CRC-32

TEST(HashCRC32, IsTheUnreflectedCrcWithoutInitialOrFinalXor)
{
    EXPECT_EQ(HashOf<TZOLHashCRC32>("123456789").AsUInt64(), 0x89A1897Fu);
    EXPECT_EQ(HashOf<TZOLHashCRC32>("").AsUInt64(), 0u);
    EXPECT_EQ(VarType(HashOf<TZOLHashCRC32>("a")), varLongWord);
}

TEST(HashCRC32, SlicedUpdateMatchesTheBitwiseDefinition)
{
    const std::string Bytes = RandomBytes(300, 1);
    // Eight offsets start the data at every position within eight bytes. The lengths run through 0
    // to 8 one by one and then in growing steps (10, 12, 14, 16, 19), so short inputs and
    // leftovers after whole blocks are covered.
    for (size_t Offset = 0; Offset < 8; ++Offset)
        for (size_t Length = 0; Offset + Length <= Bytes.size(); Length += 1 + Length / 8) {
            const std::string_view Part = std::string_view(Bytes).substr(Offset, Length);
            ASSERT_EQ(HashOf<TZOLHashCRC32>(Part).AsUInt64(), ReferenceCRC(Part)) << Offset << " " << Length;
        }

    // Feeding in pieces gives the CRC of the whole.
    TZOLHashState State;
    TZOLHashCRC32::Initialize(State);
    // Gives eight pieces of 37 bytes and a last one of 4, so the pieces do not line up with any
    // block of eight.
    for (size_t At = 0; At < Bytes.size(); At += 37)
        TZOLHashCRC32::Update(State, Bytes.data() + At, Cardinal(std::min<size_t>(37, Bytes.size() - At)));
    EXPECT_EQ(TZOLHashCRC32::Finalize(State).AsUInt64(), ReferenceCRC(Bytes));
}

// 32-bit hashes

TEST(HashBobJenkins, IsLookup3HashLittleChainedThroughTheState)
{
    EXPECT_EQ(HashOf<TZOLHashBobJenkins>("").AsInteger(), -559038737); // 0xDEADBEEF
    // An empty string gives 0, while zero raw bytes give 0xDEADBEEF above, so the two calls are
    // not interchangeable for empty input.
    EXPECT_EQ(TZOLHash::Calculate<TZOLHashBobJenkins>(u"", nullptr).AsInteger(), 0);
    EXPECT_EQ(VarType(HashOf<TZOLHashBobJenkins>("")), varInteger);

    const std::string_view Text = "Four score and seven years ago";
    EXPECT_EQ(Cardinal(HashOf<TZOLHashBobJenkins>(Text).AsInteger()), 0x17770551u);
    // The state going in serves as the initial value of the hash, so 1 gives another result than
    // the 0 used by Calculate.
    TZOLHashState State = 1;
    TZOLHashBobJenkins::Update(State, Text.data(), Cardinal(Text.size()));
    EXPECT_EQ(State, 0xCD628161u);

    // Each update starts from the value of the one before.
    TZOLHashBobJenkins::Initialize(State);
    TZOLHashBobJenkins::Update(State, Text.data(), 10);
    const TZOLHashState First = State;
    TZOLHashBobJenkins::Update(State, Text.data() + 10, Cardinal(Text.size() - 10));
    TZOLHashState Expected = First;
    TZOLHashBobJenkins::Update(Expected, Text.data() + 10, Cardinal(Text.size() - 10));
    EXPECT_EQ(State, Expected);
    // Unlike the CRC, this hash depends on how the data is split: 10 + 20 bytes do not give the
    // value of the 30 bytes in one update.
    EXPECT_NE(State, TZOLHashState(0x17770551));
}

TEST(ElfHash, HashesCodeUnitsWithOptionalUpperCasing)
{
    EXPECT_EQ(zoElfHashOfString(u"", true), 0);
    // Each step multiplies by 16 and adds the next code unit, which for three letters never
    // reaches the top four bits.
    EXPECT_EQ(zoElfHashOfString(u"ABC", false), (65 * 16 + 66) * 16 + 67);
    EXPECT_EQ(zoElfHashOfString(u"abc", true), zoElfHashOfString(u"ABC", false));
    EXPECT_NE(zoElfHashOfString(u"abc", false), zoElfHashOfString(u"ABC", false));
    // The full 16-bit code unit is added, not just its low byte.
    EXPECT_EQ(zoElfHashOfString(u"\uFFFF", false), 0xFFFF);
    EXPECT_EQ(zoElfHashOfString(u"\u00E4\u044F", true), zoElfHashOfString(u"\u00C4\u042F", false));

    // Long keys, beyond any buffer for short ones, and the top nibble always clear.
    const UnicodeString Long = u"Some.Settings.Key.With.A.Name.Well.Beyond.Sixty.Four.Characters.\u00FCml";
    EXPECT_EQ(zoElfHashOfString(Long, true), zoElfHashOfString(zoUpperCase(Long), false));
    EXPECT_EQ(zoElfHash(Long.data(), 3, false), zoElfHashOfString(u"Som", false));
    std::mt19937 Random(3);
    UnicodeString Noise(1000, u'\0');
    for (Char& C : Noise)
        C = Char(Random());
    // With the top four bits clear, the signed result can never be negative, whatever the text.
    EXPECT_EQ(Cardinal(zoElfHashOfString(Noise, false)) & 0xF0000000u, 0u);
}

// Digests

TEST(HashDigests, GiveTheStandardVectors)
{
    // The 62-byte input leaves no room in its 64-byte block for the padding byte and the 8-byte
    // length, so a second block is needed for them; the 80-byte input spans two blocks with its
    // data alone.
    const std::pair<std::string, std::string_view> MD5[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [Input, Digest] : MD5)
        EXPECT_EQ(HashOf<TZOLHashMD5>(Input).AsString(), AsciiToString(Digest)) << Input;

    // The 56-byte input is the shortest length whose padding spills into a second block, and the
    // million letters run through many blocks in one update.
    const std::pair<std::string, std::string_view> SHA1[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    // The message shows just the first ten characters, since one input is a million long.
    for (const auto& [Input, Digest] : SHA1)
        EXPECT_EQ(HashOf<TZOLHashSHA1>(Input).AsString(), AsciiToString(Digest)) << Input.substr(0, 10);
    EXPECT_EQ(VarType(HashOf<TZOLHashSHA1>("")), varUString);
}

TEST(HashDigests, ResetStartsOverAndFinalizeToDigestGivesTheBytes)
{
    TZOLHashState State;
    TZOLHashMD5::Initialize(State);
    TZOLHashMD5::Update(State, "xyz", 3);
    // Reset discards "xyz" but keeps the state ready for updates, so no second Initialize is
    // needed.
    TZOLHashMD5::Reset(State);
    TZOLHashMD5::Update(State, "abc", 3);
    std::array<Byte, 16> Digest{};
    TZOLHashMD5::FinalizeToDigest(State, Digest);
    // Finalizing also gives up the context and clears the state, which must be initialized again
    // before its next use.
    EXPECT_EQ(State, 0u);
    EXPECT_EQ(TZOLHexcode::Encode(Digest.data(), 16), u"900150983cd24fb0d6963f7d28e17f72");

    TZOLHashSHA1::Initialize(State);
    TZOLHashSHA1::Update(State, "zzz", 3);
    TZOLHashSHA1::Reset(State);
    EXPECT_EQ(TZOLHashSHA1::Finalize(State).AsString(), u"da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// Contexts are kept per thread and handed to the next digests: digests in flight at the same time, one
// abandoned half way and ones made on threads that end must not see each other's state (or leak).
TEST(HashDigests, KeptContextsStartEveryDigestAfresh)
{
    TZOLHashState First, Second, Abandoned;
    TZOLHashMD5::Initialize(Abandoned);
    TZOLHashMD5::Update(Abandoned, "xyz", 3);
    TZOLHashCryptoApiBased::ReleaseContext(Abandoned);
    EXPECT_EQ(Abandoned, 0u);
    TZOLHashMD5::Initialize(First);
    TZOLHashMD5::Initialize(Second);
    // Both digests receive "abc", split differently and interleaved, and are finalized in the
    // opposite order. A shared context would mix the pieces and spoil both results.
    TZOLHashMD5::Update(First, "a", 1);
    TZOLHashMD5::Update(Second, "ab", 2);
    TZOLHashMD5::Update(First, "bc", 2);
    TZOLHashMD5::Update(Second, "c", 1);
    EXPECT_EQ(TZOLHashMD5::Finalize(Second).AsString(), u"900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(TZOLHashMD5::Finalize(First).AsString(), u"900150983cd24fb0d6963f7d28e17f72");
    for (int I = 0; I < 10; ++I)
        EXPECT_EQ(zoHashContentKey("abc", 3),
                  u"900150983cd24fb0d6963f7d28e17f72a9993e364706816aba3e25717850c26c9cd0d89d");

    std::vector<std::thread> Threads;
    // Counts correct results across the threads and is compared only after every thread has been
    // joined: 4 threads with 100 digests each give 400.
    std::atomic<int> Right = 0;
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([&] {
            for (int I = 0; I < 100; ++I)
                if (HashOf<TZOLHashSHA1>("abc").AsString() == u"a9993e364706816aba3e25717850c26c9cd0d89d")
                    ++Right;
        });
    for (std::thread& Thread : Threads)
        Thread.join();
    EXPECT_EQ(Right, 400);
}

TEST(HashDigests, ContentKeyIsMD5ThenSHA1)
{
    EXPECT_EQ(zoHashContentKey("abc", 3),
              u"900150983cd24fb0d6963f7d28e17f72a9993e364706816aba3e25717850c26c9cd0d89d");
    // 32 hex digits of MD5 and 40 of SHA-1 make 72.
    EXPECT_EQ(zoHashContentKey("a", 1).size(), 72u);
    // Empty content has an empty key, not the digests of zero bytes.
    EXPECT_EQ(zoHashContentKey("", 0), u"");
}

// Shared operations

TEST(HashUpdate, FeedsStringsInTheirEncodingOrAsUTF16)
{
    const UnicodeString Text = u"caf\u00E9";
    EXPECT_EQ(TZOLHash::Calculate<TZOLHashMD5>(Text, TEncoding::UTF8()).AsString(),
              HashOf<TZOLHashMD5>("caf\xC3\xA9").AsString());
    // Without an encoding the UTF-16 code units are hashed as they lie in memory, low byte first.
    // The length 8 is given explicitly because the literal contains zero bytes, at which a plain
    // string would end.
    EXPECT_EQ(TZOLHash::Calculate<TZOLHashMD5>(Text, nullptr).AsString(),
              HashOf<TZOLHashMD5>(std::string_view("c\0a\0f\0\xE9\0", 8)).AsString());

    TZOLHashState State;
    TZOLHashCRC32::Initialize(State);
    TZOLHash::Update<TZOLHashCRC32>(State, Text);
    EXPECT_EQ(TZOLHashCRC32::Finalize(State).AsUInt64(), ReferenceCRC("caf\xC3\xA9"));

    TZOLHashCRC32::Initialize(State);
    TZOLHash::Update<TZOLHashCRC32>(State, TBytes{'1', '2', '3'});
    EXPECT_EQ(TZOLHashCRC32::Finalize(State).AsUInt64(), ReferenceCRC("123"));
}

TEST(HashUpdate, StreamFromItsPositionWithProgressAfterEachBlock)
{
    const std::string Bytes = RandomBytes(1000, 2);
    TTestStream Stream(Bytes);
    Stream.SetPosition(100);
    TProgressLog Log;
    TZOLHashState State;
    TZOLHashCRC32::Initialize(State);
    TZOLHash::Update<TZOLHashCRC32>(State, &Stream, TZOLProgressEvent(&Log, &TProgressLog::Progress));
    EXPECT_EQ(TZOLHashCRC32::Finalize(State).AsUInt64(), ReferenceCRC(std::string_view(Bytes).substr(100)));
    // Progress is a percentage of the whole stream, not of the part being hashed. Starting at 100
    // of 1000 bytes and moving on by 256, the positions are 356, 612 and 868, and the last 132
    // bytes reach 1000. The values are compared exactly, without a tolerance.
    EXPECT_EQ(Log.Values, (std::vector<float>{35.6f, 61.2f, 86.8f, 100.0f}));
    EXPECT_EQ(Log.Senders, (std::vector<TObject*>(4, nullptr)));

    // A memory stream is hashed in place, in one update.
    TMemoryStream Memory;
    Memory.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
    // Leaves a single byte to hash, which shows that the in-place path also starts at the current
    // position and not at the beginning.
    Memory.SetPosition(999);
    TZOLHashBobJenkins::Initialize(State);
    TZOLHash::Update<TZOLHashBobJenkins>(State, &Memory, nullptr);
    EXPECT_EQ(TZOLHashBobJenkins::Finalize(State), HashOf<TZOLHashBobJenkins>(Bytes.substr(999)));

    // An empty stream reports no progress.
    TTestStream Empty;
    Log.Values.clear();
    TZOLHashMD5::Initialize(State);
    TZOLHash::Update<TZOLHashMD5>(State, &Empty, TZOLProgressEvent(&Log, &TProgressLog::Progress));
    EXPECT_EQ(TZOLHashMD5::Finalize(State).AsString(), u"d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_TRUE(Log.Values.empty());
}

} // namespace
