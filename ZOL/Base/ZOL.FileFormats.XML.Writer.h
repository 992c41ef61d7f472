#pragma once

// The streaming XML writer behind every text XML file of the system. The raw writer encodes (UTF-8
// without a byte-order mark), escapes, indents and keeps a small state machine; the well-formed writer
// sits in front of it and checks names, open elements, namespace prefixes and duplicate attributes.
//
// Output is encoded as it is written into a buffer of 65,536 bytes that goes to the stream in one write
// whenever it fills and on Flush and Close. Freeing a writer closes it, which flushes; the stream
// is not owned. A raw writer takes one optional XML declaration and exactly one root element.

#include "ZOL.FileFormats.XML.Types.h"

#include "RTL.Sets.h"

#include <memory>
#include <span>
#include <vector>

class TStream;

RTL_ENUM(TZOLXMLNewLineHandling, nlhReplace, nlhEntitize, nlhNone);
RTL_ENUM(TZOLXMLWriteState, wsStart, wsProlog, wsElement, wsAttribute, wsContent, wsClosed, wsError);
// Any value but xsOmit and xsYes writes standalone="no".
RTL_ENUM(TZOLXMLStandalone, xsOmit, xsYes, xsNo);

struct TZOLXMLWriterSettings
{
    // Characters outside XML raise instead of being written.
    bool CheckCharacters = true;
    // The factory puts the well-formed writer in front of the raw writer.
    bool CheckWellFormed = true;
    // Without CheckCharacters, an invalid character in escaped text becomes "_xHHHH_" in place of a
    // character reference.
    bool EscapeInvalidCharsAsNames = true;
    UnicodeString IndentChars = u"\t";
    UnicodeString NewLineChars = u"\r\n";
    TZOLXMLNewLineHandling NewLineHandling = TZOLXMLNewLineHandling::nlhReplace;
    bool NewLineOnAttributes = false;
    bool Indent = false;
    // Neither the declaration nor the new line before the root element.
    bool OmitXmlDeclaration = false;

    [[nodiscard]] static TZOLXMLWriterSettings Default() { return {}; }
};

// Both code units are shown as four lower-case hexadecimal digits, in the order given.
class EZOLXMLInvalidSurrogatePairException : public EZOLXMLArgumentException
{
    RTL_CLASS_INLINE(EZOLXMLInvalidSurrogatePairException, EZOLXMLArgumentException)
public:
    EZOLXMLInvalidSurrogatePairException(Char AFirst, Char ASecond);
};

// ---- Writer ----

class TZOLXMLWriter : public TObject
{
    RTL_CLASS(TZOLXMLWriter, TObject)
public:
    TZOLXMLWriter(const TZOLXMLWriter&) = delete;
    TZOLXMLWriter& operator=(const TZOLXMLWriter&) = delete;

    // A raw writer on AStream, behind a well-formed writer that owns it when ASettings.CheckWellFormed is
    // set. The caller owns the result.
    [[nodiscard]] static TZOLXMLWriter* CreateWriter(TStream* AStream,
                                                     const TZOLXMLWriterSettings& ASettings);

    // An empty prefix means none.
    [[nodiscard]] virtual TZOLXMLWriteState GetWriteState() = 0;
    virtual void WriteStartDocument(TZOLXMLStandalone AStandalone) = 0;
    virtual void WriteEndDocument() = 0;
    virtual void WriteStartElement(UnicodeStringView APrefix, UnicodeStringView ALocalName) = 0;
    virtual void WriteEndElement() = 0;
    virtual void WriteFullEndElement() = 0;
    virtual void WriteStartAttribute(UnicodeStringView APrefix, UnicodeStringView ALocalName) = 0;
    virtual void WriteEndAttribute() = 0;
    virtual void WriteCData(UnicodeStringView AText) = 0;
    virtual void WriteComment(UnicodeStringView AText) = 0;
    // ACount UTF-16 code units from AChars.
    virtual void WriteChars(const Char* AChars, Integer ACount) = 0;
    virtual void WriteCharEntity(Char ACh) = 0;
    virtual void WriteEntityRef(UnicodeStringView AName) = 0;
    // ACount units of ABuffer from AIndex; an empty buffer counts as unassigned.
    virtual void WriteRaw(std::span<const Char> ABuffer, Integer AIndex, Integer ACount) = 0;
    virtual void WriteRaw(UnicodeStringView AData) = 0;
    virtual void WriteSurrogateCharEntity(Char ALowChar, Char AHighChar) = 0;
    virtual void Close() {}
    virtual void Flush() {}

