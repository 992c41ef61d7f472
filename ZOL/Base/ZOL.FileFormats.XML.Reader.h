#pragma once

// The text XML reader: a forward-only pull parser that checks well-formedness as it goes, with its name
// table and namespace manager.
//
// Names are atomised: the name table keeps one string per distinct name and hands out its address, so
// that names compare by identity. Atoms live as long as their table.
//
// Node loaders (at the end) read a document straight into objects through tables of loaders keyed by
// element name.
//
// Reading: create the reader over a byte stream, call Read until it returns false, and after an element
// call MoveToNextAttribute until it returns false to visit its attributes (MoveToElement goes back).
// CurrentNode stays valid until the next Read, MoveToElement or MoveToNextAttribute. Every
// well-formedness error raises EZOLXMLException with the line and position and leaves the reader in the
// error state, where Read returns false. A document-type declaration is skipped; besides character
// references only the five predefined entities are expanded, so no entity can reach outside the document
// or grow it. A reader belongs to one thread at a time; so does its name table.

#include "ZOL.FileFormats.XML.Types.h"

#include "RTL.Sets.h"
#include "ZOL.Generics.Dictionary.h"

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TEncoding;
class TStream;
class TZOLStringBuilder;

using TZOLXMLAtom = const UnicodeString*;

// The namespace names that Namespaces in XML reserves for the prefixes "xml" and "xmlns".
inline constexpr UnicodeStringView ZOLXMLReservedNsXml = u"http://www.w3.org/XML/1998/namespace";
inline constexpr UnicodeStringView ZOLXMLReservedNsXmlNs = u"http://www.w3.org/2000/xmlns/";

// ---- Name table ----

// Every distinct name is stored once and its atom (the stored string's address) never moves, so names
// compare by identity. The names live in an open-addressed table of (hash, name) slots that doubles
// before it is half full; the hash is seeded once per process, so that no document can choose names
// that all land on one run of slots.
class TZOLXMLNameTable : public TObject
{
    RTL_CLASS(TZOLXMLNameTable, TObject)
public:
    TZOLXMLNameTable();
    TZOLXMLNameTable(const TZOLXMLNameTable&) = delete;
    TZOLXMLNameTable& operator=(const TZOLXMLNameTable&) = delete;

    TZOLXMLAtom Add(UnicodeStringView AName);
    // Builds no string when the name is known.
    TZOLXMLAtom Add(const Char* ABuffer, Integer AStart, Integer ALength);
    // The atom of a known name, else the atom of the empty string; never adds.
    [[nodiscard]] TZOLXMLAtom Get(UnicodeStringView AName) const;
    // The atom of a known name, else nullptr.
    [[nodiscard]] TZOLXMLAtom Find(UnicodeStringView AName) const;

    // The hash of the code units; a name's first slot is its low bits.
    [[nodiscard]] static Cardinal HashOf(const Char* AChars, Integer ALength);
    [[nodiscard]] Integer SlotCount() const { return Integer(FSlots.size()); }

private:
    struct TSlot
    {
        Cardinal Hash = 0;
        const UnicodeString* Name = nullptr;
    };

    // The slot that holds the name, or the empty slot where it would go.
    [[nodiscard]] size_t SlotOf(Cardinal AHash, const Char* AChars, Integer ALength) const;
    TZOLXMLAtom Insert(size_t ASlot, Cardinal AHash, UnicodeStringView AName);
    void Grow();

    // A deque keeps every name where it was put and allocates them in blocks.
    std::deque<UnicodeString> FNames;
    std::vector<TSlot> FSlots;
    std::array<TZOLXMLAtom, 64> FRecent{};
    TZOLXMLAtom FEmpty;
};

// ---- Namespace manager ----

// The bindings of prefixes to namespaces in the scopes from the document down to the current element. The
// prefixes "xml" and "xmlns" are bound from the start.
class TZOLXMLNamespaceManager : public TObject
{
    RTL_CLASS(TZOLXMLNamespaceManager, TObject)
public:
    struct TDecl
    {
        TZOLXMLAtom Prefix = nullptr;
        TZOLXMLAtom NamespaceURI = nullptr;
        Integer ScopeId = 0;
        Integer PreviousIndex = -1;
    };

