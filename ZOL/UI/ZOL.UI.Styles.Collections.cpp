#include "ZOL.UI.Styles.h"

#include "RTL.Filer.h"
#include "RTL.Resources.h"
#include "UI.Application.h"
#include "ZOL.UI.Cursors.h"

RTL_PUBLISH(TZOLResourceCollectionItem)
{
    P.Property(u"ID", &TZOLResourceCollectionItem::ID, &TZOLResourceCollectionItem::SetID);
    P.Property(u"Description", &TZOLResourceCollectionItem::Description,
               &TZOLResourceCollectionItem::SetDescription);
    P.Property(u"ResourceClassName", &TZOLResourceCollectionItem::ResourceClassName,
               &TZOLResourceCollectionItem::SetResourceClassName);
    P.Property(u"Resource", &TZOLResourceCollectionItem::Resource, &TZOLResourceCollectionItem::SetResource);
}

RTL_DEFINE_CLASS(TZOLResourceCollectionItems);

RTL_PUBLISH(TZOLCustomResourceCollection)
{
    P.Property(u"Items", &TZOLCustomResourceCollection::Items);
}

RTL_PUBLISH(TZOLResourceCollection)
{
    P.Property(u"MasterCollection", &TZOLResourceCollection::MasterCollection,
               &TZOLResourceCollection::SetMasterCollection);
}

RTL_DEFINE_CLASS(TZOLRootResourceCollectionImpl);

// ---- TZOLResourceCollectionItem ----

void TZOLResourceCollectionItem::BeforeDestruction()
{
    SetID(UnicodeString());
    FreeResource();
    inherited::BeforeDestruction();
}

void TZOLResourceCollectionItem::FreeResource()
{
    // Followers of the resource resolve again while it goes; the item must not offer it by then.
    TZOLResource* Doomed = std::exchange(FResource, nullptr);
    delete Doomed;
}

TZOLResourceCollectionItems* TZOLResourceCollectionItem::Items() const
{
    return static_cast<TZOLResourceCollectionItems*>(Collection());
}

void TZOLResourceCollectionItem::SetID(const UnicodeString& AValue)
{
    if (AValue == FID) return;
    if (TZOLResourceCollectionItems* AItems = Items()) {
        if (!FID.empty()) AItems->FIndexByID->Remove(FID);
        if (!AValue.empty()) AItems->FIndexByID->AddOrSetValue(AValue, this);
    }
    FID = AValue;
    Changed(true);
}

UnicodeString TZOLResourceCollectionItem::ResourceClassName() const
{
    return FResource ? FResource->ClassName() : UnicodeString();
}

void TZOLResourceCollectionItem::SetResourceClassName(const UnicodeString& AValue)
{
    TClass Class = nullptr;
    if (!AValue.empty()) {
        Class = GetClass(AValue);
        if (!Class) Class = GetClass(u"TZOLResource" + AValue);
        if (!Class || !Class->InheritsFrom(TZOLResource::StaticClass()))
            throw EInvalidCast(u"The %s is not valid resource", {AValue});
    }
    FreeResource();
    if (Class) FResource = TZOLResourceClass(Class).Create(this);
    Changed(false);
}

void TZOLResourceCollectionItem::SetResource(TZOLResource* const& AValue)
{
    if (FResource) FResource->Assign(AValue);
}

UnicodeString TZOLResourceCollectionItem::DisplayName() const
{
    if (!FResource) return u"<empty>";
    return FDescription.empty() ? FID : FDescription;
}

void TZOLResourceCollectionItem::Assign(TPersistent* Source)
{
    auto* Item = dynamic_cast<TZOLResourceCollectionItem*>(Source);
    if (!Item) return inherited::Assign(Source);
    SetResourceClassName(Item->ResourceClassName());
    SetResource(Item->FResource);
    SetDescription(Item->FDescription);
    SetID(Item->FID);
}

TZOLCustomResourceCollection* TZOLResourceCollectionItem::GetCollection()
{
    TZOLResourceCollectionItems* AItems = Items();
    return AItems ? AItems->Owner() : nullptr;
}