    // Helpers on the operations above
    void WriteStartElement(UnicodeStringView ALocalName) { WriteStartElement({}, ALocalName); }
    void WriteString(UnicodeStringView AText) { WriteChars(AText.data(), Integer(AText.size())); }
    void WriteAttributeString(UnicodeStringView ALocalName, UnicodeStringView AValue)
    {
        WriteAttributeString({}, ALocalName, AValue);
    }
    void WriteAttributeString(UnicodeStringView APrefix, UnicodeStringView ALocalName,
                              UnicodeStringView AValue)
    {
        WriteStartAttribute(APrefix, ALocalName);
        WriteString(AValue);
        WriteEndAttribute();
    }
    void WriteAttributeInteger(UnicodeStringView ALocalName, Integer AValue);
    void WriteElementString(UnicodeStringView ALocalName, UnicodeStringView AValue);
    // An xmlns attribute when ANamespace is not empty, the text when AValue is not empty.
    void WriteElementString(UnicodeStringView APrefix, UnicodeStringView ALocalName,
                            UnicodeStringView ANamespace, UnicodeStringView AValue);

protected:
    TZOLXMLWriter() = default;
};

// ---- Raw writer ----

// Preconditions, raised as EAssertionFailed: a non-empty local name for elements and attributes,
// non-empty text for CDATA, comments, entity references and raw text, and a raw range inside its buffer.
// A state violation raises Exception "Invalid state (FState = %d, AToken = %d)" and leaves the error
// state, in which nothing is flushed any more; Close and the destructor never raise.
class TZOLXMLRawWriter final : public TZOLXMLWriter
{
    RTL_CLASS(TZOLXMLRawWriter, TZOLXMLWriter)
public:
    static constexpr Integer BufferSize = 65536;

    TZOLXMLRawWriter(TStream* AStream, const TZOLXMLWriterSettings& ASettings);
    ~TZOLXMLRawWriter() override;

    using TZOLXMLWriter::WriteAttributeString;
    using TZOLXMLWriter::WriteStartElement;
    // The text and states of the three steps of the helper, taken in one in a start tag.
    void WriteAttributeString(UnicodeStringView ALocalName, UnicodeStringView AValue);
    // As WriteStartElement without a prefix, for a name that stays valid until the element ends (a
    // literal, say), which is then not copied.
    void WriteStartElementKept(UnicodeStringView ALocalName);
    [[nodiscard]] TZOLXMLWriteState GetWriteState() override;
    void WriteStartDocument(TZOLXMLStandalone AStandalone) override;
    void WriteEndDocument() override {}
    void WriteStartElement(UnicodeStringView APrefix, UnicodeStringView ALocalName) override;
    void WriteEndElement() override;
    void WriteFullEndElement() override;
    void WriteStartAttribute(UnicodeStringView APrefix, UnicodeStringView ALocalName) override;
    void WriteEndAttribute() override;
    void WriteCData(UnicodeStringView AText) override;
    void WriteComment(UnicodeStringView AText) override;
    void WriteChars(const Char* AChars, Integer ACount) override;
    void WriteCharEntity(Char ACh) override;
    void WriteEntityRef(UnicodeStringView AName) override;
    void WriteRaw(std::span<const Char> ABuffer, Integer AIndex, Integer ACount) override;
    void WriteRaw(UnicodeStringView AData) override;
    void WriteSurrogateCharEntity(Char ALowChar, Char AHighChar) override;
    // Flushes and closes; errors of the stream are swallowed here.
    void Close() override;
    // Errors of the stream propagate and leave the error state.
    void Flush() override;

private:
    // The internal states; GetWriteState maps them.
    enum class TState : Byte
    {
        Start,
        AfterRoot,
        Prolog,
        StartTag,
        Content,
        AttributeStarted,
        AttributeValue,
        Closed,
        Error
    };
    enum class TToken : Byte
    {
        StartDocument = 0,
        StartElement = 2,
        EndElement = 3,
        StartAttribute = 4,
        EndAttribute = 5,
        Content = 6
    };
    // How a piece of text is escaped.
    enum class TTextKind : Byte
    {
        ElementText,
        AttributeText,
        CData,
        Comment,
        Raw,
        Name
    };
    // An open element: its prefix and local name in FElementNames from Start, or its local name at
    // KeptName.
    struct TElement
    {
        Integer Start;
        Integer PrefixLength;
        Integer LocalNameLength;
        const Char* KeptName;
    };

