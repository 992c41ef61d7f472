#pragma once

// The enumeration interfaces of every container, the enumerable base, and the typed lists: TZOLListOf<T>
// for values, records and interfaces, TZOLObjectListOf<T> for objects it may own.
//
// Notifications: a list tells Notify about every item that enters it (cnAdded), is taken out alive
// (cnExtracted) or is removed (cnRemoved); Notify calls OnNotify. Whether to notify at all is one cached
// flag (NotifyEnabled), so an unobserved list pays one test per operation. A removal notifies after the
// list has reached its final state. Handlers must not change the list that notifies them.
//
// Ownership: the list object is not reference counted (TZOLUnknownObject); its owner frees it. Handing out
// its IZOLEnumerable interface does not keep it alive; its enumerators are counted and die with their last
// reference, and do not keep it alive either.
//
// A range-for over a list walks it as its enumerator does (Count is read at every step, so items appended
// during the walk are visited), without creating one.

#include "RTL.Classes.h"
#include "ZOL.Classes.h"
#include "ZOL.Generics.Defaults.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

// ---- Enumeration interfaces ----

// Single pass: MoveNext before the first GetCurrent.
template <class T> struct IZOLEnumerator : public IInterface
{
    RTL_INTERFACE(IZOLEnumerator, IInterface, "{D1267C14-92B2-44DC-B90E-6BB22FE3FF63}")
    virtual T GetCurrent() = 0;
    virtual bool MoveNext() = 0;
};

template <class T> struct IZOLEnumerable : public IInterface
{
    RTL_INTERFACE(IZOLEnumerable, IInterface, "{3F1FEBEA-5D3C-4708-BB73-E8338673D13B}")
    virtual TInterfacePtr<IZOLEnumerator<T>> GetEnumerator() = 0;
};

template <class T>
using TCollectionNotifyEvent =
    TDelegate<void(TObject* Sender, const T& Item, TCollectionNotification Action)>;
// Negative when Left sorts before Right, 0 when equal, positive otherwise.
template <class T> using TZOLListCompareProc = std::function<Integer(const T& Left, const T& Right)>;

namespace ZOLDetail {
[[noreturn]] void RaiseArgumentOutOfRange();
[[noreturn]] void RaiseArgumentOutOfRange(Integer AIndex, Integer ACount, Integer ATotal);
[[noreturn]] void RaiseOutOfMemory();
// The next length of an array filled by walking an enumerator.
[[nodiscard]] Integer GrowCollection(Integer AOldCapacity);
} // namespace ZOLDetail

template <class T> class TZOLEnumerable : public TImplements<TZOLUnknownObject, IZOLEnumerable<T>>
{
    RTL_CLASS_INLINE(TZOLEnumerable, TZOLUnknownObject)
public:
    TZOLEnumerable() = default;
    TZOLEnumerable(const TZOLEnumerable&) = delete;
    TZOLEnumerable& operator=(const TZOLEnumerable&) = delete;

    // The items in enumeration order.
    [[nodiscard]] virtual std::vector<T> ToArray()
    {
        std::vector<T> Result;
        Integer Count = 0;
        for (auto Enumerator = this->GetEnumerator(); Enumerator->MoveNext();) {
            if (Count == Integer(Result.size())) Result.resize(size_t(ZOLDetail::GrowCollection(Count)));
            Result[size_t(Count++)] = Enumerator->GetCurrent();
        }
        Result.resize(size_t(Count));
        Result.shrink_to_fit();
        return Result;
    }
};

// ---- Array manager ----

// Moves and clears slots of item arrays. Both moves handle overlapping ranges; a move leaves its source
// slots to be cleared by the caller. The choice between a memory move (TZOLMoveArrayManager) and moving
// item by item (TZOLManagedArrayManager) is made at compile time, not by an ArrayManager object chosen
// at construction: std::move of trivially copyable items (numbers, pointers, plain records) is a memory
// move, while strings, interfaces and records holding them move item by item.
template <class T> struct TZOLArrayManager
{
    static void Move(T* AArray, Integer AFromIndex, Integer AToIndex, Integer ACount)
    {
        if (AFromIndex < AToIndex)
            std::move_backward(AArray + AFromIndex, AArray + AFromIndex + ACount, AArray + AToIndex + ACount);
        else if (AFromIndex > AToIndex)
            std::move(AArray + AFromIndex, AArray + AFromIndex + ACount, AArray + AToIndex);
    }
    static void Move(T* AFromArray, T* AToArray, Integer AFromIndex, Integer AToIndex, Integer ACount)
    {
        std::move(AFromArray + AFromIndex, AFromArray + AFromIndex + ACount, AToArray + AToIndex);
    }
    // Releases what the slots hold and leaves the zero value of T.
    static void Finalize(T* AArray, Integer AIndex, Integer ACount)
    {
        std::fill(AArray + AIndex, AArray + AIndex + ACount, T{});
    }
};

