// The XML reader's start and end tags: names, attributes, namespace declarations and the xml: attributes.

#include "ZOL.FileFormats.XML.Reader.h"

#include "RTL.Conversions.h"
#include "ZOL.Utils.Strings.h"

#include <cstring>

namespace {

constexpr const char16_t* SUnclosedElementsName = u"UnclosedElements";
constexpr const char16_t* STagMismatch =
    u"The '%s' start tag on line '%s' position '%s' does not match the end tag of '%s'.";
constexpr const char16_t* SInvalidAttrChar =
    u"'%s', hexadecimal value %s, is an invalid attribute character.";
constexpr const char16_t* SXmlnsPrefix = u"Prefix 'xmlns' is reserved for use by XML.";
constexpr const char16_t* SNamespaceDeclXmlXmlns =
    u"Prefix '%s' cannot be mapped to namespace name reserved for 'xml' or 'xmlns'.";
constexpr const char16_t* SBadNamespaceDecl = u"Invalid namespace declaration.";
constexpr const char16_t* SInvalidXmlSpace = u"'%s' is an invalid xml:space value.";

} // namespace

// ---- Start tags ----

void TZOLXMLTextReader::ParseElement()
{
    // Handles a start tag from its name to its '>' or '/>'. The node at FIndex takes the element,
    // and the attributes go into the nodes after it.
    TZOLXMLNodeData& Node = *FNodes[size_t(FIndex)];
    FCurrentNode = &Node;
    Integer Start = FCharPos;
    Node.SetLineInfo(FLineNo, LinePos(Start));
    Integer Colon = -1;
    Integer Pos = ParseQName(Start, Colon);

    // The scope is opened before the attributes are read, as their declarations belong to this
    // element. It is opened for every element, with declarations or without, so each one needs
    // exactly one PopScope.
    FNamespaceManager->PushScope();
    Node.Clear(TZOLXMLNodeType::Element, FEmptyAtom);
    Node.Depth = FIndex;
    SetNodeName(Node, Start, Colon, Pos);

    const Char C = FBuf[Pos];
    if (zoXMLCharIs(C, TZOLXMLCharClass::Whitespace)) {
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
    // Comes last because a tag may declare the prefix it uses itself: in <a:b xmlns:a="u"> the URI
    // of 'a' is known only after the attributes.
    FinishStartTag();
}

void TZOLXMLTextReader::ParseEmptyElementEnd(Integer APos)
{
    // The '/' can be the last buffered character; more input is fetched then, before the '>' is
    // tested.
    if (APos + 1 == FCharsUsed && ReadDataAt(APos) == 0) ThrowUnexpectedEOF(u">");
    if (FBuf[APos + 1] != u'>') ThrowUnexpectedToken(APos + 1, u">");
    FNodes[size_t(FIndex)]->SetEmptyElement(true);
    FCharPos = APos + 2;
    // The current state is kept for after the pop, so it has to be copied before the next line
    // overwrites it.
    FNextParseState = FParseState;
    FParseState = TParseState::PopEmptyElement;
}

Integer TZOLXMLTextReader::ParseAttributeOpening(Integer APos, TZOLXMLNodeData& AAttr)
{
    // Most attributes have no whitespace around their '='.
    if (FBuf[APos] != u'=') APos = EatWhitespace(APos);
    if (FBuf[APos] != u'=') ThrowUnexpectedToken(APos, u"=");
    ++APos;
    if (FBuf[APos] != u'"' && FBuf[APos] != u'\'') APos = EatWhitespace(APos);
    const Char Quote = FBuf[APos];
    if (Quote != u'"' && Quote != u'\'') ThrowUnexpectedToken(APos, u"\"", u"'");
    ++APos;
    AAttr.QuoteChar = Quote;
    // The position is that of the first character after the quote; OnNamespaceDecl subtracts 1 to
    // point at the quote itself.
    AAttr.SetValueLineInfo(FLineNo, LinePos(APos));
    return APos;
}

void TZOLXMLTextReader::ParseAttributes()
{
    const bool Namespaces = FSettings.SupportNamespaces;
    Integer Pos = FCharPos;
    for (;;) {
        // One blank between attributes is the common case.
        bool Spaced = FBuf[Pos] == u' ' && FBuf[Pos + 1] > u' ';
        // The character after the blank must be above U+0020, which rules out more whitespace as
        // well as the U+0000 behind the buffered characters. Both cases go to EatWhitespace.
        if (Spaced)
            ++Pos;
        else
            Pos = EatWhitespace(Pos, &Spaced);
        const Char C = FBuf[Pos];
        // With namespaces on, a name may not begin with ':'. What cannot start a name must end the
        // tag, or it is an error.
        if (!zoXMLCharIs(C, TZOLXMLCharClass::NameStart) && (C != u':' || Namespaces)) {
            if (C == u'>') {
                FCharPos = Pos + 1;
                FParseState = TParseState::Descend;
                return;
            }
            if (C == u'/') {
                ParseEmptyElementEnd(Pos);
                return;
            }
            // The U+0000 behind the buffer is told from a bad character by its position: here the
            // input ended inside the tag.
            if (Pos == FCharsUsed) ThrowUnclosedElements(true);
            ThrowBadStartNameChar(Pos);
        }
        // Tested only once another name begins, so a="1"> and a="1"/> need no blank, while
        // a="1"b="2" is refused.
        if (!Spaced) ThrowExpectingWhitespace(Pos);

        FCharPos = Pos;
        const Integer Line = FLineNo;
        const Integer Position = LinePos(Pos);
        Integer Start = Pos;
        Integer Colon = -1;
        Pos = ParseQName(Start, Colon);
        TZOLXMLNodeData& Attr = AddAttribute(Line, Position);
        SetNodeName(Attr, Start, Colon, Pos);
        // Lets FinishStartTag skip its loop over the attributes when none of them has a prefix.
        if (Colon >= 0) FAttrNeedNamespaceLookup = true;
        Pos = ParseAttributeOpening(Pos, Attr);
        const Char Quote = Attr.QuoteChar;

        const Integer ValueStart = Pos;
        while (zoXMLCharIs(FBuf[Pos], TZOLXMLCharClass::AttrValue))
            ++Pos;
        // The scan stops at either kind of quote, at line ends, '&' and the like. Only a value
        // that runs straight to its own quote is taken from the buffer; "it's" stops at the
        // apostrophe and goes the slow way.
        if (FBuf[Pos] == Quote) {
            Attr.SetValue(FBuf, ValueStart, Pos - ValueStart);
            ++Pos;
        } else {
            Pos = ParseAttributeValueSlow(ValueStart, Pos, Attr);
        }
        FCharPos = Pos;

        if (!Namespaces) continue;
        // Declarations take effect at once, so FinishStartTag sees them all, whatever their order
        // in the tag. xmlns="u" has no prefix and the local name xmlns, xmlns:a="u" has the prefix
        // xmlns, and xml:space has the prefix xml.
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
    // The builder is shared with the text parser, so it is emptied before use and again once the
    // value is taken.
    Builder.SetLength(0);
    Builder.Append(FBuf + AStart, APos - AStart);
    const Char Quote = AAttr.QuoteChar;
    Integer Pos = APos;
    for (;;) {
        const Integer Run = Pos;
        while (zoXMLCharIs(FBuf[Pos], TZOLXMLCharClass::AttrValue))
            ++Pos;
        if (Pos > Run) Builder.Append(FBuf + Run, Pos - Run);
        const Char C = FBuf[Pos];
        if (C == Quote) break;
        // In this switch 'continue' goes on with the next character, while 'break' leaves for the
        // code below that reads more input.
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
            // A CR at the end of the buffer has to wait, as an LF may follow: CR LF must give one
            // blank and count as one line.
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
            const TReference Ref = ParseReference(Pos);
            // The whole reference is read again from its '&' once more input is there; Pos has not
            // moved.
            if (Ref.Kind == TRefKind::NeedMoreData) break;
            // Characters from references are appended as they are: &#10; stays a line feed, while
            // a literal one becomes a blank. An '&' that starts no known reference comes back as
            // itself.
            Builder.Append(Ref.Chars, Ref.Count);
            Pos = Ref.End;
            continue;
        }
        default:
            if (Pos == FCharsUsed || !SurrogatePairAt(Pos)) break;
            Builder.Append(FBuf + Pos, 2);
            Pos += 2;
            continue;
        }
        // More input is needed; what was gathered is in the builder.
        FCharPos = Pos;
        // Reading nothing is an error only if no character is left. A CR or '&' held back above is
        // still in the buffer, and the next round settles it with the help of FIsEof.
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
    // An element without a prefix takes the default namespace from the xml context, not from the
    // namespace manager.
    Element.NamespaceURI =
        Element.Prefix == FEmptyAtom ? Context().DefaultNamespace : NamespaceOfPrefix(Element.Prefix);
    if (!FAttrNeedNamespaceLookup) return;
    for (Integer I = 1; I <= FAttrCount; ++I) {
        TZOLXMLNodeData& Attr = *FNodes[size_t(FIndex + I)];
        // Attributes without a prefix are passed over, since the default namespace does not apply
        // to them: in <e xmlns="u" a="1"> only e gets 'u'.
        if (Attr.Prefix != FEmptyAtom) Attr.NamespaceURI = NamespaceOfPrefix(Attr.Prefix);
    }
}

TZOLXMLAtom TZOLXMLTextReader::NamespaceOfPrefix(TZOLXMLAtom APrefix) const
{
    // An undeclared prefix raises no error: the prefix itself serves as the URI, so <p:x> without
    // a declaration gets the URI 'p'.
    TZOLXMLAtom URI = FNamespaceManager->LookupNamespace(APrefix);
    return URI->empty() ? APrefix : URI;
}

// ---- Namespace and xml: attributes ----

TZOLXMLAtom TZOLXMLTextReader::AtomizeValue(TZOLXMLNodeData& AAttr)
{
    // As atoms, URIs can be compared by address, which AddNamespace does with the reserved ones.
    return FNameTable->Add(AAttr.GetValue());
}

void TZOLXMLTextReader::OnDefaultNamespaceDecl(TZOLXMLNodeData& AAttr)
{
    TZOLXMLAtom URI = AtomizeValue(AAttr);
    // Set here because FinishStartTag leaves attributes without a prefix alone.
    AAttr.NamespaceURI = FXmlNsURI;
    // The element needs a context of its own first; without it the next line would change the
    // default namespace of the parent.
    PushXmlContext();
    Context().DefaultNamespace = URI;
    AddNamespace(FEmptyAtom, URI, AAttr);
}

void TZOLXMLTextReader::OnNamespaceDecl(TZOLXMLNodeData& AAttr)
{
    TZOLXMLAtom URI = AtomizeValue(AAttr);
    // Only the default namespace can be undeclared: xmlns="" is accepted, xmlns:a="" is not.
    if (URI->empty()) ThrowAt(AAttr.ValueLineNumber, AAttr.ValueLinePosition - 1, SBadNamespaceDecl);
    AddNamespace(AAttr.LocalName, URI, AAttr);
}

void TZOLXMLTextReader::AddNamespace(TZOLXMLAtom APrefix, TZOLXMLAtom AURI, TZOLXMLNodeData& AAttr)
{
    // The URI reserved for xmlns cannot be bound to any prefix, not even to xmlns; the one for xml
    // goes only with the prefix xml.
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
        // The manager knows no positions, so its error is raised again with those of the
        // attribute. The message is passed as an argument, so a '%' in it is not taken for a
        // format.
        ThrowAt(AAttr.LineNumber, AAttr.LinePosition, u"%s", {E.Message()});
    }
}

