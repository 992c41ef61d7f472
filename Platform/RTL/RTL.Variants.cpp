#include "RTL.Variants.h"

#include "RTL.Conversions.h"
#include "RTL.Encoding.h"
#include "RTL.FloatFormat.h"
#include "RTL.FormatSettings.h"
#include "RTL.Math.h"
#include "RTL.Strings.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

using Int128 = __int128;

// The storage, conversions and operations of Variant, with access to its payload.
class TVariantOps
{
public:
    // A string block: the header followed by Length characters and a terminating zero.
    template <typename CharT> struct TText : Variant::TShared
    {
        // Counted in characters, without the terminating zero.
        size_t Length = 0;
        // The characters start right behind the header, so a block is only usable in memory
        // allocated with room for them, as MakeText does.
        [[nodiscard]] CharT* Data() { return reinterpret_cast<CharT*>(this + 1); }
    };

    // An array block. Items is one flat list in which the last dimension varies fastest, and its
    // size is the product of the counts in Bounds. Elements are whole variants even when
    // ElementType is narrower, so a writer must convert a value to ElementType before storing it.
    struct TArray : Variant::TShared
    {
        TVarType ElementType = varVariant;
        std::vector<std::pair<Integer, Integer>> Bounds; // low bound and element count per dimension
        std::vector<Variant> Items;
    };

    // A string variant of First followed by Second.
    template <typename CharT>
    static Variant MakeText(std::basic_string_view<CharT> First, TVarType Type,
                            std::basic_string_view<CharT> Second = {})
    {
        // Taking both parts here lets a concatenation fill a single block: "ab" and "c" give
        // Length 3 and room for 4 characters.
        size_t Length = First.size() + Second.size();
        void* Memory = ::operator new(sizeof(TText<CharT>) + (Length + 1) * sizeof(CharT));
        auto* Block = new (Memory) TText<CharT>;
        Block->Length = Length;
        std::copy(First.begin(), First.end(), Block->Data());
        std::copy(Second.begin(), Second.end(), Block->Data() + First.size());
        Block->Data()[Length] = 0;
        return Make(Type, Block);
    }

    // Takes over the reference the block starts with, without adding one. Type must match the kind
    // of block, since Destroy decides by the varArray bit how to free it.
    static Variant Make(TVarType Type, Variant::TShared* Block)
    {
        Variant V;
        V.FType = Type;
        V.FValue.VShared = Block;
        return V;
    }

    // Writes the payload as a full 64-bit value and sets the tag unchecked, so Type must not be
    // one whose payload is a block.
    static Variant MakeInt(TVarType Type, Int64 Value)
    {
        Variant V;
        V.FType = Type;
        V.FValue.VInt64 = Value;
        return V;
    }

    // A date has the payload of a double; only the tag differs.
    static Variant MakeDate(TDateTime Value)
    {
        Variant V(Value);
        V.FType = varDate;
        return V;
    }

