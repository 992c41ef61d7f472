#include "ZOL.Utils.Math.h"

#include <cfenv>
#include <cmath>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

void zoMaskFPUExceptions()
{
    fedisableexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
    // The denormal-operand exception is not among FE_ALL_EXCEPT: mask it in SSE and in the x87 unit.
    _mm_setcsr(_mm_getcsr() | 0x0100);
    unsigned short ControlWord = 0;
    asm volatile("fnstcw %0" : "=m"(ControlWord));
    ControlWord |= 0x0002;
    asm volatile("fldcw %0" : : "m"(ControlWord));
#endif
}

Int64 MulDiv64(Int64 A, Int64 B, Int64 C)
{
    if (C == 0) return 0;
    const double Result = std::nearbyint(double(A) * (double(B) / double(C)));
    // 2^63 is the first double beyond the range.
    constexpr double Limit = 9223372036854775808.0;
    if (Result >= Limit) return std::numeric_limits<Int64>::max();
    if (Result < -Limit) return std::numeric_limits<Int64>::min();
    return Int64(Result);
}
