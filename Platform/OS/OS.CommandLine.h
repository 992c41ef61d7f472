#pragma once

// The process command line as one text, the program name first, as the design's command-line parser
// reads it. The arguments come apart from the shell already unquoted, so joining them quotes again what
// would otherwise fall apart: an argument that holds a blank, TAB, CR or LF goes in double quotes, and
// for a switch with a value ("-name=value", "/name=value") only the value does, so that the switch stays
// a switch. A double quote inside an argument is kept as it is.

#include "RTL.Types.h"

#include <span>

[[nodiscard]] UnicodeString JoinCommandLine(std::span<const UnicodeString> AArguments);
// The arguments of this process from /proc/self/cmdline; empty when it cannot be read.
[[nodiscard]] UnicodeString GetCommandLine();
