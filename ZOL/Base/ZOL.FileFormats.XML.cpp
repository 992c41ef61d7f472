/*
 * Builds, edits, compares and frees an in-memory XML tree, and manages the arena its nodes,
 * attributes and texts are carved from. Each object remembers whether its memory is arena or heap,
 * and growing and freeing follow that mark. A document counts the foreign nodes in its tree, while
 * its arena counts its own nodes that live elsewhere, so every step that links, unlinks or frees a
 * node has to keep both counts exact. Those counts decide whether clearing a document can drop the
 * arena whole or must walk the tree, and when an arena without an owner may go. Walks over whole
 * subtrees use explicit lists or parent links instead of recursion.
 */
#include "ZOL.FileFormats.XML.h"

#include "ZOL.FileFormats.XML.Arena.h"

#include "RTL.Conversions.h"
#include "ZOL.Classes.StringList.h"
#include "ZOL.FileFormats.XML.Reader.h"
#include "ZOL.Parsers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

using ZOLXMLDetail::AllocateFor;
using ZOLXMLDetail::FreeFor;
using ZOLXMLDetail::Resize;

RTL_REGISTER_CLASS(TZOLXMLAttribute);
RTL_REGISTER_CLASS(TZOLXMLAttributes);
RTL_REGISTER_CLASS(TZOLXMLNode);
RTL_REGISTER_CLASS(TZOLXMLDocument);

namespace {

constexpr const char16_t* SUnexpectedToken = u"Unexpected token was found (\"%s\" in \"%s\")";
constexpr const char16_t* SOnlyOneRoot = u"Only one Root available";

} // namespace

// A zero character is shown as #0. For a slash met in 2024/01 the message reads: Unexpected token
// was found ("/" in "2024/01").
EZOLXMLUnexpectedToken::EZOLXMLUnexpectedToken(Char AToken, UnicodeStringView AText)
    : EZOLXMLDocument(
          Format(SUnexpectedToken, {AToken == 0 ? UnicodeString(u"#0") : UnicodeString(1, AToken), AText}))
{}

// ---- TZOLXMLArena ----

namespace {

// Blocks of freed arenas, kept for the thread's next documents: a block fresh from the system costs a page
// fault for every page it is first written at. Trivially destructible, so that an arena freed while the
// thread ends, after the cache was emptied, still finds it (and frees its blocks itself).
struct TBlockCache
{
    static constexpr Integer MaxBlocks = 32;
    static constexpr size_t MaxBytes = size_t(16) << 20;

    // Blocks and Sizes run in parallel: the first Count entries are valid, in no particular order,
    // and Bytes is the sum of their sizes.
    void* Blocks[MaxBlocks];
    size_t Sizes[MaxBlocks];
    Integer Count;
    size_t Bytes;
    bool Closed;
};

thread_local TBlockCache BlockCache;

// The alignment passed here has to match the one TakeBlock allocates with, as aligned operator new
// and delete must pair up.
void FreeBlock(void* ABlock) noexcept
{
    ::operator delete(ABlock, std::align_val_t(TZOLXMLArena::PageSize));
}

// Empties the cache when the thread ends.
struct TBlockCacheCloser
{
    TBlockCacheCloser() = default;
    TBlockCacheCloser(const TBlockCacheCloser&) = delete;
    TBlockCacheCloser& operator=(const TBlockCacheCloser&) = delete;
    ~TBlockCacheCloser()
    {
        // Set before the loop, so that an arena destroyed later in the thread's shutdown has its
        // blocks freed by GiveBlock instead of stored where nothing would empty them again.
        BlockCache.Closed = true;
        while (BlockCache.Count > 0)
            FreeBlock(BlockCache.Blocks[--BlockCache.Count]);
        BlockCache.Bytes = 0;
    }
};

// Only an exact size match is reused, because the arena takes the size it asked for as the block's
// end. Without a match the block comes from the system, and a failed allocation throws.
void* TakeBlock(size_t ASize)
{
    TBlockCache& Cache = BlockCache;
    for (Integer I = Cache.Count - 1; I >= 0; --I)
        if (Cache.Sizes[I] == ASize) {
            void* Block = Cache.Blocks[I];
            --Cache.Count;
            // The last entry fills the gap, so the arrays stay dense without shifting. When the
            // block taken is itself the last one, this copies the entry onto itself.
            Cache.Blocks[I] = Cache.Blocks[Cache.Count];
            Cache.Sizes[I] = Cache.Sizes[Cache.Count];
            Cache.Bytes -= ASize;
            return Block;
        }
    return ::operator new(ASize, std::align_val_t(TZOLXMLArena::PageSize));
}

void GiveBlock(void* ABlock, size_t ASize) noexcept
{
    // Constructed on the thread's first call, which registers the destructor that empties the
    // cache. A thread that never gives back a block never creates it.
    static thread_local TBlockCacheCloser Closer;
    TBlockCache& Cache = BlockCache;
    // Both limits hold after the block is added: with 15 MB cached, a block of 1 MB is still kept,
    // since 16 MB is not above the limit, but one of 2 MB is freed.
    if (Cache.Closed || Cache.Count == TBlockCache::MaxBlocks ||
        Cache.Bytes + ASize > TBlockCache::MaxBytes) {
        FreeBlock(ABlock);
        return;
    }
    Cache.Blocks[Cache.Count] = ABlock;
    Cache.Sizes[Cache.Count] = ASize;
    ++Cache.Count;
    Cache.Bytes += ASize;
}

} // namespace