TZOLResource* TZOLResourceCollectionItem::GetResource(const UnicodeString& AID,
                                                      TZOLResourceClass AResourceClass, TObject* ASender)
{
    TZOLCustomResourceCollection* Owner = GetCollection();
    return Owner ? Owner->GetResource(AID, AResourceClass, ASender) : nullptr;
}

void TZOLResourceCollectionItem::ResourceChanged(TObject*, TZOLResource*)
{
    if (!IsDestroying()) Changed(false);
}

// ---- TZOLResourceCollectionItems ----

TZOLResourceCollectionItems::TZOLResourceCollectionItems(TZOLCustomResourceCollection* AOwner)
    : TZOLCollection(ClassOf<TZOLResourceCollectionItem>()), FOwner(AOwner),
      FIndexByID(TZOLDictionary<UnicodeString, TZOLResourceCollectionItem*>::Create())
{}

TZOLResourceCollectionItems::~TZOLResourceCollectionItems()
{
    delete FIndexByID;
}

TPersistent* TZOLResourceCollectionItems::GetOwner()
{
    return FOwner;
}

TZOLResource* TZOLResourceCollectionItems::Add(const UnicodeString& AID, TZOLResourceClass AResourceClass)
{
    TZOLResource* Result = nullptr;
    zoUpdating(*this, [&] {
        Result = FindResource(AID, AResourceClass);
        if (!Result) Result = AddItem(AID, AResourceClass)->Resource();
        if (!Result)
            throw EInvalidOperation(u"The \"%s\" is unknown resource",
                                    {AResourceClass ? AResourceClass->ClassName() : UnicodeString()});
    });
    return Result;
}

TZOLResource* TZOLResourceCollectionItems::Add(TZOLResource* AResource, const UnicodeString& AID)
{
    TZOLResource* Result = Add(AID.empty() ? AResource->DefaultID() : AID, AResource->GetResourceClass());
    Result->Assign(AResource);
    return Result;
}

void TZOLResourceCollectionItems::Add(TZOLStyle* AStyle)
{
    zoUpdating(*this, [&] { AStyle->EnumResources([&](TZOLResource* AResource) { Add(AResource); }); });
}

TZOLResourceCollectionItem* TZOLResourceCollectionItems::AddItem(const UnicodeString& AID,
                                                                 TZOLResourceClass AResourceClass)
{
    auto* Item = static_cast<TZOLResourceCollectionItem*>(TCollection::Add());
    Item->SetResourceClassName(AResourceClass ? AResourceClass->ClassName() : UnicodeString());
    Item->SetID(AID);
    return Item;
}

TZOLResourceCollectionItem* TZOLResourceCollectionItems::FindByID(const UnicodeString& AID) const
{
    TZOLResourceCollectionItem* Item = nullptr;
    FIndexByID->TryGetValue(AID, Item);
    return Item;
}

TZOLResource* TZOLResourceCollectionItems::FindResource(const UnicodeString& AID,
                                                        TZOLResourceClass AResourceClass) const
{
    TZOLResourceCollectionItem* Item = FindByID(AID);
    TZOLResource* Resource = Item ? Item->Resource() : nullptr;
    return Resource && Resource->InheritsFrom(AResourceClass) ? Resource : nullptr;
}

void TZOLResourceCollectionItems::UpdateCore(TCollectionItem* AItem)
{
    if (FOwner->ComponentState().Contains(TComponentStateItem::csDestroying)) return;
    auto* Item = static_cast<TZOLResourceCollectionItem*>(AItem);
    FOwner->ResourceChanged(Item ? Item->Resource() : nullptr);
}

// ---- TZOLCustomResourceCollection ----

TZOLCustomResourceCollection::TZOLCustomResourceCollection(TComponent* AOwner)
    : TImplements(AOwner), FItems(TZOLResourceCollectionItems::Create(this)),
      FListeners(TZOLResourceListenerList::Create())
{}

TZOLCustomResourceCollection::~TZOLCustomResourceCollection()
{
    delete FItems;
    delete FListeners;
}

void TZOLCustomResourceCollection::BeforeDestruction()
{
    Destroying();
    zoForEachListener<IZOLObjectRemoveNotify>(FListeners,
                                              [&](IZOLObjectRemoveNotify* L) { L->Removing(this); });
    FListeners->Clear();
    FItems->Clear();
    inherited::BeforeDestruction();
}

