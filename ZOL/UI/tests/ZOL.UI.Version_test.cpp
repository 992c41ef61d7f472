#include "ZOL.UI.Version.h"

#include <gtest/gtest.h>

TEST(Version, TheTextsOfTheProgramsVersion)
{
    EXPECT_EQ(GetAppVersionNumber(), 6000);
    EXPECT_EQ(GetAppBuildNumber(), 1505);
    EXPECT_EQ(GetAppBuildState(), u"Beta");
    EXPECT_EQ(GetAppVersionString(), u"v6.00.1505 Beta");
    EXPECT_EQ(GetAppProductToken(), u"OVIX/6.00");
    EXPECT_EQ(GetAppBuildDateText(), u"(03.05.2026)");
}

TEST(Version, TheBuildDateIsDecodedFromThePackedFileDate)
{
    Word Year, Month, Day, Hour, Minute, Second, MSec;
    DecodeDate(GetAppBuildDate(), Year, Month, Day);
    DecodeTime(GetAppBuildDate(), Hour, Minute, Second, MSec);
    EXPECT_EQ((std::vector<Word>{Year, Month, Day, Hour, Minute, Second, MSec}),
              (std::vector<Word>{2026, 5, 3, 16, 7, 36, 0}));
}