// ---- Typed list ----

template <class T> class TZOLListEnumerator;

// Items occupy positions 0 .. Count-1 of one array whose length is the capacity; free slots keep no
// reference, and the items that growing Count adds are zero values. Errors: EArgumentOutOfRangeException
// "Argument out of range" for a bad index or count, "Argument out of range [%d-%d] in %d" for a bad range;
// EOutOfMemory beyond 32 bits. A failing operation raises before it changes the list.
template <class T> class TZOLListOf : public TZOLEnumerable<T>
{
    RTL_CLASS_INLINE(TZOLListOf, TZOLEnumerable<T>)
public:
    class TCompareProcWrapper;
    class TIterator;

    // A nil comparer means the default one (operator<).
    explicit TZOLListOf(TInterfacePtr<IComparer<T>> AComparer = nullptr)
        : FComparer(AComparer ? std::move(AComparer) : TZOLDefaultComparer<T>::Default()),
          FDefaultComparer(FComparer == TZOLDefaultComparer<T>::Default())
    {}
    ~TZOLListOf() override { Clear(); }
    // Clears while the overrides of Notify are still reached.
    void BeforeDestruction() override
    {
        Clear();
        inherited::BeforeDestruction();
    }

    // Adding
    Integer Add(T Item)
    {
        const Integer Index = FCount;
        if (Index == FCapacity) Grow(Int64(Index) + 1);
        FCount = Index + 1;
        FItems[Index] = std::move(Item);
        if (FNotifyEnabled) Notify(FItems[Index], TCollectionNotification::cnAdded);
        return Index;
    }
    void Insert(Integer AIndex, T Item)
    {
        if (AIndex < 0 || AIndex > FCount) ZOLDetail::RaiseArgumentOutOfRange();
        if (FCount == FCapacity) Grow(Int64(FCount) + 1);
        if (AIndex < FCount) TZOLArrayManager<T>::Move(FItems.get(), AIndex, AIndex + 1, FCount - AIndex);
        FItems[AIndex] = std::move(Item);
        ++FCount;
        if (FNotifyEnabled) Notify(FItems[AIndex], TCollectionNotification::cnAdded);
    }
    // Inserts the first ACount of AValues at AIndex, notifying each in order. AValues may be this list's own.
    void InsertRange(Integer AIndex, std::span<const T> AValues, Integer ACount);
    void InsertRange(Integer AIndex, std::span<const T> AValues)
    {
        InsertRange(AIndex, AValues, Integer(AValues.size()));
    }
    void AddRange(const TZOLListOf& AList) { InsertRange(FCount, AList.Span()); }

    // Removing
    void Delete(Integer AIndex) { DeleteRange(AIndex, 1); }
    void DeleteRange(Integer AIndex, Integer ACount);
    // Takes the item out with cnExtracted; a bad index gives the zero value and changes nothing.
    T ExtractAt(Integer AIndex);
    // The item's former index, or -1.
    Integer Remove(const T& Item)
    {
        const Integer Index = IndexOf(Item, TDirection::FromBeginning);
        if (Index >= 0) Delete(Index);
        return Index;
    }
    // Removes every cnRemoved item and releases the storage.
    void Clear() { SetCapacity(0); }

    // Searching: an item matches when the comparer gives 0.
    [[nodiscard]] virtual Integer IndexOf(const T& Item,
                                          TDirection ADirection = TDirection::FromBeginning) const;
    [[nodiscard]] bool Contains(const T& Item) const { return IndexOf(Item, TDirection::FromBeginning) >= 0; }

    // Reordering, without notifications
    void Move(Integer ACurIndex, Integer ANewIndex);
    // Drops the items that match the zero value of T, keeping the order of the others.
    void Pack();
    // In place, unstable; a nil comparer means the list's own. The comparer must order strictly.
    void Sort(const TInterfacePtr<IComparer<T>>& AComparer = nullptr);
    void Sort(const TZOLListCompareProc<T>& AProc);

    // Items, count and capacity
    [[nodiscard]] const T& Items(Integer AIndex) const
    {
        CheckIndex(AIndex);
        return FItems[AIndex];
    }
    // With notifications on, the old item leaves (cnRemoved) before the new one enters (cnAdded); writing
    // the object the slot already holds changes nothing.
    void SetItem(Integer AIndex, T Item);
    [[nodiscard]] Integer Count() const noexcept { return FCount; }
    // Growing takes the zero values of the new slots without notifying; shrinking removes the cut items.
    void SetCount(Integer Value);
    [[nodiscard]] Integer Capacity() const noexcept { return FCapacity; }
    // Below Count first sets Count; then the storage gets exactly Value slots.
    void SetCapacity(Integer Value)
    {
        if (Value < FCount) SetCount(Value);
        Resize(Value);
    }
    [[nodiscard]] std::vector<T> ToArray() override { return std::vector<T>(Span().begin(), Span().end()); }
    [[nodiscard]] TInterfacePtr<IZOLEnumerator<T>> GetEnumerator() override;
    [[nodiscard]] const TInterfacePtr<IComparer<T>>& Comparer() const noexcept { return FComparer; }

    // Notifications
    [[nodiscard]] const TCollectionNotifyEvent<T>& OnNotify() const noexcept { return FOnNotify; }
    void SetOnNotify(TCollectionNotifyEvent<T> Value)
    {
        FOnNotify = Value;
        UpdateNotifyFlag();
    }
    [[nodiscard]] bool NotifyEnabled() const noexcept { return FNotifyEnabled; }

    [[nodiscard]] TIterator begin() const noexcept { return TIterator(this, 0); }
    [[nodiscard]] std::default_sentinel_t end() const noexcept { return {}; }

protected:
    virtual void Notify(const T& Item, TCollectionNotification Action)
    {
        if (FOnNotify) FOnNotify(this, Item, Action);
    }
    // NotifyEnabled becomes true exactly when notifications are wanted; returns it.
    virtual bool UpdateNotifyFlag()
    {
        FNotifyEnabled = bool(FOnNotify);
        return FNotifyEnabled;
    }

    bool FNotifyEnabled = false;

private:
    [[nodiscard]] std::span<const T> Span() const noexcept { return {FItems.get(), size_t(FCount)}; }
    [[nodiscard]] bool Matches(const T& Left, const T& Right) const
    {
        return (FDefaultComparer ? ZOLDetail::DefaultCompare(Left, Right)
                                 : FComparer->Compare(Left, Right)) == 0;
    }
    void CheckIndex(Integer AIndex) const
    {
        if (AIndex < 0 || AIndex >= FCount) ZOLDetail::RaiseArgumentOutOfRange();
    }
    void Grow(Int64 ANeeded);
    void Resize(Integer ACapacity);
    // Closes the gap of ACount items at AIndex and clears the slots it frees.
    void CloseGap(Integer AIndex, Integer ACount);

    TInterfacePtr<IComparer<T>> FComparer;
    bool FDefaultComparer;
    Integer FCount = 0;
    Integer FCapacity = 0;
    std::unique_ptr<T[]> FItems;
    TCollectionNotifyEvent<T> FOnNotify;
};

