/*
 * Checks URL parsing, the web error record and its exception, the shared web settings and the
 * e-mail test. The parser and the e-mail test run over tables of cases, one row per rule. The
 * settings are static and outlive a test, so each settings test ends by putting known values back
 * for whatever runs next in the same process.
 */
#include "ZOL.Web.h"

#include "RTL.Strings.h"

#include <gtest/gtest.h>

namespace {

TEST(WebURL, ParsesTheDefaultForm)
{
    struct TCase
    {
        const char16_t* Text;
        const char16_t* Protocol;
        bool Secured;
        const char16_t* Host;
        Integer Port;
        const char16_t* Path;
        const char16_t* Headers;
    };
    // A missing or unreadable port falls back to 443 for https and to 80 otherwise, even for ftp.
    // A colon after the first slash belongs to the path, as in /a:b. Text after the first line
    // break becomes the headers. A leading slash makes the whole text a path, while a leading
    // double backslash leaves it in Host; both get port 0.
    const TCase Cases[] = {
        {u"HTTPS://h1:8443/x?y=1", u"HTTPS", true, u"h1", 8443, u"/x?y=1", u""},
        {u"h1", u"http", false, u"h1", 80, u"", u""},
        {u"h1:81", u"http", false, u"h1", 81, u"", u""},
        {u"https://h2", u"https", true, u"h2", 443, u"", u""},
        {u"http://h3:x/p", u"http", false, u"h3", 80, u"/p", u""},
        {u"ftp://h4/a:b", u"ftp", false, u"h4", 80, u"/a:b", u""},
        {u"http://h5/a\r\nX-A: 1\r\nX-B: 2", u"http", false, u"h5", 80, u"/a", u"X-A: 1\r\nX-B: 2"},
        {u"/home/u/list.m3u", u"", false, u"", 0, u"/home/u/list.m3u", u""},
        {u"\\\\server\\share\\a", u"", false, u"\\\\server\\share\\a", 0, u"", u""},
    };
    for (const TCase& Case : Cases) {
        const TZOLWebURL URL = TZOLWebURL::Parse(Case.Text);
        // EXPECT_EQ doesn't stop the loop, so the trace tells which row failed.
        SCOPED_TRACE(UTF8Encode(Case.Text));
        EXPECT_EQ(URL.Protocol, Case.Protocol);
        EXPECT_EQ(URL.Secured, Case.Secured);
        EXPECT_EQ(URL.Host, Case.Host);
        EXPECT_EQ(URL.Port, Case.Port);
        EXPECT_EQ(URL.Path, Case.Path);
        EXPECT_EQ(URL.CustomHeaders, Case.Headers);
    }
}

TEST(WebURL, TheGeneralFormKeepsAMissingPort)
{
    // With a default protocol given, wss still sets Secured, but the port stays 0 instead of
    // becoming 443.
    const TZOLWebURL URL = TZOLWebURL::Parse(u"wss://h/x", u"ws");
    EXPECT_TRUE(URL.Secured);
    EXPECT_EQ(URL.Port, 0);
    EXPECT_FALSE(TZOLWebURL::Parse(u"h", u"ws").Secured);
    EXPECT_EQ(TZOLWebURL::Parse(u"h", u"ws").Protocol, u"ws");
}

TEST(WebErrors, TheRecordAndTheExceptionShareTheirText)
{
    const TZOLWebErrorInfo Info = TZOLWebErrorInfo::Create(404, u"Not Found");
    EXPECT_FALSE(Info.Succeeded());
    EXPECT_TRUE(TZOLWebErrorInfo().Succeeded());
    EXPECT_EQ(Info.ToString(), u"Error: 404. Not Found");
    const EZOLWebError Error(u"Range is not supported by Server", -3);
    EXPECT_EQ(Error.Message(), u"Error: -3. Range is not supported by Server");
    EXPECT_EQ(Error.ErrorInfo().ErrorCode, -3);
    EXPECT_EQ(EZOLWebError(Info).Message(), u"Error: 404. Not Found");
}

TEST(WebSettings, ClampsTheTimeOutAndCountsAnEmptyProxyAsNone)
{
    // 100 is raised to 1000 and 60000 lowered to 30000.
    TZOLWebSettings::SetConnectionTimeout(100);
    EXPECT_EQ(TZOLWebSettings::GetConnectionTimeout(), 1000);
    TZOLWebSettings::SetConnectionTimeout(60000);
    EXPECT_EQ(TZOLWebSettings::GetConnectionTimeout(), 30000);
    TZOLWebSettings::SetConnectionTimeout(5000);

    TZOLWebSettings::SetProxyMode(2);
    // A host of blanks hides the mode: 2 was set, yet 0 is read. The mode itself is kept, since a
    // real host below brings 2 back without another SetProxyMode.
    TZOLWebSettings::SetProxy({u"  ", u"8080", u"", u""});
    EXPECT_EQ(TZOLWebSettings::GetProxyMode(), 0);
    TZOLWebSettings::SetProxy({u"proxy", u"8080", u"", u""});
    EXPECT_EQ(TZOLWebSettings::GetProxyMode(), 2);
    TZOLWebSettings::SetProxyMode(1);
    TZOLWebSettings::SetProxy({});
}

TEST(WebSettings, TheUserAgentNamesLinuxAndACustomOneReplacesIt)
{
    const UnicodeString Default = TZOLWebSettings::GetDefaultUserAgent();
    EXPECT_TRUE(Default.starts_with(u"Mozilla/5.0 (")) << UTF8Encode(Default);
    EXPECT_NE(Default.find(u"X11; Linux "), UnicodeString::npos) << UTF8Encode(Default);
    EXPECT_TRUE(Default.ends_with(u") AppleWebKit/537.36 (KHTML, like Gecko)"));

    TZOLWebSettings::SetUserAgent(u"Agent/1");
    EXPECT_EQ(TZOLWebSettings::GetUserAgent(), u"Agent/1");
    TZOLWebSettings::SetUserAgent(Default);
    EXPECT_EQ(TZOLWebSettings::GetUserAgent(), Default);
    // A custom agent has to be in place first, or the empty text would have nothing to clear and
    // the last check would prove little.
    TZOLWebSettings::SetUserAgent(u"Agent/2");
    TZOLWebSettings::SetUserAgent(u"");
    EXPECT_EQ(TZOLWebSettings::GetUserAgent(), Default);
}

TEST(Email, ChecksTheLocalPartAndTheDomain)
{
    struct TCase
    {
        UnicodeString Text;
        bool Valid;
    };
    // The length limits are tested on both sides: 63 characters pass before the @ and 64 fail, 62
    // pass after it and 63 fail.
    const TCase Cases[] = {
        {u"a.b@c-d.e", true},
        {u"x!#$%&*+-/=?^_`{|}~@h", true},
        {u".a@b", false},
        {u"a..b@c", false},
        {u"a@.b", false},
        {u"a.@b", false},
        {u"a@b@c", false},
        {u"a@b-", false},
        {u"a@", false},
        {u"@b", false},
        {u"a b@c", false},
        {u"a@b_c", false},
        {u"\u00E4@b", false},
        {UnicodeString(63, u'a') + u"@b", true},
        {UnicodeString(64, u'a') + u"@b", false},
        {u"a@" + UnicodeString(62, u'b'), true},
        {u"a@" + UnicodeString(63, u'b'), false},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(zoIsEmail(Case.Text.data(), Integer(Case.Text.size())), Case.Valid)
            << UTF8Encode(Case.Text);
}

} // namespace
