/*
 * Checks the variant library through its public functions, mostly with tables whose rows hold an
 * input and the expected type code, value or text. A fixture sets the global format settings
 * before a test and resets them afterwards, because number and date text depends on them. PrintTo
 * gives failure messages a readable form of the variant, and ErrorOf turns a raised exception into
 * text that can be compared. The tests go from construction and conversion through arithmetic and
 * comparison to arrays, object references, formatting and copying. Type codes are checked apart
 * from values, since variants of different types can compare equal.
 */
#include "RTL.FormatSettings.h"
#include "RTL.Strings.h"
#include "RTL.Variants.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

// GoogleTest finds this overload by argument lookup when PrintToString or a failed EXPECT prints a
// Variant, so it stands outside the unnamed namespace below. Arrays print their type alone,
// because VarToStr raises a cast error for them and the printer would then throw while it reports
// another failure.
void PrintTo(const Variant& V, std::ostream* Os)
{
    *Os << UTF8Encode(VarTypeAsText(VarType(V)));
    if (!VarIsArray(V)) *Os << " " << UTF8Encode(VarToStr(V));
}

namespace {

// Numbers and dates are read and written with the invariant settings here.
class Variants : public testing::Test
{
protected:
    // FormatSettings() hands out shared state, so a test that changes it would affect the ones
    // after it without this pair. Expected texts such as 2.5E20 or 03/05/2024 hold only under the
    // invariant settings.
    void SetUp() override { FormatSettings() = TFormatSettings::Invariant(); }
    void TearDown() override { FormatSettings() = TFormatSettings::Create(); }
};

// Runs Call and returns the message of the Exception it raises, after checking its class.
template <typename E> std::optional<UnicodeString> ErrorOf(const std::function<void()>& Call)
{
    // The order of the handlers matters: E is tried first and also accepts classes derived from
    // it, and another Exception becomes a text starting with "unexpected", which cannot equal an
    // expected message and shows in the failure output what was really raised. Anything that is
    // not an Exception passes through to GoogleTest.
    try {
        Call();
    } catch (const E& Error) {
        return Error.Message();
    } catch (const Exception& Other) {
        return u"unexpected " + Other.ClassName() + u": " + Other.Message();
    }
    // No exception gives an empty optional, which differs from any message, so a call that wrongly
    // succeeds fails the comparison.
    return std::nullopt;
}

// Pins the type code chosen for each C++ argument type. Overload resolution decides it, so adding
// or removing a constructor can silently change a row here.
TEST_F(Variants, ConstructorsChooseThePlatformTypes)
{
    struct Case
    {
        Variant Value;
        TVarType Type;
    };
    // Currency is built from its scaled integer, ten thousandths of a unit, so Currency{15000} is
    // 1.5. A UTF-16 literal gives varUString and a RawByteString gives varString, while varOleStr
    // is reached here by conversion. VarArrayOf gives the array flag combined with the element
    // type varVariant.
    const Case Cases[] = {
        {Variant(), varEmpty},
        {Null(), varNull},
        {Variant(short(1)), varSmallint},
        {Variant(1), varInteger},
        {Variant(1.5f), varSingle},
        {Variant(1.5), varDouble},
        {Variant(Currency{15000}), varCurrency},
        {VarFromDateTime(2.5), varDate},
        {Variant(true), varBoolean},
        {Variant(static_cast<signed char>(-1)), varShortInt},
        {Variant(Byte(1)), varByte},
        {Variant(Word(1)), varWord},
        {Variant(Cardinal(1)), varLongWord},
        {Variant(Int64(1)), varInt64},
        {Variant(UInt64(1)), varUInt64},
        {Variant(RawByteString("ab")), varString},
        {Variant(u"ab"), varUString},
        {VarAsType(u"ab", varOleStr), varOleStr},
        {VarArrayOf({1, 2}), varArray | varVariant},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(VarType(C.Value), C.Type) << testing::PrintToString(C.Value);
    // These predicates group types in ways that are easy to get wrong: Boolean counts as ordinal
    // and Currency as float, although it is stored as a scaled integer, while a date and an empty
    // variant are not numeric.
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    EXPECT_TRUE(VarIsStr(Variant(RawByteString("x"))));
    EXPECT_TRUE(VarIsOrdinal(Variant(true)));
    EXPECT_TRUE(VarIsFloat(Variant(Currency{1})));
    EXPECT_FALSE(VarIsNumeric(VarFromDateTime(1)));
    EXPECT_FALSE(VarIsNumeric(Variant()));
    // Fixes the size of the type, so a new field that makes Variant larger than 16 bytes fails
    // here.
    EXPECT_EQ(sizeof(Variant), 16u);
}

TEST_F(Variants, TextOfEveryType)
{
    struct Case
    {
        Variant Value;
        const char16_t* Text;
    };
    // Limits are printed in full: the largest UInt64 must not pass through a signed or floating
    // type. 0.1f must give 0.1, the shortest text for a float, and not the longer digits seen
    // after widening it to double. Currency drops trailing zeros: 20000 / 10000 prints as 2,
    // -15000 / 10000 as -1.5 and 12345678 / 10000 as 1234.5678.
    const Case Cases[] = {
        {Variant(), u""},
        {Null(), u""},
        {Variant(-42), u"-42"},
        {Variant(std::numeric_limits<Int64>::min()), u"-9223372036854775808"},
        {Variant(std::numeric_limits<UInt64>::max()), u"18446744073709551615"},
        {Variant(0.1f), u"0.1"},
        {Variant(0.1), u"0.1"},
        {Variant(2.5e20), u"2.5E20"},
        {Variant(Currency{-15000}), u"-1.5"},
        {Variant(Currency{12345678}), u"1234.5678"},
        {Variant(Currency{20000}), u"2"},
        {VarFromDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0)), u"03/05/2024 14:07:09"},
        {Variant(true), u"True"},
        {Variant(false), u"False"},
        {Variant(RawByteString("bytes")), u"bytes"},
        {Variant(u"\u0416"), u"\u0416"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(VarToStr(C.Value), C.Text) << testing::PrintToString(C.Value);
    // Null is where the two ways to text part: VarToStr accepts it in the table above, but
    // AsString raises a cast error.
    EXPECT_EQ(ErrorOf<EVariantTypeCastError>([] { (void)Null().AsString(); }),
              u"Could not convert variant of type (Null) into type (UnicodeString)");
    // The message names the array flag and the element type together, as VarTypeAsText does.
    EXPECT_EQ(ErrorOf<EVariantTypeCastError>([] { (void)VarToStr(VarArrayOf({1})); }),
              u"Could not convert variant of type (Array Variant) into type (UnicodeString)");
}

// Runs one input through three accessors, since a value may convert to one target and fail for
// another.
TEST_F(Variants, NumericConversions)
{
    struct Case
    {
        Variant Value;
        // In these three fields an empty optional means that the accessor must raise an
        // EVariantError or a class derived from it.
        std::optional<Integer> AsInteger;
        std::optional<double> AsDouble;
        std::optional<bool> AsBoolean;
    };
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, and Currency
    // follows the same rule, so 25000, which is 2.5, gives 2. True counts as -1 in numbers. Text
    // is parsed as a number with blanks around it ignored, and $FF is read as hexadecimal 255 but
    // refused as a Boolean. The words True and false, in either case of letters, convert to
    // Boolean alone. Cardinal 3000000000 lies above the Integer limit 2147483647 but fits a
    // double.
    const Case Cases[] = {
        {Variant(), 0, 0.0, false},
        {Variant(2.5), 2, 2.5, true},
        {Variant(3.5), 4, 3.5, true},
        {Variant(-2.5), -2, -2.5, true},
        {Variant(true), -1, -1.0, true},
        {Variant(u"42"), 42, 42.0, true},
        {Variant(u" 1.5 "), 2, 1.5, true},
        {Variant(u"$FF"), 255, 255.0, std::nullopt},
        {Variant(u"True"), std::nullopt, std::nullopt, true},
        {Variant(u"false"), std::nullopt, std::nullopt, false},
        {Variant(u"0"), 0, 0.0, false},
        {Variant(u"abc"), std::nullopt, std::nullopt, std::nullopt},
        {Variant(Currency{15000}), 2, 1.5, true},
        {Variant(Currency{25000}), 2, 2.5, true},
        {Variant(Cardinal(3000000000u)), std::nullopt, 3e9, true},
        {Null(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& C : Cases) {
        auto Label = testing::PrintToString(C.Value);
        // The table checks accept the base class, so they don't tell a cast error from an
        // overflow. The ErrorOf checks after the loop pin the exact class and message for typical
        // rows.
        if (C.AsInteger)
            EXPECT_EQ(C.Value.AsInteger(), *C.AsInteger) << Label;
        else
            EXPECT_THROW((void)C.Value.AsInteger(), EVariantError) << Label;
        if (C.AsDouble) {
            EXPECT_EQ(C.Value.AsDouble(), *C.AsDouble) << Label;
        } else {
            EXPECT_THROW((void)C.Value.AsDouble(), EVariantError) << Label;
        }
        if (C.AsBoolean)
            EXPECT_EQ(C.Value.AsBoolean(), *C.AsBoolean) << Label;
        else
            EXPECT_THROW((void)C.Value.AsBoolean(), EVariantError) << Label;
    }
    EXPECT_EQ(ErrorOf<EVariantTypeCastError>([] { (void)Variant(u"abc").AsInteger(); }),
              u"Could not convert variant of type (UnicodeString) into type (Integer)");
    EXPECT_EQ(ErrorOf<EVariantTypeCastError>([] { (void)Null().AsDouble(); }),
              u"Could not convert variant of type (Null) into type (Double)");
    // Overflow has its own class and wording: the type could be converted, but this value does not
    // fit the target.
    EXPECT_EQ(ErrorOf<EVariantOverflowError>([] { (void)Variant(Cardinal(3000000000u)).AsInteger(); }),
              u"Overflow while converting variant of type (Cardinal) into type (Integer)");
    EXPECT_THROW((void)Variant(1e300).AsInt64(), EVariantOverflowError);
    // A negative value must raise and not wrap round to 18446744073709551615.
    EXPECT_THROW((void)Variant(-1).AsUInt64(), EVariantOverflowError);
    // This value has no exact double, so the test fails if UInt64 is ever routed through floating
    // point.
    EXPECT_EQ(Variant(std::numeric_limits<UInt64>::max()).AsUInt64(), std::numeric_limits<UInt64>::max());
    EXPECT_EQ(Variant(2.5).AsCurrency(), Currency{25000});
    // 1.23456 times 10000 is 12345.6, which rounds to 12346, so the fifth decimal is rounded and
    // not cut off.
    EXPECT_EQ(Currency::FromDouble(1.23456).Scaled, 12346);
    // 1e20 would need the scaled value 1e24, far above the Int64 limit of about 9.22e18.
    EXPECT_THROW((void)Currency::FromDouble(1e20), EVariantOverflowError);
    // Under the invariant settings the month comes first, so this text is 5 March.
    EXPECT_EQ(Variant(u"03/05/2024").AsDateTime(), EncodeDate(2024, 3, 5));
    // A plain number passes unchanged as a count of days.
    EXPECT_EQ(VarToDateTime(Variant(45000)), 45000);
    EXPECT_THROW((void)VarToDateTime(Variant(u"someday")), EVariantTypeCastError);
}

// Conversion to a named type must give exactly that type code, even where the text form would be
// the same without it.
TEST_F(Variants, VarAsType)
{
    struct Case
    {
        Variant Value;
        TVarType Type;
        std::optional<UnicodeString> Text; // none: the conversion fails
    };
    // Range is checked against the target: 300 exceeds the Byte limit 255, -1 has no varLongWord
    // form, and 1e39 lies above the largest single, about 3.4e38. As a date, 3 is 2 January 1900,
    // because day 0 is 30 December 1899. Null and a request for varDispatch from text must fail.
    const Case Cases[] = {
        {Variant(u"12"), varSmallint, u"12"},     {Variant(1.5), varUString, u"1.5"},
        {Variant(u"x"), varOleStr, u"x"},         {Variant(), varUString, u""},
        {Variant(5), varBoolean, u"True"},        {Variant(u"7"), varString, u"7"},
        {Variant(255), varByte, u"255"},          {Variant(300), varByte, std::nullopt},
        {Variant(-1), varLongWord, std::nullopt}, {Null(), varInteger, std::nullopt},
        {Variant(1e39), varSingle, std::nullopt}, {Variant(2), varCurrency, u"2"},
        {Variant(3), varDate, u"01/02/1900"},     {Variant(u"x"), varDispatch, std::nullopt},
    };
    for (const auto& C : Cases) {
        auto Label = testing::PrintToString(C.Value) + " as " + UTF8Encode(VarTypeAsText(C.Type));
        if (!C.Text) {
            EXPECT_THROW((void)VarAsType(C.Value, C.Type), EVariantError) << Label;
            // After an expected failure there is no converted value to check.
            continue;
        }
        Variant Converted = VarAsType(C.Value, C.Type);
        EXPECT_EQ(VarType(Converted), C.Type) << Label;
        EXPECT_EQ(VarToStr(Converted), *C.Text) << Label;
    }
}

// Checks the result type as well as the value, because the operand types decide how wide or exact
// the result is.
TEST_F(Variants, Arithmetic)
{
    using Op = std::function<Variant(const Variant&, const Variant&)>;
    // The operators are named std::function objects because the table rows refer to them by
    // reference; they are declared before the table and so outlive it.
    const Op Add = [](auto& A, auto& B) { return A + B; };
    const Op Sub = [](auto& A, auto& B) { return A - B; };
    const Op Mul = [](auto& A, auto& B) { return A * B; };
    const Op Div = [](auto& A, auto& B) { return A / B; };
    const Op IntDiv = [](auto& A, auto& B) { return VarIntDivide(A, B); };
    const Op Mod = [](auto& A, auto& B) { return A % B; };
    TDateTime Day = EncodeDate(2024, 3, 5);
    struct Case
    {
        Variant A;
        // A reference, so a row costs no copy of the function object, but the Op it names must
        // live as long as the row.
        const Op& Operation;
        Variant B;
        // Integer results start at varInteger and widen to varInt64 when the value needs it:
        // 2147483647 + 1 gives 2147483648 and 65536 * 65536 gives 4294967296. Two Bytes also give
        // an Integer, so 200 + 100 is 300 and does not wrap.
        TVarType Type;
        // Null on either side makes the result Null. An empty variant is neutral instead: it adds
        // as zero to a number and leaves text unchanged.
        Variant Expected;
    };
    // Two texts are joined by + but read as numbers by -, so "3" - "1" is 2.0, and text plus a
    // number is also a double. Integer division rounds its operands first, 7.5 to 8 and then 8 / 2
    // = 4, and truncates toward zero, so -7 gives -3 with remainder -1. A date plus a number stays
    // a date, while two dates subtract to a double count of days. Currency times Currency must
    // scale back: 15000 * 15000 / 10000 is 22500, or 2.25. True adds as -1, so true + 1 is 0.
    const Case Cases[] = {
        {1, Add, 2, varInteger, 3},
        {std::numeric_limits<Integer>::max(), Add, 1, varInt64, Int64(2147483648)},
        {65536, Mul, 65536, varInt64, Int64(4294967296)},
        {Byte(200), Add, Byte(100), varInteger, 300},
        {2.5, Add, 1, varDouble, 3.5},
        {u"1", Add, 2, varDouble, 3.0},
        {u"a", Add, u"b", varUString, u"ab"},
        {Variant(RawByteString("ab")), Add, Variant(RawByteString("cd")), varString, u"abcd"},
        {u"3", Sub, u"1", varDouble, 2.0},
        {7, Div, 2, varDouble, 3.5},
        {7, IntDiv, 2, varInteger, 3},
        {-7, IntDiv, 2, varInteger, -3},
        {7.5, IntDiv, 2, varInteger, 4},
        {7, Mod, 2, varInteger, 1},
        {-7, Mod, 2, varInteger, -1},
        {Null(), Add, 1, varNull, Null()},
        {1, Mul, Null(), varNull, Null()},
        {Variant(), Add, 1, varInteger, 1},
        {Variant(), Add, u"a", varUString, u"a"},
        {VarFromDateTime(Day), Add, 1.5, varDate, VarFromDateTime(Day + 1.5)},
        {VarFromDateTime(Day), Sub, VarFromDateTime(Day - 2), varDouble, 2.0},
        {Currency{15000}, Add, 1, varCurrency, Currency{25000}},
        {Currency{15000}, Mul, Currency{15000}, varCurrency, Currency{22500}},
        {Currency{15000}, Mul, 0.5, varDouble, 0.75},
        {std::numeric_limits<Int64>::max(), Sub, Int64(1), varInt64, std::numeric_limits<Int64>::max() - 1},
        {std::numeric_limits<UInt64>::max(), Sub, 0, varUInt64, std::numeric_limits<UInt64>::max()},
        {true, Add, 1, varInteger, 0},
        {1.5f, Mul, 2, varDouble, 3.0},
    };
    for (const auto& C : Cases) {
        Variant R = C.Operation(C.A, C.B);
        auto Label = testing::PrintToString(C.A) + " ? " + testing::PrintToString(C.B);
        // Checked on its own because VarSameValue compares across types: Currency 1.5 equals the
        // double 1.5, so a wrong result type would otherwise go unnoticed.
        EXPECT_EQ(VarType(R), C.Type) << Label;
        EXPECT_TRUE(VarIsNull(C.Expected) ? VarIsNull(R) : VarSameValue(R, C.Expected))
            << Label << " gave " << testing::PrintToString(R);
    }
    // Negation follows the widening of the binary operators for integers, so the lowest Integer
    // becomes 2147483648 as an Int64. It differs for single, which stays varSingle here although
    // 1.5f * 2 gives a double. Negated True is 1, since True counts as -1.
    EXPECT_EQ(VarType(-Variant(5)), varInteger);
    EXPECT_EQ((-Variant(std::numeric_limits<Integer>::min())).AsInt64(), Int64(2147483648));
    EXPECT_EQ(VarType(-Variant(u"2")), varDouble);
    EXPECT_EQ((-Variant(u"2")).AsDouble(), -2.0);
    EXPECT_TRUE(VarIsNull(-Null()));
    EXPECT_EQ((-Variant(true)).AsInteger(), 1);
    EXPECT_EQ(VarType(-Variant(1.5f)), varSingle);
    EXPECT_EQ(VarType(-VarFromDateTime(2)), varDate);
}

// Separates the error classes by the kind of operation and not only by the operands.
TEST_F(Variants, ArithmeticErrors)
{
    // The / operator divides in floating point even for two integers, so a zero divisor raises
    // EZeroDivide, and zero by zero is an invalid operation. VarIntDivide and % work on integers
    // and raise EDivByZero.
    EXPECT_EQ(ErrorOf<EZeroDivide>([] { (void)(Variant(1) / Variant(0)); }),
              u"Floating point division by zero");
    EXPECT_EQ(ErrorOf<EInvalidOp>([] { (void)(Variant(0.0) / Variant(0.0)); }),
              u"Invalid floating point operation");
    EXPECT_EQ(ErrorOf<EDivByZero>([] { (void)VarIntDivide(1, 0); }), u"Division by zero");
    EXPECT_EQ(ErrorOf<EDivByZero>([] { (void)(Variant(1) % Variant(0)); }), u"Division by zero");
    // 1e309 is above the largest double, about 1.8e308, and must raise instead of giving infinity.
    EXPECT_EQ(ErrorOf<EOverflow>([] { (void)(Variant(1e308) * Variant(10.0)); }), u"Floating point overflow");
    EXPECT_EQ(ErrorOf<EVariantTypeCastError>([] { (void)(Variant(u"a") + Variant(1)); }),
              u"Could not convert variant of type (UnicodeString) into type (Double)");
    EXPECT_EQ(ErrorOf<EVariantInvalidOpError>([] { (void)(VarArrayOf({1}) + Variant(1)); }),
              u"Invalid variant operation");
    // The left operand already holds the largest scaled Int64, so adding a single ten thousandth
    // overflows.
    EXPECT_EQ(ErrorOf<EVariantOverflowError>([] {
                  (void)(Variant(Currency{std::numeric_limits<Int64>::max()}) + Variant(Currency{1}));
              }),
              u"Variant overflow");
}

// vrNotEqual stands for pairs that have no order, so a caller can't take "not equal" to mean less
// or greater.
TEST_F(Variants, Comparison)
{
    using R = TVariantRelationship;
    struct Case
    {
        Variant A, B;
        R Expected;
    };
    // Text against a number compares as numbers: "10" is greater than 9, though it sorts before it
    // as text. Two texts compare by character code, so "B" (66) comes before "a" (97). True equals
    // -1 against a number, yet True is greater than False when both are Boolean. Null equals only
    // Null here, not an empty variant, and NaN has no order. The largest Int64 must stay below the
    // largest UInt64, which a comparison through double or a signed cast could get wrong.
    const Case Cases[] = {
        {1, 2, R::vrLessThan},
        {2.0, 2, R::vrEqual},
        {2.5, 2.0, R::vrGreaterThan},
        {u"10", 9, R::vrGreaterThan},
        {u"abc", u"abd", R::vrLessThan},
        {u"b", u"a", R::vrGreaterThan},
        {u"B", u"a", R::vrLessThan},
        {Variant(RawByteString("a")), u"a", R::vrEqual},
        {Null(), Null(), R::vrEqual},
        {Null(), 1, R::vrNotEqual},
        {Null(), Variant(), R::vrNotEqual},
        {Variant(), 0, R::vrEqual},
        {Variant(), u"", R::vrEqual},
        {Variant(), Variant(), R::vrEqual},
        {std::numeric_limits<double>::quiet_NaN(), 1, R::vrNotEqual},
        {true, false, R::vrGreaterThan},
        {true, -1, R::vrEqual},
        {u"True", true, R::vrEqual},
        {std::numeric_limits<Int64>::max(), std::numeric_limits<UInt64>::max(), R::vrLessThan},
        {Currency{15000}, 1.5, R::vrEqual},
        {Currency{10000}, 2, R::vrLessThan},
        {VarFromDateTime(2), 1, R::vrGreaterThan},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(VarCompareValue(C.A, C.B), C.Expected)
            << testing::PrintToString(C.A) << " vs " << testing::PrintToString(C.B);
    // VarCompareValue raises when text can't be read as a number, while VarSameValue answers false
    // for the same pair.
    EXPECT_THROW((void)VarCompareValue(u"abc", 1), EVariantTypeCastError);
    EXPECT_THROW((void)VarCompareValue(VarArrayOf({1}), 1), EVariantInvalidOpError);
    EXPECT_FALSE(VarSameValue(u"abc", 1));
    EXPECT_TRUE(Variant(u"1") == Variant(1));
    EXPECT_TRUE(Variant(1) != Variant(2));
}

TEST_F(Variants, Arrays)
{
    // Bounds come as pairs of low and high, both inclusive, so {0, 2} makes three elements, which
    // start at zero for varInteger.
    Variant A = VarArrayCreate({0, 2}, varInteger);
    EXPECT_EQ(VarType(A), varArray | varInteger);
    EXPECT_EQ(VarArrayDimCount(A), 1);
    EXPECT_EQ(VarArrayLowBound(A, 1), 0);
    EXPECT_EQ(VarArrayHighBound(A, 1), 2);
    EXPECT_EQ(VarType(VarArrayGet(A, {1})), varInteger);
    // A typed array converts what is put into it: the text "5" is stored as the Integer 5, and
    // text that is no number raises a cast error.
    VarArrayPut(A, u"5", {1});
    EXPECT_EQ(VarType(VarArrayGet(A, {1})), varInteger);
    EXPECT_EQ(VarArrayGet(A, {1}).AsInteger(), 5);
    EXPECT_THROW(VarArrayPut(A, u"x", {1}), EVariantTypeCastError);

    // A copy must behave as a separate value. The write goes to Copy alone, so element 0 of A
    // keeps its initial 0.
    Variant Copy = A;
    VarArrayPut(Copy, 9, {0});
    EXPECT_EQ(VarArrayGet(A, {0}).AsInteger(), 0);
    EXPECT_EQ(VarArrayGet(Copy, {0}).AsInteger(), 9);

    EXPECT_EQ(ErrorOf<EVariantBadIndexError>([&] { (void)VarArrayGet(A, {3}); }),
              u"Variant or safe array index out of bounds");
    // The number of indices must equal the number of dimensions; a surplus index raises the same
    // class as one out of range.
    EXPECT_THROW((void)VarArrayGet(A, {0, 0}), EVariantBadIndexError);
    // Dimensions count from 1, so asking a one-dimensional array for dimension 2 is out of range.
    EXPECT_THROW((void)VarArrayHighBound(A, 2), EVariantBadIndexError);

    // The four numbers are two pairs: dimension 1 runs from 1 to 2 and dimension 2 from 5 to 7.
    // Elements of type varVariant start out empty.
    Variant Grid = VarArrayCreate({1, 2, 5, 7}, varVariant);
    EXPECT_EQ(VarArrayDimCount(Grid), 2);
    EXPECT_EQ(VarArrayLowBound(Grid, 2), 5);
    EXPECT_EQ(VarArrayHighBound(Grid, 2), 7);
    EXPECT_TRUE(VarIsEmpty(VarArrayGet(Grid, {2, 7})));
    VarArrayPut(Grid, u"corner", {2, 7});
    VarArrayPut(Grid, VarArrayOf({1, 2}), {1, 5});
    EXPECT_EQ(VarToStr(VarArrayGet(Grid, {2, 7})), u"corner");
    EXPECT_TRUE(VarIsArray(VarArrayGet(Grid, {1, 5})));
    // A neighbour of the written cells must still be empty, which shows that the low bounds 1 and
    // 5 are subtracted correctly when the position is worked out.
    EXPECT_TRUE(VarIsEmpty(VarArrayGet(Grid, {2, 6})));

    // A high bound exactly one below the low bound makes a valid array without elements, so even
    // its low bound is no valid index. {3, 1} below is two lower and is refused.
    Variant Empty = VarArrayCreate({5, 4}, varVariant);
    EXPECT_EQ(VarArrayLowBound(Empty, 1), 5);
    EXPECT_EQ(VarArrayHighBound(Empty, 1), 4);
    EXPECT_THROW((void)VarArrayGet(Empty, {5}), EVariantBadIndexError);

    Variant Of = VarArrayOf({1, u"a", Null()});
    EXPECT_EQ(VarArrayHighBound(Of, 1), 2);
    EXPECT_EQ(VarToStr(VarArrayGet(Of, {1})), u"a");

    // A plain value simply has no dimensions, but asking for its bounds raises.
    EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
    EXPECT_EQ(ErrorOf<EVariantNotAnArrayError>([] { (void)VarArrayLowBound(Variant(1), 1); }),
              u"Variant is not an array");
    EXPECT_EQ(ErrorOf<EVariantArrayCreateError>([] {
                  (void)VarArrayCreate({3, 1}, varVariant);
              }),
              u"Error creating variant or safe array");
    // A single number is an incomplete pair of bounds, and varNull can't be an element type. The
    // last request asks for 1073741825 elements and must be refused even at one byte each.
    EXPECT_THROW((void)VarArrayCreate({0}, varVariant), EVariantArrayCreateError);
    EXPECT_THROW((void)VarArrayCreate({0, 1}, varNull), EVariantBadVarTypeError);
    EXPECT_THROW((void)VarArrayCreate({0, 1 << 30}, varByte), EVariantArrayCreateError);
    EXPECT_EQ(VarTypeAsText(varArray | varVariant), u"Array Variant");
    // A code without a name is shown as a dollar sign and four hexadecimal digits.
    EXPECT_EQ(VarTypeAsText(0x77), u"$0077");
}

TEST_F(Variants, ArraysOfRunTimeDimensionsAndRedim)
{
    // Bounds and indices as spans, their count known only at run time.
    const std::vector<Integer> Bounds = {0, 1, 0, 2, 1, 1};
    // The pairs give 0 to 1, 0 to 2 and 1 to 1, so 2 * 3 * 1 = 6 elements. The index used below is
    // the high bound in each dimension, which makes it the last cell.
    Variant Cube = VarArrayCreate(std::span<const Integer>(Bounds), varInteger);
    EXPECT_EQ(VarArrayDimCount(Cube), 3);
    const std::vector<Integer> At = {1, 2, 1};
    VarArrayPut(Cube, 7, std::span<const Integer>(At));
    EXPECT_EQ(VarArrayGet(Cube, std::span<const Integer>(At)).AsInteger(), 7);

    // Redim changes the rightmost dimension and keeps what remains of each row.
    Variant Grid = VarArrayCreate({0, 1, 0, 2}, varInteger);
    // The value tells its position: 12 belongs in row 1, column 2. A cell that moved during the
    // resize would show a wrong number.
    for (Integer Row = 0; Row <= 1; ++Row)
        for (Integer Column = 0; Column <= 2; ++Column)
            VarArrayPut(Grid, Row * 10 + Column, {Row, Column});
    // Taken before the resize, so the check further down can tell whether the resize reaches a
    // copy.
    const Variant Before = Grid;
    VarArrayRedim(Grid, 3);
    EXPECT_EQ(VarArrayHighBound(Grid, 2), 3);
    EXPECT_EQ(VarArrayGet(Grid, {1, 2}).AsInteger(), 12);
    // The added column starts at zero.
    EXPECT_EQ(VarArrayGet(Grid, {1, 3}).AsInteger(), 0);
    EXPECT_EQ(VarArrayHighBound(Before, 2), 2); // a copy keeps its own shape
    VarArrayRedim(Grid, 0);
    EXPECT_EQ(VarArrayGet(Grid, {1, 0}).AsInteger(), 10);
    // With low bound 0, a high bound of -1 leaves the rows without elements, so even {0, 0}
    // raises. One lower, -2, is refused.
    VarArrayRedim(Grid, -1);
    EXPECT_THROW((void)VarArrayGet(Grid, {0, 0}), EVariantBadIndexError);
    EXPECT_THROW(VarArrayRedim(Grid, -2), EVariantArrayCreateError);
    // The last dimension starts at 1, so this asks for 2 * 3 * 1073741824 elements and must fail.
    EXPECT_THROW(VarArrayRedim(Cube, 1 << 30), EVariantArrayCreateError);
    Variant Number = 1;
    EXPECT_THROW(VarArrayRedim(Number, 1), EVariantNotAnArrayError);
}

// The variant carries the pointer and does not own the object, so the test deletes it itself. V
// goes out of scope after that and must not touch the object.
TEST_F(Variants, ObjectsTravelAsReferences)
{
    TObject* Object = TObject::Create();
    const Variant V = VarFromObject(Object);
    EXPECT_EQ(VarType(V), varObject);
    EXPECT_EQ(VarToObject(V), Object);
    EXPECT_EQ(VarToObject(Variant(V)), Object);
    // A null pointer, Null and an empty variant are all accepted as "no object", while another
    // type such as Integer raises.
    EXPECT_EQ(VarToObject(VarFromObject(nullptr)), nullptr);
    EXPECT_EQ(VarToObject(Null()), nullptr);
    EXPECT_EQ(VarToObject(Unassigned()), nullptr);
    EXPECT_EQ(ErrorOf<EVariantTypeCastError>([] { (void)VarToObject(Variant(1)); }),
              u"Could not convert variant of type (Integer) into type (Object)");
    // An object reference has no number or text form, so both conversions raise.
    EXPECT_THROW((void)V.AsInteger(), EVariantTypeCastError);
    EXPECT_THROW((void)VarToStr(V), EVariantTypeCastError);
    delete Object;
}

TEST_F(Variants, TextWithGivenSettingsAndAsFormatArguments)
{
    // German settings use a decimal comma. They are made global so that a call that ignores the
    // settings passed to it gives "2,5" and is caught.
    FormatSettings() = TFormatSettings::Create("de_DE");
    const TFormatSettings Invariant = TFormatSettings::Invariant();
    EXPECT_EQ(VarToStr(Variant(2.5)), u"2,5");
    EXPECT_EQ(VarToStr(Variant(2.5), Invariant), u"2.5");
    EXPECT_EQ(VarToStr(Variant(2.5f), Invariant), u"2.5");
    EXPECT_EQ(VarToStr(Variant(Currency{12345}), Invariant), u"1.2345");
    EXPECT_EQ(VarToStr(Variant(u"text"), Invariant), u"text");

    // An array of variants serves as the argument list. The last value is above the Integer limit,
    // so %d must not narrow it to 32 bits.
    const Variant Args = VarArrayOf(
        {Variant(7), Variant(u"items"), Variant(0.5), Variant(true), Null(), Variant(4000000000u)});
    EXPECT_EQ(Format(u"%d %s %.2f %s [%s] %d", Args, Invariant), u"7 items 0.50 True [] 4000000000");
    // Without explicit settings, Format uses the global ones, hence the comma.
    EXPECT_EQ(Format(u"%.1f", VarArrayOf({Variant(0.5)})), u"0,5");
    // The arguments must be an array, even for a single value, and an array nested inside one has
    // no text form for %s.
    EXPECT_THROW((void)Format(u"%d", Variant(1)), EVariantNotAnArrayError);
    EXPECT_THROW((void)Format(u"%s", VarArrayOf({VarArrayOf({1})})), EVariantTypeCastError);
    FormatSettings() = Invariant;
}

TEST_F(Variants, CopiesShareStringsAsValues)
{
    // The text is long so that a short-string buffer inside the string class can't hide a mistake
    // in sharing or releasing it.
    Variant A = u"shared text that is longer than any small buffer";
    Variant B = A;
    // A move must leave its source empty, and the next line checks that such a variant can be
    // assigned again.
    Variant C = std::move(B);
    EXPECT_TRUE(VarIsEmpty(B));
    B = C;
    // Replacing A gives up its hold on the text, which B and C must still be able to read.
    A = 1;
    EXPECT_EQ(VarToStr(B), u"shared text that is longer than any small buffer");
    EXPECT_EQ(VarToStr(C), VarToStr(B));
    // Self-assignment fails if the old content is released before the new one is taken, since both
    // are the same text.
    C = C;
    EXPECT_EQ(VarToStr(C), VarToStr(B));
}

} // namespace
