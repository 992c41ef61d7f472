// The XML reader's text nodes and references.

#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Strings.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr const char16_t* SCDataEndInText = u"']]&gt;' is not allowed in character data.";
constexpr const char16_t* SBadHexEntity = u"Invalid syntax for a hexadecimal numeric entity reference.";
constexpr const char16_t* SBadDecimalEntity = u"Invalid syntax for a decimal numeric entity reference.";
constexpr const char16_t* SCharEntityOverflow = u"Invalid value of a character entity reference.";
// What a character reference cut off by the end of the input was.
constexpr const char16_t* SCharacterReference = u"character reference";

// Whitespace runs longer than this are reported as text.
constexpr Integer MinWhitespaceLookahead = 4096;

// The end of the run of text characters from P; their codes are ORed into AOrChars. P must be followed
// by a character that ends the run and by a vector's width of readable memory.
const Char* ScanText(const Char* P, Cardinal& AOrChars)
{
#if defined(__SSE2__)
    // Eight at a time while they lie in U+0020..U+D7FF and are none of '&', '<' and ']'.
    const __m128i Top = _mm_set1_epi16(short(0xD7FF));
    const __m128i Space = _mm_set1_epi16(0x20);
    const __m128i Amp = _mm_set1_epi16(u'&');
    const __m128i Lt = _mm_set1_epi16(u'<');
    const __m128i Bracket = _mm_set1_epi16(u']');
    __m128i Or = _mm_setzero_si128();
    for (;;) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
        // Saturating subtraction stops at 0, so a lane is 0 only for codes within the range. 'A'
        // (0x41) gives 0 both ways; a line feed (0x0A) gives 0x20 - 0x0A = 0x16 and counts as
        // outside.
        const __m128i Outside = _mm_or_si128(_mm_subs_epu16(V, Top), _mm_subs_epu16(Space, V));
        const __m128i Special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(V, Amp), _mm_cmpeq_epi16(V, Lt)),
                                             _mm_cmpeq_epi16(V, Bracket));
        const __m128i Bad = _mm_or_si128(
            _mm_andnot_si128(_mm_cmpeq_epi16(Outside, _mm_setzero_si128()), _mm_set1_epi16(-1)), Special);
        // A block with even one unsuitable character is neither ORed nor skipped; the loop below
        // goes through it again and finds the exact end.
        if (_mm_movemask_epi8(Bad) != 0) break;
        Or = _mm_or_si128(Or, V);
        P += 8;
    }
    // Folds the eight lanes into the lowest one: shifts by 8, 4 and 2 bytes bring them down to
    // four, two and one.
    Or = _mm_or_si128(Or, _mm_srli_si128(Or, 8));
    Or = _mm_or_si128(Or, _mm_srli_si128(Or, 4));
    Or = _mm_or_si128(Or, _mm_srli_si128(Or, 2));
    AOrChars |= Cardinal(_mm_cvtsi128_si32(Or) & 0xFFFF);
#endif
    Char C;
    while (zoXMLCharIs(C = *P, TZOLXMLCharClass::Text)) {
        AOrChars |= C;
        ++P;
    }
    return P;
}

struct TPredefinedEntity
{
    UnicodeStringView Name; // with the ';'
    Char Value;
};

constexpr TPredefinedEntity PredefinedEntities[] = {
    {u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"apos;", u'\''}, {u"quot;", u'"'}};

} // namespace

// ---- Text ----

TZOLXMLNodeType TZOLXMLTextReader::WhitespaceNodeType() const
{
    // Preserved whitespace is reported even when IgnoreWhitespace is set. None means that the node
    // is dropped.
    if (Context().XmlSpace == 2) return TZOLXMLNodeType::SignificantWhitespace;
    return FSettings.IgnoreWhitespace ? TZOLXMLNodeType::None : TZOLXMLNodeType::Whitespace;
}

Integer TZOLXMLTextReader::CopyTabs(Integer APos, Integer& AWrite)
{
    while (APos < FCharsUsed && FBuf[APos] == u'\t')
        FBuf[AWrite++] = FBuf[APos++];
    return APos;
}

