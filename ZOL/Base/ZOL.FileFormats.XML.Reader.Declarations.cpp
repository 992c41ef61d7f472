// The XML reader's parsers of the XML declaration, processing instructions, comments, CDATA sections and
// document-type declarations (which are skipped).

#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Encoding.h"
#include "ZOL.Parsers.h"
#include "ZOL.Utils.Encodings.h"
#include "ZOL.Utils.Strings.h"

namespace {

constexpr const char16_t* SXmlDeclSyntax = u"Syntax for an XML declaration is invalid.";
constexpr const char16_t* SXmlDeclNotFirst =
    u"Unexpected XML declaration. The XML declaration must be the first node in the document, and no white "
    u"space characters are allowed to appear before it.";
constexpr const char16_t* SCommentDashes =
    u"An XML comment cannot contain '--', and '-' cannot be the last character.";
constexpr const char16_t* SExpectingExternalId = u"Expecting external ID, '[' or '&gt;'.";
constexpr const char16_t* SExpectingSubsetOrEnd =
    u"Expecting an internal subset or the end of the DOCTYPE declaration.";
constexpr const char16_t* SEncodingAgainstByteOrderMark =
    u"The encoding '%s' in the XML declaration does not match the document's byte-order mark.";

struct TDeclAttribute
{
    UnicodeStringView Name;
    // Position in the required order, 0 for the first. ParseXmlDeclaration compares it with its
    // own Turn and also uses it to recognise the encoding (1) and standalone (2) values.
    Integer Turn;
};

// The pseudo-attributes in their order; each may follow only those before it.
constexpr TDeclAttribute DeclAttributes[] = {{u"version", 0}, {u"encoding", 1}, {u"standalone", 2}};

} // namespace

// ---- XML declaration ----

