#pragma once

// Styles and resource collections: where a resource finds its master.
//
// A style is the look of one control: it owns the control's resources by slot number (one map per kind)
// and answers their lookups. A lookup goes to the style's own Collection, else to the collection that
// the style's owner offers (IZOLResourceCollection), else to the root collection. A collection answers
// from its items (an item whose resource is of the asked class, never the asker itself) and passes what
// it lacks to its master collection and, at the end of the chain, to the root collection, which holds
// the built-in resource set.
//
// Notifications flow the other way: a collection tells its listeners (styles, collections that use it as
// master) when resources change, and holds their updates while it changes as a whole; a style tells its
// owner (the control) ResourceChanged(style, nil) once per completed update.

#include "ZOL.UI.Application.h"
#include "ZOL.UI.Resources.h"

#include "ZOL.Classes.StringList.h"
#include "ZOL.Generics.Dictionary.h"

class TZOLStyle;
class TZOLResourceCollectionItems;

// ---- Style maps ----

// The resources of one kind of a style by slot number, created on first use and owned.
template <class T> class TZOLStyleMap : public TZOLDictionary<Integer, T*>
{
    using TBase = TZOLDictionary<Integer, T*>;
    RTL_CLASS_INLINE(TZOLStyleMap, TBase)
public:
    explicit TZOLStyleMap(TZOLStyle* AOwner)
        : TBase(TDictionaryOwnerships{TDictionaryOwnership::doOwnsValues}), FOwner(AOwner)
    {}

    [[nodiscard]] T* GetOrCreate(Integer AIndex);
    // The same slots as ASource, each assigned from ASource's resource. A slot both maps have keeps its
    // resource, and with it the default ID that the style's initialisation gave it, so that a copied
    // resource still resets to its slot's default.
    void Assign(TZOLStyleMap& ASource);
    template <class TProc> void Enum(TProc&& AProc) const
    {
        for (const auto& Item : *this)
            AProc(static_cast<TZOLResource*>(Item.Value));
    }

private:
    TZOLStyle* FOwner;
};

using TZOLStyleColorsMap = TZOLStyleMap<TZOLResourceColor>;
using TZOLStyleFontsMap = TZOLStyleMap<TZOLResourceFont>;

// ---- Style ----

// Styles carry object links (weak references to them clear when they go).
class TZOLStyle
    : public TImplements<TZOLLockablePersistent, IZOLResourceProvider, IZOLResourceCollectionSetter,
                         IZOLResourceCollection, IZOLResourceChangeListener, IZOLColorSchema,
                         IZOLObjectRemoveNotify, IZOLObjectLinksSupport>
{
    RTL_CLASS(TZOLStyle, TZOLLockablePersistent)
public:
    using TVirtualConstructor = TConstructorArgs<TPersistent*>;

    explicit TZOLStyle(TPersistent* AOwner);
    ~TZOLStyle() override;
    // InitializeResources without change notifications.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TPersistent* GetOwner() override { return FOwner; }
    [[nodiscard]] TZOLCustomResourceCollection* GetCollection() override { return FCollection; }
    void SetCollection(TZOLCustomResourceCollection* AValue) override;
    [[nodiscard]] Integer TargetDPI() const noexcept { return FTargetDPI; }
    virtual void SetTargetDPI(Integer AValue);

    // Indexed access by slot: the resource is created on first use.
    [[nodiscard]] TZOLResourceColor* GetColor(Integer AIndex) const { return FColors->GetOrCreate(AIndex); }
    [[nodiscard]] TZOLResourceFont* GetFont(Integer AIndex) const { return FFonts->GetOrCreate(AIndex); }
    [[nodiscard]] TZOLResourceInteger* GetInteger(Integer AIndex) const
    {
        return FIntegers->GetOrCreate(AIndex);
    }
    [[nodiscard]] TZOLResourceMargins* GetMargins(Integer AIndex) const
    {
        return FMargins->GetOrCreate(AIndex);
    }
    [[nodiscard]] TZOLResourceTexture* GetTexture(Integer AIndex) const
    {
        return FTextures->GetOrCreate(AIndex);
    }
    void SetColor(Integer AIndex, TZOLResourceColor* const& AValue) { GetColor(AIndex)->Assign(AValue); }
    void SetFont(Integer AIndex, TZOLResourceFont* const& AValue) { GetFont(AIndex)->Assign(AValue); }
    void SetInteger(Integer AIndex, TZOLResourceInteger* const& AValue)
    {
        GetInteger(AIndex)->Assign(AValue);
    }
    void SetMargins(Integer AIndex, TZOLResourceMargins* const& AValue)
    {
        GetMargins(AIndex)->Assign(AValue);
    }
    void SetTexture(Integer AIndex, TZOLResourceTexture* const& AValue)
    {
        GetTexture(AIndex)->Assign(AValue);
    }
    // Whether the slot's resource has a stored ID or value.
    [[nodiscard]] bool IsColorStored(Integer AIndex) const { return IsStored(GetColor(AIndex)); }
    [[nodiscard]] bool IsFontStored(Integer AIndex) const { return IsStored(GetFont(AIndex)); }
    [[nodiscard]] bool IsIntegerStored(Integer AIndex) const { return IsStored(GetInteger(AIndex)); }
    [[nodiscard]] bool IsMarginsStored(Integer AIndex) const { return IsStored(GetMargins(AIndex)); }
    [[nodiscard]] bool IsTextureStored(Integer AIndex) const { return IsStored(GetTexture(AIndex)); }

    // Operations
    void Reset();
    // Every resource flushes its cache and resolves its master again, in one update.
    void Refresh();
    // Refresh of every style that AObject holds in a published property.
    static void Refresh(TObject* AObject);
    // Colours, fonts, integers, margins, textures.
    template <class TProc> void EnumResources(TProc&& AProc) const
    {
        FColors->Enum(AProc);
        FFonts->Enum(AProc);
        FIntegers->Enum(AProc);
        FMargins->Enum(AProc);
        FTextures->Enum(AProc);
    }

    // Interfaces
    [[nodiscard]] TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                            TObject* ASender) override;
    void ResourceChanged(TObject* ASender, TZOLResource* AResource) override;
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;
    void Removing(TObject* AObject) override;

