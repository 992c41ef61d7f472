// The name table and the namespace manager of the XML reader.

#include "ZOL.FileFormats.XML.Reader.h"

#include <cstring>
#include <random>

// Interns the names of a document, so that equal names share one address, and resolves namespace
// prefixes for nested scopes. The table keeps its strings in FNames and finds them through an
// open-addressed array of slots; an atom is the address of such a string. The namespace manager
// stacks its declarations in FDecls, marks each with a scope number and compares prefixes by
// address. The prefixes given to it must therefore be atoms of the name table it was built with.
// Scopes close in reverse order, which uncovers the declarations they had hidden.
RTL_REGISTER_CLASS(TZOLXMLNameTable);
RTL_REGISTER_CLASS(TZOLXMLNamespaceManager);

namespace {

constexpr const char16_t* SXmlPrefixReserved =
    u"Prefix 'xml' is reserved for use by XML and can be mapped only to namespace name '%s'.";
constexpr const char16_t* SXmlnsPrefixReserved = u"Prefix 'xmlns' is reserved for use by XML.";

// Must be a power of two: SlotOf and Grow take the low bits of the hash with size - 1 (256 gives
// the mask 255), and doubling keeps it so.
constexpr size_t InitialSlotCount = 256;

// Names are short: a loop beats a call of memcmp.
bool SameChars(const UnicodeString& AName, const Char* AChars, Integer ALength)
{
    // Comparing the lengths first also keeps the loop from reading past the end of the stored
    // name.
    if (AName.size() != size_t(ALength)) return false;
    const Char* Name = AName.data();
    for (Integer I = 0; I < ALength; ++I)
        if (Name[I] != AChars[I]) return false;
    return true;
}

} // namespace

// ---- TZOLXMLNameTable ----

TZOLXMLNameTable::TZOLXMLNameTable() : FSlots(InitialSlotCount), FEmpty(Add(UnicodeStringView())) {}

// Names are a few code units: four at a time are mixed with a multiply, from a seed of the process so
// that no document can choose names that share a slot.
Cardinal TZOLXMLNameTable::HashOf(const Char* AChars, Integer ALength)
{
    // Set once for the process, so a hash stored in a slot stays valid for as long as the table
    // lives.
    static const UInt64 Seed = (UInt64(std::random_device()()) << 32) | std::random_device()();
    constexpr UInt64 Multiplier = 0x9E3779B97F4A7C15ull;
    UInt64 State = Seed ^ (UInt64(ALength) * Multiplier);
    Integer I = 0;
    for (; I + 4 <= ALength; I += 4) {
        UInt64 Piece;
        std::memcpy(&Piece, AChars + I, sizeof(Piece));
        State = (State ^ Piece) * Multiplier;
        State ^= State >> 29;
    }
    // The one to three code units left over are packed into one word. A length divisible by four
    // leaves it 0; the length mixed into the start state tells such names from longer ones that
    // end in U+0000.
    UInt64 Tail = 0;
    for (; I < ALength; ++I)
        Tail = (Tail << 16) | AChars[I];
    State = (State ^ Tail) * Multiplier;
    State ^= State >> 32;
    State *= Multiplier;
    return Cardinal(State >> 32);
}

size_t TZOLXMLNameTable::SlotOf(Cardinal AHash, const Char* AChars, Integer ALength) const
{
    // Linear probing: the result is either the slot that holds the name or the free slot where it
    // belongs. The loop ends because Insert keeps at least half of the slots free. The stored hash
    // is compared first, so the characters are rarely looked at for a different name.
    const size_t Mask = FSlots.size() - 1;
    size_t Slot = AHash & Mask;
    while (FSlots[Slot].Name &&
           !(FSlots[Slot].Hash == AHash && SameChars(*FSlots[Slot].Name, AChars, ALength)))
        Slot = (Slot + 1) & Mask;
    return Slot;
}

TZOLXMLAtom TZOLXMLNameTable::Add(UnicodeStringView AName)
{
    return Add(AName.data(), 0, Integer(AName.size()));
}

