#pragma once

// The exception family of the run-time layer. Every error of the system is an Exception carrying
// an English message; the class name is available for log texts.

#include "RTL.Consts.h"
#include "RTL.Format.h"

#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(UnicodeString Msg);
    // The platform's CreateFmt: the message is Format(Fmt, Args).
    Exception(UnicodeStringView Fmt, TVarRecs Args);

    [[nodiscard]] const UnicodeString& Message() const noexcept { return FMessage; }
    void SetMessage(UnicodeString Msg);

    [[nodiscard]] virtual UnicodeString ClassName() const { return u"Exception"; }
    [[nodiscard]] const char* what() const noexcept override { return FWhat.c_str(); }

private:
    UnicodeString FMessage;
    UTF8String FWhat;
};

#define RTL_DECLARE_EXCEPTION(Name, Parent)                                                             \
    class Name : public Parent                                                                          \
    {                                                                                                   \
    public:                                                                                             \
        using Parent::Parent;                                                                           \
        [[nodiscard]] UnicodeString ClassName() const override { return u"" #Name; }                    \
    }

// An exception whose platform counterpart has a standard message also has a constructor taking none.
#define RTL_DECLARE_EXCEPTION_MSG(Name, Parent, DefaultMessage)                                         \
    class Name : public Parent                                                                          \
    {                                                                                                   \
    public:                                                                                             \
        using Parent::Parent;                                                                           \
        Name() : Parent(UnicodeString(DefaultMessage)) {}                                               \
        [[nodiscard]] UnicodeString ClassName() const override { return u"" #Name; }                    \
    }

RTL_DECLARE_EXCEPTION_MSG(EAbort, Exception, SOperationAborted);
RTL_DECLARE_EXCEPTION(EHeapException, Exception);
RTL_DECLARE_EXCEPTION_MSG(EOutOfMemory, EHeapException, SOutOfMemory);
RTL_DECLARE_EXCEPTION_MSG(EInvalidPointer, EHeapException, SInvalidPointer);
RTL_DECLARE_EXCEPTION(EIntError, Exception);
RTL_DECLARE_EXCEPTION_MSG(ERangeError, EIntError, SRangeError);
RTL_DECLARE_EXCEPTION_MSG(EIntOverflow, EIntError, SIntOverflow);
RTL_DECLARE_EXCEPTION_MSG(EDivByZero, EIntError, SDivByZero);
RTL_DECLARE_EXCEPTION(EMathError, Exception);
RTL_DECLARE_EXCEPTION(EInvalidArgument, EMathError);
RTL_DECLARE_EXCEPTION(EInvalidOp, EMathError);
RTL_DECLARE_EXCEPTION(EZeroDivide, EMathError);
RTL_DECLARE_EXCEPTION(EOverflow, EMathError);
RTL_DECLARE_EXCEPTION_MSG(EInvalidCast, Exception, SInvalidCast);
RTL_DECLARE_EXCEPTION(EConvertError, Exception);
RTL_DECLARE_EXCEPTION(EVariantError, Exception);
RTL_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
RTL_DECLARE_EXCEPTION_MSG(EAssertionFailed, Exception, SAssertionFailed);
RTL_DECLARE_EXCEPTION(EArgumentException, Exception);
RTL_DECLARE_EXCEPTION_MSG(EArgumentOutOfRangeException, EArgumentException, SArgumentOutOfRange);
RTL_DECLARE_EXCEPTION(EArgumentNilException, EArgumentException);
RTL_DECLARE_EXCEPTION_MSG(ENotImplemented, Exception, SNotImplemented);
RTL_DECLARE_EXCEPTION(ENotSupportedException, Exception);
RTL_DECLARE_EXCEPTION(EInvalidOpException, Exception);
RTL_DECLARE_EXCEPTION(EEncodingError, Exception);
RTL_DECLARE_EXCEPTION(EListError, Exception);
RTL_DECLARE_EXCEPTION(EInvalidOperation, Exception);
RTL_DECLARE_EXCEPTION(EStreamError, Exception);
RTL_DECLARE_EXCEPTION(EFilerError, EStreamError);
RTL_DECLARE_EXCEPTION_MSG(EReadError, EFilerError, SReadError);
RTL_DECLARE_EXCEPTION_MSG(EWriteError, EFilerError, SWriteError);
RTL_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
RTL_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
RTL_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);

// An operating-system failure: the error code (errno on this system) and its system message.
class EOSError : public Exception
{
public:
    EOSError(UnicodeString Msg, int Code) : Exception(std::move(Msg)), FErrorCode(Code) {}
    [[nodiscard]] UnicodeString ClassName() const override { return u"EOSError"; }
    [[nodiscard]] int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// The calling thread's last operating-system error (errno).
[[nodiscard]] int GetLastError();
void SetLastError(int Code);
[[nodiscard]] UnicodeString SysErrorMessage(int Code);

// Raises EOSError for Code with the platform's message: "System Error.  Code: %d." and the system text.
[[noreturn]] void RaiseLastOSError(int Code);
[[noreturn]] void RaiseLastOSError();
