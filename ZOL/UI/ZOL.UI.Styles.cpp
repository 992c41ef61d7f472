/*
 * Keeps a style's resources in step with the collections they resolve from, and turns what happens
 * to them into a notification for the style's owner. A new collection, a DPI change, a reset or a
 * refresh is applied to the resources inside an update, and DoChanged then passes the result on.
 * The style subscribes to the root collection for its whole life and to its own collection while
 * one is set, so BeforeDestruction has to undo both. The free functions at the end move collection
 * references, spread a colour schema through properties and report designer changes.
 */
#include "ZOL.UI.Styles.h"

#include "ZOL.ObjectLinks.h"
#include "ZOL.Utils.RTTI.h"

#include "RTL.Filer.h"
#include "RTL.Resources.h"

RTL_PUBLISH(TZOLStyle)
{
    P.Property(u"Collection", &TZOLStyle::GetCollection, &TZOLStyle::SetCollection);
}

// ---- TZOLStyle ----

TZOLStyle::TZOLStyle(TPersistent* AOwner)
    : FColors(TZOLStyleMap<TZOLResourceColor>::Create(this)),
      FFonts(TZOLStyleMap<TZOLResourceFont>::Create(this)),
      FIntegers(TZOLStyleMap<TZOLResourceInteger>::Create(this)),
      FMargins(TZOLStyleMap<TZOLResourceMargins>::Create(this)), FOwner(AOwner),
      FTextures(TZOLStyleMap<TZOLResourceTexture>::Create(this))
{}

TZOLStyle::~TZOLStyle()
{
    delete FColors;
    delete FFonts;
    delete FIntegers;
    delete FMargins;
    delete FTextures;
}

void TZOLStyle::AfterConstruction()
{
    inherited::AfterConstruction();
    TZOLRootResourceCollection::ListenerAdd(this);
    BeginUpdate();
    InitializeResources();
    CancelUpdate();
}

void TZOLStyle::BeforeDestruction()
{
    inherited::BeforeDestruction();
    TZOLObjectLinks::Release(this);
    // This lock is not released again: detaching the collection below counts as a change, and the
    // owner must not be told of it by a style that is going away.
    BeginUpdate();
    TZOLRootResourceCollection::ListenerRemove(this);
    SetCollection(nullptr);
    // The resources go while the style is whole: they unregister from it.
    ClearMaps();
}

void TZOLStyle::ClearMaps()
{
    FColors->Clear();
    FFonts->Clear();
    FIntegers->Clear();
    FMargins->Clear();
    FTextures->Clear();
}

void TZOLStyle::SetCollection(TZOLCustomResourceCollection* AValue)
{
    if (AValue == FCollection) return;
    if (FCollection) FCollection->ListenerRemove(this);
    FCollection = AValue;
    if (FCollection) FCollection->ListenerAdd(this);
    // With no resource given, this takes the refresh branch of ResourceChanged, so the resources
    // look up their masters through the new collection.
    ResourceChanged(this, nullptr);
}

void TZOLStyle::SetTargetDPI(Integer AValue)
{
    if (AValue == FTargetDPI) return;
    zoUpdating(*this, [&] {
        FTargetDPI = AValue;
        SetResourcesDPI(AValue);
        Changed(zoResourceDpiChange);
    });
}

void TZOLStyle::Reset()
{
    zoUpdating(*this, [&] { DoReset(); });
}

void TZOLStyle::Refresh()
{
    ResourceChanged(nullptr, nullptr);
}

void TZOLStyle::Refresh(TObject* AObject)
{
    TRTTI::EnumClassProperties<TZOLStyle>(
        AObject, [](TZOLStyle* AStyle) { AStyle->ResourceChanged(nullptr, nullptr); }, false);
}

TZOLResource* TZOLStyle::GetResource(const UnicodeString& AID, TZOLResourceClass AResourceClass,
                                     TObject* ASender)
{
    TZOLCustomResourceCollection* Collection = FCollection;
    if (!Collection)
        if (auto Offered = zoGetInterface<IZOLResourceCollection>(FOwner)) Collection = Offered->GetCollection();
    if (Collection) return Collection->GetResource(AID, AResourceClass, ASender);
    return TZOLRootResourceCollection::GetResource(AID, AResourceClass, ASender);
}

void TZOLStyle::ResourceChanged(TObject* ASender, TZOLResource* AResource)
{
    // A report from one of the style's own resources is only passed on as a value change. Any
    // other source, such as a collection, may have altered the masters, so all resources are
    // refreshed.
    if (AResource && AResource->Owner() == this) return Changed(zoResourceValueChange);
    zoUpdating(*this, [&] { RefreshResources(ASender); });
}

