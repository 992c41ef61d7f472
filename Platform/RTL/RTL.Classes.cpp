/*
 * Implements the base of the component model: persistent objects, components that own others,
 * pointer lists and collections. An owner indexes its components by name and keeps, per operation,
 * a list of those that listen, so a notification passes over the quiet ones. Components with
 * different owners link to each other in both directions, and the one that is freed tells the
 * other. BeforeDestruction does the teardown while overrides can still be reached; the destructors
 * repeat it and find the work done. Components created within a loading scope gather in a
 * per-thread list and get Loaded together when the outermost scope ends.
 */
#include "RTL.Classes.h"

#include "RTL.Filer.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <utility>

RTL_REGISTER_CLASS(TPersistent);
RTL_PUBLISH(TComponent)
{
    P.Property(u"Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    P.Property(u"Tag", &TComponent::FTag, &TComponent::FTag).Default(0);
}
RTL_REGISTER_CLASS(TList);
RTL_REGISTER_CLASS(TObjectList);
RTL_REGISTER_CLASS(TComponentList);
RTL_REGISTER_CLASS(TCollectionItem);
RTL_REGISTER_CLASS(TCollection);
RTL_REGISTER_CLASS(TOwnedCollection);

inline constexpr const char16_t* SAssignError = u"Cannot assign a %s to a %s";
inline constexpr const char16_t* SInvalidName = u"'%s' is not a valid component name";
inline constexpr const char16_t* SDuplicateName = u"A component named %s already exists";

namespace {

[[noreturn]] void ListIndexError(Integer Index)
{
    throw EListError(SListIndexError, {Index});
}

// Runs Body between BeginUpdate and EndUpdate, also when it raises.
template <class F> void WhileUpdating(TCollection& Collection, F Body)
{
    Collection.BeginUpdate();
    try {
        Body();
    } catch (...) {
        Collection.EndUpdate();
        throw;
    }
    // Stands outside the try: if the update it triggers raises, the catch above must not lower the
    // count a second time.
    Collection.EndUpdate();
}

// Items hold each pointer once; the search runs from the end, where owners remove their newest first.
template <class T> void EraseFirst(std::vector<T*>& Items, const T* Item)
{
    const auto It = std::find(Items.rbegin(), Items.rend(), Item);
    // Turns the reverse iterator into a forward one at the same element: for B in {A, B, C},
    // next(It).base() is index 1. An absent item leaves the vector alone.
    if (It != Items.rend()) Items.erase(std::next(It).base());
}

} // namespace

bool IsValidIdent(UnicodeStringView Ident, bool AllowDots)
{
    // True while the current part has no character yet. It bars a leading digit and, at the end,
    // makes the empty string invalid.
    bool PartStart = true;
    size_t I = 0;
    while (I < Ident.size()) {
        UChar32 C = Ident[I];
        // Below 128 the letters and digits are the ASCII ones.
        if (C < 0x80 && C != u'.') {
            ++I;
            const bool Letter = (C | 0x20) >= u'a' && (C | 0x20) <= u'z';
            if (!(Letter || C == u'_' || (!PartStart && C >= u'0' && C <= u'9'))) return false;
            PartStart = false;
            continue;
        }
        U16_NEXT(Ident.data(), I, Ident.size(), C);
        if (C == u'.' && AllowDots && !PartStart && I < Ident.size()) {
            PartStart = true;
            continue;
        }
        if (!(u_isalpha(C) || C == u'_' || (!PartStart && u_isdigit(C)))) return false;
        PartStart = false;
    }
    return !PartStart;
}

// ---- TPersistent ----

void TPersistent::Assign(TPersistent* Source)
{
    // AssignError throws, so a null Source is not used below.
    if (!Source) AssignError(nullptr);
    // A class that does not know how to copy from Source ends up here and lets Source try. The
    // base AssignTo gives up by raising on the target, so the message names both classes.
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    Dest->AssignError(this);
}

void TPersistent::DefineProperties(TFiler*) {}

void TPersistent::BeforeDestruction()
{
    // Lets a load list on this thread drop the instance before its memory goes.
    RTLDetail::TFreeObserver::NotifyFreeing(this);
    inherited::BeforeDestruction();
}

void TPersistent::AssignError(TPersistent* Source)
{
    throw EConvertError(SAssignError, {Source ? Source->ClassName() : UnicodeString(u"nil"), ClassName()});
}

// ---- TComponent ----

namespace {

thread_local bool CreatingLoaded = false;

} // namespace

TComponent::TComponent(TComponent* AOwner)
{
    // The mark set by CreateNextLoading serves one component: it is taken back here, before
    // derived constructors run, so the children they create do not inherit it.
    if (std::exchange(CreatingLoaded, false)) FComponentState.Include(TComponentStateItem::csLoading);
    if (RTLDetail::TLoadList* Scope = TLoadingScope::Active()) {
        FComponentState.Include(TComponentStateItem::csLoading);
        Scope->Add(this);
    }
    // The owner's Notification runs inside this call, when the derived part of the new component
    // is not yet constructed; handlers may use it as a plain TComponent.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // After BeforeDestruction these steps find nothing left: the flag is set, the lists are empty
    // and the owner is null.
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::BeforeDestruction()
{
    // The whole owned tree is marked before the first listener hears, so handlers can tell that
    // these components are going. The owner comes last, after the owned components are gone.
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
    inherited::BeforeDestruction();
}

TComponent* TComponent::Components(Integer Index) const
{
    if (Index < 0 || Index >= ComponentCount()) ListIndexError(Index);
    return FComponents[size_t(Index)];
}

Integer TComponent::ComponentIndex() const
{
    if (!FOwner) return -1;
    const auto& Siblings = FOwner->FComponents;
    return Integer(std::find(Siblings.begin(), Siblings.end(), this) - Siblings.begin());
}

void TComponent::SetComponentIndex(Integer Value)
{
    if (!FOwner) return;
    auto& Siblings = FOwner->FComponents;
    const Integer Current = ComponentIndex();
    // Out-of-range positions go to the nearest end: among three siblings 5 becomes 2, which after
    // the erase is the end of the remaining two.
    Value = std::clamp(Value, 0, Integer(Siblings.size()) - 1);
    Siblings.erase(Siblings.begin() + Current);
    Siblings.insert(Siblings.begin() + Value, this);
    // The listener lists are sorted by FOrder, which has to follow the new sequence.
    FOwner->RenumberComponents();
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    // Raises on a duplicate name before anything has changed, so a refused component keeps its old
    // owner.
    ValidateRename(AComponent, u"", AComponent->FName);
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    // Owning a component can change what this one listens to, so the step runs where Listens is
    // compared before and after.
    ChangeListening([&] { FComponents.push_back(AComponent); });
    AComponent->FOwner = this;
    // The number is higher than those given before, so appending below keeps the listener lists
    // sorted, as the binary search in ListenerChanged requires.
    AComponent->FOrder = FNextOrder++;
    for (const TOperation Operation : {TOperation::opInsert, TOperation::opRemove})
        if (AComponent->Listens(Operation)) ListenersOf(Operation).push_back(AComponent);
    IndexName(AComponent);
    if (FComponentState.Contains(TComponentStateItem::csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    ValidateRename(AComponent, AComponent->FName, u"");
    // Sent while AComponent is still owned and indexed: handlers can look it up, and
    // UnlinkQuietComponents relies on the owner pointers.
    Notification(AComponent, TOperation::opRemove);
    Remove(AComponent);
}

// Takes the component out without a notification. FOwner is cleared last, after the name index and
// listener lists have let go of it.
void TComponent::Remove(TComponent* AComponent)
{
    UnindexName(AComponent);
    for (const TOperation Operation : {TOperation::opInsert, TOperation::opRemove})
        if (AComponent->Listens(Operation)) EraseFirst(ListenersOf(Operation), AComponent);
    ChangeListening([&] { EraseFirst(FComponents, AComponent); });
    AComponent->FOwner = nullptr;
}

void TComponent::AfterConstruction()
{
    inherited::AfterConstruction();
    // Looks from the actual class up to TComponent for one that declares its own Notification. If
    // there is none, the component becomes passive and its owner need not call it; if there is
    // one, HearsInsertions decides whether insertions are passed on as well.
    for (TClass Class = ClassType(); Class != TComponent::StaticClass(); Class = Class->ClassParent())
        if (Class->DeclaresNotification()) {
            if (!HearsInsertions()) ChangeListening([&] { FRemovalsOnly = true; });
            return;
        }
    ChangeListening([&] { FPassive = true; });
}

bool TComponent::HearsInsertions() const noexcept
{
    return true;
}

template <class F> void TComponent::ChangeListening(F AChange)
{
    // Compares the state around AChange and reports just the operations that differ. Without an
    // owner there is no list to correct; InsertComponent reads the state later.
    const bool Inserts = Listens(TOperation::opInsert), Removes = Listens(TOperation::opRemove);
    AChange();
    if (!FOwner) return;
    if (Inserts != Listens(TOperation::opInsert)) FOwner->ListenerChanged(this, TOperation::opInsert);
    if (Removes != Listens(TOperation::opRemove)) FOwner->ListenerChanged(this, TOperation::opRemove);
}

void TComponent::ListenerChanged(TComponent* AComponent, TOperation AOperation)
{
    std::vector<TComponent*>& List = ListenersOf(AOperation);
    if (!AComponent->Listens(AOperation)) {
        EraseFirst(List, AComponent);
        return;
    }
    // Puts the component back at its place by age: with orders 1, 4 and 9 in the list, order 5
    // goes before 9.
    const auto Place = std::upper_bound(List.begin(), List.end(), AComponent->FOrder,
                                        [](size_t Order, const TComponent* C) { return Order < C->FOrder; });
    List.insert(Place, AComponent);
}

void TComponent::RenumberComponents()
{
    ListenersOf(TOperation::opInsert).clear();
    ListenersOf(TOperation::opRemove).clear();
    for (TComponent* Component : FComponents) {
        // Numbers go on from FNextOrder instead of restarting, so a component inserted later still
        // sorts last.
        Component->FOrder = FNextOrder++;
        for (const TOperation Operation : {TOperation::opInsert, TOperation::opRemove})
            if (Component->Listens(Operation)) ListenersOf(Operation).push_back(Component);
    }
}

void TComponent::DestroyComponents()
{
    // Looks at the list afresh in each round, because a destructor may free siblings as well.
    while (!FComponents.empty()) {
        TComponent* Instance = FComponents.back();
        // A component others listen to leaves with a notification; the rest quietly.
        if (Instance->FComponentState.Contains(TComponentStateItem::csFreeNotification))
            RemoveComponent(Instance);
        else
            Remove(Instance);
        // The component has no owner by now, so its teardown does not call back into this list.
        delete Instance;
    }
}

void TComponent::Destroying()
{
    // Ends the walk at a tree already marked, so the repeated calls from the destructors cost
    // little.
    if (FComponentState.Contains(TComponentStateItem::csDestroying)) return;
    FComponentState.Include(TComponentStateItem::csDestroying);
    for (TComponent* Component : FComponents)
        Component->Destroying();
}

TComponent* TComponent::FindComponent(UnicodeStringView AName) const
{
    if (AName.empty()) return nullptr;
    const auto It = FNameIndex.find(AName);
    return It == FNameIndex.end() ? nullptr : It->second;
}

// Hashes the upper-case form because TNameEqual ignores case: names that count as equal, such as
// Ok and OK, must give the same hash or the lookup would miss them.
size_t TComponent::TNameHash::operator()(UnicodeStringView AName) const
{
    size_t Hash = 14695981039346656037u;
    for (const Char C : AName)
        Hash = (Hash ^ AsciiUpper(C)) * 1099511628211u;
    return Hash;
}

bool TComponent::TNameEqual::operator()(UnicodeStringView A, UnicodeStringView B) const noexcept
{
    return SameText(A, B);
}

void TComponent::IndexName(TComponent* AComponent)
{
    // emplace leaves an existing entry for the same name in place, so a second component under
    // that name is not indexed.
    if (!AComponent->FName.empty()) FNameIndex.emplace(AComponent->FName, AComponent);
}

void TComponent::UnindexName(TComponent* AComponent)
{
    // IndexName keeps no empty name.
    if (AComponent->FName.empty()) return;
    const auto It = FNameIndex.find(AComponent->FName);
    // The entry may belong to another component of the same name; then it stays.
    if (It != FNameIndex.end() && It->second == AComponent) FNameIndex.erase(It);
}

void TComponent::SetName(const UnicodeString& NewName)
{
    // Compares exactly, so a change of case alone, such as ok to OK, is carried out.
    // ValidateRename treats those two as the same name and does not look for a duplicate.
    if (FName == NewName) return;
    if (!NewName.empty() && !IsValidIdent(NewName)) throw EComponentError(SInvalidName, {NewName});
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    // The index is searched by FName, so the old entry has to go before the name changes.
    if (FOwner) FOwner->UnindexName(this);
    FName = NewName;
    if (FOwner) FOwner->IndexName(this);
}

void TComponent::ValidateRename(TComponent* AComponent, UnicodeStringView CurName, UnicodeStringView NewName)
{
    // FindComponent returns null for an empty name, so unnamed components pass and a name can be
    // cleared freely.
    if (AComponent && !SameText(CurName, NewName)) {
        const TComponent* Existing = FindComponent(NewName);
        if (Existing && Existing != AComponent) throw EComponentError(SDuplicateName, {NewName});
    }
    // In design mode the check climbs through the owners, so a name must be free in each designing
    // level and in the owner above it.
    if (FComponentState.Contains(TComponentStateItem::csDesigning) && FOwner)
        FOwner->ValidateRename(AComponent, CurName, NewName);
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    // Siblings hear of each other through their owner's notifications.
    if ((!FOwner || AComponent->FOwner != FOwner) &&
        std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        // Records the link on both sides. A.FreeNotification(B) stores B in A and calls B, which
        // stores A and calls A again; that third call finds B already there and ends the
        // recursion.
        FFreeNotifies.push_back(AComponent);
        AComponent->FreeNotification(this);
    }
    // Set for siblings as well: it makes DestroyComponents remove this component with a
    // notification instead of quietly.
    FComponentState.Include(TComponentStateItem::csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent)
{
    EraseFirst(FFreeNotifies, AComponent);
}

void TComponent::RemoveFreeNotifications()
{
    // Each round ends at least one link, either in the listener's Notification or by the check
    // below it, so the loop finishes even when listeners free one another.
    while (!FFreeNotifies.empty()) {
        TComponent* Listener = FFreeNotifies.back();
        Listener->Notification(this, TOperation::opRemove);
        // A Notification override that skips the inherited step still ends the link.
        if (!FFreeNotifies.empty() && FFreeNotifies.back() == Listener) RemoveFreeNotification(Listener);
    }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == TOperation::opRemove && AComponent) {
        // Cuts the link in both directions first, so neither side keeps a pointer to the other
        // once AComponent is gone.
        RemoveFreeNotification(AComponent);
        UnlinkQuietComponents(AComponent);
    }
    // Handlers may free owned components: walk down from the end and stay inside the shrinking list.
    const std::vector<TComponent*>& Listeners = ListenersOf(Operation);
    for (size_t I = Listeners.size(); I > 0; I = std::min(I - 1, Listeners.size()))
        Listeners[I - 1]->Notification(AComponent, Operation);
}

// The owned components that do not listen are not told; of a removal they would only have ended their
// links with AComponent.
void TComponent::UnlinkQuietComponents(TComponent* AComponent)
{
    auto& Linked = AComponent->FFreeNotifies;
    // RemoveFreeNotification erases from this same list, hence the walk from the end with a
    // bounded index.
    for (size_t I = Linked.size(); I > 0; I = std::min(I - 1, Linked.size())) {
        TComponent* Component = Linked[I - 1];
        if (Component->FOwner == this && !Component->Listens(TOperation::opRemove))
            Component->RemoveFreeNotification(AComponent);
    }
}

void TComponent::Loading()
{
    FComponentState.Include(TComponentStateItem::csLoading);
}

void TComponent::Loaded()
{
    FComponentState.Exclude(TComponentStateItem::csLoading);
}

void TComponent::Updating()
{
    FComponentState.Include(TComponentStateItem::csUpdating);
}

void TComponent::Updated()
{
    FComponentState.Exclude(TComponentStateItem::csUpdating);
}

void TComponent::GetChildren(TGetChildProc, TComponent*) {}

TComponent* TComponent::GetChildOwner()
{
    return nullptr;
}

TComponent* TComponent::GetChildParent()
{
    return this;
}

void TComponent::SetChildOrder(TComponent*, Integer) {}

bool TComponent::HasParent() const
{
    return false;
}

TComponent* TComponent::GetParentComponent() const
{
    return nullptr;
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::ReadState(TReader* Reader)
{
    Reader->ReadData(this);
}

void TComponent::WriteState(TWriter* Writer)
{
    Writer->WriteData(this);
}

void TComponent::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // FDesignInfo packs two signed 16-bit values, Left in the low half and Top in the high half.
    // Left 10 with Top -2 gives 0xFFFE000A; the SmallInt casts bring back 10 and -2. A half that
    // is zero is not written.
    Filer->DefineProperty(u"Left", TReaderProc(this, &TComponent::ReadLeft),
                          TWriterProc(this, &TComponent::WriteLeft), SmallInt(FDesignInfo) != 0);
    Filer->DefineProperty(u"Top", TReaderProc(this, &TComponent::ReadTop),
                          TWriterProc(this, &TComponent::WriteTop), SmallInt(FDesignInfo >> 16) != 0);
}

void TComponent::ReadLeft(TReader* Reader)
{
    // Replaces the low half and keeps the high one, so Left and Top can be read in either order.
    // The mask stops the sign bits of a negative Left from spilling into Top.
    FDesignInfo =
        Integer((Cardinal(FDesignInfo) & 0xFFFF0000u) | (Cardinal(Reader->ReadInteger()) & 0xFFFFu));
}

void TComponent::ReadTop(TReader* Reader)
{
    FDesignInfo = Integer((Cardinal(FDesignInfo) & 0xFFFFu) | (Cardinal(Reader->ReadInteger()) << 16));
}

void TComponent::WriteLeft(TWriter* Writer)
{
    Writer->WriteInteger(SmallInt(FDesignInfo));
}

void TComponent::WriteTop(TWriter* Writer)
{
    Writer->WriteInteger(SmallInt(FDesignInfo >> 16));
}

// ---- Loading lists ----

namespace {

// Head of a per-thread chain through FPrevious. An observer must be destroyed on the thread that
// created it, since another thread's chain does not contain it.
thread_local RTLDetail::TFreeObserver* FreeObservers = nullptr;
thread_local RTLDetail::TLoadList* ActiveScope = nullptr;

} // namespace

RTLDetail::TFreeObserver::TFreeObserver() : FPrevious(FreeObservers)
{
    FreeObservers = this;
}

RTLDetail::TFreeObserver::~TFreeObserver()
{
    // Searches the chain instead of popping its head, because observers may end in another order
    // than they began. The pointer to a link treats the head and a middle entry alike.
    for (TFreeObserver** Link = &FreeObservers; *Link; Link = &(*Link)->FPrevious)
        if (*Link == this) {
            *Link = FPrevious;
            return;
        }
}

void RTLDetail::TFreeObserver::NotifyFreeing(TPersistent* Instance)
{
    for (TFreeObserver* Observer = FreeObservers; Observer; Observer = Observer->FPrevious)
        Observer->Freeing(Instance);
}

void RTLDetail::TLoadList::Add(TComponent* Component)
{
    FItems.push_back(Component);
}

bool RTLDetail::TLoadList::Contains(const TComponent* Component) const
{
    return std::find(FItems.begin(), FItems.end(), Component) != FItems.end();
}

void RTLDetail::TLoadList::CallLoaded()
{
    // Loaded may free components further down the list; Freeing leaves a gap in their place. When one
    // raises, the rest leave the loading state without it.
    for (size_t I = 0; I < FItems.size(); ++I) {
        // Empties the slot before the call, so a component that frees itself in Loaded is not
        // touched again. The size is read in each round, so entries added meanwhile get their turn
        // too.
        TComponent* Component = std::exchange(FItems[I], nullptr);
        if (!Component) continue;
        try {
            Component->Loaded();
        } catch (...) {
            Abandon();
            throw;
        }
    }
    FItems.clear();
}

void RTLDetail::TLoadList::Abandon()
{
    for (TComponent* Component : FItems)
        if (Component) Component->FComponentState.Exclude(TComponentStateItem::csLoading);
    FItems.clear();
}

void RTLDetail::TLoadList::Freeing(TPersistent* Instance)
{
    for (TComponent*& Component : FItems)
        if (Component == Instance) Component = nullptr;
}

void RTLDetail::CreateNextLoading()
{
    CreatingLoaded = true;
}

TLoadingScope::TLoadingScope() : FUncaught(std::uncaught_exceptions())
{
    // Another scope on this thread is already collecting; this one stays without a list and its
    // destructor does nothing.
    if (ActiveScope) return;
    FList = std::make_unique<RTLDetail::TLoadList>();
    ActiveScope = FList.get();
}

TLoadingScope::~TLoadingScope() noexcept(false)
{
    if (!FList) return;
    // Cleared before Loaded runs, so components created by those handlers do not join the list
    // being worked through.
    ActiveScope = nullptr;
    // More exceptions in flight than at the start mean the scope is being left by a throw.
    // Comparing counts, not testing for zero, lets a scope opened during unwinding, with 1 at both
    // ends, still call Loaded.
    if (std::uncaught_exceptions() > FUncaught)
        FList->Abandon();
    else
        FList->CallLoaded();
}

RTLDetail::TLoadList* TLoadingScope::Active() noexcept
{
    return ActiveScope;
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    if (Value)
        FComponentState.Include(TComponentStateItem::csDesigning);
    else
        FComponentState.Exclude(TComponentStateItem::csDesigning);
    if (SetChildren)
        for (TComponent* Component : FComponents)
            Component->SetDesigning(Value);
}

// ---- TList ----

TList::~TList()
{
    Clear();
}

void TList::BeforeDestruction()
{
    // Notify still reaches the overrides of derived classes here, so an owning list frees its
    // items. In ~TList it would be the empty base version.
    Clear();
    inherited::BeforeDestruction();
}

void TList::CheckIndex(Integer Index) const
{
    if (Index < 0 || Index >= FCount) ListIndexError(Index);
}

void TList::Grow()
{
    // Small lists grow by fixed steps, large ones by a quarter: the capacity goes 0, 4, 8, 12, 28,
    // 44, 60, 76, 95.
    const Integer Delta = Capacity() > 64 ? Capacity() / 4 : Capacity() > 8 ? 16 : 4;
    SetCapacity(Capacity() + Delta);
}

Integer TList::Add(void* Item)
{
    const Integer Index = FCount;
    if (FCount == Capacity()) Grow();
    FItems[size_t(FCount++)] = Item;
    if (Item) Notify(Item, TListNotification::lnAdded);
    return Index;
}

void TList::Insert(Integer Index, void* Item)
{
    if (Index < 0 || Index > FCount) ListIndexError(Index);
    if (FCount == Capacity()) Grow();
    // Copies from the end so that no item is overwritten before it has moved. Index may equal
    // FCount, which appends.
    std::move_backward(FItems.begin() + Index, FItems.begin() + FCount, FItems.begin() + FCount + 1);
    FItems[size_t(Index)] = Item;
    ++FCount;
    if (Item) Notify(Item, TListNotification::lnAdded);
}

void TList::Delete(Integer Index)
{
    CheckIndex(Index);
    void* Item = FItems[size_t(Index)];
    std::move(FItems.begin() + Index + 1, FItems.begin() + FCount, FItems.begin() + Index);
    // Keeps the spare slots nil, which SetCount relies on when it raises the count.
    FItems[size_t(--FCount)] = nullptr;
    // Comes after the list is consistent again, as the handler may free the item or use the list.
    if (Item) Notify(Item, TListNotification::lnDeleted);
}

Integer TList::Remove(void* Item)
{
    const Integer Index = IndexOf(Item);
    if (Index >= 0) Delete(Index);
    return Index;
}

void* TList::Extract(void* Item)
{
    const Integer Index = IndexOf(Item);
    if (Index < 0) return nullptr;
    // With a nil slot Delete sends no lnDeleted, so an owning list does not free the item; it goes
    // back to the caller with lnExtracted instead.
    FItems[size_t(Index)] = nullptr;
    Delete(Index);
    Notify(Item, TListNotification::lnExtracted);
    return Item;
}

void TList::Clear()
{
    // The count has to reach 0 first, since SetCapacity refuses to go below it.
    SetCount(0);
    SetCapacity(0);
}

void TList::Exchange(Integer Index1, Integer Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
}

void TList::Move(Integer CurIndex, Integer NewIndex)
{
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    void* Item = FItems[size_t(CurIndex)];
    // The items between the two places close the gap towards CurIndex: moving 0 to 2 in {A, B, C,
    // D} gives {B, C, A, D}.
    if (CurIndex < NewIndex)
        std::move(FItems.begin() + CurIndex + 1, FItems.begin() + NewIndex + 1, FItems.begin() + CurIndex);
    else
        std::move_backward(FItems.begin() + NewIndex, FItems.begin() + CurIndex,
                           FItems.begin() + CurIndex + 1);
    FItems[size_t(NewIndex)] = Item;
}

Integer TList::IndexOf(const void* Item) const
{
    // Stops at FCount, or a search for nil would find a spare slot.
    const auto End = FItems.begin() + FCount;
    const auto It = std::find(FItems.begin(), End, Item);
    return It == End ? -1 : Integer(It - FItems.begin());
}

void* TList::Get(Integer Index) const
{
    CheckIndex(Index);
    return FItems[size_t(Index)];
}

void TList::Put(Integer Index, void* Item)
{
    CheckIndex(Index);
    void* Old = FItems[size_t(Index)];
    if (Old == Item) return;
    FItems[size_t(Index)] = Item;
    if (Old) Notify(Old, TListNotification::lnDeleted);
    if (Item) Notify(Item, TListNotification::lnAdded);
}

void TList::SetCount(Integer NewCount)
{
    if (NewCount < 0) throw EListError(SListCountError, {NewCount});
    if (NewCount > Capacity()) SetCapacity(NewCount);
    // Shrinking deletes one item at a time from the end, so each non-nil item is notified. The
    // count is checked afresh each time because a handler may remove more.
    if (NewCount > FCount)
        FCount = NewCount; // the slots past the old count are already nil
    else
        while (FCount > NewCount)
            Delete(FCount - 1);
}

void TList::SetCapacity(Integer NewCapacity)
{
    if (NewCapacity < FCount) throw EListError(SListCapacityError, {NewCapacity});
    // The vector's size is the capacity; FCount marks the part in use.
    FItems.resize(size_t(NewCapacity), nullptr);
    FItems.shrink_to_fit();
}

void TList::Notify(void*, TListNotification) {}

// ---- TObjectList ----

void TObjectList::Notify(void* Ptr, TListNotification Action)
{
    // Extraction does not free, which is how an item leaves an owning list alive. After a free,
    // the inherited step gets a bare address that must not be dereferenced.
    if (Action == TListNotification::lnDeleted && FOwnsObjects) Free(static_cast<TObject*>(Ptr));
    inherited::Notify(Ptr, Action);
}

// ---- TComponentList ----

// Hears of the list's components being freed and takes them out of the list.
class TComponentList::TNexus final : public TComponent
{
    RTL_CLASS_INLINE(TNexus, TComponent)
public:
    explicit TNexus(TComponentList* AList) : TComponent(nullptr), FList(AList) {}

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        inherited::Notification(AComponent, Operation);
        // Extract and not Remove: the component is already being freed, and lnDeleted would make
        // an owning list free it again.
        if (Operation == TOperation::opRemove) (void)FList->Extract(AComponent);
    }

private:
    TComponentList* FList;
};

TComponentList::TComponentList(bool AOwnsObjects) : TObjectList(AOwnsObjects), FNexus(TNexus::Create(this)) {}

TComponentList::~TComponentList()
{
    // Notify needs FNexus to end the links, so the list is emptied before the nexus goes.
    Clear();
    delete FNexus;
}

void TComponentList::Notify(void* Ptr, TListNotification Action)
{
    // The void pointer came from a TObject pointer, so the way back has to pass through that type.
    TComponent* Component = static_cast<TComponent*>(static_cast<TObject*>(Ptr));
    // The link is ended before the inherited step, which may free the component.
    if (Action == TListNotification::lnAdded)
        FNexus->FreeNotification(Component);
    else
        FNexus->RemoveFreeNotification(Component);
    inherited::Notify(Ptr, Action);
}

// ---- TCollectionItem ----

TCollectionItem::~TCollectionItem()
{
    SetCollection(nullptr);
}

void TCollectionItem::AfterConstruction()
{
    // The item joins its collection now and not in its constructor, so that Notify and Update meet
    // a complete object.
    SetCollection(std::exchange(FJoining, nullptr));
    inherited::AfterConstruction();
}

void TCollectionItem::BeforeDestruction()
{
    // Leaves the collection while overrides still work; the destructor's call then finds
    // FCollection null and returns.
    SetCollection(nullptr);
    inherited::BeforeDestruction();
}

void TCollectionItem::SetCollection(TCollection* Value)
{
    if (FCollection == Value) return;
    // RemoveItem clears FCollection and InsertItem sets it, so the pointer is not assigned here.
    // An item that moves gets a new ID from its new collection.
    if (FCollection) FCollection->RemoveItem(this);
    if (Value) Value->InsertItem(this);
}

TPersistent* TCollectionItem::GetOwner()
{
    return FCollection;
}

Integer TCollectionItem::Index() const
{
    if (!FCollection) return -1;
    const auto& Items = FCollection->FItems;
    return Integer(std::find(Items.begin(), Items.end(), this) - Items.begin());
}

void TCollectionItem::SetIndex(Integer Value)
{
    const Integer Current = Index();
    if (Current < 0 || Current == Value) return;
    auto& Items = FCollection->FItems;
    if (Value < 0 || Value >= Integer(Items.size())) ListIndexError(Value);
    Items.erase(Items.begin() + Current);
    Items.insert(Items.begin() + Value, this);
    // Moving one item shifts others, so the whole collection is reported, not this item alone.
    Changed(true);
}

UnicodeString TCollectionItem::DisplayName() const
{
    return ClassName();
}

void TCollectionItem::Changed(bool AllItems)
{
    if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---- TCollection ----

TCollection::TCollection(TClassOf<TCollectionItem> AItemClass) : FItemClass(AItemClass) {}

TCollection::~TCollection()
{
    FUpdateCount = 1;
    Clear();
}

void TCollection::BeforeDestruction()
{
    // Holds the count above zero for good: the updates inside Clear go from 1 to 2 and back, so a
    // dying collection does not call Update.
    FUpdateCount = 1;
    Clear();
    inherited::BeforeDestruction();
}

TCollectionItem* TCollection::Add()
{
    // The item puts itself into FItems at the end of its construction, through SetCollection.
    return FItemClass.Create(this);
}

TCollectionItem* TCollection::Insert(Integer Index)
{
    TCollectionItem* Item = Add();
    // The new item is already at the end, so the old count is a valid Index and leaves it there.
    Item->SetIndex(Index);
    return Item;
}

void TCollection::Delete(Integer Index)
{
    TCollectionItem* Item = Items(Index);
    // Deleting by index sends cnDeleting here and then cnExtracting from RemoveItem, as the item
    // takes itself out. Clear sends just the latter.
    Notify(Item, TCollectionNotification::cnDeleting);
    delete Item;
}

void TCollection::Clear()
{
    if (FItems.empty()) return;
    // Each deleted item removes itself from FItems, which ends the loop. The update bracket joins
    // the changes into one Update.
    WhileUpdating(*this, [&] {
        while (!FItems.empty())
            delete FItems.back();
    });
}

void TCollection::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TCollection*>(Source);
    if (!Other) {
        inherited::Assign(Source);
        return;
    }
    // Clear opens a nested update, which does not reach zero, so listeners see one change after
    // the copy and not the empty state between.
    WhileUpdating(*this, [&] {
        Clear();
        for (TCollectionItem* Item : Other->FItems)
            Add()->Assign(Item);
    });
}

void TCollection::BeginUpdate()
{
    ++FUpdateCount;
}

void TCollection::EndUpdate()
{
    --FUpdateCount;
    // Reports when the outermost update ends; inner ones leave the count above zero.
    Changed();
}

TCollectionItem* TCollection::Items(Integer Index) const
{
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    return FItems[size_t(Index)];
}

void TCollection::SetItem(Integer Index, TCollectionItem* Value)
{
    // Copies the contents of Value into the item at Index; the item itself, with its ID and place,
    // stays.
    Items(Index)->Assign(Value);
}

TCollectionItem* TCollection::FindItemID(Integer ID) const
{
    for (TCollectionItem* Item : FItems)
        if (Item->FID == ID) return Item;
    return nullptr;
}

void TCollection::Changed()
{
    if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::InsertItem(TCollectionItem* Item)
{
    FItems.push_back(Item);
    Item->FCollection = this;
    // IDs count upwards and do not follow the position, so FindItemID finds an item after SetIndex
    // has moved it.
    Item->FID = FNextID++;
    Notify(Item, TCollectionNotification::cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    // Sent while the item is still in the list, so a handler can read its Index; Changed follows
    // once it is out.
    Notify(Item, TCollectionNotification::cnExtracting);
    EraseFirst(FItems, Item);
    Item->FCollection = nullptr;
    Changed();
}
