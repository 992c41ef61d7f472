// The binary forms of the document model: "SXML" written and read, "BXML" read.
//
// The readers take the bytes that follow the signature in one piece (in place for a memory stream, else
// read once: never more than the stream holds) and walk them with a bounded cursor, without recursion, so
// that no count, length, index or depth in damaged data can read outside them, allocate beyond what they
// could describe, or exhaust the stack.

#include "ZOL.FileFormats.XML.h"

#include "ZOL.Generics.Dictionary.h"
#include "ZOL.Utils.Encodings.h"

#include <bit>
#include <cstring>

RTL_REGISTER_CLASS(TZOLBinaryXMLBuilder);

static_assert(std::endian::native == std::endian::little, "the binary forms are read and written in place");

namespace ZOLXMLDetail {

struct TNodeAccess
{
    static void ReserveChildren(TZOLXMLNode& ANode, Integer ACount) { ANode.Reserve(ACount); }
};

} // namespace ZOLXMLDetail

namespace {

using ZOLXMLDetail::TNodeAccess;

constexpr Byte FlagAttributes = 0x01;
constexpr Byte FlagChildren = 0x02;
constexpr Byte FlagValue = 0x04;

constexpr Integer WriteBufferSize = 65536;

// ---- Reading ----

// The bytes from the stream's position to its end.
class TStreamBytes
{
public:
    explicit TStreamBytes(TStream* AStream) : FStart(AStream->GetPosition())
    {
        const Int64 Size = std::max<Int64>(AStream->GetSize() - FStart, 0);
        if (Size == 0) return;
        if (auto* Memory = dynamic_cast<TCustomMemoryStream*>(AStream)) {
            FData = static_cast<const Byte*>(Memory->Memory()) + FStart;
        } else {
            FCopy.resize(size_t(Size));
            AStream->ReadBuffer(FCopy.data(), Size);
            FData = FCopy.data();
        }
        FSize = Size;
    }

    [[nodiscard]] const Byte* Data() const { return FData; }
    [[nodiscard]] Int64 Size() const { return FSize; }
    // The stream offset of the first byte.
    [[nodiscard]] Int64 Start() const { return FStart; }

private:
    Int64 FStart;
    const Byte* FData = nullptr;
    Int64 FSize = 0;
    std::vector<Byte> FCopy;
};

[[noreturn]] void RaiseDamaged(Int64 AOffset, UnicodeStringView AFormat, TVarRecs AArgs)
{
    throw EZOLXMLDocument(
        Format(u"Damaged binary XML data at offset %d: %s", {AOffset, Format(AFormat, AArgs)}));
}

// Reads little-endian values from a range of bytes; running past its end raises the platform's read error.
class TCursor
{
public:
    TCursor(const Byte* AData, Int64 ASize, Int64 AOffset)
        : FData(AData), FEnd(AData + ASize), FOffset(AOffset)
    {}

    [[nodiscard]] Int64 Remaining() const { return FEnd - FData; }
    // The stream offset of the next byte.
    [[nodiscard]] Int64 Offset() const { return FOffset; }

