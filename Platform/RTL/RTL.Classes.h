#pragma once

// The persistent, component, collection and list roots.
//
// Ownership: a component is created with its owner (TComponent(AOwner)), which keeps its owned
// components in creation order and frees them, newest first, when it is freed. A component that must
// hear when another one (not a sibling under the same owner) goes away asks it with FreeNotification;
// both are then told through Notification(opRemove) whichever dies first, so references between them can
// be cleared. The owner passes every Notification on to all it owns, which covers siblings.
//
// Lists, collections and components free their contents, send their free notifications and leave their
// owner in BeforeDestruction, where the overrides of Notify and Notification are still reached and the
// dying object still has its own class (as the platform does in its destructors); a derived destructor
// body therefore no longer sees them. A collection item joins its collection in AfterConstruction, once
// its own constructor has set its fields, and leaves it in BeforeDestruction.
//
// Streaming (RTL.Filer.h): a component writes itself and its children through WriteState and
// GetChildren, and reads itself through ReadState; the reader creates the children by class name. Every
// component the reader creates is in csLoading from its construction until Loaded, which the reader
// calls once per component, in creation order, after the whole stream. csReading and csWriting mark the
// component whose state is being read or written. TLoadingScope gives trees built in code the same
// loading phase.

#include "RTL.Properties.h"
#include "RTL.Sets.h"

#include <memory>
#include <unordered_map>
#include <vector>

RTL_ENUM(TOperation, opInsert, opRemove);
RTL_ENUM(TComponentStateItem, csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor,
         csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance);
using TComponentState = TSet<TComponentStateItem>;
RTL_ENUM(TListNotification, lnAdded, lnExtracted, lnDeleted);
RTL_ENUM(TCollectionNotification, cnAdding, cnAdded, cnExtracting, cnExtracted, cnDeleting, cnRemoved);
// Text placement along a line and across lines.
RTL_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter);
RTL_ENUM(TVerticalAlignment, taAlignTop, taAlignBottom, taVerticalCenter);

class TFiler;
class TReader;
class TWriter;
class TCollection;
class TComponent;
namespace RTLDetail {
class TLoadList;
}

// Receives each child that GetChildren enumerates.
using TGetChildProc = TDelegate<void(TComponent* Child)>;

// The platform's identifier test: a letter or "_" first, then letters, digits or "_"; with AllowDots,
// dots between such parts.
[[nodiscard]] bool IsValidIdent(UnicodeStringView Ident, bool AllowDots = false);

class TPersistent : public TObject
{
    RTL_CLASS(TPersistent, TObject)
public:
    TPersistent() = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;

    // Copies Source into this object; the base lets Source try through AssignTo and raises EConvertError
    // "Cannot assign a %s to a %s" when nobody knows how.
    virtual void Assign(TPersistent* Source);
    // The object this one belongs to (a component's owner, an item's collection), or nullptr.
    [[nodiscard]] virtual TPersistent* GetOwner() { return nullptr; }
    void BeforeDestruction() override;

protected:
    friend class TReader;
    friend class TWriter;

    virtual void AssignTo(TPersistent* Dest);
    // The hook through which a class stores data that is not a published property: it calls the filer's
    // DefineProperty and DefineBinaryProperty for each such piece.
    virtual void DefineProperties(TFiler* Filer);
    [[noreturn]] void AssignError(TPersistent* Source);
};

