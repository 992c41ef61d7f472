#pragma once

// The helper layer through which the program's own code uses the plug-in API as a plug-in would: result
// tests and the exceptions they raise.

#include "OVIX.API.h"

#include "RTL.Strings.h"

[[nodiscard]] constexpr bool ApiFailed(HRESULT AResult)
{
    return AResult < 0;
}
[[nodiscard]] constexpr bool ApiSucceeded(HRESULT AResult)
{
    return AResult >= 0;
}

// Raises Exception with AFormatText formatted with the code as its one argument when AResult is negative.
void CheckResult(HRESULT AResult, UnicodeStringView AFormatText);
