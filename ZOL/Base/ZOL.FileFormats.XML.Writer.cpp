/*
 * Writes XML as UTF-8 bytes to a stream. The raw writer keeps a state machine, a stack of open
 * elements and one output buffer; its text goes through WriteText, which copies plain ASCII in
 * bulk and hands other characters to WriteSpecial and WriteOther. With CheckWellFormed set,
 * CreateWriter wraps it in a second writer that checks names, namespaces and duplicate attributes
 * and forwards the calls. A start tag stays open until the next call shows whether an attribute,
 * content or the end follows. Output reaches the stream when the buffer fills and on Flush() or
 * Close().
 */
#include "ZOL.FileFormats.XML.Writer.h"

#include "RTL.Conversions.h"
#include "RTL.Streams.h"
#include "RTL.Strings.h"
#include "ZOL.FileFormats.XML.Reader.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

RTL_REGISTER_CLASS(TZOLXMLWriter);
RTL_REGISTER_CLASS(TZOLXMLRawWriter);
RTL_REGISTER_CLASS(TZOLXMLWellFormedWriter);

namespace {

// Both values are enum numbers; they are the row and the column of the table in Advance.
constexpr const char16_t* SInvalidState = u"Invalid state (FState = %d, AToken = %d)";
constexpr const char16_t* SInvalidHighSurrogate =
    u"Invalid high surrogate character (%s). A high surrogate character must have a value from range "
    u"(0xD800 - 0xDBFF).";
constexpr const char16_t* SMissingLowSurrogate =
    u"The surrogate pair is invalid. Missing a low surrogate character.";
constexpr const char16_t* SInvalidSurrogatePair =
    u"The surrogate pair (%s, %s) is invalid. A high surrogate character (0xD800 - 0xDBFF) must always be "
    u"paired with a low surrogate character (0xDC00 - 0xDFFF).";
constexpr const char16_t* SInvalidCharacter = u"The %s is an invalid character.";
constexpr const char16_t* SInvalidNameChar =
    u"Invalid name character in \"%s\". The %d character, hexadecimal value %s, cannot be included in a "
    u"name.";
constexpr const char16_t* SNamespaceNotFound = u"Unable to find namespace for the \"%s\" prefix";
constexpr const char16_t* SDuplicateAttribute = u"\"%s\" is a duplicate attribute name.";
constexpr const char16_t* SEmptyLocalName = u"The empty string is not a valid local name.";
constexpr const char16_t* SEmptyName = u"The empty string is not a valid name.";
constexpr const char16_t* SNoStartTag = u"There was no XML start tag open.";
constexpr const char16_t* SInvalidLocalName = u"The %s is invalid for local name";
constexpr const char16_t* SExpectedButSpecified = u"The %s expected, but %s specified.";
constexpr const char16_t* SPrefixForEmptyNamespace = u"Cannot use a prefix with an empty namespace.";
constexpr const char16_t* SReservedNamespace =
    u"Prefix '%s' cannot be mapped to namespace name reserved for 'xml' or 'xmlns'.";

constexpr Char CR = u'\r';
constexpr Char LF = u'\n';
constexpr Char TAB = u'\t';

// The entity that stands for a character of element or attribute text, by code unit.
using TEscapes = std::array<UnicodeStringView, u'>' + 1>;

// An empty entry means that the character needs no entity. The table ends at '>', the highest
// character with one, so a code unit has to be compared with the size before it is used as an
// index.
constexpr TEscapes ElementTextEscapes = [] {
    TEscapes Escapes{};
    Escapes[u'<'] = u"&lt;";
    Escapes[u'>'] = u"&gt;";
    Escapes[u'&'] = u"&amp;";
    return Escapes;
}();

// The apostrophe has no entry because attribute values are written between double quotes.
constexpr TEscapes AttributeTextEscapes = [] {
    TEscapes Escapes = ElementTextEscapes;
    Escapes[u'"'] = u"&quot;";
    return Escapes;
}();

// Unlike the assert macro this check stays in every build, and it raises an exception that the
// caller can catch.
void Require(bool ACondition)
{
    if (!ACondition) throw EAssertionFailed();
}

UnicodeString Hex4(Char C)
{
    Char Digits[4];
    TZOLHexcode::WordToHex(C, Digits);
    return UnicodeString(Digits, 4);
}

[[noreturn]] void RaiseInvalidCharacter(Char C)
{
    throw EZOLXMLArgumentException(Format(SInvalidCharacter, {Hex4(C)}));
}

// Names, prefixes and entity names of the well-formed writer.
void CheckName(UnicodeStringView AName)
{
    // An empty name raises the assertion, not an XML error. Callers that want an XML error for it
    // test for empty text first.
    Require(!AName.empty());
    // The first character has the stricter class: "a1" passes, while "1a" is refused at index 0,
    // the 0-based position that the message shows. A colon is in neither class, so a prefix has to
    // be passed apart from the local name.
    for (size_t I = 0; I < AName.size(); ++I)
        if (!zoXMLCharIs(AName[I], I == 0 ? TZOLXMLCharClass::NameStart : TZOLXMLCharClass::NameChar))
            throw EZOLXMLException(Format(SInvalidNameChar, {AName, Integer(I), Hex4(AName[I])}));
}

UnicodeString QualifiedName(UnicodeStringView APrefix, UnicodeStringView ALocalName)
{
    if (APrefix.empty()) return UnicodeString(ALocalName);
    return UnicodeString(APrefix) + u':' + UnicodeString(ALocalName);
}

} // namespace

EZOLXMLInvalidSurrogatePairException::EZOLXMLInvalidSurrogatePairException(Char AFirst, Char ASecond)
    : EZOLXMLArgumentException(Format(SInvalidSurrogatePair, {Hex4(AFirst), Hex4(ASecond)}))
{}

// ---- TZOLXMLWriter ----

TZOLXMLWriter* TZOLXMLWriter::CreateWriter(TStream* AStream, const TZOLXMLWriterSettings& ASettings)
{
    TZOLXMLWriter* Raw = TZOLXMLRawWriter::Create(AStream, ASettings);
    // Without the check the caller gets the raw writer itself, which tests the order of calls but
    // not names or namespaces.
    if (!ASettings.CheckWellFormed) return Raw;
    return TZOLXMLWellFormedWriter::Create(Raw, ASettings);
}

void TZOLXMLWriter::WriteAttributeInteger(UnicodeStringView ALocalName, Integer AValue)
{
    WriteAttributeString(ALocalName, IntToStr(AValue));
}

void TZOLXMLWriter::WriteElementString(UnicodeStringView ALocalName, UnicodeStringView AValue)
{
    WriteElementString({}, ALocalName, {}, AValue);
}

void TZOLXMLWriter::WriteElementString(UnicodeStringView APrefix, UnicodeStringView ALocalName,
                                       UnicodeStringView ANamespace, UnicodeStringView AValue)
{
    WriteStartElement(APrefix, ALocalName);
    // The namespace has to be written before the value, since attributes are accepted only while
    // the start tag is open.
    if (!ANamespace.empty()) WriteAttributeString(u"xmlns", ANamespace);
    // Even an empty write counts as content and would close the start tag. Skipping it lets the
    // element end as "/>".
    if (!AValue.empty()) WriteString(AValue);
    WriteEndElement();
}

// ---- TZOLXMLRawWriter ----

