/*
 * Drives the pull parser: Read runs a small state machine that hands over to the document-level or
 * element-content parser until one of them has a node to report. Clean-up for the node just
 * reported waits in a state that the next Read carries out, so the caller can still look at its
 * attributes and scopes. Node records sit in FNodes by depth, with the open element's attributes
 * in the slots right after it. Scanning works on FBuf from FCharPos to FCharsUsed and relies on
 * the U+0000 after the last character to stop loops. ReadData may move or replace that buffer, so
 * positions held across a read must be carried along or recomputed.
 */
#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Conversions.h"
#include "RTL.Encoding.h"
#include "RTL.Strings.h"
#include "ZOL.Utils.Strings.h"

#include <cstring>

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
// The names come from ThrowUnclosedElements with their own commas and closing full stop, so the
// format ends without one.
constexpr const char16_t* SUnexpectedEOFInElementContent =
    u"Unexpected end of file has occurred. The following elements are not closed: %s";
constexpr const char16_t* SUnexpectedTokenEx = u"'%s' is an unexpected token. The expected token is '%s'.";
constexpr const char16_t* SUnexpectedToken2 =
    u"'%s' is an unexpected token. The expected token is '%s' or '%s'.";
constexpr const char16_t* SExpectingWhitespace = u"'%s' is an unexpected token. Expecting white space.";
constexpr const char16_t* SBadStartNameChar =
    u"Name cannot begin with the '%s' character, hexadecimal value %s.";
constexpr const char16_t* SBadNameChar =
    u"The '%s' character, hexadecimal value %s, cannot be included in a name.";
constexpr const char16_t* SInvalidCharacter = u"'%s', hexadecimal value %s, is an invalid character.";
constexpr const char16_t* SUnclosedLiteral = u"There is an unclosed literal string.";

} // namespace

// ---- TZOLXMLNodeData ----

void TZOLXMLNodeData::SetValue(UnicodeString AText)
{
    // Clearing keeps the string's memory for the node's next value.
    if (AText.empty())
        FValue.clear();
    else
        FValue = std::move(AText);
    // Dropping the slice matters because the other accessors prefer FValueChars to FValue whenever
    // it is set.
    FValueChars = nullptr;
    FValueLength = 0;
}

// Detaches first, so the returned reference is to FValue and no longer depends on the reader's
// buffer; SetValue or Clear on the reused node still changes it.
const UnicodeString& TZOLXMLNodeData::GetValue()
{
    DetachValue();
    return FValue;
}

void TZOLXMLNodeData::DetachValue()
{
    if (!FValueChars) return;
    // The copy has to come before the pointer is cleared. A null FValueChars marks FValue as the
    // holder of the value, so a second call does nothing.
    FValue.assign(FValueChars, size_t(FValueLength));
    FValueChars = nullptr;
    FValueLength = 0;
}

// Reads whichever form holds the value and leaves a slice as it is. AOffset must not exceed
// ValueLength, or the slice length passed on would be negative.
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

TZOLXMLAtom TZOLXMLNodeData::JoinQualifiedName(TZOLXMLNameTable& ANameTable)
{
    // Without a prefix the local atom serves as it is. With one, "p" and "item" are joined to
    // "p:item" and added to the table; the result is kept in FQualifiedName, so the joining
    // happens once for each name set on the node.
    FQualifiedName = Prefix->empty() ? LocalName : ANameTable.Add(*Prefix + u':' + *LocalName);
    return FQualifiedName;
}

// ---- TZOLXMLReader ----

