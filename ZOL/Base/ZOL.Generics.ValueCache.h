#pragma once

// TZOLValueCacheManager<K,V>: keeps at most Capacity expensive values (brushes, fonts, filters, images,
// compiled expressions) under keys, and releases the value added Capacity additions ago when a new one
// arrives: first in, first out by order of addition; a lookup does not refresh an entry.
//
// Every value that leaves the cache (eviction, replacement by Add of a cached key, destruction of the
// cache) goes once through DoRemove: to OnRemove when it is assigned, else it is freed when the cache owns
// its values. A cache shared between threads is locked by its owner.

#include "ZOL.Generics.Dictionary.h"

template <class K, class V> class TZOLValueCacheManager : public TObject
{
    RTL_CLASS_INLINE(TZOLValueCacheManager, TObject)
public:
    using TRemoveEvent = TDelegate<void(TObject* Sender, const V& Value)>;
    struct TRingEntry
    {
        K Key{};
        bool Used = false;
    };

    // Capacity is ACapacity, but at least 4. A nil comparer means the default one. Raises EInvalidCast
    // "Invalid class typecast" for owning values that are not objects, and EArgumentOutOfRangeException
    // for a negative capacity.
    explicit TZOLValueCacheManager(Integer ACapacity, TInterfacePtr<IEqualityComparer<K>> AComparer = nullptr,
                                   bool AOwnsValues = false);
    ~TZOLValueCacheManager() override { FreeAndNil(FData); }
    // Releases the values while the overrides of DoRemove are still reached.
    void BeforeDestruction() override
    {
        FreeAndNil(FData);
        inherited::BeforeDestruction();
    }
    TZOLValueCacheManager(const TZOLValueCacheManager&) = delete;
    TZOLValueCacheManager& operator=(const TZOLValueCacheManager&) = delete;

    bool TryGetValue(const K& Key, V& AValue) const { return FData->TryGetValue(Key, AValue); }
    void Add(K Key, V Value);
    // Drops the entry of Key, if any; its place in the ring is freed with it.
    void Remove(const K& Key)
    {
        if (!FData->ContainsKey(Key)) return;
        for (TRingEntry& Entry : FRing)
            if (Entry.Used && FComparer->Equals(Entry.Key, Key)) {
                Entry = TRingEntry();
                break;
            }
        FData->Remove(Key);
    }

    [[nodiscard]] Integer Capacity() const noexcept { return FCapacity; }
    [[nodiscard]] const TInterfacePtr<IEqualityComparer<K>>& Comparer() const noexcept { return FComparer; }
    [[nodiscard]] bool OwnsValues() const noexcept { return FOwnsValues; }
    [[nodiscard]] const TRemoveEvent& OnRemove() const noexcept { return FOnRemove; }
    // While assigned, released values go to it and are not freed by the cache.
    void SetOnRemove(TRemoveEvent Value) { FOnRemove = Value; }

protected:
    virtual void DoRemove(const V& Value)
    {
        if (FOnRemove)
            FOnRemove(this, Value);
        else if constexpr (ZOLDetail::CObjectPointer<V>)
            if (FOwnsValues) delete Value;
    }

private:
    void DataValueNotify(TObject*, const V& Value, TCollectionNotification Action)
    {
        if (Action == TCollectionNotification::cnRemoved) DoRemove(Value);
    }

    Integer FCapacity;
    TInterfacePtr<IEqualityComparer<K>> FComparer;
    TZOLDictionary<K, V>* FData = nullptr;
    bool FOwnsValues;
    // Ring: the keys in order of addition; Position is the entry the next addition overwrites.
    std::vector<TRingEntry> FRing;
    Integer FPosition = 0;
    TRemoveEvent FOnRemove;
};

template <class K, class V>
TZOLValueCacheManager<K, V>::TZOLValueCacheManager(Integer ACapacity,
                                                   TInterfacePtr<IEqualityComparer<K>> AComparer,
                                                   bool AOwnsValues)
    : FCapacity(ACapacity < 5 ? 4 : ACapacity),
      FComparer(AComparer ? AComparer : TZOLDefaultEqualityComparer<K>::Default()), FOwnsValues(AOwnsValues)
{
    if (AOwnsValues && !ZOLDetail::CObjectPointer<V>) ZOLDetail::RaiseInvalidCast();
    FData = TZOLDictionary<K, V>::Create(ACapacity, std::move(AComparer));
    FData->SetOnValueNotify(TCollectionNotifyEvent<V>(this, &TZOLValueCacheManager::DataValueNotify));
    FRing.resize(size_t(FCapacity));
}

template <class K, class V> void TZOLValueCacheManager<K, V>::Add(K Key, V Value)
{
    TRingEntry& Entry = FRing[size_t(FPosition)];
    if (Entry.Used) {
        FData->Remove(Entry.Key);
        Entry = TRingEntry();
    }
    FData->AddOrSetValue(Key, std::move(Value));
    Entry.Key = std::move(Key);
    Entry.Used = true;
    FPosition = (FPosition + 1) % FCapacity;
}