#if defined(__SSE2__)
namespace {

// Two bits per code unit of AUnits that a plain run of names (ANames) or of element and attribute text
// does not take: for names any unit outside ASCII, for text also the controls and '"', '&', '\'', '<'
// and '>'.
template <bool ANames> [[gnu::always_inline]] inline int BadUnits(__m128i AUnits)
{
    // The mask keeps the bits above the ASCII range: 'A', 0x41, gives 0 and is plain, while 0xE9
    // gives 0x80 and is bad. The comparison marks plain units, and the exclusive or turns that
    // into the bad ones.
    if constexpr (ANames) {
        const __m128i Outside = _mm_and_si128(AUnits, _mm_set1_epi16(short(0xFF80)));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(Outside, _mm_setzero_si128())) ^ 0xFFFF;
    } else {
        // Signed: units from 0x8000 on are negative, below the space.
        const __m128i Inside = _mm_and_si128(_mm_cmpgt_epi16(AUnits, _mm_set1_epi16(0x1F)),
                                             _mm_cmplt_epi16(AUnits, _mm_set1_epi16(0x80)));
        // '&' and '\'' are the units that with bit 0 set give '\'', '<' and '>' those that with bit 1 set
        // give '>'.
        const __m128i Special = _mm_or_si128(
            _mm_cmpeq_epi16(AUnits, _mm_set1_epi16(u'"')),
            _mm_or_si128(_mm_cmpeq_epi16(_mm_or_si128(AUnits, _mm_set1_epi16(1)), _mm_set1_epi16(u'\'')),
                         _mm_cmpeq_epi16(_mm_or_si128(AUnits, _mm_set1_epi16(2)), _mm_set1_epi16(u'>'))));
        // The byte mask yields one bit per byte, hence two per unit. A result of 0 means that all
        // eight units are plain.
        return _mm_movemask_epi8(_mm_andnot_si128(Special, Inside)) ^ 0xFFFF;
    }
}

__m128i Load8(const Char* AChars)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(AChars));
}

// Reads exactly four units and leaves the upper half of the register zero, so it does not touch
// memory past a short text.
__m128i Load4(const Char* AChars)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(AChars));
}

// The low bytes of the eight units of AUnits.
void Store8(char8_t* AOut, __m128i AUnits)
{
    // Packing is right only for units below 0x80. Others leave meaningless bytes, which do no harm
    // because the caller counts only the units before the first bad one. Eight bytes are stored in
    // any case.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(AOut), _mm_packus_epi16(AUnits, AUnits));
}

// The index of the first unit that two bits per unit of ABad mark.
size_t FirstBad(int ABad)
{
    // Unit 2 owns bits 4 and 5, so a mask of 0x30 has four trailing zeros and gives 2. The mask
    // must not be 0; the callers test that first.
    return size_t(std::countr_zero(unsigned(ABad)) / 2);
}

} // namespace
#endif

// Copies the leading plain units as bytes and returns how many there are; a result below ACount is
// the index of the first unit that needs WriteSpecial. AOut needs room for ACount bytes: bytes
// behind the returned count may be overwritten, but none behind ACount. The buffer position is
// left to the caller. For names "plain" means ASCII only and is no check of the name.
template <TZOLXMLRawWriter::TTextKind AKind>
inline size_t TZOLXMLRawWriter::CopyPlain(const Char* AChars, size_t ACount, char8_t* AOut)
{
    // Comments and raw text use the Text class, which the vector test does not model; WriteText
    // copies those in its own loops.
    static_assert(AKind != TTextKind::Comment && AKind != TTextKind::Raw);
    constexpr bool Names = AKind == TTextKind::Name;
#if defined(__SSE2__)
    // Blocks of eight units, the last one overlapping the block before it; texts of four to seven units as
    // two overlapping halves. The units of an overlap are plain, so the first bad unit lies past it.
    if (ACount >= 8) {
        size_t I = 0;
        // Nineteen units take blocks at 0 and 8 and then a last one at 11, which repeats units 11
        // to 15.
        for (; I + 8 <= ACount; I += 8) {
            const __m128i Units = Load8(AChars + I);
            Store8(AOut + I, Units);
            if (const int Bad = BadUnits<Names>(Units)) return I + FirstBad(Bad);
        }
        if (I < ACount) {
            I = ACount - 8;
            const __m128i Units = Load8(AChars + I);
            Store8(AOut + I, Units);
            if (const int Bad = BadUnits<Names>(Units)) return I + FirstBad(Bad);
        }
        return ACount;
    }
    if (ACount >= 4) {
        // With six units the halves start at 0 and 2. Units 4 to 7 of the joined register are then
        // text units 2 to 5, so a bad unit 7 is reported as 2 + 7 - 4 = 5.
        const size_t Second = ACount - 4;
        const __m128i Units = _mm_unpacklo_epi64(Load4(AChars), Load4(AChars + Second));
        const __m128i Bytes = _mm_packus_epi16(Units, Units);
        const auto Low = uint32_t(_mm_cvtsi128_si32(Bytes));
        const auto High = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(Bytes, 4)));
        std::memcpy(AOut, &Low, 4);
        std::memcpy(AOut + Second, &High, 4);
        if (const int Bad = BadUnits<Names>(Units)) {
            const size_t Unit = FirstBad(Bad);
            return Unit < 4 ? Unit : Second + Unit - 4;
        }
        return ACount;
    }
#endif
    // Takes texts below four units, and texts of any length where SSE2 is not available.
    for (size_t I = 0; I < ACount; ++I) {
        const Char C = AChars[I];
        if (C >= 0x80 || (!Names && !zoXMLCharIs(C, TZOLXMLCharClass::AttrValue))) return I;
        AOut[I] = char8_t(C);
    }
    return ACount;
}

// The slack behind BufferSize lets short output be stored without a test first: the position is
// below BufferSize before such a write, and the buffer is flushed after it if it has passed the
// limit.
TZOLXMLRawWriter::TZOLXMLRawWriter(TStream* AStream, const TZOLXMLWriterSettings& ASettings)
    : FStream(AStream), FBuffer(size_t(BufferSize + Slack)),
      FCheckCharacters(ASettings.CheckCharacters),
      FEscapeInvalidCharsAsNames(ASettings.EscapeInvalidCharsAsNames), FIndentChars(ASettings.IndentChars),
      FNewLineChars(ASettings.NewLineChars), FNewLineHandling(ASettings.NewLineHandling),
      FNewLineOnAttributes(ASettings.NewLineOnAttributes), FIndent(ASettings.Indent),
      FOmitXmlDeclaration(ASettings.OmitXmlDeclaration)
{
    // WriteStartElementKept uses its short path only while the stack has spare capacity, so the
    // reserve also makes that path available from the start.
    FElements.reserve(8);
}

TZOLXMLRawWriter::~TZOLXMLRawWriter()
{
    // Close() swallows stream errors, so the destructor does not throw. A caller that has to know
    // whether the last bytes arrived calls Flush() first, which passes the exception on.
    Close();
}

TZOLXMLWriteState TZOLXMLRawWriter::GetWriteState()
{
    using W = TZOLXMLWriteState;
    // The entries follow the order of TState and must change with it. The well-formed writer
    // relies on wsElement meaning an open start tag and on wsAttribute meaning an unfinished
    // attribute value.
    static constexpr W States[] = {W::wsStart,     W::wsContent,   W::wsProlog, W::wsElement, W::wsContent,
                                   W::wsAttribute, W::wsAttribute, W::wsClosed, W::wsError};
    return States[Byte(FState)];
}

// State machine

void TZOLXMLRawWriter::RaiseInvalidState(TToken AToken)
{
    // The old state is kept for the message, since the state has to be Error before the throw.
    // From then on Flush() and Close() do nothing.
    const TState Old = FState;
    FState = TState::Error;
    throw Exception(Format(SInvalidState, {Integer(Old), Integer(AToken)}));
}

