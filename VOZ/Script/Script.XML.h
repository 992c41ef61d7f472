#pragma once

// The script engine's small XML tree: the grammar of the script language and a script's compiled
// intermediate form. An item has a name and its raw attribute text, never character data. Documents read
// the text form and the binary form "FSXMLBIN", and write the binary form only.
//
// Binary form, little-endian: the magic "FSXMLBIN", then the root record, written recursively: a 16-bit
// count and the UTF-16LE name, a 16-bit count and the UTF-16LE attribute text, a signed 32-bit child
// count, then the child records.
//
// Both readers take documents from anywhere: nesting deeper than MaxXMLDepth, more than MaxXMLItems
// items, a text tag over MaxXMLTagSize bytes or a child count beyond what the stream still holds are
// refused before anything is allocated for them.

#include "RTL.Exceptions.h"
#include "RTL.Streams.h"

#include <memory>
#include <vector>

inline constexpr Integer MaxXMLDepth = 256;
inline constexpr Integer MaxXMLItems = 1000000;
inline constexpr Integer MaxXMLTagSize = 65536;

// "Invalid file format", from the text reader.
RTL_DECLARE_EXCEPTION(ERaraVozavaInvalidXmlFormat, Exception);

class TfsXMLItem final : public TObject
{
    RTL_CLASS(TfsXMLItem, TObject)
public:
    TfsXMLItem() = default;
    // Frees the children and leaves the parent's list.
    ~TfsXMLItem() override;

    [[nodiscard]] const UnicodeString& Name() const { return FName; }
    void SetName(const UnicodeString& Value);
    [[nodiscard]] const UnicodeString& NameInLowerCase() const
    {
        return FNameInLowerCase.empty() ? FName : FNameInLowerCase;
    }
    // Everything after the tag name, escapes as stored: text="Identifier expected" err="err1".
    [[nodiscard]] const UnicodeString& Text() const { return FText; }
    void SetText(const UnicodeString& Value);
    void SetText(UnicodeString&& Value);
    // The decoded value of the attribute, its name in any ASCII case; '' when it is missing.
    [[nodiscard]] UnicodeString Prop(UnicodeStringView AName) const;

    // Children
    [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
    [[nodiscard]] TfsXMLItem* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
    [[nodiscard]] TfsXMLItem* Parent() const { return FParent; }
    TfsXMLItem* Add();
    // Takes AItem over from its previous parent.
    void AddItem(TfsXMLItem* AItem);
    void InsertItem(Integer AIndex, TfsXMLItem* AItem);
    void EnsureCapacity(Integer ACount);
    // The first child of the name, ignoring ASCII case, or -1.
    [[nodiscard]] Integer Find(UnicodeStringView AName) const;
    // That child, added when missing.
    TfsXMLItem* FindItem(const UnicodeString& AName);
    void Clear();
    // Name, text and the whole subtree of ASource.
    void Assign(const TfsXMLItem* ASource);

private:
    void Detach();

    // Owned; an item without children holds no storage for them.
    std::vector<TfsXMLItem*> FItems;
    UnicodeString FName;
    // '' when FName is in lower case.
    UnicodeString FNameInLowerCase;
    TfsXMLItem* FParent = nullptr;
    UnicodeString FText;
};

class TfsXMLDocument final : public TObject
{
    RTL_CLASS(TfsXMLDocument, TObject)
public:
    TfsXMLDocument();
    ~TfsXMLDocument() override;

    // The document element.
    [[nodiscard]] TfsXMLItem* Root() const { return FRoot.get(); }

    // Either form, by the magic. A stream shorter than the magic raises EReadError; the text form raises
    // ERaraVozavaInvalidXmlFormat, the binary form Exception "Invalid Stream Format".
    void LoadFromStream(TStream* AStream);
    void LoadFromBinaryStream(TStream* AStream);
    // False for any failure, the stream back where it was; the document may then be partly filled.
    bool TryLoadFromStream(TStream* AStream);
    void LoadFromResource(UnicodeStringView AName, UnicodeStringView AResType);
    // A name or text of 65536 or more code units raises EWriteError: the form cannot hold it.
    void SaveToBinaryStream(TStream* AStream) const;

private:
    std::unique_ptr<TfsXMLItem> FRoot;
};

// The text reader: 4096-byte blocks, tag names and attribute texts in UTF-8. Freeing it leaves the
// stream just after the last byte it consumed.
class TfsXMLReader final : public TObject
{
    RTL_CLASS(TfsXMLReader, TObject)
public:
    // AStream is not owned.
    explicit TfsXMLReader(TStream* AStream);
    ~TfsXMLReader() override;

    // The "<?xml" declaration.
    void ReadHeader();
    void ReadRootItem(TfsXMLItem* AItem);

private:
    static constexpr Integer BufferSize = 4096;

    // The next byte, or -1 at the end of the data.
    [[nodiscard]] int NextByte();
    void ReadTag(UnicodeString& AName, UnicodeString& AText);
    void SkipComment();
    // False for an end tag or the end of the data.
    bool ReadItem(TfsXMLItem* AItem, Integer ADepth);

    std::unique_ptr<char[]> FBuffer;
    Integer FBufPos = 0;
    Integer FBufEnd = 0;
    Int64 FPosition;
    Int64 FSize;
    TStream* FStream;
    Integer FItemCount = 0;
};

// Attribute values: line feed, carriage return, '"', '<', '>' and '&' become "&#code;".
[[nodiscard]] UnicodeString StrToXML(UnicodeStringView S);
// "&#code;" (decimal, or hexadecimal after "$") and "&quot;" decoded; any other '&' stays as it is.
[[nodiscard]] UnicodeString XMLToStr(UnicodeStringView S);
