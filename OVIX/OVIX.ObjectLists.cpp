/*
 * Holds interface pointers, or the texts of a string list, behind the same list interface. Changes
 * to the object list go through Locked, which takes the lock, runs the change and publishes the
 * new count, so that GetCount can answer without waiting. The string adapter turns objects into
 * text on the way in and wraps text in a string object on the way out, so it keeps no interface
 * pointers. RegisterStringListAdapter makes it reachable through TOVIXCoreAdaptersMap.
 */
#include "OVIX.ObjectLists.h"

#include "OVIX.Adapters.h"
#include "OVIX.Strings.h"

#include "ZOL.Classes.StringList.h"

#include <mutex>

RTL_DEFINE_CLASS(TOVIXObjectListAdapter);
RTL_DEFINE_CLASS(TOVIXStringListAdapter);

// ---- TOVIXObjectListAdapter ----

TOVIXObjectListAdapter::TOVIXObjectListAdapter(Integer ACapacity) : FLock(this, u"ObjectList")
{
    if (ACapacity > 0) FItems.SetCapacity(ACapacity);
}

TOVIXObjectListAdapter::~TOVIXObjectListAdapter() = default;

template <class TChange> HRESULT TOVIXObjectListAdapter::Locked(TChange&& AChange)
{
    // The lock is taken inside the barrier, so an exception releases it before the barrier handles
    // the error. The count is stored while the lock is still held: adding to a list of 2 publishes
    // 3 before another change can start.
    return ApiBarrier([&] {
        TZOLSectionLock Lock(FLock);
        const HRESULT Result = AChange();
        FCount.store(FItems.Count(), std::memory_order_release);
        return Result;
    });
}

HRESULT TOVIXObjectListAdapter::Add(IInterface* AObj)
{
    return Locked([&] {
        FItems.Add(AObj);
        return S_OK;
    });
}

HRESULT TOVIXObjectListAdapter::Clear()
{
    return Locked([&] {
        FItems.Clear();
        return S_OK;
    });
}

HRESULT TOVIXObjectListAdapter::Delete(Integer AIndex)
{
    return Locked([&] {
        if (!ValidIndex(AIndex)) return E_INVALIDARG;
        FItems.Delete(AIndex);
        return S_OK;
    });
}

HRESULT TOVIXObjectListAdapter::Insert(Integer AIndex, IInterface* AObj)
{
    return Locked([&] {
        // Count itself is allowed here and appends: with 3 items 0..3 pass, while ValidIndex stops
        // at 2.
        if (AIndex < 0 || AIndex > FItems.Count()) return E_INVALIDARG;
        FItems.Insert(AIndex, AObj);
        return S_OK;
    });
}

Integer TOVIXObjectListAdapter::GetCount()
{
    // Pairs with the release store in Locked. The list may change right after the read, which is
    // why the indexed methods check again under the lock.
    return FCount.load(std::memory_order_acquire);
}

HRESULT TOVIXObjectListAdapter::GetObject(Integer AIndex, const TGUID& AIID, void** AObj)
{
    if (!AObj) return E_INVALIDARG;
    *AObj = nullptr;
    return Locked([&] {
        if (!ValidIndex(AIndex)) return E_INVALIDARG;
        // Item refers into the list and is valid only under the lock. Holding it through
        // QueryInterface keeps another thread from deleting the item before the caller has its
        // reference.
        const TInterfacePtr<IInterface>& Item = FItems.Items(AIndex);
        return Item ? Item->QueryInterface(AIID, AObj) : E_NOINTERFACE;
    });
}

HRESULT TOVIXObjectListAdapter::SetObject(Integer AIndex, IInterface* AObj)
{
    return Locked([&] {
        if (!ValidIndex(AIndex)) return E_INVALIDARG;
        FItems.SetItem(AIndex, AObj);
        return S_OK;
    });
}

