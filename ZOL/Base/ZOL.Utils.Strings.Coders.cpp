/*
 * Converts text and bytes to and from hexadecimal, Base64, percent-encoding, Punycode and a Latin
 * transliteration of Cyrillic. Hexadecimal and percent-encoding share one table of digit pairs and
 * one pair decoder. The Punycode domain methods split a name at its dots and run the label coder
 * twice, first without a buffer to learn the length and then to write. Malformed input is answered
 * with false, a status or a zero byte, or is copied through unchanged, depending on the method.
 */
#include "ZOL.Utils.Strings.h"

#include "RTL.Streams.h"
#include "ZOL.Utils.Encodings.h"

#include <algorithm>
#include <array>

namespace {

// ---- Hexadecimal ----

constexpr char16_t HexDigits[] = u"0123456789abcdef";

using THexPair = std::array<Char, 2>;

// Built at compile time; the entry for 0x3F is "3f", in lower case.
constexpr std::array<THexPair, 256> HexTable = [] {
    std::array<THexPair, 256> Table{};
    for (size_t B = 0; B < 256; ++B)
        Table[B] = {HexDigits[B >> 4], HexDigits[B & 15]};
    return Table;
}();

// ADest needs room for twice ACount characters; no terminator is written.
void EncodeHex(const Byte* ABytes, size_t ACount, Char* ADest)
{
    for (size_t I = 0; I < ACount; ++I, ADest += 2) {
        const THexPair& Pair = HexTable[ABytes[I]];
        ADest[0] = Pair[0];
        ADest[1] = Pair[1];
    }
}

// ---- Base64 ----

constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies outside the digit values 0 to 63, so it cannot be mistaken for one.
constexpr Byte Base64Invalid = 255;

constexpr std::array<Byte, 256> Base64Values = [] {
    std::array<Byte, 256> Table{};
    Table.fill(Base64Invalid);
    for (Byte I = 0; I < 64; ++I)
        Table[Byte(Base64Alphabet[I])] = I;
    // Padding counts as a valid character of value 0, so it passes the decoder's check and adds
    // only zero bits.
    Table[Byte('=')] = 0;
    return Table;
}();

// ---- Percent-encoding ----

constexpr UnicodeStringView URLEscapeSet = u"% <>#{}|\\^~\r\n[]`;/?:@=&$";
// All 24 characters are below 128, so zoURLEncode can cast them to Byte without loss. The percent
// sign is among them, which keeps a literal "%41" in the source from being decoded as "A" later.
static_assert(URLEscapeSet.size() == 24);

// ---- Punycode ----

namespace Punycode {

// The parameters of Punycode in RFC 3492. Encoder and decoder must use the same values, since the
// bias is never transmitted but recomputed on both sides.
constexpr Cardinal Base = 36, TMin = 1, TMax = 26, Skew = 38, Damp = 700, InitialBias = 72, InitialN = 128;
// The largest value of a Char. Deltas and code values are held to it, which keeps the Cardinal
// products below from wrapping and the decoded value within a Char.
constexpr Cardinal MaxValue = 65535;
constexpr char Delimiter = '-';

// Derives the bias for the next number from the size of the last one, so that typical deltas need
// few digits. For a delta of 2000 with 10 characters, not the first: 1000, plus 100 is 1100; that
// exceeds 455, so it is divided by 35 to 31 and K becomes 36; the result is 36 + 36 * 31 / 69 =
// 52.
Cardinal Adapt(Cardinal ADelta, Cardinal ACount, bool AFirst)
{
    ADelta = AFirst ? ADelta / Damp : ADelta / 2;
    ADelta += ADelta / ACount;
    Cardinal K = 0;
    while (ADelta > ((Base - TMin) * TMax) / 2) {
        ADelta /= Base - TMin;
        K += Base;
    }
    return K + (Base - TMin + 1) * ADelta / (ADelta + Skew);
}

// The result stays within 1 to 26, so the divisor Base - T lies between 10 and 35 and is never
// zero. With a bias of 72, K = 72 gives 1, K = 80 gives 8 and K = 108 gives 26.
Cardinal Threshold(Cardinal K, Cardinal ABias)
{
    return K <= ABias ? TMin : K >= ABias + TMax ? TMax : K - ABias;
}

char EncodeDigit(Cardinal ADigit)
{
    // Values 0 to 25 are the letters and 26 to 35 the digits "0" to "9".
    return char(ADigit < 26 ? 'a' + ADigit : '0' + ADigit - 26);
}

// Base (36) for a character that is no digit.
Cardinal DecodeDigit(char C)
{
    if (C >= '0' && C <= '9') return Cardinal(C - '0') + 26;
    // Both cases stand for the same value, so the decoder accepts upper-case codes.
    if (C >= 'A' && C <= 'Z') return Cardinal(C - 'A');
    if (C >= 'a' && C <= 'z') return Cardinal(C - 'a');
    return Base;
}

// Output that either counts only (no buffer) or writes within its capacity.
template <typename T> class TOutput
{
public:
    // Without a buffer the given capacity is ignored and FCapacity becomes -1; with one, a
    // negative capacity counts as 0.
    TOutput(T* ABuffer, Integer ACapacity)
        : FBuffer(ABuffer), FCapacity(ABuffer ? std::max(ACapacity, 0) : -1)
    {}

    [[nodiscard]] Integer Count() const { return FCount; }
    [[nodiscard]] bool HasRoom(Integer ANeeded) const
    {
        return FCapacity < 0 || FCapacity - FCount >= ANeeded;
    }
    // Does not check the capacity; the caller asks HasRoom first.
    void Append(T C)
    {
        if (FBuffer) FBuffer[FCount] = C;
        ++FCount;
    }
    void InsertAt(Integer AIndex, T C)
    {
        if (FBuffer) {
            // Source and target overlap, so the copy runs from the end. It touches one element
            // behind the present count, which the caller must have made sure of with HasRoom.
            std::copy_backward(FBuffer + AIndex, FBuffer + FCount, FBuffer + FCount + 1);
            FBuffer[AIndex] = C;
        }
        ++FCount;
    }

private:
    T* FBuffer;
    Integer FCapacity; // -1: counting only
    Integer FCount = 0;
};

} // namespace Punycode

// ---- Transliteration ----

struct TTranslitRow
{
    // Lower case only; the callers fold the case before the lookup and restore it afterwards.
    Char Cyrillic;
    UnicodeStringView Latin;
};

// The program's own row order, which decides the lookups from Latin: "e" is е, "'" is ь.
constexpr std::array<TTranslitRow, 33> TranslitTable{{
    {u'а', u"a"},  {u'б', u"b"}, {u'в', u"v"},  {u'г', u"g"},  {u'д', u"d"},  {u'е', u"e"},   {u'ё', u"yo"},
    {u'ж', u"zh"}, {u'з', u"z"}, {u'и', u"i"},  {u'й', u"i'"}, {u'к', u"k"},  {u'л', u"l"},   {u'м', u"m"},
    {u'н', u"n"},  {u'о', u"o"}, {u'п', u"p"},  {u'р', u"r"},  {u'с', u"s"},  {u'т', u"t"},   {u'у', u"u"},
    {u'ф', u"f"},  {u'х', u"h"}, {u'ц', u"ts"}, {u'ч', u"ch"}, {u'ш', u"sh"}, {u'щ', u"sch"}, {u'ь', u"'"},
    {u'ы', u"y"},  {u'ъ', u"'"}, {u'э', u"e"},  {u'ю', u"yu"}, {u'я', u"ya"},
}};

const TTranslitRow* FindCyrillic(Char ALower)
{
    for (const TTranslitRow& Row : TranslitTable)
        if (Row.Cyrillic == ALower) return &Row;
    return nullptr;
}

const TTranslitRow* FindLatin(UnicodeStringView AGroup)
{
    // The whole group has to match, so "s" does not find the row of "sh", and the first matching
    // row wins.
    for (const TTranslitRow& Row : TranslitTable)
        if (Row.Latin.size() == AGroup.size() && zoSameText(Row.Latin, AGroup)) return &Row;
    return nullptr;
}

} // namespace

