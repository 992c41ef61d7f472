#pragma once

// TZOLDictionary<K,V>: the keyed table of the system. Open addressing with linear probing over a
// power-of-two slot count (0, or at least 4) that doubles when an insertion finds the table three
// quarters full; removal shifts the rest of the probe cluster back, so there are no tombstones and
// lookups never slow down after removals. Each slot keeps its key's stored hash code, so growing never
// hashes a key again.
//
// Notifications: KeyNotify and ValueNotify hear every key and value that enters (cnAdded), is taken out
// alive (cnExtracted) or is removed (cnRemoved), after the table is consistent again; they call
// OnKeyNotify and OnValueNotify, and free an owned key or value on cnRemoved. Handlers must not change the
// dictionary that notifies them.
//
// Ownership: the dictionary object is not reference counted (TZOLUnknownObject); its enumerators are, and
// do not keep it alive. Enumeration (enumerators, Keys, Values, Enum, range-for) visits slot order, which
// is not insertion order.
//
// Errors: EArgumentOutOfRangeException "Argument out of range" for a negative capacity or one below
// Count; EListError "Duplicates not allowed" and "Item not found"; EInvalidCast "Invalid class typecast"
// for owning keys or values that are not objects; EOutOfMemory beyond 2^30 slots.

#include "ZOL.Generics.Collections.h"

RTL_ENUM(TDictionaryOwnership, doOwnsKeys, doOwnsValues);
using TDictionaryOwnerships = TSet<TDictionaryOwnership>;

namespace ZOLDetail {
[[noreturn]] void RaiseDuplicateItem();
[[noreturn]] void RaiseItemNotFound();
[[noreturn]] void RaiseInvalidCast();
} // namespace ZOLDetail