// No destructor of a node, attribute or text runs here; their memory simply goes with the blocks.
// That is why an arena may only die once no node made in it is still in use.
TZOLXMLArena::~TZOLXMLArena()
{
    // The large pieces form a ring closed by FChunks, so the walk ends when it is back there. The
    // exchange reads Next before the chunk is deleted.
    for (TChunk* Chunk = FChunks.Next; Chunk != &FChunks;)
        ::operator delete(std::exchange(Chunk, Chunk->Next));
    for (const auto& [Block, Size] : FBlocks)
        GiveBlock(Block, Size);
}

// Hands out the next page of the current block, taking a new block when the last page is used up.
// Each page begins with a pointer to its arena, so the usable memory starts one Granule further
// on.
void* TZOLXMLArena::AllocatePage()
{
    if (FPageEnd == FBlockEnd) {
        const size_t Size = FBlockPages * PageSize;
        auto* Block = static_cast<Byte*>(TakeBlock(Size));
        try {
            // If the list cannot grow, the block is given back before the exception goes on, as
            // the destructor would not know of it. The page pointers change only after this has
            // succeeded.
            FBlocks.emplace_back(Block, Size);
        } catch (...) {
            GiveBlock(Block, Size);
            throw;
        }
        FPageEnd = Block;
        FBlockEnd = Block + Size;
        // Each block has twice the pages of the one before, up to LastBlockPages, so small
        // documents stay small and large ones need few blocks.
        FBlockPages = std::min(FBlockPages * 2, LastBlockPages);
    }
    auto* Page = reinterpret_cast<TPage*>(FPageEnd);
    Page->Arena = this;
    FPageEnd += PageSize;
    return reinterpret_cast<Byte*>(Page) + Granule;
}

// ASize has to be the size the memory was allocated with: it alone decides between the two kinds
// of memory and selects the free list.
void TZOLXMLArena::Free(void* AMemory, size_t ASize) noexcept
{
    if (ASize > MaxSmall) {
        // A large piece has its TChunk header directly in front of it, so it leaves the ring
        // without a search.
        TChunk* Chunk = static_cast<TChunk*>(AMemory) - 1;
        Chunk->Prev->Next = Chunk->Next;
        Chunk->Next->Prev = Chunk->Prev;
        ::operator delete(Chunk);
        return;
    }
    auto* Piece = static_cast<TFreePiece*>(AMemory);
    // There is one free list per size in granules: a piece of one granule goes to list 0, one of
    // two granules to list 1. The link is stored in the freed memory itself.
    TFreePiece*& Free = FFree[Rounded(ASize) / Granule - 1];
    Piece->Next = Free;
    Free = Piece;
}

// Called once the document lets go. With nodes still away the arena lives on without an owner, and
// the NodeDied call of the last of them deletes it. The caller must not use the arena afterwards.
void TZOLXMLArena::Disown() noexcept
{
    FOwner = nullptr;
    if (FNodesAway == 0) delete this;
}

void TZOLXMLArena::NodeDied() noexcept
{
    // While a document owns the arena it stays, even with no node away, as the document goes on
    // allocating from it.
    if (--FNodesAway == 0 && !FOwner) delete this;
}

