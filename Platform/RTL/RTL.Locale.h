#pragma once

// The user's locale as the run-time layer sees it: its ICU name, and the "system ANSI code page"
// that Windows would derive from it.

#include "RTL.Types.h"

// The ICU locale name of the user ("de_DE"), from LC_ALL, then LC_MESSAGES, then LANG; "en_US" for the
// C and POSIX locales or when none is set. Read once per process.
[[nodiscard]] const std::string& UserLocaleName();

// The ANSI code page Windows would pick for a locale language, e.g. 1251 for "ru_RU", 936 for "zh_CN".
[[nodiscard]] Cardinal AnsiCodePageForLocale(std::string_view LocaleName);

// The system ANSI code page: AnsiCodePageForLocale(UserLocaleName()), fixed for the process.
[[nodiscard]] Cardinal GetACP();

// The Windows language identifier (the low word of the locale identifier) of a locale name such as
// "en_GB" (2057) or "de_DE.UTF-8"; a bare language takes its likely country ("de" is 1031). 0 for names
// that have none.
[[nodiscard]] Word LanguageIdForLocale(std::string_view LocaleName);

// The user's language for texts: the first entry of LANGUAGE, else the locale of UserLocaleName, as
// LanguageIdForLocale gives it. LANGUAGE is read at every call.
[[nodiscard]] Word GetUserDefaultUILanguage();
