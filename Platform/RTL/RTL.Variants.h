#pragma once

// Variant: a value of one of the platform's variant types, with the platform's conversions,
// arithmetic and comparison.
//
// A variant is 16 bytes: the type code and an 8-byte payload. Numbers, Booleans and dates live in the
// payload, so arithmetic on them never allocates. Strings and arrays live in a shared, reference-
// counted block; strings are immutable and arrays are copied when written while shared, so a variant
// behaves as a value.
//
// Conversions follow the platform: Empty reads as 0, '' or False; Null refuses conversion (VarToStr
// gives ''); True is -1 as a number; floats become integers by rounding halves to even; strings are
// read as numbers and dates with the user's format settings. Arithmetic on Null gives Null. Failures
// raise EVariantTypeCastError, EVariantOverflowError, EVariantInvalidOpError, EDivByZero, EZeroDivide,
// EInvalidOp or EOverflow with the platform's messages.

#include "RTL.DateTime.h"

#include <atomic>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <span>

using TVarType = Word;

inline constexpr TVarType varEmpty = 0x0000;
inline constexpr TVarType varNull = 0x0001;
inline constexpr TVarType varSmallint = 0x0002;
inline constexpr TVarType varInteger = 0x0003;
inline constexpr TVarType varSingle = 0x0004;
inline constexpr TVarType varDouble = 0x0005;
inline constexpr TVarType varCurrency = 0x0006;
inline constexpr TVarType varDate = 0x0007;
inline constexpr TVarType varOleStr = 0x0008;
inline constexpr TVarType varDispatch = 0x0009;
inline constexpr TVarType varError = 0x000A;
inline constexpr TVarType varBoolean = 0x000B;
inline constexpr TVarType varVariant = 0x000C;
inline constexpr TVarType varUnknown = 0x000D;
inline constexpr TVarType varDecimal = 0x000E;
inline constexpr TVarType varShortInt = 0x0010;
inline constexpr TVarType varByte = 0x0011;
inline constexpr TVarType varWord = 0x0012;
inline constexpr TVarType varLongWord = 0x0013;
inline constexpr TVarType varInt64 = 0x0014;
inline constexpr TVarType varUInt64 = 0x0015;
inline constexpr TVarType varObject = 0x0049;  // a TObject reference, not owned (VarFromObject)
inline constexpr TVarType varString = 0x0100;  // byte string in the system ANSI code page
inline constexpr TVarType varUString = 0x0102; // UTF-16 string
inline constexpr TVarType varTypeMask = 0x0FFF;
inline constexpr TVarType varArray = 0x2000;
inline constexpr TVarType varByRef = 0x4000;

enum class TVariantRelationship : uint8_t
{
    vrEqual,
    vrLessThan,
    vrGreaterThan,
    vrNotEqual
};

RTL_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError);
RTL_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);
RTL_DECLARE_EXCEPTION(EVariantBadVarTypeError, EVariantError);
RTL_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError);
RTL_DECLARE_EXCEPTION(EVariantNotAnArrayError, EVariantError);
RTL_DECLARE_EXCEPTION(EVariantArrayCreateError, EVariantError);

// The platform's fixed-point currency: a count of ten-thousandths.
struct Currency
{
    Int64 Scaled = 0;

    // Rounds to the nearest ten-thousandth, halves to even; raises EVariantOverflowError beyond range.
    [[nodiscard]] static Currency FromDouble(double Value);
    [[nodiscard]] double ToDouble() const { return double(Scaled) / 10000.0; }
    friend bool operator==(Currency A, Currency B) = default;
};