template <class K, class V> class TZOLDictionary : public TZOLEnumerable<TPair<K, V>>
{
    using TEnumerableBase = TZOLEnumerable<TPair<K, V>>;
    RTL_CLASS_INLINE(TZOLDictionary, TEnumerableBase)
public:
    using TKeyValuePair = TPair<K, V>;
    // HashCode -1 marks an empty slot, which holds the zero key and value.
    struct TItem
    {
        Integer HashCode = -1;
        K Key{};
        V Value{};
    };
    using TItemArray = std::unique_ptr<TItem[]>;
    class TCustomEnumerator;
    class TPairEnumerator;
    // Walks one part of the slots, &TItem::Key or &TItem::Value; it is its own enumerable.
    template <class T, T TItem::*AField> class TFieldEnumerator;
    using TKeyEnumerator = TFieldEnumerator<K, &TItem::Key>;
    using TValueEnumerator = TFieldEnumerator<V, &TItem::Value>;
    class TIterator;

    // A nil comparer means the default one.
    explicit TZOLDictionary(Integer ACapacity = 0, TInterfacePtr<IEqualityComparer<K>> AComparer = nullptr)
        : FComparer(AComparer ? std::move(AComparer) : TZOLDefaultEqualityComparer<K>::Default()),
          FDefaultComparer(FComparer == TZOLDefaultEqualityComparer<K>::Default())
    {
        if (ACapacity < 0) ZOLDetail::RaiseArgumentOutOfRange();
        SetCapacity(ACapacity);
    }
    explicit TZOLDictionary(TDictionaryOwnerships AOwnerships, Integer ACapacity = 0,
                            TInterfacePtr<IEqualityComparer<K>> AComparer = nullptr)
        : TZOLDictionary(ACapacity, std::move(AComparer))
    {
        if ((AOwnerships.Contains(TDictionaryOwnership::doOwnsKeys) && !ZOLDetail::CObjectPointer<K>) ||
            (AOwnerships.Contains(TDictionaryOwnership::doOwnsValues) && !ZOLDetail::CObjectPointer<V>))
            ZOLDetail::RaiseInvalidCast();
        FOwnerships = AOwnerships;
    }
    ~TZOLDictionary() override { Clear(false); }
    // Clears while the overrides of KeyNotify and ValueNotify are still reached.
    void BeforeDestruction() override
    {
        Clear(false);
        inherited::BeforeDestruction();
    }

    // Adding: each first grows the table when Count has reached GrowThreshold, also when the key is
    // present already.
    void Add(K Key, V Value)
    {
        if (!TryAdd(std::move(Key), std::move(Value))) ZOLDetail::RaiseDuplicateItem();
    }
    // A present key gets the new value (the old one leaves with cnRemoved unless it is the same object);
    // the key itself is not notified.
    void AddOrSetValue(K Key, V Value);
    bool TryAdd(K Key, V Value)
    {
        Integer Hash;
        const Integer Slot = PrepareInsert(Key, Hash);
        if (Slot >= 0) return false;
        Store(~Slot, Hash, std::move(Key), std::move(Value));
        return true;
    }

    // Looking up
    bool TryGetValue(const K& Key, V& AValue) const
    {
        const Integer Slot = Find(Key, HashOf(Key));
        if (Slot < 0) {
            AValue = V{};
            return false;
        }
        AValue = FItems[Slot].Value;
        return true;
    }
    // Valid until the dictionary next changes.
    [[nodiscard]] const V& Items(const K& Key) const
    {
        const Integer Slot = Find(Key, HashOf(Key));
        if (Slot < 0) ZOLDetail::RaiseItemNotFound();
        return FItems[Slot].Value;
    }
    [[nodiscard]] bool ContainsKey(const K& Key) const { return Find(Key, HashOf(Key)) >= 0; }

    // Removing
    // An absent key is ignored.
    void Remove(const K& Key)
    {
        const Integer Slot = Find(Key, HashOf(Key));
        if (Slot >= 0) RemoveAt(Slot, TCollectionNotification::cnRemoved);
    }
    // Removes every pair whose value equals AValue, in slot order.
    void RemoveValue(V AValue);
    // Takes the pair out with cnExtracted; false and the zero value when absent.
    bool TryExtract(const K& Key, V& AValue)
    {
        const Integer Slot = Find(Key, HashOf(Key));
        if (Slot < 0) {
            AValue = V{};
            return false;
        }
        AValue = RemoveAt(Slot, TCollectionNotification::cnExtracted);
        return true;
    }
    // Removes every pair with cnRemoved; releases the slots unless AKeepCapacity.
    virtual void Clear(bool AKeepCapacity = false);

    // Size
    [[nodiscard]] Integer Count() const noexcept { return FCount; }
    // The slot count.
    [[nodiscard]] Integer Capacity() const noexcept { return FSlotCount; }
    [[nodiscard]] Integer GrowThreshold() const noexcept { return FGrowThreshold; }
    // Slots for at least ACapacity pairs (0: none); never fewer than Count needs to keep a free slot.
    virtual void SetCapacity(Integer ACapacity);

    // Enumeration
    virtual void Enum(const TProc<const K&, const V&>& AProc) const;
    // Each call makes a fresh single-pass walk.
    [[nodiscard]] virtual TInterfacePtr<IZOLEnumerable<K>> Keys();
    [[nodiscard]] virtual TInterfacePtr<IZOLEnumerable<V>> Values();
    [[nodiscard]] TInterfacePtr<IZOLEnumerator<TKeyValuePair>> GetEnumerator() override;
    // Walks the occupied slots; each item has Key and Value.
    [[nodiscard]] TIterator begin() const noexcept { return TIterator(this, -1); }
    [[nodiscard]] std::default_sentinel_t end() const noexcept { return {}; }

    [[nodiscard]] const TInterfacePtr<IEqualityComparer<K>>& Comparer() const noexcept { return FComparer; }
    [[nodiscard]] TDictionaryOwnerships Ownerships() const noexcept { return FOwnerships; }
    [[nodiscard]] const TCollectionNotifyEvent<K>& OnKeyNotify() const noexcept { return FOnKeyNotify; }
    void SetOnKeyNotify(TCollectionNotifyEvent<K> Value) { FOnKeyNotify = Value; }
    [[nodiscard]] const TCollectionNotifyEvent<V>& OnValueNotify() const noexcept { return FOnValueNotify; }
    void SetOnValueNotify(TCollectionNotifyEvent<V> Value) { FOnValueNotify = Value; }

protected:
    virtual void KeyNotify(const K& Key, TCollectionNotification Action)
    {
        if (FOnKeyNotify) FOnKeyNotify(this, Key, Action);
        if constexpr (ZOLDetail::CObjectPointer<K>)
            if (Action == TCollectionNotification::cnRemoved &&
                FOwnerships.Contains(TDictionaryOwnership::doOwnsKeys))
                delete Key;
    }
    virtual void ValueNotify(const V& Value, TCollectionNotification Action)
    {
        if (FOnValueNotify) FOnValueNotify(this, Value, Action);
        if constexpr (ZOLDetail::CObjectPointer<V>)
            if (Action == TCollectionNotification::cnRemoved &&
                FOwnerships.Contains(TDictionaryOwnership::doOwnsValues))
                delete Value;
    }

private:
    static constexpr Integer EmptySlot = -1;

    // The stored code: never -1, always 0 .. 2^31-1.
    [[nodiscard]] Integer HashOf(const K& Key) const
    {
        const Integer Raw = FDefaultComparer ? ZOLDetail::DefaultHash(Key) : FComparer->GetHashCode(Key);
        return Integer(((Cardinal(Raw) & 0x7FFFFFFFu) + 1u) & 0x7FFFFFFFu);
    }
    // The slot of Key, or the complement of the empty slot where it would go (-1 without slots).
    [[nodiscard]] Integer Find(const K& Key, Integer AHash) const
    {
        if (FSlotCount == 0) return -1;
        const Integer Mask = FSlotCount - 1;
        for (Integer Slot = AHash & Mask;; Slot = (Slot + 1) & Mask) {
            const TItem& Item = FItems[Slot];
            if (Item.HashCode == EmptySlot) return ~Slot;
            if (Item.HashCode == AHash &&
                (FDefaultComparer ? Item.Key == Key : FComparer->Equals(Item.Key, Key)))
                return Slot;
        }
    }
    Integer PrepareInsert(const K& Key, Integer& AHash)
    {
        if (FCount >= FGrowThreshold) Grow();
        AHash = HashOf(Key);
        return Find(Key, AHash);
    }
    void Store(Integer ASlot, Integer AHash, K Key, V Value)
    {
        TItem& Item = FItems[ASlot];
        Item.HashCode = AHash;
        Item.Key = std::move(Key);
        Item.Value = std::move(Value);
        ++FCount;
        KeyNotify(Item.Key, TCollectionNotification::cnAdded);
        ValueNotify(Item.Value, TCollectionNotification::cnAdded);
    }
    // Returns the value after the notifications.
    V RemoveAt(Integer ASlot, TCollectionNotification AAction);
    void Grow();
    void Rehash(Integer ASlotCount);

    TInterfacePtr<IEqualityComparer<K>> FComparer;
    bool FDefaultComparer;
    Integer FCount = 0;
    Integer FGrowThreshold = 0;
    Integer FSlotCount = 0;
    TItemArray FItems;
    TDictionaryOwnerships FOwnerships;
    TCollectionNotifyEvent<K> FOnKeyNotify;
    TCollectionNotifyEvent<V> FOnValueNotify;
};