template <class T> class TZOLListOf<T>::TIterator
{
public:
    TIterator(const TZOLListOf* AList, Integer AIndex) noexcept : FList(AList), FIndex(AIndex) {}
    const T& operator*() const noexcept { return FList->FItems[FIndex]; }
    TIterator& operator++() noexcept
    {
        ++FIndex;
        return *this;
    }
    bool operator==(std::default_sentinel_t) const noexcept { return FIndex >= FList->FCount; }

private:
    const TZOLListOf* FList;
    Integer FIndex;
};

template <class T>
class TZOLListOf<T>::TCompareProcWrapper final : public TImplements<TInterfacedObject, IComparer<T>>
{
    RTL_CLASS_INLINE(TCompareProcWrapper, TInterfacedObject)
public:
    explicit TCompareProcWrapper(TZOLListCompareProc<T> AProc) : FProc(std::move(AProc)) {}
    Integer Compare(const T& Left, const T& Right) override { return FProc(Left, Right); }

private:
    TZOLListCompareProc<T> FProc;
};

template <class T> class TZOLListEnumerator final : public TImplements<TInterfacedObject, IZOLEnumerator<T>>
{
    RTL_CLASS_INLINE(TZOLListEnumerator, TInterfacedObject)
public:
    explicit TZOLListEnumerator(TZOLListOf<T>* AList) : FList(AList) {}
    T GetCurrent() override { return FList->Items(FIndex); }
    bool MoveNext() override { return ++FIndex < FList->Count(); }

private:
    TZOLListOf<T>* FList;
    Integer FIndex = -1;
};

// ---- Object list ----