void TZOLStyle::ApplyColorSchema(const TZOLColorSchema& ASchema)
{
    zoUpdating(*this, [&] {
        EnumResources([&](TZOLResource* AResource) {
            if (auto Schema = zoGetInterface<IZOLColorSchema>(AResource)) Schema->ApplyColorSchema(ASchema);
        });
    });
}

void TZOLStyle::Removing(TObject* AObject)
{
    // Drops the reference while the collection still exists; lookups then go to the owner's
    // collection or the root.
    if (AObject == FCollection) SetCollection(nullptr);
}

void TZOLStyle::DoAssign(TPersistent* Source)
{
    auto* Style = dynamic_cast<TZOLStyle*>(Source);
    if (!Style) return inherited::DoAssign(Source);
    SetCollection(Style->FCollection);
    DoAssignResources(Style);
    // The source's DPI is not taken over. If the source is at 192 and this style at 96, the
    // resources are set to 96. It comes after the copying because that can create new slots.
    SetResourcesDPI(FTargetDPI);
    Changed(zoResourceValueChange);
}

void TZOLStyle::DoChanged(TZOLChanges)
{
    auto Listener = zoGetInterface<IZOLResourceChangeListener>(FOwner);
    if (!Listener) return;
    // What the owner changes in this style while it reacts is swallowed by CancelUpdate, so it
    // cannot set off a second notification. The catch keeps the lock count balanced when the owner
    // throws.
    BeginUpdate();
    try {
        Listener->ResourceChanged(this, nullptr);
    } catch (...) {
        CancelUpdate();
        throw;
    }
    CancelUpdate();
}

void TZOLStyle::DoAssignResources(TZOLStyle* ASource)
{
    FColors->Assign(*ASource->FColors);
    FMargins->Assign(*ASource->FMargins);
    FTextures->Assign(*ASource->FTextures);
    FFonts->Assign(*ASource->FFonts);
    FIntegers->Assign(*ASource->FIntegers);
}

void TZOLStyle::DoReset()
{
    // The maps own their resources, so this frees them: a pointer obtained earlier from GetColor
    // or its siblings is invalid after a reset.
    ClearMaps();
    InitializeResources();
}

void TZOLStyle::RefreshResources(TObject* ASender)
{
    EnumResources([&](TZOLResource* AResource) {
        static_cast<IZOLResourceChangeListener*>(AResource)->ResourceChanged(ASender, nullptr);
    });
}

void TZOLStyle::SetResourcesDPI(Integer AValue)
{
    EnumResources([&](TZOLResource* AResource) { AResource->SetTargetDPI(AValue); });
}

// ---- Helpers ----

bool zoSetCollectionRef(TZOLCustomResourceCollection*& AField, TComponent* AOwner,
                        IZOLResourceChangeListener* AListener, TZOLCustomResourceCollection* AValue)
{
    if (AField == AValue) return false;
    if (AField) {
        AField->RemoveFreeNotification(AOwner);
        // AListener may be null; the reference then has only the free notification that tells
        // AOwner of the collection's end.
        if (AListener) AField->ListenerRemove(AListener);
    }
    AField = AValue;
    if (AField) {
        if (AListener) AField->ListenerAdd(AListener);
        AField->FreeNotification(AOwner);
    }
    return true;
}

void zoApplyColorSchemaToProperties(TObject* AObject, const TZOLColorSchema& ASchema)
{
    TRTTI::EnumClassProperties<TObject>(
        AObject,
        [&](TObject* AValue) {
            // The walk stops at an object that takes the schema. A TZOLStyle, for example, hands
            // it to its own resources.
            if (auto Schema = zoGetInterface<IZOLColorSchema>(AValue))
                Schema->ApplyColorSchema(ASchema);
            else
                zoApplyColorSchemaToProperties(AValue, ASchema);
        },
        false);
}

namespace {
TZOLDesignerModifiedHook DesignerModifiedHook = nullptr;
}

void zoSetDesignerModifiedHook(TZOLDesignerModifiedHook AHook)
{
    DesignerModifiedHook = AHook;
}

void zoDesignerModified(TComponent* AComponent)
{
    if (!DesignerModifiedHook || !AComponent) return;
    const TComponentState Busy{TComponentStateItem::csLoading, TComponentStateItem::csWriting,
                               TComponentStateItem::csDestroying};
    // The whole owner chain counts: a control that is itself idle stays silent while the form that
    // owns it is still loading.
    for (TComponent* Component = AComponent; Component; Component = Component->Owner())
        if (!(Component->ComponentState() * Busy).IsEmpty()) return;
    DesignerModifiedHook(AComponent);
}