bool TZOLXMLTextReader::ParseXmlDeclaration()
{
    // Tries to read a declaration at FCharPos. When there is none it returns false with FCharPos
    // untouched, but the choice of encoding is still settled and start-up mode still ended, so
    // both outcomes leave the reader ready for content.
    Integer Pos = FCharPos;
    // Six characters are needed because the one after "<?xml" decides: in "<?xml-stylesheet" the
    // '-' is a name character, so that is an ordinary processing instruction.
    const bool Found = HaveChars(Pos, 6) && StrEqualAt(Pos, u"<?xml") &&
                       !zoXMLCharIs(FBuf[Pos + 5], TZOLXMLCharClass::NameChar) && FBuf[Pos + 5] != u':';
    if (!Found) {
        if (FDecoderKind == TDecoderKind::ProvisionalASCII) SwitchEncoding(TEncoding::UTF8());
        EndStartupMode();
        return false;
    }

    TZOLXMLNodeData& Node = StartNode(TZOLXMLNodeType::XmlDeclaration, FLineNo, LinePos(Pos + 2));
    Node.SetName(FXmlAtom, FEmptyAtom, FXmlAtom);

    Pos += 5;
    // Lowest turn still allowed. At 0 only version is accepted; after version it is 1, so encoding
    // or standalone may follow; after standalone it is 3 and nothing more matches. Repeats are
    // refused the same way.
    Integer Turn = 0;
    // These two bound the raw text from the first attribute's name to just past the last closing
    // quote, which becomes the value of the declaration node.
    Integer ValueStart = -1;
    Integer ValueEnd = -1;
    UnicodeString EncodingName;
    bool HasEncoding = false;
    Integer EncodingLine = 0;
    Integer EncodingLinePos = 0;
    for (;;) {
        bool Spaced = false;
        Pos = EatWhitespace(Pos, &Spaced);
        if (FBuf[Pos] == u'?') {
            // An empty declaration ends up here, since version is required.
            if (Turn == 0) Throw(Pos, SXmlDeclSyntax);
            if (!HaveChars(Pos, 2)) ThrowUnexpectedEOF(u"");
            if (FBuf[Pos + 1] != u'>') ThrowUnexpectedToken(Pos + 1, u"'>'");
            Pos += 2;
            break;
        }
        if (Pos == FCharsUsed) ThrowUnexpectedEOF(u"");
        if (Turn > 0 && !Spaced) ThrowUnexpectedToken(Pos, u"?>");

        // Eleven covers the longest name, "standalone" with 10 characters, plus the one after it
        // that must not continue the name. The result is ignored because a shorter name may still
        // match near the end of the input.
        HaveChars(Pos, 11);
        const TDeclAttribute* Attribute = nullptr;
        for (const TDeclAttribute& Candidate : DeclAttributes) {
            const Integer Length = Integer(Candidate.Name.size());
            if (Candidate.Turn >= Turn && (Turn > 0 || Candidate.Turn == 0) &&
                StrEqualAt(Pos, Candidate.Name) &&
                !zoXMLCharIs(FBuf[Pos + Length], TZOLXMLCharClass::NameChar) && FBuf[Pos + Length] != u':') {
                Attribute = &Candidate;
                break;
            }
        }
        if (!Attribute) Throw(Pos, SXmlDeclSyntax);
        Turn = Attribute->Turn + 1;

        TZOLXMLNodeData& Attr = AddAttribute(FLineNo, LinePos(Pos));
        TZOLXMLAtom Name = FNameTable->Add(Attribute->Name);
        Attr.SetName(Name, FEmptyAtom, Name);
        if (ValueStart < 0) ValueStart = Pos;
        Pos = ParseAttributeOpening(Pos + Integer(Attribute->Name.size()), Attr);
        const Char Quote = Attr.QuoteChar;
        const Integer Start = Pos;
        while (FBuf[Pos] != Quote) {
            if (zoXMLCharIs(FBuf[Pos], TZOLXMLCharClass::AttrValue)) {
                ++Pos;
            } else if (Pos == FCharsUsed) {
                if (ReadDataAt(Pos) == 0) ThrowUnclosedLiteral(Pos);
            } else {
                Throw(Pos, SXmlDeclSyntax);
            }
        }
        // Start-up mode never moves the buffered characters, so the value is copied as it stands.
        UnicodeString Value(FBuf + Start, size_t(Pos - Start));
        ValueEnd = ++Pos;
        // The position of the encoding value is kept because the encoding is only checked after
        // the whole declaration is read, when FCharPos is already past it.
        if (Attribute->Turn == 1) {
            EncodingName = Value;
            HasEncoding = true;
            EncodingLine = Attr.ValueLineNumber;
            EncodingLinePos = Attr.ValueLinePosition;
        } else if (Attribute->Turn == 2) {
            FStandalone = Value == u"yes";
        }
        Attr.SetValue(std::move(Value));
    }

    Node.SetValue(UnicodeString(FBuf + ValueStart, size_t(ValueEnd - ValueStart)));
    FCharPos = Pos;
    FParseState = TParseState::AfterDeclaration;
    FNextParseState = TParseState::DocumentContent;

    TEncoding* Encoding = nullptr;
    if (HasEncoding) {
        // The parse states were already advanced above, so a failed lookup has to overwrite them
        // with the error states before the same exception goes on to the caller.
        try {
            Encoding = TZOLEncodings::Get(EncodingName);
        } catch (...) {
            FParseState = TParseState::Error;
            FReadState = TZOLXMLReadState::Error;
            throw;
        }
        CheckEncodingAgainstByteOrderMark(Encoding, EncodingName, EncodingLine, EncodingLinePos);
    } else if (FDecoderKind == TDecoderKind::ProvisionalASCII) {
        Encoding = TEncoding::UTF8();
    }
    if (Encoding) SwitchEncoding(Encoding);
    EndStartupMode();
    return true;
}

// A byte-order mark fixes the encoding: a declaration may name it again, but not another.
void TZOLXMLTextReader::CheckEncodingAgainstByteOrderMark(TEncoding* AEncoding, const UnicodeString& AName,
                                                          Integer ALine, Integer ALinePos)
{
    // A document whose content starts after byte 0 is taken to have a byte-order mark. Code pages
    // are compared instead of names, so two names for the same code page agree.
    const bool HasByteOrderMark = FDocumentStartBytePos > 0;
    if (HasByteOrderMark && AEncoding->CodePage() != FDocumentEncoding->CodePage())
        ThrowAt(ALine, ALinePos, SEncodingAgainstByteOrderMark, {AName});
}

// ---- Processing instructions ----