class TComponent : public TImplements<TPersistent, IInterface>
{
    RTL_CLASS(TComponent, TPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TComponent*>;

    explicit TComponent(TComponent* AOwner);
    // BeforeDestruction does the work of the destructor while the object is whole; the destructor
    // repeats it (finding nothing left) for an object whose AfterConstruction raised.
    ~TComponent() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    // Ownership
    [[nodiscard]] TComponent* Owner() const noexcept { return FOwner; }
    [[nodiscard]] TPersistent* GetOwner() override { return FOwner; }
    [[nodiscard]] Integer ComponentCount() const noexcept { return Integer(FComponents.size()); }
    // Raises EListError for an index outside 0 .. ComponentCount - 1.
    [[nodiscard]] TComponent* Components(Integer Index) const;
    // The position in the owner's list; -1 without owner.
    [[nodiscard]] Integer ComponentIndex() const;
    void SetComponentIndex(Integer Value);
    // Takes AComponent over from its current owner.
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();
    // Marks this component and all it owns as being destroyed.
    void Destroying();
    // An owned component by name ignoring ASCII case, or nullptr.
    [[nodiscard]] TComponent* FindComponent(UnicodeStringView AName) const;

    // Name: empty, or a valid identifier unique among the owner's components. Raises EComponentError
    // "'%s' is not a valid component name" or "A component named %s already exists".
    [[nodiscard]] const UnicodeString& Name() const noexcept { return FName; }
    virtual void SetName(const UnicodeString& NewName);
    [[nodiscard]] NativeInt Tag() const noexcept { return FTag; }
    void SetTag(NativeInt Value) { FTag = Value; }

    // Free notifications
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // State: csLoading from Loading until Loaded; csDesigning through SetDesigning; csUpdating from
    // Updating until Updated (the reader brackets reading into an existing component with them).
    [[nodiscard]] TComponentState ComponentState() const noexcept { return FComponentState; }
    void Loading();
    virtual void Loaded();
    virtual void Updating();
    virtual void Updated();
    void SetDesigning(bool Value, bool SetChildren = true);

    // Streaming hooks, with the platform's defaults.
    // Calls Proc for each component streamed as a child of this one (none here; forms and data modules
    // give the components they own).
    virtual void GetChildren(TGetChildProc Proc, TComponent* Root);
    // The owner of the children read into this component; nil (the default) means the stream's root.
    [[nodiscard]] virtual TComponent* GetChildOwner();
    // The parent of the children read into this component: itself.
    [[nodiscard]] virtual TComponent* GetChildParent();
    // Moves Child to Order among this component's streamed children (the stream's child position).
    virtual void SetChildOrder(TComponent* Child, Integer Order);
    // Whether the component has a parent besides its owner (a control); the reader then hands it the
    // component that its children were read into.
    [[nodiscard]] virtual bool HasParent() const;
    [[nodiscard]] virtual TComponent* GetParentComponent() const;
    virtual void SetParentComponent(TComponent* Value);
    // The design-time position, kept as the stream's "Left" (low word) and "Top" (high word).
    [[nodiscard]] Integer DesignInfo() const noexcept { return FDesignInfo; }
    void SetDesignInfo(Integer Value) { FDesignInfo = Value; }

protected:
    // Told about AComponent being inserted into this component's tree or going away; passes it on to
    // the owned components that listen: those whose class declares Notification, and those that own
    // components. A class that declares none hears nothing of its siblings.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Whether the class's Notification wants insertions; one that acts on removals only says no, and
    // its owner then skips it on every insertion (a load of many such components stays linear). Asked
    // once, when the component is constructed.
    [[nodiscard]] virtual bool HearsInsertions() const noexcept;
    virtual void ValidateRename(TComponent* AComponent, UnicodeStringView CurName, UnicodeStringView NewName);
    // Tells every component that asked for a free notification that this one goes away, and forgets
    // them. BeforeDestruction does it; a descendant may do it earlier.
    void RemoveFreeNotifications();
    // Reads or writes the component's properties and children (the filer's ReadData, WriteData).
    virtual void ReadState(TReader* Reader);
    virtual void WriteState(TWriter* Writer);
    // The design info as "Left" and "Top", written when not 0.
    void DefineProperties(TFiler* Filer) override;

private:
    friend class RTLDetail::TLoadList;
    friend class TReader;
    friend class TWriter;

    void RemoveNotification(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void ReadLeft(TReader* Reader);
    void ReadTop(TReader* Reader);
    void WriteLeft(TWriter* Writer);
    void WriteTop(TWriter* Writer);

    TComponent* FOwner = nullptr;
    // Not noexcept: the standard library then keeps each name's hash in its node instead of hashing the
    // names it walks past again.
    struct TNameHash {
        size_t operator()(UnicodeStringView AName) const;
    };
    struct TNameEqual {
        bool operator()(UnicodeStringView A, UnicodeStringView B) const noexcept;
    };

    void IndexName(TComponent* AComponent);
    void UnindexName(TComponent* AComponent);
    // Whether notifications of AOperation reach this component through its owner: it owns components
    // (and passes them on), its class listens (to insertions too unless HearsInsertions says no), or it
    // is not classified yet (a component held by value never is).
    [[nodiscard]] bool Listens(TOperation AOperation) const noexcept
    {
        return !FComponents.empty() || (!FPassive && (AOperation == TOperation::opRemove || !FRemovalsOnly));
    }
    [[nodiscard]] std::vector<TComponent*>& ListenersOf(TOperation AOperation) noexcept
    {
        return FListeners[AOperation == TOperation::opInsert ? 0 : 1];
    }
    // Runs AChange and updates the owner's lists where it changed what this component listens to.
    template <class F> void ChangeListening(F AChange);
    void ListenerChanged(TComponent* AComponent, TOperation AOperation);
    void RenumberComponents();
    void UnlinkQuietComponents(TComponent* AComponent);

    UnicodeString FName;
    NativeInt FTag = 0;
    std::vector<TComponent*> FComponents;
    // The owned components that Listen to insertions and to removals, each in the order of FComponents;
    // FOrder numbers them so that one that starts listening finds its place.
    std::vector<TComponent*> FListeners[2];
    size_t FOrder = 0;
    size_t FNextOrder = 0;
    // The class declares no Notification; it declares one for removals only.
    bool FPassive = false;
    bool FRemovalsOnly = false;
    // The named owned components by name ignoring ASCII case; the keys view the components' own names,
    // so a rename leaves the index before the name changes.
    std::unordered_map<UnicodeStringView, TComponent*, TNameHash, TNameEqual> FNameIndex;
    std::vector<TComponent*> FFreeNotifies;
    TComponentState FComponentState;
    Integer FDesignInfo = 0;
};

namespace RTLDetail {

// Told of every persistent freed on its thread while it exists, so that loading lists and readers never
// keep a pointer to a freed object.
class TFreeObserver
{
public:
    TFreeObserver(const TFreeObserver&) = delete;
    TFreeObserver& operator=(const TFreeObserver&) = delete;
    virtual void Freeing(TPersistent* Instance) = 0;
    static void NotifyFreeing(TPersistent* Instance);

protected:
    TFreeObserver();
    virtual ~TFreeObserver();

private:
    TFreeObserver* FPrevious;
};

// Components waiting for Loaded, in creation order.
class TLoadList final : public TFreeObserver
{
public:
    void Add(TComponent* Component);
    [[nodiscard]] bool Contains(const TComponent* Component) const;
    // Loaded on each component in order; the list is empty afterwards.
    void CallLoaded();
    // Ends the loading phase without Loaded (csLoading is dropped).
    void Abandon();
    void Freeing(TPersistent* Instance) override;

private:
    std::vector<TComponent*> FItems;
};

// The reader marks the component it is about to create: its constructor starts it in csLoading.
void CreateNextLoading();

} // namespace RTLDetail

// Builds a tree in code as a stream would: every component created on this thread while the scope lives
// starts in csLoading, and when the outermost scope ends each of them that still exists gets Loaded
// once, in creation order; components that readers create inside it wait for that end too. An exception
// from Loaded reaches the caller. A scope left by an exception drops csLoading without Loaded.
class TLoadingScope final
{
public:
    TLoadingScope();
    ~TLoadingScope() noexcept(false);
    TLoadingScope(const TLoadingScope&) = delete;
    TLoadingScope& operator=(const TLoadingScope&) = delete;

    // The list of the outermost scope on this thread, or nullptr.
    [[nodiscard]] static RTLDetail::TLoadList* Active() noexcept;

private:
    std::unique_ptr<RTLDetail::TLoadList> FList; // nullptr in a nested scope
    int FUncaught;
};

// The pointer list with its notification hook: every item added, extracted or deleted is told to Notify
// (nil items are not). Index errors raise EListError "List index out of bounds (%d)".
class TList : public TObject
{
    RTL_CLASS(TList, TObject)
public:
    TList() = default;
    ~TList() override;
    void BeforeDestruction() override;

    Integer Add(void* Item);
    void Insert(Integer Index, void* Item);
    void Delete(Integer Index);
    // The item's former index, or -1.
    Integer Remove(void* Item);
    // Takes the item out without deleting it; nullptr when absent.
    void* Extract(void* Item);
    void Clear();
    void Exchange(Integer Index1, Integer Index2);
    void Move(Integer CurIndex, Integer NewIndex);
    [[nodiscard]] Integer IndexOf(const void* Item) const;

    [[nodiscard]] void* Get(Integer Index) const;
    void Put(Integer Index, void* Item);
    [[nodiscard]] void* First() const { return Get(0); }
    [[nodiscard]] void* Last() const { return Get(FCount - 1); }
    [[nodiscard]] Integer Count() const noexcept { return FCount; }
    // Growing adds nil items; shrinking deletes the items past the new count.
    void SetCount(Integer NewCount);
    [[nodiscard]] Integer Capacity() const noexcept { return Integer(FItems.size()); }
    void SetCapacity(Integer NewCapacity);
    // The item array (Count items).
    [[nodiscard]] void** List() noexcept { return FItems.data(); }

protected:
    virtual void Notify(void* Ptr, TListNotification Action);

private:
    void CheckIndex(Integer Index) const;
    void Grow();

    std::vector<void*> FItems; // Capacity slots, of which the first FCount are items
    Integer FCount = 0;
};

// A list of objects that frees its objects when they are deleted, while it owns them.
class TObjectList : public TList
{
    RTL_CLASS(TObjectList, TList)
public:
    explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
    ~TObjectList() override { Clear(); }

    Integer Add(TObject* AObject) { return TList::Add(AObject); }
    void Insert(Integer Index, TObject* AObject) { TList::Insert(Index, AObject); }
    Integer Remove(TObject* AObject) { return TList::Remove(AObject); }
    TObject* Extract(TObject* AObject) { return static_cast<TObject*>(TList::Extract(AObject)); }
    [[nodiscard]] TObject* Items(Integer Index) const { return static_cast<TObject*>(Get(Index)); }
    [[nodiscard]] bool OwnsObjects() const noexcept { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
    void Notify(void* Ptr, TListNotification Action) override;

private:
    bool FOwnsObjects;
};

// A list of components that drops a component when it is freed elsewhere.
class TComponentList : public TObjectList
{
    RTL_CLASS(TComponentList, TObjectList)
public:
    explicit TComponentList(bool AOwnsObjects = true);
    ~TComponentList() override;

    Integer Add(TComponent* AComponent) { return TObjectList::Add(AComponent); }
    void Insert(Integer Index, TComponent* AComponent) { TObjectList::Insert(Index, AComponent); }
    Integer Remove(TComponent* AComponent) { return TObjectList::Remove(AComponent); }
    TComponent* Extract(TComponent* AComponent)
    {
        return static_cast<TComponent*>(TObjectList::Extract(AComponent));
    }
    [[nodiscard]] TComponent* Items(Integer Index) const { return static_cast<TComponent*>(Get(Index)); }

protected:
    void Notify(void* Ptr, TListNotification Action) override;

private:
    class TNexus;
    TComponent* FNexus;
};

class TCollectionItem : public TPersistent
{
    RTL_CLASS(TCollectionItem, TPersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TCollection*>;

    explicit TCollectionItem(TCollection* ACollection) : FJoining(ACollection) {}
    // Leaves the collection when AfterConstruction raised after joining it.
    ~TCollectionItem() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TCollection* Collection() const noexcept { return FCollection; }
    // Moves the item to another collection (none: out of every collection).
    void SetCollection(TCollection* Value);
    [[nodiscard]] TPersistent* GetOwner() override;
    [[nodiscard]] Integer ID() const noexcept { return FID; }
    // The position in the collection; -1 outside one.
    [[nodiscard]] Integer Index() const;
    virtual void SetIndex(Integer Value);
    // The class name unless a descendant says better.
    [[nodiscard]] virtual UnicodeString DisplayName() const;

protected:
    // Reports a change to the collection: the whole collection with AllItems, else this item.
    void Changed(bool AllItems);

private:
    friend class TCollection;

    TCollection* FCollection = nullptr;
    TCollection* FJoining; // the constructor's collection, until AfterConstruction
    Integer FID = 0;
};

class TCollection : public TPersistent
{
    RTL_CLASS(TCollection, TPersistent)
public:
    explicit TCollection(TClassOf<TCollectionItem> AItemClass);
    ~TCollection() override;
    void BeforeDestruction() override;

    TCollectionItem* Add();
    TCollectionItem* Insert(Integer Index);
    // Notifies cnDeleting, then frees the item (which leaves with cnExtracting).
    void Delete(Integer Index);
    void Clear();
    // Copies the items of another collection (through each item's Assign); other sources as the base.
    void Assign(TPersistent* Source) override;

    // Between BeginUpdate and the matching EndUpdate changes are not reported; the outermost EndUpdate
    // reports one change of the whole collection.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    [[nodiscard]] Integer UpdateCount() const noexcept { return FUpdateCount; }

    [[nodiscard]] Integer Count() const noexcept { return Integer(FItems.size()); }
    // Raises EListError for a bad index.
    [[nodiscard]] TCollectionItem* Items(Integer Index) const;
    void SetItem(Integer Index, TCollectionItem* Value);
    [[nodiscard]] TCollectionItem* FindItemID(Integer ID) const;
    [[nodiscard]] TClassOf<TCollectionItem> ItemClass() const noexcept { return FItemClass; }

protected:
    // Reports a change of the whole collection unless updates are held.
    void Changed();
    // A change of Item, or of the whole collection for nullptr.
    virtual void Update(TCollectionItem* Item);
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);

    TClassOf<TCollectionItem> FItemClass;
    std::vector<TCollectionItem*> FItems;
    Integer FUpdateCount = 0;
    Integer FNextID = 0;
};

// A collection that names the object it belongs to (GetOwner), as the inspector and the filer ask.
class TOwnedCollection : public TCollection
{
    RTL_CLASS(TOwnedCollection, TCollection)
public:
    TOwnedCollection(TPersistent* AOwner, TClassOf<TCollectionItem> AItemClass)
        : TCollection(AItemClass), FOwner(AOwner)
    {}
    [[nodiscard]] TPersistent* GetOwner() override { return FOwner; }

private:
    TPersistent* FOwner;
};