TZOLXMLNameTable& TZOLXMLArena::Names()
{
    // Made on first use, so a document that is never loaded has no name table.
    if (!FNames) FNames.reset(TZOLXMLNameTable::Create());
    return *FNames;
}

namespace {

// Most texts of a document are a few characters long: they are copied in two overlapping moves of a
// fixed size instead of a call.
void CopyChars(Char* ADest, const Char* ASource, size_t ACount)
{
    // Char takes two bytes, so the count is even and the cases below are complete. Five characters
    // are 10 bytes, copied as bytes 0 to 7 and 2 to 9; three are 6 bytes, copied as 0 to 3 and 2
    // to 5. The two buffers must not overlap.
    const size_t Bytes = ACount * sizeof(Char);
    auto* Dest = reinterpret_cast<Byte*>(ADest);
    const auto* Source = reinterpret_cast<const Byte*>(ASource);
    if (Bytes > 16) {
        std::memcpy(Dest, Source, Bytes);
    } else if (Bytes >= 8) {
        std::memcpy(Dest, Source, 8);
        std::memcpy(Dest + Bytes - 8, Source + Bytes - 8, 8);
    } else if (Bytes >= 4) {
        std::memcpy(Dest, Source, 4);
        std::memcpy(Dest + Bytes - 4, Source + Bytes - 4, 4);
    } else if (Bytes == 2) {
        std::memcpy(Dest, Source, 2);
    }
}

} // namespace

// ---- TZOLXMLString ----

TZOLXMLString::~TZOLXMLString()
{
    Release();
}

void TZOLXMLString::Assign(UnicodeStringView AText)
{
    // A text that only refers to its characters has capacity 0, so a non-empty assignment never
    // writes into memory it does not own. An empty one just sets the length to 0.
    if (AText.size() <= FCapacity) {
        // Moved rather than copied, because AText may be a part of this very text.
        if (!AText.empty()) std::memmove(FData, AText.data(), AText.size() * sizeof(Char));
        FLength = Cardinal(AText.size());
        return;
    }
    // Small texts in an arena take whole granules; the text may lie in the memory it replaces.
    size_t Bytes = AText.size() * sizeof(Char);
    // Five characters need 10 bytes, rounded up to 16, which gives a capacity of 8: the text can
    // grow by three characters without a new allocation.
    if (FInArena && Bytes <= TZOLXMLArena::MaxSmall) Bytes = (Bytes + 7) & ~size_t(7);
    auto* Data = static_cast<Char*>(AllocateFor(this, FInArena, Bytes));
    CopyChars(Data, AText.data(), AText.size());
    // The old memory goes only after the copy. A failed allocation thus leaves the text as it was,
    // and AText is still readable when it points into that memory.
    Release();
    FData = Data;
    FLength = Cardinal(AText.size());
    FCapacity = Cardinal(Bytes / sizeof(Char));
}

void TZOLXMLString::Release() noexcept
{
    // Capacity 0 means that the text has no memory of its own, so characters it refers to are left
    // alone. The capacity also yields the size that was allocated, which the arena needs to find
    // the right free list.
    if (FCapacity > 0) FreeFor(this, FInArena, FData, size_t(FCapacity) * sizeof(Char));
    FData = nullptr;
    FLength = 0;
    FCapacity = 0;
}

// ---- TZOLXMLAttribute ----

void TZOLXMLAttribute::Assign(const TZOLXMLAttribute* ASource)
{
    Name = ASource->Name;
    Value = ASource->Value;
}

Integer TZOLXMLAttribute::GetValueAsInteger(Integer ADefault) const
{
    return StrToIntDef(Value, ADefault);
}

// Name is marked as in an arena exactly when the attribute was built there, so its mark stands for
// the whole object. The destructor is run by hand so that both texts return their memory before
// the attribute's own piece is freed.
void TZOLXMLAttribute::DestroyInstance() noexcept
{
    if (!Name.FInArena) {
        inherited::DestroyInstance();
        return;
    }
    TZOLXMLArena* Arena = TZOLXMLArena::Of(this);
    this->~TZOLXMLAttribute();
    Arena->Free(this, sizeof(TZOLXMLAttribute));
}

// ---- TZOLXMLAttributes ----

TZOLXMLAttributes::~TZOLXMLAttributes()
{
    Clear();
}