    // Drops one reference and frees the block with the last. V must hold a block, and its tag and
    // pointer are left as they were.
    static void Destroy(Variant& V) noexcept
    {
        // The last holder needs no atomic decrement: no one else can take a reference any more.
        std::atomic<int>& RefCount = V.FValue.VShared->RefCount;
        // fetch_sub returns the count before the subtraction. When two holders let go at once,
        // both may load 2; one then gets 2 back and leaves, the other gets 1 and frees the block.
        if (RefCount.load(std::memory_order_acquire) != 1 &&
            RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        // An array owns vectors, so its destructor has to run; a string block is raw memory and
        // goes back the way MakeText got it.
        if (V.FType & varArray) {
            delete static_cast<TArray*>(V.FValue.VShared);
            return;
        }
        ::operator delete(V.FValue.VShared);
    }

    // Payload access
    static TVarType Type(const Variant& V) { return V.FType; }
    static Int64 Int(const Variant& V) { return V.FValue.VInt64; }
    // The view points into the block and is valid only as long as the block is. The tag is not
    // checked: V must hold Unicode text.
    static UnicodeStringView UText(const Variant& V)
    {
        auto* Block = static_cast<TText<Char>*>(V.FValue.VShared);
        return {Block->Data(), Block->Length};
    }
    static std::string_view AText(const Variant& V)
    {
        auto* Block = static_cast<TText<char>*>(V.FValue.VShared);
        return {Block->Data(), Block->Length};
    }
    static TArray& Array(const Variant& V) { return *static_cast<TArray*>(V.FValue.VShared); }
    static TArray& UniqueArray(Variant& V);

    // Classification of the basic types.
    static bool IsUnicodeText(TVarType T) { return T == varOleStr || T == varUString; }
    static bool IsText(TVarType T) { return IsUnicodeText(T) || T == varString; }
    // Currency is left out because it is a scaled integer with rules of its own; a date counts,
    // being a double. VarIsFloat draws the line the other way round.
    static bool IsFloat(TVarType T) { return T == varSingle || T == varDouble || T == varDate; }
    static bool IsNarrowInteger(TVarType T);
    // Empty counts as an integer here, through IsNarrowInteger.
    static bool IsInteger(TVarType T) { return IsNarrowInteger(T) || T == varInt64 || T == varUInt64; }

    // Being noreturn, it can end a switch case or a function that has to return a value.
    [[noreturn]] static void CastError(const Variant& V, TVarType To)
    {
        throw EVariantTypeCastError(SVarTypeCouldNotConvert, {VarTypeAsText(V.FType), VarTypeAsText(To)});
    }
    [[noreturn]] static void OverflowError(const Variant& V, TVarType To)
    {
        throw EVariantOverflowError(SVarTypeConvertOverflow, {VarTypeAsText(V.FType), VarTypeAsText(To)});
    }
    [[noreturn]] static void InvalidOp() { throw EVariantInvalidOpError(SVarInvalidOp); }

    // Conversions; To names the target type in error messages.
    static UnicodeString ToText(const Variant& V, bool NullAsEmpty);
    static double ToDouble(const Variant& V, TVarType To);
    // 128 bits hold every Int64 and UInt64, so the callers can check the range of their own type
    // afterwards.
    static Int128 ToInt128(const Variant& V, TVarType To);
    static Int64 ToInt64(const Variant& V, TVarType To, Int64 Min, Int64 Max);
    static UInt64 ToUInt64(const Variant& V);
    static Int128 ToScaled(const Variant& V);
    static bool ToBoolean(const Variant& V);
    static TDateTime ToDate(const Variant& V);

    // Operations
    static double RealOp(Variant::TOp Op, double X, double Y);
    // Picks the smallest result type allowed: Integer when Narrow, then Int64, then UInt64 when
    // Unsigned, and double beyond that. With Narrow, 2147483647 + 1 becomes an Int64 instead of
    // wrapping.
    static Variant FromInt128(Int128 Value, bool Narrow, bool Unsigned);
    static double CheckedFloat(double X, double Y, double Result);
    static Variant Concatenate(const Variant& A, const Variant& B);
    static Variant Binary(Variant::TOp Op, const Variant& A, const Variant& B);
    static TVariantRelationship Compare(const Variant& A, const Variant& B);
};

namespace {

// A static, so that Binary and Compare can bind a reference to it in place of an Empty operand.
const Variant& Zero()
{
    static const Variant Value = 0;
    return Value;
}

const Variant& EmptyText()
{
    static const Variant Value = u"";
    return Value;
}

template <typename T> TVariantRelationship Relation(T X, T Y)
{
    using R = TVariantRelationship;
    // vrNotEqual is reached only when no ordering holds, that is when a NaN takes part.
    return X == Y ? R::vrEqual : X < Y ? R::vrLessThan : X > Y ? R::vrGreaterThan : R::vrNotEqual;
}

UnicodeString AnsiToUnicode(std::string_view S)
{
    return TEncoding::ANSI()->GetString(reinterpret_cast<const Byte*>(S.data()), S.size());
}

// Currency as text: the digits of the whole part and at most four decimals, without trailing zeros.
UnicodeString CurrencyToText(Int64 Scaled, Char DecimalSeparator)
{
    // Negated as unsigned, because the lowest Int64 has no positive counterpart.
    UInt64 Magnitude = Scaled < 0 ? UInt64(0) - UInt64(Scaled) : UInt64(Scaled);
    UnicodeString Text = Scaled < 0 ? u"-" : u"";
    Text += UIntToStr(Magnitude / 10000);
    if (UInt64 Fraction = Magnitude % 10000) {
        // Adding 10000 keeps the leading zeros of the fraction. Scaled -12050 has whole part 1 and
        // fraction 2050; 12050 without its first digit is "2050", and dropping the trailing zero
        // gives "-1.205". A fraction of 5 becomes "0005".
        UnicodeString Digits = UIntToStr(Fraction + 10000).substr(1);
        Digits.erase(Digits.find_last_not_of(u'0') + 1);
        Text += DecimalSeparator;
        Text += Digits;
    }
    return Text;
}

// Integer division that rounds halves to even.
Int128 RoundedDivide(Int128 X, Int128 Y)
{
    Int128 Quotient = X / Y, Rest = X % Y;
    Int128 Twice = (Rest < 0 ? -Rest : Rest) * 2, Divisor = Y < 0 ? -Y : Y;
    // The quotient was cut towards zero, so a correction moves it away from zero. 25 / 10 is
    // exactly half with an even quotient and stays 2; 35 / 10 goes from 3 to 4, and -35 / 10 from
    // -3 to -4.
    if (Twice > Divisor || (Twice == Divisor && Quotient % 2 != 0)) Quotient += (X < 0) == (Y < 0) ? 1 : -1;
    return Quotient;
}

bool FitsInt64(Int128 V)
{
    return V >= std::numeric_limits<Int64>::min() && V <= std::numeric_limits<Int64>::max();
}

// Division of 128-bit values is a library call: values that fit 64 bits (nearly all) divide as such.
bool Divides64(Int128 X, Int128 Y)
{
    // The lowest Int64 divided by -1 does not fit 64 bits and would be undefined there, so it
    // takes the 128-bit way. Y must not be 0; Binary tests that first.
    return FitsInt64(X) && FitsInt64(Y) && !(X == std::numeric_limits<Int64>::min() && Y == -1);
}

Int128 Quotient(Int128 X, Int128 Y)
{
    return Divides64(X, Y) ? Int64(X) / Int64(Y) : X / Y;
}

Int128 Remainder(Int128 X, Int128 Y)
{
    // The result has the sign of X: -7 and 2 give -1.
    return Divides64(X, Y) ? Int64(X) % Int64(Y) : X % Y;
}

} // namespace

// Currency

Currency Currency::FromDouble(double Value)
{
    // Rounds to whole ten-thousandths: 1.23456 becomes 12346.
    double Scaled = std::nearbyint(Value * 10000.0);
    // Written as a negated test so that NaN fails it too. The upper limit is 2 to the power 63,
    // which no longer fits Int64 and is therefore excluded.
    if (!(Scaled >= -9223372036854775808.0 && Scaled < 9223372036854775808.0))
        throw EVariantOverflowError(SVarOverflow);
    return {Int64(Scaled)};
}

// Storage

Variant::Variant(UnicodeStringView V) : Variant(TVariantOps::MakeText(V, varUString)) {}

// Keeps the bytes as they are; they are decoded as ANSI only when Unicode text is needed.
Variant::Variant(const RawByteString& V) : Variant(TVariantOps::MakeText(std::string_view(V), varString)) {}

void Variant::Release() noexcept
{
    TVariantOps::Destroy(*this);
}

// Gives V an array block of its own before a write, so that other variants sharing the old block
// don't see the change.
TVariantOps::TArray& TVariantOps::UniqueArray(Variant& V)
{
    TArray& Shared = Array(V);
    if (Shared.RefCount.load(std::memory_order_acquire) == 1) return Shared;
    auto* Copy = new TArray;
    Copy->ElementType = Shared.ElementType;
    Copy->Bounds = Shared.Bounds;
    Copy->Items = Shared.Items;
    // The assignment gives up V's reference to the old block, so Shared, and any reference taken
    // from V earlier, must not be used after it.
    V = Make(V.FType, Copy);
    return *Copy;
}

// The types whose integer results may be stored as Integer. Boolean takes part as 0 or -1 and
// Empty as 0.
bool TVariantOps::IsNarrowInteger(TVarType T)
{
    switch (T) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varBoolean:
    case varEmpty:
        return true;
    default:
        return false;
    }
}