TZOLXMLAtom TZOLXMLNameTable::Add(const Char* ABuffer, Integer AStart, Integer ALength)
{
    // For an empty name nothing is read through this pointer: the length is tested before Chars[0]
    // is used below.
    const Char* Chars = ABuffer + AStart;
    // A document repeats a few names: the last one of each first character and length is tried first.
    TZOLXMLAtom& Recent = FRecent[ALength == 0 ? 0 : (size_t(Chars[0]) * 31 + size_t(ALength)) % FRecent.size()];
    if (Recent && SameChars(*Recent, Chars, ALength)) return Recent;
    const Cardinal Hash = HashOf(Chars, ALength);
    const size_t Slot = SlotOf(Hash, Chars, ALength);
    // A hit in the slots also replaces the recent entry, so two names that share an entry take
    // turns in it and cost a hash each time they alternate.
    if (FSlots[Slot].Name) return Recent = FSlots[Slot].Name;
    return Recent = Insert(Slot, Hash, UnicodeStringView(Chars, size_t(ALength)));
}

TZOLXMLAtom TZOLXMLNameTable::Find(UnicodeStringView AName) const
{
    // Unlike Add, this never stores the name: unknown text gives null, and Get turns that null
    // into the atom of the empty name.
    const Integer Length = Integer(AName.size());
    return FSlots[SlotOf(HashOf(AName.data(), Length), AName.data(), Length)].Name;
}

TZOLXMLAtom TZOLXMLNameTable::Get(UnicodeStringView AName) const
{
    TZOLXMLAtom Atom = Find(AName);
    return Atom ? Atom : FEmpty;
}

TZOLXMLAtom TZOLXMLNameTable::Insert(size_t ASlot, Cardinal AHash, UnicodeStringView AName)
{
    // The atom is the address of the new element, so FNames has to be a container that does not
    // move its elements as it grows.
    const UnicodeString* Name = &FNames.emplace_back(AName);
    FSlots[ASlot] = {AHash, Name};
    // The slot is filled before this test, so Grow carries the new name over too. With 256 slots
    // the 129th name triggers the doubling to 512.
    if (FNames.size() * 2 > FSlots.size()) Grow();
    return Name;
}

// Doubles the slots and puts every name into its slot of the new size; the names stay where they are.
void TZOLXMLNameTable::Grow()
{
    std::vector<TSlot> Slots(FSlots.size() * 2);
    const size_t Mask = Slots.size() - 1;
    for (const TSlot& Old : FSlots) {
        if (!Old.Name) continue;
        size_t Slot = Old.Hash & Mask;
        // The names are known to differ, so only a free slot is looked for; nothing is compared
        // and no hash is computed again.
        while (Slots[Slot].Name)
            Slot = (Slot + 1) & Mask;
        Slots[Slot] = Old;
    }
    FSlots.swap(Slots);
}

// ---- TZOLXMLNamespaceManager ----

TZOLXMLNamespaceManager::TZOLXMLNamespaceManager(TZOLXMLNameTable* ANameTable)
    : FNameTable(ANameTable), FDecls(8), FXmlAtom(ANameTable->Add(u"xml")),
      FXmlNsAtom(ANameTable->Add(u"xmlns"))
{
    TZOLXMLAtom Empty = ANameTable->Add(UnicodeStringView());
    // Entry 0 also supplies the empty URI that LookupNamespace returns for an undeclared prefix,
    // so its result is never null. PopScope stops at index 2 and leaves these three entries in
    // place.
    FDecls[0] = {Empty, Empty, -1, -1};
    FDecls[1] = {FXmlNsAtom, ANameTable->Add(ZOLXMLReservedNsXmlNs), -1, -1};
    FDecls[2] = {FXmlAtom, ANameTable->Add(ZOLXMLReservedNsXml), 0, -1};
}

TZOLXMLNamespaceManager::~TZOLXMLNamespaceManager() = default;

void TZOLXMLNamespaceManager::AddNamespace(UnicodeStringView APrefix, UnicodeStringView ANamespaceURI)
{
    AddNamespace(FNameTable->Add(APrefix), FNameTable->Add(ANamespaceURI));
}