class Variant
{
public:
    Variant() noexcept : FType(varEmpty) { FValue.VInt64 = 0; }
    Variant(bool V) noexcept : FType(varBoolean)
    {
        FValue.VInt64 = 0;
        FValue.VBoolean = V;
    }
    Variant(signed char V) noexcept : FType(varShortInt) { FValue.VInt64 = V; }
    Variant(unsigned char V) noexcept : FType(varByte) { FValue.VInt64 = V; }
    Variant(short V) noexcept : FType(varSmallint) { FValue.VInt64 = V; }
    Variant(unsigned short V) noexcept : FType(varWord) { FValue.VInt64 = V; }
    Variant(int V) noexcept : FType(varInteger) { FValue.VInt64 = V; }
    Variant(unsigned V) noexcept : FType(varLongWord) { FValue.VInt64 = V; }
    Variant(long V) noexcept : FType(varInt64) { FValue.VInt64 = V; }
    Variant(long long V) noexcept : FType(varInt64) { FValue.VInt64 = V; }
    Variant(unsigned long V) noexcept : FType(varUInt64) { FValue.VUInt64 = V; }
    Variant(unsigned long long V) noexcept : FType(varUInt64) { FValue.VUInt64 = V; }
    Variant(float V) noexcept : FType(varSingle)
    {
        FValue.VInt64 = 0;
        FValue.VSingle = V;
    }
    Variant(double V) noexcept : FType(varDouble) { FValue.VDouble = V; }
    Variant(Currency V) noexcept : FType(varCurrency) { FValue.VInt64 = V.Scaled; }
    Variant(UnicodeStringView V);
    Variant(const UnicodeString& V) : Variant(UnicodeStringView(V)) {}
    Variant(const Char* V) : Variant(UnicodeStringView(V)) {}
    // A byte string (varString) in the system ANSI code page.
    explicit Variant(const RawByteString& V);
    // Characters and other pointers would otherwise silently become numbers or Booleans.
    Variant(char) = delete;
    Variant(Char) = delete;
    template <typename T> Variant(T*) = delete;

    Variant(const Variant& Other) noexcept : FType(Other.FType), FValue(Other.FValue)
    {
        if (IsShared()) FValue.VShared->RefCount.fetch_add(1, std::memory_order_relaxed);
    }
    Variant(Variant&& Other) noexcept : FType(Other.FType), FValue(Other.FValue) { Other.FType = varEmpty; }
    Variant& operator=(const Variant& Other) noexcept
    {
        if (!IsShared() && !Other.IsShared()) {
            FType = Other.FType;
            FValue = Other.FValue;
            return *this;
        }
        Variant Copy(Other);
        Swap(Copy);
        return *this;
    }
    Variant& operator=(Variant&& Other) noexcept
    {
        Variant Moved(std::move(Other));
        Swap(Moved);
        return *this;
    }
    ~Variant()
    {
        if (IsShared()) Release();
    }

    // The type code, array and reference flags included.
    [[nodiscard]] TVarType VType() const { return FType; }

    // Conversions; each raises the platform's errors when the value has no such form.
    [[nodiscard]] bool AsBoolean() const { return FType == varBoolean ? FValue.VBoolean : ToBoolean(); }
    [[nodiscard]] Integer AsInteger() const
    {
        return FType == varInteger ? Integer(FValue.VInt64) : ToInteger();
    }
    [[nodiscard]] Int64 AsInt64() const
    {
        return IsIn(FType, PlainIntegers) || FType == varInt64 ? FValue.VInt64 : ToInt64();
    }
    [[nodiscard]] UInt64 AsUInt64() const;
    [[nodiscard]] double AsDouble() const
    {
        return IsIn(FType, PlainIntegers | PlainReals) ? Real() : ToDouble();
    }
    [[nodiscard]] Currency AsCurrency() const;
    [[nodiscard]] TDateTime AsDateTime() const;
    // Null raises; VarToStr gives '' for it.
    [[nodiscard]] UnicodeString AsString() const;