void TZOLXMLRawWriter::Advance(TToken AToken)
{
    using S = TState;
    constexpr S E = S::Error;
    // The state each token leads to, by state and token number (Error: refused). The end of an element
    // leads to AfterRoot, which below the root is Content.
    static constexpr S Transitions[9][7] = {
        {S::Prolog, E, S::StartTag, E, E, E, E},                               // Start
        {E, E, E, E, E, E, E},                                                 // AfterRoot
        {E, E, S::StartTag, E, E, E, E},                                       // Prolog
        {E, E, S::StartTag, S::AfterRoot, S::AttributeStarted, E, S::Content}, // StartTag
        {E, E, S::StartTag, S::AfterRoot, E, E, S::Content},                   // Content
        {E, E, E, E, E, S::StartTag, S::AttributeValue},                       // AttributeStarted
        {E, E, E, E, E, S::StartTag, S::AttributeValue},                       // AttributeValue
        {E, E, E, E, E, E, E},                                                 // Closed
        {E, E, E, E, E, E, E},                                                 // Error
    };
    // The table allows one root and nothing around it: after the declaration only a start element
    // is accepted, and once the root has ended each further token is refused.
    TState Next = Transitions[Byte(FState)][Byte(AToken)];
    if (Next == TState::Error) RaiseInvalidState(AToken);
    // The element that ends is still on the stack, so a size of 1 means the root. EndElement
    // therefore may pop it only after this call.
    if (Next == TState::AfterRoot && FElements.size() != 1) Next = TState::Content;
    // A child or content completes the open start tag. An attribute leaves it open, and an end
    // writes "/>" or its own '>'. The test needs the old state, so it stands before the
    // assignment.
    if (FState == TState::StartTag && (AToken == TToken::StartElement || AToken == TToken::Content))
        PutChar(u'>');
    FState = Next;
}

// Builds one text, the line break followed by repeated indent characters, and only ever lengthens
// it. The indent of each level is a prefix of that text, so going back to a lower level needs no
// rebuild.
void TZOLXMLRawWriter::MakeIndent(size_t ALength)
{
    if (FIndentText.empty()) FIndentText = FNewLineChars;
    while (FIndentText.size() < ALength)
        FIndentText += FIndentChars;
    // The byte copy works only while each unit is one byte in UTF-8. Otherwise the indent has to
    // go through the encoder as text.
    FIndentPlain = std::all_of(FIndentText.begin(), FIndentText.end(), [](Char C) { return C < 0x80; });
    if (FIndentPlain) {
        // CopyIndent reads in steps of 16, so an indent of a single byte already needs 15 more
        // behind it.
        FIndentBytes.assign(FIndentText.size() + 15, u8' ');
        std::transform(FIndentText.begin(), FIndentText.end(), FIndentBytes.begin(),
                       [](Char C) { return char8_t(C); });
    }
}

// The length is rounded up to a multiple of 16: an indent of 18 bytes stores 32. The surplus is
// overwritten by what follows, but the destination needs up to 15 spare bytes. Callers keep the
// indent itself below BufferSize, so the surplus falls into the slack, which must be at least that
// large.
void TZOLXMLRawWriter::CopyIndent(char8_t* AOut, const char8_t* AIndent, size_t ALength)
{
    for (size_t I = 0; I < ALength; I += 16)
        std::memcpy(AOut + I, AIndent + I, 16);
}

void TZOLXMLRawWriter::WriteIndent()
{
    size_t Length;
    const char8_t* Indent = IndentBytes(Length);
    // An indent that is not plain ASCII or does not fit before the end of the buffer goes through
    // WriteName, which can flush halfway.
    if (!Indent || FBufPos + Integer(Length) > BufferSize) {
        WriteName(UnicodeStringView(FIndentText.data(), Length));
        return;
    }
    CopyIndent(FBuffer.data() + FBufPos, Indent, Length);
    FBufPos += Integer(Length);
    FlushIfFull();
}

void TZOLXMLRawWriter::WriteNewLine()
{
    // The name rule takes any ASCII unit as plain, so CR and LF pass unchanged. As element text
    // they would be replaced by a new line again, and the call would never end.
    WriteName(FNewLineChars);
}

void TZOLXMLRawWriter::WriteNameWithRule(UnicodeStringView AName, size_t ACopied)
{
    // The first ACopied units are already in the buffer; writing goes on behind them.
    WriteText<TTextKind::Name>(AName.data() + ACopied, AName.data() + AName.size());
}

void TZOLXMLRawWriter::WriteQualifiedName(UnicodeStringView APrefix, UnicodeStringView ALocalName)
{
    if (!APrefix.empty()) {
        WriteName(APrefix);
        PutChar(u':');
    }
    WriteName(ALocalName);
}

// Operations

void TZOLXMLRawWriter::WriteStartDocument(TZOLXMLStandalone AStandalone)
{
    // The state is checked before the early return, so a misplaced call is refused even when the
    // declaration is omitted.
    Advance(TToken::StartDocument);
    if (FOmitXmlDeclaration || FDeclarationWritten) return;
    PutMarkup(u"<?xml version=\"1.0\" encoding=\"utf-8\"");
    if (AStandalone != TZOLXMLStandalone::xsOmit)
        PutMarkup(AStandalone == TZOLXMLStandalone::xsYes ? u" standalone=\"yes\"" : u" standalone=\"no\"");
    PutMarkup(u"?>");
    FDeclarationWritten = true;
}

void TZOLXMLRawWriter::WriteStartElement(UnicodeStringView APrefix, UnicodeStringView ALocalName)
{
    // The tag is written before the element is pushed: OpenStartTag recognizes the root by the
    // empty stack, and a name that raises leaves no entry behind.
    OpenStartTag(APrefix, ALocalName);
    // The names of the open elements follow each other in one buffer.
    FElements.push_back(
        {Integer(FElementNames.size()), Integer(APrefix.size()), Integer(ALocalName.size()), nullptr});
    // Elements refer to their names by offset, because an append may move the buffer. The prefix
    // and the local name are stored without the colon: "x" and "row" become "xrow" with a prefix
    // length of 1.
    FElementNames.append(APrefix).append(ALocalName);
    // Apart from the buffer position: a step of both at once reads them in one load just after the
    // position was stored, which stalls.
    ++FIndentLevel;
}

// Keeps the pointer to the name instead of a copy, so the characters have to stay alive and
// unchanged until the element has ended.
void TZOLXMLRawWriter::WriteStartElementKept(UnicodeStringView ALocalName)
{
    // The start offset is recorded, but no text is added to FElementNames, so the end of this
    // element must not shorten that buffer; KeptName tells the two cases apart.
    const TElement Element{Integer(FElementNames.size()), 0, Integer(ALocalName.size()), ALocalName.data()};
    // Below the root, with room for the element: in one step, which saves no registers.
    if ((FState == TState::StartTag || FState == TState::Content) && !ALocalName.empty() &&
        FElements.size() < FElements.capacity() && OpenStartTagFast(ALocalName)) {
        FElements.push_back(Element);
        ++FIndentLevel;
        FlushIfFull();
        return;
    }
    OpenStartTag({}, ALocalName);
    FElements.push_back(Element);
    ++FIndentLevel;
}

