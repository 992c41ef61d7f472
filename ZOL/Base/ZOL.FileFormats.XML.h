#pragma once

// The XML document model: an in-memory tree of named nodes, each with one text value, an ordered list of
// name/value attributes and an ordered list of children; and its stored forms.
//
// Ownership: a node owns its attributes and its children; the document is the invisible top of a tree
// and owns the whole of it (its own name, value and attributes are never stored). A node freed directly
// leaves its parent's list first.
//
// Memory: a document keeps its nodes, their attribute lists, attributes, child lists and texts in an arena
// of its own (TZOLXMLArena): pages carved from a few large blocks, so that a load makes a few hundred
// allocations and freeing the document releases the blocks without visiting a node (each thread keeps up to
// 16 MB of released blocks for its next documents, whose pages are then no longer fresh). What is freed
// before the document (a node deleted, a text replaced, a list grown) goes to the arena's free lists for
// reuse. Nodes and attribute lists made on their own (Create) and what is added below them use the heap, as
// before. A node keeps the memory it was made in for its whole life, wherever it moves: a node that leaves
// its document's tree (SetParent to another tree, or to nil) keeps the arena alive until it is freed, and
// a document holding nodes of other arenas or of the heap frees its tree node by node. The arena counts
// both, so that the common case, a tree of its own nodes only, is the single release.
//
// Names: lookups by name (attributes, children, paths) take the first match in list order, comparing
// with ASCII letters folded (zoCompareTokens); nothing else folds. Adding never checks for an existing
// name.
//
// Stored forms: text XML (UTF-8, read with the text reader and written with the raw writer), the binary
// form "SXML" (written and read) and the legacy binary form "BXML" (read only). Loading recognises the
// form by its first four bytes. Text loading keeps the tree read up to a reader error; the error is kept
// in LoadError and logged. The binary readers check every count, index and length against the data and
// raise EZOLXMLDocument for a damaged form (EReadError when it ends early), keeping what they built.
//
// Text forms of typed attribute values: integers in decimal; Booleans "1" and "0"; floats in the general
// format with 15 significant digits and "." as decimal separator; dates as "yyyy-mm-ddThh:nn:ss.zzz"
// in UTC with a trailing "Z" (local time without it when the conversion fails); rectangles "l,t,r,b";
// sizes "cx,cy"; a variant as its text plus an attribute named after it with "Type" appended ("Int32",
// "Int64", "Float", "Date", "String", "Bool").

#include "ZOL.FileFormats.XML.Types.h"

#include "RTL.Geometry.h"
#include "RTL.Variants.h"
#include "ZOL.Utils.Common.h"

#include <functional>
#include <optional>
#include <vector>

class TEncoding;
class TStream;
class TZOLStringIndexes;
class TZOLStringList;
class TZOLXMLArena;
class TZOLXMLDocument;
class TZOLXMLNameTable;
class TZOLXMLRawWriter;
class TZOLXMLNode;

RTL_DECLARE_EXCEPTION(EZOLXMLDocument, Exception);

// "Unexpected token was found ("%s" in "%s")": the delimiter found (#0 for the end of the text) and
// the whole text.
class EZOLXMLUnexpectedToken : public EZOLXMLDocument
{
    RTL_CLASS_INLINE(EZOLXMLUnexpectedToken, EZOLXMLDocument)
public:
    EZOLXMLUnexpectedToken(Char AToken, UnicodeStringView AText);
};

// A name, one level per entry.
using TZOLXMLPath = std::vector<UnicodeString>;
using TZOLXMLNodeProc = std::function<void(TZOLXMLNode* ANode)>;

// ---- Texts ----

// A name in static storage (a string literal), which a node or attribute then refers to instead of a copy.
class TZOLXMLStaticName
{
public:
    template <size_t N> explicit consteval TZOLXMLStaticName(const Char (&AText)[N]) : FText(AText, N - 1) {}

    [[nodiscard]] constexpr UnicodeStringView View() const noexcept { return FText; }

private:
    UnicodeStringView FText;
};

