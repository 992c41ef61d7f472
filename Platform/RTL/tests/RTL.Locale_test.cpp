/*
 * Checks what is derived from a locale name: the ANSI code page, the numeric language id, and the
 * separators, patterns and names used for formatting. The code page and language id tests are
 * plain tables, while the format settings are compared field by field for a few locales.
 */
#include "RTL.FormatSettings.h"
#include "RTL.Locale.h"

#include <gtest/gtest.h>

namespace {

TEST(AnsiCodePage, DerivedFromTheLocaleLanguage)
{
    struct Case
    {
        const char* Locale;
        Cardinal CodePage;
    };
    // Language alone decides most rows, but Chinese also needs the region: CN and SG give 936, TW
    // and HK give 950. A name without a region, such as fr, works too.
    const Case Cases[] = {
        {"ru_RU", 1251}, {"uk_UA", 1251}, {"pl_PL", 1250}, {"cs_CZ", 1250}, {"el_GR", 1253},
        {"tr_TR", 1254}, {"he_IL", 1255}, {"ar_EG", 1256}, {"lt_LT", 1257}, {"vi_VN", 1258},
        {"th_TH", 874},  {"ja_JP", 932},  {"zh_CN", 936},  {"zh_SG", 936},  {"zh_TW", 950},
        {"zh_HK", 950},  {"ko_KR", 949},  {"de_DE", 1252}, {"en_US", 1252}, {"fr", 1252},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(AnsiCodePageForLocale(C.Locale), C.CodePage) << C.Locale;
}

TEST(LanguageIds, FromLocaleNames)
{
    // An encoding suffix is ignored, a bare language gets the id of a default region (de equals
    // de_DE), C counts as US English, and an unknown name gives 0.
    const std::pair<const char*, Word> Cases[] = {{"en_US", 1033}, {"en_GB", 2057}, {"de_DE.UTF-8", 1031},
                                                  {"de", 1031},    {"ru", 1049},    {"pt_BR", 1046},
                                                  {"zh_TW", 1028}, {"C", 1033},     {"xx_YY", 0}};
    for (const auto& [Locale, Id] : Cases)
        EXPECT_EQ(LanguageIdForLocale(Locale), Id) << Locale;
}

TEST(FormatSettings, InvariantCulture)
{
    TFormatSettings S = TFormatSettings::Invariant();
    EXPECT_EQ(S.DecimalSeparator, u'.');
    EXPECT_EQ(S.ThousandSeparator, u',');
    EXPECT_EQ(S.ShortDateFormat, u"MM/dd/yyyy");
    EXPECT_EQ(S.LongMonthNames[0], u"January");
    EXPECT_EQ(S.ShortDayNames[0], u"Sun");
}

TEST(FormatSettings, ReadFromIcuLocales)
{
    TFormatSettings De = TFormatSettings::Create("de_DE");
    EXPECT_EQ(De.DecimalSeparator, u',');
    EXPECT_EQ(De.ThousandSeparator, u'.');
    EXPECT_EQ(De.DateSeparator, u'.');
    // The pattern keeps a slash although DateSeparator is a dot, so the two must be read together.
    EXPECT_EQ(De.ShortDateFormat, u"dd/mm/yyyy");
    EXPECT_EQ(De.TimeSeparator, u':');
    EXPECT_EQ(De.ShortTimeFormat, u"hh:nn");
    // Month names start at January and day names at Sunday, so index 2 is March and index 1 below
    // is Monday.
    EXPECT_EQ(De.LongMonthNames[2], u"M\u00E4rz");
    EXPECT_EQ(De.LongDayNames[1], u"Montag");
    EXPECT_EQ(De.ListSeparator, u';');

    TFormatSettings Us = TFormatSettings::Create("en_US");
    EXPECT_EQ(Us.DecimalSeparator, u'.');
    EXPECT_EQ(Us.ShortDateFormat, u"m/d/yyyy");
    EXPECT_EQ(Us.TimeAMString, u"AM");
    EXPECT_EQ(Us.CurrencyFormat, 0);

    TFormatSettings Ru = TFormatSettings::Create("ru_RU");
    EXPECT_EQ(Ru.LongMonthNames[0], u"\u044F\u043D\u0432\u0430\u0440\u044C");  // nominative
}

} // namespace
