#pragma once

// Rounding of the platform: Round rounds halves to the even neighbour (the processor's default mode),
// Trunc cuts towards zero. Both raise EInvalidOp for NaN, infinity and values outside 64 bits.
//
// The process-wide pseudo-random generator (a 64-bit Mersenne twister) starts from a fixed seed;
// Randomize reseeds it from the clock. Threads: the GUI thread only.

#include "RTL.Types.h"

[[nodiscard]] Int64 Round(double Value);
[[nodiscard]] Int64 Trunc(double Value);
// The fractional part, with the sign of Value.
[[nodiscard]] double Frac(double Value);
// A * B / C with a 64-bit intermediate, rounded to the nearest, halves away from zero; -1 when C is 0
// or the result does not fit 32 bits (the platform's MulDiv).
[[nodiscard]] Integer MulDiv(Integer A, Integer B, Integer C);
// Whether A and B differ by at most AEpsilon; 0 takes the smaller magnitude times 1e-12 (at least
// 1e-12).
[[nodiscard]] bool SameValue(double A, double B, double AEpsilon = 0);

// A double in [0, 1).
[[nodiscard]] double Random();
void Randomize();