// ---- Iteration ----

template <class K, class V> class TZOLDictionary<K, V>::TIterator
{
public:
    TIterator(const TZOLDictionary* ADictionary, Integer ASlot) noexcept
        : FDictionary(ADictionary), FSlot(ASlot)
    {
        ++*this;
    }
    const TItem& operator*() const noexcept { return FDictionary->FItems[FSlot]; }
    const TItem* operator->() const noexcept { return &FDictionary->FItems[FSlot]; }
    TIterator& operator++() noexcept
    {
        do
            ++FSlot;
        while (FSlot < FDictionary->FSlotCount && FDictionary->FItems[FSlot].HashCode == EmptySlot);
        return *this;
    }
    bool operator==(std::default_sentinel_t) const noexcept { return FSlot >= FDictionary->FSlotCount; }

private:
    const TZOLDictionary* FDictionary;
    Integer FSlot;
};

template <class K, class V> class TZOLDictionary<K, V>::TCustomEnumerator : public TInterfacedObject
{
    RTL_CLASS_INLINE(TCustomEnumerator, TInterfacedObject)
public:
    explicit TCustomEnumerator(TZOLDictionary* ADictionary) : FDictionary(ADictionary) {}

protected:
    // Moves to the next occupied slot; false past the last.
    bool Advance()
    {
        while (FIndex < FDictionary->FSlotCount)
            if (++FIndex < FDictionary->FSlotCount && FDictionary->FItems[FIndex].HashCode != EmptySlot)
                return true;
        return false;
    }
    [[nodiscard]] const TItem& Current() const { return FDictionary->FItems[FIndex]; }

private:
    TZOLDictionary* FDictionary;
    Integer FIndex = -1;
};

