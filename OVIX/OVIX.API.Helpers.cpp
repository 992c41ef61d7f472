#include "OVIX.API.Helpers.h"

#include "RTL.Exceptions.h"

void CheckResult(HRESULT AResult, UnicodeStringView AFormatText)
{
    if (ApiFailed(AResult)) throw Exception(AFormatText, {AResult});
}