// The text of a name or value of the model: UTF-16 code units kept in the arena of the object it belongs
// to, or on the heap for an object of no document. It reads as a UnicodeStringView or a UnicodeString and
// compares with both; assigning copies the characters into the text's own memory, and a copy made from it
// lives on the heap.
class TZOLXMLString
{
public:
    TZOLXMLString() = default;
    TZOLXMLString(const TZOLXMLString& AOther) { Assign(AOther.View()); }
    TZOLXMLString& operator=(const TZOLXMLString& AOther)
    {
        Assign(AOther.View());
        return *this;
    }
    TZOLXMLString& operator=(UnicodeStringView AText)
    {
        Assign(AText);
        return *this;
    }
    ~TZOLXMLString();

    [[nodiscard]] UnicodeStringView View() const noexcept { return {FData, FLength}; }
    operator UnicodeStringView() const noexcept { return View(); }
    operator UnicodeString() const { return UnicodeString(View()); }
    [[nodiscard]] const Char* data() const noexcept { return FData; }
    [[nodiscard]] size_t size() const noexcept { return FLength; }
    [[nodiscard]] bool empty() const noexcept { return FLength == 0; }

    friend bool operator==(const TZOLXMLString& A, const TZOLXMLString& B) { return A.View() == B.View(); }
    friend bool operator==(const TZOLXMLString& A, UnicodeStringView B) { return A.View() == B; }

private:
    friend class TZOLXMLAttribute;
    friend class TZOLXMLAttributes;
    friend class TZOLXMLDocument;
    friend class TZOLXMLNode;
    struct TInArena
    {};

    // A text whose memory comes from the arena of the page it lies in.
    explicit TZOLXMLString(TInArena) : FInArena(true) {}
    void Assign(UnicodeStringView AText);
    // The text becomes ALength characters, to be written through the result; its memory is reused when
    // large enough, as Assign does.
    inline Char* Prepare(size_t ALength);
    // The text is not copied: it has no capacity, so the next non-empty Assign allocates. AText lives in
    // static storage, or as long as the arena of the text's page (the names of a load).
    void Refer(UnicodeStringView AText) noexcept
    {
        if (FCapacity > 0) Release();
        FData = const_cast<Char*>(AText.data());
        FLength = Cardinal(AText.size());
    }
    void Refer(TZOLXMLStaticName AName) noexcept { Refer(AName.View()); }
    // The text, which has no memory yet, becomes ALength characters in AData, memory of ACapacity
    // characters as Prepare would have made it.
    void Adopt(Char* AData, size_t ALength, size_t ACapacity) noexcept
    {
        FData = AData;
        FLength = Cardinal(ALength);
        FCapacity = Cardinal(ACapacity);
    }
    void Release() noexcept;

    Char* FData = nullptr;
    Cardinal FLength = 0;
    Cardinal FCapacity : 31 = 0;
    Cardinal FInArena : 1 = 0;
};

// ---- Attributes ----

class TZOLXMLAttribute final : public TObject
{
    RTL_CLASS(TZOLXMLAttribute, TObject)
public:
    TZOLXMLAttribute() = default;
    TZOLXMLAttribute(UnicodeStringView AName, UnicodeStringView AValue)
    {
        Name = AName;
        Value = AValue;
    }

    void Assign(const TZOLXMLAttribute* ASource);
    // ADefault when Value is not a number.
    [[nodiscard]] Integer GetValueAsInteger(Integer ADefault) const;

    TZOLXMLString Name;
    TZOLXMLString Value;

protected:
    void DestroyInstance() noexcept override;

private:
    friend class TZOLXMLAttributes;
    friend class TZOLXMLDocument;

    explicit TZOLXMLAttribute(TZOLXMLString::TInArena AInArena) : Name(AInArena), Value(AInArena) {}
};

