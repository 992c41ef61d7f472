/*
 * Attaches data to objects from outside: weak references, remove listeners, extension interfaces
 * and links to other objects. A table maps each object to one entry, which GetLink makes on demand
 * when something is first registered. Release takes the entry out and clears the weak references
 * under the lock, then deletes it outside the lock, where its destructor unlinks it and calls the
 * remove listeners. Release is called by the object itself or, for other components, by the free
 * notifier. The table is built at first use and emptied entry by entry at shutdown.
 */
#include "ZOL.ObjectLinks.h"

#include "RTL.Classes.h"
#include "RTL.Exceptions.h"
#include "ZOL.Collections.h"
#include "ZOL.Generics.Dictionary.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.Common.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

inline constexpr const char16_t* SObjectsNil = u"Objects must not be nil";
inline constexpr const char16_t* SLinksNotSupported =
    u"Object must implement the IZOLObjectLinksSupport interface";

// The entry of one object. While it is in the table its lists are touched under the table's lock only.
class TZOLObjectLink final : public TObject
{
    RTL_CLASS_INLINE(TZOLObjectLink, TObject)
public:
    explicit TZOLObjectLink(TObject* AObject) : FObject(AObject) {}
    // Clears the weak references, unlinks the entry, tells the remove listeners and drops the extensions.
    ~TZOLObjectLink() override;

    void ClearWeakReferences();
    TZOLInterfaceList& Extensions() { return EnsureList(FExtensions); }
    TZOLInterfaceList& RemoveListeners() { return EnsureList(FRemoveListeners); }

    TObject* FObject;
    // Holds one element for each Link call, on both sides, so linking a pair twice stores it
    // twice. The pointers are not owned; Unlink takes them out of the partners before this entry
    // dies.
    std::vector<TZOLObjectLink*> FLinks;
    TZOLInterfaceList* FExtensions = nullptr;
    TZOLInterfaceList* FRemoveListeners = nullptr;
    std::vector<ZOLDetail::TWeakReference> FWeakReferences;

private:
    static TZOLInterfaceList& EnsureList(TZOLInterfaceList*& AList)
    {
        if (!AList) AList = TZOLInterfaceList::Create();
        return *AList;
    }
    void Unlink();
    void NotifyRemoveListeners();
};

// Releases the entries of components that do not release themselves, when they send their free
// notification.
class TFreeNotifier final : public TComponent
{
    RTL_CLASS_INLINE(TFreeNotifier, TComponent)
public:
    TFreeNotifier() : TComponent(nullptr) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
};

struct TLinksState
{
    TLinksState();
    ~TLinksState();

    // The three objects are created in this order and exist before GLinks is set.
    TZOLCriticalSection* Lock;
    TZOLObjectDictionary* Table;
    TFreeNotifier* FreeNotifier;
};

// Set while the table exists, so that releases during or after shutdown find nothing to do.
constinit std::atomic<TLinksState*> GLinks{nullptr};

TLinksState& Links()
{
    static TLinksState State;
    return State;
}

// Null before the first registration and after shutdown. Queries and releases use this instead of
// Links(), so that they never build a table just to find it empty.
TLinksState* LiveLinks()
{
    return GLinks.load(std::memory_order_acquire);
}

// ---- Entry lookup (under the lock) ----

TZOLObjectLink* FindLink(const TLinksState& AState, TObject* AObject)
{
    TObject* Value;
    return AState.Table->TryGetValue(AObject, Value) ? static_cast<TZOLObjectLink*>(Value) : nullptr;
}

// Nothing here watches such an object: its entry stays until the object calls Release or the table
// is shut down.
bool ReleasesItself(TObject* AObject)
{
    return Supports(AObject, IZOLObjectLinksSupport::IID);
}

// Accepts just what GetLink accepts, without making an entry. The two must stay in step, since
// Link relies on this test to fail before it changes anything.
bool CanLink(const TLinksState& AState, TObject* AObject)
{
    return FindLink(AState, AObject) || ReleasesItself(AObject) || dynamic_cast<TComponent*>(AObject);
}

TZOLObjectLink* GetLink(TLinksState& AState, TObject* AObject)
{
    if (TZOLObjectLink* Existing = FindLink(AState, AObject)) return Existing;
    // A component that does not release itself is released through its free notification.
    const bool SelfReleasing = ReleasesItself(AObject);
    TComponent* Watched = SelfReleasing ? nullptr : dynamic_cast<TComponent*>(AObject);
    if (!SelfReleasing && !Watched) throw Exception(SLinksNotSupported);
    TZOLObjectLink* Link = TZOLObjectLink::Create(AObject);
    try {
        AState.Table->Add(AObject, Link);
    } catch (...) {
        // The table did not take the entry over, so it is freed here. It has no links yet.
        delete Link;
        throw;
    }
    if (Watched) Watched->FreeNotification(AState.FreeNotifier);
    return Link;
}

// ---- TZOLObjectLink ----

TZOLObjectLink::~TZOLObjectLink()
{
    ClearWeakReferences();
    Unlink();
    NotifyRemoveListeners();
    // The extensions outlive the listener calls, but Supports no longer finds them by then,
    // because the entry has already left the table.
    delete FExtensions;
}