protected:
    void DoAssign(TPersistent* Source) override;
    void DoChanged(TZOLChanges AChanges) override;
    // Colours, margins, textures, fonts, integers from the same maps of ASource.
    virtual void DoAssignResources(TZOLStyle* ASource);
    // The maps emptied, then InitializeResources.
    virtual void DoReset();
    virtual void RefreshResources(TObject* ASender);
    virtual void SetResourcesDPI(Integer AValue);
    // Each concrete style sets the default IDs and values of its slots here.
    virtual void InitializeResources() {}

private:
    [[nodiscard]] static bool IsStored(TZOLResource* AResource)
    {
        return AResource->IsIDStored() || AResource->IsValueStored();
    }
    void ClearMaps();

    TZOLCustomResourceCollection* FCollection = nullptr;
    TZOLStyleColorsMap* FColors;
    TZOLStyleFontsMap* FFonts;
    TZOLStyleMap<TZOLResourceInteger>* FIntegers;
    TZOLStyleMap<TZOLResourceMargins>* FMargins;
    TPersistent* FOwner;
    Integer FTargetDPI = 96;
    TZOLStyleMap<TZOLResourceTexture>* FTextures;
};

// ---- Collection items ----

class TZOLResourceCollectionItem : public TImplements<TZOLCollectionItem, IZOLResourceChangeListener,
                                                      IZOLResourceCollection, IZOLResourceProvider>
{
    RTL_CLASS(TZOLResourceCollectionItem, TZOLCollectionItem)
public:
    explicit TZOLResourceCollectionItem(TCollection* ACollection) : TImplements(ACollection) {}
    // The ID leaves the index and the resource reference is cleared before the resource is freed.
    void BeforeDestruction() override;

    [[nodiscard]] const UnicodeString& ID() const noexcept { return FID; }
    void SetID(const UnicodeString& AValue);
    [[nodiscard]] const UnicodeString& Description() const noexcept { return FDescription; }
    void SetDescription(const UnicodeString& AValue) { FDescription = AValue; }
    // Empty without a resource.
    [[nodiscard]] UnicodeString ResourceClassName() const;
    // A registered class by name, else "TZOLResource" + name; anything else raises EInvalidCast "The %s is
    // not valid resource". The old resource is freed; an empty name leaves the item without one.
    void SetResourceClassName(const UnicodeString& AValue);
    [[nodiscard]] TZOLResource* Resource() const noexcept { return FResource; }
    // Assigns into the item's resource.
    void SetResource(TZOLResource* const& AValue);
    // The description, else the ID; "<empty>" without a resource.
    [[nodiscard]] UnicodeString DisplayName() const override;
    void Assign(TPersistent* Source) override;

    [[nodiscard]] TZOLResourceCollectionItems* Items() const;
    [[nodiscard]] TZOLCustomResourceCollection* GetCollection() override;
    [[nodiscard]] TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                            TObject* ASender) override;
    void ResourceChanged(TObject* ASender, TZOLResource* AResource) override;

private:
    void FreeResource();

    UnicodeString FDescription;
    UnicodeString FID;
    TZOLResource* FResource = nullptr;
};