void TZOLXMLTextReader::OnXmlAttribute(TZOLXMLNodeData& AAttr)
{
    if (*AAttr.LocalName == u"space") {
        PushXmlContext();
        const UnicodeString& Value = AAttr.GetValue();
        const UnicodeString Trimmed = zoTrim(Value);
        // Blanks around the value are tolerated, but the error message shows it untrimmed. The 2
        // set here makes WhitespaceNodeType report whitespace as significant.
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
    // FContexts owns every context; FXmlContext and FFreeContexts are lists threaded through
    // Previous. A reused context still holds old values, which PushXmlContext overwrites.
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
    // One context serves the whole element, even if it has xmlns, xml:space and xml:lang together.
    if (Element.XmlContextPushed) return;
    TXmlContext* Context = NewXmlContext();
    *Context = *FXmlContext;
    // Has to follow the copy, which brings along the Previous of the outer context.
    Context->Previous = FXmlContext;
    FXmlContext = Context;
    Element.XmlContextPushed = true;
}

void TZOLXMLTextReader::PopXmlContext()
{
    TXmlContext* Context = FXmlContext;
    // Previous is read before the next line reuses it as the link of the free list.
    FXmlContext = Context->Previous;
    Context->Previous = FFreeContexts;
    FFreeContexts = Context;
}

// ---- End tags ----

void TZOLXMLTextReader::ParseEndElement()
{
    // The end tag is compared with the name of the open element directly in the buffer; a name is
    // parsed only for the error message.
    TZOLXMLNodeData& Open = *FNodes[size_t(FIndex - 1)];
    const UnicodeString& Prefix = *Open.Prefix;
    const UnicodeString& Local = *Open.LocalName;
    // For a:item this is 1 + 1 + 4 = 6, and the local name starts at Pos + 6 - 4 = Pos + 2.
    const Integer NameLength = Integer(Prefix.empty() ? Local.size() : Prefix.size() + 1 + Local.size());
    Integer Pos = FCharPos;
    const Integer Line = FLineNo;
    const Integer Position = LinePos(Pos);
    // The name and the character after it.
    HaveChars(Pos, NameLength + 1);

    // Fewer characters than the name can be left at the end of the input; testing this first keeps
    // the comparisons within the buffered characters.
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
        // The name must end here, or </items> would close <item>.
        Match = !zoXMLCharIs(Next, TZOLXMLCharClass::NameChar) && Next != u':';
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
    // The start tag's node now stands for the end tag, so its line is replaced only after the
    // mismatch message above could still use it.
    Open.SetLineInfo(Line, Position);
    // Closing the root leads back to the document level, other elements to the content around
    // them. The namespace scope and the xml context are not popped here.
    FNextParseState = FIndex == 0 ? TParseState::DocumentContent : FParseState;
    FParseState = TParseState::PopElement;
}