void TZOLXMLAttributes::SetCapacity(Integer ACapacity)
{
    if (ACapacity < FCount) throw EListError(SListCapacityError, {ACapacity});
    if (ACapacity != FCapacity) Resize(this, FInArena, FItems, FCount, FCapacity, ACapacity);
}

// Frees the attributes from the last to the first, then the pointer array itself, leaving the
// capacity at 0.
void TZOLXMLAttributes::Clear()
{
    while (FCount > 0)
        delete FItems[--FCount];
    if (FItems) Resize(this, FInArena, FItems, 0, FCapacity, 0);
}

void TZOLXMLAttributes::Delete(Integer AIndex)
{
    // The casts turn a negative index into a very large number, so one comparison covers both ends
    // of the range.
    if (Cardinal(AIndex) >= Cardinal(FCount)) throw EListError(SListIndexError, {AIndex});
    TZOLXMLAttribute* Attribute = FItems[AIndex];
    // Closes the gap: with four attributes and index 1, the two pointers behind it move down.
    std::memmove(FItems + AIndex, FItems + AIndex + 1, size_t(FCount - AIndex - 1) * sizeof(*FItems));
    --FCount;
    delete Attribute;
}

// Compares pointers, not names, so an equal attribute of another list is not found.
Integer TZOLXMLAttributes::IndexOf(const TZOLXMLAttribute* AAttribute) const
{
    const auto* Found = std::find(FItems, FItems + FCount, AAttribute);
    return Found == FItems + FCount ? -1 : Integer(Found - FItems);
}

TZOLXMLAttribute* TZOLXMLAttributes::AddNew()
{
    return Append();
}

TZOLXMLAttribute* TZOLXMLAttributes::Add(UnicodeStringView AName, UnicodeStringView AValue)
{
    TZOLXMLAttribute* Attribute = Append();
    Attribute->Name = AName;
    Attribute->Value = AValue;
    return Attribute;
}
TZOLXMLAttribute* TZOLXMLAttributes::Add(TZOLXMLStaticName AName, UnicodeStringView AValue)
{
    TZOLXMLAttribute* Attribute = Append();
    // Refers to the literal's characters, which last as long as the program, while the value is
    // copied.
    Attribute->Name.Refer(AName);
    Attribute->Value = AValue;
    return Attribute;
}

TZOLXMLAttribute* TZOLXMLAttributes::AddInteger(UnicodeStringView AName, Integer AValue)
{
    return Add(AName, IntToStr(AValue));
}

TZOLXMLAttribute* TZOLXMLAttributes::AddBoolean(UnicodeStringView AName, bool AValue)
{
    return Add(AName, AValue ? u"1" : u"0");
}

void TZOLXMLAttributes::Assign(const TZOLXMLAttributes* ASource)
{
    if (ASource == this) return;
    Clear();
    // Sized once for the whole copy, so the additions below need not grow the list.
    SetCapacity(ASource->Count());
    for (Integer I = 0; I < ASource->Count(); ++I) {
        const TZOLXMLAttribute* Source = ASource->Items(I);
        // Copies the characters even where the source name only refers to them, so the copy does
        // not depend on the source's arena.
        Add(Source->Name, Source->Value);
    }
}

bool TZOLXMLAttributes::Equals(const TObject* Obj) const
{
    const auto* Other = dynamic_cast<const TZOLXMLAttributes*>(Obj);
    if (!Other || Other->Count() != Count()) return false;
    for (Integer I = 0; I < Count(); ++I) {
        const TZOLXMLAttribute* Mine = Items(I);
        // Found by name, so the order of the attributes does not matter. Names match with ASCII
        // case folded, values must be identical.
        const TZOLXMLAttribute* Theirs = Other->FindAttribute(Mine->Name);
        if (!Theirs || Theirs->Value != Mine->Value) return false;
    }
    return true;
}

TZOLXMLAttribute* TZOLXMLAttributes::FindAttribute(UnicodeStringView AName) const
{
    for (Integer I = 0; I < FCount; ++I)
        if (zoCompareTokens(FItems[I]->Name, AName)) return FItems[I];
    return nullptr;
}

bool TZOLXMLAttributes::Contains(UnicodeStringView AName) const
{
    return FindAttribute(AName) != nullptr;
}

bool TZOLXMLAttributes::Find(UnicodeStringView AName, TZOLXMLAttribute*& AAttribute) const
{
    AAttribute = FindAttribute(AName);
    return AAttribute != nullptr;
}