    // Integers of up to 32 bits and reals, the operands of nearly every calculation, are handled here;
    // anything else, and a result that overflows or is not a number, goes the general way (which raises).
    friend Variant operator+(const Variant& A, const Variant& B)
    {
        if (A.FType == varDouble && B.FType == varDouble)
            return RealResult(TOp::opAdd, A.FValue.VDouble + B.FValue.VDouble, A, B);
        if (AreIntegers(A, B)) return FromInt64(A.FValue.VInt64 + B.FValue.VInt64);
        if (AreNumbers(A, B)) return RealResult(TOp::opAdd, A.Real() + B.Real(), A, B);
        return BinaryOp(TOp::opAdd, A, B);
    }
    friend Variant operator-(const Variant& A, const Variant& B)
    {
        if (A.FType == varDouble && B.FType == varDouble)
            return RealResult(TOp::opSubtract, A.FValue.VDouble - B.FValue.VDouble, A, B);
        if (AreIntegers(A, B)) return FromInt64(A.FValue.VInt64 - B.FValue.VInt64);
        if (AreNumbers(A, B)) return RealResult(TOp::opSubtract, A.Real() - B.Real(), A, B);
        return BinaryOp(TOp::opSubtract, A, B);
    }
    friend Variant operator*(const Variant& A, const Variant& B)
    {
        if (A.FType == varDouble && B.FType == varDouble)
            return RealResult(TOp::opMultiply, A.FValue.VDouble * B.FValue.VDouble, A, B);
        Int64 Product;
        if (AreIntegers(A, B) && !__builtin_mul_overflow(A.FValue.VInt64, B.FValue.VInt64, &Product))
            return FromInt64(Product);
        if (AreNumbers(A, B) && !AreIntegers(A, B))
            return RealResult(TOp::opMultiply, A.Real() * B.Real(), A, B);
        return BinaryOp(TOp::opMultiply, A, B);
    }
    // Always a real division.
    friend Variant operator/(const Variant& A, const Variant& B)
    {
        if (AreNumbers(A, B) && B.Real() != 0) return RealResult(TOp::opDivide, A.Real() / B.Real(), A, B);
        return BinaryOp(TOp::opDivide, A, B);
    }
    // The platform's mod: integer remainder with the sign of the dividend.
    friend Variant operator%(const Variant& A, const Variant& B)
    {
        if (AreIntegers(A, B) && B.FValue.VInt64 != 0) return FromInt64(A.FValue.VInt64 % B.FValue.VInt64);
        return BinaryOp(TOp::opModulus, A, B);
    }
    // The platform's div: both operands as integers, the quotient truncated.
    [[nodiscard]] friend Variant VarIntDivide(const Variant& A, const Variant& B)
    {
        if (AreIntegers(A, B) && B.FValue.VInt64 != 0) return FromInt64(A.FValue.VInt64 / B.FValue.VInt64);
        return BinaryOp(TOp::opIntDivide, A, B);
    }
    [[nodiscard]] friend TVariantRelationship VarCompareValue(const Variant& A, const Variant& B)
    {
        using R = TVariantRelationship;
        if (A.FType == varDouble && B.FType == varDouble) {
            double X = A.FValue.VDouble, Y = B.FValue.VDouble;
            return X == Y ? R::vrEqual : X < Y ? R::vrLessThan : X > Y ? R::vrGreaterThan : R::vrNotEqual;
        }
        if (AreIntegers(A, B)) {
            Int64 X = A.FValue.VInt64, Y = B.FValue.VInt64;
            return X == Y ? R::vrEqual : X < Y ? R::vrLessThan : R::vrGreaterThan;
        }
        if (AreNumbers(A, B)) {
            double X = A.Real(), Y = B.Real();
            return X == Y ? R::vrEqual : X < Y ? R::vrLessThan : X > Y ? R::vrGreaterThan : R::vrNotEqual;
        }
        return BinaryCompare(A, B);
    }

private:
    friend class TVariantOps;
    enum class TOp : uint8_t
    {
        opAdd,
        opSubtract,
        opMultiply,
        opDivide,
        opIntDivide,
        opModulus
    };

    struct TShared
    {
        std::atomic<int> RefCount{1};
    };