// Conversions

UnicodeString TVariantOps::ToText(const Variant& V, bool NullAsEmpty)
{
    switch (V.FType) {
    case varEmpty:
        return {};
    case varNull:
        if (NullAsEmpty) return {};
        // Does not return, so Null never runs on into the Boolean case.
        CastError(V, varUString);
    case varBoolean:
        return V.FValue.VBoolean ? u"True" : u"False";
    // Handled apart from the other integers, since a value above the Int64 range would come out
    // negative through VInt64.
    case varUInt64:
        return UIntToStr(V.FValue.VUInt64);
    // Seven significant digits, about what a single can hold; more would show digits of its binary
    // rounding.
    case varSingle:
        return FloatToStrF(V.FValue.VSingle, TFloatFormat::ffGeneral, 7, 0);
    case varDouble:
        return FloatToStr(V.FValue.VDouble);
    case varDate:
        return DateTimeToStr(V.FValue.VDouble);
    case varCurrency:
        return CurrencyToText(V.FValue.VInt64, FormatSettings().DecimalSeparator);
    case varOleStr:
    case varUString:
        return UnicodeString(UText(V));
    case varString:
        return AnsiToUnicode(AText(V));
    default:
        // Reads the narrow types through VInt64 as well, which relies on their payload being
        // stored widened to 64 bits.
        if (IsInteger(V.FType)) return IntToStr(V.FValue.VInt64);
        CastError(V, varUString);
    }
}

double TVariantOps::ToDouble(const Variant& V, TVarType To)
{
    switch (V.FType) {
    case varEmpty:
        return 0;
    case varBoolean:
        // True is -1 in arithmetic, here and in ToInt128, while ToBoolean gives the plain C++
        // value.
        return V.FValue.VBoolean ? -1 : 0;
    case varUInt64:
        return double(V.FValue.VUInt64);
    case varSingle:
        return V.FValue.VSingle;
    case varDouble:
    case varDate:
        return V.FValue.VDouble;
    case varCurrency:
        return double(V.FValue.VInt64) / 10000.0;
    default:
        if (IsInteger(V.FType)) return double(V.FValue.VInt64);
        if (IsText(V.FType)) {
            UnicodeString Text = ToText(V, false);
            double Value = 0;
            Int64 Whole = 0;
            // Text is tried as a real first and then as an integer, for integer notations the
            // first parser refuses. Text neither accepts ends in the cast error, as do Null,
            // arrays and objects.
            if (TryStrToFloat(Text, Value)) return Value;
            if (TryStrToInt64(Text, Whole)) return double(Whole);
        }
        CastError(V, To);
    }
}

Int128 TVariantOps::ToInt128(const Variant& V, TVarType To)
{
    switch (V.FType) {
    case varEmpty:
        return 0;
    case varBoolean:
        return V.FValue.VBoolean ? -1 : 0;
    case varUInt64:
        return V.FValue.VUInt64;
    case varCurrency:
        // Halves go to the even neighbour: 2.5 (25000) gives 2 and 3.5 (35000) gives 4.
        return RoundedDivide(V.FValue.VInt64, 10000);
    default:
        if (IsInteger(V.FType)) return V.FValue.VInt64;
        Int64 Whole = 0;
        // Whole numbers in text are read as integers before the way through double, which would
        // lose digits above 2 to the power 53.
        if (IsText(V.FType) && TryStrToInt64(ToText(V, false), Whole)) return Whole;
        double Value = ToDouble(V, To);
        // Keeps the conversion below in range. NaN fails the comparison and is reported as an
        // overflow as well.
        if (!(std::fabs(Value) < 1.8e19)) OverflowError(V, To);
        return Int128(std::nearbyint(Value));
    }
}

Int64 TVariantOps::ToInt64(const Variant& V, TVarType To, Int64 Min, Int64 Max)
{
    Int128 Value = ToInt128(V, To);
    // Both limits belong to the range: for varInteger, 2147483647 passes and 2147483648 raises.
    if (Value < Min || Value > Max) OverflowError(V, To);
    return Int64(Value);
}

UInt64 TVariantOps::ToUInt64(const Variant& V)
{
    Int128 Value = ToInt128(V, varUInt64);
    if (Value < 0 || Value > Int128(std::numeric_limits<UInt64>::max())) OverflowError(V, varUInt64);
    return UInt64(Value);
}

// The value in ten-thousandths.
Int128 TVariantOps::ToScaled(const Variant& V)
{
    // Currency is already scaled and integers scale exactly, so neither goes through double; text
    // and reals do. The result for a large integer can exceed Int64, which the caller has to
    // check.
    if (V.FType == varCurrency) return V.FValue.VInt64;
    if (IsInteger(V.FType)) return ToInt128(V, varCurrency) * 10000;
    return Currency::FromDouble(ToDouble(V, varCurrency)).Scaled;
}