    Byte ReadByte()
    {
        Need(1);
        return Take(1)[0];
    }
    Word ReadWord()
    {
        Word Value;
        Need(sizeof(Value));
        std::memcpy(&Value, Take(sizeof(Value)), sizeof(Value));
        return Value;
    }
    Integer ReadInt32()
    {
        Integer Value;
        Need(sizeof(Value));
        std::memcpy(&Value, Take(sizeof(Value)), sizeof(Value));
        return Value;
    }
    // LEB128 of at most five bytes holding 32 bits, taken as signed.
    Integer ReadVarint()
    {
        const Int64 Start = FOffset;
        Cardinal Value = 0;
        for (Integer Shift = 0;; Shift += 7) {
            const Byte B = ReadByte();
            if (Shift == 28 && B > 0x0F)
                RaiseDamaged(Start, u"a variable-length integer exceeds 32 bits", {});
            Value |= Cardinal(B & 0x7F) << Shift;
            if ((B & 0x80) == 0) return Integer(Value);
        }
    }
    // ACount UTF-16LE code units, none for a count below 1; valid until the next ReadChars.
    UnicodeStringView ReadChars(Integer ACount)
    {
        if (ACount < 1) return {};
        Need(Int64(ACount) * 2);
        // The bytes may lie at any address, so they are aligned in one buffer kept for every text.
        FChars.resize(size_t(ACount));
        std::memcpy(FChars.data(), Take(size_t(ACount) * 2), size_t(ACount) * 2);
        return FChars;
    }
    // A name of ACount bytes in the default ANSI code page.
    UnicodeString ReadAnsiName(Integer ACount)
    {
        if (ACount < 1) return {};
        Need(ACount);
        return zoStringFromAnsiString(
            std::string_view(reinterpret_cast<const char*>(Take(size_t(ACount))), size_t(ACount)), 0);
    }
    // A count of items that take at least AMinItemSize bytes each must fit in what is left.
    void CheckCount(Integer ACount, Integer AMinItemSize, UnicodeStringView AWhat) const
    {
        if (ACount > 0 && Int64(ACount) * AMinItemSize > Remaining())
            RaiseDamaged(FOffset, u"%s %d exceeds the data", {AWhat, ACount});
    }

private:
    void Need(Int64 ACount) const
    {
        if (ACount > Remaining()) throw EReadError();
    }
    const Byte* Take(size_t ACount)
    {
        const Byte* Result = FData;
        FData += ACount;
        FOffset += Int64(ACount);
        return Result;
    }

    const Byte* FData;
    const Byte* FEnd;
    Int64 FOffset;
    UnicodeString FChars;
};

// The child lists being read, innermost last, with the number of children still to come in each.
class TOpenLists
{
public:
    // Opens the list of ACount children of ANode; a count of 0 or less opens nothing.
    void Open(TZOLXMLNode* ANode, Integer ACount)
    {
        if (ACount <= 0) return;
        TNodeAccess::ReserveChildren(*ANode, ACount);
        FLists.push_back({ANode, ACount});
    }
    // The node that receives the next child, or nil when every list is read.
    TZOLXMLNode* NextParent()
    {
        while (!FLists.empty() && FLists.back().Remaining == 0)
            FLists.pop_back();
        if (FLists.empty()) return nullptr;
        --FLists.back().Remaining;
        return FLists.back().Node;
    }

private:
    struct TEntry
    {
        TZOLXMLNode* Node;
        Integer Remaining;
    };
    std::vector<TEntry> FLists;
};

// ---- Writing ----

// Buffers the output and hands it to the stream in large writes.
class TOutput
{
public:
    explicit TOutput(TStream* AStream) : FStream(AStream) { FBuffer.reserve(WriteBufferSize + 16); }

    void Bytes(const void* AData, size_t ACount)
    {
        const auto* Data = static_cast<const Byte*>(AData);
        FBuffer.insert(FBuffer.end(), Data, Data + ACount);
        if (FBuffer.size() >= size_t(WriteBufferSize)) Flush();
    }
    void Varint(Cardinal AValue)
    {
        Byte Encoded[5];
        size_t Count = 0;
        do {
            Encoded[Count] = Byte(AValue & 0x7F);
            AValue >>= 7;
            if (AValue != 0) Encoded[Count] |= 0x80;
            ++Count;
        } while (AValue != 0);
        Bytes(Encoded, Count);
    }
    // A length in code units, then the code units.
    void Text(UnicodeStringView AText)
    {
        Varint(Cardinal(AText.size()));
        Bytes(AText.data(), AText.size() * sizeof(Char));
    }
    void Flush()
    {
        FStream->WriteBuffer(FBuffer.data(), Int64(FBuffer.size()));
        FBuffer.clear();
    }

private:
    TStream* FStream;
    std::vector<Byte> FBuffer;
};

} // namespace

// ---- TZOLBinaryXMLBuilder ----

