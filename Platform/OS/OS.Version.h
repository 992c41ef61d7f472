#pragma once

// The operating system's version record: the distribution's product name from os-release and the
// kernel's version numbers and machine from uname.

#include "RTL.Types.h"

struct TOSVersion
{
    UnicodeString Name; // "Debian GNU/Linux 12 (bookworm)"
    Integer Major = 0;
    Integer Minor = 0;
    Integer Build = 0;
    std::string Machine; // "x86_64", "aarch64"
};

// The running system's record, read once per process.
[[nodiscard]] const TOSVersion& OSVersion();

// The product name in an os-release text: PRETTY_NAME, else NAME, else "Linux".
[[nodiscard]] UnicodeString ParseOSReleaseName(std::string_view AText);
// The leading "major.minor.build" of a kernel release such as "6.1.0-18-amd64"; missing parts are 0.
void ParseKernelRelease(std::string_view ARelease, TOSVersion& AVersion);