    // ANameTable is not owned.
    explicit TZOLXMLNamespaceManager(TZOLXMLNameTable* ANameTable);
    ~TZOLXMLNamespaceManager() override;
    TZOLXMLNamespaceManager(const TZOLXMLNamespaceManager&) = delete;
    TZOLXMLNamespaceManager& operator=(const TZOLXMLNamespaceManager&) = delete;

    // Binds in the current scope; a reserved prefix with another namespace raises
    // EZOLXMLArgumentException. Atoms are those of the manager's name table.
    void AddNamespace(UnicodeStringView APrefix, UnicodeStringView ANamespaceURI);
    void AddNamespace(TZOLXMLAtom APrefix, TZOLXMLAtom ANamespaceURI);
    // The namespace bound in scope, or the empty atom.
    [[nodiscard]] TZOLXMLAtom LookupNamespace(UnicodeStringView APrefix) const;
    [[nodiscard]] TZOLXMLAtom LookupNamespace(TZOLXMLAtom APrefix) const;
    void PushScope() { ++FScopeId; }
    // Drops the current scope's declarations; false at the outermost scope.
    bool PopScope();

    [[nodiscard]] Integer ScopeId() const { return FScopeId; }

private:
    [[nodiscard]] Integer LookupDecl(TZOLXMLAtom APrefix) const;

    std::unique_ptr<TZOLDictionary<TZOLXMLAtom, Integer>> FHashTable;
    Integer FLastDecl = 2;
    TZOLXMLNameTable* FNameTable;
    std::vector<TDecl> FDecls;
    Integer FScopeId = 1;
    bool FUseHashTable = false;
    TZOLXMLAtom FXmlAtom;
    TZOLXMLAtom FXmlNsAtom;
};

// ---- Nodes ----

// The ordinal values are fixed; the reader never produces EntityReference, Entity, Document,
// DocumentType, DocumentFragment, Notation or EndEntity.
RTL_ENUM(TZOLXMLNodeType, None, Element, Attribute, Text, CDATA, EntityReference, Entity,
         ProcessingInstruction, Comment, Document, DocumentType, DocumentFragment, Notation, Whitespace,
         SignificantWhitespace, EndElement, EndEntity, XmlDeclaration);

// One node as the reader reports it. The reader reuses its node records. A value may be held as a slice of
// the reader's character buffer until it is first asked for.
class TZOLXMLNodeData
{
public:
    TZOLXMLNodeType NodeType = TZOLXMLNodeType::None;
    TZOLXMLAtom LocalName = nullptr;
    TZOLXMLAtom Prefix = nullptr;
    TZOLXMLAtom NamespaceURI = nullptr;
    Integer Depth = 0;
    Integer LineNumber = 0;
    Integer LinePosition = 0;
    Integer ValueLineNumber = 0;
    Integer ValueLinePosition = 0;
    Char QuoteChar = u'"';
    bool XmlContextPushed = false;

    // Names become AEmpty, the value empty; the value's string keeps its memory for the next value.
    void Clear(TZOLXMLNodeType ANodeType, TZOLXMLAtom AEmpty)
    {
        NodeType = ANodeType;
        SetName(AEmpty, AEmpty, AEmpty);
        NamespaceURI = AEmpty;
        FIsEmptyElement = false;
        XmlContextPushed = false;
        FValue.clear();
        FValueChars = nullptr;
        FValueLength = 0;
    }
    void SetValue(UnicodeString AText);
    // The value is ALength characters of ABuffer from AStart.
    void SetValue(const Char* ABuffer, Integer AStart, Integer ALength)
    {
        FValueChars = ABuffer + AStart;
        FValueLength = ALength;
    }
    void SetName(TZOLXMLAtom ALocalName, TZOLXMLAtom APrefix, TZOLXMLAtom AQualifiedName)
    {
        LocalName = ALocalName;
        Prefix = APrefix;
        FQualifiedName = AQualifiedName;
    }
    void SetLineInfo(Integer ALineNumber, Integer ALinePosition)
    {
        LineNumber = ALineNumber;
        LinePosition = ALinePosition;
    }
    void SetValueLineInfo(Integer ALineNumber, Integer ALinePosition)
    {
        ValueLineNumber = ALineNumber;
        ValueLinePosition = ALinePosition;
    }
    void SetEmptyElement(bool AValue) { FIsEmptyElement = AValue; }