// Hexadecimal

UnicodeString TZOLHexcode::Encode(const void* ABytes, Integer ACount)
{
    if (!ABytes || ACount <= 0) return {};
    UnicodeString Result(size_t(ACount) * 2, u'\0');
    EncodeHex(static_cast<const Byte*>(ABytes), size_t(ACount), Result.data());
    return Result;
}

// ADest must have room for 2 * ACount characters. Returns the position behind the last one, so
// that calls can be chained; nothing is terminated.
Char* TZOLHexcode::Encode(const void* ABytes, Integer ACount, Char* ADest)
{
    if (ACount <= 0) return ADest;
    EncodeHex(static_cast<const Byte*>(ABytes), size_t(ACount), ADest);
    return ADest + 2 * ACount;
}

UnicodeString TZOLHexcode::EncodeStream(TStream* AStream)
{
    if (!AStream) return {};
    // A memory stream is encoded whole, straight from its buffer, whatever its position is, and
    // the position is not moved.
    if (auto* Memory = dynamic_cast<TCustomMemoryStream*>(AStream)) {
        UnicodeString Result(size_t(Memory->GetSize()) * 2, u'\0');
        EncodeHex(static_cast<const Byte*>(Memory->Memory()), size_t(Memory->GetSize()), Result.data());
        return Result;
    }
    UnicodeString Result;
    // Other streams are rewound, so they too are encoded from the start; they are left at their
    // end.
    AStream->SetPosition(0);
    std::array<Byte, 4096> Block;
    // A short read is fine, because only the bytes received are encoded; a read of 0 ends the
    // loop.
    while (Int64 Read = AStream->Read(Block.data(), Int64(Block.size()))) {
        const size_t Start = Result.size();
        Result.resize(Start + size_t(Read) * 2);
        EncodeHex(Block.data(), size_t(Read), Result.data() + Start);
    }
    return Result;
}

