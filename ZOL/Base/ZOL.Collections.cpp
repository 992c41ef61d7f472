/*
 * Adds change events, ownership, lookup by name and hashing to the platform's containers. A list
 * change travels through the Notify overrides: the object list frees a deleted object first, then
 * the base list fires OnChanged. The string comparer and the shared string table use the same hash
 * over UTF-16 code units, and the table keeps each string in an item of its own, so the references
 * it hands out stay valid until Clear.
 */
#include "ZOL.Collections.h"

#include "ZOL.Classes.h"
#include "ZOL.Hashes.h"
#include "ZOL.Utils.Strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

RTL_REGISTER_CLASS(TZOLList);
RTL_REGISTER_CLASS(TZOLObjectList);
RTL_REGISTER_CLASS(TZOLComponentList);
RTL_REGISTER_CLASS(TZOLObjectOrdinalComparer);
RTL_REGISTER_CLASS(TZOLStringComparer);
RTL_REGISTER_CLASS(TZOLStringSharedTable);
RTL_REGISTER_CLASS(TZOLFloatList);

namespace {

Integer BobJenkinsOf(const Char* AChars, size_t ALength)
{
    return TZOLHash::Calculate<TZOLHashBobJenkins>(AChars, Cardinal(ALength * sizeof(Char))).AsInteger();
}

} // namespace

// ---- TZOLList ----

void TZOLList::Notify(void* Ptr, TListNotification Action)
{
    inherited::Notify(Ptr, Action);
    if (FOnChanged) FOnChanged(this);
}

bool TZOLList::MoveItem(Integer ACurIndex, Integer ANewIndex)
{
    if (!IsValid(ACurIndex) || !IsValid(ANewIndex)) return false;
    Move(ACurIndex, ANewIndex);
    if (FOnChanged) FOnChanged(this);
    return true;
}

void TZOLList::AddRange(const TList& ASource)
{
    EnsureCapacity(ASource.Count());
    for (Integer I = 0; I < ASource.Count(); ++I)
        Add(ASource.Get(I));
}

void TZOLList::EnsureCapacity(Integer ACount)
{
    // Taking the larger value means the capacity never shrinks here: with 10 items and capacity
    // 16, room for 4 more leaves 16, while room for 10 more sets 20.
    SetCapacity(std::max(Capacity(), Count() + ACount));
}

void TZOLList::Randomize()
{
    // Each thread seeds its own generator once, so concurrent calls on different lists share no
    // random state. The shuffle swaps the raw slots, which bypasses Notify.
    thread_local std::mt19937 Generator{std::random_device()()};
    std::shuffle(List(), List() + Count(), Generator);
}

// ---- TZOLObjectList ----

void TZOLObjectList::Notify(void* Ptr, TListNotification Action)
{
    // Only lnDeleted frees; an extracted object arrives with lnExtracted and stays alive for the
    // caller.
    if (Action == TListNotification::lnDeleted && FOwnsObjects && Ptr) Free(static_cast<TObject*>(Ptr));
    inherited::Notify(Ptr, Action);
}

TObject* TZOLObjectList::ExtractByIndex(Integer AIndex)
{
    if (!IsValid(AIndex)) return nullptr;
    TObject* Object = Items(AIndex);
    // A nil slot is deleted without a notification, so nothing is freed.
    List()[AIndex] = nullptr;
    Delete(AIndex);
    // Sent by hand because the emptied slot gave no notification; OnChanged thus still fires for
    // the object taken out.
    Notify(Object, TListNotification::lnExtracted);
    return Object;
}

// ---- TZOLComponentList ----

TComponent* TZOLComponentList::FindComponent(UnicodeStringView AName, bool ARecursive) const
{
    if (AName.empty()) return nullptr;
    for (Integer I = 0; I < Count(); ++I) {
        TComponent* Item = Items(I);
        if (!Item) continue;
        if (zoSameText(Item->Name(), AName)) return Item;
        // The whole tree below this item is searched before the next item is looked at, so a match
        // owned by item 0 wins over item 1 itself.
        if (ARecursive)
            if (TComponent* Found = zoFindComponent(Item, AName, true)) return Found;
    }
    return nullptr;
}