template <class K, class V>
class TZOLDictionary<K, V>::TPairEnumerator final
    : public TImplements<TCustomEnumerator, IZOLEnumerator<TPair<K, V>>>
{
    RTL_CLASS_INLINE(TPairEnumerator, TCustomEnumerator)
public:
    explicit TPairEnumerator(TZOLDictionary* ADictionary) : TPairEnumerator::TImplements(ADictionary) {}
    TKeyValuePair GetCurrent() override { return {this->Current().Key, this->Current().Value}; }
    bool MoveNext() override { return this->Advance(); }
};

template <class K, class V>
template <class T, T TZOLDictionary<K, V>::TItem::*AField>
class TZOLDictionary<K, V>::TFieldEnumerator final
    : public TImplements<TCustomEnumerator, IZOLEnumerator<T>, IZOLEnumerable<T>>
{
    RTL_CLASS_INLINE(TFieldEnumerator, TCustomEnumerator)
public:
    explicit TFieldEnumerator(TZOLDictionary* ADictionary) : TFieldEnumerator::TImplements(ADictionary) {}
    T GetCurrent() override { return this->Current().*AField; }
    bool MoveNext() override { return this->Advance(); }
    TInterfacePtr<IZOLEnumerator<T>> GetEnumerator() override
    {
        return TInterfacePtr<IZOLEnumerator<T>>(this);
    }
};

// ---- Named instances ----

class TZOLObjectDictionary : public TZOLDictionary<TObject*, TObject*>
{
    RTL_CLASS(TZOLObjectDictionary, TZOLDictionary)
public:
    using TZOLDictionary::TZOLDictionary;
};

class TZOLStringsDictionary : public TZOLDictionary<UnicodeString, UnicodeString>
{
    RTL_CLASS(TZOLStringsDictionary, TZOLDictionary)
public:
    using TZOLDictionary::TZOLDictionary;
};

class TZOLStringIndexes : public TZOLDictionary<UnicodeString, Integer>
{
    RTL_CLASS(TZOLStringIndexes, TZOLDictionary)
public:
    using TZOLDictionary::TZOLDictionary;
};

// ---- TZOLDictionary members ----

template <class K, class V> void TZOLDictionary<K, V>::AddOrSetValue(K Key, V Value)
{
    Integer Hash;
    const Integer Slot = PrepareInsert(Key, Hash);
    if (Slot < 0) {
        Store(~Slot, Hash, std::move(Key), std::move(Value));
        return;
    }
    TItem& Item = FItems[Slot];
    if (ZOLDetail::IsSameObject(Item.Value, Value)) return;
    V Old = std::exchange(Item.Value, std::move(Value));
    ValueNotify(Old, TCollectionNotification::cnRemoved);
    ValueNotify(Item.Value, TCollectionNotification::cnAdded);
}

template <class K, class V> void TZOLDictionary<K, V>::RemoveValue(V AValue)
{
    std::vector<K> Matching;
    for (const TItem& Item : *this)
        if (Item.Value == AValue) Matching.push_back(Item.Key);
    for (const K& Key : Matching)
        Remove(Key);
}

template <class K, class V> void TZOLDictionary<K, V>::Clear(bool AKeepCapacity)
{
    FCount = 0;
    for (Integer Slot = 0; Slot < FSlotCount; ++Slot) {
        TItem& Item = FItems[Slot];
        if (Item.HashCode == EmptySlot) continue;
        Item.HashCode = EmptySlot;
        KeyNotify(Item.Key, TCollectionNotification::cnRemoved);
        Item.Key = K{};
        ValueNotify(Item.Value, TCollectionNotification::cnRemoved);
        Item.Value = V{};
    }
    if (AKeepCapacity) return;
    FGrowThreshold = 0;
    FItems.reset();
    FSlotCount = 0;
    SetCapacity(0);
}