void TZOLXMLReader::Skip()
{
    if (FReadState != TZOLXMLReadState::Interactive) return;
    MoveToElement();
    if (CurrentNode().NodeType == TZOLXMLNodeType::Element && !CurrentNode().IsEmptyElement()) {
        // The depth is copied because Read reuses the node records. In <a><b/></a> skipped from
        // depth 0, b at depth 1 keeps the loop going and the end tag of a, back at depth 0, stops
        // it.
        const Integer Depth = CurrentNode().Depth;
        while (Read() && CurrentNode().Depth > Depth) {
        }
        // If the loop stopped because the input ended, ParseDocumentEnd has set the node to None,
        // and no further Read is made.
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
    // FSettings is the reader's own copy, so storing the new table there leaves the caller's
    // settings alone. A table that the caller supplies stays the caller's and must outlive the
    // reader.
    if (!FSettings.NameTable) {
        FOwnedNameTable.reset(TZOLXMLNameTable::Create());
        FSettings.NameTable = FOwnedNameTable.get();
    }
    FNameTable = FSettings.NameTable;
    // These atoms are taken once so that later tests for the empty name, "xml" and "xmlns" can
    // compare addresses.
    FEmptyAtom = FNameTable->Add(UnicodeStringView());
    FXmlAtom = FNameTable->Add(u"xml");
    FXmlNsAtom = FNameTable->Add(u"xmlns");
    FXmlURI = FNameTable->Add(ZOLXMLReservedNsXml);
    FXmlNsURI = FNameTable->Add(ZOLXMLReservedNsXmlNs);
    FNamespaceManager.reset(TZOLXMLNamespaceManager::Create(FNameTable));

    // Must come before the first AddNode, which computes FNodes.size() - 1; on an empty vector
    // that would wrap round to a huge number and the slot access would run out of bounds.
    FNodes.resize(8);
    FCurrentNode = &AddNode(0, 0);
    FCurrentNode->Clear(TZOLXMLNodeType::None, FEmptyAtom);
    FStringBuilder.reset(TZOLStringBuilder::Create(16));
    FXmlContext = NewXmlContext();
    *FXmlContext = TXmlContext{0, {}, FEmptyAtom, nullptr};

    FLineNo = 1 + FSettings.LineNumberOffset;
    // A column is the position minus FLineStartPos. With no offset the start is -1, so position 0
    // is column 1; with an offset of 10 it is -11, and position 0 is column 11. NewLine replaces
    // the value, which confines the offset to the first line.
    FLineStartPos = -1 - FSettings.LinePositionOffset;
    // Automatic (0) stays undecided until the content settles it, 1 is a fragment, and any other
    // setting is held to be a document (9).
    FFragmentType = FSettings.Conformance == 0 ? 0 : FSettings.Conformance == 1 ? 1 : 9;
    // Comes last because input handling can already raise: ThrowAt writes to FCurrentNode, and
    // positions need FLineNo and FLineStartPos.
    InitStreamInput(AInput, FSettings.Encoding);
}

// Defined here because the header only declares TZOLStringBuilder, and a unique_ptr needs the full
// type to delete it. Members are destroyed in reverse order of declaration, so the namespace
// manager goes before the name table it points to.
TZOLXMLTextReader::~TZOLXMLTextReader() = default;

// ---- Errors ----

void TZOLXMLTextReader::Throw(Integer APos, UnicodeStringView AFormat, TVarRecs AArgs)
{
    ThrowAt(FLineNo, LinePos(APos), AFormat, AArgs);
}

void TZOLXMLTextReader::ThrowAt(Integer ALine, Integer ALinePos, UnicodeStringView AFormat, TVarRecs AArgs)
{
    // Both states are set before raising: Read looks at FParseState and returns false from then
    // on, while Skip looks at FReadState.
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

void TZOLXMLTextReader::ThrowInvalidCharacter(Integer APos, const std::array<UnicodeString, 2>& AArgs)
{
    Throw(APos, SInvalidCharacter, {AArgs[0], AArgs[1]});
}

void TZOLXMLTextReader::ThrowBadStartNameChar(Integer APos)
{
    ThrowCharError(APos, SBadStartNameChar);
}

void TZOLXMLTextReader::ThrowBadNameChar(Integer APos)
{
    ThrowCharError(APos, SBadNameChar);
}

void TZOLXMLTextReader::ThrowUnexpectedEOF(UnicodeStringView AWhat)
{
    // Throw does not return, so the second call is reached only when AWhat names something.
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

// APos is a reference because the read can move the text; callers must take the token before they
// raise, so that Throw computes the column from the updated position.
UnicodeString TZOLXMLTextReader::UnexpectedTokenAt(Integer& APos)
{
    if (APos == FCharsUsed && ReadDataAt(APos) == 0) return {};
    Integer End = APos;
    while (End < FCharsUsed && (zoXMLCharIs(FBuf[End], TZOLXMLCharClass::NameChar) || FBuf[End] == u':'))
        ++End;
    // When no name character starts the token, one character is taken, or two for a surrogate
    // pair, so that a pair is not cut in half in the message. Reading APos + 1 is covered by the
    // U+0000 after the last character.
    if (End == APos) End = APos + (IsHighSurrogate(FBuf[APos]) && IsLowSurrogate(FBuf[APos + 1]) ? 2 : 1);
    return UnicodeString(FBuf + APos, size_t(End - APos));
}

void TZOLXMLTextReader::ThrowUnexpectedToken(Integer APos, UnicodeStringView AExpected)
{
    const UnicodeString Token = UnexpectedTokenAt(APos);
    // A token has at least one character unless the input has ended, so empty means end of file
    // here.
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

// Lists the open elements from the innermost outwards. In content FNodes[FIndex] is the slot for
// the next child, so the list starts one below it; inside a start tag that slot is the unclosed
// element itself. For <a><b> followed by the end of input in content, FIndex is 2 and the list
// reads "b, a.".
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
            // Set before ParseXmlDeclaration, so that any state the call chooses is the one that
            // stands.
            FParseState = FNextParseState;
            if (ParseXmlDeclaration()) return true;
            continue;
        case TParseState::DocumentContent:
            return ParseDocumentContent();
        case TParseState::ElementContent:
            return ParseElementContent();
        case TParseState::Descend:
            // The child level uses slot FIndex + 1, which held the element's first attribute, so
            // the attributes are given up before the slot is reused. This runs on the Read after
            // the start tag, which keeps them available until then.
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
            // An empty element has opened no child level, so FIndex still points at it. The caller
            // may have stopped on an attribute, hence the return to the element's node before its
            // scope is popped.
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
            // The caller moved on without asking for the whole text, so the remainder is passed
            // over; GetValueView takes the other way and completes the value.
            SkipPartialText();
            continue;
        case TParseState::Error:
        case TParseState::EndOfFile:
            return false;
        }
    }
}

// FIndex must be at the element that is ending. Its XmlContextPushed flag tells whether it opened
// an xml context of its own; clearing the flag keeps the same context from being popped twice
// through this node.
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
    // ReadDataAt adjusts APos when the buffer moves, so the caller's position still marks the same
    // character afterwards, even when false is returned.
    while (FCharsUsed - APos < ACount)
        if (ReadDataAt(APos) == 0) return false;
    return true;
}

