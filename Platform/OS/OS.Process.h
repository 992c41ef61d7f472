#pragma once

// Process services: the thread error mode, the working set and other processes' file names.

#include "RTL.Types.h"

// The error mode keeps the system from showing its own dialogs for critical errors. This system shows
// none, so the mode is only kept, per thread, for the callers that save and restore it.
inline constexpr Cardinal SEM_FAILCRITICALERRORS = 0x0001;

bool SetThreadErrorMode(Cardinal AMode, Cardinal* AOldMode);
[[nodiscard]] Cardinal GetThreadErrorMode();

// Gives the memory that the allocator holds free back to the system.
bool TrimWorkingSet();

// The file name of the program that process AProcessId runs; false when there is no such process or
// it may not be inspected.
[[nodiscard]] bool GetProcessFileName(Cardinal AProcessId, UnicodeString& AFileName);