inline bool TZOLXMLRawWriter::OpenStartTagFast(UnicodeStringView ALocalName)
{
    size_t Indent = 0;
    const char8_t* IndentText = nullptr;
    // On a false result neither the state nor the position has changed, so the caller can write
    // the same tag step by step.
    if (FIndent && !(IndentText = IndentBytes(Indent))) return false;
    const size_t Length = ALocalName.size();
    // The two extra bytes are the '>' of the parent and the '<' of this tag.
    if (FBufPos + Integer(Indent + Length + 2) > BufferSize) return false;
    char8_t* Out = FBuffer.data() + FBufPos;
    *Out = u8'>';
    // The '>' is stored in either case and kept only when a start tag is open. Otherwise the
    // pointer stays, and the next byte written replaces it.
    Out += FState == TState::StartTag;
    if (IndentText) CopyIndent(Out, IndentText, Indent);
    Out += Indent;
    *Out++ = u8'<';
    // A name with a unit outside ASCII gives up here. The bytes already stored lie behind FBufPos
    // and so do not count as output.
    if (CopyPlain<TTextKind::Name>(ALocalName.data(), Length, Out) != Length) return false;
    FState = TState::StartTag;
    FBufPos = Integer(Out + Length - FBuffer.data());
    return true;
}

void TZOLXMLRawWriter::OpenStartTag(UnicodeStringView APrefix, UnicodeStringView ALocalName)
{
    // Checked before any change of state, so an empty name leaves the writer where it was.
    Require(!ALocalName.empty());
    // Below the root, the state machine's step is known.
    if (FState == TState::StartTag || FState == TState::Content) {
        if (APrefix.empty() && OpenStartTagFast(ALocalName)) {
            FlushIfFull();
            return;
        }
        // Does by hand what Advance does for a start element in these two states.
        if (FState == TState::StartTag) PutChar(u'>');
        FState = TState::StartTag;
        if (FIndent) WriteIndent();
    } else {
        // A caller may begin with the root directly: the declaration is then written for it, which
        // moves the state from Start to Prolog.
        if (FState == TState::Start && !FOmitXmlDeclaration) WriteStartDocument(TZOLXMLStandalone::xsOmit);
        Advance(TToken::StartElement);
        // The root begins on a new line whenever a declaration is written, even if indenting is
        // off; elements below it follow FIndent.
        if (FElements.empty() ? !FOmitXmlDeclaration : FIndent) WriteIndent();
    }
    PutChar(u'<');
    WriteQualifiedName(APrefix, ALocalName);
}

void TZOLXMLRawWriter::WriteEndElement()
{
    // The most common end, of an empty element below the root, as EndElement takes it.
    if (FState == TState::StartTag && FElements.size() > 1) {
        FState = TState::Content;
        --FIndentLevel;
        if (!FElements.back().KeptName) FElementNames.resize(size_t(FElements.back().Start));
        FElements.pop_back();
        PutMarkup(u"/>");
        return;
    }
    // An open start tag means that nothing was written inside, so the short form "/>" is enough.
    // Any other state needs a full end tag.
    EndElement(FState != TState::StartTag);
}

void TZOLXMLRawWriter::WriteFullEndElement()
{
    EndElement(true);
}

void TZOLXMLRawWriter::EndElement(bool AFull)
{
    // A full end of an empty element gives "<a></a>", so the start tag is closed first.
    if (AFull && FState == TState::StartTag) PutChar(u'>');
    // Below the root an end leads to content without a check.
    if ((FState == TState::StartTag || FState == TState::Content) && FElements.size() > 1)
        FState = TState::Content;
    else
        Advance(TToken::EndElement);
    // Lowered before the end tag is written, so that the tag lines up with its start tag.
    --FIndentLevel;
    const TElement Element = FElements.back();
    FElements.pop_back();
    if (AFull) {
        // The view points into FElementNames or to the caller's kept name. The prefix comes first,
        // without a colon.
        const UnicodeStringView Names(Element.KeptName ? Element.KeptName : FElementNames.data() + Element.Start,
                                      size_t(Element.PrefixLength + Element.LocalNameLength));
        if (Element.PrefixLength != 0 || !WriteEndTagFast(Names)) {
            // Only an end tag that follows other markup gets its own line. After text it stays
            // put, because an indent there would add whitespace to the text: "<a>text</a>".
            if (FIndent && LastChar() == u'>') WriteIndent();
            PutMarkup(u"</");
            WriteQualifiedName(Names.substr(0, size_t(Element.PrefixLength)),
                               Names.substr(size_t(Element.PrefixLength)));
            PutChar(u'>');
        }
    } else {
        PutMarkup(u"/>");
    }
    // Has to come last: Names still points into this buffer while the end tag is written.
    if (!Element.KeptName) FElementNames.resize(size_t(Element.Start));
}

bool TZOLXMLRawWriter::WriteEndTagFast(UnicodeStringView ALocalName)
{
    size_t Indent = 0;
    const char8_t* IndentText = nullptr;
    // LastChar() gives the right answer just after a flush too, because FlushBuffer keeps the last
    // byte.
    if (FIndent && LastChar() == u8'>' && !(IndentText = IndentBytes(Indent))) return false;
    const size_t Length = ALocalName.size();
    // The three extra bytes are "</" and '>'.
    if (FBufPos + Integer(Indent + Length + 3) > BufferSize) return false;
    char8_t* Out = FBuffer.data() + FBufPos;
    if (IndentText) CopyIndent(Out, IndentText, Indent);
    Out += Indent;
    Out[0] = u8'<';
    Out[1] = u8'/';
    Out += 2;
    // Leaves the position unmoved, so EndElement can write the tag again in steps.
    if (CopyPlain<TTextKind::Name>(ALocalName.data(), Length, Out) != Length) return false;
    Out[Length] = u8'>';
    FBufPos = Integer(Out + Length + 1 - FBuffer.data());
    FlushIfFull();
    return true;
}

void TZOLXMLRawWriter::WriteStartAttribute(UnicodeStringView APrefix, UnicodeStringView ALocalName)
{
    Require(!ALocalName.empty());
    // Accepted only in an open start tag; in particular the attribute before it has to be ended
    // first.
    Advance(TToken::StartAttribute);
    if (FNewLineOnAttributes) WriteIndent();
    PutChar(u' ');
    WriteQualifiedName(APrefix, ALocalName);
    PutMarkup(u"=\"");
}

// The helpers below are out of line, so that this path saves no registers.
void TZOLXMLRawWriter::WriteAttributeString(UnicodeStringView ALocalName, UnicodeStringView AValue)
{
    const size_t NameLength = ALocalName.size();
    const size_t ValueLength = AValue.size();
    // The four extra bytes are the space, '=' and the two quotes. With room for the whole
    // attribute checked here, the copies below need no test of their own.
    if (FState != TState::StartTag || NameLength == 0 || FNewLineOnAttributes ||
        FBufPos + Integer(NameLength + ValueLength + 4) > BufferSize)
        return WriteAttributeInSteps(ALocalName, AValue);
    char8_t* Out = FBuffer.data() + FBufPos;
    Out[0] = u8' ';
    // Nothing is committed yet, so the other method writes the attribute from its beginning.
    if (CopyPlain<TTextKind::Name>(ALocalName.data(), NameLength, Out + 1) != NameLength)
        return WriteAttributeInSteps(ALocalName, AValue);
    Out += NameLength + 1;
    Out[0] = u8'=';
    Out[1] = u8'"';
    Out += 2;
    const size_t Plain = CopyPlain<TTextKind::AttributeText>(AValue.data(), ValueLength, Out);
    // The name and the plain part of the value are kept by moving the position. Only the rest,
    // from the first unit that needs an entity or encoding, takes the slower way: in "a&b" that is
    // "&b".
    if (Plain != ValueLength) {
        FBufPos = Integer(Out + Plain - FBuffer.data());
        return WriteAttributeRest(AValue.substr(Plain));
    }
    Out[ValueLength] = u8'"';
    FBufPos = Integer(Out + ValueLength + 1 - FBuffer.data());
    FlushIfFull();
}

