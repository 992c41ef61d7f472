#include "ZOL.Listeners.h"

#include <algorithm>
#include <cassert>

RTL_REGISTER_CLASS(TZOLListenerList);

// ---- TZOLListenerList ----

TZOLListenerList::TZOLListenerList(Integer ACapacity) : FList(TZOLInterfaceList::Create())
{
    FList->SetOnNotify(TListNotifyEvent(this, &TZOLListenerList::ListNotify));
    if (ACapacity > 0) FList->SetCapacity(ACapacity);
    FLock = TZOLCriticalSection::Create(this, u"TZOLListenerList");
}

TZOLListenerList::~TZOLListenerList()
{
    assert(FWalks.empty() && "a listener list freed during a walk");
    FList->SetOnNotify(nullptr);
    // The listeners go while the lock still exists, for those that unregister when they die.
    delete FList;
    Free(FLock);
}

void TZOLListenerList::Add(IInterface* AListener)
{
    if (!AListener) return;
    TZOLSectionLock Guard(*FLock);
    FList->Add(AListener);
}

void TZOLListenerList::Remove(IInterface* AListener)
{
    // Released once the lock is left: a listener that dies now finds the list consistent.
    TInterfacePtr<IInterface> Removed;
    TZOLSectionLock Guard(*FLock);
    const Integer Index = IndexOf(AListener);
    if (Index < 0) return;
    // The walks stay on their listeners: those behind the removed one move up a place.
    for (TWalk* Walk : FWalks)
        if (Index < Walk->FIndex)
            --Walk->FIndex;
        else if (Index == Walk->FIndex)
            Walk->FVisited = false;
    Removed = FList->ExtractAt(Index);
}

void TZOLListenerList::Clear()
{
    std::vector<TInterfacePtr<IInterface>> Removed;
    TZOLSectionLock Guard(*FLock);
    if (FList->Count() == 0) return;
    Removed = FList->ToArray();
    FList->SetOnNotify(nullptr);
    FList->Clear();
    FList->SetOnNotify(TListNotifyEvent(this, &TZOLListenerList::ListNotify));
    FCount.store(0, std::memory_order_relaxed);
    for (TWalk* Walk : FWalks) {
        Walk->FIndex = 0;
        Walk->FVisited = false;
    }
    if (FOnChanged) FOnChanged(this);
}

void TZOLListenerList::ListNotify(TObject*, const TInterfacePtr<IInterface>&, TCollectionNotification)
{
    FCount.store(FList->Count(), std::memory_order_relaxed);
    if (FOnChanged) FOnChanged(this);
}

Integer TZOLListenerList::IndexOf(const IInterface* AListener) const
{
    for (Integer I = 0; I < FList->Count(); ++I)
        if (FList->Items(I).get() == AListener) return I;
    return -1;
}

// ---- TZOLListenerList::TWalk ----

TZOLListenerList::TWalk::TWalk(TZOLListenerList* AOwner) : FOwner(AOwner)
{
    FOwner->FLock->Enter();
    FOwner->FWalks.push_back(this);
}

TZOLListenerList::TWalk::~TWalk()
{
    Drop();
    std::vector<TWalk*>& Walks = FOwner->FWalks;
    Walks.erase(std::find(Walks.rbegin(), Walks.rend(), this).base() - 1);
    FOwner->FLock->Leave();
}

void* TZOLListenerList::TWalk::MoveTo(const TGUID& AIID)
{
    Drop();
    const bool NeedsQuery = !AIID.IsEmpty();
    const TZOLInterfaceList& List = *FOwner->FList;
    for (;;) {
        if (FVisited) ++FIndex;
        FVisited = false;
        if (FIndex >= List.Count()) return nullptr;
        FVisited = true;
        IInterface* Listener = List.Items(FIndex).get();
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
