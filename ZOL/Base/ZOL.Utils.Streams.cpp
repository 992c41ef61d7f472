/*
 * Reads and writes values, length-prefixed strings, size-prefixed chunks and tagged variants on a
 * TStream, searches a stream for byte patterns and replaces a region in place. Small raw-value
 * helpers carry the rest: a variant is a tag byte followed by its value, and arrays recurse
 * through the same routines. A chunk is opened with a size of zero that is filled in when it is
 * closed, so begin and end calls must pair, the inner chunk closed first. Values are read and
 * written at the current position; a search puts the position back.
 */
#include "ZOL.Utils.Streams.h"

#include "ZOL.Classes.Streams.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The values are stored in the machine's order, which the file formats fix as little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr const char16_t* SUnsupportedVariantType = u"Unsupported Variant Type";
constexpr const char16_t* SVariantNestedTooDeeply = u"Variant arrays nested more than %d levels deep";
constexpr const char16_t* SEndWriteChunk = u"StreamEndWriteChunk: %d, %d, %d";

// Arrays of arrays deeper than this are refused when read, so that crafted data cannot exhaust the stack.
constexpr Integer MaxVariantDepth = 64;
constexpr Integer MinSearchWindow = 4096;
constexpr Int64 MoveBlockSize = 1048576;

// These numbers are stored in the data, so an existing one must keep its meaning. ReadVariant
// refuses the numbers in the gaps.
enum TVariantTag : Byte
{
    vtNull = 0,
    vtArray = 1,
    vtInt8 = 2,
    vtInt16 = 3,
    vtInt32 = 4,
    vtDouble = 5,
    vtString = 6,
    vtFalse = 8,
    vtTrue = 9,
    vtEmpty = 13,
    vtSingle = 15,
    vtCurrency = 16,
    vtDate = 17,
    vtInt64 = 19
};

template <class T> T ReadValue(TStream* AStream)
{
    T Value;
    AStream->ReadBuffer(&Value, sizeof(T));
    return Value;
}

template <class T> void WriteValue(TStream* AStream, T AValue)
{
    AStream->WriteBuffer(&AValue, sizeof(T));
}

template <class S> S ReadCharacters(TStream* AStream, Integer ACount)
{
    if (ACount < 1) return {};
    using TChar = typename S::value_type;
    // The check comes before the allocation, so that a damaged count cannot demand memory for text
    // the stream does not hold. The product is taken in Int64, as 0x40000000 characters of 2 bytes
    // would overflow an Integer.
    StreamCheckRemaining(AStream, Int64(ACount) * Int64(sizeof(TChar)));
    S Result(size_t(ACount), TChar{});
    AStream->ReadBuffer(Result.data(), Int64(ACount) * Int64(sizeof(TChar)));
    return Result;
}

void WriteTag(TStream* AStream, TVariantTag ATag)
{
    WriteValue<Byte>(AStream, ATag);
}

void WriteInteger(TStream* AStream, Integer AValue)
{
    // Takes the shortest form that holds the value: with its tag, 127 needs 2 bytes, 128 needs 3
    // and 40000 needs 5.
    if (AValue >= -128 && AValue <= 127) {
        WriteTag(AStream, vtInt8);
        WriteValue<ShortInt>(AStream, ShortInt(AValue));
    } else if (AValue >= -32768 && AValue <= 32767) {
        WriteTag(AStream, vtInt16);
        WriteValue<SmallInt>(AStream, SmallInt(AValue));
    } else {
        WriteTag(AStream, vtInt32);
        WriteValue<Integer>(AStream, AValue);
    }
}

[[noreturn]] void RaiseUnsupportedWrite()
{
    throw EWriteError(SUnsupportedVariantType);
}

