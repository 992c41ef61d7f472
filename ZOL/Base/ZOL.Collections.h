#pragma once

// The non-generic containers: the pointer list with a change event (TZOLList), the object list that may
// own its objects, the component list that finds components by name, the string and object-identity
// comparers of the keyed containers, the table that keeps one copy of equal strings, and the named
// instances of the generic list. None of them locks.

#include "RTL.Classes.h"
#include "RTL.Variants.h"
#include "ZOL.Generics.Collections.h"

// ---- Lists ----

// OnChanged fires once for every item the platform list adds, extracts or deletes (nil items excepted),
// and once for every MoveItem.
class TZOLList : public TList
{
    RTL_CLASS(TZOLList, TList)
public:
    TZOLList() = default;

    // Moves the item at ACurIndex to ANewIndex, shifting those between; false (and no event) when an
    // index is outside 0 .. Count-1.
    bool MoveItem(Integer ACurIndex, Integer ANewIndex);
    // Appends the items of ASource one by one.
    void AddRange(const TList& ASource);
    // Room for ACount more items.
    void EnsureCapacity(Integer ACount);
    [[nodiscard]] bool IsValid(Integer AIndex) const { return AIndex >= 0 && AIndex < Count(); }
    // A random order, without events.
    void Randomize();

    [[nodiscard]] const TNotifyEvent& OnChanged() const noexcept { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = Value; }

protected:
    void Notify(void* Ptr, TListNotification Action) override;

private:
    TNotifyEvent FOnChanged;
};

// While it owns its objects, the list frees each deleted object before OnChanged fires, also when it is
// cleared or freed itself.
class TZOLObjectList : public TZOLList
{
    RTL_CLASS(TZOLObjectList, TZOLList)
public:
    explicit TZOLObjectList(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
    ~TZOLObjectList() override { Clear(); }

    Integer Add(TObject* AObject) { return TList::Add(AObject); }
    void Insert(Integer AIndex, TObject* AObject) { TList::Insert(AIndex, AObject); }
    // The object's former index, or -1.
    Integer Remove(TObject* AObject) { return TList::Remove(AObject); }
    // Takes the object out alive; nil when it is not in the list.
    TObject* Extract(TObject* AObject) { return ExtractByIndex(IndexOf(AObject)); }
    // Nil for an index outside 0 .. Count-1.
    TObject* ExtractByIndex(Integer AIndex);

    [[nodiscard]] TObject* Items(Integer AIndex) const { return static_cast<TObject*>(Get(AIndex)); }
    [[nodiscard]] TObject* First() const { return static_cast<TObject*>(TList::First()); }
    [[nodiscard]] TObject* Last() const { return static_cast<TObject*>(TList::Last()); }
    [[nodiscard]] bool OwnsObjects() const noexcept { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
    void Notify(void* Ptr, TListNotification Action) override;

private:
    bool FOwnsObjects;
};

class TZOLComponentList : public TComponentList
{
    RTL_CLASS(TZOLComponentList, TComponentList)
public:
    explicit TZOLComponentList(bool AOwnsObjects = true) : TComponentList(AOwnsObjects) {}

    // The first item, in index order, named AName ignoring case; with ARecursive an item that does not
    // match is searched first, among the components it owns and depth first below them. Nil for an empty
    // name or no match.
    [[nodiscard]] TComponent* FindComponent(UnicodeStringView AName, bool ARecursive) const;
};

// ---- Comparers ----

class TZOLObjectOrdinalComparer final : public TImplements<TInterfacedObject, IEqualityComparer<TObject*>>
{
    RTL_CLASS(TZOLObjectOrdinalComparer, TInterfacedObject)
public:
    TZOLObjectOrdinalComparer() = default;

    using TObject::Equals;
    bool Equals(TObject* const& A, TObject* const& B) override { return A == B; }
    Integer GetHashCode(TObject* const& A) override;
};

// Orders in the user's locale; hashes with Bob Jenkins' hash of the UTF-16 code units (of zoUpperCase of
// the text when ignoring case).
class TZOLStringComparer final
    : public TImplements<TInterfacedObject, IComparer<UnicodeString>, IEqualityComparer<UnicodeString>>
{
    RTL_CLASS(TZOLStringComparer, TInterfacedObject)
public:
    explicit TZOLStringComparer(bool AIgnoreCase) : FIgnoreCase(AIgnoreCase) {}

    using TObject::Equals;
    Integer Compare(const UnicodeString& A, const UnicodeString& B) override;
    bool Equals(const UnicodeString& A, const UnicodeString& B) override;
    Integer GetHashCode(const UnicodeString& S) override;
    [[nodiscard]] bool IgnoreCase() const noexcept { return FIgnoreCase; }

private:
    bool FIgnoreCase;
};

// ---- Shared strings ----

// Keeps one copy of equal strings: Share answers with the stored string, which lives until Clear or the
// table's end. Entries are never removed one by one; the bucket count is fixed and chains grow freely.
class TZOLStringSharedTable : public TObject
{
    RTL_CLASS(TZOLStringSharedTable, TObject)
public:
    class TItem;
    using TItemArray = std::vector<TItem*>;

    static constexpr Cardinal BucketCount = 65535;

    TZOLStringSharedTable();
    ~TZOLStringSharedTable() override;
    TZOLStringSharedTable(const TZOLStringSharedTable&) = delete;
    TZOLStringSharedTable& operator=(const TZOLStringSharedTable&) = delete;

    // The stored string equal to the ALength characters at AChars, stored now when new.
    [[nodiscard]] const UnicodeString& Share(const Char* AChars, Integer ALength);
    // The same for ASource's characters; a new entry takes ASource itself.
    [[nodiscard]] const UnicodeString& Share(UnicodeString&& ASource);
    void Clear();

private:
    const UnicodeString& Share(const Char* AChars, Integer ALength, UnicodeString* ASource);

    TItemArray FTable;
};

class TZOLStringSharedTable::TItem final : public TObject
{
    RTL_CLASS_INLINE(TItem, TObject)
public:
    TItem(UnicodeString AValue, Integer AHash) : Value(std::move(AValue)), Hash(AHash) {}

    TItem* Next = nullptr;
    UnicodeString Value;
    Integer Hash;
};

// ---- Named lists ----

// Plain instances of the generic list, named so that other units can refer to them.
using TZOLInterfaceList = TZOLListOf<TInterfacePtr<IInterface>>;
using TZOLListOfInteger = TZOLListOf<Integer>;
using TZOLListOfString = TZOLListOf<UnicodeString>;
using TZOLVariantList = TZOLListOf<Variant>;

class TZOLFloatList : public TZOLListOf<float>
{
    RTL_CLASS(TZOLFloatList, TZOLListOf)
public:
    using TZOLListOf::IndexOf;
    using TZOLListOf::TZOLListOf;

    // The first index whose item lies closer to AValue than ATolerance (the difference taken in double
    // precision, then rounded to single), or -1.
    [[nodiscard]] Integer IndexOf(float AValue, float ATolerance) const;
};
