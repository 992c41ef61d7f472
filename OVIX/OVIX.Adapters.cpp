/*
 * Lets plug-ins reach program objects through interfaces: an adapter stands for one object and
 * answers property reads and writes by numeric ID. Descendants fill the ID map through
 * MapProperty, and the get and set methods then reach the published properties by RTTI, reporting
 * refusals in AResult. A process-wide table pairs object classes with the procedures that create
 * their adapters. An object that already has a linked adapter gets that one back, so the link made
 * in SetObject comes before the table. The functions at the end go the other way, from an
 * interface to the object behind it.
 */
#include "OVIX.Adapters.h"

#include "OVIX.Strings.h"

#include "RTL.Exceptions.h"
#include "RTL.Properties.h"
#include "ZOL.Threading.h"
#include "ZOL.Utils.RTTI.h"

RTL_DEFINE_CLASS(TOVIXSimpleObjectAdapter);
RTL_DEFINE_CLASS(TOVIXCustomObjectAdapter);
RTL_DEFINE_CLASS(TOVIXMappedObjectAdapter);

namespace {

struct TAdapterEntry
{
    TOVIXAdapterCreateProc Proc;
    void* Data;
};

std::unordered_map<TClass, TAdapterEntry>& AdapterClasses()
{
    // Built on the first call, so classes can be registered during static initialization, whatever
    // the order of the source files.
    static std::unordered_map<TClass, TAdapterEntry> Map;
    return Map;
}

// An ordinal outside an enumeration, or members outside a set. Booleans take any number, as the
// player's own Booleans are -1 and 0.
bool OutsideItsType(const TPropInfo* AProp, const Variant& AValue)
{
    const TTypeInfo* Type = AProp->PropType();
    if (Type == TypeInfo<bool>()) return false;
    if (Type->Kind != TTypeKind::tkEnumeration && Type->Kind != TTypeKind::tkSet) return false;
    // Text has no ordinal to compare, so it passes here and is left to the RTTI conversion.
    if (VarIsStr(AValue)) return false;
    const Int64 Value = AValue.AsInt64();
    if (Type->Kind == TTypeKind::tkEnumeration) return Value < Type->MinValue || Value > Type->MaxValue;
    const TTypeInfo* Members = Type->CompType;
    const Int64 Count = Members->MaxValue - Members->MinValue + 1;
    // A set arrives as a bit mask. With five members, 31 passes, while 32 >> 5 leaves 1 and is
    // refused. From 63 members on, every non-negative Int64 fits, and skipping the shift keeps its
    // count below the width of the type.
    return Value < 0 || (Count < 63 && (Value >> Count) != 0);
}

} // namespace

// ---- The custom adapter ----

TOVIXCustomObjectAdapter::TOVIXCustomObjectAdapter(TObject* AObject, bool AOwnsObject)
    : FOwnsObject(AOwnsObject)
{
    if (AObject) SetObject(AObject);
}

void TOVIXCustomObjectAdapter::BeforeDestruction()
{
    // The owned object goes first, while this adapter is still linked. FObject is tested again
    // afterwards, so the weak reference is unregistered only if it still points somewhere.
    if (FOwnsObject && FObject) Free(FObject);
    if (FObject) TZOLObjectLinks::UnregisterWeakReference(FObject);
    TZOLObjectLinks::Release(this);
    inherited::BeforeDestruction();
}

void TOVIXCustomObjectAdapter::SetObject(TObject* AObject)
{
    if (FObject) TZOLObjectLinks::UnregisterWeakReference(FObject);
    // FObject is not assigned here directly: it is handed over as the variable that the weak
    // reference maintains.
    TZOLObjectLinks::RegisterWeakReference(AObject, FObject);
    if (AObject) TZOLObjectLinks::Link(this, AObject);
}