void TZOLXMLRawWriter::WriteAttributeInSteps(UnicodeStringView ALocalName, UnicodeStringView AValue)
{
    // The steps below set the state directly and count on an open start tag and a name, so the
    // other cases go to the base method.
    if (FState != TState::StartTag || ALocalName.empty()) {
        TZOLXMLWriter::WriteAttributeString({}, ALocalName, AValue);
        return;
    }
    FState = TState::AttributeStarted;
    if (FNewLineOnAttributes) WriteIndent();
    PutChar(u' ');
    WriteName(ALocalName);
    PutMarkup(u"=\"");
    FState = TState::AttributeValue;
    if (!AValue.empty()) WriteText<TTextKind::AttributeText>(AValue.data(), AValue.data() + AValue.size());
    FState = TState::StartTag;
    PutChar(u'"');
}

void TZOLXMLRawWriter::WriteAttributeRest(UnicodeStringView ARest)
{
    // The fast path never left the StartTag state, so the attribute state is set for the time of
    // the slow write and taken back before the closing quote.
    FState = TState::AttributeValue;
    WriteText<TTextKind::AttributeText>(ARest.data(), ARest.data() + ARest.size());
    FState = TState::StartTag;
    PutChar(u'"');
}

void TZOLXMLRawWriter::WriteEndAttribute()
{
    Advance(TToken::EndAttribute);
    PutChar(u'"');
}

void TZOLXMLRawWriter::WriteCData(UnicodeStringView AText)
{
    // The arguments are checked before Advance, so empty text neither closes the start tag nor
    // changes the state.
    Require(!AText.empty());
    Advance(TToken::Content);
    PutMarkup(u"<![CDATA[");
    WriteText<TTextKind::CData>(AText.data(), AText.data() + AText.size());
    PutMarkup(u"]]>");
}

void TZOLXMLRawWriter::WriteComment(UnicodeStringView AText)
{
    Require(!AText.empty());
    Advance(TToken::Content);
    PutMarkup(u"<!--");
    WriteText<TTextKind::Comment>(AText.data(), AText.data() + AText.size());
    PutMarkup(u"-->");
}

void TZOLXMLRawWriter::WriteChars(const Char* AChars, Integer ACount)
{
    // Advance runs even for a count of 0, so an empty write completes the start tag, and the
    // element then ends with "</a>" instead of "/>".
    Advance(TToken::Content);
    if (ACount < 1) return;
    // Advance has just turned AttributeStarted into AttributeValue, so the state tells which
    // escaping rule applies.
    if (FState == TState::AttributeValue)
        WriteText<TTextKind::AttributeText>(AChars, AChars + ACount);
    else
        WriteText<TTextKind::ElementText>(AChars, AChars + ACount);
}

void TZOLXMLRawWriter::WriteCharEntity(Char ACh)
{
    Advance(TToken::Content);
    // Surrogates have no class bit, so with the check on a single half is refused here too.
    if (FCheckCharacters && !zoXMLCharIs(ACh, TZOLXMLCharClass::CharData)) RaiseInvalidCharacter(ACh);
    PutHexEntity(u"&#x", ACh, u";");
}

void TZOLXMLRawWriter::WriteEntityRef(UnicodeStringView AName)
{
    Require(!AName.empty());
    Advance(TToken::Content);
    PutChar(u'&');
    WriteName(AName);
    PutChar(u';');
}

void TZOLXMLRawWriter::WriteRaw(std::span<const Char> ABuffer, Integer AIndex, Integer ACount)
{
    // The sum is taken in 64 bits, since two valid Integers can add up to more than Integer holds.
    Require(!ABuffer.empty() && AIndex >= 0 && ACount >= 0 &&
            Int64(AIndex) + ACount <= Int64(ABuffer.size()));
    Advance(TToken::Content);
    WriteText<TTextKind::Raw>(ABuffer.data() + AIndex, ABuffer.data() + AIndex + ACount);
}

void TZOLXMLRawWriter::WriteRaw(UnicodeStringView AData)
{
    Require(!AData.empty());
    Advance(TToken::Content);
    // Raw text keeps '&' and '<' as they are, but the new-line handling and the character check
    // still apply to it.
    WriteText<TTextKind::Raw>(AData.data(), AData.data() + AData.size());
}

void TZOLXMLRawWriter::WriteSurrogateCharEntity(Char ALowChar, Char AHighChar)
{
    Advance(TToken::Content);
    // The low half is the first argument. 0xD83D with 0xDE00 gives 0x1F600.
    Cardinal CodePoint = CombineSurrogateChar(ALowChar, AHighChar);
    Char Digits[8];
    Integer Count = 0;
    // Digits come out lowest first, "006f1" for 0x1F600, so the loop below writes them backwards
    // as "1f600".
    do {
        Digits[Count++] = u"0123456789abcdef"[CodePoint & 0xF];
        CodePoint >>= 4;
    } while (CodePoint != 0);
    PutMarkup(u"&#x");
    while (Count > 0)
        Put(Digits[--Count]);
    PutChar(u';');
}

void TZOLXMLRawWriter::Close()
{
    // A second call does nothing, and after an error the buffered bytes are not sent.
    if (FState == TState::Closed || FState == TState::Error) return;
    try {
        FlushBuffer();
        FState = TState::Closed;
    } catch (...) {
        // The exception ends here because the destructor calls this method; the Error state is
        // what remains of it.
        FState = TState::Error;
    }
}

void TZOLXMLRawWriter::Flush()
{
    if (FState == TState::Closed || FState == TState::Error) return;
    FlushBuffer();
}

// Output

template <TZOLXMLRawWriter::TTextKind AKind>
void TZOLXMLRawWriter::WriteText(const Char* AChars, const Char* AEnd)
{
    constexpr Byte Plain = AKind == TTextKind::Comment || AKind == TTextKind::Raw
                               ? TZOLXMLCharClass::Text
                               : TZOLXMLCharClass::AttrValue;
    // The start of the text is kept for the CDATA rule, which looks back two characters and must
    // not read before it.
    const Char* const Start = AChars;
    const Char* P = AChars;
    while (P < AEnd) {
        // The ASCII run is copied as it is tested: most runs are a few characters long.
        const Char* RunEnd = P + std::min<ptrdiff_t>(AEnd - P, BufferSize - FBufPos);
        // The run is cut to the space left below BufferSize, so the copies need no test for each
        // byte.
        char8_t* Out = &FBuffer[size_t(FBufPos)];
        if constexpr (AKind == TTextKind::Comment) {
            while (P < RunEnd && *P < 0x80 && zoXMLCharIs(*P, Plain) && *P != u'-')
                *Out++ = char8_t(*P++);
        } else if constexpr (AKind == TTextKind::Raw) {
            while (P < RunEnd && *P < 0x80 && zoXMLCharIs(*P, Plain))
                *Out++ = char8_t(*P++);
        } else {
            const size_t Copied = CopyPlain<AKind>(P, size_t(RunEnd - P), Out);
            P += Copied;
            Out += Copied;
        }
        FBufPos = Integer(Out - FBuffer.data());
        // A full buffer interrupts the run and the loop resumes at the same P. In the other case
        // the run stopped at a unit that is not plain; WriteSpecial consumes at least one unit, so
        // the loop ends.
        if (FBufPos >= BufferSize) {
            FlushBuffer();
        } else if (P < AEnd) {
            P = WriteSpecial<AKind>(Start, P, AEnd);
            FlushIfFull();
        }
    }
}

