#pragma once

// The comparers that the containers fall back on when they are given none. Ordering: operator< (strings
// by code unit), addresses for interface references; a type with only operator== matches but does not
// order. Equality: operator== with a hash that mixes all bits of numbers and addresses (the dictionary
// masks the low bits of the hash, and aligned addresses or round numbers would otherwise crowd into a
// few slots), std::hash for strings and other types that have one.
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

template <class T> [[nodiscard]] inline Integer DefaultCompare(const T& Left, const T& Right)
{
    if constexpr (IsInterfacePtr<T>)
        return DefaultCompare(Left.get(), Right.get());
    else if constexpr (std::is_pointer_v<T>)
        return std::less<T>()(Left, Right) ? -1 : std::less<T>()(Right, Left) ? 1 : 0;
    else if constexpr (requires { Left < Right; })
        return Left < Right ? -1 : Right < Left ? 1 : 0;
    else
        return Left == Right ? 0 : 1;
}

[[nodiscard]] constexpr Integer MixHash(UInt64 X) noexcept
{
    X ^= X >> 32;
    X *= 0xD6E8FEB86659FD93ull;
    X ^= X >> 32;
    return Integer(Cardinal(X));
}

template <class T> [[nodiscard]] inline Integer DefaultHash(const T& Value)
{
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
        return MixHash(static_cast<UInt64>(Value));
    else if constexpr (std::is_pointer_v<T>)
        return MixHash(UInt64(reinterpret_cast<NativeUInt>(Value)));
    else if constexpr (IsInterfacePtr<T>)
        return DefaultHash(Value.get());
    else if constexpr (std::is_same_v<T, TGUID>)
        return MixHash(UInt64(TGUIDHash()(Value)));
    else {
        static_assert(
            requires { std::hash<T>()(Value); }, "the type needs std::hash or an explicit comparer");
        const UInt64 H = std::hash<T>()(Value);
        return Integer(Cardinal(H ^ (H >> 32)));
    }
}

} // namespace ZOLDetail

template <class T> class TZOLDefaultComparer final : public TImplements<TInterfacedObject, IComparer<T>>
{
    RTL_CLASS_INLINE(TZOLDefaultComparer, TInterfacedObject)
public:
    [[nodiscard]] static const TInterfacePtr<IComparer<T>>& Default()
    {
        static const TInterfacePtr<IComparer<T>> Instance(Create());
        return Instance;
    }
    Integer Compare(const T& Left, const T& Right) override { return ZOLDetail::DefaultCompare(Left, Right); }
};

template <class T>
class TZOLDefaultEqualityComparer final : public TImplements<TInterfacedObject, IEqualityComparer<T>>
{
    RTL_CLASS_INLINE(TZOLDefaultEqualityComparer, TInterfacedObject)
public:
    [[nodiscard]] static const TInterfacePtr<IEqualityComparer<T>>& Default()
    {
        static const TInterfacePtr<IEqualityComparer<T>> Instance(Create());
        return Instance;
    }
    using TObject::Equals;
    bool Equals(const T& Left, const T& Right) override { return Left == Right; }
    Integer GetHashCode(const T& Value) override { return ZOLDetail::DefaultHash(Value); }
};
