#pragma once

// The program's version, build and release state, and the texts made of them.

#include "RTL.DateTime.h"
#include "RTL.Strings.h"

// Major 6, minor 0, release 0.
inline constexpr Integer zoAppVersionNumber = 6000;
inline constexpr Integer zoAppBuildNumber = 1505;
inline constexpr const char16_t* zoAppBuildState = u"Beta";
// The build date packed as a file-system date (high word) and time (low word): 3 May 2026, 16:07:36.
inline constexpr Cardinal zoAppBuildDosDateTime = 0x5CA380F2;

[[nodiscard]] Integer GetAppVersionNumber();
[[nodiscard]] Integer GetAppBuildNumber();
[[nodiscard]] UnicodeString GetAppBuildState();
[[nodiscard]] TDateTime GetAppBuildDate();
// "(03.05.2026)".
[[nodiscard]] UnicodeString GetAppBuildDateText();
// "v6.00.1505 Beta".
[[nodiscard]] UnicodeString GetAppVersionString();
// "OVIX/6.00": the product token of the player core and the HTTP client.
[[nodiscard]] UnicodeString GetAppProductToken();
