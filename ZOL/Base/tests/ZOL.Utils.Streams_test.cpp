/*
 * Pins down the byte layout of words, strings, chunks and Variants in a stream, and checks the
 * search for patterns and the replacement of a region. Expected bytes are spelled out, because a
 * round trip alone would not notice a change made to both writer and reader. The Variant tests go
 * through Written() and ReadBack(), which turn a value into bytes and back. The region tests
 * compare the stream with Replaced(), a plain rebuild of the expected content from Pattern() data.
 */
#include "ZOL.Utils.Streams.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

TBytes Contents(TBytesStream& AStream)
{
    // Cut at the stream's size, since the array behind a TBytesStream can be longer than its
    // content.
    return TBytes(AStream.Bytes().begin(), AStream.Bytes().begin() + AStream.GetSize());
}

TBytes Written(const Variant& AValue)
{
    TBytesStream Stream;
    StreamWriteVariant(&Stream, AValue);
    return Contents(Stream);
}

Variant ReadBack(const TBytes& ABytes)
{
    TBytesStream Stream(ABytes);
    Variant Value;
    StreamReadVariant(&Stream, Value);
    // A reader that stops early or runs too far is caught here, for each value read back through
    // this helper.
    EXPECT_EQ(Stream.GetPosition(), Stream.GetSize());
    return Value;
}

} // namespace

TEST(ZOLStreamValues, NumbersAreLittleEndian)
{
    TBytesStream Stream;
    StreamWriteWord(&Stream, 0x1234);
    StreamWriteInt32(&Stream, -2);
    EXPECT_EQ(StreamWriteZeros(&Stream, 3), 3);
    // A negative count writes nothing and comes back unchanged, so the ten bytes compared below
    // are 2 + 4 + 3 + 1.
    EXPECT_EQ(StreamWriteZeros(&Stream, -1), -1);
    EXPECT_EQ(StreamWriteBytes(&Stream, {}), 0);
    EXPECT_EQ(StreamWriteBytes(&Stream, {7}), 1);
    EXPECT_EQ(Contents(Stream), (TBytes{0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 7}));
    Stream.SetPosition(0);
    EXPECT_EQ(StreamReadWord(&Stream), 0x1234);
    // One byte is left at position 9, and half a word must raise instead of giving a partial
    // value.
    Stream.SetPosition(9);
    EXPECT_THROW((void)StreamReadWord(&Stream), EReadError);
}

TEST(ZOLStreamValues, CountedStringsAreByteExact)
{
    TBytesStream Stream;
    // Results count the bytes written with the two-byte length: 2 + 3 here and 2 + 2 * 2 for the
    // wide text. The stored length counts characters, so "hi" stores 2 and not 4.
    EXPECT_EQ(StreamWriteAnsiStringWithLength(&Stream, "abc"), 5);
    EXPECT_EQ(StreamWriteWideStringWithLength(&Stream, u"hi"), 6);
    EXPECT_EQ(StreamWriteAnsiString(&Stream, "Z"), 1);
    EXPECT_EQ(Contents(Stream), (TBytes{3, 0, 'a', 'b', 'c', 2, 0, 'h', 0, 'i', 0, 'Z'}));
    Stream.SetPosition(0);
    EXPECT_EQ(StreamReadAnsiStringWithLength(&Stream), "abc");
    EXPECT_EQ(StreamReadWideStringWithLength(&Stream), u"hi");
    EXPECT_EQ(StreamReadAnsiString(&Stream, 1), "Z");
    // The stream is at its end here. Zero and negative counts give an empty text without raising.
    EXPECT_EQ(StreamReadWideString(&Stream, 0), u"");
    EXPECT_EQ(StreamReadAnsiString(&Stream, -4), "");
}

TEST(ZOLStreamValues, TheCountOfALongStringWrapsAt65536)
{
    TBytesStream Stream;
    const UnicodeString Text(70000, u'x');
    // 70000 - 65536 = 4464. The text is cut to the wrapped count, so the length and the data still
    // agree and whatever follows in the stream stays readable.
    EXPECT_EQ(StreamWriteWideStringWithLength(&Stream, Text), Word(2 + 2 * 4464));
    EXPECT_EQ(Stream.GetSize(), 2 + 2 * 4464);
    Stream.SetPosition(0);
    EXPECT_EQ(StreamReadWideStringWithLength(&Stream), UnicodeString(4464, u'x'));
}

