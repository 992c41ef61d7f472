#pragma once

// IOVIXObjectList: the API's list of interfaces (TOVIXObjectListAdapter, shared between threads under
// its lock) and a string list shown as a list of string objects (TOVIXStringListAdapter, one caller at
// a time).

#include "OVIX.API.Helpers.h"

#include "ZOL.Collections.h"
#include "ZOL.Threading.h"

#include <atomic>

class TZOLStringList;

// Every method but GetCount holds the lock; GetCount reads a count kept beside the items.
class TOVIXObjectListAdapter final : public TImplements<TInterfacedObjectEx, IOVIXObjectList2>
{
    RTL_CLASS(TOVIXObjectListAdapter, TInterfacedObjectEx)
public:
    explicit TOVIXObjectListAdapter(Integer ACapacity = 0);
    ~TOVIXObjectListAdapter() override;

    // IOVIXObjectList: indexes outside the list give E_INVALIDARG; Insert takes 0..Count.
    HRESULT Add(IInterface* AObj) override;
    HRESULT Clear() override;
    HRESULT Delete(Integer AIndex) override;
    HRESULT Insert(Integer AIndex, IInterface* AObj) override;
    Integer GetCount() override;
    // A nil item gives E_NOINTERFACE.
    HRESULT GetObject(Integer AIndex, const TGUID& AIID, void** AObj) override;
    HRESULT SetObject(Integer AIndex, IInterface* AObj) override;
    // IOVIXObjectList2: the first index of AObj's pointer, or -1.
    Integer IndexOf(IInterface* AObj) override;

private:
    // Runs AChange under the lock inside the exception barrier and updates the count.
    template <class TChange> HRESULT Locked(TChange&& AChange);
    [[nodiscard]] bool ValidIndex(Integer AIndex) const { return AIndex >= 0 && AIndex < FItems.Count(); }

    TZOLInterfaceList FItems;
    std::atomic<Integer> FCount{0};
    TZOLCriticalSection FLock;
};

// Items are strings: what is no string object is refused with E_INVALIDARG (nil is the empty string).
// GetObject gives a new string object on every call.
class TOVIXStringListAdapter final
    : public TImplements<TInterfacedObjectEx, IOVIXObjectList, IOVIXCoreClassAdapter>
{
    RTL_CLASS(TOVIXStringListAdapter, TInterfacedObjectEx)
public:
    // Adapts AList, and frees it with itself when it owns it.
    explicit TOVIXStringListAdapter(TZOLStringList* AList, bool AOwnsList = true);
    ~TOVIXStringListAdapter() override;
    // Over a new copy of AList.
    [[nodiscard]] static TOVIXStringListAdapter* CreateCopy(TZOLStringList* AList);

    [[nodiscard]] TZOLStringList* List() const { return FList; }

    // IOVIXObjectList
    HRESULT Add(IInterface* AObj) override;
    HRESULT Clear() override;
    HRESULT Delete(Integer AIndex) override;
    HRESULT Insert(Integer AIndex, IInterface* AObj) override;
    Integer GetCount() override;
    HRESULT GetObject(Integer AIndex, const TGUID& AIID, void** AObj) override;
    HRESULT SetObject(Integer AIndex, IInterface* AObj) override;

private:
    TZOLStringList* FList;
    bool FOwnsList;
};

// The texts of the string items of AList as a new list that the caller frees.
[[nodiscard]] TZOLStringList* OVIXStringListToStringList(IOVIXObjectList* AList);

// Registers the string-list adapter in TOVIXCoreAdaptersMap, once.
void RegisterStringListAdapter();