void TZOLXMLTextReader::ParseTextRun(Cardinal& AOrChars, TTextRun& ARun)
{
    // The text is cleaned up in place: Pos reads, Write follows at or behind it. For a&amp;b the
    // 'a' stays, '&' goes to index 1 and 'b' moves from index 6 to 2, so seven characters become
    // three.
    Integer Pos = FCharPos;
    Integer Start = Pos;
    Integer Write = Pos;
    Cardinal OrChars = AOrChars;
    for (;;) {
        const Integer Length = Integer(ScanText(FBuf + Pos, OrChars) - (FBuf + Pos));
        // Source and target may overlap; copying forwards is right because the target lies in
        // front.
        if (Write != Pos) std::copy(FBuf + Pos, FBuf + Pos + Length, FBuf + Write);
        Pos += Length;
        Write += Length;
        const Char C = FBuf[Pos];
        // 'continue' goes on with the text, 'break' leaves the switch when the buffered characters
        // do not suffice to decide.
        switch (C) {
        // Line ends and TAB leave the OR alone: whitespace-only text keeps it at most U+0020. The TABs
        // that indent the next line are taken here, without a scan of their own each.
        case u'\t':
            FBuf[Write++] = C;
            ++Pos;
            Pos = CopyTabs(Pos, Write);
            continue;
        case u'\n':
            FBuf[Write++] = C;
            NewLine(Pos++);
            Pos = CopyTabs(Pos, Write);
            continue;
        case u'\r':
            if (Pos + 1 == FCharsUsed && !FIsEof) break;
            if (FBuf[Pos + 1] == u'\n') ++Pos;
            // CR LF and a single CR both become one LF, which is why Write can fall behind Pos
            // here.
            FBuf[Write++] = u'\n';
            NewLine(Pos++);
            Pos = CopyTabs(Pos, Write);
            continue;
        case u'<':
            // The '<' is not consumed; the run is complete and the markup is left to the caller.
            FCharPos = Pos;
            AOrChars = OrChars;
            ARun = {Start, Write, true};
            return;
        case u'&': {
            const TReference Ref = ParseReference(Pos);
            if (Ref.Kind == TRefKind::NeedMoreData) break;
            // The reference is at least as long as its characters, so they fit behind the read position.
            for (Integer I = 0; I < Ref.Count; ++I)
                FBuf[Write++] = Ref.Chars[I];
            // Values above U+0020 mark the run as text. An expanded whitespace character such as
            // &#32; leaves the OR unchanged, so the run can still count as whitespace.
            if (Ref.Kind == TRefKind::None)
                OrChars |= u'&';
            else if (Ref.Count > 1 || !zoXMLCharIs(Ref.Chars[0], TZOLXMLCharClass::Whitespace))
                OrChars |= 0xFF;
            Pos = Ref.End;
            continue;
        }
        case u']':
            // ']]>' can be recognised only with three characters at hand, so a ']' near the end of
            // the buffer waits for more. Only one ']' is consumed at a time: in ']]]>' the second
            // one starts the forbidden sequence.
            if (Pos + 1 < FCharsUsed && FBuf[Pos + 1] == u']') {
                if (Pos + 2 < FCharsUsed) {
                    if (FBuf[Pos + 2] == u'>') Throw(Pos, SCDataEndInText);
                } else if (!FIsEof) {
                    break;
                }
            } else if (Pos + 1 == FCharsUsed && !FIsEof) {
                break;
            }
            OrChars |= C;
            FBuf[Write++] = C;
            ++Pos;
            continue;
        default:
            if (Pos == FCharsUsed || !SurrogatePairAt(Pos)) break;
            OrChars |= C;
            FBuf[Write++] = C;
            FBuf[Write++] = FBuf[Pos + 1];
            Pos += 2;
            continue;
        }
        // The buffered characters end here.
        FCharPos = Pos;
        AOrChars = OrChars;
        // What has been gathered is handed over before anything more is read, because ARun holds
        // indexes into FBuf that a refill may make stale. Callers must take the characters before
        // they call again.
        if (Write > Start || (FIsEof && Pos == FCharsUsed)) {
            ARun = {Start, Write, FIsEof && Pos == FCharsUsed};
            return;
        }
        if (ReadData() == 0 && FCharPos == FCharsUsed) {
            ARun = {FCharPos, FCharPos, true};
            return;
        }
        // Reading may have moved the characters, so all positions start again from FCharPos.
        Pos = Start = Write = FCharPos;
    }
}