void TZOLCustomResourceCollection::BeginUpdate()
{
    zoForEachListener<IZOLUpdateLock>(FListeners, [](IZOLUpdateLock* L) { L->BeginUpdate(); });
    FItems->BeginUpdate();
}

void TZOLCustomResourceCollection::EndUpdate()
{
    FItems->EndUpdate();
    zoForEachListener<IZOLUpdateLock>(FListeners, [](IZOLUpdateLock* L) { L->EndUpdate(); });
}

TZOLResource* TZOLCustomResourceCollection::GetResource(const UnicodeString& AID,
                                                        TZOLResourceClass AResourceClass, TObject* ASender)
{
    TZOLResource* Found = FItems->FindResource(AID, AResourceClass);
    if (Found && Found != ASender) return Found;
    return GetResourceFallback(AID, AResourceClass, ASender);
}

TZOLResource* TZOLCustomResourceCollection::GetResourceFallback(const UnicodeString&, TZOLResourceClass,
                                                                TObject*)
{
    return nullptr;
}

void TZOLCustomResourceCollection::ListenerAdd(IZOLResourceChangeListener* AListener)
{
    FListeners->Add(AListener);
}

void TZOLCustomResourceCollection::ListenerRemove(IZOLResourceChangeListener* AListener)
{
    FListeners->Remove(AListener);
}

void TZOLCustomResourceCollection::ResourceChanged(TObject*, TZOLResource* AResource)
{
    ResourceChanged(AResource);
}

void TZOLCustomResourceCollection::ResourceChanged(TZOLResource* AResource)
{
    if (FNotifying) return;
    FNotifying = true;
    try {
        zoUpdating(*this, [&] {
            FItems->Enum([](TZOLResource* Resource) { Resource->Refresh(); });
            zoForEachListener<IZOLResourceChangeListener>(
                FListeners, [&](IZOLResourceChangeListener* L) { L->ResourceChanged(this, AResource); });
            zoDesignerModified(this);
        });
    } catch (...) {
        FNotifying = false;
        throw;
    }
    FNotifying = false;
}

void TZOLCustomResourceCollection::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    zoUpdating(*this, [&] {
        FItems->Enum([&](TZOLResource* Resource) {
            if (auto Schema = zoGetInterface<IZOLColorSchema>(Resource)) Schema->ApplyColorSchema(ASchema);
        });
    });
}

void TZOLCustomResourceCollection::EnumResources(TZOLResourceClass AResourceClass,
                                                 TZOLStringList* AList) const
{
    FItems->EnumResources(AResourceClass, [&](TZOLResourceCollectionItem* AItem, TZOLResource* AResource) {
        AList->Add(AItem->ID(), AResource);
        return false;
    });
    AList->SortLogical();
}

void TZOLCustomResourceCollection::LoadFromStream(TStream* AStream)
{
    zoUpdating(*this, [&] {
        FItems->Clear();
        TReader* Reader = TReader::Create(AStream);
        try {
            Reader->ReadRootComponent(this);
        } catch (...) {
            delete Reader;
            throw;
        }
        delete Reader;
    });
}

void TZOLCustomResourceCollection::LoadFromResource(const UnicodeString& AName)
{
    TResourceStream* Stream = TResourceStream::Create(AName, RT_RCDATA);
    try {
        LoadFromStream(Stream);
    } catch (...) {
        delete Stream;
        throw;
    }
    delete Stream;
}

// ---- TZOLResourceCollection ----

void TZOLResourceCollection::AfterConstruction()
{
    inherited::AfterConstruction();
    TZOLRootResourceCollection::ListenerAdd(this);
}

void TZOLResourceCollection::BeforeDestruction()
{
    inherited::BeforeDestruction();
    SetMasterCollection(nullptr);
    TZOLRootResourceCollection::ListenerRemove(this);
}