bool TZOLXMLTextReader::SurrogatePairAt(Integer APos)
{
    if (!IsHighSurrogate(FBuf[APos])) ThrowInvalidChar(APos);
    // A high surrogate that is last in the buffer can't be judged yet: the caller has to read more
    // and ask again. Once the input has ended its partner can't come, and it is an error.
    if (APos + 1 == FCharsUsed) {
        if (!FIsEof) return false;
        ThrowUnexpectedEOF(u"");
    }
    if (!IsLowSurrogate(FBuf[APos + 1])) ThrowInvalidChar(APos);
    return true;
}

// Also false when fewer characters are buffered than S has, so make sure of the length with
// HaveChars first if the text might continue.
bool TZOLXMLTextReader::StrEqualAt(Integer APos, UnicodeStringView S) const
{
    return FCharsUsed - APos >= Integer(S.size()) &&
           std::memcmp(FBuf + APos, S.data(), S.size() * sizeof(Char)) == 0;
}

void TZOLXMLTextReader::NewLine(Integer ALinefeedPos)
{
    ++FLineNo;
    // Keeping the linefeed's own position makes columns start at 1: with the linefeed at 20, the
    // character at 21 is in column 1.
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
            // Gives up everything before APos so that ReadData can make room, then picks up the
            // position again, since the characters may have moved. If nothing was read but a CR is
            // still waiting, the loop goes round once more to take it as a line end.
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
            // The shortest complete markup, such as <a/>, has four characters, so fewer before the
            // end of input can't be valid. It also lets the tests below look at Pos + 2.
            if (!HaveChars(Pos, 4)) Throw(Pos, SRootData);
            switch (FBuf[Pos + 1]) {
            case u'?':
                FCharPos = Pos + 2;
                if (ParsePI()) return true;
                continue;
            case u'!':
                if (FBuf[Pos + 2] == u'-') {
                    if (ParseComment(Pos)) return true;
                    continue;
                }
                if (FBuf[Pos + 2] == u'[') {
                    if (FFragmentType == 9) Throw(Pos, SInvalidRootDataName);
                    ParseCData(Pos);
                    if (FFragmentType == 0) FFragmentType = 1;
                    return true;
                }
                SkipDocType();
                continue;
            case u'/':
                Throw(Pos + 2, SUnexpectedEndTag);
            default:
                // A second root element is an error in a document and proves an undecided input to
                // be a fragment.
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
            // Whitespace may also surround a document's root, so it leaves the type open; only a
            // Text node settles it.
            if (FFragmentType == 0 && FCurrentNode->NodeType == TZOLXMLNodeType::Text) FFragmentType = 1;
            return true;
        }
    }
}

