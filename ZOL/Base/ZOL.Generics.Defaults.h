#pragma once

// The comparers that the containers fall back on when they are given none. Ordering: operator< (strings
// by code unit), addresses for interface references; a type with only operator== matches but does not
// order. Equality: operator== with a hash that mixes all bits of numbers and addresses (the dictionary
// masks the low bits of the hash, and aligned addresses or round numbers would otherwise crowd into a
// few slots), std::hash for strings and other types that have one. Both are shared instances of the
// platform's comparers where those serve.
//
// The containers call the default comparers' code directly instead of through the interface when they
// hold the shared default instance, so a lookup with the default comparer costs no virtual call.

#include "RTL.Generics.h"

#include <functional>
#include <type_traits>

namespace ZOLDetail {

template <class T> inline constexpr bool IsInterfacePtr = false;
template <class I> inline constexpr bool IsInterfacePtr<TInterfacePtr<I>> = true;

// A reference to a TObject descendant: what containers may own.
template <class T>
concept CObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

// Whether A and B hold the very same object (pointers and interface references; never for other types).
template <class T> [[nodiscard]] constexpr bool IsSameObject(const T& A, const T& B) noexcept
{
    if constexpr (std::is_pointer_v<T> || IsInterfacePtr<T>)
        return A == B;
    else
        return false;
}

template <class T>
concept COrdered = requires(const T& A)
{
    A < A;
};

// The order of the default comparer: operator< as the platform's comparer has it, else addresses for
// interface references, else operator== (matching only).
template <class T> [[nodiscard]] inline Integer DefaultCompare(const T& Left, const T& Right)
{
    if constexpr (COrdered<T>)
        return Left < Right ? -1 : Right < Left ? 1 : 0;
    else if constexpr (IsInterfacePtr<T>)
        return DefaultCompare(static_cast<const void*>(Left.get()), static_cast<const void*>(Right.get()));
    else
        return Left == Right ? 0 : 1;
}

[[nodiscard]] constexpr UInt64 MixBits(UInt64 X) noexcept
{
    X ^= X >> 32;
    X *= 0xD6E8FEB86659FD93ull;
    return X ^ (X >> 32);
}

template <class T> struct THash
{
    [[nodiscard]] size_t operator()(const T& Value) const noexcept
    {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            return size_t(MixBits(static_cast<UInt64>(Value)));
        else if constexpr (std::is_pointer_v<T>)
            return size_t(MixBits(UInt64(reinterpret_cast<NativeUInt>(Value))));
        else if constexpr (IsInterfacePtr<T>)
            return THash<const void*>()(Value.get());
        else if constexpr (std::is_same_v<T, TGUID>)
            return size_t(MixBits(UInt64(TGUIDHash()(Value))));
        else {
            static_assert(
                requires { std::hash<T>()(Value); }, "the type needs std::hash or an explicit comparer");
            return std::hash<T>()(Value);
        }
    }
};

// The hash code that the default equality comparer gives.
template <class T> [[nodiscard]] inline Integer DefaultHash(const T& Value)
{
    const UInt64 H = THash<T>()(Value);
    return Integer(H ^ (H >> 32));
}

} // namespace ZOLDetail

// The default ordering comparer: the platform's for types with operator<, else this one.
template <class T> class TZOLDefaultComparer final : public TImplements<TInterfacedObject, IComparer<T>>
{
    RTL_CLASS_INLINE(TZOLDefaultComparer, TInterfacedObject)
public:
    [[nodiscard]] static const TInterfacePtr<IComparer<T>>& Default()
    {
        if constexpr (ZOLDetail::COrdered<T>)
            return TComparer<T>::Default();
        else {
            static const TInterfacePtr<IComparer<T>> Instance(Create());
            return Instance;
        }
    }
    Integer Compare(const T& Left, const T& Right) override { return ZOLDetail::DefaultCompare(Left, Right); }
};

// The default equality comparer: operator== with the mixing hash above.
template <class T> using TZOLDefaultEqualityComparer = TEqualityComparer<T, ZOLDetail::THash<T>>;