    // The node's own value, never trimmed; a slice becomes a string here.
    [[nodiscard]] const UnicodeString& GetValue();
    // The same in place, valid until the reader moves on.
    [[nodiscard]] UnicodeStringView ValueView() const
    {
        return FValueChars ? UnicodeStringView(FValueChars, size_t(FValueLength)) : UnicodeStringView(FValue);
    }
    [[nodiscard]] bool ValueIsSlice() const { return FValueChars != nullptr; }
    // Turns a slice into a string before the buffer under it changes.
    void DetachValue();
    // Appends the value from AOffset on.
    void CopyValueTo(Integer AOffset, TZOLStringBuilder& ABuilder) const;
    [[nodiscard]] Integer ValueLength() const;
    // "prefix:local", or the local name without a prefix; atomised on first request.
    [[nodiscard]] TZOLXMLAtom GetQualifiedName(TZOLXMLNameTable& ANameTable)
    {
        return FQualifiedName ? FQualifiedName : JoinQualifiedName(ANameTable);
    }
    [[nodiscard]] bool IsEmptyElement() const
    {
        return NodeType == TZOLXMLNodeType::Element && FIsEmptyElement;
    }

private:
    TZOLXMLAtom JoinQualifiedName(TZOLXMLNameTable& ANameTable);

    TZOLXMLAtom FQualifiedName = nullptr;
    bool FIsEmptyElement = false;
    UnicodeString FValue;
    const Char* FValueChars = nullptr;
    Integer FValueLength = 0;
};

// ---- Settings ----

struct TZOLXMLReaderSettings
{
    // Reject characters outside the XML character range in text, CDATA, comments and references.
    bool CheckCharacters = true;
    // 0 automatic, 1 fragment, 2 document.
    Byte Conformance = 2;
    // When set, the input is decoded with it and nothing is detected.
    TEncoding* Encoding = nullptr;
    bool IgnoreComments = false;
    bool IgnoreProcessingInstructions = false;
    // Whitespace-only text is reported only under xml:space="preserve".
    bool IgnoreWhitespace = false;
    Integer LineNumberOffset = 0;
    // Added to the positions on the first line only.
    Integer LinePositionOffset = 0;
    // Limit on decoded characters; 0 for none.
    Int64 MaxCharactersInDocument = 0;
    // Shared and not owned; nil makes the reader create and own one.
    TZOLXMLNameTable* NameTable = nullptr;
    bool SupportNamespaces = true;

    [[nodiscard]] static TZOLXMLReaderSettings Default() { return {}; }
};

RTL_ENUM(TZOLXMLReadState, Initial, Interactive, Error, EndOfFile, Closed);

// ---- Reader ----

class TZOLXMLReader : public TObject
{
    RTL_CLASS(TZOLXMLReader, TObject)
public:
    TZOLXMLReader(const TZOLXMLReader&) = delete;
    TZOLXMLReader& operator=(const TZOLXMLReader&) = delete;

    // The current node's value, trimmed of characters up to U+0020 unless xml:space is "preserve".
    [[nodiscard]] virtual UnicodeString GetValue() = 0;
    [[nodiscard]] virtual UnicodeString GetAttribute(UnicodeStringView ALocalName,
                                                     UnicodeStringView ANamespaceURI) = 0;
    // Always empty with namespaces off.
    [[nodiscard]] virtual UnicodeString LookupNamespace(UnicodeStringView APrefix) = 0;
    virtual bool MoveToElement() = 0;
    virtual bool MoveToNextAttribute() = 0;
    // False at the end of the document, and after an error.
    virtual bool Read() = 0;
    // Skips the current element with everything in it.
    virtual void Skip();
    // A name with a colon matches qualified names, any other the local names of unprefixed attributes.
    virtual bool TryGetAttribute(UnicodeStringView AName, UnicodeString& AValue) = 0;
    // By local name and namespace, or by local name and prefix when the namespace is empty.
    virtual bool TryGetAttribute(UnicodeStringView APrefix, UnicodeStringView ALocalName,
                                 UnicodeStringView ANamespaceURI, UnicodeString& AValue) = 0;

    [[nodiscard]] TZOLXMLNodeData& CurrentNode() const { return *FCurrentNode; }
    [[nodiscard]] TZOLXMLNameTable* NameTable() const { return FNameTable; }
    [[nodiscard]] TZOLXMLReadState ReadState() const { return FReadState; }
    [[nodiscard]] TZOLXMLAtom EmptyAtom() const { return FEmptyAtom; }

protected:
    TZOLXMLReader() = default;