    [[nodiscard]] bool IsShared() const { return FType == varOleStr || FType >= varString; }
    void Release() noexcept;
    void Swap(Variant& Other) noexcept
    {
        std::swap(FType, Other.FType);
        std::swap(FValue, Other.FValue);
    }
    // Integer if the value fits 32 bits, else Int64.
    static Variant FromInt64(Int64 V) noexcept { return V == Integer(V) ? Variant(Integer(V)) : Variant(V); }
    // The plain numbers: the integer types of up to 32 bits, whose payload holds the value as an Int64,
    // and Single and Double.
    static constexpr uint32_t PlainIntegers = (1u << varSmallint) | (1u << varInteger) | (1u << varShortInt) |
                                              (1u << varByte) | (1u << varWord) | (1u << varLongWord);
    static constexpr uint32_t PlainReals = (1u << varSingle) | (1u << varDouble);
    static bool IsIn(TVarType T, uint32_t ATypes) { return T < 32 && ((ATypes >> T) & 1) != 0; }
    static bool AreIntegers(const Variant& A, const Variant& B)
    {
        return IsIn(A.FType, PlainIntegers) && IsIn(B.FType, PlainIntegers);
    }
    static bool AreNumbers(const Variant& A, const Variant& B)
    {
        return IsIn(A.FType, PlainIntegers | PlainReals) && IsIn(B.FType, PlainIntegers | PlainReals);
    }
    // R computed from two plain numbers, which the general way raises for unless it is finite.
    static Variant RealResult(TOp Op, double R, const Variant& A, const Variant& B)
    {
        return std::isfinite(R) ? Variant(R) : BinaryOp(Op, A, B);
    }
    // The value of a plain number.
    double Real() const
    {
        return FType == varDouble   ? FValue.VDouble
               : FType == varSingle ? FValue.VSingle
                                    : double(FValue.VInt64);
    }
    static Variant BinaryOp(TOp Op, const Variant& A, const Variant& B);
    // AsDouble of the kinds that are not plain numbers.
    [[nodiscard]] double ToDouble() const;
    // AsBoolean, AsInteger and AsInt64 of the kinds that need a conversion.
    [[nodiscard]] bool ToBoolean() const;
    [[nodiscard]] Integer ToInteger() const;
    [[nodiscard]] Int64 ToInt64() const;
    static TVariantRelationship BinaryCompare(const Variant& A, const Variant& B);

    TVarType FType;
    union {
        bool VBoolean;
        float VSingle;
        double VDouble;
        Int64 VInt64; // every integer type and the currency's scaled value
        UInt64 VUInt64;
        TShared* VShared;
    } FValue;
};

static_assert(sizeof(Variant) == 16);

[[nodiscard]] inline TVarType VarType(const Variant& V)
{
    return V.VType();
}

[[nodiscard]] Variant Null();
[[nodiscard]] Variant Unassigned();
[[nodiscard]] bool VarIsNull(const Variant& V);
[[nodiscard]] bool VarIsEmpty(const Variant& V);
[[nodiscard]] bool VarIsStr(const Variant& V);
// Integers and Boolean.
[[nodiscard]] bool VarIsOrdinal(const Variant& V);
// Single, Double and Currency.
[[nodiscard]] bool VarIsFloat(const Variant& V);
[[nodiscard]] bool VarIsNumeric(const Variant& V);
[[nodiscard]] bool VarIsArray(const Variant& V);
// "Integer", "UnicodeString", "Array Variant"...
[[nodiscard]] UnicodeString VarTypeAsText(TVarType VarType);

[[nodiscard]] Variant VarFromDateTime(TDateTime Value);
[[nodiscard]] TDateTime VarToDateTime(const Variant& V);
// The value as text; Empty and Null give ''. Numbers and dates use the user's format settings unless
// Settings are given.
[[nodiscard]] UnicodeString VarToStr(const Variant& V);
// The characters of a UTF-16 string (varUString, varOleStr) in place, while the variant lives; nothing
// for any other kind.
[[nodiscard]] std::optional<UnicodeStringView> VarUnicodeText(const Variant& V);
[[nodiscard]] UnicodeString VarToStr(const Variant& V, const TFormatSettings& Settings);