template <TZOLXMLRawWriter::TTextKind AKind>
const Char* TZOLXMLRawWriter::WriteSpecial(const Char* AStart, const Char* AChars, const Char* AEnd)
{
    using K = TTextKind;
    const Char C = *AChars;
    const bool Replace = FNewLineHandling == TZOLXMLNewLineHandling::nlhReplace;
    const bool Copy = FNewLineHandling == TZOLXMLNewLineHandling::nlhNone;
    // An XML parser turns plain tabs and line breaks in an attribute value into spaces. Written as
    // references they survive, unless the settings ask for characters to be copied as they are.
    if (AKind == K::AttributeText && (C == TAB || C == LF || C == CR)) {
        if (Copy)
            Put(C);
        else
            PutMarkup(C == TAB ? u"&#x9;" : C == LF ? u"&#xA;" : u"&#xD;");
        return AChars + 1;
    }
    if (AKind != K::Name && (C == LF || C == CR)) {
        // Only CR needs a reference in element text: a parser reads CR and CR LF as LF, so a plain
        // CR would be lost while LF would not.
        if (AKind == K::ElementText && C == CR && FNewLineHandling == TZOLXMLNewLineHandling::nlhEntitize) {
            PutMarkup(u"&#xD;");
        } else if (Replace) {
            WriteNewLine();
            // CR LF is one line break, so both units are consumed; otherwise it would be replaced
            // by two.
            if (C == CR && AChars + 1 < AEnd && AChars[1] == LF) return AChars + 2;
        } else {
            Put(C);
        }
        return AChars + 1;
    }
    if constexpr (AKind == K::ElementText || AKind == K::AttributeText) {
        constexpr const TEscapes& Escapes =
            AKind == K::ElementText ? ElementTextEscapes : AttributeTextEscapes;
        // The size test has to come first, since C can be any code unit up to 0xFFFF.
        if (C < Escapes.size() && !Escapes[C].empty()) {
            PutMarkup(Escapes[C]);
            return AChars + 1;
        }
        // These are outside the AttrValue class only because other places have to treat them. In
        // attributes the quote and the tab have already been handled above.
        if (C == u'"' || C == u'\'' || C == TAB) {
            Put(C);
            return AChars + 1;
        }
        return WriteOther(AChars, AEnd, true);
    } else if constexpr (AKind == K::CData) {
        // "]]>" would end the section, so the section is closed after the "]]" and a new one
        // opened for the '>': "a]]>b" becomes "a]]]]><![CDATA[>b". The distance test keeps the
        // look back inside the text.
        if (C == u'>' && AChars - AStart >= 2 && AChars[-1] == u']' && AChars[-2] == u']')
            PutMarkup(u"]]><![CDATA[");
        if (C == u'>' || C == u'&' || C == u'<' || C == u'"' || C == u'\'' || C == TAB) {
            Put(C);
            return AChars + 1;
        }
    } else if constexpr (AKind == K::Comment) {
        if (C == u'-') {
            // XML forbids "--" in a comment and '-' before its end, so a space is put in: "a--b"
            // becomes "a- -b".
            PutMarkup(AChars + 1 == AEnd || AChars[1] == u'-' ? u"- " : u"-");
            return AChars + 1;
        }
        if (C == u'&' || C == u'<' || C == u']' || C == TAB) {
            Put(C);
            return AChars + 1;
        }
    } else if constexpr (AKind == K::Raw) {
        if (C == u'&' || C == u'<' || C == u']' || C == TAB) {
            Put(C);
            return AChars + 1;
        }
    }
    // Names, CDATA, comments and raw text arrive here without leave to use references, because a
    // character written there as "&#x...;" would not be escaped element or attribute text.
    return WriteOther(AChars, AEnd, false);
}

const Char* TZOLXMLRawWriter::WriteOther(const Char* AChars, const Char* AEnd, bool AAllowReferences)
{
    const Char C = *AChars;
    if (C >= 0xD800 && C <= 0xDFFF) {
        if (!IsHighSurrogate(C)) throw EZOLXMLArgumentException(Format(SInvalidHighSurrogate, {Hex4(C)}));
        // Both halves have to come in one call, as only the text up to AEnd is looked at.
        if (AChars + 1 == AEnd) throw EZOLXMLArgumentException(UnicodeString(SMissingLowSurrogate));
        if (!IsLowSurrogate(AChars[1])) throw EZOLXMLInvalidSurrogatePairException(C, AChars[1]);
        PutEncoded(CombineSurrogateChar(AChars[1], C));
        return AChars + 2;
    }
    // Surrogates were dealt with above, so this range is encoded directly. What goes on to the
    // tests below are control characters, U+FFFE and U+FFFF.
    if (C >= 0x80 && C <= 0xFFFD) {
        PutEncoded(C);
    } else if (FCheckCharacters) {
        RaiseInvalidCharacter(C);
    } else if (!AAllowReferences) {
        PutEncoded(C);
    } else if (FEscapeInvalidCharsAsNames) {
        // For the unit 1 this gives "_x0001_"; the other form is "&#x0001;".
        PutHexEntity(u"_x", C, u"_");
    } else {
        PutHexEntity(u"&#x", C, u";");
    }
    return AChars + 1;
}

// Writes up to four bytes without a test for room, so the position has to be below BufferSize and
// the slack has to hold three more. U+20AC gives E2 82 AC. Surrogates have to be combined before
// the call.
void TZOLXMLRawWriter::PutEncoded(char32_t C)
{
    char8_t* Out = &FBuffer[size_t(FBufPos)];
    if (C < 0x80) {
        Out[0] = char8_t(C);
        FBufPos += 1;
    } else if (C < 0x800) {
        Out[0] = char8_t(0xC0 | (C >> 6));
        Out[1] = char8_t(0x80 | (C & 0x3F));
        FBufPos += 2;
    } else if (C < 0x10000) {
        Out[0] = char8_t(0xE0 | (C >> 12));
        Out[1] = char8_t(0x80 | ((C >> 6) & 0x3F));
        Out[2] = char8_t(0x80 | (C & 0x3F));
        FBufPos += 3;
    } else {
        Out[0] = char8_t(0xF0 | (C >> 18));
        Out[1] = char8_t(0x80 | ((C >> 12) & 0x3F));
        Out[2] = char8_t(0x80 | ((C >> 6) & 0x3F));
        Out[3] = char8_t(0x80 | (C & 0x3F));
        FBufPos += 4;
    }
}

void TZOLXMLRawWriter::PutMarkupInPieces(UnicodeStringView AMarkup)
{
    while (!AMarkup.empty()) {
        // Each piece may fill the slack as well. The flush that follows brings the position back
        // below BufferSize, so the next count is at least 1. The markup has to be ASCII, since the
        // units are cut to bytes.
        const size_t Count = std::min(AMarkup.size(), size_t(BufferSize + Slack - FBufPos));
        std::transform(AMarkup.data(), AMarkup.data() + Count, &FBuffer[size_t(FBufPos)],
                       [](Char C) { return char8_t(C); });
        FBufPos += Integer(Count);
        AMarkup.remove_prefix(Count);
        FlushIfFull();
    }
}

void TZOLXMLRawWriter::PutHexEntity(UnicodeStringView APrefix, Char ACh, UnicodeStringView ASuffix)
{
    PutMarkup(APrefix);
    Char Digits[4];
    // Always four digits: TAB with the prefix "&#x" and the suffix ";" gives "&#x0009;".
    TZOLHexcode::WordToHex(ACh, Digits);
    for (Char C : Digits)
        Put(C);
    PutMarkup(ASuffix);
}