bool TZOLXMLAttributes::Remove(UnicodeStringView AName)
{
    TZOLXMLAttribute* Attribute = FindAttribute(AName);
    return Attribute && Remove(Attribute);
}

bool TZOLXMLAttributes::Remove(TZOLXMLAttribute* AAttribute)
{
    const Integer Index = IndexOf(AAttribute);
    if (Index < 0) return false;
    Delete(Index);
    return true;
}

bool TZOLXMLAttributes::Rename(UnicodeStringView AOldName, UnicodeStringView ANewName)
{
    // The folded comparison also finds the attribute being renamed, so changing only the case of a
    // name, such as id to ID, returns false.
    if (FindAttribute(ANewName)) return false;
    TZOLXMLAttribute* Attribute = FindAttribute(AOldName);
    if (!Attribute) return false;
    Attribute->Name = ANewName;
    return true;
}

UnicodeString TZOLXMLAttributes::GetValue(UnicodeStringView AName, UnicodeStringView ADefault) const
{
    const TZOLXMLAttribute* Attribute = FindAttribute(AName);
    return UnicodeString(Attribute ? Attribute->Value.View() : ADefault);
}

void TZOLXMLAttributes::SetValue(UnicodeStringView AName, UnicodeStringView AValue)
{
    if (TZOLXMLAttribute* Attribute = FindAttribute(AName))
        Attribute->Value = AValue;
    else
        Add(AName, AValue);
}

// ---- TZOLXMLNode ----

TZOLXMLNode::~TZOLXMLNode()
{
    // Place stays nil for a node outside any list: it was already counted out when it was
    // unlinked, and so were its descendants.
    TZOLXMLDocument* Place = nullptr;
    if (FFlags & fLinked) {
        Place = PlaceOf(FParent);
        FParent->RemoveChild(
            Integer(std::find(FParent->FNodes, FParent->FNodes + FParent->FCount, this) - FParent->FNodes));
    }
    FreeChildren(Place);
    DropChildList();
    Leave(this, Place);
}

void TZOLXMLNode::DestroyInstance() noexcept
{
    if (!(FFlags & fInArena)) {
        inherited::DestroyInstance();
        return;
    }
    // A node freed on its own has left its tree: it counts as away until it is gone.
    TZOLXMLArena* Arena = TZOLXMLArena::Of(this);
    // The destructor returns the child list, attributes and texts to the arena. The node's own
    // piece follows, and NodeDied comes last because it may delete the arena.
    this->~TZOLXMLNode();
    Arena->Free(this, sizeof(TZOLXMLNode));
    Arena->NodeDied();
}

// Placement

void TZOLXMLNode::Leave(TZOLXMLNode* ANode, TZOLXMLDocument* AFrom) noexcept
{
    if (ANode->FFlags & fHome) {
        ANode->FFlags &= Byte(~fHome);
        TZOLXMLArena::Of(ANode)->NodeLeft();
    } else if (AFrom) {
        --AFrom->FGuests;
    }
}

void TZOLXMLNode::Enter(TZOLXMLNode* ANode, TZOLXMLDocument* ATo) noexcept
{
    if (!ATo) return;
    // A node of an arena the document has since given up counts as a guest, because FArena is then
    // nil or a different arena.
    if ((ANode->FFlags & fInArena) && TZOLXMLArena::Of(ANode) == ATo->FArena) {
        ANode->FFlags |= fHome;
        ATo->FArena->NodeReturned();
    } else {
        ++ATo->FGuests;
    }
}

void TZOLXMLNode::Move(TZOLXMLNode* ANode, TZOLXMLDocument* AFrom, TZOLXMLDocument* ATo)
{
    if (AFrom == ATo) return;
    // Gathered first, so that nothing is counted when the list cannot be made. A document in the subtree
    // keeps its own tree.
    std::vector<TZOLXMLNode*> Nodes{ANode};
    // The list grows while the loop runs over it, so each level adds the next one until the whole
    // subtree is gathered.
    for (size_t I = 0; I < Nodes.size(); ++I)
        if (!(Nodes[I]->FFlags & fDocument))
            Nodes.insert(Nodes.end(), Nodes[I]->FNodes, Nodes[I]->FNodes + Nodes[I]->FCount);
    for (TZOLXMLNode* Node : Nodes) {
        Leave(Node, AFrom);
        Enter(Node, ATo);
    }
}