class TZOLResourceCollectionItems final : public TZOLCollection
{
    RTL_CLASS(TZOLResourceCollectionItems, TZOLCollection)
public:
    explicit TZOLResourceCollectionItems(TZOLCustomResourceCollection* AOwner);
    ~TZOLResourceCollectionItems() override;

    [[nodiscard]] TPersistent* GetOwner() override;
    [[nodiscard]] TZOLCustomResourceCollection* Owner() const noexcept { return FOwner; }
    [[nodiscard]] TZOLResourceCollectionItem* Items(Integer AIndex) const
    {
        return static_cast<TZOLResourceCollectionItem*>(TCollection::Items(AIndex));
    }

    // The resource of that ID and class, or a new item's; EInvalidOperation "The "%s" is unknown
    // resource" when no resource comes of it.
    TZOLResource* Add(const UnicodeString& AID, TZOLResourceClass AResourceClass);
    // The resource under AID (the resource's default ID when empty), assigned from AResource.
    TZOLResource* Add(TZOLResource* AResource, const UnicodeString& AID = UnicodeString());
    // Every resource of the style under its default ID.
    void Add(TZOLStyle* AStyle);
    TZOLResourceCollectionItem* AddItem(const UnicodeString& AID, TZOLResourceClass AResourceClass);
    [[nodiscard]] TZOLResourceCollectionItem* FindByID(const UnicodeString& AID) const;
    [[nodiscard]] TZOLResource* FindResource(const UnicodeString& AID,
                                             TZOLResourceClass AResourceClass) const;
    // Items with a resource, in order.
    template <class TProc> void Enum(TProc&& AProc) const
    {
        for (Integer Index = 0; Index < Count(); ++Index)
            if (TZOLResource* Resource = Items(Index)->Resource()) AProc(Resource);
    }
    // Resources of AResourceClass (any for nil) in order, until AFunc answers true.
    template <class TFunc> void EnumResources(TZOLResourceClass AResourceClass, TFunc&& AFunc) const
    {
        for (Integer Index = 0; Index < Count(); ++Index) {
            TZOLResourceCollectionItem* Item = Items(Index);
            TZOLResource* Resource = Item->Resource();
            if (Resource && (!AResourceClass || Resource->InheritsFrom(AResourceClass)) &&
                AFunc(Item, Resource))
                return;
        }
    }

protected:
    void UpdateCore(TCollectionItem* AItem) override;

private:
    friend class TZOLResourceCollectionItem;

    TZOLCustomResourceCollection* FOwner;
    TZOLDictionary<UnicodeString, TZOLResourceCollectionItem*>* FIndexByID;
};

// ---- Collections ----

class TZOLCustomResourceCollection
    : public TImplements<TZOLComponent, IZOLUpdateLock, IZOLResourceProvider, IZOLResourceChangeNotifier,
                         IZOLResourceChangeListener, IZOLColorSchema>
{
    RTL_CLASS(TZOLCustomResourceCollection, TZOLComponent)
public:
    explicit TZOLCustomResourceCollection(TComponent* AOwner);
    ~TZOLCustomResourceCollection() override;
    // The listeners hear Removing(Self), then the items are cleared.
    void BeforeDestruction() override;

    [[nodiscard]] TZOLResourceCollectionItems* Items() const noexcept { return FItems; }

    // Dependent listeners hold their updates while the collection changes.
    void BeginUpdate() override;
    void EndUpdate() override;
    [[nodiscard]] TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                            TObject* ASender) override;
    void ListenerAdd(IZOLResourceChangeListener* AListener) override;
    void ListenerRemove(IZOLResourceChangeListener* AListener) override;
    void ResourceChanged(TObject* ASender, TZOLResource* AResource) override;
    // Every item resource is refreshed and the listeners hear ResourceChanged(Self, AResource).
    virtual void ResourceChanged(TZOLResource* AResource);
    void ApplyColorSchema(const TZOLColorSchema& ASchema) override;

    // The ID and resource of every item of AResourceClass (any for nil), in logical order of the IDs.
    void EnumResources(TZOLResourceClass AResourceClass, TZOLStringList* AList) const;
    // A component stream of this collection: the items are replaced by the stream's.
    void LoadFromStream(TStream* AStream);
    // The program's RT_RCDATA resource AName as a component stream; EResNotFound when it is missing.
    void LoadFromResource(const UnicodeString& AName);

protected:
    // What the items lack: nothing here.
    [[nodiscard]] virtual TZOLResource*
    GetResourceFallback(const UnicodeString& AID, TZOLResourceClass AResourceClass, TObject* ASender);

private:
    TZOLResourceCollectionItems* FItems;
    TZOLResourceListenerList* FListeners;
    // Set while the listeners hear of a change: the items' own report of the refresh it causes is the same
    // change, not a second one.
    bool FNotifying = false;
};