TZOLBinaryXMLBuilder::TZOLBinaryXMLBuilder(TStream* AStream, TZOLXMLDocumentSettings ASettings)
    : TZOLXMLBuilder(AStream, ASettings), FStream(AStream), FIndexes(TZOLStringIndexes::Create())
{}

TZOLBinaryXMLBuilder::~TZOLBinaryXMLBuilder() = default;

Integer TZOLBinaryXMLBuilder::NameIndex(UnicodeStringView AName)
{
    // The key is looked up in one string kept for every name, so that known names cost no allocation.
    FKey = AName;
    Integer Index;
    if (FIndexes->TryGetValue(FKey, Index)) return Index;
    Index = FIndexes->Count();
    FIndexes->Add(FKey, Index);
    return Index;
}

void TZOLBinaryXMLBuilder::Build(TZOLXMLDocument* ADocument)
{
    FStream->WriteBuffer("SXML", 4);
    const Int64 SizePosition = FStream->GetPosition();
    const Int64 NoSize = 0;
    FStream->WriteBuffer(&NoSize, sizeof(NoSize));

    TOutput Output(FStream);
    // Depth first without recursion: each entry is a node and the index of its next child.
    Output.Varint(Cardinal(ADocument->Count()));
    std::vector<std::pair<const TZOLXMLNode*, Integer>> Open{{ADocument, 0}};
    while (!Open.empty()) {
        auto& [Node, Next] = Open.back();
        if (Next >= Node->Count()) {
            Open.pop_back();
            continue;
        }
        const TZOLXMLNode* Child = Node->Nodes(Next++);
        const TZOLXMLAttributes* Attributes = Child->Attributes();
        Output.Varint(Cardinal(NameIndex(Child->NodeName())));
        const Byte Flags = (Child->NodeValue().empty() ? 0 : FlagValue) |
                           (Attributes->Count() > 0 ? FlagAttributes : 0) |
                           (Child->Count() > 0 ? FlagChildren : 0);
        Output.Bytes(&Flags, 1);
        if (Flags & FlagValue) Output.Text(Child->NodeValue());
        if (Flags & FlagAttributes) {
            Output.Varint(Cardinal(Attributes->Count()));
            for (Integer I = 0; I < Attributes->Count(); ++I) {
                const TZOLXMLAttribute* Attribute = Attributes->Items(I);
                Output.Varint(Cardinal(NameIndex(Attribute->Name)));
                Output.Text(Attribute->Value);
            }
        }
        if (Flags & FlagChildren) {
            Output.Varint(Cardinal(Child->Count()));
            Open.emplace_back(Child, 0);
        }
    }
    Output.Flush();

    const Int64 TreeEnd = FStream->GetPosition();
    const Int64 TreeSize = TreeEnd - SizePosition - Int64(sizeof(NoSize));
    FStream->SetPosition(SizePosition);
    FStream->WriteBuffer(&TreeSize, sizeof(TreeSize));
    FStream->SetPosition(TreeEnd);

    std::vector<const UnicodeString*> Names(size_t(FIndexes->Count()));
    for (const auto& Item : *FIndexes)
        Names[size_t(Item.Value)] = &Item.Key;
    Output.Varint(Cardinal(Names.size()));
    for (const UnicodeString* Name : Names) {
        const AnsiString Bytes = zoStringToAnsiString(*Name, 0);
        Output.Varint(Cardinal(Bytes.size()));
        Output.Bytes(Bytes.data(), Bytes.size());
    }
    Output.Flush();
}

// ---- TZOLBinaryXMLParser ----