UnicodeString TZOLHexcode::ByteToHex(Byte AValue)
{
    return UnicodeString(HexTable[AValue].data(), 2);
}

Char* TZOLHexcode::WordToHex(Word AValue, Char* ADest)
{
    // High byte first whatever the machine's byte order: 0x12AB gives "12ab".
    const Byte Bytes[2] = {Byte(AValue >> 8), Byte(AValue)};
    EncodeHex(Bytes, 2, ADest);
    return ADest + 4;
}

bool TZOLHexcode::TryDecodeDigit(Char C, Byte& AValue)
{
    const int Value = HexDigitValue(C);
    // AValue is left untouched when the character is no hexadecimal digit.
    if (Value < 0) return false;
    AValue = Byte(Value);
    return true;
}

bool TZOLHexcode::TryDecode(Char AHigh, Char ALow, Byte& AValue)
{
    Byte High, Low;
    if (!TryDecodeDigit(AHigh, High) || !TryDecodeDigit(ALow, Low)) return false;
    AValue = Byte(High * 16 + Low);
    return true;
}

Byte TZOLHexcode::Decode(Char AHigh, Char ALow)
{
    Byte Value = 0;
    // An invalid pair gives 0, just as "00" does; TryDecode tells the two apart.
    return TryDecode(AHigh, ALow, Value) ? Value : 0;
}

// Writes the bytes at the current position and leaves the stream behind them. Empty text or an odd
// number of digits is refused before the stream is touched.
bool TZOLHexcode::DecodeToStream(UnicodeStringView AText, TStream* AStream)
{
    if (!AStream || AText.empty() || AText.size() % 2 != 0) return false;
    const Int64 Count = Int64(AText.size() / 2);
    const Int64 Start = AStream->GetPosition();
    // The stream is enlarged once in advance and never shortened here. The position is then set
    // again, so the writes do not depend on where SetSize leaves it.
    AStream->SetSize(std::max(AStream->GetSize(), Start + Count));
    AStream->SetPosition(Start);
    std::array<Byte, 4096> Block;
    for (Int64 Done = 0; Done < Count;) {
        const Int64 N = std::min(Count - Done, Int64(Block.size()));
        for (Int64 I = 0; I < N; ++I) {
            if (!TryDecode(AText[size_t(2 * (Done + I))], AText[size_t(2 * (Done + I) + 1)],
                           Block[size_t(I)])) {
                // A bad digit cuts the stream back to where decoding began, which removes the
                // blocks already written and whatever the stream held behind that point.
                AStream->SetPosition(Start);
                AStream->SetSize(Start);
                return false;
            }
        }
        AStream->WriteBuffer(Block.data(), N);
        Done += N;
    }
    return true;
}