bool TZOLXMLTextReader::ParseDocumentEnd()
{
    // Only a strict document must have a root. In automatic mode empty input ends without an error
    // and counts as a fragment, while input that had a root and nothing against it counts as a
    // document.
    if (!FRootElementParsed && FFragmentType == 9) ThrowWithoutLineInfo(SMissingRoot);
    if (FFragmentType == 0) FFragmentType = FRootElementParsed ? 9 : 1;
    FCurrentNode = FNodes[size_t(FIndex)].get();
    // Leaves no stale node behind: after the final false, CurrentNode is of type None with an
    // empty value.
    FCurrentNode->Clear(TZOLXMLNodeType::None, FEmptyAtom);
    FCurrentNode->SetLineInfo(FLineNo, LinePos(FCharPos));
    FParseState = TParseState::EndOfFile;
    FReadState = TZOLXMLReadState::EndOfFile;
    return false;
}

// Consumes the whitespace between top-level markup, turning line ends into single linefeeds in
// place. Write trails Pos: for a space, CR LF and LF, Pos advances by 4 and Write by 3. Even when
// no node is wanted, lines are counted and what follows is checked.
bool TZOLXMLTextReader::ParseRootLevelWhitespace()
{
    const TZOLXMLNodeType Kind = WhitespaceNodeType();
    // Saved now because NewLine changes the line data while scanning, and the node should report
    // where the whitespace began.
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
                // What has been normalised so far is saved before the read, which may move or
                // replace the buffer; after it all three positions restart at FCharPos.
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
        // Anything but markup after the whitespace is an error; the class only chooses between a
        // message about misplaced data and one about an invalid character.
        if (zoXMLCharIs(FBuf[Pos], TZOLXMLCharClass::CharData)) Throw(Pos, SRootData);
        ThrowInvalidChar(Pos);
    }
    if (Kind == TZOLXMLNodeType::None || (!Gathered && Write == Start)) return false;

    // Done after the last read, so the node can hold a slice of the buffer when the whitespace lay
    // in one piece. Gathered pieces become a string instead.
    TZOLXMLNodeData& Node = StartNode(Kind, Line, Position);
    if (Gathered) {
        FStringBuilder->Append(FBuf + Start, Write - Start);
        Node.SetValue(FStringBuilder->ToString());
        FStringBuilder->SetLength(0);
    } else {
        Node.SetValue(FBuf, Start, Write - Start);
    }
    return true;
}

// ---- Element content ----