// ---- Comparers ----

Integer TZOLObjectOrdinalComparer::GetHashCode(TObject* const& A)
{
    // Widening to 64 bits keeps the shift by 32 defined where pointers have 32 bits. The shift by
    // 4 drops low bits that alignment tends to leave zero: address 0x100000020 gives 0x10000002
    // xor 1, which is 0x10000003.
    const UInt64 Address = UInt64(reinterpret_cast<NativeUInt>(A));
    return Integer(Cardinal((Address >> 4) ^ (Address >> 32)));
}

Integer TZOLStringComparer::Compare(const UnicodeString& A, const UnicodeString& B)
{
    return zoCompareStrings(A, B, FIgnoreCase);
}

bool TZOLStringComparer::Equals(const UnicodeString& A, const UnicodeString& B)
{
    // Strings of different length are unequal in both modes, without a locale comparison.
    if (A.size() != B.size()) return false;
    if (FIgnoreCase)
        return zoCompareStringBuffers(A.data(), Integer(A.size()), B.data(), Integer(B.size()), true) == 0;
    return A == B;
}

Integer TZOLStringComparer::GetHashCode(const UnicodeString& S)
{
    if (S.empty()) return 0;
    if (!FIgnoreCase) return BobJenkinsOf(S.data(), S.size());
    // The hash must agree with the locale comparison that Equals applies.
    const UnicodeString Folded = zoCollationFold(S);
    return BobJenkinsOf(Folded.data(), Folded.size());
}

// ---- TZOLStringSharedTable ----

TZOLStringSharedTable::TZOLStringSharedTable() : FTable(BucketCount, nullptr) {}

TZOLStringSharedTable::~TZOLStringSharedTable()
{
    Clear();
}

const UnicodeString& TZOLStringSharedTable::Share(const Char* AChars, Integer ALength)
{
    return Share(AChars, ALength, nullptr);
}

const UnicodeString& TZOLStringSharedTable::Share(UnicodeString&& ASource)
{
    return Share(ASource.data(), Integer(ASource.size()), &ASource);
}

const UnicodeString& TZOLStringSharedTable::Share(const Char* AChars, Integer ALength, UnicodeString* ASource)
{
    const size_t Length = size_t(std::max(ALength, 0));
    const Integer Hash = BobJenkinsOf(AChars, Length);
    // Link points at the pointer to the next item, be it the bucket head or a Next field, so after
    // a failed search it is the very place to store the new item. The cast keeps the bucket index
    // in range for negative hashes: -1 becomes 4294967295, which falls into bucket 0.
    TItem** Link = &FTable[Cardinal(Hash) % BucketCount];
    for (; *Link; Link = &(*Link)->Next) {
        const TItem* Item = *Link;
        // Hash and length are compared first, so the characters are read only for likely matches.
        // On a match ASource is not moved from and keeps its text.
        if (Item->Hash == Hash && Item->Value.size() == Length &&
            (Length == 0 || std::memcmp(Item->Value.data(), AChars, Length * sizeof(Char)) == 0))
            return Item->Value;
    }
    *Link = TItem::Create(ASource ? std::move(*ASource) : UnicodeString(AChars, Length), Hash);
    return (*Link)->Value;
}

void TZOLStringSharedTable::Clear()
{
    for (TItem*& Head : FTable)
        while (TItem* Item = Head) {
            // The head moves on before the item is freed, so the bucket never points at a deleted
            // item and ends up null, ready for new entries.
            Head = Item->Next;
            delete Item;
        }
}

// ---- Named lists ----

Integer TZOLFloatList::IndexOf(float AValue, float ATolerance) const
{
    // The comparison is strict, so a tolerance of 0 finds nothing, not even an exact match. With
    // items 1 and 1.4, searching 1.5 with tolerance 0.25 gives index 1.
    for (Integer I = 0; I < Count(); ++I)
        if (ATolerance > float(std::fabs(double(Items(I)) - double(AValue)))) return I;
    return -1;
}