// Base64

Integer TZOLMimecode::Encode(const void* AData, Integer ALength, TStream* AStream)
{
    if (!AStream || !AData || ALength <= 0) return 0;
    const Byte* P = static_cast<const Byte*>(AData);
    const size_t Groups = size_t(ALength) / 3, Rest = size_t(ALength) % 3;
    // Filled with "=" in advance, so the branches for a short last group write only their digits
    // and the padding is already in place. Four bytes make two groups, hence 8 characters.
    std::string Text((Groups + (Rest ? 1 : 0)) * 4, '=');
    char* Out = Text.data();
    for (size_t G = 0; G < Groups; ++G, P += 3, Out += 4) {
        // Three bytes form 24 bits, read as four digits of 6 bits: "Man" is 0x4D616E and gives
        // "TWFu".
        const Cardinal V = Cardinal(P[0]) << 16 | Cardinal(P[1]) << 8 | P[2];
        Out[0] = Base64Alphabet[V >> 18];
        Out[1] = Base64Alphabet[(V >> 12) & 63];
        Out[2] = Base64Alphabet[(V >> 6) & 63];
        Out[3] = Base64Alphabet[V & 63];
    }
    if (Rest == 1) {
        // Eight bits are widened to 12, two digits: "M" is 77, shifted to 1232, which splits into
        // 19 and 16 and gives "TQ==".
        const Cardinal V = Cardinal(P[0]) << 4;
        Out[0] = Base64Alphabet[V >> 6];
        Out[1] = Base64Alphabet[V & 63];
    } else if (Rest == 2) {
        // Sixteen bits are widened to 18, three digits: "Ma" gives "TWE=".
        const Cardinal V = (Cardinal(P[0]) << 8 | P[1]) << 2;
        Out[0] = Base64Alphabet[V >> 12];
        Out[1] = Base64Alphabet[(V >> 6) & 63];
        Out[2] = Base64Alphabet[V & 63];
    }
    AStream->WriteBuffer(Text.data(), Int64(Text.size()));
    return Integer(Text.size());
}

std::unique_ptr<TMemoryStream> TZOLMimecode::EncodeToStream(const void* AData, Integer ALength)
{
    std::unique_ptr<TMemoryStream> Result(TMemoryStream::Create());
    // Seven fifths is a little more than the four thirds that Base64 needs, and the 4 covers a
    // started group: 10 bytes reserve 18 for 16 characters.
    Result->SetCapacity(Int64(std::max(ALength, 0)) * 7 / 5 + 4);
    Encode(AData, ALength, Result.get());
    // Rewound so that the caller can read the text from its beginning.
    Result->SetPosition(0);
    return Result;
}

bool TZOLMimecode::DecodeToStream(std::string_view AText, TStream* AStream)
{
    if (!AStream) return false;
    // The whole text is checked before the stream is changed, so a refused text leaves it as it
    // was. Line breaks and blanks are refused as well.
    for (char C : AText)
        if (Base64Values[Byte(C)] == Base64Invalid) return false;
    const size_t N = AText.size();
    size_t Padding = 0;
    if (N >= 2 && AText[N - 2] == '=')
        Padding = AText[N - 1] == '=' ? 2 : 0;
    else if (N >= 1 && AText[N - 1] == '=')
        Padding = 1;
    const size_t Digits = N - Padding;

    // The text length is an upper bound for the decoded size; the stream is cut to the exact size
    // after writing, so no earlier content remains behind the result.
    AStream->SetSize(Int64(N));
    AStream->SetPosition(0);
    std::string Bytes;
    Bytes.reserve(Digits / 4 * 3 + 3);
    for (size_t G = 0; G < Digits; G += 4) {
        // A short last group reads the padding characters behind it, which stand for 0.
        Cardinal V = 0;
        // The test against N lets unpadded text through: "TQ" decodes like "TQ==".
        for (size_t I = G; I < G + 4; ++I)
            V = V << 6 | (I < N ? Base64Values[Byte(AText[I])] : 0);
        // A group yields one byte less than it has digits, so a lone digit yields none. "TWE=" has
        // three digits and V = 0x4D6100, from which the two bytes 4D and 61 are taken.
        const size_t Count = std::min<size_t>(3, std::min(Digits, G + 4) - G - 1);
        for (size_t I = 0; I < Count; ++I)
            Bytes.push_back(char(V >> (16 - 8 * I)));
    }
    AStream->WriteBuffer(Bytes.data(), Int64(Bytes.size()));
    AStream->SetSize(Int64(Bytes.size()));
    AStream->SetPosition(0);
    return true;
}