void WriteArray(TStream* AStream, const Variant& AValue)
{
    if (VarArrayDimCount(AValue) != 1) RaiseUnsupportedWrite();
    // Only the count is stored, not the bounds: an array from 1 to 3 comes back as 0 to 2. An
    // array of one element is written as that bare element and reads back as a single value.
    const Integer Low = VarArrayLowBound(AValue, 1);
    const Integer High = VarArrayHighBound(AValue, 1);
    if (High <= Low) {
        StreamWriteVariant(AStream, VarArrayGet(AValue, {Low}));
        return;
    }
    WriteTag(AStream, vtArray);
    WriteInteger(AStream, High - Low + 1);
    for (Integer I = Low; I <= High; ++I)
        StreamWriteVariant(AStream, VarArrayGet(AValue, {I}));
}

void ReadVariant(TStream* AStream, Variant& AValue, Integer ADepth);

void ReadArray(TStream* AStream, Variant& AValue, Integer ADepth)
{
    // The outermost array has depth 0, so 64 levels are read and the 65th raises.
    if (ADepth >= MaxVariantDepth) throw EReadError(SVariantNestedTooDeeply, {MaxVariantDepth});
    Variant Count;
    // The count is a tagged value itself, since WriteInteger chose its width.
    ReadVariant(AStream, Count, ADepth + 1);
    const Integer N = Count.AsInteger();
    // Every element takes at least its tag byte.
    if (N < 0) throw EReadError();
    StreamCheckRemaining(AStream, N);
    Variant Result = VarArrayCreate({0, N - 1}, varVariant);
    for (Integer I = 0; I < N; ++I) {
        Variant Element;
        ReadVariant(AStream, Element, ADepth + 1);
        VarArrayPut(Result, Element, {I});
    }
    // Assigned only when complete; a failure part way leaves AValue as ReadVariant cleared it.
    AValue = std::move(Result);
}

void ReadVariant(TStream* AStream, Variant& AValue, Integer ADepth)
{
    AValue = Variant();
    switch (ReadValue<Byte>(AStream)) {
    case vtNull:
        AValue = Null();
        break;
    case vtArray:
        ReadArray(AStream, AValue, ADepth);
        break;
    case vtInt8:
        AValue = ReadValue<ShortInt>(AStream);
        break;
    case vtInt16:
        AValue = ReadValue<SmallInt>(AStream);
        break;
    case vtInt32:
        AValue = ReadValue<Integer>(AStream);
        break;
    case vtDouble:
        AValue = ReadValue<double>(AStream);
        break;
    case vtString:
        AValue = StreamReadWideStringWithLength(AStream);
        break;
    case vtFalse:
        AValue = false;
        break;
    case vtTrue:
        AValue = true;
        break;
    case vtEmpty:
        break;
    case vtSingle:
        AValue = ReadValue<float>(AStream);
        break;
    case vtCurrency:
        // Currency travels as a 4-byte float, so this case and the one in StreamWriteVariant must
        // change together.
        AValue = Currency::FromDouble(double(ReadValue<float>(AStream)));
        break;
    case vtDate:
        AValue = VarFromDateTime(ReadValue<double>(AStream));
        break;
    case vtInt64:
        AValue = ReadValue<Int64>(AStream);
        break;
    default:
        throw EReadError(SUnsupportedVariantType);
    }
}

} // namespace

// Values and strings

Word StreamReadWord(TStream* AStream)
{
    return ReadValue<Word>(AStream);
}

void StreamWriteWord(TStream* AStream, Word AValue)
{
    WriteValue(AStream, AValue);
}

void StreamWriteInt32(TStream* AStream, Integer AValue)
{
    WriteValue(AStream, AValue);
}

Integer StreamWriteZeros(TStream* AStream, Integer ACount)
{
    if (ACount > 0) {
        const Byte Zeros[4096] = {};
        // For 10000 the blocks are 4096, 4096 and 1808 bytes.
        for (Integer Left = ACount; Left > 0; Left -= Integer(sizeof(Zeros)))
            AStream->WriteBuffer(Zeros, std::min<Integer>(Left, Integer(sizeof(Zeros))));
    }
    return ACount;
}

