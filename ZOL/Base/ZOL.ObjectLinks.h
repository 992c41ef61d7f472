#pragma once

// The object-link table: one process-wide, locked table that gives any object four kinds of attachments
// without fields of its own.
//
// - Weak references: pointer variables that become nil when their object is destroyed.
// - Remove listeners: IZOLObjectRemoveNotify interfaces told that the object is going away.
// - Extensions: further interfaces that the object answers for through Supports.
// - Links: two-way links to other objects, whose own interfaces the object also answers for.
//
// An object can carry attachments when it implements IZOLObjectLinksSupport (a promise to call Release on
// itself when it is destroyed: TZOLComponent and TZOLCollectionItem do so in BeforeDestruction) or when
// it is a component of any kind: the table then asks the component for a free notification and releases
// its entry when the component goes. Any other object is refused.
//
// Threads: every operation holds the table's lock while it touches the table or an entry. Releasing an
// object clears its weak references under the lock, then, outside it and in the thread that destroys the
// object, unlinks it, calls its remove listeners (newest first) and drops its extensions.

#include "RTL.Objects.h"

#include <type_traits>

struct IZOLObjectLinksSupport : public IInterface
{
    RTL_INTERFACE(IZOLObjectLinksSupport, IInterface, "{D42C92DE-D79D-42F0-9D1D-0301F0DD0F16}")
};

struct IZOLObjectRemoveNotify : public IInterface
{
    RTL_INTERFACE(IZOLObjectRemoveNotify, IInterface, "{05A1E546-86A9-4CDB-9D3F-9608A7B58034}")
    // AObject is being destroyed; it is still alive during the call.
    virtual void Removing(TObject* AObject) = 0;
};

namespace ZOLDetail {

// A weak-reference variable: its address and how to write it (returning what it held).
struct TWeakReference
{
    void* Address;
    TObject* (*Exchange)(void* AAddress, TObject* AValue);
};

template <class T> TObject* ExchangeWeakReference(void* AAddress, TObject* AValue)
{
    T*& Ref = *static_cast<T**>(AAddress);
    T* Old = Ref;
    Ref = static_cast<T*>(AValue);
    return Old;
}

} // namespace ZOLDetail

class TZOLObjectLinks
{
public:
    TZOLObjectLinks() = delete;

    // Weak references

    // ARef := AObject, cleared when AObject is destroyed. Raises Exception "Object must implement the
    // IZOLObjectLinksSupport interface" for an object that cannot carry links, leaving ARef unchanged. A
    // nil AObject just clears ARef. ARef must be unregistered before it dies itself.
    template <class T, class U>
    requires std::is_base_of_v<TObject, T> && std::is_convertible_v<U*, T*>
    static void RegisterWeakReference(U* AObject, T*& ARef)
    {
        T* Object = AObject;
        DoRegisterWeakReference(Object, {&ARef, &ZOLDetail::ExchangeWeakReference<T>});
    }
    // Forgets ARef in the entry of the object it points to, then ARef := nil.
    template <class T>
    requires std::is_base_of_v<TObject, T>
    static void UnregisterWeakReference(T*& ARef)
    {
        DoUnregisterWeakReference({&ARef, &ZOLDetail::ExchangeWeakReference<T>});
    }

    // Remove listeners: the table keeps a reference to each listener until it has been called or removed.
    static void RegisterRemoveListener(TObject* AObject, IZOLObjectRemoveNotify* AListener);
    // From AObject's listeners; with a nil AObject, from those of every object.
    static void UnregisterRemoveListener(IZOLObjectRemoveNotify* AListener, TObject* AObject = nullptr);

    // Extensions and links
    static void RegisterExtension(TObject* AObject, IInterface* AIntf);
    // Links A and B both ways. Raises Exception "Objects must not be nil".
    static void Link(TObject* A, TObject* B);
    // Asks AObject's extensions, newest first, then the objects linked with it, newest first; the object's
    // own interfaces are not asked. AIntf receives the interface with a reference added, or nullptr.
    static bool Supports(TObject* AObject, const TGUID& AIID, void** AIntf);
    template <class I> static bool Supports(TObject* AObject, TInterfacePtr<I>& AIntf)
    {
        return Supports(AObject, I::IID, AIntf.ReleaseAndGetAddressOf());
    }
    [[nodiscard]] static TInterfacePtr<IInterface> GetInterface(TObject* AObject, const TGUID& AIID);

    // Drops AObject's entry, clearing its weak references and telling its remove listeners. Nothing
    // happens for an object without entry.
    static void Release(TObject* AObject);

private:
    static void DoRegisterWeakReference(TObject* AObject, ZOLDetail::TWeakReference ARef);
    static void DoUnregisterWeakReference(ZOLDetail::TWeakReference ARef);
};