HRESULT TOVIXCustomObjectAdapter::CheckObject()
{
    // The thread is tested before the object, so a call from a wrong thread gets E_ACCESSDENIED
    // even when the object is gone.
    if (!FAnyThread && !IsMainThread()) return E_ACCESSDENIED;
    return FObject ? S_OK : E_HANDLE;
}

bool TOVIXCustomObjectAdapter::CheckAccess(HRESULT& AResult)
{
    AResult = CheckObject();
    return ApiSucceeded(AResult);
}

// ---- The mapped adapter ----

void TOVIXMappedObjectAdapter::MapProperty(Integer APropertyID, UnicodeStringView APropName,
                                           TObject* AInstance)
{
    // A name that is not found leaves the ID unmapped without an error. Mapping an ID again
    // replaces its earlier entry. AInstance need not be the adapter's own object.
    if (const TPropInfo* Prop = TRTTI::FindProperty(AInstance, APropName))
        FMap[APropertyID] = {AInstance, Prop};
}

const TOVIXMappedObjectAdapter::TMappedProperty* TOVIXMappedObjectAdapter::Find(Integer APropertyID) const
{
    const auto Found = FMap.find(APropertyID);
    return Found == FMap.end() ? nullptr : &Found->second;
}

void TOVIXMappedObjectAdapter::DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult)
{
    AValue = Variant();
    // AResult is written only on failure, so the caller has to set it to success beforehand.
    if (const TMappedProperty* Mapped = Find(APropertyID))
        AValue = TRTTI::GetPropValueAsVariant(Mapped->Instance, Mapped->Prop, false);
    else
        AResult = E_INVALIDARG;
}

TInterfacePtr<IInterface> TOVIXMappedObjectAdapter::DoGetValueAsObject(Integer APropertyID)
{
    const TMappedProperty* Mapped = Find(APropertyID);
    if (!Mapped) return inherited::DoGetValueAsObject(APropertyID);
    // An object property is answered with an adapter that doesn't own the object, or null when the
    // property is empty. Other kinds are returned as their text.
    if (Mapped->Prop->Kind() == TTypeKind::tkClass)
        return TOVIXCoreAdaptersMap::GetAdapter(Mapped->Prop->GetObject(Mapped->Instance), false);
    return CreateOVIXString(TRTTI::GetPropValueAsString(Mapped->Instance, Mapped->Prop));
}

void TOVIXMappedObjectAdapter::DoSetValueAsVariant(Integer APropertyID, const Variant& AValue,
                                                   HRESULT& AResult)
{
    const TMappedProperty* Mapped = Find(APropertyID);
    if (!Mapped) return inherited::DoSetValueAsVariant(APropertyID, AValue, AResult);
    // Object properties can't be set from a variant; they go through DoSetValueAsObject.
    if (Mapped->Prop->Kind() == TTypeKind::tkClass || OutsideItsType(Mapped->Prop, AValue)) {
        AResult = E_INVALIDARG;
        return;
    }
    TRTTI::SetPropValueFromVariant(Mapped->Instance, Mapped->Prop, AValue);
}

void TOVIXMappedObjectAdapter::DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult)
{
    const TMappedProperty* Mapped = Find(APropertyID);
    if (!Mapped) return inherited::DoSetValueAsObject(APropertyID, AValue, AResult);
    if (Mapped->Prop->Kind() == TTypeKind::tkClass) {
        TObject* Object = nullptr;
        // Null is allowed and clears the property. Each failure, including E_HANDLE for an object
        // that is gone, is reported as E_INVALIDARG.
        if (ApiFailed(GetObjectFromInterface(AValue, Mapped->Prop->PropType()->ClassType, Object, true))) {
            AResult = E_INVALIDARG;
            return;
        }
        Mapped->Prop->SetObject(Mapped->Instance, Object);
        return;
    }
    UnicodeString Text;
    // Text takes the virtual variant path, so a descendant's override of it sees this value too.
    if (AValue && TryOVIXStringToString(AValue, Text))
        DoSetValueAsVariant(APropertyID, Variant(Text), AResult);
    else
        AResult = E_INVALIDARG;
}

