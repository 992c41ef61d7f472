#include "ZOL.Listeners.h"

#include <cassert>
#include <utility>

RTL_REGISTER_CLASS(TZOLListenerList);

// ---- TZOLListenerList ----

TZOLListenerList::TZOLListenerList(Integer ACapacity) : FLock(this, u"TZOLListenerList")
{
    if (ACapacity > 0) FListeners.reserve(size_t(ACapacity));
}

TZOLListenerList::~TZOLListenerList()
{
    assert(!FWalks && "a listener list freed during a walk");
    // As freeing the lock would: never while it is held. The listeners go while the lock still exists,
    // for those that unregister when they die.
    FLock.BeforeDestruction();
    const std::vector<TInterfacePtr<IInterface>> Listeners = std::move(FListeners);
}

void TZOLListenerList::Add(IInterface* AListener)
{
    if (!AListener) return;
    TZOLSectionLock Guard(FLock);
    FListeners.emplace_back(AListener);
    Changed();
}

void TZOLListenerList::Remove(IInterface* AListener)
{
    // Released once the lock is left: a listener that dies now finds the list consistent.
    TInterfacePtr<IInterface> Removed;
    TZOLSectionLock Guard(FLock);
    const Integer Index = IndexOf(AListener);
    if (Index < 0) return;
    // The walks stay on their listeners: those behind the removed one move up a place.
    for (TWalk* Walk = FWalks; Walk; Walk = Walk->FOuter)
        if (Index < Walk->FIndex)
            --Walk->FIndex;
        else if (Index == Walk->FIndex)
            Walk->FVisited = false;
    Removed = std::move(FListeners[size_t(Index)]);
    FListeners.erase(FListeners.begin() + Index);
    Changed();
}

void TZOLListenerList::Clear()
{
    std::vector<TInterfacePtr<IInterface>> Removed;
    TZOLSectionLock Guard(FLock);
    if (FListeners.empty()) return;
    Removed.swap(FListeners);
    FCount.store(0, std::memory_order_relaxed);
    for (TWalk* Walk = FWalks; Walk; Walk = Walk->FOuter) {
        Walk->FIndex = 0;
        Walk->FVisited = false;
    }
    if (FOnChanged) FOnChanged(this);
}

void TZOLListenerList::Changed()
{
    FCount.store(Integer(FListeners.size()), std::memory_order_relaxed);
    if (FOnChanged) FOnChanged(this);
}

Integer TZOLListenerList::IndexOf(const IInterface* AListener) const
{
    for (size_t I = 0; I < FListeners.size(); ++I)
        if (FListeners[I].get() == AListener) return Integer(I);
    return -1;
}

// ---- TZOLListenerList::TWalk ----

TZOLListenerList::TWalk::TWalk(TZOLListenerList* AOwner) : FOwner(AOwner)
{
    FOwner->FLock.Enter();
    FOuter = std::exchange(FOwner->FWalks, this);
    if (FOuter) FOuter->FInner = this;
}

// Enumerators may be released in any order: a walk leaves the chain wherever it is.
TZOLListenerList::TWalk::~TWalk()
{
    Drop();
    if (FOuter) FOuter->FInner = FInner;
    (FInner ? FInner->FOuter : FOwner->FWalks) = FOuter;
    FOwner->FLock.Leave();
}

void* TZOLListenerList::TWalk::MoveTo(const TGUID& AIID)
{
    Drop();
    const bool NeedsQuery = !AIID.IsEmpty();
    const std::vector<TInterfacePtr<IInterface>>& List = FOwner->FListeners;
    for (;;) {
        if (FVisited) ++FIndex;
        FVisited = false;
        if (size_t(FIndex) >= List.size()) return nullptr;
        FVisited = true;
        IInterface* Listener = List[size_t(FIndex)].get();
        void* Item = Listener;
        if (NeedsQuery) {
            if (!Supports(Listener, AIID, &Item)) continue;
            // The walk takes its reference below, where the count tells whether the listener counts.
            static_cast<IInterface*>(Item)->_Release();
        }
        FCurrent = static_cast<IInterface*>(Item);
        FHoldsCurrent = FCurrent->_AddRef() >= 0;
        return Item;
    }
}

void TZOLListenerList::TWalk::Drop()
{
    if (FHoldsCurrent) FCurrent->_Release();
    FCurrent = nullptr;
    FHoldsCurrent = false;
}