    void Advance(TToken AToken);
    [[noreturn]] void RaiseInvalidState(TToken AToken);
    void WriteIndent();
    // Names, prefixes and the pieces of layout, through the raw-text rule of names. A piece that fits
    // before the end of the buffer is copied in one pass up to a character that is not ASCII (none in
    // nearly every name).
    void WriteName(UnicodeStringView AName)
    {
        size_t Copied = 0;
        if (FBufPos + Integer(AName.size()) <= BufferSize) {
            Copied = CopyPlain<TTextKind::Name>(AName.data(), AName.size(), FBuffer.data() + FBufPos);
            FBufPos += Integer(Copied);
            if (Copied == AName.size()) {
                FlushIfFull();
                return;
            }
        }
        WriteNameWithRule(AName, Copied);
    }
    void WriteNameWithRule(UnicodeStringView AName, size_t ACopied);
    void WriteQualifiedName(UnicodeStringView APrefix, UnicodeStringView ALocalName);
    // The start tag up to its name, once the state allows it.
    void OpenStartTag(UnicodeStringView APrefix, UnicodeStringView ALocalName);
    void EndElement(bool AFull);

    // The fast paths below write what they can ahead of FBufPos and move it only once all of it is
    // written; they are taken when all they write ends at or before BufferSize, so the buffer is flushed
    // at the same points as by the steps one by one.

    // Copies the characters of AChars[0, ACount) up to the first that a plain run of AKind (any but
    // Comment and Raw) does not take, as single bytes to AOut, and returns their count. Writes no
    // more than ACount bytes.
    // Inlined into each of its few callers: most texts are short, and a call costs about as much as the
    // copy.
    template <TTextKind AKind>
    [[gnu::always_inline]] static size_t CopyPlain(const Char* AChars, size_t ACount, char8_t* AOut);
    // The start tag of an element without a prefix below the root, up to its name; false (nothing
    // written) when the name is not ASCII or the tag does not fit. The caller flushes a full buffer.
    [[gnu::always_inline]] bool OpenStartTagFast(UnicodeStringView ALocalName);
    // WriteAttributeString by the steps of the helper, and the rest of a value in a start tag from the
    // first character that needs more than a copy.
    [[gnu::noinline]] void WriteAttributeInSteps(UnicodeStringView ALocalName, UnicodeStringView AValue);
    [[gnu::noinline]] void WriteAttributeRest(UnicodeStringView ARest);
    // The end tag of an element without a prefix below the root, after content; false as above.
    bool WriteEndTagFast(UnicodeStringView ALocalName);
    // The bytes of the indentation of the current level, or nil when it is not ASCII; ALength is set.
    const char8_t* IndentBytes(size_t& ALength)
    {
        ALength = FNewLineChars.size() + FIndentChars.size() * size_t(FIndentLevel);
        if (FIndentText.size() < ALength) MakeIndent(ALength);
        return FIndentPlain ? FIndentBytes.data() : nullptr;
    }
    // FIndentText and FIndentBytes up to ALength characters, made once as the levels are reached.
    void MakeIndent(size_t ALength);
    // ALength bytes of the indentation at AOut, which has room for them and 15 more.
    static void CopyIndent(char8_t* AOut, const char8_t* AIndent, size_t ALength);

    // Output
    template <TTextKind AKind> void WriteText(const Char* AChars, const Char* AEnd);
    // At a character the run's class test stopped at; returns what follows it. AStart is the text's start.
    template <TTextKind AKind>
    const Char* WriteSpecial(const Char* AStart, const Char* AChars, const Char* AEnd);
    // The character-encoding rule at a character no class test let through; returns what follows it.
    const Char* WriteOther(const Char* AChars, const Char* AEnd, bool AAllowReferences);
    void WriteNewLine();
    // A piece of markup is a few ASCII characters long, and nearly always fits whole.
    void PutMarkup(UnicodeStringView AMarkup)
    {
        if (FBufPos + Integer(AMarkup.size()) > BufferSize + Slack) return PutMarkupInPieces(AMarkup);
        char8_t* Out = FBuffer.data() + FBufPos;
        for (Char C : AMarkup)
            *Out++ = char8_t(C);
        FBufPos += Integer(AMarkup.size());
        FlushIfFull();
    }
    // A literal, whose length is known where it is written.
    template <size_t N> void PutMarkup(const Char (&AMarkup)[N])
    {
        PutMarkup(UnicodeStringView(AMarkup, N - 1));
    }
    void PutMarkupInPieces(UnicodeStringView AMarkup);
    void PutHexEntity(UnicodeStringView APrefix, Char ACh, UnicodeStringView ASuffix);
    // An ASCII character.
    void Put(Char C) { FBuffer[size_t(FBufPos++)] = char8_t(C); }
    void PutChar(Char C)
    {
        Put(C);
        FlushIfFull();
    }
    // A code point in UTF-8.
    void PutEncoded(char32_t C);
    void FlushIfFull()
    {
        if (FBufPos >= BufferSize) FlushBuffer();
    }
    void FlushBuffer();
    [[nodiscard]] char8_t LastChar() const { return FBuffer[size_t(FBufPos - 1)]; }

