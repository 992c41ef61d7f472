#pragma once

// The adapters that show the program's objects to plug-ins as property lists: the simple adapter (its
// own object), the custom adapter over one object through a weak link (one adapter per object), the
// mapped adapter (ids mapped to published properties), the adapters map that finds the adapter class of
// an object's class, and the routines that get the object back from an interface.
//
// Values from plug-ins reach published properties only through the checked conversions of TRTTI: a value
// that does not convert gives E_UNEXPECTED and leaves the property unchanged; an enumeration ordinal
// outside its type, a set with members outside its set, or an object that is not an internal object of
// the property's class gives E_INVALIDARG and is not stored.

#include "OVIX.PropertyList.h"

#include "ZOL.ObjectLinks.h"
#include "ZOL.Utils.Common.h"

#include <unordered_map>

class TPropInfo;

class TOVIXSimpleObjectAdapter : public TImplements<TOVIXPropertyList, IObject>
{
    RTL_CLASS(TOVIXSimpleObjectAdapter, TOVIXPropertyList)
public:
    TOVIXSimpleObjectAdapter() = default;

    // The adapter itself.
    TObject* GetObject() override { return this; }
};

// Calls off the main thread answer E_ACCESSDENIED unless the adapter allows any thread; once the object
// is gone every call answers E_HANDLE. An owning adapter frees its object with itself.
class TOVIXCustomObjectAdapter
    : public TImplements<TOVIXSimpleObjectAdapter, IOVIXCoreClassAdapter, IZOLObjectLinksSupport>
{
    RTL_CLASS(TOVIXCustomObjectAdapter, TOVIXSimpleObjectAdapter)
public:
    explicit TOVIXCustomObjectAdapter(TObject* AObject = nullptr, bool AOwnsObject = false);
    void BeforeDestruction() override;

    // The object, nil once it is gone.
    TObject* GetObject() override { return FObject; }
    // Links the adapter and AObject both ways and watches AObject's end.
    virtual void SetObject(TObject* AObject);
    virtual HRESULT CheckObject();

protected:
    bool CheckAccess(HRESULT& AResult) override;

    bool FAnyThread = false;

private:
    bool FOwnsObject;
    TObject* FObject = nullptr;
};

// The same, with the object typed.
template <class T> class TOVIXCustomObjectAdapterOf : public TOVIXCustomObjectAdapter
{
    RTL_CLASS_INLINE(TOVIXCustomObjectAdapterOf, TOVIXCustomObjectAdapter)
public:
    explicit TOVIXCustomObjectAdapterOf(T* AObject = nullptr, bool AOwnsObject = false)
        : TOVIXCustomObjectAdapter(AObject, AOwnsObject)
    {}
    [[nodiscard]] T* Object() { return static_cast<T*>(GetObject()); }
};

class TOVIXMappedObjectAdapter : public TOVIXCustomObjectAdapter
{
    RTL_CLASS(TOVIXMappedObjectAdapter, TOVIXCustomObjectAdapter)
public:
    using TOVIXCustomObjectAdapter::TOVIXCustomObjectAdapter;

    // Maps the id to the published property APropName of AInstance (the object or the adapter itself),
    // replacing an earlier mapping of the id; an unknown name changes nothing.
    void MapProperty(Integer APropertyID, UnicodeStringView APropName, TObject* AInstance);

protected:
    void DoGetValueAsVariant(Integer APropertyID, Variant& AValue, HRESULT& AResult) override;
    // A class property gives its object's adapter, another one a string of its text.
    TInterfacePtr<IInterface> DoGetValueAsObject(Integer APropertyID) override;
    void DoSetValueAsVariant(Integer APropertyID, const Variant& AValue, HRESULT& AResult) override;
    void DoSetValueAsObject(Integer APropertyID, IInterface* AValue, HRESULT& AResult) override;

private:
    struct TMappedProperty
    {
        TObject* Instance;
        const TPropInfo* Prop;
    };
    [[nodiscard]] const TMappedProperty* Find(Integer APropertyID) const;

    std::unordered_map<Integer, TMappedProperty> FMap;
};

// Makes the adapter of an object.
using TOVIXAdapterCreateProc = TInterfacePtr<IInterface> (*)(TObject* AObject, bool AOwnsObject, void* AData);

class TOVIXCoreAdaptersMap
{
public:
    TOVIXCoreAdaptersMap() = delete;

    // Raises for a class registered before.
    static void Register(TClass AObjectClass, TOVIXAdapterCreateProc AProc, void* AData = nullptr);
    template <class TAdapter> static void RegisterAdapterClass(TClass AObjectClass)
    {
        Register(AObjectClass, [](TObject* AObject, bool AOwnsObject, void*) {
            return TInterfacePtr<IInterface>(
                static_cast<IOVIXPropertyList*>(TAdapter::Create(AObject, AOwnsObject)));
        });
    }
    // Nil for nil; the adapter linked to AObject when it has one (AOwnsObject is then ignored); else a new
    // one of the nearest registered class of AObject. Raises "Adapter for %s was not found".
    [[nodiscard]] static TInterfacePtr<IInterface> GetAdapter(TObject* AObject, bool AOwnsObject);
    // The adapter's interface AIID; E_NOINTERFACE without an adapter.
    static HRESULT Query(TObject* AObject, const TGUID& AIID, void** AIntf);
};

// The object behind an interface of the program's own: nil with AAllowNil gives S_OK; a vanished object
// E_HANDLE; an object outside AClass, or an interface that is no adapter, E_INVALIDARG.
HRESULT GetObjectFromInterface(IInterface* AIntf, TClass AClass, TObject*& AObject, bool AAllowNil);
// Raises EInvalidCast with the class name when GetObjectFromInterface fails (nil is allowed).
[[nodiscard]] TObject* GetObjectOrRaise(IInterface* AIntf, TClass AClass);
// Nil gives S_OK and nil; true when the query gives S_OK.
bool TrySupports(IInterface* AIntf, const TGUID& AIID, void** AObj, HRESULT& AResult);
// IOVIXDPIAware's DPI, else 96.
[[nodiscard]] Integer GetDPIOf(IInterface* AIntf);
