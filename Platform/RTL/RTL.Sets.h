/*
 * Builds sets of enumerators as bit arrays whose size is worked out at compile time from the
 * enumerator list's own text. RTL_ENUM emits the enumeration with two helper functions; EnumCount
 * calls one of them, and TSet takes its word count from that. The set operators go through one
 * word-by-word routine, while equality, emptiness and counting read whole words. They therefore
 * depend on the bits past the last enumerator staying zero.
 */
#pragma once

// Enumerations with their names, and sets over them.
//
//   RTL_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient);
//   using TAnchors = TSet<TAnchorKind>;
//
// RTL_ENUM declares `enum class TAlign : Byte` with ordinals 0, 1, 2 ... in the order given (no
// initializers) and the type record that holds the names (TypeInfo<TAlign>(), RTL.TypInfo.h), from the
// one list. TSet<E> is a set of E with the ordinal as bit number, for enumerations of up to 256 values.

#include "RTL.Types.h"

#include <array>
#include <bit>
#include <initializer_list>
#include <string_view>
#include <type_traits>

struct TTypeInfo;

namespace RTLDetail {

// Counts commas and adds one, so "alNone, alTop, alBottom" has two commas and gives 3. The list
// must not be empty or end in a comma, since either would count one value too many.
consteval size_t CountEnumNames(std::u16string_view List)
{
    size_t Count = 1;
    for (char16_t C : List) {
        // Reaching a throw in a consteval function stops compilation, so an initializer is
        // reported at build time. Ordinals thus stay contiguous from 0, which the bit numbering
        // needs.
        if (C == u'=') throw "enumerators of RTL_ENUM take no initializers";
        Count += C == u',';
    }
    return Count;
}

// The type record of an enumeration, from its name and the text of its enumerator list.
[[nodiscard]] const TTypeInfo* NewEnumTypeInfo(UnicodeStringView Name, UnicodeStringView NameList);

} // namespace RTLDetail

