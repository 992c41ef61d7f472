#pragma once

// The arena of a document's memory and the model's operations that the loaders inline, for the units of
// the document model only.

#include "ZOL.FileFormats.XML.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The memory of one document's nodes. Blocks of pages aligned to their size; every page starts with the
// address of its arena, so that an object in a page finds its arena from its own address (TZOLXMLString
// and the lists need nothing more). Requests up to MaxSmall bytes are carved from pages and never cross
// one; larger ones (long texts, long lists) are separate chunks, freed as soon as they are replaced. Freed
// small pieces are kept in free lists by size. The arena lives while its document has it, and after that
// while nodes of it live elsewhere (NodesAway).
class TZOLXMLArena
{
public:
    static constexpr size_t PageSize = 4096;
    static constexpr size_t MaxSmall = 512;
    static constexpr size_t MaxCarved = 1024;
    static constexpr size_t Granule = 8;

    static constexpr size_t Rounded(size_t ASize) { return (ASize + Granule - 1) & ~(Granule - 1); }

    explicit TZOLXMLArena(TZOLXMLDocument* AOwner) : FOwner(AOwner) {}
    ~TZOLXMLArena();
    TZOLXMLArena(const TZOLXMLArena&) = delete;
    TZOLXMLArena& operator=(const TZOLXMLArena&) = delete;

    // The arena of an object that lies in one of its pages.
    [[nodiscard]] static TZOLXMLArena* Of(const void* AObject)
    {
        return *reinterpret_cast<TZOLXMLArena* const*>(reinterpret_cast<uintptr_t>(AObject) &
                                                       ~uintptr_t(PageSize - 1));
    }
    // ASize bytes, 8-aligned; ASize must not be 0.
    [[nodiscard]] void* Allocate(size_t ASize);
    // ASize bytes, a multiple of Granule up to MaxCarved, from the current page or a new one, never from
    // the free lists: pieces of up to MaxSmall bytes laid out in them are each freed as if allocated.
    [[nodiscard]] void* Carve(size_t ASize);
    // ASize is what was asked of Allocate.
    void Free(void* AMemory, size_t ASize) noexcept;

    [[nodiscard]] TZOLXMLDocument* Owner() const noexcept { return FOwner; }
    // The document lets go; the arena goes now, or with the last of its nodes living elsewhere.
    void Disown() noexcept;
    // Nodes of the arena that are alive outside its document's tree.
    void NodeLeft() noexcept { ++FNodesAway; }
    void NodeReturned() noexcept { --FNodesAway; }
    // A node away from the document was freed.
    void NodeDied() noexcept;
    // The names of loaded nodes, made on first use; they live as long as the arena.
    [[nodiscard]] TZOLXMLNameTable& Names();

private:
    struct TPage
    {
        TZOLXMLArena* Arena;
    };
    struct TChunk
    {
        TChunk* Prev;
        TChunk* Next;
    };
    struct TFreePiece
    {
        TFreePiece* Next;
    };

    static constexpr size_t FirstBlockPages = 4;
    static constexpr size_t LastBlockPages = 256;

    void* AllocatePage();

    TZOLXMLDocument* FOwner;
    Integer FNodesAway = 0;
    Byte* FNext = nullptr;
    Byte* FPageEnd = nullptr;
    Byte* FBlockEnd = nullptr;
    size_t FBlockPages = FirstBlockPages;
    // Each block with its size.
    std::vector<std::pair<void*, size_t>> FBlocks;
    TChunk FChunks{&FChunks, &FChunks};
    TFreePiece* FFree[MaxSmall / Granule] = {};
    std::unique_ptr<TZOLXMLNameTable> FNames;
};

inline void* TZOLXMLArena::Allocate(size_t ASize)
{
    if (ASize > MaxSmall) {
        auto* Chunk = static_cast<TChunk*>(::operator new(sizeof(TChunk) + ASize));
        Chunk->Prev = &FChunks;
        Chunk->Next = FChunks.Next;
        FChunks.Next->Prev = Chunk;
        FChunks.Next = Chunk;
        return Chunk + 1;
    }
    ASize = Rounded(ASize);
    if (TFreePiece*& Free = FFree[ASize / Granule - 1]) return std::exchange(Free, Free->Next);
    return Carve(ASize);
}

inline void* TZOLXMLArena::Carve(size_t ASize)
{
    if (size_t(FPageEnd - FNext) < ASize) FNext = static_cast<Byte*>(AllocatePage());
    return std::exchange(FNext, FNext + ASize);
}

