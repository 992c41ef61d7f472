/*
 * Checks conversion between UTF-16 strings and UTF-8 bytes, including malformed input, and the
 * string routines that change or ignore case for ASCII letters.
 */
#include "RTL.Strings.h"

#include <gtest/gtest.h>

namespace {

TEST(UTF8, RoundTripsEveryPlane)
{
    // Covers sequences of one to four bytes; U+1F600 is a surrogate pair on the UTF-16 side.
    UnicodeString Text = u"A\u00E9\u0416\u4E2D\U0001F600z";
    EXPECT_EQ(UTF8Encode(Text), "A\xC3\xA9\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80z");
    EXPECT_EQ(UTF8ToString(UTF8Encode(Text)), Text);
}

TEST(UTF8, InvalidInputBecomesReplacementCharacters)
{
    struct Case
    {
        std::string Bytes;
        UnicodeString Expected;
    };
    // A truncated sequence that was valid so far gives one U+FFFD, as E4 B8 does, while C0 AF
    // gives one for each byte.
    const Case Cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong "/" is refused
        {"\xE0\x80\xAE", u"\uFFFD\uFFFD\uFFFD"},  // overlong "."
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xE4\xB8", u"\uFFFD"},                  // truncated
        {"\xE4\xB8" "x", u"\uFFFDx"},
        {"\x80", u"\uFFFD"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(UTF8ToString(C.Bytes), C.Expected) << testing::PrintToString(C.Bytes);
    // A lone surrogate has no UTF-8 form and is encoded as U+FFFD.
    EXPECT_EQ(UTF8Encode(UnicodeString(1, Char(0xD800))), "\xEF\xBF\xBD");
}

TEST(AsciiRoutines, CaseTrimAndCompare)
{
    EXPECT_EQ(UpperCase(u"abc\u00E9"), u"ABC\u00E9");
    EXPECT_EQ(LowerCase(u"ABC"), u"abc");
    EXPECT_TRUE(SameText(u"Hello", u"hELLO"));
    EXPECT_FALSE(SameText(u"Hello", u"Hell"));
    EXPECT_LT(CompareText(u"abc", u"ABD"), 0);
    EXPECT_GT(CompareStr(u"b", u"a"), 0);
    EXPECT_EQ(Trim(u" \t x y \r\n"), u"x y");
    EXPECT_EQ(TrimLeft(u"  x "), u"x ");
    EXPECT_EQ(TrimRight(u"  x "), u"  x");
    // Each byte becomes the code unit of equal value; nothing is decoded as UTF-8.
    EXPECT_EQ(AsciiToString("\xE9"), u"\u00E9");
}

} // namespace
