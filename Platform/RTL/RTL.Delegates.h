#pragma once

// Method delegates (the platform's "procedure of object"): an object and one of its member functions,
// comparable so that a receiver can find and drop its own handlers.
//
//   using TNotifyEvent = TDelegate<void(TObject* Sender)>;
//   Button->OnClick = TNotifyEvent(this, &TMainForm::ButtonClick);
//   if (FOnClick)
//       FOnClick(this);
//
// Two delegates are equal when they hold the same object and the same method; Code() compares the
// method alone. TMethod is the untyped form that published method properties carry. Closures (the
// platform's anonymous methods) are std::function; TProc names the common ones.

#include "RTL.Types.h"

#include <array>
#include <cassert>
#include <cstring>
#include <functional>
#include <type_traits>

class TObject;

// The member function of a delegate: its bytes and the call thunk, which is specific to the class and
// the signature, so equal codes name the same method of the same class.
struct TMethodCode
{
    std::array<unsigned char, 2 * sizeof(void*)> Bytes{};
    void (*Thunk)() = nullptr;

    friend bool operator==(const TMethodCode&, const TMethodCode&) = default;
};

struct TMethod
{
    void* Data = nullptr;
    TMethodCode Code;
    const void* Signature = nullptr;

    [[nodiscard]] bool Assigned() const noexcept { return Code.Thunk != nullptr; }
    friend bool operator==(const TMethod& A, const TMethod& B) noexcept
    {
        return A.Data == B.Data && A.Code == B.Code;
    }
};

namespace RTLDetail {
template <class Sig> inline constexpr char DelegateSignature = 0;

[[noreturn]] void RaiseDelegateMismatch();
} // namespace RTLDetail

template <class Sig> class TDelegate;

template <class R, class... A> class TDelegate<R(A...)>
{
public:
    constexpr TDelegate() noexcept = default;
    constexpr TDelegate(std::nullptr_t) noexcept {}
    template <class C, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, C*, A...>
    TDelegate(C* Object, M Method)
    noexcept
    {
        static_assert(sizeof(M) <= sizeof(TMethodCode::Bytes));
        FMethod.Data = const_cast<void*>(static_cast<const void*>(Object));
        std::memcpy(FMethod.Code.Bytes.data(), &Method, sizeof(M));
        FMethod.Code.Thunk = reinterpret_cast<void (*)()>(&Invoke<C, M>);
        FMethod.Signature = &RTLDetail::DelegateSignature<R(A...)>;
    }

    R operator()(A... Args) const
    {
        assert(FMethod.Code.Thunk && "calling an unassigned delegate");
        return reinterpret_cast<R (*)(void*, const TMethodCode&, A...)>(FMethod.Code.Thunk)(
            FMethod.Data, FMethod.Code, std::forward<A>(Args)...);
    }

    explicit operator bool() const noexcept { return FMethod.Assigned(); }
    // The bound object, as the pointer it was bound with.
    [[nodiscard]] void* Data() const noexcept { return FMethod.Data; }
    [[nodiscard]] const TMethodCode& Code() const noexcept { return FMethod.Code; }

    [[nodiscard]] const TMethod& AsMethod() const noexcept { return FMethod; }
    // Raises EInvalidCast when the method has another signature.
    [[nodiscard]] static TDelegate FromMethod(const TMethod& Method)
    {
        if (Method.Assigned() && Method.Signature != &RTLDetail::DelegateSignature<R(A...)>)
            RTLDetail::RaiseDelegateMismatch();
        TDelegate Result;
        Result.FMethod = Method;
        return Result;
    }

    friend bool operator==(const TDelegate& X, const TDelegate& Y) noexcept { return X.FMethod == Y.FMethod; }
    friend bool operator==(const TDelegate& X, std::nullptr_t) noexcept { return !X; }

private:
    template <class C, class M> static R Invoke(void* Data, const TMethodCode& Code, A... Args)
    {
        M Method;
        std::memcpy(&Method, Code.Bytes.data(), sizeof(M));
        return (static_cast<C*>(Data)->*Method)(std::forward<A>(Args)...);
    }

    TMethod FMethod;
};

using TNotifyEvent = TDelegate<void(TObject* Sender)>;

template <class... A> using TProc = std::function<void(A...)>;
template <class T> using TPredicate = std::function<bool(const T&)>;