bool TZOLXMLTextReader::ParsePI()
{
    // Expects FCharPos at the target name, past the "<?". Returns whether a node was started;
    // ignored instructions are still parsed to their end, so malformed ones are reported either
    // way.
    Integer Start = FCharPos;
    // Taken before the name is parsed, because the node is started only once the target has been
    // checked.
    const Integer Line = FLineNo;
    const Integer Position = LinePos(Start);
    Integer Colon = -1;
    Integer Pos = ParseQName(Start, Colon);
    TZOLXMLAtom Target = FNameTable->Add(FBuf, Start, Pos - Start);
    if (zoCompareTokens(*Target, u"xml")) Throw(Start, SXmlDeclNotFirst);

    const bool Keep = !FSettings.IgnoreProcessingInstructions;
    if (Keep)
        StartNode(TZOLXMLNodeType::ProcessingInstruction, Line, Position).SetName(Target, FEmptyAtom, Target);

    FCharPos = Pos;
    if (FBuf[Pos] == u'?') {
        if (!HaveChars(Pos, 2)) ThrowUnexpectedEOF(u"PI");
        // An instruction with a target alone, such as "<?a?>", finishes here without going through
        // ParseSection, so no value is set.
        if (FBuf[Pos + 1] == u'>') {
            FCharPos = Pos + 2;
            return Keep;
        }
        ThrowBadNameChar(Pos);
    }
    if (!zoXMLCharIs(FBuf[Pos], TZOLXMLCharClass::Whitespace)) ThrowBadNameChar(Pos);
    // White space after the target is not part of the value, but trailing white space is: "<?a   b
    // ?>" gives "b ".
    FCharPos = EatWhitespace(Pos);
    ParseSection(TSectionKind::ProcessingInstruction, Keep);
    return Keep;
}

// ---- Comments and CDATA sections ----

bool TZOLXMLTextReader::ParseComment(Integer ALtPos)
{
    // ALtPos is the index of the '<'. The caller must already have matched "<!-" and buffered the
    // fourth character, since only the second dash is tested here and nothing is read first.
    if (FBuf[ALtPos + 3] != u'-') ThrowUnexpectedToken(ALtPos + 3, u"-");
    FCharPos = ALtPos + 4;
    const bool Keep = !FSettings.IgnoreComments;
    if (Keep) StartNode(TZOLXMLNodeType::Comment, FLineNo, LinePos(FCharPos));
    ParseSection(TSectionKind::Comment, Keep);
    return Keep;
}

// Expects "<![" to be matched already at ALtPos. CDATA is content, so unlike comments and
// instructions it has no setting that drops it.
void TZOLXMLTextReader::ParseCData(Integer ALtPos)
{
    Integer Pos = ALtPos + 3;
    if (!HaveChars(Pos, 6) || !StrEqualAt(Pos, u"CDATA[")) ThrowUnexpectedToken(Pos, u"CDATA[");
    FCharPos = Pos + 6;
    StartNode(TZOLXMLNodeType::CDATA, FLineNo, LinePos(FCharPos));
    ParseSection(TSectionKind::CData, true);
}