// The child list

void TZOLXMLNode::Reserve(Integer ACapacity)
{
    if (ACapacity > FCapacity) Resize(this, FFlags & fInArena, FNodes, FCount, FCapacity, ACapacity);
}

// Takes the child out of the list without freeing it or changing any count. Its FParent still
// points here, so the caller has to replace it or free the child.
void TZOLXMLNode::RemoveChild(Integer AIndex)
{
    TZOLXMLNode* Child = FNodes[AIndex];
    std::memmove(FNodes + AIndex, FNodes + AIndex + 1, size_t(FCount - AIndex - 1) * sizeof(*FNodes));
    --FCount;
    Child->FFlags &= Byte(~fLinked);
}

// Frees only the array of pointers. The nodes it lists must already be gone, or go with their
// arena.
void TZOLXMLNode::DropChildList() noexcept
{
    if (FNodes) FreeFor(this, FFlags & fInArena, FNodes, size_t(FCapacity) * sizeof(*FNodes));
    FNodes = nullptr;
    FCount = 0;
    FCapacity = 0;
}

void TZOLXMLNode::FreeChildren(TZOLXMLDocument* APlace) noexcept
{
    // Down through the tree itself, newest child first, then back up by the parent links: no depth needs
    // stack, and nothing is allocated. A document below keeps its own tree, which it frees itself.
    TZOLXMLNode* Node = this;
    for (;;) {
        // The count drops before the walk goes down, so each node is visited once and has no
        // children left when it is deleted. For A(B(C)) it goes down to C, frees C, returns to B,
        // frees B and ends at A.
        if (Node->FCount > 0 && (Node == this || !(Node->FFlags & fDocument))) {
            Node = Node->FNodes[--Node->FCount];
            Node->FFlags &= Byte(~fLinked);
            continue;
        }
        if (Node == this) break;
        TZOLXMLNode* Parent = std::exchange(Node->FParent, nullptr);
        // Counted out here, where the document is known; the node's destructor finds it unlinked
        // and counts nothing more.
        Leave(Node, APlace);
        delete Node;
        Node = Parent;
    }
}

// Operations

TZOLXMLNode* TZOLXMLNode::Add(UnicodeStringView AName)
{
    TZOLXMLNode* Node = AddChild();
    Node->FNodeName = AName;
    return Node;
}

TZOLXMLNode* TZOLXMLNode::Add(TZOLXMLStaticName AName)
{
    // A document checks its roots.
    if (FFlags & fDocument) return Add(AName.View());
    TZOLXMLNode* Node = AddChild();
    Node->FNodeName.Refer(AName);
    return Node;
}

void TZOLXMLNode::Clear()
{
    FreeChildren(PlaceOf(this));
    DropChildList();
}

void TZOLXMLNode::Assign(const TZOLXMLNode* ASource)
{
    if (ASource == this) return;
    if (IsChild(ASource)) {
        // Clear would free the source first.
        std::unique_ptr<TZOLXMLNode> Copy(TZOLXMLNode::Create(nullptr));
        Copy->Assign(ASource);
        Assign(Copy.get());
        return;
    }
    std::vector<std::pair<TZOLXMLNode*, const TZOLXMLNode*>> Pending{{this, ASource}};
    while (!Pending.empty()) {
        auto [Target, Source] = Pending.back();
        Pending.pop_back();
        Target->Clear();
        Target->FAttributes.Assign(&Source->FAttributes);
        // The children are added in order at once and filled in later, so taking the pairs from
        // the end of Pending does not change their order.
        for (Integer I = 0; I < Source->Count(); ++I)
            Pending.emplace_back(Target->Add(u""), Source->Nodes(I));
        Target->FNodeName = Source->FNodeName;
        Target->FNodeValue = Source->FNodeValue;
    }
}

void TZOLXMLNode::AssignAttributes(const TZOLStringList* AStrings)
{
    Clear();
    // Raised only when too small, since SetCapacity sets the exact size: three attributes and five
    // lines ask for room for eight.
    const Integer Needed = FAttributes.Count() + AStrings->Count();
    if (FAttributes.Capacity() < Needed) FAttributes.SetCapacity(Needed);
    for (Integer I = 0; I < AStrings->Count(); ++I)
        FAttributes.Add(AStrings->GetName(I), AStrings->GetValueFromIndex(I));
}