// Owns its attributes, in insertion order. The getters never raise, except GetValueAsFloat (EConvertError
// for malformed text) and GetValueAsDateTime (EZOLXMLUnexpectedToken for a misplaced delimiter,
// EConvertError for impossible fields); every setter replaces the first match or appends. The list
// operations raise EListError as the platform's lists do.
class TZOLXMLAttributes : public TObject
{
    RTL_CLASS(TZOLXMLAttributes, TObject)
public:
    TZOLXMLAttributes() = default;
    ~TZOLXMLAttributes() override;
    TZOLXMLAttributes(const TZOLXMLAttributes&) = delete;
    TZOLXMLAttributes& operator=(const TZOLXMLAttributes&) = delete;

    // List operations
    [[nodiscard]] Integer Count() const noexcept { return FCount; }
    [[nodiscard]] Integer Capacity() const noexcept { return FCapacity; }
    // Exactly ACapacity; below Count raises "List capacity out of bounds (%d)".
    void SetCapacity(Integer ACapacity);
    // Frees every attribute.
    void Clear();
    // Frees the attribute at AIndex; outside the list raises "List index out of bounds (%d)".
    void Delete(Integer AIndex);
    // -1 when not in the list.
    [[nodiscard]] Integer IndexOf(const TZOLXMLAttribute* AAttribute) const;
    // Nil outside the list.
    [[nodiscard]] TZOLXMLAttribute* Items(Integer AIndex) const
    {
        return Cardinal(AIndex) < Cardinal(FCount) ? FItems[AIndex] : nullptr;
    }

    TZOLXMLAttribute* AddNew();
    TZOLXMLAttribute* Add(UnicodeStringView AName, UnicodeStringView AValue);
    TZOLXMLAttribute* Add(TZOLXMLStaticName AName, UnicodeStringView AValue);
    TZOLXMLAttribute* AddInteger(UnicodeStringView AName, Integer AValue);
    TZOLXMLAttribute* AddBoolean(UnicodeStringView AName, bool AValue);
    void Assign(const TZOLXMLAttributes* ASource);
    // Same count, and for each attribute here one there with a matching name and the same value.
    [[nodiscard]] bool Equals(const TObject* Obj) const override;

    [[nodiscard]] bool Contains(UnicodeStringView AName) const;
    bool Find(UnicodeStringView AName, TZOLXMLAttribute*& AAttribute) const;
    bool Remove(UnicodeStringView AName);
    bool Remove(TZOLXMLAttribute* AAttribute);
    // False, and nothing changes, when ANewName already matches an attribute.
    bool Rename(UnicodeStringView AOldName, UnicodeStringView ANewName);

    // Typed values
    [[nodiscard]] UnicodeString GetValue(UnicodeStringView AName, UnicodeStringView ADefault = {}) const;
    void SetValue(UnicodeStringView AName, UnicodeStringView AValue);
    [[nodiscard]] Integer GetValueAsInteger(UnicodeStringView AName, Integer ADefault = 0) const;
    void SetValueAsInteger(UnicodeStringView AName, Integer AValue);
    [[nodiscard]] Int64 GetValueAsInt64(UnicodeStringView AName, Int64 ADefault = 0) const;
    void SetValueAsInt64(UnicodeStringView AName, Int64 AValue);
    [[nodiscard]] bool GetValueAsBoolean(UnicodeStringView AName, bool ADefault = false) const;
    void SetValueAsBoolean(UnicodeStringView AName, bool AValue);
    // Absent gives Default; setting Default removes the attribute.
    [[nodiscard]] TZOLBoolean GetValueAsTZOLBoolean(UnicodeStringView AName) const;
    void SetValueAsTZOLBoolean(UnicodeStringView AName, TZOLBoolean AValue);
    [[nodiscard]] double GetValueAsFloat(UnicodeStringView AName, double ADefault = 0) const;
    void SetValueAsFloat(UnicodeStringView AName, double AValue);
    // A local time; a value of 0 or less removes the attribute.
    [[nodiscard]] TDateTime GetValueAsDateTime(UnicodeStringView AName, TDateTime ADefault = 0) const;
    void SetValueAsDateTime(UnicodeStringView AName, TDateTime AValue);
    [[nodiscard]] TRect GetValueAsRect(UnicodeStringView AName) const;
    void SetValueAsRect(UnicodeStringView AName, const TRect& AValue);
    [[nodiscard]] TSize GetValueAsSize(UnicodeStringView AName) const;
    void SetValueAsSize(UnicodeStringView AName, const TSize& AValue);
    // An unknown or absent type gives an unassigned variant.
    [[nodiscard]] Variant GetValueAsVariant(UnicodeStringView AName) const;
    // Empty and Null remove both attributes; a kind without a text form raises EZOLXMLArgumentException
    // "Unsupported Variant Type (%d)" and writes nothing.
    void SetValueAsVariant(UnicodeStringView AName, const Variant& AValue);

private:
    friend class TZOLXMLDocument;
    friend class TZOLXMLNode;