namespace ZOLXMLDetail {

// Memory of a text or list: from the arena of the page that holds the owner, or from the heap.
inline void* AllocateFor(const void* AOwner, bool AInArena, size_t ASize)
{
    return AInArena ? TZOLXMLArena::Of(AOwner)->Allocate(ASize) : ::operator new(ASize);
}

inline void FreeFor(const void* AOwner, bool AInArena, void* AMemory, size_t ASize) noexcept
{
    if (AInArena)
        TZOLXMLArena::Of(AOwner)->Free(AMemory, ASize);
    else
        ::operator delete(AMemory);
}

// A list of ACapacity pointers in place of AItems (of which ACount are kept), in the owner's memory.
template <class T>
inline void Resize(const void* AOwner, bool AInArena, T**& AItems, Integer ACount, Integer& ACapacity,
                   Integer ANew)
{
    T** Items =
        ANew > 0 ? static_cast<T**>(AllocateFor(AOwner, AInArena, size_t(ANew) * sizeof(T*))) : nullptr;
    if (ACount > 0) std::memcpy(Items, AItems, size_t(ACount) * sizeof(T*));
    if (AItems) FreeFor(AOwner, AInArena, AItems, size_t(ACapacity) * sizeof(T*));
    AItems = Items;
    ACapacity = ANew;
}

inline Integer GrownCapacity(Integer ACapacity)
{
    return ACapacity < 4 ? 4 : ACapacity * 2;
}

} // namespace ZOLXMLDetail

inline TZOLXMLArena& TZOLXMLDocument::Arena()
{
    if (!FArena) FArena = new TZOLXMLArena(this);
    return *FArena;
}

inline TZOLXMLDocument* TZOLXMLNode::PlaceOf(const TZOLXMLNode* ANode)
{
    for (;; ANode = ANode->FParent) {
        if (ANode->FFlags & fHome) return TZOLXMLArena::Of(ANode)->Owner();
        if (ANode->FFlags & fDocument) return static_cast<TZOLXMLDocument*>(const_cast<TZOLXMLNode*>(ANode));
        if (!(ANode->FFlags & fLinked)) return nullptr;
    }
}

inline Char* TZOLXMLString::Prepare(size_t ALength)
{
    if (ALength > FCapacity) {
        size_t Bytes = ALength * sizeof(Char);
        if (FInArena && Bytes <= TZOLXMLArena::MaxSmall) Bytes = (Bytes + 7) & ~size_t(7);
        auto* Data = static_cast<Char*>(ZOLXMLDetail::AllocateFor(this, FInArena, Bytes));
        if (FCapacity > 0) Release();
        FData = Data;
        FCapacity = Cardinal(Bytes / sizeof(Char));
    }
    FLength = Cardinal(ALength);
    return FData;
}

inline TZOLXMLAttribute* TZOLXMLAttributes::Append()
{
    if (FCount == FCapacity) SetCapacity(ZOLXMLDetail::GrownCapacity(FCapacity));
    TZOLXMLAttribute* Attribute;
    if (FInArena) {
        Attribute = ::new (TZOLXMLArena::Of(this)->Allocate(sizeof(TZOLXMLAttribute)))
            TZOLXMLAttribute(TZOLXMLString::TInArena{});
        Attribute->AfterConstruction();
    } else
        Attribute = TZOLXMLAttribute::Create();
    FItems[FCount++] = Attribute;
    return Attribute;
}

inline void TZOLXMLNode::MakeRoom()
{
    if (FCount == FCapacity) Reserve(ZOLXMLDetail::GrownCapacity(FCapacity));
}

inline void TZOLXMLNode::AppendChild(TZOLXMLNode* ANode)
{
    FNodes[FCount++] = ANode;
    ANode->FFlags |= fLinked;
}

inline TZOLXMLNode* TZOLXMLNode::AddChild()
{
    MakeRoom();
    TZOLXMLNode* Node;
    if (TZOLXMLDocument* Place = PlaceOf(this)) {
        Node =
            ::new (Place->Arena().Allocate(sizeof(TZOLXMLNode))) TZOLXMLNode(TZOLXMLString::TInArena{}, this);
        Node->FFlags |= fHome;
        Node->AfterConstruction();
    } else {
        Node = TZOLXMLNode::Create(this);
    }
    AppendChild(Node);
    return Node;
}