Integer TZOLXMLNode::Index() const
{
    if (!(FFlags & fLinked)) return -1;
    return Integer(std::find(FParent->FNodes, FParent->FNodes + FParent->FCount, this) - FParent->FNodes);
}

void TZOLXMLNode::SetIndex(Integer ANewIndex)
{
    const Integer Current = Index();
    if (Current < 0 || Cardinal(ANewIndex) >= Cardinal(FParent->FCount) || ANewIndex == Current) return;
    TZOLXMLNode** Nodes = FParent->FNodes;
    if (ANewIndex < Current)
        std::rotate(Nodes + ANewIndex, Nodes + Current, Nodes + Current + 1);
    else
        std::rotate(Nodes + Current, Nodes + Current + 1, Nodes + ANewIndex + 1);
}

void TZOLXMLNode::SetParent(TZOLXMLNode* ANewParent)
{
    // Refusing a descendant keeps the tree free of cycles, which the upward walks need in order to
    // end.
    if (ANewParent && (ANewParent == this || ANewParent == FParent || IsChild(ANewParent))) return;
    TZOLXMLDocument* From = (FFlags & fLinked) ? PlaceOf(FParent) : nullptr;
    TZOLXMLDocument* To = ANewParent ? PlaceOf(ANewParent) : nullptr;
    // Making room and gathering the subtree are the steps that may throw, so both come before any
    // change to links or counts. After them the node can be unlinked and appended without failing
    // halfway.
    if (ANewParent) ANewParent->MakeRoom();
    Move(this, From, To);
    if (FFlags & fLinked) FParent->RemoveChild(Index());
    FParent = ANewParent;
    if (ANewParent) ANewParent->AppendChild(this);
}

bool TZOLXMLNode::FindNode(UnicodeStringView AName, TZOLXMLNode*& ANode) const
{
    for (Integer I = 0; I < Count(); ++I) {
        TZOLXMLNode* Child = Nodes(I);
        if (zoCompareTokens(Child->FNodeName, AName)) {
            ANode = Child;
            return true;
        }
    }
    ANode = nullptr;
    return false;
}

TZOLXMLNode* TZOLXMLNode::FindNode(UnicodeStringView AName) const
{
    // Left without a value, as the call below sets it on both outcomes.
    TZOLXMLNode* Node;
    FindNode(AName, Node);
    return Node;
}

// Without ACanCreate, one missing name gives nil even when earlier levels matched. With it, the
// rest of the path is built through the virtual Add, so a document still refuses a second root.
bool TZOLXMLNode::FindNodeByPath(const TZOLXMLPath& APath, TZOLXMLNode*& ANode, bool ACanCreate)
{
    ANode = nullptr;
    if (APath.empty()) return false;
    TZOLXMLNode* Node = this;
    for (const UnicodeString& Name : APath) {
        TZOLXMLNode* Next = Node->FindNode(Name);
        if (!Next && ACanCreate) Next = Node->Add(Name);
        Node = Next;
        if (!Node) break;
    }
    ANode = Node;
    return Node != nullptr;
}

TZOLXMLNode* TZOLXMLNode::NodeByPath(const TZOLXMLPath& APath, bool ACanCreate)
{
    TZOLXMLNode* Node;
    FindNodeByPath(APath, Node, ACanCreate);
    return Node;
}

UnicodeString TZOLXMLNode::GetChildValue(UnicodeStringView AName) const
{
    const TZOLXMLNode* Child = FindNode(AName);
    return Child ? UnicodeString(Child->FNodeValue) : UnicodeString();
}

void TZOLXMLNode::Enum(const TZOLXMLNodeProc& AProc, bool ARecursive)
{
    std::vector<TZOLXMLNode*> Pending{this};
    while (!Pending.empty()) {
        TZOLXMLNode* Node = Pending.back();
        Pending.pop_back();
        // The count is taken once, so children that AProc adds here are not passed to it in this
        // loop. If it removes some, Nodes returns nil past the end and the check skips them.
        for (Integer I = 0, Count = Node->Count(); I < Count; ++I)
            if (TZOLXMLNode* Child = Node->Nodes(I)) AProc(Child);
        if (!ARecursive) return;
        // Pushed last to first, so the first child is taken next. Pending holds plain pointers:
        // AProc must not free Node or a node still waiting there.
        for (Integer I = Node->Count() - 1; I >= 0; --I)
            if (TZOLXMLNode* Child = Node->Nodes(I)) Pending.push_back(Child);
    }
}