    // The attributes of a node in an arena.
    explicit TZOLXMLAttributes(TZOLXMLString::TInArena) : FInArena(true) {}
    [[nodiscard]] TZOLXMLAttribute* FindAttribute(UnicodeStringView AName) const;
    inline TZOLXMLAttribute* Append();

    TZOLXMLAttribute** FItems = nullptr;
    Integer FCount = 0;
    Integer FCapacity = 0;
    bool FInArena = false;
};

// ---- Nodes ----

namespace ZOLXMLDetail {
struct TNodeAccess;
} // namespace ZOLXMLDetail

class TZOLXMLNode : public TObject
{
    RTL_CLASS(TZOLXMLNode, TObject)
public:
    // Sets Parent without entering the parent's list; only Add and SetParent insert.
    explicit TZOLXMLNode(TZOLXMLNode* AParent) : FParent(AParent) {}
    ~TZOLXMLNode() override;
    TZOLXMLNode(const TZOLXMLNode&) = delete;
    TZOLXMLNode& operator=(const TZOLXMLNode&) = delete;

    virtual TZOLXMLNode* Add(UnicodeStringView AName);
    // As Add, the name kept without a copy.
    TZOLXMLNode* Add(TZOLXMLStaticName AName);
    // Frees the children; name, value and attributes stay.
    virtual void Clear();
    // A deep copy: Clear, the attributes, then each child added (with the empty name) and assigned, then
    // the name and value.
    void Assign(const TZOLXMLNode* ASource);
    // Clear, then one attribute per line (its name and value parts); existing attributes stay.
    void AssignAttributes(const TZOLStringList* AStrings);

    [[nodiscard]] Integer Count() const noexcept { return FCount; }
    // Nil outside the list.
    [[nodiscard]] TZOLXMLNode* Nodes(Integer AIndex) const noexcept
    {
        return Cardinal(AIndex) < Cardinal(FCount) ? FNodes[AIndex] : nullptr;
    }
    // -1 without a parent.
    [[nodiscard]] Integer Index() const;
    // Nothing happens for an index outside the parent's list or without a parent.
    void SetIndex(Integer ANewIndex);
    [[nodiscard]] TZOLXMLNode* Parent() const noexcept { return FParent; }
    // Refused (nothing changes) for this node, its current parent or one of its descendants; nil detaches.
    void SetParent(TZOLXMLNode* ANewParent);

    // Direct children only.
    bool FindNode(UnicodeStringView AName, TZOLXMLNode*& ANode) const;
    [[nodiscard]] TZOLXMLNode* FindNode(UnicodeStringView AName) const;
    // From this node, one child per name, creating missing ones with Add when ACanCreate; an empty path
    // finds nothing. ANode is the last node reached.
    bool FindNodeByPath(const TZOLXMLPath& APath, TZOLXMLNode*& ANode, bool ACanCreate = false);
    [[nodiscard]] TZOLXMLNode* NodeByPath(const TZOLXMLPath& APath, bool ACanCreate = false);
    // The first matching child's value, else empty.
    [[nodiscard]] UnicodeString GetChildValue(UnicodeStringView AName) const;
    // The children in order; with ARecursive then the same for each child in order (B, C, D, E for
    // A(B(D), C(E))).
    void Enum(const TZOLXMLNodeProc& AProc, bool ARecursive = false);
    // The children of the node at the path, which is not created.
    void EnumByPath(const TZOLXMLPath& APath, const TZOLXMLNodeProc& AProc);
    // ANode is a descendant at any depth.
    [[nodiscard]] bool IsChild(const TZOLXMLNode* ANode) const;
    // Same class, equal attributes, name and value, and pairwise equal children.
    [[nodiscard]] bool Equals(const TObject* Obj) const override;