void TZOLObjectLink::ClearWeakReferences()
{
    for (const ZOLDetail::TWeakReference& Ref : FWeakReferences)
        (void)Ref.Exchange(Ref.Address, nullptr);
    // The swap also frees the memory. The list is empty afterwards, so the destructor's call does
    // nothing when Release has already cleared it.
    std::vector<ZOLDetail::TWeakReference>().swap(FWeakReferences);
}

void TZOLObjectLink::Unlink()
{
    if (FLinks.empty()) return;
    // GLinks is still set here, as shutdown resets it only after the last entry is gone.
    TZOLSectionLock Guard(*LiveLinks()->Lock);
    for (auto It = FLinks.rbegin(); It != FLinks.rend(); ++It) {
        // An object linked to itself would otherwise erase from the very list being walked.
        if (*It == this) continue;
        std::vector<TZOLObjectLink*>& Theirs = (*It)->FLinks;
        const auto Mine = std::find(Theirs.rbegin(), Theirs.rend(), this);
        // Turns the reverse iterator into a forward one to the same element. With Theirs = {X,
        // this, Y}, Mine.base() points to Y and std::next(Mine).base() to this. One occurrence
        // goes per pass, so a pair linked twice needs both of its passes.
        if (Mine != Theirs.rend()) Theirs.erase(std::next(Mine).base());
    }
    std::vector<TZOLObjectLink*>().swap(FLinks);
}

void TZOLObjectLink::NotifyRemoveListeners()
{
    if (!FRemoveListeners) return;
    while (FRemoveListeners->Count() > 0) {
        // Extracted before the call, last registered first; the local reference keeps the listener
        // alive until Removing returns. The cast below holds because only RegisterRemoveListener
        // fills this list.
        const TInterfacePtr<IInterface> Listener = FRemoveListeners->ExtractAt(FRemoveListeners->Count() - 1);
        static_cast<IZOLObjectRemoveNotify*>(Listener.get())->Removing(FObject);
    }
    FreeAndNil(FRemoveListeners);
}

// ---- TFreeNotifier ----

void TFreeNotifier::Notification(TComponent* AComponent, TOperation Operation)
{
    {
        // The notifier's lists are shared by every thread that registers components.
        TZOLSectionLock Guard(*LiveLinks()->Lock);
        inherited::Notification(AComponent, Operation);
    }
    // Called after the lock is left. The lock is recursive, so calling Release inside the block
    // above would run the remove listeners while it is still held.
    if (Operation == TOperation::opRemove) TZOLObjectLinks::Release(AComponent);
}

// ---- TLinksState ----

TLinksState::TLinksState()
    : Lock(TZOLCriticalSection::Create(nullptr, u"TZOLObjectLinks")),
      Table(TZOLObjectDictionary::Create(
          TDictionaryOwnerships{TDictionaryOwnership::doOwnsValues}, 0,
          TInterfacePtr<IEqualityComparer<TObject*>>(TZOLObjectOrdinalComparer::Create()))),
      FreeNotifier(TFreeNotifier::Create())
{
    // Published last, so that a thread reading the pointer through LiveLinks finds all three
    // members ready.
    GLinks.store(this, std::memory_order_release);
}

TLinksState::~TLinksState()
{
    FreeAndNil(FreeNotifier);
    // Entries leave one by one, so that listeners called meanwhile find the table consistent.
    for (;;) {
        TZOLObjectLink* Link;
        {
            // The count is read anew on each pass, because a listener called by the delete below
            // may release or register other objects.
            TZOLSectionLock Guard(*Lock);
            if (Table->Count() == 0) break;
            TObject* const Object = Table->begin()->Key;
            TObject* Value;
            (void)Table->TryExtract(Object, Value);
            Link = static_cast<TZOLObjectLink*>(Value);
        }
        delete Link;
    }
    delete Table;
    // Reset only now: entries deleted above reach the lock through LiveLinks().
    GLinks.store(nullptr, std::memory_order_release);
    Free(Lock);
}

} // namespace

// ---- TZOLObjectLinks ----

void TZOLObjectLinks::DoRegisterWeakReference(TObject* AObject, ZOLDetail::TWeakReference ARef)
{
    if (!AObject) {
        (void)ARef.Exchange(ARef.Address, nullptr);
        return;
    }
    TLinksState& State = Links();
    TZOLSectionLock Guard(*State.Lock);
    GetLink(State, AObject)->FWeakReferences.push_back(ARef);
    (void)ARef.Exchange(ARef.Address, AObject);
}

void TZOLObjectLinks::DoUnregisterWeakReference(ZOLDetail::TWeakReference ARef)
{
    TLinksState* State = LiveLinks();
    if (!State) {
        (void)ARef.Exchange(ARef.Address, nullptr);
        return;
    }
    TZOLSectionLock Guard(*State->Lock);
    // The old value of the variable names the entry to search. It is read under the lock because
    // Release clears variables under it too; null means that nothing is left to unregister.
    TObject* Object = ARef.Exchange(ARef.Address, nullptr);
    if (!Object) return;
    if (TZOLObjectLink* Link = FindLink(*State, Object))
        std::erase_if(Link->FWeakReferences,
                      [&](const ZOLDetail::TWeakReference& Ref) { return Ref.Address == ARef.Address; });
}

