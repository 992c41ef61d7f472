#pragma once

// The few pieces of the component object model that the shell stand-ins hand out: the task allocator
// (blocks that cross an interface and are freed by the receiver), result codes of system errors and
// the OLE error exception.

#include "RTL.Exceptions.h"
#include "RTL.Interfaces.h"

#include <cstddef>

// Blocks of the task allocator; CoTaskMemFree accepts nullptr.
[[nodiscard]] void* CoTaskMemAlloc(size_t ASize);
void CoTaskMemFree(void* ABlock);

// The result code of a system error (errno): 0x80070000 with the code in the low 16 bits; S_OK for 0.
[[nodiscard]] constexpr HRESULT HResultFromError(int AError)
{
    return AError == 0 ? S_OK : HRESULT(0x80070000u | (Cardinal(AError) & 0xFFFF));
}

// The platform's OLE error: the message of a failed result code and the code itself.
RTL_DECLARE_EXCEPTION(EOleError, Exception);

class EOleSysError : public EOleError
{
    RTL_CLASS_INLINE(EOleSysError, EOleError)
public:
    EOleSysError(UnicodeString AMessage, HRESULT AErrorCode)
        : EOleError(std::move(AMessage)), FErrorCode(AErrorCode)
    {}
    [[nodiscard]] HRESULT ErrorCode() const { return FErrorCode; }

private:
    HRESULT FErrorCode;
};

// The message of a result code: the system's text for a system error, else "OLE error %.8X".
[[nodiscard]] UnicodeString OleErrorMessage(HRESULT AResult);
// Raises EOleSysError when the result is a failure.
void OleCheck(HRESULT AResult);