    [[nodiscard]] TZOLXMLAttributes* Attributes() const noexcept { return &FAttributes; }
    // The element name as written, prefix and colon included.
    [[nodiscard]] const TZOLXMLString& NodeName() const noexcept { return FNodeName; }
    void SetNodeName(UnicodeStringView AValue) { FNodeName = AValue; }
    [[nodiscard]] const TZOLXMLString& NodeValue() const noexcept { return FNodeValue; }
    void SetNodeValue(UnicodeStringView AValue) { FNodeValue = AValue; }

protected:
    void DestroyInstance() noexcept override;

private:
    friend struct ZOLXMLDetail::TNodeAccess;
    friend class TZOLXMLDocument;

    enum TFlag : Byte
    {
        // The node's memory is in an arena.
        fInArena = 1,
        // The node is in its parent's list.
        fLinked = 2,
        // In an arena, and in the tree of the arena's document.
        fHome = 4,
        fDocument = 8,
    };

    TZOLXMLNode(TZOLXMLString::TInArena AInArena, TZOLXMLNode* AParent)
        : FParent(AParent), FAttributes(AInArena), FNodeName(AInArena), FNodeValue(AInArena), FFlags(fInArena)
    {}
    // A new last child without a name.
    inline TZOLXMLNode* AddChild();
    // The document whose tree holds ANode (a document holds itself), or nil.
    [[nodiscard]] static inline TZOLXMLDocument* PlaceOf(const TZOLXMLNode* ANode);
    // The counts of the arenas and documents as ANode leaves AFrom's tree or enters ATo's (either may be
    // nil); Move does both for a whole subtree.
    static void Leave(TZOLXMLNode* ANode, TZOLXMLDocument* AFrom) noexcept;
    static void Enter(TZOLXMLNode* ANode, TZOLXMLDocument* ATo) noexcept;
    static void Move(TZOLXMLNode* ANode, TZOLXMLDocument* AFrom, TZOLXMLDocument* ATo);
    void Reserve(Integer ACapacity);
    // Room for one more child, so that AppendChild cannot fail.
    inline void MakeRoom();
    inline void AppendChild(TZOLXMLNode* ANode);
    void RemoveChild(Integer AIndex);
    // Frees the subtree without recursion, so that no depth exhausts the stack, counting each node out of
    // APlace; the list stays allocated.
    void FreeChildren(TZOLXMLDocument* APlace) noexcept;
    void DropChildList() noexcept;

    TZOLXMLNode* FParent;
    TZOLXMLNode** FNodes = nullptr;
    Integer FCount = 0;
    Integer FCapacity = 0;
    mutable TZOLXMLAttributes FAttributes;
    TZOLXMLString FNodeName;
    TZOLXMLString FNodeValue;
    Byte FFlags = 0;
};

// ---- Saving settings ----

struct TZOLXMLDocumentSettings
{
    bool NewLineOnAttributes = false;
    bool Indent = false;
    // Text XML; else "SXML".
    bool TextFormat = false;

    [[nodiscard]] static TZOLXMLDocumentSettings Binary() { return {}; }
    [[nodiscard]] static TZOLXMLDocumentSettings Text(bool AIndent, bool ANewLineOnAttributes)
    {
        return {ANewLineOnAttributes, AIndent, true};
    }
    [[nodiscard]] static TZOLXMLDocumentSettings Default() { return Text(true, false); }
};

// ---- Document ----

