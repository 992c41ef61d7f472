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

Integer MulDiv(Integer A, Integer B, Integer C)
{
    if (C == 0) return -1;
    const Int64 Product = Int64(A) * B;
    Int64 Quotient = Product / C;
    const Int64 Remainder = Product % C;
    if (2 * std::abs(Remainder) >= std::abs(Int64(C))) Quotient += ((Product < 0) != (C < 0)) ? -1 : 1;
    if (Quotient < std::numeric_limits<Integer>::min() || Quotient > std::numeric_limits<Integer>::max())
        return -1;
    return Integer(Quotient);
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
