/*
 * Reads words, numbers, strings and punctuation out of one UTF-16 text by moving a 1-based
 * position over it. SetText stores the text and its line starts; the word, number and string
 * readers then call SkipSpaces, which leaves FLastPosition at the token's first character, and
 * advance FPosition to its end. Skip results are cached per start position, so a setting that
 * changes what is skipped must clear that cache. Keywords are looked up through an index of
 * pointers into the keyword list and the shared span, rebuilt lazily once either has changed. The
 * #0 after the text stops many of the scanning loops without a bounds check.
 */
#include "Script.Tokenizer.h"

#include "ZOL.Classes.StringList.h"

#include "RTL.Conversions.h"

#include <algorithm>
#include <charconv>
#include <utility>

RTL_DEFINE_CLASS(TfsParser);

namespace {

[[nodiscard]] bool IsDigit(Char C)
{
    return C >= u'0' && C <= u'9';
}

[[nodiscard]] bool IsHexDigit(Char C)
{
    return HexDigitValue(C) >= 0;
}

// Appends a code point as UTF-16; false for one outside Unicode.
bool AppendCodePoint(UnicodeString& AValue, UInt64 ACode)
{
    if (ACode > 0x10FFFF) return false;
    if (ACode > 0xFFFF) {
        // A code above 0xFFFF becomes a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits
        // 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
        ACode -= 0x10000;
        AValue += Char(0xD800 + (ACode >> 10));
        AValue += Char(0xDC00 + (ACode & 0x3FF));
    } else {
        AValue += Char(ACode);
    }
    return true;
}

} // namespace

// The keyword list tells its parser of every change.
class TfsParser::TKeywordList final : public TZOLStringList
{
    RTL_CLASS_INLINE(TKeywordList, TZOLStringList)
public:
    explicit TKeywordList(bool& AIndexed) : FIndexed(AIndexed) {}
    void Clear() override
    {
        TZOLStringList::Clear();
        FIndexed = false;
    }
    // Returns the stored string itself, not a copy, because IndexKeywords keeps its address.
    [[nodiscard]] const UnicodeString& StringAt(Integer AIndex) const { return Item(AIndex).FString; }

protected:
    void Changed() override { FIndexed = false; }

private:
    bool& FIndexed;
};

// Just a reference to FKeywordsIndexed is handed over here: that field is declared after FKeywords
// and gets its initial value later.
TfsParser::TfsParser() : FKeywords(TKeywordList::Create(FKeywordsIndexed))
{
    Clear();
}

// Defaulted here and not in the header, since unique_ptr needs the complete TKeywordList to delete
// it.
TfsParser::~TfsParser() = default;

TZOLStringList* TfsParser::Keywords() const
{
    // The exchange empties the span before the first Add, so a later call does not add the same
    // words again.
    for (const UnicodeString& Word : std::exchange(FSharedKeywords, {}))
        FKeywords->Add(Word);
    return FKeywords.get();
}

void TfsParser::ShareKeywords(std::span<const UnicodeString> AWords)
{
    // One span can be pending at a time, so words shared earlier are copied into the list before
    // the new span replaces them.
    if (!FSharedKeywords.empty()) (void)Keywords();
    FSharedKeywords = AWords;
    // The list does not notice a change of the span, so the index is invalidated by hand.
    FKeywordsIndexed = false;
}

// ---- Settings ----