// Percent-encoding

UnicodeString zoURLEncode(UnicodeStringView S)
{
    // The capacity equals the source length, which is enough when nothing has to be escaped; each
    // escape needs two characters more.
    auto Builder = TZOLStringBuilder::Get(Integer(S.size()));
    for (Char C : S) {
        // Characters outside the set are copied as they are, including those above 127. "a b"
        // becomes "a%20b".
        if (URLEscapeSet.find(C) == UnicodeStringView::npos) {
            Builder->Append(C);
        } else {
            const THexPair& Pair = HexTable[Byte(C)];
            Builder->Append(u'%').Append(Pair[0]).Append(Pair[1]);
        }
    }
    return Builder->ToString();
}

// Collects each escaped byte as one character and decides at the end whether the result is to be
// read as UTF-8. "%D0%B6" is first collected as the two characters D0 and B6 and then decoded to
// "ж".
UnicodeString zoURLDecode(UnicodeStringView S)
{
    enum class TMode
    {
        Unset,
        UTF8,
        Wide
    } Mode = TMode::Unset;
    UnicodeString Result;
    Result.reserve(S.size());
    for (size_t I = 0; I < S.size(); ++I) {
        Byte Value;
        // An incomplete or invalid escape is no error: the percent sign is copied and the
        // characters behind it are treated as ordinary text, so "100%" stays as it is.
        if (S[I] == u'%' && I + 2 < S.size() && TZOLHexcode::TryDecode(S[I + 1], S[I + 2], Value)) {
            if (Value >= 0x80 && Mode == TMode::Unset) Mode = TMode::UTF8;
            Result += Char(Value);
            I += 2;
        } else {
            // A literal character above 0xFF does not fit a byte, so it rules out the UTF-8 step
            // for the whole text, whether it comes before or after the escapes.
            if (S[I] > 0xFF) Mode = TMode::Wide;
            Result += S[I];
        }
    }
    if (Mode == TMode::UTF8) {
        UnicodeString Decoded = zoDecodeUTF8(zoCharsToBytes(Result.data(), Integer(Result.size())));
        // An empty result of the decoding is discarded, and the characters are returned one per
        // byte.
        if (!Decoded.empty()) return Decoded;
    }
    return Result;
}

// Punycode