// Reads from FCharPos to the terminator and leaves FCharPos after it. Line breaks are normalised
// within the buffer: Write falls behind Pos when "\r\n" shrinks to "\n". For "a\r\nb" Pos advances
// by 4 and Write by 3, and Start to Write holds "a\nb".
void TZOLXMLTextReader::ParseSection(TSectionKind AKind, bool AKeep)
{
    // Each kind ends with its stop character followed by the rest of its terminator.
    const Char Stop = AKind == TSectionKind::CData ? u']' : AKind == TSectionKind::Comment ? u'-' : u'?';
    const Integer TerminatorLength = AKind == TSectionKind::ProcessingInstruction ? 2 : 3;
    // Instructions are checked for invalid characters whatever the settings say. For the other
    // kinds, switching CheckCharacters off lets such characters, lone surrogates included, into
    // the value.
    const bool Check = AKind == TSectionKind::ProcessingInstruction || FSettings.CheckCharacters;
    TZOLStringBuilder& Builder = *FStringBuilder;
    if (AKeep) Builder.SetLength(0);
    bool Gathered = false;
    Integer Pos = FCharPos;
    Integer Start = Pos;
    Integer Write = Pos;
    for (;;) {
        Char C;
        // There is no bounds test, so the character at FCharsUsed must be readable and outside the
        // Text class; the end of the buffer is then noticed in the branches below.
        while (zoXMLCharIs(C = FBuf[Pos], TZOLXMLCharClass::Text) && C != Stop) {
            FBuf[Write++] = C;
            ++Pos;
        }
        if (C == Stop) {
            // The terminator may be split between two reads, so nothing is decided until enough
            // characters are present for all of it.
            if (FCharsUsed - Pos < TerminatorLength) goto NeedData;
            // A ']' that doesn't begin the full terminator is content. In "]]]>" the first is
            // written out and the next three characters end the section, giving "]".
            if (AKind == TSectionKind::CData && FBuf[Pos + 1] == u']' && FBuf[Pos + 2] == u'>') break;
            if (AKind == TSectionKind::ProcessingInstruction && FBuf[Pos + 1] == u'>') break;
            // Two dashes must be followed at once by '>', so a comment ending in "--->" is refused
            // as well.
            if (AKind == TSectionKind::Comment && FBuf[Pos + 1] == u'-') {
                if (FBuf[Pos + 2] == u'>') break;
                Throw(Pos, SCommentDashes);
            }
            FBuf[Write++] = C;
            ++Pos;
        } else if (C == u'\n' || C == u'\t' || C == u'&' || C == u'<' || C == u']') {
            if (C == u'\n') NewLine(Pos);
            FBuf[Write++] = C;
            ++Pos;
        } else if (C == u'\r') {
            // Whether a '\n' follows is unknown until more is read; deciding now could count one
            // "\r\n" as two line breaks.
            if (Pos + 1 == FCharsUsed) goto NeedData;
            if (FBuf[Pos + 1] == u'\n') ++Pos;
            FBuf[Write++] = u'\n';
            NewLine(Pos++);
        } else if (Pos == FCharsUsed) {
            goto NeedData;
        } else if (IsHighSurrogate(C) && Pos + 1 == FCharsUsed) {
            goto NeedData;
        } else if (IsHighSurrogate(C) && IsLowSurrogate(FBuf[Pos + 1])) {
            FBuf[Write++] = C;
            FBuf[Write++] = FBuf[Pos + 1];
            Pos += 2;
        } else {
            if (Check) ThrowInvalidChar(Pos);
            FBuf[Write++] = C;
            ++Pos;
        }
        continue;

    NeedData:
        // The finished part is saved before ReadData, after which old indexes no longer hold.
        // FCharPos marks the first unprocessed character, and all three indexes restart from
        // wherever it then lies.
        if (AKeep && Write > Start) {
            Builder.Append(FBuf + Start, Write - Start);
            Gathered = true;
        }
        FCharPos = Pos;
        if (ReadData() == 0) {
            ThrowUnexpectedEOF(AKind == TSectionKind::CData     ? u"CDATA"
                               : AKind == TSectionKind::Comment ? u"Comment"
                                                                : u"PI");
        }
        Pos = Start = Write = FCharPos;
    }

    if (AKeep) {
        // Text that fitted in one buffer skips the builder. Otherwise the last piece is joined to
        // those saved, and the shared builder is left empty for its next user.
        if (Gathered) {
            Builder.Append(FBuf + Start, Write - Start);
            FCurrentNode->SetValue(Builder.ToString());
            Builder.SetLength(0);
        } else {
            FCurrentNode->SetValue(FBuf, Start, Write - Start);
        }
    }
    FCharPos = Pos + TerminatorLength;
}

// ---- Document-type declarations ----

void TZOLXMLTextReader::SkipDocType()
{
    // FCharPos is at the "<!".
    Integer Pos = FCharPos + 2;
    if (!HaveChars(Pos, 8)) ThrowUnexpectedEOF(u"DOCTYPE");
    // After the root element a comment is the only "<!" markup to expect, so the message names
    // that instead. A real DOCTYPE there passes this test and gets the location error below.
    if (!StrEqualAt(Pos, u"DOCTYPE")) ThrowUnexpectedToken(Pos, FRootElementParsed ? u"<!--" : u"DOCTYPE");
    if (!zoXMLCharIs(FBuf[Pos + 7], TZOLXMLCharClass::Whitespace)) ThrowExpectingWhitespace(Pos + 7);
    if (FRootElementParsed) ThrowBadDTDLocation(FCharPos);

    Pos = EatWhitespace(Pos + 8);
    FCharPos = Pos;
    Integer Start = Pos;
    Integer Colon = -1;
    // The name is parsed only to check and pass it; no node is started for the declaration.
    Pos = EatWhitespace(ParseQName(Start, Colon));

    const Char C = FBuf[Pos];
    if (C == u'P' || C == u'S') {
        FCharPos = Pos;
        if (!HaveChars(Pos, 6)) ThrowUnexpectedEOF(u"");
        const UnicodeStringView Keyword = C == u'P' ? u"PUBLIC" : u"SYSTEM";
        if (!StrEqualAt(Pos, Keyword)) ThrowUnexpectedToken(Pos, Keyword);
        // SYSTEM takes one literal; PUBLIC takes two, each with white space required before it.
        Pos = SkipDocTypeLiteral(RequireWhitespace(Pos + 6));
        if (C == u'P') Pos = SkipDocTypeLiteral(RequireWhitespace(Pos));
        Pos = EatWhitespace(Pos);
        if (FBuf[Pos] != u'[' && FBuf[Pos] != u'>') Throw(Pos, SExpectingSubsetOrEnd);
    } else if (C != u'[' && C != u'>') {
        Throw(Pos, SExpectingExternalId);
    }
    if (FBuf[Pos] == u'[') {
        Pos = SkipDocTypeSubset(Pos + 1);
        Pos = EatWhitespace(Pos);
        if (FBuf[Pos] != u'>') ThrowUnexpectedToken(Pos, u">");
    }
    FCharPos = Pos + 1;
}