void TfsParser::Clear()
{
    // Pending shared words are dropped without being read, so their owner may release them after
    // this call.
    FSharedKeywords = {};
    FKeywords->Clear();
    FSpecStrChar = false;
    FCommentLine1 = u"//";
    SetCommentBlock1(u"{,}");
    SetCommentBlock2(u"(*,*)");
    FHexSequence = u"$";
    ConstructCharset(u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
    FSkipChar.clear();
    FSkipEOL = true;
    // FCommentLine1, FSkipChar and FSkipEOL were assigned directly, past the setters that would
    // have cleared the cache.
    ForgetSkips();
    FStringQuotes = u"'";
}

// Characters from 256 up do not fit the set and are ignored; IsIdentChar accepts everything from
// 127 up regardless of it.
void TfsParser::ConstructCharset(UnicodeStringView AChars)
{
    FIdentifierCharset.reset();
    for (const Char C : AChars)
        if (C < 256) FIdentifierCharset.set(C);
}

void TfsParser::SplitCommentBlock(const UnicodeString& AValue, UnicodeString& AOpen, UnicodeString& AClose)
{
    // "{,}" gives "{" and "}". Without a comma the whole value is the open marker and the close
    // marker stays empty, which makes SkipComment ignore the block; a second comma ends the close
    // marker.
    const size_t Comma = AValue.find(u',');
    AOpen = AValue.substr(0, Comma);
    AClose.clear();
    if (Comma != UnicodeString::npos)
        AClose = AValue.substr(Comma + 1, AValue.find(u',', Comma + 1) - Comma - 1);
}

void TfsParser::SetCommentBlock1(const UnicodeString& Value)
{
    ForgetSkips();
    FCommentBlock1 = Value;
    SplitCommentBlock(Value, FCommentBlock11, FCommentBlock12);
}

void TfsParser::SetCommentBlock2(const UnicodeString& Value)
{
    ForgetSkips();
    FCommentBlock2 = Value;
    SplitCommentBlock(Value, FCommentBlock21, FCommentBlock22);
}

// ---- Text and position ----

void TfsParser::SetText(UnicodeStringView Value)
{
    FText.assign(Value);
    FText += u'\0';
    FSize = Integer(Value.size());
    // Indexed by the 1-based position up to FSize + 1, the terminator's, so entry 0 is unused.
    // Zeroing also discards the results for the previous text.
    FSkipped.assign(size_t(FSize) + 2, 0);
    FPosition = 1;
    FLastPosition = 1;
    FYList.assign(1, 0);
    // Stores 1-based positions: "ab", a line feed and "cd" give {0, 3}.
    for (Integer I = 0; I < FSize; ++I)
        if (Value[size_t(I)] == u'\n') FYList.push_back(I + 1);
}

void TfsParser::SetPosition(Integer Value)
{
    FPosition = std::clamp(Value, 1, FSize + 1);
    FLastPosition = FPosition;
}

// An empty marker never matches, which is how an unset comment or hexadecimal marker is switched
// off. Comparing the first character rejects most positions cheaply.
bool TfsParser::StartsWith(Integer APosition, UnicodeStringView AMarker) const
{
    const size_t At = size_t(APosition - 1);
    return !AMarker.empty() && FText[At] == AMarker[0] &&
           UnicodeStringView(FText).substr(At, size_t(FSize)).starts_with(AMarker);
}

UnicodeString TfsParser::TextFrom(Integer AStart) const
{
    return FText.substr(size_t(AStart - 1), size_t(FPosition - AStart));
}

// ---- Blanks and comments ----

void TfsParser::SkipBlanks()
{
    // The terminator counts as a blank too, so the size check is what ends the loop. With FSkipEOL
    // off a carriage return stops it, but a line feed is still skipped.
    while (FPosition <= FSize && Current() <= 32 && (FSkipEOL || Current() != u'\r'))
        ++FPosition;
}

void TfsParser::SkipLineEnds()
{
    while (Current() == u'\n' || Current() == u'\r')
        ++FPosition;
}

bool TfsParser::SkipComment()
{
    if (StartsWith(FPosition, FCommentLine1) || StartsWith(FPosition, FCommentLine2)) {
        // When line ends matter, a comment right after a line feed runs over its carriage return,
        // so that line yields no line end of its own. A comment elsewhere stops at the carriage
        // return, where GetEOL can find it.
        const bool CarriageReturnEnds = !FSkipEOL && (FPosition == 1 || At(FPosition - 1) != u'\n');
        while (FPosition <= FSize && Current() != u'\n' && !(CarriageReturnEnds && Current() == u'\r'))
            ++FPosition;
        return true;
    }
    const UnicodeString* Close = nullptr;
    if (StartsWith(FPosition, FCommentBlock11) && !FCommentBlock12.empty())
        Close = &FCommentBlock12;
    else if (StartsWith(FPosition, FCommentBlock21) && !FCommentBlock22.empty())
        Close = &FCommentBlock22;
    if (!Close) return false;
    // The open and the close marker may share characters ("(*)" is not a whole comment).
    FPosition = std::min(FPosition + Integer(Close->size()), FSize + 1);
    // Comments do not nest: the first close marker ends the block. An unclosed one runs to FSize +
    // 1, and the clamp below holds it there.
    while (FPosition <= FSize && !StartsWith(FPosition, *Close))
        ++FPosition;
    FPosition = std::min(FPosition + Integer(Close->size()), FSize + 1);
    return true;
}

void TfsParser::SkipSpacesFirst()
{
    // Bound before FPosition moves, so the result is stored under the starting position. It is at
    // least 1, which keeps it distinct from the 0 for unknown.
    Integer& Skipped = FSkipped[size_t(FPosition)];
    for (;;) {
        SkipBlanks();
        // The skip character joins lines: the blanks and line ends after it are consumed even when
        // FSkipEOL is off and SkipBlanks would stop at the carriage return.
        if (!FSkipChar.empty() && FPosition <= FSize && Current() == FSkipChar[0]) {
            ++FPosition;
            SkipBlanks();
            SkipLineEnds();
            continue;
        }
        // A comment marker in the last character is not seen.
        if (FPosition >= FSize || !SkipComment()) break;
    }
    Skipped = FPosition;
    FLastPosition = FPosition;
}

Integer TfsParser::SkippedPositionFirst()
{
    // Both positions are restored, yet the cache entry stays filled, so a following SkipSpaces is
    // a plain lookup.
    const Integer Position = FPosition;
    const Integer LastPosition = FLastPosition;
    SkipSpacesFirst();
    const Integer Skipped = FPosition;
    FPosition = Position;
    FLastPosition = LastPosition;
    return Skipped;
}

// A run of consecutive line ends counts as one. On false the position stays past the blanks and
// comments.
bool TfsParser::GetEOL()
{
    SkipSpaces();
    if (Current() != u'\n' && Current() != u'\r') return false;
    SkipLineEnds();
    return true;
}

// ---- Characters, words and numbers ----

UnicodeStringView TfsParser::GetCharView()
{
    const Char C = Current();
    // The four ranges are the ASCII punctuation. Blanks are not skipped first, and at the end of
    // the text the terminator matches none of them.
    const bool Symbol = (C >= u'!' && C <= u'/') || (C >= u':' && C <= u'@') || (C >= u'[' && C <= u'`') ||
                        (C >= u'{' && C <= u'~');
    if (!Symbol) return {};
    ++FPosition;
    return UnicodeStringView(FText).substr(size_t(FPosition - 2), 1);
}

UnicodeStringView TfsParser::GetWordView()
{
    SkipSpaces();
    const Char First = Current();
    // Digits may belong to the identifier set, so a leading digit is refused here to leave numbers
    // to GetNumber.
    if (FPosition > FSize || IsDigit(First) || !IsIdentChar(First)) return {};
    while (FPosition <= FSize && IsIdentChar(Current()))
        ++FPosition;
    return UnicodeStringView(FText).substr(size_t(FLastPosition - 1), size_t(FPosition - FLastPosition));
}

UnicodeStringView TfsParser::GetIdentView()
{
    const UnicodeStringView Word = GetWordView();
    if (!Word.empty() && IsKeyWord(Word)) return {};
    return Word;
}

void TfsParser::IndexKeywords() const
{
    // By length: counted first, then each word put after the shorter ones.
    const auto Bucket = [](const UnicodeString& AWord) { return std::min(AWord.size(), KeywordLengths); };
    FKeywordStart.fill(0);
    // Counting one slot higher makes the running sum give each length its start. For "if", "do"
    // and "end", slots 3 and 4 get 2 and 1, so length 2 spans 0..2 and length 3 spans 2..3, upper
    // ends excluded.
    const auto Count = [&](const UnicodeString& AWord) { ++FKeywordStart[Bucket(AWord) + 1]; };
    for (Integer I = 0; I < FKeywords->Count(); ++I)
        Count(FKeywords->StringAt(I));
    for (const UnicodeString& Word : FSharedKeywords)
        Count(Word);
    for (size_t Length = 1; Length < FKeywordStart.size(); ++Length)
        FKeywordStart[Length] += FKeywordStart[Length - 1];
    FKeywordIndex.resize(FKeywordStart.back());
    // A copy advances while placing, because IsKeyWord needs the starts unchanged.
    std::array<size_t, KeywordLengths + 2> Next = FKeywordStart;
    const auto Place = [&](const UnicodeString& AWord) { FKeywordIndex[Next[Bucket(AWord)]++] = &AWord; };
    for (Integer I = 0; I < FKeywords->Count(); ++I)
        Place(FKeywords->StringAt(I));
    for (const UnicodeString& Word : FSharedKeywords)
        Place(Word);
    FKeywordsIndexed = true;
}

bool TfsParser::IsKeyWord(UnicodeStringView S) const
{
    if (!FKeywordsIndexed) IndexKeywords();
    // Only words in the same length group are compared. The last group mixes all lengths from
    // KeywordLengths up, and the comparison itself tells them apart.
    const size_t Length = std::min(S.size(), KeywordLengths);
    for (size_t I = FKeywordStart[Length]; I < FKeywordStart[Length + 1]; ++I)
        if (FCaseSensitive ? *FKeywordIndex[I] == S : SameText(*FKeywordIndex[I], S)) return true;
    return false;
}

bool TfsParser::ReadIntegerPart()
{
    Integer P = FPosition;
    // The prefix counts only with a hexadecimal digit behind it; a lone "$" falls to the decimal
    // branch, reads no digit and fails.
    if (StartsWith(P, FHexSequence) && IsHexDigit(At(P + Integer(FHexSequence.size())))) {
        P += Integer(FHexSequence.size());
        while (IsHexDigit(At(P)))
            ++P;
    } else {
        while (IsDigit(At(P)))
            ++P;
    }
    if (P == FPosition) return false;
    FPosition = P;
    return true;
}

UnicodeString TfsParser::GetNumber()
{
    SkipSpaces();
    if (!ReadIntegerPart()) return {};
    // A digit must follow the point, so "1..5" yields "1" and leaves the range dots unread. The
    // exponent is treated likewise: "2e" yields "2".
    if (Current() == u'.' && IsDigit(At(FPosition + 1))) {
        ++FPosition;
        while (IsDigit(Current()))
            ++FPosition;
    }
    if (Current() == u'e' || Current() == u'E') {
        Integer P = FPosition + 1;
        if (At(P) == u'+' || At(P) == u'-') ++P;
        if (IsDigit(At(P))) {
            while (IsDigit(At(P)))
                ++P;
            FPosition = P;
        }
    }
    UnicodeString Result = TextFrom(FLastPosition);
    if (FHexSequence != u"$" && !FHexSequence.empty())
        for (size_t At = Result.find(FHexSequence); At != UnicodeString::npos;
             At = Result.find(FHexSequence, At + 1))
            Result.replace(At, FHexSequence.size(), u"$");
    return Result;
}

// ---- Strings ----

bool TfsParser::ReadCharCode(UnicodeString& AValue)
{
    ++FPosition;
    const Integer Start = FPosition;
    if (!ReadIntegerPart()) return false;
    UnicodeString Digits = FText.substr(size_t(Start - 1), size_t(FPosition - Start));
    // With the prefix "0x", "#0x41" is converted as "$41" and appends "A". On failure the position
    // has already moved; GetString puts it back.
    if (Digits.starts_with(FHexSequence) && Digits.size() > FHexSequence.size() &&
        IsHexDigit(Digits[FHexSequence.size()]))
        Digits.replace(0, FHexSequence.size(), u"$");
    UInt64 Code = 0;
    return TryStrToUInt64(Digits, Code) && AppendCodePoint(AValue, Code);
}

bool TfsParser::ReadQuotedPart(UnicodeString& AValue)
{
    const Char Quote = FStringQuotes.empty() ? u'\'' : FStringQuotes[0];
    ++FPosition;
    for (;;) {
        Char C = Current();
        // Control characters other than tab end the attempt. The terminator is among them, so an
        // unclosed string fails here instead of running past the text.
        if ((C <= 8 || (C >= 10 && C <= 31))) return false;
        ++FPosition;
        if (C == Quote) {
            // A doubled quote stands for one quote, but with FSpecStrChar the first quote closes
            // the part and a backslash is needed to include one.
            if (FSpecStrChar || Current() != Quote) return true;
            ++FPosition;
        } else if (FSpecStrChar && C == u'\\') {
            C = Current();
            if (C <= 8 || (C >= 10 && C <= 31)) return false;
            ++FPosition;
            if (C == u'n') {
                C = u'\n';
            } else if (C == u'r') {
                C = u'\r';
            } else if (C == u'x' && IsHexDigit(Current())) {
                UInt64 Code = 0;
                // Takes as many hexadecimal digits as follow, stopping once the code exceeds
                // Unicode; this prevents overflow, and AppendCodePoint then refuses the value.
                while (IsHexDigit(Current()) && Code <= 0x10FFFF)
                    Code = Code * 16 + UInt64(HexDigitValue(FText[size_t(FPosition++ - 1)]));
                if (!AppendCodePoint(AValue, Code)) return false;
                continue;
            }
        }
        AValue += C;
    }
}

UnicodeString TfsParser::GetString()
{
    SkipSpaces();
    const Char Quote = FStringQuotes.empty() ? u'\'' : FStringQuotes[0];
    UnicodeString Value;
    bool Found = false;
    // Adjacent parts are joined, as in 'a'#13'b'. An invalid part is given back whole: for 'ab'#z
    // the result is 'ab' and the position rests on the "#".
    for (;;) {
        const Integer PartStart = FPosition;
        UnicodeString Part;
        bool Valid;
        if (FPosition <= FSize && Current() == Quote)
            Valid = ReadQuotedPart(Part);
        else if (Current() == u'#')
            Valid = ReadCharCode(Part);
        else
            break;
        if (!Valid) {
            FPosition = PartStart;
            break;
        }
        Value += Part;
        Found = true;
    }
    if (!Found) return {};
    // Quotes inside the value are not doubled again. An empty literal still returns its two
    // quotes, unlike a failed read.
    return u"'" + Value + u"'";
}

UnicodeString TfsParser::GetFRString()
{
    const Integer Start = FPosition;
    // Starts at 1 for the bracket already read. Both bracket kinds share the count and quoted ones
    // are ignored: "array[1..2]>" goes 2, 1, 0 and stops on ">". Without a closing bracket the
    // rest of the text is returned.
    Integer Depth = 1;
    bool InSingle = false;
    bool InDouble = false;
    for (; FPosition <= FSize; ++FPosition) {
        const Char C = Current();
        if (C == u'\'' && !InDouble) {
            InSingle = !InSingle;
        } else if (C == u'"' && !InSingle) {
            InDouble = !InDouble;
        } else if (!InSingle && !InDouble) {
            if (C == u'<' || C == u'[') ++Depth;
            if (C == u'>' || C == u']') --Depth;
            if (Depth == 0) break;
        }
    }
    return TextFrom(Start);
}

// ---- Positions ----

UnicodeString TfsParser::XYPositionOf(Integer APosition) const
{
    UnicodeString Result;
    AppendXYPosition(Result, APosition);
    return Result;
}

void TfsParser::AppendXYPosition(UnicodeString& AText, Integer APosition) const
{
    Char Text[MaxXYPosition];
    AText.append(Text, XYPositionTo(Text, APosition));
}

size_t TfsParser::XYPositionTo(Char* ADest, Integer APosition) const
{
    // A line feed belongs to the line it ends.
    const auto Entry = std::lower_bound(FYList.begin(), FYList.end(), APosition);
    const Integer Line = Integer(Entry - FYList.begin());
    const Integer Column = APosition - FYList[size_t(std::max(Line - 1, 0))];
    char Digits[MaxXYPosition];
    // Eleven characters hold any 32-bit integer with its sign, so two numbers and the colon take
    // at most 23 of MaxXYPosition. No terminator is written.
    char* End = std::to_chars(Digits, Digits + 11, Line).ptr;
    *End++ = ':';
    End = std::to_chars(End, End + 11, Column).ptr;
    std::copy(Digits, End, ADest);
    return size_t(End - Digits);
}

Integer TfsParser::GetPlainPosition(TPoint APoint) const
{
    if (APoint.Y < 1 || APoint.Y > Integer(FYList.size())) return -1;
    return FYList[size_t(APoint.Y - 1)] + APoint.X;
}
