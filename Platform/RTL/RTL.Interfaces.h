#pragma once

// Interfaces: 16-byte identifiers, result codes, the IInterface root and the reference that counts.
//
// An interface is an abstract struct with a single chain of parents up to IInterface (so that every
// interface pointer is also an IInterface pointer, and a void* from QueryInterface can be released
// through IInterface). It names itself, its parent and its identifier in one line:
//
//   struct IZOLUpdateLock : public IInterface
//   {
//       RTL_INTERFACE(IZOLUpdateLock, IInterface, "{7D4A7E68-7D1A-4D48-915D-287DC1D0EE9C}")
//       virtual void BeginUpdate() = 0;
//       virtual void EndUpdate() = 0;
//   };
//
// I::IID is the compile-time identifier. Interface references are TInterfacePtr<I>. A class implements
// interfaces by deriving from TImplements<TBase, I...> (RTL.Objects.h); QueryInterface then answers
// from that list.

#include "RTL.Strings.h"

#include <array>
#include <atomic>
#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

// The platform's GUID: D1 to D3 little-endian in memory, D4 as bytes, as the platform lays it out.
struct TGUID
{
    Cardinal D1 = 0;
    Word D2 = 0;
    Word D3 = 0;
    std::array<Byte, 8> D4{};

    constexpr TGUID() = default;
    // A literal "{8-4-4-4-12}" checked while compiling.
    consteval TGUID(const char* Text) : TGUID(ParseOrFail(Text)) {}

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", hexadecimal digits of either case.
    template <class C>
    [[nodiscard]] static constexpr std::optional<TGUID> TryParse(std::basic_string_view<C> Text);
    // A random (version 4) identifier.
    [[nodiscard]] static TGUID NewGuid();

    [[nodiscard]] constexpr bool IsEmpty() const { return *this == TGUID(); }
    friend constexpr bool operator==(const TGUID&, const TGUID&) = default;
    friend constexpr auto operator<=>(const TGUID&, const TGUID&) = default;

private:
    static consteval TGUID ParseOrFail(const char* Text);
};

// ---- TGUID parsing (constexpr) ----

template <class C> constexpr std::optional<TGUID> TGUID::TryParse(std::basic_string_view<C> Text)
{
    // Positions of the 32 digits in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
    if (Text.size() != 38 || Text[0] != C('{') || Text[37] != C('}') || Text[9] != C('-') ||
        Text[14] != C('-') || Text[19] != C('-') || Text[24] != C('-'))
        return std::nullopt;
    std::array<Byte, 16> Bytes{};
    size_t Pos = 1;
    for (size_t I = 0; I < 16; ++I) {
        if (Text[Pos] == C('-')) ++Pos;
        const int Hi = HexDigitValue(Text[Pos]);
        const int Lo = HexDigitValue(Text[Pos + 1]);
        if (Hi < 0 || Lo < 0) return std::nullopt;
        Bytes[I] = Byte(Hi * 16 + Lo);
        Pos += 2;
    }
    TGUID Result;
    Result.D1 = Cardinal(Bytes[0]) << 24 | Cardinal(Bytes[1]) << 16 | Cardinal(Bytes[2]) << 8 | Bytes[3];
    Result.D2 = Word(Bytes[4] << 8 | Bytes[5]);
    Result.D3 = Word(Bytes[6] << 8 | Bytes[7]);
    for (size_t I = 0; I < 8; ++I)
        Result.D4[I] = Bytes[8 + I];
    return Result;
}

consteval TGUID TGUID::ParseOrFail(const char* Text)
{
    const std::optional<TGUID> Result = TryParse(std::string_view(Text));
    if (!Result) throw "not a GUID literal of the form {8-4-4-4-12}";
    return *Result;
}

// Upper-case "{...}" form.
[[nodiscard]] UnicodeString GUIDToString(const TGUID& Guid);
// Raises EConvertError "'%s' is not a valid GUID value".
[[nodiscard]] TGUID StringToGUID(UnicodeStringView Text);

struct TGUIDHash
{
    [[nodiscard]] size_t operator()(const TGUID& Guid) const noexcept;
};