void TZOLXMLRawWriter::FlushBuffer()
{
    // Byte 0 is not pending output but the last byte already written, so a position of 1 means an
    // empty buffer.
    if (FBufPos <= 1) return;
    try {
        FStream->WriteBuffer(&FBuffer[1], Int64(FBufPos - 1));
    } catch (...) {
        // The stream may have taken part of the bytes, so the writer must not try again; the Error
        // state makes later calls of Flush() and Close() return at once.
        FState = TState::Error;
        throw;
    }
    // Keeps the last byte for LastChar(), which decides whether an end tag is indented even when a
    // flush came just before it.
    FBuffer[0] = FBuffer[size_t(FBufPos - 1)];
    FBufPos = 1;
}

// ---- TZOLXMLWellFormedWriter ----

TZOLXMLWellFormedWriter::TZOLXMLWellFormedWriter(TZOLXMLWriter* AInner, const TZOLXMLWriterSettings&)
    : FInner(AInner)
{
    Require(AInner != nullptr);
    // The slots are reused from one element to the next; FAttributeCount tells how many belong to
    // the current start tag.
    FAttributes.resize(8);
    FScopes.reserve(8);
    // The bottom scope belongs to no element. Its 1 is the index of the last built-in binding
    // below, and EndElement refuses to pop it.
    FScopes.push_back({{}, 1});
    FNamespaces.reserve(8);
    FNamespaces.push_back({UnicodeString(ZOLXMLReservedNsXmlNs), u"xmlns"});
    FNamespaces.push_back({UnicodeString(ZOLXMLReservedNsXml), u"xml"});
}

TZOLXMLWellFormedWriter::~TZOLXMLWellFormedWriter()
{
    if (GetWriteState() != TZOLXMLWriteState::wsClosed) Close();
}

// Any exception marks the writer as failed for good: GetWriteState() then reports wsError and
// Close() no longer reaches the inner writer. The exception still goes on to the caller.
template <class TWork> void TZOLXMLWellFormedWriter::Guarded(TWork&& AWork)
{
    try {
        AWork();
    } catch (...) {
        FError = true;
        throw;
    }
}

TZOLXMLWriteState TZOLXMLWellFormedWriter::GetWriteState()
{
    return FError ? TZOLXMLWriteState::wsError : FInner->GetWriteState();
}

const UnicodeString& TZOLXMLWellFormedWriter::LookupNamespace(const UnicodeString& APrefix) const
{
    // Searches from the newest binding down, so an inner declaration hides an outer one with the
    // same prefix. Entries above FNamespaceTop belong to ended elements and are ignored. The
    // returned reference points into the vector and holds only until a binding is added.
    for (Integer I = FNamespaceTop; I >= 0; --I)
        if (FNamespaces[size_t(I)].Prefix == APrefix) return FNamespaces[size_t(I)].NamespaceURI;
    throw EZOLXMLException(Format(SNamespaceNotFound, {APrefix}));
}

// Checks a start tag once all its attributes are known, because a prefix may be declared after its
// use, as in <a p:x="1" xmlns:p="u">. Other calls run it before they write something that closes
// the tag.
void TZOLXMLWellFormedWriter::CompletePendingStartTag()
{
    // Outside an open start tag there is nothing to check, so calls within content or an attribute
    // value return here.
    if (FInner->GetWriteState() != TZOLXMLWriteState::wsElement) return;
    static const UnicodeString NoNamespace;
    bool AnyPrefix = false;
    for (Integer I = 0; I < FAttributeCount; ++I) {
        TAttribute& Attribute = FAttributes[size_t(I)];
        // An attribute without a prefix is in no namespace, whatever the default namespace is. The
        // pointers set here are used only within this call.
        Attribute.NamespaceURI = &NoNamespace;
        if (Attribute.Prefix.empty()) continue;
        Attribute.NamespaceURI = &LookupNamespace(Attribute.Prefix);
        AnyPrefix = true;
    }
    // Equal prefixes with equal names were refused when the attribute started. What is left is p:x
    // beside q:x with both prefixes bound to one namespace.
    if (AnyPrefix)
        for (Integer I = 1; I < FAttributeCount; ++I) {
            const TAttribute& Later = FAttributes[size_t(I)];
            // A prefix is never bound to an empty namespace, so an attribute without one cannot
            // clash with one that has it.
            if (Later.Prefix.empty()) continue;
            for (Integer J = 0; J < I; ++J) {
                const TAttribute& Earlier = FAttributes[size_t(J)];
                if (Earlier.LocalName == Later.LocalName && *Earlier.NamespaceURI == *Later.NamespaceURI)
                    throw EZOLXMLException(
                        Format(SDuplicateAttribute, {QualifiedName(Later.Prefix, Later.LocalName)}));
            }
        }
    // Only the exception for an undeclared prefix matters; the namespace itself is not needed.
    if (!FScopes.back().Prefix.empty()) (void)LookupNamespace(FScopes.back().Prefix);
    FAttributeCount = 0;
}

void TZOLXMLWellFormedWriter::RefuseInDeclaration(UnicodeStringView AOperation) const
{
    throw EZOLXMLArgumentException(Format(SExpectedButSpecified, {u"Namespace", AOperation}));
}

void TZOLXMLWellFormedWriter::WriteStartDocument(TZOLXMLStandalone AStandalone)
{
    Guarded([&] { FInner->WriteStartDocument(AStandalone); });
}

void TZOLXMLWellFormedWriter::WriteEndDocument()
{
    Guarded([&] { FInner->WriteEndDocument(); });
}

void TZOLXMLWellFormedWriter::WriteStartElement(UnicodeStringView APrefix, UnicodeStringView ALocalName)
{
    Guarded([&] {
        // Has to run first: FAttributes and the last scope still describe the parent here.
        CompletePendingStartTag();
        if (ALocalName.empty()) throw EZOLXMLArgumentException(UnicodeString(SEmptyLocalName));
        CheckName(ALocalName);
        if (!APrefix.empty()) CheckName(APrefix);
        FInner->WriteStartElement(APrefix, ALocalName);
        // Saves the top before the element's own declarations, so its end can drop them all at
        // once.
        FScopes.push_back({UnicodeString(APrefix), FNamespaceTop});
        FAttributeCount = 0;
    });
}

void TZOLXMLWellFormedWriter::WriteEndElement()
{
    Guarded([&] { EndElement(false); });
}

void TZOLXMLWellFormedWriter::WriteFullEndElement()
{
    Guarded([&] { EndElement(true); });
}

void TZOLXMLWellFormedWriter::EndElement(bool AFull)
{
    // An element without content still has its start tag unchecked at this point.
    CompletePendingStartTag();
    if (FScopes.size() == 1) {
        if (AFull) throw EZOLXMLException(UnicodeString(SNoStartTag));
        throw EZOLXMLArgumentException(UnicodeString(SNoStartTag));
    }
    if (AFull)
        FInner->WriteFullEndElement();
    else
        FInner->WriteEndElement();
    // If the top was 1 and the element declared two prefixes, it is 3 now and goes back to 1. The
    // entries stay in the vector for reuse.
    FNamespaceTop = FScopes.back().NamespaceTop;
    FScopes.pop_back();
}