void TZOLXMLNamespaceManager::AddNamespace(TZOLXMLAtom APrefix, TZOLXMLAtom ANamespaceURI)
{
    if (APrefix == FXmlAtom && *ANamespaceURI != ZOLXMLReservedNsXml)
        throw EZOLXMLArgumentException(Format(SXmlPrefixReserved, {ZOLXMLReservedNsXml}));
    if (APrefix == FXmlNsAtom) throw EZOLXMLArgumentException(UnicodeString(SXmlnsPrefixReserved));

    // Declaring a prefix again in the same scope replaces its URI in place. Otherwise the index
    // found is kept in the new entry as PreviousIndex, the way back to the outer declaration.
    Integer Previous = LookupDecl(APrefix);
    if (Previous >= 0 && FDecls[size_t(Previous)].ScopeId == FScopeId) {
        FDecls[size_t(Previous)].NamespaceURI = ANamespaceURI;
        return;
    }
    if (FLastDecl == Integer(FDecls.size()) - 1) FDecls.resize(FDecls.size() * 2);
    FDecls[size_t(++FLastDecl)] = {APrefix, ANamespaceURI, FScopeId, Previous};

    if (FUseHashTable) {
        FHashTable->AddOrSetValue(APrefix, FLastDecl);
    } else if (FLastDecl >= 16) {
        // From index 16 on a dictionary replaces the linear search. It is filled from the oldest
        // entry to the newest, so each prefix ends up with its innermost declaration.
        FHashTable.reset(TZOLDictionary<TZOLXMLAtom, Integer>::Create(FLastDecl));
        for (Integer I = 0; I <= FLastDecl; ++I)
            FHashTable->AddOrSetValue(FDecls[size_t(I)].Prefix, I);
        FUseHashTable = true;
    }
}

TZOLXMLAtom TZOLXMLNamespaceManager::LookupNamespace(UnicodeStringView APrefix) const
{
    // Every declared prefix is an atom of the table: text the table does not hold is declared nowhere.
    TZOLXMLAtom Prefix = FNameTable->Find(APrefix);
    return Prefix ? LookupNamespace(Prefix) : FDecls[0].NamespaceURI;
}

TZOLXMLAtom TZOLXMLNamespaceManager::LookupNamespace(TZOLXMLAtom APrefix) const
{
    Integer Decl = LookupDecl(APrefix);
    return Decl >= 0 ? FDecls[size_t(Decl)].NamespaceURI : FDecls[0].NamespaceURI;
}

Integer TZOLXMLNamespaceManager::LookupDecl(TZOLXMLAtom APrefix) const
{
    if (FUseHashTable) {
        Integer Index = -1;
        if (!FHashTable->TryGetValue(APrefix, Index)) return -1;
        while (Index >= 0 && FDecls[size_t(Index)].NamespaceURI->empty())
            Index = FDecls[size_t(Index)].PreviousIndex;
        return Index;
    }
    // The newest entries come last, so searching backwards meets the innermost scope first.
    for (Integer I = FLastDecl; I >= 0; --I)
        if (FDecls[size_t(I)].Prefix == APrefix && !FDecls[size_t(I)].NamespaceURI->empty()) return I;
    return -1;
}

bool TZOLXMLNamespaceManager::PopScope()
{
    if (FScopeId == 1) return false;
    while (FLastDecl > 2 && FDecls[size_t(FLastDecl)].ScopeId == FScopeId) {
        const TDecl& Decl = FDecls[size_t(FLastDecl)];
        // The dictionary must point to the outer declaration again, or lose the prefix if there
        // was none, before the entry is given up: the next AddNamespace overwrites it.
        if (FUseHashTable) {
            if (Decl.PreviousIndex >= 0)
                FHashTable->AddOrSetValue(Decl.Prefix, Decl.PreviousIndex);
            else
                FHashTable->Remove(Decl.Prefix);
        }
        --FLastDecl;
    }
    --FScopeId;
    return true;
}