TZOLPunycodeStatus TZOLPunycode::Encode(UnicodeStringView AInput, Integer& AOutputLength, char* AOutput)
{
    using namespace Punycode;
    // AOutputLength is the capacity on entry when there is a buffer, and the length written or
    // counted on success; on failure it keeps its value.
    TOutput<char> Out(AOutput, AOutputLength);
    for (Char C : AInput) {
        if (C >= 0x80) continue;
        // Asking for two places keeps one free for the delimiter, which is appended below without
        // a check of its own.
        if (!Out.HasRoom(2)) return TZOLPunycodeStatus::BigOutput;
        Out.Append(char(C));
    }
    const Cardinal Basic = Cardinal(Out.Count());
    Cardinal Handled = Basic;
    if (Basic > 0) Out.Append(Delimiter);

    Cardinal N = InitialN, Delta = 0, Bias = InitialBias;
    while (Handled < AInput.size()) {
        // Finds the smallest code value not yet handled; MaxValue itself is the result when
        // nothing smaller is left.
        Cardinal M = MaxValue;
        for (Char C : AInput)
            if (C >= N && C < M) M = C;
        // The division keeps the test itself from wrapping. Delta is compared first because the
        // increment at the end of a round can take it to 65536, and MaxValue - Delta would then
        // wrap.
        if (Delta > MaxValue || M - N > (MaxValue - Delta) / (Handled + 1))
            return TZOLPunycodeStatus::Overflow;
        // Delta counts the decoder's steps, one for each insertion place at each code value. In
        // "bücher" 5 characters are handled and ü is 252, so (252 - 128) * 6 = 744, and the "b"
        // before it makes 745.
        Delta += (M - N) * (Handled + 1);
        N = M;
        for (Char C : AInput) {
            if (C < N && ++Delta > MaxValue) return TZOLPunycodeStatus::Overflow;
            if (C != N) continue;
            // Writes Delta as digits of varying weight, lowest first; a digit below its threshold
            // ends the number. For 745 with bias 72 the digits are 10, 21 and 0, so "bücher"
            // becomes "bcher-kva".
            Cardinal Q = Delta;
            for (Cardinal K = Base;; K += Base) {
                const Cardinal T = Threshold(K, Bias);
                if (Q < T) break;
                if (!Out.HasRoom(1)) return TZOLPunycodeStatus::BigOutput;
                Out.Append(EncodeDigit(T + (Q - T) % (Base - T)));
                Q = (Q - T) / (Base - T);
            }
            if (!Out.HasRoom(1)) return TZOLPunycodeStatus::BigOutput;
            Out.Append(EncodeDigit(Q));
            Bias = Adapt(Delta, Handled + 1, Handled == Basic);
            Delta = 0;
            ++Handled;
        }
        // Moves on to the next code value, which the decoder counts as one more step.
        ++Delta;
        ++N;
    }
    AOutputLength = Out.Count();
    return TZOLPunycodeStatus::Success;
}

// Reverses Encode: copies the basic characters, then reads one number for each further character,
// which tells both its value and its place. AOutputLength is used as in Encode and keeps its value
// on failure.
TZOLPunycodeStatus TZOLPunycode::Decode(const char* AInput, Integer AInputLength, Integer& AOutputLength,
                                        Char* AOutput)
{
    using namespace Punycode;
    TOutput<Char> Out(AOutput, AOutputLength);
    const Integer Length = AInput ? std::max(AInputLength, 0) : 0;
    Integer B = 0;
    for (Integer J = 0; J < Length; ++J)
        if (AInput[J] == Delimiter) B = J;
    if (!Out.HasRoom(B)) return TZOLPunycodeStatus::BigOutput;
    for (Integer J = 0; J < B; ++J) {
        if (Byte(AInput[J]) >= 0x80) return TZOLPunycodeStatus::BadInput;
        Out.Append(Char(Byte(AInput[J])));
    }

    Cardinal N = InitialN, I = 0, Bias = InitialBias;
    // Starts behind the delimiter if there are basic characters, otherwise at the first character;
    // a sole leading hyphen is therefore read as a digit and gives BadInput.
    for (Integer In = B > 0 ? B + 1 : 0; In < Length;) {
        const Cardinal OldI = I;
        Cardinal W = 1;
        for (Cardinal K = Base;; K += Base) {
            if (In >= Length) return TZOLPunycodeStatus::BadInput;
            const Cardinal Digit = DecodeDigit(AInput[In++]);
            if (Digit >= Base) return TZOLPunycodeStatus::BadInput;
            // Written as a division so that I + Digit * W is known to stay within MaxValue before
            // it is computed.
            if (Digit > (MaxValue - I) / W) return TZOLPunycodeStatus::Overflow;
            I += Digit * W;
            const Cardinal T = Threshold(K, Bias);
            if (Digit < T) break;
            if (W > MaxValue / (Base - T)) return TZOLPunycodeStatus::Overflow;
            W *= Base - T;
        }
        const Cardinal Count = Cardinal(Out.Count()) + 1;
        Bias = Adapt(I - OldI, Count, OldI == 0);
        if (I / Count > MaxValue - N) return TZOLPunycodeStatus::Overflow;
        N += I / Count;
        I %= Count;
        if (!Out.HasRoom(1)) return TZOLPunycodeStatus::BigOutput;
        Out.InsertAt(Integer(I), Char(N));
        // The next number counts from the place behind the character just inserted.
        ++I;
    }
    AOutputLength = Out.Count();
    return TZOLPunycodeStatus::Success;
}

