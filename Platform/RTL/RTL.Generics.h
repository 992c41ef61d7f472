#pragma once

// The platform's generic helpers for containers: the ordering and equality comparer interfaces with
// their defaults, the key-value pair and the search direction.

#include "RTL.Objects.h"
#include "RTL.Sets.h"

#include <functional>

RTL_ENUM(TDirection, FromBeginning, FromEnd);

template <class K, class V> struct TPair
{
    K Key;
    V Value;
};

// Compare: negative, 0 or positive as Left orders before, with or after Right.
template <class T> struct IComparer : public IInterface
{
    RTL_INTERFACE(IComparer, IInterface, "{8C4A6F1E-2B7D-4E93-A5C0-D1E2F3041526}")
    virtual Integer Compare(const T& Left, const T& Right) = 0;
};

// Equal items must have equal hash codes.
template <class T> struct IEqualityComparer : public IInterface
{
    RTL_INTERFACE(IEqualityComparer, IInterface, "{4F0B7C2D-9E1A-4B56-8C3D-7A6B5E4F3021}")
    virtual bool Equals(const T& Left, const T& Right) = 0;
    virtual Integer GetHashCode(const T& Value) = 0;
};

// The order of operator< (strings by code unit), shared by all users of T.
template <class T> class TComparer final : public TImplements<TInterfacedObject, IComparer<T>>
{
    RTL_CLASS_INLINE(TComparer, TInterfacedObject)
public:
    [[nodiscard]] static const TInterfacePtr<IComparer<T>>& Default()
    {
        static const TInterfacePtr<IComparer<T>> Instance(Create());
        return Instance;
    }
    Integer Compare(const T& Left, const T& Right) override
    {
        return Left < Right ? -1 : Right < Left ? 1 : 0;
    }
};

// operator== and std::hash (or Hash, when given), shared by all users of T.
template <class T, class Hash = std::hash<T>>
class TEqualityComparer final : public TImplements<TInterfacedObject, IEqualityComparer<T>>
{
    RTL_CLASS_INLINE(TEqualityComparer, TInterfacedObject)
public:
    [[nodiscard]] static const TInterfacePtr<IEqualityComparer<T>>& Default()
    {
        static const TInterfacePtr<IEqualityComparer<T>> Instance(Create());
        return Instance;
    }
    using TObject::Equals;
    bool Equals(const T& Left, const T& Right) override { return Left == Right; }
    Integer GetHashCode(const T& Value) override
    {
        const size_t H = Hash()(Value);
        return Integer(UInt64(H) ^ (UInt64(H) >> 32));
    }
};