Integer StreamWriteBytes(TStream* AStream, const TBytes& ABytes)
{
    if (!ABytes.empty()) AStream->WriteBuffer(ABytes);
    return Integer(ABytes.size());
}

Integer StreamWritePreamble(TStream* AStream, TEncoding* AEncoding)
{
    return StreamWriteBytes(AStream, (AEncoding ? AEncoding : TEncoding::Unicode())->GetPreamble());
}

Integer StreamWriteString(TStream* AStream, UnicodeStringView AText, TEncoding* AEncoding)
{
    if (AEncoding) return StreamWriteBytes(AStream, AEncoding->GetBytes(AText));
    // Without an encoding the characters go out as they lie in memory, UTF-16 with the low byte
    // first. Size counts bytes, not characters.
    const Int64 Size = Int64(AText.size() * sizeof(Char));
    AStream->WriteBuffer(AText.data(), Size);
    return Integer(Size);
}

Integer StreamWriteAnsiString(TStream* AStream, std::string_view AText)
{
    AStream->WriteBuffer(AText.data(), Int64(AText.size()));
    return Integer(AText.size());
}

Word StreamWriteWideStringWithLength(TStream* AStream, UnicodeStringView AText)
{
    // The prefix counts characters while the result counts bytes: "abc" writes 3, then 6 bytes,
    // and returns 8.
    const Word Count = Word(AText.size());
    StreamWriteWord(AStream, Count);
    AStream->WriteBuffer(AText.data(), Int64(Count) * Int64(sizeof(Char)));
    return Word(2 + 2 * Count);
}

Word StreamWriteAnsiStringWithLength(TStream* AStream, std::string_view AText)
{
    const Word Count = Word(AText.size());
    StreamWriteWord(AStream, Count);
    AStream->WriteBuffer(AText.data(), Count);
    return Word(Count + 2);
}

UnicodeString StreamReadUnicodeString(TStream* AStream, Integer ACount)
{
    return ReadCharacters<UnicodeString>(AStream, ACount);
}

UnicodeString StreamReadWideString(TStream* AStream, Integer ACount)
{
    return StreamReadUnicodeString(AStream, ACount);
}

AnsiString StreamReadAnsiString(TStream* AStream, Integer ACount)
{
    return ReadCharacters<AnsiString>(AStream, ACount);
}

UnicodeString StreamReadWideStringWithLength(TStream* AStream)
{
    return StreamReadUnicodeString(AStream, StreamReadWord(AStream));
}

AnsiString StreamReadAnsiStringWithLength(TStream* AStream)
{
    return StreamReadAnsiString(AStream, StreamReadWord(AStream));
}

// Chunks

void StreamBeginWriteChunk(TStream* AStream, Cardinal AChunkID, Int64& AStartPosition)
{
    WriteValue(AStream, AChunkID);
    // A placeholder that StreamEndWriteChunk overwrites. AStartPosition becomes the first byte
    // after the 8-byte header.
    WriteValue<Cardinal>(AStream, 0);
    AStartPosition = AStream->GetPosition();
}

void StreamEndWriteChunk(TStream* AStream, Int64 AStartPosition)
{
    const Int64 Position = AStream->GetPosition();
    const Int64 Size = Position - AStartPosition;
    if (Size < 0 || Size >= 0x7FFFFFFF)
        throw EInvalidOperation(SEndWriteChunk, {Size, Position, AStartPosition});
    // The size field is the 4 bytes before the start. A chunk opened at 100 starts at 108; ended
    // at 128, it gets the size 20 written at 104, and the position returns to 128 for the next
    // write.
    AStream->SetPosition(AStartPosition - 4);
    WriteValue(AStream, Cardinal(Size));
    AStream->SetPosition(AStartPosition + Size);
}

// Variants