bool TZOLXMLTextReader::ParseElementContent()
{
    for (;;) {
        Integer Pos = FCharPos;
        switch (FBuf[Pos]) {
        case u'<':
            // If '<' is the last buffered character, this reads the U+0000 after it and lands in
            // the default branch, which reads more and starts over.
            switch (FBuf[Pos + 1]) {
            case u'?':
                FCharPos = Pos + 2;
                if (ParsePI()) return true;
                continue;
            case u'!':
                if (!HaveChars(Pos, 4)) ThrowUnclosedElements();
                if (FBuf[Pos + 2] == u'-') {
                    if (ParseComment(Pos)) return true;
                    continue;
                }
                if (FBuf[Pos + 2] == u'[') {
                    ParseCData(Pos);
                    return true;
                }
                Pos += 2;
                if (UnexpectedTokenAt(Pos) == u"DOCTYPE") ThrowBadDTDLocation(Pos);
                // Neither of these calls returns, so control does not fall into the end-tag case.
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
                // The input may end here only with no element open and when it is not held to be a
                // document; otherwise the open elements are reported.
                if (FIndex == 0 && FFragmentType != 9) return ParseDocumentEnd();
                ThrowUnclosedElements();
            }
            // Tried before ParseText as a cheap way past whitespace that makes no node; a false
            // result has changed nothing, so ParseText starts from the same place.
            if (SkipIgnorableWhitespace()) continue;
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

// Scans until a buffered character ends the name, so the result is known to be complete and not
// merely cut off by the buffer. With namespaces on, each part around the colon must begin with a
// name-start character: "p:" before '>' fails at the '>', and "p:q:r" at its second colon.
Integer TZOLXMLTextReader::ParseQName(Integer& AStart, Integer& AColonPos)
{
    const bool Namespaces = FSettings.SupportNamespaces;
    AColonPos = -1;
    Integer Pos = AStart;
    bool AtStart = true;
    for (;;) {
        if (AtStart) {
            const Char C = FBuf[Pos];
            if (zoXMLCharIs(C, TZOLXMLCharClass::NameStart) || (C == u':' && !Namespaces)) {
                ++Pos;
                AtStart = false;
            } else if (Pos == FCharsUsed) {
                if (!ReadDataInName(AStart, Pos, AColonPos)) ThrowUnexpectedEOF(u"Name");
                continue;
            } else {
                ThrowBadStartNameChar(Pos);
            }
        }
        Char C;
        if (Namespaces) {
            while (zoXMLCharIs(C = FBuf[Pos], TZOLXMLCharClass::NameChar))
                ++Pos;
        } else {
            while (zoXMLCharIs(C = FBuf[Pos], TZOLXMLCharClass::NameChar) || C == u':')
                ++Pos;
        }
        if (C == u':' && Namespaces) {
            if (AColonPos >= 0) ThrowBadNameChar(Pos);
            AColonPos = Pos++;
            AtStart = true;
            continue;
        }
        if (Pos < FCharsUsed) return Pos;
        // The name may go on in the next characters. AtStart is false here, so scanning resumes in
        // the middle of the name without the start test.
        if (!ReadDataInName(AStart, Pos, AColonPos)) ThrowUnexpectedEOF(u"Name");
    }
}

TZOLXMLAtom TZOLXMLTextReader::AtomizePrefix(Integer AStart, Integer ALength)
{
    // Neighbouring names often share a prefix, so the last atom is compared directly before the
    // table is asked. The length test guards the memcmp.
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
        // For "p:item" starting at 5, the colon is at 6 and the end at 11, giving a prefix of 1
        // and a local name of 11 - 6 - 1 = 4 characters. The null qualified name leaves the
        // joining to the first GetQualifiedName.
        ANode.SetName(FNameTable->Add(FBuf, AColonPos + 1, AEnd - AColonPos - 1), Prefix, nullptr);
    }
}

TZOLXMLNodeData& TZOLXMLTextReader::AddNewNode(Integer AIndex, Integer ADepth)
{
    // Doubling moves the pointers but not the nodes, so FCurrentNode and references to nodes stay
    // valid. One doubling is enough as long as indexes grow one at a time. The bound matches the
    // one in AddNode.
    if (size_t(AIndex) >= FNodes.size() - 1) FNodes.resize(FNodes.size() * 2);
    std::unique_ptr<TZOLXMLNodeData>& Slot = FNodes[size_t(AIndex)];
    if (!Slot) Slot = std::make_unique<TZOLXMLNodeData>();
    Slot->Depth = ADepth;
    return *Slot;
}

// Overwrites the previous node of this depth, so values wanted from it must have been taken
// before.
TZOLXMLNodeData& TZOLXMLTextReader::StartNode(TZOLXMLNodeType AType, Integer ALine, Integer ALinePos)
{
    TZOLXMLNodeData& Node = *FNodes[size_t(FIndex)];
    Node.Clear(AType, FEmptyAtom);
    Node.Depth = FIndex;
    Node.SetLineInfo(ALine, ALinePos);
    FCurrentNode = &Node;
    return Node;
}

void TZOLXMLTextReader::ResetAttributes()
{
    FAttrCount = 0;
    FCurrentAttrIndex = -1;
    FAttrNeedNamespaceLookup = false;
}

// ---- Access to the current node ----

UnicodeString TZOLXMLTextReader::GetValue()
{
    return UnicodeString(GetValueView());
}

UnicodeStringView TZOLXMLTextReader::GetValueView()
{
    // A long text may be only partly read when it is reported; the rest is fetched on the first
    // request for its value.
    if (FParseState == TParseState::PartialText) FinishPartialText();
    const UnicodeStringView Value = FCurrentNode->ValueView();
    return Context().XmlSpace == 2 ? Value : TrimView(Value);
}

// Compares atoms by address, so the arguments must come from this reader's name table. A null
// ANamespaceURI switches the match to APrefix.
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
    // A name the table does not know can't be on an attribute, and Find adds nothing. An absent
    // attribute and an empty one both give an empty string; TryGetAttribute tells them apart.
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
            // Compares text, as the joined name might not be an atom yet; asking for it here
            // creates and keeps it.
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
    // One lookup serves both cases: Match is the prefix atom when no namespace is given and the
    // namespace atom otherwise. AValue is left untouched when nothing is found.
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
    // Back to -1, so that the next MoveToNextAttribute starts again at the first attribute.
    FCurrentAttrIndex = -1;
    return true;
}

bool TZOLXMLTextReader::MoveToNextAttribute()
{
    // With two attributes and FIndex 3, successive calls visit slots 4 and 5; the third returns
    // false and leaves the reader on the last attribute.
    if (FCurrentAttrIndex + 1 >= FAttrCount) return false;
    ++FCurrentAttrIndex;
    FCurrentNode = FNodes[size_t(FIndex + 1 + FCurrentAttrIndex)].get();
    return true;
}