    TZOLXMLNodeData* FCurrentNode = nullptr;
    TZOLXMLNameTable* FNameTable = nullptr;
    TZOLXMLReadState FReadState = TZOLXMLReadState::Initial;
    TZOLXMLAtom FEmptyAtom = nullptr;
};

class TZOLXMLTextReader final : public TZOLXMLReader
{
    RTL_CLASS(TZOLXMLTextReader, TZOLXMLReader)
public:
    // The scope of xml:space, xml:lang and the default namespace, innermost first.
    struct TXmlContext
    {
        Byte XmlSpace = 0; // 0 none, 1 default, 2 preserve
        UnicodeString XmlLang;
        TZOLXMLAtom DefaultNamespace = nullptr;
        TXmlContext* Previous = nullptr;
    };

    // AInput is read from its position and neither freed nor rewound; it must outlive the reader. A nil
    // AInput raises EZOLXMLArgumentNullException "input". Encoding errors of the first bytes surface here.
    TZOLXMLTextReader(const TZOLXMLReaderSettings& ASettings, TStream* AInput);
    ~TZOLXMLTextReader() override;

    [[nodiscard]] UnicodeString GetValue() override;
    // GetValue without a copy, valid until the reader moves on.
    [[nodiscard]] UnicodeStringView GetValueView();
    [[nodiscard]] UnicodeString GetAttribute(UnicodeStringView ALocalName,
                                             UnicodeStringView ANamespaceURI) override;
    [[nodiscard]] UnicodeString LookupNamespace(UnicodeStringView APrefix) override;
    bool MoveToElement() override;
    bool MoveToNextAttribute() override;
    bool Read() override;
    bool TryGetAttribute(UnicodeStringView AName, UnicodeString& AValue) override;
    bool TryGetAttribute(UnicodeStringView APrefix, UnicodeStringView ALocalName,
                         UnicodeStringView ANamespaceURI, UnicodeString& AValue) override;

    // The attributes of the current element, by index from 0 to AttributeCount - 1, without moving to
    // them; valid until the reader moves on.
    [[nodiscard]] Integer AttributeCount() const { return FAttrCount; }
    [[nodiscard]] TZOLXMLNodeData& AttributeNode(Integer AIndex) const
    {
        return *FNodes[size_t(FIndex + 1 + AIndex)];
    }
    [[nodiscard]] bool Standalone() const { return FStandalone; }
    // The text encoding the document is taken to be in.
    [[nodiscard]] TEncoding* DocumentEncoding() const { return FDocumentEncoding; }

private:
    enum class TParseState : Byte
    {
        Start,
        DocumentContent,
        ElementContent,
        Descend,
        PopElement,
        PopEmptyElement,
        AfterDeclaration,
        PartialText,
        Error,
        EndOfFile
    };
    enum class TDecoderKind : Byte
    {
        ProvisionalASCII,
        UTF8,
        UTF16LE,
        UTF16BE,
        CodePage
    };
    enum class TRefKind : Byte
    {
        None,
        Expanded,
        NeedMoreData
    };
    struct TReference
    {
        TRefKind Kind = TRefKind::None;
        Integer End = 0;
        Char Chars[2] = {};
        Integer Count = 0;
    };
    enum class TSectionKind : Byte
    {
        CData,
        Comment,
        ProcessingInstruction
    };
    struct TCodePageConverter;
    struct TCodePageConverterDeleter
    {
        void operator()(TCodePageConverter* AConverter) const;
    };
    // A slice of the character buffer; not complete when the text goes on after the buffered characters.
    struct TTextRun
    {
        Integer Start = 0;
        Integer End = 0;
        bool Complete = false;
    };

    // Input (Reader.Input.cpp). ReadData may move the unparsed characters to the front of the buffer or
    // replace the buffer, turning the values of the current node and attributes into strings first.
    void InitStreamInput(TStream* AStream, TEncoding* AEncoding);
    TEncoding* DetectEncoding();
    void SetupDecoder(TEncoding* AEncoding);
    void SwitchEncoding(TEncoding* AEncoding);
    void EndStartupMode() { FAppendMode = false; }
    Integer ReadData();
    // ReadData keeping APos on the same character.
    Integer ReadDataAt(Integer& APos);
    Integer ReadBytes();
    void ResizeChars(Integer ALength);
    void DetachAttributeValues();
    void CountChars(Integer ACount);
    Integer DecodeChars(Integer AMaxChars);
    Integer DecodeUTF8(Integer AMaxChars);
    Integer DecodeUTF16(Integer AMaxChars, bool ABigEndian);
    Integer DecodeCodePage(Integer AMaxChars);
    [[nodiscard]] Integer LinePos(Integer APos) const { return APos - FLineStartPos; }
    void NewLine(Integer ALinefeedPos);

