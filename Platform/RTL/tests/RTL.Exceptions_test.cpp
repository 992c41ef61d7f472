/*
 * Checks the exception classes on three points: how a message is formatted and read back, what the
 * standard messages say and which base classes catch them, and how an operating system error code
 * becomes an EOSError.
 */
#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Exception, MessageClassNameAndFormatting)
{
    EConvertError E(u"Value %d of %s", {3, u"x"});
    EXPECT_EQ(E.Message(), u"Value 3 of x");
    EXPECT_STREQ(E.what(), "Value 3 of x");
    EXPECT_EQ(E.ClassName(), u"EConvertError");
    // Read through the base class, the name is still that of the object's real type.
    const Exception& Base = E;
    EXPECT_EQ(Base.ClassName(), u"EConvertError");
}

TEST(Exception, StandardMessagesAndHierarchy)
{
    EXPECT_EQ(EArgumentOutOfRangeException().Message(), u"Argument out of range");
    EXPECT_EQ(EReadError().Message(), u"Stream read error");
    EXPECT_EQ(EInvalidPointer().Message(), u"Invalid pointer operation");
    // EXPECT_THROW catches the named type, so these pass only if the thrown class derives from it.
    EXPECT_THROW(throw EFOpenError(u"x"), EStreamError);
    EXPECT_THROW(throw EArgumentOutOfRangeException(), EArgumentException);
    EXPECT_THROW(throw EReadError(), EFilerError);
}

TEST(Exception, OSErrorCarriesTheCodeAndSystemText)
{
    try {
        RaiseLastOSError(ENOENT);
        FAIL();
    } catch (const EOSError& E) {
        EXPECT_EQ(E.ErrorCode(), ENOENT);
        EXPECT_EQ(E.Message(), u"System Error.  Code: 2.\r\nNo such file or directory");
    }
    try {
        // Code 0 means no system error to describe, so the message has neither a code nor a system
        // text.
        RaiseLastOSError(0);
        FAIL();
    } catch (const EOSError& E) {
        EXPECT_EQ(E.Message(), u"A call to an OS function failed");
    }
}

} // namespace
