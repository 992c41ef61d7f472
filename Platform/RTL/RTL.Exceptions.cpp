/*
 * Builds each exception's message as UTF-16 with a UTF-8 copy, and turns errno codes into EOSError
 * using the text of strerror_r.
 */
#include "RTL.Exceptions.h"

#include "RTL.Strings.h"

#include <cerrno>
#include <cstring>

// FMessage is declared before FWhat, so it is already filled when the UTF-8 copy is made from it.
Exception::Exception(UnicodeString Msg) : FMessage(std::move(Msg)), FWhat(UTF8Encode(FMessage)) {}

Exception::Exception(UnicodeStringView Fmt, TVarRecs Args) : Exception(Format(Fmt, Args)) {}

void Exception::SetMessage(UnicodeString Msg)
{
    FMessage = std::move(Msg);
    FWhat = UTF8Encode(FMessage);
}

int GetLastError()
{
    return errno;
}

void SetLastError(int Code)
{
    errno = Code;
}

UnicodeString SysErrorMessage(int Code)
{
    char Buffer[256];
    // The GNU strerror_r returns a pointer that may or may not be Buffer.
    const char* Text = strerror_r(Code, Buffer, sizeof(Buffer));
    return UTF8ToString(Text);
}

void RaiseLastOSError(int Code)
{
    if (Code == 0)
        throw EOSError(SUnkOSError, 0);
    throw EOSError(Format(SOSError, {Code, SysErrorMessage(Code)}), Code);
}

void RaiseLastOSError()
{
    RaiseLastOSError(GetLastError());
}