Integer TOVIXObjectListAdapter::IndexOf(IInterface* AObj)
{
    // Does not use Locked, because the result is an index and the count stays the same. The last
    // argument is the answer when an exception is caught.
    return ApiBarrier(
        [&] {
            TZOLSectionLock Lock(FLock);
            for (Integer I = 0; I < FItems.Count(); ++I)
                if (FItems.Items(I).get() == AObj) return I;
            return Integer(-1);
        },
        Integer(-1));
}

// ---- TOVIXStringListAdapter ----

TOVIXStringListAdapter::TOVIXStringListAdapter(TZOLStringList* AList, bool AOwnsList)
    : FList(AList), FOwnsList(AOwnsList)
{}

TOVIXStringListAdapter::~TOVIXStringListAdapter()
{
    // A list that is not owned has to outlive the adapter.
    if (FOwnsList) Free(FList);
}

TOVIXStringListAdapter* TOVIXStringListAdapter::CreateCopy(TZOLStringList* AList)
{
    // Create is left with its default of owning the list, so the clone is freed with the adapter.
    return Create(AList->Clone());
}

HRESULT TOVIXStringListAdapter::Add(IInterface* AObj)
{
    return ApiBarrier([&] {
        UnicodeString Text;
        if (!TryOVIXStringToString(AObj, Text)) return E_INVALIDARG;
        FList->Add(Text);
        return S_OK;
    });
}

HRESULT TOVIXStringListAdapter::Clear()
{
    return ApiBarrier([&] {
        FList->Clear();
        return S_OK;
    });
}

HRESULT TOVIXStringListAdapter::Delete(Integer AIndex)
{
    return ApiBarrier([&] {
        if (AIndex < 0 || AIndex >= FList->Count()) return E_INVALIDARG;
        FList->Delete(AIndex);
        return S_OK;
    });
}

HRESULT TOVIXStringListAdapter::Insert(Integer AIndex, IInterface* AObj)
{
    return ApiBarrier([&] {
        UnicodeString Text;
        // The index is tested first, so AObj is converted only for a usable position, and a
        // refusal leaves the list unchanged.
        if (AIndex < 0 || AIndex > FList->Count() || !TryOVIXStringToString(AObj, Text)) return E_INVALIDARG;
        FList->Insert(AIndex, Text);
        return S_OK;
    });
}

Integer TOVIXStringListAdapter::GetCount()
{
    return FList->Count();
}

HRESULT TOVIXStringListAdapter::GetObject(Integer AIndex, const TGUID& AIID, void** AObj)
{
    if (!AObj) return E_INVALIDARG;
    *AObj = nullptr;
    return ApiBarrier([&] {
        if (AIndex < 0 || AIndex >= FList->Count()) return E_INVALIDARG;
        return CreateOVIXString(FList->GetString(AIndex))->QueryInterface(AIID, AObj);
    });
}

HRESULT TOVIXStringListAdapter::SetObject(Integer AIndex, IInterface* AObj)
{
    return ApiBarrier([&] {
        UnicodeString Text;
        if (AIndex < 0 || AIndex >= FList->Count() || !TryOVIXStringToString(AObj, Text)) return E_INVALIDARG;
        FList->PutString(AIndex, Text);
        return S_OK;
    });
}

// ---- Routines ----

TZOLStringList* OVIXStringListToStringList(IOVIXObjectList* AList)
{
    return ObjectListToStrings(AList);
}

void RegisterStringListAdapter()
{
    static std::once_flag Registered;
    std::call_once(Registered, [] {
        TOVIXCoreAdaptersMap::Register(
            TZOLStringList::StaticClass(), [](TObject* AObject, bool AOwnsObject, void*) {
                // The adapter has more than one interface base, so the cast picks the one through
                // which it becomes an IInterface.
                return TInterfacePtr<IInterface>(static_cast<IOVIXObjectList*>(
                    TOVIXStringListAdapter::Create(static_cast<TZOLStringList*>(AObject), AOwnsObject)));
            });
    });
}