// A list of objects that, while OwnsObjects is on, frees every object that leaves it by removal (not by
// extraction), after the list has let go of it and after OnNotify has heard of it.
template <class T> class TZOLObjectListOf : public TZOLListOf<T*>
{
    RTL_CLASS_INLINE(TZOLObjectListOf, TZOLListOf<T*>)
public:
    explicit TZOLObjectListOf(bool AOwnsObjects = true) { SetOwnsObjects(AOwnsObjects); }
    ~TZOLObjectListOf() override { this->Clear(); }

    [[nodiscard]] bool OwnsObjects() const noexcept { return FOwnsObjects; }
    void SetOwnsObjects(bool Value)
    {
        FOwnsObjects = Value;
        UpdateNotifyFlag();
    }

protected:
    void Notify(T* const& Item, TCollectionNotification Action) override
    {
        inherited::Notify(Item, Action);
        if (Action == TCollectionNotification::cnRemoved && FOwnsObjects && Item) delete Item;
    }
    bool UpdateNotifyFlag() override
    {
        this->FNotifyEnabled = inherited::UpdateNotifyFlag() || FOwnsObjects;
        return this->FNotifyEnabled;
    }

private:
    static_assert(std::is_base_of_v<TObject, T>, "an object list holds TObject descendants");

    bool FOwnsObjects = false;
};

// ---- TZOLListOf members ----

template <class T> void TZOLListOf<T>::InsertRange(Integer AIndex, std::span<const T> AValues, Integer ACount)
{
    if (AIndex < 0 || AIndex > FCount || ACount < 0 || size_t(ACount) > AValues.size())
        ZOLDetail::RaiseArgumentOutOfRange();
    if (ACount == 0) return;
    // Growing would free the array that AValues points into.
    std::unique_ptr<T[]> OwnItems;
    const std::less<const T*> Before;
    if (!Before(AValues.data(), FItems.get()) && Before(AValues.data(), FItems.get() + FCapacity)) {
        OwnItems = std::make_unique<T[]>(size_t(ACount));
        std::copy(AValues.begin(), AValues.begin() + ACount, OwnItems.get());
        AValues = std::span<const T>(OwnItems.get(), size_t(ACount));
    }
    if (Int64(FCount) + ACount > FCapacity) Grow(Int64(FCount) + ACount);
    if (AIndex < FCount) TZOLArrayManager<T>::Move(FItems.get(), AIndex, AIndex + ACount, FCount - AIndex);
    std::copy(AValues.begin(), AValues.begin() + ACount, FItems.get() + AIndex);
    FCount += ACount;
    if (FNotifyEnabled)
        for (Integer I = 0; I < ACount; ++I)
            Notify(AValues[size_t(I)], TCollectionNotification::cnAdded);
}

template <class T> void TZOLListOf<T>::DeleteRange(Integer AIndex, Integer ACount)
{
    if (AIndex < 0 || ACount < 0 || Int64(AIndex) + ACount > FCount)
        ZOLDetail::RaiseArgumentOutOfRange(AIndex, ACount, FCount);
    if (ACount == 0) return;
    if (!FNotifyEnabled) {
        CloseGap(AIndex, ACount);
        return;
    }
    const std::unique_ptr<T[]> Removed = std::make_unique<T[]>(size_t(ACount));
    TZOLArrayManager<T>::Move(FItems.get(), Removed.get(), AIndex, 0, ACount);
    CloseGap(AIndex, ACount);
    for (Integer I = 0; I < ACount; ++I)
        Notify(Removed[I], TCollectionNotification::cnRemoved);
}

template <class T> T TZOLListOf<T>::ExtractAt(Integer AIndex)
{
    if (AIndex < 0 || AIndex >= FCount) return T{};
    T Item = std::move(FItems[AIndex]);
    CloseGap(AIndex, 1);
    if (FNotifyEnabled) Notify(Item, TCollectionNotification::cnExtracted);
    return Item;
}

template <class T> Integer TZOLListOf<T>::IndexOf(const T& Item, TDirection ADirection) const
{
    if (ADirection == TDirection::FromBeginning) {
        for (Integer I = 0; I < FCount; ++I)
            if (Matches(FItems[I], Item)) return I;
    } else {
        for (Integer I = FCount - 1; I >= 0; --I)
            if (Matches(FItems[I], Item)) return I;
    }
    return -1;
}

template <class T> void TZOLListOf<T>::Move(Integer ACurIndex, Integer ANewIndex)
{
    if (ACurIndex == ANewIndex) return;
    CheckIndex(ACurIndex);
    CheckIndex(ANewIndex);
    T Item = std::move(FItems[ACurIndex]);
    if (ACurIndex < ANewIndex)
        TZOLArrayManager<T>::Move(FItems.get(), ACurIndex + 1, ACurIndex, ANewIndex - ACurIndex);
    else
        TZOLArrayManager<T>::Move(FItems.get(), ANewIndex, ANewIndex + 1, ACurIndex - ANewIndex);
    FItems[ANewIndex] = std::move(Item);
}