TEST(ZOLStreamValues, ACountBeyondTheDataRaisesBeforeAllocating)
{
    // The length claims 65535 characters, 131070 bytes, while two bytes are left.
    TBytesStream Stream(TBytes{0xFF, 0xFF, 'a', 0});
    EXPECT_THROW((void)StreamReadWideStringWithLength(&Stream), EReadError);
    Stream.SetPosition(0);
    // Twice this count does not fit in 32 signed bits and would wrap to -2, so the size has to be
    // compared in a wider type.
    EXPECT_THROW((void)StreamReadUnicodeString(&Stream, 0x7FFFFFFF), EReadError);
    EXPECT_THROW((void)StreamReadAnsiString(&Stream, 0x7FFFFFFF), EReadError);
    // Reading all four bytes from the start shows that the two refused reads did not move the
    // position. The literal is split because "a" would otherwise be taken as a further digit of
    // \xFF.
    EXPECT_EQ(StreamReadAnsiString(&Stream, 4), std::string("\xFF\xFF"
                                                            "a\0",
                                                            4));
}

TEST(ZOLStreamValues, TextWithAndWithoutEncoding)
{
    TBytesStream Stream;
    // No encoding means UTF-16 with the low byte first: the mark FF FE, then E9 00 for é. UTF-8
    // gives EF BB BF and C3 A9. The results count bytes, not characters.
    EXPECT_EQ(StreamWritePreamble(&Stream, nullptr), 2);
    EXPECT_EQ(StreamWriteString(&Stream, u"é", nullptr), 2);
    EXPECT_EQ(StreamWritePreamble(&Stream, TEncoding::UTF8()), 3);
    EXPECT_EQ(StreamWriteString(&Stream, u"é", TEncoding::UTF8()), 2);
    EXPECT_EQ(Contents(Stream), (TBytes{0xFF, 0xFE, 0xE9, 0x00, 0xEF, 0xBB, 0xBF, 0xC3, 0xA9}));
}

TEST(ZOLChunks, NestedChunksAreByteExact)
{
    TBytesStream Stream;
    Int64 Outer = 0, Inner = 0, Empty = 0;
    // The id is written low byte first, so 0x64, "d", leads. Outer receives the position where the
    // payload starts, 4 bytes of id plus 4 of size.
    StreamBeginWriteChunk(&Stream, 0x77617264, Outer); // "draw"
    EXPECT_EQ(Outer, 8);
    StreamBeginWriteChunk(&Stream, 0x6D657469, Inner); // "item"
    StreamWriteAnsiString(&Stream, "xyz");
    // Chunks close from the inside out. Closing fills in the size ahead of the payload and returns
    // to the end, so that the next write appends.
    StreamEndWriteChunk(&Stream, Inner);
    StreamWriteWord(&Stream, 0x0102);
    StreamEndWriteChunk(&Stream, Outer);
    StreamBeginWriteChunk(&Stream, 0x30303030, Empty);
    StreamEndWriteChunk(&Stream, Empty);
    EXPECT_EQ(Stream.GetPosition(), Stream.GetSize());
    // The outer size is 13: the inner header of 8, its 3 bytes and the word's 2. The odd inner
    // size gets no padding byte, and the empty chunk has size 0.
    EXPECT_EQ(Contents(Stream), (TBytes{'d', 'r', 'a', 'w', 13, 0, 0,   0,   'i', 't', 'e', 'm', 3, 0, 0,
                                        0,   'x', 'y', 'z', 2,  1, '0', '0', '0', '0', 0,   0,   0, 0}));
}

