#pragma once

// A walk over a shared container that holds the container's lock for exactly as long as the walk's
// enumerator lives. The enumerator enters the lock when it is created and leaves it when its last
// reference goes, so it must be released on the thread that created it (the lock is owned by a thread);
// meanwhile other threads that take the lock wait.

#include "ZOL.Generics.Collections.h"
#include "ZOL.Threading.h"

template <class T> class TZOLLockedEnumerator final : public TImplements<TInterfacedObject, IZOLEnumerator<T>>
{
    RTL_CLASS_INLINE(TZOLLockedEnumerator, TInterfacedObject)
public:
    // ALock is not owned.
    TZOLLockedEnumerator(TInterfacePtr<IZOLEnumerator<T>> ASource, TZOLCriticalSection* ALock)
        : FLock(ALock), FSource(std::move(ASource))
    {
        FLock->Enter();
    }
    // Leaves the lock before the source is released.
    ~TZOLLockedEnumerator() override { FLock->Leave(); }

    T GetCurrent() override { return FSource->GetCurrent(); }
    bool MoveNext() override { return FSource->MoveNext(); }

private:
    TZOLCriticalSection* FLock;
    TInterfacePtr<IZOLEnumerator<T>> FSource;
};

template <class T> class TZOLLockedEnumerable final : public TImplements<TInterfacedObject, IZOLEnumerable<T>>
{
    RTL_CLASS_INLINE(TZOLLockedEnumerable, TInterfacedObject)
public:
    // ALock is not owned.
    TZOLLockedEnumerable(TInterfacePtr<IZOLEnumerable<T>> ASource, TZOLCriticalSection* ALock)
        : FLock(ALock), FSource(std::move(ASource))
    {}

    TInterfacePtr<IZOLEnumerator<T>> GetEnumerator() override
    {
        return TInterfacePtr<IZOLEnumerator<T>>(
            TZOLLockedEnumerator<T>::Create(FSource->GetEnumerator(), FLock));
    }

private:
    TZOLCriticalSection* FLock;
    TInterfacePtr<IZOLEnumerable<T>> FSource;
};
