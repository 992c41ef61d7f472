/*
 * Turns doubles into 64-bit integers under a range check and provides scaled integer division,
 * tolerant comparison and pseudo-random numbers. Rounding happens first and the check sees its
 * result; drawing and reseeding share one generator, built on first use.
 */
#include "RTL.Math.h"

#include "RTL.Exceptions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace {

// Doubles in [-2^63, 2^63) convert to Int64 exactly.
Int64 CheckedInt64(double Whole)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, raises
    // too. The upper bound is exclusive because 2^63 is one past the largest Int64.
    if (!(Whole >= -9223372036854775808.0 && Whole < 9223372036854775808.0)) throw EInvalidOp(SInvalidOp);
    return Int64(Whole);
}

} // namespace

Int64 Round(double Value)
{
    return CheckedInt64(std::nearbyint(Value));
}

Int64 Trunc(double Value)
{
    return CheckedInt64(std::trunc(Value));
}

double Frac(double Value)
{
    return Value - std::trunc(Value);
}

Integer MulDiv(Integer A, Integer B, Integer C)
{
    if (C == 0) return -1;
    const Int64 Product = Int64(A) * B;
    Int64 Quotient = Product / C;
    const Int64 Remainder = Product % C;
    // The step's sign comes from the operands because the quotient may be 0: -1 * 1 / 2 leaves
    // remainder -1 and gives -1.
    if (2 * std::llabs(Remainder) >= std::llabs(Int64(C))) Quotient += (Product < 0) != (C < 0) ? -1 : 1;
    if (Quotient < std::numeric_limits<Integer>::min() || Quotient > std::numeric_limits<Integer>::max())
        return -1;
    return Integer(Quotient);
}

namespace {

std::mt19937_64& RandomGenerator()
{
    static std::mt19937_64 Generator;
    return Generator;
}

} // namespace

double Random()
{
    // The top 53 bits: every double of the form k / 2^53.
    return double(RandomGenerator()() >> 11) * 0x1.0p-53;
}

void Randomize()
{
    RandomGenerator().seed(UInt64(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

bool SameValue(double A, double B, double AEpsilon)
{
    constexpr double Resolution = 1e-12;
    if (AEpsilon == 0) AEpsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * Resolution, Resolution);
    return A > B ? A - B <= AEpsilon : B - A <= AEpsilon;
}