void TZOLResourceCollection::SetMasterCollection(TZOLCustomResourceCollection* const& AValue)
{
    for (TZOLCustomResourceCollection* Link = AValue; Link;) {
        if (Link == this) throw EInvalidOperation(u"Circular master collection");
        auto* Chained = dynamic_cast<TZOLResourceCollection*>(Link);
        Link = Chained ? Chained->FMasterCollection : nullptr;
    }
    TZOLRootResourceCollection::ListenerRemove(this);
    if (zoSetCollectionRef(FMasterCollection, this, this, AValue)) ResourceChanged(nullptr);
    if (!FMasterCollection && !ComponentState().Contains(TComponentStateItem::csDestroying))
        TZOLRootResourceCollection::ListenerAdd(this);
}

TZOLResource* TZOLResourceCollection::GetResourceFallback(const UnicodeString& AID,
                                                          TZOLResourceClass AResourceClass, TObject* ASender)
{
    if (FMasterCollection) return FMasterCollection->GetResource(AID, AResourceClass, ASender);
    return TZOLRootResourceCollection::GetResource(AID, AResourceClass, ASender);
}

void TZOLResourceCollection::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == FMasterCollection) SetMasterCollection(nullptr);
}

// ---- Root collection ----

namespace {

TZOLRootResourceCollectionImpl* RootInstance = nullptr;
bool RootFinalized = false;

} // namespace

TZOLRootResourceCollectionImpl::TZOLRootResourceCollectionImpl()
    : TImplements(nullptr), FDarkMode(TZOLApplication::IsDarkMode()),
      FColorSchema(TZOLApplication::ColorSchema())
{
    TZOLApplication::ListenerAdd(this);
}

void TZOLRootResourceCollectionImpl::BeforeDestruction()
{
    TZOLApplication::ListenerRemove(this);
    inherited::BeforeDestruction();
}

void TZOLRootResourceCollectionImpl::Changed(Byte AChanges)
{
    ApplicationChanged(AChanges, TZOLApplication::IsDarkMode(), TZOLApplication::ColorSchema());
}

void TZOLRootResourceCollectionImpl::LoadDefaultSkin()
{
    zoUpdating(*this, [&] {
        const UnicodeString Name = FDarkMode ? u"ZOLDEFAULTSKIN_DARK" : u"ZOLDEFAULTSKIN";
        if (FindResource(Name, RT_RCDATA)) LoadFromResource(Name);
        if (FColorSchema.IsAssigned()) ApplyColorSchema(FColorSchema);
    });
}

void TZOLRootResourceCollectionImpl::ApplicationChanged(Integer AFlags, bool ADarkMode,
                                                        const TZOLColorSchema& ASchema)
{
    FColorSchema = ASchema;
    if (AFlags & 1) {
        FDarkMode = ADarkMode;
        LoadDefaultSkin();
    } else if (AFlags & 8)
        ApplyColorSchema(ASchema);
}

TZOLRootResourceCollectionImpl* TZOLRootResourceCollection::GetInstance()
{
    if (!RootInstance && !RootFinalized) {
        RootInstance = TZOLRootResourceCollectionImpl::Create();
        RootInstance->LoadDefaultSkin();
        zoSetScreenCursor(-31, zoResourceModule(), u"CR_DRAGREMOVE");
        zoSetScreenCursor(-32, zoResourceModule(), u"CR_DRAGLINK");
        zoInstallSystemCursors();
    }
    return RootInstance;
}

TZOLResource* TZOLRootResourceCollection::GetResource(const UnicodeString& AID,
                                                      TZOLResourceClass AResourceClass, TObject* ASender)
{
    TZOLRootResourceCollectionImpl* Instance = GetInstance();
    return Instance ? Instance->GetResource(AID, AResourceClass, ASender) : nullptr;
}

void TZOLRootResourceCollection::ListenerAdd(IZOLResourceChangeListener* AListener)
{
    if (TZOLRootResourceCollectionImpl* Instance = GetInstance()) Instance->ListenerAdd(AListener);
}

void TZOLRootResourceCollection::ListenerRemove(IZOLResourceChangeListener* AListener)
{
    if (RootInstance) RootInstance->ListenerRemove(AListener);
}

void TZOLRootResourceCollection::Finalize()
{
    RootFinalized = true;
    // The hint window may be drawn from the collection's resources: the next hint gets a new one.
    if (TApplication* App = Application(); App->ShowHint()) {
        App->SetShowHint(false);
        App->SetShowHint(true);
    }
    FreeAndNil(RootInstance);
}
