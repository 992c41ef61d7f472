#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Conversions.h"
#include "RTL.Encoding.h"
#include "ZOL.Utils.Strings.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

RTL_REGISTER_CLASS(TZOLXMLReader);
RTL_REGISTER_CLASS(TZOLXMLTextReader);

namespace {

constexpr const char16_t* SRootData = u"Data at the root level is invalid.";
constexpr const char16_t* SInvalidRootDataName = u"InvalidRootData";
constexpr const char16_t* SUnexpectedEndTag = u"Unexpected end tag.";
constexpr const char16_t* SMultipleRoots = u"There are multiple root elements.";
constexpr const char16_t* SMissingRoot = u"Root element is missing.";
constexpr const char16_t* SBadDTDLocation = u"Unexpected DTD declaration.";
constexpr const char16_t* SUnexpectedEOF = u"Unexpected end of file has occurred.";
constexpr const char16_t* SUnexpectedEOFIn = u"Unexpected end of file while parsing %s has occurred.";
constexpr const char16_t* SUnexpectedEOFInElementContent =
    u"Unexpected end of file has occurred. The following elements are not closed: %s";
constexpr const char16_t* SUnclosedElementsName = u"UnclosedElements";
constexpr const char16_t* STagMismatch =
    u"The '%s' start tag on line '%s' position '%s' does not match the end tag of '%s'.";
constexpr const char16_t* SUnexpectedTokenEx = u"'%s' is an unexpected token. The expected token is '%s'.";
constexpr const char16_t* SUnexpectedToken2 =
    u"'%s' is an unexpected token. The expected token is '%s' or '%s'.";
constexpr const char16_t* SExpectingWhitespace = u"'%s' is an unexpected token. Expecting white space.";
constexpr const char16_t* SBadStartNameChar =
    u"Name cannot begin with the '%s' character, hexadecimal value %s.";
constexpr const char16_t* SBadNameChar =
    u"The '%s' character, hexadecimal value %s, cannot be included in a name.";
constexpr const char16_t* SInvalidCharacter = u"'%s', hexadecimal value %s, is an invalid character.";
constexpr const char16_t* SInvalidAttrChar =
    u"'%s', hexadecimal value %s, is an invalid attribute character.";
constexpr const char16_t* SUnclosedLiteral = u"There is an unclosed literal string.";
constexpr const char16_t* SCDataEndInText = u"']]&gt;' is not allowed in character data.";
constexpr const char16_t* SBadHexEntity = u"Invalid syntax for a hexadecimal numeric entity reference.";
constexpr const char16_t* SBadDecimalEntity = u"Invalid syntax for a decimal numeric entity reference.";
constexpr const char16_t* SCharEntityOverflow = u"Invalid value of a character entity reference.";
constexpr const char16_t* SXmlnsPrefix = u"Prefix 'xmlns' is reserved for use by XML.";
constexpr const char16_t* SNamespaceDeclXmlXmlns =
    u"Prefix '%s' cannot be mapped to namespace name reserved for 'xml' or 'xmlns'.";
constexpr const char16_t* SBadNamespaceDecl = u"Invalid namespace declaration.";
constexpr const char16_t* SInvalidXmlSpace = u"'%s' is an invalid xml:space value.";
// What a character reference cut off by the end of the input was.
constexpr const char16_t* SCharacterReference = u"character reference";

// Whitespace runs longer than this are reported as text.
constexpr Integer MinWhitespaceLookahead = 4096;

inline bool Is(Char C, Byte AClass)
{
    return (ZOLXMLCharClasses[C] & AClass) != 0;
}

Integer HexDigit(Char C)
{
    if (C >= u'0' && C <= u'9') return C - u'0';
    if (C >= u'a' && C <= u'f') return C - u'a' + 10;
    if (C >= u'A' && C <= u'F') return C - u'A' + 10;
    return -1;
}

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
        const __m128i Outside = _mm_or_si128(_mm_subs_epu16(V, Top), _mm_subs_epu16(Space, V));
        const __m128i Special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(V, Amp), _mm_cmpeq_epi16(V, Lt)),
                                             _mm_cmpeq_epi16(V, Bracket));
        const __m128i Bad = _mm_or_si128(
            _mm_andnot_si128(_mm_cmpeq_epi16(Outside, _mm_setzero_si128()), _mm_set1_epi16(-1)), Special);
        if (_mm_movemask_epi8(Bad) != 0) break;
        Or = _mm_or_si128(Or, V);
        P += 8;
    }
    Or = _mm_or_si128(Or, _mm_srli_si128(Or, 8));
    Or = _mm_or_si128(Or, _mm_srli_si128(Or, 4));
    Or = _mm_or_si128(Or, _mm_srli_si128(Or, 2));
    AOrChars |= Cardinal(_mm_cvtsi128_si32(Or) & 0xFFFF);
