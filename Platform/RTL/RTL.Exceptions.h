/*
 * Gives each kind of error its own class under Exception, which holds one message in two
 * encodings: FMessage for Message and ToString, and a UTF-8 copy for what. Two macros make most of
 * the classes; each inherits its parent's constructors, so a throw passes a finished text, or a
 * format with arguments. EOSError is written out by hand because it also carries a code;
 * RaiseLastOSError fills it from errno. A handler for a parent class catches its descendants too,
 * so handlers for the more derived class must come first.
 */
#pragma once

// The exception family of the run-time layer. Every error of the system is an Exception carrying
// an English message; exceptions are TObject classes with their class records, thrown by value.

#include "RTL.Consts.h"
#include "RTL.Format.h"
#include "RTL.Objects.h"

#include <exception>

class Exception : public TObject, public std::exception
{
    RTL_CLASS_INLINE(Exception, TObject)
public:
    explicit Exception(UnicodeString Msg);
    // The platform's CreateFmt: the message is Format(Fmt, Args).
    Exception(UnicodeStringView Fmt, TVarRecs Args);

    [[nodiscard]] const UnicodeString& Message() const noexcept { return FMessage; }
    // Replaces both copies of the message together, so Message and what stay in step. A pointer
    // taken from what before the call must not be used after it.
    void SetMessage(UnicodeString Msg);

    [[nodiscard]] UnicodeString ToString() const override { return FMessage; }
    [[nodiscard]] const char* what() const noexcept override { return FWhat.c_str(); }

private:
    UnicodeString FMessage;
    // Kept as a member because what returns a bare pointer and may not throw: the conversion has
    // to be done beforehand, and the text has to live as long as the exception.
    UTF8String FWhat;
};

// The trailing semicolon is left to the place of use. Parent must already be declared above, since
// the macro derives from it.
#define RTL_DECLARE_EXCEPTION(Name, Parent)                                                                  \
    class Name : public Parent                                                                               \
    {                                                                                                        \
        RTL_CLASS_INLINE(Name, Parent)                                                                       \
    public:                                                                                                  \
        using Parent::Parent;                                                                                \
    }

// An exception whose platform counterpart has a standard message also has a constructor taking none.
#define RTL_DECLARE_EXCEPTION_MSG(Name, Parent, DefaultMessage)                                              \
    class Name : public Parent                                                                               \
    {                                                                                                        \
        RTL_CLASS_INLINE(Name, Parent)                                                                       \
    public:                                                                                                  \
        using Parent::Parent;                                                                                \
        Name() : Parent(UnicodeString(DefaultMessage)) {}                                                    \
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
// EInvalidOp is a math error. EInvalidOpException and EInvalidOperation, further down, derive
// straight from Exception, so a handler for one of the three does not catch the others.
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
// Read and write errors and EClassNotFound sit below this class, so a handler for EStreamError
// catches them as well.
RTL_DECLARE_EXCEPTION(EFilerError, EStreamError);
RTL_DECLARE_EXCEPTION_MSG(EReadError, EFilerError, SReadError);
RTL_DECLARE_EXCEPTION_MSG(EWriteError, EFilerError, SWriteError);
RTL_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
RTL_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
RTL_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
RTL_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
RTL_DECLARE_EXCEPTION(EComponentError, Exception);
RTL_DECLARE_EXCEPTION(EPropertyError, Exception);
RTL_DECLARE_EXCEPTION(EPropertyConvertError, EPropertyError);
RTL_DECLARE_EXCEPTION(EPropReadOnly, EPropertyError);

// An operating-system failure: the error code (errno on this system) and its system message.
class EOSError : public Exception
{
    RTL_CLASS_INLINE(EOSError, Exception)
public:
    // The parent's constructors are not inherited here, so an EOSError cannot be made without a
    // code.
    EOSError(UnicodeString Msg, int Code) : Exception(std::move(Msg)), FErrorCode(Code) {}
    [[nodiscard]] int ErrorCode() const { return FErrorCode; }

private:
    // Zero when the error was raised with no system error set; the message is then SUnkOSError.
    int FErrorCode;
};

// The calling thread's last operating-system error (errno).
[[nodiscard]] int GetLastError();
void SetLastError(int Code);
[[nodiscard]] UnicodeString SysErrorMessage(int Code);

// Raises EOSError for Code with the platform's message: "System Error.  Code: %d." and the system text.
[[noreturn]] void RaiseLastOSError(int Code);
// Reads errno at the moment of the call, so call it straight after the failure, before another
// library call can change errno.
[[noreturn]] void RaiseLastOSError();
