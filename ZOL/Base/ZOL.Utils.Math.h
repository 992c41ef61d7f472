#pragma once

// Small numeric helpers: byte order, 64-bit halves, scaled multiplication and the FPU exception mask.

#include "RTL.Math.h"
#include "RTL.Types.h"

// Masks the six floating-point exceptions (invalid operation, denormal, divide by zero, overflow,
// underflow, precision) of the calling thread.
void zoMaskFPUExceptions();

[[nodiscard]] constexpr Word Swap16(Word AValue)
{
    return __builtin_bswap16(AValue);
}

[[nodiscard]] constexpr Cardinal Swap32(Cardinal AValue)
{
    return __builtin_bswap32(AValue);
}

[[nodiscard]] constexpr UInt64 Swap64(UInt64 AValue)
{
    return __builtin_bswap64(AValue);
}

[[nodiscard]] constexpr Cardinal High32(Int64 AValue)
{
    return Cardinal(UInt64(AValue) >> 32);
}

[[nodiscard]] constexpr Cardinal Low32(Int64 AValue)
{
    return Cardinal(UInt64(AValue));
}

// The low half is taken as unsigned, so MakeInt64(Low32(x), High32(x)) is x.
[[nodiscard]] constexpr Int64 MakeInt64(Cardinal ALow, Cardinal AHigh)
{
    return Int64((UInt64(AHigh) << 32) | ALow);
}

// MulDiv (RTL.Math.h): all DPI scaling goes through it.
// A * (B / C) in double precision, rounded half to even; 0 when C is 0. Results beyond the 64-bit range
// saturate.
[[nodiscard]] Int64 MulDiv64(Int64 A, Int64 B, Int64 C);