// Text may be "True" or "False" in any case, or a number that is tested against zero, so "0.5" is
// true. Other text raises a cast error.
bool TVariantOps::ToBoolean(const Variant& V)
{
    if (V.FType == varBoolean) return V.FValue.VBoolean;
    if (IsText(V.FType)) {
        UnicodeString Text = ToText(V, false);
        if (SameText(Text, u"True")) return true;
        if (SameText(Text, u"False")) return false;
        double Value = 0;
        if (!TryStrToFloat(Text, Value)) CastError(V, varBoolean);
        return Value != 0;
    }
    // Currency needs no unscaling here: its scaled value is zero exactly when the amount is.
    if (V.FType == varCurrency || IsInteger(V.FType)) return V.FValue.VInt64 != 0;
    return ToDouble(V, varBoolean) != 0;
}

TDateTime TVariantOps::ToDate(const Variant& V)
{
    if (IsText(V.FType)) {
        UnicodeString Text = ToText(V, false);
        TDateTime Value = 0;
        // A date is tried first, so text that reads both ways is taken as a date; a plain number
        // counts as days.
        if (TryStrToDateTime(Text, Value) || TryStrToFloat(Text, Value)) return Value;
        CastError(V, varDate);
    }
    return ToDouble(V, varDate);
}

bool Variant::ToBoolean() const
{
    return TVariantOps::ToBoolean(*this);
}

Integer Variant::ToInteger() const
{
    return Integer(TVariantOps::ToInt64(*this, varInteger, std::numeric_limits<Integer>::min(),
                                        std::numeric_limits<Integer>::max()));
}

Int64 Variant::ToInt64() const
{
    return TVariantOps::ToInt64(*this, varInt64, std::numeric_limits<Int64>::min(),
                                std::numeric_limits<Int64>::max());
}

UInt64 Variant::AsUInt64() const
{
    return TVariantOps::ToUInt64(*this);
}

double Variant::ToDouble() const
{
    return TVariantOps::ToDouble(*this, varDouble);
}

Currency Variant::AsCurrency() const
{
    Int128 Scaled = TVariantOps::ToScaled(*this);
    // ToScaled may return more than 64 bits, for instance for the highest Int64, which is
    // multiplied by 10000.
    if (!FitsInt64(Scaled)) TVariantOps::OverflowError(*this, varCurrency);
    return {Int64(Scaled)};
}

TDateTime Variant::AsDateTime() const
{
    return TVariantOps::ToDate(*this);
}

UnicodeString Variant::AsString() const
{
    // Null raises a cast error here, whereas VarToStr turns it into an empty string.
    return TVariantOps::ToText(*this, false);
}

// Operations

Variant TVariantOps::FromInt128(Int128 Value, bool Narrow, bool Unsigned)
{
    if (Narrow && Value >= std::numeric_limits<Integer>::min() &&
        Value <= std::numeric_limits<Integer>::max())
        return Integer(Value);
    if (FitsInt64(Value)) return Int64(Value);
    // Only values above the Int64 range get this far, so an unsigned result that fits Int64 is
    // returned as Int64.
    if (Unsigned && Value > 0 && Value <= Int128(std::numeric_limits<UInt64>::max())) return UInt64(Value);
    return double(Value);
}

// Floating-point results as the platform's unmasked exceptions report them.
double TVariantOps::CheckedFloat(double X, double Y, double Result)
{
    // A NaN or infinity that was in an operand passes through; only one the operation produced
    // raises. Infinity minus infinity is an invalid operation, 1e308 * 10 an overflow.
    if (std::isnan(Result) && !std::isnan(X) && !std::isnan(Y)) throw EInvalidOp(SInvalidOp);
    if (std::isinf(Result) && std::isfinite(X) && std::isfinite(Y)) throw EOverflow(SOverflow);
    return Result;
}

Variant TVariantOps::Concatenate(const Variant& A, const Variant& B)
{
    // Two byte strings are joined byte by byte without decoding, and the result stays a byte
    // string.
    if (A.FType == varString && B.FType == varString) return MakeText(AText(A), varString, AText(B));
    if (IsUnicodeText(A.FType) && IsUnicodeText(B.FType)) return MakeText(UText(A), varUString, UText(B));
    // Mixed kinds meet as Unicode. The temporary strings live until the whole expression ends, so
    // MakeText can still copy from the views.
    return MakeText(UnicodeStringView(ToText(A, false)), varUString, UnicodeStringView(ToText(B, false)));
}

double TVariantOps::RealOp(Variant::TOp Op, double X, double Y)
{
    using TOp = Variant::TOp;
    double Result = 0;
    switch (Op) {
    case TOp::opAdd:
        Result = X + Y;
        break;
    case TOp::opSubtract:
        Result = X - Y;
        break;
    case TOp::opMultiply:
        Result = X * Y;
        break;
    default:
        // Division is the only operation left here, as Binary deals with the two integer divisions
        // before it calls this. 5 / 0 raises EZeroDivide, while 0 / 0 raises EInvalidOp.
        if (Y == 0) {
            if (X == 0 || std::isnan(X)) throw EInvalidOp(SInvalidOp);
            throw EZeroDivide(SZeroDivide);
        }
        Result = X / Y;
        break;
    }
    return CheckedFloat(X, Y, Result);
}

