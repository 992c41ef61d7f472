#pragma once

// TZOLHashSet<T>: membership of values, on exactly the dictionary's scheme (open addressing over a
// power-of-two slot count that doubles when an insertion finds it three quarters full, also when the item
// is present already; removal by backward shifting), since it keeps its items as the keys of a dictionary
// with empty values. It sends no notifications and owns nothing. TZOLMap<K,V>: a one-to-one relation
// searchable from both sides, as two dictionaries.
//
// Sets and maps are not reference counted; their owner frees them. Set enumerators are, and walk slot
// order without keeping the set alive. Neither locks.

#include "ZOL.Collections.h"
#include "ZOL.Generics.Dictionary.h"

#include <memory>

// ---- Hash sets ----

template <class T> class TZOLCustomHashSet : public TZOLEnumerable<T>
{
    RTL_CLASS_INLINE(TZOLCustomHashSet, TZOLEnumerable<T>)
public:
    TZOLCustomHashSet() = default;

    [[nodiscard]] std::vector<T> ToArray() override
    {
        std::vector<T> Result;
        Result.reserve(size_t(Count()));
        for (auto Enumerator = this->GetEnumerator(); Enumerator->MoveNext();)
            Result.push_back(Enumerator->GetCurrent());
        return Result;
    }
    [[nodiscard]] virtual Integer Count() const = 0;
    virtual void Clear() = 0;
    [[nodiscard]] virtual bool Contains(const T& Item) const = 0;
    // True when Item was present.
    virtual bool Exclude(const T& Item) = 0;
    // True when Item was added; false, and nothing changes, when it was present.
    virtual bool Include(const T& Item) = 0;
};

template <class T> class TZOLHashSet : public TZOLCustomHashSet<T>
{
    RTL_CLASS_INLINE(TZOLHashSet, TZOLCustomHashSet<T>)
public:
    // A nil comparer means the default one. Errors: EArgumentOutOfRangeException "Argument out of range"
    // for a negative capacity.
    explicit TZOLHashSet(TInterfacePtr<IEqualityComparer<T>> AComparer = nullptr, Integer ACapacity = 0)
        : FItems(ACapacity, std::move(AComparer))
    {}

    [[nodiscard]] Integer Count() const override { return FItems.Count(); }
    // Releases the slots.
    void Clear() override { FItems.Clear(false); }
    [[nodiscard]] bool Contains(const T& Item) const override { return FItems.ContainsKey(Item); }
    bool Exclude(const T& Item) override
    {
        TEmpty Unused;
        return FItems.TryExtract(Item, Unused);
    }
    bool Include(const T& Item) override { return FItems.TryAdd(Item, {}); }

    // The slot count.
    [[nodiscard]] Integer Capacity() const noexcept { return FItems.Capacity(); }
    // Slots for at least ACapacity items: none for 0, else a power of two of at least 4. Raises
    // EArgumentOutOfRangeException "Argument out of range" below Count.
    void SetCapacity(Integer ACapacity) { FItems.SetCapacity(ACapacity); }
    [[nodiscard]] const TInterfacePtr<IEqualityComparer<T>>& Comparer() const noexcept
    {
        return FItems.Comparer();
    }
    [[nodiscard]] TInterfacePtr<IZOLEnumerator<T>> GetEnumerator() override
    {
        return FItems.Keys()->GetEnumerator();
    }

private:
    struct TEmpty
    {};

    TZOLDictionary<T, TEmpty> FItems;
};

class TZOLHashSetOfPointer : public TZOLHashSet<void*>
{
    RTL_CLASS(TZOLHashSetOfPointer, TZOLHashSet)
public:
    using TZOLHashSet::TZOLHashSet;
};

class TZOLStringSet : public TZOLHashSet<UnicodeString>
{
    RTL_CLASS(TZOLStringSet, TZOLHashSet)
public:
    explicit TZOLStringSet(bool AIgnoreCase = false, Integer ACapacity = 0)
        : TZOLHashSet(
              TInterfacePtr<IEqualityComparer<UnicodeString>>(TZOLStringComparer::Create(AIgnoreCase)),
              ACapacity)
    {}

    using TZOLHashSet::Include;
    // Include of the string made of the ALength characters at AChars.
    bool Include(const Char* AChars, Integer ALength);
};

// ---- Two-way map ----

// Keys and values are both unique; ownership applies to the key-to-value side only.
template <class K, class V> class TZOLMap : public TZOLUnknownObject
{
    RTL_CLASS_INLINE(TZOLMap, TZOLUnknownObject)
public:
    // Nil comparers mean the default ones. Errors: those of the dictionary's constructor.
    explicit TZOLMap(TInterfacePtr<IEqualityComparer<K>> AKeyComparer = nullptr,
                     TInterfacePtr<IEqualityComparer<V>> AValueComparer = nullptr,
                     TDictionaryOwnerships AOwnerships = {}, Integer ACapacity = 0)
    {
        FValueToKey.reset(TZOLDictionary<V, K>::Create(ACapacity, std::move(AValueComparer)));
        FKeyToValue.reset(TZOLDictionary<K, V>::Create(AOwnerships, ACapacity, std::move(AKeyComparer)));
    }
    ~TZOLMap() override
    {
        Clear();
        FKeyToValue.reset();
        FValueToKey.reset();
    }
    TZOLMap(const TZOLMap&) = delete;
    TZOLMap& operator=(const TZOLMap&) = delete;

    // Raises EListError "Duplicates not allowed" when the key or the value is present; the map is then
    // unchanged.
    void Add(const K& Key, const V& Value)
    {
        if (FKeyToValue->ContainsKey(Key) || FValueToKey->ContainsKey(Value)) ZOLDetail::RaiseDuplicateItem();
        FKeyToValue->Add(Key, Value);
        FValueToKey->Add(Value, Key);
    }
    // False, with the zero value, for an absent key.
    bool TryGetValue(const K& Key, V& AValue) const { return FKeyToValue->TryGetValue(Key, AValue); }
    // False, with the zero key, for an absent value.
    bool TryGetKey(const V& Value, K& AKey) const { return FValueToKey->TryGetValue(Value, AKey); }
    void Clear()
    {
        FKeyToValue->Clear(false);
        FValueToKey->Clear(false);
    }

private:
    std::unique_ptr<TZOLDictionary<K, V>> FKeyToValue;
    std::unique_ptr<TZOLDictionary<V, K>> FValueToKey;
};

class TZOLStringsMap : public TZOLMap<UnicodeString, UnicodeString>
{
    RTL_CLASS(TZOLStringsMap, TZOLMap)
public:
    using TZOLMap::TZOLMap;
};

extern template class TZOLHashSet<void*>;
extern template class TZOLHashSet<UnicodeString>;
extern template class TZOLMap<UnicodeString, UnicodeString>;
