#pragma once

// TZOLClassMap<T>: values registered for classes, found for a class or any of its descendants; the
// registration of the nearest ancestor wins. This is how adapters and helpers registered for a base class
// are found for the classes derived from it. No lock of its own.

#include "ZOL.Generics.Dictionary.h"

template <class T> class TZOLClassMap : public TZOLUnknownObject
{
    RTL_CLASS_INLINE(TZOLClassMap, TZOLUnknownObject)
public:
    TZOLClassMap() = default;

    // Raises EListError "Duplicates not allowed" for a class registered already.
    void Add(TClass AClass, T AValue) { FData.Add(AClass, std::move(AValue)); }
    void AddOrSetValue(TClass AClass, T AValue) { FData.AddOrSetValue(AClass, std::move(AValue)); }
    // The value of AClass or of its nearest registered ancestor; false and the zero value when none is.
    bool TryGetValue(TClass AClass, T& AValue) const
    {
        for (TClass Class = AClass;; Class = Class->ClassParent()) {
            if (FData.TryGetValue(Class, AValue)) return true;
            if (!Class || !Class->ClassParent()) return false;
        }
    }
    // By the object's class; a nil object asks for the value registered for no class.
    bool TryGetValue(const TObject* AObject, T& AValue) const
    {
        return TryGetValue(AObject ? AObject->ClassType() : nullptr, AValue);
    }

private:
    TZOLDictionary<TClass, T> FData;
};