// The order of the tests sets the rules. Plain numbers come first for speed, arrays are refused
// before Null is looked at, and Null then makes any result Null. Of the remaining types, text and
// reals outrank currency, and currency outranks integers.
Variant TVariantOps::Binary(Variant::TOp Op, const Variant& A, const Variant& B)
{
    using TOp = Variant::TOp;
    // The / operator is kept out because its result is real even for integers: 7 / 2 gives 3.5.
    if (Variant::AreIntegers(A, B) && Op != TOp::opDivide) {
        // Only a product of two 32-bit values may leave 64 bits.
        if (Op == TOp::opMultiply) return FromInt128(Int128(A.FValue.VInt64) * B.FValue.VInt64, true, false);
        const Int64 X = A.FValue.VInt64, Y = B.FValue.VInt64;
        // Tested before the division, since an integer division by zero is undefined in C++ and
        // would not raise an exception by itself.
        if ((Op == TOp::opIntDivide || Op == TOp::opModulus) && Y == 0) throw EDivByZero();
        return Variant::FromInt64(Op == TOp::opAdd         ? X + Y
                                  : Op == TOp::opSubtract  ? X - Y
                                  : Op == TOp::opIntDivide ? X / Y
                                                           : X % Y);
    }
    // The comparison relies on the order of TOp: the four operations RealOp handles must come
    // before the integer divisions.
    if (Variant::AreNumbers(A, B) && Op <= TOp::opDivide) return RealOp(Op, A.Real(), B.Real());
    if ((A.FType | B.FType) & varArray) InvalidOp();
    if (A.FType == varNull || B.FType == varNull) return Null();
    // Empty takes the part of an empty string beside a string and of 0 beside anything else.
    const Variant& L = A.FType != varEmpty ? A : IsText(B.FType) ? EmptyText() : Zero();
    // Tests L rather than A, so that it sees the replacement made above. Two Empty operands both
    // become 0.
    const Variant& R = B.FType != varEmpty ? B : IsText(L.FType) ? EmptyText() : Zero();
    bool Narrow = IsNarrowInteger(L.FType) && IsNarrowInteger(R.FType);
    bool Unsigned = L.FType == varUInt64 || R.FType == varUInt64;

    // Two texts are joined only by addition: "1" + "2" gives "12", while "1" + 2 goes on to real
    // arithmetic and gives 3.
    if (Op == TOp::opAdd && IsText(L.FType) && IsText(R.FType)) return Concatenate(L, R);
    if (Op == TOp::opIntDivide || Op == TOp::opModulus) {
        // A real operand is rounded before it is divided: 7.5 div 2 becomes 8 div 2 and gives 4.
        Int128 X = ToInt128(L, varInt64), Y = ToInt128(R, varInt64);
        if (Y == 0) throw EDivByZero();
        // Reals and strings become integers first; only 64-bit operands make a 64-bit result.
        bool Wide = L.FType == varInt64 || R.FType == varInt64 || Unsigned;
        return FromInt128(Op == TOp::opIntDivide ? Quotient(X, Y) : Remainder(X, Y), !Wide, Unsigned);
    }
    bool AnyDate = L.FType == varDate || R.FType == varDate;
    // Currency also comes here when it is divided or meets a real or text, and the result is then
    // a real rather than a currency.
    if (Op == TOp::opDivide || IsText(L.FType) || IsText(R.FType) || IsFloat(L.FType) || IsFloat(R.FType)) {
        double Result = RealOp(Op, ToDouble(L, varDouble), ToDouble(R, varDouble));
        // A date moved by a number of days stays a date; the distance of two dates is a number.
        bool DateResult = AnyDate && (Op == TOp::opAdd || (Op == TOp::opSubtract && R.FType != varDate));
        return DateResult ? MakeDate(Result) : Variant(Result);
    }
    if (L.FType == varCurrency || R.FType == varCurrency) {
        Int128 X = ToScaled(L), Y = ToScaled(R);
        // Both factors carry the scale, so a product has it twice and is divided once: 1.5 * 2 is
        // 15000 * 20000 = 300000000, which becomes 30000, or 3.
        Int128 Result = Op == TOp::opAdd        ? X + Y
                        : Op == TOp::opSubtract ? X - Y
                                                : RoundedDivide(X * Y, 10000);
        if (!FitsInt64(Result)) throw EVariantOverflowError(SVarOverflow);
        return Currency{Int64(Result)};
    }
    // Only integers are left, with at least one outside the plain-number case above. They are
    // added, subtracted or multiplied in 128 bits, and FromInt128 then picks the result type.
    Int128 X = ToInt128(L, varInt64), Y = ToInt128(R, varInt64);
    Int128 Result = Op == TOp::opAdd ? X + Y : Op == TOp::opSubtract ? X - Y : X * Y;
    return FromInt128(Result, Narrow, Unsigned);
}

TVariantRelationship TVariantOps::Compare(const Variant& A, const Variant& B)
{
    using R = TVariantRelationship;
    if (Variant::AreIntegers(A, B)) return Relation(A.FValue.VInt64, B.FValue.VInt64);
    if (Variant::AreNumbers(A, B)) return Relation(A.Real(), B.Real());
    if ((A.FType | B.FType) & varArray) InvalidOp();
    // Null equals only Null. Beside anything else the answer is vrNotEqual, never less or greater.
    if (A.FType == varNull || B.FType == varNull) return A.FType == B.FType ? R::vrEqual : R::vrNotEqual;
    if (A.FType == varEmpty && B.FType == varEmpty) return R::vrEqual;
    const Variant& L = A.FType != varEmpty ? A : IsText(B.FType) ? EmptyText() : Zero();
    // Empty stands for "" beside text and for 0 otherwise, so it equals both an empty string and
    // zero.
    const Variant& Rt = B.FType != varEmpty ? B : IsText(L.FType) ? EmptyText() : Zero();
    if (IsText(L.FType) && IsText(Rt.FType)) {
        // Two byte strings are compared by their bytes; as soon as one side is Unicode, both are
        // compared as Unicode text.
        if (L.FType == varString && Rt.FType == varString) return Relation(AText(L).compare(AText(Rt)), 0);
        return Relation(CompareStr(ToText(L, false), ToText(Rt, false)), 0);
    }
    // Beside text or another Boolean, both sides are compared as 0 or 1, so False is less than
    // True. Beside a number this falls through to the numeric rules, where True is -1.
    if (L.FType == varBoolean || Rt.FType == varBoolean) {
        bool TextAndBoolean = IsText(L.FType) || IsText(Rt.FType);
        if (TextAndBoolean || (L.FType == varBoolean && Rt.FType == varBoolean))
            return Relation(int(ToBoolean(L)), int(ToBoolean(Rt)));
    }
    // Text beside a number is compared by value, so "10" is greater than 9; text that is no number
    // raises a cast error.
    if (IsText(L.FType) || IsText(Rt.FType) || IsFloat(L.FType) || IsFloat(Rt.FType))
        return Relation(ToDouble(L, varDouble), ToDouble(Rt, varDouble));
    // Comparing ten-thousandths keeps currency against integers exact.
    if (L.FType == varCurrency || Rt.FType == varCurrency) return Relation(ToScaled(L), ToScaled(Rt));
    return Relation(ToInt128(L, varInt64), ToInt128(Rt, varInt64));
}