void TZOLXMLNode::EnumByPath(const TZOLXMLPath& APath, const TZOLXMLNodeProc& AProc)
{
    if (TZOLXMLNode* Node = NodeByPath(APath)) Node->Enum(AProc, false);
}

bool TZOLXMLNode::IsChild(const TZOLXMLNode* ANode) const
{
    // Climbs from ANode's parent, so the cost is the depth and not the size of the tree. A node is
    // not its own child, and nil gives false.
    for (const TZOLXMLNode* Node = ANode ? ANode->FParent : nullptr; Node; Node = Node->FParent)
        if (Node == this) return true;
    return false;
}

bool TZOLXMLNode::Equals(const TObject* Obj) const
{
    std::vector<std::pair<const TZOLXMLNode*, const TObject*>> Pending{{this, Obj}};
    while (!Pending.empty()) {
        auto [Mine, OtherObject] = Pending.back();
        Pending.pop_back();
        // Requiring the same class is what makes the static_cast below valid. It also makes a
        // document differ from a plain node with equal content.
        if (!OtherObject || OtherObject->ClassType() != Mine->ClassType()) return false;
        const auto* Other = static_cast<const TZOLXMLNode*>(OtherObject);
        if (!Mine->FAttributes.Equals(&Other->FAttributes) || Mine->FNodeName != Other->FNodeName ||
            Mine->FNodeValue != Other->FNodeValue || Mine->Count() != Other->Count())
            return false;
        for (Integer I = 0; I < Mine->Count(); ++I)
            Pending.emplace_back(Mine->Nodes(I), Other->Nodes(I));
    }
    return true;
}

// ---- TZOLXMLDocument ----

TZOLXMLDocument::~TZOLXMLDocument()
{
    // Has to happen here, while the object is still a document: the base destructor knows nothing
    // of the arena. It then finds an empty child list.
    Clear();
}

TZOLXMLDocument* TZOLXMLDocument::CreateFromFile(const UnicodeString& AFileName)
{
    // Held by the smart pointer until loading is done, so an exception frees the half-loaded
    // document. The caller owns the result.
    std::unique_ptr<TZOLXMLDocument> Document(Create());
    Document->LoadFromFile(AFileName);
    return Document.release();
}

TZOLXMLDocument* TZOLXMLDocument::CreateFromStream(TStream* AStream)
{
    std::unique_ptr<TZOLXMLDocument> Document(Create());
    Document->LoadFromStream(AStream);
    return Document.release();
}

TZOLXMLNode* TZOLXMLDocument::Add(UnicodeStringView AName)
{
    if (Count() > 0 && !FAllowMultipleRoots) throw EZOLXMLDocument(UnicodeString(SOnlyOneRoot));
    return inherited::Add(AName);
}

void TZOLXMLDocument::Clear()
{
    // Guests need their own release, so with even one of them the tree is freed node by node.
    // Otherwise only the pointer array is freed, and the nodes go with the arena.
    if (FGuests > 0)
        inherited::Clear();
    else
        DropChildList();
    // FArena is set to nil before Disown, which may delete the arena. The next node added then
    // starts a new one.
    if (FArena) std::exchange(FArena, nullptr)->Disown();
}

TZOLXMLNameTable& TZOLXMLDocument::LoadedNames()
{
    return Arena().Names();
}

TZOLXMLNode* TZOLXMLDocument::AddLoaded(TZOLXMLNode* AParent, UnicodeStringView AName)
{
    TZOLXMLNode* Node = AParent->Add(UnicodeStringView());
    // A home node keeps the arena, and with it the name table, alive wherever it moves, so it can
    // point at the name. A guest could outlive them and gets a copy.
    if (Node->FFlags & fHome)
        Node->FNodeName.Refer(AName);
    else
        Node->FNodeName = AName;
    return Node;
}

TZOLXMLAttribute* TZOLXMLDocument::AddLoaded(TZOLXMLAttributes* AAttributes, UnicodeStringView AName,
                                             UnicodeStringView AValue)
{
    TZOLXMLAttribute* Attribute = AAttributes->Append();
    if (AAttributes->FInArena)
        Attribute->Name.Refer(AName);
    else
        Attribute->Name = AName;
    Attribute->Value = AValue;
    return Attribute;
}