// The pointer parameter carries no data; it lets argument-dependent lookup pick the overload for
// this enumeration in its own namespace. The u"" prefix joins the stringized text to make a UTF-16
// literal. The type record is built on the first call and shared by later ones.
#define RTL_ENUM(TName, ...)                                                                                 \
    enum class TName : Byte                                                                                  \
    {                                                                                                        \
        __VA_ARGS__                                                                                          \
    };                                                                                                       \
    [[maybe_unused]] constexpr size_t RTLEnumCount(TName*)                                                   \
    {                                                                                                        \
        return RTLDetail::CountEnumNames(u"" #__VA_ARGS__);                                                  \
    }                                                                                                        \
    [[maybe_unused]] inline const TTypeInfo* RTLTypeInfo(TName*)                                             \
    {                                                                                                        \
        static const TTypeInfo* const Info = RTLDetail::NewEnumTypeInfo(u"" #TName, u"" #__VA_ARGS__);       \
        return Info;                                                                                         \
    }

// Accepts enumerations that have an RTLEnumCount overload, so a plain enum fails here with a clear
// constraint error and not deep inside TSet.
template <class E>
concept CNamedEnum = std::is_enum_v<E> && requires
{
    RTLEnumCount(static_cast<E*>(nullptr));
};

template <CNamedEnum E> inline constexpr size_t EnumCount = RTLEnumCount(static_cast<E*>(nullptr));

template <CNamedEnum E> class TSet
{
public:
    static constexpr size_t Size = EnumCount<E>;
    static_assert(Size <= 256, "a set holds enumerations of up to 256 values");

    constexpr TSet() noexcept = default;
    constexpr TSet(std::initializer_list<E> Members) noexcept
    {
        for (E Member : Members)
            Include(Member);
    }
    // The set whose members are the bits of Bits (the first 64 ordinals).
    [[nodiscard]] static constexpr TSet FromBits(UInt64 Bits) noexcept
    {
        TSet Result;
        // Masking drops bits that name no enumerator: with 6 values, 0xFF becomes 0x3F. Without
        // it, equality and Count would see members that do not exist.
        Result.FWords[0] = Bits & Mask(0);
        return Result;
    }
    // Offered just for sets that fit one word, so no member can be lost.
    [[nodiscard]] constexpr UInt64 ToBits() const noexcept requires(Size <= 64) { return FWords[0]; }

    constexpr TSet& Include(E Member) noexcept
    {
        // Member must be a declared enumerator, as its ordinal is not checked here. Ordinal 70
        // sets bit 6 of word 1.
        FWords[WordOf(Member)] |= Bit(Member);
        return *this;
    }
    constexpr TSet& Exclude(E Member) noexcept
    {
        FWords[WordOf(Member)] &= ~Bit(Member);
        return *this;
    }
    [[nodiscard]] constexpr bool Contains(E Member) const noexcept
    {
        // The range test comes first, so a value cast from an outside number gives false and does
        // not index past the array.
        return size_t(Member) < Size && (FWords[WordOf(Member)] & Bit(Member)) != 0;
    }
    [[nodiscard]] constexpr bool IsEmpty() const noexcept { return *this == TSet(); }
    [[nodiscard]] constexpr size_t Count() const noexcept
    {
        size_t Result = 0;
        for (UInt64 W : FWords)
            Result += size_t(std::popcount(W));
        return Result;
    }
    // Whether every member of this set is in Other.
    [[nodiscard]] constexpr bool IsSubsetOf(const TSet& Other) const noexcept
    {
        // Removing Other's members leaves nothing exactly when all of them were in Other; the
        // empty set is a subset of any set.
        return (*this - Other).IsEmpty();
    }

    friend constexpr TSet operator+(TSet A, const TSet& B) noexcept
    {
        // A is taken by value, so Combine changes the copy and the caller's operands stay as they
        // were.
        return A.Combine(B, [](UInt64 X, UInt64 Y) { return X | Y; });
    }
    friend constexpr TSet operator-(TSet A, const TSet& B) noexcept
    {
        // ~Y turns on the unused high bits, but the AND with X clears them again.
        return A.Combine(B, [](UInt64 X, UInt64 Y) { return X & ~Y; });
    }
    friend constexpr TSet operator*(TSet A, const TSet& B) noexcept
    {
        return A.Combine(B, [](UInt64 X, UInt64 Y) { return X & Y; });
    }
    constexpr TSet& operator+=(const TSet& B) noexcept { return *this = *this + B; }
    constexpr TSet& operator-=(const TSet& B) noexcept { return *this = *this - B; }
    constexpr TSet& operator*=(const TSet& B) noexcept { return *this = *this * B; }
    friend constexpr bool operator==(const TSet&, const TSet&) noexcept = default;

private:
    // Rounds up to whole words: 6 and 64 values take one word, 65 take two, 256 take four.
    static constexpr size_t WordCount = (Size + 63) / 64;

    static constexpr size_t WordOf(E Member) noexcept { return size_t(Member) / 64; }
    static constexpr UInt64 Bit(E Member) noexcept { return UInt64(1) << (size_t(Member) % 64); }
    // The valid bits of word W. With 70 values, word 0 is all ones and word 1 has 70 - 64 = 6
    // bits, 0x3F. The full word is a separate case because shifting a 64-bit value by 64 is
    // undefined.
    static constexpr UInt64 Mask(size_t W) noexcept
    {
        const size_t Bits = Size - W * 64;
        return Bits >= 64 ? ~UInt64(0) : (UInt64(1) << Bits) - 1;
    }
    template <class F> constexpr TSet Combine(const TSet& B, F Op) noexcept
    {
        for (size_t W = 0; W < WordCount; ++W)
            FWords[W] = Op(FWords[W], B.FWords[W]);
        return *this;
    }

    // Starts as the empty set. Bits at Size and above must remain zero.
    std::array<UInt64, WordCount> FWords{};
};