// Result codes of interface operations.
using HRESULT = Integer;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
inline constexpr HRESULT E_POINTER = HRESULT(0x80004003u);
inline constexpr HRESULT E_ABORT = HRESULT(0x80004004u);
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = HRESULT(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = HRESULT(0x80070005u);
inline constexpr HRESULT E_HANDLE = HRESULT(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);

[[nodiscard]] constexpr bool Succeeded(HRESULT Result)
{
    return Result >= 0;
}
[[nodiscard]] constexpr bool Failed(HRESULT Result)
{
    return Result < 0;
}

#define RTL_INTERFACE(TSelf, TParent, Guid)                                                                  \
public:                                                                                                      \
    using inherited = TParent;                                                                               \
    [[maybe_unused]] static constexpr TGUID IID{Guid};                                                       \
    [[maybe_unused]] static constexpr UnicodeStringView InterfaceName = u"" #TSelf;

// QueryInterface stores the interface with a reference added, or nullptr, and returns S_OK or
// E_NOINTERFACE. _AddRef and _Release return the new count (-1 for objects that do not count).
struct IInterface
{
    static constexpr TGUID IID{"{00000000-0000-0000-C000-000000000046}"};
    static constexpr UnicodeStringView InterfaceName = u"IInterface";

    virtual HRESULT QueryInterface(const TGUID& AIID, void** Obj) = 0;
    virtual Integer _AddRef() = 0;
    virtual Integer _Release() = 0;

protected:
    ~IInterface() = default;
};
using IUnknown = IInterface;

// A counted interface reference: adds a reference when it takes a pointer, releases it when it lets go.
template <class I> class TInterfacePtr
{
public:
    constexpr TInterfacePtr() noexcept = default;
    constexpr TInterfacePtr(std::nullptr_t) noexcept {}
    TInterfacePtr(I* Ptr) noexcept : FPtr(Ptr) { AddRef(); }
    TInterfacePtr(const TInterfacePtr& Other) noexcept : FPtr(Other.FPtr) { AddRef(); }
    TInterfacePtr(TInterfacePtr&& Other) noexcept : FPtr(std::exchange(Other.FPtr, nullptr)) {}
    template <class J>
    requires std::is_convertible_v<J*, I*> TInterfacePtr(const TInterfacePtr<J>& Other)
    noexcept : TInterfacePtr(Other.get()) {}
    ~TInterfacePtr() { Release(); }

    TInterfacePtr& operator=(TInterfacePtr Other) noexcept
    {
        std::swap(FPtr, Other.FPtr);
        return *this;
    }

    [[nodiscard]] I* get() const noexcept { return FPtr; }
    I* operator->() const noexcept { return FPtr; }
    I& operator*() const noexcept { return *FPtr; }
    explicit operator bool() const noexcept { return FPtr != nullptr; }

    void Reset() noexcept { TInterfacePtr().Swap(*this); }
    void Swap(TInterfacePtr& Other) noexcept { std::swap(FPtr, Other.FPtr); }
    // Takes over a pointer that already carries a reference (the out-parameter of QueryInterface).
    [[nodiscard]] static TInterfacePtr Attach(I* Ptr) noexcept
    {
        TInterfacePtr Result;
        Result.FPtr = Ptr;
        return Result;
    }
    // Gives up the pointer with its reference (to fill an out-parameter).
    [[nodiscard]] I* Detach() noexcept { return std::exchange(FPtr, nullptr); }
    // Releases what it holds and gives the slot for an out-parameter that receives a counted pointer.
    [[nodiscard]] void** ReleaseAndGetAddressOf() noexcept
    {
        Reset();
        return reinterpret_cast<void**>(&FPtr);
    }

    template <class J> friend bool operator==(const TInterfacePtr& A, const TInterfacePtr<J>& B) noexcept
    {
        return A.get() == B.get();
    }
    friend bool operator==(const TInterfacePtr& A, std::nullptr_t) noexcept { return A.FPtr == nullptr; }

private:
    void AddRef() const noexcept
    {
        if (FPtr) FPtr->_AddRef();
    }
    void Release() noexcept
    {
        if (FPtr) std::exchange(FPtr, nullptr)->_Release();
    }

    I* FPtr = nullptr;
};