template <class T> void TZOLListOf<T>::Pack()
{
    const T Zero{};
    Integer Write = 0;
    Integer I = 0;
    while (I < FCount) {
        while (I < FCount && Matches(FItems[I], Zero))
            ++I;
        const Integer RunStart = I;
        while (I < FCount && !Matches(FItems[I], Zero))
            ++I;
        if (RunStart > Write) TZOLArrayManager<T>::Move(FItems.get(), RunStart, Write, I - RunStart);
        Write += I - RunStart;
    }
    FCount = Write;
}

template <class T> void TZOLListOf<T>::Sort(const TInterfacePtr<IComparer<T>>& AComparer)
{
    IComparer<T>* Comparer = AComparer ? AComparer.get() : FComparer.get();
    T* First = FItems.get();
    if (Comparer == TZOLDefaultComparer<T>::Default().get())
        std::sort(First, First + FCount,
                  [](const T& L, const T& R) { return ZOLDetail::DefaultCompare(L, R) < 0; });
    else
        std::sort(First, First + FCount,
                  [Comparer](const T& L, const T& R) { return Comparer->Compare(L, R) < 0; });
}

template <class T> void TZOLListOf<T>::Sort(const TZOLListCompareProc<T>& AProc)
{
    Sort(TInterfacePtr<IComparer<T>>(TCompareProcWrapper::Create(AProc)));
}

template <class T> void TZOLListOf<T>::SetItem(Integer AIndex, T Item)
{
    CheckIndex(AIndex);
    if (!FNotifyEnabled) {
        FItems[AIndex] = std::move(Item);
        return;
    }
    if (ZOLDetail::IsSameObject(FItems[AIndex], Item)) return;
    T Old = std::exchange(FItems[AIndex], Item);
    Notify(Old, TCollectionNotification::cnRemoved);
    Notify(Item, TCollectionNotification::cnAdded);
}

template <class T> void TZOLListOf<T>::SetCount(Integer Value)
{
    if (Value < 0) ZOLDetail::RaiseArgumentOutOfRange();
    if (Value > FCapacity) SetCapacity(Value);
    // New items are zero values, also in slots that Pack left holding copies of moved items (an owning
    // list would otherwise free those twice).
    if (Value < FCount)
        DeleteRange(Value, FCount - Value);
    else
        TZOLArrayManager<T>::Finalize(FItems.get(), FCount, Value - FCount);
    FCount = Value;
}

template <class T> TInterfacePtr<IZOLEnumerator<T>> TZOLListOf<T>::GetEnumerator()
{
    return TInterfacePtr<IZOLEnumerator<T>>(TZOLListEnumerator<T>::Create(this));
}

template <class T> void TZOLListOf<T>::Grow(Int64 ANeeded)
{
    if (ANeeded > INT32_MAX) ZOLDetail::RaiseOutOfMemory();
    Int64 NewCapacity = FCapacity;
    if (NewCapacity == 0)
        NewCapacity = ANeeded;
    else
        while (NewCapacity < ANeeded) {
            NewCapacity *= 2;
            if (NewCapacity > INT32_MAX) ZOLDetail::RaiseOutOfMemory();
        }
    Resize(Integer(NewCapacity));
}

template <class T> void TZOLListOf<T>::Resize(Integer ACapacity)
{
    if (ACapacity == FCapacity) return;
    std::unique_ptr<T[]> Items;
    // Plain items need no zero values in free slots: SetCount gives the new items theirs.
    if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>)
        Items = ACapacity > 0 ? std::make_unique_for_overwrite<T[]>(size_t(ACapacity)) : nullptr;
    else
        Items = ACapacity > 0 ? std::make_unique<T[]>(size_t(ACapacity)) : nullptr;
    TZOLArrayManager<T>::Move(FItems.get(), Items.get(), 0, 0, FCount);
    FItems = std::move(Items);
    FCapacity = ACapacity;
}

template <class T> void TZOLListOf<T>::CloseGap(Integer AIndex, Integer ACount)
{
    const Integer Tail = FCount - (AIndex + ACount);
    if (Tail > 0) TZOLArrayManager<T>::Move(FItems.get(), AIndex + ACount, AIndex, Tail);
    TZOLArrayManager<T>::Finalize(FItems.get(), FCount - ACount, ACount);
    FCount -= ACount;
}