// Objects in variants, as scripts and adapters pass them: a varObject variant holds the reference (nil
// included) and neither owns nor counts it. VarToObject answers nil for Empty and Null and raises
// EVariantTypeCastError for any other type; other conversions of a varObject raise that error too.
[[nodiscard]] Variant VarFromObject(TObject* Value);
[[nodiscard]] TObject* VarToObject(const Variant& V);
// The value converted to a variant of the basic type VarType.
[[nodiscard]] Variant VarAsType(const Variant& V, TVarType VarType);

[[nodiscard]] Variant operator-(const Variant& A);
// VarSameValue: equal values, also across types ('1' equals 1); Null equals only Null.
[[nodiscard]] bool operator==(const Variant& A, const Variant& B);
// The platform's div: both operands as integers, the quotient truncated.
[[nodiscard]] Variant VarIntDivide(const Variant& A, const Variant& B);
// Numbers compare as numbers, strings as UTF-16 code units, a string and a number as numbers; Null is
// equal only to Null and not equal to anything else.
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B);
// VarCompareValue gives vrEqual; a value that cannot be compared gives false instead of raising.
[[nodiscard]] bool VarSameValue(const Variant& A, const Variant& B);

// Variant arrays. Bounds are pairs of low and high bounds, one pair per dimension (high may be one
// below low for an empty dimension); elements of varVariant arrays start Empty, others as zero or ''.
// Dimensions count from 1. Index errors raise EVariantBadIndexError, non-arrays EVariantNotAnArrayError.
// Bounds and indices come as a list or, when the dimension count is known only at run time, a span.
[[nodiscard]] Variant VarArrayCreate(std::span<const Integer> Bounds, TVarType VarType);
[[nodiscard]] inline Variant VarArrayCreate(std::initializer_list<Integer> Bounds, TVarType VarType)
{
    return VarArrayCreate(std::span<const Integer>(Bounds.begin(), Bounds.size()), VarType);
}
// A one-dimensional varVariant array with bounds 0..Count-1.
[[nodiscard]] Variant VarArrayOf(std::initializer_list<Variant> Values);
[[nodiscard]] Integer VarArrayDimCount(const Variant& A);
[[nodiscard]] Integer VarArrayLowBound(const Variant& A, Integer Dim);
[[nodiscard]] Integer VarArrayHighBound(const Variant& A, Integer Dim);
[[nodiscard]] Variant VarArrayGet(const Variant& A, std::span<const Integer> Indices);
[[nodiscard]] inline Variant VarArrayGet(const Variant& A, std::initializer_list<Integer> Indices)
{
    return VarArrayGet(A, std::span<const Integer>(Indices.begin(), Indices.size()));
}
// The value is converted to the array's element type.
void VarArrayPut(Variant& A, const Variant& Value, std::span<const Integer> Indices);
inline void VarArrayPut(Variant& A, const Variant& Value, std::initializer_list<Integer> Indices)
{
    VarArrayPut(A, Value, std::span<const Integer>(Indices.begin(), Indices.size()));
}
// Sets the high bound of the rightmost dimension; the elements that remain keep their values, new ones
// start as in VarArrayCreate. A high bound below low - 1 raises EVariantArrayCreateError.
void VarArrayRedim(Variant& A, Integer HighBound);

// Format with the elements of a variant array, in index order, as arguments: integers as integers,
// floats, currencies and dates as floating-point values, strings, Booleans, Empty and Null as their text
// ("True", ""), objects as pointers. Raises EVariantNotAnArrayError for a variant that is no array and
// EVariantTypeCastError for elements of other types.
[[nodiscard]] UnicodeString Format(UnicodeStringView Fmt, const Variant& Args);
[[nodiscard]] UnicodeString Format(UnicodeStringView Fmt, const Variant& Args,
                                   const TFormatSettings& Settings);