Integer TZOLXMLTextReader::RequireWhitespace(Integer APos)
{
    bool Found = false;
    APos = EatWhitespace(APos, &Found);
    if (!Found) ThrowExpectingWhitespace(APos);
    return APos;
}

// Returns the index after the closing quote. The other kind of quote is plain text inside, as the
// apostrophe in "it's".
Integer TZOLXMLTextReader::SkipDocTypeLiteral(Integer APos)
{
    const Char Quote = FBuf[APos];
    if (Quote != u'"' && Quote != u'\'') ThrowUnexpectedToken(APos, u"\", '");
    ++APos;
    while (FBuf[APos] != Quote)
        APos = SkipDocTypeChar(APos);
    return APos + 1;
}

// Returns the index after ATerminator. If the input ends first, SkipDocTypeChar throws, so the
// loop can't run on for ever.
Integer TZOLXMLTextReader::SkipDocTypeUntil(Integer APos, UnicodeStringView ATerminator)
{
    for (;;) {
        FCharPos = APos;
        if (FBuf[APos] == ATerminator[0] && HaveChars(APos, Integer(ATerminator.size())) &&
            StrEqualAt(APos, ATerminator))
            return APos + Integer(ATerminator.size());
        APos = SkipDocTypeChar(APos);
    }
}

// Starts after the '[' and returns the index after the matching ']'. Literals, comments and
// instructions are skipped whole, so a ']' in "<!ENTITY a \"]\">" doesn't end the subset, nor does
// an apostrophe in a comment open a literal.
Integer TZOLXMLTextReader::SkipDocTypeSubset(Integer APos)
{
    for (;;) {
        switch (FBuf[APos]) {
        case u']':
            return APos + 1;
        case u'"':
        case u'\'':
            APos = SkipDocTypeLiteral(APos);
            continue;
        case u'<':
            FCharPos = APos;
            if (HaveChars(APos, 4) && StrEqualAt(APos, u"<!--")) {
                APos = SkipDocTypeUntil(APos + 4, u"-->");
                continue;
            }
            if (FBuf[APos + 1] == u'?') {
                APos = SkipDocTypeUntil(APos + 2, u"?>");
                continue;
            }
            break;
        default:
            break;
        }
        APos = SkipDocTypeChar(APos);
    }
}

// Moves past one character, surrogate pair or line break. At the end of the buffer it reads more
// and returns the new index of the same place without advancing, so callers must test the
// character there again.
Integer TZOLXMLTextReader::SkipDocTypeChar(Integer APos)
{
    const Char C = FBuf[APos];
    if (APos == FCharsUsed || (C == u'\r' && APos + 1 == FCharsUsed && !FIsEof) ||
        (IsHighSurrogate(C) && APos + 1 == FCharsUsed)) {
        FCharPos = APos;
        // A '\r' as the very last character is no error: once FIsEof is set, the next call takes
        // it as a line break by itself.
        if (ReadData() == 0 && (APos == FCharsUsed || C != u'\r')) ThrowUnexpectedEOF(u"");
        return FCharPos;
    }
    if (C == u'\n') {
        NewLine(APos);
        return APos + 1;
    }
    if (C == u'\r') {
        if (FBuf[APos + 1] == u'\n') ++APos;
        NewLine(APos);
        return APos + 1;
    }
    if (zoXMLCharIs(C, TZOLXMLCharClass::CharData)) return APos + 1;
    if (IsHighSurrogate(C) && IsLowSurrogate(FBuf[APos + 1])) return APos + 2;
    ThrowInvalidChar(APos);
}
