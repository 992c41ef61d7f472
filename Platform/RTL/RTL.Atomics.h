#pragma once

// The platform's atomic intrinsics on plain variables (sequentially consistent). AtomicIncrement and
// AtomicDecrement return the new value, AtomicExchange and AtomicCmpExchange the value before.

#include <atomic>
#include <type_traits>

template <typename T> T AtomicIncrement(T& Target, std::type_identity_t<T> Increment = 1)
{
    return std::atomic_ref<T>(Target).fetch_add(Increment) + Increment;
}

template <typename T> T AtomicDecrement(T& Target, std::type_identity_t<T> Decrement = 1)
{
    return std::atomic_ref<T>(Target).fetch_sub(Decrement) - Decrement;
}

template <typename T> T AtomicExchange(T& Target, std::type_identity_t<T> Value)
{
    return std::atomic_ref<T>(Target).exchange(Value);
}

// Stores NewValue when Target equals Comparand.
template <typename T>
T AtomicCmpExchange(T& Target, std::type_identity_t<T> NewValue, std::type_identity_t<T> Comparand)
{
    std::atomic_ref<T>(Target).compare_exchange_strong(Comparand, NewValue);
    return Comparand;
}

template <typename T> T AtomicLoad(const T& Source)
{
    return std::atomic_ref<T>(const_cast<T&>(Source)).load();
}
