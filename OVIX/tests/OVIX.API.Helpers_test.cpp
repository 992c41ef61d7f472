#include "OVIX.API.Helpers.h"

#include "RTL.Exceptions.h"

#include <gtest/gtest.h>

TEST(OVIXAPIHelpers, ResultTestsLookOnlyAtTheSign)
{
    EXPECT_TRUE(ApiSucceeded(S_OK));
    EXPECT_TRUE(ApiSucceeded(S_FALSE));
    EXPECT_TRUE(ApiFailed(E_UNEXPECTED));
    EXPECT_FALSE(ApiFailed(0x7FFFFFFF));
}

TEST(OVIXAPIHelpers, CheckResultRaisesWithTheCodeFormatted)
{
    EXPECT_NO_THROW(CheckResult(S_FALSE, u"%d"));
    try {
        CheckResult(E_INVALIDARG, u"Failed with %d");
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), u"Failed with -2147024809");
    }
}
