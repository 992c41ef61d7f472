#pragma once

// The code pages the system can convert, from ICU's converters: every converter that carries a Windows
// code page number (its "WINDOWS" standard name), or else an IBM one (an "ibm-<number>" alias).

#include "RTL.Types.h"

#include <functional>

// Receives each code page number as decimal text, in ascending order; false stops the enumeration.
using TCodePageEnumProc = std::function<bool(const UnicodeString& ACodePage)>;

bool EnumSystemCodePages(const TCodePageEnumProc& AProc);

struct TCPInfoEx
{
    Cardinal CodePage = 0;
    // "<number> (<name>)", the name as the encoding gives it: "1252 (windows-1252)".
    UnicodeString CodePageName;
};

// False for a code page that cannot be opened.
bool GetCPInfoEx(Cardinal ACodePage, TCPInfoEx& AInfo);