void StreamWriteVariant(TStream* AStream, const Variant& AValue)
{
    if (VarIsArray(AValue)) {
        WriteArray(AStream, AValue);
        return;
    }
    switch (VarType(AValue) & varTypeMask) {
    case varEmpty:
        WriteTag(AStream, vtEmpty);
        break;
    case varNull:
        WriteTag(AStream, vtNull);
        break;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
        WriteInteger(AStream, AValue.AsInteger());
        break;
    case varLongWord:
        WriteInteger(AStream, Integer(Cardinal(AValue.AsInt64())));
        break;
    case varSingle:
        WriteTag(AStream, vtSingle);
        WriteValue(AStream, float(AValue.AsDouble()));
        break;
    case varDouble:
        WriteTag(AStream, vtDouble);
        WriteValue(AStream, AValue.AsDouble());
        break;
    case varCurrency:
        WriteTag(AStream, vtCurrency);
        WriteValue(AStream, float(AValue.AsCurrency().ToDouble()));
        break;
    case varDate:
        WriteTag(AStream, vtDate);
        WriteValue(AStream, AValue.AsDateTime());
        break;
    case varBoolean:
        WriteTag(AStream, AValue.AsBoolean() ? vtTrue : vtFalse);
        break;
    case varInt64:
        WriteTag(AStream, vtInt64);
        WriteValue(AStream, AValue.AsInt64());
        break;
    case varOleStr:
    case varString:
    case varUString:
        WriteTag(AStream, vtString);
        StreamWriteWideStringWithLength(AStream, AValue.AsString());
        break;
    default:
        RaiseUnsupportedWrite();
    }
}

void StreamReadVariant(TStream* AStream, Variant& AValue)
{
    ReadVariant(AStream, AValue, 0);
}

// Search

Int64 StreamFindPatterns(TStream* AStream, const std::vector<AnsiString>& APatterns,
                         AnsiString& AFoundPattern, Integer AMaxDistance)
{
    AFoundPattern.clear();
    size_t Longest = 0;
    for (const AnsiString& Pattern : APatterns)
        Longest = std::max(Longest, Pattern.size());
    // Each pass keeps L bytes of earlier data in front of the new ones, one more than the longest
    // pattern, so a match split between two reads is seen whole. The cap keeps 2 * L within an
    // Integer.
    const Integer L = Integer(std::min<size_t>(Longest, INT32_MAX / 4)) + 1;
    // Patterns too long for the window get a larger one, so that every pass still reads.
    const Integer B = L < MinSearchWindow ? MinSearchWindow : 2 * L;
    const Integer Step = B - L;
    // AMaxDistance sets the number of passes, not an exact limit, so a match beyond it can be
    // returned. With L = 5, B is 4096 and Step 4091; a distance of 10000 gives 5904 / 4091 + 2 = 3
    // passes.
    const Int64 Passes = std::max<Int64>(Int64(AMaxDistance) - B, 0) / Step + 2;

    const Int64 Start = AStream->GetPosition();
    // Puts the position back on every way out, exceptions included. The result is computed before
    // the destructor runs, so it still sees the position after the read.
    struct TRestore
    {
        TStream* Stream;
        Int64 Position;
        ~TRestore() { Stream->SetPosition(Position); }
    } Restore{AStream, Start};

    std::vector<Byte> Window(size_t(B), 0);
    // The window's last Held bytes before offset L are stream data; on the first pass there are none, so
    // a pattern cannot match the zeros in front of the start.
    Integer Held = 0;
    for (Int64 Pass = 0; Pass < Passes; ++Pass) {
        const Integer N = Integer(std::max<Int64>(AStream->Read(Window.data() + L, Step), 0));
        if (N == 0) break;
        const Integer First = L - Held;
        Integer Best = -1;
        const AnsiString* BestPattern = nullptr;
        for (const AnsiString& Pattern : APatterns) {
            Integer Offset = 0;
            // The lowest offset in the window wins, whatever the order of APatterns; at equal
            // offsets the pattern listed first does.
            if (zoFindBytes(Pattern, Window.data(), L + N, First, Offset) && (Best < 0 || Offset < Best)) {
                Best = Offset;
                BestPattern = &Pattern;
            }
        }
        if (BestPattern) {
            AFoundPattern = *BestPattern;
            // Window offset L holds the first byte just read. With L = 5, 50 bytes read from
            // position 100 and Best = 15, this gives 150 - 50 - 5 + 15 = 110.
            return AStream->GetPosition() - N - L + Best;
        }
        // Carries the last L valid bytes, which end at L + N, to the front. After a short read the
        // two ranges overlap, hence memmove.
        std::memmove(Window.data(), Window.data() + N, size_t(L));
        Held = std::min(L, Held + N);
    }
    return -1;
}