Variant Variant::BinaryOp(TOp Op, const Variant& A, const Variant& B)
{
    return TVariantOps::Binary(Op, A, B);
}

TVariantRelationship Variant::BinaryCompare(const Variant& A, const Variant& B)
{
    return TVariantOps::Compare(A, B);
}

Variant operator-(const Variant& A)
{
    using Ops = TVariantOps;
    TVarType T = Ops::Type(A);
    switch (T) {
    case varNull:
        return A;
    case varSingle:
        // The conversion back to float keeps the result a Single.
        return -float(Ops::ToDouble(A, varSingle));
    case varDouble:
        return -A.AsDouble();
    case varDate:
        return Ops::MakeDate(-A.AsDouble());
    case varCurrency:
        // The lowest scaled value has no positive counterpart, so negating it would overflow.
        if (Ops::Int(A) == std::numeric_limits<Int64>::min()) throw EVariantOverflowError(SVarOverflow);
        return Currency{-Ops::Int(A)};
    default:
        if (T & varArray) Ops::InvalidOp();
        if (Ops::IsText(T)) return -Ops::ToDouble(A, varDouble);
        // Works in 128 bits, so negating the lowest Integer, -2147483648, gives 2147483648 as an
        // Int64.
        return Ops::FromInt128(-Ops::ToInt128(A, varInt64), Ops::IsNarrowInteger(T), false);
    }
}

// Equality that doesn't raise for values that cannot be compared: an EVariantError counts as
// different. Other exceptions still pass out.
bool VarSameValue(const Variant& A, const Variant& B)
{
    try {
        return VarCompareValue(A, B) == TVariantRelationship::vrEqual;
    } catch (const EVariantError&) {
        return false;
    }
}

bool operator==(const Variant& A, const Variant& B)
{
    return VarSameValue(A, B);
}

// Type tests and conversion functions

Variant Null()
{
    return TVariantOps::MakeInt(varNull, 0);
}

Variant Unassigned()
{
    return {};
}

bool VarIsNull(const Variant& V)
{
    return V.VType() == varNull;
}

bool VarIsEmpty(const Variant& V)
{
    return V.VType() == varEmpty;
}

bool VarIsStr(const Variant& V)
{
    return TVariantOps::IsText(V.VType());
}

bool VarIsOrdinal(const Variant& V)
{
    // Empty has to be excluded explicitly because IsInteger accepts it. Boolean counts as ordinal.
    return V.VType() != varEmpty && TVariantOps::IsInteger(V.VType());
}

bool VarIsFloat(const Variant& V)
{
    // Currency counts as a float here and a date does not, unlike in TVariantOps::IsFloat.
    return V.VType() == varSingle || V.VType() == varDouble || V.VType() == varCurrency;
}

bool VarIsNumeric(const Variant& V)
{
    return VarIsOrdinal(V) || VarIsFloat(V);
}

bool VarIsArray(const Variant& V)
{
    return (V.VType() & varArray) != 0;
}

UnicodeString VarTypeAsText(TVarType VarType)
{
    // Indexed by the basic type code, so the order must follow the codes and each gap needs an
    // entry of its own.
    static constexpr const char16_t* Names[] = {
        u"Empty",    u"Null",     u"Smallint", u"Integer",  u"Single",  u"Double",  u"Currency", u"Date",
        u"OleStr",   u"Dispatch", u"Error",    u"Boolean",  u"Variant", u"Unknown", u"Decimal",  u"$000F",
        u"ShortInt", u"Byte",     u"Word",     u"Cardinal", u"Int64",   u"UInt64",
    };
    // Strips the array flag before the lookup; it returns as the prefix, as in "Array Integer".
    // Codes without a name come out as "$" and four hexadecimal digits.
    TVarType Basic = VarType & varTypeMask;
    UnicodeString Result = (VarType & varArray) ? u"Array " : u"";
    if (Basic < std::size(Names))
        Result += Names[Basic];
    else if (Basic == varString)
        Result += u"String";
    else if (Basic == varUString)
        Result += u"UnicodeString";
    else if (Basic == varObject)
        Result += u"Object";
    else
        Result.append(u"$").append(IntToHex(Integer(Basic), 4));
    return Result;
}

Variant VarFromDateTime(TDateTime Value)
{
    return TVariantOps::MakeDate(Value);
}

TDateTime VarToDateTime(const Variant& V)
{
    return TVariantOps::ToDate(V);
}

UnicodeString VarToStr(const Variant& V)
{
    return TVariantOps::ToText(V, true);
}

// A view without a copy, valid only while V keeps its text. Byte strings give nullopt, since they
// would have to be decoded into new memory.
std::optional<UnicodeStringView> VarUnicodeText(const Variant& V)
{
    if (!TVariantOps::IsUnicodeText(TVariantOps::Type(V))) return std::nullopt;
    return TVariantOps::UText(V);
}

// Deals only with the types whose text depends on Settings; the others take the plain VarToStr, so
// Null gives an empty string here too.
UnicodeString VarToStr(const Variant& V, const TFormatSettings& Settings)
{
    switch (V.VType()) {
    case varSingle:
        return FloatToStrF(V.AsDouble(), TFloatFormat::ffGeneral, 7, 0, Settings);
    case varDouble:
        return FloatToStr(V.AsDouble(), Settings);
    case varDate:
        return DateTimeToStr(V.AsDateTime(), Settings);
    case varCurrency:
        return CurrencyToText(V.AsCurrency().Scaled, Settings.DecimalSeparator);
    default:
        return VarToStr(V);
    }
}

