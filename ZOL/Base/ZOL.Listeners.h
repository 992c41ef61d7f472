#pragma once

// TZOLListenerList: the observer registry. Objects register listener interfaces; the owner calls every
// listener of one interface type by walking Enumerate<I>(), which visits the registered listeners that
// answer I, in registration order.
//
// Walks are safe against the re-entrancy of observers: a listener called during a walk may remove itself
// or any other listener, add listeners or start another walk of the same list. Every walk visits each
// listener that stays registered throughout exactly once, never one that was removed before the walk
// reached it, and also the listeners appended meanwhile (the count is read at every step).
//
// Threads: changes and walks run under the list's recursive lock, and a walk holds it for as long as its
// enumerator lives, so the enumerator must be released on the thread that made it; other threads that
// change or walk the list meanwhile wait. OnChanged runs inside the lock on the thread that made the
// change. Count reads without the lock and may be stale.
//
// Ownership: the list holds a counted reference to each registered listener until it is removed, the list
// is cleared or the list is freed.

#include "ZOL.Collections.h"
#include "ZOL.Threading.h"

#include <atomic>
#include <vector>

class TZOLListenerList : public TObject
{
    RTL_CLASS(TZOLListenerList, TObject)
public:
    class TWalk;
    class TEnumeratorBase;
    template <class I> class TEnumerator;

    explicit TZOLListenerList(Integer ACapacity = 0);
    ~TZOLListenerList() override;
    TZOLListenerList(const TZOLListenerList&) = delete;
    TZOLListenerList& operator=(const TZOLListenerList&) = delete;

    // Appends AListener, also when it is registered already; a nil listener is ignored.
    void Add(IInterface* AListener);
    // Removes the first registration of AListener (compared as the same interface pointer), if any.
    void Remove(IInterface* AListener);
    // Drops every listener, with one OnChanged; nothing happens for an empty list.
    void Clear();
    [[nodiscard]] Integer Count() const noexcept { return FCount.load(std::memory_order_relaxed); }

    // A single walk over the listeners that answer I; its GetEnumerator returns the walk itself.
    template <class I> [[nodiscard]] TInterfacePtr<IZOLEnumerable<I*>> Enumerate()
    {
        return TInterfacePtr<IZOLEnumerable<I*>>(TEnumerator<I>::Create(this));
    }
    // The walk of Enumerate<I>, calling AProc with each listener, without an enumerator object.
    template <class I, class TProc> void ForEach(TProc&& AProc);

    // Raised after every change of the registered set, with the list as sender.
    [[nodiscard]] const TNotifyEvent& OnChanged() const noexcept { return FOnChanged; }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = Value; }

private:
    // Count follows the listeners, then OnChanged is raised.
    void Changed();
    [[nodiscard]] Integer IndexOf(const IInterface* AListener) const;

    // The list and its walks live in the list itself: a list of a few listeners is one allocation and
    // its first walk none.
    std::vector<TInterfacePtr<IInterface>> FListeners;
    // The live walks, innermost first, linked through their FOuter and FInner; all of them belong to the
    // thread that holds FLock.
    TWalk* FWalks = nullptr;
    TZOLCriticalSection FLock;
    TNotifyEvent FOnChanged;
    std::atomic<Integer> FCount{0};
};

// The position of one walk: FIndex is the listener visited last while FVisited, else the next to try.
class TZOLListenerList::TWalk
{
public:
    // Enters the owner's lock; the destructor leaves it.
    explicit TWalk(TZOLListenerList* AOwner);
    ~TWalk();
    TWalk(const TWalk&) = delete;
    TWalk& operator=(const TWalk&) = delete;

    // Moves to the next listener that answers AIID (any listener for the all-zero identifier) and returns
    // that interface, or nullptr past the end.
    void* MoveTo(const TGUID& AIID);

private:
    friend class TZOLListenerList;

    // Lets go of the current listener, unless it does not count references: such a listener may have
    // freed itself since it was removed.
    void Drop();

    TZOLListenerList* FOwner;
    TWalk* FOuter = nullptr;
    TWalk* FInner = nullptr;
    Integer FIndex = 0;
    bool FVisited = false;
    IInterface* FCurrent = nullptr;
    bool FHoldsCurrent = false;
};

// A walk behind the enumerator interfaces.
class TZOLListenerList::TEnumeratorBase : public TInterfacedObject
{
    RTL_CLASS_INLINE(TEnumeratorBase, TInterfacedObject)
public:
    explicit TEnumeratorBase(TZOLListenerList* AOwner) : FWalk(AOwner) {}

protected:
    void* MoveTo(const TGUID& AIID) { return FWalk.MoveTo(AIID); }

private:
    TWalk FWalk;
};

template <class I, class TProc> void TZOLListenerList::ForEach(TProc&& AProc)
{
    TWalk Walk(this);
    while (void* Item = Walk.MoveTo(I::IID))
        AProc(static_cast<I*>(Item));
}

// GetCurrent's listener stays valid until the next MoveNext: the walk keeps a reference-counted listener
// alive until then, also when it removes itself. A listener that does not count references may free
// itself during its call once it has removed itself; the walk does not touch it again.
template <class I>
class TZOLListenerList::TEnumerator final
    : public TImplements<TEnumeratorBase, IZOLEnumerator<I*>, IZOLEnumerable<I*>>
{
    RTL_CLASS_INLINE(TEnumerator, TEnumeratorBase)
public:
    explicit TEnumerator(TZOLListenerList* AOwner) : TEnumerator::TImplements(AOwner) {}

    I* GetCurrent() override { return FCurrentItem; }
    bool MoveNext() override
    {
        FCurrentItem = static_cast<I*>(this->MoveTo(I::IID));
        return FCurrentItem != nullptr;
    }
    TInterfacePtr<IZOLEnumerator<I*>> GetEnumerator() override
    {
        return TInterfacePtr<IZOLEnumerator<I*>>(this);
    }

private:
    I* FCurrentItem = nullptr;
};