    // Errors: each sets the error state and raises at the given character's position.
    [[noreturn]] void Throw(Integer APos, UnicodeStringView AFormat, TVarRecs AArgs = {});
    [[noreturn]] void ThrowAt(Integer ALine, Integer ALinePos, UnicodeStringView AFormat,
                              TVarRecs AArgs = {});
    [[noreturn]] void ThrowWithoutLineInfo(UnicodeStringView AFormat, TVarRecs AArgs = {});
    [[noreturn]] void ThrowCharError(Integer APos, UnicodeStringView AFormat);
    [[noreturn]] void ThrowInvalidChar(Integer APos);
    [[noreturn]] void ThrowInvalidCharacter(Integer APos, const std::array<UnicodeString, 2>& AArgs);
    [[noreturn]] void ThrowBadStartNameChar(Integer APos);
    [[noreturn]] void ThrowBadNameChar(Integer APos);
    [[noreturn]] void ThrowUnexpectedEOF(UnicodeStringView AWhat);
    [[noreturn]] void ThrowBadDTDLocation(Integer APos);
    [[noreturn]] void ThrowUnclosedLiteral(Integer APos);
    [[noreturn]] void ThrowUnexpectedToken(Integer APos, UnicodeStringView AExpected);
    [[noreturn]] void ThrowUnexpectedToken(Integer APos, UnicodeStringView AExpected1,
                                           UnicodeStringView AExpected2);
    [[noreturn]] void ThrowExpectingWhitespace(Integer APos);
    [[noreturn]] void ThrowUnclosedElements(bool AInStartTag = false);
    // The run of name characters at APos, or the character there; empty at the end of the input.
    [[nodiscard]] UnicodeString UnexpectedTokenAt(Integer& APos);

    // Scanning helpers
    bool HaveChars(Integer& APos, Integer ACount);
    [[nodiscard]] bool StrEqualAt(Integer APos, UnicodeStringView S) const;
    // At a character outside the other classes: true for a surrogate pair, false when the buffered
    // characters end inside it; raises for anything else.
    bool SurrogatePairAt(Integer APos);
    // Whitespace from APos on, reading more as needed; what lies before APos may be dropped.
    Integer EatWhitespace(Integer APos, bool* AFound = nullptr);

    // Document and element content
    bool ParseDocumentContent();
    bool ParseDocumentEnd();
    bool ParseRootLevelWhitespace();
    bool ParseElementContent();
    void PopElementScope();

    // Names: ParseQName returns the end of the name at AStart (which moves with the buffer).
    Integer ParseQName(Integer& AStart, Integer& AColonPos);
    bool ReadDataInName(Integer& AStart, Integer& APos, Integer& AColonPos);
    TZOLXMLAtom AtomizePrefix(Integer AStart, Integer ALength);
    void SetNodeName(TZOLXMLNodeData& ANode, Integer AStart, Integer AColonPos, Integer AEnd);
    TZOLXMLNodeData& AddNode(Integer AIndex, Integer ADepth)
    {
        if (size_t(AIndex) >= FNodes.size() - 1 || !FNodes[size_t(AIndex)]) return AddNewNode(AIndex, ADepth);
        TZOLXMLNodeData& Node = *FNodes[size_t(AIndex)];
        Node.Depth = ADepth;
        return Node;
    }
    TZOLXMLNodeData& AddNewNode(Integer AIndex, Integer ADepth);
    // The node at the open element depth, cleared to AType at the given position, as the current node.
    TZOLXMLNodeData& StartNode(TZOLXMLNodeType AType, Integer ALine, Integer ALinePos);
    void ResetAttributes();