bool StreamSeekToPatterns(TStream* AStream, const std::vector<AnsiString>& APatterns,
                          AnsiString& AFoundPattern, Integer AMaxDistance)
{
    const Int64 Offset = StreamFindPatterns(AStream, APatterns, AFoundPattern, AMaxDistance);
    // The search has already put the position back, so a miss leaves the stream where it was.
    if (Offset < 0) return false;
    AStream->SetPosition(Offset);
    return true;
}

bool StreamSeekToPattern(TStream* AStream, const AnsiString& APattern, Integer AMaxDistance)
{
    AnsiString Found;
    return StreamSeekToPatterns(AStream, {APattern}, Found, AMaxDistance);
}

// Region replacement

void StreamReplaceRegion(TStream* AStream, TMemoryStream* AData, Int64 APosition, Int64 AOldSize,
                         const TZOLProgressEvent& AOnProgress, TObject* ASender)
{
    const Int64 Size = AStream->GetSize();
    // Written as a subtraction because APosition + AOldSize could overflow.
    if (APosition < 0 || AOldSize < 0 || APosition > Size - AOldSize) throw EArgumentOutOfRangeException();
    const Int64 NewSize = AData ? AData->GetSize() : 0;
    const Int64 Delta = NewSize - AOldSize;
    auto WriteData = [&] {
        AStream->SetPosition(APosition);
        AStream->WriteBuffer(AData->Memory(), NewSize);
    };
    auto Progress = [&](Int64 ADone) {
        // Percent of the whole stream although only the tail moves, so the last report may stay
        // below 100.
        if (AOnProgress && Size > 0) AOnProgress(ASender, float(double(ADone) * 100 / double(Size)));
    };
    if (Delta == 0) {
        if (AData) WriteData();
        return;
    }
    std::vector<Byte> Block(size_t(std::min(MoveBlockSize, std::max<Int64>(Size - APosition - AOldSize, 1))));
    if (Delta > 0) {
        // The tail moves back to front, so that no block overwrites bytes still to be moved.
        const Int64 Tail = APosition + AOldSize;
        // With 10 bytes and 5 new ones for 3 old at position 2, bytes 5 to 9 move to 7 and the
        // data then fills 2 to 6.
        for (Int64 End = Size; End > Tail;) {
            const Int64 Start = std::max<Int64>(End - Int64(Block.size()), Tail);
            AStream->SetPosition(Start);
            AStream->ReadBuffer(Block.data(), End - Start);
            AStream->SetPosition(Start + Delta);
            AStream->WriteBuffer(Block.data(), End - Start);
            Progress(Size - Start);
            End = Start;
        }
        if (NewSize > 0) WriteData();
        return;
    }
    // The new data is shorter than the old region here and cannot touch the tail, so it may go
    // first. The tail then moves front to back, and each write ends before the bytes still to be
    // read.
    if (NewSize > 0) WriteData();
    Int64 Done = APosition;
    while (true) {
        AStream->SetPosition(Done + AOldSize);
        const Int64 Count = AStream->Read(Block.data(), Int64(Block.size()));
        if (Count <= 0) break;
        AStream->SetPosition(Done + NewSize);
        AStream->WriteBuffer(Block.data(), Count);
        Done += Count;
        Progress(Done);
    }
    // Cuts off what the move left behind. With 10 bytes and 3 new ones for 5 old at position 2,
    // Done goes from 2 to 5 and the size becomes 5 + 3 = 8.
    AStream->SetSize(Done + NewSize);
}