bool TZOLXMLTextReader::SkipIgnorableWhitespace()
{
    if (WhitespaceNodeType() != TZOLXMLNodeType::None) return false;
    // The line data is kept in locals until the run is known to end at '<'. On false nothing has
    // changed, and the same characters can be parsed again as text.
    Integer Pos = FCharPos;
    Integer Line = FLineNo;
    Integer LineStart = FLineStartPos;
    for (;;) {
        const Char C = FBuf[Pos];
        if (C == u' ' || C == u'\t') {
            ++Pos;
        } else if (C == u'\n' || C == u'\r') {
            // A CR that ends the buffered characters is not taken: the U+0000 after it stops the run.
            if (C == u'\r' && FBuf[Pos + 1] == u'\n') ++Pos;
            ++Line;
            // Holds the position of the line end itself, the same one that NewLine is given
            // elsewhere.
            LineStart = Pos++;
        } else {
            break;
        }
    }
    if (FBuf[Pos] != u'<') return false;
    FCharPos = Pos;
    FLineNo = Line;
    FLineStartPos = LineStart;
    return true;
}

bool TZOLXMLTextReader::ParseText()
{
    // Taken before the run is parsed, since parsing moves both the position and the line.
    const Integer Line = FLineNo;
    const Integer Position = LinePos(FCharPos);
    Cardinal OrChars = 0;
    TTextRun Run;
    ParseTextRun(OrChars, Run);

    // The first run decides the kind if it is complete or holds anything but whitespace. Otherwise
    // the kind is still open, and the runs are gathered in the builder.
    if (Run.Complete || OrChars > 0x20) {
        const TZOLXMLNodeType Kind = OrChars > 0x20 ? TZOLXMLNodeType::Text : WhitespaceNodeType();
        if (Run.End == Run.Start || Kind == TZOLXMLNodeType::None) return false;
        StartNode(Kind, Line, Position).SetValue(FBuf, Run.Start, Run.End - Run.Start);
        // The node is reported with the part read so far. FinishPartialText or SkipPartialText has
        // to consume the rest and then restores the state saved here.
        if (!Run.Complete) {
            FNextParseState = FParseState;
            FParseState = TParseState::PartialText;
        }
    } else {
        // Whitespace so far: read on to tell whitespace from text.
        TZOLStringBuilder& Builder = *FStringBuilder;
        Builder.SetLength(0);
        Builder.Append(FBuf + Run.Start, Run.End - Run.Start);
        // Stops as soon as a character other than whitespace settles the kind, so a long text is
        // not gathered as a whole.
        do {
            ParseTextRun(OrChars, Run);
            Builder.Append(FBuf + Run.Start, Run.End - Run.Start);
        } while (!Run.Complete && OrChars <= 0x20 && Builder.GetLength() < MinWhitespaceLookahead);
        const TZOLXMLNodeType Kind = Builder.GetLength() >= MinWhitespaceLookahead || OrChars > 0x20
                                         ? TZOLXMLNodeType::Text
                                         : WhitespaceNodeType();
        if (Kind == TZOLXMLNodeType::None) {
            Builder.SetLength(0);
            return false;
        }
        StartNode(Kind, Line, Position).SetValue(Builder.ToString());
        Builder.SetLength(0);
        if (!Run.Complete) {
            FNextParseState = FParseState;
            FParseState = TParseState::PartialText;
        }
    }
    return true;
}

void TZOLXMLTextReader::FinishPartialText()
{
    TZOLStringBuilder& Builder = *FStringBuilder;
    Builder.SetLength(0);
    // The first part is copied before ParseTextRun is called, which can refill the buffer it was
    // taken from.
    FCurrentNode->CopyValueTo(0, Builder);
    FCurrentNode->SetValue(UnicodeString());
    // Demanded by ParseTextRun but not looked at: the kind of the node was settled when it was
    // reported.
    Cardinal OrChars = 0;
    TTextRun Run;
    do {
        ParseTextRun(OrChars, Run);
        Builder.Append(FBuf + Run.Start, Run.End - Run.Start);
    } while (!Run.Complete);
    FCurrentNode->SetValue(Builder.ToString());
    Builder.SetLength(0);
    FParseState = FNextParseState;
}

