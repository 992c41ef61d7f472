#include "RTL.Math.h"

#include "RTL.Exceptions.h"

#include <cmath>

namespace {

// Doubles in [-2^63, 2^63) convert to Int64 exactly.
Int64 CheckedInt64(double Whole)
{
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