    // Start and end tags
    void ParseElement();
    void ParseEmptyElementEnd(Integer APos);
    void ParseAttributes();
    TZOLXMLNodeData& AddAttribute(Integer ALine, Integer ALinePos)
    {
        TZOLXMLNodeData& Attr = AddNode(FIndex + 1 + FAttrCount, FIndex + 1);
        ++FAttrCount;
        Attr.Clear(TZOLXMLNodeType::Attribute, FEmptyAtom);
        Attr.SetLineInfo(ALine, ALinePos);
        return Attr;
    }
    // '=' and the opening quote, each after optional whitespace; returns the value's start.
    Integer ParseAttributeOpening(Integer APos, TZOLXMLNodeData& AAttr);
    Integer ParseAttributeValueSlow(Integer AStart, Integer APos, TZOLXMLNodeData& AAttr);
    void FinishStartTag();
    [[nodiscard]] TZOLXMLAtom NamespaceOfPrefix(TZOLXMLAtom APrefix) const;
    TZOLXMLAtom AtomizeValue(TZOLXMLNodeData& AAttr);
    void OnDefaultNamespaceDecl(TZOLXMLNodeData& AAttr);
    void OnNamespaceDecl(TZOLXMLNodeData& AAttr);
    void AddNamespace(TZOLXMLAtom APrefix, TZOLXMLAtom AURI, TZOLXMLNodeData& AAttr);
    void OnXmlAttribute(TZOLXMLNodeData& AAttr);
    TXmlContext* NewXmlContext();
    void PushXmlContext();
    void PopXmlContext();
    [[nodiscard]] TXmlContext& Context() const { return *FXmlContext; }
    void ParseEndElement();

    // Text and references
    // Passes over whitespace that ends at a '<' among the buffered characters and makes no node; false,
    // with nothing changed, for anything else.
    bool SkipIgnorableWhitespace();
    bool ParseText();
    // Fills ARun in place: a run returned by value is put together in memory and read back whole, a
    // load that waits for the stores before it.
    void ParseTextRun(Cardinal& AOrChars, TTextRun& ARun);
    // Copies the TABs from APos down to AWrite; the position after them.
    Integer CopyTabs(Integer APos, Integer& AWrite);
    void FinishPartialText();
    void SkipPartialText();
    [[nodiscard]] TZOLXMLNodeType WhitespaceNodeType() const;
    // At an '&': the characters it stands for up to End; an '&' that starts no reference stands for itself.
    TReference ParseReference(Integer APos);
    TReference ParseCharRef(Integer APos);

    // Declarations, processing instructions, comments, CDATA (Reader.Declarations.cpp)
    bool ParseXmlDeclaration();
    void CheckEncodingAgainstByteOrderMark(TEncoding* AEncoding, const UnicodeString& AName, Integer ALine,
                                           Integer ALinePos);
    bool ParsePI();
    // At the '<' of "<!-" and "<![".
    bool ParseComment(Integer ALtPos);
    void ParseCData(Integer ALtPos);
    void ParseSection(TSectionKind AKind, bool AKeep);
    void SkipDocType();
    Integer RequireWhitespace(Integer APos);
    Integer SkipDocTypeLiteral(Integer APos);
    Integer SkipDocTypeUntil(Integer APos, UnicodeStringView ATerminator);
    Integer SkipDocTypeSubset(Integer APos);
    Integer SkipDocTypeChar(Integer APos);

    // Attribute lookup: by namespace when ANamespaceURI is set, else by prefix.
    [[nodiscard]] TZOLXMLNodeData* FindAttribute(TZOLXMLAtom ALocalName, TZOLXMLAtom ANamespaceURI,
                                                 TZOLXMLAtom APrefix) const;

    TZOLXMLReaderSettings FSettings;
    std::unique_ptr<TZOLXMLNameTable> FOwnedNameTable;

    // Input
    std::vector<Char> FChars;
    // FChars.data(); one unit after the last decoded character holds U+0000. FChars has CharsPadding
    // units beyond FCharsLength, so that scans may read a vector's width past that U+0000.
    Char* FBuf = nullptr;
    Integer FCharsLength = 0;
    static constexpr Integer CharsPadding = 8;
    Integer FCharPos = 0;
    Integer FCharsUsed = 0;
    TEncoding* FDocumentEncoding = nullptr;
    bool FAppendMode = true;
    TStream* FStream = nullptr;
    TDecoderKind FDecoderKind = TDecoderKind::ProvisionalASCII;
    std::unique_ptr<TCodePageConverter, TCodePageConverterDeleter> FConverter;
    std::vector<Byte> FBytes;
    Integer FBytePos = 0;
    Integer FBytesUsed = 0;
    Integer FLineNo = 1;
    Integer FLineStartPos = -1;
    bool FIsEof = false;
    bool FIsStreamEof = false;
    Integer FDocumentStartBytePos = 0;
    Int64 FCharactersInDocument = 0;

