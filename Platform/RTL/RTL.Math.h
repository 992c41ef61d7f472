#pragma once

// Rounding of the platform: Round rounds halves to the even neighbour (the processor's default mode),
// Trunc cuts towards zero. Both raise EInvalidOp for NaN, infinity and values outside 64 bits.

#include "RTL.Types.h"

[[nodiscard]] Int64 Round(double Value);
[[nodiscard]] Int64 Trunc(double Value);
// The fractional part, with the sign of Value.
[[nodiscard]] double Frac(double Value);