void TZOLBinaryXMLParser::Parse(TZOLXMLDocument* ADocument, TStream* AStream)
{
    Int64 TreeSize;
    AStream->ReadBuffer(&TreeSize, sizeof(TreeSize));
    const TStreamBytes Data(AStream);
    if (TreeSize < 0 || TreeSize > Data.Size())
        RaiseDamaged(Data.Start() - Int64(sizeof(TreeSize)), u"the tree size %d exceeds the data",
                     {TreeSize});

    TCursor Table(Data.Data() + TreeSize, Data.Size() - TreeSize, Data.Start() + TreeSize);
    const Integer NameCount = Table.ReadVarint();
    if (NameCount < 0) RaiseDamaged(Table.Offset(), u"the name count %d is negative", {NameCount});
    Table.CheckCount(NameCount, 1, u"the name count");
    std::vector<UnicodeString> Names;
    Names.reserve(size_t(NameCount));
    for (Integer I = 0; I < NameCount; ++I)
        Names.push_back(Table.ReadAnsiName(Table.ReadVarint()));

    TCursor Tree(Data.Data(), TreeSize, Data.Start());
    const auto ReadName = [&Tree, &Names] {
        const Int64 Offset = Tree.Offset();
        const Integer Index = Tree.ReadVarint();
        if (Index < 0 || size_t(Index) >= Names.size())
            RaiseDamaged(Offset, u"the name index %d is outside the string table of %d names",
                         {Index, Integer(Names.size())});
        return UnicodeStringView(Names[size_t(Index)]);
    };
    TOpenLists Lists;
    // A node takes at least its name index and its flags; an attribute its name index and value length.
    const auto OpenChildren = [&](TZOLXMLNode* ANode) {
        const Integer Count = Tree.ReadVarint();
        Tree.CheckCount(Count, 2, u"the child count");
        Lists.Open(ANode, Count);
    };
    OpenChildren(ADocument);
    while (TZOLXMLNode* Parent = Lists.NextParent()) {
        TZOLXMLNode* Node = Parent->Add(ReadName());
        const Byte Flags = Tree.ReadByte();
        if (Flags & FlagValue) Node->SetNodeValue(Tree.ReadChars(Tree.ReadVarint()));
        if (Flags & FlagAttributes) {
            const Integer Count = Tree.ReadVarint();
            Tree.CheckCount(Count, 2, u"the attribute count");
            TZOLXMLAttributes* Attributes = Node->Attributes();
            Attributes->SetCapacity(Count);
            for (Integer I = 0; I < Count; ++I) {
                TZOLXMLAttribute* Attribute = Attributes->AddNew();
                Attribute->Name = ReadName();
                Attribute->Value = Tree.ReadChars(Tree.ReadVarint());
            }
        }
        if (Flags & FlagChildren) OpenChildren(Node);
    }
    AStream->SetPosition(Data.Start() + TreeSize);
}

// ---- TZOLLegacyBinaryXMLParser ----

void TZOLLegacyBinaryXMLParser::Parse(TZOLXMLDocument* ADocument, TStream* AStream)
{
    const TStreamBytes Data(AStream);
    TCursor Cursor(Data.Data(), Data.Size(), Data.Start());
    TOpenLists Lists;
    // A node takes at least its name length and its flags; an attribute its name and value lengths.
    const auto OpenChildren = [&](TZOLXMLNode* ANode) {
        const Integer Count = Cursor.ReadInt32();
        Cursor.CheckCount(Count, 3, u"the child count");
        Lists.Open(ANode, Count);
    };
    OpenChildren(ADocument);
    while (TZOLXMLNode* Parent = Lists.NextParent()) {
        TZOLXMLNode* Node = Parent->Add(Cursor.ReadAnsiName(Cursor.ReadWord()));
        const Byte Flags = Cursor.ReadByte();
        if (Flags & FlagValue) Node->SetNodeValue(Cursor.ReadChars(Cursor.ReadInt32()));
        if (Flags & FlagAttributes) {
            const Integer Count = Cursor.ReadInt32();
            Cursor.CheckCount(Count, 4, u"the attribute count");
            TZOLXMLAttributes* Attributes = Node->Attributes();
            Attributes->SetCapacity(Count);
            for (Integer I = 0; I < Count; ++I) {
                TZOLXMLAttribute* Attribute = Attributes->AddNew();
                Attribute->Name = Cursor.ReadAnsiName(Cursor.ReadWord());
                Attribute->Value = Cursor.ReadChars(Cursor.ReadWord());
            }
        }
        if (Flags & FlagChildren) OpenChildren(Node);
    }
    AStream->SetPosition(Cursor.Offset());
}