// ---- The adapters map ----

void TOVIXCoreAdaptersMap::Register(TClass AObjectClass, TOVIXAdapterCreateProc AProc, void* AData)
{
    // emplace keeps the existing entry, so a second registration raises and changes nothing.
    if (!AdapterClasses().emplace(AObjectClass, TAdapterEntry{AProc, AData}).second)
        throw EListError(u"Duplicates not allowed");
}

TInterfacePtr<IInterface> TOVIXCoreAdaptersMap::GetAdapter(TObject* AObject, bool AOwnsObject)
{
    if (!AObject) return nullptr;
    // Answered as IInterface, so that the same adapter always is the same pointer.
    const auto Identity = [](IInterface* AAdapter) {
        TInterfacePtr<IInterface> Result;
        if (AAdapter) (void)AAdapter->QueryInterface(IInterface::IID, Result.ReleaseAndGetAddressOf());
        return Result;
    };
    TInterfacePtr<IOVIXCoreClassAdapter> Linked;
    // AOwnsObject has no effect on an adapter that already exists.
    if (TZOLObjectLinks::Supports(AObject, Linked)) return Identity(Linked.get());
    // Walks from the object's own class up to its ancestors, so the nearest registered class wins
    // and an entry for a base class serves its unregistered descendants.
    for (TClass Class = AObject->ClassType(); Class; Class = Class->ClassParent()) {
        const auto Found = AdapterClasses().find(Class);
        if (Found != AdapterClasses().end())
            return Identity(Found->second.Proc(AObject, AOwnsObject, Found->second.Data).get());
    }
    throw Exception(u"Adapter for %s was not found", {AObject->ClassName()});
}

HRESULT TOVIXCoreAdaptersMap::Query(TObject* AObject, const TGUID& AIID, void** AIntf)
{
    *AIntf = nullptr;
    const TInterfacePtr<IInterface> Adapter = GetAdapter(AObject, false);
    // Only a null object ends in E_NOINTERFACE here; a class without a registered adapter raises
    // in GetAdapter.
    return Adapter ? Adapter->QueryInterface(AIID, AIntf) : E_NOINTERFACE;
}

// ---- Objects behind interfaces ----

HRESULT GetObjectFromInterface(IInterface* AIntf, TClass AClass, TObject*& AObject, bool AAllowNil)
{
    AObject = nullptr;
    if (!AIntf) return AAllowNil ? S_OK : E_INVALIDARG;
    TInterfacePtr<IObject> Behind;
    if (!Supports(AIntf, Behind)) return E_INVALIDARG;
    AObject = Behind->GetObject();
    if (!AObject) return E_HANDLE;
    // On a class mismatch AObject stays set, so callers must go by the result and not by the
    // pointer.
    return AObject->InheritsFrom(AClass) ? S_OK : E_INVALIDARG;
}

TObject* GetObjectOrRaise(IInterface* AIntf, TClass AClass)
{
    TObject* Object = nullptr;
    // Null passes and returns null; only an interface without a fitting object raises.
    if (ApiFailed(GetObjectFromInterface(AIntf, AClass, Object, true)))
        throw EInvalidCast(AClass->ClassName());
    return Object;
}

bool TrySupports(IInterface* AIntf, const TGUID& AIID, void** AObj, HRESULT& AResult)
{
    *AObj = nullptr;
    // A null interface counts as success with *AObj null, so callers must still test the pointer
    // after true.
    AResult = AIntf ? AIntf->QueryInterface(AIID, AObj) : S_OK;
    return AResult == S_OK;
}

Integer GetDPIOf(IInterface* AIntf)
{
    TInterfacePtr<IOVIXDPIAware> Aware;
    // 96, the unscaled Windows DPI, stands in for null and for objects that don't report their
    // own.
    return AIntf && Supports(AIntf, Aware) ? Aware->GetDPI() : 96;
}