    // Nodes: FNodes[FIndex] is the node at the open element depth, its attributes follow it.
    std::vector<std::unique_ptr<TZOLXMLNodeData>> FNodes;
    Integer FIndex = 0;
    Integer FAttrCount = 0;
    Integer FCurrentAttrIndex = -1;
    bool FAttrNeedNamespaceLookup = false;
    TParseState FParseState = TParseState::Start;
    TParseState FNextParseState = TParseState::DocumentContent;
    bool FRootElementParsed = false;
    bool FStandalone = false;
    Byte FFragmentType = 0; // 0 none yet, 1 element, 9 document
    TZOLXMLAtom FLastPrefix = nullptr;
    std::unique_ptr<TZOLStringBuilder> FStringBuilder;

    // Scopes
    TXmlContext* FXmlContext = nullptr;
    TXmlContext* FFreeContexts = nullptr;
    std::vector<std::unique_ptr<TXmlContext>> FContexts;
    std::unique_ptr<TZOLXMLNamespaceManager> FNamespaceManager;
    TZOLXMLAtom FXmlAtom = nullptr;
    TZOLXMLAtom FXmlNsAtom = nullptr;
    TZOLXMLAtom FXmlURI = nullptr;
    TZOLXMLAtom FXmlNsURI = nullptr;
};

// ---- Node loaders ----
//
// Loading XML straight into objects, without a document tree. A loader is attached to an element name;
// while the text reader walks the document, the element's loader is told when it begins (and may replace
// the context handed to it and its children), gets its attributes, receives each text directly inside it
// and is told when it ends. Each loader lists the loaders of the child elements it understands; an element
// no table lists is skipped with everything inside it. Loader instances belong to their table and serve
// every occurrence of their element, in every document the table loads. Contexts belong to the loaders
// that make them.

class TZOLXMLNodeLoaders;

class TZOLXMLNodeLoader : public TObject
{
    RTL_CLASS(TZOLXMLNodeLoader, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TZOLXMLNameTable*>;

    // Subclasses create Loaders here over ANameTable and register their children.
    explicit TZOLXMLNodeLoader(TZOLXMLNameTable* ANameTable);
    ~TZOLXMLNodeLoader() override;
    TZOLXMLNodeLoader(const TZOLXMLNodeLoader&) = delete;
    TZOLXMLNodeLoader& operator=(const TZOLXMLNodeLoader&) = delete;

    // At the start tag; may replace AContext for this element and its children.
    virtual void OnBegin(TObject*& AContext);
    // Right after OnBegin, with the reader on the element.
    virtual void OnAttributes(TObject* AContext, TZOLXMLReader* AReader);
    // For each text, CDATA or significant-whitespace node directly inside the element.
    virtual void OnText(TObject* AContext, TZOLXMLReader* AReader);
    // At the end tag, or right after OnAttributes for an empty element.
    virtual void OnEnd(TObject* AContext);

    // The loaders of the child elements; nil until the loader registers children.
    std::unique_ptr<TZOLXMLNodeLoaders> Loaders;
    // When set, the loader is a selector: the value of this attribute picks the loader from Loaders.
    UnicodeString SelectorAttribute;
};

using TZOLXMLAttributesCallback = std::function<void(TObject* AContext, TZOLXMLReader* AReader)>;
using TZOLXMLTextCallback = std::function<void(TObject* AContext, const UnicodeString& AValue)>;

// Hands the attributes and the text (trimmed unless xml:space is "preserve") to callbacks; either may be
// empty.
class TZOLXMLCallbackLoader final : public TZOLXMLNodeLoader
{
    RTL_CLASS(TZOLXMLCallbackLoader, TZOLXMLNodeLoader)
public:
    explicit TZOLXMLCallbackLoader(TZOLXMLNameTable* ANameTable) : TZOLXMLNodeLoader(ANameTable) {}
    TZOLXMLCallbackLoader(TZOLXMLNameTable* ANameTable, TZOLXMLAttributesCallback AOnAttributes,
                          TZOLXMLTextCallback AOnText);