// Objects

Variant VarFromObject(TObject* Value)
{
    // Stores just the address. The variant neither owns the object nor notices when it is freed.
    return TVariantOps::MakeInt(varObject, Int64(reinterpret_cast<intptr_t>(Value)));
}

TObject* VarToObject(const Variant& V)
{
    switch (V.VType()) {
    case varEmpty:
    case varNull:
        return nullptr;
    case varObject:
        return reinterpret_cast<TObject*>(intptr_t(TVariantOps::Int(V)));
    default:
        TVariantOps::CastError(V, varObject);
    }
}

Variant VarAsType(const Variant& V, TVarType VarType)
{
    using Ops = TVariantOps;
    // A value that has the type already is returned unchanged, which is also the only way an array
    // gets through; the next line refuses the rest.
    if (V.VType() == VarType || VarType == varVariant) return V;
    if ((V.VType() | VarType) & varArray) Ops::CastError(V, VarType);
    // Checks the range against the target type and names that type in the error.
    auto Ranged = [&](Int64 Min, Int64 Max) { return Ops::ToInt64(V, VarType, Min, Max); };
    switch (VarType) {
    case varEmpty:
        return {};
    case varNull:
        return Null();
    case varSmallint:
        // The cast matters beyond the value: the C++ type selects the Variant constructor and with
        // it the type of the result.
        return short(Ranged(-32768, 32767));
    case varInteger:
        return V.AsInteger();
    case varShortInt:
        return static_cast<signed char>(Ranged(-128, 127));
    case varByte:
        return static_cast<unsigned char>(Ranged(0, 255));
    case varWord:
        return static_cast<unsigned short>(Ranged(0, 65535));
    case varLongWord:
        return static_cast<unsigned>(Ranged(0, 4294967295));
    case varInt64:
        return V.AsInt64();
    case varUInt64:
        return V.AsUInt64();
    case varSingle: {
        double D = Ops::ToDouble(V, varSingle);
        // Only finite values can overflow a single; infinities and NaN are carried over as they
        // are.
        if (std::isfinite(D) && std::fabs(D) > FLT_MAX) Ops::OverflowError(V, varSingle);
        return float(D);
    }
    case varDouble:
        return V.AsDouble();
    case varCurrency:
        return V.AsCurrency();
    case varDate:
        return VarFromDateTime(V.AsDateTime());
    case varBoolean:
        return V.AsBoolean();
    case varOleStr:
        return Ops::MakeText(UnicodeStringView(V.AsString()), varOleStr);
    case varUString:
        return V.AsString();
    case varString: {
        // Bytes must stay alive until MakeText has copied from it.
        TBytes Bytes = TEncoding::ANSI()->GetBytes(V.AsString());
        return Ops::MakeText(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()),
                             varString);
    }
    default:
        throw EVariantBadVarTypeError(SVarBadType);
    }
}

// Variant arrays

namespace {

// Arrays beyond this many elements are refused rather than exhausting memory.
constexpr Int64 MaxArrayElements = Int64(1) << 28;

bool IsArrayElementType(TVarType T)
{
    return (T >= varSmallint && T <= varDate) || T == varOleStr || T == varBoolean || T == varVariant ||
           (T >= varShortInt && T <= varUInt64) || T == varString || T == varUString;
}

// Elements of a typed array start as Empty converted to the element type, such as 0, False or an
// empty string; only varVariant arrays start with Empty itself.
Variant InitialElement(TVarType ElementType)
{
    return ElementType == varVariant ? Variant() : VarAsType(Variant(), ElementType);
}

// Turns one index per dimension into a position in Items. With low bounds 0 and 1 and counts 2 and
// 3, the indices 1, 2 have offsets 1 and 1 and give 1 * 3 + 1 = 4.
size_t ElementIndex(const TVariantOps::TArray& Data, std::span<const Integer> Indices)
{
    if (Indices.size() != Data.Bounds.size()) throw EVariantBadIndexError(SVarArrayBounds);
    size_t Index = 0;
    auto Bound = Data.Bounds.begin();
    for (Integer I : Indices) {
        // Widened first, because the difference of two 32-bit values can exceed 32 bits.
        Int64 Offset = Int64(I) - Bound->first;
        if (Offset < 0 || Offset >= Bound->second) throw EVariantBadIndexError(SVarArrayBounds);
        Index = Index * size_t(Bound->second) + size_t(Offset);
        ++Bound;
    }
    return Index;
}

const TVariantOps::TArray& ArrayOf(const Variant& A)
{
    if (!VarIsArray(A)) throw EVariantNotAnArrayError(SVarNotArray);
    return TVariantOps::Array(A);
}

const std::pair<Integer, Integer>& BoundOf(const Variant& A, Integer Dim)
{
    const auto& Bounds = ArrayOf(A).Bounds;
    // Dimensions are numbered from 1.
    if (Dim < 1 || size_t(Dim) > Bounds.size()) throw EVariantBadIndexError(SVarArrayBounds);
    return Bounds[size_t(Dim - 1)];
}

} // namespace

// Bounds holds a low and a high bound for each dimension, both included.
Variant VarArrayCreate(std::span<const Integer> Bounds, TVarType VarType)
{
    if (Bounds.size() == 0 || Bounds.size() % 2 != 0) throw EVariantArrayCreateError(SVarArrayCreate);
    if (!IsArrayElementType(VarType)) throw EVariantBadVarTypeError(SVarBadType);
    auto* Data = new TVariantOps::TArray;
    // Result takes the block over at once, so that it is freed when a check below raises.
    Variant Result = TVariantOps::Make(varArray | VarType, Data);
    Data->ElementType = VarType;
    Int64 Total = 1;
    for (size_t B = 0; B < Bounds.size(); B += 2) {
        // A high bound one below the low one is allowed and gives an empty dimension: 0 and -1
        // count 0 elements.
        Int64 Count = Int64(Bounds[B + 1]) - Bounds[B] + 1;
        if (Count < 0 || Count > MaxArrayElements) throw EVariantArrayCreateError(SVarArrayCreate);
        Total *= Count;
        // Tested after every dimension: both factors are at most 2 to the power 28 at that point,
        // so the product cannot overflow Int64.
        if (Total > MaxArrayElements) throw EVariantArrayCreateError(SVarArrayCreate);
        Data->Bounds.emplace_back(Bounds[B], Integer(Count));
    }
    Data->Items.assign(size_t(Total), InitialElement(VarType));
    return Result;
}