void TZOLXMLWellFormedWriter::WriteStartAttribute(UnicodeStringView APrefix, UnicodeStringView ALocalName)
{
    Guarded([&] {
        CheckName(ALocalName);
        FInNamespaceDecl = false;
        if (!APrefix.empty()) {
            CheckName(APrefix);
            // "xmlns:p" declares the prefix p, so the local name becomes the declared prefix; the
            // value is gathered by WriteChars until WriteEndAttribute.
            if (APrefix == u"xmlns") {
                if (ALocalName == u"xml" || ALocalName == u"xmlns")
                    throw EZOLXMLArgumentException(Format(SInvalidLocalName, {ALocalName}));
                FInNamespaceDecl = true;
                FDeclaredPrefix = ALocalName;
                FDeclaredValue.clear();
            }
        } else if (ALocalName == u"xmlns") {
            // A plain "xmlns" sets the default namespace, kept as a binding with an empty prefix.
            FInNamespaceDecl = true;
            FDeclaredPrefix.clear();
            FDeclaredValue.clear();
        }
        FInner->WriteStartAttribute(APrefix, ALocalName);
        // Finds only the same prefix with the same name. Different prefixes for one namespace have
        // to wait for CompletePendingStartTag, when their bindings are known.
        for (Integer I = 0; I < FAttributeCount; ++I) {
            const TAttribute& Attribute = FAttributes[size_t(I)];
            if (Attribute.LocalName == ALocalName && Attribute.Prefix == APrefix)
                throw EZOLXMLException(Format(SDuplicateAttribute, {QualifiedName(APrefix, ALocalName)}));
        }
        if (size_t(FAttributeCount) == FAttributes.size()) FAttributes.resize(FAttributes.size() * 2);
        FAttributes[size_t(FAttributeCount++)] = {UnicodeString(ALocalName), UnicodeString(APrefix)};
    });
}

// Refuses what the reader refuses: a prefix bound to no namespace, and the reserved namespace names bound
// to other prefixes ("xml" and "xmlns" cannot be declared at all).
void TZOLXMLWellFormedWriter::CheckNamespaceDeclaration() const
{
    // An empty value is allowed for the default namespace alone, where it removes the default.
    if (FDeclaredValue.empty() && !FDeclaredPrefix.empty())
        throw EZOLXMLArgumentException(UnicodeString(SPrefixForEmptyNamespace));
    if (FDeclaredValue == ZOLXMLReservedNsXml || FDeclaredValue == ZOLXMLReservedNsXmlNs)
        throw EZOLXMLArgumentException(Format(SReservedNamespace, {FDeclaredPrefix}));
}

void TZOLXMLWellFormedWriter::WriteEndAttribute()
{
    Guarded([&] {
        if (FInNamespaceDecl) {
            CheckNamespaceDeclaration();
            // The binding takes effect only now that its value is complete.
            ++FNamespaceTop;
            TNamespace Declaration{FDeclaredValue, FDeclaredPrefix};
            // Slots left over from ended elements are overwritten; the vector grows only when the
            // top passes its end.
            if (size_t(FNamespaceTop) == FNamespaces.size())
                FNamespaces.push_back(std::move(Declaration));
            else
                FNamespaces[size_t(FNamespaceTop)] = std::move(Declaration);
            FInNamespaceDecl = false;
        }
        FInner->WriteEndAttribute();
    });
}

void TZOLXMLWellFormedWriter::WriteCData(UnicodeStringView AText)
{
    Guarded([&] {
        CompletePendingStartTag();
        FInner->WriteCData(AText);
    });
}

void TZOLXMLWellFormedWriter::WriteComment(UnicodeStringView AText)
{
    Guarded([&] {
        CompletePendingStartTag();
        FInner->WriteComment(AText);
    });
}

void TZOLXMLWellFormedWriter::WriteChars(const Char* AChars, Integer ACount)
{
    Guarded([&] {
        // The value of a declaration is collected here while the same characters go to the output,
        // as the binding needs the text before escaping.
        if (FInNamespaceDecl && ACount >= 1) FDeclaredValue.append(AChars, size_t(ACount));
        FInner->WriteChars(AChars, ACount);
    });
}

void TZOLXMLWellFormedWriter::WriteCharEntity(Char ACh)
{
    Guarded([&] {
        // One half of a pair is no character; WriteSurrogateCharEntity takes both.
        if (ACh >= 0xD800 && ACh <= 0xDFFF)
            throw EZOLXMLArgumentException(UnicodeString(SMissingLowSurrogate));
        // An entity would reach the output but not FDeclaredValue, and the binding would differ
        // from the document, so declarations accept plain characters only.
        if (FInNamespaceDecl && FInner->GetWriteState() == TZOLXMLWriteState::wsAttribute)
            RefuseInDeclaration(u"CharEntity");
        CompletePendingStartTag();
        FInner->WriteCharEntity(ACh);
    });
}

void TZOLXMLWellFormedWriter::WriteEntityRef(UnicodeStringView AName)
{
    Guarded([&] {
        // Tested before CheckName, whose own answer to an empty name is an assertion.
        if (AName.empty()) throw EZOLXMLArgumentException(UnicodeString(SEmptyName));
        CheckName(AName);
        if (FInNamespaceDecl && FInner->GetWriteState() == TZOLXMLWriteState::wsAttribute)
            RefuseInDeclaration(u"EntityRef");
        CompletePendingStartTag();
        FInner->WriteEntityRef(AName);
    });
}

void TZOLXMLWellFormedWriter::WriteRaw(std::span<const Char> ABuffer, Integer AIndex, Integer ACount)
{
    Guarded([&] {
        if (ABuffer.empty()) throw EZOLXMLArgumentNullException(u"buffer");
        if (AIndex < 0) throw EZOLXMLArgumentOutOfRangeException(u"index");
        // Subtracting in 64 bits avoids an overflow: with 10 units and index 8, a count of 3 is
        // more than the 2 left and is refused.
        if (ACount < 0 || Int64(ACount) > Int64(ABuffer.size()) - AIndex)
            throw EZOLXMLArgumentOutOfRangeException(u"count");
        if (FInNamespaceDecl) RefuseInDeclaration(u"Raw");
        CompletePendingStartTag();
        FInner->WriteRaw(ABuffer, AIndex, ACount);
    });
}

void TZOLXMLWellFormedWriter::WriteRaw(UnicodeStringView AData)
{
    Guarded([&] {
        // Raw text would bypass the collected value just as an entity would.
        if (FInNamespaceDecl) RefuseInDeclaration(u"Raw");
        CompletePendingStartTag();
        FInner->WriteRaw(AData);
    });
}

void TZOLXMLWellFormedWriter::WriteSurrogateCharEntity(Char ALowChar, Char AHighChar)
{
    Guarded([&] {
        // The inner writer combines the halves without testing them, so the ranges have to be
        // checked here.
        if (!IsHighSurrogate(AHighChar) || !IsLowSurrogate(ALowChar))
            throw EZOLXMLInvalidSurrogatePairException(ALowChar, AHighChar);
        if (FInNamespaceDecl && FInner->GetWriteState() == TZOLXMLWriteState::wsAttribute)
            RefuseInDeclaration(u"CharEntity");
        FInner->WriteSurrogateCharEntity(ALowChar, AHighChar);
    });
}

void TZOLXMLWellFormedWriter::Close()
{
    const TZOLXMLWriteState State = GetWriteState();
    // A failed or closed writer is left alone, which makes repeated calls harmless and keeps a
    // document with an error from being completed.
    if (State == TZOLXMLWriteState::wsClosed || State == TZOLXMLWriteState::wsError) return;
    Guarded([&] { FInner->Close(); });
}

void TZOLXMLWellFormedWriter::Flush()
{
    // Unlike Close(), this lets a stream error through to the caller and marks the writer as
    // failed.
    Guarded([&] { FInner->Flush(); });
}