void TZOLObjectLinks::RegisterRemoveListener(TObject* AObject, IZOLObjectRemoveNotify* AListener)
{
    if (!AListener) return;
    TLinksState& State = Links();
    TZOLSectionLock Guard(*State.Lock);
    // A listener added twice is called twice.
    GetLink(State, AObject)->RemoveListeners().Add(AListener);
}

void TZOLObjectLinks::UnregisterRemoveListener(IZOLObjectRemoveNotify* AListener, TObject* AObject)
{
    TLinksState* State = LiveLinks();
    if (!State || !AListener) return;
    // Released after the lock is left: a listener that dies here must find the table consistent.
    std::vector<TInterfacePtr<IInterface>> Dropped;
    // Declared after Dropped, so it is destroyed first and the lock is left before the references
    // go.
    TZOLSectionLock Guard(*State->Lock);
    const IInterface* Listener = AListener;
    const auto DropFrom = [&](TZOLObjectLink* ALink) {
        if (!ALink || !ALink->FRemoveListeners) return;
        TZOLInterfaceList& Listeners = *ALink->FRemoveListeners;
        for (Integer I = 0; I < Listeners.Count(); ++I)
            if (Listeners.Items(I).get() == Listener) {
                // Only the first registration in each entry goes. With a nil AObject that means
                // one from every entry that has the listener.
                Dropped.push_back(Listeners.ExtractAt(I));
                return;
            }
    };
    if (AObject)
        DropFrom(FindLink(*State, AObject));
    else
        for (const auto& Item : *State->Table)
            DropFrom(static_cast<TZOLObjectLink*>(Item.Value));
}

void TZOLObjectLinks::RegisterExtension(TObject* AObject, IInterface* AIntf)
{
    if (!AIntf) return;
    TLinksState& State = Links();
    TZOLSectionLock Guard(*State.Lock);
    GetLink(State, AObject)->Extensions().Add(AIntf);
}

void TZOLObjectLinks::Link(TObject* A, TObject* B)
{
    if (!A || !B) throw Exception(SObjectsNil);
    TLinksState& State = Links();
    TZOLSectionLock Guard(*State.Lock);
    // Both objects are tested before either gets an entry, so an unsuitable B leaves nothing
    // behind for A.
    if (!CanLink(State, A) || !CanLink(State, B)) throw Exception(SLinksNotSupported);
    TZOLObjectLink* LinkA = GetLink(State, A);
    TZOLObjectLink* LinkB = GetLink(State, B);
    LinkA->FLinks.push_back(LinkB);
    LinkB->FLinks.push_back(LinkA);
}

bool TZOLObjectLinks::Supports(TObject* AObject, const TGUID& AIID, void** AIntf)
{
    *AIntf = nullptr;
    TLinksState* State = LiveLinks();
    if (!AObject || !State) return false;
    TZOLSectionLock Guard(*State->Lock);
    const TZOLObjectLink* Link = FindLink(*State, AObject);
    if (!Link) return false;
    // Extensions come before linked objects, and in both lists the newest is asked first, so a
    // later registration overrides an earlier one.
    if (const TZOLInterfaceList* Extensions = Link->FExtensions)
        for (Integer I = Extensions->Count() - 1; I >= 0; --I)
            if (::Supports(Extensions->Items(I).get(), AIID, AIntf)) return true;
    for (auto It = Link->FLinks.rbegin(); It != Link->FLinks.rend(); ++It)
        if (zoSupportsObject((*It)->FObject, AIID, AIntf)) return true;
    return false;
}

TInterfacePtr<IInterface> TZOLObjectLinks::GetInterface(TObject* AObject, const TGUID& AIID)
{
    void* Intf;
    (void)Supports(AObject, AIID, &Intf);
    // Supports has already counted a reference for the caller; Attach takes it over without adding
    // another. Without a match Intf is null, as Supports clears it first.
    return TInterfacePtr<IInterface>::Attach(static_cast<IInterface*>(Intf));
}

void TZOLObjectLinks::Release(TObject* AObject)
{
    TLinksState* State = LiveLinks();
    if (!State || !AObject) return;
    TZOLObjectLink* Link;
    {
        TZOLSectionLock Guard(*State->Lock);
        TObject* Value;
        // Extracting hands the entry over without the table freeing it, although the table owns
        // its values. A second Release of the same object ends here.
        if (!State->Table->TryExtract(AObject, Value)) return;
        Link = static_cast<TZOLObjectLink*>(Value);
        // Under the lock, so that a holder unregistering its variable on another thread either finds the
        // entry or finds the variable already cleared, never a variable about to be written.
        Link->ClearWeakReferences();
    }
    // Deleted outside the lock, because the remove listeners run arbitrary code; Unlink takes the
    // lock again for itself.
    delete Link;
}
