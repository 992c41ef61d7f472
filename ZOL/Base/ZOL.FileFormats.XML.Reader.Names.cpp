// The name table and the namespace manager of the XML reader.

#include "ZOL.FileFormats.XML.Reader.h"

#include <bit>

RTL_REGISTER_CLASS(TZOLXMLNameTable);
RTL_REGISTER_CLASS(TZOLXMLNamespaceManager);

namespace {

constexpr const char16_t* SXmlPrefixReserved =
    u"Prefix 'xml' is reserved for use by XML and can be mapped only to namespace name '%s'.";
constexpr const char16_t* SXmlnsPrefixReserved = u"Prefix 'xmlns' is reserved for use by XML.";

// Names are short: a loop beats a call of memcmp.
bool SameChars(const UnicodeString& AName, const Char* AChars, Integer ALength)
{
    if (AName.size() != size_t(ALength)) return false;
    const Char* Name = AName.data();
    for (Integer I = 0; I < ALength; ++I)
        if (Name[I] != AChars[I]) return false;
    return true;
}

} // namespace

// ---- TZOLXMLNameTable ----

TZOLXMLNameTable::TZOLXMLNameTable() : FEmpty(Add(UnicodeStringView())) {}

TZOLXMLNameTable::~TZOLXMLNameTable()
{
    for (TItem* Item : FBuckets) {
        while (Item) {
            TItem* Next = Item->Next;
            delete Item;
            Item = Next;
        }
    }
}

Cardinal TZOLXMLNameTable::HashOf(const Char* AChars, Integer ALength)
{
    Cardinal Hash = 0;
    for (Integer I = 0; I < ALength; ++I)
        Hash = std::rotl(Hash, 2) ^ (AChars[I] & 0xFF);
    return Hash;
}

TZOLXMLAtom TZOLXMLNameTable::Add(UnicodeStringView AName)
{
    return Add(AName.data(), 0, Integer(AName.size()));
}

TZOLXMLAtom TZOLXMLNameTable::Add(const Char* ABuffer, Integer AStart, Integer ALength)
{
    const Char* Chars = ABuffer + AStart;
    const Cardinal Hash = HashOf(Chars, ALength);
    for (const TItem* Item = FBuckets[Hash & 0xFF]; Item; Item = Item->Next)
        if (Item->Hash == Hash && SameChars(Item->Name, Chars, ALength)) return &Item->Name;
    return Append(Hash, UnicodeStringView(Chars, size_t(ALength)));
}

TZOLXMLAtom TZOLXMLNameTable::Find(UnicodeStringView AName) const
{
    const Cardinal Hash = HashOf(AName.data(), Integer(AName.size()));
    for (const TItem* Item = FBuckets[Hash & 0xFF]; Item; Item = Item->Next)
        if (Item->Hash == Hash && Item->Name == AName) return &Item->Name;
    return nullptr;
}

TZOLXMLAtom TZOLXMLNameTable::Get(UnicodeStringView AName) const
{
    TZOLXMLAtom Atom = Find(AName);
    return Atom ? Atom : FEmpty;
}

TZOLXMLAtom TZOLXMLNameTable::Append(Cardinal AHash, UnicodeStringView AName)
{
    TItem** Link = &FBuckets[AHash & 0xFF];
    while (*Link)
        Link = &(*Link)->Next;
    *Link = new TItem{AHash, UnicodeString(AName), nullptr};
    return &(*Link)->Name;
}

// ---- TZOLXMLNamespaceManager ----

TZOLXMLNamespaceManager::TZOLXMLNamespaceManager(TZOLXMLNameTable* ANameTable)
    : FNameTable(ANameTable), FDecls(8), FXmlAtom(ANameTable->Add(u"xml")),
      FXmlNsAtom(ANameTable->Add(u"xmlns"))
{
    TZOLXMLAtom Empty = ANameTable->Add(UnicodeStringView());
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
    for (Integer I = FLastDecl; I >= 0; --I)
        if (FDecls[size_t(I)].Prefix == APrefix && !FDecls[size_t(I)].NamespaceURI->empty()) return I;
    return -1;
}

bool TZOLXMLNamespaceManager::PopScope()
{
    if (FScopeId == 1) return false;
    while (FLastDecl > 2 && FDecls[size_t(FLastDecl)].ScopeId == FScopeId) {
        const TDecl& Decl = FDecls[size_t(FLastDecl)];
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