class TZOLXMLDocument : public TZOLXMLNode
{
    RTL_CLASS(TZOLXMLDocument, TZOLXMLNode)
public:
    TZOLXMLDocument() : TZOLXMLNode(nullptr) { FFlags = fDocument; }
    ~TZOLXMLDocument() override;

    // A file that cannot be opened gives an empty document and raises nothing.
    [[nodiscard]] static TZOLXMLDocument* CreateFromFile(const UnicodeString& AFileName);
    [[nodiscard]] static TZOLXMLDocument* CreateFromStream(TStream* AStream);

    using TZOLXMLNode::Add;
    // Raises EZOLXMLDocument "Only one Root available" for a second root unless AllowMultipleRoots.
    TZOLXMLNode* Add(UnicodeStringView AName) override;
    // A tree of the document's own nodes only is released with the arena, without visiting its nodes.
    void Clear() override;

    // Loading: Clear, then the form named by the first four bytes from the stream's position; fewer than
    // four bytes give an empty document. AEncoding (nil: detected) applies to text XML only. Binary errors
    // propagate; a text reader error ends loading and is kept in LoadError, the tree read so far stays.
    virtual void LoadFromStream(TStream* AStream, TEncoding* AEncoding);
    void LoadFromStream(TStream* AStream) { LoadFromStream(AStream, nullptr); }
    // A file that cannot be opened gives an empty document and no error.
    void LoadFromFile(const UnicodeString& AFileName, TEncoding* AEncoding = nullptr);
    // The reader error that ended the last text load (message with line and position), or nil when the
    // last load read its input to the end.
    [[nodiscard]] const EZOLXMLException* LoadError() const { return FLoadError ? &*FLoadError : nullptr; }

    // Saving from the stream's position; writer errors propagate (for text, once the writer's error state
    // is reached, what was still buffered is not written).
    virtual void SaveToStream(TStream* AStream, const TZOLXMLDocumentSettings& ASettings);
    void SaveToStream(TStream* AStream) { SaveToStream(AStream, TZOLXMLDocumentSettings::Default()); }
    // Writes a temporary file beside the target and replaces the target with it only when the whole
    // document was written; on failure the target is untouched and the error propagates.
    void SaveToFile(const UnicodeString& AFileName, const TZOLXMLDocumentSettings& ASettings);
    void SaveToFile(const UnicodeString& AFileName)
    {
        SaveToFile(AFileName, TZOLXMLDocumentSettings::Default());
    }

    // Lets Add accept more than one root and the text loader several top-level elements.
    [[nodiscard]] bool AllowMultipleRoots() const noexcept { return FAllowMultipleRoots; }
    void SetAllowMultipleRoots(bool AValue) { FAllowMultipleRoots = AValue; }

private:
    friend class TZOLXMLNode;

    // Loads text XML that needs nothing beyond UTF-8 read from one buffer (ZOL.FileFormats.XML.Loader.cpp).
    class TTextLoader;

    void LoadText(TStream* AStream, TEncoding* AEncoding);
    // Through TTextLoader; false, with nothing loaded and the stream where it was, when the input needs
    // the reader.
    bool LoadTextBuffer(TStream* AStream);
    void KeepLoadError(const Exception& AError, TStream* AStream);
    // The arena of the nodes added to the tree, made on first use.
    inline TZOLXMLArena& Arena();
    // The names a load reads, kept by the arena for as long as its nodes: the loaded nodes and attributes
    // point at them instead of holding copies.
    TZOLXMLNameTable& LoadedNames();
    // A child of AParent (in this document's tree) named AName, a name of LoadedNames.
    TZOLXMLNode* AddLoaded(TZOLXMLNode* AParent, UnicodeStringView AName);
    // Appends AAttributes' next attribute, named AName, a name of LoadedNames.
    static TZOLXMLAttribute* AddLoaded(TZOLXMLAttributes* AAttributes, UnicodeStringView AName,
                                       UnicodeStringView AValue);

