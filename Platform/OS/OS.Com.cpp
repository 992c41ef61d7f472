#include "OS.Com.h"

#include <cstdlib>

void* CoTaskMemAlloc(size_t ASize)
{
    return std::malloc(ASize == 0 ? 1 : ASize);
}

void CoTaskMemFree(void* ABlock)
{
    std::free(ABlock);
}

UnicodeString OleErrorMessage(HRESULT AResult)
{
    if ((Cardinal(AResult) & 0xFFFF0000u) == 0x80070000u) return SysErrorMessage(Integer(AResult & 0xFFFF));
    return Format(u"OLE error %.8X", {Cardinal(AResult)});
}

void OleCheck(HRESULT AResult)
{
    if (Failed(AResult)) throw EOleSysError(OleErrorMessage(AResult), AResult);
}