#endif
    Char C;
    while (Is(C = *P, TZOLXMLCharClass::Text)) {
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

// ---- TZOLXMLNodeData ----

void TZOLXMLNodeData::Clear(TZOLXMLNodeType ANodeType, TZOLXMLAtom AEmpty, UnicodeString AValue)
{
    NodeType = ANodeType;
    SetName(AEmpty, AEmpty, AEmpty);
    NamespaceURI = AEmpty;
    FIsEmptyElement = false;
    XmlContextPushed = false;
    SetValue(std::move(AValue));
}

void TZOLXMLNodeData::SetValueSlice(TZOLXMLNodeType ANodeType, TZOLXMLAtom AEmpty, const Char* ABuffer,
                                    Integer AStart, Integer ALength)
{
    NodeType = ANodeType;
    SetName(AEmpty, AEmpty, AEmpty);
    NamespaceURI = AEmpty;
    FIsEmptyElement = false;
    XmlContextPushed = false;
    SetValue(ABuffer, AStart, ALength);
}

void TZOLXMLNodeData::SetValue(UnicodeString AText)
{
    // Clearing keeps the string's memory for the node's next value.
    if (AText.empty())
        FValue.clear();
    else
        FValue = std::move(AText);
    FValueChars = nullptr;
    FValueLength = 0;
}

void TZOLXMLNodeData::SetValue(const Char* ABuffer, Integer AStart, Integer ALength)
{
    FValueChars = ABuffer + AStart;
    FValueLength = ALength;
}

void TZOLXMLNodeData::SetName(TZOLXMLAtom ALocalName, TZOLXMLAtom APrefix, TZOLXMLAtom AQualifiedName)
{
    LocalName = ALocalName;
    Prefix = APrefix;
    FQualifiedName = AQualifiedName;
}

void TZOLXMLNodeData::SetLineInfo(Integer ALineNumber, Integer ALinePosition)
{
    LineNumber = ALineNumber;
    LinePosition = ALinePosition;
}

void TZOLXMLNodeData::SetValueLineInfo(Integer ALineNumber, Integer ALinePosition)
{
    ValueLineNumber = ALineNumber;
    ValueLinePosition = ALinePosition;
}

const UnicodeString& TZOLXMLNodeData::GetValue()
{
    DetachValue();
    return FValue;
}

void TZOLXMLNodeData::DetachValue()
{
    if (!FValueChars) return;
    FValue.assign(FValueChars, size_t(FValueLength));
    FValueChars = nullptr;
    FValueLength = 0;
}

void TZOLXMLNodeData::CopyValueTo(Integer AOffset, TZOLStringBuilder& ABuilder) const
{
    if (FValueChars)
        ABuilder.Append(FValueChars + AOffset, FValueLength - AOffset);
    else
        ABuilder.Append(FValue, AOffset, -1);
}

Integer TZOLXMLNodeData::ValueLength() const
{
    return FValueChars ? FValueLength : Integer(FValue.size());
}

TZOLXMLAtom TZOLXMLNodeData::GetQualifiedName(TZOLXMLNameTable& ANameTable)
{
    if (!FQualifiedName)
        FQualifiedName = Prefix->empty() ? LocalName : ANameTable.Add(*Prefix + u':' + *LocalName);
    return FQualifiedName;
}

// ---- TZOLXMLReader ----

void TZOLXMLReader::Skip()
{
    if (FReadState != TZOLXMLReadState::Interactive) return;
    MoveToElement();
    if (CurrentNode().NodeType == TZOLXMLNodeType::Element && !CurrentNode().IsEmptyElement()) {
        const Integer Depth = CurrentNode().Depth;
        while (Read() && CurrentNode().Depth > Depth) {
        }
        if (CurrentNode().NodeType == TZOLXMLNodeType::EndElement) Read();
    } else {
        Read();
    }
}

// ---- TZOLXMLTextReader: creation ----

TZOLXMLTextReader::TZOLXMLTextReader(const TZOLXMLReaderSettings& ASettings, TStream* AInput)
    : FSettings(ASettings)
{
    if (!AInput) throw EZOLXMLArgumentNullException(UnicodeString(u"input"));
    if (!FSettings.NameTable) {
        FOwnedNameTable.reset(TZOLXMLNameTable::Create());
        FSettings.NameTable = FOwnedNameTable.get();
    }
    FNameTable = FSettings.NameTable;
    FEmptyAtom = FNameTable->Add(UnicodeStringView());
    FXmlAtom = FNameTable->Add(u"xml");
    FXmlNsAtom = FNameTable->Add(u"xmlns");
    FXmlURI = FNameTable->Add(ZOLXMLReservedNsXml);
    FXmlNsURI = FNameTable->Add(ZOLXMLReservedNsXmlNs);
    FNamespaceManager.reset(TZOLXMLNamespaceManager::Create(FNameTable));

    FNodes.resize(8);
    FCurrentNode = &AddNode(0, 0);
    FCurrentNode->Clear(TZOLXMLNodeType::None, FEmptyAtom);
    FStringBuilder.reset(TZOLStringBuilder::Create(16));
    FXmlContext = NewXmlContext();
    *FXmlContext = TXmlContext{0, {}, FEmptyAtom, nullptr};

    FLineNo = 1 + FSettings.LineNumberOffset;
    FLineStartPos = -1 - FSettings.LinePositionOffset;
    FFragmentType = FSettings.Conformance == 0 ? 0 : FSettings.Conformance == 1 ? 1 : 9;
    InitStreamInput(AInput, FSettings.Encoding);
}

TZOLXMLTextReader::~TZOLXMLTextReader() = default;

// ---- Errors ----

void TZOLXMLTextReader::Throw(Integer APos, UnicodeStringView AFormat, TVarRecs AArgs)
{
    ThrowAt(FLineNo, LinePos(APos), AFormat, AArgs);
}

void TZOLXMLTextReader::ThrowAt(Integer ALine, Integer ALinePos, UnicodeStringView AFormat, TVarRecs AArgs)
{
    FParseState = TParseState::Error;
    FReadState = TZOLXMLReadState::Error;
    FCurrentNode->SetLineInfo(ALine, ALinePos);
    throw EZOLXMLException(AFormat, AArgs, ALine, ALinePos);
}

void TZOLXMLTextReader::ThrowWithoutLineInfo(UnicodeStringView AFormat, TVarRecs AArgs)
{
    FParseState = TParseState::Error;
    FReadState = TZOLXMLReadState::Error;
    throw EZOLXMLException(AFormat, AArgs, 0, 0);
}

void TZOLXMLTextReader::ThrowCharError(Integer APos, UnicodeStringView AFormat)
{
    const auto Args = BuildCharExceptionArgs(FBuf, FCharsLength, FCharsUsed, APos);
    Throw(APos, AFormat, {Args[0], Args[1]});
}

void TZOLXMLTextReader::ThrowInvalidChar(Integer APos)
{
    ThrowCharError(APos, SInvalidCharacter);
}

void TZOLXMLTextReader::ThrowBadNameChar(Integer APos)
{
    ThrowCharError(APos, SBadNameChar);
}

void TZOLXMLTextReader::ThrowUnexpectedEOF(UnicodeStringView AWhat)
{
    if (AWhat.empty()) Throw(FCharsUsed, SUnexpectedEOF);
    Throw(FCharsUsed, SUnexpectedEOFIn, {AWhat});
}

void TZOLXMLTextReader::ThrowBadDTDLocation(Integer APos)
{
    Throw(APos, SBadDTDLocation);
}

void TZOLXMLTextReader::ThrowUnclosedLiteral(Integer APos)
{
    Throw(APos, SUnclosedLiteral);
}

UnicodeString TZOLXMLTextReader::UnexpectedTokenAt(Integer& APos)
{
    if (APos == FCharsUsed && ReadDataAt(APos) == 0) return {};
    Integer End = APos;
    while (End < FCharsUsed && (Is(FBuf[End], TZOLXMLCharClass::NameChar) || FBuf[End] == u':'))
        ++End;
    if (End == APos) End = APos + (IsHighSurrogate(FBuf[APos]) && IsLowSurrogate(FBuf[APos + 1]) ? 2 : 1);
    return UnicodeString(FBuf + APos, size_t(End - APos));
}

void TZOLXMLTextReader::ThrowUnexpectedToken(Integer APos, UnicodeStringView AExpected)
{
    const UnicodeString Token = UnexpectedTokenAt(APos);
    if (Token.empty()) Throw(APos, SUnexpectedEOF);
    Throw(APos, SUnexpectedTokenEx, {Token, AExpected});
}

void TZOLXMLTextReader::ThrowUnexpectedToken(Integer APos, UnicodeStringView AExpected1,
                                             UnicodeStringView AExpected2)
{
    const UnicodeString Token = UnexpectedTokenAt(APos);
    if (Token.empty()) Throw(APos, SUnexpectedEOF);
    Throw(APos, SUnexpectedToken2, {Token, AExpected1, AExpected2});
}

void TZOLXMLTextReader::ThrowExpectingWhitespace(Integer APos)
{
    const UnicodeString Token = UnexpectedTokenAt(APos);
    if (Token.empty()) Throw(APos, SUnexpectedEOF);
    Throw(APos, SExpectingWhitespace, {Token});
}

void TZOLXMLTextReader::ThrowUnclosedElements(bool AInStartTag)
{
    if (FIndex == 0 && !AInStartTag) Throw(FCharsUsed, SUnexpectedEOF);
    UnicodeString Names;
    for (Integer I = AInStartTag ? FIndex : FIndex - 1; I >= 0; --I) {
        TZOLXMLNodeData& Node = *FNodes[size_t(I)];
        if (Node.NodeType != TZOLXMLNodeType::Element) continue;
        Names += *Node.GetQualifiedName(*FNameTable);
        Names += I > 0 ? u", " : u".";
    }
    Throw(FCharsUsed, SUnexpectedEOFInElementContent, {Names});
}

// ---- The Read state machine ----

bool TZOLXMLTextReader::Read()
{
    for (;;) {
        switch (FParseState) {
        case TParseState::Start:
            FReadState = TZOLXMLReadState::Interactive;
            FParseState = FNextParseState;
            if (ParseXmlDeclaration()) return true;
            continue;
        case TParseState::DocumentContent:
            return ParseDocumentContent();
        case TParseState::ElementContent:
            return ParseElementContent();
        case TParseState::Descend:
            ResetAttributes();
            ++FIndex;
            FCurrentNode = &AddNode(FIndex, FIndex);
            FParseState = TParseState::ElementContent;
            continue;
        case TParseState::PopElement:
            PopElementScope();
            FParseState = FNextParseState;
            continue;
        case TParseState::PopEmptyElement:
            FCurrentNode = FNodes[size_t(FIndex)].get();
            FCurrentNode->SetEmptyElement(false);
            ResetAttributes();
            PopElementScope();
            FParseState = FNextParseState;
            continue;
        case TParseState::AfterDeclaration:
            ResetAttributes();
            FCurrentNode = FNodes[size_t(FIndex)].get();
            FParseState = FIndex == 0 ? TParseState::DocumentContent : TParseState::ElementContent;
            continue;
        case TParseState::PartialText:
            SkipPartialText();
            continue;
        case TParseState::Error:
        case TParseState::EndOfFile:
            return false;
        }
    }
}

void TZOLXMLTextReader::PopElementScope()
{
    FNamespaceManager->PopScope();
    TZOLXMLNodeData& Element = *FNodes[size_t(FIndex)];
    if (Element.XmlContextPushed) {
        PopXmlContext();
        Element.XmlContextPushed = false;
    }
}

bool TZOLXMLTextReader::HaveChars(Integer& APos, Integer ACount)
{
    while (FCharsUsed - APos < ACount)
        if (ReadDataAt(APos) == 0) return false;
    return true;
}

bool TZOLXMLTextReader::StrEqualAt(Integer APos, UnicodeStringView S) const
{
    return FCharsUsed - APos >= Integer(S.size()) &&
           std::memcmp(FBuf + APos, S.data(), S.size() * sizeof(Char)) == 0;
}

void TZOLXMLTextReader::NewLine(Integer ALinefeedPos)
{
    ++FLineNo;
    FLineStartPos = ALinefeedPos;
}

Integer TZOLXMLTextReader::EatWhitespace(Integer APos, bool* AFound)
{
    bool Found = false;
    for (;;) {
        const Char C = FBuf[APos];
        if (C == u' ' || C == u'\t') {
            ++APos;
        } else if (C == u'\n') {
            NewLine(APos++);
        } else if (C == u'\r' && (APos + 1 < FCharsUsed || FIsEof)) {
            if (FBuf[APos + 1] == u'\n') ++APos;
            NewLine(APos++);
        } else if (C == u'\r' || APos == FCharsUsed) {
            FCharPos = APos;
            const Integer Read = ReadData();
            APos = FCharPos;
            if (Read == 0 && APos == FCharsUsed) break;
            continue;
        } else {
            break;
        }
        Found = true;
    }
    if (AFound) *AFound = Found;
    return APos;
}

// ---- Document level ----

bool TZOLXMLTextReader::ParseDocumentContent()
{
    for (;;) {
        Integer Pos = FCharPos;
        const Char C = FBuf[Pos];
        if (C == u'<') {
            FCharPos = Pos;
            if (!HaveChars(Pos, 4)) Throw(Pos, SRootData);
            switch (FBuf[Pos + 1]) {
            case u'?':
                FCharPos = Pos + 2;
                if (ParsePI()) return true;
                continue;
            case u'!':
                if (FBuf[Pos + 2] == u'-') {
                    if (FBuf[Pos + 3] != u'-') ThrowUnexpectedToken(Pos + 3, u"-");
                    FCharPos = Pos + 4;
                    if (ParseComment()) return true;
                    continue;
                }
                if (FBuf[Pos + 2] == u'[') {
                    if (FFragmentType == 9) Throw(Pos, SInvalidRootDataName);
                    Pos += 3;
                    if (!HaveChars(Pos, 6) || !StrEqualAt(Pos, u"CDATA["))
                        ThrowUnexpectedToken(Pos, u"CDATA[");
                    FCharPos = Pos + 6;
                    ParseCData();
                    if (FFragmentType == 0) FFragmentType = 1;
                    return true;
                }
                SkipDocType();
                continue;
            case u'/':
                Throw(Pos + 2, SUnexpectedEndTag);
            default:
                if (FRootElementParsed) {
                    if (FFragmentType == 9) Throw(Pos + 1, SMultipleRoots);
                    if (FFragmentType == 0) FFragmentType = 1;
                }
                FCharPos = Pos + 1;
                FRootElementParsed = true;
                ParseElement();
                return true;
            }
        }
        if (C == u'&') Throw(Pos, SRootData);
        if (Pos == FCharsUsed) {
            if (ReadData() == 0) return ParseDocumentEnd();
            continue;
        }
        if (FFragmentType == 9) {
            if (ParseRootLevelWhitespace()) return true;
            continue;
        }
        if (ParseText()) {
            if (FFragmentType == 0 && FCurrentNode->NodeType == TZOLXMLNodeType::Text) FFragmentType = 1;
            return true;
        }
    }
}

bool TZOLXMLTextReader::ParseDocumentEnd()
{
    if (!FRootElementParsed && FFragmentType == 9) ThrowWithoutLineInfo(SMissingRoot);
    if (FFragmentType == 0) FFragmentType = FRootElementParsed ? 9 : 1;
    FCurrentNode = FNodes[size_t(FIndex)].get();
    FCurrentNode->Clear(TZOLXMLNodeType::None, FEmptyAtom);
    FCurrentNode->SetLineInfo(FLineNo, LinePos(FCharPos));
    FParseState = TParseState::EndOfFile;
    FReadState = TZOLXMLReadState::EndOfFile;
    return false;
}

bool TZOLXMLTextReader::ParseRootLevelWhitespace()
{
    const TZOLXMLNodeType Kind = WhitespaceNodeType();
    const Integer Line = FLineNo;
    const Integer Position = LinePos(FCharPos);
    Integer Pos = FCharPos;
    Integer Start = Pos;
    Integer Write = Pos;
    bool Gathered = false;
    if (Kind != TZOLXMLNodeType::None) FStringBuilder->SetLength(0);
    for (;;) {
        const Char C = FBuf[Pos];
        if (C == u' ' || C == u'\t') {
            FBuf[Write++] = C;
            ++Pos;
        } else if (C == u'\n') {
            NewLine(Pos);
            FBuf[Write++] = C;
            ++Pos;
        } else if (C == u'\r' && (Pos + 1 < FCharsUsed || FIsEof)) {
            if (FBuf[Pos + 1] == u'\n') ++Pos;
            NewLine(Pos++);
            FBuf[Write++] = u'\n';
        } else if (C == u'\r' || Pos == FCharsUsed) {
            if (Kind != TZOLXMLNodeType::None && Write > Start) {
                FStringBuilder->Append(FBuf + Start, Write - Start);
                Gathered = true;
            }
            FCharPos = Pos;
            if (ReadData() == 0 && FCharPos == FCharsUsed) {
                Pos = Start = Write = FCharPos;
                break;
            }
            Pos = Start = Write = FCharPos;
        } else {
            break;
        }
    }
    FCharPos = Pos;
    if (Pos < FCharsUsed && FBuf[Pos] != u'<') {
        if (Is(FBuf[Pos], TZOLXMLCharClass::CharData)) Throw(Pos, SRootData);
        ThrowInvalidChar(Pos);
    }
    if (Kind == TZOLXMLNodeType::None || (!Gathered && Write == Start)) return false;

    TZOLXMLNodeData& Node = *FNodes[size_t(FIndex)];
    if (Gathered) {
        FStringBuilder->Append(FBuf + Start, Write - Start);
        Node.Clear(Kind, FEmptyAtom, FStringBuilder->ToString());
        FStringBuilder->SetLength(0);
    } else {
        Node.SetValueSlice(Kind, FEmptyAtom, FBuf, Start, Write - Start);
    }
    Node.Depth = FIndex;
    Node.SetLineInfo(Line, Position);
    FCurrentNode = &Node;
    return true;
}

// ---- Element content ----

bool TZOLXMLTextReader::ParseElementContent()
{
    for (;;) {
        Integer Pos = FCharPos;
        switch (FBuf[Pos]) {
        case u'<':
            switch (FBuf[Pos + 1]) {
            case u'?':
                FCharPos = Pos + 2;
                if (ParsePI()) return true;
                continue;
            case u'!':
                if (!HaveChars(Pos, 4)) ThrowUnclosedElements();
                if (FBuf[Pos + 2] == u'-') {
                    if (FBuf[Pos + 3] != u'-') ThrowUnexpectedToken(Pos + 3, u"-");
                    FCharPos = Pos + 4;
                    if (ParseComment()) return true;
                    continue;
                }
                if (FBuf[Pos + 2] == u'[') {
                    Pos += 3;
                    if (!HaveChars(Pos, 6) || !StrEqualAt(Pos, u"CDATA["))
                        ThrowUnexpectedToken(Pos, u"CDATA[");
                    FCharPos = Pos + 6;
                    ParseCData();
                    return true;
                }
                Pos += 2;
                if (UnexpectedTokenAt(Pos) == u"DOCTYPE") ThrowBadDTDLocation(Pos);
                ThrowUnexpectedToken(Pos, u"<!--", u"<[CDATA[");
            case u'/':
                FCharPos = Pos + 2;
                ParseEndElement();
                return true;
            default:
                if (Pos + 1 == FCharsUsed) {
                    if (ReadData() == 0) ThrowUnclosedElements();
                    continue;
                }
                FCharPos = Pos + 1;
                ParseElement();
                return true;
            }
        default:
            if (Pos == FCharsUsed) {
                if (ReadData() != 0) continue;
                if (FIndex == 0 && FFragmentType != 9) return ParseDocumentEnd();
                ThrowUnclosedElements();
            }
            if (ParseText()) return true;
        }
    }
}

// ---- Names ----

bool TZOLXMLTextReader::ReadDataInName(Integer& AStart, Integer& APos, Integer& AColonPos)
{
    const Integer StartOffset = AStart - FCharPos;
    const Integer PosOffset = APos - FCharPos;
    const Integer ColonOffset = AColonPos - FCharPos;
    const bool More = ReadData() != 0;
    AStart = FCharPos + StartOffset;
    APos = FCharPos + PosOffset;
    if (AColonPos >= 0) AColonPos = FCharPos + ColonOffset;
    return More;
}

Integer TZOLXMLTextReader::ParseQName(Integer& AStart, Integer& AColonPos)
{
    const bool Namespaces = FSettings.SupportNamespaces;
    AColonPos = -1;
    Integer Pos = AStart;
    bool AtStart = true;
    for (;;) {
        if (AtStart) {
            const Char C = FBuf[Pos];
            if (Is(C, TZOLXMLCharClass::NameStart) || (C == u':' && !Namespaces)) {
                ++Pos;
                AtStart = false;
            } else if (Pos == FCharsUsed) {
                if (!ReadDataInName(AStart, Pos, AColonPos)) ThrowUnexpectedEOF(u"Name");
                continue;
            } else {
                ThrowCharError(Pos, SBadStartNameChar);
            }
        }
        Char C;
        if (Namespaces) {
            while (Is(C = FBuf[Pos], TZOLXMLCharClass::NameChar))
                ++Pos;
        } else {
            while (Is(C = FBuf[Pos], TZOLXMLCharClass::NameChar) || C == u':')
                ++Pos;
        }
        if (C == u':' && Namespaces) {
            if (AColonPos >= 0) ThrowBadNameChar(Pos);
            AColonPos = Pos++;
            AtStart = true;
            continue;
        }
        if (Pos < FCharsUsed) return Pos;
        if (!ReadDataInName(AStart, Pos, AColonPos)) ThrowUnexpectedEOF(u"Name");
    }
}

TZOLXMLAtom TZOLXMLTextReader::AtomizePrefix(Integer AStart, Integer ALength)
{
    if (FLastPrefix && FLastPrefix->size() == size_t(ALength) &&
        std::memcmp(FLastPrefix->data(), FBuf + AStart, size_t(ALength) * sizeof(Char)) == 0)
        return FLastPrefix;
    return FLastPrefix = FNameTable->Add(FBuf, AStart, ALength);
}

void TZOLXMLTextReader::SetNodeName(TZOLXMLNodeData& ANode, Integer AStart, Integer AColonPos, Integer AEnd)
{
    if (AColonPos < 0) {
        TZOLXMLAtom Local = FNameTable->Add(FBuf, AStart, AEnd - AStart);
        ANode.SetName(Local, FEmptyAtom, Local);
    } else {
        TZOLXMLAtom Prefix = AtomizePrefix(AStart, AColonPos - AStart);
        ANode.SetName(FNameTable->Add(FBuf, AColonPos + 1, AEnd - AColonPos - 1), Prefix, nullptr);
    }
}

TZOLXMLNodeData& TZOLXMLTextReader::AddNode(Integer AIndex, Integer ADepth)
{
    if (size_t(AIndex) >= FNodes.size() - 1) FNodes.resize(FNodes.size() * 2);
    std::unique_ptr<TZOLXMLNodeData>& Slot = FNodes[size_t(AIndex)];
    if (!Slot) Slot = std::make_unique<TZOLXMLNodeData>();
    Slot->Depth = ADepth;
    return *Slot;
}

void TZOLXMLTextReader::ResetAttributes()
{
    FAttrCount = 0;
    FCurrentAttrIndex = -1;
    FAttrNeedNamespaceLookup = false;
}

// ---- Start tags ----

void TZOLXMLTextReader::ParseElement()
{
    TZOLXMLNodeData& Node = *FNodes[size_t(FIndex)];
    FCurrentNode = &Node;
    Integer Start = FCharPos;
    Node.SetLineInfo(FLineNo, LinePos(Start));
    Integer Colon = -1;
    Integer Pos = ParseQName(Start, Colon);

    FNamespaceManager->PushScope();
    Node.Clear(TZOLXMLNodeType::Element, FEmptyAtom);
    Node.Depth = FIndex;
    SetNodeName(Node, Start, Colon, Pos);

    const Char C = FBuf[Pos];
    if (Is(C, TZOLXMLCharClass::Whitespace)) {
        FCharPos = Pos;
        ParseAttributes();
    } else if (C == u'>') {
        FCharPos = Pos + 1;
        FParseState = TParseState::Descend;
    } else if (C == u'/') {
        FCharPos = Pos;
        ParseEmptyElementEnd(Pos);
    } else {
        ThrowBadNameChar(Pos);
    }
    FinishStartTag();
}

void TZOLXMLTextReader::ParseEmptyElementEnd(Integer APos)
{
    if (APos + 1 == FCharsUsed && ReadDataAt(APos) == 0) ThrowUnexpectedEOF(u">");
    if (FBuf[APos + 1] != u'>') ThrowUnexpectedToken(APos + 1, u">");
    FNodes[size_t(FIndex)]->SetEmptyElement(true);
    FCharPos = APos + 2;
    FNextParseState = FParseState;
    FParseState = TParseState::PopEmptyElement;
}

void TZOLXMLTextReader::ParseAttributes()
{
    const bool Namespaces = FSettings.SupportNamespaces;
    Integer Pos = FCharPos;
    for (;;) {
        bool Spaced = false;
        Pos = EatWhitespace(Pos, &Spaced);
        const Char C = FBuf[Pos];
        if (!Is(C, TZOLXMLCharClass::NameStart) && (C != u':' || Namespaces)) {
            if (C == u'>') {
                FCharPos = Pos + 1;
                FParseState = TParseState::Descend;
                return;
            }
            if (C == u'/') {
                ParseEmptyElementEnd(Pos);
                return;
            }
            if (Pos == FCharsUsed) ThrowUnclosedElements(true);
            ThrowCharError(Pos, SBadStartNameChar);
        }
        if (!Spaced) ThrowExpectingWhitespace(Pos);

        FCharPos = Pos;
        const Integer Line = FLineNo;
        const Integer Position = LinePos(Pos);
        Integer Start = Pos;
        Integer Colon = -1;
        Pos = ParseQName(Start, Colon);
        TZOLXMLNodeData& Attr = AddNode(FIndex + 1 + FAttrCount, FIndex + 1);
        ++FAttrCount;
        Attr.Clear(TZOLXMLNodeType::Attribute, FEmptyAtom);
        SetNodeName(Attr, Start, Colon, Pos);
        Attr.SetLineInfo(Line, Position);
        if (Colon >= 0) FAttrNeedNamespaceLookup = true;

        Pos = EatWhitespace(Pos);
        if (FBuf[Pos] != u'=') ThrowUnexpectedToken(Pos, u"=");
        Pos = EatWhitespace(Pos + 1);
        const Char Quote = FBuf[Pos];
        if (Quote != u'"' && Quote != u'\'') ThrowUnexpectedToken(Pos, u"\"", u"'");
        ++Pos;
        Attr.QuoteChar = Quote;
        Attr.SetValueLineInfo(FLineNo, LinePos(Pos));

        const Integer ValueStart = Pos;
        while (Is(FBuf[Pos], TZOLXMLCharClass::AttrValue))
            ++Pos;
        if (FBuf[Pos] == Quote) {
            Attr.SetValue(FBuf, ValueStart, Pos - ValueStart);
            ++Pos;
        } else {
            Pos = ParseAttributeValueSlow(ValueStart, Pos, Attr);
        }
        FCharPos = Pos;

        if (!Namespaces) continue;
        if (Attr.Prefix == FEmptyAtom) {
            if (Attr.LocalName == FXmlNsAtom) OnDefaultNamespaceDecl(Attr);
        } else if (Attr.Prefix == FXmlNsAtom) {
            OnNamespaceDecl(Attr);
        } else if (Attr.Prefix == FXmlAtom) {
            OnXmlAttribute(Attr);
        }
    }
}

Integer TZOLXMLTextReader::ParseAttributeValueSlow(Integer AStart, Integer APos, TZOLXMLNodeData& AAttr)
{
    TZOLStringBuilder& Builder = *FStringBuilder;
    Builder.SetLength(0);
    Builder.Append(FBuf + AStart, APos - AStart);
    const Char Quote = AAttr.QuoteChar;
    Integer Pos = APos;
    for (;;) {
        const Integer Run = Pos;
        while (Is(FBuf[Pos], TZOLXMLCharClass::AttrValue))
            ++Pos;
        if (Pos > Run) Builder.Append(FBuf + Run, Pos - Run);
        const Char C = FBuf[Pos];
        if (C == Quote) break;
        switch (C) {
        case u'\t':
            Builder.Append(u' ');
            ++Pos;
            continue;
        case u'\n':
            Builder.Append(u' ');
            NewLine(Pos++);
            continue;
        case u'\r':
            if (Pos + 1 == FCharsUsed && !FIsEof) break;
            if (FBuf[Pos + 1] == u'\n') ++Pos;
            Builder.Append(u' ');
            NewLine(Pos++);
            continue;
        case u'"':
        case u'\'':
        case u'>':
            Builder.Append(C);
            ++Pos;
            continue;
        case u'<':
            ThrowCharError(Pos, SInvalidAttrChar);
        case u'&': {
            Integer End = 0;
            Char Chars[2];
            Integer Count = 0;
            const TRefKind Kind = ParseReference(Pos, End, Chars, Count);
            if (Kind == TRefKind::NeedMoreData) break;
            if (Kind == TRefKind::Expanded) {
                Builder.Append(Chars, Count);
                Pos = End;
            } else {
                Builder.Append(u'&');
                ++Pos;
            }
            continue;
        }
        default:
            if (Pos == FCharsUsed) break;
            if (IsHighSurrogate(C)) {
                if (Pos + 1 == FCharsUsed) {
                    if (!FIsEof) break;
                    ThrowUnexpectedEOF(u"");
                }
                if (IsLowSurrogate(FBuf[Pos + 1])) {
                    Builder.Append(FBuf + Pos, 2);
                    Pos += 2;
                    continue;
                }
            }
            ThrowInvalidChar(Pos);
        }
        // More input is needed; what was gathered is in the builder.
        FCharPos = Pos;
        if (ReadData() == 0 && FCharPos == FCharsUsed) ThrowUnclosedLiteral(FCharPos);
        Pos = FCharPos;
    }
    AAttr.SetValue(Builder.ToString());
    Builder.SetLength(0);
    return Pos + 1;
}

void TZOLXMLTextReader::FinishStartTag()
{
    if (!FSettings.SupportNamespaces) return;
    TZOLXMLNodeData& Element = *FNodes[size_t(FIndex)];
    Element.NamespaceURI =
        Element.Prefix == FEmptyAtom ? Context().DefaultNamespace : NamespaceOfPrefix(Element.Prefix);
    if (!FAttrNeedNamespaceLookup) return;
    for (Integer I = 1; I <= FAttrCount; ++I) {
        TZOLXMLNodeData& Attr = *FNodes[size_t(FIndex + I)];
        if (Attr.Prefix != FEmptyAtom) Attr.NamespaceURI = NamespaceOfPrefix(Attr.Prefix);
    }
}

TZOLXMLAtom TZOLXMLTextReader::NamespaceOfPrefix(TZOLXMLAtom APrefix) const
{
    TZOLXMLAtom URI = FNamespaceManager->LookupNamespace(APrefix);
    return URI->empty() ? APrefix : URI;
}

// ---- Namespace and xml: attributes ----

TZOLXMLAtom TZOLXMLTextReader::AtomizeValue(TZOLXMLNodeData& AAttr)
{
    return FNameTable->Add(AAttr.GetValue());
}

void TZOLXMLTextReader::OnDefaultNamespaceDecl(TZOLXMLNodeData& AAttr)
{
    TZOLXMLAtom URI = AtomizeValue(AAttr);
    AAttr.NamespaceURI = FXmlNsURI;
    PushXmlContext();
    Context().DefaultNamespace = URI;
    AddNamespace(FEmptyAtom, URI, AAttr);
}

void TZOLXMLTextReader::OnNamespaceDecl(TZOLXMLNodeData& AAttr)
{
    TZOLXMLAtom URI = AtomizeValue(AAttr);
    if (URI->empty()) ThrowAt(AAttr.ValueLineNumber, AAttr.ValueLinePosition - 1, SBadNamespaceDecl);
    AddNamespace(AAttr.LocalName, URI, AAttr);
}

void TZOLXMLTextReader::AddNamespace(TZOLXMLAtom APrefix, TZOLXMLAtom AURI, TZOLXMLNodeData& AAttr)
{
    if (AURI == FXmlNsURI) {
        if (APrefix == FXmlNsAtom) ThrowAt(AAttr.ValueLineNumber, AAttr.ValueLinePosition, SXmlnsPrefix);
        ThrowAt(AAttr.ValueLineNumber, AAttr.ValueLinePosition, SNamespaceDeclXmlXmlns, {*APrefix});
    }
    if (AURI == FXmlURI && APrefix != FXmlAtom)
        ThrowAt(AAttr.ValueLineNumber, AAttr.ValueLinePosition, SNamespaceDeclXmlXmlns, {*APrefix});
    if (AURI->empty() && !APrefix->empty()) ThrowAt(AAttr.LineNumber, AAttr.LinePosition, SBadNamespaceDecl);
    try {
        FNamespaceManager->AddNamespace(APrefix, AURI);
    } catch (const EZOLXMLArgumentException& E) {
        ThrowAt(AAttr.LineNumber, AAttr.LinePosition, u"%s", {E.Message()});
    }
}

void TZOLXMLTextReader::OnXmlAttribute(TZOLXMLNodeData& AAttr)
{
    if (*AAttr.LocalName == u"space") {
        PushXmlContext();
        const UnicodeString& Value = AAttr.GetValue();
        const UnicodeString Trimmed = zoTrim(Value);
        if (Trimmed == u"preserve")
            Context().XmlSpace = 2;
        else if (Trimmed == u"default")
            Context().XmlSpace = 1;
        else
            ThrowAt(AAttr.LineNumber, AAttr.LinePosition, SInvalidXmlSpace, {Value});
    } else if (*AAttr.LocalName == u"lang") {
        PushXmlContext();
        Context().XmlLang = AAttr.GetValue();
    }
}

TZOLXMLTextReader::TXmlContext* TZOLXMLTextReader::NewXmlContext()
{
    if (TXmlContext* Free = FFreeContexts) {
        FFreeContexts = Free->Previous;
        return Free;
    }
    FContexts.push_back(std::make_unique<TXmlContext>());
    return FContexts.back().get();
}

void TZOLXMLTextReader::PushXmlContext()
{
    TZOLXMLNodeData& Element = *FNodes[size_t(FIndex)];
    if (Element.XmlContextPushed) return;
    TXmlContext* Context = NewXmlContext();
    *Context = *FXmlContext;
    Context->Previous = FXmlContext;
    FXmlContext = Context;
    Element.XmlContextPushed = true;
}

void TZOLXMLTextReader::PopXmlContext()
{
    TXmlContext* Context = FXmlContext;
    FXmlContext = Context->Previous;
    Context->Previous = FFreeContexts;
    FFreeContexts = Context;
}

// ---- End tags ----

void TZOLXMLTextReader::ParseEndElement()
{
    TZOLXMLNodeData& Open = *FNodes[size_t(FIndex - 1)];
    const UnicodeString& Prefix = *Open.Prefix;
    const UnicodeString& Local = *Open.LocalName;
    const Integer NameLength = Integer(Prefix.empty() ? Local.size() : Prefix.size() + 1 + Local.size());
    Integer Pos = FCharPos;
    const Integer Line = FLineNo;
    const Integer Position = LinePos(Pos);
    // The name and the character after it.
    HaveChars(Pos, NameLength + 1);

    bool Match = FCharsUsed - Pos >= NameLength;
    if (Match && !Prefix.empty()) {
        Match = std::memcmp(FBuf + Pos, Prefix.data(), Prefix.size() * sizeof(Char)) == 0 &&
                FBuf[Pos + Integer(Prefix.size())] == u':';
    }
    if (Match) {
        const Integer LocalPos = Pos + NameLength - Integer(Local.size());
        Match = std::memcmp(FBuf + LocalPos, Local.data(), Local.size() * sizeof(Char)) == 0;
    }
    if (Match) {
        const Char Next = FBuf[Pos + NameLength];
        Match = !Is(Next, TZOLXMLCharClass::NameChar) && Next != u':';
    }
    if (!Match) {
        FCharPos = Pos;
        Integer Start = Pos;
        Integer Colon = -1;
        const Integer End = ParseQName(Start, Colon);
        ThrowAt(Line, Position, STagMismatch,
                {*Open.GetQualifiedName(*FNameTable), IntToStr(Open.LineNumber), IntToStr(Open.LinePosition),
                 UnicodeStringView(FBuf + Start, size_t(End - Start))});
    }

    Pos = EatWhitespace(Pos + NameLength);
    if (FBuf[Pos] != u'>') {
        if (Pos == FCharsUsed) Throw(Pos, SUnclosedElementsName);
        ThrowUnexpectedToken(Pos, u">");
    }
    FCharPos = Pos + 1;

    --FIndex;
    FCurrentNode = &Open;
    Open.NodeType = TZOLXMLNodeType::EndElement;
    Open.SetLineInfo(Line, Position);
    FNextParseState = FIndex == 0 ? TParseState::DocumentContent : FParseState;
    FParseState = TParseState::PopElement;
}

// ---- Text ----

TZOLXMLNodeType TZOLXMLTextReader::WhitespaceNodeType() const
{
    if (Context().XmlSpace == 2) return TZOLXMLNodeType::SignificantWhitespace;
    return FSettings.IgnoreWhitespace ? TZOLXMLNodeType::None : TZOLXMLNodeType::Whitespace;
}

TZOLXMLTextReader::TTextRun TZOLXMLTextReader::ParseTextRun(Cardinal& AOrChars)
{
    Integer Pos = FCharPos;
    Integer Start = Pos;
    Integer Write = Pos;
    Cardinal OrChars = AOrChars;
    for (;;) {
        const Integer Length = Integer(ScanText(FBuf + Pos, OrChars) - (FBuf + Pos));
        if (Write != Pos) std::memmove(FBuf + Write, FBuf + Pos, size_t(Length) * sizeof(Char));
        Pos += Length;
        Write += Length;
        const Char C = FBuf[Pos];
        switch (C) {
        // Line ends and TAB leave the OR alone: whitespace-only text keeps it at most U+0020.
        case u'\t':
            FBuf[Write++] = C;
            ++Pos;
            continue;
        case u'\n':
            FBuf[Write++] = C;
            NewLine(Pos++);
            continue;
        case u'\r':
            if (Pos + 1 == FCharsUsed && !FIsEof) break;
            if (FBuf[Pos + 1] == u'\n') ++Pos;
            FBuf[Write++] = u'\n';
            NewLine(Pos++);
            continue;
        case u'<':
            FCharPos = Pos;
            AOrChars = OrChars;
            return {Start, Write, true};
        case u'&': {
            Integer End = 0;
            Char Chars[2];
            Integer Count = 0;
            const TRefKind Kind = ParseReference(Pos, End, Chars, Count);
            if (Kind == TRefKind::NeedMoreData) break;
            if (Kind == TRefKind::Expanded) {
                // The reference is longer than its characters, so they fit behind the read position.
                for (Integer I = 0; I < Count; ++I)
                    FBuf[Write++] = Chars[I];
                if (Count > 1 || !Is(Chars[0], TZOLXMLCharClass::Whitespace)) OrChars |= 0xFF;
                Pos = End;
            } else {
                OrChars |= u'&';
                FBuf[Write++] = u'&';
                ++Pos;
            }
            continue;
        }
        case u']':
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
            if (Pos == FCharsUsed) break;
            if (IsHighSurrogate(C)) {
                if (Pos + 1 == FCharsUsed) {
                    if (!FIsEof) break;
                    ThrowUnexpectedEOF(u"");
                }
                if (IsLowSurrogate(FBuf[Pos + 1])) {
                    OrChars |= C;
                    FBuf[Write++] = C;
                    FBuf[Write++] = FBuf[Pos + 1];
                    Pos += 2;
                    continue;
                }
            }
            ThrowInvalidChar(Pos);
        }
        // The buffered characters end here.
        FCharPos = Pos;
        AOrChars = OrChars;
        if (Write > Start || (FIsEof && Pos == FCharsUsed))
            return {Start, Write, FIsEof && Pos == FCharsUsed};
        if (ReadData() == 0 && FCharPos == FCharsUsed) return {FCharPos, FCharPos, true};
        Pos = Start = Write = FCharPos;
    }
}

bool TZOLXMLTextReader::ParseText()
{
    const Integer Line = FLineNo;
    const Integer Position = LinePos(FCharPos);
    Cardinal OrChars = 0;
    TTextRun Run = ParseTextRun(OrChars);
    TZOLXMLNodeData& Node = *FNodes[size_t(FIndex)];

    if (Run.Complete || OrChars > 0x20) {
        const TZOLXMLNodeType Kind = OrChars > 0x20 ? TZOLXMLNodeType::Text : WhitespaceNodeType();
        if (Run.End == Run.Start || Kind == TZOLXMLNodeType::None) return false;
        Node.SetValueSlice(Kind, FEmptyAtom, FBuf, Run.Start, Run.End - Run.Start);
        if (!Run.Complete) {
            FNextParseState = FParseState;
            FParseState = TParseState::PartialText;
        }
    } else {
        // Whitespace so far: read on to tell whitespace from text.
        TZOLStringBuilder& Builder = *FStringBuilder;
        Builder.SetLength(0);
        Builder.Append(FBuf + Run.Start, Run.End - Run.Start);
        do {
            Run = ParseTextRun(OrChars);
            Builder.Append(FBuf + Run.Start, Run.End - Run.Start);
        } while (!Run.Complete && OrChars <= 0x20 && Builder.GetLength() < MinWhitespaceLookahead);
        const TZOLXMLNodeType Kind = Builder.GetLength() >= MinWhitespaceLookahead || OrChars > 0x20
                                         ? TZOLXMLNodeType::Text
                                         : WhitespaceNodeType();
        if (Kind == TZOLXMLNodeType::None) {
            Builder.SetLength(0);
            return false;
        }
        Node.Clear(Kind, FEmptyAtom, Builder.ToString());
        Builder.SetLength(0);
        if (!Run.Complete) {
            FNextParseState = FParseState;
            FParseState = TParseState::PartialText;
        }
    }
    Node.Depth = FIndex;
    Node.SetLineInfo(Line, Position);
    FCurrentNode = &Node;
    return true;
}

void TZOLXMLTextReader::FinishPartialText()
{
    TZOLStringBuilder& Builder = *FStringBuilder;
    Builder.SetLength(0);
    FCurrentNode->CopyValueTo(0, Builder);
    FCurrentNode->SetValue(UnicodeString());
    Cardinal OrChars = 0;
    TTextRun Run;
    do {
        Run = ParseTextRun(OrChars);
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
    while (!ParseTextRun(OrChars).Complete) {
    }
    FParseState = FNextParseState;
}

// ---- References ----

TZOLXMLTextReader::TRefKind TZOLXMLTextReader::ParseReference(Integer APos, Integer& AEnd, Char (&AChars)[2],
                                                              Integer& ACount)
{
    const Integer Pos = APos + 1;
    if (FBuf[Pos] == u'#') return ParseCharRef(APos, AEnd, AChars, ACount);
    const Integer Available = FCharsUsed - Pos;
    for (const TPredefinedEntity& Entity : PredefinedEntities) {
        const Integer Length = Integer(Entity.Name.size());
        const Integer Compared = std::min(Length, Available);
        if (std::memcmp(FBuf + Pos, Entity.Name.data(), size_t(Compared) * sizeof(Char)) != 0) continue;
        if (Compared < Length) {
            if (!FIsEof) return TRefKind::NeedMoreData;
            continue;
        }
        AChars[0] = Entity.Value;
        ACount = 1;
        AEnd = Pos + Length;
        return TRefKind::Expanded;
    }
    if (Available == 0 && !FIsEof) return TRefKind::NeedMoreData;
    return TRefKind::None;
}

TZOLXMLTextReader::TRefKind TZOLXMLTextReader::ParseCharRef(Integer APos, Integer& AEnd, Char (&AChars)[2],
                                                            Integer& ACount)
{
    Integer Pos = APos + 2;
    const bool Hex = FBuf[Pos] == u'x';
    if (Hex) ++Pos;
    const Integer DigitsStart = Pos;
    UInt64 Value = 0;
    for (;; ++Pos) {
        const Integer Digit =
            Hex ? HexDigit(FBuf[Pos]) : (FBuf[Pos] >= u'0' && FBuf[Pos] <= u'9' ? FBuf[Pos] - u'0' : -1);
        if (Digit < 0) break;
        Value = Value * (Hex ? 16 : 10) + UInt64(Digit);
        if (Value > 0x7FFFFFFF) Throw(Pos, SCharEntityOverflow);
    }
    if (Pos == FCharsUsed) {
        if (!FIsEof) return TRefKind::NeedMoreData;
        ThrowUnexpectedEOF(SCharacterReference);
    }
    if (Pos == DigitsStart || FBuf[Pos] != u';') Throw(Pos, Hex ? SBadHexEntity : SBadDecimalEntity);
    AEnd = Pos + 1;

    if (Value > 0x10FFFF) {
        Throw(DigitsStart, SInvalidCharacter,
              {UnicodeStringView(FBuf + DigitsStart, size_t(Pos - DigitsStart)), Format(u"0x%2x", {Value})});
    }
    if (Value > 0xFFFF) {
        const char32_t Code = char32_t(Value) - 0x10000;
        AChars[0] = Char(0xD800 + (Code >> 10));
        AChars[1] = Char(0xDC00 + (Code & 0x3FF));
        ACount = 2;
        return TRefKind::Expanded;
    }
    AChars[0] = Char(Value);
    ACount = 1;
    if (FSettings.CheckCharacters && !Is(AChars[0], TZOLXMLCharClass::CharData)) {
        const auto Args = BuildCharExceptionArgs(AChars[0], 0);
        Throw(DigitsStart, SInvalidCharacter, {Args[0], Args[1]});
    }
    return TRefKind::Expanded;
}

// ---- Access to the current node ----

UnicodeString TZOLXMLTextReader::GetValue()
{
    if (FParseState == TParseState::PartialText) FinishPartialText();
    const UnicodeString& Value = FCurrentNode->GetValue();
    return Context().XmlSpace == 2 ? Value : zoTrim(Value);
}

TZOLXMLNodeData* TZOLXMLTextReader::FindAttribute(TZOLXMLAtom ALocalName, TZOLXMLAtom ANamespaceURI,
                                                  TZOLXMLAtom APrefix) const
{
    for (Integer I = 1; I <= FAttrCount; ++I) {
        TZOLXMLNodeData* Attr = FNodes[size_t(FIndex + I)].get();
        if (Attr->LocalName == ALocalName &&
            (ANamespaceURI ? Attr->NamespaceURI == ANamespaceURI : Attr->Prefix == APrefix))
            return Attr;
    }
    return nullptr;
}

UnicodeString TZOLXMLTextReader::GetAttribute(UnicodeStringView ALocalName, UnicodeStringView ANamespaceURI)
{
    TZOLXMLAtom Local = FNameTable->Find(ALocalName);
    TZOLXMLAtom NamespaceURI = FNameTable->Find(ANamespaceURI);
    if (!Local || !NamespaceURI) return {};
    TZOLXMLNodeData* Attr = FindAttribute(Local, NamespaceURI, nullptr);
    return Attr ? Attr->GetValue() : UnicodeString();
}

bool TZOLXMLTextReader::TryGetAttribute(UnicodeStringView AName, UnicodeString& AValue)
{
    TZOLXMLNodeData* Found = nullptr;
    if (AName.find(u':') != UnicodeStringView::npos) {
        for (Integer I = 1; I <= FAttrCount && !Found; ++I) {
            TZOLXMLNodeData* Attr = FNodes[size_t(FIndex + I)].get();
            if (*Attr->GetQualifiedName(*FNameTable) == AName) Found = Attr;
        }
    } else if (TZOLXMLAtom Local = FNameTable->Find(AName)) {
        Found = FindAttribute(Local, nullptr, FEmptyAtom);
    }
    if (Found) AValue = Found->GetValue();
    return Found != nullptr;
}

bool TZOLXMLTextReader::TryGetAttribute(UnicodeStringView APrefix, UnicodeStringView ALocalName,
                                        UnicodeStringView ANamespaceURI, UnicodeString& AValue)
{
    TZOLXMLAtom Local = FNameTable->Find(ALocalName);
    TZOLXMLAtom Match = FNameTable->Find(ANamespaceURI.empty() ? APrefix : ANamespaceURI);
    if (!Local || !Match) return false;
    TZOLXMLNodeData* Attr =
        ANamespaceURI.empty() ? FindAttribute(Local, nullptr, Match) : FindAttribute(Local, Match, nullptr);
    if (Attr) AValue = Attr->GetValue();
    return Attr != nullptr;
}

UnicodeString TZOLXMLTextReader::LookupNamespace(UnicodeStringView APrefix)
{
    if (!FSettings.SupportNamespaces) return {};
    return *FNamespaceManager->LookupNamespace(APrefix);
}

bool TZOLXMLTextReader::MoveToElement()
{
    if (FCurrentNode->NodeType != TZOLXMLNodeType::Attribute) return false;
    FCurrentNode = FNodes[size_t(FIndex)].get();
    FCurrentAttrIndex = -1;
    return true;
}

bool TZOLXMLTextReader::MoveToNextAttribute()
{
    if (FCurrentAttrIndex + 1 >= FAttrCount) return false;
    ++FCurrentAttrIndex;
    FCurrentNode = FNodes[size_t(FIndex + 1 + FCurrentAttrIndex)].get();
    return true;
}