TEST(ZOLChunks, APayloadOf2GiBIsRefused)
{
    TMemoryStream Stream;
    Int64 Start = 0;
    StreamBeginWriteChunk(&Stream, 1, Start);
    // Seeking past the end only sets the position, so the test needs no 2 GiB of memory.
    Stream.Seek(Start + 0x7FFFFFFF, TSeekOrigin::soBeginning);
    try {
        StreamEndWriteChunk(&Stream, Start);
        FAIL();
    } catch (const EInvalidOperation& E) {
        // The numbers are the payload size, the current position and the start: 2147483655 - 8 =
        // 2147483647.
        EXPECT_EQ(E.Message(), u"StreamEndWriteChunk: 2147483647, 2147483655, 8");
    }
    EXPECT_EQ(Stream.GetPosition(), Start + 0x7FFFFFFF);
    // Position 2 lies before the start at 8, which would give a size of -6.
    Stream.SetPosition(2);
    EXPECT_THROW(StreamEndWriteChunk(&Stream, Start), EInvalidOperation);
}

TEST(ZOLVariants, ScalarsAreByteExact)
{
    struct TCase
    {
        Variant Value;
        // The first byte is the type tag and the rest is the payload.
        TBytes Bytes;
    };
    // Integers take the smallest signed size that holds them: 200 needs two bytes, -1 one, and
    // 40000 is above 32767 and needs four. The unsigned 4294967295 is written like -1. Booleans
    // are a tag alone, Currency{15000} is 1.5 and is stored as a four-byte float, and byte strings
    // are widened to two bytes per character.
    const TCase Cases[] = {
        {Variant(), {13}},
        {Null(), {0}},
        {Variant(200), {3, 0xC8, 0}},
        {Variant(-1), {2, 0xFF}},
        {Variant(40000), {4, 0x40, 0x9C, 0, 0}},
        {Variant(Byte(255)), {3, 0xFF, 0}},
        {Variant(4294967295u), {2, 0xFF}},
        {Variant(true), {9}},
        {Variant(false), {8}},
        {Variant(1.5f), {15, 0, 0, 0xC0, 0x3F}},
        {Variant(1.5), {5, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        {Variant(Currency{15000}), {16, 0, 0, 0xC0, 0x3F}},
        {VarFromDateTime(2.0), {17, 0, 0, 0, 0, 0, 0, 0, 0x40}},
        {Variant(Int64(-2)), {19, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {Variant(u"hi"), {6, 2, 0, 'h', 0, 'i', 0}},
        {Variant(RawByteString("A")), {6, 1, 0, 'A', 0}},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(Written(Case.Value), Case.Bytes) << UTF8Encode(VarTypeAsText(VarType(Case.Value)));
}

TEST(ZOLVariants, ValuesReadBackWithTheirTypes)
{
    EXPECT_EQ(VarType(ReadBack({2, 0xFF})), varShortInt);
    EXPECT_EQ(ReadBack({2, 0xFF}).AsInteger(), -1);
    // The type follows the tag in the data, not the type that was written: an Integer of 200 comes
    // back as varSmallint.
    EXPECT_EQ(VarType(ReadBack({3, 0xC8, 0})), varSmallint);
    EXPECT_EQ(VarType(ReadBack({4, 0x40, 0x9C, 0, 0})), varInteger);
    EXPECT_TRUE(VarIsNull(ReadBack({0})));
    EXPECT_TRUE(VarIsEmpty(ReadBack({13})));
    EXPECT_EQ(VarType(ReadBack({17, 0, 0, 0, 0, 0, 0, 0, 0x40})), varDate);
    EXPECT_EQ(ReadBack({6, 2, 0, 'h', 0, 'i', 0}).AsString(), u"hi");
    // This value needs more than 32 bits, so a reader or writer that cut it would show here.
    EXPECT_EQ(ReadBack(Written(Variant(Int64(1) << 40))).AsInt64(), Int64(1) << 40);
}

TEST(ZOLVariants, CurrencyTravelsAsASingle)
{
    EXPECT_EQ(ReadBack(Written(Variant(Currency{15000}))).AsCurrency(), Currency{15000});
    // A single has 24 significant bits, so near this size its values are 8 apart. The nearest one
    // is 123456792, which is 1234567920000 in ten-thousandths. The loss is part of the format.
    const Currency Large = Currency::FromDouble(123456789.1234);
    EXPECT_EQ(ReadBack(Written(Variant(Large))).AsCurrency(), Currency{1234567920000});
}

TEST(ZOLVariants, ArraysWriteTheirCountAndElements)
{
    // Tag 1 starts an array, then the count follows as an integer value of its own (2, 2), then
    // each element with its tag.
    EXPECT_EQ(Written(VarArrayOf({1, u"a"})), (TBytes{1, 2, 2, 2, 1, 6, 1, 0, 'a', 0}));
    const Variant Single = ReadBack(Written(VarArrayOf({7})));
    // An array of one element reads back as the bare element, so the array type is lost on the
    // way.
    EXPECT_FALSE(VarIsArray(Single));
    EXPECT_EQ(Single.AsInteger(), 7);

    // Bounds are not stored. The array from 5 to 7 comes back as 0 to 2, and its last element, 7 *
    // 10, is found at index 2.
    Variant Shifted = VarArrayCreate({5, 7}, varVariant);
    for (Integer I = 5; I <= 7; ++I)
        VarArrayPut(Shifted, I * 10, {I});
    const Variant Back = ReadBack(Written(Shifted));
    ASSERT_TRUE(VarIsArray(Back));
    EXPECT_EQ(VarArrayLowBound(Back, 1), 0);
    EXPECT_EQ(VarArrayHighBound(Back, 1), 2);
    EXPECT_EQ(VarArrayGet(Back, {2}).AsInteger(), 70);
}

TEST(ZOLVariants, UnsupportedValuesRaise)
{
    TBytesStream Stream;
    try {
        StreamWriteVariant(&Stream, Variant(UInt64(1)));
        FAIL();
    } catch (const EWriteError& E) {
        EXPECT_EQ(E.Message(), u"Unsupported Variant Type");
    }
    EXPECT_THROW(StreamWriteVariant(&Stream, VarArrayCreate({0, 1, 0, 1}, varVariant)), EWriteError);
    // An array without elements fails with a different exception than the unsupported types.
    EXPECT_THROW(StreamWriteVariant(&Stream, VarArrayCreate({0, -1}, varVariant)), EVariantBadIndexError);
    try {
        (void)ReadBack({7});
        FAIL();
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message(), u"Unsupported Variant Type");
    }
}

TEST(ZOLVariants, BadDataRaisesAClearError)
{
    const TBytes Cases[] = {
        {},                             // nothing
        {4, 1, 2},                      // truncated integer
        {6, 5, 0, 'a', 0},              // string longer than the data
        {1, 4, 0xFF, 0xFF, 0xFF, 0x7F}, // array count beyond the data
        {1, 2, 0xFF},                   // negative array count
        {1, 2, 2, 13},                  // array cut short
    };
    // Each broken input has to end in EReadError. A count taken at face value, such as 0x7FFFFFFF
    // elements, would otherwise lead to a huge allocation.
    for (const TBytes& Bytes : Cases) {
        TBytesStream Stream(Bytes);
        Variant Value;
        EXPECT_THROW(StreamReadVariant(&Stream, Value), EReadError) << Bytes.size();
    }
}

TEST(ZOLVariants, DeeplyNestedArraysAreRefused)
{
    // Each level is an array of two, an empty value and the next level, and a final empty value
    // closes the innermost one. Two elements are needed because an array of one would be read back
    // as its element.
    auto Nested = [](int ADepth) {
        TBytes Bytes;
        for (int I = 0; I < ADepth; ++I)
            Bytes.insert(Bytes.end(), {1, 2, 2, 13});
        Bytes.push_back(13);
        return Bytes;
    };
    EXPECT_TRUE(VarIsArray(ReadBack(Nested(10))));
    // The data is well formed, so the depth is the only reason to refuse it. Reading 100000 levels
    // by recursion could exhaust the stack.
    TBytesStream Stream(Nested(100000));
    Variant Value;
    EXPECT_THROW(StreamReadVariant(&Stream, Value), EReadError);
}

TEST(ZOLStreamSearch, TheEarliestMatchOfAnyPatternWins)
{
    std::string Data(100, '.');
    Data.replace(10, 3, "ID3");
    Data.replace(20, 4, "OggS");
    TBytesStream Stream(TBytes(Data.begin(), Data.end()));
    Stream.SetPosition(5);
    AnsiString Found;
    // The place in the data decides, not the order of the list. The result is an offset from the
    // start of the stream although the search begins at 5, and the position is put back
    // afterwards.
    EXPECT_EQ(StreamFindPatterns(&Stream, {"OggS", "ID3"}, Found, 1000), 10);
    EXPECT_EQ(Found, "ID3");
    EXPECT_EQ(Stream.GetPosition(), 5);
    // "ggS" would match at 21, one byte later than "OggS".
    EXPECT_EQ(StreamFindPatterns(&Stream, {"OggS", "ggS"}, Found, 1000), 20);
    EXPECT_EQ(Found, "OggS");
    EXPECT_EQ(StreamFindPatterns(&Stream, {"fLaC"}, Found, 1000), -1);
    // A failed search clears the text left by the search before it.
    EXPECT_EQ(Found, "");
    EXPECT_EQ(StreamFindPatterns(&Stream, {}, Found, 1000), -1);
}

TEST(ZOLStreamSearch, APatternAcrossTwoPassesIsFoundAtItsOffset)
{
    // The first pass reads 4096 - 5 bytes for a longest pattern of 4.
    std::string Data(10000, '.');
    // The first pass covers offsets 0 to 4090, so it sees only the first two bytes of the pattern
    // at 4089.
    Data.replace(4089, 4, "OggS");
    TBytesStream Stream(TBytes(Data.begin(), Data.end()));
    AnsiString Found;
    EXPECT_EQ(StreamFindPatterns(&Stream, {"OggS"}, Found, 10000), 4089);
}

TEST(ZOLStreamSearch, TheDistanceBoundsTheSearch)
{
    std::string Data(30000, '.');
    Data.replace(20000, 4, "OggS");
    TBytesStream Stream(TBytes(Data.begin(), Data.end()));
    AnsiString Found;
    EXPECT_EQ(StreamFindPatterns(&Stream, {"OggS"}, Found, 100), -1);
    // A match that starts exactly at the distance still counts, although its bytes reach beyond
    // it.
    EXPECT_EQ(StreamFindPatterns(&Stream, {"OggS"}, Found, 20000), 20000);
}

TEST(ZOLStreamSearch, ZerosBeforeTheStartNeverMatch)
{
    TBytesStream Stream(TBytes{'a', 'b', 0, 0});
    AnsiString Found;
    // The pattern is built with a length because a literal of zeros would count as empty.
    EXPECT_EQ(StreamFindPatterns(&Stream, {std::string(2, '\0')}, Found, 100), 2);
    // One zero is left from here. Joining it with the zero before the start, or with unfilled
    // buffer space, would give a false match.
    Stream.SetPosition(3);
    EXPECT_EQ(StreamFindPatterns(&Stream, {std::string(2, '\0')}, Found, 100), -1);
}

TEST(ZOLStreamSearch, SeekingMovesOnlyOnAMatch)
{
    TBytesStream Stream(TBytes{'x', 'x', 'I', 'D', '3'});
    EXPECT_FALSE(StreamSeekToPattern(&Stream, "OggS", 100));
    EXPECT_EQ(Stream.GetPosition(), 0);
    EXPECT_TRUE(StreamSeekToPattern(&Stream, "ID3", 100));
    // The stream is left on the first byte of the match, not behind it.
    EXPECT_EQ(Stream.GetPosition(), 2);
}

namespace {

// Receives progress events and keeps the values in order. It derives from TObject because the
// event binds an object and one of its methods.
class TProgressLog : public TObject
{
    RTL_CLASS_INLINE(TProgressLog, TObject)
public:
    void Progress(TObject* ASender, float AProgress)
    {
        Sender = ASender;
        Values.push_back(AProgress);
    }

    // The sender of the latest event, kept for comparison and not owned.
    TObject* Sender = nullptr;
    std::vector<float> Values;
};

TBytes Pattern(size_t ASize)
{
    TBytes Bytes(ASize);
    // Multiples of 7 alone would repeat after 256 bytes. Adding I / 251 breaks this, so that a
    // tail moved by a wrong amount is noticed: byte 0 is 0 but byte 256 is 1.
    for (size_t I = 0; I < ASize; ++I)
        Bytes[I] = Byte(I * 7 + I / 251);
    return Bytes;
}

TBytes Replaced(const TBytes& AOld, size_t APosition, size_t AOldSize, const TBytes& AData)
{
    // Head, new data, then the tail behind the old region. The region must lie inside AOld.
    TBytes Result(AOld.begin(), AOld.begin() + APosition);
    Result.insert(Result.end(), AData.begin(), AData.end());
    Result.insert(Result.end(), AOld.begin() + APosition + AOldSize, AOld.end());
    return Result;
}

} // namespace

TEST(ZOLStreamReplaceRegion, GrowingAndShrinkingMoveTheTail)
{
    struct TCase
    {
        size_t Size, Position, OldSize, NewSize;
    };
    // Covers growing, shrinking, equal size, appending at the end and removing everything. The 3
    // MiB streams move their tail in several blocks, where copying in the wrong order would
    // overwrite bytes not yet moved.
    const TCase Cases[] = {
        {1000, 100, 4, 10}, {1000, 100, 10, 4},    {1000, 100, 4, 4},     {1000, 1000, 0, 3},
        {1000, 0, 1000, 0}, {3 << 20, 1000, 2, 7}, {3 << 20, 1000, 7, 2},
    };
    for (const TCase& Case : Cases) {
        const TBytes Old = Pattern(Case.Size);
        TBytesStream Stream(Old);
        TBytesStream Data(TBytes(Case.NewSize, 0xEE));
        StreamReplaceRegion(&Stream, &Data, Int64(Case.Position), Int64(Case.OldSize), nullptr, nullptr);
        EXPECT_EQ(Contents(Stream), Replaced(Old, Case.Position, Case.OldSize, TBytes(Case.NewSize, 0xEE)))
            << Case.Size << " " << Case.OldSize << " " << Case.NewSize;
    }
}

TEST(ZOLStreamReplaceRegion, NoDataRemovesTheRegion)
{
    const TBytes Old = Pattern(100);
    TBytesStream Stream(Old);
    // An empty region without data must leave the stream as it is.
    StreamReplaceRegion(&Stream, nullptr, 10, 0, nullptr, nullptr);
    EXPECT_EQ(Contents(Stream), Old);
    StreamReplaceRegion(&Stream, nullptr, 10, 5, nullptr, nullptr);
    EXPECT_EQ(Contents(Stream), Replaced(Old, 10, 5, {}));
}

TEST(ZOLStreamReplaceRegion, ProgressIsReportedPerBlock)
{
    TProgressLog Log;
    const TZOLProgressEvent OnProgress(&Log, &TProgressLog::Progress);
    TBytesStream Stream(Pattern(3 << 20));
    TBytesStream Data(TBytes(8, 1));
    StreamReplaceRegion(&Stream, &Data, 0, 4, OnProgress, &Stream);
    // 3 MiB give three reports, so a block is 1 MiB. The sender is the object passed as the last
    // argument.
    ASSERT_EQ(Log.Values.size(), 3u);
    EXPECT_EQ(Log.Sender, &Stream);
    EXPECT_FLOAT_EQ(Log.Values[0], 100.0f / 3);
    EXPECT_NEAR(Log.Values[2], 100.0f, 0.001f);

    Log.Values.clear();
    // The stream is now four bytes longer than at first. Shrinking it must report progress in
    // blocks as well.
    StreamReplaceRegion(&Stream, nullptr, 0, 4, OnProgress, nullptr);
    ASSERT_EQ(Log.Values.size(), 3u);
    EXPECT_GT(Log.Values[2], 99.0f);
}

TEST(ZOLStreamReplaceRegion, ARegionOutsideTheStreamIsRefused)
{
    TBytesStream Stream(Pattern(10));
    // 8 + 3 goes one byte past the end at 10. Every refusal has to come before the first write, as
    // the unchanged content below shows.
    EXPECT_THROW(StreamReplaceRegion(&Stream, nullptr, 8, 3, nullptr, nullptr), EArgumentOutOfRangeException);
    EXPECT_THROW(StreamReplaceRegion(&Stream, nullptr, -1, 0, nullptr, nullptr),
                 EArgumentOutOfRangeException);
    EXPECT_THROW(StreamReplaceRegion(&Stream, nullptr, 0, -1, nullptr, nullptr),
                 EArgumentOutOfRangeException);
    EXPECT_EQ(Contents(Stream), Pattern(10));
}
