/*
 * Checks the small building blocks that XML reading and writing rest on: exception messages with
 * an optional line suffix, a table of character classes indexed by UTF-16 unit, the joining of
 * surrogate pairs, the arguments that describe a bad character, and text turned into a boolean.
 * The tests share no state.
 */
#include "ZOL.FileFormats.XML.Types.h"

#include <gtest/gtest.h>

namespace {

using C = TZOLXMLCharClass;

TEST(XMLException, AddsTheLineSuffixOnlyWithALine)
{
    EXPECT_EQ(EZOLXMLException(u"", 0, 0).Message(), u"An XML error has occurred.");

    EZOLXMLException NoLine(u"Bad.", 0, 0);
    EXPECT_EQ(NoLine.Message(), u"Bad.");
    EXPECT_EQ(NoLine.LineNumber(), 0);
    EXPECT_EQ(NoLine.LinePosition(), 0);

    EZOLXMLException Line5(u"Bad.", 5, 0);
    EXPECT_EQ(Line5.Message(), u"Bad. Line 5, position 0");
    EXPECT_EQ(Line5.LineNumber(), 5);

    EZOLXMLException Formatted(u"'%s' is wrong.", {u"x"}, 3, 7);
    EXPECT_EQ(Formatted.Message(), u"'x' is wrong. Line 3, position 7");
    EXPECT_EQ(Formatted.LinePosition(), 7);

    EXPECT_EQ(EZOLXMLException(UnicodeString(u"Plain")).LineNumber(), 0);
    EXPECT_EQ(EZOLXMLArgumentNullException(UnicodeString(u"input")).Message(), u"input");
}

TEST(XMLCharClasses, FollowTheFourthEditionTables)
{
    struct TCase
    {
        Char Code;
        Byte Bits;
    };
    // The bits are compared as a whole, so a class too many fails just like a missing one. The
    // colon is no name character here, so a prefixed name does not pass as one name, and a lone
    // surrogate unit has no class at all.
    const TCase Cases[] = {
        {u':', C::CharData | C::Text | C::AttrValue},
        {u'A', C::Letter | C::NameStart | C::NameChar | C::NameChar2 | C::CharData | C::Text | C::AttrValue},
        {u'_', C::NameStart | C::NameChar | C::NameChar2 | C::CharData | C::Text | C::AttrValue},
        {u'0', C::NameChar | C::NameChar2 | C::CharData | C::Text | C::AttrValue},
        {0x00B7, C::NameChar | C::NameChar2 | C::CharData | C::Text | C::AttrValue},
        {0x0132, C::CharData | C::Text | C::AttrValue}, // a ligature the fourth edition leaves out
        {0x0300, C::NameChar | C::NameChar2 | C::CharData | C::Text | C::AttrValue},
        {0x3007,
         C::Letter | C::NameStart | C::NameChar | C::NameChar2 | C::CharData | C::Text | C::AttrValue},
        {u'\t', C::Whitespace | C::CharData},
        {u' ', C::Whitespace | C::CharData | C::Text | C::AttrValue},
        {u'&', C::CharData},
        {u'<', C::CharData},
        {u']', C::CharData | C::AttrValue},
        {u'"', C::CharData | C::Text},
        {u'>', C::CharData | C::Text},
        {0x0001, 0},
        {0xD800, 0},
        {0xDFFF, 0},
        {0xFFFE, 0},
        {0xFFFF, 0},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(ZOLXMLCharClasses[Case.Code], Case.Bits) << std::hex << unsigned(Case.Code);
    EXPECT_TRUE(zoXMLCharIs(0xD7A3, C::NameStart));
    EXPECT_FALSE(zoXMLCharIs(0xD7A4, C::NameChar));
}

TEST(XMLCharClasses, CombineSurrogates)
{
    EXPECT_TRUE(IsHighSurrogate(0xD800));
    EXPECT_TRUE(IsHighSurrogate(0xDBFF));
    EXPECT_FALSE(IsHighSurrogate(0xDC00));
    // The low surrogate comes first: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    EXPECT_EQ(CombineSurrogateChar(0xDE00, 0xD83D), char32_t(0x1F600));
}

TEST(XMLCharExceptionArgs, NameTheCharacterAndItsCode)
{
    using TArgs = std::array<UnicodeString, 2>;
    // A null cannot be shown and becomes a dot; codes of one digit are padded to two places with a
    // blank.
    EXPECT_EQ(BuildCharExceptionArgs(0, 0), (TArgs{u".", u"0x 0"}));
    EXPECT_EQ(BuildCharExceptionArgs(u'\t', u'x'), (TArgs{u"\t", u"0x 9"}));
    EXPECT_EQ(BuildCharExceptionArgs(0xFF, 0), (TArgs{u"\u00FF", u"0xFF"}));
    EXPECT_EQ(BuildCharExceptionArgs(0xD83D, 0xDE00), (TArgs{u"\U0001F600", u"0x1F600"}));
    // A high surrogate at the end of the text names itself.
    EXPECT_EQ(BuildCharExceptionArgs(0xD83D, 0), (TArgs{u"\xD83D", u"0xD83D"}));

    const Char Buffer[] = {u'a', 0xD83D, 0xDE00, u'b'};
    EXPECT_EQ(BuildCharExceptionArgs(Buffer, 4, 4, 1)[1], u"0x1F600");
    // The third argument ends the readable text: with 2, the unit at index 2 is out of reach, so
    // the high surrogate at index 1 stands alone.
    EXPECT_EQ(BuildCharExceptionArgs(Buffer, 4, 2, 1)[1], u"0xD83D");
}

TEST(XMLStrToBool, TakesNumbersAndTrue)
{
    for (UnicodeStringView S : {u"1", u"-3", u"TRUE", u"True", u"true"})
        EXPECT_TRUE(zoXMLStrToBool(S));
    // No trimming takes place, so a trailing blank turns a true value into a false one.
    for (UnicodeStringView S : {u"0", u"yes", u"", u"true ", u"false"})
        EXPECT_FALSE(zoXMLStrToBool(S));
}

} // namespace
