/*
 * Checks how the system's name and version numbers are read, first from sample texts and then from
 * the running machine.
 */
#include "OS.Version.h"

#include <gtest/gtest.h>

namespace {

TEST(OSVersion, ProductNameFromOSRelease)
{
    struct Case
    {
        std::string_view Text;
        UnicodeStringView Expected;
    };
    // PRETTY_NAME wins over NAME, either kind of quotes is removed, escaped quotes and UTF-8 are
    // decoded, and a text with neither name gives "Linux".
    const Case Cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         u"Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\nVERSION_ID=40", u"Fedora"},
        {"PRETTY_NAME='Single quoted'", u"Single quoted"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"", u"Say \"hi\""},
        {"PRETTY_NAME=\"Caf\xC3\xA9 OS\"", u"Caf\u00E9 OS"},
        {"ID=nothing\n", u"Linux"},
        {"", u"Linux"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ParseOSReleaseName(C.Text), C.Expected) << C.Text;
}

TEST(OSVersion, NumbersFromTheKernelRelease)
{
    struct Case
    {
        std::string_view Release;
        Integer Major, Minor, Build;
    };
    // Reading stops at the first part that is no number: "6.1.0-18-amd64" gives 6, 1, 0, and parts
    // not found count as 0.
    const Case Cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"6.18.44-fc-v3296", 6, 18, 44},
        {"5.15", 5, 15, 0},
        {"4", 4, 0, 0},
        {"", 0, 0, 0},
        {"x.y", 0, 0, 0},
    };
    for (const auto& C : Cases) {
        TOSVersion V;
        // A leftover value, to show that a release without a third number sets Build to 0 instead
        // of leaving it alone.
        V.Build = 99;
        ParseKernelRelease(C.Release, V);
        EXPECT_EQ(V.Major, C.Major) << C.Release;
        EXPECT_EQ(V.Minor, C.Minor) << C.Release;
        EXPECT_EQ(V.Build, C.Build) << C.Release;
    }
}

TEST(OSVersion, TheRunningSystemIsReadOnce)
{
    const TOSVersion& V = OSVersion();
    EXPECT_FALSE(V.Name.empty());
    EXPECT_FALSE(V.Machine.empty());
    EXPECT_GT(V.Major, 0);
    // The same address twice means both calls share one object.
    EXPECT_EQ(&V, &OSVersion());
}

} // namespace