    TStream* FStream;
    TState FState = TState::Start;
    bool FDeclarationWritten = false;
    std::vector<TElement> FElements;
    UnicodeString FElementNames;
    // Room past BufferSize for what is put between two checks for a full buffer: an entity or markup, or
    // one encoded character, and for the indentation copied in blocks of 16 bytes.
    static constexpr Integer Slack = 32;
    // UTF-8. Position 0 holds the last byte of the previous flush. Stores of char8_t alias nothing else,
    // unlike those of char, so the writer's fields stay in registers around them.
    std::vector<char8_t> FBuffer;
    Integer FBufPos = 1;
    Integer FIndentLevel = 0;
    bool FCheckCharacters;
    bool FEscapeInvalidCharsAsNames;
    UnicodeString FIndentChars;
    UnicodeString FNewLineChars;
    // NewLineChars followed by IndentChars as often as the deepest level written so far needed.
    UnicodeString FIndentText;
    // FIndentText is ASCII, and is copied as it stands from FIndentBytes, its bytes followed by at least 15
    // more.
    bool FIndentPlain = false;
    std::vector<char8_t> FIndentBytes;
    TZOLXMLNewLineHandling FNewLineHandling;
    bool FNewLineOnAttributes;
    bool FIndent;
    bool FOmitXmlDeclaration;
};

// ---- Well-formed writer ----

// Any error, its own or the inner writer's, sets a permanent error state: GetWriteState reports wsError
// from then on and Close does nothing. Names, prefixes and entity names must be XML names without a
// colon; errors are EZOLXMLException and its descendants.
class TZOLXMLWellFormedWriter final : public TZOLXMLWriter
{
    RTL_CLASS(TZOLXMLWellFormedWriter, TZOLXMLWriter)
public:
    // Owns AInner, which must be assigned (else EAssertionFailed).
    TZOLXMLWellFormedWriter(TZOLXMLWriter* AInner, const TZOLXMLWriterSettings& ASettings);
    ~TZOLXMLWellFormedWriter() override;

    using TZOLXMLWriter::WriteStartElement;
    [[nodiscard]] TZOLXMLWriteState GetWriteState() override;
    void WriteStartDocument(TZOLXMLStandalone AStandalone) override;
    void WriteEndDocument() override;
    void WriteStartElement(UnicodeStringView APrefix, UnicodeStringView ALocalName) override;
    void WriteEndElement() override;
    void WriteFullEndElement() override;
    void WriteStartAttribute(UnicodeStringView APrefix, UnicodeStringView ALocalName) override;
    void WriteEndAttribute() override;
    void WriteCData(UnicodeStringView AText) override;
    void WriteComment(UnicodeStringView AText) override;
    void WriteChars(const Char* AChars, Integer ACount) override;
    void WriteCharEntity(Char ACh) override;
    void WriteEntityRef(UnicodeStringView AName) override;
    void WriteRaw(std::span<const Char> ABuffer, Integer AIndex, Integer ACount) override;
    void WriteRaw(UnicodeStringView AData) override;
    void WriteSurrogateCharEntity(Char ALowChar, Char AHighChar) override;
    void Close() override;
    void Flush() override;

private:
    struct TAttribute
    {
        UnicodeString LocalName;
        UnicodeString Prefix;
        // Set while the start tag completes; the empty text for an attribute without a prefix.
        const UnicodeString* NamespaceURI = nullptr;
    };
    struct TScope
    {
        UnicodeString Prefix;
        Integer NamespaceTop;
    };
    struct TNamespace
    {
        UnicodeString NamespaceURI;
        UnicodeString Prefix;
    };

    // Runs AWork; anything it raises sets the error state on its way to the caller.
    template <class TWork> void Guarded(TWork&& AWork);
    void CompletePendingStartTag();
    // The start tag up to its name, once the state allows it.
    void OpenStartTag(UnicodeStringView APrefix, UnicodeStringView ALocalName);
    void EndElement(bool AFull);
    // Inside a namespace declaration's value, raises "The Namespace expected, but %s specified.".
    void RefuseInDeclaration(UnicodeStringView AOperation) const;
    void CheckNamespaceDeclaration() const;
    [[nodiscard]] const UnicodeString& LookupNamespace(const UnicodeString& APrefix) const;

    std::unique_ptr<TZOLXMLWriter> FInner;
    bool FError = false;
    std::vector<TAttribute> FAttributes;
    Integer FAttributeCount = 0;
    bool FInNamespaceDecl = false;
    UnicodeString FDeclaredPrefix;
    UnicodeString FDeclaredValue;
    std::vector<TScope> FScopes;
    std::vector<TNamespace> FNamespaces;
    Integer FNamespaceTop = 1;
};