Variant VarArrayOf(std::initializer_list<Variant> Values)
{
    // No values give the bounds 0 and -1, which is an empty array and not an error.
    Variant Result = VarArrayCreate({0, Integer(Values.size()) - 1}, varVariant);
    TVariantOps::Array(Result).Items.assign(Values.begin(), Values.end());
    return Result;
}

Integer VarArrayDimCount(const Variant& A)
{
    return VarIsArray(A) ? Integer(TVariantOps::Array(A).Bounds.size()) : 0;
}

Integer VarArrayLowBound(const Variant& A, Integer Dim)
{
    return BoundOf(A, Dim).first;
}

Integer VarArrayHighBound(const Variant& A, Integer Dim)
{
    const auto& Bound = BoundOf(A, Dim);
    // For an empty dimension this is one less than the low bound.
    return Bound.first + Bound.second - 1;
}

Variant VarArrayGet(const Variant& A, std::span<const Integer> Indices)
{
    const TVariantOps::TArray& Data = ArrayOf(A);
    return Data.Items[ElementIndex(Data, Indices)];
}

void VarArrayPut(Variant& A, const Variant& Value, std::span<const Integer> Indices)
{
    size_t Index = ElementIndex(ArrayOf(A), Indices);
    TVarType ElementType = TVariantOps::Array(A).ElementType;
    // The index check and the conversion both come before UniqueArray, so a failure in either
    // leaves A untouched and unshared. Element is also a value of its own, in case Value refers to
    // something inside A.
    Variant Element = ElementType == varVariant ? Value : VarAsType(Value, ElementType);
    TVariantOps::UniqueArray(A).Items[Index] = std::move(Element);
}

void VarArrayRedim(Variant& A, Integer HighBound)
{
    (void)ArrayOf(A);
    TVariantOps::TArray& Data = TVariantOps::UniqueArray(A);
    // Copies of the old bounds, needed after the last dimension's count is overwritten. Only that
    // dimension changes, and its low bound stays.
    const auto [Low, OldCount] = Data.Bounds.back();
    const Int64 NewCount = Int64(HighBound) - Low + 1;
    // With an empty last dimension there are no rows to copy, and the test avoids dividing by
    // zero; Outer still gives the number of rows the new array needs.
    const size_t Rows = OldCount == 0 ? 0 : Data.Items.size() / size_t(OldCount);
    size_t Outer = 1;
    for (size_t D = 0; D + 1 < Data.Bounds.size(); ++D)
        Outer *= size_t(Data.Bounds[D].second);
    if (NewCount < 0 || Int64(Outer) * NewCount > MaxArrayElements)
        throw EVariantArrayCreateError(SVarArrayCreate);
    // Built aside and moved in at the end, so an exception on the way leaves the old elements in
    // place. Positions beyond the old count keep this initial value.
    std::vector<Variant> Items(Outer * size_t(NewCount), InitialElement(Data.ElementType));
    const size_t Kept = std::min(size_t(OldCount), size_t(NewCount));
    // Rows are copied one at a time because their starting points shift: going from 2 by 3 to 2 by
    // 4, row 1 moves from position 3 to position 4.
    for (size_t Row = 0; Row < Rows; ++Row)
        std::copy_n(Data.Items.begin() + Row * size_t(OldCount), Kept,
                    Items.begin() + Row * size_t(NewCount));
    Data.Items = std::move(Items);
    Data.Bounds.back().second = Integer(NewCount);
}

// Variant arrays as Format arguments

UnicodeString Format(UnicodeStringView Fmt, const Variant& Args)
{
    return Format(Fmt, Args, FormatSettings());
}

UnicodeString Format(UnicodeStringView Fmt, const Variant& Args, const TFormatSettings& Settings)
{
    const std::vector<Variant>& Items = ArrayOf(Args).Items;
    // Reserved up front: the argument records point into these strings.
    std::vector<UnicodeString> Texts;
    Texts.reserve(Items.size());
    std::vector<TVarRec> Recs;
    Recs.reserve(Items.size());
    for (const Variant& Item : Items) {
        switch (Item.VType()) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
            Recs.emplace_back(Item.AsInteger());
            break;
        // Passed as Int64, since a 32-bit unsigned value may exceed Integer.
        case varLongWord:
        case varInt64:
            Recs.emplace_back(Item.AsInt64());
            break;
        case varUInt64:
            Recs.emplace_back(Item.AsUInt64());
            break;
        // Dates and currency are passed as plain numbers, so a date is formatted as its day count
        // and not as date text.
        case varSingle:
        case varDouble:
        case varCurrency:
        case varDate:
            Recs.emplace_back(Item.AsDouble());
            break;
        case varObject:
            Recs.emplace_back(static_cast<const void*>(VarToObject(Item)));
            break;
        // These are passed as text: a Boolean as "True" or "False", Empty and Null as an empty
        // string.
        case varEmpty:
        case varNull:
        case varBoolean:
        case varOleStr:
        case varUString:
        case varString:
            Recs.emplace_back(UnicodeStringView(Texts.emplace_back(VarToStr(Item))));
            break;
        default:
            // Nested arrays end here, as they have no form as a single argument.
            TVariantOps::CastError(Item, varVariant);
        }
    }
    return Format(Fmt, Recs.data(), Recs.size(), Settings);
}