void TZOLXMLTextReader::SkipPartialText()
{
    FCurrentNode->SetValue(UnicodeString());
    Cardinal OrChars = 0;
    TTextRun Run;
    // The rest is still parsed, not just searched for '<', so lines are counted and errors in it
    // are raised as usual.
    do
        ParseTextRun(OrChars, Run);
    while (!Run.Complete);
    FParseState = FNextParseState;
}

// ---- References ----

TZOLXMLTextReader::TReference TZOLXMLTextReader::ParseReference(Integer APos)
{
    // Nothing is consumed here: the caller moves to End, or stays on the '&' when more data is
    // needed.
    const Integer Pos = APos + 1;
    if (FBuf[Pos] == u'#') return ParseCharRef(APos);
    const Integer Available = FCharsUsed - Pos;
    for (const TPredefinedEntity& Entity : PredefinedEntities) {
        const Integer Length = Integer(Entity.Name.size());
        const Integer Compared = std::min(Length, Available);
        if (std::memcmp(FBuf + Pos, Entity.Name.data(), size_t(Compared) * sizeof(Char)) != 0) continue;
        // All that is buffered fits the beginning of a name, as in '&am', so only more input can
        // decide. At the end of the input it is no match.
        if (Compared < Length) {
            if (!FIsEof) return {TRefKind::NeedMoreData};
            continue;
        }
        return {TRefKind::Expanded, Pos + Length, {Entity.Value}, 1};
    }
    if (Available == 0 && !FIsEof) return {TRefKind::NeedMoreData};
    // An unknown name is no error: only the '&' is returned, and the characters after it are read
    // as ordinary text.
    return {TRefKind::None, Pos, {u'&'}, 1};
}

TZOLXMLTextReader::TReference TZOLXMLTextReader::ParseCharRef(Integer APos)
{
    Integer Pos = APos + 2;
    const bool Hex = FBuf[Pos] == u'x';
    if (Hex) ++Pos;
    const Integer DigitsStart = Pos;
    UInt64 Value = 0;
    for (;; ++Pos) {
        const Integer Digit =
            Hex ? HexDigitValue(FBuf[Pos]) : (FBuf[Pos] >= u'0' && FBuf[Pos] <= u'9' ? FBuf[Pos] - u'0' : -1);
        if (Digit < 0) break;
        Value = Value * (Hex ? 16 : 10) + UInt64(Digit);
        // Tested after every digit, so Value cannot overflow however many digits follow.
        if (Value > 0x7FFFFFFF) Throw(Pos, SCharEntityOverflow);
    }
    // Comes before the syntax check: '&#x4' at the end of the buffer is incomplete, not malformed.
    if (Pos == FCharsUsed) {
        if (!FIsEof) return {TRefKind::NeedMoreData};
        ThrowUnexpectedEOF(SCharacterReference);
    }
    // Refuses a reference without digits, such as '&#;', and one whose digits are not followed by
    // ';'.
    if (Pos == DigitsStart || FBuf[Pos] != u';') Throw(Pos, Hex ? SBadHexEntity : SBadDecimalEntity);

    if (Value > 0x10FFFF) {
        ThrowInvalidCharacter(DigitsStart, {UnicodeString(FBuf + DigitsStart, size_t(Pos - DigitsStart)),
                                            Format(u"0x%2x", {Value})});
    }
    if (Value > 0xFFFF) {
        // Splits the code into a surrogate pair. For 0x1F600 the rest is 0xF600: its upper bits
        // 0x3D give 0xD83D, its lower ten bits 0x200 give 0xDE00.
        const char32_t Code = char32_t(Value) - 0x10000;
        return {TRefKind::Expanded, Pos + 1, {Char(0xD800 + (Code >> 10)), Char(0xDC00 + (Code & 0x3FF))}, 2};
    }
    // Only codes up to 0xFFFF get here, so the cast to one Char loses nothing.
    if (FSettings.CheckCharacters && !zoXMLCharIs(Char(Value), TZOLXMLCharClass::CharData))
        ThrowInvalidCharacter(DigitsStart, BuildCharExceptionArgs(Char(Value), 0));
    return {TRefKind::Expanded, Pos + 1, {Char(Value)}, 1};
}
