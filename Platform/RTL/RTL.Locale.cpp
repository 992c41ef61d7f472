/*
 * Finds the user's locale in the environment and maps locale names to Windows code pages and
 * language identifiers. UserLocaleName and GetACP compute their answer once and keep it, so later
 * changes to the environment don't reach them; GetUserDefaultUILanguage reads LANGUAGE anew on
 * each call and falls back to UserLocaleName.
 */
#include "RTL.Locale.h"

#include <unicode/uloc.h>

#include <array>
#include <cstdlib>
#include <string>

namespace {

struct TCodePageOfLanguage
{
    std::string_view Language;
    Cardinal CodePage;
};

// Searched linearly by bare language code; a language not listed gets 1252.
constexpr std::array<TCodePageOfLanguage, 29> CodePagesOfLanguages{{
    {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251},
    {"pl", 1250}, {"cs", 1250}, {"sk", 1250}, {"hu", 1250}, {"sl", 1250}, {"hr", 1250},
    {"ro", 1250}, {"sq", 1250}, {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"he", 1255},
    {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"lt", 1257}, {"lv", 1257}, {"et", 1257},
    {"vi", 1258}, {"th", 874},  {"ja", 932},  {"ko", 949},  {"zh", 936},
}};

std::string LocaleFromEnvironment()
{
    // The first variable that is set and not empty wins, so LC_ALL overrides the others.
    for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* Value = std::getenv(Variable);
        if (Value && *Value)
            return Value;
    }
    return {};
}

// "de_DE.UTF-8@euro" -> "de_DE"; the C and POSIX locales stand for US English as on Windows.
std::string NormalizeLocaleName(std::string Name)
{
    Name = Name.substr(0, Name.find_first_of(".@"));
    if (Name.empty() || Name == "C" || Name == "POSIX")
        return "en_US";
    return Name;
}

} // namespace

const std::string& UserLocaleName()
{
    static const std::string Name = NormalizeLocaleName(LocaleFromEnvironment());
    return Name;
}

Cardinal AnsiCodePageForLocale(std::string_view LocaleName)
{
    // Accepts both "zh_TW" and "zh-TW". Chinese is the one language whose region matters: TW and
    // HK give 950, others 936.
    std::string_view Language = LocaleName.substr(0, LocaleName.find_first_of("_-.@"));
    std::string_view Region;
    if (auto Sep = LocaleName.find_first_of("_-"); Sep != std::string_view::npos)
        Region = LocaleName.substr(Sep + 1, 2);
    if (Language == "zh")
        return (Region == "TW" || Region == "HK") ? 950 : 936;
    for (const auto& Entry : CodePagesOfLanguages)
        if (Entry.Language == Language)
            return Entry.CodePage;
    return 1252;
}

Cardinal GetACP()
{
    static const Cardinal CodePage = AnsiCodePageForLocale(UserLocaleName());
    return CodePage;
}

Word LanguageIdForLocale(std::string_view LocaleName)
{
    const std::string Name = NormalizeLocaleName(std::string(LocaleName));
    Cardinal Lcid = uloc_getLCID(Name.c_str());
    // The low ten bits of an LCID hold the language and the bits above them the country variant,
    // so a value below 0x400 has no country: "de" is 0x07, "de_DE" 0x407.
    if (Lcid != 0 && Lcid < 0x400) {
        // A bare language: the identifier of its likely country, "de" -> "de_DE".
        char Likely[ULOC_FULLNAME_CAPACITY];
        char Language[ULOC_LANG_CAPACITY];
        char Country[ULOC_COUNTRY_CAPACITY];
        UErrorCode Status = U_ZERO_ERROR;
        uloc_addLikelySubtags(Name.c_str(), Likely, sizeof(Likely), &Status);
        uloc_getLanguage(Likely, Language, sizeof(Language), &Status);
        uloc_getCountry(Likely, Country, sizeof(Country), &Status);
        // ICU calls do nothing once Status has failed, so one check covers all three. The name is
        // rebuilt from language and country to leave out the script that addLikelySubtags inserts,
        // as in "de_Latn_DE".
        if (U_SUCCESS(Status) && *Country)
            if (const Cardinal Full = uloc_getLCID((std::string(Language) + "_" + Country).c_str()))
                Lcid = Full;
    }
    return Word(Lcid & 0xFFFF);
}

Word GetUserDefaultUILanguage()
{
    if (const char* Languages = std::getenv("LANGUAGE"); Languages && *Languages) {
        const std::string_view List(Languages);
        // LANGUAGE is a priority list such as "de:fr"; only its first entry is tried, and an
        // identifier of 0 falls through to the user's locale.
        if (const Word Id = LanguageIdForLocale(List.substr(0, List.find(':'))))
            return Id;
    }
    return LanguageIdForLocale(UserLocaleName());
}