template <class K, class V> void TZOLDictionary<K, V>::SetCapacity(Integer ACapacity)
{
    if (ACapacity < FCount) ZOLDetail::RaiseArgumentOutOfRange();
    if (ACapacity == 0) {
        Rehash(0);
        return;
    }
    Int64 SlotCount = 4;
    // The second rule keeps an empty slot, where every probe for an absent key ends.
    while (SlotCount < ACapacity || (SlotCount >> 1) + (SlotCount >> 2) < FCount)
        SlotCount <<= 1;
    if (SlotCount > (1 << 30)) ZOLDetail::RaiseOutOfMemory();
    Rehash(Integer(SlotCount));
}

template <class K, class V> void TZOLDictionary<K, V>::Enum(const TProc<const K&, const V&>& AProc) const
{
    for (const TItem& Item : *this)
        AProc(Item.Key, Item.Value);
}

template <class K, class V> TInterfacePtr<IZOLEnumerable<K>> TZOLDictionary<K, V>::Keys()
{
    return TInterfacePtr<IZOLEnumerable<K>>(TKeyEnumerator::Create(this));
}

template <class K, class V> TInterfacePtr<IZOLEnumerable<V>> TZOLDictionary<K, V>::Values()
{
    return TInterfacePtr<IZOLEnumerable<V>>(TValueEnumerator::Create(this));
}

template <class K, class V> TInterfacePtr<IZOLEnumerator<TPair<K, V>>> TZOLDictionary<K, V>::GetEnumerator()
{
    return TInterfacePtr<IZOLEnumerator<TKeyValuePair>>(TPairEnumerator::Create(this));
}

template <class K, class V> V TZOLDictionary<K, V>::RemoveAt(Integer ASlot, TCollectionNotification AAction)
{
    // The stored key is the one notified (and freed when owned), not an equal key the caller searched with.
    K Key = std::move(FItems[ASlot].Key);
    V Value = std::move(FItems[ASlot].Value);
    const Integer Mask = FSlotCount - 1;
    Integer Gap = ASlot;
    for (Integer Slot = (ASlot + 1) & Mask; FItems[Slot].HashCode != EmptySlot; Slot = (Slot + 1) & Mask) {
        const Integer Home = FItems[Slot].HashCode & Mask;
        const bool Stays = Gap < Slot ? Gap < Home && Home <= Slot : Home > Gap || Home <= Slot;
        if (Stays) continue;
        FItems[Gap] = std::move(FItems[Slot]);
        Gap = Slot;
    }
    FItems[Gap] = TItem();
    --FCount;
    KeyNotify(Key, AAction);
    ValueNotify(Value, AAction);
    return Value;
}

template <class K, class V> void TZOLDictionary<K, V>::Grow()
{
    const Int64 SlotCount = Int64(FSlotCount) * 2;
    if (SlotCount > (1 << 30)) ZOLDetail::RaiseOutOfMemory();
    Rehash(SlotCount < 5 ? 4 : Integer(SlotCount));
}

template <class K, class V> void TZOLDictionary<K, V>::Rehash(Integer ASlotCount)
{
    if (ASlotCount == FSlotCount) return;
    TItemArray Items = ASlotCount > 0 ? std::make_unique<TItem[]>(size_t(ASlotCount)) : nullptr;
    const Integer Mask = ASlotCount - 1;
    for (Integer Old = 0; Old < FSlotCount; ++Old) {
        if (FItems[Old].HashCode == EmptySlot) continue;
        Integer Slot = FItems[Old].HashCode & Mask;
        while (Items[Slot].HashCode != EmptySlot)
            Slot = (Slot + 1) & Mask;
        Items[Slot] = std::move(FItems[Old]);
    }
    FItems = std::move(Items);
    FSlotCount = ASlotCount;
    FGrowThreshold = (ASlotCount >> 1) + (ASlotCount >> 2);
}

extern template class TZOLDictionary<TObject*, TObject*>;
extern template class TZOLDictionary<UnicodeString, UnicodeString>;
extern template class TZOLDictionary<UnicodeString, Integer>;