    bool FAllowMultipleRoots = false;
    std::optional<EZOLXMLException> FLoadError;
    TZOLXMLArena* FArena = nullptr;
    // The nodes in the tree that are not of FArena.
    Integer FGuests = 0;
};

// ---- Date-time text form ----

struct TZOLXMLDateTime
{
    Word Day = 0;
    Word Hour = 0;
    Word Millisecond = 0;
    Word Minute = 0;
    Word Month = 0;
    Word Second = 0;
    Word Year = 0;
    bool IsUTC = false;

    void Reset() { *this = {}; }
    // "yyyy-mm-dd", optionally "Thh:nn:ss" with a fraction of any length and "Z" or an offset "+hh[:nn]"
    // or "-hh[:nn]" (converted to UTC). A missing delimiter raises EZOLXMLUnexpectedToken.
    void Parse(UnicodeStringView AText);
    void FromDateTime(TDateTime ADateTime, bool AIsUTC);
    // In local time when IsUTC; impossible fields raise EConvertError.
    [[nodiscard]] TDateTime ToDateTime() const;
    [[nodiscard]] UnicodeString ToString() const;
};

// ---- Builders and parsers ----

// Writes a whole document to a stream, from its position.
class TZOLXMLBuilder : public TObject
{
    RTL_CLASS(TZOLXMLBuilder, TObject)
public:
    using TVirtualConstructor = TConstructorArgs<TStream*, TZOLXMLDocumentSettings>;

    TZOLXMLBuilder(TStream*, TZOLXMLDocumentSettings) {}
    TZOLXMLBuilder(const TZOLXMLBuilder&) = delete;
    TZOLXMLBuilder& operator=(const TZOLXMLBuilder&) = delete;

    virtual void Build(TZOLXMLDocument* ADocument) = 0;
};

// Text XML through a raw writer: the declaration, then per node its start tag, attributes, value,
// children and end.
class TZOLTextXMLBuilder final : public TZOLXMLBuilder
{
    RTL_CLASS(TZOLTextXMLBuilder, TZOLXMLBuilder)
public:
    TZOLTextXMLBuilder(TStream* AStream, TZOLXMLDocumentSettings ASettings);
    ~TZOLTextXMLBuilder() override;

    // Flushes at the end, so that an error of the stream reaches the caller.
    void Build(TZOLXMLDocument* ADocument) override;
    // A raw writer on AStream as the builder writes with; the caller owns it.
    [[nodiscard]] static TZOLXMLRawWriter* CreateWriter(TStream* AStream, TZOLXMLDocumentSettings ASettings);

private:
    // Held by its own class, so that every call of the walk goes straight to it.
    std::unique_ptr<TZOLXMLRawWriter> FWriter;
};

// "SXML": the signature, a 64-bit tree size, the tree with LEB128 counts and lengths and names as
// indexes, then the string table of the names in the system's default ANSI code page.
class TZOLBinaryXMLBuilder final : public TZOLXMLBuilder
{
    RTL_CLASS(TZOLBinaryXMLBuilder, TZOLXMLBuilder)
public:
    // The settings are not used.
    TZOLBinaryXMLBuilder(TStream* AStream, TZOLXMLDocumentSettings ASettings);
    ~TZOLBinaryXMLBuilder() override;

    void Build(TZOLXMLDocument* ADocument) override;

private:
    [[nodiscard]] Integer NameIndex(UnicodeStringView AName);

    TStream* FStream;
    std::unique_ptr<TZOLStringIndexes> FIndexes;
    UnicodeString FKey;
};

// Read "SXML" from just after the signature into a cleared document; the stream ends at the end of the
// tree section.
class TZOLBinaryXMLParser
{
public:
    TZOLBinaryXMLParser() = delete;

    static void Parse(TZOLXMLDocument* ADocument, TStream* AStream);
};

// Read "BXML" from just after the signature into a cleared document.
class TZOLLegacyBinaryXMLParser
{
public:
    TZOLLegacyBinaryXMLParser() = delete;

    static void Parse(TZOLXMLDocument* ADocument, TStream* AStream);
};