// Only labels with a character of 128 or above are encoded: "bücher.de" becomes
// "xn--bcher-kva.de". A label that Encode refuses is converted by zoStringToAnsiString instead, so
// the number of labels is kept.
AnsiString TZOLPunycode::EncodeDomain(UnicodeStringView ADomain)
{
    AnsiString Result;
    zoSplitStringProc(ADomain, u".", [&Result, First = true](const Char* AStart, const Char* AEnd) mutable {
        if (!First) Result += '.';
        First = false;
        const UnicodeStringView Label(AStart, size_t(AEnd - AStart));
        // Encode ignores this value as long as it gets no buffer and replaces it by the length
        // needed, which then sizes the buffer of the second call.
        Integer Length = 0;
        // A label of basic code units only (below 128) stays as it is.
        const bool Basic = std::all_of(Label.begin(), Label.end(), [](Char C) { return C < 0x80; });
        if (!Basic && Encode(Label, Length, nullptr) == TZOLPunycodeStatus::Success) {
            std::string Code(size_t(Length), '\0');
            (void)Encode(Label, Length, Code.data());
            Result += "xn--" + Code;
        } else {
            Result += zoStringToAnsiString(Label);
        }
    });
    return Result;
}

// Labels without the "xn--" prefix, and those whose code is invalid, are taken over as text, so
// one bad label does not spoil the rest of the name.
UnicodeString TZOLPunycode::DecodeDomain(std::string_view ADomain)
{
    UnicodeString Result;
    zoSplitBuffer(
        ADomain.data(), Integer(ADomain.size()), ".",
        [&Result, First = true](const char* AStart, const char* AEnd) mutable {
            if (!First) Result += u'.';
            First = false;
            const std::string_view Label(AStart, size_t(AEnd - AStart));
            // Setting bit 0x20 folds the letters to lower case, so "XN--" is recognised too.
            if (Label.size() >= 4 && (Label[0] | 0x20) == 'x' && (Label[1] | 0x20) == 'n' &&
                Label[2] == '-' && Label[3] == '-') {
                const std::string_view Code = Label.substr(4);
                Integer Length = 0;
                // "xn--" alone encodes nothing.
                if (!Code.empty() && Decode(Code.data(), Integer(Code.size()), Length, nullptr) ==
                                         TZOLPunycodeStatus::Success) {
                    UnicodeString Text(size_t(Length), u'\0');
                    (void)Decode(Code.data(), Integer(Code.size()), Length, Text.data());
                    Result += Text;
                    return;
                }
            }
            Result += zoStringFromAnsiString(Label);
        },
        0);
    return Result;
}

// Transliteration

UnicodeString TZOLTranslit::ToLatin(UnicodeStringView S)
{
    UnicodeString Result;
    Result.reserve(S.size());
    for (Char C : S) {
        const Char Lower = zoCharLower(C);
        // A capital is found through its lower-case form, and only the first letter of its group
        // is capitalised: "Ж" gives "Zh". Characters without a row are copied.
        if (const TTranslitRow* Row = FindCyrillic(Lower))
            Result += C == Lower ? UnicodeString(Row->Latin) : zoCapitalizeFirst(Row->Latin);
        else
            Result += C;
    }
    return Result;
}

// Does not fully reverse ToLatin, because some letters share a group: ъ is written as an
// apostrophe, which reads back as ь, and э comes back as е.
UnicodeString TZOLTranslit::FromLatin(UnicodeStringView S)
{
    UnicodeString Result;
    Result.reserve(S.size());
    for (size_t I = 0; I < S.size(); ++I) {
        // The case of a group is taken from its first character alone; a character without case,
        // such as the apostrophe, counts as lower case.
        const bool Upper = zoCharLower(S[I]) != S[I];
        const TTranslitRow* Row = nullptr;
        for (size_t Length = std::min<size_t>(3, S.size() - I); Length > 0 && !Row; --Length)
            if ((Row = FindLatin(S.substr(I, Length)))) I += Length - 1;
        if (Row)
            Result += Upper ? zoCharUpper(Row->Cyrillic) : Row->Cyrillic;
        else
            Result += S[I];
    }
    return Result;
}