    void OnAttributes(TObject* AContext, TZOLXMLReader* AReader) override;
    void OnText(TObject* AContext, TZOLXMLReader* AReader) override;

private:
    TZOLXMLAttributesCallback FOnAttributes;
    TZOLXMLTextCallback FOnText;
};

using TZOLXMLNodeLoaderClass = TClassOf<TZOLXMLNodeLoader>;

// The loaders of the elements one level down, by atomised qualified name. Owns its loaders (the default
// one included). Find may run on two threads at once: a loader made from its class on first use is
// published with a compare-and-exchange, so only one instance lives; the name table has no lock.
class TZOLXMLNodeLoaders : public TObject
{
    RTL_CLASS(TZOLXMLNodeLoaders, TObject)
public:
    struct THolder
    {
        TZOLXMLAtom Name = nullptr;
        TZOLXMLNodeLoaderClass LoaderClass;
        std::atomic<TZOLXMLNodeLoader*> Loader{nullptr};
    };

    // ANameTable is not owned.
    explicit TZOLXMLNodeLoaders(TZOLXMLNameTable* ANameTable);
    ~TZOLXMLNodeLoaders() override;
    TZOLXMLNodeLoaders(const TZOLXMLNodeLoaders&) = delete;
    TZOLXMLNodeLoaders& operator=(const TZOLXMLNodeLoaders&) = delete;

    // Room for AExtra more entries: Capacity becomes exactly Count + AExtra when that is more.
    void Reserve(Integer AExtra);
    // A name listed twice keeps both entries; the later one is found first. Without Reserve the table
    // grows by one entry at a time.
    void Add(UnicodeStringView AName, TZOLXMLNodeLoaderClass ALoaderClass);
    void Add(UnicodeStringView AName, TZOLXMLTextCallback AOnText);
    void Add(UnicodeStringView APrefix, UnicodeStringView ALocalName, TZOLXMLNodeLoaderClass ALoaderClass);
    void Add(UnicodeStringView APrefix, UnicodeStringView ALocalName, TZOLXMLTextCallback AOnText);
    // The loader of every element name not listed.
    void SetDefault(TZOLXMLNodeLoaderClass ALoaderClass);
    // The loader for AName (an atom of NameTable), resolving selectors through AReader's current element;
    // nil when there is none.
    [[nodiscard]] TZOLXMLNodeLoader* Find(TZOLXMLReader* AReader, TZOLXMLAtom AName);

    [[nodiscard]] Integer Capacity() const { return FCapacity; }
    [[nodiscard]] Integer Count() const { return FCount; }
    [[nodiscard]] TZOLXMLNameTable* NameTable() const { return FNameTable; }

private:
    THolder& Append(UnicodeStringView AName);
    void SetCapacity(Integer ACapacity);
    [[nodiscard]] TZOLXMLNodeLoader* LoaderOf(THolder& AHolder);

    std::unique_ptr<THolder[]> FItems;
    Integer FCapacity = 0;
    Integer FCount = 0;
    THolder FDefault;
    TZOLXMLNameTable* FNameTable;
};

// Loads one document into the loaders registered in Loaders for its document element. Reads with the
// default reader settings, comments and insignificant whitespace skipped, over its own name table.
class TZOLXMLDocumentLoader : public TObject
{
    RTL_CLASS(TZOLXMLDocumentLoader, TObject)
public:
    TZOLXMLDocumentLoader();
    ~TZOLXMLDocumentLoader() override;
    TZOLXMLDocumentLoader(const TZOLXMLDocumentLoader&) = delete;
    TZOLXMLDocumentLoader& operator=(const TZOLXMLDocumentLoader&) = delete;

    // From the stream's position; nothing happens without bytes left. Errors of the reader propagate.
    void Load(TObject* AContext, TStream* AStream);

    // Declared before Loaders so that the atoms outlive the loaders.
    std::unique_ptr<TZOLXMLNameTable> NameTable;
    std::unique_ptr<TZOLXMLNodeLoaders> Loaders;
    TZOLXMLReaderSettings Settings;
    // Each load keeps its document's names in a name table of its own and finds the loaders' names by
    // lookup: loads then add nothing to NameTable, so that loads on several threads at once write no
    // shared table and no document's names stay behind.
    bool SeparateNames = false;
};