class TZOLResourceCollection final : public TZOLCustomResourceCollection
{
    RTL_CLASS(TZOLResourceCollection, TZOLCustomResourceCollection)
public:
    explicit TZOLResourceCollection(TComponent* AOwner) : TZOLCustomResourceCollection(AOwner) {}
    // Listens to the root collection until it gets a master collection.
    void AfterConstruction() override;
    void BeforeDestruction() override;

    [[nodiscard]] TZOLCustomResourceCollection* MasterCollection() const noexcept
    {
        return FMasterCollection;
    }
    // The collection listens either to its master or to the root collection. A master whose chain leads
    // back to this collection raises EInvalidOperation "Circular master collection".
    void SetMasterCollection(TZOLCustomResourceCollection* const& AValue);

protected:
    [[nodiscard]] TZOLResource* GetResourceFallback(const UnicodeString& AID,
                                                    TZOLResourceClass AResourceClass,
                                                    TObject* ASender) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TZOLCustomResourceCollection* FMasterCollection = nullptr;
};

// ---- Root collection ----

// The application-wide collection of the built-in resource set ("ZOLDEFAULTSKIN", or "ZOLDEFAULTSKIN_DARK"
// in dark mode, from the program's resources).
// Listens to the application's look settings from its creation on.
class TZOLRootResourceCollectionImpl final
    : public TImplements<TZOLCustomResourceCollection, IZOLApplicationListener>
{
    RTL_CLASS(TZOLRootResourceCollectionImpl, TZOLCustomResourceCollection)
public:
    TZOLRootResourceCollectionImpl();
    void BeforeDestruction() override;

    [[nodiscard]] bool DarkMode() const noexcept { return FDarkMode; }
    // Loads the set of the mode, then applies the schema when it is assigned, in one update. A program
    // without the set keeps the items it has.
    void LoadDefaultSkin();
    // How the application's look changes reach the set: flag 1 (dark mode) reloads it, else flag 8 (colour
    // schema) recolours it.
    void ApplicationChanged(Integer AFlags, bool ADarkMode, const TZOLColorSchema& ASchema);
    // IZOLApplicationListener: ApplicationChanged with the application's settings.
    void Changed(Byte AChanges) override;

private:
    bool FDarkMode = false;
    TZOLColorSchema FColorSchema;
};

class TZOLRootResourceCollection
{
public:
    TZOLRootResourceCollection() = delete;

    // Made on first use; nil once finalized.
    [[nodiscard]] static TZOLRootResourceCollectionImpl* GetInstance();
    [[nodiscard]] static TZOLResource* GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                                   TObject* ASender);
    static void ListenerAdd(IZOLResourceChangeListener* AListener);
    // Only while the instance exists.
    static void ListenerRemove(IZOLResourceChangeListener* AListener);
    // Frees the instance; from then on lookups answer nil and no instance is made.
    static void Finalize();
};

// ---- Helpers ----

// Moves AField to AValue: the old collection forgets AOwner's free notification and AListener, the new one
// gets both. False, changing nothing, for an equal value.
bool zoSetCollectionRef(TZOLCustomResourceCollection*& AField, TComponent* AOwner,
                        IZOLResourceChangeListener* AListener, TZOLCustomResourceCollection* AValue);
// Gives ASchema to every object that AObject holds in a published class property (components excepted),
// and walks those that do not take a schema the same way.
void zoApplyColorSchemaToProperties(TObject* AObject, const TZOLColorSchema& ASchema);
// Tells the designer of AComponent's form that it was modified, unless it or an owner is loading, writing
// or being destroyed. The design surface installs the designer's hook; without one nothing happens.
using TZOLDesignerModifiedHook = void (*)(TComponent* AComponent);
void zoSetDesignerModifiedHook(TZOLDesignerModifiedHook AHook);
void zoDesignerModified(TComponent* AComponent);

// ---- Templates ----

template <class T> T* TZOLStyleMap<T>::GetOrCreate(Integer AIndex)
{
    T* Result = nullptr;
    if (!this->TryGetValue(AIndex, Result)) {
        Result = T::Create(FOwner);
        this->Add(AIndex, Result);
    }
    return Result;
}

template <class T> void TZOLStyleMap<T>::Assign(TZOLStyleMap& ASource)
{
    std::vector<Integer> Gone;
    for (const auto& Item : *this)
        if (!ASource.ContainsKey(Item.Key)) Gone.push_back(Item.Key);
    for (Integer Key : Gone)
        this->Remove(Key);
    for (const auto& Item : ASource)
        GetOrCreate(Item.Key)->Assign(Item.Value);
}
